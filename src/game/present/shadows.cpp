#include "game/present/shadows.h"

#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/present/anim.h"
#include "game/present/assetneeds.h"
#include "game/present/dirtyrect.h"
#include "game/present/figurepaint.h"
#include "game/present/gameview.h"
#include "game/present/pose.h"
#include "game/present/r3d.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/linpoly.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"

#include <algorithm>
#include <cmath>
#include <vector>

int32_t gShadowMode = 1, gShadowRadius = 2880;
int32_t gBallShadowVisible = 0;
int32_t gLandingMarker = 0;

namespace {

constexpr int32_t kRemapShadowMode = 2;             // texel 254 darkens through the remap table
constexpr double kBlobHalf = 192;                   // a figure's blob, coordinates x 4
constexpr uint32_t kSilhouette = 254, kClear = 255; // the work window's two colours

// The per-view model word of a figure: one for the main view and one for each inset.
uintptr_t ModelWord(const FigureHead &f, int32_t base) {
    const uintptr_t words[4] = {f.animWork7, f.animWork8, f.animWork9, f.animWork10};
    return words[base & 3];
}

// The pose offset's x and z (i16 halves of the root words), in 1/32 of a unit.
R3dPoint BlobCentre(const FigureHead &f) {
    const int32_t ox = int16_t(f.animWork5 & 0xFFFF), oz = int16_t(f.animWork6 & 0xFFFF);
    return {4.0 * f.posX + ox / 32, 4.0 * f.posY, 4.0 * f.posZ + oz / 32};
}

// The height of the figure's lowest joint over its place (x 4), at most 1280 - 4y; 0 without
// joints.
int32_t LowestPoint(const FigureHead &f, bool umpire) {
    if (umpire || !f.skeleton || !f.boneAngles2) return 0;
    int32_t lowest = 1280;
    for (int32_t j = 0; j < f.skeleton->joints; ++j)
        lowest = std::min<int32_t>(lowest, f.boneAngles2[j].y);
    return lowest - 4 * f.posY;
}

void FigureShadow(const R3dView &view, const shape *picture, const FigureHead &f, int32_t base,
                  bool umpire) {
    if (gShadowMode < 0) return;
    if (gShadowMode == 0) {
        DISPLAY_DrawBlobShadow(view, picture, BlobCentre(f), kBlobHalf, 0);
        return;
    }
    const auto *slot = reinterpret_cast<const ModelRend *>(ModelWord(f, base));
    // The batter's bat darkens the main view's ground too (the draw lists give him his bat
    // there only).
    const FigureHead *carrier = !umpire && base == 0 && (f.figFlags & FIGFLAG_BAT) ? &f : nullptr;
    DISPLAY_DrawSilhouetteShadow(*slot, view, FieldPoint{f.posX, f.posY, f.posZ}, picture, carrier,
                                 f.animBaseSpeed, LowestPoint(f, umpire));
}

// The light view: a parallel projection along the sun, (s, t) in the work window's pixels for a
// point relative to the figure's foot (x 4); the foot lies at column w / 2, row h / 4, the
// shadow falling towards the larger rows.
struct LightView {
    double u, v, sinA, cosA, length;
    int32_t w, h;
    polypoint Window(double x, double y, double z) const {
        const double s = u * (y + (z * cosA - x * sinA) / length);
        const double t = v * (x * cosA + z * sinA);
        return {int32_t(std::clamp(t + w / 2, 0.0, 160.0)),
                int32_t(std::clamp(s + h / 4, 0.0, 160.0))};
    }
    // The ground point (x 4, relative to the foot) under a window point.
    R3dPoint Ground(double column, double row) const {
        const double a = (row - h / 4) * length / u, b = (column - w / 2) / v;
        return {b * cosA - a * sinA, 0.0, a * cosA + b * sinA};
    }
};

// The light view of a picture of size x size for a build's base word: a build above 1.5
// shrinks the figure back into the picture.
LightView Light(int32_t size, int32_t scale) {
    LightView light{size * 0.001,
                    size * 0.002,
                    std::sin(gSunAngle),
                    std::cos(gSunAngle),
                    gShadowLength > 0.01 ? gShadowLength : 0.01,
                    size,
                    size};
    if (scale > 0x18000) {
        light.u *= 65536.0 / scale;
        light.v *= 65536.0 / scale;
    }
    return light;
}

void BallSpot(const R3dView &view, const shape *picture) {
    if (!gBallShadowVisible) return;
    const R3dPoint ground{double(gMatch.ball.ballPos.x), 0.0, double(gMatch.ball.ballPos.z)};
    ScreenPoint p;
    double depth;
    R3D_ProjectPoints(1, &ground, view, &p, &depth);
    if (depth <= 3.0) return;
    const int32_t w = gScreenWidth > 0 ? gScreenWidth : 1;
    const int32_t hw = 2, hh = (2 * 320 * gScreenHeight / 240) / w;
    const polypoint quad[4] = {
        {p.x - hw, p.y - hh}, {p.x + hw, p.y - hh}, {p.x + hw, p.y + hh}, {p.x - hw, p.y + hh}};
    linpolyshape(picture, quad, 0, kRemapShadowMode);
    DISPLAY_DirtyRectAdd(p.x - hw, p.y - hh, 2 * hw + 1, 2 * hh + 1);
}
} // namespace

