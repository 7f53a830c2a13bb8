// The game's network link: its one connection with one other machine, over a serial cable, a
// modem or a game gathered on the local network, carrying the game's typed messages both ways.
//
// Every message is a frame (kind byte, length byte = data + 2, up to 126 data bytes) sent as one
// packet of the packet layer: kind 1 a game message, whose first u16 is a type the callers
// define (little-endian, as the callers' blocks are); kind 2 a run of input records; kind 3 the
// front end's signal to stop the movie. Arriving frames are sorted by kind into two rings (game
// messages: 8 slots, input: 16; a ring holds one frame fewer than it has slots, and a frame that
// finds its ring full is refused, so the packet layer offers it again and its window holds the
// sender back) or acted on at once. A frame whose length byte is below 2, above its packet or
// above 128, or whose kind is unknown, fails the link (error 1) and is consumed: refusing it
// would leave it at the head of the packet layer's queue for ever while acknowledgements keep
// the line alive. Once failed (error 1 when the other end went away, 2 when nothing arrived for
// the time-out), every message call answers -1 until the next open or reset; the first error
// is kept.
//
// States: 0 closed; 1 opening; 2 net service found; 3 open for joining; 4 open for hosting; 5
// hosting, waiting for a player; 6 a player joined; 7 listing games or opening the connection;
// 8 ready (the only state in which messages flow). Every open first closes what the link held.
//
// Besides the three carriers, a stand-in kind runs the same calls on a packet link between two
// processes of one machine (a socket pair, platform/packetlink.h), with delays injected on
// arrival: the lock-step tests play whole games over it. Its receiver thread reads the packets,
// holds each for its delay (in order) and files it as the packet layer would; it sends a
// keep-alive every 100 ms, so a live partner that sends nothing does not time out. On the virtual
// clock it can run on link time instead (LinkDelays below).
//
// Threads: NET_SendInput and NET_ReceiveInput run on the timer thread (the lock-step exchange);
// NET_OnReceive where the connection is polled (the secondary timer, or the stand-in's receiver
// thread); every other call on the main thread. The rings have one producer and one consumer
// each; the counters are atomics, a slot is published by the write counter's release and freed
// by the read counter's.
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {
struct PacketLink;
}
struct netconnection;
struct netservice;

// Frames and rings.
constexpr int32_t kLinkFrameBytes = 128;
constexpr int32_t kLinkDataBytes = kLinkFrameBytes - 2;
// The time-out: nothing heard for this long fails the link (15 s at 100 ticks a second).
constexpr uint32_t kLinkTimeoutTicks = 1500;
constexpr uint32_t kLinkTimeoutMs = 15000;

enum NetLinkKind : uint32_t {
    NETKIND_SERIAL = 0,
    NETKIND_MODEM = 1,
    NETKIND_NETWORK = 2,
    NETKIND_STANDIN = 3,
};

// The found and shown games of a listing.
constexpr int32_t kFoundGames = 16;
constexpr int32_t kShownGames = 5;
constexpr int32_t kShownName = 32;

// The program's identifier among the gathering's games: the same on every machine.
extern const uint8_t kNetLinkAppId[16];

// ---- opening --------------------------------------------------------------------------------
// Each returns 1 when the link is ready, else 0 with error 1 and the link closed.

// Serial cable on port 0..3; the two machines pass different handshake values.
int32_t NET_OpenSerialLink(uint32_t handshake, int32_t port, int32_t speed);
// Modem on port: dials prefix and number when originate is set, else answers. The line always
// runs at speed code 9 (speed is not used). A dial string longer than 31 characters fails.
int32_t NET_OpenModemLink(int32_t originate, int32_t port, int32_t speed, const char *init,
                          const char *prefix, const char *number, int32_t tone);
// Hosts a two-player game and waits until a player joins (ready) or Escape is pressed.
int32_t NET_HostGame(const char *name);
// Opens the net service for joining (ready: state 3).
int32_t NET_JoinGame();
// Refreshes the open games into table (5 rows of 32 chars), each game keeping its row: 1, 0
// when the listing failed (error set), -1 on a failed link, in the wrong state or with no table.
int32_t NET_ListGames(char (*table)[kShownName]);
// Joins the game shown in row 0..4: 1 ready, 0 on failure or an empty or unknown row, -1 on a
// failed link or when no listing was shown.
int32_t NET_OpenGame(int32_t row);

