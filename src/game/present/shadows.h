// Shadows on the ground: a soft blob under each figure, the ball's dark spot, and the marker
// where a batted ball will come down ("Fielding Aid"). The same painter serves the main view
// (base 0) and the three runner insets (bases 1 to 3); the insets get no spot and no marker.
//
// Drawn darkening what lies under the shadow picture ("PSHD" of the in-game art) through the
// park's remap tables. Main thread only.
#pragma once

#include <cstdint>

struct FieldPoint;
struct FigureHead;
struct ModelRend;
struct MotionModel;
struct R3dView;
struct R3dPoint;
struct shape;
struct polypoint;

// The frame's words the painter reads besides the match: the shadow mode (-1 off, 0 low,
// 1 medium, 2 high) and radius, the ball's visibility and the landing-marker switch (the frame
// step copies them from the ball's shown byte and the fly-ball flag, ENV_GetFlagA8, that the
// ball-flight and play states set).
extern int32_t gShadowMode, gShadowRadius;
extern int32_t gBallShadowVisible;
extern int32_t gLandingMarker;

void DISPLAY_DrawShadows(const R3dView &view, int32_t base);
// The picture laid flat on the ground square centre +- half in x and z at the centre's height
// (coordinates x 4, as the view's translation while shadows draw). 1 when drawn.
int32_t DISPLAY_DrawBlobShadow(const R3dView &view, const shape *picture, const R3dPoint &centre,
                               double half, int32_t flag);

// The sun-cast silhouette of a figure posed into slot (Medium and High): its model's faces,
// projected along the sun (gSunAngle, gShadowLength) into the shadow work window at a size set
// by its distance from the eye, laid onto the ground square under it (the mound lifting the
// corners), darkening. scale: the build's base word (16.16); lowest: the height of its lowest
// joint over its place, x 4; carrier: a figure whose bat is added (SCENE_BatTransform), or null.
// Nothing when a corner lies within depth 5 of the eye. 1 when drawn.
int32_t DISPLAY_DrawSilhouetteShadow(const ModelRend &slot, const R3dView &view,
                                     const FieldPoint &position, const shape *picture,
                                     const FigureHead *carrier, int32_t scale, int32_t lowest);
// The ground square under a silhouette of size x size pixels (x 4: top-left, top-right,
// bottom-right, bottom-left of the picture), each corner at the height the mound gives it.
void SHADOW_SilhouetteCorners(const FieldPoint &position, int32_t size, int32_t scale,
                              int32_t lowest, R3dPoint out[4]);
// Fills every face of the model in colour 254 at the given window points (0..160) of its
// vertices, into the current window.
void DISPLAY_FillSilhouette(const MotionModel &model, const polypoint *points);

// The sun-cast silhouette's side in pixels for a figure dy above or below the eye and d2 (the
// square of its ground distance) away: radius x 160 x dy / (d2 + dy2), kept to 10..160.
int32_t SHADOW_SilhouetteSize(int32_t radius, int64_t dy, int64_t d2);
// The landing marker's half size for a ball height: height / 10 + 96, kept to 96..384.
int32_t SHADOW_MarkerHalfSize(int32_t ballHeight);
