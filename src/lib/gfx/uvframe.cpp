#include "lib/gfx/uvframe.h"

#include "lib/gfx/uv.h"
#include "lib/sys/bytes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kBlockBytes = UVBLOCK * 4; // a block row: 16 words

// The part of a block at (x, y) (in words and rows) that lies inside a picture.
struct blockspan {
    int32_t words, rows;
};
blockspan spanof(const uvpicture &p, int32_t x, int32_t y) {
    return {std::clamp(p.words - x, 0, UVBLOCK), std::clamp(p.rows - y, 0, UVBLOCK)};
}

uint8_t *wordat(const uvpicture &p, int32_t x, int32_t y) {
    return p.pixels + ptrdiff_t(y) * p.pitch + ptrdiff_t(x) * 4;
}

// Decodes into the picture directly when the whole block fits, else into a scratch block of
// which the part inside is copied.
template <typename Decode>
void decodeblock(const uvpicture &current, int32_t x, int32_t y, Decode decode) {
    const blockspan span = spanof(current, x, y);
    if (span.words == UVBLOCK && span.rows == UVBLOCK) {
        decode(wordat(current, x, y), current.pitch);
        return;
    }
    if (span.words == 0 || span.rows == 0) {
        // Still decode, so a coded block's bits are checked the same way.
        uint8_t scratch[UVBLOCK * kBlockBytes];
        decode(scratch, kBlockBytes);
        return;
    }
    uint8_t scratch[UVBLOCK * kBlockBytes];
    decode(scratch, kBlockBytes);
    for (int32_t row = 0; row < span.rows; ++row)
        std::memcpy(wordat(current, x, y + row), scratch + row * kBlockBytes,
                    size_t(span.words) * 4);
}

// The previous picture drawn at (dx, dy) words with the block as the clip rectangle: words whose
// source lies outside the previous picture keep what they hold.
void motionblock(const uvpicture &current, const uvpicture &previous, int32_t x, int32_t y,
                 int32_t dx, int32_t dy) {
    const blockspan span = spanof(current, x, y);
    const int32_t first = std::max(x, dx);                              // source column >= 0
    const int32_t last = std::min(x + span.words, previous.words + dx); // source column < words
    if (last <= first) return;
    for (int32_t row = y; row < y + span.rows; ++row) {
        const int32_t source = row - dy;
        if (source < 0 || source >= previous.rows) continue;
        std::memmove(wordat(current, first, row), wordat(previous, first - dx, source),
                     size_t(last - first) * 4);
    }
}

int32_t nibble(uint8_t v) {
    return v >= 8 ? int32_t(v) - 16 : int32_t(v);
}

} // namespace

bool uvisframe(const uint8_t *chunk, size_t size) {
    return chunk && size >= UVFRAME_RECORDS &&
           (std::memcmp(chunk, UVFRAMETAG, 4) == 0 || std::memcmp(chunk, UVFRAMETAG2, 4) == 0);
}

int uvdecodepicture(const uint8_t *chunk, size_t size, const uvpicture &current,
                    const uvpicture &previous) {
    if (!uvisframe(chunk, size)) return 0;
    const size_t length = getle32(chunk + 4);
    if (length < UVFRAME_RECORDS) return 0;
    const size_t end = std::min(size, length);
    const int32_t width = getle16(chunk + UVFRAME_WIDTH);
    const int32_t height = getle16(chunk + UVFRAME_HEIGHT);
    uvsetquality(chunk[UVFRAME_QUALITY]);

    int whole = 1;
    size_t at = UVFRAME_RECORDS;
    for (int32_t y = 0; y < height; y += UVBLOCK) {
        for (int32_t x = 0; x < width; x += UVBLOCK) {
            if (at >= end) return 0;
            const uint8_t op = chunk[at];
            const uint8_t *data = chunk + at + 1;
            if (size_t(op) > end - at - 1) return 0;
            at += 1 + size_t(op);
            if (op == UVOP_MOTION) {
                motionblock(current, previous, x, y, nibble(data[0] >> 4), nibble(data[0] & 15));
            } else if (op == UVOP_DCFLAT) {
                decodeblock(current, x, y, [data](uint8_t *to, int32_t pitch) {
                    uvdecodedcblock(data[0], data[0], data[0], data[0], data[1], data[2], to,
                                    pitch);
                });
            } else if (op == UVOP_DC || op == UVOP_DCWIDE) {
                const int32_t step = op / 6;
                decodeblock(current, x, y, [data, step](uint8_t *to, int32_t pitch) {
                    uvdecodedcblock(int8_t(data[0]), int8_t(data[step]), int8_t(data[2 * step]),
                                    int8_t(data[3 * step]), int8_t(data[4 * step]),
                                    int8_t(data[5 * step]), to, pitch);
                });
            } else if (op >= UVOP_CODED) {
                decodeblock(current, x, y, [data, op, &whole](uint8_t *to, int32_t pitch) {
                    if (!uvdecodemacroblock(data, op, to, pitch)) whole = 0;
                });
            }
        }
    }
    return whole;
}
