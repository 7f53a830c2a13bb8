/*
 * Supplies the colours that pictures share, picks the closest palette entry for a colour, and
 * checks that a finished bank respects the palette's division into ranges. The functions do not
 * call one another; what ties them is the set of ranges and the convention that a filled entry has
 * a nonzero top byte.
 */
#include "mkdata/artpalette.h"

#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"

#include <cstdio>

std::vector<uint32_t> sharedpalette() {
    std::vector<uint32_t> p(256, 0);
    // The top byte marks the entry as filled. Without it the black of PAL_SILHOUETTE would equal
    // an entry that was never set.
    auto Set = [&](int32_t i, uint32_t rgb) { p[size_t(i)] = 0xFF000000u | rgb; };
    Set(96, 0xffb02e);
    Set(97, 0xd88a1c);
    Set(98, 0x8a5a14);
    Set(PAL_BOARD, 0x101010);
    Set(PAL_NIGHT, 0x0c1430);
    Set(PAL_WHITE, 0xf4f4f0);
    Set(PAL_LIGHTGREY, 0xc8c8cc);
    Set(PAL_GREY, 0x7c7c84);
    Set(PAL_OVERCAST, 0x8e96a4);
    Set(PAL_SEAM, 0xd02020);
    Set(PAL_DARKRED, 0x7a1010);
    Set(PAL_TAN, 0xd8b070);
    Set(PAL_BALLDOT, 0xe04040);
    Set(PAL_BROWN, 0x8a5a2a);
    Set(PAL_DARKBROWN, 0x4a2e14);
    Set(PAL_NAVY, 0x1c2850);
    Set(PAL_NAVYDARK, 0x0e1428);
    Set(241, 0xf0c8a0);
    Set(242, 0xc08860);
    Set(243, 0x704830);
    Set(PAL_GLOVE, 0x9a6432);
    Set(PAL_BLACK, 0x181818);
    Set(PAL_DARKGREY, 0x282828);
    Set(PAL_GREEN, 0x30c040);
    Set(PAL_MIDGREY, 0x646464);
    Set(PAL_ICONGREY, 0x828282);
    Set(PAL_RED, 0xe03030);
    Set(PAL_YELLOW, 0xf0e040);
    Set(PAL_BLUE, 0x3870e8);
    Set(PAL_DAY, 0x6aa6e8);
    Set(PAL_SILHOUETTE, 0x000000);
    Set(PAL_KEY, 0xff00ff);
    return p;
}

uint8_t nearestinrange(const std::vector<uint32_t> &palette, int32_t first, int32_t last,
                       uint32_t colour) {
    int64_t best = -1;
    int32_t found = first;
    for (int32_t i = first; i <= last; ++i) {
        const uint32_t c = palette[size_t(i)];
        const int64_t dr = int64_t(c >> 16 & 255) - int64_t(colour >> 16 & 255);
        const int64_t dg = int64_t(c >> 8 & 255) - int64_t(colour >> 8 & 255);
        const int64_t db = int64_t(c & 255) - int64_t(colour & 255);
        // Green errors weigh 4, red 2 and blue 1, so being 10 off in green costs 400 but in blue
        // only 100.
        const int64_t d = 2 * dr * dr + 4 * dg * dg + db * db;
        // The strict comparison keeps the lowest index on a tie. The top byte is ignored, so an
        // empty entry competes as black.
        if (best < 0 || d < best) best = d, found = i;
    }
    return uint8_t(found);
}

std::string checkpaletterange(const std::vector<uint8_t> &bank, PaletteRange range, bool home,
                              int32_t extra) {
    // This has to come first, because the loop below finds shapes through the bank's own data.
    if (!validateshapebank(bank.data(), bank.size(), 0)) return "not a sound shape bank";
    char why[160];
    for (int32_t n = 0; n < shapebankcount(bank.data()); ++n) {
        const shape *s = indexshape(bank.data(), n);
        // Directory entries are 8 bytes each after a 16-byte header, with the four-character tag
        // in front.
        const uint8_t *dir = bank.data() + 16 + 8 * n;
        const std::string tag(reinterpret_cast<const char *>(dir), 4);
        if (shapetype(s) == SHAPE_8) {
            const uint8_t *p = shapepixels(s);
            const int32_t row = shaperowbytes(s);
            for (int32_t y = 0; y < shapeheight(s); ++y)
                for (int32_t x = 0; x < shapewidth(s); ++x) {
                    // Rows are stepped by their stored byte length, not by the picture's width.
                    const int32_t i = p[y * row + x];
                    // The default extra of -1 equals no pixel value, so it allows nothing more.
                    if ((i < range.first || i > range.last) && !sharedentry(i) && i != extra) {
                        std::snprintf(why, sizeof why, "'%s' uses entry %d at (%d, %d)",
                                      tag.c_str(), i, x, y);
                        return why;
                    }
                }
        }
        const shape *clut = getshapeclut(s);
        if (!clut) continue;
        uint32_t colours[256];
        const uint32_t *table = getshapepalette(s, colours);
        // Only the file's own range must be filled; empty shared entries in the table are
        // accepted.
        for (int32_t i = range.first; i <= range.last; ++i)
            if ((table[i] >> 24) == 0) {
                std::snprintf(why, sizeof why, "'%s': its colour table leaves entry %d empty",
                              tag.c_str(), i);
                return why;
            }
        if (home && (table[kChalkWhite] & 0xFFFFFFu) != 0xFFFFFFu) {
            // The message spells out 181, so it has to change together with kChalkWhite.
            std::snprintf(why, sizeof why, "'%s': entry 181 is not chalk white", tag.c_str());
            return why;
        }
    }
    return {};
}
