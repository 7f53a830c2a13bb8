// The fielders: catches, fielding errors and received throws (fielding.cpp); throws, tags,
// force outs and the pitcher between pitches (throws.cpp); the computer fielders' jobs and
// positions and the defence's times for the runners (fieldjobs.cpp); the pad-controlled
// fielders, chases and dives (padfield.cpp).
//
// A live ball is tested against every fielder each step; a catch makes him the ball holder
// (gMatch.ballHolder), and the throw decision then picks a base from the runners' and the
// throw's times, a receiver (the base's cover, set by the job allocator) and a throw whose
// release frame comes from the throwing sequence. Force outs and tags are tested whenever the
// holder stands on a base or comes near a runner. Every fifth or sixth step the computer
// fielding pass gives each fielder a job (chase, back up, cover a base, back up a base) from a
// table of requests sorted by the library's shellsortpairs, whose order for equal values is
// part of the behaviour.
//
// Every draw that moves or animates a figure, and every draw of a play decision, is GAME_Rand;
// sounds only use the library's randomnum. FIELD_Intercept works in doubles (the build has no
// fast-math and no contraction into fused multiply-adds, so both machines of a network game
// get the same bits).
//
// Module state outside the in-game block: the cached candidate list and what it is worked out
// from (marked stale by FIELD_InvalidateCandidates, which each computer fielding pass runs first)
// and the candidates' times to the bases kept with it, the case number of the last defence
// estimate, the fielders' dive reach (from the motion data, on first use).
// FIELD_ResetJobs, run by each game's set-up, starts the first three afresh, so no game inherits
// the last one's list.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

#include "game/play/point.h"

struct FigureHead;
struct FieldPlayer;
struct PadRecord;

// ---- catches, errors and received throws ---------------------------------------------------

// 0..7: the fielding rating less the penalty for playing out of his natural position.
int32_t FIELD_FieldingRating(FieldPlayer *fielder);
// One catch attempt (one GAME_Rand draw): 1 caught (or counted as caught), 0 not.
int32_t FIELD_CatchOrDrop(FieldPlayer *fielder);
// The ball in play credited to its chart cell by where it lies (once a play: the stats keep
// the flag), for the batter, with the pitcher's hand.
void FIELD_CreditFairBall();
// The reach test and catch of one fielder; FIELD_AllFieldersCatch runs it for the nine.
void FIELD_FielderCatch(FieldPlayer *fielder);
void FIELD_AllFieldersCatch();
// The recorded receiver's catch of a throw, each step while nobody holds the ball.
void FIELD_ReceiveThrow();
// A batted ball glances off the pitcher.
void FIELD_PitcherDeflects();
// The play's error mark for the end of play: the first miss of a play that stands with an
// error kind names its fielder (the erring fielder's roster slot); later ones change nothing.
void FIELD_NoteError(const FieldPlayer *fielder);
// The touch chain: up to nine fielders who handled the ball (slot | flags | runner's base
// bit), 0xFFFF after the last; a tenth drops the first.
void PLAY_NoteFielderTouch(FieldPlayer *fielder, FieldPlayer *runner, int32_t flags);
void PLAY_ClearTouches();

// The case numbers of the catch outcome (FIELD_CatchOutcome) and the forced-outcome word.
enum : int32_t {
    CATCH_CAUGHT = 0,
    CATCH_KNOCKED_BACK = 1,
    CATCH_DEFLECTED = 2,
    CATCH_THROUGH = 3,
    CATCH_FORCE_KNOCK = 11, // play.forcedOutcome
    CATCH_FORCE_DEFLECT = 12,
};
// The two chances of a catch attempt (16.16) as the attempt works them out, and the band a
// draw r (0..32767) falls in with them; forced is the forced-outcome word.
struct CatchChances {
    int32_t catchP, keepP;
};
CatchChances FIELD_CatchChances(FieldPlayer *fielder);
int32_t FIELD_CatchOutcome(const CatchChances &c, int32_t r, int32_t forced);

// ---- throws, tags and force outs -----------------------------------------------------------