int32_t SHADOW_SilhouetteSize(int32_t radius, int64_t dy, int64_t d2) {
    // 64-bit: radius x 160 x dy passes 32 bits for dy above about 4,660; a figure at the eye
    // (d2 + dy2 = 0) takes the largest picture.
    if (dy < 0) dy = -dy;
    const int64_t den = d2 + dy * dy;
    const int64_t n = den > 0 ? int64_t(radius) * 160 * dy / den : 160;
    return int32_t(std::clamp<int64_t>(n, 10, 160));
}

int32_t SHADOW_MarkerHalfSize(int32_t ballHeight) {
    return std::clamp(ballHeight / 10 + 96, 96, 384);
}

int32_t DISPLAY_DrawBlobShadow(const R3dView &view, const shape *picture, const R3dPoint &c,
                               double r, int32_t) {
    ScreenPoint centre;
    double depth;
    R3D_ProjectPoints(1, &c, view, &centre, &depth);
    if (depth <= 3.0) return 0;
    const R3dPoint corners[4] = {{c.x - r, c.y, c.z - r},
                                 {c.x - r, c.y, c.z + r},
                                 {c.x + r, c.y, c.z + r},
                                 {c.x + r, c.y, c.z - r}};
    ScreenPoint s[4];
    double d[4];
    R3D_ProjectPoints(4, corners, view, s, d);
    for (double v : d)
        if (v <= 0.0) return 0; // a corner at or behind the eye has no usable screen point
    int32_t minx = s[0].x, maxx = s[0].x, miny = s[0].y, maxy = s[0].y;
    polypoint quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = {s[i].x, s[i].y};
        minx = std::min(minx, s[i].x);
        maxx = std::max(maxx, s[i].x);
        miny = std::min(miny, s[i].y);
        maxy = std::max(maxy, s[i].y);
    }
    DISPLAY_DirtyRectAdd(minx, miny, maxx - minx + 1, maxy - miny + 1);
    linpolyshape(picture, quad, 0, kRemapShadowMode);
    return 1;
}

void DISPLAY_DrawShadows(const R3dView &view, int32_t base) {
    const InGameShape *entry = STADIUM_FindInGameShape(ART_INGAME, "PSHD");
    const shape *picture = entry ? entry->image : nullptr;
    if (!picture) return;
    setremaptable(gStadiumAssets.shadowTable);
    // The shadow geometry is in coordinates x 4: so is the view's translation.
    R3dView v = view;
    for (double &t : v.t)
        t *= 4.0;
    for (const FieldPlayer &p : gMatch.players)
        if (ModelWord(p, base)) FigureShadow(v, picture, p, base, false);
    for (const FigureRecord &u : gMatch.umpires)
        if (ModelWord(u, base)) FigureShadow(v, picture, u, base, true);
    if (base != 0) return;

    setremaptable(gStadiumAssets.spotTable);
    BallSpot(view, picture);
    if (gLandingMarker && !gMatch.replayState && gGameOptions.fieldingAid) {
        const FieldPoint &l = gMatch.ball.landingPos;
        const R3dPoint at{double(l.x), 0.0, double(l.z)};
        DISPLAY_DrawBlobShadow(view, picture, at, SHADOW_MarkerHalfSize(gMatch.ball.ballPos.y), 0);
    }
}

void DISPLAY_FillSilhouette(const MotionModel &model, const polypoint *points) {
    for (const MotionTriangle &t : model.triangles) {
        const polypoint p[3] = {points[t.p[0]], points[t.p[1]], points[t.p[2]]};
        fillpoly(kSilhouette, 3, p, 0, 0);
    }
    for (const MotionQuad &q : model.quads) {
        const polypoint p[4] = {points[q.p[0]], points[q.p[1]], points[q.p[2]], points[q.p[3]]};
        fillpoly(kSilhouette, 4, p, 0, 0);
    }
}

