// The figures on the field: the twenty players of the two sides (FieldPlayer) and the four
// umpires and two further figures (FigureRecord), all inside the in-game state block.
//
// Every figure starts with the same head: its kind pointers, the animation state that the
// presentation's animation module drives, and its position. A FieldPlayer goes on with the
// play state that the fielding and running code keeps (target, speeds, delays, bases, result
// marks) and the player's identity (side, roster slot, lineup entry, controlling pad).
//
// Invariants:
// - figPlayer of a FieldPlayer points to the record itself; figUmpire of an umpire and
//   figOther of a further figure likewise; the other two kind pointers are null. So a step
//   callback, which receives the head, finds its player through figPlayer.
// - curBase is 15 for every fielder; moveMode is 7 after a play reset.
// - A non-zero moving count implies idWord bit 6 and a target that holds the goal.
// - Ball holder, thrower and throw receiver point into the FieldPlayer array or are null.
//
// Step callbacks: stepFn fires once when the animation's frame passes stepArg (the trigger
// frame), or at the end of the sequence when stepArg is 0 (it then stays installed). Figure
// flag bit 2 marks an animation that has ended; a callback installed then runs at once.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

#include "game/league/gamelineup.h"
#include "game/play/point.h"

struct FigureHead;
struct FieldPlayer;
struct FigureRecord;
struct PadRecord;   // a controller slot (game flow's pads)
struct MotionFile;  // the loaded motion data (presentation)
struct JointAngles; // per-joint buffers of the "AnimAngles" block (presentation)
struct JointPoint;
struct JointTransform;

using FigureStepFn = void (*)(FigureHead *figure);

// figFlags bits.
enum : uint32_t {
    FIGFLAG_LOOP = 1u << 0,
    FIGFLAG_MOVINGSEQ = 1u << 1, // the sequence carries the figure by its root travel
    FIGFLAG_ENDED = 1u << 2,     // the sequence has ended
    FIGFLAG_HELD = 1u << 4,      // the animation holds the figure: no new move, no turning
    FIGFLAG_JITTER = 1u << 5,    // idle jitter while ended
    FIGFLAG_BAT = 1u << 6,       // the bat is shown
    FIGFLAG_LEFT = 1u << 7,      // left-handed in the present role: drawn mirrored
    FIGFLAG_CATCHER = 1u << 8,
    FIGFLAG_FIELDING = 1u << 9,
    FIGFLAG_HOLDSBALL = 1u << 10,
    FIGFLAG_ROLEMASK = FIGFLAG_LEFT | FIGFLAG_CATCHER | FIGFLAG_FIELDING | FIGFLAG_HOLDSBALL,
};

// idWord bits.
enum : uint32_t {
    ID_SLOTMASK = 0x1Fu, // roster slot 0..24
    ID_SIDE = 1u << 5,
    ID_ACTIVE = 1u << 6, // a runner in play; set on any figure when a move starts
    ID_FORCED = 1u << 7, // the runner must advance
    ID_LEADSHIFT = 8,    // bits 8-10: lead step count 0..6
    ID_LEADMASK = 7u << ID_LEADSHIFT,
    ID_KEPTLEADSHIFT = 11, // bits 11-13: lead count kept by a dive back
    ID_KEPTLEADMASK = 7u << ID_KEPTLEADSHIFT,
    ID_BIT14 = 1u << 14,
    ID_CAUGHTSAFE = 1u << 15, // fielder: caught a fly on this play; runner: called safe
    ID_ORDERED = 1u << 16,
    ID_BIT17 = 1u << 17,
    ID_AGGRESSIONSHIFT = 18, // bits 18-20: 7 minus the speed class
    ID_AGGRESSIONMASK = 7u << ID_AGGRESSIONSHIFT,
    ID_RUNNINGBACK = 1u << 21,
    ID_SLIDESHIFT = 22, // bits 22-23: slide or dive kind
    ID_SLIDEMASK = 3u << ID_SLIDESHIFT,
    ID_BIT24 = 1u << 24,
    ID_PADBREAKSHIFT = 25, // bits 25-28
    ID_PADBREAKMASK = 15u << ID_PADBREAKSHIFT,
    ID_SLID = 1u << 29,
    ID_DIVED = 1u << 30,
    ID_RETIRED = 1u << 31,
    // Cleared by a play reset: bits 6-10, 21-24 and 29-31.
    ID_RESETMASK = 0x7C0u | 0x1E00000u | 0xE0000000u,
};

