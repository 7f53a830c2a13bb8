// Front-end text: printing on the half-resolution grid with colour codes, the front end's
// fonts with their spacing, and the colour triplets the screens draw with.
//
// Colour codes of FETEXT_Print: the default text colour itself stays as it is; 1, 3 and 18175
// mean the default text colour; 2, 4 and 32746 the highlight colour of the current triplet;
// every other value is a pixel value used as it stands. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct font;

// A triplet of pixel values: foreground, background, highlight.
struct FEColourTriplet {
    uint32_t foreground, background, highlight;
};
// The screen's and the header bar's triplets, and the one the text routines use now.
extern FEColourTriplet gFEScreenColours;
extern FEColourTriplet gFEBarColours;
extern const FEColourTriplet *gFECurrentColours;

// Set while drawing is routed into the middle window (its y loses the header band's height).
extern int32_t gFEMiddleWindow;
extern int32_t gFEBandHeight; // half-resolution units

// A font of the common art: the file's bytes and their size.
struct FEFont {
    const font *data;
    size_t size;
};
constexpr int32_t FE_FONTS = 3;
// 0 the large font, 1 the small font, 2 the menu bar's font.
extern FEFont gFEFonts[FE_FONTS];
// The modal boxes' rows of choices (the quick options): a smaller face, so that a row's label
// and its choices stay inside the box. Font 1 while the common art has none.
extern FEFont gFEBoxFont;
// Spacing: between characters (512 at start), between lines (0), and a third word cleared
// whenever a font is selected with a line spacing.
extern int32_t gFECharSpacing;
extern int32_t gFELineSpacing;
extern int32_t gFESpacingExtra;

// The pixel value a colour code stands for.
uint32_t FETEXT_ColourFor(int32_t code);
// Sets the text colour from the code (also for a null text) and prints at (2x, 2y - 2).
void FETEXT_Print(int32_t x, int32_t y, const char *text, int32_t colour);
void FETEXT_PrintPlain(int32_t x, int32_t y, const char *text);
void FETEXT_PrintColour(int32_t x, int32_t y, const char *text, uint32_t colour);
// Foreground and background colour indexes, each reduced modulo 255 above 255.
void FETEXT_SetColours(int32_t foreground, int32_t background);
// A negative spacing keeps the current one; a line spacing also clears the third word.
void FETEXT_SetFont(const FEFont &f, int32_t characterSpacing, int32_t lineSpacing);
void FETEXT_SelectFont(const FEFont &f);
// Selects common font 0, 1 or 2 (nothing while it is not loaded).
void FETEXT_SelectCommonFont(int32_t index);
// Width of a text in half-resolution units (its pixel width halved, rounded toward zero).
int32_t FETEXT_Width(const char *text);
// Centred on x and right-aligned on x, in half-resolution units.
void FETEXT_PrintCentred(int32_t x, int32_t y, const char *text, int32_t colour);
void FETEXT_PrintRight(int32_t x, int32_t y, const char *text, int32_t colour);

// Full resolution (display pixels; no screen uses these now): the text's pixel width, and
// printing at (x, y), centred on x or right-aligned on x, in a colour code (as FETEXT_Print) or
// the default text colour. In the middle window y loses the band's height in pixels.
int32_t FETEXT_PixelWidth(const char *text);
void FETEXT_PrintAt(int32_t x, int32_t y, const char *text, int32_t colour);
void FETEXT_PrintCentredAt(int32_t x, int32_t y, const char *text, int32_t colour);
void FETEXT_PrintCentredAtPlain(int32_t x, int32_t y, const char *text);
void FETEXT_PrintRightAt(int32_t x, int32_t y, const char *text, int32_t colour);
void FETEXT_PrintRightAtPlain(int32_t x, int32_t y, const char *text);
// Common font 0, 1 or 2 with its spacing, as FETEXT_SetFont (nothing for another index).
void FETEXT_SetCommonFont(int32_t index, int32_t characterSpacing, int32_t lineSpacing);
// Clears the third spacing word.
void FETEXT_ClearSpacingExtra();
// What the tests of pictures set to learn the cell a fitting printer gives its next text: its
// left and right edges (half-resolution units) and the whole text meant for it. None in the
// program.
using FETextCellRecorder = void (*)(int32_t x0, int32_t x1, const char *meant);
extern FETextCellRecorder gFETextCellRecorder;
void FETEXT_NoteCell(int32_t x, int32_t width, const char *meant);

// Does nothing; screens call it where a frame has a hook with no effect.
void FE_NullHook();
// Does nothing with its four arguments; kept beside the text routines for screens' hooks.
void FETEXT_NullHook4(int32_t, int32_t, int32_t, int32_t);
