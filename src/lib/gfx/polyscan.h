// The scan loop the flat and the textured polygons share: two chains of edges walked down from
// the top vertex, one backward and one forward through the edge table.
#pragma once

#include "lib/gfx/polyfill.h"

#include <algorithm>

// Calls drawrows(row, count, backward edge, forward edge) for each run of rows between two
// vertices, which draws the count rows from row and steps both edges count times. 1 when the
// chains meet, -1 when a chain turns upwards (not monotone in y).
template <class DrawRows>
int32_t scanruns(int32_t row, int32_t backward, int32_t forward, int32_t n, DrawRows &&drawrows) {
    polyedge *e = polyedges;
    for (;;) {
        while (e[backward].rows <= 0) {
            backward = backward == 0 ? n - 1 : backward - 1;
            if (backward == forward) return 1;
            if (row > e[backward].toprow) return -1;
        }
        while (e[forward].rows <= 0) {
            forward = forward == n - 1 ? 0 : forward + 1;
            if (row > e[forward].toprow) return -1;
        }
        const int32_t count = std::min(e[backward].rows, e[forward].rows);
        e[backward].rows -= count;
        e[forward].rows -= count;
        drawrows(row, count, e[backward], e[forward]);
        row += count;
    }
}

// The same a row at a time: drawrow(row, backward edge, forward edge) draws the row and steps
// both edges.
template <class DrawRow>
int32_t scanchains(int32_t row, int32_t backward, int32_t forward, int32_t n, DrawRow &&drawrow) {
    return scanruns(row, backward, forward, n,
                    [&](int32_t r, int32_t count, polyedge &b, polyedge &f) {
                        for (; count > 0; --count, ++r)
                            drawrow(r, b, f);
                    });
}

// Clips an outline to a box (max exclusive) where its bounding box crosses it: the new count,
// or 0 when fewer than three points remain.
int32_t clippolybox(int32_t n, const polypoint **points, int32_t minx, int32_t miny, int32_t maxx,
                    int32_t maxy);
// The bounding box crosses the clip box.
bool polyneedsclip(const polybounds &b);
// 1/n from the float table (by division beyond it).
float reciprocalof(int32_t n);
