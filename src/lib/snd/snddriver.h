// Output drivers of the sound interface: the queue driver (the platform's audio device, fed by
// the server 100 times a second) and the capture driver (mixes a fixed number of frames per
// server step into memory, for tests). The hardware-buffer driver of the old platform cannot be
// had here: its capability query answers 0.
//
// A driver's start and stop run on the window thread, its service on the timer thread inside
// the server, all under the sound lock; none of it runs on the audio device's own thread.
#pragma once

#include <cstdint>
#include <vector>

struct SNDdriver {
    const char *name;
    // Format and rate bits the driver plays (0: none, negative: failure).
    int32_t (*caps)();
    int32_t (*start)(uint32_t flags);
    int32_t (*stop)();
    void (*serve)();
};

extern const SNDdriver sndqueuedriver;
extern const SNDdriver sndcapturedriver;

// The hardware-buffer driver's capability query: 0, there is none on this platform.
int32_t iSNDdirectcaps();

// ---- queue driver -------------------------------------------------------------------------------

// Its adaptive state, for tests and the benchmarks' figures.
struct SNDqueuestate {
    bool started;
    int32_t framebytes;
    int32_t stepframes; // rate / 25: frames of 40 ms
    int32_t mixahead;   // frames kept queued, a multiple of 16
    int32_t limit;      // the most mix-ahead may grow to
    int32_t shrink;     // comfortable passes counted toward a shrink
    int32_t stalls;     // passes the queue did not move
    uint64_t mixed;     // frames mixed and queued since the start
};
SNDqueuestate iSNDqueuestate();

// The mix-ahead rule (a pure function): after a pass that found `queued` frames still waiting,
// the mix-ahead grows by half at once when playing came close to the end of the queue, and
// shrinks by 16 after more than 50 passes with more than a step queued.
void sndadaptmixahead(SNDqueuestate &state, int32_t queued);

// ---- capture driver -----------------------------------------------------------------------------

// Frames the capture driver mixes per server step (a multiple of 16; default 224, a little over
// a hundredth of a second at 22,050 Hz).
extern int32_t sndcaptureframes;
// Everything the capture driver mixed since the last take (or its start).
std::vector<uint8_t> sndcapturetake();
// Frames the capture driver has mixed since the program began: where the next one stands in
// the WAV file (any thread; a trace of what the sound did at a moment gives it).
int64_t sndcapturedframes();
// Adds what the capture driver mixed since the last take to what earlier calls wrote (the same
// rate and frame size) and writes all of it as a WAV file at rate; false when the file could
// not be written.
bool sndcapturewav(const char *path, int32_t rate);
