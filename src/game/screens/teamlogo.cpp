/*
 * Finds one club's logo in the logo archive and draws it centred, either directly or by way of a
 * work window whose pixels are then drawn as a shape themselves.
 */
#include "game/screens/teamlogo.h"

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/felabels.h"
#include "game/frontend/feservices.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/window.h"

void TEAMLOGO_Load(int32_t team, void **outArchive, ShapeRef *outShape) {
    *outShape = {};
    *outArchive = FEART_LoadBig(FE_Services().frontendPath("zlogos.big"));
    // Team 32 and above share the logos of the first 32 (the hidden team shows team 0's).
    const int32_t logo = ((team % 32) + 32) % 32;
    FEART_LocateShapes(FEART_LoadFile(*outArchive, "logos.psh"), FE_LogoTag(logo), outShape);
}

window *TEAMLOGO_CreateWindow() {
    return FEDRAW_CreateWindow(TEAMLOGO_WINDOWWIDTH, TEAMLOGO_WINDOWHEIGHT, 16);
}

void TEAMLOGO_DrawThrough(window *work, const ShapeRef &logo, int32_t centreX, int32_t top) {
    if (!logo.s) return;
    // Logo sizes are in full-resolution pixels, positions in half-resolution units: width / 4 is
    // half the logo's width on screen. A logo 120 high takes 60 units and starts 20 below top.
    if (!work) {
        FEDRAW_ShapeAlt(logo.s, centreX - logo.width / 4,
                        top + (TEAMLOGO_WINDOWHEIGHT - logo.height / 2) / 2);
        return;
    }
    windowstate saved;
    savewindowstate(&saved);
    if (setwindow(work)) {
        clearwindow(0);
        drawshape(logo.s, (work->width - logo.width) / 2, (work->height - logo.height) / 2);
    }
    // The caller's window must be current again before the work window's pixels are drawn into it.
    restorewindowstate(&saved);
    FEDRAW_ShapeAlt(reinterpret_cast<const shape *>(work->pixels),
                    centreX - TEAMLOGO_WINDOWWIDTH / 2, top);
}
