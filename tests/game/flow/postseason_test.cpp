// A whole stand-alone post-season through its screens on the headless window: the schedule
// seeded with the keys, the computer games simulated under the scoreboard, the user club's
// games set up by the next-game step (and played by the simulation in the person's place), and
// the final's award at the end.
#include "game/flow/matchservices.h"
#include "game/frontend/fegame.h"
#include "game/league/gameservices.h"
#include "game/league/league.h"
#include "game/league/playoff.h"
#include "game/league/roster.h"
#include "game/league/stock.h"
#include "game/league/writtenleague.h"
#include "game/play/matchstate.h"
#include "game/screens/awardscr.h"
#include "game/screens/bracket.h"
#include "game/screens/nextgame.h"
#include "game/screens/posched.h"
#include "game/screens/screenfixture.h"
#include "game/screens/teamlogo.h"
#include "lib/gfx/shape.h"
#include "lib/sys/fixmath.h"
#include "tools/mkdata/artdataset.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Runs the playoff screens on scripted keys, and separately compares team logos loaded from a
// generated art archive. The post-season test calls each screen itself. The screens hand on their
// results through one stand-alone playoff record and the next-screen slot, and the test checks
// these before the call that depends on them, so the order of calls matters. The fixture sets up
// process-wide state (league, match, options, services) before a test, and takes down the
// services, stock and path hook afterwards.
class WholePostSeason : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        LeagueFixtureDir();
        LEAGUE_SetPathHook(LeagueFixturePath);
        ASSERT_EQ(STOCK_Load0(LeagueFixturePath(kStockFileName)), 1);
        std::memset(&gLeague, 0, sizeof gLeague);
        ROSTER_Init();
        gMatch = MatchState{};
        MATCH_UseAreas();
        GAME_InstallLeagueServices();
        gGameOptions.leagueKind = uint8_t(LeagueKind::Playoffs);
        gFEGameFileFlag = 0;
        // A fixed seed, so that whatever draws from this sequence repeats from run to run.
        seedrandom(80);
    }
    void TearDown() override {
        LEAGUE_SetGameServices({});
        STATS_UseArea(nullptr);
        STOCK_Free();
        LEAGUE_SetPathHook(nullptr);
        ScreenTest::TearDown();
    }
    // Runs a screen with one key pressed after 5 ticks.
    static void Run(void (*screen)(int32_t), int32_t slot, uint16_t key) {
        // Key times count from the start set here, and clearing the script keeps an earlier
        // screen's keys from being played into this one.
        Record().script.clear();
        Record().start = timerticks();
        Tap(5, key);
        screen(slot);
    }
};

