// The dirty-rectangle lists: recording, the merge into non-overlapping pieces, the flush over the
// headless display, the swap of the frame lists and the fall-back to a whole picture when the
// lists run out of room.
#include "viewfixture.h"

#include "game/present/dirtyrect.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/palette.h"

#include <algorithm>
#include <random>
#include <vector>

// Found by argument lookup: the record is a global one.
static bool operator==(const DirtyRect &a, const DirtyRect &b) {
    return a.minx == b.minx && a.miny == b.miny && a.maxx == b.maxx && a.maxy == b.maxy;
}
static std::ostream &operator<<(std::ostream &o, const DirtyRect &r) {
    return o << "(" << r.minx << "," << r.miny << "," << r.maxx << "," << r.maxy << ")";
}

namespace {

std::vector<DirtyRect> Merged() {
    auto m = DISPLAY_DirtyRectMerged();
    return {m.begin(), m.end()};
}

class DirtyLists : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(initmemmansize(400, 8 << 20), 0);
        DISPLAY_DirtyRectInit(500);
    }
    void TearDown() override {
        DISPLAY_DirtyRectFree();
        restorememman();
    }
};

TEST_F(DirtyLists, AddRecordsInclusiveCorners) {
    DISPLAY_DirtyRectAdd(10, 20, 5, 3);
    ASSERT_EQ(DISPLAY_DirtyRectCurrent().size(), 1u);
    EXPECT_EQ(DISPLAY_DirtyRectCurrent()[0], (DirtyRect{10, 20, 14, 22}));
    // A begun rectangle grows point by point from empty.
    DISPLAY_DirtyRectBegin();
    EXPECT_EQ(DISPLAY_DirtyRectCurrent()[1],
              (DirtyRect{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}));
    DISPLAY_DirtyRectExtend(7, 3);
    DISPLAY_DirtyRectExtend(2, 9);
    EXPECT_EQ(DISPLAY_DirtyRectCurrent()[1], (DirtyRect{2, 3, 7, 9}));
}

