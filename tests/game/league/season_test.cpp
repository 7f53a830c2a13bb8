#include "game/league/schedule.h"
#include "game/league/seasonday.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "game/league/gameday.h"
#include "game/league/lineup.h"
#include "game/league/playoff.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fixmath.h"
#include "platform/system.h"
#include "seasonfixture.h"

namespace {

std::string gMessage;
void CatchMessage(const char *, const char *text) {
    gMessage = text;
}

// One 540-byte day of a schedule file, written from the file's own table: entry k at k x 36,
// nine little-endian words (team A, team B, computer, played, league, all-star, unused, runs
// of A, runs of B).
struct DayBytes {
    uint8_t bytes[540];
    DayBytes() {
        std::memset(bytes, 0, sizeof bytes);
        for (int k = 0; k < 15; k++)
            putle32(bytes + 36 * k, 0xFFFFFFFFu);
    }
    void game(int k, int32_t a, int32_t b, int played, int league, int allStar, int runsA,
              int runsB) {
        uint8_t *p = bytes + 36 * k;
        putle32(p, uint32_t(a));
        putle32(p + 4, uint32_t(b));
        putle32(p + 8, 1); // the computer flag is dealt afresh
        putle32(p + 12, uint32_t(played));
        putle32(p + 16, uint32_t(league));
        putle32(p + 20, uint32_t(allStar));
        putle32(p + 24, 0xDEADBEEF);              // never read
        putle32(p + 28, uint32_t(runsA) | 0x80u); // only the low 7 bits count
        putle32(p + 32, uint32_t(runsB));
    }
};

std::vector<uint8_t> Join(const std::vector<DayBytes> &days) {
    std::vector<uint8_t> out;
    for (const DayBytes &d : days)
        out.insert(out.end(), d.bytes, d.bytes + 540);
    return out;
}

class Season : public SeasonTest {
protected:
    // A folder of its own holding a hand-made zssn13.bin.
    void UseGoldenFile(const std::vector<uint8_t> &image) {
        golden =
            std::filesystem::temp_directory_path() /
            ("season_golden_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(golden);
        std::ofstream(golden / "zssn13.bin", std::ios::binary)
            .write(reinterpret_cast<const char *>(image.data()), std::streamsize(image.size()));
        goldenDir = golden.string();
        LEAGUE_SetPathHook([](const char *name) {
            static std::string joined;
            joined = goldenDir + "/" + name;
            return joined.c_str();
        });
    }
    void TearDown() override {
        plat::setmessagesink(nullptr);
        if (!golden.empty()) std::filesystem::remove_all(golden);
        SeasonTest::TearDown();
    }
    // Deals a season of length index n with no managed team (or the given ones).
    static void Deal(int n, std::vector<int8_t> managed = {-1, -1, -1, -1, -1, -1}) {
        ASSERT_EQ(SEASON_NewSchedule(n, 4, 4, 7, 1, managed.data()), 1);
    }
    // Standings of a team: wins, losses, games.
    static void Stand(int team, int wins, int losses, int games = -1) {
        StandingsEntry &e = S().standings[team];
        e.wins = uint8_t(wins);
        e.losses = uint8_t(losses);
        e.games = uint8_t(games < 0 ? wins + losses : games);
    }
    std::filesystem::path golden;
    static inline std::string goldenDir;
};

TEST_F(Season, ScheduleCheckRefusesWhatTheFileMayNotHold) {
    const std::vector<uint8_t> good = ScheduleImage(MakeSchedule(0));
    struct Case {
        const char *what;
        size_t offset; // a word to overwrite, or npos
        uint32_t value;
        long sizeChange;
        int want;
    };
    const size_t npos = size_t(-1);
    const Case cases[] = {
        {"as written", npos, 0, 0, 1},
        {"a byte short", npos, 0, -1, 0},
        {"a day long", npos, 0, 540, 0},
        {"team A slot 30 in a league game", 0, 30, 0, 0},
        {"team B slot 30 in a league game", 4, 30, 0, 0},
        {"team B negative beside a team A", 4, 0xFFFFFFFF, 0, 0},
        {"team A 1000", 0, 1000, 0, 0},
        {"an empty entry may hold anything else", npos - 1, 77, 0, 1},
    };
    size_t empty = 0; // team B of the first empty entry
    while (getle32(good.data() + empty) != 0xFFFFFFFFu)
        empty += 36;
    empty += 4;
    for (const Case &c : cases) {
        std::vector<uint8_t> image = good;
        image.resize(size_t(long(image.size()) + c.sizeChange));
        if (c.offset != npos)
            putle32(image.data() + (c.offset == npos - 1 ? empty : c.offset), c.value);
        char why[200] = "";
        EXPECT_EQ(SEASON_CheckSchedule(image.data(), image.size(), 0, why, sizeof why), c.want)
            << c.what << ": " << why;
    }
}

TEST_F(Season, AHandMadeFileDealsAsItsTableSays) {
    std::vector<DayBytes> days(17);
    days[0].game(0, 4, 19, 0, 0, 0, 0, 0);  // the two teams that keep their slots
    days[0].game(1, 0, 1, 1, 0, 0, 5, 3);   // played, 5 to 3 (the runs' high bit is dropped)
    days[0].game(2, 15, 16, 0, 1, 0, 0, 0); // league 1
    days[9].game(0, 30, 31, 0, 0, 1, 0, 0); // the all-star game
    UseGoldenFile(Join(days));
    std::vector<int8_t> managed = {1, -1, -1, -1, -1, -1};
    seedrandom(0);
    Deal(0, managed);
    EXPECT_EQ(S().counters[0], 17);
    EXPECT_EQ(S().counters[1], 13);
    EXPECT_EQ(S().counters[2], 0);
    EXPECT_EQ(S().counters[3], 17);
    EXPECT_EQ(SEASON_StartDay(), 90);
    EXPECT_EQ((S().options >> 9) & 15, 4u);
    EXPECT_EQ((S().options >> 13) & 15, 4u);
    EXPECT_EQ((S().options >> 17) & 3, 1u);
    EXPECT_EQ((S().options >> 19) & 15, 7u);
    EXPECT_EQ(S().champion[0], -1);
    EXPECT_EQ(S().champion[1], -1);
    EXPECT_EQ(gGameOptions.seasonDealt, 1);

    const uint32_t w0 = S().days[0][0];
    EXPECT_EQ(GW_TeamA(w0), 4);
    EXPECT_EQ(GW_TeamB(w0), 19);
    EXPECT_TRUE(w0 & GW_COMPUTER);
    const uint32_t w1 = S().days[0][1];
    EXPECT_GE(GW_TeamA(w1), 0);
    EXPECT_LE(GW_TeamA(w1), 4); // shuffled inside division 0
    EXPECT_LE(GW_TeamB(w1), 4);
    EXPECT_TRUE(w1 & GW_PLAYED);
    EXPECT_EQ(GW_RunsA(w1), 5);
    EXPECT_EQ(GW_RunsB(w1), 3);
    EXPECT_EQ(bool(w1 & GW_COMPUTER), GW_TeamA(w1) != 1 && GW_TeamB(w1) != 1);
    EXPECT_EQ(GW_League(S().days[0][2]), 1);
    const uint32_t star = S().days[9][0];
    EXPECT_EQ(GW_TeamA(star), 30);
    EXPECT_EQ(GW_TeamB(star), 31);
    EXPECT_TRUE(star & GW_ALLSTAR);
    EXPECT_FALSE(star & GW_COMPUTER); // an all-star game is never simulated
    EXPECT_LT(GW_TeamA(S().days[0][3]), 0);
    EXPECT_LT(GW_TeamA(S().days[1][0]), 0);
}

TEST_F(Season, ADamagedFileRefusesTheSeasonAndChangesNothing) {
    std::vector<DayBytes> days(17);
    days[3].game(0, 2, 40, 0, 0, 0, 0, 0); // no team 40
    UseGoldenFile(Join(days));
    plat::setmessagesink(CatchMessage);
    S().counters[0] = 99;
    std::vector<int8_t> managed(6, -1);
    gMessage.clear();
    EXPECT_EQ(SEASON_NewSchedule(0, 4, 4, 7, 1, managed.data()), 0);
    EXPECT_NE(gMessage.find("zssn13.bin"), std::string::npos) << gMessage;
    EXPECT_EQ(S().counters[0], 99);

    UseGoldenFile(std::vector<uint8_t>(17 * 540 - 4, 0xFF)); // 4 bytes short
    gMessage.clear();
    EXPECT_EQ(SEASON_NewSchedule(0, 4, 4, 7, 1, managed.data()), 0);
    EXPECT_NE(gMessage.find("zssn13.bin"), std::string::npos) << gMessage;
    EXPECT_EQ(S().counters[0], 99);
}

// Every club plays the file's number of games; teams 4 and 19 play exactly the games of the
// file's slots 4 and 19 (the same days and sides, an opponent of the same division); the
// 162-game file stands as written.
TEST_F(Season, DealtSeasonsKeepTheFilesGames) {
    for (int n = 0; n < kSeasonLengths; n++) {
        const ScheduleDays file = MakeSchedule(n);
        Deal(n);
        const SeasonLength &length = kSeasonLengthTable[n];
        EXPECT_EQ(SEASON_GetDayCount(), length.days);
        EXPECT_EQ(SEASON_GetGamesPerTeam(), length.gamesPerTeam);
        std::vector<int> games(30);
        for (int d = 0; d < length.days; d++) {
            // (club, home, opponent's division) of the kept clubs' games, file and dealt.
            std::set<std::tuple<int, bool, int>> fileKept, dealtKept;
            for (const ScheduleGame &g : file[size_t(d)])
                for (int kept : {4, 19})
                    if (!g.allStar && (g.home == kept || g.away == kept))
                        fileKept.insert(
                            {kept, g.home == kept, (g.home == kept ? g.away : g.home) / 5});
            for (uint32_t w : S().days[d]) {
                const int a = GW_TeamA(w), b = GW_TeamB(w);
                if (a < 0 || (w & GW_ALLSTAR)) continue;
                games[size_t(a)]++;
                games[size_t(b)]++;
                for (int kept : {4, 19})
                    if (a == kept || b == kept)
                        dealtKept.insert({kept, a == kept, (a == kept ? b : a) / 5});
            }
            EXPECT_EQ(dealtKept, fileKept) << length.file << " day " << d;
            if (n == 4)
                for (size_t k = 0; k < file[size_t(d)].size(); k++) {
                    EXPECT_EQ(GW_TeamA(S().days[d][k]), file[size_t(d)][k].home);
                    EXPECT_EQ(GW_TeamB(S().days[d][k]), file[size_t(d)][k].away);
                }
        }
        for (int g : games)
            EXPECT_EQ(g, length.gamesPerTeam) << length.file;
    }
    Deal(0);
    EXPECT_EQ(SEASON_GetDayCount() - 1, 16); // the 13-game season's last day index
}

TEST_F(Season, Dates) {
    Deal(0);
    char text[32];
    int day = 0;
    EXPECT_STREQ(SEASON_FormatDayOfMonth(text, 0, &day), "1"); // April 1
    EXPECT_EQ(day, 1);
    EXPECT_STREQ(SEASON_FormatDayOfMonth(text, 30, nullptr), "1"); // May 1
    EXPECT_STREQ(SEASON_FormatDayOfMonth(text, 29, nullptr), "30");
    EXPECT_STREQ(SEASON_FormatDayOfMonth(text, 300, nullptr), "57"); // past the year: December
    EXPECT_EQ(SEASON_StartWeekday(), 2);
    gGameOptions.textStyle = 1;
    SEASON_FormatDate(text, 0);
    EXPECT_STREQ(text, "TUESDAY, APRIL 1");
}

TEST_F(Season, ADaysGameIsSetUpAndItsResultRecorded) {
    Deal(4);
    const uint32_t w = S().days[0][0];
    const int a = GW_TeamA(w), b = GW_TeamB(w);
    SEASON_PlayDay(0, 0, 0);
    ASSERT_EQ(gStand.setups.size(), 1u);
    const SetupCall &c = gStand.setups[0];
    EXPECT_EQ(c.home, a);
    EXPECT_EQ(c.visitor, b);
    EXPECT_EQ(c.value, -1);
    EXPECT_EQ(c.designatedHitter, 1);
    EXPECT_EQ(c.innings, 4);
    EXPECT_EQ(c.injuries, 4);
    EXPECT_EQ(gGameOptions.gameMode, uint8_t(GameMode::Season));
    EXPECT_EQ(GAME_GetSideTeam(0), a);

    Score(6, 2);
    EXPECT_EQ(SEASON_AfterGame(), 0);
    EXPECT_TRUE(S().days[0][0] & GW_PLAYED);
    EXPECT_EQ(GW_RunsA(S().days[0][0]), 6);
    EXPECT_EQ(GW_RunsB(S().days[0][0]), 2);
    const StandingsEntry &ea = S().standings[a], &eb = S().standings[b];
    EXPECT_EQ(ea.wins, 1);
    EXPECT_EQ(ea.losses, 0);
    EXPECT_EQ(ea.runsScored, 6);
    EXPECT_EQ(ea.runsAllowed, 2);
    EXPECT_EQ(ea.streak, 1);
    EXPECT_EQ(eb.losses, 1);
    EXPECT_EQ(eb.games, 1);
    EXPECT_EQ(std::memcmp(&gLeague.optionsBackup, &gGameOptions, sizeof gGameOptions), 0);

    // A 2 to 2 game: no win, no loss, both streaks back to 0; in league 0 it is played again on
    // the first free day from the end of the regular schedule.
    const uint32_t w2 = S().days[1][0];
    const int a2 = GW_TeamA(w2), b2 = GW_TeamB(w2);
    S().standings[a2].streak = 3;
    SEASON_PlayDay(1, 0, 0);
    Score(2, 2);
    SEASON_AfterGame();
    EXPECT_EQ(S().standings[a2].streak, 0);
    EXPECT_EQ(S().standings[a2].wins + S().standings[a2].losses, a2 == a || a2 == b ? 1 : 0);
    const int league = GW_League(w2);
    int replays = 0;
    for (int d = 0; d < kSeasonDays; d++)
        for (uint32_t x : S().days[d])
            if (GW_TeamA(x) == a2 && GW_TeamB(x) == b2 && d >= 181) replays++;
    EXPECT_EQ(replays, league == 0 ? 1 : 0);
    EXPECT_EQ(SEASON_GetDayCount(), league == 0 ? 182 : 181);
}

// After a game between league clubs each player's carry-over and each pitcher's energy go back
// into the league with the statistics, for both sides; a side of an all-star club (whose players
// belong to the league's clubs) stores nothing.
TEST_F(Season, AGameStoresWhatItDidToItsPlayers) {
    Deal(4);
    SEASON_PlayDay(0, 0, 0);
    int pitcher[2] = {-1, -1};
    for (int side = 0; side < 2; side++) {
        LINEUP_FillSide(side, GAME_GetSideTeam(side));
        for (int slot = 0; slot < kLineupSlots && pitcher[side] < 0; slot++)
            if (STATS_Area()->pitcherIndex[side][slot] < kRatingEntries) pitcher[side] = slot;
        ASSERT_GE(pitcher[side], 0);
        LineupEntry &e = LINEUP_Area()->entries[side][3];
        STATS_WriteField(e.words, kLineupCondition, uint32_t(20 + side));
        STATS_WriteField(e.words, kLineupReturnDay, uint32_t(9 + side));
        GameRatings &r =
            LINEUP_Area()->ratings[side][STATS_Area()->pitcherIndex[side][pitcher[side]]];
        STATS_WriteField(r.words, kRatingsEnergy, uint32_t(17 + side));
    }
    Score(3, 1);
    SEASON_AfterGame();
    for (int side = 0; side < 2; side++) {
        const int team = GAME_GetSideTeam(side);
        EXPECT_EQ(ROSTER_GetPitcherEnergy(team, pitcher[side]), 17 + side);
        PlayerInfo info{};
        ROSTER_GetCarryOver(team, 3, &info);
        EXPECT_EQ(LINEUP_Condition(info), uint32_t(20 + side));
        EXPECT_EQ(LINEUP_ReturnDay(info), uint32_t(9 + side));
    }
    // An all-star side of the same players, one of them hurt anew: nothing changes.
    int32_t ids[25];
    for (int slot = 0; slot < 25; slot++)
        ids[slot] = ROSTER_GetSlotPlayerId(GAME_GetSideTeam(0), slot);
    ROSTER_SetAllStarTeam(ids, kAllStarTeam0);
    STATS_WriteField(LINEUP_Area()->entries[0][3].words, kLineupCondition, 33);
    const std::vector<uint8_t> before(reinterpret_cast<const uint8_t *>(&gLeague),
                                      reinterpret_cast<const uint8_t *>(&gLeague + 1));
    STATS_Area()->sideTeam[0] = kAllStarTeam0;
    LINEUP_StoreCarryOver(0);
    EXPECT_TRUE(
        std::equal(before.begin(), before.end(), reinterpret_cast<const uint8_t *>(&gLeague)));
}

TEST_F(Season, LeagueOneTiesStand) {
    Deal(4);
    int day = -1, slot = -1;
    for (int d = 0; d < 181 && day < 0; d++)
        for (int k = 0; k < 15; k++)
            if (GW_TeamA(S().days[d][k]) >= 15 && !(S().days[d][k] & GW_ALLSTAR)) {
                day = d;
                slot = k;
                break;
            }
    ASSERT_GE(day, 0);
    SEASON_PlayDay(day, slot, 0);
    Score(3, 3);
    SEASON_AfterGame();
    EXPECT_EQ(SEASON_GetDayCount(), 181);
}

TEST_F(Season, ClinchingNeedsMoreThanTheOthersCanMakeUp) {
    Deal(4);
    // 10 games left for every club of league 0 (152 of 162 played).
    for (int t = 0; t < 15; t++)
        Stand(t, 76, 76);
    Stand(3, 96, 56); // margin 40
    Stand(7, 86, 66); // margin 20: exactly 20 behind
    EXPECT_EQ(SEASON_CheckClinch(0), -1);
    Stand(7, 85, 67); // 22 behind
    EXPECT_EQ(SEASON_CheckClinch(0), 3);
    EXPECT_EQ(SEASON_CheckClinch(1), -1);
}

TEST_F(Season, BestTeamByMarginThenRunsThenIndex) {
    Deal(4);
    for (int t = 15; t < 30; t++)
        Stand(t, 80, 82);
    EXPECT_EQ(SEASON_BestTeamOfLeague(1), 15) << "nobody reaches -1: the league's first team";
    Stand(20, 90, 72);
    Stand(24, 90, 72);
    S().standings[20].runsScored = 700;
    S().standings[20].runsAllowed = 650;
    S().standings[24].runsScored = 720;
    S().standings[24].runsAllowed = 650;
    EXPECT_EQ(SEASON_BestTeamOfLeague(1), 24);
    S().standings[20].runsScored = 720;
    EXPECT_EQ(SEASON_BestTeamOfLeague(1), 20);
}

// The tie-breaks at the end of the schedule: a two-way division tie plays one game; of three
// co-leaders one pair plays; a managed co-leader always plays; the wild card after; nothing
// when 210 days are in use.
TEST_F(Season, TieBreakGames) {
    struct Case {
        const char *what;
        std::vector<int> leaders; // division 0 co-leaders of league 0
        int managed;
        int wildTies; // clubs tied for the wild card (divisions 1 and 2 clear)
        int gamesAdded;
    };
    const Case cases[] = {
        {"two co-leaders", {1, 3}, -1, 0, 1},
        {"three co-leaders", {0, 2, 4}, -1, 0, 1},
        {"three, one managed", {0, 2, 4}, 2, 0, 1},
        {"no division tie, a wild-card tie", {0}, -1, 2, 1},
        {"no tie at all", {0}, -1, 1, 0},
    };
    for (const Case &c : cases) {
        std::vector<int8_t> managed = {int8_t(c.managed), -1, -1, -1, -1, -1};
        Deal(4, managed);
        for (int t = 0; t < 30; t++)
            Stand(t, 70, 92);
        for (int t : c.leaders)
            Stand(t, 95, 67);
        Stand(6, 92, 70); // division leaders of divisions 1 and 2
        Stand(11, 92, 70);
        for (int i = 0; i < c.wildTies; i++)
            Stand(7 + 5 * i, 90, 72); // 7 and 12: tied for the wild card
        S().counters[2] = S().counters[0] - 1;
        const int before = SEASON_GetDayCount();
        seedrandom(uint32_t(c.managed + 7));
        // League 1 (every club even, a tie everywhere) is settled already: only league 0's
        // games count here.
        S().tieState[1] = 64;
        const int answer = SEASON_AdvanceDay();
        int added = 0;
        std::vector<int> players;
        for (int d = before; d < SEASON_GetDayCount(); d++)
            for (uint32_t w : S().days[d])
                if (GW_TeamA(w) >= 0) {
                    added++;
                    players = {GW_TeamA(w), GW_TeamB(w)};
                    EXPECT_EQ(GW_League(w), 0);
                    EXPECT_EQ(bool(w & GW_COMPUTER),
                              !SEASON_IsManaged(GW_TeamA(w)) && !SEASON_IsManaged(GW_TeamB(w)));
                }
        EXPECT_EQ(added, c.gamesAdded) << c.what;
        EXPECT_EQ(answer, c.gamesAdded ? 1 : 3) << c.what;
        if (c.gamesAdded && c.wildTies == 0) {
            for (int p : players)
                EXPECT_NE(std::find(c.leaders.begin(), c.leaders.end(), p), c.leaders.end())
                    << c.what;
            const TieBreakRecord &r = S().tieBreak[0];
            EXPECT_EQ(r.mark, 2);
            EXPECT_EQ(std::set<int>({r.teams[0], r.teams[1]}),
                      std::set<int>(players.begin(), players.end()));
            EXPECT_EQ(S().tieState[0], 1);
        }
        if (c.managed >= 0) {
            EXPECT_NE(std::find(players.begin(), players.end(), c.managed), players.end())
                << "the managed co-leader plays";
        }
        if (c.wildTies > 1) {
            EXPECT_EQ(std::set<int>(players.begin(), players.end()), std::set<int>({7, 12}));
            EXPECT_EQ(S().tieState[0], 64 + 1);
        }
    }
}

TEST_F(Season, NoTieBreakGameWhenTheCalendarIsFull) {
    Deal(4);
    S().counters[0] = kSeasonDays;
    S().counters[3] = kSeasonDays;
    EXPECT_EQ(SEASON_AddTieBreakGame(1, 2), 0);
    EXPECT_EQ(SEASON_GetDayCount(), kSeasonDays);
    // With room, the game goes on the first day neither club plays.
    Deal(4);
    S().counters[3] = 5;
    int day = 5;
    while (SEASON_PlaysOnDay(day, 1) || SEASON_PlaysOnDay(day, 2))
        day++;
    ASSERT_EQ(SEASON_AddTieBreakGame(1, 2), 1);
    bool found = false;
    for (uint32_t w : S().days[day])
        found |= GW_TeamA(w) == 1 && GW_TeamB(w) == 2;
    EXPECT_TRUE(found) << "day " << day;
}

TEST_F(Season, TeamRecordCountsHomeRoadAndDivisions) {
    Deal(4);
    SEASON_Clear();
    S().counters[0] = 3;
    S().counters[2] = 1;                              // days 0 and 1 count
    S().days[0][0] = GW_Make(3, 7, GW_PLAYED, 4, 4);  // home, a tie counts as a home win
    S().days[0][1] = GW_Make(20, 3, GW_PLAYED, 1, 5); // road win against division 4
    S().days[1][0] = GW_Make(12, 3, GW_PLAYED, 6, 0); // road loss against division 2
    S().days[1][1] = 0x7F;                            // an empty slot ends the day
    S().days[1][2] = GW_Make(3, 4, GW_PLAYED, 9, 0);  // never counted
    S().days[2][0] = GW_Make(3, 8, GW_PLAYED, 1, 0);  // past the day index
    S().managed[2] = 3;
    uint32_t r[17];
    SEASON_ComputeTeamRecord(3, r);
    const uint32_t want[17] = {1, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 17; i++)
        EXPECT_EQ(r[i], want[i]) << "word " << i;
}

// Rest counts days since the team's last game; a week of it through the schedule.
TEST_F(Season, DaysOfRestThroughAWeek) {
    Deal(4);
    SEASON_Clear();
    S().counters[0] = 10;
    auto plays = [](int d) { S().days[d][0] = GW_Make(5, 6, 0, 0, 0); };
    for (int d = 1; d < 10; d++)
        S().days[d][0] = 0x7F;
    S().days[0][0] = 0x7F;
    plays(0);
    plays(1);
    plays(4);
    const int want[8] = {1, 1, 1, 2, 3, 1, 2, 3}; // today = 0 .. 7
    for (int today = 0; today < 8; today++) {
        S().counters[2] = uint8_t(today);
        EXPECT_EQ(SEASON_DaysOfRest(5), want[today]) << "day " << today;
    }
    S().counters[2] = 3;
    EXPECT_EQ(SEASON_DaysOfRest(9), 4) << "a club that has not played: day index + 1";
    EXPECT_EQ(SEASON_CurrentGameDay(), 3);
}

// The rotation turns over game by game through the first weeks: every starter of a club's
// rotation takes his turn before the first one starts again.
TEST_F(Season, RotationsTurnOverThroughTheWeeks) {
    Deal(4);
    const int team = 9;
    int32_t ids[4], count = 0;
    LINEUP_GetRotation(team, ids, &count);
    ASSERT_GE(count, 2);
    std::vector<int> starters;
    for (int day = 0; day < 30 && starters.size() < size_t(2 * count); day++) {
        for (int slot = 0; slot < kDayGames; slot++) {
            const uint32_t w = S().days[day][slot];
            if (GW_TeamA(w) < 0 || (w & GW_ALLSTAR)) continue;
            const bool ours = GW_TeamA(w) == team || GW_TeamB(w) == team;
            if (ours) starters.push_back(LINEUP_NextStarter(team));
            SEASON_PlayDay(day, slot, 1);
            Score(3, 2);
            SEASON_AfterGame();
        }
        SEASON_AdvanceDay();
    }
    ASSERT_EQ(starters.size(), size_t(2 * count));
    for (int i = 0; i < count; i++) {
        EXPECT_EQ(starters[size_t(i)], starters[size_t(i + count)]) << "game " << i;
        for (int j = 0; j < i; j++)
            EXPECT_NE(starters[size_t(i)], starters[size_t(j)]) << "games " << j << " and " << i;
    }
}

// The headless season: the 162-game schedule dealt, every day played with a drawn score, the
// tie-breaks and the playoffs set up, the final standings printed and checked against the rules.
TEST_F(Season, AWholeSeasonPlaysToItsPlayoffs) {
    seedrandom(1998);
    Deal(4);
    gStand.rng.seed(162);
    int answer = 0, days = 0;
    while (answer != 3 && days < 400) {
        const int day = SEASON_GetDayIndex();
        for (int slot = 0; slot < kDayGames; slot++) {
            const uint32_t w = S().days[day][slot];
            if (GW_TeamA(w) < 0 || (w & GW_PLAYED)) continue;
            SEASON_PlayDay(day, slot, 0);
            DrawScore(GAME_GetSideTeam(0), GAME_GetSideTeam(1));
            SEASON_AfterGame();
        }
        answer = SEASON_AdvanceDay();
        days++;
    }
    ASSERT_EQ(answer, 3);
    EXPECT_TRUE(SEASON_PlayoffsSetUp());
    std::printf("Final standings (W-L, runs):\n");
    for (int d = 0; d < 6; d++) {
        std::printf("  division %d:", d);
        for (int t = 5 * d; t < 5 * d + 5; t++) {
            const StandingsEntry &e = S().standings[t];
            std::printf("  %2d %3d-%3d %4d:%4d", t, e.wins, e.losses, e.runsScored, e.runsAllowed);
        }
        std::printf("\n");
    }
    std::printf("  champions %d and %d\n", S().champion[0], S().champion[1]);
    for (int t = 0; t < 30; t++) {
        const StandingsEntry &e = S().standings[t];
        EXPECT_GE(e.games, 162) << "club " << t; // tie-break games come on top
        EXPECT_EQ(e.wins + e.losses, e.games) << "no ties were drawn";
    }
    for (int league = 0; league < 2; league++) {
        const int champion = S().champion[league];
        ASSERT_GE(champion, 15 * league);
        ASSERT_LT(champion, 15 * league + 15);
        // The champion's record is the league's best (a clinch can only go to the best club).
        for (int t = 15 * league; t < 15 * league + 15; t++)
            EXPECT_GE(S().standings[champion].wins - S().standings[champion].losses,
                      S().standings[t].wins - S().standings[t].losses)
                << "league " << league << " club " << t;
    }
    // The seeds follow the bracket's rules: the wild card first, then the division winners.
    const PlayoffRecord &p = S().playoff;
    for (int league = 0; league < 2; league++) {
        std::set<int> winners;
        for (int d = 3 * league; d < 3 * league + 3; d++) {
            int best = 5 * d;
            for (int t = 5 * d; t < 5 * d + 5; t++) {
                const StandingsEntry &e = S().standings[t], &b = S().standings[best];
                const int rt = e.wins * 10000 / (e.wins + e.losses);
                const int rb = b.wins * 10000 / (b.wins + b.losses);
                if (rt > rb || (rt == rb && e.runsScored > b.runsScored)) best = t;
            }
            winners.insert(best);
        }
        const int8_t *seeds = p.seedTeams + 4 * league;
        EXPECT_EQ(winners.count(seeds[0]), 0u) << "the wild card wins no division";
        for (int i = 1; i < 4; i++)
            EXPECT_EQ(winners.count(seeds[i]), 1u) << "seed " << i;
        EXPECT_EQ(PLAYOFF_CheckLeagueSeeds(p.seedTeams, league), 1);
    }
}

} // namespace
