// The wave output driver: a ring of 3 to 32 equal blocks queued on the wave device; the
// device's callback counts the blocks that come back and the service, once per server step,
// mixes each into its block again and queues it, in order. Start and stop run on the window
// thread, the service on the timer thread under the sound lock; the callback runs on the
// device's pump and touches only the done counter.
#include "lib/mix/smixer.h"
#include "lib/mix/sndlog.h"
#include "lib/snd/snddriver.h"
#include "platform/clock.h"
#include "platform/wavedevice.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr const char *kModule = "snd\\sndwave";

// How long the block-size probe waits for the device's position to move (real time; on the
// virtual clock each wait is a millisecond of it).
constexpr int32_t kProbeWaits = 2000;
// How many of the position's steps the probe sees before it takes the smallest.
constexpr int32_t kProbeSteps = 4;

struct Block {
    std::unique_ptr<uint8_t[]> memory;
    std::unique_ptr<plat::WaveHeader> header;
    // Which of the four allocations and locks took place, for the stop.
    bool memoryallocated = false, memorylocked = false;
    bool headerallocated = false, headerlocked = false;
};

struct Wave {
    plat::WaveDevice *device = nullptr;
    plat::WaveFormat format;
    bool open = false;
    std::atomic<bool> playing{false}; // read by the device's callback on the pump's thread
    int32_t bufferframes = 0, count = 0;
    std::array<Block, 32> blocks;
    std::atomic<int32_t> done{-1};
    int32_t next = 0;
    int32_t retry = 0;
} wo;

int32_t (*bufsizeprobe)(int32_t, int32_t, int32_t) = iSNDwaveoutbufsize;

int32_t wavefail(const char *text) {
    SNDERROR(kModule, "%s", text);
    return -1;
}

void freeblocks() {
    for (Block &b : wo.blocks) {
        if (b.memorylocked || b.memoryallocated) b.memory.reset();
        if (b.headerlocked || b.headerallocated) b.header.reset();
        b.memoryallocated = b.memorylocked = b.headerallocated = b.headerlocked = false;
    }
}

} // namespace

int32_t iSNDwaveoutcaps() {
    if (plat::wavedevices() == 0) return 0;
    uint32_t formats = 0;
    if (plat::wavecaps(&formats) != 0) return wavefail("iSNDwaveoutcaps - ERROR GETTING CAPS.\n");
    int32_t answer = 0;
    static constexpr int32_t rates[3] = {0x200, 0x800, 0x2000};
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t f = 0; f < 4; ++f)
            if (formats & (1u << (4 * r + f))) answer |= rates[r] | (1 << f);
    return answer;
}

int32_t sndwaveoutcount(int32_t rate, int32_t *frames) {
    const int32_t total = rate * 350 / 1000;
    int32_t count = total / *frames;
    if (total % *frames > *frames / 10) ++count;
    if (count < 3) count = 3;
    while (count > 32) {
        count /= 2;
        *frames *= 2;
    }
    return count;
}

int32_t sndwaveoutgranule(int32_t granule) {
    if (granule < 1 || granule > 65536) {
        SNDERROR(kModule, "iSNDwaveoutbufsize - NUMFRAMES OF %i SEEMS ABNORMAL.\n", granule);
        return 1024;
    }
    return (granule + 15) & ~15;
}

