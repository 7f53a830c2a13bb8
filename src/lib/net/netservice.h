// Net services: the registry of ways to find and join games (the program registers one, the
// game gathering over datagrams) and the dispatch of the game-level operations (open a service,
// list, host and join games, list and drop players, open a connection to a player) through the
// chosen service's table.
//
// Every public call runs on the main thread (validtocallfunc). The open services form a list
// that a shutdown handler kills at program exit.
#pragma once

#include "lib/net/netconnection.h"

#include <cstdint>

constexpr int NETSERVICES = 8;      // registrations kept
constexpr int NETIDSIZE = 16;       // service and application identifiers
constexpr int NETGAMERECORD = 52;   // a new-game or found-game record
constexpr int NETPLAYERRECORD = 92; // a player record: address, full name, short name

// The callbacks a caller hands the services.
// getnetservices: (service id, name, largest packet, players); 0 stops the listing.
using netservicefunc = int32_t (*)(const uint8_t *id, const char *name, int32_t maxpacket,
                                   int32_t players);
// getnetgames: (service, game record, players in it, the host's address); 0 stops the listing.
using netgamefunc = int32_t (*)(netservice *service, const uint8_t *game, int32_t players,
                                const uint8_t *address);
// newnetgame's join callback and getnetplayers' callback: (service, player record, index,
// flag). The join callback refuses a player with 0.
using netplayerfunc = int32_t (*)(netservice *service, const uint8_t *player, int32_t index,
                                  int32_t flag);
// The service's verify callback: is this address the player a connection may come from.
using netverifyfunc = int32_t (*)(netservice *service, const uint8_t *address);

// The datagram transport under a service (the gathering's). Handles are the transport's own.
struct netdgramtransport {
    int32_t (*start)();
    int32_t (*stop)();
    void *(*opensocket)(int32_t socketnumber);
    int32_t (*closesocket)(void *socket);
    int32_t (*readtag)(void *socket); // the leading 16-bit number of the next message
    int32_t (*advertise)(void *socket, const char *name);
    int32_t (*stopadvertise)(void *socket);
    int32_t (*lookup)(void *socket, const char *name);
    int32_t (*endlookup)(void *socket);
    // Nonzero when both 20-byte addresses name the same player.
    int32_t (*compare)(const uint8_t *a, const uint8_t *b);
    int32_t (*ownaddress)(void *socket, uint8_t *address);
    int32_t (*cansend)(void *socket);
    int32_t (*receiveready)(void *socket);
    int32_t (*send)(void *socket, const uint8_t *address, const void *data, int32_t length,
                    uint32_t tag);
    int32_t (*receive)(void *socket, uint8_t *sender, void *buffer, int32_t size, uint32_t *tag);
    int32_t (*flush)(void *socket, const uint8_t *sender, uint32_t tag);
};

struct netdescriptor {
    const char *name;
    uint8_t id[NETIDSIZE];
    const netdgramtransport *transport;
};

// A service's functions; each takes the open record first.
struct netservicetable {
    int32_t zero;
    // Optional: lists the service's offers itself (callback, a, b, players).
    int32_t (*enumerate)(netservicefunc callback, int32_t a, int32_t b, int32_t players);
    int32_t (*init)(netservice *record, const uint8_t *appid, const uint8_t *serviceid,
                    int32_t option, const char *fullname, const char *shortname);
    int32_t (*kill)(netservice *record);
    int32_t (*getnetgames)(netservice *record, netgamefunc callback, int32_t ticks,
                           const char *password);
    int32_t (*setnetgame)(netservice *record, const uint8_t *address, const char *password);
    int32_t (*newnetgame)(netservice *record, const uint8_t *game, const char *password,
                          netplayerfunc join);
    int32_t (*shutnetgame)(netservice *record, int32_t release);
    int32_t (*opennetgame)(netservice *record);
    int32_t (*endnetgame)(netservice *record);
    int32_t (*getnetplayers)(netservice *record, netplayerfunc callback, const uint8_t *address);
    int32_t (*killnetplayer)(netservice *record, int32_t index);
    int32_t (*opennetconnection)(netservice *record, netconnection *connection, int32_t packetsize,
                                 int32_t window);
    netcarrier carrier; // what the service's connections run on
};

// One open service. Cleared by initnetservice.
struct netservice {
    qlink link; // in the open list
    const netservicetable *table;
    const netdescriptor *descriptor;
    void *handle;           // the transport's socket
    netverifyfunc callback; // the caller's
    void *state;            // the service's own
    int32_t busy;           // open data connections (read through netservicebusy)
};

// Ticks between the services' pulses; set at the first initnetservice when 0.
extern int32_t netpulseinterval;

// Makes the list of open services (once) and registers the handler that kills them at exit.
void initnetservices();

// Registers a service (at most 8; the same table twice is one registration). 1, or 0 when full.
int32_t registernetservice(const netservicetable *table, const netdescriptor *descriptor);
// Forgets every registration (tests).
void clearnetservices();

// For each registered service while the last answer is nonzero: its enumerate, or (players at
// most 32) callback(id, name, 250, 0). Returns the last answer, 1 when none is registered.
int32_t getnetservices(netservicefunc callback, int32_t a, int32_t b, int32_t players);
// Opens record on the first registered service whose init succeeds (a service without an
// enumerate is tried only when its id is serviceid); a record already open is killed first.
// Returns init's result.
int32_t initnetservice(netservice *record, netverifyfunc callback, const uint8_t *appid,
                       const uint8_t *serviceid, int32_t option, const char *fullname,
                       const char *shortname);
// The service's kill for an open record (it leaves the open list); 0 when it is not open.
int32_t killnetservice(netservice *record);
bool netserviceopen(netservice *record);

int32_t getnetgames(netservice *record, netgamefunc callback, int32_t ticks, const char *password);
int32_t setnetgame(netservice *record, const uint8_t *address, const char *password);
int32_t newnetgame(netservice *record, const uint8_t *game, const char *password,
                   netplayerfunc join);
int32_t shutnetgame(netservice *record, int32_t release);
int32_t opennetgame(netservice *record);
// 1 when the record is not open.
int32_t endnetgame(netservice *record);
int32_t getnetplayers(netservice *record, netplayerfunc callback, const uint8_t *address);
int32_t killnetplayer(netservice *record, int32_t index);
// With a connection: clears its connect state, ties it to record and opens it through the
// service. With none: the block size a connection needs.
int32_t opennetconnection(netconnection *connection, int32_t packetsize, int32_t window,
                          netservice *record);
// The descriptor's address comparison.
int32_t netservicecall(netservice *record, const uint8_t *a, const uint8_t *b);
// The transport's reading of the next message's leading number, or 0 when it has none.
int32_t netservicetag(netservice *record);
// The record's busy count (any thread).
int32_t netservicebusy(netservice *record);
