#include "mkdata/install.h"
#include "mkdata/pointerwriter.h"

#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

// The pointer bank as the program reads it: three arrows whose tip is their hot spot.
TEST(PointerWriter, ThreeArrowsWithTheirTipAsHotSpot) {
    const auto root = std::filesystem::temp_directory_path() /
                      ("pointers" + std::to_string(std::random_device{}()));
    std::string error;
    ASSERT_TRUE(writeinstall(root.string(), error)) << error;
    ASSERT_TRUE(writepointer(root.string(), error)) << error;
    std::ifstream in(installfolder(root.string(), "DATAPATH:") + "/mouse.fsh", std::ios::binary);
    const std::vector<uint8_t> bank{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    std::filesystem::remove_all(root);
    ASSERT_EQ(validateshapebank(bank.data(), bank.size(), 0), 1);
    shape *arrows[3];
    findshapes(bank.data(), "ptr0ptr1ptr2", arrows);
    uint32_t fills[3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const shape *s = arrows[i];
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(shapetype(s), SHAPE_8);
        EXPECT_LE(shapewidth(s), 32);
        EXPECT_LE(shapeheight(s), 32);
        // The hot spot lies on the shape and is drawn (not the transparent index).
        const int hx = shapecentrex(s), hy = shapecentrey(s);
        ASSERT_GE(hx, 0);
        ASSERT_LT(hx, shapewidth(s));
        ASSERT_LT(hy, shapeheight(s));
        const uint8_t *rows = shapepixels(s);
        const int stride = shaperowbytes(s);
        EXPECT_NE(rows[hy * stride + hx], 255);
        // An arrow, not a block: clear pixels beside drawn ones, and one fill colour inside.
        int clear = 0, drawn = 0;
        for (int y = 0; y < shapeheight(s); ++y)
            for (int x = 0; x < shapewidth(s); ++x)
                (rows[y * stride + x] == 255 ? clear : drawn) += 1;
        EXPECT_GT(clear, drawn / 2);
        EXPECT_GT(drawn, 20);
        uint32_t colours[256];
        getshapepalette(s, colours);
        fills[i] = colours[rows[5 * stride + 1]] & 0xFFFFFF;
        EXPECT_NE(fills[i], colours[rows[hy * stride + hx]] & 0xFFFFFF)
            << "outline and fill differ";
    }
    EXPECT_NE(fills[0], fills[1]);
    EXPECT_NE(fills[1], fills[2]);
}
