#include "mkdata/teamart.h"

#include "mkdata/archivewriter.h"
#include "mkdata/artpalette.h"
#include "mkdata/shapewriter.h"

#include "game/present/stadiumassets.h"
#include "lib/gfx/shape.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

const int32_t kLetterWidths[26] = {5, 5, 5, 6, 6, 5, 5, 5, 3, 5, 6, 6, 7,
                                   6, 5, 5, 5, 6, 5, 5, 5, 6, 8, 6, 5, 5};

namespace {

constexpr int32_t kTeams = 36;

struct Picture {
    int32_t w, h;
    std::vector<uint32_t> px;
    Picture(int32_t width, int32_t height, uint32_t fill)
        : w(width), h(height), px(size_t(width * height), fill) {}
    uint32_t &at(int32_t x, int32_t y) { return px[size_t(y * w + x)]; }
    void rect(int32_t x, int32_t y, int32_t rw, int32_t rh, uint32_t v) {
        for (int32_t j = std::max(y, 0); j < std::min(y + rh, h); ++j)
            for (int32_t i = std::max(x, 0); i < std::min(x + rw, w); ++i)
                at(i, j) = v;
    }
    void disc(double cx, double cy, double rx, double ry, uint32_t v) {
        for (int32_t j = 0; j < h; ++j)
            for (int32_t i = 0; i < w; ++i) {
                const double dx = (i + 0.5 - cx) / rx, dy = (j + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1) at(i, j) = v;
            }
    }
    // A convex polygon, corners in order (either turn).
    void polygon(const std::vector<std::pair<double, double>> &c, uint32_t v) {
        for (int32_t j = 0; j < h; ++j)
            for (int32_t i = 0; i < w; ++i) {
                const double x = i + 0.5, y = j + 0.5;
                int32_t sign = 0;
                bool inside = true;
                for (size_t k = 0; k < c.size() && inside; ++k) {
                    const auto &[x0, y0] = c[k];
                    const auto &[x1, y1] = c[(k + 1) % c.size()];
                    const double cross = (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
                    const int32_t side = cross > 0 ? 1 : cross < 0 ? -1 : 0;
                    if (side && sign && side != sign) inside = false;
                    if (side) sign = side;
                }
                if (inside) at(i, j) = v;
            }
    }
    // Every key pixel beside a drawn one takes the colour: an outline round the drawing.
    void outline(uint32_t key, uint32_t v) {
        const std::vector<uint32_t> old = px;
        for (int32_t j = 0; j < h; ++j)
            for (int32_t i = 0; i < w; ++i) {
                if (old[size_t(j * w + i)] != key) continue;
                bool next = false;
                for (int32_t d = 0; d < 4 && !next; ++d) {
                    const int32_t x = i + (d == 0) - (d == 1), y = j + (d == 2) - (d == 3);
                    next = x >= 0 && x < w && y >= 0 && y < h && old[size_t(y * w + x)] != key &&
                           old[size_t(y * w + x)] != v;
                }
                if (next) at(i, j) = v;
            }
    }
    Picture mirrored() const {
        Picture m(w, h, 0);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                m.px[size_t(y * w + x)] = px[size_t(y * w + (w - 1 - x))];
        return m;
    }
};

ShapeEntry Entry(const std::string &tag, const Picture &p,
                 const std::vector<uint32_t> *clut = nullptr) {
    ShapeEntry e{tag, {makeshapeimage(SHAPE_8, p.w, p.h, p.px)}};
    if (clut) e.records.push_back(makeclutrecord(CLUT_ARGB, *clut));
    return e;
}

// 5 x 7 glyphs of the digits and capitals: seven rows a glyph, bit 4 the left column.
struct Glyph {
    char c;
    uint8_t rows[7];
};
const Glyph kGlyphs[] = {
    {'0', {0x0e, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0e}},
    {'1', {0x04, 0x0c, 0x04, 0x04, 0x04, 0x04, 0x0e}},
    {'2', {0x0e, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1f}},
    {'3', {0x1e, 0x01, 0x01, 0x0e, 0x01, 0x01, 0x1e}},
    {'4', {0x02, 0x06, 0x0a, 0x12, 0x1f, 0x02, 0x02}},
    {'5', {0x1f, 0x10, 0x1e, 0x01, 0x01, 0x11, 0x0e}},
    {'6', {0x06, 0x08, 0x10, 0x1e, 0x11, 0x11, 0x0e}},
    {'7', {0x1f, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0e, 0x11, 0x11, 0x0e, 0x11, 0x11, 0x0e}},
    {'9', {0x0e, 0x11, 0x11, 0x0f, 0x01, 0x02, 0x0c}},
    {'A', {0x0e, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11}},
    {'B', {0x1e, 0x11, 0x11, 0x1e, 0x11, 0x11, 0x1e}},
    {'C', {0x0e, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0e}},
    {'D', {0x1c, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1c}},
    {'E', {0x1f, 0x10, 0x10, 0x1e, 0x10, 0x10, 0x1f}},
    {'F', {0x1f, 0x10, 0x10, 0x1e, 0x10, 0x10, 0x10}},
    {'G', {0x0e, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0f}},
    {'H', {0x11, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11}},
    {'I', {0x0e, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0e}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0c}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1f}},
    {'M', {0x11, 0x1b, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0e, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0e}},
    {'P', {0x1e, 0x11, 0x11, 0x1e, 0x10, 0x10, 0x10}},
    {'Q', {0x0e, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0d}},
    {'R', {0x1e, 0x11, 0x11, 0x1e, 0x14, 0x12, 0x11}},
    {'S', {0x0f, 0x10, 0x10, 0x0e, 0x01, 0x01, 0x1e}},
    {'T', {0x1f, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0e}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0a, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0a}},
    {'X', {0x11, 0x11, 0x0a, 0x04, 0x0a, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0a, 0x04, 0x04, 0x04, 0x04}},
    {'Z', {0x1f, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1f}},
};

