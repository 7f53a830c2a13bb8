/*
 * Decodes speech from a bit stream into mono samples for the mixer, one frame of 432 at a time.
 * The readers installed in the codec table call take, which hands out what is left of the current
 * frame and calls sndvoxframe when nothing is. That function reads the fields of a whole frame,
 * builds its excitation from pulses and past excitation, then filters it. Bit position, filter
 * memory, history and unread samples stay in the voice's SNDvoxdecoder between calls. A header
 * must go through sndvoxreset before frames carry pulses, since the amplitudes start at zero.
 */
#include "lib/mix/voxlet.h"

#include "lib/mix/mixcodec.h"
#include "lib/mix/smixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

// Entries 32 + i and 32 - i are equal and opposite for i from 1 to 31; entry 0 is a second zero.
// The 5-bit codes reach entries 16 to 47, so those coefficients stay between -0.7502 and 0.7244.
const float sndvoxreflection[64] = {
    0.0f,      -0.99678f, -0.99033f, -0.98388f, -0.97743f, -0.97098f, -0.96453f, -0.95809f,
    -0.95164f, -0.93075f, -0.90496f, -0.87917f, -0.85337f, -0.82758f, -0.80179f, -0.77599f,
    -0.75020f, -0.72440f, -0.69861f, -0.67063f, -0.61905f, -0.56746f, -0.51587f, -0.46429f,
    -0.41270f, -0.36111f, -0.30952f, -0.25794f, -0.20635f, -0.15476f, -0.10317f, -0.05159f,
    0.0f,      0.05159f,  0.10317f,  0.15476f,  0.20635f,  0.25794f,  0.30952f,  0.36111f,
    0.41270f,  0.46429f,  0.51587f,  0.56746f,  0.61905f,  0.67063f,  0.69861f,  0.72440f,
    0.75020f,  0.77599f,  0.80179f,  0.82758f,  0.85337f,  0.87917f,  0.90496f,  0.93075f,
    0.95164f,  0.95809f,  0.96453f,  0.97098f,  0.97743f,  0.98388f,  0.99033f,  0.99678f,
};

void SNDvoxbits::start(const uint8_t *data, const uint8_t *dataend) {
    p = data;
    end = dataend;
    buffer = p < end ? *p++ : 0;
    count = 8;
}

// Between calls the buffer holds 8 to 15 bits, so a read of up to 8 needs no check first and one
// byte is enough to refill. With 8 held, reading 6 leaves 2, the next byte goes in at bit 2, and
// 10 are held.
uint32_t SNDvoxbits::read(int32_t n) {
    const uint32_t v = buffer & ((1u << n) - 1);
    buffer >>= n;
    count -= n;
    if (count < 8) {
        buffer |= uint32_t(p < end ? *p++ : 0) << count;
        count += 8;
    }
    return v;
}

// The header is 15 bits long and the first frame starts at the very next bit, without alignment,
// so these reads must keep their order and widths.
void sndvoxreset(SNDvoxdecoder &d, const uint8_t *data, const uint8_t *end) {
    d.bits.start(data, end);
    d.grid = d.bits.read(1) != 0;
    d.threshold = 32 - int32_t(d.bits.read(4));
    const float a0 = float(d.bits.read(4) + 1) * 8.0f;
    const float g = 1.04f + 0.001f * float(d.bits.read(6));
    d.amp[0] = a0;
    // The ratio lies between 1.04 and 1.103, which makes the 6-bit amplitude index of a subframe a
    // logarithmic scale.
    for (int i = 1; i < 64; ++i)
        d.amp[i] = d.amp[i - 1] * g;
    std::memset(d.k, 0, sizeof d.k);
    std::memset(d.memory, 0, sizeof d.memory);
    std::memset(d.excitation, 0, sizeof d.excitation);
    // Forces the next take to decode a new frame, which is also why the old frame's samples need
    // no clearing.
    d.left = 0;
}

