// States 8-15 of the at-bat machine: the pitch cycle, from the defence getting ready to the
// call of one pitch, with the pre-pitch set-up, the computer's pick-off throws, the delivery and
// release of the pitch, and the crowd's and the announcer's reaction to a called pitch.

#include "game/flow/pitchcycle.h"

#include "game/flow/atbat.h"
#include "game/flow/atbatstates.h"
#include "game/flow/changes.h"
#include "game/flow/ctrlassign.h"
#include "game/flow/flowsupport.h"
#include "game/flow/pads.h"
#include "game/ingame/overlay.h"
#include "game/ingame/sound.h"
#include "game/league/options.h"
#include "game/league/playerinfo_words.h"
#include "game/league/statget.h"
#include "game/league/stats.h"
#include "game/play/ball.h"
#include "game/play/fixed.h"
#include "game/play/gamerand.h"
#include "game/play/motionroles.h"
#include "game/play/play.h"
#include "game/present/anim.h"
#include "game/present/scene.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/util.h"

namespace {

using atbat::Say;

constexpr uint8_t kNoPickoffBase = 15;
// Sequences: the catcher's crouch for the sign, the umpire's strike and strike-three calls,
// the pitcher's throws to a base are the motion roles' pick-off sequences.
constexpr int32_t kSeqCatcherSign = 137;
constexpr int32_t kSeqUmpireStrike = 134, kSeqUmpireStrikeThree = 135;
// The play state in which the catcher holds the pitch.
constexpr uint8_t kCatcherHolds = 13;
// A hit batsman: the ball below this height when it reaches him.
constexpr int32_t kHitBatsmanHeight = 32;
// The player whose pick-off throws are the hardest of all (x 2.5 in 16.16).
constexpr int32_t kStrongArmId = 818;
constexpr int32_t kStrongArmFactor = 163840;
constexpr int32_t kQuickThrowFactor = 75366; // x 1.15 in 16.16
// The pitcher's hand at the release and how far he strides toward the plate before he lets go.
constexpr int32_t kReleaseHeight = 90;
constexpr int32_t kReleaseStride = 48;
// A batter in stance 9 stands 48 units further from the plate; the box moves with him.
constexpr int32_t kWideStance = 9;
constexpr int32_t kWideStanceShift = 48;

// The pick-off threshold rule. A runner is a pick-off candidate once the ticks he needs to get
// back to his base reach the threshold of that base, so the threshold is a lead measured in
// ticks. Each pitch set-up draws each base's threshold from the game generator: the pitcher's
// throw ticks to that base, plus kPickoffMargin, plus 0..kPickoffBand - 1. A runner who is
// back before the ball draws no throw; a lead the throw would about beat draws one now and
// then, the longer the likelier; and no lead draws one at every pitch, so a runner who always
// leads as far as he dares does not keep the pitcher throwing over for good. A fast runner's
// threshold is 15 ticks lower.
constexpr int32_t kPickoffMargin = 15, kPickoffBand = 25;
constexpr int32_t kFastRunnerAllowance = 15;

FieldPlayer *Pitcher() {
    return gMatch.figPitcher;
}

const GameRatings *MoundRatings() {
    return PITCH_Ratings();
}

bool PitcherNoRemark() {
    const GameRatings *r = MoundRatings();
    return r && RATINGS_NoTakeRemark(*r);
}

bool AnimLocked(const FieldPlayer *f) {
    return f && (f->figFlags & FIGFLAG_HELD);
}

bool OnSpot(const FieldPlayer *f, const FieldPoint &spot) {
    return f && f->posX == spot.x && f->posY == spot.y && f->posZ == spot.z;
}

// A runner on a base who has not been put out.
bool LiveRunnerOn(int base) {
    const FieldPlayer *r = RUNNER_FindOnBase(base);
    return r && !(r->idWord & ID_RETIRED);
}

int32_t PlayerId(const FieldPlayer *f) {
    return f ? GAME_FigurePlayerId(f) : -1;
}

// The catcher takes the pitch and the pad of the throw target's side takes him.
void CatcherTakesPitch() {
    FieldPlayer *catcher = gMatch.figCatcher;
    BALL_SetHolder(catcher);
    FieldPlayer *target = gMatch.throwReceiver;
    CTRL_AssignToFigure(catcher, target ? target->pad : nullptr);
    gMatch.thrower = nullptr;
}

// At most one pre-pitch comment, the first that applies.
void PrePitchComment() {
    const int bat = atbat::BattingSide();
    const int count = gMatch.balls + gMatch.strikes;
    const bool fresh = gMatch.balls == 0 && gMatch.strikes == 0;
    if (CPU_ShouldHitAndRun() && count == 1) {
        Say(2, "PrePitchHitNRun", {});
        return;
    }
    if (CPU_ShouldSacFly() && fresh) {
        const bool tying = gMatch.inning >= gMatch.innings / 2 &&
                           gMatch.tally[bat][TALLY_RUNS] + 1 == gMatch.tally[bat ^ 1][TALLY_RUNS];
        Say(2, "PrePitchSacFly", {tying ? 1 : 0});
        return;
    }
    if ((GAME_Rand() & 1) && gMatch.balls == 3 && gMatch.strikes == 0 && !PitcherNoRemark()) {
        Say(2, "PrePitchTakePitch", {});
        return;
    }
    if (gMatch.balls == 2 && gMatch.strikes == 0 && PBYP_FielderPositionInfo() &&
        !PitcherNoRemark()) {
        Say(2, "PrePitchTakePitch", {});
        return;
    }
    if (CPU_ShouldWalkIntentionally(gMatch.onDeck) && gMatch.balls == 2) {
        int32_t average = 0;
        if (const FieldPlayer *b = gMatch.figBatter) {
            char text[16];
            average = STATS_FormatAverage(FIG_Side(b), FIG_RosterSlot(b), text, 1, STATMODE_TOTAL);
        }
        Say(2, "PrePitchIntentionalWalk", {average >= 300 ? 1 : 0});
        gMatch.intentionalWalk = 1;
        return;
    }
    if ((randomnum() & 1) && LiveRunnerOn(1) && !RUNNER_FindOnBase(2) && !RUNNER_FindOnBase(3) &&
        fresh && gMatch.outs < 2) {
        Say(2, "PrePitchMoveRunner",
            {gMatch.inning, gMatch.innings, gMatch.tally[bat][TALLY_RUNS],
             gMatch.tally[bat ^ 1][TALLY_RUNS]});
    }
}

void SetPickoffThresholds() {
    FieldPlayer *pitcher = Pitcher();
    for (int base = 1; base <= 3; ++base) {
        int32_t t = 255;
        if (pitcher) {
            t = PLAY_ThrowTicks(pitcher, FIG_Position(pitcher), FIELD_BasePoint(base)) +
                kPickoffMargin + int32_t(GAME_Rand() % kPickoffBand);
        }
        gMatch.pickoffThreshold[base - 1] = uint8_t(t < 0 ? 0 : t > 255 ? 255 : t);
    }
}

// The receiver and the throwing sequence for a pick-off at a base.
FieldPlayer *PickoffReceiver(int32_t base, int32_t *sequence) {
    const FieldPlayer *pitcher = Pitcher();
    const bool left = pitcher && pitcher->lineup && PLAYERINFO_Throws(*pitcher->lineup);
    switch (base) {
    case 1: *sequence = left ? SEQ_PICKOFF_THIRD : SEQ_PICKOFF_FIRST; return gMatch.fig1B;
    case 2: *sequence = SEQ_PICKOFF_SECOND; return gMatch.fig2B;
    default: *sequence = left ? SEQ_PICKOFF_FIRST : SEQ_PICKOFF_THIRD; return gMatch.fig3B;
    }
}

} // namespace

