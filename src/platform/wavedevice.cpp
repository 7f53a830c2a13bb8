/*
 * Plays the caller's blocks in the order written, through the pump of the shared audio device.
 * wavewrite queues a header, waverender copies its bytes out and moves it to ending with the frame
 * it ends at, and waveplayed hands it back once the played count reaches that frame. The pump's
 * entries find the device through opendevice, guarded by audiohold(). The device closes only when
 * both lists are empty, so wavereset comes before waveclose while blocks are out.
 */
#include "platform/wavedevice.h"

#include "platform/audio.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <utility>

namespace plat {

// A written header sits in queue or ending until it is handed back, so the caller must keep it
// valid till then; played never passes rendered.
struct WaveDevice {
    WaveFormat format;
    WaveCallback callback = nullptr;
    uintptr_t instance = 0;
    std::deque<WaveHeader *> queue;                       // written, not yet wholly rendered
    uint32_t readoff = 0;                                 // bytes of the first rendered this pass
    std::deque<std::pair<WaveHeader *, uint64_t>> ending; // rendered; the frame they end at
    uint64_t rendered = 0, played = 0;
};

namespace {

WaveDevice *opendevice = nullptr;
int32_t refusedwrites = 0;
std::atomic<uint64_t> donecount{0};

void handback(WaveDevice *d, WaveHeader *h) {
    h->flags = (h->flags & ~WAVEHDR_INQUEUE) | WAVEHDR_DONE;
    donecount.fetch_add(1);
    if (d->callback) d->callback(d, WAVEMSG_DONE, d->instance, uintptr_t(h), 0);
}

void waveplayed(void *, uint32_t frames) {
    WaveDevice *d = opendevice;
    if (!d) return;
    // Frames reported beyond those rendered are not counted. With blocks ending at 200 and 500 and
    // played going from 150 to 250, only the first is handed back.
    d->played = std::min(d->played + frames, d->rendered);
    while (!d->ending.empty() && d->ending.front().second <= d->played) {
        WaveHeader *h = d->ending.front().first;
        d->ending.pop_front();
        handback(d, h);
    }
}

uint32_t waverender(void *, uint8_t *out, uint32_t frames) {
    WaveDevice *d = opendevice;
    if (!d) return 0;
    const uint32_t fb = uint32_t(d->format.blockalign());
    uint32_t done = 0;
    while (done < frames && !d->queue.empty()) {
        WaveHeader *h = d->queue.front();
        // A tail shorter than a frame is dropped: 10 bytes of 4-byte frames give whole = 8, two
        // frames. A block shorter than one frame gives n = 0 and passes straight to ending.
        const uint32_t whole = h->bytes - h->bytes % fb;
        const uint32_t n = std::min((whole - std::min(d->readoff, whole)) / fb, frames - done);
        if (n) {
            std::memcpy(out + size_t(done) * fb, static_cast<uint8_t *>(h->data) + d->readoff,
                        size_t(n) * fb);
            d->readoff += n * fb;
            done += n;
            d->rendered += n;
        }
        if (d->readoff >= whole) {
            d->readoff = 0;
            ++h->played;
            const bool loop = (h->flags & WAVEHDR_BEGINLOOP) && (h->flags & WAVEHDR_ENDLOOP);
            // A block with loops = 3 repeats while played is 1 and 2 and leaves at 3; loops of 0
            // or 1 play once. Without the whole > 0 test an empty block would go round its loops
            // for nothing.
            if (loop && h->played < h->loops && whole > 0) continue;
            d->queue.pop_front();
            d->ending.emplace_back(h, d->rendered);
        }
    }
    return done;
}

// Every block written is ready for the device: the whole queue goes to it at once (a looped
// block counts its loops), up to a second of frames.
uint32_t waveready(void *) {
    const WaveDevice *d = opendevice;
    if (!d) return 0;
    const uint64_t fb = uint64_t(d->format.blockalign()), limit = uint64_t(d->format.rate);
    uint64_t frames = 0;
    bool first = true;
    for (const WaveHeader *h : d->queue) {
        const uint64_t whole = h->bytes / fb;
        const bool loop = (h->flags & WAVEHDR_BEGINLOOP) && (h->flags & WAVEHDR_ENDLOOP);
        const uint64_t turns = loop && h->loops > h->played ? h->loops - h->played : 1;
        // Only the front block can be partly read. With 4-byte frames, 400 bytes, loops 3, played
        // 1 and readoff 100, this adds 100 * 2 - 25 = 175.
        frames += whole * turns - (first ? std::min<uint64_t>(d->readoff / fb, whole) : 0);
        first = false;
        if (frames >= limit) return uint32_t(limit);
    }
    return uint32_t(frames);
}

const AudioSource kWaveSource = {waveplayed, waverender, nullptr, waveready};

} // namespace

int32_t wavedevices() {
    return audioavailable() ? 1 : 0;
}

int32_t wavecaps(uint32_t *formats) {
    if (!formats) return WAVEERR_INVALPARAM;
    if (!audioavailable()) return WAVEERR_BADDEVICE;
    *formats = 0xFFF; // every format at the three rates
    return WAVE_OK;
}

int32_t waveopen(WaveDevice **device, const WaveFormat &f, WaveCallback callback,
                 uintptr_t instance) {
    if (!device) return WAVEERR_INVALPARAM;
    *device = nullptr;
    // With these channels and bits a frame is 1, 2 or 4 bytes, so the divisions by blockalign()
    // never meet zero.
    if ((f.channels != 1 && f.channels != 2) || (f.bits != 8 && f.bits != 16) || f.rate < 4000 ||
        f.rate > 48000)
        return WAVEERR_INVALPARAM;
    {
        auto hold = audiohold();
        if (opendevice) return WAVEERR_FAILED;
        if (!audioensure({f.rate, f.channels, f.bits})) return WAVEERR_NODRIVER;
        audioclear();
        opendevice = new WaveDevice;
        opendevice->format = f;
        opendevice->callback = callback;
        opendevice->instance = instance;
        *device = opendevice;
    }
    audiosetsource(&kWaveSource);
    return WAVE_OK;
}

int32_t waveprepare(WaveDevice *d, WaveHeader *h) {
    auto hold = audiohold();
    if (!d || d != opendevice) return WAVEERR_INVALHANDLE;
    if (!h || !h->data) return WAVEERR_INVALPARAM;
    if (h->flags & WAVEHDR_INQUEUE) return WAVEERR_STILLPLAYING;
    h->flags |= WAVEHDR_PREPARED;
    return WAVE_OK;
}

int32_t waveunprepare(WaveDevice *d, WaveHeader *h) {
    auto hold = audiohold();
    if (!d || d != opendevice) return WAVEERR_INVALHANDLE;
    if (!h) return WAVEERR_INVALPARAM;
    if (h->flags & WAVEHDR_INQUEUE) return WAVEERR_STILLPLAYING;
    h->flags &= ~WAVEHDR_PREPARED;
    return WAVE_OK;
}

int32_t wavewrite(WaveDevice *d, WaveHeader *h) {
    auto hold = audiohold();
    if (!d || d != opendevice) return WAVEERR_INVALHANDLE;
    if (!h || !h->data) return WAVEERR_INVALPARAM;
    if (!(h->flags & WAVEHDR_PREPARED)) return WAVEERR_UNPREPARED;
    if (h->flags & WAVEHDR_INQUEUE) return WAVEERR_STILLPLAYING;
    // Checked last, so a write that would fail anyway uses up no refusal.
    if (refusedwrites > 0) {
        --refusedwrites;
        return WAVEERR_STILLPLAYING;
    }
    h->flags = (h->flags & ~WAVEHDR_DONE) | WAVEHDR_INQUEUE;
    h->played = 0;
    d->queue.push_back(h);
    if (audiopumpqueued() == 0) audiopump(); // an idle device starts at once
    return WAVE_OK;
}

int32_t waveposition(WaveDevice *d, uint32_t *frames) {
    auto hold = audiohold();
    if (!d || d != opendevice) return WAVEERR_INVALHANDLE;
    if (!frames) return WAVEERR_INVALPARAM;
    // Rounded down to a whole period: played 1000 with a period of 256 gives 768.
    const uint64_t period = audioperiod();
    *frames = uint32_t(d->played / period * period);
    return WAVE_OK;
}

int32_t wavereset(WaveDevice *d) {
    auto hold = audiohold();
    if (!d || d != opendevice) return WAVEERR_INVALHANDLE;
    // Rendered blocks go back before queued ones, which keeps the order of writing.
    while (!d->ending.empty()) {
        WaveHeader *h = d->ending.front().first;
        d->ending.pop_front();
        handback(d, h);
    }
    while (!d->queue.empty()) {
        WaveHeader *h = d->queue.front();
        d->queue.pop_front();
        handback(d, h);
    }
    // The end frames in ending count from the same start as rendered, so both counters restart
    // only once that list is empty.
    d->readoff = 0;
    d->rendered = d->played = 0;
    audioclear();
    return WAVE_OK;
}

int32_t waveclose(WaveDevice *d) {
    {
        auto hold = audiohold();
        if (!d || d != opendevice) return WAVEERR_INVALHANDLE;
        if (!d->queue.empty() || !d->ending.empty()) return WAVEERR_STILLPLAYING;
        opendevice = nullptr;
        delete d;
        audioclear();
        audiopause(true);
    }
    // Until the source is dropped the pump may still call it; opendevice is null by then, so those
    // calls return at once.
    audiodropsource(&kWaveSource);
    return WAVE_OK;
}

// n replaces the refusals left; 0 cancels them.
void wavetestrefusewrites(int32_t n) {
    auto hold = audiohold();
    refusedwrites = n;
}

uint64_t wavedonecount() {
    return donecount.load();
}

} // namespace plat
