// A new user's road through the real program under Xvfb, with the keyboard and, where the
// keyboard has no key (the menu strip, the side of team select, a park of stadium select), the
// pointer: every event is sent by a second X client, and every screen the front end's trace
// names is pictured from outside and checked by its colours.
//
// Run 1: the legal notices, the intro (skipped with Enter), the logo, team select with both
// teams changed, choose controller with the keyboard moved to the home side, STADIUM SELECT
// from its menu, a park chosen and confirmed, then the park's fly-in, the loading picture and
// the game's frames. Run 2: GAME MODE -> SEASON, one club, a 13-game season; on the calendar
// all but the club's last game given to the computer; START simulates up to that game; the
// season saved under a typed name; the last game given away too and START to the end of the
// regular season; the standings and the awards. Run 3: the program again, the season loaded
// from the set-up's LOAD: calendar and standings the same in their table areas, pixel for
// pixel, as run 2's before the save; the season played to its end.
//
// Minutes on the real clock (the data set alone takes most of a minute and a half in the
// sanitizer build): scripts/soak runs it (GAME_SOAK=1); ./test samples the start of a game in
// ProgramEndToEnd, and a week of a season in SeasonWeekRoad: set up with the pointer, the club's
// first week given to the computer and simulated with START, the standings, the season saved;
// the save read by its file layout (every club's wins, losses, runs and games the sums of the
// schedule's played games, the club's games the calendar's played days); the program again and
// the season loaded, its calendar and standings as they were, pixel for pixel.
// RealClock: NewUserRoad SeasonWeekRoad
#include "game/frontend/femenu.h"
#include "support/dataset.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include "xvfbprogram.h"
#include "xvfbtools.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

namespace {

using Copy = ProgramCopy;

// The front end's screens over its blue scheme (team select, choose controller): the background.
constexpr uint32_t kBlueScheme = 0x10248c;
// The legal notice's background and the product logo's paper.
constexpr uint32_t kLegal = Shown(0x08C7), kLogo = 0xf7f3e7;

// Lines of a movie standing on every second display line with black between, as the fly-in is
// shown: black lines next to lit ones.
int MovieRows(const Picture &p) {
    if (p.empty()) return 0;
    std::vector<bool> black(kHeight, true);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth && black[size_t(y)]; ++x)
            black[size_t(y)] = p[size_t(y) * kWidth + size_t(x)] == 0;
    int rows = 0;
    for (int y = 0; y + 1 < kHeight; ++y)
        rows += black[size_t(y)] != black[size_t(y + 1)];
    return rows;
}

