// The link probe: one end of a game link, on the real link code, in a process of its own.
//
//   linkprobe --kind cable|modem|net --role N [--port P] [--number DIGITS] [--seconds S]
//             [--vanish kill|exit] [--hostile frames|noise] [--after S] [--heard N]
//             [--reopen] [--reopen-when PATH] [--inputs] [--loss PERCENT]
//
// Roles: the cable's handshake value (the two ends differ), the modem's originate flag (1 dials
// --number, 0 answers), the network's host flag (1 hosts "Probe", 0 joins the first game listed).
// Once open it sends an input record every 3 ticks (its number, its tick, and the number and
// tick of the last one it heard, which gives the round trip) and a game message whenever the
// link takes one (4-byte number, 1-byte length check, random bytes, 2-byte sum: 8..126 bytes;
// none with --inputs, which sends the input records alone as the lock-step game does), and checks
// everything it hears: each arrives once, in order and intact. After --after seconds, and once the
// other end has heard --heard of its input records (what the other end checks it heard, however
// slowly a loaded machine ran the two), it may vanish (killed by itself, or ending without a
// close) or turn hostile (CRC-valid packets holding malformed frames, or raw noise written on the
// serial line under the packet layer). With --loss
// on the network, once the link is open every datagram it sends is lost at that chance (loss on
// a serial line is the line simulator's). It prints
// lines of "key=value" words:
//   open kind=K                      the link is ready
//   stats sent=.. heard=.. inputs=.. inputsheard=.. bad=.. rtt=.. stall=.. ticks=..
//   failed error=E after=T           the link failed T ticks after the last thing heard
//   reopen=R                         --reopen: whether a new link of the same kind opened
//                                    (with --reopen-when, once PATH exists: the old peer is gone
//                                    from the line, whose leftovers a new open must not meet)
//   reopened heard=.. inputsheard=.. bad=.. failed=F
//                                    what the new link carried in its 3 s, checked as the first
// and exits 0 when the run was faithful (bad=0), 1 when it was not, 2 when no link opened.
#include "game/net/netlink.h"

#include "lib/net/netconnection.h"
#include "lib/net/netservice.h"
#include "lib/net/serial.h"
#include "lib/sys/bytes.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "platform/system.h"
#include "platform/udp.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

struct Options {
    std::string kind = "cable";
    int32_t role = 0;
    int32_t port = 0;
    std::string number = "5551234";
    double seconds = 10;
    std::string vanish, hostile;
    double after = 0;
    uint32_t heardBefore = 0; // --heard
    bool reopen = false;
    std::string reopenWhen; // a file whose coming says the old peer has gone
    bool inputsOnly = false;
    double loss = 0; // percent of the datagrams sent once open (network only)
};

