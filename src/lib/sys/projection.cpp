#include "lib/sys/projection.h"

#include "lib/sys/fixmath.h"

#include <algorithm>
#include <cstring>
#include <vector>

int32_t projoriginx = 0, projoriginy = 0;
int32_t projhalfwidth = 0, projhalfheight = 0;
int32_t projcentrex = 0, projcentrey = 0;
int32_t projhangle = 0, projvangle = 0;
int32_t projfocalx = 0, projfocaly = 0;
int32_t projaspect = 65536;

// ---- projection ----------------------------------------------------------------------------

void setprojectionorigin(int32_t x, int32_t y) {
    projoriginx = x;
    projoriginy = y;
    projcentrex = x + projhalfwidth;
    projcentrey = y + projhalfheight;
}

namespace {

// half * cos(angle) / sin(angle) from the table; a zero sine (angle 0) gives 0.
int32_t focallength(int32_t half, int32_t angle) {
    const int64_t s = sinlookup(angle);
    return s ? int32_t(int64_t(half) * coslookup(angle) / s) : 0;
}

} // namespace

void setprojectionangles(int32_t hangle, int32_t vangle, int32_t width, int32_t height) {
    projhalfwidth = width / 2;
    projhalfheight = height / 2;
    setprojectionorigin(projoriginx, projoriginy);
    projhangle = hangle;
    projfocalx = focallength(projhalfwidth, hangle);
    if (vangle == 0) {
        projfocaly = -int32_t((int64_t(projfocalx) * projaspect + 0x8000) >> 16);
        projvangle = iatan2(projhalfheight, -projfocaly);
    } else {
        projvangle = vangle;
        projfocaly = -focallength(projhalfheight, vangle);
    }
}

void setprojection(int32_t hdegrees, int32_t vdegrees, int32_t width, int32_t height) {
    setprojectionangles(hdegrees * 1024 / 360, vdegrees * 1024 / 360, width, height);
}

// ---- inverse colour map --------------------------------------------------------------------

// One pass per candidate colour, in index order, over a per-cell best distance: every cell that
// is strictly nearer to this colour than to any earlier one takes it. Along a blue row the cells
// a colour takes are one run (the set is convex), so a row's sweep stops at the first miss after
// a hit. Slices and rows are not contiguous in the same way (the lattice points of a thin slab
// can skip rows), so whole slices and rows are skipped only when provably out of reach: when the
// colour's nearest possible distance in them is not below their largest stored distance.
namespace {

struct Sweep {
    int32_t n;
    int32_t bits;
    const uint32_t *dr, *dg, *db; // squared distance along each axis, by cell
    uint32_t *work;
    uint8_t *table;
    uint32_t *rowmax;   // largest stored distance of each (red, green) row
    uint32_t *slicemax; // largest stored distance of each red slice
    uint8_t index;

    // One blue row: returns whether any cell was taken.
    bool row(int32_t r, int32_t g, int32_t home) const {
        const uint32_t base = dr[r] + dg[g];
        const int32_t offset = (r << (2 * bits)) | (g << bits);
        bool any = false;
        for (int dir = 0; dir < 2; ++dir) {
            bool hit = false;
            const int32_t step = dir ? -1 : 1;
            for (int32_t b = dir ? home - 1 : home; b >= 0 && b < n; b += step) {
                const uint32_t d = base + db[b];
                if (d < work[offset + b]) {
                    work[offset + b] = d;
                    table[offset + b] = index;
                    hit = true;
                } else if (hit) {
                    break;
                }
            }
            any |= hit;
        }
        if (any) {
            uint32_t top = 0;
            for (int32_t b = 0; b < n; ++b)
                top = std::max(top, work[offset + b]);
            rowmax[(r << bits) | g] = top;
        }
        return any;
    }

    void slice(int32_t r, int32_t homeb) const {
        bool any = false;
        for (int32_t g = 0; g < n; ++g)
            if (dr[r] + dg[g] + db[homeb] < rowmax[(r << bits) | g]) any |= row(r, g, homeb);
        if (any) {
            uint32_t top = 0;
            for (int32_t g = 0; g < n; ++g)
                top = std::max(top, rowmax[(r << bits) | g]);
            slicemax[r] = top;
        }
    }

    // homeg, homeb: the colour's own cell, where dg and db are smallest.
    void cube(int32_t homeg, int32_t homeb) const {
        for (int32_t r = 0; r < n; ++r)
            if (dr[r] + dg[homeg] + db[homeb] < slicemax[r]) slice(r, homeb);
    }
};

} // namespace

int32_t buildinversetable(int32_t count, int32_t bits, const uint32_t *palette, uint32_t *work,
                          uint8_t *table, const uint8_t *candidates) {
    if (bits < 1 || bits > 8 || !palette || !work || !table || count < 0) return 0;
    if (count > 256) count = 256;
    const int32_t n = 1 << bits, shift = 8 - bits, width = 1 << shift;
    const size_t cells = size_t(1) << (3 * bits);
    std::memset(table, 0, cells);
    std::memset(work, 0xFF, cells * sizeof(uint32_t));

    uint32_t dr[256], dg[256], db[256];
    std::vector<uint32_t> rowmax(size_t(n) * n, UINT32_MAX), slicemax(size_t(n), UINT32_MAX);
    Sweep sweep{n, bits, dr, dg, db, work, table, rowmax.data(), slicemax.data(), 0};
    for (int32_t i = 0; i < count; ++i) {
        if (candidates && !candidates[i]) continue;
        const int32_t red = int32_t((palette[i] >> 16) & 255),
                      green = int32_t((palette[i] >> 8) & 255), blue = int32_t(palette[i] & 255);
        for (int32_t k = 0; k < n; ++k) {
            const int32_t centre = k * width + width / 2;
            dr[k] = uint32_t((centre - red) * (centre - red));
            dg[k] = uint32_t((centre - green) * (centre - green));
            db[k] = uint32_t((centre - blue) * (centre - blue));
        }
        sweep.index = uint8_t(i);
        sweep.cube(green >> shift, blue >> shift);
    }
    return 1;
}
