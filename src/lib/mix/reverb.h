// The reverb: one mono network of four delay lines (two pairs, each pair followed by a
// one-pole low-pass) run by the mixer on the summed effect sends of a block and added back to
// both output channels. Runs under the sound lock.
#pragma once

#include <cstdint>

// Sets the lines up for an output rate (clearing their memory): 0, or -1 above 22,050 Hz,
// when the old lines stay as they were.
int32_t iSNDfxinitreverb(int32_t rate);
// Replaces each of the frames values by the reverb's output for it. Lines never set up give
// silence.
void iSNDfxreverb(int32_t frames, float *buffer);

// The lines as set up, for tests: length of line i (0 before set-up).
int32_t sndreverblinelength(int32_t line);
