// Text drawing state: the current font and text colours.
//
// The fonts and glyph painters are not here yet: the state is kept so that the start-up can set
// it, and nothing is drawn.
#pragma once

#include <cstdint>

struct font;

// The library's built-in font (null until the fonts exist).
extern const font *defaultfont;
extern const font *currentfont;
extern uint32_t textforeground, textbackground;

// Resets the text-drawing state.
void initfontstate();
void setfont(const font *f);
// Foreground and background pixels of the text drawn next.
void textcolour(uint32_t foreground, uint32_t background);
