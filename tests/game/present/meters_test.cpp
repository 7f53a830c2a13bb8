// The frame-rate bar: off it samples nothing and records nothing; the first metered frame only
// samples the tick count; frames within one tick count as 100 a second; the harmonic mean.
#include "viewfixture.h"

#include "game/present/dirtyrect.h"
#include "game/present/meters.h"

namespace {

using Meters = ViewTest;

TEST_F(Meters, SampleMeasureAndDraw) {
    OpenDisplay();
    GAME3D_Setup();
    ASSERT_NE(gGameDrawWindow, nullptr);
    setwindow(gGameDrawWindow);
    gFrameRateMeter = 0;
    gMeterTicks = -1;
    gMeterRate = 0.0;
    DISPLAY_DrawMeters();
    EXPECT_EQ(gMeterTicks, -1);
    EXPECT_EQ(DISPLAY_DirtyRectCurrent().size(), 0u);

    gFrameRateMeter = 1;
    DISPLAY_DrawMeters();
    EXPECT_EQ(gMeterTicks, int32_t(timerticks())) << "the first metered frame samples";
    EXPECT_EQ(gMeterRate, 0.0);
    EXPECT_EQ(DISPLAY_DirtyRectCurrent().size(), 0u);

    DISPLAY_DrawMeters(); // the same tick
    EXPECT_EQ(gMeterRate, 100.0);
    ASSERT_EQ(DISPLAY_DirtyRectCurrent().size(), 1u);
    const DirtyRect r = DISPLAY_DirtyRectCurrent()[0];
    // The bar's frame with two pixels around it, at the right edge from 0.3 of the height down.
    EXPECT_EQ(r.minx, 608 - 2);
    EXPECT_EQ(r.maxx, 621 + 2);
    EXPECT_EQ(r.miny, 144 - 2);
    EXPECT_EQ(r.maxy, 479 + 2);

    waitticks(2); // 50 frames a second
    DISPLAY_DrawMeters();
    EXPECT_NEAR(gMeterRate, 1.0 / (0.08 / 50.0 + 0.92 / 100.0), 1e-9);
    EXPECT_EQ(DISPLAY_MeterLength(480, 50.0), 240);
    gFrameRateMeter = 0;
}

} // namespace
