#include "game/play/runner.h"

#include <cstdlib>
#include <cstring>

#include "game/league/stats.h"
#include "game/play/fielding.h"
#include "game/play/gamerand.h"
#include "game/play/manager.h"
#include "game/play/matchstate.h"
#include "game/play/movement.h"
#include "game/play/playhooks.h"
#include "game/play/runnerbits.h"
#include "lib/sys/fixmath.h"

namespace {

constexpr int32_t kTurnReach = 80;
constexpr int32_t kNobody = 16000;
constexpr int32_t kUpdateEvery = 20;
constexpr int32_t kStillWalking = 61;
constexpr uint8_t kNoPitcher = 63;

constexpr int32_t kSeqStand = 14;
constexpr int32_t kSeqTrot = 16;
constexpr int32_t kSeqRun = 17;
constexpr int32_t kSeqGather = 20;
constexpr int32_t kSeqGetUpSlide = 37;
constexpr int32_t kSeqStop = 38;
constexpr int32_t kSeqStopTurn = 40;
constexpr int32_t kSeqGetUpDive = 42;
constexpr int32_t kSeqLeadBack = 33;
constexpr int32_t kSeqLeadOut = 34;

constexpr int32_t kRunnerExcitement[5] = {0, 733, 858, 983, 1233}; // reaching bases 1..4
constexpr int32_t kFullExcitement = 1233;
constexpr int32_t kSlideExcitement = 616;

// Identity bits the runners' play check clears: 7-10, 14, 16, 21, 24, 29, 30; and in playFlags
// 6 and 17-19.
constexpr uint32_t kPhaseIdClear = ID_FORCED | ID_LEADMASK | ID_BIT14 | ID_ORDERED |
                                   ID_RUNNINGBACK | ID_BIT24 | ID_SLID | ID_DIVED;
constexpr uint32_t kPhaseFlagClear = PF_MARKED | PF_WENT | PF_BIT17 | PF_SCORINGMASK;
// The lead step count and the bits beside it in the identity word's second byte.
constexpr uint32_t kLeadBits = ID_LEADMASK;

int SlotOf(const FieldPlayer *r) {
    for (int i = 0; i < 4; ++i)
        if (r && gMatch.runners[i] == r) return i;
    return -1;
}

void SetScoring(FieldPlayer *r, uint32_t state) {
    r->playFlags = (r->playFlags & ~PF_SCORINGMASK) | (state << PF_SCORINGSHIFT);
}
void SetSlideKind(FieldPlayer *r, uint32_t kind) {
    r->idWord = (r->idWord & ~ID_SLIDEMASK) | (kind << ID_SLIDESHIFT);
}

// A base's point, or with 5 the dugout of the runner's side.
FieldPoint Goal(const FieldPlayer *r, int32_t base) {
    if (base == kRunnerDugout) return gMatch.landmarks[LM_DUGOUT + FIG_Side(r)];
    return FIELD_BasePoint(base);
}

bool HomeBatting() {
    return gMatch.battingSideNo == 0;
}

// The crowd's cheer for the batting side: 130 at home, 124 on the road.
void CheerSound(int32_t value = -1) {
    PLAY_Sound(HomeBatting() ? 130 : 124, value);
}

void MoveTo(FieldPlayer *r, int32_t base) {
    PLAY_MoveToTarget(r, FIG_Position(r), Goal(r, base), base);
}

// A runner of slot `slot` goes back to `base`: a runner of an earlier slot (not the
// batter-runner) who holds that base, having reached it meanwhile, goes back with him to the
// base he left. One just arriving there (within a turn's reach) cannot turn yet: true while
// one waits so.
bool TakeBaseBack(int slot, int32_t base, int32_t mode) {
    bool waiting = false;
    for (int j = 1; j < slot; ++j) {
        FieldPlayer *o = RunnerSlot(j);
        if (!o || o->curBase != base || o->moveMode != base || RunnerRetired(o) ||
            RunnerForced(o))
            continue;
        if (o->moving && !RUNNER_MayTurn(o)) {
            waiting = true;
            continue;
        }
        o->curBase = uint8_t(base - 1);
        RUNNER_Send(o, base - 1, mode);
    }
    return waiting;
}

} // namespace

// ---- queries --------------------------------------------------------------------------------

FieldPlayer *RUNNER_FindOnBase(int32_t base) {
    for (int i = 0; i < 4; ++i)
        if (FieldPlayer *r = RunnerSlot(i); r && r->curBase == base) return r;
    return nullptr;
}

