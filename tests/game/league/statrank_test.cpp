/*
 * Checks the three steps behind a ranking: a formatter that gives each numbered statistic a text
 * and a sort value, a routine that turns a list of values into places, and a test of whether a
 * player has enough at-bats or innings to be ranked. The formatter works only on the records
 * passed in, so its tests build them locally. The qualifying test also depends on the team's games
 * and the innings per game, which the league fixture supplies. Text and value are checked
 * together, since they can differ in scale or meaning: 30 outs show as "10" innings but sort as
 * 30.
 */
#include "game/league/statrank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>

#include "game/league/stats.h"
#include "leaguefixture.h"

namespace {

struct Players {
    BattingStatRecord batting{};
    PitchingStatRecord pitching{};
    PlayerInfo info{};
};

// Copies the text into a string before the local buffer goes out of scope. A record may be null
// when the statistic does not need it.
std::string fmt(int n, const BattingStatRecord *b, const PitchingStatRecord *p, const PlayerInfo *i,
                int32_t *v, StatSplit split = SPLIT_ALL) {
    char text[32];
    return STATS_FormatStat(text, n, b, p, i, v, split);
}

struct StatCase {
    int n;
    const char *text;
    int32_t value;
};

TEST(FormatStat, BattingNumbers) {
    BattingStatRecord b{};
    STATS_SetBattingField(b, BAT_GAMES, 150);
    STATS_SetBattingField(b, BAT_SINGLES, 100);
    STATS_SetBattingField(b, BAT_DOUBLES, 30);
    STATS_SetBattingField(b, BAT_TRIPLES, 5);
    STATS_SetBattingField(b, BAT_HOMERUNS, 25);
    STATS_SetBattingField(b, BAT_ATBATS, 550);
    STATS_SetBattingField(b, BAT_WALKS, 60);
    STATS_SetBattingField(b, BAT_SACRIFICES, 5);
    STATS_SetBattingField(b, BAT_STOLENBASES, 12);
    STATS_SetBattingField(b, BAT_CAUGHTSTEALING, 5);
    STATS_SetBattingField(b, BAT_PUTOUTS, 300);
    STATS_SetBattingField(b, BAT_ASSISTS, 20);
    STATS_SetBattingField(b, BAT_ERRORS, 8);
    STATS_SetBattingField(b, BAT_RISPATBATS, 120);
    STATS_SetBattingField(b, BAT_RISPHITS, 36);
    STATS_SetBattingSplitField(b, BAT_ATBATS, 400);
    STATS_WriteField(b.words, kSplitHitsField, 120);
    // The split fields count play against right-handers, so number 19 takes the rest: 160 - 120 =
    // 40 hits over 550 - 400 = 150 at-bats. Number 13 divides 160 hits + 60 walks by 550 + 60 + 5.
    // The "BAD" rows are one number past each end and 24, a gap inside the range.
    const StatCase cases[] = {
        {0, ".290", 290}, // 160 / 550
        {1, "150", 150},   {2, "550", 550},   {3, "25", 25},     {9, "160", 160},
        {12, "70.5", 705}, {13, ".357", 357},                                       // 220 / 615
        {14, ".500", 500},                                                          // 275 / 550
        {15, "275", 275},  {16, "60", 60},    {19, ".266", 266},                    // 40 / 150
        {20, ".300", 300}, {21, ".300", 300}, {22, "300", 300},  {59, ".975", 975}, // 320 / 328
        {60, "0", 0},      {24, "BAD", 0},    {69, "BAD", 0},    {-1, "BAD", 0},
    };
    for (const StatCase &c : cases) {
        // The odd starting value shows that a "BAD" number still sets the value to 0 and does not
        // leave the caller's old one.
        int32_t v = 12345;
        EXPECT_EQ(fmt(c.n, &b, nullptr, nullptr, &v), c.text) << c.n;
        EXPECT_EQ(v, c.value) << c.n;
    }
}

TEST(FormatStat, EmptyAndPerfectBatters) {
    BattingStatRecord none{};
    int32_t v;
    // With nothing to divide by, the average and slugging read ".000", on-base "0.00" and fielding
    // "-", all with a value of 0.
    EXPECT_EQ(fmt(0, &none, nullptr, nullptr, &v), ".000");
    EXPECT_EQ(v, 0);
    EXPECT_EQ(fmt(14, &none, nullptr, nullptr, &v), ".000");
    EXPECT_EQ(fmt(13, &none, nullptr, nullptr, &v), "0.00");
    EXPECT_EQ(v, 0);
    EXPECT_EQ(fmt(59, &none, nullptr, nullptr, &v), "-");
    EXPECT_EQ(v, 0);
    BattingStatRecord three{};
    STATS_SetBattingField(three, BAT_SINGLES, 3);
    STATS_SetBattingField(three, BAT_ATBATS, 3);
    EXPECT_EQ(fmt(0, &three, nullptr, nullptr, &v), "1.00");
    EXPECT_EQ(v, 1000);
    EXPECT_EQ(fmt(13, &three, nullptr, nullptr, &v), "1.00");
    EXPECT_EQ(fmt(14, &three, nullptr, nullptr, &v), "1.000");
    STATS_SetBattingField(three, BAT_HOMERUNS, 3);
    // The singles must go, or the record would show six hits in three at-bats. Three home runs are
    // 12 bases over 3, hence 4.000.
    STATS_SetBattingField(three, BAT_SINGLES, 0);
    EXPECT_EQ(fmt(0, &three, nullptr, nullptr, &v), "1.00");
    EXPECT_EQ(fmt(14, &three, nullptr, nullptr, &v), "4.000");
    EXPECT_EQ(v, 4000);
}

TEST(FormatStat, Splits) {
    BattingStatRecord b{};
    STATS_SetBattingField(b, BAT_SINGLES, 10);
    STATS_SetBattingSplitField(b, BAT_SINGLES, 7);
    STATS_SetBattingField(b, BAT_ATBATS, 40);
    STATS_SetBattingSplitField(b, BAT_ATBATS, 28);
    STATS_SetBattingField(b, BAT_GAMES, 12);
    int32_t v;
    // All three averages come out the same, so the two counts after them show that the splits are
    // really applied: 40 - 28 = 12 at-bats against left-handers and the stored 7 singles against
    // right-handers.
    EXPECT_EQ(fmt(0, &b, nullptr, nullptr, &v, SPLIT_ALL), ".250");
    EXPECT_EQ(fmt(0, &b, nullptr, nullptr, &v, SPLIT_VS_RIGHT), ".250"); // 7 / 28
    EXPECT_EQ(fmt(0, &b, nullptr, nullptr, &v, SPLIT_VS_LEFT), ".250");  // 3 / 12
    EXPECT_EQ(fmt(2, &b, nullptr, nullptr, &v, SPLIT_VS_LEFT), "12");
    EXPECT_EQ(fmt(5, &b, nullptr, nullptr, &v, SPLIT_VS_RIGHT), "7");
    // A record without the copy: split statistics are "-", the others unaffected.
    STATS_SetBattingSplitField(b, BAT_SINGLES, kNoSplitMarker);
    for (StatSplit split : {SPLIT_VS_LEFT, SPLIT_VS_RIGHT}) {
        for (int n : {0, 2, 13, 23, 25, 30}) {
            EXPECT_EQ(fmt(n, &b, nullptr, nullptr, &v, split), "-") << n;
            EXPECT_EQ(v, -1);
        }
        EXPECT_EQ(fmt(1, &b, nullptr, nullptr, &v, split), "12");
    }
    EXPECT_EQ(fmt(5, &b, nullptr, nullptr, &v, SPLIT_ALL), "10");
}

TEST(FormatStat, PitchingNumbers) {
    BattingStatRecord b{};
    STATS_SetBattingField(b, BAT_GAMES, 20);
    PitchingStatRecord p{};
    STATS_SetPitchingField(p, PIT_WINS, 10);
    STATS_SetPitchingField(p, PIT_LOSSES, 5);
    STATS_SetPitchingField(p, PIT_OUTS, 30);
    STATS_SetPitchingField(p, PIT_RUNS, 3);
    STATS_SetPitchingField(p, PIT_HITS, 9);
    STATS_SetPitchingField(p, PIT_BATTERSFACED, 40);
    STATS_SetPitchingField(p, PIT_STRIKEOUTS, 12);
    STATS_SetPitchingField(p, PIT_GAMES, 25);
    // Numbers 33 and 42 are both 10 wins of 15, 666 thousandths, once as a percentage and once as
    // bare digits. The earned run average is 2.69 and not 2.70 because the fixed-point quotient is
    // cut before it is scaled to hundredths. Number 44 is 9 hits over 40 batters faced.
    const StatCase cases[] = {
        {31, "10", 10}, {32, "5", 5},     {33, "66.6", 666}, {34, "2.69", 269},
        {36, "10", 30}, {42, "666", 666}, {43, "3", 3},      {44, ".225", 225},
        {45, "8", 8},   {47, "10", 10},   {48, "20", 20},
    };
    for (const StatCase &c : cases) {
        int32_t v;
        EXPECT_EQ(fmt(c.n, &b, &p, nullptr, &v), c.text) << c.n;
        EXPECT_EQ(v, c.value) << c.n;
    }
    int32_t v;
    // Games come from the batting record when there is one, 20 above, and from the pitching record
    // only without it.
    EXPECT_EQ(fmt(48, nullptr, &p, nullptr, &v), "25");
    // Without a pitching record.
    EXPECT_EQ(fmt(34, &b, nullptr, nullptr, &v), "-");
    EXPECT_EQ(v, -1);
    EXPECT_EQ(fmt(42, &b, nullptr, nullptr, &v), "0.000");
    EXPECT_EQ(v, 0);
}

TEST(FormatStat, InningsAndEarnedRunAverage) {
    struct Case {
        int outs, runs;
        const char *ip;
        const char *era;
        int32_t eraValue;
    };
    // One spare out is written "<" and two ">", after the whole innings if there are any. No outs
    // gives "-" and the value 10000, while a scoreless pitcher with outs gets 1, so neither sorts
    // as a plain 0. The value is otherwise in hundredths and cut: 27 / 300 is .09, but 27 x 65536
    // / 300 loses its fraction, and the result is 8.
    const Case cases[] = {
        {0, 0, "0", "-", 10000},
        {0, 5, "0", "-", 10000},
        {1, 0, "<", "0.00", 1},
        {2, 1, ">", "13.50", 1350},
        {8, 0, "2>", "0.00", 1},
        {9, 1, "3", "3.00", 300},
        {27, 0, "9", "0.00", 1},
        {30, 3, "10", "2.69", 269},
        {300, 1, "100", ".08", 8},
        // 27 x 65535 x 65536 and its x 100 pass 32 bits.
        {3, 65535, "1", "589815.00", 58981500},
    };
    PitchingStatRecord p{};
    for (const Case &c : cases) {
        STATS_SetPitchingField(p, PIT_OUTS, c.outs);
        STATS_SetPitchingField(p, PIT_RUNS, c.runs);
        int32_t v;
        EXPECT_EQ(fmt(36, nullptr, &p, nullptr, &v), c.ip) << c.outs;
        EXPECT_EQ(v, c.outs);
        EXPECT_EQ(fmt(34, nullptr, &p, nullptr, &v), c.era) << c.outs << "/" << c.runs;
        EXPECT_EQ(v, c.eraValue);
        if (c.outs == 0) {
            EXPECT_EQ(fmt(45, nullptr, &p, nullptr, &v), "0");
            EXPECT_EQ(v, 0);
        }
    }
}

TEST(FormatStat, PlayerInfo) {
    PlayerInfo info{};
    // Word 0 holds day 9, month 11 counted from 0, year 72, weight 205 and height 74. Word 1 holds
    // uniform number 27, batting side 2, position 4 and throwing hand 1. The birth date sorts as a
    // day count that takes each month as 31 days.
    info.words[0] = 9u | (11u << 5) | (72u << 9) | (205u << 16) | (74u << 25);
    info.words[1] = (27u << 3) | (2u << 10) | (4u << 13) | (1u << 20);
    info.words[3] = 19u << 14;
    const StatCase cases[] = {
        {61, "SS", 4},     {62, "205", 205},
        {63, "6'2\"", 74}, {64, "9/12/72", 365 * 72 + 31 * 11 + 9},
        {65, "19", 19},    {66, "SWITCH", 2},
        {67, "LEFT", 1},   {68, "27", 27},
    };
    for (const StatCase &c : cases) {
        int32_t v;
        EXPECT_EQ(fmt(c.n, nullptr, nullptr, &info, &v), c.text) << c.n;
        EXPECT_EQ(v, c.value) << c.n;
    }
    // This replaces the whole word, so the position falls to 0, the catcher. Uniform number 127
    // prints as it stands here, not as "00".
    info.words[1] = 127u << 3;
    int32_t v;
    EXPECT_EQ(fmt(68, nullptr, nullptr, &info, &v), "127");
    EXPECT_EQ(fmt(61, nullptr, nullptr, &info, &v), "C");
    // A null buffer writes the module's own.
    EXPECT_STREQ(STATS_FormatStat(nullptr, 60, nullptr, nullptr, nullptr, nullptr, SPLIT_ALL), "0");
}

TEST(SortIndex, PlacesAreAPermutationInEntryOrderForTies) {
    struct Case {
        std::vector<int32_t> values, places;
    };
    // places[i] is the rank of entry i, with the largest value at 0. In the first case 9 takes
    // place 0, and the two 5s take 1 and 2 in the order they stand. The routine uses up its input:
    // each value it places is overwritten with kPlacedValue.
    const Case cases[] = {
        {{5, 9, 5, 1}, {1, 0, 2, 3}},
        {{7, 7, 7, 7}, {0, 1, 2, 3}},
        {{-1, 0, 3, -1, 3}, {3, 2, 0, 4, 1}},
        {{42}, {0}},
    };
    for (const Case &c : cases) {
        std::vector<int32_t> v = c.values, places(v.size(), 99);
        STATS_SortIndex(int(v.size()), v.data(), places.data());
        EXPECT_EQ(places, c.places);
        for (int32_t x : v)
            EXPECT_EQ(x, kPlacedValue);
    }
    int32_t untouched = 5, place = 77;
    STATS_SortIndex(0, &untouched, &place);
    EXPECT_EQ(place, 77);
}

TEST(SortIndex, LargeListsMatchAStableRankingAndStopAt375) {
    std::mt19937 rng(7);
    std::vector<int32_t> values(400);
    for (int32_t &x : values)
        x = int32_t(rng() % 50); // many ties
    // The sort destroys its input, so it gets a copy and the reference ranking reads the original.
    std::vector<int32_t> work = values, places(400, -5);
    STATS_SortIndex(400, work.data(), places.data());
    std::vector<int> order(375);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return values[a] > values[b]; });
    // order lists entries by rank and places lists ranks by entry, so each is the inverse of the
    // other.
    for (int rank = 0; rank < 375; ++rank)
        EXPECT_EQ(places[order[rank]], rank);
    // Entries from 375 on are neither ranked nor marked, however large their values.
    for (int i = 375; i < 400; ++i) {
        EXPECT_EQ(places[i], -5);
        EXPECT_EQ(work[i], values[i]);
    }
}

