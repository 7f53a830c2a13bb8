// The overlays drawn into the game view's memory display: the font and art slots by screen
// size, the colour tables, and the boxes read back at their anchors, by their dirty rectangles
// and by the colour class of their text, over the data set's park.
#include "game/ingame/overlaydraw.h"

#include "../present/viewfixture.h"
#include "game/league/gamelineup.h"
#include "game/play/bullpen.h"
#include "lib/font/textfit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "game/ingame/overlay.h"
#include "game/ingame/overlayboxes.h"
#include "game/ingame/pausemenu.h"
#include "game/ingame/statboxes.h"
#include "game/league/options.h"
#include "game/play/ball.h"
#include "game/present/camstate.h"
#include "game/present/camview.h"
#include "game/present/dirtyrect.h"
#include "game/present/displaymodes.h"
#include "game/present/framecalls.h"
#include "game/present/framedisplay.h"
#include "game/present/overlaytext.h"
#include "lib/font/glyph.h"
#include "lib/font/text.h"
#include "lib/gfx/capture.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/loadfile.h"
#include "mkdata/artpalette.h"
#include "mkdata/teamart.h"

namespace {

std::vector<std::string> gFontsAsked;

const char *DataPath(const char *name) {
    gFontsAsked.push_back(name);
    return ParkArt::Data(name);
}

// The overlays' art as the data-set builder draws it, read by colour: the stamina pieces green
// and red, white bases on the diagram where the markers of runners on them land, hollow markers
// open in the middle and solid ones filled, each pad's marker in its own colour.
TEST(OverlayArt, PiecesDiagramAndMarkersByColour) {
    const std::vector<uint8_t> bank = ingamebank();
    const std::vector<uint32_t> palette = sharedpalette();
    const auto Rgb = [&](const char *tag, int32_t x, int32_t y) {
        const shape *s = locateshape(bank.data(), tag);
        return palette[shapepixels(s)[y * shaperowbytes(s) + x]] & 0xFFFFFF;
    };
    const auto Greenish = [](uint32_t c) {
        return (c >> 8 & 255) > (c >> 16 & 255) + 40 && (c >> 8 & 255) > (c & 255) + 40;
    };
    const auto Reddish = [](uint32_t c) {
        return (c >> 16 & 255) > (c >> 8 & 255) + 40 && (c >> 16 & 255) > (c & 255) + 40;
    };
    EXPECT_TRUE(Greenish(Rgb("stmG", 2, 5)));
    EXPECT_TRUE(Reddish(Rgb("stmR", 2, 5)));
    // The bases where the runner diagram's layout puts home, first, second and third.
    for (const auto &[x, y] : {std::pair{66, 99}, {99, 64}, {66, 47}, {33, 64}})
        EXPECT_EQ(Rgb("Bwdw", x, y), palette[PAL_WHITE] & 0xFFFFFF) << x << ", " << y;
    EXPECT_TRUE(Greenish(Rgb("Bwdw", 66, 20))) << "outfield grass";
    const shape *hollow = locateshape(bank.data(), "hol1");
    EXPECT_EQ(shapecentrex(hollow), 1) << "markers are drawn centred on their point";
    EXPECT_EQ(shapepixels(hollow)[4 * 9 + 4], PAL_KEY);
    EXPECT_NE(shapepixels(locateshape(bank.data(), "sol1"))[4 * 9 + 4], PAL_KEY);
    std::set<uint32_t> colours;
    for (const char *tag : {"sol0", "sol1", "sol2", "sol3", "sol4", "sol5"})
        colours.insert(Rgb(tag, 4, 4));
    EXPECT_EQ(colours.size(), 6u) << "no pad's marker in another's colour";
    EXPECT_EQ(Rgb("wndr", 8, 2), palette[PAL_WHITE] & 0xFFFFFF) << "the arrow's point at the top";
    // The pads' icons the controller pages show by device layout (arts 75, 95, 90, 85): the
    // keyboard's is long and low with rows of dark keys across it; the stick's is a narrow
    // upright over a broad base; the pads are wider than tall. Every icon of a kind in its
    // pad's own colour.
    const auto Painted = [&](const char *tag, int32_t x, int32_t y) {
        const shape *s = locateshape(bank.data(), tag);
        return shapepixels(s)[y * shaperowbytes(s) + x] != PAL_KEY;
    };
    const auto Width = [&](const char *tag, int32_t y) {
        int32_t n = 0;
        for (int32_t x = 0; x < 20; ++x)
            n += Painted(tag, x, y);
        return n;
    };
    int32_t keys = 0;
    for (int32_t x = 1; x < 20; ++x)
        keys += Rgb("lcn1", x, 6) == (palette[PAL_BLACK] & 0xFFFFFF) &&
                Rgb("lcn1", x - 1, 6) != (palette[PAL_BLACK] & 0xFFFFFF);
    EXPECT_GE(keys, 5) << "the keyboard's row of keys";
    EXPECT_FALSE(Painted("lcn1", 10, 1)) << "nothing above the keyboard";
    EXPECT_LT(Width("joy1", 9), 6) << "the stick";
    EXPECT_GT(Width("joy1", 14), 12) << "its base";
    EXPECT_GT(Width("pad1", 8), 16) << "a pad's grips";
    EXPECT_GT(Width("pdd1", 8), 16);
    for (const char *kind : {"lcn", "pdd", "pad", "joy"}) {
        std::set<uint32_t> shades;
        for (int32_t n = 1; n <= 4; ++n)
            shades.insert(Rgb((std::string(kind) + char('0' + n)).c_str(), kind[0] == 'j' ? 3 : 1,
                              kind[0] == 'j' ? 13 : 8));
        EXPECT_EQ(shades.size(), 4u) << kind << ": each pad in its own colour";
    }
}

// The art indices the boxes name are positions of the in-game shape table: each holds the tag
// of the picture the box means, and each is one of the 65 slots.
TEST(OverlayArt, SlotsHoldTheTagsTheBoxesMean) {
    const auto TagAt = [](int32_t art) -> std::string {
        if (art < kInGameArtTags) return kInGameTags[art];
        const int32_t team = art - kInGameArtTags - kStadiumArtTags;
        return kTeamTags[team % kTeamArtTags];
    };
    const std::pair<int32_t, const char *> cases[] = {{OVLART_STAMINAFULL, "stmG"},
                                                      {OVLART_STAMINAEMPTY, "stmR"},
                                                      {OVLART_RUNNER, "hol0"},
                                                      {OVLART_RUNNER + 5, "hol5"},
                                                      {OVLART_RUNNERNEAR, "sol0"},
                                                      {OVLART_RUNNERNEAR + 5, "sol5"},
                                                      {OVLART_DIAMOND, "Bwdw"},
                                                      {OVLART_WINDARROW, "wndr"},
                                                      {119, "mous"},
                                                      {OVLART_LOGO0, "LOGO"},
                                                      {OVLART_LOGO1, "LOGO"},
                                                      {55, "blu1"},
                                                      {64, "gren"},
                                                      {65, "lck0"},
                                                      {99, "pdd4"}};
    std::set<int32_t> slots(kOverlaySlotArt, kOverlaySlotArt + kOverlaySlots);
    EXPECT_EQ(slots.size(), size_t(kOverlaySlots)) << "no art in two slots";
    for (const auto &[art, tag] : cases) {
        EXPECT_EQ(TagAt(art), tag) << art;
        EXPECT_TRUE(slots.count(art)) << art;
    }
    EXPECT_EQ(kOverlaySlotArt[0], OVLART_WINDARROW) << "the slot any other index falls back to";
}

class OverlayDraw : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        gFontsAsked.clear();
        gOverlayHooks.dataPath = DataPath;
        gOverlayHooks.teamCode = [](int32_t team) { return team == 3 ? "HOM" : "VIS"; };
        gDisplayInterface.overlaySetupFonts = OVERLAY_SetupFonts;
        gDisplayInterface.overlayFreeFonts = OVERLAY_FreeFonts;
        gDisplayInterface.overlayDrawFrame = OVERLAY_DrawFrame;
        OVERLAY_Init();
    }
    void TearDown() override {
        GAME3D_Shutdown();
        freeglyphpainter(); // its buffer is in this test's memory
        gDisplayInterface = DisplayInterface{};
        gOverlayHooks = OverlayHooks{};
        ViewTest::TearDown();
    }
    // A shown game at 640 x 480, or switched to the second of the offered sizes.
    void ShowGame(int32_t width = 640, int32_t height = 480) {
        if (width != 640) OfferModes({{640, 480}, {width, height}});
        OpenDisplay();
        if (width != 640) {
            DisplayModeList list = GFX_DefaultModeList();
            list.count = 2;
            list.entries[1] = DisplayModeEntry{uint16_t(width), uint16_t(height), 8, "second"};
            uint8_t bytes[kModeListBytes];
            GFX_WriteModeList(list, bytes);
            ASSERT_TRUE(savefile(GFX_ModeFileName(), bytes, kModeListBytes));
        }
        GAME3D_Setup();
        ASSERT_NE(gGameDrawWindow, nullptr);
        if (width != 640) {
            ASSERT_EQ(GFX_SetResolution(1), 1);
        }
        ASSERT_EQ(gGameDrawWindow->width, width);
        setwindow(gGameDrawWindow);
        fillrect(0, 0, width, height, kGround);
        DISPLAY_DirtyRectReset();
    }
    // A game in the top of the fourth with both sides listed and a count on the batter.
    static void ScriptAtBat() {
        gMatch.endCode = ENDCODE_RUNNING;
        gMatch.phaseNumber = 5; // past the starting lineups
        gMatch.inning = 4;
        gMatch.battingSideNo = 1;
        gMatch.balls = 2;
        gMatch.strikes = 1;
        gMatch.outs = 1;
        gMatch.tally[0][TALLY_RUNS] = 3;
        gMatch.tally[1][TALLY_RUNS] = 5;
        gMatch.stats.sideTeam[0] = 3;
        gMatch.stats.sideTeam[1] = 8;
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < 10; ++i) {
                MATCH_Player(side, i)->idWord = uint32_t(i) | (side ? ID_SIDE : 0u);
                std::snprintf(gMatch.lineups.names[side][i], kNameChars, "Player%c Number%d",
                              'A' + i, i);
                gMatch.lineups.entries[side][i].words[1] = uint32_t(10 + i) << 3;
                gMatch.lineups.battingOrder[side][i] = uint8_t(i);
            }
            for (int s = 0; s < kBoxSlots; ++s)
                gMatch.stats.pitcherIndex[side][s] = 0xFF;
            gMatch.stats.pitcherIndex[side][1] = 0;
            STATS_WriteField(gMatch.lineups.ratings[side][0].words, kRatingsStamina, 3);
            STATS_WriteField(gMatch.lineups.ratings[side][0].words, kRatingsEnergy, 90);
        }
        gMatch.figBatter = MATCH_Player(1, 3);
        gMatch.figPitcher = MATCH_Player(0, 1);
    }
    static uint32_t At(int32_t x, int32_t y) {
        setwindow(gGameDrawWindow);
        return readpixel(x, y);
    }
    static uint32_t Pixel(uint32_t colour) { return rgbtopixel(colour); }
    // The brightest and darkest palette entries met in a rectangle, not counting one colour.
    static std::pair<int32_t, int32_t> TextLight(int32_t x, int32_t y, int32_t w, int32_t h,
                                                 uint32_t face) {
        int32_t hi = -1, lo = 1000;
        for (int32_t j = y; j < y + h; ++j)
            for (int32_t i = x; i < x + w; ++i) {
                const uint32_t p = At(i, j);
                if (p == face) continue;
                const uint32_t c = getargb(p);
                const int32_t light = int32_t((c >> 16 & 255) + (c >> 8 & 255) + (c & 255)) / 3;
                hi = std::max(hi, light);
                lo = std::min(lo, light);
            }
        return {hi, lo};
    }
    static bool Marked(int32_t x, int32_t y, int32_t w, int32_t h) {
        for (const DirtyRect &r : DISPLAY_DirtyRectCurrent())
            if (r.minx == x && r.miny == y && r.maxx == x + w - 1 && r.maxy == y + h - 1)
                return true;
        return false;
    }
    static constexpr uint32_t kGround = 75; // a field entry of the park's palette
};

