// Two packet-layer connections over a simulated line, driven tick by tick on the calling thread:
// both ends open, then each sends a numbered run of packets to the other while the line damages
// them. Every delivery is checked against what was sent (content, order, no repeats), and a
// connection that dies is checked to die exactly at the dead-line after data last moved,
// or at the moment its line went down.
#pragma once

#include "netsim/simline.h"

#include <cstdint>
#include <string>

struct pairoptions {
    simkind kind = simkind::stream;
    faultplan plan;
    int32_t packets = 1000;   // sent each way
    int32_t packetsize = 128; // largest data length (each packet's length varies up to it)
    int32_t window = 4;       // exponent: 7 packets in flight
    int32_t timeout = 400;    // dead-line in ticks
    int32_t ackdelay = 6;
    int32_t resenddelay = 10;
    double refuse = 0;     // chance the receiver refuses a packet for now
    int32_t sendlimit = 8; // new packets each end tries each tick, at most
    int32_t maxticks = 2000000;
};

struct pairresult {
    bool opened = false;
    bool complete = false; // both ends got every packet
    bool faithful = true;  // nothing delivered out of order, twice, or damaged
    // Wrong deliveries: a packet that was sent, in the wrong place (lost, repeated or out of
    // order), or bytes that were never sent (damage the CRC did not catch).
    int64_t misplaced = 0, damaged = 0;
    bool ontime = true; // every death at the dead-line after data last moved (or the
                        // line's end)
    std::string error;  // the first fault seen
    int32_t ticks = 0;
    int64_t delivered[2] = {0, 0}; // packets delivered to end 0 and end 1
    int32_t death[2] = {-1, -1};   // tick of death, -1 while alive
    int32_t lastgood[2] = {0, 0};  // tick data last moved (pktcounters.progress)
    uint64_t resent = 0, garbage = 0, crcerrors = 0, refused = 0;
    simline::counts line;
};

// Runs one pair to completion (or death). Needs the library's threads and memory started.
pairresult runpacketpair(const pairoptions &options);

// The payload of packet index from end `from`: its length and bytes, the same on both sides.
int32_t pairpayload(int32_t from, int32_t index, int32_t packetsize, uint8_t *out);
