// A game played at the keyboard: the real program under Xvfb, on a data set the real builder has
// just written, on the virtual clock. The keyboard is taken to the visitors' side at choose
// controller, so the person bats the first half-inning and pitches the second. Keys go
// through the X server one after another, each held 60-200 ms as a hand holds it (an arrow held
// around the button it goes with). Every step is read from the program's play trace (the
// "game:" lines of VARNOBY_FE_TRACE): the pitch box up with the kinds the pitcher is rated for
// and the four it shows as it turns its pages, the choice its key made, the pitch going by the
// pad with its location and its speed (a pitch tapped, and the same kind held through the
// wind-up), a foul and the person's next pitch, a pad's fielder running by the arrows and
// throwing to a base, the swing by Ctrl, a pitch let go by, the outs. The game's seeds are fixed
// (VARNOBY_SEED); the steps at which the keys land still move the game from there.
// RealClock: KeyboardGameUnderXvfb
#include "support/dataset.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include "xvfbtools.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

namespace {

namespace fs = std::filesystem;

const char kWindowTitle[] = "Varnoby '98";

const auto gBegun = std::chrono::steady_clock::now();
double Elapsed() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - gBegun).count();
}

// The program's standard output, read line by line on a thread of its own.
struct ProgramLines {
    std::mutex lock;
    std::vector<std::string> lines;
    bool ended = false;

    size_t size() {
        std::lock_guard<std::mutex> hold(lock);
        return lines.size();
    }
    std::string at(size_t i) {
        std::lock_guard<std::mutex> hold(lock);
        return i < lines.size() ? lines[i] : std::string();
    }
    // The index of the first line from index from on that starts with one of prefixes, waiting
    // at most seconds (looking every poll ms); -1 when none came (or the program ended).
    long find(const std::vector<std::string> &prefixes, size_t from, double seconds, int poll = 5) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            {
                std::lock_guard<std::mutex> hold(lock);
                for (size_t i = from; i < lines.size(); ++i)
                    for (const std::string &p : prefixes)
                        if (lines[i].rfind(p, 0) == 0) return long(i);
                if (ended) return -1;
            }
            if (std::chrono::steady_clock::now() > until) return -1;
            Sleep(poll);
        }
    }
};

uint64_t ProgramWindow() {
    uint64_t window = 0;
    char title[256];
    return testsupport::xfindwindow(kWindowTitle, window, title, sizeof title) ? window : 0;
}

// A key pressed, held and let go; with an arrow (or Alt) held around it when given.
void Press(const char *key, const char *around = nullptr, int held = 100) {
    const uint64_t window = ProgramWindow();
    testsupport::xfocus(window);
    if (around) {
        testsupport::xsendkey(window, around, true);
        Sleep(60);
    }
    testsupport::xsendkey(window, key, true);
    Sleep(held);
    testsupport::xsendkey(window, key, false);
    if (around) {
        Sleep(20);
        testsupport::xsendkey(window, around, false);
    }
    std::printf("key %s%s%s at %.1f s\n", around ? around : "", around ? "+" : "", key, Elapsed());
}

// A key pressed and held until the program's trace says one of prefixes (at most seconds),
// then let go; the index of that line, -1 when none came.
long HoldUntil(const char *key, ProgramLines &said, const std::vector<std::string> &prefixes,
               size_t from, double seconds) {
    const uint64_t window = ProgramWindow();
    testsupport::xfocus(window);
    testsupport::xsendkey(window, key, true);
    const long seen = said.find(prefixes, from, seconds);
    testsupport::xsendkey(window, key, false);
    std::printf("key %s held until \"%s\" at %.1f s\n", key,
                seen >= 0 ? said.at(size_t(seen)).c_str() : "(nothing)", Elapsed());
    return seen;
}

