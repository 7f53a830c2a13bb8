// The in-game state block: the one record that holds the game being played.
//
// The current state of the at-bat machine, the figures on the field and the pointers that
// name them, the pads, the lineups, ratings and box-score records, the ball, the clocks, the
// count, the inning and the score all live here, so a game in progress can be kept whole
// (through field lists, never a copy of the struct) and the results screens read it after.
//
// Every in-game layer reads the block, so it lives here, in the lowest of them.
//
// The block's globally named fields are members without the g prefix: gPhaseNumber is
// gMatch.phaseNumber, gFigPitcher gMatch.figPitcher. Two pointer-free parts serve the league
// code, which stands below game flow: the statistics area (box records, the roster-slot to
// pitcher map, the side teams, the pads' sides, the stadium) and the lineup area (lineup
// entries, game ratings, player ids and names, batting orders, condition words).
// MATCH_UseAreas points the league at them.
//
// Threads: only the main thread touches the block, except the step clock's shared counters,
// which the game's timer callback advances on the timer thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "game/league/gamelineup.h"
#include "game/league/stats.h"
#include "game/play/ball.h"
#include "game/play/batter.h"
#include "game/play/bullpen.h"
#include "game/play/field.h"
#include "game/play/figure.h"
#include "game/play/padrecord.h"
#include "game/play/pitch.h"
#include "game/play/playstate.h"
#include "game/play/runner.h"

struct StadiumEnv;   // the stadium environment record of the game
struct ReplayBuffer; // the replay recorder's buffer

using PhaseHandler = void (*)();
using FlowEventHook = void (*)(int32_t code);

enum : uint8_t {
    ENDCODE_NONE = 0,
    ENDCODE_RUNNING = 1,
    ENDCODE_ABANDONED = 4,
    ENDCODE_FINISHED = 5
};

// Play modes.
enum : uint8_t {
    PLAYMODE_GAME = 0,
    PLAYMODE_DERBY = 1,
    PLAYMODE_PITCHING = 2,    // pitching practice
    PLAYMODE_PITCHBATTER = 3, // batting practice against the computer's pitcher (3 and 4)
    PLAYMODE_BATTING = 5,     // batting practice against a human pitcher
    PLAYMODE_FIELDING = 6,    // fielding practice
};

// Flow event hook codes.
enum : int32_t {
    FLOWEVENT_NEWINNING = 0,
    FLOWEVENT_HALFOVER = 1,
    FLOWEVENT_GAMEOVER = 2,
    FLOWEVENT_FIRSTCALL = 3,
    FLOWEVENT_NEWBATTER = 4,
    FLOWEVENT_ENDOFPLAY = 5,
};

// Per-side tallies: runs, hits, errors, home runs.
enum : int { TALLY_RUNS = 0, TALLY_HITS = 1, TALLY_ERRORS = 2, TALLY_HOMERUNS = 3 };

constexpr int kLineScoreInnings = 25;
constexpr uint8_t kNoInningLimit = 255;
constexpr int kTouchChain = 9;
constexpr int kDerbyBatters = 10;
constexpr int kResultsList = 41; // up to 10 results of four bytes and the 0xFF end

// A step-clock word shared between the timer callback and the main thread. It counts only:
// nothing else is published through it, so relaxed order suffices; a read that misses a
// step sees it next frame. Copies of the block read and write it as a plain value.
class SharedCounter {
public:
    SharedCounter(uint32_t v = 0) : value(v) {}
    SharedCounter(const SharedCounter &o) : value(o.load()) {}
    SharedCounter &operator=(const SharedCounter &o) {
        store(o.load());
        return *this;
    }
    SharedCounter &operator=(uint32_t v) {
        store(v);
        return *this;
    }
    operator uint32_t() const { return load(); }
    uint32_t load() const { return value.load(std::memory_order_relaxed); }
    void store(uint32_t v) { value.store(v, std::memory_order_relaxed); }
    void add(uint32_t n) { value.fetch_add(n, std::memory_order_relaxed); }

private:
    std::atomic<uint32_t> value;
};

// The home run derby's tables.
struct DerbyBlock {
    uint8_t count;               // batters, at most 10
    uint8_t outs;                // outs a batter is allowed
    uint8_t team[kDerbyBatters]; // each entrant's team and roster slot
    uint8_t slot[kDerbyBatters];
    uint8_t controller[kDerbyBatters];
    uint8_t present[kDerbyBatters];
    int16_t current; // the batter up
    uint16_t homeRuns[kDerbyBatters];
    uint16_t longest[kDerbyBatters];
    uint16_t longestStreak[kDerbyBatters];
    uint32_t totalDistance[kDerbyBatters];
    uint16_t streak; // the current batter's streak and outs
    uint16_t batterOuts;
    int16_t hitDistance;
    uint8_t homeRun;
    uint8_t countedOut;
    uint16_t distanceFrames;
    uint8_t pitchSpeed; // the three derby settings while the derby runs
    uint8_t pitchKind;
    uint8_t pitchHand;
};