// Text in block capitals centred on a picture, each glyph stretched to a cell size high
// (narrowed to fit the width).
void Text(Picture &p, const std::string &text, int32_t size, uint32_t ink) {
    const int32_t n = int32_t(text.size());
    if (!n) return;
    int32_t ch = std::min(size, p.h), cw = std::max(1, ch * 5 / 7);
    int32_t gap = n > 1 ? std::max(1, cw / 5) : 0;
    if (n * cw + (n - 1) * gap > p.w) {
        cw = std::max(1, (p.w - (n - 1) * gap) / n);
        if (n * cw + (n - 1) * gap > p.w) gap = 0, cw = std::max(1, p.w / n);
    }
    const int32_t x0 = (p.w - (n * cw + (n - 1) * gap)) / 2, y0 = (p.h - ch) / 2;
    for (int32_t k = 0; k < n; ++k) {
        const Glyph *g = nullptr;
        for (const Glyph &candidate : kGlyphs)
            if (candidate.c == text[size_t(k)]) g = &candidate;
        if (!g) continue;
        for (int32_t j = 0; j < ch; ++j)
            for (int32_t i = 0; i < cw; ++i) {
                const int32_t gx = i * 5 / cw, gy = j * 7 / ch;
                const int32_t x = x0 + k * (cw + gap) + i, y = y0 + j;
                if ((g->rows[gy] >> (4 - gx) & 1) && x >= 0 && x < p.w && y >= 0 && y < p.h)
                    p.at(x, y) = ink;
            }
    }
}

uint32_t Scale(uint32_t rgb, double f) {
    auto C = [&](int shift) {
        return uint32_t(std::clamp(std::lround((rgb >> shift & 255) * f), 0l, 255l)) << shift;
    };
    return C(16) | C(8) | C(0);
}

