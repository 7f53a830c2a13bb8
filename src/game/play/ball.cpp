#include "game/play/ball.h"

#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/play/fixed.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/pitch.h"
#include "game/play/playhooks.h"
#include "game/play/stadium.h"
#include "game/play/walls.h"
#include "lib/sys/fixmath.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// ---- constants of the flight ----------------------------------------------------------------

constexpr int32_t kGravity = -33554432 / 3600; // -512 units/s² in units a tick², 16.16
constexpr int32_t kWindDrift = 5898;           // 0.09 of the wind speed
constexpr int32_t kSpinForce = 10000;          // 0.1526
constexpr int32_t kSpinDecay = 63963;          // 0.976 a tick
constexpr int32_t kWobbleTurn = 7281;          // 0.1111 of a turn a random word
constexpr int32_t kWobbleBack = 3640;          // 0.0555 of a turn
constexpr int32_t kWobbleForce = 11000;        // 0.16785 of the amplitude
constexpr int32_t kWallKeep = 26214;           // 0.4 of every component after a wall
constexpr int32_t kStopSpeed = 0x4000;         // horizontal speeds below 1/4 unit a tick stop
constexpr int32_t kBounceSpeed = 0x1000;       // a bounce above 1/16 unit a tick
constexpr int32_t kRootHalf = 46340;           // 0.7071
constexpr int32_t kGroundBit = 0x80;           // position step: ground contact this tick
constexpr int32_t kWallMask = 0x03;            // position step: the wall test's result
constexpr int32_t kTicksCap = 2000;            // predictions stop here on odd data
constexpr int64_t kPlateCrossCap = 600;        // a plate crossing further off is none

// Mound: the disc around the rubber.
constexpr int32_t kRubberX = -685, kRubberZ = 685;
constexpr int32_t kMoundTop = 22, kMoundFlat = 48, kMoundEdge = 144;
constexpr int32_t kSlopeSide = 14596, kSlopeUp = 63821; // 0.2227 and 0.974

// Whether (x, z) lies in the square around the mound's disc: off it the ground is level at 0
// and turns no bounce.
constexpr bool NearMound(int32_t x, int32_t z) {
    return x >= kRubberX - kMoundEdge && x <= kRubberX + kMoundEdge && z >= kRubberZ - kMoundEdge &&
           z <= kRubberZ + kMoundEdge;
}

// Throws.
constexpr int32_t kAngle25 = 4551;

// Pitches.
constexpr int32_t kAimShrink = 12356;      // 0.1885
constexpr int32_t kPitchThroughPasses = 4; // aims corrected at most so often
constexpr int32_t kTrialLift = 1600;
constexpr int32_t kAxisScale = 10000;
constexpr int32_t kAngle45 = 8192;
constexpr int32_t kBreak20 = 3640, kBreak40 = 7281;
constexpr int32_t kStockMaster = 821; // the stock player whose pitches spin double

// Batted and loose balls.
constexpr int32_t kFairForGood = 1440;
constexpr int32_t kFoulLineBand = 80;
constexpr int32_t kLandingFirst = 90000; // the first "previous height" of the landing search
constexpr int32_t kPathStart = 129;      // a held-back path table starts below this height
constexpr int32_t kPathWindow = 16;
constexpr int32_t kPathRun = 90;

// Ground surfaces: restitution, bounce friction, roll friction.
constexpr int32_t kGrass[3] = {19660, 63242, 63897}; // 0.3, 0.965, 0.975
constexpr int32_t kTurf[3] = {22937, 64749, 64225};  // 0.35, 0.988, 0.98
constexpr bool IsTurf(int s) {
    return s == 7 || s == 12 || s == 16 || s == 17 || s == 21 || s == 22 || s == 25 || s == 27 ||
           s == 29;
}
constexpr BallTuning Row(int s, int32_t drag, int32_t dragAlt) {
    const int32_t *g = IsTurf(s) ? kTurf : kGrass;
    return BallTuning{g[0], g[1], g[2], drag, dragAlt};
}
constexpr BallTuning RowFor(int s) {
    switch (s) {
    case 0: return Row(s, 189, 198);
    case 1: return Row(s, 180, 194);
    case 9: return Row(s, 163, 176);
    case 16: return Row(s, 180, 180);
    default: return Row(s, 203, 203);
    }
}
template <int... S> constexpr auto MakeTuning(std::integer_sequence<int, S...>) {
    return std::array<BallTuning, sizeof...(S)>{RowFor(S)...};
}
constexpr auto kTuning = MakeTuning(std::make_integer_sequence<int, 36>{});

// Pitch kinds' spin axes (x, y, z before scaling) and spin ranges (least, most, raw 16.16).
struct PitchSpin {
    int8_t axis[3];
    int32_t least, most;
};
constexpr PitchSpin kPitchSpin[9] = {
    {{0, 0, 1}, 600, 1000},   {{0, 0, 1}, 400, 600},   {{0, 0, 1}, 600, 200},
    {{0, 0, -1}, 200, 1000},  {{0, 0, 0}, 0, 10000},   {{0, -1, 0}, 400, 2000},
    {{0, -1, -1}, 400, 1800}, {{0, 1, -1}, 400, 1800}, {{0, 0, -1}, 400, 1500},
};

// ---- the flight's arithmetic ----------------------------------------------------------------

// What the integrations step: the ball or a copy of it.
struct Flight {
    FixPoint pos, vel;
    int32_t spin;
    FixPoint axis;
};

Flight FlightOf(const BallState &b) {
    return Flight{b.posFx, b.velFx, b.spin, b.spinAxis};
}

FieldPoint Whole(const FixPoint &p) {
    return FieldPoint{p.x >> 16, p.y >> 16, p.z >> 16};
}

FixPoint Fix(const FieldPoint &p) {
    return FixPoint{p.x * FX_ONE, p.y * FX_ONE, p.z * FX_ONE};
}

// Sums that odd data could carry past 32 bits wrap, as the machine word would, instead of
// being undefined.
int32_t Wrap(int64_t v) {
    return int32_t(uint32_t(uint64_t(v)));
}

int64_t Square2d(int64_t x, int64_t z) {
    return x * x + z * z;
}

