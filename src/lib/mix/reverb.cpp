#include "lib/mix/reverb.h"

#include "lib/mix/sndlog.h"

#include <array>
#include <cfloat>
#include <cmath>

namespace {

constexpr const char *kModule = "mix\\sfxrevc";
constexpr int32_t kMemory = 5700;

struct Line {
    int32_t start = 0, end = 0; // slots of the delay memory; end is the last
    int32_t read = 0, write = 0;
    float feedback = 0.0f;
    int32_t length = 0;
};

std::array<float, kMemory> memory;
std::array<Line, 4> lines;
bool ready;
float lowpass1, lowpass2;

constexpr float kGain[4] = {0.5f, 0.5f, 0.6f, 0.6f};

int32_t primeatleast(int32_t n) {
    if (n < 2) n = 2;
    for (;; ++n) {
        bool prime = true;
        for (int32_t d = 2; d * d <= n; ++d)
            if (n % d == 0) {
                prime = false;
                break;
            }
        if (prime) return n;
    }
}

// A dying tail decays into subnormal floats, which never reach zero and make every operation
// on them many times slower: what the network keeps is flushed to zero below the normal range.
inline float flushed(float x) {
    return std::fabs(x) < FLT_MIN ? 0.0f : x;
}

// Both positions move one slot before use; a line cycles through length - 1 slots.
inline float stage(Line &l, float x, float gain) {
    if (++l.write >= l.end) l.write = l.start;
    if (++l.read >= l.end) l.read = l.start;
    const float delayed = memory[size_t(l.read)];
    const float m = flushed(x + l.feedback);
    l.feedback = flushed(delayed * gain);
    memory[size_t(l.write)] = m;
    return flushed(delayed - gain * m);
}

} // namespace

int32_t iSNDfxinitreverb(int32_t rate) {
    if (rate > 22050) {
        SNDERROR(kModule, "iSNDfxinitreverb - RATES HIGHER THAN 22050 NOT SUPPORTED YET.\n");
        return -1;
    }
    memory.fill(0.0f);
    float f = 0.1f;
    int32_t start = 0;
    for (Line &l : lines) {
        l.length = primeatleast(int32_t(float(rate) * f));
        l.start = start;
        l.end = start + l.length - 1;
        l.read = l.start;
        l.write = l.end;
        l.feedback = 0.0f;
        start += l.length;
        f *= 0.7f;
    }
    ready = start <= kMemory;
    return 0;
}

void iSNDfxreverb(int32_t frames, float *buffer) {
    if (!ready) {
        for (int32_t i = 0; i < frames; ++i)
            buffer[i] = 0.0f;
        return;
    }
    for (int32_t i = 0; i < frames; ++i) {
        const float y0 = stage(lines[0], buffer[i], kGain[0]);
        const float y1 = stage(lines[1], y0, kGain[1]);
        lowpass1 = flushed(0.25f * y1 + 0.75f * lowpass1);
        const float y2 = stage(lines[2], lowpass1, kGain[2]);
        const float y3 = stage(lines[3], y2, kGain[3]);
        lowpass2 = flushed(0.25f * y3 + 0.75f * lowpass2);
        buffer[i] = lowpass2;
    }
}

int32_t sndreverblinelength(int32_t line) {
    return line >= 0 && line < 4 && ready ? lines[size_t(line)].length : 0;
}