uint32_t Mix(uint32_t x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// The game message numbered i from side: its length and bytes are a function of both.
int32_t Message(int32_t side, uint32_t i, uint8_t *out) {
    uint32_t x = Mix(i * 2654435761u + uint32_t(side) * 40503u + 1);
    const int32_t n = 8 + int32_t(x % 119);
    putle32(out, i);
    out[4] = uint8_t(n);
    uint16_t sum = 0;
    for (int32_t k = 5; k < n - 2; ++k) {
        x = Mix(x);
        out[k] = uint8_t(x);
        sum = uint16_t(sum + out[k] * (k + 1));
    }
    putle16(out + n - 2, sum);
    return n;
}

bool Open(const Options &o) {
    if (o.kind == "cable") return NET_OpenSerialLink(uint32_t(o.role), o.port, 11) == 1;
    if (o.kind == "modem")
        return NET_OpenModemLink(o.role, o.port, 0, "AT&F", "", o.number.c_str(), 1) == 1;
    if (o.role) return NET_HostGame("Probe") == 1;
    if (NET_JoinGame() != 1) return false;
    for (int tries = 0; tries < 200; ++tries) {
        char table[kShownGames][kShownName];
        if (NET_ListGames(table) != 1) return false;
        for (int i = 0; i < kShownGames; ++i)
            if (std::strcmp(table[i], "Probe") == 0) return NET_OpenGame(i) == 1;
    }
    return false;
}

void Hostile(const Options &o, uint32_t &step) {
    static const uint8_t frames[][4] = {{1, 0, 1, 1}, {1, 1, 1, 1}, {1, 40, 1, 1}, {1, 200, 1, 1},
                                        {0, 2, 0, 0}, {4, 4, 1, 1}, {255, 4, 1, 1}};
    if (o.hostile == "frames") {
        const auto &f = frames[step++ % (sizeof frames / sizeof frames[0])];
        NET_SendPacket(f, 4);
    } else if (o.hostile == "noise") {
        uint8_t noise[32];
        for (uint8_t &b : noise)
            b = uint8_t(step = Mix(step + 1));
        serialput(o.port, int32_t(sizeof noise), noise);
    }
}

// What one link carried: counts of the game messages and input records sent and heard, those
// heard wrong, the round trip, the ticks the peer's records came late, and when the last thing
// was heard.
struct Carried {
    uint32_t sent = 0, heard = 0, inputs = 0, inputsHeard = 0, bad = 0, stall = 0, rtt = 0;
    uint32_t ticks = 0, lastHeardTick = 0;
};

// Runs the link open now for seconds (or until it fails): sends and checks as the header says.
// turn: the run may vanish or turn hostile after --after seconds.
Carried Exchange(const Options &o, double seconds, bool turn) {
    const int32_t side = o.kind == "cable" ? (o.role & 1) : (o.role ? 1 : 0);
    Carried c;
    c.lastHeardTick = timerticks();
    uint32_t lastInputTick = timerticks();
    uint32_t echoNumber = 0, echoTick = 0, rttSum = 0, rttCount = 0, hostileStep = 1;
    uint32_t echoed = 0; // how many of this end's input records the other end has heard
    const uint32_t start = timerticks();
    const uint32_t endTicks = uint32_t(seconds * 100);
    const uint32_t turnTicks = uint32_t(o.after * 100);
    uint32_t lastRecord = start;
    uint8_t buffer[kLinkFrameBytes], want[kLinkFrameBytes];
    while (ticksince(start) < endTicks && !NET_LinkFailed()) {
        const bool turned = turn && (!o.vanish.empty() || !o.hostile.empty()) &&
                            ticksince(start) >= turnTicks && echoed >= o.heardBefore;
        if (turned && o.vanish == "kill") plat::killself();
        if (turned && o.vanish == "exit") std::_Exit(0);
        if (turned && !o.hostile.empty()) Hostile(o, hostileStep);
        if (ticksince(lastRecord) >= 3) {
            uint8_t r[16];
            putle32(r, c.inputs);
            putle32(r + 4, timerticks());
            putle32(r + 8, echoNumber);
            putle32(r + 12, echoTick);
            if (NET_SendInput(r, 16) == 16) ++c.inputs;
            lastRecord = timerticks();
        }
        if (!o.inputsOnly) {
            const int32_t n = Message(side, c.sent, buffer);
            if (NET_Send(buffer, n) == n) ++c.sent;
        }
        int32_t got;
        while ((got = NET_Receive(buffer, kLinkFrameBytes)) > 0) {
            const int32_t expect = Message(1 - side, c.heard, want);
            if (got != expect || std::memcmp(buffer, want, size_t(got)) != 0) ++c.bad;
            ++c.heard;
            c.lastHeardTick = timerticks();
        }
        while ((got = NET_ReceiveInput(buffer, kLinkFrameBytes)) > 0) {
            if (got != 16 || getle32(buffer) != c.inputsHeard) ++c.bad;
            ++c.inputsHeard;
            const uint32_t now = timerticks();
            if (now - lastInputTick > 6) c.stall += now - lastInputTick - 3;
            lastInputTick = c.lastHeardTick = now;
            echoNumber = getle32(buffer);
            echoTick = getle32(buffer + 4);
            const uint32_t mine = getle32(buffer + 12);
            if (getle32(buffer + 8) > 0 || mine > 0) {
                rttSum += now - mine;
                ++rttCount;
                echoed = std::max(echoed, getle32(buffer + 8) + 1);
            }
        }
        systemtaskwait(1);
    }
    c.rtt = rttCount ? rttSum / rttCount : 0;
    c.ticks = ticksince(start);
    return c;
}

// The tick the first link failed, stamped on the timer's thread, which keeps time however busy
// the machine is: the probe's own loop, an ordinary thread, may come to see the failure late.
std::atomic<bool> gfailstamped{false};
std::atomic<uint32_t> gfailedat{0};
void StampFailure() {
    if (NET_LinkFailed() && !gfailstamped.load()) {
        gfailedat.store(timerticks());
        gfailstamped.store(true);
    }
}

// Seconds the new link carries traffic after a reopen before it closes: a link closed as soon
// as its own open returns can leave the peer's open, still at its last exchange, to fail.
constexpr double kReopenSeconds = 3;

int Run(const Options &o) {
    if (!Open(o)) {
        std::printf("noopen error=%d aborted=%d\n", NET_LinkError(), NET_UserAborted());
        return 2;
    }
    std::printf("open kind=%s\n", o.kind.c_str());
    std::fflush(stdout);
    if (o.kind == "net" && o.loss > 0)
        plat::setudploss(uint32_t(o.loss * 10000), 1998u + uint32_t(o.role));
    addtimer(StampFailure);
    Carried c = Exchange(o, o.seconds, true);
    const bool failed = NET_LinkFailed() != 0;
    // What is still on its way is not a loss when the run ends on time.
    std::printf("stats sent=%u heard=%u inputs=%u inputsheard=%u bad=%u rtt=%u stall=%u ticks=%u\n",
                c.sent, c.heard, c.inputs, c.inputsHeard, c.bad, c.rtt, c.stall, c.ticks);
    if (!failed && c.ticks >= uint32_t(o.seconds * 100)) {
        // The run is over: wait for the other side to go (or the time-out), then report.
        uint8_t buffer[kLinkFrameBytes];
        const uint32_t waitStart = timerticks();
        while (!NET_LinkFailed() && ticksince(waitStart) < kLinkTimeoutTicks + 500) {
            while (NET_Receive(buffer, kLinkFrameBytes) > 0 || NET_ReceiveInput(buffer, 128) > 0)
                c.lastHeardTick = timerticks();
            systemtaskwait(1);
        }
    }
    removetimer(StampFailure);
    if (NET_LinkFailed()) {
        const uint32_t at = gfailstamped.load() ? gfailedat.load() : timerticks();
        // (A message read in the tick the link failed was heard before it.)
        const int32_t after = std::max(int32_t(at - c.lastHeardTick), 0);
        std::printf("failed error=%d after=%d\n", NET_LinkError(), int(after));
    }
    std::fflush(stdout);
    NET_Close();
    uint32_t bad = c.bad;
    if (o.reopen) {
        const uint32_t waitStart = timerticks();
        while (!o.reopenWhen.empty() && !std::filesystem::exists(o.reopenWhen) &&
               ticksince(waitStart) < 100u * 120)
            systemtaskwait(1);
        const bool again = Open(o);
        std::printf("reopen=%d\n", again ? 1 : 0);
        if (again) {
            // The new link carries traffic both ways for a while, as a game's would.
            const Carried n = Exchange(o, kReopenSeconds, false);
            std::printf("reopened heard=%u inputsheard=%u bad=%u failed=%d\n", n.heard,
                        n.inputsHeard, n.bad, NET_LinkFailed());
            bad += n.bad;
        }
        NET_Close();
    }
    std::fflush(stdout);
    return bad ? 1 : 0;
}

} // namespace

