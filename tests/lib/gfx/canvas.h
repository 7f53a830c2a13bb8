// Drawing tests: pictures in banks from the real shape writer, and windows to draw into.
#pragma once

#include "gfxtest.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "mkdata/shapewriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// A bank holding one picture "pict", optionally with an ARGB colour table.
struct Pict {
    std::vector<uint8_t> bank;
    shape *get() { return findshape(bank.data(), "pict"); }
};

inline Pict makepict(uint8_t type, int width, int height, const std::vector<uint32_t> &pixels,
                     const std::vector<uint32_t> &clut = {}, int centrex = 0, int centrey = 0) {
    std::vector<ShapeRecord> records{
        makeshapeimage(type, width, height, pixels, centrex, centrey, 0, 0)};
    if (!clut.empty()) records.push_back(makeclutrecord(CLUT_ARGB, clut));
    return {writeshapebank({{"pict", records}})};
}

// Windows made current and freed after the test; a clear palette.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        freshrowtable();
        std::memset(paletteshadow, 0, sizeof paletteshadow);
        std::memset(candidatemask, 1, 256);
        candidatemask[254] = candidatemask[255] = 0;
        freeinversetable();
    }
    void TearDown() override {
        for (window *w : windows)
            freewindow(w);
        std::memset(&currentwindow, 0, sizeof currentwindow);
        freerowtable();
    }
    // A window of the depth filled with background, made current.
    window *canvas(int width, int height, int bpp, uint32_t background) {
        window *w = createwindowptr(width, height, bpp, 0);
        windows.push_back(w);
        setwindow(w);
        paint(background);
        return w;
    }
    // Every pixel of the window, whatever the clip.
    static void paint(uint32_t value) {
        window saved = currentwindow;
        resetclip();
        for (int y = 0; y < currentwindow.height; ++y)
            for (int x = 0; x < currentwindow.width; ++x)
                writepixel(x, y, value);
        currentwindow = saved;
    }
    // The current window's pixels row by row (the whole window, whatever the clip).
    static std::vector<uint32_t> pixels() {
        window saved = currentwindow;
        resetclip();
        std::vector<uint32_t> out;
        for (int y = 0; y < currentwindow.height; ++y)
            for (int x = 0; x < currentwindow.width; ++x)
                out.push_back(readpixel(x, y));
        currentwindow = saved;
        return out;
    }
    // The background everywhere except a w-wide block at (x, y) holding block's values.
    static std::vector<uint32_t> expect(int width, int height, uint32_t background, int x, int y,
                                        int w, const std::vector<uint32_t> &block) {
        std::vector<uint32_t> out(size_t(width * height), background);
        for (size_t i = 0; i < block.size(); ++i)
            out[size_t((y + int(i) / w) * width + x + int(i) % w)] = block[i];
        return out;
    }
    // A picture drawn as text rows ('#' where the pixel is not the background), for failures
    // that are easier read than lists.
    static std::string art(uint32_t background) {
        std::vector<uint32_t> p = pixels();
        std::string s;
        for (int y = 0; y < currentwindow.height; ++y) {
            for (int x = 0; x < currentwindow.width; ++x)
                s += p[size_t(y * currentwindow.width + x)] == background ? '.' : '#';
            s += '\n';
        }
        return s;
    }
    std::vector<window *> windows;
};
