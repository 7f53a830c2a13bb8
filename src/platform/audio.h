// Sound output: one device played in queue mode, the way the two sound layers (the streaming
// buffers of soundbuffer.h and the wave device of wavedevice.h) reach the machine. The pump
// below moves their frames into the device's queue; no library code runs on the audio
// device's thread.
//
// Two backends, chosen before the device opens: SDL2 audio in queue mode, and a capture
// device for tests that plays at the device's rate as the clock moves (the virtual clock in
// tests) and records every frame it played.
//
// Every call may come from any thread; the device is opened and closed by one thread at a time
// (the window thread in the program).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace plat {

enum class AudioBackend : uint8_t { Sdl, Capture };

// Chooses the backend for the next open (default: SDL).
void setaudiobackend(AudioBackend backend);
AudioBackend audiobackend();

struct AudioFormat {
    int32_t rate = 22050;
    int32_t channels = 2; // 1 or 2
    int32_t bits = 16;    // 8 (unsigned) or 16 (signed)
};

// Whether an output device can be had: the audio system starts and its device opens (it then
// stays open, paused, in the default format). When not, audiofailure() says why.
bool audioavailable();
// Why the last audioavailable() answered false, in the audio system's own words ("" before).
const char *audiofailure();
// Test control: the machine has no output device (audioavailable() answers false) while on.
void audiotestnodevice(bool on);
// Opens the device, paused; false when it cannot be had in that format.
bool audioopen(const AudioFormat &format);
void audioclose();
bool audioisopen();
// Bytes queued and not yet played.
uint32_t audioqueued();
// Queues whole frames; false when the device is not open or refuses them.
bool audioqueue(const void *data, uint32_t bytes);
// Pauses or resumes playing.
void audiopause(bool paused);

// ---- the pump ----------------------------------------------------------------------------------
//
// A source of frames for the open device: `played` hears how many frames the device took from
// its queue since the last pass, `render` is asked for up to `frames` more and answers how many
// it wrote (fewer when it has no more). `ready` (may be null) answers how many frames its writer
// has already made beyond those handed over: the pump hands all of them to the device at once,
// so that a writer that mixes ahead (a ring written ahead of its play cursor, blocks queued)
// keeps the device fed for as long as it mixed ahead, whatever the load on its own thread. In
// any case the pump keeps audiopumpahead() frames (one period and 5 ms) waiting in the device.
// On the real clock a platform thread runs a pass every 2 ms, on the virtual clock the
// device's clock listener runs one every millisecond. The calls come under audiohold().
struct AudioSource {
    void (*played)(void *self, uint32_t frames);
    uint32_t (*render)(void *self, uint8_t *out, uint32_t frames);
    void *self;
    uint32_t (*ready)(void *self) = nullptr;
};

// The lock of the pump and of the layers above it (recursive: a layer call holds it while it
// opens or clears the device). Never held across a wait for another thread.
std::unique_lock<std::recursive_mutex> audiohold();
// Sets the source (null: none; the pump thread ends). Not under audiohold().
void audiosetsource(const AudioSource *source);
// Removes the source only when it is this one.
void audiodropsource(const AudioSource *source);
// One pass of the pump (tests call it; the pump's thread and clock listener do otherwise).
void audiopump();
// Opens the device in the format unless it is open in it already; resumed. The device stays
// open between uses (SDL's disk driver starts its file anew at each open). With play false a
// device open in any format is kept as it is, and a device opened here stays paused.
bool audioensure(const AudioFormat &format, bool play = true);
// Drops what waits in the device's queue.
void audioclear();
// Frames in the device's queue as the last pass saw them; the device's period (the frames it
// takes at once: the position of a device moves in steps of it); the frames the pump keeps
// waiting.
uint32_t audiopumpqueued();
uint32_t audioperiod();
uint32_t audiopumpahead();

// What the pump saw: passes, passes that found the queue empty while its source had frames
// to give, and the longest such stretch in milliseconds (the real clock's).
struct AudioPumpStats {
    uint64_t passes = 0;
    uint64_t starved = 0;
    uint32_t longestgapms = 0;
};
AudioPumpStats audiopumpstats();

// ---- capture backend -------------------------------------------------------------------------

// Everything played since the last take, in order (silence played while nothing was queued is
// not recorded but counted).
std::vector<uint8_t> capturetake();
// Frames of silence played because nothing was queued.
uint64_t captureunderrunframes();
// Plays everything still queued at once (a test's end of playing).
void captureflush();

} // namespace plat