int32_t iSNDwaveoutbufsize(int32_t channels, int32_t bits, int32_t rate) {
    const plat::WaveFormat format{channels, rate, bits};
    plat::WaveDevice *device = nullptr;
    if (plat::waveopen(&device, format, nullptr, 0) != 0)
        return wavefail("iSNDwaveoutbufsize - ERROR OPENING WAVEOUT.\n");
    constexpr int32_t kFrames = 688;
    const size_t bytes = size_t(kFrames) * size_t(format.blockalign());
    std::unique_ptr<uint8_t[]> memory(new (std::nothrow) uint8_t[bytes]);
    std::unique_ptr<plat::WaveHeader> header(new (std::nothrow) plat::WaveHeader);
    if (!memory || !header) {
        plat::waveclose(device);
        return wavefail("iSNDwaveoutbufsize - COULDN'T ALLOCATE BUFFERS.\n");
    }
    header->data = memory.get();
    header->bytes = uint32_t(bytes);
    header->user = 0;
    header->flags = plat::WAVEHDR_BEGINLOOP | plat::WAVEHDR_ENDLOOP;
    header->loops = 100;
    iSNDmixbuf(memory.get(), kFrames);
    if (plat::waveprepare(device, header.get()) != 0) {
        plat::waveclose(device);
        return wavefail("iSNDwaveoutbufsize - ERROR PREPARING HEADER.\n");
    }
    if (plat::wavewrite(device, header.get()) != 0) {
        plat::waveclose(device);
        return wavefail("iSNDwaveoutbufsize - ERROR WRITING TO WAVEOUT.\n");
    }
    // The device's position moves in whole steps: a step between two readings is its granule.
    // A reading made late (this thread held up on a busy machine) sees two or more steps at
    // once, and a granule several times too large leaves the ring fewer, longer blocks: one of
    // them always held back and each refilled only once wholly played, the device then keeps
    // far less than the ring queued. So the smallest of the first few steps counts. The wait is
    // bounded; a device that never moves answers 0 (reported below).
    uint32_t last = 0, now = 0;
    plat::waveposition(device, &last);
    int32_t granule = 0, steps = 0;
    for (int32_t i = 0; i < kProbeWaits && steps < kProbeSteps; ++i) {
        plat::idle();
        plat::waveposition(device, &now);
        if (now == last) continue;
        const int32_t step = int32_t(now - last);
        if (steps++ == 0 || step < granule) granule = step;
        last = now;
    }
    if (plat::wavereset(device) != 0) {
        plat::waveclose(device);
        return wavefail("iSNDwaveoutbufsize - ERROR RESETTING WAVEOUT.\n");
    }
    if (plat::waveclose(device) != 0)
        return wavefail("iSNDwaveoutbufsize - ERROR CLOSING WAVEOUT.\n");
    return sndwaveoutgranule(granule);
}

void iSNDwaveoutdone(plat::WaveDevice *, uint32_t message, uintptr_t, uintptr_t, uintptr_t) {
    if (message == plat::WAVEMSG_DONE && wo.playing) wo.done.fetch_add(1);
}

namespace {
void donecallback(plat::WaveDevice *d, uint32_t message, uintptr_t instance, uintptr_t p1,
                  uintptr_t p2) {
    iSNDwaveoutdone(d, message, instance, p1, p2);
}
} // namespace

