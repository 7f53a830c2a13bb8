// Reading a park's line-score board from what the program left beside a held frame (the
// "closing.board" note: the board's picture as the game drew it, its corners on the screen and
// the game's line score): each cell of the picture classified against the board's digit
// glyphs, the cells the game's line score should light, and whether the screen inside the
// board's corners shows that picture.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

struct BoardNote {
    int32_t width = 0, height = 0;
    bool placed = false; // corners given
    double corners[8] = {};
    int32_t layout[7] = {}, digitWidth = 0, digitHeight = 0;
    int32_t inning = 0, battingSide = 0;
    int32_t runs[2][25] = {}, totals[2][3] = {}; // row 0 the home team
    std::vector<uint8_t> pixels;                 // width x height palette indexes
};

// Board cells: two rows of nine innings, then runs, hits and errors, units then tens.
constexpr int32_t kBoardCells = 15;
// A cell the reader could not match to any glyph.
constexpr int32_t kCellUnreadable = -2;
// A cell with no digit drawn in it.
constexpr int32_t kCellBlank = -1;

inline bool ParseBoardNote(const std::string &text, BoardNote &note) {
    std::istringstream in(text);
    std::string word;
    note = BoardNote{};
    if (!(in >> word >> note.width >> note.height) || word != "board" || note.width <= 0 ||
        note.height <= 0 || note.width > 1024 || note.height > 1024)
        return false;
    if (!(in >> word) || word != "corners") return false;
    std::string first;
    if (!(in >> first)) return false;
    if (first != "none") {
        note.placed = true;
        note.corners[0] = std::atof(first.c_str());
        for (int i = 1; i < 8; ++i)
            if (!(in >> note.corners[i])) return false;
    }
    if (!(in >> word) || word != "layout") return false;
    for (int32_t &v : note.layout)
        if (!(in >> v)) return false;
    if (!(in >> note.digitWidth >> note.digitHeight) || note.digitWidth <= 0 ||
        note.digitHeight <= 0)
        return false;
    if (!(in >> word >> note.inning >> note.battingSide) || word != "game") return false;
    for (int row = 0; row < 2; ++row) {
        int32_t r = -1;
        if (!(in >> word >> r) || word != "row" || r != row) return false;
        for (int32_t &v : note.runs[row])
            if (!(in >> v)) return false;
        for (int32_t &v : note.totals[row])
            if (!(in >> v)) return false;
    }
    if (!(in >> word) || word != "pixels") return false;
    note.pixels.resize(size_t(note.width) * size_t(note.height));
    for (int32_t y = 0; y < note.height; ++y) {
        std::string line;
        if (!(in >> line) || line.size() != size_t(2 * note.width)) return false;
        for (int32_t x = 0; x < note.width; ++x)
            note.pixels[size_t(y) * size_t(note.width) + size_t(x)] =
                uint8_t(std::stoul(line.substr(size_t(2 * x), 2), nullptr, 16));
    }
    return true;
}

// A digit glyph: digitWidth x digitHeight palette indexes.
using Glyph = std::vector<uint8_t>;

// Where a cell's glyph stands in the board's picture (as the game lays the board out: the
// innings from the first column on, each total's units at its column, the tens a digit's
// width to the left).
inline void BoardCellAt(const BoardNote &n, int32_t row, int32_t cell, int32_t &x, int32_t &y) {
    if (cell < 9) {
        x = n.layout[0] + cell * n.layout[1];
    } else {
        const int32_t t = (cell - 9) / 2;
        x = n.layout[2 + t] - ((cell - 9) % 2 == 0 ? 0 : n.digitWidth);
    }
    y = n.layout[5 + row];
}

// The board's amber (the digits' ink) is palette 96..98.
inline bool BoardInk(uint8_t p) {
    return p >= 96 && p <= 98;
}

