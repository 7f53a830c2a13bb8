#include "game/screens/playerstats.h"

#include "game/frontend/fepad.h"
#include "game/league/gameday.h"
#include "game/league/league.h"
#include "game/league/lineup.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/stats.h"
#include "game/league/writtenleague.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int32_t kClub = 3; // a club of the first league

class LineupCardScreen : public LeagueTest {
protected:
    void SetUp() override {
        LeagueTest::SetUp();
        gGameOptions.dhThisGame = 0;
        gGameOptions.leagueKind = 0;
        STATS_LoadTeamBoxes(0, kClub);
    }
    void TearDown() override {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
        LeagueTest::TearDown();
    }
    static int32_t Position(int32_t slot) { return INFO_Position(Info(kClub, slot)); }
    static int32_t SlotOf(int32_t id) {
        for (int32_t s = 0; s < kRosterSlots; ++s)
            if (Id(kClub, s) == id) return s;
        return -1;
    }
    // A folder of card files the default-card load reads instead of the builder's.
    static inline std::string folder_;
    void UseCards(const std::vector<uint8_t> &vsLeft) {
        folder_ = LeagueFixtureDir() + "/cards_screen";
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ + "/" + kCardsVsLeftFile, std::ios::binary)
            .write(reinterpret_cast<const char *>(vsLeft.data()), std::streamsize(vsLeft.size()));
        LEAGUE_SetPathHook([](const char *name) {
            static std::string joined;
            joined = folder_ + "/" + name;
            return joined.c_str();
        });
    }
    static std::vector<uint8_t> FileBytes(const char *name) {
        std::ifstream in(LeagueFixturePath(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    static void PutEntry(std::vector<uint8_t> &file, int32_t team, int32_t entry, int16_t v) {
        std::memcpy(file.data() + size_t(team) * 52 + 2 * size_t(entry), &v, 2);
    }
};

TEST_F(LineupCardScreen, TheOrderFollowsTheCardWithAndWithoutTheDesignatedHitter) {
    LineupScreen r;
    LINEUPSCR_Begin(&r, kClub, 0);
    ASSERT_EQ(r.count, 9);
    const LineupCard &c = gLeague.cards[kClub];
    int32_t rotation[4], n = 0;
    LINEUP_GetRotation(kClub, rotation, &n);
    ASSERT_GT(n, 0);
    // The card's order as a game bats it: the pitcher ninth in this league without the
    // designated hitter.
    uint8_t order[10];
    LINEUP_GetGameBattingOrder(kClub, order);
    EXPECT_EQ(order[8], POS_PITCHER);
    std::set<int32_t> positions;
    for (int32_t i = 0; i < 9; ++i) {
        positions.insert(r.position[i]);
        const int32_t code = order[i];
        EXPECT_EQ(r.position[i], code) << i;
        const int32_t id = code == POS_PITCHER ? rotation[0] : c.entries[code];
        EXPECT_EQ(Id(kClub, r.slot[i]), id) << i;
    }
    EXPECT_EQ(positions.size(), 9u);
    // Up from the first entry reaches the ninth.
    LINEUPSCR_Button(&r, FEBTN_UP);
    EXPECT_EQ(r.selected, 8);
    LINEUPSCR_Button(&r, FEBTN_DOWN);
    EXPECT_EQ(r.selected, 0);

    gGameOptions.dhThisGame = 1;
    LINEUP_GetGameBattingOrder(kClub, order);
    LINEUPSCR_Begin(&r, kClub, 0);
    ASSERT_EQ(r.count, 10);
    EXPECT_EQ(r.position[9], POS_PITCHER);
    EXPECT_EQ(Id(kClub, r.slot[9]), rotation[0]);
    const int32_t dh = int32_t(std::find(r.position, r.position + 9, 9) - r.position);
    ASSERT_LT(dh, 9);
    EXPECT_EQ(order[dh], POS_PITCHER) << "the designated hitter bats in the pitcher's place";
    EXPECT_EQ(Id(kClub, r.slot[dh]), c.entries[9]);
    LINEUPSCR_Button(&r, FEBTN_UP);
    EXPECT_EQ(r.selected, 9);
}

// The club playing as side 0 with its game-day lineup prepared: the screen lists who really
// takes the field, and what it stores goes into that lineup too.
TEST_F(LineupCardScreen, APreparedSideShowsItsGameDayLineup) {
    const int32_t shortstop = SlotOf(gLeague.cards[kClub].entries[POS_SHORT]);
    ASSERT_GE(shortstop, 0);
    for (const int dh : {0, 1}) {
        SCOPED_TRACE(dh ? "with the designated hitter" : "without");
        gGameOptions.dhThisGame = uint8_t(dh);
        LINEUP_FillSide(0, kClub);
        // The card's shortstop is hurt: the game-day lineup plays another man there.
        STATS_WriteField(LINEUP_Area()->entries[0][shortstop].words, kLineupCondition, 15);
        LINEUP_PrepareSides(0);
        const MatchLineupArea &a = *LINEUP_Area();
        ASSERT_NE(a.positionSlots[0][POS_SHORT], shortstop);

        // The side's order as the league hands it over: the pitcher's place given as his
        // (code 1), the designated hitter tenth.
        int32_t slots[10], positions[10];
        LINEUP_GetBattingOrder(0, slots, positions);
        EXPECT_EQ(positions[9], POS_DH);
        EXPECT_EQ(slots[9], a.positionSlots[0][POS_DH]);
        const int32_t place = int32_t(std::find(positions, positions + 9, POS_PITCHER) - positions);
        ASSERT_LT(place, 9) << "the pitcher's batting place";
        for (int32_t i = 0; i < 9; ++i) {
            EXPECT_EQ(slots[i], a.positionSlots[0][positions[i]]) << i;
            EXPECT_EQ(positions[i],
                      i == place ? int32_t(POS_PITCHER) : int32_t(a.battingOrder[0][i]))
                << i;
        }

        LineupScreen r;
        LINEUPSCR_Begin(&r, kClub, 0);
        ASSERT_EQ(r.count, dh ? 10 : 9);
        const int32_t at = int32_t(std::find(r.position, r.position + 9, POS_SHORT) - r.position);
        ASSERT_LT(at, 9);
        EXPECT_EQ(r.slot[at], a.positionSlots[0][POS_SHORT])
            << "the sound shortstop, not the card's";
        EXPECT_EQ(r.position[place], dh ? int32_t(POS_DH) : int32_t(POS_PITCHER));
        EXPECT_EQ(r.slot[place], a.positionSlots[0][dh ? int(POS_DH) : int(POS_PITCHER)]);
        if (dh) {
            EXPECT_EQ(r.position[9], POS_PITCHER);
            EXPECT_EQ(r.slot[9], a.positionSlots[0][POS_PITCHER]);
        }

        // Two batters exchanged and stored: the game-day order bats them so, and the screen
        // entered again shows it.
        const int32_t x = place == 0 ? 1 : 0, y = place == 2 ? 3 : 2;
        r.selected = x;
        LINEUPSCR_Button(&r, FEBTN_ACCEPT);
        r.selected = y;
        LINEUPSCR_Button(&r, FEBTN_ACCEPT);
        LINEUPSCR_StoreOrder(&r);
        EXPECT_EQ(a.battingOrder[0][x], r.position[x]);
        EXPECT_EQ(a.battingOrder[0][y], r.position[y]);
        LineupScreen again;
        LINEUPSCR_Begin(&again, kClub, 0);
        EXPECT_TRUE(std::equal(r.slot, r.slot + r.count, again.slot));
        EXPECT_TRUE(std::equal(r.position, r.position + r.count, again.position));
    }
    // The other cases list a club that plays as no side.
    std::memset(LINEUP_Area(), 0, sizeof(MatchLineupArea));
}

TEST_F(LineupCardScreen, SwapsAndSubstitutesGoIntoTheCard) {
    LineupScreen r;
    LINEUPSCR_Begin(&r, kClub, 0);
    int32_t pitcher = 0;
    while (r.position[pitcher] != POS_PITCHER)
        ++pitcher;
    const int32_t a = pitcher == 2 ? 3 : 2, b = pitcher == 5 ? 6 : 5;
    const LineupScreen before = r;
    // Batting order: the two players change places and keep their positions.
    r.selected = a;
    LINEUPSCR_Button(&r, FEBTN_ACCEPT);
    r.selected = b;
    LINEUPSCR_Button(&r, FEBTN_ACCEPT);
    EXPECT_EQ(r.slot[a], before.slot[b]);
    EXPECT_EQ(r.position[a], before.position[b]);
    EXPECT_EQ(r.marked, -1);
    LINEUPSCR_StoreOrder(&r);
    LineupScreen again;
    LINEUPSCR_Begin(&again, kClub, 0);
    EXPECT_TRUE(std::equal(r.slot, r.slot + 9, again.slot));
    EXPECT_TRUE(std::equal(r.position, r.position + 9, again.position));

    // Positions: the two keep their batting places and trade gloves; the pitcher takes no part.
    r.page = LINEUPSCR_POSITIONS;
    const LineupScreen swapped = r;
    r.selected = pitcher;
    LINEUPSCR_Button(&r, FEBTN_ACCEPT);
    EXPECT_EQ(r.marked, -1) << "the pitcher cannot be marked";
    r.selected = a;
    LINEUPSCR_Button(&r, FEBTN_ACCEPT);
    r.selected = pitcher;
    LINEUPSCR_Button(&r, FEBTN_ACCEPT);
    EXPECT_TRUE(std::equal(r.position, r.position + 9, swapped.position)) << "no swap with him";
    r.selected = b;
    LINEUPSCR_Button(&r, FEBTN_ACCEPT);
    EXPECT_EQ(r.position[a], swapped.position[b]);
    EXPECT_EQ(r.position[b], swapped.position[a]);
    EXPECT_EQ(r.slot[a], swapped.slot[a]);

    // The bench: a non-pitcher off the order takes the selected entry's place.
    r.page = LINEUPSCR_BATTING;
    r.selected = a;
    LINEUPSCR_FillBenchList(&r);
    ASSERT_GT(r.benchCount, 1);
    for (int32_t i = 0; i < r.benchCount; ++i)
        EXPECT_NE(Position(r.bench[i]), POS_PITCHER);
    const int32_t incoming = r.bench[1];
    LINEUPSCR_Button(&r, FEBTN_ACCEPT2);
    EXPECT_EQ(r.focus, LINEUPSCR_FOCUSBENCH);
    LINEUPSCR_Button(&r, FEBTN_DOWN);
    LINEUPSCR_Button(&r, FEBTN_ACCEPT);
    EXPECT_EQ(r.slot[a], incoming);
    LINEUPSCR_StoreOrder(&r);
    EXPECT_EQ(gLeague.cards[kClub].entries[r.position[a]], Id(kClub, incoming));
    // No substitute for the pitcher from the batting page.
    r.selected = pitcher;
    LINEUPSCR_Button(&r, FEBTN_ACCEPT2);
    EXPECT_EQ(r.focus, LINEUPSCR_FOCUSORDER);
}

TEST_F(LineupCardScreen, ABenchOfFewerThanTenHasNoSlider) {
    LineupScreen r;
    LINEUPSCR_Begin(&r, kClub, 0);
    r.selected = 0;
    if (r.position[0] == POS_PITCHER) r.selected = 1;
    LINEUPSCR_FillBenchList(&r);
    ASSERT_LT(r.benchCount, 10) << "the built-in rosters' benches are short";
    EXPECT_EQ(r.benchSlider.enabled, 0);
    EXPECT_EQ(r.benchSlider.range, 0);
    // With the pitcher selected the list holds the other pitchers: ten or more scroll, and the
    // slider follows the cursor.
    r.selected = int32_t(std::find(r.position, r.position + 9, POS_PITCHER) - r.position);
    LINEUPSCR_FillBenchList(&r);
    ASSERT_GE(r.benchCount, 10);
    EXPECT_EQ(r.benchSlider.enabled, 1);
    EXPECT_EQ(r.benchSlider.range, r.benchCount);
    r.focus = LINEUPSCR_FOCUSBENCH;
    for (int i = 0; i < 12; ++i)
        LINEUPSCR_Button(&r, FEBTN_DOWN);
    const int32_t at = std::min(12, r.benchCount - 1);
    EXPECT_EQ(r.benchTop + r.benchRow, at);
    EXPECT_EQ(r.benchRow, LINEUPSCR_VISIBLE - 1);
    EXPECT_EQ(r.benchSlider.fraction, at * 65535 / r.benchCount);
}

TEST_F(LineupCardScreen, TheRotationChangesAndItsFirstStarterPitches) {
    LineupScreen r;
    LINEUPSCR_Begin(&r, kClub, 0);
    ASSERT_GE(r.rotationCount, 2);
    r.page = LINEUPSCR_PITCHING;
    const int32_t first = r.rotation[0], second = r.rotation[1];
    LINEUPSCR_Button(&r, FEBTN_ACCEPT); // mark the first
    LINEUPSCR_Button(&r, FEBTN_DOWN);
    LINEUPSCR_Button(&r, FEBTN_ACCEPT); // exchange with the second
    int32_t ids[4], n = 0;
    LINEUP_GetRotation(kClub, ids, &n);
    EXPECT_EQ(ids[0], second);
    EXPECT_EQ(ids[1], first);
    int32_t pitcher = 0;
    while (r.position[pitcher] != POS_PITCHER)
        ++pitcher;
    EXPECT_EQ(Id(kClub, r.slot[pitcher]), second);
    // A staff pitcher replaces the marked rotation pitcher.
    LINEUPSCR_Button(&r, FEBTN_UP);
    LINEUPSCR_Button(&r, FEBTN_ACCEPT);
    LINEUPSCR_Button(&r, FEBTN_ACCEPT2);
    ASSERT_GT(r.staffCount, 0);
    const int32_t reliever = Id(kClub, r.staff[0]);
    LINEUPSCR_Button(&r, FEBTN_ACCEPT);
    LINEUP_GetRotation(kClub, ids, &n);
    EXPECT_EQ(ids[0], reliever);
    EXPECT_EQ(Id(kClub, r.slot[pitcher]), reliever);
    EXPECT_TRUE(std::none_of(r.staff, r.staff + r.staffCount,
                             [&](int32_t s) { return Id(kClub, s) == reliever; }));
}

TEST_F(LineupCardScreen, TheDefaultCardAgainstLeftHandersKeepsTheRotationOrder) {
    std::vector<uint8_t> file = FileBytes(kCardsVsLeftFile);
    ASSERT_EQ(file.size(), 1820u);
    UseCards(file);
    // The club's rotation turned round before the load.
    int32_t ids[4], n = 0;
    LINEUP_GetRotation(kClub, ids, &n);
    ASSERT_EQ(n, 4);
    const int32_t turned[4] = {ids[3], ids[2], ids[1], ids[0]};
    LINEUP_SetRotation(kClub, turned, 4);
    LineupScreen r;
    LINEUPSCR_Begin(&r, kClub, 0);
    ASSERT_EQ(LINEUPSCR_LoadDefault(&r, 1), 1);
    LineupCard row;
    std::memcpy(&row, file.data() + size_t(kClub) * 52, 52);
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(gLeague.cards[kClub].entries[kCardOrder + i], row.entries[kCardOrder + i]);
    EXPECT_EQ(gLeague.cards[kClub].entries[9], row.entries[9])
        << "entry 1 holds no one: the designated hitter stays";
    LINEUP_GetRotation(kClub, ids, &n);
    EXPECT_TRUE(std::equal(ids, ids + 4, turned));
}

TEST_F(LineupCardScreen, ADefaultCardNamesItsDesignatedHitterOnlyThroughANonPitcher) {
    std::vector<uint8_t> file = FileBytes(kCardsVsLeftFile);
    // Entry 1 naming a bench player of the club: he becomes the designated hitter.
    LineupScreen r;
    LINEUPSCR_Begin(&r, kClub, 0);
    LINEUPSCR_FillBenchList(&r);
    ASSERT_GT(r.benchCount, 0);
    const int32_t bench = Id(kClub, r.bench[0]);
    PutEntry(file, kClub, 1, int16_t(bench));
    UseCards(file);
    ASSERT_EQ(LINEUPSCR_LoadDefault(&r, 1), 1);
    EXPECT_EQ(gLeague.cards[kClub].entries[9], bench);
    // Entry 1 naming a pitcher: the card's own designated hitter stays.
    LineupCard row;
    std::memcpy(&row, file.data() + size_t(kClub) * 52, 52);
    PutEntry(file, kClub, 1, int16_t(r.rotation[0]));
    UseCards(file);
    ASSERT_EQ(LINEUPSCR_LoadDefault(&r, 1), 1);
    EXPECT_EQ(gLeague.cards[kClub].entries[9], row.entries[9]);
}

TEST_F(LineupCardScreen, AShortOrUnsoundCardFileChangesNothing) {
    std::vector<uint8_t> file = FileBytes(kCardsVsLeftFile);
    LineupScreen r;
    LINEUPSCR_Begin(&r, kClub, 0);
    const LineupCard before = gLeague.cards[kClub];
    std::vector<uint8_t> shorter(file.begin(), file.end() - 1);
    UseCards(shorter);
    EXPECT_EQ(LINEUPSCR_LoadDefault(&r, 1), 0);
    EXPECT_EQ(std::memcmp(&before, &gLeague.cards[kClub], sizeof before), 0);
    std::vector<uint8_t> longer = file;
    longer.push_back(0);
    UseCards(longer);
    EXPECT_EQ(LINEUPSCR_LoadDefault(&r, 1), 0);
    // A row batting one position twice.
    PutEntry(file, kClub, kCardOrder + 1, gLeague.cards[kClub].entries[kCardOrder]);
    UseCards(file);
    EXPECT_EQ(LINEUPSCR_LoadDefault(&r, 1), 0);
    EXPECT_EQ(std::memcmp(&before, &gLeague.cards[kClub], sizeof before), 0);
}

TEST_F(LineupCardScreen, OutsideASeasonTheColumnsShowLastSeasonsStockFigures) {
    // This season's record holds 7 home runs; last season's stock figures are the builder's.
    LineupScreen r;
    LINEUPSCR_Begin(&r, kClub, 0);
    EXPECT_EQ(r.stock, 1);
    const int32_t slot = r.slot[0];
    BattingStatRecord season{}, stock;
    STATS_SetBattingField(season, BAT_HOMERUNS, 7);
    ROSTER_PutBattingStats(kClub, slot, &season);
    ROSTER_GetBattingStats(kClub, slot, &stock, 1);
    ASSERT_NE(STATS_BattingField(stock, BAT_HOMERUNS), 7u);
    char text[12];
    LINEUPSCR_ColumnText(&r, slot, 1, 0, text); // "HR"
    EXPECT_EQ(std::string(text), std::to_string(STATS_BattingField(stock, BAT_HOMERUNS)));
    gGameOptions.leagueKind = 1;
    LINEUPSCR_Begin(&r, kClub, 0);
    EXPECT_EQ(r.stock, 0);
    LINEUPSCR_ColumnText(&r, slot, 1, 0, text);
    EXPECT_STREQ(text, "7");
    // The columns wrap: left from the first is the last ("TB").
    LINEUPSCR_Button(&r, FEBTN_LEFT);
    EXPECT_EQ(r.column, LINEUPSCR_BATCOLUMNS - 1);
}

} // namespace

namespace {

TEST_F(LineupCardScreen, ClicksOnRowsSwapAndSubstitute) {
    const int32_t y0 = 23, rows = y0 + 28;
    LineupScreen r;
    LINEUPSCR_Begin(&r, kClub, 0);
    const LineupScreen before = r;
    LINEUPSCR_Click(&r, 40, rows + 13 * 1 + 3, y0);
    EXPECT_EQ(r.marked, 1);
    LINEUPSCR_Click(&r, 40, rows + 13 * 2 + 3, y0);
    EXPECT_EQ(r.slot[1], before.slot[2]);
    EXPECT_EQ(r.slot[2], before.slot[1]);
    LINEUPSCR_Click(&r, 40, rows + 13 * 2 + 10, y0); // between two rows
    EXPECT_EQ(r.marked, -1);
    // A bench row's click puts that player into the selected entry.
    ASSERT_GT(r.benchCount, 1);
    const int32_t incoming = r.bench[1];
    LINEUPSCR_Click(&r, 200, rows + 13 + 3, y0);
    EXPECT_EQ(r.slot[2], incoming);
    EXPECT_EQ(r.focus, LINEUPSCR_FOCUSORDER);
}

} // namespace
