#include "mkdata/pointerwriter.h"

#include "mkdata/install.h"

#include "lib/gfx/shape.h"

#include <cstdint>

namespace {

// The arrow: X outline, . fill, blank clear. The tip is the hot spot.
const char *const kArrow[] = {
    "X           ", "XX          ", "X.X         ", "X..X        ", "X...X       ",
    "X....X      ", "X.....X     ", "X......X    ", "X.......X   ", "X........X  ",
    "X.........X ", "X......XXXXX", "X...X..X    ", "X..XX..X    ", "X.X  X..X   ",
    "XX   X..X   ", "X     X..X  ", "      X..X  ", "       XX   ",
};
constexpr int kWidth = 12, kHeight = 19;

// Indices chosen so that an 8-bit display with the library's default palette (a 3-3-2 cube)
// shows the same colours as the colour table gives 16-bit displays.
constexpr uint8_t kOutline = 0x00, kClear = 0xFF;

uint32_t cubecolour(uint8_t i) {
    const uint32_t r = ((i >> 5) & 7) * 255 / 7, g = ((i >> 2) & 7) * 255 / 7,
                   b = (i & 3) * 255 / 3;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

ShapeEntry arrow(const char *tag, uint8_t fill) {
    std::vector<uint32_t> pixels;
    for (const char *row : kArrow)
        for (int x = 0; x < kWidth; ++x)
            pixels.push_back(row[x] == 'X' ? kOutline : row[x] == '.' ? fill : kClear);
    std::vector<uint32_t> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[size_t(i)] = cubecolour(uint8_t(i));
    return {tag,
            {makeshapeimage(SHAPE_8, kWidth, kHeight, pixels, 0, 0),
             makeclutrecord(CLUT_RGB, colours)}};
}

} // namespace

std::vector<ShapeEntry> pointershapes() {
    // Pale yellow at rest, yellow with the left or middle button, cyan with the right one.
    return {arrow("ptr0", 0xFE), arrow("ptr1", 0xFC), arrow("ptr2", 0x5F)};
}

bool writepointer(const std::string &root, std::string &error) {
    const std::string path = installfolder(root, "DATAPATH:") + "/mouse.fsh";
    if (!saveshapebank(path, pointershapes())) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