TEST_F(OverlayDraw, AtTheFrontEndsSizeTheArtIsUsedAsItIs) {
    ShowGame();
    EXPECT_EQ(OverlayScaleX, 1.0f);
    EXPECT_EQ(OverlayScaleY, 1.0f);
    EXPECT_EQ(gFontsAsked, (std::vector<std::string>{"mdingame.ffn"}));
    EXPECT_EQ(findnamedmemblock("scaled_shape", MB_RAM), nullptr);
    for (int32_t i = 0; i < kOverlaySlots; ++i) {
        EXPECT_EQ(OverlayShapeSlots[i].flag, OVERLAYSLOT_ART) << i;
        EXPECT_EQ(OverlayShapeSlots[i].image, InGameShapeTable[kOverlaySlotArt[i]].image) << i;
    }
    EXPECT_EQ(OVERLAY_GetShape(11), InGameShapeTable[11].image);
    EXPECT_EQ(OVERLAY_GetShape(120), InGameShapeTable[100].image) << "no slot: the first one";
    const shape *art = InGameShapeTable[54].image;
    OVERLAY_FreeFonts();
    for (const OverlayShapeSlot &s : OverlayShapeSlots)
        EXPECT_EQ(s.flag, OVERLAYSLOT_EMPTY);
    EXPECT_EQ(InGameShapeTable[54].image, art);
    EXPECT_GT(shapewidth(art), 0) << "the art itself is not freed";
}

