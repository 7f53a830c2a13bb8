// The play state: the bytes the live-play code of the ball, the runners and the fielders
// keeps for the play in progress, inside the in-game state block.
#pragma once

#include <cstdint>

// The steps a pad's holder has to throw before the computer throws for him.
constexpr int32_t kPadThrowWindow = 180;

struct PlayState {
    uint8_t state;          // live-play state: 6 after a new holder, 13 ball caught and held
    uint8_t aggressiveness; // the runners' aggressiveness 0..2 (1 at a change of sides)
    uint8_t playOver;       // silences a dead ball; injury notices wait for it
    uint8_t flyBall;        // a fly ball is in the air
    uint8_t dropComment;
    uint8_t homeRunPossible;
    uint8_t throwResult; // 4: a held ball got loose
    uint8_t playStop;    // stops the runners' checks
    uint8_t batterNotRunning;
    uint8_t runnerAdvanced;
    uint8_t spare0; // unused: the runners read the steal-announcement byte of the block
    uint8_t homeRunTrot;
    uint8_t catcherReceiving; // the catcher stays in his crouch
    uint8_t throwBase;        // 0..4, 10 relay, 15 none
    uint8_t errorKind;        // 0..4
    uint8_t droppedFly, droppingSlot;
    uint8_t robbedHomeRun;
    uint8_t catchStarted;
    uint8_t hardThrow;
    uint8_t badThrow; // 0, 1, 2
    uint8_t callSuppressed;
    int8_t rubberOffset; // -20..20
    uint8_t stretch;
    uint8_t batterRunnerBeaten;   // a throw to first beats the batter
    uint8_t throwWindow;          // pad override window, up to 180
    uint8_t reach;                // the chaser reaches in time
    uint8_t pitcherThrowTimes[4]; // ticks to home, first, second, third
    uint8_t pickoffBase[4];       // a pick-off throw is on at that base
    uint8_t pendingForce[4];
    uint16_t runnerMovement;
    int16_t pitchHold; // the pitcher has held the ball this long
    int32_t runningMarker;
    int32_t pitchArgument;
    int32_t forcedOutcome; // 0, 11, 12
};
