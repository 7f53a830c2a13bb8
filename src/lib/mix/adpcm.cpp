// Block ADPCM and IMA ADPCM: decoders and their codecs.
//
// Each reader decodes into a small store of its own (at most one block) and copies what a
// request takes, so it never writes past the request in the mixer's buffer.
#include "lib/mix/adpcm.h"

#include "lib/mix/mixcodec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

// Turns two 4-bit compressed sound formats into 16-bit or float samples, through plain decode
// functions and through readers that serve requests of any length. An installer puts three openers
// per codec into the codec table; an opener clears the caller's state memory, fills it and hands
// back the matching reader. Decoding is sequential, because each sample is predicted from earlier
// ones, so a reader carries its history from call to call and reloads it at a loop start or a new
// stream block. The block codec decodes 28 frames at a time into a store and copies from there,
// while the IMA codec decodes straight into the request.
const int32_t sndblockk0[4] = {0, 240, 460, 392};
// Weights of the previous sample (sndblockk0) and the one before it (here) in 256ths, indexed by
// filter number. Filter 2 predicts 460/256 = 1.796875 of the last sample minus 208/256 = 0.8125 of
// the older one. kK0 and kK1 hold the same values as floats, so change both pairs together.
const int32_t sndblockk1[4] = {0, 0, -208, -220};

