// Catches, fielding errors and received throws.
#include "game/play/fielding.h"

#include "game/play/ball.h"
#include "game/play/fieldbits.h"
#include "game/play/fixed.h"
#include "game/play/gamerand.h"
#include "game/play/movement.h"
#include "game/play/playhooks.h"
#include "game/play/runner.h"

namespace {

// Chances, 16.16.
constexpr int32_t kBattedCatch0 = 62914, kBattedCatch7 = 65142; // 0.96 .. 0.994
constexpr int32_t kThrownCatch0 = 65470, kThrownCatch7 = 65535; // 0.999 .. 1.0
constexpr int32_t kKeep0 = 64225, kKeep7 = FX_ONE;              // 0.98 .. 1.0
constexpr int32_t kTiredCatch = 62259, kTiredKeep = 64880;      // 0.95, 0.99
constexpr int32_t kLungeKeep = 655;                             // 0.01
constexpr int32_t kDivePenalty = 55705;                         // 0.85
constexpr int32_t kMovingPenalty = 63569;                       // 0.97
constexpr int32_t kFacingLoss = FX_ONE - 63569;                 // 0.03 over four eighths
constexpr int32_t kFastBall = 20 * FX_ONE, kVeryFastBall = 50 * FX_ONE;
constexpr int32_t kFastFactorTop = 64880, kFastFactorBottom = 32768; // 0.99 .. 0.5
constexpr int32_t kDeflectBand = 52428;                              // 0.8
constexpr int32_t kRampSlow = 100, kRampSpan = 55; // ramp ticks 100 (rating 0) .. 45 (7)
constexpr int32_t kTiredCondition = 11;

// Reach.
constexpr int32_t kReach = 64, kLongReach = 240;
constexpr int32_t kLongReachPlayer = 808;
constexpr int32_t kReachKind1 = 52428, kReachKind2 = 45875; // 0.8, 0.7
constexpr int32_t kReachHeight = 128;
constexpr int32_t kJumpLift = 64, kLeapLift = 128;

constexpr int32_t kCatchExcitement = 616, kDiveExcitement = 1233, kQuietExcitement = 924;
constexpr int32_t kMissExcitement = 616;
constexpr int32_t kGroundOutSpeed = 167563;
constexpr uint16_t kTouchEnd = 0xFFFF;

constexpr int32_t kPitcherDazed = 200;
constexpr int32_t kDeflectingBatter = 802, kBuntDeflectingBatter = 824;

// t is a 16.16 share of the way from low to high. FIELD_CatchChances passes rating / 7, so rating
// 0 gives low and rating 7 gives exactly high.
int32_t Interpolate(int32_t low, int32_t high, int32_t t) {
    return low + FX_Mul(high - low, t);
}

// The ball's speed as the chances read it: 16.16, each component cut to 1/256 first.
int32_t BallSpeed() {
    // The final shift restores the 16.16 scale, so the answer is a multiple of 256. A ball at 20
    // units a tick goes in as 5120 and comes back as 20 * FX_ONE.
    const FixPoint &v = gMatch.ball.velFx;
    const int32_t c[3] = {v.x >> 8, v.y >> 8, v.z >> 8};
    return int32_t(vectorlength3d(c) << 8);
}

// 0.99 at 20 units a tick down to 0.5 at 50 and above.
int32_t FastBallFactor(int32_t v) {
    // There is no lower clamp: below 20 units a tick the result would rise past 0.99, so call it
    // for fast balls, as FIELD_CatchChances does. Halfway, at 35 units a tick, it gives 48824,
    // about 0.745. The product needs 64 bits.
    if (v >= kVeryFastBall) return kFastFactorBottom;
    return kFastFactorTop - int32_t(int64_t(kFastFactorTop - kFastFactorBottom) * (v - kFastBall) /
                                    (kVeryFastBall - kFastBall));
}

// 1.0 less 0.03 for each four eighths of a turn between his heading and where the ball comes
// from.
int32_t FacingFactor(const FieldPlayer *f) {
    const FixPoint &v = gMatch.ball.velFx;
    // The negated velocity points back to where the ball came from, in the same 1024ths of a turn
    // as heading.
    const int32_t from = iatan2(v.x, -v.z) & 1023;
    int32_t diff = (f->heading - from) & 1023;
    // Folds the difference to at most half a turn, so 900 becomes 124. The division then drops the
    // remainder: 300 counts as two eighths and costs 0.015, while anything under 128 costs
    // nothing.
    if (diff > 512) diff = 1024 - diff;
    const int32_t eighths = diff / 128;
    return FX_ONE - eighths * kFacingLoss / 4;
}

bool Fair(const FieldPoint &p) {
    // The foul lines run from home along +z and -x, so fair ground is this quarter, and a ball
    // exactly on a line is fair.
    return p.x <= 0 && p.z >= 0;
}


// The catch remark of a fly caught on the fly.
void CatchComment(const FieldPlayer *f, int32_t grade) {
    const int32_t remark = PLAY_CatchRemark();
    const int32_t id = GAME_FigurePlayerId(f);
    // Bit 0 of the remark gives the general line for any fielder. Without it, slots below
    // SLOT_LEFT and hit kinds other than 1 get no remark, and bit 1 picks the routine line for a
    // grade 1 catch.
    if (remark & 1) {
        PLAY_Comment(10, "CatchPlayByPlay", id);
        return;
    }
    if (f->slot < SLOT_LEFT || gMatch.batter.hitKind != 1) return;
    if ((remark & 2) && grade == 1)
        PLAY_Comment(10, "PlayOutfieldFlyRoutine", id);
    else
        PLAY_Comment(10, "CatchPlayByPlay", id);
}

// The fielder's catching sequence once he has the ball, then the turn toward the throw base.
void CatchAnimation(FieldPlayer *f) {
    // A held figure keeps his present sequence and gets no step to turn him toward the throw base.
    if (AnimHeld(f)) return;
    const BallState &b = gMatch.ball;
    const int32_t y = b.ballPos.y;
    int32_t sequence, frame = 0;
    // The ball's height picks the sequence. For a running fielder it is above 96, below 48, or the
    // band between, which enters the stopping sequence at kRunningCatchFrame instead of its start.
    // Clearing moving ends his run.
    if (f->moving) {
        f->moving = 0;
        if (y > 96)
            sequence = SEQ_CATCH_RUNNING_HIGH;
        else if (y < 48)
            sequence = SEQ_CATCH_RUNNING_LOW;
        else
            sequence = SEQ_RUNNER_STOP, frame = kRunningCatchFrame;
    } else if (y < 32) {
        // Each axis is tested on its own, so a ball at 4 units a tick in both x and z still counts
        // as slow.
        const bool slow = std::abs(b.velFx.x) < 5 * FX_ONE && std::abs(b.velFx.z) < 5 * FX_ONE;
        sequence = slow ? SEQ_CATCH_LOW : SEQ_CATCH_LOW_FAST;
    } else {
        sequence = SEQ_CATCH_HIGH;
    }
    PLAY_AnimSeq(f, sequence, FIELD_HeadingTo(FIG_Position(f), b.launchPos), frame);
    PLAY_SetStep(f, PLAY_StepFaceThrowBase, 0);
    if (VisitorsBat()) PLAY_Sound(130);
}

// A fielder waiting under a fly: he faces it and raises the glove in time.
void WaitUnderBall(FieldPlayer *f) {
    const BallState &b = gMatch.ball;
    // Once the receiving sequence has begun he is no longer turned, so the glove movement is not
    // restarted. A fielder still moving gets just the heading, without the standing pose.
    if (f->animSeq != SEQ_RECEIVE) {
        const int32_t heading = FIELD_HeadingTo(FIG_Position(f), b.ballPos);
        if (f->moving == 0)
            FIELD_StandFacing(f, heading);
        else
            f->heading = heading;
    }
    if (b.ticksLeft >= 37) return;
    const int64_t flat = vectorlength2d(b.velFx.x >> 8, b.velFx.z >> 8);
    const int64_t fall = std::abs(b.velFx.y >> 8);
    // Steep means falling at more than five sixths of the flat speed: flat 10 with fall 9 is steep
    // (50 < 54), flat 10 with fall 8 is not (50 < 48 fails). A steep ball raises the glove as soon
    // as this point is reached, a flatter one at 6 ticks left.
    const bool steep = flat * 5 < fall * 6;
    if (((steep && b.ticksLeft <= 39) || (!steep && b.ticksLeft <= 6)) && f->animSeq != SEQ_RECEIVE)
        PLAY_AnimSeq(f, SEQ_RECEIVE, HEADING_KEEP, 0);
}

} // namespace

