// The pause menu drawn into the game's 8-bit draw window on the headless display: the page box
// with its frame, stripes and selected row, its text, the line score above the main page, the
// legend in place of the hint, and the rectangles marked for the presentation.
#include "game/present/viewfixture.h"

#include "game/ingame/controllerpages.h"
#include "game/ingame/lineuppage.h"
#include "game/ingame/pausemenu.h"
#include "game/ingame/pausepages.h"
#include "game/league/stats.h"
#include "game/present/dirtyrect.h"
#include "game/present/displaymodes.h"
#include "game/present/framecalls.h"
#include "game/present/overlaytext.h"
#include "lib/font/glyph.h"
#include "lib/font/text.h"
#include "lib/gfx/window.h"
#include "lib/sys/blockcopy.h"

#include <cstdio>

namespace {

class PauseDraw : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        OpenDisplay();
        GAME3D_Setup();
        ASSERT_NE(gGameDrawWindow, nullptr);
        setwindow(gGameDrawWindow);
        initfontstate();
        setfont(defaultfont, defaultfontsize);
        gOverlayTextCalls = DISPLAY_DefaultTextCalls();
        gOverlayTextLevel = 1;
        gTextColour = gTextBackColour = -2; // colours are sent again
        gPauseCalls = PauseCalls{};
        gPauseCalls.sound = [](int32_t) {};
        for (int k = 0; k < 8; ++k)
            GAME_SetPadSide(k, k == 0 ? 0 : PADSIDE_NONE);
        gMatch.endCode = ENDCODE_RUNNING;
        PAUSE_Init();
        DISPLAY_DirtyRectInit(500);
    }
    void TearDown() override {
        if (PAUSE_IsOpen()) PAUSE_Close();
        gPauseCalls = PauseCalls{};
        gDisplayInterface = DisplayInterface{};
        DISPLAY_DirtyRectFree();
        freeglyphpainter(); // its buffer lives in this test's memory
        ViewTest::TearDown();
    }
    static uint8_t Pixel(int32_t x, int32_t y) {
        return currentwindow.pixels[currentwindow.rowtable[y] + currentwindow.columntable[x]];
    }
    static void Clear() {
        for (int32_t y = 0; y < currentwindow.height; ++y)
            for (int32_t x = 0; x < currentwindow.width; ++x)
                currentwindow.pixels[currentwindow.rowtable[y] + currentwindow.columntable[x]] = 7;
    }
};

TEST_F(PauseDraw, MainPageBoxRowsTextAndLineScore) {
    PAUSE_Open(0); // the step that opened the page: its selected row is not lit yet
    Clear();
    PAUSE_Draw();
    const PausePage &main = PAUSE_MainPage();
    const PauseBox box = PAUSE_Layout(main);
    EXPECT_EQ(box.width, 324);
    EXPECT_GE(box.y, 31 + 54 + 2) << "room for the line score above";
    const uint8_t frame = uint8_t(rgbtopixel(0x000000));
    const uint8_t stripeA = uint8_t(rgbtopixel(0x0C1E7E)), stripeB = uint8_t(rgbtopixel(0x2F46BE));
    const uint8_t lit = uint8_t(rgbtopixel(0x869DFF));
    ASSERT_NE(stripeA, stripeB);
    EXPECT_EQ(Pixel(box.x, box.y), frame);
    EXPECT_EQ(Pixel(box.x + box.width - 1, box.y + box.height - 1), frame);
    EXPECT_EQ(Pixel(box.x - 1, box.y + 10), 7) << "nothing left of the box";
    // Row 0 (the title) and row 1 in their stripes at the right end, where no text reaches.
    const int32_t right = box.x + box.width - 4;
    EXPECT_EQ(Pixel(right, box.y + 2 + box.rowHeight / 2), stripeA);
    EXPECT_EQ(Pixel(right, box.y + 2 + box.rowHeight + box.rowHeight / 2), stripeB);
    // Text stands in the title row.
    int ink = 0;
    for (int32_t x = box.x + 12; x < box.x + 200; ++x)
        for (int32_t y = box.y + 2; y < box.y + 2 + box.rowHeight; ++y)
            if (Pixel(x, y) != stripeA) ++ink;
    EXPECT_GT(ink, 50);
    // The line score above the box.
    int score = 0;
    for (int32_t y = 0; y < box.y; ++y)
        for (int32_t x = 0; x < 640; ++x)
            if (Pixel(x, y) != 7) ++score;
    EXPECT_GT(score, 5000);
    // The next frame lights the selected row.
    Clear();
    PAUSE_Update();
    PAUSE_Draw();
    int row = 0;
    for (int i = 0; i < main.selected; ++i)
        if (!(main.items[i].flags & PAUSEITEM_DISABLED)) ++row;
    EXPECT_EQ(Pixel(right, box.y + 2 + row * box.rowHeight + box.rowHeight / 2), lit);
    // The box and the line score are marked for the presentation.
    bool boxMarked = false;
    for (const DirtyRect &r : DISPLAY_DirtyRectCurrent())
        if (r.minx <= box.x && r.miny <= box.y && r.maxx >= box.x + box.width - 1 &&
            r.maxy >= box.y + box.height - 1)
            boxMarked = true;
    EXPECT_TRUE(boxMarked);
}

