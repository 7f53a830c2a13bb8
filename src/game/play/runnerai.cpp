// The computer's runners: once a frame every runner no pad drives weighs his ticks to the next
// base and back against the defence's ticks to get the ball there, and goes, holds, leans or
// returns. A decision takes effect only once it has come out the same on `needed` frames in a
// row, so a runner does not dither on a close call.
#include "game/play/runner.h"

#include <cstdlib>
#include <cstring>

#include "game/play/fielding.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/movement.h"
#include "game/play/playhooks.h"
#include "game/play/runnerbits.h"
#include "lib/sys/fixmath.h"

RunnerAiState gRunnerAi;

// By aggressiveness 0, 1, 2.
const RunnerMargins kRunnerMargins[3] = {
    {50, -28, 50, 30, -40, 30, 20, 20, 15, 40, 75, 75, 140, 9, -15, -20, -30},
    {50, -18, 65, 50, -26, 45, 30, 20, 15, 40, 75, 75, 140, 18, -14, -23, -32},
    {60, -8, 80, 70, -9, 60, 50, 20, 15, 40, 75, 75, 140, 24, 5, -2, -12},
};

// The rare paths below (the pads' orders, pad runners, following an order, running back base by
// base, the steal, pick-off and free-run deciders, finishing a move, overtaking) are kept out of
// line with [[gnu::noinline]]: the slot loops that reach them are written out for each slot, and
// with them inlined four times over the decision's code was some 41 KB, most of it run on no
// frame of the pitch set-up.