// Called from CatchInReach before the chance is rolled, so a dropped ball is counted as well as a
// caught one. The pitcher's throwing hand counts as 0 when there is no pitcher or he has no lineup
// entry.
void FIELD_CreditFairBall() {
    const BallState &b = gMatch.ball;
    const FieldPlayer *p = gMatch.figPitcher;
    const int left = p && p->lineup ? int(PLAYERINFO_Throws(*p->lineup)) : 0;
    STATS_CreditFairBall(b.flightKind == FLIGHT_BATTED ? 1 : 0,
                         iatan2w(-b.ballPos.x, b.ballPos.z) & 0xFFFF, gMatch.batter.hitKind,
                         FIG_StatsId(gMatch.figBatter), left);
}

// ---- shared credits -------------------------------------------------------------------------

void FIELD_CreditFielder(const FieldPlayer *fielder, int32_t stat) {
    // Null is accepted so that CatchInReach can pass prevHolder for the assist without checking
    // that there was one.
    if (!fielder) return;
    const FieldPlayer *p = gMatch.figPitcher;
    const int left = p && p->lineup ? int(PLAYERINFO_Throws(*p->lineup)) : 0;
    STATS_CreditBatting(FIG_StatsId(fielder), nullptr, stat, left);
}

// ---- ratings and chances --------------------------------------------------------------------

