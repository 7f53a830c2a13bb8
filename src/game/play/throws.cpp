// Throws, tags and force outs; the catcher's return throw and the pitcher between pitches.
#include <cmath>

#include "game/play/ball.h"
#include "game/play/fieldbits.h"
#include "game/play/fixed.h"
#include "game/play/gamerand.h"
#include "game/play/injury.h"
#include "game/play/movement.h"
#include "game/play/playhooks.h"
#include "game/play/runner.h"
#include "game/play/walls.h"

namespace {

constexpr int32_t kNoValue = -1000;
constexpr int32_t kFarBall = 1920;                               // from the pitcher's spot
constexpr int32_t kRelayFromMound = 2400, kRelayFromHome = 3200; // a relay with nothing else
constexpr int32_t kRelayValue = 100;
constexpr int32_t kForcedExtra = 20;
constexpr int32_t kDoublePlayMargin = 7;
constexpr int32_t kCloseMargin = 10;
constexpr int32_t kRelayShare = 39321; // 0.6 of the holder's way to second base
constexpr int32_t kNearestStart = 16000, kNearestBaseStart = 10000000;
constexpr int32_t kShowBallChance = 4915;
constexpr int32_t kChaseReach = 1600, kChaseThrowNear = 800;
constexpr int32_t kPivotReach = 320;
constexpr int32_t kHandOff = 81;
constexpr int32_t kShortThrow = 240, kShortThrowToBase = 560;
constexpr int32_t kHardThrow = 75366; // x 1.15
constexpr int32_t kWildChance = 327, kTiredWildChance = 3276;
constexpr int32_t kTiredCondition = 11;
constexpr int32_t kHeldTurn = 192;
constexpr int32_t kWildShift = 160;
constexpr int32_t kAimHeight = 64;
constexpr int32_t kDoubleArm = 819;

constexpr int32_t kTagReach = 48, kSlideReach = 208, kCallClose = 64;
constexpr int32_t kTagBreaker = 812;
constexpr int32_t kOutExcitement = 1233;
constexpr uint16_t kTouchBackOut = 0x400, kTouchForceOut = 0x200;

constexpr int32_t kCollisionNear = 32, kCollisionBase = 128, kCollisionLook = 160;
constexpr int32_t kLooseChance = 12287;
constexpr int32_t kTossSpeed = 6;

constexpr int32_t kCatcherReturnTicks = 20;
constexpr int32_t kPitcherTakeTicks = 50;
constexpr int32_t kFacePitcherInfield = 640;

// A sequence's hand at the ball's release, from the figure's feet facing +z (x to his left,
// y up before the height scale, z ahead).
struct HandOffset {
    int32_t sequence;
    FieldPoint hand;
};
constexpr HandOffset kHands[] = {
    {SEQ_PICKOFF_TURN, {-30, 88, 20}},  {SEQ_THROW, {-36, 92, 30}},
    {SEQ_THROW_SIDEARM, {-44, 64, 24}}, {SEQ_THROW_HOP, {-36, 96, 36}},
    {SEQ_THROW_TOSS, {-20, 56, 30}},
};
constexpr FieldPoint kOtherHand{-36, 90, 28};
constexpr FieldPoint kCatcherHand{-36, 95, 58};
constexpr FieldPoint kPitcherGlove{0, 80, 37};

bool Retired(const FieldPlayer *r) {
    return (r->idWord & ID_RETIRED) != 0;
}
bool Forced(const FieldPlayer *r) {
    return (r->idWord & ID_FORCED) != 0;
}
bool Back(const FieldPlayer *r) {
    return (r->idWord & ID_RUNNINGBACK) != 0;
}
bool Live(const FieldPlayer *r) {
    return r && (r->idWord & ID_ACTIVE) && !Retired(r);
}
bool LeftHanded(const FieldPlayer *f) {
    return Rated(f, PLAYERINFO_Throws, 0) != 0;
}

// A throw is wound up (the holder is the recorded thrower, his release step waiting) or queued
// in the ball. A thrower knocked down before his release has lost that step: his throw is
// never made, and he is free to throw again.
bool ThrowUnderWay() {
    const FieldPlayer *h = gMatch.ballHolder;
    return (h && gMatch.thrower == h && h->stepFn == FIELD_ReleaseThrow) ||
           gMatch.ball.throwDelay > 0;
}

int32_t TicksToBase(FieldPlayer *f, int32_t base) {
    return PLAY_TicksToReach(f, FIELD_BasePoint(base));
}
int32_t ThrowToBase(FieldPlayer *h, int32_t base) {
    return PLAY_ThrowTicks(h, FIG_Position(h), FIELD_BasePoint(base));
}

// The point of a runner's target: a base, or where his move goes.
FieldPoint RunnerGoal(const FieldPlayer *r) {
    if (r->moveMode <= 4) return FIELD_BasePoint(r->moveMode);
    return TargetOf(r);
}

FieldPlayer *RelayMan(FieldPlayer *holder) {
    const FieldPoint &second = FIELD_BasePoint(2);
    FieldPlayer *nearest[3] = {};
    FIELD_NearestFielders(second, 3, nearest);
    const int32_t limit = FX_Mul(Distance2D(holder, second), kRelayShare);
    FieldPlayer *best = nullptr;
    int32_t bestDistance = kNearestStart;
    for (FieldPlayer *f : nearest) {
        if (!f || f == holder || Distance2D(f, second) >= limit) continue;
        const int32_t d = Distance2D(f, FIG_Position(holder));
        if (d < bestDistance) {
            bestDistance = d;
            best = f;
        }
    }
    return best ? best : gMatch.figPitcher;
}

FieldPlayer *ReceiverFor(int32_t base, FieldPlayer *holder) {
    FieldPlayer *const *covers = gMatch.covers;
    switch (base) {
    case 0:
    case 4: return covers[0] ? covers[0] : gMatch.figCatcher;
    case 1: return covers[1] ? covers[1] : gMatch.fig1B;
    case 2: return covers[2] ? covers[2] : gMatch.fig2B;
    case 3: return covers[3] ? covers[3] : gMatch.fig3B;
    case 10: return RelayMan(holder);
    case BASE_NONE: return gMatch.figPitcher;
    default: return nullptr;
    }
}

// Where the holder's hand lets the ball go.
FieldPoint ReleasePoint(const FieldPlayer *t) {
    FieldPoint hand = kOtherHand;
    for (const HandOffset &h : kHands)
        if (h.sequence == t->animSeq) hand = h.hand;
    hand.y = FX_Mul(hand.y, t->animBaseSpeed ? t->animBaseSpeed : FX_ONE);
    FieldPoint at{t->posX, 0, t->posZ};
    PLAY_RotateAdd(at, hand, t->heading, LeftHanded(t) ? 1 : 0);
    return at;
}

// The holder's chase of a runner he can run down: 1 when he chases.
bool ChaseRunner(FieldPlayer *h, int32_t base, const FieldPoint &aim) {
    const FieldPoint here = FIG_Position(h);
    for (int slot = 3; slot >= 1; --slot) {
        FieldPlayer *r = gMatch.runners[slot];
        if (!r || !r->moving || Retired(r) || r->curBase > 4) continue;
        if (WithinSquare(r, FIELD_BasePoint(r->curBase), kBaseSquare)) continue;
        const bool forward = r->moveMode > r->curBase;
        const FieldPoint goal = RunnerGoal(r);
        if (forward && WithinSquare(h, goal, kBaseSquare)) continue;
        const FieldPoint there = FIG_Position(r);
        const int32_t diff = (FIELD_HeadingTo(there, goal) - FIELD_HeadingTo(here, there)) & 1023;
        const int32_t e = ((diff + 64) >> 7) & 7;
        if (!(r->moveMode == base || r->moveMode == 14 || e == 0) || Forced(r) ||
            Distance2D(here, aim) > kChaseReach)
            continue;
        const int32_t T = PLAY_ThrowTicks(h, here, aim);
        const int32_t R = PLAY_TicksToReach(r, goal);
        const int32_t m = forward ? 30 : 0;
        if (T + 30 < R - m || R < 3 || e == 0 || r->moveMode == 14) {
            h->playFlags |= PF_CHASING;
            PLAY_MoveToTarget(h, here, there, kModeFollow);
            RUNNER_RundownComment(r);
            return true;
        }
    }
    return false;
}

// The situation of the throw base choice as the holder sees it.
ThrowSituation Situation(FieldPlayer *h) {
    ThrowSituation s{};
    const FieldPoint &ball = gMatch.ball.ballPos;
    s.far = Distance2D(ball, PitcherSpot()) > kFarBall;
    s.relayDistance = Distance2D(ball, PitcherSpot()) > kRelayFromMound &&
                      Distance2D(ball, FIELD_BasePoint(0)) > kRelayFromHome;
    s.j = -6;
    for (int k = 0; k < 4; ++k)
        s.j += GAME_Rand() & 3;
    s.outs = gMatch.outs;
    s.holderBase = FIELD_BaseAt(h);
    for (int b = 0; b <= 4; ++b)
        s.throwTicks[b] = ThrowToBase(h, b);
    if (FieldPlayer *cover = gMatch.covers[2]) {
        s.secondCover = true;
        s.coverToFirst = ThrowToBase(cover, 1);
    }
    for (int i = 0; i < 4; ++i) {
        FieldPlayer *r = gMatch.runners[i];
        ThrowRunner &t = s.runners[i];
        if (!r) continue;
        t.present = true;
        t.active = (r->idWord & ID_ACTIVE) != 0;
        t.retired = Retired(r);
        t.forced = Forced(r);
        t.back = Back(r);
        t.safe = RUNNER_IsSafe(r) != 0;
        t.curBase = r->curBase;
        t.moveMode = r->moveMode;
        for (int b = 0; b <= 4; ++b)
            t.run[b] = TicksToBase(r, b);
    }
    return s;
}

void HandOff(FieldPlayer *h, FieldPlayer *receiver) {
    BALL_SetHolder(receiver);
    gMatch.prevHolder = h;
    PLAY_NoteFielderTouch(receiver, nullptr, 0);
    PLAY_AssignToFigure(receiver, h->pad);
    PLAY_HolderOnBase();
}

} // namespace