// The clubs' colours the builder was given (0xRRGGBB, primary and secondary by team), else its
// own sets.
std::vector<uint32_t> gClubColours;

struct Colours {
    uint32_t primary, secondary;
};
Colours TeamColours(int32_t team) {
    if (team >= 0 && size_t(2 * team + 1) < gClubColours.size())
        return {gClubColours[size_t(2 * team)], gClubColours[size_t(2 * team + 1)]};
    static const Colours kSets[] = {
        {0x1c2f6e, 0xc8102e}, {0x8c1d2c, 0x1c1c1c}, {0x0b5d3b, 0xf2c230}, {0xe35205, 0x1c2f6e},
        {0x3b2a73, 0xc0c0c0}, {0x00607a, 0xf08a24}, {0x1c1c1c, 0xb8975a}, {0xb0102e, 0x0c2340},
        {0x2f5597, 0xe8e8e8}, {0x6a1b2a, 0xd6a84b}};
    return kSets[(team * 7 + team / 10) % 10];
}

// Offsets inside a team range.
enum : int32_t { T_BASE = 0, T_PRIMARY = 8, T_SECONDARY = 16, T_GREY = 24, T_BLACK = 28 };

std::vector<uint32_t> TeamPalette(int32_t team, char kind, PaletteRange r) {
    std::vector<uint32_t> p = sharedpalette();
    const Colours c = TeamColours(team);
    const uint32_t base = kind == 'h'   ? 0xf2f2ee
                          : kind == 'a' ? 0xa4a6ac
                          : kind == 'i' ? Scale(c.secondary, 1.0)
                                        : c.primary;
    auto Set = [&](int32_t offset, uint32_t rgb) {
        p[size_t(r.first + offset)] = 0xFF000000u | rgb;
    };
    for (int32_t i = 0; i < 8; ++i) {
        const double f = 0.72 + 0.04 * i;
        // The whites stop short of pure white, which is the chalk's alone (entry 181), so the
        // nearest colour to white is always the chalk.
        Set(T_BASE + i, Scale(base, std::min(f + 0.05, 0.97)));
        Set(T_PRIMARY + i, Scale(c.primary, f + 0.1));
        Set(T_SECONDARY + i, Scale(c.secondary, f + 0.1));
    }
    for (int32_t i = 0; i < 4; ++i)
        Set(T_GREY + i, Scale(0x808088, 0.6 + 0.15 * i));
    Set(T_BLACK, 0x161616);
    // The rest of the range: a ramp from the base to the primary colour.
    const int32_t size = r.last - r.first + 1;
    for (int32_t i = T_BLACK + 1; i < size; ++i) {
        const double t = double(i - T_BLACK) / double(size - T_BLACK);
        auto C = [&](int shift) {
            return uint32_t(std::lround((base >> shift & 255) * (1 - t) +
                                        (c.primary >> shift & 255) * t))
                   << shift;
        };
        Set(i, C(16) | C(8) | C(0));
    }
    if (r.first == kHomeRange.first) p[kChalkWhite] = 0xFFFFFFFFu;
    return p;
}

} // namespace