int32_t FIELD_FieldingRating(FieldPlayer *fielder) {
    if (!fielder || !fielder->lineup) return 0;
    int32_t rating = int32_t(LINEUP_Fielding(*fielder->lineup));
    const int32_t natural = int32_t(PLAYERINFO_PositionCode(*fielder->lineup));
    // Playing away from the natural position lowers the rating. First and third stand in for each
    // other without loss, as do second and short. A first baseman rated 5 playing short drops to
    // 2; a pitcher rated 3 catching would be -1 and is raised to 0.
    auto is = [natural](int32_t a, int32_t b) { return natural == a || natural == b; };
    switch (fielder->slot) {
    case SLOT_FIRST:
    case SLOT_THIRD:
        if (!is(POS_FIRST, POS_THIRD)) rating -= 1;
        break;
    case SLOT_SECOND:
    case SLOT_SHORT:
        if (!is(POS_SECOND, POS_SHORT)) rating -= 3;
        break;
    case SLOT_LEFT:
    case SLOT_CENTER:
    case SLOT_RIGHT:
        if (natural < POS_LEFT || natural > POS_RIGHT) rating -= 1;
        break;
    case SLOT_CATCHER:
        if (natural != POS_CATCHER) rating -= 4;
        break;
    case SLOT_PITCHER:
        if (natural != POS_PITCHER) rating -= 2;
        break;
    default: break;
    }
    return rating < 0 ? 0 : rating;
}

