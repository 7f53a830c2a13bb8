#include "mkdata/bankwriter.h"

#include "lib/sys/bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace {

std::vector<double> values(const BankSample &s) {
    std::vector<double> v(size_t(s.frames));
    for (int32_t i = 0; i < s.frames; ++i)
        v[size_t(i)] = s.bits == 16 ? int16_t(getle16(&s.data[2 * size_t(i)])) / 32768.0
                                    : int8_t(s.data[size_t(i)]) / 128.0;
    return v;
}

double rms(const std::vector<double> &v, size_t from, size_t n) {
    double e = 0;
    for (size_t i = from; i < from + n && i < v.size(); ++i)
        e += v[i] * v[i];
    return std::sqrt(e / double(n));
}

// Power-weighted mean frequency over 100 Hz bands up to 8 kHz of the first n samples.
double centroid(const std::vector<double> &v, size_t n) {
    n = std::min(n, v.size());
    double num = 0, den = 0;
    for (double f = 100; f <= 8000; f += 100) {
        const double w = 2 * M_PI * f / 22050;
        double re = 0, im = 0;
        for (size_t i = 0; i < n; ++i)
            re += v[i] * std::cos(w * double(i)), im -= v[i] * std::sin(w * double(i));
        const double p = re * re + im * im;
        num += f * p;
        den += p;
    }
    return num / den;
}

// The time (s) by which the sound has given 90% of its energy.
double energytime(const std::vector<double> &v) {
    double total = 0;
    for (double x : v)
        total += x * x;
    double run = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        run += v[i] * v[i];
        if (run >= 0.9 * total) return double(i) / 22050;
    }
    return double(v.size()) / 22050;
}

double db(double ratio) {
    return 20 * std::log10(ratio);
}

} // namespace

// A wooden bat's crack is sharp and bright: over almost at once, its energy around 1-4 kHz.
// A ball in a glove is a duller, lower pop. A ballpark crowd is a steady broadband roar
// (voices: most energy 300-2,500 Hz) that the crack cuts through by well over 10 dB.
TEST(BankWriter, SamplesSoundLikeABallpark) {
    const std::vector<double> crack = values(makebatcrack());
    const std::vector<double> glove = values(makeglovepop());
    EXPECT_LT(energytime(crack), 0.05);
    EXPECT_LT(energytime(glove), 0.06);
    const double crackc = centroid(crack, 2048), glovec = centroid(glove, 2048);
    EXPECT_GT(crackc, 1000);
    EXPECT_LT(crackc, 4000);
    EXPECT_LT(glovec, 1200);
    EXPECT_LT(glovec, crackc * 0.6);
    double crackpeak = 0;
    for (double x : crack)
        crackpeak = std::max(crackpeak, std::abs(x));
    EXPECT_GT(crackpeak, 0.5);

    double last = 0;
    for (int kind = 0; kind < 3; ++kind) {
        const BankSample s = makecrowdloop(kind, 7);
        EXPECT_EQ(s.frames, 4 * 22050);
        EXPECT_EQ(s.loopstart, 0);
        EXPECT_EQ(s.loopend, s.frames - 1);
        const std::vector<double> v = values(s);
        const double level = rms(v, 0, v.size());
        EXPECT_GT(level, last) << "murmur, chatter, cheer: each louder";
        last = level;
        // Steady: every quarter second within 6 dB of the whole.
        for (size_t w = 0; w + 5512 <= v.size(); w += 5512)
            EXPECT_LT(std::abs(db(rms(v, w, 5512) / level)), 6.0) << kind << " at " << w;
        const double c = centroid(std::vector<double>(v.begin(), v.begin() + 4096), 4096);
        EXPECT_GT(c, 300);
        EXPECT_LT(c, 2500);
        // The loop has no seam: the step from the last frame to the first is an ordinary one.
        double typical = 0;
        for (size_t i = 1; i < v.size(); ++i)
            typical += std::abs(v[i] - v[i - 1]);
        typical /= double(v.size() - 1);
        EXPECT_LT(std::abs(v.front() - v.back()), 4 * typical) << kind;
        EXPECT_GT(db(crackpeak / level), 10.0) << kind;
    }
    const std::vector<double> click = values(makeclick(2000));
    EXPECT_LT(energytime(click), 0.015);
}

// The bank layout as written: header, slots, a classic patch and its timbre's data offset.
TEST(BankWriter, WritesTheBankLayout) {
    BankSample s;
    s.frames = 4;
    s.data = {1, 0, 2, 0, 3, 0, 4, 0};
    BankPatch p;
    BankSplit split;
    split.rootkey = 62;
    p.splits.push_back(split);
    const std::vector<uint8_t> b = writebank({p, BankPatch{}}, {s});
    ASSERT_GE(b.size(), 16u);
    EXPECT_EQ(std::memcmp(b.data(), "BNKl", 4), 0);
    EXPECT_EQ(b[4], 1);
    EXPECT_EQ(getle16(&b[6]), 2);
    EXPECT_EQ(getle32(&b[12]), 0u) << "the empty patch leaves its slot 0";
    const size_t patch = 8 + getle32(&b[8]);
    EXPECT_EQ(std::memcmp(&b[patch], "PATl", 4), 0);
    const size_t split0 = patch + 12 + getle32(&b[patch + 12]);
    EXPECT_EQ(b[split0 + 9], 62);
    EXPECT_EQ(std::memcmp(&b[split0 + 40], "TMpl", 4), 0);
    const size_t data = getle32(&b[split0 + 40 + 24]);
    EXPECT_EQ(std::memcmp(&b[data], s.data.data(), 8), 0);
    EXPECT_EQ(data + 8, b.size());
}

TEST(BankWriter, OneBankPerClubAndTheFrontEnd) {
    const std::vector<std::string> &codes = soundteamcodes();
    EXPECT_EQ(codes.size(), 30u);
    std::set<std::string> distinct(codes.begin(), codes.end());
    EXPECT_EQ(distinct.size(), 30u);
    EXPECT_EQ(distinct.count(kFrontEndSoundCode), 0u);
    for (const std::string &c : codes)
        EXPECT_EQ(c.size(), 4u);
    EXPECT_NE(makesoundbank("ABNY"), makesoundbank("BRKS")) << "each club's crowd its own";
    EXPECT_EQ(makesoundbank("ABNY"), makesoundbank("ABNY")) << "the same on every build";
}