FieldPlayer *RUNNER_StandingOn(int32_t base) {
    for (int i = 0; i < 4; ++i)
        if (FieldPlayer *r = RunnerSlot(i); r && r->curBase == base && FIELD_OnBase(r, base))
            return r;
    return nullptr;
}

int32_t RUNNER_IsSafe(FieldPlayer *runner) {
    if (!runner) return 0;
    // A forced runner is safe only on the base he is forced to (his own when sent back).
    int32_t base = runner->curBase;
    if (RunnerForced(runner) && !RunnerBack(runner)) ++base;
    if (!FIELD_OnBase(runner, base)) return 0;
    // Two runners on one base: it belongs to the runner from the later slot.
    const int mine = SlotOf(runner);
    for (int i = 0; i < 4; ++i) {
        FieldPlayer *o = RunnerSlot(i);
        if (!o || o == runner || RunnerRetired(o) || RunnerForced(o) || !RunnerActive(o)) continue;
        if (o->curBase != runner->curBase || !FIELD_OnBase(o, runner->curBase)) continue;
        return mine > i ? 1 : 0;
    }
    return 1;
}

FieldPlayer *RUNNER_TargetingBase(int32_t base) {
    for (int i = 0; i < 4; ++i)
        if (FieldPlayer *r = RunnerSlot(i); r && r->moveMode == base && !RUNNER_IsSafe(r)) return r;
    return nullptr;
}

FieldPlayer *RUNNER_NearestUnsafe(const FieldPoint &point, int32_t *distance) {
    FieldPlayer *best = nullptr;
    int32_t bestDistance = kNobody;
    for (int i = 0; i < 4; ++i) {
        FieldPlayer *r = RunnerSlot(i);
        if (!r || RUNNER_IsSafe(r)) continue;
        const int32_t d = int32_t(vectorlength2d(r->posX - point.x, r->posZ - point.z));
        if (!best || d < bestDistance) {
            best = r;
            bestDistance = d;
        }
    }
    if (distance) *distance = bestDistance;
    return best;
}

int32_t RUNNER_AnyOnBase() {
    for (int i = 0; i < 4; ++i)
        if (FieldPlayer *r = RunnerSlot(i); r && RunnerActive(r) && r->curBase != 0) return 1;
    return 0;
}

int32_t RUNNER_SendBackUnsafe() {
    if (gMatch.play.playStop) return 1;
    int32_t settled = 1;
    for (int i = 0; i < 4; ++i) {
        FieldPlayer *r = RunnerSlot(i);
        if (!r || RunnerRetired(r)) continue;
        if (i == 0 && gMatch.play.batterNotRunning) {
            settled = 0;
            continue;
        }
        // A runner with no base to go to (no job: the batter who never ran) stands settled.
        if (r->moveMode <= kRunnerDugout && r->curBase != r->moveMode) settled = 0;
        // One who has stopped still bound for another base (a stop and turn as the play
        // ended, within reach of the base he left) never gets there: he is sent back as well.
        const bool stranded = r->moving == 0 && !RunnerLocked(r) && r->moveMode <= kRunnerHome;
        if (r->curBase >= 1 && r->curBase <= 3 && r->moveMode != r->curBase &&
            (stranded || !RUNNER_IsSafe(r)))
            RUNNER_Send(r, r->curBase, RUNMODE_NORMAL);
    }
    // A runner bound back for the base he left, or standing on it, keeps it from a runner behind
    // who has reached it meanwhile (the lead runner of a double steal turned back once the
    // trail runner had arrived): left there, two would share it and the slots keep one. Lead
    // runner first. After a foul every runner goes back to the base the pitch found him on
    // anyway (RUNNER_StartRunning), and after the third out the bases no longer count.
    if (!gMatch.foulFlag && gMatch.outs < 3) {
        for (int i = 3; i >= 2; --i) {
            const FieldPlayer *r = RunnerSlot(i);
            if (r && !RunnerRetired(r) && r->curBase >= 1 && r->curBase <= 3 &&
                r->moveMode == r->curBase && TakeBaseBack(i, r->curBase, RUNMODE_NORMAL))
                settled = 0; // not settled until he can turn
        }
    }
    return settled;
}

FieldPlayer *RUNNER_SameBaseOther(FieldPlayer *runner) {
    if (!runner) return nullptr;
    for (int i = 3; i >= 0; --i)
        if (FieldPlayer *o = RunnerSlot(i); o && o != runner && o->curBase == runner->curBase)
            return o;
    return nullptr;
}

