// The integer reciprocal table, bilinear sampling and the textured clip stages.
#include "lib/gfx/texclip.h"

#include "lib/gfx/blend.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/lines.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/bytes.h"
#include "lib/sys/memory.h"

#include <algorithm>
#include <cstdlib>

// Holds a table of integer reciprocals, draws 32-bit shapes with bilinear sampling, and clips
// textured polygons to the current window. drawshapebilinear works out the source steps and the
// visible part, then hands each row to texspanbilinear, which samples and blends pixel by pixel.
// The clip stages each handle one side of the window: they read the points through the caller's
// pointers, write to their own static buffers and redirect the pointers there, so the returned
// count and the same pointers feed the next stage.
uint32_t reciprocaltable[RECIPROCALS];

namespace {
bool reciprocalsfilled = false;
} // namespace

// Must run before the table is read; later calls return at once. Entry n is 2^30 / n rounded down,
// plus one, even when the division is exact: n = 3 gives 357913942 and n = 4 gives 268435457.
void initreciprocals() {
    if (reciprocalsfilled) return;
    reciprocaltable[0] = 0;
    for (uint32_t n = 1; n < RECIPROCALS; ++n)
        reciprocaltable[n] = (1u << 30) / n + 1;
    reciprocalsfilled = true;
}

// ---- bilinear sampling ---------------------------------------------------------------------

namespace {

// w sixteenths of every byte of p at once, as a sum of shifted copies (each byte truncated per
// term, so no byte spills into the next).
inline uint32_t weighted(uint32_t p, uint32_t w) {
    // Sixteen has none of the four bits tested below, so without this line a full weight would
    // give 0.
    if (w == 16) return p;
    uint32_t sum = 0;
    // The mask removes the bits shifted in from the byte above. For a byte of 0xFF and w = 12 the
    // terms are 127 and 63, so the result is 190, slightly under the exact 191.25.
    if (w & 8) sum += (p >> 1) & 0x7f7f7f7f;
    if (w & 4) sum += (p >> 2) & 0x3f3f3f3f;
    if (w & 2) sum += (p >> 3) & 0x1f1f1f1f;
    if (w & 1) sum += (p >> 4) & 0x0f0f0f0f;
    return sum;
}

} // namespace

uint32_t sampletexelbilinear(const uint8_t *texel, int32_t u, int32_t v, int32_t rowbytes) {
    // The top two fraction bits give the position in quarters of a texel. The four weights always
    // add up to 16: fu = 1 and fv = 2 give 6, 2, 6 and 2.
    const uint32_t fu = uint32_t(u >> 14) & 3, fv = uint32_t(v >> 14) & 3;
    const uint32_t p00 = getle32(texel);
    // A zero fraction also means the neighbour on that axis is not read, which texspanbilinear
    // relies on at the last column and row.
    if (!fu && !fv) return p00;
    if (!fv) return weighted(p00, (4 - fu) * 4) + weighted(getle32(texel + 4), fu * 4);
    if (!fu) return weighted(p00, (4 - fv) * 4) + weighted(getle32(texel + rowbytes), fv * 4);
    return weighted(p00, (4 - fu) * (4 - fv)) + weighted(getle32(texel + 4), fu * (4 - fv)) +
           weighted(getle32(texel + rowbytes), (4 - fu) * fv) +
           weighted(getle32(texel + rowbytes + 4), fu * fv);
}

void texspanbilinear(const shape *s, int32_t u, int32_t v, int32_t du, int32_t dv, int32_t x,
                     int32_t y, int32_t count) {
    const window &w = currentwindow;
    if (shapetype(s) != SHAPE_32 || y < w.miny || y >= w.maxy) return;
    const int32_t width = shapewidth(s), height = shapeheight(s), rowbytes = shaperowbytes(s);
    if (width <= 0 || height <= 0) return;
    const uint8_t *pixels = shapepixels(s);
    // u and v also advance for pixels skipped at the window's sides, so clipping does not shift
    // the picture.
    for (int32_t k = 0; k < count; ++k, u += du, v += dv) {
        const int32_t px = x + k;
        if (px < w.minx || px >= w.maxx) continue;
        // Samples stay inside the shape: the last column and row have no neighbour to weigh.
        int32_t column = u >> 16, row = v >> 16, su = u, sv = v;
        // With width 8, column 7 or anything beyond it reads column 7 with fraction 0, and a
        // negative column reads column 0 the same way.
        if (column < 0 || column >= width - 1) column = std::clamp(column, 0, width - 1), su = 0;
        if (row < 0 || row >= height - 1) row = std::clamp(row, 0, height - 1), sv = 0;
        const uint32_t sample = sampletexelbilinear(
            pixels + int64_t(row) * rowbytes + int64_t(column) * 4, su, sv, rowbytes);
        uint8_t *pixel = w.pixels + w.rowtable[y] + w.columntable[px];
        if (w.bpp == 16)
            blend16<6>(sample, pixel);
        else if (w.bpp == 15)
            blend16<5>(sample, pixel);
        else
            blendpixel(px, y, sample);
    }
}

