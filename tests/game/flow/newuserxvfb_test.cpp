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
// first week given to the computer and simulated with START, the standings; from the calendar's
// strip the home-run leaders of both leagues, a player's line of a club's statistics table, a
// trade the roster rules refuse (a club's only first baseman for a catcher) and one they accept
// (a pitcher for a pitcher), a created player; the season saved. The save read by its file
// layout (every club's wins, losses, runs and games the sums of the schedule's played games,
// the club's games the calendar's played days; the leaders' and the line's figures the players'
// saved records, the rosters holding the accepted trade and not the refused one, the created
// player with the free agents); the program again and the season loaded, its calendar and
// standings as they were, pixel for pixel, the leaders and the line the same, the trade and the
// created player on the trade screen's panels. What the screens list is read from the front
// end's trace; their pictures are checked by colour classes.
// RealClock: NewUserRoad SeasonWeekRoad
#include "game/frontend/femenu.h"
#include "support/dataset.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include "savedgame.h"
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
#include <sstream>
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

// A click on the calendar's day cell (row-major, 0..34), held as a person holds it: it flips
// the day's game once.
void ClickCell(Copy &c, int cell) {
    c.hold(2 * (16 + 40 * (cell % 7)) + 40, 2 * (60 + 22 * (cell / 7)) + 22);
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

// The season's save read by its layout (savedgame.h for the file around the league block):
// the season block 68,532 bytes into the league block.
struct SavedSeason {
    std::string error; // empty when the file is a whole season saved under its name
    int days = 0, gamesPerTeam = 0, today = 0;
    std::vector<uint32_t> games; // every game word of the schedule's days
    struct Standing {
        int wins, losses, scored, allowed, played;
    } standings[30] = {};
    std::vector<int> managed;
    int rosters[36][25] = {};                   // player ids by team and slot, -1 empty
    std::vector<std::vector<uint32_t>> batting; // 850 records of 16 words, by batting index
    int createdIds[25] = {};                    // -1 free
    std::string createdNames[25];
};

SavedSeason ReadSavedSeason(const fs::path &file, const std::string &name) {
    SavedSeason s;
    const std::vector<uint8_t> b = ReadSavedFile(file);
    s.error = SavedGameFault(b, 0, name);
    if (b.size() != kSavedGameSize) return s;
    const size_t season = kSavedLeague + 68532;
    s.days = b[season + 13664];
    s.gamesPerTeam = b[season + 13665];
    s.today = b[season + 13666];
    for (int d = 0; d < s.days && d < 210; ++d)
        for (int g = 0; g < 15; ++g)
            s.games.push_back(SavedLe32(b, season + 60 * size_t(d) + 4 * size_t(g)));
    for (int t = 0; t < 30; ++t) {
        const uint8_t *e = b.data() + season + 12600 + 8 * t;
        s.standings[t] = {e[0], e[1], e[2] | e[3] << 8, e[4] | e[5] << 8, e[6]};
    }
    for (int i = 0; i < 6; ++i) {
        const int8_t team = int8_t(b[season + 12840 + size_t(i)]);
        if (team >= 0) s.managed.push_back(team);
    }
    // The league block's rosters (36 team records of 72 bytes from 156, 25 two-byte ids from
    // byte 22 of each), batting records (64 bytes from 2,748 by batting index) and created
    // players (names of 32 bytes from 67,232, ids from 68,032).
    const size_t league = kSavedLeague;
    for (int t = 0; t < 36; ++t)
        for (int slot = 0; slot < 25; ++slot) {
            const size_t at = league + 156 + 72 * size_t(t) + 22 + 2 * size_t(slot);
            s.rosters[t][slot] = int16_t(uint16_t(b[at] | b[at + 1] << 8));
        }
    for (int i = 0; i < 850; ++i) {
        std::vector<uint32_t> words;
        for (int w = 0; w < 16; ++w)
            words.push_back(SavedLe32(b, league + 2748 + 64 * size_t(i) + 4 * size_t(w)));
        s.batting.push_back(words);
    }
    for (int k = 0; k < 25; ++k) {
        s.createdIds[k] = int32_t(SavedLe32(b, league + 68032 + 4 * size_t(k)));
        const char *name = reinterpret_cast<const char *>(b.data() + league + 67232 + 32 * k);
        s.createdNames[k] = std::string(name, strnlen(name, 31));
    }
    return s;
}

// A batting figure of a player's season record, by the record's field table (word, lowest bit,
// width): the writer's own table, copied here field by field.
struct BatField {
    int word, shift, width;
};
constexpr BatField kGames{0, 0, 8}, kRuns{0, 8, 8}, kHomeRuns{5, 21, 7}, kRbi{0, 24, 8},
    kSteals{0, 16, 8}, kDoubles{5, 9, 7}, kSingles{5, 0, 9}, kCaught{1, 18, 6}, kAtBats{6, 0, 10},
    kTriples{5, 16, 5};

// The batting index of a player: a stock id (0 .. 824) itself, a created player 825 + his entry
// in the created list; -1 for none.
int BattingIndex(const SavedSeason &s, int id) {
    if (id >= 0 && id < 825) return id;
    for (int k = 0; k < 25; ++k)
        if (s.createdIds[k] == id) return 825 + k;
    return -1;
}

int Figure(const SavedSeason &s, int id, BatField f) {
    const int index = BattingIndex(s, id);
    if (index < 0 || size_t(index) >= s.batting.size()) return -1;
    return int(s.batting[size_t(index)][size_t(f.word)] >> f.shift & ((1u << f.width) - 1));
}

// The team whose roster holds id in the save, -1 for none.
int TeamOf(const SavedSeason &s, int id) {
    for (int t = 0; t < 36; ++t)
        for (int slot = 0; slot < 25; ++slot)
            if (s.rosters[t][slot] == id) return t;
    return -1;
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

// ---- the leaders, a player's line, trades and a created player, from the trace -----------

// The text after prefix on the last line of the program's trace that starts with it; empty
// when there is none.
std::string LastTrace(const std::string &said, const std::string &prefix) {
    const size_t at = said.rfind("\n" + prefix);
    if (at == std::string::npos) return "";
    const size_t from = at + 1 + prefix.size(), end = said.find('\n', from);
    return said.substr(from, end == std::string::npos ? std::string::npos : end - from);
}
int TraceCount(const std::string &said, const std::string &prefix) {
    int n = 0;
    for (size_t at = said.find("\n" + prefix); at != std::string::npos;
         at = said.find("\n" + prefix, at + 1))
        ++n;
    return n;
}

// The leaders page as the trace gives it ("stat 3 scope 2 stock 0 top 0: id=figure ...").
struct LeadersTrace {
    int stat = -1, scope = -1, stock = -1;
    std::vector<std::pair<int, std::string>> rows; // player id, figure shown
};
LeadersTrace ParseLeaders(const std::string &line) {
    LeadersTrace t;
    int top = 0, used = 0;
    if (std::sscanf(line.c_str(), "stat %d scope %d stock %d top %d:%n", &t.stat, &t.scope,
                    &t.stock, &top, &used) != 4)
        return t;
    std::istringstream in(line.substr(size_t(used)));
    for (std::string item; in >> item;) {
        const size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        t.rows.push_back({std::atoi(item.substr(0, eq).c_str()), item.substr(eq + 1)});
    }
    return t;
}

// The home-run leaders of both leagues against the save: each place's player and figure are his
// saved record's, the figures run down, and no player of a club of the season's grid that played
// and is left out has more than the last place.
void CheckHomeRunLeaders(const SavedSeason &s, const LeadersTrace &t, const std::string &when) {
    ASSERT_EQ(t.stat, 3) << when << ": the HR column";
    EXPECT_EQ(t.scope, 2) << when << ": both leagues";
    EXPECT_EQ(t.stock, 0) << when << ": this season's figures";
    ASSERT_EQ(t.rows.size(), 30u) << when;
    std::vector<int> listed;
    int last = 1 << 30;
    for (const auto &[id, text] : t.rows) {
        ASSERT_GE(id, 0) << when << ": a place without a player";
        const int hr = Figure(s, id, kHomeRuns);
        EXPECT_EQ(text, std::to_string(hr)) << when << ": player " << id;
        EXPECT_LE(hr, last) << when << ": the places run down";
        last = std::min(last, hr);
        listed.push_back(id);
    }
    EXPECT_GE(Figure(s, t.rows[0].first, kHomeRuns), 1) << when << ": a week hits home runs";
    // The season's club grid, which the leaders cover, shows no expansion clubs (4 and 19),
    // though they play the season's games.
    for (int team = 0; team < 30; ++team) {
        if (s.standings[team].played == 0 || team == 4 || team == 19) continue;
        for (int id : s.rosters[team]) {
            if (id < 0 || std::find(listed.begin(), listed.end(), id) != listed.end()) continue;
            EXPECT_LE(Figure(s, id, kHomeRuns), last)
                << when << ": player " << id << " of team " << team << " left out";
        }
    }
}

// The statistics table's chosen row as the trace gives it ("club 3 stock 0 mode 0 slot 0 id 345
// |Pos=C|...|").
struct LineTrace {
    int club = -1, stock = -1, slot = -1, id = -1;
    std::map<std::string, std::string> figures; // by the column's label
};
LineTrace ParseLine(const std::string &line) {
    LineTrace t;
    int mode = 0, used = 0;
    if (std::sscanf(line.c_str(), "club %d stock %d mode %d slot %d id %d %n", &t.club, &t.stock,
                    &mode, &t.slot, &t.id, &used) != 5)
        return t;
    size_t at = size_t(used);
    while (at < line.size() && line[at] == '|') {
        const size_t end = line.find('|', at + 1);
        if (end == std::string::npos) break;
        const std::string item = line.substr(at + 1, end - at - 1);
        const size_t eq = item.find('=');
        if (eq != std::string::npos) t.figures[item.substr(0, eq)] = item.substr(eq + 1);
        at = end;
    }
    return t;
}

// A player's line against his saved record: the counting figures as they stand, the average
// from hits and at-bats.
void CheckLine(const SavedSeason &s, const LineTrace &t, const std::string &when) {
    ASSERT_GE(t.id, 0) << when;
    EXPECT_EQ(t.stock, 0) << when << ": this season's figures";
    EXPECT_EQ(s.rosters[t.club][t.slot], t.id) << when << ": the player's slot in the save";
    const int singles = Figure(s, t.id, kSingles), doubles = Figure(s, t.id, kDoubles),
              triples = Figure(s, t.id, kTriples), homers = Figure(s, t.id, kHomeRuns),
              atBats = Figure(s, t.id, kAtBats);
    const int hits = singles + doubles + triples + homers;
    const std::pair<const char *, int> want[] = {
        {"G", Figure(s, t.id, kGames)},
        {"AB", atBats},
        {"R", Figure(s, t.id, kRuns)},
        {"H", hits},
        {"2B", doubles},
        {"3B", triples},
        {"HR", homers},
        {"TB", singles + 2 * doubles + 3 * triples + 4 * homers},
        {"RBI", Figure(s, t.id, kRbi)},
        {"SB", Figure(s, t.id, kSteals)},
        {"CS", Figure(s, t.id, kCaught)},
    };
    for (const auto &[label, value] : want)
        EXPECT_EQ(t.figures.count(label) ? t.figures.at(label) : "(none)", std::to_string(value))
            << when << ": " << label << " of player " << t.id;
    ASSERT_GT(atBats, 0) << when;
    const std::string average = t.figures.count("BA") ? t.figures.at("BA") : "-1";
    EXPECT_NEAR(std::atof(average.c_str()) * 1000, 1000.0 * hits / atBats, 1.0)
        << when << ": BA " << average;
}

// The trade screen's panels as the trace last gave them: team and listed ids.
struct PanelTrace {
    int team = -1, cursor = -1;
    std::vector<int> ids;
};
PanelTrace ParsePanel(const std::string &said, int panel) {
    PanelTrace p;
    const std::string line =
        LastTrace(said, "front end: trade panel " + std::to_string(panel) + " ");
    int used = 0;
    if (std::sscanf(line.c_str(), "team %d cursor %d:%n", &p.team, &p.cursor, &used) != 2) return p;
    std::istringstream in(line.substr(size_t(used)));
    for (int id; in >> id;)
        p.ids.push_back(id);
    return p;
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
        if (!c.menuList(2, 5)) return false;
        c.shot("gamemode_" + std::to_string(attempt));
        if (!c.listDown(4)) return false;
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
    std::string leaders, line;                       // the trace's leaders page and player's line
    int lineRow = 0;                                 // the table's row of that line
    int refused[2] = {-1, -1}, traded[2] = {-1, -1}; // the two trades' players, left and right
};

// Leaves the screen with Escape, back on the calendar.
bool BackToCalendar(Copy &c) {
    const int calendar = c.entered(21);
    c.key("Escape");
    return c.reach(21, calendar + 1);
}

// One of the strip's lists on the calendar (STATS 23, MANAGER 60), its item'th entry chosen with
// the keys, and the screen it opens (slot) reached.
bool FromCalendarList(Copy &c, int column, int item, int slot) {
    const int before = c.entered(slot);
    if (!c.menuList(21, column) || !c.listDown(item)) return false;
    c.key("Return");
    if (!c.reach(slot, before + 1)) return false;
    // The pointer off the strip, whose focus it would otherwise keep from the page's keys.
    c.point(320, 240);
    return true;
}

// Waits for a new trace line with prefix (more than `before` of them), written to its end;
// its text. (The key that changed it has had its two frames drawn: key() waited for them.)
std::string NextTrace(Copy &c, const std::string &prefix, int before, double seconds = 10) {
    WaitFor(
        [&] {
            const std::string said = c.said();
            const size_t at = said.rfind("\n" + prefix);
            return TraceCount(said, prefix) > before &&
                   said.find('\n', at + 1) != std::string::npos;
        },
        seconds);
    return LastTrace(c.said(), prefix);
}

// STATS -> LEAGUE LEADERS: the HR column (right), both leagues (the strip's BOTH LEAGUES),
// pictured; the page's trace.
std::string LeadersVisit(Copy &c, const std::string &name) {
    const std::string prefix = "front end: leaders ";
    if (!FromCalendarList(c, 23, 1, 25)) return "";
    for (int attempt = 0; attempt < 4 && ParseLeaders(LastTrace(c.said(), prefix)).stat != 3;
         ++attempt) {
        const int before = TraceCount(c.said(), prefix);
        c.key("Right");
        NextTrace(c, prefix, before, 3);
    }
    // Both leagues, from the strip.
    for (int attempt = 0; attempt < 3 && ParseLeaders(LastTrace(c.said(), prefix)).scope != 2;
         ++attempt) {
        const int before = TraceCount(c.said(), prefix);
        c.menu(209, 45);
        NextTrace(c, prefix, before, 3);
        c.point(320, 240);
    }
    Sleep(500);
    const Picture p = c.shot(name);
    // The chosen head and its figures in yellow, names in white.
    EXPECT_GT(CountIf(p, [](int r, int g, int b) { return r > 0xE0 && g > 0xE0 && b < 0x40; }), 300)
        << name;
    EXPECT_GT(CountIf(p, [](int r, int g, int b) { return r > 0xE0 && g > 0xE0 && b > 0xE0; }),
              1000)
        << name;
    const std::string line = LastTrace(c.said(), prefix);
    std::printf("%s: leaders %s\n", c.run.c_str(), line.c_str());
    BackToCalendar(c);
    return line;
}

// STATS -> ALL TEAMS: the grid's first club, this season's figures (4 switches them), the
// table's row moved down to row (or, when row is -1, to the first player with at-bats); the
// chosen row's trace and its row.
std::string LineVisit(Copy &c, int &row, const std::string &name) {
    const std::string prefix = "front end: statistics ";
    if (!FromCalendarList(c, 23, 0, 34)) return "";
    int before = TraceCount(c.said(), prefix);
    c.key("Return");
    LineTrace t = ParseLine(NextTrace(c, prefix, before));
    for (int attempt = 0; attempt < 3 && t.stock != 0; ++attempt) {
        before = TraceCount(c.said(), prefix);
        c.key("4");
        t = ParseLine(NextTrace(c, prefix, before, 3));
    }
    int at = 0;
    const auto wanted = [&] {
        return row >= 0 ? at == row
                        : t.figures.count("AB") && t.figures["AB"] != "0" && t.figures["AB"] != "";
    };
    for (int step = 0; step < 40 && at < 24 && !wanted(); ++step) {
        before = TraceCount(c.said(), prefix);
        c.key("Down");
        const LineTrace next = ParseLine(NextTrace(c, prefix, before, 3));
        if (next.slot != t.slot) ++at;
        t = next;
    }
    row = at;
    Sleep(500);
    const Picture p = c.shot(name);
    EXPECT_GT(CountIf(p, [](int r, int g, int b) { return r > 0xE0 && g > 0xE0 && b < 0x40; }), 50)
        << name << ": the chosen row's name in yellow";
    const std::string line = LastTrace(c.said(), prefix);
    std::printf("%s: line %s\n", c.run.c_str(), line.c_str());
    c.key("Escape"); // the table back to the grid (its frames drawn: key() waits for them)
    BackToCalendar(c);
    return line;
}

// A click on a trade panel's row (panel 0 left, 1 right; half-resolution rows of 14 from 76),
// clicked again until the trace shows done (a press shorter than a frame of a loaded machine
// can pass unseen).
bool ClickTradeRow(Copy &c, int panel, int row, const std::function<bool()> &done) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        c.click(2 * ((panel ? 164 : 6) + 75), 2 * (76 + 14 * row + 5));
        if (WaitFor(done, 3)) return true;
        std::printf("%s: trade row %d/%d click not taken (attempt %d)\n", c.run.c_str(), panel, row,
                    attempt);
    }
    return false;
}
bool CursorAt(Copy &c, int panel, int cursor) {
    return ParsePanel(c.said(), panel).cursor == cursor;
}

