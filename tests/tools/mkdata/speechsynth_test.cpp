// The data set's speech from the synthesizer library: each voice's words a minute and pitch
// reach the library (a slower voice speaks longer, a higher one at a higher pitch), a clip is
// speech at the data set's rate, not silence, and the same texts give the same clips whatever
// the builder spoke or cached before.
#include "mkdata/speechsynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// The median pitch (Hz) of a clip's loud frames, by the autocorrelation peak between 60 and
// 400 Hz; 0 when no frame is voiced.
double medianpitch(const std::vector<int16_t> &x) {
    constexpr int kFrame = 512;
    std::vector<double> pitches;
    for (size_t f = 0; f + kFrame <= x.size(); f += kFrame / 2) {
        double energy = 0;
        for (int n = 0; n < kFrame; ++n)
            energy += double(x[f + n]) * x[f + n];
        if (energy / kFrame < 1e6) continue;
        int best = 0;
        double bestr = 0;
        for (int lag = kSpeechRate / 400; lag <= kSpeechRate / 60; ++lag) {
            double c = 0, d = 0;
            for (int n = 0; n + lag < kFrame; ++n) {
                c += double(x[f + n]) * x[f + n + lag];
                d += double(x[f + n + lag]) * x[f + n + lag];
            }
            const double r = c / std::sqrt(energy * d + 1);
            if (r > bestr) bestr = r, best = lag;
        }
        if (bestr > 0.5) pitches.push_back(double(kSpeechRate) / best);
    }
    if (pitches.empty()) return 0;
    std::sort(pitches.begin(), pitches.end());
    return pitches[pitches.size() / 2];
}

std::vector<int16_t> spoken(const std::string &text, int32_t wpm, int32_t pitch) {
    SpeechVoice v;
    v.wordsPerMinute = wpm;
    v.pitch = pitch;
    std::vector<std::vector<int16_t>> clips;
    std::string error;
    EXPECT_TRUE(speaktexts({text}, v, clips, error)) << error;
    return clips.empty() ? std::vector<int16_t>() : clips[0];
}

TEST(SpeechSynth, EachVoicesRateAndPitchReachTheLibrary) {
    if (speechsynthversion().empty()) GTEST_SKIP() << "no speech library here: the stand-in speaks";
    EXPECT_NE(speechsynthversion().find("libespeak-ng"), std::string::npos);
    const std::string text = "Strike three, and the side is retired.";
    const std::vector<int16_t> low = spoken(text, 165, 20), high = spoken(text, 165, 65);
    const std::vector<int16_t> slow = spoken(text, 120, 40), fast = spoken(text, 220, 40);
    for (const std::vector<int16_t> *clip : {&low, &high, &slow, &fast}) {
        // Between one and six seconds of sound at 11,025 Hz, and loud.
        EXPECT_GT(clip->size(), size_t(kSpeechRate));
        EXPECT_LT(clip->size(), size_t(6 * kSpeechRate));
        int peak = 0;
        for (int16_t s : *clip)
            peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 4000);
    }
    // Measured: about 90 Hz at pitch 20, 120 Hz at 65; the slow voice speaks the text in about
    // 1.8 times the fast one's time (220 / 120 words a minute, less the pauses).
    const double lowhz = medianpitch(low), highhz = medianpitch(high);
    EXPECT_GT(lowhz, 60.0);
    EXPECT_GT(highhz, 1.2 * lowhz) << lowhz << " Hz against " << highhz << " Hz";
    EXPECT_GT(double(slow.size()), 1.4 * double(fast.size()))
        << slow.size() << " samples against " << fast.size();
    // The cache gives the same clip again.
    EXPECT_EQ(spoken(text, 165, 20), low);
}

// A clip depends only on its block's texts and the voice: not on what the library spoke before
// in this process, nor on which blocks the cache held (texts said several times included, whose
// clips differ), nor on which blocks were spoken together. Over two blocks (two workers at once).
TEST(SpeechSynth, TheSameTextsGiveTheSameClipsWhateverWasSpokenOrCachedBefore) {
    if (speechsynthversion().empty()) GTEST_SKIP() << "no speech library here: the stand-in speaks";
    namespace fs = std::filesystem;
    const fs::path cache =
        fs::path(::testing::TempDir()) / ("speechcache-" + std::to_string(std::random_device{}()));
    fs::create_directories(cache);
    setspeechcachefolder(cache.string());
    // The cache goes back beside the builder when the test ends, passed or not.
    struct Restore {
        fs::path folder;
        ~Restore() {
            setspeechcachefolder("");
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    } restore{cache};
    // A clip that an earlier builder cached a text at a time is not used, and goes.
    std::ofstream(cache / "0123456789abcdef.pcm", std::ios::binary) << "old clip";
    // Short words, each several times.
    const char *const words[] = {"Ball.", "Out!", "Safe.", "Foul.", "Strike.", "Time!", "Balk."};
    std::vector<std::string> texts;
    for (size_t i = 0; i < 300; ++i)
        texts.push_back(words[i * 5 % 7]);
    // How many clips differ from the first run's.
    const auto differing = [](const std::vector<std::vector<int16_t>> &a,
                              const std::vector<std::vector<int16_t>> &b) {
        size_t n = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            n += a[i] != b[i];
        return n;
    };
    const auto speak = [](const std::vector<std::string> &list) {
        std::vector<std::vector<int16_t>> clips;
        std::string error;
        EXPECT_TRUE(speaktexts(list, SpeechVoice{}, clips, error)) << error;
        return clips;
    };
    const auto blocks = [&cache] {
        std::vector<fs::path> files;
        for (const fs::directory_entry &e : fs::directory_iterator(cache))
            files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    };
    const std::vector<std::vector<int16_t>> cold = speak(texts);
    ASSERT_EQ(cold.size(), texts.size());
    for (const std::vector<int16_t> &clip : cold)
        EXPECT_GT(clip.size(), size_t(kSpeechRate / 4));
    // Two blocks (256 texts a block), and the old clip gone.
    const std::vector<fs::path> files = blocks();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].extension(), ".clips");
    EXPECT_EQ(files[1].extension(), ".clips");

    speak({"Two outs, runners at first and third."});
    EXPECT_EQ(differing(speak(texts), cold), 0u) << "from the cache";
    fs::remove(files[0]);
    EXPECT_EQ(differing(speak(texts), cold), 0u) << "with only one block cached";
    for (const fs::path &f : files)
        fs::remove(f);
    EXPECT_EQ(differing(speak(texts), cold), 0u) << "spoken again, after other texts";
}

} // namespace
