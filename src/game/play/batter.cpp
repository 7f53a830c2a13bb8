#include "game/play/batter.h"

#include "game/play/ball.h"
#include "game/play/fixed.h"
#include "game/play/gamerand.h"
#include "game/play/manager.h"
#include "game/play/matchstate.h"
#include "game/play/motionroles.h"
#include "game/play/movement.h"
#include "game/play/pitch.h"
#include "game/play/playhooks.h"
#include "lib/sys/fixmath.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kRootHalf = 46340;           // 0.7071
constexpr int32_t kNeutralFactor = 65536000;   // an animation factor: the figure's own scale
constexpr int32_t kArrivedTiming = 4 * FX_ONE; // contactTiming before the bat box
constexpr int32_t kPastTiming = -4 * FX_ONE;   // and past it
constexpr int32_t kFirstSweepFrame = 3;        // a swing's sweep of the box: frames 3..7
constexpr int32_t kLastSweepFrame = 7;
constexpr int32_t kFirstBuntFrame = 6; // a bunt meets the ball from frame 6 on
constexpr int32_t kSoundSwing = 111, kSoundHitByPitch = 121, kSoundContact = 122;
constexpr int32_t kSoundReaction = 125;

// ---- the bat box ------------------------------------------------------------------------------

// Most height, least height, least lateral, most lateral, most depth, least depth.
constexpr int8_t kSwingBox[6] = {96, 30, -24, 24, 64, -64};
constexpr int8_t kBuntBox[2][6] = {{94, 30, -40, 8, 48, -48}, {94, 30, -8, 40, 48, -48}};
constexpr int8_t kWideBox[6] = {112, 16, -48, 48, 80, -80};
constexpr int8_t kLongReach = 112;

// How far the batter may shift the box with his stick, by his side byte: lateral least and
// most, and depth either way.
constexpr int32_t kLateralShift[2][2] = {{-14, 24}, {-24, 14}};
constexpr int32_t kDepthShift = 30;

// ---- the special batters ------------------------------------------------------------------------

enum class BoxKind : uint8_t { Plain, Wide, LongReach };
constexpr int32_t kKeep = -100000;

// A stock player who bats unlike anyone else: his bat box, and what his contacts of some swing
// kinds become (each field kKeep, or 0 for the kind, leaves the solution's value).
struct SpecialBatter {
    int16_t id;
    BoxKind box;
    uint8_t swings; // bit (1 << swing kind) for the swings the hit override applies to
    uint8_t needsAimLow;
    uint8_t kind;
    uint8_t noSpin;
    int32_t heading, elevation;
    int32_t speedBase, speedRange; // speed = base + draw mod range; range 0 keeps the speed
    int32_t speedScale;
};
constexpr uint8_t kPower = 1u << SWING_POWER, kBunt = 1u << SWING_BUNT;
constexpr uint8_t kAnySwing = (1u << SWING_NORMAL) | kPower | kBunt;
constexpr SpecialBatter kSpecialBatters[] = {
    {812, BoxKind::Wide, kPower, 0, 0, 0, kKeep, kKeep, 55, 20, 1},
    {804, BoxKind::Wide, kAnySwing, 0, 0, 0, kKeep, kKeep, 0, 0, 2},
    {810, BoxKind::LongReach, 0, 0, 0, 0, kKeep, kKeep, 0, 0, 1},
    {802, BoxKind::Plain, kPower, 0, 0, 1, 8192, 364, 35, 12, 1},
    {824, BoxKind::Plain, kBunt, 0, 0, 1, 8192, 364, 35, 12, 1},
    {813, BoxKind::Plain, kPower, 1, HIT_GROUND, 1, kKeep, -9102, 40, 12, 1},
};

const SpecialBatter *SpecialOf(const FieldPlayer *batter) {
    const int32_t id = GAME_FigurePlayerId(batter);
    for (const SpecialBatter &s : kSpecialBatters)
        if (s.id == id) return &s;
    return nullptr;
}

// ---- the batted ball ----------------------------------------------------------------------------

struct KindRow {
    int32_t spin;            // 16.16 factor
    int32_t lowest, highest; // elevation range
    int32_t least, most;     // speed range
    int32_t view;            // the camera view asked
};
constexpr KindRow kKinds[5] = {
    {},
    {32768, 2730, 10012, 25, 55, 3},  // fly ball, 15..55 degrees
    {72089, 0, 2730, 20, 50, 1},      // line drive, 0..15
    {52428, -9102, 0, 15, 45, 1},     // ground ball, -50..0
    {98304, 10012, 18204, 15, 45, 2}, // pop-up, 55..100
};

// The speed model's quality table: one entry of each row is summed.
constexpr int32_t kQuality[4][4] = {
    {57016, 58982, 60293, 60620},
    {655, 983, 1310, 2293},
    {131, 327, 655, 1507},
    {0, 65, 131, 1114},
};