namespace {

// Decision codes.
enum : int32_t {
    DECIDE_NONE = 0,
    DECIDE_STOP = 1,
    DECIDE_GO = 2,
    DECIDE_BACK = 3,
    DECIDE_FORCED = 4,
    DECIDE_LEANON = 5,
    DECIDE_LEANBACK = 6,
};

constexpr int32_t kNoGap = 16000;
constexpr int32_t kFrameLimit = 600;
constexpr int32_t kSeqStopTurn = 40;

// The pitch is on its way (or a pick-off or steal play runs): the steal-announcement byte is
// set at the pitcher's delivery and cleared when the play has ended. Before it a pad runner's
// orders are lead steps; from it on they send him.
bool Delivered() {
    return gMatch.stealAnnounce != 0;
}

// Pad actions of the runner family (3) and the batter's (5).
constexpr int32_t kFamilyRunner = 3;
constexpr int32_t kFamilyBatter = 5;
enum : int32_t {
    ACT_DIVE = 56,
    ACT_SLIDE = 57,
    ACT_ALLON = 71,
    ACT_ALLBACK = 72,
    ACT_BASEON = 73,
    ACT_BASEBACK = 74,
    ACT_ON = 75,
    ACT_BACK = 76,
};

const RunnerMargins &Margins() {
    const uint8_t l = gMatch.play.aggressiveness;
    return kRunnerMargins[l < 3 ? l : 1];
}

int32_t Aggressiveness() {
    const uint8_t l = gMatch.play.aggressiveness;
    return l < 3 ? l : 1;
}

bool Slid(const FieldPlayer *r) {
    return (r->idWord & ID_SLID) != 0;
}
bool Dived(const FieldPlayer *r) {
    return (r->idWord & ID_DIVED) != 0;
}
bool InPlay(const FieldPlayer *r) {
    return r && RunnerActive(r) && !RunnerRetired(r) && r->moveMode != kRunnerDugout;
}

// 1 running on, -1 running back, 0 standing.
int32_t Direction(const FieldPlayer *r) {
    if (!r->moving) return 0;
    return r->moveMode > r->curBase ? 1 : -1;
}

RunnerVerdict Verdict(int32_t decision, int32_t style, int32_t needed, bool restart = false) {
    return RunnerVerdict{decision, style, needed, restart};
}

void Apply(int slot, const RunnerVerdict &v) {
    gRunnerAi.decision[slot] = v.decision;
    gRunnerAi.style[slot] = v.style;
    gRunnerAi.needed[slot] = v.needed;
    if (v.restart) gRunnerAi.frameCount = 0;
}

RunnerTimes TimesOf(int slot, int32_t base) {
    const RunnerAiState &ai = gRunnerAi;
    const int32_t b = base < 0 ? 0 : base > 3 ? 3 : base;
    return RunnerTimes{ai.defTicks[b],          ai.defTicks[b + 1],  ai.defReachTicks[b],
                       ai.defReachTicks[b + 1], ai.runOnTicks[slot], ai.runBackTicks[slot],
                       ai.pathTicks[slot],      ai.gapTicks[slot]};
}

bool NextFree(const FieldPlayer *r, int32_t base) {
    const FieldPlayer *claim = base + 1 <= kRunnerHome ? gMatch.baseClaims[base + 1] : nullptr;
    return !claim || claim == r;
}

// ---- orders of the batting side's pads --------------------------------------------------

void TakeOrder(int32_t action, int32_t base) {
    RunnerAiState &ai = gRunnerAi;
    switch (action) {
    case ACT_ALLON: ai.padAll = 1; break;
    case ACT_ALLBACK: ai.padAll = 2; break;
    case ACT_BASEON:
        // The base he is to reach names the runner: second the runner from first, and so on.
        if (base == 2 || base == 3)
            ai.padBase[base - 1] = 1;
        else if (base == 0)
            ai.padBase[3] = 1;
        break;
    case ACT_BASEBACK:
        if (base >= 1 && base <= 3) ai.padBase[base] = 2;
        break;
    default: break;
    }
}

void ReadOrders(const PadRecord *pad, int32_t family, int32_t base) {
    for (int32_t action : {ACT_ALLON, ACT_ALLBACK, ACT_BASEON, ACT_BASEBACK})
        if (PLAY_PadQuery(pad, family, action)) TakeOrder(action, base);
}

// Whether any pad is seated on the batting side, or any of its figures is driven by a pad: each
// asked of all at once, as a game between computer sides has neither and the loops in
// GatherOrders below would pass over every one. The eight seats are read as one word: a seat
// of the side is a zero byte of the word xor the side in every byte, and (x - 0x01..01) & ~x &
// 0x80..80 is nonzero exactly when x has a zero byte.
bool AnySeatOf(uint8_t side) {
    static_assert(sizeof gMatch.stats.padSide == 8);
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    uint64_t seats;
    std::memcpy(&seats, gMatch.stats.padSide, 8);
    const uint64_t x = seats ^ (kOnes * side);
    return ((x - kOnes) & ~x & (kOnes << 7)) != 0;
}
// The side's pad pointers or'ed together: null only with none.
bool AnyPadDriven(const FieldPlayer *side) {
    uintptr_t any = 0;
    for (int slot = 0; slot < kSideSlots; ++slot)
        any |= reinterpret_cast<uintptr_t>(side[slot].pad);
    return any != 0;
}

// The orders of the pads seated with the batting side, and of the pads driving its figures.
[[gnu::noinline]] void ReadSeatOrders(uint8_t batting) {
    for (int i = 0; i < PADCOUNT; ++i) {
        if (gMatch.stats.padSide[i] != batting) continue;
        const PadRecord *pad = &gMatch.pads[i];
        ReadOrders(pad, kFamilyRunner, PLAY_PadBase(pad));
    }
}
[[gnu::noinline]] void ReadFigureOrders(const FieldPlayer *side) {
    for (int slot = 0; slot < kSideSlots; ++slot) {
        const FieldPlayer *f = &side[slot];
        if (!f->pad) continue;
        const int32_t family = f == gMatch.figBatter ? kFamilyBatter : kFamilyRunner;
        ReadOrders(f->pad, family, PLAY_PadFigureBase(f));
    }
}

void GatherOrders() {
    const uint8_t batting = gMatch.battingSideNo ? 1 : 0;
    if (AnySeatOf(batting)) ReadSeatOrders(batting);
    if (FieldPlayer *side = gMatch.battingSide; side && AnyPadDriven(side)) ReadFigureOrders(side);
}

// ---- one runner ---------------------------------------------------------------------------

[[gnu::noinline]] void ReturnBaseByBase(int slot, FieldPlayer *r) {
    r->idWord |= ID_ACTIVE;
    // He waits while his stop-and-turn plays, not once it has ended: a runner who stopped before
    // he was sent back keeps that sequence, ended, until something moves him.
    if ((r->moveMode == slot && r->moving) ||
        (r->animSeq == kSeqStopTurn && !(r->figFlags & FIGFLAG_ENDED)))
        return;
    if (r->moveMode > kRunnerHome) {
        r->moving = 0;
        r->figFlags &= ~FIGFLAG_HELD;
    }
    int32_t b = r->curBase;
    if (b > slot && r->curBase == r->moveMode && !r->moving) --b;
    if (b > kRunnerHome) b = kRunnerHome;
    r->curBase = uint8_t(b);
    RUNNER_Send(r, b, RUNMODE_NORMAL);
}

[[gnu::noinline]] void FollowPad(FieldPlayer *r) {
    const PadRecord *pad = r->pad;
    const int32_t b = r->curBase;
    const bool on =
        PLAY_PadQuery(pad, kFamilyRunner, ACT_ALLON) || PLAY_PadQuery(pad, kFamilyRunner, ACT_ON);
    const bool back = PLAY_PadQuery(pad, kFamilyRunner, ACT_ALLBACK) ||
                      PLAY_PadQuery(pad, kFamilyRunner, ACT_BACK);
    if (!Delivered()) {
        if (b < 1 || b > 3) return;
        if (on)
            RUNNER_LeadStep(r);
        else if (back)
            RUNNER_LeadStepBack(r);
        return;
    }
    if (PLAY_PadFigureAction(r) == 2) r->boostTicks = 15;
    if (b == 0 && r->moveMode == 1 && PLAY_PadQuery(pad, kFamilyRunner, ACT_SLIDE)) RUNNER_Slide(r);
    if (b < 1 || b > 3) return;
    if (on || back) r->idWord |= ID_ORDERED;
    if (PLAY_PadQuery(pad, kFamilyRunner, ACT_SLIDE)) {
        RUNNER_Slide(r);
    } else if (PLAY_PadQuery(pad, kFamilyRunner, ACT_BACK) && RunnerLeadCount(r) != 0) {
        RUNNER_DiveBack(r);
    } else if (PLAY_PadQuery(pad, kFamilyRunner, ACT_DIVE)) {
        RUNNER_Dive(r);
    } else if (on) {
        RUNNER_Send(r, b + 1, RUNMODE_NORMAL);
        r->playFlags |= PF_WENT; // sent on by his player: a steal should the pitch end no turn
        if (gMatch.phaseNumber == kPhaseSwingAway) {
            r->playFlags |= PF_MARKED;
            r->idWord = (r->idWord & ~ID_PADBREAKMASK) | (2u << ID_PADBREAKSHIFT);
        }
    } else if (back) {
        int32_t base = b;
        if (FIELD_OnBase(r, base) && base > r->figWork6) --base;
        r->curBase = uint8_t(base);
        RUNNER_Send(r, base, RUNMODE_NORMAL);
    }
}

// An order of the side (to all or to his base) reaches a computer runner.
[[gnu::noinline]] void FollowOrder(int slot, FieldPlayer *r) {
    RunnerAiState &ai = gRunnerAi;
    const int32_t b = r->curBase;
    const bool leadoff = gMatch.runPhase == RUNPHASE_LEADOFF;
    if (ai.padAll == 1 || ai.padBase[b] == 1) {
        if (leadoff) {
            if (RunnerLeadCount(r) <= 6) RUNNER_LeadStep(r);
            return;
        }
        ai.decision[slot] = DECIDE_GO;
        r->idWord |= ID_ORDERED;
        if (gMatch.runPhase == RUNPHASE_STEAL) r->playFlags |= PF_MARKED | PF_WENT;
    } else if (ai.padAll == 2 || ai.padBase[b] == 2) {
        if (leadoff) {
            if (RunnerLeadCount(r) != 0) RUNNER_LeadStepBack(r);
            return;
        }
        // Back to the base he tagged up from, one base at a time.
        if (FIELD_OnBase(r, b) && b > r->figWork6) r->curBase = uint8_t(b - 1);
        ai.decision[slot] = DECIDE_BACK;
        r->idWord |= ID_ORDERED;
        if (gMatch.runPhase == RUNPHASE_STEAL) r->playFlags &= ~PF_MARKED;
    }
}

// The side's orders reach a computer runner on first, second or third: with no order to all and
// none to his base (both 0) there is nothing to follow.
void ObeyOrders(int slot, FieldPlayer *r) {
    if ((gRunnerAi.padAll | gRunnerAi.padBase[r->curBase]) != 0) FollowOrder(slot, r);
}

void ComputerDecides(int slot, FieldPlayer *r) {
    RunnerAiState &ai = gRunnerAi;
    if (ai.frameCount > kFrameLimit) Apply(slot, Verdict(DECIDE_BACK, 1, 3));
    switch (gMatch.runPhase) {
    case RUNPHASE_LEADOFF: RUNNER_LeadoffDecide(slot, r); break;
    case RUNPHASE_STEAL: RUNNER_StealDecide(slot, r); break;
    case RUNPHASE_PICKOFF: RUNNER_PickoffDecide(slot, r); break;
    case RUNPHASE_RUNFREE: RUNNER_RunFreeDecide(slot, r); break;
    case RUNPHASE_IDLE: Apply(slot, Verdict(DECIDE_BACK, 0, 0)); break;
    default: break;
    }
}

void DecideOne(int slot, FieldPlayer *r) {
    if (!gMatch.play.flyBall && !RunnerBack(r))
        r->figWork6 = uint8_t(r->curBase == 0 ? 1 : r->curBase);
    if (RunnerBack(r)) {
        ReturnBaseByBase(slot, r);
        return;
    }
    if (r->pad) {
        FollowPad(r);
        return;
    }
    const int32_t b = r->curBase;
    const bool onBase = b >= 1 && b <= 3;
    if (onBase && gMatch.runPhase != RUNPHASE_IDLE) ObeyOrders(slot, r);
    if ((r->idWord & ID_ORDERED) || r->delayTicks != 0 || !onBase) return;
    ComputerDecides(slot, r);
}

// ---- spacing, carrying out, passing -------------------------------------------------------

void KeepSpacing() {
    RunnerAiState &ai = gRunnerAi;
    // Every rule below needs a runner on the move (him, the one ahead or the one behind): with
    // all of them standing there is no spacing to keep.
    bool anyMoving = false;
    for (int i = 0; i < 4 && !anyMoving; ++i)
        if (const FieldPlayer *r = RunnerSlot(i); r && r->moving) anyMoving = true;
    if (!anyMoving) return;
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        FieldPlayer *r = RunnerSlot(i);
        if (!r || RunnerLocked(r) || !RunnerActive(r) || RunnerRetired(r) || RunnerBack(r) ||
            r->moveMode == kRunnerDugout || r->pad || r->delayTicks != 0 || RunnerForced(r) ||
            ai.decision[i] == DECIDE_FORCED)
            continue;
        int32_t gapAhead = 5000, dirAhead = 0;
        for (int j = i + 1; j < 4; ++j) {
            const FieldPlayer *o = RunnerSlot(j);
            if (!o || !RunnerActive(o) || RunnerRetired(o)) continue;
            gapAhead = ai.gapTicks[i];
            dirAhead = Direction(o);
            break;
        }
        int32_t gapBehind = 4000, dirBehind = 0;
        for (int j = i - 1; j >= 0; --j) {
            const FieldPlayer *o = RunnerSlot(j);
            if (!o || !RunnerActive(o) || RunnerRetired(o)) continue;
            if (!(o == gMatch.figBatter && ai.tagUpPlay)) {
                gapBehind = ai.gapTicks[j];
                dirBehind = Direction(o);
            }
            break;
        }
        const int32_t dir = Direction(r);
        if (dir < 0 && gapBehind < 50) Apply(i, Verdict(DECIDE_STOP, 1, 1));
        if (dir > 0 && gapAhead < 50) Apply(i, Verdict(DECIDE_STOP, 1, 1));
        if (dirBehind == 1 && gapBehind < 40) Apply(i, Verdict(DECIDE_GO, 1, 1));
        if (dirAhead == -1 && gapAhead < 40 && !FIELD_OnBase(r, r->curBase))
            Apply(i, Verdict(DECIDE_BACK, 1, 1));
    }
}

