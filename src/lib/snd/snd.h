// The sound interface: starting and stopping sound output, the sound lock every call takes,
// and the sound server that runs 100 steps a second from the timer's tick hook.
//
// Threads: public calls come from the game's main thread; the server runs on the timer thread
// (or, when a pass fell while a call held the lock, on the thread that leaves the lock last);
// the start, stop and focus handlers run on the window thread. The sound lock (a recursive
// library mutex) serialises them; its nesting count, the pending passes and the busy flag are
// atomics shared by those threads.
#pragma once

#include <atomic>
#include <cstdint>

// Results shared by the whole sound library: 0 or more is success.
enum : int32_t {
    SND_OK = 0,
    SNDERR_ACTIVE = -1,    // already active or resolved; no split matches; driver would not start
    SNDERR_FORMAT = -7,    // wrong identifier word or an unsupported kind of buffer
    SNDERR_ARGUMENT = -8,  // bad handle, bank, patch, range, null pointer, rate
    SNDERR_FULL = -9,      // nothing free
    SNDERR_NOTINIT = -10,  // sound not initialised, or no usable driver
    SNDERR_VERSION = -11,  // unsupported version
    SNDERR_NOSLOT = -13,   // no free song slot; the stream reader cannot take another file
    SNDERR_NOSTREAM = -14, // no audio stream set up or playing
    SNDERR_CHUNK = -15,    // an unknown audio stream chunk
    SNDERR_TIMER = -16,    // timer or graphics not initialised; streamer set up already
};

// Format and rate flags (one word): formats 0x1, 0x2, 0x4, 0x8; rates 0x100 (8,000 Hz) to
// 0x2000 (44,100 Hz); 0x10000 marks a capability answer.
constexpr uint32_t SND_CAPS = 0x10000;
// The streaming-buffer driver's 3D mode: its stream in a buffer of its own and patches in 3D
// buffers (only through an explicit flags request; -1 never resolves to it).
constexpr uint32_t SND_3D_DIRECTSOUND = 0x20000;

// Driver choices of SNDinit and the driver in use: the streaming-buffer driver, used when its
// sound object is the device's own (not emulated); the wave driver, which any other choice
// falls back to; the capture driver mixes a fixed number of frames per server step into
// memory, for tests and the WAV recording.
enum : int32_t {
    SND_DRIVER_NONE = 0,
    SND_DRIVER_DIRECTSOUND = 128,
    SND_DRIVER_WAVEOUT = 129,
    SND_DRIVER_CAPTURE = 130,
};

// Private window message of the start and stop requests (word 0 start, 1 stop).
constexpr uint32_t SNDWINMSG = 0x8200;

// Starts sound: flags as above or -1 for the best the device offers; driver a choice above
// (-1: the default). 0 when already started or on success, else the start's negative result.
int32_t SNDinit(int32_t flags, int32_t driver);
// Stops sound: the stop's result, or -10 when not started.
int32_t SNDrestore();
void sndlock();
void sndunlock();
// One server pass (the timer's tick hook).
void iSNDserver();
int32_t SNDrestartdriver();
int32_t SNDreverb(int32_t type);
int32_t SNDqualitybias(int32_t value);

// ---- state, for the sound modules and tests ---------------------------------------------------

struct SNDstate {
    std::atomic<int32_t> initialised{0};
    int8_t channels = 16;
    int8_t mastervolume = 127;
    std::atomic<int32_t> nesting{0};
    std::atomic<uint32_t> pending{0};
    std::atomic<int32_t> busy{0};
    int32_t driver = SND_DRIVER_NONE; // driver in use
    uint32_t flags = 0;               // resolved format and rate
    int32_t rate = 0;                 // output rate in Hz
    int32_t qualitybias = 0;
    int32_t effectlevel = 0;
    // Module hooks, null when not installed.
    void (*sequencerservice)() = nullptr;
    int32_t (*bankrestore)(int32_t bank) = nullptr;
    int32_t (*sequencerrestore)() = nullptr;
    int32_t (*streamrestore)() = nullptr;
};
extern SNDstate snd;

// The server's clock: ticks counted and steps done since the timer frequency last changed.
// 64-bit, so the server never stops however long the program runs.
struct SNDserverclock {
    uint64_t ticks = 0;
    uint64_t steps = 0;
    int32_t hz = 0;
};
// The rule of one pass at timer frequency hz (a pure function): counts the tick (starting the
// count again when the frequency changed) and answers the steps now due, ticks * 100 / hz less
// the steps done, plus one. -1 when hz is not positive.
int64_t sndserverdue(SNDserverclock &clock, int32_t hz);
// The running server's clock (steps done so far), for tests.
SNDserverclock sndserverclock();

// The library's graphics must be started before sound (sound start refuses otherwise).
// Resolves a flags request (-1: everything) against a capability answer: one format bit by
// preference 0x8, 0x2, 0x4, 0x1 and one rate bit by 0x800, 0x1000, 0x400, 0x2000, 0x200,
// 0x100. 0 when no format or no rate remains.
uint32_t sndresolveflags(int32_t flags, uint32_t capabilities);