// Fly balls leave the bat this much faster than the speed model gives (a mend of ours, now 1.06).
// Measured over 100 played games, the model's means for a fly were: base 44.1 units a tick
// (power swing), quality 0.869 (squared), timing 0.893, lateral 0.894, elevation 0.952, so
// flies left at 30 units a tick (77 mph) and carried 247 feet at the median (the flight's own
// physics carries real batted balls about as far): 0.24 home runs a team game. Every kind 1.05
// times faster gave a .308 average but 2.76 runs, 1.10 times .352 and 4.0: the ground balls and
// line drives of 30 to 40 units a tick get past the fielders (from about a tenth to half of
// them hits), so it is the fly balls, alone, that carry the long hits. Flies alone, over 300
// games (spray reach 0.45, the batting side's walk-in mended): 1.10 times .279, 3.42 runs,
// 1.06 home runs; 1.12 .279, 3.86, 1.25 (two other seeds .287-.288, 4.00-4.07, 1.29-1.32);
// 1.13 .291, 4.31, 1.41; 1.14 .290, 4.42, 1.49; against .250-.280, 4.0-5.5 and 0.8-1.3 in real
// play. Those runs were low for the hits because the runners ran on every fly and were doubled
// off (their fly-ball byte was never set). With them tagging up, 300 games: 1.12 (seed 1998)
// .270, 4.39 runs, 1.41 home runs; 1.11 (seeds 1998, 7, 2026) .270-.274, 4.25-4.33 runs,
// 1.28-1.31 home runs. With the manager relieving spent pitchers and the rulebook's strike zone
// (walks 7.6-8.2 % of plate appearances): 1.11 .286, 4.18 runs, 1.44 home runs (seed 1998);
// 1.105 .283, 3.98, 1.30; 1.10 (seeds 1998, 7, 2026) .276-.280, 3.70-3.86, 1.20-1.27. With
// the runners leading off, the fielder's choice on a failed play on a runner and the runners
// free after a ball off the wall, more batters come up: 1.10 .262-.274, 4.72-5.13 runs,
// 1.32-1.40 home runs (ERA 4.70-5.17); 1.08 .257-.264, 4.23-4.55, 1.05-1.23 (ERA 4.19-4.49).
// With the strike zone raised to 28..60 so that the bat met 80 % of the swings (ball.h), more
// balls were put in play (the spray's reach at 0.32, seeds 1998, 7, 2026): 1.08 gave 1.23-1.38
// home runs and 4.83-5.31 runs; 1.07 1.12-1.24, 4.56-5.02 runs and ERAs up to 5.05; 1.06
// .259-.263, 4.16-4.38 runs, 0.97-1.06 home runs and ERAs of 4.15-4.36. With the zone at 31..61
// and the reach at 0.28, 1.06 gives .262-.270, 4.46-4.78 runs, 1.04-1.12 home runs.
constexpr int32_t kFlyCarry = 69468; // 1.06

// The computer's take threshold per swing quality rating 0..7.
constexpr int32_t kTakeThreshold[8] = {700, 800, 850, 900, 950, 1000, 1025, 1050};

// The spray: on-line contact goes to the pull side (11,832, 65 degrees for a batter on side 0),
// an early one (+reach) to 21,117 (116 degrees, foul past the pull line) and a late one
// (-reach) to 1,820 (10 degrees, the other field), the line running on beyond them; the
// aim (its cell two cells toward the other field) moves that by its distance from centre field
// times 1 less the pad kind's weight, so the harder the kind, the more the timing alone decides.
constexpr int32_t kSprayLate = 1820, kSprayOnLine = 11832, kSprayEarly = 21117;
// The timing at which the heading reaches the late and early points; beyond it the line runs
// on into foul ground, so the mistimed contacts of a computer batter (whose timings lie within
// about +-0.5) go foul as well as the pad's. Measured on 100 played games: through +-1 only
// 1.7 % of pitches were fouls (6.5 % of contacts); through +-0.5 5.4 %, through +-0.45 6.3 %,
// through +-0.35 8.5 % (real play about 17 %, but each foul is a strike: strike-outs went from
// 15.8 % of plate appearances to 19.7, 22.0 and 25.3 %). Measured again over 300 played games
// on three seeds, with the runners leading off: through +-0.45 7.7-7.9 % fouls and 19.0-19.7 %
// strike-outs; through +-0.40 9.2 % and 20.8-21.0 %; through +-0.35 10.7-10.9 % and 23.1-23.2 %
// (real play about 20 %). Past about +-0.4 the hardest pulls of a pad's batter, whose timings
// reach +-1, go back past the plate: foul as before. On the same three seeds later (the arms
// where the game reads them): through +-0.40 9.2-9.3 % fouls and 20.8 % strike-outs, through
// +-0.43 8.3-8.5 % and 19.8-20.0 %, through +-0.44 8.0-8.3 % and 19.4-19.7 %, through +-0.45
// 7.8-8.1 % and 19.0-19.4 %: the bat met 70 % of the swings, and every foul gained was a
// strike-out more. With the strike zone raised to 28..60 (ball.h) it met 80 %, and on the same
// seeds (kFlyCarry 1.07) through +-0.31 14.3-14.5 % of pitches were fouls with 20.3-20.7 %
// strike-outs, through +-0.32 13.7-14.1 % and 19.5-19.9 %. With the zone at 31..61 the bat
// meets 84 % and fewer strikes are called (kFlyCarry 1.06): through +-0.25 18.8 % fouls and
// 21.5 % strike-outs (seed 1998), through +-0.27 17.4 % and 19.8 %, through +-0.28 16.7-17.1 %
// and 19.2-19.7 %. A foul with two strikes is no strike-out, so the fouls gained from swings
// that missed before cost none. A computer batter's contact is fair between about -0.25 and
// +0.24 of the box; the furthest off the sweep turn on round behind the plate, foul.
// A pad's batter keeps the reach of 0.44: his timings spread over the whole box (the player's
// own), and through 0.28 three in four of his contacts would go foul (63 % through 0.44, by
// the batter sweep's even timings).
constexpr int32_t kSprayReachComputer = 18350; // 0.28
constexpr int32_t kSprayReachPad = 28836;      // 0.44
constexpr int32_t kSprayCell = 2002;
constexpr int32_t kSprayLean = 2;
constexpr int32_t kSpraySpread = 910;                             // x contact rating
constexpr int32_t kSprayWeight[4] = {26214, 39322, 52429, 19661}; // 0.4, 0.6, 0.8, 0.3

