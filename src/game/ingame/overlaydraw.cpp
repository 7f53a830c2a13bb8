/*
 * Sets up the in-game overlay's font, text colour tables and scaled art, and then decides for each
 * frame which boxes go on the screen. OVERLAY_SetupFonts has to run first, and again for a new
 * screen size; without a loaded font OVERLAY_Draw paints nothing. Text colours change by pointing
 * the text library at one of three ready-made tables, which must be undone before those tables are
 * freed. OVERLAY_Draw handles the states that replace the normal display, then the fixed parts,
 * then the queued events in order. The fill, text and projection helpers here also serve the box
 * painters.
 */
#include "game/ingame/overlaydraw.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/ingame/overlay.h"
#include "game/ingame/overlayboxes.h"
#include "game/ingame/pausemenu.h"
#include "game/ingame/statboxes.h"
#include "game/ingame/strategymenus.h"
#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/present/camstate.h"
#include "game/present/camview.h"
#include "game/present/dirtyrect.h"
#include "game/present/overlaytext.h"
#include "game/present/r3d.h"
#include "game/present/replay.h"
#include "game/present/stadiumassets.h"
#include "lib/font/glyph.h"
#include "lib/font/text.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/lines.h"
#include "lib/gfx/scale.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"
#include "lib/sys/mouse.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/util.h"

// Screen size relative to a 640 x 480 layout. When both are exactly 1 the art is used as it is,
// without copies.
float OverlayScaleX = 1.0f, OverlayScaleY = 1.0f;
int32_t OverlayLineHeight = 0;
// Parallel to kOverlaySlotArt. The flag tells who owns the image: OVERLAYSLOT_SCALED is a copy to
// be freed here, OVERLAYSLOT_ART is borrowed from InGameShapeTable.
OverlayShapeSlot OverlayShapeSlots[kOverlaySlots] = {};
OverlayHooks gOverlayHooks = {};
// Where the strike zone and the ball target were painted in the latest frame. The drawn flags are
// cleared at the start of OVERLAY_Draw and set again only by a painter that gets to its end.
OverlayDrawnBox gDrawnStrikeZone = {}, gDrawnTarget = {};
// An empty string means no message; the painters test only the first byte.
char gOverlayMessage[64] = {};

// Art index held by each slot. Callers ask by art index and SlotOf searches here, so a slot's
// place matters only to code that uses slot numbers directly. The number of entries has to match
// kOverlaySlots, or the remaining slots would load art 0.
const int16_t kOverlaySlotArt[kOverlaySlots] = {
    100, 53, 135, 161, 11, 12, 54,                          // arrow .. diagram
    35,  36, 37,  38,  39,                                  // hollow markers
    40,  41, 42,  43,  44, 45, 46,                          // solid markers
    55,  56, 57,  58,  59, 60, 61, 62, 63,                  // colours
    64,  65, 66,  67,  68, 69, 70, 71, 72, 73, 74,  75, 76, // locks and devices
    77,  78, 79,  80,  81, 82, 83, 84, 85, 86, 87,  88, 89,
    90,  91, 92,  93,  94, 95, 96, 97, 98, 99, 119,
};

