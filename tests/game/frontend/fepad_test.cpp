#include "game/frontend/fepad.h"

#include "game/frontend/feservices.h"
#include "lib/gfx/display.h"
#include "lib/gfx/pointer.h"
#include "lib/sys/mouse.h"
#include "lib/sys/timer.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The devices' words, as a script sets them.
uint16_t gDevice[FE_INPUTDEVICES];
uint16_t ScriptedDevice(int32_t device) {
    return gDevice[device];
}
// A key the keyboard pressed and let go since the last look.
uint16_t gTap = 0;
uint16_t ScriptedTaps() {
    const uint16_t t = gTap;
    gTap = 0;
    return t;
}

class FrontEndInput : public ::testing::Test {
protected:
    void SetUp() override {
        plat::usevirtualclock(true);
        inittimer(100);
        initmouse();
        setmouselimits(0, 0, 640, 480);
        mousemoved(0, 0, 0, 0);
        FEServices services{};
        services.readDevice = ScriptedDevice;
        services.keyTaps = ScriptedTaps;
        FE_SetServices(services);
        gTap = 0;
        for (uint16_t &d : gDevice)
            d = 0;
        input = FEInput{};
        input.noRepeat = 1;
        input.live = 1;
        input.stamp = timerticks();
        FEPAD_SetCounters({0, 0});
        gFEStripHoldsPointer = gFEDragging = 0;
    }
    void TearDown() override {
        FE_SetServices({});
        deinittimer();
        plat::usevirtualclock(false);
    }

public:
    // One frame: a tick passes, then the record is read.
    int32_t Frame(int32_t ticks = 1) {
        plat::advance(uint32_t(10 * ticks));
        FEPAD_Read(&input);
        return input.buttons;
    }
    FEInput input;
};

// The ticks (frames one tick apart, counted from 1) on which a held button gives its word.
std::vector<int> Fires(FrontEndInput &t, int frames, int32_t expect) {
    std::vector<int> fired;
    for (int f = 1; f <= frames; ++f) {
        const int32_t b = t.Frame();
        if (b) {
            EXPECT_EQ(b, expect) << "frame " << f;
            fired.push_back(f);
        }
    }
    return fired;
}

TEST_F(FrontEndInput, DirectionFiresAtOnceThenAfterTheDelayThenEveryPeriod) {
    Frame(); // a screen running one frame a tick
    gDevice[0] = FEBTN_DOWN;
    const std::vector<int> fired = Fires(*this, 60, FEBTN_DOWN);
    ASSERT_GE(fired.size(), 5u);
    EXPECT_EQ(fired[0], 1);
    EXPECT_EQ(fired[1] - fired[0], FEPAD_REPEATDELAY + FEPAD_REPEATPERIOD);
    for (size_t i = 2; i < fired.size(); ++i)
        EXPECT_EQ(fired[i] - fired[i - 1], FEPAD_REPEATPERIOD) << i;
    // Let go and push again: at once.
    gDevice[0] = 0;
    EXPECT_EQ(Frame(), 0);
    gDevice[0] = FEBTN_LEFT;
    EXPECT_EQ(Frame(), FEBTN_LEFT);
    EXPECT_EQ(Frame(), 0);
}