// The bunt: pushed down into the grass, slow enough to die 30 to 90 feet out.
constexpr int32_t kBuntElevationLow = -2730, kBuntElevationRange = 2731; // -15..0 degrees
constexpr int32_t kBuntSpeedLeast = 7, kBuntSpeedRange = 6;              // 7..12 units a tick
constexpr int32_t kBuntSpreadBase = 3640, kBuntSpreadStep = 728;         // + (9 - C) x step

// ---- sequences --------------------------------------------------------------------------------

constexpr int32_t kStanceSeq[4] = {SEQ_BAT_STANCE0, SEQ_BAT_STANCE1, SEQ_BAT_STANCE2,
                                   SEQ_BAT_STANCE3};
constexpr int32_t kSetSeq[4] = {SEQ_BAT_SET0, SEQ_BAT_SET1, SEQ_BAT_SET2, SEQ_BAT_SET3};
// The idles of each stance: a count and up to four sequences.
constexpr int32_t kIdles[4][5] = {{2, 86, 80}, {3, 87, 78, 84}, {4, 75, 81, 83, 91}, {1, 76}};
constexpr int32_t kHitByPitchSeq[5] = {93, 95, 96, 94, 92};

// ---- helpers ------------------------------------------------------------------------------------

BatterState &Batter() {
    return gMatch.batter;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// The stance tables have four entries; the lineup's index has three bits.
int32_t StanceOf(const BatterState &b) {
    return b.stanceIndex & 3;
}

const LineupEntry *EntryOf(const FieldPlayer *f) {
    return f ? f->lineup : nullptr;
}
int32_t PowerRating(const FieldPlayer *f) {
    const LineupEntry *e = EntryOf(f);
    return (e ? int32_t(LINEUP_Power(*e)) : 0) + 1;
}
int32_t ContactRating(const FieldPlayer *f) {
    const LineupEntry *e = EntryOf(f);
    return (e ? int32_t(LINEUP_Contact(*e)) : 0) + 1;
}
int32_t SwingQuality(const FieldPlayer *f) {
    const LineupEntry *e = EntryOf(f);
    return e ? int32_t(LINEUP_SwingQuality(*e)) : 0;
}

bool Ended(const FigureHead *f) {
    return (f->figFlags & FIGFLAG_ENDED) != 0;
}

// The lateral plate coordinate of a ground point.
int32_t PlateLateral(const FieldPoint &p) {
    return FX_Mul(p.x, kRootHalf) + FX_Mul(p.z, kRootHalf);
}

// Where the bat box stands in the field for a bat offset: the box's middle is at plate
// coordinates (-lateral, -depth), and the plate's lateral axis runs along (1, 1) / sqrt 2 and
// its depth axis along (-1, 1) / sqrt 2.
FieldPoint BoxInField(int32_t lateral, int32_t depth) {
    return FieldPoint{FX_Mul(depth - lateral, kRootHalf), 0, -FX_Mul(lateral + depth, kRootHalf)};
}

// The aim a pad batter holds: any direction aims the middle anew; up aims high, down low, the
// sides move the spray three cells (right toward the first-base line).
void PadAim(BatterState &b, const FieldPlayer *batter) {
    if (!batter || !batter->pad) return;
    int32_t d = PLAY_PadDirection(batter->pad);
    if (d < 0 || d > 7) return;
    if (PLAY_PadFarView(batter->pad)) d = (8 - d) & 7;
    b.spray = 4;
    b.aimHigh = b.aimLow = 0;
    if (d == 7 || d == 0 || d == 1) b.aimHigh = 1;
    if (d >= 3 && d <= 5) b.aimLow = 1;
    if (d >= 1 && d <= 3) b.spray = uint8_t(b.spray - 3);
    if (d >= 5 && d <= 7) b.spray = uint8_t(b.spray + 3);
}

// A bell-shaped value in lo..hi: three draws averaged.
int32_t Bell(int32_t lo, int32_t hi) {
    int64_t sum = 0;
    for (int i = 0; i < 3; ++i)
        sum += 2 * int64_t(GAME_Rand());
    const int32_t x = FX_ONE - 2 * int32_t(sum / 3);
    return (lo + hi) / 2 + FX_Mul(x, (hi - lo) / 2);
}

// The swing timing of a contact: the ball's place in the box, stretched for the harder pad
// kinds and held within -1..+1.
int32_t ScaledTiming(int32_t timing) {
    const FieldPlayer *batter = gMatch.figBatter;
    const bool plain = gMatch.playMode == PLAYMODE_DERBY ||
                       (CTRL_FigureKindIs0(batter) &&
                        !(batter && !batter->pad && CTRL_FigureKindIs0(gMatch.figPitcher)));
    if (!plain) timing = FX_Mul(timing, CTRL_FigureKindIs2(batter) ? 104857 : 91750);
    return Clamp(timing, -FX_ONE, FX_ONE);
}

// The pad kind the spray is weighed by: 3 for a computer batter, 1 in the derby.
int32_t SprayKind() {
    if (gMatch.playMode == PLAYMODE_DERBY) return 1;
    const FieldPlayer *batter = gMatch.figBatter;
    if (!batter || !batter->pad) return 3;
    return std::min<int32_t>(batter->pad->controlKind, 3);
}

// The heading of a ball off the bat, centre field 8,192, before the batter's facing.
int32_t SprayHeading(int32_t contact) {
    const BatterState &b = Batter();
    const int32_t kind = SprayKind();
    const int32_t reach = kind == 3 ? kSprayReachComputer : kSprayReachPad;
    const int32_t t = int32_t((int64_t(Clamp(b.swingTiming, -FX_ONE, FX_ONE)) << 16) / reach);
    int32_t h = t >= 0 ? kSprayOnLine + FX_Mul(t, kSprayEarly - kSprayOnLine)
                       : kSprayOnLine + FX_Mul(-t, kSprayLate - kSprayOnLine);
    if (b.side == 1) h = 16384 - h;
    const int32_t aim = (int32_t(b.spray) + (b.side == 1 ? kSprayLean : -kSprayLean)) * kSprayCell;
    const int32_t f = kSprayWeight[kind];
    h += FX_Mul(aim - 8192, FX_ONE - f);
    const int32_t w = contact * kSpraySpread;
    return h + GAME_Rand() % w - w / 2;
}

int32_t BuntHeading(int32_t contact) {
    const int32_t w = (9 - contact) * kBuntSpreadStep + kBuntSpreadBase;
    return GAME_Rand() % w + (int32_t(Batter().spray) << 11) - w / 2;
}

// The speed model: the batter's power, the pitch's speed and the quality of the contact.
int32_t ModelSpeed(int32_t kind, int32_t elevation, int32_t power16, bool powerSwing) {
    const BatterState &b = Batter();
    BallState &ball = gMatch.ball;
    int32_t s =
        FX_Mul(power16, 98304) + FX_Mul(int64_t(gMatch.pitch.mph) * FX_ONE, 13107) + 14 * FX_ONE;
    int32_t e = SwingQuality(gMatch.figBatter) * FX_ONE;
    if (powerSwing) {
        ball.spin = FX_Mul(ball.spin, 85196);
        s = FX_Mul(s, 75366);
        e = FX_Mul(e, 58982);
    }
    int32_t factor = 0;
    const int32_t n = (8 * FX_ONE - e) >> 16;
    for (const auto &row : kQuality)
        factor += row[BAT_QualityColumn(n)];
    if ((kind == HIT_FLY || kind == HIT_GROUND) && !CTRL_FigureKindIs0(gMatch.figBatter))
        factor = FX_Mul(factor, factor);
    s = FX_Mul(s, factor);
    const int32_t timing = Clamp(b.swingTiming, -FX_ONE, FX_ONE);
    const int32_t t = powerSwing ? std::abs(timing) : FX_Mul(timing, timing);
    s = FX_Mul(s, 39322 + FX_Mul(26214, FX_ONE - t));
    const int32_t u = Clamp(b.lateralContact, -FX_ONE, FX_ONE);
    s = FX_Mul(s, 39322 + FX_Mul(26214, FX_ONE - FX_Mul(u, u)));
    const int32_t aim = b.aimLow ? -5461 : b.aimHigh ? 5461 : 0;
    const int32_t d = int32_t(int16_t(uint16_t(uint32_t(elevation)))) - aim;
    const int32_t a = std::min(std::abs(FX_Mul(d, 39322)), 10922);
    s = FX_Mul(s, icos(a));
    if (kind == HIT_FLY) s = FX_Mul(s, kFlyCarry);
    return (s + 0x8000) >> 16;
}

void AnimSwing(FieldPlayer *f, int32_t swing, int32_t follow) {
    PLAY_AnimSeq(f, swing, kBatterFacing, 0);
    PLAY_AnimQueue(f, follow, kBatterFacing, kNeutralFactor);
}

// The computer batter's choice for this step of the pitch: the swing kind he takes, 0 none.
uint8_t CpuSwing() {
    BatterState &b = Batter();
    const BallState &ball = gMatch.ball;
    if (b.planCode == PLAN_NOSWING || b.contactMark || !ball.moving || gMatch.pitch.kind == 9 ||
        b.taken)
        return 0;
    const int32_t quality =
        gMatch.playMode == PLAYMODE_PITCHING ? 7 : SwingQuality(gMatch.figBatter);
    const FieldPoint &p = ball.ballPos;
    const FixPoint &v = ball.velFx;
    // Ticks to the plate as he judges the pitch's speed; no judgement of a pitch without one.
    const int32_t distance = -FX_Mul(int64_t(p.x) - p.z, kRootHalf);
    const int32_t approach = FX_Mul(int64_t(v.x) - v.z, kRootHalf);
    const int32_t perceived = BAT_PerceivedSpeed(quality, approach);
    if (perceived <= 0) return 0;
    const int32_t n = int32_t((int64_t(distance) << 16) / perceived);
    if (b.planSwing == INTENT_BUNT) {
        if (n > 11) return 0;
    } else if (n + b.planOffset > 5) {
        return 0;
    }
    // How far from the zone's middle the pitch will cross.
    const int64_t m = n > 0 ? n : 0;
    const int64_t lateral =
        (int64_t(p.x) + p.z) * kRootHalf + int64_t(FX_Mul(int64_t(v.x) + v.z, kRootHalf)) * m;
    const int8_t *zone = gMatch.plate.strikeZone;
    const int32_t middle = (zone[0] + zone[1]) >> 1;
    const int64_t gravity = -33554432 / 3600; // the ball's, units a tick squared
    const int64_t vertical =
        (int64_t(p.y) - middle) * FX_ONE + int64_t(v.y) * m + gravity * n * n / 2;
    const int32_t miss =
        int32_t(vectorlength2d(int32_t(std::clamp<int64_t>(lateral >> 8, INT32_MIN, INT32_MAX)),
                               int32_t(std::clamp<int64_t>(vertical >> 8, INT32_MIN, INT32_MAX))) >>
                8);
    int32_t k = kTakeThreshold[quality & 7];
    if (CTRL_FigureKindIs0(gMatch.figPitcher)) k = FX_Mul(k, 98304);
    int64_t take = int64_t(miss) * k;
    if (n < 3 && gMatch.plate.pitchStrike && (GAME_Rand() & 0x100)) take = 0;
    if (gMatch.strikes == 2 && CTRL_FigureKindIs2(gMatch.figPitcher)) take >>= 1;
    if (b.planSwing == INTENT_BUNT) take >>= 1;
    if (b.planCode == PLAN_TAKEALL) take = 0;
    // One look a pitch: a pitch he lets go he lets go for good (looked at again every step, a
    // step being one tick here, he would swing at nearly every pitch within reach).
    if (GAME_Rand() <= take) {
        b.taken = 1;
        return 0;
    }
    return b.planSwing >= SWING_NORMAL && b.planSwing <= SWING_BUNT ? b.planSwing
                                                                    : uint8_t(SWING_POWER);
}

} // namespace