// What each cell of the picture shows: the digit whose glyph it holds pixel for pixel, blank
// when it holds no ink, unreadable otherwise. Row 0 first.
inline std::vector<int32_t> ReadBoardCells(const BoardNote &n, const std::vector<Glyph> &glyphs) {
    std::vector<int32_t> out;
    for (int32_t row = 0; row < 2; ++row) {
        for (int32_t c = 0; c < kBoardCells; ++c) {
            int32_t x0 = 0, y0 = 0;
            BoardCellAt(n, row, c, x0, y0);
            if (x0 < 0 || y0 < 0 || x0 + n.digitWidth > n.width || y0 + n.digitHeight > n.height) {
                out.push_back(kCellUnreadable);
                continue;
            }
            const auto at = [&](int32_t i, int32_t j) {
                return n.pixels[size_t(y0 + j) * size_t(n.width) + size_t(x0 + i)];
            };
            bool ink = false;
            for (int32_t j = 0; j < n.digitHeight; ++j)
                for (int32_t i = 0; i < n.digitWidth; ++i)
                    ink = ink || BoardInk(at(i, j));
            int32_t found = ink ? kCellUnreadable : kCellBlank;
            for (int32_t d = 0; ink && d < int32_t(glyphs.size()) && found < 0; ++d) {
                const Glyph &g = glyphs[size_t(d)];
                if (g.size() != size_t(n.digitWidth) * size_t(n.digitHeight)) continue;
                bool same = true;
                for (int32_t j = 0; same && j < n.digitHeight; ++j)
                    for (int32_t i = 0; same && i < n.digitWidth; ++i)
                        same = at(i, j) == g[size_t(j) * size_t(n.digitWidth) + size_t(i)];
                if (same) found = d;
            }
            out.push_back(found);
        }
    }
    return out;
}

// The cells the game's line score lights: each inning a side has batted in with runs (a
// scoreless or unplayed inning stays dark), runs, hits and errors in units (a 0 too) and tens
// (only from 10). The board shows innings 1 to 9.
inline std::vector<int32_t> ExpectedBoardCells(const BoardNote &n) {
    std::vector<int32_t> out;
    for (int32_t row = 0; row < 2; ++row) {
        // The home side (row 0) has batted in an inning once its bottom half has begun.
        const int32_t halves = 2 * n.inning - 1 - (n.battingSide ? 1 : 0);
        for (int32_t c = 0; c < 9; ++c) {
            const int32_t digit = halves > 2 * c - row ? n.runs[row][c] % 10 : 0;
            out.push_back(digit ? digit : kCellBlank);
        }
        for (int32_t t = 0; t < 3; ++t) {
            out.push_back(n.totals[row][t] % 10);
            const int32_t tens = n.totals[row][t] / 10 % 10;
            out.push_back(tens ? tens : kCellBlank);
        }
    }
    return out;
}

// How well the screen inside the board's corners shows the board's picture: each pixel of the
// picture inside the quadrilateral is taken back to the board's picture (the inverse of the
// corners' bilinear map). Pixels in colours the board's picture does not have are something in
// front of the board (a pole, a figure, the fireworks); the others are the board seen, and
// count as shown when their colour is one of the texels within one texel of that point (the
// rasteriser samples a little differently). Out: the pixels inside, the board seen, those
// shown, the inked (amber) ones among them, and the stray ones: amber on the screen where the
// picture has no ink near (a digit where the board has none).
struct BoardOnScreen {
    size_t inside = 0, seen = 0, shown = 0, ink = 0, stray = 0;
};