[[gnu::noinline]] void FinishGoing(int slot, FieldPlayer *r) {
    const RunnerMargins &m = Margins();
    const int32_t b = r->curBase;
    const int32_t reach = gRunnerAi.defReachTicks[b + 1];
    const int32_t ticks = gRunnerAi.runOnTicks[slot];
    switch (gRunnerAi.style[slot]) {
    case 1:
        if (!Slid(r) && ticks > reach - m.slide)
            RUNNER_Slide(r);
        else if (!Dived(r) && ticks > reach - m.dive)
            RUNNER_Dive(r);
        break;
    case 2:
        if (!Slid(r) && ticks > reach - m.dive)
            RUNNER_Slide(r);
        else if (!Dived(r))
            RUNNER_Dive(r);
        break;
    default: break;
    }
}

[[gnu::noinline]] void FinishReturning(int slot, FieldPlayer *r) {
    if (Slid(r)) return;
    const int32_t b = r->curBase;
    switch (gRunnerAi.style[slot]) {
    case 1:
        if (gRunnerAi.runBackTicks[slot] > gRunnerAi.defReachTicks[b] - Margins().slideBack)
            RUNNER_Slide(r);
        break;
    case 2: RUNNER_Slide(r); break;
    case 3: RUNNER_LateSlide(r); break;
    default: break;
    }
}