// Works out the chance of a clean catch (catchP) and the limit below which a miss is still knocked
// back (keepP), as 16.16 factors multiplied one after another. The fielder must not be null, since
// his sequence is read directly.
CatchChances FIELD_CatchChances(FieldPlayer *fielder) {
    const BallState &b = gMatch.ball;
    const int32_t t = (FIELD_FieldingRating(fielder) << 16) / 7;
    const bool batted = b.flightKind == FLIGHT_BATTED;
    int32_t speedFactor = FX_ONE;
    CatchChances c{};
    if (batted) {
        // A ball hit hard at him comes before he is ready: the chances ramp up over the ticks
        // since the launch, faster for a better fielder.
        const int32_t ramp = kRampSlow - ((kRampSpan * t) >> 16);
        // Thirty ticks after the launch a fielder rated 0 (ramp 100) has 0.3 of his chance and one
        // rated 7 (ramp 45) about 0.67. Once the ramp is over the factor stays at 1.0.
        const int64_t f = (int64_t(b.flightTicks) << 16) / ramp;
        speedFactor = f < FX_ONE ? int32_t(f) : FX_ONE;
        c.catchP = FX_Mul(Interpolate(kBattedCatch0, kBattedCatch7, t), speedFactor);
    } else {
        c.catchP = Interpolate(kThrownCatch0, kThrownCatch7, t);
    }
    c.keepP = FX_Mul(Interpolate(kKeep0, kKeep7, t), speedFactor);
    // A fielder without a lineup entry reads as condition 0 and so is not tired.
    if (Rated(fielder, LINEUP_Condition, 0) >= uint32_t(kTiredCondition)) {
        c.catchP = FX_Mul(c.catchP, kTiredCatch);
        c.keepP = FX_Mul(c.keepP, kTiredKeep);
    }
    const int32_t v = BallSpeed();
    const bool fast = v > kFastBall;
    const bool diving = DivingOrJumping(fielder);
    const int32_t seq = fielder->animSeq;
    // A fielder in the middle of a lunge or a throw has practically no chance of a fast ball. This
    // branch is tested first, so the diving and moving penalties are not added to it.
    if (seq == SEQ_LUNGE || seq == SEQ_THROW_LONG || seq == SEQ_THROW_SHORT) {
        c.catchP = 0;
        c.keepP = FX_Mul(c.keepP, kLungeKeep);
    } else if (diving) {
        c.catchP = FX_Mul(c.catchP, kDivePenalty);
        c.keepP = FX_Mul(c.keepP, kDivePenalty);
    } else if (fielder->moving && fast) {
        c.catchP = FX_Mul(c.catchP, kMovingPenalty);
        c.keepP = FX_Mul(c.keepP, kMovingPenalty);
    }
    if ((diving || fielder->moving) && fast && batted) {
        const int32_t facing = FacingFactor(fielder);
        c.catchP = FX_Mul(c.catchP, facing);
        c.keepP = FX_Mul(c.keepP, facing);
    }
    // Throws keep speedFactor at 1.0 and skip this. The ramp counts again here: a rested fielder
    // rated 0, standing still, 50 ticks after the launch with the ball at 35 units a tick has 0.96
    // * 0.5, then times 0.5 * 0.745, about 0.18.
    if (speedFactor < FX_ONE && fast) {
        const int32_t m = FX_Mul(speedFactor, FastBallFactor(v));
        c.catchP = FX_Mul(c.catchP, m);
        c.keepP = FX_Mul(c.keepP, m);
    }
    // Has to stay last, because it overrides all the penalties above, even the lunge. At exactly
    // 20 units a tick the ball is neither slow nor fast, and the computed chances stand.
    if (v < kFastBall) c.catchP = c.keepP = FX_ONE;
    return c;
}

int32_t FIELD_CatchOutcome(const CatchChances &c, int32_t r, int32_t forced) {
    // Forced results are settled before the roll r is looked at.
    if (forced == CATCH_FORCE_KNOCK) return CATCH_KNOCKED_BACK;
    if (forced == CATCH_FORCE_DEFLECT) return CATCH_DEFLECTED;
    // The chances are scaled to r's range, 0..32767. With catchP 0.5 and keepP 0.7, r up to about
    // 16,383 is caught, up to about 22,937 knocked back, up to about 28,671 deflected (0.8 of r is
    // still within keep), and above that it goes through.
    const int32_t keep = FX_Mul(c.keepP, 32767);
    if (r <= FX_Mul(c.catchP, 32767)) return CATCH_CAUGHT;
    if (r <= keep) return CATCH_KNOCKED_BACK;
    if (FX_Mul(r, kDeflectBand) <= keep) return CATCH_DEFLECTED;
    return CATCH_THROUGH;
}

// ---- the attempt ----------------------------------------------------------------------------

