// The display over the headless window: configurations, modes, locking and recovery.
#include "displaytest.h"
#include "lib/gfx/display.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/vidwin.h"
#include "lib/gfx/window.h"
#include "lib/sys/file.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/surfacelock.h"
#include "lib/sys/thread.h"
#include "lib/sys/window.h"
#include "platform/display.h"
#include "platform/system.h"
#include "platform/window.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// ThreadSanitizer: Display VideoWindows DisplayDeathTest

namespace {

// True when another thread can take the display lock now.
bool displaylockfree() {
    bool got = false;
    std::thread other([&] {
        got = lockdisplayfor(0);
        if (got) unlockdisplay();
    });
    other.join();
    return got;
}

} // namespace

TEST_F(Display, EveryBufferConfigurationShowsTheHiddenPage) {
    struct Case {
        const char *what;
        uint32_t options;
        int32_t pages;
        uint32_t refuse; // surface kinds the platform refuses
        bool refusechains;
        uint8_t flipcount;
        bool backsurface; // the hidden page is a surface (else memory, or none)
        bool hidden;
        uint32_t backkinds; // what the back surface was made as
    } cases[] = {
        {"flip chain", 0x00, 2, 0, false, 2, true, true, plat::SURF_VIDEOMEMORY},
        {"blit from video memory", 0x40, 2, 0, false, 1, true, true, plat::SURF_VIDEOMEMORY},
        {"video memory refused: system", 0x40, 2, plat::SURF_VIDEOMEMORY, false, 1, true, true,
         plat::SURF_SYSTEMMEMORY},
        {"blit from system memory", 0x42, 2, 0, false, 1, true, true, plat::SURF_SYSTEMMEMORY},
        {"system-memory primary (the game's)", 0x14, 2, 0, false, 1, true, true,
         plat::SURF_SYSTEMMEMORY},
        {"memory hidden window", 0x08, 2, 0, false, 1, false, true, 0},
        {"one page", 0x00, 1, 0, false, 1, false, false, 0},
        {"chains refused: no flipping", 0x00, 2, 0, true, 1, true, true, plat::SURF_VIDEOMEMORY},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        displaypages = c.pages;
        plat::surfacerefuse(c.refuse, c.refusechains);
        open(c.options);
        const displaycontext &ctx = maindisplay;
        EXPECT_EQ(ctx.flipcount, c.flipcount);
        EXPECT_EQ(ctx.back != nullptr, c.backsurface);
        EXPECT_EQ(gethiddenwindow() != nullptr, c.hidden);
        EXPECT_EQ(ctx.width, 640);
        EXPECT_EQ(ctx.bpp, 16);
        if (c.backsurface) {
            plat::SurfaceInfo info;
            ASSERT_TRUE(plat::surfaceinfo(ctx.back, info));
            EXPECT_TRUE(info.kinds & c.backkinds) << std::hex << info.kinds;
        }
        if (c.hidden) {
            // Two frames: what the second shows is the second picture, whole.
            hiddenwindow();
            picture(0x001F, 0xF800, 100, 50);
            pageflip();
            hiddenwindow();
            picture(0x07E0, 0xFFFF, 200, 300);
            pageflip();
            // No window shows pictures here: a flip is on the screen at once, and there is no
            // refresh to wait for.
            EXPECT_EQ(flipdone(nullptr), 1);
            EXPECT_EQ(invblank(nullptr), 1);
        } else {
            displaywindow();
            picture(0x07E0, 0xFFFF, 200, 300);
            resetwindow();
        }
        EXPECT_EQ(framepixel(0, 0), shown565(0x07E0));
        EXPECT_EQ(framepixel(639, 479), shown565(0x07E0));
        EXPECT_EQ(framepixel(205, 305), 0xFFFFFFu);
        EXPECT_EQ(framepixel(105, 55), shown565(0x07E0)) << "the first picture is gone";
        EXPECT_EQ(displaylockdepth(), 0);
        EXPECT_FALSE(issurfacelocked());
        restoregraphics();
        plat::surfacerefuse(0, false);
    }
}

