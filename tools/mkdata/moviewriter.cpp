#include "mkdata/moviewriter.h"

#include "lib/gfx/uv.h"
#include "lib/gfx/uvframe.h"
#include "lib/sys/bytes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int32_t kMaxCoded = 255; // a record's length is one byte
constexpr double kPi = 3.14159265358979323846;

// ---- colour ----------------------------------------------------------------------------------

int32_t mapcomponent(int32_t x) {
    return 16 + (x * 223 + 127) / 255;
}

struct rgbtriple {
    int32_t r, g, b;
};
rgbtriple split(uint32_t rgb) {
    return {int32_t((rgb >> 16) & 255), int32_t((rgb >> 8) & 255), int32_t(rgb & 255)};
}

// The left pixel of a 16-bit display word, as 0xRRGGBB.
const std::array<uint32_t, 65536> &expandtable() {
    static const std::array<uint32_t, 65536> table = [] {
        std::array<uint32_t, 65536> t{};
        for (uint32_t w = 0; w < 65536; ++w) {
            const uint32_t r = ((w >> 11) & 31) * 255 / 31;
            const uint32_t g = ((w >> 5) & 63) * 255 / 63;
            const uint32_t b = (w & 31) * 255 / 31;
            t[w] = (r << 16) | (g << 8) | b;
        }
        return t;
    }();
    return table;
}

int32_t lumaof(uint32_t rgb) {
    const rgbtriple c = split(rgb);
    return (77 * c.r + 150 * c.g + 29 * c.b) >> 8;
}

// ---- the forward transform -------------------------------------------------------------------

// Orthonormal DCT basis: basis[u][n] = w(u) cos((2n + 1) u pi / 16) / sqrt(8), w(0) = 1,
// w(u) = sqrt(2). The decoder's inverse is this transform scaled by its base table, so a
// coefficient's code is the orthonormal coefficient over the quantiser step below.
struct dctbasis {
    float basis[8][8];
    double scale[8]; // s(k) = sqrt(2) cos(k pi / 16), s(0) = 1
    dctbasis() {
        for (int u = 0; u < 8; ++u) {
            const double w = u == 0 ? 1.0 : std::sqrt(2.0);
            for (int n = 0; n < 8; ++n)
                basis[u][n] = float(w * std::cos((2 * n + 1) * u * kPi / 16.0) / std::sqrt(8.0));
            scale[u] = u == 0 ? 1.0 : std::sqrt(2.0) * std::cos(u * kPi / 16.0);
        }
    }
};
const dctbasis &dct() {
    static const dctbasis d;
    return d;
}

// Quantiser steps of a quality in the orthonormal coefficients' units: the decoder multiplies a
// code by quant[r][c] and its transform by s(r) s(c), in 16.16 where the sample unit is 65,536.
struct quantsteps {
    float inverse[64]; // 1 / step
    int32_t quant[64];
    explicit quantsteps(int32_t quality) {
        uvquanttable(quality, quant);
        const dctbasis &d = dct();
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                inverse[r * 8 + c] = float(8192.0 / (quant[r * 8 + c] * d.scale[r] * d.scale[c]));
    }
};

// Codes of one 8 x 8 block of centred samples, at coefficient positions (row * 8 + column of the
// decoder's coefficient block: the row pairs with the output's columns).
void forwardblock(const float samples[64], const quantsteps &q, int32_t codes[64]) {
    const dctbasis &d = dct();
    float rows[8][8]; // rows[r][i]: row i of the samples against horizontal frequency r
    for (int r = 0; r < 8; ++r)
        for (int i = 0; i < 8; ++i) {
            float sum = 0;
            for (int k = 0; k < 8; ++k)
                sum += d.basis[r][k] * samples[i * 8 + k];
            rows[r][i] = sum;
        }
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            float sum = 0;
            for (int i = 0; i < 8; ++i)
                sum += d.basis[c][i] * rows[r][i];
            const float code = std::floor(sum * q.inverse[r * 8 + c] + 0.5f);
            codes[r * 8 + c] = int32_t(std::clamp(code, -128.0f, 127.0f));
        }
}

// ---- the code table --------------------------------------------------------------------------

// Least significant bit first, byte after byte.
struct bitwriter {
    std::vector<uint8_t> bytes;
    uint32_t pending = 0;
    int32_t bits = 0;
    void put(uint32_t value, int32_t count) {
        pending |= value << bits;
        bits += count;
        while (bits >= 8) {
            bytes.push_back(uint8_t(pending));
            pending >>= 8;
            bits -= 8;
        }
    }
    void flush() {
        if (bits > 0) bytes.push_back(uint8_t(pending));
        pending = 0;
        bits = 0;
    }
};

