#include "game/flow/environment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/flow/atbat.h"
#include "game/flow/frameloop.h"
#include "game/flow/paths.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "game/play/play.h"
#include "game/present/anim.h"
#include "lib/sys/file.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "mkdata/parkwriter.h"
#include "platform/clock.h"

#include "gameground.h"
#include "motionfixture.h"
#include "parkfolder.h"

namespace {

// A stadium folder holding the data set's park archives, written by the data-set builder.
class Environment : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NO_FATAL_FAILURE(parks.Write("parks-")); }
    static void TearDownTestSuite() { parks.Remove(); }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ground.Enter());
        parks.PointStadiumPath();
        gMatch = MatchState{};
        for (uint8_t &side : gMatch.stats.padSide)
            side = PADSIDE_NONE; // the computer plays both sides
        MATCH_UseAreas();
        GAME_InstallPlayHooks();
        gGameOptions = GameOptions{};
        gGameOptions.innings = 4;
        gGameOptions.wind = 1;
        gGameOptions.skyTime = 2;
    }
    void TearDown() override {
        WALL_Clear();
        ANIM_FreeMotion();
        closefilehandles();
        parks.RestoreStadiumPath();
        ground.Leave();
    }
    static inline ParkFolder parks;
    GameGround ground;
};

using EnvironmentDeathTest = Environment;

TEST_F(Environment, APickedParkHasItsRecordWindSkyAndWalls) {
    GAME_SetStadium(36 + 2); // wraps to park 2
    ENV_PickStadium();
    EXPECT_EQ(GAME_GetStadium(), 2);
    EXPECT_EQ(gMatch.stadiumEnv, &ENV_Record(2));
    EXPECT_GT(gMatch.windSpeed, 0);
    EXPECT_GE(gGameOptions.crowdCode, 1);
    // The walls of park 2 as the data set wrote them.
    const std::vector<ParkVertex> ring = parkring(parkdimensions(2));
    ASSERT_EQ(gWallRing.count, int32_t(ring.size()));
    for (int32_t i = 0; i < gWallRing.count; ++i) {
        EXPECT_EQ(gWallRing.vertices[i].x, ring[i].x) << i;
        EXPECT_EQ(gWallRing.vertices[i].z, ring[i].z) << i;
    }
    EXPECT_NEAR(WALL_DistanceAt(8192) / 16, parkdimensions(2).center, 1);
    // The reference face: home plate first.
    EXPECT_EQ(gStadiumPoints[0][0], 0);
    EXPECT_EQ(gStadiumPoints[1][2], ring[0].z); // the right-field pole
    ENV_EndGame();
    EXPECT_EQ(gWallRing.count, 0);
}

TEST_F(Environment, AParkWithoutItsArchivePlaysWithoutWalls) {
    std::snprintf(gInstallPaths.path[PATH_STADIUM], INSTALLPATHBYTES, "%s/none",
                  parks.Folder().string().c_str());
    GAME_SetStadium(5);
    ENV_PickStadium();
    EXPECT_EQ(gWallRing.count, 0);
    EXPECT_EQ(WALL_DistanceAt(8192), 4800);
}

TEST_F(EnvironmentDeathTest, AnArchiveWithoutItsObjectIsAFatalError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Park 7's archive replaced by park 8's: no "fern.3ob" in it.
    const std::string name = (parks.Folder() / "zfern.viv").string();
    const std::string kept = name + ".kept";
    std::filesystem::rename(name, kept);
    std::filesystem::copy_file(parks.Folder() / "zgldn.viv", name);
    GAME_SetStadium(7);
    EXPECT_EXIT(ENV_PickStadium(), ::testing::ExitedWithCode(3),
                "ENV_BuildWalls - PARK OBJECT NOT FOUND\n'.*zfern.viv' has no 'fern.3ob'");
    std::filesystem::remove(name);
    std::filesystem::rename(kept, name);
}

TEST_F(Environment, AGameWithoutDisplayHasItsWalls) {
    // A game played without display makes no display set-up, but its park has its walls: a
    // ball hit over the fence leaves the park.
    static int32_t walls = 0, overWall = 0;
    walls = overWall = 0;
    gMatch.simulatedGame = 1;
    gGameOptions.seeds[0] = 11;
    GAME_SetStadium(12);
    gMatch.flowEventHook = [](int32_t code) {
        if (code != FLOWEVENT_NEWBATTER || walls) return;
        walls = gWallRing.count;
        const BallState kept = gMatch.ball;
        BALL_Launch(FieldPoint{0, 40, 0}, 55, 8192, 5461);
        for (int t = 0; t < 600 && !gMatch.ball.overWall; ++t)
            BALL_FlightEvents();
        overWall = gMatch.ball.overWall;
        gMatch.ball = kept;
        // The walls are seen: the game (whose block has no lineups) ends here.
        gMatch.endCode = ENDCODE_ABANDONED;
    };
    GAME_FrameLoop(0);
    EXPECT_EQ(gMatch.endCode, ENDCODE_ABANDONED);
    EXPECT_EQ(walls, int32_t(parkring(parkdimensions(12)).size()));
    EXPECT_EQ(overWall, 1);
    EXPECT_EQ(gWallRing.count, 0); // the walls go with the game
}

} // namespace

namespace {

// A club's standings read from the season block's bytes as its layout puts them: entry t at
// 12,600 + 8 t (wins, losses, runs scored and allowed little-endian, games, streak), the games
// per team at 13,665.
TEST(TeamDateFields, AClubsStandingAndTheSeasonsGamesPerTeam) {
    SeasonData *season = SEASON_GetData();
    ASSERT_NE(season, nullptr);
    const SeasonData saved = *season;
    uint8_t *bytes = reinterpret_cast<uint8_t *>(season);
    struct Case {
        int32_t team;
        uint8_t entry[8];
    };
    const Case cases[] = {{0, {10, 4, 0x34, 0x12, 0x05, 0x01, 14, 3}},
                          {29, {0, 255, 0xFF, 0xFF, 0, 0, 255, 0}},
                          {17, {81, 81, 0x20, 0x03, 0x1F, 0x03, 162, 12}}};
    bytes[13665] = 162;
    for (const Case &c : cases)
        std::memcpy(bytes + 12600 + 8 * c.team, c.entry, 8);
    for (const Case &c : cases) {
        TeamDateFields f{};
        ASSERT_EQ(ENV_TeamDateFields(c.team, &f), 1) << c.team;
        EXPECT_EQ(f.wins, c.entry[0]);
        EXPECT_EQ(f.losses, c.entry[1]);
        EXPECT_EQ(f.runsScored, c.entry[2] | c.entry[3] << 8);
        EXPECT_EQ(f.runsAllowed, c.entry[4] | c.entry[5] << 8);
        EXPECT_EQ(f.games, c.entry[6]);
        EXPECT_EQ(f.streak, c.entry[7]);
        EXPECT_EQ(f.gamesPerTeam, 162);
    }
    // Outside the league: nothing read, nothing written.
    for (int32_t team : {-1, 30, 35}) {
        TeamDateFields f{1, 2, 3, 4, 5, 6, 7};
        EXPECT_EQ(ENV_TeamDateFields(team, &f), 0);
        EXPECT_EQ(f.wins, 1);
        EXPECT_EQ(f.gamesPerTeam, 7);
    }
    EXPECT_EQ(ENV_TeamDateFields(0, nullptr), 0);
    *season = saved;
}

} // namespace
