#include "game/league/lineup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/league/league.h"
#include "game/league/roster.h"
#include "game/league/writtenleague.h"
#include "lib/sys/fixmath.h"

namespace {

using Lineup = LeagueTest;

TEST_F(Lineup, SetBattingOrderAndCardPlayers) {
    const int32_t ids[10] = {341, 5, 343, 344, 346, 347, 349, 350, 352, 354};
    const uint8_t codes[9] = {7, 4, 2, 5, 1, 8, 6, 0, 3};
    LINEUP_SetBattingOrder(0, ids, codes);
    const LineupCard &c = gLeague.cards[0];
    EXPECT_EQ(c.entries[1], -1);
    EXPECT_EQ(c.entries[0], 341);
    EXPECT_EQ(c.entries[9], 354);
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(c.entries[10 + i], codes[i]);
    gLeague.cards[0].entries[1] = 77;
    int32_t out[10];
    LINEUP_GetCardPlayers(0, out);
    EXPECT_EQ(out[1], -1);
    EXPECT_EQ(out[8], 352);
}

TEST_F(Lineup, GameBattingOrderMovesThePitchersPlace) {
    const struct {
        int team;
        uint8_t dh;
        int8_t card[9];
        int8_t want[9];
    } cases[] = {
        // League one without the DH: the pitcher's place goes ninth.
        {3, 0, {7, 4, 2, 1, 5, 8, 6, 0, 3}, {7, 4, 2, 5, 8, 6, 0, 3, 1}},
        {30, 0, {1, 4, 2, 7, 5, 8, 6, 0, 3}, {4, 2, 7, 5, 8, 6, 0, 3, 1}},
        // League two with the DH: a designated hitter after the fourth place bats fourth.
        {20, 1, {4, 3, 7, 2, 8, 5, 6, 0, 1}, {4, 3, 7, 1, 2, 8, 5, 6, 0}},
        {31, 1, {4, 3, 1, 2, 8, 5, 6, 0, 7}, {4, 3, 1, 2, 8, 5, 6, 0, 7}},
        // Otherwise the card stands.
        {3, 1, {7, 4, 2, 1, 5, 8, 6, 0, 3}, {7, 4, 2, 1, 5, 8, 6, 0, 3}},
        {20, 0, {4, 3, 7, 2, 8, 5, 6, 0, 1}, {4, 3, 7, 2, 8, 5, 6, 0, 1}},
        {33, 0, {1, 4, 2, 7, 5, 8, 6, 0, 3}, {1, 4, 2, 7, 5, 8, 6, 0, 3}},
    };
    for (const auto &c : cases) {
        gGameOptions.dhThisGame = c.dh;
        for (int i = 0; i < 9; i++)
            gLeague.cards[c.team].entries[10 + i] = c.card[i];
        uint8_t out[10];
        LINEUP_GetGameBattingOrder(c.team, out);
        for (int i = 0; i < 9; i++)
            EXPECT_EQ(out[i], c.want[i]) << "team " << c.team << " place " << i;
        EXPECT_EQ(out[9], 9);
    }
}

// Rotation entries 20 .. 23 hold ids 100 .. 103 (fake), count and current as given.
struct RotationCase {
    int16_t count, current;
    int16_t want[5]; // entries 19 .. 23 afterwards
    int16_t wantCurrent;
    const char *why;
};

TEST_F(Lineup, AdvanceRotationWithClamps) {
    const RotationCase cases[] = {
        {4, 0, {-7, 101, 102, 103, 100}, 0, "the starter goes to the back"},
        {4, 2, {-7, 103, 100, 101, 102}, 0, "the one after the starter comes first"},
        {4, -1, {-7, 100, 101, 102, 103}, 0, "not yet set: only set"},
        {3, 0, {-7, 101, 102, 100, 103}, 0, "three in use"},
        {3, 1, {-7, 102, 100, 101, 103}, 0, "three in use, from the middle"},
        {0, 0, {-7, 100, 101, 102, 103}, 0, "count 0 writes nothing outside the rotation"},
        {9, 0, {-7, 101, 102, 103, 100}, 0, "count from a file clamped to four"},
        {4, 7, {-7, 100, 101, 102, 103}, 0, "current past the count: the last one started"},
    };
    for (const RotationCase &c : cases) {
        LineupCard &card = gLeague.cards[12];
        card.entries[19] = -7;
        for (int i = 0; i < 4; i++)
            card.entries[20 + i] = int16_t(100 + i);
        card.entries[24] = c.count;
        card.entries[25] = c.current;
        LINEUP_AdvanceRotation(12);
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(card.entries[19 + i], c.want[i]) << c.why << ", entry " << 19 + i;
        EXPECT_EQ(card.entries[25], c.wantCurrent) << c.why;
        EXPECT_EQ(card.entries[24], c.count) << c.why;
    }
}

// Whatever index a card comes with, the starters of a run of games go through the whole
// rotation, each pitcher once before any starts again.
TEST_F(Lineup, EveryPitcherOfTheRotationStartsInTurn) {
    for (int count = 1; count <= 4; count++)
        for (int current = -1; current < count + 2; current++) {
            LineupCard &card = gLeague.cards[12];
            for (int i = 0; i < 4; i++)
                card.entries[20 + i] = int16_t(100 + i);
            card.entries[24] = int16_t(count);
            card.entries[25] = int16_t(current);
            if (current < 0) LINEUP_AdvanceRotation(12); // sets the index only
            std::vector<int> starters;
            for (int game = 0; game < 2 * count; game++) {
                int16_t cur = card.entries[25];
                if (cur > count - 1) cur = int16_t(count - 1);
                starters.push_back(card.entries[20 + cur]);
                LINEUP_AdvanceRotation(12);
            }
            std::vector<int> first(starters.begin(), starters.begin() + count);
            std::sort(first.begin(), first.end());
            for (int i = 0; i < count; i++)
                EXPECT_EQ(first[size_t(i)], 100 + i) << count << " from " << current;
            for (int game = count; game < 2 * count; game++)
                EXPECT_EQ(starters[size_t(game)], starters[size_t(game - count)])
                    << "the same order again";
        }
}

// A starter passed over for a game keeps his turn through the game's advance, whatever index
// the card held, and the order goes on from him.
TEST_F(Lineup, APassedOverStarterKeepsHisTurn) {
    for (int current : {-1, 0, 2, 3}) {
        LineupCard &card = gLeague.cards[12];
        for (int i = 0; i < 4; i++)
            card.entries[20 + i] = int16_t(100 + i);
        card.entries[24] = 4;
        card.entries[25] = int16_t(current);
        const int due = 100 + std::max(current, 0);
        LINEUP_PassOverStarter(12);
        LINEUP_AdvanceRotation(12);
        std::vector<int> starters;
        for (int game = 0; game < 5; game++) {
            starters.push_back(card.entries[20 + card.entries[25]]);
            LINEUP_AdvanceRotation(12);
        }
        const std::vector<int> want = {due, 100 + (due - 99) % 4, 100 + (due - 98) % 4,
                                       100 + (due - 97) % 4, due};
        EXPECT_EQ(starters, want) << "from index " << current;
    }
}

TEST_F(Lineup, RotationAccessors) {
    int32_t ids[4], count;
    ASSERT_EQ(LINEUP_GetRotation(2, ids, &count), 4);
    EXPECT_EQ(count, 4);
    for (int i = 0; i < 4; i++) {
        EXPECT_TRUE(LINEUP_IsInRotation(2, ids[i]));
        EXPECT_EQ(gLeague.cards[2].entries[20 + i], ids[i]);
    }
    EXPECT_TRUE(LINEUP_SlotIsInRotation(2, 15));
    EXPECT_FALSE(LINEUP_SlotIsInRotation(2, 0));
    // Order: the given ids first, in that order.
    const int32_t order[4] = {ids[3], ids[1], ids[0], ids[2]};
    LINEUP_OrderRotation(order, 2);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(gLeague.cards[2].entries[20 + i], order[i]);
    const int32_t two[2] = {ids[0], ids[1]};
    LINEUP_SetRotation(2, two, 2);
    EXPECT_EQ(gLeague.cards[2].entries[20], ids[0]);
    EXPECT_EQ(gLeague.cards[2].entries[24], 4); // the count is the caller's business
    gLeague.cards[2].entries[24] = 40;          // a count from a file
    EXPECT_EQ(LINEUP_GetRotation(2, ids, &count), 4);
    EXPECT_EQ(LINEUP_IsOnRoster(Id(2, 5), 2), 1);
    EXPECT_EQ(LINEUP_IsOnRoster(Id(3, 5), 2), 0);
    EXPECT_EQ(LINEUP_IsOnRoster(-1, 2), 0);
}

TEST_F(Lineup, TradedRotationPitcherIsReplaced) {
    // Team 10's pitchers stand in slots 15 .. 24; the rotation is the first four.
    int gone = Id(10, 16);
    ASSERT_TRUE(LINEUP_IsInRotation(10, gone));
    ROSTER_MovePlayer(10, 16, 11, 20);
    EXPECT_FALSE(LINEUP_IsOnRoster(gone, 10));
    LINEUP_CheckRotation(10);
    // The first pitcher of the roster who is not in the rotation takes his place.
    int want = LINEUP_PickRotationPitcher(10);
    for (int s = 15; s < 25; s++)
        if (!LINEUP_IsInRotation(10, Id(10, s))) {
            EXPECT_EQ(want, Id(10, s));
            break;
        }
    EXPECT_EQ(gLeague.cards[10].entries[21] == gone, false);
    for (int i = 0; i < 4; i++)
        EXPECT_TRUE(LINEUP_IsOnRoster(gLeague.cards[10].entries[20 + i], 10));
}

TEST_F(Lineup, NoPitcherLeftAnswersNone) {
    // Only the first two rotation pitchers are left on the roster.
    for (int s = 17; s < 25; s++)
        gLeague.teams[10].slots[s] = -1;
    EXPECT_EQ(LINEUP_PickRotationPitcher(10), -1);
    int first = gLeague.cards[10].entries[20];
    LINEUP_CheckRotation(10);
    EXPECT_EQ(gLeague.cards[10].entries[20], first);
    EXPECT_EQ(gLeague.cards[10].entries[22], -1);
    EXPECT_EQ(gLeague.cards[10].entries[23], -1);
}

TEST_F(Lineup, NextStarter) {
    gLeague.cards[4].entries[25] = -1;
    EXPECT_EQ(LINEUP_NextStarter(4), gLeague.cards[4].entries[20]);
    EXPECT_EQ(gLeague.cards[4].entries[25], 0);
    gLeague.cards[4].entries[25] = 2;
    EXPECT_EQ(LINEUP_NextStarter(4), gLeague.cards[4].entries[22]);
    gLeague.cards[4].entries[25] = 30; // from a file: the last of the rotation
    EXPECT_EQ(LINEUP_NextStarter(4), gLeague.cards[4].entries[23]);
    EXPECT_EQ(gLeague.cards[4].entries[25], 3);
}

// Whether the team's first rotation entry throws left-handed.
bool StartsLeft(int team) {
    uint8_t t, s;
    EXPECT_TRUE(ROSTER_FindPlayer(gLeague.cards[team].entries[20], &t, &s));
    PlayerInfo info;
    ROSTER_GetPlayerInfo(t, s, &info);
    return INFO_ThrowsLeft(info);
}

TEST_F(Lineup, CardsByTheOpposingStartersHand) {
    std::vector<LineupCard> left(kCardTeams), right(kCardTeams);
    for (int t = 0; t < kCardTeams; t++)
        for (int e = 0; e < 26; e++) {
            left[t].entries[e] = int16_t(1000 + e);
            right[t].entries[e] = int16_t(2000 + e);
            left[t].entries[1] = right[t].entries[1] = -1;
        }
    LINEUP_SetCardSets(left.data(), right.data());
    int lefty = -1;
    for (int t = 15; t < 30 && lefty < 0; t++)
        if (StartsLeft(t)) lefty = t;
    ASSERT_GE(lefty, 0) << "the league has no left-handed ace in league two";
    int16_t rotation[6];
    std::memcpy(rotation, gLeague.cards[3].entries + 20, sizeof rotation);
    LINEUP_PickCardsByHand(3, lefty);
    EXPECT_EQ(gLeague.cards[3].entries[0], 1000); // against a left-hander
    EXPECT_EQ(gLeague.cards[3].entries[9], -1);   // league one: the DH entry copies entry 1
    EXPECT_EQ(gLeague.cards[3].entries[19], 1019);
    EXPECT_EQ(std::memcmp(rotation, gLeague.cards[3].entries + 20, sizeof rotation), 0);
    // The other side faces team 3's starter; league two keeps its DH entry.
    EXPECT_EQ(gLeague.cards[lefty].entries[0], StartsLeft(3) ? 1000 : 2000);
    EXPECT_EQ(gLeague.cards[lefty].entries[9], StartsLeft(3) ? 1009 : 2009);
    LINEUP_SetCardSets(nullptr, nullptr);
}

// ---- the default card files ------------------------------------------------------------------

std::vector<uint8_t> ReadBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Card entry e of team t inside a card-file image: 26 little-endian i16 a team.
void PutEntry(std::vector<uint8_t> &file, int t, int e, int16_t value) {
    file[size_t(t * 52 + e * 2)] = uint8_t(value);
    file[size_t(t * 52 + e * 2 + 1)] = uint8_t(uint16_t(value) >> 8);
}

// A card file is outside input: a batting order that is not nine distinct position codes, or
// a rotation entry that is not one of the club's pitchers, is refused, leaving the table as it
// was, with the team named.
TEST_F(Lineup, CardFilesAreCheckedAtLoad) {
    const std::vector<uint8_t> good = ReadBytes(LeagueFixturePath(kCardsVsRightFile));
    ASSERT_EQ(good.size(), kCardTableSize);
    const int16_t otherClubsPitcher = int16_t(StockRosterLists[9].ids[20]);
    ASSERT_LT(otherClubsPitcher, kStockPitchers);
    struct Case {
        int team, entry;
        int16_t value;
        const char *why;
    } cases[] = {
        {4, 12, 10, "team 4 bats position code 10 in place 3"},
        {4, 12, -1, "team 4 bats position code -1 in place 3"},
        {17, 18, 0, "team 17 bats position code 0 in place"},              // the catcher twice
        {2, 21, 400, "team 2 starts player 400, not one of its pitchers"}, // a position player
        {33, 20, otherClubsPitcher, "team 33 starts player"},
    };
    const std::string dir = LeagueFixtureDir();
    for (const Case &c : cases) {
        std::vector<uint8_t> bad = good;
        PutEntry(bad, c.team, c.entry, c.value);
        if (c.team == 17) PutEntry(bad, 17, 10, 0);
        const std::string path = dir + "/bad_cards.dat";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bad.data()), std::streamsize(bad.size()));
        const LineupCard before = gLeague.cards[c.team];
        char why[96] = "";
        EXPECT_EQ(LINEUP_LoadCardFile(path.c_str(), gLeague.cards, why, sizeof why), -1) << c.why;
        EXPECT_NE(std::string(why).find(c.why), std::string::npos) << why;
        EXPECT_EQ(std::memcmp(&before, &gLeague.cards[c.team], sizeof before), 0) << c.why;
        std::remove(path.c_str());
    }
    EXPECT_EQ(LINEUP_LoadCardFile(LeagueFixturePath(kCardsVsLeftFile), gLeague.cards), 1);
}

