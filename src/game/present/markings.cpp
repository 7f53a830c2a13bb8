/*
 * Projects the infield's chalk shapes through the camera's view and draws them as filled, outlined
 * quads, and separately writes the line score into a texture. The field path works in coordinates
 * four times field units: one scaled copy of the view serves the marking table, both foul strips,
 * the optional circle and the bases, and the quads share one pair of projection buffers. The score
 * path keeps its state in gLineScore, whose cache of last written digits limits a call to the
 * cells that changed. The remaining functions report the board as text, copy the park's reference
 * points and draw a single world line.
 */
#include "game/present/markings.h"

#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "game/play/stadium.h"
#include "game/present/assetneeds.h"
#include "game/present/camstate.h"
#include "game/present/figurepaint.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/lines.h"
#include "lib/gfx/linpoly.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/blockcopy.h"

#include <cstdio>
#include <cstring>

// All zero at the start, so the null texture turns the score drawing off until a board is filled
// in. Whoever fills it must set the cache to -1: a cache of zeros would count as 0 already
// written, and the first 0 of a total would be skipped.
LineScoreBoard gLineScore = {};
// Only the pointer is kept, so the points must stay valid while it is set. They are in coordinates
// x 4, like the marking table, because they are projected with the same scaled view.
const R3dPoint *gFieldCircle = nullptr;

namespace {

// The marking table, (x, z) in coordinates x 4, four corners a quad in drawing order.
constexpr int16_t kMarkings[kMarkingQuads][4][2] = {
    {{-140, 47}, {-46, 141}, {0, 94}, {-93, 0}},
    {{-93, 0}, {-54, 55}, {0, 94}, {0, 0}},
    {{-320, 181}, {-116, -22}, {-135, -40}, {-320, 143}},
    {{-116, -22}, {87, -225}, {49, -225}, {-135, -40}},
    {{87, -225}, {-129, -442}, {-148, -424}, {49, -225}},
    {{-129, -442}, {-184, -497}, {-184, -459}, {-148, -424}},
    {{-184, -497}, {-591, -90}, {-553, -90}, {-184, -459}},
    {{-591, -90}, {-537, -35}, {-518, -54}, {-553, -90}},
    {{-537, -35}, {-320, 181}, {-320, 143}, {-518, -54}},
    {{-180, 321}, {23, 117}, {41, 136}, {-142, 321}},
    {{23, 117}, {226, -86}, {226, -48}, {41, 136}},
    {{226, -86}, {443, 130}, {425, 149}, {226, -48}},
    {{443, 130}, {498, 185}, {460, 185}, {425, 149}},
    {{498, 185}, {91, 592}, {91, 554}, {460, 185}},
    {{91, 592}, {36, 538}, {55, 519}, {91, 554}},
    {{36, 538}, {-180, 321}, {-142, 321}, {55, 519}},
    {{0, 2866}, {0, 2893}, {178, 2893}, {205, 2866}},
    {{205, 2866}, {205, 3840}, {178, 3840}, {178, 2893}},
    {{205, 3840}, {205, 4800}, {178, 4800}, {178, 3840}},
    {{205, 4800}, {205, 5952}, {178, 5952}, {178, 4800}},
    {{1600, 5773}, {1600, 5746}, {973, 5746}, {946, 5773}},
    {{946, 5773}, {946, 4466}, {973, 4493}, {973, 5746}},
    {{1600, 4493}, {1600, 4466}, {946, 4466}, {973, 4493}},
    {{-5773, -1600}, {-5746, -1600}, {-5746, -973}, {-5773, -946}},
    {{-5773, -946}, {-4466, -946}, {-4493, -973}, {-5746, -973}},
    {{-4466, -1600}, {-4493, -1600}, {-4493, -973}, {-4466, -946}},
};

// The board layouts by park: first inning x, step, runs, hits, errors x, row 0 and 1 y.
struct LayoutRow {
    // Wrapped in a struct because a bare array could not be copied into the entries of kLayouts.
    uint8_t v[7];
};
// Inning column c stands at 52 + 9 * c, so the ninth inning is at 124; a run total of 12 has its 2
// at 146 and its 1 one digit width to the left.
constexpr LayoutRow kL0 = {{52, 9, 146, 156, 166, 24, 35}};
constexpr LayoutRow kL3 = {{8, 7, 75, 85, 95, 17, 28}};
constexpr LayoutRow kL5 = {{37, 9, 131, 141, 151, 24, 35}};
constexpr LayoutRow kL8 = {{5, 7, 72, 82, 92, 22, 33}};
constexpr LayoutRow kL12 = {{4, 9, 98, 108, 118, 31, 42}};
constexpr LayoutRow kL13 = {{50, 9, 144, 154, 164, 51, 103}};
constexpr LayoutRow kL16 = {{51, 9, 145, 155, 165, 56, 67}};
constexpr LayoutRow kL19 = {{27, 9, 121, 131, 141, 41, 52}};
constexpr LayoutRow kL20 = {{52, 9, 146, 156, 166, 26, 37}};
constexpr LayoutRow kL21 = {{23, 7, 90, 100, 110, 23, 34}};
constexpr LayoutRow kL24 = {{39, 9, 133, 143, 153, 26, 37}};
constexpr LayoutRow kL33 = {{52, 9, 146, 156, 166, 29, 40}};
constexpr LayoutRow kNone = {{0, 0, 0, 0, 0, 0, 0}};
// Indexed by park number. A row carries the number of the first park that uses it and may serve
// several: kL12 is used by parks 12, 28, 30 and 31, so changing it moves the digits in all four.
constexpr LayoutRow kLayouts[kStadiums] = {
    kL0,  kNone, kNone, kL3,   kNone, kL5, kNone, kL5,  kL8,   kNone, kNone, kNone,
    kL12, kL13,  kL5,   kNone, kL16,  kL5, kL5,   kL19, kL20,  kL21,  kNone, kNone,
    kL24, kNone, kNone, kL5,   kL12,  kL5, kL12,  kL12, kNone, kL33,  kNone, kNone,
};

// The mask drops the top byte, so only the 24 colour bits reach the conversion. The colour is
// worked out again at each call and never kept.
uint32_t Chalk() {
    return rgbtopixel(getargb(181) & 0xFFFFFFu);
}

// The running match's own record goes first; the current stadium's record is used while the match
// has none set.
const StadiumEnv &Park() {
    return gMatch.stadiumEnv ? *gMatch.stadiumEnv : ENV_Record(GAME_GetStadium());
}

// Draws the quads of a projected list whose four depths are all beyond 3.0 (all: any depth;
// onScreen: also a corner on the screen).
void DrawQuads(int32_t quads, const ScreenPoint *screen, const double *depths, bool onScreen) {
    for (int32_t q = 0; q < quads; ++q) {
        const double *d = depths + q * 4;
        // With onScreen false only the depths count, so a large quad near the camera is still
        // drawn when it crosses the screen with all four corners outside it.
        if (onScreen ? !DISPLAY_QuadVisible(d, screen + q * 4)
                     : !(d[0] > 3.0 && d[1] > 3.0 && d[2] > 3.0 && d[3] > 3.0))
            continue;
        DISPLAY_DrawMarkingQuad(screen + q * 4);
    }
}

} // namespace