namespace {

constexpr uint32_t kFontMemory = 0x20;
constexpr int32_t kTables = 3;
// The names and the text colours below share one index, the number OVERLAY_SelectColorTable takes.
// Every table has a black background.
const char *const kTableNames[kTables] = {"whiteonblacktable", "darktextonblacktable",
                                          "yellowonblacktable"};
const uint32_t kTableText[kTables] = {OVLCOL_WHITE, OVLCOL_DARKTEXT, OVLCOL_YELLOW};

struct FontState {
    void *font;
    int32_t width, height;
    // Owned copies of the library's colour table, one for each text colour; null where none could
    // be reserved.
    uint8_t *tables[kTables];
    uint32_t tableForeground[kTables], tableBackground[kTables];
    uint32_t tableLevels[kTables][16]; // the level colours the opaque painter reads
    int32_t tableSize;
    // The library's own table, not owned here. It is kept so that OVERLAY_RestoreTextTable can put
    // it back, and null until the tables have been built once.
    const uint8_t *savedTable;
    int32_t savedSize;
    uint8_t latch;        // the score box stays up for the rest of a break once it showed
    int32_t bannerFrames; // the end banner's frames shown
};
FontState gFont = {};

// Indexed by the replay view, 0 to 6. View 5 is the manual camera, which also gets the long
// legend.
const char *const kReplayTitles[7] = {
    "Instant Replay - Ground Level Cam", "Instant Replay - Field Level Cam",
    "Instant Replay - Box Seat Cam",     "Instant Replay - Press Level Cam",
    "Instant Replay - Aerial Cam",       "Instant Replay - Manual Cam",
    "Instant Replay - Locked Cam",
};

// The replay's controls. The arrows are the in-game fonts' glyphs 0x86..0x89 (left, right,
// back, forward).
#define OVL_LEFTRIGHT "\x86 \x87"
#define OVL_UPDOWN "\x89\x88"
const PauseLegendRow kReplayFirstRows[7] = {
    {"Esc", "Esc", "Start", "Return to Menu"},
    {"Del", "Del", "Select", "Change Cameras"},
    {"Tap Shift", "Tap Shift", "Tap Red", "Frame Back"},
    {"Shift", "Shift", "Red", "Rewind"},
    {"Ctrl", "Ctrl", "Yellow", "Play/Stop"},
    {"Tap Alt", "Tap Alt", "Tap Green", "Frame Advance"},
    {"Alt", "Alt", "Green", "Fast Forward"},
};
const PauseLegendRow kReplayHelpRow = {"Tab", "Tab", "Blue", "Toggle Help"};
const PauseLegendRow kReplayManualRows[7] = {
    {OVL_UPDOWN, OVL_UPDOWN, OVL_UPDOWN, "Move Forward/Back"},
    {OVL_LEFTRIGHT, OVL_LEFTRIGHT, OVL_LEFTRIGHT, "Move Left/Right"},
    {"Hold 2 " OVL_LEFTRIGHT, "Hold 2 " OVL_LEFTRIGHT, "Hold R1" OVL_LEFTRIGHT,
     "Rotate Left/Right"},
    {"Hold 2 " OVL_UPDOWN, "Hold 2 " OVL_UPDOWN, "Hold R1" OVL_UPDOWN, "Rotate Up/Down"},
    {"Hold 4 \x86\x87", "Hold 4 \x86\x87", "Hold R2\x86\x87", "Zoom In/Out"},
    {"Hold 4 " OVL_UPDOWN, "Hold 4 " OVL_UPDOWN, "Hold R2" OVL_UPDOWN, "Move In/Out"},
    {"Hold 1", "Hold 1", "Hold L1", "Move/Rotate Slowly"},
};
#undef OVL_LEFTRIGHT
#undef OVL_UPDOWN

// The short table for the fixed cameras, the long one with the manual camera's moves.
struct ReplayLegends {
    // The two legends refer to the row arrays in this same object, so a copy of the struct would
    // still point into the original. One constant instance is used for that reason.
    PauseLegendRow shortRows[8], longRows[15];
    PauseLegend shortTable{8, shortRows}, longTable{15, longRows};
    ReplayLegends() {
        // Seven common rows and the help row fill the 8 short ones; seven common, seven manual and
        // the help row fill the 15 long ones. A row added to either source array needs all these
        // numbers changed.
        std::copy(kReplayFirstRows, kReplayFirstRows + 7, shortRows);
        shortRows[7] = kReplayHelpRow;
        std::copy(kReplayFirstRows, kReplayFirstRows + 7, longRows);
        std::copy(kReplayManualRows, kReplayManualRows + 7, longRows + 7);
        longRows[14] = kReplayHelpRow;
    }
};
const ReplayLegends kReplayLegends;

int32_t SlotOf(int32_t artIndex) {
    for (int32_t i = 0; i < kOverlaySlots; ++i)
        if (kOverlaySlotArt[i] == artIndex) return i;
    // An art index that is not in the table falls back to slot 0.
    return 0;
}

// Sends one queued event to its painter. Only some painters need the event's state; the others
// take what they show from elsewhere.
void DrawQueueEntry(const OverlayEvent &e) {
    const int32_t state = e.state;
    switch (e.id) {
    case OVL_DISTANCE: OVERLAY_DrawDistance(state); break;
    case OVL_BATTER: OVERLAY_DrawBatterBox(); break;
    case OVL_INJURY: OVERLAY_DrawInjury(state); break;
    case OVL_PITCHSELECT: OVERLAY_DrawPitchSelect(); break;
    case OVL_DEFENSE: OVERLAY_DrawDefenseMenu(); break;
    case OVL_OFFENSE: OVERLAY_DrawOffenseMenu(); break;
    case OVL_PITCHER: OVERLAY_DrawPitcherBox(); break;
    case OVL_SUBSTITUTION: OVERLAY_DrawSubstitution(state); break;
    case OVL_DERBY: OVERLAY_DrawDerbyBox(); break;
    case OVL_HITDISTANCE: OVERLAY_DrawHitDistance(); break;
    case OVL_PITCHSPEED: OVERLAY_DrawPitchSpeed(e.argument.value, state); break;
    case OVL_CALL:
        // The argument's kind is checked before its text is used, so a call event carrying another
        // kind of argument paints nothing.
        if (e.argument.kind == OverlayArgument::Text) OVERLAY_FlashText(e.argument.text);
        break;
    case OVL_DUEUP: OVERLAY_DrawDueUpBox(); break;
    case OVL_TARGET: OVERLAY_DrawTarget(); break;
    default:
        break; // the score box is the fixed part's, the prompt draws nothing, the runner
               // marks are the view's
    }
}

} // namespace

