/*
 * Carries tagged messages over UDP datagrams and announces hosted games to other machines. Each
 * socket owns a fixed pool of buffers that move between a free queue and a received queue under
 * the network lock. The calls that take, flush or count messages first drain the platform socket,
 * so datagrams enter the pool during those calls and not in between. The same drain handles
 * look-up answers and replies to them with a "srv" at once. Advertisements sit in one list that a
 * single background thread serves under a lock of its own; it starts with the first advertisement
 * and stops with the last.
 */
#include "lib/net/dgram.h"

#include "lib/sys/bytes.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "platform/udp.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr uint16_t SAP_QUERY = 1;
constexpr uint16_t SAP_RESPONSE = 2;
constexpr uint16_t SAP_ALLSERVICES = 0xFFFF;
constexpr uint16_t SAP_GONE = 16; // hop count of a withdrawn game
constexpr uint32_t SAP_PERIODMS = 60000;

// The network lock: every socket read and send, and the receive buffers.
std::atomic<mutexrecord *> gnetlock{nullptr};
// The lock has to let its owner enter twice: readwaiting runs with it held and reaches WINIPXSend
// through sapfilter, which takes it again.
struct NetLock : netscopedlock {
    NetLock() : netscopedlock(gnetlock) {}
};

plat::UdpSocket *udp(ipxsocket *s) {
    return static_cast<plat::UdpSocket *>(s->handle);
}

bool isbroadcast(const uint8_t *address) {
    // The six node bytes decide; network and port are not looked at.
    for (int i = 4; i < 10; ++i)
        if (address[i] != 0xFF) return false;
    return true;
}

bool senddatagram(plat::UdpSocket *socket, const uint8_t *address, uint16_t ownport,
                  const uint8_t *bytes, int32_t n) {
    // Settings are read anew for each send. A null address broadcasts to the sender's own port
    // number, an all-ones node broadcasts to the port the address names, and any other address
    // reaches one machine.
    const plat::NetSettings settings = plat::netsettings();
    if (!address || isbroadcast(address))
        return plat::udpsend(socket, settings.broadcast, address ? ipxport(address) : ownport,
                             bytes, n);
    return plat::udpsend(socket, ipxnode(address), ipxport(address), bytes, n);
}

} // namespace

// One hosted game's advertisement, owned by the ipxsocket that points to it. It has its own socket
// on the advertising port, and the prepared record answers queries and serves the broadcasts
// alike.
struct ipxadvertiser {
    plat::UdpSocket *sap = nullptr;
    uint8_t record[SAP_RECORD] = {};
    uint64_t lastbroadcast = 0; // clock milliseconds
};