std::vector<uint8_t> teambank(int32_t team, char kind, const std::string &code) {
    const bool home = kind == 'h' || kind == 'i';
    const PaletteRange r = home ? kHomeRange : kAwayRange;
    const std::vector<uint32_t> palette = TeamPalette(team, kind, r);
    const uint32_t base = uint32_t(r.first + T_BASE + 5),
                   primary = uint32_t(r.first + T_PRIMARY + 5);
    const uint32_t secondary = uint32_t(r.first + T_SECONDARY + 5);
    const uint32_t dark = uint32_t(r.first + T_PRIMARY + 1), black = uint32_t(r.first + T_BLACK);
    const uint32_t key = PAL_KEY;
    const std::string letter(1, code.empty() ? 'V' : code[0]);

    auto Jersey = [&](bool catcher) {
        Picture p(192, 96, base);
        p.rect(0, 0, 192, 3, primary);    // collar
        p.rect(94, 0, 3, 96, primary);    // placket
        p.rect(0, 90, 192, 6, secondary); // hem
        p.rect(20, 30, 50, 18, primary);  // the chest's wordmark band
        Text(p, code, 14, base);
        if (catcher) p.rect(10, 10, 80, 80, black); // the chest protector
        return p;
    };
    auto Small = [&](uint32_t fill, uint32_t trim) {
        Picture p(32, 32, fill);
        p.rect(0, 0, 32, 3, trim);
        return p;
    };
    auto Cap = [&](bool helmet) {
        Picture p(32, 32, primary);
        if (helmet) p.rect(0, 0, 32, 6, dark); // the shine line
        Text(p, letter, 20, secondary);
        return p;
    };
    auto Sleeve = [&](uint32_t skin) {
        Picture p(32, 32, base);
        p.rect(0, 14, 32, 3, primary);
        p.rect(0, 17, 32, 15, skin);
        return p;
    };
    auto Leg = [&](int32_t w, int32_t h, bool guard) {
        Picture p(w, h, base);
        p.rect(0, h / 2, w, h / 2, primary);           // the stirrup
        p.rect(w / 3, h / 2, w / 3, h / 2, PAL_WHITE); // the sanitary sock
        if (guard) p.rect(0, h / 4, w, 3 * h / 4, black);
        return p;
    };

    Picture logo(170, 60, key);
    Text(logo, code, 40, primary);
    std::vector<ShapeEntry> shapes;
    auto Add = [&](const char *tag, const Picture &p, const std::vector<uint32_t> *clut = nullptr) {
        shapes.push_back(Entry(tag, p, clut));
    };
    Add("LOGO", logo);
    Add("cap ", Cap(false));
    Picture brim(32, 16, dark);
    Add("cap2", brim);
    // Drawn on the players' heads: the cap's or helmet's edge along the brow (the head picture's
    // last rows), the helmet's reaching down over the ears; the rest left to the face.
    Picture hat(32, 32, key), helm(32, 32, key);
    hat.rect(0, 30, 32, 2, primary);
    helm.rect(0, 29, 32, 3, dark);
    helm.rect(0, 22, 3, 7, dark);
    helm.rect(13, 22, 6, 7, dark);
    Add("hat ", hat);
    Add("helm", helm);
    Add("ARMD", Sleeve(243));
    Add("ARMM", Sleeve(242));
    Add("ARMW", Sleeve(241));
    Add("Hndd", Picture(16, 16, 243));
    Add("Hndm", Picture(16, 16, 242));
    Add("Hndw", Picture(16, 16, 241));
    Picture gear(32, 32, black);
    gear.rect(4, 4, 24, 24, primary);
    Add("cgl1", gear);
    Add("bgl1", Small(primary, secondary));
    Picture hips(32, 32, base);
    hips.rect(0, 0, 32, 4, primary); // the belt
    Add("hips", hips);
    Add("ship", Picture(16, 16, base));
    Add("leg ", Leg(32, 64, false));
    Add("sleg", Leg(16, 32, false));
    Add("shoe", Picture(16, 16, black));
    Picture mask(32, 32, 242);
    for (int32_t y = 4; y < 32; y += 6)
        mask.rect(0, y, 32, 2, black);
    Add("hedc", mask);
    Add("legc", Leg(32, 64, true));
    Add("slgc", Leg(16, 32, true));
    const Picture jersey = Jersey(false);
    Add("jerc", Jersey(true));
    Add("sjrc", Small(black, primary));
    Add("jers", jersey, &palette);
    Add("sjrs", Small(base, primary));
    Add("jerf", jersey.mirrored());
    for (int32_t i = 0; i < 10; ++i) {
        Picture d(14, 22, key);
        Text(d, std::to_string(i), 20, primary);
        char tag[16];
        std::snprintf(tag, sizeof tag, "N%02d ", int(i));
        Add(tag, d);
        std::snprintf(tag, sizeof tag, "N%02df", int(i));
        Add(tag, d.mirrored());
    }
    for (int32_t i = 0; i < 26; ++i) {
        Picture l(kLetterWidths[i], 9, key);
        Text(l, std::string(1, char('A' + i)), 9, primary);
        const char c = char('A' + i);
        const char plain[5] = {c, c, c, ' ', 0}, flipped[5] = {c, c, c, 'f', 0};
        Add(plain, l);
        Add(flipped, l.mirrored());
    }
    return writeshapebank(shapes);
}

