/*
 * Synthesises the game's sound effects and packs them with their playing instructions into one
 * bank per club code, plus one for the front end. The make functions compute samples from formulas
 * and seeded noise, and makecalls adds spoken lines. makesoundbank lists those samples in a fixed
 * order and builds patches that refer to them by index. writebank then lays out a patch table, the
 * patches and the sample data, filling in data offsets last. writesoundbanks saves every bank
 * before it writes the effect archives.
 */
#include "mkdata/bankwriter.h"
#include "mkdata/speechsynth.h"

#include "lib/sys/bytes.h"
#include "mkdata/songwriter.h"
#include "mkdata/voxletwriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

constexpr int32_t kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

void put16(std::vector<uint8_t> &v, size_t at, uint16_t x) {
    putle16(v.data() + at, x);
}
void put32(std::vector<uint8_t> &v, size_t at, uint32_t x) {
    putle32(v.data() + at, x);
}
// A 32-bit offset from its own field at `field` to `to`.
void putrel(std::vector<uint8_t> &v, size_t field, size_t to) {
    // The stored number is the distance from the field itself: with one patch, the field at 8 and
    // the patch at 12 give 4.
    put32(v, field, uint32_t(int32_t(int64_t(to) - int64_t(field))));
}
size_t grow(std::vector<uint8_t> &v, size_t n) {
    // Returns an offset and not a pointer, because a later resize may move the vector's memory.
    // The new bytes are zero, so fields left unwritten read as 0.
    const size_t at = v.size();
    v.resize(at + n, 0);
    return at;
}
void align4(std::vector<uint8_t> &v) {
    while (v.size() % 4)
        v.push_back(0);
}

// A tag: code, the shortest length that holds the value (1, 2 or 4 bytes), big-endian.
void tag(std::vector<uint8_t> &v, uint8_t code, int32_t value) {
    v.push_back(code);
    // The ranges are signed: -1 takes a single byte 0xFF, and -200 takes two, 0xFF 0x38.
    int n = value >= -128 && value <= 127 ? 1 : value >= -32768 && value <= 32767 ? 2 : 4;
    v.push_back(uint8_t(n));
    for (int i = n - 1; i >= 0; --i)
        v.push_back(uint8_t(uint32_t(value) >> (8 * i)));
}

// Pseudo-random numbers from a fixed seed, the same on every machine.
struct Noise {
    uint32_t state;
    double next() { // -1..1
        state = state * 1664525u + 1013904223u;
        // Reading the whole state as a signed number and dividing by 2^31 gives values from -1 up
        // to just under 1.
        return double(int32_t(state)) / 2147483648.0;
    }
};

BankSample sample16(const std::vector<double> &v, int32_t loopstart = -1, int32_t loopend = -1) {
    // Callers that want no loop leave both loop points at -1.
    BankSample s;
    s.bits = 16;
    s.channels = 1;
    s.rate = kRate;
    s.frames = int32_t(v.size());
    s.loopstart = loopstart;
    s.loopend = loopend;
    s.data.resize(v.size() * 2);
    // Full scale 1.0 becomes 32767. The clamp stops louder peaks from wrapping round: 1.2 would be
    // 39320 and is held at 32767.
    for (size_t i = 0; i < v.size(); ++i)
        putle16(s.data.data() + 2 * i,
                uint16_t(int16_t(std::clamp(std::lround(v[i] * 32767.0), -32768L, 32767L))));
    return s;
}

} // namespace

