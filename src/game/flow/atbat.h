// The at-bat state machine: 38 states that run one at-bat after another, the set-up and end of
// a game, and the table that names every state by number (the derby's and the practices'
// chains have their numbers too).
//
// Each state's handler takes no argument; the frame loop calls the current one once a step,
// and every transition writes handler and number together (FLOW_SetPhase).
//
// The states live by stage: the pre-game and each new batter in atbat.cpp, the pitch and the
// swing in pitchcycle.cpp, the ball in play and the runners in ballinplay.cpp, the end of each
// play (crediting and comments), inning and game in endofplay.cpp. The changes of pitcher,
// batter and fielders are in changes and substitution.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "game/play/matchstate.h"

enum : uint8_t {
    PHASE_PREGAME = 0,
    PHASE_BEGINPLAY1 = 1,
    PHASE_BEGINPLAY2 = 2,
    PHASE_NEWBATTER1 = 3,
    PHASE_NEWBATTER2 = 4,
    PHASE_NEWBATTER3 = 5,
    PHASE_SAMEBATTERUP1 = 6,
    PHASE_SAMEBATTERUP2 = 7,
    PHASE_DEFENSEREADY = 8,
    PHASE_BEGINLEADOFFS = 9,
    PHASE_PITCHSETUP = 10,
    PHASE_PICKOFF = 11,
    PHASE_SWINGAWAY = 12,
    PHASE_STRIKE = 13,
    PHASE_BALL = 14,
    PHASE_STEALING = 15,
    PHASE_CONTACTMADE = 16,
    PHASE_BALLISLOOSE = 17,
    PHASE_HOMERUN = 18,
    PHASE_HOMERUN2 = 19,
    PHASE_GROUNDDOUBLE = 20,
    PHASE_TAKEONEBASE = 21,
    PHASE_BATTERWALKED = 22,
    PHASE_BATTERWALKED2 = 23,
    PHASE_GOTBALL = 24,
    PHASE_ENDPLAY1 = 25,
    PHASE_ENDPLAY2 = 26,
    PHASE_ENDPLAY3 = 27,
    PHASE_ENDPLAY4 = 28,
    PHASE_ENDPLAY5 = 29,
    PHASE_ENDPLAY6 = 30,
    PHASE_ENDOFINNING = 31,
    PHASE_CHANGESIDES = 32,
    PHASE_TAKEMEOUT = 33,
    PHASE_CELEBRATE1 = 34,
    PHASE_CELEBRATE2 = 35,
    PHASE_CELEBRATE3 = 36,
    PHASE_ENDOFGAME = 37,
    kGameStates = 38,
    PHASE_DERBYFIRST = 38,    // 38..49 the derby's chain
    PHASE_PRACTICEFIRST = 50, // 50..79 the practices' chains
    kPhaseNumbers = 80,       // 80..84 name the runners' phases
};
static_assert(PHASE_SWINGAWAY == kPhaseSwingAway && PHASE_CONTACTMADE == kPhaseContactMade &&
                  PHASE_BALLISLOOSE == kPhaseBallIsLoose && PHASE_GOTBALL == kPhaseGotBall,
              "the play code reads these states by the numbers of its own list");

// Sets a game up (the block's tallies, clocks, count, first state, inning, sides, innings,
// then the neighbours' game set-up) and ends it.
void FLOW_Init();
void FLOW_Shutdown();

// The game state n (0..37); null for any other number, which may come from a stored game.
PhaseHandler FLOW_StateByNumber(int32_t n);
// Any state of the three machines (0..79); null for a number whose chain has no such state.
PhaseHandler FLOW_PhaseHandler(int32_t n);
// The number of a handler in that table, -1 for none.
int32_t FLOW_PhaseNumber(PhaseHandler handler);
// Installs state n (handler and number together).
void FLOW_SetPhase(int32_t n);
// The state's name for debug output ("PHASE_PREGAME", ...); "?" out of range.
const char *FLOW_PhaseName(int32_t n);
