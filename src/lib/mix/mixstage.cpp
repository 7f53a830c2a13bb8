// Level stages, resamplers, output stages and the clear routine of both sets.
#include "lib/mix/mixstage.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// ---- float level stages ------------------------------------------------------------------------

constexpr float kLevelScale = 0.007874015f; // 1/127

// The mix adds source times gain per side. A silent side has gain 0 and a full-level one
// gain 1 (adding x * 0 or x * 1 is exactly adding nothing or x), so one loop serves every
// case but the silent voice, and each case sums exactly as its own loop would.
void floatnothing(SNDlevelstate *, int32_t, const void *, void *) {}

// Takes two frames a pass with SSE2 and single frames after that. The accumulator is loaded
// unaligned, because a pass may begin at any of its frames.
template <int Channels>
void floatmix(SNDlevelstate *state, int32_t frames, const void *source, void *accumulator) {
    const float *s = static_cast<const float *>(source);
    float *acc = static_cast<float *>(accumulator);
    const float lg = state->leftgain, rg = state->rightgain;
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128 g = _mm_setr_ps(lg, rg, lg, rg);
    for (; i + 2 <= frames; i += 2) {
        __m128 v;
        if constexpr (Channels == 2)
            v = _mm_loadu_ps(s + 2 * i);
        else {
            // Loads exactly two mono samples, eight bytes, so nothing past the pair is read, then
            // doubles them: (a, b) becomes (a, a, b, b).
            const __m128 m = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double *>(s + i)));
            v = _mm_unpacklo_ps(m, m);
        }
        _mm_storeu_ps(acc + 2 * i, _mm_add_ps(_mm_loadu_ps(acc + 2 * i), _mm_mul_ps(v, g)));
    }
#endif
    for (; i < frames; ++i) {
        acc[2 * i] += s[Channels * i] * lg;
        acc[2 * i + 1] += s[Channels * i + Channels - 1] * rg;
    }
}

// Silent and full-level sides cost no multiplication in the rules: a silent side adds
// nothing, a full one adds the source unscaled (but one side alone is scaled even at 127).
template <int Channels> void floatsetlevels(SNDlevelstate *state, int32_t left, int32_t right) {
    const float l = float(left) * kLevelScale, r = float(right) * kLevelScale;
    if (left == 0 && right == 0) {
        state->leftgain = state->rightgain = 0.0f;
        *state->mixslot = floatnothing;
        return;
    }
    if (left == 0)
        state->leftgain = 0.0f, state->rightgain = r;
    else if (right == 0)
        state->leftgain = l, state->rightgain = 0.0f;
    else {
        // Level 127 maps to exactly 1.0 rather than to the rounded product; 64 gives about 0.504.
        state->leftgain = left == 127 ? 1.0f : l;
        state->rightgain = right == 127 ? 1.0f : r;
    }
    *state->mixslot = floatmix<Channels>;
}

// Keeps the slot addresses in the state so that floatsetlevels can swap the voice's mix loop
// later. The voice stays silent until levels are first set.
template <int Channels>
void floatlevelinit(SNDlevelstate *state, SNDlevelmix *mixslot, SNDlevelset *setslot) {
    *state = {};
    state->mixslot = mixslot;
    state->setslot = setslot;
    *setslot = floatsetlevels<Channels>;
    *mixslot = floatnothing;
}

// ---- integer level stages ----------------------------------------------------------------------

inline int16_t saturate16(int32_t v) {
    return int16_t(std::clamp(v, -32768, 32767));
}

// Puts both sample widths on the 16-bit scale: 8-bit -128 becomes -32768 and 127 becomes 32512,
// while 16-bit samples pass unchanged.
template <typename Sample> inline int32_t as16(Sample s) {
    if constexpr (sizeof(Sample) == 1)
        return int32_t(s) * 256;
    else
        return s;
}