int32_t FLOW_PickoffCandidateBase(const PickoffRunner runners[3], const uint8_t thresholds[3]) {
    int32_t best = kNoPickoffBase;
    int32_t bestH = 0;
    for (int i = 0; i < 3; ++i) {
        const PickoffRunner &r = runners[i];
        if (!r.present || !r.active || !r.leadSteps) continue;
        // Signed: a low threshold less the fast runner's allowance is below zero, not 241.
        int32_t h = int32_t(thresholds[i]);
        if (r.speed > 3) h -= kFastRunnerAllowance;
        if (h > r.ticksBack) continue;
        if (best == kNoPickoffBase || h < bestH) {
            best = i + 1;
            bestH = h;
        }
    }
    return best;
}

int32_t FLOW_ChoosePickoffBase() {
    PickoffRunner runners[3] = {};
    for (int base = 1; base <= 3; ++base) {
        FieldPlayer *r = RUNNER_FindOnBase(base);
        PickoffRunner &p = runners[base - 1];
        if (!r) continue;
        p.present = true;
        p.active = (r->idWord & ID_ACTIVE) != 0;
        p.leadSteps = int32_t((r->idWord & ID_LEADMASK) >> ID_LEADSHIFT);
        p.speed = r->lineup ? int32_t(LINEUP_Speed(*r->lineup)) : 0;
        const FieldPoint &b = FIELD_BasePoint(base);
        p.ticksBack = RUNNER_TicksFor(r, int32_t(vectorlength2d(r->posX - b.x, r->posZ - b.z)));
    }
    return FLOW_PickoffCandidateBase(runners, gMatch.pickoffThreshold);
}

