#include "game/league/series.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/league/gamelineup.h"
#include "game/league/roster.h"
#include "seasonfixture.h"

namespace {

class Series : public SeasonTest {
protected:
    void SetUp() override {
        SeasonTest::SetUp();
        gGameOptions.leagueKind = uint8_t(LeagueKind::Series);
        gGameOptions.gameMode = uint8_t(GameMode::Series);
    }
    static SeriesRecord &R() { return *SERIES_GetStandaloneData(); }
    // Plays the next game of the stand-alone series: team 1's runs, team 2's runs.
    static int Play(int team1Runs, int team2Runs) {
        SERIES_PlayNextGameStandalone();
        const bool hosts = GAME_GetSideTeam(0) == SERIES_Team1(&R());
        Score(hosts ? team1Runs : team2Runs, hosts ? team2Runs : team1Runs);
        return SERIES_RecordGameStandalone();
    }
};

TEST_F(Series, HostsByFormatAndTheTravelDays) {
    const struct {
        int format;
        const char *hosts; // '1' team 1 hosts game n, '2' team 2
    } cases[] = {
        {1, "1111111"}, {2, "1111111"}, {3, "1211111"}, {4, "1211111"},
        {5, "1221111"}, {6, "1221111"}, {7, "1122211"}, {15, "1122211"},
    };
    for (const auto &c : cases) {
        SERIES_Init(&R(), 3, 8, c.format, 4, 9, 0);
        for (int n = 0; n < 7; n++)
            EXPECT_EQ(SERIES_Team1Hosts(&R(), n), c.hosts[n] == '1')
                << "format " << c.format << " game " << n;
    }
    SERIES_Init(&R(), 3, 8, 7, 4, 9, 0);
    const int days[7] = {293, 294, 296, 297, 298, 300, 301};
    for (int n = 0; n < 7; n++)
        EXPECT_EQ(SERIES_GameDay(n), days[n]) << n;
}

TEST_F(Series, TheFormatDecidesTheWinsNeeded) {
    struct Case {
        int format;
        std::vector<std::pair<int, int>> games; // team 1 runs, team 2 runs
        std::vector<int> results;
    };
    const Case cases[] = {
        {5, {{3, 1}, {4, 2}, {5, 0}}, {0, 0, 1}},                       // 3 > 5 / 2
        {4, {{1, 3}, {3, 1}, {1, 3}, {1, 3}}, {0, 0, 0, 2}},            // 3 wins of 4
        {1, {{2, 1}}, {1}},                                             // 1 win of 1
        {3, {{2, 2}, {3, 1}, {1, 0}}, {0, 0, 1}},                       // a tie gives no win
        {3, {{1, 0}, {0, 1}, {2, 2}, {4, 4}, {5, 1}}, {0, 0, 0, 0, 1}}, // ties replay the last
    };
    for (const Case &c : cases) {
        SERIES_InitStandalone(2, 17, c.format, 4, 9, 1);
        EXPECT_EQ(gGameOptions.seriesRunning, 1);
        for (size_t i = 0; i < c.games.size(); i++)
            EXPECT_EQ(Play(c.games[i].first, c.games[i].second), c.results[i])
                << "format " << c.format << " game " << i;
    }
    // The last case: games 3 and 4 (after the tied third) used the fourth entry again.
    EXPECT_EQ(SERIES_GamesPlayed(&R()), 4);
    EXPECT_EQ(R().wins[0], 2);
    EXPECT_EQ(R().wins[1], 1);
    EXPECT_EQ((R().games[3].score >> 8) & 0xFF, 5u);
}

TEST_F(Series, AGameEntryHoldsTheWholeResult) {
    SERIES_InitStandalone(2, 17, 3, 4, 9, 1);
    Play(1, 0);                      // game 0: team 1 hosts
    SERIES_PlayNextGameStandalone(); // game 1: team 2 hosts
    EXPECT_EQ(GAME_GetSideTeam(0), 17);
    EXPECT_EQ(GAME_GetPadSide(0), 1) << "the pad follows team 1 to side 1";
    const SetupCall &c = gStand.setups.back();
    EXPECT_EQ(c.home, 17);
    EXPECT_EQ(c.visitor, 2);
    EXPECT_EQ(c.innings, 9);
    EXPECT_EQ(c.injuries, 4);
    EXPECT_EQ(c.designatedHitter, 1);
    GameResult &r = gStand.next;
    std::memset(&r, 0, sizeof r);
    r.runs[0] = 6; // team 2, at home
    r.runs[1] = 4;
    r.hits[0] = 11;
    r.hits[1] = 9;
    r.errors[0] = 1;
    r.errors[1] = 2;
    r.lineScore[1][0] = 3; // team 1's first inning
    r.lineScore[0][8] = 2; // team 2's ninth
    r.innings = 9;
    r.homeBattedLast = 0;
    r.winSide = 0;
    r.winSlot = 20;
    r.loseSide = 1;
    r.loseSlot = 18;
    EXPECT_EQ(SERIES_RecordGameStandalone(), 0);
    const SeriesGame &g = R().games[1];
    EXPECT_EQ(g.runs[0][0], 3);
    EXPECT_EQ(g.runs[1][8], 2);
    EXPECT_EQ(g.score & 0x7F, 9u);
    EXPECT_EQ((g.score >> 8) & 0xFF, 4u);  // team 1's runs
    EXPECT_EQ((g.score >> 16) & 0xFF, 6u); // team 2's
    EXPECT_EQ(g.score >> 24, 9u);          // team 1's hits
    EXPECT_EQ(g.counts & 0xFF, 11u);
    EXPECT_EQ((g.counts >> 8) & 0xFF, 2u); // team 1's errors
    EXPECT_EQ((g.counts >> 16) & 0xFF, 1u);
    EXPECT_EQ(g.pitchers & 0x3FF, uint32_t(ROSTER_GetSlotPlayerId(17, 20)));
    EXPECT_EQ((g.pitchers >> 10) & 0x3FF, uint32_t(ROSTER_GetSlotPlayerId(2, 18)));
    EXPECT_EQ(R().wins[1], 1);
}

// A record claiming more games than its entries hold is refused, and nothing writes past them.
TEST_F(Series, ARecordClaimingTooManyGamesIsRefused) {
    struct Case {
        int format, played;
        int valid;
    };
    const Case cases[] = {{7, 0, 1}, {7, 8, 1}, {7, 7, 1}, {8, 0, 0}, {15, 3, 0},
                          {3, 5, 0}, {7, 9, 0}, {0, 1, 1}, {0, 2, 0}};
    for (const Case &c : cases) {
        SERIES_Init(&R(), 1, 2, 7, 4, 9, 0);
        R().state = (R().state & ~((15u << 12) | (31u << 16))) | uint32_t(c.format) << 12 |
                    uint32_t(c.played) << 16;
        EXPECT_EQ(SERIES_IsValid(&R()), c.valid) << c.format << "/" << c.played;
        const SeriesRecord before = R();
        Score(3, 1);
        if (!c.valid) {
            EXPECT_EQ(SERIES_RecordGameStandalone(), 0);
            EXPECT_EQ(std::memcmp(&before, &R(), sizeof before), 0) << "nothing written";
        }
    }
}

TEST_F(Series, ConditionsTravelWithThePlayers) {
    SERIES_Init(&R(), 2, 17, 7, 4, 9, 0);
    // A pitcher's fresh word holds the low byte of his ratings' first word at bits 16-23.
    for (int slot = 0; slot < 25; slot++) {
        const PlayerInfo info = Info(2, slot);
        RatingsRecord ratings;
        ROSTER_GetPlayerRatings(2, slot, &ratings);
        const uint32_t want =
            INFO_Position(info) == POS_PITCHER ? (ratings.words[0] & 0xFF) << 16 : 0;
        EXPECT_EQ(R().condition[0][slot], want) << slot;
    }
    // Saved from the game's lineup entries and restored at the next set-up.
    STATS_Area()->sideTeam[0] = 17;
    STATS_Area()->sideTeam[1] = 2;
    MatchLineupArea &a = *LINEUP_Area();
    std::memset(&a, 0, sizeof a);
    a.lineupCount[0] = a.lineupCount[1] = 25;
    STATS_ClearBoxes();
    ROSTER_GetPlayerInfo(2, 3, &a.entries[1][3]);
    STATS_WriteField(a.entries[1][3].words, kLineupReturnDay, 300);
    STATS_WriteField(a.entries[1][3].words, kLineupCondition, 14);
    SERIES_SaveConditions(&R());
    EXPECT_EQ(R().condition[0][3] & 0x1FF, 300u);
    EXPECT_EQ((R().condition[0][3] >> 24) & 63, 14u);
    PlayerInfo fresh = Info(2, 3);
    SERIES_RestoreLineupEntry(&R(), 1, 3, &fresh);
    EXPECT_EQ(LINEUP_ReturnDay(fresh), 300u);
    EXPECT_EQ(LINEUP_Condition(fresh), 14u);
    // A trade between the two series teams swaps the words; a move inside one shifts them.
    R().condition[0][5] = 55;
    R().condition[1][6] = 66;
    SERIES_MovePlayer(&R(), 2, 5, 17, 6);
    EXPECT_EQ(R().condition[0][5], 66u);
    EXPECT_EQ(R().condition[1][6], 55u);
    for (int i = 0; i < 25; i++)
        R().condition[0][i] = uint32_t(i);
    SERIES_MovePlayer(&R(), 2, 2, 2, 5);
    const uint32_t shifted[7] = {0, 1, 3, 4, 5, 2, 6};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(R().condition[0][i], shifted[i]) << i;
}

} // namespace
