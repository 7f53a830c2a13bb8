// Two copies of this test program, each one machine of a network game: the library started as
// the program starts it, on the headless display backend, the game link a socket pair that
// holds each frame back up to 100 ms, or a real carrier: a cable of two test serial lines, two
// simulated modems in a call, the loopback network through a relay of the test's own; each
// carrier damages or loses (the relay also holds back) about a tenth of what it carries. Both play
// a game step for step, with keys pressed at random on each machine; each writes a hash of its game
// state after every step up to the one that ends the game, and the two lists must be the same. The
// soak plays nine innings; ./test plays the game's first minutes: both machines end it where the
// first pitch or play after a number of steps ends, on the step where both see it end.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/flow/atbat.h"
#include "game/flow/frameloop.h"
#include "game/flow/gamemain.h"
#include "game/flow/matchimage.h"
#include "game/flow/motionfixture.h"
#include "game/flow/netstep.h"
#include "game/flow/pads.h"
#include "game/flow/startcheck.h"
#include "game/flow/statehash.h"
#include "game/ingame/controllerpages.h"
#include "game/ingame/pausemenu.h"
#include "game/ingame/pausepages.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/stock.h"
#include "game/net/netlink.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/runner.h"
#include "game/present/displaymodes.h"
#include "game/present/parkart.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/display.h"
#include "lib/net/netconnection.h"
#include "lib/net/netservice.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "netsim/simmodem.h"
#include "netsim/simrelay.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/packetlink.h"
#include "platform/udp.h"
#include "platform/window.h"
#include "xvfbtools.h"