// ---- the throw base -------------------------------------------------------------------------

ThrowChoice FIELD_ThrowChoice(const ThrowSituation &s) {
    ThrowChoice choice{BASE_NONE, kNoValue, false}, forced{BASE_NONE, kNoValue, false};
    const ThrowRunner &bat = s.runners[0], &first = s.runners[1];
    const bool batterForcedToFirst = bat.present && bat.moveMode == 1 && bat.forced;

    // The double play: the runner from first at second, then the batter at first.
    bool doublePlay = false;
    if (first.present && bat.present && !first.retired && !bat.retired && !first.back &&
        batterForcedToFirst && s.outs < 2 && s.secondCover) {
        const int32_t margin = s.j + bat.run[1] - (s.throwTicks[2] + s.coverToFirst);
        if (margin > kDoublePlayMargin) {
            choice = ThrowChoice{2, s.throwTicks[2], false};
            doublePlay = true;
        }
    }
    // The forced runners: with fewer or more than two outs the first the throw beats, lead
    // runner first; with two outs the biggest margin (the runners ahead count double when the
    // batter is beaten to first anyway).
    if (!doublePlay) {
        const int32_t lead = batterForcedToFirst ? s.j + bat.run[1] - s.throwTicks[1] : kNoValue;
        for (int slot = 3; slot >= 0; --slot) {
            const ThrowRunner &r = s.runners[slot];
            if (!r.present || !r.active || r.retired || !r.forced) continue;
            const int32_t base = r.back ? slot : slot + 1;
            const int32_t R = s.j + r.run[base];
            int32_t m = R - s.throwTicks[base];
            if (R == 0 || m <= -kCloseMargin) continue;
            if (s.outs != 2 && m > 0) {
                choice = ThrowChoice{base, m, false};
                break;
            }
            if (slot == 0 && !r.back) {
                if (m <= 0 && s.far) continue;
            } else if (slot >= 1 && lead > 10) {
                m *= 2;
            }
            if (m > choice.value) choice = ThrowChoice{base, m, false};
        }
    }
    // The forced proposal: the first runner, lead runner first, whom the throw can reach.
    bool metLive = false;
    int firstLive = -1;
    for (int slot = 3; slot >= 0 && firstLive < 0; --slot) {
        const ThrowRunner &r = s.runners[slot];
        if (r.present && r.active && !r.retired) firstLive = slot;
    }
    if (firstLive >= 0) {
        metLive = true;
        for (int slot = firstLive; slot >= 0; --slot) {
            const ThrowRunner &r = s.runners[slot];
            if (!r.present || r.retired) continue;
            const int32_t mm = r.moveMode;
            if (!((mm >= 1 && mm <= 4) || mm == 14)) continue;
            int32_t b;
            if (!r.safe) {
                b = mm == 14 ? r.curBase : mm;
            } else {
                b = r.curBase + 1;
                if (b > 4 || r.run[b] >= s.j + s.throwTicks[b]) continue;
            }
            if (b < 0 || b > 4) continue;
            const int32_t R = s.j + r.run[b];
            const int32_t T = s.throwTicks[b] + kForcedExtra;
            if (T <= R || (R == 0 && !r.safe) || (b > r.curBase && !r.forced)) {
                forced = ThrowChoice{b, T, false};
                break;
            }
            if (s.holderBase == b + 1) {
                // He stands on the base after: the throw there carries the time worked out for
                // base b, so it can lose to a better choice and count as a close play.
                forced = ThrowChoice{b + 1, T, false};
                break;
            }
        }
    }
    // The smaller value wins.
    ThrowChoice result = forced.value > choice.value && choice.base != BASE_NONE ? choice : forced;
    if (result.base == BASE_NONE && metLive) {
        if (choice.base != BASE_NONE)
            result = choice;
        else if (s.relayDistance)
            result = ThrowChoice{10, kRelayValue, false};
    }
    result.hard = result.value > -kCloseMargin && result.value < kCloseMargin;
    return result;
}

