/*
 * Checks the getters that read batting and pitching figures from the shared statistics area and
 * turn them into rates and short texts. Each batter slot and pitcher entry has two records: rec[0]
 * for the game, read when a getter's argument is 1, and rec[1] for the season, read when it is 0.
 * The tests write fields straight into a record, then ask for them by side and slot, with a mode
 * for the total or for one pitching hand. The area is global, so the fixture clears it before each
 * test. The uniform number test works on a lineup entry instead and does without the fixture.
 */
#include "game/league/statget.h"

#include <gtest/gtest.h>

#include <string>

#include "game/league/gamelineup.h"
#include "game/league/stats.h"

namespace {

class StatGet : public ::testing::Test {
protected:
    void SetUp() override {
        STATS_UseArea(nullptr);
        STATS_ClearBoxes();
        // Pitchers are found through an index: slot 22 of side 1 leads to pitcher entry 3, the one
        // pitcherSeason() returns. It is set after the clearing so that the clearing cannot undo
        // it.
        STATS_Area()->pitcherIndex[1][22] = 3;
    }
    BattingStatRecord &game(int side, int slot) { return STATS_Area()->batters[side][slot].rec[0]; }
    BattingStatRecord &season(int side, int slot) {
        return STATS_Area()->batters[side][slot].rec[1];
    }
    PitchingStatRecord &pitcherSeason() { return STATS_Area()->pitchers[1][3].rec[1]; }
};

struct AverageCase {
    int hits, atBats;
    int value;
    const char *text;
};

TEST_F(StatGet, BattingAverageText) {
    // Values are thousandths, cut off, so 1 for 3 is 333. No at-bats and 0 for 5 both return 0,
    // and only the text tells them apart: "-" against ".000".
    const AverageCase cases[] = {
        {3, 3, 1000, "1.00"}, {1, 3, 333, ".333"},  {0, 0, 0, "-"},
        {0, 5, 0, ".000"},    {7, 25, 280, ".280"},
    };
    for (const AverageCase &c : cases) {
        BattingStatRecord &r = season(0, 1);
        r = {};
        STATS_SetBattingField(r, BAT_SINGLES, c.hits);
        STATS_SetBattingField(r, BAT_ATBATS, c.atBats);
        char text[kStatTextSize] = "x";
        EXPECT_EQ(STATS_FormatAverage(0, 1, text, 0, STATMODE_TOTAL), c.value);
        EXPECT_STREQ(text, c.text);
        // A null buffer asks for the number alone.
        EXPECT_EQ(STATS_FormatAverage(0, 1, nullptr, 0, STATMODE_TOTAL), c.value);
    }
}

TEST_F(StatGet, SplitsByPitcherHand) {
    BattingStatRecord &r = game(0, 2);
    // The split fields count what happened against right-handers, and the left side is the total
    // less the split: 10 - 6 = 4 singles. Hits have a split field of their own, here 6 singles + 2
    // home runs = 8, which leaves 12 - 8 = 4. Over 40 - 30 = 10 at-bats that is .400.
    STATS_SetBattingField(r, BAT_SINGLES, 10);
    STATS_SetBattingSplitField(r, BAT_SINGLES, 6);
    STATS_SetBattingField(r, BAT_HOMERUNS, 2);
    STATS_SetBattingSplitField(r, BAT_HOMERUNS, 2);
    STATS_WriteField(r.words, kSplitHitsField, 8);
    STATS_SetBattingField(r, BAT_ATBATS, 40);
    STATS_SetBattingSplitField(r, BAT_ATBATS, 30);
    EXPECT_EQ(STATS_GetSingles(0, 2, 1, STATMODE_VS_RIGHT), 6);
    EXPECT_EQ(STATS_GetSingles(0, 2, 1, STATMODE_VS_LEFT), 4);
    EXPECT_EQ(STATS_GetSingles(0, 2, 1, STATMODE_TOTAL), 10);
    EXPECT_EQ(STATS_GetHits(0, 2, 1, STATMODE_TOTAL), 12);
    EXPECT_EQ(STATS_GetHits(0, 2, 1, STATMODE_VS_RIGHT), 8);
    EXPECT_EQ(STATS_GetHits(0, 2, 1, STATMODE_VS_LEFT), 4);
    char text[kStatTextSize];
    EXPECT_EQ(STATS_FormatAverage(0, 2, text, 1, STATMODE_VS_LEFT), 400);
    EXPECT_STREQ(text, ".400");
}

TEST_F(StatGet, SeasonCopyWithoutSplitsGivesMinusOne) {
    BattingStatRecord &r = season(1, 5);
    // The marker sits in the singles' split field but speaks for the whole season record, so walks
    // and the on-base denominator answer -1 as well.
    STATS_SetBattingSplitField(r, BAT_SINGLES, kNoSplitMarker);
    STATS_SetBattingField(r, BAT_SINGLES, 20);
    STATS_SetBattingField(r, BAT_ATBATS, 80);
    STATS_SetBattingField(r, BAT_HITBYPITCH, 3);
    EXPECT_EQ(STATS_GetSingles(1, 5, 0, STATMODE_VS_RIGHT), -1);
    EXPECT_EQ(STATS_GetWalks(1, 5, 0, STATMODE_VS_LEFT), -1);
    EXPECT_EQ(STATS_GetOnBaseDenominator(1, 5, 0, STATMODE_VS_RIGHT), -1);
    EXPECT_EQ(STATS_GetSingles(1, 5, 0, STATMODE_TOTAL), 20); // the total is there
    // Hits, at-bats and hit by pitch have no such test.
    EXPECT_EQ(STATS_GetAtBats(1, 5, 0, STATMODE_VS_LEFT), 80);
    EXPECT_EQ(STATS_GetHitByPitch(1, 5, 0, STATMODE_VS_LEFT), 3);
    char text[kStatTextSize];
    EXPECT_EQ(STATS_FormatAverage(1, 5, text, 0, STATMODE_VS_RIGHT), -1);
    EXPECT_STREQ(text, "-");
    EXPECT_EQ(STATS_GetSluggingText(1, 5, text, 0, STATMODE_VS_LEFT), -1);
    EXPECT_STREQ(text, "-");
    EXPECT_EQ(STATS_GetOnBaseText(1, 5, text, 0, STATMODE_VS_RIGHT), -1);
    EXPECT_STREQ(text, "-");
    // The game record is never "without splits".
    STATS_SetBattingSplitField(game(1, 5), BAT_SINGLES, kNoSplitMarker);
    EXPECT_EQ(STATS_GetSingles(1, 5, 1, STATMODE_VS_RIGHT), int(kNoSplitMarker));
}

TEST_F(StatGet, SluggingAndOnBaseText) {
    struct Case {
        int singles, doubles, atBats, value;
        const char *text;
    };
    // Slugging is total bases over at-bats: three doubles are 6 bases, and 6 / 4 is 1500
    // thousandths. Without at-bats it reads ".000", where the average reads "-". At ten and above
    // one decimal is left.
    const Case cases[] = {{0, 3, 4, 1500, "1.50"},
                          {57, 0, 125, 456, ".456"},
                          {0, 0, 0, 0, ".000"},
                          {0, 20, 4, 10000, "10.0"}};
    for (const Case &c : cases) {
        BattingStatRecord &r = season(0, 3);
        r = {};
        STATS_SetBattingField(r, BAT_SINGLES, c.singles);
        STATS_SetBattingField(r, BAT_DOUBLES, c.doubles);
        STATS_SetBattingField(r, BAT_ATBATS, c.atBats);
        char text[kStatTextSize];
        EXPECT_EQ(STATS_GetSluggingText(0, 3, text, 0, STATMODE_TOTAL), c.value);
        EXPECT_STREQ(text, c.text);
    }
    BattingStatRecord &r = season(0, 4);
    STATS_SetBattingField(r, BAT_SINGLES, 2);
    STATS_SetBattingField(r, BAT_WALKS, 1);
    STATS_SetBattingField(r, BAT_HITBYPITCH, 1);
    STATS_SetBattingField(r, BAT_ATBATS, 6);
    STATS_SetBattingField(r, BAT_SACRIFICES, 1);
    char text[kStatTextSize];
    // The denominator is 6 at-bats + 1 walk + 1 hit by pitch + 1 sacrifice = 9. Two singles, the
    // walk and the hit by pitch make 4 above it, and 4 / 9 is 444.
    EXPECT_EQ(STATS_GetOnBaseDenominator(0, 4, 0, STATMODE_TOTAL), 9);
    EXPECT_EQ(STATS_GetOnBaseText(0, 4, text, 0, STATMODE_TOTAL), 444);
    EXPECT_STREQ(text, ".444");
    EXPECT_EQ(STATS_GetOnBaseText(0, 9, text, 0, STATMODE_TOTAL), 0);
    EXPECT_STREQ(text, "-");
}

TEST_F(StatGet, RatesWithoutADivisorKeepTheirFirstText) {
    char text[kStatTextSize];
    // Both players are still empty here, so these rates have nothing to divide by. They all return
    // 0, but the text differs from rate to rate, so a caller cannot look for one common "no data"
    // text.
    EXPECT_EQ(STATS_GetFieldingPct(0, 6, text, 0), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(STATS_GetStealPct(0, 6, text, 0), 0);
    EXPECT_STREQ(text, "-");
    EXPECT_EQ(STATS_GetScoringPosAvg(0, 6, text, 0), 0);
    EXPECT_STREQ(text, ".000");
    EXPECT_EQ(STATS_GetWinningPct(1, 22, text, 0), 0);
    EXPECT_STREQ(text, "-");
    EXPECT_EQ(STATS_GetSavePct(1, 22, text, 0), 0);
    EXPECT_STREQ(text, "-");
    EXPECT_EQ(STATS_FormatERA(1, 22, text, 0), 0);
    EXPECT_STREQ(text, "0.00");

    BattingStatRecord &r = season(0, 6);
    STATS_SetBattingField(r, BAT_PUTOUTS, 90);
    STATS_SetBattingField(r, BAT_ASSISTS, 10);
    EXPECT_EQ(STATS_GetFieldingPct(0, 6, text, 0), 1000);
    EXPECT_STREQ(text, "1.00");
    STATS_SetBattingField(r, BAT_ERRORS, 4);
    // 100 putouts and assists over 104 chances is 961.5, cut to 961.
    EXPECT_EQ(STATS_GetFieldingPct(0, 6, text, 0), 961);
    EXPECT_STREQ(text, ".961");
    STATS_SetBattingField(r, BAT_STOLENBASES, 12);
    STATS_SetBattingField(r, BAT_CAUGHTSTEALING, 5);
    EXPECT_EQ(STATS_GetStealPct(0, 6, text, 0), 705);
    STATS_SetBattingField(r, BAT_RISPATBATS, 40);
    STATS_SetBattingField(r, BAT_RISPHITS, 13);
    EXPECT_EQ(STATS_GetScoringPosAvg(0, 6, text, 0), 325);
    EXPECT_STREQ(text, ".325");

    PitchingStatRecord &p = pitcherSeason();
    STATS_SetPitchingField(p, PIT_WINS, 15);
    STATS_SetPitchingField(p, PIT_LOSSES, 5);
    STATS_SetPitchingField(p, PIT_SAVES, 3);
    EXPECT_EQ(STATS_GetWinningPct(1, 22, text, 0), 750);
    EXPECT_STREQ(text, ".750");
    EXPECT_EQ(STATS_GetSavePct(1, 22, text, 0), 1000);
    EXPECT_STREQ(text, "1.00");
    // A slot without a pitcher entry reads zeros.
    EXPECT_EQ(STATS_GetWins(1, 21, 0), 0);
}

TEST_F(StatGet, EraText) {
    struct Case {
        int32_t value;
        const char *text;
    };
    // Values are fixed point with 16 fraction bits. The text is cut to four characters, so 99 +
    // 65535/65536 is "99.9" and does not round up to 100. A dot that would come last is dropped,
    // as in "150", and INT32_MAX, 32767 and a fraction, keeps only its first four digits.
    const Case cases[] = {
        {int32_t(12.34 * 65536), "12.3"},
        {int32_t(12.05 * 65536), "12.0"},
        {int32_t(3.456 * 65536), "3.45"},
        {150 * 65536, "150"},
        {0, "0.00"},
        {99 * 65536 + 65535, "99.9"},
        {INT32_MAX, "3276"},
    };
    for (const Case &c : cases) {
        char text[kStatTextSize];
        STATS_EraText(text, c.value);
        EXPECT_STREQ(text, c.text) << c.value;
        EXPECT_LE(std::string(text).size(), 4u);
    }
    PitchingStatRecord &p = pitcherSeason();
    STATS_SetPitchingField(p, PIT_OUTS, 30);
    STATS_SetPitchingField(p, PIT_RUNS, 3);
    char text[kStatTextSize];
    // The true average is 2.70, but 5308416 / 30 is cut to 176947, a shade under 2.7 in fixed
    // point, so the text is "2.69".
    EXPECT_EQ(STATS_FormatERA(1, 22, text, 0), 27 * 3 * 65536 / 30);
    EXPECT_STREQ(text, "2.69");
}

TEST_F(StatGet, SeasonOnlyGettersIgnoreTheGameRecord) {
    STATS_SetBattingField(game(0, 8), BAT_GAMES, 1);
    STATS_SetBattingField(season(0, 8), BAT_GAMES, 40);
    EXPECT_EQ(STATS_GetGamesPlayed(0, 8), 40);
    STATS_SetPitchingField(STATS_Area()->pitchers[1][3].rec[0], PIT_SHUTOUTS, 1);
    STATS_SetPitchingField(pitcherSeason(), PIT_SHUTOUTS, 2);
    EXPECT_EQ(STATS_GetShutouts(1, 22), 2);
    EXPECT_EQ(STATS_GetStat16(0, 8, 0), 0);
    EXPECT_EQ(STATS_GetRuns(5, 8, 0), 0); // out-of-range side reads nothing
}

} // namespace

// The uniform number from the in-game lineup entry: bits 3 .. 9 of word 1, 127 meaning none.
TEST(UniformNumber, FromTheLineupEntry) {
    struct Case {
        uint32_t field;
        const char *text;
    } cases[] = {{7, "7"}, {0, "0"}, {99, "99"}, {126, "126"}, {127, "00"}};
    LineupEntry *entry = LINEUP_Entry(1, 5);
    ASSERT_NE(entry, nullptr);
    for (const Case &c : cases) {
        // A read that is one bit off or too wide would take in a set neighbour and print another
        // number.
        entry->words[1] = 0xFFFFFFFFu & ~(127u << 3); // the neighbouring bits set
        entry->words[1] |= c.field << 3;
        char text[kStatTextSize] = "x";
        LINEUP_FormatUniformNumber(1, 5, text);
        EXPECT_STREQ(text, c.text) << c.field;
    }
    // The buffer starts as "x", so the empty text proves that the routine writes even when the
    // side is out of range.
    char text[kStatTextSize] = "x";
    LINEUP_FormatUniformNumber(2, 0, text);
    EXPECT_STREQ(text, "") << "no third side";
}