void RUNNER_MarkOffBase() {
    if (gMatch.outs >= 3) return;
    for (int i = 1; i < 4; ++i) {
        FieldPlayer *r = RunnerSlot(i);
        if (!r || RunnerRetired(r) || FIELD_OnBase(r, r->curBase)) continue;
        r->idWord = (r->idWord | ID_FORCED | ID_RUNNINGBACK) & ~ID_ORDERED;
    }
}

void RUNNER_ResetFlags() {
    bool chain = true; // every slot before this one holds a runner
    for (int i = 0; i < 4; ++i) {
        FieldPlayer *r = RunnerSlot(i);
        if (r) {
            r->idWord &= ~ID_CAUGHTSAFE;
            // A runner who already stands on the base he would be forced to (he stole it on
            // the pitch that walked the batter) owes no force: marked, he would never arrive to
            // lose the mark, be safe only a base further on, and hold every run of the play
            // with two out. (The batter's own base code is the box's, above home.)
            const bool pastHisForce = r->curBase > i && r->curBase <= kRunnerHome;
            if (chain && !pastHisForce)
                r->idWord |= ID_FORCED;
            else
                r->idWord &= ~ID_FORCED;
        }
        chain = chain && r;
    }
}

void RUNNER_PhaseCheck() {
    for (int i = 0; i < 4; ++i) {
        if (FieldPlayer *r = RunnerSlot(i)) {
            r->idWord &= ~kPhaseIdClear;
            r->playFlags &= ~kPhaseFlagClear;
        }
    }
}

void RUNNER_Unforce(FieldPlayer *runner) {
    const int from = SlotOf(runner);
    if (from < 0) return;
    for (int i = from; i < 4; ++i)
        if (FieldPlayer *r = RunnerSlot(i); r && !RunnerBack(r)) r->idWord &= ~ID_FORCED;
}

void RUNNER_Stand(FieldPlayer *runner) {
    if (!runner || runner->curBase >= kRunnerDugout) return;
    runner->moving = 0;
    runner->nextSeq = SEQ_NONE;
    PLAY_AnimSeq(runner, kSeqStop, HEADING_KEEP, 1024);
    PLAY_SetStep(runner, RUNNER_StandStep, 0);
}

void RUNNER_Retire(FieldPlayer *runner) {
    if (!runner || RunnerRetired(runner)) return;
    PLAY_ShowOut(runner);
    runner->idWord |= ID_RETIRED;
    if (runner != gMatch.runners[0] || !gMatch.play.batterNotRunning) {
        // A runner the animation holds is stopped (or sent off); any other keeps his move.
        if (RunnerLocked(runner)) {
            if (runner->moving == 0 || runner->moveMode == kRunnerDugout)
                MoveTo(runner, kRunnerDugout);
            else
                RUNNER_Stand(runner);
        }
        RUNNER_Unforce(runner);
        PLAY_Crowd(kFullExcitement);
    } else {
        // The batter out at the plate walks off.
        runner->boostTicks = 0;
        SetSlideKind(runner, 2);
        if (runner->figFlags & FIGFLAG_ENDED)
            MoveTo(runner, kRunnerDugout);
        else
            PLAY_SetStep(runner, PLAY_StepRetiredToDugout, 0);
    }
    PLAY_ReleaseFigure(runner);
    ++gMatch.outs;
    ++gMatch.outsOnPlay;
    if (gMatch.outs == 3 && !PLAY_GameOver()) {
        FigureRecord *umpire = gMatch.plateUmpire ? gMatch.plateUmpire : &gMatch.umpires[0];
        if (umpire->figFlags & FIGFLAG_HELD)
            PLAY_SetStep(umpire, UMP_OutStep, 0);
        else
            UMP_OutStep(umpire);
    }
}

int32_t RUNNER_NearestBase() {
    if (!gMatch.ballHolder) return BASE_NONE;
    return FIELD_BaseAt(gMatch.ballHolder);
}

int32_t RUNNER_CountForced() {
    int32_t n = 0;
    for (int i = 0; i < 4; ++i)
        if (FieldPlayer *r = RunnerSlot(i); r && RunnerForced(r) && !RunnerRetired(r)) ++n;
    return n;
}

// ---- sending runners ------------------------------------------------------------------------