void CarryOut() {
    // A slot without a decision is passed over at once below: with none in any (the lead-off
    // before a pitch decides none), there is nothing to carry out.
    // (The four decisions are read as two 64-bit words: all none is both words zero.)
    static_assert(DECIDE_NONE == 0 && sizeof gRunnerAi.decision == 16);
    uint64_t words[2];
    std::memcpy(words, gRunnerAi.decision, sizeof words);
    if ((words[0] | words[1]) == 0) return;
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        FieldPlayer *r = RunnerSlot(i);
        if (gRunnerAi.decision[i] == DECIDE_NONE || !r || r->pad || RunnerLocked(r)) continue;
        // A runner down in a slide or dive is carried by it until it reaches the bag: an order
        // carried out now would start a move, and with it another slide from where he lies, on
        // every frame.
        if ((r->idWord & (ID_SLID | ID_DIVED)) && r->stepFn == RUNNER_ArriveStep) continue;
        if (!RUNNER_DecisionDue(i)) continue;
        const int32_t b = r->curBase;
        if (b >= kRunnerHome) continue; // scored: nothing left to decide
        switch (gRunnerAi.decision[i]) {
        case DECIDE_STOP: RUNNER_MayTurn(r); break;
        case DECIDE_GO:
        case DECIDE_FORCED:
            RUNNER_Send(r, b + 1, RUNMODE_NORMAL);
            FinishGoing(i, r);
            break;
        case DECIDE_BACK:
            RUNNER_Send(r, b, RUNMODE_NORMAL);
            FinishReturning(i, r);
            break;
        case DECIDE_LEANON:
            if (!FIELD_OnBase(r, b)) RUNNER_LeanOn(r);
            break;
        case DECIDE_LEANBACK:
            if (!FIELD_OnBase(r, b)) RUNNER_LeanBack(r);
            break;
        default: break;
        }
    }
}

bool PassingCandidate(const FieldPlayer *r) {
    return r && RunnerActive(r) && !RunnerRetired(r) && r->curBase >= 1 && r->curBase <= 3;
}

// r has run past p on the path: with a pad in the play and r off both bases he is out;
// otherwise he waits at p's back.
[[gnu::noinline]] void Overtaken(FieldPlayer *r, FieldPlayer *p, FieldPlayer *called) {
    const int32_t b = r->curBase;
    if ((r->pad || p->pad) && !FIELD_OnBase(r, b) && !FIELD_OnBase(r, b + 1)) {
        UMP_BaseCall(called, called->moveMode, 0);
        RUNNER_Retire(called);
        return;
    }
    ++r->moving;
    r->posX = p->posX;
    r->posY = p->posY;
    r->posZ = p->posZ;
    r->posFx = p->posX << 16;
    r->posFy = p->posY << 16;
    r->posFz = p->posZ << 16;
}

