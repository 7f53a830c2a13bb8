#include "game/frontend/fedraw.h"

#include "fefixture.h"

#include "game/frontend/feart.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fescheme.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/fetext.h"
#include "game/league/options.h"
#include "lib/font/glyph.h"
#include "lib/font/text.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/memory.h"
#include "mkdata/shapewriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

TEST(FrontEndDraw, HalfResolutionRectangles) {
    struct Case {
        const char *what;
        FEDrawPlan plan;
        int32_t x, y;
        FERect dirty;
    } cases[] = {
        // A shape's mark starts a column to the left, one wider each side and a row lower.
        {"shape", FEDRAW_PlanShape(10, 20, 30, 16), 20, 40, {19, 40, 32, 17}},
        {"shape at x 0", FEDRAW_PlanShape(0, 0, 8, 8), 0, 0, {-1, 0, 10, 9}},
        {"put form", FEDRAW_PlanShapeAlt(10, 20, 30, 16), 20, 40, {20, 40, 31, 17}},
        {"fill", FEDRAW_PlanFill(10, 20, 5, 5), 20, 40, {20, 40, 11, 11}},
        {"frame", FEDRAW_PlanFrame(10, 20, 30, 40), 20, 40, {20, 40, 61, 81}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.plan.x, c.x) << c.what;
        EXPECT_EQ(c.plan.y, c.y) << c.what;
        EXPECT_EQ(c.plan.marked, 1) << c.what;
        EXPECT_EQ(c.plan.dirty.x, c.dirty.x) << c.what;
        EXPECT_EQ(c.plan.dirty.y, c.dirty.y) << c.what;
        EXPECT_EQ(c.plan.dirty.w, c.dirty.w) << c.what;
        EXPECT_EQ(c.plan.dirty.h, c.dirty.h) << c.what;
    }
    // Into the header bar's window: y relative to its top, nothing marked.
    gFEBarTarget = 1;
    gFEBarTop = 12;
    const FEDrawPlan bar = FEDRAW_PlanFill(10, 20, 5, 5);
    gFEBarTarget = 0;
    gFEBarTop = 0;
    EXPECT_EQ(bar.x, 20);
    EXPECT_EQ(bar.y, 16);
    EXPECT_EQ(bar.marked, 0);
}

// Drawing really lands where the plan says, at twice the size.
using FrontEndCanvas = FrontEndPage;

TEST_F(FrontEndCanvas, FillsAndBarTargetDoubleEveryCoordinate) {
    FEDRAW_FillRectQuick(10, 20, 5, 5, 0xF800);
    EXPECT_EQ(At(20, 40), 0xF800u);
    EXPECT_EQ(At(29, 49), 0xF800u);
    EXPECT_EQ(At(30, 49), 0u);
    EXPECT_EQ(At(19, 40), 0u);
    gFEBarTarget = 1;
    gFEBarTop = 12;
    FEDRAW_FillRectQuick(10, 20, 5, 5, 0x07E0); // the quick form knows no bar
    EXPECT_EQ(At(20, 40), 0x07E0u);
    FEDRAW_SetClip(0, 12, 320, 240);
    EXPECT_EQ(currentwindow.miny, 0);
    gFEBarTarget = 0;
    gFEBarTop = 0;
    resetclip();
}

// The statistics screens' forms: the fill as FEDRAW_FillRect draws it, and a text with its
// shadow one half-resolution unit down and right.
TEST_F(FrontEndCanvas, FillForwardAndShadowedText) {
    zoneinit(nullptr, 8); // the fill marks what it drew
    FEDRAW_FillRectFwd(10, 20, 5, 5, 0xF800);
    zonefree();
    EXPECT_EQ(At(20, 40), 0xF800u);
    EXPECT_EQ(At(29, 49), 0xF800u);
    EXPECT_EQ(At(30, 49), 0u);
    clearwindow(0);

    setfont(defaultfont, defaultfontsize);
    FEDRAW_ShadowText(40, 50, 0x1F, 0, 0xE0, "H"); // blue letter, green shadow (5-6-5)
    // The glyph painter blends edges, so pixels are sorted by channel: the green shadow reaches
    // two display pixels further right and down than the blue letter, which starts before it.
    int32_t blue[4] = {9999, 9999, -1, -1}, green[4] = {9999, 9999, -1, -1};
    auto grow = [](int32_t *box, int32_t x, int32_t y) {
        box[0] = std::min(box[0], x);
        box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x);
        box[3] = std::max(box[3], y);
    };
    for (int32_t y = 80; y < 150; ++y)
        for (int32_t x = 60; x < 120; ++x) {
            const uint32_t c = At(x, y);
            if (c & 0x1F) grow(blue, x, y);
            if (c & 0x07E0) grow(green, x, y);
        }
    ASSERT_GE(blue[2], 0) << "no letter";
    ASSERT_GE(green[2], 0) << "no shadow";
    EXPECT_EQ(green[2], blue[2] + 2);
    EXPECT_EQ(green[3], blue[3] + 2);
    EXPECT_LT(blue[0], green[0]);
    EXPECT_LT(blue[1], green[1]);
    textcolour(rgbtopixel(0xFFFFFFFF), 0);
    freeglyphpainter(); // its tables live in this test's heap
}