const uint8_t *DISPLAY_BoardLayout(int32_t stadium) {
    // The second remainder brings negative numbers into range, since % keeps the sign in C++: with
    // 36 parks, -1 gives 35 and 36 gives 0.
    return kLayouts[((stadium % kStadiums) + kStadiums) % kStadiums].v;
}

// Lays the table flat at y = 0, quad q filling out[4q] to out[4q + 3] in the table's corner order,
// which the outline drawing relies on. The table's last three quads are the three before them
// mirrored about x = -z, so an edit to one group needs the same edit in the other.
void DISPLAY_MarkingPoints(R3dPoint out[kMarkingQuads * 4]) {
    for (int32_t q = 0; q < kMarkingQuads; ++q)
        for (int32_t c = 0; c < 4; ++c)
            out[q * 4 + c] = R3dPoint{double(kMarkings[q][c][0]), 0.0, double(kMarkings[q][c][1])};
}

void DISPLAY_FoulStrip(int32_t side, R3dPoint out[kFoulQuads * 4]) {
    for (int32_t q = 0; q < kFoulQuads; ++q) {
        // Quad 0 runs from 478 to 798; the last of the 69 starts at 22,238 and ends at 22,558, a
        // little past kFoulEnd, which bounds only where a quad starts.
        const double s = kFoulStart + q * kFoulStep, e = s + kFoulStep, w = kFoulWidth;
        // Along the first-base line (+z), the width on the foul side; the third-base line is
        // its mirror about the diagonal x = -z.
        const R3dPoint c[4] = {{0, 0, s}, {w, 0, s}, {w, 0, e}, {0, 0, e}};
        // The mirror turns (x, z) into (-z, -x): the corner (26, 478) becomes (-478, -26).
        for (int32_t i = 0; i < 4; ++i)
            out[q * 4 + i] = side == 0 ? c[i] : R3dPoint{-c[i].z, 0.0, -c[i].x};
    }
}

int32_t DISPLAY_QuadVisible(const double depths[4], const ScreenPoint points[4]) {
    // Written as a negated comparison so that a depth that is not a number fails as well.
    for (int32_t i = 0; i < 4; ++i)
        if (!(depths[i] > 3.0)) return 0;
    // Only corners are tested, so a quad that covers the screen with every corner outside it
    // counts as not visible.
    for (int32_t i = 0; i < 4; ++i)
        if (points[i].x >= 0 && points[i].x < gScreenWidth && points[i].y >= 0 &&
            points[i].y < gScreenHeight)
            return 1;
    return 0;
}