// One loop for all levels: the high half of value * (level * 256), added with saturation.
template <typename Sample, int Channels>
void integermix(SNDlevelstate *state, int32_t frames, const void *source, void *accumulator) {
    const Sample *s = static_cast<const Sample *>(source);
    int16_t *acc = static_cast<int16_t *>(accumulator);
    // With words of level * 256, the product's high half is value * level / 256, about half scale
    // at level 127: 10000 * 32512 >> 16 is 4960. The integer output stages make up for the missing
    // factor of two.
    const int32_t lg = state->leftword, rg = state->rightword;
    int32_t i = 0;
#if defined(__SSE2__)
    // Four frames a pass: the high half of the signed product, added with saturation.
    const __m128i g = _mm_setr_epi16(int16_t(lg), int16_t(rg), int16_t(lg), int16_t(rg),
                                     int16_t(lg), int16_t(rg), int16_t(lg), int16_t(rg));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= frames; i += 4, s += 4 * Channels, acc += 8) {
        __m128i v;
        if constexpr (sizeof(Sample) == 2 && Channels == 2) {
            v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
        } else if constexpr (sizeof(Sample) == 2) {
            v = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(s));
            v = _mm_unpacklo_epi16(v, v);
        } else if constexpr (Channels == 2) {
            v = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(s));
            v = _mm_unpacklo_epi8(zero, v);
        } else {
            int32_t four;
            std::memcpy(&four, s, 4);
            v = _mm_unpacklo_epi8(zero, _mm_cvtsi32_si128(four));
            v = _mm_unpacklo_epi16(v, v);
        }
        __m128i *a = reinterpret_cast<__m128i *>(acc);
        // The packed high half rounds down just as the shift by 16 below does, so a frame sums the
        // same in either loop.
        _mm_storeu_si128(a, _mm_adds_epi16(_mm_loadu_si128(a), _mm_mulhi_epi16(v, g)));
    }
#endif
    for (; i < frames; ++i, s += Channels, acc += 2) {
        const int32_t l = (as16(s[0]) * lg) >> 16;
        const int32_t r = (as16(s[Channels - 1]) * rg) >> 16;
        acc[0] = saturate16(acc[0] + l);
        acc[1] = saturate16(acc[1] + r);
    }
}

// Levels must stay within 0..127: 127 * 256 is 32512, while 128 * 256 would no longer fit a signed
// 16-bit word. The mix loop is left alone, since a word of 0 simply adds 0.
void integersetlevels(SNDlevelstate *state, int32_t left, int32_t right) {
    state->leftword = int16_t(left * 256);
    state->rightword = int16_t(right * 256);
}

template <typename Sample, int Channels>
void integerlevelinit(SNDlevelstate *state, SNDlevelmix *mixslot, SNDlevelset *setslot) {
    *state = {};
    state->mixslot = mixslot;
    state->setslot = setslot;
    *setslot = integersetlevels;
    *mixslot = integermix<Sample, Channels>;
}

// ---- resamplers
// ----------------------------------------------------------------------------------

// Source frames are copied here behind the held frames, never written in front of the codec's
// output: that may point into sample memory.
alignas(16) uint8_t scratch[(SNDMAXSOURCEFRAMES + 8) * 8];

// Whole source frames passed after n steps of a 16.16 step from the given fraction, multiplied in
// 64 bits so the product can't wrap. Step 0x18000, n 4, fraction 0x8000: 0x68000 >> 16 is 6.
inline uint32_t frames16(uint32_t step, int32_t n, uint32_t fraction) {
    return uint32_t((uint64_t(step) * uint32_t(n) + fraction) >> 16);
}

