/*
 * Packs 16-bit audio into a chunked stream and composes the music that goes into such streams.
 * writeasf emits a tagged header, a chunk count, the data chunks, an optional loop chunk and an
 * end chunk, carrying the encoder's state from one data chunk to the next. composemusic mixes
 * notes into two floating-point buffers and scales them to 16 bits at the end. writemusic joins
 * the two, deriving each seed from a track's position or a club's code, so repeated runs compose
 * the same pieces.
 */
#include "mkdata/asfwriter.h"

#include "lib/sys/bytes.h"
#include "mkdata/adpcmwriter.h"
#include "mkdata/streamwriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

void tag(std::vector<uint8_t> &v, uint8_t code, int32_t value) {
    v.push_back(code);
    // The length is picked by signed range and the bytes go out high first: 22050 becomes length
    // 2, then 0x56 0x22, while 200 also needs two bytes because it is over 127.
    const int n = value >= -128 && value <= 127 ? 1 : value >= -32768 && value <= 32767 ? 2 : 4;
    v.push_back(uint8_t(n));
    for (int i = n - 1; i >= 0; --i)
        v.push_back(uint8_t(uint32_t(value) >> (8 * i)));
}

std::vector<uint8_t> le32(uint32_t x) {
    std::vector<uint8_t> v(4);
    putle32(v.data(), x);
    return v;
}

} // namespace

// The defaults give 22050 / 15 = 1470 frames, cut to 52 * 28 = 1456 for block ADPCM. writeasf
// divides by the result, so rate must be at least chunkrate, or 28 times chunkrate for block
// ADPCM.
int32_t asfchunkframes(const AsfOptions &o) {
    const int32_t frames = o.rate / std::max(1, o.chunkrate);
    return o.compression == 7 ? frames / 28 * 28 : frames;
}

std::vector<uint8_t> writeasf(const int16_t *frames, int64_t count, const AsfOptions &o) {
    std::vector<uint8_t> file;
    // The header: a tagged patch describing the stream voice.
    std::vector<uint8_t> head = {'P', 'T', 0, 0};
    tag(head, 0, 2); // streamed
    tag(head, 27, o.chunkrate);
    head.push_back(0xFD);
    tag(head, 0x81, 16);
    tag(head, 0x82, o.channels);
    tag(head, 0x83, o.compression);
    tag(head, 0x84, o.rate);
    tag(head, 0x85, 0);
    tag(head, 0x91, 50);
    // Written by hand because tag would shorten a zero to one byte, and this field has four.
    head.push_back(0x8A);
    head.push_back(4);
    head.insert(head.end(), 4, 0);
    head.push_back(0xFF);
    appendstreamchunk(file, "SCHl", head.data(), head.size());

    const int32_t per = asfchunkframes(o);
    // Rounds up so that a short last chunk is counted: 3000 frames at 1470 a chunk make 3 chunks,
    // the last of 60 frames. No frames make no chunks.
    const int64_t chunks = (count + per - 1) / per;
    // Taken before the count chunk is appended, so it is that chunk's own offset, which the loop
    // chunk stores.
    const size_t countat = file.size();
    const std::vector<uint8_t> n = le32(uint32_t(chunks));
    appendstreamchunk(file, "SCCl", n.data(), n.size());
    // These live outside the loop because the coding runs on across chunks; resetting them for
    // each chunk would break the predictor's continuity.
    SNDimachannel ima[2] = {};
    int16_t history[4] = {};
    for (int64_t c = 0; c < chunks; ++c) {
        const int64_t first = c * per;
        const int32_t frames32 = int32_t(std::min<int64_t>(per, count - first));
        // Whatever the compression, a data chunk opens with its frame count in four little-endian
        // bytes.
        std::vector<uint8_t> body = le32(uint32_t(frames32));
        const int16_t *src = frames + first * o.channels;
        if (o.compression == 2) {
            // The decoder's state at the chunk's start, then the codes.
            for (int k = 0; k < 2; ++k) {
                // The state is copied out before encodeima is handed the same array. Both entries
                // are written even for mono, so the codes start at a fixed place.
                uint8_t w[4];
                putle16(w, uint16_t(int16_t(ima[k].predictor)));
                putle16(w + 2, uint16_t(ima[k].index));
                body.insert(body.end(), w, w + 4);
            }
            const std::vector<uint8_t> codes = encodeima(src, frames32, o.channels, ima);
            body.insert(body.end(), codes.begin(), codes.end());
        } else if (o.compression == 7) {
            for (int k = 0; k < 4; ++k) {
                uint8_t w[2];
                putle16(w, uint16_t(history[k]));
                body.insert(body.end(), w, w + 2);
            }
            const std::vector<uint8_t> blocks =
                encodeblockadpcm(src, frames32, o.channels, history);
            body.insert(body.end(), blocks.begin(), blocks.end());
        } else {
            // Any compression value other than 2 and 7 ends up here as plain samples.
            for (int64_t i = 0; i < int64_t(frames32) * o.channels; ++i) {
                uint8_t w[2];
                putle16(w, uint16_t(src[i]));
                body.insert(body.end(), w, w + 2);
            }
        }
        appendstreamchunk(file, "SCDl", body.data(), body.size());
    }
    if (o.loop) {
        // Back to the count: the next pass starts from the first data chunk with its own head.
        // (Before the end chunk: the reader stops reading at an end chunk.)
        const std::vector<uint8_t> at = le32(uint32_t(countat));
        appendstreamchunk(file, "SCLl", at.data(), at.size());
    }
    appendstreamchunk(file, "SCEl", nullptr, 0);
    return file;
}