void FLOW_ComputerPickoff() {
    if (!PLAY_DeadlinePassed()) return;
    FieldPlayer *pitcher = Pitcher();
    if (!pitcher) return;
    if (!pitcher->pad) gMatch.pickoffBaseChoice = uint8_t(FLOW_ChoosePickoffBase());
    if (gMatch.managerCall >= 1 && gMatch.managerCall <= 4) {
        if (gMatch.managerCall <= 3) gMatch.pickoffBaseChoice = gMatch.managerCall;
        gMatch.managerCall = 0;
    }
    const int32_t base = gMatch.pickoffBaseChoice;
    if (base < 1 || base > 3) return;

    gMatch.pickoffFlag = 1;
    int32_t sequence = SEQ_PICKOFF_FIRST;
    FieldPlayer *receiver = PickoffReceiver(base, &sequence);
    gMatch.throwStarted = 1;
    const int32_t rating = pitcher->lineup ? int32_t(LINEUP_Pickoff(*pitcher->lineup)) : 0;
    gMatch.play.pickoffBase[base] = (GAME_Rand() & 32767) >= 31783 + rating * 139 / 65536;
    if (gMatch.quickThrow) {
        int32_t speed = FX_Mul(FIELD_ThrowSpeed(pitcher), kQuickThrowFactor);
        if (GAME_FigurePlayerId(pitcher) == kStrongArmId) speed = FX_Mul(speed, kStrongArmFactor);
        FIELD_StartThrow(pitcher, receiver, sequence, speed, SEQ_ReleaseFrame(sequence));
        gMatch.quickThrow = 0;
    } else {
        if (receiver)
            pitcher->heading = FIELD_HeadingTo(FIG_Position(pitcher), FIG_Position(receiver));
        FIELD_StartThrow(pitcher, receiver, SEQ_PICKOFF_TURN, FIELD_ThrowSpeed(pitcher),
                         SEQ_ReleaseFrame(SEQ_PICKOFF_TURN));
    }
    if (RUNNER_StandingOn(base) || RUNNER_FindOnBase(base)) {
        if (gMatch.battingSideNo) SOUND_Command(130);
        uint8_t &attempts = gMatch.pickoffAttempts[base - 1];
        if (attempts < 255) ++attempts;
        Say(2, "PickoffAttemptComment", {base, attempts});
    }
}