// (Its two loops are left rolled: written out for each slot they saved no instructions and
// made the decision's code larger.)
void NoPassing() {
    FieldPlayer *ahead = nullptr;
    // The slots found candidates by the first pass, for the second: between the two only
    // Overtaken writes anything (it moves a runner, or puts one out), so until it has been
    // called the second pass would find the same slots; after it, each is asked again.
    uint32_t found = 0;
    bool overtaken = false;
    for (int i = 3; i >= 0; --i) {
        FieldPlayer *r = RunnerSlot(i);
        if (!PassingCandidate(r)) continue;
        found |= 1u << i;
        if (ahead && r->moveMode > r->curBase &&
            RUNNER_PathCovered(r) > RUNNER_PathCovered(ahead)) {
            Overtaken(r, ahead, r);
            overtaken = true;
        }
        ahead = r;
    }
    // Passing takes two runners from first, second or third: with fewer the pass above found
    // nobody, and the one below would find nobody either (at most one bit of `found` set).
    if ((found & (found - 1)) == 0) return;
    FieldPlayer *behind = nullptr;
    for (int i = 0; i < 4; ++i) {
        FieldPlayer *r = RunnerSlot(i);
        if (overtaken ? !PassingCandidate(r) : !(found >> i & 1)) continue;
        if (behind && r->moveMode <= r->curBase &&
            RUNNER_PathCovered(r) < RUNNER_PathCovered(behind)) {
            Overtaken(r, behind, behind);
            overtaken = true;
        }
        behind = r;
    }
}

void TagUpMark() {
    if (!Delivered() || gMatch.caughtFly == 0 || (gMatch.caughtFly & 0x80) ||
        gMatch.outs >= 3)
        return;
    for (int i = 0; i < 4; ++i) {
        const FieldPlayer *r = RunnerSlot(i);
        if (!r) continue;
        const int32_t b = r->curBase;
        if (r->figWork7 != b || r->moveMode != b + 1 || b > kRunnerHome) continue;
        const FieldPoint &p = FIELD_BasePoint(b);
        if (vectorlength2d(r->posX - p.x, r->posZ - p.z) < 8) {
            gMatch.caughtFly |= 0x80;
            return;
        }
    }
}

} // namespace

// ---- the rules ------------------------------------------------------------------------------

RunnerVerdict RUNNER_TagUpRule(const RunnerTimes &t, int32_t aggressiveness, bool isBatter,
                               bool baseTaken, bool nextFree, bool runsOn) {
    const RunnerMargins &m = kRunnerMargins[aggressiveness];
    const int32_t q = runsOn ? 0 : m.turnPenalty;
    const int32_t back = t.defBack - t.runBack;
    const int32_t path = t.defNext - t.path;
    if (isBatter && baseTaken) return Verdict(DECIDE_BACK, 1, 0, true);
    if (path > m.tagGo && nextFree && !isBatter) return Verdict(DECIDE_BACK, 1, 3, true);
    if (t.defBack < 40) return Verdict(DECIDE_BACK, 1, 3, true);
    if (back > m.tagOff + q && t.runOn > m.minRun) return Verdict(DECIDE_GO, 1, 3, true);
    if (back > m.tagHold + m.band && t.runOn > m.minRun) return Verdict(DECIDE_LEANON, 1, 1, true);
    if (back > m.tagHold - m.band) return Verdict(DECIDE_STOP, 1, 1, true);
    return Verdict(DECIDE_BACK, 0, 3, true);
}

RunnerVerdict RUNNER_FreeRunRule(const RunnerTimes &t, int32_t aggressiveness, int32_t base,
                                 bool holdAll, bool nextFree, bool runsOn) {
    const RunnerMargins &m = kRunnerMargins[aggressiveness];
    const int32_t q = runsOn ? 0 : m.turnPenalty;
    const int32_t back = t.reachBack - t.runBack;
    const int32_t on = t.reachNext - t.runOn;
    int32_t threshold = m.claim;
    if (base == 2) threshold -= 14;
    if (base == 3) threshold -= 22;
    if (on < 20)
        threshold -= 15;
    else if (on < 40)
        threshold -= 10;
    RunnerVerdict v;
    if (on > threshold && nextFree)
        v = Verdict(DECIDE_GO, 1, 3, true);
    else if (holdAll)
        v = Verdict(DECIDE_BACK, 1, 3);
    else if (back > m.freeGo + q)
        v = Verdict(DECIDE_GO, 1, 3, true);
    else if (back > m.freeLean)
        v = Verdict(DECIDE_LEANON, 1, 2);
    else if (back > m.freeLean - m.band)
        v = Verdict(DECIDE_STOP, 1, 1);
    else if (back > -m.back)
        v = Verdict(DECIDE_BACK, 1, 3);
    else if ((t.runOn <= 40 || t.runBack >= 40) && t.reachBack <= t.reachNext - 10)
        v = Verdict(DECIDE_GO, 2, 1); // caught off the base: better to try for the next one
    else
        v = Verdict(DECIDE_BACK, 2, 1);
    // Too close behind the runner ahead to go on: stop.
    if ((v.decision == DECIDE_GO || v.decision == DECIDE_LEANON) && t.gap < 40) {
        v.decision = DECIDE_STOP;
        v.style = 1;
        v.needed = 2;
    }
    return v;
}

