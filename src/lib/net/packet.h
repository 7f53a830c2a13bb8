// The packet layer: a reliable, ordered packet connection over an unreliable carrier, either a
// byte stream (serial cable, modem line) or datagrams (the network).
//
// Each packet is framed as
//   0  sync 0xFE
//   1  data length L (0 for a control packet; at most the connection's packet size)
//   2  data: sequence number mod 128; control: 0..0x7F NAK of that sequence, 0xFB ACK, 0xFF close
//   3  cumulative acknowledgement mod 128 (the last sequence received without a gap)
//   4  CRC-16 high byte, 5 low byte: crc16 over all 6 + L bytes with these two set to 0
//   6  L data bytes
// Sequence numbers are 32-bit counters sent mod 128 and widened again against a reference
// (pktwiden). A window of n = 2^(b-1) - 1 send buffers and as many receive slots (b the window
// exponent, 2..7) bounds what is in flight: a packet whose sequence has no receive slot is a
// duplicate or beyond the window and is dropped; an acknowledgement outside (lastack, nextsend)
// is ignored. Lost packets are sent again when their resend delay runs out or on a NAK. The
// connection dies packetlayer_timeout clock ticks after data last moved (new data came in, or
// the peer acknowledged ours; on an idle line, with nothing of ours unacknowledged, any good
// packet), or when its carrier reports the line down: a peer that sends only acknowledgements
// of old data never keeps a stalled link alive.
//
// Threads: openpacketconnection runs on the main thread. processconn and the receive notify run
// on the secondary timer thread (through pollnetconnections) and the receive callback with
// them; sendpacket may run on any thread. Each connection has one lock, held by every one of
// these for its whole run; the queues are only touched under it. All memory comes from the one
// block sized at the open.
#pragma once

#include "lib/net/netconnection.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr int32_t PKT_MAXSIZE = 250; // largest data length
constexpr int32_t PKT_MINSIZE = 6;   // smallest packet size asked
constexpr int32_t PKT_HEADER = 6;
constexpr uint8_t PKT_SYNC = 0xFE;
constexpr uint8_t PKT_ACK = 0xFB;
constexpr uint8_t PKT_CLOSE = 0xFF;
constexpr int32_t PKT_OPENING = 1000000000; // the alive count held while an open waits
// Ticks after which a copy of a packet is taken to be off the line for good (lines that hold
// packets back or repeat them do so for a few ticks at most). A sequence number comes round
// again only after this (see sendpacket).
constexpr uint32_t PKT_LIFETIME = 20;

// The dead-line in ticks (400 until a caller sets it; the game link sets 1500). Must be
// nonzero when a connection opens.
extern std::atomic<int32_t> packetlayer_timeout;

// The packet layer as a connection transport (hand it to addnetconnection).
extern const nettransport packettransport;

// With no connection: the bytes the connection's block needs. Otherwise opens it over the
// carrier and waits, running the system tasks, until the peer is heard (1), or the open is
// aborted or the connection dies (0).
int32_t openpacketconnection(netconnection *connection, const netcarrier *carrier,
                             int32_t packetsize, int32_t window);
// Queues and transmits one packet of 1..packet size bytes: 1, or 0 when no send buffer is free,
// the connection is not open or n is 0 (an empty data packet would read as a NAK). It also
// waits (0) while the sequence number 128 - n places back was on the wire within the last
// PKT_LIFETIME ticks: a late copy of it could otherwise pass for this one's successors.
int32_t sendpacket(netconnection *connection, const void *data, int32_t n);
// The per-tick service: time-outs, resends, acknowledgements; reception through the carrier's
// poll. Returns 1.
int32_t processconn(netconnection *connection);
// Closes, telling the peer, and releases everything; 1 when the connection had been shut down
// or was open, else 0.
int32_t closepacketconnection(netconnection *connection);

// The open in three steps, for callers that drive both ends of a link in one thread (tests,
// benchmarks): begin (the carrier's connect; the connection joins the active list), then
// check once a tick (1 heard, -1 dead, 0 waiting), then end (success, or release).
int32_t pktbeginopen(netconnection *connection, const netcarrier *carrier, int32_t packetsize,
                     int32_t window);
int32_t pktopenstate(netconnection *connection);
int32_t pktendopen(netconnection *connection, bool success);

// Widens a 7-bit sequence s against a reference: the first number at or after reference whose
// low seven bits are s.
inline uint32_t pktwiden(uint32_t reference, uint8_t s) {
    uint32_t w = (reference & ~0x7Fu) | (s & 0x7Fu);
    return w < reference ? w + 128 : w;
}

// Builds a control packet (ACK, NAK or close) into out[6].
void pktcontrol(uint8_t out[PKT_HEADER], uint8_t code, uint8_t ack);

struct pktcounters {
    uint32_t nextsend, lastack, numfree, numsent, nextrecv, nextwait, numwait, numokay;
    uint32_t goodpackets; // packets with a good CRC
    uint32_t progress;    // good packets that restarted the dead-line
    uint32_t garbage;     // bytes skipped and packets rejected, all polls
    uint32_t resent;      // packets transmitted again
    uint32_t crcerrors;   // packets (or false syncs) whose CRC did not match
    int32_t packetsize, window;
};
// Zeros when the connection has no block.
pktcounters pktgetcounters(netconnection *connection);
// Appends the eight counters ("nextsend %08x\n" ...) to text (size bytes in all).
void dumppktconn(netconnection *connection, char *text, size_t size);
// Appends "%08x\n" with the first sequence of the sent (0), wait (1) or okay (2) queue.
void dumppktqueue(netconnection *connection, int32_t which, char *text, size_t size);
