// The stages a mixer voice is built from: level stages, resamplers, output stages and the
// clear routine, in the float set (32-bit floats on the 16-bit scale, a float accumulator of
// left and right per frame) and the integer set (stored 8- or 16-bit integers, an accumulator
// of one left and one right 16-bit value per frame, added with signed saturation).
//
// A stage plugs into a voice through function slots: its initialiser stores its working
// functions into the voice's slots, and a parameter setter (levels, step) stores the loop
// that fits the new parameter, so the slots always hold the next function to call. All of
// it runs under the sound lock, one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- level stages ----------------------------------------------------------------------------

struct SNDlevelstate;
// Adds frames of source, scaled by the levels, into the accumulator from the given frame.
using SNDlevelmix = void (*)(SNDlevelstate *state, int32_t frames, const void *source,
                             void *accumulator);
// Levels 0..127.
using SNDlevelset = void (*)(SNDlevelstate *state, int32_t left, int32_t right);

struct SNDlevelstate {
    float leftgain, rightgain;   // float set
    int16_t leftword, rightword; // integer set: level * 256
    SNDlevelmix *mixslot;
    SNDlevelset *setslot;
};
using SNDlevelinit = void (*)(SNDlevelstate *state, SNDlevelmix *mixslot, SNDlevelset *setslot);

// ---- resamplers ------------------------------------------------------------------------------

struct SNDresamplestate;
using SNDsetstep = void (*)(SNDresamplestate *state, uint32_t step);
// Source frames the codec must deliver for the next run of so many output frames.
using SNDframesneeded = int32_t (*)(SNDresamplestate *state, int32_t frames);
// Writes the output frames where *out points, or (unit step) points *out at the source.
using SNDresamplerun = void (*)(SNDresamplestate *state, int32_t frames, const void *source,
                                void **out);

struct SNDresamplestate {
    int32_t index;     // start of the next run in its source (past the held frames)
    uint32_t fraction; // 16 bits
    uint32_t step;     // 16.16
    int32_t skip;      // downsampling: source frames the next run passes over first
    bool held1, held2; // held frames present
    alignas(8) uint8_t frame1[8];
    alignas(8) uint8_t frame2[8];
    SNDsetstep *setstepslot;
    SNDframesneeded *neededslot;
    SNDresamplerun *runslot;
};
using SNDresampleinit = void (*)(SNDresamplestate *state, SNDsetstep *setstepslot,
                                 SNDframesneeded *neededslot, SNDresamplerun *runslot);

// ---- output and clear ------------------------------------------------------------------------

using SNDoutputfunc = void (*)(int32_t frames, const void *accumulator, void *output);
using SNDclearfunc = void (*)(void *memory, int32_t words);

// The table every voice chain is built from, filled when the mixer starts.
struct SNDstagetable {
    SNDlevelinit level[4];       // source formats 0x1, 0x2, 0x4, 0x8
    SNDresampleinit resample[8]; // 0..3 quality below 26, 4..7 quality 26 and above
    SNDoutputfunc output[4];     // output formats 0x1, 0x2, 0x4, 0x8
    SNDclearfunc clear;
    void (*endinteger)(); // end of an integer section
};

void sndfloatstages(SNDstagetable &table);
void sndintegerstages(SNDstagetable &table);

// Largest run and step a resampler serves, and the source frames that may take.
constexpr int32_t SNDBLOCKFRAMES = 256;
constexpr uint32_t SNDMAXSTEP = 0x80000;
constexpr int32_t SNDMAXSOURCEFRAMES = SNDBLOCKFRAMES * 8 + 4;

// ---- interpolation kernels --------------------------------------------------------------------

// Source position: frame index and a 32-bit fraction (2^32 = one frame), stored back. A
// kernel reads frames p and p + 1 and writes n output frames.
template <typename Sample, int Channels>
void sndinterpolate(int32_t frames, const Sample *source, Sample *output, int32_t *position,
                    uint32_t *fraction, int32_t stepinteger, uint32_t stepfraction);