void FIELD_ChooseThrowTarget() {
    PlayState &play = gMatch.play;
    FieldPlayer *h = gMatch.ballHolder;
    if (!h) {
        play.throwBase = BASE_NONE;
        return;
    }
    const ThrowChoice c = FIELD_ThrowChoice(Situation(h));
    if (c.hard) play.hardThrow = 1;
    play.throwBase = uint8_t(c.base);
    FieldPlayer *bat = gMatch.runners[0];
    if (bat && bat->curBase == 0 && bat->moveMode == 1 && !AnimHeld(h) && c.base != 1 &&
        ThrowToBase(h, 1) + 10 < bat->moving) {
        play.batterRunnerBeaten = 1;
        // A computer fielder who could have beaten the batter to first plays on a runner ahead
        // of him instead: should the batter reach, he reached on the fielder's choice (had the
        // play on the runner failed, the batted ball would otherwise stand as a hit).
        if (!h->pad && c.base >= 2 && c.base <= 4 && gMatch.batter.hitKind != 0 &&
            !Retired(bat) && !(gMatch.caughtFly & 1))
            gMatch.fieldersChoice = 1;
    }
}

// ---- the throw ------------------------------------------------------------------------------

void FIELD_MakeThrow() {
    FieldPlayer *h = gMatch.ballHolder;
    BallState &ball = gMatch.ball;
    PlayState &play = gMatch.play;
    if (!h || ball.moving || gMatch.outs >= 3 || ThrowUnderWay()) return;
    const bool held = AnimHeld(h);
    if (held && !(h->animSeq == SEQ_DIVE && h->animFrame == kDivePollFrame)) return;

    const int32_t d0 = Distance2D(ball.ballPos, PitcherSpot());
    play.badThrow = 0;
    if (h->idWord & ID_CAUGHTSAFE) {
        h->idWord &= ~ID_CAUGHTSAFE;
        if (h->slot != SLOT_CATCHER && h->moving == 0 && !held && GAME_Rand() < kShowBallChance) {
            // He shows the ball to the umpire, then plays on.
            PLAY_AnimSeq(h, SEQ_SHOW_BALL, HEADING_KEEP, 0);
            h->figFlags |= FIGFLAG_HELD;
            return;
        }
    }

    // Who covers a base is settled afresh for each decision: the fielder the situation sends
    // there now, not the one the pitch began with.
    FIELD_AssignCovers();
    FIELD_ChooseThrowTarget();
    int32_t base = play.throwBase;
    if (h->pad && play.throwWindow <= kPadThrowWindow) {
        // The player throws: until his time runs out the computer does not throw for him.
        const bool first = PLAY_PadQuery(h->pad, 2, 51) != 0;
        const bool second = PLAY_PadQuery(h->pad, 2, 52) != 0;
        if (!first && !second) return;
        base = PLAY_PadFigureBase(h);
        play.throwBase = uint8_t(base);
        play.hardThrow = second ? 0 : 1;
    }
    // A deep ball with nothing to play goes in by a relay, but not from the pitcher: with no
    // base the ball's place is with him (the got-ball state takes him to the mound), and the
    // relay man would only throw it back to him out there, and so on for ever. So too when
    // the throw choice itself names the relay (live runners that no throw can beat).
    if (d0 > kFarBall && base == BASE_NONE && h != gMatch.figPitcher) base = 10;
    if (base == 10 && h == gMatch.figPitcher) return;
    FieldPlayer *receiver = ReceiverFor(base, h);
    if (!receiver) return;

    const FieldPoint here = FIG_Position(h);
    const FieldPoint aim = FIELD_AimPoint(h, receiver);
    if (!h->pad && ChaseRunner(h, base, aim)) return;

    // A holder who covers the base himself never throws there: he runs it over.
    const int32_t target = base == 4 ? 0 : base;
    if ((!h->pad || PadKind(h) == 0) && target >= 0 && target <= 3) {
        const FieldPoint &bp = FIELD_BasePoint(target);
        const int32_t throwTicks = PLAY_ThrowTicks(h, here, bp);
        if (throwTicks + PLAY_TicksToReach(receiver, bp) >= PLAY_TicksToReach(h, bp)) {
            // Quicker to run it there himself.
            const bool runningThere = h->moving && TargetOf(h).x == bp.x && TargetOf(h).z == bp.z;
            if (!runningThere && !FIELD_OnBase(h, target))
                PLAY_RunToPoint(h, here, bp, kModeFollow);
            return;
        }
    }
    if (receiver == h) return;

    const int32_t d = Distance2D(here, aim);
    const FieldPlayer *fromFirst = gMatch.runners[1];
    const bool pivot = base == 1 && FIELD_BaseAt(h) == 2 && gMatch.batter.hitKind != 0 &&
                       fromFirst && Distance2D(h, FIG_Position(fromFirst)) <= kPivotReach;
    if (d < kHandOff) {
        HandOff(h, receiver);
        return;
    }

    int32_t speed = FIELD_ThrowSpeed(h);
    if (!play.hardThrow) {
        if (d > BALL_ThrowRange(speed)) play.badThrow = 2;
    } else {
        speed = FX_Mul(speed, kHardThrow);
        if (d > BALL_ThrowRange(speed))
            play.badThrow = 2;
        else if (gGameOptions.errors && RUNNER_AnyMoving() && GAME_Rand() < kWildChance)
            play.badThrow = 1;
    }
    if (!play.badThrow && gGameOptions.errors && play.hardThrow &&
        Rated(h, LINEUP_Condition, 0) >= uint32_t(kTiredCondition) &&
        GAME_Rand() < kTiredWildChance)
        play.badThrow = 1;

    h->moving = 0;
    const int32_t aimHeading = FIELD_HeadingTo(here, aim);
    int32_t sequence;
    if (!held) {
        if ((h->playFlags & PF_CHASING) && d < kChaseThrowNear) {
            // On the run: the ball goes at once.
            h->playFlags &= ~PF_CHASING;
            gMatch.thrower = h;
            gMatch.throwReceiver = receiver;
            ball.throwSpeed = int16_t(speed);
            FIELD_ReleaseThrow(h);
            PLAY_RunToPoint(receiver, FIG_Position(receiver), aim, kModeFollow);
            h->moving = 4;
            return;
        }
        if (pivot)
            sequence = SEQ_THROW_SIDEARM;
        else if (d < kShortThrow || (d < kShortThrowToBase && base <= 4))
            sequence = SEQ_THROW_SHORT;
        else
            sequence = SEQ_THROW_LONG;
        h->heading = aimHeading;
    } else {
        // Up from his dive: only a throw he is already turned toward.
        const int32_t turn = ((aimHeading - h->heading + 512) & 1023) - 512;
        if (turn > kHeldTurn || turn < -kHeldTurn || d > kFarBall) return;
        h->heading = (h->heading + turn / 2) & 1023;
        h->figFlags &= ~FIGFLAG_HELD;
        sequence = SEQ_THROW_LONG;
    }
    // The call names the base thrown to: 1..3, and 4 for home (a throw base of 0 or 4); a relay
    // or a throw back to the pitcher names none (0) and is not called.
    if (!PracticeMode() && RUNNER_AnyOnBase())
        PLAY_Comment(7, "ThrowPlayByPlay", base == 0 || base == 4 ? 4 : base <= 3 ? base : 0);
    FIELD_StartThrow(h, receiver, sequence, speed, SEQ_ReleaseFrame(sequence));
    if (!receiver->moving) FIELD_FaceBall(receiver);
}