// ---- the box
// --------------------------------------------------------------------------------------

void BAT_StanceUpdate() {
    const BatterState &b = Batter();
    const FieldPlayer *batter = gMatch.figBatter;
    const SpecialBatter *special = SpecialOf(batter);
    const int8_t *box = kSwingBox;
    if (batter && b.swingKind == SWING_BUNT) box = kBuntBox[b.side ? 1 : 0];
    if (special && special->box == BoxKind::Wide) box = kWideBox;
    int8_t *out = gMatch.plate.batBox;
    std::memcpy(out, box, sizeof kSwingBox);
    if (special && special->box == BoxKind::LongReach) {
        if (b.side)
            out[2] = -kLongReach;
        else
            out[3] = kLongReach;
    }
}

void BAT_ClearTimers() {
    int16_t *off = gMatch.plate.batOffset;
    off[0] = off[1] = off[2] = 0;
}

void BAT_ClearSwing() {
    BatterState &b = Batter();
    b.swingKind = SWING_NONE;
    b.swingFrames = 0;
    b.swinging = 0;
    b.taken = 0;
    BAT_StanceUpdate();
}

void BAT_StartSwing() {
    FieldPlayer *f = gMatch.figBatter;
    if (!f || !f->pad || f->animSeq == SEQ_SWING || f->animSeq == SEQ_SWING_POWER) return;
    const int32_t d = PLAY_PadDirection(f->pad);
    if (d < 0 || d > 7) return;
    int16_t *off = gMatch.plate.batOffset;
    int32_t lateral = off[0], depth = off[1];
    if (d >= 1 && d <= 3) --lateral;
    if (d >= 5 && d <= 7) ++lateral;
    if (d == 7 || d == 0 || d == 1) --depth;
    if (d >= 3 && d <= 5) ++depth;
    const int32_t *range = kLateralShift[Batter().side ? 1 : 0];
    lateral = Clamp(lateral, range[0], range[1]);
    depth = Clamp(depth, -kDepthShift, kDepthShift);
    // The batter steps with his box.
    const FieldPoint was = BoxInField(off[0], off[1]);
    const FieldPoint now = BoxInField(lateral, depth);
    f->posX += now.x - was.x;
    f->posZ += now.z - was.z;
    off[0] = int16_t(lateral);
    off[1] = int16_t(depth);
}