bool Foul(const FieldPoint &p) {
    return p.x > 0 || p.z < 0;
}

// v less twice its part along the unit normal n (x and z only when flat is set).
void Reflect(FixPoint &v, const FixPoint &n, bool flat) {
    const int64_t dot =
        int64_t(FX_Mul(v.x, n.x)) + (flat ? 0 : FX_Mul(v.y, n.y)) + FX_Mul(v.z, n.z);
    v.x = Wrap(v.x - 2 * int64_t(FX_Mul(dot, n.x)));
    if (!flat) v.y = Wrap(v.y - 2 * int64_t(FX_Mul(dot, n.y)));
    v.z = Wrap(v.z - 2 * int64_t(FX_Mul(dot, n.z)));
}

// One tick of position: returns kGroundBit on ground contact, or-ed with the wall result.
// Inlined into each stepping loop (the path table's simulator above all), which then keeps the
// flight in registers from tick to tick.
[[gnu::always_inline]] inline int32_t StepPosition(Flight &f, bool walls) {
    const BallTuning &t = gMatch.tuning;
    FixPoint &v = f.vel;
    const FixPoint old = f.pos;
    f.pos.x = Wrap(int64_t(f.pos.x) + v.x);
    f.pos.y = Wrap(int64_t(f.pos.y) + v.y);
    f.pos.z = Wrap(int64_t(f.pos.z) + v.z);
    int32_t result = 0;
    const FieldPoint here = Whole(f.pos);
    // No ground stands above the mound's top (BALL_MoundHeight is at most kMoundTop): a ball
    // higher than that, as it is on most ticks of a flight, touches none wherever it is, and its
    // ground is not looked up (0 answers as well).
    const int32_t ground =
        f.pos.y > kMoundTop * FX_ONE ? 0 : BALL_MoundHeight(here.x, here.z) * FX_ONE;
    if (f.pos.y <= ground) {
        f.pos.y = ground;
        result |= kGroundBit;
        f.spin = 0;
        FixPoint n;
        if (NearMound(here.x, here.z) && BALL_ZoneDeflect(here, n)) {
            Reflect(v, n, false);
            v.y = FX_Mul(v.y, t.restitution);
            f.pos = old;
        } else {
            v.y = Wrap(-int64_t(FX_Mul(v.y, t.restitution)));
        }
        const int32_t keep =
            std::abs(int64_t(v.y)) > kBounceSpeed ? t.bounceFriction : t.rollFriction;
        v.x = FX_Mul(v.x, keep);
        v.z = FX_Mul(v.z, keep);
    }
    if (std::abs(int64_t(v.x)) < kStopSpeed && std::abs(int64_t(v.z)) < kStopSpeed) v.x = v.z = 0;
    if (walls) {
        // Where the wall is met is not asked (hit may be null): only its normal is used.
        FixPoint n{};
        const int32_t wall = OBJ3D_RayHit(Whole(old), Whole(f.pos), &n, nullptr);
        result |= wall;
        if (wall == 1) {
            if (n.x || n.z) {
                Reflect(v, n, true);
                v.x = FX_Mul(v.x, kWallKeep);
                v.y = FX_Mul(v.y, kWallKeep);
                v.z = FX_Mul(v.z, kWallKeep);
                f.pos = old;
            } else {
                v.x = Wrap(-int64_t(FX_Mul(v.x, kWallKeep)));
                v.y = FX_Mul(v.y, kWallKeep);
                v.z = Wrap(-int64_t(FX_Mul(v.z, kWallKeep)));
            }
        }
    }
    return result;
}

// The knuckleball's wobble for one tick: a new turn when the countdown runs out, then the push.
void Wobble(FixPoint &v, BallWobble &w) {
    if (--w.countdown <= 0) {
        w.index = (w.index + 1) & 15;
        const int32_t r = w.words[w.index];
        w.angle = Wrap(int64_t(w.angle) + FX_Mul(r, kWobbleTurn) + 0x8000 - kWobbleBack);
        w.countdown = 6 + (((r & 255) << 8) * 12 >> 16);
    }
    const int32_t m = FX_Mul(kWobbleForce, w.amplitude);
    const int32_t c = icos(w.angle), s = isin(w.angle);
    v.x = Wrap(int64_t(v.x) + FX_Mul(c, m));
    v.y = Wrap(int64_t(v.y) + FX_Mul(s, m));
    v.z = Wrap(int64_t(v.z) + FX_Mul(c, m));
}

// The velocity the wind draws a ball in the air toward (16.16 a tick): the same at every tick
// of a flight, so a stepped flight works it out once.
struct Wind {
    int64_t ax, az;
};

Wind WindNow() {
    // Asked for every stepped flight and every tick of the ball in the air, and the wind seldom
    // changes: the last answer is kept with the speed and heading, all it reads.
    static int32_t keptSpeed = 0;
    static uint16_t keptHeading = 0;
    static Wind kept{0, 0}; // what speed 0 gives at any heading
    if (gMatch.windSpeed != keptSpeed || gMatch.windHeading != keptHeading) {
        keptSpeed = gMatch.windSpeed;
        keptHeading = gMatch.windHeading;
        const int32_t w = FX_Mul(keptSpeed, kWindDrift);
        kept = Wind{-int64_t(FX_Mul(isin(keptHeading), w)), FX_Mul(icos(keptHeading), w)};
    }
    return kept;
}

