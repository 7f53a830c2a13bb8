#include "displaytest.h"
#include "lib/gfx/pointer.h"
#include "lib/gfx/shape.h"
#include "lib/sys/mouse.h"
#include "mkdata/pointerwriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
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
