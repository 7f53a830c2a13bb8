// The 3D core under every picture of the game: a camera turned into a view record, and lists of
// points pushed through a view (or any rigid transform) into view space and onto the screen.
//
// All of it is double precision; the game's integer positions and 16-bit-turn angles are
// converted by the callers (k = 2 pi / 65,536 radians a unit). There is no global view: callers
// keep their view records. Nothing here allocates; every list is the caller's, and a count of 0
// or less does nothing.
//
// The world frame: field units (16 to the foot), y up, home plate at the origin, the first-base
// line along +z and the third-base line along -x. With every angle 0 the eye looks along +z,
// +x is to the right on the screen and screen y grows downwards.
//
// Any thread; the functions keep no state.
#pragma once

#include <cstdint>

// A rigid (or scaled) transform: p' = m p + t, m row-major (row 0 gives x').
struct R3dTransform {
    double m[9];
    double t[3];
};

// A view: the camera's rotation and translation (t = -m eye), the focal lengths in pixels and
// the screen point of the view axis.
struct R3dView : R3dTransform {
    double sx, sy;
    int32_t cx, cy;
};

struct R3dPoint {
    double x, y, z;
};
// A 16-bit point in an 8-byte record (the model and joint formats).
struct ShortPoint {
    int16_t x, y, z;
    uint16_t spare;
};
struct ScreenPoint {
    int32_t x, y;
};

// a0 pitch (positive tilts the line of sight up), a1 yaw (turns it from +z towards -x), a2
// roll, in radians; the eye; the screen size and the offset of the view axis from its centre;
// the two half-angles of the field of view in radians.
void R3D_RotMatrix(R3dView *view, double a0, double a1, double a2, double eyeX, double eyeY,
                   double eyeZ, int32_t width, int32_t height, int32_t offsetX, int32_t offsetY,
                   double halfAngleX, double halfAngleY);
// Screen points (rounded to nearest, halves to even) and view depths. Nothing is clipped: a
// point at or behind the eye still gets a depth (0 or negative) and a screen point that stays
// inside +-2^30 of the view axis, which callers must not use.
void R3D_ProjectPoints(int32_t n, const R3dPoint *world, const R3dView &view, ScreenPoint *screen,
                       double *depths);
// View-space points (no perspective).
void R3D_TransformPoints(int32_t n, const R3dPoint *world, const R3dTransform &view, R3dPoint *out);
void R3D_TransformShortPoints(int32_t n, const ShortPoint *points, const R3dTransform &view,
                              R3dPoint *out);
// View-space x and y, rounded as the projection rounds: a flat picture in view units.
void R3D_RoundViewXY(int32_t n, const R3dPoint *world, const R3dTransform &view,
                     ScreenPoint *screen);

// The 16-bit-turn angle unit in radians.
constexpr double kR3dAngleUnit = 9.587379924285259e-05;