int32_t FIELD_CatchOrDrop(FieldPlayer *fielder) {
    if (!fielder) return 0;
    BallState &b = gMatch.ball;
    PlayState &play = gMatch.play;
    const bool batted = b.flightKind == FLIGHT_BATTED;
    // Against these batters a ball still in the air is not rolled for: it comes off the pitcher
    // and is reported as a miss. The second batter needs hit kind 5 as well.
    if (batted && b.notLanded && fielder == gMatch.figPitcher) {
        const int32_t batter = GAME_FigurePlayerId(gMatch.figBatter);
        if (batter == kDeflectingBatter ||
            (batter == kBuntDeflectingBatter && gMatch.batter.hitKind == 5)) {
            FIELD_PitcherDeflects();
            return 0;
        }
    }
    const CatchChances chances = FIELD_CatchChances(fielder);
    const int32_t outcome = FIELD_CatchOutcome(chances, GAME_Rand(), play.forcedOutcome);
    if (play.forcedOutcome == CATCH_FORCE_KNOCK || play.forcedOutcome == CATCH_FORCE_DEFLECT)
        play.forcedOutcome = 0;
    // Any earlier error kind is lost here, so a caller that needs it must read it before the call,
    // as FIELD_ReceiveThrow does. A forced outcome likewise serves for one attempt.
    play.errorKind = 0;

    FieldPlayer *receiver = gMatch.throwReceiver;
    FieldPlayer *thrower = gMatch.thrower;
    int32_t result = 1;
    // A failed roll counts as a miss only with the errors option on and some runner moving.
    // Otherwise it falls to the branch below and the ball is caught after all.
    if (outcome != CATCH_CAUGHT && gGameOptions.errors && RUNNER_AnyMoving()) {
        // The miss stands.
        const bool inAir = b.notLanded != 0;
        // A ball that goes through him gets neither change and keeps its flight.
        if (outcome == CATCH_KNOCKED_BACK)
            BALL_ReverseVelocity();
        else if (outcome == CATCH_DEFLECTED)
            BALL_Deflect();
        if (batted && inAir && Fair(b.ballPos)) b.fairForGood = 1;
        PLAY_Crowd(kMissExcitement);
        PLAY_SetStartDelay(fielder);
        // Leaves between half and just under the whole of the start delay: 20 becomes 10 to 19.
        // The test for half > 0 avoids a remainder by zero when the delay is 0 or 1. Until the
        // delay runs out FIELD_FielderCatch ignores him.
        const int32_t half = fielder->delayTicks / 2;
        fielder->delayTicks = uint8_t(half + (half > 0 ? GAME_Rand() % half : 0));
        // A missed throw is kind 4. For a batted ball, a deflection is 2 (hit kind 2 in the air)
        // or 3, and other misses are 1 for hit kinds 1 and 4 in the air. A grounder knocked back
        // keeps 0, no error.
        const uint8_t hit = gMatch.batter.hitKind;
        if (!batted)
            play.errorKind = 4;
        else if (outcome == CATCH_DEFLECTED && hit == 2 && inAir)
            play.errorKind = 2;
        else if (outcome == CATCH_DEFLECTED)
            play.errorKind = 3;
        else if ((hit == 1 || hit == 4) && inAir)
            play.errorKind = 1;
        result = 0;
    } else {
        if (DivingOrJumping(fielder) && b.notLanded) {
            PLAY_Sound(VisitorsBat() ? 130 : 124);
            PLAY_Crowd(kDiveExcitement);
        } else if (!receiver && !thrower) {
            if (VisitorsBat()) PLAY_Sound(130);
            PLAY_Crowd(kQuietExcitement);
        }
        BALL_Dead(0);
        // A completed throw makes the receiver the holder and hands him the thrower's pad. For a
        // batted ball CatchInReach names the holder itself.
        if (receiver && thrower) {
            BALL_SetHolder(receiver);
            PLAY_NoteFielderTouch(receiver, nullptr, 0);
            PLAY_AssignToFigure(receiver, thrower->pad);
            PLAY_HolderOnBase();
        }
    }
    // The throw is over whether it was held or dropped, so callers that need the thrower must read
    // him before the call.
    gMatch.throwReceiver = gMatch.thrower = nullptr;
    play.catchStarted = 0;
    return result;
}

