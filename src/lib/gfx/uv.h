// Movie picture decoder: turns the coded 16 x 16 macroblocks of a movie picture into pixels of
// the display's format.
//
// A macroblock is four 8 x 8 luma blocks (top-left, top-right, bottom-left, bottom-right) and one
// Cb and one Cr block at half resolution. Each block is a DC byte and the 63 AC coefficients in
// zig-zag order, coded least significant bit first without byte alignment; the decoder
// dequantises them by the picture's quality, runs the 8 x 8 inverse transform and converts
// straight to the display's pixels through three packed colour tables, one 32-bit word per
// luma sample: on 15- and 16-bit displays a word is two horizontally adjacent pixels (movies are
// stored at half width), at other depths one pixel.
//
// Use: uvinitvideodecoder once per movie (the tables follow the display depth), uvsetquality
// once per picture, then uvdecodemacroblock or uvdecodedcblock for each macroblock. The tables
// and the quality are module state, set on one thread; once set, decoding only reads them, and
// uvsetquality with the quality already in force changes nothing, so several threads may decode
// at the depth and quality set before they start.
//
// Movie data is outside input: the bit reader never reads past the size it is given (missing
// bits read as zeros) and a run of zeros never passes the block's last position.
#pragma once

#include <cstddef>
#include <cstdint>

// Decoder state, readable for tests and the data-set builder's checks.
struct uvdecoderstate {
    int32_t initialised = 0;    // 0 until uvinitvideodecoder
    int32_t depth = 0, top = 0; // what the tables were built for
    int32_t quality = -1;       // what quant was built for (-1: nothing yet)
    int32_t quant[64] = {};     // dequantisation, row * 8 + column of the coefficient block
    uint32_t ytable[128] = {}, cbtable[128] = {}, crtable[128] = {};
};
extern uvdecoderstate uvstate;

// Block position of each scan index (the transposed zig-zag); uvzigzag[0] is the DC.
extern const uint8_t uvzigzag[64];
// Base dequantisation: 8192 / (s(r) s(c)), s(0) = 1, s(k) = sqrt(2) cos(k pi / 16), rounded.
extern const int32_t uvbasequant[64];

// Packed colour-table entry from signed components in 8-bit units: at depth 15 and 16 the low
// half is the rounded and the high half the truncated pixel; at other depths blue, green, red and
// top bytes. Every field carries its sign as a borrow into the next, so one entry of each table
// adds up to the pixel (pair).
uint32_t uvcolourentry(int32_t depth, int32_t red, int32_t green, int32_t blue, int32_t top);

// Builds the colour tables for a display depth; top is the Y entries' top byte (255).
void uvinitvideodecoder(int32_t depth, int32_t top);
// The dequantisation table for a quality (clamped to 0..100).
void uvquanttable(int32_t quality, int32_t quant[64]);
// Sets the picture's quality. Fatal before uvinitvideodecoder.
void uvsetquality(int32_t quality);

// Decodes one coded macroblock from data[0..size) into 16 rows of 16 words at destination, rows
// pitch bytes apart. 1 when the six blocks lay inside the data, 0 when the data ran out (the
// missing bits read as zeros and the macroblock is still written whole).
int uvdecodemacroblock(const uint8_t *data, size_t size, uint8_t *destination, int32_t pitch);

// Fills a macroblock from six DC values (signed bytes: the four luma quadrants, then Cb and Cr).
// Fatal before uvinitvideodecoder. The pitch's low two bits are ignored.
void uvdecodedcblock(int32_t y0, int32_t y1, int32_t y2, int32_t y3, int32_t cb, int32_t cr,
                     uint8_t *destination, int32_t pitch);

// ---- the steps, for tests and the encoder's checks -----------------------------------------

// Reads one block's codes starting at bit *bit of data[0..size) and stores the dequantised
// coefficients (zeros where none is coded). *bit moves past the block. 1 when every code lay
// inside the data.
int uvreadblock(const uint8_t *data, size_t size, size_t *bit, const int32_t quant[64],
                int32_t coefficients[64]);
// The two-pass inverse transform of a dequantised block into 16.16 sample values, rows of the
// output in order. A sample v selects colour-table entry (v >> 17) & 127.
void uvinversetransform(const int32_t coefficients[64], int32_t samples[64]);
