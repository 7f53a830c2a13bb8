#include "game/play/movement.h"

#include <array>
#include <cstdlib>

#include "game/league/options.h"
#include "game/play/fielding.h"
#include "game/play/fixed.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/playhooks.h"
#include "game/play/walls.h"
#include "lib/sys/fixmath.h"

namespace {

// Run speeds, 16.16.
constexpr int32_t kSlideSpeed = 179423;
constexpr int32_t kTrotSpeed = 563900;
constexpr int32_t kSpeedKind3 = 1281592;
constexpr int32_t kSpeedKind4 = 1025274;
constexpr int32_t kRunnerMultiplier = 32768;
constexpr int32_t kRunnerBase = 384477;
constexpr int32_t kPadBoostSmall = 51263;
constexpr int32_t kPadBoostLarge = 102527;
constexpr int32_t kFielderKind0 = 72089; // x 1.1
constexpr int32_t kFielderKind1 = 68812; // x 1.05
constexpr int32_t kCpuDefenceKind0 = 55705;
constexpr int32_t kCpuDefenceKind1 = 58982;
constexpr int32_t kFielderBoost = 153791;
constexpr int32_t kOutfieldOption0 = 60293;
constexpr int32_t kOutfieldOther = 63569;
constexpr int32_t kBuntBonus = 43574;
constexpr int32_t kTired = 49152;     // condition 11..29
constexpr int32_t kExhausted = 32768; // condition 30 and up
constexpr int64_t kRatingStep = int64_t(56164) * 25631;
constexpr int32_t kRatingBase = 333214;
constexpr int32_t kArmStep = 72089;
constexpr int32_t kThrowBase = 20;
constexpr int32_t kThrowFlight = 63569;
constexpr int32_t kThrowLongExtra = 20;
constexpr int32_t kDelayStep = 275251;

constexpr int32_t kSnapReach = 32;
constexpr int32_t kSlowestStride = 3276;
constexpr int32_t kNeutralFactor = 65536000; // an animation factor that keeps the figure's scale
constexpr int32_t kTickRate = 600;           // frames a second x 10 at 60 ticks a second
constexpr int32_t kStrideDivisor = 2400;     // quarter units x 600

// Sequences.
constexpr int32_t kSeqReady = 3;
constexpr int32_t kSeqChase = 5;
constexpr int32_t kSeqRunGlove = 8;
constexpr int32_t kSeqPrePitch = 11;
constexpr int32_t kSeqFidget = 12;
constexpr int32_t kSeqStand = 14;
constexpr int32_t kSeqTrot = 16;
constexpr int32_t kSeqRun = 17;
constexpr int32_t kSeqReadyStance = 18;
constexpr int32_t kSeqGather = 20;
constexpr int32_t kSeqReadyAlt = 22;
constexpr int32_t kSeqAlert = 28;
constexpr int32_t kSeqJog = 41;
constexpr int32_t kSeqBatterStand = 66;
constexpr int32_t kSeqWalk = 72;
constexpr int32_t kSeqPitcherSet = 112;
constexpr int32_t kSeqPitcherReady = 127;
constexpr int32_t kSeqCatcherReceive = 136;
constexpr int32_t kSeqCatcherCrouch = 138;

constexpr int32_t kFaceHome = 128;
constexpr int32_t kFaceInfield = 640;

// Cleared when a move starts: slide kind, bit 24, slid and dived.
constexpr uint32_t kMoveStartClear = ID_SLIDEMASK | ID_BIT24 | ID_SLID | ID_DIVED;

int32_t Ticks() {
    return int32_t(gMatch.steps);
}

bool OnBattingSide(const FieldPlayer *f) {
    return FIG_Side(f) == (gMatch.battingSideNo ? 1 : 0);
}

uint32_t SlideKind(const FieldPlayer *f) {
    return (f->idWord & ID_SLIDEMASK) >> ID_SLIDESHIFT;
}

FieldPoint Target(const FieldPlayer *f) {
    return FieldPoint{f->targetX, f->targetY, f->targetZ};
}

bool SameGround(const FieldPoint &a, const FieldPoint &b) {
    return a.x == b.x && a.z == b.z;
}

int32_t PadKind(const FieldPlayer *f) {
    return f && f->pad ? f->pad->controlKind : -1;
}

// The fielding side's pads are all computer kinds (3): a computer-run defence.
bool ComputerDefence() {
    const uint8_t fielding = gMatch.battingSideNo ? 0 : 1;
    for (int i = 0; i < PADCOUNT; ++i)
        if (gMatch.stats.padSide[i] == fielding && gMatch.pads[i].controlKind != 3) return false;
    return true;
}

uint32_t Rating(const FieldPlayer *f, uint32_t (*get)(const LineupEntry &), uint32_t none) {
    return f && f->lineup ? get(*f->lineup) : none;
}

bool LeftHanded(const FieldPlayer *f) {
    if (f == gMatch.figBatter) return gMatch.batter.side != 0;
    return Rating(f, PLAYERINFO_Throws, 0) != 0;
}

int32_t HeadingToBatter(const FieldPlayer *f) {
    const FieldPoint to = gMatch.figBatter ? FIG_Position(gMatch.figBatter) : FIELD_BasePoint(0);
    return FIELD_HeadingTo(FIG_Position(f), to);
}

// Stands the figure still where it is (a runner without changing his job).
void StandStill(FieldPlayer *f) {
    if (OnBattingSide(f)) {
        f->moving = 0;
        PLAY_AnimSeq(f, kSeqStand, HEADING_KEEP, 0);
    } else {
        FIELD_StandFacing(f, HEADING_KEEP);
    }
}

// The runner code's arrival for a batting-side figure, the fielder's arrival otherwise.
void Arrived(FieldPlayer *f) {
    if (OnBattingSide(f))
        RUNNER_Arrive(f);
    else
        PLAY_FielderArrived(f);
}

// Steps 3 to 8 of a move: the target, the speed and the running sequence.
void StartMove(FieldPlayer *f, const FieldPoint &from, const FieldPoint &to, int32_t mode);

// Step 8: the move-start bits cleared and the running sequence on its way.
void FinishStart(FieldPlayer *f) {
    f->idWord &= ~kMoveStartClear;
    if ((!SameGround(FIG_Position(f), Target(f)) || f->animSeq < 0) &&
        !(f->figFlags & FIGFLAG_HELD))
        PLAY_StartRunAnim(f, FIELD_HeadingTo(FIG_Position(f), Target(f)));
}

int16_t RunSequence(FieldPlayer *f) {
    if (OnBattingSide(f)) {
        if (const uint32_t kind = SlideKind(f)) return int16_t(kind == 1 ? kSeqJog : kSeqWalk);
        if (gMatch.play.homeRunTrot) return kSeqTrot;
        if (f->boostTicks > 0) f->playFlags |= PF_HURRIED;
        return kSeqRun;
    }
    if (f->boostTicks > 0) {
        f->playFlags |= PF_HURRIED;
        return kSeqRun;
    }
    if (f->playFlags & PF_CHASING) return kSeqChase;
    if (SlideKind(f)) return kSeqRunGlove;
    return kSeqRun;
}

void StartMove(FieldPlayer *f, const FieldPoint &from, const FieldPoint &to, int32_t mode) {
    if (OBJ3D_LineBlocked(from, to))
        f->playFlags |= PF_PATHBLOCKED;
    else
        f->playFlags &= ~PF_PATHBLOCKED;
    f->moveMode = uint8_t(mode);
    f->idWord |= ID_ACTIVE;
    f->targetX = to.x;
    f->targetY = to.y;
    f->targetZ = to.z;
    f->posX = from.x;
    f->posY = from.y;
    f->posZ = from.z;
    f->playFlags &= ~PF_HURRIED;
    if (OnBattingSide(f))
        gMatch.play.runningMarker = 0;
    else
        f->curBase = BASE_NONE;
    f->runSpeed = PLAY_RunSpeed(f);
    const int16_t sequence = RunSequence(f);
    f->posFx = f->posX << 16;
    f->posFy = f->posY << 16;
    f->posFz = f->posZ << 16;
    f->moving = 1;
    f->runAnim = sequence;
    FinishStart(f);
}

// A move re-issued toward the same target, so the speed is worked out again.
void Reissue(FieldPlayer *f) {
    StartMove(f, FIG_Position(f), Target(f), f->moveMode);
}

int32_t Modulo(int64_t value, int32_t divisor) {
    const int64_t r = value % divisor;
    return int32_t(r < 0 ? r + divisor : r);
}

} // namespace

