#include "game/play/pitch.h"

#include "game/league/options.h"
#include "game/play/ball.h"
#include "game/play/fixed.h"
#include "game/play/gamerand.h"
#include "game/play/injury.h"
#include "game/play/matchstate.h"
#include "game/play/playhooks.h"
#include "game/play/runner.h"
#include "lib/sys/fixmath.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t kStockMaster = 821;  // the stock player rated 7 in every pitch
constexpr int32_t kRestedShare = 1966; // 0.03
constexpr int32_t kPowerSwingSequence = 61;
constexpr int32_t kPitchChoiceOverlay = 5;

} // namespace

const GameRatings *PITCH_Ratings() {
    const FieldPlayer *p = gMatch.figPitcher;
    return p ? PITCH_RatingsOf(FIG_Side(p), FIG_RosterSlot(p)) : nullptr;
}

int32_t PITCH_KindRating(int32_t kind) {
    if ((kind >= 10 && kind <= 12) || GAME_FigurePlayerId(gMatch.figPitcher) == kStockMaster)
        return 7;
    const GameRatings *r = PITCH_Ratings();
    return r ? int32_t(RATINGS_PitchRating(*r, kind)) : 0;
}

int32_t PITCH_Effectiveness() {
    const GameRatings *r = PITCH_Ratings();
    const int64_t energy = r ? RATINGS_Energy(*r) : 0;
    const int64_t capacity = (r ? RATINGS_Stamina(*r) : 0) * 32 + 31;
    int32_t f = int32_t((energy << 16) / capacity);
    if (f > FX_ONE) f = FX_ONE;
    f += kRestedShare;
    const int32_t e = FX_ONE - f;
    int32_t result = FX_ONE - std::abs(FX_Mul(FX_Mul(e, e), e));
    const FieldPlayer *p = gMatch.figPitcher;
    const int32_t type = p && p->lineup ? int32_t(LINEUP_Condition(*p->lineup)) : 0;
    if (type >= 11)
        result = FX_Mul(result, 0xCCCC - 0x2666 * (INJURY_TypeClass(type) - INJURY_TypeClass(11)));
    return result > FX_ONE ? FX_ONE : result;
}

namespace {

constexpr int32_t kPitchOut = 9;
constexpr int32_t kCellsInZone = 9;
constexpr int32_t kInZoneRadius = 13, kOutOfZoneRadius = 24;
constexpr int32_t kFullCharge = 78643; // 1.2: the button held on every frame of the wind-up
constexpr int32_t kLeastMph = 40;      // slower pitches would never reach the plate
constexpr int32_t kNoDirection = 8;
constexpr int32_t kUnaimedCell = 17; // the middle again: no direction, no aim button

// The eight directions round the zone's middle (0 up, clockwise) and the middle itself.
constexpr int32_t kCellDirection[9][2] = {
    {0, 65536},       {46341, 46341}, {65536, 0},      {46341, -46341}, {0, -65536},
    {-46341, -46341}, {-65536, 0},    {-46341, 46341}, {0, 0},
};

// The miss by the pitch's rating 0..7: base, fatigue part, over-charge part.
constexpr int32_t kMissBase[8] = {24, 19, 16, 12, 9, 6, 4, 3};
constexpr int32_t kMissFatigue[8] = {48, 43, 40, 36, 33, 32, 30, 28};
constexpr int32_t kMissOverCharge[8] = {80, 75, 70, 67, 64, 60, 57, 54};

// The computer's order of trying the kinds.
constexpr int32_t kCpuOrder[9] = {0, 1, 2, 3, 5, 6, 7, 4, 8};

// Manager's calls read here.
enum : uint8_t {
    CALL_PITCHOUT = 5,
    CALL_WASTE = 6,
    CALL_PITCHOUTKEEP = 7,
    CALL_SELECTION = 8,
};

// The pad actions of the pitcher: any button newly pressed (the pitch choice and the
// commitment), the two pitch buttons and the aim button of the batting layout, the fielders'
// throw to the base the stick points at.
constexpr int32_t kFamilyButtons = 1, kAnyButton = 50;
constexpr int32_t kFamilyBatting = 5, kSwingButton = 65, kBuntButton = 67, kAimButton = 66;
constexpr int32_t kFamilyFielding = 4, kThrowToBase = 61;

FieldPlayer *Pitcher() {
    return gMatch.figPitcher;
}

const PadRecord *PitcherPad() {
    return gMatch.figPitcher ? gMatch.figPitcher->pad : nullptr;
}

int32_t PitcherSide() {
    return gMatch.figPitcher ? FIG_Side(gMatch.figPitcher) : 0;
}

// The pad of the pitcher's side that takes no figure (its manager), null for none.
const PadRecord *ManagerPad() {
    const int32_t side = PitcherSide();
    for (int32_t slot = 0; slot < PADCOUNT; ++slot)
        if (gMatch.pads[slot].controlKind == 3 && GAME_GetPadSide(slot) == side)
            return &gMatch.pads[slot];
    return nullptr;
}

// The pad's stick direction 0..7 or 8, turned for a pad that sees the diamond from the far
// end.
int32_t PadDirection(const PadRecord *pad) {
    const int32_t d = PLAY_PadDirection(pad);
    if (d >= kNoDirection) return kNoDirection;
    return PLAY_PadFarView(pad) == 1 ? (8 - d) & 7 : d;
}

bool HoldsPitchButton(const PadRecord *pad) {
    return PLAY_PadQuery(pad, kFamilyBatting, kSwingButton) ||
           PLAY_PadQuery(pad, kFamilyBatting, kBuntButton);
}

// The pitcher's condition rating (bits 3-7 of his ratings' second word) when the condition
// option is on and it is below 7, else 7.
int32_t Condition() {
    const GameRatings *r = PITCH_Ratings();
    if (!gGameOptions.simulation || !r) return 7;
    const int32_t c = int32_t(RATINGS_Readiness(*r));
    return c < 7 ? c : 7;
}

} // namespace

