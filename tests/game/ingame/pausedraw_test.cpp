// The pause menu drawn into the game's 8-bit draw window on the headless display: the page box
// with its frame, stripes and selected row, its text, the line score above the main page, the
// legend in place of the hint, and the rectangles marked for the presentation.
#include "game/present/viewfixture.h"
#include "lib/font/textfit.h"

#include "game/ingame/controllerpages.h"
#include "game/ingame/lineuppage.h"
#include "game/ingame/overlaydraw.h"
#include "game/ingame/pausemenu.h"
#include "game/ingame/pausepages.h"
#include "game/league/stats.h"
#include "game/play/padrecord.h"
#include "game/present/dirtyrect.h"
#include "game/present/displaymodes.h"
#include "game/present/framecalls.h"
#include "game/present/overlaytext.h"
#include "lib/font/glyph.h"
#include "lib/font/text.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/blockcopy.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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
    PAUSE_ChatAddLine("go batter", CHATLINE_LOCAL);
    Clear();
    PAUSE_Draw();
    // The history's two lines and the line being typed under them, each with its ink; and every
    // inked pixel of them is marked for the presentation, which while the camera stands shows
    // nothing else (the page's own box is empty).
    const int32_t rowHeight = textheight() + 4;
    const auto marked = [](int32_t x, int32_t y) {
        for (const DirtyRect &r : DISPLAY_DirtyRectCurrent())
            if (x >= r.minx && x <= r.maxx && y >= r.miny && y <= r.maxy) return true;
        return false;
    };
    int unmarked = 0;
    for (int line = 0; line < 3; ++line) {
        int ink = 0;
        for (int32_t y = 120 + line * rowHeight; y < 120 + (line + 1) * rowHeight; ++y)
            for (int32_t x = 80; x < 400; ++x)
                if (Pixel(x, y) != 7) {
                    ++ink;
                    unmarked += !marked(x, y);
                }
        EXPECT_GT(ink, 30) << line;
    }
    EXPECT_EQ(unmarked, 0);
}

