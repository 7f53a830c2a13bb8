/*
 * Draws a shape into a rectangle of any size by stepping through its pixels in 16.16 fixed point
 * and handing the rows to a texture span routine. The other entry points reorder arguments or work
 * out the top left corner, and end in scaleshape. There the pixel type is settled first, then the
 * steps, then the clip, because the clip moves the source start by whole steps.
 */
#include "lib/gfx/scale.h"

#include "lib/gfx/convert.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/textri.h"
#include "lib/gfx/window.h"
#include "lib/sys/memory.h"

#include <algorithm>
#include <cstdlib>

void scaleshape(const shape *s, int32_t x, int32_t y, int32_t width, int32_t height) {
    const window &w = currentwindow;
    if (!width || !height) return;
    const int64_t sw = shapewidth(s), sh = shapeheight(s);
    if (sw <= 0 || sh <= 0) return;
    // Widened before abs, because the magnitude of the lowest int32_t does not fit in 32 bits.
    const int64_t across = std::abs(int64_t(width)), down = std::abs(int64_t(height));
    if (x >= w.maxx || y >= w.maxy || x + across <= w.minx || y + down <= w.miny) return;

    // The spans write 1-, 2- and 4-byte pixels.
    if (w.bpp != 8 && w.bpp != 15 && w.bpp != 16 && w.bpp != 32) return;
    texspanfunc span = texspan;
    shape *converted = nullptr;
    if (shapetype(s) != w.type) {
        // An 8-bit shape in a 16-bit window needs no converted copy: its palette goes into
        // texpalette16 and the palette span replaces the plain one.
        if (shapetypebits(shapetype(s)) == 8 && w.bpp == 16) {
            getshapepalette16(s, texpalette16);
            span = texspanpal16;
        } else {
            converted = convertshapedepth(s, w.type, 0, 1);
            if (!converted) return;
            s = converted;
        }
    }

    // Steps and starts in 16.16, half a step in; a negative size runs from the far side.
    const int64_t xstep = (sw << 16) / width, ystep = (sh << 16) / height;
    // 4 source columns stretched to 8 give a step of 32768 and a start of 16384, so columns 0 to 3
    // read source columns 0, 0, 1, 1. For a width of -8 the start is 245760, in source column 3,
    // and the steps go down.
    int64_t sx = xstep / 2, sy = ystep / 2;
    if (width < 0) sx = (sw << 16) + xstep / 2;
    if (height < 0) sy = (sh << 16) + ystep / 2;
    int64_t left = x, top = y, columns = across, rows = down;
    // Rows or columns cut off at the near side must advance the source too, or the picture would
    // slide instead of being clipped.
    if (top < w.miny) {
        sy += (w.miny - top) * ystep;
        rows -= w.miny - top;
        top = w.miny;
    }
    rows = std::min<int64_t>(rows, w.maxy - top);
    if (left < w.minx) {
        sx += (w.minx - left) * xstep;
        columns -= w.minx - left;
        left = w.minx;
    }
    columns = std::min<int64_t>(columns, w.maxx - left);

    // Read after the conversion, whose copy can have another row size.
    const int32_t rowbytes = shaperowbytes(s);
    settexspan(shapepixels(s), texoffsettable, int32_t(rowbytes * sh));
    // The offset table holds TEXSPANMAX columns: wider rows go in pieces.
    for (int64_t done = 0; done < columns; done += TEXSPANMAX) {
        const int32_t piece = int32_t(std::min<int64_t>(TEXSPANMAX, columns - done));
        settexoffsets(texoffsettable, int32_t(sx + done * xstep), 0, int32_t(xstep), 0, 0, piece);
        int64_t row = sy;
        for (int64_t r = 0; r < rows; ++r, row += ystep) {
            const int32_t at = int32_t(top + r);
            span(w.rowtable[at] + w.columntable[left + done], int32_t((row >> 16) * rowbytes),
                 piece);
        }
    }
    if (converted) purgemem(converted);
}

void scaleshapeto(int32_t width, int32_t height, const shape *s, int32_t x, int32_t y) {
    scaleshape(s, x, y, width, height);
}

namespace {
// The first column (or row) that puts the scaled centre at p: the 16.16 scale times the
// centre's distance from the near side, rounded to nearest.
int32_t scaledstart(int32_t p, int32_t size, int32_t source, int32_t centre) {
    if (source <= 0) return p;
    const int64_t scale = (int64_t(size) * 65536) / source;
    // Size 20, source 10 and centre 3 give a scale of 131072 and a start of p - 6. Mirrored to
    // -20, the centre is 7 source columns from the near side, and the start is p - 14.
    if (scale >= 0) return int32_t(p - ((scale * centre + 32768) >> 16));
    return int32_t(p + ((scale * (source - centre) + 32768) >> 16));
}
} // namespace

void scaleshapecentred(const shape *s, int32_t x, int32_t y, int32_t width, int32_t height) {
    scaleshape(s, scaledstart(x, width, shapewidth(s), shapecentrex(s)),
               scaledstart(y, height, shapeheight(s), shapecentrey(s)), width, height);
}
void scaleshapecentredto(int32_t width, int32_t height, const shape *s, int32_t x, int32_t y) {
    scaleshapecentred(s, x, y, width, height);
}
void scaleshapeatpos(const shape *s, int32_t width, int32_t height) {
    scaleshape(s, shapeposx(s), shapeposy(s), width, height);
}
void scaleshapeatposto(int32_t width, int32_t height, const shape *s) {
    scaleshapeatpos(s, width, height);
}
