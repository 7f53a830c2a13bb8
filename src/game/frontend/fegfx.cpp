/*
 * Fades, masks and frames pictures for front-end screens. FEGFX_FadePicture keeps one off-screen
 * page, gWork, between calls: level -1 creates it and draws the picture, levels 0 to 16 blend it
 * into the current window through FEGFX_BlendRow and FEGFX_BlendPair, and -2 frees it. The
 * remaining routines keep no state here: one dims a picture inside its own rectangle, one cuts a
 * picture out by a mask into a new window, and one draws a player's card.
 */
#include "game/frontend/fegfx.h"

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/fetext.h"

#include "lib/gfx/display.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/fatal.h"
#include "lib/sys/timer.h"

#include <cstring>

namespace {

constexpr char kModule[] = "game/frontend/fegfx.cpp";
constexpr int32_t kWidth = 640, kHeight = 480, kFull = 16;

window *gWork = nullptr;

// Masks of the shifted copies by 1, 2, 3 and 4 bits: every channel's bits that stay inside it.
constexpr uint32_t kMasks565[4] = {0x7BEF7BEF, 0x39E739E7, 0x18E318E3, 0x08610861};
constexpr uint32_t kMasks555[4] = {0x3DEF3DEF, 0x1CE71CE7, 0x0C630C63, 0x04210421};

} // namespace

// Scales two packed pixels at once to about level/16 by adding the half, quarter, eighth and
// sixteenth copies that the level's bits select. The masks drop bits that would shift into a
// neighbouring channel. Each copy is truncated on its own, so a channel of 31 at level 15 gives 15
// + 7 + 3 + 1 = 26, and only level 16 gives the full 31. The level must not be negative.
uint32_t FEGFX_BlendPair(uint32_t pair, int32_t level, int32_t fiveFiveFive) {
    if (level >= kFull) return pair;
    const uint32_t *masks = fiveFiveFive ? kMasks555 : kMasks565;
    uint32_t sum = 0;
    if (level & 8) sum += (pair >> 1) & masks[0];
    if (level & 4) sum += (pair >> 2) & masks[1];
    if (level & 2) sum += (pair >> 3) & masks[2];
    if (level & 1) sum += (pair >> 4) & masks[3];
    return sum;
}

void FEGFX_BlendRow(const uint8_t *source, uint8_t *destination, int32_t pairs, int32_t level,
                    int32_t fiveFiveFive) {
    if (level >= kFull) {
        std::memcpy(destination, source, size_t(pairs) * 4);
        return;
    }
    for (int32_t i = 0; i < pairs; ++i) {
        uint32_t pair;
        // Copied through a local word, so neither row has to be aligned to 4 bytes.
        std::memcpy(&pair, source + 4 * i, 4);
        pair = FEGFX_BlendPair(pair, level, fiveFiveFive);
        std::memcpy(destination + 4 * i, &pair, 4);
    }
}

int32_t FEGFX_FadePicture(const shape *picture, int32_t level) {
    if (level == -1) {
        // An existing page is reused. A new one follows the display's 15- or 16-bit depth, because
        // the blend moves bits without converting between formats.
        if (!gWork) gWork = createwindowptr(kWidth, kHeight, screendepthbits == 15 ? 15 : 16, 0);
        if (!gWork) return 0;
        windowstate saved;
        savewindowstate(&saved);
        if (setwindow(gWork)) {
            clearwindow(0);
            if (picture) drawshape(picture, 0, 0);
        }
        restorewindowstate(&saved);
        return 1;
    }
    if (level == -2) {
        // Blacks out the current window before the page goes. Later fade levels answer 0 until -1
        // builds the page again.
        if (currentwindow.pixels) clearwindow(0);
        if (gWork) freewindow(gWork);
        gWork = nullptr;
        return 1;
    }
    if (!gWork || !currentwindow.pixels) return 0;
    // Two pixels a word: the page must hold 16-bit pixels.
    if (currentwindow.bpp != 15 && currentwindow.bpp != 16) {
        FATAL(kModule, "FEGFX_FadePicture - NEEDS A 15 OR 16 BIT PAGE\ndepth %d\n",
              int(currentwindow.bpp));
        return 0;
    }
    settimeout(1);
    if (level > kFull) level = kFull;
    if (level < 0) level = 0;
    // Limited to the smaller of window and page, so the row lookups stay inside both. Pixels go in
    // pairs, so an odd width leaves its last column untouched.
    const int32_t width = currentwindow.width < kWidth ? currentwindow.width : kWidth;
    const int32_t height = currentwindow.height < kHeight ? currentwindow.height : kHeight;
    const int32_t pairs = width / 2;
    const int32_t fiveFiveFive = currentwindow.bpp == 15 ? 1 : 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t *source = gWork->pixels + gWork->rowtable[y] + gWork->columntable[0];
        uint8_t *destination =
            currentwindow.pixels + currentwindow.rowtable[y] + currentwindow.columntable[0];
        FEGFX_BlendRow(source, destination, pairs, level, fiveFiveFive);
    }
    zoneaddrect(0, 0, kWidth, kHeight);
    waittimeout();
    return 1;
}

