#include "displaytest.h"
#include "lib/gfx/zone.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// ThreadSanitizer: Zones

namespace {

bool meet(const zonerect &a, const zonerect &b) {
    return std::max(a.minx, b.minx) <= std::min(a.maxx, b.maxx) &&
           std::max(a.miny, b.miny) <= std::min(a.maxy, b.maxy);
}

bool inside(const zonerect &r, int32_t x, int32_t y) {
    return x >= r.minx && x <= r.maxx && y >= r.miny && y <= r.maxy;
}

} // namespace

TEST(ZoneCuts, PiecesNeverOverlapAndCoverTheUnion) {
    std::mt19937 random(16);
    for (int round = 0; round < 300; ++round) {
        // Zones in a 48 x 48 field, some reaching past its top and left edges, some empty.
        std::vector<zonerect> a(random() % 12), b(random() % 12);
        for (auto *list : {&a, &b})
            for (zonerect &r : *list) {
                r.minx = int32_t(random() % 52) - 4;
                r.miny = int32_t(random() % 52) - 4;
                r.maxx = r.minx + int32_t(random() % 20) - 1;
                r.maxy = r.miny + int32_t(random() % 20) - 1;
            }
        std::vector<zonerect> out(1000);
        const int32_t n = zonecut(a.data(), int32_t(a.size()), b.data(), int32_t(b.size()),
                                  out.data(), int32_t(out.size()));
        for (int32_t i = 0; i < n; ++i) {
            ASSERT_LE(out[size_t(i)].minx, out[size_t(i)].maxx);
            ASSERT_LE(out[size_t(i)].miny, out[size_t(i)].maxy);
            for (int32_t j = i + 1; j < n; ++j)
                ASSERT_FALSE(meet(out[size_t(i)], out[size_t(j)])) << "round " << round;
        }
        // Every pixel at or right of and below 0 that a zone holds is in exactly one piece, and
        // no piece holds a pixel that no zone does.
        for (int32_t y = -4; y < 72; ++y)
            for (int32_t x = -4; x < 72; ++x) {
                bool zoned = false;
                for (auto *list : {&a, &b})
                    for (const zonerect &r : *list)
                        zoned = zoned || inside(r, x, y);
                int pieces = 0;
                for (int32_t i = 0; i < n; ++i)
                    pieces += inside(out[size_t(i)], x, y);
                if (x >= 0 && y >= 0) {
                    ASSERT_EQ(pieces, zoned ? 1 : 0) << x << "," << y;
                } else if (!zoned) {
                    ASSERT_EQ(pieces, 0) << x << "," << y;
                }
            }
    }
}

TEST(ZoneCuts, OverlapsAreCutAndTooManyPiecesBecomeOne) {
    const zonerect first[] = {{0, 0, 9, 9}};
    const zonerect second[] = {{5, 5, 14, 14}, {3, 3, 2, 2} /* never extended */};
    zonerect out[8];
    ASSERT_EQ(zonecut(first, 1, second, 2, out, 8), 3);
    const zonerect want[] = {{0, 0, 9, 9}, {5, 10, 14, 14}, {10, 5, 14, 9}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].minx, want[i].minx) << i;
        EXPECT_EQ(out[i].miny, want[i].miny) << i;
        EXPECT_EQ(out[i].maxx, want[i].maxx) << i;
        EXPECT_EQ(out[i].maxy, want[i].maxy) << i;
    }
    // Two pieces do not fit: one rectangle around all the zones.
    ASSERT_EQ(zonecut(first, 1, second, 2, out, 2), 1);
    EXPECT_EQ(out[0].minx, 0);
    EXPECT_EQ(out[0].miny, 0);
    EXPECT_EQ(out[0].maxx, 14);
    EXPECT_EQ(out[0].maxy, 14);
}

namespace {

class Zones : public Display {
protected:
    void TearDown() override {
        zonefree();
        Display::TearDown();
    }
};

int gerases = 0;
void countingerase() {
    ++gerases;
    clearwindow(0x0001);
}

} // namespace

TEST_F(Zones, OnlyChangedRectanglesReachTheScreen) {
    // The game's back surface (blits) and a memory hidden page (drawn copies).
    for (uint32_t options : {0x14u, 0x08u}) {
        SCOPED_TRACE(options);
        open(options);
        zoneinit(nullptr, 16);
        // The first two flips copy and erase the whole picture.
        for (int flip = 0; flip < 2; ++flip) {
            hiddenwindow();
            clearwindow(0xF800);
            zoneflip();
            EXPECT_EQ(framepixel(0, 0), 0xFF0000u);
            EXPECT_EQ(framepixel(639, 479), 0xFF0000u);
            EXPECT_EQ(windowpixel(gethiddenwindow(), 320, 240), 0u) << "the page was erased";
            resetwindow();
        }
        // A square, then a single pixel; what was not zoned is not copied.
        hiddenwindow();
        fillrect(100, 100, 10, 10, 0x07E0);
        fillrect(300, 300, 10, 10, 0x07E0);
        zoneaddrect(100, 100, 10, 10);
        fillrect(10, 10, 1, 1, 0xFFFF);
        zoneaddrect(10, 10, 1, 1);
        zonenew(); // started and never extended: copies nothing
        zoneflip();
        resetwindow();
        EXPECT_EQ(framepixel(105, 105), 0x00FF00u);
        EXPECT_EQ(framepixel(10, 10), 0xFFFFFFu);
        EXPECT_EQ(framepixel(11, 10), 0xFF0000u);
        EXPECT_EQ(framepixel(305, 305), 0xFF0000u) << "not zoned, not shown";
        EXPECT_EQ(windowpixel(gethiddenwindow(), 105, 105), 0u) << "zones are erased";
        EXPECT_EQ(windowpixel(gethiddenwindow(), 305, 305), 0x07E0u) << "the rest is not";
        // A frame with no zones still copies the last frame's: the erased background shows.
        hiddenwindow();
        zoneflip();
        resetwindow();
        EXPECT_EQ(framepixel(105, 105), 0u);
        EXPECT_EQ(framepixel(10, 10), 0u);
        EXPECT_EQ(framepixel(0, 0), 0xFF0000u);
        zonefree();
        restoregraphics();
    }
}

TEST_F(Zones, TheEraseFunctionRunsOncePerZoneWithItsClip) {
    open(0x14);
    zoneinit(countingerase, 4);
    hiddenwindow();
    zoneflip();
    zoneflip();
    EXPECT_EQ(gerases, 2) << "two whole erases";
    // More zones than the list holds: they become one, and nothing is written past the lists.
    gerases = 0;
    for (int i = 0; i < 10; ++i)
        zoneaddrect(i * 20, 0, 5, 5);
    zoneflip();
    EXPECT_LE(gerases, 4);
    EXPECT_EQ(windowpixel(gethiddenwindow(), 180, 2), 1u) << "the last zone was erased";
    EXPECT_EQ(windowpixel(gethiddenwindow(), 10, 2), 1u) << "so was the collapsed one";
    resetwindow();
    zonereset();
    gerases = 0;
    zoneflip();
    EXPECT_EQ(gerases, 0) << "after a reset only reported zones are erased";
}

TEST(ZoneDeathTest, CallsBeforeTheStartAreFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(zonenew(), ::testing::ExitedWithCode(3),
                "zonenew - ZONE MANAGER NOT INITIALIZED.  MUST CALL zoneinit\\(\\).");
    EXPECT_EXIT(zoneflip(), ::testing::ExitedWithCode(3),
                "zoneflip - ZONE MANAGER NOT INITIALIZED.  MUST CALL zoneinit\\(\\).");
}
