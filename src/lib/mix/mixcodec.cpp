// Codecs of uncompressed samples, in the integer and the float set.
#include "lib/mix/mixcodec.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Zero until an installer runs. The two installers at the end of this file fill slots 0 to 11,
// three for each of the four uncompressed formats.
SNDcodecopen sndcodectable[SNDCODECSLOTS];
// Null until set; the streamed reader then treats every request for a block as an underrun and
// plays silence.
SNDstreambufferfunc iSNDstreambufferhook;
uint32_t iSNDstreamblockbytes;
// Filled by iSNDinstallpcm8 for the float set only, and read by the 8-bit FloatForm.
float sndbytetofloat[256];

int32_t sndframebytes(uint32_t format) {
    switch (format) {
    case SNDFMT_M8: return 1;
    case SNDFMT_S8: return 2;
    case SNDFMT_M16: return 2;
    case SNDFMT_S16: return 4;
    default: return 0;
    }
}

int32_t sndformatchannels(uint32_t format) {
    switch (format) {
    case SNDFMT_M8:
    case SNDFMT_M16: return 1;
    case SNDFMT_S8:
    case SNDFMT_S16: return 2;
    default: return 0;
    }
}

namespace {

// A non-null block pointer for a stream that has not asked for its first block yet.
const uint8_t streamstart = 0;

// The position advances by whole requests, so after the last read it can lie beyond length.
struct OneShot {
    const uint8_t *data;
    int32_t length;
    int32_t position;
};

// Playback starts at frame 0, so anything before loopstart is heard once before the loop takes
// over.
struct Looped {
    const uint8_t *data;
    int32_t position;
    int32_t loopstart;
    int32_t loopend; // inclusive
};

// The block pointer comes first: the stream buffer hook is handed its address.
struct Streamed {
    // Null means the stream has ended, which the reader checks before anything else.
    const uint8_t *block;
    int32_t available;
    int32_t position;
};

// The openers cast the voice's raw state storage to these types, so each has to fit in it.
static_assert(sizeof(OneShot) <= SNDCODECSTATESIZE && sizeof(Looped) <= SNDCODECSTATESIZE &&
              sizeof(Streamed) <= SNDCODECSTATESIZE);

// ---- the two output forms --------------------------------------------------------------------

// Integer set: frames are copied as stored. A run is answered by pointer only where its
// samples lie on their own alignment: a bank may put 16-bit data at an odd offset, and the
// stages after the reader load whole samples.
template <int FrameBytes> struct IntegerForm {
    static constexpr int32_t outbytes = FrameBytes;
    static void put(uint8_t *out, const uint8_t *src, int32_t frames) {
        std::memcpy(out, src, size_t(frames) * FrameBytes);
    }
    static const void *pointer(const uint8_t *src) { return src; }
    // Frames of two or more bytes need an even address. That includes 8-bit stereo, which shares
    // its form with 16-bit mono and is copied when it starts at an odd one.
    static bool canpointat(const uint8_t *src) {
        return FrameBytes == 1 || (reinterpret_cast<uintptr_t>(src) & 1) == 0;
    }
    // Tested at compile time, so that the float set's looped and streamed readers leave out the
    // pointer path entirely.
    static constexpr bool canpoint = true;
};

// Float set: 8-bit through the table, 16-bit by plain conversion; stereo gives left, right.
template <bool Is16, int Channels> struct FloatForm {
    static constexpr int32_t outbytes = 4 * Channels;
    static void put(uint8_t *out, const uint8_t *src, int32_t frames) {
        float *f = reinterpret_cast<float *>(out);
        const int32_t values = frames * Channels;
        if constexpr (Is16) {
            int32_t i = 0;
#if defined(__SSE2__)
            // Eight samples a pass. Unpacking a vector with itself puts each sample in the upper
            // half of a 32-bit lane, and the arithmetic shift by 16 brings it down with its sign
            // extended. The load is unaligned because the data may start at any address.
            for (; i + 8 <= values; i += 8) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 2 * i));
                const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
                const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16);
                _mm_storeu_ps(f + i, _mm_cvtepi32_ps(lo));
                _mm_storeu_ps(f + i + 4, _mm_cvtepi32_ps(hi));
            }
