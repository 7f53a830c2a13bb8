// Shape drawing: every rectangular transfer between a shape and the current window goes through
// movdfl, which clips, converts the shape's pixel type where the draw table asks for another,
// and runs the table's row routine for the window's depth over the visible rows.
//
// Draw tables: plain copies, transparent puts, faded blends, grabs (window back into the
// shape) and fills. putshape and drawshapefaded rewrite the override and source type of their
// tables on every call, and the fade ramp is shared: drawing is for the main thread only.
#pragma once

#include <cstdint>

struct shape;

// A row routine: count pixels from source to destination (a grab copies the other way).
using drawrowfunc = void (*)(const uint8_t *source, uint8_t *destination, int32_t count);

// How movdfl meets a shape whose type differs from the one the table's routines take:
//   0, 1, 3  a one-step keyed converter fills a row buffer the routine then reads; without one
//            the whole shape is converted (keyed) first. Mode 1 takes palette-indexed colours
//            from the display palette instead of the shape's colour table.
//   2        the one-step plain converter is itself the routine; otherwise a whole plain
//            conversion.
struct drawtable {
    drawrowfunc routine4, routine8, routine15, routine16, routine24, routine32;
    drawrowfunc override; // when set: used for every depth, no conversion
    uint8_t mode;
    uint32_t sourcetype; // 0: the current window's type
};

extern drawtable plaindrawtable;   // copies (drawshape family)
extern drawtable fpudrawtable;     // copies (movdflmode family, back-buffer and zone copies)
extern drawtable mmxdrawtable;     // copies (movdflmmx family)
extern drawtable putdrawtable;     // transparent copies (putshape family)
extern drawtable effectsdrawtable; // fade and blend from ARGB (drawshapefaded family)
extern drawtable grabdrawtable;    // window pixels back into the shape (drawshapesetpos family)
extern drawtable filldrawtable;    // fills with fillpattern (fillrect)

// The 32-bit pattern the fill routines store (fillrect sets it).
extern uint32_t fillpattern;

// Draws (or grabs) the shape with its top-left corner at (x, y) of the current window.
void movdfl(const shape *s, int32_t x, int32_t y, drawtable *table);

// ---- families: (shape, x, y), at the shape's position, centred on (x, y) -------------------

void drawshape(const shape *s, int32_t x, int32_t y);
void drawshapexy(const shape *s, int32_t x, int32_t y);
void drawshapeatpos(const shape *s);
void drawshapecentred(const shape *s, int32_t x, int32_t y);

void movdflmode(const shape *s, int32_t x, int32_t y);
void movdflmodeatpos(const shape *s);
void movdflmodecentred(const shape *s, int32_t x, int32_t y);

void movdflmmx(const shape *s, int32_t x, int32_t y);
void movdflmmxatpos(const shape *s);
void movdflmmxcentred(const shape *s, int32_t x, int32_t y);

// Transparent: index 255 of a palette-indexed shape (0 of a 4-bit one), 16-bit word 0, 24-bit
// black 0, 32-bit alpha 0 leave the window as it is.
void putshape(const shape *s, int32_t x, int32_t y);
void putshapexy(const shape *s, int32_t x, int32_t y);
void putshapeatpos(const shape *s);

// Level 0 (nothing) .. 256 (the shape's own colours); the shape's colours count as already
// multiplied by their alpha.
void drawshapefaded(const shape *s, int32_t x, int32_t y, int32_t level);
void drawshapefadedatpos(const shape *s, int32_t level);
void drawshapefadedcentred(const shape *s, int32_t x, int32_t y, int32_t level);

// Grabs the window's pixels into a shape of the window's type and stores the corner used in the
// shape's position, so drawshapeatpos puts them back.
void drawshapesetpos(shape *s, int32_t x, int32_t y);
void drawshapesetposatpos(shape *s);
void drawshapecentredsetpos(shape *s, int32_t x, int32_t y);

// ---- rectangles and lines -------------------------------------------------------------------

// Fills w x h pixels at (x, y) with a pixel value of the window's depth; w or h <= 0 draws
// nothing.
void fillrect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
// The outline of the rectangle with corners (x0, y0) and (x1, y1), both included.
void drawbox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
struct window;
// Sets a window record's clip box, each bound clamped to 0..width (x) or 0..height (y).
void setcliprect(window *w, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Clips the segment in place to the current clip box: 1 with both ends inside it, 0 when the
// segment misses it.
int32_t clipline(int32_t *x0, int32_t *y0, int32_t *x1, int32_t *y1);