// The practice modes' tables.
struct PracticeBlock {
    uint32_t kind; // the practice play mode 2, 3, 5 or 6
    uint32_t club;
    uint32_t slot;
    int32_t limit; // pitches or balls, -1 none
    int32_t done;
    int32_t counters[2];
    uint8_t settings[3];  // pitch speed, kind, hand
    uint8_t hitKind;      // fielding practice: 0 random
    uint8_t spread;       // 0..2
    uint8_t fielderIndex; // the list player who fields
    uint8_t target;       // the fielding side's slot that fields every ball
    int8_t pad;           // the practising pad's slot 0..7, -1 none
    uint8_t userPitching; // a human pitches in batting practice
    uint8_t zoneShown;
    uint32_t parameters[4];   // the practice screen's per-kind parameters
    uint32_t pauseOptions[5]; // the pause menu's practice options
};

// The at-bat states the play code reads in gMatch.phaseNumber. Game flow owns the whole list
// (its PHASE_ numbers) and checks these against it; the play layer stands below it.
constexpr uint8_t kPhaseSwingAway = 12;
constexpr uint8_t kPhaseContactMade = 16;
constexpr uint8_t kPhaseBallIsLoose = 17;
constexpr uint8_t kPhaseGotBall = 24;

struct MatchState {
    // ---- the state machine and outside pointers ----
    PhaseHandler phaseHandler;   // called once a step; every state stores its successor
    FlowEventHook flowEventHook; // called with a FLOWEVENT_ code when set
    ReplayBuffer *replayBuffer;
    const void *flightTable;      // the ball flight's constant table
    const StadiumEnv *stadiumEnv; // the record of stadium index mod 36

    // ---- figure pointers ----
    FieldPlayer *fieldingSide; // slot 0 of the fielding side
    FieldPlayer *battingSide;  // slot 0 of the batting side
    FieldPlayer *ballHolder;
    FieldPlayer *figPitcher, *figCatcher, *fig1B, *fig2B, *fig3B, *figSS, *figLF, *figCF, *figRF;
    FieldPlayer *figBatter;
    FieldPlayer *thrower, *throwReceiver;
    FieldPlayer *onDeck;
    FieldPlayer *prevHolder; // last thrower, credited with the assist
    FieldPlayer *chasers[3]; // the three fielders quickest to the ball
    uint16_t chaserTicks[3];
    FieldPlayer *jobChaser, *jobBackup;
    FieldPlayer *covers[4];     // covering home, first, second, third
    FieldPlayer *baseClaims[5]; // the runner who will take base 0..4
    FigureRecord *plateUmpire;
    FieldPlayer *runners[kRunnerSlots]; // batter-runner, runners from 1..3, the scorer
    FieldPlayer *rundownRunner;
    FieldPlayer *lastMarked;

    // ---- the field ----
    FieldPoint landmarks[kLandmarks];
    int8_t infieldAlignment, outfieldAlignment; // -1 re-apply
    uint8_t batterSpot;                         // landmark of the batter's box (16 + hand)
    FieldPoint gatherPoint;                     // where the winners gather

    // ---- the figures, pads, lineups, boxes and the ball ----
    FieldPlayer players[kFieldPlayers]; // side x 10 + slot; side 0 the home team
    FigureRecord umpires[kUmpires];
    FigureRecord coaches[kFurtherFigures];
    PadRecord pads[PADCOUNT];
    MatchLineupArea lineups;
    MatchStatsArea stats; // box records, pitcher map, side teams, pad sides, stadium
    BallState ball;
    PitchPlate plate;
    BallTuning tuning;

    // ---- clocks ----
    SharedCounter accumulator; // the timer callback's 60-per-100 remainder
    SharedCounter stepCounter; // steps counted, 60 a second
    uint32_t stepsSeen;        // the step counter at the last frame
    uint32_t steps;            // this frame's steps (1 while the steps run)
    SharedCounter frameClock;
    uint32_t demoSteps;
    uint32_t replayClock;
    uint32_t deadlines[2];
    uint16_t pregameSteps; // held at 65,520
    uint16_t skipCountdown;
    uint32_t crowdCueSteps;       // consecutive steps ending in PHASE_PITCHSETUP
    uint16_t fieldingAccumulator; // the computer fielding's 6-unit share
    int32_t celebrationClock;
    int32_t celebrationWord;
    int16_t endPlayTimer;
    uint16_t slideTravel, diveTravel; // root travel of the slide and dive sequences