RunnerVerdict RUNNER_StealRule(int32_t m, int32_t aggressiveness, bool marked, bool holdAll) {
    const RunnerMargins &g = kRunnerMargins[aggressiveness];
    if (marked) return Verdict(DECIDE_GO, 2, 0, true);
    if (holdAll) return Verdict(DECIDE_BACK, 1, 3);
    if (m > g.leadT2) return Verdict(DECIDE_LEANON, 1, 1);
    if (m > g.leadT3) return Verdict(DECIDE_LEANBACK, 1, 1);
    return Verdict(DECIDE_BACK, 1, 3);
}

int32_t RUNNER_LeadoffRule(int32_t m, int32_t aggressiveness, int32_t (*draw)()) {
    const RunnerMargins &g = kRunnerMargins[aggressiveness];
    if (m > g.leadT1) return 1;
    if (m > g.leadT2) {
        if (draw() < 800) return 1;
        return draw() < 150 ? -1 : 0;
    }
    if (m > g.leadT3 - 8) {
        if (draw() < 600) return -1;
        return draw() < 150 ? 1 : 0;
    }
    return -1;
}

bool RUNNER_DecisionDue(int32_t slot) {
    RunnerAiState &ai = gRunnerAi;
    if (ai.decision[slot] == ai.lastDecision[slot])
        ++ai.repeats[slot];
    else
        ai.repeats[slot] = 0;
    ai.lastDecision[slot] = ai.decision[slot];
    return ai.repeats[slot] >= ai.needed[slot];
}

// ---- the decision makers ----------------------------------------------------------------

void RUNNER_LeadoffDecide(int32_t slot, FieldPlayer *runner) {
    RunnerAiState &ai = gRunnerAi;
    ai.decision[slot] = DECIDE_NONE;
    const int32_t b = runner->curBase;
    const int32_t m =
        ai.defReachTicks[b] - ai.runBackTicks[slot] - (43 - 2 * RunnerSpeedRating(runner));
    const int32_t step = RUNNER_LeadoffRule(m, Aggressiveness(), GAME_Rand);
    if (step > 0)
        RUNNER_LeadStep(runner);
    else if (step < 0)
        RUNNER_LeadStepBack(runner);
}

[[gnu::noinline]] void RUNNER_StealDecide(int32_t slot, FieldPlayer *runner) {
    const int32_t b = runner->curBase;
    bool marked = (runner->playFlags & PF_MARKED) != 0;
    for (int j = slot - 1; j >= 0 && !marked; --j) {
        const FieldPlayer *behind = RunnerSlot(j);
        if (!behind) continue;
        // Driven on by the steal of the runner behind, he steals too and takes the mark: the
        // other's mark ends with his arrival, and without one of his own the end of the pitch
        // would send him back to the base just stolen.
        marked = behind->moveMode == b && (behind->playFlags & PF_MARKED);
        if (marked) runner->playFlags |= PF_MARKED | PF_WENT;
        break;
    }
    const int32_t m = gRunnerAi.defReachTicks[b] - gRunnerAi.runBackTicks[slot];
    Apply(slot, RUNNER_StealRule(m, Aggressiveness(), marked, gRunnerAi.holdAll != 0));
}

[[gnu::noinline]] void RUNNER_PickoffDecide(int32_t slot, FieldPlayer *runner) {
    const int32_t style = gMatch.pickoffBaseChoice == runner->curBase ? 3 : 1;
    Apply(slot, Verdict(DECIDE_BACK, style, 0, true));
}

[[gnu::noinline]] void RUNNER_RunFreeDecide(int32_t slot, FieldPlayer *runner) {
    RunnerAiState &ai = gRunnerAi;
    const FieldPlayer *standing = RUNNER_StandingOn(runner->curBase);
    if (RunnerForced(runner) && !ai.tagUpPlay) {
        ai.decision[slot] = DECIDE_FORCED;
        return;
    }
    if (standing && !RunnerRetired(standing) && standing != runner &&
        !(standing == gMatch.figBatter && ai.tagUpPlay)) {
        ai.decision[slot] = DECIDE_FORCED;
        return;
    }
    if (ai.tagUpPlay)
        RUNNER_TagUpDecide(slot, runner);
    else
        RUNNER_FreeRunDecide(slot, runner);
    // In the got-ball state the play ends only when every runner is safe, and a fielder holding
    // the ball throws or chases only runners who move: a verdict that would leave a runner
    // standing off his base (stop, or a lean either way) while the ball is held sends him back
    // to it. The hold bands alone can keep him between the bases for good.
    const int32_t d = ai.decision[slot];
    if (gMatch.phaseNumber == kPhaseGotBall && gMatch.ballHolder && !gMatch.ball.moving &&
        (d == DECIDE_STOP || d == DECIDE_LEANON || d == DECIDE_LEANBACK))
        Apply(slot, Verdict(DECIDE_BACK, 1, 3));
}

void RUNNER_TagUpDecide(int32_t slot, FieldPlayer *runner) {
    const int32_t b = runner->curBase;
    const FieldPlayer *claim = gMatch.baseClaims[b];
    Apply(slot,
          RUNNER_TagUpRule(TimesOf(slot, b), Aggressiveness(), runner == gMatch.figBatter,
                           claim && claim != runner, NextFree(runner, b), Direction(runner) > 0));
}

