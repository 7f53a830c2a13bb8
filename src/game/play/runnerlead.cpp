// The runner's own actions besides running base to base: the lead off his base step by step,
// leaning on or back, diving back into the base, and sliding or diving into the base he runs
// to. Each checks its own preconditions, so a call that does not fit the runner's state does
// nothing.
#include "game/play/runner.h"

#include "game/play/fixed.h"
#include "game/play/injury.h"
#include "game/play/matchstate.h"
#include "game/play/movement.h"
#include "game/play/pitch.h"
#include "game/play/playhooks.h"
#include "game/play/runnerbits.h"
#include "lib/sys/fixmath.h"

namespace {

constexpr int32_t kSeqStand = 14;
constexpr int32_t kSeqLeadBack = 33;
constexpr int32_t kSeqLeadOut = 34;
constexpr int32_t kSeqSlide = 35;
constexpr int32_t kSeqHeadFirst = 36;
constexpr int32_t kSeqLeadStance = 39;
constexpr int32_t kLeadSpotMode = 14;
constexpr int32_t kMostLeadSteps = 6;

// The slide reaches the base at frame 13, the dive at frame 10.
constexpr int32_t kSlideArrivalFrame = 13;
constexpr int32_t kDiveArrivalFrame = 10;

// Speed factors of a slide (1.0 to 1.6) and a dive (0.9 to 1.5) over the range of rated run
// speeds, and the most a late slide may be sped up.
constexpr int32_t kSlideSpan = 39321;
constexpr int32_t kSlideLeast = 65536;
constexpr int32_t kDiveSpan = 39322;
constexpr int32_t kDiveLeast = 58982;
constexpr int32_t kLateSlideMost = 104857;
constexpr int32_t kLateSlideNearest = 136; // 128 units and the 8 a slide starts short

// The dive window: the base lies between 16 units short of his reach and 2 beyond it.
constexpr int32_t kWindowShort = -16;
constexpr int32_t kWindowLong = 2;

// Heading of the run from each base toward the next (first, second, third).
constexpr int32_t kBaseRunHeading[4] = {0, 512, 768, 0};

void SetLeadCount(FieldPlayer *r, int32_t count) {
    r->idWord = (r->idWord & ~ID_LEADMASK) | (uint32_t(count) << ID_LEADSHIFT);
}
bool OnFirstToThird(const FieldPlayer *r) {
    return r->curBase >= 1 && r->curBase <= 3;
}
int32_t TowardNextBase(const FieldPlayer *r) {
    const FieldPoint here{r->posX, r->posY, r->posZ};
    return FIELD_HeadingTo(here, FIELD_BasePoint(r->curBase + 1));
}
bool SlidOrDived(const FieldPlayer *r) {
    return (r->idWord & (ID_SLID | ID_DIVED)) != 0;
}

// The speed factor of a slide or dive: least + span x (runSpeed - slowest) / (fastest -
// slowest), held to least..least + span (a fixed speed lies far beyond the rated range).
int32_t RangeFactor(int32_t runSpeed, int32_t span, int32_t least) {
    const int64_t slowest = PLAY_SpeedFromRating(0);
    const int64_t fastest = PLAY_SpeedFromRating(7);
    int64_t share = (int64_t(runSpeed) - slowest) * span / (fastest - slowest);
    if (share < 0) share = 0;
    if (share > span) share = span;
    return int32_t(share) + least;
}

int32_t DistanceToTarget(const FieldPlayer *r) {
    const FieldPoint &p = FIELD_BasePoint(r->moveMode);
    return int32_t(vectorlength2d(r->posX - p.x, r->posZ - p.z));
}

// Starts a slide or dive that carries the runner onto his base; its arrival step runs the
// runner's arrival when the base is reached.
void GoDown(FieldPlayer *r, int32_t sequence, int32_t factor, int32_t arrivalFrame) {
    r->moving = 0;
    PLAY_AnimSet(r, sequence, HEADING_KEEP, 0, FX_ONE, factor);
    PLAY_SetStep(r, RUNNER_ArriveStep, arrivalFrame);
}

} // namespace

void RUNNER_LeadSeq(FieldPlayer *runner, int32_t sequence, int32_t heading) {
    if (!runner) return;
    if (runner->figFlags & FIGFLAG_LEFT) {
        // Mirrored lead animations: face the other way and swap the steps.
        if (heading != HEADING_KEEP) heading = (heading - 512) & 1023;
        if (sequence != kSeqLeadStance)
            sequence = sequence == kSeqLeadOut ? kSeqLeadBack : kSeqLeadOut;
    }
    if (sequence != kSeqLeadStance) PLAY_AnimSeq(runner, sequence, heading, 0);
    PLAY_AnimQueue(runner, kSeqLeadStance, heading, kRunnerNeutralFactor);
}

void RUNNER_StartLead(FieldPlayer *runner) {
    if (!runner || RunnerLeadCount(runner) != 0 || runner->moving || !OnFirstToThird(runner))
        return;
    SetLeadCount(runner, 1);
    runner->idWord = (runner->idWord & ~ID_SLIDEMASK) | (1u << ID_SLIDESHIFT);
    PLAY_SetDeadline(0);
    const FieldPoint here{runner->posX, runner->posY, runner->posZ};
    PLAY_MoveToTarget(runner, here, gMatch.landmarks[LM_COVER + runner->curBase], kLeadSpotMode);
    RUNNER_LeadSeq(runner, kSeqLeadStance, TowardNextBase(runner));
}

