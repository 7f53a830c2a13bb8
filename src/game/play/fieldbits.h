// The fielding modules' shared reading of the field: the states they act in, the fielding
// side's records, the sequences they start, and the small tests and credits all four use.
// Internal to fielding.cpp, throws.cpp, fieldjobs.cpp and padfield.cpp.
#pragma once

#include <cstdlib>

#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/play/fielding.h"
#include "game/play/matchstate.h"
#include "game/play/motionroles.h"
#include "lib/sys/fixmath.h"

constexpr int32_t kBaseSquare = 40;       // on a base: within 40 units in x and z
constexpr int32_t kFaceHomeHeading = 128; // the catcher's stance

// Move modes of the fielders beyond the job numbers.
constexpr uint8_t kModeFollow = 8;  // becomes the base he arrives on
constexpr uint8_t kModeStick = 11;  // a pad's stick move
constexpr uint8_t kModeSpot = 12;   // back to his spot
constexpr uint8_t kModeDugout = 5;  // off the field
constexpr uint8_t kModeGather = 13; // the winners' gathering

inline FieldPlayer *FieldingSlot(int slot) {
    return gMatch.fieldingSide && slot >= 0 && slot <= SLOT_RIGHT ? &gMatch.fieldingSide[slot]
                                                                  : nullptr;
}
inline int32_t FieldingSideNo() {
    return gMatch.battingSideNo ? 0 : 1;
}
inline bool AnimHeld(const FigureHead *f) {
    return (f->figFlags & FIGFLAG_HELD) != 0;
}
inline int32_t PadKind(const FieldPlayer *f) {
    return f && f->pad ? f->pad->controlKind : -1;
}
inline bool VisitorsBat() {
    return gMatch.battingSideNo == 1;
}
inline bool PracticeMode() {
    return gMatch.playMode >= PLAYMODE_PITCHING && gMatch.playMode <= PLAYMODE_FIELDING;
}
inline bool DivingOrJumping(const FieldPlayer *f) {
    return (f->playFlags & (PF_DIVING | PF_JUMPING)) != 0;
}
inline int32_t Distance2D(const FieldPoint &a, const FieldPoint &b) {
    return int32_t(vectorlength2d(a.x - b.x, a.z - b.z));
}
inline int32_t Distance2D(const FigureHead *f, const FieldPoint &p) {
    return int32_t(vectorlength2d(f->posX - p.x, f->posZ - p.z));
}
// Within reach units of the point in both x and z.
inline bool WithinSquare(const FigureHead *f, const FieldPoint &p, int32_t reach) {
    return std::abs(f->posX - p.x) <= reach && std::abs(f->posZ - p.z) <= reach;
}
inline FieldPoint TargetOf(const FieldPlayer *f) {
    return FieldPoint{f->targetX, f->targetY, f->targetZ};
}
inline uint32_t Rated(const FieldPlayer *f, uint32_t (*get)(const LineupEntry &), uint32_t none) {
    return f && f->lineup ? get(*f->lineup) : none;
}
inline const FieldPoint &PitcherSpot() {
    return gMatch.landmarks[int(LM_SPOTS) + SLOT_PITCHER];
}
// The batter-runner: runner slot 0, or the batter before the slots are built.
inline FieldPlayer *BatterRunner() {
    return gMatch.runners[0] ? gMatch.runners[0] : gMatch.figBatter;
}

// A fielding statistic (putout 14, assist 4) for a figure, split by the pitcher's hand.
void FIELD_CreditFielder(const FieldPlayer *fielder, int32_t stat);
// The fall of a knocked-down figure: a fall sequence held to its end.
void FIELD_Fall(FieldPlayer *figure);
// The ball knocked loose from the holder.
void FIELD_KnockLoose(FieldPlayer *holder);
// The commentary of an out the holder made on the runner at base (already retired), and its
// credits: the put-out, the touch chain, the assist.
void FIELD_CreditOut(FieldPlayer *runner, int32_t base);