// One tick of velocity: wind, drag, spin or wobble, spin decay while the air acts; gravity.
// Inlined into each stepping loop with StepPosition.
[[gnu::always_inline]] inline void StepVelocity(Flight &f, BallWobble *wobble, bool air,
                                                const Wind &wind) {
    FixPoint &v = f.vel;
    if (air) {
        const int64_t ax = wind.ax, az = wind.az;
        const int32_t drag = gMatch.tuning.drag;
        v.x = Wrap(v.x + int64_t(FX_Mul(ax - v.x, drag)));
        v.y = Wrap(v.y + int64_t(FX_Mul(-int64_t(v.y), drag)));
        v.z = Wrap(v.z + int64_t(FX_Mul(az - v.z, drag)));
        const FixPoint &a = f.axis;
        if (a.x || a.y || a.z) {
            const int64_t cx = int64_t(FX_Mul(a.y, v.z)) - FX_Mul(a.z, v.y);
            const int64_t cy = int64_t(FX_Mul(a.z, v.x)) - FX_Mul(a.x, v.z);
            const int64_t cz = int64_t(FX_Mul(a.x, v.y)) - FX_Mul(a.y, v.x);
            const int32_t k = FX_Mul(f.spin, kSpinForce);
            v.x = Wrap(v.x + int64_t(FX_Mul(cx, k)));
            v.y = Wrap(v.y + int64_t(FX_Mul(cy, k)));
            v.z = Wrap(v.z + int64_t(FX_Mul(cz, k)));
        } else if (wobble) {
            Wobble(v, *wobble);
        }
        f.spin = FX_Mul(f.spin, kSpinDecay);
    }
    v.y = Wrap(int64_t(v.y) + kGravity);
}

void StepVelocity(Flight &f, BallWobble *wobble, bool air) {
    StepVelocity(f, wobble, air, air ? WindNow() : Wind{0, 0});
}

uint16_t SpeedWord(const FixPoint &v) {
    const int32_t c[3] = {v.x >> 10, v.y >> 10, v.z >> 10};
    return uint16_t(vectorlength3d(c) << 10);
}

// The velocity of speed (whole units a tick) along heading and elevation.
FixPoint Aimed(int32_t speed, int32_t heading, int32_t elevation) {
    const int32_t s = speed * FX_ONE;
    const int32_t flat = FX_Mul(icos(elevation), s);
    return FixPoint{-FX_Mul(isin(heading), flat), FX_Mul(isin(elevation), s),
                    FX_Mul(icos(heading), flat)};
}

// The velocity of speed from p toward a.
FixPoint Toward(const FieldPoint &p, const FieldPoint &a, int32_t speed) {
    const int32_t flat = int32_t(vectorlength2d(a.x - p.x, a.z - p.z));
    const int32_t elevation = iatan2w(a.y - p.y, flat);
    const int32_t heading = iatan2w(p.x - a.x, a.z - p.z);
    return Aimed(speed, heading, elevation);
}

void SetPosition(BallState &b, const FixPoint &pos) {
    b.posFx = pos;
    b.ballPos = Whole(pos);
}

// ---- the path table's simulator ---------------------------------------------------------------

struct PathSim {
    Flight flight;
    int32_t tick;      // the last simulated tick
    bool landed;       // the simulated ball has touched the ground
    bool storing;      // entries are being written (a batted ball's table starts held back)
    bool batted;       // the air acts until the simulated ball lands
    int32_t previousY; // the last simulated height, for the held-back start
};
PathSim gPath;

// Entries 0 .. tick - pathBase hold simulated ticks; the rest run on from the last two.
void Extrapolate(BallState &b) {
    if (!gPath.storing) return;
    int32_t filled = gPath.tick - b.pathBase + 1;
    if (filled < 2) filled = 2;
    for (int32_t k = filled; k < kBallPathTicks; ++k) {
        const FixPoint &p1 = b.pathTable[k - 1], &p2 = b.pathTable[k - 2];
        b.pathTable[k] =
            FixPoint{int32_t(2 * int64_t(p1.x) - p2.x), int32_t(2 * int64_t(p1.y) - p2.y),
                     int32_t(2 * int64_t(p1.z) - p2.z)};
    }
}

// ---- events of the free flight ----------------------------------------------------------------

void FoulComment() {
    if (PLAY_ClassifyHitLocation(0, 0, 1) >= 0)
        PLAY_Comment(8, "FoulBall", gMatch.ball.bounces > 1 ? 1 : 0);
}

// A batted ball gone foul is dead: the runners go back to their bases, and until the next pitch
// is set up no force, tag or base call counts. A fielder who picks the ball up standing on a
// bag, or walks off one with it while a runner who was forced on the swing stands back on his
// own base, puts nobody out (such an out came after the play's crediting and was nobody's).
void TurnFoul(BallState &b) {
    b.foul = 1;
    gMatch.play.callSuppressed = 1;
}

void GroundContact(BallState &b) {
    PlayState &play = gMatch.play;
    if (gMatch.phaseNumber == kPhaseGotBall) {
        play.throwResult = 4;
        gMatch.thrower = gMatch.throwReceiver = nullptr;
    }
    if (b.overWall) b.inFlight = 0;
    if (b.notLanded) {
        // The first landing of a batted ball counts as its first bounce once (below).
        play.flyBall = 0;
        b.notLanded = 0;
        if (play.dropComment)
            PLAY_Comment(8, "DropPlayByPlay", GAME_FigurePlayerId(gMatch.figBatter));
        if (Foul(b.ballPos) && !b.fairForGood) {
            TurnFoul(b);
            if (!b.overWall) FoulComment();
        } else if (play.homeRunPossible && (!b.overWall || gMatch.playMode == PLAYMODE_GAME)) {
            PLAY_Comment(8, "NoHomeRun", 1);
            play.homeRunPossible = 0;
        }
    }
    if (b.bounces < 3) {
        PLAY_Sound(119, b.speedWord);
        ++b.bounces;
    }
}

void FairOrFoul(BallState &b) {
    if (b.flightKind != FLIGHT_BATTED || b.notLanded || b.fairForGood || b.foul) return;
    if (Foul(b.ballPos)) {
        TurnFoul(b);
        FoulComment();
    } else if (Square2d(b.ballPos.x, b.ballPos.z) > int64_t(kFairForGood) * kFairForGood) {
        b.fairForGood = 1;
        if (PLAY_ClassifyHitLocation(0, 0, 1) >= 0 && gMatch.playMode == PLAYMODE_GAME &&
            (std::abs(b.ballPos.x) < kFoulLineBand || std::abs(b.ballPos.z) < kFoulLineBand))
            PLAY_Comment(8, "FoulBall", 2); // rolling along a foul line
    }
}

