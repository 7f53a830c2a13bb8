// The other end of the stand-in network link, driven by a test: it sends frames (kind, length,
// data) and reads what the link sends, skipping the keep-alives.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/packetlink.h"

struct LinkPartner {
    using Bytes = std::vector<uint8_t>;

    plat::PacketLink *mine = nullptr;
    plat::PacketLink *theirs = nullptr; // for NET_OpenStandInLink, which takes it over

    LinkPartner() { plat::packetlinkpair(&mine, &theirs); }
    ~LinkPartner() { hangUp(); }
    LinkPartner(const LinkPartner &) = delete;
    LinkPartner &operator=(const LinkPartner &) = delete;

    void hangUp() {
        plat::packetlinkclose(mine);
        mine = nullptr;
    }
    bool raw(const Bytes &packet) {
        return plat::packetlinksend(mine, packet.data(), int32_t(packet.size())) == 1;
    }
    bool frame(uint8_t kind, const Bytes &data) {
        Bytes packet{kind, uint8_t(data.size() + 2)};
        packet.insert(packet.end(), data.begin(), data.end());
        return raw(packet);
    }
    // The next frame within ms: its kind and data; false when none came (or the link is gone).
    bool next(uint8_t &kind, Bytes &data, int ms = 2000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            uint8_t packet[256];
            const int32_t n = plat::packetlinkreceive(mine, packet, sizeof packet);
            if (n < 0) return false;
            if (n >= 2) {
                kind = packet[0];
                data.assign(packet + 2, packet + n);
                return true;
            }
            if (n == 1) continue; // a keep-alive
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  end - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) return false;
            plat::packetlinkwait(mine, int32_t(left < 20 ? left : 20));
        }
    }
    // The next frame of a kind, dropping others.
    bool nextOf(uint8_t want, Bytes &data, int ms = 2000) {
        uint8_t kind = 0;
        while (next(kind, data, ms))
            if (kind == want) return true;
        return false;
    }
};

// Waits up to ms for done() to hold.
template <class F> bool Within(int ms, F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline void PutLe(std::vector<uint8_t> &b, size_t at, uint32_t v, int bytes) {
    if (b.size() < at + size_t(bytes)) b.resize(at + size_t(bytes));
    for (int i = 0; i < bytes; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

inline uint32_t GetLe(const std::vector<uint8_t> &b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(b[at + size_t(i)]) << (8 * i);
    return v;
}