// Delays injected by the stand-in: each frame is held back min..max ms (drawn from seed), and
// never overtakes the frame before it; one frame in a thousand of lossPerMille is lost on the
// line and comes resendMs later, when it is sent again (the packet layer's way), holding back
// the frames behind it.
//
// With linkTime, on the virtual clock (this process's and the other end's), the delays are link
// time: the sender stamps each frame with the moment it is due at the other end, and the two
// processes' clocks keep pace (plat::setvirtualgate): a clock moves to a moment only once every
// frame due by then has come, and frames are filed as their moment comes, whatever the
// processes' real speeds. (Runs were seen not to repeat exactly: the program's own waits on
// its window thread can move its clock by what the real time took.) A frame takes at least 1 ms
// there; the open waits for the other end's; there is no keep-alive and no time-out (a process
// waits for a live partner however slow it is), only the other end's going or closing.
struct LinkDelays {
    uint32_t minMs = 0;
    uint32_t maxMs = 0;
    uint32_t seed = 1;
    uint32_t lossPerMille = 0;
    uint32_t resendMs = 0;
    bool linkTime = false;
};
// Opens the stand-in link on a packet-link end (null: the one the process was started with) and
// takes it over (NET_Close closes it).
int32_t NET_OpenStandInLink(plat::PacketLink *end, const LinkDelays &delays);
// The stand-in receiver thread's passes and the packets it has heard (keep-alives too) since the
// link opened: tests wait on them to know the thread has seen what they did.
uint32_t NET_ReceiverPasses();
uint32_t NET_PacketsHeard();

// Closes what is open, then clears the link state and the user-abort flag; 1.
int32_t NET_ResetState();
// Ends whatever the link holds; the state is then all zero (the cut-off flag stays).
void NET_Close();

// ---- messages (main thread): -1 when the link failed or is not ready ------------------------
// Frames n bytes (at most 126) as a game message: n when the packet layer took it, 0 when it had
// no free send buffer or n is out of range.
int32_t NET_Send(const void *data, int32_t n);
// The two-byte frame of kind 3: 1 when it went.
int32_t NET_SendKind3();
// The next game message: min(its length, size) bytes copied and taken off the ring (the rest
// of a longer message is lost); 0 when none waits.
int32_t NET_Receive(void *buffer, int32_t size);
// As NET_Receive, leaving the message in the ring (0, not -1, on a failed link).
int32_t NET_Peek(void *buffer, int32_t size);
// The next game message's length, 0 when none waits.
int32_t NET_NextLength();
// Takes the next game message off the ring: 1, or 0 when none waits.
int32_t NET_DropMessage();
// n bytes as a run of game messages of at most 126 bytes: n, or -1 once the link fails.
int32_t NET_SendAll(const void *data, int32_t n);
// n bytes from a run of game messages: n, 0 when more than n came, -1 once the link fails.
int32_t NET_ReceiveAll(void *buffer, int32_t n);
// Input records (timer thread): as NET_Send and NET_Receive on kind 2 and the input ring,
// without a system-task pass.
int32_t NET_SendInput(const void *data, int32_t n);
int32_t NET_ReceiveInput(void *buffer, int32_t size);

// One packet as it stands on the current kind's connection, framed or not: 1 when it was taken.
// (The game frames everything it sends; a probe that plays a hostile machine sends anything.)
int32_t NET_SendPacket(const void *data, int32_t n);

// ---- state ----------------------------------------------------------------------------------
// 1 once the link has failed.
int32_t NET_LinkFailed();
// Marks the link failed (error 1, unless it failed already): the other side spoke out of turn.
// The link stays open until it is closed; every message call answers -1 from now on.
void NET_Fail();
// The link's error: 0 sound, 1 gone, refused or failed to open, 2 timed out.
int32_t NET_LinkError();
// Once the link has failed: the clock ticks from the last frame heard (any, on the stand-in)
// to the failure, both taken where they happen (the receiving thread), not where the game comes
// to see them; -1 before a failure, or when nothing was heard.
int32_t NET_SilentTicks();
// The link's state (0..8) and kind.
uint32_t NET_LinkState();
uint32_t NET_LinkKind();
// 1 when Escape ended an open.
int32_t NET_UserAborted();
// The game ended on a failed link, or because the two machines' games parted (the team select
// screen reports which). NET_WasCutOff answers the reason, 0 when none.
constexpr int32_t kCutOffLinkLost = 1, kCutOffOutOfStep = 2;
void NET_SetCutOff(int32_t reason = kCutOffLinkLost);
void NET_ClearCutOff();
int32_t NET_WasCutOff();
// The flag a kind-3 frame raises (the movie player registers the one it polls; null: none).
void NET_SetMovieAbortFlag(std::atomic<uint32_t> *flag);

// ---- modem models ---------------------------------------------------------------------------
struct NetModemEntry {
    const char *name;
    const char *init;
};
int32_t NET_ModemCount();
// Row i, or row 0 for any i outside the table.
const NetModemEntry &NET_ModemEntry(int32_t i);

// ---- the callbacks the link hands the library ------------------------------------------------
int32_t NET_PollAbort(netconnection *connection);
int32_t NET_OnDisconnect(netconnection *connection);
int32_t NET_OnTimeout(netconnection *connection);
// Files one packet's frame: the bytes consumed (nonzero), or 0 when its ring is full.
int32_t NET_OnReceive(netconnection *connection, const uint8_t *frame, int32_t n);
int32_t NET_OnPlayerJoined(netservice *service, const uint8_t *player, int32_t index, int32_t flag);
int32_t NET_OnVerifyPlayer(netservice *service, const uint8_t *address);
int32_t NET_OnService(const uint8_t *id, const char *name, int32_t maxpacket, int32_t players);
int32_t NET_OnGameFound(netservice *service, const uint8_t *game, int32_t players,
                        const uint8_t *address);