void RUNNER_FreeRunDecide(int32_t slot, FieldPlayer *runner) {
    const int32_t b = runner->curBase;
    Apply(slot, RUNNER_FreeRunRule(TimesOf(slot, b), Aggressiveness(), b, gRunnerAi.holdAll != 0,
                                   NextFree(runner, b), Direction(runner) > 0));
}

// ---- times ----------------------------------------------------------------------------------

int32_t RUNNER_TicksFor(FieldPlayer *runner, int32_t distance) {
    const int32_t speed = PLAY_RunSpeed(runner);
    if (speed <= 0) return kNoGap;
    return int32_t((int64_t(distance) << 16) / speed);
}

int32_t RUNNER_TicksToBase(FieldPlayer *runner, int32_t base) {
    if (!runner) return 0;
    const FieldPoint &p = FIELD_BasePoint(base);
    return RUNNER_TicksFor(runner, int32_t(vectorlength2d(runner->posX - p.x, runner->posZ - p.z)));
}

namespace {

// A runner's times of the last step by slot and what they came from (RUNNER_CpuPrepare).
struct RunTimesKept {
    int32_t speed = 0;
    FieldPoint p0{}, p1{}, at{}; // his base and the next, where he stood
    int32_t path = 0, on = 0, back = 0;
    bool known = false;
    int32_t gap = 0, gapSpeed = 0, gapTicks = 0; // the gap ahead in ticks at that speed
    bool gapKnown = false;
};
RunTimesKept gRunTimes[4];

// Whether two points are the same in x, y and z, compared as one 64-bit word and one 32-bit word
// (a kept key's point against the point now).
bool SamePoint(const FieldPoint &a, const FieldPoint &b) {
    static_assert(sizeof(FieldPoint) == 12);
    uint64_t a0, b0;
    uint32_t a1, b1;
    std::memcpy(&a0, &a, 8);
    std::memcpy(&b0, &b, 8);
    std::memcpy(&a1, &a.z, 4);
    std::memcpy(&b1, &b.z, 4);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// Whether the ball at (x, z) is beyond 1,120 of the middle of the diamond, kept for the last
// place asked: it depends on the place alone, and a held or resting ball asks the same again.
// (The key takes the height too, so the place is compared as words.)
struct BallFarKept {
    FieldPoint at{};
    bool far = false, known = false;
};
BallFarKept gBallFar;

// Beyond 1,120 by vectorlength2d. Within 1,000 by the true length (the ball in the pitcher's
// hand, or anywhere in the infield) it never is: vectorlength2d stays within 0.52 % + 1 of the
// true length (the bound its tests hold it to), so at most 1,006 there (1,002 on every whole
// point of that disc), and the length is worked out only outside it.
bool BeyondMiddle(const FieldPoint &ball) {
    const int64_t dx = int64_t(ball.x) + 720, dz = int64_t(ball.z) - 720;
    if (dx * dx + dz * dz <= 1000 * 1000) return false;
    return vectorlength2d(int32_t(dx), int32_t(dz)) > 1120;
}

bool BallFar(const FieldPoint &ball) {
    BallFarKept &k = gBallFar;
    if (!k.known || !SamePoint(k.at, ball)) k = BallFarKept{ball, BeyondMiddle(ball), true};
    return k.far;
}

// RUNNER_TicksFor with the speed worked out.
int32_t TicksAt(int32_t speed, int32_t distance) {
    return speed <= 0 ? kNoGap : int32_t((int64_t(distance) << 16) / speed);
}

// A runner's kept times worked out again for his speed, his base and the next (p0, p1) and where
// he stands: the whole path's only when it is not the same path. Out of line, as most steps
// keep them and the weighing pass below is written out for each slot.
[[gnu::noinline]] void WorkOutTimes(RunTimesKept &k, bool samePath, int32_t speed,
                                    const FieldPoint &p0, const FieldPoint &p1,
                                    const FieldPoint &at) {
    const auto ticksTo = [&](const FieldPoint &p) {
        return TicksAt(speed, int32_t(vectorlength2d(at.x - p.x, at.z - p.z)));
    };
    if (!samePath) {
        k.speed = speed, k.p0 = p0, k.p1 = p1;
        k.path = TicksAt(speed, int32_t(vectorlength2d(p1.x - p0.x, p1.z - p0.z)));
    }
    k.at = at;
    k.on = ticksTo(p1);
    k.back = ticksTo(p0);
    k.known = true;
}

} // namespace

void RUNNER_CpuPrepare() {
    RunnerAiState &ai = gRunnerAi;
    const RunnerMargins &m = Margins();
    const bool stealing = Delivered();
    FIELD_DefenceTicksAll(ai.defTicks, ai.defReachTicks);
    // Base claims: the forced runners first (in the pass below, slot by slot), then the others
    // from the lead runner back.
    std::memset(gMatch.baseClaims, 0, sizeof gMatch.baseClaims);
    // One pass weighs each runner: who is weighed, his times and his forced claim. A runner who
    // has scored (or gone further) has no next base to weigh. Nothing done for one runner changes
    // another's part (PLAY_RunSpeed clears only his own speed-kind flags), so this is the same as
    // a pass for each.
    bool weighed[4];
    // (This loop and most other slot loops are unrolled: with the slot a constant, his kept
    // record, his entries and the search for the runner ahead have fixed places and bounds.)
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        FieldPlayer *r = RunnerSlot(i);
        weighed[i] = InPlay(r) && r->curBase < kRunnerHome;
        if (!weighed[i]) continue;
        const int32_t b = r->curBase;
        const int32_t speed = PLAY_RunSpeed(r);
        const FieldPoint &p0 = FIELD_BasePoint(b);
        const FieldPoint &p1 = FIELD_BasePoint(b + 1);
        // His times, kept from the last step while what they are worked out from is the same:
        // the whole path's from his speed and the two bases, the next base's and his own from
        // those and where he stands (a runner holding his lead). The keys take the heights too:
        // a key stricter than the inputs can only make a time be worked out again.
        RunTimesKept &k = gRunTimes[i];
        const FieldPoint at = FIG_Position(r);
        const bool samePath =
            k.known && k.speed == speed && SamePoint(k.p0, p0) && SamePoint(k.p1, p1);
        if (!samePath || !SamePoint(k.at, at)) WorkOutTimes(k, samePath, speed, p0, p1, at);
        ai.runOnTicks[i] = k.on;
        if (r->moving && r->moveMode <= b && stealing) ai.runOnTicks[i] += m.turnPenalty;
        ai.runBackTicks[i] = k.back;
        if (Direction(r) > 0 && stealing) ai.runBackTicks[i] += m.turnPenalty;
        ai.pathTicks[i] = k.path;
        int32_t gap = kNoGap;
        for (int j = i + 1; j < 4; ++j) {
            FieldPlayer *o = RunnerSlot(j);
            if (!o || !RunnerActive(o) || o->moveMode == kRunnerDugout) continue;
            gap = RUNNER_PathCovered(o) - RUNNER_PathCovered(r);
            break;
        }
        if (!k.gapKnown || k.gap != gap || k.gapSpeed != speed) {
            k.gap = gap;
            k.gapSpeed = speed;
            k.gapTicks = TicksAt(speed, gap);
            k.gapKnown = true;
        }
        ai.gapTicks[i] = k.gapTicks;

        if (RunnerForced(r)) {
            const bool flyUp = gMatch.play.flyBall && gMatch.outs < 2;
            gMatch.baseClaims[flyUp && b > 0 ? b : b + 1] = r;
        }
    }

