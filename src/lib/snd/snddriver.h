// Output drivers of the sound interface: the streaming-buffer driver (one looping buffer of
// platform/soundbuffer.h written ahead of its play cursor, and 3D buffers), the wave driver (a
// ring of blocks on platform/wavedevice.h) and the capture driver (mixes a fixed number of
// frames per server step into memory, for tests and the WAV recording).
//
// A driver's start and stop run on the window thread, its service on the timer thread inside
// the server, all under the sound lock; none of it runs on the audio device's own thread.
#pragma once

#include "platform/soundbuffer.h"
#include "platform/wavedevice.h"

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

extern const SNDdriver snddirectdriver;
extern const SNDdriver sndwaveoutdriver;
extern const SNDdriver sndcapturedriver;

// The output format the flags choose, by every driver's order of preference (stereo 16-bit,
// stereo 8-bit, mono 16-bit, mono 8-bit); false when the flags name none.
bool sndformatchoice(uint32_t flags, int32_t *channels, int32_t *bits);

// ---- streaming-buffer driver --------------------------------------------------------------------

// Capability word: 0 when the sound object is emulated (the driver is then not used), -1 on
// failure, else format and rate bits with SND_3D_DIRECTSOUND. Cached after the first answer.
int32_t iSNDdirectcaps();
// Forgets the cached answer (tests change the platform's answer).
void iSNDdirectforgetcaps();
int32_t iSNDdirectstart(uint32_t flags);
int32_t iSNDdirectstop();
// Once per server step: keeps the buffer filled a mix-ahead beyond the play cursor.
void iSNDdirectserve();
// 3D mode: a patch's own buffer (only its loop when loopend > 0), null on failure.
plat::SoundBuffer *iSNDdirectcreate3dbuf(int32_t channels, int32_t bits, int32_t rate,
                                         int32_t frames, int32_t loopstart, int32_t loopend,
                                         const void *data);
int32_t iSNDdirectremovebuf(plat::SoundBuffer *buffer);
// Plays a copy of source in one of the 16 slots; angles are 16-bit (65,536 to the turn).
int32_t iSNDdirectplay3d(plat::SoundBuffer *source, int32_t slot, int32_t loop, int32_t rate,
                         int32_t volume, int32_t azimuth, int32_t elevation);
int32_t iSNDdirectpos3d(int32_t slot, int32_t azimuth, int32_t elevation);
int32_t iSNDdirectvol(int32_t slot, int32_t volume);
int32_t iSNDdirectrate(int32_t slot, int32_t rate);
int32_t iSNDdirectstopbuf(int32_t slot);
// Frees the slots whose copies have stopped playing.
void iSNDdirectreap();
// The volume table (128 attenuations, hundredths of a decibel) and a slot's buffer, for tests.
const int16_t *iSNDdirectvolumetable();
plat::SoundBuffer *iSNDdirectslot(int32_t slot);

struct SNDdirectstate {
    bool started;
    bool mode3d;
    int32_t framebytes;
    uint32_t writecursor; // frames
    uint32_t bufferframes;
    uint32_t stepframes; // rate / 25: frames of 40 ms
    uint32_t mixahead;   // frames kept filled beyond the play cursor, a multiple of 16
    uint32_t shrink;     // comfortable passes counted toward a shrink
    uint32_t stalls;     // passes the play cursor did not move
    plat::SoundBuffer *stream;
};
SNDdirectstate iSNDdirectstate();

// The service's rules (pure functions). The regions to fill from the write cursor up to the
// target (the play cursor plus the mix-ahead, down to a multiple of 16, wrapped): one region,
// or the buffer's tail and then its head when the target wrapped below the write cursor.
struct SNDdirectfill {
    uint32_t target, first, second;
};
SNDdirectfill snddirectregions(uint32_t playframe, uint32_t writecursor, uint32_t mixahead,
                               uint32_t bufferframes);
// The mix-ahead after a pass that found the play cursor at playframe: x6/4 at once (capped
// at 127/256 of the buffer) when it came within half a step of the write cursor; 16 less
// (never below 64) after more than 50 passes with more than a step written ahead.
void snddirectadapt(SNDdirectstate &state, uint32_t playframe);

// ---- wave driver --------------------------------------------------------------------------------

int32_t iSNDwaveoutcaps();
// The device's granule in frames, measured on the running device (a multiple of 16), or -1.
int32_t iSNDwaveoutbufsize(int32_t channels, int32_t bits, int32_t rate);
int32_t iSNDwaveoutstart(uint32_t flags);
int32_t iSNDwaveoutstop();
// Once per server step: refills and queues again each returned block, in order.
void iSNDwaveoutserve();
// The device's callback: counts the blocks that came back.
void iSNDwaveoutdone(plat::WaveDevice *device, uint32_t message, uintptr_t instance,
                     uintptr_t param1, uintptr_t param2);
// The ring's rule (a pure function): the number of blocks for 350 ms at rate, doubling *frames
// while more than 32 would be needed.
int32_t sndwaveoutcount(int32_t rate, int32_t *frames);
// A measured granule made a block size: out of 1..65536 reported and 1024, else up to 16.
int32_t sndwaveoutgranule(int32_t granule);
// Tests put their own block-size probe in place (null: the measuring one).
void sndwaveoutsetprobe(int32_t (*probe)(int32_t channels, int32_t bits, int32_t rate));

struct SNDwaveoutstate {
    bool open, playing;
    int32_t bufferframes, count;
    int32_t done; // returned blocks not yet refilled (-1 after the start)
    int32_t next, retry;
};
SNDwaveoutstate iSNDwaveoutstate();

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
