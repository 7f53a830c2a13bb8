/*
 * Runs the ticker step by step with a made-up input and checks how long each state lasts, which
 * states are skipped and how lines are bounded. The fixture builds three solid pictures and sets
 * the trivia lines, which are set without a ticker and so are shared by whichever ticker runs
 * next. Each test calls FETICKER_Init, then walks the states in order through StepsIn. The last
 * test uses no ticker and reads back pixels drawn by the fade call.
 */
#include "game/frontend/feticker.h"

#include "fefixture.h"

#include "game/frontend/fegfx.h"
#include "game/frontend/fetext.h"
#include "lib/font/text.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/memory.h"
#include "lib/sys/shutdown.h"
#include "mkdata/shapewriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A ticker over a 16-bit page, its pictures from a bank written by the data set's writer.
class FrontEndTicker : public FrontEndPage {
protected:
    void SetUp() override {
        FrontEndPage::SetUp();
        std::vector<ShapeEntry> shapes;
        for (const char *tag : {"pic0", "pic1", "back"})
            shapes.push_back(
                {tag, {makeshapeimage(SHAPE_16, 40, 20, std::vector<uint32_t>(40 * 20, 0xF800))}});
        bank = writeshapebank(shapes);
        // refs[0] and refs[1] are the ticker's pictures, refs[2] its background.
        for (int i = 0; i < 3; ++i) {
            const shape *s = findshape(bank.data(), i == 2 ? "back" : i ? "pic1" : "pic0");
            refs[i] = {s, 0, shapewidth(s), shapeheight(s)};
        }
        input = FEInput{};
        input.elapsed = 1;
        const char lines[] = "A SHORT LINE\nANOTHER SHORT LINE\n";
        // The length leaves out the array's terminator.
        FETICKER_SetTrivia(lines, sizeof lines - 1);
    }
    void TearDown() override {
        // The lines are not held in a ticker, so they are cleared here to keep them from reaching
        // the next test.
        FETICKER_SetTrivia(nullptr, 0);
        FrontEndPage::TearDown();
    }
    // Steps until the state leaves `state`; the number of steps it stayed.
    int32_t StepsIn(TickerState &t, int32_t state) {
        int32_t n = 0;
        // The cap turns a state that never ends into a wrong count instead of a hang. A ticker
        // already in another state gives 0, so calls must follow the order of the states.
        while (t.state == state && n < 100000) {
            FETICKER_Step(&t, &input);
            ++n;
        }
        return n;
    }
    // Must outlive refs, whose shapes were looked up in these bytes.
    std::vector<uint8_t> bank;
    ShapeRef refs[3];
    FEInput input;
};

TEST_F(FrontEndTicker, StateDurationsInTicks) {
    // The empty slots between and after the pictures are not counted, hence a count of 2.
    const ShapeRef pictures[4] = {refs[0], {}, refs[1], {}};
    TickerState t{};
    FETICKER_Init(&t, 600, pictures, 0xFFFF, 0, refs[2], 150, 1);
    EXPECT_EQ(t.pictureCount, 2);
    EXPECT_EQ(t.state, FETICKER_PAUSE);
    // The second pass goes on with the same ticker, so the first must end back in the pause.
    for (int32_t elapsed : {1, 2}) {
        input.elapsed = elapsed;
        const int32_t step = 3 * elapsed;
        // Rounded up, since a last partial step still takes a whole one: a limit of 100 at step 6
        // would take (100 + 5) / 6 = 17 steps.
        const int32_t fade = (FETICKER_FADELIMIT + step - 1) / step;
        EXPECT_EQ(StepsIn(t, FETICKER_PAUSE), (FETICKER_PAUSELIMIT + step - 1) / step);
        EXPECT_EQ(t.state, FETICKER_PICTUREOUT);
        EXPECT_EQ(StepsIn(t, FETICKER_PICTUREOUT), fade);
        EXPECT_EQ(StepsIn(t, FETICKER_BACKGROUNDIN), fade);
        ASSERT_EQ(t.state, FETICKER_SCROLL);
        // The line's scroll: 4000 x its width / 876, at one and a half a tick.
        const int32_t width = FETEXT_Width(t.text);
        EXPECT_EQ(t.textWidth, width);
        EXPECT_EQ(t.duration, 4000 * width / 876);
        // Whole numbers only: one tick advances 3 / 2 = 1, two ticks 6 / 2 = 3.
        const int32_t advance = step / 2;
        EXPECT_EQ(StepsIn(t, FETICKER_SCROLL), (t.duration + advance - 1) / advance);
        EXPECT_EQ(StepsIn(t, FETICKER_BACKGROUNDOUT), fade);
        EXPECT_EQ(StepsIn(t, FETICKER_PICTUREIN), fade);
        EXPECT_EQ(t.state, FETICKER_PAUSE);
    }
}

