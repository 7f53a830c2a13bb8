#include "lib/net/packet.h"

#include "lib/sys/crc16.h"
#include "lib/sys/fatal.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/util.h"

#include <algorithm>
#include <cstring>
#include <new>

static const char kModule[] = "lib/net/packet";

std::atomic<int32_t> packetlayer_timeout{400};

namespace {

constexpr uint32_t PKTMAGIC = 0x4E4E4F43; // "CONN": the block holds a live pktconn
constexpr int32_t STREAMBUFFER = 512;
constexpr int32_t DATAGRAMBUFFER = 256;
constexpr int32_t READSPERPOLL = 64; // bounds one poll's work however fast bytes arrive

std::atomic<uint32_t> gchannels{0};

// A send buffer, a receive slot or the control buffer: the packet follows the header.
struct pktbuffer {
    qlink link;
    uint32_t seq;   // full-width sequence (the receive slot's: the one it waits for)
    int32_t timer;  // send: ticks to the next transmission, -1 never sent
    int32_t length; // data bytes
    int32_t sends;  // times written to the carrier
    uint8_t *wire() { return reinterpret_cast<uint8_t *>(this + 1); }
};

size_t align8(size_t n) {
    return (n + 7) & ~size_t(7);
}

uint32_t seqpriority(void *element, uintptr_t) {
    return static_cast<pktbuffer *>(element)->seq;
}

} // namespace

struct pktconn {
    uint32_t magic;
    netconnection *owner;
    const netcarrier *carrier;
    int32_t packetsize;
    int32_t window; // n: send buffers, and receive slots
    uint8_t owned;
    uint8_t channel;
    uint8_t naksent;
    uint8_t dying;        // shut down under the lock; the lists and callbacks follow outside it
    uint8_t carrierup;    // the carrier's connect succeeded and its disconnect has not run
    uint32_t goodpackets; // read by the open's wait on the main thread
    uint32_t progress;    // good packets that moved data, or were heard on an idle line
    uint32_t clock;       // timerticks() at the last pass (the dead-line counts clock ticks)
    mutexrecord *lock;
    pktbuffer *control;
    uint8_t *rx;
    int32_t rxsize;
    int32_t rxfill;
    uint32_t garbage; // this poll's
    uint32_t garbagetotal;
    uint32_t resent;
    uint32_t crcerrors;
    uint32_t ticks;         // polls so far: the layer's clock
    uint32_t lastsent[128]; // by sequence mod 128: ticks + 1 at its last transmission, 0 never
    int32_t acktimer;
    uint32_t nextsend;
    uint32_t lastack;
    queue freeq; // free send buffers
    queue sentq; // sent, not yet acknowledged, by sequence
    uint32_t nextrecv;
    uint32_t nextwait;
    queue waitq;            // receive slots, keyed by the sequence each waits for
    queue okayq;            // received, not yet delivered, by sequence
    netcallback disconnect; // the caller's, put aside while the open runs
};