    for (int i = 3; i >= 0; --i) {
        FieldPlayer *r = RunnerSlot(i);
        if (!weighed[i] || RunnerForced(r)) continue;
        const int32_t b = r->curBase;
        if (ai.defTicks[b + 1] + m.claim > ai.runOnTicks[i] && !gMatch.baseClaims[b + 1])
            gMatch.baseClaims[b + 1] = r;
        else if (!gMatch.baseClaims[b])
            gMatch.baseClaims[b] = r;
    }

    // Hold: nobody can gain the next base off the pitcher or catcher. Only the steal and
    // free-run rules read it (and it is worked out afresh each frame): in the other run phases
    // (the lead-off of every pitch set-up among them) it is left unasked, at 0. It is asked after
    // the weighing and the claims, in a pass of its own, rather than of each runner in the
    // weighing: what it reads (each runner's base, times and steal mark, the defence's times, who
    // holds the ball) neither of them changes once his times are set.
    const bool holdRead = gMatch.runPhase == RUNPHASE_STEAL || gMatch.runPhase == RUNPHASE_RUNFREE;
    const bool mayHold = holdRead && gMatch.ball.flightKind != FLIGHT_BATTED &&
                         gMatch.phaseNumber != kPhaseSwingAway &&
                         gMatch.phaseNumber != kPhaseBallIsLoose;
    ai.holdAll = 0;
    if (mayHold) {
        const bool catcherHolds =
            gMatch.batter.hitKind == 0 && gMatch.ballHolder == gMatch.figCatcher;
        bool anyGains = false;
        for (int i = 0; i < 4; ++i) {
            const FieldPlayer *r = RunnerSlot(i);
            if (weighed[i] && !(catcherHolds && !(r->playFlags & PF_MARKED)) &&
                ai.defReachTicks[r->curBase + 1] - ai.runOnTicks[i] > m.hold)
                anyGains = true;
        }
        ai.holdAll = anyGains ? 0 : 1;
    }

    if (BallFar(gMatch.ball.ballPos)) ai.frameCount = 0;
}

void RUNNER_CpuDecide() {
    RunnerAiState &ai = gRunnerAi;
    ++ai.frameCount;
    ai.padAll = 0;
    std::memset(ai.padBase, 0, sizeof ai.padBase);
    ai.tagUpPlay = gMatch.play.flyBall && gMatch.outs < 2 ? 1 : 0;
    GatherOrders();
    RUNNER_CpuPrepare();
    // Each slot's decision starts as none (a slot's decision is read only by its own runner's
    // decision until carrying out).
    static_assert(DECIDE_NONE == 0);
    std::memset(ai.decision, 0, sizeof ai.decision);
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        FieldPlayer *r = RunnerSlot(i);
        if (!r || RunnerRetired(r) || RunnerLocked(r)) continue;
        DecideOne(i, r);
    }
    KeepSpacing();
    CarryOut();
    NoPassing();
    TagUpMark();
    RUNNER_Scores();
}

void RUNNER_CpuClear() {
    std::memset(&gRunnerAi, 0, sizeof gRunnerAi);
}
