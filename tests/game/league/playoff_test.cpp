#include "game/league/playoff.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/league/gameday.h"
#include "game/league/gamelineup.h"
#include "game/league/roster.h"
#include "lib/sys/bytes.h"
#include "lib/sys/loadfile.h"
#include "seasonfixture.h"

namespace {

class Playoff : public SeasonTest {
protected:
    void SetUp() override {
        SeasonTest::SetUp();
        gGameOptions.leagueKind = uint8_t(LeagueKind::Playoffs);
        gGameOptions.gameMode = uint8_t(GameMode::Playoff);
        PLAYOFF_InitRecord(&P());
    }
    static PlayoffRecord &P() { return *PLAYOFF_GetStandaloneData(); }
    // Seeds teams of league 0 in positions 0 .. 3 and of league 1 in 4 .. 7, first round set.
    static void Seed(const int8_t teams[8], int format) {
        PLAYOFF_InitRecord(&P());
        P().flags = (P().flags & ~(7u << 17)) | uint32_t(format) << 17;
        std::memcpy(P().seedTeams, teams, 8);
        PLAYOFF_SelectFormat(&P());
        for (int s = 0; s < 4; s++)
            for (int g = 0; g < gPlayoffFormat->games[0]; g++)
                P().games[gPlayoffFormat->games[0] * s + g] =
                    (uint32_t(teams[2 * s]) & 63) | (uint32_t(teams[2 * s + 1]) & 63) << 6 |
                    PGW_COMPUTER;
    }
    // Plays word index: team A's runs, team B's runs (the home team from the pattern).
    static void Play(int index, int runsA, int runsB) {
        P().current = int8_t(index);
        const int round = PLAYOFF_Round(&P());
        const bool bHome = PLAYOFF_IsTeamBHome(round, index);
        const uint32_t w = P().games[index];
        STATS_Area()->sideTeam[0] = uint8_t(bHome ? PGW_TeamB(w) : PGW_TeamA(w));
        STATS_Area()->sideTeam[1] = uint8_t(bHome ? PGW_TeamA(w) : PGW_TeamB(w));
        Score(bHome ? runsB : runsA, bHome ? runsA : runsB);
        P().flags &= ~1u;
        PLAYOFF_AdvanceSeries(&P());
    }
};

const int8_t kSeeds[8] = {1, 6, 11, 2, 16, 21, 26, 17};

TEST_F(Playoff, TheRecordIsItsFileLayoutAndSurvivesASaveRoundTrip) {
    static_assert(sizeof(PlayoffRecord) == 3452);
    static_assert(offsetof(LeagueData, standalonePlayoff) == 86380);
    static_assert(offsetof(LeagueData, season) + offsetof(SeasonData, playoff) == 82208);
    Seed(kSeeds, 3);
    Play(0, 4, 2);
    P().flags |= 7u << 27;
    LeagueData saved;
    std::memcpy(&saved, &gLeague, sizeof saved);
    const char *path = "playoff_roundtrip.bin";
    ASSERT_NE(savefile(path, &gLeague, int32_t(sizeof gLeague)), 0);
    std::memset(&gLeague, 0, sizeof gLeague);
    ASSERT_NE(loadfiletobuf0(path, &gLeague, sizeof gLeague), nullptr);
    std::remove(path);
    EXPECT_EQ(std::memcmp(&saved, &gLeague, sizeof saved), 0);
    // The bytes stand where the layout says: the first game word, the seeds, the flags.
    const uint8_t *b = reinterpret_cast<const uint8_t *>(&gLeague) + 86380;
    EXPECT_EQ(b[0] & 63, 1);
    EXPECT_EQ(b[228], 1);
    EXPECT_EQ(b[228 + 7], 17);
    EXPECT_EQ(getle32(b + 3448) >> 27 & 7, 7u);
}

TEST_F(Playoff, InitAndClearKeepTheUntouchedBits) {
    PlayoffRecord &r = P();
    for (int s = 0; s < 8; s++)
        EXPECT_EQ(r.seedTeams[s], -1);
    for (uint32_t w : r.games)
        EXPECT_EQ(PGW_TeamA(w), -1);
    EXPECT_EQ(PLAYOFF_FormatOf(&r), 3);
    EXPECT_EQ((r.flags >> 23) & 15, 4u);
    EXPECT_TRUE(r.flags & 1);
    r.stats[2][3].words[0] = 0xFFFFFFFFu;
    r.stats[2][3].words[2] = 0xFFFFFFFFu;
    r.stats[2][3].points = 99;
    PLAYOFF_ClearSeriesStats(&r);
    EXPECT_EQ(r.stats[2][3].words[0], 0xE0000000u);
    EXPECT_EQ(r.stats[2][3].words[2], 0xFFFFFF80u);
    EXPECT_EQ(r.stats[2][3].points, 0);
}

TEST_F(Playoff, LeagueSeedsMayNotPairTwoClubsOfADivision) {
    struct Case {
        int8_t seeds[4];
        int valid;
    };
    const Case cases[] = {
        {{1, 6, 11, 2}, 1},  // division 0 twice, in different pairs
        {{1, 2, 6, 11}, 0},  // division 0 in the first pair
        {{6, 1, 11, 12}, 0}, // division 2 in the second pair
        {{1, 2, 6, 7}, 0},   // two divisions with two clubs each
        {{1, 6, 11, -1}, 1}, // an empty seed collides with nothing
        {{-1, -1, 1, 6}, 1},
    };
    for (const Case &c : cases) {
        int8_t seeds[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        std::memcpy(seeds, c.seeds, 4);
        EXPECT_EQ(PLAYOFF_CheckLeagueSeeds(seeds, 0), c.valid)
            << int(c.seeds[0]) << "," << int(c.seeds[1]) << "," << int(c.seeds[2]) << ","
            << int(c.seeds[3]);
        std::memcpy(seeds + 4, c.seeds, 4);
        EXPECT_EQ(PLAYOFF_CheckLeagueSeeds(seeds, 1), c.valid);
    }
}

TEST_F(Playoff, GameDaysOfTheFiveSevenSevenFormat) {
    Seed(kSeeds, 3);
    const struct {
        int round, index, day;
    } cases[] = {
        {0, 0, 73}, {0, 2, 76}, {0, 4, 78}, {0, 7, 76}, {1, 20, 80}, {1, 25, 87}, {2, 34, 90},
    };
    for (const auto &c : cases) {
        P().flags = (P().flags & ~(3u << 11)) | uint32_t(c.round) << 11;
        P().current = int8_t(c.index);
        PLAYOFF_ComputeDay(&P());
        EXPECT_EQ(int((P().flags >> 3) & 0xFF), c.day) << "word " << c.index;
    }
}

TEST_F(Playoff, SeasonSeedsTheWildCardAgainstABestDivisionWinner) {
    gGameOptions.leagueKind = uint8_t(LeagueKind::Season);
    SeasonData &s = *SEASON_GetData();
    std::memset(&s, 0, sizeof s);
    auto stand = [&](int t, int w, int l, int runs = 600) {
        s.standings[t] =
            StandingsEntry{uint8_t(w), uint8_t(l), uint16_t(runs), 600, uint8_t(w + l), 0};
    };
    for (int t = 0; t < 30; t++)
        stand(t, 70, 92);
    // League 0: division 1's runner-up is the best runner-up; division 0 has the best winner.
    stand(0, 95, 67);
    stand(5, 90, 72);
    stand(6, 89, 73); // the wild card
    stand(10, 88, 74);
    stand(11, 85, 77);
    // League 1: equal winning rates go to the earlier division; inside a division to the club
    // that scored more.
    stand(15, 90, 72, 700);
    stand(16, 90, 72, 710); // division 3's winner on runs
    stand(20, 90, 72);
    stand(21, 86, 76);
    stand(25, 90, 72);
    stand(26, 86, 76);
    std::memset(s.managed, 0xFF, sizeof s.managed);
    s.managed[0] = 6;
    PLAYOFF_SetupFromSeason();
    const PlayoffRecord &r = s.playoff;
    const int8_t want[8] = {6, 0, 5, 10, 15, 20, 16, 25};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(r.seedTeams[i], want[i]) << "seed " << i;
    EXPECT_EQ(r.userTeams[0], 6);
    EXPECT_EQ(r.userTeams[1], -1);
    // The wild card is team A of its league's first series: at home in game 1.
    EXPECT_EQ(PGW_TeamA(r.games[0]), 6);
    EXPECT_EQ(PGW_TeamB(r.games[0]), 0);
    EXPECT_FALSE(r.games[0] & PGW_COMPUTER) << "a person plays the wild card";
    EXPECT_TRUE(r.games[0] & PGW_HALF);
    EXPECT_TRUE(r.games[10] & PGW_COMPUTER);
    EXPECT_FALSE(r.games[10] & PGW_HALF);
}

TEST_F(Playoff, ADecidedSeriesCancelsItsLeftoverGames) {
    Seed(kSeeds, 3);
    Play(0, 5, 1);
    Play(1, 3, 2);
    Play(2, 7, 0); // 3-0: games 4 and 5 are not needed
    EXPECT_EQ(PGW_TeamA(P().games[3]), -1);
    EXPECT_EQ(PGW_TeamB(P().games[4]), -1);
    EXPECT_EQ(P().games[3] >> 12, 0u) << "cleared: all bits 0 but the team fields";
    EXPECT_EQ(P().seeds[0].wins, 3);
    EXPECT_EQ(P().seeds[1].losses, 3);
    EXPECT_EQ(P().seeds[0].runsScored, 15);
    EXPECT_EQ(PLAYOFF_Round(&P()), 0);
    EXPECT_TRUE(PLAYOFF_HasPendingGame(&P()));
}

TEST_F(Playoff, OneGameSeriesMoveOnAfterEachRound) {
    Seed(kSeeds, 0);
    for (int i = 0; i < 4; i++)
        Play(i, 2, 1); // team A wins every first-round game
    EXPECT_EQ(PLAYOFF_Round(&P()), 1);
    EXPECT_EQ(PGW_TeamA(P().games[4]), 1);
    EXPECT_EQ(PGW_TeamB(P().games[4]), 11);
    EXPECT_EQ(PGW_TeamA(P().games[5]), 16);
    EXPECT_EQ(PGW_TeamB(P().games[5]), 26);
    EXPECT_FALSE(P().games[4] & PGW_HALF);
    EXPECT_TRUE(P().games[5] & PGW_HALF);
    Play(4, 0, 3);
    Play(5, 4, 1);
    EXPECT_EQ(PLAYOFF_Round(&P()), 2);
    Play(6, 2, 1);
    EXPECT_EQ(PLAYOFF_Round(&P()), 3);
    EXPECT_EQ(P().champion, 11);
}

// The whole post-season of every format played out by the stand-in simulated games, and a user
// game stopping the walk.
TEST_F(Playoff, AWholePostSeasonPlaysOut) {
    for (int format = 0; format < 4; format++) {
        Seed(kSeeds, format);
        gStand.rng.seed(uint32_t(format));
        EXPECT_EQ(PLAYOFF_PlayComputerGames(&P()), 1) << "format " << format;
        EXPECT_EQ(PLAYOFF_Round(&P()), 3);
        EXPECT_NE(std::find(kSeeds, kSeeds + 8, P().champion), kSeeds + 8);
        const uint32_t final = P().games[gPlayoffFormat->first[2]];
        EXPECT_EQ(std::set<int>({PGW_TeamA(final), PGW_TeamB(final)}).count(P().champion), 1u);
        EXPECT_LT(PGW_TeamA(final), 15) << "the final is league 0's champion against league 1's";
        EXPECT_GE(PGW_TeamB(final), 15);
        EXPECT_FALSE(PLAYOFF_HasPendingGame(&P()));
    }
    // A user team's game stops the walk; the games before it are played.
    Seed(kSeeds, 2);
    P().userTeams[2] = 11;
    for (int g = 3; g < 6; g++)
        P().games[g] &= ~PGW_COMPUTER; // series 1: 11 against 2
    gStand.simulated = 0;
    EXPECT_EQ(PLAYOFF_PlayComputerGames(&P()), 0);
    int played = 0;
    for (int g = 0; g < 3; g++) {
        played += (P().games[g] & PGW_PLAYED) != 0;
        EXPECT_TRUE((P().games[g] & PGW_PLAYED) || PGW_TeamA(P().games[g]) < 0) << g;
    }
    EXPECT_EQ(gStand.simulated, played);
    EXPECT_FALSE(P().games[3] & PGW_PLAYED) << "the walk stops at the user game";
    EXPECT_TRUE(PLAYOFF_HasPendingUserGame(&P()));
    // An abandoned simulated game is not recorded.
    Seed(kSeeds, 3);
    gStand.endCode = 4;
    EXPECT_EQ(PLAYOFF_PlayComputerGames(&P()), 0);
    EXPECT_FALSE(P().games[0] & PGW_PLAYED);
}

// The most valuable player of the last championship series to end: the next round clears the
// series statistics, so the award is taken before.
TEST_F(Playoff, TheLastChampionshipSeriesStillHasItsAward) {
    Seed(kSeeds, 0);
    for (int i = 0; i < 4; i++)
        Play(i, 2, 1);
    int seed, which, slot, position;
    EXPECT_EQ(PLAYOFF_SeriesMvp(&seed, &which, &slot, &position), 0) << "no first-round award";
    Play(4, 3, 0); // the first championship series
    // The second: team 16 at home against 26; its slot 7 hits two home runs.
    P().current = 5;
    STATS_Area()->sideTeam[0] = 16;
    STATS_Area()->sideTeam[1] = 26;
    STATS_ClearBoxes();
    LINEUP_FillSide(0, 16);
    LINEUP_FillSide(1, 26);
    STATS_SetBattingField(STATS_Area()->batters[0][7].rec[0], BAT_HOMERUNS, 2);
    STATS_SetBattingField(STATS_Area()->batters[0][7].rec[0], BAT_RBI, 3);
    STATS_SetBattingField(STATS_Area()->batters[1][2].rec[0], BAT_SINGLES, 2);
    Score(4, 1);
    P().flags &= ~1u;
    PLAYOFF_AdvanceSeries(&P());
    ASSERT_EQ(PLAYOFF_Round(&P()), 2) << "both championship series are over";
    EXPECT_EQ(P().stats[4][7].points, 0) << "the next round cleared the tables";
    EXPECT_EQ(PLAYOFF_SeriesMvp(&seed, &which, &slot, &position), 1);
    EXPECT_EQ(seed, 4);
    EXPECT_EQ(which, 0);
    EXPECT_EQ(slot, 7);
    EXPECT_EQ(position, int(PLAYERINFO_PositionCode(LINEUP_Area()->entries[0][7])));
}

} // namespace