namespace {

// A fielder within the longest reach of the ball along both lines (dx and dz apart): his own
// reach and the ball's height decide.
bool WithinReach(const FieldPlayer *fielder, int32_t dx, int32_t dz) {
    int32_t reach = GAME_FigurePlayerId(fielder) == kLongReachPlayer ? kLongReach : kReach;
    // A fielder under pad control may reach less far: 64 becomes about 51 for kind 1 and about 45
    // for kind 2.
    switch (PadKind(fielder)) {
    case 1: reach = FX_Mul(reach, kReachKind1); break;
    case 2: reach = FX_Mul(reach, kReachKind2); break;
    default: break;
    }
    // Jumping moves the whole height band up instead of widening it. A ball at 150 is over a
    // standing fielder's limit of 128 but counts as 86 in a jump, while one at 40 becomes -24 and
    // passes under him. The leap lifts him between its two top frames alone.
    int32_t h = gMatch.ball.ballPos.y;
    if (fielder->animSeq == SEQ_JUMP) h -= kJumpLift;
    if (fielder->animSeq == SEQ_LEAP && fielder->animFrame >= kLeapTopFirst &&
        fielder->animFrame <= kLeapTopLast)
        h -= kLeapLift;
    return dx < reach && dz < reach && h >= 0 && h < kReachHeight;
}

// The ball in his reach: caught or dropped (out of line: the nine are tested every step, and
// nearly every test ends out of reach).
[[gnu::noinline]] void CatchInReach(FieldPlayer *fielder) {
    BallState &b = gMatch.ball;
    PlayState &play = gMatch.play;
    FIELD_CreditFairBall();
    // Later lines override earlier ones, so a dive gives 0 even on the run. The grade affects the
    // remarks alone, which look for 1 (routine) and 0 (diving).
    int32_t grade = 1;
    if (gMatch.batter.hitKind == 2 && b.notLanded) grade = -2;
    if (fielder->moving) grade = -1;
    if (DivingOrJumping(fielder)) grade = 0;

    if (!FIELD_CatchOrDrop(fielder)) {
        if ((randomnum() & 7) == 0 && VisitorsBat())
            PLAY_Sound(124);
        else if ((randomnum() & 7) == 0)
            PLAY_Sound(130);
        // A miss with the ball still in the air marks a dropped fly, which also silences the later
        // out remarks. The error is noted if FIELD_CatchOrDrop gave it a kind.
        if (b.notLanded) {
            play.droppedFly = 1;
            play.droppingSlot = uint8_t(FIG_RosterSlot(fielder));
            if (play.errorKind) FIELD_NoteError(fielder);
            return;
        }
        if (!PracticeMode()) PLAY_Comment(15, "DropPlayByPlay", GAME_FigurePlayerId(fielder));
        // With the ball already down, just a missed throw stays an error; the kinds set for batted
        // balls are wiped before the test below.
        if (play.errorKind != 4) play.errorKind = 0;
        if (play.errorKind) FIELD_NoteError(fielder);
        return;
    }

    // For a fly this is followed by a second call that names the batter. Both have the same slot,
    // so PLAY_NoteFielderTouch merges them into one entry.
    PLAY_NoteFielderTouch(fielder, nullptr, 0);
    bool batterOut = false;
    if (b.notLanded) {
        if (play.robbedHomeRun) {
            PLAY_Comment(8, "NoHomerun", 0);
            play.robbedHomeRun = 0;
        }
        // Cleared inside the branch that tests it, so batterOut carries the fact on to the remarks
        // below.
        b.notLanded = 0;
        play.flyBall = 0; // caught: no longer in the air, so the runners may tag and go
        if (fielder->moving) PLAY_AnimSeq(fielder, SEQ_CATCH_RUNNING_HIGH, HEADING_KEEP, 0);
        FieldPlayer *batter = BatterRunner();
        RUNNER_Retire(batter);
        PLAY_NoteFielderTouch(fielder, batter, 0);
        batterOut = true;
        // Keeps the top bit and sets the rest to 1: 0x80 becomes 0x81.
        gMatch.caughtFly = uint8_t((gMatch.caughtFly & 0x80) | 1);
        FIELD_CreditFielder(fielder, BAT_PUTOUTS);
        FIELD_CreditFielder(gMatch.prevHolder, BAT_ASSISTS);
        RUNNER_MarkOffBase();
        PLAY_Sound(113, b.speedWord);
        fielder->idWord |= ID_CAUGHTSAFE;
        CatchComment(fielder, grade);
    }
    if (!PracticeMode() && !play.droppedFly) {
        const uint8_t hit = gMatch.batter.hitKind;
        const int32_t id = GAME_FigurePlayerId(fielder);
        // The factor is about 2.557, so the remark needs a speedWord of 20 or more: 20 gives 51,
        // while 19 gives less than 49.
        if (hit == 3 && FX_Mul(b.speedWord, kGroundOutSpeed) > 49)
            PLAY_Comment(10, "PlayGroundOut", id);
        else if (hit == 2 && batterOut)
            PLAY_Comment(10, grade == 0 ? "PlayOutfieldLineDriveDiving" : "PlayLineDriveOut", id);
    }
    // The holder and the throw target are settled before CatchAnimation, whose step turns him
    // toward the throw base.
    BALL_SetHolder(fielder);
    PLAY_HolderOnBase();
    FIELD_ChooseThrowTarget();
    PLAY_Crowd(kCatchExcitement);
    CatchAnimation(fielder);
}

} // namespace