TEST_F(Display, ThreePagesAreRefusedAndTheLockIsLeftFree) {
    displaypages = 3;
    displayoptions = 0x00;
    selectdisplaymode(640, 480, 16);
    EXPECT_FALSE(displayopen());
    EXPECT_STREQ(ddrawerror, "ONLY 1 OR 2 VIDEO PAGES SUPPORTED.");
    EXPECT_EQ(displaylockdepth(), 0);
    EXPECT_TRUE(displaylockfree());
    EXPECT_EQ(maindisplay.primary, nullptr);
}

TEST_F(Display, ModeIndexBeyondTheTableAndTheDefault) {
    open(0x14);
    const int32_t count = maindisplay.modecount;
    ASSERT_EQ(count, 16);
    uint32_t first[5];
    ASSERT_EQ(getmodeinfo(0, first), 1);
    EXPECT_EQ(sendgraphicsrequest(WINMSG_SETDISPLAYMODE, count), nullptr);
    EXPECT_EQ(maindisplay.width, int32_t(first[0]));
    EXPECT_EQ(maindisplay.height, int32_t(first[1]));
    EXPECT_EQ(maindisplay.bpp, first[2]);
    EXPECT_EQ(plat::headlesswindow().picturewidth, 320);
    EXPECT_EQ(sendgraphicsrequest(WINMSG_SETDISPLAYMODE, -1), nullptr);
    EXPECT_EQ(maindisplay.width, 640);
    EXPECT_EQ(maindisplay.height, 480);
    EXPECT_EQ(maindisplay.bpp, 16);
    uint32_t info[5];
    EXPECT_EQ(getmodeinfo(count, info), 0);
    EXPECT_EQ(info[0], 0u);
    EXPECT_EQ(getnummodes(), count);
}

TEST_F(Display, TheSearchTakesTheNearestModeAndFallsBack) {
    using M = plat::DisplayMode;
    struct Case {
        std::vector<M> modes;
        int32_t width, height, depth; // wished for
        M got;                        // {0,0,0}: nothing opened
    } cases[] = {
        {{{640, 480, 16}, {800, 600, 16}}, 700, 500, 16, {800, 600, 16}},
        {{{1024, 768, 16}, {800, 600, 16}, {800, 640, 16}}, 640, 480, 16, {800, 600, 16}},
        {{{320, 240, 16}, {640, 480, 16}}, 0, 0, 0, {640, 480, 16}},
        {{{1024, 768, 8}, {640, 480, 8}}, 640, 480, 16, {640, 480, 8}},
        {{{320, 240, 8}}, 640, 480, 16, {320, 240, 8}},   // smaller at 16 bits, then at 8
        {{{1280, 960, 16}}, -1, -1, 16, {1280, 960, 16}}, // -1: 1024 x 768
        {{{640, 480, 8}}, 640, 480, -1, {640, 480, 8}},   // depth -1: 8 bits
        {{{640, 480, 24}}, 640, 480, 16, {0, 0, 0}},      // no depth fits, no default mode
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        plat::setdisplaymodes(c.modes.data(), int32_t(c.modes.size()));
        displayoptions = 0x14;
        selectdisplaymode(c.width, c.height, c.depth);
        if (c.got.width) {
            ASSERT_TRUE(displayopen());
            EXPECT_EQ(screenwidth, c.got.width);
            EXPECT_EQ(screenheight, c.got.height);
            EXPECT_EQ(screendepthbits, c.got.bits);
        } else {
            EXPECT_FALSE(displayopen());
            EXPECT_TRUE(displayoptions & 0x80) << "the second attempt was made";
        }
        restoregraphics();
    }
}