void StruckWall(BallState &b) {
    PLAY_Sound(120, b.speedWord);
    if (b.notLanded && !b.struckWall) {
        if (gMatch.play.homeRunPossible && !Foul(b.ballPos)) {
            PLAY_Comment(8, "NoHomerun", 2);
            gMatch.play.homeRunPossible = 0;
        }
        PLAY_Sound(124);
    }
    // Off the wall the ball can no longer be caught for an out: the runners' tag-up play ends
    // here as at a first landing (which this ball, no longer counted in the air, will not make).
    if (b.notLanded) gMatch.play.flyBall = 0;
    b.notLanded = 0;
    b.struckWall = 1;
}

void PassedOverWall(BallState &b) {
    b.overWall = 1;
    b.overHeight = uint16_t(b.ballPos.y);
    if (b.flightKind != FLIGHT_BATTED || !Foul(b.ballPos) || b.fairForGood) return;
    TurnFoul(b);
    if (gMatch.play.homeRunPossible) {
        PLAY_Comment(8, "NoHomerun", 3);
        gMatch.play.homeRunPossible = 0;
    } else {
        FoulComment();
    }
}

void UpdateGroundTarget(BallState &b) {
    FieldPoint target{b.ballPos.x, 0, b.ballPos.z};
    if (b.notLanded) {
        target.x = int32_t((int64_t(b.posFx.x) + int64_t(b.velFx.x) * b.ticksLeft) >> 16);
        target.z = int32_t((int64_t(b.posFx.z) + int64_t(b.velFx.z) * b.ticksLeft) >> 16);
    }
    FieldPoint hit{};
    if (OBJ3D_RayHit(b.ballPos, target, nullptr, &hit)) target = FieldPoint{hit.x, 0, hit.z};
    b.groundTarget = target;
}

void FlightTick(BallState &b) {
    BALL_ExtendPath();
    if (b.ticksLeft > 0) --b.ticksLeft;
    Flight f = FlightOf(b);
    const int32_t result = StepPosition(f, !b.overWall);
    StepVelocity(f, nullptr, b.flightKind == FLIGHT_BATTED && b.notLanded);
    b.velFx = f.vel;
    b.spin = f.spin;
    b.speedWord = SpeedWord(b.velFx);
    SetPosition(b, f.pos);
    UpdateGroundTarget(b);
    if (result & kGroundBit) GroundContact(b);
    FairOrFoul(b);
    if ((result & kWallMask) == 1) StruckWall(b);
    if ((result & kWallMask) == 2) PassedOverWall(b);
}

// ---- the pitch ----------------------------------------------------------------------------------

void PlateTest(const FieldPoint &p) {
    PitchPlate &plate = gMatch.plate;
    const int64_t u = int64_t(FX_Mul(p.x, kRootHalf)) + FX_Mul(p.z, kRootHalf);
    const int64_t v = int64_t(FX_Mul(p.z, kRootHalf)) - FX_Mul(p.x, kRootHalf);
    const int64_t y = p.y;
    const int8_t *zone = plate.strikeZone;
    if (y <= zone[0] && y >= zone[1] && u >= zone[2] && u <= zone[3] && v <= zone[4] &&
        v >= zone[5]) {
        plate.pitchStrike = 1;
        plate.pitchLocation = 10;
    } else if (v > -16 && v < 16 && !plate.pitchStrike) {
        const int32_t lateral = u > 64 ? 4 : u >= 0 ? 3 : u >= -64 ? 1 : 0;
        const int32_t edge = std::abs(u) > 13 && std::abs(u) < 19 ? 0x20 : 0;
        const int32_t height = y > zone[0] ? 0x10 : y > zone[1] ? 8 : 0;
        plate.pitchLocation = uint8_t(lateral + edge + height);
    }
    const int8_t *box = plate.batBox;
    const int64_t bu = u + plate.batOffset[0];
    const int64_t bv = v + plate.batOffset[1];
    const int64_t by = y - plate.batOffset[2];
    if (by <= box[0] && by >= box[1] && bu >= box[2] && bu <= box[3] && bv <= box[4] &&
        bv >= box[5])
        plate.contactTiming =
            GEOM_CrossFraction(int32_t(bv), box[4], box[5], (box[4] + box[5]) / 2);
    else if (bv > box[4])
        plate.contactTiming = 4 * FX_ONE;
    else if (bv < box[5])
        plate.contactTiming = -4 * FX_ONE;
    else
        plate.contactTiming = 2 * FX_ONE;
}

void PlateCrossing(BallState &b) {
    const int64_t x = b.posFx.x, y = b.posFx.y, z = b.posFx.z;
    const int64_t den = int64_t(b.velFx.x) - b.velFx.z;
    if (den == 0) return;
    const int64_t t = (z - x) / den;
    if (t > kPlateCrossCap || t < -kPlateCrossCap) return;
    if (t == 0) {
        b.plateCross = b.ballPos;
        return;
    }
    const int64_t fall = int64_t(kGravity) * t * t / 2;
    const int64_t h = y + b.velFx.y * t + (t > 0 ? fall : -fall);
    b.plateCross = FieldPoint{int32_t((x + b.velFx.x * t) >> 16), int32_t(h >> 16),
                              int32_t((z + b.velFx.z * t) >> 16)};
}

void PitchSpinFor(BallState &b, int32_t kind) {
    const PitchSpin &row = kPitchSpin[kind >= 0 && kind <= 8 ? kind : 0];
    int32_t axis[3] = {row.axis[0] * kAxisScale, row.axis[1] * kAxisScale,
                       row.axis[2] * kAxisScale};
    const GameRatings *r = PITCH_Ratings();
    if (kind == 6 || kind == 7) {
        const uint32_t brk = r ? RATINGS_Delivery(*r) : 0;
        int32_t a = brk == 1 ? kBreak20 : (brk == 2 || brk == 3) ? kBreak40 : 0;
        if (kind == 7) a = -a;
        const int32_t c = icos(a), s = isin(a);
        const int32_t y = FX_Mul(c, axis[1]) + FX_Mul(s, axis[2]);
        const int32_t z = FX_Mul(c, axis[2]) - FX_Mul(s, axis[1]);
        axis[1] = y;
        axis[2] = z;
    }
    if (kind == 4) {
        BallWobble &w = b.wobble;
        w.angle = w.countdown = w.index = 0;
        w.amplitude = (PITCH_KindRating(4) << 16) / 7;
        for (int32_t &word : w.words)
            word = 2 * GAME_Rand();
        b.spinAxis = FixPoint{};
    } else {
        const FieldPlayer *p = gMatch.figPitcher;
        if (p && p->lineup && (p->lineup->words[1] & (1u << 20))) axis[1] = -axis[1];
        const int32_t c = icos(kAngle45);
        axis[0] = FX_Mul(c, axis[0]);
        axis[2] = FX_Mul(c, axis[2]);
        int32_t unit[3];
        normalizevector3d(axis, unit);
        b.spinAxis = FixPoint{unit[0], unit[1], unit[2]};
    }
    const int32_t worn = int32_t((int64_t(FX_ONE - PITCH_Effectiveness()) * 3 + 0x8000) >> 16);
    const int32_t rating = PITCH_KindRating(kind) - worn;
    int32_t spin = row.least + (row.most - row.least) * rating / 7;
    if (spin < 0) spin = 0;
    if (GAME_FigurePlayerId(gMatch.figPitcher) == kStockMaster) spin *= 2;
    b.spin = spin;
}

} // namespace