// The lineup page, the controller page and the position page, each read by the colour classes of
// its regions. The controller page with the in-game art: each pad's icon (by its device layout
// and icon code) stands pixel for pixel in the column of its side, on its row's stripe, the
// headings in amber over them and the home pad's skill mode in white; the lineup page's title in
// amber above its rows of names in white on the stripes; the position page's box and text.
TEST_F(PauseDraw, LineupAndControllerPages) {
    gOverlayHooks.dataPath = ParkArt::Data;
    OVERLAY_SetupFonts(640, 480);
    setwindow(gGameDrawWindow);
    gMatch.lineups.lineupCount[0] = 12;
    for (int n = 0; n < 12; ++n)
        std::snprintf(gMatch.lineups.names[0][n], 32, "Player %d", n);
    // Pads 0..7: device layouts and icon codes; layout 9 and code 9 are beyond the tables.
    const int32_t layouts[8] = {4, 0, 1, 2, 3, 9, 4, 0};
    const uint32_t codes[8] = {1, 0, 2, 3, 4, 0, 9, 4};
    for (int k = 0; k < 8; ++k) {
        gMatch.pads[k].configuration = uint16_t(layouts[k]);
        gMatch.pads[k].deviceWord = codes[k] << PADDEV_MODESHIFT;
    }
    gPauseCalls.deviceLayout = [](int32_t pad) { return CTRL_GetDeviceLayout(&gMatch.pads[pad]); };
    const int32_t arts[8] = {91, 75, 97, 93, 89, 75, 90, 79};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(PAUSE_PadIconArt(k), arts[k]) << "pad " << k;

    const uint8_t black = uint8_t(rgbtopixel(0x000000)), white = uint8_t(rgbtopixel(0xFFFFFF));
    const uint8_t amber = uint8_t(rgbtopixel(0xFFD040));
    const uint8_t stripes[2] = {uint8_t(rgbtopixel(0x0C1E7E)), uint8_t(rgbtopixel(0x2F46BE))};
    PAUSE_Open(0);
    const auto Show = [&](PausePage *page) {
        PAUSE_OpenPage(page);
        PAUSE_Update();
        ASSERT_EQ(PAUSE_CurrentPage(), page);
        Clear();
        PAUSE_Draw();
    };
    // The box's rows down the middle column: its top and bottom.
    const auto Box = [&](int32_t x, int32_t *top, int32_t *bottom) {
        *top = 0;
        while (*top < 480 && Pixel(x, *top) == 7)
            ++*top;
        *bottom = *top;
        while (*bottom < 479 && Pixel(x, *bottom + 1) != 7)
            ++*bottom;
    };
    const auto Count = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t c) {
        int32_t n = 0;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                n += Pixel(x, y) == c;
        return n;
    };

    // The controller page: pad 0 plays for the home side, the others for none.
    Show(&PAUSE_ControllerPage());
    int32_t top = 0, bottom = 0;
    Box(95 + 4, &top, &bottom);
    const int32_t h = (bottom - top + 1 - 4) / 10;
    ASSERT_GT(h, 10) << top << " " << bottom;
    EXPECT_EQ(Pixel(95, top), black);
    EXPECT_EQ(Pixel(95 + 449, bottom), black);
    const int32_t columns[3] = {320 + 125, 320 - 125, 320};
    EXPECT_GT(Count(columns[0] - 30, top + 2, columns[0] + 30, top + 2 + h, amber), 10) << "HOME";
    EXPECT_GT(Count(columns[1] - 30, top + 2, columns[1] + 30, top + 2 + h, amber), 10) << "AWAY";
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const int32_t ry = top + 2 + (k + 1) * h;
        const uint8_t stripe = stripes[k & 1];
        EXPECT_EQ(Pixel(95 + 3, ry + h / 2), stripe) << "the row's stripe";
        const shape *icon = OVERLAY_GetShape(arts[k]);
        ASSERT_NE(icon, nullptr);
        const int32_t iw = shapewidth(icon), ih = shapeheight(icon);
        const int32_t ix = columns[k == 0 ? 0 : 2] - iw / 2, iy = ry + std::max(0, (h - ih) / 2);
        const uint8_t *art = shapepixels(icon);
        int32_t same = 0, drawn = 0, keyOnStripe = 0, key = 0;
        for (int32_t j = 0; j < ih; ++j)
            for (int32_t i = 0; i < iw; ++i) {
                const uint8_t a = art[j * iw + i];
                if (a == 255) {
                    ++key;
                    keyOnStripe += Pixel(ix + i, iy + j) == stripe;
                } else {
                    ++drawn;
                    same += Pixel(ix + i, iy + j) == a;
                }
            }
        EXPECT_GT(drawn, 60) << "an icon to see";
        EXPECT_EQ(same, drawn) << "the icon of art " << arts[k] << " in its column";
        EXPECT_EQ(keyOnStripe, key) << "its see-through pixels show the stripe";
    }
    // The home pad's skill mode in white, right of the columns; the others show none.
    const int32_t modeX = 95 + 450 - DISPLAY_TextWidth("ALL-STAR") / 2 - 8;
    EXPECT_GT(Count(modeX - 40, top + 2 + h, modeX + 40, top + 2 + 2 * h, white), 10);
    EXPECT_EQ(Count(modeX - 40, top + 2 + 2 * h, modeX + 40, top + 2 + 9 * h, white), 0);
    // The skill modes by name, each kind of the home pad in turn.
    {
        static std::vector<std::string> printed;
        const OverlayTextCalls saved = gOverlayTextCalls;
        gOverlayTextCalls.print = [](const char *text, int32_t x, int32_t y) {
            printed.push_back(text);
            fortextat(text, x, y);
        };
        const uint8_t kind = gMatch.pads[0].controlKind;
        const char *const names[4] = {"Rookie", "Pro", "All-Star", "Manager"};
        for (uint8_t k = 0; k < 4; ++k) {
            gMatch.pads[0].controlKind = k;
            printed.clear();
            PAUSE_Draw();
            EXPECT_NE(std::find(printed.begin(), printed.end(), names[k]), printed.end())
                << names[k];
        }
        gMatch.pads[0].controlKind = kind;
        gOverlayTextCalls = saved;
    }

    // The lineup page: the title in amber above the rows, the names in white on the stripes.
    Show(&LINEUPPG_Page());
    Box(20, &top, &bottom);
    ASSERT_LT(top, bottom);
    EXPECT_EQ(Pixel(20, top), black);
    int32_t amberTop = 480, amberBottom = -1, whiteOnStripe = 0;
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            const uint8_t p = Pixel(x, y);
            if (p == amber) {
                amberTop = std::min(amberTop, y);
                amberBottom = std::max(amberBottom, y);
            }
            if (p == white && x > 0 &&
                (Pixel(x - 1, y) == stripes[0] || Pixel(x - 1, y) == stripes[1]))
                ++whiteOnStripe;
        }
    EXPECT_LT(amberTop, top + 30) << "the title at the top";
    EXPECT_LT(amberBottom, top + 40) << "amber only in the title";
    EXPECT_GT(whiteOnStripe, 50) << "names on the stripes";
    EXPECT_GT(Count(0, top, 640, bottom, stripes[0]) + Count(0, top, 640, bottom, stripes[1]),
              20000);

    // The position page (pad 0 choosing the home side's positions): its box and text, and pad
    // 0's icon as its marks: on a green plate where it plays (position 0), struck through in red
    // where it never plays (5), framed in white on the cursor's row (3), and nowhere else.
    CTRLPG_State().choosingSide = 0;
    CTRLPG_State().cursor[0] = 3;
    gMatch.padPositionMask[0][0 + 1] = 1u << 0; // pad 0 plays position 0
    gMatch.padPositionMask[0][5 + 1] = 1u << 1; // pad 0 never plays position 5
    Show(&PAUSE_PositionPage());
    EXPECT_NE(Pixel(320, 20), 7);
    int32_t box = 0, text = 0;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            box += Pixel(x, y) != 7;
            text += Pixel(x, y) == white;
        }
    EXPECT_GT(box, 40000);
    EXPECT_GT(text, 20) << "text";
    {
        const shape *icon = OVERLAY_GetShape(arts[0]);
        ASSERT_NE(icon, nullptr);
        const int32_t iw = shapewidth(icon), ih = shapeheight(icon);
        const int32_t rowHeight = (480 - 10) / 9, left = (640 - 320) / 2;
        const uint8_t green = uint8_t(rgbtopixel(0x2E7D32)), red = uint8_t(rgbtopixel(0xE53935));
        const uint8_t *art = shapepixels(icon);
        for (int32_t pos = 0; pos < 9; ++pos) {
            SCOPED_TRACE(pos);
            const int32_t ix = left + 60, iy = 5 + pos * rowHeight + rowHeight / 2 - ih / 2;
            int32_t same = 0, drawn = 0;
            for (int32_t j = 0; j < ih; ++j)
                for (int32_t i = 0; i < iw; ++i)
                    if (art[j * iw + i] != 255) {
                        ++drawn;
                        same += Pixel(ix + i, iy + j) == art[j * iw + i];
                    }
            const int32_t plate = Count(ix - 1, iy - 1, ix + iw + 1, iy + ih + 1, green);
            const int32_t strike = Count(ix - 2, iy, ix + iw + 2, iy + ih, red);
            const int32_t frame = Count(ix - 3, iy - 3, ix + iw + 3, iy - 1, white);
            if (pos == 0 || pos == 3) {
                EXPECT_EQ(same, drawn) << "the pad's icon";
            } else if (pos == 5) {
                EXPECT_GT(same, drawn / 2) << "the icon under its stroke";
            } else {
                EXPECT_LT(same, drawn / 4) << "no mark";
            }
            EXPECT_EQ(plate > 0, pos == 0) << "the plate of a position played";
            EXPECT_EQ(strike >= iw, pos == 5) << "the stroke of a position never played";
            EXPECT_EQ(frame >= iw, pos == 3) << "the cursor's frame";
        }
    }
    gMatch.padPositionMask[0][0 + 1] = gMatch.padPositionMask[0][5 + 1] = 0;
    OVERLAY_FreeFonts();
    gOverlayHooks = OverlayHooks{};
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