TEST_F(Display, ARequestWaitsWhileTheProgramIsInTheBackground) {
    open(0x14);
    plat::WindowEvent lost;
    lost.type = plat::EventType::Focus;
    lost.down = false;
    plat::headlesspush(lost);
    for (int i = 0; i < 2000 && appactive(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(appactive());
    const int32_t posts = grfop_posts;
    std::thread comeback([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        plat::WindowEvent gained;
        gained.type = plat::EventType::Focus;
        gained.down = true;
        plat::headlesspush(gained);
    });
    const char *outcome = sendgraphicsrequest(WINMSG_SETDISPLAYMODE, -1);
    comeback.join();
    EXPECT_EQ(outcome, nullptr);
    EXPECT_GE(grfop_posts - posts, 2) << "the request was sent again once active";
    EXPECT_TRUE(maindisplay.primary);
}

TEST_F(Display, LockingTheLockedSurfaceAgainDoesNothing) {
    open(0x14);
    hiddenwindow();
    ASSERT_TRUE(issurfacelocked());
    const uint64_t locks = plat::surfacelocks();
    const int32_t depth = displaylockdepth();
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(setwindow(gethiddenwindow()), 1);
    EXPECT_EQ(plat::surfacelocks(), locks);
    EXPECT_EQ(displaylockdepth(), depth);
    // Another surface: the first is unlocked first.
    displaywindow();
    EXPECT_EQ(plat::surfacelocks(), locks + 1);
    EXPECT_EQ(displaylockdepth(), 1);
    EXPECT_EQ(maindisplay.locked, maindisplay.primary);
    resetwindow();
    EXPECT_EQ(displaylockdepth(), 0);
    EXPECT_FALSE(issurfacelocked());
}

TEST_F(Display, ALostSurfaceIsRestoredInTheNextLock) {
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "plain");
        open(0x14);
        hiddenwindow();
        picture(0x001F, 0xF800, 0, 0);
        pageflip();
        const int32_t changes = displaychanges.load();
        plat::surfacesetlost(maindisplay.back, plat::LostKind::Restorable);
        plat::surfacesetlost(maindisplay.primary, plat::LostKind::Restorable);
        if (nested) takedisplay(); // as pageflip holds it around its own locks
        hiddenwindow();
        EXPECT_EQ(currentwindow.surface, maindisplay.back) << "locked, not the fallback";
        EXPECT_FALSE(plat::surfacelost(maindisplay.primary)) << "the primary came back too";
        EXPECT_GT(displaychanges.load(), changes) << "screens are told to redraw";
        picture(0x07E0, 0xF800, 0, 0);
        resetwindow();
        if (nested) releasedisplay();
        pageflip();
        EXPECT_EQ(framepixel(20, 20), shown565(0x07E0));
        restoregraphics();
    }
}

// Polls for up to five seconds.
template <typename F> bool WaitUntil(F done) {
    for (int i = 0; i < 500 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

// Hiding the window loses its surfaces for real: the next lock restores them and screens are
// told to redraw.
TEST_F(Display, AHiddenWindowLosesTheSurfacesAndTheNextLockRestoresThem) {
    open(0x14);
    hiddenwindow();
    picture(0x001F, 0xF800, 0, 0);
    pageflip();
    const int32_t changes = displaychanges.load();
    hidemainwindow(1);
    ASSERT_TRUE(WaitUntil([] { return plat::surfacelost(maindisplay.primary); }));
    hidemainwindow(0);
    hiddenwindow();
    EXPECT_EQ(currentwindow.surface, maindisplay.back) << "locked, not the fallback";
    EXPECT_FALSE(plat::surfacelost(maindisplay.primary));
    EXPECT_GT(displaychanges.load(), changes);
    picture(0x07E0, 0xF800, 0, 0);
    pageflip();
    EXPECT_EQ(framepixel(20, 20), shown565(0x07E0));
    restoregraphics();
}

TEST_F(Display, ASurfaceThatStaysBrokenSetsTheDisplayUpAgainOutsideTheLock) {
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "plain");
        open(0x14);
        plat::surfacesetlost(maindisplay.back, plat::LostKind::Broken);
        const plat::Surface *broken = maindisplay.back;
        const int32_t changes = displaychanges.load();
        if (nested) takedisplay();
        hiddenwindow();
        // The lock failed: drawing goes to the fallback window.
        EXPECT_EQ(currentwindow.surface, nullptr);
        EXPECT_EQ(currentwindow.width, 8);
        if (nested) {
            EXPECT_EQ(maindisplay.back, broken) << "nothing is rebuilt under the lock";
            releasedisplay();
        }
        // Once the lock was let go the display was set up again, with new surfaces.
        ASSERT_TRUE(displayopen());
        EXPECT_GT(displaychanges.load(), changes);
        hiddenwindow();
        EXPECT_EQ(currentwindow.surface, maindisplay.back);
        picture(0xF800, 0, 0, 0);
        pageflip();
        EXPECT_EQ(framepixel(320, 240), 0xFF0000u);
        restoregraphics();
    }
}