void FLOW_PrePitchSetup() {
    gMatch.remarkWord = uint8_t(PBYP_PhaseRemark() & 3);
    BAT_ClearSwing();
    RUNNER_RebuildSlots();
    FIELD_ClearPlayFlags();
    gMatch.play.reach = uint8_t(GAME_Rand() % 16);
    const int fielding = atbat::BattingSide() ^ 1;
    if (!CTRL_SideHasPad(fielding)) CPU_PrePitchOrders(gMatch.onDeck);
    CTRL_ClearFlagBit();
    // Whatever road the ball took back to the mound (caught by the pitcher from a relay, a
    // foul out of play), each pad pitches or bats this pitch: none is left on a fielder.
    CTRL_ReturnPads();
    OVERLAY_Post(1, 0);
    OVERLAY_Post(8, 0);
    OVERLAY_Post(15, 0);
    PLAY_ResetState();
    // Both deadlines run from here: the second one, left from an earlier pitch, would have
    // passed already, and the computer pitcher then pitched (or threw over) at once, before
    // any runner could take his lead.
    PLAY_SetDeadline(1);
    // The pitch's own flags start clear; no pick-off is asked for yet.
    gMatch.strikeFlag = gMatch.ballFlag = 0;
    gMatch.swingMade = 0;
    gMatch.hitBatsman = 0;
    gMatch.batter.contactMark = 0; // a ball that came close last time stops no swing now
    gMatch.pickoffFlag = 0;
    gMatch.pickoffBaseChoice = kNoPickoffBase;
    gMatch.runPhase = RUNPHASE_LEADOFF;
    SetPickoffThresholds();
    // The ball is live again with the pitcher set: a foul of an earlier pitch is over. Its mark
    // had held every run that crossed the plate since (a bases-loaded walk or hit batsman after
    // a foul scored nobody, and the runner was dropped from the bases uncounted), and its
    // suppressed calls would have spared a runner picked off. So is its flight over the wall: left
    // marked, it made the ball in the pitcher's hands one thrown out of play, and a play that
    // started with no throw (a pick-off he keeps) never ended while he held it.
    gMatch.ball.foul = 0;
    gMatch.ball.overWall = 0;
    gMatch.play.callSuppressed = 0;
}

void FLOW_FieldersWait() {
    FIELD_QueueReadyAnims();
}

void FLOW_PitcherDelivery(int32_t delivery, int32_t side) {
    (void)side;
    if (gMatch.playMode == PLAYMODE_GAME) {
        gMatch.runPhase = RUNPHASE_STEAL;
        gMatch.stealAnnounce = 1;
        RUNNER_CpuStealChoice();
        FIELD_CoverStealBases();
    }
    FieldPlayer *pitcher = Pitcher();
    if (pitcher) {
        // From the wind-up with the bases empty, else from the stretch; the ball leaves his hand
        // at the sequence's release frame.
        const int32_t sequence = RUNNER_AnyOnBase() ? SEQ_STRETCH_PITCH : SEQ_WINDUP;
        gMatch.play.pitchArgument = delivery;
        pitcher->nextSeq = SEQ_NONE;
        ANIM_SetSeq(pitcher, sequence, FIELD_HeadingTo(FIG_Position(pitcher), FIELD_BasePoint(0)),
                    0);
        PLAY_SetStep(pitcher, PLAY_StepRelease, SEQ_ReleaseFrame(sequence));
    }
    FLOW_CloseStrategyPages();
    OVERLAY_Cancel(5, nullptr);
    FLOW_FieldersWait();
}