std::vector<uint8_t> writebank(const std::vector<BankPatch> &patches,
                               const std::vector<BankSample> &samples) {
    // Eight bytes of header, then one 4-byte offset per patch, zero until the patch is placed.
    std::vector<uint8_t> b(8 + 4 * patches.size(), 0);
    std::memcpy(b.data(), "BNKl", 4);
    b[4] = 1;
    put16(b, 6, uint16_t(patches.size()));
    // Fields that name a sample's data, filled once the data's place is known.
    struct Fixup {
        size_t field;
        int32_t sample;
        bool relative; // false: the offset from the bank's start
    };
    // Sample data follows all the patches, so its place is unknown while they are being written.
    // Each field is noted here and filled at the end.
    std::vector<Fixup> fixups;
    for (size_t n = 0; n < patches.size(); ++n) {
        const BankPatch &p = patches[n];
        // A patch with neither splits nor voices keeps offset 0 in the table.
        if (p.splits.empty() && p.voices.empty()) continue;
        align4(b);
        const size_t at = b.size();
        putrel(b, 8 + 4 * n, at);
        if (!p.tagged) {
            grow(b, 16);
            std::memcpy(b.data() + at, "PATl", 4);
            b[at + 4] = 1;
            b[at + 6] = p.playtype;
            b[at + 7] = uint8_t(p.splits.size());
            put16(b, at + 8, uint16_t(p.tuning));
            b[at + 10] = p.pan;
            b[at + 11] = uint8_t(p.volume);
            // The whole table is reserved before any split is filled in, since curves and
            // envelopes are appended behind it and its 68-byte rows must stay together.
            const size_t table = grow(b, 68 * p.splits.size());
            putrel(b, at + 12, table);
            for (size_t k = 0; k < p.splits.size(); ++k) {
                const BankSplit &s = p.splits[k];
                const size_t q = table + 68 * k;
                b[q + 0] = s.lowvelocity;
                b[q + 1] = s.highvelocity;
                b[q + 2] = s.lowkey;
                b[q + 3] = s.highkey;
                put32(b, q + 4, s.channelmask);
                b[q + 8] = s.priority;
                b[q + 9] = s.rootkey;
                b[q + 10] = uint8_t(s.envelope.size());
                b[q + 11] = uint8_t(s.releasestage);
                b[q + 12] = s.bend;
                b[q + 13] = s.bendrange;
                b[q + 14] = s.effect;
                b[q + 15] = s.channels;
                b[q + 16] = s.panoffset;
                b[q + 17] = uint8_t(s.panrandom);
                b[q + 18] = uint8_t(s.volume);
                b[q + 19] = uint8_t(s.volumerandom);
                put16(b, q + 20, uint16_t(s.tuning));
                put16(b, q + 22, uint16_t(s.pitchrandom));
                const std::vector<int8_t> *curves[3] = {&s.volumecurve, &s.pancurve, &s.bendcurve};
                for (int c = 0; c < 3; ++c) {
                    // A curve that is not given leaves its offset at 0. A given one takes 128
                    // bytes: a shorter curve is padded with zeros, a longer one is cut.
                    if (curves[c]->empty()) continue;
                    const size_t curve = grow(b, 128);
                    for (size_t i = 0; i < 128 && i < curves[c]->size(); ++i)
                        b[curve + i] = uint8_t((*curves[c])[i]);
                    putrel(b, q + 24 + 4 * size_t(c), curve);
                }
                align4(b);
                const size_t envelope = grow(b, 8 * s.envelope.size());
                for (size_t e = 0; e < s.envelope.size(); ++e) {
                    put32(b, envelope + 8 * e, uint32_t(s.envelope[e].duration));
                    put32(b, envelope + 8 * e + 4, uint32_t(s.envelope[e].level));
                }
                // Unlike the curves, the envelope's offset is written even when it has no stages;
                // the stage count in byte 10 then says 0.
                putrel(b, q + 36, envelope);
                // at() throws std::out_of_range for a sample index outside the list, negative ones
                // included.
                const BankSample &m = samples.at(size_t(s.sample));
                // The sample's description fills the last 28 bytes of the 68-byte row, ending with
                // the data offset at its byte 24.
                const size_t t = q + 40;
                std::memcpy(b.data() + t, "TMpl", 4);
                b[t + 5] = uint8_t(m.bits);
                b[t + 6] = uint8_t(m.channels);
                put16(b, t + 10, uint16_t(m.rate));
                put32(b, t + 12, uint32_t(m.frames));
                put32(b, t + 16, uint32_t(m.loopstart));
                put32(b, t + 20, uint32_t(m.loopend));
                fixups.push_back({t + 24, s.sample, false});
            }
        } else {
            // A tagged patch has no fixed size, so it is built apart and appended whole. Nothing
            // may grow b in the meantime, because the fixups below count on the patch landing at
            // `at`.
            std::vector<uint8_t> t = {'P', 'T', 0, 0x2, 0, 0, 0, 0};
            for (size_t k = 0; k < p.voices.size(); ++k) {
                const BankVoice &v = p.voices[k];
                for (const auto &[code, value] : v.params)
                    tag(t, code, value);
                const BankSample &m = samples.at(size_t(v.sample));
                // A lone byte without a length or value, dividing the voice's own parameters from
                // the sample's description.
                t.push_back(0xFD);
                tag(t, 0x81, m.bits);
                tag(t, 0x82, m.channels);
                tag(t, 0x83, 0);
                tag(t, 0x84, m.rate);
                tag(t, 0x85, m.frames);
                tag(t, 0x86, m.loopstart);
                tag(t, 0x87, m.loopend);
                // The data's offset: a 4-byte value, filled below.
                t.push_back(0x88);
                t.push_back(4);
                // Recorded after the code and length but before the four zeros, so t.size() is
                // exactly where the value begins.
                fixups.push_back({at + t.size(), v.sample, true});
                t.insert(t.end(), 4, 0);
                t.push_back(0x8A); // the slot resolution fills
                t.push_back(4);
                t.insert(t.end(), 4, 0);
                tag(t, 0x91, v.quality);
                // 0xFE says that another voice follows, 0xFF closes the patch.
                t.push_back(k + 1 < p.voices.size() ? 0xFE : 0xFF);
            }
            // The length covers the 8-byte head and the closing 0xFF as well.
            putle32(t.data() + 4, uint32_t(t.size()));
            b.insert(b.end(), t.begin(), t.end());
        }
    }
    // Each sample is stored once, however many patches use it, and starts on a multiple of four.
    std::vector<size_t> placed(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        align4(b);
        placed[i] = b.size();
        b.insert(b.end(), samples[i].data.begin(), samples[i].data.end());
    }
    // Both kinds receive the offset from the bank's start. The flag decides the byte order:
    // big-endian for tagged patches, like their other values, and little-endian for the fixed
    // layout.
    for (const Fixup &f : fixups) {
        if (f.relative)
            putbe32(b.data() + f.field, uint32_t(placed[size_t(f.sample)]));
        else
            put32(b, f.field, uint32_t(placed[size_t(f.sample)]));
    }
    return b;
}