TEST_F(Display, EightBitModesShowThroughThePalette) {
    open(0x14, 640, 480, 8);
    EXPECT_EQ(maindisplay.bpp, 8);
    const uint8_t colours[] = {0x10, 0x20, 0x30, 0xFF, 0x80, 0x00};
    rgbpalette(40, 2, colours);
    hiddenwindow();
    picture(40, 41, 0, 0);
    pageflip();
    EXPECT_EQ(framepixel(5, 5), 0xFF8000u);
    EXPECT_EQ(framepixel(50, 50), 0x102030u);
    uint32_t held[256];
    getwinpalette(nullptr, held);
    EXPECT_EQ(held[41], 0xFFFF8000u);
    // A palette change shows without a new frame.
    const uint8_t blue[] = {0, 0, 0xFF};
    rgbpalette(41, 1, blue);
    EXPECT_EQ(framepixel(5, 5), 0x0000FFu);
    // A 16-bit mode keeps the palette in the shadow only.
    restoregraphics();
    open(0x14, 640, 480, 16);
    const uint32_t calls = uint32_t(displaypalettecalls);
    rgbpalette(41, 1, colours);
    EXPECT_EQ(uint32_t(displaypalettecalls), calls + 1);
    getwinpalette(nullptr, held);
    EXPECT_EQ(held[41], 0xFF0000FFu) << "the display keeps what it had";
}

TEST_F(Display, TheGraphicsStartUpBuildsTheRowTableFirst) {
    restoregraphics();
    ASSERT_EQ(rowtbl, nullptr);
    open(0x14);
    EXPECT_NE(rowtbl, nullptr);
    EXPECT_NE(fallbackwindow, nullptr);
    EXPECT_EQ(fallbackwindow->bpp, 16);
    EXPECT_EQ(getmainwindow(), &displaywindowrec);
    EXPECT_EQ(displaywindowrec.stride, screenpitch);
    EXPECT_GT(screenpitch, 640 * 2) << "the pitch is padded";
    restoregraphics();
    EXPECT_EQ(rowtbl, nullptr);
}

TEST(DisplayDeathTest, WaitingCallsRefuseToRunWithASurfaceLocked) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            initthreads();
            plat::setwindowbackend(plat::WindowBackend::Headless);
            displayoptions = 0x14;
            selectdisplaymode(640, 480, 16);
            hiddenwindow();
            int32_t handle = 0;
            openhandlea("nothing", &handle, nullptr, nullptr, 0);
        },
        ::testing::ExitedWithCode(3), "openhandlea - DO NOT CALL WITH SURFACE LOCKED");
}

// ---- video windows ---------------------------------------------------------------------------