// The pitch box's key for each kind: the arrow held (none) and the button.
struct BoxKey {
    const char *arrow, *button;
};
constexpr BoxKey kBoxKeys[9] = {{nullptr, "Control_L"}, {"Down", "Control_L"}, {"Up", "Control_L"},
                                {"Up", "Alt_L"},        {"Left", "Alt_L"},     {nullptr, "Alt_L"},
                                {"Right", "Control_L"}, {"Left", "Control_L"}, {"Down", "Alt_L"}};

// The game's seeds: one run of this game brought a foul off the person's pitch and balls to his
// fielders in the first bottom half.
constexpr unsigned kSeed = 1;

// The walk's bound in seconds, under CTest's time-out (GAME_TEST_TIMEOUT, 1,800 s) so that a
// walk that runs out says what it had not seen: the program's own bound; the walk stops
// starting pitches at kGiveUpSeconds and ends with what it saw. It plays two innings at most.
constexpr int kWalkSeconds = 1500;
constexpr double kGiveUpSeconds = 1100;

// The pitch's cells: 0-8 inside the zone, 9-16 outside it, 17 its middle (no aim).
constexpr int kCellsInZone = 9, kMiddleCell = 17;
// A swing sweeps the bat's box in its frames 3 to 7, the middle of the box in frame 5: begun
// that many steps before the ball is at the middle of its steps at the bat.
constexpr double kSweepMiddle = 5;
// The middle of a pitch's steps at the bat (its steps to the plate) until a pitch has shown it.
constexpr double kFirstReachMiddle = 7;
// A pitch button tapped shows in a small share of the wind-up's steps: below a quarter of the
// full charge (65,536). On a loaded machine the X server can hand the program a tap's release so
// late that it holds the button through the whole wind-up; the walk then taps that kind again on
// a later pitch, at most this many times.
constexpr int kTapChargeBelow = 65536 / 4, kMostRetaps = 3;

// The longest wait in seconds for what a key or the last line brings within a few game steps.
// Quiet, it comes in well under a second; on a machine loaded far beyond its cores a step of the
// program has taken over 150 ms, and one wait of 20 s ran out.
constexpr double kStepWait = 60;
// The longest wait for the next pitch or screen: a ball in play, the fly-in or the next batter
// take minutes of a slow program's steps (at 50-100 ms a step, under load 30, a play after the
// bat met the ball outlasted two minutes).
constexpr double kPlayWait = 300;

std::vector<int> Numbers(const std::string &line, size_t from) {
    std::vector<int> out;
    std::istringstream in(line.substr(from));
    int n;
    while (in >> n)
        out.push_back(n);
    return out;
}

} // namespace