namespace {

namespace fs = std::filesystem;

const char *Setting(const char *name, const char *otherwise) {
    const char *v = std::getenv(name);
    return v && *v ? v : otherwise;
}

std::string ReadText(const fs::path &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- one machine ------------------------------------------------------------------------------

std::FILE *gHashes;
uint32_t gKeyRandom;
uint32_t gSampleSteps; // the steps after which the game ends with the next play; 0: played out

// Players at the keys (NETGAME_PLAYERS=1): what the steps show the key thread, and when it
// stops. A step (NETGAME_PART_AT) at which this machine's game is made to part from the other's.
std::atomic<bool> gPitchFlies{false}, gMenuOpen{false}, gKeysRun{true};
// What the hostile player sees of the game to play it forward: a replay on the screen, this
// machine's pitcher to choose or throw his pitch, this machine's batter facing a pitch.
std::atomic<bool> gReplayShown{false}, gToChoose{false}, gToThrow{false}, gToSwing{false};
bool gPeople = false;
uint32_t gPartAt;
// This machine's fielder holds the ball with a play to finish: the arrow (0 up, 1 down, 2 left,
// 3 right) toward the base a runner is making for, 4 none (the ball goes in to the pitcher);
// -1 when he does not.
std::atomic<int> gThrowIn{-1};
// Bounds (steps) past which a game stands: one play (from the end of the one before) and one
// half-inning; 0 none. A game past one ends on both machines at that step, which its log names
// ("stood: ...") with where the game stood.
uint32_t gPlayBound, gHalfBound;

// This machine's keyboard's pad: the seated pad whose device is this machine's own, read from
// its own keys rather than from the link (the joiner's are slots 5 to 7, not slot 0).
const PadRecord *OwnPad() {
    for (int slot = 0; slot < PADCOUNT; ++slot) {
        const PadRecord &p = gMatch.pads[slot];
        if (CTRL_IsOwnIndex(int32_t(p.deviceWord & PADDEV_INDEXMASK)) &&
            gMatch.stats.padSide[slot] != PADSIDE_NONE)
            return &p;
    }
    return nullptr;
}

// Where the game stands, for one who reads why it stood: the inning, the count, the phase, who
// holds the ball (and whose keys or the computer play him) and the runners.
std::string WhereTheGameStands() {
    static const char *const kSlots[] = {
        "catcher",   "pitcher",      "first baseman",  "second baseman", "third baseman",
        "shortstop", "left fielder", "centre fielder", "right fielder",  "slot 9"};
    const FieldPlayer *h = gMatch.ballHolder;
    std::string holder = "nobody";
    if (h) {
        holder = kSlots[h->slot % 10];
        holder += !h->pad              ? " (the computer's)"
                  : h->pad == OwnPad() ? " (this machine's player's)"
                                       : " (the other machine's player's)";
    }
    std::string runners;
    for (int i = 0; i < 4; ++i)
        if (const FieldPlayer *r = gMatch.runners[i])
            runners += " " + std::to_string(i) + ":" + std::to_string(r->curBase) + ">" +
                       std::to_string(r->moveMode) + (r->moving ? "m" : "");
    // The pitcher's animation and step callback (a play that ends in his hands waits for no
    // callback), and whether the batter or a runner still counts as leaving.
    std::string pitcher = "none";
    if (const FieldPlayer *p = gMatch.figPitcher)
        pitcher = "seq " + std::to_string(p->animSeq) + " frame " + std::to_string(p->animFrame) +
                  " step " + std::to_string(PLAY_StepNumber(p->stepFn)) + " at " +
                  std::to_string(p->stepArg) + ", leaving " +
                  std::to_string(RUNNER_BatterLeavingHome());
    runners += ", pitcher " + pitcher;
    // The menu's page (the main, controller or position page by name, another by the row that
    // opened it) and its owner, and each seated pad's side and kind (3: a manager, who takes no
    // figure).
    std::string menu = PAUSE_IsOpen() ? "open" : "closed";
    if (const PausePage *page = PAUSE_CurrentPage()) {
        const PausePage *below = page->previous;
        const char *name = page == &PAUSE_MainPage()         ? "the main page"
                           : page == &PAUSE_ControllerPage() ? "the controllers"
                           : page == &PAUSE_PositionPage()   ? "the positions"
                           : below && below->selected < below->itemCount
                               ? below->items[below->selected].label
                               : nullptr;
        menu += std::string(" on ") + (name ? name : "a page") + " owned by pad " +
                std::to_string(PAUSE_GetOwnerPad()) + (PAUSE_IsHeld() ? " (held)" : "");
    }
    menu += ", pads";
    for (int slot = 0; slot < PADCOUNT; ++slot)
        if (gMatch.stats.padSide[slot] != PADSIDE_NONE)
            menu += " " + std::to_string(slot) + ":side " +
                    std::to_string(gMatch.stats.padSide[slot]) + " kind " +
                    std::to_string(gMatch.pads[slot].controlKind);
    menu += ", manager call " + std::to_string(gMatch.managerCall) + ", pitch kind " +
            std::to_string(gMatch.pitch.kind) + ", pick-off " +
            std::to_string(gMatch.pickoffFlag) + ", hold count " +
            std::to_string(gMatch.holdCounter) + ", viewer " +
            std::to_string(gMatch.replayViewer);
    char text[900];
    std::snprintf(text, sizeof text,
                  "inning %d %s, %d out, %d-%d, %s, ball held by %s, ball %s, menu %s, "
                  "replay %d, runners (slot:base>target)%s",
                  gMatch.inning, gMatch.battingSideNo ? "top" : "bottom", gMatch.outs, gMatch.balls,
                  gMatch.strikes, FLOW_PhaseName(gMatch.phaseNumber), holder.c_str(),
                  gMatch.ball.moving ? "moving" : "still", menu.c_str(),
                  gMatch.replayState, runners.empty() ? " none" : runners.c_str());
    return text;
}

// The arrow (the kGame arrows' order: up, down, left, right) that points this machine's stick at
// base b, as the game reads a stick at a base (the far view's turn included); 4 when none does.
int ArrowToBase(int b) {
    const PadRecord *own = OwnPad();
    if (!own) return 4;
    static constexpr uint16_t kArrowBits[4] = {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT};
    for (int i = 0; i < 4; ++i) {
        PadRecord probe = *own;
        probe.pressed = 0;
        probe.held = kArrowBits[i];
        if (PAD_Base(&probe) == b % 4) return i;
    }
    return 4;
}

// The game state both machines must agree on (the hash the machines' own check compares): the
// stored form of the block and the game generator's words, less the step clock (each machine
// counts its own frames) and the pads' device words (each machine's own view of which devices
// are local). Up to the step that ends the game: the loop ends a game
// at the end of the frame's steps, and each machine's last frame holds as many steps as its
// exchange had made ready, so one may run a step or two past the end that the other does not.
void WriteHash() {
    static bool ended = false;
    static uint32_t steps = 0, all = 0;
    ++all;
    gPitchFlies = gMatch.phaseNumber == PHASE_SWINGAWAY && gMatch.ball.moving &&
                  gMatch.ball.flightKind == FLIGHT_PITCHED;
    gMenuOpen = PAUSE_IsOpen() != 0;
    gReplayShown = gMatch.replayState != 0;
    const PadRecord *own = OwnPad();
    if (all == 1)
        std::printf("this machine's keyboard: slot %d, side %d\n",
                    int(own ? own - gMatch.pads : -1),
                    own ? gMatch.stats.padSide[own - gMatch.pads] : -1);
    const bool pitches = gMatch.phaseNumber == PHASE_PITCHSETUP && gMatch.figPitcher &&
                         gMatch.figPitcher->pad == own;
    gToChoose = pitches && gMatch.pitch.kind == PITCH_NONE;
    gToThrow = pitches && gMatch.pitch.kind != PITCH_NONE;
    gToSwing = gPitchFlies && gMatch.figBatter && gMatch.figBatter->pad == own;
    // The holder throws to the base of the lead runner still on his way, else in to the pitcher.
    const FieldPlayer *holder = gMatch.ballHolder;
    int throwIn = -1;
    if (gMatch.phaseNumber == PHASE_GOTBALL && holder && holder->pad == own &&
        holder != gMatch.figPitcher && !gMatch.ball.moving && gMatch.thrower != holder) {
        throwIn = 4;
        for (int i = 3; i >= 0 && throwIn == 4; --i)
            if (const FieldPlayer *r = gMatch.runners[i];
                r && r->moving && r->moveMode >= 1 && r->moveMode <= 4 && r->moveMode != r->curBase)
                throwIn = ArrowToBase(r->moveMode);
    }
    gThrowIn = throwIn;
    // One draw more on this machine alone: from here its game is another one.
    if (gPartAt && all == gPartAt) GAME_Rand();
    // The people's keys move along the menu's rows and, now and then, a button held or pressed
    // as the menu opens chooses one: never "Quit Game" (on both machines alike), so that they
    // play on. The menu shows every row again at each opening.
    if (gPeople && gMenuOpen) PAUSE_DisableItem(&PAUSE_MainPage(), MAINITEM_QUIT);
    if (ended) return;
    // The sample's end is met on the same step on both machines (their states are the same), as
    // the game's own end is.
    // People at random keys can keep a play from ending for long (one run went past 20,000
    // steps without): their sample ends at twice its steps in any case.
    if (gSampleSteps && ++steps >= gSampleSteps &&
        (gMatch.phaseNumber == PHASE_ENDPLAY1 || (gPeople && steps >= 2 * gSampleSteps)) &&
        gMatch.endCode == ENDCODE_RUNNING)
        gMatch.endCode = ENDCODE_FINISHED;
    // Each half-inning's first step, for one who follows a long game, and the steps of its
    // plays: a play runs from the end of the one before (or the half-inning's start) to its own.
    static int half = -1, phase = -1;
    static uint32_t halfStart = 0, playStart = 0, plays = 0, longestPlay = 0, longestHalf = 0;
    // This half-inning's plays and batters (a long half-inning that still moves has many of
    // both; one that stands has plays but no new batters).
    static uint32_t halfPlays = 0, halfBatters = 0;
    static std::string longestPlayAt;
    if (gMatch.inning * 2 + gMatch.battingSideNo != half) {
        if (half >= 0) longestHalf = std::max(longestHalf, all - halfStart);
        half = gMatch.inning * 2 + gMatch.battingSideNo;
        halfStart = playStart = all;
        halfPlays = halfBatters = 0;
        std::printf("inning %d side %d at step %u\n", gMatch.inning, gMatch.battingSideNo, all);
        std::fflush(stdout);
    }
    if (gMatch.phaseNumber == PHASE_ENDPLAY1 && phase != PHASE_ENDPLAY1) {
        ++plays;
        if (all - playStart > longestPlay) {
            longestPlay = all - playStart;
            longestPlayAt = "inning " + std::to_string(gMatch.inning) +
                            (gMatch.battingSideNo ? " top" : " bottom");
        }
        playStart = all;
        ++halfPlays;
    }
    if (gMatch.phaseNumber == PHASE_NEWBATTER1 && phase != PHASE_NEWBATTER1) ++halfBatters;
    phase = gMatch.phaseNumber;
    // A play that goes on long is told as it goes (every 5,000 steps), for one who traces it.
    if (all > playStart && (all - playStart) % 5000 == 0)
        std::printf("play of %u steps at step %u: %s\n", all - playStart, all,
                    WhereTheGameStands().c_str());
    const bool halfStood = gHalfBound && all - halfStart > gHalfBound;
    if (halfStood || (gPlayBound && all - playStart > gPlayBound)) {
        // Both machines pass the bound on the same step (their states and steps are the same):
        // the game ends on both, and the test fails with where it stood.
        std::printf("stood: %s past %u steps at step %u (the half-inning's plays %u, batters "
                    "%u, runs %d): %s\n",
                    halfStood ? "a half-inning" : "a play", halfStood ? gHalfBound : gPlayBound,
                    all, halfPlays, halfBatters, int(gMatch.halfInningRuns),
                    WhereTheGameStands().c_str());
        gMatch.endCode = ENDCODE_FINISHED;
    }
    if (gMatch.endCode != ENDCODE_RUNNING) {
        longestHalf = std::max(longestHalf, all - halfStart);
        std::printf("plays=%u longest-play=%u (%s) longest-half=%u\n", plays, longestPlay,
                    longestPlayAt.empty() ? "none ended" : longestPlayAt.c_str(), longestHalf);
        std::fflush(stdout);
    }
    ended = gMatch.endCode != ENDCODE_RUNNING;
    const uint64_t h = GAME_LockStepHash();
    std::fprintf(gHashes, "%016llx\n", (unsigned long long)h);
}

// Now and then an arrow key goes down or up on this machine's keyboard.
int32_t PressKeys(int32_t, uint32_t) {
    static const uint8_t arrows[4] = {72, 80, 75, 77};
    static bool down[4];
    gKeyRandom = gKeyRandom * 1103515245u + 12345u;
    if ((gKeyRandom >> 16) % 8 == 0) {
        const int k = int((gKeyRandom >> 20) % 4);
        down[k] = !down[k];
        plat::headlesskey(arrows[k], true, down[k]);
    }
    return 0;
}

// A person at each machine's keys, on a thread of its own, as the window system would bring
// the keys: taps of every length (down and up together, so that the press falls between two
// exchanges; a few milliseconds; a tenth of a second), long holds of the game's buttons and
// arrows, and the pause menu opened and left with Escape, often while a pitch flies. In the
// menu the person moves along its rows and leaves by Escape, never choosing a row: one could
// end the game.
void PlayerAtTheKeys(uint32_t seed) {
    struct Key {
        uint8_t scan;
        bool extended;
    };
    // Enter, Ctrl, Alt, space (buttons); 2 and 3 (modifiers); the arrows.
    static constexpr Key kGame[] = {{28, false}, {29, false}, {56, false}, {57, false}, {2, false},
                                    {3, false},  {72, true},  {80, true},  {75, true},  {77, true}};
    static constexpr Key kMenu[] = {{72, true}, {80, true}, {75, true}, {77, true}};
    constexpr Key kEscape{1, false};
    using Clock = std::chrono::steady_clock;
    struct Held {
        Key key;
        Clock::time_point until;
    };
    std::mt19937 random(seed);
    auto below = [&](uint32_t n) { return uint32_t(random() % n); };
    std::vector<Held> held;
    auto press = [&](Key k, uint32_t ms) {
        for (const Held &h : held)
            if (h.key.scan == k.scan) return;
        plat::headlesskey(k.scan, k.extended, true);
        if (ms == 0)
            plat::headlesskey(k.scan, k.extended, false);
        else
            held.push_back({k, Clock::now() + std::chrono::milliseconds(ms)});
    };
    auto tap = [&] {
        const uint32_t kind = below(4);
        return kind == 0 ? 0u : kind == 1 ? 1 + below(10) : 20 + below(120);
    };
    while (gKeysRun.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(below(40)));
        const Clock::time_point now = Clock::now();
        for (size_t i = 0; i < held.size();) {
            if (held[i].until > now) {
                ++i;
                continue;
            }
            plat::headlesskey(held[i].key.scan, held[i].key.extended, false);
            held.erase(held.begin() + long(i));
        }
        const uint32_t roll = below(100);
        if (gMenuOpen.load()) {
            if (roll < 4)
                press(kEscape, tap());
            else if (roll < 30)
                press(kMenu[below(4)], below(5) == 0 ? 300 + below(900) : tap());
        } else if (gPitchFlies.load() && roll < 8) {
            press(kEscape, tap());
        } else if (roll < 2) {
            press(kEscape, tap());
        } else if (roll < 25) {
            press(kGame[below(std::size(kGame))], tap());
        } else if (roll < 28) {
            press(kGame[below(std::size(kGame))], 300 + below(1700));
        }
    }
    for (const Held &h : held)
        plat::headlesskey(h.key.scan, h.key.extended, false);
}

// The same person on the virtual clock, where the game's time passes only as the program waits:
// a timer callback, so that each key goes down and up at a tick of the game's own time, before
// that tick's exchange (every third tick) when there is one. Taps of no length (down and up in
// one tick) and of one or two ticks fall between two exchanges; taps of up to 14 ticks, holds
// of 0.3 to 3 s; Escape opens and leaves the pause menu on either machine, most often while a
// pitch flies; in the menu the arrows, Escape and now and then Enter, which chooses a row (never
// "Quit Game"); and spells of a few seconds with no key, in which the game goes on alone. He also
// plays the game forward, so that innings end: a menu or replay that has stood a few seconds he
// leaves with Escape; his pitcher chooses a pitch (the stick one way or none and a button) and
// throws it; his batter swings at pitches; his fielder with the ball throws it to the base a
// runner makes for, or in to the pitcher, so that the play ends. The keys go through the window
// thread as the window system brings them, and the callback waits until the thread has taken each
// one (the key table shows it), so that every run of the two machines on a seed is the same game.
struct HostileKey {
    uint8_t scan;
    bool extended;
};
struct HeldKey {
    HostileKey key;
    uint32_t untilTick;
};
std::mt19937 gHostile;
// Ticks a menu or a replay stands before the player means to leave it (about 2 s).
constexpr uint32_t kStayTicks = 240;
std::vector<HeldKey> gHostileHeld;
uint32_t gHostileTick = 0, gHostileQuietUntil = 0;

void WaitForKeyTable(uint8_t scan, uint8_t down, uint32_t releasedBefore) {
    // The window thread takes the key: the table is the last thing its handler writes.
    for (;;) {
        const bool released = releasedBefore == ~0u || keyreleaseseq[scan].load() != releasedBefore;
        if (released && keydowntable[scan].load() == down) return;
        std::this_thread::yield();
    }
}

// Down for ticks (0: down and up at once).
void HostilePress(HostileKey k, uint32_t ticks) {
    for (const HeldKey &h : gHostileHeld)
        if (h.key.scan == k.scan) return;
    // Ctrl or Alt with Escape is the system's, never the game's.
    if (k.scan == 1 && (keydowntable[0x1D].load() || keydowntable[0x38].load())) return;
    if ((k.scan == 0x1D || k.scan == 0x38) && keydowntable[1].load()) return;
    if (ticks == 0) {
        const uint32_t released = keyreleaseseq[k.scan].load();
        plat::headlesskey(k.scan, k.extended, true);
        plat::headlesskey(k.scan, k.extended, false);
        WaitForKeyTable(k.scan, 0, released);
        return;
    }
    plat::headlesskey(k.scan, k.extended, true);
    WaitForKeyTable(k.scan, 1, ~0u);
    gHostileHeld.push_back({k, gHostileTick + ticks});
}

void HostilePlayerTick() {
    static constexpr HostileKey kGame[] = {{28, false}, {29, false}, {56, false}, {57, false},
                                           {2, false},  {3, false},  {72, true},  {80, true},
                                           {75, true},  {77, true}};
    static constexpr HostileKey kMenu[] = {{72, true}, {80, true}, {75, true}, {77, true}};
    constexpr HostileKey kEscape{1, false}, kEnter{28, false};
    ++gHostileTick;
    for (size_t i = 0; i < gHostileHeld.size();) {
        if (gHostileHeld[i].untilTick > gHostileTick) {
            ++i;
            continue;
        }
        const HostileKey k = gHostileHeld[i].key;
        plat::headlesskey(k.scan, k.extended, false);
        WaitForKeyTable(k.scan, 0, ~0u);
        gHostileHeld.erase(gHostileHeld.begin() + long(i));
    }
    if (gHostileTick < gHostileQuietUntil || !gKeysRun.load()) return;
    auto below = [](uint32_t n) { return uint32_t(gHostile() % n); };
    auto tap = [&] {
        const uint32_t kind = below(4);
        return kind == 0 ? 0u : kind == 1 ? 1 + below(2) : 3 + below(12);
    };
    // How long the menu or a replay has stood: past a few seconds he leaves it.
    static uint32_t menuTicks = 0, replayTicks = 0;
    menuTicks = gMenuOpen.load() ? menuTicks + 1 : 0;
    replayTicks = gReplayShown.load() && !gMenuOpen.load() ? replayTicks + 1 : 0;
    const uint32_t roll = below(1000);
    if (roll < 2) {
        gHostileQuietUntil = gHostileTick + 200 + below(600);
    } else if (gMenuOpen.load()) {
        if (roll < 40 || (menuTicks > kStayTicks && roll < 150))
            HostilePress(kEscape, tap());
        else if (roll < 50)
            HostilePress(kEnter, tap());
        else if (roll < 250)
            HostilePress(kMenu[below(4)], below(5) == 0 ? 30 + below(90) : tap());
    } else if (replayTicks > kStayTicks && roll < 100) {
        // Escape of the menu's owner leaves the replay for the menu, which he then leaves.
        HostilePress(kEscape, tap());
    } else if (gPitchFlies.load() && roll < 60) {
        HostilePress(kEscape, tap());
    } else if (roll < 6) {
        HostilePress(kEscape, tap());
    } else if (gToChoose.load() && roll < 60) {
        // A pitch chosen as a person does: space pressed with the stick held one way or none
        // (Ctrl held for the other half of the kinds), or Enter with the stick let go (Enter with
        // the stick at a base throws there); a kind the pitcher lacks chooses nothing, and he
        // tries again.
        const uint32_t way = below(5);
        if (way < 4) HostilePress(kGame[6 + way], 10 + below(20));
        if (below(2)) HostilePress(kGame[1], 10 + below(20));
        HostilePress(kGame[way < 4 ? 3 : 0], 3 + below(6));
    } else if (const int arrow = gThrowIn.load(); arrow >= 0 && roll < 25) {
        // His fielder holds the ball: after a moment he throws it as a person does, the stick
        // toward the base a runner is making for or let go (in to the pitcher), with Enter or
        // Ctrl (a hard throw).
        if (arrow < 4) HostilePress(kGame[6 + arrow], 10 + below(20));
        HostilePress(kGame[below(2)], 3 + below(6));
    } else if ((gToThrow.load() && roll < 40) || (gToSwing.load() && roll < 30)) {
        // The throw (space: Enter with the stick at a base would throw there), or a swing.
        HostilePress(kGame[3], tap());
    } else if (roll < 200) {
        HostilePress(kGame[below(std::size(kGame))], tap());
    } else if (roll < 225) {
        HostilePress(kGame[below(std::size(kGame))], 30 + below(270));
    }
}

// Opens the game link over a real carrier. Role 0 answers the call or hosts; role 1 dials or
// joins.
bool OpenCarrier(const std::string &kind, int role) {
    initnetconnections();
    initnetservices();
    if (kind == "cable") return NET_OpenSerialLink(uint32_t(role + 1), 0, 14) == 1; // 115,200
    if (kind == "modem") return NET_OpenModemLink(role, 0, 0, "AT&F", "", "5551234", 1) == 1;
    if (role == 0) return NET_HostGame("Lock step") == 1;
    if (NET_JoinGame() != 1) return false;
    for (int tries = 0; tries < 200; ++tries) {
        char table[kShownGames][kShownName];
        if (NET_ListGames(table) != 1) return false;
        for (int i = 0; i < kShownGames; ++i)
            if (std::strcmp(table[i], "Lock step") == 0) return NET_OpenGame(i) == 1;
    }
    return false;
}

TEST(NetMachine, DISABLED_Play) {
    const int role = std::atoi(Setting("NETGAME_ROLE", "0"));
    const std::string kind = Setting("NETGAME_KIND", "standin");
    const uint32_t delay = uint32_t(std::atoi(Setting("NETGAME_DELAY", "0")));
    // On the virtual clock the two machines' clocks keep pace through the link.
    const bool virtualClock = std::string(Setting("NETGAME_CLOCK", "")) == "virtual";
    const bool players = std::atoi(Setting("NETGAME_PLAYERS", "0")) == 1;
    gPeople = players;
    const int32_t hz = std::atoi(Setting("NETGAME_HZ", "0"));
    gPartAt = uint32_t(std::atoi(Setting("NETGAME_PART_AT", "0")));
    plat::setwindowbackend(plat::WindowBackend::Headless);
    windowtitle = GAME_TITLE;
    shutdownregistrar = SYS_AddShutdownHandler;
    startupdisplayflag = 0;
    if (virtualClock) plat::usevirtualclock(true);
    GAME_InitLibrary();
    // A faster timer plays the game faster: the steps follow the exchange, every third tick.
    if (hz > 0) {
        deinittimer();
        inittimer(hz);
    }
    LEAGUE_SetPathHook(MotionFixturePath);
    // The shown game loads the data set's park.
    ASSERT_TRUE(ParkArt::Get().written) << ParkArt::Get().error;
    STADIUM_SetFolders(ParkArt::Stadium, ParkArt::Team, ParkArt::Data);

    gMatch = MatchState{};
    gGameOptions = GameOptions{};
    gGameOptions.innings = uint8_t(std::atoi(Setting("NETGAME_INNINGS", "0")));
    gMatch.inningLimit = uint8_t(std::atoi(Setting("NETGAME_LIMIT", "255")));
    gSampleSteps = uint32_t(std::atoi(Setting("NETGAME_STEPS", "0")));
    gGameOptions.networkLink = 1;
    gPlayBound = uint32_t(std::atoi(Setting("NETGAME_PLAY_BOUND", "0")));
    gHalfBound = uint32_t(std::atoi(Setting("NETGAME_HALF_BOUND", "0")));
    if (virtualClock) {
        // The smallest view the resolution menu offers, chosen there by the player and kept as
        // the menu keeps it (640 x 480 stays F9's), and the lowest detail: drawing is most of a
        // machine's time, and the game is the same.
        DisplayModeList modes = GFX_DefaultModeList();
        modes.count = 2;
        modes.entries[1] = modes.entries[0];
        modes.entries[0] = DisplayModeEntry{320, 200, 8, " 320x 200"};
        modes.current = 0;
        modes.frontEnd = 1;
        uint8_t bytes[kModeListBytes];
        GFX_WriteModeList(modes, bytes);
        std::ofstream(MotionFixturePath(GFX_ModeFileName()), std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes), kModeListBytes);
        gGameOptions.playerQuality = 2;
        gGameOptions.shadowQuality = 3;
        gGameOptions.stadiumQuality = gGameOptions.fieldQuality = 1;
        gGameOptions.crowdQuality = gGameOptions.skyQuality = 1;
    }
    // Each machine starts from seeds of its own: the start message makes the game's the same.
    for (int k = 0; k < 6; ++k)
        gGameOptions.seeds[k] = uint32_t(role * 500 + k * 31 + 7);
    CTRL_ResetPads();
    CTRL_SetInputFlag(role == 0 ? 1 : 0);
    // The computer plays both sides (a side played from a pad would wait for its pitcher's
    // buttons, which these random arrows never press); each machine's keyboard words still go
    // over the link every frame and are part of the state the machines compare.
    for (uint8_t &side : gMatch.stats.padSide)
        side = PADSIDE_NONE;
    if (players) {
        // Each machine's keyboard plays its side, as choose controller seats them: the host's
        // side 0, the joiner's side 1, the other machine's pad in slot 5. The computer fields
        // for both (a fielder left to random keys can stand for ever beside the ball).
        gMatch.stats.padSide[0] = uint8_t(role);
        gMatch.stats.padSide[5] = uint8_t(1 - role);
        gGameOptions.autoFielding = 1;
        // The blank clubs' pitchers are rated for no kind a person's pitcher can choose, so
        // that he could never pitch: each is given four, as a club's pitchers have.
        for (auto &side : gMatch.lineups.ratings)
            for (GameRatings &r : side)
                for (int kind : {0, 1, 2, 5})
                    STATS_WriteField(r.words, kRatingsPitch[kind], 4);
    }
    CTRL_ToggleActiveList(0);
    gKeyRandom = uint32_t(role + 1) * 2654435761u;