void FLOW_PreparePitch() {
    if (gMatch.playMode != PLAYMODE_DERBY) {
        OVERLAY_Cancel(1, nullptr);
        OVERLAY_Cancel(8, nullptr);
        OVERLAY_Cancel(15, nullptr);
    }
    BAT_StanceUpdate();
    if (gMatch.batter.stanceIndex == kWideStance) {
        const int8_t shift = int8_t(gMatch.batter.side ? -kWideStanceShift : kWideStanceShift);
        gMatch.plate.batBox[2] = int8_t(gMatch.plate.batBox[2] + shift);
        gMatch.plate.batBox[3] = int8_t(gMatch.plate.batBox[3] + shift);
    }
    gMatch.defenceReady = 0;
    PITCH_Compute();
    FieldPlayer *pitcher = Pitcher();
    const FieldPoint plate = FIELD_BasePoint(0);
    FieldPoint from =
        pitcher ? FIG_Position(pitcher) : gMatch.landmarks[int(LM_SPOTS) + SLOT_PITCHER];
    // He lets go a stride in front of the rubber, at the height of his hand.
    const int32_t dx = plate.x - from.x, dz = plate.z - from.z;
    const int32_t length = int32_t(vectorlength2d(dx, dz));
    if (length > kReleaseStride) {
        from.x += dx * kReleaseStride / length;
        from.z += dz * kReleaseStride / length;
    }
    from.y = kReleaseHeight;
    // The aim offset is across the plate (seen from the mound) and up.
    const int32_t across = gMatch.pitch.aimOffset[0];
    const int32_t acrossX = length ? -dz * across / length : 0;
    const int32_t acrossZ = length ? dx * across / length : 0;
    const FieldPoint target{plate.x + acrossX, kStrikeZoneMiddle + gMatch.pitch.aimOffset[1],
                            plate.z + acrossZ};
    BALL_PitchThrough(from, target);
}

void FLOW_HitBatsman() {
    BAT_RandomAnimation();
    if (!gMatch.hitBatsman) return;
    // He takes first base: once his reaction has played he is sent there as a walked batter
    // is, pushing on the runners he forces (the reaction's own step would walk him off).
    if (FieldPlayer *batter = gMatch.figBatter) PLAY_SetStep(batter, PLAY_StepBatterForced, 0);
    atbat::ShowCall("Walk");
    FIELD_ResetFielders();
    gMatch.ball.velFx.x = -gMatch.ball.velFx.x;
    gMatch.ball.velFx.z = -gMatch.ball.velFx.z;
    RUNNER_ResetFlags();
    FLOW_PitchReaction();
}

int32_t FLOW_StrikeOutExcitement(int32_t inning, int32_t innings) {
    return 400 + inning * 833 / (innings > 0 ? innings : 1);
}

void FLOW_PitchReaction() {
    const bool foul = gMatch.foulFlag != 0;
    const bool hit = gMatch.hitBatsman != 0;
    const bool fourth = gMatch.ballFlag && gMatch.balls >= 4;
    if (RUNNER_FindFlagged(nullptr) && !foul && !fourth && !hit) return;
    const bool visitors = gMatch.battingSideNo != 0;
    const int32_t innings = gMatch.innings ? gMatch.innings : 1;
    int32_t r = 0;
    if (hit) {
        SOUND_Command(visitors ? 130 : 125);
        r = 1;
    } else if (fourth) {
        SOUND_Command(visitors ? 125 : 130);
        CROWD_AddExcitement(1233, 1, 0);
        r = 2;
    } else if (gMatch.strikeFlag && gMatch.strikes >= 3 && gMatch.outs >= 3) {
        if (visitors) SOUND_Command(130);
        CROWD_AddExcitement(FLOW_StrikeOutExcitement(gMatch.inning, innings), 0, 0);
        r = 5;
    } else if (gMatch.strikeFlag && gMatch.strikes >= 3 && gMatch.swingMade) {
        CROWD_AddExcitement(400 + gMatch.inning * 1666 / (3 * innings), 0, 0);
        r = 4;
    } else if (gMatch.strikeFlag && gMatch.strikes >= 3) {
        SOUND_Command(visitors ? 130 : 124);
        CROWD_AddExcitement(400 + gMatch.inning * 1666 / (3 * innings), 0, 0);
        r = 3;
    } else if (foul) {
        r = 6;
    }

    const bool lastInning = gMatch.inning == gMatch.innings;
    if (visitors) {
        if (gMatch.strikeFlag) {
            if (gMatch.strikes == 2) SOUND_Command(130);
            CROWD_AddExcitement(1233 * gMatch.strikes / (lastInning ? 4 : 7), 0, 0);
        } else if (gMatch.ballFlag) {
            if (gMatch.balls == 1 && (randomnum() & 7) == 0) SOUND_Command(124);
            if (gMatch.balls == 2 && gMatch.strikes == 0 && (randomnum() & 1) == 0)
                SOUND_Command(125);
            if (gMatch.balls == 3 && gMatch.strikes == 0) SOUND_Command(125);
            CROWD_AddExcitement(1233 * gMatch.balls / (lastInning ? 6 : 8), 0, 0);
        }
    } else {
        if (gMatch.strikeFlag && gMatch.strikes == 2 && (randomnum() & 3) != 0)
            SOUND_Command(gMatch.swingMade ? 124 : 125);
        if (gMatch.ballFlag) {
            if (gMatch.balls == 1 && (randomnum() & 3) == 0) SOUND_Command(130);
            if (gMatch.balls == 2 && (randomnum() & 1) == 0) SOUND_Command(130);
            if (gMatch.balls == 3) SOUND_Command(130);
        }
    }

    const int32_t batterId = PlayerId(gMatch.figBatter);
    if (gMatch.swingMade && gMatch.batter.swingKind == SWING_BUNT && !foul && !hit) {
        Say(3, "AnnounceBunt", {0, 0, batterId});
        r = 7;
    }

    if (gMatch.play.state != kCatcherHolds) {
        int32_t c = gMatch.plate.pitchLocation & 7;
        const int32_t b = (gMatch.plate.pitchLocation & 24) / 8;
        if (c == 0 || c == 4) {
            if (gMatch.swingMade) SOUND_Command(131);
            if (visitors && (randomnum() & 15) == 0) SOUND_Command(133);
        }
        if (gMatch.batter.side == 0) c = 4 - c;
        if (c > 3) c = 3;
        Say(4, "NonhitPlay",
            {batterId, PlayerId(Pitcher()), gMatch.play.state, 4 * b + c, gMatch.balls,
             gMatch.strikes, r, gMatch.pitch.mph, gMatch.intentionalWalk});
    }
    if (r != 0)
        Say(5, "RandomScoreComment", {gMatch.tally[0][TALLY_RUNS], gMatch.tally[1][TALLY_RUNS]});
}