TEST_F(OverlayDraw, TheFontFollowsTheWidthAndOtherSizesScaleTheArt) {
    ShowGame();
    const std::pair<int32_t, const char *> cases[] = {
        {320, "smingame.ffn"}, {512, "spingame.ffn"}, {640, "mdingame.ffn"}, {641, "lgingame.ffn"}};
    for (const auto &[width, font] : cases) {
        gFontsAsked.clear();
        OVERLAY_SetupFonts(width, width * 3 / 4);
        EXPECT_EQ(gFontsAsked, (std::vector<std::string>{font})) << width;
    }
    OVERLAY_SetupFonts(320, 240);
    EXPECT_EQ(OverlayScaleX, 0.5f);
    EXPECT_EQ(OVERLAY_ScaledX(100), 50);
    EXPECT_EQ(OVERLAY_ScaledY(60), 30);
    EXPECT_NE(findnamedmemblock("scaled_shape", MB_RAM), nullptr);
    for (int32_t i = 0; i < kOverlaySlots; ++i) {
        const shape *art = InGameShapeTable[kOverlaySlotArt[i]].image;
        ASSERT_EQ(OverlayShapeSlots[i].flag, OVERLAYSLOT_SCALED) << i;
        EXPECT_EQ(shapewidth(OverlayShapeSlots[i].image), shapewidth(art) / 2) << i;
        EXPECT_EQ(shapeheight(OverlayShapeSlots[i].image), shapeheight(art) / 2) << i;
    }
    OVERLAY_FreeFonts();
    EXPECT_EQ(findnamedmemblock("scaled_shape", MB_RAM), nullptr);
}

TEST_F(OverlayDraw, ColourTablesSwapAndAnUnknownOneChangesNothing) {
    ShowGame();
    std::set<const uint8_t *> tables;
    for (int32_t n = 0; n < 3; ++n) {
        OVERLAY_SelectColorTable(n);
        tables.insert(textcolourtable);
    }
    EXPECT_EQ(tables.size(), 3u);
    const uint8_t *before = textcolourtable;
    OVERLAY_SelectColorTable(3);
    EXPECT_EQ(textcolourtable, before);
    OVERLAY_SelectColorTable(-1);
    EXPECT_EQ(textcolourtable, before);
}

// The score box at its anchor, its bands, its dirty rectangle and its text: dark on the grey
// title and on the visitors' light row.
TEST_F(OverlayDraw, TheScoreBoxAtItsAnchorAtTwoSizes) {
    for (const auto &[width, height] : {std::pair{640, 480}, std::pair{1024, 768}}) {
        SCOPED_TRACE(width);
        ShowGame(width, height);
        ScriptAtBat();
        OVERLAY_DrawScoreBox();
        const int32_t bw = width * 100 / 640, l = OverlayLineHeight;
        ASSERT_GT(l, 8);
        EXPECT_EQ(At(3, 3), Pixel(OVLCOL_BLACK));
        EXPECT_EQ(At(3 + bw + 3, 3 + 4 * l + 7), Pixel(OVLCOL_BLACK));
        EXPECT_EQ(At(3 + bw + 4, 3), kGround) << "nothing right of the frame";
        EXPECT_EQ(At(3, 3 + 4 * l + 8), kGround) << "nothing under it";
        EXPECT_EQ(At(5, 5), Pixel(OVLCOL_WHITE)) << "the title's top line";
        EXPECT_EQ(At(5 + bw - 1, l + 5 + 1), Pixel(OVLCOL_LIGHT));
        EXPECT_EQ(At(5 + bw - 1, 2 * l + 8), Pixel(OVLCOL_DARK));
        EXPECT_TRUE(Marked(3, 3, bw + 4, 4 * l + 8));
        const auto [titleHi, titleLo] = TextLight(6, 6, bw - 2, l - 2, Pixel(OVLCOL_GREY));
        EXPECT_LT(titleLo, 100) << "dark text on the grey title";
        const auto [rowHi, rowLo] = TextLight(5, l + 6, bw, l - 1, Pixel(OVLCOL_LIGHT));
        EXPECT_LT(rowLo, 100) << "dark text on the light band (white read at 2.6:1)";
        (void)titleHi;
        (void)rowHi;
        // The batter box across the bottom, its number panel after the scaled logo.
        DISPLAY_DirtyRectReset();
        OVERLAY_DrawBatterBox();
        const int32_t a = width * 170 / 640, b = height * 60 / 480;
        EXPECT_EQ(At(3, height - 7 - b), Pixel(OVLCOL_BLACK));
        EXPECT_EQ(At(width - 1, height - 4), Pixel(OVLCOL_BLACK));
        EXPECT_EQ(At(5 + a + 2, height - 5 - b), Pixel(OVLCOL_LIGHT));
        EXPECT_EQ(At(2, height - 7 - b), kGround);
        EXPECT_TRUE(Marked(3, height - 7 - b, width - 3, b + 4));
        // The pitch speed above the wind box's place at the right edge.
        OVERLAY_DrawPitchSpeed(93, 0);
        const int32_t w = DISPLAY_TextWidth("MPH "), y0 = height - 6 * l - 5;
        EXPECT_EQ(At(width - 5 - w - 2, y0 - 2), Pixel(OVLCOL_BLACK));
        EXPECT_EQ(At(width - 5 - 1, y0 + l + 1), Pixel(OVLCOL_DARK));
        EXPECT_EQ(At(width - 2, y0), kGround);
        GAME3D_Shutdown();
        freeglyphpainter();
    }
}