// ---- placing and holding ------------------------------------------------------------------------

void BALL_Place(const FieldPoint &point, int32_t moving) {
    BallState &b = gMatch.ball;
    b.ballPos = b.prevPos = b.launchPos = b.landingPos = point;
    b.posFx = Fix(point);
    b.velFx = FixPoint{};
    b.spin = 0;
    b.plateCross = FieldPoint{0, 48, 0};
    b.ticksLeft = b.ticksTotal = b.flightTicks = 0;
    b.landingDist = 0;
    b.bounces = 0;
    b.moving = uint8_t(moving);
    b.targetShown = 0;
}

void BALL_SetHolder(FieldPlayer *figure) {
    gMatch.ballHolder = figure;
    gMatch.play.state = 6;
    PLAY_AssignBestCtrl(figure);
}

void BALL_Stop() {
    gMatch.ball.moving = 0;
    gMatch.ball.inFlight = 0;
    gMatch.plate.pitchMode = 0;
    gMatch.ball.ticksLeft = 0;
}

void BALL_Dead(int32_t kind) {
    BALL_Stop();
    if (!gMatch.play.playOver && gMatch.ball.ballPos.y > 16)
        PLAY_Sound(kind ? 104 : 113, gMatch.ball.speedWord);
}

const BallTuning &BALL_TuningFor(int32_t stadium) {
    return kTuning[uint32_t(stadium) % kTuning.size()];
}

void BALL_LoadTuning() {
    gMatch.tuning = BALL_TuningFor(GAME_GetStadium());
    if (gGameOptions.dhThisGame < 2) gMatch.tuning.drag = gMatch.tuning.dragAlt;
    std::memcpy(gMatch.plate.strikeZone, kStrikeZone, sizeof kStrikeZone);
}

void BALL_SetFlightPointer() {
    gMatch.flightTable = kTuning.data();
}

// ---- launches -----------------------------------------------------------------------------------

void BALL_Launch(const FieldPoint &point, int32_t speed, int32_t heading, int32_t elevation) {
    BallState &b = gMatch.ball;
    b.velFx = Aimed(speed, heading, elevation);
    b.posFx = Fix(point);
    b.launchPos = b.ballPos = point;
    b.ticksLeft = b.ticksTotal = uint16_t(BALL_PredictLanding());
    b.landingDist = int16_t(vectorlength2d(b.landingPos.x, b.landingPos.z));
    b.flightKind = FLIGHT_BATTED;
    b.targetShown = 0;
    b.inFlight = b.notLanded = b.moving = 1;
    b.flightTicks = 0;
    b.overWall = b.struckWall = b.fairForGood = b.foul = 0;
    gMatch.play.callSuppressed = 0; // a new batted ball is live
    b.overHeight = 0;
    gMatch.plate.pitchMode = 0;
    gMatch.prevHolder = gMatch.ballHolder = nullptr;
    UpdateGroundTarget(b);
    BALL_ResetPath();
    gMatch.thrower = gMatch.throwReceiver = nullptr;
}

namespace {

struct ThrowSolution {
    int32_t horizontal, vertical, ticks;
};

ThrowSolution SolveThrow(int32_t d, int32_t h, int32_t s) {
    const int32_t S = s * FX_ONE;
    ThrowSolution out{FX_Mul(S, icos(kAngle25)), FX_Mul(S, isin(kAngle25)), 0};
    const int32_t fallbackV = out.vertical;
    int64_t q = int64_t(kGravity) * d;
    int n = 0;
    while ((q > 32767 || q < -32767) && n < 16) {
        q /= 2;
        ++n;
    }
    const int64_t s2 = int64_t(s) * s;
    const int64_t disc = s2 * s2 - ((q * q) >> (32 - 2 * n));
    if (disc >= 0 && disc <= int64_t(UINT32_MAX)) {
        const int64_t r = int64_t(isqrt(uint32_t(disc))) << 16;
        const int64_t a = (s2 << 16) + r, b = (s2 << 16) - r;
        if (a >= 0 && b >= 0 && a / 2 <= int64_t(UINT32_MAX)) {
            const int32_t hv = int32_t(isqrt(uint32_t(a / 2)) << 8);
            const int32_t vv = int32_t(isqrt(uint32_t(b / 2)) << 8);
            if (vv <= fallbackV) out = ThrowSolution{hv, vv, 0};
        }
    }
    out.ticks = out.horizontal ? int32_t((int64_t(d) << 16) / out.horizontal) : 1;
    if (out.ticks == 0) out.ticks = 1;
    if (h != 0)
        out.vertical = int32_t((int64_t(h) << 16) / out.ticks - int64_t(kGravity) * out.ticks / 2);
    return out;
}

} // namespace

