// The written league with the five schedule files beside it, and stand-ins for the services
// above the league: a game set-up that records its arguments, a result the test chooses, and a
// simulated game that draws a score from a seeded generator.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "game/league/gameservices.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/schedule.h"
#include "game/league/stats.h"
#include "mkdata/schedulewriter.h"
#include "writtenleague.h"

struct SetupCall {
    int home, visitor, value, designatedHitter, innings, injuries, last;
};

// What the stand-in services saw and will answer. One per test program; reset by the fixture.
struct StandIns {
    std::vector<SetupCall> setups;
    GameResult next{};   // the result the next game reports
    std::mt19937 rng{1}; // the simulated games' scores
    int simulated = 0;
    int endCode = 5; // 4 abandons the next simulated game
};
inline StandIns gStand;

inline void StandInSetup(int home, int visitor, int value, int dh, int innings, int injuries,
                         int last) {
    gStand.setups.push_back({home, visitor, value, dh, innings, injuries, last});
    LEAGUE_PlainGameSetup(home, visitor, value, dh, innings, injuries, last);
}
inline void StandInResult(GameResult *out) {
    *out = gStand.next;
}
// A game between two clubs: each side scores 0 .. 9 runs; a tie goes to the home side by one.
inline void DrawScore(int home, int visitor) {
    GameResult &r = gStand.next;
    std::memset(&r, 0, sizeof r);
    r.winSide = r.winSlot = r.loseSide = r.loseSlot = -1;
    // Lower team numbers are a little stronger, so the standings spread.
    const int homeRuns = int(gStand.rng() % 10) + (home % 5 == 0 ? 1 : 0);
    const int visitorRuns = int(gStand.rng() % 10) + (visitor % 5 == 0 ? 1 : 0);
    r.runs[0] = uint8_t(homeRuns);
    r.runs[1] = uint8_t(visitorRuns);
    if (homeRuns == visitorRuns) r.runs[0]++;
    r.innings = 9;
}
inline int StandInSimulate() {
    gStand.simulated++;
    if (gStand.endCode == 4) return 4;
    DrawScore(GAME_GetSideTeam(0), GAME_GetSideTeam(1));
    return 5;
}

inline void WriteScheduleFiles() {
    static const bool written = [] {
        const std::string error = WriteSchedules(LeagueFixtureDir());
        if (!error.empty()) ADD_FAILURE() << error;
        return true;
    }();
    (void)written;
}

class SeasonTest : public LeagueTest {
protected:
    void SetUp() override {
        LeagueTest::SetUp();
        WriteScheduleFiles();
        gStand = StandIns{};
        LeagueGameServices services{};
        services.gameSetup = StandInSetup;
        services.gameResult = StandInResult;
        services.simulateGame = StandInSimulate;
        LEAGUE_SetGameServices(services);
        STATS_UseArea(nullptr);
        STATS_ClearBoxes();
        gGameOptions.leagueKind = uint8_t(LeagueKind::Season);
        gGameOptions.gameMode = uint8_t(GameMode::Season);
    }
    void TearDown() override {
        LEAGUE_SetGameServices({});
        LeagueTest::TearDown();
    }
    static SeasonData &S() { return *SEASON_GetData(); }
    // A result the next game reports: home runs, visitors' runs.
    static void Score(int home, int visitor) {
        std::memset(&gStand.next, 0, sizeof gStand.next);
        gStand.next.runs[0] = uint8_t(home);
        gStand.next.runs[1] = uint8_t(visitor);
        gStand.next.winSide = gStand.next.winSlot = gStand.next.loseSide = gStand.next.loseSlot =
            -1;
    }
};