    if (kind == "standin") {
        LinkDelays delays;
        delays.minMs = uint32_t(std::atoi(Setting("NETGAME_MINDELAY", "0")));
        delays.maxMs = delay;
        delays.seed = uint32_t(role + 11) + uint32_t(std::atoi(Setting("NETGAME_SEED", "0")));
        delays.lossPerMille = uint32_t(std::atoi(Setting("NETGAME_LOSS", "0")));
        delays.resendMs = uint32_t(std::atoi(Setting("NETGAME_RESEND", "0")));
        delays.linkTime = virtualClock;
        ASSERT_EQ(NET_OpenStandInLink(nullptr, delays), 1);
    } else {
        // The second machine opens once the test has seen the first one ready (answering or
        // hosting), however long the first takes to start: it ends when the test gives up.
        const fs::path go = Setting("NETGAME_GO", "");
        const fs::path stop = go.empty() ? fs::path() : go.parent_path() / "stop";
        while (!go.empty() && !fs::exists(go)) {
            ASSERT_FALSE(fs::exists(stop)) << "the first machine never became ready";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(OpenCarrier(kind, role)) << kind << " error " << NET_LinkError();
        std::printf(
            "opened in %.1f s\n",
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("open\n");
    std::fflush(stdout);
    // Machines that start together enter the game together: each waits, its link open, until
    // the test has seen both open. On a loaded machine one process can start tens of seconds
    // after the other, and the game's start waits 15 s for the other machine.
    if (const fs::path together = Setting("NETGAME_TOGETHER", ""); !together.empty())
        while (!fs::exists(together))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The player's league as network set-up leaves it: his own set aside (here marked by a
    // created player's name) and the stock clubs in its place. The game's end gives it back.
    char mark[32];
    std::snprintf(mark, sizeof mark, "KEPT BY MACHINE %d", role);
    std::snprintf(gLeague.createdNames[0], sizeof gLeague.createdNames[0], "%s", mark);
    LEAGUE_KeepForNetworkGame();
    gLeague.createdNames[0][0] = 0;
    gHashes = std::fopen(Setting("NETGAME_HASHES", "hashes"), "w");
    ASSERT_NE(gHashes, nullptr);
    gStepObserver = WriteHash;
    std::thread keys;
    if (players && virtualClock) {
        gHostile.seed(uint32_t(role + 1) * 7919u +
                      uint32_t(std::atoi(Setting("NETGAME_SEED", "0"))));
        addtimer(HostilePlayerTick);
    } else if (players)
        keys = std::thread(PlayerAtTheKeys, uint32_t(role + 1) * 7919u +
                                                uint32_t(std::atoi(Setting("NETGAME_SEED", "0"))));
    else
        addsystemtask(PressKeys, 1, 0);
    GAME_FrameLoop(0);
    gKeysRun = false;
    if (keys.joinable()) keys.join();
    if (players && virtualClock) removetimer(HostilePlayerTick);
    if (!players) removesystemtask(PressKeys);
    gStepObserver = nullptr;
    std::fclose(gHashes);
    const NetExchangeCounts c = NET_ExchangeCounts();
    uint32_t parted = 0;
    const int32_t outOfStep = NET_OutOfStep(&parted);
    std::printf("league given back %d\n",
                std::strcmp(gLeague.createdNames[0], mark) == 0 && !LEAGUE_HasKept() ? 1 : 0);
    std::printf("end=%d inning=%d steps=%u idle=%u cutoff=%d parted=%d frame=%u checked=%u "
                "clock=%llu\n",
                gMatch.endCode, gMatch.inning, gMatch.frameClock.load(), c.idleTicks,
                NET_WasCutOff(), outOfStep, parted, NET_ChecksCompared(),
                (unsigned long long)plat::millis());
    std::fflush(stdout);
    SYS_RunShutdownList();
}

// ---- the two machines -------------------------------------------------------------------------

bool Soak() {
    const char *v = std::getenv("GAME_SOAK");
    return v && *v && std::strcmp(v, "0") != 0;
}

std::vector<std::string> Lines(const fs::path &path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// One run of two machines: how they meet and how much they play.
struct MachineRun {
    std::string kind = "standin";
    int innings = 0, inningLimit = 1;
    uint32_t sampleSteps = 0;
    int minutes = 5;
    // People at both machines' keys, the timer's rate (0: the program's), the link's delays
    // (up to this many milliseconds each way), a seed for the keys.
    bool players = false;
    int hz = 0, delay = 100, seed = 0;
    // On the virtual clock (the link's delays in link time): the least delay, and the frames
    // in a thousand lost and sent again after resend ms.
    bool virtualClock = false;
    int minDelay = 0, loss = 0, resend = 0;
    // Made to part: the step at which machine 1 draws once more than machine 0 (0: never).
    uint32_t partAt = 0;
    // The steps a play and a half-inning may take (0: no bound): past one the game ends on
    // both machines and the run fails, naming where it stood.
    uint32_t playBound = 0, halfBound = 0;
    // Per role: the environment the machine starts with (and, for the stand-in, the shared
    // link end it is given); called just before it starts, and just after.
    std::function<std::string(int)> environment;
    std::function<void(int)> started;
    // Called between the two starts: true once the second machine may start, false when it
    // never may. Waits on the first machine's own signs, never on the clock: firstEnded says
    // that the first machine has ended (so it will never be ready).
    std::function<bool(const std::function<bool()> &firstEnded)> secondMayStart;
};

// Plays the run and checks that both machines played it to its end, step for step the same.
// innings (when given): the inning the game ended in.
void PlayTwoMachines(const MachineRun &run, int *innings = nullptr) {
    const fs::path dir =
        fs::temp_directory_path() / ("netgame_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    fs::path logs[2], hashes[2], pids[2];
    const auto begin = std::chrono::steady_clock::now();
    // The park's art is written once, here, before either machine starts: each machine then
    // only copies it, and the first is soon ready (on a loaded machine writing it took minutes).
    ASSERT_TRUE(ParkArt::Get().written) << ParkArt::Get().error;
    for (int role = 0; role < 2; ++role) {
        logs[role] = dir / ("machine" + std::to_string(role) + ".log");
        hashes[role] = dir / ("machine" + std::to_string(role) + ".hashes");
        pids[role] = dir / ("machine" + std::to_string(role) + ".pid");
        // Games played side by side start their machines one at a time: a machine takes only
        // the link end shared for it, never another game's.
        static std::mutex starting;
        const std::lock_guard<std::mutex> one(starting);
        // The machine is started on its own so that its process id can be kept, and stopped
        // if it outlives the limit below. The second starts at once (a machine takes a while
        // to start) and opens its link once the file `go` is there.
        std::string env = run.environment ? run.environment(role) : "";
        env += " NETGAME_PLAYERS=" + std::to_string(run.players ? 1 : 0) +
               " NETGAME_HZ=" + std::to_string(run.hz) +
               " NETGAME_SEED=" + std::to_string(run.seed) +
               " NETGAME_CLOCK=" + (run.virtualClock ? "virtual" : "real") +
               " NETGAME_MINDELAY=" + std::to_string(run.minDelay) +
               " NETGAME_LOSS=" + std::to_string(run.loss) +
               " NETGAME_RESEND=" + std::to_string(run.resend) +
               " NETGAME_PART_AT=" + std::to_string(role == 1 ? run.partAt : 0) +
               " NETGAME_PLAY_BOUND=" + std::to_string(run.playBound) +
               " NETGAME_HALF_BOUND=" + std::to_string(run.halfBound);
        if (role == 1 && run.secondMayStart) env += " NETGAME_GO='" + (dir / "go").string() + "'";
        if (!run.secondMayStart) env += " NETGAME_TOGETHER='" + (dir / "together").string() + "'";
        const std::string command =
            "(cd '" + dir.string() + "' || exit; XDG_RUNTIME_DIR='" + dir.string() +
            "' SDL_VIDEODRIVER=dummy " + env + " NETGAME_KIND=" + run.kind +
            " NETGAME_ROLE=" + std::to_string(role) +
            " NETGAME_LIMIT=" + std::to_string(run.inningLimit) +
            " NETGAME_STEPS=" + std::to_string(run.sampleSteps) +
            " NETGAME_DELAY=" + std::to_string(run.delay) +
            " NETGAME_INNINGS=" + std::to_string(run.innings) + " NETGAME_HASHES='" +
            hashes[role].string() + "' '" + self +
            "' --gtest_also_run_disabled_tests --gtest_filter=NetMachine.DISABLED_Play > '" +
            logs[role].string() + "' 2>&1 & echo $! > '" + pids[role].string() +
            "'; wait $!; echo exit=$? >> '" + logs[role].string() + "') &";
        ASSERT_EQ(std::system(command.c_str()), 0);
        if (run.started) run.started(role);
    }
    auto ended = [&](int role) { return ReadText(logs[role]).find("exit=") != std::string::npos; };
    if (run.secondMayStart) {
        if (run.secondMayStart([&] { return ended(0); })) {
            std::ofstream(dir / "go") << "go\n";
        } else {
            std::ofstream(dir / "stop") << "stop\n";
            ADD_FAILURE() << "the first machine is not ready: " << ReadText(logs[0]);
            for (const fs::path &p : pids) {
                const long pid = std::atol(ReadText(p).c_str());
                if (pid > 0) {
                    [[maybe_unused]] const int rc =
                        std::system(("kill -KILL " + std::to_string(pid) + " 2>/dev/null").c_str());
                }
            }
        }
    }

    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(run.minutes);
    if (!run.secondMayStart) {
        // Both started at once: the game begins once both have opened their ends.
        auto open = [&](int role) {
            return ReadText(logs[role]).find("open\n") != std::string::npos;
        };
        while (!(open(0) && open(1)) && !ended(0) && !ended(1) &&
               std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ofstream(dir / "together") << "together\n";
    }
    while (!(ended(0) && ended(1)) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int role = 0; role < 2; ++role) {
        if (ended(role)) continue;
        const long pid = std::atol(ReadText(pids[role]).c_str());
        ADD_FAILURE() << "machine " << role << " (process " << pid << ") still runs at the limit";
        // Through the shell, as it was started (a number read back, never the file's text).
        if (pid > 0) {
            [[maybe_unused]] const int rc =
                std::system(("kill -KILL " + std::to_string(pid) + " 2>/dev/null").c_str());
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

    std::string summary[2];
    for (int role = 0; role < 2; ++role) {
        const std::string text = ReadText(logs[role]);
        EXPECT_NE(text.find("exit=0"), std::string::npos) << text;
        EXPECT_NE(text.find("league given back 1"), std::string::npos)
            << "machine " << role << ": the player's league after the game";
        const size_t at = text.find("end=");
        ASSERT_NE(at, std::string::npos) << text;
        summary[role] = text.substr(at, text.find('\n', at) - at);
        if (innings && role == 0)
            *innings = std::atoi(summary[role].c_str() + summary[role].find("inning=") + 7);
        if (const size_t stood = text.find("stood: "); stood != std::string::npos)
            ADD_FAILURE() << run.kind << " machine " << role << " (seed " << run.seed
                          << "): the game " << text.substr(stood, text.find('\n', stood) - stood);
        if (run.partAt) {
            // Both find it, and the game ends on both as one that can no longer be played.
            EXPECT_EQ(summary[role].rfind("end=4 ", 0), 0u) << summary[role];
            EXPECT_NE(summary[role].find("cutoff=2 parted=1"), std::string::npos) << summary[role];
        } else {
            EXPECT_EQ(summary[role].rfind("end=5 ", 0), 0u) << summary[role];
            EXPECT_NE(summary[role].find("cutoff=0 parted=0"), std::string::npos) << summary[role];
            EXPECT_EQ(summary[role].find("checked=0"), std::string::npos) << summary[role];
        }
        if (const size_t plays = text.find("plays="); plays != std::string::npos && role == 0)
            std::printf("%s (seed %d): %s\n", run.kind.c_str(), run.seed,
                        text.substr(plays, text.find('\n', plays) - plays).c_str());
        const size_t opened = text.find("opened in");
        std::printf("%s machine %d: %s%s%s\n", run.kind.c_str(), role, summary[role].c_str(),
                    opened == std::string::npos ? "" : ", ",
                    opened == std::string::npos
                        ? ""
                        : text.substr(opened, text.find('\n', opened) - opened).c_str());
    }
    const std::vector<std::string> a = Lines(hashes[0]), b = Lines(hashes[1]);
    size_t first = 0;
    while (first < a.size() && first < b.size() && a[first] == b[first])
        ++first;
    if (run.partAt) {
        // They part at the step made to, and both name the same first frame that differs:
        // the first checked one after it.
        EXPECT_EQ(first, size_t(run.partAt - 1));
        const auto frameOf = [](const std::string &line) {
            const size_t at = line.find("frame=");
            return at == std::string::npos ? -1L : std::atol(line.c_str() + at + 6);
        };
        const long frame = frameOf(summary[0]);
        EXPECT_EQ(frame, frameOf(summary[1]));
        EXPECT_GE(frame, long(run.partAt / 2) - 1);
        EXPECT_LE(frame, long(run.partAt / 2 + kCheckEvery));
    } else {
        EXPECT_GE(a.size(), run.sampleSteps ? size_t(run.sampleSteps) : 600u);
        EXPECT_EQ(a.size(), b.size());
        EXPECT_EQ(first, a.size()) << "the machines part after step " << first;
    }
    std::printf("%s: %zu steps compared, %.1f s in all\n", run.kind.c_str(), a.size(), seconds);
    // A failed run's machines' logs and hashes are kept for one who reads why, where the walks
    // keep their pictures (FE_FRAME_DIR, else "artifacts" in the test's folder): the folder the
    // machines ran in is under the test program's own, which goes when the program ends.
    if (::testing::Test::HasFailure()) {
        const fs::path kept = fs::path(PicturesFolder()) / dir.filename();
        std::error_code error;
        fs::create_directories(kept, error);
        if (!error) fs::copy(dir, kept, fs::copy_options::recursive, error);
        std::printf("%s: the machines' logs %s %s\n", run.kind.c_str(),
                    error ? "could not be kept in" : "kept in", kept.c_str());
    }
    fs::remove_all(dir);
}

// Two machines over the packet link, each process given its own end only: the other end stays
// closed to it, so either sees the other go.
void PlayOverPacketLink(MachineRun &run, int *innings = nullptr) {
    plat::PacketLink *ends[2] = {};
    ASSERT_TRUE(plat::packetlinkpair(&ends[0], &ends[1]));
    run.environment = [&](int role) {
        const int fd = plat::packetlinkshare(ends[role], true);
        return "VARNOBY_LINK=" + std::to_string(fd);
    };
    run.started = [&](int role) { plat::packetlinkshare(ends[role], false); };
    PlayTwoMachines(run, innings);
    plat::packetlinkclose(ends[0]);
    plat::packetlinkclose(ends[1]);
}

// RealClock: NetGameTwoProcesses
TEST(NetGameTwoProcesses, PlayAGameStepForStep) {
    // Nine innings in the soak, and a tie ends after the tenth: the clubs are blank (every
    // rating 0), whose batters seldom score, and with no limit this game stood 0-0 in the 18th
    // inning after 297,000 steps. Otherwise a one-inning game's first 4,800 steps (80 seconds of
    // play) and the rest of the pitch or play under way then: the start and the first batters'
    // pitches with what they put in play, both machines' input over the slow link all along.
    MachineRun run;
    run.innings = Soak() ? 4 : 0;
    run.inningLimit = Soak() ? 10 : 1;
    run.sampleSteps = Soak() ? 0 : 4800;
    // The game steps on the real clock, 60 steps a second at best: the sample takes a minute and
    // a half, ten innings (about 8,500 steps a half-inning) under an hour; more on a loaded
    // machine in the sanitizer build.
    run.minutes = Soak() ? 80 : 5;
    PlayOverPacketLink(run);
}

// A person at each machine's keys (the pitches, the swings, the pause menu; see PlayerAtTheKeys)
// over the slow link: the two games stay one, step for step and at every check.
TEST(NetGameTwoProcesses, PeopleAtBothKeyboardsPlayOneGame) {
    MachineRun run;
    run.players = true;
    // ./test: the first 3,000 steps and the play under way then; the soak: three innings. The
    // link holds each frame back up to 50 ms. NETGAME_SEED picks other people. (A faster timer
    // plays faster, but the start's wait for the other machine, counted in ticks, shrinks with
    // it: at 200 ticks a second one start of many on the loaded machine ran out.)
    run.innings = Soak() ? 1 : 0;
    run.inningLimit = Soak() ? 3 : 1;
    run.sampleSteps = Soak() ? 0 : 3000;
    run.minutes = Soak() ? 90 : 8;
    run.delay = 50;
    run.seed = std::atoi(Setting("NETGAME_SEED", "1"));
    PlayOverPacketLink(run);
}

// One machine's game made to part from the other's (one more draw from its generator at step
// 700): both find it at the same checked frame, end the game and say why. (The computer plays
// both sides, so that nothing else parts them first.)
TEST(NetGameTwoProcesses, TwoGamesThatPartAreFoundAndToldOnBoth) {
    MachineRun run;
    run.delay = 20;
    run.partAt = 700;
    run.minutes = 5;
    PlayOverPacketLink(run);
}

// Hostile people at both machines' keys (HostilePlayerTick) on the virtual clock, the link's
// delays in link time: each frame held back 10 to 120 ms, and 2 % of them lost and sent again
// 250 ms later, holding back the frames behind them. The two machines' clocks keep pace through
// the link, so the games run as fast as the two processes can play them (each seed's game is
// not repeated exactly: the program's waits on its window thread can move its clock by what
// the real time took). Every step's state agrees on both machines, and their own check
// never finds a parting. ./test plays the first 3,000 steps of a game (NETGAME_SEED picks other
// players): the sanitizer build draws each frame slowly, some 30 steps a second on the loaded
// machine, and a half-inning of these players takes some 20,000 steps or more. The soak plays
// games of three innings, each with seeds of its own, until 300 innings are played.
MachineRun HostileRun(int seed) {
    MachineRun run;
    run.players = true;
    run.virtualClock = true;
    run.innings = 1;
    run.inningLimit = 3;
    run.minDelay = 10;
    run.delay = 120;
    run.loss = 20;
    run.resend = 250;
    run.seed = seed;
    run.minutes = 30;
    // A play of these players that stands this long, or a half-inning, is one that nothing
    // they do ends.
    run.playBound = 15000;
    run.halfBound = 120000;
    return run;
}

TEST(NetGameOnLinkTime, HostilePlayersPlayOneGame) {
    const int first = std::atoi(Setting("NETGAME_SEED", "1"));
    if (!Soak()) {
        // The game's first 3,000 steps and the play under way then.
        MachineRun run = HostileRun(first);
        run.innings = 0;
        run.inningLimit = 1;
        run.sampleSteps = 3000;
        run.minutes = 15;
        PlayOverPacketLink(run);
        return;
    }
    // Games side by side (GAME_SOAK_LANES; unless given, one for each two cores this process
    // may run on: a game is two processes), each lane its own seeds.
    const int usable = int(plat::usableprocessors());
    const int lanes =
        std::max(1, std::atoi(Setting("GAME_SOAK_LANES", std::to_string(usable / 2).c_str())));
    // The innings to play (GAME_SOAK_INNINGS, 300 unless given).
    const int goal = std::max(1, std::atoi(Setting("GAME_SOAK_INNINGS", "300")));
    std::atomic<int> played{0}, games{0}, failed{0};
    const auto begin = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int lane = 0; lane < lanes; ++lane)
        threads.emplace_back([&, lane] {
            for (int seed = first + lane; played.load() < goal && !failed.load(); seed += lanes) {
                MachineRun run = HostileRun(seed);
                int innings = 0;
                PlayOverPacketLink(run, &innings);
                if (::testing::Test::HasFailure()) failed = 1;
                played += innings;
                std::printf("game %d (seed %d): %d innings, %d in all, %.0f s\n", ++games, seed,
                            innings, played.load(),
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin)
                                .count());
                std::fflush(stdout);
            }
        });
    for (std::thread &t : threads)
        t.join();
    const double hours =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() / 3600;
    std::printf("%d innings in %d games, %d lanes, %.2f h: %.1f innings an hour a lane\n",
                played.load(), games.load(), lanes, hours, played.load() / hours / lanes);
    EXPECT_GE(played.load(), goal);
}

// A game made to part (one more draw from machine 1's generator at step 1,500) under the same
// hostile keys and link: both machines find it at the same checked frame and end the game as
// one that parted, which team select tells each player (box 29).
TEST(NetGameOnLinkTime, AGameThatPartsIsFoundAndToldOnBoth) {
    MachineRun run = HostileRun(std::atoi(Setting("NETGAME_SEED", "1")));
    run.partAt = 1500;
    run.minutes = 10;
    PlayOverPacketLink(run);
}

// Over the real carriers. A game's half-inning of these clubs takes some 8,500 steps, two
// minutes and a half at 60 steps a second on the real clock: ./test plays each carrier's first
// 2,400 steps (40 seconds of play), the soak two innings.
MachineRun CarrierRun(const char *kind) {
    MachineRun run;
    run.kind = kind;
    run.innings = Soak() ? 2 : 0;
    run.inningLimit = Soak() ? 2 : 1;
    run.sampleSteps = Soak() ? 0 : 2400;
    run.minutes = Soak() ? 30 : 4;
    return run;
}

// Per byte, the chances of a change and of a loss on the serial lines: a tenth of the packets
// of the game's input exchange (about 30 bytes each) are damaged or lost.
constexpr double kLineChange = 0.0018, kLineLose = 0.0018;

TEST(NetGameTwoProcesses, OverANoisyCable) {
    simexchange line;
    std::string paths[2];
    ASSERT_EQ(line.addcable(115200, paths), 0);
    line.setnoise(kLineChange, kLineLose, 93);
    line.start();
    MachineRun run = CarrierRun("cable");
    run.environment = [&](int role) { return "VARNOBY_SERIAL0='" + paths[role] + "'"; };
    PlayTwoMachines(run);
    line.stop();
}

TEST(NetGameTwoProcesses, OverTwoModemsOnANoisyLine) {
    simexchange line;
    std::string paths[2];
    simmodemsettings a, b;
    a.bitrate = b.bitrate = 57600;
    a.number = "5551234"; // role 0's modem answers this number
    b.number = "4441111";
    ASSERT_EQ(line.add(a, paths[0]), 0);
    ASSERT_EQ(line.add(b, paths[1]), 1);
    line.setnoise(kLineChange, kLineLose, 94);
    line.start();
    MachineRun run = CarrierRun("modem");
    run.environment = [&](int role) { return "VARNOBY_SERIAL0='" + paths[role] + "'"; };
    // The caller dials once the answering modem has been told to answer, however long the
    // first machine takes to start on a loaded machine.
    run.secondMayStart = [&](const std::function<bool()> &firstEnded) {
        while (!firstEnded()) {
            for (const std::string &c : line.commands(0))
                if (c.find("S0=1") != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    PlayTwoMachines(run);
    line.stop();
}

// The network's relay stands where the joiner looks for games: it answers the joiner's queries
// (on the joiner's advertising port) with the host's own advertisement, its address made the
// relay's, so that the joiner's every message goes through the relay.
class AdvertRelay {
public:
    AdvertRelay(uint16_t joinerport, std::vector<uint8_t> advert) : advert_(std::move(advert)) {
        socket_ = plat::udpopen(joinerport, true, nullptr);
        thread_ = std::thread([this] { serve(); });
    }
    ~AdvertRelay() {
        running_ = false;
        thread_.join();
        plat::udpclose(socket_);
    }
    bool ok() const { return socket_ != nullptr; }

private:
    void serve() {
        while (running_.load() && socket_) {
            if (!plat::udpwait(socket_, 20)) continue;
            uint8_t query[16];
            uint32_t from;
            uint16_t port;
            int32_t length;
            while (plat::udpreceive(socket_, from, port, query, int32_t(sizeof query), length))
                if (length == 4 && query[0] == 0 && query[1] == 1)
                    plat::udpsend(socket_, from, port, advert_.data(), int32_t(advert_.size()));
        }
    }
    std::vector<uint8_t> advert_;
    plat::UdpSocket *socket_ = nullptr;
    std::atomic<bool> running_{true};
    std::thread thread_;
};

// The host's advertisement, asked for on its advertising port: empty when none comes.
std::vector<uint8_t> HostAdvert(uint16_t hostport, int seconds) {
    plat::UdpSocket *s = plat::udpopen(0, false, nullptr);
    const uint8_t query[4] = {0, 1, 0x08, 0xBE};
    std::vector<uint8_t> advert;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (advert.empty() && std::chrono::steady_clock::now() < end) {
        plat::udpsend(s, 0x7FFFFFFF, hostport, query, 4);
        uint8_t answer[128];
        uint32_t from;
        uint16_t port;
        int32_t length;
        if (plat::udpwait(s, 200))
            while (plat::udpreceive(s, from, port, answer, int32_t(sizeof answer), length))
                if (length == 66 && answer[0] == 0 && answer[1] == 2)
                    advert.assign(answer, answer + length);
    }
    plat::udpclose(s);
    return advert;
}

TEST(NetGameTwoProcesses, OverTheNetworkThroughALossyRelay) {
    uint16_t advertise[2];
    for (uint16_t &port : advertise) {
        plat::UdpSocket *s = plat::udpopen(0, false, nullptr);
        port = plat::udpport(s);
        plat::udpclose(s);
    }
    ASSERT_NE(advertise[0], advertise[1]);
    // A tenth of the datagrams: a third of them lost, a third damaged, a third held back 200 ms.
    relayfaults faults;
    faults.damage = 0.034;
    faults.delay = 0.034;
    faults.late = std::chrono::milliseconds(200);
    std::unique_ptr<simrelay> relay;
    std::unique_ptr<AdvertRelay> adverts;
    MachineRun run = CarrierRun("net");
    run.environment = [&](int role) {
        return "VARNOBY_NET_BROADCAST=127.255.255.255 VARNOBY_NET_ADVERTISE=" +
               std::to_string(advertise[role]);
    };
    run.secondMayStart = [&](const std::function<bool()> &firstEnded) {
        std::vector<uint8_t> advert;
        while (advert.size() != 66 && !firstEnded())
            advert = HostAdvert(advertise[0], 2);
        if (advert.size() != 66) return false;
        // The entry's address: network (4 bytes), node (6), socket (2, big-endian).
        const uint16_t hostport = uint16_t(advert[62] << 8 | advert[63]);
        relay = std::make_unique<simrelay>(0x7F000001, hostport, 0.034, 95, faults);
        advert[62] = uint8_t(relay->port() >> 8);
        advert[63] = uint8_t(relay->port());
        adverts = std::make_unique<AdvertRelay>(advertise[1], advert);
        return adverts->ok();
    };
    PlayTwoMachines(run);
    ASSERT_NE(relay, nullptr);
    EXPECT_GT(relay->dropped(), 0u);
    EXPECT_GT(relay->damaged(), 0u);
    EXPECT_GT(relay->late(), 0u);
    std::printf("relay: %llu passed on, %llu lost, %llu damaged, %llu held back\n",
                static_cast<unsigned long long>(relay->forwarded()),
                static_cast<unsigned long long>(relay->dropped()),
                static_cast<unsigned long long>(relay->damaged()),
                static_cast<unsigned long long>(relay->late()));
    adverts.reset();
    relay.reset();
}

} // namespace