// The panel's cursor moved down with the keys (the panel has the focus) until its player is a
// pitcher (stock ids 0 .. 340 by the stock layout); that player, -1 for none.
int DownToPitcher(Copy &c, int panel) {
    for (int step = 0; step < 30; ++step) {
        const PanelTrace p = ParsePanel(c.said(), panel);
        if (p.cursor >= 0 && size_t(p.cursor) < p.ids.size() && p.ids[size_t(p.cursor)] <= 340)
            return p.ids[size_t(p.cursor)];
        const int before = TraceCount(c.said(), "front end: trade panel ");
        c.key("Down");
        NextTrace(c, "front end: trade panel ", before, 3);
    }
    return -1;
}

// MANAGER -> TRADE PLAYER: the free agents (left) and team 0 (right). Refused: the free agents'
// first stock player (after the created ones), a catcher of the pool, for team 0's only first
// baseman (by the stock layout, position players in position order: two catchers, then the
// first baseman, id 343); the screen's rules must refuse it. Accepted: a pitcher of the pool for
// one of team 0's.
void TradeVisit(Copy &c, WeekPictures &week) {
    if (!FromCalendarList(c, 60, 2, 26)) return;
    const Picture entered = c.shot("trade");
    const PanelTrace left = ParsePanel(c.said(), 0), right = ParsePanel(c.said(), 1);
    ASSERT_EQ(left.team, 35) << "the free agents on the left";
    ASSERT_EQ(right.team, 0) << "team 0 on the right";
    // Each panel under its own club's logo: the free agents' grey and white (not the hidden
    // team's gold), team 0's navy and orange.
    const auto gold = [](int r, int g, int b) {
        return r > 0xD0 && g > 0xB0 && g < 0xD8 && b > 0x60 && b < 0x98;
    };
    const auto grey = [](int r, int g, int b) {
        return r > 0x28 && r < 0x40 && g > 0x28 && g < 0x40 && b > 0x28 && b < 0x40;
    };
    const int agents[2] = {CountIn(entered, 24, 92, 112, 150, gold),
                           CountIn(entered, 24, 92, 112, 150, grey)};
    std::printf("%s: the free agents' logo: %d gold, %d grey\n", c.run.c_str(), agents[0],
                agents[1]);
    EXPECT_LT(agents[0], 20) << "the hidden team's logo over the free agents";
    EXPECT_GT(agents[1], 200) << "the free agents' own logo";
    ASSERT_GE(right.ids.size(), 3u);
    EXPECT_EQ(right.ids[2], 343) << "team 0's first baseman in its third slot";
    // The pool's first position player (a catcher), after the created players.
    int catcher = 0;
    while (size_t(catcher) < left.ids.size() &&
           (left.ids[size_t(catcher)] < 785 || left.ids[size_t(catcher)] > 824))
        ++catcher;
    ASSERT_LT(catcher, 6) << "the pool's catcher on the panel's first rows";
    if (catcher > 0) {
        ASSERT_TRUE(ClickTradeRow(c, 0, catcher, [&] { return CursorAt(c, 0, catcher); }));
    }
    // The refused trade: team 0's third row chosen, then clicked again (the trade).
    const std::string made = "front end: trade made ";
    ASSERT_TRUE(ClickTradeRow(c, 1, 2, [&] { return CursorAt(c, 1, 2); }));
    const int before = TraceCount(c.said(), made);
    ASSERT_TRUE(ClickTradeRow(c, 1, 2, [&] { return TraceCount(c.said(), made) > before; }));
    ASSERT_EQ(LastTrace(c.said(), made), "2") << "the trade of the only first baseman is refused";
    week.refused[0] = left.ids[size_t(catcher)];
    week.refused[1] = right.ids[2];
    Sleep(800);
    const Picture bad = c.shot("trade_refused");
    EXPECT_GT(Differ(entered, bad, 0, 0, kWidth, kHeight), 2000) << "the BAD TRADE box";
    c.key("Return"); // the box closed (its frames drawn: key() waits for them)
    // The accepted trade: a pitcher on each side, MAKE TRADE from the strip.
    ASSERT_TRUE(ClickTradeRow(c, 1, 3, [&] { return CursorAt(c, 1, 3); }));
    week.traded[1] = DownToPitcher(c, 1);
    const int next = catcher == 1 ? 2 : 1;
    ASSERT_TRUE(ClickTradeRow(c, 0, next, [&] { return CursorAt(c, 0, next); }));
    week.traded[0] = DownToPitcher(c, 0);
    std::printf("%s: refused %d for %d; trading %d for %d\n", c.run.c_str(), week.refused[0],
                week.refused[1], week.traded[0], week.traded[1]);
    ASSERT_GE(week.traded[0], 0);
    ASSERT_GE(week.traded[1], 0);
    const int asked = TraceCount(c.said(), made);
    for (int attempt = 0; attempt < 3 && TraceCount(c.said(), made) == asked; ++attempt) {
        c.menu(26, 31);
        WaitFor([&] { return TraceCount(c.said(), made) > asked; }, 3);
    }
    c.point(320, 240);
    EXPECT_EQ(LastTrace(c.said(), made), "0") << "two pitchers traded";
    const PanelTrace after[2] = {ParsePanel(c.said(), 0), ParsePanel(c.said(), 1)};
    for (int k = 0; k < 2; ++k) {
        const auto &ids = after[k].ids;
        EXPECT_NE(std::find(ids.begin(), ids.end(), week.traded[1 - k]), ids.end()) << k;
        EXPECT_EQ(std::find(ids.begin(), ids.end(), week.traded[k]), ids.end()) << k;
    }
    c.shot("trade_made");
    BackToCalendar(c);
}