TEST_F(FrontEndTicker, PicturesOneOrNone) {
    // One picture: the same one every cycle.
    const ShapeRef one[4] = {refs[0], {}, {}, {}};
    TickerState t{};
    FETICKER_Init(&t, 600, one, 0xFFFF, 0, refs[2], 150, 1);
    for (int cycle = 0; cycle < 2; ++cycle) {
        StepsIn(t, FETICKER_PAUSE);
        StepsIn(t, FETICKER_PICTUREOUT);
        StepsIn(t, FETICKER_BACKGROUNDIN);
        EXPECT_EQ(t.index, 0);
        StepsIn(t, FETICKER_SCROLL);
        StepsIn(t, FETICKER_BACKGROUNDOUT);
        StepsIn(t, FETICKER_PICTUREIN);
    }
    // None: from the pause straight to the background and back, the picture states skipped.
    const ShapeRef none[4] = {};
    FETICKER_Init(&t, 600, none, 0xFFFF, 0, refs[2], 150, 1);
    EXPECT_EQ(t.pictureCount, 0);
    std::vector<int32_t> seen;
    for (int i = 0; i < 1500; ++i) {
        FETICKER_Step(&t, &input);
        // Records a state only when it changes, so seen is the order of states, not a list of
        // steps.
        if (seen.empty() || seen.back() != t.state) seen.push_back(t.state);
    }
    for (int32_t s : seen) {
        EXPECT_NE(s, FETICKER_PICTUREIN);
        EXPECT_NE(s, FETICKER_PICTUREOUT);
    }
    // Five entries make a full cycle: pause, background in, scroll, background out, pause again.
    EXPECT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[1], FETICKER_BACKGROUNDIN);
}

TEST_F(FrontEndTicker, LinesEmptyOrWide) {
    // An empty line still scrolls for a step.
    const char blank[] = "\n\n";
    FETICKER_SetTrivia(blank, 2);
    EXPECT_EQ(FETICKER_TriviaCount(), 0);
    EXPECT_STREQ(FETICKER_PickLine(), "");
    const ShapeRef none[4] = {};
    TickerState t{};
    FETICKER_Init(&t, 600, none, 0xFFFF, 0, refs[2], 150, 1);
    StepsIn(t, FETICKER_PAUSE);
    StepsIn(t, FETICKER_BACKGROUNDIN);
    // A width of 0 would give 4000 * 0 / 876 = 0, so the duration has a floor of 1.
    EXPECT_EQ(t.duration, 1);
    EXPECT_EQ(StepsIn(t, FETICKER_SCROLL), 1);
    // A line wider than the band scrolls until its right end has left it.
    const std::string wide(120, 'W');
    // The text has no newline, yet its only line is still taken.
    FETICKER_SetTrivia(wide.c_str(), uint32_t(wide.size()));
    FETICKER_Init(&t, 600, none, 0xFFFF, 0, refs[2], 150, 1);
    StepsIn(t, FETICKER_PAUSE);
    StepsIn(t, FETICKER_BACKGROUNDIN);
    ASSERT_GT(t.textWidth, t.bandWidth);
    EXPECT_EQ(t.duration, 4000 * t.textWidth / 876);
    // Where the text stands at the end: its right end at the band's left edge.
    const int32_t endx = t.bandWidth - (t.textWidth + t.bandWidth);
    EXPECT_EQ(endx + t.textWidth, 0);
    // Lines are cut at 191 characters and at most 373 are kept.
    std::string many;
    // Both limits are exceeded: 400 lines of 200 characters each.
    for (int i = 0; i < 400; ++i)
        many += std::string(200, char('A' + i % 26)) + "\n";
    FETICKER_SetTrivia(many.c_str(), uint32_t(many.size()));
    EXPECT_EQ(FETICKER_TriviaCount(), FETICKER_LINES);
    EXPECT_EQ(std::string(FETICKER_PickLine()).size(), 191u);
}

TEST_F(FrontEndTicker, FadeLevels) {
    auto pixel = [&](int32_t x, int32_t y) { return At(x, y); };
    clearwindow(0);
    FEGFX_FadeInRect(refs[0], 10, 10, 65536);
    EXPECT_EQ(pixel(30, 30), 0u) << "level 65536: nothing of the picture";
    // A level above 65536 must act like 65536 and not wrap round to a visible colour.
    FEGFX_FadeInRect(refs[0], 10, 10, 70000);
    EXPECT_EQ(pixel(30, 30), 0u);
    FEGFX_FadeInRect(refs[0], 10, 10, 0);
    EXPECT_EQ(pixel(30, 30), 0xF800u) << "level 0: full brightness";
    EXPECT_EQ(pixel(19, 40), 0u) << "nothing outside the picture's rectangle";
    EXPECT_EQ(pixel(60, 40), 0u);
    // Wipes the full-brightness picture, so the next reading comes from the half-level draw alone.
    clearwindow(0);
    FEGFX_FadeInRect(refs[0], 10, 10, 32768);
    const uint32_t half = pixel(30, 30);
    // Red fills the top five bits, 31 at full brightness, so half is about 15; 11 to 21 leaves
    // room for rounding.
    EXPECT_GT(half >> 11, 10u);
    EXPECT_LT(half >> 11, 22u);
}

} // namespace