// ---- music ------------------------------------------------------------------------------------

namespace {

struct Random {
    uint32_t state;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped.
        return state >> 8;
    }
};

double note(int32_t midi) {
    // Note 69 is 440 Hz and twelve steps double the pitch, so note 57 is 220 Hz.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Adds a plucked or organ-like note into the stereo buffer.
void addnote(std::vector<double> &l, std::vector<double> &r, double start, double length, double hz,
             double gain, double pan, bool organ) {
    // start and length are in seconds. A note running past the end of the buffer is cut there,
    // which lets composemusic begin bars without checking that they fit.
    const int64_t a = int64_t(start * 22050), n = int64_t(length * 22050);
    for (int64_t i = 0; i < n && a + i < int64_t(l.size()); ++i) {
        const double t = double(i) / 22050;
        double env, x;
        if (organ) {
            // The 10 ms rise and the 30 ms fall at the end keep a held tone from clicking.
            env = std::min(1.0, t / 0.01) * std::min(1.0, (length - t) / 0.03);
            x = std::sin(2 * kPi * hz * t) + 0.5 * std::sin(4 * kPi * hz * t) +
                0.25 * std::sin(6 * kPi * hz * t) + 0.12 * std::sin(8 * kPi * hz * t);
        } else {
            // The second harmonic decays faster than the fundamental, so the tone mellows as it
            // rings.
            env = std::min(1.0, t / 0.004) * std::exp(-4.0 * t);
            x = std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t) * std::exp(-8 * t);
        }
        // Panning is linear: 0 is all left, 1 all right, and 0.5 gives each side half the gain.
        l[size_t(a + i)] += gain * env * x * (1 - pan);
        r[size_t(a + i)] += gain * env * x * pan;
    }
}

} // namespace

const std::vector<std::string> &menutracknames() {
    // The order matters, since writemusic numbers its seeds by position in this list.
    static const std::vector<std::string> names = {"zmenu01.asf", "zmenu02.asf", "zmenu03.asf",
                                                   "zmenu06.asf", "zmenu07.asf"};
    return names;
}

