#include "netsim/simrelay.h"

#include "platform/udp.h"

simrelay::simrelay(uint32_t hostip, uint16_t hostport, double lose, uint64_t seed)
    : hostip_(hostip), hostport_(hostport), lose_(lose), random_(seed) {
    socket_ = plat::udpopen(0, false, nullptr);
    port_ = plat::udpport(socket_);
    thread_ = std::thread([this] { run(); });
}

simrelay::~simrelay() {
    running_ = false;
    thread_.join();
    plat::udpclose(socket_);
}

void simrelay::run() {
    uint32_t clientip = 0;
    uint16_t clientport = 0;
    while (running_.load()) {
        if (!plat::udpwait(socket_, 20)) continue;
        uint8_t bytes[2048];
        uint32_t from;
        uint16_t fromport;
        int32_t length;
        while (plat::udpreceive(socket_, from, fromport, bytes, int32_t(sizeof bytes), length)) {
            const bool fromhost = from == hostip_ && fromport == hostport_;
            if (!fromhost) clientip = from, clientport = fromport;
            if (random_.chance(lose_)) {
                ++dropped_;
                continue;
            }
            if (length > int32_t(sizeof bytes)) length = int32_t(sizeof bytes);
            if (fromhost) {
                if (clientport) plat::udpsend(socket_, clientip, clientport, bytes, length);
            } else {
                plat::udpsend(socket_, hostip_, hostport_, bytes, length);
            }
            ++forwarded_;
        }
    }
}