void FIELD_FielderCatch(FieldPlayer *fielder) {
    if (!fielder) return;
    const BallState &b = gMatch.ball;
    // The delay left by a drop keeps the same fielder from trying again at once on the next step.
    if (!b.moving || fielder->delayTicks || b.overWall) return;
    // A flight of kind 4 can be taken here on the ground alone; in the air it is left to
    // FIELD_ReceiveThrow.
    if (b.ballPos.y != 0 && b.flightKind == 4) return;

    const int32_t dx = std::abs(fielder->posX - b.ballPos.x);
    const int32_t dz = std::abs(fielder->posZ - b.ballPos.z);
    // No reach is longer than the long one (the pad kinds only shorten it): a fielder as far from
    // the ball along either line is out of reach whatever his own, which is then not looked up.
    static_assert(kReach <= kLongReach && FX_Mul(kLongReach, kReachKind1) <= kLongReach &&
                  FX_Mul(kLongReach, kReachKind2) <= kLongReach);
    if (dx < kLongReach && dz < kLongReach && WithinReach(fielder, dx, dz)) {
        CatchInReach(fielder);
        return;
    }
    // The match must be exact: he waits for the ball only when standing on its landing point.
    if (b.landingPos.x == fielder->posX && b.landingPos.z == fielder->posZ && b.notLanded &&
        !AnimHeld(fielder))
        WaitUnderBall(fielder);
}

void FIELD_AllFieldersCatch() {
    // Slots are tried in order, so of two fielders in reach the lower slot gets the first attempt.
    // FieldingSlot gives null when no side is fielding, and the call then does nothing.
    for (int slot = SLOT_CATCHER; slot <= SLOT_RIGHT; ++slot)
        FIELD_FielderCatch(FieldingSlot(slot));
}