namespace {

// The advertisements and the one thread that serves them all, under the advertising lock.
std::atomic<mutexrecord *> gadvertlock{nullptr};
struct AdvertLock : netscopedlock {
    AdvertLock() : netscopedlock(gadvertlock) {}
};
std::vector<ipxadvertiser *> gadverts;
threadrecord gadvertthread{};
// Claimed under the advertising lock, so two games starting to advertise together create one
// thread.
std::atomic<bool> gadvertrunning{false};

// The response type takes bytes 0 and 1 and the entry follows: service type at 2, name at 4,
// address at 52, hops at 64. sapfilter counts from the start of the entry, so its offsets are two
// less.
void makesaprecord(uint8_t out[SAP_RECORD], const char *name, const uint8_t address[IPX_ADDRESS],
                   uint16_t hops) {
    std::memset(out, 0, SAP_RECORD);
    putbe16(out, SAP_RESPONSE);
    putbe16(out + 2, SAP_SERVICETYPE);
    // A name of 48 characters fills the field without a terminating zero; the reader supplies one.
    std::strncpy(reinterpret_cast<char *>(out + 4), name, SAP_NAME);
    std::memcpy(out + 52, address, IPX_ADDRESS);
    putbe16(out + 64, hops);
}

void broadcastrecord(ipxadvertiser *a) {
    const plat::NetSettings settings = plat::netsettings();
    plat::udpsend(a->sap, settings.broadcast, settings.advertise, a->record, SAP_RECORD);
}

// Runs until the last advertisement is withdrawn (ipxstopadvertise stops it).
void advertiserthread() {
    while (!threadstoprequested()) {
        {
            // Held for one round and released before the sleep, so that ipxadvertise and
            // ipxstopadvertise can change the list.
            AdvertLock hold;
            const uint64_t now = gettickms();
            for (ipxadvertiser *a : gadverts) {
                uint8_t query[16];
                uint32_t from;
                uint16_t port;
                int32_t length;
                while (plat::udpreceive(a->sap, from, port, query, int32_t(sizeof query), length)) {
                    // A query is exactly four bytes, kind and service type. The 66-byte records
                    // that other hosts broadcast to this port fail the length test. Replies leave
                    // from this socket because readwaiting knows advertising by its source port.
                    if (length != 4 || getbe16(query) != SAP_QUERY) continue;
                    const uint16_t type = getbe16(query + 2);
                    if (type == SAP_SERVICETYPE || type == SAP_ALLSERVICES)
                        plat::udpsend(a->sap, from, port, a->record, SAP_RECORD);
                }
                if (now - a->lastbroadcast >= SAP_PERIODMS) {
                    broadcastrecord(a);
                    a->lastbroadcast = now;
                }
            }
        }
        sleepthread(10);
    }
}

// A look-up's answer on the game socket: every entry for the name gets a "srv" with it.
void sapfilter(ipxsocket *s, const uint8_t *bytes, int32_t length, uint32_t fromip) {
    if (!s->lookup[0] || length < 2 || getbe16(bytes) != SAP_RESPONSE) return;
    // The entries the datagram holds, not one more.
    for (int32_t at = 2; at + SAP_ENTRY <= length; at += SAP_ENTRY) {
        // A 66-byte answer holds one entry (2 + 64 = 66); a second needs 130 bytes.
        const uint8_t *e = bytes + at;
        if (getbe16(e) != SAP_SERVICETYPE || getbe16(e + 62) >= SAP_GONE) continue;
        char name[SAP_NAME + 1] = {};
        std::memcpy(name, e + 2, SAP_NAME);
        if (std::strncmp(name, s->lookup, SAP_NAME) != 0) continue;
        // The "srv" goes only to the machine the answer came from: an answer naming another
        // machine would have this one send to whatever address a stranger chose. A game bound
        // to every interface advertises node 0, which is that machine too.
        const uint32_t node = getbe32(e + 50 + 4);
        if (node != 0 && node != fromip) {
            ++s->dropped;
            continue;
        }
        uint8_t address[IPX_ADDRESS];
        // The address comes from the datagram but the port from the entry, since the datagram
        // itself was sent from the advertising port and not from the game's socket.
        ipxmakeaddress(address, fromip, getbe16(e + 50 + 10));
        WINIPXSend(s, address, name, int32_t(std::strlen(name)) + 1, ipxtag("srv"));
    }
}

// Reads every waiting datagram into the buffers. Under the network lock.
void readwaiting(ipxsocket *s) {
    const uint16_t advertise = plat::netsettings().advertise;
    const uint32_t now = timerticks();
    // Messages nobody took for a long time are an old game's or a stranger's.
    while (s->received.head &&
           now - reinterpret_cast<ipxmessage *>(s->received.head)->time > IPX_MAXAGE) {
        // Messages queue in order of arrival, so the loop can stop at the first young one. The
        // unsigned difference survives a wrap of the timer: time 0xFFFFFF00 and now 0x200 give an
        // age of 768 ticks, which is kept.
        qpush(&s->freeq, qpop(&s->received));
        ++s->dropped;
    }
    for (;;) {
        uint8_t bytes[4 + IPX_BUFFERDATA + 16];
        uint32_t fromip;
        uint16_t fromport;
        int32_t length;
        if (!plat::udpreceive(udp(s), fromip, fromport, bytes, int32_t(sizeof bytes), length))
            break;
        length = std::min<int32_t>(length, int32_t(sizeof bytes));
        if (fromport == advertise) { // game advertising, never a message
            sapfilter(s, bytes, length, fromip);
            continue;
        }
        // Tag 0 has to stay out of the buffers because WINIPXRecv reads a 0 in *tag as "any
        // message".
        if (length < 4 || getbe32(bytes) == 0) continue;
        uint8_t sender[IPX_ADDRESS];
        ipxmakeaddress(sender, fromip, fromport);
        const uint32_t tag = getbe32(bytes);
        if (s->filtering && tag == ipxtag("dat") && !ipxsameaddress(sender, s->peer)) {
            ++s->dropped; // a stranger's data must not crowd out the game's
            continue;
        }
        auto *m = static_cast<ipxmessage *>(qpop(&s->freeq));
        if (!m) { // full: the oldest makes room
            // Every buffer is in one of the two queues while the lock is free, so an empty free
            // queue means that this pop finds a message.
            m = static_cast<ipxmessage *>(qpop(&s->received));
            ++s->dropped;
        }
        m->time = now;
        m->tag = tag;
        std::memcpy(m->sender, sender, IPX_ADDRESS);
        m->length = std::min<int32_t>(length - 4, IPX_BUFFERDATA);
        std::memcpy(m->data, bytes + 4, size_t(m->length));
        qbottom(&s->received, m);
    }
}

} // namespace