// ---- starting a move ------------------------------------------------------------------------

void PLAY_MoveToTarget(FieldPlayer *figure, const FieldPoint &from, const FieldPoint &to,
                       int32_t mode) {
    if (!figure) return;
    if (figure == gMatch.ballHolder) PLAY_HolderOnBase();
    if (figure->idWord & ID_ACTIVE) {
        if (to == from) {
            // Sent to the dugout while standing there: he leaves the field as on arriving.
            if (mode == 5) {
                figure->moving = 0;
                figure->moveMode = 5;
                figure->idWord &= ~ID_ACTIVE;
                figure->playFlags &= ~PF_SPEEDKINDMASK;
                PLAY_ReleaseFigure(figure);
                return;
            }
            // A move to where he stands ends the move; a runner keeps his.
            if (!OnBattingSide(figure)) {
                figure->moving = 0;
                figure->moveMode = uint8_t(mode);
                PLAY_FielderArrived(figure);
            }
            return;
        }
        if ((figure->moving != 0 && Target(figure) == to) || (figure->figFlags & FIGFLAG_HELD)) {
            FinishStart(figure);
            return;
        }
    }
    StartMove(figure, from, to, mode);
}

void PLAY_RunToPoint(FieldPlayer *figure, const FieldPoint &from, const FieldPoint &to,
                     int32_t mode) {
    if (!figure) return;
    if (figure->slot == SLOT_CATCHER && !OnBattingSide(figure) && gMatch.play.catcherReceiving) {
        FIELD_StandFacing(figure, kFaceHome);
        return;
    }
    PLAY_MoveToTarget(figure, from, to, mode);
}

