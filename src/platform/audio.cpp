#include "platform/audio.h"

#include "platform/clock.h"
#include "platform/system.h"
#include "platform/thread.h"
#include "platform/windowbackend.h"

#include <SDL.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace plat {

namespace {

std::atomic<AudioBackend> backend{AudioBackend::Sdl};

// ---- SDL: queue mode, no callback -------------------------------------------------------------

std::atomic<SDL_AudioDeviceID> device{0};
std::atomic<uint32_t> sdlperiod{256};
std::atomic<bool> nodevice{false}; // the test control
std::mutex failurelock;
std::string failure; // under failurelock

void setfailure(const std::string &why) {
    std::lock_guard<std::mutex> hold(failurelock);
    failure = why;
}

// SDL's audio system starts once and stays up for the life of the process (starting and
// stopping it again costs and leaks inside SDL).
bool sdlavailable() {
    static bool started = false;
    std::lock_guard<std::mutex> hold(sdllock());
    if (!started) {
        started = sdlstart(SDL_INIT_AUDIO) == 0;
        if (!started) setfailure(std::string("the audio system did not start: ") + SDL_GetError());
    }
    return started;
}

bool sdlopen(const AudioFormat &f) {
    if (device.load() != 0 || !sdlavailable()) return false;
    SDL_AudioSpec want{};
    want.freq = f.rate;
    want.format = f.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    want.channels = uint8_t(f.channels);
    want.samples = 256;
    want.callback = nullptr; // queue mode
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to what the hardware takes.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        setfailure(std::string("no output device opens: ") + SDL_GetError());
        return false;
    }
    sdlperiod = have.samples ? have.samples : 256;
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
    auto hold = audiohold();
    if (b != backend.load() && audioisopen()) audioclose();
    backend = b;
}

AudioBackend audiobackend() {
    return backend;
}

bool audioavailable() {
    if (nodevice.load()) {
        setfailure("no output device (the test control)");
        return false;
    }
    if (backend == AudioBackend::Capture) return true;
    if (!sdlavailable()) return false;
    // The device itself must open: an audio system with no device starts all the same. Opened
    // here it stays open for the layers (SDL's disk driver starts its file anew at each open).
    return audioensure(AudioFormat{}, false);
}

const char *audiofailure() {
    static thread_local std::string copy;
    std::lock_guard<std::mutex> hold(failurelock);
    copy = failure;
    return copy.c_str();
}

