// Front-end screens through the real program under Xvfb, in one start of the program on the
// builder's data set: every screen is reached from team select, pictured from outside, checked
// by the colours of its regions, and left again.
//
// The scouting view: STATS -> ALL TEAMS on team select's strip (the pointer), a club and a
// player of its table chosen with the keys, the view opened with Return; its MATCH UP page
// reached with the keys (right twice) and, after the keys took it back to the statistics page,
// with the pointer on the view's strip. Both lists of the page are read from the picture: the
// two headings in yellow, then a white name on each row the program's trace counts, and nothing
// on the rows after them. The view left with Escape, then the statistics screen.
//
// The expansion draft from team select's MANAGER list: its questions answered with the keyboard's
// Ctrl, a pool player chosen with Tab and the arrows, and the strip's SCOUTING REPORT: the
// scouting view of the player the draft names, drawn over it; then the draft aborted.
//
// The set-up screens' pointer controls, in the same start of the program, each change read from
// the picture by the highlight colour's pixels or by the region that changed: the quick-options
// box's volume labels whole beside their tracks; the series set-up's arrow (the key steps and
// its label lights) and slider (the other panel's club changes and its place lights); the
// lineup card's statistic arrows (the column heads change).
//
// The post-season, last: on the playoff schedule a club seeded by the keyboard's Ctrl and one by
// the pointer (a cell clicked, then clicked again), the 1-1-1 length chosen; on the first
// bracket view each user game switched to a computer game (Ctrl, or its row clicked twice) and
// each round played with Return; the tree, a line's detail clicked, and the final's award, then
// team select again. The program's trace names the seeds and the game under the cursor.
//
// On request only (SCREENS_RUNS naming "derby"), a probe of the derby set-up's road: the page key
// after clicks on spots where nothing lies and on an empty entrant row, and OPTIONS -> CREDITS,
// Escape, then Return (the controllers follow, not the credits again), and Escape on the set-up
// then Return on team select.
// RealClock: ScreensUnderXvfb
#include "game/frontend/felabels.h"
#include "game/screens/posched.h"
#include "game/screens/scoutview.h"
#include "mkdata/feartwriter.h"
#include "support/dataset.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include "xvfbprogram.h"
#include "xvfbtools.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