// Run 1: from the first picture to the game's frames.
void FirstRun(Copy &c) {
    // The legal notice, then the intro movie, cut short with Enter once it plays.
    EXPECT_TRUE(WaitFor([&] { return Count(c.grab(), kLegal) > 100000; }, 60)) << "no legal notice";
    c.shot("legal");
    EXPECT_TRUE(
        WaitFor([&] { return c.said().find("front end: intro\n") != std::string::npos; }, 90))
        << c.said();
    Sleep(1000);
    c.shot("intro");
    const double enter = Seconds();
    c.key("Return", 300, 0);
    // The logo (it cannot be skipped) follows at once: the intro runs five seconds.
    const bool logo = WaitFor(
        [&] { return c.said().find("front end: intro cut short\n") != std::string::npos; }, 3);
    std::printf("%s: intro %s %.1f s after Enter\n", c.run.c_str(), logo ? "cut short" : "NOT CUT",
                Seconds() - enter);
    EXPECT_TRUE(logo) << c.said();
    Sleep(600);
    EXPECT_GT(Count(c.shot("logo"), kLogo), 20000) << "the logo's paper";
    if (!c.reach(2)) return;
    const Picture before = c.shot("teamselect");
    EXPECT_GT(Count(before, kBlueScheme), 100000);
    // The pointer on the right half gives the keys the home side: one club on; on the left
    // half the visitors: two back.
    c.point(480, 300);
    c.key("Right");
    c.point(160, 300);
    c.keys("Left", 2);
    const Picture after = c.shot("teamselect_changed");
    EXPECT_GT(Differ(before, after, 0, 90, 320, 330), 2000) << "the visitors' panel";
    EXPECT_GT(Differ(before, after, 320, 90, 640, 330), 2000) << "the home panel";
    c.key("Return");
    if (!c.reach(6)) return;
    // The keyboard's pad (the first device, at home) over to the visitors and back home.
    const Picture home = c.shot("choosecontroller");
    EXPECT_GT(Count(home, kBlueScheme), 100000);
    c.keys("Left", 2);
    const Picture away = c.shot("choosecontroller_away");
    c.keys("Right", 2);
    const Picture back = c.shot("choosecontroller_home");
    EXPECT_GT(Differ(home, away, 320, 80, 640, 330), 1000) << "the pad left the home side";
    EXPECT_GT(Differ(home, away, 0, 80, 320, 330), 1000) << "the pad on the visitors' side";
    EXPECT_EQ(Differ(home, back, 0, 80, 640, 330), 0) << "the pad at home again";
    c.menu(6, 1);
    if (!c.reach(3)) return;
    const Picture stadium = c.shot("stadiumselect");
    EXPECT_GT(Differ(back, stadium, 320, 0, 640, 80), 1000) << "the title";
    // A park of the grid's first row, chosen with the pointer (the keyboard has no select).
    c.click(2 * 120, 2 * 100);
    c.shot("stadiumselect_chosen");
    c.key("Return");
    if (!c.reach(6, 2)) return;
    c.shot("choosecontroller_again");
    c.key("Return");
    // The fly-in, the loading picture and the game's frames, seen as they come.
    int flyin = 0, loading = 0, game = 0;
    WaitFor(
        [&] {
            for (int i = 0; i < 20 && !game; ++i) {
                const Picture p = c.grab();
                const int movie = MovieRows(p), band = Count(p, 0x102031);
                if (movie > 100 && !flyin) {
                    flyin = 1;
                    c.shot("flyin");
                }
                if (band > 20000 && !loading) {
                    loading = 1;
                    c.shot("loading");
                }
                if (Green(p) > 60000 && band == 0 && movie == 0) game = 1;
            }
            return game == 1;
        },
        120);
    c.shot("game");
    std::printf("%s: flyin=%d loading=%d game=%d at %.1f s\n", c.run.c_str(), flyin, loading, game,
                Seconds());
    EXPECT_EQ(flyin, 1);
    EXPECT_EQ(loading, 1);
    EXPECT_EQ(game, 1);
}

// The calendar's cells as the screen shows them: 7 days by 5 weeks of 40 x 22 half-resolution
// units from (16, 60), each of one colour by its state.
enum Cell { kNoDay, kUserHome, kUserAway, kCpuHome, kCpuAway, kPlayed, kNoGame };
constexpr int kCalendarX = 16, kCalendarY = 60, kCellW = 40, kCellH = 22;

Cell CellAt(const Picture &p, int row, int column) {
    // A patch right of the day's figure and above the opponent's letters, inside the cursor's
    // frame.
    const int x0 = 2 * (kCalendarX + kCellW * column) + 56,
              y0 = 2 * (kCalendarY + kCellH * row) + 8;
    struct Known {
        uint32_t rgb;
        Cell cell;
    } known[] = {{0x000000, kNoDay},   {0x1565C0, kUserHome}, {0xC62828, kUserAway},
                 {0x0D3C75, kCpuHome}, {0x7A1818, kCpuAway},  {0x616161, kPlayed},
                 {0x2E7D32, kNoGame}};
    const uint32_t c = p[size_t(y0 + 4) * kWidth + size_t(x0 + 4)];
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < int(sizeof known / sizeof known[0]); ++i) {
        const int dr = int(c >> 16 & 255) - int(known[i].rgb >> 16 & 255);
        const int dg = int(c >> 8 & 255) - int(known[i].rgb >> 8 & 255);
        const int db = int(c & 255) - int(known[i].rgb & 255);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return known[best].cell;
}