void PLAY_MoveWithAnim(FieldPlayer *figure, const FieldPoint &from, const FieldPoint &to,
                       int32_t mode, int32_t sequence, int32_t factor) {
    if (!figure) return;
    const int32_t heading = FIELD_HeadingTo(from, to);
    PLAY_AnimQueue(figure, sequence, heading, factor);
    const int32_t scale =
        factor == kNeutralFactor ? figure->animBaseSpeed : FX_Mul(figure->animBaseSpeed, factor);
    int32_t dx = 0, dz = 0;
    PLAY_SeqTravel(sequence, heading, scale, &dx, nullptr, &dz, LeftHanded(figure) ? 1 : 0);
    PLAY_MoveToTarget(figure, from, FieldPoint{to.x - dx, to.y, to.z - dz}, mode);
}

// ---- speeds and times -----------------------------------------------------------------------

namespace {

constexpr int32_t SpeedFromRating(int32_t rating) {
    return int32_t((rating * kRatingStep + 0x8000) >> 16) + kRatingBase;
}

// The run speed of every speed rating (a 3-bit field, so 0..7; the pitcher runs at 7), worked
// out once: a look-up in place of the multiply and rounding of each call.
static_assert(kLineupSpeed.width == 3);
constexpr std::array<int32_t, 8> kSpeedByRating = [] {
    std::array<int32_t, 8> out{};
    for (int32_t r = 0; r < 8; ++r)
        out[std::size_t(r)] = SpeedFromRating(r);
    return out;
}();

// A run speed as the player `id` runs it: some run two or three times, or half again, as fast.
int32_t ForPlayer(int32_t id, int32_t speed) {
    switch (id) {
    case 802:
    case 810: return speed * 2;
    case 811: return speed * 3;
    case 813: return speed + speed / 2;
    default: return speed;
    }
}

} // namespace

int32_t PLAY_SpeedFromRating(int32_t rating) {
    return SpeedFromRating(rating);
}

int32_t PLAY_RunSpeed(FieldPlayer *figure) {
    if (!figure) return PLAY_SpeedFromRating(4);
    const bool batting = OnBattingSide(figure);
    const bool derby = gMatch.playMode == PLAYMODE_DERBY;
    const uint32_t speedKind = (figure->playFlags & PF_SPEEDKINDMASK) >> 1;
    int32_t m = FX_ONE;
    int32_t a = 0;
    if (SlideKind(figure)) {
        a = kSlideSpeed;
    } else if (gMatch.play.homeRunTrot && batting) {
        a = kTrotSpeed;
    } else if (speedKind == 3 || speedKind == 4) {
        a = speedKind == 3 ? kSpeedKind3 : kSpeedKind4;
    } else {
        const FieldPlayer *rated = figure;
        const int32_t kind = PadKind(figure);
        if (batting) {
            // A runner on a base another runner is leaving keeps to that runner's pace.
            m = kRunnerMultiplier;
            a = kRunnerBase;
            const FieldPlayer *other = RUNNER_SameBaseOther(figure);
            if (other && other->moving) rated = other;
            if (figure->boostTicks != 0)
                a += kind == 2 ? kPadBoostSmall : kPadBoostLarge;
            else if (kind == 0 || derby)
                a += kPadBoostSmall;
        } else {
            if (kind == 0 || derby)
                m = FX_Mul(m, kFielderKind0);
            else if (kind == 1 || kind < 0)
                m = FX_Mul(m, kFielderKind1);
            if (ComputerDefence()) {
                const int32_t batterKind = PadKind(gMatch.figBatter);
                if (batterKind == 0)
                    m = FX_Mul(m, kCpuDefenceKind0);
                else if (batterKind == 1 || batterKind < 0)
                    m = FX_Mul(m, kCpuDefenceKind1);
            }
            if (figure->boostTicks != 0) a += kFielderBoost;
        }
        if (figure->slot >= SLOT_LEFT && figure->slot <= SLOT_RIGHT)
            m = FX_Mul(m, gGameOptions.autoFielding == 0 ? kOutfieldOption0 : kOutfieldOther);
        else if (gMatch.batter.hitKind == 5)
            a += kBuntBonus;
        a += kSpeedByRating[figure == gMatch.figPitcher ? 7 : Rating(rated, LINEUP_Speed, 0)];
        const uint32_t condition = Rating(rated, LINEUP_Condition, 0);
        if (condition >= 30)
            a = FX_Mul(a, kExhausted);
        else if (condition >= 11)
            a = FX_Mul(a, kTired);
        figure->playFlags &= ~PF_SPEEDKINDMASK;
    }
    return ForPlayer(GAME_FigurePlayerId(figure), FX_Mul(a, m));
}