// ---- the samples
// ---------------------------------------------------------------------------------

// The crack of a wooden bat: a few hard-struck modes of the barrel (about 1.1, 2.4 and 3.7 kHz,
// dying within tens of milliseconds) over a short broadband snap.
BankSample makebatcrack() {
    // By the end of the 180 ms even the slowest mode, with a 20 ms time constant, has fallen by a
    // factor of e^9, so the sample stops without a click.
    const int32_t n = kRate * 18 / 100; // 180 ms
    std::vector<double> v(static_cast<size_t>(n));
    Noise noise{0xBA7C0DE5u};
    // Each row holds a frequency in Hz, an amplitude and a decay time in seconds.
    const double modes[3][3] = {{1100, 0.55, 0.020}, {2400, 0.35, 0.012}, {3700, 0.25, 0.008}};
    for (int32_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double x = 0;
        for (const auto &m : modes)
            x += m[1] * std::exp(-t / m[2]) * std::sin(2 * kPi * m[0] * t);
        x += 0.6 * noise.next() * std::exp(-t / 0.0025);
        // The parts' amplitudes add up to more than 1, so sample16's clamp is there for any
        // overshoot.
        v[size_t(i)] = 0.9 * x;
    }
    return sample16(v);
}

// The ball landing in a leather glove: a dull thump with a short slap.
BankSample makeglovepop() {
    const int32_t n = kRate * 12 / 100;
    std::vector<double> v(static_cast<size_t>(n));
    Noise noise{0x610FEu};
    Resonator slap(700, 400);
    for (int32_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double thump = std::exp(-t / 0.018) * std::sin(2 * kPi * 190 * t);
        // The slap decays three times as fast as the thump, so it colours just the onset.
        const double s = slap.run(noise.next()) * std::exp(-t / 0.006) * 4.0;
        v[size_t(i)] = 0.7 * thump + 0.5 * s;
    }
    return sample16(v);
}