// The picture on the display.
struct Shown {
    plat::DisplayFrame frame;
    Shown() { plat::displayframe(frame); }
    uint32_t operator()(int32_t x, int32_t y) const {
        return frame.pixels[size_t(y) * size_t(frame.width) + size_t(x)] & 0xFFFFFF;
    }
    // Kept as a 24-bit picture for a look.
    void Keep(const std::string &path) const {
        std::ofstream out(path, std::ios::binary);
        const uint8_t head[18] = {0,
                                  0,
                                  2,
                                  0,
                                  0,
                                  0,
                                  0,
                                  0,
                                  0,
                                  0,
                                  0,
                                  0,
                                  uint8_t(frame.width),
                                  uint8_t(frame.width >> 8),
                                  uint8_t(frame.height),
                                  uint8_t(frame.height >> 8),
                                  24,
                                  0x20};
        out.write(reinterpret_cast<const char *>(head), sizeof head);
        for (uint32_t p : frame.pixels) {
            const char bgr[3] = {char(p & 255), char(p >> 8 & 255), char(p >> 16 & 255)};
            out.write(bgr, 3);
        }
    }
};
uint32_t Rgb(uint32_t colour) {
    return getargb(rgbtopixel(colour)) & 0xFFFFFF;
}

// Frames of a scripted at-bat over the park as the display shows them, each box read at its
// anchor; kept as pictures in the artifacts folder when GAME_ARTIFACTS names one.
TEST_F(OverlayDraw, AnAtBatsBoxesOverThePark) {
    ShowGame();
    ScriptAtBat();
    CameraState behind{};
    behind.heading = 8192;
    behind.pitch = -3000;
    behind.eyeX = 1100;
    behind.eyeY = 1400;
    behind.eyeZ = -1100;
    behind.halfH = 6500;
    behind.halfV = 4900;
    CAM_SetState(&behind);
    const int32_t l = OverlayLineHeight;
    const char *keep = std::getenv("GAME_ARTIFACTS");
    const auto Frame = [&](const char *name) {
        DISPLAY_GameFrame();
        Shown shown;
        if (keep) {
            std::filesystem::create_directories(keep);
            shown.Keep(std::string(keep) + "/" + name);
        }
        return shown;
    };

    // The half-inning opens: the due-up box with its inning box, centred.
    OVERLAY_Post(OVL_DUEUP, 4);
    Shown s = Frame("overlay_dueup.tga");
    const int32_t dueTop = 480 / 2 - 2 * l;
    EXPECT_EQ(s(320, dueTop - 1), Rgb(OVLCOL_BLACK));
    EXPECT_EQ(s(321, dueTop + l + 2 + 1), Rgb(OVLCOL_FACE)) << "the first row's strip";
    OVERLAY_Init();

    // The batter comes up: the batter box across the bottom, his team's logo at its left.
    OVERLAY_Post(OVL_BATTER, 0);
    s = Frame("overlay_batter.tga");
    EXPECT_EQ(s(3, 480 - 7 - 60), Rgb(OVLCOL_BLACK));
    EXPECT_EQ(s(639, 480 - 7 - 60), Rgb(OVLCOL_BLACK)) << "it runs to the right edge";
    EXPECT_EQ(s(5 + 170 + 2, 480 - 5 - 60), Rgb(OVLCOL_LIGHT)) << "the number panel";
    OVERLAY_Init();

    // Between pitches: the score box, the pitcher box, a call, and two runners on the diagram:
    // one on first, one halfway from second to third.
    gMatch.betweenPlays = 1;
    FieldPlayer *onFirst = MATCH_Player(1, 5), *running = MATCH_Player(1, 6);
    onFirst->posX = -20;
    onFirst->posZ = 1420;
    running->posX = -1430;
    running->posZ = 730;
    gMatch.runners[1] = onFirst;
    gMatch.runners[2] = running;
    OVERLAY_Post(OVL_SCOREBOX, 0);
    OVERLAY_Post(OVL_PITCHER, 0);
    OVERLAY_Cancel(OVL_CALL, "Strike");
    OVERLAY_Post(OVL_CALL, 0);
    s = Frame("overlay_pitch.tga");
    EXPECT_EQ(s(3, 3), Rgb(OVLCOL_BLACK)) << "the score box";
    EXPECT_EQ(s(3, 480 - 3 * l - 11), Rgb(OVLCOL_BLACK)) << "the batter's panel";
    EXPECT_EQ(s(6, 480 - 3 * l - 8), Rgb(OVLCOL_FACE));
    const int32_t flashY = 480 / 3 * 2;
    const int32_t strike = DISPLAY_TextWidth("Strike");
    EXPECT_EQ(s(320 - (strike + 20) / 2 - 2, flashY - 2), Rgb(OVLCOL_BLACK)) << "the call";
    EXPECT_EQ(s(320 - (strike + 20) / 2, flashY + 1), Rgb(OVLCOL_FACE));
    int32_t white = 0;
    for (int32_t y = flashY; y < flashY + l; ++y)
        for (int32_t x = 320 - strike / 2; x < 320 + strike / 2; ++x)
            white += s(x, y) == Rgb(OVLCOL_WHITE);
    EXPECT_GT(white, 10) << "the call in white";
    // The diagram in the top right corner; the runner on first wears the solid marker there
    // (first base is at 99, 64 of the diagram), the other the hollow one between the bases.
    const shape *diagram = OVERLAY_GetShape(OVLART_DIAMOND);
    const shape *solid = OVERLAY_GetShape(OVLART_RUNNERNEAR);
    const shape *hollow = OVERLAY_GetShape(OVLART_RUNNER);
    ASSERT_TRUE(diagram && solid && hollow);
    const int32_t left = 640 - 5 - shapewidth(diagram);
    EXPECT_EQ(s(left + 66, 5 + 80),
              getargb(shapepixels(diagram)[80 * shapewidth(diagram) + 66]) & 0xFFFFFF)
        << "the diagram's own pixels at its place";
    EXPECT_EQ(s(left + 99, 5 + 64), getargb(shapepixels(solid)[4 * 9 + 4]) & 0xFFFFFF)
        << "the runner on first";
    EXPECT_EQ(s(left + 47, 5 + 50), getargb(shapepixels(hollow)[4 * 9 + 1]) & 0xFFFFFF)
        << "the runner between second and third";

    // A call cancelled in the last step is still painted in this frame.
    OVERLAY_Cancel(OVL_CALL, "Ball");
    setwindow(gGameDrawWindow);
    fillrect(0, 0, 640, 480, kGround);
    OVERLAY_Draw();
    EXPECT_EQ(At(320 - (strike + 20) / 2, flashY + 1), Pixel(OVLCOL_FACE));
    OVERLAY_Update();
    fillrect(0, 0, 640, 480, kGround);
    OVERLAY_Draw();
    EXPECT_EQ(At(320 - (strike + 20) / 2, flashY + 1), kGround) << "gone after the update";
}