// ---- the swing --------------------------------------------------------------------------------

void BAT_PhaseSwingStart() {
    FieldPlayer *f = gMatch.figBatter;
    if (!f) return;
    BatterState &b = Batter();
    if (b.checkSwing == CHECK_CLEAR && f->pad) {
        if (PLAY_PadQuery(f->pad, 5, 65)) {
            AnimSwing(f, SEQ_SWING, SEQ_FOLLOW);
            b.checkSwing = CHECK_SPENT;
            PLAY_Sound(kSoundSwing, SWING_NORMAL);
            return;
        }
        if (PLAY_PadQuery(f->pad, 5, 67)) {
            AnimSwing(f, SEQ_SWING_POWER, SEQ_FOLLOW_POWER);
            b.checkSwing = CHECK_SPENT;
            PLAY_Sound(kSoundSwing, SWING_POWER);
            return;
        }
        if (PLAY_PadQuery(f->pad, 5, 66)) {
            AnimSwing(f, SEQ_BUNT, SEQ_NONE);
            b.checkSwing = CHECK_SPENT;
            return;
        }
    }
    const int32_t seq = f->animSeq;
    if (!Ended(f) || (seq != SEQ_FOLLOW && seq != SEQ_FOLLOW_POWER && seq != SEQ_BUNT)) return;
    if (seq == SEQ_BUNT) {
        if (f->pad && PLAY_PadQuery(f->pad, 5, 66)) return; // still squared
        PLAY_AnimSeq(f, SEQ_BATTER_STAND, kBatterFacing, 0);
    }
    b.checkSwing = CHECK_CLEAR;
}

