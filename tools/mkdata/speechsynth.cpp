#include "mkdata/speechsynth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/cpu.h"
#include "platform/worker.h"

#ifdef GAME_HAVE_ESPEAK
#include <espeak-ng/speak_lib.h>
#endif

namespace {

#ifdef GAME_HAVE_ESPEAK
std::vector<uint8_t> readall(const std::string &path) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    std::vector<uint8_t> bytes;
    if (ec) return bytes;
    bytes.resize(size_t(size));
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char *>(bytes.data()), std::streamsize(bytes.size())))
        bytes.clear();
    return bytes;
}

uint64_t fnv(const std::string &s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return h;
}
#endif

uint32_t le32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Linear resampling of mono samples at `rate` to the data set's speech rate.
std::vector<int16_t> resampled(const std::vector<int16_t> &mono, uint32_t rate) {
    const size_t frames = mono.size();
    const double step = double(rate) / kSpeechRate;
    const size_t n = size_t(double(frames) / step);
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double x = double(i) * step;
        const size_t k = size_t(x);
        const double f = x - double(k);
        const double a = mono[k], b = k + 1 < frames ? mono[k + 1] : mono[k];
        out[i] = int16_t(std::lround(a + (b - a) * f));
    }
    return out;
}

#ifdef GAME_HAVE_ESPEAK
// The synthesizer library keeps one instance in the process, in globals, and carries state from
// one text to the next (its pitch flutter, its gain control and voicing cycles run on across
// texts): the same text spoken twice in one process gives other samples. So the builder never
// speaks in its own process. It starts the library (once, on first use, under this lock, and
// leaves it running until the process ends: ending it can hang in this version's synchronous
// mode, waiting on a thread of its own that never answers; what it holds stays reachable, so a
// leak check sees none), and every block of texts is spoken by a worker, a copy of the builder
// whose library has spoken nothing yet: a clip depends only on its block's texts and the voice,
// never on what was spoken or cached before, nor on how many workers ran at once.
std::mutex synthlock;
std::vector<int16_t> *synthtarget = nullptr; // where the callback appends, in a worker

int synthcallback(short *wave, int samples, espeak_EVENT *) {
    if (wave && samples > 0 && synthtarget)
        synthtarget->insert(synthtarget->end(), wave, wave + samples);
    return 0; // go on
}

// The library's sample rate once started (under the lock), 0 when it cannot start.
int startsynth() {
    static const int rate = [] {
        const int r =
            espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (r > 0) espeak_SetSynthCallback(synthcallback);
        return r > 0 ? r : 0;
    }();
    return rate;
}

// The library's version and its data folder, "" when it does not start.
std::string synthversion() {
    std::lock_guard<std::mutex> lock(synthlock);
    if (startsynth() <= 0) return "";
    const char *data = nullptr;
    const char *v = espeak_Info(&data);
    return std::string("libespeak-ng ") + (v ? v : "?") + " (data " + (data ? data : "?") + ")";
}

// The voice, words a minute and pitch set as the command-line speaker sets them (in a worker).
bool setvoice(const SpeechVoice &v) {
    return espeak_SetVoiceByName(v.name.c_str()) == EE_OK &&
           espeak_SetParameter(espeakRATE, v.wordsPerMinute, 0) == EE_OK &&
           espeak_SetParameter(espeakPITCH, v.pitch, 0) == EE_OK;
}

// A text's samples at the data set's rate, spoken as the command-line speaker speaks a file's
// (phoneme codes in [[ ]] read, a sentence's pause at the end); false when the library refused
// it or gave no sound (in a worker).
bool speak(const std::string &text, int rate, std::vector<int16_t> &out) {
    std::vector<int16_t> native;
    synthtarget = &native;
    const espeak_ERROR e =
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                     espeakCHARS_AUTO | espeakPHONEMES | espeakENDPAUSE, nullptr, nullptr);
    // (Synchronous output: the call returns once the text is spoken. Waiting on
    // espeak_Synchronize as well never ends in this mode.)
    synthtarget = nullptr;
    if (e != EE_OK) return false;
    out = resampled(native, uint32_t(rate));
    return !out.empty();
}

// A block's clips as bytes, the cache file's form and a worker's answer: per clip its sample
// count (4 bytes, little-endian), then its samples (2 bytes each, little-endian).
void appendclip(std::vector<uint8_t> &bytes, const std::vector<int16_t> &clip) {
    const uint32_t n = uint32_t(clip.size());
    const size_t at = bytes.size();
    bytes.resize(at + 4 + 2 * clip.size());
    uint8_t *p = bytes.data() + at;
    for (int b = 0; b < 4; ++b)
        *p++ = uint8_t(n >> (8 * b));
    for (int16_t v : clip) {
        *p++ = uint8_t(uint16_t(v));
        *p++ = uint8_t(uint16_t(v) >> 8);
    }
}

