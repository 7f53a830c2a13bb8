// The home run derby's and the practices' chains: their own states on the state machine's
// mechanism, numbered 38..49 (derby) and 50..79 (pitching, batting and fielding practice).
//
// Not built yet: the derby pitches to each entrant until his outs are used (a home run or an
// out by the game's random numbers, a pitch every two seconds), and a practice counts its
// balls to its limit (ten without one); then the chain ends the run as finished.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "game/play/matchstate.h"

// Replaces the game's first state with the chain's; the derby takes its three settings from
// the options.
void DERBY_Start();
void PRACTICE_Start(int32_t playMode);
// The derby's end: its three settings go back into the options.
void DERBY_End();
// A chain's state by number (38..79), null for none.
PhaseHandler CHAIN_PhaseHandler(int32_t n);