void audiotestnodevice(bool on) {
    nodevice = on;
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

// ---- the pump ----------------------------------------------------------------------------------

namespace {

std::recursive_mutex pumplock;
const AudioSource *source = nullptr; // under pumplock
AudioFormat openformat;              // the device's format while open
AudioBackend openbackend = AudioBackend::Sdl;
uint32_t lastqueued = 0; // frames queued after the last pass
std::vector<uint8_t> pumpbuffer;
AudioPumpStats stats;
uint64_t lastpassus = 0, dryfromus = 0;
bool dry = false;

// The pump's thread on the real clock.
std::thread pumpthread;
std::atomic<bool> pumpstop{false};

int32_t framebytes() {
    return openformat.channels * openformat.bits / 8;
}

void devicelistener(uint64_t) {
    audiopump();
}

} // namespace

std::unique_lock<std::recursive_mutex> audiohold() {
    return std::unique_lock<std::recursive_mutex>(pumplock);
}

void audiosetsource(const AudioSource *s) {
    {
        auto hold = audiohold();
        source = s;
        lastqueued = 0;
        dry = false;
        audiopump(); // the device has frames before its clock moves on
    }
    if (s && !pumpthread.joinable()) {
        pumpstop = false;
        setvirtualdevicelistener(devicelistener);
        pumpthread = std::thread([] {
            // Above the program's other threads where the system allows it (best effort): a
            // late pass lets the device run dry. The real-time class where the process may, as
            // its nice level alone did not hold on a machine with every core busy.
            if (!realtimethread()) setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), -10);
            while (!pumpstop.load()) {
                if (!virtualclock()) audiopump();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    } else if (!s && pumpthread.joinable()) {
        pumpstop = true;
        pumpthread.join();
        setvirtualdevicelistener(nullptr);
    }
    // The sound trace: what the pump saw, each time a layer stops playing.
    if (!s && soundtrace()) {
        const AudioPumpStats st = audiopumpstats();
        std::fprintf(stderr, "sound pump: %llu passes, %llu underruns, longest gap %u ms\n",
                     static_cast<unsigned long long>(st.passes),
                     static_cast<unsigned long long>(st.starved), st.longestgapms);
    }
}

void audiodropsource(const AudioSource *s) {
    {
        auto hold = audiohold();
        if (source != s) return;
    }
    audiosetsource(nullptr);
}

bool audioensure(const AudioFormat &f, bool play) {
    auto hold = audiohold();
    if (audioisopen() && !play) return true;
    if (audioisopen() && openbackend == backend.load() && openformat.rate == f.rate &&
        openformat.channels == f.channels && openformat.bits == f.bits) {
        audiopause(false);
        return true;
    }
    if (audioisopen()) audioclose();
    if (!audioopen(f)) return false;
    openformat = f;
    openbackend = backend.load();
    lastqueued = 0;
    if (play) audiopause(false);
    return true;
}

void audioclear() {
    auto hold = audiohold();
    if (backend == AudioBackend::Sdl) {
        if (const SDL_AudioDeviceID id = device.load()) SDL_ClearQueuedAudio(id);
    } else {
        std::lock_guard<std::mutex> c(capture.lock);
        captureplay();
        capture.queue.clear();
    }
    lastqueued = 0;
}

uint32_t audioperiod() {
    return backend == AudioBackend::Sdl ? sdlperiod.load() : 256;
}

uint32_t audiopumpahead() {
    // One of the device's periods (it takes one whole at a time) and 5 ms more: what is handed
    // over can no longer be written, so this is the gap between a buffer's play and write
    // cursors, and it must stay below what its writers keep ahead (20 ms and more).
    auto hold = audiohold();
    return audioperiod() + uint32_t(openformat.rate / 200);
}

uint32_t audiopumpqueued() {
    auto hold = audiohold();
    return lastqueued;
}

void audiopump() {
    auto hold = audiohold();
    if (!source || !audioisopen()) return;
    const uint32_t fb = uint32_t(framebytes());
    const uint32_t queued = audioqueued() / fb;
    const uint64_t now = micros();
    ++stats.passes;
    if (queued < lastqueued) source->played(source->self, lastqueued - queued);
    const uint32_t ahead = audiopumpahead();
    uint32_t want = queued < ahead ? ahead - queued : 0;
    // What the writer has mixed ahead goes to the device now: the device drains at its own
    // rate, and a late pass of the writer's thread then finds it still playing.
    if (source->ready) want = std::max(want, source->ready(source->self));
    uint32_t rendered = 0;
    if (want > 0) {
        pumpbuffer.resize(size_t(want) * fb);
        rendered = source->render(source->self, pumpbuffer.data(), want);
        if (rendered) audioqueue(pumpbuffer.data(), rendered * fb);
    }
    // The device ran dry (it plays silence from some moment after the last pass that left
    // frames in it) until a pass gives it frames again: an underrun gap.
    if (queued == 0 && lastqueued > 0 && !dry) {
        dry = true;
        // It played what the last pass left it, then silence.
        dryfromus =
            lastpassus + uint64_t(lastqueued) * 1000000u / uint64_t(std::max(openformat.rate, 1));
    }
    if (dry && rendered > 0) {
        dry = false;
        ++stats.starved;
        if (now > dryfromus)
            stats.longestgapms = std::max(stats.longestgapms, uint32_t((now - dryfromus) / 1000));
    }
    lastqueued = queued + rendered;
    lastpassus = now;
}

AudioPumpStats audiopumpstats() {
    auto hold = audiohold();
    return stats;
}

} // namespace plat