void PLAY_SetDeadline(int32_t mode) {
    const uint32_t clock = gMatch.frameClock;
    if (mode == 2) {
        gMatch.deadlines[0] = gMatch.deadlines[1] = clock + 240;
        return;
    }
    const bool pad = PitcherPad() != nullptr;
    if (mode == 1) gMatch.deadlines[1] = clock + (pad ? 120 : 360);
    const bool moving = RUNNER_AnyMoving() != 0;
    gMatch.deadlines[0] = clock + (pad ? (moving ? 30 : 20) : (moving ? 180 : 80));
}

int32_t PLAY_DeadlinePassed() {
    const uint32_t clock = gMatch.frameClock;
    return clock > gMatch.deadlines[0] || clock > gMatch.deadlines[1] ||
                   gMatch.playMode == PLAYMODE_PITCHING
               ? 1
               : 0;
}

void PLAY_ResetState() {
    PitchState &p = gMatch.pitch;
    p.heldFrames = p.countedFrames = 0;
    p.managerWord = 0;
    p.charge = -1;
    p.kind = PITCH_NONE;
    p.aim = PITCH_AIM_CHOICEKEYS;
}

int32_t PLAY_HasRating(int32_t kind) {
    return kind != kPitchOut && PITCH_KindRating(kind) > 0 ? 1 : 0;
}

void PLAY_DecreaseByte(uint8_t *byte, int32_t amount) {
    if (byte) *byte = *byte > amount ? uint8_t(*byte - amount) : 0;
}

int32_t PITCH_AverageSpeed(int32_t side) {
    return gMatch.pitch.averageSpeed[side ? 1 : 0];
}