// Sends a unit impulse through the lattice filter, collects the next 12 outputs in r, then solves
// for the direct filter with the same response. With k[0] = 0.5 and the rest 0, r begins -0.5,
// 0.25; a[0] is -0.5 and a[1] is 0.25 - (-0.5 * -0.5) = 0.
void sndvoxdirect(const float k[12], float a[12]) {
    float b[12];
    b[0] = 1.0f;
    for (int i = 0; i < 11; ++i)
        b[i + 1] = k[i];
    float r[12];
    for (int m = 0; m < 12; ++m) {
        float y = -k[11] * b[11];
        // Goes downwards so that b[i + 1] is overwritten only after the stage above has used its
        // old value.
        for (int i = 10; i >= 0; --i) {
            y = y - k[i] * b[i];
            b[i + 1] = b[i] + k[i] * y;
        }
        b[0] = y;
        r[m] = y;
    }
    for (int m = 0; m < 12; ++m) {
        float s = r[m];
        for (int j = 0; j < m; ++j)
            s -= a[j] * r[m - 1 - j];
        a[m] = s;
    }
}

namespace {

// The pulses of one subframe (positions step apart from first), in the frame's code.
struct Pulses {
    SNDvoxbits &bits;
    bool vlc;
    // 0 after a run or a value from -1 to 1, 1 after a larger value; it selects which of the two
    // variable-length codes reads the next pulse.
    int32_t context = 0;

    int32_t sign() { return bits.read(1) ? 1 : -1; }

    // One value, or (run > 0) a run of zeros.
    int32_t next(int32_t &run) {
        run = 0;
        // The plain code has three values: bit 0 is 0, bits 1 0 are -2 and bits 1 1 are 2.
        if (!vlc) {
            if (!bits.read(1)) return 0;
            return bits.read(1) ? 2 : -2;
        }
        int32_t value;
        if (context == 0) {
            if (!bits.read(1)) {
                value = bits.read(1) ? -1 : 0;
            } else if (!bits.read(1)) {
                value = 1;
            } else {
                // The count of ones is the magnitude here, up to 6, and the zero that ends them is
                // already consumed before the sign. Seven ones lead to the escape; eight have no
                // closing zero and start a run.
                int32_t ones = 2;
                while (ones < 8 && bits.read(1))
                    ++ones;
                if (ones <= 6)
                    value = ones * sign();
                else if (ones == 7)
                    value = escape();
                else
                    return zerorun(run);
            }
        } else {
            if (!bits.read(1)) {
                value = bits.read(1) ? sign() : 0;
            } else {
                // One less than in the other context: a single one followed by a zero already
                // means magnitude 2, because small values have the codes that begin with 0.
                int32_t ones = 1;
                while (ones < 7 && bits.read(1))
                    ++ones;
                if (ones <= 5)
                    value = (ones + 1) * sign();
                else if (ones == 6)
                    value = escape();
                else
                    return zerorun(run);
            }
        }
        context = std::abs(value) <= 1 ? 0 : 1;
        return value;
    }

    // Magnitudes from 7 up, one more for each further one bit: 1 1 0 gives 9, and the sign bit
    // follows.
    int32_t escape() {
        int32_t m = 7;
        // A run of ones as long as the data allows: bounded by the bits there are.
        while (m < 1 << 20 && bits.read(1))
            ++m;
        context = 1;
        return bits.read(1) ? m : -m;
    }

    int32_t zerorun(int32_t &run) {
        // Runs cover 7 to 70 pulse positions, never 0, so a positive run is enough to tell the
        // caller that this is not a single value.
        run = int32_t(bits.read(6)) + 7;
        context = 0;
        return 0;
    }
};

void readpulses(SNDvoxbits &bits, bool vlc, float *x, int32_t first, int32_t step) {
    // A new reader for each subframe, so the context starts at 0 and does not carry over.
    Pulses reader{bits, vlc};
    for (int32_t pos = first; pos < SNDVOXSUBFRAME;) {
        int32_t run;
        const int32_t v = reader.next(run);
        if (run > 0) {
            // A run that passes the subframe's end is cut there; the rest is not carried into the
            // next one.
            for (int32_t r = 0; r < run && pos < SNDVOXSUBFRAME; ++r, pos += step)
                x[pos] = 0.0f;
            continue;
        }
        x[pos] = float(v);
        pos += step;
    }
}

} // namespace