// A click on the calendar's day cell (row-major, 0..34).
void ClickCell(Copy &c, int cell) {
    c.click(2 * (16 + 40 * (cell % 7)) + 40, 2 * (60 + 22 * (cell / 7)) + 22);
}

std::string CalendarText(const Picture &p) {
    std::string text;
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 7; ++column)
            text += ".HACcP-"[CellAt(p, row, column)];
        text += row < 4 ? "/" : "";
    }
    return text;
}

int CountCells(const Picture &p, Cell which) {
    int n = 0;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 7; ++column)
            n += CellAt(p, row, column) == which;
    return n;
}
int UserCells(const Picture &p) {
    return CountCells(p, kUserHome) + CountCells(p, kUserAway);
}
int ComputerCells(const Picture &p) {
    return CountCells(p, kCpuHome) + CountCells(p, kCpuAway);
}

// The calendar's table (the day heads and the 35 cells) and the standings' (heads, five rows,
// the division tabs), in display pixels.
int CalendarDiffers(const Picture &a, const Picture &b) {
    return Differ(a, b, 2 * kCalendarX, 2 * (kCalendarY - 8), 2 * (kCalendarX + 7 * kCellW),
                  2 * (kCalendarY + 5 * kCellH));
}
int StandingsDiffer(const Picture &a, const Picture &b) {
    return Differ(a, b, 2 * 7, 2 * 76, 2 * 312, 2 * 188);
}

// The season's set-up after GAME MODE -> SEASON from team select: one club, 13 games.
bool SeasonFromTeamSelect(Copy &c) {
    if (!c.reach(2, 1, 90)) return false;
    c.shot("teamselect");
    c.menu(2, 5);
    c.shot("gamemode");
    c.keys("Down", 4);
    c.shot("gamemode_season");
    c.key("Return");
    return c.reach(20);
}

// Waits while the calendar simulates, until played cells number played and two pictures a
// second apart agree; that picture.
Picture WaitForPlayed(Copy &c, int played, double seconds) {
    Picture last;
    WaitFor(
        [&] {
            const Picture p = c.grab();
            const bool ok =
                CountCells(p, kPlayed) == played && !last.empty() && CalendarDiffers(p, last) == 0;
            last = p;
            Sleep(900);
            return ok;
        },
        seconds);
    return last;
}

// START until the regular season's end brings the standings: a day of tie-break games added
// at the end stops the simulation on the calendar, and START goes on with them.
bool StartToTheEnd(Copy &c) {
    for (int start = 0; start < 3; ++start) {
        c.key("Return");
        if (WaitFor([&] { return c.entered(22) >= 2; }, 60)) break;
        c.shot("calendar_stopped_" + std::to_string(start));
    }
    return c.reach(22, 2, 10);
}

struct SeasonPictures {
    Picture calendar, standings;
};