// A crowd: many voices' worth of band-limited noise under slow swells, four seconds that loop
// without a seam (the end fades into the start).
BankSample makecrowdloop(int32_t kind, uint32_t variant) {
    // kind indexes the three-entry tables below and must be 0, 1 or 2. Noise is made for half a
    // second more than the loop needs, to supply the crossfade.
    const int32_t n = kRate * 4;
    const int32_t fade = kRate / 2;
    std::vector<double> raw(static_cast<size_t>(n + fade));
    // The seed depends on both arguments, so the same kind and variant reproduce the same crowd.
    Noise noise{0xC40D0000u + uint32_t(kind) * 7919u + variant * 104729u};
    // Formant-like bands of many talking voices; the cheer is brighter.
    const double centre[3] = {450, 900, 1400};
    Resonator low(centre[kind] * 0.6, 500), mid(centre[kind], 900), high(centre[kind] * 2.2, 1500);
    const double swell = 0.3;
    const double rate[3] = {0.6, 1.3, 0.35};
    for (int32_t i = 0; i < n + fade; ++i) {
        const double t = double(i) / kRate;
        const double x = noise.next();
        const double band = 1.6 * low.run(x) + 1.2 * mid.run(x) + 0.8 * high.run(x);
        // The level swings between 0.7 and 1.3. variant shifts the phase, so the swells of
        // different banks do not line up.
        const double env = 1.0 + swell * std::sin(2 * kPi * rate[kind] * t + variant);
        raw[size_t(i)] = band * env;
    }
    std::vector<double> v(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        v[size_t(i)] = raw[size_t(i)];
    for (int32_t i = 0; i < fade; ++i) { // the tail beyond the loop fades in over the start
        const double w = double(i) / fade;
        // At i = 0 the output is raw[n], the natural successor of raw[n - 1] that ends the loop,
        // so the jump back is smooth. By the end of the fade it has become the plain start.
        v[size_t(i)] = w * raw[size_t(i)] + (1 - w) * raw[size_t(n + i)];
    }
    double peak = 0;
    for (double x : v)
        peak = std::max(peak, std::abs(x));
    // The loops' peaks: at the game's default volumes the murmur sits some 14 dB under the
    // announcer's voice, as on a radio call (five times louder, the crowd stood level with the
    // voice and buried the names called while it was up).
    const double gain[3] = {0.060, 0.076, 0.110};
    // Dividing by the measured peak first makes the level exact whatever the noise did: kind 0
    // peaks at 0.060, about 1966 in 16 bits.
    for (double &x : v)
        x *= gain[kind] / peak;
    // The loop end is the index of the last frame, not the count.
    return sample16(v, 0, n - 1);
}

// A menu click: a few milliseconds of a decaying tone, 8-bit.
BankSample makeclick(int32_t pitch) {
    // 22050 * 25 / 1000 is cut to 551 frames, long enough for the 4 ms decay to fade to nothing in
    // 8 bits.
    const int32_t n = kRate * 25 / 1000;
    BankSample s;
    s.bits = 8;
    s.channels = 1;
    s.rate = kRate;
    s.frames = n;
    s.data.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double x = std::exp(-t / 0.004) * std::sin(2 * kPi * pitch * t);
        // Samples are signed 8-bit values kept in unsigned bytes. The factor 110 stays inside the
        // limit of 127.
        s.data[size_t(i)] = uint8_t(int8_t(std::lround(110 * x)));
    }
    return s;
}

BankSample makeorgan() {
    // A drawbar tone: the fundamental and a few octaves and fifths, one second that loops on
    // whole cycles of 261.6 Hz (84 cycles).
    const double f = 261.6256;
    // 84 cycles take 7079.6 frames, rounded to 7080, about a third of a second. The rounding is
    // under half a frame, which keeps the join nearly exact.
    const int32_t n = int32_t(std::lround(84 * kRate / f));
    std::vector<double> v(static_cast<size_t>(n));
    // Each bar is a whole multiple of the fundamental, so it too completes whole cycles in the
    // loop. The amplitudes sum to 1.12, and the factor 0.7 keeps the total under 1.
    const double bars[5][2] = {{1, 0.5}, {2, 0.3}, {3, 0.15}, {4, 0.12}, {8, 0.05}};
    for (int32_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double x = 0;
        for (const auto &b : bars)
            x += b[1] * std::sin(2 * kPi * f * b[0] * t);
        v[size_t(i)] = 0.7 * x;
    }
    return sample16(v, 0, n - 1);
}

BankSample makefirework() {
    const int32_t n = kRate * 14 / 10;
    std::vector<double> v(static_cast<size_t>(n));
    Noise noise{0xF12E3027u};
    Resonator boom(90, 120);
    for (int32_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // The bang and the crackle each draw their own noise value every frame, so swapping or
        // dropping a draw changes both.
        const double bang = boom.run(noise.next()) * std::exp(-t / 0.25) * 6.0;
        // Crackle: sparse clicks dying away.
        const double c = noise.next();
        // The threshold lets through about 1.5 per cent of the frames as clicks, and the
        // comparison with 0.15 acts as a factor of 0 or 1 that holds them back until the bang has
        // begun to fade.
        const double crackle = (std::abs(c) > 0.985 ? c : 0) * std::exp(-t / 0.5) * (t > 0.15);
        v[size_t(i)] = std::clamp(0.8 * bang + 0.6 * crackle, -0.95, 0.95);
    }
    return sample16(v);
}

