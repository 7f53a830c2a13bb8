// The in-game state block: the game being played.
//
// Only the fields that the main program, the one-game driver and the pads use so far are here;
// the block grows with the game's state machine.
#pragma once

#include <cstdint>

constexpr int PADCOUNT = 8;
constexpr uint8_t PADSIDE_NONE = 2; // a pad's side byte: 0 home, 1 visitors, 2 not playing

enum : uint8_t {
    ENDCODE_NONE = 0,
    ENDCODE_RUNNING = 1,
    ENDCODE_ABANDONED = 4,
    ENDCODE_FINISHED = 5
};

struct PadRecord {
    uint8_t controlKind; // 0..3; 3 takes no figure
};

struct MatchState {
    PadRecord pads[PADCOUNT];
    uint16_t padPositionMask[2][10]; // per side and fielding position, two bits per pad
    uint8_t homeTeam, visitingTeam;  // the home team's index also selects its sound bank
    uint8_t padSides[PADCOUNT];
    uint8_t demoGame;      // 1 in a demonstration game
    uint8_t endCode;       // ENDCODE_*
    uint8_t simulatedGame; // 1 while the game is played out without display
    uint8_t playMode;      // 0 game, 1 home run derby, 2..6 practice kinds
    uint8_t practiceKind;  // the practice the practice screens chose (2..6)
};

extern MatchState gMatch;