// Zero until OVERLAY_SetupFonts has stored the size; the box layouts take their centre and edges
// from these two.
int32_t OVERLAY_ScreenWidth() {
    return gFont.width;
}
int32_t OVERLAY_ScreenHeight() {
    return gFont.height;
}
int32_t OVERLAY_ScaledX(int32_t n) {
    // The fraction is dropped: at 800 pixels wide the factor is 1.25 and 170 becomes 212, not 213.
    return int32_t(float(n) * OverlayScaleX);
}
int32_t OVERLAY_ScaledY(int32_t n) {
    return int32_t(float(n) * OverlayScaleY);
}

// May be called again for a new screen size, as the previous font, tables and scaled art are freed
// first. The scale factors have to be set before the art is scaled, and the font made current
// before the colour tables are built.
void OVERLAY_SetupFonts(int32_t width, int32_t height) {
    setmouselimits(0, 0, width, height);
    // Divided rather than multiplied by a rounded reciprocal, so 640 x 480 is exactly 1.0.
    OverlayScaleX = float(width) / 640.0f;
    OverlayScaleY = float(height) / 480.0f;
    textcolour(rgbtopixel(0xFF00AAAA), rgbtopixel(0xFFAA00AA));
    OVERLAY_FreeFonts();
    // Freeing may have put the library's own table and font back, so the colours are requested
    // again on top of that state.
    textcolour(rgbtopixel(0xFF00AAAA), rgbtopixel(0xFFAA00AA));
    gFont.width = width;
    gFont.height = height;
    // Picks the font file by width alone: 320 or less takes the first, 512 the second, 640 the
    // third and 800 the last.
    const char *name = width <= 320   ? "smingame.ffn"
                       : width <= 512 ? "spingame.ffn"
                       : width <= 640 ? "mdingame.ffn"
                                      : "lgingame.ffn";
    const std::string path =
        gOverlayHooks.dataPath ? std::string(gOverlayHooks.dataPath(name)) : STADIUM_DataPath(name);
    gFont.font = loadfiletomem(path.c_str(), kFontMemory);
    if (!gFont.font) return; // the loader has reported
    setfont(static_cast<const font *>(gFont.font), size_t(memblocksize(gFont.font)));
    // Has to follow setfont, because the tables are copied from, and the line height measured
    // with, the font that is current.
    OVERLAY_BuildColorTables();
    const bool same = OverlayScaleX == 1.0f && OverlayScaleY == 1.0f;
    for (int32_t i = 0; i < kOverlaySlots; ++i) {
        const shape *art = InGameShapeTable[kOverlaySlotArt[i]].image;
        // Leaves the slot empty, as OVERLAY_FreeFonts cleared it; OVERLAY_GetShape then returns
        // null for that art.
        if (!art) continue;
        if (same) {
            OverlayShapeSlots[i] = {art, OVERLAYSLOT_ART};
        } else if (shape *copy = OVERLAY_ScaleShape(art)) {
            OverlayShapeSlots[i] = {copy, OVERLAYSLOT_SCALED};
        }
    }
}