class Qualifies : public ::testing::Test {
protected:
    LeagueFixture league;
    BattingStatRecord batting(int atBats) {
        BattingStatRecord b{};
        STATS_SetBattingField(b, BAT_ATBATS, atBats);
        return b;
    }
    PitchingStatRecord pitching(int outs) {
        PitchingStatRecord p{};
        STATS_SetPitchingField(p, PIT_OUTS, outs);
        return p;
    }
};

TEST_F(Qualifies, ThresholdsByGamesAndInnings) {
    LeagueFixture::standings(4, 12, 8, 20);
    LeagueFixture::seasonOptions(26, 9);
    struct Case {
        int atBats, outs; // outs < 0: not a pitcher
        int n, innings, want;
    };
    // The team has played 20 games. At nine innings a batter needs more than 2.5 at-bats a game,
    // so 50 fails and 51 passes; at three innings 20 fails and 21 passes. A pitcher needs more
    // whole innings than games: 62 outs are 20 innings and fail, 63 are 21 and pass. Home runs,
    // number 3, have no threshold.
    const Case cases[] = {
        {51, -1, 0, 9, 1}, {50, -1, 0, 9, 0}, {50, -1, 13, 9, 0}, {51, -1, 12, 9, 1},
        {0, -1, 3, 9, 1},  {0, -1, 33, 9, 1}, // a pitching rate tests only pitchers
        {0, 63, 34, 9, 1}, {0, 62, 34, 9, 0}, {0, 62, 33, 9, 0},  {0, 62, 3, 9, 1},
        {21, -1, 0, 3, 1}, {20, -1, 0, 3, 0}, {21, -1, 0, 1, 1},  {41, -1, 0, 5, 1},
        {40, -1, 0, 7, 0}, {0, 21, 34, 3, 1}, {0, 20, 34, 3, 0}, // 9 x 21 / 9 = 21 > 20
        {51, 62, 0, 9, 0}, {51, 63, 0, 9, 1}, // a pitcher tested for average: both tests
    };
    for (const Case &c : cases) {
        LeagueFixture::seasonOptions(26, c.innings);
        const BattingStatRecord b = batting(c.atBats);
        const PitchingStatRecord p = pitching(c.outs < 0 ? 0 : c.outs);
        // A null pitching record is what marks the player as not a pitcher.
        EXPECT_EQ(STATS_Qualifies(4, nullptr, &b, c.outs < 0 ? nullptr : &p, 0, c.n), c.want)
            << "ab " << c.atBats << " outs " << c.outs << " n " << c.n << " innings " << c.innings;
    }
}