namespace atbat {

void PhaseDefenseReady() {
    // With the ball in the pitcher's glove no throw is on its way: a receiver the last play
    // left named would be passed over by the fielders' placing below, and a catcher so named
    // would never be sent back to his spot.
    if (PLAY_BallToPitcher()) gMatch.throwReceiver = nullptr;
    BAT_StartSwing();
    gMatch.thrower = nullptr;
    FieldPlayer *pitcher = gMatch.figPitcher, *catcher = gMatch.figCatcher;
    const bool ready = !OVERLAY_IsActive(3) && !OVERLAY_IsActive(9) &&
                       OnSpot(pitcher, gMatch.landmarks[int(LM_SPOTS) + SLOT_PITCHER]) &&
                       OnSpot(catcher, gMatch.landmarks[int(LM_SPOTS) + SLOT_CATCHER]);
    if (!ready) {
        FIELD_AssignFielders(1);
        return;
    }
    if (gMatch.defenceReady) {
        RUNNER_PhaseCheck();
        Go(PHASE_BEGINLEADOFFS);
        return;
    }
    if (AnimLocked(catcher)) return;
    ANIM_SetSeq(catcher, kSeqCatcherSign, 128, 0);
    gMatch.defenceReady = 1;
    if (CPU_ShouldSacBunt() && gMatch.balls == 0 && gMatch.strikes == 0) {
        if (LiveRunnerOn(1) && !RUNNER_FindOnBase(2))
            Say(2, "PrePitchSacBunt", {});
        else if (LiveRunnerOn(3))
            Say(2, "PrePitchSqueezeBunt", {});
        else
            Say(2, "PrePitchBunt4Hit", {});
    }
}

void PhaseBeginLeadoffs() {
    BAT_StartSwing();
    RUNNER_CpuDecide();
    const int32_t holds = PLAY_BallToPitcher();
    if (!holds || !FIELD_AllStill() || AnimLocked(gMatch.figCatcher)) return;
    PrePitchComment();
    FLOW_PrePitchSetup();
    if (FieldPlayer *pitcher = gMatch.figPitcher) {
        // He comes to his set once his present sequence is over (at once if it is): the set's
        // step sounds the pitch and plays it; the delivery, when it comes, replaces it.
        pitcher->nextSeq = SEQ_NONE;
        PLAY_SetStep(pitcher, PLAY_StepPitcherSetEntry, 0);
    }
    Go(PHASE_PITCHSETUP);
}

void PhasePitchSetup() {
    gMatch.atBatFlag = 1;
    PLAY_PitcherRubber();
    PLAY_PitcherIdle();
    RUNNER_CpuDecide();
    FLOW_ComputerPickoff();
    FLOW_DefensePage();
    FLOW_OffensePage();
    RUNNER_NoAction();
    BAT_StartSwing();
    // A person's batter before the pitch: a swing plays (and is spent for this pitch), the bunt
    // button squares him, and letting it go pulls him back.
    BAT_PhaseSwingStart();
    const int32_t released = PITCH_PadSelect();
    gMatch.playSettled = 0;
    if (gMatch.pickoffFlag == 1) {
        // A throw to a base starts a play: the last play's end is no longer on show, so an
        // injury notice waits for this one's end and the runner diagram stays up meanwhile.
        gMatch.betweenPlays = 0;
        gMatch.playOverShown = 0;
        FLOW_CloseStrategyPages();
        OVERLAY_CancelAllButOne();
        FIELD_FaceBatter();
        OVERLAY_Post(16, 0);
        gMatch.targetFlag = 1;
        REPLAY_Reset();
        Go(PHASE_PICKOFF);
        return;
    }
    if (released != 1) return;
    FieldPlayer *pitcher = gMatch.figPitcher;
    const GameRatings *ratings = PITCH_Ratings();
    const int32_t side = pitcher ? FIG_Side(pitcher) : (BattingSide() ^ 1);
    // The plan first: the runner on first goes on a hit-and-run planned for this pitch, not on
    // the last pitch's plan (a stale one sent him with second taken, at counts the plan never
    // picks, or on the next batter's first pitch).
    CPU_PlanAtBat();
    FLOW_PitcherDelivery(ratings ? int32_t(RATINGS_Delivery(*ratings)) : 0, side);
    FIELD_AssignFielders(0);
    FIELD_FaceBatter();
    PLAY_PlateUmpireSet();
    // The ball cursor: the marker shows where the pitch will cross the plate.
    OVERLAY_Post(16, 0);
    gMatch.targetFlag = 1;
    REPLAY_Reset();
    OVERLAY_Cancel(1, nullptr);
    OVERLAY_Cancel(8, nullptr);
    if (gMatch.pitchCount[side] < 65535) ++gMatch.pitchCount[side];
    Go(PHASE_SWINGAWAY);
}

void PhasePickoff() {
    FIELD_AssignFielders(2);
    CROWD_AddExcitement(616, 0, 0);
    gMatch.runPhase = RUNPHASE_PICKOFF;
    RUNNER_CpuLeadChoice();
    gMatch.stealAnnounce = 1;
    gMatch.thrower = gMatch.figPitcher;
    Go(PHASE_GOTBALL);
}

void PhaseSwingAway() {
    // The wind-up: until the release works the charge out, each step counts, and counts as held
    // while the pitcher's pad holds a pitch button.
    if (gMatch.pitch.charge < 0) PITCH_ChargeTick();
    RUNNER_CpuDecide();
    FIELD_CoverStealBases();
    PITCH_Steer();

    int32_t base = 0;
    if (gMatch.stealAnnounce == 1 && RUNNER_FindFlagged(&base)) {
        gMatch.stealAnnounce = 2;
        Say(2, "ActiveStealComment", {base, 1});
        CROWD_AddExcitement(616, 0, 0);
        if (gMatch.battingSideNo == 0 && (randomnum() & 3) == 0) SOUND_Command(130);
    }

    if (gMatch.hitBatsman && gMatch.ball.ballPos.y < kHitBatsmanHeight) {
        FLOW_HitBatsman();
        if (gMatch.hitBatsman) {
            CAM_RequestWideCam();
            Go(PHASE_BATTERWALKED2);
            return;
        }
    }

    const int32_t swing = BAT_SwingUpdate();
    if (swing == 0) return;
    if (swing == 1) {
        FieldPlayer *batter = gMatch.figBatter;
        if (batter) {
            if (batter->animSeq == SEQ_SWING || batter->animSeq == SEQ_SWING_POWER)
                PLAY_SetStep(batter, PLAY_StepBatterOffToFirst, 0);
            else
                PLAY_StepBatterOffToFirst(batter);
            batter->moveMode = 1;
        }
        Go(PHASE_CONTACTMADE);
        return;
    }
    // The pitch is over and did not hit him: one that passed him above the hit height came
    // close (his mark is set) but is called as any other, with no hit-batsman reaction.
    gMatch.hitBatsman = 0;
    if (gMatch.swingMade || gMatch.pendingCode == 1 || gMatch.pendingCode == 2) {
        if (gMatch.pendingCode == 1) gMatch.pendingCode = 0;
        Go(PHASE_STRIKE);
        return;
    }
    Go(gMatch.plate.pitchStrike ? PHASE_STRIKE : PHASE_BALL);
}

void PhaseStrike() {
    gMatch.strikeFlag = 1;
    FLOW_ShowPitchSpeed();
    if (gMatch.pendingCode == 2) {
        gMatch.strikes = 2;
        gMatch.pendingCode = 0;
    }
    ++gMatch.strikes;
    FigureRecord *umpire = gMatch.plateUmpire;
    if (gMatch.strikes < 3) {
        if (umpire) ANIM_SetSeq(umpire, kSeqUmpireStrike, 1024, 0);
    } else {
        CAM_RequestWideCam();
        gMatch.strikeOutFlag = 1;
        if (FieldPlayer *pitcher = gMatch.figPitcher)
            STATS_CreditPitching(int(pitcher->idWord & (ID_SLOTMASK | ID_SIDE)), nullptr, 5);
        if (umpire) {
            ANIM_SetSeq(umpire, kSeqUmpireStrikeThree, 1024, 0);
            umpire->umpActive &= uint16_t(~UMP_STANCEBIT);
        }
        if (FieldPlayer *batter = gMatch.figBatter) {
            batter->playFlags |= PF_OUTSHOWN;
            RUNNER_Retire(batter);
        }
        gMatch.plateAppearance = 1; // his turn is over (the end of the play settles it again)
    }
    CROWD_AddExcitement(616, 0, 0);
    CatcherTakesPitch();
    FLOW_PitchReaction();
    Go(PHASE_STEALING);
    SOUND_Command(115, gMatch.strikes);
    ShowCall("Strike");
}

void PhaseBall() {
    gMatch.ballFlag = 1;
    ++gMatch.balls;
    CROWD_AddExcitement(616, 1, 0);
    ShowCall("Ball");
    FLOW_ShowPitchSpeed();
    CatcherTakesPitch();
    FLOW_PitchReaction();
    if (gMatch.balls >= 4) {
        CAM_RequestWideCam();
        Go(PHASE_BATTERWALKED);
        return;
    }
    Go(PHASE_STEALING);
}

void PhaseStealing() {
    FIELD_ResetFielders();
    const int32_t settled = BAT_CheckSwing();
    if ((RUNNER_FindFlagged(nullptr) || gMatch.play.state == 9) && gMatch.outs < 3) {
        FIELD_ChooseThrowTarget();
        FIELD_AssignFielders(3);
        OVERLAY_Cancel(1, nullptr);
        OVERLAY_Cancel(8, nullptr);
        OVERLAY_Cancel(15, nullptr);
        FIELD_StandFacing(gMatch.figCatcher, 128);
        gMatch.stealAnnounce = 1;
        Go(PHASE_GOTBALL);
        return;
    }
    RUNNER_SendBackUnsafe();
    if (settled == 1) {
        FIELD_AssignFielders(1);
        Go(PHASE_ENDPLAY1);
    }
}

} // namespace atbat