void DISPLAY_DrawMarkingQuad(const ScreenPoint points[4]) {
    polypoint p[4];
    for (int32_t i = 0; i < 4; ++i)
        p[i] = polypoint{points[i].x, points[i].y};
    vectorshapelines(Chalk(), 4, p);
    const uint32_t colour = Chalk();
    // The edges go over the fill so that a distant quad, whose corners fall on almost the same
    // pixels, still shows as a line. The remainder closes the outline from corner 3 back to corner
    // 0.
    for (int32_t i = 0; i < 4; ++i)
        drawline(p[i].x, p[i].y, p[(i + 1) % 4].x, p[(i + 1) % 4].y, colour);
}

void DISPLAY_DrawMarkingStrip(int32_t count, const R3dPoint *points, const R3dView &view,
                              ScreenPoint *screen, double *depths) {
    // The caller's buffers must hold count entries each; they are only scratch space, and their
    // contents are overwritten by the next projection.
    R3D_ProjectPoints(count, points, view, screen, depths);
    const int32_t quads = count / 4;
    int32_t first = 0;
    while (first < quads && !DISPLAY_QuadVisible(depths + first * 4, screen + first * 4))
        ++first;
    if (first == quads) return;
    int32_t last = first;
    // The run ends at the first quad that fails; later visible quads are not looked for.
    while (last + 1 < quads &&
           DISPLAY_QuadVisible(depths + (last + 1) * 4, screen + (last + 1) * 4))
        ++last;
    // One quadrilateral can replace the run because the strip is straight, and straight edges stay
    // straight when projected. It relies on corners 0 and 1 being a quad's near end and 2 and 3
    // its far end, as DISPLAY_FoulStrip lays them out.
    const ScreenPoint run[4] = {screen[first * 4], screen[first * 4 + 1], screen[last * 4 + 2],
                                screen[last * 4 + 3]};
    DISPLAY_DrawMarkingQuad(run);
}

void DISPLAY_DrawFieldMarkings(const R3dView &view) {
    // The table is in coordinates x 4: so is the view's translation while they are drawn.
    R3dView v = view;
    // Scaling points and translation alike leaves the screen positions unchanged, since the factor
    // cancels in the perspective division. Depths grow with it, so the 3.0 limit here means 0.75
    // field units.
    for (double &t : v.t)
        t *= 4.0;
    R3dPoint points[kMarkingQuads * 4];
    // Sized for a foul strip, 69 quads or 276 points, the longest list; the marking table and the
    // circle need 104 each.
    ScreenPoint screen[kFoulQuads * 4];
    double depths[kFoulQuads * 4];
    DISPLAY_MarkingPoints(points);
    R3D_ProjectPoints(kMarkingQuads * 4, points, v, screen, depths);
    DrawQuads(kMarkingQuads, screen, depths, false);

    R3dPoint strip[kFoulQuads * 4];
    for (int32_t side = 0; side < 2; ++side) {
        DISPLAY_FoulStrip(side, strip);
        DISPLAY_DrawMarkingStrip(kFoulQuads * 4, strip, v, screen, depths);
    }
    if (Park().flags[1] != 0 && gFieldCircle) {
        R3D_ProjectPoints(104, gFieldCircle, v, screen, depths);
        DrawQuads(104 / 4, screen, depths, true);
    }
    // The bases get the scaled view too. The first and third positions mirror each other about x =
    // -z, and the second lies on that diagonal.
    SCENE_DrawBase(v, -18, 1422);
    SCENE_DrawBase(v, -1440, 1440);
    SCENE_DrawBase(v, -1422, 18);
}