void FIELD_StartThrow(FieldPlayer *thrower, FieldPlayer *receiver, int32_t sequence, int32_t speed,
                      int32_t stepArg) {
    if (!thrower) return;
    PLAY_AnimSeq(thrower, sequence, HEADING_KEEP, 0);
    gMatch.ball.throwSpeed =
        int16_t(GAME_FigurePlayerId(thrower) == kDoubleArm ? 2 * speed : speed);
    gMatch.thrower = thrower;
    gMatch.throwReceiver = receiver;
    if (stepArg < 0)
        FIELD_ReleaseThrow(thrower);
    else
        PLAY_SetStep(thrower, FIELD_ReleaseThrow, stepArg);
}

void FIELD_ReleaseThrow(FigureHead *head) {
    if (!head) return;
    head->stepFn = nullptr;
    head->stepArg = -1;
    FieldPlayer *t = head->figPlayer;
    FieldPlayer *r = gMatch.throwReceiver;
    if (!t || gMatch.thrower != t) return;
    if (!r || gMatch.ballHolder != t) {
        // The ball is no longer his to throw.
        gMatch.thrower = gMatch.throwReceiver = nullptr;
        return;
    }
    PlayState &play = gMatch.play;
    const int32_t speed = gMatch.ball.throwSpeed;
    FieldPoint from = ReleasePoint(t);
    FieldPoint aim = r->moving ? TargetOf(r) : FIG_Position(r);
    aim.y = kAimHeight;
    if (play.badThrow == 1) {
        const int32_t a = GAME_Rand() % 1024;
        aim.x -= FX_Mul(sinlookup(a), kWildShift);
        aim.z += FX_Mul(coslookup(a), kWildShift);
    } else if (play.badThrow == 2) {
        // Beyond his arm: the ball falls short, and nobody is there to take it.
        const int32_t range = BALL_ThrowRange(speed);
        const int32_t d = Distance2D(from, aim);
        if (d > range && d > 0) {
            aim.x = from.x + int32_t(int64_t(aim.x - from.x) * range / d);
            aim.z = from.z + int32_t(int64_t(aim.z - from.z) * range / d);
        }
        gMatch.throwReceiver = nullptr;
    }
    if (OBJ3D_LineBlocked(FIG_Position(t), from)) {
        from.x = t->posX;
        from.z = t->posZ;
    }
    BALL_Throw(from, aim, speed, 0);
    t->playFlags &= ~PF_CHASING;
    play.hardThrow = 0;
}

