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

#include "game/flow/derbychain.h"
#include "game/flow/practicechain.h"
#include "game/play/matchstate.h"

// A chain's state by number (38..79), null for none.
PhaseHandler CHAIN_PhaseHandler(int32_t n);
