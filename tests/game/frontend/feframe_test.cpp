#include "game/frontend/feframe.h"

#include "fefixture.h"
#include "game/frontend/feart.h"
#include "game/frontend/fedialog.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/fetext.h"
#include "game/league/options.h"
#include "lib/gfx/contrast.h"
#include "lib/gfx/display.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/sys/mouse.h"
#include "lib/sys/timer.h"
#include "mkdata/shapewriter.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

static bool operator==(const FERect &a, const FERect &b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

namespace {

// A frame over a memory page and a memory display: zoneflip copies the marked zones from the
// page to the display.
class FrontEndFrame : public FrontEndPage {
protected:
    void SetUp() override {
        FrontEndPage::SetUp();
        display = createwindowptr(640, 480, 16, 0);
        ASSERT_NE(display, nullptr);
        savedDisplay = displaywindowrec;
        displaywindowrec = *display;
        hiddenwindowptr = page;
        zoneinit(FEMENU_DrawFrameBars, 64);
        std::memset(&gGameOptions, 0, sizeof gGameOptions);
        RecordSounds();
        FE_InitColours();
        // The scheme's band pictures: only their size matters here.
        for (int32_t s = 0; s < 3; ++s)
            gFEPanelShapes[5 * s] = {nullptr, 0, 300, 84};
        gFEFrameBars = {};
        gFEFrameBars.barEnabled = 1;
        gFEFrameBars.headerShown = 1;
        FEMENU_Init();
    }
    void TearDown() override {
        FESCREEN_Leave();
        std::memset(gFEPanelShapes, 0, sizeof gFEPanelShapes);
        gFEFrameBars = {};
        hiddenwindowptr = nullptr;
        displaywindowrec = savedDisplay;
        freewindow(display);
        FE_SetServices({});
        FrontEndPage::TearDown();
    }
    uint32_t Shown(int32_t x, int32_t y) const {
        const uint8_t *p = display->pixels + display->rowtable[y] + display->columntable[x];
        return uint32_t(p[0] | p[1] << 8);
    }
    std::vector<FERect> Marks() const {
        int32_t n = 0;
        const FERect *r = FEMENU_BarMarks(&n);
        return std::vector<FERect>(r, r + n);
    }
    // One frame of a screen that draws nothing of its own.
    void Frame(FEInput &input) {
        FEMENU_UpdateModal(&input);
        FESCREEN_BeginFrame(&input);
        FESCREEN_EndFrame(&input);
        setwindow(page);
    }
    window *display = nullptr;
    window savedDisplay{};
};

TEST_F(FrontEndFrame, AreasFollowTheBand) {
    FESCREEN_Enter(nullptr);
    EXPECT_EQ(FESCREEN_BandRows(), 84);
    EXPECT_EQ(FESCREEN_MiddleRows(), 480 - 84 - 56);
    ASSERT_NE(FESCREEN_MiddleWindow(), nullptr);
    EXPECT_EQ(FESCREEN_MiddleWindow()->height, 340);
    EXPECT_EQ(FESCREEN_StripWindow()->height, 56);
    // Centred in the title area right of the band's left part (150 + 5 .. 320).
    int32_t x, y;
    FESCREEN_CentreTitle(150, 42, 120, 40, &x, &y);
    EXPECT_EQ(x, 155 + (320 - 155 - 60) / 2);
    EXPECT_EQ(y, (42 - 20) / 2);
    FESCREEN_Leave();
    // A band of height 0: the header hidden, the middle window starts at row 0.
    FEMENU_HideHeader();
    FESCREEN_Enter(nullptr);
    EXPECT_EQ(FESCREEN_BandRows(), 0);
    EXPECT_EQ(FESCREEN_MiddleRows(), 424);
    EXPECT_EQ(FESCREEN_MiddleWindow()->height, 424);
}

TEST_F(FrontEndFrame, ColourTripletsByPixelFormat) {
    gGameOptions.gameMode = uint8_t(GameMode::Season); // the green scheme
    const int32_t saved = screendepthbits;
    screendepthbits = 15;
    FESCREEN_Enter(nullptr);
    EXPECT_EQ(gFEScreenColours.foreground, 0x1585u);
    EXPECT_EQ(gFEScreenColours.background, 0x0D43u);
    EXPECT_EQ(gFEScreenColours.highlight, 0x7AE0u);
    EXPECT_EQ(gFEBarColours.foreground, 0x2B25u);
    EXPECT_EQ(gFEBarColours.highlight, 0xF5C0u);
    EXPECT_EQ(gFEFurtherColour, FE_FURTHERCOLOUR15);
    FESCREEN_Leave();
    screendepthbits = 16;
    FESCREEN_Enter(nullptr);
    EXPECT_EQ(gFEScreenColours.foreground, 0x2B25u);
    EXPECT_EQ(gFEScreenColours.background, 0x1A83u);
    EXPECT_EQ(gFEScreenColours.highlight, 0xF5C0u);
    EXPECT_EQ(gFEFurtherColour, FE_FURTHERCOLOUR16);
    EXPECT_EQ(gFECurrentColours, &gFEScreenColours);
    screendepthbits = saved;
}

// The quick-options box drawn on a 16-bit page: every label of the eight option rows stands
// against the stripe it is written on by at least 3:1 (large letters' reading contrast).
TEST_F(FrontEndFrame, TheQuickOptionsLabelsReadOnTheirStripes) {
    auto luminance = [](uint32_t p) { return RelativeLuminance(Rgb565(p)); };
    const int32_t saved = screendepthbits;
    screendepthbits = 16;
    FESCREEN_Enter(nullptr);
    FEOPTIONS_Open(&gFEQuickOptions);
    ASSERT_TRUE(setwindow(page));
    FEOPTIONS_Draw(&gFEQuickOptions);
    for (int32_t row = 0; row < 8; ++row) {
        const ShapeButton &label = gFEQuickOptions.rowButtons[row][0];
        SCOPED_TRACE(label.label);
        const uint32_t stripe = At(2 * label.x - 2, 2 * label.y + 4);
        // The letters' colour: of the colours other than the stripe's that fill at least a few
        // pixels, the one furthest from it in lightness (the letters' edges blend into it).
        std::map<uint32_t, int> colours;
        for (int32_t y = 2 * label.y; y < 2 * (label.y + label.height); ++y)
            for (int32_t x = 2 * label.x; x < 2 * (label.x + label.width); ++x)
                if (At(x, y) != stripe) ++colours[At(x, y)];
        uint32_t letters = stripe;
        for (const auto &[colour, n] : colours)
            if (n >= 5 && std::fabs(luminance(colour) - luminance(stripe)) >
                              std::fabs(luminance(letters) - luminance(stripe)))
                letters = colour;
        ASSERT_NE(letters, stripe) << "the label is drawn";
        EXPECT_GE(ContrastRatio(Rgb565(letters), Rgb565(stripe)), 3.0)
            << std::hex << letters << " on " << stripe;
    }
    gFEQuickOptions.open = 0;
    FESCREEN_Leave();
    screendepthbits = saved;
}

TEST_F(FrontEndFrame, BarsAreMarkedWhenTheyChangeAndAllAfterTheDisplayChanged) {
    const FERect band{0, 0, 640, 84}, middle{0, 84, 640, 340}, strip{0, 424, 640, 56};
    FESCREEN_Enter(nullptr);
    FEInput input{};
    // The first frame shows everything.
    FEMENU_InvalidateBars();
    EXPECT_EQ(Marks(), (std::vector<FERect>{band, middle, strip}));
    Frame(input);
    Frame(input);
    // Quiet frames mark nothing (the ticker without pictures stands in its pause).
    Frame(input);
    FEMENU_InvalidateBars();
    EXPECT_TRUE(Marks().empty());
    // Drawing routed into the middle window marks it at the next frame.
    FEMENU_BeginDraw();
    FEDRAW_FillRect(10, 50, 20, 10, 0x07E0);
    FEMENU_EndDraw();
    FESCREEN_BeginFrame(&input);
    EXPECT_EQ(Marks(), (std::vector<FERect>{middle}));
    FESCREEN_EndFrame(&input);
    // ... and what was drawn there reaches the display at its place under the band.
    EXPECT_EQ(Shown(2 * 15, 2 * 52), 0x07E0u);
    setwindow(page);
    // A change of the menu marks the strip.
    FEMENU_SetState(1);
    Frame(input);
    FEMENU_InvalidateBars();
    EXPECT_EQ(Marks(), (std::vector<FERect>{strip}));
    // After the display was set up again all three are marked once.
    Frame(input);
    displaychanges.fetch_add(1);
    FEMENU_InvalidateBars();
    EXPECT_EQ(Marks(), (std::vector<FERect>{band, middle, strip}));
    FEMENU_InvalidateBars();
    EXPECT_TRUE(Marks().empty());
}

TEST_F(FrontEndFrame, BoxesOpenRunAndClose) {
    FESCREEN_Enter(nullptr);
    FEInput input{};
    // The dialog: busy while open; back keeps its panel drawn for the frame it closes in.
    FEMENU_OpenDialog(16);
    EXPECT_EQ(FEMENU_BoxState(), FEBOX_DIALOG);
    EXPECT_EQ(FEMENU_IsBusy(), 1);
    EXPECT_EQ(FEMENU_GetChoice2(), 16);
    FEMENU_UpdateModal(&input);
    EXPECT_EQ(FEMENU_BoxState(), FEBOX_DIALOG);
    EXPECT_EQ(FEMENU_TakeSelection(), 0);
    input.buttons = FEBTN_BACK;
    FEMENU_UpdateModal(&input);
    EXPECT_EQ(gFEDialog.panel.keepDrawn, 1);
    EXPECT_EQ(gFEDialog.panel.closed, 1);
    EXPECT_EQ(FEMENU_GetChoice(), 0);
    EXPECT_EQ(FEMENU_BoxState(), FEBOX_IDLE);
    EXPECT_EQ(FEMENU_TakeSelection(), 1);
    EXPECT_EQ(FEMENU_TakeSelection(), 0);
    // Pending commands open the load/save box and the options box; back closes either.
    struct Case {
        int32_t code;
        uint8_t mode;
        int32_t box, kind, loadOnly;
    };
    const Case cases[] = {
        {96, 1, FEBOX_LOADSAVE, 0, 0},  {97, 3, FEBOX_LOADSAVE, 2, 1},
        {96, 0, FEBOX_LOADSAVE, 3, 0},  {28, 1, FEBOX_LOADSAVE, -1, 0},
        {89, 1, FEBOX_LOADSAVE, -1, 1}, {77, 0, FEBOX_OPTIONS, 0, 0},
        {55, 0, FEBOX_IDLE, 0, 0},
    };
    for (const Case &c : cases) {
        gGameOptions.gameMode = c.mode;
        FEMENU_DoAction(c.code == 28 || c.code == 89 ? 77 : c.code, nullptr);
        FEMENU_SetState(1);
        FEMENU_RunPendingCommand(c.code);
        EXPECT_EQ(FEMENU_BoxState(), c.box) << c.code;
        if (c.box != FEBOX_IDLE) {
            EXPECT_EQ(FEMENU_PendingCommand(), 0) << c.code;
            EXPECT_EQ(FEMENU_GetState(), 0) << c.code;
        }
        if (c.box == FEBOX_LOADSAVE) {
            EXPECT_EQ(gFELoadSave.kind, c.kind) << c.code;
            EXPECT_EQ(gFELoadSave.mode, c.loadOnly) << c.code;
        }
        // While a box is open no other opens.
        if (c.box != FEBOX_IDLE) {
            FEMENU_RunPendingCommand(77);
            EXPECT_EQ(FEMENU_BoxState(), c.box) << c.code;
        }
        input = FEInput{};
        FEMENU_UpdateModal(&input);
        EXPECT_EQ(FEMENU_IsBusy(), c.box != FEBOX_IDLE ? 1 : 0) << "a quiet frame leaves it open";
        input.buttons = FEBTN_BACK;
        FEMENU_UpdateModal(&input);
        EXPECT_EQ(FEMENU_IsBusy(), 0) << c.code;
        FEMENU_ClearActive();
    }
}

TEST_F(FrontEndFrame, WithTheBarDisabledTheFrameOnlyServicesSoundAndFlips) {
    int32_t music = 0;
    static int32_t *counter = nullptr;
    counter = &music;
    FEServices services{};
    services.musicService = [] { ++*counter; };
    FE_SetServices(services);
    FEMENU_DisableBar();
    FESCREEN_Enter(nullptr);
    EXPECT_EQ(FESCREEN_StripWindow(), nullptr);
    FEMENU_SetState(1);
    FEMENU_DoAction(77, nullptr);
    FEInput input{};
    FEMENU_RunPendingCommand(77);
    EXPECT_EQ(FEMENU_BoxState(), FEBOX_IDLE);
    EXPECT_EQ(FEMENU_PendingCommand(), 77);
    FEMENU_UpdateModal(&input);
    FESCREEN_BeginFrame(&input);
    EXPECT_EQ(currentwindow.pixels, page->pixels);
    FEDRAW_FillRect(100, 100, 4, 4, 0xFFFF);
    FESCREEN_EndFrame(&input);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(Shown(202, 202), 0xFFFFu);
    // Nothing of the bar was drawn: the strip stays black.
    EXPECT_EQ(Shown(320, 450), 0u);
    FEMENU_EnableBar();
}

// A picture shown over the whole display: both pages hold it at (0, 0), after a music service
// and a flip for each.
TEST_F(FrontEndFrame, TheFullScreenPictureReachesBothPages) {
    int32_t music = 0;
    static int32_t *counter = nullptr;
    counter = &music;
    FEServices services{};
    services.musicService = [] { ++*counter; };
    FE_SetServices(services);
    constexpr int32_t kW = 64, kH = 30;
    std::vector<uint32_t> values;
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x)
            values.push_back(uint32_t((x * 977 + y * 131) & 0xFFFF) | 1);
    const std::vector<uint8_t> bank =
        writeshapebank({{"full", {makeshapeimage(SHAPE_16, kW, kH, values)}}});
    const shape *picture = findshape(bank.data(), "full");
    ASSERT_NE(picture, nullptr);
    FESCREEN_ShowFullPicture(picture);
    EXPECT_EQ(music, 2);
    for (int32_t y : {0, 13, kH - 1})
        for (int32_t x : {0, 31, kW - 1}) {
            const uint32_t want = values[size_t(y * kW + x)];
            EXPECT_EQ(At(x, y), want) << x << "," << y;
            EXPECT_EQ(Shown(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(Shown(kW, 0), 0u);
    EXPECT_EQ(Shown(0, kH), 0u);
}

// The program's own loading pack: a bank's layout under "SHPP" whose "load" is drawn centred
// across the screen from half-resolution row 200, marked, and so shown after the flip.
TEST_F(FrontEndFrame, TheLoadingPictureComesFromThePackInTheProgram) {
    ASSERT_GT(gFELoadingPackSize, size_t(SHAPEBANKHEADBYTES));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(gFELoadingPack), 4), "SHPP");
    std::vector<uint8_t> asbank(gFELoadingPack, gFELoadingPack + gFELoadingPackSize);
    asbank[3] = 'I';
    EXPECT_EQ(validateshapebank(asbank.data(), asbank.size(), 0), 1) << "a sound bank's layout";
    const shape *picture = findshape(gFELoadingPack, "load");
    ASSERT_NE(picture, nullptr);
    const int32_t w = shapewidth(picture), h = shapeheight(picture);
    ASSERT_GT(w, 0);
    ASSERT_LE(w, 640);
    ASSERT_LE(400 + h, FEFRAME_STRIPTOP) << "between row 200 and the menu strip";
    const auto pixel = [&](int32_t x, int32_t y) {
        const uint8_t *p = shapepixels(picture) + y * shaperowbytes(picture) + 2 * x;
        return uint32_t(p[0] | p[1] << 8);
    };
    hiddenwindow();
    clearwindow(0);
    EXPECT_EQ(FESCREEN_DrawLoadingPicture(), 1);
    zoneflip();
    resetwindow();
    const int32_t left = (640 - w) / 2;
    for (int32_t y : {0, h / 2, h - 1})
        for (int32_t x : {0, w / 3, w - 1}) {
            EXPECT_EQ(At(left + x, 400 + y), pixel(x, y)) << x << "," << y;
            EXPECT_EQ(Shown(left + x, 400 + y), pixel(x, y)) << x << "," << y;
        }
    // The picture is not blank, and nothing stands beside it.
    std::vector<uint32_t> colours;
    for (int32_t x = 0; x < w; ++x)
        colours.push_back(pixel(x, h / 2));
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 4);
    EXPECT_EQ(At(left - 1, 400 + h / 2), 0u);
    EXPECT_EQ(At(left + w, 400 + h / 2), 0u);
}

// The keyboard's word for the modal run's frames.
uint16_t gModalKeys = 0;

// A screen's run of frames on the virtual clock: what each handler saw, frame by frame.
class FrontEndModal : public FrontEndFrame {
protected:
    void SetUp() override {
        FrontEndFrame::SetUp();
        plat::usevirtualclock(true);
        inittimer(100);
        FEServices services = FE_Services();
        services.readDevice = [](int32_t device) -> uint16_t { return device ? 0 : gModalKeys; };
        services.keyTaps = [] { return uint16_t(0); };
        FE_SetServices(services);
        gModalKeys = 0;
        gFESkipScreen = 0;
        FESCREEN_Enter(nullptr);
        FEPAD_Reset(&input);
        input.noRepeat = 1;
    }
    void TearDown() override {
        gFESkipScreen = 0;
        deinittimer();
        plat::usevirtualclock(false);
        FrontEndFrame::TearDown();
    }
    // Handlers that write their letters into the frame's log, the input handler's only when the
    // screen's own input is read.
    FEModalHandlers Logging() {
        FEModalHandlers h;
        h.beforeRead = [this](FEModal &) { frames.emplace_back("b"); };
        h.answer = [this](FEModal &) { frames.back() += 'a'; };
        h.input = [this](FEModal &m) { frames.back() += FEMODAL_TakesInput(m) ? 'I' : 'i'; };
        h.draw = [this](FEModal &) { frames.back() += 'd'; };
        h.overlay = [this](FEModal &) { frames.back() += 'o'; };
        return h;
    }
    FEInput input{};
    std::vector<std::string> frames;
};

TEST_F(FrontEndModal, HandlersRunInTheFramesOrderUntilTheChosenExitHasCountedDown) {
    FEModal m{&input};
    FEModalHandlers h = Logging();
    const auto logInput = h.input;
    h.input = [&](FEModal &m) {
        logInput(m);
        if (frames.size() == 2 && FEMODAL_TakesInput(m)) m.exitCounter = FE_EXITSTEPS;
    };
    FESCREEN_RunModal(m, h);
    EXPECT_EQ(m.done, 1);
    EXPECT_EQ(m.exitCounter, 0);
    ASSERT_GT(frames.size(), 3u) << "the exit takes its countdown's frames";
    EXPECT_EQ(frames[0], "baIdo");
    EXPECT_EQ(frames[1], "baIdo");
    // Once the exit is chosen the screen's own input is read no more.
    for (size_t f = 2; f < frames.size(); ++f)
        EXPECT_EQ(frames[f], "baido") << f;
}

TEST_F(FrontEndModal, ABoxEndingTheScreenEndsTheRunWithinItsFrame) {
    // A box that ends the screen at once (the credits row of the options box) sets the flag:
    // the frame the run sees it in is drawn, and is the last.
    FEModal m{&input};
    gFESkipScreen = 1;
    FESCREEN_RunModal(m, Logging());
    EXPECT_EQ(m.done, 1);
    EXPECT_EQ(frames, (std::vector<std::string>{"baido"}));
    EXPECT_EQ(gFESkipScreen, 0);
}

TEST_F(FrontEndModal, TheMenusCommandRunsBetweenTheInputAndTheDrawingAndItsBoxHoldsTheInput) {
    FEModal m{&input};
    FEModalHandlers h = Logging();
    const auto logInput = h.input, logDraw = h.draw;
    std::vector<int32_t> boxes;
    h.input = [&](FEModal &m) {
        logInput(m);
        if (frames.size() == 1) {
            // The options item chosen from the strip this frame.
            FEMENU_DoAction(77, nullptr);
            FEMENU_SetState(1);
        }
        if (frames.size() == 4) m.exitCounter = FE_EXITSTEPS;
    };
    h.draw = [&](FEModal &m) {
        logDraw(m);
        boxes.push_back(FEMENU_BoxState());
        // Back, pressed while the box is open, closes it on the next frame.
        gModalKeys = frames.size() == 2 ? FEBTN_BACK : 0;
    };
    FESCREEN_RunModal(m, h);
    ASSERT_GE(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], FEBOX_OPTIONS) << "opened within the frame it was chosen in";
    EXPECT_EQ(boxes[1], FEBOX_OPTIONS);
    EXPECT_EQ(boxes[2], FEBOX_IDLE);
    EXPECT_EQ(frames[1], "baido") << "the open box holds the screen's input";
    EXPECT_EQ(frames[3], "baIdo") << "and lets it go once closed";
}

