// Figure movement: moves toward a target at a speed worked out from the ratings, run speeds
// and throw speeds, the time estimates the fielding and running decisions share, start delays,
// standing and facing, and each figure's per-step move.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

#include "game/play/point.h"

struct FigureHead;
struct FieldPlayer;

void PLAY_MoveToTarget(FieldPlayer *figure, const FieldPoint &from, const FieldPoint &to,
                       int32_t mode);
void PLAY_RunToPoint(FieldPlayer *figure, const FieldPoint &from, const FieldPoint &to,
                     int32_t mode);
void PLAY_MoveWithAnim(FieldPlayer *figure, const FieldPoint &from, const FieldPoint &to,
                       int32_t mode, int32_t sequence, int32_t factor);
int32_t PLAY_RunSpeed(FieldPlayer *figure);    // 16.16 units a tick
int32_t PLAY_SpeedFromRating(int32_t rating);  // 16.16
int32_t FIELD_ThrowSpeed(FieldPlayer *figure); // whole units a tick
int32_t PLAY_ThrowTicks(FieldPlayer *thrower, const FieldPoint &from, const FieldPoint &to);
int32_t PLAY_TicksToReach(FieldPlayer *figure, const FieldPoint &point);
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
void PLAY_StartRunAnim(FieldPlayer *figure, int32_t heading);