TEST_F(WholePostSeason, FromTheScheduleToTheFinalsAward) {
    PlayoffRecord &r = *PLAYOFF_GetStandaloneData();
    // Club 0 seeded by the user, the rest drawn; 3-3-5.
    Record().script.clear();
    Record().start = timerticks();
    Tap(10, FEBTN_ACCEPT2);
    Tap(20, FEBTN_ACCEPT);
    Tap(30, FEBTN_LEFT);
    Tap(40, FEBTN_ACCEPT);
    POSCHED_Run(FESLOT_PLAYOFFSCHEDULE);
    ASSERT_EQ(FESCREEN_GetNext(), FESLOT_BRACKET1);
    ASSERT_EQ(PLAYOFF_FormatOf(&r), 2);
    const std::set<int> seeds(r.seedTeams, r.seedTeams + kPlayoffSeeds);
    // The set drops duplicates, so a size of 8 proves that no club was seeded twice.
    ASSERT_EQ(seeds.size(), 8u);

    int userGames = 0;
    // Each pass plays one game of the user's club, at most 3 + 3 + 5 = 11 in this format; the
    // limit of 40 only stops a series that never advances.
    for (int step = 0; step < 40 && PLAYOFF_Round(&r) != 3; ++step) {
        Run(BRACKET_RunSchedule, FESLOT_BRACKET1, FEBTN_ACCEPT);
        ASSERT_EQ(FESCREEN_GetNext(), FESLOT_BRACKET2);
        // Once the user's club is out, the schedule screen can finish the post-season by itself,
        // and no user game is left to ask for.
        if (PLAYOFF_Round(&r) == 3) break;
        ASSERT_TRUE(PLAYOFF_HasPendingUserGame(&r));
        Run(BRACKET_RunTree, FESLOT_BRACKET2, FEBTN_ACCEPT);
        ASSERT_EQ(FESCREEN_GetNext(), FESLOT_NEXTPLAYOFFGAME);
        // The step is called directly, so the previous screen and the screen list are set by hand.
        FESCREEN_SetPrevious(FESLOT_BRACKET2);
        gScreenList = FELIST_PLAYOFFS;
        PLAYOFF_NextGame(FESLOT_NEXTPLAYOFFGAME);
        ASSERT_EQ(FESCREEN_GetNext(), FESLOT_CHOOSECONTROLLER);
        const uint32_t w = r.games[r.current];
        ASSERT_TRUE(PGW_TeamA(w) == 0 || PGW_TeamB(w) == 0) << "the user's club plays";
        ASSERT_TRUE(GAME_GetSideTeam(0) == 0 || GAME_GetSideTeam(1) == 0);
        // The person's game, played here by the simulation, recorded as after a played game.
        ASSERT_EQ(GAME_SimulateGame(), 5);
        PLAYOFF_AdvanceSeries(&r);
        ++userGames;
    }
    ASSERT_EQ(PLAYOFF_Round(&r), 3);
    EXPECT_GE(userGames, 2) << "a first-round series of three takes two games at least";
    EXPECT_FALSE(PLAYOFF_HasPendingGame(&r));
    EXPECT_EQ(seeds.count(r.champion), 1u);
    int played = 0;
    for (uint32_t w : r.games)
        played += (w & PGW_PLAYED) != 0;
    // The fewest games possible: four series and then two at two wins each, and a final at three,
    // 8 + 4 + 3 = 15.
    EXPECT_GE(played, 4 * 2 + 2 * 2 + 3);

    // A copy, since r refers to the live record and would otherwise be compared with itself after
    // the screen has run.
    const int champion = r.champion;
    Run(BRACKET_RunTree, FESLOT_BRACKET2, FEBTN_ACCEPT);
    ASSERT_EQ(FESCREEN_GetNext(), FESLOT_AWARDS2);
    EXPECT_EQ(r.champion, champion) << "counted again, the same";
    Run(AWARDS_RunFinal, FESLOT_AWARDS2, FEBTN_ACCEPT);
    EXPECT_EQ(PLAYOFF_Round(&r), 3);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_TEAMSELECT);
    EXPECT_EQ(gGameOptions.playoffsBegun, 255);
}

// The logos of the data set's own archive: a team from 32 on shows team mod 32's.
class TeamLogo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(data.write("teamlogo"), ""); }
    static void TearDownTestSuite() { data.remove(); }
    static inline ArtDataSet data;
    // Static, so that the path lambda, which captures nothing, can reach it.
    static inline std::string folder;
};

TEST_F(TeamLogo, TeamsFrom32OnShowTheLogoOfTeamMod32) {
    ASSERT_GT(initmemmansize(400, 16 << 20), 0);
    folder = data.folder("FRONTENDPATH:");
    FEServices services{};
    services.frontendPath = [](const char *name) {
        // Static, so that the returned pointer outlives the call; the next call overwrites the
        // text.
        static std::string path;
        path = folder + "/" + name;
        return path.c_str();
    };
    FE_SetServices(services);
    auto logo = [](int team, void **archive) {
        ShapeRef s{};
        TEAMLOGO_Load(team, archive, &s);
        return s;
    };
    auto same = [](const ShapeRef &a, const ShapeRef &b) {
        // Two missing shapes count as different, so a failed load cannot pass. Sizes are compared
        // first, so the byte count, two per pixel, fits both.
        return a.s && b.s && a.width == b.width && a.height == b.height &&
               std::memcmp(shapepixels(a.s), shapepixels(b.s), size_t(a.width * a.height * 2)) == 0;
    };
    void *archives[2] = {};
    for (const auto &pair : {std::pair{3, 35}, std::pair{0, 32}, std::pair{19, 51}}) {
        // Each logo has its own archive slot, and both stay loaded until the pixels have been
        // compared.
        const ShapeRef a = logo(pair.first, &archives[0]), b = logo(pair.second, &archives[1]);
        EXPECT_TRUE(same(a, b)) << pair.second;
        for (void *&archive : archives) {
            if (archive) purgemem(archive);
            // Cleared through the reference, so the next load starts from null and nothing is
            // purged twice.
            archive = nullptr;
        }
    }
    // Without this check, a loader that gave every team the same picture would pass the loop
    // above.
    const ShapeRef a = logo(3, &archives[0]), b = logo(4, &archives[1]);
    EXPECT_FALSE(same(a, b)) << "every club its own";
    for (void *archive : archives)
        if (archive) purgemem(archive);
    FE_SetServices({});
    restorememman();
}

} // namespace
