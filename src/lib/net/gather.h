// The game gathering: the net service that lets machines on the local network find each
// other's games, join them, keep track of who is still there, and carry the packet layer's data
// between the host and each player, as tagged messages over the datagram transport (dgram.h).
//
// One machine hosts (the server): it advertises the game, accepts players into slots, pulses
// them every second and drops one silent for 450 ticks. The others list the advertised games
// and join one (clients); a client asks the server with requests that are sent again every
// tenth of a second until answered or two seconds have passed.
//
// Messages: a tag, then big-endian data. Every field is the other machine's word: each tag has
// its minimum length, indexes are checked before they index a slot or shift the mask, and the
// names in records are cut to their fields.
//   "srv" game name (zero-terminated)        are you this game?
//   "req" 0 id                                send your game information
//   "dec" 0 id, 4 mask, 8 name (32), 40..52 the new-game record's words, 56 maximum players
//   "get" 0 id, 4 index (-1 the server's own player)
//   "ply" 0 id, 4 index, 8 player record (100 bytes)
//   "bad" 0 id, 4 index
//   "add" 0 id, 4 password (16), 20 player record
//   "rsp" 0 id, 4 result (1 joined, -1 wrong password, -2 full, -3 refused), 8 slot
//   "rsp" 12 session id (when joined)
//   "opn" "no!" "ack" "out" "bye" 0 session id
//   "dat" 0 session id, 4 the sender's datagram counter (1, 2, ... from each open of a data
//         connection), 8 CRC-32 of the message without this field, 12 the packet layer's bytes
//
// Sessions: the host gives each player it takes a random session id (from the system's random
// source), sent only in the answer to that player's "add". Every later message between the two
// ("opn", "no!", "ack", "dat", "out", "bye", and so the packet layer's close inside "dat")
// leads with it, and counts only from the session's address with its id: a stranger on the
// network can neither feed a game data, nor end its connection, nor free a player's slot. A
// data connection opens only inside a session (to a player of the hosted game, or to the
// server this machine joined) and carries that id as its connection id. Its receiving end takes a
// "dat" only when the check holds and the counter is above every one taken before: a copy, a
// late datagram or a replay is dropped, never delivered twice or out of order (the packet
// layer's 7-bit sequence numbers come round about once a second, so an old packet would
// otherwise land in its window again). Every copy of this version speaks this envelope.
//
// Threads: the service calls run on the main thread; the per-tick work (gathertick: pulses,
// time-outs, and the control messages while no request of the main thread waits and no data
// connection is busy) on the secondary timer. One service lock guards the state of every open
// service; the callbacks a caller hands over may run on either thread.
#pragma once

#include "lib/net/netservice.h"

#include <cstdint>

constexpr int32_t GATHER_MAXPLAYERS = 32;
constexpr int32_t GATHER_PULSE = 100;   // ticks between a host's pulses
constexpr int32_t GATHER_TIMEOUT = 450; // ticks of silence before a player (or host) is gone
constexpr int32_t GATHER_CONTACT = 100;
constexpr int32_t GATHER_PLAYERNAME = 52; // full name field (51 characters)
constexpr int32_t GATHER_SHORTNAME = 20;  // short name field (19 characters)
constexpr int32_t GATHER_PASSWORD = 16;
// The password every copy of the program hosts its games with. It is a protocol constant, the
// same on every machine and sent in clear: it protects nothing.
constexpr char GATHER_GAMEPASSWORD[] = "diamondgame";

// The gathering's service table and descriptor (registered by registeripxservice, dgram.h).
extern const netservicetable gatherservicetable;
extern netdescriptor gatherdescriptor;

// Registers the gathering service with its datagram transport, once a run (a name replaces the
// descriptor's; the game link registers "IPX"). 1 when datagram sockets can be had.
int32_t registeripxservice(const char *name);

// The per-tick work of every open service (on the secondary timer while a service is open).
void gathertick();

// The game name every copy of the program advertises and looks for, from its 16-byte
// application identifier: "QXGAME.%08x.%04x%04x.%02x%02x%02x%02x.%02x%02x%02x%02x".
void makegamename(char *out, size_t size, const uint8_t *appid);

// For tests: the host's player mask and slot count, the pulse and contact countdowns.
struct gatherview {
    bool hosting, open, incontact;
    uint32_t mask;
    int32_t maxplayers;
    int32_t pulse, contact;
    uint32_t session; // a client's session id with its server
};
gatherview gatherlook(netservice *record);