int32_t PLAY_RunSpeedCeiling(FieldPlayer *figure) {
    if (!figure || OnBattingSide(figure) || SlideKind(figure)) return 0;
    const uint32_t speedKind = (figure->playFlags & PF_SPEEDKINDMASK) >> 1;
    if (speedKind == 3 || speedKind == 4) return 0;
    // A fielder's speed from his ratings: `a` is at most the quickest rating's with the boost and
    // the bunt bonus (the condition only lowers it), `m` at most the pad-kind 0 factor (the
    // computer-defence and outfield factors are below one); FX_Mul and ForPlayer only grow.
    figure->playFlags &= ~PF_SPEEDKINDMASK;
    return ForPlayer(GAME_FigurePlayerId(figure),
                     FX_Mul(kSpeedByRating[7] + kFielderBoost + kBuntBonus, kFielderKind0));
}

int32_t FIELD_ThrowSpeed(FieldPlayer *figure) {
    return FX_Mul(int32_t(Rating(figure, LINEUP_Arm, 4)), kArmStep) + kThrowBase;
}

int32_t PLAY_ThrowTicks(FieldPlayer *thrower, const FieldPoint &from, const FieldPoint &to) {
    if (thrower && thrower->posX == to.x && thrower->posY == to.y && thrower->posZ == to.z)
        return 0;
    return PLAY_ThrowTicksFrom(thrower, thrower ? FIG_Position(thrower) : from, to);
}

int32_t PLAY_ThrowTicksFrom(FieldPlayer *thrower, const FieldPoint &from, const FieldPoint &to) {
    const int32_t d = int32_t(vectorlength2d(to.x - from.x, to.z - from.z));
    const int32_t speed = FIELD_ThrowSpeed(thrower);
    const int32_t v = FX_Mul(speed, kThrowFlight);
    int32_t ticks = v > 0 ? d / v : d;
    if (d > BALL_ThrowRange(speed) + 160) ticks += kThrowLongExtra;
    return ticks;
}

int32_t PLAY_TicksToReach(FieldPlayer *figure, const FieldPoint &point) {
    RunSpeedKept speed;
    return PLAY_TicksToReachKept(figure, point, speed);
}

int32_t PLAY_TicksToReachKept(FieldPlayer *figure, const FieldPoint &point, RunSpeedKept &speed) {
    if (!figure) return 0;
    if (figure->moving > 1 && SameGround(Target(figure), point)) return figure->moving;
    const int64_t d = vectorlength2d(point.x - figure->posX, point.z - figure->posZ);
    if (speed.who != figure) speed = RunSpeedKept{figure, PLAY_RunSpeed(figure)};
    return speed.value > 0 ? int32_t((d << 16) / speed.value) : 0x7FFF;
}

void PLAY_PitcherThrowTimes() {
    FieldPlayer *pitcher = gMatch.figPitcher;
    if (!pitcher) return;
    for (int base = 0; base < 4; ++base) {
        int32_t spread = -14;
        for (int k = 0; k < 4; ++k)
            spread += GAME_Rand() & 7;
        const int32_t t = PLAY_ThrowTicks(pitcher, FIG_Position(pitcher), FIELD_BasePoint(base)) +
                          spread + (base == 2 ? 25 : 15);
        gMatch.play.pitcherThrowTimes[base] = uint8_t(t < 0 ? 0 : t > 255 ? 255 : t);
    }
}

void PLAY_SetStartDelay(FieldPlayer *figure) {
    if (!figure) return;
    const int32_t reaction = int32_t(Rating(figure, LINEUP_Reaction, 0));
    int32_t delay;
    if (!OnBattingSide(figure))
        delay = FX_Mul(12 - reaction, kDelayStep);
    else
        delay = (figure->playFlags & PF_MARKED) ? 0 : 14 - reaction;
    if (gMatch.batter.hitKind == 5) delay /= 16;
    figure->delayTicks = uint8_t(delay);
}

void PLAY_SetStartDelays() {
    for (FieldPlayer &p : gMatch.players)
        PLAY_SetStartDelay(&p);
}

// ---- standing and facing --------------------------------------------------------------------

