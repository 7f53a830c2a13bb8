// The stadium painters' fixture: the memory manager, a fresh row table, a grey-ramp palette
// (entry i is (i, i, i), so a flat colour's pixel is its grey level) and an 8-bit memory
// window of the display mode's size made current, with a clear in-game block.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/play/stadium.h"
#include "game/present/assetneeds.h"
#include "game/present/r3d.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/window.h"
#include "lib/sys/memory.h"

class StadiumTest : public ::testing::Test {
protected:
    static constexpr int32_t W = 160, H = 120;
    void SetUp() override {
        ASSERT_GT(initmemmansize(4000, 96 << 20), 0);
        freerowtable();
        rowtblentries = ROWTABLEDEFAULT;
        initrow();
        currentwindow = {};
        uint32_t grey[256];
        for (uint32_t i = 0; i < 256; ++i)
            grey[i] = 0xFF000000u | i << 16 | i << 8 | i;
        setpalette(0, 256, grey);
        std::memset(candidatemask, 1, 256);
        candidatemask[254] = candidatemask[255] = 0;
        updateinversetable();
        gScreenWidth = W;
        gScreenHeight = H;
        gMatch = MatchState{};
        gMatch.stadiumEnv = &ENV_Record(0);
        gGameOptions = GameOptions{};
        screen = createwindowptr(W, H, 8, 0);
        setwindow(screen);
        Paint(kBlank);
    }
    void TearDown() override {
        freewindow(screen);
        std::memset(&currentwindow, 0, sizeof currentwindow);
        freeinversetable();
        freerowtable();
        restorememman();
    }
    static void Paint(uint8_t v) {
        window saved = currentwindow;
        resetclip();
        for (int32_t y = 0; y < currentwindow.height; ++y)
            for (int32_t x = 0; x < currentwindow.width; ++x)
                writepixel(x, y, v);
        currentwindow = saved;
    }
    static uint8_t At(int32_t x, int32_t y) { return uint8_t(readpixel(x, y)); }
    static std::vector<uint8_t> Row(int32_t y) {
        std::vector<uint8_t> r;
        for (int32_t x = 0; x < currentwindow.width; ++x)
            r.push_back(At(x, y));
        return r;
    }
    static int32_t Count(uint8_t v) {
        int32_t n = 0;
        for (int32_t y = 0; y < currentwindow.height; ++y)
            for (int32_t x = 0; x < currentwindow.width; ++x)
                n += At(x, y) == v;
        return n;
    }
    // Eye at the origin looking along +z: depth is z.
    static R3dView Straight() {
        R3dView v;
        R3D_RotMatrix(&v, 0, 0, 0, 0, 0, 0, W, H, 0, 0, 0.6, 0.45);
        return v;
    }
    static constexpr uint8_t kBlank = 7;
    window *screen = nullptr;
};