int32_t PITCH_PadLocation() {
    PitchState &p = gMatch.pitch;
    const PadRecord *pad = PitcherPad();
    const int32_t d = PadDirection(pad);
    const bool aim = PLAY_PadQuery(pad, kFamilyBatting, kAimButton) != 0;
    const uint8_t phase = uint8_t(p.aim & ~PITCH_AIM_HELD);
    p.aim = uint8_t((p.aim & ~PITCH_AIM_HELD) | (aim ? PITCH_AIM_HELD : 0));
    if (d == kNoDirection && !aim) {
        if (phase == PITCH_AIM_AIMED) {
            p.kind = PITCH_NONE; // he let go of his aim: the choice is undone
            return 0;
        }
        // The keys of the choice let go, or never an aim: the zone's middle.
        p.aim = PITCH_AIM_FREE;
        p.cell = kUnaimedCell;
        return 1;
    }
    if (phase == PITCH_AIM_FREE) p.aim = uint8_t(PITCH_AIM_AIMED | (p.aim & PITCH_AIM_HELD));
    p.cell = uint8_t(aim ? d : d + kCellsInZone);
    return 1;
}

void PITCH_CpuChoose() {
    PitchState &p = gMatch.pitch;
    int32_t total = 0;
    for (int32_t kind : kCpuOrder)
        total += PITCH_KindRating(kind);
    int32_t chosen = 0; // a pitcher rated for nothing throws the plain pitch
    if (total > 0) {
        const int32_t r = GAME_Rand() % total;
        int32_t sum = 0;
        for (int32_t kind : kCpuOrder) {
            sum += PITCH_KindRating(kind);
            if (sum > r) {
                chosen = kind;
                break;
            }
        }
    }
    if (gMatch.managerCall == CALL_PITCHOUT || gMatch.managerCall == CALL_PITCHOUTKEEP) {
        p.kind = kPitchOut;
        if (gMatch.managerCall == CALL_PITCHOUT) gMatch.managerCall = 0;
    } else if (gMatch.managerCall == CALL_SELECTION) {
        gMatch.managerCall = 0;
    } else {
        p.kind = uint8_t(chosen);
    }
    const FieldPlayer *batter = gMatch.figBatter;
    if ((gMatch.balls >= 3 && gMatch.strikes < 2) || gMatch.playMode != PLAYMODE_GAME ||
        CTRL_FigureKindIs2(batter)) {
        int32_t cell = GAME_Rand() % 17;
        if (cell >= kCellsInZone) {
            static constexpr uint8_t kSideOne[5] = {9, 13, 14, 15, 16};
            static constexpr uint8_t kSideZero[5] = {9, 10, 11, 12, 13};
            const int32_t k = GAME_Rand() % 5;
            cell = gMatch.batter.side == 1 ? kSideOne[k] : kSideZero[k];
        }
        p.cell = uint8_t(cell);
    } else {
        p.cell = uint8_t(GAME_Rand() % kCellsInZone);
    }
    if (gMatch.managerCall == CALL_WASTE) {
        p.cell = uint8_t(kCellsInZone + GAME_Rand() % 8);
        gMatch.managerCall = 0;
    }
    p.managerWord = 2 * GAME_Rand();
}

void PITCH_PadChoose() {
    PitchState &p = gMatch.pitch;
    if (p.kind != PITCH_NONE) return;
    // A computer pitcher told to take the manager's selection takes the choice of the pad of
    // his side that takes no figure.
    const PadRecord *pad = PitcherPad();
    if (!pad && gMatch.managerCall == CALL_SELECTION) pad = ManagerPad();
    if (!pad || !PLAY_PadQuery(pad, kFamilyButtons, kAnyButton)) return;
    const int32_t choice = PLAY_PadChoice(pad);
    if (choice >= 0 && choice <= kPitchOut && PITCH_KindRating(choice) > 0)
        p.kind = uint8_t(choice);
}

void PITCH_ChargeTick() {
    PitchState &p = gMatch.pitch;
    ++p.countedFrames;
    if (HoldsPitchButton(PitcherPad())) ++p.heldFrames;
}

int32_t PITCH_BaseSpeed(int32_t kind) {
    static constexpr int32_t kBase[13] = {150, 100, 55,  100, 60,  90, 80,
                                          80,  100, 155, 140, 140, 140};
    const int32_t base = kind >= 0 && kind <= 12 ? kBase[kind] : 100;
    return base + (GAME_Rand() & 15) - 8;
}

