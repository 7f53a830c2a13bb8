// The VOXLET speech codec (compression types 8 and 9, 16-bit mono): a linear-prediction
// vocoder. Each frame of 432 samples carries 12 reflection coefficients of a 12th-order
// all-pole synthesis filter; each of its four subframes of 108 samples a pitch predictor (lag,
// gain), an amplitude and a sparse pulse excitation. Fields are read least significant bit
// first, at most 8 bits at a time, and never past the data's end (missing bits read as 0).
//
// A voice's decoder is one of the mixer's two speech instances (its codec state).
#pragma once

#include <cstdint>

constexpr int32_t SNDVOXFRAME = 432;
constexpr int32_t SNDVOXSUBFRAME = 108;
constexpr int32_t SNDVOXHISTORY = 324;

// The reflection-coefficient table (6-bit codes; a 5-bit code c is entry 16 + c).
extern const float sndvoxreflection[64];

struct SNDvoxbits {
    const uint8_t *p = nullptr, *end = nullptr;
    uint32_t buffer = 0;
    int32_t count = 0;
    void start(const uint8_t *data, const uint8_t *dataend);
    uint32_t read(int32_t n); // n <= 8
};

struct SNDvoxdecoder {
    SNDvoxbits bits;
    bool grid = false;
    int32_t threshold = 32;
    float amp[64] = {};
    float k[12] = {};
    float memory[12] = {};                              // the last 12 outputs, newest first
    float excitation[SNDVOXHISTORY + SNDVOXFRAME] = {}; // history, then the frame's
    float frame[SNDVOXFRAME] = {};
    int32_t left = 0; // samples of the frame not yet handed out
};

// Starts the decoder on a header at data: reads it, builds the amplitude table, clears the
// coefficients, the filter memory and the excitation history.
void sndvoxreset(SNDvoxdecoder &d, const uint8_t *data, const uint8_t *end);
// Decodes the next frame into d.frame.
void sndvoxframe(SNDvoxdecoder &d);
// Direct-form coefficients of the synthesis filter from 12 reflection coefficients.
void sndvoxdirect(const float k[12], float a[12]);

void iSNDinstallvoxlet(bool integerset);