void BALL_Throw(const FieldPoint &from, const FieldPoint &to, int32_t speed, int32_t kind) {
    BallState &b = gMatch.ball;
    const int32_t heading = iatan2w(-(to.x - from.x), to.z - from.z);
    const int32_t d = int32_t(vectorlength2d(to.x - from.x, to.z - from.z));
    b.landingDist = int16_t(d);
    if (d == 0) speed = 1;
    if (speed == 0) speed = 5;
    const ThrowSolution t = SolveThrow(d, to.y - from.y, speed);
    b.velFx = FixPoint{-FX_Mul(isin(heading), t.horizontal), t.vertical,
                       FX_Mul(icos(heading), t.horizontal)};
    b.flightKind = uint8_t(kind);
    b.targetShown = 0;
    b.posFx = Fix(from);
    b.ballPos = b.launchPos = b.prevPos = from;
    b.landingPos = to;
    b.inFlight = 1;
    b.flightTicks = 0;
    b.ticksLeft = b.ticksTotal = uint16_t(t.ticks);
    b.speedWord = uint16_t(speed);
    b.moving = 1;
    gMatch.plate.pitchMode = 0;
    b.overHeight = 0;
    b.overWall = b.struckWall = b.notLanded = 0;
    gMatch.prevHolder = gMatch.ballHolder;
    gMatch.ballHolder = nullptr;
    BALL_ResetPath();
}

void BALL_QueueThrow(const FieldPoint &from, const FieldPoint &to, int32_t speed, int32_t kind,
                     int32_t delay) {
    BallState &b = gMatch.ball;
    b.throwFrom = from;
    b.throwTo = to;
    b.throwSpeed = int16_t(speed);
    b.throwKind = uint8_t(kind);
    b.throwDelay = uint16_t(delay);
}

void BALL_Toss(const FieldPoint &point, int32_t speed, int32_t heading) {
    gMatch.thrower = nullptr;
    const int32_t d = 80 + GAME_Rand() % 160;
    const FieldPoint to{point.x - FX_Mul(isin(heading), d), point.y,
                        point.z + FX_Mul(icos(heading), d)};
    BALL_Throw(point, to, speed, 0);
}

int32_t BALL_ThrowRange(int32_t speed) {
    // Asked for every estimate of a throw, and throw speeds are few: each is worked out once.
    constexpr int32_t kKept = 256;
    static int32_t kept[kKept];
    static bool known[kKept];
    const bool keep = speed >= 0 && speed < kKept;
    if (keep && known[speed]) return kept[speed];
    const int32_t S = speed * FX_ONE;
    const int64_t vx = FX_Mul(S, icos(kAngle25)), vy = FX_Mul(S, isin(kAngle25));
    const int32_t range = int32_t((vx * (-2 * vy) / kGravity) >> 16);
    if (keep) {
        kept[speed] = range;
        known[speed] = true;
    }
    return range;
}

void BALL_ReverseVelocity() {
    BallState &b = gMatch.ball;
    b.velFx = FixPoint{-(b.velFx.x >> 3), b.velFx.y >> 1, -(b.velFx.z >> 3)};
    b.flightTicks = 0;
    b.flightKind = FLIGHT_LOOSE;
    gMatch.plate.pitchMode = 0;
    BALL_ResetPath();
}

void BALL_Deflect() {
    BallState &b = gMatch.ball;
    const int32_t r = (GAME_Rand() * 52428) >> 15;
    const int32_t f = 6554 + FX_Mul(r, r);
    const int32_t s = int32_t(vectorlength2d(b.velFx.x >> 16, b.velFx.z >> 16));
    const int32_t a = GAME_Rand() & 1023;
    const int32_t vx = (FX_Mul(int64_t(sinlookup(a)) * s, f) + 0x8000) >> 16;
    const int32_t vz = (FX_Mul(int64_t(coslookup(a)) * s, f) + 0x8000) >> 16;
    b.velFx = FixPoint{vx * FX_ONE, b.velFx.y >> 1, vz * FX_ONE};
    b.flightKind = FLIGHT_LOOSE;
    b.flightTicks = 0;
    BALL_ResetPath();
}

namespace {

// Where a pitch released at release is aimed to pass target.
FieldPoint PitchAim(const FieldPoint &release, const FieldPoint &target) {
    return FieldPoint{target.x - FX_Mul(release.x, kAimShrink),
                      target.y - FX_Mul(release.y, kAimShrink),
                      target.z - FX_Mul(release.z, kAimShrink)};
}

// The released pitch's ticks to the distance of its aim point, its ticks left. The flight is
// stepped on a copy of the ball from what the release set: its place, velocity, spin, wobble
// and release point, none of which the release's last settings (flight kind, holder, counts)
// touch, so it may be worked out after them.
void TimePitch(const FieldPoint &aim) {
    BallState &b = gMatch.ball;
    FixPoint end;
    b.ticksLeft = b.ticksTotal = uint16_t(BALL_TicksToDistance(aim, end));
}

// BALL_ReleasePitch but for the ticks left (0, as BALL_Place leaves them): the aim passes of
// BALL_PitchThrough time only the flight they keep.
void ReleasePitchUntimed(const FieldPoint &release, const FieldPoint &target) {
    BallState &b = gMatch.ball;
    gMatch.play.flyBall = 0; // a pitch on its way: no batted ball is in the air
    BALL_Place(release, 0);
    const FieldPoint aim = PitchAim(release, target);
    PitchSpinFor(b, gMatch.pitch.kind);
    const int32_t speed = gMatch.pitch.units;
    b.velFx = Toward(release, aim, speed);
    // A trial flight high above the ground shows where this aim ends; aiming as far the other
    // way of the aim point brings the real flight through it.
    b.posFx.y += kTrialLift * FX_ONE;
    FixPoint end;
    BALL_TicksToDistance(aim, end);
    b.posFx.y -= kTrialLift * FX_ONE;
    const FieldPoint reached = Whole(end);
    const FieldPoint corrected{2 * aim.x - reached.x, 2 * aim.y - (reached.y - kTrialLift),
                               2 * aim.z - reached.z};
    b.velFx = Toward(release, corrected, speed);
    SetPosition(b, Fix(release));
    b.inFlight = 1;
    gMatch.plate.contactTiming = 2 * FX_ONE;
    gMatch.plate.pitchStrike = 0; // each pitch is judged on its own flight through the zone
    gMatch.ballHolder = nullptr;
    b.flightTicks = 0;
    b.flightKind = FLIGHT_PITCHED;
    b.moving = 1;
    gMatch.plate.pitchMode = 1;
    // The pitch's crossing of the plate is its target: the ball cursor may show it.
    b.targetShown = 1;
}

} // namespace

