#include "platform/audio.h"

#include "platform/clock.h"
#include "platform/windowbackend.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace plat {

namespace {

std::atomic<AudioBackend> backend{AudioBackend::Sdl};

// ---- SDL: queue mode, no callback -------------------------------------------------------------

std::atomic<SDL_AudioDeviceID> device{0};

// SDL's audio system starts once and stays up for the life of the process (starting and
// stopping it again costs and leaks inside SDL).
bool sdlavailable() {
    static bool started = false;
    std::lock_guard<std::mutex> hold(sdllock());
    if (!started) started = sdlstart(SDL_INIT_AUDIO) == 0;
    return started;
}

bool sdlopen(const AudioFormat &f) {
    if (device.load() != 0 || !sdlavailable()) return false;
    SDL_AudioSpec want{};
    want.freq = f.rate;
    want.format = f.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    want.channels = uint8_t(f.channels);
    want.samples = 512;
    want.callback = nullptr; // queue mode
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to what the hardware takes.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) return false;
    device = id;
    return true;
}

void sdlclose() {
    const SDL_AudioDeviceID id = device.exchange(0);
    if (id == 0) return;
    SDL_CloseAudioDevice(id);
}

// ---- capture ----------------------------------------------------------------------------------

struct Capture {
    std::mutex lock;
    bool open = false;
    bool paused = true;
    int32_t framebytes = 4;
    int32_t rate = 22050;
    uint64_t lastus = 0;        // clock at the last accounting
    uint64_t remainder = 0;     // microsecond-frames not yet a whole frame
    std::vector<uint8_t> queue; // not yet played
    std::vector<uint8_t> played;
    uint64_t underrun = 0;
} capture;

// Moves the frames the clock says were played since the last call from the queue to the
// record. Called under the capture lock.
void captureplay() {
    Capture &c = capture;
    const uint64_t now = micros();
    if (!c.open || c.paused) {
        c.lastus = now;
        return;
    }
    const uint64_t scaled = (now - c.lastus) * uint64_t(c.rate) + c.remainder;
    c.lastus = now;
    uint64_t frames = scaled / 1000000;
    c.remainder = scaled % 1000000;
    const uint64_t queued = c.queue.size() / size_t(c.framebytes);
    const uint64_t take = std::min(frames, queued);
    const size_t bytes = size_t(take) * size_t(c.framebytes);
    c.played.insert(c.played.end(), c.queue.begin(), c.queue.begin() + long(bytes));
    c.queue.erase(c.queue.begin(), c.queue.begin() + long(bytes));
    c.underrun += frames - take;
}

} // namespace

void setaudiobackend(AudioBackend b) {
    backend = b;
}

AudioBackend audiobackend() {
    return backend;
}

bool audioavailable() {
    return backend == AudioBackend::Capture ? true : sdlavailable();
}

bool audioopen(const AudioFormat &f) {
    if ((f.channels != 1 && f.channels != 2) || (f.bits != 8 && f.bits != 16) || f.rate <= 0)
        return false;
    if (backend == AudioBackend::Sdl) return sdlopen(f);
    std::lock_guard<std::mutex> hold(capture.lock);
    if (capture.open) return false;
    capture.open = true;
    capture.paused = true;
    capture.framebytes = f.channels * f.bits / 8;
    capture.rate = f.rate;
    capture.lastus = micros();
    capture.remainder = 0;
    capture.queue.clear();
    return true;
}

void audioclose() {
    if (backend == AudioBackend::Sdl) return sdlclose();
    std::lock_guard<std::mutex> hold(capture.lock);
    captureplay();
    capture.open = false;
    capture.queue.clear();
}

bool audioisopen() {
    if (backend == AudioBackend::Sdl) return device.load() != 0;
    std::lock_guard<std::mutex> hold(capture.lock);
    return capture.open;
}

uint32_t audioqueued() {
    if (backend == AudioBackend::Sdl) {
        const SDL_AudioDeviceID id = device.load();
        return id ? SDL_GetQueuedAudioSize(id) : 0;
    }
    std::lock_guard<std::mutex> hold(capture.lock);
    captureplay();
    return uint32_t(capture.queue.size());
}

bool audioqueue(const void *data, uint32_t bytes) {
    if (backend == AudioBackend::Sdl) {
        const SDL_AudioDeviceID id = device.load();
        return id && SDL_QueueAudio(id, data, bytes) == 0;
    }
    std::lock_guard<std::mutex> hold(capture.lock);
    if (!capture.open || bytes % uint32_t(capture.framebytes) != 0) return false;
    captureplay();
    const uint8_t *p = static_cast<const uint8_t *>(data);
    capture.queue.insert(capture.queue.end(), p, p + bytes);
    return true;
}

void audiopause(bool paused) {
    if (backend == AudioBackend::Sdl) {
        const SDL_AudioDeviceID id = device.load();
        if (id) SDL_PauseAudioDevice(id, paused ? 1 : 0);
        return;
    }
    std::lock_guard<std::mutex> hold(capture.lock);
    captureplay();
    capture.paused = paused;
}

std::vector<uint8_t> capturetake() {
    std::lock_guard<std::mutex> hold(capture.lock);
    captureplay();
    std::vector<uint8_t> out;
    out.swap(capture.played);
    return out;
}

uint64_t captureunderrunframes() {
    std::lock_guard<std::mutex> hold(capture.lock);
    captureplay();
    return capture.underrun;
}

void captureflush() {
    std::lock_guard<std::mutex> hold(capture.lock);
    captureplay();
    capture.played.insert(capture.played.end(), capture.queue.begin(), capture.queue.end());
    capture.queue.clear();
}

} // namespace plat
