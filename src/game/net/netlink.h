// The game's network link: its one connection with one other machine, carrying the game's typed
// messages both ways.
//
// Every message is a frame (kind byte, length byte = data + 2, up to 126 data bytes): kind 1 a
// game message, whose first u16 is a type the callers define; kind 2 a run of input records;
// kind 3 the front end's signal to stop the movie. Arriving frames are sorted by kind into two
// rings (game messages: 8 slots, input: 16; a ring holds one slot fewer than it has, and a frame
// that finds its ring full waits, holding the sender back) or acted on at once. A frame of any
// other kind marks the link failed (error 1). Once failed (error 1 when the other end went away,
// 2 when nothing arrived for the time-out), every message call answers -1 until the next open.
//
// The link over a serial cable, a modem and the network is not built yet. What is here is a
// stand-in of the same calls on a packet link between two processes of one machine (a socket
// pair, platform/packetlink.h): reliable and in order, with an optional delay injected on
// arrival, drawn per frame. A receiver thread reads the packets, holds each for its delay (in
// order: none overtakes another) and files it; it also sends a keep-alive every 100 ms, so a
// live partner that sends nothing does not time out.
//
// Threads: NET_SendInput and NET_ReceiveInput run on the timer thread (the lock-step exchange);
// every other call on the main thread. The rings have one producer (the receiver thread) and
// one consumer each; the counters are atomics, a slot is published by the write counter's
// release and freed by the read counter's.
#pragma once

#include <cstdint>

namespace plat {
struct PacketLink;
}

// Frames and rings.
constexpr int32_t kLinkFrameBytes = 128;
constexpr int32_t kLinkDataBytes = kLinkFrameBytes - 2;
// The time-out: nothing heard for this long fails the link (15 s at 100 ticks a second).
constexpr uint32_t kLinkTimeoutTicks = 1500;
constexpr uint32_t kLinkTimeoutMs = 15000;

// Delays injected on arrival: each frame is held back min..max ms (drawn from seed), and never
// overtakes the frame before it.
struct LinkDelays {
    uint32_t minMs = 0;
    uint32_t maxMs = 0;
    uint32_t seed = 1;
};

// Opens the stand-in link on a packet-link end (null: the one the process was started with) and
// takes it over (NET_Close closes it). 1 when the link is ready, else 0 with the link failed.
int32_t NET_OpenStandInLink(plat::PacketLink *end, const LinkDelays &delays);
// The receiver thread's passes and the packets it has heard (keep-alives too) since the link
// opened: tests wait on them to know the thread has seen what they did.
uint32_t NET_ReceiverPasses();
uint32_t NET_PacketsHeard();
// Clears the link state and the user-abort flag; 1.
int32_t NET_ResetState();
// Ends whatever the link holds; the state is then all zero (the cut-off flag stays).
void NET_Close();

// Game messages (main thread). -1 when the link failed or is not open.
// Frames n bytes (at most 126) as a game message: n when it went, 0 when it could not (now).
int32_t NET_Send(const void *data, int32_t n);
// The two-byte frame of kind 3: 1 when it went.
int32_t NET_SendKind3();
// The next game message: min(its length, size) bytes copied and taken off the ring (the rest
// of a longer message is lost); 0 when none waits.
int32_t NET_Receive(void *buffer, int32_t size);
// As NET_Receive, leaving the message in the ring.
int32_t NET_Peek(void *buffer, int32_t size);
// The next game message's length, 0 when none waits.
int32_t NET_NextLength();
// Takes the next game message off the ring: 1, or 0 when none waits.
int32_t NET_DropMessage();
// Input records (timer thread): as NET_Send and NET_Receive on kind 2 and the input ring,
// without a system-task pass.
int32_t NET_SendInput(const void *data, int32_t n);
int32_t NET_ReceiveInput(void *buffer, int32_t size);

// 1 once the link has failed (also while it is not open).
int32_t NET_LinkFailed();
// The link's error: 0 sound, 1 gone or refused, 2 timed out.
int32_t NET_LinkError();
// 1 when Escape ended an open (the stand-in has none to end: always 0).
int32_t NET_UserAborted();
// The game ended on a failed link (the team select screen reports it).
void NET_SetCutOff();
void NET_ClearCutOff();
int32_t NET_WasCutOff();