// Linear interpolation between a source frame and the next one. A run asks the codec only for new
// frames, so those it will read again are held in the state and put in front of the next delivery.
// The needed function comes first, then its run with the same n, both working from the same step,
// fraction and held flags.
template <typename Sample, int Channels> struct Interpolating {
    static constexpr size_t framebytes = sizeof(Sample) * Channels;

    static void reset(SNDresamplestate *s) {
        s->index = 0;
        s->fraction = 0;
        s->held1 = s->held2 = false;
        s->skip = 0;
        std::memset(s->frame1, 0, sizeof s->frame1);
        std::memset(s->frame2, 0, sizeof s->frame2);
    }

    static int32_t unitneeded(SNDresamplestate *, int32_t n) { return n; }
    // Passes the codec's own buffer on without a copy, so the frames reached through *out are only
    // to be read: they may lie in sample memory.
    static void unitrun(SNDresamplestate *, int32_t, const void *source, void **out) {
        *out = const_cast<void *>(source);
    }

    // The last frame of a run: the resampler's own arithmetic, not the kernel's.
    static void lastframe(const Sample *a, uint32_t fraction, Sample *out) {
        const Sample *b = a + Channels;
        for (int c = 0; c < Channels; ++c) {
            if constexpr (std::is_same_v<Sample, float>) {
                const float f = float(fraction) * (1.0f / 65536.0f);
                out[c] = (1.0f - f) * a[c] + f * b[c];
            } else {
                // The weights add up to 65535 and the shifts round down, so a steady 100 comes out
                // as 99. The factor of 256 carries eight more bits through both products.
                const int64_t x = (int64_t(a[c]) * 256 * (65535 - int64_t(fraction))) >> 16;
                const int64_t y = (int64_t(b[c]) * 256 * int64_t(fraction)) >> 16;
                out[c] = Sample((x + y) >> 8);
            }
        }
    }

    // Interpolates n frames of the combined source from index p; answers the index of the
    // last output frame and leaves the fraction after the last advance in *fraction.
    static int32_t interpolate(SNDresamplestate *s, int32_t n, const Sample *combined, Sample *out,
                               int32_t p, uint32_t *fraction) {
        // The 16-bit fraction moves to the top of a 32-bit word, so its overflow is the carry into
        // the next frame. Step 0x18000 becomes si 1 and sf 0x80000000.
        uint32_t f32 = s->fraction << 16;
        const int32_t si = int32_t(s->step >> 16);
        const uint32_t sf = (s->step & 0xFFFF) << 16;
        // The kernel makes all but the last frame and leaves p and f32 on that one. n must be at
        // least 1; a one-frame run gives the kernel nothing to do.
        sndinterpolate<Sample, Channels>(n - 1, combined, out, &p, &f32, si, sf);
        lastframe(combined + size_t(p) * Channels, f32 >> 16, out + size_t(n - 1) * Channels);
        // The fraction advances once more but p does not: the callers need the last output's index
        // to find the frames to hold.
        f32 += sf;
        *fraction = f32 >> 16;
        return p;
    }

    // Puts the held frames (second, then first) in front of count delivered frames.
    static const Sample *combine(SNDresamplestate *s, const void *source, int32_t count) {
        if (!s->held1 && !s->held2) return static_cast<const Sample *>(source);
        uint8_t *p = scratch;
        if (s->held2) std::memcpy(p, s->frame2, framebytes), p += framebytes;
        if (s->held1) std::memcpy(p, s->frame1, framebytes), p += framebytes;
        if (count > 0) std::memcpy(p, source, size_t(count) * framebytes);
        // The scratch buffer is shared by all voices, so the result lasts only until the next run
        // that combines.
        return reinterpret_cast<const Sample *>(scratch);
    }

    // Also stores the skip for the run after this one, so it must be called exactly once per run,
    // before downrun. Step 0x20000, n 4, fraction 0, nothing held: the last output reads frames 6
    // and 7, so first is 7 and need is 8. The next run starts on frame 8, one past the held frame
    // 7, so skip becomes 1.
    static int32_t downneeded(SNDresamplestate *s, int32_t n) {
        const int32_t first = int32_t(frames16(s->step, n - 1, s->fraction)) + 1;
        const int32_t need = first + s->skip + (s->held1 ? 0 : 1);
        s->skip = int32_t(frames16(s->step, n, s->fraction)) - first;
        return need;
    }

    static void downrun(SNDresamplestate *s, int32_t n, const void *source, void **out) {
        const int32_t first = int32_t(frames16(s->step, n - 1, s->fraction)) + 1;
        // The same count downneeded asked for: index holds the skip it used, and fraction and
        // held1 have not changed since.
        const int32_t count = s->index + first + 1 - (s->held1 ? 1 : 0);
        const Sample *combined = combine(s, source, count);
        Sample *o = static_cast<Sample *>(*out);
        uint32_t fraction;
        const int32_t last = interpolate(s, n, combined, o, s->index, &fraction);
        // A step above one frame moves beyond last, so last + 1 is the earliest frame the next run
        // can want; index then counts from this held frame.
        std::memcpy(s->frame1, combined + size_t(last + 1) * Channels, framebytes);
        s->held1 = true;
        s->fraction = fraction;
        s->index = s->skip;
    }

    // Leaves the state untouched. Step 0x8000, n 4, fraction 0, nothing held: the last output lies
    // at 1.5 and reads frames 1 and 2, so three frames are needed; with frame 2 held, the next run
    // needs two.
    static int32_t upneeded(SNDresamplestate *s, int32_t n) {
        const int32_t first = int32_t(frames16(s->step, n - 1, s->fraction)) + 1;
        return first + (s->held1 ? 0 : 1) - (s->held2 ? 1 : 0);
    }

    static void uprun(SNDresamplestate *s, int32_t n, const void *source, void **out) {
        const int32_t first = int32_t(frames16(s->step, n - 1, s->fraction)) + 1;
        const int32_t count = first + 1 - (s->held1 ? 1 : 0) - (s->held2 ? 1 : 0);
        const Sample *combined = combine(s, source, count);
        Sample *o = static_cast<Sample *>(*out);
        uint32_t fraction;
        // The fraction alone shows whether the last advance moved on. With step 0x8000, 0x4000
        // goes to 0xC000, not below the step, so there was no carry; 0xC000 wraps to 0x4000, below
        // it, so there was one.
        const int32_t last = interpolate(s, n, combined, o, 0, &fraction);
        // No carry on the last advance: the next run starts on the same source frame.
        s->held2 = fraction >= s->step;
        if (s->held2) std::memcpy(s->frame2, combined + size_t(last) * Channels, framebytes);
        std::memcpy(s->frame1, combined + size_t(last + 1) * Channels, framebytes);
        s->held1 = true;
        s->fraction = fraction;
        s->index = 0;
    }

    static void setstep(SNDresamplestate *s, uint32_t step) {
        const uint32_t old = s->step;
        // Held frames, index and skip keep their meaning while both steps lie on the same side of
        // 0x10000, so such a change goes on without a break. Crossing over, or entering or leaving
        // unit step, starts afresh.
        if ((old > 0xFFFF || step > 0xFFFF) && old != step && (old <= 0x10000 || step <= 0x10000))
            reset(s);
        s->step = step;
        if (step < 0x10000) {
            *s->neededslot = upneeded;
            *s->runslot = uprun;
        } else if (step > 0x10000) {
            *s->neededslot = downneeded;
            *s->runslot = downrun;
        } else {
            *s->neededslot = unitneeded;
            *s->runslot = unitrun;
        }
    }

    static void init(SNDresamplestate *s, SNDsetstep *setstepslot, SNDframesneeded *neededslot,
                     SNDresamplerun *runslot) {
        *s = {};
        s->skip = 1;
        s->setstepslot = setstepslot;
        s->neededslot = neededslot;
        s->runslot = runslot;
        *setstepslot = setstep;
        *neededslot = unitneeded;
        *runslot = unitrun;
    }
};

