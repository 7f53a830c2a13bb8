/*
 * Fills the landmark table, answers distance, heading and base questions against it, and runs the
 * umpires. FIELD_InitGeometry has to come first, since the base points, the umpires' spots and
 * their headings are read from gMatch.landmarks. UMP_BaseCall starts an umpire's sequence; the
 * sound and text follow when UMP_OutStep or UMP_SafeStep runs and takes itself off the figure.
 * PLAY_ShowOut gives the same out call without an umpire, and PF_OUTSHOWN on the runner keeps it
 * from coming twice.
 */
#include "game/play/field.h"

#include "game/play/matchstate.h"
#include "game/play/playhooks.h"
#include "lib/sys/fixmath.h"

#include <cstdlib>

namespace {

// Entries 0..31 of the landmark table (x, z; every landmark lies on the ground).
constexpr int32_t kFixedLandmarks[32][2] = {
    // the fielding slots' default spots
    {144, -144},  {-672, 672},   {-480, 2000},  {-1600, 1600}, {-2080, 1024},
    {-2000, 480}, {-4400, 1024}, {-3280, 3280}, {-1024, 4400}, {208, -240}, // the tenth slot
    {-560, -560}, {560, 560},                               // dugouts of side 0 and side 1
    {-160, -160}, {160, 160},    {-240, -240},  {240, 240}, // walk-up points by hand
    {-40, -40},   {40, 40},                                 // batter's boxes by hand
    {-10, 10},    {-20, 1420},   {-1440, 1440}, {-1420, 20},   {-10, 10}, // home, 1B, 2B, 3B, home
    {86, -86},    {76, 1516},    {-1536, 1536}, {-1516, -76},  {86, -86}, // overrun points
    {192, -192},  {120, 1560},   {-1680, 1420}, {-1560, -120},            // umpires
};

constexpr int32_t kBaseReach = 40; // a figure within 40 units in x and z stands on a base
constexpr int32_t kNearestStart = 15984;

constexpr int32_t kSeqUmpireSet = 129;
constexpr int32_t kSeqOutCall = 130;
constexpr int32_t kSeqSafeCall = 131;
constexpr int32_t kSeqCloseSafe = 132;
constexpr int32_t kSeqUmpireStand = 133;
constexpr int32_t kCallStepFrame = 12;

// Adding half before the shift rounds to the nearest unit, with halves going up: 1.5 gives 2 and
// -1.5 gives -1.
int32_t Round16(int64_t product) {
    return int32_t((product + 0x8000) >> 16);
}

void ShowCall(int32_t sound, const char *text) {
    PLAY_Sound(sound);
    PLAY_OverlayCancel(13, text);
    PLAY_OverlayPost(13, 0);
}

// The call's frame has come: show it and take the umpire's step away.
void EndCall(FigureHead *umpire, int32_t sound, const char *text) {
    ShowCall(sound, text);
    if (umpire) {
        umpire->stepFn = nullptr;
        umpire->stepArg = -1;
    }
}

int32_t HeadingToPitcherSpot(const FigureHead &f) {
    const FieldPoint here{f.posX, f.posY, f.posZ};
    return FIELD_HeadingTo(here, gMatch.landmarks[int(LM_SPOTS) + SLOT_PITCHER]);
}

} // namespace

void FIELD_InitGeometry() {
    for (int i = 0; i < 32; ++i)
        gMatch.landmarks[i] = FieldPoint{kFixedLandmarks[i][0], 0, kFixedLandmarks[i][1]};
    // Covering spots in front of first, second and third: the base moved toward the infield.
    const FieldPoint *bases = &gMatch.landmarks[LM_BASES];
    // Read from the entries the loop has just filled, so this must follow it: first base at (-20,
    // 1420) gives the covering spot (-84, 1420), second at (-1440, 1440) gives (-1440, 1344).
    gMatch.landmarks[LM_COVER + 1] = FieldPoint{bases[1].x - 64, 0, bases[1].z};
    gMatch.landmarks[LM_COVER + 2] = FieldPoint{bases[2].x, 0, bases[2].z - 96};
    gMatch.landmarks[LM_COVER + 3] = FieldPoint{bases[3].x + 64, 0, bases[3].z};
}

const FieldPoint &FIELD_BasePoint(int base) {
    if (base < 0 || base > 4) base = 0;
    return gMatch.landmarks[LM_BASES + base];
}

int32_t FIELD_HeadingTo(const FieldPoint &from, const FieldPoint &to) {
    // The mask folds negative angles into 0..1023. A target straight toward -x is at 256, one
    // straight toward +x at -256, which becomes 768.
    return iatan2(-(to.x - from.x), to.z - from.z) & 1023;
}

bool FIELD_OnBase(const FigureHead *figure, int32_t base) {
    // Bad base numbers must be refused here, because FIELD_BasePoint would answer home's point for
    // them.
    if (!figure || base < 0 || base > 4) return false;
    const FieldPoint &p = FIELD_BasePoint(base);
    return std::abs(figure->posX - p.x) <= kBaseReach && std::abs(figure->posZ - p.z) <= kBaseReach;
}

int32_t FIELD_BaseAt(const FigureHead *figure) {
    for (int base = 1; base <= 4; ++base)
        if (FIELD_OnBase(figure, base)) return base;
    return BASE_NONE;
}