void sndvoxframe(SNDvoxdecoder &d) {
    SNDvoxbits &b = d.bits;
    float step[12];
    int32_t firstcode = 0;
    for (int i = 0; i < 12; ++i) {
        const int32_t code = i < 4 ? int32_t(b.read(6)) : 16 + int32_t(b.read(5));
        if (i == 0) firstcode = code;
        // A quarter of the way from the current coefficient to the decoded one; the synthesis loop
        // adds it four times.
        step[i] = (sndvoxreflection[code] - d.k[i]) * 0.25f;
    }
    const bool vlc = firstcode < d.threshold;
    float *e = d.excitation + SNDVOXHISTORY;
    for (int j = 0; j < 4; ++j) {
        // The lag is 108 to 363, at least a whole subframe, so the excitation it refers to is
        // already finished when the loop below reads it.
        const int32_t lag = 108 + int32_t(b.read(8));
        const float gain = float(b.read(4)) / 15.0f;
        float amplitude = d.amp[b.read(6)];
        float x[SNDVOXSUBFRAME] = {};
        if (d.grid) {
            const int32_t p = int32_t(b.read(1));
            const bool zero = b.read(1) != 0;
            readpulses(b, vlc, x, p, 2);
            if (!zero) {
                auto at = [&](int32_t i) { return i >= 0 && i < SNDVOXSUBFRAME ? x[i] : 0.0f; };
                // Fills the positions between the pulses by interpolation. The neighbours at odd
                // distances all have the pulses' parity, so writing in place never feeds a filled
                // value back in.
                for (int32_t i = 1 - p; i < SNDVOXSUBFRAME; i += 2)
                    x[i] = 0.59738597f * (at(i - 1) + at(i + 1)) -
                           0.11459156f * (at(i - 3) + at(i + 3)) +
                           0.01803268f * (at(i - 5) + at(i + 5));
                amplitude *= 0.5f;
            }
        } else {
            readpulses(b, vlc, x, 0, 1);
        }
        for (int32_t i = 0; i < SNDVOXSUBFRAME; ++i) {
            const int32_t n = SNDVOXSUBFRAME * j + i;
            // A lag that reaches before the history takes nothing from there.
            const int32_t from = n - lag;
            const float past = from >= -SNDVOXHISTORY ? e[from] : 0.0f;
            e[n] = amplitude * x[i] + gain * past;
        }
    }
    // The frame must be copied out before the move, which overwrites the start of the buffer with
    // the newest 324 samples as history for the next frame.
    std::memcpy(d.frame, e, sizeof d.frame);
    std::memmove(d.excitation, d.excitation + SNDVOXFRAME, sizeof(float) * SNDVOXHISTORY);
    // Synthesis over the frame, the coefficients moved to the decoded ones in four steps.
    float a[12];
    for (int32_t n = 0; n < SNDVOXFRAME; ++n) {
        // Steps fall at samples 0, 12, 24 and 36; from 36 on the filter stays at the decoded
        // coefficients. The one at 0 also gives a its first values.
        if (n < 48 && n % 12 == 0) {
            for (int i = 0; i < 12; ++i)
                d.k[i] += step[i];
            sndvoxdirect(d.k, a);
        }
        float y = d.frame[n];
        for (int i = 0; i < 12; ++i)
            y += a[i] * d.memory[i];
        std::memmove(d.memory + 1, d.memory, sizeof(float) * 11);
        d.memory[0] = y;
        d.frame[n] = y;
    }
    d.left = SNDVOXFRAME;
}

// ---- the codecs ---------------------------------------------------------------------------------