// Can be called when nothing is loaded. The order matters: the library is first taken off the
// overlay's table and font, and only then is the memory released, so it is not left with pointers
// into freed blocks.
void OVERLAY_FreeFonts() {
    if (gFont.font) {
        OVERLAY_RestoreTextTable();
        SYS_RemoveShutdownHandler(OVERLAY_RestoreTextTable);
        // The text state names the last swapped table's colours: the library's own table is
        // built for them, so a request for the same colours finds it right.
        prepareglyphtables();
        // The library must not keep reading a freed font: its own font is current again.
        if (static_cast<const void *>(textstate.font) == gFont.font)
            setfont(defaultfont, defaultfontsize);
        purgemem(gFont.font);
        gFont.font = nullptr;
    }
    for (uint8_t *&t : gFont.tables) {
        if (t) purgemem(t);
        t = nullptr;
    }
    gFont.tableSize = 0;
    for (OverlayShapeSlot &s : OverlayShapeSlots) {
        // Only the scaled copies belong to the overlay. Borrowed art is just forgotten, since its
        // owner still uses it.
        if (s.flag == OVERLAYSLOT_SCALED) purgemem(const_cast<shape *>(s.image));
        s = {};
    }
}

// Lets the text library build its table for each colour pair in turn and keeps a copy of the bytes
// and of the level colours. Later colour changes then need only a pointer swap and no rebuild.
void OVERLAY_BuildColorTables() {
    gFont.tableSize = textcolourtablesize;
    const uint32_t black = rgbtopixel(OVLCOL_BLACK);
    for (int32_t n = 0; n < kTables; ++n) {
        // At least one byte is reserved, so a font without a colour table still gets a non-null
        // entry that OVERLAY_SelectColorTable accepts.
        gFont.tables[n] = static_cast<uint8_t *>(
            safereservemem(kTableNames[n], std::max(gFont.tableSize, 1), kFontMemory));
        // Tables not reached stay null and cannot be selected. The line height, the saved table
        // and the shutdown handler below are skipped as well.
        if (!gFont.tables[n]) return;
        const uint32_t fg = rgbtopixel(kTableText[n]);
        DISPLAY_SetTextColours(int32_t(fg), int32_t(black));
        // The library rebuilds its table only for a new colour; make sure this one is built.
        textcolour(fg, black);
        gFont.tableForeground[n] = fg;
        gFont.tableBackground[n] = black;
        std::memcpy(gFont.tableLevels[n], textstate.levelcolours, sizeof gFont.tableLevels[n]);
        if (textcolourtable && gFont.tableSize > 0)
            std::memcpy(gFont.tables[n], textcolourtable, size_t(gFont.tableSize));
    }
    OverlayLineHeight = textheight();
    // Taken after the loop, so the library's table holds the last pair built, yellow on black.
    gFont.savedTable = textcolourtable;
    gFont.savedSize = textcolourtablesize;
    // Gives the library its own table back at shutdown; OVERLAY_FreeFonts removes the handler
    // again when it has done this itself.
    SYS_AddShutdownHandler(OVERLAY_RestoreTextTable);
}

// Does nothing before a table has been saved. The saved pointer is kept, so repeated calls are
// harmless and put back the same table.
void OVERLAY_RestoreTextTable() {
    if (!gFont.savedTable) return;
    textcolourtable = gFont.savedTable;
    textcolourtablesize = gFont.savedSize;
}