namespace {

struct PktLock : netscopedlock {
    explicit PktLock(pktconn *pc) : netscopedlock(pc->lock) {}
};

pktconn *live(netconnection *c) {
    return c && c->block && c->block->magic == PKTMAGIC ? c->block : nullptr;
}

void trace(pktconn *pc, int32_t level, const char *text, uint32_t value) {
    nettrace(pkttracelevel, level, text, value, pc ? pc->channel : 0);
}

int32_t clampwindow(int32_t exponent) {
    return (1 << (std::clamp(exponent, 2, 7) - 1)) - 1;
}

size_t stride(int32_t packetsize) {
    return align8(sizeof(pktbuffer) + PKT_HEADER + size_t(packetsize));
}

size_t blocksize(int32_t packetsize, int32_t n, bool datagram) {
    return align8(sizeof(pktconn)) + size_t(2 * n + 1) * stride(packetsize) +
           size_t(datagram ? DATAGRAMBUFFER : STREAMBUFFER);
}

void seal(uint8_t *w, int32_t total) {
    w[4] = w[5] = 0;
    const uint16_t crc = crc16(w, size_t(total));
    w[4] = uint8_t(crc >> 8);
    w[5] = uint8_t(crc);
}

uint16_t crcofreceived(const uint8_t *p, int32_t total) {
    static const uint8_t zeros[2] = {0, 0};
    uint16_t crc = crc16update(CRC16_START, p, 4);
    crc = crc16update(crc, zeros, 2);
    return crc16update(crc, p + PKT_HEADER, size_t(total - PKT_HEADER));
}

// The acknowledgement to send now: the last sequence received without a gap. Computing one
// restarts the ack timer (the peer hears from us in the packet that carries it).
uint8_t currentack(pktconn *pc) {
    const uint32_t lowest = pc->waitq.count ? qlowpriority(&pc->waitq) : pc->nextwait;
    pc->acktimer = pc->owner->ackdelay;
    trace(pc, 5, "ACKt", lowest - 1);
    return uint8_t((lowest - 1) & 0x7F);
}

bool sendcontrol(pktconn *pc, uint8_t code) {
    netconnection *c = pc->owner;
    if (pc->carrier->freespace(c) < PKT_HEADER) return false;
    pktcontrol(pc->control->wire(), code, currentack(pc));
    return pc->carrier->write(c, pc->control->wire(), PKT_HEADER) == PKT_HEADER;
}

// First send or a resend of a sent buffer.
bool transmit(pktconn *pc, pktbuffer *b) {
    netconnection *c = pc->owner;
    const bool again = b->sends > 0;
    const int32_t total = PKT_HEADER + b->length;
    if (pc->carrier->freespace(c) < total) {
        trace(pc, 3, again ? "hold" : "busy", b->seq);
        b->timer = 1;
        return false;
    }
    uint8_t *w = b->wire();
    w[3] = currentack(pc);
    seal(w, total);
    if (pc->carrier->write(c, w, total) != total) {
        trace(pc, 1, "write failure", b->seq);
        b->timer = 1;
        return false;
    }
    if (again) ++pc->resent;
    ++b->sends;
    pc->lastsent[b->seq & 0x7F] = pc->ticks + 1;
    trace(pc, 3, again ? "rsnd" : "sent", b->seq);
    b->timer = std::max(c->resenddelay, 1);
    return true;
}

void releasepkt(netconnection *c, pktconn *pc) {
    const bool owned = pc->owned;
    qfree(&pc->freeq);
    qfree(&pc->sentq);
    qfree(&pc->waitq);
    qfree(&pc->okayq);
    freemutex(pc->lock);
    pc->magic = 0;
    if (owned) purgemem(pc);
    c->block = nullptr;
}

// On failure or the peer's close, under the connection's lock: dead at once. The rest
// (finishshutdown) runs once the lock is let go, so the list lock is never taken inside it.
void shutdown(pktconn *pc) {
    trace(pc, 2, "shutdownconn", 0);
    setconnalive(pc->owner, 0);
    pc->dying = 1;
}

// The carrier's disconnect, once.
void carrierdown(netconnection *c, pktconn *pc) {
    if (!pc->carrierup) return;
    pc->carrierup = 0;
    pc->carrier->disconnect(c);
}

// Off the active list, the caller told, onto the closed list. The carrier's disconnect waits
// for the owner's close: a modem's hang-up takes seconds of the main thread's system tasks, and
// run now it would come before the owner has even seen the failure.
void finishshutdown(netconnection *c, pktconn *pc) {
    if (!pc->dying) return;
    pc->dying = 0;
    if (!netlisttake(netlist::active, c)) {
        trace(pc, 2, "dup shutdown", 0);
        return;
    }
    trace(pc, 2, "disconnect", 0);
    if (c->ondisconnect) c->ondisconnect(c);
    netlistput(netlist::closed, c);
    trace(pc, 2, "connclosed", 0);
}

// True when the acknowledgement is news (lastack moves).
bool takeack(pktconn *pc, uint8_t ack) {
    const uint32_t w = pktwiden(pc->lastack, ack);
    bool moved = false;
    if (w > pc->lastack && w < pc->nextsend) {
        pc->lastack = w;
        moved = true;
        trace(pc, 3, "ackr", w);
    } else if (w != pc->lastack) {
        trace(pc, 3, "ack?", w);
    }
    while (pc->sentq.count && qlowpriority(&pc->sentq) <= pc->lastack)
        qpush(&pc->freeq, qpop(&pc->sentq));
    return moved;
}

// One packet from n bytes at p; returns the bytes consumed (0: wait for more). Sets queued when
// a data packet went into the okay queue. Every field is the peer's word and is checked.
int32_t parse(pktconn *pc, const uint8_t *p, int32_t n, bool &queued) {
    netconnection *c = pc->owner;
    const bool datagram = pc->carrier->datagram != 0;
    int32_t skip = 0;
    if (datagram) {
        if (p[0] != PKT_SYNC) {
            pc->garbage += uint32_t(n);
            return n;
        }
    } else {
        while (skip < n && p[skip] != PKT_SYNC)
            ++skip;
        pc->garbage += uint32_t(skip);
        if (skip == n) return n;
    }
    const uint8_t *q = p + skip;
    const int32_t avail = n - skip;
    if (avail < PKT_HEADER) {
        if (!datagram) return skip;
        ++pc->garbage;
        return n;
    }
    const int32_t length = q[1];
    if (length > pc->packetsize) {
        ++pc->garbage;
        trace(pc, 4, "grbg", uint32_t(length));
        if (datagram) return n;
        // A length byte that is itself a sync may start the next packet.
        return skip + (length == PKT_SYNC ? 1 : 2);
    }
    const int32_t total = PKT_HEADER + length;
    if (avail < total) {
        if (!datagram) return skip;
        ++pc->garbage;
        return n;
    }
    // A CRC of 16 bits lets one damaged packet in 65,536 through, and a noisy stream offers
    // many false syncs. Two checks the format allows cut that down: a datagram holds exactly
    // one packet, and a packet in a stream is followed by the next one's sync or by nothing
    // yet (judged once the next byte is here).
    if (datagram && n != total) {
        ++pc->garbage;
        return n;
    }
    if (!datagram) {
        const bool nextsync = avail == total || q[total] == PKT_SYNC;
        const bool nextlength = avail <= total + 1 || q[total + 1] <= pc->packetsize;
        if (!nextsync || !nextlength) {
            ++pc->garbage;
            return skip + 1;
        }
        if (avail == total && pc->carrier->available(c) > 0) return skip;
    }
    if (crcofreceived(q, total) != uint16_t((q[4] << 8) | q[5])) {
        ++pc->garbage;
        ++pc->crcerrors;
        trace(pc, 4, "grbg", 0);
        // Rescan from the byte after the false sync: a true one may follow at once.
        return datagram ? n : skip + 1;
    }
    // Codes that no packet carries: a data packet's is a sequence number, a control packet's a
    // NAK, an ACK or a close; every packet carries an acknowledgement.
    const uint8_t code = q[2];
    if ((length > 0 ? code > 0x7F : code > 0x7F && code != PKT_ACK && code != PKT_CLOSE) ||
        q[3] > 0x7F) {
        ++pc->garbage;
        trace(pc, 4, "grbg", code);
        return datagram ? n : skip + 1;
    }

    // A close that comes before anything else was heard is a leftover of the line's last link
    // (its far end closed it while no one was listening here): a peer never closes a connection
    // it has not yet spoken on. Taken, it would fail the new open.
    if (length == 0 && code == PKT_CLOSE &&
        std::atomic_ref<uint32_t>(pc->goodpackets).load() == 0) {
        trace(pc, 2, "oldclose", 0);
        return datagram ? n : skip + total;
    }
    std::atomic_ref<uint32_t>(pc->goodpackets).fetch_add(1);
    // The dead-line restarts only when data moves: new data taken in, or our own acknowledged.
    // A peer that only acknowledges what it had, or repeats old data, while ours waits is no
    // working link, however many good packets it sends. On an idle line (nothing of ours
    // waits) any good packet shows the peer is there.
    bool progress = takeack(pc, q[3]) || pc->sentq.count == 0;
    if (length > 0) {
        const uint32_t seq = pktwiden(pc->nextrecv, code);
        auto *slot = static_cast<pktbuffer *>(qfetchpriority(&pc->waitq, seq));
        if (slot) {
            progress = true;
            pc->naksent = 0;
            slot->length = length;
            std::memcpy(slot->wire(), q, size_t(total));
            qinsert(&pc->okayq, slot);
            queued = true;
            trace(pc, 3, "qdat", seq);
        }
    } else if (code <= 0x7F) {
        if (pc->sentq.count) {
            const uint32_t seq = pktwiden(qlowpriority(&pc->sentq), code);
            if (auto *b = static_cast<pktbuffer *>(qfindpriority(&pc->sentq, seq))) {
                b->timer = 0;
                trace(pc, 3, "nakr", seq);
            }
        }
    } else if (code == PKT_CLOSE) {
        trace(pc, 2, "closeconnmsg", 0);
        shutdown(pc);
    }
    if (progress) {
        ++pc->progress;
        if (connalive(c)) setconnalive(c, packetlayer_timeout.load());
    }
    return datagram ? n : skip + total;
}

// Hands the okay queue to the receive callback in sequence order until a gap or a refusal.
void deliver(pktconn *pc) {
    netconnection *c = pc->owner;
    while (connalive(c) && pc->okayq.count && qlowpriority(&pc->okayq) == pc->nextrecv) {
        auto *slot = static_cast<pktbuffer *>(qpop(&pc->okayq));
        if (!c->onreceive || !c->onreceive(c, slot->wire() + PKT_HEADER, slot->length)) {
            trace(pc, 3, "deny", slot->seq);
            qinsert(&pc->okayq, slot);
            return;
        }
        trace(pc, 3, "recv", slot->seq);
        slot->seq = pc->nextwait++;
        slot->timer = 0;
        ++pc->nextrecv;
        qinsert(&pc->waitq, slot);
    }
}

// The carrier's poll calls this while bytes are waiting.
void receivenotify(netconnection *c) {
    pktconn *pc = live(c);
    if (!pc) return;
    PktLock hold(pc);
    pc->garbage = 0;
    trace(pc, 5, "recvnotify", 0);
    if (!connalive(c)) return;
    const bool datagram = pc->carrier->datagram != 0;
    for (int32_t reads = 0; reads < READSPERPOLL && connalive(c); ++reads) {
        if (pc->carrier->available(c) <= 0) break;
        bool queued = false;
        if (datagram) {
            const int32_t got = pc->carrier->read(c, pc->rx, pc->rxsize);
            if (got <= 0) break;
            parse(pc, pc->rx, std::min(got, pc->rxsize), queued);
        } else {
            const int32_t got = pc->carrier->read(c, pc->rx + pc->rxfill, pc->rxsize - pc->rxfill);
            if (got <= 0) break;
            pc->rxfill += std::min(got, pc->rxsize - pc->rxfill);
            int32_t used = 0;
            while (used < pc->rxfill && connalive(c)) {
                const int32_t step = parse(pc, pc->rx + used, pc->rxfill - used, queued);
                if (step <= 0) break;
                used += step;
            }
            if (used == 0 && pc->rxfill == pc->rxsize) {
                // Cannot happen with a 512-byte buffer and packets of 256 at most; never stall.
                used = 1;
                ++pc->garbage;
            }
            std::memmove(pc->rx, pc->rx + used, size_t(pc->rxfill - used));
            pc->rxfill -= used;
        }
        deliver(pc);
    }
    if (!connalive(c)) return;
    bool gap = false;
    if (!pc->naksent && pc->okayq.count && qlowpriority(&pc->okayq) != pc->nextrecv) {
        pc->naksent = 1;
        gap = true;
        trace(pc, 3, "bad#", pc->nextrecv);
    }
    pc->garbagetotal += pc->garbage;
    // The NAK names the first missing sequence; with every slot full nothing is missing.
    if ((pc->garbage || gap) && pc->waitq.count) {
        const uint32_t missing = qlowpriority(&pc->waitq);
        trace(pc, 3, "NAKt", missing);
        sendcontrol(pc, uint8_t(missing & 0x7F));
    }
}

int32_t checkopen(netconnection *c, const netcarrier *carrier, int32_t &packetsize, int32_t window,
                  size_t &size) {
    if (packetsize > PKT_MAXSIZE) {
        FATAL(kModule, "openpacketconnaction - MAXIMUM SUPPORTED PACKET SIZE IS %d.\n",
              PKT_MAXSIZE);
        return 0;
    }
    if (!carrier) return 0;
    packetsize = std::max(packetsize, PKT_MINSIZE);
    packetsize = std::min(std::max<int32_t>(packetsize, carrier->minpacket), PKT_MAXSIZE);
    if (carrier->maxpacket && carrier->maxpacket < packetsize + PKT_HEADER) {
        FATAL(kModule,
              "openpacketconnection - PACKETSIZE IS GREATER THAN TRANSPORT LAYER`S MAXIMUM\n");
        return 0;
    }
    size = blocksize(packetsize, clampwindow(window), carrier->datagram != 0);
    if (!c) return 1;
    if (connalive(c)) {
        FATAL(kModule, "openpacketconnection - CALLED WITH AN ACTIVE PKTCONN.\n");
        return 0;
    }
    if (!ismainthread(nullptr)) {
        FATAL(kModule, "openpacketconnection - MAY ONLY BE CALLED FROM MAIN THREAD.\n");
        return 0;
    }
    if (surfacelockedquery && surfacelockedquery()) {
        FATAL(kModule, "openpacketconnection - MAY NOT BE CALLED WHILE DDRAW SURFACE IS LOCKED.\n");
        return 0;
    }
    if (packetlayer_timeout.load() == 0) {
        FATAL(kModule, "packetlayer_timeout - MUST BE NONZERO\n");
        return 0;
    }
    return 1;
}

} // namespace

