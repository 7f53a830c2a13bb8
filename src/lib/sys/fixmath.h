// Integer mathematics: sine and arctangent tables, square root, vector lengths, 64-bit word
// helpers, the library's random generator and the descending pair sort.
//
// Everything here is bit-exact integer arithmetic: two machines in a network game must get the
// same answers. Values are 16.16 fixed point (1.0 = 65,536) unless said otherwise.
#pragma once

#include <cstdint>
#include <span>

// ---- tables -------------------------------------------------------------------------------

extern const int32_t sintable[257];   // round(65536 sin(i pi / 512)), a quarter wave
extern const uint8_t atantable[257];  // round(atan(i / 256) 512 / pi)
extern const int32_t atanwtable[258]; // round(atan(i / 256) 32768 / pi), last entry repeated
extern const uint8_t sqrttable[256];  // floor(16 sqrt(i))

// ---- angles on the 1,024-step circle -------------------------------------------------------

// Table values without interpolation; any angle, taken modulo 1,024.
int32_t sinlookup(int32_t angle);
int32_t coslookup(int32_t angle);
// Both at once; returns the quarter-wave table index used for the sine.
int32_t isincos(int32_t angle, int32_t &sine, int32_t &cosine);
// Angle of (x, y) from the +y axis toward +x, -512..512; (0, 0) gives 128.
int32_t iatan2(int32_t x, int32_t y);

// ---- angles on the 65,536-step circle ------------------------------------------------------

// Interpolated sine and cosine of a 16-bit angle (only the low 16 bits count).
int32_t isin(int32_t angle);
int32_t icos(int32_t angle);
// Angle of (x, y) from the +y axis toward +x, -32,768..32,768; (0, 0) gives 8,192.
int32_t iatan2w(int32_t x, int32_t y);
// iatan2w(x, y), with iatan2(x, y) in *coarse: both from one division.
int32_t iatan2both(int32_t x, int32_t y, int32_t *coarse);

// ---- lengths -------------------------------------------------------------------------------

// floor(sqrt(v)).
uint32_t isqrt(uint32_t v);
// Length of (a, b) in the same units, through the arctangent and the sine table (so within
// about half a percent). Intermediates are 64-bit, so any component size is safe. Never below
// the larger of |a| and |b|.
uint32_t vectorlength2d(int32_t a, int32_t b);
// vectorlength2d(vectorlength2d(x, y), z).
uint32_t vectorlength3d(std::span<const int32_t, 3> v);
// Unit vector in 16.16; the zero vector gives (65,536, 0, 0).
void normalizevector3d(std::span<const int32_t, 3> v, std::span<int32_t, 3> out);

// ---- 64-bit values as two 32-bit words: [0] low, [1] high ----------------------------------

using Words64 = uint32_t[2];

void umul64(uint32_t a, uint32_t b, Words64 &out);
void smul64(int32_t a, int32_t b, Words64 &out);
// 64 / 32 by 32 shift-and-subtract steps. The quotient must fit in 32 bits (high < d); other
// dividends (and d = 0) give a defined but meaningless value, never a trap.
uint32_t udiv64(uint32_t low, uint32_t high, uint32_t d);
int32_t sdiv64(uint32_t low, uint32_t high, int32_t d);
// Remainders of those divisions: dividend - quotient * divisor.
uint32_t umod64(uint32_t low, uint32_t high, uint32_t d);
int32_t smod64(uint32_t low, uint32_t high, int32_t d);
void add64(const Words64 &a, const Words64 &b, Words64 &out);
// Shifts by n = 0..63 (only the low six bits of n count).
void shl64(const Words64 &v, int32_t n, Words64 &out);
void shr64(const Words64 &v, int32_t n, Words64 &out);
void sar64(const Words64 &v, int32_t n, Words64 &out);
void neg64(const Words64 &v, Words64 &out);
// The signed a widened to 64 bits and shifted left by n (0..63).
void widen64(int32_t a, int32_t n, Words64 &out);

// ---- the library's random generator --------------------------------------------------------

// Six words s0..s5; the game copies its seeds straight into them.
extern uint32_t randomstate[6];
// Next value (the new s0).
uint32_t randomnum();
// The same generator over six words of the caller's own (a stream apart from randomstate), and
// seedrandom's derivation into such words.
uint32_t randomnext(uint32_t state[6]);
void seedrandomwords(uint32_t state[6], uint32_t seed);
// Derives the six words from a seed; seedrandom(0) gives the start state.
void seedrandom(uint32_t seed);

// ---- sorting -------------------------------------------------------------------------------

// Sorts n keys into descending order, moving the parallel values with them. A Shell sort with
// gaps 1, 4, 13, 40, ...: equal keys keep their order within a pass, but the passes together
// can reorder them, and callers rely on exactly that order.
void shellsortpairs(int32_t n, int32_t *keys, int32_t *values);