void FIELD_StandFacing(FieldPlayer *figure, int32_t heading) {
    if (!figure) return;
    int32_t sequence = kSeqStand;
    const uint8_t phase = gMatch.phaseNumber;
    if (phase == kPhaseBallIsLoose) {
        const bool chaser = figure == gMatch.chasers[0] || figure == gMatch.chasers[1];
        const bool ballDown = !gMatch.ball.notLanded;
        const bool liner = gMatch.batter.hitKind == 2 && gMatch.ball.notLanded;
        sequence = chaser && (ballDown || liner) ? kSeqReady : kSeqAlert;
    } else if (phase == kPhaseGotBall) {
        sequence =
            figure == gMatch.throwReceiver && gMatch.ballHolder != figure ? kSeqReady : kSeqAlert;
    } else if (phase == kPhaseSwingAway) {
        sequence = kSeqReady;
    }
    figure->moveMode = BASE_NONE;
    figure->moving = 0;
    figure->playFlags &= ~(PF_DIVING | PF_JUMPING);
    if (figure->slot == SLOT_CATCHER && !OnBattingSide(figure) && gMatch.play.catcherReceiving) {
        figure->figFlags = 0;
        PLAY_AnimSeq(figure, kSeqCatcherReceive, heading, 0);
        PLAY_SetStep(figure, PLAY_StepCatcherCrouch, 0);
        gMatch.play.catcherReceiving = 0;
        return;
    }
    // Already standing so: only the heading changes.
    PLAY_AnimSeq(figure, sequence, heading, figure->animSeq == sequence ? -1 : 0);
}

void FIELD_FaceBall(FieldPlayer *figure) {
    if (!figure || figure == gMatch.ballHolder) return;
    FIELD_StandFacing(figure, FIELD_HeadingTo(FIG_Position(figure), gMatch.ball.ballPos));
}

namespace {

// Each fielder of slots 2..8 who stands still, his queued sequence dropped.
template <class F> void ForStandingFielders(F &&f) {
    FieldPlayer *side = gMatch.fieldingSide;
    if (!side) return;
    for (int slot = SLOT_FIRST; slot <= SLOT_RIGHT; ++slot) {
        if (side[slot].moving) continue;
        side[slot].nextSeq = SEQ_NONE;
        f(side[slot]);
    }
}

} // namespace

void FIELD_ResetFielders() {
    ForStandingFielders([](FieldPlayer &f) {
        PLAY_AnimSeq(&f, kSeqPrePitch, HeadingToBatter(&f), 0);
        PLAY_AnimQueue(&f, kSeqStand, HEADING_KEEP, kNeutralFactor);
    });
    FieldPlayer *catcher = gMatch.fieldingSide ? &gMatch.fieldingSide[SLOT_CATCHER] : nullptr;
    if (catcher && !catcher->moving) catcher->heading = kFaceHome;
}

void FIELD_FaceBatter() {
    ForStandingFielders([](FieldPlayer &f) {
        f.figFlags = 0;
        // A little spread, so the fielders do not settle in step.
        const int32_t stride = FX_ONE + (GAME_Rand() % 1000 - 500) * 655;
        PLAY_AnimSet(&f, kSeqReadyStance, HeadingToBatter(&f), 0, FX_ONE, stride);
    });
}

void FIELD_QueueReadyAnims() {
    FieldPlayer *side = gMatch.fieldingSide;
    if (!side) return;
    for (int slot = SLOT_CATCHER; slot <= SLOT_RIGHT; ++slot) {
        int32_t sequence = kSeqPitcherReady;
        if (slot != SLOT_PITCHER) sequence = GAME_Rand() % 3 != 0 ? kSeqReadyAlt : kSeqFidget;
        PLAY_AnimQueue(&side[slot], sequence, kFaceInfield, kNeutralFactor);
    }
}

// ---- the step of a moving figure ------------------------------------------------------------

