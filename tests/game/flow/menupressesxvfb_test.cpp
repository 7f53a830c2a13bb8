// Presses and clicks counted once, on the real program under Xvfb, driven as a person drives it
// (a key held 60 to 200 ms, one at a time; a click held as long): the expansion draft's "SELECT
// TEAM:" box names its two clubs, its question boxes take a click on NO and Return; OKAY
// clicked on the season set-up's rules page leaves the club picker as it was; ten single arrow
// presses on the calendar move its cursor ten days; a name typed into the save box comes out
// as typed and is listed so; LOAD clicked in the calendar's load/save box, over a day the club
// plays, leaves the cursor on the next game and gives no game away. A second walk runs on one
// processor shared with busy loops, so that frames come late and unevenly as on a loaded
// machine, and presses and types again. What the screens show is read from the front end's
// trace.
// RealClock: MenuPressesUnderXvfb
#include "game/frontend/fepad.h"
#include "support/dataset.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include "xvfbprogram.h"
#include "xvfbtools.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

namespace {

using Copy = ProgramCopy;

constexpr int kTeamSelect = 2, kSeasonSetUp = 20, kCalendar = 21, kDraft = 37;
constexpr int kGameModeColumn = 5, kManagerColumn = 6, kAbortColumn = 40, kLoadSaveColumn = 96;
// The walk stays on front-end screens: a key's or a click's frames are waited for this long at
// most (ms); a frame of the loaded copy can take a second.
constexpr int kWalkBound = 8000;

// The rest of the last line of the log that starts with prefix ("" without one).
std::string LastLine(const std::string &said, const std::string &prefix) {
    for (size_t at = said.rfind(prefix); at != std::string::npos;
         at = at ? said.rfind(prefix, at - 1) : std::string::npos)
        if (at == 0 || said[at - 1] == '\n') {
            const size_t from = at + prefix.size();
            return said.substr(from, said.find('\n', from) - from);
        }
    return "";
}

int Lines(const std::string &said, const std::string &prefix) {
    int n = 0;
    for (size_t at = said.find(prefix); at != std::string::npos; at = said.find(prefix, at + 1))
        n += at == 0 || said[at - 1] == '\n';
    return n;
}

// A key held as a person holds it: 60 to 200 ms.
int Held(std::mt19937 &rng) {
    return 60 + int(rng() % 141);
}

// ---- the expansion draft ---------------------------------------------------------------------

// The draft's box as the screen traces it: its state, its lines, and each button's label and
// centre (half-resolution).
struct DraftBoxTrace {
    int state = -1;
    std::string text;
    std::string labels[2];
    int x[2] = {-1, -1}, y[2] = {-1, -1};
};
DraftBoxTrace LastDraftBox(const Copy &c) {
    DraftBoxTrace b;
    const std::string line = LastLine(c.said(), "front end: draft box ");
    char labels[2][64] = {};
    char text[128] = {};
    if (std::sscanf(line.c_str(), "%d [%127[^]]] [%63[^]]] %d %d [%63[^]]] %d %d", &b.state, text,
                    labels[0], &b.x[0], &b.y[0], labels[1], &b.x[1], &b.y[1]) >= 2)
        b.text = text;
    b.labels[0] = labels[0];
    b.labels[1] = labels[1];
    return b;
}

// MANAGER -> EXPANSION DRAFT from team select. The first question answered YES with Return;
// "SELECT TEAM:" names the two clubs, the second (the first club's) clicked; ABORT DRAFT? from
// the strip answered NO with a click (the draft goes on), then again, and YES with Return: back
// to team select.
void DraftRun(Copy &c, std::mt19937 &rng) {
    if (!c.reach(kTeamSelect, 1, 90)) return;
    // MANAGER -> EXPANSION DRAFT, tried again from team select should a key of the list go
    // astray on a loaded machine (another of its screens opens).
    for (int attempt = 0; attempt < 3 && c.entered(kDraft) == 0; ++attempt) {
        const int hub = c.entered(kTeamSelect);
        if (!c.menuList(kTeamSelect, kManagerColumn) || !c.listDown(3)) return;
        c.key("Return");
        if (WaitFor([&] { return c.entered(kDraft) > 0; }, 20)) break;
        std::printf("%s: the draft missed (attempt %d)\n", c.run.c_str(), attempt);
        c.key("Escape");
        if (!c.reach(kTeamSelect, hub + 1)) return;
    }
    if (!c.reach(kDraft)) return;
    ASSERT_TRUE(WaitFor([&] { return LastDraftBox(c).state == 2; }, 10)) << c.said();
    c.shot("draft_question");
    c.key("Return", Held(rng));
    ASSERT_TRUE(WaitFor([&] { return LastDraftBox(c).state == 4; }, 10))
        << "Return answered the first question\n"
        << c.said();
    const DraftBoxTrace team = LastDraftBox(c);
    c.shot("draft_selectteam");
    std::printf("%s: draft box \"%s\" buttons \"%s\" \"%s\"\n", c.run.c_str(), team.text.c_str(),
                team.labels[0].c_str(), team.labels[1].c_str());
    EXPECT_EQ(team.text, "SELECT TEAM:");
    // Club 19 is Orlando's, club 4 Nashville's.
    EXPECT_EQ(team.labels[0], "SUNRAYS") << "the first button names club 19";
    EXPECT_EQ(team.labels[1], "TROUBADOURS") << "the second button names club 4";
    ASSERT_GT(team.x[1], 0);
    c.hold(2 * team.x[1], 2 * team.y[1], Held(rng));
    ASSERT_TRUE(WaitFor([&] { return Lines(c.said(), "front end: draft answer 4 0") == 1; }, 10))
        << "a click answered SELECT TEAM: with its second club\n"
        << c.said();
    // ABORT DRAFT? answered NO with a click: the draft stays.
    for (int answer : {0, 1}) {
        const int asked = Lines(c.said(), "front end: draft box 8 ");
        for (int attempt = 0; attempt < 3 && Lines(c.said(), "front end: draft box 8 ") == asked;
             ++attempt)
            c.menu(kDraft, kAbortColumn, 800);
        ASSERT_EQ(Lines(c.said(), "front end: draft box 8 "), asked + 1) << c.said();
        const DraftBoxTrace abort = LastDraftBox(c);
        EXPECT_EQ(abort.labels[1], "NO");
        const std::string answered = "front end: draft answer 8 " + std::to_string(answer);
        if (answer == 0) {
            c.hold(2 * abort.x[1], 2 * abort.y[1], Held(rng));
            c.shot("draft_abort_no");
        } else {
            c.key("Return", Held(rng));
        }
        EXPECT_TRUE(WaitFor([&] { return Lines(c.said(), answered) == 1; }, 10)) << answered << "\n"
                                                                                 << c.said();
    }
    EXPECT_TRUE(c.reach(kTeamSelect, 2)) << "YES left the draft";
}

// ---- the season set-up -----------------------------------------------------------------------

// The set-up's trace: clubs chosen, the page (0 the clubs, 1 the rules) and the club the picker
// shows.
struct SetUpTrace {
    int clubs = -1, page = -1, shown = -1;
};
SetUpTrace LastSetUp(const Copy &c) {
    SetUpTrace t;
    std::sscanf(LastLine(c.said(), "front end: season set-up clubs ").c_str(),
                "%d page %d shown %d", &t.clubs, &t.page, &t.shown);
    return t;
}

// GAME MODE -> SEASON from team select, tried again should the keys come before the menu's
// list opened.
bool ToSeasonSetUp(Copy &c) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!c.menuList(kTeamSelect, kGameModeColumn) || !c.listDown(4)) return false;
        c.key("Return");
        if (WaitFor([&] { return c.entered(kSeasonSetUp) >= 1; }, 20)) return c.reach(kSeasonSetUp);
        const int hub = c.entered(kTeamSelect);
        c.key("Escape");
        if (!c.reach(kTeamSelect, hub + 1)) return false;
    }
    return false;
}

