// The presentation's own random numbers: the crowd's fidgets and flashes, the ball's wobble, the
// fireworks, the director's shot picks.
//
// The library's generator (randomnum) is part of the game's stream: the frame loop seeds it with
// the game's seeds and the game's flow draws from it. The presentation draws as often as frames
// are shown, which differs between machines and clocks, so it never touches that stream: it has
// the same generator over six words of its own.
//
// Main thread only.
#pragma once

#include <cstdint>

// The next value.
uint32_t PRESENT_Random();
// Starts the stream from a seed (as seedrandom does for the library's words).
void PRESENT_SeedRandom(uint32_t seed);