namespace {

class VideoWindows : public Display {
protected:
    void SetUp() override {
        Display::SetUp();
        open(0x14);
    }
    // A video window of w x h filled with value, its clip box whole.
    window *filled(int32_t w, int32_t h, uint32_t value) {
        window *v = videowindowdefadr(w, h, 0, 0, DDSCAPS_OFFSCREENPLAIN);
        if (v) fillvideowindow(v, 0, 0, w, h, value);
        return v;
    }
    static void release(window *v) {
        plat::Surface *s = static_cast<plat::Surface *>(v->surface);
        freevideowindow(v);
        freesurface(nullptr, s);
    }
};

} // namespace

TEST_F(VideoWindows, MovesAreClippedToTheDestination) {
    window *source = filled(100, 100, 0);
    ASSERT_NE(source, nullptr);
    // Column i of the source holds i + 1.
    for (int32_t x = 0; x < 100; ++x)
        fillvideowindow(source, x, 0, 1, 100, uint32_t(x + 1));
    window *hidden = gethiddenwindow();
    fillvideowindow(hidden, 0, 0, 640, 480, 0xFFFF);
    movevideowindow(source, hidden, -20, 10, 0);
    EXPECT_EQ(windowpixel(hidden, 0, 10), 21u) << "source column 20 lands on column 0";
    EXPECT_EQ(windowpixel(hidden, 79, 109), 100u);
    EXPECT_EQ(windowpixel(hidden, 80, 10), 0xFFFFu);
    EXPECT_EQ(windowpixel(hidden, 0, 9), 0xFFFFu);
    EXPECT_EQ(windowpixel(hidden, 0, 110), 0xFFFFu);
    // A clip box on the destination cuts the move too; outside it nothing happens.
    hidden->minx = 300;
    hidden->maxx = 310;
    movevideowindow(source, hidden, 250, 0, 0);
    EXPECT_EQ(windowpixel(hidden, 300, 0), 51u);
    EXPECT_EQ(windowpixel(hidden, 309, 0), 60u);
    EXPECT_EQ(windowpixel(hidden, 310, 0), 0xFFFFu);
    movevideowindow(source, hidden, 700, 0, 0);
    hidden->minx = 0;
    hidden->maxx = 640;
    // Reads take the destination's size from the source, cut at the source's edges.
    window *small = filled(10, 10, 7);
    readvideowindow(source, small, 95, -3);
    EXPECT_EQ(windowpixel(small, 0, 3), 96u);
    EXPECT_EQ(windowpixel(small, 4, 9), 100u);
    EXPECT_EQ(windowpixel(small, 5, 3), 7u) << "beyond the source's right edge";
    EXPECT_EQ(windowpixel(small, 0, 2), 7u) << "above the source";
    release(small);
    release(source);
}

TEST_F(VideoWindows, ScaledCopiesRoundAndClip) {
    window *source = filled(8, 8, 0x1234);
    window *target = filled(32, 32, 0);
    ASSERT_NE(target, nullptr);
    struct Case {
        int32_t sx, sy, w, h, dx, dy, scale;
        int32_t x0, y0, x1, y1; // what turned 0x1234 in the target (end exclusive)
    } cases[] = {
        {0, 0, 8, 8, 0, 0, 0x8000, 0, 0, 4, 4},        // halved
        {0, 0, 3, 3, 2, 2, 0x18000, 2, 2, 7, 7},       // 3 x 3 to 5 x 5 (4.5 rounds up)
        {4, 4, 8, 8, 0, 0, 0x10000, 0, 0, 4, 4},       // the source cut at its own edge
        {0, 0, 8, 8, 28, 30, 0x20000, 28, 30, 32, 32}, // the landing cut at the target's
        {-4, 0, 8, 2, 0, 0, 0x10000, 4, 0, 8, 2},      // a source left of 0
    };
    for (const Case &c : cases) {
        fillvideowindow(target, 0, 0, 32, 32, 0);
        copyvideowindow(source, c.sx, c.sy, c.w, c.h, target, c.dx, c.dy, c.scale, 0);
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x) {
                const bool in = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                ASSERT_EQ(windowpixel(target, x, y), in ? 0x1234u : 0u)
                    << "case at " << c.dx << "," << c.dy << " pixel " << x << "," << y;
            }
    }
    release(target);
    release(source);
}