TEST_F(DirtyLists, MergeCutsOverlapsAway) {
    struct Case {
        const char *name;
        std::vector<DirtyRect> in, out;
    };
    const Case cases[] = {
        {"below and right of the first",
         {{0, 0, 9, 9}, {5, 5, 14, 14}},
         {{0, 0, 9, 9}, {5, 10, 14, 14}, {10, 5, 14, 9}}},
        {"inside an earlier one", {{0, 0, 9, 9}, {2, 2, 5, 5}}, {{0, 0, 9, 9}}},
        {"left of x = 0 cut off", {{0, 0, 9, 9}, {-5, 0, 3, 3}}, {{0, 0, 9, 9}}},
        {"alone, unchanged", {{-5, 0, 3, 3}}, {{-5, 0, 3, 3}}},
        {"apart", {{0, 0, 3, 3}, {10, 10, 12, 12}}, {{0, 0, 3, 3}, {10, 10, 12, 12}}},
        {"around an earlier one",
         {{4, 4, 5, 5}, {0, 0, 9, 9}},
         {{4, 4, 5, 5}, {0, 0, 9, 3}, {0, 6, 9, 9}, {0, 4, 3, 5}, {6, 4, 9, 5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DISPLAY_DirtyRectMergeAll(); // empties the merged list (both frame lists are empty)
        ASSERT_TRUE(Merged().empty());
        for (const DirtyRect &r : c.in)
            DISPLAY_DirtyRectMerge(r);
        EXPECT_EQ(Merged(), c.out);
    }
}

// The merge as defined: the four parts of r outside the first piece it overlaps, each merged
// in turn from the first piece again.
void ReferenceMerge(std::vector<DirtyRect> &m, const DirtyRect &r) {
    for (const DirtyRect &e : m) {
        if (std::max(r.minx, e.minx) > std::min(r.maxx, e.maxx) ||
            std::max(r.miny, e.miny) > std::min(r.maxy, e.maxy))
            continue;
        const int32_t x0 = std::max(r.minx, 0), y0 = std::max(r.miny, 0);
        const DirtyRect parts[4] = {{x0, y0, r.maxx, std::min(r.maxy, e.miny - 1)},
                                    {x0, std::max(r.miny, e.maxy + 1), r.maxx, r.maxy},
                                    {x0, y0, std::min(r.maxx, e.minx - 1), r.maxy},
                                    {std::max(r.minx, e.maxx + 1), y0, r.maxx, r.maxy}};
        for (const DirtyRect &part : parts)
            if (part.maxx >= part.minx && part.maxy >= part.miny) ReferenceMerge(m, part);
        return;
    }
    m.push_back(r);
}

// Random rectangles, some off the screen's edges and some wider than the screen: the same
// pieces in the same order as the merge's definition.
TEST_F(DirtyLists, TheMergeGivesThePiecesOfItsDefinition) {
    std::mt19937 random(107);
    for (int round = 0; round < 300; ++round) {
        DISPLAY_DirtyRectReset();
        std::vector<DirtyRect> want;
        const int n = 1 + int(random() % 60);
        for (int i = 0; i < n; ++i) {
            const int32_t x = int32_t(random() % 900) - 100, y = int32_t(random() % 700) - 100;
            const int32_t w = 1 + int32_t(random() % (i % 7 ? 40 : 1200));
            const int32_t h = 1 + int32_t(random() % 60);
            DISPLAY_DirtyRectAdd(x, y, w, h);
            ReferenceMerge(want, DirtyRect{x, y, x + w - 1, y + h - 1});
        }
        DISPLAY_DirtyRectMergeAll();
        ASSERT_EQ(Merged(), want) << "round " << round;
    }
}

// Random rectangles: the pieces never overlap and cover exactly the union.
TEST_F(DirtyLists, MergedPiecesTileTheUnion) {
    std::mt19937 random(64);
    constexpr int kSize = 64;
    for (int round = 0; round < 200; ++round) {
        DISPLAY_DirtyRectReset();
        const int n = 1 + int(random() % 30);
        std::vector<uint8_t> want(kSize * kSize, 0);
        for (int i = 0; i < n; ++i) {
            const int32_t x = int32_t(random() % kSize), y = int32_t(random() % kSize);
            const int32_t w = 1 + int32_t(random() % 20), h = 1 + int32_t(random() % 20);
            DISPLAY_DirtyRectAdd(x, y, w, h);
            for (int32_t v = y; v < y + h && v < kSize; ++v)
                for (int32_t u = x; u < x + w && u < kSize; ++u)
                    want[size_t(v * kSize + u)] = 1;
        }
        DISPLAY_DirtyRectMergeAll();
        std::vector<uint8_t> covered(kSize * kSize, 0);
        for (const DirtyRect &r : DISPLAY_DirtyRectMerged())
            for (int32_t v = r.miny; v <= r.maxy && v < kSize; ++v)
                for (int32_t u = r.minx; u <= r.maxx && u < kSize; ++u)
                    ASSERT_EQ(covered[size_t(v * kSize + u)]++, 0)
                        << "round " << round << ": pieces overlap at " << u << "," << v;
        ASSERT_EQ(covered, want) << "round " << round;
    }
}

TEST_F(DirtyLists, AMergeBeyondTheListsRoomShowsTheWholePicture) {
    DISPLAY_DirtyRectInit(4);
    gFullPresent = 0;
    for (int i = 0; i < 4; ++i)
        DISPLAY_DirtyRectAdd(i * 10, 0, 5, 5);
    DISPLAY_DirtyRectFlush(); // no windows: the lists move on all the same
    for (int i = 0; i < 4; ++i)
        DISPLAY_DirtyRectAdd(i * 10, 20, 5, 5);
    DISPLAY_DirtyRectMergeAll();
    EXPECT_EQ(DISPLAY_DirtyRectMerged().size(), 4u);
    EXPECT_EQ(gFullPresent, 1u);
}

// ---- over the display ----------------------------------------------------------------------

class DirtyFlush : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        OpenDisplay();
        GAME3D_Setup();
        ASSERT_NE(gGameDrawWindow, nullptr);
        uint32_t palette[256] = {};
        palette[1] = 0xFF0000FF; // blue: the new frame
        palette[2] = 0xFF00FF00; // green: the still background
        palette[3] = 0xFFFF0000; // red: what the display showed before
        setpalette(0, 256, palette);
        Fill(gGameStillWindow, 2);
        Fill(gGameDrawWindow, 3);
        gFullPresent = 1;
        gStillFrames = 0;
        GAME3D_Present(); // the display shows red
        Fill(gGameDrawWindow, 1);
        gStillFrames = 3;
    }
    static void Fill(window *w, uint32_t colour) {
        setwindow(w);
        fillrect(0, 0, w->width, w->height, colour);
    }
    static uint32_t Shown(int32_t x, int32_t y) {
        plat::DisplayFrame f;
        plat::displayframe(f);
        return f.pixels[size_t(y) * size_t(f.width) + size_t(x)] & 0xFFFFFF;
    }
    static uint32_t Pixel(window *w, int32_t x, int32_t y) {
        windowstate saved;
        savewindowstate(&saved);
        setwindow(w);
        const uint32_t v =
            currentwindow.pixels[currentwindow.rowtable[y] + currentwindow.columntable[x]];
        restorewindowstate(&saved);
        return v;
    }
};

TEST_F(DirtyFlush, ShowsTheRectanglesAndRestoresTheBackgroundBehindThem) {
    DISPLAY_DirtyRectAdd(10, 20, 5, 3);
    // An empty rectangle and one off the screen reach no copy.
    DISPLAY_DirtyRectBegin();
    DISPLAY_DirtyRectAdd(-50, -50, 20, 20);
    DISPLAY_DirtyRectAdd(700, 10, 20, 20);
    DISPLAY_DirtyRectFlush();
    EXPECT_EQ(Shown(10, 20), 0x0000FFu);
    EXPECT_EQ(Shown(14, 22), 0x0000FFu);
    EXPECT_EQ(Shown(15, 22), 0xFF0000u) << "the clip ends after the last column";
    EXPECT_EQ(Shown(14, 23), 0xFF0000u);
    EXPECT_EQ(Shown(0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(gGameDrawWindow, 12, 21), 2u) << "the background is back in the draw window";
    EXPECT_EQ(Pixel(gGameDrawWindow, 30, 30), 1u);
    // The frame just shown is the last frame now; this frame starts empty.
    EXPECT_EQ(DISPLAY_DirtyRectCurrent().size(), 0u);
    ASSERT_EQ(DISPLAY_DirtyRectPrevious().size(), 4u);
    EXPECT_EQ(DISPLAY_DirtyRectPrevious()[0], (DirtyRect{10, 20, 14, 22}));
    EXPECT_EQ(&currentwindow.pixels[0], &gGameDrawWindow->pixels[0])
        << "the draw window is current";

    // The same rectangle again: one piece for both frames; the old frame's part is wiped.
    DISPLAY_DirtyRectAdd(10, 20, 5, 3);
    DISPLAY_DirtyRectMergeAll();
    size_t onScreen = 0;
    for (const DirtyRect &r : DISPLAY_DirtyRectMerged())
        if (r.maxx >= 0 && r.maxy >= 0 && r.minx < 640 && r.miny < 480 && r.maxx >= r.minx)
            ++onScreen;
    EXPECT_EQ(onScreen, 1u);
}

TEST_F(DirtyFlush, TwoThousandRectanglesInAFrameShowTheWholePicture) {
    gFullPresent = 0;
    for (int i = 0; i < 2000; ++i)
        DISPLAY_DirtyRectAdd(i % 40, i % 30, 2, 2);
    EXPECT_EQ(DISPLAY_DirtyRectOverflowed(), 1);
    EXPECT_EQ(gFullPresent, 1u);
    GAME3D_Present();
    EXPECT_EQ(Shown(600, 400), 0x0000FFu);
    EXPECT_EQ(Pixel(gGameDrawWindow, 600, 400), 2u) << "the whole draw window restored";
    // The next frame wipes the whole screen: its last-frame list covers it.
    ASSERT_EQ(DISPLAY_DirtyRectPrevious().size(), 1u);
    EXPECT_EQ(DISPLAY_DirtyRectPrevious()[0], (DirtyRect{0, 0, 639, 479}));
    EXPECT_EQ(DISPLAY_DirtyRectOverflowed(), 0);
}

} // namespace