// A direction repeats by the ticks it has been seen held, however the frames fall: a slow frame
// just before the press (a screen redrawn, a loaded machine) does not count toward the repeat.
// Frames of any length give the first repeat once the delay's 16 ticks and then the period's 7
// have been counted from the read that took the press (a frame's ticks at a time), then one
// each 7 ticks.
TEST_F(FrontEndInput, ADirectionRepeatsByTheTicksItIsHeldWhateverTheFrames) {
    struct Case {
        int slowBefore;         // ticks of the frame before the press
        int frame;              // ticks of each frame while held
        int held;               // ticks held after the read that took it
        std::vector<int> fired; // ticks after that read at which it fires again
    } cases[] = {
        {30, 2, 20, {}},       {30, 4, 20, {}},   {60, 6, 18, {}},           {1, 1, 22, {}},
        {30, 5, 40, {30, 40}}, {30, 3, 30, {27}}, {1, 10, 50, {30, 40, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.slowBefore << " " << c.frame << " " << c.held);
        gDevice[0] = 0;
        Frame();
        Frame(c.slowBefore);
        gDevice[0] = FEBTN_RIGHT;
        ASSERT_EQ(Frame(), FEBTN_RIGHT) << "at once";
        std::vector<int> fired;
        for (int t = c.frame; t <= c.held; t += c.frame)
            if (Frame(c.frame)) fired.push_back(t);
        EXPECT_EQ(fired, c.fired);
        gDevice[0] = 0;
        EXPECT_EQ(Frame(), 0);
    }
}

TEST_F(FrontEndInput, OncePerPushButtonsFireOnce) {
    for (int32_t button :
         {FEBTN_SELECT, FEBTN_MENU, FEBTN_ACTION, FEBTN_ACCEPT, FEBTN_BACK, FEBTN_ACCEPT2}) {
        gDevice[0] = 0;
        Frame();
        gDevice[0] = uint16_t(button);
        const std::vector<int> fired = Fires(*this, 80, button);
        EXPECT_EQ(fired, std::vector<int>{1}) << button;
    }
    // A direction pushed right after a once-per-push button fires at once.
    gDevice[0] = FEBTN_ACCEPT;
    Frame();
    gDevice[0] = FEBTN_RIGHT;
    EXPECT_EQ(Frame(), FEBTN_RIGHT);
}

TEST_F(FrontEndInput, TwoButtonsGiveNoWord) {
    struct Case {
        uint16_t device0, device1;
        int32_t expect;
    } cases[] = {
        {FEBTN_UP | FEBTN_RIGHT, 0, 0},     // two directions on one device
        {FEBTN_ACCEPT | FEBTN_BACK, 0, 0},  // two once-per-push buttons
        {FEBTN_ACCEPT | FEBTN_DOWN, 0, 0},  // one of each
        {0, FEBTN_ACCEPT, FEBTN_ACCEPT},    // a joystick alone
        {FEBTN_UP, FEBTN_ACCEPT, FEBTN_UP}, // the first device with bits gives them
        {0x4000, 0, 0},                     // no front-end button
        {FEBTN_EXTRA2, 0, FEBTN_EXTRA2},    // the last of the fourteen
    };
    for (const Case &c : cases) {
        gDevice[0] = gDevice[1] = 0;
        Frame();
        gDevice[0] = c.device0;
        gDevice[1] = c.device1;
        EXPECT_EQ(Frame(), c.expect) << c.device0 << " " << c.device1;
    }
}

TEST_F(FrontEndInput, AKeyTappedBetweenTwoFramesIsNotLost) {
    Frame();
    gTap = FEBTN_ACCEPT;
    EXPECT_EQ(Frame(), FEBTN_ACCEPT);
    EXPECT_EQ(Frame(), 0);
    // A key held counts before a tap.
    gDevice[0] = FEBTN_LEFT;
    gTap = FEBTN_ACCEPT;
    EXPECT_EQ(Frame(), FEBTN_LEFT);
}

// A tap has been let go before the frame looks: taps of the same key on frames one after the
// other are each a press, after a hold of that key too, and a tap leaves nothing held behind.
TEST_F(FrontEndInput, TapsOnFramesOneAfterTheOtherEachFire) {
    for (uint16_t key : {uint16_t(FEBTN_RIGHT), uint16_t(FEBTN_ACCEPT)}) {
        SCOPED_TRACE(key);
        Frame();
        for (int k = 0; k < 4; ++k) {
            gTap = key;
            EXPECT_EQ(Frame(), key) << "tap " << k;
        }
        EXPECT_EQ(Frame(), 0) << "nothing held after the taps";
        // Held for a frame (its press queued), then let go and tapped again before the next.
        gDevice[0] = key;
        gTap = key;
        EXPECT_EQ(Frame(), key);
        gDevice[0] = 0;
        gTap = key;
        EXPECT_EQ(Frame(), key);
        EXPECT_EQ(input.devices[0].held, 0);
        EXPECT_EQ(Frame(), 0);
        for (int f = 0; f < 40; ++f)
            ASSERT_EQ(Frame(), 0) << "a tap does not repeat";
    }
}

// The keyboard sets a key down before it queues the press: a frame can see the key held while
// its press is still on the way. The press counts once, whenever its event comes; a second
// press of the same key after it still counts.
TEST_F(FrontEndInput, AKeySeenHeldBeforeItsPressIsQueuedCountsOnce) {
    struct Case {
        const char *what;
        int heldFrames; // frames that see the key held before its press is queued
        bool upFirst;   // the key is up again by the frame that takes the press
    } cases[] = {
        {"let go before the press comes", 1, true},
        {"still held when the press comes", 1, false},
        {"held for frames, then its press", 3, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gDevice[0] = 0;
        Frame();
        Frame();
        gDevice[0] = FEBTN_RIGHT;
        EXPECT_EQ(Frame(), FEBTN_RIGHT);
        for (int f = 1; f < c.heldFrames; ++f)
            Frame();
        if (c.upFirst) gDevice[0] = 0;
        gTap = FEBTN_RIGHT;
        EXPECT_EQ(Frame(), 0) << "its own press, late";
        gDevice[0] = 0;
        EXPECT_EQ(Frame(), 0);
        gTap = FEBTN_RIGHT;
        EXPECT_EQ(Frame(), FEBTN_RIGHT) << "the next tap";
        EXPECT_EQ(Frame(), 0);
    }
}

TEST_F(FrontEndInput, TicksAreCountedSinceTheReset) {
    Frame(3);
    Frame(4);
    EXPECT_EQ(input.elapsed, 4);
    EXPECT_EQ(input.accumulated, 7);
    FEPAD_Reset(&input);
    EXPECT_EQ(input.accumulated, 0);
    EXPECT_EQ(input.elapsed, 0);
    Frame(2);
    EXPECT_EQ(input.accumulated, 2);
}

TEST_F(FrontEndInput, MouseClicksOnceAFrameAfterThePressAndAgainEveryTenTicks) {
    mousemoved(300, 200, 1, 0);
    Frame();
    EXPECT_EQ(input.pressState, 1);
    EXPECT_EQ(input.clickFlag, 0);
    Frame();
    EXPECT_EQ(input.clickFlag, 1);
    EXPECT_EQ(input.clickx, 300);
    EXPECT_EQ(input.clicky, 200);
    // Held: no click until the deadline has passed, then the press starts again.
    std::vector<int> clicks;
    for (int f = 1; f <= 40; ++f) {
        Frame();
        if (input.clickFlag) clicks.push_back(f);
    }
    ASSERT_GE(clicks.size(), 3u);
    EXPECT_EQ(clicks[1] - clicks[0], clicks[2] - clicks[1]);
    EXPECT_EQ(clicks[1] - clicks[0], FEPAD_RECLICK + 2);
    // Over the menu strip or while dragging, a held button never clicks again.
    for (int32_t *flag : {&gFEStripHoldsPointer, &gFEDragging}) {
        mousemoved(300, 200, 0, 0);
        Frame();
        Frame();
        mousemoved(300, 200, 1, 0);
        Frame();
        Frame();
        EXPECT_EQ(input.clickFlag, 1);
        *flag = 1;
        int more = 0;
        for (int f = 0; f < 40; ++f) {
            Frame();
            more += input.clickFlag;
        }
        EXPECT_EQ(more, 0);
        *flag = 0;
    }
}

// A click belongs to the screen it was made on: a screen's entry (the reset) drops a click not
// taken, and a button still held from before neither clicks again nor counts as pressed on the
// new screen until it is let go; the next press clicks as usual.
TEST_F(FrontEndInput, AClickActsOnceOnTheScreenWhereItWasMade) {
    struct Case {
        const char *name;
        int framesBeforeReset; // frames read with the button down before the new screen
    };
    for (const Case c : {Case{"click pending", 2}, Case{"click taken", 3},
                         Case{"past the re-click", 2 + FEPAD_RECLICK + 1}}) {
        SCOPED_TRACE(c.name);
        mousemoved(300, 200, 1, 0);
        for (int f = 0; f < c.framesBeforeReset; ++f)
            Frame();
        FEPAD_Reset(&input);
        EXPECT_EQ(FEPAD_ClickPending(&input), 0);
        int clicks = 0, pressed = 0;
        for (int f = 0; f < 4 * FEPAD_RECLICK; ++f) {
            Frame();
            clicks += input.clickFlag;
            pressed += FEPAD_PressInRect(&input, 0, 0, 320, 240);
        }
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(pressed, 0);
        mousemoved(300, 200, 0, 0);
        Frame();
        mousemoved(310, 210, 1, 0);
        Frame();
        Frame();
        EXPECT_EQ(input.clickFlag, 1);
        EXPECT_EQ(input.clickx, 310);
        mousemoved(310, 210, 0, 0);
        Frame();
        Frame();
    }
    // A button let go before the new screen leaves nothing behind.
    mousemoved(300, 200, 1, 0);
    Frame();
    Frame();
    mousemoved(300, 200, 0, 0);
    Frame();
    FEPAD_Reset(&input);
    mousemoved(300, 200, 1, 0);
    Frame();
    Frame();
    EXPECT_EQ(input.clickFlag, 1);
}

// A click is taken from the presses the window reported, not from the button's state when a
// frame looks: a click made and let go between two frames clicks once, and a button let go and
// pressed again between two frames (the first click on a screen entered with the button down,
// on a busy machine) clicks too.
TEST_F(FrontEndInput, EveryClickBetweenTwoFramesActsOnce) {
    struct Case {
        const char *what;
        bool spentBefore;             // the screen was entered with the button held (FEPAD_Reset)
        std::vector<int32_t> buttons; // the button reported between the two frames, in order
    } cases[] = {
        {"down and up", false, {1, 0}},
        {"down, up, down", false, {1, 0, 1}},
        {"entered held: up and down again", true, {0, 1}},
        {"entered held: up, down, up", true, {0, 1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        mousemoved(200, 100, c.spentBefore ? 1 : 0, 0);
        Frame();
        Frame();
        if (c.spentBefore) FEPAD_Reset(&input);
        for (int32_t b : c.buttons)
            mousemoved(200, 100, b, 0);
        int clicks = 0;
        for (int f = 0; f < 4; ++f) {
            Frame();
            clicks += input.clickFlag;
        }
        EXPECT_EQ(clicks, 1);
        mousemoved(200, 100, 0, 0);
        for (int f = 0; f < 4; ++f)
            Frame();
    }
}

// A held direction repeats by the ticks it is held, never by the frames: frames that come in a
// burst after a stall, with no tick between them, add no move to what the stall's own frame
// gives, and held 33 ticks (the delay's 16, the period's 7, one period more and a little) it
// moves at most three times however the frames fall, three with a frame a tick.
TEST_F(FrontEndInput, AHeldDirectionRepeatsByItsTicksThroughAStallAndABurst) {
    auto moves = [this](const std::vector<int> &frames) {
        gDevice[0] = 0;
        Frame();
        gDevice[0] = FEBTN_RIGHT;
        int n = 0;
        for (int ticks : frames)
            n += Frame(ticks) == FEBTN_RIGHT;
        gDevice[0] = 0;
        for (int f = 0; f < 5; ++f)
            n += Frame(0) == FEBTN_RIGHT;
        return n;
    };
    EXPECT_EQ(moves(std::vector<int>(33, 1)), 3);
    const std::vector<int> cases[] = {
        {1, 25, 0, 0, 0, 0, 0, 0, 0, 0, 7},
        {1, 32, 0, 0, 0, 0, 0, 0},
        {1, 10, 0, 0, 0, 10, 0, 0, 0, 6, 0, 0, 6, 0, 0, 0},
        {1, 3, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 9},
    };
    for (const std::vector<int> &frames : cases) {
        std::vector<int> ticked;
        for (int t : frames)
            if (t) ticked.push_back(t);
        const int withBurst = moves(frames);
        EXPECT_EQ(withBurst, moves(ticked)) << "the burst's frames add nothing";
        EXPECT_GE(withBurst, 1);
        EXPECT_LE(withBurst, 3);
    }
}

TEST_F(FrontEndInput, TakingTheClickTwice) {
    mousemoved(100, 60, 1, 0);
    Frame();
    Frame();
    int32_t x = 0, y = 0;
    EXPECT_EQ(FEPAD_TakeClick(&input, &x, &y), 1);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 60);
    EXPECT_EQ(FEPAD_TakeClick(&input, &x, &y), 0);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    // A record without a mouse holds no click to take.
    input.clickFlag = 1;
    input.live = 0;
    EXPECT_EQ(FEPAD_TakeClick(&input, &x, &y), 0);
}

// The record's set-up sets up the library's pointer: its answer is the live flag and its hooks
// join the display's flips, where it stays hidden (nothing shows it).
TEST_F(FrontEndInput, TheSetUpTakesTheLiveFlagFromTheLibraryPointer) {
    deinitpointer();
    setpointerfile(""); // no shapes: no display is needed for their windows
    ASSERT_EQ(displaypointerhooks.update, nullptr);
    FEInput record{};
    FEPAD_InitPointer(&record);
    EXPECT_EQ(record.live, 1);
    EXPECT_EQ(record.x, 160);
    EXPECT_EQ(record.y, 120);
    EXPECT_NE(displaypointerhooks.update, nullptr);
    EXPECT_NE(displaypointerhooks.hiderestore, nullptr);
    mousemoved(300, 200, 1, 0);
    displaypointerhooks.update(); // a flip
    EXPECT_FALSE(pointerstate().drawn);
    EXPECT_EQ(pointerstate().saves, 0);
    deinitpointer();
    EXPECT_EQ(displaypointerhooks.update, nullptr);
    setpointerfile("mouse");
}

TEST_F(FrontEndInput, HitTestsAreStrictOnEveryEdge) {
    // Rectangle (10, 20, 30, 40): inside are 11..39 across and 21..59 down (half-resolution).
    struct Case {
        int32_t x, y; // display pixels
        int32_t in;
    } cases[] = {
        {22, 42, 1},  {78, 118, 1}, {20, 50, 0}, {80, 50, 0},  {50, 40, 0},
        {50, 120, 0}, {21, 41, 0},  {79, 50, 1}, {50, 119, 1}, {60, 80, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FEPAD_PointInRect(c.x, c.y, 10, 20, 30, 40), c.in) << c.x << "," << c.y;
        input.x = c.x;
        input.y = c.y;
        input.pressState = 1;
        EXPECT_EQ(FEPAD_PointerInRect(&input, 10, 20, 30, 40), c.in);
        EXPECT_EQ(FEPAD_PressInRect(&input, 10, 20, 30, 40), c.in);
        input.clickFlag = 1;
        input.clickx = c.x;
        input.clicky = c.y;
        EXPECT_EQ(FEPAD_ClickInRect(&input, 10, 20, 30, 40), c.in);
    }
    input.x = input.clickx = 60;
    input.y = input.clicky = 80;
    input.clickFlag = 0;
    input.pressState = 0;
    EXPECT_EQ(FEPAD_ClickInRect(&input, 10, 20, 30, 40), 0);
    EXPECT_EQ(FEPAD_PressInRect(&input, 10, 20, 30, 40), 0);
    input.live = 0;
    EXPECT_EQ(FEPAD_PointerInRect(&input, 10, 20, 30, 40), 0);
}

TEST_F(FrontEndInput, ActivityAndTheRamp) {
    Frame();
    EXPECT_EQ(FEPAD_HasActivity(&input), 0);
    EXPECT_EQ(FEPAD_Idle(&input), 1);
    mousemoved(5, 5, 0, 0);
    Frame();
    EXPECT_EQ(FEPAD_PointerMoved(&input), 1);
    EXPECT_EQ(FEPAD_HasActivity(&input), 1);
    Frame();
    EXPECT_EQ(FEPAD_HasActivity(&input), 0);
    FEPAD_Accelerate(&input, 0);
    EXPECT_EQ(FEPAD_Ramp(), 0);
    Frame(3);
    FEPAD_Accelerate(&input, 1);
    EXPECT_EQ(FEPAD_Ramp(), 600);
    FEPAD_Accelerate(&input, 1);
    EXPECT_EQ(FEPAD_Ramp(), 1000);
}

} // namespace
