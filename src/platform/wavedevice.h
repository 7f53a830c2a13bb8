// The wave device: an output opened in one format with a function called back as each
// written block comes back played. Blocks are prepared headers over the caller's memory,
// written in order and played one after the other; the position counts the frames played
// since the open (or the last reset), in steps of the device's period.
//
// Rendered onto the one audio device of audio.h by its pump; the callback runs on the pump's
// thread (the device listener's on the virtual clock), never on SDL's audio thread, with
// audiohold() held: it must only note what came back. Every other call may come from any
// thread.
//
// For tests: writes can be refused as still playing.
#pragma once

#include <cstdint>

namespace plat {

struct WaveDevice;

// Results: 0 success, else a code.
enum : int32_t {
    WAVE_OK = 0,
    WAVEERR_FAILED = 1,
    WAVEERR_BADDEVICE = 2,
    WAVEERR_INVALHANDLE = 5,
    WAVEERR_NODRIVER = 6,
    WAVEERR_NOMEM = 7,
    WAVEERR_INVALPARAM = 11,
    WAVEERR_STILLPLAYING = 33,
    WAVEERR_UNPREPARED = 34,
};

// Header flags.
enum : uint32_t {
    WAVEHDR_DONE = 0x1,
    WAVEHDR_PREPARED = 0x2,
    WAVEHDR_BEGINLOOP = 0x4,
    WAVEHDR_ENDLOOP = 0x8,
    WAVEHDR_INQUEUE = 0x10,
};

// The callback's message for a block played to its end.
constexpr uint32_t WAVEMSG_DONE = 0x3BD;

// Format bits of the device's capabilities: 11,025, 22,050 and 44,100 Hz, each as mono 8-bit,
// stereo 8-bit, mono 16-bit and stereo 16-bit (bit 4 * rate index + format index).
enum : uint32_t {
    WAVEFMT_11M08 = 0x1,
    WAVEFMT_11S08 = 0x2,
    WAVEFMT_11M16 = 0x4,
    WAVEFMT_11S16 = 0x8,
    WAVEFMT_22M08 = 0x10,
    WAVEFMT_22S08 = 0x20,
    WAVEFMT_22M16 = 0x40,
    WAVEFMT_22S16 = 0x80,
    WAVEFMT_44M08 = 0x100,
    WAVEFMT_44S08 = 0x200,
    WAVEFMT_44M16 = 0x400,
    WAVEFMT_44S16 = 0x800,
};

struct WaveFormat {
    int32_t channels = 2;
    int32_t rate = 22050;
    int32_t bits = 16;
    int32_t blockalign() const { return channels * bits / 8; }
};

struct WaveHeader {
    void *data = nullptr;
    uint32_t bytes = 0;
    uintptr_t user = 0;
    uint32_t flags = 0;
    uint32_t loops = 0; // with BEGINLOOP and ENDLOOP on one block: times it plays
    // The device's own.
    uint32_t played = 0; // times played through so far
};

using WaveCallback = void (*)(WaveDevice *device, uint32_t message, uintptr_t instance,
                              uintptr_t param1, uintptr_t param2);

// Number of devices (0 or 1) and the device's format bits.
int32_t wavedevices();
int32_t wavecaps(uint32_t *formats);

// Opens the device (one at a time); callback may be null.
int32_t waveopen(WaveDevice **device, const WaveFormat &format, WaveCallback callback,
                 uintptr_t instance);
int32_t waveprepare(WaveDevice *device, WaveHeader *header);
int32_t waveunprepare(WaveDevice *device, WaveHeader *header);
int32_t wavewrite(WaveDevice *device, WaveHeader *header);
// Frames played since the open or the last reset.
int32_t waveposition(WaveDevice *device, uint32_t *frames);
// Stops playing and hands every written block back (each through the callback).
int32_t wavereset(WaveDevice *device);
int32_t waveclose(WaveDevice *device);

// ---- test controls ----------------------------------------------------------------------------

// Refuses the next n writes as still playing.
void wavetestrefusewrites(int32_t n);
// Blocks handed back so far (since the process began).
uint64_t wavedonecount();

} // namespace plat