// ---- the overlays' art -----------------------------------------------------------------------

// The colour of a pad number: 0 none (grey or white), then blue, red, yellow, green, amber.
uint32_t PadColour(int32_t n, uint32_t none) {
    static const uint32_t kColours[5] = {PAL_BLUE, PAL_RED, PAL_YELLOW, PAL_GREEN, PAL_AMBER};
    return n <= 0 ? none : kColours[(n - 1) % 5];
}

// The runner diagram: the diamond seen from behind home plate as the markers are laid on it
// (home 66, 99; first 99, 64; second 66, 47; third 33, 64), grass and dirt with white bases.
Picture Diamond() {
    const uint32_t key = PAL_KEY;
    Picture p(132, 104, key);
    p.polygon({{66, 103}, {131, 42}, {110, 10}, {66, 1}, {22, 10}, {0, 42}}, PAL_GREEN);
    p.polygon({{66, 104}, {107, 64}, {66, 38}, {25, 64}}, PAL_TAN);
    p.polygon({{66, 92}, {93, 65}, {66, 50}, {39, 65}}, PAL_GREEN);
    for (int32_t t = 0; t <= 64; ++t) { // the foul lines out from home
        p.rect(66 + t, 99 - t * 58 / 64, 1, 1, PAL_WHITE);
        p.rect(66 - t, 99 - t * 58 / 64, 1, 1, PAL_WHITE);
    }
    for (const auto &[x, y] : {std::pair{66, 99}, {99, 64}, {66, 47}, {33, 64}})
        p.rect(x - 2, y - 2, 5, 5, PAL_WHITE);
    return p;
}

// A runner marker, 9 x 9: a ring away from a base, a disc on one, in the pad's colour.
Picture Marker(bool solid, int32_t n) {
    Picture p(9, 9, PAL_KEY);
    const uint32_t c = PadColour(n, PAL_WHITE);
    p.disc(4.5, 4.5, 4.5, 4.5, PAL_BLACK);
    p.disc(4.5, 4.5, 3.5, 3.5, c);
    if (!solid) p.disc(4.5, 4.5, 1.8, 1.8, PAL_KEY);
    return p;
}

// A pad's or device's icon, 20 x 16, in the pad's colour.
Picture Icon(const std::string &kind, int32_t n) {
    const uint32_t key = PAL_KEY, c = PadColour(n, PAL_ICONGREY);
    Picture p(20, 16, key);
    if (kind == "lck") { // a padlock
        p.disc(10, 6, 5, 5, c);
        p.disc(10, 6, 3, 3, key);
        p.rect(4, 7, 12, 8, c);
        p.rect(9, 9, 2, 4, PAL_BLACK);
    } else if (kind == "joy") { // a stick on its base
        p.rect(3, 11, 14, 5, c);
        p.rect(9, 4, 2, 8, PAL_BLACK);
        p.disc(10, 4, 3, 3, c);
    } else if (kind == "mos") { // a mouse
        p.disc(10, 8, 6, 8, c);
        p.rect(10, 0, 1, 7, PAL_BLACK);
    } else if (kind == "hog" || kind == "lcn") {
        // A keyboard: the pages show the keyboard's pads (device layout 0) by "lcn".
        p.rect(0, 4, 20, 10, c);
        for (int32_t y = 6; y < 12; y += 3)
            for (int32_t x = 2; x < 18; x += 3)
                p.rect(x, y, 2, 2, PAL_BLACK);
    } else { // a pad ("pad") and a pad with its cross ("pdd")
        p.disc(10, 8, 10, 6.5, c);
        p.disc(14, 7, 1.5, 1.5, PAL_BLACK);
        p.disc(16, 10, 1.5, 1.5, PAL_BLACK);
        if (kind == "pdd") {
            p.rect(3, 7, 6, 2, PAL_BLACK);
            p.rect(5, 5, 2, 6, PAL_BLACK);
        }
    }
    p.outline(key, PAL_BLACK);
    return p;
}