// Zero-order hold (float set, low quality).
template <int Channels> struct Nearest {
    static constexpr size_t framebytes = sizeof(float) * Channels;

    // Changes nothing in the state, so run can call it again for the same count. From fraction 0
    // with n 4, step 0x8000 takes 2 frames and step 0x20000 takes 8, those passed over included.
    static int32_t needed(SNDresamplestate *s, int32_t n) {
        const int32_t held = s->held1 ? 1 : 0;
        if (s->step < 0x10000) return int32_t(frames16(s->step, n - 1, s->fraction)) + 1 - held;
        if (s->step == 0x10000) return n;
        return int32_t(frames16(s->step, n, s->fraction)) - held;
    }

    static void run(SNDresamplestate *s, int32_t n, const void *source, void **out) {
        if (s->step == 0x10000) {
            *out = const_cast<void *>(source);
            return;
        }
        const float *combined = static_cast<const float *>(source);
        if (s->held1) {
            const int32_t count = needed(s, n);
            std::memcpy(scratch, s->frame1, framebytes);
            if (count > 0) std::memcpy(scratch + framebytes, source, size_t(count) * framebytes);
            combined = reinterpret_cast<const float *>(scratch);
        }
        float *o = static_cast<float *>(*out);
        uint32_t f32 = s->fraction << 16;
        const int32_t si = int32_t(s->step >> 16);
        const uint32_t sf = (s->step & 0xFFFF) << 16;
        int32_t p = 0, last = 0;
        for (int32_t k = 0; k < n; ++k) {
            std::memcpy(o + size_t(k) * Channels, combined + size_t(p) * Channels, framebytes);
            last = p;
            const uint32_t before = f32;
            f32 += sf;
            // An unsigned sum smaller than before has wrapped, which is the carry of one source
            // frame.
            p += si + (f32 < before ? 1 : 0);
        }
        s->fraction = f32 >> 16;
        // Upsampling that ends without moving on repeats its last frame next time.
        s->held1 = p == last;
        if (s->held1) std::memcpy(s->frame1, combined + size_t(last) * Channels, framebytes);
    }

    static void setstep(SNDresamplestate *s, uint32_t step) {
        s->step = step;
        // A frame is held only to be repeated, and from unit step up every output moves on to a
        // new one.
        if (step >= 0x10000) s->held1 = false;
    }

    static void init(SNDresamplestate *s, SNDsetstep *setstepslot, SNDframesneeded *neededslot,
                     SNDresamplerun *runslot) {
        *s = {};
        s->setstepslot = setstepslot;
        s->neededslot = neededslot;
        s->runslot = runslot;
        *setstepslot = setstep;
        *neededslot = needed;
        *runslot = run;
    }
};