namespace {

// Team select's screen slot and the statistics screen's.
constexpr int kTeamSelect = 2, kStatInfo = 34;
// The scouting view's strip (its menu key) and its MATCH UP column.
constexpr int kScoutMenu = 205, kMatchUpColumn = 46;

bool Yellow(int r, int g, int b) {
    return r > 0xE0 && g > 0xE0 && b < 0x40;
}
bool White(int r, int g, int b) {
    return r > 0xE0 && g > 0xE0 && b > 0xE0;
}

// The last trace line of the scouting view: its page and the two lists' lengths.
struct ScoutTrace {
    int tab = -1, club = -1, slot = -1, best = -1, worst = -1;
};
ScoutTrace LastScout(const std::string &said) {
    ScoutTrace t;
    const size_t at = said.rfind("front end: scouting tab ");
    if (at != std::string::npos)
        std::sscanf(said.c_str() + at, "front end: scouting tab %d club %d slot %d match-ups %d %d",
                    &t.tab, &t.club, &t.slot, &t.best, &t.worst);
    return t;
}
int Times(const std::string &said, const std::string &what) {
    int n = 0;
    for (size_t at = said.find(what); at != std::string::npos; at = said.find(what, at + 1))
        ++n;
    return n;
}

// The MATCH UP page as the picture shows it: the two yellow headings at the left edge, six rows
// apart, each followed by five rows (a row is SCOUT_MATCHUPROW units, two display rows each); a
// white name on each of the first `count` rows and none below them ("Record not available." on
// the first row when count is 0).
void CheckMatchUps(const Picture &p, const ScoutTrace &t, const std::string &name) {
    ASSERT_EQ(p.size(), size_t(kWidth) * kHeight) << name;
    std::vector<int> headings;
    for (int y = 120; y < kHeight - 40; ++y) {
        const bool lit = CountIn(p, 20, y, 110, y + 1, Yellow) > 0;
        const bool above = CountIn(p, 20, y - 1, 110, y, Yellow) > 0;
        if (lit && !above) headings.push_back(y);
    }
    ASSERT_EQ(headings.size(), 2u) << name << ": the two headings";
    constexpr int kRow = 2 * SCOUT_MATCHUPROW;
    EXPECT_EQ(headings[1] - headings[0], 6 * kRow) << name;
    const int bottom = headings[1] + 5 * kRow + kRow / 2;
    // The stripes behind the lists: the panel's and the stripe's colours.
    const int panel = CountIn(p, 16, headings[0], 624, bottom, [](int r, int g, int b) {
        return uint32_t(r << 16 | g << 8 | b) == Shown(0x1A83);
    });
    const int stripe = CountIn(p, 16, headings[0], 624, bottom, [](int r, int g, int b) {
        return uint32_t(r << 16 | g << 8 | b) == Shown(0x2B25);
    });
    EXPECT_GT(panel, 20000) << name;
    EXPECT_GT(stripe, 20000) << name;
    const int counts[2] = {t.best, t.worst};
    for (int list = 0; list < 2; ++list)
        for (int row = 0; row < 5; ++row) {
            const int y = headings[size_t(list)] + kRow * (row + 1) - 2;
            const int white = CountIn(p, 36, y, 400, y + kRow - 2, White);
            const bool named = row < counts[list] || (counts[list] == 0 && row == 0);
            std::printf("%s: list %d row %d: %d white pixels\n", name.c_str(), list, row, white);
            if (named)
                EXPECT_GT(white, 40) << name << ": list " << list << " row " << row;
            else
                EXPECT_EQ(white, 0) << name << ": list " << list << " row " << row;
        }
}

void ScoutingRun(ProgramCopy &c) {
    if (!c.toTeamSelect()) return;
    // STATS, then ALL TEAMS (the list's third item).
    if (!c.menuList(kTeamSelect, 2) || !c.listDown(2)) return;
    c.key("Return");
    if (!c.reach(kStatInfo)) return;
    c.shot("statinfo");
    // A club of the grid, a player of its table, the view.
    c.key("Right");
    c.keys("Down", 2);
    c.key("Return");
    c.keys("Down", 2);
    c.shot("statinfo_table");
    c.key("Return");
    ASSERT_TRUE(WaitFor([&] { return LastScout(c.said()).tab == 0; }, 30)) << "no scouting view\n"
                                                                           << c.said();
    Sleep(800);
    c.shot("scouting");
    // MATCH UP by the keys: two pages right, each tapped (a key held past the repeat delay on a
    // loaded machine turns two pages) and waited for in the view's trace.
    for (const int tab : {1, 2}) {
        c.tap("Right");
        ASSERT_TRUE(WaitFor([&] { return LastScout(c.said()).tab == tab; }, 60)) << c.said();
    }
    const ScoutTrace keys = LastScout(c.said());
    std::printf("%s: match-ups of club %d slot %d: %d best, %d worst\n", c.run.c_str(), keys.club,
                keys.slot, keys.best, keys.worst);
    EXPECT_GE(keys.best, 1) << "a player of last season names his match-ups";
    EXPECT_GE(keys.worst, 1);
    CheckMatchUps(c.shotOnScreen("scouting_matchups_keys"), keys, "keys");
    // Back to the statistics page by the keys, MATCH UP again by the pointer.
    for (const int tab : {1, 0}) {
        c.tap("Left");
        ASSERT_TRUE(WaitFor([&] { return LastScout(c.said()).tab == tab; }, 60)) << c.said();
    }
    const int before = Times(c.said(), "front end: scouting tab 2 ");
    for (int tries = 0; tries < 3 && Times(c.said(), "front end: scouting tab 2 ") == before;
         ++tries) {
        c.menu(kScoutMenu, kMatchUpColumn);
        WaitFor([&] { return Times(c.said(), "front end: scouting tab 2 ") > before; }, 5);
    }
    ASSERT_GT(Times(c.said(), "front end: scouting tab 2 "), before) << c.said();
    const ScoutTrace pointer = LastScout(c.said());
    EXPECT_EQ(pointer.best, keys.best);
    EXPECT_EQ(pointer.worst, keys.worst);
    CheckMatchUps(c.shotOnScreen("scouting_matchups_pointer"), pointer, "pointer");
    // Out of the view and the statistics screen, back on team select.
    c.key("Escape");
    Sleep(800);
    c.key("Escape");
    c.key("Escape");
    c.reach(kTeamSelect, 2);
}

// ---- the set-up screens' pointer controls ----------------------------------------------------

// The front end's highlight colour as the window shows it.
bool Highlight(int r, int g, int b) {
    return uint32_t(r << 16 | g << 8 | b) == Shown(0xF5C0);
}
// A volume track, red or its yellow fill.
bool Track(int r, int g, int b) {
    return r > 0xB0 && b < 0x70 && (g < 0x70 || g > 0xB0);
}
// Pixels in the highlight colour in a rectangle given in half-resolution units.
int Lit(const Picture &p, int x0, int y0, int x1, int y1) {
    return CountIn(p, 2 * x0, 2 * y0, 2 * x1, 2 * y1, Highlight);
}

// GAME MODE's item by steps below the first, chosen (the list opened by the pointer).
void ChooseGameMode(ProgramCopy &c, int steps, const char *name) {
    if (!c.menuList(kTeamSelect, 5) || !c.listDown(steps)) return;
    c.shot(std::string("gamemode_") + name);
    c.key("Return");
}

// The pointer moved off the menu strip into the screen: a screen entered with the pointer on
// the strip leaves the strip its focus until the pointer moves.
void Settle(ProgramCopy &c) {
    c.point(2 * 150, 2 * 120);
    c.point(2 * 160, 2 * 125);
    Sleep(300);
}

// A click at a point given in half-resolution units (click() waits until two frames have read
// the release).
void ClickHalf(ProgramCopy &c, int x, int y) {
    c.click(2 * x, 2 * y);
}

void QuickOptionsVolumes(ProgramCopy &c) {
    constexpr int X = 59, Y = 45; // the box's corner
    // The box open (the front end traces it), then drawn.
    const std::string opened = "front end: box 5 77\n";
    const int before = c.lines(opened);
    c.menu(kTeamSelect, 77);
    EXPECT_TRUE(WaitFor([&] { return c.lines(opened) > before; }, 30)) << "no quick options";
    c.settle(kDrawn, 3000);
    // The box scrolled to its end: a click at the foot of its scroll bar (x + 194, y + 15, 120
    // long); rows 5 to 12 show, the music's in place 4 and the announcer's in place 7.
    ClickHalf(c, X + 197, Y + 15 + 118);
    const auto label = [&](const Picture &p, int place) {
        const int y = Y + 2 + 15 * place;
        return Lit(p, X + 88, y, X + 99, y + 11);
    };
    const auto track = [&](const Picture &p, int place) {
        return CountIn(p, 2 * (X + 100), 2 * (Y + 3 + 15 * place), 2 * (X + 185),
                       2 * (Y + 3 + 15 * place + 6), Track);
    };
    // The scroll and the rows it brings take frames, which a loaded machine stretches past the
    // click's wait: the picture once every row shows its label and track (at most 10 s).
    WaitFor(
        [&] {
            const Picture p = c.grab();
            for (const int place : {4, 5, 6, 7})
                if (label(p, place) <= 20 || track(p, place) <= 300) return false;
            return true;
        },
        10);
    const Picture p = c.shot("quickoptions_volumes");
    for (const int place : {4, 5, 6, 7}) {
        const int end = label(p, place), lit = track(p, place);
        std::printf("%s: volume row in place %d: label's end %d lit pixels, track %d\n",
                    c.run.c_str(), place, end, lit);
        EXPECT_GT(end, 20) << "the label's last letters beside the track, place " << place;
        EXPECT_GT(lit, 300) << "the track, place " << place;
    }
    // The longest labels run 3 units into the track's place, beside the track's rows: their
    // last letter shows there (an opaque track's margin covered it).
    const int music = Lit(p, X + 95, Y + 3 + 15 * 4, X + 99, Y + 13 + 15 * 4),
              announcer = Lit(p, X + 95, Y + 3 + 15 * 7, X + 99, Y + 13 + 15 * 7);
    std::printf("%s: the last letters over the track's margin: %d and %d lit pixels\n",
                c.run.c_str(), music, announcer);
    EXPECT_GT(music, 8) << "MENU MUSIC VOLUME";
    EXPECT_GT(announcer, 8) << "ANNOUNCER VOLUME";
    c.key("Escape");
    Sleep(500);
}

// ---- the series and playoff screens' pictures, by their palette classes ------------------

// A colour of the data set's art (0xRRGGBB) as the window shows it: through the program's 5-6-5
// pixels, at level/256 brightness when drawn faded.
uint32_t Through565(uint32_t rgb, int level = 256) {
    uint32_t r = rgb >> 16 & 255, g = rgb >> 8 & 255, b = rgb & 255;
    const uint32_t shown = Shown((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    r = (shown >> 16 & 255) * uint32_t(level) / 256;
    g = (shown >> 8 & 255) * uint32_t(level) / 256;
    b = (shown & 255) * uint32_t(level) / 256;
    return r << 16 | g << 8 | b;
}
// Pixels within 10 of a colour on every channel, in a rectangle of half-resolution units.
int Near(const Picture &p, uint32_t rgb, int x0, int y0, int x1, int y1, int level = 256) {
    const uint32_t want = Through565(rgb, level);
    return CountIn(p, 2 * x0, 2 * y0, 2 * x1, 2 * y1, [want](int r, int g, int b) {
        return std::abs(r - int(want >> 16 & 255)) <= 10 &&
               std::abs(g - int(want >> 8 & 255)) <= 10 && std::abs(b - int(want & 255)) <= 10;
    });
}
// A club's logo colour to find it by: the shield's body (its first colour), or its rim (the
// second) where the first is too near black to tell from the screen.
uint32_t LogoColour(int team) {
    const FEClub &c = FE_Club(team);
    auto sum = [](uint32_t v) { return (v >> 16 & 255) + (v >> 8 & 255) + (v & 255); };
    return sum(c.primary) >= 120 ? c.primary : c.secondary;
}
std::string LastLine(const std::string &said, const std::string &what);
int EmblemOf(int team) {
    return team <= 14 || team == 30 ? 0 : 1;
}

struct SeriesTrace {
    int left = -1, right = -1, panel = -1, row = -1, key = -1;
};
SeriesTrace LastSeries(const std::string &said) {
    SeriesTrace t;
    const size_t at = said.rfind("front end: series set-up clubs ");
    if (at != std::string::npos)
        std::sscanf(said.c_str() + at,
                    "front end: series set-up clubs %d %d panel %d row %d key %d", &t.left,
                    &t.right, &t.panel, &t.row, &t.key);
    return t;
}

// The set-up's panels as laid out: each panel's league ground (0, 47 or 163, 47) in its
// league's colour, seen in the strip left of the logo; each club's logo drawn through the logo
// window (its top at y 60, centred on the panel's x 80 or 240) in the club's colours. The focused
// panel in its own colours, the other one's ground and logo dimmed to 140/256.
void CheckSeriesPanels(const Picture &p, const SeriesTrace &t, const std::string &name) {
    const int teams[2] = {t.left, t.right};
    for (int panel = 0; panel < 2; ++panel) {
        const int centre = panel ? 240 : 80, ex = panel ? 163 : 0, team = teams[panel];
        const uint32_t ground = LEAGUEART_EMBLEM[EmblemOf(team)];
        const int level = panel == t.panel ? 256 : 140, other = panel == t.panel ? 140 : 256;
        const int logo = Near(p, LogoColour(team), centre - 60, 70, centre + 60, 150, level);
        const int own = Near(p, ground, ex + 4, 64, ex + 26, 140, level);
        const int wrong = Near(p, ground, ex + 4, 64, ex + 26, 140, other);
        std::printf("%s: panel %d club %d at %d/256: logo %d pixels of its colour, ground %d "
                    "(%d at the other level)\n",
                    name.c_str(), panel, team, level, logo, own, wrong);
        EXPECT_GT(logo, 2000) << name << ": the logo of club " << team << " at " << level;
        EXPECT_GT(own, 2000) << name << ": panel " << panel << "'s league ground at " << level;
        EXPECT_LT(wrong, own / 4) << name << ": panel " << panel;
    }
}

void SeriesSetupControls(ProgramCopy &c) {
    ChooseGameMode(c, 5, "series");
    if (!c.reach(19)) return;
    Settle(c);
    // The left panel has the focus on its place (y 158); the key label (y 188) is white.
    const Picture entry = c.shot("seriessetup");
    const SeriesTrace atEntry = LastSeries(c.said());
    EXPECT_EQ(atEntry.panel, 0) << c.said();
    CheckSeriesPanels(entry, atEntry, "seriessetup");
    EXPECT_GT(Lit(entry, 0, 156, 160, 170), 20) << "the left panel's place lit";
    EXPECT_EQ(Lit(entry, 160, 156, 320, 170), 0) << "the right panel's place";
    EXPECT_EQ(Lit(entry, 45, 186, 115, 200), 0) << "the key label white";
    // The left panel's right arrow (115, 188): the key steps on, its label lights.
    ClickHalf(c, 115 + 6, 188 + 6);
    const Picture stepped = c.shot("seriessetup_arrow");
    const int label = Differ(entry, stepped, 2 * 45, 2 * 186, 2 * 115, 2 * 200);
    std::printf("%s: the key label: %d pixels changed, %d lit\n", c.run.c_str(), label,
                Lit(stepped, 45, 186, 115, 200));
    EXPECT_GT(label, 50) << "another key";
    EXPECT_GT(Lit(stepped, 45, 186, 115, 200), 20) << "the key row focused";
    EXPECT_EQ(Lit(stepped, 0, 156, 160, 170), 0) << "the place no longer lit";
    // The right slider's track (x 180, y 172, 125 long) clicked near its end: the right panel
    // takes the focus on its place and another club.
    ClickHalf(c, 180 + 120, 172 + 4);
    const Picture slid = c.shot("seriessetup_slider");
    const int name = Differ(stepped, slid, 2 * 160, 2 * 46, kWidth, 2 * 160);
    std::printf("%s: the right panel: %d pixels changed, place %d lit\n", c.run.c_str(), name,
                Lit(slid, 160, 156, 320, 170));
    EXPECT_GT(name, 500) << "the right panel's club changed";
    EXPECT_GT(Lit(slid, 160, 156, 320, 170), 20) << "the right panel's place lit";
    EXPECT_EQ(Lit(slid, 0, 156, 320, 200) - Lit(slid, 160, 156, 320, 170), 0) << "nothing else lit";
    // The right panel focused: its emblem in full, the left one's dimmed.
    const SeriesTrace afterSlider = LastSeries(c.said());
    EXPECT_EQ(afterSlider.panel, 1);
    CheckSeriesPanels(slid, afterSlider, "seriessetup_slider");
    const int hub = c.entered(kTeamSelect);
    c.key("Escape");
    c.reach(kTeamSelect, hub + 1);
}

// The series started from its set-up (Return opens the options, Return accepts them): the
// versus screen draws both clubs' logos through its logo window, centred on x 65 and 250 with
// their tops at y 52, in the clubs' colours, and the versus badge at (140, 100). Left by the
// back confirmation ("YES"), which returns to the set-up, and Escape to team select.
void SeriesVersus(ProgramCopy &c) {
    const int setups = c.entered(19) + 1;
    ChooseGameMode(c, 5, "series_versus");
    if (!c.reach(19, setups)) return;
    Settle(c);
    Sleep(500);
    const SeriesTrace t = LastSeries(c.said());
    if (t.left == 4 || t.left == 19 || t.right == 4 || t.right == 19) {
        // An expansion club would ask for the draft first.
        std::printf("%s: versus not reached: an expansion club in a panel\n", c.run.c_str());
        c.key("Escape");
        return;
    }
    c.key("Return");
    Sleep(500);
    c.key("Return");
    if (!c.reach(18)) return;
    Sleep(800);
    const Picture versus = c.shot("versus");
    int first = -1, second = -1, wins[2] = {-1, -1};
    const std::string line = LastLine(c.said(), "front end: versus clubs ");
    ASSERT_EQ(std::sscanf(line.c_str(), "front end: versus clubs %d %d wins %d %d", &first, &second,
                          &wins[0], &wins[1]),
              4)
        << c.said();
    EXPECT_EQ(first, t.right) << "the right panel's club first";
    EXPECT_EQ(second, t.left);
    const int logos[2] = {Near(versus, LogoColour(first), 5, 62, 125, 142),
                          Near(versus, LogoColour(second), 190, 62, 310, 142)};
    const int badge = Near(versus, PLAYOFFART_VERSUSRED, 140, 100, 180, 130);
    std::printf("%s: versus: logos %d and %d pixels of their colours, the badge %d\n",
                c.run.c_str(), logos[0], logos[1], badge);
    EXPECT_GT(logos[0], 2000) << "the first club's logo";
    EXPECT_GT(logos[1], 2000) << "the second club's logo";
    EXPECT_GT(badge, 600) << "the versus badge";
    // Back: the confirmation, "YES" (left), the set-up again, then team select.
    c.key("Escape");
    Sleep(500);
    c.key("Left");
    c.key("Return");
    if (!c.reach(19, setups + 1)) return;
    const int hub = c.entered(kTeamSelect);
    c.key("Escape");
    c.reach(kTeamSelect, hub + 1);
}

void LineupCardControls(ProgramCopy &c) {
    const int controllers = c.entered(6);
    c.key("Return");
    if (!c.reach(6, controllers + 1)) return;
    c.menu(6, 4); // LINEUP CARD, then HOME
    Sleep(500);
    c.key("Return");
    if (!c.reach(16)) return;
    Settle(c);
    const Picture card = c.shot("lineupcard");
    // The right arrow of the statistic columns (298, 43): the heads (y 58) change.
    ClickHalf(c, 298 + 6, 43 + 6);
    const Picture stepped = c.shot("lineupcard_columns");
    const int heads = Differ(card, stepped, 2 * 90, 2 * 56, 2 * 320, 2 * 68);
    const int rows = Differ(card, stepped, 2 * 90, 2 * 70, 2 * 160, 2 * 200);
    std::printf("%s: the column heads: %d pixels changed, the rows %d\n", c.run.c_str(), heads,
                rows);
    EXPECT_GT(heads, 30) << "the heads stepped";
    EXPECT_GT(rows, 100) << "the figures stepped";
    c.key("Escape");
    c.reach(6, controllers + 2);
    const int hub = c.entered(kTeamSelect);
    c.key("Escape");
    c.reach(kTeamSelect, hub + 1);
}

// ---- the post-season's screens --------------------------------------------------------------

// The last trace line that starts with what, from its end of line back; empty when none.
std::string LastLine(const std::string &said, const std::string &what) {
    const size_t at = said.rfind(what);
    if (at == std::string::npos) return "";
    return said.substr(at, said.find('\n', at) - at);
}

// The first bracket view's last trace: its round, half, the game under the cursor, the games the
// half lists, and whether people play the game under the cursor.
struct BracketTrace {
    int round = -1, half = -1, game = -1, count = -1, user = -1;
};
BracketTrace LastBracket(const std::string &said) {
    BracketTrace t;
    const std::string line = LastLine(said, "front end: bracket round ");
    if (!line.empty())
        std::sscanf(line.c_str(), "front end: bracket round %d half %d game %d of %d user %d",
                    &t.round, &t.half, &t.game, &t.count, &t.user);
    return t;
}
int Seeds(const std::string &said, int seeds[8]) {
    int users = -1;
    const std::string line = LastLine(said, "front end: playoff seeds ");
    if (line.empty() ||
        std::sscanf(line.c_str(), "front end: playoff seeds %d %d %d %d %d %d %d %d users %d",
                    &seeds[0], &seeds[1], &seeds[2], &seeds[3], &seeds[4], &seeds[5], &seeds[6],
                    &seeds[7], &users) != 9)
        return -1;
    return users;
}
// The schedule's options panel as its last trace line has it: open or not, and its length
// choice (-1 before any line).
struct PanelTrace {
    int open = -1, length = -1;
};
PanelTrace LastPanel(const std::string &said) {
    PanelTrace t;
    const std::string line = LastLine(said, "front end: playoff seeds ");
    const size_t at = line.find(" panel ");
    if (at != std::string::npos)
        std::sscanf(line.c_str() + at, " panel %d length %d", &t.open, &t.length);
    return t;
}

// A click at a point in half-resolution units, again (three times at most) until done answers
// true: a press and release that fall between two of a starved program's frames are not seen.
bool ClickUntil(ProgramCopy &c, int x, int y, const std::function<bool()> &done) {
    for (int tries = 0; tries < 3; ++tries) {
        ClickHalf(c, x, y);
        if (WaitFor(done, 5)) return true;
        std::printf("%s: the click at (%d, %d) unseen\n", c.run.c_str(), x, y);
    }
    return false;
}

// White pixels (a club's name) in a rectangle given in half-resolution units.
int WhiteIn(const Picture &p, int x0, int y0, int x1, int y1) {
    return CountIn(p, 2 * x0, 2 * y0, 2 * x1, 2 * y1, White);
}

// The schedule: a club seeded by the keyboard's Ctrl (the cursor's, club 0, into league 0's
// first place) and one by the pointer (a cell clicked takes the cursor, clicked again it is
// seeded into the next place), each read from the trace and from the picture (the place's name
// in white, the cursor's cell in the highlight colour).
bool ScheduleSeeded(ProgramCopy &c) {
    ChooseGameMode(c, 2, "playoffs");
    if (!c.reach(12)) return false;
    const Picture p = c.shot("posched");
    // The pictures: each division's tab beside its column (x 11, 96, 181; 15 x 70 from y 63) in
    // the division's colour, the cup at (283, 47) in gold, the night sky of the backdrop between
    // the columns' box and the cup.
    for (int d = 0; d < 3; ++d) {
        const int x = 11 + 85 * d, tab = Near(p, PLAYOFFART_DIVISION[d], x, 63, x + 15, 133);
        std::printf("%s: the schedule's division tab %d: %d pixels of its colour\n", c.run.c_str(),
                    d, tab);
        EXPECT_GT(tab, 1000) << "division " << d << "'s tab";
    }
    const int cup = Near(p, PLAYOFFART_GOLD, 283, 47, 317, 147);
    const int sky = CountIn(p, 2 * 264, 2 * 64, 2 * 282, 2 * 134, [](int r, int g, int b) {
        return r < 0x20 && g < 0x40 && b < 0x50 && r + g + b > 8;
    });
    std::printf("%s: the schedule's cup %d gold pixels, the sky %d\n", c.run.c_str(), cup, sky);
    EXPECT_GT(cup, 800) << "the cup";
    EXPECT_GT(sky, 2000) << "the backdrop's sky";
    // The grid cursor's cell in the highlight colour (the first division's first club).
    EXPECT_GT(Lit(p, 26, 63, 91, 77), 1000) << "the grid's cursor";
    EXPECT_EQ(WhiteIn(p, 60, 152, 125, 164), 0) << "league 0's first place empty";
    int seeds[8];
    c.key("Control_L");
    const bool keyed = WaitFor([&] { return Seeds(c.said(), seeds) == 1 && seeds[0] == 0; }, 10);
    EXPECT_TRUE(keyed) << "club 0 seeded by Ctrl\n" << LastLine(c.said(), "front end: playoff");
    // Each picture once the frame that drew the traced change is on the screen.
    const Picture one = c.shotOnScreen("posched_seeded_key");
    EXPECT_GT(WhiteIn(one, 60, 152, 125, 164), 20) << "the club's name in the first place";
    // League 0's third division, its second club (10): once the cursor, twice seeded.
    constexpr int X = 196 + 30, Y = 63 + 14 + 7;
    const int drawn = Times(c.said(), "front end: playoff seeds ");
    ClickUntil(c, X, Y, [&] { return Times(c.said(), "front end: playoff seeds ") > drawn; });
    const Picture moved = c.shotOnScreen("posched_pointer_cursor");
    std::printf("%s: the cursor clicked to the third column: %d lit, the first cell %d\n",
                c.run.c_str(), Lit(moved, 196, 77, 261, 91), Lit(moved, 26, 63, 91, 77));
    EXPECT_GT(Lit(moved, 196, 77, 261, 91), 1000) << "the clicked cell is the cursor's";
    EXPECT_EQ(Lit(moved, 26, 63, 91, 77), 0) << "the first cell no longer";
    const bool clicked =
        ClickUntil(c, X, Y, [&] { return Seeds(c.said(), seeds) == 2 && seeds[1] == 10; });
    EXPECT_TRUE(clicked) << "club 10 seeded by a second click\n"
                         << LastLine(c.said(), "front end: playoff");
    const Picture two = c.shotOnScreen("posched_seeded_pointer");
    EXPECT_GT(WhiteIn(two, 60, 164, 125, 176), 20) << "the club's name in the second place";
    // The options (Return), the length stepped from 5-7-7 to 1-1-1 (Right), accepted; each key
    // tapped (one held past the repeat delay on a loaded machine would act twice) and waited
    // for in the screen's trace.
    c.tap("Return");
    const bool opened = WaitFor([&] { return LastPanel(c.said()).open == 1; }, 10);
    EXPECT_TRUE(opened) << "the options panel\n" << LastLine(c.said(), "front end: playoff");
    if (!opened) return false;
    const int length = LastPanel(c.said()).length;
    c.tap("Right");
    EXPECT_TRUE(WaitFor(
        [&] {
            return LastPanel(c.said()).length ==
                   (length + 1) % POSCHED_OPTCOUNTS[POSCHED_OPTLENGTH];
        },
        10))
        << "the length stepped from " << length << "\n"
        << LastLine(c.said(), "front end: playoff");
    c.shotOnScreen("posched_options");
    c.tap("Return");
    return c.reach(13);
}

// The round the tree's last trace names (3 once the post-season is over), -1 before any.
int TreeRound(const std::string &said) {
    int line = -1, game = -1, round = -1;
    const std::string last = LastLine(said, "front end: bracket tree line ");
    if (!last.empty())
        std::sscanf(last.c_str(), "front end: bracket tree line %d game %d round %d", &line, &game,
                    &round);
    return round;
}

// The first view: its half 0 lists the round's games of league 0, where the two user clubs
// play. Each user game is switched to a computer game, the first row's by Ctrl, the second's by
// the pointer (its row clicked takes the cursor, clicked again switches it); Return plays the
// round. When a user club's next game is due the tree shows: Escape goes back to switch it. The
// last round over, the walk ends on the tree.
bool BracketRounds(ProgramCopy &c) {
    bool pictured = false;
    for (int step = 0; step < 8; ++step) {
        const int trees = Times(c.said(), "front end: bracket tree line ");
        Sleep(300);
        const BracketTrace t = LastBracket(c.said());
        std::printf("%s: round %d: half %d game %d of %d user %d\n", c.run.c_str(), t.round, t.half,
                    t.game, t.count, t.user);
        EXPECT_EQ(t.half, 0);
        EXPECT_EQ(t.game, 0);
        if (!pictured) {
            const Picture p = c.shot("bracket");
            // The cursor's row (half 0's upper, 260 x 28 at (24, 136)) in the highlight colour,
            // the other not; the lower row names its game in white.
            std::printf("%s: the rows lit %d and %d, white %d and %d\n", c.run.c_str(),
                        Lit(p, 24, 136, 284, 164), Lit(p, 24, 164, 284, 192),
                        WhiteIn(p, 24, 136, 284, 164), WhiteIn(p, 24, 164, 284, 192));
            EXPECT_GT(Lit(p, 24, 136, 284, 164), 10000) << "the cursor's row";
            EXPECT_EQ(Lit(p, 24, 164, 284, 192), 0) << "the lower row";
            EXPECT_GT(WhiteIn(p, 24, 164, 284, 192), 50) << "the lower row's game";
        }
        if (t.user == 1) {
            // Once a press of Ctrl on the view entered again from the tree went unseen, the next
            // one switched: up to three presses.
            bool switched = false;
            for (int press = 0; press < 3 && !switched; ++press) {
                c.key("Control_L");
                switched = WaitFor([&] { return LastBracket(c.said()).user == 0; }, 5);
                if (!switched) std::printf("%s: Ctrl %d unseen\n", c.run.c_str(), press + 1);
            }
            EXPECT_TRUE(switched) << "the first game switched by Ctrl";
        }
        if (t.count >= 2) {
            EXPECT_TRUE(ClickUntil(c, 24 + 100, 164 + 14, [&] {
                return LastBracket(c.said()).game == 1;
            })) << "the lower row clicked";
            if (!pictured) {
                const Picture p = c.shotOnScreen("bracket_pointer");
                EXPECT_EQ(Lit(p, 24, 136, 284, 164), 0) << "the upper row";
                EXPECT_GT(Lit(p, 24, 164, 284, 192), 10000) << "the clicked row";
            }
            if (LastBracket(c.said()).user == 1) {
                EXPECT_TRUE(ClickUntil(c, 24 + 100, 164 + 14, [&] {
                    return LastBracket(c.said()).user == 0;
                })) << "the second game switched by a second click";
            }
        }
        pictured = true;
        const int views = c.entered(13);
        c.key("Return");
        // The next round listed here, or the tree: a user club's game due, or the post-season
        // over.
        const bool moved = WaitFor(
            [&] {
                return Times(c.said(), "front end: bracket tree line ") > trees ||
                       LastBracket(c.said()).round > t.round;
            },
            120);
        EXPECT_TRUE(moved) << "round " << t.round << " played";
        if (!moved) return false;
        // A new round is traced before the view leaves for the tree: the tree has its time.
        WaitFor([&] { return Times(c.said(), "front end: bracket tree line ") > trees; }, 3);
        if (Times(c.said(), "front end: bracket tree line ") == trees) continue;
        const int round = TreeRound(c.said());
        std::printf("%s: the tree after round %d: round %d\n", c.run.c_str(), t.round, round);
        if (round == 3) return true;
        c.key("Escape");
        if (!c.reach(13, views + 1)) return false;
    }
    return false;
}

// The post-season walked: seeded, its rounds played from the first view, the tree and the
// final's award pictured, and back on team select.
void PlayoffsWalk(ProgramCopy &c) {
    // Team select's title picture, in the header band's right part.
    const Picture hub = c.grab();
    if (!ScheduleSeeded(c)) return;
    if (!BracketRounds(c)) return;
    // The tree's picture once the window shows its first frame.
    if (!c.reach(14, c.entered(14))) return;
    std::printf("%s: %s\n", c.run.c_str(), LastLine(c.said(), "front end: bracket tree").c_str());
    const Picture tree = c.shot("bracket_tree");
    // The tree's first line names a club (x 39, y 49); the detail box (264 x 74 at (22, 124))
    // under it.
    std::printf("%s: the tree: line 0 %d white, line 2 %d white, the detail box %d white\n",
                c.run.c_str(), WhiteIn(tree, 39, 47, 119, 61), WhiteIn(tree, 39, 81, 119, 95),
                WhiteIn(tree, 22, 124, 286, 198));
    EXPECT_GT(WhiteIn(tree, 22, 124, 286, 198), 100) << "the detail box's texts";
    // A line's name clicked: its detail shows.
    EXPECT_TRUE(ClickUntil(c, 39 + 20, 83 + 5, [&] {
        return LastLine(c.said(), "front end: bracket tree line 2 ").size() > 0;
    })) << LastLine(c.said(), "front end: bracket tree");
    const Picture line2 = c.shotOnScreen("bracket_tree_line");
    EXPECT_GT(Differ(tree, line2, 2 * 22, 2 * 124, 2 * 286, 2 * 198), 200) << "another detail";
    const int hubs = c.entered(kTeamSelect);
    c.key("Return");
    if (!c.reach(39)) return;
    const Picture award = c.shot("award");
    // The final's most valuable player: his name and figure heads in the highlight colour
    // beside the champion's logo.
    std::printf(
        "%s: the award: %d lit, the logo %d not black\n", c.run.c_str(),
        Lit(award, 40, 120, 200, 176),
        CountIn(award, 400, 120, 620, 300, [](int r, int g, int b) { return r + g + b > 60; }));
    EXPECT_GT(Lit(award, 40, 120, 200, 176), 100) << "the player's name and heads";
    EXPECT_GT(
        CountIn(award, 400, 120, 620, 300, [](int r, int g, int b) { return r + g + b > 60; }),
        5000)
        << "the champion's logo";
    c.key("Return");
    if (!c.reach(kTeamSelect, hubs + 1)) return;
    // Team select again, with its title picture as before the post-season.
    const int title = Differ(hub, c.shot("teamselect_after"), 330, 4, 636, 76);
    std::printf("%s: team select's title: %d pixels changed\n", c.run.c_str(), title);
    EXPECT_LT(title, 200) << "team select's title picture after the award";
}

// On the derby set-up: a click at (x, y) (half-size coordinates), then the page key: the
// title line must change to the next tab whatever the click met. The pictures are named with
// the suffix.
void PageAfterClick(ProgramCopy &c, int x, int y, const std::string &suffix) {
    Settle(c);
    const Picture before = c.shot("derby_before" + suffix);
    ClickHalf(c, x, y);
    const Picture clicked = c.shot("derby_clicked" + suffix);
    c.key("2");
    Sleep(500);
    const Picture paged = c.shot("derby_paged" + suffix);
    std::printf("%s: derby: the click at (%d, %d) changed %d pixels, the page key %d in the title "
                "line\n",
                c.run.c_str(), x, y, Differ(before, clicked, 0, 82, 640, 410),
                Differ(clicked, paged, 8, 82, 470, 102));
    EXPECT_GT(Differ(clicked, paged, 8, 82, 470, 102), 200)
        << "the next tab after a click at " << x << ", " << y;
}

// The derby set-up: a click on a spot where nothing lies, then the page key ("2") to the next
// tab (the title line changes); OPTIONS -> CREDITS from its strip, Escape back to it, a batter
// entered and Return: the controllers' screen, not the credits again.
void DerbyProbe(ProgramCopy &c) {
    ChooseGameMode(c, 1, "derby");
    if (!c.reach(17)) return;
    PageAfterClick(c, 300, 90, "");
    c.key("1");
    Sleep(500);
    // OPTIONS, the box scrolled to its end, CREDITS (row 12's label) clicked.
    constexpr int X = 59, Y = 45;
    const Picture before = c.grab();
    for (int tries = 0; tries < 3; ++tries) {
        c.menu(17, 77);
        Sleep(800);
        if (Differ(before, c.grab(), 2 * X, 2 * Y, 2 * (X + 200), 2 * (Y + 140)) > 5000) break;
    }
    ClickHalf(c, X + 197, Y + 15 + 118);
    c.shot("derby_options");
    ClickHalf(c, X + 95, Y + 2 + 15 * 8 + 5);
    if (!c.reach(32)) return;
    c.key("Escape");
    if (!c.reach(17, 2)) return;
    c.key("Control_L");
    c.key("Control_L");
    c.shot("derby_entered");
    c.key("Return");
    const bool controllers = WaitFor([&] { return c.entered(23) > 0 || c.entered(32) > 1; }, 30);
    std::printf("%s: after Return: controllers %d, credits %d\n", c.run.c_str(), c.entered(23),
                c.entered(32));
    EXPECT_TRUE(controllers);
    EXPECT_EQ(c.entered(32), 1) << "the credits again";
    EXPECT_EQ(c.entered(23), 1) << "the controllers";
    // Back on the set-up: an empty entrant row clicked, then the page key.
    c.key("Escape");
    if (!c.reach(17, 3)) return;
    PageAfterClick(c, 185 + 30, 102 + 10 * 4 + 5, "2");
    // Escape on the set-up, then Return on the screen before it.
    const int hub = c.entered(kTeamSelect), records = c.entered(27);
    c.key("Escape");
    WaitFor([&] { return c.entered(kTeamSelect) > hub || c.entered(27) > records; }, 20);
    Sleep(1500);
    c.key("Return");
    Sleep(3000);
    std::printf("%s: after Escape and Return: credits %d, team select %d, records %d, set-up %d\n",
                c.run.c_str(), c.entered(32), c.entered(kTeamSelect), c.entered(27), c.entered(17));
    EXPECT_EQ(c.entered(32), 1) << "the credits again";
}

// Team select reached from the start, unless an earlier walk is there already.
bool ToHub(ProgramCopy &c) {
    return c.entered(kTeamSelect) > 0 || c.toTeamSelect();
}

// ---- the expansion draft's scouting report ----------------------------------------------------

// The draft's strip: the screen's menu key, its ABORT DRAFT and SCOUTING REPORT columns; the
// manager's list on team select.
constexpr int kDraft = 37, kAbortColumn = 40, kScoutColumn = 41, kManagerColumn = 6;

// MANAGER -> EXPANSION DRAFT from team select; the draft's questions answered with the keyboard
// (Ctrl answers, Right lights the first button, Left the second): a manual draft, and the person
// drafting for the first club, whose turn it is. Tab takes the pool, two rows down, and the
// strip's SCOUTING REPORT shows the scouting view of that pool player over the draft; Escape
// leaves the view, a click at the foot of the pool's scroll bar puts the pool's cursor on its
// last player, and ABORT DRAFT ("YES") goes back to team select with the rosters untouched.
void DraftRun(ProgramCopy &c) {
    if (!ToHub(c)) return;
    const int hub = c.entered(kTeamSelect);
    if (!c.menuList(kTeamSelect, kManagerColumn) || !c.listDown(3)) return;
    c.key("Return");
    if (!c.reach(kDraft)) return;
    Settle(c);
    const Picture question = c.shot("draft_question");
    // Each panel under its own club's logo: the first club (4) purple and gold, the second (19)
    // orange and blue.
    const auto purple = [](int r, int g, int b) {
        return r > 0x40 && r < 0x80 && g < 0x50 && b > 0x60;
    };
    const auto orange = [](int r, int g, int b) {
        return r > 0xD0 && g > 0x40 && g < 0x90 && b < 0x30;
    };
    const int logos[2][2] = {
        {CountIn(question, 20, 88, 116, 156, purple), CountIn(question, 20, 88, 116, 156, orange)},
        {CountIn(question, 336, 88, 432, 156, purple),
         CountIn(question, 336, 88, 432, 156, orange)}};
    std::printf("%s: draft logos purple/orange: left %d/%d, right %d/%d\n", c.run.c_str(),
                logos[0][0], logos[0][1], logos[1][0], logos[1][1]);
    EXPECT_GT(logos[0][0], 200) << "the first club's logo on the left";
    EXPECT_LT(logos[0][1], logos[0][0] / 10);
    EXPECT_GT(logos[1][1], 200) << "the second club's logo on the right";
    EXPECT_LT(logos[1][0], logos[1][1] / 10);
    c.key("Right");
    c.tap("Control_L"); // "YES": a manual draft
    c.key("Left");
    c.tap("Control_L"); // "NO": the person drafts for the first club
    const Picture turn = c.shot("draft_turn");
    EXPECT_GT(Differ(question, turn, 0, 0, kWidth, kHeight), 2000) << "the questions answered";
    c.tap("Tab");
    c.keys("Down", 2);
    const Picture pool = c.shot("draft_pool");
    const std::string asked = "front end: draft scouting club ";
    for (int tries = 0; tries < 3 && Times(c.said(), asked) == 0; ++tries) {
        c.menu(kDraft, kScoutColumn);
        WaitFor([&] { return Times(c.said(), asked) > 0; }, 5);
    }
    ASSERT_EQ(Times(c.said(), asked), 1) << "SCOUTING REPORT asked for no player\n" << c.said();
    int club = -1, slot = -1;
    ASSERT_EQ(std::sscanf(LastLine(c.said(), asked).c_str(),
                          "front end: draft scouting club %d slot %d", &club, &slot),
              2);
    EXPECT_TRUE(club == 4 || club == 19 || club == 33 || club == 34) << "a pool player's club";
    ASSERT_TRUE(WaitFor([&] { return LastScout(c.said()).club == club; }, 30))
        << "no scouting view of the asked player\n"
        << c.said();
    const ScoutTrace view = LastScout(c.said());
    EXPECT_EQ(view.slot, slot);
    EXPECT_EQ(view.tab, 0);
    // The view opens from the menu's command, frames after the click that asked for it: its
    // picture once the window shows it over the draft (at most 10 s).
    WaitFor([&] { return Differ(pool, c.grab(), 0, 0, kWidth, kHeight) > 40000; }, 10);
    const Picture report = c.shot("draft_scouting");
    std::printf("%s: draft scouting report of club %d slot %d\n", c.run.c_str(), club, slot);
    EXPECT_GT(Differ(pool, report, 0, 0, kWidth, kHeight), 40000) << "the view over the draft";
    // Out of the view: the draft again, then aborted.
    c.key("Escape");
    Settle(c);
    const Picture back = c.shotOnScreen("draft_back");
    EXPECT_LT(Differ(pool, back, 0, 0, kWidth, 420), Differ(report, back, 0, 0, kWidth, 420))
        << "the draft drawn again";
    // The pool's scroll bar (x 296, y 120, 58 long) clicked near its foot: the pool's cursor on
    // its last player, on the sixth of its rows (120 x 12 at x 168, from y 110 to 191).
    const std::string moved = "front end: draft bar 1 value ";
    ClickHalf(c, 300, 176);
    ASSERT_TRUE(WaitFor([&] { return Times(c.said(), moved) > 0; }, 10))
        << "the pool's bar took no click\n"
        << c.said();
    int value = -1, top = -1, cursor = -1;
    ASSERT_EQ(std::sscanf(LastLine(c.said(), moved).c_str(),
                          "front end: draft bar 1 value %d top %d cursor %d", &value, &top,
                          &cursor),
              3);
    const Picture slid = c.shotOnScreen("draft_poolbar");
    const int rows = Differ(back, slid, 2 * 168, 2 * 110, 2 * 288, 2 * 191);
    std::printf("%s: draft pool bar: value %d, top %d, cursor %d; the pool's rows changed %d "
                "pixels\n",
                c.run.c_str(), value, top, cursor, rows);
    EXPECT_GE(value, 49) << "the last of a pool of at least 50";
    EXPECT_EQ(cursor, 5);
    EXPECT_EQ(top, value - 5);
    EXPECT_GT(rows, 2000) << "the pool's rows scrolled, the cursor's bar on the sixth";
    c.menu(kDraft, kAbortColumn);
    c.key("Right");
    c.tap("Control_L"); // "YES"
    c.reach(kTeamSelect, hub + 1);
}

void ControlsRun(ProgramCopy &c) {
    if (!ToHub(c)) return;
    QuickOptionsVolumes(c);
    SeriesSetupControls(c);
    LineupCardControls(c);
    SeriesVersus(c);
}

} // namespace

// Run by the test below inside Xvfb.
TEST(ScreensUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    TempDir scratch("screens_"), runtime("screens_rt_");
    const fs::path data = scratch.path / "data";
    ASSERT_EQ(testsupport::copydataset(GAME_MKDATA, data.string()), "");
    std::printf("data set at %.1f s\n", Seconds());
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    const std::string pictures = PicturesFolder();
    // The walks stay on front-end screens: a key's or a click's frames are waited for up to 5 s
    // (the default suits a game's keys, which wait it out in full).
    ProgramCopy c{data, scratch.path / "screens.log", 0, pictures, "screens", "", 5000};
    ASSERT_TRUE(c.start(runtime.path)) << c.said();
    const double started = Seconds();
    // SCREENS_RUNS may name the walks to take ("scouting", "draft", "controls", "playoffs");
    // all when unset.
    const std::string runs = std::getenv("SCREENS_RUNS") ? std::getenv("SCREENS_RUNS") : "";
    if (runs.empty() || runs.find("scouting") != std::string::npos) ScoutingRun(c);
    std::printf("scouting walk: %.1f s\n", Seconds() - started);
    const double draft = Seconds();
    if (runs.empty() || runs.find("draft") != std::string::npos) DraftRun(c);
    std::printf("draft walk: %.1f s\n", Seconds() - draft);
    const double controls = Seconds();
    if (runs.empty() || runs.find("controls") != std::string::npos) ControlsRun(c);
    std::printf("controls walk: %.1f s\n", Seconds() - controls);
    const double playoffs = Seconds();
    if ((runs.empty() || runs.find("playoffs") != std::string::npos) && ToHub(c)) PlayoffsWalk(c);
    std::printf("playoffs walk: %.1f s\n", Seconds() - playoffs);
    if (runs.find("derby") != std::string::npos && ToHub(c)) DerbyProbe(c);
    c.close();
    std::printf("the program said:\n%s\n", c.said().c_str());
    testsupport::xdriverclose();
}

TEST(ScreensUnderXvfb, TheScoutingViewsMatchUpsAndTheSetUpScreensPointerControls) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    // The shared data set written before the child's clock starts (see writedataset).
    ASSERT_EQ(testsupport::writedataset(GAME_MKDATA), "");
    const std::string log = testsupport::runselfinxvfb("ScreensUnderXvfb.DISABLED_Child", 600);
    std::printf("%s\n", log.c_str());
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}

#endif