// playFlags bits.
enum : uint32_t {
    PF_OUTSHOWN = 1u << 0,
    PF_SPEEDKINDMASK = 7u << 1, // 3 and 4 (masked 6 and 8) select fixed speeds
    PF_CHASING = 1u << 4,       // chasing a runner with the ball
    PF_HURRIED = 1u << 5,
    PF_MARKED = 1u << 6, // marked by the runner code (a stealing runner)
    // Went for the next base on the pitch: set with every steal mark and kept (the mark ends
    // with his arrival or an order back) until the next pitch, for the play's crediting.
    PF_WENT = 1u << 7,
    PF_PATHBLOCKED = 1u << 8,
    PF_CHASESTEP = 1u << 9,
    PF_PITCHERSHIFT = 10, // bits 10-14: roster slot of the pitcher charged
    PF_PITCHERMASK = 31u << PF_PITCHERSHIFT,
    PF_DIVING = 1u << 15,
    PF_JUMPING = 1u << 16,
    PF_BIT17 = 1u << 17,
    PF_SCORINGSHIFT = 18, // bits 18-19: 01 may score
    PF_SCORINGMASK = 3u << PF_SCORINGSHIFT,
    // Cleared by a play reset: bits 5, 15 and 16.
    PF_RESETMASK = PF_HURRIED | PF_DIVING | PF_JUMPING,
};

// Fielding slots of a side (the same order as the position codes); slot 9 is the tenth man of
// the batting order and never fields.
enum : uint8_t {
    SLOT_CATCHER = 0,
    SLOT_PITCHER = 1,
    SLOT_FIRST = 2,
    SLOT_SECOND = 3,
    SLOT_SHORT = 4,
    SLOT_THIRD = 5,
    SLOT_LEFT = 6,
    SLOT_CENTER = 7,
    SLOT_RIGHT = 8,
    SLOT_TENTH = 9,
};

constexpr int kFigureSides = 2;
constexpr int kSideSlots = 10;
constexpr int kFieldPlayers = kFigureSides * kSideSlots;
constexpr int kUmpires = 4;        // plate, first-base, second-base, third-base umpire
constexpr int kFurtherFigures = 2; // the base coaches
constexpr uint8_t BASE_NONE = 15;
constexpr uint8_t MOVE_NOJOB = 7;
constexpr int32_t HEADING_KEEP = 1024; // an animation call's "keep the present heading"
constexpr int32_t SEQ_NONE = 9999;     // no sequence queued

// The head shared by every figure, up to and including the position.
struct FigureHead {
    FieldPlayer *figPlayer;  // the record itself in a FieldPlayer
    FigureRecord *figUmpire; // the record itself in an umpire
    FigureRecord *figOther;  // the record itself in a further figure
    uint32_t figFlags;       // FIGFLAG_*
    int32_t animSeq;         // sequence playing, -1 none
    int32_t heading;         // 1024ths of a turn, 10 bits; 640 at set-up
    int32_t animFrame;
    uint32_t animWork1; // frame position (16.16 frames)
    int32_t stepArg;    // the step callback's trigger frame, -1 none
    FigureStepFn stepFn;
    int32_t nextSeq; // queued sequence, SEQ_NONE none
    int32_t nextHeading;
    int32_t animSpeed;     // 16.16: the queued sequence's stride scale
    int32_t animRate;      // 16.16, 1.0 at set-up
    int32_t bodyScale;     // 16.16 width scale
    int32_t animBaseSpeed; // 16.16 height scale, the base of the animation speed
    int32_t strideScale;   // 16.16, the running animation's scale
    int32_t animLink1;     // last decoded sequence, -1 at set-up
    int32_t animLink2;     // last decoded frame, -1 at set-up
    const MotionFile *skeleton;
    uint32_t animWork5, animWork6; // root words: three i16 in 1/128 field units
    JointAngles *boneAngles;
    JointPoint *boneAngles2;
    uintptr_t animWork7, animWork8, animWork9, animWork10; // per-view render slots (per frame)
    uint32_t animVisible;                                  // the pose changed; 1 at set-up
    int32_t animLink3;                                     // last posed heading, -1 at set-up
    int32_t animWork11, animWork12, animWork13;            // last posed position
    JointTransform *boneMatrices;
    int32_t posX, posY, posZ; // field units; posY is the height
};