// The clips of bytes in that form: exactly count clips, none empty, and nothing after them.
bool readclips(const std::vector<uint8_t> &bytes, size_t count,
               std::vector<std::vector<int16_t>> &clips) {
    clips.assign(count, {});
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        if (bytes.size() - at < 4) return false;
        const size_t n = le32(&bytes[at]);
        at += 4;
        if (n == 0 || (bytes.size() - at) / 2 < n) return false;
        clips[i].resize(n);
        const uint8_t *p = bytes.data() + at;
        int16_t *q = clips[i].data();
        for (size_t k = 0; k < n; ++k, p += 2)
            q[k] = int16_t(uint16_t(p[0] | p[1] << 8));
        at += 2 * n;
    }
    return at == bytes.size();
}

// Removes the clip files that earlier builders cached a text at a time ("*.pcm"): each was
// spoken after whatever the same process had spoken before it, so none is used any more.
void removeclipfiles(const std::string &folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().extension() == ".pcm") std::filesystem::remove(it->path(), ec);
}

// Texts are spoken in blocks of this many, in their order in the list: a block is the unit of
// the cache (a changed text has its block spoken again) and of a worker's work.
constexpr size_t kSpeechBlock = 256;

// A worker's answer: 1 and the block's clips, or 0 and the reason it could not speak them.
bool speakblock(const std::vector<std::string> &texts, size_t first, size_t count,
                const SpeechVoice &voice, int rate, std::vector<uint8_t> &answer) {
    answer.assign(1, 0);
    const auto fail = [&answer](const std::string &why) {
        answer.assign(1, 0);
        answer.insert(answer.end(), why.begin(), why.end());
        return true;
    };
    // The library's breath noise draws on the C library's random numbers.
    std::srand(1);
    if (!setvoice(voice)) return fail("espeak-ng has no voice " + voice.name);
    answer[0] = 1;
    for (size_t i = first; i < first + count; ++i) {
        std::vector<int16_t> clip;
        if (!speak(texts[i], rate, clip))
            return fail("espeak-ng could not speak \"" + texts[i] + "\"");
        appendclip(answer, clip);
    }
    return true;
}
#endif

} // namespace

const std::string &speechsynthversion() {
    static const std::string version = [] {
#ifdef GAME_HAVE_ESPEAK
        return synthversion();
#else
        return std::string();
#endif
    }();
    return version;
}

namespace {
std::string cacheoverride; // setspeechcachefolder's folder, "" for none
} // namespace

void setspeechcachefolder(const std::string &folder) {
    cacheoverride = folder;
}

std::string speechcachefolder() {
    std::error_code ec;
    if (!cacheoverride.empty()) {
        std::filesystem::create_directories(cacheoverride, ec);
        return cacheoverride;
    }
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path folder =
        ec ? std::filesystem::temp_directory_path() / "mkdata-speechcache"
           : exe.parent_path() / "speechcache";
    std::filesystem::create_directories(folder, ec);
    return folder.string();
}

bool wavetospeech(const std::vector<uint8_t> &w, std::vector<int16_t> &out) {
    out.clear();
    if (w.size() < 12 || std::memcmp(w.data(), "RIFF", 4) || std::memcmp(&w[8], "WAVE", 4))
        return false;
    uint32_t rate = 0, channels = 0, bits = 0;
    size_t at = 12;
    while (at + 8 <= w.size()) {
        const uint32_t size = le32(&w[at + 4]);
        const size_t body = at + 8;
        // espeak-ng writing to a file leaves the data size as it was at the start when it
        // cannot seek back: take what is there.
        const size_t end = size > w.size() - body ? w.size() : body + size;
        if (!std::memcmp(&w[at], "fmt ", 4) && end - body >= 16) {
            channels = uint32_t(w[body + 2] | w[body + 3] << 8);
            rate = le32(&w[body + 4]);
            bits = uint32_t(w[body + 14] | w[body + 15] << 8);
            if (w[body] != 1 || w[body + 1] != 0) return false; // not PCM
        } else if (!std::memcmp(&w[at], "data", 4)) {
            if (bits != 16 || channels < 1 || rate == 0) return false;
            const size_t frames = (end - body) / (2 * channels);
            std::vector<int16_t> mono(frames);
            for (size_t i = 0; i < frames; ++i) {
                const uint8_t *s = &w[body + i * 2 * channels];
                mono[i] = int16_t(s[0] | s[1] << 8);
            }
            out = resampled(mono, rate);
            return true;
        }
        at = body + size + (size & 1);
        if (size > w.size()) break;
    }
    return false;
}

