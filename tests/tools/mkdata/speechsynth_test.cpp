// The data set's speech from the synthesizer library: each voice's words a minute and pitch
// reach the library (a slower voice speaks longer, a higher one at a higher pitch), and a clip
// is speech at the data set's rate, not silence.
#include "mkdata/speechsynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

} // namespace