void OVERLAY_SelectColorTable(int32_t n) {
    // A number out of range, or a table that could not be reserved, leaves the previous colours in
    // force.
    if (n < 0 || n >= kTables || !gFont.tables[n]) return;
    // The text state and the display's colour words say this table's colours, so a later
    // request for the same colours keeps the table instead of rebuilding the library's own.
    textstate.foreground = gFont.tableForeground[n];
    textstate.background = gFont.tableBackground[n];
    std::memcpy(textstate.levelcolours, gFont.tableLevels[n], sizeof textstate.levelcolours);
    gTextColour = int32_t(gFont.tableForeground[n]);
    gTextBackColour = int32_t(gFont.tableBackground[n]);
    textcolourtable = gFont.tables[n];
    textcolourtablesize = gFont.tableSize;
}

// Null when the art was not loaded or its scaled copy could not be made, so callers have to test
// the result.
const shape *OVERLAY_GetShape(int32_t artIndex) {
    return OverlayShapeSlots[SlotOf(artIndex)].image;
}

void OVERLAY_DrawShape(int32_t artIndex, int32_t x, int32_t y) {
    if (const shape *s = OVERLAY_GetShape(artIndex)) drawshapexy(s, x, y);
}

// The fill for a box's outermost area, because it also reports the rectangle as changed.
// OVERLAY_FillRect leaves that out and suits rows that lie inside a box already reported.
void OVERLAY_FillBox(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    fillrect(x, y, w, h, rgbtopixel(colour));
    DISPLAY_DirtyRectAdd(x, y, w, h);
}

void OVERLAY_FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    fillrect(x, y, w, h, rgbtopixel(colour));
}

// Returns a new block that the caller owns, or null if memory runs out. The scaling is done by the
// drawing library, with the copy set up as its target window.
shape *OVERLAY_ScaleShape(const shape *source) {
    const int32_t w = OVERLAY_ScaledX(shapewidth(source));
    const int32_t h = OVERLAY_ScaledY(shapeheight(source));
    // The top bit of the type is masked off, so the row size and the new head are based on the
    // lower seven bits alone.
    const uint8_t type = shapetype(source) & 0x7F;
    const int32_t rowBytes = shaperowbytesfor(type, w);
    const int32_t bytes = SHAPEHEADBYTES + rowBytes * h;
    auto *copy = static_cast<shape *>(safereservemem("scaled_shape", bytes, kFontMemory));
    if (!copy) return nullptr;
    // Only the head is copied: the source holds fewer pixels than a larger copy.
    std::memcpy(copy->head, source->head, SHAPEHEADBYTES);
    // If no window can be made below, the caller still gets a valid shape with zeroed pixels.
    std::memset(shapepixels(copy), 0, size_t(bytes - SHAPEHEADBYTES));
    // The new head takes the scaled size, but the centre and position are carried over unscaled.
    setshapehead(copy, type, 0, w, h, shapecentrex(source), shapecentrey(source), shapeposx(source),
                 shapeposy(source));
    // A tiny source can scale down to nothing; the copy is then returned without any drawing.
    if (w <= 0 || h <= 0) return copy;
    windowstate saved;
    savewindowstate(&saved);
    if (window *win = createshapewindow(copy, kFontMemory)) {
        setwindow(win);
        scaleshape(source, 0, 0, w, h);
        // The window is current at this point, so the old state has to be restored before it is
        // freed.
        restorewindowstate(&saved);
        freewindow(win);
    } else {
        restorewindowstate(&saved);
    }
    return copy;
}

// The x given is the middle of the text and the y its top row. A text 100 pixels wide gets a face
// of 120 and a black box of 124, starting 62 pixels left of the middle.
void OVERLAY_FramedText(const char *text, int32_t x0, int32_t y0) {
    const int32_t w = DISPLAY_TextWidth(text);
    const int32_t l = OverlayLineHeight;
    OVERLAY_FillBox(x0 - (w + 20) / 2 - 2, y0 - 2, w + 24, l + 4, OVLCOL_BLACK);
    OVERLAY_FillRect(x0 - (w + 20) / 2, y0, w + 20, l, OVLCOL_FACE);
    OVERLAY_SelectColorTable(OVLTABLE_WHITE);
    DISPLAY_TextCentredShadow(text, x0, y0);
}

