#include "game/frontend/feslider.h"

#include "game/frontend/feservices.h"

#include "fefixture.h"
#include "lib/gfx/shape.h"
#include "mkdata/shapewriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int32_t> &gSounds = SoundsSent();

// A horizontal slider: track at (100, 100), 110 long (travel 100), range 10.
class FrontEndSlider : public ::testing::Test {
protected:
    void SetUp() override {
        RecordSounds();
        FESLIDER_Init(&slider, 100, 100, 110, 1, 2, 10, 1);
        FEWIDGET_Enable(&slider);
        input = FEInput{};
        input.live = 1;
        gFEDragging = 0;
    }
    void TearDown() override { FE_SetServices({}); }
    int32_t ClickAt(int32_t x, int32_t y) {
        input.clickFlag = 1;
        input.clickx = 2 * x;
        input.clicky = 2 * y;
        int32_t value = -1;
        const int32_t moved = FESLIDER_Update(&slider, &input, &value);
        input.clickFlag = 0;
        return moved ? value : -1;
    }
    void PointerAt(int32_t x, int32_t y, bool held) {
        input.prevx = input.x;
        input.prevy = input.y;
        input.x = 2 * x;
        input.y = 2 * y;
        input.pressState = held ? 1 : 0;
    }
    Slider slider;
    FEInput input;
};

TEST_F(FrontEndSlider, PositionsFractionsAndRanges) {
    EXPECT_EQ(slider.travel, 100);
    FESLIDER_SetFraction(&slider, 65536);
    FESLIDER_SetFraction(&slider, -1);
    EXPECT_EQ(slider.fraction, 0) << "out of range: nothing changes";
    FESLIDER_SetFraction(&slider, 32768);
    EXPECT_EQ(slider.value, 5);
    EXPECT_EQ(slider.thumbX, 100 + 50);
    FESLIDER_SetPos(&slider, 11);
    FESLIDER_SetPos(&slider, -1);
    EXPECT_EQ(slider.value, 5);
    FESLIDER_SetPos(&slider, 10);
    EXPECT_EQ(slider.fraction, 65535);
    EXPECT_EQ(slider.thumbX, 200);
    // A new range keeps the fraction and gives the value again.
    FESLIDER_SetPos(&slider, 4);
    const int32_t fraction = slider.fraction;
    FESLIDER_SetRange(&slider, 50);
    EXPECT_EQ(slider.fraction, fraction);
    EXPECT_EQ(slider.value, int32_t(int64_t(fraction) * 50 / 65535));
    // Range 0: nothing moves it, and position 0 is fraction 0.
    FESLIDER_SetRange(&slider, 0);
    FESLIDER_SetPos(&slider, 0);
    EXPECT_EQ(slider.fraction, 0);
    EXPECT_EQ(ClickAt(150, 104), -1);
    EXPECT_EQ(slider.value, 0);
}

TEST_F(FrontEndSlider, ClicksOnTheTrack) {
    struct Case {
        int32_t x;  // half-resolution, on the track's row
        int32_t at; // the value before
        int32_t value;
    } cases[] = {
        {150, 0, 4},   // the middle: fraction 32767, value 4.99 cut to 4
        {209, 0, 10},  // beyond the travel's end: the end
        {101, 10, 0},  // before the travel's start: 0
        {100, 10, -1}, // the track's edge: outside
        {210, 0, -1},  // the other edge
        {105, 0, -1},  // on the thumb: no click on the track
    };
    for (const Case &c : cases) {
        FESLIDER_SetPos(&slider, c.at);
        EXPECT_EQ(ClickAt(c.x, 104), c.value) << c.x;
    }
    EXPECT_TRUE(gSounds.empty()) << "the track is silent";
}