int main(int argc, char **argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char *v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--kind")
            o.kind = v, ++i;
        else if (a == "--role")
            o.role = std::atoi(v), ++i;
        else if (a == "--port")
            o.port = std::atoi(v), ++i;
        else if (a == "--number")
            o.number = v, ++i;
        else if (a == "--seconds")
            o.seconds = std::atof(v), ++i;
        else if (a == "--vanish")
            o.vanish = v, ++i;
        else if (a == "--hostile")
            o.hostile = v, ++i;
        else if (a == "--after")
            o.after = std::atof(v), ++i;
        else if (a == "--heard")
            o.heardBefore = uint32_t(std::atol(v)), ++i;
        else if (a == "--reopen")
            o.reopen = true;
        else if (a == "--reopen-when")
            o.reopenWhen = v, o.reopen = true, ++i;
        else if (a == "--inputs")
            o.inputsOnly = true;
        else if (a == "--loss")
            o.loss = std::atof(v), ++i;
        else {
            std::fprintf(stderr, "linkprobe: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    initthreads();
    if (initmemmansize(4000, 16 * 1024 * 1024) <= 0) return 2;
    initnetconnections();
    initnetservices();
    inittimer(100);
    const int rc = Run(o);
    closenetconnections();
    deinittimer();
    return rc;
}