    // ---- game status ----
    uint8_t networkGame;
    uint8_t phaseNumber;                  // 0..37 game, 38..49 derby, 50..79 practice
    uint8_t inning;                       // from 1
    uint8_t innings;                      // scheduled: 2 x the options' innings byte + 1
    uint8_t inningLimit = kNoInningLimit; // a tie ends the game from this inning
    uint8_t battingSideNo;                // 1 the visitors bat, 0 the home team
    uint8_t endCode;                      // ENDCODE_*
    uint8_t demoGame;
    uint8_t simulatedGame; // played out without display
    uint8_t replayState;   // 0 live, 1 a replay shows, 2 entered
    uint8_t replayViewer;  // the replay viewer owns the steps
    uint8_t strikes, balls, outs;
    uint8_t playMode;    // PLAYMODE_*
    uint8_t weekday = 7; // the season weekday, 7 none
    uint8_t orderPos[2];
    uint16_t padPositionMask[2][10]; // word 0 unused; two bits per pad a position
    int8_t firstSlotOfSide[2];       // the lowest pad slot of each side, -1 none
    int8_t nextSlotOfSide[2];

    // ---- score ----
    uint8_t tally[2][4];                     // TALLY_* per side, side 0 the home team
    uint8_t lineScore[2][kLineScoreInnings]; // runs per inning, inning 1 first
    uint8_t halfInningRuns;
    uint8_t outsOnPlay, runsOnPlay;
    uint8_t hitsAllowed[2]; // by the fielding side's pitcher
    uint16_t pitchCount[2];
    uint8_t scored;
    uint8_t appeared[2];
    uint8_t homeBattedLast; // set at the end: the home side batted in the last inning
    uint8_t batterMark;     // bits 0-3 batters this half-inning, bit 7 reached on a ball in play

    // ---- the pitch cycle and the pre-pitch choices ----
    uint8_t defenceReady;
    uint8_t pickoffFlag;
    uint8_t strikeFlag, ballFlag, strikeOutFlag;
    uint8_t hitBatsman;
    uint8_t swingMade;
    uint8_t stealAnnounce; // 0, 1 may be, 2 was announced
    uint8_t runPhase;      // RUNPHASE_*
    uint32_t pendingCode;  // a hidden code waiting for the pitch states
    uint8_t intentionalWalk;
    uint8_t pickoffBaseChoice; // 1..3, 15 none
    uint8_t pickoffThreshold[3];
    uint8_t pickoffAttempts[3];
    uint8_t throwStarted, quickThrow;
    uint8_t managerCall;     // the pre-pitch defensive order
    uint8_t pick[2];         // comment timing picks of the game's set-up
    uint8_t strategyPage[2]; // defense, offense: the slot holding it open, 8 closed
    uint8_t sidesSet;
    uint8_t betweenPlays;
    uint8_t playSettled;
    uint8_t playOverShown;

    // ---- the ball in play and the end of the play ----
    uint8_t foulFlag;
    int16_t foulTimer;
    uint8_t handover;
    uint8_t longBall;
    uint8_t contactRemark;
    uint8_t homeRunFlag, groundDoubleFlag;
    uint8_t oneBase;
    int16_t homeRunTimer;
    uint8_t deadDeclared;
    uint8_t looseBall;
    int16_t holdCounter, idleCounter;
    int32_t lastZone;
    int8_t contactHeight;
    uint8_t remarkWord;
    uint16_t touchChain[kTouchChain]; // 0xFFFF ends it
    uint8_t plateAppearance;
    uint8_t errorFlag, errorFielder;
    uint8_t fieldersChoice;
    uint8_t caughtFly; // bit 7 the tag-up mark
    uint8_t sacrifice;
    uint8_t reliefComment;
    uint8_t scoreRemark;
    uint8_t gameOverBanner; // 1 start, 2 showing, 0 off
    uint8_t sideChange;
    uint8_t celebrationMode;

    // ---- the play code's parts ----
    BatterState batter;
    PitchState pitch;
    PlayState play;
    BullpenState bullpen;

    // ---- stadium, derby, practice ----
    uint16_t windHeading; // 65,536 a turn
    int32_t windSpeed;    // 16.16
    DerbyBlock derby;
    PracticeBlock practice;

    // ---- read by the presentation and the in-game interface ----
    uint8_t atBatFlag;
    uint8_t showCamera;
    uint8_t battingView;
    uint8_t betweenInnings;
    uint8_t held;   // the pause menu holds the game
    uint8_t paused; // the pause menu is open
    uint8_t noPresentation;
    uint8_t ballInPlay;
    uint8_t musicTrack;
    uint8_t afterPlay[2];
    uint8_t targetFlag;
    uint8_t playoffStage;
    uint8_t announcerCount[2];
    uint8_t pitchCommentOutcome;
    uint8_t baseSituation[4];
    uint8_t resultsList[kResultsList];
};

extern MatchState gMatch;

// Points the league's statistics and lineup code at the block's areas (start-up and the frame
// loop's set-up).
void MATCH_UseAreas();

// The player id of a FieldPlayer (side x 25 + roster slot of the lineup ids), -1 for none.
int32_t GAME_FigurePlayerId(const FieldPlayer *figure);
// Side 0 and 1 figures, slot 0..9; null out of range.
FieldPlayer *MATCH_Player(int side, int slot);