// A practice pitch seen from behind the plate: the strike zone's front face outlined twice
// (white, yellow with the ball inside the zone; nothing once the zone is switched off or with the
// zone behind the camera), and the ball cursor's square where the pitch crosses the plate while
// the game's target flag, the ball's target byte and the option are all on. Drawn by the overlay
// pass over a plain ground, each at the place it notes for a watcher of the program.
TEST_F(OverlayDraw, ThePracticeStrikeZoneAndTheBallCursor) {
    ShowGame();
    ScriptAtBat();
    gMatch.playMode = PLAYMODE_PITCHING;
    gMatch.practice.zoneShown = 1;
    std::memcpy(gMatch.plate.strikeZone, kStrikeZone, sizeof kStrikeZone);
    CameraState behind{};
    behind.heading = 8192;
    behind.pitch = -500;
    behind.eyeX = 160;
    behind.eyeY = 60;
    behind.eyeZ = -160;
    behind.halfH = 6500;
    behind.halfV = 4900;
    CAM_SetState(&behind);
    // The front face's corners: (a least, b least) at the top, (a most, b least) at the bottom.
    const int8_t *z = kStrikeZone;
    const int32_t corners[6] = {
        OVERLAY_Rotate45Minus(z[2], z[5]), z[0], OVERLAY_Rotate45Plus(z[2], z[5]),
        OVERLAY_Rotate45Minus(z[3], z[5]), z[1], OVERLAY_Rotate45Plus(z[3], z[5])};
    int32_t p[4];
    OVERLAY_ProjectPoints(2, corners, p);
    const int32_t x1 = std::min(p[0], p[2]), x2 = std::max(p[0], p[2]);
    const int32_t y1 = std::min(p[1], p[3]), y2 = std::max(p[1], p[3]);
    ASSERT_TRUE(x1 > 10 && x2 < 630 && y1 > 10 && y2 < 400 && x2 - x1 > 8 && y2 - y1 > 8)
        << x1 << "," << y1 << " " << x2 << "," << y2;
    const auto Draw = [] {
        setwindow(gGameDrawWindow);
        fillrect(0, 0, 640, 480, kGround);
        OVERLAY_Draw();
    };
    // Every pixel of both rings in the colour.
    const auto Outlined = [&](uint32_t colour) {
        int32_t on = 0, total = 0;
        const auto Put = [&](int32_t x, int32_t y) {
            ++total;
            on += At(x, y) == Pixel(colour);
        };
        for (int32_t x = x1 - 1; x <= x2 + 1; ++x)
            for (int32_t y : {y1 - 1, y1, y2, y2 + 1})
                Put(x, y);
        for (int32_t y = y1 - 1; y <= y2 + 1; ++y)
            for (int32_t x : {x1 - 1, x1, x2, x2 + 1})
                Put(x, y);
        return on == total;
    };

    gMatch.ball.ballPos = FieldPoint{-685, 80, 685}; // in the pitcher's hand
    Draw();
    EXPECT_TRUE(Outlined(0xFFFFFFFF)) << "white, the ball outside the zone";
    EXPECT_EQ(At((x1 + x2) / 2, (y1 + y2) / 2), kGround) << "an outline, not a box";
    EXPECT_TRUE(gDrawnStrikeZone.drawn);
    EXPECT_EQ(gDrawnStrikeZone.x0, x1 - 1);
    EXPECT_EQ(gDrawnStrikeZone.y1, y2 + 1);
    EXPECT_TRUE(Marked(x1 - 1, y1 - 1, x2 - x1 + 2, y2 - y1 + 2)) << "its dirty rectangle";
    EXPECT_EQ(OVERLAY_Rotate45Minus(10, -10), 14); // 20 x 0.7071, rounded
    EXPECT_EQ(OVERLAY_Rotate45Plus(-3, -4), -5);

    gMatch.ball.ballPos = FieldPoint{0, 46, 0}; // over the plate, at the zone's middle
    Draw();
    EXPECT_TRUE(Outlined(0xFFFFFF50)) << "yellow, the ball inside the zone";

    gMatch.practice.zoneShown = 0;
    Draw();
    EXPECT_FALSE(Outlined(0xFFFFFF50));
    EXPECT_FALSE(gDrawnStrikeZone.drawn);
    gMatch.practice.zoneShown = 1;
    CameraState past = behind;
    past.eyeX = -100; // beyond the plate, looking on out to the field
    past.eyeZ = 100;
    CAM_SetState(&past);
    Draw();
    EXPECT_FALSE(gDrawnStrikeZone.drawn) << "the zone behind the camera draws nothing";
    CAM_SetState(&behind);

    // The ball cursor: a pitch on its way, crossing the plate low and away.
    gMatch.practice.zoneShown = 0;
    BallState &b = gMatch.ball;
    b.flightKind = FLIGHT_PITCHED;
    b.plateCross = FieldPoint{8, 34, -8};
    b.landingPos = FieldPoint{-685, 80, 685};
    b.targetShown = 1;
    gMatch.targetFlag = 1;
    gGameOptions.ballCursor = 1;
    OVERLAY_Post(OVL_TARGET, 0);
    ASSERT_TRUE(OVERLAY_IsActive(OVL_TARGET));
    // Its corners 1.414 either way across the plate's diagonal and 2 up and down, truncated.
    const int32_t square[12] = {6, 36, -9, 9, 36, -6, 9, 32, -6, 6, 32, -9};
    int32_t q[8];
    OVERLAY_ProjectPoints(4, square, q);
    const auto Cursor = [&] {
        int32_t n = 0;
        for (int32_t y = std::min(q[1], q[5]) - 2; y <= std::max(q[1], q[5]) + 2; ++y)
            for (int32_t x = std::min(q[0], q[2]) - 2; x <= std::max(q[0], q[2]) + 2; ++x)
                n += At(x, y) == Pixel(0xFF0000AA);
        return n;
    };
    Draw();
    EXPECT_GE(Cursor(), 4) << "the cursor where the pitch crosses the plate";
    EXPECT_TRUE(gDrawnTarget.drawn);
    EXPECT_EQ(gDrawnTarget.x0, std::min(q[0], q[2]));
    for (auto off : {&gMatch.targetFlag, &b.targetShown, &gGameOptions.ballCursor}) {
        *off = 0;
        Draw();
        EXPECT_EQ(Cursor(), 0);
        EXPECT_FALSE(gDrawnTarget.drawn);
        *off = 1;
    }
    OVERLAY_Cancel(OVL_TARGET, nullptr);
    OVERLAY_Update();
    Draw();
    EXPECT_EQ(Cursor(), 0) << "with its overlay cancelled";
    // The shown frame: the park, the cursor over it.
    OVERLAY_Post(OVL_TARGET, 0);
    DISPLAY_GameFrame();
    const Shown shown;
    if (const char *keep = std::getenv("GAME_ARTIFACTS")) {
        std::filesystem::create_directories(keep);
        shown.Keep(std::string(keep) + "/overlay_ballcursor.tga");
    }
    int32_t blue = 0;
    for (int32_t y = gDrawnTarget.y0; y <= gDrawnTarget.y1; ++y)
        for (int32_t x = gDrawnTarget.x0; x <= gDrawnTarget.x1; ++x)
            blue += shown(x, y) == Rgb(0xFF0000AA);
    EXPECT_GE(blue, 4) << "the cursor in the shown frame";
}