// A run of 1..63 zeros in one code.
void putzeros(bitwriter &w, int32_t run) {
    if (run == 1)
        w.put(0, 3);
    else if (run == 2)
        w.put(4, 3);
    else if (run & 1)
        w.put(5 | uint32_t((run - 1) / 2) << 3, 8);
    else
        w.put(1 | uint32_t(run / 2) << 3, 8);
}

void putvalue(bitwriter &w, int32_t v) {
    if (v == 1)
        w.put(2, 3);
    else if (v == -1)
        w.put(6, 3);
    else if (v >= -32 && v <= 31)
        w.put(3 | (uint32_t(v) & 63) << 2, 8);
    else {
        w.put(0xFF, 8);
        w.put(uint32_t(v) & 0xFF, 8);
    }
}

// One block: the DC byte, then the scan up to position 63, codes at scan index cutoff and
// beyond dropped.
void putblock(bitwriter &w, const int32_t codes[64], int32_t cutoff) {
    w.put(uint32_t(codes[0]) & 0xFF, 8);
    int32_t run = 0;
    for (int32_t k = 1; k < 64; ++k) {
        const int32_t v = k < cutoff ? codes[uvzigzag[k]] : 0;
        if (v == 0) {
            ++run;
            continue;
        }
        if (run) putzeros(w, run);
        run = 0;
        putvalue(w, v);
    }
    if (run) putzeros(w, run);
}

// ---- macroblocks -----------------------------------------------------------------------------

// The centred planes of a macroblock: four luma blocks (top-left, top-right, bottom-left,
// bottom-right), then Cb and Cr, each 8 x 8 rows.
struct macroplanes {
    float block[6][64];
};

// image holds the colours aimed at (already mapped).
macroplanes planesof(const MovieImage &image, int32_t x0, int32_t y0) {
    macroplanes m{};
    double cb[16][16], cr[16][16];
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const rgbtriple c =
                split(image.rgb[size_t(y0 + y) * size_t(image.width) + size_t(x0 + x)]);
            const double luma = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
            m.block[(y >> 3) * 2 + (x >> 3)][(y & 7) * 8 + (x & 7)] = float(luma - 128.0);
            cb[y][x] = (c.b - luma) / 1.772;
            cr[y][x] = (c.r - luma) / 1.402;
        }
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            const auto mean = [&](double plane[16][16]) {
                return (plane[2 * y][2 * x] + plane[2 * y][2 * x + 1] + plane[2 * y + 1][2 * x] +
                        plane[2 * y + 1][2 * x + 1]) /
                       4.0;
            };
            m.block[4][y * 8 + x] = float(mean(cb));
            m.block[5][y * 8 + x] = float(mean(cr));
        }
    return m;
}

int32_t runbits(int32_t run) {
    return run == 0 ? 0 : run <= 2 ? 3 : 8;
}
int32_t valuebits(int32_t v) {
    return v == 1 || v == -1 ? 3 : v >= -32 && v <= 31 ? 8 : 16;
}

// Bits of a block's codes for each cutoff 1..64 (the scan kept below the cutoff, the rest one
// run of zeros).
void blockbits(const int32_t codes[64], int32_t bits[65]) {
    int32_t through = 8, last = 0; // bits through the last value kept, its scan index
    bits[1] = through + runbits(63);
    for (int32_t k = 1; k < 64; ++k) {
        const int32_t v = codes[uvzigzag[k]];
        if (v != 0) {
            through += runbits(k - last - 1) + valuebits(v);
            last = k;
        }
        bits[k + 1] = through + runbits(63 - last);
    }
}

std::vector<uint8_t> codemacroblock(const macroplanes &m, const quantsteps &q) {
    int32_t codes[6][64];
    int32_t bits[6][65];
    for (int b = 0; b < 6; ++b) {
        forwardblock(m.block[b], q, codes[b]);
        blockbits(codes[b], bits[b]);
    }
    // The most of the scan that fits the record's length byte: the highest frequencies go first.
    int32_t cutoff = 64;
    for (; cutoff > 1; --cutoff) {
        int32_t total = 0;
        for (int b = 0; b < 6; ++b)
            total += bits[b][cutoff];
        if ((total + 7) / 8 <= kMaxCoded) break;
    }
    bitwriter w;
    for (int b = 0; b < 6; ++b)
        putblock(w, codes[b], cutoff);
    w.flush();
    if (w.bytes.size() < UVOP_CODED) w.bytes.resize(UVOP_CODED, 0);
    return w.bytes;
}

