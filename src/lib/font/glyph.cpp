/*
 * Paints font glyphs into the current window and keeps the colour tables the blended painters
 * read. setglyphpainter makes sure a buffer exists in the running heap, has prepareglyphtables
 * fill it from the text state, and stores the matching painter in textstate. The tables are
 * computed ahead of painting, so they reflect the foreground, window depth and palette of that
 * moment and must be prepared again when one of these changes.
 */
#include "lib/font/glyph.h"

#include "lib/font/text.h"
#include "lib/gfx/blend.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/lines.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/bytes.h"
#include "lib/sys/memory.h"

#include <algorithm>
#include <cstring>

uint8_t *glyphbuffer = nullptr;
const uint8_t *textcolourtable = nullptr;
int32_t textcolourtablesize = 0;

namespace {

// The heap the glyph buffer came from. A heap that has ended took the buffer with it: the
// pointer is dropped, never written or freed, and a new buffer is made in the running heap.
uint32_t glyphheap = 0;

// Tells whether the buffer can be used, and as a side effect forgets one from an ended heap. The
// colour table pointer and size are dropped along with it.
bool glyphbufferlive() {
    if (glyphbuffer && glyphheap != memheapgeneration()) {
        glyphbuffer = nullptr;
        textcolourtable = nullptr;
        textcolourtablesize = 0;
    }
    return glyphbuffer != nullptr;
}

// Level of pixel column c (counted from the image's left edge) of a 4-bit glyph row.
inline int32_t level4(const uint8_t *row, int32_t c) {
    // Two pixels share a byte: for 0xA3 the even column gives 10 and the odd column 3.
    const uint8_t b = row[c >> 1];
    return (c & 1) ? (b & 15) : (b >> 4);
}

inline uint32_t levelcolour(int32_t level) {
    // Reads through textcolourtable, not the glyph buffer, so a caller's own copy of the table
    // takes effect. Entries are little-endian, as prepareglyphtables writes them.
    return getle32(textcolourtable + 4 * level);
}

inline const uint8_t *glyphrow(const shape *image, int32_t rowbytes, int32_t row) {
    // The row offset is widened before the multiplication, so it is not computed in 32 bits where
    // pointers are wider.
    return shapepixels(image) + ptrdiff_t(row) * rowbytes;
}

} // namespace

// ---- tables ------------------------------------------------------------------------------------

void setglyphpainter() {
    if (!glyphbufferlive()) {
        glyphbuffer = static_cast<uint8_t *>(galloc(GLYPHBUFFERBYTES));
        if (!glyphbuffer) return; // the allocator has reported
        glyphheap = memheapgeneration();
        std::memset(glyphbuffer, 0, GLYPHBUFFERBYTES);
    }
    prepareglyphtables();
    // The 1-bit test comes first, so the blend flag has no effect on 1-bit glyphs.
    if (textstate.glyphbits == 1)
        textstate.painter = paintglyph1;
    else if (!textstate.blend)
        textstate.painter = paintglyphlevels;
    else
        textstate.painter = paintglyphblend;
}

void prepareglyphtables() {
    // This cannot recurse endlessly: setglyphpainter either records the running heap's generation
    // before calling back, or returns early when the allocation fails.
    if (glyphbuffer && !glyphbufferlive()) {
        setglyphpainter(); // a buffer in the running heap, then these tables in it
        return;
    }
    if (!glyphbuffer) return;
    const bool palette = currentwindow.bpp <= 8;
    textcolourtable = glyphbuffer;
    // The full size is 64 bytes of level colours plus 16 * 256 = 4096 bytes of blend table. Deeper
    // windows announce only the first 64, which paintglyphblend checks before using the table.
    textcolourtablesize = palette ? GLYPHBUFFERBYTES : GLYPHLEVELBYTES;
    if (!textstate.blend || textstate.glyphbits != 4) return;
    const uint32_t f = getargb(textstate.foreground);
    uint32_t levels[16];
    for (uint32_t k = 0; k < 16; ++k) {
        // Alpha and colour channels are scaled by the same k / 15. For level 8 and a channel of
        // 200, alpha is 136 and the channel 106; level 15 gives alpha 255 and the full colour.
        uint32_t colour = (255 * k / 15) << 24;
        for (int shift = 0; shift < 24; shift += 8)
            colour |= (((f >> shift) & 255) * k / 15) << shift;
        levels[k] = colour;
        putle32(glyphbuffer + 4 * k, colour);
    }
    if (!palette) return;
    uint8_t *table = glyphbuffer + GLYPHLEVELBYTES;
    for (uint32_t k = 0; k < 16; ++k) {
        const uint32_t a = levels[k] >> 24;
        for (uint32_t d = 0; d < 256; ++d) {
            // Level 0 maps each index to itself. A trip through rgbtopixel could return a
            // different index for the same colour and alter pixels the glyph does not cover.
            if (a == 0) {
                table[k * 256 + d] = uint8_t(d);
                continue;
            }
            uint32_t colour = a << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t dc = (paletteshadow[d] >> shift) & 255;
                const uint32_t c = (levels[k] >> shift) & 255;
                // The source is already premultiplied, so only the destination is scaled. With a =
                // 136, dc = 100 and c = 106 this gives 100 * 119 / 255 = 46, plus 106 = 152.
                colour |= std::min<uint32_t>(255, dc * (255 - a) / 255 + c) << shift;
            }
            table[k * 256 + d] = uint8_t(rgbtopixel(colour));
        }
    }
}

