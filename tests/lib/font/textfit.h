// The text check's recorder: every text the library prints while it is on, with its ink box in
// the window it went to, the window's clip, the cell a fitting printer gave it, its colour and
// the colours under it; at each frame's end the texts still seen are judged. A text fails when
// it runs past the window (the screen), its clip or its cell, is cut to fit, overlaps another
// text of its frame or runs into one beside it, or reads too faintly on its ground (a contrast
// ratio under 3).
#pragma once

#include "lib/font/text.h"
#include "lib/gfx/contrast.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/window.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace textfit {

// A rectangle in display pixels, max exclusive.
struct Box {
    int32_t x0, y0, x1, y1;
    bool meets(const Box &o, int32_t least) const {
        return std::min(x1, o.x1) - std::max(x0, o.x0) >= least &&
               std::min(y1, o.y1) - std::max(y0, o.y0) >= least;
    }
    bool holds(const Box &o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
};

// A cell a screen's layout fixes: a text whose middle is inside `from` (and that `which`
// takes, when given) stays between the cell's left and right edges.
struct Cell {
    Box from, cell;
    const char *what;
    bool (*which)(const std::string &text) = nullptr;
};

struct Drawn {
    std::string text, meant; // meant: what a fitting printer was given (empty: none)
    window win;              // the window as it was selected
    Box box;                 // ink box, window pixels
    Box clip;
    int32_t cellx0 = -1, cellx1 = -1;    // a fitting printer's cell, window pixels
    uint32_t colour = 0;                 // 0xRRGGBB
    std::vector<int32_t> ink;            // offsets in the box that the print changed
    std::vector<uint32_t> before, after; // the window's pixel values
    double contrast = 0;
    int32_t inkx0 = 0, inkx1 = 0; // the columns its ink spans, window pixels, max exclusive
};

struct Fault {
    std::string screen, what;
    Box box; // display pixels
};

class Recorder {
public:
    static Recorder &get() {
        static Recorder r;
        return r;
    }
    void start() {
        pending.clear();
        waiting.clear();
        faults.clear();
        screensWithText.clear();
        texts = frames = judged = 0;
        seen.clear();
        keys.clear();
        textdrawrecorder = &Recorder::onText;
    }
    void stop() {
        textdrawrecorder = nullptr;
        placer = nullptr;
        pending.clear();
        settle({});
    }
    // The screen the next texts belong to, and the cells its layout fixes.
    void screen(const std::string &name, std::vector<Cell> fixed = {}) {
        pending.clear();
        settle({});
        current = name;
        cells = std::move(fixed);
    }
    // Judges the texts of the frame drawn since the last call; their windows must still live.
    void endframe() {
        std::vector<const Drawn *> shown;
        for (const Drawn &d : pending)
            if (canshow(d) && stillshown(d)) shown.push_back(&d);
        settle(pending);
        judged += int32_t(shown.size());
        for (const Drawn *d : shown)
            judge(*d);
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Drawn &a = *shown[i], &b = *shown[j];
                if (a.win.pixels != b.win.pixels || !a.box.meets(b.box, 2)) continue;
                // A shadowed text: the same text again a step or two aside.
                if (a.text == b.text && std::abs(a.box.x0 - b.box.x0) <= 3 &&
                    std::abs(a.box.y0 - b.box.y0) <= 3)
                    continue;
                fault(a, "\"" + a.text + "\" overlaps \"" + b.text + "\"");
            }
        // Two texts on one line without a gap between them read as one ("1.000" and "1" as
        // "1.0001"): their ink at least 4 pixels apart, and a figure after a figure at least 6
        // (a narrow blank between "Player 10" and "13" reads as "Player 1013").
        for (const Drawn *a : shown)
            for (const Drawn *b : shown) {
                if (a == b || a->win.pixels != b->win.pixels || a->text == b->text) continue;
                const int32_t gap = b->box.x0 - a->box.x1;
                const int32_t common =
                    std::min(a->box.y1, b->box.y1) - std::max(a->box.y0, b->box.y0);
                const int32_t least = std::min(a->box.y1 - a->box.y0, b->box.y1 - b->box.y0);
                // Figures by the columns their ink spans (the box holds the glyphs' bearings).
                const bool figures = !a->text.empty() && !b->text.empty() && !a->ink.empty() &&
                                     !b->ink.empty() && std::isdigit(uint8_t(a->text.back())) &&
                                     std::isdigit(uint8_t(b->text.front()));
                const bool close = figures ? b->inkx0 - a->inkx1 < 6 : gap < 4;
                if (b->box.x0 > a->box.x0 && close && 2 * common >= least)
                    fault(*a, "\"" + a->text + "\" runs into \"" + b->text + "\"");
            }
        ++frames;
        pending.clear();
    }
    // Drops the frame drawn since the last call (its windows are gone).
    void dropframe() { pending.clear(); }