// The overlay picture of a tag of the shared art, or false for the tags it has none for.
bool OverlayArt(const std::string &tag, Picture *out, int32_t *centre) {
    const uint32_t key = PAL_KEY;
    *centre = 0;
    const int32_t digit = isdigit(uint8_t(tag[3])) ? tag[3] - '0' : -1;
    const std::string kind = tag.substr(0, 3);
    if (tag == "stmG" || tag == "stmR") { // the stamina bar's pieces, full and spent
        *out = Picture(5, 9, tag == "stmG" ? PAL_GREEN : PAL_RED);
        out->rect(0, 0, 5, 1, PAL_WHITE);
    } else if (tag == "Bwdw") {
        *out = Diamond();
    } else if ((kind == "hol" || kind == "sol") && digit >= 0) {
        *out = Marker(kind == "sol", digit);
        *centre = 1; // drawn 3 pixels up and left of its point less this: centred
    } else if ((kind == "blu" || kind == "red") && digit >= 1) {
        *out = Picture(16, 16, key);
        out->disc(8, 8, 8, 8, kind == "blu" ? PAL_BLUE : PAL_RED);
        Text(*out, std::string(1, tag[3]), 9, PAL_WHITE);
        out->outline(key, PAL_BLACK);
    } else if (tag == "yelo" || tag == "gren") {
        *out = Picture(16, 16, key);
        out->disc(8, 8, 7, 7, tag == "yelo" ? PAL_YELLOW : PAL_GREEN);
        out->outline(key, PAL_BLACK);
    } else if ((kind == "lck" || kind == "hog" || kind == "lcn" || kind == "mos" || kind == "joy" ||
                kind == "pad" || kind == "pdd") &&
               digit >= 0) {
        *out = Icon(kind, digit);
    } else if (tag == "wndr") { // the wind's arrow, pointing up: into the picture
        *out = Picture(16, 24, key);
        out->polygon({{8, 0}, {16, 11}, {0, 11}}, PAL_WHITE);
        out->rect(5, 11, 6, 13, PAL_WHITE);
        out->outline(key, PAL_BLACK);
    } else if (tag == "mous") { // the mouse pointer
        *out = Picture(12, 18, key);
        out->polygon({{1, 1}, {1, 15}, {10, 10}}, PAL_WHITE);
        out->polygon({{4, 10}, {7, 9}, {9, 16}, {7, 17}}, PAL_WHITE);
        out->outline(key, PAL_BLACK);
    } else {
        return false;
    }
    return true;
}