FieldPoint FIELD_AimPoint(FieldPlayer *thrower, FieldPlayer *receiver) {
    if (!receiver) return FieldPoint{};
    FieldPoint aim{receiver->posX, kAimHeight, receiver->posZ};
    if (!thrower || receiver == thrower || !receiver->moving) return aim;
    const FieldPoint target = TargetOf(receiver);
    if (PLAY_ThrowTicks(thrower, FIG_Position(thrower), target) > receiver->moving)
        return FieldPoint{target.x, kAimHeight, target.z};
    FieldPoint meet{};
    const int32_t speed = FIELD_ThrowSpeed(thrower) << 16;
    const int32_t t = FIELD_Intercept(
        FixPoint{receiver->posFx, 0, receiver->posFz}, FixPoint{receiver->velX, 0, receiver->velZ},
        FixPoint{thrower->posX << 16, 0, thrower->posZ << 16}, speed, &meet);
    if (t == -1) return aim;
    receiver->targetX = meet.x;
    receiver->targetZ = meet.z;
    const int32_t ticks = (t + 0x8000) >> 16;
    receiver->moving = int16_t(ticks > 0x7FFF ? 0x7FFF : ticks);
    return FieldPoint{meet.x, kAimHeight, meet.z};
}

int32_t FIELD_Intercept(const FixPoint &target, const FixPoint &velocity, const FixPoint &chaser,
                        int32_t speed, FieldPoint *out) {
    constexpr double kUnit = 1.0 / 65536.0;
    const double dx = (double(target.x) - double(chaser.x)) * kUnit;
    const double dz = (double(target.z) - double(chaser.z)) * kUnit;
    const double vx = double(velocity.x) * kUnit, vz = double(velocity.z) * kUnit;
    const double s = double(speed) * kUnit;
    const double dd = dx * dx + dz * dz;
    double t = 0.0;
    if (dd != 0.0) {
        // |d + v t| = s t: (v.v - s^2) t^2 + 2 (d.v) t + d.d = 0.
        const double a = vx * vx + vz * vz - s * s;
        const double b = 2.0 * (dx * vx + dz * vz);
        if (a == 0.0) {
            // As fast as the target: one root, when he comes toward the chaser.
            if (b >= 0.0) return -1;
            t = -dd / b;
        } else {
            const double disc = b * b - 4.0 * a * dd;
            if (disc < 0.0) return -1;
            const double root = std::sqrt(disc);
            const double t1 = (-b - root) / (2.0 * a), t2 = (-b + root) / (2.0 * a);
            const double lo = t1 < t2 ? t1 : t2, hi = t1 < t2 ? t2 : t1;
            if (lo > 0.0)
                t = lo;
            else if (hi > 0.0)
                t = hi;
            else
                return -1;
        }
    }
    const double ticks = std::floor(t * 65536.0 + 0.5);
    if (!(ticks < 2147483647.0)) return -1;
    if (out) {
        out->x = int32_t(std::floor(double(target.x) * kUnit + vx * t + 0.5));
        out->y = int32_t(std::floor(double(target.y) * kUnit + 0.5));
        out->z = int32_t(std::floor(double(target.z) * kUnit + vz * t + 0.5));
    }
    return int32_t(ticks);
}