TEST_F(Lineup, BadDefaultCardsStopTheProgramNamingTheFile) {
    std::vector<uint8_t> bad = ReadBytes(LeagueFixturePath(kCardsVsLeftFile));
    PutEntry(bad, 11, 15, 12);
    static std::string folder;
    folder = LeagueFixtureDir() + "/badcards";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(LeagueFixturePath(kCardsVsRightFile),
                               folder + "/" + kCardsVsRightFile,
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(folder + "/" + kCardsVsLeftFile, std::ios::binary)
        .write(reinterpret_cast<const char *>(bad.data()), std::streamsize(bad.size()));
    EXPECT_EXIT(
        {
            LEAGUE_SetPathHook([](const char *name) {
                static std::string joined;
                joined = folder + "/" + name;
                return joined.c_str();
            });
            LINEUP_LoadDefaultCards();
        },
        ::testing::ExitedWithCode(3),
        "BAD LINEUP CARDS\n'.*badcards/zlc_vlhp.dat': team 11 bats position code 12 in place 6");
    std::filesystem::remove_all(folder);
}

// The start-up's card load publishes both default sets: a league game's sides take the card
// against the opposing starter's hand, from the files the builder wrote.
TEST_F(Lineup, LeagueGamesPickTheDefaultCardAgainstTheStartersHand) {
    const std::vector<uint8_t> vsLeft = ReadBytes(LeagueFixturePath(kCardsVsLeftFile));
    const std::vector<uint8_t> vsRight = ReadBytes(LeagueFixturePath(kCardsVsRightFile));
    int lefty = -1, righty = -1;
    for (int t = 15; t < 30; t++)
        (StartsLeft(t) ? lefty : righty) = t;
    ASSERT_GE(lefty, 0);
    ASSERT_GE(righty, 0);
    int checked = 0;
    for (int team = 0; team < 15; team++) {
        const size_t row = size_t(team) * 52;
        if (std::memcmp(&vsLeft[row], &vsRight[row], 40) == 0) continue; // the same card
        for (int opponent : {lefty, righty}) {
            LINEUP_PickCardsByHand(team, opponent);
            const std::vector<uint8_t> &file = opponent == lefty ? vsLeft : vsRight;
            for (int e = 0; e < 20; e++) {
                const int16_t want =
                    e == 9
                        ? int16_t(-1) // league one: no designated hitter
                        : int16_t(file[row + size_t(2 * e)] | file[row + size_t(2 * e + 1)] << 8);
                EXPECT_EQ(gLeague.cards[team].entries[e], want) << team << " entry " << e;
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no club of league one has a different card against left-handers";
}

TEST_F(Lineup, VaryCardKeepsEveryoneOnTheRosterAtOnePosition) {
    seedrandom(12);
    const LineupCard original = gLeague.cards[7];
    int changed[10] = {};
    const int runs = 400;
    for (int run = 0; run < runs; run++) {
        gLeague.cards[7] = original;
        LINEUP_VaryCard(7);
        const LineupCard &c = gLeague.cards[7];
        for (int p = 0; p < 10; p++) {
            if (c.entries[p] != original.entries[p]) changed[p]++;
            if (p == 1) continue;
            ASSERT_TRUE(LINEUP_IsOnRoster(c.entries[p], 7)) << "position " << p;
            for (int q = 0; q < p; q++) {
                if (q != 1) {
                    ASSERT_NE(c.entries[p], c.entries[q]) << "positions " << q << " and " << p;
                }
            }
        }
        if (c.entries[1] != -1) {
            ASSERT_TRUE(LINEUP_IsOnRoster(c.entries[1], 7));
            EXPECT_FALSE(LINEUP_IsInRotation(7, c.entries[1]));
        }
        for (int e = 10; e < 26; e++)
            ASSERT_EQ(c.entries[e], original.entries[e]);
    }
    // Team 7 has a second catcher: he starts about one day in five.
    EXPECT_GT(changed[0], runs / 10);
    EXPECT_LT(changed[0], runs * 3 / 10);
    EXPECT_EQ(changed[9], 0); // the designated hitter is not varied
}

} // namespace
