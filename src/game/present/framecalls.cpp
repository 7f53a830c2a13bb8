/*
 * Holds the frame step's shared switches and builds the table of functions through which it
 * paints. Most table entries point straight at the presentation's own functions; three small
 * adapters here fit the others to the table's signatures by choosing an object and face drawer,
 * gathering the inset views or packing a point. DISPLAY_GameFrame reads the table and the switches
 * afresh each frame.
 */
#include "game/present/framecalls.h"

#include "game/play/figure.h"
#include "game/present/anim.h"
#include "game/present/camstate.h"
#include "game/present/camview.h"
#include "game/present/crowd.h"
#include "game/present/detail.h"
#include "game/present/drawlists.h"
#include "game/present/figurepaint.h"
#include "game/present/fireworks.h"
#include "game/present/gameview.h"
#include "game/present/ground.h"
#include "game/present/headjersey.h"
#include "game/present/insets.h"
#include "game/present/markers.h"
#include "game/present/markings.h"
#include "game/present/meters.h"
#include "game/present/objects3d.h"
#include "game/present/r3d.h"
#include "game/present/shadows.h"
#include "game/present/sky.h"
#include "game/present/stadiumassets.h"

uint32_t gDrawLists = 1, gDrawSky = 1, gDrawField = 1, gDrawMarkings = 1, gDrawScoreboard = 1,
         gDrawShadows = 1, gDrawFigures = 1, gDrawFireworks = 0;
uint32_t gDisplayedOnce = 0;
// Feeds back into itself: each frame passes the last answer to camSectorLookup as the previous
// sector, so a new game has to reset it.
int32_t gHeadingSector = 0;
int32_t gInsetViewAnswer = -100;
uint32_t gHideOverlays = 0;
DisplayInterface gDisplayInterface{};

namespace {

void DrawObject(int32_t object, int32_t drawer, const R3dView &view, double nearLimit) {
    R3dObject *o =
        object == OBJECT_MOUND ? gStadiumAssets.moundObject : gStadiumAssets.stadiumObject;
    // Null while the park has no such object. Below, an unknown drawer number falls to the
    // backward quad drawer.
    if (!o) return;
    switch (drawer) {
    case OBJDRAW_LINFORWARD: OBJ_DrawLinForward(o, view, nearLimit); break;
    case OBJDRAW_LINBACKWARD: OBJ_DrawLinBackward(o, view, nearLimit); break;
    case OBJDRAW_QUADFORWARD: OBJ_DrawQuadForward(o, view, nearLimit); break;
    default: OBJ_DrawQuadBackward(o, view, nearLimit); break;
    }
}

// The insets' views are laid out by DISPLAY_SetupRunnerInsets, which the frame calls first.
void BuildDrawLists(const R3dView &view, const uint32_t runners[3]) {
    const R3dView insets[3] = {INSET_Record(0).view, INSET_Record(1).view, INSET_Record(2).view};
    SCENE_BuildDrawLists(view, runners, insets, gInsetEnv.width, gInsetEnv.height);
}

int32_t ZoneModifier(int32_t x, int32_t y, int32_t z) {
    return ANIM_ZoneModifier(FieldPoint{x, y, z});
}

} // namespace

FramePainters DISPLAY_DefaultPainters() {
    // The entries are matched to FramePainters by position alone. Neighbours of the same type,
    // such as drawShadows and drawFigures, would compile swapped, so any change to the struct's
    // order must be made here too.
    return FramePainters{DISPLAY_ApplyDetail,
                         CROWD_Draw,
                         CAM_AutoSelectView,
                         CAM_Frame,
                         GAME3D_CountStillFrames,
                         DISPLAY_PoseFigures,
                         CAM_Mode,
                         DISPLAY_SetupRunnerInsets,
                         CAM_SectorLookup,
                         BuildDrawLists,
                         SCENE_SpinBall,
                         JERSEY_UpdateAll,
                         SCENE_DrawSky,
                         GROUND_Draw,
                         DrawObject,
                         DISPLAY_DrawFieldMarkings,
                         DISPLAY_DrawLineScore,
                         DISPLAY_DrawShadows,
                         SCENE_DrawFigures,
                         DISPLAY_DrawControlMarkers,
                         DISPLAY_DrawFireworks,
                         DISPLAY_DrawRunnerInsets,
                         DISPLAY_DrawOffscreenMarkers,
                         DISPLAY_DrawMeters,
                         ZoneModifier};
}

// Filled during static initialisation, whose order across source files is not fixed; another
// file's static initialiser may still find null entries here.
FramePainters gFramePainters = DISPLAY_DefaultPainters();

void DISPLAY_ResetLayerSwitches() {
    gDrawLists = gDrawSky = gDrawField = gDrawMarkings = gDrawScoreboard = gDrawShadows =
        gDrawFigures = 1;
    // Leaves gFireworksStart alone, so this does not by itself make the fireworks set up again.
    gDrawFireworks = 0;
}
