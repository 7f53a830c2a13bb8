// A picture being painted for the data set: 0xRRGGBB pixels with the few primitives the
// front end's art is made of (fills, gradients, frames, discs and rings, thick lines, filled
// polygons) and text set in a DejaVu face through the data set's own font builder. The picture
// becomes a 16-bit (5-6-5) shape record for a bank.
#pragma once

#include "mkdata/fontbuilder.h"
#include "mkdata/shapewriter.h"

#include <cstdint>
#include <string>
#include <vector>

struct ArtPoint {
    double x, y;
};

class ArtCanvas {
public:
    ArtCanvas(int32_t width, int32_t height, uint32_t colour = 0);
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    uint32_t at(int32_t x, int32_t y) const;

    // alpha 0..255 over what is there.
    void blend(int32_t x, int32_t y, uint32_t colour, int32_t alpha);
    void fill(uint32_t colour);
    void rect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
    void frame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t thickness, uint32_t colour);
    // Top to bottom from one colour to the other.
    void gradient(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t top, uint32_t bottom);
    // Anti-aliased by coverage of four samples a pixel.
    void disc(double cx, double cy, double radius, uint32_t colour);
    void ring(double cx, double cy, double radius, double thickness, uint32_t colour);
    void line(double x0, double y0, double x1, double y1, double thickness, uint32_t colour);
    void polygon(const std::vector<ArtPoint> &points, uint32_t colour);

    // A baseball, a home plate, a diamond seen from above behind home plate.
    void baseball(double cx, double cy, double radius);

    // Unpainted pixels of a keyed canvas become 16-bit 0, which the transparent draw skips;
    // painted ones never do.
    void setkeyed(bool keyed) { keyed_ = keyed; }
    std::vector<uint32_t> pixels565() const;
    ShapeRecord shape() const;

private:
    // Coverage 0..4 of the pixel by a point test on four sub-samples.
    template <typename Inside>
    void cover(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, Inside inside);
    int32_t width_, height_;
    std::vector<uint32_t> pixels_;
    std::vector<uint8_t> painted_;
    bool keyed_ = false;
};

// A face at one size for painting text.
class ArtFont {
public:
    // Builds the face; the reason goes to error when FreeType cannot.
    ArtFont(const std::string &face, int32_t pixels, std::string &error);
    int32_t width(const std::string &text) const;
    int32_t lineheight() const;
    // The pen at the top of the line.
    void draw(ArtCanvas &canvas, int32_t x, int32_t y, const std::string &text,
              uint32_t colour) const;
    void drawcentred(ArtCanvas &canvas, int32_t cx, int32_t y, const std::string &text,
                     uint32_t colour) const;
    // The largest size of the face at most pixels high whose text fits width (at least 6).
    static int32_t fitsize(const std::string &face, const std::string &text, int32_t width,
                           int32_t pixels);

private:
    const FontGlyph *glyph(char c) const;
    FontFace face_;
    bool ok_ = false;
};