void PITCH_SpeedRange(int32_t *most, int32_t *least) {
    const int32_t kind = gMatch.pitch.kind;
    const GameRatings *r = PITCH_Ratings();
    int32_t hi = 75, lo = 75;
    if (kind <= 12) {
        hi = r ? int32_t(RATINGS_SpeedMost(*r, kind)) : 0;
        lo = r ? int32_t(RATINGS_SpeedLeast(*r, kind)) : 0;
        if (hi == 0 && lo == 0) hi = lo = 110;
    }
    // In 16.16 from here, rounded back to whole miles an hour at the end.
    const int32_t e = PITCH_Effectiveness();
    int32_t v[2] = {hi * FX_ONE, lo * FX_ONE};
    for (int32_t &x : v) {
        const int32_t share = FX_Mul(x, 7864); // 0.12
        x = x - share + FX_Mul(share, e);
    }
    const int32_t condition = Condition();
    if (condition < 7)
        for (int32_t &x : v)
            x = FX_Mul(x, 58982 + 6554 * condition / 7);
    if (GAME_FigurePlayerId(Pitcher()) == kStockMaster) {
        v[0] = PITCH_BaseSpeed(kind) * FX_ONE;
        v[1] = PITCH_BaseSpeed(kind) * FX_ONE;
    }
    for (int32_t &x : v)
        x = FX_Mul(x, 72089); // 1.1
    if (most) *most = (v[0] + 0x8000) >> 16;
    if (least) *least = (v[1] + 0x8000) >> 16;
}

void PITCH_Compute() {
    PitchState &p = gMatch.pitch;
    const int32_t cell = p.cell % kCellsInZone;
    const int32_t radius = p.cell < kCellsInZone ? kInZoneRadius : kOutOfZoneRadius;
    // The aim in 16.16 until the miss is added, then rounded once to whole units.
    int64_t aimX = int64_t(kCellDirection[cell][0]) * radius;
    int64_t aimY = int64_t(kCellDirection[cell][1]) * radius;

    const PadRecord *pad = PitcherPad();
    if (p.charge < 0) {
        if (!pad)
            p.charge = p.managerWord; // a computer pitcher's charge is the manager's word
        else if (HoldsPitchButton(pad) && p.heldFrames == p.countedFrames && p.countedFrames)
            p.charge = kFullCharge;
        else
            p.charge = p.countedFrames ? (int32_t(p.heldFrames) << 16) / p.countedFrames : 0;
    }
    int32_t most = 0, least = 0;
    PITCH_SpeedRange(&most, &least);
    int32_t mph = least + FX_Mul(most - least, p.charge < FX_ONE ? p.charge : FX_ONE);
    if (mph < kLeastMph) mph = kLeastMph;
    p.mph = mph;
    p.units = (mph - 30) * 25 >> 6;
    int32_t &average = p.averageSpeed[PitcherSide()];
    average = average ? FX_Mul(average, 58982) + FX_Mul(mph, 6554) : mph;

    int32_t rating = PITCH_KindRating(p.kind);
    const int32_t condition = Condition();
    if (condition < 7) rating = rating * condition / 7;
    rating = rating < 0 ? 0 : rating > 7 ? 7 : rating;
    const int32_t spread = kMissBase[rating] +
                           FX_Mul(FX_ONE - PITCH_Effectiveness(), kMissFatigue[rating]) +
                           (p.charge > FX_ONE ? kMissOverCharge[rating] : 0);
    const int32_t d = spread > 0 ? GAME_Rand() % spread : 0;
    const int32_t theta = GAME_Rand() & 1023;
    aimX += int64_t(coslookup(theta)) * d;
    aimY += int64_t(sinlookup(theta)) * d;
    p.aimOffset[0] = int16_t((aimX + 0x8000) >> 16);
    p.aimOffset[1] = int16_t((aimY + 0x8000) >> 16);
}