// DC values of a macroblock: the quadrants' and the chroma planes' means in the decoder's DC
// units.
std::array<int32_t, 6> dcvaluesof(const macroplanes &m, const quantsteps &q) {
    std::array<int32_t, 6> dc{};
    for (int b = 0; b < 6; ++b) {
        double sum = 0;
        for (float v : m.block[b])
            sum += double(v);
        const long v = std::lround(sum / 64.0 * 65536.0 / q.quant[0]);
        dc[size_t(b)] = int32_t(std::clamp(v, -128L, 127L));
    }
    return dc;
}

// ---- frame state -----------------------------------------------------------------------------

uvpicture pictureof(std::vector<uint32_t> &words, int32_t width, int32_t height) {
    return {reinterpret_cast<uint8_t *>(words.data()), width * 4, width, height};
}

// Squared error of 16 x 16 words (pitch in words) against the target colours of a block.
int64_t blockerror(const uint32_t *words, int32_t pitch, const uint32_t *target) {
    const std::array<uint32_t, 65536> &expand = expandtable();
    int64_t sum = 0;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const rgbtriple a = split(expand[words[y * pitch + x] & 0xFFFF]);
            const rgbtriple b = split(target[y * 16 + x]);
            sum +=
                (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
        }
    return sum;
}

struct candidate {
    std::vector<uint8_t> record; // op byte and data
    int64_t cost = std::numeric_limits<int64_t>::max();
};

} // namespace

uint32_t moviecodedcolour(uint32_t rgb) {
    const rgbtriple c = split(rgb);
    return uint32_t(mapcomponent(c.r) << 16 | mapcomponent(c.g) << 8 | mapcomponent(c.b));
}

bool startmovieencoder(MovieEncoder &encoder, int32_t width, int32_t height, int32_t quality) {
    if (width <= 0 || height <= 0 || width % UVBLOCK || height % UVBLOCK || width > 4096 ||
        height > 4096 || quality < 0 || quality > 100)
        return false;
    encoder = MovieEncoder{};
    encoder.width = width;
    encoder.height = height;
    encoder.quality = quality;
    for (std::vector<uint32_t> &b : encoder.buffer)
        b.assign(size_t(width) * size_t(height), 0);
    encoder.vectors.assign(size_t(width / UVBLOCK) * size_t(height / UVBLOCK) * 2, 0);
    if (!uvstate.initialised || uvstate.depth != 16 || uvstate.top != 255)
        uvinitvideodecoder(16, 255);
    uvsetquality(quality);
    return true;
}

std::vector<uint8_t> encodemacroblock(const MovieImage &image, int32_t x, int32_t y,
                                      int32_t quality) {
    MovieImage mapped{16, 16, std::vector<uint32_t>(256)};
    for (int32_t r = 0; r < 16; ++r)
        for (int32_t c = 0; c < 16; ++c)
            mapped.rgb[size_t(r * 16 + c)] =
                moviecodedcolour(image.rgb[size_t(y + r) * size_t(image.width) + size_t(x + c)]);
    return codemacroblock(planesof(mapped, 0, 0), quantsteps(quality));
}