int32_t BAT_SwingRequest() {
    BatterState &b = Batter();
    FieldPlayer *f = gMatch.figBatter;
    if (!f || b.swingFrames != 0 || b.swinging) return 0;
    // One swing a pitch: not once it is spent, but from a bunt stance taken before the pitch.
    if (b.checkSwing != CHECK_CLEAR && f->animSeq != SEQ_BUNT) return 0;
    uint8_t kind = SWING_NONE;
    if (f->pad) {
        if (PLAY_PadQuery(f->pad, 5, 65))
            kind = SWING_NORMAL;
        else if (PLAY_PadQuery(f->pad, 5, 67))
            kind = SWING_POWER;
        else if (PLAY_PadQuery(f->pad, 5, 66))
            kind = SWING_BUNT;
        if (kind == SWING_NONE) return 0;
        PadAim(b, f);
    } else {
        kind = CpuSwing();
        if (kind == SWING_NONE) return 0;
    }
    if (kind != b.swingKind) {
        b.swingKind = kind;
        BAT_StanceUpdate();
    }
    return 1;
}

int32_t BAT_SwingUpdate() {
    BatterState &b = Batter();
    BallState &ball = gMatch.ball;
    const int32_t timing = gMatch.plate.contactTiming;
    BAT_StartSwing();
    FieldPlayer *f = gMatch.figBatter;
    if (f && (f->animSeq == SEQ_FOLLOW || f->animSeq == SEQ_FOLLOW_POWER) && Ended(f)) {
        b.swingFrames = 0;
        b.swinging = 0;
        b.checkSwing = CHECK_SPENT;
    }
    if (b.swinging)
        b.swingFrames = uint8_t(std::min(b.swingFrames + 1, 255));
    else
        b.swingFrames = 0;
    const bool bunt = b.swingKind == SWING_BUNT;
    if (ball.moving && ball.ticksLeft == 0) {
        if (b.swinging && !bunt && b.swingFrames >= 1 && b.swingFrames <= 2)
            b.swingTiming = -FX_ONE;
        BALL_Dead(0);
        return -1;
    }
    if (ball.moving && b.swinging) {
        if (!bunt) {
            if (b.swingFrames > kLastSweepFrame && timing == kArrivedTiming)
                b.swingTiming = FX_ONE;
            else if (b.swingFrames < kFirstSweepFrame && timing == kPastTiming)
                b.swingTiming = -FX_ONE;
            else if (b.swingFrames >= kFirstSweepFrame && b.swingFrames <= kLastSweepFrame &&
                     BAT_MakeContact())
                return 1;
        } else if (b.swingFrames >= kFirstBuntFrame && timing > -FX_ONE && timing < FX_ONE) {
            b.swingTiming = 0;
            b.swingKind = SWING_BUNT;
            if (BAT_MakeContact()) return 1;
        }
        return 0;
    }
    if (!b.swinging && BAT_SwingRequest()) {
        b.swinging = 1;
        gMatch.swingMade = 1;
        if (f && b.swingKind != SWING_BUNT) {
            const bool power = b.swingKind == SWING_POWER;
            AnimSwing(f, power ? SEQ_SWING_POWER : SEQ_SWING,
                      power ? SEQ_FOLLOW_POWER : SEQ_FOLLOW);
            b.checkSwing = CHECK_CLEAR;
            PLAY_Sound(kSoundSwing, b.swingKind);
        } else if (f && f->animSeq != SEQ_BUNT) {
            // A bunt he did not square for before the pitch shows all the same.
            AnimSwing(f, SEQ_BUNT, SEQ_NONE);
        }
    }
    return 0;
}

int32_t BAT_PerceivedSpeed(int32_t rating, int32_t speed) {
    if (gMatch.playMode == PLAYMODE_PITCHING) return speed;
    const int64_t pitch = int64_t(gMatch.pitch.mph) * FX_ONE;
    if (pitch <= 0) return 0; // no speed to judge: the pitch counts as arrived
    const int32_t w = Clamp(rating, 0, 7) * 39322 / 7 + 3276;
    const int64_t average = int64_t(PITCH_AverageSpeed(gMatch.battingSideNo ^ 1)) * FX_ONE;
    // w x P + (1 - w) x A, as A + w x (P - A): one rounding, so a pitch at the average is
    // judged exactly as it is.
    const int64_t expected = average + FX_Mul(w, pitch - average);
    const int64_t r = (expected << 16) / pitch - FX_ONE;
    return int32_t(speed + int64_t(FX_Mul(4 * int64_t(speed), r)));
}

int32_t BAT_QualityColumn(int32_t n) {
    const int32_t k = std::max(n, 1);
    int32_t sum = 0;
    for (int32_t i = 0; i < k; ++i)
        sum += GAME_Rand() & 7;
    return std::min(std::abs((k / 2 + sum) / k - 3), 3);
}

// ---- contact ------------------------------------------------------------------------------------