// ---- addresses ------------------------------------------------------------------------------

void ipxmakeaddress(uint8_t out[IPX_ADDRESS], uint32_t ip, uint16_t port) {
    // The two node bytes after the IPv4 address must be zero, because ipxsameaddress compares all
    // eight bytes from 4 to 11. Port 5000 is stored as 0x13 0x88.
    std::memset(out, 0, IPX_ADDRESS);
    putbe32(out + 4, ip);
    putbe16(out + 10, port);
}

uint32_t ipxnode(const uint8_t address[IPX_ADDRESS]) {
    return getbe32(address + 4);
}

uint16_t ipxport(const uint8_t address[IPX_ADDRESS]) {
    return getbe16(address + 10);
}

int32_t ipxsameaddress(const uint8_t *a, const uint8_t *b) {
    return a && b && std::memcmp(a + 4, b + 4, 8) == 0 ? 1 : 0;
}

// ---- sockets ------------------------------------------------------------------------------

int32_t ipxstart() {
    allocmutexonce(gnetlock); // the locks are made once and kept
    allocmutexonce(gadvertlock);
    return 8192;
}

int32_t ipxstop() {
    return 1;
}

// A number outside 1 to 65535, such as 0 or 70000, selects the game port of the settings.
ipxsocket *ipxopensocket(int32_t socketnumber) {
    const uint16_t port = uint16_t(
        socketnumber > 0 && socketnumber < 65536 ? socketnumber : plat::netsettings().gameport);
    auto *s = static_cast<ipxsocket *>(safereservemem0("socket", int32_t(sizeof(ipxsocket)), 768));
    if (!s) return nullptr;
    new (s) ipxsocket{};
    int error = 0;
    plat::UdpSocket *handle = plat::udpopen(port, false, &error);
    if (!handle) {
        nettrace(nettracelevel, 1, "openfailed", uint32_t(error), 0);
        purgemem(s);
        return nullptr;
    }
    s->handle = handle;
    // Asked of the socket, because the requested port may have been 0.
    s->number = plat::udpport(handle);
    ipxmakeaddress(s->own, 0, s->number); // bound to every interface: node 0
    qinit(&s->freeq, nullptr, 0);
    qinit(&s->received, nullptr, 0);
    for (ipxmessage &m : s->buffers)
        qbottom(&s->freeq, &m);
    return s;
}

// Accepts null. The advertisement goes first because its pointer is in this record, and the handle
// is closed under the network lock so that a read or send in progress ends before it disappears.
int32_t ipxclosesocket(ipxsocket *s) {
    if (!s) return 0;
    ipxstopadvertise(s);
    {
        NetLock hold;
        plat::udpclose(udp(s));
        s->handle = nullptr;
    }
    qfree(&s->freeq);
    qfree(&s->received);
    purgemem(s);
    return 1;
}

int32_t WINIPXSend(ipxsocket *s, const uint8_t *address, const void *data, int32_t length,
                   uint32_t tag) {
    if (!s || !s->handle || length < 0) return 0;
    // A longer message is cut without an error, and the result is still 1 when the cut datagram
    // goes out.
    length = std::min(length, IPX_DATAMAX);
    uint8_t bytes[4 + IPX_DATAMAX];
    putbe32(bytes, tag);
    if (length) std::memcpy(bytes + 4, data, size_t(length));
    NetLock hold;
    if (senddatagram(udp(s), address, s->number, bytes, 4 + length)) return 1;
    nettrace(nettracelevel, 1, "ipxfailsend", tag, 0);
    return 0;
}

int32_t WINIPXRecv(ipxsocket *s, uint8_t *sender, void *buffer, int32_t size, uint32_t *tag) {
    if (!s || !s->handle) return -1;
    NetLock hold;
    readwaiting(s);
    for (qlink *e = s->received.head; e; e = e->next) {
        auto *m = reinterpret_cast<ipxmessage *>(e);
        // Only a matching tag from the wrong sender is passed over. Asked for "dat" from one peer,
        // the call skips another machine's "dat" but still returns that machine's "ack".
        if (tag && *tag && sender && m->tag == *tag && !ipxsameaddress(m->sender, sender)) continue;
        qremove(&s->received, m);
        if (sender) std::memcpy(sender, m->sender, IPX_ADDRESS);
        if (tag) *tag = m->tag;
        // Bytes beyond size are lost with the message. A message without data returns 0, which is
        // why "none" has to be -1.
        const int32_t n = std::clamp(size, 0, m->length);
        if (n) std::memcpy(buffer, m->data, size_t(n));
        qpush(&s->freeq, m);
        return n;
    }
    return -1;
}