// The argument 1 puts 162 games in place of the two in the standings: 162 x 2.5 = 405 at-bats is
// not enough and 406 is.
TEST_F(Qualifies, StockFiguresCountAFullSeason) {
    LeagueFixture::standings(4, 1, 1, 2);
    const BattingStatRecord few = batting(405), enough = batting(406);
    EXPECT_EQ(STATS_Qualifies(4, nullptr, &few, nullptr, 1, 0), 0);
    EXPECT_EQ(STATS_Qualifies(4, nullptr, &enough, nullptr, 1, 0), 1);
    const PitchingStatRecord p486 = pitching(486), p489 = pitching(489);
    EXPECT_EQ(STATS_Qualifies(4, nullptr, &few, &p486, 1, 34), 0); // 162 innings exactly
    EXPECT_EQ(STATS_Qualifies(4, nullptr, &few, &p489, 1, 34), 1);
    // Innings of 0 in the season block read as nine.
    LeagueFixture::seasonOptions(26, 0);
    // Nine outs are three innings, more than the two games played, so the pitcher qualifies under
    // the nine-inning rule.
    const PitchingStatRecord p7 = pitching(9);
    EXPECT_EQ(STATS_Qualifies(4, nullptr, &few, &p7, 0, 34), 1);
}

} // namespace