void PITCH_Steer() {
    PitchState &p = gMatch.pitch;
    const BallState &ball = gMatch.ball;
    constexpr int32_t t = 1; // one tick a step
    FieldPlayer *batter = gMatch.figBatter;
    if (ball.moving && batter && batter->animSeq != kPowerSwingSequence) {
        const int32_t d =
            int32_t(vectorlength2d(ball.ballPos.x - batter->posX, ball.ballPos.z - batter->posZ));
        if (d < 12)
            gMatch.batter.contactMark = 1;
        else if (d < 24)
            gMatch.batter.contactMark = GAME_Rand() % 24 <= d ? 2 : 1;
    }
    if (gMatch.plate.pitchStrike) gMatch.batter.contactMark = 0;
    // The pitch states know the pitch that reached the batter by the hit-batsman flag: it
    // follows the mark (a brush-back is let go by the batter's reaction, which clears both).
    // A pitch he swung at is a strike though it reach him: no hit batsman then.
    gMatch.hitBatsman = gMatch.batter.contactMark != 0 && !gMatch.swingMade;

    if (!ball.moving) {
        p.steer[0] = p.steer[1] = 0;
        p.steerFraction[0] = p.steerFraction[1] = 0;
        int32_t part = GAME_Rand() % 30;
        if (gMatch.balls == 3)
            part = FX_Mul(part, 39322); // 0.6
        else if (gMatch.strikes == 2)
            part = FX_Mul(part, 72090); // 1.1
        p.cpuSteerStart = 25 + part;
        p.cpuSteerDirection = GAME_Rand() % 9;
        return;
    }
    const bool master = GAME_FigurePlayerId(Pitcher()) == kStockMaster;
    if ((p.kind == kPitchOut || p.kind == 4) && !master) return;

    int32_t s = PITCH_Effectiveness() - (7 - PITCH_KindRating(p.kind)) * 45875 / 7;
    if (s < 0) s = 0;
    s = FX_Mul(s, (int64_t(p.mph) << 16) / 75);
    int32_t lateral = FX_Mul(s, 58982), vertical = lateral;
    if (p.kind == 1) {
        lateral = FX_Mul(lateral, 117964);
        vertical = FX_Mul(vertical, 117964);
    }
    if (master) {
        lateral *= 2;
        vertical *= 2;
    }
    const PadRecord *pad = PitcherPad();
    int32_t direction;
    if (pad) {
        direction = PadDirection(pad);
    } else {
        direction = ball.ticksLeft < p.cpuSteerStart ? p.cpuSteerDirection : kNoDirection;
        if (CTRL_FigureKindIs0(batter)) {
            lateral = FX_Mul(lateral, 45875); // 0.7
            vertical = FX_Mul(lateral, 45875);
        } else if (CTRL_FigureKindIs1(batter)) {
            lateral = FX_Mul(lateral, 55705); // 0.85
            vertical = FX_Mul(lateral, 55705);
        }
    }
    if (direction >= 1 && direction <= 3) p.steer[0] += lateral * t;
    if (direction >= 5 && direction <= 7) p.steer[0] -= lateral * t;
    if (direction == 7 || direction == 0 || direction == 1) p.steer[1] += vertical * t;
    if (direction >= 3 && direction <= 5) p.steer[1] -= vertical * t;
    // Eight more fraction bits ride from frame to frame, so the steering adds up exactly.
    const int64_t across = int64_t(FX_Mul(p.steer[0], 46340)) * t + p.steerFraction[0];
    const int64_t up = int64_t(p.steer[1]) * t + p.steerFraction[1];
    p.steerFraction[0] = int32_t(across & 255);
    p.steerFraction[1] = int32_t(up & 255);
    BallState &b = gMatch.ball;
    b.velFx.x += int32_t(across >> 8);
    b.velFx.z += int32_t(across >> 8);
    b.velFx.y += int32_t(up >> 8);
}

int32_t PITCH_BoxKinds(const uint8_t throws[9], int32_t offset, int32_t out[4]) {
    int32_t count = 0;
    for (int32_t t = 0; t < 9; ++t)
        count += throws[t] ? 1 : 0;
    const int32_t columns = count < 4 ? count : 4;
    const int32_t first = count > 4 ? offset : 0;
    int32_t drawn = 0;
    for (int32_t j = 0; j <= 8 && drawn < columns; ++j) {
        int32_t t = first + j;
        if (t > 8) t -= 9;
        if (t < 0 || t > 8 || !throws[t]) continue;
        out[drawn++] = t;
    }
    return drawn;
}