// The club the picker shows added, the rules page opened and its OKAY clicked (or Return), the
// season started: the calendar.
bool ToCalendar(Copy &c, bool clickOkay, std::mt19937 &rng) {
    if (!ToSeasonSetUp(c)) return false;
    for (int attempt = 0; attempt < 3 && LastSetUp(c).clubs < 1; ++attempt) {
        c.click(192, 400);
        WaitFor([&] { return LastSetUp(c).clubs >= 1; }, 5);
    }
    EXPECT_EQ(LastSetUp(c).clubs, 1) << c.said();
    for (int attempt = 0; attempt < 3 && LastSetUp(c).page != 1; ++attempt) {
        c.key("Return", Held(rng));
        WaitFor([&] { return LastSetUp(c).page == 1; }, 8);
    }
    EXPECT_EQ(LastSetUp(c).page, 1) << "the rules page\n" << c.said();
    const int shown = LastSetUp(c).shown;
    if (clickOkay) {
        // OKAY (x 112, y 182) stands over the club slider of the clubs page: held past the
        // button's repeat, the press must stay with OKAY.
        c.shot("setup_rules");
        c.hold(2 * 112 + 12, 2 * 182 + 8, 150 + int(rng() % 51), 1000);
        EXPECT_TRUE(WaitFor([&] { return LastSetUp(c).page == 0; }, 8)) << "OKAY taken";
        const SetUpTrace after = LastSetUp(c);
        c.shot("setup_okay");
        std::printf("%s: OKAY clicked: the picker showed club %d, shows %d\n", c.run.c_str(), shown,
                    after.shown);
        EXPECT_EQ(after.shown, shown) << "the club picker under OKAY moved";
        EXPECT_EQ(after.clubs, 1);
    } else {
        c.key("Return", Held(rng));
        EXPECT_TRUE(WaitFor([&] { return LastSetUp(c).page == 0; }, 8));
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        c.key("Return", Held(rng));
        if (WaitFor([&] { return c.entered(kCalendar) >= 1; }, 10)) break;
    }
    return c.reach(kCalendar);
}

