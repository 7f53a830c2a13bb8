// The moving layer of the in-game picture: the twenty players, the four umpires and the ball,
// put each frame into one depth-ordered draw list per view (the main camera and the three
// base-runner insets), each listed figure with a body model chosen by its distance, posed into
// a render slot, and then drawn from the farthest entry to the nearest.
//
// Render slots: 74 of four sizes (26 of 283 vertices, 18 of 220, 16 of 389, 14 of 672), taken
// afresh every frame, the nearest figures first. A model takes the first free slot big enough
// for it; when none is left a figure falls back to a coarser model, and at last goes undrawn,
// so it is the far figures that lose detail when slots run short.
//
// Distance measure: a figure's view depth (at four times world scale) x (screen height x 300 /
// 240) / the view's vertical focal length. 384 or less: too near (or behind the eye), not drawn.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "game/present/pose.h"

struct FigureHead;

constexpr int32_t kDrawLists = 4;
constexpr int32_t kDrawListEntries = 25;
constexpr int32_t kDrawFigures = 24; // 20 players, then the 4 umpires (the plate umpire first)
constexpr int32_t kRenderSlots = 74;

// An entry of a draw list: empty, a figure, or (list 0 only) the ball.
struct DrawEntry {
    enum Kind : uint8_t { EMPTY, FIGURE, BALL } kind = EMPTY;
    int32_t figure = -1; // figure number 0..23
};
extern DrawEntry gFigureDrawLists[kDrawLists][kDrawListEntries];

// The render slots and their busy bytes (made with the motion data, given back with it).
void MODELBUF_Alloc();
void MODELBUF_Free();
ModelRend *MODELBUF_Records(); // null while not made
uint8_t *MODELBUF_Busy();

// Figure numbers to records: 0..19 the players, 20..23 the umpires.
FigureHead *SCENE_Figure(int32_t number);
// A figure's slot in a view (null: not drawn there this frame).
ModelRend *SCENE_FigureSlot(int32_t number, int32_t view);

// Once a frame: fills the lists, the figures' slots and the slots. runners: one word per base,
// non-zero when that base's runner inset is shown (its view from insets[k]).
void SCENE_BuildDrawLists(const R3dView &view, const uint32_t runners[3],
                          const R3dView *insets = nullptr, int32_t insetWidth = 0,
                          int32_t insetHeight = 0);
// One view's part: points are 9 a figure (centre, then the box's eight corners, field units).
void SCENE_SortViewFigures(R3dView &view, const R3dPoint *points, const int32_t *figures,
                           int32_t count, int32_t list, int32_t width, int32_t height);
ModelRend *SCENE_PickPlayerModel(FigureHead *player, int32_t distance);
ModelRend *SCENE_PickUmpireModel(FigureHead *umpire, int32_t distance, int32_t plate);
ModelRend *SCENE_AllocModelRend(int32_t model, FigureHead *figure, int32_t distance, int32_t plate);
// Draws list n (0 the main view, with the ball; 1..3 the insets).
void SCENE_DrawFigures(const R3dView &view, int32_t list);
// Puts the ball into list 0 by world z against the listed figures.
void SCENE_InsertBall(DrawEntry list[kDrawListEntries]);
