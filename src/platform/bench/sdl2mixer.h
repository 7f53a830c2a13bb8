// SDL2_mixer as a yardstick for the mixer's benchmark: the same voices mixed by SDL2_mixer into
// a memory buffer on the calling thread. Built into the benchmark program only (never into the
// platform library), and only when SDL2_mixer is installed.
#pragma once

#include <cstdint>

namespace plat {

// Opens SDL2_mixer for 16-bit stereo at rate with voices channels; false when it cannot.
bool refmixeropen(int32_t rate, int32_t frames, int32_t voices);
// Plays stereo 16-bit frames (at the open rate) looped on a voice. Levels 0..127: by SDL2_mixer's
// panning effect when panned, else one volume (their mean) without it.
bool refmixerplay(int32_t voice, int16_t *frames, int32_t count, int32_t left, int32_t right,
                  bool panned);
// Mixes frames into out (16-bit stereo).
void refmixermix(int16_t *out, int32_t frames);
void refmixerclose();

} // namespace plat
