// The positions screen's field picture (the positions archive's field diagram) and the spots on
// it where the screen stands each controller's picture, shared by the screen, which places the
// pictures, and the data-set builder, which paints the diagram around the spots: a diamond seen
// from behind home plate, each fielding position marked where its spot is.
#pragma once

#include <cstdint>

// The picture's top-left corner on the screen (half-resolution units) and its size in pixels
// (full resolution: 184 by 120 units).
constexpr int32_t POSFIELD_X = 132, POSFIELD_Y = 78;
constexpr int32_t POSFIELD_WIDTH = 368, POSFIELD_HEIGHT = 240;

// A controller's picture on the field and in the rows, in pixels.
constexpr int32_t POSFIELD_PADWIDTH = 24, POSFIELD_PADHEIGHT = 16;

// Where the picture of a controller on row k ("P", "C", "1B", "2B", "3B", "SS", "LF", "CF",
// "RF") stands: its top-left corner on the screen, half-resolution units.
constexpr int16_t POSFIELD_SPOTS[9][2] = {{218, 138}, {218, 181}, {265, 141},
                                          {242, 123}, {169, 142}, {194, 123},
                                          {165, 106}, {217, 97},  {267, 103}};

// Where spot k's picture centre falls in the field picture (pixels).
constexpr int32_t POSFIELD_SpotX(int32_t k) {
    return 2 * (POSFIELD_SPOTS[k][0] - POSFIELD_X) + POSFIELD_PADWIDTH / 2;
}
constexpr int32_t POSFIELD_SpotY(int32_t k) {
    return 2 * (POSFIELD_SPOTS[k][1] - POSFIELD_Y) + POSFIELD_PADHEIGHT / 2;
}