int32_t BAT_MakeContact() {
    BatterState &b = Batter();
    const PitchPlate &plate = gMatch.plate;
    if (b.planCode == PLAN_TAKEALL) return 0;
    const int32_t timing = plate.contactTiming;
    if (b.swingKind != SWING_BUNT) {
        if (b.swingFrames < kFirstSweepFrame || b.swingFrames > kLastSweepFrame) return 0;
        const int32_t sweep = (b.swingFrames - kFirstSweepFrame) * (FX_ONE / 2) - FX_ONE;
        if (timing < -FX_ONE || timing > FX_ONE || sweep < timing) return 0;
        b.swingTiming = ScaledTiming(timing);
    }
    const FieldPlayer *batter = gMatch.figBatter;
    const int8_t *box = plate.batBox;
    const int32_t u = PlateLateral(gMatch.ball.ballPos) + plate.batOffset[0];
    // The lateral miss against the box's middle, which sits 8 units toward the batter.
    const int32_t lean = b.side ? 8 : -8;
    const int32_t lo = box[2] + lean, hi = box[3] + lean;
    int32_t lateral = Clamp(GEOM_CrossFraction(u, lo, hi, (lo + hi) / 2), -FX_ONE, FX_ONE);
    if (gMatch.figPitcher && gMatch.figPitcher->pad && batter && !batter->pad)
        lateral = FX_Mul(lateral, 58982);
    b.lateralContact = lateral;
    PadAim(b, batter);
    const int32_t width = box[3] - box[2];
    int32_t along =
        width > 0 ? Clamp(int32_t((int64_t(u - box[2]) << 16) / width), 0, FX_ONE) : FX_ONE / 2;
    b.contactStrength = b.side ? FX_ONE - along : along;
    const int8_t *zone = plate.strikeZone;
    const int32_t height = gMatch.ball.plateCross.y - plate.batOffset[2] - zone[1];
    const int32_t span = zone[0] - zone[1];
    b.contactVertical =
        span > 0 ? Clamp(int32_t((int64_t(height) << 16) / span), 0, FX_ONE) : FX_ONE / 2;
    b.contactHalfTiming = (Clamp(timing, -FX_ONE, FX_ONE) + FX_ONE) / 2;
    return 1;
}

void BAT_SetHitSpin() {
    BatterState &b = Batter();
    BallState &ball = gMatch.ball;
    const int32_t strength = Clamp(b.contactStrength, 0, FX_ONE);
    ball.spin = FX_Mul(1500 + 200 * PowerRating(gMatch.figBatter), 45875 + FX_Mul(32768, strength));
    // A batter on the other side of the plate curves it the other way.
    ball.spinAxis = FixPoint{0, b.side ? -FX_ONE : FX_ONE, 0};
    b.hitKind = HIT_NONE;
}

HitSolution BAT_HitSolution(int32_t facing) {
    BatterState &b = Batter();
    BallState &ball = gMatch.ball;
    const FieldPlayer *batter = gMatch.figBatter;
    const bool power = b.swingKind == SWING_POWER;
    const int32_t contact = ContactRating(batter);
    int32_t power16 = PowerRating(batter) * FX_ONE;

    // How likely the kind he aimed for: better timing and contact, likelier.
    int32_t q = FX_ONE - std::min(std::abs(b.swingTiming), FX_ONE);
    if (power) q = FX_Mul(q, q);
    const int32_t hi = 62259 + (contact - 1) * 3277 / 7;
    const int32_t lo = 3277 + (contact - 1) * 9830 / 7;
    const int32_t chance = FX_Mul(lo + FX_Mul(hi - lo, q), 32767);
    const int32_t r = GAME_Rand();

    HitSolution out{HIT_NONE, 0, 0, 0};
    bool forced = false;
    if (b.forcedHit == 3) {
        b.forcedHit = 0;
        forced = true;
        out.kind = HIT_FLY;
    } else if (b.swingKind == SWING_BUNT) {
        out.kind = HIT_BUNT;
    } else if (b.aimLow) {
        if (r < chance)
            out.kind = HIT_GROUND;
        else if (FX_Mul(r, 42598) < chance)
            out.kind = HIT_LINE;
    } else if (b.aimHigh) {
        if (r < chance)
            out.kind = HIT_FLY;
        else if (FX_Mul(r, 49152) < chance)
            out.kind = HIT_LINE;
    } else {
        if (r < chance)
            out.kind = HIT_LINE;
        else if (FX_Mul(r, 49152) < chance)
            out.kind = HIT_FLY;
        else if (32767 - FX_Mul(r, 49152) > chance)
            out.kind = HIT_GROUND;
    }
    if (out.kind == HIT_NONE) {
        // He missed what he looked for: a weaker ball of any kind.
        power16 = FX_Mul(power16, 49152);
        if (GAME_Rand() < 16383)
            out.kind = HIT_FLY;
        else if (GAME_Rand() < 16383)
            out.kind = HIT_LINE;
        else if (GAME_Rand() < 25885)
            out.kind = HIT_POPUP;
        else
            out.kind = HIT_GROUND;
    }

    b.hitKind = uint8_t(out.kind);
    if (out.kind == HIT_BUNT) {
        ball.spin = 0;
        out.elevation = kBuntElevationLow + GAME_Rand() % kBuntElevationRange;
        out.speed = kBuntSpeedLeast + GAME_Rand() % kBuntSpeedRange;
        PLAY_CameraTarget(1);
        out.heading = BuntHeading(contact);
    } else {
        const KindRow &row = kKinds[out.kind];
        ball.spin = FX_Mul(ball.spin, row.spin);
        if (forced) {
            out.elevation = 8192;
            out.speed = 60 + GAME_Rand() % 20;
        } else {
            out.elevation = Bell(row.lowest, row.highest);
            out.speed =
                Clamp(ModelSpeed(out.kind, out.elevation, power16, power), row.least, row.most);
        }
        PLAY_CameraTarget(row.view);
        out.heading = SprayHeading(contact);
    }

    if (const SpecialBatter *s = SpecialOf(batter);
        s && (s->swings & (1u << b.swingKind)) && (!s->needsAimLow || b.aimLow)) {
        if (s->kind) b.hitKind = uint8_t(out.kind = s->kind);
        if (s->noSpin) ball.spin = 0;
        if (s->heading != kKeep) out.heading = s->heading;
        if (s->elevation != kKeep) out.elevation = s->elevation;
        if (s->speedRange) out.speed = s->speedBase + GAME_Rand() % s->speedRange;
        out.speed *= s->speedScale;
    }
    // Headings are taken about the batter's facing, and wrap as 16-bit angles do.
    out.heading = int32_t(uint16_t(uint32_t(out.heading + facing * 64 - 8192)));
    return out;
}