// Points are packed as x, y, z and results as x, y, so out needs 2n entries and points 3n. The
// depths may be null; a caller that could meet points behind the camera should ask for them and
// test them. The view is built once from the current camera and used for all n points.
void OVERLAY_ProjectPoints(int32_t n, const int32_t *points, int32_t *out, double *depths) {
    const CameraState &cam = CAM_Current();
    R3dView view;
    R3D_RotMatrix(&view, cam.pitch * kR3dAngleUnit, cam.heading * kR3dAngleUnit, 0.0,
                  double(cam.eyeX), double(cam.eyeY), double(cam.eyeZ), gFont.width, gFont.height,
                  0, 0, cam.halfH * kR3dAngleUnit, cam.halfV * kR3dAngleUnit);
    for (int32_t i = 0; i < n; ++i) {
        const R3dPoint p{double(points[3 * i]), double(points[3 * i + 1]),
                         double(points[3 * i + 2])};
        ScreenPoint s;
        double depth = 0;
        R3D_ProjectPoints(1, &p, view, &s, &depth);
        out[2 * i] = s.x;
        out[2 * i + 1] = s.y;
        if (depths) depths[i] = depth;
    }
}

void OVERLAY_DrawTarget() {
    if (!gMatch.targetFlag || !gMatch.ball.targetShown || !gGameOptions.ballCursor) return;
    const BallState &b = gMatch.ball;
    // A pitch is marked where it crosses the plate, any other flight where it lands.
    const FieldPoint &t = b.flightKind == FLIGHT_PITCHED ? b.plateCross : b.landingPos;
    const double x = t.x, y = t.y, z = t.z;
    // An upright square standing at 45 degrees to the x and z axes. Moving 1.414 along both is a
    // step of 2 along the diagonal, so it is 4 units wide, and y plus and minus 2 makes it 4 high.
    // The corners run round the outline in order.
    const int32_t corners[12] = {int32_t(x - 1.414), int32_t(y + 2), int32_t(z - 1.414),
                                 int32_t(x + 1.414), int32_t(y + 2), int32_t(z + 1.414),
                                 int32_t(x + 1.414), int32_t(y - 2), int32_t(z + 1.414),
                                 int32_t(x - 1.414), int32_t(y - 2), int32_t(z - 1.414)};
    int32_t s[8];
    OVERLAY_ProjectPoints(4, corners, s);
    const uint32_t colour = rgbtopixel(0xFF0000AA);
    // The modulo closes the outline: the fourth line starts at s[6], s[7] and ends at s[0], s[1].
    for (int32_t i = 0; i < 4; ++i)
        drawline(s[2 * i], s[2 * i + 1], s[(2 * i + 2) % 8], s[(2 * i + 3) % 8], colour);
    // The first two corners span the width, the first and third the height. The changed area is
    // widened by 3 pixels beyond them, while the stored record keeps the plain bounds.
    const int32_t x0 = std::min(s[0], s[2]), x1 = std::max(s[0], s[2]);
    const int32_t y0 = std::min(s[1], s[5]), y1 = std::max(s[1], s[5]);
    DISPLAY_DirtyRectAdd(x0 - 3, y0 - 3, x1 - x0 + 7, y1 - y0 + 7);
    gDrawnTarget = {true, x0, y0, x1, y1};
}

void OVERLAY_DrawFrame() {
    OVERLAY_Draw();
}