int32_t PITCH_BoxNextPage(const uint8_t throws[9], int32_t offset) {
    int32_t shown[4];
    const int32_t n = PITCH_BoxKinds(throws, offset, shown);
    // The page reached the last kind (or wrapped past it): round again from the first.
    for (int32_t i = 1; i < n; ++i)
        if (shown[i] < shown[i - 1]) return 0;
    for (int32_t t = n ? shown[n - 1] + 1 : 9; t <= 8; ++t)
        if (throws[t]) return t;
    return 0;
}

namespace {

// The box's page for this step of a pad pitcher's choice.
void TurnBoxPage() {
    PitchState &p = gMatch.pitch;
    uint8_t throws[9];
    for (int32_t t = 0; t < 9; ++t)
        throws[t] = uint8_t(PLAY_HasRating(t));
    if (p.kind <= 8) {
        // His choice is marked where he can see it.
        for (int32_t turns = 0; turns < 9; ++turns) {
            int32_t shown[4];
            const int32_t n = PITCH_BoxKinds(throws, p.selection, shown);
            if (std::find(shown, shown + n, int32_t(p.kind)) != shown + n) break;
            p.selection = uint8_t(PITCH_BoxNextPage(throws, p.selection));
        }
        p.selectionPage = 0;
        return;
    }
    if (++p.selectionPage < kPitchBoxPageSteps) return;
    p.selectionPage = 0;
    p.selection = uint8_t(PITCH_BoxNextPage(throws, p.selection));
}

} // namespace

int32_t PITCH_PadSelect() {
    PitchState &p = gMatch.pitch;
    FieldPlayer *pitcher = Pitcher();
    const PadRecord *pad = PitcherPad();
    if (!pad) {
        // Told to take the manager's selection, the computer pitcher takes it whenever the
        // manager makes it; until then the manager is shown the box of his pitcher's kinds with
        // the keys that choose them. The computer makes up its mind (for the manager's choice,
        // only the location) once its first deadline has passed.
        if (gMatch.managerCall == CALL_SELECTION && p.kind == PITCH_NONE && ManagerPad()) {
            PITCH_PadChoose();
            if (p.kind == PITCH_NONE) {
                PLAY_OverlayPost(kPitchChoiceOverlay, p.selection);
                TurnBoxPage();
                return 0;
            }
        }
        if (!PLAY_DeadlinePassed()) return 0;
        PITCH_CpuChoose();
        if (p.kind == PITCH_NONE) return 0;
    } else {
        // The box stays up while he aims, marking his choice.
        PLAY_OverlayPost(kPitchChoiceOverlay, p.selection);
        const bool chosen = p.kind != PITCH_NONE;
        const bool aimWasHeld = (p.aim & PITCH_AIM_HELD) != 0;
        PITCH_PadChoose();
        TurnBoxPage();
        const int32_t base = PLAY_PadBase(pad);
        if (PLAY_PadQuery(pad, kFamilyFielding, kThrowToBase) && base >= 1 && base <= 3) {
            p.kind = kPitchOut; // a pick-off: the state machine throws to the base
            gMatch.pickoffBaseChoice = uint8_t(base);
            gMatch.pickoffFlag = 1;
            return 0;
        }
        if (p.kind == PITCH_NONE) return 0;
        if (!chosen) p.aim = PITCH_AIM_CHOICEKEYS; // a fresh choice: no aim yet
        if (!PITCH_PadLocation()) return 0;
        // The press that chose the pitch does not throw it: the next one does, unless it is the
        // aim button alone going down (he is aiming in the zone).
        if (!chosen) return 0;
        const int32_t pressed = PLAY_PadQuery(pad, kFamilyButtons, kAnyButton);
        const bool aimGoesDown = (p.aim & PITCH_AIM_HELD) && !aimWasHeld;
        const bool single = pressed != 0 && (pressed & (pressed - 1)) == 0;
        if (!pressed || (aimGoesDown && single)) return 0;
    }
    p.heldFrames = p.countedFrames = 0;
    if (p.kind <= 8 && pitcher) INJURY_PitchEventCheck(pitcher, p.kind);
    return 1;
}