struct FieldPlayer : FigureHead {
    int32_t targetX, targetY, targetZ; // the point the figure moves to
    uint32_t figWork1, figWork2, figWork3;
    int32_t velX; // 16.16 units a tick of the present move
    uint32_t figWork4;
    int32_t velZ;
    int32_t posFx, posFy, posFz; // 16.16 exact position while moving
    PadRecord *pad;              // the controlling pad, null for a computer-run figure
    LineupEntry *lineup;         // this player's entry of his side's game list
    int32_t runSpeed;            // 16.16 units a tick, worked out when a move starts
    int16_t runAnim;
    int16_t moving; // ticks left to the target, 0 standing
    uint16_t figWork5;
    int16_t boostTicks; // sprint boost left
    uint8_t slot;       // 0..9, fixed at set-up
    uint8_t delayTicks; // start delay (also a runner's lead counter)
    uint8_t reactTicks;
    uint8_t figWork6; // the base a runner tags up from
    uint8_t curBase;  // 0 home, 1..3, 4 home again, 5 dugout, 7 leaving, 15 none
    uint8_t moveMode; // a runner's target base, 7 no job, 8 follow, 13 back to the spot, ...
    uint8_t figWork7; // the base last reached (the award base of a walk or ground-rule hit)
    uint8_t resultPhase;
    uint8_t resultCode; // 12 default
    uint8_t resultPlayState;
    uint8_t resultValue; // 15 none
    uint8_t resultError;
    uint8_t resultBases; // bit 0 second, bit 1 third, bit 2 home
    uint8_t figWork8;
    uint8_t resultInning; // the inning the last result was marked in, 0 none
    uint8_t figWork10;
    uint32_t idWord;    // ID_*
    uint32_t playFlags; // PF_*
};

struct FigureRecord : FigureHead {
    // 1 once placed for the game, cleared at each play reset; bit 14 (bit 6 of its upper
    // byte) marks the plate umpire in his pitch stance.
    uint16_t umpActive;
};
constexpr uint16_t UMP_STANCEBIT = 1u << 14;

inline int FIG_Side(const FieldPlayer *f) {
    return (f->idWord & ID_SIDE) ? 1 : 0;
}
inline int FIG_RosterSlot(const FieldPlayer *f) {
    return int(f->idWord & ID_SLOTMASK);
}
inline FieldPoint FIG_Position(const FigureHead *f) {
    return FieldPoint{f->posX, f->posY, f->posZ};
}
// The identity the statistics code names a figure by (bits 0-4 slot, bit 5 side), -1 for none.
inline int FIG_StatsId(const FieldPlayer *f) {
    return f ? int(f->idWord & (ID_SLOTMASK | ID_SIDE)) : -1;
}

// ---- the record's own operations ------------------------------------------------------------

// Play reset of one figure: motion stopped, reactTicks = slot x 3 / 2, curBase 15 for a
// fielder and 0 for the batting side, moveMode 7, result marks cleared (value 15), the idWord
// and playFlags reset masks, aggression rebuilt, figPlayer pointed at the record.
void PLAY_ResetActor(FieldPlayer *figure);
// All twenty, then every umpire's umpActive cleared.
void PLAY_ResetActors();
// idWord bits 18-20 = 7 minus the lineup's speed class (7 without a lineup entry).
void PLAY_SetRunnerAggression(FieldPlayer *figure);
// Result marks for the statistics code; figure null marks the batter. code, base, error and
// value -1 leave their mark alone. The figure becomes the last marked one.
void PLAY_MarkPlayResult(FieldPlayer *figure, int32_t code, int32_t base, int32_t error,
                         int32_t value);
// Code 12, or with the caught-fly flag 10, 13 or 11 for hit kinds 1, 2 and 4.
void PLAY_MarkResultByMode(FieldPlayer *figure);
void PLAY_ClearPlayResult(FieldPlayer *figure);
// Installs a step callback and its trigger frame, or calls it at once when the figure's
// animation has ended.
void PLAY_SetStep(FigureHead *figure, FigureStepFn fn, int32_t arg);

// The step callbacks a stored game may hold, by number (0 = none): the stored form of stepFn.
// Unknown functions number -1; numbers out of the table give null and report failure.
int32_t PLAY_StepNumber(FigureStepFn fn);
bool PLAY_StepByNumber(int32_t number, FigureStepFn &fn);
