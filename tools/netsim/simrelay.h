// A lossy UDP relay between the clients of a game and its host, for tests: what reaches the
// relay's port from anyone but the host goes on to the host; what comes from the host goes back
// to the client heard last. Each datagram is lost with a set chance (seeded). Runs on its own
// thread in real time.
#pragma once

#include "netsim/random.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace plat {
struct UdpSocket;
}

class simrelay {
public:
    simrelay(uint32_t hostip, uint16_t hostport, double lose, uint64_t seed);
    ~simrelay();
    simrelay(const simrelay &) = delete;
    simrelay &operator=(const simrelay &) = delete;

    uint16_t port() const { return port_; }
    uint64_t forwarded() const { return forwarded_.load(); }
    uint64_t dropped() const { return dropped_.load(); }

private:
    void run();

    plat::UdpSocket *socket_ = nullptr;
    uint16_t port_ = 0;
    uint32_t hostip_;
    uint16_t hostport_;
    double lose_;
    simrandom random_;
    std::atomic<bool> running_{true};
    std::atomic<uint64_t> forwarded_{0}, dropped_{0};
    std::thread thread_;
};
