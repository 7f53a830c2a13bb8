// The datagram transport of the game gathering: tagged messages on UDP/IPv4 (in place of the old
// IPX network), their receive buffers, and game advertising.
//
// Addresses keep the old 12-byte form: network (4 bytes, always 0 here), node (6 bytes: the
// IPv4 address, big-endian, and two zero bytes), socket (2 bytes, big-endian: the UDP port).
// Two addresses are the same when node and socket match. A player's address is 20 bytes that
// begin with it. A node of all ones is the broadcast: the subnet broadcast address of the
// settings (platform/udp.h), never 255.255.255.255.
//
// A message is one datagram: a 4-byte big-endian tag, then at most 280 data bytes. Received
// datagrams shorter than 4 bytes or tagged 0 are dropped; up to 256 wait in a socket's buffers,
// which age out after IPX_MAXAGE ticks; a full socket drops its oldest. While the socket serves
// a data connection, data messages ("dat") from anyone but the connection's peer are dropped
// as they arrive.
//
// Advertising: a hosting socket's advertiser answers look-up queries on the advertising port (a
// setting, the same on every machine) with its advertisement (service type 0x08BE, the game
// name, the game socket's address) and broadcasts it once a minute; a socket that looks a name
// up broadcasts a query and sends "srv" with the name to every matching game that answers, at
// the machine the answer came from (an entry naming another machine is dropped).
//
// Threads: every call may come from the main thread or the secondary timer; sends and socket
// reads take the network lock. The advertiser runs on its own thread.
#pragma once

#include "lib/net/netconnection.h"
#include "lib/sys/queue.h"

#include <cstdint>

constexpr int32_t IPX_ADDRESS = 12;
constexpr int32_t IPX_DATAMAX = 280; // data bytes of a message
constexpr int32_t IPX_BUFFERS = 256;
constexpr int32_t IPX_BUFFERDATA = 284;
constexpr uint32_t IPX_MAXAGE = 1000; // ticks a received message is kept
constexpr uint16_t SAP_SERVICETYPE = 0x08BE;
constexpr int32_t SAP_NAME = 48;
constexpr int32_t SAP_RECORD = 66; // response type and one entry
constexpr int32_t SAP_ENTRY = 64;

// Builds a message tag from its three letters (0xD5 first).
constexpr uint32_t ipxtag(const char (&letters)[4]) {
    return 0xD5000000u | uint32_t(uint8_t(letters[0])) << 16 | uint32_t(uint8_t(letters[1])) << 8 |
           uint32_t(uint8_t(letters[2]));
}

// Address helpers.
void ipxmakeaddress(uint8_t out[IPX_ADDRESS], uint32_t ip, uint16_t port);
uint32_t ipxnode(const uint8_t address[IPX_ADDRESS]);
uint16_t ipxport(const uint8_t address[IPX_ADDRESS]);
// Nonzero when node and socket match (the network number is not compared).
int32_t ipxsameaddress(const uint8_t *a, const uint8_t *b);

struct ipxmessage {
    qlink link;
    uint32_t time; // ticks when it came
    int32_t length;
    uint8_t sender[IPX_ADDRESS];
    uint32_t tag;
    uint8_t data[IPX_BUFFERDATA];
};

struct ipxadvertiser;

// A socket record, reserved as "socket". Its fields belong to the transport.
struct ipxsocket {
    uint16_t number;           // the UDP port it is bound to
    char lookup[SAP_NAME + 1]; // the name looked up; empty: no look-up
    void *handle;
    uint8_t own[NETADDRESSSIZE];
    queue freeq;
    queue received; // oldest first
    ipxadvertiser *advertiser;
    bool filtering; // serving a data connection: foreign data dropped on arrival
    uint8_t peer[IPX_ADDRESS];
    uint32_t dropped; // messages dropped on arrival, aged out or pushed out
    ipxmessage buffers[IPX_BUFFERS];
};

// start: makes the transport's locks (once) and answers the largest datagram (8192); stop: 1.
int32_t ipxstart();
int32_t ipxstop();
// Opens a socket on the UDP port (0: the setting's game port, or any free port). Null when it
// cannot be had ("openfailed").
ipxsocket *ipxopensocket(int32_t socketnumber);
int32_t ipxclosesocket(ipxsocket *socket);
// One message (the first 280 data bytes of length) to the address, or to every machine (the
// broadcast, this socket's port) when address is null. 1 when the whole datagram went.
int32_t WINIPXSend(ipxsocket *socket, const uint8_t *address, const void *data, int32_t length,
                   uint32_t tag);
// Reads what has arrived into the buffers, then takes the oldest message, skipping those that
// carry *tag from a sender other than *sender (both may be null: take any). Copies its sender
// and tag out and up to size data bytes; returns the bytes copied, or -1 when there is none.
int32_t WINIPXRecv(ipxsocket *socket, uint8_t *sender, void *buffer, int32_t size, uint32_t *tag);
// Drops the buffered messages with tag from sender (from anyone when sender is null).
int32_t WINIPXFlush(ipxsocket *socket, const uint8_t *sender, uint32_t tag);
// 1 when a message is buffered or a datagram waits.
int32_t ipxreceiveready(ipxsocket *socket);
// The buffered message count (after reading what waits).
int32_t ipxbuffered(ipxsocket *socket);
// While a data connection runs: data messages from others than peer are dropped as they come.
void ipxsetpeer(ipxsocket *socket, const uint8_t *peer);

// Advertising (the game name, at most 48 characters). 1 when the advertiser runs.
int32_t ipxadvertise(ipxsocket *socket, const char *name);
int32_t ipxstopadvertise(ipxsocket *socket);
// Look-up mode: broadcasts a query; answers for name send "srv" to their games.
int32_t ipxlookup(ipxsocket *socket, const char *name);
int32_t ipxendlookup(ipxsocket *socket);

// The leading 16-bit number of the oldest buffered message's data (0 when none).
int32_t ipxleadingnumber(ipxsocket *socket);