void FIELD_BallTarget() {
    FIELD_InvalidateCandidates();
}

void FIELD_SetThrowPending() {
    PlayState &play = gMatch.play;
    const FieldPlayer *h = gMatch.ballHolder;
    if (!h || !h->pad) {
        play.throwWindow = 0;
        return;
    }
    const int32_t w = play.throwWindow + int32_t(gMatch.steps);
    play.throwWindow = uint8_t(w > 255 ? 255 : w);
}

FieldPlayer *FIELD_NearestToBase(int32_t base) {
    const FieldPoint &p = FIELD_BasePoint(base);
    FieldPlayer *best = nullptr;
    int32_t bestDistance = kNearestBaseStart;
    for (int slot = SLOT_CATCHER; slot <= SLOT_RIGHT; ++slot) {
        FieldPlayer *f = FieldingSlot(slot);
        if (!f || f == gMatch.ballHolder) continue;
        const int32_t d = Distance2D(f, p);
        if (d < bestDistance) {
            bestDistance = d;
            best = f;
        }
    }
    return best;
}

// ---- force outs and tags --------------------------------------------------------------------

void FIELD_CreditOut(FieldPlayer *runner, int32_t base) {
    FieldPlayer *h = gMatch.ballHolder;
    const int32_t runnerBase = runner->curBase;
    if (runnerBase >= 1 && runnerBase <= 3 && gMatch.play.pickoffBase[runnerBase]) {
        PLAY_Comment(9, "PickoffSuccessfulComment", GAME_FigurePlayerId(runner));
        PLAY_Sound(124);
    } else {
        PLAY_Comment(9, "TagPlayByPlay",
                     Distance2D(runner, RunnerGoal(runner)) < kCallClose ? 2 : 1);
    }
    FIELD_CreditFielder(h, BAT_PUTOUTS);
    if (h) PLAY_NoteFielderTouch(h, runner, runnerBase >= base ? kTouchBackOut : kTouchForceOut);
    FIELD_CreditFielder(gMatch.prevHolder, BAT_ASSISTS);
    PLAY_Crowd(kOutExcitement);
}

namespace {
// No force or tag counts once the side is out: the umpire calls nothing after the third out,
// and a fielder still arriving on a bag with the ball must not make a fourth.
bool CallsOff() {
    return gMatch.play.callSuppressed || gMatch.outs >= 3;
}

// A runner about to be put out while the batted ball forces him on, the batter-runner still
// on his way and no fly caught: the defence took that runner instead of the batter, and the
// batter reaching on the play reaches on the fielder's choice, not a hit.
void NoteFieldersChoice(const FieldPlayer *runner) {
    const FieldPlayer *batter = gMatch.runners[0];
    if (gMatch.batter.hitKind == 0 || !batter || runner == batter || Retired(batter) ||
        (gMatch.caughtFly & 1))
        return;
    if (Forced(runner) && !Back(runner)) gMatch.fieldersChoice = 1;
}
} // namespace

void PLAY_HolderOnBase() {
    FieldPlayer *h = gMatch.ballHolder;
    if (!h || CallsOff()) return;
    const int32_t b = FIELD_BaseAt(h);
    if (b == BASE_NONE) return;
    FieldPlayer *r = RUNNER_RunnerBehind(b);
    if (!r || Retired(r) || RUNNER_IsSafe(r)) return;
    UMP_BaseCall(r, b, 0);
    NoteFieldersChoice(r);
    RUNNER_Retire(r);
    FIELD_CreditOut(r, b);
}

void PLAY_ForceAtBase(FieldPlayer *runner) {
    FieldPlayer *h = gMatch.ballHolder;
    if (!h || !runner || ThrowUnderWay() || CallsOff() || Retired(runner)) return;
    if (runner->moveMode == FIELD_BaseAt(h)) PLAY_TagOut(runner, 1);
}

void PLAY_TagAttempts() {
    FieldPlayer *h = gMatch.ballHolder;
    if (!h || ThrowUnderWay() || CallsOff()) return;
    for (int slot = 0; slot < 4; ++slot) {
        FieldPlayer *r = gMatch.runners[slot];
        if (!Live(r) || r->curBase >= 4) continue;
        if (slot == 0 && r->moveMode == 0) continue;
        const bool sliding = ((r->animSeq == SEQ_SLIDE && r->animFrame <= 12) ||
                              (r->animSeq == SEQ_HEADFIRST && r->animFrame <= 9)) &&
                             !Forced(r);
        if (sliding) {
            // He reaches for the slider; the tag comes with the runner's arrival.
            if (FIELD_BaseAt(h) == r->moveMode && h->animSeq != SEQ_TAG &&
                Distance2D(h, FIG_Position(r)) <= kSlideReach)
                PLAY_AnimSeq(h, SEQ_TAG, FIELD_HeadingTo(FIG_Position(h), FIG_Position(r)), 0);
            continue;
        }
        if (WithinSquare(r, FIG_Position(h), kTagReach) && !RUNNER_IsSafe(r)) PLAY_TagOut(r, 1);
        if (!gMatch.ballHolder) return; // knocked loose
    }
}