void DISPLAY_DrawLineScore() {
    LineScoreBoard &b = gLineScore;
    if (!b.texture || b.digitWidth <= 0) return;
    windowstate saved;
    // The digits are drawn by switching the current window to the texture, so the caller's window
    // has to be put back at the end.
    savewindowstate(&saved);
    if (!setwindow(b.texture)) return;
    const int32_t flag = gMatch.battingSideNo ? 1 : 0;
    const int32_t inning = gMatch.inning;
    for (int32_t row = 0; row < 2; ++row) {
        const uint8_t *tally = gMatch.tally[row];
        const int32_t totals[3] = {tally[TALLY_RUNS], tally[TALLY_HITS], tally[TALLY_ERRORS]};
        for (int32_t c = 0; c < kBoardColumns; ++c) {
            int32_t digit, x;
            bool units;
            if (c < 9) {
                // A half inning shows once it has begun. In inning 3 with the flag at 1 the left
                // side is 4: row 1 of the third column gives 3 and shows, row 0 gives 4 and stays
                // empty until the flag is 0. Only the last digit fits, so 12 runs show as 2.
                digit = 2 * inning - 1 - flag > 2 * c - row ? gMatch.lineScore[row][c] % 10 : 0;
                x = b.layout[0] + c * b.layout[1];
                units = false;
            } else {
                const int32_t t = (c - 9) / 2;
                // From column 9 on, units and tens alternate: column 9 is the units of the runs,
                // 10 their tens, 11 the units of the hits.
                units = (c - 9) % 2 == 0;
                digit = units ? totals[t] % 10 : totals[t] / 10 % 10;
                x = b.layout[2 + t] - (units ? 0 : b.digitWidth);
            }
            if (digit == b.cache[row][c]) continue;
            // Recorded before the checks below, so a cell left blank or lacking a picture is not
            // tried again until its digit changes.
            b.cache[row][c] = digit;
            // A zero is drawn only as the units of a total; innings and tens stay blank.
            if (!units && digit == 0) continue;
            const shape *s = b.digits[digit];
            if (!s) continue;
            const int32_t y = b.layout[5 + row], h = shapeheight(s);
            const polypoint rect[4] = {
                {x, y}, {x + b.digitWidth, y}, {x + b.digitWidth, y + h}, {x, y + h}};
            linpolyshape(s, rect, 0, 0);
        }
    }
    restorewindowstate(&saved);
}

std::string DISPLAY_LineScoreNote() {
    const LineScoreBoard &b = gLineScore;
    const shape *image = b.image;
    // The pixel dump takes one byte a pixel, so a picture of another depth gives an empty note.
    if (!b.texture || !image || shapetypebits(shapetype(image)) != 8) return {};
    const int32_t w = shapewidth(image), h = shapeheight(image);
    std::string note = "board " + std::to_string(w) + " " + std::to_string(h) + "\ncorners";
    int32_t corners[8];
    if (STADIUM_BoardCorners(corners)) {
        for (int32_t v : corners)
            note += " " + std::to_string(v);
    } else {
        note += " none";
    }
    note += "\nlayout";
    for (uint8_t v : b.layout)
        note += " " + std::to_string(v);
    note += " " + std::to_string(b.digitWidth) + " " +
            std::to_string(b.digits[0] ? shapeheight(b.digits[0]) : 0) + "\ngame " +
            std::to_string(gMatch.inning) + " " + std::to_string(gMatch.battingSideNo) + "\n";
    for (int32_t row = 0; row < 2; ++row) {
        note += "row " + std::to_string(row);
        // These are the match's raw numbers, neither cut to one digit nor hidden for innings not
        // yet begun, so they can differ from the board.
        for (int32_t i = 0; i < kLineScoreInnings; ++i)
            note += " " + std::to_string(gMatch.lineScore[row][i]);
        for (int32_t t : {TALLY_RUNS, TALLY_HITS, TALLY_ERRORS})
            note += " " + std::to_string(gMatch.tally[row][t]);
        note += "\n";
    }
    note += "pixels\n";
    const uint8_t *pixels = shapepixels(image);
    const int32_t pitch = shaperowbytes(image);
    char hex[3];
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // Rows are stepped by the row's byte size, which may exceed the width; bytes past the
            // width are left out.
            std::snprintf(hex, sizeof hex, "%02x", pixels[size_t(y) * size_t(pitch) + size_t(x)]);
            note += hex;
        }
        note += "\n";
    }
    return note;
}

void DISPLAY_GetStadiumPoints(int32_t out[12]) {
    // The size comes from the source array, so it must never grow beyond the twelve values the
    // caller provides.
    std::memcpy(out, gStadiumPoints, sizeof gStadiumPoints);
}

void DISPLAY_Draw3DLine(const R3dPoint &a, const R3dPoint &b, uint32_t colour) {
    // The view the frame builds from the camera's state.
    const CameraState &cam = CAM_Current();
    R3dView view;
    R3D_RotMatrix(&view, cam.pitch * kR3dAngleUnit, cam.heading * kR3dAngleUnit, 0.0,
                  double(cam.eyeX), double(cam.eyeY), double(cam.eyeZ), gScreenWidth, gScreenHeight,
                  0, 0, cam.halfH * kR3dAngleUnit, cam.halfV * kR3dAngleUnit);
    const R3dPoint ends[2] = {a, b};
    ScreenPoint screen[2];
    double depths[2];
    R3D_ProjectPoints(2, ends, view, screen, depths);
    // The line is not clipped against the camera: with one end too near, the whole line is
    // dropped. The view is unscaled here, so 3.0 is in field units.
    if (!(depths[0] > 3.0) || !(depths[1] > 3.0)) return;
    drawline(screen[0].x, screen[0].y, screen[1].x, screen[1].y, colour);
}
