/*
 * Turns the chosen teams and options into a match ready to play, and afterwards hands the outcome
 * to the derby, season, playoff or series code. Two globals carry the data: gGameOptions, which is
 * edited in place, and gMatch, which FEGAME_Setup clears and refills. FEGAME_Setup calls the sky
 * and stadium helpers itself; FEGAME_SetupDemo wraps it with fixed arguments and first copies six
 * options for FEGAME_RestoreDemoOptions. FEGAME_AfterGame chooses its path by game mode first and
 * league kind second, and its answer tells the caller where to go next.
 */
#include "game/frontend/fegame.h"

#include "game/frontend/feservices.h"
#include "game/league/gameday.h"
#include "game/league/leaders.h"
#include "game/league/league.h"
#include "game/league/leaguedata.h"
#include "game/league/options.h"
#include "game/league/playoff.h"
#include "game/league/schedule.h"
#include "game/league/seasonday.h"
#include "game/league/series.h"
#include "game/league/statfmt.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "lib/sys/fixmath.h"

namespace {

constexpr int32_t kPads = 8;
constexpr int32_t kAllStarStadium = 8;
constexpr int32_t kClubs = 30;

// The options the demonstration game changes: bytes 36, 37, 1, 2, 25 and 26.
uint8_t gDemoSaved[6];

} // namespace

// A time of day of 0 or 1 fixes afternoon or night; 2 draws at random, with night about one time
// in four under a clear sky and one in three under an overcast one. A setting above 2 returns
// early and leaves skyTime as it was. An overcast value other than 0 or 1 gives a clear afternoon.
void FEGAME_ResolveOption(int32_t overcast) {
    const uint8_t t = gGameOptions.timeOfDay;
    if (t > 2) return;
    uint8_t sky = uint8_t(SkyTime::ClearAfternoon);
    if (overcast == 0) {
        if (t == 0)
            sky = uint8_t(SkyTime::ClearAfternoon);
        else if (t == 1)
            sky = uint8_t(SkyTime::ClearNight);
        else
            sky = (randomnum() & 3) == 0 ? uint8_t(SkyTime::ClearNight)
                                         : uint8_t(SkyTime::ClearAfternoon);
    } else if (overcast == 1) {
        if (t == 0)
            sky = uint8_t(SkyTime::OvercastAfternoon);
        else if (t == 1)
            sky = uint8_t(SkyTime::OvercastNight);
        else
            sky = randomnum() % 3 == 0 ? uint8_t(SkyTime::OvercastNight)
                                       : uint8_t(SkyTime::OvercastAfternoon);
    }
    gGameOptions.skyTime = sky;
}

void FEGAME_SetDefaultStadium() {
    const uint8_t mode = gGameOptions.gameMode;
    if (mode <= uint8_t(GameMode::Series)) {
        // Side 0 is the home side; a team number of 30 or more is not one of the clubs and gets
        // the all-star stadium.
        const int home = GAME_GetSideTeam(0);
        GAME_SetStadium(home < kClubs ? GAME_TeamHomeStadium(home) : kAllStarStadium);
    } else if (mode == uint8_t(GameMode::AllStar) || mode == uint8_t(GameMode::Derby)) {
        GAME_SetStadium(kAllStarStadium);
    }
}

void FEGAME_Setup(int home, int visitor, int homeLeague, int designatedHitter, int innings,
                  int injuries, int) {
    // Has to come first: the inning limit, teams and weekday stored below would otherwise be
    // wiped.
    gMatch = MatchState{};
    bool first = true;
    for (int32_t pad = 0; pad < kPads; ++pad) {
        if (first && FE_Services().deviceAvailable(pad)) {
            GAME_SetPadSide(pad, 0);
            first = false;
        } else {
            GAME_SetPadSide(pad, 2);
        }
    }
    if (homeLeague < 0) homeLeague = STATFMT_KindGroup(home);

    int32_t overcast = gGameOptions.skySetting;
    // Setting 2 is a random sky, overcast about one time in four. It is settled here because
    // FEGAME_ResolveOption takes only 0 or 1.
    if (overcast == 2) overcast = (randomnum() & 3) == 0 ? 1 : 0;
    FEGAME_ResolveOption(overcast);

    GAME_SetStadium(GAME_TeamHomeStadium(home));
    gMatch.inningLimit = kNoInningLimit;
    gMatch.demoGame = 0;
    gMatch.endCode = 0;

    const uint8_t mode = gGameOptions.gameMode;
    // An explicit value wins. Otherwise season, playoff and series games use the designated hitter
    // exactly when the home league is 0, and the other modes read the option of the home team's
    // league.
    if (designatedHitter >= 0)
        gGameOptions.dhThisGame = uint8_t(designatedHitter);
    else if (mode == uint8_t(GameMode::Season) || mode == uint8_t(GameMode::Playoff) ||
             mode == uint8_t(GameMode::Series))
        gGameOptions.dhThisGame = homeLeague == 0 ? 1 : 0;
    else
        gGameOptions.dhThisGame = homeLeague == 0 ? gGameOptions.dhLeague0 : gGameOptions.dhLeague1;

    // The option stores odd game lengths as an index: 1 inning gives 0, 7 give 3 and 9 give 4.
    if (innings >= 0) gGameOptions.innings = uint8_t((innings - 1) / 2);
    if (injuries >= 0) gGameOptions.injuries = uint8_t(injuries);

    gMatch.stats.sideTeam[0] = uint8_t(home);
    gMatch.stats.sideTeam[1] = uint8_t(visitor);
    // The game of the season's day that the season code chose (the state's low four bits).
    const int game = gGameOptions.leagueKind == uint8_t(LeagueKind::Season)
                         ? int(SEASON_GetData()->state & 15)
                         : 0;
    LINEUP_SetupSeasonGame(game);
    // Runs after the side teams are stored, since it looks up side 0's team. In all-star and derby
    // modes it replaces the home team's stadium set earlier.
    FEGAME_SetDefaultStadium();
    gMatch.weekday = mode == uint8_t(GameMode::Season) ? uint8_t(SEASON_TodayWeekday()) : 7;
}