int32_t DISPLAY_DrawSilhouetteShadow(const ModelRend &slot, const R3dView &view,
                                     const FieldPoint &position, const shape *,
                                     const FigureHead *carrier, int32_t scale, int32_t lowest) {
    const MotionModel *model = slot.model;
    if (!model || !slot.vertices || !gShadowWindow) return 0;
    const int32_t n = int32_t(model->vertices.size());
    if (n > slot.capacity) return 0;
    // 1. The picture's size by the figure's distance from the eye (t = -m eye, the view's
    // translation here x 4).
    const double *m = view.m, *t = view.t;
    const double eye[3] = {-(m[0] * t[0] + m[3] * t[1] + m[6] * t[2]) / 4.0,
                           -(m[1] * t[0] + m[4] * t[1] + m[7] * t[2]) / 4.0,
                           -(m[2] * t[0] + m[5] * t[1] + m[8] * t[2]) / 4.0};
    const double dx = position.x - eye[0], dz = position.z - eye[2];
    const int32_t size = SHADOW_SilhouetteSize(gShadowRadius, int64_t(position.y - eye[1]),
                                               int64_t(dx * dx + dz * dz));
    const LightView light = Light(size, scale);
    const R3dPoint foot{4.0 * position.x, 4.0 * position.y + lowest, 4.0 * position.z};
    R3dPoint corners[4];
    SHADOW_SilhouetteCorners(position, size, scale, lowest, corners);
    ScreenPoint screen[4];
    double depth[4];
    R3D_ProjectPoints(4, corners, view, screen, depth);
    for (double d : depth)
        if (d <= 5.0) return 0;
    // 5. The silhouette into the work window.
    static std::vector<polypoint> points;
    points.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const R3dPoint &p = slot.vertices[i];
        points[size_t(i)] = light.Window(p.x - foot.x, p.y - foot.y, p.z - foot.z);
    }
    windowstate saved;
    savewindowstate(&saved);
    if (!setwindow(gShadowWindow)) {
        restorewindowstate(&saved);
        return 0;
    }
    fillrect(0, 0, size, size, kClear);
    DISPLAY_FillSilhouette(*model, points.data());
    R3dTransform hand;
    if (const MotionModel *item = carrier ? SCENE_BatTransform(carrier, &hand) : nullptr) {
        static std::vector<R3dPoint> placed;
        const int32_t count = int32_t(item->vertices.size());
        placed.resize(size_t(count));
        R3D_TransformShortPoints(count, item->vertices.data(), hand, placed.data());
        points.resize(size_t(count));
        for (int32_t i = 0; i < count; ++i) {
            const R3dPoint &p = placed[size_t(i)];
            points[size_t(i)] = light.Window(p.x - foot.x, p.y - foot.y, p.z - foot.z);
        }
        DISPLAY_FillSilhouette(*item, points.data());
    }
    restorewindowstate(&saved);
    // 6. The picture onto the ground, darkening what its silhouette covers.
    int32_t minx = screen[0].x, maxx = minx, miny = screen[0].y, maxy = miny;
    polypoint quad[4], texture[4];
    for (int i = 0; i < 4; ++i) {
        quad[i] = {screen[i].x, screen[i].y};
        // The picture's last column and row are size - 1.
        texture[i] = {(i == 1 || i == 2 ? size - 1 : 0) << 16, (i >= 2 ? size - 1 : 0) << 16};
        minx = std::min(minx, screen[i].x), maxx = std::max(maxx, screen[i].x);
        miny = std::min(miny, screen[i].y), maxy = std::max(maxy, screen[i].y);
    }
    DISPLAY_DirtyRectAdd(minx - 2, miny - 2, maxx - minx + 5, maxy - miny + 5);
    linpoly(reinterpret_cast<const shape *>(gShadowWindow->pixels), 4, texture, quad, 0,
            kRemapShadowMode);
    return 1;
}

void SHADOW_SilhouetteCorners(const FieldPoint &position, int32_t size, int32_t scale,
                              int32_t lowest, R3dPoint out[4]) {
    const LightView light = Light(size, scale);
    const R3dPoint foot{4.0 * position.x, 4.0 * position.y + lowest, 4.0 * position.z};
    for (int i = 0; i < 4; ++i) {
        const R3dPoint g = light.Ground(i == 1 || i == 2 ? size : 0, i >= 2 ? size : 0);
        const double x = foot.x + g.x, z = foot.z + g.z;
        // The mound lifts the ground under the shadow.
        const FieldPoint at{int32_t(x / 4), 0, int32_t(z / 4)};
        out[i] = {x, ANIM_ZoneModifier(at) * 4.0 * 1.3, z};
    }
}
