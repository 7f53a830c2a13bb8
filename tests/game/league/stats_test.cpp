/*
 * Credits batting and pitching events one at a time and checks where each lands in the packed
 * bit-field records. A credit goes either to a box passed by pointer, with figure -1, or to a box
 * in the shared match area, found from a figure that combines side and slot. Each box holds three
 * records: 0 for this game, 1 for the season copy and 2 for the postseason, and the global game
 * mode decides which of the last two moves along with record 0. A pitching credit by figure also
 * needs an entry in pitcherIndex, so the area has to be chosen, cleared and indexed before such
 * credits are made. Later tests follow the records from team loading to the store-back into the
 * roster.
 */
#include "game/league/stats.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "game/league/options.h"
#include "game/league/statget.h"
#include "leaguefixture.h"

namespace {

// A counter's expected place: bits shift to shift + width - 1 of words[word]. The row {2, 5, 21,
// 7} puts stat 2 in bits 21..27 of word 5.
struct FieldCase {
    int stat;
    int word, shift, width;
};

// The save-game layout of every batting total, one credit at a time into an empty record.
const FieldCase kBattingLayout[] = {
    {0, 0, 0, 8},    {1, 0, 8, 8},    {2, 5, 21, 7},  {3, 0, 24, 8},  {4, 1, 0, 9},
    {5, 0, 16, 8},   {6, 4, 10, 8},   {7, 4, 18, 8},  {8, 1, 9, 7},   {9, 5, 9, 7},
    {10, 5, 0, 9},   {11, 1, 18, 6},  {12, 6, 0, 10}, {13, 6, 10, 6}, {14, 2, 0, 11},
    {15, 5, 16, 5},  {16, 2, 11, 8},  {17, 2, 19, 7}, {18, 3, 0, 7},  {19, 3, 7, 8},
    {20, 6, 16, 7},  {21, 3, 15, 10}, {22, 4, 0, 10}, {23, 12, 0, 9}, {24, 11, 18, 9},
    {25, 11, 9, 9},  {26, 10, 0, 9},  {27, 9, 19, 9}, {28, 9, 10, 9}, {29, 11, 0, 9},
    {30, 10, 18, 9}, {31, 10, 9, 9},
};
// These are second counters for some of the stats above, held in the same 16 words. Stat 2, for
// example, has its total in word 5 and its split in word 8, bits 0..6.
const FieldCase kSplitLayout[] = {
    {2, 8, 0, 7},    {6, 6, 23, 8},   {7, 7, 0, 8},   {9, 7, 17, 7},   {10, 7, 8, 9},
    {12, 8, 7, 10},  {13, 8, 17, 6},  {15, 7, 24, 5}, {20, 8, 23, 7},  {23, 15, 0, 9},
    {24, 14, 18, 9}, {25, 14, 9, 9},  {26, 13, 0, 9}, {27, 12, 18, 9}, {28, 12, 9, 9},
    {29, 14, 0, 9},  {30, 13, 18, 9}, {31, 13, 9, 9},
};
// Stat order is not bit order: stats 6, 7 and 8 fill bits 0..19 of word 2, and stat 5 follows them
// at bits 20..29.
const FieldCase kPitchingLayout[] = {
    {0, 0, 0, 16},  {1, 0, 16, 16}, {2, 1, 0, 16},   {3, 1, 16, 8},  {4, 1, 24, 8},  {5, 2, 20, 10},
    {6, 2, 0, 8},   {7, 2, 8, 6},   {8, 2, 14, 6},   {9, 3, 0, 8},   {10, 3, 8, 8},  {11, 3, 16, 8},
    {12, 3, 24, 8}, {13, 4, 0, 16}, {14, 4, 16, 16}, {15, 5, 0, 16}, {16, 5, 16, 8},
};

class Stats : public ::testing::Test {
protected:
    // STATS_Area is asked for only after STATS_UseArea has selected the area, and the teams and
    // indexes are written after the clear so that it cannot undo them. Mode 1 makes credits reach
    // record 1 as well as record 0.
    void SetUp() override {
        gGameOptions.gameMode = uint8_t(1);
        STATS_UseArea(nullptr);
        STATS_ClearBoxes();
        MatchStatsArea *a = STATS_Area();
        a->sideTeam[0] = 3;
        a->sideTeam[1] = 20;
        // Slots 20..23 on both sides get pitcher entries 0..3, so a pitching credit to fig(1, 20)
        // ends up in pitchers[1][0].
        for (int side = 0; side < 2; ++side)
            for (int p = 0; p < 4; ++p)
                a->pitcherIndex[side][20 + p] = uint8_t(p);
    }
    // The options are global and outlive the fixture, so the mode is put back for whatever test
    // runs next.
    void TearDown() override { gGameOptions.gameMode = 0; }
    // The slot takes the low five bits and the side starts at bit 5: fig(1, 7) is 39. A slot of 32
    // or more would spill into the side.
    static int fig(int side, int slot) { return (side << 5) | slot; }
};

TEST_F(Stats, EveryFieldLiesWhereTheSaveFormatPutsIt) {
    for (const FieldCase &c : kBattingLayout) {
        BoxBatter box{};
        // Hand 2 credits the total without any split, which is why every other word of the record
        // can be expected to stay zero.
        STATS_CreditBatting(-1, &box, c.stat, 2);
        for (int w = 0; w < 16; ++w)
            EXPECT_EQ(box.rec[0].words[w], w == c.word ? 1u << c.shift : 0u)
                << "batting stat " << c.stat << " word " << w;
        EXPECT_EQ(STATS_ReadField(box.rec[0].words, kBattingFields[c.stat]), 1u);
        EXPECT_EQ(kBattingFields[c.stat].width, c.width) << "stat " << c.stat;
    }
    // The split positions are read from the table rather than found by a credit, because a credit
    // that moves a split moves the total too and would set more than one bit.
    for (const FieldCase &c : kSplitLayout) {
        EXPECT_EQ(kBattingSplitFields[c.stat].word, c.word) << "split " << c.stat;
        EXPECT_EQ(kBattingSplitFields[c.stat].shift, c.shift) << "split " << c.stat;
        EXPECT_EQ(kBattingSplitFields[c.stat].width, c.width) << "split " << c.stat;
    }
    for (const FieldCase &c : kPitchingLayout) {
        BoxPitcher box{};
        STATS_CreditPitching(-1, &box, c.stat);
        for (int w = 0; w < 6; ++w)
            EXPECT_EQ(box.rec[0].words[w], w == c.word ? 1u << c.shift : 0u)
                << "pitching stat " << c.stat;
        EXPECT_EQ(kPitchingFields[c.stat].width, c.width);
    }
}

TEST_F(Stats, NoTwoFieldsShareABit) {
    BattingStatRecord all{};
    int bits = 0;
    // Every field is filled with ones and its width added up. If two fields overlapped, the shared
    // bits would be set once but counted twice, and the number of set bits would fall short of the
    // sum.
    auto fill = [&](StatField f) {
        // Width 0 means the stat has no such field, so there is nothing to write or count.
        if (f.width == 0) return;
        STATS_WriteField(all.words, f, STATS_FieldMax(f));
        bits += f.width;
    };
    for (const StatField &f : kBattingFields)
        fill(f);
    for (const StatField &f : kBattingSplitFields)
        fill(f);
    // These two fields belong to neither table but live in the same words, so they have to be
    // added by hand for the check to cover them.
    fill(kSplitHitsField);
    fill(kGamePlayedMarker);
    int set = 0;
    for (uint32_t w : all.words)
        set += std::popcount(w);
    EXPECT_EQ(set, bits);

    PitchingStatRecord p{};
    // The widths in kPitchingLayout add up to 182 bits: word 2 leaves its top two bits free and
    // word 5 its top byte.
    bits = 0;
    for (const StatField &f : kPitchingFields) {
        STATS_WriteField(p.words, f, STATS_FieldMax(f));
        bits += f.width;
    }
    set = 0;
    for (uint32_t w : p.words)
        set += std::popcount(w);
    EXPECT_EQ(set, bits);
    EXPECT_EQ(p.words[5] >> 24, 0u); // byte 23 reserved
}

// Saturation, field by field: a full counter stays full, its neighbours (all ones here, so
// that a carry would show) are untouched, and a full split never blocks its total.
TEST_F(Stats, EveryCounterSaturatesAlone) {
    for (int stat = 0; stat < BAT_STATCOUNT; ++stat) {
        BoxBatter box;
        std::memset(&box, 0xFF, sizeof box);
        // Only this field is lowered, to one below its maximum. The first credit makes the record
        // all ones again and the second must change nothing; for a 7-bit field that is 126, 127,
        // 127. A wrap would clear the field or disturb a neighbour.
        STATS_SetBattingField(box.rec[0], stat, 0);
        STATS_SetBattingField(box.rec[0], stat, STATS_FieldMax(kBattingFields[stat]) - 1);
        STATS_CreditBatting(-1, &box, stat, 2);
        STATS_CreditBatting(-1, &box, stat, 2);
        for (uint32_t w : box.rec[0].words)
            EXPECT_EQ(w, 0xFFFFFFFFu) << "stat " << stat;

        if (kBattingSplitFields[stat].width) {
            // The split starts full and the total at zero. A credit with hand 0 addresses both, so
            // the total must reach 1 while the split stays at its maximum.
            BoxBatter s{};
            STATS_SetBattingSplitField(s.rec[0], stat, STATS_FieldMax(kBattingSplitFields[stat]));
            STATS_CreditBatting(-1, &s, stat, 0);
            EXPECT_EQ(STATS_BattingField(s.rec[0], stat), 1u) << stat;
            EXPECT_EQ(STATS_BattingSplitField(s.rec[0], stat),
                      STATS_FieldMax(kBattingSplitFields[stat]));
        }
    }
    for (int stat = 0; stat < PIT_STATCOUNT; ++stat) {
        BoxPitcher box;
        std::memset(&box, 0xFF, sizeof box);
        // With every counter already full, no pitching credit may alter a single bit, so comparing
        // the record with this copy covers the field and its neighbours together.
        const PitchingStatRecord before = box.rec[0];
        STATS_CreditPitching(-1, &box, stat);
        EXPECT_EQ(std::memcmp(&before, &box.rec[0], sizeof before), 0) << stat;
    }
}

TEST_F(Stats, SevenBitFieldAt127StaysAndNeighboursKeep) {
    BoxBatter box{};
    STATS_SetBattingField(box.rec[0], BAT_HOMERUNS, 127);
    STATS_SetBattingField(box.rec[0], BAT_TRIPLES, 4);
    STATS_CreditBatting(-1, &box, BAT_HOMERUNS, 2);
    EXPECT_EQ(STATS_BattingField(box.rec[0], BAT_HOMERUNS), 127u);
    EXPECT_EQ(STATS_BattingField(box.rec[0], BAT_TRIPLES), 4u);
    // A field at bits 21..27 that went from 127 to 128 would carry into bit 28, so the bits above
    // it must still be zero.
    EXPECT_EQ(box.rec[0].words[5] >> 28, 0u);
}

TEST_F(Stats, SplitFollowsThePitchersHand) {
    BoxBatter box{};
    // Only hand 0 moves the split. After one walk against each hand the total is 2 and the split
    // 1, which leaves 2 - 1 = 1 for the left-hander.
    STATS_CreditBatting(-1, &box, BAT_WALKS, 1); // left-handed pitcher
    EXPECT_EQ(STATS_BattingField(box.rec[0], BAT_WALKS), 1u);
    EXPECT_EQ(STATS_BattingSplitField(box.rec[0], BAT_WALKS), 0u);
    STATS_CreditBatting(-1, &box, BAT_WALKS, 0); // right-handed
    EXPECT_EQ(STATS_BattingField(box.rec[0], BAT_WALKS), 2u);
    EXPECT_EQ(STATS_BattingSplitField(box.rec[0], BAT_WALKS), 1u);

    // A home run against a right-hander moves three counters at once: the total, the home run
    // split and the separate count of split hits.
    BoxBatter hr{};
    STATS_CreditBatting(-1, &hr, BAT_HOMERUNS, 0);
    EXPECT_EQ(STATS_BattingField(hr.rec[0], BAT_HOMERUNS), 1u);
    EXPECT_EQ(STATS_BattingSplitField(hr.rec[0], BAT_HOMERUNS), 1u);
    EXPECT_EQ(STATS_SplitHits(hr.rec[0]), 1u);
    EXPECT_EQ(STATS_TotalHits(hr.rec[0]), 1u);
    // A walk has no split-hits credit.
    EXPECT_EQ(STATS_SplitHits(box.rec[0]), 0u);
    // Stats above 31 change nothing.
    BoxBatter none{};
    // Stat 32 is one past the last batting row and 17 one past the last pitching row. Figure -1
    // with a null box names no record, so that call has to return without writing.
    STATS_CreditBatting(-1, &none, 32, 0);
    STATS_CreditPitching(-1, nullptr, 3);
    BoxPitcher p{};
    STATS_CreditPitching(-1, &p, 17);
    const BoxBatter zeroB{};
    const BoxPitcher zeroP{};
    // Whole boxes are compared, so a stray write to record 1 or 2 would show as well as one to
    // record 0.
    EXPECT_EQ(std::memcmp(&none, &zeroB, sizeof none), 0);
    EXPECT_EQ(std::memcmp(&p, &zeroP, sizeof p), 0);
}

// The counts expected in records 0, 1 and 2 after a single credit in the given mode.
struct ModeCase {
    int mode;
    uint32_t rec0, rec1, rec2;
};

TEST_F(Stats, GameModeChoosesTheSecondRecord) {
    // Record 0 moves in every mode listed. Mode 1 adds record 1, mode 2 adds record 2, and modes
    // 0, 3 and 4 add neither.
    const ModeCase cases[] = {{0, 1, 0, 0}, {1, 1, 1, 0}, {2, 1, 0, 1}, {3, 1, 0, 0}, {4, 1, 0, 0}};
    for (const ModeCase &c : cases) {
        gGameOptions.gameMode = uint8_t(c.mode);
        STATS_ClearBoxes();
        // The index is set again after each clear because the pitching credit below passes no box
        // and finds its entry through this table.
        STATS_Area()->pitcherIndex[0][20] = 0;
        STATS_CreditBatting(fig(0, 4), nullptr, BAT_RUNS, 2);
        STATS_CreditPitching(fig(0, 20), nullptr, PIT_OUTS);
        const BoxBatter &b = STATS_Area()->batters[0][4];
        const BoxPitcher &p = STATS_Area()->pitchers[0][0];
        EXPECT_EQ(STATS_BattingField(b.rec[0], BAT_RUNS), c.rec0) << c.mode;
        EXPECT_EQ(STATS_BattingField(b.rec[1], BAT_RUNS), c.rec1) << c.mode;
        EXPECT_EQ(STATS_BattingField(b.rec[2], BAT_RUNS), c.rec2) << c.mode;
        EXPECT_EQ(STATS_PitchingField(p.rec[1], PIT_OUTS), c.rec1) << c.mode;
        EXPECT_EQ(STATS_PitchingField(p.rec[2], PIT_OUTS), c.rec2) << c.mode;
    }
}

TEST_F(Stats, GamePlayedIsCreditedOncePerGame) {
    // The return value tells whether the man already had his game: 0 on the first call, which
    // credits it, and 1 on the second, which leaves the count alone.
    EXPECT_EQ(STATS_CreditGamePlayed(fig(1, 7)), 0);
    EXPECT_EQ(STATS_CreditGamePlayed(fig(1, 7)), 1);
    EXPECT_EQ(STATS_GetGamesPlayed(1, 7), 1); // season copy (regular-season game)
    EXPECT_EQ(STATS_BattingField(STATS_Area()->batters[1][7].rec[0], BAT_GAMES), 1u);
    // The marker that records the credit belongs to this game only, so it must stay out of the
    // season copy, which is kept after the game.
    EXPECT_EQ(STATS_ReadField(STATS_Area()->batters[1][7].rec[1].words, kGamePlayedMarker), 0u);
    EXPECT_EQ(STATS_CreditGamePlayed(fig(0, 7)), 0); // the other side's slot 7 is another man
}

TEST_F(Stats, FairBallChartCreditsOncePerPlay) {
    struct Case {
        int angle, kind, cell;
    };
    // Angles 0..16384 fall into three zones that begin at 0, 5461 and 10922, and the kind picks
    // the first cell: 23 for kind 1, 26 for kind 3 and 29 for kind 2. Angle 10922 with kind 3
    // gives 26 + 2 = 28. 16384 / 5461 is 3, yet that last angle still counts as the third zone,
    // cell 31. Other angles and kind 5 give -1.
    const Case cases[] = {{0, 1, 23},     {5460, 1, 23},  {5461, 1, 24},
                          {10921, 3, 27}, {10922, 3, 28}, {16384, 2, 31},
                          {-1, 1, -1},    {16385, 1, -1}, {3000, 5, -1}};
    for (const Case &c : cases) {
        EXPECT_EQ(STATS_ChartCell(c.angle, c.kind), c.cell) << c.angle;
        // Clearing the boxes also releases the once-per-play flag. Without that, the cases after
        // the first would find the play already credited.
        STATS_ClearBoxes();
        STATS_CreditFairBall(1, c.angle, c.kind, fig(0, 2), 0);
        // A call that finds no cell must leave the flag unset, so that it does not use up the
        // play's one credit.
        EXPECT_EQ(STATS_Area()->fairBallCredited, c.cell >= 0 ? 1 : 0);
        if (c.cell >= 0) {
            EXPECT_EQ(STATS_BattingField(STATS_Area()->batters[0][2].rec[0], c.cell), 1u);
            EXPECT_EQ(STATS_BattingSplitField(STATS_Area()->batters[0][2].rec[0], c.cell), 1u);
        }
    }
    STATS_ClearBoxes();
    // Hand 1 is used here, so the cell's total moves while its split stays at zero.
    STATS_CreditFairBall(1, 100, 1, fig(0, 2), 1);
    STATS_CreditFairBall(1, 100, 1, fig(0, 2), 1); // same play: ignored
    STATS_CreditFairBall(0, 100, 1, fig(0, 2), 1); // ball not in play
    EXPECT_EQ(STATS_BattingField(STATS_Area()->batters[0][2].rec[0], 23), 1u);
    EXPECT_EQ(STATS_BattingSplitField(STATS_Area()->batters[0][2].rec[0], 23), 0u);
    // The reset opens a new play without touching the counts, so the same cell goes from 1 to 2.
    STATS_ResetFairBall();
    STATS_CreditFairBall(1, 100, 1, fig(0, 2), 1);
    EXPECT_EQ(STATS_BattingField(STATS_Area()->batters[0][2].rec[0], 23), 2u);
}

// Half an inning as a scorer writes it, credited through the entry points the end-of-play
// code uses. Home (side 0, team 3) bats against the visitors' right-hander (side 1, slot 20).
TEST_F(Stats, ScriptedHalfInningGivesTheScorersFigures) {
    const int pitcher = fig(1, 20);
    // Opens a plate appearance: the pitcher is charged with a batter faced, and the batter's
    // figure comes back for the credits that follow. It is called six times below, hence the 6
    // batters faced at the end.
    auto pa = [&](int batterSlot) {
        STATS_CreditPitching(pitcher, nullptr, PIT_BATTERSFACED);
        return fig(0, batterSlot);
    };
    for (int s : {0, 1, 2, 3, 4})
        STATS_CreditGamePlayed(fig(0, s));
    // This counts the pitcher's game in his batting record only. His pitching record has its own
    // games counter, which takes the separate PIT_GAMES credit.
    STATS_CreditGamePlayed(pitcher);
    STATS_CreditPitching(pitcher, nullptr, PIT_GAMES);

    // 1: single.
    int b = pa(0);
    STATS_CreditBatting(b, nullptr, BAT_SINGLES, 0);
    STATS_CreditBatting(b, nullptr, BAT_ATBATS, 0);
    STATS_CreditPitching(pitcher, nullptr, PIT_HITS);
    // 2: walk (intentional).
    b = pa(1);
    STATS_CreditBatting(b, nullptr, BAT_WALKS, 0);
    // An intentional walk is counted on top of the ordinary walk, for batter and pitcher alike,
    // and no at-bat is credited.
    STATS_CreditBatting(b, nullptr, BAT_INTWALKS, 2);
    STATS_CreditPitching(pitcher, nullptr, PIT_WALKS);
    STATS_CreditPitching(pitcher, nullptr, PIT_INTWALKS);
    // 3: home run with two on: three runs, three RBI, a runner in scoring position.
    b = pa(2);
    STATS_CreditBatting(b, nullptr, BAT_HOMERUNS, 0);
    STATS_CreditBatting(b, nullptr, BAT_ATBATS, 0);
    STATS_CreditBatting(b, nullptr, BAT_RISPATBATS, 2);
    STATS_CreditBatting(b, nullptr, BAT_RISPHITS, 2);
    STATS_CreditPitching(pitcher, nullptr, PIT_HITS);
    STATS_CreditPitching(pitcher, nullptr, PIT_HOMERUNS);
    // The batter is himself one of the three who score, so he gets one run and three RBI. Each
    // pass also charges the pitcher with one run, three in all.
    for (int runner : {0, 1, 2}) {
        STATS_CreditBatting(fig(0, runner), nullptr, BAT_RUNS, 2);
        STATS_CreditBatting(b, nullptr, BAT_RBI, 2);
        STATS_CreditRunAllowed(1, 20);
    }
    // 4: strikeout.
    b = pa(3);
    STATS_CreditBatting(b, nullptr, BAT_STRIKEOUTS, 0);
    STATS_CreditBatting(b, nullptr, BAT_ATBATS, 0);
    STATS_CreditPitching(pitcher, nullptr, PIT_STRIKEOUTS);
    STATS_CreditPitching(pitcher, nullptr, PIT_OUTS);
    STATS_CreditBatting(fig(1, 0), nullptr, BAT_PUTOUTS, 2); // the catcher
    // 5: sacrifice fly (no at-bat), then a ground out 6-3 with an error first.
    b = pa(4);
    // The fly is credited as a sacrifice and as a sacrifice fly but not as an at-bat. It is the
    // second of the three outs, after the strikeout and before the grounder.
    STATS_CreditBatting(b, nullptr, BAT_SACRIFICES, 0);
    STATS_CreditBatting(b, nullptr, BAT_SACFLIES, 2);
    STATS_CreditPitching(pitcher, nullptr, PIT_OUTS);
    STATS_CreditError(1, 4);
    // The first batter comes up again, which gives him one hit in two at-bats.
    b = pa(0);
    STATS_CreditBatting(b, nullptr, BAT_ATBATS, 0);
    STATS_CreditBatting(fig(1, 4), nullptr, BAT_ASSISTS, 2);
    STATS_CreditBatting(fig(1, 2), nullptr, BAT_PUTOUTS, 2);
    STATS_CreditPitching(pitcher, nullptr, PIT_OUTS);
    STATS_CreditWin(1, 20);

    // The box score, read as the screens read it (this game's record).
    EXPECT_EQ(STATS_GetAtBats(0, 0, 1, STATMODE_TOTAL), 2);
    EXPECT_EQ(STATS_GetHits(0, 0, 1, STATMODE_TOTAL), 1);
    EXPECT_EQ(STATS_GetRuns(0, 0, 1), 1);
    EXPECT_EQ(STATS_GetAtBats(0, 1, 1, STATMODE_TOTAL), 0);
    EXPECT_EQ(STATS_GetWalks(0, 1, 1, STATMODE_TOTAL), 1);
    EXPECT_EQ(STATS_GetIntentionalWalks(0, 1, 1), 1);
    EXPECT_EQ(STATS_GetHomeRuns(0, 2, 1, STATMODE_TOTAL), 1);
    EXPECT_EQ(STATS_GetHomeRuns(0, 2, 1, STATMODE_VS_RIGHT), 1); // off a right-hander
    // The only home run came off a right-hander, so the figure against left-handers is the total
    // less the split, 1 - 1 = 0.
    EXPECT_EQ(STATS_GetHomeRuns(0, 2, 1, STATMODE_VS_LEFT), 0);
    EXPECT_EQ(STATS_GetRBIs(0, 2, 1), 3);
    EXPECT_EQ(STATS_GetRuns(0, 2, 1), 1);
    EXPECT_EQ(STATS_GetStrikeouts(0, 3, 1, STATMODE_TOTAL), 1);
    EXPECT_EQ(STATS_GetSacFlies(0, 4, 1), 1);
    EXPECT_EQ(STATS_GetAtBats(0, 4, 1, STATMODE_TOTAL), 0);
    char text[kStatTextSize];
    STATS_FormatGameHitsAtBats(fig(0, 0), text);
    EXPECT_STREQ(text, "1-2");
    // The second number of this text is not simply the at-bat count: after a sacrifice fly and no
    // at-bat it reads 1, although STATS_GetAtBats gives 0.
    STATS_FormatGameHitsAtBats(fig(0, 4), text);
    EXPECT_STREQ(text, "0-1");
    EXPECT_EQ(STATS_GetErrors(1, 4, 1), 1);
    EXPECT_EQ(STATS_GetAssists(1, 4, 1), 1);
    EXPECT_EQ(STATS_GetPutOuts(1, 0, 1), 1);

    EXPECT_EQ(STATS_GetBattersFaced(1, 20, 1), 6);
    EXPECT_EQ(STATS_GetOutsPitched(1, 20, 1), 3);
    EXPECT_EQ(STATS_GetHitsAllowed(1, 20, 1), 2);
    EXPECT_EQ(STATS_GetRunsAllowed(1, 20, 1), 3);
    EXPECT_EQ(STATS_GetHomeRunsAllowed(1, 20, 1), 1);
    EXPECT_EQ(STATS_GetPitcherWalks(1, 20, 1), 1);
    EXPECT_EQ(STATS_GetPitcherStrikeouts(1, 20, 1), 1);
    EXPECT_EQ(STATS_GetWins(1, 20, 1), 1);
    // The average is a 16.16 fixed-point number: 27 x 3 runs / 3 outs = 27, times 65536.
    EXPECT_EQ(STATS_FormatERA(1, 20, text, 1), 27 * 65536);
    EXPECT_STREQ(text, "27.0");
    // A regular-season game: the season copy moved with it.
    EXPECT_EQ(STATS_GetRBIs(0, 2, 0), 3);
    EXPECT_EQ(STATS_GetPitcherGames(1, 20), 1);
    // The box records by team.
    EXPECT_EQ(STATS_BoxBatterOf(3, 2), &STATS_Area()->batters[0][2]);
    EXPECT_EQ(STATS_BoxPitcherOf(20, 20), &STATS_Area()->pitchers[1][0]);
    EXPECT_EQ(STATS_BoxPitcherOf(20, 5), nullptr);
}

TEST_F(Stats, PostseasonGameLeavesTheSeasonCopyAsLoaded) {
    gGameOptions.gameMode = uint8_t(2);
    BattingStatRecord season{};
    STATS_SetBattingField(season, BAT_HOMERUNS, 30);
    // The season record is planted directly, as if loaded, so that a change in any of its bits can
    // be seen after the credit.
    STATS_Area()->batters[0][5].rec[1] = season;
    STATS_CreditBatting(fig(0, 5), nullptr, BAT_HOMERUNS, 0);
    EXPECT_EQ(std::memcmp(&STATS_Area()->batters[0][5].rec[1], &season, sizeof season), 0);
    EXPECT_EQ(STATS_BattingField(STATS_Area()->batters[0][5].rec[2], BAT_HOMERUNS), 1u);
}

TEST_F(Stats, RateFormulas) {
    // Runs x 27 / outs in 16.16 form: one run in three outs is 9.0. With no outs the result is 0
    // instead of a division by zero.
    EXPECT_EQ(STATS_EarnedRunAverage(1, 3), 9 * 65536);
    EXPECT_EQ(STATS_EarnedRunAverage(5, 0), 0);
    // 27 x 1214 x 65536 passes 2^31: the quotient must still be exact.
    EXPECT_EQ(STATS_EarnedRunAverage(1214, 3), int32_t(27LL * 1214 * 65536 / 3));
    // Here the quotient itself is too large for 32 bits, so the result is held at INT32_MAX.
    EXPECT_EQ(STATS_EarnedRunAverage(65535, 1), INT32_MAX);
    // Percentages are in thousandths and the last argument is the whole divisor: 3 / 3 gives 1000
    // and 1 / 3 gives 333. A zero divisor gives 0.
    EXPECT_EQ(STATS_OnBasePct(1, 1, 1, 0, 3), 1000);
    EXPECT_EQ(STATS_OnBasePct(1, 0, 0, 0, 3), 333);
    EXPECT_EQ(STATS_OnBasePct(4, 4, 4, 4, 0), 0);
    // The four kinds of hit weigh 1, 2, 3 and 4 bases: 10 bases over 4 at-bats is 2.5, or 2500.
    EXPECT_EQ(STATS_SluggingPct(1, 1, 1, 1, 4), 2500);
    EXPECT_EQ(STATS_SluggingPct(1, 1, 1, 1, 0), 0);
}

} // namespace