void BAT_LaunchHit(const FieldPoint &contact, int32_t facing) {
    BAT_SetHitSpin();
    const HitSolution hit = BAT_HitSolution(facing);
    BALL_Launch(contact, hit.speed, hit.heading, hit.elevation);
    // A ball hit up into the air (a fly, a line drive, a pop-up) holds the runners' fly-ball byte
    // until it first lands: with fewer than two outs they tag up rather than run on it.
    gMatch.play.flyBall = hit.kind == HIT_FLY || hit.kind == HIT_LINE || hit.kind == HIT_POPUP;
    PLAY_Sound(kSoundContact, hit.speed, hit.kind == HIT_POPUP ? 1 : 0);
}

// ---- after the pitch ----------------------------------------------------------------------------

void BAT_ReturnToStance() {
    BatterState &b = Batter();
    if (FieldPlayer *f = gMatch.figBatter)
        PLAY_AnimSeq(f, kStanceSeq[StanceOf(b)], kBatterFacing, 0);
    b.checkSwing = CHECK_CLEAR;
}

void BAT_StanceStep(FigureHead *) {
    BAT_ReturnToStance();
}

int32_t BAT_CheckSwing() {
    FieldPlayer *f = gMatch.figBatter;
    if (!f) return 1;
    BatterState &b = Batter();
    const int32_t seq = f->animSeq;
    const bool ended = Ended(f);
    if ((seq == SEQ_FOLLOW || seq == SEQ_FOLLOW_POWER) && !ended) return 0;
    if (seq == SEQ_BUNT && !gMatch.play.batterNotRunning) {
        PLAY_AnimSeq(f, SEQ_BATTER_STAND, kBatterFacing, 0);
        b.checkSwing = CHECK_SPENT;
        return 0;
    }
    if (ended && (seq == SEQ_FOLLOW || seq == SEQ_FOLLOW_POWER || seq == SEQ_BRUSH_BACK)) {
        PLAY_AnimSeq(f, kStanceSeq[StanceOf(b)], HEADING_KEEP, 0);
        b.checkSwing = CHECK_CLEAR;
        return 0;
    }
    if (ended && (seq == SEQ_CHECK_SWING || b.checkSwing == CHECK_SPENT)) {
        PLAY_AnimSeq(f, kSetSeq[StanceOf(b)], HEADING_KEEP, 0);
        b.checkSwing = CHECK_CLEAR;
        return 0;
    }
    if (f->moving && f->moveMode <= 4) return 1; // running to a base
    if (gMatch.play.batterNotRunning) {
        if (!f->stepFn) PLAY_SetStep(f, PLAY_StepRetiredToDugout, 0);
        return 1;
    }
    if (!f->stepFn && ended) {
        // An idle of his stance, then back to the stance.
        const int32_t *idles = kIdles[StanceOf(b)];
        PLAY_AnimSeq(f, idles[1 + GAME_Rand() % idles[0]], HEADING_KEEP, 0);
        PLAY_SetStep(f, BAT_StanceStep, 0);
    }
    return 1;
}

void BAT_Reaction() {
    FieldPlayer *f = gMatch.figBatter;
    BatterState &b = Batter();
    if (!f || f->moving || !Ended(f) || b.checkSwing != CHECK_REACT) return;
    const int32_t r = GAME_Rand();
    if (r < 26213) {
        PLAY_AnimSeq(f, r < 13106 ? SEQ_BAT_REACT_B : SEQ_BAT_REACT_A, kBatterFacing, 0);
        PLAY_SetStep(f, BAT_StanceStep, 0);
    } else {
        BAT_StanceStep(f);
    }
    b.timer = 0;
}

void BAT_RandomAnimation() {
    FieldPlayer *f = gMatch.figBatter;
    BatterState &b = Batter();
    if (!f || (b.contactMark != 1 && b.contactMark != 2)) return;
    if (b.contactMark == 2) {
        PLAY_AnimSeq(f, SEQ_BRUSH_BACK, HEADING_KEEP, 0);
        b.contactMark = 0;
        gMatch.hitBatsman = 0; // only brushed: the pitch goes on
    } else {
        PLAY_AnimSeq(f, kHitByPitchSeq[GAME_Rand() % 5], HEADING_KEEP, 0);
        PLAY_SetStep(f, PLAY_StepRetiredToDugout, 0);
        PLAY_Sound(kSoundHitByPitch, gMatch.ball.speedWord);
    }
    PLAY_Sound(kSoundReaction);
}