// A box closed with a click keeps the click and the press that gave it: held on past the
// button's repeat (10 ticks), the press clicks nothing on the screen beneath once the box has
// gone; the next press there clicks once. A question answered YES, the load/save box closed with
// CANCEL.
TEST_F(FrontEndModal, AClickThatClosesABoxStaysWithTheBox) {
    initmouse();
    setmouselimits(0, 0, 640, 480);
    input.live = 1;
    struct Case {
        const char *what;
        void (*open)();
        const ShapeButton *button;
    } cases[] = {
        {"question", [] { FEMENU_OpenDialog(23); }, &gFEDialog.panel.okButton},
        {"load/save box",
         [] {
             gGameOptions.gameMode = 1;
             FEMENU_DoAction(96, nullptr);
             FEMENU_SetState(1);
             FEMENU_RunPendingCommand(96);
         },
         &gFELoadSave.buttons[3]},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        ASSERT_EQ(FEMENU_IsBusy(), 1);
        const ShapeButton &b = *c.button;
        const int32_t x = 2 * (b.x + b.width / 2), y = 2 * (b.y + b.height / 2);
        mousemoved(x, y, 0, 0);
        int32_t frame = 0;
        bool closed = false;
        std::vector<int32_t> clicks; // the frames whose click the screen saw
        FEModal m{&input};
        FEModalHandlers h;
        h.beforeRead = [&](FEModal &m) {
            ++frame;
            // One tick a frame: held from frame 3 for 30 ticks, then from frame 50 for 3.
            const bool down = (frame >= 3 && frame < 33) || (frame >= 50 && frame < 53);
            mousemoved(x, y, down ? 1 : 0, 0);
            if (frame == 70) m.exitCounter = FE_EXITSTEPS;
        };
        h.input = [&](FEModal &m) {
            if (!FEMENU_IsBusy()) closed = true;
            if (FEMODAL_TakesInput(m) && FEPAD_TakeClick(&input, nullptr, nullptr))
                clicks.push_back(frame);
        };
        FESCREEN_RunModal(m, h);
        EXPECT_TRUE(closed);
        EXPECT_EQ(clicks, std::vector<int32_t>{51});
        FEMENU_TakeSelection();
        FEMENU_ClearActive();
    }
}

TEST_F(FrontEndModal, AScreensMenuHandlerStandsInForTheMenuUpdate) {
    // A screen that holds the menu back calls it, or not, itself: once a frame, in its place.
    FEModal m{&input};
    FEModalHandlers h = Logging();
    int32_t menuCalls = 0;
    h.menu = [&](FEModal &) { ++menuCalls; };
    const auto logInput = h.input;
    h.input = [&](FEModal &m) {
        logInput(m);
        if (frames.size() == 2) m.exitCounter = FE_EXITSTEPS;
    };
    FESCREEN_RunModal(m, h);
    EXPECT_EQ(menuCalls, int32_t(frames.size()));
}

} // namespace
