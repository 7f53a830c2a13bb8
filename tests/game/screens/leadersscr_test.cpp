#include "game/screens/leadersscr.h"

#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/league/leaguefixture.h"
#include "game/league/roster.h"
#include "game/league/statrank.h"
#include "game/league/stats.h"
#include "game/league/writtenleague.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>

namespace {

class LeadersScreen : public ::testing::Test {
protected:
    LeagueFixture league;
    void SetUp() override {
        // Twenty games of nine innings into a season.
        gGameOptions.leagueKind = 1;
        LeagueFixture::seasonOptions(162, 9);
        for (int t = 0; t < 30; ++t)
            LeagueFixture::standings(t, 10, 10, 20);
    }
    // A non-pitcher's or a pitcher's roster slot on a team.
    static int32_t SlotOf(int32_t team, bool pitcher, int32_t skip = 0) {
        for (int32_t s = 0; s < kRosterSlots; ++s) {
            if (ROSTER_GetSlotPlayerId(team, s) < 0) continue;
            PlayerInfo info;
            ROSTER_GetPlayerInfo(team, s, &info);
            if ((INFO_Position(info) == POS_PITCHER) == pitcher && skip-- == 0) return s;
        }
        return -1;
    }
    static void Bat(int32_t team, int32_t slot, int32_t atBats, int32_t singles, int32_t homeRuns) {
        BattingStatRecord b{};
        STATS_SetBattingField(b, BAT_ATBATS, uint32_t(atBats));
        STATS_SetBattingField(b, BAT_SINGLES, uint32_t(singles));
        STATS_SetBattingField(b, BAT_HOMERUNS, uint32_t(homeRuns));
        ROSTER_PutBattingStats(team, slot, &b);
    }
    static void Pitch(int32_t team, int32_t slot, int32_t outs, int32_t runs) {
        PitchingStatRecord p{};
        STATS_SetPitchingField(p, PIT_OUTS, uint32_t(outs));
        STATS_SetPitchingField(p, PIT_RUNS, uint32_t(runs));
        ROSTER_PutPitchingStats(team, slot, &p);
    }
    int32_t teams_[LEADERS_ROWS], slots_[LEADERS_ROWS], values_[LEADERS_ROWS];
};

TEST_F(LeadersScreen, FindSlotPlacesBehindEqualValues) {
    int32_t values[LEADERS_ROWS];
    for (int32_t i = 0; i < LEADERS_ROWS; ++i)
        values[i] = 100 - 2 * i; // 100 .. 42
    struct Case {
        int32_t value, enters, place;
    } cases[] = {{101, 1, 0}, {100, 1, 1}, {99, 1, 1}, {43, 1, 29}, {42, 0, 0}, {41, 0, 0}};
    for (const Case &c : cases) {
        int32_t place = 0;
        EXPECT_EQ(LEADERS_FindSlot(values, c.value, &place), c.enters) << c.value;
        if (c.enters) {
            EXPECT_EQ(place, c.place) << c.value;
        }
    }
}

TEST_F(LeadersScreen, FewQualifiedHittersLeaveDashRows) {
    // Three hitters pass 2.5 at-bats a team game (more than 50 after 20 games); one has 50.
    Bat(0, SlotOf(0, false), 60, 20, 0);   // .333
    Bat(5, SlotOf(5, false), 80, 20, 0);   // .250
    Bat(16, SlotOf(16, false), 51, 30, 0); // .588, the other league
    Bat(2, SlotOf(2, false), 50, 40, 0);   // .800, not qualified
    LEADERS_CollectTop(teams_, slots_, STAT_AVERAGE, 2, 0, values_);
    EXPECT_EQ(teams_[0], 16);
    EXPECT_EQ(teams_[1], 0);
    EXPECT_EQ(teams_[2], 5);
    EXPECT_EQ(values_[0], 588);
    // Everyone else without at-bats qualifies nowhere: the rest of the list is empty.
    for (int32_t i = 3; i < LEADERS_ROWS; ++i)
        EXPECT_EQ(teams_[i], -1) << i;
    LEADERS_CollectTop(teams_, slots_, STAT_AVERAGE, 0, 0, values_);
    EXPECT_EQ(teams_[0], 0) << "the first league alone";
    EXPECT_EQ(teams_[2], -1);
    LeadersState s{};
    for (int32_t i = 0; i < LEADERS_ROWS; ++i) {
        gLeaderTeams[i] = teams_[i];
        gLeaderSlots[i] = slots_[i];
    }
    LeaderRow row;
    LEADERS_BuildRow(s, 2, &row);
    EXPECT_STREQ(row.name, "-");
    EXPECT_STREQ(row.figures[0], "-");
    LEADERS_BuildRow(s, 0, &row);
    EXPECT_STREQ(row.figures[0], ".333");
}

TEST_F(LeadersScreen, CountingCategoriesTakeEveryoneAndTiesKeepCollectionOrder) {
    // One at-bat is enough for home runs; equal counts list in division, place, slot order.
    Bat(3, SlotOf(3, false, 1), 1, 0, 1);
    Bat(1, SlotOf(1, false), 400, 100, 1);
    Bat(3, SlotOf(3, false), 300, 80, 1);
    Bat(20, SlotOf(20, false), 10, 1, 2);
    LEADERS_CollectTop(teams_, slots_, STAT_HOMERUNS, 2, 0, values_);
    EXPECT_EQ(teams_[0], 20);
    EXPECT_EQ(teams_[1], 1);
    EXPECT_EQ(teams_[2], 3);
    EXPECT_EQ(slots_[2], SlotOf(3, false));
    EXPECT_EQ(teams_[3], 3);
    EXPECT_EQ(slots_[3], SlotOf(3, false, 1));
    // Everyone with none ties at 0 behind them, in collection order, up to 30.
    EXPECT_EQ(values_[4], 0);
    EXPECT_EQ(teams_[4], 0);
    EXPECT_EQ(teams_[LEADERS_ROWS - 1], 1);
}

TEST_F(LeadersScreen, EraLeadersAreQualifiedPitchersLowestFirst) {
    // After 20 games a pitcher needs more than 60 outs' worth: 63 outs qualify, 62 do not.
    Pitch(0, SlotOf(0, true), 63, 14);     // 6.00
    Pitch(7, SlotOf(7, true), 90, 5);      // 1.50
    Pitch(12, SlotOf(12, true), 62, 0);    // 0.00, too few innings
    Pitch(8, SlotOf(8, true, 1), 120, 20); // 4.50
    LEADERS_CollectTop(teams_, slots_, STAT_ERA, 0, 0, values_);
    EXPECT_EQ(teams_[0], 7);
    EXPECT_EQ(teams_[1], 8);
    EXPECT_EQ(teams_[2], 0);
    EXPECT_EQ(teams_[3], -1);
    EXPECT_EQ(values_[0], 10000 - 150);
}

TEST_F(LeadersScreen, StockFiguresQualifyAgainstAFullSeason) {
    // A full season of 162 games: more than 405 at-bats.
    const int32_t a = SlotOf(4, false), b = SlotOf(9, false);
    league.stockBatting(ROSTER_GetSlotPlayerId(4, a), 406, 120, 0, 0, 0);
    league.stockBatting(ROSTER_GetSlotPlayerId(9, b), 405, 150, 0, 0, 0);
    Bat(9, b, 100, 90, 0); // this season's figures do not count
    LEADERS_CollectTop(teams_, slots_, STAT_AVERAGE, 0, 1, values_);
    EXPECT_EQ(teams_[0], 4);
    EXPECT_EQ(slots_[0], a);
    EXPECT_EQ(teams_[1], -1);
}

TEST_F(LeadersScreen, TheArrowsMoveTheViewAndTheMenuCollectsAgain) {
    EXPECT_EQ(LEADERS_StartStock(1, FESLOT_SEASON), 0);
    EXPECT_EQ(LEADERS_StartStock(1, FESLOT_SEASONSETUP), 1);
    EXPECT_EQ(LEADERS_StartStock(0, FESLOT_TEAMSELECT), 1);
    LeadersState s{};
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(LEADERS_Button(&s, FEBTN_RIGHT), 0) << "no collection on the arrows";
    EXPECT_EQ(s.column, 3);
    EXPECT_EQ(s.first, LEADERS_CATEGORIES - LEADERS_SHOWN);
    for (int i = 0; i < 5; ++i)
        LEADERS_Button(&s, FEBTN_LEFT);
    EXPECT_EQ(s.column, 0);
    EXPECT_EQ(s.first, 14);
    for (int i = 0; i < 30; ++i)
        LEADERS_Button(&s, FEBTN_DOWN);
    EXPECT_EQ(s.top, LEADERS_ROWS - LEADERS_ROWSSHOWN);
    EXPECT_EQ(LEADERS_Button(&s, FEBTN_ACCEPT), 1);
    EXPECT_EQ(LEADERS_MenuCode(&s, 44), 1);
    EXPECT_EQ(s.scope, 1);
    EXPECT_EQ(LEADERS_MenuCode(&s, 50), 1);
    EXPECT_EQ(s.stock, 1);
    EXPECT_EQ(LEADERS_MenuCode(&s, 41), 0);
}

} // namespace

