/*
 * Keeps the active and closed connection lists and runs connections through whatever transport
 * they carry. An open fills the gaps in the caller's record, counts the connection as polled and
 * then calls the transport, whose poll is driven from the timer thread for as long as that count
 * is above zero. Both lists and the ready flag change under one mutex, which a poll pass holds
 * from end to end. The polled count has no lock, so opens and closes must stay on the main thread.
 */
#include "lib/net/netconnection.h"

#include "lib/net/capture.h"
#include "lib/sys/fatal.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"

#include <cstring>

static const char kModule[] = "lib/net/netconnection";

#ifndef GAME_NET_TRACE
#define GAME_NET_TRACE 0
#endif

int32_t nettracelevel = GAME_NET_TRACE;
int32_t pkttracelevel = GAME_NET_TRACE;

namespace {

// Both lists and the lock over them and over every poll pass. Made once, kept to the end.
queue gactive{}, gclosed{};
std::atomic<bool> glistsready{false};
std::atomic<mutexrecord *> glistlock{nullptr};
// Connections whose transport polls; pollnetconnections is on the secondary timer while > 0.
// Main thread only.
int32_t gpolled = 0;

// The mutex is made on first use, so the list functions can lock and then test the ready flag even
// before the lists exist.
struct ListLock : netscopedlock {
    ListLock() : netscopedlock(glistlock) {}
};

queue *listof(netlist list) {
    return list == netlist::active ? &gactive : &gclosed;
}

int32_t sameelement(void *element, uintptr_t context) {
    return element == reinterpret_cast<void *>(context) ? 1 : 0;
}

} // namespace

int32_t netnullfunc(netconnection *) {
    return 0;
}

// The thread is tested first, so the surface query runs only on the main thread.
bool validtocallfunc(const char *name) {
    if (!ismainthread(nullptr)) {
        FATAL(kModule, "validtocallfunc - %s MAY ONLY BE CALLED FROM MAIN THREAD", name);
        return false;
    }
    if (surfacelockedquery && surfacelockedquery()) {
        FATAL(kModule, "validtocallfunc - %s CANNOT CALL WHILE SURFACE LOCKED (CALL nullwindow)",
              name);
        return false;
    }
    nettrace(nettracelevel, 1, name, 0, 0);
    return true;
}

// A level above the threshold records nothing: with a threshold of 1, level 1 is kept and level 3
// dropped.
void nettrace(int32_t threshold, int32_t level, const char *text, uint32_t value, int32_t channel) {
    if (level <= threshold) captureevent(text, &value, nullptr, 0, 0, channel);
}

// ---- lists ------------------------------------------------------------------------------------

void netlistput(netlist list, netconnection *connection) {
    ListLock hold;
    if (!glistsready.load()) return;
    qbottom(listof(list), connection);
}

bool netlisttake(netlist list, netconnection *connection) {
    ListLock hold;
    if (!glistsready.load()) return false;
    return qremove(listof(list), connection) != 0;
}

bool netlistholds(netlist list, netconnection *connection) {
    ListLock hold;
    if (!glistsready.load()) return false;
    return qfind(listof(list), sameelement, reinterpret_cast<uintptr_t>(connection)) != nullptr;
}

void netlistsync() {
    ListLock hold; // a pass holds the lock from its start to its end
}

// ---- connections ------------------------------------------------------------------------------

void initnetconnections() {
    ListLock hold;
    if (glistsready.load()) return;
    qinit(&gactive, nullptr, 0);
    qinit(&gclosed, nullptr, 0);
    // Set after both queues are initialised, because closenetconnections tests it without the
    // lock.
    glistsready.store(true);
    SYS_AddShutdownHandler(shutnetconnections);
}

int32_t addnetconnection(netconnection *connection, const nettransport *transport,
                         const netcarrier *carrier, int32_t packetsize, int32_t window) {
    if (!transport || !transport->open) return 0;
    // A size query returns before the thread check and leaves the lists and the timer alone.
    if (!connection) return transport->open(nullptr, carrier, packetsize, window);
    if (!validtocallfunc("addnetconnection")) return 0;
    initnetconnections();
    if (!connection->ackdelay) connection->ackdelay = 2;
    if (!connection->seconddelay) connection->seconddelay = 4;
    if (!connection->resenddelay) connection->resenddelay = 6;
    for (netcallback *f :
         {&connection->abortpoll, &connection->ondisconnect, &connection->ontimeout})
        if (!*f) *f = netnullfunc;
    // Answering 0 refuses the packet, so without a receiver nothing is accepted.
    if (!connection->onreceive)
        connection->onreceive = [](netconnection *, const uint8_t *, int32_t) { return 0; };
    connection->transport = transport;

    const bool polled = transport->poll != nullptr;
    // Counted before the open, so passes already run while the transport connects. The first
    // connection (0 to 1) registers the callback, a second (1 to 2) does not; a failed open takes
    // its count back and unregisters only on reaching 0.
    if (polled && gpolled++ == 0) addtimerfunc(pollnetconnections);
    const int32_t result = transport->open(connection, carrier, packetsize, window);
    if (!result && polled && --gpolled == 0) removetimerfunc(pollnetconnections);
    return result;
}

void pollnetconnections() {
    ListLock hold;
    if (!glistsready.load()) return;
    // A poll may shut its own connection down (it moves to the closed list), never another.
    for (qlink *e = gactive.head; e;) {
        // Read before the poll, which may relink this element into the closed list.
        qlink *next = e->next;
        // The cast relies on link being the record's first member.
        auto *connection = reinterpret_cast<netconnection *>(e);
        if (connection->transport && connection->transport->poll)
            connection->transport->poll(connection);
        e = next;
    }
}

int32_t writenetconnection(netconnection *connection, const void *data, int32_t n) {
    // The input exchange writes from the timer thread: no main-thread check here.
    if (!connection || !connection->block || connalive(connection) == 0) return 0;
    if (!connection->transport || !connection->transport->write) return 0;
    return connection->transport->write(connection, data, n);
}

int32_t closenetconnection(netconnection *connection) {
    if (!connection || !connection->block || !connection->transport) return 0;
    if (!validtocallfunc("closenetconnection")) return 0;
    const int32_t result =
        connection->transport->close ? connection->transport->close(connection) : 0;
    // Only a successful close lowers the count. The record is read again here, so the transport's
    // close must leave it in place.
    if (result && connection->transport->poll && gpolled > 0 && --gpolled == 0)
        removetimerfunc(pollnetconnections);
    return result;
}

void closenetconnections() {
    if (!glistsready.load()) return;
    for (netlist list : {netlist::active, netlist::closed}) {
        for (;;) {
            netconnection *connection;
            {
                // Released before the close, which may unregister the timer callback: the timer's
                // lock comes before this one in the lock order.
                ListLock hold;
                connection = static_cast<netconnection *>(qfindindex(listof(list), 0));
            }
            if (!connection) break;
            if (!closenetconnection(connection)) {
                // A connection its transport cannot close must not hold the loop.
                netlisttake(list, connection);
            }
        }
    }
}

void shutnetconnections() {
    if (!glistsready.load()) return;
    closenetconnections();
    // Taken only after the closes. A pass waiting here finds the flag cleared and returns without
    // touching the freed queues.
    ListLock hold;
    qfree(&gactive);
    qfree(&gclosed);
    glistsready.store(false);
}

int32_t netpollcount() {
    return gpolled;
}