// Run 2: a season from the game-mode menu, simulated and saved on the way.
void SecondRun(Copy &c, SeasonPictures &saved) {
    if (!SeasonFromTeamSelect(c)) return;
    const Picture setup = c.shot("seasonsetup");
    // The picker's club added to the controlled clubs with the pointer (the keyboard's list has
    // the focus), then the rules: 13 games.
    c.click(192, 400);
    const Picture added = c.shot("seasonsetup_club");
    EXPECT_GT(Differ(setup, added, 380, 170, 620, 200), 200) << "the club in the list";
    EXPECT_EQ(Differ(setup, added, 380, 220, 620, 420), 0) << "one club alone";
    c.key("Return");
    const Picture rules = c.shot("seasonsetup_rules");
    c.key("Right");
    const Picture thirteen = c.shot("seasonsetup_13");
    EXPECT_GT(Differ(rules, thirteen, 200, 130, 640, 160), 100) << "the games row";
    c.key("Return");
    c.key("Return");
    if (!c.reach(21)) return;
    const Picture calendar = c.shot("calendar");
    std::printf("%s: calendar %s\n", c.run.c_str(), CalendarText(calendar).c_str());
    // Every game of the club but its last given to the computer; the cursor stands on the
    // first.
    std::vector<int> games;
    for (int cell = 0; cell < 35; ++cell) {
        const Cell k = CellAt(calendar, cell / 7, cell % 7);
        if (k == kUserHome || k == kUserAway) games.push_back(cell);
    }
    std::printf("%s: club games %zu\n", c.run.c_str(), games.size());
    EXPECT_GE(games.size(), 13u);
    if (games.empty()) return;
    // A click on a day is the same choice as the keyboard's second accept, which the X
    // driver's Control key, sent as an event without the server's modifier state, does not
    // reach the program as.
    for (size_t i = 0; i + 1 < games.size(); ++i)
        ClickCell(c, games[i]);
    Sleep(500);
    const Picture given = c.shot("calendar_given");
    std::printf("%s: given %s user=%d computer=%d\n", c.run.c_str(), CalendarText(given).c_str(),
                UserCells(given), ComputerCells(given));
    EXPECT_EQ(UserCells(given), 1);
    EXPECT_EQ(ComputerCells(given), int(games.size()) - 1);
    // START: the computer's days are simulated up to the club's last game.
    c.key("Return");
    const Picture simulated = WaitForPlayed(c, int(games.size()) - 1, 240);
    c.shot("calendar_simulated");
    std::printf("%s: simulated %s at %.1f s\n", c.run.c_str(), CalendarText(simulated).c_str(),
                Seconds());
    EXPECT_EQ(CountCells(simulated, kPlayed), int(games.size()) - 1);
    EXPECT_EQ(UserCells(simulated), 1);
    // The standings, from the calendar's menu, and back.
    c.menu(21, 21);
    if (!c.reach(22)) return;
    saved.standings = c.shot("standings_before_save");
    c.key("Return");
    if (!c.reach(21, 2)) return;
    saved.calendar = c.shot("calendar_before_save");
    // LOAD/SAVE: SAVE, the name typed, the question answered.
    c.menu(21, 96);
    c.shot("loadsave");
    c.key("Right");
    c.key("Return");
    for (const char *k : {"r", "o", "a", "d"})
        c.key(k);
    c.shot("loadsave_name");
    c.key("Return");
    c.shot("loadsave_ask");
    c.key("Return", 120, 1000);
    c.shot("saved");
    int files = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(c.data / "save"))
        ++files;
    std::printf("%s: %d files in the save folder\n", c.run.c_str(), files);
    EXPECT_GE(files, 1) << "nothing saved";
    EXPECT_EQ(CalendarDiffers(c.grab(), saved.calendar), 0) << "the box closed";
    // The last game given away too, and START to the end of the regular season. The strip keeps
    // the pointer's focus after the box: the pointer is taken onto the calendar first.
    c.point(2 * (16 + 40 * (games.back() % 7)) + 40, 2 * (60 + 22 * (games.back() / 7)) + 22);
    Sleep(500);
    ClickCell(c, games.back());
    const Picture last = c.shot("calendar_last_given");
    std::printf("%s: last given %s\n", c.run.c_str(), CalendarText(last).c_str());
    EXPECT_EQ(UserCells(last), 0);
    if (!StartToTheEnd(c)) return;
    const Picture final = c.shot("standings_final");
    EXPECT_GT(StandingsDiffer(final, saved.standings), 100) << "the last day's results";
    c.key("Return");
    if (!c.reach(38, 1, 30)) return;
    c.shot("awards");
}