void RUNNER_SetTarget(FieldPlayer *runner, int32_t from, int32_t to, int32_t mode) {
    if (!runner) return;
    if (from < to) {
        if (mode == RUNMODE_FORCED) {
            runner->idWord |= ID_FORCED;
            // Push the runner standing on that base; nobody is pushed past home.
            FieldPlayer *ahead = RUNNER_FindOnBase(to);
            if (ahead && ahead != runner && RunnerActive(ahead) && ahead->curBase < kRunnerHome)
                RUNNER_SetTarget(ahead, ahead->curBase, ahead->curBase + 1, RUNMODE_FORCED);
        }
        // Bound for that base already: he keeps running, unless he stands (and not in a slide
        // or dive) or the order is a force.
        const bool standing = runner->moving == 0 && !(runner->idWord & (ID_SLID | ID_DIVED));
        if (runner->moveMode == to && !standing && mode != RUNMODE_FORCED) return;
        runner->idWord &= ~kLeadBits;
        runner->curBase = uint8_t(from);
        if (RunnerLocked(runner)) {
            PLAY_SetStep(runner, RUNNER_WaitStep, 0);
            runner->moveMode = uint8_t(to);
            runner->figFlags &= ~FIGFLAG_LOOP;
        } else {
            MoveTo(runner, to);
        }
    } else {
        runner->idWord &= ~kLeadBits;
        if (mode == RUNMODE_BACK) SetSlideKind(runner, 1);
        if (RunnerLocked(runner)) {
            runner->moveMode = uint8_t(to);
            runner->figFlags &= ~FIGFLAG_LOOP;
            PLAY_SetStep(runner, RUNNER_RunStep, 0);
        }
        MoveTo(runner, to);
    }
    if (to < kRunnerHome) RUNNER_SetRunAnim(runner, to);
}

void RUNNER_SetRunAnim(FieldPlayer *runner, int32_t base) {
    if (!runner) return;
    // He will stand on the base facing the next one.
    static constexpr int32_t kFacing[5] = {HEADING_KEEP, 512, 768, 0, HEADING_KEEP};
    const int32_t heading = base >= 0 && base <= kRunnerHome ? kFacing[base] : HEADING_KEEP;
    PLAY_AnimQueue(runner, kSeqStand, heading, kRunnerNeutralFactor);
}

void RUNNER_WaitStep(FigureHead *figure) {
    if (!figure) return;
    figure->figFlags &= ~FIGFLAG_HELD;
    figure->stepFn = nullptr;
    figure->stepArg = -1;
    if (figure->figPlayer) figure->figPlayer->idWord &= ~(ID_SLID | ID_DIVED);
}

void RUNNER_RunStep(FigureHead *figure) {
    if (!figure) return;
    figure->stepFn = nullptr;
    figure->stepArg = -1;
    figure->figFlags = 0;
    if (FieldPlayer *r = figure->figPlayer) MoveTo(r, r->moveMode);
}

void RUNNER_StandStep(FigureHead *figure) {
    if (!figure) return;
    figure->stepFn = nullptr;
    figure->stepArg = -1;
    FieldPlayer *r = figure->figPlayer;
    if (!r) return;
    if (RunnerRetired(r) || r->curBase >= kRunnerHome) {
        PLAY_StepRetiredToDugout(figure);
        return;
    }
    figure->figFlags = 0;
    PLAY_AnimSeq(r, kSeqStand, HEADING_KEEP, 0);
}

void RUNNER_ArriveStep(FigureHead *figure) {
    if (!figure) return;
    figure->stepFn = nullptr;
    figure->stepArg = -1;
    if (FieldPlayer *r = figure->figPlayer) RUNNER_Arrive(r);
}

FieldPlayer *RUNNER_OnBaseRunner(int32_t base) {
    for (int i = 0; i < 4; ++i) {
        FieldPlayer *r = RunnerSlot(i);
        if (!r || RunnerRetired(r)) continue;
        if (r->moveMode == base) return r;
        if (base == 1 && i == 0 && r->curBase == 0 && FIELD_OnBase(r, 0) && gMatch.batter.hitKind)
            return r;
    }
    return nullptr;
}

void RUNNER_Send(FieldPlayer *runner, int32_t base, int32_t mode) {
    if (!runner) return;
    if (runner->moving) {
        if (runner->moveMode != base && base >= 1 && base <= kRunnerHome &&
            RUNNER_MayTurn(runner)) {
            runner->moveMode = uint8_t(base);
            RUNNER_RunStep(runner);
        }
        return;
    }
    RUNNER_SetTarget(runner, runner->curBase, base, mode);
}

FieldPlayer *RUNNER_RunnerBehind(int32_t base) {
    for (int i = 0; i < 4; ++i) {
        FieldPlayer *r = RunnerSlot(i);
        if (!r) continue;
        if (RunnerBack(r) ? r->curBase >= base : RunnerForced(r) && r->curBase == base - 1)
            return r;
    }
    return nullptr;
}

