// Flat polygons: scan conversion into the current window, solid or through the remap table,
// with the edge table, clip passes, float reciprocals and 16.16 interpolation that the textured
// polygons share.
//
// Fill convention: vertices sit on pixel corners; a polygon covers the rows from its top
// vertex's row up to but not including its bottom vertex's row, and on each row the pixels from
// floor(left x) up to but not including floor(right x). The square (10,10)-(20,20) fills
// columns and rows 10 to 19.
#pragma once

#include <cmath>
#include <cstdint>

struct polypoint {
    int32_t x, y;
    bool operator==(const polypoint &) const = default;
};
inline polypoint swapxy(polypoint p) {
    return {p.y, p.x};
}

// One edge of the outline while it is scanned. u and v (the textured polygons' 16.16 texture
// position) are whole numbers held in doubles; their steps are single-precision, so every row's
// sum rounds to a whole 16.16 unit.
struct polyedge {
    double u, v;
    float ustep, vstep;
    int32_t x, xstep; // 16.16
    int32_t toprow;
    int32_t rows; // rows left
};

// Most points a caller may pass; clipping may add points, up to POLYCLIPPOINTS.
constexpr int32_t POLYMAXPOINTS = 64;
constexpr int32_t POLYCLIPPOINTS = 128;
// Coordinates beyond this become more than 32 bits in 16.16: such points are refused.
constexpr int32_t POLYMAXCOORD = 16383;

// The edge table (null until linpolyinit) and the float reciprocals: entry 0 is 1, entry n is
// 1/n rounded to single precision, for every edge height and span width a window can have.
extern polyedge *polyedges;
constexpr int32_t FLOATRECIPROCALS = 16385;
extern float floatreciprocal[FLOATRECIPROCALS];
void initfloatreciprocals();

// Fills a polygon of n points (at most 64). colour is a pixel value of the window's depth; area
// gives the winding (0: worked out; negative: clockwise on the screen, y growing downwards);
// mode 0 fills with colour, mode 1 translates 8-bit pixels through the remap table. Returns 0
// when nothing was drawn, 1 when the scan finished, -1 when it stopped at a part of the outline
// that runs upwards again (rows drawn until then stay drawn).
int32_t fillpoly(uint32_t colour, int32_t n, const polypoint *points, int32_t area, int32_t mode);
int32_t fillpolyptrs(uint32_t colour, int32_t n, const polypoint *const *points, int32_t area,
                     int32_t mode);

// Nearest integer, halves to even: std::nearbyint in the default rounding mode (the program's
// only one), without the library call the edge and texture steps of every row would pay. Adding
// 1.5 x 2^52 leaves no bits for a fraction, so the sum is the rounded value and taking the
// constant away again is exact; beyond 2^51 (and for NaN) the library answers.
inline double polyround(double v) {
    constexpr double kShift = 6755399441055744.0, kExact = 2251799813685248.0;
    if (!(v > -kExact && v < kExact)) return std::nearbyint(v);
    return (v + kShift) - kShift;
}

// The span routines of the two modes: count pixels from address.
void polyspanfill(uint8_t *address, int32_t count);
void polyspanremap(uint8_t *address, int32_t count);

void polyedgesetup(polyedge *edge, const polypoint *points, int32_t i, int32_t j);
// The scan loops with the current span routine, from a row with the backward chain at one edge
// and the forward chain at another: 1 or -1 as fillpoly.
int32_t polyscanfwd(int32_t row, int32_t backward, int32_t forward, int32_t n);
int32_t polyscanback(int32_t row, int32_t backward, int32_t forward, int32_t n);

// Clip passes: each writes into its own buffer, points at it through *points and returns the
// new count (0 when the result would not fit the buffer).
int32_t clippolyleft(int32_t n, const polypoint **points);
int32_t clippolyright(int32_t n, const polypoint **points);
int32_t clippolytop(int32_t n, const polypoint **points);
int32_t clippolybottom(int32_t n, const polypoint **points);
// The crossing of the edge from an inside point a to an outside point b with the line x = c
// (or y = c): 1 with it in out, 0 when it is a itself.
int32_t clipedgex(polypoint a, polypoint b, polypoint *out, int32_t c);
int32_t clipedgey(polypoint a, polypoint b, polypoint *out, int32_t c);

// a + (b - a) x t / 65536, t in 16.16, rounded half up.
int32_t fixlerp(int32_t a, int32_t b, int32_t t);
// The 16.16 fraction (c - a) / (b - a) (b != a).
int32_t fixfraction(int64_t c, int64_t a, int64_t b);

// Orientation of an outline from its whole shoelace sum: negative when it runs clockwise on the
// screen, positive counter-clockwise, 0 when it encloses nothing.
int64_t polyorientation(int32_t n, const polypoint *points);

// ---- shared by the scan loops of the flat and textured polygons ----------------------------

// Bounding box and the top vertex (smallest y, first on ties), and the leftmost and rightmost
// points (first on ties).
struct polybounds {
    int32_t minx, miny, maxx, maxy;
    int32_t top, left, right;
};
polybounds polygonbounds(int32_t n, const polypoint *points);
// Nothing of the box lies in the current clip box.
bool polyrejected(const polybounds &b);
