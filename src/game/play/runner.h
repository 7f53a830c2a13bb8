// Base runners: the runner slots and their queries, the computer runners' decisions, and the
// runners' leads, slides and dives.
//
// The runner slots live in the in-game state block: slot 0 the batter-runner, slots 1-3 the
// runners that began the play on first, second and third (a fifth pointer stays null). A
// runner is a batting-side FieldPlayer with ID_ACTIVE; curBase is the base he stands on or left
// last (4 home again, 5 the dugout), moveMode the base he runs to. A base is reached when the
// figure stands within 40 units of its point in both x and z.
//
// runner.cpp keeps the slots, sends, forces, retires and scores runners; runnerai.cpp decides
// for the computer's runners once a frame (their rules are pure functions of the times, below);
// runnerlead.cpp takes leads, slides and dives.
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
// Mode RUNMODE_FORCED pushes a runner standing on the base ahead on, and so the whole chain.
void RUNNER_SetTarget(FieldPlayer *runner, int32_t from, int32_t to, int32_t mode);
void RUNNER_SetRunAnim(FieldPlayer *runner, int32_t base);
void RUNNER_WaitStep(FigureHead *figure); // step callback while locked
// Step callbacks: the move toward moveMode again; the end of a stop (a runner who has scored
// or is out leaves the field, any other stands); a slide, dive or dive back has ended.
void RUNNER_RunStep(FigureHead *figure);
void RUNNER_StandStep(FigureHead *figure);
void RUNNER_ArriveStep(FigureHead *figure);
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
    int32_t defTicks[5];      // by base 1..4 (entry 0 unused, 0): defence ticks to the base
    int32_t defReachTicks[5]; // the same with the chaser's ticks to the ball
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
    int32_t updateTicks; // RUNNER_Update's 20-tick cadence
};
extern RunnerAiState gRunnerAi;

// Margins by the runners' aggressiveness 0..2 (ticks).
struct RunnerMargins {
    int32_t turnPenalty, tagGo, tagOff, tagHold, claim, freeGo, freeLean, back, hold, minRun,
        slideBack, slide, dive, band, leadT1, leadT2, leadT3;
};
extern const RunnerMargins kRunnerMargins[3];

// One runner's times for a decision (ticks): the defence to his base and to the next (without
// and with the chaser's time to the ball), his own to the next base, back, the whole path, and
// to the runner ahead.
struct RunnerTimes {
    int32_t defBack, defNext;
    int32_t reachBack, reachNext;
    int32_t runOn, runBack, path, gap;
};
// A decision code with its finish (style) and the repeats it needs; restart: the phase's frame
// counter starts again.
struct RunnerVerdict {
    int32_t decision, style, needed;
    bool restart;
};
// The rules, pure. base is his curBase; nextFree: the next base is unclaimed or his; runsOn:
// he is moving toward a later base; baseTaken: his base is claimed by another runner.
RunnerVerdict RUNNER_TagUpRule(const RunnerTimes &t, int32_t aggressiveness, bool isBatter,
                               bool baseTaken, bool nextFree, bool runsOn);
RunnerVerdict RUNNER_FreeRunRule(const RunnerTimes &t, int32_t aggressiveness, int32_t base,
                                 bool holdAll, bool nextFree, bool runsOn);
// m = the defence's ticks to his base less his ticks back; marked: he or the runner behind him
// bound for his base steals.
RunnerVerdict RUNNER_StealRule(int32_t m, int32_t aggressiveness, bool marked, bool holdAll);
// m as for the steal less (43 - 2 x speed); draw gives GAME_Rand. 1 a lead step, -1 a step
// back, 0 neither.
int32_t RUNNER_LeadoffRule(int32_t m, int32_t aggressiveness, int32_t (*draw)());
// Counts a slot's decision against the frames before: 1 when it is due to be carried out.
bool RUNNER_DecisionDue(int32_t slot);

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
