#include "game/league/roster.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/league/league.h"
#include "game/league/lineup.h"
#include "game/league/stock.h"
#include "game/league/stocklayout.h"
#include "game/league/writtenleague.h"
#include "lib/sys/bytes.h"
#include "lib/sys/heldreport.h"

namespace {

// Team 0 (14 position players, 11 pitchers): slots 0-1 C, 2 1B, 3-4 2B, 5 SS, 6-7 3B, 8 LF,
// 9-10 CF, 11-12 RF, 13 DH, 14-24 P. Team 6 (15 and 10): C C 1B 2B 2B SS 3B 3B LF LF CF CF
// RF RF DH, then pitchers from slot 15.
class Roster : public LeagueTest {
protected:
    // Created player k with a position code and uniform number, on the created team.
    void AddCreated(int k, int code, int uniform, const char *name) {
        int id = kFirstCreatedId + k;
        ROSTER_SetCreatedId(k, id);
        PlayerInfo *info = ROSTER_GetCreatedInfo(k);
        std::memset(info, 0, sizeof *info);
        info->words[1] = SETBITS(info->words[1], 13, 16, uint32_t(code));
        info->words[1] = SETBITS(info->words[1], 3, 9, uint32_t(uniform));
        std::strcpy(ROSTER_GetCreatedName(k), name);
        ROSTER_GetCreatedRatings(k)->words[0] = 100 + k;
        ROSTER_SetCreatedSkill(k, 3, uint8_t(50 + k));
        int n = ROSTER_CountCreatedPlayers();
        gLeague.teams[kCreatedTeam].slots[n] = int16_t(id);
    }
    int Slot(int team, int id) {
        for (int s = 0; s < 25; s++)
            if (Id(team, s) == id) return s;
        return -1;
    }
    void ExpectPacked(int team) {
        bool ended = false;
        for (int s = 0; s < 25; s++) {
            if (Id(team, s) < 0)
                ended = true;
            else
                EXPECT_FALSE(ended) << "team " << team << " slot " << s << " after a hole";
        }
    }
};

TEST_F(Roster, StartupFill) {
    EXPECT_EQ(gGameOptions.startupMarker, 1);
    EXPECT_EQ(std::memcmp(&gLeague.optionsBackup, &gGameOptions, sizeof gGameOptions), 0);
    for (int t = 0; t < 35; t++)
        for (int s = 0; s < 25; s++)
            ASSERT_EQ(Id(t, s), STOCK_ListEntry(t, s)) << t << "/" << s;
    EXPECT_EQ(ROSTER_CountPlayers(kCreatedTeam), 0);
    EXPECT_FALSE(ROSTER_HasCreatedPlayers());
    for (int k = 0; k < 25; k++)
        EXPECT_EQ(gLeague.createdIds[k], -1);
    for (uint8_t b : gLeague.uniformOverride)
        ASSERT_EQ(b, 0xFF);
    for (const DerbyRecord &d : gLeague.derby) {
        EXPECT_EQ(d.fields[0], 0xFFFF);
        EXPECT_EQ(d.fields[1], 0);
    }
    // The stand-alone playoffs: no seeds, injuries choice 4, nine innings, the designated
    // hitter by the home team's league.
    const uint8_t *block = reinterpret_cast<const uint8_t *>(&gLeague);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(block[86380 + 228 + i], 0xFF); // the stand-alone record's seed teams
    const uint32_t flags = getle32(block + 86380 + 3448);
    EXPECT_EQ((flags >> kPlayoffInjuriesShift) & 7, 4u);
    EXPECT_EQ((flags >> kPlayoffInningsShift) & 15, 4u);
    EXPECT_EQ((flags >> kPlayoffDhShift) & 7, 2u);
    // Pitchers start rested: energy = the capacity byte of their ratings.
    for (int s = 14; s < 25; s++) {
        RatingsRecord r;
        ROSTER_GetPlayerRatings(0, s, &r);
        EXPECT_EQ(ROSTER_GetPitcherEnergy(0, s), uint8_t(r.words[0]));
    }
    // The card table comes from the file against right-handed starters.
    LineupCard file[kCardTeams];
    ASSERT_EQ(LINEUP_LoadCardFile(LeagueFixturePath(kCardsVsRightFile), file), 1);
    EXPECT_EQ(std::memcmp(file, gLeague.cards, sizeof file), 0);
    EXPECT_EQ(std::memcmp(gLeague.defaultLineups[3], StockDefaultLineups[3], 36), 0);
}

TEST_F(Roster, CountsAndSearches) {
    EXPECT_EQ(ROSTER_CountPlayers(0), 25);
    EXPECT_EQ(ROSTER_CountPitchers(0), 11);
    EXPECT_EQ(ROSTER_CountPitchers(6), 10);
    uint8_t t, s;
    // An all-star is found on his league team first.
    int allStar = Id(30, 0);
    ASSERT_TRUE(ROSTER_FindPlayer(allStar, &t, &s));
    EXPECT_EQ(t, StockTeamOf(allStar));
    EXPECT_EQ(Id(t, s), allStar);
    ASSERT_TRUE(ROSTER_FindPlayerInAllStars(allStar, &t, &s));
    EXPECT_EQ(t, 30);
    EXPECT_EQ(s, 0);
    // Not found: a flag, and team 0 slot 0 as before.
    EXPECT_FALSE(ROSTER_FindPlayer(840, &t, &s));
    EXPECT_EQ(t, 0);
    EXPECT_EQ(s, 0);
    // A roster whose first slot is empty is skipped by the search.
    int first = Id(7, 3);
    gLeague.teams[7].slots[0] = -1;
    EXPECT_EQ(ROSTER_CountPlayers(7), 24);
    EXPECT_FALSE(ROSTER_FindPlayer(first, &t, &s));
    // By player code: the stock code, or the id of a created player.
    int32_t tt, ss;
    ASSERT_TRUE(ROSTER_FindByPlayerCode(&tt, &ss, STOCK_MapId(Id(12, 4))));
    EXPECT_EQ(tt, 12);
    EXPECT_EQ(ss, 4);
    EXPECT_FALSE(ROSTER_FindByPlayerCode(&tt, &ss, 12345));
}

TEST_F(Roster, PlayerInfoTeamUniformAndAllStarPosition) {
    PlayerInfo p = Info(9, 2);
    EXPECT_EQ(INFO_Team(p), 9);
    int own = INFO_Uniform(p);
    gLeague.uniformOverride[Id(9, 2)] = 42;
    EXPECT_EQ(INFO_Uniform(Info(9, 2)), 42);
    gLeague.uniformOverride[Id(9, 2)] = 0x80; // 0x80 and up count as none
    EXPECT_EQ(INFO_Uniform(Info(9, 2)), own);
    EXPECT_EQ(ROSTER_GetBaseUniform(9, 2), own);

    // All-star slots: the player's own team, and the position from the lists.
    PlayerInfo a = Info(31, 10);
    EXPECT_EQ(INFO_Team(a), StockTeamOf(Id(31, 10)));
    EXPECT_EQ(INFO_Position(a), StockLists[36][10]);
    AllStarPositions[1][10] = 6;
    EXPECT_EQ(INFO_Position(Info(31, 10)), StockLists[36][10]); // league kind 0: the lists
    gGameOptions.leagueKind = 1;
    EXPECT_EQ(INFO_Position(Info(31, 10)), 6); // in a season: the chosen positions
    gGameOptions.leagueKind = 0;
}

TEST_F(Roster, StatisticsByIndexAndStockFigures) {
    BattingStatRecord b{};
    b.words[5] = 0x1234;
    ROSTER_PutBattingStats(2, 0, &b);
    BattingStatRecord got;
    ROSTER_GetBattingStats(2, 0, &got, 0);
    EXPECT_EQ(got.words[5], 0x1234u);
    EXPECT_EQ(gLeague.batting[Id(2, 0)].words[5], 0x1234u);
    ROSTER_GetBattingStats(2, 0, &got, 1);
    BattingStatRecord stock;
    STOCK_GetBattingStats(Id(2, 0), &stock);
    EXPECT_EQ(std::memcmp(&got, &stock, sizeof got), 0);

    PitchingStatRecord p{};
    p.words[0] = 99;
    ROSTER_PutPitchingStats(2, 20, &p);
    EXPECT_EQ(gLeague.pitching[Id(2, 20)].words[0], 99u);
    // A stock position player has no pitching record: zeros, and a put is dropped.
    ROSTER_PutPitchingStats(2, 0, &p);
    PitchingStatRecord none;
    ROSTER_GetPitchingStats(2, 0, &none, 0);
    EXPECT_EQ(none.words[0], 0u);

    // A created player: season records at 825 + k and 341 + k; stock figures are zeros.
    AddCreated(0, 1, 30, "Made Up");
    b.words[0] = 7;
    ROSTER_PutBattingStats(kCreatedTeam, 0, &b);
    EXPECT_EQ(gLeague.batting[825].words[0], 7u);
    ROSTER_PutPitchingStats(kCreatedTeam, 0, &p);
    EXPECT_EQ(gLeague.pitching[341].words[0], 99u);
    ROSTER_GetBattingStats(kCreatedTeam, 0, &got, 1);
    for (uint32_t w : got.words)
        EXPECT_EQ(w, 0u);
    PitchingStatRecord zeros;
    ROSTER_GetPitchingStats(kCreatedTeam, 0, &zeros, 1);
    for (uint32_t w : zeros.words)
        EXPECT_EQ(w, 0u);

    // Carry-over values travel through the per-player tables.
    PlayerInfo info{};
    info.words[2] = SETBITS(0, 22, 30, 300);
    info.words[3] = SETBITS(0, 0, 5, 45);
    ROSTER_PutCarryOver(4, 1, &info);
    PlayerInfo back{};
    ROSTER_GetCarryOver(4, 1, &back);
    EXPECT_EQ(BITS(back.words[2], 22, 30), 300u);
    EXPECT_EQ(BITS(back.words[3], 0, 5), 45u);
}

TEST_F(Roster, TradeInsertsByKeyAfterEquals) {
    int ss = Id(0, 5), catcher = Id(6, 0);
    ASSERT_EQ(INFO_Position(Info(0, 5)), POS_SHORT);
    ASSERT_EQ(INFO_Position(Info(6, 0)), POS_CATCHER);
    ROSTER_MovePlayer(0, 5, 6, 0);
    EXPECT_EQ(Id(0, 2), catcher); // after the two catchers
    EXPECT_EQ(Id(6, 5), ss);      // after team 6's own shortstop
    EXPECT_EQ(ROSTER_CountPlayers(0), 25);
    EXPECT_EQ(ROSTER_CountPlayers(6), 25);
    EXPECT_EQ(gGameOptions.rostersEdited, 1);
    for (int t : {0, 6})
        for (int s = 1; s < 25; s++)
            EXPECT_LE(ROSTER_SortKey(t, s - 1), ROSTER_SortKey(t, s)) << t << "/" << s;
}

TEST_F(Roster, TradeIntoTeamWithSmallerKeysTakesTheLastSlot) {
    int pitcher = Id(0, 24), dh = Id(6, 14);
    ASSERT_EQ(INFO_Position(Info(6, 14)), POS_DH);
    ROSTER_MovePlayer(0, 24, 6, 14);
    EXPECT_EQ(Id(6, 24), pitcher);
    EXPECT_EQ(Id(0, 14), dh);
    EXPECT_EQ(ROSTER_CountPitchers(0), 10);
}

TEST_F(Roster, TradeWithinOneTeamChangesNothing) {
    TeamRecord before;
    ROSTER_CopyTeamRecord(3, &before);
    ROSTER_MovePlayer(3, 2, 3, 17);
    TeamRecord after;
    ROSTER_CopyTeamRecord(3, &after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(gGameOptions.rostersEdited, 0);
}

TEST_F(Roster, UniformNumbers) {
    // A newcomer whose own number is free keeps it without an override.
    int id = Id(6, 3);
    ROSTER_AssignUniform(6, 3);
    EXPECT_EQ(gLeague.uniformOverride[id], 0xFF);
    // Taken: the next free number.
    int own = ROSTER_GetBaseUniform(6, 3);
    gLeague.uniformOverride[Id(6, 4)] = uint8_t(own);
    for (int n = own + 1; n <= 99; n++) {
        bool taken = false;
        for (int s = 0; s < 25; s++)
            taken |= s != 3 && INFO_Uniform(Info(6, s)) == n;
        if (!taken) {
            ROSTER_AssignUniform(6, 3);
            EXPECT_EQ(gLeague.uniformOverride[id], n);
            break;
        }
    }
    // Number 99 taken: he wears 0.
    AddCreated(0, 6, 99, "Ninety Nine");
    gLeague.teams[6].slots[24] = int16_t(kFirstCreatedId);
    gLeague.uniformOverride[Id(6, 0)] = 99;
    ROSTER_AssignUniform(6, 24);
    EXPECT_EQ(gLeague.uniformOverride[825], 0);
    EXPECT_EQ(INFO_Uniform(Info(6, 24)), 0);
}

TEST_F(Roster, TradeValidity) {
    // Team 0 has 11 pitchers and two catchers; team 6 has 10 pitchers.
    const struct {
        int ta, sa, tb, sb, valid;
        const char *why;
    } cases[] = {
        {0, 0, 6, 0, 1, "catcher for catcher"},
        {0, 24, 6, 14, 1, "a pitcher for a hitter leaves 10 and 11"},
        {0, 2, 6, 15, 0, "team 0 loses its only first baseman"},
        {0, 0, 33, 0, 1, "the pool team does not count"},
        {0, 2, 33, 24, 0, "judged on the other team alone"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ROSTER_TradeKeepsTeamsValid(c.ta, c.sa, c.tb, c.sb), c.valid) << c.why;
    // Three pitchers left after a trade: invalid. Team 8 keeps only four of its ten.
    for (int s = 15; s < 21; s++)
        gLeague.teams[8].slots[s] = gLeague.teams[8].slots[0];
    EXPECT_EQ(ROSTER_CountPitchers(8), 4);
    EXPECT_EQ(ROSTER_TradeKeepsTeamsValid(8, 24, 9, 0), 0);
    EXPECT_EQ(ROSTER_TradeKeepsTeamsValid(8, 24, 9, 24), 1);
}

TEST_F(Roster, DeleteCreatedPlayerRenumbersEveryRoster) {
    AddCreated(0, 6, 11, "First Made");
    AddCreated(1, 1, 12, "Second Made");
    AddCreated(2, 0, 13, "Third Made");
    gLeague.batting[825 + 2].words[0] = 222;
    gLeague.uniformOverride[825 + 2] = 77;
    // Created 1 (id 827) is traded to team 5; created 2 (id 828) stands on team 35 and on
    // all-star team 30 as well; team 5's card names him as its left fielder.
    ROSTER_MovePlayer(kCreatedTeam, 1, 5, 24);
    ASSERT_EQ(Slot(5, 827), 24);
    gLeague.teams[30].slots[3] = 828;
    gLeague.cards[5].entries[POS_LEFT] = 828;
    gLeague.cards[5].entries[kCardRotation] = 827;

    ROSTER_DeleteCreatedPlayer(826);
    EXPECT_EQ(gLeague.createdIds[0], 826);
    EXPECT_EQ(gLeague.createdIds[1], 827);
    EXPECT_EQ(gLeague.createdIds[2], -1);
    EXPECT_EQ(Slot(5, 826), 24); // the traded one moved down to 826 on team 5
    EXPECT_EQ(Slot(5, 827), -1);
    EXPECT_EQ(Id(30, 3), 827);
    EXPECT_EQ(gLeague.cards[5].entries[POS_LEFT], 827);
    EXPECT_EQ(gLeague.cards[5].entries[kCardRotation], 826);
    EXPECT_STREQ(ROSTER_GetCreatedName(0), "Second Made");
    EXPECT_STREQ(ROSTER_GetCreatedName(1), "Third Made");
    EXPECT_EQ(ROSTER_GetCreatedName(2)[0], 0);
    EXPECT_EQ(gLeague.batting[825 + 1].words[0], 222u);
    EXPECT_EQ(gLeague.uniformOverride[825 + 1], 77);
    EXPECT_EQ(gLeague.uniformOverride[825 + 2], 0xFF);
    EXPECT_EQ(ROSTER_GetCreatedSkill(0, 3), 51);
    // The names on the rosters follow the ids.
    char name[32];
    ROSTER_GetPlayerName(5, 24, name);
    EXPECT_STREQ(name, "Second Made");
    // The stock pitcher traded to the created team is still there.
    EXPECT_EQ(ROSTER_CountPlayers(kCreatedTeam), 2);
    for (int t = 0; t < kTeams; t++)
        ExpectPacked(t);
}

// An all-star roster closes up over a deleted created player, and each player behind him keeps
// his all-star position.
TEST_F(Roster, DeletingACreatedAllStarMovesThePositionsWithThePlayers) {
    AddCreated(0, 6, 11, "Made Star");
    for (int team : {kAllStarTeam0, kAllStarTeam1}) {
        int32_t ids[25];
        for (int s = 0; s < 25; s++)
            ids[s] = Id(team, s);
        ids[4] = 826; // the created player takes slot 4
        ROSTER_SetAllStarTeam(ids, team);
    }
    std::vector<int> before[2];
    for (int a = 0; a < 2; a++)
        for (int s = 0; s < 25; s++)
            before[a].push_back(AllStarPositions[a][s]);
    std::vector<int> idsBefore[2];
    for (int a = 0; a < 2; a++)
        for (int s = 0; s < 25; s++)
            idsBefore[a].push_back(Id(kAllStarTeam0 + a, s));

    ROSTER_DeleteCreatedPlayer(826);
    for (int a = 0; a < 2; a++) {
        const int team = kAllStarTeam0 + a;
        for (int s = 0; s < 24; s++) {
            const int from = s < 4 ? s : s + 1;
            EXPECT_EQ(Id(team, s), idsBefore[a][size_t(from)]) << team << " slot " << s;
            EXPECT_EQ(AllStarPositions[a][s], before[a][size_t(from)]) << team << " slot " << s;
        }
        EXPECT_EQ(Id(team, 24), -1);
    }
}

TEST_F(Roster, DeletingACreatedPlayerOnALeagueTeamLeavesNoDanglingId) {
    AddCreated(0, 6, 11, "Only One");
    ROSTER_MovePlayer(kCreatedTeam, 0, 5, 8);
    int traded = Id(kCreatedTeam, 0);
    ASSERT_GE(Slot(5, 826), 0);
    ROSTER_DeleteCreatedPlayer(826);
    EXPECT_EQ(Slot(5, 826), -1);
    EXPECT_EQ(ROSTER_CountPlayers(5), 24);
    EXPECT_EQ(Id(kCreatedTeam, 0), traded);
    for (int k = 0; k < 25; k++)
        EXPECT_EQ(gLeague.createdIds[k], -1);
    ExpectPacked(5);
}

TEST_F(Roster, DeletingTheOnlyCreatedPlayer) {
    AddCreated(0, 2, 5, "Lonely");
    ROSTER_DeleteCreatedPlayer(826);
    EXPECT_EQ(ROSTER_CountPlayers(kCreatedTeam), 0);
    EXPECT_FALSE(ROSTER_HasCreatedPlayers());
    ROSTER_DeleteCreatedPlayer(900); // unknown: nothing happens
    EXPECT_EQ(ROSTER_CountPlayers(kCreatedTeam), 0);
}

TEST_F(Roster, DeletingFromACreatedListWithAHoleTouchesNoStockPlayer) {
    // A saved league whose created list is not packed from entry 0: deleting must not reach
    // the stock tables just below the created entries.
    gLeague.createdIds[1] = 827;
    gLeague.teams[kCreatedTeam].slots[0] = 827;
    gLeague.batting[824].words[0] = 55;
    gLeague.pitcherEnergy[340] = 99;
    gLeague.uniformOverride[824] = 12;
    gLeague.carryA[824] = 3;
    ROSTER_DeleteCreatedPlayer(827);
    EXPECT_EQ(gLeague.batting[824].words[0], 55u);
    EXPECT_EQ(gLeague.pitcherEnergy[340], 99);
    EXPECT_EQ(gLeague.uniformOverride[824], 12);
    EXPECT_EQ(gLeague.carryA[824], 3);
    EXPECT_EQ(gLeague.createdIds[1], -1);
    EXPECT_EQ(ROSTER_CountPlayers(kCreatedTeam), 0);
}

TEST_F(Roster, SortCreatedTeam) {
    AddCreated(0, 2, 5, "A");
    AddCreated(1, 2, 6, "B");
    AddCreated(2, 2, 7, "C");
    int16_t *slots = gLeague.teams[kCreatedTeam].slots;
    slots[0] = 828;
    slots[2] = 826;
    ROSTER_SortCreatedTeam();
    EXPECT_EQ(slots[0], 826);
    EXPECT_EQ(slots[1], 827);
    EXPECT_EQ(slots[2], 828);
}

TEST_F(Roster, ResetToStockBringsBackEveryCreatedPlayer) {
    AddCreated(0, 6, 11, "One");
    AddCreated(1, 6, 12, "Two");
    ROSTER_MovePlayer(kCreatedTeam, 0, 4, 8);
    gLeague.uniformOverride[10] = 3;
    ROSTER_ResetToStock();
    for (int t = 0; t < 35; t++)
        for (int s = 0; s < 25; s++)
            ASSERT_EQ(Id(t, s), STOCK_ListEntry(t, s));
    EXPECT_EQ(Id(kCreatedTeam, 0), 826);
    EXPECT_EQ(Id(kCreatedTeam, 1), 827);
    EXPECT_EQ(Id(kCreatedTeam, 2), -1);
    EXPECT_EQ(gLeague.uniformOverride[10], 0xFF);
    EXPECT_EQ(gGameOptions.rostersEdited, 0);
}

TEST_F(Roster, CreatedTablesIgnoreOutOfRange) {
    EXPECT_EQ(ROSTER_SetCreatedByte(3, 200), 344);
    EXPECT_EQ(ROSTER_GetCreatedPitcherEnergy(3), 200);
    EXPECT_EQ(ROSTER_SetCreatedByte(25, 9), 25);
    EXPECT_EQ(ROSTER_GetCreatedPitcherEnergy(25), 0);
    ROSTER_SetCreatedSkill(24, 15, 88);
    EXPECT_EQ(ROSTER_GetCreatedSkill(24, 15), 88);
    ROSTER_SetCreatedSkill(25, 0, 1);
    ROSTER_SetCreatedSkill(0, 16, 1);
    EXPECT_EQ(ROSTER_GetCreatedSkill(25, 0), 0);
    EXPECT_EQ(ROSTER_GetCreatedSkill(0, 16), 0);
}

TEST_F(Roster, PictureKindAndPlayerCode) {
    EXPECT_EQ(ROSTER_GetPictureKind(3, 3), 0);
    EXPECT_EQ(ROSTER_GetPlayerCode(3, 3), STOCK_MapId(Id(3, 3)));
    for (int k = 0; k < 25; k++)
        AddCreated(k, 2, k, "Many");
    EXPECT_EQ(ROSTER_GetPlayerCode(kCreatedTeam, 24), 850);
    EXPECT_EQ(ROSTER_GetPictureKind(kCreatedTeam, 24), 2); // a special id
    EXPECT_EQ(ROSTER_GetPictureKind(kCreatedTeam, 0), 0);
}

TEST_F(Roster, ListByPositionAndFourRosterRewrite) {
    PairList pool;
    ROSTER_ListByPosition(&pool);
    EXPECT_EQ(pool.count, 100);
    // Catchers first, pitchers last, teams 4, 19, 33, 34 within a code.
    EXPECT_EQ(pool.teams[0], 4);
    EXPECT_EQ(INFO_Position(Info(pool.teams[0], pool.slots[0])), POS_CATCHER);
    EXPECT_EQ(INFO_Position(Info(pool.teams[99], pool.slots[99])), POS_PITCHER);
    int previous = -1;
    static const int kRank[10] = {0, 9, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < pool.count; i++) {
        int rank = kRank[INFO_Position(Info(pool.teams[i], pool.slots[i]))];
        EXPECT_GE(rank, previous);
        previous = rank;
    }
    PairList copy = pool;
    ROSTER_PairListRemove(&copy, 0);
    EXPECT_EQ(copy.count, 99);
    EXPECT_EQ(copy.teams[0], pool.teams[1]);
    EXPECT_EQ(copy.slots[98], pool.slots[99]);

    // Rewrite: team 4 takes team 19's players and the reverse; 33 and 34 swap too.
    int t4[25], s4[25], t19[25], s19[25];
    PairList swap{};
    for (int s = 0; s < 25; s++) {
        t4[s] = 19, s4[s] = s, t19[s] = 4, s19[s] = s;
        swap.teams[s] = 34, swap.slots[s] = s;
        swap.teams[25 + s] = 33, swap.slots[25 + s] = s;
    }
    swap.count = 50;
    TRADE_RewriteFourRosters(t4, s4, t19, s19, &swap);
    for (int s = 0; s < 25; s++) {
        EXPECT_EQ(Id(4, s), STOCK_ListEntry(19, s));
        EXPECT_EQ(Id(19, s), STOCK_ListEntry(4, s));
        EXPECT_EQ(Id(33, s), STOCK_ListEntry(34, s));
        EXPECT_EQ(Id(34, s), STOCK_ListEntry(33, s));
    }
    EXPECT_EQ(gGameOptions.rostersEdited, 1);
    for (int t : {4, 19, 33, 34})
        for (int s = 0; s < 25; s++)
            for (int r = 0; r < s; r++)
                EXPECT_NE(INFO_Uniform(Info(t, s)), INFO_Uniform(Info(t, r)));
}

TEST_F(Roster, AllStarRosterTakesPositionsFromTheOwnTeams) {
    int32_t ids[25];
    for (int s = 0; s < 25; s++)
        ids[s] = Id(20, s); // a whole league-two club
    ROSTER_SetAllStarTeam(ids, 31);
    for (int s = 0; s < 25; s++) {
        EXPECT_EQ(Id(31, s), ids[s]);
        EXPECT_EQ(AllStarPositions[1][s], INFO_Position(Info(20, s)));
    }
    EXPECT_EQ(gGameOptions.rostersEdited, 1);
    ROSTER_ResetToStock();
    EXPECT_EQ(AllStarPositions[1][0], StockLists[36][0]);
}

TEST_F(Roster, NewSeasonClearsFiguresAndRestsThePitchers) {
    AddCreated(0, 1, 30, "Created Arm");
    BattingStatRecord b{};
    b.words[0] = 5;
    ROSTER_PutBattingStats(3, 1, &b);
    ROSTER_PutBattingStats(kCreatedTeam, 0, &b);
    PitchingStatRecord p{};
    p.words[1] = 6;
    ROSTER_PutPitchingStats(3, 20, &p);
    ROSTER_PutPitcherEnergy(3, 20, 1);
    ROSTER_PutPitcherEnergy(kCreatedTeam, 0, 1);
    gLeague.carryA[Id(3, 1)] = 9;
    gLeague.uniformOverride[Id(3, 1)] = 44;
    ROSTER_ClearSeasonTables();
    for (const BattingStatRecord &r : gLeague.batting)
        ASSERT_EQ(r.words[0], 0u);
    EXPECT_EQ(gLeague.pitching[Id(3, 20)].words[1], 0u);
    EXPECT_EQ(gLeague.carryA[Id(3, 1)], 0);
    EXPECT_EQ(gLeague.uniformOverride[Id(3, 1)], 44); // not a season figure
    RatingsRecord r;
    ROSTER_GetPlayerRatings(3, 20, &r);
    EXPECT_EQ(ROSTER_GetPitcherEnergy(3, 20), uint8_t(r.words[0]));
    EXPECT_EQ(ROSTER_GetPitcherEnergy(kCreatedTeam, 0), 100); // his ratings byte 0
}

TEST_F(Roster, NamesWithoutATerminatorAreCutAt31Characters) {
    // A stock record or a created name whose 32 bytes hold no NUL.
    std::vector<uint8_t> image(STOCK_Image(), STOCK_Image() + kStockFileSize);
    std::memset(&image[size_t(Id(5, 0)) * kStockRecordSize], 'a', 32);
    STOCK_UseImage(image.data());
    AddCreated(0, 2, 1, "x");
    std::memset(ROSTER_GetCreatedName(0), 'a', 32);
    const struct { int team, slot; } cases[] = {{5, 0}, {kCreatedTeam, 0}};
    for (const auto &c : cases) {
        char name[33];
        std::memset(name, 'b', sizeof name);
        name[32] = 0;
        ROSTER_GetPlayerName(c.team, c.slot, name);
        EXPECT_EQ(std::strlen(name), 31u) << c.team;
    }
    // A name that ends inside its 32 bytes comes back byte for byte.
    uint8_t record[200];
    STOCK_GetRecord(Id(6, 0), record);
    char name[32];
    ROSTER_GetPlayerName(6, 0, name);
    EXPECT_EQ(std::memcmp(name, record, 32), 0);
}

using RosterDeath = LeagueTest;

TEST_F(RosterDeath, MissingCardFileStopsTheStartUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LEAGUE_SetPathHook([](const char *name) -> const char * {
        return std::strcmp(name, kStockFileName) == 0 ? LeagueFixturePath(name) : "/nonexistent/x";
    });
    EXPECT_EXIT(ROSTER_Init(), ::testing::ExitedWithCode(3),
                "LINEUP_LoadDefaultCardsTo - CANNOT LOAD THE LINEUP CARDS");
}

TEST_F(RosterDeath, MissingOrMisshapenPlayerFileStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LEAGUE_SetPathHook([](const char *) -> const char * { return "/nonexistent/zplayers.att"; });
    EXPECT_EXIT(STOCK_Load(), ::testing::ExitedWithCode(3),
                "STOCK_Load - CANNOT LOAD THE PLAYER FILE\n'/nonexistent/zplayers.att'");
    // A file of another size is refused the same way.
    LEAGUE_SetPathHook([](const char *) { return LeagueFixturePath(kCardsVsLeftFile); });
    EXPECT_EXIT(STOCK_Load(), ::testing::ExitedWithCode(3), "zlc_vlhp.dat' is missing or not");
    EXPECT_EQ(STOCK_Load0(LeagueFixturePath(kCardsVsLeftFile)), 0);
    EXPECT_FALSE(STOCK_IsLoaded());
    // A pitcher beyond id 340 would share created player 0's pitching slot: refused.
    static std::string bad = LeagueFixtureDir() + "/bad_players.att";
    {
        std::vector<uint8_t> image(kStockFileSize);
        std::FILE *f = std::fopen(LeagueFixturePath(kStockFileName), "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fread(image.data(), 1, image.size(), f), image.size());
        std::fclose(f);
        image[200 * 341 + 32 + 1] |= 0x80; // word 8 bit 15: position code 1
        image[200 * 341 + 32 + 2] &= 0xF8;
        f = std::fopen(bad.c_str(), "wb");
        std::fwrite(image.data(), 1, image.size(), f);
        std::fclose(f);
    }
    EXPECT_EQ(STOCK_Load0(bad.c_str()), -1);
    LEAGUE_SetPathHook([](const char *) { return bad.c_str(); });
    EXPECT_EXIT(STOCK_Load(), ::testing::ExitedWithCode(3), "BAD PLAYER FILE");
}

// While one report is showing, a second returns at once: the league's reads must then stay in
// bounds. Each case runs in a process of its own.
using RosterDeathTest = LeagueTest;

TEST_F(RosterDeathTest, ReportingSitesFailCleanlyWhileAnotherReportIsShowing) {
    const std::vector<HeldReportCase> cases = {
        {"a stock record beyond the players",
         [] {
             static std::vector<uint8_t> image(kStockFileSize, 0x77);
             STOCK_UseImage(image.data());
             uint8_t out[200];
             STOCK_GetRecord(-1, out);
             return std::count(out, out + 200, 0) == 200;
         }},
        {"a stock record with no player file",
         [] {
             STOCK_Free();
             uint8_t out[200];
             STOCK_GetRecord(5, out);
             return std::count(out, out + 200, 0) == 200;
         }},
        {"a roster slot naming an unknown created player",
         [] {
             gLeague.teams[0].slots[0] = int16_t(kFirstCreatedId + 3);
             char name[32];
             ROSTER_GetPlayerName(0, 0, name);
             return strnlen(name, 32) < 32;
         }},
    };
    for (const HeldReportCase &c : cases)
        EXPECT_EXIT(runwhileareportisheld({c}), ::testing::ExitedWithCode(3),
                    std::string(c.name) + ": clean");
}

} // namespace