// ---- the calendar ----------------------------------------------------------------------------

struct CalendarTrace {
    int club = -1, day = -1, given = -1;
    std::string cells; // rows of seven, '/' between
};
CalendarTrace LastCalendar(const Copy &c) {
    CalendarTrace t;
    char cells[64] = {};
    if (std::sscanf(LastLine(c.said(), "front end: calendar club ").c_str(),
                    "%d day %d given %d cells %63s", &t.club, &t.day, &t.given, cells) == 4)
        t.cells = cells;
    return t;
}
int Calendars(const Copy &c) {
    return Lines(c.said(), "front end: calendar club ");
}

// Ten single presses of Right, each held 60 to 200 ms: the cursor one day on each time. On a
// loaded machine the walk and the X server wait for a processor, and the program can see a key
// held much longer (a 159-ms press held 27 ticks at load 75): one it saw held for the repeat's
// delay and a period moves the cursor again by the front end's rule, at most once a period.
void TenPresses(Copy &c, std::mt19937 &rng) {
    std::vector<int> days{LastCalendar(c).day};
    std::vector<long> ticks; // each press as the program saw it held, -1 unknown
    ASSERT_GE(days[0], 0) << c.said();
    std::string held;
    for (int i = 0; i < 10; ++i) {
        const int drawn = Calendars(c);
        const int ms = Held(rng);
        const double at = Seconds();
        const int before = c.inputs();
        c.key("Right", ms);
        WaitFor([&] { return Calendars(c) > drawn; }, 10);
        days.push_back(LastCalendar(c).day);
        // How long the program saw it held (ticks from its press to its release).
        const std::string said = c.said();
        const long down = TraceInputTick(said, before + 1), up = TraceInputTick(said, before + 2);
        ticks.push_back(down >= 0 && up >= 0 ? up - down : -1);
        held += " " + std::to_string(ms) + "ms:" + std::to_string(days.back()) + " (" +
                std::to_string(int(1000 * (Seconds() - at))) + ", " +
                (down >= 0 && up >= 0 ? std::to_string(up - down) : std::string("?")) + "t)";
    }
    std::printf("%s: ten presses of Right from day %d:%s\n", c.run.c_str(), days[0], held.c_str());
    constexpr long kRepeats = FEPAD_REPEATDELAY + FEPAD_REPEATPERIOD;
    for (int i = 1; i <= 10; ++i) {
        const int moved = days[size_t(i)] - days[size_t(i) - 1];
        const long t = ticks[size_t(i) - 1];
        if (t < kRepeats) {
            EXPECT_EQ(moved, 1) << "press " << i << ", held as logged";
        } else {
            EXPECT_GE(moved, 1) << "press " << i << ", held as logged";
            EXPECT_LE(moved, 1 + (t - FEPAD_REPEATDELAY) / FEPAD_REPEATPERIOD)
                << "press " << i << ", held as logged";
        }
    }
}

