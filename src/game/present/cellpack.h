// Packing rectangular cells into a grid 1,024 rows deep: a narrow area of 15 columns from
// column 240, then a wide one of 255 columns from column 256 for what did not fit. Each cell
// goes to the lowest, leftmost spot of a skyline of column depths, larger cells first on ties.
#pragma once

#include <cstdint>

struct PackCell {
    int16_t row;    // -1 while not placed
    int16_t column; // the area's offset added; -1 while not placed
    int16_t length; // rows
    int16_t width;  // columns
    int32_t format; // a divisor of 16; format 1 cells start on a 64-row boundary
};

// Places what it can of the unplaced cells into one area; the number placed.
int32_t PACK_PlaceCells(PackCell *cells, int32_t n, int32_t baseDepth, int32_t columnOffset,
                        int32_t depthLimit, int32_t columnLimit);
// Both areas: 1 when every cell was placed; else 0 and the unplaced cells at (0, 0).
int32_t PACK_Cells(PackCell *cells, int32_t n);