namespace {

// A game's records from set-up to the season's store-back.
TEST(StatsFlow, SetUpCreditAndStoreBack) {
    LeagueFixture league;
    STATS_UseArea(nullptr);
    gGameOptions.leagueKind = 1;
    BattingStatRecord b{};
    STATS_SetBattingField(b, BAT_HOMERUNS, 10);
    // The figures go into the roster before the teams are loaded, because loading is what copies
    // them into record 1 of the boxes.
    ROSTER_PutBattingStats(6, 0, &b);
    PitchingStatRecord p{};
    STATS_SetPitchingField(p, PIT_OUTS, 100);
    ROSTER_PutPitchingStats(6, 15, &p); // team 6's first pitcher

    STATS_LoadTeamBoxes(0, 6);
    STATS_LoadTeamBoxes(1, 21);
    MatchStatsArea *a = STATS_Area();
    EXPECT_EQ(GAME_GetSideTeam(0), 6);
    EXPECT_EQ(GAME_GetSideTeam(1), 21);
    // Loading gives pitcher entries in slot order: slots 15..24 get 0..9 and the fifteen slots
    // before them get none.
    for (int slot = 0; slot < 25; ++slot)
        EXPECT_EQ(a->pitcherIndex[0][slot], slot < 15 ? kNoPitcherIndex : slot - 15) << slot;
    EXPECT_EQ(STATS_GetHomeRuns(0, 0, 0, STATMODE_TOTAL), 10);
    EXPECT_EQ(STATS_GetOutsPitched(0, 15, 0), 100);

    gGameOptions.gameMode = 1; // a regular-season game: the season copies move and go back
    STATS_CreditBatting((0 << 5) | 0, nullptr, BAT_HOMERUNS, 1);
    STATS_CreditPitching((0 << 5) | 15, nullptr, PIT_OUTS);
    // Record 1 goes back to the roster with this game's credits in it: 10 + 1 home runs and 100 +
    // 1 outs.
    STATS_StoreSeasonRecords(0);
    ROSTER_GetBattingStats(6, 0, &b, 0);
    ROSTER_GetPitchingStats(6, 15, &p, 0);
    EXPECT_EQ(STATS_BattingField(b, BAT_HOMERUNS), 11u);
    EXPECT_EQ(STATS_PitchingField(p, PIT_OUTS), 101u);

    gGameOptions.gameMode = 2; // a postseason game: what is stored back is what was loaded
    // Loading again brings in the 11 just stored. The mode 2 credit goes to record 2, so the
    // store-back writes the same 11.
    STATS_LoadTeamBoxes(0, 6);
    STATS_CreditBatting((0 << 5) | 0, nullptr, BAT_HOMERUNS, 1);
    EXPECT_EQ(STATS_BattingField(a->batters[0][0].rec[2], BAT_HOMERUNS), 1u);
    STATS_StoreSeasonRecords(0);
    ROSTER_GetBattingStats(6, 0, &b, 0);
    EXPECT_EQ(STATS_BattingField(b, BAT_HOMERUNS), 11u);

    // Outside a season record 1 holds the stock figures.
    gGameOptions.leagueKind = 0;
    league.stockBatting(ROSTER_GetSlotPlayerId(6, 0), 321, 0, 0, 4, 0);
    STATS_LoadTeamBoxes(0, 6);
    EXPECT_EQ(STATS_GetAtBats(0, 0, 0, STATMODE_TOTAL), 321);
    // A slot number past the roster names no box.
    STATS_CreditBatting(30, nullptr, BAT_RUNS, 2);
    gGameOptions.gameMode = 0;
}

// One who is no pitcher takes the mound: he is dealt the entry after the set-up's last, and
// credits reach it; once all 18 are dealt nobody more gets one.
TEST(StatsFlow, APlayerWhoIsNoPitcherIsDealtTheNextBoxEntry) {
    LeagueFixture league;
    STATS_UseArea(nullptr);
    gGameOptions.leagueKind = 1;
    gGameOptions.gameMode = 1;
    STATS_LoadTeamBoxes(0, 6); // pitchers in slots 15..24: entries 0..9
    MatchStatsArea *a = STATS_Area();
    // Filling the entry with junk first proves that dealing it clears what was there.
    std::memset(&a->pitchers[0][10], 0xAB, sizeof a->pitchers[0][10]); // not the set-up's
    EXPECT_EQ(STATS_DealPitcherEntry(0, 3), 10);
    EXPECT_EQ(STATS_DealPitcherEntry(0, 3), 10); // his own from then on
    // firstDealt holds the first dealt entry plus one, 10 + 1 here, so 0 can mean that none was
    // dealt. It stays at 11 when entry 11 is dealt later.
    EXPECT_EQ(a->firstDealt[0], 11);             // its ratings entry is nobody's
    EXPECT_EQ(a->firstDealt[1], 0);
    // Record 1 is left out because it is not zeroed but filled with the man's season pitching,
    // which is checked further down.
    for (int r : {0, 2})
        for (int stat = 0; stat < PIT_STATCOUNT; ++stat)
            EXPECT_EQ(STATS_PitchingField(a->pitchers[0][10].rec[r], stat), 0u) << r << " " << stat;
    STATS_CreditPitching((0 << 5) | 3, nullptr, PIT_OUTS);
    EXPECT_EQ(STATS_GetOutsPitched(0, 3, 1), 1);
    PitchingStatRecord season{}; // his season's pitching as the league holds it (if at all)
    ROSTER_GetPitchingStats(6, 3, &season, 0);
    EXPECT_EQ(STATS_GetOutsPitched(0, 3, 0), int(STATS_PitchingField(season, PIT_OUTS)) + 1);
    EXPECT_EQ(STATS_DealPitcherEntry(0, 4), 11);
    EXPECT_EQ(a->firstDealt[0], 11);
    EXPECT_EQ(STATS_DealPitcherEntry(0, 25), -1);
    EXPECT_EQ(STATS_DealPitcherEntry(2, 0), -1);
    // Giving slot 5 the last entry, 17, makes the side look full. The next request must return -1
    // and leave that slot's index unset.
    a->pitcherIndex[0][5] = kBoxPitchers - 1;
    EXPECT_EQ(STATS_DealPitcherEntry(0, 6), -1);
    EXPECT_EQ(a->pitcherIndex[0][6], kNoPitcherIndex);
    gGameOptions.gameMode = 0;
}

TEST(StatsArea, SidesPadsAndStadium) {
    STATS_UseArea(nullptr);
    STATS_Area()->sideTeam[0] = 7;
    STATS_Area()->sideTeam[1] = 22;
    EXPECT_EQ(GAME_GetSideTeam(0), 7);
    EXPECT_EQ(GAME_GetSideTeam(1), 22);
    GAME_SetPadSide(3, 1);
    EXPECT_EQ(GAME_GetPadSide(3), 1);
    // Pad 8 was never given a side and reads as 2, which is neither side 0 nor side 1.
    EXPECT_EQ(GAME_GetPadSide(8), 2);
    GAME_SetStadium(12);
    EXPECT_EQ(GAME_GetStadium(), 12);
    // Team 31 shares the stadium of team 1, whereas team 4 plays in the one with its own number.
    EXPECT_EQ(GAME_TeamHomeStadium(31), GAME_TeamHomeStadium(1));
    EXPECT_EQ(GAME_TeamHomeStadium(4), 4);
}

} // namespace