std::vector<std::string> gPrinted;

// Four changes on one side: a notice of three (seven rows), then after its page a notice of
// one (three rows), each centred on the screen.
TEST_F(OverlayDraw, FourSubstitutionsShowThreeThenOne) {
    ShowGame();
    ScriptAtBat();
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(OVERLAY_AddSubstitution(0, 10 + i, i, i + 2), 0);
    const int32_t l = OverlayLineHeight;
    const auto Top = [&] {
        fillrect(0, 0, 640, 480, kGround);
        OVERLAY_Draw();
        int32_t y = 0;
        while (y < 480 && At(320, y) != Pixel(OVLCOL_BLACK))
            ++y;
        return y;
    };
    OVERLAY_Update(); // the first step waits (state 1): nothing shows
    EXPECT_EQ(Top(), 480);
    OVERLAY_Update();
    EXPECT_EQ(Top(), 240 - 7 * l / 2 - 2);
    for (int i = 0; i < 302; ++i)
        OVERLAY_Update();
    EXPECT_EQ(OVERLAY_Notices().substitutionCount[0], 1);
    EXPECT_EQ(Top(), 240 - 3 * l / 2 - 2);
}

// The wind box once a batter box has run out: a wind that rounds to 0 shows "000" and leaves
// the arrow's row empty; a wind of 11 miles an hour turns the arrow into it.
TEST_F(OverlayDraw, TheWindBoxShowsNoArrowForACalm) {
    ShowGame();
    ScriptAtBat();
    gGameOptions.wind = 1;
    OVERLAY_Post(OVL_BATTER, 0);
    for (int i = 0; i < 462; ++i)
        OVERLAY_Update();
    ASSERT_EQ(OVERLAY_WindBoxOn(), 1);
    const OverlayTextCalls saved = gOverlayTextCalls;
    gOverlayTextCalls.print = [](const char *text, int32_t x, int32_t y) {
        gPrinted.push_back(text);
        fortextat(text, x, y);
    };
    const int32_t l = OverlayLineHeight, w = DISPLAY_TextWidth("WIND ");
    const auto ArrowRow = [&] {
        int32_t other = 0;
        for (int32_t y = 480 - 3 * l - 5; y < 480 - 2 * l - 5; ++y)
            for (int32_t x = 640 - w - 5; x < 640 - 5; ++x)
                other += At(x, y) != Pixel(OVLCOL_DARK);
        return other;
    };
    gMatch.windSpeed = 1 << 16; // 0.39 miles an hour
    gPrinted.clear();
    OVERLAY_DrawWind();
    EXPECT_NE(std::find(gPrinted.begin(), gPrinted.end(), "000"), gPrinted.end());
    EXPECT_EQ(ArrowRow(), 0);
    EXPECT_EQ(At(640 - w - 7, 480 - 4 * l - 7), Pixel(OVLCOL_BLACK));
    gMatch.windSpeed = 30 << 16;
    gPrinted.clear();
    fillrect(0, 0, 640, 480, kGround);
    OVERLAY_DrawWind();
    EXPECT_NE(std::find(gPrinted.begin(), gPrinted.end(), "011"), gPrinted.end());
    EXPECT_GT(ArrowRow(), 20);
    gOverlayTextCalls = saved;
}