int32_t iSNDwaveoutstart(uint32_t flags) {
    if (wo.playing) return -1;
    int32_t rate = 0;
    if (flags & 0x800)
        rate = 22050;
    else if (flags & 0x200)
        rate = 11025;
    else if (flags & 0x2000)
        rate = 44100;
    else
        return wavefail("iSNDwaveoutstart - NO VALID RATE SPECIFIED.\n");
    int32_t channels, bits;
    if (!sndformatchoice(flags, &channels, &bits))
        return wavefail("iSNDwaveoutstart - NO VALID FORMAT SPECIFIED.\n");
    wo.format = {channels, rate, bits};
    int32_t frames = bufsizeprobe(channels, bits, rate);
    if (frames <= 0) return -1;
    wo.count = sndwaveoutcount(rate, &frames);
    wo.bufferframes = frames;
    wo.next = 0;
    wo.done = -1;
    wo.retry = 0;
    if (!wo.open) {
        if (plat::waveopen(&wo.device, wo.format, donecallback, 0) != 0)
            return wavefail("iSNDwaveoutstart - ERROR OPENING WAVEOUT.\n");
        wo.open = true;
    }
    const size_t bytes = size_t(wo.bufferframes) * size_t(wo.format.blockalign());
    for (int32_t i = 0; i < wo.count; ++i) {
        Block &b = wo.blocks[size_t(i)];
        b.memory.reset(new (std::nothrow) uint8_t[bytes]);
        if (!b.memory) return wavefail("iSNDwaveoutstart - COULDN'T ALLOCATE BUFFERS.\n");
        b.memoryallocated = b.memorylocked = true;
        b.header.reset(new (std::nothrow) plat::WaveHeader);
        if (!b.header) return wavefail("iSNDwaveoutstart - COULDN'T ALLOCATE WAVE HEADERS.\n");
        b.headerallocated = b.headerlocked = true;
        b.header->data = b.memory.get();
        b.header->bytes = uint32_t(bytes);
        b.header->flags = 0;
        b.header->loops = 0;
        b.header->user = uintptr_t(i);
        iSNDmixbuf(b.memory.get(), wo.bufferframes);
        if (plat::waveprepare(wo.device, b.header.get()) != 0)
            return wavefail("iSNDwaveoutstart - ERROR PREPARING WAVE HEADERS.\n");
    }
    wo.playing = true;
    for (int32_t i = 0; i < wo.count; ++i)
        if (plat::wavewrite(wo.device, wo.blocks[size_t(i)].header.get()) != 0)
            return wavefail("iSNDwaveoutstart - ERROR WRITING TO WAVEOUT.\n");
    return 0;
}

void iSNDwaveoutserve() {
    while (wo.done.load() > 0 && wo.playing) {
        Block &b = wo.blocks[size_t(wo.next)];
        if (!wo.retry) iSNDmixbuf(b.memory.get(), wo.bufferframes);
        const int32_t r = plat::wavewrite(wo.device, b.header.get());
        if (r == plat::WAVE_OK) {
            wo.done.fetch_sub(1);
            wo.next = (wo.next + 1) % wo.count;
            wo.retry = 0;
            continue;
        }
        switch (r) {
        case plat::WAVEERR_STILLPLAYING: wo.retry = 1; break;
        case plat::WAVEERR_INVALHANDLE:
            SNDERROR(kModule, "iSNDwaveoutserve - ERROR WRITING TO WAVEOUT, INVALID HANDLE.\n");
            break;
        case plat::WAVEERR_NODRIVER:
            SNDERROR(kModule, "iSNDwaveoutserve - ERROR WRITING TO WAVEOUT, NO DRIVER.\n");
            break;
        case plat::WAVEERR_NOMEM:
            SNDERROR(kModule, "iSNDwaveoutserve - ERROR WRITING TO WAVEOUT, NO MEMORY.\n");
            break;
        case plat::WAVEERR_UNPREPARED:
            SNDERROR(kModule, "iSNDwaveoutserve - ERROR WRITING TO WAVEOUT, HEADER UNPREPARED.\n");
            break;
        default:
            SNDERROR(kModule, "iSNDwaveoutserve - UNKNOWN ERROR %i WRITING TO WAVEOUT.\n", r);
            break;
        }
        return;
    }
}

int32_t iSNDwaveoutstop() {
    if (wo.playing) {
        wo.playing = false;
        if (plat::wavereset(wo.device) != 0)
            return wavefail("iSNDwaveoutstop - ERROR RESETTING WAVEOUT.\n");
    }
    if (wo.open) {
        if (plat::waveclose(wo.device) != 0)
            return wavefail("iSNDwaveoutstop - ERROR CLOSING WAVEOUT.\n");
        wo.open = false;
        wo.device = nullptr;
        freeblocks();
    }
    return 0;
}

SNDwaveoutstate iSNDwaveoutstate() {
    return {wo.open, wo.playing, wo.bufferframes, wo.count, wo.done.load(), wo.next, wo.retry};
}

void sndwaveoutsetprobe(int32_t (*probe)(int32_t, int32_t, int32_t)) {
    bufsizeprobe = probe ? probe : iSNDwaveoutbufsize;
}