const nettransport packettransport = {0, openpacketconnection, sendpacket, processconn,
                                      closepacketconnection};

void pktcontrol(uint8_t out[PKT_HEADER], uint8_t code, uint8_t ack) {
    out[0] = PKT_SYNC;
    out[1] = 0;
    out[2] = code;
    out[3] = ack;
    seal(out, PKT_HEADER);
}

int32_t pktbeginopen(netconnection *c, const netcarrier *carrier, int32_t packetsize,
                     int32_t window) {
    size_t size = 0;
    if (!checkopen(c, carrier, packetsize, window, size)) return 0;
    if (!c) return int32_t(size);
    initnetconnections();

    const int32_t n = clampwindow(window);
    void *block = c->block;
    const bool owned = block == nullptr;
    if (owned) block = safereservemem("PKTBUF", int32_t(size), 0);
    if (!block) return 0;
    std::memset(block, 0, size);
    setconnalive(c, 0);
    c->link.next = nullptr;
    if (!c->transport) c->transport = &packettransport; // polled like any other connection
    auto *pc = new (block) pktconn{};
    c->block = pc;
    pc->magic = PKTMAGIC;
    pc->owner = c;
    pc->carrier = carrier;
    pc->packetsize = packetsize;
    pc->window = n;
    pc->owned = owned;
    pc->channel = uint8_t(gchannels.fetch_add(1));
    pc->lock = allocmutex();
    pc->acktimer = c->ackdelay;
    pc->clock = timerticks();
    pc->nextsend = 1;
    pc->lastack = 0;
    pc->nextrecv = 1;
    pc->nextwait = 1;
    for (queue *q : {&pc->freeq, &pc->sentq, &pc->waitq, &pc->okayq})
        qinit(q, seqpriority, 0);
    uint8_t *at = static_cast<uint8_t *>(block) + align8(sizeof(pktconn));
    const size_t each = stride(packetsize);
    for (int32_t i = 0; i < 2 * n + 1; ++i, at += each) {
        auto *b = new (at) pktbuffer{};
        if (i < n) {
            qpush(&pc->freeq, b);
        } else if (i < 2 * n) {
            b->seq = pc->nextwait++;
            qinsert(&pc->waitq, b);
        } else {
            pc->control = b;
        }
    }
    pc->rx = at;
    pc->rxsize = carrier->datagram ? DATAGRAMBUFFER : STREAMBUFFER;
    pc->disconnect = c->ondisconnect;
    c->ondisconnect = netnullfunc;
    trace(pc, 1, "OpenPktConn", uint32_t(packetsize));

    if (!carrier->connect(c, receivenotify)) {
        trace(pc, 1, "connect failed", 0);
        pktendopen(c, false);
        return 0;
    }
    pc->carrierup = 1;
    setconnalive(c, PKT_OPENING);
    netlistput(netlist::active, c);
    return 1;
}