// The pause page's line score in the bottom of the twelfth: innings 4 to 12 over the two clubs'
// rows, centred at the top; a replay shows its title and progress bar and nothing else.
TEST_F(OverlayDraw, TheLineScoreAndTheReplayOverlay) {
    ShowGame();
    ScriptAtBat();
    gMatch.inning = 12;
    gMatch.battingSideNo = 0;
    gMatch.lineScore[1][11] = 2;
    OVERLAY_PrepareLineScore();
    const OverlayTextCalls saved = gOverlayTextCalls;
    gOverlayTextCalls.print = [](const char *text, int32_t x, int32_t y) {
        gPrinted.push_back(text);
        fortextat(text, x, y);
    };
    gPrinted.clear();
    OVERLAY_DrawLineScore();
    const auto Printed = [](const char *t) {
        return std::find(gPrinted.begin(), gPrinted.end(), t) != gPrinted.end();
    };
    ASSERT_GE(gPrinted.size(), 12u);
    EXPECT_EQ(
        std::vector<std::string>(gPrinted.begin(), gPrinted.begin() + 12),
        (std::vector<std::string>{"4", "5", "6", "7", "8", "9", "10", "11", "12", "R", "H", "E"}));
    EXPECT_TRUE(Printed("VIS") && Printed("HOM"));
    const int32_t t = DISPLAY_TextWidth(" OOO "), c = DISPLAY_TextWidth(" 99 ");
    const int32_t l = OverlayLineHeight, x = 320 - (t + 12 * c) / 2;
    EXPECT_EQ(At(x + t - 2, 3), Pixel(OVLCOL_BLACK)) << "the header's frame";
    EXPECT_EQ(At(x + t, 5), Pixel(OVLCOL_WHITE)) << "the header's top line";
    EXPECT_EQ(At(x + t - 3, 5), kGround);
    EXPECT_EQ(At(x - 2, l + 7), Pixel(OVLCOL_BLACK)) << "the clubs' block";

    fillrect(0, 0, 640, 480, kGround);
    gPrinted.clear();
    gMatch.replayState = 1;
    OVERLAY_Post(OVL_SCOREBOX, 0); // not shown in a replay
    gMatch.betweenPlays = 1;
    OVERLAY_Draw();
    EXPECT_EQ(At(3, 18), Pixel(OVLCOL_BLACK));
    EXPECT_EQ(At(640 - 162, 20), Pixel(OVLCOL_BLACK));
    EXPECT_EQ(At(3, 3), kGround) << "no score box";
    ASSERT_EQ(gPrinted.size(), 2u);
    EXPECT_EQ(gPrinted[0].rfind("Instant Replay - ", 0), 0u) << gPrinted[0];
    EXPECT_EQ(gPrinted[1], "Tab - Help") << "the controls' hint while their table is hidden";

    // Tab in a replay flips the hold flag: the controls' table shows, the long one with the
    // manual camera.
    PAUSE_ToggleHold();
    struct Case {
        int32_t camera;
        std::vector<std::string> actions;
    };
    const std::vector<std::string> fixed = {"Return to Menu", "Change Cameras", "Frame Back",
                                            "Rewind",         "Play/Stop",      "Frame Advance",
                                            "Fast Forward"};
    std::vector<std::string> manual = fixed;
    for (const char *a : {"Move Forward/Back", "Move Left/Right", "Rotate Left/Right",
                          "Rotate Up/Down", "Zoom In/Out", "Move In/Out", "Move/Rotate Slowly"})
        manual.push_back(a);
    std::vector<std::string> shortTable = fixed, longTable = manual;
    shortTable.push_back("Toggle Help");
    longTable.push_back("Toggle Help");
    for (const Case &c : {Case{CAMLEVEL_AUTO, longTable}, Case{CAMLEVEL_LOCKED, shortTable}}) {
        CAM_ReplayCamera(2);
        if (c.camera == CAMLEVEL_LOCKED) CAM_ReplayCamera(1);
        ASSERT_EQ(CAM_GetReplayView(), c.camera);
        gPrinted.clear();
        OVERLAY_Draw();
        // The title, then per row the key label and the action.
        ASSERT_EQ(gPrinted.size(), 1 + 2 * c.actions.size()) << c.camera;
        for (size_t r = 0; r < c.actions.size(); ++r)
            EXPECT_EQ(gPrinted[2 + 2 * r], c.actions[r]) << r;
        EXPECT_EQ(gPrinted[1], "Esc") << "the keyboard's column";
        if (c.camera == CAMLEVEL_AUTO) {
            EXPECT_EQ(gPrinted[1 + 2 * 7], "\x89\x88");
            EXPECT_EQ(gPrinted[1 + 2 * 9], "Hold 2 \x86 \x87");
            EXPECT_EQ(gPrinted[1 + 2 * 11], "Hold 4 \x86\x87");
        }
    }
    PAUSE_ToggleHold();
    gMatch.replayState = 0;
    gOverlayTextCalls = saved;
}

// The strategy menus open while their buttons are held: the batting side's against the left
// edge, the fielding side's against the right, both centred up and down; a side without a pad
// shows none.
TEST_F(OverlayDraw, StrategyMenusByTheHeldButtons) {
    ShowGame();
    ScriptAtBat();
    gMatch.strategyPage[0] = 1; // the fielding side's pad
    gMatch.strategyPage[1] = 0; // the batting side's
    gMatch.pads[0].held = 0x0600;
    gMatch.pads[1].held = 0x2000;
    OVERLAY_Post(OVL_OFFENSE, 0);
    OVERLAY_Post(OVL_DEFENSE, 0);
    OVERLAY_Draw();
    const int32_t l = OverlayLineHeight;
    const int32_t swing = 6 * l + 4, infield = 8 * l + 4; // six and eight entries
    EXPECT_EQ(At(3, 240 - swing / 2), Pixel(OVLCOL_BLACK));
    EXPECT_EQ(At(5, 240 - swing / 2 + 2), Pixel(OVLCOL_FACE)) << "the first row";
    EXPECT_EQ(At(5, 240 - swing / 2 + 2 + l), Pixel(OVLCOL_DARK)) << "the second row";
    EXPECT_EQ(At(3, 240 - swing / 2 - 1), kGround);
    EXPECT_EQ(At(640 - 4, 240 - infield / 2), Pixel(OVLCOL_BLACK));
    EXPECT_EQ(At(640 - 3, 240 - infield / 2), kGround) << "3 pixels from the right edge";
    fillrect(0, 0, 640, 480, kGround);
    gMatch.strategyPage[1] = 8; // no pad
    gMatch.pads[1].held = 0;
    OVERLAY_Draw();
    EXPECT_EQ(At(3, 240 - swing / 2), kGround);
    EXPECT_EQ(At(640 - 4, 240 - 2 * l - 2), kGround) << "nothing held, nothing shown";
}

TEST_F(OverlayDraw, TheDemonstrationBannerBlinksWithTheStepClock) {
    ShowGame();
    ScriptAtBat();
    gMatch.demoGame = 1;
    const int32_t w = DISPLAY_TextWidth("Demo Mode - Press Esc");
    for (const uint32_t step : {31u, 32u, 63u, 64u, 100u}) {
        fillrect(0, 0, 640, 480, kGround);
        gMatch.stepCounter = step;
        OVERLAY_Draw();
        const bool shown = (step & 32) != 0;
        EXPECT_EQ(At(320 - (w + 20) / 2, 61) == Pixel(OVLCOL_FACE), shown) << step;
    }
    // The overhead shot shows no overlay at all.
    CAM_Record().viewKind = VIEW_OVERHEAD;
    fillrect(0, 0, 640, 480, kGround);
    gMatch.stepCounter = 32;
    OVERLAY_Draw();
    EXPECT_EQ(At(320 - (w + 20) / 2, 61), kGround);
}

