// Spoken names, teams, counts and scores: the phrase each lookup gives, the catalogue the
// tables are read from, and the situation queries the builders ask.
#include "game/ingame/spoken.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/ingame/identityspeech.h"
#include "game/ingame/phrasecatalog.h"
#include "game/ingame/sound.h"
#include "game/ingame/speech.h"
#include "game/league/gamelineup.h"
#include "game/league/options.h"
#include "game/league/statrecords.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/memory.h"

namespace {

// Speech on over an index whose entry p is p itself, so the ring holds phrase numbers.
class Spoken : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(initmemmansize(400, 8 << 20), 0);
        IdentitySpeech::Write("spoken");
        gMatch = MatchState{};
        MATCH_UseAreas();
        gGameOptions.speechVolume = 36864;
        ASSERT_NO_FATAL_FAILURE(IdentitySpeech::Open());
    }
    void TearDown() override {
        IdentitySpeech::Close();
        restorememman();
    }
    // What was queued since the last call, markers left out.
    static std::vector<int32_t> Taken() {
        const SpeechQueue &q = PBYP_Queue();
        std::vector<int32_t> out;
        for (int32_t i = q.tail; i != q.head; i = (i + 1) % kSpeechSlots)
            if (q.sample[i] != -1) out.push_back(q.sample[i]);
        PBYP_Reset();
        return out;
    }
    using Phrases = std::vector<int32_t>;
};

TEST_F(Spoken, NamesByNameIndexAndPositionsInTheirPlace) {
    gMatch.figBatter = &gMatch.players[3];
    gMatch.players[3].slot = 6; // left field
    PBYP_SayPlayerName(826, 1); // a gap id: no recording, the position is said
    EXPECT_EQ(Taken(), Phrases{PHRASE_Number(PG_POSITION, 6)});
    PBYP_SayPlayerName(1000, 1);
    EXPECT_EQ(Taken(), Phrases{2706 + 825});
    PBYP_SayPlayerName(1, 1);
    EXPECT_EQ(Taken(), Phrases{2706});
    PBYP_SayPlayerNameForm(825, 1, 1);
    EXPECT_EQ(Taken(), Phrases{4426 + 824});
    PBYP_SayPlayerNameForm(825, 2, 1);
    EXPECT_EQ(Taken(), Phrases{3566 + 824});
    PBYP_SayPositionAndName(1014);
    EXPECT_EQ(Taken(), (Phrases{PHRASE_Number(PG_POSITION, 6), 2706 + 839}));
    // A player in a lineup is placed by his own figure.
    LINEUP_Area()->playerIds[1][4] = 300;
    gMatch.players[12].idWord = ID_SIDE | 4;
    gMatch.players[12].slot = 2;
    EXPECT_EQ(PBYP_PlayerPositionByte(300), 2);
    EXPECT_EQ(PBYP_PlayerPositionByte(301), 6); // nobody's: the batter's
    // Style 0: the name two times in three, else the position.
    seedrandom(110);
    int32_t names = 0;
    for (int i = 0; i < 3000; ++i) {
        PBYP_SayPlayerName(1, 0);
        names += Taken() == Phrases{2706} ? 1 : 0;
    }
    EXPECT_NEAR(names, 2000, 120);
}

TEST_F(Spoken, HitsForAtBatsAndTheCount) {
    EXPECT_EQ(PBYP_HitsForAtBatsIndex(3, 7), 45);
    EXPECT_EQ(PBYP_HitsForAtBatsPhrase(0, 3, 7), PHRASE_Number(PG_HFORN_INTRO, 45));
    EXPECT_EQ(PBYP_HitsForAtBatsPhrase(1, 3, 7), PHRASE_Number(PG_HFORN, 45));
    EXPECT_EQ(PBYP_HitsForAtBatsPhrase(0, 0, 0), -1);
    EXPECT_EQ(PBYP_HitsForAtBatsPhrase(0, 5, 20), -1);
    // Every pair has its own index, and the 119 fill 0..118.
    std::set<int32_t> seen;
    for (int32_t n = 1; n <= 14; ++n)
        for (int32_t h = 0; h <= n; ++h)
            seen.insert(PBYP_HitsForAtBatsIndex(h, n));
    EXPECT_EQ(seen.size(), 119u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 118);
    EXPECT_EQ(PBYP_CountPhrase(3, 2), PHRASE_Number(PG_BALLSSTRIKES, 11));
}