TEST_F(VideoWindows, ANewPitchTakesANewRowRun) {
    window *v = filled(16, 4, 0);
    ASSERT_NE(v, nullptr);
    updatevideowindow(v, 1000, v->pixels);
    EXPECT_EQ(v->stride, 1000);
    ASSERT_NE(v->rowtable, nullptr);
    for (int32_t y = 0; y < 4; ++y)
        EXPECT_EQ(v->rowtable[y], y * 1000);
    // The clip box is kept inside the window.
    v->maxx = 50;
    v->minx = 40;
    updatevideowindow(v, 1000, v->pixels);
    EXPECT_EQ(v->minx, 16);
    EXPECT_EQ(v->maxx, 16);
    release(v);
}

TEST(VideoWindowDeathTest, SizesBeyondTheLimitAndPlainWindowsAreRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(makevideowindow(1281, 10, 4096, 16, 0, nullptr, nullptr),
                ::testing::ExitedWithCode(3),
                "makevideowindow - INVALID WINDOW DIMENSIONS\nrequested: 1281x10 maximum: "
                "1280x1024");
    EXPECT_EXIT(
        {
            window w{};
            movevideowindow(&w, &w, 0, 0, 0);
        },
        ::testing::ExitedWithCode(3), "movevideowindow - MUST BE CALLED WITH TWO VIDEO WINDOWS");
}

// ---- on a real window ------------------------------------------------------------------------

namespace {

constexpr uint16_t kField = 0x0210, kSprite = 0xFFE0;
constexpr int32_t kSpriteSize = 24, kFrames = 120;

// Where the moving sprite is in a frame.
int32_t spritex(int frame) {
    return 100 + 3 * frame;
}
int32_t spritey(int frame) {
    return 80 + 2 * frame;
}

// Takes a picture of the whole X screen with an outside program and prints the bounding boxes
// of two colours in it ("name left top right bottom", right and bottom exclusive).
const char kGrabber[] = R"(import os, sys
from PIL import ImageChops, ImageGrab
im = ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")
print("screen", *im.size)
for name, colour in (("field", sys.argv[1]), ("sprite", sys.argv[2])):
    want = [int(colour[i:i + 2], 16) for i in (0, 2, 4)]
    masks = [c.point(lambda v, w=w: 255 if v == w else 0) for c, w in zip(im.split(), want)]
    mask = ImageChops.multiply(ImageChops.multiply(masks[0], masks[1]), masks[2])
    print(name, *(mask.getbbox() or (0, 0, 0, 0)))
)";

std::string hexcolour(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%06x", rgb);
    return text;
}

} // namespace

