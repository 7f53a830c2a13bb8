#include "mkdata/moviescene.h"
#include "mkdata/moviewriter.h"

#include "lib/gfx/uv.h"
#include "lib/gfx/uvframe.h"
#include "lib/sys/bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

namespace {

MovieImage makeimage(int32_t w, int32_t h, const std::function<uint32_t(int32_t, int32_t)> &at) {
    MovieImage image{w, h, {}};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            image.rgb.push_back(at(x, y) & 0xFFFFFF);
    return image;
}

uint32_t rgb(int r, int g, int b) {
    const auto c = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

// 0xRRGGBB of the left pixel of a 16-bit display word.
uint32_t leftpixel(uint32_t word) {
    return ((word >> 11) & 31) * 255 / 31 << 16 | ((word >> 5) & 63) * 255 / 63 << 8 |
           (word & 31) * 255 / 31;
}

struct Quality {
    double psnr;
    int worst; // the largest error of one component
};

// Decoded pixels against the colours the encoder aims at.
Quality compare(const MovieImage &source, const std::vector<uint32_t> &words) {
    double se = 0;
    int worst = 0;
    for (size_t i = 0; i < source.rgb.size(); ++i) {
        const uint32_t a = moviecodedcolour(source.rgb[i]), b = leftpixel(words[i]);
        for (int s = 0; s < 24; s += 8) {
            const int d = int((a >> s) & 255) - int((b >> s) & 255);
            se += d * d;
            worst = std::max(worst, std::abs(d));
        }
    }
    const double mse = se / (3.0 * double(source.rgb.size()));
    return {mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse), worst};
}

// The player's side: two buffers swapped before each frame, every video chunk of a file
// decoded with the program's decoder at 16 bits.
struct Player {
    int32_t w, h;
    std::vector<uint32_t> buffer[2];
    int latest = 0;
    int frames = 0;
    Player(int32_t width, int32_t height) : w(width), h(height) {
        buffer[0].assign(size_t(w * h), 0);
        buffer[1].assign(size_t(w * h), 0);
        uvinitvideodecoder(16, 255);
    }
    uvpicture view(int i) { return {reinterpret_cast<uint8_t *>(buffer[i].data()), w * 4, w, h}; }
    int frame(const std::vector<uint8_t> &chunk) {
        latest = 1 - latest;
        ++frames;
        return uvdecodepicture(chunk.data(), chunk.size(), view(latest), view(1 - latest));
    }
    const std::vector<uint32_t> &shown() const { return buffer[latest]; }
};

std::vector<uint8_t> withhead(const StreamChunk &c) {
    return writestreamfile({c});
}

const struct TestImage {
    const char *name;
    std::function<uint32_t(int32_t, int32_t)> at;
} kImages[] = {
    {"gradient", [](int32_t x, int32_t y) { return rgb(x * 4, y * 5, 255 - x * 2 - y); }},
    {"edges",
     [](int32_t x, int32_t y) {
         return ((x / 8) + (y / 8)) % 2 ? rgb(230, 40, 30) : rgb(20, 60 + x, 200);
     }},
    {"ballpark",
     [](int32_t x, int32_t y) {
         static const MovieImage park =
             drawballpark(ballparklook(3), flyincamera(ballparklook(3), 1.0), 64, 48);
         return park.rgb[size_t(y * 64 + x)];
     }},
};

// One frame of each test image at each quality, decoded on its own by the program's decoder:
// above the image's bound, and never a wrapped sample (off by half the range). The bounds sit a
// little under what the encoder reaches: 5-6-5 pixels and 7-bit samples hold a smooth picture
// near 34 dB; sharp edges and the small park's detail cost more.
TEST(MovieEncoder, FramesRoundTripAboveTheBound) {
    const struct {
        size_t image;
        int quality;
        double bound; // dB
    } cases[] = {
        {0, 100, 32.5}, {0, 75, 32.0}, {0, 50, 31.5}, {0, 0, 30.5}, // gradient
        {1, 100, 30.5}, {1, 75, 29.5}, {1, 50, 28.5}, {1, 0, 25.0}, // edges
        {2, 100, 27.0}, {2, 75, 26.0}, {2, 50, 25.0}, {2, 0, 24.0}, // ballpark
    };
    for (const auto &c : cases) {
        const TestImage &t = kImages[c.image];
        SCOPED_TRACE(std::string(t.name) + " at quality " + std::to_string(c.quality));
        const MovieImage image = makeimage(64, 48, t.at);
        MovieEncoder e;
        ASSERT_TRUE(startmovieencoder(e, 64, 48, c.quality));
        const StreamChunk chunk = encodemovieframe(e, image);
        EXPECT_EQ(chunk.tag, "MUVf");
        EXPECT_EQ(chunk.payload[UVFRAME_QUALITY - 8], c.quality);
        Player player(64, 48);
        ASSERT_EQ(player.frame(withhead(chunk)), 1);
        EXPECT_EQ(player.shown(), e.buffer[e.latest]) << "the encoder's own picture";
        const Quality got = compare(image, player.shown());
        EXPECT_GE(got.psnr, c.bound);
        EXPECT_LT(got.worst, 128);
    }
}

TEST(MovieEncoder, EveryCodedRecordFitsItsLengthByte) {
    std::mt19937 random(1);
    const MovieImage noise =
        makeimage(32, 32, [&](int32_t, int32_t) { return uint32_t(random()); });
    for (int quality : {100, 60, 0}) {
        for (int32_t y : {0, 16})
            for (int32_t x : {0, 16}) {
                const std::vector<uint8_t> coded = encodemacroblock(noise, x, y, quality);
                EXPECT_GE(coded.size(), size_t(UVOP_CODED));
                EXPECT_LE(coded.size(), 255u);
                uvinitvideodecoder(16, 255);
                uvsetquality(quality);
                uint8_t out[16 * 64];
                EXPECT_EQ(uvdecodemacroblock(coded.data(), coded.size(), out, 64), 1);
            }
    }
    // A smooth area needs few bytes, and pads to the smallest coded record.
    const MovieImage flat = makeimage(16, 16, [](int32_t, int32_t) { return rgb(90, 120, 60); });
    EXPECT_EQ(encodemacroblock(flat, 0, 0, 50).size(), size_t(UVOP_CODED));
}

// A picture panning across: after the first frame most blocks are copies with a vector, the
// frames cost under half the first, and every frame stays above the bound.
TEST(MovieEncoder, MovingPicturesAreCopiedWithMotion) {
    const MovieImage wide = makeimage(224, 64, [](int32_t x, int32_t y) {
        return rgb(128 + int(60 * std::sin(x * 0.11) + 40 * std::cos(y * 0.17)),
                   100 + int(50 * std::sin((x + y) * 0.07)), 90 + (x * 7 + y * 3) % 60);
    });
    MovieEncoder e;
    ASSERT_TRUE(startmovieencoder(e, 128, 48, 70));
    Player player(128, 48);
    size_t first = 0, later = 0;
    for (int f = 0; f < 10; ++f) {
        const MovieImage frame = makeimage(128, 48, [&](int32_t x, int32_t y) {
            return wide.rgb[size_t((y + 4) * 224 + x + 40 - 3 * f)];
        });
        const StreamChunk chunk = encodemovieframe(e, frame);
        (f == 0 ? first : later) += chunk.payload.size();
        ASSERT_EQ(player.frame(withhead(chunk)), 1);
        EXPECT_GE(compare(frame, player.shown()).psnr, 27.0) << "frame " << f;
    }
    // The left column's blocks have nothing to copy from: 21 of 24 blocks can be copies.
    EXPECT_GT(e.counts.motion, 9 * 21 / 2) << "most later blocks are copies";
    EXPECT_LT(later / 9, first / 2);
}

TEST(MovieEncoder, RefusesSizesTheRecordsCannotCover) {
    MovieEncoder e;
    EXPECT_FALSE(startmovieencoder(e, 0, 16, 50));
    EXPECT_FALSE(startmovieencoder(e, 24, 16, 50));
    EXPECT_FALSE(startmovieencoder(e, 16, 16, 101));
    EXPECT_FALSE(startmovieencoder(e, 4112, 16, 50));
    EXPECT_TRUE(startmovieencoder(e, 16, 16, 0));
}

TEST(MovieFile, AudioChunksGoBeforeTheirFrames) {
    const std::vector<StreamChunk> frames = {{"MUVf", {1}}, {"MUVf", {2}}, {"MUVf", {3}}};
    const std::vector<MovieAudioChunk> audio = {
        {0, {"SCHl", {9}}}, {0, {"SCDl", {8}}}, {2, {"SCDl", {7}}}, {5, {"SCEl", {}}}};
    const std::vector<uint8_t> file = writemoviefile(frames, audio);
    std::vector<StreamChunk> back;
    ASSERT_TRUE(readstreamchunks(file, &back));
    std::string order;
    for (const StreamChunk &c : back)
        order += c.tag + std::to_string(c.payload.empty() ? 0 : c.payload[0]) + " ";
    EXPECT_EQ(order, "SCHl9 SCDl8 MUVf1 MUVf2 SCDl7 MUVf3 SCEl0 ");
}

// ---- the data set's movies -------------------------------------------------------------------

TEST(Ballparks, HaveRealLeagueDimensions) {
    for (int32_t s = 0; s < 36; ++s) {
        SCOPED_TRACE("stadium " + std::to_string(s));
        const BallparkLook p = ballparklook(s);
        // Major-league parks: 302 to 355 feet down the lines, 390 to 436 to centre field.
        EXPECT_GE(p.leftfield, 302);
        EXPECT_LE(p.leftfield, 355);
        EXPECT_GE(p.rightfield, 302);
        EXPECT_LE(p.rightfield, 355);
        EXPECT_GE(p.centerfield, 390);
        EXPECT_LE(p.centerfield, 436);
        EXPECT_GE(p.wallheight, 8);
        EXPECT_LE(p.wallheight, 16);
        EXPECT_NEAR(fencedistance(p, 45), p.centerfield, 0.5);
        EXPECT_NEAR(fencedistance(p, 0), p.rightfield, 0.5);
        EXPECT_NEAR(fencedistance(p, 90), p.leftfield, 0.5);
        for (double alley : {22.5, 67.5}) {
            EXPECT_GE(fencedistance(p, alley), 355);
            EXPECT_LE(fencedistance(p, alley), 405);
        }
    }
    EXPECT_EQ(BALLPARK_BASEPATH, 90.0);
    EXPECT_EQ(BALLPARK_RUBBER, 60.5);
    EXPECT_EQ(ballparklook(23).centerfield, ballparklook(11).centerfield);
    EXPECT_EQ(ballparklook(35).seats, ballparklook(34).seats);
    for (int32_t s : {10, 11, 22, 23})
        EXPECT_FALSE(stadiumhasflyin(s));
    EXPECT_TRUE(stadiumhasflyin(9));
}

// A fly-in as the player shows it: 320 x 240 frames at the movies' quality, the last one close
// to the picture drawn, and in it a ballfield where the park's geometry puts it.
TEST(Ballparks, FlyInShowsTheField) {
    const int32_t stadium = 9;
    MovieEncoderCounts counts;
    const std::vector<uint8_t> file = makeflyin(stadium, 6, &counts);
    std::vector<StreamChunk> chunks;
    ASSERT_TRUE(readstreamchunks(file, &chunks));
    ASSERT_EQ(chunks.size(), 6u);
    Player player(MOVIE_WIDTH, MOVIE_HEIGHT);
    for (const StreamChunk &c : chunks) {
        ASSERT_EQ(c.tag, "MUVf");
        EXPECT_EQ(getle16(c.payload.data()), MOVIE_WIDTH);
        EXPECT_EQ(getle16(c.payload.data() + 2), MOVIE_HEIGHT);
        EXPECT_EQ(c.payload[4], MOVIE_QUALITY);
        EXPECT_LE(c.payload.size() + 8, size_t(262144)) << "half the player's stream buffer";
        ASSERT_EQ(player.frame(withhead(c)), 1);
    }
    EXPECT_GT(counts.coded + counts.dc + counts.motion + counts.keep, 0);

    const BallparkLook park = ballparklook(stadium);
    const MovieCamera camera = flyincamera(park, 1.0);
    const MovieImage drawn = drawballpark(park, camera, MOVIE_WIDTH, MOVIE_HEIGHT);
    EXPECT_GE(compare(drawn, player.shown()).psnr, 24.0);

    const auto shownat = [&](double x, double z) {
        double px, py;
        EXPECT_TRUE(projectpoint(camera, MOVIE_WIDTH, MOVIE_HEIGHT, x, 0, z, &px, &py));
        const int ix = int(std::lround(px)), iy = int(std::lround(py));
        EXPECT_TRUE(ix >= 0 && ix < MOVIE_WIDTH && iy >= 0 && iy < MOVIE_HEIGHT) << x << "," << z;
        return leftpixel(player.shown()[size_t(std::clamp(iy, 0, MOVIE_HEIGHT - 1) * MOVIE_WIDTH +
                                               std::clamp(ix, 0, MOVIE_WIDTH - 1))]);
    };
    const auto isdirt = [](uint32_t c) {
        const int r = int(c >> 16), g = int((c >> 8) & 255), b = int(c & 255);
        return r > g + 20 && g > b + 15;
    };
    const auto isgrass = [](uint32_t c) {
        const int r = int(c >> 16), g = int((c >> 8) & 255), b = int(c & 255);
        return g > r + 40 && g > b + 40;
    };
    const double d = 1.0 / std::sqrt(2.0);
    // The mound's dirt before the rubber, the base paths' dirt just inside first and third, the
    // infield grass, the outfield grass halfway to the fence in the alleys.
    EXPECT_TRUE(isdirt(shownat(-(BALLPARK_RUBBER - 5) * d, (BALLPARK_RUBBER - 5) * d)));
    EXPECT_TRUE(isdirt(shownat(-6, BALLPARK_BASEPATH - 8)));
    EXPECT_TRUE(isdirt(shownat(-(BALLPARK_BASEPATH - 8), 6)));
    EXPECT_TRUE(isgrass(shownat(-60, 25)));
    EXPECT_TRUE(isgrass(shownat(-std::sin(0.4) * 200, std::cos(0.4) * 200)));
    EXPECT_TRUE(isgrass(shownat(-std::sin(1.17) * 200, std::cos(1.17) * 200)));
}

} // namespace