TEST_F(FrontEndCanvas, TextColourCodesAndWidths) {
    FEColourTriplet triplet = {0x1111, 0x2222, 0xF5C0};
    gFECurrentColours = &triplet;
    const uint32_t white = rgbtopixel(0xFFFFFFFF);
    struct Case {
        int32_t code;
        uint32_t colour;
    } cases[] = {
        {1, white},  {3, white},       {18175, white},
        {2, 0xF5C0}, {4, 0xF5C0},      {32746, 0xF5C0},
        {0, 0},      {0x1234, 0x1234}, {int32_t(white), white},
    };
    for (const Case &c : cases) {
        FETEXT_Print(0, 0, nullptr, c.code); // a null text still sets the colour
        EXPECT_EQ(textstate.foreground, c.colour) << c.code;
    }
    FETEXT_Print(0, 0, nullptr, 3);
    const uint32_t three = textstate.foreground;
    FETEXT_Print(0, 0, nullptr, 18175);
    EXPECT_EQ(textstate.foreground, three);
    gFECurrentColours = &gFEScreenColours;

    FETEXT_SetColours(256, 255);
    EXPECT_EQ(textstate.foreground, 1u);
    EXPECT_EQ(textstate.background, 255u);

    // Widths are pixel widths halved toward zero; a 7-pixel text is 3 units.
    for (const char *text : {"A", "AB", "Baseball", "1998 SEASON"})
        EXPECT_EQ(FETEXT_Width(text), textpixels(text) / 2) << text;
    EXPECT_EQ(FETEXT_Width(nullptr), 0);

    // Text lands at (2x, 2y - 2), above the line by the band's height in the middle window.
    const auto topofink = [&]() {
        clearwindow(0);
        FETEXT_Print(50, 60, "I", 0xFFFF);
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 95; x < 130; ++x)
                if (At(x, y)) return y;
        return -1;
    };
    textcolour(0xFFFF, 0);
    const int32_t top = topofink();
    gFEMiddleWindow = 1;
    gFEBandHeight = 20;
    const int32_t moved = topofink();
    gFEMiddleWindow = 0;
    gFEBandHeight = 0;
    ASSERT_GE(top, 0);
    EXPECT_EQ(top - moved, 40);
    EXPECT_GE(top, 2 * 60 - 2);
}

