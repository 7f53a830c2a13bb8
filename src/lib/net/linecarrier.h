// The packet layer on a serial port: the serial-cable carrier (two machines joined by a
// null-modem cable) and the modem carrier (a Hayes modem that dials or answers first). Both are
// byte streams. The openers complete a connection record and hand it to addnetconnection.
//
// The modem's connect runs on the main thread inside the packet layer's open: attention, the
// initialisation strings in turn, dial or answer, and the wait for CONNECT, each step ending
// early on the connection's abort poll (Escape), on a line that hangs up, or on its time-out.
// A modem connection's disconnect leaves the hang-up to a system task on the main thread.
#pragma once

#include "lib/net/netconnection.h"

#include <cstdint>

// Ticks a modem waits for the connection once it has dialled or is answering.
constexpr uint32_t MODEM_CONNECTWAIT = 120 * 100;

extern const netcarrier serialcablecarrier;
extern const netcarrier modemcarrier;

// Fill the connection's zero timing fields (cable: rate/16, rate/10, rate/10 ticks; modem:
// rate/16, rate/4, rate/4), set its link type and open it. With no connection: the block size.
int32_t openserialconnection(netconnection *connection, int32_t packetsize, int32_t window);
int32_t openmodemconnection(netconnection *connection, int32_t packetsize, int32_t window);

// A line without a carrier-detect wire (a pseudo-terminal, an adapter that does not pass it)
// still hears its modem end a call: back in command state the modem says "NO CARRIER" and then
// echoes whatever is sent, so our own packets would come back as if from the peer. The modem
// carrier reads its bytes through this watch and reports the line down once the words arrive.
// Given how many of the words' bytes the stream has just matched and the next byte, the new
// count; MODEM_NOCARRIERLENGTH means the words are complete.
constexpr int32_t MODEM_NOCARRIERLENGTH = 10;
int32_t modemnocarrierstep(int32_t matched, uint8_t byte);

// The modem's hang-up task (a system task while ports wait to be hung up) and the ports it
// still has to do (bit n: port n).
int32_t modemhanguptask(int32_t argument, uint32_t late);
uint32_t modemhangupmask();
