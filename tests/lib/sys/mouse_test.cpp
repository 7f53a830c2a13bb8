/*
 * Takes the mouse state through one long scenario: screen size, limits, position set by
 * setmousepos and by mousemoved, then the show count. The steps share that state, so each one
 * starts from what the step before it left.
 */
#include "lib/sys/mouse.h"

#include <gtest/gtest.h>

TEST(Mouse, PositionsStayInsideTheLimits) {
    setmousescreen(640, 480);
    initmouse();
    int32_t left, top, right, bottom;
    getmouselimits(&left, &top, &right, &bottom);
    EXPECT_EQ(right, 640) << "the limits start as the screen";
    EXPECT_EQ(bottom, 480);
    struct Case {
        int32_t x, y, wantx, wanty;
    } cases[] = {{700, -5, 639, 0}, {-3, 900, 0, 479}, {320, 240, 320, 240}, {639, 479, 639, 479}};
    // The right and bottom limits are exclusive: with 640 and 480 the last position is 639, 479,
    // so 700 comes back as 639 and 900 as 479.
    for (const Case &c : cases) {
        setmousepos(c.x, c.y);
        int32_t x, y;
        getmouse(nullptr, &x, &y);
        EXPECT_EQ(x, c.wantx) << c.x;
        EXPECT_EQ(y, c.wanty) << c.y;
        mousemoved(c.x, c.y, 3, 0);
        int32_t buttons;
        getmouse(&buttons, &x, &y);
        EXPECT_EQ(x, c.wantx) << "reported " << c.x;
        EXPECT_EQ(y, c.wanty);
        EXPECT_EQ(buttons, 3);
    }
    // Narrower limits move the position inside them at once.
    setmousepos(600, 400);
    setmouselimits(100, 100, 200, 150);
    int32_t x, y;
    getmouse(nullptr, &x, &y);
    EXPECT_EQ(x, 199);
    EXPECT_EQ(y, 149);
    // The published position comes with a read; show and hide nest.
    EXPECT_EQ(readmouse(), 3);
    EXPECT_EQ(mousex.load(), 199);
    showmouse();
    showmouse();
    hidemouse();
    EXPECT_EQ(mouseshowncount(), 1);
    // Two shows and one hide left the count at 1; initmouse sets it back to 0.
    initmouse();
    EXPECT_EQ(mouseshowncount(), 0);
    setmousescreen(0, 0);
}
