/*
 * Draws overlay strings through a replaceable table of library calls. The DISPLAY_Text functions
 * turn the anchor they are given into a left edge and pass it to Plain or Shadowed, which test the
 * level before drawing. The colour setters keep the current colours in globals, from which
 * Shadowed takes its own.
 */
#include "game/present/overlaytext.h"

#include "lib/font/text.h"
#include "lib/sys/util.h"

int32_t gOverlayTextLevel = 1;
int32_t gTextColour = 0, gTextBackColour = 0, gTextShadowColour = 0;

namespace {

constexpr int32_t kMeasured = 256;
constexpr int32_t kShadowOffset = 2;
constexpr int32_t kRaise = 5;

int32_t Measure(const char *text) {
    return textnpixels(text, kMeasured);
}

void Plain(const char *text, int32_t x, int32_t y) {
    if (gOverlayTextLevel == 0) return;
    gOverlayTextCalls.print(text, x, y);
}

// The shadow goes first so that the text covers it. The text colour is set after it even at level
// 1, so the library is left holding the text colour rather than the shadow's.
void Shadowed(const char *text, int32_t x, int32_t y) {
    if (gOverlayTextLevel == 0) return;
    if (gOverlayTextLevel > 1) {
        gOverlayTextCalls.colour(uint32_t(gTextShadowColour), uint32_t(gTextBackColour));
        gOverlayTextCalls.print(text, x + kShadowOffset, y + kShadowOffset);
    }
    gOverlayTextCalls.colour(uint32_t(gTextColour), uint32_t(gTextBackColour));
    gOverlayTextCalls.print(text, x, y);
}

} // namespace

OverlayTextCalls DISPLAY_DefaultTextCalls() {
    return OverlayTextCalls{textcolour, fortextat, Measure};
}
OverlayTextCalls gOverlayTextCalls = DISPLAY_DefaultTextCalls();

int32_t DISPLAY_TextWidth(const char *text) {
    return gOverlayTextCalls.width(text);
}

void DISPLAY_SetTextColours(int32_t fg, int32_t bg) {
    // Compared with the remembered pair, so repeating the same colours makes no library call.
    if (fg == gTextColour && bg == gTextBackColour) return;
    gTextColour = fg;
    gTextBackColour = bg;
    gOverlayTextCalls.colour(uint32_t(fg), uint32_t(bg));
}

// Only stores the values; Shadowed hands them to the library when it draws.
void DISPLAY_SetShadowColours(int32_t shadow, int32_t bg) {
    gTextShadowColour = shadow;
    gTextBackColour = bg;
}

void DISPLAY_SetAllTextColours(int32_t fg, int32_t shadow, int32_t bg) {
    if (fg == gTextColour && bg == gTextBackColour) return;
    gTextColour = fg;
    gTextShadowColour = shadow;
    gTextBackColour = bg;
    gOverlayTextCalls.colour(uint32_t(fg), uint32_t(bg));
}

void DISPLAY_TextFormat(const char *format, int32_t x, int32_t y, int32_t value) {
    char text[256];
    strprintf(text, format, value);
    gOverlayTextCalls.print(text, x, y);
}

void DISPLAY_Text(const char *text, int32_t x, int32_t y) {
    Plain(text, x, y);
}
void DISPLAY_TextCentred(const char *text, int32_t x, int32_t y) {
    // The half width is rounded down: a text 101 wide centred on 320 starts at 270.
    Plain(text, x - DISPLAY_TextWidth(text) / 2, y);
}
void DISPLAY_TextCentredRaised(const char *text, int32_t x, int32_t y) {
    Plain(text, x - DISPLAY_TextWidth(text) / 2, y - kRaise);
}
void DISPLAY_TextRight(const char *text, int32_t x, int32_t y) {
    // Here x is the right edge: a text 80 wide at 600 starts at 520.
    Plain(text, x - DISPLAY_TextWidth(text), y);
}
void DISPLAY_TextShadow(const char *text, int32_t x, int32_t y) {
    Shadowed(text, x, y);
}
void DISPLAY_TextCentredShadow(const char *text, int32_t x, int32_t y) {
    // The width leaves out the shadow, so the text itself is centred and its shadow reaches 2
    // further right and down.
    Shadowed(text, x - DISPLAY_TextWidth(text) / 2, y);
}
void DISPLAY_TextRightShadow(const char *text, int32_t x, int32_t y) {
    Shadowed(text, x - DISPLAY_TextWidth(text), y);
}
void DISPLAY_TextCentredRaisedShadow(const char *text, int32_t x, int32_t y) {
    Shadowed(text, x - DISPLAY_TextWidth(text) / 2, y - kRaise);
}
