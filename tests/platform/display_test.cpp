// The display's surfaces, modes, palette and presented frame; the window's losses and pictures.
//
// ThreadSanitizer: DisplayShown
#include "platform/clock.h"
#include "platform/display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using plat::SurfaceResult;

// The surfaces a test made, released at its end.
struct Surfaces {
    std::vector<plat::Surface *> made;
    plat::Surface *make(int32_t w, int32_t h, int32_t bits, int32_t backs = 0,
                        uint32_t kinds = plat::SURF_OFFSCREEN) {
        plat::Surface *s = plat::surfacecreate(w, h, bits, backs, kinds);
        if (s) made.push_back(s);
        return s;
    }
    ~Surfaces() {
        for (plat::Surface *s : made)
            plat::surfacerelease(s);
        plat::surfacerefuse(0, false);
    }
};

// Writes pixel values of the surface's depth row by row through a lock.
void paint(plat::Surface *s, const std::vector<uint32_t> &pixels) {
    plat::SurfaceInfo info;
    ASSERT_TRUE(plat::surfaceinfo(s, info));
    uint8_t *memory = nullptr;
    int32_t pitch = 0;
    ASSERT_EQ(plat::surfacelock(s, memory, pitch), SurfaceResult::Ok);
    const int n = info.bits == 15 ? 2 : info.bits / 8;
    for (int32_t y = 0; y < info.height; ++y)
        for (int32_t x = 0; x < info.width; ++x)
            std::memcpy(memory + y * pitch + x * n, &pixels[size_t(y * info.width + x)], size_t(n));
    plat::surfaceunlock(s);
}

std::vector<uint32_t> pixelsof(plat::Surface *s) {
    plat::SurfaceInfo info;
    plat::surfaceinfo(s, info);
    uint8_t *memory = nullptr;
    int32_t pitch = 0;
    std::vector<uint32_t> out;
    if (plat::surfacelock(s, memory, pitch) != SurfaceResult::Ok) return out;
    const int n = info.bits == 15 ? 2 : info.bits / 8;
    for (int32_t y = 0; y < info.height; ++y)
        for (int32_t x = 0; x < info.width; ++x) {
            uint32_t v = 0;
            std::memcpy(&v, memory + y * pitch + x * n, size_t(n));
            out.push_back(v);
        }
    plat::surfaceunlock(s);
    return out;
}

std::vector<uint32_t> framepixels() {
    plat::DisplayFrame f;
    plat::displayframe(f);
    return f.pixels;
}

} // namespace

TEST(DisplaySurfaces, RowsArePaddedAndEveryDepthLocks) {
    Surfaces s;
    for (int32_t bits : {8, 15, 16, 24, 32}) {
        plat::Surface *a = s.make(13, 5, bits);
        ASSERT_NE(a, nullptr) << bits;
        plat::SurfaceInfo info;
        ASSERT_TRUE(plat::surfaceinfo(a, info));
        const int n = bits == 15 ? 2 : bits / 8;
        EXPECT_GT(info.pitch, 13 * n) << "pitch never equals the pixels' width";
        EXPECT_EQ(info.pitch % 4, 0);
        uint8_t *m = nullptr;
        int32_t pitch = 0;
        ASSERT_EQ(plat::surfacelock(a, m, pitch), SurfaceResult::Ok);
        EXPECT_EQ(pitch, info.pitch);
        EXPECT_EQ(plat::surfacelock(a, m, pitch), SurfaceResult::Busy);
        plat::surfaceunlock(a);
    }
    // Refused: bad sizes and depths, two back buffers, a second primary, refused kinds.
    EXPECT_EQ(s.make(0, 5, 8), nullptr);
    EXPECT_EQ(s.make(5, 5, 12), nullptr);
    EXPECT_EQ(s.make(5, 5, 8, 2), nullptr);
    ASSERT_NE(s.make(4, 4, 8, 0, plat::SURF_PRIMARY), nullptr);
    EXPECT_EQ(s.make(4, 4, 8, 0, plat::SURF_PRIMARY), nullptr);
    plat::surfacerefuse(plat::SURF_VIDEOMEMORY, true);
    EXPECT_EQ(s.make(4, 4, 8, 0, plat::SURF_VIDEOMEMORY), nullptr);
    EXPECT_EQ(s.make(4, 4, 8, 1, plat::SURF_SYSTEMMEMORY), nullptr);
    EXPECT_NE(s.make(4, 4, 8, 0, plat::SURF_SYSTEMMEMORY), nullptr);
}