namespace {

// A null-looking block pointer for a stream that has not asked for its first block.
const uint8_t streamstart = 0;

template <bool Integer> struct Voxlet {
    using S = std::conditional_t<Integer, int16_t, float>;
    struct State {
        // Null once a stream has ended, the address of streamstart while it waits for a block.
        const uint8_t *block; // streamed: the current stream block (its first field)
        int32_t available;    // streamed: samples in it
        int32_t position;     // samples handed out (of the sample, or of the block)
        int32_t length;
        SNDvoxdecoder decoder;
    };

    static S out(float y) {
        if constexpr (Integer) {
            // Rounded to the nearest (ties to even, as the float bias did) and saturated before
            // any conversion: no value wraps.
            return S(std::clamp(std::nearbyint(y), -32768.0f, 32767.0f));
        } else {
            return y;
        }
    }

    // Advances the caller's pointer. Requests need not match frames: 256 samples leave 176 of the
    // first frame, and the next 256 take those and 80 of a new one.
    static void take(State &s, S *&o, int32_t n) {
        SNDvoxdecoder &d = s.decoder;
        while (n > 0) {
            if (d.left == 0) sndvoxframe(d);
            const int32_t k = std::min(n, d.left);
            const float *f = d.frame + (SNDVOXFRAME - d.left);
            for (int32_t i = 0; i < k; ++i)
                o[i] = out(f[i]);
            o += k;
            n -= k;
            d.left -= k;
        }
    }

    static int32_t readoneshot(void *state, int32_t c, const void **o) {
        State &s = *static_cast<State *>(state);
        if (s.position >= s.length) return -1;
        S *p = static_cast<S *>(const_cast<void *>(*o));
        const int32_t n = std::min(c, s.length - s.position);
        // Counts the zero padding too. With length 1000 and requests of 256, the fourth gives 232
        // samples and 24 zeros, position becomes 1024, and the fifth answers -1.
        s.position += c;
        take(s, p, n);
        std::memset(p, 0, size_t(c - n) * sizeof(S));
        return 0;
    }

    static int32_t position(void *state) { return static_cast<State *>(state)->position; }

    static int32_t readstreamed(void *state, int32_t c, const void **o) {
        State &s = *static_cast<State *>(state);
        if (!s.block) return -1;
        S *p = static_cast<S *>(const_cast<void *>(*o));
        while (c > 0) {
            if (s.block != &streamstart && s.position < s.available) {
                const int32_t n = std::min(c, s.available - s.position);
                take(s, p, n);
                s.position += n;
                c -= n;
                continue;
            }
            // Without a hook the answer is 1, the same as a stream with no block ready.
            const int32_t answer =
                iSNDstreambufferhook ? iSNDstreambufferhook(&s.block, &s.available) : 1;
            if (answer != 0 || !s.block || s.available <= 0) {
                std::memset(p, 0, size_t(c) * sizeof(S));
                // A stream with no data yet plays silence and asks again on the next read. If the
                // hook cleared the block, the pointer stays null and the next read answers -1.
                if (s.block) s.available = 0, s.block = &streamstart;
                return 0;
            }
            // The block's first byte: non-zero, a header follows and the decoder starts anew;
            // zero, the decoder goes on and its bits restart on the next byte.
            const uint8_t *end = s.block + iSNDstreamblockbytes;
            // A reset drops the unread rest of the last frame; going on keeps it, and those
            // samples are handed out before the new block's bits are used.
            if (s.block[0])
                sndvoxreset(s.decoder, s.block + 1, end);
            else
                s.decoder.bits.start(s.block + 1, end);
            s.position = 0;
        }
        return 0;
    }

    static int32_t openoneshot(void *state, const void *data, int32_t length, int32_t, int32_t,
                               uint32_t bytes, SNDcodecread *read, SNDcodecpos *pos) {
        State &s = *static_cast<State *>(state);
        s.block = nullptr;
        s.available = 0;
        s.position = 0;
        s.length = length;
        const uint8_t *d = static_cast<const uint8_t *>(data);
        // The header starts at the first byte, as a one-shot sample has no leading flag byte like
        // a stream block.
        sndvoxreset(s.decoder, d, bytes == 0xFFFFFFFFu ? d + (1u << 30) : d + bytes);
        *read = readoneshot;
        *pos = position;
        return sizeof s;
    }

    static int32_t openstreamed(void *state, const void *, int32_t, int32_t, int32_t, uint32_t,
                                SNDcodecread *read, SNDcodecpos *pos) {
        State &s = *static_cast<State *>(state);
        s.block = &streamstart;
        s.available = 0;
        s.position = 0;
        s.length = 0;
        // No header is read yet, so the decoder is put in a defined state in case the first block
        // says to go on.
        s.decoder = SNDvoxdecoder{};
        *read = readstreamed;
        *pos = nullptr;
        return sizeof s;
    }

    static void install() {
        static_assert(sizeof(State) <= SNDVOXLETSTATESIZE);
        sndcodectable[SNDCODEC_VOXLET] = openoneshot;
        sndcodectable[SNDCODEC_VOXLET + 2] = openstreamed;
    }
};

} // namespace

// The choice must match the mixer's stage set, since it fixes the sample type the readers write.
// Both versions use the same two table slots, so a later call replaces an earlier one.
void iSNDinstallvoxlet(bool integerset) {
    if (integerset)
        Voxlet<true>::install();
    else
        Voxlet<false>::install();
}
