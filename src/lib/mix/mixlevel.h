// Musical values to mixer parameters: the 16.16 rate step of a voice, left and right levels
// from a pan and a volume, and from a direction. Levels are 0..127; angles 16-bit (65,536 to
// the turn).
#pragma once

#include <cstdint>

// 2^(cents / 1200) as the product of the factors of the set bits 0..11 of |cents| (divided
// for negative cents).
double iSNDcentstoratio(int32_t cents);
// trunc(sample rate * ratio(pitch) / output rate * 65536); 0 for a rate of 0, and at most
// 0x7FFFFFFF (the mixer caps steps at 8.0).
uint32_t iSNDmixstep(int32_t samplerate, int32_t outputrate, int32_t pitch);
// Pan 64 keeps both at the level; below 64 the right falls, above it the left.
void iSNDpansplit(int32_t pan, int32_t level, int32_t *left, int32_t *right);
// Levels for a direction on the horizontal circle (0 ahead, a quarter turn to the right).
int32_t iSNDsurroundpan(int32_t angle, int32_t level, int32_t *left, int32_t *right);
// Levels for an azimuth and an elevation, in 2.14 arithmetic.
int32_t iSNDsurround3d(int32_t azimuth, int32_t elevation, int32_t level, int32_t *left,
                       int32_t *right);

extern const uint8_t sndsurroundtable[128];
