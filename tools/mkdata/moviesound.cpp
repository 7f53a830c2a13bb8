/*
 * Synthesises sound to the length of a movie's frames, encodes it as an audio stream and splits
 * that into chunks, each tagged with the picture it precedes. writemoviefile later interleaves
 * them with the pictures.
 */
#include "mkdata/moviesound.h"

#include "mkdata/asfwriter.h"
#include "mkdata/moviescene.h"

#include <cmath>

namespace {

// A crowd's murmur: noise through two low resonances, a slow swell, a little different for
// every park.
std::vector<int16_t> crowd(uint32_t seed, int64_t frames) {
    std::vector<int16_t> out(size_t(frames) * 2);
    uint32_t x = seed * 2654435761u + 1;
    double a = 0, b = 0, c = 0, d = 0;
    for (int64_t i = 0; i < frames; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            x = x * 1664525u + 1013904223u;
            const double noise = double(int32_t(x >> 8) - (1 << 23)) / double(1 << 23);
            double &lo = ch ? c : a, &hi = ch ? d : b;
            lo += 0.06 * (noise - lo);
            hi += 0.25 * (noise - hi);
            const double swell = 0.75 + 0.25 * std::sin(double(i) / 22050.0 * 1.3 + seed);
            // The bracket equals 1.1 lo + 0.5 hi, at most 1.6 in size, so samples stay within
            // 14400 and need no clamp.
            out[size_t(i) * 2 + size_t(ch)] =
                int16_t(std::lround(9000.0 * swell * (1.6 * lo + 0.5 * (hi - lo))));
        }
    }
    return out;
}

} // namespace

std::vector<MovieAudioChunk> moviesoundtrack(int32_t movie, int32_t frames) {
    AsfOptions options; // 15 data chunks a second, one a frame
    const int64_t count = int64_t(frames) * asfchunkframes(options);
    const std::vector<int16_t> sound = movie < 0
                                           ? composemusic(98, double(count) / options.rate, false)
                                           : crowd(uint32_t(movie) + 1, count);
    std::vector<StreamChunk> chunks;
    std::vector<MovieAudioChunk> audio;
    if (!readstreamchunks(writeasf(sound.data(), int64_t(sound.size() / 2), options), &chunks))
        return audio;
    int32_t data = 0;
    for (StreamChunk &c : chunks) {
        // Data chunk n precedes picture n. With 24 frames the end chunk gets 24, past the last
        // index 23, so it lands after the final picture.
        const int32_t frame = c.tag == "SCDl" ? data++ : c.tag == "SCEl" ? frames : 0;
        audio.push_back({frame, std::move(c)});
    }
    return audio;
}

bool writesoundmovies(const std::string &root, std::string &error) {
    // writemovies calls moviesoundtrack from several threads at once, so it must not change shared
    // state unguarded.
    return writemovies(root, error, moviesoundtrack);
}