// ---- output stages
// -------------------------------------------------------------------------------

void floatoutm8(int32_t frames, const void *accumulator, void *output) {
    const float *a = static_cast<const float *>(accumulator);
    uint8_t *o = static_cast<uint8_t *>(output);
    for (int32_t i = 0; i < frames; ++i) {
        const float s = a[2 * i] + a[2 * i + 1];
        // The sum of both sides spans twice the 16-bit range, so a shift by 9 halves it and drops
        // to 8 bits: 4000 >> 9 is 7, stored as 135. Clipping comes first, since converting a float
        // outside the integer's range is undefined.
        o[i] = s > 65534.0f ? 255 : s < -65536.0f ? 0 : uint8_t((int32_t(s) >> 9) + 128);
    }
}

void floatouts8(int32_t frames, const void *accumulator, void *output) {
    const float *a = static_cast<const float *>(accumulator);
    uint8_t *o = static_cast<uint8_t *>(output);
    for (int32_t i = 0; i < 2 * frames; ++i) {
        const float v = a[i];
        o[i] = v >= 32768.0f ? 255 : v < -32768.0f ? 0 : uint8_t((int32_t(v) >> 8) + 128);
    }
}

void floatoutm16(int32_t frames, const void *accumulator, void *output) {
    const float *a = static_cast<const float *>(accumulator);
    int16_t *o = static_cast<int16_t *>(output);
    for (int32_t i = 0; i < frames; ++i) {
        const float s = a[2 * i] + a[2 * i + 1];
        o[i] = s > 65534.0f ? 32767 : s < -65536.0f ? -32768 : int16_t(int32_t(s) >> 1);
    }
}

void floatouts16(int32_t frames, const void *accumulator, void *output) {
    const float *a = static_cast<const float *>(accumulator);
    int16_t *o = static_cast<int16_t *>(output);
    int32_t i = 0;
#if defined(__SSE2__)
    // Clipping before the truncation gives what truncating and then clipping would.
    const __m128 hi = _mm_set1_ps(32767.0f), lo = _mm_set1_ps(-32768.0f);
    for (; i + 8 <= 2 * frames; i += 8) {
        // Without this a value too large for 32 bits would convert to the most negative integer,
        // and a loud peak would flip its sign.
        const __m128 x = _mm_max_ps(_mm_min_ps(_mm_loadu_ps(a + i), hi), lo);
        const __m128 y = _mm_max_ps(_mm_min_ps(_mm_loadu_ps(a + i + 4), hi), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + i),
                         _mm_packs_epi32(_mm_cvttps_epi32(x), _mm_cvttps_epi32(y)));
    }
#endif
    for (; i < 2 * frames; ++i) {
        const float v = a[i];
        o[i] = v >= 32767.0f ? 32767 : v <= -32768.0f ? -32768 : int16_t(int32_t(v));
    }
}