namespace {

// A run's velocity and pace by the run speed and the fine angle they follow from alone. Runs keep
// to few directions (the base paths, from and to the same spots), so most steps find theirs
// here: of seed 1's moving steps 83 % do. An entry holds the answers for its own key, whoever
// wrote it; the zero entry's are those of (0, 0): no velocity and no pace. (Entries are aligned to
// 32 bytes so that the index is a shift.)
struct alignas(32) StrideKept {
    uint64_t key = 0; // the run speed in the high word, the angle in the low
    int32_t velX = 0, velZ = 0;
    uint32_t pace = 0; // vectorlength2d(velX >> 6, velZ >> 6)
};
constexpr int kStrideBits = 12;
StrideKept gStrides[1 << kStrideBits];

uint64_t StrideKey(int32_t runSpeed, int32_t angle) {
    return uint64_t(uint32_t(runSpeed)) << 32 | uint32_t(angle);
}

StrideKept &StrideEntry(uint64_t key) {
    return gStrides[(key * 0x9E3779B97F4A7C15u) >> (64 - kStrideBits)];
}

// The entry of (runSpeed, angle) worked out.
void FillStride(int32_t runSpeed, int32_t angle) {
    const uint64_t key = StrideKey(runSpeed, angle);
    const int32_t velX = -FX_Mul(runSpeed, isin(angle)), velZ = FX_Mul(runSpeed, icos(angle));
    StrideEntry(key) = StrideKept{key, velX, velZ, vectorlength2d(velX >> 6, velZ >> 6)};
}

// The sprint boost's countdown of MoveStep, out of line: few steps have one.
[[gnu::noinline]] void CountBoost(FieldPlayer *f, int32_t ticks) {
    const int32_t left = f->boostTicks - ticks;
    f->boostTicks = int16_t(left > 0 ? left : 0);
    // A boost speeds every step of a plain move; a hurried move slows when it runs out.
    if (!(f->playFlags & PF_HURRIED) || f->boostTicks == 0) Reissue(f);
}

// Whether the ground from start to where MoveStep took him is blocked; if so he stands where he
// was, his target there too. (This and ArriveAt, MoveStep's rare ends, are out of line: the step
// itself then keeps fewer values on the stack.)
[[gnu::noinline]] bool StoppedByWall(FieldPlayer *f, const FieldPoint start) {
    if (!OBJ3D_LineBlocked(start, FIG_Position(f))) return false;
    f->posX = start.x;
    f->posZ = start.z;
    f->posFx = start.x << 16;
    f->posFz = start.z << 16;
    f->targetX = start.x;
    f->targetY = start.y;
    f->targetZ = start.z;
    StandStill(f);
    return true;
}

// MoveStep's arrival: the last few units are snapped unless a stadium object stands in the way.
[[gnu::noinline]] void ArriveAt(FieldPlayer *f, const FieldPoint start, const FieldPoint target) {
    f->moving = 0;
    f->idWord &= ~ID_SLIDEMASK;
    if (!OBJ3D_LineBlocked(start, target)) {
        if (std::abs(f->posX - target.x) <= kSnapReach) f->posX = target.x;
        if (std::abs(f->posZ - target.z) <= kSnapReach) f->posZ = target.z;
        f->posFx = f->posX << 16;
        f->posFz = f->posZ << 16;
    }
    if (f->moveMode == 5) {
        // Off the field: no longer leaving, so the next change of sides sends him again.
        f->idWord &= ~ID_ACTIVE;
        f->playFlags &= ~PF_SPEEDKINDMASK;
        PLAY_ReleaseFigure(f);
    }
    if (f->nextSeq != SEQ_NONE) {
        const int32_t next = f->nextSeq;
        f->nextSeq = SEQ_NONE;
        PLAY_AnimSet(f, next, f->nextHeading, 0, FX_ONE, f->animSpeed);
    }
    Arrived(f);
}

// The end of a moving figure's step once his velocity is set: the move itself, the wall test,
// the ticks still due and the arrival. restarted: the running sequence was started again in the
// step (see the pace below).
[[gnu::always_inline]] inline void StepOn(FieldPlayer *f, const FieldPoint start,
                                          const FieldPoint target, const StrideKept &stride,
                                          bool restarted, bool walled) {
    f->posFx += f->velX;
    f->posFz += f->velZ;
    f->posX = f->posFx >> 16;
    f->posZ = f->posFz >> 16;
    if (walled && StoppedByWall(f, start)) return;

    const int64_t left = vectorlength2d(target.x - f->posX, target.z - f->posZ);
    // The pace of the velocity he has now. An entry's pace is always that of its own velocity,
    // so the entry's serves while his velocity is still the entry's. Only a restart of the
    // running sequence may have changed either (the wall test reads neither), so without one it
    // still is and the two are not compared.
    const bool kept = !restarted || (f->velX == stride.velX && f->velZ == stride.velZ);
    int64_t pace = int64_t(kept ? stride.pace : vectorlength2d(f->velX >> 6, f->velZ >> 6)) << 6;
    if (pace == 0) pace = kSlowestStride;
    const int64_t due = (left << 16) / pace;
    f->moving = int16_t(due > 0x7FFF ? 0x7FFF : due);
    if (f->moving > 0) return;

    ArriveAt(f, start, target);
}

// MoveStep's rarer ends, out of line so that its common path calls nothing and keeps its values
// in the registers a call would not save: a step that starts the running sequence again (the
// target read again here, as nothing has moved it since the step read it: the arguments fit the
// registers, so the step jumps here)...
[[gnu::noinline]] void StepRestarted(FieldPlayer *f, const FieldPoint start,
                                     const StrideKept &stride, int32_t heading) {
    const FieldPoint target = Target(f);
    PLAY_StartRunAnim(f, heading);
    StepOn(f, start, target, stride, true, (f->playFlags & PF_PATHBLOCKED) != 0);
}

// ... and one whose path may be blocked.
[[gnu::noinline]] void StepWalled(FieldPlayer *f, const FieldPoint start, const FieldPoint target,
                                  const StrideKept &stride) {
    StepOn(f, start, target, stride, false, true);
}

// A moving figure's step from his velocity on, the stride entry of his bearing found: the
// running sequence started again if his heading or sequence is not the run's, then the rest.
[[gnu::always_inline]] inline void StepWithStride(FieldPlayer *f, const StrideKept &stride,
                                                  int32_t coarse) {
    const FieldPoint start = FIG_Position(f);
    const FieldPoint target = Target(f);
    f->velX = stride.velX;
    f->velZ = stride.velZ;

    if (!(f->figFlags & FIGFLAG_HELD)) {
        const int32_t heading = coarse & 1023;
        if (f->runAnim != f->animSeq || (heading != f->heading && f->nextSeq != SEQ_NONE))
            return StepRestarted(f, start, stride, heading);
        // His run already playing and nothing queued: PLAY_StartRunAnim would only turn him.
        f->heading = heading;
    }
    if (f->playFlags & PF_PATHBLOCKED) return StepWalled(f, start, target, stride);
    StepOn(f, start, target, stride, false, false);
}

// A step whose stride is not kept yet, out of line as the two rare ends above: the entry is
// filled and the step goes on with it and the bearing already worked out (nothing of the figure
// has changed yet), so that the common path makes no call.
[[gnu::noinline]] void StepFillingStride(FieldPlayer *f, int32_t angle, int32_t coarse) {
    FillStride(f->runSpeed, angle);
    StepWithStride(f, StrideEntry(StrideKey(f->runSpeed, angle)), coarse);
}

// A moving figure's step of PLAY_ActorStep once his boost is counted.
[[gnu::noinline]] void MoveStepOn(FieldPlayer *f) {
    const FieldPoint start = FIG_Position(f);
    const FieldPoint target = Target(f);
    int32_t coarse = 0; // FIELD_HeadingTo(start, target) before its mask
    const int32_t angle = iatan2both(-(target.x - start.x), target.z - start.z, &coarse);
    const uint64_t key = StrideKey(f->runSpeed, angle);
    const StrideKept &stride = StrideEntry(key);
    if (stride.key != key) return StepFillingStride(f, angle, coarse);
    StepWithStride(f, stride, coarse);
}

// A moving figure's step of PLAY_ActorStep, out of line: most figures of a step stand.
[[gnu::noinline]] void MoveStep(FieldPlayer *f) {
    if (f->boostTicks != 0) CountBoost(f, Ticks());
    MoveStepOn(f);
}

// The start delay and reaction counts of PLAY_ActorStep, out of line: few figures have one running.
[[gnu::noinline]] void CountDown(FieldPlayer *f) {
    const int32_t ticks = Ticks();
    f->delayTicks = uint8_t(f->delayTicks > ticks ? f->delayTicks - ticks : 0);
    f->reactTicks = uint8_t(f->reactTicks > ticks ? f->reactTicks - ticks : 0);
}

} // namespace