std::vector<uint8_t> ingamebank() {
    const std::vector<uint32_t> palette = sharedpalette();
    std::vector<ShapeEntry> shapes;
    const uint32_t key = PAL_KEY;
    for (int32_t n = 0; n < kInGameArtTags; ++n) {
        const std::string tag = kInGameTags[n];
        Picture p(16, 16, key);
        if (tag == "ball") {
            p.disc(8, 8, 7.5, 7.5, PAL_WHITE);
            for (int32_t y = 2; y < 14; ++y) {
                p.at(4 + (y % 3 == 0), y) = PAL_SEAM;
                p.at(11 - (y % 3 == 0), y) = PAL_SEAM;
            }
            p.at(8, 8) = PAL_BALLDOT;
        } else if (tag.rfind("bat", 0) == 0) {
            static const uint8_t kWood[4] = {PAL_TAN, PAL_BROWN, PAL_DARKBROWN, PAL_BLACK};
            p = Picture(32, 8, kWood[tag[3] - '1']);
        } else if (tag == "base") {
            p = Picture(16, 16, PAL_WHITE);
        } else if (tag == "VB98") {
            p = Picture(16, 16, PAL_GREY);
        } else if (tag[0] == 'U') { // the umpire: navy shirt and cap, grey slacks
            const bool slacks = tag == "Uhip" || tag == "Uleg";
            p = Picture(32, 32, slacks ? PAL_GREY : tag == "Ushu" ? PAL_BLACK : PAL_NAVY);
            if (tag == "Uarm") p.rect(0, 16, 32, 16, 241);
            if (tag == "Uhed") p.rect(0, 12, 32, 20, 241);
        } else if (tag == "hand" || tag == "head") {
            p = Picture(16, 16, 242);
        } else if (tag.rfind("Cgl", 0) == 0 || tag.rfind("Bgl", 0) == 0) {
            p = Picture(16, 16, PAL_GLOVE);
            p.rect(0, 0, 16, 2, PAL_DARKBROWN);
        } else if (tag == "shoe") {
            p = Picture(16, 16, PAL_BLACK);
        } else if (tag == "PSHD") {
            p = Picture(32, 16, key);
            p.disc(16, 8, 15.5, 7.5, PAL_SILHOUETTE);
        } else if (tag.size() == 4 && tag.rfind("000", 0) == 0) {
            // The board's amber digits on the board's black, narrow enough that a tens digit
            // (drawn one digit's width left of its units column) clears the column before.
            p = Picture(5, 9, PAL_BOARD);
            Text(p, tag.substr(3), 10, 96);
        } else if (int32_t centre = 0; OverlayArt(tag, &p, &centre)) {
            shapes.push_back({tag, {makeshapeimage(SHAPE_8, p.w, p.h, p.px, centre, centre)}});
            continue;
        } else {
            // The rest of the icons (arrows, targets, the manager's mark): a grey tile framed.
            p = Picture(16, 16, PAL_ICONGREY);
            p.rect(0, 0, 16, 1, PAL_WHITE);
            p.rect(0, 15, 16, 1, PAL_WHITE);
            p.rect(0, 0, 1, 16, PAL_WHITE);
            p.rect(15, 0, 1, 16, PAL_WHITE);
        }
        shapes.push_back(Entry(tag, p, tag == "VB98" ? &palette : nullptr));
    }
    return writeshapebank(shapes);
}

