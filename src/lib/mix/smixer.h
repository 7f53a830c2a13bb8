// The software mixer: up to 16 voices, each a chain of a codec (sample reader), a resampler to
// the output rate and a level stage into a shared accumulator (and a second level stage into
// the reverb's input when the voice sends to it), mixed in blocks of at most 256 frames and
// converted to the driver's format.
//
// One stage set for all voices, chosen at start: the integer set (stored integers, 16-bit
// saturating sums) unless sndmixintegerset is off, else the float set. Every call runs under
// the sound lock: block mixing on the timer thread inside a driver's service, voice control
// on the game thread; the mixer takes no lock of its own.
#pragma once

#include <cstdint>

// Format and rate flags of the mixer start (and of the sound interface): one output format,
// one rate.
enum : uint32_t {
    SNDRATE_8000 = 0x100,
    SNDRATE_11025 = 0x200,
    SNDRATE_16000 = 0x400,
    SNDRATE_22050 = 0x800,
    SNDRATE_32000 = 0x1000,
    SNDRATE_44100 = 0x2000,
};

constexpr int32_t SNDVOICES = 16;

// The integer-set switch, read by iSNDmixinit (on; off forces the float set).
extern bool sndmixintegerset;

// Starts the mixer for the first output format (0x8, 0x2, 0x4, 0x1) and rate (44,100 down to
// 8,000) in flags; the callback hears of every voice that stops. 0, or -8 without either.
int32_t iSNDmixinit(uint32_t flags, void (*endofvoice)(int32_t voice));
// Starts a voice: format one of 0x1, 0x2, 0x4, 0x8; compression 0 (plain), 7, 2, 8 or 9; play
// type 1 (one-shot, or looped when loop end > 0) or 2 (streamed); length and loop points in
// frames (loop end inclusive); levels 0..127; step 16.16 (capped at 8.0; 0 is refused);
// quality 0..100 (26 and above interpolate); databytes: the sample data's size (what the codecs
// may read). 0 or a negative code; a refused voice stays off.
int32_t iSNDmixstart(int32_t voice, uint32_t format, int32_t compression, int32_t playtype,
                     const void *data, int32_t length, int32_t loopstart, int32_t loopend,
                     int32_t left, int32_t right, uint32_t step, int32_t quality, int32_t effect,
                     uint32_t databytes = 0xFFFFFFFFu);
// Fades the voice out into the next block, frees it and tells the callback. -1 when idle.
int32_t iSNDmixstop(int32_t voice);
int32_t iSNDmixrate(int32_t voice, uint32_t step);
// New level targets; the levels ramp to them one step a frame.
int32_t iSNDmixlevels(int32_t voice, int32_t left, int32_t right);
int32_t iSNDmixfxlevel(int32_t voice, int32_t unused, int32_t effect);
// Frames the voice's codec has handed out, or -1 when its codec keeps no position.
int32_t iSNDmixframe(int32_t voice);
// Mixes frames (a multiple of 16) into the output in the started format.
void iSNDmixbuf(void *output, int32_t frames);

// What the mixer runs with, for the drivers and tests.
struct SNDmixinfo {
    bool integerset;
    uint32_t format;    // the output format bit
    int32_t rate;       // Hz
    int32_t framebytes; // output bytes per frame
    int32_t reverbidle; // blocks since the last effect send
};
SNDmixinfo iSNDmixinfo();
bool iSNDmixactive(int32_t voice);
// Current left and right level of a voice.
void iSNDmixcurrentlevels(int32_t voice, int32_t *left, int32_t *right);

// The speech codec's two decoder instances: a voice of compression 8 or 9 takes the free one
// with the higher number and keeps it until it stops.
constexpr int32_t SNDVOXLETINSTANCES = 2;
constexpr int32_t SNDVOXLETSTATESIZE = 8192;