void PLAY_TagOut(FieldPlayer *runner, int32_t out) {
    if (!runner) return;
    FieldPlayer *h = gMatch.ballHolder;
    const int32_t base = runner->moveMode;
    if (GAME_FigurePlayerId(runner) == kTagBreaker) {
        PLAY_HitByBall(runner);
        if (h) FIELD_KnockLoose(h);
        runner->idWord |= ID_CAUGHTSAFE;
        UMP_BaseCall(runner, base, 1);
        return;
    }
    if (!out) {
        if (!(runner->idWord & ID_CAUGHTSAFE)) {
            runner->idWord |= ID_CAUGHTSAFE;
            UMP_BaseCall(runner, base, 1);
        }
        return;
    }
    if (Retired(runner) || gMatch.outs >= 3) return;
    UMP_BaseCall(runner, base, 0);
    NoteFieldersChoice(runner);
    RUNNER_Retire(runner);
    FIELD_CreditOut(runner, base);
}

void FIELD_Fall(FieldPlayer *figure) {
    figure->moving = 0;
    figure->figFlags &= ~FIGFLAG_HELD;
    const int32_t sequence = (GAME_Rand() & 1) ? SEQ_FALL_BACK : SEQ_FALL_FORWARD;
    PLAY_AnimSeq(figure, sequence, HEADING_KEEP, 0);
    // Down until the fall has played out.
    figure->figFlags |= FIGFLAG_HELD;
}

void FIELD_KnockLoose(FieldPlayer *holder) {
    if (!holder || gMatch.ballHolder != holder) return;
    gMatch.throwReceiver = nullptr;
    const FieldPoint at{holder->posX, 48, holder->posZ};
    BALL_Toss(at, kTossSpeed, (GAME_Rand() * 2) & 0xFFFF);
}

void PLAY_HitByBall(FieldPlayer *figure, int32_t context, int32_t comment) {
    if (!figure || figure->animSeq == SEQ_THROW_LONG || figure->animSeq == SEQ_LUNGE) return;
    FIELD_Fall(figure);
    INJURY_RollPlay(figure, context);
    if (randomnum() & 1)
        PLAY_Comment(9, "InjuryDuration", GAME_FigurePlayerId(figure));
    else
        PLAY_Comment(9, "PlayCollisionComment", comment);
    PLAY_Sound(121, gMatch.ball.speedWord);
}

void FIELD_Collision() {
    FieldPlayer *a = gMatch.chasers[0], *b = gMatch.chasers[1];
    if (!a || !b || a == b || AnimHeld(a) || AnimHeld(b)) return;
    for (const FieldPlayer *f : {a, b})
        for (int base = 0; base <= 3; ++base)
            if (WithinSquare(f, FIELD_BasePoint(base), kCollisionBase)) return;
    if (!WithinSquare(a, FIG_Position(b), kCollisionNear)) return;
    for (const FieldPlayer *f : {a, b}) {
        const FieldPoint ahead{f->posX - kCollisionLook, 0, f->posZ + kCollisionLook};
        if (OBJ3D_LineBlocked(FIG_Position(f), ahead)) return;
    }
    for (FieldPlayer *f : {a, b}) {
        f->moving = 0;
        f->figFlags = 0;
        FIELD_Fall(f);
        INJURY_RollPlay(f, 0);
    }
    PLAY_Comment(9, "PlayCollisionComment", 0);
    PLAY_Sound(124);
    FieldPlayer *holder = gMatch.ballHolder;
    if ((holder == a || holder == b) && GAME_Rand() < kLooseChance) FIELD_KnockLoose(holder);
}

// ---- between pitches ------------------------------------------------------------------------

void FIELD_StepCatcherReturn(FigureHead *head) {
    if (!head) return;
    head->stepFn = nullptr;
    head->stepArg = -1;
    FieldPlayer *c = head->figPlayer;
    FieldPlayer *p = gMatch.figPitcher;
    if (!c || !p || gMatch.ballHolder != c) return;
    const int32_t mirror = LeftHanded(c) ? 1 : 0;
    FieldPoint from{c->posX, 0, c->posZ};
    PLAY_RotateAdd(from, kCatcherHand, kFaceHomeHeading, mirror);
    FieldPoint to{p->posX, 0, p->posZ};
    PLAY_RotateAdd(to, kPitcherGlove, kFacePitcherInfield, mirror);
    const int32_t d = Distance2D(from, to);
    const int32_t speed = (d + kCatcherReturnTicks - 1) / kCatcherReturnTicks;
    BALL_Throw(from, to, speed > 0 ? speed : 1, 0);
    PLAY_Sound(105, gMatch.ball.speedWord);
    gMatch.throwReceiver = p;
    gMatch.thrower = c;
}