// Run by the test below inside Xvfb with the SDL backend: 120 frames of a moving square, then a
// picture of the screen taken by another program while the window shows the last frame.
TEST(DisplayEndToEnd, DISABLED_SpriteChild) {
    initthreads();
    plat::setwindowbackend(plat::WindowBackend::Sdl);
    setbuf(stdout, nullptr);
    windowtitle = "Varnoby display test";
    displayoptions = 0x14;
    selectdisplaymode(640, 480, 16);
    ASSERT_TRUE(displayopen()) << "no display";
    std::printf("mode %dx%dx%d\n", screenwidth, screenheight, screendepthbits);
    // Each flip: is it pending at once, and does it reach the screen (within a second)? The
    // vertical blank just after the vertical-blank wait, and again well inside the refresh.
    int pending = 0, shown = 0, blankatwait = 0, blanklater = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        hiddenwindow();
        clearwindow(kField);
        fillrect(spritex(frame), spritey(frame), kSpriteSize, kSpriteSize, kSprite);
        pageflip();
        pending += flipdone(nullptr) == 0;
        waitvbl();
        blankatwait += invblank(nullptr);
        for (int ms = 0; ms < 1000 && !flipdone(nullptr); ++ms)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        shown += flipdone(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(6));
        blanklater += invblank(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("flipped %d frames\n", kFrames);
    std::printf("flips pending %d shown %d\n", pending, shown);
    std::printf("blank at the wait %d later %d\n", blankatwait, blanklater);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string script = (std::filesystem::temp_directory_path() /
                                ("grab" + std::to_string(std::random_device{}()) + ".py"))
                                   .string();
    std::ofstream(script) << kGrabber;
    const std::string command = "/usr/bin/python3 " + script + " " + hexcolour(shown565(kField)) +
                                " " + hexcolour(shown565(kSprite));
    std::FILE *grab = popen(command.c_str(), "r");
    ASSERT_NE(grab, nullptr);
    char line[256];
    while (std::fgets(line, sizeof line, grab))
        std::printf("%s", line);
    pclose(grab);
    std::filesystem::remove(script);
    restoregraphics();
    plat::exitprocess(0);
}

TEST(DisplayEndToEnd, AMovingSpriteReachesTheRealWindow) {
    if (std::string why = testsupport::xvfbunavailable(true); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    const std::string log = testsupport::runselfinxvfb("DisplayEndToEnd.DISABLED_SpriteChild", 120);
    ASSERT_NE(log.find("mode 640x480x16"), std::string::npos) << log;
    ASSERT_NE(log.find("flipped 120 frames"), std::string::npos) << log;
    int fl = 0, ft = 0, fr = 0, fb = 0, sl = 0, st = 0, sr = 0, sb = 0;
    const size_t field = log.find("field ");
    const size_t sprite = log.find("sprite ");
    ASSERT_NE(field, std::string::npos) << log;
    ASSERT_NE(sprite, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + field, "field %d %d %d %d", &fl, &ft, &fr, &fb), 4);
    ASSERT_EQ(std::sscanf(log.c_str() + sprite, "sprite %d %d %d %d", &sl, &st, &sr, &sb), 4);
    // The field is the window's whole picture; the square is where the last frame put it, in the
    // colour it was drawn in, and nowhere else.
    EXPECT_EQ(fr - fl, 640) << log;
    EXPECT_EQ(fb - ft, 480) << log;
    EXPECT_EQ(sl - fl, spritex(kFrames - 1)) << log;
    EXPECT_EQ(st - ft, spritey(kFrames - 1)) << log;
    EXPECT_EQ(sr - sl, kSpriteSize) << log;
    EXPECT_EQ(sb - st, kSpriteSize) << log;
    EXPECT_NE(log.find("exit=0"), std::string::npos) << log;
    // The window answers for its flips: pending until shown, and every one shown. The blank
    // follows its pictures: found after the wait more often than 6 ms into a refresh. The
    // blank lasts 1.4 ms, and a loaded machine delays many checks past it (54 of 120 found
    // with the load at 36 on 8 cores; 24 of 120, against 12 later, on two cores that a whole
    // run of the tests kept busy), so the bounds are loose; an answer that ignored the
    // pictures (always or never in the blank) fails them all the same.
    int pending = -1, shown = -1, blankatwait = -1, blanklater = -1;
    const size_t flips = log.find("flips pending ");
    const size_t blank = log.find("blank at the wait ");
    ASSERT_NE(flips, std::string::npos) << log;
    ASSERT_NE(blank, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + flips, "flips pending %d shown %d", &pending, &shown), 2);
    ASSERT_EQ(std::sscanf(log.c_str() + blank, "blank at the wait %d later %d", &blankatwait,
                          &blanklater),
              2);
    EXPECT_GT(pending, 0) << log;
    EXPECT_EQ(shown, kFrames) << log;
    EXPECT_GE(blankatwait, kFrames / 10) << log;
    EXPECT_LT(blanklater, kFrames / 2) << log;
    EXPECT_GT(blankatwait, blanklater) << log;
}