TEST_F(FrontEndSlider, ArrowsStepAndStopSilently) {
    std::vector<ShapeEntry> shapes;
    for (const char *tag : {"dnor", "dfoc", "ddow", "inor", "ifoc", "idow"})
        shapes.push_back({tag, {makeshapeimage(SHAPE_16, 16, 16, std::vector<uint32_t>(256, 5))}});
    const std::vector<uint8_t> bank = writeshapebank(shapes);
    const shape *sets[6];
    findshapes(bank.data(), "dnordfocddowinorifocidow", const_cast<shape **>(sets));
    FESLIDER_InitArrows(&slider, sets, 7, 8);
    // Half the picture's 8 units: decrease at x - 5, increase after the track, both 3 up.
    EXPECT_EQ(slider.arrows[0].x, 95);
    EXPECT_EQ(slider.arrows[1].x, 211);
    EXPECT_EQ(slider.arrows[0].y, 97);
    const int32_t dx = slider.arrows[0].x + 2, ix = slider.arrows[1].x + 2, y = 99;
    EXPECT_EQ(ClickAt(dx, y), -1) << "at 0 the decrease arrow leaves 0";
    EXPECT_EQ(slider.value, 0);
    EXPECT_EQ(slider.changed, 1);
    EXPECT_TRUE(gSounds.empty()) << "and plays nothing";
    EXPECT_EQ(ClickAt(ix, y), 1);
    ASSERT_EQ(gSounds.size(), 1u);
    EXPECT_EQ(gSounds[0], FESOUND_STEP);
    FESLIDER_SetPos(&slider, 10);
    gSounds.clear();
    EXPECT_EQ(ClickAt(ix, y), -1);
    EXPECT_EQ(slider.value, 10);
    EXPECT_TRUE(gSounds.empty());
    // A vertical slider's arrows step with the other sound, above and below the track.
    Slider upright;
    FESLIDER_Init(&upright, 50, 40, 60, 1, 2, 5, 0);
    FESLIDER_InitArrows(&upright, sets, 1, 2);
    EXPECT_EQ(upright.arrows[0].y, 40 - 6);
    EXPECT_EQ(upright.arrows[1].y, 40 + 60 + 3);
    FEWIDGET_Enable(&upright);
    input.clickFlag = 1;
    input.clickx = 2 * (upright.arrows[1].x + 2);
    input.clicky = 2 * (upright.arrows[1].y + 2);
    int32_t v = 0;
    EXPECT_EQ(FESLIDER_Update(&upright, &input, &v), 1);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(gSounds.back(), FESOUND_VSTEP);
}

TEST_F(FrontEndSlider, DraggingInsideTheBand) {
    // A press on the thumb starts the drag.
    PointerAt(104, 104, true);
    int32_t v = -1;
    EXPECT_EQ(FESLIDER_Update(&slider, &input, &v), 0);
    EXPECT_EQ(slider.dragging, 1);
    EXPECT_EQ(gFEDragging, 1);
    // Moving along, even far off the track's rows (the band is the track's columns).
    PointerAt(170, 30, true);
    EXPECT_EQ(FESLIDER_Update(&slider, &input, &v), 1);
    EXPECT_EQ(v, 6) << "70 of 100 is fraction 45,874, value 6.99 cut to 6";
    EXPECT_EQ(slider.changed, 2);
    EXPECT_EQ(slider.thumbX, 170);
    // Past the track's end the band ends: the drag with it.
    PointerAt(230, 104, true);
    EXPECT_EQ(FESLIDER_Update(&slider, &input, &v), 0);
    EXPECT_EQ(slider.changed, -1);
    EXPECT_EQ(slider.dragging, 0);
    EXPECT_EQ(gFEDragging, 0);
    EXPECT_EQ(slider.value, 6);
    // Letting go inside the band ends it too.
    PointerAt(slider.thumbX + 2, 104, true);
    FESLIDER_Update(&slider, &input, &v);
    EXPECT_EQ(slider.dragging, 1);
    PointerAt(slider.thumbX + 2, 104, false);
    FESLIDER_Update(&slider, &input, &v);
    EXPECT_EQ(slider.dragging, 0);
    // A vertical slider's band is its track's rows across the whole screen.
    Slider upright;
    FESLIDER_Init(&upright, 50, 40, 60, 1, 2, 5, 0);
    FEWIDGET_Enable(&upright);
    PointerAt(52, 44, true);
    FESLIDER_Update(&upright, &input, &v);
    ASSERT_EQ(upright.dragging, 1);
    PointerAt(300, 90, true);
    EXPECT_EQ(FESLIDER_Update(&upright, &input, &v), 1);
    EXPECT_EQ(v, 5);
}

TEST_F(FrontEndSlider, ShortTracksHaveNoTravel) {
    for (int32_t length : {10, 5, 0}) {
        FESLIDER_Init(&slider, 100, 100, length, 1, 2, 10, 1);
        FEWIDGET_Enable(&slider);
        EXPECT_EQ(slider.travel, 0) << length;
        FESLIDER_SetPos(&slider, 7);
        EXPECT_EQ(slider.thumbX, 100);
        EXPECT_EQ(ClickAt(100 + length / 2, 104), -1);
        PointerAt(101, 104, true);
        int32_t v;
        FESLIDER_Update(&slider, &input, &v);
        PointerAt(103, 104, true);
        FESLIDER_Update(&slider, &input, &v);
        EXPECT_EQ(slider.value, 7) << length;
    }
    // Disabled or without an input record: no change.
    FESLIDER_Init(&slider, 100, 100, 110, 1, 2, 10, 1);
    EXPECT_EQ(ClickAt(150, 104), -1);
    FEWIDGET_Enable(&slider);
    int32_t v;
    EXPECT_EQ(FESLIDER_Update(&slider, nullptr, &v), 0);
}

} // namespace