FieldPlayer *PLAY_NearestFielder(const FieldPoint &point, int32_t skipPadControlled) {
    FieldPlayer *side = gMatch.fieldingSide;
    if (!side) return nullptr;
    // The fallback pays no heed to skipPadControlled: with nobody eligible near enough, slot 0
    // comes back even if a pad controls him.
    FieldPlayer *best = &side[SLOT_CATCHER];
    uint32_t bestDistance = kNearestStart;
    for (int slot = 0; slot <= SLOT_RIGHT; ++slot) {
        FieldPlayer *f = &side[slot];
        if (skipPadControlled && f->pad) continue;
        const uint32_t d = vectorlength2d(f->posX - point.x, f->posZ - point.z);
        if (d < bestDistance) {
            bestDistance = d;
            best = f;
        }
    }
    return best;
}

void PLAY_RotateAdd(FieldPoint &out, const FieldPoint &vector, int32_t angle, int32_t mirror) {
    const int32_t sine = sinlookup(angle);
    // A quarter turn is 256, so the sine at angle + 256 is the cosine. A vector of 100 along +z
    // turned by 256 moves out by -100 in x, which agrees with FIELD_HeadingTo.
    const int32_t cosine = sinlookup(angle + 256);
    const int64_t x = mirror ? -int64_t(vector.x) : vector.x;
    const int64_t z = vector.z;
    out.x += Round16(x * cosine) - Round16(z * sine);
    out.z += Round16(x * sine) + Round16(z * cosine);
    // The height comes last because the ground is looked up at the x and z just moved.
    out.y += vector.y + PLAY_GroundHeight(out);
}

void PLAY_ResetUmpires() {
    for (int i = 0; i < kUmpires; ++i) {
        FigureRecord &u = gMatch.umpires[i];
        u.figFlags = 0;
        u.umpActive = 1;
        const FieldPoint &spot = gMatch.landmarks[LM_UMPIRES + i];
        u.posX = spot.x;
        u.posY = spot.y;
        u.posZ = spot.z;
        PLAY_AnimSeq(&u, kSeqUmpireStand, HeadingToPitcherSpot(u), 74);
    }
}

void PLAY_PlateUmpireSet() {
    FigureRecord &u = gMatch.umpires[0];
    // The stance bit lets this be called repeatedly without restarting the sequence.
    if (u.umpActive & UMP_STANCEBIT) return;
    PLAY_AnimSeq(&u, kSeqUmpireSet, HeadingToPitcherSpot(u), 0);
    u.umpActive |= UMP_STANCEBIT;
}

void PLAY_PlateUmpireRelease() {
    FigureRecord &u = gMatch.umpires[0];
    // While the figure is held the bit stays set, so a later call can still release him.
    if (!(u.umpActive & UMP_STANCEBIT) || (u.figFlags & FIGFLAG_HELD)) return;
    PLAY_AnimSeq(&u, kSeqUmpireStand, HeadingToPitcherSpot(u), 0);
    u.umpActive &= uint16_t(~UMP_STANCEBIT);
}

void UMP_BaseCall(FieldPlayer *runner, int32_t base, int32_t safe) {
    if (gMatch.outs >= 3 || gMatch.play.callSuppressed || base <= 0 || base > 4) return;
    const BallState &ball = gMatch.ball;
    // Where the ball will be: a ball in the air is looked ahead up to a second.
    const int64_t t = gMatch.ballHolder ? 0 : (ball.ticksLeft > 60 ? 60 : ball.ticksLeft);
    // Velocity is 16.16 units a tick: 3 units a tick with 20 ticks left looks 60 units ahead. With
    // a holder t is 0, so both distances below are the same.
    const int32_t aheadX = ball.ballPos.x + int32_t((t * ball.velFx.x) >> 16);
    const int32_t aheadZ = ball.ballPos.z + int32_t((t * ball.velFx.z) >> 16);
    const FieldPoint &bp = FIELD_BasePoint(base);
    const uint32_t d1 = vectorlength2d(aheadX - bp.x, aheadZ - bp.z);
    const uint32_t d2 = vectorlength2d(ball.ballPos.x - bp.x, ball.ballPos.z - bp.z);
    // Either distance is enough for a call: a ball 400 units away now still counts if the
    // look-ahead puts it 10 from the base.
    if (d1 >= 32 && d2 >= 320) return; // too far for a call

    FigureRecord &ump = gMatch.umpires[base == 4 ? 0 : base];
    // Must be read before PLAY_AnimSeq replaces the sequence. A second out during the first one's
    // signal marks its runner as shown, so PLAY_ShowOut stays quiet for him.
    const bool alreadyCalledOut = !safe && ump.animSeq == kSeqOutCall;
    int32_t sequence = kSeqOutCall;
    FigureStepFn step = UMP_OutStep;
    if (safe) {
        sequence = (d1 < 16 || d2 < 160) ? kSeqCloseSafe : kSeqSafeCall;
        step = UMP_SafeStep;
    }
    // With the bit cleared, PLAY_PlateUmpireRelease does nothing and so cannot cut the call short
    // with the standing sequence.
    ump.umpActive &= uint16_t(~UMP_STANCEBIT);
    PLAY_AnimSeq(&ump, sequence, HEADING_KEEP, 0);
    PLAY_SetStep(&ump, step, kCallStepFrame);
    if (alreadyCalledOut && runner) runner->playFlags |= PF_OUTSHOWN;
}

void UMP_OutStep(FigureHead *umpire) {
    EndCall(umpire, 116, "Out");
}

void UMP_SafeStep(FigureHead *umpire) {
    EndCall(umpire, 117, "Safe");
}

void PLAY_ShowOut(FieldPlayer *runner) {
    if (!runner || (runner->playFlags & PF_OUTSHOWN)) return;
    runner->playFlags |= PF_OUTSHOWN;
    ShowCall(116, "Out");
}
