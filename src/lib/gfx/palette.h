// The display palette's shadow, colour tables, the inverse colour table, and the tint, shade,
// remap and index-map tables of the 8-bit fillers. Colours are 0xAARRGGBB.
#pragma once

#include "lib/sys/blockcopy.h"

#include <cstdint>

struct shape;

// The display palette as the library sees it; every palette-indexed operation reads it.
extern uint32_t paletteshadow[256];
// 1 = the entry may be chosen as a nearest colour (all but 254 and 255 at start).
extern uint8_t candidatemask[256];
// 1 = the tint and shade builders recompute the entry (all at start).
extern uint8_t remapmask[256];
// Index translation of the 8-bit fillers.
extern uint8_t remaptable[256];
// Shape index i takes the colour of display entry palettemap[i] (identity at start).
extern uint8_t palettemap[256];
// The current inverse table (32,768 entries indexed by r5 << 10 | g5 << 5 | b5), or null, is
// the library's `inversetable` (lib/sys/blockcopy.h), which rgbtopixel reads too.
constexpr int32_t INVERSETABLEBYTES = 32768;

// Calls of setdisplaypalette so far.
extern int32_t displaypalettecalls;

// Ranges are clamped to the 256 entries; a range outside them does nothing.
void setpalette(int32_t first, int32_t count, const uint32_t *entries);
void rgbpalette(int32_t first, int32_t count, const uint8_t *entries);
void vgapalette(int32_t first, int32_t count, const uint8_t *entries);
void getpalette(int32_t first, int32_t count, uint32_t *out);
uint8_t *getrgbpalette(int32_t first, int32_t count, uint8_t *out);
// Counts the call; once graphics are open, in a palette mode (8 bits or less), the entries go to
// the display (null: the main one) too (display.cpp).
void setdisplaypalette(void *display, int32_t first, int32_t count);

// Loads a colour-table record into the palette from its first index (centre y), as many
// entries as its load count (centre x) says and it holds.
void setclut(const shape *clut);
// 256 ARGB entries for a shape's pixels: its colour table (entry 255 is 0 unless the table
// sets it) or, without one, the shadow. Returns buffer, or paletteshadow.
const uint32_t *getshapepalette(const shape *s, uint32_t *buffer);
// The same as 5-6-5 values (entry 255 is 0 unless a 5-6-5 table sets it).
const uint16_t *getshapepalette16(const shape *s, uint16_t *buffer);

// Entry format converters (count entries from source to destination).
void vgapaltorgb(int32_t count, const uint8_t *source, uint32_t *destination);
void rgbtovgapal(int32_t count, const uint8_t *source, uint8_t *destination);
void rgbtoargbpal(int32_t count, const uint8_t *source, uint32_t *destination);
void argbtovgapal(int32_t count, const uint32_t *source, uint8_t *destination);
void argbtorgb(int32_t count, const uint32_t *source, uint8_t *destination);
// One colour-table entry of any type as ARGB (index is the entry's place in its table).
uint32_t clutentrytoargb(uint8_t type, const uint8_t *entry, int32_t index);

// Inverse tables: a new "inversetbl" block or 0 when there is no room.
uint8_t *makeinversetable(const uint32_t *palette);
uint8_t *makeinversetablevga(const uint8_t *vgapalette);
int updateinversetable();
void freeinversetable();

// Tint and shade: factors are 16.16; closestvgaindex reads them from these globals.
extern int32_t tintred, tintgreen, tintblue;
extern int32_t tintgrey;
int32_t closestvgaindex(int32_t index, const uint8_t *vgapalette);
uint8_t *maketinttable(int32_t red, int32_t green, int32_t blue, const uint8_t *vgapalette,
                       uint8_t *table);
uint8_t *makeshadetable(int32_t factor, const uint8_t *vgapalette, uint8_t *table);

void setremapmasks(const uint8_t *remap, const uint8_t *candidates);
void setremaptable(const uint8_t *table);
void getremaptable(uint8_t *out);
void setremapentries(int32_t first, int32_t count, const uint8_t *entries);
void setpalettemap(const uint8_t *map);
void getpalettemap(uint8_t *out);
void setpalettemapentries(int32_t first, int32_t count, const uint8_t *entries);
