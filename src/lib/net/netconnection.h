// Network connections: the record every kind of link shares (serial cable, modem, network),
// the carrier and transport tables a connection runs on, the two lists that hold connections
// (active: polled once a tick on the secondary timer; closed: shut down, waiting to be
// released), and the checks every public network call makes first.
//
// A connection stacks three things: the caller's record (callbacks, timings, carrier fields),
// a transport (always the packet layer, which makes the link reliable) and under it a carrier
// (serial cable, modem, the gathering's datagrams, or a test carrier) that moves raw bytes.
//
// Threads: the opens and closes run on the main thread only (validtocallfunc). The passes of
// pollnetconnections run on the secondary timer thread and hold the list lock for the whole
// pass; every change of either list takes that lock too, so a close on the main thread, which
// takes its connection off the active list first, never meets a poll half way. Lock order: the
// secondary timer's lock, the list lock, a connection's packet-layer lock, a carrier's own lock.
// Writes (writenetconnection) may come from any thread; the caller stops its writers before it
// closes the connection.
#pragma once

#include "lib/sys/queue.h"
#include "lib/sys/thread.h"

#include <atomic>
#include <cstdint>

struct netconnection;
struct netservice;
struct pktconn;

// Abort poll, disconnect and time-out callbacks. The abort poll answers nonzero to abort an
// open; the time-out callback's answer becomes the new alive count (0 leaves it dead).
using netcallback = int32_t (*)(netconnection *connection);
// Called once for each packet, in order; nonzero accepts it, 0 refuses it for now (it is
// offered again at the next poll).
using netreceivefunc = int32_t (*)(netconnection *connection, const uint8_t *data, int32_t n);
// The packet layer's receive notify, which a carrier's poll calls while bytes are waiting.
using netnotifyfunc = void (*)(netconnection *connection);

// What moves bytes under the packet layer. A stream carrier delivers a byte run that may be
// split anywhere; a datagram carrier delivers each write as one whole read.
struct netcarrier {
    int32_t (*connect)(netconnection *connection, netnotifyfunc notify); // nonzero: started
    int32_t (*disconnect)(netconnection *connection);
    int32_t (*poll)(netconnection *connection);      // nonzero while the line is up
    int32_t (*freespace)(netconnection *connection); // bytes that can be written now
    int32_t (*available)(netconnection *connection); // bytes (or a datagram) waiting
    int32_t (*read)(netconnection *connection, uint8_t *buffer, int32_t n);
    int32_t (*write)(netconnection *connection, const uint8_t *bytes, int32_t n); // all or none
    uint16_t maxpacket; // largest write, 0 for no limit
    uint8_t minpacket;  // smallest packet size worth asking for
    uint8_t datagram;   // nonzero: each read returns one whole datagram
};

// A connection's transport: the packet layer's four operations (the first word 0 marks it).
struct nettransport {
    int32_t zero;
    // With no connection, answers the size of the connection's block.
    int32_t (*open)(netconnection *connection, const netcarrier *carrier, int32_t packetsize,
                    int32_t window);
    int32_t (*write)(netconnection *connection, const void *data, int32_t n);
    int32_t (*poll)(netconnection *connection);
    int32_t (*close)(netconnection *connection);
};

// Link types.
constexpr uint32_t NETLINK_NETWORK = 0;
constexpr uint32_t NETLINK_SERIAL = 3;
constexpr uint32_t NETLINK_MODEM = 4;

constexpr int NETADDRESSSIZE = 20; // a player's address in the gathering layer

// Filled by the caller, completed by the service that opens it. Plain data: a caller may clear
// it with {} (never while it is open).
struct netconnection {
    qlink link;    // in the active or the closed list
    int32_t alive; // nonzero while the connection lives; read and written through connalive
    uint32_t linktype;
    const nettransport *transport;
    pktconn *block; // the packet layer's state: the caller's block, or one it reserves

    netcallback abortpoll;
    netcallback ondisconnect;
    netcallback ontimeout;
    netreceivefunc onreceive;

    // Ticks: the delay before a pure acknowledgement, a second delay (carried, unused by the
    // packet layer) and the delay before a packet is sent again.
    int32_t ackdelay;
    int32_t seconddelay;
    int32_t resenddelay;