void OVERLAY_Draw() {
    // Cleared before any early return, so that a frame without these marks does not pass on the
    // previous frame's rectangles.
    gDrawnStrikeZone.drawn = gDrawnTarget.drawn = false;
    if (!gFont.font) return;
    if (gOverlayMessage[0]) OVERLAY_FlashText(gOverlayMessage);
    // A replay, the overhead shot and the end banner each take the place of the normal display,
    // and are tested in that order. The message above is painted in all three.
    if (gMatch.replayState) {
        OVERLAY_DrawReplay();
        return;
    }
    if (CAM_Record().viewKind == VIEW_OVERHEAD) return; // the overhead shot stands alone
    if (gMatch.gameOverBanner) {
        // The banner's byte is the game's: the view shows it while it is up and leaves it to
        // game flow to lower.
        if (gMatch.playMode == PLAYMODE_GAME) OVERLAY_DrawEndBanner(gMatch.gameOverBanner);
        return;
    }
    if (gMatch.phaseNumber == 0) OVERLAY_DrawStartingLineups();
    if (gMatch.playMode == PLAYMODE_GAME) {
        // Hidden only when the play has settled and the break between plays is not on; in every
        // other combination the diagram is drawn.
        if (!(gMatch.playSettled == 1 && gMatch.betweenPlays != 1)) OVERLAY_DrawRunnerDiagram();
        if (gMatch.betweenPlays == 1) {
            // Once the score box event has been active during a break, the latch keeps the box up
            // even if the event leaves the queue. It is dropped when the break ends.
            if (!gFont.latch && OVERLAY_IsActive(OVL_SCOREBOX)) gFont.latch = 1;
            if (gFont.latch) OVERLAY_DrawScoreBox();
        } else {
            gFont.latch = 0;
        }
    } else {
        OVERLAY_DrawWind();
    }
    // Events are painted in queue order, so a later one covers an earlier one where they overlap.
    const OverlayQueue &q = OVERLAY_Queue();
    for (int32_t i = 0; i < q.count; ++i)
        DrawQueueEntry(q.events[i]);
    // The prompt to a person the play waits on, flashing below the call and distance flashes.
    char prompt[48];
    OVERLAY_FielderPromptText(prompt, sizeof prompt);
    // Bit 32 of the step counter is set for 32 steps and clear for the next 32, which makes the
    // flashing. The demo text below uses the same bit and so blinks in step with the prompt.
    if (prompt[0] && (gMatch.stepCounter.load() & 32))
        OVERLAY_FramedText(prompt, gFont.width / 2, gFont.height * 4 / 5);
    if (gMatch.demoGame && (gMatch.stepCounter.load() & 32))
        OVERLAY_FramedText("Demo Mode - Press Esc", gFont.width / 2, 60);
}

// Returns 0 when the banner is finished and 2 while it goes on. State 1 restarts the count. A
// button ends it only after 240 counted frames, so an early press does not close it, and at 600 it
// ends without one.
int32_t OVERLAY_DrawEndBanner(int32_t state) {
    if (state == 1) gFont.bannerFrames = 0;
    OVERLAY_DrawScoreBox();
    if (OVERLAY_AnyButton() && gFont.bannerFrames >= 240) return 0;
    gFont.bannerFrames += 1;
    return gFont.bannerFrames >= 600 ? 0 : 2;
}

void OVERLAY_DrawReplay() {
    int32_t view = CAM_GetReplayView();
    // An unknown view number is treated as view 0, which keeps the title lookup inside the table.
    if (view < 0 || view > 6) view = 0;
    const char *title = kReplayTitles[view];
    const int32_t w = DISPLAY_TextWidth(title);
    const int32_t l = OverlayLineHeight;
    OVERLAY_FillBox(3, 18, w + 14, l + 4, OVLCOL_BLACK);
    OVERLAY_FillRect(5, 20, w + 10, l, OVLCOL_FACE);
    OVERLAY_SelectColorTable(OVLTABLE_WHITE);
    DISPLAY_TextCentredShadow(title, 5 + (w + 10) / 2, 21);
    const int32_t right = gFont.width;
    OVERLAY_FillBox(right - 162, 20, 153, 14, OVLCOL_BLACK);
    const int32_t end = REPLAY_GetEndIndex();
    const int32_t stored = REPLAY_FramesStored();
    // The share of the replay stored so far, over a bar 149 pixels long: 50 frames of 200 fill 37
    // pixels. An end index of 0 gives an empty bar instead of a division by zero, and the clamp
    // below holds the bar inside its black border of 2 pixels.
    const int32_t bar = end > 0 ? int32_t(int64_t(149) * stored / end) : 0;
    OVERLAY_FillRect(right - 160, 22, std::clamp(bar, 0, 149), 10, 0xFF00E500);
    PAUSE_DrawLegend(view == 5 ? kReplayLegends.longTable : kReplayLegends.shortTable);
}
