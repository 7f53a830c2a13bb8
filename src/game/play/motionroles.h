// The in-game motion file's sequences by role, and the frames of them that the play code
// counts on: the contract between the play code, which starts sequences by number and waits
// for their frames, and the data set's motion generator, which makes every sequence to it.
//
// Sequences 43-48, 98, 99 and 101 carry roles the play code has no number for (the
// delivery, the ball shown after a catch, falls, the wall crash, the batter's walk-off step
// and celebration, the new pitcher's warm-up); the generator makes them under these numbers.
#pragma once

#include <cstdint>

enum : int32_t {
    SEQ_THROW_HOP = 1, // throws, in the order of the release-offset table: 30, 29, 15, 1, 24
    SEQ_LEAP = 2,      // high leap; the glove is at its highest over frames 18-29
    SEQ_READY = 3,     // the fielders' ready crouch, also their waiting pose
    SEQ_CATCH_LOW = 4,
    SEQ_RUN_CHASE = 5, // run gaits (looping): chasing a runner with the ball
    SEQ_CATCH_RUNNING_HIGH = 6,
    SEQ_THROW_SHORT = 7,
    SEQ_RUN_GLOVE = 8,
    SEQ_CATCH_LOW_FAST = 9,
    SEQ_THROW_LONG = 10,
    SEQ_PREPITCH = 11,
    SEQ_FIDGET = 12,
    SEQ_DIVE = 13, // carries the fielder forward; frame 19 is polled
    SEQ_STAND = 14,
    SEQ_THROW_SIDEARM = 15,
    SEQ_RUN_TROT = 16,
    SEQ_RUN = 17,
    SEQ_READY_STANCE = 18,
    SEQ_CATCH_HIGH = 19,
    SEQ_GATHER = 20,
    SEQ_RECEIVE = 21, // the glove is up from frame 3
    SEQ_READY_ALT = 22,
    SEQ_CATCH_RUNNING_LOW = 23,
    SEQ_THROW_TOSS = 24,
    SEQ_CELEBRATE_JUMP = 25,
    SEQ_CELEBRATE_WAVE = 26,
    SEQ_LUNGE = 27,
    SEQ_STAND_ALERT = 28,
    SEQ_THROW = 29,
    SEQ_PICKOFF_TURN = 30,
    SEQ_TAG = 31,
    SEQ_JUMP = 32,
    SEQ_LEAD_BACK = 33, // lead steps carry the runner and hold him until they end
    SEQ_LEAD_OUT = 34,
    SEQ_SLIDE = 35,     // feet first; reaches the base at frame 13
    SEQ_HEADFIRST = 36, // reaches the base at frame 10
    SEQ_GETUP_SLIDE = 37,
    SEQ_RUNNER_STOP = 38, // also the fielder's running catch at mid height, from frame 7
    SEQ_LEAD_STANCE = 39,
    SEQ_STOP_TURN = 40,
    SEQ_JOG = 41,
    SEQ_GETUP_DIVE = 42,
    SEQ_SHOW_BALL = 43,
    SEQ_FALL_BACK = 44,
    SEQ_FALL_FORWARD = 45,
    SEQ_WALL_CRASH = 46,
    SEQ_WALK_OFF = 47,
    SEQ_BATTER_CHEER = 48,
    // The batter's set, stance and idles by stance 0-3.
    SEQ_BAT_SET3 = 50,
    SEQ_BAT_SET1 = 51,
    SEQ_BAT_SET0 = 52,
    SEQ_BAT_SET2 = 54,
    SEQ_BAT_STANCE3 = 56,
    SEQ_BAT_STANCE1 = 57,
    SEQ_BAT_STANCE0 = 58,
    SEQ_BAT_STANCE2 = 60,
    SEQ_SWING_POWER = 61, // the bat crosses the plate at frame 6
    SEQ_FOLLOW_POWER = 62,
    SEQ_SWING = 63, // the bat crosses the plate at frame 5
    SEQ_FOLLOW = 64,
    SEQ_CHECK_SWING = 65,
    SEQ_BATTER_STAND = 66,
    SEQ_BUNT = 67,
    SEQ_BAT_REACT_A = 68,
    SEQ_BAT_REACT_B = 69,
    SEQ_WALK_IN_A = 70, // carries the batter into the box
    SEQ_WALK_IN_B = 71,
    SEQ_WALK = 72,
    SEQ_HIT_BY_PITCH_FIRST = 92, // 92-96
    SEQ_BRUSH_BACK = 97,
    SEQ_WINDUP = 98,
    SEQ_STRETCH_PITCH = 99,
    SEQ_RELIEVER = 101,
    SEQ_PICKOFF_FIRST = 105,
    SEQ_PICKOFF_SECOND = 110,
    SEQ_PICKOFF_THIRD = 111,
    SEQ_PITCHER_SET = 112,
    SEQ_PITCHER_TAKE_RETURN = 113,
    SEQ_PITCHER_STRETCH = 115,
    SEQ_PITCHER_LOOK_THIRD = 118,
    SEQ_PITCHER_LOOK_SECOND = 119,
    SEQ_PITCHER_LOOK_FIRST = 120,
    SEQ_PITCHER_IDLE_A = 122,
    SEQ_PITCHER_IDLE_B = 128,
    SEQ_UMP_PLATE_STANCE = 129,
    SEQ_UMP_OUT = 130, // the calls signal at frame 12
    SEQ_UMP_SAFE = 131,
    SEQ_UMP_SAFE_CLOSE = 132,
    SEQ_UMP_IDLE = 133, // started at frame 74
    SEQ_UMP_STRIKE = 134,
    SEQ_UMP_STRIKE_THREE = 135,
    SEQ_CATCHER_RECEIVE = 136,
    SEQ_CATCHER_READY = 137,
    SEQ_CATCHER_CROUCH = 138,
    SEQ_CATCHER_THROW_BACK = 139, // the ball leaves his hand at frame 15
};

// Frames the play code counts on.
constexpr int32_t kUmpireSignalFrame = 12;
constexpr int32_t kSlideArrivalFrame = 13;
constexpr int32_t kHeadfirstArrivalFrame = 10;
constexpr int32_t kDivePollFrame = 19;
constexpr int32_t kReceiveGloveFrame = 3;
constexpr int32_t kLeapTopFirst = 18, kLeapTopLast = 29;
constexpr int32_t kRunningCatchFrame = 7;
constexpr int32_t kUmpireIdleStart = 74;
constexpr int32_t kCatcherReturnFrame = 15;
constexpr int32_t kSwingContactFrame = 5, kPowerSwingContactFrame = 6;

// The frame at which a throwing or pitching sequence lets the ball go (the trigger of
// FIELD_StartThrow); -1 for a sequence that throws nothing.
constexpr int32_t SEQ_ReleaseFrame(int32_t sequence) {
    switch (sequence) {
    case SEQ_THROW_HOP: return 16;
    case SEQ_THROW_SHORT: return 9;
    case SEQ_THROW_LONG: return 16;
    case SEQ_THROW_SIDEARM: return 11;
    case SEQ_THROW_TOSS: return 9;
    case SEQ_THROW: return 13;
    case SEQ_PICKOFF_TURN: return 14;
    case SEQ_PICKOFF_FIRST: return 10;
    case SEQ_PICKOFF_SECOND: return 14;
    case SEQ_PICKOFF_THIRD: return 10;
    case SEQ_WINDUP: return 44;
    case SEQ_STRETCH_PITCH: return 26;
    case SEQ_CATCHER_THROW_BACK: return kCatcherReturnFrame;
    default: return -1;
    }
}
