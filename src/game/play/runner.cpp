// The runners are not built yet: nobody moves and every runner is done. The queries of who is
// on base read the runner slots.
#include "game/play/runner.h"

#include "game/play/figure.h"
#include "game/play/matchstate.h"

#include <cstring>

RunnerAiState gRunnerAi;

FieldPlayer *RUNNER_FindOnBase(int32_t base) {
    for (int slot = 0; slot < 4; ++slot)
        if (FieldPlayer *r = gMatch.runners[slot]; r && r->curBase == base) return r;
    return nullptr;
}
FieldPlayer *RUNNER_StandingOn(int32_t) {
    return nullptr;
}
int32_t RUNNER_IsSafe(FieldPlayer *) {
    return 1;
}
FieldPlayer *RUNNER_TargetingBase(int32_t) {
    return nullptr;
}
FieldPlayer *RUNNER_NearestUnsafe(const FieldPoint &, int32_t *distance) {
    if (distance) *distance = 16000;
    return nullptr;
}
int32_t RUNNER_AnyOnBase() {
    return 0;
}
int32_t RUNNER_SendBackUnsafe() {
    return 1;
}
FieldPlayer *RUNNER_SameBaseOther(FieldPlayer *) {
    return nullptr;
}
void RUNNER_MarkOffBase() {}
void RUNNER_ResetFlags() {}
void RUNNER_PhaseCheck() {}
void RUNNER_Unforce(FieldPlayer *) {}
void RUNNER_Stand(FieldPlayer *) {}
void RUNNER_Retire(FieldPlayer *runner) {
    if (runner) runner->idWord |= ID_RETIRED;
}
int32_t RUNNER_NearestBase() {
    return BASE_NONE;
}
int32_t RUNNER_CountForced() {
    return 0;
}
void RUNNER_SetTarget(FieldPlayer *, int32_t, int32_t, int32_t) {}
void RUNNER_SetRunAnim(FieldPlayer *, int32_t) {}
void RUNNER_WaitStep(FigureHead *figure) {
    if (!figure) return;
    figure->figFlags &= ~FIGFLAG_HELD;
    figure->stepFn = nullptr;
    if (figure->figPlayer) figure->figPlayer->idWord &= ~(ID_SLID | ID_DIVED);
}
FieldPlayer *RUNNER_OnBaseRunner(int32_t) {
    return nullptr;
}
void RUNNER_Send(FieldPlayer *, int32_t, int32_t) {}
FieldPlayer *RUNNER_RunnerBehind(int32_t) {
    return nullptr;
}
int32_t RUNNER_MayTurn(FieldPlayer *) {
    return 0;
}
int32_t RUNNER_BatterAtHome() {
    return 0;
}
int32_t RUNNER_BatterLeavingHome() {
    return 0;
}
int32_t RUNNER_AnyMoving() {
    for (int slot = 0; slot < 4; ++slot) {
        const FieldPlayer *r = gMatch.runners[slot];
        if (!r || (r->idWord & ID_RETIRED)) continue;
        if ((r->curBase >= 1 && r->curBase <= 3) || (r->moveMode >= 1 && r->moveMode <= 4) ||
            (r->idWord & ID_RUNNINGBACK))
            return 1;
    }
    return 0;
}
int32_t RUNNER_BasesLoaded() {
    return gMatch.runners[1] && gMatch.runners[2] && gMatch.runners[3] ? 1 : 0;
}
int32_t RUNNER_PathCovered(FieldPlayer *) {
    return 16000;
}
int32_t RUNNER_Update(int32_t) {
    return 0;
}
void RUNNER_RebuildSlots() {}
void RUNNER_ReturnToBases() {}
int32_t RUNNER_RunnersDone() {
    return 1;
}
int32_t RUNNER_StartRunning() {
    return 1;
}
FieldPlayer *RUNNER_FindFlagged(int32_t *base) {
    if (base) *base = 0;
    return nullptr;
}
int32_t RUNNER_ForcedAdvanceScore() {
    return 1;
}
void RUNNER_RundownComment(FieldPlayer *) {}
void RUNNER_Scores() {}
void RUNNER_NoAction() {}
void RUNNER_StepAfterStand(FieldPlayer *) {}
void RUNNER_Arrive(FieldPlayer *) {}
void RUNNER_ResetLeadCounters() {}
void RUNNER_CpuLeadChoice() {}
void RUNNER_CpuStealChoice() {}
void RUNNER_UnlockLeads() {}

void RUNNER_CpuDecide() {}
void RUNNER_CpuClear() {
    std::memset(&gRunnerAi, 0, sizeof gRunnerAi);
}
void RUNNER_CpuPrepare() {}
int32_t RUNNER_TicksFor(FieldPlayer *, int32_t) {
    return 0;
}
int32_t RUNNER_TicksToBase(FieldPlayer *, int32_t) {
    return 0;
}
void RUNNER_LeadoffDecide(int32_t, FieldPlayer *) {}
void RUNNER_StealDecide(int32_t, FieldPlayer *) {}
void RUNNER_PickoffDecide(int32_t, FieldPlayer *) {}
void RUNNER_RunFreeDecide(int32_t, FieldPlayer *) {}
void RUNNER_TagUpDecide(int32_t, FieldPlayer *) {}
void RUNNER_FreeRunDecide(int32_t, FieldPlayer *) {}

void RUNNER_StartLead(FieldPlayer *) {}
void RUNNER_LeadStep(FieldPlayer *) {}
void RUNNER_LeadStepBack(FieldPlayer *) {}
void RUNNER_LeadSeq(FieldPlayer *, int32_t, int32_t) {}
void RUNNER_LeanOn(FieldPlayer *) {}
void RUNNER_LeanBack(FieldPlayer *) {}
void RUNNER_DiveBack(FieldPlayer *) {}
void RUNNER_Slide(FieldPlayer *) {}
void RUNNER_Dive(FieldPlayer *) {}
void RUNNER_LateSlide(FieldPlayer *) {}
