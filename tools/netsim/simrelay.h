// A faulty UDP relay between the clients of a game and its host, for tests: what reaches the
// relay's port from anyone but the host goes on to the host; what comes from the host goes back
// to the client heard last. Each datagram is lost with a set chance (seeded); the faults below
// add damage, hold-backs and late copies, and the relay can keep every datagram it passed on
// and send them all again. Runs on its own thread in real time.
#pragma once

#include "netsim/random.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {
struct UdpSocket;
}

struct relayfaults {
    double damage = 0; // chance a datagram has one to three of its bytes changed
    double delay = 0;  // chance it is held back `late` instead of going on now
    double repeat = 0; // chance it goes on now and once more `late` after
    std::chrono::milliseconds late{1000};
    bool record = false; // keep every datagram passed on, for replay()
};

class simrelay {
public:
    simrelay(uint32_t hostip, uint16_t hostport, double lose, uint64_t seed,
             const relayfaults &faults = {});
    ~simrelay();
    simrelay(const simrelay &) = delete;
    simrelay &operator=(const simrelay &) = delete;

    uint16_t port() const { return port_; }
    uint64_t forwarded() const { return forwarded_.load(); }
    uint64_t dropped() const { return dropped_.load(); }
    uint64_t damaged() const { return damaged_.load(); }
    uint64_t late() const { return late_.load(); } // held back or repeated, sent late
    uint64_t recorded();
    // Sends every recorded datagram again, in the order and direction it first went; returns
    // how many (they go on the relay's thread, all before anything that arrives after).
    uint64_t replay();

private:
    struct datagram {
        std::chrono::steady_clock::time_point due;
        bool tohost;
        std::vector<uint8_t> bytes;
    };
    void run();
    void pass(bool tohost, const uint8_t *bytes, int32_t length);
    void sendnow(bool tohost, const std::vector<uint8_t> &bytes);

    plat::UdpSocket *socket_ = nullptr;
    uint16_t port_ = 0;
    uint32_t hostip_;
    uint16_t hostport_;
    double lose_;
    relayfaults faults_;
    simrandom random_;
    std::atomic<bool> running_{true};
    std::atomic<uint64_t> forwarded_{0}, dropped_{0}, damaged_{0}, late_{0};
    std::atomic<uint32_t> clientip_{0};
    std::atomic<uint16_t> clientport_{0};
    std::mutex lock_;                // the queues below
    std::deque<datagram> held_;      // due in order (one delay for all)
    std::deque<datagram> replays_;   // to go at once
    std::vector<datagram> recorded_; // every datagram passed on, when recording
    std::thread thread_;
};