const std::vector<std::string> &bankcalltexts() {
    // Position is meaning here: the first kBankUmpireCalls lines are the umpire's, and line k
    // becomes sample 9 + k and patch BANKPATCH_CALLS + k in every bank. Inserting a line shifts
    // those after it.
    static const std::vector<std::string> texts = {"Stee rike!",
                                                   "Stuh rike!",
                                                   "Strike!",
                                                   "Strike two!",
                                                   "Strike three!",
                                                   "Out!",
                                                   "You're out!",
                                                   "Safe!",
                                                   "Time!",
                                                   "Play ball!",
                                                   "Peanuts! Get your peanuts here!",
                                                   "Cold drinks! Ice cold!",
                                                   "Throw strikes, ya bum!",
                                                   "Hey ump, you're missing a good game!"};
    return texts;
}

const std::vector<BankSample> &makecalls() {
    // Built on the first call and then shared, so the speech is made once and not for every bank.
    static const std::vector<BankSample> calls = [] {
        const std::vector<std::string> &texts = bankcalltexts();
        // The umpire low and loud, the crowd's voices higher.
        std::vector<std::string> umpire(texts.begin(), texts.begin() + kBankUmpireCalls);
        std::vector<std::string> crowd(texts.begin() + kBankUmpireCalls, texts.end());
        std::vector<std::vector<int16_t>> a, b;
        std::string error;
        SpeechVoice ump;
        ump.pitch = 20;
        ump.wordsPerMinute = 150;
        SpeechVoice fan;
        fan.pitch = 65;
        fan.wordsPerMinute = 185;
        if (!speaktexts(umpire, ump, a, error) || !speaktexts(crowd, fan, b, error)) {
            a.clear();
            b.clear();
            for (const std::string &t : umpire)
                a.push_back(standinspeech(t));
            for (const std::string &t : crowd)
                b.push_back(standinspeech(t));
        }
        // Umpire first, then crowd, which restores the order of bankcalltexts.
        a.insert(a.end(), b.begin(), b.end());
        std::vector<BankSample> out;
        for (const std::vector<int16_t> &clip : a) {
            BankSample s;
            s.bits = 16;
            s.channels = 1;
            // Speech keeps its own rate instead of kRate; the bank stores a rate per sample.
            s.rate = kSpeechRate;
            s.frames = int32_t(clip.size());
            s.data.resize(clip.size() * 2);
            for (size_t i = 0; i < clip.size(); ++i)
                putle16(s.data.data() + 2 * i, uint16_t(clip[i]));
            out.push_back(std::move(s));
        }
        return out;
    }();
    return calls;
}

const std::vector<std::string> &soundteamcodes() {
    // A code goes into the bank's file name and also selects its crowd variant, so renaming one
    // changes how its crowd sounds.
    static const std::vector<std::string> codes = {
        "ABNY", "BRKS", "CALD", "DUNE", "ELMS", "FALC", "GRAN", "HARB", "IRON", "JAYS",
        "KEYS", "LAKE", "MESA", "NORT", "OAKS", "PINE", "QUAR", "RIVR", "SAGE", "TIDE",
        "UNIO", "VALE", "WOLV", "XPRS", "YARD", "ZEPH", "BAYS", "COMT", "DELT", "EMBR"};
    return codes;
}

