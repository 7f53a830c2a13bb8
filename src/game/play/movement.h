// Figure movement: moves toward a target at a speed worked out from the ratings, run speeds
// and throw speeds, the time estimates the fielding and running decisions share, start delays,
// standing and facing, each figure's per-step move, and the step callbacks of the play code.
//
// A move: PLAY_MoveToTarget sets the target, works out runSpeed (16.16 units a tick) once and
// picks the running sequence; each step PLAY_ActorStep steers the figure straight at its
// target, keeps the running sequence's playback rate in step with the ground it covers, counts
// the ticks left in `moving`, and on arrival snaps the last few units, starts a queued sequence
// and hands over to the runner code (the batting side) or the fielder arrival.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

#include "game/play/point.h"

struct FigureHead;
struct FieldPlayer;

void PLAY_MoveToTarget(FieldPlayer *figure, const FieldPoint &from, const FieldPoint &to,
                       int32_t mode);
// The same, but the catcher stays in his crouch while he receives the pitch.
void PLAY_RunToPoint(FieldPlayer *figure, const FieldPoint &from, const FieldPoint &to,
                     int32_t mode);
// Queues the sequence and moves the figure to the goal less the ground the sequence will
// cover, so the sequence ends on the goal. factor 65,536,000 plays it at the figure's scale.
void PLAY_MoveWithAnim(FieldPlayer *figure, const FieldPoint &from, const FieldPoint &to,
                       int32_t mode, int32_t sequence, int32_t factor);
// 16.16 units a tick. Clears the speed-kind bits of playFlags unless they chose a fixed speed.
int32_t PLAY_RunSpeed(FieldPlayer *figure);
// For a fielder whose run speed comes from his ratings (no slide, no fixed speed kind), a speed
// PLAY_RunSpeed cannot exceed, with the speed-kind bits cleared as PLAY_RunSpeed clears them (so
// PLAY_RunSpeed need not be asked); for any other figure 0, and nothing changed.
int32_t PLAY_RunSpeedCeiling(FieldPlayer *figure);
// 16.16: (r x 56,164 x 25,631) >> 16 rounded, plus 333,214 (333,214 for 0 up to 486,974 for 7).
int32_t PLAY_SpeedFromRating(int32_t rating);
int32_t FIELD_ThrowSpeed(FieldPlayer *figure); // whole units a tick: 20 + 1.1 x arm
// Ticks for the thrower's ball from where he stands (`from` only without a thrower) to `to`. It
// reads nothing but his place, his arm (FIELD_ThrowSpeed) and the point: fieldjobs' record of a
// standing figure's throws to the bases (`ThrownToBases`) is kept while those three compare equal.
int32_t PLAY_ThrowTicks(FieldPlayer *thrower, const FieldPoint &from, const FieldPoint &to);
// The same thrown from a point (a fielder who will have the ball there), with his arm.
int32_t PLAY_ThrowTicksFrom(FieldPlayer *thrower, const FieldPoint &from, const FieldPoint &to);
int32_t PLAY_TicksToReach(FieldPlayer *figure, const FieldPoint &point);
// A figure's run speed, worked out at its first need and kept: PLAY_RunSpeed answers the same
// again (and changes nothing more) while neither the figure nor the play has changed. It holds
// the speed of `who` (none yet: nullptr); asked for another figure it works his out instead.
struct RunSpeedKept {
    const FieldPlayer *who = nullptr;
    int32_t value = 0;
};
// PLAY_TicksToReach with the figure's run speed kept in `speed` over several calls (of one
// reckoning: nothing between them may change the figure or the play).
int32_t PLAY_TicksToReachKept(FieldPlayer *figure, const FieldPoint &point, RunSpeedKept &speed);
// Whether a run's time floor(n / speed) (n >= 0 the distance << 16, below 2^30 speed; speed > 0;
// ticks above -2^31) is at most ticks, without the division: floor(n / s) <= x exactly when
// n < (x + 1) s, which no n meets for x < 0.
constexpr bool PLAY_TimeWithin(int64_t n, int32_t speed, int64_t ticks) {
    return n < (ticks + 1) * speed;
}
// The pitcher's throw ticks to home, first, second and third with a random spread, kept in the
// play state for the runners.
void PLAY_PitcherThrowTimes();
void PLAY_SetStartDelays();
void PLAY_SetStartDelay(FieldPlayer *figure);
void FIELD_StandFacing(FieldPlayer *figure, int32_t heading);
void FIELD_FaceBall(FieldPlayer *figure);
void FIELD_FaceBatter();
void FIELD_ResetFielders();
void FIELD_QueueReadyAnims();
// The per-step move of one figure, run by the frame loop before its animation advances.
void PLAY_ActorStep(FieldPlayer *figure);
void PLAY_FielderArrived(FieldPlayer *figure);
// Starts the running sequence on the heading at the playback rate that matches runSpeed.
void PLAY_StartRunAnim(FieldPlayer *figure, int32_t heading);

// ---- step callbacks -------------------------------------------------------------------------
// Installed with PLAY_SetStep; each first clears the figure's callback and its figFlags
// (except where said). figure.cpp numbers them for the stored game.

void PLAY_StepToDugout(FigureHead *figure);        // run to the dugout of his side (mode 5)
void PLAY_StepRetiredToDugout(FigureHead *figure); // jog off (slide kind 01) unless walking
void PLAY_StepBatterOut(FigureHead *figure);       // retires the batter
void PLAY_StepBatterOffToFirst(FigureHead *figure);
void PLAY_StepBatterStands(FigureHead *figure); // 66 facing 128; then out when he is not running
void PLAY_StepBatterForced(FigureHead *figure); // off to first, forced
void PLAY_StepFaceThrowBase(FigureHead *figure);
void PLAY_StepCatcherCrouch(FigureHead *figure); // 138 keeping the heading
void PLAY_StepCatcherStance(FigureHead *figure);
void PLAY_StepPitcherToRubber(FigureHead *figure);
void PLAY_StepPitcherSet(FigureHead *figure);      // 112 facing 640; figFlags kept
void PLAY_StepPitcherSetEntry(FigureHead *figure); // pitcher set next, sound 112
void PLAY_StepRelease(FigureHead *figure);         // figFlags = 0 only
