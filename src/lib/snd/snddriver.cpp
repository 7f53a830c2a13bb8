#include "lib/snd/snddriver.h"

#include "lib/mix/smixer.h"
#include "lib/mix/sndlog.h"
#include "lib/sys/bytes.h"
#include "platform/file.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace {

constexpr const char *kModule = "snd\\snddrv";

// Format and rate bits the capture driver plays: every format at 11,025, 22,050 and 44,100 Hz
// (the wave driver's rates).
constexpr int32_t kCaps = 0x0F | 0x200 | 0x800 | 0x2000;

struct Output {
    int32_t rate, channels, bits;
};

// The output the flags choose: rate and format by the old wave driver's order of preference.
bool chooseoutput(uint32_t flags, const char *caller, Output &out) {
    static constexpr struct {
        uint32_t bit;
        int32_t hz;
    } rates[] = {{0x800, 22050}, {0x200, 11025},  {0x2000, 44100},
                 {0x400, 16000}, {0x1000, 32000}, {0x100, 8000}};
    out.rate = 0;
    for (const auto &r : rates)
        if (flags & r.bit) {
            out.rate = r.hz;
            break;
        }
    if (!out.rate) {
        SNDERROR(kModule, "%s - NO VALID RATE SPECIFIED.\n", caller);
        return false;
    }
    if (!sndformatchoice(flags, &out.channels, &out.bits)) {
        SNDERROR(kModule, "%s - NO VALID FORMAT SPECIFIED.\n", caller);
        return false;
    }
    return true;
}

// ---- capture driver
// ------------------------------------------------------------------------------

bool capturing;
int32_t captureframebytes, capturechannels, capturebits;
std::vector<uint8_t> captured;
std::atomic<int64_t> capturedframes{0};

int32_t capturecaps() {
    return kCaps;
}

int32_t capturestart(uint32_t flags) {
    Output o;
    if (!chooseoutput(flags, "iSNDcapturestart", o)) return -1;
    capturing = true;
    captureframebytes = o.channels * o.bits / 8;
    capturechannels = o.channels;
    capturebits = o.bits;
    captured.clear();
    return 0;
}

int32_t capturestop() {
    capturing = false;
    return 0;
}

void captureserve() {
    if (!capturing || sndcaptureframes <= 0) return;
    const size_t at = captured.size();
    captured.resize(at + size_t(sndcaptureframes) * size_t(captureframebytes));
    iSNDmixbuf(captured.data() + at, sndcaptureframes);
    capturedframes.fetch_add(sndcaptureframes, std::memory_order_relaxed);
}

} // namespace

const SNDdriver snddirectdriver = {"streaming buffer", iSNDdirectcaps, iSNDdirectstart,
                                   iSNDdirectstop, iSNDdirectserve};
const SNDdriver sndwaveoutdriver = {"wave", iSNDwaveoutcaps, iSNDwaveoutstart, iSNDwaveoutstop,
                                    iSNDwaveoutserve};
const SNDdriver sndcapturedriver = {"capture", capturecaps, capturestart, capturestop,
                                    captureserve};

int32_t sndcaptureframes = 224;

int64_t sndcapturedframes() {
    return capturedframes.load(std::memory_order_relaxed);
}

std::vector<uint8_t> sndcapturetake() {
    std::vector<uint8_t> out;
    out.swap(captured);
    return out;
}

bool sndcapturewav(const char *path, int32_t rate) {
    if (!path || !*path || captureframebytes <= 0) return false;
    // The file holds every start of the sound since the program began (a game turns the sound
    // off and on around its fly-in, and the front end again after it), each stop writing it
    // whole, so the file the program leaves is all it played. A change of rate or frame size
    // starts it anew.
    static std::vector<uint8_t> data;
    static int32_t dataRate = 0, dataFrameBytes = 0;
    if (rate != dataRate || captureframebytes != dataFrameBytes) {
        capturedframes.fetch_sub(int64_t(data.size() / size_t(std::max(dataFrameBytes, 1))));
        data.clear();
    }
    dataRate = rate;
    dataFrameBytes = captureframebytes;
    const std::vector<uint8_t> session = sndcapturetake();
    data.insert(data.end(), session.begin(), session.end());
    // A RIFF file holds at most 4 GB less its header: a longer take keeps its start.
    const size_t limit = size_t(0xFFFFFFFFu) - 44;
    if (data.size() > limit) data.resize(limit - limit % size_t(captureframebytes));
    uint8_t head[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    putle32(head + 4, uint32_t(36 + data.size()));
    putle32(head + 16, 16);
    putle16(head + 20, 1); // integer samples
    putle16(head + 22, uint16_t(capturechannels));
    putle32(head + 24, uint32_t(rate));
    putle32(head + 28, uint32_t(rate * captureframebytes));
    putle16(head + 32, uint16_t(captureframebytes));
    putle16(head + 34, uint16_t(capturebits));
    std::memcpy(head + 36, "data", 4);
    putle32(head + 40, uint32_t(data.size()));
    const int fd = plat::fileopen(path, plat::FILE_WRITE | plat::FILE_CREATE | plat::FILE_TRUNCATE);
    if (fd < 0) return false;
    const bool ok = plat::filewrite(fd, head, sizeof head) == int64_t(sizeof head) &&
                    plat::filewrite(fd, data.data(), data.size()) == int64_t(data.size());
    plat::fileclose(fd);
    return ok;
}

bool sndformatchoice(uint32_t flags, int32_t *channels, int32_t *bits) {
    if (flags & 0x8)
        *channels = 2, *bits = 16;
    else if (flags & 0x2)
        *channels = 2, *bits = 8;
    else if (flags & 0x4)
        *channels = 1, *bits = 16;
    else if (flags & 0x1)
        *channels = 1, *bits = 8;
    else
        return false;
    return true;
}
