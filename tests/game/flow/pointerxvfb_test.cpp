// The mouse pointer through the real program under Xvfb: on team select the X driver moves the
// pointer from one place to another and back. Each picture holds the arrow exactly once, with
// its tip at the pointer (told by its outline and fill colours, pixel for pixel), and a place
// the arrow has left shows again what it showed before the arrow came.
// RealClock: PointerUnderXvfb
#include "support/dataset.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include "xvfbprogram.h"
#include "xvfbtools.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

namespace {

constexpr int kTeamSelect = 2;

// The arrow as the player sees it at rest: X outline, . fill, blank the screen behind it; the
// tip is the pointer's place.
const char *const kArrow[] = {
    "X           ", "XX          ", "X.X         ", "X..X        ", "X...X       ",
    "X....X      ", "X.....X     ", "X......X    ", "X.......X   ", "X........X  ",
    "X.........X ", "X......XXXXX", "X...X..X    ", "X..XX..X    ", "X.X  X..X   ",
    "XX   X..X   ", "X     X..X  ", "      X..X  ", "       XX   ",
};
constexpr int kArrowWidth = 12, kArrowHeight = 19;
// Black and pale yellow through the 16-bit display (black is the display's darkest blue-black).
constexpr uint32_t kOutline = Shown(0x0001);
constexpr uint32_t kFill = Shown(0xFFF5);

bool ArrowAt(const Picture &p, int x, int y) {
    if (x < 0 || y < 0 || x + kArrowWidth > kWidth || y + kArrowHeight > kHeight) return false;
    for (int row = 0; row < kArrowHeight; ++row)
        for (int col = 0; col < kArrowWidth; ++col) {
            const char c = kArrow[row][col];
            if (c == ' ') continue;
            const uint32_t seen = p[size_t(y + row) * kWidth + size_t(x + col)];
            if (seen != (c == 'X' ? kOutline : kFill)) return false;
        }
    return true;
}

// Every place where the whole arrow stands.
std::vector<std::pair<int, int>> Arrows(const Picture &p) {
    std::vector<std::pair<int, int>> found;
    if (p.size() != size_t(kWidth) * kHeight) return found;
    for (int y = 0; y + kArrowHeight <= kHeight; ++y)
        for (int x = 0; x + kArrowWidth <= kWidth; ++x)
            if (ArrowAt(p, x, y)) found.push_back({x, y});
    return found;
}

// The arrow's colours in a rectangle (the pixels of both classes).
int ArrowColoured(const Picture &p, int x, int y) {
    return CountIn(p, x - 8, y - 8, x + kArrowWidth + 8, y + kArrowHeight + 8,
                   [](int r, int g, int b) {
                       const uint32_t c = uint32_t(r << 16 | g << 8 | b);
                       return c == kFill;
                   });
}

// The picture once the arrow stands whole at (x, y) (a loaded machine draws the move late), or
// after 20 seconds as it is; kept under the run's name.
Picture ArrowMovedTo(ProgramCopy &c, int x, int y, const char *name) {
    for (int i = 0; i < 100; ++i) {
        const auto found = Arrows(c.grab());
        if (found.size() == 1 && found[0] == std::make_pair(x, y)) break;
        Sleep(200);
    }
    Sleep(300);
    return c.shot(name);
}

void Expect(const Picture &p, int x, int y, const char *name) {
    const auto found = Arrows(p);
    std::printf("%s: %zu arrow(s)", name, found.size());
    for (const auto &[ax, ay] : found)
        std::printf(" at (%d, %d)", ax, ay);
    std::printf("\n");
    ASSERT_EQ(found.size(), 1u) << name << ": one pointer on the screen";
    EXPECT_EQ(found[0], std::make_pair(x, y)) << name << ": its tip at the pointer";
}

} // namespace

// Run by the test below inside Xvfb.
TEST(PointerUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    TempDir scratch("pointer_"), runtime("pointer_rt_");
    const fs::path data = scratch.path / "data";
    ASSERT_EQ(testsupport::copydataset(GAME_MKDATA, data.string()), "");
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    ProgramCopy c{data, scratch.path / "pointer.log", 0, PicturesFolder(), "pointer", ""};
    ASSERT_TRUE(c.start(runtime.path)) << c.said();
    if (c.toTeamSelect()) {
        // Two places of the screen's middle, away from its buttons and the ticker.
        const int ax = 580, ay = 300, bx = 40, by = 330;
        c.point(bx, by);
        const Picture before = ArrowMovedTo(c, bx, by, "at_b");
        Expect(before, bx, by, "before");
        c.point(ax, ay);
        const Picture there = ArrowMovedTo(c, ax, ay, "at_a");
        Expect(there, ax, ay, "moved");
        EXPECT_GT(Differ(before, there, ax, ay, ax + kArrowWidth, ay + kArrowHeight), 40)
            << "the arrow covers what was there";
        c.point(bx, by);
        const Picture back = ArrowMovedTo(c, bx, by, "back_at_b");
        Expect(back, bx, by, "back");
        // Where the arrow was: as before it came, pixel for pixel, and none of its fill.
        const int changed =
            Differ(before, back, ax - 8, ay - 8, ax + kArrowWidth + 8, ay + kArrowHeight + 8);
        std::printf("old place: %d pixels changed, %d of the arrow's fill\n", changed,
                    ArrowColoured(back, ax, ay));
        EXPECT_EQ(changed, 0) << "the old place is put back";
        EXPECT_EQ(ArrowColoured(back, ax, ay), 0);
        EXPECT_GT(ArrowColoured(there, ax, ay), 40);
    }
    c.close();
    std::printf("the program said:\n%s\n", c.said().c_str());
    testsupport::xdriverclose();
}

TEST(PointerUnderXvfb, OnePointerFollowsTheMouseAndItsOldPlaceIsPutBack) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    // The shared data set written before the child's clock starts (see writedataset).
    ASSERT_EQ(testsupport::writedataset(GAME_MKDATA), "");
    const std::string log = testsupport::runselfinxvfb("PointerUnderXvfb.DISABLED_Child", 240);
    std::printf("%s\n", log.c_str());
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}

#endif