inline BoardOnScreen CompareBoardOnScreen(const BoardNote &n, const std::vector<uint32_t> &picture,
                                          int32_t width, int32_t height,
                                          const std::vector<uint8_t> &palette) {
    BoardOnScreen seen;
    if (!n.placed || palette.size() < 768) return seen;
    const double *c = n.corners;
    double minx = c[0], maxx = c[0], miny = c[1], maxy = c[1];
    for (int i = 1; i < 4; ++i) {
        minx = std::min(minx, c[2 * i]);
        maxx = std::max(maxx, c[2 * i]);
        miny = std::min(miny, c[2 * i + 1]);
        maxy = std::max(maxy, c[2 * i + 1]);
    }
    const auto colour = [&](uint8_t p) {
        return uint32_t(palette[3 * p]) << 16 | uint32_t(palette[3 * p + 1]) << 8 |
               palette[3 * p + 2];
    };
    std::vector<uint32_t> boardColours;
    for (uint8_t p : n.pixels)
        if (std::find(boardColours.begin(), boardColours.end(), colour(p)) == boardColours.end())
            boardColours.push_back(colour(p));
    // P(u, v) = (1-u)(1-v) c0 + u(1-v) c1 + u v c2 + (1-u) v c3, u and v in 0..1.
    const auto map = [&](double u, double v, double &x, double &y) {
        x = (1 - u) * (1 - v) * c[0] + u * (1 - v) * c[2] + u * v * c[4] + (1 - u) * v * c[6];
        y = (1 - u) * (1 - v) * c[1] + u * (1 - v) * c[3] + u * v * c[5] + (1 - u) * v * c[7];
    };
    for (int32_t py = std::max(0, int32_t(std::floor(miny)));
         py <= std::min(height - 1, int32_t(std::ceil(maxy))); ++py) {
        for (int32_t px = std::max(0, int32_t(std::floor(minx)));
             px <= std::min(width - 1, int32_t(std::ceil(maxx))); ++px) {
            // Newton's method from the middle.
            double u = 0.5, v = 0.5;
            for (int k = 0; k < 12; ++k) {
                double x = 0, y = 0;
                map(u, v, x, y);
                const double fx = x - (px + 0.5), fy = y - (py + 0.5);
                const double xu = (1 - v) * (c[2] - c[0]) + v * (c[4] - c[6]);
                const double xv = (1 - u) * (c[6] - c[0]) + u * (c[4] - c[2]);
                const double yu = (1 - v) * (c[3] - c[1]) + v * (c[5] - c[7]);
                const double yv = (1 - u) * (c[7] - c[1]) + u * (c[5] - c[3]);
                const double det = xu * yv - xv * yu;
                if (std::abs(det) < 1e-12) break;
                u -= (fx * yv - fy * xv) / det;
                v -= (fy * xu - fx * yu) / det;
            }
            // Inside, leaving a pixel's margin along the edges (where the neighbouring faces
            // share the pixels).
            const double mu = 1.0 / std::max(1.0, maxx - minx),
                         mv = 1.0 / std::max(1.0, maxy - miny);
            if (!(u >= mu && u <= 1 - mu && v >= mv && v <= 1 - mv)) continue;
            ++seen.inside;
            const uint32_t got = picture[size_t(py) * size_t(width) + size_t(px)];
            if (std::find(boardColours.begin(), boardColours.end(), got) == boardColours.end())
                continue;
            ++seen.seen;
            const int32_t tx = int32_t(u * n.width), ty = int32_t(v * n.height);
            bool shown = false, ink = false, inkNear = false;
            for (int32_t j = ty - 1; j <= ty + 1; ++j)
                for (int32_t i = tx - 1; i <= tx + 1; ++i) {
                    if (i < 0 || j < 0 || i >= n.width || j >= n.height) continue;
                    const uint8_t t = n.pixels[size_t(j) * size_t(n.width) + size_t(i)];
                    inkNear = inkNear || BoardInk(t);
                    if (colour(t) == got) {
                        shown = true;
                        ink = ink || BoardInk(t);
                    }
                }
            bool amber = false;
            for (uint8_t t = 96; t <= 98; ++t)
                amber = amber || colour(t) == got;
            seen.shown += shown;
            seen.ink += ink;
            seen.stray += amber && !inkNear;
        }
    }
    return seen;
}

// The cells as text ("." blank, "?" unreadable), the rows apart, the innings marked off:
// "1.2......|3.21.0. ..."
inline std::string BoardCellsText(const std::vector<int32_t> &cells) {
    std::string s;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i % kBoardCells == 0 && i > 0) s += ' ';
        s += cells[i] >= 0 ? char('0' + cells[i]) : cells[i] == kCellBlank ? '.' : '?';
        if (i % kBoardCells == 8) s += '|';
    }
    return s;
}
