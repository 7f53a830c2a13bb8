#include "game/net/netlink.h"

#include "game/league/options.h"
#include "lib/net/gather.h"
#include "lib/net/linecarrier.h"
#include "lib/net/modem.h"
#include "lib/net/netconnection.h"
#include "lib/net/netservice.h"
#include "lib/net/packet.h"
#include "lib/net/serial.h"
#include "lib/sys/bytes.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "platform/clock.h"
#include "platform/packetlink.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>

namespace {

enum : uint8_t { FRAME_GAME = 1, FRAME_INPUT = 2, FRAME_SIGNAL = 3 };
enum : uint32_t {
    STATE_CLOSED = 0,
    STATE_OPENING = 1,
    STATE_SERVICEFOUND = 2,
    STATE_JOINING = 3,
    STATE_HOSTING = 4,
    STATE_WAITPLAYER = 5,
    STATE_PLAYERJOINED = 6,
    STATE_CONNECTING = 7,
    STATE_READY = 8,
};
constexpr uint32_t ERROR_GONE = 1, ERROR_TIMEOUT = 2;
constexpr uint16_t kEscape = 27;
constexpr int32_t kPacketSize = kLinkFrameBytes;
constexpr int32_t kWindow = 4;
constexpr int32_t kModemSpeed = 9;
constexpr int32_t kDataBits8 = 3;
constexpr int32_t kDialString = 32;
// The handshake waits this long for the other machine's value.
constexpr uint32_t kHandshakeTicks = 1000;
constexpr char kTitle[] = "Varnoby '98";
constexpr char kShortTitle[] = "VB98PC";

// The stand-in's own packet beside the frames: one byte, sent to show the sender is alive.
constexpr uint8_t kKeepAlive = 0;
constexpr uint64_t kKeepAliveMs = 100;
constexpr int32_t kWaitMs = 10;
// Frames read ahead of their rings at most; beyond, the packets wait in the socket and the
// sender's buffer fills, holding it back.
constexpr size_t kHeldLimit = 64;
// On the virtual clock the stand-in's packets carry link time: a frame goes out as its tag, the
// moment it is due at the other end (u64, milliseconds of the sender's clock) and the frame; a
// clock packet (its tag and a u64) says the sender's clock has reached that moment, so that no
// frame due before it plus the least delay can come any more.
constexpr uint8_t kTimedFrame = 0xFD, kClockNote = 0xFE;
constexpr int32_t kStampBytes = 9;
// How often a clock note goes out while time runs freely (besides the note before every wait).
constexpr uint64_t kClockNoteMs = 4;

// A ring of frames: one producer (the receive callback), one consumer.
template <uint32_t N> struct Ring {
    std::atomic<uint32_t> write{0}, read{0};
    uint8_t slots[N][kLinkFrameBytes];

    bool full() const {
        return (write.load(std::memory_order_relaxed) + 1) % N ==
               read.load(std::memory_order_acquire) % N;
    }
    // The next frame, or null when the ring is empty (consumer).
    const uint8_t *front() const {
        const uint32_t r = read.load(std::memory_order_relaxed);
        if (r == write.load(std::memory_order_acquire)) return nullptr;
        return slots[r % N];
    }
    void pop() { read.store(read.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    // frame[1] has been checked against the slot's size.
    void push(const uint8_t *frame) {
        const uint32_t w = write.load(std::memory_order_relaxed);
        std::memcpy(slots[w % N], frame, frame[1]);
        write.store(w + 1, std::memory_order_release);
    }
    void clear() {
        write.store(0, std::memory_order_relaxed);
        read.store(0, std::memory_order_relaxed);
    }
};

struct FoundGame {
    uint8_t game[NETGAMERECORD];
    uint8_t address[NETADDRESSSIZE];
    uint32_t valid;
};

struct ShownGame {
    char name[kShownName];
    uint8_t address[NETADDRESSSIZE];
};

// A frame the stand-in holds until its delay has passed (the receiver thread; on link time the
// thread that moves the clock).
struct Held {
    uint64_t due;
    int32_t n;
    uint8_t frame[kLinkFrameBytes];
};

struct NetLinkState {
    std::atomic<uint32_t> kind{0};
    std::atomic<uint32_t> state{STATE_CLOSED};
    std::atomic<uint32_t> error{0};
    std::atomic<uint32_t> waiting{0};
    int32_t foundCount = 0;
    char dial[kDialString] = {};
    uint8_t serviceId[NETIDSIZE] = {};
    netconnection serial{}, modem{}, network{};
    // The "packetdata" block of each record: the packet layer forgets it at its close.
    void *blocks[3] = {};
    netservice service{};
    FoundGame found[kFoundGames] = {};
    ShownGame shown[kShownGames] = {};
    Ring<8> game;
    Ring<16> input;

    // The stand-in.
    std::atomic<uint32_t> passes{0}, heard{0};
    plat::PacketLink *end = nullptr;
    std::deque<Held> held;
    LinkDelays delays;
    uint32_t random = 1;
    uint64_t lastDue = 0, lastHeard = 0, lastSent = 0;
    // On the virtual clock (main thread only): the other end's clock as it last told it, the
    // last moment this end told, and whether the other end has gone.
    bool linkTime = false, peerGone = false, peerTold = false;
    uint64_t peerClock = 0, toldClock = 0;
};

NetLinkState gLink;
threadrecord gReceiver;
bool gReceiverRunning = false;
std::atomic<uint32_t> gUserAbort{0};
std::atomic<uint32_t> gCutOff{0};
std::atomic<std::atomic<uint32_t> *> gMovieAbort{nullptr};
// The tick the last frame came in, and the tick of the first failure (see NET_SilentTicks).
std::atomic<uint32_t> gHeardTick{0}, gFailedTick{0};
std::atomic<bool> gHeardAny{false};

void NoteHeard() {
    gHeardTick.store(timerticks(), std::memory_order_release);
    gHeardAny.store(true, std::memory_order_release);
}

uint32_t State() {
    return gLink.state.load(std::memory_order_acquire);
}
void SetState(uint32_t s) {
    gLink.state.store(s, std::memory_order_release);
}
uint32_t Error() {
    return gLink.error.load(std::memory_order_acquire);
}
bool Ready() {
    return State() == STATE_READY && Error() == 0;
}
// The first error is the one kept: a time-out followed by the disconnect it causes stays 2.
void Fail(uint32_t error) {
    uint32_t none = 0;
    const uint32_t now = timerticks();
    if (gLink.error.compare_exchange_strong(none, error, std::memory_order_acq_rel))
        gFailedTick.store(now, std::memory_order_release);
}

void ClearState() {
    gLink.kind.store(0);
    SetState(STATE_CLOSED);
    gLink.error.store(0, std::memory_order_release);
    gHeardAny.store(false);
    gLink.waiting.store(0);
    gLink.foundCount = 0;
    std::memset(gLink.dial, 0, sizeof gLink.dial);
    std::memset(gLink.serviceId, 0, sizeof gLink.serviceId);
    gLink.serial = {};
    gLink.modem = {};
    gLink.network = {};
    std::fill(std::begin(gLink.blocks), std::end(gLink.blocks), nullptr);
    gLink.service = {};
    std::memset(gLink.found, 0, sizeof gLink.found);
    std::memset(gLink.shown, 0, sizeof gLink.shown);
    gLink.game.clear();
    gLink.input.clear();
    gLink.passes.store(0, std::memory_order_relaxed);
    gLink.heard.store(0, std::memory_order_relaxed);
    gLink.end = nullptr;
    gLink.held.clear();
    gLink.delays = LinkDelays{};
    gLink.random = 1;
    gLink.lastDue = gLink.lastHeard = gLink.lastSent = 0;
    gLink.linkTime = gLink.peerGone = gLink.peerTold = false;
    gLink.peerClock = gLink.toldClock = 0;
}

// ---- the stand-in -----------------------------------------------------------------------------

uint32_t NextRandom() {
    uint32_t x = gLink.random;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return gLink.random = x;
}

uint64_t DelayMs() {
    const LinkDelays &d = gLink.delays;
    uint64_t delay = d.minMs;
    if (d.maxMs > d.minMs) delay += NextRandom() % (d.maxMs - d.minMs + 1);
    // A frame lost on the line comes when it is sent again, and holds back the frames behind it.
    if (d.lossPerMille && NextRandom() % 1000 < d.lossPerMille) delay += d.resendMs;
    return delay;
}

// ---- the stand-in on the virtual clock ----------------------------------------------------------
//
// Two processes each on its own virtual clock keep pace through the link (a conservative
// simulation): before this clock moves to a moment T, every frame due at the latest at T must
// be here. A frame sent at the other end's moment t is due at t + the least delay or later, so
// once the other end has told that its clock reached c, every frame due before c + least delay
// has been read (the socket keeps order). The clock waits until T < c + least delay; before it
// waits it tells its own moment, so the two never wait for each other (with a least delay of at
// least 1 ms, one of them can always move). Frames are filed as their moment comes, on the
// thread that moves the clock, before the timer's tick of that moment.

void TellClock(uint64_t moment) {
    uint8_t note[kStampBytes];
    note[0] = kClockNote;
    for (int b = 0; b < 8; ++b)
        note[1 + b] = uint8_t(moment >> (8 * b));
    // A full socket empties as the other end reads it: it reads in every moment it waits.
    int32_t sent;
    while ((sent = plat::packetlinksend(gLink.end, note, kStampBytes)) == 0)
        plat::packetlinkwait(gLink.end, 1);
    if (sent < 0) gLink.peerGone = true;
    gLink.toldClock = moment;
}

// Reads what the other end sent; false once it has gone.
bool TakeTimedPackets() {
    for (;;) {
        uint8_t packet[kStampBytes + kLinkFrameBytes + 1];
        const int32_t n = plat::packetlinkreceive(gLink.end, packet, sizeof packet);
        if (n == 0) return true;
        if (n < 0) {
            gLink.peerGone = true;
            return false;
        }
        gLink.heard.fetch_add(1, std::memory_order_release);
        uint64_t moment = 0;
        if (n >= kStampBytes)
            for (int b = 0; b < 8; ++b)
                moment |= uint64_t(packet[1 + b]) << (8 * b);
        if (n == kStampBytes && packet[0] == kClockNote) {
            gLink.peerClock = std::max(gLink.peerClock, moment);
            gLink.peerTold = true;
        } else if (n > kStampBytes && n - kStampBytes <= kLinkFrameBytes &&
                   packet[0] == kTimedFrame) {
            Held h;
            h.due = moment;
            h.n = n - kStampBytes;
            std::memcpy(h.frame, packet + kStampBytes, size_t(h.n));
            gLink.held.push_back(h);
        } else {
            Fail(ERROR_GONE); // nothing the stand-in sends
            gLink.peerGone = true;
            return false;
        }
    }
}

void LinkTimeGate(uint64_t moment) {
    if (gLink.peerGone || gLink.peerClock == ~uint64_t(0)) {
        // Gone or closed (its last note): no one reads this end's clock any more.
        // What was sent before the other end went still comes at its moment.
    } else if (Error()) {
        // A failed link: this end waits for no one, and still tells its clock until its close.
        if (moment - gLink.toldClock >= kClockNoteMs) TellClock(moment);
        return;
    } else {
        if (moment - gLink.toldClock >= kClockNoteMs) TellClock(moment);
        const uint64_t least = std::max<uint64_t>(gLink.delays.minMs, 1);
        while (TakeTimedPackets() && !gLink.peerGone && moment >= least &&
               gLink.peerClock <= moment - least) {
            if (gLink.toldClock != moment) TellClock(moment);
            plat::packetlinkwait(gLink.end, 100);
        }
    }
    while (!gLink.held.empty() && gLink.held.front().due <= moment &&
           NET_OnReceive(nullptr, gLink.held.front().frame, gLink.held.front().n) != 0)
        gLink.held.pop_front();
    if (gLink.peerGone && gLink.held.empty()) Fail(ERROR_GONE);
}

void ReceiverPass() {
    gLink.passes.fetch_add(1, std::memory_order_release);
    if (Error()) {
        sleepthread(uint32_t(kWaitMs)); // nothing more comes: wait for the close
        return;
    }
    const uint64_t now = plat::millis();
    if (now - gLink.lastSent >= kKeepAliveMs) {
        if (plat::packetlinksend(gLink.end, &kKeepAlive, 1) < 0) Fail(ERROR_GONE);
        gLink.lastSent = now;
    }
    while (!gLink.held.empty() && gLink.held.front().due <= now &&
           NET_OnReceive(nullptr, gLink.held.front().frame, gLink.held.front().n) != 0)
        gLink.held.pop_front();
    // Silence is judged on what has been read: a pass that comes late (this thread held up while
    // the clock ran on) first takes what is waiting, which restarts the dead-line.
    if (now - gLink.lastHeard > kLinkTimeoutMs && !plat::packetlinkwait(gLink.end, 0))
        Fail(ERROR_TIMEOUT);

    int32_t wait = kWaitMs;
    if (!gLink.held.empty() && gLink.held.front().due > now)
        wait = int32_t(std::min<uint64_t>(uint64_t(wait), gLink.held.front().due - now));
    if (gLink.held.size() >= kHeldLimit) {
        // This side holds the sender back: that is no silence of the sender's. Look again soon:
        // the rings make room as the game reads them.
        gLink.lastHeard = now;
        sleepthread(1);
        return;
    }
    if (!plat::packetlinkwait(gLink.end, wait)) return;
    while (gLink.held.size() < kHeldLimit) {
        uint8_t packet[kLinkFrameBytes + 1];
        const int32_t n = plat::packetlinkreceive(gLink.end, packet, sizeof packet);
        if (n == 0) break;
        if (n < 0) {
            Fail(ERROR_GONE);
            return;
        }
        const uint64_t heard = plat::millis();
        gLink.lastHeard = heard;
        NoteHeard();
        gLink.heard.fetch_add(1, std::memory_order_release);
        if (n == 1 && packet[0] == kKeepAlive) continue;
        // A packet of the socket pair is at most a frame; the frame's own checks are the
        // receive callback's.
        if (n > kLinkFrameBytes) {
            Fail(ERROR_GONE);
            return;
        }
        Held h;
        h.due = std::max(gLink.lastDue, heard + DelayMs());
        gLink.lastDue = h.due;
        h.n = n;
        std::memcpy(h.frame, packet, size_t(n));
        gLink.held.push_back(h);
    }
}

void ReceiverThread() {
    while (!threadstoprequested())
        ReceiverPass();
}

// ---- sending and taking frames ------------------------------------------------------------------

netconnection *Record(uint32_t kind) {
    switch (kind) {
    case NETKIND_SERIAL: return &gLink.serial;
    case NETKIND_MODEM: return &gLink.modem;
    case NETKIND_NETWORK: return &gLink.network;
    default: return nullptr;
    }
}

} // namespace

int32_t NET_SendPacket(const void *data, int32_t n) {
    const auto *frame = static_cast<const uint8_t *>(data);
    const uint32_t kind = gLink.kind.load();
    if (kind == NETKIND_STANDIN && gLink.linkTime) {
        if (n < 1 || n > kLinkFrameBytes) return 0;
        uint8_t packet[kStampBytes + kLinkFrameBytes];
        const uint64_t due = std::max(gLink.lastDue, plat::millis() + DelayMs());
        packet[0] = kTimedFrame;
        for (int b = 0; b < 8; ++b)
            packet[1 + b] = uint8_t(due >> (8 * b));
        std::memcpy(packet + kStampBytes, frame, size_t(n));
        const int32_t sent = plat::packetlinksend(gLink.end, packet, n + kStampBytes);
        if (sent < 0) Fail(ERROR_GONE);
        if (sent > 0) gLink.lastDue = due;
        return sent > 0 ? 1 : 0;
    }
    if (kind == NETKIND_STANDIN) {
        const int32_t sent = plat::packetlinksend(gLink.end, frame, n);
        if (sent < 0) Fail(ERROR_GONE);
        return sent > 0 ? 1 : 0;
    }
    netconnection *c = Record(kind);
    return c && writenetconnection(c, frame, n) ? 1 : 0;
}

namespace {

// 1 when the frame went, 0 when it could not (now, or ever: too long), -1 on a failed link.
int32_t SendFrame(uint8_t kind, const void *data, int32_t n) {
    if (!Ready()) return -1;
    if (n < 0 || n > kLinkDataBytes) return 0;
    uint8_t frame[kLinkFrameBytes];
    frame[0] = kind;
    frame[1] = uint8_t(n + 2);
    if (n) std::memcpy(frame + 2, data, size_t(n));
    return NET_SendPacket(frame, n + 2);
}

int32_t SentBytes(int32_t sent, int32_t n) {
    return sent > 0 ? n : sent;
}

template <uint32_t N>
int32_t TakeFrame(Ring<N> &ring, void *buffer, int32_t size, bool remove, int32_t failed = -1) {
    if (!Ready()) return failed;
    const uint8_t *frame = ring.front();
    if (!frame) return 0;
    int32_t n = frame[1] - 2;
    if (n > size) n = size < 0 ? 0 : size;
    if (n && buffer) std::memcpy(buffer, frame + 2, size_t(n));
    if (remove) ring.pop();
    return n;
}

// ---- opening ------------------------------------------------------------------------------------

// What every open does first: whatever the link held is closed before the record is cleared,
// so no connection the net services still poll is left pointing into a zeroed record.
void BeginOpen() {
    NET_Close();
    gUserAbort.store(0);
    gGameOptions.pointOfView = 0;
    gGameOptions.fieldingView = 3;
    gGameOptions.battingView = 1;
    gGameOptions.tvCamera = 0;
    packetlayer_timeout = int32_t(kLinkTimeoutTicks);
    initnetconnections();
}

// The open's last step: a failure closes everything, and the error is set when the state is
// not the ready one (a nonzero error from the connection's last pass is kept).
int32_t EndOpen(uint32_t ready, bool failed) {
    if (failed) NET_Close();
    if (State() != ready) Fail(ERROR_GONE);
    return State() == ready && Error() == 0 ? 1 : 0;
}

void SetCallbacks(netconnection &c, bool timeout) {
    c.abortpoll = NET_PollAbort;
    c.ondisconnect = NET_OnDisconnect;
    c.ontimeout = timeout ? NET_OnTimeout : nullptr;
    c.onreceive = NET_OnReceive;
}

// Reserves the record's packet block and opens it through opener; ready on success.
template <class Opener> bool OpenRecord(uint32_t kind, Opener opener) {
    netconnection *c = Record(kind);
    const int32_t size = opener(nullptr);
    if (size <= 0) return false;
    void *block = safereservemem0("packetdata", size, 0);
    if (!block) return false;
    gLink.blocks[kind] = block;
    c->block = static_cast<pktconn *>(block);
    if (!opener(c)) return false;
    SetState(STATE_READY);
    return true;
}

// One tick's sleep, the system tasks run.
void Pause() {
    systemtaskwait(1);
}

bool EscapePressed() {
    if (callidlehook() != kEscape) return false;
    gUserAbort.store(1);
    return true;
}

// The two machines exchange their role values; each must differ from the other's.
bool Handshake(uint32_t value) {
    for (int i = 0; i < 10; ++i) {
        waitticks(10);
        systemtask(0);
    }
    uint8_t mine[4];
    putle32(mine, value);
    if (NET_Send(mine, 4) != 4 || EscapePressed()) return false;
    const uint32_t start = timerticks();
    while (ticksince(start) < kHandshakeTicks) {
        if (Error() || EscapePressed()) return false;
        const int32_t length = NET_NextLength();
        if (length == 4) {
            uint8_t theirs[4];
            if (NET_Receive(theirs, 4) != 4) return false;
            return getle32(theirs) != value;
        }
        if (length > 0) {
            NET_DropMessage(); // not the handshake: a message left from an earlier game
            continue;
        }
        Pause();
    }
    return false;
}

// Steps shared by hosting and joining: the "IPX" service registered and found.
bool FindService(bool waits) {
    if (!registeripxservice("IPX")) return false;
    if (waits) waitticks(50);
    gLink.kind.store(NETKIND_NETWORK);
    SetState(STATE_OPENING);
    gLink.waiting.store(1);
    const int32_t r = getnetservices(NET_OnService, 0, 0, 2);
    if (!r || State() != STATE_SERVICEFOUND) return false;
    if (waits) waitticks(50);
    return true;
}

bool OpenNetworkRecord() {
    return OpenRecord(NETKIND_NETWORK, [](netconnection *c) {
        return opennetconnection(c, kPacketSize, kWindow, &gLink.service);
    });
}

bool SameAddress(const uint8_t *a, const uint8_t *b) {
    return netservicecall(&gLink.service, a, b) != 0;
}

const NetModemEntry kModems[] = {
    {"Null modem", ""},
    {"Generic 1", "AT&F"},
    {"Generic 2", "ATZ"},
    {"Boca SE1440", "AT&F\\G0\\N0\\Q3"},
    {"Boca Online", "AT&F\\N0%C0"},
    {"Boca 28.8 v.34", "AT&F&K3&Q6\\N0%C0"},
    {"Cardinal 28.8", "AT&F&K3&Q6\\N0"},
    {"Creative Labs", "AT&F&K3&Q6%C0"},
    {"Diamond Tele", "AT&F&K3%C0&Q6"},
    {"GVC 28.8 V.34", "AT&F&M0%C0\\N0"},
    {"Hayes Optima", "AT&F&K3&Q6S46=136"},
    {"Hayes Accura ", "AT&F&K3&Q6"},
    {"Intel SatisFAX", "AT&F&M0\\G0\\C0\\N0\\Q3%C0\"H03"},
    {"Logicode", "AT&F&K3&Q6&M0\\N0"},
    {"Microcom Desk", "AT&F%C0\\C0-K3\\N0Q3"},
    {"Motorola", "AT&F\\Q3%C0\\N0"},
    {"Multitech 28.8", "AT&F&E0&E4&E10&E14"},
    {"Supra 28.8 V.34", "AT&F%C0\\N&K3&Q6"},
    {"Practical 28.8", "AT&F&K3&Q6"},
    {"USR Sportster", "AT&F1&M0&I0&H1"},
    {"Zoom 14.4", "AT&F&K3&Q6"},
    {"Zoom 28.8", "AT&F&K3&Q6%C0"},
};
constexpr int32_t kModemRows = int32_t(sizeof kModems / sizeof kModems[0]);
static_assert(kModemRows == 22);

} // namespace

const uint8_t kNetLinkAppId[NETIDSIZE] = {'V', 'a', 'r', 'n', 'o', 'b', 'y', '9',
                                          '8', '-', 'l', 'i', 'n', 'k', 0,   1};

// ---- opening ------------------------------------------------------------------------------------

int32_t NET_OpenSerialLink(uint32_t handshake, int32_t port, int32_t speed) {
    if (port < 0 || port > 3) return 0;
    BeginOpen();
    gLink.kind.store(NETKIND_SERIAL);
    SetState(STATE_OPENING);
    gLink.waiting.store(1);
    netconnection &c = gLink.serial;
    c.port = port;
    c.speed = speed;
    c.parity = 0;
    c.stopbits = 0;
    c.databits = kDataBits8;
    SetCallbacks(c, true);
    if (!OpenRecord(NETKIND_SERIAL,
                    [](netconnection *r) { return openserialconnection(r, kPacketSize, kWindow); }))
        return EndOpen(STATE_READY, true);
    if (!Handshake(handshake)) return EndOpen(STATE_READY, true);
    gLink.waiting.store(0);
    systemtask(0);
    return EndOpen(STATE_READY, false);
}

int32_t NET_OpenModemLink(int32_t originate, int32_t port, int32_t, const char *init,
                          const char *prefix, const char *number, int32_t tone) {
    BeginOpen();
    gLink.kind.store(NETKIND_MODEM);
    SetState(STATE_OPENING);
    netconnection &c = gLink.modem;
    c.port = port;
    c.speed = kModemSpeed;
    c.parity = 0;
    c.stopbits = 0;
    c.databits = kDataBits8;
    if (init && *init) c.init[0] = init;
    c.tone = tone;
    // Built bounded: a number that does not fit the 32-character dial string fails the open
    // rather than dialling a cut one.
    if (!makedialstring(gLink.dial, sizeof gLink.dial, prefix ? prefix : "", number ? number : "",
                        tone != 0))
        return EndOpen(STATE_READY, true);
    c.dialcommand = originate ? "ATD" : "";
    c.number = originate ? gLink.dial : "";
    SetCallbacks(c, false);
    gLink.waiting.store(1);
    const bool open = OpenRecord(NETKIND_MODEM, [](netconnection *r) {
        return openmodemconnection(r, kPacketSize, kWindow);
    });
    gLink.waiting.store(0);
    if (!open) return EndOpen(STATE_READY, true);
    systemtask(0);
    return EndOpen(STATE_READY, false);
}

int32_t NET_HostGame(const char *name) {
    BeginOpen();
    if (!FindService(true)) return EndOpen(STATE_READY, true);
    if (!initnetservice(&gLink.service, NET_OnVerifyPlayer, kNetLinkAppId, gLink.serviceId, 0,
                        kTitle, kShortTitle))
        return EndOpen(STATE_READY, true);
    waitticks(50);
    SetState(STATE_HOSTING);
    uint8_t game[NETGAMERECORD] = {};
    // The name is shown in 32-character rows on the other machines.
    if (name) std::strncpy(reinterpret_cast<char *>(game), name, kShownName - 1);
    putle32(game + NETGAMERECORD - 4, 2);
    if (!newnetgame(&gLink.service, game, GATHER_GAMEPASSWORD, NET_OnPlayerJoined))
        return EndOpen(STATE_READY, true);
    SetCallbacks(gLink.network, false);
    // A player may have joined already (the join callback takes state 4 too): keep its 6.
    uint32_t hosting = STATE_HOSTING;
    gLink.state.compare_exchange_strong(hosting, STATE_WAITPLAYER, std::memory_order_acq_rel);
    while (State() != STATE_PLAYERJOINED) {
        if (EscapePressed()) return EndOpen(STATE_READY, true);
        Pause();
    }
    SetState(STATE_CONNECTING);
    const bool open = OpenNetworkRecord();
    gLink.waiting.store(0);
    return EndOpen(STATE_READY, !open);
}

int32_t NET_JoinGame() {
    BeginOpen();
    if (!FindService(false)) return EndOpen(STATE_JOINING, true);
    if (!initnetservice(&gLink.service, nullptr, kNetLinkAppId, gLink.serviceId, 0, "fullname",
                        "nickname"))
        return EndOpen(STATE_JOINING, true);
    gLink.waiting.store(0);
    SetState(STATE_JOINING);
    return EndOpen(STATE_JOINING, false);
}

int32_t NET_ListGames(char (*table)[kShownName]) {
    const uint32_t state = State();
    if (Error() || (state != STATE_JOINING && state != STATE_CONNECTING) || !table) return -1;
    for (int32_t i = 0; i < kShownGames; ++i)
        table[i][0] = 0;
    for (FoundGame &f : gLink.found)
        f.valid = 0;
    gLink.foundCount = 0;
    if (!getnetgames(&gLink.service, NET_OnGameFound, 25, GATHER_GAMEPASSWORD)) {
        Fail(ERROR_GONE);
        return 0;
    }
    auto nameOf = [](const FoundGame &f) { return reinterpret_cast<const char *>(f.game); };
    // Rows stay where they are: a row whose game is gone is emptied, and a new game takes the
    // first empty row.
    for (ShownGame &row : gLink.shown) {
        if (!row.name[0]) continue;
        bool there = false;
        for (const FoundGame &f : gLink.found)
            there = there || (f.valid && std::strncmp(row.name, nameOf(f), kShownName - 1) == 0 &&
                              SameAddress(row.address, f.address));
        if (!there) row = {};
    }
    for (const FoundGame &f : gLink.found) {
        if (!f.valid) continue;
        bool shown = false;
        for (const ShownGame &row : gLink.shown)
            shown =
                shown || (row.name[0] && std::strncmp(row.name, nameOf(f), kShownName - 1) == 0 &&
                          SameAddress(row.address, f.address));
        if (shown) continue;
        for (ShownGame &row : gLink.shown) {
            if (row.name[0]) continue;
            // The record's name is cut to the row (the record need not hold its zero).
            std::memcpy(row.name, f.game, kShownName - 1);
            row.name[kShownName - 1] = 0;
            std::memcpy(row.address, f.address, NETADDRESSSIZE);
            break;
        }
    }
    SetState(STATE_CONNECTING);
    for (int32_t i = 0; i < kShownGames; ++i)
        std::memcpy(table[i], gLink.shown[i].name, kShownName);
    return 1;
}

int32_t NET_OpenGame(int32_t row) {
    if (Error() || State() != STATE_CONNECTING) return -1;
    if (row < 0 || row >= kShownGames || !gLink.shown[row].name[0]) return 0;
    uint8_t address[NETADDRESSSIZE];
    std::memcpy(address, gLink.shown[row].address, NETADDRESSSIZE);
    if (!setnetgame(&gLink.service, address, GATHER_GAMEPASSWORD))
        return EndOpen(STATE_READY, true);
    std::memcpy(gLink.network.peer, address, NETADDRESSSIZE);
    SetCallbacks(gLink.network, true);
    gLink.waiting.store(1);
    const bool open = OpenNetworkRecord();
    gLink.waiting.store(0);
    return EndOpen(STATE_READY, !open);
}

int32_t NET_OpenStandInLink(plat::PacketLink *end, const LinkDelays &delays) {
    NET_Close();
    gUserAbort.store(0);
    if (!end) end = plat::packetlinkinherited();
    if (!end) {
        Fail(ERROR_GONE);
        return 0;
    }
    gLink.kind.store(NETKIND_STANDIN);
    gLink.end = end;
    gLink.delays = delays;
    gLink.random = delays.seed ? delays.seed : 1;
    gLink.lastHeard = gLink.lastSent = plat::millis();
    SetState(STATE_READY);
    if (delays.linkTime && plat::virtualclock()) {
        // The clock keeps pace with the other end's; no receiver thread, no keep-alive. The two
        // clocks start together, at the later of the two (each process got here after its own
        // waits): a clock far behind would otherwise run its waits out before the other's
        // frames may come.
        gLink.linkTime = true;
        TellClock(plat::millis());
        while (TakeTimedPackets() && !gLink.peerTold)
            plat::packetlinkwait(gLink.end, 100);
        if (gLink.peerGone) {
            NET_Close();
            Fail(ERROR_GONE);
            return 0;
        }
        if (gLink.peerClock > plat::millis())
            plat::advance(uint32_t(gLink.peerClock - plat::millis()));
        plat::setvirtualgate(LinkTimeGate);
        return 1;
    }
    if (!createthread(ReceiverThread, 0, PRIORITY_ABOVENORMAL, nullptr, &gReceiver)) {
        NET_Close();
        Fail(ERROR_GONE);
        return 0;
    }
    gReceiverRunning = true;
    return 1;
}

uint32_t NET_ReceiverPasses() {
    return gLink.passes.load(std::memory_order_acquire);
}

uint32_t NET_PacketsHeard() {
    return gLink.heard.load(std::memory_order_acquire);
}

int32_t NET_ResetState() {
    NET_Close();
    gUserAbort.store(0);
    return 1;
}

void NET_Close() {
    const uint32_t kind = gLink.kind.load();
    const uint32_t state = State();
    if (kind == NETKIND_STANDIN) {
        if (gLink.linkTime) {
            plat::setvirtualgate(nullptr);
            // This end sends nothing more: the other's clock need no longer wait for it (a
            // process that stays on, or the test that made the link, may hold this end open).
            if (!gLink.peerGone) TellClock(~uint64_t(0));
        }
        if (gReceiverRunning) {
            removethread(&gReceiver);
            gReceiverRunning = false;
        }
        if (gLink.end) plat::packetlinkclose(gLink.end);
    } else if (state >= STATE_OPENING) {
        if (kind == NETKIND_SERIAL && state == STATE_READY) {
            closenetconnection(&gLink.serial);
        } else if (kind == NETKIND_MODEM) {
            if (state == STATE_READY) {
                closenetconnection(&gLink.modem);
            } else if (serialopen(gLink.modem.port)) {
                // The modem may be half way through its dialogue: leave it in its resting state.
                modemreset(gLink.modem.port);
                modeminit(gLink.modem.port, "ATE1Q0X4");
                serialclose(gLink.modem.port);
            }
        } else if (kind == NETKIND_NETWORK) {
            if (state >= STATE_WAITPLAYER) endnetgame(&gLink.service);
            if (state == STATE_READY) closenetconnection(&gLink.network);
            if (state >= STATE_JOINING) killnetservice(&gLink.service);
        }
        closenetconnections();
    }
    // A block is given back whatever the state: an open that failed half way leaves one too. No
    // poll pass may still be looking at it.
    netlistsync();
    for (void *&block : gLink.blocks) {
        if (block) purgemem(block);
        block = nullptr;
    }
    ClearState();
}

// ---- messages -----------------------------------------------------------------------------------

int32_t NET_Send(const void *data, int32_t n) {
    systemtask(0);
    return SentBytes(SendFrame(FRAME_GAME, data, n), n);
}

int32_t NET_SendKind3() {
    systemtask(0);
    return SendFrame(FRAME_SIGNAL, nullptr, 0);
}

int32_t NET_SendInput(const void *data, int32_t n) {
    return SentBytes(SendFrame(FRAME_INPUT, data, n), n);
}

int32_t NET_Receive(void *buffer, int32_t size) {
    systemtask(0);
    return TakeFrame(gLink.game, buffer, size, true);
}

int32_t NET_ReceiveInput(void *buffer, int32_t size) {
    return TakeFrame(gLink.input, buffer, size, true);
}

int32_t NET_Peek(void *buffer, int32_t size) {
    return TakeFrame(gLink.game, buffer, size, false, 0);
}

int32_t NET_NextLength() {
    systemtask(0);
    return TakeFrame(gLink.game, nullptr, kLinkDataBytes, false);
}

int32_t NET_DropMessage() {
    systemtask(0);
    if (!Ready()) return -1;
    if (!gLink.game.front()) return 0;
    gLink.game.pop();
    return 1;
}

int32_t NET_SendAll(const void *data, int32_t n) {
    const auto *bytes = static_cast<const uint8_t *>(data);
    int32_t sent = 0;
    while (sent < n) {
        if (!Ready()) return -1;
        const int32_t piece = std::min(n - sent, kLinkDataBytes);
        if (NET_Send(bytes + sent, piece) == piece)
            sent += piece;
        else
            Pause();
    }
    return n;
}

int32_t NET_ReceiveAll(void *buffer, int32_t n) {
    auto *bytes = static_cast<uint8_t *>(buffer);
    int32_t got = 0;
    while (got < n) {
        if (!Ready()) return -1;
        const int32_t length = NET_NextLength();
        if (length <= 0) {
            Pause();
            continue;
        }
        if (length > n - got) {
            NET_DropMessage();
            return 0;
        }
        got += NET_Receive(bytes + got, length);
    }
    return n;
}

// ---- state --------------------------------------------------------------------------------------

int32_t NET_LinkFailed() {
    return Error() ? 1 : 0;
}

void NET_Fail() {
    Fail(ERROR_GONE);
}

int32_t NET_LinkError() {
    return int32_t(Error());
}

int32_t NET_SilentTicks() {
    if (!Error() || !gHeardAny.load(std::memory_order_acquire)) return -1;
    const uint32_t gap =
        gFailedTick.load(std::memory_order_acquire) - gHeardTick.load(std::memory_order_acquire);
    // A frame taken between the failure's stamp and its store reads as no silence.
    return gap > 0x7FFFFFFFu ? 0 : int32_t(gap);
}

uint32_t NET_LinkState() {
    return State();
}

uint32_t NET_LinkKind() {
    return gLink.kind.load();
}

int32_t NET_UserAborted() {
    return int32_t(gUserAbort.load());
}

void NET_SetCutOff(int32_t reason) {
    // The first reason holds: a link that fails after the games parted did not part them.
    uint32_t none = 0;
    gCutOff.compare_exchange_strong(none, uint32_t(reason));
}

void NET_ClearCutOff() {
    gCutOff.store(0);
}

int32_t NET_WasCutOff() {
    return int32_t(gCutOff.load());
}

void NET_SetMovieAbortFlag(std::atomic<uint32_t> *flag) {
    gMovieAbort.store(flag);
}

int32_t NET_ModemCount() {
    return kModemRows;
}

const NetModemEntry &NET_ModemEntry(int32_t i) {
    return kModems[i >= 0 && i < kModemRows ? i : 0];
}

// ---- callbacks ----------------------------------------------------------------------------------

int32_t NET_PollAbort(netconnection *) {
    if (!gLink.waiting.load()) return 0;
    return EscapePressed() ? 1 : 0;
}

int32_t NET_OnDisconnect(netconnection *) {
    Fail(ERROR_GONE);
    return 0;
}

int32_t NET_OnTimeout(netconnection *) {
    Fail(ERROR_TIMEOUT);
    return 0;
}

int32_t NET_OnReceive(netconnection *connection, const uint8_t *frame, int32_t n) {
    // A consumed packet answers nonzero, even an empty one.
    const int32_t consumed = n > 0 ? n : 1;
    // Frames are filed from the moment a connection of the link's calls, which is before its open
    // returns here: the other machine's open may end first and its first messages (the cable's
    // handshake among them) come while this side is still opening. Only a closed or failed link
    // drops them.
    if (Error() || State() == STATE_CLOSED) return consumed;
    // The packet layer's frames are heard here (the stand-in's in its receiver, where they come
    // in, before they are held back for the line's delay).
    if (connection) NoteHeard();
    if (!frame || n < 2) {
        Fail(ERROR_GONE);
        return consumed;
    }
    const int32_t length = frame[1];
    if (length < 2 || length > n || length > kLinkFrameBytes) {
        Fail(ERROR_GONE);
        return consumed;
    }
    switch (frame[0]) {
    case FRAME_GAME:
        if (gLink.game.full()) return 0;
        gLink.game.push(frame);
        return length;
    case FRAME_INPUT:
        if (gLink.input.full()) return 0;
        gLink.input.push(frame);
        return length;
    case FRAME_SIGNAL:
        if (std::atomic<uint32_t> *flag = gMovieAbort.load()) flag->store(1);
        return length;
    default: Fail(ERROR_GONE); return consumed;
    }
}

int32_t NET_OnPlayerJoined(netservice *, const uint8_t *player, int32_t, int32_t) {
    const uint32_t state = State();
    if (state != STATE_HOSTING && state != STATE_WAITPLAYER) return 0;
    std::memcpy(gLink.network.peer, player, NETADDRESSSIZE);
    SetState(STATE_PLAYERJOINED);
    return 1;
}

int32_t NET_OnVerifyPlayer(netservice *service, const uint8_t *address) {
    // The agreed peer stays accepted while the host opens its connection: under loss its "open"
    // can come after the host has moved on from state 6.
    const uint32_t state = State();
    if (state < STATE_PLAYERJOINED || state > STATE_READY) return 0;
    return netservicecall(service, address, gLink.network.peer) ? 1 : 0;
}

int32_t NET_OnService(const uint8_t *id, const char *name, int32_t, int32_t) {
    if (!name || std::strcmp(name, "IPX") != 0) return 0;
    std::memcpy(gLink.serviceId, id, NETIDSIZE);
    SetState(STATE_SERVICEFOUND);
    return 1;
}

int32_t NET_OnGameFound(netservice *service, const uint8_t *game, int32_t players,
                        const uint8_t *address) {
    if (gLink.foundCount >= kFoundGames || players >= 2 || netservicebusy(service) != 0) return 1;
    for (int32_t i = 0; i < gLink.foundCount; ++i)
        if (gLink.found[i].valid && netservicecall(service, gLink.found[i].address, address))
            return 1;
    FoundGame &f = gLink.found[gLink.foundCount++];
    std::memcpy(f.game, game, NETGAMERECORD);
    std::memcpy(f.address, address, NETADDRESSSIZE);
    f.valid = 1;
    return 1;
}