TEST_F(Spoken, ScoreRemarks) {
    seedrandom(1);
    const struct {
        int32_t a, b;
        Phrases said;
    } cases[] = {
        {3, 3, {0, PHRASE_Number(PG_TIE, 3), 0}},
        {12, 12, {0, PHRASE_Number(PG_TIE, 11), 0}},
        {4, 0, {0}},
        {2, 7, {0, PHRASE_Number(PG_SCORE, 14), 0}},
        {1, 2, {0, PHRASE_Number(PG_SCORE, 1), 0}},
        {9, 10, {0, PHRASE_Number(PG_SCORE, 45), 0}},
        {11, 3, {0}},
    };
    for (const auto &c : cases) {
        // One time in eleven the remark is made.
        int32_t made = 0;
        for (int i = 0; i < 1100; ++i) {
            PBYP_SayScoreRemark(c.a, c.b);
            const Phrases p = Taken();
            if (p.empty()) continue;
            ++made;
            EXPECT_EQ(p, c.said) << c.a << "-" << c.b;
        }
        EXPECT_NEAR(made, 100, 35) << c.a << "-" << c.b;
    }
}

TEST_F(Spoken, FinalScores) {
    const int32_t a = PBYP_TeamPhraseIndex(0), b = PBYP_TeamPhraseIndex(1);
    PBYP_SayFinalScore(0, 1, 12, 3, 0, 1, 1);
    EXPECT_EQ(Taken(), (Phrases{PHRASE_Number(PG_WINNER, a), PHRASE_Number(PG_MARGIN, 9)}));
    PBYP_SayFinalScore(0, 1, 2, 40, 2, 1, 1);
    EXPECT_EQ(Taken(), (Phrases{PHRASE_Number(PG_WINNER, b), PHRASE_Number(PG_MARGIN, 31),
                                PHRASE_Number(PG_RESULTKIND, 1)}));
    PBYP_SayFinalScore(0, 1, 5, 4, 5, 2, 5);
    const Phrases p = Taken();
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[0], PHRASE_Number(PG_FINAL_LEADIN, 0));
    EXPECT_EQ(p[1], PHRASE_Number(PG_TEAMRUNS_A, 11 * a + 5));
    EXPECT_EQ(p[2], PHRASE_Number(PG_TEAMRUNS_B, 11 * b + 4));
    EXPECT_EQ(p[3], PHRASE_Number(PG_SERIES, a));
    EXPECT_EQ(p[4], 0);
    EXPECT_EQ(PHRASE_GroupOf(p[5]), PG_CLOSING2);
    // Teams beyond the maps have no team phrase.
    EXPECT_EQ(PBYP_TeamPhraseIndex(33), -1);
    PBYP_SayFinalScore(35, 1, 2, 1, 0, 0, 0);
    EXPECT_EQ(Taken(), (Phrases{PHRASE_Number(PG_FINAL_LEADIN, 0),
                                PHRASE_Number(PG_TEAMRUNS_B, 11 * b + 1)}));
}

TEST_F(Spoken, StarPitchersHaveTheirOwnRemarksSevenTimesInEight) {
    // The first star has 5 remarks from 7,095; the second (id 4) 3 from 7,100.
    seedrandom(7);
    int32_t own = 0;
    for (int i = 0; i < 8000; ++i) {
        const int32_t said = PBYP_SayPlayerPhrase(4, 1, 1);
        const Phrases p = Taken();
        ASSERT_EQ(p.size(), 1u);
        if (said >= 0) {
            ++own;
            EXPECT_EQ(p[0], said);
            EXPECT_GE(said, 7100);
            EXPECT_LE(said, 7102);
        } else {
            EXPECT_EQ(PHRASE_GroupOf(p[0]), PG_GENERAL_SET1);
        }
    }
    EXPECT_NEAR(own, 7000, 150);
    EXPECT_EQ(PBYP_SayPlayerPhrase(2, 0, 2), -1); // not a star
    EXPECT_EQ(PHRASE_GroupOf(Taken()[0]), PG_GENERAL_CLEAR2);
}

