// Shadows on the ground: a soft blob under each figure, the ball's dark spot, and the marker
// where a batted ball will come down ("Fielding Aid"). The same painter serves the main view
// (base 0) and the three runner insets (bases 1 to 3); the insets get no spot and no marker.
//
// Drawn darkening what lies under the shadow picture ("PSHD" of the in-game art) through the
// park's remap tables. Main thread only.
#pragma once

#include <cstdint>

struct R3dView;
struct R3dPoint;
struct shape;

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

// The sun-cast silhouette's side in pixels for a figure dy above or below the eye and d2 (the
// square of its ground distance) away: radius x 160 x dy / (d2 + dy2), kept to 10..160.
int32_t SHADOW_SilhouetteSize(int32_t radius, int64_t dy, int64_t d2);
// The landing marker's half size for a ball height: height / 10 + 96, kept to 96..384.
int32_t SHADOW_MarkerHalfSize(int32_t ballHeight);
