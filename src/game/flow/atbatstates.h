// The at-bat machine's states, one file for each stretch of an at-bat, and the few helpers they
// share. Internal to atbat.cpp (the table, set-up and states 0-7), pitchcycle.cpp (8-15),
// ballinplay.cpp (16-24) and endofplay.cpp (25-37).
//
// Main thread only, like the machine.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace atbat {

// Installs state n (FLOW_SetPhase).
void Go(int32_t n);
// A commentary event: its priority, its caption and the numbers it takes.
void Say(int32_t priority, const char *caption, std::initializer_list<int32_t> args);
// 0 for the visitors at bat, 1 for the home side.
int BattingSide();
// One run for the side at bat: its tally, the line score of this inning, the half-inning's runs.
void ScoreRun();
// The call over the field: overlay 13 shows the text.
void ShowCall(const char *text);
// One more of a team tally for the side at bat, held at 255.
void Credit(int tally);

// States 0-7: the pre-game, the start of a half inning and the batter coming up (atbat.cpp).
void PhasePregame();
void PhaseBeginPlay1();
void PhaseBeginPlay2();
void PhaseNewBatter1();
void PhaseNewBatter2();
void PhaseNewBatter3();
void PhaseSameBatterUp1();
void PhaseSameBatterUp2();

// States 8-15: the pitch cycle (pitchcycle.cpp).
void PhaseDefenseReady();
void PhaseBeginLeadoffs();
void PhasePitchSetup();
void PhasePickoff();
void PhaseSwingAway();
void PhaseStrike();
void PhaseBall();
void PhaseStealing();

// States 16-24: the ball in play (ballinplay.cpp).
void PhaseContactMade();
void PhaseBallIsLoose();
void PhaseHomeRun();
void PhaseHomeRun2();
void PhaseGroundDouble();
void PhaseTakeOneBase();
void PhaseBatterWalked();
void PhaseBatterWalked2();
void PhaseGotBall();

// States 25-37: the end of play and its crediting, the change of sides, the end of the game
// (endofplay.cpp).
void PhaseEndPlay1();
void PhaseEndPlay2();
void PhaseEndPlay3();
void PhaseEndPlay4();
void PhaseEndPlay5();
void PhaseEndPlay6();
void PhaseEndOfInning();
void PhaseChangeSides();
void PhaseTakeMeOut();
void PhaseCelebrate1();
void PhaseCelebrate2();
void PhaseCelebrate3();
void PhaseEndOfGame();

} // namespace atbat
