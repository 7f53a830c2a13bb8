/*
 * Runs two connections against each other over a simulated line and judges what arrives. Payloads
 * are a pure function of sender and index, so onreceive can rebuild the packet it expects instead
 * of keeping copies. runpacketpair opens both ends, then in each tick steps the line, processes
 * the connections, checks for deaths and sends. Both ends write to one pairresult, reached through
 * the callerdata pointer to their endstate.
 */
#include "netsim/pktpair.h"

#include "lib/net/packet.h"

#include <cstring>
#include <vector>

namespace {

struct endstate {
    int side;
    const pairoptions *options;
    pairresult *result;
    simrandom random{0};
    int32_t expected = 0; // next index this end should receive
    int32_t sent = 0;     // next index this end sends
    std::vector<uint8_t> scratch;
};

// Each step can be undone, so different inputs give different hashes; 0 stays 0.
uint32_t mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    return x ^ (x >> 16);
}

// Later faults still clear faithful, but the first text is kept.
void fault(pairresult &r, const std::string &text) {
    r.faithful = false;
    if (r.error.empty()) r.error = text;
}

// A refusal returns 0 before expected moves, so the same index is still the one awaited at the
// next call.
int32_t onreceive(netconnection *c, const uint8_t *data, int32_t n) {
    auto *e = static_cast<endstate *>(c->callerdata);
    if (e->random.chance(e->options->refuse)) {
        ++e->result->refused;
        return 0;
    }
    const int32_t want =
        pairpayload(1 - e->side, e->expected, e->options->packetsize, e->scratch.data());
    if (n != want || std::memcmp(data, e->scratch.data(), size_t(n)) != 0) {
        const int32_t got = n >= 4 ? int32_t(uint32_t(data[0]) | uint32_t(data[1]) << 8 |
                                             uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24)
                                   : -1;
        // A packet that was sent, in the wrong place, or bytes nobody sent?
        bool sent = false;
        // got comes from the received bytes, so it is range-checked before the packet is rebuilt.
        // This overwrites the expected payload in scratch, whose comparison is already done.
        if (got >= 0 && got < e->options->packets) {
            const int32_t m =
                pairpayload(1 - e->side, got, e->options->packetsize, e->scratch.data());
            sent = m == n && std::memcmp(data, e->scratch.data(), size_t(n)) == 0;
        }
        ++(sent ? e->result->misplaced : e->result->damaged);
        fault(*e->result, "end " + std::to_string(e->side) + " expected packet " +
                              std::to_string(e->expected) + " (" + std::to_string(want) +
                              " bytes), got " + std::to_string(n) + " bytes numbered " +
                              std::to_string(got) + (sent ? "" : ", never sent"));
    }
    // Advances after a mismatch too, and delivered counts wrong packets as well. If packet 5 is
    // skipped, 6 arrives in its place, then 7 in place of 6, and each counts as misplaced.
    ++e->expected;
    ++e->result->delivered[e->side];
    return 1;
}

} // namespace

// packetsize must be at least 4, for the index bytes, and out must hold packetsize bytes. A
// packetsize of 128 gives lengths 4 to 128; packet 0 from end 0 hashes to 0 and is the bare 4
// bytes.
int32_t pairpayload(int32_t from, int32_t index, int32_t packetsize, uint8_t *out) {
    const uint32_t h = mix(uint32_t(index) * 2u + uint32_t(from));
    const int32_t n = 4 + int32_t(h % uint32_t(packetsize - 3));
    out[0] = uint8_t(index);
    out[1] = uint8_t(index >> 8);
    out[2] = uint8_t(index >> 16);
    out[3] = uint8_t(uint32_t(index) >> 24);
    uint32_t x = h;
    for (int32_t i = 4; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        out[i] = uint8_t(x >> 24);
    }
    return n;
}

