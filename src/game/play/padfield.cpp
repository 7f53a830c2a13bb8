// The pad-controlled fielders, the chase step, dives, jumps and crashes into the wall.
#include "game/play/ball.h"
#include "game/play/fieldbits.h"
#include "game/play/fixed.h"
#include "game/play/injury.h"
#include "game/play/movement.h"
#include "game/play/playhooks.h"
#include "game/play/runner.h"
#include "game/play/walls.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

namespace {

constexpr int32_t kPathLast = kBallPathTicks - 1;
constexpr int32_t kGallopMost = 32;
// A target no path entry has (an entry's whole units are within 16 bits).
constexpr int32_t kNotOnAMove = INT32_MIN;
constexpr int32_t kStandNear = 16;
constexpr int32_t kDiveSoonest = 4, kDiveLatest = 12;
constexpr int32_t kLongestDive = 52428, kShortestDive = 32768; // of the dive's travel
constexpr int32_t kDiveFactorSpan = 45875, kDiveFactorBase = 58982;
constexpr int32_t kMeasuredDivers[2] = {1000, 811};
constexpr int32_t kCrashLook = 400, kCrashBallClear = 80;
constexpr int32_t kRunnerChaseReach = 320;
constexpr int32_t kStickStep = 1024;
constexpr int32_t kStickRetarget = 30;
constexpr int32_t kGloveSlideNear = 240;
constexpr int32_t kBoost = 10;
constexpr int32_t kSpeedClassStick = 10;
constexpr int32_t kStepX[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int32_t kStepZ[8] = {1, 1, 1, 0, -1, -1, -1, 0};

struct DiveReach {
    int32_t travel = 0, shortest = 0, longest = 0;
};
DiveReach gDive;

const DiveReach &Dive() {
    if (gDive.travel == 0) {
        int32_t x = 0, z = 0;
        PLAY_SeqTravel(SEQ_DIVE, 0, FX_ONE, &x, nullptr, &z, 0);
        gDive.travel = int32_t(vectorlength2d(x, z));
        gDive.longest = FX_Mul(gDive.travel, kLongestDive);
        gDive.shortest = FX_Mul(gDive.travel, kShortestDive);
    }
    return gDive;
}

// The larger magnitude of (dx, dz), which vectorlength2d(dx, dz) never falls below. The
// magnitudes are taken in 32-bit unsigned words: every int32's fits (INT32_MIN's is 2^31).
int64_t LengthFloor(int32_t dx, int32_t dz) {
    const uint32_t ax = dx < 0 ? 0u - uint32_t(dx) : uint32_t(dx);
    const uint32_t az = dz < 0 ? 0u - uint32_t(dz) : uint32_t(dz);
    return int64_t(std::max(ax, az));
}

// Entry k of a path table, in whole units.
FieldPoint PathPoint(const FixPoint *path, int32_t k) {
    const FixPoint &e = path[k];
    return FieldPoint{e.x >> 16, e.y >> 16, e.z >> 16};
}

// A dive or jump that has played out leaves the fielder free to try again.
void EndDive(FieldPlayer *f) {
    if (DivingOrJumping(f) && !AnimHeld(f) && (f->figFlags & FIGFLAG_ENDED))
        f->playFlags &= ~(PF_DIVING | PF_JUMPING);
}

void SetSlideKind(FieldPlayer *f, uint32_t kind) {
    f->idWord = (f->idWord & ~ID_SLIDEMASK) | (kind << ID_SLIDESHIFT);
}

void Chase(FieldPlayer *f, FieldPlayer *runner) {
    f->playFlags &= ~PF_CHASING;
    if (FIELD_CanChaseRunner(f, runner)) {
        f->playFlags |= PF_CHASING;
        RUNNER_RundownComment(runner);
    }
}

// The stick's steering of a fielder in the ball-is-loose state.
void LooseBallPad(FieldPlayer *f, bool toBase, bool toBall) {
    PadRecord *pad = f->pad;
    const BallState &b = gMatch.ball;
    if (!toBase && !toBall) {
        // Left to the computer, he is its to run: stopped here he would never get going.
        if (!gGameOptions.autoFielding && !FIELD_PadLeftToComputer(f) && f != gMatch.ballHolder)
            FIELD_FaceBall(f);
    } else {
        gMatch.play.runningMarker = 0;
        const FieldPoint here = FIG_Position(f);
        if (toBase) {
            const int32_t base = PLAY_PadFigureBase(f);
            if (base != BASE_NONE && !WithinSquare(f, FIELD_BasePoint(base), kBaseSquare))
                PLAY_RunToPoint(f, here, FIELD_BasePoint(base), kModeFollow);
        } else {
            FieldPoint goal{};
            FIELD_InterceptPoint(f, 0, &goal, 0);
            const int32_t kind = pad->controlKind;
            const int32_t speedClass = (kind == 1 && (pad->deviceWord & PADDEV_LOCK)) || kind == 2
                                           ? kSpeedClassStick
                                           : int32_t(Rated(f, LINEUP_SpeedClass, 0));
            if (speedClass < 3) {
                const int32_t heading = FIELD_HeadingTo(here, goal);
                const bool glove = b.notLanded &&
                                   Distance2D(b.ballPos, b.landingPos) <= kGloveSlideNear &&
                                   (heading <= 512 || heading >= 768);
                SetSlideKind(f, glove ? 1 : 0);
                PLAY_RunToPoint(f, here, goal, JOB_CHASE);
            } else {
                FIELD_PadMove(f);
            }
            f->playFlags |= PF_CHASESTEP;
        }
    }
    if (PLAY_PadFigureAction(f) == 2) f->boostTicks = kBoost;
    if (PLAY_PadQuery(pad, 2, 53)) {
        if (f->moving)
            FIELD_DiveOrJump(f);
        else
            FIELD_Jump(f);
    }
}

// The stick in the other live states: after a runner, or to a base.
void HeldBallPad(FieldPlayer *f, bool toBase, bool toBall) {
    if (!toBase && !toBall) {
        if (f->moveMode == kModeStick) {
            if (f == gMatch.ballHolder)
                FIELD_StandFacing(f, HEADING_KEEP);
            else
                FIELD_FaceBall(f);
            f->playFlags &= ~PF_CHASING;
        }
    } else if (!toBase) {
        Chase(f, RUNNER_NearestUnsafe(FIG_Position(f), nullptr));
        if (PLAY_PadViewDirection(f) != 8) FIELD_PadMove(f);
    } else {
        const int32_t base = PLAY_PadFigureBase(f);
        if (base == BASE_NONE) return;
        f->playFlags &= ~PF_CHASING;
        if (FieldPlayer *r = RUNNER_TargetingBase(base == 0 ? 4 : base);
            r && FIELD_CanChaseRunner(f, r)) {
            f->playFlags |= PF_CHASING;
            RUNNER_RundownComment(r);
        }
        const FieldPoint &bp = FIELD_BasePoint(base);
        if (!WithinSquare(f, bp, kBaseSquare)) PLAY_RunToPoint(f, FIG_Position(f), bp, kModeFollow);
    }
}

} // namespace

void FIELD_DiveReach(int32_t *shortest, int32_t *longest) {
    const DiveReach &d = Dive();
    if (shortest) *shortest = d.shortest;
    if (longest) *longest = d.longest;
}

// ---- where to meet the ball -----------------------------------------------------------------

InterceptFrom FIELD_InterceptFrom(FieldPlayer *fielder, int32_t reachOffset) {
    InterceptFrom from;
    from.late = fielder->delayTicks - reachOffset > 0 ? fielder->delayTicks - reachOffset : 0;
    // PLAY_TicksToReach with the run speed worked out once for the whole search.
    from.speed = PLAY_RunSpeed(fielder);
    from.moving = fielder->moving;
    // His time to his own target is his move's ticks left; off a move no entry is his target.
    const bool onMove = fielder->moving > 1;
    from.targetX = onMove ? fielder->targetX : kNotOnAMove;
    from.targetZ = onMove ? fielder->targetZ : kNotOnAMove;
    from.posX = fielder->posX;
    from.posZ = fielder->posZ;
    return from;
}

int32_t FIELD_InterceptSearch(const InterceptFrom &from, const FixPoint *path, int32_t now,
                              int32_t allowance, FieldPoint *out) {
    const int32_t speed = from.speed, late = from.late, moving = from.moving;
    const int32_t targetX = from.targetX, targetZ = from.targetZ, posX = from.posX,
                  posZ = from.posZ;
    auto reach = [=](const FieldPoint &p) -> int32_t {
        if (targetX == p.x && targetZ == p.z) return moving;
        const int64_t d = vectorlength2d(p.x - posX, p.z - posZ);
        return speed > 0 ? int32_t((d << 16) / speed) : 0x7FFF;
    };
    // Entry k of the path is k - now ticks away.
    // Whether he reaches entry k in time. Off a moving fielder's own target and with the time
    // below 2^30 ticks (no sum below overflows), reach + late - allowance <= k - now is asked
    // without the division.
    const bool quick = speed > 0 && allowance > -(1 << 20) && allowance < (1 << 20);
    // An entry too far even at the length's floor (LengthFloor) is out of reach without the
    // length. From a speed of 4.0 up every time is below 2^30 ticks (lengths are below 2^32),
    // so the answer it skips would have come from PLAY_TimeWithin too.
    const bool bounded = quick && speed >= 4 * FX_ONE;
    // The search for the first entry he reaches in time, for either answer of `bounded` (which
    // implies `quick`): the flag is fixed for the whole search, so no probe asks it again.
    auto search = [&](auto boundedSearch) {
        auto meets = [&](int32_t k) {
            const FieldPoint p = PathPoint(path, k);
            if ((boundedSearch || quick) && !(targetX == p.x && targetZ == p.z)) {
                const int64_t budget = int64_t(k - now) - late + allowance;
                const int32_t dx = p.x - posX, dz = p.z - posZ;
                if (boundedSearch && !PLAY_TimeWithin(LengthFloor(dx, dz) << 16, speed, budget))
                    return false;
                const int64_t n = int64_t(vectorlength2d(dx, dz)) << 16;
                if ((n >> 30) < speed) {
                    return PLAY_TimeWithin(n, speed, budget);
                }
            }
            return reach(p) + late - allowance <= k - now;
        };
        int32_t lo = now < 0 ? 0 : now > kPathLast ? kPathLast : now;
        if (meets(lo)) return lo;
        // Gallop out by doubling steps, then halve back to the first entry he reaches in time.
        int32_t step = 1, hi = lo;
        bool found = false;
        while (lo < kPathLast) {
            hi = lo + step < kPathLast ? lo + step : kPathLast;
            if (meets(hi)) {
                found = true;
                break;
            }
            lo = hi;
            if (step < kGallopMost) step *= 2;
        }
        if (found) {
            while (hi - lo > 1) {
                const int32_t mid = (lo + hi) / 2;
                if (meets(mid))
                    hi = mid;
                else
                    lo = mid;
            }
        }
        return found ? hi : kPathLast;
    };
    const int32_t k = bounded ? search(std::true_type{}) : search(std::false_type{});
    const FieldPoint point = PathPoint(path, k);
    if (out) *out = point;
    return reach(point) + late;
}

int32_t FIELD_InterceptPoint(FieldPlayer *fielder, int32_t allowance, FieldPoint *out,
                             int32_t reachOffset) {
    const BallState &b = gMatch.ball;
    if (!fielder) {
        if (out) *out = b.ballPos;
        return 0;
    }
    // Entry k is the ball at tick pathBase + k.
    return FIELD_InterceptSearch(FIELD_InterceptFrom(fielder, reachOffset), b.pathTable,
                                 int32_t(b.flightTicks) - b.pathBase, allowance, out);
}

// ---- the chase ------------------------------------------------------------------------------

void FIELD_ChaseStep(FieldPlayer *fielder, const FieldPoint &point, int32_t noDive) {
    if (!fielder) return;
    EndDive(fielder);
    const BallState &b = gMatch.ball;
    const int32_t d = Distance2D(fielder, point);
    if (d < kStandNear) {
        // There: he waits facing the ball (his glove up, once it is, stays up).
        if (fielder != gMatch.ballHolder && fielder->animSeq != SEQ_RECEIVE)
            FIELD_FaceBall(fielder);
    } else if (!fielder->pad || fielder->pad->controlKind == 0 || gGameOptions.autoFielding) {
        int32_t shortest = 0, longest = 0;
        FIELD_DiveReach(&shortest, &longest);
        if (!fielder->pad && !noDive && b.notLanded && b.ticksLeft >= kDiveSoonest &&
            b.ticksLeft <= kDiveLatest && d > shortest && d < longest)
            FIELD_DiveOrJump(fielder);
        else
            PLAY_RunToPoint(fielder, FIG_Position(fielder), point, noDive ? JOB_BACKUP : JOB_CHASE);
    }
    fielder->playFlags |= PF_CHASESTEP;
}

void FIELD_DiveOrJump(FieldPlayer *fielder) {
    if (!fielder || DivingOrJumping(fielder) || FIELD_WallCrash(fielder)) return;
    const int32_t s0 = PLAY_SpeedFromRating(0), s7 = PLAY_SpeedFromRating(7);
    const int32_t v = fielder->runSpeed > s0 ? fielder->runSpeed : s0;
    int32_t factor = int32_t(int64_t(v - s0) * kDiveFactorSpan / (s7 - s0)) + kDiveFactorBase;
    const int32_t id = GAME_FigurePlayerId(fielder);
    if (id == kMeasuredDivers[0] || id == kMeasuredDivers[1]) {
        // These players dive exactly to where the ball comes down.
        const int32_t travel = Dive().travel;
        if (travel > 0)
            factor = int32_t((int64_t(Distance2D(fielder, gMatch.ball.landingPos)) << 16) / travel);
    }
    fielder->playFlags = (fielder->playFlags & ~PF_JUMPING) | PF_DIVING;
    fielder->moving = 0;
    PLAY_AnimSetScaled(fielder, SEQ_DIVE, HEADING_KEEP, 0, factor);
    // The dive holds him until he is down (the throw decision looks for frame 19).
    fielder->figFlags |= FIGFLAG_HELD;
    PLAY_Sound(109, v);
    INJURY_RollSeverity(fielder);
}

int32_t FIELD_WallCrash(FieldPlayer *fielder) {
    if (!fielder) return 0;
    const FieldPoint here{fielder->posX, 0, fielder->posZ};
    const FieldPoint ahead{here.x - FX_Mul(sinlookup(fielder->heading), kCrashLook), 0,
                           here.z + FX_Mul(coslookup(fielder->heading), kCrashLook)};
    if (OBJ3D_RayHit(here, ahead, nullptr, nullptr) != 1) return 0;
    if (Distance2D(ahead, gMatch.ball.ballPos) < kCrashBallClear) return 0;
    fielder->moving = 0;
    fielder->playFlags |= PF_DIVING | PF_JUMPING;
    fielder->figFlags &= ~FIGFLAG_HELD;
    PLAY_AnimSeq(fielder, SEQ_WALL_CRASH, HEADING_KEEP, 0);
    fielder->figFlags |= FIGFLAG_HELD;
    INJURY_Roll(fielder);
    return 1;
}

void FIELD_Jump(FieldPlayer *fielder) {
    if (!fielder || DivingOrJumping(fielder)) return;
    fielder->playFlags |= PF_JUMPING;
    fielder->moving = 0;
    PLAY_AnimSeq(fielder, SEQ_JUMP, HEADING_KEEP, 0);
}

// ---- the pads -------------------------------------------------------------------------------

void FIELD_PadFielders() {
    for (int slot = SLOT_CATCHER; slot <= SLOT_RIGHT; ++slot) {
        FieldPlayer *f = FieldingSlot(slot);
        if (!f || !f->pad || AnimHeld(f) || f == gMatch.thrower || f == gMatch.throwReceiver)
            continue;
        EndDive(f);
        const bool toBase = PLAY_PadQuery(f->pad, 2, 54) != 0;
        const bool toBall = PLAY_PadQuery(f->pad, 2, 55) != 0;
        if (gMatch.phaseNumber == kPhaseBallIsLoose)
            LooseBallPad(f, toBase, toBall);
        else
            HeldBallPad(f, toBase, toBall);
    }
}

void FIELD_PadMove(FieldPlayer *fielder) {
    if (!fielder || AnimHeld(fielder)) return;
    const int32_t dir = PLAY_PadViewDirection(fielder);
    if (dir < 0 || dir >= 8) {
        // The stick let go: the run it started (aimed a long step ahead) ends where he is.
        if (dir == 8 && fielder->moving && fielder->moveMode == kModeStick) FIELD_FaceBall(fielder);
        return;
    }
    const FieldPoint here = FIG_Position(fielder);
    FieldPoint goal{here.x + kStepX[dir] * kStickStep, 0, here.z + kStepZ[dir] * kStickStep};
    if (fielder == gMatch.ballHolder && PadKind(fielder) == 0) {
        // With the ball the stick picks the nearest base in its eighth of the turn.
        int32_t bestDistance = INT32_MAX;
        for (int base : {1, 2, 3, 0}) {
            const FieldPoint &bp = FIELD_BasePoint(base);
            const int32_t angle = iatan2w(-(bp.x - here.x), bp.z - here.z) & 0xFFFF;
            if (((0x2000 - angle) >> 13 & 7) != dir) continue;
            const int32_t d = Distance2D(here, bp);
            if (d >= bestDistance || d == 0) continue;
            bestDistance = d;
            goal = FieldPoint{here.x + int32_t(int64_t(bp.x - here.x) * kStickStep / d), 0,
                              here.z + int32_t(int64_t(bp.z - here.z) * kStickStep / d)};
        }
    }
    if (FIELD_HeadingTo(here, goal) == fielder->heading && fielder->moving >= kStickRetarget)
        return;
    PLAY_RunToPoint(fielder, here, goal, kModeStick);
    if (!OBJ3D_LineBlocked(here, goal)) return;
    // A wall in the way: one step tried at once tells whether he can move at all.
    const FieldPlayer before = *fielder;
    PLAY_ActorStep(fielder);
    if (fielder->posX == here.x && fielder->posZ == here.z) {
        FIELD_StandFacing(fielder, HEADING_KEEP);
    } else {
        *fielder = before;
        PLAY_RunToPoint(fielder, here, goal, kModeStick);
    }
}

int32_t FIELD_CanChaseRunner(FieldPlayer *fielder, FieldPlayer *runner) {
    if (!fielder || !runner) return 0;
    if (Distance2D(fielder, FIG_Position(runner)) > kRunnerChaseReach) return 0;
    if (runner->idWord & (ID_FORCED | ID_RETIRED)) return 0;
    if (runner == BatterRunner() && runner->curBase == 0) return 0;
    return 1;
}

void FIELD_CoverStealBases() {
    bool second = false, third = false;
    for (int i = 1; i < 4; ++i) {
        const FieldPlayer *r = gMatch.runners[i];
        if (!r || !r->moving) continue;
        second = second || r->moveMode == 2;
        third = third || r->moveMode == 3;
    }
    if (FieldPlayer *f = gMatch.fig2B; second && f)
        PLAY_RunToPoint(f, FIG_Position(f), FIELD_BasePoint(2), kModeFollow);
    if (FieldPlayer *f = gMatch.fig3B; third && f)
        PLAY_RunToPoint(f, FIG_Position(f), FIELD_BasePoint(3), kModeFollow);
}

void FIELD_AllFaceBall() {
    for (int slot = SLOT_CATCHER; slot <= SLOT_RIGHT; ++slot) {
        FieldPlayer *f = FieldingSlot(slot);
        if (f && !AnimHeld(f) && f != gMatch.ballHolder) FIELD_FaceBall(f);
    }
}
