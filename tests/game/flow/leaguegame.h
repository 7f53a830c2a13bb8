// Games played through the frame loop on the data-set builder's league: a process's league
// loaded as at start-up, the motion and camera files beside it, the parks' archives in a folder of
// their own with the stadium path pointed there (so every park has its walls), the virtual clock,
// and games played without display with seeds of their own.
#pragma once

#include <cstring>

#include <gtest/gtest.h>

#include "game/flow/frameloop.h"
#include "game/flow/matchimage.h"
#include "game/flow/matchservices.h"
#include "game/flow/motionfixture.h"
#include "game/flow/parkfolder.h"
#include "game/flow/snapshot.h"
#include "game/frontend/fegame.h"
#include "game/league/gameservices.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/savegame.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stock.h"
#include "game/league/writtenleague.h"
#include "game/play/gamerand.h"
#include "game/present/anim.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "platform/clock.h"

// Game g's own seeds, no pad on either side, played without display.
inline void ComputerGameWithoutDisplay(int game) {
    gMatch.simulatedGame = 1;
    std::memset(gMatch.stats.padSide, PADSIDE_NONE, sizeof gMatch.stats.padSide);
    for (int k = 0; k < 6; ++k)
        gGameOptions.seeds[k] = uint32_t(1000 + k * 77 + game * 7919);
}

// A computer-against-computer game without display, set up as the front end sets a game up
// (the league's game services installed): two clubs of the league, game g's own pair, with
// their rosters, lineups and box records.
inline void SetUpClubGame(int game) {
    MATCH_UseAreas(); // the league writes the sides into the block, as after start-up
    FEGAME_Setup(game % 30, (game * 7 + 11) % 30, -1, -1, -1, -1, -1);
    ComputerGameWithoutDisplay(game);
}

// Club game g set up from fresh generators and a fresh league, so that it is the same game
// whatever games ran before it: the set-up draws from both generators before the frame loop
// seeds them with the game's words (the game-day lineups rest players on the library's, the
// day's streaks and slumps come from the game's), and a season game left unfinished would be
// kept and resumed by the next frame loop: none is kept from an earlier game.
inline void SetUpFreshClubGame(int game) {
    SAVE_FreeMatchSnapshot();
    seedrandom(0);
    const uint32_t start[6] = {};
    GAME_SetRandState(start);
    std::memset(&gLeague, 0, sizeof gLeague);
    ROSTER_Init();
    SetUpClubGame(game);
}

class LeagueGames : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NO_FATAL_FAILURE(parks.Write("leagueparks-")); }
    static void TearDownTestSuite() { parks.Remove(); }
    void SetUp() override {
        initthreads();
        plat::usevirtualclock(true);
        inittimer(100);
        ownMemory = !lowmemadr;
        if (ownMemory) {
            ASSERT_GT(initmemmansize(600, 16 << 20), 0);
        }
        // The league's files, the motion files and the camera files in one folder, written (and the
        // league checked) before the hook is set.
        static const bool written = (WriteMotionFiles(LeagueFixtureDir()), true);
        (void)written;
        parks.PointStadiumPath();
        LEAGUE_SetPathHook(LeagueFixturePath);
        ASSERT_EQ(STOCK_Load0(LeagueFixturePath(kStockFileName)), 1);
        std::memset(&gLeague, 0, sizeof gLeague);
        ROSTER_Init();
        LeagueGameServices services{};
        services.snapshotUsable = GAME_CheckSnapshot;
        LEAGUE_SetGameServices(services);
        SAVE_FreeMatchSnapshot();
        gMatch = MatchState{};
        gGameOptions.innings = 4;
        gGameOptions.gameMode = uint8_t(GameMode::Season);
        ComputerGameWithoutDisplay(0);
    }
    void TearDown() override {
        gStepObserver = nullptr;
        SAVE_FreeMatchSnapshot();
        ANIM_FreeMotion();
        SAVE_SetFolder(nullptr);
        LEAGUE_SetGameServices({});
        LEAGUE_SetPathHook(nullptr);
        parks.RestoreStadiumPath();
        STOCK_Free();
        if (ownMemory) restorememman();
        deinittimer();
        plat::usevirtualclock(false);
    }
    bool ownMemory = false;
    static inline ParkFolder parks;
};

// League games whose keyboard keys a test holds down through the key table: the league's game
// services installed, and every key let go after the test.
class KeyboardLeagueGames : public LeagueGames {
protected:
    void SetUp() override {
        LeagueGames::SetUp();
        GAME_InstallLeagueServices();
    }
    void TearDown() override {
        for (auto &k : keydowntable)
            k.store(0);
        LeagueGames::TearDown();
    }
};