std::vector<int16_t> standinspeech(const std::string &text) {
    // One voiced burst per vowel group, 0.12 s each, at a falling pitch.
    int syllables = 0;
    bool vowel = false;
    for (char c : text) {
        const bool v = std::strchr("aeiouyAEIOUY", c) != nullptr && c;
        if (v && !vowel) ++syllables;
        vowel = v;
    }
    if (syllables == 0) syllables = 1;
    const int per = kSpeechRate * 12 / 100;
    // One cycle of a voiced buzz (six harmonics), read at the pitch of each syllable.
    static const std::vector<int16_t> cycle = [] {
        std::vector<int16_t> c(256);
        for (size_t i = 0; i < c.size(); ++i) {
            double v = 0;
            for (int h = 1; h <= 6; ++h)
                v += std::sin(2 * M_PI * h * double(i) / double(c.size())) / h;
            c[i] = int16_t(6000 * v);
        }
        return c;
    }();
    std::vector<int16_t> out(size_t(per * syllables + kSpeechRate / 20));
    for (int s = 0; s < syllables; ++s) {
        const uint32_t step =
            uint32_t((140.0 - 40.0 * s / syllables) * 65536.0 * 256 / kSpeechRate);
        uint32_t phase = 0;
        for (int i = 0; i < per; ++i, phase += step) {
            const int32_t env = i < per / 2 ? i : per - i; // a rise and a fall
            out[size_t(s * per + i)] =
                int16_t(int32_t(cycle[(phase >> 16) & 255]) * env / (per / 2));
        }
    }
    return out;
}

bool speaktexts(const std::vector<std::string> &texts, const SpeechVoice &voice,
                std::vector<std::vector<int16_t>> &out, std::string &error) {
    out.assign(texts.size(), {});
    const std::string &version = speechsynthversion();
    if (version.empty()) {
        for (size_t i = 0; i < texts.size(); ++i)
            out[i] = standinspeech(texts[i]);
        return true;
    }
#ifdef GAME_HAVE_ESPEAK
    const std::string folder = speechcachefolder();
    removeclipfiles(folder);
    const std::string key = version + "|" + voice.name + "|" +
                            std::to_string(voice.wordsPerMinute) + "|" +
                            std::to_string(voice.pitch) + "|";
    // The cached blocks first (a block's file is named by the key and its texts); workers are
    // started only for blocks not in the cache.
    struct Block {
        size_t first, count;
        std::string file;
        plat::Worker worker;
    };
    std::vector<Block> missing;
    for (size_t first = 0; first < texts.size(); first += kSpeechBlock) {
        const size_t count = std::min(kSpeechBlock, texts.size() - first);
        std::string name = key;
        for (size_t i = first; i < first + count; ++i)
            name += texts[i] + '\n';
        char file[40];
        std::snprintf(file, sizeof file, "%016llx-%zu.clips",
                      static_cast<unsigned long long>(fnv(name)), count);
        std::vector<std::vector<int16_t>> clips;
        if (readclips(readall(folder + "/" + file), count, clips)) {
            std::move(clips.begin(), clips.end(), out.begin() + std::ptrdiff_t(first));
        } else {
            missing.push_back(Block{first, count, folder + "/" + file, {}});
        }
    }
    if (missing.empty()) return true;
    // One caller at a time starts workers (a worker is a copy of the process as it stands).
    std::lock_guard<std::mutex> lock(synthlock);
    const int rate = startsynth();
    const size_t running = std::clamp<size_t>(plat::usableprocessors(), 1, missing.size());
    const auto start = [&](Block &b) {
        return plat::startworker(
            b.worker, [&texts, &b, &voice, rate](std::vector<uint8_t> &answer) {
                return speakblock(texts, b.first, b.count, voice, rate, answer);
            });
    };
    size_t next = 0;
    for (; next < running; ++next)
        start(missing[next]);
    bool ok = true;
    for (size_t i = 0; i < missing.size(); ++i) {
        Block &b = missing[i];
        std::vector<uint8_t> answer;
        if (b.worker.pid < 0 || !plat::finishworker(b.worker, answer) || answer.empty()) {
            if (ok)
                error = "espeak-ng: a worker speaking texts from \"" + texts[b.first] + "\" failed";
            ok = false;
        } else if (answer[0] != 1) {
            if (ok) error.assign(answer.begin() + 1, answer.end());
            ok = false;
        } else {
            answer.erase(answer.begin());
            std::vector<std::vector<int16_t>> clips;
            if (!readclips(answer, b.count, clips)) {
                if (ok) error = "espeak-ng: a worker's clips arrived damaged";
                ok = false;
            } else {
                // Written under another name and renamed: a builder killed midway leaves no
                // short block.
                const std::string temp = b.file + ".tmp";
                std::ofstream(temp, std::ios::binary)
                    .write(reinterpret_cast<const char *>(answer.data()),
                           std::streamsize(answer.size()));
                std::error_code ec;
                std::filesystem::rename(temp, b.file, ec);
                std::move(clips.begin(), clips.end(), out.begin() + std::ptrdiff_t(b.first));
            }
        }
        // The next worker starts as this one ends; after a failure no more start (a block
        // whose worker never started counts as failed).
        if (ok && next < missing.size()) start(missing[next++]);
    }
    return ok;
#else
    (void)voice;
    (void)error;
    return true;
#endif
}