// The calendar's LOAD/SAVE from the strip, an empty slot's row, SAVE, a name typed key by key
// and Return, the question answered: the box again lists the name as typed in that row.
void SaveUnderAName(Copy &c, int slot, const std::string &name, std::mt19937 &rng) {
    const int saves = Lines(c.said(), "front end: saves ");
    for (int attempt = 0; attempt < 3 && Lines(c.said(), "front end: saves ") == saves; ++attempt)
        c.menu(kCalendar, kLoadSaveColumn, 800);
    ASSERT_GT(Lines(c.said(), "front end: saves "), saves) << "the load/save box\n" << c.said();
    for (int i = 0; i < slot; ++i)
        c.key("Down", Held(rng));
    c.key("Right", Held(rng)); // SAVE
    // The name entry drops the keys queued before its first frame (the Return that opened it).
    c.key("Return", Held(rng), 1000);
    for (char ch : name) {
        const char key[2] = {ch, 0};
        c.key(key, 80 + int(rng() % 21));
    }
    c.shot("typed_" + name);
    c.key("Return", Held(rng), 1000); // the name ends: "SAVE SEASON GAME?"
    const int before = Lines(c.said(), "front end: saves ");
    c.key("Return", Held(rng), 1000); // OK: saved, the box closed
    EXPECT_EQ(Lines(c.said(), "front end: saves "), before) << "saved without a second listing";
    // The box again: the slot's name as typed.
    for (int attempt = 0; attempt < 3 && Lines(c.said(), "front end: saves ") == before; ++attempt)
        c.menu(kCalendar, kLoadSaveColumn, 800);
    const std::string listed = LastLine(c.said(), "front end: saves ");
    std::printf("%s: typed \"%s\", the box lists %s\n", c.run.c_str(), name.c_str(),
                listed.c_str());
    std::vector<std::string> rows;
    for (size_t at = listed.find('['); at != std::string::npos; at = listed.find('[', at + 1))
        rows.push_back(listed.substr(at + 1, listed.find(']', at) - at - 1));
    ASSERT_GT(rows.size(), size_t(slot)) << listed;
    EXPECT_EQ(rows[size_t(slot)], name) << "row " << slot;
    c.key("Escape", Held(rng));
}

// The load/save box opened over the calendar (its first slot the season just saved) and LOAD
// clicked as a person clicks: the cell under LOAD holds a game of the club's to be played, and
// after the load the cursor stands on the next game and no game was given to the computer.
void LoadOverADay(Copy &c, int nextGame, std::mt19937 &rng) {
    const int saves = Lines(c.said(), "front end: saves ");
    for (int attempt = 0; attempt < 3 && Lines(c.said(), "front end: saves ") == saves; ++attempt)
        c.menu(kCalendar, kLoadSaveColumn, 800);
    ASSERT_GT(Lines(c.said(), "front end: saves "), saves) << "the load/save box\n" << c.said();
    // LOAD: right-aligned at x 60 + 190, y 37 + 60 (half-resolution), over row 1, column 5.
    const int lx = 2 * 238, ly = 2 * 102;
    const CalendarTrace before = LastCalendar(c);
    ASSERT_EQ(before.cells.size(), 39u) << c.said();
    const char under = before.cells[8 + 5];
    std::printf("%s: before LOAD: club %d day %d given %d cells %s (under LOAD '%c')\n",
                c.run.c_str(), before.club, before.day, before.given, before.cells.c_str(), under);
    ASSERT_EQ(under, 'U') << "the day under LOAD holds a game to be played";
    const int drawn = Calendars(c);
    c.hold(lx, ly, 120 + int(rng() % 81), 1500);
    EXPECT_TRUE(WaitFor([&] { return Calendars(c) > drawn; }, 10)) << "the calendar after LOAD";
    Sleep(1500);
    const CalendarTrace after = LastCalendar(c);
    c.shot("calendar_loaded");
    std::printf("%s: after LOAD: club %d day %d given %d cells %s\n", c.run.c_str(), after.club,
                after.day, after.given, after.cells.c_str());
    EXPECT_EQ(after.day, nextGame) << "the cursor on the next game";
    EXPECT_EQ(after.given, before.given) << "no game given to the computer";
}

} // namespace

