// The season tests' ground: the front end's screen fixture with scripted joysticks, the
// data-set builder's league and schedule files loaded through the path hook, a fresh match
// block and default options, and the league's game services installed (no game kept).
#pragma once

#include <cstring>

#include <gtest/gtest.h>

#include "game/flow/joydevice.h"
#include "game/flow/matchservices.h"
#include "game/league/gameservices.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/seasonfixture.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stock.h"
#include "game/play/matchstate.h"
#include "game/screens/screenfixture.h"
#include "platform/joystick.h"

class SeasonLeague : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        plat::usescriptedjoysticks(true);
        JOY_Reset();
        LeagueFixtureDir();
        LEAGUE_SetPathHook(LeagueFixturePath);
        ASSERT_EQ(STOCK_Load0(LeagueFixturePath(kStockFileName)), 1);
        std::memset(&gLeague, 0, sizeof gLeague);
        ROSTER_Init();
        WriteScheduleFiles();
        MATCH_UseAreas();
        gMatch = MatchState{};
        OPTIONS_SetDefaults();
        GAME_InstallLeagueServices();
        SAVE_FreeMatchSnapshot();
    }
    void TearDown() override {
        SAVE_FreeMatchSnapshot();
        LEAGUE_SetGameServices({});
        STOCK_Free();
        LEAGUE_SetPathHook(nullptr);
        plat::usescriptedjoysticks(false);
        ScreenTest::TearDown();
    }
};
