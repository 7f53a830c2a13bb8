// The game's text over the picture: measuring, the current colours (the library is told only
// when they change), and strings drawn left-aligned, centred, raised, right-aligned or with a
// drop shadow, all switched by one level.
//
// Main thread only.
#pragma once

#include <cstdint>

// 0 no in-game text is drawn (widths are still measured); 1 plain; 2 and more the shadowed
// forms draw a shadow copy first.
extern int32_t gOverlayTextLevel;
extern int32_t gTextColour, gTextBackColour, gTextShadowColour;

// The library calls the text goes through (tests put recorders in their place).
struct OverlayTextCalls {
    void (*colour)(uint32_t foreground, uint32_t background);
    void (*print)(const char *text, int32_t x, int32_t y);
    int32_t (*width)(const char *text);
};
extern OverlayTextCalls gOverlayTextCalls;
OverlayTextCalls DISPLAY_DefaultTextCalls();

int32_t DISPLAY_TextWidth(const char *text);
void DISPLAY_SetTextColours(int32_t fg, int32_t bg);
void DISPLAY_SetShadowColours(int32_t shadow, int32_t bg);
void DISPLAY_SetAllTextColours(int32_t fg, int32_t shadow, int32_t bg);
void DISPLAY_TextFormat(const char *format, int32_t x, int32_t y, int32_t value);
void DISPLAY_Text(const char *text, int32_t x, int32_t y);
void DISPLAY_TextCentred(const char *text, int32_t x, int32_t y);
void DISPLAY_TextCentredRaised(const char *text, int32_t x, int32_t y);
void DISPLAY_TextRight(const char *text, int32_t x, int32_t y);
void DISPLAY_TextShadow(const char *text, int32_t x, int32_t y);
void DISPLAY_TextCentredShadow(const char *text, int32_t x, int32_t y);
void DISPLAY_TextRightShadow(const char *text, int32_t x, int32_t y);
void DISPLAY_TextCentredRaisedShadow(const char *text, int32_t x, int32_t y);