int32_t pktopenstate(netconnection *c) {
    pktconn *pc = live(c);
    if (!pc || !connalive(c)) return -1;
    setconnalive(c, PKT_OPENING);
    return std::atomic_ref<uint32_t>(pc->goodpackets).load() ? 1 : 0;
}

int32_t pktendopen(netconnection *c, bool success) {
    pktconn *pc = live(c);
    if (!pc) return 0;
    if (success && connalive(c)) {
        setconnalive(c, packetlayer_timeout.load());
        c->ondisconnect = pc->disconnect;
        trace(pc, 1, "OpenPktConn Success", 0);
        return 1;
    }
    trace(pc, 1, "OpenPktConn Failed", 0);
    netlisttake(netlist::active, c);
    netlisttake(netlist::closed, c);
    netlistsync();
    setconnalive(c, 0);
    carrierdown(c, pc);
    c->ondisconnect = pc->disconnect;
    releasepkt(c, pc);
    return 0;
}

int32_t openpacketconnection(netconnection *c, const netcarrier *carrier, int32_t packetsize,
                             int32_t window) {
    const int32_t begun = pktbeginopen(c, carrier, packetsize, window);
    if (!c || !begun) return begun;
    int32_t state = 0;
    bool aborted = false;
    while (state == 0 && !aborted) {
        aborted = systemtaskwait(1) < 0;
        if (!aborted && c->abortpoll && c->abortpoll(c)) aborted = true;
        state = pktopenstate(c);
    }
    if (pktconn *pc = live(c))
        trace(pc, 1, aborted ? "conn aborted" : state < 0 ? "conn inactive" : "conn up", 0);
    return pktendopen(c, state == 1 && !aborted);
}