// Run 3: the season loaded from the set-up's LOAD, the same as it was saved, played to its end.
void ThirdRun(Copy &c, const SeasonPictures &saved) {
    if (!SeasonFromTeamSelect(c)) return;
    c.menu(20, 97);
    c.shot("load");
    c.key("Return", 120, 1000);
    if (!c.reach(21)) return;
    const Picture calendar = c.shot("calendar_loaded");
    std::printf("%s: loaded %s calendar differs=%d\n", c.run.c_str(),
                CalendarText(calendar).c_str(), CalendarDiffers(calendar, saved.calendar));
    EXPECT_EQ(CalendarDiffers(calendar, saved.calendar), 0);
    EXPECT_EQ(UserCells(calendar), 1);
    c.menu(21, 21);
    if (!c.reach(22)) return;
    const Picture standings = c.shot("standings_loaded");
    std::printf("%s: standings differ=%d\n", c.run.c_str(),
                StandingsDiffer(standings, saved.standings));
    EXPECT_EQ(StandingsDiffer(standings, saved.standings), 0);
    c.key("Return");
    if (!c.reach(21, 2)) return;
    int last = -1;
    for (int cell = 0; cell < 35; ++cell) {
        const Cell k = CellAt(calendar, cell / 7, cell % 7);
        if (k == kUserHome || k == kUserAway) last = cell;
    }
    if (last < 0) return;
    ClickCell(c, last);
    if (!StartToTheEnd(c)) return;
    const Picture final = c.shot("standings_final");
    EXPECT_GT(StandingsDiffer(final, saved.standings), 100) << "the last day's results";
    c.key("Return");
    if (!c.reach(38, 1, 30)) return;
    c.shot("awards");
}

// ---- a week of a season, saved, read from its file and loaded again ----------------------

// The save file read by its layout: a 16-byte signature, version and kind words, the league
// block from byte 24 (its season block 68,532 bytes in), the slot's name at 123,432 and the
// sum of every byte before 123,464 at its end.
struct SavedSeason {
    std::string error; // empty when the file reads
    uint32_t kind = 0;
    std::string name;
    int days = 0, gamesPerTeam = 0, today = 0;
    std::vector<uint32_t> games; // every game word of the schedule's days
    struct Standing {
        int wins, losses, scored, allowed, played;
    } standings[30] = {};
    std::vector<int> managed;
};

uint32_t Le32(const std::vector<uint8_t> &b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

SavedSeason ReadSavedSeason(const fs::path &file) {
    SavedSeason s;
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    if (b.size() != 123468) {
        s.error = "size " + std::to_string(b.size());
        return s;
    }
    if (std::string(reinterpret_cast<const char *>(b.data())) != "VB98PC GAME")
        s.error = "signature";
    uint32_t sum = 0;
    for (size_t i = 0; i < 123464; ++i)
        sum += b[i];
    if (sum != Le32(b, 123464)) s.error = "checksum";
    s.kind = Le32(b, 20);
    s.name = std::string(reinterpret_cast<const char *>(b.data() + 123432));
    const size_t season = 24 + 68532;
    s.days = b[season + 13664];
    s.gamesPerTeam = b[season + 13665];
    s.today = b[season + 13666];
    for (int d = 0; d < s.days && d < 210; ++d)
        for (int g = 0; g < 15; ++g)
            s.games.push_back(Le32(b, season + 60 * size_t(d) + 4 * size_t(g)));
    for (int t = 0; t < 30; ++t) {
        const uint8_t *e = b.data() + season + 12600 + 8 * t;
        s.standings[t] = {e[0], e[1], e[2] | e[3] << 8, e[4] | e[5] << 8, e[6]};
    }
    for (int i = 0; i < 6; ++i) {
        const int8_t team = int8_t(b[season + 12840 + size_t(i)]);
        if (team >= 0) s.managed.push_back(team);
    }
    return s;
}

// The standings the schedule's played games make, team by team, against the saved ones; the
// number of the club's games played.
int CheckStandings(const SavedSeason &s, int club) {
    SavedSeason::Standing sum[30] = {};
    int clubPlayed = 0;
    for (uint32_t w : s.games) {
        const int a = int(w & 127) >= 64 ? int(w & 127) - 128 : int(w & 127);
        const int bTeam = int(w >> 7 & 127) >= 64 ? int(w >> 7 & 127) - 128 : int(w >> 7 & 127);
        if (a < 0 || !(w >> 15 & 1) || a >= 30 || bTeam < 0 || bTeam >= 30) continue;
        const int ra = int(w >> 18 & 127), rb = int(w >> 25 & 127);
        sum[a].played++;
        sum[bTeam].played++;
        sum[a].scored += ra;
        sum[a].allowed += rb;
        sum[bTeam].scored += rb;
        sum[bTeam].allowed += ra;
        (ra > rb ? sum[a].wins : sum[a].losses)++;
        (rb > ra ? sum[bTeam].wins : sum[bTeam].losses)++;
        clubPlayed += a == club || bTeam == club;
    }
    for (int t = 0; t < 30; ++t) {
        const auto &want = sum[t], &got = s.standings[t];
        EXPECT_EQ(got.wins, want.wins) << "team " << t;
        EXPECT_EQ(got.losses, want.losses) << "team " << t;
        EXPECT_EQ(got.scored, want.scored) << "team " << t;
        EXPECT_EQ(got.allowed, want.allowed) << "team " << t;
        EXPECT_EQ(got.played, want.played) << "team " << t;
    }
    return clubPlayed;
}

// The calendar once it stands still (faded in, the clicks' redraws done): two pictures a
// second apart the same in its table.
Picture SteadyCalendar(Copy &c, const std::string &name) {
    Picture last;
    WaitFor(
        [&] {
            const Picture p = c.grab();
            const bool ok = !last.empty() && CalendarDiffers(p, last) == 0;
            last = p;
            Sleep(1000);
            return ok;
        },
        30);
    return c.shot(name);
}

// GAME MODE -> SEASON from team select, tried again should the keys come before the menu's
// list opened (team select then takes them, and Return goes on to choose controller, which
// Escape leaves).
bool SeasonSetUp(Copy &c) {
    if (!c.reach(2, 1, 90)) return false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        c.menu(2, 5);
        Sleep(800);
        c.shot("gamemode_" + std::to_string(attempt));
        c.keys("Down", 4);
        c.key("Return");
        if (WaitFor([&] { return c.entered(20) >= 1; }, 20)) return c.reach(20);
        std::printf("%s: the season's set-up missed (attempt %d)\n", c.run.c_str(), attempt);
        const int teamSelect = c.entered(2);
        c.key("Escape");
        if (!c.reach(2, teamSelect + 1)) return false;
    }
    return false;
}