// The full-resolution forms land where the library's positioned print puts the same text at the
// pixel they name, in the colour their code stands for; in the middle window the band's height
// (in pixels) comes off y.
TEST_F(FrontEndCanvas, FullResolutionTextLandsOnItsPixel) {
    FEColourTriplet triplet = {0x1111, 0x2222, 0xF5C0};
    gFECurrentColours = &triplet;
    const uint32_t white = rgbtopixel(0xFFFFFFFF);
    const auto image = [&] {
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                pixels.push_back(At(x, y));
        return pixels;
    };
    const char *text = "1998 SEASON";
    const int32_t width = textpixels(text);
    ASSERT_GT(width, 10);
    struct Case {
        const char *what;
        void (*print)(const char *text);
        int32_t x, y;
        uint32_t colour;
        int32_t middle;
    } cases[] = {
        {"at", [](const char *t) { FETEXT_PrintAt(101, 50, t, 0x1234); }, 101, 50, 0x1234, 0},
        {"centred", [](const char *t) { FETEXT_PrintCentredAt(301, 90, t, 3); }, 301 - width / 2,
         90, white, 0},
        {"centred plain", [](const char *t) { FETEXT_PrintCentredAtPlain(300, 91, t); },
         300 - width / 2, 91, white, 0},
        {"right", [](const char *t) { FETEXT_PrintRightAt(600, 200, t, 2); }, 600 - width, 200,
         0xF5C0, 0},
        {"right plain", [](const char *t) { FETEXT_PrintRightAtPlain(599, 201, t); }, 599 - width,
         201, white, 0},
        {"at, middle window", [](const char *t) { FETEXT_PrintAt(40, 300, t, 4); }, 40, 260, 0xF5C0,
         1},
    };
    for (const Case &c : cases) {
        clearwindow(0);
        textcolour(white, 0);
        gFEMiddleWindow = c.middle;
        gFEBandHeight = c.middle ? 20 : 0;
        c.print(text);
        gFEMiddleWindow = 0;
        gFEBandHeight = 0;
        EXPECT_EQ(textstate.foreground, c.colour) << c.what;
        const std::vector<uint32_t> drawn = image();
        clearwindow(0);
        textcolour(c.colour, 0);
        fortextat(text, c.x, c.y);
        EXPECT_TRUE(drawn == image()) << c.what;
    }
    EXPECT_EQ(FETEXT_PixelWidth(text), width);
    EXPECT_EQ(FETEXT_PixelWidth(nullptr), 0);
    // A null text still sets the colour and draws nothing.
    clearwindow(0);
    const std::vector<uint32_t> blank = image();
    FETEXT_PrintRightAt(10, 10, nullptr, 2);
    EXPECT_EQ(textstate.foreground, 0xF5C0u);
    EXPECT_TRUE(image() == blank);
    gFECurrentColours = &gFEScreenColours;

    // A common font by its index with its spacing; an index past the three changes nothing.
    gFESpacingExtra = 7;
    gFEFonts[1] = FEFont{defaultfont, defaultfontsize};
    textstate = textstaterecord{};
    FETEXT_SetCommonFont(1, 600, 12);
    EXPECT_EQ(textstate.font, reinterpret_cast<const uint8_t *>(defaultfont));
    EXPECT_EQ(gFECharSpacing, 600);
    EXPECT_EQ(gFELineSpacing, 12);
    EXPECT_EQ(gFESpacingExtra, 0);
    gFESpacingExtra = 5;
    FETEXT_SetCommonFont(3, 1, 1);
    EXPECT_EQ(gFECharSpacing, 600);
    EXPECT_EQ(gFESpacingExtra, 5);
    FETEXT_ClearSpacingExtra();
    EXPECT_EQ(gFESpacingExtra, 0);
    gFEFonts[1] = FEFont{};
    setfont(defaultfont, defaultfontsize);
    gFECharSpacing = 512;
    gFELineSpacing = 0;
}

// The confirmation box as the frame's end draws it: a box centred on the screen, its border in
// the bar's highlight around its body in the bar's background.
TEST_F(FrontEndCanvas, TheConfirmationBoxIsDrawnCentred) {
    const FEColourTriplet saved = gFEBarColours;
    gFEBarColours = {0xFFFF, 0x1234, 0xF5C0};
    FEMENU_Init();
    FEMENU_ConfirmBoxOpen(FECONFIRM_BACK);
    clearwindow(0);
    FEMENU_DrawOverlays();
    const struct {
        int32_t x, y; // half-resolution
        uint32_t colour;
    } points[] = {{68, 83, 0xF5C0},   {251, 156, 0xF5C0}, {69, 120, 0xF5C0}, {70, 86, 0x1234},
                  {249, 154, 0x1234}, {67, 83, 0},        {160, 157, 0},     {252, 120, 0}};
    for (const auto &c : points)
        EXPECT_EQ(At(2 * c.x, 2 * c.y), c.colour) << c.x << "," << c.y;
    // Closed, it draws nothing.
    gFEMenu.confirm.state = 0;
    clearwindow(0);
    FEMENU_ConfirmBoxDraw();
    EXPECT_EQ(At(2 * 70, 2 * 86), 0u);
    gFEBarColours = saved;
}

