// The fielders: catches, fielding errors and received throws; throws, tags and force outs;
// the computer fielders' jobs and positions; the pad-controlled fielders, chases and dives.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

#include "game/play/point.h"

struct FigureHead;
struct FieldPlayer;

// ---- catches, errors and received throws ---------------------------------------------------

int32_t FIELD_FieldingRating(FieldPlayer *fielder); // 0..7
int32_t FIELD_CatchOrDrop(FieldPlayer *fielder);    // 1 caught
void FIELD_FielderCatch(FieldPlayer *fielder);
void FIELD_AllFieldersCatch();
void FIELD_ReceiveThrow();
void FIELD_PitcherDeflects();
void PLAY_NoteFielderTouch(FieldPlayer *fielder, FieldPlayer *runner, int32_t flags);
void PLAY_ClearTouches();

// ---- throws, tags and force outs -----------------------------------------------------------

void FIELD_ChooseThrowTarget();
void FIELD_MakeThrow();
void FIELD_StartThrow(FieldPlayer *thrower, FieldPlayer *receiver, int32_t sequence, int32_t speed,
                      int32_t stepArg);
void FIELD_ReleaseThrow(FigureHead *thrower); // the throw's release step
FieldPlayer *FIELD_NearestToBase(int32_t base);
void PLAY_HolderOnBase();
void PLAY_ForceAtBase(FieldPlayer *runner);
void PLAY_TagAttempts();
void PLAY_TagOut(FieldPlayer *runner, int32_t out);
void PLAY_HitByBall(FieldPlayer *figure);
void FIELD_Collision();
void PLAY_PitcherIdle();
int32_t PLAY_BallToPitcher(); // 1 when the pitcher holds the ball
void PLAY_PitcherRubber();
FieldPoint FIELD_AimPoint(FieldPlayer *thrower, FieldPlayer *receiver);
// The 16.16 tick at which a chaser at speed meets a moving target, -1 for never; the meeting
// point when out is given.
int32_t FIELD_Intercept(const FixPoint &target, const FixPoint &velocity, const FixPoint &chaser,
                        int32_t speed, FieldPoint *out);
void FIELD_BallTarget();
void FIELD_SetThrowPending();

// ---- the computer fielders' jobs and positions ---------------------------------------------

void FIELD_AssignFielders(int32_t mode);
void FIELD_RankChasers();
void FIELD_CoverCandidates(int32_t base, int32_t *slots, int32_t *ticks);
void FIELD_NearestFielders(const FieldPoint &point, int32_t n, FieldPlayer **out);
int32_t FIELD_JobRequests(int32_t *values, int32_t *order); // 1 when no runner play
void FIELD_AllocateJobs(int32_t *values, int32_t *order, int32_t *jobs, FieldPoint *chaserPoint,
                        FieldPoint *backupPoint, int32_t noChase);
void FIELD_PositionFielders();
void FIELD_AssignCovers();
void FIELD_LeaveField();
int32_t FIG_MoveSideTo(int32_t side);
int32_t FIELD_SendToSpots(int32_t side);
void FIELD_BattingSideIdle(int32_t side);
void FIELD_ClearPlayFlags();
void FIELD_DefaultCovers();
int32_t FIELD_AllStill();
int32_t FIELD_SideHasHuman(int32_t side);
void FIELD_CandidateList(int32_t *slots, int32_t *ticks, FieldPoint *points);
void FIELD_InvalidateCandidates();
int32_t FIELD_DefenceTicksToBase(int32_t base, int32_t withReach);
FieldPlayer *FIELD_RunnerOn(int32_t base);

// ---- pad-controlled fielders, chases and dives ---------------------------------------------

void FIELD_PadFielders();
void FIELD_ChaseStep(FieldPlayer *fielder, const FieldPoint &point, int32_t noDive);
int32_t FIELD_InterceptPoint(FieldPlayer *fielder, int32_t allowance, FieldPoint *out,
                             int32_t reachOffset);
void FIELD_PadMove(FieldPlayer *fielder);
void FIELD_DiveOrJump(FieldPlayer *fielder);
int32_t FIELD_WallCrash(FieldPlayer *fielder); // 1 when he crashed
void FIELD_Jump(FieldPlayer *fielder);
int32_t FIELD_CanChaseRunner(FieldPlayer *fielder, FieldPlayer *runner);
void FIELD_CoverStealBases();
void FIELD_AllFaceBall();