void BALL_ReleasePitch(const FieldPoint &release, const FieldPoint &target) {
    ReleasePitchUntimed(release, target);
    TimePitch(PitchAim(release, target));
}

namespace {

// Where the pitch just released passes the distance of a point from its release (measured
// along the line to the point, between the two ticks either side of it), stepped as the
// release's trial is, high above the ground so that no bounce cuts it short. 16.16.
FixPoint PitchAtDistanceOf(const FieldPoint &point) {
    const BallState &b = gMatch.ball;
    Flight f = FlightOf(b);
    BallWobble wobble = b.wobble;
    f.pos.y += kTrialLift * FX_ONE;
    const int64_t dx = point.x - b.launchPos.x, dz = point.z - b.launchPos.z;
    const int64_t goal = (dx * dx + dz * dz) * FX_ONE;
    auto along = [&](const FixPoint &p) {
        return (int64_t(p.x) - int64_t(b.launchPos.x) * FX_ONE) * dx +
               (int64_t(p.z) - int64_t(b.launchPos.z) * FX_ONE) * dz;
    };
    FixPoint was = f.pos;
    const Wind wind = WindNow();
    for (int32_t n = 0; n < kTicksCap && along(f.pos) < goal; ++n) {
        was = f.pos;
        StepPosition(f, false);
        StepVelocity(f, &wobble, true, wind);
    }
    const int64_t a0 = along(was), a1 = along(f.pos);
    FixPoint at = f.pos;
    if (a1 > a0 && a1 >= goal) {
        auto lerp = [&](int32_t p0, int32_t p1) {
            return int32_t(p0 + (int64_t(p1) - p0) * (goal - a0) / (a1 - a0));
        };
        at = FixPoint{lerp(was.x, f.pos.x), lerp(was.y, f.pos.y), lerp(was.z, f.pos.z)};
    }
    at.y -= kTrialLift * FX_ONE;
    return at;
}

} // namespace

void BALL_PitchThrough(const FieldPoint &release, const FieldPoint &through) {
    const int64_t toPoint = vectorlength2d(through.x - release.x, through.z - release.z);
    FieldPoint target = through;
    int32_t lastTargetY = 0, lastReachedY = 0;
    for (int32_t pass = 0;; ++pass) {
        if (pass == kPitchThroughPasses || toPoint <= 0) {
            BALL_ReleasePitch(release, target);
            return;
        }
        // A pass whose flight a later one replaces needs no ticks left: the trial below reads
        // the release alone, and the pass that stays is timed when it is known.
        ReleasePitchUntimed(release, target);
        const FixPoint at = PitchAtDistanceOf(through);
        const FieldPoint reached{(at.x + 0x8000) >> 16, (at.y + 0x8000) >> 16,
                                 (at.z + 0x8000) >> 16};
        const FieldPoint miss{through.x - reached.x, through.y - reached.y, through.z - reached.z};
        if (std::abs(miss.x) <= 1 && std::abs(miss.y) <= 1 && std::abs(miss.z) <= 1) {
            TimePitch(PitchAim(release, target));
            return;
        }
        // Moving the aim moves the flight at the point by the share toPoint / toAim of it; a
        // slow pitch's height answers less (a higher aim is a longer flight, which falls more),
        // so from the second pass on the height goes by what the last move of the aim did.
        const int64_t toAim = vectorlength2d(target.x - FX_Mul(release.x, kAimShrink) - release.x,
                                             target.z - FX_Mul(release.z, kAimShrink) - release.z);
        int64_t up = miss.y * toAim / toPoint;
        if (pass > 0 && target.y != lastTargetY) {
            // Reached height per aimed height (16.16), held to a useful range; at most three
            // times the plain move, as a pitch too slow to carry to the plate answers hardly
            // any aim.
            const int64_t slope = std::clamp<int64_t>((int64_t(reached.y) - lastReachedY) * FX_ONE /
                                                          (target.y - lastTargetY),
                                                      3277, 2 * FX_ONE);
            const int64_t most = 3 * std::abs(up);
            up = std::clamp<int64_t>(miss.y * FX_ONE / slope, -most, most);
        }
        lastTargetY = target.y;
        lastReachedY = reached.y;
        target.x += int32_t(miss.x * toAim / toPoint);
        target.y += int32_t(up);
        target.z += int32_t(miss.z * toAim / toPoint);
    }
}

// ---- the integrations
// -----------------------------------------------------------------------------

void BALL_Update() {
    BallState &b = gMatch.ball;
    b.prevPos = b.ballPos;
    if (!b.moving) {
        gMatch.plate.contactTiming = 2 * FX_ONE;
        return;
    }
    if (b.ticksLeft > 0) --b.ticksLeft;
    ++b.flightTicks;
    Flight f = FlightOf(b);
    StepPosition(f, true);
    StepVelocity(f, &b.wobble, true);
    b.velFx = f.vel;
    b.spin = f.spin;
    SetPosition(b, f.pos);
    PlateTest(b.ballPos);
    PlateCrossing(b);
}

void BALL_FlightEvents() {
    BallState &b = gMatch.ball;
    ++b.flightTicks;
    if (b.throwDelay > 0) {
        if (--b.throwDelay == 0) BALL_Throw(b.throwFrom, b.throwTo, b.throwSpeed, b.throwKind);
    } else if (b.inFlight) {
        FlightTick(b);
    }
    const uint8_t hit = gMatch.batter.hitKind;
    ENV_SetFlagA8((hit == 1 || hit == 4) && b.notLanded && gMatch.playMode != PLAYMODE_DERBY &&
                          gGameOptions.fieldingAid
                      ? 1
                      : 0);
}

// ---- predictions --------------------------------------------------------------------------------

void BALL_PredictPath(FixPoint &out, int32_t ticks) {
    const BallState &b = gMatch.ball;
    Flight f = FlightOf(b);
    const bool pitched = gMatch.plate.pitchMode != 0;
    bool landed = !b.notLanded;
    if (ticks > kTicksCap) ticks = kTicksCap;
    const Wind wind = WindNow();
    for (int32_t i = 0; i < ticks; ++i) {
        const int32_t r = StepPosition(f, true);
        StepVelocity(f, nullptr, pitched || (b.flightKind == FLIGHT_BATTED && !landed), wind);
        if (r & kGroundBit) landed = true;
    }
    out = f.pos;
}

