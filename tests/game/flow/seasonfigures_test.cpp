// Short seasons simulated through the season's own days, as the calendar's START simulates
// them, on the data-set builder's league and schedule files: each club plays its schedule's
// games and more only in tie-breaks between clubs the regular schedule left level, and the
// pitchers' season records carry the runs of the games.
#include "game/flow/joydevice.h"
#include "game/flow/matchservices.h"
#include "game/flow/simgame.h"
#include "game/league/league.h"
#include "game/league/roster.h"
#include "game/league/schedule.h"
#include "game/league/seasonday.h"
#include "game/league/seasonfixture.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "game/play/matchstate.h"
#include "platform/joystick.h"

#include <gtest/gtest.h>

#include "seasonleague.h"

#include <map>
#include <set>
#include <utility>

namespace {

class ShortSeasons : public SeasonLeague {
protected:
    // A season of the length dealt with nobody managed and simulated day by day to the end of
    // its tie-breaks (the playoffs set up).
    static void Simulate(int lengthIndex) {
        const int8_t nobody[6] = {-1, -1, -1, -1, -1, -1};
        gGameOptions.leagueKind = 1;
        ASSERT_EQ(SEASON_NewSchedule(lengthIndex, 4, 9, 7, -1, nobody), 1);
        int answer = 0;
        for (int day = 0; answer != 3 && day < kSeasonDays; ++day) {
            ASSERT_EQ(SIM_PlayComputerGamesOfDay(SEASON_GetDayIndex(), nullptr), 0);
            answer = SEASON_AdvanceDay();
        }
        ASSERT_EQ(answer, 3) << "the regular season and its tie-breaks ended";
    }
};

TEST_F(ShortSeasons, ClubsPlayTheirScheduleAndMoreOnlyInTieBreaksOfLevelClubs) {
    const int regularDays = kSeasonLengthTable[0].days;
    int tieBreaks = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        seedrandom(seed);
        ASSERT_NO_FATAL_FAILURE(Simulate(0));
        const SeasonData &s = *SEASON_GetData();
        // Each club's games of the regular days, and its margin after them.
        int regular[kLeagueTeams] = {}, margin[kLeagueTeams] = {}, extra[kLeagueTeams] = {};
        std::set<std::pair<int, int>> extraGames;
        for (int d = 0; d < SEASON_GetDayCount(); ++d)
            for (uint32_t w : s.days[d]) {
                if (GW_TeamA(w) < 0 || (w & GW_ALLSTAR)) continue;
                const int a = GW_TeamA(w), b = GW_TeamB(w);
                ASSERT_TRUE(w & GW_PLAYED) << "day " << d;
                if (d >= regularDays) {
                    ++extra[a], ++extra[b];
                    extraGames.insert({a, b});
                    continue;
                }
                ++regular[a], ++regular[b];
                const int diff = GW_RunsA(w) - GW_RunsB(w);
                margin[a] += diff > 0 ? 1 : diff < 0 ? -1 : 0;
                margin[b] -= diff > 0 ? 1 : diff < 0 ? -1 : 0;
            }
        for (int team = 0; team < kLeagueTeams; ++team) {
            EXPECT_EQ(regular[team], 13) << "club " << team;
            EXPECT_EQ(s.standings[team].games, 13 + extra[team]) << "club " << team;
        }
        // A game after the schedule is a tie-break between two clubs of one league whom the
        // schedule left level (a second round among three level clubs comes later). A
        // simulated game never ends tied, so no tie is replayed.
        for (const auto &[a, b] : extraGames) {
            EXPECT_EQ(a / 15, b / 15) << a << " against " << b;
            EXPECT_EQ(margin[a], margin[b]) << a << " against " << b;
        }
        tieBreaks += int(extraGames.size());
    }
    std::printf("tie-break games in 12 seasons of 13 games: %d\n", tieBreaks);
}

TEST_F(ShortSeasons, ThePitchersSeasonRecordsCarryTheRunsOfTheGames) {
    seedrandom(81);
    ASSERT_NO_FATAL_FAILURE(Simulate(1));
    int64_t charged = 0, outs = 0, scored = 0;
    for (int team = 0; team < kLeagueTeams; ++team) {
        scored += SEASON_GetData()->standings[team].runsScored;
        for (int slot = 0; slot < kRosterSlots && ROSTER_GetSlotPlayerId(team, slot) >= 0; ++slot) {
            PitchingStatRecord r;
            ROSTER_GetPitchingStats(team, slot, &r, 0);
            charged += STATS_PitchingField(r, PIT_RUNS);
            outs += STATS_PitchingField(r, PIT_OUTS);
        }
    }
    const double era = 27.0 * double(charged) / double(outs);
    std::printf("26 games: %lld runs scored, %lld charged to pitchers, ERA %.2f\n",
                (long long)scored, (long long)charged, era);
    // Runs of runners who reached on an error are charged to nobody: a few in a hundred.
    EXPECT_LE(charged, scored);
    EXPECT_GE(charged, scored * 9 / 10);
    EXPECT_GE(era, 3.5);
    EXPECT_LE(era, 5.0);
}

} // namespace