int32_t FEGAME_SetupDemo() {
    const int first = int(randomnum() % kClubs);
    int second = int(randomnum() % kClubs);
    while (second == first)
        second = int(randomnum() % kClubs);
    // Saved before FEGAME_Setup, which overwrites innings and injuries. Setting up a second
    // demonstration before FEGAME_RestoreDemoOptions would save the first one's values (both 0)
    // over the player's.
    gDemoSaved[0] = gGameOptions.dhLeague0;
    gDemoSaved[1] = gGameOptions.dhLeague1;
    gDemoSaved[2] = gGameOptions.innings;
    gDemoSaved[3] = gGameOptions.injuries;
    gDemoSaved[4] = gGameOptions.lastHomeTeam;
    gDemoSaved[5] = gGameOptions.lastAwayTeam;
    FEGAME_Setup(first, second, -1, -1, 1, 0, -1);
    // FEGAME_Setup puts the first available pad on side 0 and clears demoGame, so both can be
    // changed only after it returns.
    for (int32_t pad = 0; pad < kPads; ++pad)
        GAME_SetPadSide(pad, 2);
    gMatch.demoGame = 1;
    return 2;
}

// Needs an earlier FEGAME_SetupDemo: without one the saved bytes are still zero and would
// overwrite the options.
void FEGAME_RestoreDemoOptions() {
    gGameOptions.dhLeague0 = gDemoSaved[0];
    gGameOptions.dhLeague1 = gDemoSaved[1];
    gGameOptions.innings = gDemoSaved[2];
    gGameOptions.injuries = gDemoSaved[3];
    gGameOptions.lastHomeTeam = gDemoSaved[4];
    gGameOptions.lastAwayTeam = gDemoSaved[5];
}

int32_t FEGAME_AfterGame() {
    if (gGameOptions.gameMode == uint8_t(GameMode::Derby)) {
        // The derby's results and its entrant block (count, outs, teams from byte 2, slots
        // from byte 7, controllers, present flags).
        DerbyResult results[kDerbyEntrants] = {};
        uint8_t entrants[kDerbyEntryListSize] = {};
        const DerbyBlock &d = gMatch.derby;
        entrants[0] = d.count <= kDerbyEntrants ? d.count : uint8_t(kDerbyEntrants);
        entrants[1] = d.outs;
        for (int i = 0; i < kDerbyEntrants; ++i) {
            // The total distance saturates at 65535 to fit its 16-bit field; a plain cast would
            // wrap 70000 to 4464.
            results[i] = {d.homeRuns[i], d.longest[i], d.longestStreak[i],
                          uint16_t(d.totalDistance[i] < 0xFFFF ? d.totalDistance[i] : 0xFFFF)};
            entrants[kDerbyListTeams + i] = d.team[i];
            entrants[kDerbyListSlots + i] = d.slot[i];
            entrants[kDerbyListSlots + kDerbyEntrants + i] = d.controller[i];
            entrants[kDerbyListSlots + 2 * kDerbyEntrants + i] = d.present[i];
        }
        DERBY_RecordResults(results, entrants);
        return 0;
    }
    switch (LeagueKind(gGameOptions.leagueKind)) {
    case LeagueKind::Season: {
        const int code = SEASON_AfterGame();
        // Codes 1 and 2 close the season, so its kind, mode and dealt flag are reset before
        // answering 5. Codes 3 and 4 pass through unchanged, and other codes answer 6.
        if (code == 1 || code == 2) {
            gGameOptions.leagueKind = 0;
            gGameOptions.gameMode = 0;
            gGameOptions.seasonDealt = 0;
            return 5;
        }
        if (code == 3) return 3;
        if (code == 4) return 4;
        return 6;
    }
    case LeagueKind::Playoffs: PLAYOFF_AdvanceSeries(PLAYOFF_GetData()); return 6;
    case LeagueKind::Series: {
        const int code = SERIES_RecordGameStandalone();
        // Unlike a finished season, a finished series leaves the game mode on Series and clears
        // the running flag and the league kind.
        if (code == 1 || code == 2) {
            gGameOptions.gameMode = uint8_t(GameMode::Series);
            gGameOptions.seriesRunning = 0;
            gGameOptions.leagueKind = 0;
            return 5;
        }
        return 6;
    }
    default: return 6;
    }
}