std::vector<uint8_t> makesoundbank(const std::string &code) {
    // Hashes the code to 0..96. Only the crowd loops use it, so the other samples are the same in
    // every bank, and two codes may share a variant.
    uint32_t variant = 0;
    for (char c : code)
        variant = variant * 31 + uint8_t(c);
    variant %= 97;
    // The patches below refer to these by position, 0 for the bat crack up to 8 for the firework,
    // with the calls from 9 on. A new sample in between would need those numbers changed.
    std::vector<BankSample> samples = {makebatcrack(),
                                       makeglovepop(),
                                       makecrowdloop(0, variant),
                                       makecrowdloop(1, variant),
                                       makecrowdloop(2, variant),
                                       makeclick(2000),
                                       makeclick(1300),
                                       makeorgan(),
                                       makefirework()};
    const std::vector<BankSample> &calls = makecalls();
    samples.insert(samples.end(), calls.begin(), calls.end());
    // Patches not assigned below stay empty, and writebank gives them offset 0.
    std::vector<BankPatch> patches(BANKPATCHES);
    auto oneshot = [](int32_t sample, uint8_t priority, int8_t volume) {
        BankPatch p;
        BankSplit s;
        s.sample = sample;
        s.priority = priority;
        s.volume = volume;
        p.splits.push_back(s);
        return p;
    };
    patches[BANKPATCH_BATCRACK] = oneshot(0, 100, 127);
    // A harder hit (higher velocity) plays the crack a little higher and louder.
    BankSplit hard = patches[BANKPATCH_BATCRACK].splits[0];
    // The two splits meet without a gap or an overlap: velocities up to 99 play the soft one, 100
    // and above the hard one.
    patches[BANKPATCH_BATCRACK].splits[0].highvelocity = 99;
    patches[BANKPATCH_BATCRACK].splits[0].volume = 110;
    hard.lowvelocity = 100;
    hard.tuning = 150;
    patches[BANKPATCH_BATCRACK].splits.push_back(hard);
    patches[BANKPATCH_GLOVE] = oneshot(1, 90, 120);
    // The crowd's four loops (murmur, chatter, cheer, the cheer a little higher): low priority,
    // faded in over half a second, released over one; the game sets their levels as it runs.
    static const int32_t kLoopSample[4] = {2, 3, 4, 4};
    for (int k = 0; k < 4; ++k) {
        // The volumes come to 100, 109, 118 and 118, as the last two share the cheer loop.
        BankPatch p = oneshot(kLoopSample[k], 10, int8_t(100 + 9 * (k < 2 ? k : 2)));
        // Each pair is a duration and a level, with 50 for half a second. The stage of duration -1
        // holds the level until release, which begins at stage 3, the fall to 0.
        p.splits[0].envelope = {{1, 0}, {50, 127}, {-1, 127}, {100, 0}};
        p.splits[0].releasestage = 3;
        // Alternates between 44 and 84, equally far either side of 64, to spread the loops across
        // the stereo field.
        p.splits[0].panoffset = uint8_t(k % 2 ? 84 : 44);
        if (k == 3) p.splits[0].tuning = 120;
        patches[size_t(BANKPATCH_MURMUR1 + k)] = p;
    }
    patches[BANKPATCH_CLICK] = oneshot(5, 120, 100);
    patches[BANKPATCH_SELECT] = oneshot(6, 120, 100);
    BankPatch cheer;
    cheer.tagged = true;
    // Two voices sound the cheer loop (sample 4) and the chatter loop (sample 3) together in one
    // patch.
    cheer.voices.push_back({{{6, 60}, {12, 40}, {14, 110}}, 4, 50});
    cheer.voices.push_back({{{6, 60}, {12, 88}, {14, 90}, {16, -200}}, 3, 50});
    patches[BANKPATCH_CHEER] = cheer;
    BankPatch organ = oneshot(7, 100, 110);
    // Full level from the start, held while the key is down, then a short release at stage 2.
    organ.splits[0].envelope = {{2, 127}, {-1, 127}, {8, 0}};
    organ.splits[0].releasestage = 2;
    patches[BANKPATCH_ORGAN] = organ;
    patches[BANKPATCH_FIREWORK] = oneshot(8, 100, 127);
    // BANKPATCHES has to leave room for one patch per call after BANKPATCH_CALLS.
    for (int32_t k = 0; k < int32_t(calls.size()); ++k)
        patches[size_t(BANKPATCH_CALLS + k)] = oneshot(9 + k, 110, 127);
    return writebank(patches, samples);
}

bool writesoundbanks(const std::string &folder, std::string &error) {
    // A copy, because the front end's code is added to it and the shared list must stay as it is.
    std::vector<std::string> codes = soundteamcodes();
    codes.push_back(kFrontEndSoundCode);
    std::error_code ec;
    // With ec passed in, a failure here does not throw; it shows up when the first bank cannot be
    // opened.
    std::filesystem::create_directories(folder, ec);
    for (const std::string &code : codes) {
        const std::vector<uint8_t> bank = makesoundbank(code);
        const std::string path = folder + "/ZSND" + code + ".GEN";
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bank.data()), std::streamsize(bank.size()));
        // A failed open also leaves the stream in a failed state, so this one test covers opening
        // and writing.
        if (!out) {
            error = "cannot write " + path;
            return false;
        }
    }
    // Each bank's effects: short songs on its instruments.
    return writeeffectarchives(folder, codes, error);
}