// Run by the tests below inside Xvfb; they report what they saw on stdout.
TEST(MenuPressesUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    TempDir scratch("menupresses_"), runtime("menupresses_rt_");
    const fs::path data = scratch.path / "data";
    ASSERT_EQ(testsupport::copydataset(GAME_MKDATA, data.string()), "");
    std::printf("data set at %.1f s\n", Seconds());
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    std::mt19937 rng(112);
    const bool loaded = std::getenv("MENUPRESSES_LOADED") != nullptr;
    Copy c{
        data,      scratch.path / "copy.log", 0, PicturesFolder(), loaded ? "loaded" : "quiet", "",
        kWalkBound};
    ASSERT_TRUE(c.start(runtime.path)) << c.said();
    if (!loaded) DraftRun(c, rng);
    if (ToCalendar(c, !loaded, rng)) {
        const int nextGame = LastCalendar(c).day;
        TenPresses(c, rng);
        SaveUnderAName(c, 0, loaded ? "batter" : "pitch", rng);
        if (!loaded) LoadOverADay(c, nextGame, rng);
    }
    c.close();
    std::printf("over at %.1f s\n", Seconds());
    if (HasFailure()) std::printf("the program said:\n%s\n", c.said().c_str());
    testsupport::xdriverclose();
}

TEST(MenuPressesUnderXvfb, PressesAndClicksCountOnce) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    // The shared data set written before the child's clock starts (see writedataset).
    ASSERT_EQ(testsupport::writedataset(GAME_MKDATA), "");
    const std::string log = testsupport::runselfinxvfb("MenuPressesUnderXvfb.DISABLED_Child", 600);
    std::printf("%s\n", log.c_str());
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}

// The same presses and typing on a loaded machine: the walk, its X server and the program share
// one processor (the last this test may use) with busy loops, so that frames come late and
// unevenly and events wait.
constexpr int kBusyLoops = 2;
TEST(MenuPressesUnderXvfb, PressesCountOnceOnALoadedMachine) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    TempDir scratch("menupresses_load_");
    // The shared data set written first, at full speed: on the loaded processor it takes minutes.
    ASSERT_EQ(testsupport::writedataset(GAME_MKDATA), "");
    const std::string self = fs::read_symlink("/proc/self").string();
    const fs::path cpuFile = scratch.path / "cpu", pids = scratch.path / "busy";
    ASSERT_EQ(Shell("taskset -cp " + self + " > '" + cpuFile.string() + "'"), 0);
    // "pid N's current affinity list: 0-7": the list, and its last processor.
    const std::string text = ReadAll(cpuFile);
    const std::string list =
        text.substr(text.rfind(' ') + 1, text.find('\n') - text.rfind(' ') - 1);
    const std::string cpu = list.substr(list.find_last_of(",-") + 1);
    // Each in a session of its own, as another program is: the scheduler shares the processor
    // between sessions first. Each spins only while this process lives, so a run killed midway
    // leaves none behind.
    for (int i = 0; i < kBusyLoops; ++i)
        Shell("setsid taskset -c " + cpu + " sh -c 'while kill -0 " + self +
              " 2>/dev/null; do :; done' >/dev/null 2>&1 & echo $! >> '" + pids.string() + "'");
    // What this process starts from now on runs on that processor.
    ASSERT_EQ(Shell("taskset -cp " + cpu + " " + self + " > /dev/null"), 0);
    const std::string log = testsupport::runselfinxvfb("MenuPressesUnderXvfb.DISABLED_Child", 900,
                                                       "MENUPRESSES_LOADED=1");
    Shell("taskset -cp " + list + " " + self + " > /dev/null");
    std::istringstream busy(ReadAll(pids));
    for (std::string pid; busy >> pid;)
        Shell("kill " + pid);
    std::printf("on processor %s of %s beside %d busy loops\n%s\n", cpu.c_str(), list.c_str(),
                kBusyLoops, log.c_str());
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}

#endif