int32_t WINIPXFlush(ipxsocket *s, const uint8_t *sender, uint32_t tag) {
    if (!s || !s->handle) return 0;
    NetLock hold;
    readwaiting(s);
    for (qlink *e = s->received.head; e;) {
        auto *m = reinterpret_cast<ipxmessage *>(e);
        // The next link is read first, since moving the message to the free queue rewrites its
        // own.
        e = e->next;
        if (m->tag == tag && (!sender || ipxsameaddress(m->sender, sender))) {
            qremove(&s->received, m);
            qpush(&s->freeq, m);
        }
    }
    return 1;
}

int32_t ipxreceiveready(ipxsocket *s) {
    if (!s || !s->handle) return 0;
    NetLock hold;
    readwaiting(s);
    return s->received.count ? 1 : 0;
}

int32_t ipxbuffered(ipxsocket *s) {
    if (!s || !s->handle) return 0;
    NetLock hold;
    readwaiting(s);
    return int32_t(s->received.count);
}

int32_t ipxleadingnumber(ipxsocket *s) {
    if (!s || !s->handle) return 0;
    NetLock hold;
    readwaiting(s);
    const auto *m = reinterpret_cast<const ipxmessage *>(s->received.head);
    return m && m->length >= 2 ? getbe16(m->data) : 0;
}

void ipxsetpeer(ipxsocket *s, const uint8_t *peer) {
    if (!s) return;
    NetLock hold;
    // Changed under the network lock because readwaiting tests both fields. Messages already
    // buffered are not filtered again.
    s->filtering = peer != nullptr;
    if (peer) std::memcpy(s->peer, peer, IPX_ADDRESS);
}

// ---- advertising --------------------------------------------------------------------------

int32_t ipxadvertise(ipxsocket *s, const char *name) {
    if (!s || !name) return 0;
    ipxstopadvertise(s);
    int error = 0;
    plat::UdpSocket *sap = plat::udpopen(plat::netsettings().advertise, true, &error);
    if (!sap) {
        nettrace(nettracelevel, 1, "advertfailed", uint32_t(error), 0);
        return 0;
    }
    auto *a = new ipxadvertiser;
    a->sap = sap;
    // The socket's own address has node 0, which sapfilter accepts from whichever machine the
    // answer comes from.
    makesaprecord(a->record, name, s->own, 1);
    broadcastrecord(a);
    a->lastbroadcast = gettickms();
    bool start;
    {
        AdvertLock hold;
        gadverts.push_back(a);
        s->advertiser = a;
        start = !gadvertrunning.load();
        if (start) gadvertrunning.store(true);
    }
    // The thread is created after the lock is released. If that fails, ipxstopadvertise also
    // broadcasts the withdrawal, as the game has already been announced.
    if (start && !createthread(advertiserthread, 0, PRIORITY_NORMAL, nullptr, &gadvertthread)) {
        gadvertrunning.store(false);
        ipxstopadvertise(s);
        return 0;
    }
    return 1;
}

int32_t ipxstopadvertise(ipxsocket *s) {
    if (!s || !s->advertiser) return 0;
    ipxadvertiser *a = s->advertiser;
    bool last;
    {
        AdvertLock hold; // the thread serves the list only under this lock
        // Once it is off the list the thread cannot reach the record, so it can be changed, sent
        // and deleted without the lock.
        std::erase(gadverts, a);
        s->advertiser = nullptr;
        last = gadverts.empty();
    }
    putbe16(a->record + 64, SAP_GONE); // the game is withdrawn
    broadcastrecord(a);
    plat::udpclose(a->sap);
    delete a;
    if (last && gadvertthread.handle) {
        // Done outside the lock, which the thread may need to finish its round and reach its stop
        // test.
        removethread(&gadvertthread);
        gadvertthread = threadrecord{};
        gadvertrunning.store(false);
    }
    return 1;
}

int32_t ipxlookup(ipxsocket *s, const char *name) {
    if (!s || !name) return 0;
    NetLock hold;
    // The name is in place before the query leaves, so no answer finds it empty. The query goes
    // out from the game socket, and the answers come back there for readwaiting to pass to
    // sapfilter.
    std::strncpy(s->lookup, name, SAP_NAME);
    s->lookup[SAP_NAME] = 0;
    uint8_t query[4];
    putbe16(query, SAP_QUERY);
    putbe16(query + 2, SAP_SERVICETYPE);
    const plat::NetSettings settings = plat::netsettings();
    return plat::udpsend(udp(s), settings.broadcast, settings.advertise, query, 4) ? 1 : 0;
}

int32_t ipxendlookup(ipxsocket *s) {
    if (!s) return 0;
    NetLock hold;
    s->lookup[0] = 0;
    return 1;
}