void FEGFX_FadeInRect(const ShapeRef &picture, int32_t x, int32_t y, int32_t level) {
    if (!picture.s) return;
    // The picture appears as the level falls: 65535 gives d 255 and library level 0, 32768 gives d
    // 127 and library level 128, and 0 gives the full 256. A d outside 0..255 draws nothing.
    const int32_t d = int32_t(int64_t(level) * 255 / 65535);
    if (d > 255 || d < 0) return;
    FEDRAW_SetClip(x, y, x + picture.width / 2, y + picture.height / 2);
    // Brightness 255 is the picture's own colours: the library's level 256.
    FEDRAW_ShapeFaded(picture.s, x, y, (255 - d) * 256 / 255);
    resetclip();
}

// On success the caller owns the window in out and must free it; on failure out is null and the
// answer 0. The result is as high as the mask and at least minimumWidth wide.
int32_t FEGFX_BuildMaskedPicture(const shape *picture, int32_t x, const shape *mask, window **out,
                                 int32_t a, int32_t b, int32_t offset, int32_t minimumWidth) {
    if (!out) return 0;
    *out = nullptr;
    if (!mask) return 0;
    const int32_t width = shapewidth(mask) > minimumWidth ? shapewidth(mask) : minimumWidth;
    const int32_t height = shapeheight(mask);
    if (width <= 0 || height <= 0) return 0;
    window *result = createwindowptr(width, height, 16, 0);
    window *scratch = result ? createwindowptr(width, height, 16, 0) : nullptr;
    if (!scratch) {
        if (result) freewindow(result);
        return 0;
    }
    windowstate saved;
    savewindowstate(&saved);
    if (setwindow(result)) {
        clearwindow(0);
        // The offset moves picture and mask left together, so their relative place holds: x 100, a
        // 90 and offset 90 put the mask at column 0 and the picture at column 10. Only the picture
        // is raised, by b rows.
        if (picture) drawshape(picture, x - offset, -b);
    }
    if (setwindow(scratch)) {
        clearwindow(0);
        drawshape(mask, a - offset, 0);
    }
    restorewindowstate(&saved);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column) {
            const uint8_t *m =
                scratch->pixels + scratch->rowtable[row] + scratch->columntable[column];
            // The picture survives only where the mask pixel is exactly 0x0020. Columns the mask
            // does not reach were cleared to 0, so they come out black too.
            if ((m[0] | m[1] << 8) != 0x0020)
                std::memset(result->pixels + result->rowtable[row] + result->columntable[column], 0,
                            2);
        }
    freewindow(scratch);
    *out = result;
    return 1;
}

void FEGFX_DrawPlayerCard(const shape *picture, int32_t x, int32_t y, const char *const lines[3]) {
    FEDRAW_FillRect(x, y, FEGFX_CARDWIDTH, FEGFX_CARDHEIGHT, gFEInterfaceColours.frame2);
    FEDRAW_FillRect(x, y, FEGFX_CARDWIDTH, 1, gFEInterfaceColours.highlight);
    // The picture's well: 32 x 40 units, the size of a player's face.
    FEDRAW_FillRect(x + 2, y + 3, 34, 40, 0);
    // Without a picture the well stays black.
    if (picture) FEDRAW_Shape(picture, x + 3, y + 3);
    // A null line is skipped but keeps its place: the rows sit at y + 4, y + 17 and y + 30
    // whatever is present.
    for (int32_t i = 0; i < 3; ++i)
        if (lines[i])
            FETEXT_PrintColour(x + 40, y + 4 + 13 * i, lines[i],
                               i == 0 ? gFEInterfaceColours.highlight : 0xFFFF);
}