namespace {

// The names in the rows: one that fits the column between its start and the club's column is
// shown whole, so that two players whose surnames begin alike read apart (the program measures
// in its font; the default measure counts 8 pixels a letter).
class LeadersOfTheWrittenLeague : public LeagueTest {};

TEST_F(LeadersOfTheWrittenLeague, ANameThatFitsItsColumnIsShownWhole) {
    LeadersState s{};
    s.scope = 2;
    s.stock = 1; // last season's figures, as the builder wrote them
    LEADERS_CollectTop(gLeaderTeams, gLeaderSlots, STAT_HOMERUNS, 2, 1);
    constexpr size_t kColumnLetters = (2 * (100 - 26) - 4) / 8; // the name's place, in letters
    int whole = 0, longerThanNine = 0;
    std::map<std::string, std::string> shown;
    for (int32_t row = 0; row < LEADERS_ROWS; ++row) {
        ASSERT_GE(gLeaderTeams[row], 0);
        char name[32];
        ROSTER_GetPlayerName(gLeaderTeams[row], gLeaderSlots[row], name);
        std::string upper(name);
        for (char &c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        LeaderRow text;
        LEADERS_BuildRow(s, row, &text);
        EXPECT_LE(std::strlen(text.name), kColumnLetters) << upper;
        if (upper.size() <= kColumnLetters) {
            EXPECT_EQ(text.name, upper) << "row " << row;
            ++whole;
            longerThanNine += upper.size() > 9;
        }
        // Two rows that read the same are the same name.
        const auto [at, added] = shown.insert({text.name, upper});
        EXPECT_EQ(at->second, upper) << text.name;
    }
    EXPECT_GT(longerThanNine, 0) << "the rows hold names of more than nine letters";
    EXPECT_GT(whole, LEADERS_ROWS / 2);
}

TEST(LeadersClicks, AHeadSelectsItsColumnAndCollects) {
    LeadersState s{};
    const int32_t y0 = 23;
    struct Case {
        int32_t x, y, collects, column;
    } cases[] = {{150 + 3 * 42, y0 + 20, 1, 3},
                 {150 + 42 - 5, y0 + 18, 1, 0},
                 {150 + 42 - 4, y0 + 25, 0, 0},
                 {160, y0 + 32, 0, 0},
                 {160, y0 + 17, 0, 0}};
    for (const Case &c : cases) {
        s.column = 0;
        EXPECT_EQ(LEADERS_Click(&s, c.x, c.y, y0), c.collects) << c.x << "," << c.y;
        EXPECT_EQ(s.column, c.column) << c.x << "," << c.y;
    }
}

} // namespace
