// Sound output: one device played in queue mode. The library mixes on its own threads (the
// timer thread's sound server) and queues the mixed frames here; no library code runs on the
// audio device's thread.
//
// Two backends, chosen before the device opens: SDL2 audio in queue mode, and a capture
// device for tests that plays at the device's rate as the clock moves (the virtual clock in
// tests) and records every frame it played.
//
// Every call may come from any thread; the device is opened and closed by one thread at a time
// (the window thread in the program).
#pragma once

#include <cstdint>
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

// Whether an output device can be had at all (the audio system starts).
bool audioavailable();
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

// ---- capture backend -------------------------------------------------------------------------

// Everything played since the last take, in order (silence played while nothing was queued is
// not recorded but counted).
std::vector<uint8_t> capturetake();
// Frames of silence played because nothing was queued.
uint64_t captureunderrunframes();
// Plays everything still queued at once (a test's end of playing).
void captureflush();

} // namespace plat