// The standings' own pictures: the column slider's two arrows from the season archive (the
// pennant's navy, not the common arrows' slate) at its ends (half-resolution 117 and 301, y 57),
// the table's header and rows in a scheme's frame colours, and the six division tabs.
void StandingsPictures(const Copy &c, const Picture &p) {
    auto navy = [](int r, int g, int b) { return r < 0x20 && g > r + 0x18 && b > g + 0x20; };
    const int left = CountIn(p, 234, 114, 258, 138, navy),
              right = CountIn(p, 602, 114, 626, 138, navy);
    auto frame = [](int r, int g, int b) {
        const uint32_t v = uint32_t(r << 16 | g << 8 | b);
        for (uint32_t k : {0x1993u, 0x1131u, 0x238Cu, 0x12C9u, 0x2B25u, 0x1A83u})
            if (v == Shown(k)) return true;
        return false;
    };
    const int rows = CountIn(p, 18, 184, 624, 324, frame),
              tabs = CountIn(p, 20, 348, 600, 372, frame);
    std::printf("%s: standings arrows %d/%d, rows %d, tabs %d\n", c.run.c_str(), left, right, rows,
                tabs);
    EXPECT_GT(left, 200) << "the slider's left arrow";
    EXPECT_GT(right, 200) << "the slider's right arrow";
    EXPECT_GT(rows, 30000) << "the table's row bands";
    EXPECT_GT(tabs, 5000) << "the division tabs";
}

struct WeekPictures {
    Picture calendar, standings;
    int played = -1;
};