int32_t RUNNER_MayTurn(FieldPlayer *runner) {
    if (!runner || runner->moving == 0 || runner->moveMode == kRunnerDugout) return 0;
    const FieldPoint goal = Goal(runner, runner->moveMode);
    if (vectorlength2d(runner->posX - goal.x, runner->posZ - goal.z) <= uint32_t(kTurnReach))
        return 0;
    PLAY_AnimSeq(runner, kSeqStopTurn, HEADING_KEEP, 1024);
    PLAY_Sound(110, runner->runSpeed);
    runner->moving = 0;
    return 1;
}

int32_t RUNNER_BatterAtHome() {
    const FieldPlayer *b = gMatch.runners[0];
    return b && b->curBase == 0 && b->moveMode == 1 ? 1 : 0;
}

int32_t RUNNER_BatterLeavingHome() {
    if (RUNNER_BatterAtHome()) return 1;
    for (int i = 0; i < 4; ++i) {
        FieldPlayer *r = RunnerSlot(i);
        if (!r || RunnerRetired(r)) continue;
        if (RunnerBack(r)) return 1;
        if (r->curBase >= 1 && r->curBase <= 3 && (!RUNNER_IsSafe(r) || r->moveMode > r->curBase))
            return 1;
    }
    return 0;
}

int32_t RUNNER_AnyMoving() {
    for (int i = 0; i < 4; ++i) {
        const FieldPlayer *r = RunnerSlot(i);
        if (!r || RunnerRetired(r)) continue;
        if ((r->curBase >= 1 && r->curBase <= 3) ||
            (r->moveMode >= 1 && r->moveMode <= kRunnerHome) || RunnerBack(r))
            return 1;
    }
    return 0;
}

int32_t RUNNER_BasesLoaded() {
    return RunnerSlot(1) && RunnerSlot(2) && RunnerSlot(3) ? 1 : 0;
}

int32_t RUNNER_PathCovered(FieldPlayer *runner) {
    if (!runner) return kNobody;
    switch (runner->curBase) {
    case 0: return runner->posZ;
    case 1: return 1440 - runner->posX;
    case 2: return 4320 - runner->posZ;
    case 3: return runner->posX + 5760;
    default: return kNobody;
    }
}

int32_t RUNNER_Update(int32_t force) {
    gRunnerAi.updateTicks += int32_t(gMatch.steps);
    if (!force && gRunnerAi.updateTicks < kUpdateEvery) return 0;
    gRunnerAi.updateTicks = 0;
    int32_t busy = 0;
    for (int i = 0; i < 4; ++i) {
        FieldPlayer *r = RunnerSlot(i);
        if (!r || !RunnerRetired(r)) continue;
        if (i == 0 && gMatch.play.batterNotRunning) continue;
        if (!(RunnerLocked(r)) && r->moveMode != kRunnerDugout) MoveTo(r, kRunnerDugout);
        if ((r->moveMode == kRunnerDugout && r->moving >= kStillWalking) || RunnerLocked(r))
            busy = 1;
    }
    return busy;
}

void RUNNER_RebuildSlots() {
    std::memset(gMatch.runners, 0, sizeof gMatch.runners);
    if (FieldPlayer *side = gMatch.battingSide) {
        for (int slot = 0; slot < kSideSlots; ++slot) {
            FieldPlayer &p = side[slot];
            // A runner put out holds no base, though he may still be walking off from it: in
            // a slot he would be counted out again with the next play.
            if (!RunnerActive(&p) || RunnerRetired(&p) || p.curBase >= kRunnerHome) continue;
            gMatch.runners[p.curBase] = &p;
            p.figWork7 = p.curBase; // the base he starts the play on
        }
    }
    gMatch.runners[0] = gMatch.figBatter;
}

void RUNNER_ReturnToBases() {
    if (gMatch.outs >= 3) return;
    // Lead runner first: one sent back may take back the base a runner behind him has reached.
    for (int i = 3; i >= 1; --i) {
        FieldPlayer *r = RunnerSlot(i);
        if (!r || r->curBase != i || RunnerRetired(r) || RunnerForced(r)) continue;
        RUNNER_Send(r, i, RUNMODE_BACK);
        // A runner behind who reached that base while this one was still on his way (both ran
        // on the pitch; the lead runner was short of the next base at the walk) goes back to
        // the base he left: two on one base, one of them would be dropped with the slots. (The
        // batter-runner's first base is his by the walk.)
        TakeBaseBack(i, i, RUNMODE_BACK);
    }
}