namespace {

// Every pause page's texts, the lineups with long names and the clubs with the longest: inside
// the screen and their clips, clear of each other, readable on the page's stripes (the text
// check's recorder of the front end's screens).
TEST_F(PauseDraw, EveryPagesTextsFitAndRead) {
    gOverlayHooks.dataPath = ParkArt::Data;
    OVERLAY_SetupFonts(640, 480);
    setwindow(gGameDrawWindow);
    gMatch.stats.sideTeam[0] = 23; // LOUISVILLE THOROUGHBREDS
    gMatch.stats.sideTeam[1] = 15; // NEW JERSEY GENERALS
    for (int side = 0; side < 2; ++side) {
        gMatch.lineups.lineupCount[side] = 12;
        for (int n = 0; n < 12; ++n)
            std::snprintf(gMatch.lineups.names[side][n], 32, "Brarick Kettlefields");
    }
    textfit::Recorder &record = textfit::Recorder::get();
    record.start();
    PAUSE_Open(0);
    const struct {
        const char *name;
        PausePage *page;
    } pages[] = {{"main", &PAUSE_MainPage()},
                 {"fielding view", &PAUSE_FieldingViewPage()},
                 {"batting view", &PAUSE_BattingViewPage()},
                 {"point of view", &PAUSE_PovPage()},
                 {"options", &PAUSE_OptionsPage()},
                 {"quit", &PAUSE_QuitPage()},
                 {"controllers", &PAUSE_ControllerPage()},
                 {"positions", &PAUSE_PositionPage()}};
    for (const auto &p : pages) {
        record.screen(std::string("pause ") + p.name);
        PAUSE_OpenPage(p.page);
        PAUSE_Update();
        Clear();
        PAUSE_Draw();
        record.endframe();
    }
    for (int side = 0; side < 2; ++side) {
        record.screen("pause lineup " + std::to_string(side));
        PAUSE_OpenLineupPage(side);
        PAUSE_Update();
        Clear();
        PAUSE_Draw();
        record.endframe();
    }
    const int32_t texts = record.texts;
    record.stop();
    std::string told;
    for (const textfit::Fault &f : record.faults)
        told += f.screen + ": " + f.what + "\n";
    EXPECT_GT(texts, 40);
    EXPECT_TRUE(record.faults.empty()) << told;
}

} // namespace