int32_t sendpacket(netconnection *c, const void *data, int32_t n) {
    pktconn *pc = live(c);
    if (!pc || !connalive(c) || n <= 0 || !data) return 0;
    if (n > pc->packetsize) {
        FATAL(kModule, "sendpacket - TOO MUCH DATA TO FIT INTO ONE PACKET.\n");
        return 0;
    }
    PktLock hold(pc);
    // Sequence numbers are only 7 bits: once this packet is received, a late copy of the
    // packet 128 - n before it would fall into the peer's window as new data. It goes only
    // when that one was last on the wire long enough ago to be gone.
    const uint32_t last = pc->lastsent[(pc->nextsend + uint32_t(pc->window)) & 0x7F];
    if (last && pc->ticks + 1 - last < PKT_LIFETIME) {
        trace(pc, 3, "wait", pc->nextsend);
        return 0;
    }
    auto *b = static_cast<pktbuffer *>(qpop(&pc->freeq));
    if (!b) {
        trace(pc, 3, "nobuffers", pc->nextsend);
        return 0;
    }
    b->seq = pc->nextsend++;
    if (pc->nextsend == 0) {
        qpush(&pc->freeq, b);
        FATAL(
            kModule,
            "sendpacket - SORRY, TOO MANY PACKETS HAVE BEEN SENT DURING THIS CONNECTION. (WOW)\n");
        return 0;
    }
    b->timer = -1;
    b->sends = 0;
    b->length = n;
    uint8_t *w = b->wire();
    w[0] = PKT_SYNC;
    w[1] = uint8_t(n);
    w[2] = uint8_t(b->seq & 0x7F);
    std::memcpy(w + PKT_HEADER, data, size_t(n));
    transmit(pc, b);
    qinsert(&pc->sentq, b);
    return 1;
}