void drawshapebilinear(const shape *s, int32_t x, int32_t y, int32_t width, int32_t height) {
    const window &w = currentwindow;
    const int32_t sw = shapewidth(s), sh = shapeheight(s);
    if (sw <= 0 || sh <= 0) return;
    // Target width over source width in 16.16. Anything up to 655, about one hundredth, is not
    // drawn: a width of 1 from 100 columns gives exactly 655.
    const int64_t scale = (int64_t(width) << 16) / sw;
    if (std::llabs(scale) <= 655) return;
    shape *converted = nullptr;
    if (shapetype(s) != SHAPE_32) {
        // The converted copy belongs to this function and is purged at the end.
        converted = convertshapetobpp(s, 32);
        if (!converted) return;
        s = converted;
    }
    // At least two steps each way, because the spans are divided by across - 1 and down - 1.
    const int32_t across = std::max(2, std::abs(width)), down = std::max(2, std::abs(height));
    // Half a source step in from each side, so the edge texels are not over-weighted.
    auto sourcespan = [](int32_t size, int32_t source, int64_t *start) {
        // Source distance per target pixel in 16.16. For size 4 and source 8 the step is 2.0, the
        // margin 0.5 and the span 6.0, so the samples fall at 0.5, 2.5, 4.5 and 6.5. When
        // enlarging, the margin is 0.
        const int64_t step =
            (int64_t(1) << 32) / std::max<int64_t>(1, std::llabs((int64_t(size) << 16) / source));
        const int64_t margin = std::max<int64_t>(0, step / 2 - 0x8000);
        *start = margin;
        return ((int64_t(source) - 1) << 16) - 2 * margin;
    };
    int64_t u0, v0;
    const int64_t uspan = sourcespan(across, sw, &u0), vspan = sourcespan(down, sh, &v0);
    int64_t du = uspan / (across - 1), dv = vspan / (down - 1);
    // A negative size mirrors: sampling starts at the far end and walks back, while x and y remain
    // the left and top edges.
    if (width < 0) u0 += uspan, du = -du;
    if (height < 0) v0 += vspan, dv = -dv;
    int64_t left = x, top = y, columns = across, rows = down;
    // The source start moves on by one step for each column cut off; left is changed last because
    // the other two sums need its old value.
    if (left < w.minx) u0 += (w.minx - left) * du, columns -= w.minx - left, left = w.minx;
    if (top < w.miny) v0 += (w.miny - top) * dv, rows -= w.miny - top, top = w.miny;
    // May fall to zero or below when the shape lies outside the window; the loop then does
    // nothing.
    columns = std::min<int64_t>(columns, w.maxx - left);
    rows = std::min<int64_t>(rows, w.maxy - top);
    for (int64_t r = 0; r < rows && columns > 0; ++r)
        texspanbilinear(s, int32_t(u0), int32_t(v0 + r * dv), int32_t(du), 0, int32_t(left),
                        int32_t(top + r), int32_t(columns));
    if (converted) purgemem(converted);
}

// ---- clip stages ---------------------------------------------------------------------------