std::vector<uint8_t> headbank() {
    // The head model's face wraps the picture round the head: u (x) from the left side round
    // the face (the face's middle at a quarter of the width) and the back (three quarters),
    // v (y) from the neck (row 0) up to the brow (the last row); the cap covers the rest.
    constexpr int32_t kSize = 32, kFace = kSize / 4;
    const uint32_t key = PAL_KEY;
    static const char *const kSkins[3] = {"Lskn", "Dskn", "Mskn"};
    static const char *const kHair[5] = {"blnH", "dbrH", "lbrH", "redH", "drkH"};
    // Hair colour numbers 1..5: blond, dark brown, light brown, red, black.
    static const uint32_t kHairColour[5] = {PAL_TAN, PAL_DARKBROWN, PAL_BROWN, PAL_DARKRED,
                                            PAL_BLACK};
    std::vector<ShapeEntry> shapes;
    for (int32_t k = 0; k < 3; ++k) {
        Picture p(kSize, kSize, uint32_t(PAL_SKIN + k));
        p.rect(kFace - 4, 23, 2, 2, PAL_BLACK); // the eyes, below the brow
        p.rect(kFace + 2, 23, 2, 2, PAL_BLACK);
        p.rect(kFace - 1, 17, 2, 3, uint32_t(PAL_SKIN + (k == 2 ? 1 : 2))); // the nose
        p.rect(kFace - 3, 12, 6, 1, PAL_DARKRED);                           // the mouth
        shapes.push_back(Entry(kSkins[k], p));
    }
    for (int32_t c = 0; c < 5; ++c) {
        // Hair below the cap: round the back and over the ears, clear of the face.
        Picture p(kSize, kSize, key);
        p.rect(kFace + 7, 20, kSize - (kFace + 7), 12, kHairColour[c]);
        p.rect(0, 22, kFace - 6, 10, kHairColour[c]);
        shapes.push_back(Entry(kHair[c], p));
    }
    for (int32_t c = 0; c < 5; ++c) {
        const uint32_t v = kHairColour[c];
        const std::string n = std::to_string(c + 1);
        Picture full(kSize, kSize, key), moustache(kSize, kSize, key), chin(kSize, kSize, key),
            goatee(kSize, kSize, key);
        full.rect(kFace - 7, 2, 15, 13, v); // jaw and cheeks round the mouth
        full.rect(kFace - 3, 12, 6, 1, PAL_DARKRED);
        moustache.rect(kFace - 4, 13, 8, 2, v);
        chin.rect(kFace - 5, 2, 11, 6, v);
        goatee.rect(kFace - 2, 4, 5, 7, v);
        goatee.rect(kFace - 4, 13, 8, 2, v);
        shapes.push_back(Entry("ful" + n, full));
        shapes.push_back(Entry("mus" + n, moustache));
        shapes.push_back(Entry("chn" + n, chin));
        shapes.push_back(Entry("got" + n, goatee));
    }
    return writeshapebank(shapes);
}

std::string teamcode(int32_t team, const std::vector<std::string> &codes) {
    if (team < int32_t(codes.size())) return codes[size_t(team)];
    return team == 30 ? "STAR" : team == 31 ? "ALLS" : "VB" + std::to_string(team);
}

bool writeteamart(const std::string &teamFolder, const std::vector<std::string> &codes,
                  std::string &error, const std::vector<uint32_t> &colours) {
    gClubColours = colours;
    for (int32_t team = 0; team < kTeams; ++team) {
        std::string kinds = "ha";
        if (TEAMART_HomeAlternateTeam(team)) kinds += 'i';
        if (TEAMART_AwayAlternateTeam(team)) kinds += 'b';
        for (char kind : kinds) {
            const std::vector<uint8_t> bank = teambank(team, kind, teamcode(team, codes));
            const bool home = kind == 'h' || kind == 'i';
            const std::string why = checkpaletterange(bank, home ? kHomeRange : kAwayRange, home);
            char name[32];
            std::snprintf(name, sizeof name, "zytm%02d%c.fsh", int(team), kind);
            if (!why.empty()) {
                error = std::string(name) + ": " + why;
                return false;
            }
            if (!writedatafile(teamFolder + "/" + name, bank, DataKind::raw, error)) return false;
        }
    }
    return true;
}

bool writeingameart(const std::string &dataFolder, std::string &error) {
    const std::vector<uint8_t> bank = ingamebank();
    const std::string why = checkpaletterange(bank, PaletteRange{96, 99}, false);
    if (!why.empty()) {
        error = "zingame.fsh: " + why;
        return false;
    }
    const std::vector<uint8_t> heads = headbank();
    const std::string headWhy = checkpaletterange(heads, PaletteRange{96, 99}, false);
    if (!headWhy.empty()) {
        error = "head.fsh: " + headWhy;
        return false;
    }
    return writedatafile(dataFolder + "/zingame.fsh", bank, DataKind::raw, error) &&
           writedatafile(dataFolder + "/head.fsh", heads, DataKind::raw, error);
}
