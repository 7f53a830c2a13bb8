// What the end-to-end tests hear: a WAV file the program wrote with its sound (the capture
// device, VARNOBY_SOUND_WAV) read back, its loudness over short windows, and the bursts of
// sound above the level underneath them (a phrase spoken over the crowd's noise).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct WavTake {
    int32_t rate = 0, channels = 0;
    std::vector<int16_t> samples; // interleaved 16-bit samples
    double Seconds() const {
        return rate && channels ? double(samples.size()) / channels / rate : 0;
    }
};

// A 16-bit PCM WAV file as the capture device writes it (the "fmt " and "data" chunks found by
// name); false for anything else.
inline bool ReadWavTake(const std::filesystem::path &path, WavTake &take) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    auto u32 = [&](size_t at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
               uint32_t(b[at + 3]) << 24;
    };
    auto u16 = [&](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; };
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return false;
    take = WavTake{};
    uint32_t bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
        const size_t size = u32(at + 4), body = at + 8;
        if (body + size > b.size()) return false;
        if (id == "fmt " && size >= 16) {
            if (u16(body) != 1) return false;
            take.channels = int32_t(u16(body + 2));
            take.rate = int32_t(u32(body + 4));
            bits = u16(body + 14);
        } else if (id == "data") {
            if (bits != 16 || take.channels < 1) return false;
            take.samples.resize(size / 2);
            for (size_t i = 0; i < take.samples.size(); ++i)
                take.samples[i] = int16_t(u16(body + 2 * i));
        }
        at = body + size + (size & 1);
    }
    return take.rate > 0 && !take.samples.empty();
}

// The loudness (root mean square of the channels' mean, on the 16-bit scale) of each window of
// the given length from `from` seconds to `to` seconds (the end when to < 0).
inline std::vector<double> WavLevels(const WavTake &take, double window, double from = 0,
                                     double to = -1) {
    std::vector<double> levels;
    const size_t frames = take.samples.size() / size_t(take.channels);
    const size_t step = std::max<size_t>(1, size_t(window * take.rate));
    const size_t first = std::min(frames, size_t(std::max(0.0, from) * take.rate));
    const size_t last = to < 0 ? frames : std::min(frames, size_t(to * take.rate));
    for (size_t f = first; f + step <= last; f += step) {
        double sum = 0;
        for (size_t i = f; i < f + step; ++i) {
            double v = 0;
            for (int32_t c = 0; c < take.channels; ++c)
                v += take.samples[i * size_t(take.channels) + size_t(c)];
            v /= take.channels;
            sum += v * v;
        }
        levels.push_back(std::sqrt(sum / double(step)));
    }
    return levels;
}

// The level below which the given share of the windows lie.
inline double WavLevelAt(std::vector<double> levels, double share) {
    if (levels.empty()) return 0;
    std::sort(levels.begin(), levels.end());
    return levels[std::min(levels.size() - 1, size_t(share * double(levels.size())))];
}

// Bursts: runs of windows at least `factor` times as loud as the floor under them (the level
// that a fifth of the windows around them stay under, over `span` windows either side), as
// [first, last) window numbers; gaps of up to `bridge` quieter windows are taken into the
// burst (the pauses between a phrase's words).
inline std::vector<std::pair<size_t, size_t>> WavBursts(const std::vector<double> &levels,
                                                        double factor, size_t span, size_t bridge) {
    std::vector<bool> loud(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        const size_t a = i > span ? i - span : 0, b = std::min(levels.size(), i + span + 1);
        const double floor = WavLevelAt(
            std::vector<double>(levels.begin() + long(a), levels.begin() + long(b)), 0.2);
        loud[i] = levels[i] >= factor * std::max(floor, 1.0);
    }
    std::vector<std::pair<size_t, size_t>> bursts;
    for (size_t i = 0; i < loud.size();) {
        if (!loud[i]) {
            ++i;
            continue;
        }
        size_t end = i + 1, quiet = 0;
        for (size_t j = i + 1; j < loud.size() && quiet <= bridge; ++j) {
            if (loud[j]) {
                end = j + 1;
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        bursts.push_back({i, end});
        i = end;
    }
    return bursts;
}