int32_t PLAY_BallToPitcher() {
    FieldPlayer *p = gMatch.figPitcher;
    FieldPlayer *c = gMatch.figCatcher;
    FieldPlayer *h = gMatch.ballHolder;
    if (!p) return 0;
    if (h == p) {
        gMatch.play.state = 13;
        const FieldPoint &spot = PitcherSpot();
        if (p->posX == spot.x && p->posZ == spot.z) p->heading = kFacePitcherInfield;
        PLAY_PitcherIdle();
        return 1;
    }
    if (h && h == c) {
        if (c->animSeq != SEQ_CATCHER_THROW_BACK) {
            c->nextSeq = SEQ_NONE;
            PLAY_AnimSeq(c, SEQ_CATCHER_THROW_BACK, kFaceHomeHeading, 0);
            PLAY_SetStep(c, FIELD_StepCatcherReturn, kCatcherReturnFrame);
        }
        return 0;
    }
    FieldPlayer *thrower = gMatch.thrower;
    if (!h && thrower && gMatch.ball.moving && gMatch.ball.ticksLeft > 0) {
        if (gMatch.ball.ticksLeft < kPitcherTakeTicks && p->animSeq != SEQ_PITCHER_TAKE_RETURN) {
            PLAY_AnimSeq(p, SEQ_PITCHER_TAKE_RETURN, HEADING_KEEP, 0);
            PLAY_SetStep(p, PLAY_StepPitcherToRubber, 0);
        }
        return 0;
    }
    // Any other holder, nobody, or the return throw home: the pitcher has it. The ball is dead
    // (a foul, a walk, a hit batter, a home run, the end of a play): every pad goes back to
    // the figure its side starts a pitch with, so a pad's pitcher pitches again; the return
    // throw's pad follows the ball first.
    PadRecord *from = thrower && !h ? thrower->pad : nullptr;
    BALL_Stop();
    BALL_SetHolder(p);
    if (from) PLAY_AssignToFigure(p, from);
    PLAY_ReturnPads();
    gMatch.thrower = gMatch.throwReceiver = nullptr;
    return 1;
}

void PLAY_PitcherIdle() {
    if (!gMatch.ballHolder) return;
    FieldPlayer *p = gMatch.figPitcher;
    const FieldPoint &spot = PitcherSpot();
    if (p && p->posX == spot.x && p->posZ == spot.z && (p->figFlags & FIGFLAG_ENDED) &&
        (GAME_Rand() & 127) == 0) {
        static constexpr int32_t kLooks[3] = {SEQ_PITCHER_LOOK_FIRST, SEQ_PITCHER_LOOK_SECOND,
                                              SEQ_PITCHER_LOOK_THIRD};
        static constexpr int32_t kIdles[11] = {127, 127, 126, 125, 125, 124,
                                               124, 123, 123, 121, 121};
        int32_t occupied[3], n = 0;
        for (int base = 1; base <= 3; ++base)
            if (RUNNER_StandingOn(base)) occupied[n++] = base;
        const int32_t sequence =
            n ? kLooks[occupied[GAME_Rand() % n] - 1] : kIdles[GAME_Rand() % 11];
        PLAY_AnimSeq(p, sequence, HEADING_KEEP, 0);
        PLAY_AnimQueue(p, (GAME_Rand() & 1) ? SEQ_PITCHER_IDLE_B : SEQ_PITCHER_IDLE_A, HEADING_KEEP,
                       65536000);
    }
    // A standing fielder fidgets on one draw in 256. Which fielders stand is known before any
    // draw (a fidget changes only its own fielder), so their draws run in one call up to a
    // fidget's: the same draws in the same order as one call each.
    FieldPlayer *standing[SLOT_TENTH + 1];
    int32_t n = 0;
    for (int slot = SLOT_FIRST; slot <= SLOT_TENTH; ++slot) {
        FieldPlayer *f = gMatch.fieldingSide ? &gMatch.fieldingSide[slot] : nullptr;
        if (f && !f->moving && f->animSeq == SEQ_STAND) standing[n++] = f;
    }
    for (int32_t i = GAME_RandFirstClear(n, 255); i < n; i += 1 + GAME_RandFirstClear(n - i - 1, 255)) {
        FieldPlayer *f = standing[i];
        const int32_t r = GAME_Rand();
        PLAY_AnimSet(f, SEQ_FIDGET, HEADING_KEEP, 0, FX_ONE, FX_ONE + (r % 100 - 50) * 65);
        PLAY_AnimQueue(f, SEQ_STAND, HEADING_KEEP, 65536000);
    }
}

void PLAY_PitcherRubber() {
    FieldPlayer *p = gMatch.figPitcher;
    if (!p || !p->pad) return;
    PlayState &play = gMatch.play;
    if (!gGameOptions.simulation) {
        int32_t step = 0;
        if (PLAY_PadQuery(p->pad, 4, 62))
            step = -1;
        else if (PLAY_PadQuery(p->pad, 4, 63))
            step = 1;
        const int32_t offset = play.rubberOffset + step;
        if (step && offset >= -20 && offset <= 20) {
            play.rubberOffset = int8_t(offset);
            p->posX += step;
            p->posZ += step;
            p->posFx = p->posX << 16;
            p->posFz = p->posZ << 16;
        }
    }
    if (RUNNER_AnyOnBase() && !play.stretch && !AnimHeld(p)) {
        PLAY_AnimSeq(p, SEQ_PITCHER_STRETCH, HEADING_KEEP, 0);
        play.stretch = 1;
    }
}