int32_t processconn(netconnection *c) {
    pktconn *pc = live(c);
    if (!pc) return 1;
    {
        PktLock hold(pc);
        ++pc->ticks;
        trace(pc, 5, "processconn", 0);
        // The dead-line is counted in clock ticks: a loaded machine runs fewer passes than
        // ticks, and a pass must count every tick since the one before. Without the timer
        // (a caller stepping the layer itself) each pass is a tick.
        const uint32_t now = timerticks();
        const int32_t elapsed =
            timerrunning() ? int32_t(std::min<uint32_t>(now - pc->clock, PKT_OPENING)) : 1;
        pc->clock = now;
        int32_t alive = connalive(c);
        if (alive > 0 && elapsed > 0) {
            alive = std::max(alive - elapsed, 0);
            setconnalive(c, alive);
            if (alive == 0) {
                trace(pc, 1, "conntimeout", 0);
                setconnalive(c, c->ontimeout ? c->ontimeout(c) : 0);
            }
        }
        if (!connalive(c) || !pc->carrier->poll(c) || !connalive(c)) {
            if (!pc->dying) trace(pc, 1, "failedconn", 0);
            shutdown(pc);
        } else {
            // Packets the callback refused are offered again, whether or not bytes came.
            deliver(pc);
            // Resend timers run down in sequence order: a later packet's timer moves only once
            // every earlier one has run out.
            for (qlink *e = pc->sentq.head; e; e = e->next)
                if (--reinterpret_cast<pktbuffer *>(e)->timer > 0) break;
            for (qlink *e = pc->sentq.head; e; e = e->next) {
                auto *b = reinterpret_cast<pktbuffer *>(e);
                if (b->timer <= 0 && !transmit(pc, b)) break;
            }
            if (pc->acktimer-- <= 0) sendcontrol(pc, PKT_ACK);
        }
    }
    finishshutdown(c, pc);
    return 1;
}