int32_t RUNNER_RunnersDone() {
    if (gMatch.outs >= 3) return 1;
    // Every runner still on the bases has reached his target, home included: one forced home
    // by a walk is not done until he has crossed the plate. (Were he passed over, the end of
    // the play would find him short of home, not safe, and send him back to third, where the
    // runner forced from second stands too: his run was lost and he left the bases uncounted.)
    for (int i = 0; i < 4; ++i) {
        const FieldPlayer *r = RunnerSlot(i);
        if (r && !RunnerRetired(r) && r->curBase < kRunnerHome && r->moveMode != r->curBase)
            return 0;
    }
    return 1;
}

int32_t RUNNER_StartRunning() {
    if (gMatch.outs >= 3) return 1;
    int32_t standing = 1;
    // After a foul nobody keeps a base he ran to: each runner goes back to the base he held
    // at the pitch (his slot), and the batter-runner walks back to his box.
    for (int i = 1; i < 4; ++i) {
        FieldPlayer *r = RunnerSlot(i);
        if (!r || RunnerRetired(r)) continue;
        if (r->curBase != i || !FIELD_OnBase(r, i)) {
            if (r->moveMode != i || !r->moving) RUNNER_Send(r, i, RUNMODE_BACK);
            standing = 0;
        }
        if (r->moving) standing = 0;
    }
    FieldPlayer *b = gMatch.runners[0];
    if (b && !RunnerRetired(b)) {
        if (b->moveMode != MOVE_NOJOB) {
            // Bound for a base (or standing on the one he reached): back to the box.
            PLAY_RunToPoint(b, FIG_Position(b), gMatch.landmarks[gMatch.batterSpot], MOVE_NOJOB);
            b->idWord &= ~(ID_FORCED | ID_RUNNINGBACK);
        }
        // Locked in a slide or a turn his walk cannot start yet (and a run step may still be
        // waiting to take him on to a base): he is not back until it has.
        if (b->moving || RunnerLocked(b))
            standing = 0;
        else
            BAT_ReturnToStance();
    }
    return standing;
}

FieldPlayer *RUNNER_FindFlagged(int32_t *base) {
    if (base) *base = 0;
    if (gMatch.play.playStop) return nullptr;
    for (int i = 1; i < 4; ++i) {
        FieldPlayer *r = RunnerSlot(i);
        if (r && (r->playFlags & PF_MARKED)) {
            if (base) *base = i + 1;
            return r;
        }
    }
    return nullptr;
}

int32_t RUNNER_ForcedAdvanceScore() {
    int32_t allOff = 1;
    for (int i = 0; i < 4; ++i) {
        FieldPlayer *r = RunnerSlot(i);
        if (!r || r->moveMode == kRunnerDugout) continue;
        allOff = 0;
        if (r->moving) continue;
        const int32_t next = r->curBase >= kRunnerHome ? kRunnerDugout : r->curBase + 1;
        RUNNER_SetTarget(r, r->curBase, next, RUNMODE_FORCED);
    }
    return allOff;
}

void RUNNER_RundownComment(FieldPlayer *runner) {
    FieldPlayer *holder = gMatch.ballHolder;
    if (!runner || !holder || gMatch.rundownRunner) return;
    if (runner->curBase != 3 && !holder->moving) return;
    gMatch.rundownRunner = runner;
    PLAY_Comment(9, "InARundownComment", -1);
}

