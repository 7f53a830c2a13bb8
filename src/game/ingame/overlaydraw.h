// Drawing the overlays over the game view: the overlay font chosen by the screen's width, the
// scale factors that map the 640 x 480 layout onto the screen, three text colour tables swapped
// in as the library's current one, the 65 shape slots of the in-game art (scaled copies on other
// screen sizes), framed boxes that mark the view's dirty rectangles, and the frame's draw pass.
//
// Main thread only.
#pragma once

#include <cstdint>

struct shape;

// Screen width / 640 and height / 480: exactly 1.0 at 640 x 480.
extern float OverlayScaleX, OverlayScaleY;
// The overlay font's line height, the height of every text row.
extern int32_t OverlayLineHeight;

constexpr int32_t kOverlaySlots = 65;
enum : uint16_t { OVERLAYSLOT_EMPTY = 0, OVERLAYSLOT_ART = 1, OVERLAYSLOT_SCALED = 2 };
struct OverlayShapeSlot {
    const shape *image;
    uint16_t flag; // OVERLAYSLOT_*
};
extern OverlayShapeSlot OverlayShapeSlots[kOverlaySlots];
// The in-game art index (InGameShapeTable position) each slot holds.
extern const int16_t kOverlaySlotArt[kOverlaySlots];

// Art indices the boxes name.
enum : int32_t {
    OVLART_STAMINAFULL = 11,
    OVLART_STAMINAEMPTY = 12,
    OVLART_RUNNER = 35,     // hollow; + 1 + mode with a pad
    OVLART_RUNNERNEAR = 41, // solid; + 1 + mode with a pad
    OVLART_DIAMOND = 54,
    OVLART_WINDARROW = 100,
    OVLART_LOGO0 = 135,
    OVLART_LOGO1 = 161,
};

// Colours 0xFFRRGGBB.
enum : uint32_t {
    OVLCOL_BLACK = 0xFF000000,
    OVLCOL_FACE = 0xFF2F46BE,
    OVLCOL_DARK = 0xFF0C1E7E,
    OVLCOL_LIGHT = 0xFF869DFF,
    OVLCOL_GREY = 0xFFA6A6A6,
    OVLCOL_WHITE = 0xFFFFFFFF,
    OVLCOL_SHADOWLINE = 0xFF4E4E4E,
    OVLCOL_DARKTEXT = 0xFF04134B,
    OVLCOL_YELLOW = 0xFFFFFF50,
};
enum : int32_t { OVLTABLE_WHITE = 0, OVLTABLE_DARK = 1, OVLTABLE_YELLOW = 2 };

// What the overlays need of game flow (filled when a game's hooks are installed); empty
// entries answer "" or the name as it stands.
struct OverlayHooks {
    const char *(*teamCode)(int32_t team);     // the club's short code
    const char *(*dataPath)(const char *name); // a font's path (empty: the park's data folder)
};
extern OverlayHooks gOverlayHooks;

// The text shown in the flash box above everything while not empty (nobody fills it yet).
extern char gOverlayMessage[64];

// Builds the font, colour tables and shape slots for a screen size (freeing the old first).
void OVERLAY_SetupFonts(int32_t width, int32_t height);
void OVERLAY_FreeFonts();
void OVERLAY_BuildColorTables();
void OVERLAY_RestoreTextTable();
// 0 white, 1 dark, 2 yellow text; anything else leaves the current table.
void OVERLAY_SelectColorTable(int32_t n);
const shape *OVERLAY_GetShape(int32_t artIndex);
void OVERLAY_DrawShape(int32_t artIndex, int32_t x, int32_t y);
// A box over the view (marked dirty) and a fill inside one already marked.
void OVERLAY_FillBox(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
void OVERLAY_FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
// A copy of shape at the screen's scale ("scaled_shape"); the source is untouched.
shape *OVERLAY_ScaleShape(const shape *source);
// n scaled by the factors, truncated.
int32_t OVERLAY_ScaledX(int32_t n);
int32_t OVERLAY_ScaledY(int32_t n);
int32_t OVERLAY_ScreenWidth();
int32_t OVERLAY_ScreenHeight();
// The framed text box: text of width w centred on x0 with its face at y0.
void OVERLAY_FramedText(const char *text, int32_t x0, int32_t y0);

// n ground points (x, y, z; y the height) projected with the camera's view: n (x, y) pairs,
// and each point's distance in front of the camera when depths is given.
void OVERLAY_ProjectPoints(int32_t n, const int32_t *points, int32_t *out,
                           double *depths = nullptr);
// Where the last draw pass drew the strike zone's outline and the ball cursor (corners
// included), for a watcher of the program; drawn false when that pass drew none.
struct OverlayDrawnBox {
    bool drawn;
    int32_t x0, y0, x1, y1;
};
extern OverlayDrawnBox gDrawnStrikeZone, gDrawnTarget;
// The pitch target's outline: while the game shows it and the target option is on. The ball's
// target point is where a pitch crosses the plate (the ball cursor), else its landing point.
void OVERLAY_DrawTarget();

// The display step's entry, and the draw pass.
void OVERLAY_DrawFrame();
void OVERLAY_Draw();
// The end-of-game banner: state 1 starts it; the answer is the banner's next state (0 off).
int32_t OVERLAY_DrawEndBanner(int32_t state);
void OVERLAY_DrawReplay();