#endif
            // Takes the remainder, or everything without SSE2. Building the value from bytes
            // avoids an unaligned 16-bit load: bytes 00 80 give 0x8000, which becomes -32768.0.
            for (; i < values; ++i)
                f[i] = float(int16_t(uint16_t(src[2 * i] | src[2 * i + 1] << 8)));
        } else {
            for (int32_t i = 0; i < values; ++i)
                f[i] = sndbytetofloat[src[i]];
        }
    }
    static const void *pointer(const uint8_t *) {
        return nullptr;
    }
    static bool canpointat(const uint8_t *) {
        return false;
    }
    static constexpr bool canpoint = false;
};

template <int FrameBytes, typename Form> struct Pcm {
    // On entry *out addresses the mixer's writable buffer, so this must be read before *out is
    // pointed elsewhere.
    static uint8_t *buffer(const void **out) {
        return static_cast<uint8_t *>(const_cast<void *>(*out));
    }

    // The end is reported one call late: the read that reaches the last frame still answers 0,
    // padded with silence, and the following one answers -1. With length 100, position 90 and n
    // 32, it copies 10 frames, clears 22 and leaves the position at 122.
    static int32_t readoneshot(void *state, int32_t n, const void **out) {
        OneShot &s = *static_cast<OneShot *>(state);
        if (s.position >= s.length) return -1;
        const int32_t p = s.position;
        s.position = p + n;
        const uint8_t *src = s.data + size_t(p) * FrameBytes;
        // Strictly less, so a run that ends exactly on the last frame is copied rather than
        // pointed at.
        if (p + n < s.length) {
            if (Form::canpoint && Form::canpointat(src))
                *out = Form::pointer(src);
            else
                Form::put(buffer(out), src, n);
            return 0;
        }
        const int32_t left = s.length - p;
        uint8_t *dst = buffer(out);
        Form::put(dst, src, left);
        std::memset(dst + size_t(left) * Form::outbytes, 0, size_t(n - left) * Form::outbytes);
        return 0;
    }

    // May exceed the sample's length, since the silence after the end counts as handed out.
    static int32_t position(void *state) { return static_cast<OneShot *>(state)->position; }

    static int32_t openoneshot(void *state, const void *data, int32_t length, int32_t, int32_t,
                               uint32_t, SNDcodecread *read, SNDcodecpos *pos) {
        OneShot &s = *static_cast<OneShot *>(state);
        s = {static_cast<const uint8_t *>(data), length, 0};
        *read = readoneshot;
        *pos = position;
        return sizeof s;
    }

    // Never answers -1; a looped voice has no end of its own.
    static int32_t readlooped(void *state, int32_t n, const void **out) {
        Looped &s = *static_cast<Looped *>(state);
        if (n <= 0) return 0;
        if constexpr (Form::canpoint) {
            const uint8_t *src = s.data + size_t(s.position) * FrameBytes;
            // The run must stop before the inclusive loopend. The position then stays inside the
            // loop, and this path needs no wrap.
            if (s.position + n <= s.loopend && Form::canpointat(src)) {
                *out = Form::pointer(src);
                s.position += n;
                return 0;
            }
        }
        uint8_t *dst = buffer(out);
        // Relies on loopstart <= loopend, so that each pass copies at least one frame. With a loop
        // of 10 to 19, position 15 and n 12, it copies 5 frames, wraps to 10, copies 7 and ends at
        // 17.
        while (n > 0) {
            const int32_t k = std::min(n, s.loopend - s.position + 1);
            Form::put(dst, s.data + size_t(s.position) * FrameBytes, k);
            dst += size_t(k) * Form::outbytes;
            n -= k;
            s.position += k;
            if (s.position > s.loopend) s.position = s.loopstart;
        }
        return 0;
    }

    static int32_t openlooped(void *state, const void *data, int32_t, int32_t loopstart,
                              int32_t loopend, uint32_t, SNDcodecread *read, SNDcodecpos *pos) {
        Looped &s = *static_cast<Looped *>(state);
        s = {static_cast<const uint8_t *>(data), 0, loopstart, loopend};
        *read = readlooped;
        *pos = nullptr;
        return sizeof s;
    }

    static int32_t readstreamed(void *state, int32_t n, const void **out) {
        Streamed &s = *static_cast<Streamed *>(state);
        if (!s.block) return -1;
        if constexpr (Form::canpoint) {
            const uint8_t *src = s.block + size_t(s.position) * FrameBytes;
            // Unlike the looped reader, this may use up the block exactly; the next call then
            // finds position equal to available and asks for another.
            if (s.position + n <= s.available && Form::canpointat(src)) {
                *out = Form::pointer(src);
                s.position += n;
                return 0;
            }
        }
        uint8_t *dst = buffer(out);
        // A request may span blocks. With 50 frames available, position 40 and n 32, 10 frames
        // come from the old block and 22 from the next.
        while (n > 0) {
            if (s.position >= s.available) {
                // The hook overwrites both fields in place, so the old block must be fully
                // consumed by now. Without a hook the answer counts as an underrun.
                const int32_t answer =
                    iSNDstreambufferhook ? iSNDstreambufferhook(&s.block, &s.available) : 1;
                // An underrun (or a block with nothing in it) plays silence; the next call
                // asks again, or ends when the block pointer has been cleared.
                if (answer != 0 || !s.block || s.available <= 0) {
                    // Only the unfilled rest of the request is cleared; frames already copied from
                    // the previous block stay.
                    std::memset(dst, 0, size_t(n) * Form::outbytes);
                    // Zero available makes the next call come back to the hook instead of reading
                    // the old block again.
                    s.available = 0;
                    s.position = 0;
                    return 0;
                }
                s.position = 0;
            }
            const int32_t k = std::min(n, s.available - s.position);
            Form::put(dst, s.block + size_t(s.position) * FrameBytes, k);
            dst += size_t(k) * Form::outbytes;
            n -= k;
            s.position += k;
        }
        return 0;
    }

    static int32_t openstreamed(void *state, const void *, int32_t, int32_t, int32_t, uint32_t,
                                SNDcodecread *read, SNDcodecpos *pos) {
        Streamed &s = *static_cast<Streamed *>(state);
        // With nothing available, the first read goes straight to the hook, and the placeholder
        // byte is never played.
        s = {&streamstart, 0, 0};
        *read = readstreamed;
        *pos = nullptr;
        return sizeof s;
    }

    // The order must match the variant numbers that are added to a slot base: one-shot, looped,
    // streamed.
    static void install(int32_t base) {
        sndcodectable[base] = openoneshot;
        sndcodectable[base + 1] = openlooped;
        sndcodectable[base + 2] = openstreamed;
    }
};

} // namespace

void iSNDinstallpcm8(bool integerset) {
    if (integerset) {
        Pcm<1, IntegerForm<1>>::install(SNDCODEC_PCM_M8);
        Pcm<2, IntegerForm<2>>::install(SNDCODEC_PCM_S8);
        return;
    }
    // The cast to int8_t restores the sign: byte 0x80 gives -32768.0 and 0x7F gives 32512.0.
    for (int b = 0; b < 256; ++b)
        sndbytetofloat[b] = float(int8_t(uint8_t(b))) * 256.0f;
    Pcm<1, FloatForm<false, 1>>::install(SNDCODEC_PCM_M8);
    Pcm<2, FloatForm<false, 2>>::install(SNDCODEC_PCM_S8);
}

// Writes the same slots for either set, so the later call decides which one new voices open.
void iSNDinstallpcm16(bool integerset) {
    if (integerset) {
        Pcm<2, IntegerForm<2>>::install(SNDCODEC_PCM_M16);
        Pcm<4, IntegerForm<4>>::install(SNDCODEC_PCM_S16);
        return;
    }
    Pcm<2, FloatForm<true, 1>>::install(SNDCODEC_PCM_M16);
    Pcm<4, FloatForm<true, 2>>::install(SNDCODEC_PCM_S16);
}