StreamChunk encodemovieframe(MovieEncoder &e, const MovieImage &image) {
    const int32_t w = e.width, h = e.height;
    const quantsteps q(e.quality);
    uvsetquality(e.quality);
    // The trade between bytes and squared error (summed over the three components): a byte is
    // worth what a quantiser step's error costs over a few dozen samples, the step growing with
    // the DC quantiser (factor 1 at quality 100).
    const double factor = double(q.quant[0]) / 65536.0;
    const int64_t lambda = std::max<int64_t>(24, int64_t(200.0 * factor * factor));

    // The player swaps first: this frame decodes over the older buffer.
    const int32_t older = 1 - e.latest;
    std::vector<uint32_t> &current = e.buffer[older];
    const std::vector<uint32_t> &previous = e.buffer[e.latest];

    MovieImage mapped{w, h, std::vector<uint32_t>(image.rgb.size())};
    std::vector<uint8_t> lumasource(size_t(w) * size_t(h)), lumaprevious(size_t(w) * size_t(h));
    const std::array<uint32_t, 65536> &expand = expandtable();
    for (size_t i = 0; i < lumasource.size(); ++i) {
        mapped.rgb[i] = moviecodedcolour(image.rgb[i]);
        lumasource[i] = uint8_t(lumaof(mapped.rgb[i]));
        lumaprevious[i] = uint8_t(lumaof(expand[previous[i] & 0xFFFF]));
    }
    // Sum of absolute luma differences over every other row for a copy from (x - dx, y - dy).
    const auto sad = [&](int32_t x, int32_t y, int32_t dx, int32_t dy) {
        int32_t sum = 0;
        for (int32_t r = 0; r < 16; r += 2)
            for (int32_t c = 0; c < 16; ++c)
                sum += std::abs(
                    int32_t(lumasource[size_t(y + r) * size_t(w) + size_t(x + c)]) -
                    int32_t(lumaprevious[size_t(y + r - dy) * size_t(w) + size_t(x + c - dx)]));
        return sum;
    };

    std::vector<uint8_t> payload(UVFRAME_RECORDS - 8, 0);
    putle16(payload.data() + UVFRAME_WIDTH - 8, uint16_t(w));
    putle16(payload.data() + UVFRAME_HEIGHT - 8, uint16_t(h));
    payload[UVFRAME_QUALITY - 8] = uint8_t(e.quality);

    const int32_t blocksacross = w / UVBLOCK;
    std::array<int32_t, 256> votes{}; // motion vectors chosen, for the next frame's seed
    for (int32_t y = 0; y < h; y += UVBLOCK) {
        for (int32_t x = 0; x < w; x += UVBLOCK) {
            const size_t block = size_t(y / UVBLOCK) * size_t(blocksacross) + size_t(x / UVBLOCK);
            uint32_t target[256];
            for (int32_t r = 0; r < 16; ++r)
                for (int32_t c = 0; c < 16; ++c)
                    target[r * 16 + c] = mapped.rgb[size_t(y + r) * size_t(w) + size_t(x + c)];
            macroplanes planes;
            bool haveplanes = false;
            const auto planesnow = [&]() -> const macroplanes & {
                if (!haveplanes) planes = planesof(mapped, x, y);
                haveplanes = true;
                return planes;
            };
            const size_t at = size_t(y) * size_t(w) + size_t(x);
            candidate best;
            const auto consider = [&](std::vector<uint8_t> record, int64_t error) {
                const int64_t cost = error + lambda * int64_t(record.size());
                if (cost < best.cost) best = {std::move(record), cost};
            };

            // Keep: the older buffer shows through.
            consider({UVOP_KEEP}, blockerror(current.data() + at, w, target));

            // Copy from the previous frame: seeds from this block's last vector, its
            // neighbours' and the last frame's commonest, each with the eight around it, then a
            // descent from the best. Only vectors whose source lies inside.
            const auto inside = [&](int32_t dx, int32_t dy) {
                return dx >= -8 && dx <= 7 && dy >= -8 && dy <= 7 && x - dx >= 0 &&
                       x - dx + 16 <= w && y - dy >= 0 && y - dy + 16 <= h;
            };
            int32_t bestdx = 0, bestdy = 0, bestsad = sad(x, y, 0, 0);
            const auto trial = [&](int32_t dx, int32_t dy) {
                if (!inside(dx, dy)) return false;
                const int32_t s = sad(x, y, dx, dy);
                if (s >= bestsad) return false;
                bestsad = s;
                bestdx = dx;
                bestdy = dy;
                return true;
            };
            std::array<std::pair<int32_t, int32_t>, 5> seeds = {{
                {0, 0},
                {e.vectors[block * 2], e.vectors[block * 2 + 1]},
                {e.dominant[0], e.dominant[1]},
                {0, 0},
                {0, 0},
            }};
            if (x > 0) seeds[3] = {e.vectors[(block - 1) * 2], e.vectors[(block - 1) * 2 + 1]};
            if (y > 0)
                seeds[4] = {e.vectors[(block - size_t(blocksacross)) * 2],
                            e.vectors[(block - size_t(blocksacross)) * 2 + 1]};
            for (size_t i = 0; i < seeds.size(); ++i) {
                if (std::find(seeds.begin(), seeds.begin() + long(i), seeds[i]) !=
                    seeds.begin() + long(i))
                    continue;
                for (int32_t ny = -1; ny <= 1; ++ny)
                    for (int32_t nx = -1; nx <= 1; ++nx)
                        trial(seeds[i].first + nx, seeds[i].second + ny);
            }
            for (int32_t step = 0; step < 8; ++step) {
                const int32_t cx = bestdx, cy = bestdy;
                // Every neighbour is tried (no short cut): the best of the four is kept.
                bool moved = false;
                constexpr int32_t kNeighbours[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto &d : kNeighbours)
                    moved = trial(cx + d[0], cy + d[1]) || moved;
                if (!moved) break;
            }
            e.vectors[block * 2] = int8_t(bestdx);
            e.vectors[block * 2 + 1] = int8_t(bestdy);
            consider(
                {UVOP_MOTION, uint8_t((bestdx & 15) << 4 | (bestdy & 15))},
                blockerror(previous.data() + size_t(y - bestdy) * size_t(w) + size_t(x - bestdx), w,
                           target));

            // DC values, decoded by the program's decoder to measure them; then a coded
            // macroblock. Each is tried only when its bytes alone could still beat the best.
            uint32_t scratch[256];
            if (best.cost > lambda * 4) {
                const std::array<int32_t, 6> dc = dcvaluesof(planesnow(), q);
                uvdecodedcblock(dc[0], dc[1], dc[2], dc[3], dc[4], dc[5],
                                reinterpret_cast<uint8_t *>(scratch), 64);
                if (dc[0] == dc[1] && dc[0] == dc[2] && dc[0] == dc[3])
                    consider({UVOP_DCFLAT, uint8_t(dc[0]), uint8_t(dc[4]), uint8_t(dc[5])},
                             blockerror(scratch, 16, target));
                else
                    consider({UVOP_DC, uint8_t(dc[0]), uint8_t(dc[1]), uint8_t(dc[2]),
                              uint8_t(dc[3]), uint8_t(dc[4]), uint8_t(dc[5])},
                             blockerror(scratch, 16, target));
            }
            if (best.cost > lambda * (1 + UVOP_CODED)) {
                std::vector<uint8_t> coded = codemacroblock(planesnow(), q);
                uvdecodemacroblock(coded.data(), coded.size(), reinterpret_cast<uint8_t *>(scratch),
                                   64);
                const int64_t codederror = blockerror(scratch, 16, target);
                coded.insert(coded.begin(), uint8_t(coded.size()));
                consider(std::move(coded), codederror);
            }

            switch (best.record[0]) {
            case UVOP_KEEP: ++e.counts.keep; break;
            case UVOP_MOTION:
                ++e.counts.motion;
                ++votes[size_t((bestdy + 8) * 16 + bestdx + 8)];
                break;
            case UVOP_DCFLAT:
            case UVOP_DC: ++e.counts.dc; break;
            default: ++e.counts.coded; break;
            }
            payload.insert(payload.end(), best.record.begin(), best.record.end());
        }
    }

    const size_t commonest = size_t(std::max_element(votes.begin(), votes.end()) - votes.begin());
    if (votes[commonest] > 0) {
        e.dominant[0] = int8_t(int32_t(commonest % 16) - 8);
        e.dominant[1] = int8_t(int32_t(commonest / 16) - 8);
    }

    // Decode what was written exactly as the player will, into the same buffers.
    std::vector<uint8_t> chunk;
    appendstreamchunk(chunk, UVFRAMETAG, payload.data(), payload.size());
    uvdecodepicture(chunk.data(), chunk.size(), pictureof(current, w, h),
                    pictureof(e.buffer[e.latest], w, h));
    e.latest = older;
    e.counts.bytes += chunk.size();
    return {UVFRAMETAG, std::move(payload)};
}

MovieImage moviedecodedframe(const MovieEncoder &e) {
    MovieImage image{e.width, e.height, {}};
    const std::array<uint32_t, 65536> &expand = expandtable();
    image.rgb.reserve(e.buffer[e.latest].size());
    for (uint32_t word : e.buffer[e.latest])
        image.rgb.push_back(expand[word & 0xFFFF]);
    return image;
}

std::vector<uint8_t> writemoviefile(const std::vector<StreamChunk> &frames,
                                    const std::vector<MovieAudioChunk> &audio) {
    std::vector<uint8_t> file;
    size_t nextaudio = 0;
    const auto audiobefore = [&](int32_t frame) {
        for (; nextaudio < audio.size() && audio[nextaudio].frame <= frame; ++nextaudio) {
            const StreamChunk &c = audio[nextaudio].chunk;
            appendstreamchunk(file, c.tag, c.payload.data(), c.payload.size());
        }
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        audiobefore(int32_t(i));
        appendstreamchunk(file, frames[i].tag, frames[i].payload.data(), frames[i].payload.size());
    }
    audiobefore(std::numeric_limits<int32_t>::max());
    return file;
}
