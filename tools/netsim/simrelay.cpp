/*
 * One thread does the sending and receiving through one socket: run() first empties the queues of
 * what is due, waits briefly for traffic, then hands each arrival to pass(), which draws its fate
 * and sends, queues or discards it. Other threads reach only the atomic counters and, under lock_,
 * the recording and the replay queue. The random draws stay on the relay's thread, so they need no
 * lock.
 */
#include "netsim/simrelay.h"

#include "platform/udp.h"

#include <algorithm>

simrelay::simrelay(uint32_t hostip, uint16_t hostport, double lose, uint64_t seed,
                   const relayfaults &faults)
    : hostip_(hostip), hostport_(hostport), lose_(lose), faults_(faults), random_(seed) {
    socket_ = plat::udpopen(0, false, nullptr);
    port_ = plat::udpport(socket_);
    thread_ = std::thread([this] { run(); });
}

simrelay::~simrelay() {
    // run() sees the flag after its current wait and any arrivals; joining before the close keeps
    // it from using a closed socket.
    running_ = false;
    thread_.join();
    plat::udpclose(socket_);
}

uint64_t simrelay::recorded() {
    std::lock_guard hold(lock_);
    return recorded_.size();
}

uint64_t simrelay::replay() {
    std::lock_guard hold(lock_);
    replays_.insert(replays_.end(), recorded_.begin(), recorded_.end());
    return recorded_.size();
}

void simrelay::sendnow(bool tohost, const std::vector<uint8_t> &bytes) {
    const int32_t n = int32_t(bytes.size());
    if (tohost) {
        plat::udpsend(socket_, hostip_, hostport_, bytes.data(), n);
    } else if (clientport_.load()) {
        plat::udpsend(socket_, clientip_.load(), clientport_.load(), bytes.data(), n);
    }
}

// One datagram that arrived: lost, damaged, held back, repeated or passed on.
void simrelay::pass(bool tohost, const uint8_t *bytes, int32_t length) {
    if (random_.chance(lose_)) {
        ++dropped_;
        return;
    }
    // The same delay for all keeps held_ sorted by due time, so run() need only look at its front.
    datagram d{std::chrono::steady_clock::now() + faults_.late, tohost,
               std::vector<uint8_t>(bytes, bytes + length)};
    if (!d.bytes.empty() && random_.chance(faults_.damage)) {
        const uint32_t changes = 1 + random_.below(3);
        for (uint32_t i = 0; i < changes; ++i)
            d.bytes[random_.below(uint32_t(d.bytes.size()))] ^= uint8_t(1 + random_.below(255));
        ++damaged_;
    }
    std::lock_guard hold(lock_);
    // Recorded after the damage, so a replay repeats the changed bytes.
    if (faults_.record) recorded_.push_back(d);
    if (random_.chance(faults_.delay)) {
        held_.push_back(std::move(d));
        return;
    }
    if (random_.chance(faults_.repeat)) held_.push_back(d);
    sendnow(tohost, d.bytes);
    ++forwarded_;
}

void simrelay::run() {
    while (running_.load()) {
        int32_t waitms = 20;
        {
            std::lock_guard hold(lock_);
            const auto now = std::chrono::steady_clock::now();
            while (!replays_.empty()) {
                sendnow(replays_.front().tohost, replays_.front().bytes);
                replays_.pop_front();
            }
            while (!held_.empty() && held_.front().due <= now) {
                sendnow(held_.front().tohost, held_.front().bytes);
                held_.pop_front();
                ++late_;
            }
            // The cast drops part milliseconds, so one is added to avoid waking early: 4.6 ms left
            // gives 4, then 5. The cap of 20 lets replays and shutdown be noticed soon.
            if (!held_.empty())
                waitms = int32_t(std::clamp<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(held_.front().due - now)
                            .count() +
                        1,
                    1, 20));
        }
        if (!plat::udpwait(socket_, waitms)) continue;
        uint8_t bytes[2048];
        uint32_t from;
        uint16_t fromport;
        int32_t length;
        while (plat::udpreceive(socket_, from, fromport, bytes, int32_t(sizeof bytes), length)) {
            const bool fromhost = from == hostip_ && fromport == hostport_;
            if (!fromhost) {
                clientip_ = from;
                clientport_ = fromport;
            }
            pass(!fromhost, bytes, std::min(length, int32_t(sizeof bytes)));
        }
    }
}