TEST(FrontEndText, FontSpacing) {
    gFECharSpacing = 512;
    gFELineSpacing = 0;
    gFESpacingExtra = 7;
    const FEFont none{};
    FETEXT_SetFont(none, -1, -1);
    EXPECT_EQ(gFECharSpacing, 512);
    EXPECT_EQ(gFELineSpacing, 0);
    EXPECT_EQ(gFESpacingExtra, 7) << "both spacings -1 only select the font";
    FETEXT_SetFont(none, 832, 330);
    EXPECT_EQ(gFECharSpacing, 832);
    EXPECT_EQ(gFELineSpacing, 330);
    EXPECT_EQ(gFESpacingExtra, 0);
    gFECharSpacing = 512;
    gFELineSpacing = 0;
}

TEST(FrontEndScheme, SchemesBySlotAndMode) {
    struct Case {
        int32_t slot;
        uint8_t mode, kind;
        int32_t scheme;
        const char *tag;
    } cases[] = {
        {9, 1, 1, 0, "0000"},  {11, 5, 0, 0, "0000"}, {8, 1, 1, 1, "0001"},  {26, 0, 0, 1, "0001"},
        {37, 3, 3, 1, "0001"}, {2, 1, 1, 2, "0002"},  {2, 3, 3, 2, "0002"},  {35, 7, 0, 2, "0002"},
        {17, 5, 0, 1, "0001"}, {2, 4, 1, 2, "0002"},  {5, 4, 1, 0, "0000"},  {16, 4, 1, 0, "0000"},
        {2, 4, 0, 0, "0000"},  {2, 0, 0, 0, "0000"},  {12, 2, 2, 0, "0000"}, {2, 6, 0, 0, "0000"},
        {2, 9, 0, 0, "0000"},
    };
    for (const Case &c : cases) {
        gGameOptions.gameMode = c.mode;
        gGameOptions.leagueKind = c.kind;
        // Make the slot current as the loop does: run it through a one-screen loop.
        FESCREEN_SetScreen(c.slot, [](int32_t) { gFrontEndExit = 1; });
        FESCREEN_Goto(c.slot);
        gFrontEndExit = 0;
        FESCREEN_Loop();
        char tag[5] = {};
        uint32_t a = 0, b = 0;
        EXPECT_EQ(FESCREEN_PickColourScheme(tag, &a, &b, 1), c.scheme)
            << c.slot << "/" << int(c.mode);
        EXPECT_STREQ(tag, c.tag);
    }
    FESCREEN_ResetTable();
    // The colours in both pixel formats.
    uint32_t a = 0, b = 0;
    gGameOptions.gameMode = 1;
    FESCREEN_PickColourScheme(nullptr, &a, &b, 1);
    EXPECT_EQ(a, 0x2B25u);
    EXPECT_EQ(b, 0x1A83u);
    FESCREEN_PickColourScheme(nullptr, &a, &b, 0);
    EXPECT_EQ(a, 0x1585u);
    EXPECT_EQ(b, 0x0D43u);
    gGameOptions = {};
}

TEST(FrontEndScheme, GridAndUpperCase) {
    gGameOptions.gameMode = 1;
    EXPECT_EQ(MENU_MapChoice(0, 4), 1000);
    EXPECT_EQ(MENU_MapChoice(3, 4), 1000);
    EXPECT_EQ(MENU_MapChoice(2, 3), 13);
    gGameOptions.gameMode = 0;
    EXPECT_EQ(MENU_MapChoice(0, 4), 4);
    EXPECT_EQ(MENU_MapChoice(3, 4), 19);
    char text[] = "abc1 Zz{";
    TEXT_UpperInPlace(text);
    EXPECT_STREQ(text, "ABC1 ZZ{");
    char empty[] = "";
    TEXT_UpperInPlace(empty);
    EXPECT_STREQ(empty, "");
    char out[16];
    std::memset(out, 'x', sizeof out);
    TEXT_CopyUpper("st. louis", out);
    EXPECT_STREQ(out, "ST. LOUIS");
    TEXT_CopyUpper("", out);
    EXPECT_STREQ(out, "");
}

TEST(FrontEndScheme, LinearScalingsTruncateTowardsZero) {
    struct Case {
        int32_t x, down, up, to, from;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {7, 2, 16, 0, 19},
        {-7, -2, -16, 0, -19},
        {1000, 427, 2340, 360, 2734},
        {-1000, -427, -2340, -360, -2734},
        {100000, 42720, 234082, 36564, 273416}, // x x 328,100 is past 32 bits on the way
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FESCREEN_ScaleDown(c.x), c.down) << c.x;
        EXPECT_EQ(FESCREEN_ScaleUp(c.x), c.up) << c.x;
        EXPECT_EQ(FESCREEN_ToTwelfths(c.x), c.to) << c.x;
        EXPECT_EQ(FESCREEN_FromTwelfths(c.x), c.from) << c.x;
    }
}

