#include "mkdata/speechsynth.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#ifdef GAME_HAVE_ESPEAK
#include <espeak-ng/speak_lib.h>
#endif

namespace {

#ifdef GAME_HAVE_ESPEAK
std::vector<uint8_t> readall(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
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
// The synthesizer library keeps one instance in the process, in globals: one user at a time,
// under this lock. It is started once, on first use, and left running until the process ends
// (ending it can hang in this version's synchronous mode, waiting on a thread of its own that
// never answers; what it holds stays reachable, so a leak check sees none).
std::mutex synthlock;
std::vector<int16_t> *synthtarget = nullptr; // where the callback appends, under the lock

int synthcallback(short *wave, int samples, espeak_EVENT *) {
    if (wave && samples > 0 && synthtarget) synthtarget->insert(synthtarget->end(), wave, wave + samples);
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

// The synthesizer for one user (the lock held for its life): the voice, words a minute and pitch
// set as the command-line speaker sets them, and texts spoken as it speaks a file's (phoneme
// codes in [[ ]] read, a sentence's pause at the end).
class Synthesizer {
  public:
    Synthesizer() : lock_(synthlock), rate_(startsynth()) {}
    ~Synthesizer() { synthtarget = nullptr; }
    Synthesizer(const Synthesizer &) = delete;
    Synthesizer &operator=(const Synthesizer &) = delete;

    bool started() const { return rate_ > 0; }
    // The library's version and its data folder, "" when it did not start.
    std::string version() const {
        if (!started()) return "";
        const char *data = nullptr;
        const char *v = espeak_Info(&data);
        return std::string("libespeak-ng ") + (v ? v : "?") + " (data " + (data ? data : "?") + ")";
    }
    bool voice(const SpeechVoice &v) {
        return started() && espeak_SetVoiceByName(v.name.c_str()) == EE_OK &&
               espeak_SetParameter(espeakRATE, v.wordsPerMinute, 0) == EE_OK &&
               espeak_SetParameter(espeakPITCH, v.pitch, 0) == EE_OK;
    }
    // The text's samples at the data set's rate; false when the library refused it.
    bool speak(const std::string &text, std::vector<int16_t> &out) {
        std::vector<int16_t> native;
        synthtarget = &native;
        const espeak_ERROR e =
            espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                         espeakCHARS_AUTO | espeakPHONEMES | espeakENDPAUSE, nullptr, nullptr);
        // (Synchronous output: the call returns once the text is spoken. Waiting on
        // espeak_Synchronize as well never ends in this mode.)
        synthtarget = nullptr;
        if (e != EE_OK) return false;
        out = resampled(native, uint32_t(rate_));
        return true;
    }

  private:
    std::lock_guard<std::mutex> lock_;
    int rate_ = 0;
};
#endif

} // namespace

const std::string &speechsynthversion() {
    static const std::string version = [] {
#ifdef GAME_HAVE_ESPEAK
        return Synthesizer().version();
#else
        return std::string();
#endif
    }();
    return version;
}

std::string speechcachefolder() {
    std::error_code ec;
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
    const std::string key = version + "|" + voice.name + "|" +
                            std::to_string(voice.wordsPerMinute) + "|" +
                            std::to_string(voice.pitch) + "|";
    // The cached clips first; the synthesizer is started only for texts not in the cache.
    std::vector<size_t> missing;
    std::vector<std::string> cachefiles(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%016llx.pcm",
                      static_cast<unsigned long long>(fnv(key + texts[i])));
        cachefiles[i] = folder + "/" + name;
        std::vector<uint8_t> bytes = readall(cachefiles[i]);
        if (!bytes.empty() && bytes.size() % 2 == 0) {
            out[i].resize(bytes.size() / 2);
            std::memcpy(out[i].data(), bytes.data(), bytes.size());
        } else {
            missing.push_back(i);
        }
    }
    if (missing.empty()) return true;
    Synthesizer synth;
    if (!synth.voice(voice)) {
        error = "espeak-ng has no voice " + voice.name;
        return false;
    }
    for (size_t i : missing) {
        std::vector<int16_t> clip;
        if (!synth.speak(texts[i], clip) || clip.empty()) {
            error = "espeak-ng could not speak \"" + texts[i] + "\"";
            return false;
        }
        // Written under another name and renamed: a builder killed midway leaves no short clip.
        const std::string temp = cachefiles[i] + ".tmp";
        std::ofstream(temp, std::ios::binary)
            .write(reinterpret_cast<const char *>(clip.data()), std::streamsize(clip.size() * 2));
        std::error_code ec;
        std::filesystem::rename(temp, cachefiles[i], ec);
        out[i] = std::move(clip);
    }
    return true;
#else
    (void)voice;
    (void)error;
    return true;
#endif
}
