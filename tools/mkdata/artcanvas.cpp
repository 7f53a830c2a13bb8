/*
 * Paints pictures in memory, sets text on them, and packs the result to 16 bits a pixel for a
 * shape record. Colours are held as 0xRRGGBB, with a parallel byte per pixel telling whether
 * anything was painted there. Solid fills write both arrays directly, while curved and slanted
 * shapes go through cover, which turns sample hits into an alpha for blend. Text also goes through
 * blend, one call per glyph pixel. The painted bytes matter only at the end, when a keyed canvas
 * is converted.
 */
#include "mkdata/artcanvas.h"

#include "lib/gfx/shape.h"

#include <algorithm>
#include <cmath>

namespace {

// Blends channel by channel with rounding: from 0 towards 255 at alpha 127 gives (255 * 127 + 127)
// / 255 = 127. alpha must lie in 0..255; the two ends return a and b exactly, less their top byte.
uint32_t mix(uint32_t a, uint32_t b, int32_t alpha) {
    auto channel = [&](int shift) {
        const int32_t ca = int32_t((a >> shift) & 255), cb = int32_t((b >> shift) & 255);
        return uint32_t((ca * (255 - alpha) + cb * alpha + 127) / 255) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

} // namespace

ArtCanvas::ArtCanvas(int32_t width, int32_t height, uint32_t colour)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height), colour),
      painted_(pixels_.size(), 0) {}

// A point off the canvas reads as 0, the same as a black pixel.
uint32_t ArtCanvas::at(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

// Even the faintest blend marks the pixel painted, while an alpha of 0 or less leaves both arrays
// alone.
void ArtCanvas::blend(int32_t x, int32_t y, uint32_t colour, int32_t alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0) return;
    const size_t i = size_t(y) * size_t(width_) + size_t(x);
    pixels_[i] = alpha >= 255 ? (colour & 0xFFFFFF) : mix(pixels_[i], colour, alpha);
    painted_[i] = 1;
}

// Marks the whole canvas painted, unlike the constructor's colour, which a keyed canvas still
// treats as empty.
void ArtCanvas::fill(uint32_t colour) {
    std::fill(pixels_.begin(), pixels_.end(), colour & 0xFFFFFF);
    std::fill(painted_.begin(), painted_.end(), 1);
}

// Clips to the canvas before writing, so a zero or negative size draws nothing.
void ArtCanvas::rect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    for (int32_t j = std::max(y, 0); j < std::min(y + h, height_); ++j)
        for (int32_t i = std::max(x, 0); i < std::min(x + w, width_); ++i) {
            pixels_[size_t(j) * size_t(width_) + size_t(i)] = colour & 0xFFFFFF;
            painted_[size_t(j) * size_t(width_) + size_t(i)] = 1;
        }
}

// The bars lie inside the w by h box. Corners are written twice, which is harmless because rect
// overwrites instead of blending.
void ArtCanvas::frame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t t, uint32_t colour) {
    rect(x, y, w, t, colour);
    rect(x, y + h - t, w, t, colour);
    rect(x, y, t, h, colour);
    rect(x + w - t, y, t, h, colour);
}

void ArtCanvas::gradient(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t top,
                         uint32_t bottom) {
    for (int32_t j = 0; j < h; ++j) {
        // The first row has weight 0 and the last 255, so both end colours are exact: h = 5 gives
        // 0, 63, 127, 191, 255. A single row takes top, which also avoids dividing by zero.
        const uint32_t c = mix(top, bottom, h > 1 ? j * 255 / (h - 1) : 0);
        rect(x, y + j, w, 1, c);
    }
}

