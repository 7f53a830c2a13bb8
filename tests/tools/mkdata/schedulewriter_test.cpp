#include "mkdata/schedulewriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/league/schedule.h"

namespace {

// What a club's season looks like, read from the file image as the program reads it.
struct ClubSeason {
    int games = 0, home = 0;
    int vsDivision[30] = {};
    int interleague = 0;
    int longestRun = 0;       // game days in a row
    int longestHomeStand = 0; // home games in a row
    int longestRoadTrip = 0;
    int offDays = 0;
};

std::vector<ClubSeason> Measure(const ScheduleDays &days) {
    std::vector<ClubSeason> clubs(30);
    std::vector<int> run(30), stand(30), trip(30);
    for (const auto &day : days) {
        std::vector<bool> played(30);
        for (const ScheduleGame &g : day) {
            if (g.allStar) continue;
            for (int side = 0; side < 2; side++) {
                const int t = side ? g.away : g.home, o = side ? g.home : g.away;
                ClubSeason &c = clubs[size_t(t)];
                played[size_t(t)] = true;
                c.games++;
                c.home += side == 0;
                c.vsDivision[o]++;
                c.interleague += (t < 15) != (o < 15);
                int &s = side ? trip[size_t(t)] : stand[size_t(t)];
                s++;
                (side ? stand : trip)[size_t(t)] = 0;
                c.longestHomeStand = std::max(c.longestHomeStand, stand[size_t(t)]);
                c.longestRoadTrip = std::max(c.longestRoadTrip, trip[size_t(t)]);
            }
        }
        for (int t = 0; t < 30; t++) {
            ClubSeason &c = clubs[size_t(t)];
            run[size_t(t)] = played[size_t(t)] ? run[size_t(t)] + 1 : 0;
            c.longestRun = std::max(c.longestRun, run[size_t(t)]);
            c.offDays += !played[size_t(t)];
        }
    }
    return clubs;
}

TEST(Schedules, EveryFileIsWhatTheProgramReads) {
    for (int i = 0; i < kSeasonLengths; i++) {
        const SeasonLength &season = kSeasonLengthTable[i];
        const ScheduleDays days = MakeSchedule(i);
        EXPECT_EQ(CheckSchedule(days, i), "") << season.file;
        const std::vector<uint8_t> image = ScheduleImage(days);
        EXPECT_EQ(image.size(), size_t(season.days) * 540) << season.file;
        char why[200];
        EXPECT_EQ(SEASON_CheckSchedule(image.data(), image.size(), i, why, sizeof why), 1) << why;
        for (const ClubSeason &c : Measure(ReadScheduleImage(image))) {
            EXPECT_EQ(c.games, season.gamesPerTeam) << season.file;
            EXPECT_LE(std::abs(2 * c.home - c.games), 6) << season.file;
        }
        // The same seed, the same bytes.
        EXPECT_EQ(ScheduleImage(MakeSchedule(i)), image);
    }
}

// A 162-game season against a real one: clubs play their division rivals most, the rest of
// their league less and the other league least; half at home; runs of game days, home stands
// and road trips of real length; the all-star game in early July.
TEST(Schedules, The162GameSeasonLooksLikeARealOne) {
    const ScheduleDays days = MakeSchedule(4);
    ASSERT_EQ(days.size(), 181u);
    const std::vector<ClubSeason> clubs = Measure(days);
    for (int t = 0; t < 30; t++) {
        const ClubSeason &c = clubs[size_t(t)];
        EXPECT_NEAR(c.home, 81, 3) << "club " << t;
        for (int o = 0; o < 30; o++) {
            if (o == t) continue;
            const bool division = o / 5 == t / 5, league = (o < 15) == (t < 15);
            if (division) {
                EXPECT_GE(c.vsDivision[o], 12) << t << " v " << o;
                EXPECT_LE(c.vsDivision[o], 19) << t << " v " << o;
            } else if (league) {
                EXPECT_GE(c.vsDivision[o], 6) << t << " v " << o;
                EXPECT_LE(c.vsDivision[o], 12) << t << " v " << o;
            }
        }
        EXPECT_LE(c.interleague, 20) << "club " << t;
        EXPECT_LE(c.longestRun, 20) << "club " << t;
        EXPECT_LE(c.longestHomeStand, 12) << "club " << t;
        EXPECT_LE(c.longestRoadTrip, 12) << "club " << t;
        EXPECT_GE(c.offDays, 15) << "club " << t;
        EXPECT_LE(c.offDays, 25) << "club " << t;
    }
    // The all-star game between day 95 and 110 of a season that starts on April 1: July 5-20.
    int allStarDay = -1;
    for (size_t d = 0; d < days.size(); d++)
        for (const ScheduleGame &g : days[d])
            if (g.allStar) allStarDay = int(d);
    EXPECT_GE(allStarDay, 95);
    EXPECT_LE(allStarDay, 110);
    std::printf("162 games: club 0 plays %d at home, %d across the leagues, %d off days; longest "
                "run %d days, home stand %d, road trip %d; all-star game on day %d\n",
                clubs[0].home, clubs[0].interleague, clubs[0].offDays, clubs[0].longestRun,
                clubs[0].longestHomeStand, clubs[0].longestRoadTrip, allStarDay);
}

} // namespace