TEST(PhraseCatalogue, FixedNumbersKeepTheirPlaces) {
    EXPECT_EQ(kPhraseGroups[PG_SILENCE].first, 0);
    EXPECT_EQ(kPhraseGroups[PG_NAMES].first, 2706);
    EXPECT_EQ(kPhraseGroups[PG_NAMES_FORM2].first, 3566);
    EXPECT_EQ(kPhraseGroups[PG_NAMES_FORM1].first, 4426);
    EXPECT_EQ(PHRASE_Number(PG_NAMES_FORM1, 839), 5265);
    EXPECT_EQ(kPhraseGroups[PG_STAR].first, 7095);
    EXPECT_EQ(PHRASE_Number(PG_STAR, kStarPhrases - 1), 7528);
    EXPECT_EQ(kPhraseGroups[PG_PARK].first, 7529);
    EXPECT_EQ(kPhraseGroups[PG_BYDEV].first, 9025);
    EXPECT_EQ(PHRASE_Last(), 9025);
    // The star table: 100 pitchers, 3 to 7 remarks each, 434 in all, then a closing 0.
    int32_t sum = 0;
    for (int32_t k = 0; k < kStarPitchers; ++k) {
        EXPECT_GE(StarPitcherTable[2 * k], 1u);
        EXPECT_GE(StarPitcherTable[2 * k + 1], 3u);
        EXPECT_LE(StarPitcherTable[2 * k + 1], 7u);
        sum += int32_t(StarPitcherTable[2 * k + 1]);
    }
    EXPECT_EQ(sum, kStarPhrases);
    EXPECT_EQ(PBYP_StarTableWord(2 * kStarPitchers), 0);
    // Park remarks lie inside the park group.
    for (int32_t s = 0; s < kParks; ++s)
        EXPECT_LE(PBYP_StadiumPhraseFirst(s) + PBYP_StadiumPhraseCount(s),
                  kPhraseGroups[PG_PARK].count);
    EXPECT_EQ(PBYP_StadiumPhraseCount(34), 0);
    // Every team phrase index is used once by each map.
    std::set<int32_t> first, second;
    for (int32_t t = 0; t < 33; ++t) {
        first.insert(PBYP_TeamPhraseIndex(t));
        second.insert(PBYP_TeamPhraseIndexAlt(t));
    }
    EXPECT_EQ(first.size(), 33u);
    EXPECT_EQ(second.size(), 33u);
    EXPECT_EQ(*first.rbegin(), 32);
}

TEST(SituationQueries, LastResultInningAndThePitchersGate) {
    gMatch = MatchState{};
    MATCH_UseAreas();
    EXPECT_EQ(PBYP_LastResultInning(), -1); // no batter
    gMatch.figBatter = &gMatch.players[0];
    gMatch.inning = 2;
    gMatch.players[0].resultCode = 1;
    gMatch.players[0].resultPhase = 27; // the state it was marked in says nothing of the inning
    EXPECT_EQ(PBYP_LastResultInning(), -1);
    gMatch.players[0].resultInning = 1; // a result of the first inning
    EXPECT_EQ(PBYP_LastResultInning(), 9);
    EXPECT_EQ(PBYP_LastResultPhrase(), 9);
    gMatch.players[0].resultCode = 9;
    EXPECT_EQ(PBYP_LastResultPhrase(), 9 + 64);
    gMatch.players[0].resultCode = 6;
    EXPECT_EQ(PBYP_LastResultPhrase(), -1);
    gMatch.inning = 5;
    gMatch.players[0].resultInning = 3;
    EXPECT_EQ(PBYP_LastResultInning(), 2);
    gMatch.players[0].resultInning = 11;
    EXPECT_EQ(PBYP_LastResultInning(), 10);
    gMatch.players[0].resultCode = 0;
    EXPECT_EQ(PBYP_LastResultInning(), -1);
    // The first inning: never doing well or struggling, whatever the record.
    gMatch.inning = 1;
    gMatch.figPitcher = &gMatch.players[1];
    EXPECT_EQ(PBYP_PitcherDoingWell(), 0);
    EXPECT_EQ(PBYP_PitcherStruggling(), 0);
}

TEST(SituationQueries, HowThePitcherIsDoing) {
    gMatch = MatchState{};
    MATCH_UseAreas();
    gMatch.figPitcher = &gMatch.players[1];
    gMatch.players[1].idWord = 7; // side 0, roster slot 7
    MatchStatsArea *a = STATS_Area();
    std::memset(a->pitcherIndex, kNoPitcherIndex, sizeof a->pitcherIndex);
    a->pitcherIndex[0][7] = 2;
    PitchingStatRecord &game = a->pitchers[0][2].rec[0];
    const struct {
        int inning, faced, homeRuns, runs, well, struggling;
    } cases[] = {
        {1, 20, 0, 0, 0, 0}, // the first inning: too early
        {2, 3, 0, 0, 0, 0},  // three batters: too few
        {2, 4, 0, 0, 1, 0},  // 0
        {3, 10, 1, 1, 1, 0}, // 300
        {3, 10, 1, 2, 0, 1}, // 400: struggling; 301..399 neither
        {3, 10, 0, 3, 1, 0}, // 300
        {3, 10, 2, 0, 0, 1}, // 400
        {3, 9, 1, 1, 0, 0},  // 333
        {6, 12, 3, 4, 0, 1}, // 833
    };
    for (const auto &c : cases) {
        gMatch.inning = uint8_t(c.inning);
        STATS_SetPitchingField(game, PIT_BATTERSFACED, uint32_t(c.faced));
        STATS_SetPitchingField(game, PIT_HOMERUNS, uint32_t(c.homeRuns));
        STATS_SetPitchingField(game, PIT_RUNS, uint32_t(c.runs));
        EXPECT_EQ(PBYP_PitcherDoingWell(), c.well) << c.inning << " " << c.faced << " " << c.runs;
        EXPECT_EQ(PBYP_PitcherStruggling(), c.struggling) << c.inning << " " << c.faced;
    }
}

} // namespace