// The box is inclusive and must enclose the shape, as nothing outside it is sampled. Pixel x spans
// x to x + 1, so the samples sit a quarter and three quarters of the way across.
template <typename Inside>
void ArtCanvas::cover(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour,
                      Inside inside) {
    static constexpr double kSub[4][2] = {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
    for (int32_t y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y)
        for (int32_t x = std::max(x0, 0); x <= std::min(x1, width_ - 1); ++x) {
            int32_t n = 0;
            for (const auto &s : kSub)
                n += inside(x + s[0], y + s[1]) ? 1 : 0;
            // One to four hits give alpha 63, 127, 191 or 255, and blend takes the last as opaque.
            if (n) blend(x, y, colour, n * 255 / 4);
        }
}

void ArtCanvas::disc(double cx, double cy, double r, uint32_t colour) {
    cover(int32_t(cx - r - 1), int32_t(cy - r - 1), int32_t(cx + r + 1), int32_t(cy + r + 1),
          colour,
          [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
}

void ArtCanvas::ring(double cx, double cy, double r, double t, uint32_t colour) {
    // The thickness is measured inwards from r; once t reaches r the ring is a full disc.
    const double inner = std::max(r - t, 0.0);
    cover(int32_t(cx - r - 1), int32_t(cy - r - 1), int32_t(cx + r + 1), int32_t(cy + r + 1),
          colour, [&](double x, double y) {
              const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
              return d <= r * r && d >= inner * inner;
          });
}

void ArtCanvas::line(double x0, double y0, double x1, double y1, double t, uint32_t colour) {
    const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy, half = t / 2;
    cover(int32_t(std::min(x0, x1) - t - 1), int32_t(std::min(y0, y1) - t - 1),
          int32_t(std::max(x0, x1) + t + 1), int32_t(std::max(y0, y1) + t + 1), colour,
          [&](double x, double y) {
              // u is the place of the nearest point along the segment, and clamping it gives the
              // line round ends. Equal end points leave u at 0, which draws a dot of diameter t.
              double u = length2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / length2 : 0;
              u = std::clamp(u, 0.0, 1.0);
              const double px = x0 + u * dx - x, py = y0 + u * dy - y;
              return px * px + py * py <= half * half;
          });
}

void ArtCanvas::polygon(const std::vector<ArtPoint> &points, uint32_t colour) {
    if (points.size() < 3) return;
    double minx = points[0].x, maxx = minx, miny = points[0].y, maxy = miny;
    for (const ArtPoint &p : points) {
        minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
    }
    cover(int32_t(minx) - 1, int32_t(miny) - 1, int32_t(maxx) + 1, int32_t(maxy) + 1, colour,
          [&](double x, double y) {
              bool in = false;
              // Each edge crossed to the right of the sample flips in, so an area the outline
              // covers twice becomes a hole. j starts at the last point, which closes the outline.
              for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                  const ArtPoint &a = points[i], &b = points[j];
                  // Only an edge with its ends on different sides of y counts, which rules out
                  // horizontal edges and with them a division by zero.
                  if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                      in = !in;
              }
              return in;
          });
}

void ArtCanvas::baseball(double cx, double cy, double r) {
    disc(cx, cy, r, 0x8A8A80);
    disc(cx, cy, r * 0.94, 0xF4F1E6);
    // The two seams: arcs of circles just off the ball's sides, with their stitches.
    const double offset = r * 1.25, seam = r * 0.92;
    for (int side = -1; side <= 1; side += 2) {
        const double sx = cx + side * offset;
        for (int k = -7; k <= 7; ++k) {
            // The left seam's circle faces right (angle 0) and the right one faces left. At k = 0
            // a seam is 1.25r - 0.92r = 0.33r from the ball's centre.
            const double a = (side < 0 ? 0.0 : M_PI) + k * 0.07;
            const double x = sx + seam * std::cos(a), y = cy + seam * std::sin(a);
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r * 0.8) continue;
            disc(x, y, std::max(r * 0.035, 0.6), 0xC8102E);
            // A stitch runs across the seam, 0.18r long, and the 0.6 terms shift it 0.054r along
            // the seam.
            const double nx = std::cos(a) * r * 0.09, ny = std::sin(a) * r * 0.09;
            line(x - nx - ny * 0.6, y - ny + nx * 0.6, x + nx - ny * 0.6, y + ny + nx * 0.6,
                 std::max(r * 0.03, 0.6), 0xC8102E);
        }
    }
}

std::vector<uint32_t> ArtCanvas::pixels565() const {
    std::vector<uint32_t> out(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const uint32_t p = pixels_[i];
        out[i] = ((p >> 19) & 31) << 11 | ((p >> 10) & 63) << 5 | ((p >> 3) & 31);
        // A painted dark colour such as 0x070307 packs to 0, so it is raised to 1, the faintest
        // blue.
        if (keyed_) out[i] = painted_[i] ? std::max<uint32_t>(out[i], 1) : 0;
    }
    return out;
}

ShapeRecord ArtCanvas::shape() const {
    return makeshapeimage(SHAPE_16, width_, height_, pixels565());
}

ArtFont::ArtFont(const std::string &face, int32_t pixels, std::string &error) {
    ok_ = buildglyphs(face, pixels, &face_, error);
}

const FontGlyph *ArtFont::glyph(char c) const {
    // The cast keeps codes above 127 from comparing as negative numbers. The pointer returned
    // points into face_.
    for (const FontGlyph &g : face_.glyphs)
        if (g.code == uint8_t(c)) return &g;
    return nullptr;
}

int32_t ArtFont::width(const std::string &text) const {
    int32_t w = 0;
    // Characters without a glyph add nothing, just as draw skips them, so centred text stays
    // centred.
    for (char c : text)
        if (const FontGlyph *g = glyph(c)) w += g->advance;
    return w;
}

int32_t ArtFont::lineheight() const {
    return face_.head.lineheight1 + face_.head.lineheight2;
}

void ArtFont::draw(ArtCanvas &canvas, int32_t x, int32_t y, const std::string &text,
                   uint32_t colour) const {
    if (!ok_) return;
    for (char c : text) {
        const FontGlyph *g = glyph(c);
        if (!g) continue;
        for (int32_t j = 0; j < g->height; ++j)
            for (int32_t i = 0; i < g->width; ++i) {
                const int32_t level = g->levels[size_t(j) * size_t(g->width) + size_t(i)];
                // Level 15 gives 15 * 17 = 255, fully opaque; level 0 is ignored by blend and
                // stays unpainted.
                canvas.blend(x + g->xoffset + i, y + g->yoffset + j, colour, level * 17);
            }
        x += g->advance;
    }
}

void ArtFont::drawcentred(ArtCanvas &canvas, int32_t cx, int32_t y, const std::string &text,
                          uint32_t colour) const {
    draw(canvas, cx - width(text) / 2, y, text, colour);
}

int32_t ArtFont::fitsize(const std::string &face, const std::string &text, int32_t width,
                         int32_t pixels) {
    // Every size tried builds the whole face again. The final 6 is returned unmeasured, so the
    // text may still be wider than width.
    for (; pixels > 6; --pixels) {
        std::string error;
        ArtFont f(face, pixels, error);
        if (f.width(text) <= width) return pixels;
    }
    return 6;
}