// MANAGER -> CREATE PLAYER: a name typed, Return stores the player and leaves.
void CreateVisit(Copy &c) {
    if (!FromCalendarList(c, 60, 1, 29)) return;
    c.shot("create");
    for (const char *k : {"z", "e", "d", "space", "q"})
        c.key(k);
    c.shot("create_name");
    const int calendar = c.entered(21);
    c.key("Return");
    c.reach(21, calendar + 1);
}

// The standings from the calendar's strip, the column clicked again should the screen not come
// (a press shorter than a frame of a loaded machine can pass unseen).
bool StandingsFromCalendar(Copy &c) {
    const int before = c.entered(22);
    for (int attempt = 0; attempt < 3; ++attempt) {
        c.menu(21, 21);
        if (WaitFor([&] { return c.entered(22) > before; }, 10)) break;
        std::printf("%s: the standings' column not taken (attempt %d)\n", c.run.c_str(), attempt);
    }
    return c.reach(22, before + 1);
}

// A 13-game season set up with the pointer, its first week's games of the club given to the
// computer and simulated with START, the standings looked at, the season saved.
void WeekRun(Copy &c, WeekPictures &week) {
    if (!SeasonSetUp(c)) return;
    const Picture setup = c.shot("seasonsetup");
    // ADD clicked again should the club not show in the list (a press shorter than a frame of
    // a loaded machine can pass unseen).
    for (int attempt = 0; attempt < 3; ++attempt) {
        c.click(192, 400);
        if (WaitFor([&] { return Differ(setup, c.grab(), 380, 170, 620, 200) > 200; }, 3)) break;
        std::printf("%s: the club not added (attempt %d)\n", c.run.c_str(), attempt);
    }
    const Picture added = c.shot("seasonsetup_club");
    EXPECT_GT(Differ(setup, added, 380, 170, 620, 200), 200) << "the club in the list";
    c.key("Return");
    // The rules page as the screen traces it, Return again should it not come (a key lost on a
    // loaded machine); its picture is taken only then: one taken before it showed let the
    // page's own change pass for the games row's, which stayed at 52 games.
    const auto onRules = [&] {
        return LastTrace(c.said(), "front end: season set-up clubs ").find(" page 1") !=
               std::string::npos;
    };
    for (int attempt = 0; attempt < 3 && !WaitFor(onRules, 8); ++attempt) {
        std::printf("%s: no rules page yet (attempt %d)\n", c.run.c_str(), attempt);
        c.key("Return");
    }
    ASSERT_TRUE(onRules()) << "the rules page";
    const Picture rules = c.shot("seasonsetup_rules");
    // 13 games, the games row's step pressed again should the row not change (a key lost on a
    // loaded machine leaves the season at 52 games).
    for (int attempt = 0; attempt < 3; ++attempt) {
        c.key("Right", 40); // let go well before the key repeats
        if (WaitFor([&] { return Differ(rules, c.grab(), 200, 130, 640, 160) > 100; }, 3)) break;
        std::printf("%s: the games row unchanged (attempt %d)\n", c.run.c_str(), attempt);
    }
    c.shot("seasonsetup_13");
    // The rules accepted, then the season started: Return again while the calendar does not
    // come (a key lost on a loaded machine), never once it has.
    c.key("Return");
    for (int attempt = 0; attempt < 3; ++attempt) {
        c.key("Return");
        if (WaitFor([&] { return c.entered(21) >= 1; }, 8)) break;
        std::printf("%s: no calendar yet (attempt %d)\n", c.run.c_str(), attempt);
    }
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
    // Ctrl flips the game under the cursor (the last day clicked) back to the club and again to
    // the computer, the cell showing each at once.
    const int last = firstWeek.back();
    auto shows = [&](bool computer) {
        return WaitFor(
            [&] {
                const Cell k = CellAt(c.grab(), 0, last);
                return computer ? k == kCpuHome || k == kCpuAway : k == kUserHome || k == kUserAway;
            },
            5);
    };
    c.key("Control_L");
    EXPECT_TRUE(shows(false)) << "Ctrl gave the day back to the club";
    c.shot("calendar_ctrl");
    c.key("Control_L");
    EXPECT_TRUE(shows(true)) << "Ctrl gave the day to the computer again";
    // START, pressed again should no day start playing (a key lost on a loaded machine).
    for (int attempt = 0; attempt < 3; ++attempt) {
        c.key("Return");
        if (WaitFor([&] { return CountCells(c.grab(), kPlayed) > 0; }, 45)) break;
        std::printf("%s: START not taken (attempt %d)\n", c.run.c_str(), attempt);
    }
    const Picture simulated = WaitForPlayed(c, int(firstWeek.size()), 120);
    c.shot("calendar_week");
    std::printf("%s: after the week %s at %.1f s\n", c.run.c_str(), CalendarText(simulated).c_str(),
                Seconds());
    week.played = CountCells(simulated, kPlayed);
    EXPECT_EQ(week.played, int(firstWeek.size()));
    if (!StandingsFromCalendar(c)) return;
    week.standings = c.shot("standings_week");
    StandingsPictures(c, week.standings);
    c.key("Return");
    if (!c.reach(21, 2)) return;
    week.calendar = c.shot("calendar_before_save");
    // The leaders, a player's line, two trades and a created player, before the save.
    week.lineRow = -1;
    CreateVisit(c);
    week.leaders = LeadersVisit(c, "leaders");
    week.line = LineVisit(c, week.lineRow, "line");
    TradeVisit(c, week);
    std::printf("%s: visits done at %.1f s\n", c.run.c_str(), Seconds());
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
void WeekLoadRun(Copy &c, const WeekPictures &week, WeekPictures &loaded) {
    if (!SeasonSetUp(c)) return;
    c.menu(20, 97);
    c.shot("load");
    c.key("Return", 120, 1000);
    if (!c.reach(21)) return;
    const Picture calendar = c.shot("calendar_loaded");
    EXPECT_EQ(CalendarDiffers(calendar, week.calendar), 0) << "the calendar";
    EXPECT_EQ(CountCells(calendar, kPlayed), week.played);
    if (!StandingsFromCalendar(c)) return;
    EXPECT_EQ(StandingsDiffer(c.shot("standings_loaded"), week.standings), 0) << "the standings";
    c.key("Return");
    if (!c.reach(21, 2)) return;
    // The leaders and the line as they were; the trade and the created player on the trade
    // screen's panels.
    int row = week.lineRow;
    loaded.leaders = LeadersVisit(c, "leaders_loaded");
    loaded.line = LineVisit(c, row, "line_loaded");
    EXPECT_EQ(loaded.leaders, week.leaders) << "the leaders after the load";
    EXPECT_EQ(loaded.line, week.line) << "the player's line after the load";
    if (!FromCalendarList(c, 60, 2, 26)) return;
    c.shot("trade_loaded");
    const PanelTrace agents = ParsePanel(c.said(), 0), team0 = ParsePanel(c.said(), 1);
    const auto has = [](const PanelTrace &p, int id) {
        return std::find(p.ids.begin(), p.ids.end(), id) != p.ids.end();
    };
    EXPECT_TRUE(has(team0, week.traded[0])) << "the pool's pitcher on team 0";
    EXPECT_TRUE(has(agents, week.traded[1])) << "team 0's pitcher with the free agents";
    EXPECT_TRUE(has(team0, week.refused[1])) << "the first baseman kept";
    EXPECT_TRUE(has(agents, week.refused[0])) << "the catcher kept";
    EXPECT_FALSE(agents.ids.empty() || agents.ids[0] < 826) << "the created player heads them";
    BackToCalendar(c);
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
        first.opening = true; // the first run looks at the opening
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
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    // The shared data set written before the child's clock starts (see writedataset).
    ASSERT_EQ(testsupport::writedataset(GAME_MKDATA), "");
    const std::string log = testsupport::runselfinxvfb("NewUserRoad.DISABLED_Child", 900);
    std::printf("%s\n", log.c_str());
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}

#endif

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

// The walk stays on front-end screens: a key's or a click's frames are waited for this long at
// most (ms), longer than the default, which a game's keys wait out in full.
constexpr int kWalkBound = 5000;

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
        Copy first{data, scratch.path / "week1.log", 0, pictures, "week1", "", kWalkBound};
        ASSERT_TRUE(first.start(runtime.path)) << first.said();
        WeekRun(first, week);
        first.close();
        std::printf("run 1 over at %.1f s\n", Seconds());
    }
    // The save, read by its layout: the season's standings are its played games' sums.
    const fs::path file = data / "save" / "SEAS01.SAV";
    ASSERT_TRUE(fs::exists(file)) << "no season saved";
    const SavedSeason saved = ReadSavedSeason(file, "week");
    ASSERT_EQ(saved.error, "") << "a season saved as \"week\"";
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
    // The leaders, the line, the trades and the created player, by the save.
    CheckHomeRunLeaders(saved, ParseLeaders(week.leaders), "saved");
    CheckLine(saved, ParseLine(week.line), "saved");
    EXPECT_EQ(TeamOf(saved, week.traded[0]), 0) << "the pool's pitcher on team 0";
    EXPECT_GE(TeamOf(saved, week.traded[1]), 33) << "team 0's pitcher in the pool";
    EXPECT_EQ(TeamOf(saved, week.refused[1]), 0) << "the refused trade's first baseman";
    EXPECT_GE(TeamOf(saved, week.refused[0]), 33) << "the refused trade's catcher";
    std::printf("saved: created %d '%s' on team %d\n", saved.createdIds[0],
                saved.createdNames[0].c_str(), TeamOf(saved, saved.createdIds[0]));
    EXPECT_EQ(saved.createdNames[0], "zed q");
    EXPECT_GE(saved.createdIds[0], 826);
    EXPECT_EQ(TeamOf(saved, saved.createdIds[0]), 35) << "the created player with the free agents";
    WeekPictures loaded;
    {
        Copy second{data, scratch.path / "week2.log", 0, pictures, "week2", "", kWalkBound};
        ASSERT_TRUE(second.start(runtime.path)) << second.said();
        WeekLoadRun(second, week, loaded);
        second.close();
        std::printf("run 2 over at %.1f s\n", Seconds());
    }
    CheckHomeRunLeaders(saved, ParseLeaders(loaded.leaders), "loaded");
    CheckLine(saved, ParseLine(loaded.line), "loaded");
    testsupport::xdriverclose();
}

TEST(SeasonWeekRoad, AWeekSimulatedSavedReadFromItsFileAndLoadedAfterARestart) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    // The shared data set written before the child's clock starts (see writedataset).
    ASSERT_EQ(testsupport::writedataset(GAME_MKDATA), "");
    const std::string log = testsupport::runselfinxvfb("SeasonWeekRoad.DISABLED_Child", 600);
    std::printf("%s\n", log.c_str());
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}

#endif