const int16_t sndimasteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
const int8_t sndimaindex[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// Counts started blocks as whole ones: with compression 7, 29 stereo frames need 2 blocks of 15
// bytes per channel, 60 bytes. With compression 2 a stereo frame fills one byte and two mono
// frames share one, so 5 mono frames take 3 bytes. An unknown compression gives 0.
uint64_t sndcompressedbytes(int32_t compression, int32_t channels, int64_t frames) {
    if (frames <= 0) return 0;
    if (compression == 7) return uint64_t((frames + 27) / 28) * 15u * uint64_t(channels);
    if (compression == 2) return channels == 2 ? uint64_t(frames) : uint64_t((frames + 1) / 2);
    return 0;
}

namespace {

// ---- block ADPCM decoding ---------------------------------------------------------------------

// Float nibble table: (n * 4096) >> s for shifts 0..15 (the integer rule, so shifts beyond the
// 13 rows of old data stay inside the table and agree with the integer form).
const std::array<std::array<float, 16>, 16> nibbletable = [] {
    // The exclusive or followed by the subtraction sign-extends the nibble: 7 stays 7, 8 becomes
    // -8 and 15 becomes -1. The multiplication comes before the shift, so nibble 15 at shift 4
    // gives -4096 >> 4 = -256.
    std::array<std::array<float, 16>, 16> t{};
    for (int s = 0; s < 16; ++s)
        for (int n = 0; n < 16; ++n)
            t[size_t(s)][size_t(n)] = float(((n ^ 8) - 8) * 4096 >> s);
    return t;
}();
constexpr float kK0[4] = {0.0f, 0.9375f, 1.796875f, 1.53125f};
constexpr float kK1[4] = {0.0f, 0.0f, -0.8125f, -0.859375f};

// Works in 256ths of a sample. The nibble goes to the top of the word so that the right shift
// carries its sign down, and 128 is added to round before the last shift. With n 2, shift 4,
// filter 1 and s1 1000: d is 131072, the prediction 240000, and (371072 + 128) >> 8 gives 1450.
// The clamped result becomes the history, so clipping also affects the samples that follow.
inline int16_t decodeint(int32_t n, int32_t shift, int32_t filter, int16_t &s1, int16_t &s2) {
    const int32_t d = int32_t(uint32_t(n) << 28) >> (shift + 8);
    const int32_t x = (d + s1 * sndblockk0[filter] + s2 * sndblockk1[filter] + 128) >> 8;
    const int16_t y = int16_t(std::clamp(x, -32768, 32767));
    s2 = s1;
    s1 = y;
    return y;
}

// Neither rounds nor clamps: the result may leave the 16-bit range and goes into the history as it
// is. n and shift index the table directly, so both must be 0..15.
inline float decodefloat(int32_t n, int32_t shift, int32_t filter, float &s1, float &s2) {
    const float y = nibbletable[size_t(shift)][size_t(n)] + kK0[filter] * s1 + kK1[filter] * s2;
    s2 = s1;
    s1 = y;
    return y;
}

// One block: filter nibbles keep their low two bits (4..15 do not occur in valid data).
template <typename S> void blockdecode(const uint8_t *b, int32_t channels, S h[4], S *out) {
    auto one = [](int32_t n, int32_t s, int32_t f, S &s1, S &s2) {
        if constexpr (std::is_same_v<S, float>)
            return decodefloat(n, s, f, s1, s2);
        else
            return decodeint(n, s, f, s1, s2);
    };
    // A mono block is 15 bytes: a header with the filter in the high nibble and the shift in the
    // low one, then 14 bytes of two samples each, high nibble first. Only h[0] and h[1] are used.
    if (channels == 1) {
        const int32_t f = (b[0] >> 4) & 3, s = b[0] & 15;
        for (int i = 0; i < 14; ++i) {
            out[2 * i] = one(b[1 + i] >> 4, s, f, h[0], h[1]);
            out[2 * i + 1] = one(b[1 + i] & 15, s, f, h[0], h[1]);
        }
        return;
    }
    // A stereo block is 30 bytes: both filters in the first byte, both shifts in the second, then
    // one byte per frame. Left takes the high nibble throughout and keeps its history in h[0] and
    // h[1]; right takes the low nibble and uses h[2] and h[3].
    const int32_t fl = (b[0] >> 4) & 3, fr = b[0] & 3, sl = b[1] >> 4, sr = b[1] & 15;
    for (int i = 0; i < 28; ++i) {
        out[2 * i] = one(b[2 + i] >> 4, sl, fl, h[0], h[1]);
        out[2 * i + 1] = one(b[2 + i] & 15, sr, fr, h[2], h[3]);
    }
}

// ---- IMA decoding -----------------------------------------------------------------------------

const std::array<std::array<int32_t, 16>, 89> difference = [] {
    // Signed change of the predictor for each step index and code. Each part of the step is
    // truncated on its own before it is added: at index 0 the step is 7, so code 7 gives 0 + 7 + 3
    // + 1 = 11 and code 15 gives -11. One multiplication in place of the sum would round
    // differently and drift.
    std::array<std::array<int32_t, 16>, 89> t{};
    for (int i = 0; i < 89; ++i)
        for (int c = 0; c < 16; ++c) {
            const int32_t step = sndimasteps[i];
            int32_t d = step >> 3;
            if (c & 4) d += step;
            if (c & 2) d += step >> 1;
            if (c & 1) d += step >> 2;
            t[size_t(i)][size_t(c)] = (c & 8) ? -d : d;
        }
    return t;
}();

// Decodes frames from position p, counted from the start of data. In mono p counts nibbles, high
// one first, so p 5 is the low nibble of data[2]; in stereo p counts bytes, with left in the high
// nibble. p is passed by value, so the caller moves its own position, while st is left ready for
// the next frame.
template <typename S>
void imadecode(const uint8_t *data, int32_t channels, int64_t p, int32_t frames,
               SNDimachannel st[2], S *out) {
    // The index can come straight from a stream block's header, and it selects a row of the table,
    // so it is brought into 0..88 before the first lookup.
    for (int c = 0; c < channels; ++c)
        st[c].index = std::clamp(st[c].index, 0, 88);
    for (int32_t k = 0; k < frames; ++k, ++p) {
        for (int c = 0; c < channels; ++c) {
            int32_t code;
            if (channels == 1)
                code = (p & 1) ? data[p >> 1] & 15 : data[p >> 1] >> 4;
            else
                code = c == 0 ? data[p] >> 4 : data[p] & 15;
            SNDimachannel &s = st[c];
            // The change is looked up with the index as it stood before this code; the index moves
            // afterwards. Swapping the two steps would decode every sample with the wrong step
            // size.
            s.predictor =
                std::clamp(s.predictor + difference[size_t(s.index)][size_t(code)], -32768, 32767);
            s.index = std::clamp(s.index + sndimaindex[code & 7], 0, 88);
            out[size_t(k) * size_t(channels) + size_t(c)] = S(s.predictor);
        }
    }
}

// A null-looking block pointer for a stream that has not asked for its first block.
const uint8_t streamstart = 0;

// Asks the stream for its next block. None (the stream ended, or nothing has arrived): the
// rest of the request, bytes of it, is silence and the answer false; an empty block is asked
// for again next time.
template <typename State> bool nextblock(State &s, void *out, size_t bytes) {
    // The hook overwrites the block pointer and the frame count in the state. A null block stays
    // null, and the streamed readers then answer -1 on their next call. A block with no frames is
    // replaced by streamstart, which is not null, so the next call asks again. Without a hook the
    // stream ends at once.
    if (iSNDstreambufferhook)
        iSNDstreambufferhook(&s.block, &s.available);
    else
        s.block = nullptr;
    if (s.block && s.available > 0) return true;
    std::memset(out, 0, bytes);
    if (s.block) s.available = 0, s.block = &streamstart;
    return false;
}

// The request's pointer arrives as const because of the reader signature, but it points at the
// buffer to be filled. The readers advance a copy of it and leave the caller's pointer alone.
template <typename S> S *outbuffer(const void **out) {
    return static_cast<S *>(const_cast<void *>(*out));
}

// ---- block ADPCM codecs -----------------------------------------------------------------------

template <typename S, int Channels> struct Block {
    static constexpr int32_t bytes = 15 * Channels;
    // Cleared when opened, so index equals count and the store begins empty. Here loopend is the
    // last frame of the loop, unlike the IMA state, where it is one past it.
    struct State {
        const uint8_t *block; // streamed: the current stream block (its first field)
        int32_t available;    // streamed: frames in it
        int32_t blockpos;     // streamed: frames decoded from it
        const uint8_t *data;
        int32_t length, decoded; // frames; decoded is a multiple of 28
        int32_t loopstart, loopend;
        int32_t start; // looped: first frame of the block in the store
        bool saved;
        S history[4], savedhistory[4];
        S store[28 * Channels];
        int32_t count, index; // frames in the store, next one
    };

    // Makes the first block that readlooped computes, start + 28, come out as frame 0.
    static void start(State &s) { s.start = -28; }

    // Moves as many frames as both the request and the store allow, and advances out, the store
    // index and the remaining count together through the references.
    static int32_t copy(State &s, S *&out, int32_t &c) {
        const int32_t k = std::min(c, s.count - s.index);
        std::memcpy(out, s.store + size_t(s.index) * Channels, size_t(k) * Channels * sizeof(S));
        out += size_t(k) * Channels;
        s.index += k;
        c -= k;
        return k;
    }

    // The frame must be a multiple of 28. The history must be that of the block just before, so
    // blocks are taken in order unless the caller reloads it first. The caller sets count, since
    // only it knows where the sound, loop or stream block ends.
    static void decodeat(State &s, const uint8_t *data, int32_t frame) {
        blockdecode<S>(data + size_t(frame / 28) * bytes, Channels, s.history, s.store);
        s.index = 0;
    }

    // Cuts the last block to the sound's length and fills the rest of the request with silence.
    // For length 30 and a request of 40 frames: 28 from the first block, 2 from the second, then
    // 10 silent.
    static int32_t readoneshot(void *state, int32_t c, const void **o) {
        State &s = *static_cast<State *>(state);
        if (s.decoded >= s.length) return -1;
        S *out = outbuffer<S>(o);
        while (c > 0) {
            if (s.index < s.count)
                copy(s, out, c);
            else if (s.decoded < s.length) {
                decodeat(s, s.data, s.decoded);
                s.count = std::min(28, s.length - s.decoded);
                s.decoded += 28;
            } else {
                std::memset(out, 0, size_t(c) * Channels * sizeof(S));
                break;
            }
        }
        return 0;
    }

    // Counts whole decoded blocks, so it moves in steps of 28.
    static int32_t position(void *state) { return static_cast<State *>(state)->decoded; }

    // Plays from frame 0 to loopend, then repeats from loopstart without end, which needs
    // loopstart to be no greater than loopend. With a loop of 30 to 99 the blocks start at 0, 28,
    // 56 and 84, the last cut to 16 frames; the next would be 112, so it returns to block 28 and
    // skips 2 frames to reach 30.
    static int32_t readlooped(void *state, int32_t c, const void **o) {
        State &s = *static_cast<State *>(state);
        S *out = outbuffer<S>(o);
        const int32_t loopblock = s.loopstart / 28 * 28;
        while (c > 0) {
            if (s.index < s.count) {
                copy(s, out, c);
                continue;
            }
            int32_t next = s.start + 28;
            if (next > s.loopend) {
                // Back to the loop start, decoded with the history saved at its block.
                std::memcpy(s.history, s.savedhistory, sizeof s.history);
                next = loopblock;
                decodeat(s, s.data, next);
                s.index = s.loopstart - next;
            } else {
                // The history has to be saved before the loop's block is decoded, because decoding
                // replaces it. It is saved on the first pass only; for a loop within the first
                // block it is all zeros.
                if (next == loopblock && !s.saved) {
                    std::memcpy(s.savedhistory, s.history, sizeof s.history);
                    s.saved = true;
                }
                decodeat(s, s.data, next);
            }
            s.start = next;
            s.count = std::min(28, s.loopend + 1 - next);
        }
        return 0;
    }

    static int32_t readstreamed(void *state, int32_t c, const void **o) {
        State &s = *static_cast<State *>(state);
        if (!s.block) return -1;
        S *out = outbuffer<S>(o);
        while (c > 0) {
            // Order of sources: frames left in the store, then the rest of the current stream
            // block, then a new one. A new block is fetched only once the store is empty, so
            // reloading the history cannot disturb frames still to be copied.
            if (s.index < s.count) {
                copy(s, out, c);
            } else if (s.block != &streamstart && s.blockpos < s.available) {
                decodeat(s, s.data, s.blockpos);
                s.count = std::min(28, s.available - s.blockpos);
                s.blockpos += 28;
            } else {
                if (!nextblock(s, out, size_t(c) * Channels * sizeof(S))) return 0;
                // A stream block opens with the two previous samples of each channel as
                // little-endian 16-bit values, newest first, which lets it be decoded without the
                // block before it. The data starts at byte 8 for mono too, although mono reads
                // only 4 of those bytes.
                for (int i = 0; i < 2 * Channels; ++i)
                    s.history[i] = S(int16_t(s.block[2 * i] | s.block[2 * i + 1] << 8));
                s.data = s.block + 8;
                s.blockpos = 0;
            }
        }
        return 0;
    }
};

// ---- IMA codecs -------------------------------------------------------------------------------

template <typename S, int Channels> struct Ima {
    // The position counts frames from data, which is the whole sound or, when streamed, the
    // current block. The saved channels hold the decoder state as it was on reaching loopstart.
    struct State {
        const uint8_t *block; // streamed: the current stream block (its first field)
        int32_t available;
        const uint8_t *data;
        int32_t length, position;
        int32_t loopstart, loopend; // loop end exclusive
        bool saved;
        SNDimachannel channel[2], savedchannel[2];
        float predictor[2]; // float set: the predictor as a float between calls
    };

    static void start(State &) {}

    static void decode(State &s, S *&out, int32_t n) {
        // A count of zero or less must leave the position and the output alone; the readers pass 0
        // when a loop or stream block is used up.
        if (n <= 0) return;
        // The float set keeps its predictor in the float array, so it is copied in before decoding
        // and back after. Code that changes the channel's predictor must set the float one as
        // well, or it is overwritten here.
        if constexpr (std::is_same_v<S, float>)
            for (int c = 0; c < Channels; ++c)
                s.channel[c].predictor = int32_t(s.predictor[c]);
        imadecode<S>(s.data, Channels, s.position, n, s.channel, out);
        if constexpr (std::is_same_v<S, float>)
            for (int c = 0; c < Channels; ++c)
                s.predictor[c] = float(s.channel[c].predictor);
        s.position += n;
        out += size_t(n) * Channels;
    }

    static int32_t readoneshot(void *state, int32_t c, const void **o) {
        State &s = *static_cast<State *>(state);
        if (s.position >= s.length) return -1;
        S *out = outbuffer<S>(o);
        // The end of the sound may fall inside the request; the remainder is silence and the call
        // still answers 0. The next call finds the position at the length and answers -1.
        const int32_t n = std::min(c, s.length - s.position);
        decode(s, out, n);
        std::memset(out, 0, size_t(c - n) * Channels * sizeof(S));
        return 0;
    }

    static int32_t position(void *state) { return static_cast<State *>(state)->position; }

    static int32_t readlooped(void *state, int32_t c, const void **o) {
        State &s = *static_cast<State *>(state);
        S *out = outbuffer<S>(o);
        while (c > 0) {
            if (!s.saved && s.position == s.loopstart) {
                std::memcpy(s.savedchannel, s.channel, sizeof s.channel);
                s.saved = true;
            }
            // Until the state is saved, decoding stops exactly at loopstart, so that the state can
            // be captured there. For a loop of 100 to 300 and a request of 500 frames: 100 are
            // decoded, the state is saved, 200 follow, the position returns to 100 and 200 more
            // complete the request. The loop must hold at least one frame, or this would not
            // advance.
            const int32_t end = s.saved ? s.loopend : s.loopstart;
            const int32_t n = std::min(c, end - s.position);
            decode(s, out, n);
            c -= n;
            // With the request already full the jump back waits for the next call, which decodes
            // nothing at first and then arrives here.
            if (c > 0 && s.saved && s.position >= s.loopend) {
                s.position = s.loopstart;
                std::memcpy(s.channel, s.savedchannel, sizeof s.channel);
                for (int k = 0; k < Channels; ++k)
                    s.predictor[k] = float(s.channel[k].predictor);
            }
        }
        return 0;
    }

    static int32_t readstreamed(void *state, int32_t c, const void **o) {
        State &s = *static_cast<State *>(state);
        if (!s.block) return -1;
        S *out = outbuffer<S>(o);
        while (c > 0) {
            if (s.block != &streamstart) {
                const int32_t n = std::min(c, s.available - s.position);
                decode(s, out, n);
                c -= std::max(0, n);
                if (c == 0) break;
            }
            if (!nextblock(s, out, size_t(c) * Channels * sizeof(S))) return 0;
            // Each channel has 4 header bytes, a signed 16-bit predictor and then its step index,
            // both little-endian. They replace the running state, so an error in one block does
            // not carry into the next.
            for (int k = 0; k < Channels; ++k) {
                s.channel[k].predictor = int16_t(s.block[4 * k] | s.block[4 * k + 1] << 8);
                s.channel[k].index = int16_t(s.block[4 * k + 2] | s.block[4 * k + 3] << 8);
                s.predictor[k] = float(s.channel[k].predictor);
            }
            s.data = s.block + 8;
            s.position = 0;
        }
        return 0;
    }
};

// The three openers of a codec (one-shot, looped, streamed) and its installer.
template <typename Codec> struct Variants {
    using State = typename Codec::State;
    // The state is raw memory from the caller, so it is cleared first; Codec::start and the field
    // values must come after that. The looped and streamed variants offer no position function. A
    // streamed sound starts at streamstart, and its data pointer is replaced when the first block
    // arrives. The return value is the number of state bytes used.
    template <int Variant>
    static int32_t open(void *state, const void *data, int32_t length, int32_t loopstart,
                        int32_t loopend, uint32_t, SNDcodecread *read, SNDcodecpos *pos) {
        State &s = *static_cast<State *>(state);
        std::memset(&s, 0, sizeof s);
        Codec::start(s);
        s.data = static_cast<const uint8_t *>(data);
        s.length = length;
        s.loopstart = loopstart;
        s.loopend = loopend;
        if (Variant == 0)
            *read = Codec::readoneshot, *pos = Codec::position;
        else if (Variant == 1)
            *read = Codec::readlooped, *pos = nullptr;
        else
            *read = Codec::readstreamed, *pos = nullptr, s.block = &streamstart;
        return sizeof s;
    }
    // Fills three consecutive table slots from base: one-shot, looped, streamed. A state that
    // outgrows the fixed state size fails to compile.
    static void install(int32_t base) {
        static_assert(sizeof(State) <= SNDCODECSTATESIZE);
        sndcodectable[base] = open<0>;
        sndcodectable[base + 1] = open<1>;
        sndcodectable[base + 2] = open<2>;
    }
};

} // namespace

// Writes 28 samples for mono or 56 interleaved for stereo. The history is updated in place, so
// pass the same array for consecutive blocks and clear it at the start of a sound.
void sndblockdecode(const uint8_t *block, int32_t channels, int16_t history[4], int16_t *out) {
    blockdecode<int16_t>(block, channels, history, out);
}

void sndblockdecodefloat(const uint8_t *block, int32_t channels, float history[4], float *out) {
    blockdecode<float>(block, channels, history, out);
}

void sndimadecode(const uint8_t *data, int32_t channels, int64_t p, int32_t frames,
                  SNDimachannel state[2], int16_t *out) {
    imadecode<int16_t>(data, channels, p, frames, state, out);
}

void sndimadecodefloat(const uint8_t *data, int32_t channels, int64_t p, int32_t frames,
                       SNDimachannel state[2], float *out) {
    imadecode<float>(data, channels, p, frames, state, out);
}

// Both sets go into the same slots, so a later call replaces the earlier choice. The readers write
// samples of the chosen type into the request's buffer, which must therefore be of that type.
void iSNDinstallblockadpcm(bool integerset) {
    if (integerset) {
        Variants<Block<int16_t, 1>>::install(SNDCODEC_BLOCK_M16);
        Variants<Block<int16_t, 2>>::install(SNDCODEC_BLOCK_S16);
    } else {
        Variants<Block<float, 1>>::install(SNDCODEC_BLOCK_M16);
        Variants<Block<float, 2>>::install(SNDCODEC_BLOCK_S16);
    }
}

void iSNDinstallimaadpcm(bool integerset) {
    if (integerset) {
        Variants<Ima<int16_t, 1>>::install(SNDCODEC_IMA_M16);
        Variants<Ima<int16_t, 2>>::install(SNDCODEC_IMA_S16);
    } else {
        Variants<Ima<float, 1>>::install(SNDCODEC_IMA_M16);
        Variants<Ima<float, 2>>::install(SNDCODEC_IMA_S16);
    }
}