    // Where a window's box stands on the display (the front end's windows of the screen frame
    // stand below the page's top): the test's own rule, else where it is in its window.
    Box (*placer)(const window &w, const Box &b) = nullptr;
    Box ondisplay(const window &w, const Box &b) const { return placer ? placer(w, b) : b; }
    // A fitting printer's cell for the next text (window pixels) and the text meant for it.
    static void cell(int32_t x0, int32_t x1, const char *meant) {
        Recorder &r = get();
        r.cellOwed = true;
        r.cellx0 = x0;
        r.cellx1 = x1;
        r.cellMeant = meant;
    }

    std::vector<Fault> faults;
    std::set<std::string> seen; // faults told once per screen
    std::set<std::string> screensWithText;
    int32_t frames = 0, texts = 0, judged = 0; // judged: texts still shown at their frame's end

private:
    static uint32_t pixel(const window &w, int32_t x, int32_t y) {
        const uint8_t *p = w.pixels + w.rowtable[y] + w.columntable[x];
        return w.bpp == 8 ? p[0] : uint32_t(p[0] | p[1] << 8);
    }
    // The box's pixels (those inside the window; outside ones read as 0).
    static std::vector<uint32_t> read(const window &w, const Box &b) {
        std::vector<uint32_t> v;
        v.reserve(size_t(b.x1 - b.x0) * size_t(b.y1 - b.y0));
        for (int32_t y = b.y0; y < b.y1; ++y)
            for (int32_t x = b.x0; x < b.x1; ++x)
                v.push_back(x >= 0 && y >= 0 && x < w.width && y < w.height ? pixel(w, x, y) : 0);
        return v;
    }
    static void onText(const char *text, int32_t phase, int32_t x0, int32_t y0, int32_t x1,
                       int32_t y1) {
        Recorder &r = get();
        // The front end's 16-bit windows and the game's 8-bit one.
        if ((currentwindow.bpp != 16 && currentwindow.bpp != 8) || !currentwindow.pixels) return;
        if (phase == 0) {
            Drawn d;
            d.text = text;
            d.win = currentwindow;
            d.box = {x0, y0, x1, y1};
            d.clip = {currentwindow.minx, currentwindow.miny, currentwindow.maxx,
                      currentwindow.maxy};
            d.colour = getargb(textstate.foreground) & 0xFFFFFF;
            if (r.cellOwed) {
                d.meant = r.cellMeant;
                d.cellx0 = r.cellx0;
                d.cellx1 = r.cellx1;
                r.cellOwed = false;
            }
            d.before = read(currentwindow, d.box);
            r.pending.push_back(std::move(d));
            return;
        }
        if (r.pending.empty() || r.pending.back().text != text) return;
        Drawn &d = r.pending.back();
        d.after = read(currentwindow, d.box);
        ++r.texts;
        r.screensWithText.insert(r.current);
        std::vector<double> ratios;
        const int32_t w = std::max(1, d.box.x1 - d.box.x0);
        d.inkx0 = d.box.x1;
        d.inkx1 = d.box.x0;
        for (size_t i = 0; i < d.after.size(); ++i)
            if (d.after[i] != d.before[i]) {
                d.inkx0 = std::min(d.inkx0, d.box.x0 + int32_t(i) % w);
                d.inkx1 = std::max(d.inkx1, d.box.x0 + int32_t(i) % w + 1);
                d.ink.push_back(int32_t(i));
                ratios.push_back(ContrastRatio(d.colour, getargb(d.before[i]) & 0xFFFFFF));
            }
        // The median over the pixels the print changed; a text printed again over itself
        // changes few or none, and keeps what it read when it was first printed there.
        double contrast = 1;
        if (!ratios.empty()) {
            std::nth_element(ratios.begin(), ratios.begin() + long(ratios.size() / 2),
                             ratios.end());
            contrast = ratios[ratios.size() / 2];
        }
        const auto key = std::make_tuple(d.win.pixels, d.text, d.box.x0, d.box.y0, d.colour);
        auto at = r.keys.find(key);
        if (at != r.keys.end() && (ratios.size() < 8 || at->second > contrast))
            contrast = at->second;
        r.keys[key] = contrast;
        d.contrast = contrast;
    }
    // A text that can show: some of it inside its window and clip, and not a line that
    // scrolls through a window narrower than itself (the header band's ticker).
    static bool canshow(const Drawn &d) {
        const Box whole{0, 0, d.win.width, d.win.height};
        if (!d.box.meets(whole, 1) || !d.box.meets(d.clip, 1)) return false;
        return d.box.x1 - d.box.x0 <= d.clip.x1 - d.clip.x0;
    }
    // A text still seen at the frame's end: most of what it inked is as it left it.
    static bool stillshown(const Drawn &d) {
        if (d.after.empty()) return false;
        if (d.ink.empty()) return true; // printed over itself (or unreadable): judged as it is
        const std::vector<uint32_t> now = read(d.win, d.box);
        size_t kept = 0;
        for (int32_t i : d.ink)
            kept += now[size_t(i)] == d.after[size_t(i)];
        return 2 * kept > d.ink.size();
    }
    void judge(const Drawn &d) {
        const Box whole{0, 0, d.win.width, d.win.height};
        char buffer[160];
        // Off the screen: told once it has come to rest (settle), since a view that scrolls
        // carries its texts across the edge.
        const bool off = !whole.holds(d.box);
        if (off) {
            std::snprintf(buffer, sizeof buffer, "\"%s\" runs off the screen (%d..%d, %d..%d)",
                          d.text.c_str(), int(d.box.x0), int(d.box.x1), int(d.box.y0),
                          int(d.box.y1));
            waiting.push_back({d.win.pixels, d.text, d.box, buffer, ondisplay(d.win, d.box)});
        } else if (!d.clip.holds(d.box)) {
            fault(d, "\"" + d.text + "\" is cut by its clip");
        }
        if (!d.meant.empty() && d.meant != d.text)
            fault(d, "\"" + d.meant + "\" is cut to \"" + d.text + "\"");
        if (d.cellx1 >= 0 && (d.box.x0 < d.cellx0 || d.box.x1 > d.cellx1)) {
            std::snprintf(buffer, sizeof buffer, "\"%s\" runs past its cell (%d..%d in %d..%d)",
                          d.text.c_str(), int(d.box.x0), int(d.box.x1), int(d.cellx0),
                          int(d.cellx1));
            fault(d, buffer);
        }
        if (d.contrast < 3) {
            std::snprintf(buffer, sizeof buffer, "\"%s\" reads faintly: contrast %.2f",
                          d.text.c_str(), d.contrast);
            fault(d, buffer);
        }
        const Box shown = ondisplay(d.win, d.box);
        const int32_t mx = (shown.x0 + shown.x1) / 2, my = (shown.y0 + shown.y1) / 2;
        for (const Cell &c : cells)
            if (mx >= c.from.x0 && mx < c.from.x1 && my >= c.from.y0 && my < c.from.y1 &&
                (!c.which || c.which(d.text)) && (shown.x0 < c.cell.x0 || shown.x1 > c.cell.x1))
                fault(d, "\"" + d.text + "\" runs out of " + c.what);
    }
    void fault(const Drawn &d, const std::string &what) { fault(ondisplay(d.win, d.box), what); }
    void fault(const Box &shown, const std::string &what) {
        if (!seen.insert(current + ": " + what).second) return;
        faults.push_back({current, what, shown});
    }
    // The texts off the screen the last frame left waiting: a fault unless the frame drawn
    // since (its texts given) drew the same text elsewhere in the same window (it moves).
    void settle(const std::vector<Drawn> &next) {
        for (const Off &o : waiting) {
            bool moved = false;
            for (const Drawn &d : next)
                moved |= d.win.pixels == o.win && d.text == o.text &&
                         (d.box.x0 != o.box.x0 || d.box.y0 != o.box.y0);
            if (!moved) fault(o.shown, o.what);
        }
        waiting.clear();
    }

