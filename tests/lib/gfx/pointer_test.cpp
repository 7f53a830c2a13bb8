#include "displaytest.h"
#include "lib/gfx/pointer.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/zone.h"
#include "lib/sys/mouse.h"
#include "mkdata/pointerwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

// ThreadSanitizer: Pointer

namespace {

// Every pixel of a 16-bit window, row by row.
std::vector<uint16_t> pixelsof(window *w) {
    std::vector<uint16_t> out;
    windowstate saved;
    savewindowstate(&saved);
    if (selectwindowquiet(w))
        for (int32_t y = 0; y < currentwindow.height; ++y)
            for (int32_t x = 0; x < currentwindow.width; ++x) {
                const uint8_t *p =
                    currentwindow.pixels + currentwindow.rowtable[y] + currentwindow.columntable[x];
                out.push_back(uint16_t(p[0] | (p[1] << 8)));
            }
    restorewindowstate(&saved);
    return out;
}

class Pointer : public Display {
protected:
    std::string bankpath;
    void SetUp() override {
        Display::SetUp();
        const auto dir = std::filesystem::temp_directory_path() /
                         ("pointer" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        bankpath = (dir / "arrows").string();
        ASSERT_TRUE(saveshapebank(bankpath + ".fsh", pointershapes()));
        open(0x14);
        initmouse();
        setmouselimits(0, 0, 640, 480);
        setpointerfile(bankpath.c_str());
    }
    void TearDown() override {
        deinitpointer();
        setpointerfile("mouse");
        std::filesystem::remove_all(std::filesystem::path(bankpath).parent_path());
        Display::TearDown();
    }
};

} // namespace

TEST_F(Pointer, TheSaveUnderPutsTheScreenBackExactlyAfterAFlip) {
    // A picture whose every pixel differs from its neighbours.
    hiddenwindow();
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
            writepixel(x, y, (uint32_t(x) * 31 + uint32_t(y) * 1027 + 1) & 0xFFFF);
    resetwindow();
    const std::vector<uint16_t> picture = pixelsof(gethiddenwindow());
    ASSERT_EQ(picture.size(), 640u * 480u);

    ASSERT_EQ(initpointer(), 1);
    mousemoved(100, 100, 0, 1);
    showmouse();
    pageflip();
    EXPECT_TRUE(pointerstate().drawn);
    // The black outline: 16-bit shapes keep 0 for the transparent key, so black is 0x0001.
    const uint32_t outline = shown565(0x0001);
    EXPECT_EQ(framepixel(100, 100), outline) << "the arrow's tip is at the mouse";
    EXPECT_NE(framepixel(101, 105), shown565(picture[105 * 640 + 101])) << "its inside too";
    EXPECT_EQ(framepixel(99, 100), shown565(picture[100 * 640 + 99])) << "left of it: the picture";
    const pointerinfo first = pointerstate();
    EXPECT_EQ(first.placex, 96);
    EXPECT_EQ(first.placey, 96);

    // Within the same cell of 8 the windows stay and only the shape moves.
    mousemoved(103, 102, 0, 1);
    pageflip();
    EXPECT_EQ(pointerstate().saves, first.saves);
    EXPECT_EQ(pointerstate().placex, 96);
    EXPECT_EQ(framepixel(103, 102), outline);
    EXPECT_EQ(framepixel(100, 100), shown565(picture[100 * 640 + 100])) << "the old tip is gone";

    // Elsewhere with the left button: a new place, the second shape.
    mousemoved(301, 203, 1, 1);
    pageflip();
    EXPECT_EQ(pointerstate().saves, first.saves + 1);
    EXPECT_EQ(pointerstate().placex, 296);
    EXPECT_EQ(pointerstate().placey, 200);
    EXPECT_EQ(pointerstate().shape, 1);
    EXPECT_EQ(framepixel(103, 102), shown565(picture[102 * 640 + 103]));

    // Hidden again: the page and then the screen are the picture, pixel for pixel.
    hidemouse();
    EXPECT_FALSE(pointerstate().drawn);
    EXPECT_EQ(pixelsof(gethiddenwindow()), picture);
    pageflip();
    plat::DisplayFrame f;
    plat::displayframe(f);
    ASSERT_EQ(f.pixels.size(), picture.size());
    size_t wrong = 0;
    for (size_t i = 0; i < picture.size(); ++i)
        wrong += f.pixels[i] != shown565(picture[i]);
    EXPECT_EQ(wrong, 0u);
}

TEST_F(Pointer, ShowsNestAndAMissingShapeTakesTheOneBefore) {
    ASSERT_EQ(initpointer(), 1);
    shape *loaded[3];
    getpointershapes(loaded);
    ASSERT_NE(loaded[0], nullptr);
    ASSERT_NE(loaded[2], nullptr);
    EXPECT_NE(loaded[0], loaded[2]);
    // A bank with only the first pointer: it serves every button.
    shape *only[3] = {loaded[0], nullptr, nullptr};
    setpointershapes(only);
    getpointershapes(loaded);
    EXPECT_EQ(loaded[1], loaded[0]);
    EXPECT_EQ(loaded[2], loaded[0]);

    hiddenwindow();
    clearwindow(0x001F);
    resetwindow();
    mousemoved(50, 50, 2, 1);
    showmouse();
    showmouse();
    hidemouse();
    EXPECT_TRUE(pointerstate().drawn) << "two shows and one hide";
    pageflip();
    const uint32_t inside = framepixel(51, 55);
    EXPECT_NE(inside, shown565(0x001F));
    // The right button's own shape would be filled differently: the first one's fill shows.
    mousemoved(50, 50, 0, 1);
    pageflip();
    EXPECT_EQ(framepixel(51, 55), inside);
    hidemouse();
    EXPECT_FALSE(pointerstate().drawn);
    EXPECT_EQ(mouseshowncount(), 0);
}

namespace {

// A background whose every pixel differs from its neighbours, drawn by the zones' erase.
uint32_t backdrop(int32_t x, int32_t y) {
    return (uint32_t(x) * 31 + uint32_t(y) * 1027 + 1) & 0xFFFF;
}
void erasetobackdrop() {
    for (int32_t y = currentwindow.miny; y < currentwindow.maxy; ++y)
        for (int32_t x = currentwindow.minx; x < currentwindow.maxx; ++x)
            writepixel(x, y, backdrop(x, y));
}

// The screen's pixels that differ from the backdrop, as a bounding box (minx > maxx: none).
zonerect changedfrombackdrop() {
    plat::DisplayFrame f;
    plat::displayframe(f);
    zonerect box{ZONEEMPTYMIN, ZONEEMPTYMIN, ZONEEMPTYMAX, ZONEEMPTYMAX};
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x)
            if (f.pixels[size_t(y) * size_t(f.width) + size_t(x)] != shown565(backdrop(x, y))) {
                box.minx = std::min(box.minx, x);
                box.miny = std::min(box.miny, y);
                box.maxx = std::max(box.maxx, x);
                box.maxy = std::max(box.maxy, y);
            }
    return box;
}

// Whether the system's pointer over the window comes to be shown or hidden as asked (the window
// thread carries the request out; it is given a second).
bool systempointerbecomes(bool visible) {
    for (int i = 0; i < 200; ++i) {
        if (plat::headlesswindow().cursorvisible == visible) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

TEST_F(Pointer, APageShownByZonesCarriesThePointerAndPutsItsOldPlaceBack) {
    // The game's back surface (blits) and a memory hidden page (drawn copies).
    for (uint32_t options : {0x14u, 0x08u}) {
        SCOPED_TRACE(options);
        if (options != 0x14u) {
            deinitpointer();
            restoregraphics();
            open(options);
            initmouse();
            setmouselimits(0, 0, 640, 480);
        }
        ASSERT_EQ(initpointer(), 1);
        zoneinit(erasetobackdrop, 16);
        hiddenwindow();
        zoneflip();
        zoneflip();
        resetwindow();
        // Moving the mouse from the program hides the system's pointer too: shown again first.
        hidesystempointer(0);
        ASSERT_TRUE(systempointerbecomes(true));

        mousemoved(100, 100, 0, 1);
        showmouse();
        EXPECT_TRUE(systempointerbecomes(false)) << "one pointer: the system's is hidden";
        hiddenwindow();
        zoneflip();
        resetwindow();
        const uint32_t outline = shown565(0x0001);
        EXPECT_EQ(framepixel(100, 100), outline) << "the arrow's tip is at the mouse";
        zonerect seen = changedfrombackdrop();
        EXPECT_GE(seen.minx, 100);
        EXPECT_GE(seen.miny, 100);
        EXPECT_LT(seen.maxx, 100 + 12);
        EXPECT_LT(seen.maxy, 100 + 19);
        EXPECT_EQ(windowpixel(gethiddenwindow(), 100, 100), backdrop(100, 100))
            << "the page keeps only what its owner drew";

        // The screen draws a square (a zone) and the mouse moves: the arrow is at its new place
        // only, over the square where they meet, and the old place shows the backdrop again.
        mousemoved(405, 303, 0, 1);
        hiddenwindow();
        fillrect(400, 300, 10, 10, 0x07E0);
        zoneaddrect(400, 300, 10, 10);
        zoneflip();
        resetwindow();
        EXPECT_EQ(framepixel(405, 303), outline);
        EXPECT_EQ(framepixel(402, 302), shown565(0x07E0)) << "the square left of the tip";
        EXPECT_EQ(framepixel(100, 100), shown565(backdrop(100, 100)));
        seen = changedfrombackdrop();
        EXPECT_EQ(seen.minx, 400);
        EXPECT_EQ(seen.miny, 300);
        EXPECT_LT(seen.maxx, 405 + 12);
        EXPECT_LT(seen.maxy, 303 + 19);

        // Hidden: the next flips show the backdrop alone, and the system's pointer is back.
        hidemouse();
        EXPECT_TRUE(systempointerbecomes(true));
        hiddenwindow();
        zoneflip();
        zoneflip();
        resetwindow();
        seen = changedfrombackdrop();
        EXPECT_GT(seen.minx, seen.maxx) << "nothing but the backdrop is on the screen";
        zonefree();
    }
}