void PLAY_ActorStep(FieldPlayer *f) {
    if (!f) return;
    // Most figures have neither count running and stand: two tests, and the step's ticks are
    // read only by the figures that use them.
    if (f->delayTicks | f->reactTicks) CountDown(f);
    if (f->moving != 0) MoveStep(f);
}

void PLAY_FielderArrived(FieldPlayer *figure) {
    if (!figure) return;
    const int32_t base = FIELD_BaseAt(figure);
    if (figure->moveMode == 8 && base != BASE_NONE) figure->moveMode = uint8_t(base);
    figure->curBase = figure->moveMode;
    if (figure == gMatch.ballHolder) PLAY_HolderOnBase();
    if (figure->moveMode == 13) {
        PLAY_AnimSeq(figure, kSeqGather, FIELD_HeadingTo(FIG_Position(figure), gMatch.gatherPoint),
                     0);
        return;
    }
    if (figure == gMatch.throwReceiver) {
        FIELD_FaceBall(figure);
        return;
    }
    if (figure->slot == SLOT_CATCHER) {
        const FieldPoint &spot = gMatch.landmarks[int(LM_SPOTS) + SLOT_CATCHER];
        if (SameGround(FIG_Position(figure), spot)) {
            FIELD_StandFacing(figure, kFaceHome);
            return;
        }
    }
    if (figure->nextSeq != SEQ_NONE) return;
    if (figure->moveMode >= 7 && figure->moveMode <= 9) {
        if (gMatch.figBatter) FIELD_StandFacing(figure, HeadingToBatter(figure));
    } else {
        FIELD_FaceBall(figure);
    }
}