TEST(DisplaySurfaces, BlitsCopyStretchMirrorAndKey) {
    Surfaces s;
    plat::Surface *src = s.make(4, 2, 16);
    plat::Surface *dst = s.make(8, 4, 16);
    paint(src, {1, 2, 3, 4, 5, 6, 7, 8});
    plat::surfacesetkey(src, 3);
    struct Case {
        plat::Rect from, to;
        uint32_t flags;
        std::vector<uint32_t> want; // row 0 of the destination, then row 1
    } cases[] = {
        {{0, 0, 4, 2}, {0, 0, 4, 2}, 0, {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 0, 0, 0, 0}},
        {{1, 0, 2, 1}, {5, 1, 2, 1}, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 0}},
        {{0, 0, 2, 1}, {0, 0, 4, 2}, 0, {1, 1, 2, 2, 0, 0, 0, 0, 1, 1, 2, 2, 0, 0, 0, 0}},
        {{0, 0, 4, 2},
         {0, 0, 4, 2},
         plat::BLIT_MIRRORLR | plat::BLIT_MIRRORUD,
         {8, 7, 6, 5, 0, 0, 0, 0, 4, 3, 2, 1, 0, 0, 0, 0}},
        {{0, 0, 4, 1}, {0, 0, 4, 1}, plat::BLIT_KEYSRC, {1, 2, 0, 4, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        paint(dst, std::vector<uint32_t>(32, 0));
        ASSERT_EQ(plat::surfaceblit(src, c.from, dst, c.to, c.flags), SurfaceResult::Ok);
        std::vector<uint32_t> got = pixelsof(dst);
        got.resize(c.want.size());
        EXPECT_EQ(got, c.want) << c.from.x << "," << c.from.width << " -> " << c.to.x;
    }
    // Rectangles outside either surface, other depths and locked surfaces are refused.
    plat::Surface *eight = s.make(4, 2, 8);
    EXPECT_EQ(plat::surfaceblit(src, {0, 0, 5, 1}, dst, {0, 0, 5, 1}, 0), SurfaceResult::Failed);
    EXPECT_EQ(plat::surfaceblit(src, {0, 0, 2, 2}, dst, {7, 0, 2, 2}, 0), SurfaceResult::Failed);
    EXPECT_EQ(plat::surfaceblit(src, {-1, 0, 2, 2}, dst, {0, 0, 2, 2}, 0), SurfaceResult::Failed);
    EXPECT_EQ(plat::surfaceblit(src, {0, 0, 2, 2}, eight, {0, 0, 2, 2}, 0), SurfaceResult::Failed);
    uint8_t *m;
    int32_t p;
    ASSERT_EQ(plat::surfacelock(dst, m, p), SurfaceResult::Ok);
    EXPECT_EQ(plat::surfaceblit(src, {0, 0, 2, 2}, dst, {0, 0, 2, 2}, 0), SurfaceResult::Busy);
    plat::surfaceunlock(dst);
    // A surface onto itself, overlapping: as if through a buffer.
    paint(dst, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0,
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(plat::surfaceblit(dst, {0, 0, 6, 1}, dst, {2, 0, 6, 1}, 0), SurfaceResult::Ok);
    std::vector<uint32_t> row = pixelsof(dst);
    row.resize(8);
    EXPECT_EQ(row, (std::vector<uint32_t>{1, 2, 1, 2, 3, 4, 5, 6}));
    // Fills stay inside their rectangle.
    ASSERT_EQ(plat::surfacefill(dst, {1, 1, 2, 2}, 0xBEEF), SurfaceResult::Ok);
    std::vector<uint32_t> all = pixelsof(dst);
    EXPECT_EQ(all[9], 0xBEEFu);
    EXPECT_EQ(all[18], 0xBEEFu);
    EXPECT_EQ(all[8], 0u);
    EXPECT_EQ(all[11], 0u);
    EXPECT_EQ(plat::surfacefill(dst, {7, 3, 2, 1}, 1), SurfaceResult::Failed);
}

TEST(DisplaySurfaces, PrimaryPresentsConvertedToTrueColour) {
    Surfaces s;
    struct Case {
        int32_t bits;
        uint32_t pixel;
        uint32_t shown;
    } cases[] = {
        {16, 0xF800, 0xFF0000},   {16, 0x07E0, 0x00FF00},     {16, 0x001F, 0x0000FF},
        {16, 0xFFFF, 0xFFFFFF},   {16, 0x8410, 0x848284}, // 16, 32, 16: each channel's top bits
        {15, 0x7C00, 0xFF0000},   {15, 0x03E0, 0x00FF00},     {15, 0x4210, 0x848484},
        {24, 0x123456, 0x123456}, {32, 0xFF654321, 0x654321}, {8, 7, 0x102030},
    };
    const uint32_t palette[8] = {0, 0, 0, 0, 0, 0, 0, 0x102030};
    plat::displaysetpalette(0, 8, palette);
    for (const Case &c : cases) {
        plat::Surface *primary = s.make(3, 2, c.bits, 0, plat::SURF_PRIMARY);
        ASSERT_NE(primary, nullptr);
        paint(primary, std::vector<uint32_t>(6, c.pixel));
        std::vector<uint32_t> frame = framepixels();
        ASSERT_EQ(frame.size(), 6u);
        EXPECT_EQ(frame[4], c.shown) << c.bits << " " << std::hex << c.pixel;
        plat::surfacerelease(primary);
        s.made.pop_back();
    }
    // In 8 bits a palette change alone shows again.
    plat::Surface *primary = s.make(2, 1, 8, 0, plat::SURF_PRIMARY);
    paint(primary, {7, 0});
    const uint32_t red = 0xFF0000;
    plat::displaysetpalette(7, 1, &red);
    EXPECT_EQ(framepixels()[0], 0xFF0000u);
    // Off-screen surfaces never reach the screen.
    plat::DisplayFrame before;
    plat::displayframe(before);
    plat::Surface *other = s.make(2, 1, 8);
    paint(other, {1, 1});
    plat::DisplayFrame after;
    plat::displayframe(after);
    EXPECT_EQ(after.presents, before.presents);
}

TEST(DisplaySurfaces, FlipChainsExchangePages) {
    Surfaces s;
    plat::Surface *front = s.make(2, 1, 16, 1, plat::SURF_PRIMARY);
    ASSERT_NE(front, nullptr);
    plat::Surface *back = plat::surfaceback(front);
    ASSERT_NE(back, nullptr);
    plat::surfacerelease(back); // a back buffer goes only with its front
    paint(front, {0xF800, 0xF800});
    paint(back, {0x001F, 0x07E0});
    ASSERT_EQ(plat::surfaceflip(front), SurfaceResult::Ok);
    EXPECT_EQ(framepixels(), (std::vector<uint32_t>{0x0000FF, 0x00FF00}));
    EXPECT_EQ(pixelsof(back), (std::vector<uint32_t>{0xF800, 0xF800}));
    EXPECT_EQ(plat::surfaceflip(back), SurfaceResult::Failed);
}

TEST(DisplaySurfaces, LostSurfacesByKind) {
    Surfaces s;
    plat::Surface *a = s.make(2, 2, 8);
    uint8_t *m;
    int32_t p;
    struct Case {
        plat::LostKind kind;
        bool restored;      // the restore answers success
        SurfaceResult lock; // a lock after the restore
    } cases[] = {
        {plat::LostKind::Restorable, true, SurfaceResult::Ok},
        {plat::LostKind::Forever, false, SurfaceResult::Lost},
        {plat::LostKind::Broken, true, SurfaceResult::Failed},
    };
    for (const Case &c : cases) {
        paint(a, {9, 9, 9, 9});
        plat::surfacesetlost(a, c.kind);
        EXPECT_TRUE(plat::surfacelost(a));
        EXPECT_EQ(plat::surfacelock(a, m, p), SurfaceResult::Lost);
        EXPECT_EQ(plat::surfacerestore(a), c.restored);
        EXPECT_EQ(plat::surfacelock(a, m, p), c.lock);
        if (c.lock == SurfaceResult::Ok) {
            EXPECT_EQ(m[0], 0) << "a restored surface starts clear";
            plat::surfaceunlock(a);
        }
        plat::surfacesetlost(a, plat::LostKind::None);
    }
}

// The window's losses (hidden, minimised, the renderer's device reset) reach every surface then
// alive, each at its next use; a surface made afterwards is whole.
TEST(DisplaySurfaces, TheWindowsLossReachesEverySurface) {
    Surfaces s;
    plat::Surface *a = s.make(2, 2, 8), *b = s.make(4, 4, 16);
    paint(a, {9, 9, 9, 9});
    plat::displaylosesurfaces();
    plat::Surface *c = s.make(2, 2, 8);
    uint8_t *m;
    int32_t p;
    EXPECT_EQ(plat::surfacelock(a, m, p), SurfaceResult::Lost);
    EXPECT_TRUE(plat::surfacelost(b));
    EXPECT_FALSE(plat::surfacelost(c));
    EXPECT_TRUE(plat::surfacerestore(a));
    ASSERT_EQ(plat::surfacelock(a, m, p), SurfaceResult::Ok);
    EXPECT_EQ(m[0], 0) << "a restored surface starts clear";
    plat::surfaceunlock(a);
    EXPECT_TRUE(plat::surfacerestore(b));
    EXPECT_FALSE(plat::surfacelost(b)) << "one loss, one restore";
}

// An unlock of the primary that names its changed rectangles shows only those; the rest of the
// presented frame keeps what it showed.
TEST(DisplaySurfaces, AnUnlockShowsOnlyTheRectanglesItNames) {
    Surfaces s;
    plat::Surface *primary = s.make(4, 3, 16, 0, plat::SURF_PRIMARY);
    ASSERT_NE(primary, nullptr);
    paint(primary, std::vector<uint32_t>(12, 0xF800)); // red everywhere, shown
    uint8_t *m;
    int32_t pitch;
    ASSERT_EQ(plat::surfacelock(primary, m, pitch), SurfaceResult::Ok);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            m[y * pitch + 2 * x] = 0x1F, m[y * pitch + 2 * x + 1] = 0; // blue everywhere
    const plat::Rect rects[2] = {{1, 1, 2, 1}, {3, -5, 9, 6}}; // the second clipped to (3, 0)
    plat::surfaceunlockrects(primary, rects, 2);
    plat::DisplayFrame f;
    ASSERT_TRUE(plat::displayframe(f));
    const uint32_t red = 0xFF0000, blue = 0x0000FF;
    const uint32_t want[12] = {red, red,  red,  blue, // row 0: (3, 0) of the clipped rectangle
                               red, blue, blue, red,  // row 1: (1, 1) and (2, 1)
                               red, red,  red,  red};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(f.pixels[size_t(i)] & 0xFFFFFF, want[i]) << i;
}

// The wait for the window's next picture: a picture shown from another thread ends it; without
// one it ends at its time-out.
TEST(DisplayShown, AWaitEndsAtTheNextPictureOrItsTimeOut) {
    const uint64_t before = plat::displayshown();
    EXPECT_FALSE(plat::displaywaitshown(before, 5));
    std::thread window([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        plat::displaynoteshown();
    });
    EXPECT_TRUE(plat::displaywaitshown(before, 10000));
    window.join();
    EXPECT_EQ(plat::displayshown(), before + 1);
}

// The vertical blank starts with every picture shown and comes again each refresh after it,
// whether or not another picture comes.
TEST(DisplayShown, TheVerticalBlankStartsAtAShownPictureAndRecursEachRefresh) {
    constexpr uint64_t refresh = plat::kRefreshMicros, blank = plat::kBlankMicros;
    static_assert(blank > 1000 && blank < 2000, "45 lines of a 60 Hz picture");
    struct Case {
        uint64_t since;
        bool inblank;
    } cases[] = {
        {0, true},          {blank - 1, true},           {blank, false},
        {refresh - 1, false}, {refresh, true},           {refresh + blank - 1, true},
        {refresh + blank, false}, {60 * refresh + 5, true}, {60 * refresh + blank + 1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(plat::inverticalblank(c.since), c.inblank) << c.since;

    // The screen's state follows the last picture shown, on the program's clock.
    plat::usevirtualclock(true);
    plat::displaynoteshown();
    const bool atpicture = plat::displayinblank();
    plat::advance(1); // 1,000 us: still in the blank
    const bool after1 = plat::displayinblank();
    plat::advance(1); // 2,000 us: past it
    const bool after2 = plat::displayinblank();
    plat::advance(15); // 17,000 us: the next refresh's blank, with no picture since
    const bool after17 = plat::displayinblank();
    plat::advance(2); // 19,000 us
    const bool after19 = plat::displayinblank();
    plat::displaynoteshown(); // a new picture starts a blank again
    const bool newpicture = plat::displayinblank();
    plat::usevirtualclock(false);
    EXPECT_TRUE(atpicture);
    EXPECT_TRUE(after1);
    EXPECT_FALSE(after2);
    EXPECT_TRUE(after17);
    EXPECT_FALSE(after19);
    EXPECT_TRUE(newpicture);
}

// A flip is pending from the present until the window puts that frame (or a newer one) on the
// screen; a redraw of an older frame does not end it.
TEST(DisplayShown, AFlipIsPendingUntilTheWindowShowsItsFrame) {
    Surfaces s;
    plat::Surface *front = s.make(2, 1, 16, 1, plat::SURF_PRIMARY);
    ASSERT_NE(front, nullptr);
    plat::DisplayFrame f;
    plat::displayframe(f);
    plat::displaynoteshown(f.presents); // the window has shown everything so far
    EXPECT_FALSE(plat::displaypresentpending());
    ASSERT_EQ(plat::surfaceflip(front), SurfaceResult::Ok);
    EXPECT_TRUE(plat::displaypresentpending());
    plat::displaynoteshown(); // the old picture again (an expose)
    EXPECT_TRUE(plat::displaypresentpending());
    plat::displaynoteshown(f.presents + 1);
    EXPECT_FALSE(plat::displaypresentpending());
    plat::displaynoteshown(f.presents); // an older serial never takes it back
    EXPECT_FALSE(plat::displaypresentpending());
    ASSERT_EQ(plat::surfaceflip(front), SurfaceResult::Ok);
    ASSERT_EQ(plat::surfaceflip(front), SurfaceResult::Ok);
    plat::displaynoteshown(f.presents + 2); // the window took a frame between the two
    EXPECT_TRUE(plat::displaypresentpending());
    plat::displaynoteshown(f.presents + 3);
    EXPECT_FALSE(plat::displaypresentpending());
}

TEST(DisplayModes, ListAndScale) {
    ASSERT_EQ(plat::displaymodecount(), 16);
    plat::DisplayMode m;
    ASSERT_TRUE(plat::displaymodeat(9, m));
    EXPECT_EQ(m.width, 640);
    EXPECT_EQ(m.height, 480);
    EXPECT_EQ(m.bits, 16);
    EXPECT_FALSE(plat::displaymodeat(16, m));
    const plat::DisplayMode one[] = {{320, 240, 8}};
    plat::setdisplaymodes(one, 1);
    EXPECT_EQ(plat::displaymodecount(), 1);
    plat::setdisplaymodes(nullptr, -1);
    EXPECT_EQ(plat::displaymodecount(), 16);

    struct Case {
        int32_t w, h, dw, dh;
        const char *setting;
        int32_t scale;
    } cases[] = {
        {640, 480, 1024, 768, nullptr, 1},  {640, 480, 1920, 1080, nullptr, 1},
        {640, 480, 2560, 1440, nullptr, 2}, {320, 200, 1920, 1080, nullptr, 4},
        {640, 480, 600, 400, nullptr, 1},   {640, 480, 1024, 768, "3", 3},
        {640, 480, 1024, 768, "9", 1},      {640, 480, 1024, 768, "x", 1},
        {320, 240, 3840, 2160, nullptr, 8},
    };
    for (const Case &c : cases)
        EXPECT_EQ(plat::displayscale(c.w, c.h, c.dw, c.dh, c.setting), c.scale)
            << c.w << "x" << c.h << " on " << c.dw << "x" << c.dh;
}
