#include "game/net/netlink.h"

#include "game/frontend/movie.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "platform/clock.h"
#include "platform/packetlink.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>

namespace {

enum : uint8_t { FRAME_GAME = 1, FRAME_INPUT = 2, FRAME_SIGNAL = 3 };
constexpr uint32_t STATE_CLOSED = 0, STATE_READY = 8;
constexpr uint32_t ERROR_GONE = 1, ERROR_TIMEOUT = 2;
// The stand-in's own packet beside the frames: one byte, sent to show the sender is alive.
constexpr uint8_t kKeepAlive = 0;
constexpr uint64_t kKeepAliveMs = 100;
constexpr int32_t kWaitMs = 10;
// Frames read ahead of their rings at most; beyond, the packets wait in the socket and the
// sender's buffer fills, holding it back.
constexpr size_t kHeldLimit = 64;

// A ring of frames: one producer (the receiver thread), one consumer.
template <uint32_t N> struct Ring {
    std::atomic<uint32_t> write{0}, read{0};
    uint8_t slots[N][kLinkFrameBytes];

    bool full() const {
        return (write.load(std::memory_order_relaxed) + 1) % N ==
               read.load(std::memory_order_acquire) % N;
    }
    // The next frame, or null when the ring is empty (consumer).
    const uint8_t *front() const {
        const uint32_t r = read.load(std::memory_order_relaxed);
        if (r == write.load(std::memory_order_acquire)) return nullptr;
        return slots[r % N];
    }
    void pop() { read.store(read.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    void push(const uint8_t *frame) {
        const uint32_t w = write.load(std::memory_order_relaxed);
        std::memcpy(slots[w % N], frame, frame[1]);
        write.store(w + 1, std::memory_order_release);
    }
    void clear() {
        write.store(0, std::memory_order_relaxed);
        read.store(0, std::memory_order_relaxed);
    }
};

// A frame the receiver holds until its delay has passed (receiver thread only).
struct Held {
    uint64_t due;
    uint8_t frame[kLinkFrameBytes];
};

struct LinkState {
    std::atomic<uint32_t> state{STATE_CLOSED};
    std::atomic<uint32_t> error{0};
    // Counted by the receiver thread, read by tests that must know it has seen the time move.
    std::atomic<uint32_t> passes{0}, heard{0};
    plat::PacketLink *end = nullptr;
    Ring<8> game;
    Ring<16> input;
    // Receiver thread only.
    std::deque<Held> held;
    LinkDelays delays;
    uint32_t random = 1;
    uint64_t lastDue = 0, lastHeard = 0, lastSent = 0;
};

LinkState gLink;
threadrecord gReceiver;
bool gReceiverRunning = false;
std::atomic<uint32_t> gCutOff{0};

bool Ready() {
    return gLink.state.load(std::memory_order_acquire) == STATE_READY &&
           gLink.error.load(std::memory_order_acquire) == 0;
}

void Fail(uint32_t error) {
    uint32_t none = 0;
    gLink.error.compare_exchange_strong(none, error, std::memory_order_acq_rel);
}

uint32_t NextRandom() {
    uint32_t x = gLink.random;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return gLink.random = x;
}

uint64_t DelayMs() {
    const LinkDelays &d = gLink.delays;
    if (d.maxMs <= d.minMs) return d.minMs;
    return d.minMs + NextRandom() % (d.maxMs - d.minMs + 1);
}

// Files a frame whose delay has passed; false when its ring is full (it waits, and so does every
// frame behind it).
bool File(const uint8_t *frame) {
    switch (frame[0]) {
    case FRAME_GAME:
        if (gLink.game.full()) return false;
        gLink.game.push(frame);
        return true;
    case FRAME_INPUT:
        if (gLink.input.full()) return false;
        gLink.input.push(frame);
        return true;
    case FRAME_SIGNAL: // the other side left its movie: leave ours with it
        MOVIE_Abort();
        return true;
    default:
        Fail(ERROR_GONE); // an unknown kind: the other side speaks something else
        return true;
    }
}

void ReceiverPass() {
    gLink.passes.fetch_add(1, std::memory_order_release);
    if (gLink.error.load(std::memory_order_acquire)) {
        sleepthread(uint32_t(kWaitMs)); // nothing more comes: wait for the close
        return;
    }
    const uint64_t now = plat::millis();
    if (now - gLink.lastSent >= kKeepAliveMs) {
        if (plat::packetlinksend(gLink.end, &kKeepAlive, 1) < 0) Fail(ERROR_GONE);
        gLink.lastSent = now;
    }
    while (!gLink.held.empty() && gLink.held.front().due <= now && File(gLink.held.front().frame))
        gLink.held.pop_front();
    if (now - gLink.lastHeard > kLinkTimeoutMs) Fail(ERROR_TIMEOUT);

    int32_t wait = kWaitMs;
    if (!gLink.held.empty() && gLink.held.front().due > now)
        wait = int32_t(std::min<uint64_t>(uint64_t(wait), gLink.held.front().due - now));
    if (gLink.held.size() >= kHeldLimit) {
        // This side holds the sender back: that is no silence of the sender's. Look again soon:
        // the rings make room as the game reads them.
        gLink.lastHeard = now;
        sleepthread(1);
        return;
    }
    if (!plat::packetlinkwait(gLink.end, wait)) return;
    while (gLink.held.size() < kHeldLimit) {
        uint8_t packet[kLinkFrameBytes + 1];
        const int32_t n = plat::packetlinkreceive(gLink.end, packet, sizeof packet);
        if (n == 0) break;
        if (n < 0) {
            Fail(ERROR_GONE);
            return;
        }
        const uint64_t heard = plat::millis();
        gLink.lastHeard = heard;
        gLink.heard.fetch_add(1, std::memory_order_release);
        if (n == 1 && packet[0] == kKeepAlive) continue;
        // A frame must say its own length and fit one.
        if (n < 2 || n > kLinkFrameBytes || packet[1] != n) {
            Fail(ERROR_GONE);
            return;
        }
        Held h;
        h.due = std::max(gLink.lastDue, heard + DelayMs());
        gLink.lastDue = h.due;
        std::memcpy(h.frame, packet, size_t(n));
        gLink.held.push_back(h);
    }
}

void ReceiverThread() {
    while (!threadstoprequested())
        ReceiverPass();
}

void ClearState() {
    gLink.state.store(STATE_CLOSED, std::memory_order_release);
    gLink.error.store(0, std::memory_order_release);
    gLink.end = nullptr;
    gLink.game.clear();
    gLink.input.clear();
    gLink.held.clear();
    gLink.delays = LinkDelays{};
    gLink.random = 1;
    gLink.lastDue = gLink.lastHeard = gLink.lastSent = 0;
    gLink.passes.store(0, std::memory_order_relaxed);
    gLink.heard.store(0, std::memory_order_relaxed);
}

// 1 when the frame went, 0 when it could not (now, or ever: too long), -1 on a failed link.
int32_t SendFrame(uint8_t kind, const void *data, int32_t n) {
    if (!Ready()) return -1;
    if (n < 0 || n > kLinkDataBytes) return 0;
    uint8_t frame[kLinkFrameBytes];
    frame[0] = kind;
    frame[1] = uint8_t(n + 2);
    if (n) std::memcpy(frame + 2, data, size_t(n));
    const int32_t sent = plat::packetlinksend(gLink.end, frame, n + 2);
    if (sent < 0) Fail(ERROR_GONE);
    return sent;
}

int32_t SentBytes(int32_t sent, int32_t n) {
    return sent > 0 ? n : sent;
}

template <uint32_t N> int32_t TakeFrame(Ring<N> &ring, void *buffer, int32_t size, bool remove) {
    if (!Ready()) return -1;
    const uint8_t *frame = ring.front();
    if (!frame) return 0;
    int32_t n = frame[1] - 2;
    if (n > size) n = size < 0 ? 0 : size;
    if (n && buffer) std::memcpy(buffer, frame + 2, size_t(n));
    if (remove) ring.pop();
    return n;
}

} // namespace

int32_t NET_OpenStandInLink(plat::PacketLink *end, const LinkDelays &delays) {
    NET_Close();
    if (!end) end = plat::packetlinkinherited();
    if (!end) {
        gLink.error.store(ERROR_GONE);
        return 0;
    }
    gLink.end = end;
    gLink.delays = delays;
    gLink.random = delays.seed ? delays.seed : 1;
    gLink.lastHeard = gLink.lastSent = plat::millis();
    gLink.state.store(STATE_READY, std::memory_order_release);
    if (!createthread(ReceiverThread, 0, PRIORITY_ABOVENORMAL, nullptr, &gReceiver)) {
        NET_Close();
        gLink.error.store(ERROR_GONE);
        return 0;
    }
    gReceiverRunning = true;
    return 1;
}

uint32_t NET_ReceiverPasses() {
    return gLink.passes.load(std::memory_order_acquire);
}

uint32_t NET_PacketsHeard() {
    return gLink.heard.load(std::memory_order_acquire);
}

int32_t NET_ResetState() {
    NET_Close();
    return 1;
}

void NET_Close() {
    if (gReceiverRunning) {
        removethread(&gReceiver);
        gReceiverRunning = false;
    }
    if (gLink.end) plat::packetlinkclose(gLink.end);
    ClearState();
}

int32_t NET_Send(const void *data, int32_t n) {
    systemtask(0);
    return SentBytes(SendFrame(FRAME_GAME, data, n), n);
}

int32_t NET_SendKind3() {
    systemtask(0);
    return SendFrame(FRAME_SIGNAL, nullptr, 0);
}

int32_t NET_SendInput(const void *data, int32_t n) {
    return SentBytes(SendFrame(FRAME_INPUT, data, n), n);
}

int32_t NET_Receive(void *buffer, int32_t size) {
    systemtask(0);
    return TakeFrame(gLink.game, buffer, size, true);
}

int32_t NET_ReceiveInput(void *buffer, int32_t size) {
    return TakeFrame(gLink.input, buffer, size, true);
}

int32_t NET_Peek(void *buffer, int32_t size) {
    return TakeFrame(gLink.game, buffer, size, false);
}

int32_t NET_NextLength() {
    systemtask(0);
    return TakeFrame(gLink.game, nullptr, kLinkDataBytes, false);
}

int32_t NET_DropMessage() {
    systemtask(0);
    if (!Ready()) return -1;
    if (!gLink.game.front()) return 0;
    gLink.game.pop();
    return 1;
}

int32_t NET_LinkFailed() {
    return Ready() ? 0 : 1;
}

int32_t NET_LinkError() {
    return int32_t(gLink.error.load(std::memory_order_acquire));
}

int32_t NET_UserAborted() {
    return 0;
}

void NET_SetCutOff() {
    gCutOff.store(1);
}

void NET_ClearCutOff() {
    gCutOff.store(0);
}

int32_t NET_WasCutOff() {
    return int32_t(gCutOff.load());
}