void FIELD_ReceiveThrow() {
    FieldPlayer *r = gMatch.throwReceiver;
    if (gMatch.ballHolder || !r) return;
    BallState &b = gMatch.ball;
    PlayState &play = gMatch.play;
    auto attempt = [r]() { // play names the match's own record: nothing to capture
        // A throw already marked a throwing error that is not held is the thrower's error; a
        // good throw dropped is the receiver's.
        const FieldPlayer *erring = play.errorKind == 4 && gMatch.thrower ? gMatch.thrower : r;
        // The erring fielder has to be picked above this call, because it resets errorKind and
        // clears the thrower.
        if (FIELD_CatchOrDrop(r)) return;
        if (!PracticeMode()) PLAY_Comment(15, "DropPlayByPlay", GAME_FigurePlayerId(r));
        if (play.errorKind) FIELD_NoteError(erring);
    };
    if (b.flightKind == FLIGHT_LOOSE) {
        // A loose flight takes at least two calls: one sets catchStarted, and a later one makes
        // the attempt, for a standing receiver once his sequence reaches the glove frame.
        if (play.catchStarted) {
            if (r->moving || (r->animSeq == SEQ_RECEIVE && r->animFrame >= kReceiveGloveFrame))
                attempt();
        } else if (b.ticksLeft < 7) {
            // Turning the bad throw into kind 4 before the attempt is what charges a drop to the
            // thrower instead of the receiver.
            if (play.badThrow) {
                play.badThrow = 0;
                play.errorKind = 4;
            }
            if (!r->moving) {
                // A held receiver leaves catchStarted at 0, so the next call tries again.
                if (!AnimHeld(r)) {
                    const FieldPoint from =
                        gMatch.thrower ? FIG_Position(gMatch.thrower) : b.ballPos;
                    PLAY_AnimSeq(r, SEQ_RECEIVE, FIELD_HeadingTo(FIG_Position(r), from), 0);
                    play.catchStarted = 1;
                }
            } else if (r->moving < b.ticksLeft && Distance2D(r, b.ballPos) <= kReach) {
                play.catchStarted = 1;
            }
        }
    } else if (b.flightKind == 4 && b.ticksLeft < 4) {
        // This kind of flight needs no glove sequence first; the attempt comes directly in its
        // last ticks.
        attempt();
    }
}

void FIELD_NoteError(const FieldPlayer *fielder) {
    // The first error stands: while errorFlag is set, later ones do not replace the fielder.
    if (!fielder || gMatch.errorFlag) return;
    gMatch.errorFlag = 1;
    gMatch.errorFielder = uint8_t(FIG_RosterSlot(fielder));
}

void FIELD_PitcherDeflects() {
    BallState &b = gMatch.ball;
    // Judged before BALL_Deflect, so that the place where he touched the ball decides.
    if (b.flightKind == FLIGHT_BATTED && b.notLanded && Fair(b.ballPos)) b.fairForGood = 1;
    BALL_Deflect();
    FieldPlayer *pitcher = gMatch.figPitcher;
    PLAY_HitByBall(pitcher, 4, 2);
    gMatch.play.errorKind = 2;
    gMatch.thrower = gMatch.throwReceiver = nullptr;
    // A nonzero delay bars him from FIELD_FielderCatch, so others must field the deflected ball.
    if (pitcher) pitcher->delayTicks = kPitcherDazed;
    gMatch.play.catchStarted = 0;
}

// ---- the touch chain ------------------------------------------------------------------------

void PLAY_NoteFielderTouch(FieldPlayer *fielder, FieldPlayer *runner, int32_t flags) {
    if (!fielder) return;
    uint16_t entry = uint16_t(fielder->slot | flags);
    // The low byte holds the slot and the runner's base sets a bit above it: slot 3 with a runner
    // whose curBase is 1 gives 0x1003. That base's pending force is settled at the same time. A
    // curBase above 3 leaves no mark.
    if (runner && runner->curBase <= 3) {
        entry = uint16_t(entry | (0x800u << runner->curBase));
        gMatch.play.pendingForce[runner->curBase] = 0;
    }
    uint16_t *chain = gMatch.touchChain;
    int n = 0;
    // Stops at the end mark or at the full length, since a full chain has no end mark.
    while (n < kTouchChain && chain[n] != kTouchEnd)
        ++n;
    // Touches in a row by one fielder share an entry, and their flags and base bits add up.
    if (n > 0 && (chain[n - 1] & 0xFF) == fielder->slot) {
        chain[n - 1] = uint16_t(chain[n - 1] | entry);
        return;
    }
    // A full chain drops its oldest touch and moves the rest down, so the latest ones are kept in
    // order.
    if (n == kTouchChain) {
        for (int i = 1; i < kTouchChain; ++i)
            chain[i - 1] = chain[i];
        n = kTouchChain - 1;
    }
    chain[n] = entry;
    if (n + 1 < kTouchChain) chain[n + 1] = kTouchEnd;
}

void PLAY_ClearTouches() {
    // Marks the whole array, so the next touch is written to entry 0.
    for (uint16_t &t : gMatch.touchChain)
        t = kTouchEnd;
}