// The base the holder should throw to (play.throwBase: 0..4, 10 the relay, 15 none), a close
// play (the winning value within 9 ticks) asking for a hard throw.
void FIELD_ChooseThrowTarget();
// Its rule, on the times it weighs (ticks): the throw's to each base 0..4 (4 home again) and
// each runner slot's runs to them, with the judgement noise j already drawn.
struct ThrowRunner {
    bool present, active, retired, forced, back, safe;
    int32_t curBase, moveMode;
    int32_t run[5];
};
struct ThrowSituation {
    int32_t j;          // -6..6
    bool far;           // the ball more than 1,920 units from the pitcher's spot
    bool relayDistance; // more than 2,400 from it and 3,200 from home
    int32_t outs;
    int32_t holderBase; // FIELD_BaseAt of the holder
    int32_t throwTicks[5];
    bool secondCover;     // a second-base cover is recorded
    int32_t coverToFirst; // his throw to first
    ThrowRunner runners[4];
};
struct ThrowChoice {
    int32_t base, value;
    bool hard; // a close play: the winning value within 9 ticks
};
ThrowChoice FIELD_ThrowChoice(const ThrowSituation &s);
// The holder's throw, run, chase or hand-off, each step of the got-ball phase.
void FIELD_MakeThrow();
void FIELD_StartThrow(FieldPlayer *thrower, FieldPlayer *receiver, int32_t sequence, int32_t speed,
                      int32_t stepArg);
void FIELD_ReleaseThrow(FigureHead *thrower); // the throw's release step
FieldPlayer *FIELD_NearestToBase(int32_t base);
// Force out of the runner bound for the base the holder stands on.
void PLAY_HolderOnBase();
// A runner arriving on the base the holder stands on is tagged out.
void PLAY_ForceAtBase(FieldPlayer *runner);
void PLAY_TagAttempts();
void PLAY_TagOut(FieldPlayer *runner, int32_t out);
// A figure knocked down: context shifts the injury roll (INJURY_RollPlay), comment picks the
// commentary argument.
void PLAY_HitByBall(FieldPlayer *figure, int32_t context = 1, int32_t comment = 1);
void FIELD_Collision();
void PLAY_PitcherIdle();
int32_t PLAY_BallToPitcher(); // 1 when the pitcher holds the ball
void PLAY_PitcherRubber();
// Where to throw to reach the receiver (his moving target, or where a throw meets him; in the
// latter case that point becomes his target).
FieldPoint FIELD_AimPoint(FieldPlayer *thrower, FieldPlayer *receiver);
// The 16.16 tick at which a chaser at speed (16.16 a tick) meets a target moving at velocity
// (x and z; 16.16), -1 for never; the meeting point when out is given. 0 and the target when
// it stands on the chaser.
int32_t FIELD_Intercept(const FixPoint &target, const FixPoint &velocity, const FixPoint &chaser,
                        int32_t speed, FieldPoint *out);
// The game step's computer fielding pass marks the candidate list stale first.
void FIELD_BallTarget();
// Each step: a pad holder's throw window counts up (a holder without a pad, or no holder,
// starts it again).
void FIELD_SetThrowPending();
// The catcher throws the ball back to the pitcher (step callback, frame 15 of his sequence).
void FIELD_StepCatcherReturn(FigureHead *catcher);

// ---- the computer fielders' jobs and positions ---------------------------------------------

// Jobs of the allocator (and request numbers 0..9).
enum : int32_t {
    JOB_NONE = -1,
    JOB_CHASE = 0,
    JOB_BACKUP = 1,
    JOB_COVER_HOME = 2, // 2..5 cover home, first, second, third
    JOB_BACKUP_HOME = 6,
    JOB_BACKUP_FIRST = 7, // 7..9 back up first, second, third
    JOB_STAY = 15,
};
constexpr int kJobRequests = 11;

void FIELD_AssignFielders(int32_t mode);
void FIELD_RankChasers();
// The nine slots by their claim on the base, highest first, and their ticks to it.
void FIELD_CoverCandidates(int32_t base, int32_t *slots, int32_t *ticks);
void FIELD_NearestFielders(const FieldPoint &point, int32_t n, FieldPlayer **out);
int32_t FIELD_JobRequests(int32_t *values, int32_t *order); // 1 when no runner play
void FIELD_AllocateJobs(int32_t *values, int32_t *order, int32_t *jobs, FieldPoint *chaserPoint,
                        FieldPoint *backupPoint, int32_t noChase);
