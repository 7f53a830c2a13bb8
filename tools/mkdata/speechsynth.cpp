#include "mkdata/speechsynth.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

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

uint32_t le32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

const std::string &speechsynthversion() {
    static const std::string version = [] {
        std::string v;
        if (FILE *p = popen("espeak-ng --version 2>/dev/null", "r")) {
            char line[256];
            if (std::fgets(line, sizeof line, p)) v = line;
            pclose(p);
        }
        while (!v.empty() && (v.back() == '\n' || v.back() == '\r'))
            v.pop_back();
        return v;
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
            // Linear resampling to the data set's speech rate.
            const double step = double(rate) / kSpeechRate;
            const size_t n = size_t(double(frames) / step);
            out.resize(n);
            for (size_t i = 0; i < n; ++i) {
                const double x = double(i) * step;
                const size_t k = size_t(x);
                const double f = x - double(k);
                const double a = mono[k], b = k + 1 < frames ? mono[k + 1] : mono[k];
                out[i] = int16_t(std::lround(a + (b - a) * f));
            }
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
                std::vector<std::vector<int16_t>> &out, std::string &error, int32_t jobs) {
    out.assign(texts.size(), {});
    const std::string &version = speechsynthversion();
    if (version.empty()) {
        for (size_t i = 0; i < texts.size(); ++i)
            out[i] = standinspeech(texts[i]);
        return true;
    }
    const std::string folder = speechcachefolder();
    const std::string key = version + "|" + voice.name + "|" +
                            std::to_string(voice.wordsPerMinute) + "|" +
                            std::to_string(voice.pitch) + "|";
    std::atomic<size_t> next{0};
    std::mutex failed;
    std::string failure;
    auto work = [&](int worker) {
        const std::string in = folder + "/work" + std::to_string(worker) + ".txt";
        const std::string wav = folder + "/work" + std::to_string(worker) + ".wav";
        for (size_t i = next++; i < texts.size(); i = next++) {
            char name[32];
            std::snprintf(name, sizeof name, "%016llx.pcm",
                          static_cast<unsigned long long>(fnv(key + texts[i])));
            const std::string cached = folder + "/" + name;
            std::vector<uint8_t> bytes = readall(cached);
            if (!bytes.empty() && bytes.size() % 2 == 0) {
                out[i].resize(bytes.size() / 2);
                std::memcpy(out[i].data(), bytes.data(), bytes.size());
                continue;
            }
            std::ofstream(in, std::ios::binary) << texts[i];
            const std::string command = "espeak-ng -v " + voice.name + " -s " +
                                        std::to_string(voice.wordsPerMinute) + " -p " +
                                        std::to_string(voice.pitch) + " -f '" + in + "' -w '" +
                                        wav + "' 2>/dev/null";
            std::vector<int16_t> clip;
            if (std::system(command.c_str()) != 0 || !wavetospeech(readall(wav), clip) ||
                clip.empty()) {
                std::lock_guard<std::mutex> lock(failed);
                failure = "espeak-ng could not speak \"" + texts[i] + "\"";
                continue;
            }
            const std::string temp = cached + ".tmp" + std::to_string(worker);
            std::ofstream(temp, std::ios::binary)
                .write(reinterpret_cast<const char *>(clip.data()),
                       std::streamsize(clip.size() * 2));
            std::error_code ec;
            std::filesystem::rename(temp, cached, ec);
            out[i] = std::move(clip);
        }
        std::error_code ec;
        std::filesystem::remove(in, ec);
        std::filesystem::remove(wav, ec);
    };
    std::vector<std::thread> threads;
    const int32_t n = jobs < 1 ? 1 : jobs;
    for (int32_t w = 0; w < n; ++w)
        threads.emplace_back(work, w);
    for (std::thread &t : threads)
        t.join();
    if (!failure.empty()) {
        error = failure;
        return false;
    }
    return true;
}
