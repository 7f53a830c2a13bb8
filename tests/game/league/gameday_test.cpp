#include "game/league/gameday.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/league/lineup.h"
#include "game/league/stock.h"
#include "lib/sys/bytes.h"
#include "game/league/roster.h"
#include "game/league/seasonday.h"
#include "seasonfixture.h"

namespace {

int gBindings = 0;
void CountBinding() {
    gBindings++;
}
int gChanges = 0;
void CountChange(int32_t) {
    gChanges++;
}

class GameDay : public SeasonTest {
protected:
    void SetUp() override {
        SeasonTest::SetUp();
        LeagueGameServices services = LEAGUE_GameServices();
        services.bindFieldPlayers = CountBinding;
        services.changeInjuries = CountChange;
        LEAGUE_SetGameServices(services);
        gBindings = gChanges = 0;
        std::memset(LINEUP_Area(), 0, sizeof(MatchLineupArea));
        STATS_ClearBoxes();
    }
    static MatchLineupArea &A() { return *LINEUP_Area(); }
    static GameRatings &Ratings(int side, int slot) {
        return A().ratings[side][STATS_Area()->pitcherIndex[side][slot]];
    }
    static int FirstPitcherSlot(int team) {
        for (int s = 0; s < 25; s++)
            if (INFO_Position(Info(team, s)) == POS_PITCHER) return s;
        return -1;
    }
    static void Sides(int home, int visitor) {
        STATS_Area()->sideTeam[0] = uint8_t(home);
        STATS_Area()->sideTeam[1] = uint8_t(visitor);
    }
};

TEST_F(GameDay, FillSideDealsAtMostEighteenPitcherEntries) {
    // Team 7 with 25 pitchers on its roster.
    for (int s = 0; s < 25; s++)
        gLeague.teams[7].slots[s] = int16_t(100 + s);
    ROSTER_PutPitcherEnergy(7, 3, 77);
    LINEUP_FillSide(1, 7);
    EXPECT_EQ(A().lineupCount[1], 25);
    for (int s = 0; s < 25; s++)
        EXPECT_EQ(STATS_Area()->pitcherIndex[1][s], s < 18 ? s : 0xFF) << s;
    EXPECT_EQ(RATINGS_Energy(A().ratings[1][3]), 77u) << "a season pitcher keeps his energy";
    char name[32];
    ROSTER_GetPlayerName(7, 4, name);
    EXPECT_STREQ(A().names[1][4], name);
    EXPECT_EQ(A().playerIds[1][4], ROSTER_GetPlayerCode(7, 4));
    EXPECT_EQ(A().playerIds[1][24], ROSTER_GetPlayerCode(7, 24));
}

TEST_F(GameDay, FillSideCarriesTheConditionOver) {
    PlayerInfo carry = Info(12, 5);
    STATS_WriteField(carry.words, kLineupReturnDay, 41);
    STATS_WriteField(carry.words, kLineupCondition, 13);
    ROSTER_PutCarryOver(12, 5, &carry);
    LINEUP_FillSide(0, 12);
    EXPECT_EQ(LINEUP_ReturnDay(A().entries[0][5]), 41u);
    EXPECT_EQ(LINEUP_Condition(A().entries[0][5]), 13u);
    EXPECT_EQ(A().lineupCount[0], ROSTER_CountPlayers(12));
    // Outside a season the tables are not read.
    gGameOptions.leagueKind = uint8_t(LeagueKind::Single);
    LINEUP_FillSide(0, 12);
    EXPECT_EQ(LINEUP_Condition(A().entries[0][5]), 0u);
}

// Rest and rotation through a week: a pitcher who pitched on day 0 gains 64 a day of rest,
// ending one short of his capacity and then at it.
TEST_F(GameDay, PitchersRestThroughAWeek) {
    SeasonData &s = *SEASON_GetData();
    std::memset(&s, 0, sizeof s);
    s.counters[0] = 20;
    for (int d = 0; d < 20; d++)
        for (uint32_t &w : s.days[d])
            w = 0x7F;
    s.days[0][0] = GW_Make(9, 14, 0, 0, 0);
    Sides(9, 14);
    LINEUP_FillSide(0, 9);
    const int slot = FirstPitcherSlot(9);
    ASSERT_GE(slot, 0);
    GameRatings &r = Ratings(0, slot);
    STATS_WriteField(r.words, kRatingsStamina, 5); // capacity 191
    const int want[8] = {0, 114, 178, 190, 191, 191, 191, 191};
    for (int today = 1; today < 8; today++) {
        s.counters[2] = uint8_t(today);
        STATS_WriteField(r.words, kRatingsEnergy, 50);
        STATS_WriteField(r.words, kRatingsPitchEvent, 1);
        LINEUP_RestPitchers(0);
        EXPECT_EQ(int(RATINGS_Energy(r)), want[today]) << "day " << today;
        EXPECT_EQ(RATINGS_PitchEvent(r), 0u);
    }
}

TEST_F(GameDay, TiredLevelsAndSpentEnergy) {
    LINEUP_FillSide(0, 3);
    const int slot = FirstPitcherSlot(3);
    GameRatings &r = Ratings(0, slot);
    STATS_WriteField(r.words, kRatingsStamina, 5); // capacity 191
    const struct {
        int energy, level;
    } cases[] = {{191, 0}, {165, 0}, {163, 1}, {128, 1}, {127, 2}, {64, 2}, {63, 3}, {0, 3}};
    for (const auto &c : cases) {
        STATS_WriteField(r.words, kRatingsEnergy, uint32_t(c.energy));
        EXPECT_EQ(LINEUP_PitcherTiredLevel(0, slot), c.level) << c.energy; // 165: 86 %, 163: 85 %
    }
    EXPECT_EQ(LINEUP_PitcherTiredLevel(0, 0), 0) << "a catcher is never tired";
    // A batter costs 4 or 6; an almost spent pitcher stops at 0 rather than wrapping to 255.
    STATS_WriteField(r.words, kRatingsEnergy, 3);
    LINEUP_SpendEnergy(&r, 6);
    EXPECT_EQ(RATINGS_Energy(r), 0u);
    STATS_WriteField(r.words, kRatingsEnergy, 10);
    LINEUP_SpendEnergy(&r, 4);
    EXPECT_EQ(RATINGS_Energy(r), 6u);
    EXPECT_EQ(ROSTER_PitcherSortKey(0, slot, 1), 1);
    EXPECT_EQ(ROSTER_PitcherSortKey(0, 0, 1), -1);
    EXPECT_EQ(ROSTER_PitcherSortKey(0, slot, 0), -1);
}

// The position score from a hand-made entry: the batting part, the own position, the first of
// his position, and the position's weights.
TEST_F(GameDay, PositionScores) {
    Sides(0, 1);
    LineupEntry &c = A().entries[0][0];
    LineupEntry &c2 = A().entries[0][1];
    std::memset(&c, 0, sizeof c);
    c.words[1] = 0u << 13 | 4u << 27; // a catcher, swing 4
    c.words[2] = 3u | 5u << 3 | 2u << 7 | 1u << 10 | 6u << 13 | 4u << 16 | 3u << 19;
    c2 = c;                                            // a second catcher behind him
    const int batting = 5 * 4 + 4 * 3 + 5 * 5 + 2 * 4; // 65
    EXPECT_EQ(LINEUP_PositionScore(0, 0, 0),
              batting + 70 + 20 + (7 * 2 + 6 * 1 + 3 * 6 + 6 * 4 + 4 * 3));
    EXPECT_EQ(LINEUP_PositionScore(0, 1, 0),
              batting + 70 + (7 * 2 + 6 * 1 + 3 * 6 + 6 * 4 + 4 * 3));
    EXPECT_EQ(LINEUP_PositionScore(0, 0, 4),
              batting + 20 + (3 * 2 + 1 * 1 + 5 * 6 + 3 * 4 + 5 * 3));
    EXPECT_EQ(LINEUP_PositionScore(0, 0, 1), -1) << "a catcher never pitches";

    // A pitcher: a third of the batting part, none with the designated hitter, his energy and
    // pitches (the plain pitch below 5 takes the second set of weights).
    LineupEntry &p = A().entries[0][2];
    p = c;
    p.words[1] = 1u << 13 | 4u << 27;
    STATS_Area()->pitcherIndex[0][2] = 0;
    GameRatings &r = A().ratings[0][0];
    std::memset(&r, 0, sizeof r);
    r.words[0] = 100;
    r.words[1] = 2u << 15 | 3u << 18 | 1u << 21 | 4u << 24 | 2u << 27;
    r.words[2] = 1u | 2u << 3 | 3u << 6;
    const int fielding = 2 * 2 + 2 * 1 + 2 * 6 + 0 * 4 + 1 * 3;
    const int pitches = 100 / 2 + 3 * 2 + 4 * 3 + 3 * 1 + 3 * 4 + 3 * 2 + 2 * 1 + 2 * 2 + 5 * 3;
    gGameOptions.dhThisGame = 0;
    EXPECT_EQ(LINEUP_PositionScore(0, 2, 1), batting / 3 + 70 + 20 + fielding + pitches);
    gGameOptions.dhThisGame = 1;
    EXPECT_EQ(LINEUP_PositionScore(0, 2, 1), 70 + 20 + fielding + pitches);
    EXPECT_EQ(LINEUP_PositionScore(0, 2, 5), -1) << "a pitcher plays no other position";
    r.words[1] = (r.words[1] & ~(7u << 15)) | 6u << 15; // a plain pitch of 6: the first set
    const int strong = 100 / 2 + 6 * 6 + 6 * 3 + 5 * 1 + 6 * 4 + 5 * 3;
    EXPECT_EQ(LINEUP_PositionScore(0, 2, 1), 70 + 20 + fielding + strong);
}

// The designated hitter's score comes from his stock home runs, runs batted in and average, each
// capped (52, 150, .357) and scaled to 100. The figures are written into one stock record in the
// player file's own layout (words of 32 bits, little-endian) and the scores worked by hand.
TEST_F(GameDay, DesignatedHitterScoreFromStockFigures) {
    Sides(5, 6);
    int slot = 0;
    while (INFO_Position(Info(5, slot)) == POS_PITCHER)
        slot++;
    const int id = ROSTER_GetSlotPlayerId(5, slot);
    ASSERT_GE(id, 0);
    auto put = [](std::vector<uint8_t> &image, int player, int word, int lo, int hi, uint32_t v) {
        uint8_t *w = &image[size_t(player) * kStockRecordSize + size_t(word) * 4];
        const uint32_t mask = uint32_t((uint64_t(1) << (hi - lo + 1)) - 1) << lo;
        putle32(w, (getle32(w) & ~mask) | ((v << lo) & mask));
    };
    const struct Case {
        uint32_t singles, doubles, triples, hr, rbi, ab;
        int score;
    } cases[] = {
        // 26 / 52 -> 50; 75 / 150 -> 50; 150 hits in 500 = .300 -> 300 * 100 / 357 = 84
        {100, 20, 4, 26, 75, 500, 184},
        // every figure past its cap: 100 + 100 + 100 (200 hits in 400 = .500)
        {100, 40, 0, 60, 200, 400, 300},
        // no at-bats: no average
        {0, 0, 0, 0, 0, 0, 0},
        // 13 -> 25; 31 -> 20; 120 hits in 411 = .291 -> 81
        {95, 10, 2, 13, 31, 411, 126},
    };
    const std::vector<uint8_t> original(STOCK_Image(), STOCK_Image() + kStockFileSize);
    for (const Case &c : cases) {
        std::vector<uint8_t> image = original;
        put(image, id, 27, 0, 8, c.singles);
        put(image, id, 27, 10, 16, c.doubles);
        put(image, id, 27, 20, 24, c.triples);
        put(image, id, 28, 0, 6, c.hr);
        put(image, id, 30, 10, 17, c.rbi);
        put(image, id, 26, 18, 27, c.ab);
        STOCK_UseImage(image.data());
        LINEUP_FillSide(0, 5);
        EXPECT_EQ(LINEUP_PositionScore(0, slot, 9), c.score)
            << c.hr << " home runs, " << c.rbi << " runs batted in, " << c.ab << " at-bats";
    }
    STOCK_UseImage(original.data());
}

// The card's players take their positions; an injured one gives way to the best free player;
// the rotation's starter pitches when rested and gives way when tired.
TEST_F(GameDay, PrepareSidesFollowsTheCardAndTheFitness) {
    Sides(4, 8);
    gGameOptions.dhThisGame = 0;
    LINEUP_FillSide(0, 4);
    LINEUP_FillSide(1, 8);
    for (int side = 0; side < 2; side++)
        for (int slot = 0; slot < A().lineupCount[side]; slot++) {
            const uint8_t k = STATS_Area()->pitcherIndex[side][slot];
            if (k < kRatingEntries) // everybody rested
                STATS_WriteField(A().ratings[side][k].words, kRatingsEnergy,
                                 32 * RATINGS_Stamina(A().ratings[side][k]) + 31);
        }
    int32_t card[10];
    LINEUP_GetCardPlayers(4, card);
    const int starter = LINEUP_NextStarter(4);
    LINEUP_PrepareSides(2);
    EXPECT_EQ(gBindings, 1);
    auto idAt = [](int side, int position) {
        const uint8_t slot = A().positionSlots[side][position];
        return slot < 25 ? ROSTER_GetSlotPlayerId(GAME_GetSideTeam(side), slot) : -1;
    };
    for (int p = 0; p <= 9; p++) {
        if (p == POS_PITCHER) continue;
        if (card[p] >= 0) {
            EXPECT_EQ(idAt(0, p), card[p]) << "position " << p;
        }
    }
    EXPECT_EQ(idAt(0, POS_PITCHER), starter);
    for (int side = 0; side < 2; side++) {
        std::set<int> slots(A().positionSlots[side], A().positionSlots[side] + 10);
        EXPECT_EQ(slots.size(), 10u) << "ten different players";
        EXPECT_EQ(A().battingOrder[side][9], 9);
        for (int i = 0; i < 9; i++)
            EXPECT_NE(A().battingOrder[side][i], 9) << "without the DH the tenth man never bats";
    }

    // The card's shortstop is hurt, the starter spent.
    int shortSlot = A().positionSlots[0][POS_SHORT];
    STATS_WriteField(A().entries[0][shortSlot].words, kLineupCondition, 15);
    const int pitcherSlot = A().positionSlots[0][POS_PITCHER];
    STATS_WriteField(Ratings(0, pitcherSlot).words, kRatingsEnergy, 40);
    LINEUP_PrepareSides(0);
    EXPECT_NE(A().positionSlots[0][POS_SHORT], shortSlot);
    EXPECT_NE(A().positionSlots[0][POS_PITCHER], pitcherSlot);
    EXPECT_EQ(INFO_Position(Info(4, A().positionSlots[0][POS_PITCHER])), POS_PITCHER);
    // With the designated hitter his slot bats in the pitcher's place.
    gGameOptions.dhThisGame = 1;
    LINEUP_PrepareSides(2);
    bool dhBats = false;
    for (int i = 0; i < 9; i++) {
        EXPECT_NE(A().battingOrder[0][i], POS_PITCHER);
        dhBats |= A().battingOrder[0][i] == POS_DH;
    }
    EXPECT_TRUE(dhBats);
}

TEST_F(GameDay, ASeasonGameSetsBothSidesUp) {
    std::vector<int8_t> managed(6, -1);
    ASSERT_EQ(SEASON_NewSchedule(4, 4, 4, 7, 1, managed.data()), 1);
    const uint32_t w = SEASON_GetData()->days[0][3];
    SEASON_PlayDay(0, 3, 0);
    LINEUP_SetupSeasonGame(3);
    EXPECT_EQ(A().gameOfDay, 3);
    EXPECT_EQ(A().lineupCount[0], ROSTER_CountPlayers(GW_TeamA(w)));
    EXPECT_EQ(A().lineupCount[1], ROSTER_CountPlayers(GW_TeamB(w)));
    EXPECT_EQ(gBindings, 1);
    for (int side = 0; side < 2; side++) {
        const int team = GAME_GetSideTeam(side);
        for (int p = 0; p < 9; p++) {
            const uint8_t slot = A().positionSlots[side][p];
            ASSERT_LT(slot, 25);
            if (p == POS_PITCHER)
                EXPECT_EQ(INFO_Position(Info(team, slot)), POS_PITCHER);
            else
                EXPECT_NE(INFO_Position(Info(team, slot)), POS_PITCHER);
        }
    }
}

// The day's random changes to the players' condition come from the game's generator: a network
// game's two machines share it only from the game's start, so its set-up draws none.
TEST_F(GameDay, ANetworkGamesSetUpDrawsNoChangesOfTheDay) {
    std::vector<int8_t> managed(6, -1);
    ASSERT_EQ(SEASON_NewSchedule(4, 4, 4, 7, 1, managed.data()), 1);
    SEASON_PlayDay(0, 3, 0);
    for (const auto &[link, changes] : {std::pair{0, 2}, std::pair{1, 0}}) {
        gGameOptions.networkLink = uint8_t(link);
        gChanges = 0;
        LINEUP_SetupSeasonGame(3);
        EXPECT_EQ(gChanges, changes) << "network link " << link;
    }
    gGameOptions.networkLink = 0;
}

} // namespace