namespace {

// Equal ends are returned as they are, so interpolation cannot disturb an edge that runs along an
// axis.
int32_t lerpunlessequal(int32_t a, int32_t b, int32_t t) {
    return a == b ? a : fixlerp(a, b, t);
}

// One pair per stage, so a stage can read the previous stage's output while writing its own. The
// points last until the same stage runs again, and a stage must not be fed its own output.
polypoint screenbuffers[4][POLYCLIPPOINTS];
polypoint texturebuffers[4][POLYCLIPPOINTS];

// One stage: as the flat passes, texture points carried along.
template <class Inside, class Cross>
int32_t texstage(int32_t n, const polypoint **screen, const polypoint **texture, int stage,
                 Inside inside, Cross cross) {
    const polypoint *in = *screen, *tin = *texture;
    polypoint *out = screenbuffers[stage], *tout = texturebuffers[stage];
    int32_t count = 0;
    auto emit = [&](polypoint p, polypoint t) {
        // Points beyond the buffer are counted but not stored, so that the end of the stage can
        // tell the polygon did not fit.
        if (count < POLYCLIPPOINTS) out[count] = p, tout[count] = t;
        ++count;
    };
    for (int32_t i = 0; i < n; ++i) {
        const int32_t j = i + 1 == n ? 0 : i + 1;
        const bool pin = inside(in[i]), qin = inside(in[j]);
        polypoint p, t;
        // The inside point is always passed first, so an edge shared by two polygons is cut from
        // the same end whichever way it is walked.
        if (!pin && qin) {
            if (cross(in[j], in[i], tin[j], tin[i], &p, &t)) emit(p, t);
        } else if (pin && !qin) {
            emit(in[i], tin[i]);
            if (cross(in[i], in[j], tin[i], tin[j], &p, &t)) emit(p, t);
        } else if (pin) {
            emit(in[i], tin[i]);
        }
    }
    *screen = out;
    *texture = tout;
    // A polygon with too many points is dropped whole instead of being drawn with some missing.
    return count <= POLYCLIPPOINTS ? count : 0;
}

} // namespace

int32_t clipedgeatx(polypoint a, polypoint b, polypoint ta, polypoint tb, polypoint *out,
                    polypoint *textureout, int32_t c) {
    // a.x and b.x differ here, since the stages call this only for edges with one end on each side
    // of c. Halfway between them, t is one half, and y and both texture coordinates are taken
    // halfway too.
    const int32_t t = fixfraction(c, a.x, b.x);
    out->y = lerpunlessequal(a.y, b.y, t);
    textureout->x = lerpunlessequal(ta.x, tb.x, t);
    textureout->y = lerpunlessequal(ta.y, tb.y, t);
    // The crossing is the inside point itself, which the stage emits anyway, so 0 prevents a
    // duplicate.
    if (c == a.x && out->y == a.y) return 0;
    out->x = c;
    return 1;
}

// The same with the axes exchanged.
int32_t clipedgeaty(polypoint a, polypoint b, polypoint ta, polypoint tb, polypoint *out,
                    polypoint *textureout, int32_t c) {
    polypoint o = swapxy(*out);
    // The texture points are not swapped: they are only interpolated along the edge, whichever
    // screen axis is cut.
    const int32_t result = clipedgeatx(swapxy(a), swapxy(b), ta, tb, &o, textureout, c);
    *out = swapxy(o);
    return result;
}

namespace {

// Stage 0..3: left, right, top, bottom of the clip box.
int32_t cliptexside(int32_t n, const polypoint **screen, const polypoint **texture, int stage) {
    const window &w = currentwindow;
    const bool onx = stage < 2, low = stage == 0 || stage == 2;
    const int32_t c = stage == 0 ? w.minx : stage == 1 ? w.maxx : stage == 2 ? w.miny : w.maxy;
    return texstage(
        n, screen, texture, stage,
        [=](polypoint p) {
            const int32_t v = onx ? p.x : p.y;
            // The low sides include their limit and the high sides do not. With maxx 320 a point
            // at 320 is outside, yet the crossing is placed at 320 exactly.
            return low ? v >= c : v < c;
        },
        [=](polypoint a, polypoint b, polypoint ta, polypoint tb, polypoint *o, polypoint *to) {
            return onx ? clipedgeatx(a, b, ta, tb, o, to, c) : clipedgeaty(a, b, ta, tb, o, to, c);
        });
}

} // namespace

// Returns the new point count, or 0 when nothing is left or the result does not fit; the pointers
// are redirected in either case.
int32_t cliptexpolyleft(int32_t n, const polypoint **screen, const polypoint **texture) {
    return cliptexside(n, screen, texture, 0);
}
int32_t cliptexpolyright(int32_t n, const polypoint **screen, const polypoint **texture) {
    return cliptexside(n, screen, texture, 1);
}
int32_t cliptexpolytop(int32_t n, const polypoint **screen, const polypoint **texture) {
    return cliptexside(n, screen, texture, 2);
}
int32_t cliptexpolybottom(int32_t n, const polypoint **screen, const polypoint **texture) {
    return cliptexside(n, screen, texture, 3);
}