    std::vector<Drawn> pending;
    std::string current;
    std::vector<Cell> cells;
    std::map<std::tuple<const uint8_t *, std::string, int32_t, int32_t, uint32_t>, double> keys;
    struct Off {
        const uint8_t *win;
        std::string text;
        Box box;
        std::string what;
        Box shown;
    };
    std::vector<Off> waiting;
    bool cellOwed = false;
    int32_t cellx0 = 0, cellx1 = 0;
    std::string cellMeant;
};

// A picture of width x height 0xRRGGBB pixels as a PNG (stored, uncompressed deflate blocks).
inline bool WritePng(const std::string &path, int32_t width, int32_t height,
                     const std::vector<uint32_t> &rgb) {
    auto crc = [](const std::string &bytes) {
        uint32_t c = 0xFFFFFFFF;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        }
        return c ^ 0xFFFFFFFF;
    };
    auto be32 = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    auto chunk = [&](const char *type, const std::string &data) {
        const std::string body = std::string(type) + data;
        return be32(uint32_t(data.size())) + body + be32(crc(body));
    };
    std::string raw;
    for (int32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = rgb[size_t(y) * size_t(width) + size_t(x)];
            raw.push_back(char(p >> 16));
            raw.push_back(char(p >> 8));
            raw.push_back(char(p));
        }
    }
    std::string z = "\x78\x01";
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        z.push_back(char(last ? 1 : 0));
        z.push_back(char(n & 255));
        z.push_back(char(n >> 8));
        z.push_back(char(~n & 255));
        z.push_back(char((~n >> 8) & 255));
        z.append(raw, at, n);
        if (last) break;
    }
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    z += be32(b << 16 | a);
    const std::string head =
        be32(uint32_t(width)) + be32(uint32_t(height)) + std::string("\x08\x02\x00\x00\x00", 5);
    std::ofstream out(path, std::ios::binary);
    out << "\x89PNG\r\n\x1a\n" << chunk("IHDR", head) << chunk("IDAT", z) << chunk("IEND", "");
    return bool(out);
}

// Outlines the boxes in red on a picture.
inline void Outline(std::vector<uint32_t> &rgb, int32_t width, int32_t height, const Box &b) {
    auto put = [&](int32_t x, int32_t y) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            rgb[size_t(y) * size_t(width) + size_t(x)] = 0xFF0000;
    };
    for (int32_t x = b.x0 - 1; x <= b.x1; ++x) {
        put(x, b.y0 - 1);
        put(x, b.y1);
    }
    for (int32_t y = b.y0 - 1; y <= b.y1; ++y) {
        put(b.x0 - 1, y);
        put(b.x1, y);
    }
}

} // namespace textfit