pairresult runpacketpair(const pairoptions &o) {
    pairresult r;
    simline line(o.kind, o.plan);
    netconnection conn[2] = {};
    endstate state[2];
    line.attach(conn[0], conn[1]);
    // This timeout is shared beyond this run, so both return paths put the old value back.
    const int32_t savedtimeout = packetlayer_timeout.exchange(o.timeout);
    for (int i = 0; i < 2; ++i) {
        state[i].side = i;
        state[i].options = &o;
        state[i].result = &r;
        // The two ends get different seeds, so their refusals do not follow one sequence.
        state[i].random = simrandom(o.plan.seed * 2 + uint64_t(i) + 0x5EED);
        state[i].scratch.resize(size_t(o.packetsize) + 8);
        netconnection &c = conn[i];
        c.ackdelay = o.ackdelay;
        c.seconddelay = o.resenddelay;
        c.resenddelay = o.resenddelay;
        c.onreceive = onreceive;
        c.callerdata = &state[i];
    }

    // Open both ends together.
    bool begun[2];
    for (int i = 0; i < 2; ++i)
        begun[i] = pktbeginopen(&conn[i], line.carrier(), o.packetsize, o.window) != 0;
    int32_t tick = 0;
    if (begun[0] && begun[1]) {
        while (tick < o.maxticks) {
            ++tick;
            // The line steps once per tick in this loop and the next, so tick can be compared with
            // the plan's downat.
            line.step();
            for (netconnection &c : conn)
                processconn(&c);
            const int a = pktopenstate(&conn[0]), b = pktopenstate(&conn[1]);
            if (a < 0 || b < 0 || (a == 1 && b == 1)) break;
        }
    }
    r.opened = begun[0] && begun[1] && pktopenstate(&conn[0]) == 1 && pktopenstate(&conn[1]) == 1;
    // Each end that began gets the joint outcome: one that reached state 1 is still told false if
    // its partner did not.
    for (int i = 0; i < 2; ++i)
        if (begun[i]) pktendopen(&conn[i], r.opened);
    if (!r.opened) {
        r.error = "the connection did not open";
        packetlayer_timeout.store(savedtimeout);
        return r;
    }

    uint32_t good[2];
    for (int i = 0; i < 2; ++i) {
        // Progress is measured from here, so an end that never moves data is due to die o.timeout
        // ticks after opening.
        good[i] = pktgetcounters(&conn[i]).progress;
        r.lastgood[i] = tick;
    }
    std::vector<uint8_t> payload(size_t(o.packetsize) + 8);
    simrandom pace(o.plan.seed ^ 0xC0FFEEull);
    const int32_t downat = o.plan.downat;
    while (tick < o.maxticks) {
        if (r.delivered[0] >= o.packets && r.delivered[1] >= o.packets) {
            r.complete = true;
            break;
        }
        // One death does not end the run; the other end goes on so that its own death can be
        // timed.
        if (r.death[0] >= 0 && r.death[1] >= 0) break;
        ++tick;
        line.step();
        for (int i = 0; i < 2; ++i) {
            if (r.death[i] >= 0) continue;
            processconn(&conn[i]);
            // Read before the alive check, so progress made in the tick of death still counts
            // towards lastgood.
            const uint32_t g = pktgetcounters(&conn[i]).progress;
            if (g != good[i]) r.lastgood[i] = tick, good[i] = g;
            if (connalive(&conn[i]) == 0) {
                r.death[i] = tick;
                // The match is exact: with data last moved at tick 150 and a timeout of 400, death
                // at 549 or 551 clears ontime unless the line went down at that tick.
                const bool timedout = tick == r.lastgood[i] + o.timeout;
                const bool linedown = downat >= 0 && tick == downat;
                if (!timedout && !linedown) {
                    r.ontime = false;
                    if (r.error.empty())
                        r.error = "end " + std::to_string(i) + " died at tick " +
                                  std::to_string(tick) + ", last good packet at " +
                                  std::to_string(r.lastgood[i]);
                }
            }
        }
        for (int i = 0; i < 2; ++i) {
            if (r.death[i] >= 0) continue;
            const uint32_t tries = 1 + pace.below(uint32_t(o.sendlimit));
            for (uint32_t k = 0; k < tries && state[i].sent < o.packets; ++k) {
                const int32_t n = pairpayload(i, state[i].sent, o.packetsize, payload.data());
                // sent stays put when a packet is not taken, so the same index is built again next
                // tick and the numbering has no gaps.
                if (!sendpacket(&conn[i], payload.data(), n)) break;
                ++state[i].sent;
            }
        }
    }
    r.ticks = tick;
    for (int i = 0; i < 2; ++i) {
        const pktcounters k = pktgetcounters(&conn[i]);
        r.resent += k.resent;
        r.garbage += k.garbage;
        r.crcerrors += k.crcerrors;
    }
    r.line = line.totals();
    // Closed while state, line and payload still exist, since the connections hold pointers into
    // state.
    for (netconnection &c : conn)
        closepacketconnection(&c);
    packetlayer_timeout.store(savedtimeout);
    return r;
}
