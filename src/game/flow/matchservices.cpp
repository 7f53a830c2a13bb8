/*
 * Connects the league code to the game held in gMatch. GAME_InstallLeagueServices hands the league
 * a table of functions, some defined here and some elsewhere. Those defined here work on gMatch
 * directly: they clear the score, bind players to lineup entries, play a game out and copy its
 * result. The result must be taken before the next reset, which wipes the tallies it reads.
 */
#include "game/flow/matchservices.h"

#include <cstring>

#include "game/flow/pads.h"
#include "game/flow/simgame.h"
#include "game/flow/snapshot.h"
#include "game/frontend/fegame.h"
#include "game/league/gameservices.h"
#include "game/play/injury.h"
#include "game/play/matchstate.h"

namespace {

constexpr uint32_t kNoRosterSlot = ID_SLOTMASK;

} // namespace

void GAME_InstallLeagueServices() {
    LeagueGameServices services{};
    services.gameSetup = FEGAME_Setup;
    services.gameResult = GAME_MatchResult;
    services.resetScore = GAME_ResetScore;
    services.simulateGame = GAME_SimulateGame;
    services.bindFieldPlayers = GAME_BindFieldPlayers;
    services.healInjuries = INJURY_HealDue;
    services.changeInjuries = INJURY_DailyChange;
    services.snapshotUsable = GAME_CheckSnapshot;
    LEAGUE_SetGameServices(services);
}

void GAME_MatchResult(GameResult *out) {
    // The pitchers of record are in the box records; the score is the in-game state's.
    LEAGUE_ResultFromBoxes(out);
    for (int side = 0; side < 2; ++side) {
        out->runs[side] = gMatch.tally[side][TALLY_RUNS];
        out->hits[side] = gMatch.tally[side][TALLY_HITS];
        out->errors[side] = gMatch.tally[side][TALLY_ERRORS];
        std::memcpy(out->lineScore[side], gMatch.lineScore[side], sizeof out->lineScore[side]);
    }
    out->innings = gMatch.inning;
    // Side 0 is the home side, so the flag depends on who is batting when the result is taken;
    // battingSideNo 1 gives 0.
    out->homeBattedLast = gMatch.battingSideNo == 0 ? 1 : 0;
}

void GAME_ResetScore(int lastInning) {
    std::memset(gMatch.tally, 0, sizeof gMatch.tally);
    std::memset(gMatch.lineScore, 0, sizeof gMatch.lineScore);
    std::memset(gMatch.hitsAllowed, 0, sizeof gMatch.hitsAllowed);
    std::memset(gMatch.pitchCount, 0, sizeof gMatch.pitchCount);
    for (FieldPlayer *&runner : gMatch.runners)
        runner = nullptr;
    gMatch.strikes = gMatch.balls = gMatch.outs = 0;
    gMatch.halfInningRuns = 0;
    gMatch.orderPos[0] = gMatch.orderPos[1] = 0;
    gMatch.inning = 1;
    gMatch.battingSideNo = 1;
    gMatch.homeBattedLast = 0;
    gMatch.innings = uint8_t(lastInning);
}

int GAME_SimulateGame() {
    gMatch.simulatedGame = 1;
    CTRL_ClearPosFlags();
    SIM_PlayGame();
    gMatch.simulatedGame = 0;
    return gMatch.endCode;
}

void GAME_BindFieldPlayers() {
    for (int side = 0; side < 2; ++side) {
        const int count = gMatch.lineups.lineupCount[side];
        for (int position = 0; position < kSideSlots; ++position) {
            FieldPlayer &p = gMatch.players[side * kSideSlots + position];
            const uint8_t slot = gMatch.lineups.positionSlots[side][position];
            // The slot must lie below both the side's count and the array's capacity, or the
            // entries index below could overrun. With a count of 20, slot 20 is already unfilled.
            const bool filled = slot < count && slot < kLineupSlots;
            p.figPlayer = &p;
            p.slot = uint8_t(position);
            // Old slot and side bits are cleared before the new ones go in, so binding again
            // leaves no stale bits; the word's other bits survive.
            p.idWord = (p.idWord & ~(ID_SLOTMASK | ID_SIDE)) | (filled ? slot : kNoRosterSlot) |
                       (side ? uint32_t(ID_SIDE) : 0u);
            p.lineup = filled ? &gMatch.lineups.entries[side][slot] : nullptr;
        }
    }
}