void FIELD_PositionFielders();
// 1 when a pad's fielder whose stick is left alone in the loose-ball state is the computer's to
// move: with the automatic fielding on, or at the Rookie level (kind 0) in a game.
int32_t FIELD_PadLeftToComputer(const FieldPlayer *f);
void FIELD_AssignCovers();
void FIELD_LeaveField();
int32_t FIG_MoveSideTo(int32_t side);
int32_t FIELD_SendToSpots(int32_t side);
void FIELD_BattingSideIdle(int32_t side);
void FIELD_ClearPlayFlags();
void FIELD_DefaultCovers();
int32_t FIELD_AllStill();
int32_t FIELD_SideHasHuman(int32_t side);
// The nine fielders by their interception ticks, fewest first (cached until marked stale).
void FIELD_CandidateList(int32_t *slots, int32_t *ticks, FieldPoint *points);
void FIELD_InvalidateCandidates();
// A new game: the candidate list stale, the kept interception and the defence case forgotten.
void FIELD_ResetJobs();
// How long the defence needs to get the ball to a base (4 is home), for the runners;
// FIELD_DefenceCase names the estimate the last call used (1..11).
int32_t FIELD_DefenceTicksToBase(int32_t base, int32_t withReach);
// Both of a base's estimates from one reckoning: *ticks without reach, *reachTicks with it.
void FIELD_DefenceTicksBoth(int32_t base, int32_t *ticks, int32_t *reachTicks);
// FIELD_DefenceTicksBoth for bases 1..4 in turn into entries 1..4, a fielder's run speed worked
// out once for them all.
void FIELD_DefenceTicksAll(int32_t *ticks, int32_t *reachTicks);
int32_t FIELD_DefenceCase();
FieldPlayer *FIELD_RunnerOn(int32_t base);

// ---- pad-controlled fielders, chases and dives ---------------------------------------------

void FIELD_PadFielders();
// A chaser's move toward his point; a computer chaser dives when the ball is 4..12 ticks from
// landing within his dive reach, unless noDive (the back-up passes 1).
void FIELD_ChaseStep(FieldPlayer *fielder, const FieldPoint &point, int32_t noDive);
// Where and when (ticks) the fielder can meet the ball on its predicted path.
int32_t FIELD_InterceptPoint(FieldPlayer *fielder, int32_t allowance, FieldPoint *out,
                             int32_t reachOffset);
// FIELD_InterceptPoint in two parts: all it reads of the fielder (his run speed asked of
// PLAY_RunSpeed, his start delay less reachOffset, his place and his move), and the search of a
// path table (entry k the ball k - now ticks away) from that alone. The target is his own only
// on a move (moving above 1), else a point no entry is.
struct InterceptFrom {
    int32_t speed, late, moving, targetX, targetZ, posX, posZ;
};
InterceptFrom FIELD_InterceptFrom(FieldPlayer *fielder, int32_t reachOffset);
int32_t FIELD_InterceptSearch(const InterceptFrom &from, const FixPoint *path, int32_t now,
                              int32_t allowance, FieldPoint *out);
// The fielder run by his pad's stick, a long step ahead the way it points; with the stick let
// go, a run it started ends where he stands.
void FIELD_PadMove(FieldPlayer *fielder);
void FIELD_DiveOrJump(FieldPlayer *fielder);
int32_t FIELD_WallCrash(FieldPlayer *fielder); // 1 when he crashed
void FIELD_Jump(FieldPlayer *fielder);
int32_t FIELD_CanChaseRunner(FieldPlayer *fielder, FieldPlayer *runner);
void FIELD_CoverStealBases();
void FIELD_AllFaceBall();
// The shortest and longest dive (units) of a computer chaser, from the dive's travel.
void FIELD_DiveReach(int32_t *shortest, int32_t *longest);
