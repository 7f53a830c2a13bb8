/*
 * Builds view records from a camera and pushes point lists through them. Every list function uses
 * the same matrix-and-translation step; they differ in whether they then divide by depth, round to
 * whole pixels or keep doubles. A view must be built before points are projected, because the
 * projection reads its focal lengths and centre as well as its matrix.
 */
#include "game/present/r3d.h"

#include <cmath>

namespace {

// A screen coordinate far off the screen but safe to add a centre to; NaN (0 x infinity at
// depth 0) lands on the axis.
constexpr double kScreenLimit = 1073741824.0; // 2^30

int32_t Nearest(double v) {
    if (std::isnan(v)) return 0;
    if (v > kScreenLimit) v = kScreenLimit;
    if (v < -kScreenLimit) v = -kScreenLimit;
    return int32_t(std::nearbyint(v)); // the default rounding mode: halves to even
}

inline void Apply(const R3dTransform &v, double x, double y, double z, double out[3]) {
    out[0] = v.m[0] * x + v.m[1] * y + v.m[2] * z + v.t[0];
    out[1] = v.m[3] * x + v.m[4] * y + v.m[5] * z + v.t[1];
    out[2] = v.m[6] * x + v.m[7] * y + v.m[8] * z + v.t[2];
}

} // namespace

void R3D_RotMatrix(R3dView *view, double a0, double a1, double a2, double eyeX, double eyeY,
                   double eyeZ, int32_t width, int32_t height, int32_t offsetX, int32_t offsetY,
                   double halfAngleX, double halfAngleY) {
    if (!view) return;
    const double s0 = std::sin(a0), c0 = std::cos(a0);
    const double s1 = std::sin(a1), c1 = std::cos(a1);
    const double s2 = std::sin(a2), c2 = std::cos(a2);
    double *m = view->m;
    // At angles 0 the rows are (1, 0, 0), (0, -1, 0) and (0, 0, 1). The negated y row makes screen
    // y grow downwards, so the projection needs no sign change of its own.
    m[0] = c1 * c2;
    m[1] = -c1 * s2;
    m[2] = s1;
    m[3] = -s0 * s1 * c2 - c0 * s2;
    m[4] = s0 * s1 * s2 - c0 * c2;
    m[5] = s0 * c1;
    m[6] = -c0 * s1 * c2 + s0 * s2;
    m[7] = c0 * s1 * s2 + s0 * c2;
    m[8] = c0 * c1;
    // Needs the finished matrix: this translation sends the eye itself to (0, 0, 0).
    for (int r = 0; r < 3; ++r)
        view->t[r] = -(m[r * 3] * eyeX + m[r * 3 + 1] * eyeY + m[r * 3 + 2] * eyeZ);
    // A width of 640 and a half-angle of 45 degrees give 640 / (1 * 2) = 320, so a point with x
    // equal to its depth lands on the screen's edge.
    view->sx = double(width) / (std::tan(halfAngleX) * 2.0);
    view->sy = double(height) / (std::tan(halfAngleY) * 2.0);
    view->cx = int32_t(double(width) * 0.5 + double(offsetX));
    view->cy = int32_t(double(height) * 0.5 + double(offsetY));
}

void R3D_ProjectPoints(int32_t n, const R3dPoint *world, const R3dView &view, ScreenPoint *screen,
                       double *depths) {
    for (int32_t i = 0; i < n; ++i) {
        double v[3];
        Apply(view, world[i].x, world[i].y, world[i].z, v);
        // Depth 0 gives an infinity here rather than a trap; Nearest turns the products into
        // finite values.
        const double r = 1.0 / v[2];
        screen[i].x = Nearest(v[0] * view.sx * r) + view.cx;
        screen[i].y = Nearest(v[1] * view.sy * r) + view.cy;
        depths[i] = v[2];
    }
}

namespace {
template <typename Point>
void TransformAll(int32_t n, const Point *points, const R3dTransform &view, R3dPoint *out) {
    for (int32_t i = 0; i < n; ++i) {
        double v[3];
        Apply(view, points[i].x, points[i].y, points[i].z, v);
        out[i] = R3dPoint{v[0], v[1], v[2]};
    }
}
} // namespace

void R3D_TransformPoints(int32_t n, const R3dPoint *world, const R3dTransform &view,
                         R3dPoint *out) {
    TransformAll(n, world, view, out);
}

void R3D_TransformShortPoints(int32_t n, const ShortPoint *points, const R3dTransform &view,
                              R3dPoint *out) {
    TransformAll(n, points, view, out);
}

void R3D_RoundViewXY(int32_t n, const R3dPoint *world, const R3dTransform &view,
                     ScreenPoint *screen) {
    for (int32_t i = 0; i < n; ++i) {
        double v[3];
        Apply(view, world[i].x, world[i].y, world[i].z, v);
        screen[i].x = Nearest(v[0]);
        screen[i].y = Nearest(v[1]);
    }
}