// Flipping the top bit turns the signed high byte into an unsigned one: 0 gives 128, 32767 gives
// 255 and -32768 gives 0.
inline uint8_t highbyteunsigned(int32_t v) {
    return uint8_t((uint16_t(saturate16(v)) >> 8) ^ 0x80);
}

// No halving here, unlike the float stage: integermix leaves values at about half scale, so left
// plus right is already their average at full scale.
void intoutm8(int32_t frames, const void *accumulator, void *output) {
    const int16_t *a = static_cast<const int16_t *>(accumulator);
    uint8_t *o = static_cast<uint8_t *>(output);
    for (int32_t i = 0; i < frames; ++i)
        o[i] = highbyteunsigned(a[2 * i] + a[2 * i + 1]);
}

void intouts8(int32_t frames, const void *accumulator, void *output) {
    const int16_t *a = static_cast<const int16_t *>(accumulator);
    uint8_t *o = static_cast<uint8_t *>(output);
    for (int32_t i = 0; i < 2 * frames; ++i)
        o[i] = highbyteunsigned(2 * a[i]);
}

void intoutm16(int32_t frames, const void *accumulator, void *output) {
    const int16_t *a = static_cast<const int16_t *>(accumulator);
    int16_t *o = static_cast<int16_t *>(output);
    for (int32_t i = 0; i < frames; ++i)
        o[i] = saturate16(a[2 * i] + a[2 * i + 1]);
}

void intouts16(int32_t frames, const void *accumulator, void *output) {
    const int16_t *a = static_cast<const int16_t *>(accumulator);
    int16_t *o = static_cast<int16_t *>(output);
    int32_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= 2 * frames; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        // Adding the value to itself with saturation equals saturate16(2 * v) and restores the
        // scale integermix halved: 4960 gives 9920, 20000 gives 32767.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + i), _mm_adds_epi16(v, v));
    }
#endif
    for (; i < 2 * frames; ++i)
        o[i] = saturate16(2 * a[i]);
}

// A word is four bytes. All bits zero is silence for floats and 16-bit values alike, and a count
// of 0 or less does nothing.
void clearwords(void *memory, int32_t words) {
    if (words > 0) std::memset(memory, 0, size_t(words) * 4);
}

// Portable code keeps no packed-register state between integer and float work.
void endnothing() {}

} // namespace

// In this set 8-bit and 16-bit sources share their stages, since the samples arrive as floats;
// even entries are mono, odd ones stereo. Resamplers 0..3 repeat frames and 4..7 interpolate.
void sndfloatstages(SNDstagetable &t) {
    t.level[0] = t.level[2] = floatlevelinit<1>;
    t.level[1] = t.level[3] = floatlevelinit<2>;
    t.resample[0] = t.resample[2] = Nearest<1>::init;
    t.resample[1] = t.resample[3] = Nearest<2>::init;
    t.resample[4] = t.resample[6] = Interpolating<float, 1>::init;
    t.resample[5] = t.resample[7] = Interpolating<float, 2>::init;
    t.output[0] = floatoutm8;
    t.output[1] = floatouts8;
    t.output[2] = floatoutm16;
    t.output[3] = floatouts16;
    t.clear = clearwords;
    t.endinteger = endnothing;
}

// Here the sample width is part of the stage type, so each source format has its own entry.
// Resampler entries k and k + 4 are alike: quality makes no difference in this set.
void sndintegerstages(SNDstagetable &t) {
    t.level[0] = integerlevelinit<int8_t, 1>;
    t.level[1] = integerlevelinit<int8_t, 2>;
    t.level[2] = integerlevelinit<int16_t, 1>;
    t.level[3] = integerlevelinit<int16_t, 2>;
    t.resample[0] = t.resample[4] = Interpolating<int8_t, 1>::init;
    t.resample[1] = t.resample[5] = Interpolating<int8_t, 2>::init;
    t.resample[2] = t.resample[6] = Interpolating<int16_t, 1>::init;
    t.resample[3] = t.resample[7] = Interpolating<int16_t, 2>::init;
    t.output[0] = intoutm8;
    t.output[1] = intouts8;
    t.output[2] = intoutm16;
    t.output[3] = intouts16;
    t.clear = clearwords;
    t.endinteger = endnothing;
}