namespace {

// RUNNER_Scores with a runner home whose run may still count (kept out of line, so that the
// test for one, asked every step, is a short one wherever it is asked).
[[gnu::noinline]] void ScoreRunsHome() {
    if (gMatch.outs + RUNNER_CountForced() >= 3) return;
    const BallState &ball = gMatch.ball;
    // The play is live until the end of play sets the runners idle. A ball over the fence is
    // made dead before it ever lands: its runs count once the play is over.
    const bool live = gMatch.runPhase != RUNPHASE_IDLE;
    if ((live && ball.notLanded) || ball.foul) return;
    // A batted ball rolling loose short of 1,440 units may still turn foul (it is fair for good
    // beyond, or once a fielder has it): a run waits for that. Counted at once, it stood when
    // the ball then rolled foul, and the runner, sent back to third with the foul, scored again
    // later or was left on base: one batter counted twice.
    if (live && ball.flightKind == FLIGHT_BATTED && !ball.fairForGood && !gMatch.ballHolder)
        return;
    // A batted ball loose in the park that no fielder has had may still bound over the fence: a
    // ground-rule double, which gives every runner two bases from where he began. The batter
    // and the runner from first (slots 0 and 1) are short of home then, so their runs wait
    // until a fielder has had the ball (or the play is over), and none counts on the double.
    const bool mayBoundOver =
        gMatch.groundDoubleFlag || (live && gMatch.phaseNumber == kPhaseBallIsLoose &&
                                    ball.flightKind == FLIGHT_BATTED);
    for (int i = 0; i < 4; ++i) {
        FieldPlayer *r = RunnerSlot(i);
        if (!r || r->curBase < kRunnerHome || RunnerForced(r) || RunnerRetired(r) ||
            RunnerScoring(r) != kScoringMay || (i < 2 && mayBoundOver))
            continue;
        PLAY_Sound(HomeBatting() ? 130 : 124, int32_t(randomnum() | 1));
        PLAY_Crowd(kFullExcitement, 1, 2);
        const FieldPlayer *pitcher = gMatch.figPitcher;
        const int left = pitcher && pitcher->lineup ? int(PLAYERINFO_Throws(*pitcher->lineup)) : 0;
        STATS_CreditBatting(FIG_StatsId(r), nullptr, 1, left);
        ++gMatch.runsOnPlay;
        ++gMatch.halfInningRuns;
        const int side = FIG_Side(r);
        if (gMatch.inning >= 1 && gMatch.inning <= kLineScoreInnings)
            ++gMatch.lineScore[side][gMatch.inning - 1];
        if (gMatch.tally[side][TALLY_RUNS] < 255) ++gMatch.tally[side][TALLY_RUNS];
        PLAY_MarkPlayResult(r, -1, -1, 1, -1);
        SetScoring(r, kScoringScored); // counted once
        if (live) PLAY_Comment(14, "RunnerScores", -1);
        gMatch.scored = 1;
        // The run is charged to the pitcher who put him on (his roster slot, kept since he
        // reached): the box's runs allowed answer the batting side's runs.
        const uint32_t charged = (r->playFlags & PF_PITCHERMASK) >> PF_PITCHERSHIFT;
        if (charged < uint32_t(kLineupSlots)) STATS_CreditRunAllowed(side ^ 1, int(charged));
        PITCH_TrackLead(charged < uint32_t(kLineupSlots) ? int32_t(charged) : kNoPitcher);
    }
}

} // namespace

void RUNNER_Scores() {
    // Only a runner home whose run may still count can score, and the checks that follow change
    // nothing: with none (every step but a few), there is nothing to do.
    bool anyMay = false;
    for (int i = 0; i < 4; ++i) {
        const FieldPlayer *r = RunnerSlot(i);
        if (r && r->curBase >= kRunnerHome && RunnerScoring(r) == kScoringMay) anyMay = true;
    }
    if (anyMay) ScoreRunsHome();
}

void RUNNER_NoAction() {}

void RUNNER_StepAfterStand(FieldPlayer *runner) {
    if (!runner) return;
    if (RunnerLocked(runner)) {
        PLAY_SetStep(runner, RUNNER_StandStep, 0);
    } else if ((runner->animSeq == kSeqTrot || runner->animSeq == kSeqRun) &&
               runner->curBase <= kRunnerHome) {
        RUNNER_Stand(runner);
    } else {
        RUNNER_StandStep(runner);
    }
}