// The starter's masked picture, pixel for pixel: a 1,200-wide picture whose rows from 100 on
// show, under a mask whose marked columns are every third; the window it held before is given
// back and replaced.
TEST_F(FrontEndCanvas, TheMaskedPictureStarterPlacesPictureAndMask) {
    const int32_t pw = 1200, ph = 104, mw = 1100, mh = 4;
    std::vector<uint32_t> pixels(size_t(pw * ph)), marks(size_t(mw * mh));
    for (int32_t i = 0; i < pw * ph; ++i)
        pixels[size_t(i)] = 0x0100 + uint32_t(i % 0xF000);
    for (int32_t i = 0; i < mw * mh; ++i)
        marks[size_t(i)] = (i % mw) % 3 == 0 ? 0x0020 : 0x0040;
    const std::vector<uint8_t> bank =
        writeshapebank({{"pict", {makeshapeimage(SHAPE_16, pw, ph, pixels)}},
                        {"mask", {makeshapeimage(SHAPE_16, mw, mh, marks)}}});
    const shape *picture = findshape(bank.data(), "pict");
    const shape *mask = findshape(bank.data(), "mask");
    ASSERT_TRUE(picture && mask);
    window *held = createwindowptr(8, 8, 16, 0);
    for (int32_t x : {100, 159, 160, 400}) {
        SCOPED_TRACE(x);
        ASSERT_EQ(FESCREEN_StartMaskedPicture(&held, picture, mask, x), 1);
        ASSERT_NE(held, nullptr);
        ASSERT_EQ(held->width, mw);
        ASSERT_EQ(held->height, mh);
        const int32_t offset = x < 160 ? 780 : 900, a = x - pw / 4;
        int32_t kept = 0;
        for (int32_t y = 0; y < mh; ++y)
            for (int32_t wx = 0; wx < mw; ++wx) {
                const int32_t px = wx - (x - offset), mx = wx - (a - offset);
                const bool marked = mx >= 0 && mx < mw && marks[size_t(y * mw + mx)] == 0x0020;
                const bool inside = px >= 0 && px < pw;
                const uint32_t want = marked && inside ? pixels[size_t((y + 100) * pw + px)] : 0;
                const uint8_t *p = held->pixels + held->rowtable[y] + held->columntable[wx];
                ASSERT_EQ(uint32_t(p[0] | p[1] << 8), want) << wx << "," << y;
                kept += want != 0;
            }
        EXPECT_GT(kept, 0);
    }
    freewindow(held);
    held = nullptr;
    EXPECT_EQ(FESCREEN_StartMaskedPicture(&held, picture, nullptr, 100), 0) << "no mask";
    EXPECT_EQ(held, nullptr);
}

TEST_F(FrontEndCanvas, TheTwoShapeDrawerPutsEntryAndCompanion) {
    const std::vector<uint8_t> bank = writeshapebank(
        {{"aaaa", {makeshapeimage(SHAPE_16, 3, 2, std::vector<uint32_t>(6, 0x1111))}},
         {"bbbb", {makeshapeimage(SHAPE_16, 3, 2, std::vector<uint32_t>(6, 0x2222))}},
         {"cccc", {makeshapeimage(SHAPE_16, 3, 2, std::vector<uint32_t>(6, 0x3333))}}});
    ShapeRef table[2], companions[2];
    ASSERT_EQ(FEART_LocateShapes(bank.data(), "aaaabbbb", table), 2);
    ASSERT_EQ(FEART_LocateShapes(bank.data(), "aaaacccc", companions), 2);
    FESCREEN_DrawShapePair(table, companions, 1, 10, 20);
    EXPECT_EQ(At(92, 20), 0x2222u) << "entry 1 at (46, 10)";
    EXPECT_EQ(At(94, 21), 0x2222u) << "the art at its own size";
    EXPECT_EQ(At(95, 20), 0u);
    EXPECT_EQ(At(526, 20), 0x3333u) << "its companion at (283 - 20, 10)";
    EXPECT_EQ(At(525, 20), 0u);
}

} // namespace
