// Base runners: the runner slots and their queries, the computer runners' decisions, and the
// runners' leads, slides and dives.
//
// The runner slots live in the in-game state block: slot 0 the batter-runner, slots 1-3 the
// runners from first, second and third, slot 4 the runner who scores.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

#include "game/play/point.h"

struct FigureHead;
struct FieldPlayer;

// The run phase: which rule the runners' decisions follow.
enum : uint8_t {
    RUNPHASE_LEADOFF = 0,
    RUNPHASE_STEAL = 1,
    RUNPHASE_PICKOFF = 2,
    RUNPHASE_RUNFREE = 3,
    RUNPHASE_IDLE = 4,
};

// RUNNER_SetTarget and RUNNER_Send modes.
enum : int32_t { RUNMODE_BACK = 0, RUNMODE_NORMAL = 1, RUNMODE_FORCED = 2, RUNMODE_ADVANCE = 3 };

constexpr int kRunnerSlots = 5;

// ---- base runners ---------------------------------------------------------------------------

FieldPlayer *RUNNER_FindOnBase(int32_t base);
FieldPlayer *RUNNER_StandingOn(int32_t base);
int32_t RUNNER_IsSafe(FieldPlayer *runner);
FieldPlayer *RUNNER_TargetingBase(int32_t base);
FieldPlayer *RUNNER_NearestUnsafe(const FieldPoint &point, int32_t *distance);
int32_t RUNNER_AnyOnBase();
int32_t RUNNER_SendBackUnsafe();
FieldPlayer *RUNNER_SameBaseOther(FieldPlayer *runner);
void RUNNER_MarkOffBase();
void RUNNER_ResetFlags();
void RUNNER_PhaseCheck();
void RUNNER_Unforce(FieldPlayer *runner);
void RUNNER_Stand(FieldPlayer *runner);
void RUNNER_Retire(FieldPlayer *runner);
int32_t RUNNER_NearestBase();
int32_t RUNNER_CountForced();
void RUNNER_SetTarget(FieldPlayer *runner, int32_t from, int32_t to, int32_t mode);
void RUNNER_SetRunAnim(FieldPlayer *runner, int32_t base);
void RUNNER_WaitStep(FigureHead *figure); // step callback while locked
FieldPlayer *RUNNER_OnBaseRunner(int32_t base);
void RUNNER_Send(FieldPlayer *runner, int32_t base, int32_t mode);
FieldPlayer *RUNNER_RunnerBehind(int32_t base);
int32_t RUNNER_MayTurn(FieldPlayer *runner);
int32_t RUNNER_BatterAtHome();
int32_t RUNNER_BatterLeavingHome();
int32_t RUNNER_AnyMoving();
int32_t RUNNER_BasesLoaded();
int32_t RUNNER_PathCovered(FieldPlayer *runner);
int32_t RUNNER_Update(int32_t force);
void RUNNER_RebuildSlots();
void RUNNER_ReturnToBases();
int32_t RUNNER_RunnersDone();
int32_t RUNNER_StartRunning();
FieldPlayer *RUNNER_FindFlagged(int32_t *base);
int32_t RUNNER_ForcedAdvanceScore();
void RUNNER_RundownComment(FieldPlayer *runner);
void RUNNER_Scores();
void RUNNER_NoAction();
void RUNNER_StepAfterStand(FieldPlayer *runner);
void RUNNER_Arrive(FieldPlayer *runner);
void RUNNER_ResetLeadCounters();
void RUNNER_CpuLeadChoice();
void RUNNER_CpuStealChoice();
void RUNNER_UnlockLeads();

// ---- the computer runners' decisions ------------------------------------------------------

// Module state of the decisions, outside the in-game block (a stored game does not carry it).
struct RunnerAiState {
    int32_t padAll;           // the batting side's order to every runner: 0, 1 on, 2 back
    int32_t padBase[4];       // the order to the runner on a base
    int32_t holdAll;          // no runner can gain the next base
    int32_t tagUpPlay;        // a fly ball is up with fewer than 2 outs
    int32_t defTicks[4];      // defence ticks to bases 1..4
    int32_t defReachTicks[4]; // the same with the chaser's ticks to the ball
    int32_t runOnTicks[4];    // by slot: ticks to the next base
    int32_t runBackTicks[4];  // by slot: ticks back to his base
    int32_t pathTicks[4];     // by slot: ticks for the whole base path
    int32_t gapTicks[4];      // by slot: ticks to the runner ahead
    int32_t decision[4];      // by slot: this frame's decision code
    int32_t lastDecision[4];
    int32_t repeats[4];
    int32_t needed[4];
    int32_t style[4]; // 0 plain, 1 slide when close, 2 slide always, 3 late slide back
    int32_t frameCount;
};
extern RunnerAiState gRunnerAi;

void RUNNER_CpuDecide();
void RUNNER_CpuClear();
void RUNNER_CpuPrepare();
int32_t RUNNER_TicksFor(FieldPlayer *runner, int32_t distance);
int32_t RUNNER_TicksToBase(FieldPlayer *runner, int32_t base);
void RUNNER_LeadoffDecide(int32_t slot, FieldPlayer *runner);
void RUNNER_StealDecide(int32_t slot, FieldPlayer *runner);
void RUNNER_PickoffDecide(int32_t slot, FieldPlayer *runner);
void RUNNER_RunFreeDecide(int32_t slot, FieldPlayer *runner);
void RUNNER_TagUpDecide(int32_t slot, FieldPlayer *runner);
void RUNNER_FreeRunDecide(int32_t slot, FieldPlayer *runner);

// ---- leads, slides and dives ----------------------------------------------------------------

void RUNNER_StartLead(FieldPlayer *runner);
void RUNNER_LeadStep(FieldPlayer *runner);
void RUNNER_LeadStepBack(FieldPlayer *runner);
void RUNNER_LeadSeq(FieldPlayer *runner, int32_t sequence, int32_t heading);
void RUNNER_LeanOn(FieldPlayer *runner);
void RUNNER_LeanBack(FieldPlayer *runner);
void RUNNER_DiveBack(FieldPlayer *runner);
void RUNNER_Slide(FieldPlayer *runner);
void RUNNER_Dive(FieldPlayer *runner);
void RUNNER_LateSlide(FieldPlayer *runner);