int32_t BALL_PredictLanding() {
    BallState &b = gMatch.ball;
    Flight f = FlightOf(b);
    const int32_t threshold = b.notLanded ? 128 : 160;
    int32_t previous = kLandingFirst;
    bool found = false;
    const Wind wind = WindNow();
    for (int32_t n = 1; n <= kTicksCap; ++n) {
        const int32_t r = StepPosition(f, false);
        StepVelocity(f, nullptr, true, wind);
        if (!found && f.pos.y <= threshold && previous > threshold) {
            b.landingPos = Whole(f.pos);
            found = true;
        }
        previous = f.pos.y;
        if (r & kGroundBit) {
            if (!found) b.landingPos = Whole(f.pos);
            return n;
        }
    }
    if (!found) b.landingPos = Whole(f.pos);
    return kTicksCap;
}

int32_t BALL_TicksToDistance(const FieldPoint &point, FixPoint &out) {
    const BallState &b = gMatch.ball;
    Flight f = FlightOf(b);
    BallWobble wobble = b.wobble;
    const int64_t goal = Square2d(point.x - b.launchPos.x, point.z - b.launchPos.z);
    int32_t n = 0;
    const Wind wind = WindNow();
    while (n < kTicksCap) {
        ++n;
        const int32_t r = StepPosition(f, false);
        StepVelocity(f, &wobble, true, wind);
        const FieldPoint p = Whole(f.pos);
        if (r || Square2d(p.x - b.launchPos.x, p.z - b.launchPos.z) >= goal) break;
    }
    out = f.pos;
    return n;
}

// ---- the mound ----------------------------------------------------------------------------------

int32_t BALL_MoundHeight(int32_t x, int32_t z) {
    if (!NearMound(x, z)) return 0;
    const int32_t d = int32_t(vectorlength2d(x - kRubberX, z - kRubberZ));
    if (d < kMoundFlat) return kMoundTop;
    if (d < kMoundEdge) return kMoundTop * (kMoundEdge - d) / (kMoundEdge - kMoundFlat);
    return 0;
}

int32_t BALL_ZoneDeflect(const FieldPoint &position, FixPoint &normal) {
    normal = FixPoint{};
    const int32_t x = position.x, z = position.z;
    if (!NearMound(x, z)) return 0;
    const int32_t d = int32_t(vectorlength2d(x - kRubberX, z - kRubberZ));
    if (d < kMoundFlat || d >= kMoundEdge) return 0;
    const int32_t h = iatan2w(-(x - kRubberX), z - kRubberZ);
    normal = FixPoint{-FX_Mul(isin(h), kSlopeSide), kSlopeUp, FX_Mul(icos(h), kSlopeSide)};
    return 1;
}

int32_t GEOM_CrossFraction(int32_t value, int32_t a, int32_t b, int32_t mid) {
    if (value > mid) {
        const int64_t den = int64_t(a > b ? a : b) - mid;
        return den ? int32_t((int64_t(value) - mid) * FX_ONE / den) : 0;
    }
    if (value < mid) {
        const int64_t den = int64_t(mid) - (a < b ? a : b);
        return den ? int32_t((int64_t(value) - mid) * FX_ONE / den) : 0;
    }
    return 0;
}

// ---- the path table
// -------------------------------------------------------------------------------

void BALL_ResetPath() {
    BallState &b = gMatch.ball;
    gPath.flight = FlightOf(b);
    gPath.tick = b.flightTicks;
    gPath.landed = false;
    gPath.previousY = b.posFx.y;
    gPath.batted = b.flightKind == FLIGHT_BATTED;
    if (gPath.batted) {
        b.pathBase = b.ticksLeft;
        gPath.storing = false;
        const FixPoint landing = Fix(b.landingPos);
        for (FixPoint &e : b.pathTable)
            e = landing;
        return;
    }
    b.pathBase = b.flightTicks;
    gPath.storing = true;
    for (int32_t k = 0; k < kBallPathTicks; ++k)
        b.pathTable[k] = FixPoint{int32_t(b.posFx.x + int64_t(b.velFx.x) * k), b.posFx.y,
                                  int32_t(b.posFx.z + int64_t(b.velFx.z) * k)};
}

void BALL_ExtendPath() {
    BallState &b = gMatch.ball;
    const int32_t shift = int32_t(b.flightTicks) - b.pathBase;
    if (shift >= kPathWindow) {
        const int32_t keep = shift < kBallPathTicks ? kBallPathTicks - shift : 0;
        std::memmove(b.pathTable, b.pathTable + (kBallPathTicks - keep), keep * sizeof(FixPoint));
        b.pathBase = b.flightTicks;
    }
    // The simulator runs on to the table's last entry and no further: a tick simulated past
    // it is never stored, and the entry it belonged to would keep an old tick's point as the
    // table moves down.
    int32_t run = b.pathBase + kBallPathTicks - 1 - gPath.tick;
    if (run > kPathRun) run = kPathRun;
    const Wind wind = WindNow();
    for (int32_t i = 0; i < run; ++i) {
        Flight &f = gPath.flight;
        const int32_t r = StepPosition(f, true);
        StepVelocity(f, nullptr, gPath.batted && !gPath.landed, wind);
        ++gPath.tick;
        // The air stops acting at the first ground contact or a wall struck before it, as on
        // the flight itself (StruckWall ends its time in the air).
        if ((r & kGroundBit) || (r & kWallMask) == 1) gPath.landed = true;
        if (!gPath.storing && gPath.previousY >= kPathStart && f.pos.y < kPathStart) {
            gPath.storing = true;
            b.pathBase = gPath.tick;
        }
        gPath.previousY = f.pos.y;
        const int32_t index = gPath.tick - b.pathBase;
        if (gPath.storing && index >= 0 && index < kBallPathTicks) b.pathTable[index] = f.pos;
    }
    Extrapolate(b);
}
