#include "game/present/shadows.h"

#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/present/assetneeds.h"
#include "game/present/r3d.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/linpoly.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"
#include "game/present/dirtyrect.h"

#include <algorithm>

int32_t gShadowMode = 1, gShadowRadius = 2880;
int32_t gBallShadowVisible = 0;
int32_t gLandingMarker = 0;

namespace {

constexpr int32_t kRemapShadowMode = 2; // texel 254 darkens through the remap table
constexpr double kBlobHalf = 192;       // a figure's blob, coordinates x 4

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

void FigureShadow(const R3dView &view, const shape *picture, const FigureHead &f) {
    if (gShadowMode < 0) return;
    // The sun-cast silhouette needs the posed figure models; until they are drawn here every
    // shown mode lays the blob.
    DISPLAY_DrawBlobShadow(view, picture, BlobCentre(f), kBlobHalf, 0);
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
        if (ModelWord(p, base)) FigureShadow(v, picture, p);
    for (const FigureRecord &u : gMatch.umpires)
        if (ModelWord(u, base)) FigureShadow(v, picture, u);
    if (base != 0) return;

    setremaptable(gStadiumAssets.spotTable);
    BallSpot(view, picture);
    if (gLandingMarker && !gMatch.replayState && gGameOptions.fieldingAid) {
        const FieldPoint &l = gMatch.ball.landingPos;
        const R3dPoint at{double(l.x), 0.0, double(l.z)};
        DISPLAY_DrawBlobShadow(view, picture, at, SHADOW_MarkerHalfSize(gMatch.ball.ballPos.y), 0);
    }
}