    // Serial cable and modem.
    int32_t connected;
    int32_t port;
    int32_t speed;
    int32_t parity;
    int32_t stopbits;
    int32_t databits;
    int32_t speakeroff;
    int32_t tone;
    const char *init[3]; // modem initialisation strings, tried in turn
    const char *dialcommand;
    const char *number;

    // Network.
    uint8_t peer[NETADDRESSSIZE];
    int32_t connectstate; // the data carrier's: -1 asking, 1 peer heard, 0 refused or closed
    netservice *service;
    uint32_t connid; // set by the data carrier: the id every frame of the connection carries
    // The data carrier's datagram counters (under the connection's packet lock): the last one
    // sent, and the highest taken from the peer.
    uint32_t dgramsent;
    uint32_t dgramseen;

    // A carrier's own state (the test carriers keep theirs here), and the caller's.
    void *carrierdata;
    void *callerdata;
};

// The alive count, shared by the polling thread and the callers.
inline int32_t connalive(netconnection *c) {
    return std::atomic_ref<int32_t>(c->alive).load();
}
inline void setconnalive(netconnection *c, int32_t value) {
    std::atomic_ref<int32_t>(c->alive).store(value);
}

// Holds a library mutex for a scope: a given one, or the one kept in slot (made on first use
// and kept to the end, so any thread may take it without racing its creation).
class netscopedlock {
public:
    explicit netscopedlock(mutexrecord *mutex) : m_(mutex) { lockmutex(m_); }
    explicit netscopedlock(std::atomic<mutexrecord *> &slot) : m_(allocmutexonce(slot)) {
        lockmutex(m_);
    }
    ~netscopedlock() { unlockmutex(m_); }
    netscopedlock(const netscopedlock &) = delete;
    netscopedlock &operator=(const netscopedlock &) = delete;

private:
    mutexrecord *m_;
};

// The do-nothing callback: every callback a caller leaves unset becomes this one.
int32_t netnullfunc(netconnection *connection);

// Fatal off the main thread ("validtocallfunc - %s MAY ONLY BE CALLED FROM MAIN THREAD") and
// while the display surface is locked; traces the call's name at net trace level 1. False when
// the call must not go on (a report was made).
bool validtocallfunc(const char *name);

// The net trace level of the services, carriers and gathering (0: nothing is recorded), and
// the packet layer's own. A build raises them with GAME_NET_TRACE.
extern int32_t nettracelevel;
extern int32_t pkttracelevel;

// Records text and value in the capture ring when level is at most threshold (a trace level).
void nettrace(int32_t threshold, int32_t level, const char *text, uint32_t value, int32_t channel);

// ---- connections ----------------------------------------------------------------------------

// Makes both lists once and registers shutnetconnections with the shutdown list.
void initnetconnections();
// Completes the record (fallback timings 2, 4 and 6 ticks; unset callbacks), stores the
// transport, registers pollnetconnections with the secondary timer on the first polled
// connection, and opens it through the transport (open(connection, carrier, packetsize,
// window)). With no connection, answers the block size. Returns open's result.
int32_t addnetconnection(netconnection *connection, const nettransport *transport,
                         const netcarrier *carrier, int32_t packetsize, int32_t window);
// The secondary timer's callback: one transport poll for each active connection.
void pollnetconnections();
// 0 for no connection, no block or a dead one; otherwise the transport's write.
int32_t writenetconnection(netconnection *connection, const void *data, int32_t n);
// The transport's close; the last polled connection closed takes pollnetconnections off the
// secondary timer. 0 for no connection or no block.
int32_t closenetconnection(netconnection *connection);
// Closes every connection of the active list, then of the closed list.
void closenetconnections();
// Shutdown handler: closes everything and frees both lists.
void shutnetconnections();
// Connections counted as polled (pollnetconnections is registered while this is above 0).
int32_t netpollcount();

// For the transport: the lists, each change under the list lock.
enum class netlist { active, closed };
void netlistput(netlist list, netconnection *connection);
// True when the connection was on the list (it is now off it).
bool netlisttake(netlist list, netconnection *connection);
bool netlistholds(netlist list, netconnection *connection);
// Returns once no poll pass that began before the call is still running.
void netlistsync();
