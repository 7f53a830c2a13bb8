// An in-memory line between two network connections, as a carrier for the packet layer: either
// a byte stream (like a serial cable) or datagrams (like the network), damaged by a seeded plan
// of faults. Time on the line moves only when its owner calls step(), one tick at a time, so a
// run with the same plan is the same every time. Any thread may use it (one lock); the receive
// notify is called outside that lock.
#pragma once

#include "lib/net/netconnection.h"
#include "netsim/random.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

enum class simkind { stream, datagram };

// Chances are per write (each write is one packet of the layer above): a stream write loses a
// few bytes, a datagram is lost whole.
struct faultplan {
    uint64_t seed = 1;
    double loss = 0;  // bytes (stream) or the datagram lost
    double burst = 0; // this and the next burstlength writes lost whole
    int32_t burstlength = 4;
    double duplicate = 0; // delivered twice
    double reorder = 0;   // held back 1..reorderdelay ticks, so later writes pass it
    int32_t reorderdelay = 4;
    double corrupt = 0;  // one bit flipped
    double garbage = 0;  // random bytes (a datagram of them) arrive before it
    double truncate = 0; // the tail is cut off
    int32_t latency = 1; // ticks from write to read
    // Line events, in ticks from the start (-1: none).
    int32_t fullat = -1; // from then, for fullticks, the line takes no writes
    int32_t fullticks = 0;
    int32_t blackoutat = -1; // from then, for blackoutticks, every write is lost
    int32_t blackoutticks = 0;
    int32_t downat = -1;     // from then the line reports itself down
    int32_t capacity = 4096; // stream: bytes in flight and unread, per direction
    int32_t queue = 64;      // datagram: datagrams in flight and unread, per direction
};

// The same plan with every chance set to rate (loss, duplication, reordering, corruption,
// garbage, truncation; bursts at a tenth of it).
faultplan uniformfaults(uint64_t seed, double rate);

class simline {
public:
    simline(simkind kind, const faultplan &plan);
    simline(const simline &) = delete;
    simline &operator=(const simline &) = delete;

    // Joins the two connections (sets their carrier data).
    void attach(netconnection &a, netconnection &b);
    // The carrier table of this kind of line.
    const netcarrier *carrier() const;
    // One tick: what is due arrives.
    void step();
    int32_t now() const;
    bool up() const;

    struct counts {
        uint64_t writes = 0, damaged = 0, bytes = 0;
    };
    counts totals() const;

private:
    struct item {
        int32_t due;
        uint64_t order;
        std::vector<uint8_t> bytes;
    };
    struct end {
        simline *line = nullptr;
        int side = 0;
        netnotifyfunc notify = nullptr;
        bool connected = false;
        // What travels towards this end, and what has arrived here.
        std::vector<item> inflight;
        std::deque<uint8_t> stream;
        std::deque<std::vector<uint8_t>> datagrams;
        int32_t pending = 0; // bytes (stream) or datagrams on their way or unread
    };

    static end *endof(netconnection *c);
    static int32_t cconnect(netconnection *c, netnotifyfunc notify);
    static int32_t cdisconnect(netconnection *c);
    static int32_t cpoll(netconnection *c);
    static int32_t cfree(netconnection *c);
    static int32_t cavailable(netconnection *c);
    static int32_t cread(netconnection *c, uint8_t *buffer, int32_t n);
    static int32_t cwrite(netconnection *c, const uint8_t *bytes, int32_t n);

    bool inevent(int32_t at, int32_t length) const;
    int32_t freespace(const end &to) const;
    void send(end &to, const uint8_t *bytes, int32_t n);
    void enqueue(end &to, std::vector<uint8_t> bytes, int32_t delay);

    static const netcarrier kstream, kdatagram;

    simkind kind_;
    faultplan plan_;
    mutable std::mutex lock_;
    simrandom random_;
    int32_t now_ = 0;
    int32_t burstleft_ = 0;
    uint64_t order_ = 0;
    end ends_[2];
    counts counts_;
};