void RUNNER_Arrive(FieldPlayer *r) {
    if (!r || r->moveMode == 14) return;
    const bool slid = (r->idWord & ID_SLID) != 0;
    const bool dived = (r->idWord & ID_DIVED) != 0;
    if (slid || dived) PLAY_ForceAtBase(r);
    gMatch.play.runnerMovement = 0;
    r->playFlags &= ~(PF_HURRIED | PF_MARKED);
    r->idWord &= ~(ID_ORDERED | ID_BIT24);
    if (r->moveMode == 13)
        PLAY_AnimSeq(r, kSeqGather, FIELD_HeadingTo(FIG_Position(r), gMatch.gatherPoint), 0);
    r->idWord &= ~ID_CAUGHTSAFE;
    if (r->moveMode != r->curBase && r->curBase >= 1 && r->curBase <= 3)
        gMatch.play.pickoffBase[r->curBase] = 0;

    if (RunnerRetired(r)) {
        r->curBase = r->moveMode;
        if (r->curBase == kRunnerHome) RUNNER_StepAfterStand(r);
        if (!HomeBatting()) PLAY_Sound(130);
        PLAY_Crowd(kFullExcitement);
        return;
    }

    if (slid || dived) {
        // Up again from a slide most of the time, from a dive now and then.
        bool getUp = false;
        if (r->moveMode == 2 || r->moveMode == 3) {
            if (slid && (GAME_Rand() & 7) >= 2) getUp = true;
            if (!getUp && dived && (GAME_Rand() & 7) >= 6) getUp = true;
        }
        if (getUp)
            PLAY_AnimQueue(r, (GAME_Rand() & 8) ? kSeqGetUpSlide : kSeqGetUpDive, HEADING_KEEP,
                           kRunnerNeutralFactor);
        else
            RUNNER_SetRunAnim(r, r->moveMode);
        CheerSound();
        PLAY_Crowd(kSlideExcitement, 1);
    }

    if (gMatch.outs < 3 && RunnerScoring(r) == 0 && r->moveMode == kRunnerHome)
        SetScoring(r, kScoringMay);

    if (r->moveMode == r->curBase) {
        // Back on the base he had.
        const int mine = SlotOf(r);
        if (RunnerBack(r)) {
            r->idWord &= ~ID_RUNNINGBACK;
            if (mine >= 0 && mine < r->curBase) r->idWord |= ID_RUNNINGBACK;
        }
        if (!RunnerBack(r)) {
            r->idWord &= ~ID_FORCED;
            if (gMatch.batter.hitKind && mine >= 0 && r->curBase <= mine) {
                bool chain = true;
                for (int i = 0; i < mine && chain; ++i) {
                    const FieldPlayer *o = RunnerSlot(i);
                    chain = o && !RunnerRetired(o);
                }
                if (chain) r->idWord |= ID_FORCED;
            }
        }
        return;
    }

    r->figWork7 = r->curBase = r->moveMode;
    if (r->curBase >= 1 && r->curBase <= kRunnerHome) {
        if (r->curBase == 1 && (randomnum() & 1)) CheerSound();
        PLAY_Crowd(kRunnerExcitement[r->curBase], 1);
        if (r != gMatch.figBatter) gMatch.play.runnerAdvanced = 1;
    }
    if (r->curBase == kRunnerHome && !RunnerBack(r)) RUNNER_StepAfterStand(r);
    if (!RunnerBack(r)) r->idWord &= ~ID_FORCED;
}

// ---- leads before the pitch -----------------------------------------------------------------

namespace {

bool InLeadStep(const FieldPlayer *r) {
    return r->animSeq == kSeqLeadBack || r->animSeq == kSeqLeadOut;
}

// The runners whose lead counters are kept: in a slot, in play and not bound for the dugout.
template <class F> void ForLeadRunners(F &&f) {
    for (int i = 0; i < 4; ++i)
        if (FieldPlayer *r = RunnerSlot(i); r && RunnerActive(r) && r->moveMode != kRunnerDugout)
            f(i, r);
}

uint8_t Counter(int32_t v) {
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

} // namespace

void RUNNER_ResetLeadCounters() {
    ForLeadRunners([](int, FieldPlayer *r) {
        r->delayTicks = Counter(12 - RunnerSpeedRating(r));
        if (InLeadStep(r)) r->figFlags &= ~FIGFLAG_HELD;
    });
}

void RUNNER_CpuLeadChoice() {
    const FieldPlayer *pitcher = gMatch.figPitcher;
    const bool left = pitcher && pitcher->lineup && PLAYERINFO_Throws(*pitcher->lineup);
    ForLeadRunners([left, pitcher](int, FieldPlayer *r) {
        const int32_t extra = GAME_Rand() & 63;
        int32_t v = 43 - 2 * RunnerSpeedRating(r) + (GAME_Rand() & 3) + 3;
        if (extra <= 5) v += extra;
        // Quicker off the bag where the pitcher's back is turned.
        if (r->curBase == 3) v -= (!pitcher || !left) ? 5 : 3;
        if (r->curBase == 1) v -= (!pitcher || left) ? 4 : 2;
        r->delayTicks = Counter(v);
        r->idWord &= ~ID_CAUGHTSAFE;
        if (InLeadStep(r)) r->figFlags &= ~FIGFLAG_HELD;
    });
}

void RUNNER_CpuStealChoice() {
    for (int i = 3; i >= 1; --i) {
        FieldPlayer *r = RunnerSlot(i);
        if (!r) continue;
        bool steal = (r->playFlags & PF_MARKED) != 0;
        if (!r->pad && !steal) {
            steal = CPU_RunnerShouldSteal(r) || (r->curBase == 1 && gMatch.batter.planCode == 8) ||
                    (gMatch.outs == 2 && gMatch.strikes == 2 && gMatch.balls == 3);
        }
        if (!steal) continue;
        r->playFlags |= PF_MARKED | PF_WENT;
        r->delayTicks = Counter(32 - RunnerSpeedRating(r) + (GAME_Rand() & 3));
    }
}

void RUNNER_UnlockLeads() {
    for (int i = 0; i < 4; ++i)
        if (FieldPlayer *r = RunnerSlot(i); r && InLeadStep(r)) r->figFlags &= ~FIGFLAG_HELD;
}
