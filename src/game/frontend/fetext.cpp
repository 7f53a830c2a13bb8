/*
 * Turns half-resolution coordinates and colour codes into calls of the font library. Printers that
 * take half units end in FETEXT_Print and those that take pixels in FETEXT_PrintAt; both hand over
 * to printpixels. The current font, the colour triplet and the middle window flag are shared state
 * that a caller sets first. Centred and right-aligned text is measured with the font current at
 * the call, so the font must be selected before printing, not after.
 */
#include "game/frontend/fetext.h"

#include "lib/font/text.h"
#include "lib/sys/blockcopy.h"

FEColourTriplet gFEScreenColours = {0xFFFF, 0, 0xF5C0};
FEColourTriplet gFEBarColours = {0xFFFF, 0, 0xF5C0};
const FEColourTriplet *gFECurrentColours = &gFEScreenColours;
int32_t gFEMiddleWindow = 0;
int32_t gFEBandHeight = 0;
FEFont gFEFonts[FE_FONTS] = {};
FEFont gFEBoxFont = {};
int32_t gFECharSpacing = 512;
int32_t gFELineSpacing = 0;
int32_t gFESpacingExtra = 0;

namespace {

// The library's colour for -1: the default text colour.
uint32_t defaultcolour() {
    return rgbtopixel(0xFFFFFFFF);
}

// Both resolutions print through here: the colour from the code (also for a null text), then the
// text at display pixels (x, y).
void printpixels(int32_t x, int32_t y, const char *text, int32_t colour) {
    // The present background is passed back in, so a print changes the foreground only.
    textcolour(FETEXT_ColourFor(colour), textstate.background);
    if (!text || !textstate.font) return;
    fortextat(text, x, y);
}

} // namespace

uint32_t FETEXT_ColourFor(int32_t code) {
    // Tested before the codes, so a default colour whose pixel value happened to equal a code
    // would still come out unchanged.
    if (uint32_t(code) == defaultcolour()) return uint32_t(code);
    switch (code) {
    case 1:
    case 3:
    case 18175: return defaultcolour();
    case 2:
    case 4:
    // Read through the pointer at each call, so switching the triplet affects the next print at
    // once.
    case 32746: return gFECurrentColours->highlight;
    default: return uint32_t(code);
    }
}

void FETEXT_Print(int32_t x, int32_t y, const char *text, int32_t colour) {
    if (gFEMiddleWindow) y -= gFEBandHeight;
    // In the middle window with a band of 21, (100, 50) becomes y 29 and prints at pixels (200,
    // 56).
    printpixels(2 * x, 2 * y - 2, text, colour);
}

void FETEXT_PrintPlain(int32_t x, int32_t y, const char *text) {
    FETEXT_Print(x, y, text, int32_t(defaultcolour()));
}

void FETEXT_PrintColour(int32_t x, int32_t y, const char *text, uint32_t colour) {
    FETEXT_Print(x, y, text, int32_t(colour));
}

void FETEXT_SetColours(int32_t foreground, int32_t background) {
    // 255 stays as it is, 256 becomes 1 and 510 becomes 0; a negative index is not reduced.
    if (foreground > 255) foreground %= 255;
    if (background > 255) background %= 255;
    textcolour(uint32_t(foreground), uint32_t(background));
}

void FETEXT_SelectFont(const FEFont &f) {
    if (f.data) setfont(f.data, f.size);
}

void FETEXT_ClearSpacingExtra() {
    gFESpacingExtra = 0;
}

void FETEXT_SetFont(const FEFont &f, int32_t characterSpacing, int32_t lineSpacing) {
    // The spacings are stored even when the font has no data; the font selected before then stays
    // in use.
    if (characterSpacing >= 0) gFECharSpacing = characterSpacing;
    if (lineSpacing >= 0) {
        gFELineSpacing = lineSpacing;
        FETEXT_ClearSpacingExtra();
    }
    FETEXT_SelectFont(f);
}

void FETEXT_SelectCommonFont(int32_t index) {
    if (index >= 0 && index < FE_FONTS) FETEXT_SelectFont(gFEFonts[index]);
}

void FETEXT_SetCommonFont(int32_t index, int32_t characterSpacing, int32_t lineSpacing) {
    if (index >= 0 && index < FE_FONTS)
        FETEXT_SetFont(gFEFonts[index], characterSpacing, lineSpacing);
}

int32_t FETEXT_PixelWidth(const char *text) {
    if (!text || !textstate.font) return 0;
    return textpixels(text);
}

int32_t FETEXT_Width(const char *text) {
    return FETEXT_PixelWidth(text) / 2;
}

void FETEXT_PrintCentred(int32_t x, int32_t y, const char *text, int32_t colour) {
    // Halved twice: a text 101 pixels wide is 50 units, so centred on 160 it starts at 135.
    FETEXT_Print(x - FETEXT_Width(text) / 2, y, text, colour);
}

void FETEXT_PrintRight(int32_t x, int32_t y, const char *text, int32_t colour) {
    FETEXT_Print(x - FETEXT_Width(text), y, text, colour);
}

void FETEXT_PrintAt(int32_t x, int32_t y, const char *text, int32_t colour) {
    // The band height is in half units, hence the doubling; the two-pixel lift of FETEXT_Print is
    // not applied here.
    if (gFEMiddleWindow) y -= 2 * gFEBandHeight;
    printpixels(x, y, text, colour);
}

void FETEXT_PrintCentredAt(int32_t x, int32_t y, const char *text, int32_t colour) {
    FETEXT_PrintAt(x - FETEXT_PixelWidth(text) / 2, y, text, colour);
}

void FETEXT_PrintCentredAtPlain(int32_t x, int32_t y, const char *text) {
    FETEXT_PrintCentredAt(x, y, text, int32_t(defaultcolour()));
}

void FETEXT_PrintRightAt(int32_t x, int32_t y, const char *text, int32_t colour) {
    FETEXT_PrintAt(x - FETEXT_PixelWidth(text), y, text, colour);
}

void FETEXT_PrintRightAtPlain(int32_t x, int32_t y, const char *text) {
    FETEXT_PrintRightAt(x, y, text, int32_t(defaultcolour()));
}

FETextCellRecorder gFETextCellRecorder = nullptr;

void FETEXT_NoteCell(int32_t x, int32_t width, const char *meant) {
    if (gFETextCellRecorder) gFETextCellRecorder(x, x + width, meant ? meant : "");
}

void FE_NullHook() {}

void FETEXT_NullHook4(int32_t, int32_t, int32_t, int32_t) {}