// A major-key progression (I V vi IV) with a bass line, chords, a tune from a seeded walk on
// the scale and a light beat; ballpark tunes are an organ over the same frame.
std::vector<int16_t> composemusic(uint32_t seed, double seconds, bool ballpark) {
    // The multiplication wraps at 32 bits and spreads neighbouring seeds far apart. The order of
    // the draws that follow is part of the result: one more or one fewer changes the rest of the
    // tune.
    Random random{seed * 2654435761u + 12345u};
    const int32_t key = 55 + int32_t(random.next() % 10); // G3 to E4
    // Tempo falls between 96 and 135 beats a minute.
    const double beat = 60.0 / (96 + double(random.next() % 40));
    const int64_t frames = int64_t(seconds * 22050);
    std::vector<double> l(size_t(frames), 0.0), r(size_t(frames), 0.0);
    const int32_t progression[4] = {0, 7, 9, 5};
    const int32_t scale[7] = {0, 2, 4, 5, 7, 9, 11};
    int32_t degree = 2;
    for (int64_t bar = 0; double(bar) * 4 * beat < seconds; ++bar) {
        const double t0 = double(bar) * 4 * beat;
        const int32_t root = key + progression[bar % 4];
        // The chord nine semitones above the key is the minor one, so its third is 3 semitones up
        // instead of 4.
        const bool minor = progression[bar % 4] == 9;
        addnote(l, r, t0, 4 * beat, note(root - 12), 0.22, 0.5, ballpark);
        for (int32_t k : {0, minor ? 3 : 4, 7})
            addnote(l, r, t0, 2 * beat, note(root + k), 0.08, 0.3 + 0.2 * (k % 2), ballpark);
        for (int32_t b = 0; b < 4; ++b) {
            const double tb = t0 + b * beat;
            // The tune: a step or two on the scale each beat, sometimes a rest.
            if (random.next() % 5 != 0) {
                // Moves by -2 to +2 scale steps and stays within two octaves. With key 55, degree
                // 9 gives 55 + 12 + 12 + scale[2] = 83.
                degree = std::clamp(degree + int32_t(random.next() % 5) - 2, 0, 13);
                const int32_t pitch = key + 12 + 12 * (degree / 7) + scale[degree % 7];
                addnote(l, r, tb, beat * 0.9, note(pitch), 0.16, 0.65, ballpark);
            }
            if (!ballpark) { // a soft kick on the beat and a hat between
                addnote(l, r, tb, 0.12, 55, 0.25, 0.5, false);
                // The hat has a generator of its own, seeded by the beat's number, so its noise
                // takes no draws from the tune.
                Random hat{uint32_t(bar * 4 + b) * 7919u};
                const int64_t a = int64_t((tb + beat / 2) * 22050);
                for (int64_t i = 0; i < 600 && a + i < frames; ++i) {
                    const double x = (double(hat.next() % 2001) - 1000) / 1000 * 0.03 *
                                     std::exp(-double(i) / 150);
                    l[size_t(a + i)] += x;
                    r[size_t(a + i)] += x;
                }
            }
        }
    }
    // The tiny start value avoids dividing by zero when the buffers are silent. Scaling the
    // loudest sample to 24000 leaves headroom below 32767.
    double peak = 1e-9;
    for (int64_t i = 0; i < frames; ++i)
        peak = std::max({peak, std::abs(l[size_t(i)]), std::abs(r[size_t(i)])});
    std::vector<int16_t> out(size_t(frames) * 2);
    for (int64_t i = 0; i < frames; ++i) {
        out[2 * size_t(i)] = int16_t(std::lround(l[size_t(i)] / peak * 24000));
        out[2 * size_t(i) + 1] = int16_t(std::lround(r[size_t(i)] / peak * 24000));
    }
    return out;
}

bool writemusic(const std::string &folder, const std::vector<std::string> &clubcodes,
                std::string &error) {
    AsfOptions o;
    o.loop = false;
    uint32_t seed = 1;
    for (const std::string &name : menutracknames()) {
        // The first track gets seed 1 and the rest count up from there.
        const std::vector<int16_t> music = composemusic(seed++, 48.0, false);
        if (!savestreamfile(folder + "/" + name,
                            writeasf(music.data(), int64_t(music.size() / 2), o))) {
            // Stops at the first failure; tracks already written stay in the folder.
            error = "cannot write " + name;
            return false;
        }
    }
    for (const std::string &code : clubcodes) {
        // The seed comes from the code's characters alone, so a club keeps its tune wherever it
        // stands in the list.
        uint32_t s = 100;
        for (char c : code)
            s = s * 31 + uint8_t(c);
        const std::vector<int16_t> music = composemusic(s, 20.0, true);
        const std::string name = "ZSTF" + code + ".ASF";
        if (!savestreamfile(folder + "/" + name,
                            writeasf(music.data(), int64_t(music.size() / 2), o))) {
            error = "cannot write " + name;
            return false;
        }
    }
    return true;
}