// A buffer whose heap has ended is not passed to gfree. The painter becomes null as well, so
// setglyphpainter must run before the next glyph is painted.
void freeglyphpainter() {
    if (glyphbufferlive()) gfree(glyphbuffer);
    glyphbuffer = nullptr;
    textcolourtable = nullptr;
    textcolourtablesize = 0;
    textstate.painter = nullptr;
}

// ---- painters ----------------------------------------------------------------------------------

void paintglyph1(int32_t x, int32_t y, const shape *image, int32_t glyphx, int32_t glyphy,
                 int32_t width, int32_t height, int32_t rowbytes) {
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t *row = glyphrow(image, rowbytes, glyphy + r);
        for (int32_t i = 0; i < width; ++i) {
            const int32_t c = glyphx + i;
            // The leftmost pixel is the top bit: column 10 lies in byte 1 under mask 0x20. Clear
            // bits leave the window as it is.
            if (row[c >> 3] & (0x80 >> (c & 7))) writepixel(x + i, y + r, textstate.foreground);
        }
    }
}

// Takes its colours from textstate.levelcolours, so it needs neither the glyph buffer nor its
// tables.
void paintglyphlevels(int32_t x, int32_t y, const shape *image, int32_t glyphx, int32_t glyphy,
                      int32_t width, int32_t height, int32_t rowbytes) {
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t *row = glyphrow(image, rowbytes, glyphy + r);
        for (int32_t i = 0; i < width; ++i)
            if (const int32_t level = level4(row, glyphx + i))
                writepixel(x + i, y + r, textstate.levelcolours[level]);
    }
}

// Does no clipping; the caller must have checked that the whole rectangle lies inside the window.
// A width of 7 is painted as one group of four, one pair and one last pixel from a high nibble.
void copyglyph8(uint8_t *destination, int32_t pitch, const uint8_t *table, const uint8_t *glyph,
                int32_t glyphrowbytes, int32_t width, int32_t rows) {
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t *d = destination + ptrdiff_t(r) * pitch;
        const uint8_t *g = glyph + ptrdiff_t(r) * glyphrowbytes;
        int32_t i = 0;
        // Four pixels from two glyph bytes, one store.
        for (; i + 4 <= width; i += 4, d += 4, g += 2) {
            // All four old pixels are read before the store replaces them.
            const uint8_t out[4] = {
                table[(g[0] >> 4) * 256 + d[0]], table[(g[0] & 15) * 256 + d[1]],
                table[(g[1] >> 4) * 256 + d[2]], table[(g[1] & 15) * 256 + d[3]]};
            std::memcpy(d, out, 4);
        }
        for (; i + 2 <= width; i += 2, d += 2, ++g) {
            d[0] = table[(g[0] >> 4) * 256 + d[0]];
            d[1] = table[(g[0] & 15) * 256 + d[1]];
        }
        if (i < width) d[0] = table[(g[0] >> 4) * 256 + d[0]]; // the last pixel alone
    }
}

void paintglyphblend(int32_t x, int32_t y, const shape *image, int32_t glyphx, int32_t glyphy,
                     int32_t width, int32_t height, int32_t rowbytes) {
    const window &w = currentwindow;
    // The window's maxima are exclusive, so a glyph ending exactly at maxx still counts as inside.
    const bool inside =
        x >= w.minx && x + width <= w.maxx && y >= w.miny && y + height <= w.maxy && w.attr == 0;
    // An odd glyphx would start in a low nibble, which copyglyph8 cannot do. The size test rules
    // out a table that holds level colours alone.
    if (inside && w.bpp == 8 && !(glyphx & 1) && textcolourtablesize >= GLYPHBUFFERBYTES) {
        copyglyph8(w.pixels + w.rowtable[y] + w.columntable[x], w.stride,
                   textcolourtable + GLYPHLEVELBYTES,
                   glyphrow(image, rowbytes, glyphy) + glyphx / 2, rowbytes, width, height);
        return;
    }
    // Pixels are two bytes here and are blended in place. Level 0 is not skipped; its prepared
    // colour is zero in alpha and in every channel.
    if (inside && (w.bpp == 15 || w.bpp == 16)) {
        for (int32_t r = 0; r < height; ++r) {
            const uint8_t *row = glyphrow(image, rowbytes, glyphy + r);
            uint8_t *d = w.pixels + w.rowtable[y + r] + w.columntable[x];
            for (int32_t i = 0; i < width; ++i, d += 2) {
                const uint32_t c = levelcolour(level4(row, glyphx + i));
                if (w.bpp == 16)
                    blend16<6>(c, d);
                else
                    blend16<5>(c, d);
            }
        }
        return;
    }
    // Everything else goes pixel by pixel through blendpixel: clipped glyphs, other depths, and
    // 8-bit windows where the fast path's conditions fail.
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t *row = glyphrow(image, rowbytes, glyphy + r);
        for (int32_t i = 0; i < width; ++i)
            if (const int32_t level = level4(row, glyphx + i))
                blendpixel(x + i, y + r, levelcolour(level));
    }
}