// The overlays of an at-bat with the longest clubs and long names: every text inside the screen
// and its clip, clear of the others and readable on its box (the text check's recorder of the
// front end's screens).
TEST_F(OverlayDraw, EveryOverlaysTextsFitAndRead) {
    ShowGame();
    ScriptAtBat();
    gMatch.stats.sideTeam[0] = 23; // LOUISVILLE THOROUGHBREDS
    gMatch.stats.sideTeam[1] = 15; // NEW JERSEY GENERALS
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 10; ++i)
            std::snprintf(gMatch.lineups.names[side][i], kNameChars, "Brarick Kettlefields");
    gMatch.tally[0][TALLY_RUNS] = 18;
    gMatch.tally[1][TALLY_RUNS] = 17;
    gMatch.inning = 12;
    textfit::Recorder &record = textfit::Recorder::get();
    record.start();
    // The frame's texts are judged as soon as the overlays are drawn: the presentation puts the
    // scene back under them before the frame's end.
    static void (*drawOverlays)() = nullptr;
    drawOverlays = gDisplayInterface.overlayDrawFrame;
    ASSERT_NE(drawOverlays, nullptr);
    // With FE_FRAME_DIR set, each overlay's frame is kept there (overlay_<name>.png).
    static std::string shownName;
    gDisplayInterface.overlayDrawFrame = [] {
        drawOverlays();
        textfit::Recorder::get().endframe();
        const char *keep = std::getenv("FE_FRAME_DIR");
        if (!keep || !setwindow(gGameDrawWindow)) return;
        std::vector<uint32_t> rgb(640 * 480);
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                rgb[size_t(y * 640 + x)] = getargb(At(x, y)) & 0xFFFFFF;
        std::string file = std::string(keep) + "/" + shownName + ".png";
        for (size_t i = std::strlen(keep) + 1; i < file.size(); ++i)
            if (file[i] == ' ') file[i] = '_';
        textfit::WritePng(file, 640, 480, rgb);
    };
    auto screen = [&](const std::string &name) {
        shownName = name;
        record.screen(name);
    };
    const struct {
        const char *name;
        int32_t kind;
    } shown[] = {{"due up", OVL_DUEUP},
                 {"batter", OVL_BATTER},
                 {"score box", OVL_SCOREBOX},
                 {"pitcher", OVL_PITCHER},
                 {"runners", OVL_RUNNERS}};
    for (const auto &o : shown) {
        screen(std::string("overlay ") + o.name);
        // The score box and the pitcher's box stand between plays.
        gMatch.betweenPlays = o.kind == OVL_SCOREBOX || o.kind == OVL_PITCHER ? 1 : 0;
        OVERLAY_Post(o.kind, 0);
        DISPLAY_GameFrame();
        record.endframe();
        OVERLAY_Init();
    }
    gMatch.betweenPlays = 0;
    screen("overlay call");
    OVERLAY_Post(OVL_SCOREBOX, 0);
    OVERLAY_Cancel(OVL_CALL, "Strike");
    OVERLAY_Post(OVL_CALL, 0);
    DISPLAY_GameFrame();
    record.endframe();
    OVERLAY_Init();
    // The strategy menus, each held open: the batting side's three and the fielding side's
    // four (the last two for a pad that takes no figure), with the pitch selection box.
    // The pitcher throws every kind (the box shows four of them).
    GameRatings *ratings =
        PITCH_RatingsOf(FIG_Side(gMatch.figPitcher), FIG_RosterSlot(gMatch.figPitcher));
    ASSERT_NE(ratings, nullptr);
    for (const StatField &f : kRatingsPitch)
        STATS_WriteField(ratings->words, f, 7);
    const uint16_t offense[3] = {0x0600, 0x0400, 0x0200};
    const uint16_t defense[4] = {0x1000, 0x2000, 0x0200, 0x0400};
    for (int32_t k = 0; k < 4; ++k) {
        screen("overlay strategy " + std::to_string(k));
        gMatch.strategyPage[0] = 1;
        gMatch.strategyPage[1] = 0;
        gMatch.pads[0].held = k < 3 ? offense[k] : 0;
        gMatch.pads[1].held = defense[k];
        gMatch.pads[1].controlKind = 3;
        OVERLAY_Post(OVL_OFFENSE, 0);
        OVERLAY_Post(OVL_DEFENSE, 0);
        OVERLAY_Post(OVL_PITCHSELECT, 0);
        DISPLAY_GameFrame();
        record.endframe();
        OVERLAY_Init();
    }
    gMatch.strategyPage[0] = gMatch.strategyPage[1] = 8;
    gMatch.pads[0].held = gMatch.pads[1].held = 0;
    // The home run derby's box: the tenth batter with three-figure distances.
    gMatch.playMode = PLAYMODE_DERBY;
    gMatch.derby.count = 10;
    gMatch.derby.current = 9;
    gMatch.derby.homeRuns[9] = 99;
    gMatch.derby.longest[9] = 599;
    gMatch.derby.totalDistance[9] = 99u * 555u;
    gMatch.derby.batterOuts = 9;
    screen("overlay derby");
    OVERLAY_Post(OVL_DERBY, 0);
    DISPLAY_GameFrame();
    record.endframe();
    OVERLAY_Init();
    // The practices' boxes, with the wind box (up once a batter box has run out) in a wind of
    // 99 miles an hour.
    gGameOptions.wind = 1;
    OVERLAY_Post(OVL_BATTER, 0);
    for (int i = 0; i < 462; ++i)
        OVERLAY_Update();
    ASSERT_EQ(OVERLAY_WindBoxOn(), 1);
    gMatch.windSpeed = 16590000;
    gMatch.balls = 99;
    gMatch.fig1B = MATCH_Player(0, 2);
    for (const int32_t mode : {PLAYMODE_PITCHING, PLAYMODE_BATTING, PLAYMODE_FIELDING}) {
        screen("overlay practice " + std::to_string(mode));
        gMatch.playMode = uint8_t(mode);
        DISPLAY_GameFrame();
        record.endframe();
    }
    gMatch.playMode = PLAYMODE_GAME;
    gDisplayInterface.overlayDrawFrame = drawOverlays;
    const int32_t texts = record.texts;
    const int32_t judged = record.judged;
    record.stop();
    std::string told;
    for (const textfit::Fault &f : record.faults)
        told += f.screen + ": " + f.what + "\n";
    EXPECT_GT(texts, 10);
    EXPECT_GT(judged, 10) << "the texts were judged while they were shown";
    // Each box's texts were drawn, each on its own (the runners' diagram has none).
    for (const char *name :
         {"overlay due up", "overlay batter", "overlay score box", "overlay pitcher",
          "overlay call", "overlay strategy 0", "overlay strategy 1", "overlay strategy 2",
          "overlay strategy 3", "overlay derby", "overlay practice 2", "overlay practice 5",
          "overlay practice 6"})
        EXPECT_TRUE(record.screensWithText.count(name)) << name;
    EXPECT_TRUE(record.faults.empty()) << told;
}

} // namespace