TEST_F(PauseDraw, SliderAndChoiceValuesAndTheLegend) {
    PAUSE_Open(0);
    PAUSE_OpenPage(&PAUSE_OptionsPage());
    PAUSE_Update();
    PAUSE_Update();
    Clear();
    PAUSE_Draw();
    const PauseBox box = PAUSE_Layout(PAUSE_OptionsPage());
    // The value column of the first slider (at three quarters of the box) holds its figure.
    const uint8_t lit = uint8_t(rgbtopixel(0x869DFF));
    int ink = 0;
    for (int32_t x = box.x + box.width * 3 / 4; x < box.x + box.width - 4; ++x)
        for (int32_t y = box.y + 2; y < box.y + 2 + box.rowHeight; ++y)
            if (Pixel(x, y) != lit) ++ink;
    EXPECT_GT(ink, 20);
    // The hint at the bottom; Tab puts the legend in the middle instead.
    const int32_t hintY = 480 - 5 - box.rowHeight / 2;
    EXPECT_NE(Pixel(320, hintY), 7);
    PAUSE_ToggleHold();
    Clear();
    PAUSE_Draw();
    EXPECT_EQ(Pixel(320, hintY), 7);
    const int32_t legendWidth = 284;
    EXPECT_EQ(Pixel(320 - legendWidth / 2, 240), uint8_t(rgbtopixel(0x000000)));
}

TEST_F(PauseDraw, ChatPageDrawsItsLines) {
    gMatch.networkGame = 1;
    PAUSE_Open(0);
    PAUSE_OpenPage(&PAUSE_ChatPage());
    PAUSE_Update();
    PAUSE_ChatAddLine("hello there", CHATLINE_REMOTE);
    Clear();
    PAUSE_Draw();
    int ink = 0;
    for (int32_t y = 120; y < 140; ++y)
        for (int32_t x = 80; x < 300; ++x)
            if (Pixel(x, y) != 7) ++ink;
    EXPECT_GT(ink, 30);
}

// The lineup page, the controller page and the position page draw their boxes and text.
TEST_F(PauseDraw, LineupAndControllerPages) {
    gMatch.lineups.lineupCount[0] = 12;
    for (int n = 0; n < 12; ++n)
        std::snprintf(gMatch.lineups.names[0][n], 32, "Player %d", n);
    PAUSE_Open(0);
    struct Case {
        PausePage *page;
        int32_t x, y; // a spot inside the page's box
    };
    const Case cases[] = {{&LINEUPPG_Page(), 20, 240},
                          {&PAUSE_ControllerPage(), 320, 240},
                          {&PAUSE_PositionPage(), 320, 20}};
    for (const Case &c : cases) {
        PAUSE_OpenPage(c.page);
        if (c.page == &PAUSE_PositionPage()) {
            CTRLPG_State().choosingSide = 0; // pad 0 chooses the home side's positions
            CTRLPG_State().cursor[0] = 3;
        }
        PAUSE_Update();
        ASSERT_EQ(PAUSE_CurrentPage(), c.page);
        Clear();
        PAUSE_Draw();
        SCOPED_TRACE(c.x);
        EXPECT_NE(Pixel(c.x, c.y), 7);
        int box = 0, white = 0;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) {
                box += Pixel(x, y) != 7;
                white += Pixel(x, y) == uint8_t(rgbtopixel(0xFFFFFF));
            }
        EXPECT_GT(box, 40000);
        EXPECT_GT(white, 20) << "text";
    }
}

// Render Options, Graphics Resolution: the mode list opens on the mode in force; picking a mode
// closes the menu and has the next frame drawn and shown whole.
TEST_F(PauseDraw, ResolutionPageOpensOnTheModeInForceAndAPickRedrawsWhole) {
    // Game flow gives the presentation the menu's calls.
    gDisplayInterface.pauseOpenPage = PAUSE_OpenPage;
    gDisplayInterface.pauseClosePage = [] { PAUSE_ClosePage(); };
    gDisplayInterface.pauseOwnerCanSelect = PAUSE_OwnerCanSelect;
    PAUSE_Open(0);
    PAUSE_OpenPage(&GFX_GraphicsPage());
    PAUSE_Update();
    GFX_GraphicsPage().selected = 0; // "Graphics Resolution"
    PAUSE_PageInput(PAUSEKEY_ENTER, 0);
    PausePage &modes = GFX_ResolutionPage();
    ASSERT_EQ(PAUSE_CurrentPage(), &modes);
    PAUSE_Update(); // the step it opened in
    EXPECT_EQ(modes.selected, gGameOptions.displayMode + 1);
    EXPECT_EQ(modes.items[modes.selected].action, PAUSE_PickResolution);
    gStillFrames = 5;
    gFullPresent = 0;
    PAUSE_PageInput(PAUSEKEY_ENTER, 0);
    EXPECT_FALSE(PAUSE_IsOpen());
    EXPECT_EQ(gStillFrames, 0);
    EXPECT_EQ(gFullPresent, 1u);
    GAME3D_CountStillFrames();
    EXPECT_EQ(gStillFrames, 0) << "the camera's last words were spoiled";
}

} // namespace