void RUNNER_LeadStep(FieldPlayer *runner) {
    if (!runner) return;
    const int32_t count = RunnerLeadCount(runner);
    if (count == 0) {
        RUNNER_StartLead(runner);
        return;
    }
    if (count >= kMostLeadSteps || runner->moving || !OnFirstToThird(runner)) return;
    if (runner->animSeq != kSeqLeadStance) return; // a step still plays
    RUNNER_LeadSeq(runner, kSeqLeadOut, TowardNextBase(runner));
    PLAY_SetDeadline(0);
    SetLeadCount(runner, count + 1);
    if (count + 1 == kMostLeadSteps && runner->pad && (randomnum() & 3) == 0) PLAY_Sound(132);
}

void RUNNER_LeadStepBack(FieldPlayer *runner) {
    if (!runner) return;
    const int32_t count = RunnerLeadCount(runner);
    if (count == 1) {
        RUNNER_Send(runner, runner->curBase, RUNMODE_BACK);
        SetLeadCount(runner, 0);
        return;
    }
    if (count < 2 || runner->moving || !OnFirstToThird(runner) || runner->animSeq != kSeqLeadStance)
        return;
    RUNNER_LeadSeq(runner, kSeqLeadBack, TowardNextBase(runner));
    PLAY_SetDeadline(0);
    SetLeadCount(runner, count - 1);
}

namespace {

void Lean(FieldPlayer *runner, int32_t sequence) {
    if (!runner) return;
    if (runner->moving) {
        RUNNER_MayTurn(runner);
        return;
    }
    if (!OnFirstToThird(runner) || runner->animSeq == sequence) return;
    RUNNER_LeadSeq(runner, sequence, TowardNextBase(runner));
    runner->moving = 0;
}

} // namespace

void RUNNER_LeanOn(FieldPlayer *runner) {
    Lean(runner, kSeqLeadOut);
}

void RUNNER_LeanBack(FieldPlayer *runner) {
    Lean(runner, kSeqLeadBack);
}

void RUNNER_DiveBack(FieldPlayer *runner) {
    if (!runner || !OnFirstToThird(runner)) return;
    const int32_t b = runner->curBase;
    const int32_t count = RunnerLeadCount(runner);
    PLAY_AnimQueue(runner, kSeqStand, kBaseRunHeading[b], kRunnerNeutralFactor);
    runner->moveMode = uint8_t(b);
    runner->figFlags = 0;
    RUNNER_SetTarget(runner, b, b, RUNMODE_NORMAL);
    PLAY_SetStep(runner, RUNNER_ArriveStep, count + 5);
    runner->idWord = (runner->idWord & ~ID_KEPTLEADMASK) | (uint32_t(count) << ID_KEPTLEADSHIFT);
    SetLeadCount(runner, 0);
}

void RUNNER_Dive(FieldPlayer *runner) {
    if (!runner || SlidOrDived(runner) || runner->moveMode > 4) return;
    const int32_t f = RangeFactor(runner->runSpeed, kDiveSpan, kDiveLeast);
    const int32_t reach = FX_Mul(gMatch.diveTravel, f);
    const int32_t d = DistanceToTarget(runner);
    if (d - reach <= kWindowShort || d - reach >= kWindowLong) return;
    GoDown(runner, kSeqHeadFirst, f, kDiveArrivalFrame);
    INJURY_Roll(runner);
    PLAY_Sound(108, runner->runSpeed);
    runner->idWord |= ID_DIVED;
}

void RUNNER_Slide(FieldPlayer *runner) {
    if (!runner || SlidOrDived(runner) || runner->moveMode > 4) return;
    const int32_t f = RangeFactor(runner->runSpeed, kSlideSpan, kSlideLeast);
    const int32_t reach = FX_Mul(gMatch.slideTravel, f);
    const int32_t d = DistanceToTarget(runner);
    if (d - reach <= kWindowShort || d - reach >= kWindowLong) return;
    GoDown(runner, kSeqSlide, f, kSlideArrivalFrame);
    INJURY_RollSeverity(runner);
    PLAY_Sound(109, runner->runSpeed);
    runner->idWord |= ID_SLID;
}

void RUNNER_LateSlide(FieldPlayer *runner) {
    // Without slide travel in the motion data there is no slide to time.
    if (!runner || SlidOrDived(runner) || runner->moveMode > 4 || gMatch.slideTravel == 0) return;
    const int32_t e = DistanceToTarget(runner) + 8;
    const int32_t f = int32_t((int64_t(e) << 16) / gMatch.slideTravel);
    if (f >= kLateSlideMost || e <= kLateSlideNearest) return;
    GoDown(runner, kSeqSlide, f, kSlideArrivalFrame);
    INJURY_RollSeverity(runner);
    PLAY_Sound(109, FX_Mul(runner->runSpeed, f));
    runner->idWord |= ID_SLID;
}