void PLAY_StartRunAnim(FieldPlayer *figure, int32_t heading) {
    if (!figure) return;
    heading &= 1023;
    const bool queued = figure->nextSeq != SEQ_NONE;
    if (!queued && figure->animSeq == figure->runAnim) {
        figure->heading = heading;
        return;
    }
    // The playback rate that makes the stride cover runSpeed: L is the ground one pass covers
    // at this figure's scale (16.16, in units per 600 frames), L2 the ground a tick at rate 1.0.
    int32_t rate = 0, frame = 0;
    int32_t travel = 0, frameRate = 0, frames = 0;
    if (PLAY_SeqTiming(figure->runAnim, &travel, &frameRate, &frames) && frames > 0) {
        const int64_t L = int64_t(travel) * figure->strideScale / kStrideDivisor;
        const int64_t L2 = int64_t(frameRate) * L / frames;
        if (L2 > 0) {
            const int64_t factor = (int64_t(figure->runSpeed) << 16) / L2;
            rate = int32_t(factor > 0x7FFFFFFF ? 0x7FFFFFFF : factor);
            if (queued) {
                // Start so the run ends on a whole pass, in step with the queued sequence.
                const int64_t framesLeft =
                    (int64_t(figure->moving) * frameRate / kTickRate * rate) >> 16;
                frame = frames - 1 - Modulo(framesLeft, frames);
            }
        }
    }
    figure->figFlags &= ~FIGFLAG_HELD;
    PLAY_AnimSet(figure, figure->runAnim, heading, frame, rate, 0);
}

// ---- step callbacks -------------------------------------------------------------------------

namespace {

// The player behind a step callback's head, with the callback and the flags cleared.
FieldPlayer *BeginStep(FigureHead *head, bool clearFlags = true) {
    if (!head) return nullptr;
    head->stepFn = nullptr;
    head->stepArg = -1;
    if (clearFlags) head->figFlags = 0;
    return head->figPlayer;
}

} // namespace

void PLAY_StepToDugout(FigureHead *head) {
    FieldPlayer *f = BeginStep(head);
    if (!f) return;
    PLAY_MoveToTarget(f, FIG_Position(f), gMatch.landmarks[LM_DUGOUT + FIG_Side(f)], 5);
}

void PLAY_StepRetiredToDugout(FigureHead *head) {
    FieldPlayer *f = BeginStep(head);
    if (!f) return;
    if (SlideKind(f) != 2) f->idWord = (f->idWord & ~ID_SLIDEMASK) | (1u << ID_SLIDESHIFT);
    PLAY_MoveToTarget(f, FIG_Position(f), gMatch.landmarks[LM_DUGOUT + FIG_Side(f)], 5);
}

void PLAY_StepBatterOut(FigureHead *head) {
    if (FieldPlayer *f = BeginStep(head)) RUNNER_Retire(f);
}

void PLAY_StepBatterOffToFirst(FigureHead *head) {
    if (FieldPlayer *f = BeginStep(head)) RUNNER_SetTarget(f, 0, 1, RUNMODE_NORMAL);
}

void PLAY_StepBatterStands(FigureHead *head) {
    FieldPlayer *f = BeginStep(head);
    if (!f) return;
    PLAY_AnimSeq(f, kSeqBatterStand, kFaceHome, 0);
    if (gMatch.play.batterNotRunning) PLAY_SetStep(f, PLAY_StepBatterOut, 0);
}

void PLAY_StepBatterForced(FigureHead *head) {
    if (FieldPlayer *f = BeginStep(head)) RUNNER_SetTarget(f, 0, 1, RUNMODE_FORCED);
}

void PLAY_StepFaceThrowBase(FigureHead *head) {
    FieldPlayer *f = BeginStep(head);
    if (!f || gMatch.play.throwBase > 4) return;
    FIELD_StandFacing(f, FIELD_HeadingTo(FIG_Position(f), FIELD_BasePoint(gMatch.play.throwBase)));
}

void PLAY_StepCatcherCrouch(FigureHead *head) {
    if (FieldPlayer *f = BeginStep(head)) PLAY_AnimSeq(f, kSeqCatcherCrouch, HEADING_KEEP, 0);
}

void PLAY_StepCatcherStance(FigureHead *head) {
    if (FieldPlayer *f = BeginStep(head)) FIELD_StandFacing(f, kFaceHome);
}

void PLAY_StepPitcherToRubber(FigureHead *head) {
    FieldPlayer *f = BeginStep(head);
    if (!f) return;
    const FieldPoint &spot = gMatch.landmarks[int(LM_SPOTS) + SLOT_PITCHER];
    f->posX = f->targetX = spot.x;
    f->posY = f->targetY = spot.y;
    f->posZ = f->targetZ = spot.z;
    f->posFx = spot.x << 16;
    f->posFy = spot.y << 16;
    f->posFz = spot.z << 16;
    f->moving = 0;
}

void PLAY_StepPitcherSet(FigureHead *head) {
    if (FieldPlayer *f = BeginStep(head, false)) PLAY_AnimSeq(f, kSeqPitcherSet, kFaceInfield, 0);
}

void PLAY_StepPitcherSetEntry(FigureHead *head) {
    FieldPlayer *f = BeginStep(head);
    if (!f) return;
    PLAY_SetStep(f, PLAY_StepPitcherSet, 0);
    PLAY_Sound(112, gMatch.play.pitchArgument);
}

void PLAY_StepRelease(FigureHead *head) {
    BeginStep(head);
    if (gPlayHooks.pitchRelease) gPlayHooks.pitchRelease();
}
