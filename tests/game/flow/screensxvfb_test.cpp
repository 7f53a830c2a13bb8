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
// RealClock: ScreensUnderXvfb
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

// The MATCH UP page as the picture shows it: the two yellow headings at the left edge, 120
// display rows apart, each followed by five rows of 20; a white name on each of the first
// `count` rows and none below them ("Record not available." on the first row when count is 0).
void CheckMatchUps(const Picture &p, const ScoutTrace &t, const std::string &name) {
    ASSERT_EQ(p.size(), size_t(kWidth) * kHeight) << name;
    std::vector<int> headings;
    for (int y = 120; y < kHeight - 40; ++y) {
        const bool lit = CountIn(p, 20, y, 110, y + 1, Yellow) > 0;
        const bool above = CountIn(p, 20, y - 1, 110, y, Yellow) > 0;
        if (lit && !above) headings.push_back(y);
    }
    ASSERT_EQ(headings.size(), 2u) << name << ": the two headings";
    EXPECT_EQ(headings[1] - headings[0], 120) << name;
    // The stripes behind the lists: the panel's and the stripe's colours.
    const int panel = CountIn(p, 16, headings[0], 624, headings[1] + 110, [](int r, int g, int b) {
        return uint32_t(r << 16 | g << 8 | b) == Shown(0x1A83);
    });
    const int stripe = CountIn(p, 16, headings[0], 624, headings[1] + 110, [](int r, int g, int b) {
        return uint32_t(r << 16 | g << 8 | b) == Shown(0x2B25);
    });
    EXPECT_GT(panel, 20000) << name;
    EXPECT_GT(stripe, 20000) << name;
    const int counts[2] = {t.best, t.worst};
    for (int list = 0; list < 2; ++list)
        for (int row = 0; row < 5; ++row) {
            const int y = headings[size_t(list)] + 20 * (row + 1) - 2;
            const int white = CountIn(p, 36, y, 400, y + 18, White);
            const bool named = row < counts[list] || (counts[list] == 0 && row == 0);
            std::printf("%s: list %d row %d: %d white pixels\n", name.c_str(), list, row, white);
            if (named)
                EXPECT_GT(white, 40) << name << ": list " << list << " row " << row;
            else
                EXPECT_EQ(white, 0) << name << ": list " << list << " row " << row;
        }
}

void ScoutingRun(ProgramCopy &c) {
    if (!WaitFor([&] { return c.said().find("front end: intro\n") != std::string::npos; }, 90))
        return;
    Sleep(1000);
    c.key("Return", 300, 0);
    if (!c.reach(kTeamSelect, 1, 90)) return;
    // STATS, then ALL TEAMS (the list's third item).
    c.menu(kTeamSelect, 2);
    Sleep(500);
    c.keys("Down", 2);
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
    // MATCH UP by the keys: two pages right.
    c.keys("Right", 2);
    ASSERT_TRUE(WaitFor([&] { return LastScout(c.said()).tab == 2; }, 20)) << c.said();
    Sleep(800);
    const ScoutTrace keys = LastScout(c.said());
    std::printf("%s: match-ups of club %d slot %d: %d best, %d worst\n", c.run.c_str(), keys.club,
                keys.slot, keys.best, keys.worst);
    EXPECT_GE(keys.best, 1) << "a player of last season names his match-ups";
    EXPECT_GE(keys.worst, 1);
    CheckMatchUps(c.shot("scouting_matchups_keys"), keys, "keys");
    // Back to the statistics page by the keys, MATCH UP again by the pointer.
    c.keys("Left", 2);
    ASSERT_TRUE(WaitFor([&] { return LastScout(c.said()).tab == 0; }, 20)) << c.said();
    const int before = Times(c.said(), "front end: scouting tab 2 ");
    for (int tries = 0; tries < 3 && Times(c.said(), "front end: scouting tab 2 ") == before;
         ++tries) {
        c.menu(kScoutMenu, kMatchUpColumn);
        Sleep(600);
    }
    ASSERT_GT(Times(c.said(), "front end: scouting tab 2 "), before) << c.said();
    Sleep(800);
    const ScoutTrace pointer = LastScout(c.said());
    EXPECT_EQ(pointer.best, keys.best);
    EXPECT_EQ(pointer.worst, keys.worst);
    CheckMatchUps(c.shot("scouting_matchups_pointer"), pointer, "pointer");
    // Out of the view and the statistics screen, back on team select.
    c.key("Escape");
    Sleep(800);
    c.key("Escape");
    c.key("Escape");
    c.reach(kTeamSelect, 2);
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
    ProgramCopy c{data, scratch.path / "screens.log", 0, pictures, "screens", ""};
    ASSERT_TRUE(c.start(runtime.path)) << c.said();
    const double started = Seconds();
    ScoutingRun(c);
    std::printf("scouting walk: %.1f s\n", Seconds() - started);
    c.close();
    std::printf("the program said:\n%s\n", c.said().c_str());
    testsupport::xdriverclose();
}

TEST(ScreensUnderXvfb, TheScoutingViewListsMatchUpsByKeysAndByThePointer) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty()) GTEST_SKIP() << why;
    const std::string log = testsupport::runselfinxvfb("ScreensUnderXvfb.DISABLED_Child", 600);
    std::printf("%s\n", log.c_str());
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}

#endif