// Run by the test below inside Xvfb: prints what it saw as "walk ..." lines.
TEST(KeyboardGameUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    TempDir data("keyboard_data_"), runtime("keyboard_rt_");
    ASSERT_EQ(testsupport::copydataset(GAME_MKDATA, data.path.string()), "");
    const std::string command =
        "cd '" + data.path.string() + "' && exec env XDG_RUNTIME_DIR='" + runtime.path.string() +
        "' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy VARNOBY_SCALE=1 VARNOBY_CLOCK=virtual "
        "VARNOBY_OPENING=skip VARNOBY_FE_TRACE=1 VARNOBY_SEED=" +
        std::to_string(kSeed) + " timeout " + std::to_string(kWalkSeconds - 100) +
        " '" GAME_PROGRAM "' 2>&1";
    std::FILE *program = popen(command.c_str(), "r");
    ASSERT_NE(program, nullptr);
    ProgramLines said;
    std::thread reader([&] {
        char line[1024];
        while (std::fgets(line, sizeof line, program)) {
            std::string text = line;
            if (!text.empty() && text.back() == '\n') text.pop_back();
            std::lock_guard<std::mutex> hold(said.lock);
            said.lines.push_back(text);
        }
        std::lock_guard<std::mutex> hold(said.lock);
        said.ended = true;
    });
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    // The program's play trace goes into the log at the end. A walk that stops on a failed
    // assertion ends the child there (the program, left to itself, ends with the X server).
    std::string seen = "nothing yet"; // what seenAll asks for, as last counted
    struct Dump {
        ProgramLines &said;
        const std::string &seen;
        void print() {
            std::printf("walk seen: %s at %.0f s\n", seen.c_str(), Elapsed());
            for (size_t i = 0, n = said.size(); i < n; ++i)
                if (said.at(i).rfind("game: ", 0) == 0)
                    std::printf("program %s\n", said.at(i).c_str());
        }
        ~Dump() {
            print();
            std::fflush(stdout);
            std::_Exit(1);
        }
    } dump{said, seen};

    // Team select, then choose controller: the keyboard, which comes on the home side, taken
    // to the visitors' (Left twice: through the middle), who bat first.
    size_t at = 0;
    for (int screen : {2, 6}) {
        const long ready = said.find({"front end: ready " + std::to_string(screen)}, at, kPlayWait);
        ASSERT_GE(ready, 0) << "screen " << screen;
        Sleep(300);
        if (screen == 6)
            for (int k = 0; k < 2; ++k) {
                Press("Left");
                Sleep(400);
            }
        Press("Return");
        at = size_t(ready) + 1;
    }
    const long padLine = said.find({"game: pad 0 figure 1 "}, at, kPlayWait);
    ASSERT_GE(padLine, 0) << "the keyboard never took the visitors' batter";
    std::printf("walk keyboard bats for the visitors at %.0f s\n", Elapsed());
    at = size_t(padLine);

    // Inning by inning (at most three) until all is seen: the keyboard bats the top, then
    // pitches the bottom to three outs: every kind he is rated for, the first pitch with no
    // arrow held; after a foul, his next pitch is his own; a ball hit to his fielder he runs by
    // the arrows and throws to first.
    int swings = 0, takes = 0, contacts = 0;
    // The middle of the steps to the plate a pitch spends at the bat (a first guess until a
    // pitch has gone through the bat's box), and the steps between the line his press answers
    // and the swing's start, each the mean of what this run has shown.
    double reachMiddle = kFirstReachMiddle, lag = 1;
    int reachSeen = 0, lagSeen = 0;
    std::set<int> rated, thrown;
    int pitches = 0, noArrow = 0, threw = 0;
    // The speeds of the first pitch (its throw tapped) and the second (the same kind, held
    // through the wind-up), and their charges; the kinds thrown by their key while the box showed
    // a later page than its first.
    int tappedMph = -1, heldMph = -1, tappedCharge = -1, heldCharge = -1, firstKind = -1;
    // The tapped pitches of the first kind thrown again because the program saw the last one
    // held, and whether the pitch under way is one of them.
    int retaps = 0;
    bool retap = false;
    // The tap is settled once the program saw a tapped pitch as one (or the tries ran out).
    auto tapSettled = [&] {
        return tappedCharge >= 0 && (tappedCharge < kTapChargeBelow || retaps >= kMostRetaps);
    };
    std::set<int> offFirstPage;
    bool ranFielder = false;
    bool swapCurves = false; // a left-hander's curve and screwball keys change places
    size_t next = 0;         // the next kind in the rotation
    // The fouls off his pitches, read from the trace: each is followed by a pitch of his own
    // (a foul the program was closed on has no pitch after it yet).
    auto foulsOffPad = [&](int *followed) {
        int fouls = 0;
        *followed = 0;
        bool byPad = false, pending = false;
        for (size_t i = 0, n = said.size(); i < n; ++i) {
            const std::string line = said.at(i);
            if (line.rfind("game: pitch ", 0) == 0 && line.rfind("game: pitch box", 0) != 0) {
                byPad = line.find(" by pad") != std::string::npos;
                if (pending && byPad) ++*followed;
                pending = false;
            } else if (line == "game: foul" && byPad) {
                ++fouls;
                pending = true;
            }
        }
        return pending ? fouls - 1 : fouls;
    };
    // Every kind the box has shown, read from the trace.
    auto shownKinds = [&] {
        std::set<int> shown;
        for (size_t i = 0, n = said.size(); i < n; ++i) {
            const std::string line = said.at(i);
            if (line.rfind("game: box shows", 0) == 0)
                for (int k : Numbers(line, std::strlen("game: box shows")))
                    shown.insert(k);
        }
        return shown;
    };
    auto seenAll = [&] {
        int followed = 0;
        return contacts >= 1 && !rated.empty() && thrown == rated && noArrow >= 1 && ranFielder &&
               threw >= 1 && foulsOffPad(&followed) >= 1 && heldMph > 0 && tappedMph > 0 &&
               tapSettled() && shownKinds() == rated && (rated.size() <= 4 || !offFirstPage.empty());
    };
    // Each thing seenAll asks for, and whether it was seen, for the log.
    auto seenParts = [&] {
        int followed = 0;
        const int fouls = foulsOffPad(&followed);
        char text[320];
        std::snprintf(text, sizeof text,
                      "contact %d, kinds rated %zu thrown %zu shown %zu (off the first page %zu), "
                      "no arrow %d, fielder ran %d, throws %d, fouls off his pitches %d, "
                      "tapped %d mph (charge %d, taps again %d), held %d mph",
                      contacts, rated.size(), thrown.size(), shownKinds().size(),
                      offFirstPage.size(), noArrow, ranFielder ? 1 : 0, threw, fouls, tappedMph,
                      tappedCharge, retaps, heldMph);
        return std::string(text) + (seenAll() ? ": all seen" : ": not all seen");
    };
    // What is seen so far, kept for the log; true once all is (the walk then ends there).
    auto allSeen = [&] {
        seen = seenParts();
        if (!seenAll()) return false;
        std::printf("walk all seen at %.1f s\n", Elapsed());
        return true;
    };
    for (int inning = 1; inning <= 2 && !seenAll() && Elapsed() <= kGiveUpSeconds; ++inning) {
        const std::string topOver = "game: count " + std::to_string(inning) + " 0 ";
        const std::string bottomOver = "game: count " + std::to_string(inning + 1) + " 1 ";
        // The top: the computer pitches, the keyboard bats to three outs: the first pitch let
        // go by, then a swing by Ctrl at each pitch in the zone (a pitch outside it let go by,
        // as a batter who wants to hit lets it go) until the bat has met the ball; then every
        // pitch let go by (the computer's pitches mostly in the zone, called strikes end the
        // half sooner than balls in play and runners on base). A swing is timed on the ball's
        // flight in the trace, step by step: pressed when the ball's steps to the plate come down
        // to the aim (the middle of the sweep's frames on the middle of the steps the ball spends
        // at the bat, learnt from every pitch that went through the bat's box) plus the steps this
        // run takes between a line and the swing it brings (learnt from each swing).
        for (int guard = 0; guard < 120; ++guard) {
            if (Elapsed() > kGiveUpSeconds) break;
            const long pitch = said.find({"game: pitch ", topOver}, at, kPlayWait);
            ASSERT_GE(pitch, 0) << "the first half stalled";
            const std::string line = said.at(size_t(pitch));
            at = size_t(pitch) + 1;
            if (line.rfind(topOver, 0) == 0) break;
            if (line.rfind("game: pitch box", 0) == 0) continue;
            EXPECT_NE(line.find(" by computer"), std::string::npos) << line;
            const size_t cellAt = line.find(" cell ");
            const int cell =
                cellAt == std::string::npos ? -1 : std::atoi(line.c_str() + cellAt + 6);
            const bool inZone = (cell >= 0 && cell < kCellsInZone) || cell == kMiddleCell;
            const bool swing = takes >= 1 && inZone && contacts == 0;
            int pressedOn = -1, aimedAt = -1;
            if (swing) {
                aimedAt = int(std::lround(reachMiddle + kSweepMiddle));
                const int pressAt = aimedAt + int(std::lround(lag));
                for (size_t from = at;;) {
                    const long due = said.find(
                        {"game: ball due ", "game: count ", "game: swing by "}, from, kStepWait, 1);
                    if (due < 0 || said.at(size_t(due)).rfind("game: ball due ", 0) != 0) break;
                    from = size_t(due) + 1;
                    const int steps =
                        std::atoi(said.at(size_t(due)).c_str() + std::strlen("game: ball due "));
                    if (steps <= pressAt) {
                        Press("Control_L", nullptr, 120);
                        pressedOn = steps;
                        break;
                    }
                }
            }
            const long end = said.find({"game: swing by ", "game: count "}, at, kStepWait);
            ASSERT_GE(end, 0) << "the pitch came to nothing";
            const std::string result = said.at(size_t(end));
            int began = -1;
            if (result.rfind("game: swing by pad in ", 0) == 0) {
                ++swings;
                began = std::atoi(result.c_str() + std::strlen("game: swing by pad in "));
                if (pressedOn >= 0) {
                    lag = (lag * lagSeen + (pressedOn - began)) / (lagSeen + 1);
                    ++lagSeen;
                }
            } else if (!swing && result.rfind("game: count ", 0) == 0) {
                ++takes;
            }
            // The bat meets the ball before the play's count moves on.
            const long met = said.find({"game: contact", "game: count "}, at, kPlayWait);
            const bool hit = met >= 0 && said.at(size_t(met)) == "game: contact";
            if (swing && hit) ++contacts;
            // The steps this pitch spent at the bat, before the bat met it or it went by.
            int first = -1, last = -1;
            for (size_t i = at; met >= 0 && i < size_t(met); ++i) {
                const std::string l = said.at(i);
                if (l.rfind("game: ball due ", 0) != 0 ||
                    l.find(" at the bat") == std::string::npos)
                    continue;
                const int steps = std::atoi(l.c_str() + std::strlen("game: ball due "));
                if (first < 0) first = steps;
                last = steps;
            }
            // A pitch the bat met leaves the box before its last step there: only a whole pass
            // teaches where the box ends.
            if (first >= 0 && !hit) {
                reachMiddle = (reachMiddle * reachSeen + (first + last) / 2.0) / (reachSeen + 1);
                ++reachSeen;
            }
            std::printf("walk %s: %s cell %d%s%s; pressed at %d for %d, swing in %d; at the bat "
                        "%d..%d (aim %.1f, lag %.1f steps) at %.1f s\n",
                        swing ? "swing" : "take", result.c_str(), cell, inZone ? "" : " (out)",
                        hit ? ", met the ball" : "", pressedOn, aimedAt, began, first, last,
                        reachMiddle + kSweepMiddle, lag, Elapsed());
            if (allSeen()) break;
        }

        if (seenAll()) break;
        // The bottom: the person pitches.
        bool thrownThisPlay = false; // his throw hands the pad on to the fielder it goes to
        for (int guard = 0; guard < 120; ++guard) {
            if (Elapsed() > kGiveUpSeconds) break;
            const long box =
                said.find({"game: pitch box", bottomOver, "game: pad 0 figure 1 "}, at, kPlayWait);
            ASSERT_GE(box, 0) << "the second half stalled";
            const std::string line = said.at(size_t(box));
            at = size_t(box) + 1;
            if (line.rfind(bottomOver, 0) == 0) break; // three outs
            if (line.rfind("game: pad 0 figure 1 ", 0) == 0) {
                // A ball in play his fielder goes for: while an arrow is held a fielder who is
                // not fast runs to the ball by himself, and nobody else fields it, so he holds
                // Up until his pad's fielder holds the ball (or the pad goes to another fielder,
                // or the play is over), then throws to first.
                const int position = std::atoi(line.c_str() + std::strlen("game: pad 0 figure 1 "));
                if (position <= 1 || thrownThisPlay) continue;
                std::printf("walk fielder %d is the pad's at %.1f s\n", position, Elapsed());
                // Up, not Left: left and right in turn are the start of the hidden codes. Until
                // the pad is back on the mound or the play's count moved on, no key of his may
                // fall on the next pitch's box.
                const size_t ran = at;
                const long ends =
                    HoldUntil("Up", said,
                              {"game: pad 0 holds the ball at ", "game: pad 0 figure 1 ",
                               "game: pitch box", "game: count "},
                              at, kPlayWait);
                if (!ranFielder) ranFielder = said.find({"game: pad 0 runs "}, ran, 0) >= 0;
                if (ends < 0) continue;
                const std::string ended = said.at(size_t(ends));
                if (ended.rfind("game: pad 0 holds the ball at ", 0) != 0) {
                    at = size_t(ends); // another fielder's, or what comes after the play
                    continue;
                }
                at = size_t(ends) + 1;
                auto over = [&] {
                    return said.find({"game: pad 0 figure 1 1", "game: pitch box", "game: count "},
                                     at, 0) >= 0;
                };
                for (int attempt = 0; attempt < 3 && !over(); ++attempt) {
                    Press("Control_L", "Right", 100);
                    if (said.find({"game: pad 0 throws to "}, at, 2) >= 0) {
                        ++threw;
                        thrownThisPlay = true;
                        break;
                    }
                }
                if (allSeen()) break;
                continue;
            }
            thrownThisPlay = false;
            for (int k : Numbers(line, std::strlen("game: pitch box")))
                rated.insert(k);
            // The second pitch is the first one's kind again (its throw held); then, while the
            // program saw the tapped throw as held, that kind tapped again; then the next kind he
            // has not thrown yet, else the rotation's next.
            retap = pitches >= 2 && !tapSettled();
            if (retap)
                std::printf("walk the program held the tap (charge %d): kind %d tapped again\n",
                            tappedCharge, firstKind);
            int kind = pitches == 1 || retap ? firstKind : -1;
            for (int k : rated)
                if (kind < 0 && !thrown.count(k)) kind = k;
            if (kind < 0) {
                std::vector<int> all(rated.begin(), rated.end());
                kind = all[next++ % all.size()];
            }
            if (pitches == 0) firstKind = kind;
            // The box shows four kinds at a time and turns its pages: his key goes down while
            // the box shows the kind (its first page follows the box's line).
            const size_t boxAt = size_t(box);
            const long firstPage = said.find({"game: box shows"}, boxAt, kStepWait);
            ASSERT_GE(firstPage, 0) << "the box showed no kinds";
            auto showsKind = [&](long index) {
                const std::vector<int> k =
                    Numbers(said.at(size_t(index)), std::strlen("game: box shows"));
                return std::find(k.begin(), k.end(), kind) != k.end();
            };
            if (!showsKind(firstPage)) {
                // The page the box shows now, else the pages to come.
                long page = firstPage, later = firstPage;
                while ((later = said.find({"game: box shows"}, size_t(later) + 1, 0)) >= 0)
                    page = later;
                while (!showsKind(page)) {
                    page = said.find({"game: box shows"}, size_t(page) + 1, kStepWait);
                    ASSERT_GE(page, 0) << "the box never showed kind " << kind;
                }
                offFirstPage.insert(kind);
                std::printf("walk kind %d shown on a later page: %s\n", kind,
                            said.at(size_t(page)).c_str());
            }
            int keyKind = kind;
            if (swapCurves && (kind == 6 || kind == 7)) keyKind = 13 - kind;
            at = said.size(); // what his keys bring comes after them
            Press(kBoxKeys[keyKind].button, kBoxKeys[keyKind].arrow);
            const long chosen = said.find({"game: chosen "}, at, kStepWait);
            ASSERT_GE(chosen, 0) << "no choice for kind " << kind;
            const int got =
                std::atoi(said.at(size_t(chosen)).c_str() + std::strlen("game: chosen "));
            at = size_t(chosen) + 1;
            if (got != kind && (got == 6 || got == 7) && (kind == 6 || kind == 7))
                swapCurves = true;
            EXPECT_TRUE(got == kind || swapCurves) << "asked " << kind << ", chose " << got;
            // A pause, as a hand makes one: on a loaded machine a step of the game can take
            // longer than a key's release and the next press, which it would then see as one.
            Sleep(600);
            if (pitches == 0) {
                // The box with his first choice marked, kept beside the other walks' pictures:
                // the chosen kind stands on yellow, which nothing else of the box's band shows.
                std::vector<uint32_t> picture;
                const fs::path artifacts = fs::current_path() / "artifacts";
                fs::create_directories(artifacts);
                ASSERT_TRUE(testsupport::xgrab(ProgramWindow(), 640, 480, picture));
                WritePicture(picture, 640, 480, artifacts / "keyboard_chosen.ppm");
                int marked = 0;
                for (int y = 0; y < 120; ++y)
                    for (int x = 160; x < 480; ++x) {
                        const uint32_t c = picture[size_t(y) * 640 + size_t(x)];
                        // The game's palette holds it as (240, 224, 64).
                        marked += (c >> 16 & 255) > 200 && (c >> 8 & 255) > 200 && (c & 255) < 110;
                    }
                std::printf("walk the chosen kind's mark: %d yellow pixels\n", marked);
                EXPECT_GT(marked, 300) << "the chosen kind plain in the box";
            }
            // Every third pitch aimed low, out of the zone, by an arrow held as he throws; the
            // others (the first of them) with no arrow: the middle.
            const bool arrow = pitches % 3 == 2;
            // The second pitch: Ctrl held through the wind-up, until the ball leaves the hand.
            if (pitches == 1)
                ASSERT_GE(HoldUntil("Control_L", said, {"game: speed "}, at, kStepWait), 0)
                    << "the held pitch never left the hand";
            else
                Press("Control_L", arrow ? "Down" : nullptr);
            const long pitch = said.find({"game: pitch "}, at, kStepWait);
            ASSERT_GE(pitch, 0) << "the pitch never went";
            const std::string went = said.at(size_t(pitch));
            at = size_t(pitch) + 1;
            const long speed = said.find({"game: speed "}, at, kStepWait);
            ASSERT_GE(speed, 0) << "the pitch never left the hand";
            int mph = -1, charge = -1;
            std::sscanf(said.at(size_t(speed)).c_str(), "game: speed %d charge %d", &mph, &charge);
            if (pitches == 0 || retap) {
                tappedMph = mph;
                tappedCharge = charge;
                retaps += retap;
                // When the tap counted as held: the key events the window handled from the
                // choice to the release, with their ticks, for the log.
                if (charge >= kTapChargeBelow)
                    for (long i = chosen; i < speed; ++i)
                        if (said.at(size_t(i)).rfind("front end: input ", 0) == 0)
                            std::printf("walk held tap: %s\n", said.at(size_t(i)).c_str());
            } else if (pitches == 1) {
                heldMph = mph;
                heldCharge = charge;
            }
            std::printf("walk %s, %s\n", went.c_str(), said.at(size_t(speed)).c_str());
            EXPECT_NE(went.find(" by pad"), std::string::npos) << went;
            const std::vector<int> p = Numbers(went, std::strlen("game: pitch "));
            if (!p.empty()) thrown.insert(p[0]);
            const int cell = std::atoi(went.c_str() + went.find(" cell ") + 6);
            if (!arrow) ++noArrow;
            EXPECT_EQ(cell, arrow ? 13 : 17) << went;
            ++pitches;
            if (allSeen()) break;
        }
    }
    seen = seenParts();
    if (!seenAll()) ADD_FAILURE() << "the walk ended before it saw everything: " << seen;
    std::printf("walk batting: %d swings by Ctrl, %d met the ball, %d takes at %.0f s\n", swings,
                contacts, takes, Elapsed());
    EXPECT_GE(swings, 1);
    EXPECT_GE(contacts, 1) << "no swing timed from the ball's flight met it";
    EXPECT_GE(takes, 1);

    int pitchedAfterFoul = 0;
    const int fouls = foulsOffPad(&pitchedAfterFoul);
    std::printf("walk pitching: %d pitches, %d with no arrow, kinds rated %zu thrown %zu, "
                "%d fouls, %d pitched after a foul, fielder ran %d, throws %d at %.0f s\n",
                pitches, noArrow, rated.size(), thrown.size(), fouls, pitchedAfterFoul,
                ranFielder ? 1 : 0, threw, Elapsed());
    std::printf("walk charge: tapped %d mph (charge %d), held %d mph (charge %d), kind %d; "
                "kinds shown %zu, thrown off the first page %zu\n",
                tappedMph, tappedCharge, heldMph, heldCharge, firstKind, shownKinds().size(),
                offFirstPage.size());
    EXPECT_EQ(heldCharge, 78643) << "held on every step of the wind-up";
    EXPECT_GT(heldMph, tappedMph);
    EXPECT_LT(tappedCharge, kTapChargeBelow) << "tapped " << retaps + 1 << " times";
    EXPECT_EQ(shownKinds(), rated);
    if (rated.size() > 4) {
        EXPECT_FALSE(offFirstPage.empty());
    }
    EXPECT_EQ(thrown, rated);
    EXPECT_GE(noArrow, 1);
    EXPECT_GE(fouls, 1);
    EXPECT_EQ(pitchedAfterFoul, fouls);
    EXPECT_TRUE(ranFielder);
    EXPECT_GE(threw, 1);

    // Every pitch of the halves the keyboard's side fields (the bottoms) is thrown by its pad,
    // the first after each change of sides too.
    int padPitches = 0, otherPitches = 0, batting = -1, inning = 0;
    for (size_t i = 0, n = said.size(); i < n; ++i) {
        const std::string line = said.at(i);
        int now = 0, bat = 0;
        if (std::sscanf(line.c_str(), "game: count %d %d", &now, &bat) == 2) {
            inning = now;
            batting = bat;
        }
        if (batting != 0 || line.rfind("game: pitch ", 0) != 0 ||
            line.find(" cell ") == std::string::npos)
            continue;
        if (line.find(" by pad") != std::string::npos)
            ++padPitches;
        else
            ++otherPitches;
        EXPECT_NE(line.find(" by pad"), std::string::npos) << "in the bottom of inning " << inning;
    }
    std::printf("walk the keyboard's halves: %d pitches by its pad, %d by the computer\n",
                padPitches, otherPitches);
    EXPECT_GE(padPitches, 1);

    testsupport::xsendclose(ProgramWindow());
    WaitFor(
        [&] {
            std::lock_guard<std::mutex> hold(said.lock);
            return said.ended;
        },
        60);
    reader.join();
    const int status = pclose(program);
    testsupport::xdriverclose();
    std::printf("walk program exit=%d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    dump.print();
    std::fflush(stdout);
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(KeyboardGameUnderXvfb, APersonPitchesAHalfInningFieldsAndBatsAtTheKeyboard) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    // The shared data set written before the child's clock starts (see writedataset).
    ASSERT_EQ(testsupport::writedataset(GAME_MKDATA), "");
    const std::string log =
        testsupport::runselfinxvfb("KeyboardGameUnderXvfb.DISABLED_Child", kWalkSeconds);
    for (size_t from = 0; from < log.size();) {
        const size_t end = std::min(log.find('\n', from), log.size());
        const std::string line = log.substr(from, end - from);
        if (line.rfind("walk ", 0) == 0) std::printf("%s\n", line.c_str());
        from = end + 1;
    }
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}

#endif