int32_t closepacketconnection(netconnection *c) {
    pktconn *pc = live(c);
    if (!pc) return 0;
    trace(pc, 1, "ClosePktConn", 0);
    const bool wasactive = netlisttake(netlist::active, c);
    if (wasactive && connalive(c)) {
        setconnalive(c, 0);
        for (int tries = 0; tries < 4; ++tries) {
            bool up, sent;
            {
                PktLock hold(pc);
                up = pc->carrier->poll(c) != 0;
                sent = up && sendcontrol(pc, PKT_CLOSE);
            }
            if (!up || sent) break;
            if (timerrunning()) waitticks(1);
        }
        if (timerrunning()) waitticks(3);
        carrierdown(c, pc);
        netlistput(netlist::closed, c);
    } else if (!wasactive && connalive(c)) {
        debuglog("closepacketconnection - DID NOT FIND ACTIVE PKTCONN IN CONN LIST.\n");
    }
    const bool wasclosed = netlisttake(netlist::closed, c);
    netlistsync(); // a pass that shut it down has let go of it
    setconnalive(c, 0);
    carrierdown(c, pc); // a connection that failed tells its carrier now
    releasepkt(c, pc);
    return wasclosed ? 1 : 0;
}

pktcounters pktgetcounters(netconnection *c) {
    pktcounters k{};
    pktconn *pc = live(c);
    if (!pc) return k;
    PktLock hold(pc);
    k.nextsend = pc->nextsend;
    k.lastack = pc->lastack;
    k.numfree = pc->freeq.count;
    k.numsent = pc->sentq.count;
    k.nextrecv = pc->nextrecv;
    k.nextwait = pc->nextwait;
    k.numwait = pc->waitq.count;
    k.numokay = pc->okayq.count;
    k.goodpackets = std::atomic_ref<uint32_t>(pc->goodpackets).load();
    k.progress = pc->progress;
    k.garbage = pc->garbagetotal;
    k.resent = pc->resent;
    k.crcerrors = pc->crcerrors;
    k.packetsize = pc->packetsize;
    k.window = pc->window;
    return k;
}

void dumppktconn(netconnection *c, char *text, size_t size) {
    const pktcounters k = pktgetcounters(c);
    size_t used = strnlen(text, size);
    if (used >= size) return;
    strprintf(text + used, size - used,
              "nextsend %08x\nlastack  %08x\nnumfree  %08x\nnumsent  %08x\n"
              "nextrecv %08x\nnextwait %08x\nnumwait  %08x\nnumokay  %08x\n",
              k.nextsend, k.lastack, k.numfree, k.numsent, k.nextrecv, k.nextwait, k.numwait,
              k.numokay);
}

void dumppktqueue(netconnection *c, int32_t which, char *text, size_t size) {
    pktconn *pc = live(c);
    if (!pc || which < 0 || which > 2) return;
    uint32_t first;
    {
        PktLock hold(pc);
        queue *q = which == 0 ? &pc->sentq : which == 1 ? &pc->waitq : &pc->okayq;
        first = q->count ? qlowpriority(q) : 0;
    }
    size_t used = strnlen(text, size);
    if (used < size) strprintf(text + used, size - used, "%08x\n", first);
}
