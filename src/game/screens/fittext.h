// A club's name in a box of fixed width on the post-season screens: the names are as long as
// thirteen capitals and the boxes, whose places the screens fix, are not. Main thread only.
#pragma once

#include <cstdint>

// Prints text at (x, y) (half-resolution units) in colour within width units: in the current
// font when it fits, else in the boxes' smaller face, cut from its end when even that is wider.
// The current font is the same after. Returns the width printed.
int32_t FITTEXT_Print(int32_t x, int32_t y, const char *text, uint32_t colour, int32_t width);
