/*
 * Gives each of the three bases a fixed camera, a screen corner and a background picture, then
 * paints the flagged ones as framed windows over the main picture. Setup turns the camera-mode
 * answer into three records. Drawing reads those records with the size and switches in gInsetEnv,
 * so the environment must be filled first and setup run before the first draw. Corners are copied
 * at setup but the size is read at each draw, so a change of anchors or camera mode shows only
 * after another setup.
 */
#include "game/present/insets.h"

#include "game/present/assetneeds.h"
#include "game/present/camview.h"
#include "game/present/dirtyrect.h"
#include "game/present/shadows.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/linpoly.h"
#include "lib/gfx/window.h"

InsetEnv gInsetEnv{0, 0, {}, {}, nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {

RunnerInset gInsets[3];

// heading, pitch, eye x, y, z, horizontal view angle (16-bit turns).
constexpr int32_t kCameras[5][6] = {{8000, 63872, 1050, 330, 130, 4945},
                                    {41024, 64384, -1408, 253, 2600, 4945},
                                    {48768, 58816, -2067, 532, 1316, 9631},
                                    {9600, 64704, 52, 192, -944, 5009},
                                    {41024, 64128, -2366, 256, 1092, 5185}};
constexpr double kAngleUnit = 6.283185307179586 / 65536.0;
constexpr int32_t kInsetPictures = 130; // "001i" "001o" "002o" "003i" "003o"
enum : int32_t { ANCHOR_A = 0, ANCHOR_B, ANCHOR_C, ANCHOR_D, ANCHOR_E };

struct Assignment {
    int32_t camera, anchor, picture; // picture: 0 001i, 1 001o, 2 002o, 3 003i, 4 003o
};
// By the camera-mode answer (0, nonzero), then by base.
constexpr Assignment kAssign[2][3] = {
    {{0, ANCHOR_A, 0}, {2, ANCHOR_C, 2}, {3, ANCHOR_D, 3}},
    {{1, ANCHOR_B, 1}, {2, ANCHOR_C, 2}, {4, ANCHOR_E, 4}},
};

bool On(const uint32_t *sw) {
    return !sw || *sw;
}
} // namespace

RunnerInset &INSET_Record(int32_t base) {
    // The remainder makes 3 wrap to 0; a negative base would index before the array.
    return gInsets[base % 3];
}

void DISPLAY_SetupRunnerInsets() {
    const int32_t answer = gInsetEnv.viewAnswer ? *gInsetEnv.viewAnswer : CAM_Mode();
    for (int32_t i = 0; i < 3; ++i) {
        // Any nonzero answer picks the second row: first base then gets camera 1, anchor B and
        // picture 130 + 1 = 131. Second base is the same in both rows.
        const Assignment &a = kAssign[answer ? 1 : 0][i];
        const int32_t *c = kCameras[a.camera];
        // The vertical angle is about 0.77 of the horizontal: 4945 gives (2472 * 25116) >> 14 =
        // 3789.
        const int32_t vertical = ((c[5] >> 1) * 25116) >> 14;
        RunnerInset &r = gInsets[i];
        // Pitch goes in before heading, the reverse of the table's order. A pitch just under 65536
        // is a small negative turn: 63872 is -1664, about -9 degrees.
        R3D_RotMatrix(&r.view, c[1] * kAngleUnit, c[0] * kAngleUnit, 0.0, c[2], c[3], c[4],
                      gScreenWidth, gScreenHeight, 0, 0, c[5] * kAngleUnit, vertical * kAngleUnit);
        r.cornerX = int16_t(gInsetEnv.anchorX[a.anchor]);
        r.cornerY = int16_t(gInsetEnv.anchorY[a.anchor]);
        r.picture = kInsetPictures + a.picture;
    }
}

void DISPLAY_DrawRunnerInsets(const uint32_t flags[3], const R3dView &) {
    const int32_t still = gInsetEnv.stillFrames ? *gInsetEnv.stillFrames : 0;
    if (gInsetEnv.stillFrames) *gInsetEnv.stillFrames = 0; // the painters inside draw afresh
    const int32_t w = gInsetEnv.width, h = gInsetEnv.height;
    for (int32_t i = 0; i < 3; ++i) {
        if (!flags[i]) continue;
        RunnerInset &r = gInsets[i];
        const int32_t x = r.cornerX, y = r.cornerY;
        DISPLAY_DirtyRectAdd(x - 5, y - 3, w + 10, h + 6);
        // The frame: 4 pixels thick at the sides, 2 at top and bottom.
        drawbox(x - 4, y - 2, x + w + 4, y + h + 2, 0);
        drawbox(x - 3, y - 1, x + w + 3, y + h + 1, 0);
        drawbox(x - 2, y, x + w + 2, y + h, 0);
        drawbox(x - 1, y, x + w + 1, y + h, 0);
        drawbox(x, y, x + w, y + h, 0);
        const window saved = currentwindow;
        // What the view centres lands in the middle of the inset.
        r.view.cx = x - (gScreenWidth - w) / 2 + gScreenWidth / 2;
        // With a screen height of 480, h 80 and y 100 this is 100 - 200 + 240 = 140, the inset's
        // middle row. It is worked out afresh from the corner, so repeated draws do not drift.
        r.view.cy = y - (gScreenHeight - h) / 2 + gScreenHeight / 2;
        const InGameShape &pic = InGameShapeTable[r.picture];
        if (pic.image) {
            const polypoint quad[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
            linpolyshape(pic.image, quad, 0, 0);
        }
        if (On(gInsetEnv.drawShadows)) {
            setclip(x, y, x + w, y + h);
            DISPLAY_DrawShadows(r.view, i + 1);
        }
        // The clip is set again here because the shadow branch may have been skipped.
        if (On(gInsetEnv.drawFigures) && gInsetEnv.figures) {
            setclip(x, y, x + w, y + h);
            gInsetEnv.figures(r.view, i + 1);
        }
        setclip(saved.minx, saved.miny, saved.maxx, saved.maxy);
    }
    // The count must go back on every way out, or the rest of the frame would see 0.
    if (gInsetEnv.stillFrames) *gInsetEnv.stillFrames = still;
}