// A 13-game season set up with the pointer, its first week's games of the club given to the
// computer and simulated with START, the standings looked at, the season saved.
void WeekRun(Copy &c, WeekPictures &week) {
    if (!SeasonSetUp(c)) return;
    const Picture setup = c.shot("seasonsetup");
    c.click(192, 400);
    const Picture added = c.shot("seasonsetup_club");
    EXPECT_GT(Differ(setup, added, 380, 170, 620, 200), 200) << "the club in the list";
    c.key("Return");
    c.key("Right");
    c.key("Return");
    c.key("Return");
    if (!c.reach(21)) return;
    const Picture calendar = SteadyCalendar(c, "calendar");
    std::vector<int> firstWeek;
    for (int cell = 0; cell < 7; ++cell) {
        const Cell k = CellAt(calendar, 0, cell);
        if (k == kUserHome || k == kUserAway) firstWeek.push_back(cell);
    }
    std::printf("%s: calendar %s, first week's club games %zu\n", c.run.c_str(),
                CalendarText(calendar).c_str(), firstWeek.size());
    ASSERT_GE(firstWeek.size(), 2u);
    // Each day given with a click, clicked again should the click not show (a press shorter
    // than a frame of a loaded machine can pass unseen).
    for (int cell : firstWeek)
        for (int attempt = 0; attempt < 3; ++attempt) {
            ClickCell(c, cell);
            if (WaitFor(
                    [&] {
                        const Cell k = CellAt(c.grab(), 0, cell);
                        return k == kCpuHome || k == kCpuAway;
                    },
                    5))
                break;
            std::printf("%s: day %d not given (attempt %d)\n", c.run.c_str(), cell, attempt);
        }
    const Picture given = SteadyCalendar(c, "calendar_given");
    EXPECT_EQ(ComputerCells(given) - ComputerCells(calendar), int(firstWeek.size()));
    c.key("Return");
    const Picture simulated = WaitForPlayed(c, int(firstWeek.size()), 120);
    c.shot("calendar_week");
    std::printf("%s: after the week %s at %.1f s\n", c.run.c_str(),
                CalendarText(simulated).c_str(), Seconds());
    week.played = CountCells(simulated, kPlayed);
    EXPECT_EQ(week.played, int(firstWeek.size()));
    c.menu(21, 21);
    if (!c.reach(22)) return;
    week.standings = c.shot("standings_week");
    StandingsPictures(c, week.standings);
    c.key("Return");
    if (!c.reach(21, 2)) return;
    week.calendar = c.shot("calendar_before_save");
    c.menu(21, 96);
    c.key("Right");
    // The name entry drops the keys queued before its first frame (the Enter that opened it):
    // typing waits for it.
    c.key("Return", 120, 1000);
    for (const char *k : {"w", "e", "e", "k"})
        c.key(k);
    c.key("Return");
    c.key("Return", 120, 1000);
    c.shot("saved");
}

// The program again: the season loaded from the set-up's LOAD shows the same calendar and
// standings.
void WeekLoadRun(Copy &c, const WeekPictures &week) {
    if (!SeasonSetUp(c)) return;
    c.menu(20, 97);
    c.shot("load");
    c.key("Return", 120, 1000);
    if (!c.reach(21)) return;
    const Picture calendar = c.shot("calendar_loaded");
    EXPECT_EQ(CalendarDiffers(calendar, week.calendar), 0) << "the calendar";
    EXPECT_EQ(CountCells(calendar, kPlayed), week.played);
    c.menu(21, 21);
    if (!c.reach(22)) return;
    EXPECT_EQ(StandingsDiffer(c.shot("standings_loaded"), week.standings), 0) << "the standings";
}

} // namespace

// Run by the test below inside Xvfb; it reports what it saw on stdout.
TEST(NewUserRoad, DISABLED_Child) {
    setbuf(stdout, nullptr);
    TempDir scratch("newuser_"), runtime("newuser_rt_");
    fs::path data = scratch.path / "data";
    // NEWUSER_RUNS names the runs to make ("23"), for a run of part of the road.
    const std::string written = testsupport::copydataset(GAME_MKDATA, data.string());
    ASSERT_EQ(written, "");
    std::printf("data set at %.1f s\n", Seconds());
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    const char *keep = std::getenv("FE_FRAME_DIR");
    const std::string pictures = keep ? keep : (fs::current_path() / "artifacts").string();

    const std::string runs = std::getenv("NEWUSER_RUNS") ? std::getenv("NEWUSER_RUNS") : "123";
    if (runs.find('1') != std::string::npos) {
        Copy first{data, scratch.path / "run1.log", 0, pictures, "run1", ""};
        ASSERT_TRUE(first.start(runtime.path)) << first.said();
        FirstRun(first);
        first.close();
        std::printf("run1 said:\n%s\n", first.said().c_str());
    }
    SeasonPictures saved;
    if (runs.find('2') != std::string::npos) {
        Copy second{data, scratch.path / "run2.log", 0, pictures, "run2", ""};
        ASSERT_TRUE(second.start(runtime.path)) << second.said();
        SecondRun(second, saved);
        second.close();
        std::printf("run2 said:\n%s\n", second.said().c_str());
    }
    if (runs.find('3') != std::string::npos) {
        Copy third{data, scratch.path / "run3.log", 0, pictures, "run3", ""};
        ASSERT_TRUE(third.start(runtime.path)) << third.said();
        ThirdRun(third, saved);
        third.close();
        std::printf("run3 said:\n%s\n", third.said().c_str());
    }
    testsupport::xdriverclose();
}

TEST(NewUserRoad, FromTheFirstPictureToAGameAndThroughASeasonSavedAndLoaded) {
    if (!std::getenv("GAME_SOAK")) GTEST_SKIP() << "a soak test (GAME_SOAK=1)";
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty()) GTEST_SKIP() << why;
    const std::string log = testsupport::runselfinxvfb("NewUserRoad.DISABLED_Child", 900);
    std::printf("%s\n", log.c_str());
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}

#endif

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

TEST(SeasonWeekRoad, DISABLED_Child) {
    setbuf(stdout, nullptr);
    TempDir scratch("seasonweek_"), runtime("seasonweek_rt_");
    const fs::path data = scratch.path / "data";
    ASSERT_EQ(testsupport::copydataset(GAME_MKDATA, data.string()), "");
    std::printf("data set at %.1f s\n", Seconds());
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    const std::string pictures = PicturesFolder();
    WeekPictures week;
    {
        Copy first{data, scratch.path / "week1.log", 0, pictures, "week1", ""};
        ASSERT_TRUE(first.start(runtime.path)) << first.said();
        WeekRun(first, week);
        first.close();
        std::printf("run 1 over at %.1f s\n", Seconds());
    }
    // The save, read by its layout: the season's standings are its played games' sums.
    const fs::path file = data / "save" / "SEAS01.SAV";
    ASSERT_TRUE(fs::exists(file)) << "no season saved";
    const SavedSeason saved = ReadSavedSeason(file);
    ASSERT_EQ(saved.error, "");
    EXPECT_EQ(saved.kind, 0u);
    EXPECT_EQ(saved.name, "week");
    EXPECT_EQ(saved.gamesPerTeam, 13);
    ASSERT_EQ(saved.managed.size(), 1u) << "one club managed";
    const int played = CheckStandings(saved, saved.managed[0]);
    std::printf("saved: day %d of %d, club %d played %d (calendar %d)\n", saved.today, saved.days,
                saved.managed[0], played, week.played);
    EXPECT_EQ(played, week.played) << "the club's games played";
    EXPECT_EQ(saved.standings[saved.managed[0]].played, week.played);
    int all = 0;
    for (const auto &t : saved.standings)
        all += t.played;
    EXPECT_GT(all, 2 * week.played) << "the other clubs played their week too";
    {
        Copy second{data, scratch.path / "week2.log", 0, pictures, "week2", ""};
        ASSERT_TRUE(second.start(runtime.path)) << second.said();
        WeekLoadRun(second, week);
        second.close();
        std::printf("run 2 over at %.1f s\n", Seconds());
    }
    testsupport::xdriverclose();
}

TEST(SeasonWeekRoad, AWeekSimulatedSavedReadFromItsFileAndLoadedAfterARestart) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty()) GTEST_SKIP() << why;
    const std::string log = testsupport::runselfinxvfb("SeasonWeekRoad.DISABLED_Child", 600);
    std::printf("%s\n", log.c_str());
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}

#endif
