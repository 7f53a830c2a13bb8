#include "game/present/markers.h"

#include "game/play/matchstate.h"
#include "game/play/padrecord.h"
#include "game/present/anim.h"
#include "game/present/assetneeds.h"
#include "game/present/detail.h"
#include "game/present/dirtyrect.h"
#include "game/present/gameview.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/lines.h"
#include "lib/gfx/linpoly.h"
#include "lib/gfx/polyfill.h"
#include "lib/gfx/shape.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/fixmath.h"

#include <cmath>
#include <iterator>

uint8_t gOffscreenFlags[20];

namespace {

constexpr int32_t kMinSize = 0x8CCC, kMaxSize = 0x26666;

struct MarkerColours {
    int32_t fill, outline; // palette entries, -1 white / 0 for the other numbers
    const char *arrow;
};
const MarkerColours kColours[5] = {
    {240, 96, "arr0"}, {239, 237, "arr1"}, {98, 99, "arr2"}, {238, 247, "arr3"}, {241, 97, "arr4"}};

int32_t ColourNumber(const FieldPlayer *p) {
    return p->pad ? int32_t((p->pad->deviceWord & PADDEV_MODEMASK) >> PADDEV_MODESHIFT) : 0;
}

uint32_t EntryPixel(int32_t entry) {
    return rgbtopixel(getargb(uint32_t(entry)) & 0xFFFFFFu);
}

bool Visible(const FieldPlayer &p) {
    return (p.idWord & ID_ACTIVE) != 0;
}

int32_t Number(const FieldPlayer *p) {
    return int32_t(p - gMatch.players);
}

// The figures' heads as the steps left them, while a network game's replay frame poses them.
FigureHead gKeptUmpires[kUmpires];
FigureHead gKeptCoaches[kFurtherFigures];
FigureHead gKeptPlayers[kFieldPlayers];
bool gHeadsKept = false;

} // namespace

void DISPLAY_PoseFigures() {
    // In live play every figure shown was decoded by its own step (FinishStep), angles too in a
    // shown game: decoding here as well would write the game's records (root words, the decoded
    // frame, a moving sequence's travel) ahead of the step, so the game would play differently
    // with more or fewer frames. A replay does not step the figures: its frames pose them.
    if (!gMatch.replayState) return;
    // The two machines of a network game draw different frames of the same steps: there the
    // frame's posing is undone once it is drawn (DISPLAY_UnposeFigures), or the two games'
    // records part for the length of the replay.
    if (gMatch.networkGame) {
        for (size_t i = 0; i < std::size(gKeptUmpires); ++i)
            gKeptUmpires[i] = gMatch.umpires[i];
        for (size_t i = 0; i < std::size(gKeptCoaches); ++i)
            gKeptCoaches[i] = gMatch.coaches[i];
        for (int i = 0; i < kFieldPlayers; ++i)
            gKeptPlayers[i] = gMatch.players[i];
        gHeadsKept = true;
    }
    for (FigureRecord &u : gMatch.umpires)
        if (u.umpActive) ANIM_UpdatePose(&u);
    for (FigureRecord &c : gMatch.coaches)
        if (c.umpActive) ANIM_UpdatePose(&c);
    for (FieldPlayer &p : gMatch.players)
        if (Visible(p)) ANIM_UpdatePose(&p);
}

void DISPLAY_UnposeFigures() {
    if (!gHeadsKept) return;
    gHeadsKept = false;
    for (size_t i = 0; i < std::size(gKeptUmpires); ++i)
        static_cast<FigureHead &>(gMatch.umpires[i]) = gKeptUmpires[i];
    for (size_t i = 0; i < std::size(gKeptCoaches); ++i)
        static_cast<FigureHead &>(gMatch.coaches[i]) = gKeptCoaches[i];
    for (int i = 0; i < kFieldPlayers; ++i)
        static_cast<FigureHead &>(gMatch.players[i]) = gKeptPlayers[i];
}

int32_t DISPLAY_MarkerHeight(const FieldPlayer *figure) {
    // The root's height against the figure's build: a marker rises when he jumps. A build of 0
    // (a figure never set up) counts as 1.0.
    const int64_t base = figure->animBaseSpeed > 0 ? figure->animBaseSpeed : kAnimOne;
    const int64_t rootY = ANIM_RootWord(figure, 1);
    const int64_t q = rootY * 65536 / base;
    int64_t h = q / 32 / 4 - 76;
    if (h < 0) h = 0;
    h += 140;
    return int32_t(((base >> 1) * (h >> 1)) >> 14);
}

int32_t DISPLAY_MarkerSize(const R3dView &view, double depth) {
    const double s = view.sy > 0 ? depth * 17694.0 / view.sy : 0.0;
    if (!(s > kMinSize)) return kMinSize;
    if (s > kMaxSize) return kMaxSize;
    return int32_t(s);
}

void DISPLAY_DrawControlMarkers(const R3dView &view) {
    R3dPoint points[20];
    const FieldPlayer *figures[20];
    int32_t n = 0;
    for (int32_t i = 0; i < 20; ++i) {
        gOffscreenFlags[i] = 0;
        const FieldPlayer &p = gMatch.players[i];
        if (!Visible(p) || !p.pad) continue;
        points[n] =
            R3dPoint{double(p.posX), double(p.posY + DISPLAY_MarkerHeight(&p)), double(p.posZ)};
        figures[n++] = &p;
    }
    if (n == 0) return;
    ScreenPoint screen[20];
    double depth[20];
    R3D_ProjectPoints(n, points, view, screen, depth);
    R3dView v = view;
    for (double &t : v.t)
        t *= 4.0;
    for (int32_t i = 0; i < n; ++i)
        DISPLAY_DrawControlMarker(v, figures[i], points[i], screen[i], depth[i],
                                  int32_t(points[i].y));
}

void DISPLAY_DrawControlMarker(const R3dView &view, const FieldPlayer *figure,
                               const R3dPoint &position, const ScreenPoint &screen, double depth,
                               int32_t height) {
    const int32_t w = gScreenWidth, h = gScreenHeight;
    if (!(depth > 3.0) || screen.x <= 15 || screen.x >= w - 15 || screen.y <= 15 ||
        screen.y >= h - 15) {
        gOffscreenFlags[Number(figure)] = 1;
        return;
    }
    const int32_t s = DISPLAY_MarkerSize(view, depth);
    const int32_t id = GAME_FigurePlayerId(figure);
    const int32_t a = id == 819 ? int32_t((uint64_t(gMatch.stepCounter.load()) * 15) % 1024) : 128;
    const double x = position.x, z = position.z;
    const int32_t top = height + (((s >> 1) * 7 * 2) >> 14);
    // Player 818's marker is turned over: corners at the marker height, the tip a top's height
    // above them, pointing up.
    const bool up = id == 818;
    const double tipY = 4.0 * (up ? top : height), cornerY = 4.0 * (up ? height : top);
    R3dPoint p[5];
    p[0] = R3dPoint{4 * x, tipY, 4 * z};
    for (int32_t k = 1; k <= 4; ++k) {
        int32_t sine, cosine;
        isincos(a + 256 * k, sine, cosine);
        const int32_t dx = int32_t((int64_t(((sine >> 1) * 11) >> 15) * (s >> 1)) >> 14);
        const int32_t dz = int32_t((int64_t(((cosine >> 1) * 11) >> 15) * (s >> 1)) >> 14);
        p[k] = R3dPoint{4 * (x + dx), cornerY, 4 * (z + dz)};
    }
    ScreenPoint q[5];
    double d[5];
    R3D_ProjectPoints(5, p, view, q, d);
    for (const double &dd : d)
        if (!(dd > 1.0)) return;
    const int32_t number = ColourNumber(figure);
    const bool known = number >= 0 && number < 5;
    const uint32_t fill = known ? EntryPixel(kColours[number].fill) : 0xFFFFFFFFu;
    const uint32_t outline = known ? EntryPixel(kColours[number].outline) : 0;
    if (gStillFrames) {
        DISPLAY_DirtyRectBegin();
        for (const ScreenPoint &e : q)
            DISPLAY_DirtyRectExtend(e.x, e.y);
    }
    DISPLAY_DrawMarkerFace(fill, outline, q, 0, 1, 2);
    DISPLAY_DrawMarkerFace(fill, outline, q, 0, 2, 3);
    DISPLAY_DrawMarkerFace(fill, outline, q, 0, 3, 4);
    DISPLAY_DrawMarkerFace(fill, outline, q, 0, 4, 1);
    DISPLAY_DrawMarkerTop(fill, outline, q, 1, 2, 3, 4);
}

void DISPLAY_DrawMarkerFace(uint32_t fill, uint32_t outline, const ScreenPoint *points, int32_t a,
                            int32_t b, int32_t c) {
    const polypoint poly[3] = {
        {points[a].x, points[a].y}, {points[b].x, points[b].y}, {points[c].x, points[c].y}};
    fillpoly(fill, 3, poly, 0, 0);
    for (int32_t i = 0; i < 3; ++i)
        drawline(poly[i].x, poly[i].y, poly[(i + 1) % 3].x, poly[(i + 1) % 3].y, outline);
}

void DISPLAY_DrawMarkerTop(uint32_t fill, uint32_t outline, const ScreenPoint *points, int32_t a,
                           int32_t b, int32_t c, int32_t d) {
    const polypoint poly[4] = {{points[a].x, points[a].y},
                               {points[b].x, points[b].y},
                               {points[c].x, points[c].y},
                               {points[d].x, points[d].y}};
    fillpoly(fill, 4, poly, 0, 0);
    for (int32_t i = 0; i < 4; ++i)
        drawline(poly[i].x, poly[i].y, poly[(i + 1) % 4].x, poly[(i + 1) % 4].y, outline);
}

void DISPLAY_DrawOffscreenMarkers(const R3dView &view) {
    if (gMatch.playMode != PLAYMODE_GAME) return;
    for (int32_t i = 0; i < 20; ++i) {
        const FieldPlayer &p = gMatch.players[i];
        if (Visible(p) && p.pad && gOffscreenFlags[i]) DISPLAY_DrawOffscreenArrow(view, &p);
    }
}

ScreenPoint DISPLAY_EdgePoint(int32_t h, int32_t v, int32_t width, int32_t height) {
    const int32_t X = (width - 40) / 2, Y = (height - 40) / 2;
    if (std::abs(h) > 8 && std::abs(v) > 8) {
        int32_t y = v > 0 ? Y : -Y;
        int32_t x = int32_t(int64_t(h) * y / v);
        if (x > X || x < -X) {
            x = h > 0 ? X : -X;
            y = int32_t(int64_t(v) * x / h);
        }
        return {x, y};
    }
    if (std::abs(h) > 8) return {h > 0 ? X : -X, 0};
    return {0, v > 0 ? Y : -Y};
}

void DISPLAY_DrawOffscreenArrow(const R3dView &view, const FieldPlayer *figure) {
    const int32_t number = ColourNumber(figure);
    const InGameShape *art = STADIUM_FindInGameShape(
        ART_INGAME, number >= 0 && number < 4 ? kColours[number].arrow : "arr4");
    if (!art || !art->image) return;
    const shape *s = art->image;
    const int32_t W = gScreenWidth, H = gScreenHeight;
    if (W <= 0 || H <= 0) return;
    const double f = double(W * 400 / H) * 0.0015625;
    const R3dPoint at{double(figure->posX), double(figure->posY), double(figure->posZ)};
    R3dPoint in;
    R3D_TransformPoints(1, &at, view, &in);
    // Screen y grows downwards: the view's up is the screen's minus.
    const int32_t hx = int32_t(in.x), vy = int32_t(in.y);
    const ScreenPoint e = DISPLAY_EdgePoint(hx, -vy, W, H);
    const int32_t cx = W / 2 + e.x, cy = H / 2 + e.y;
    const double angle = std::atan2(double(e.x), double(-e.y) * f);
    const double c = std::cos(angle), sn = std::sin(angle);
    const int32_t w = shapewidth(s), hgt = shapeheight(s);
    // The picture points up before turning; turned to point from the centre towards the edge.
    const double corners[4][2] = {
        {-w / 2.0, -double(hgt)}, {w / 2.0, -double(hgt)}, {w / 2.0, 0}, {-w / 2.0, 0}};
    polypoint screen[4];
    for (int32_t k = 0; k < 4; ++k) {
        const double x = corners[k][0], y = corners[k][1];
        screen[k] = polypoint{cx + int32_t(std::lround((x * c - y * sn) * f)),
                              cy + int32_t(std::lround(x * sn + y * c))};
    }
    if (gStillFrames) {
        DISPLAY_DirtyRectBegin();
        for (const polypoint &p : screen)
            DISPLAY_DirtyRectExtend(p.x, p.y);
    }
    const polypoint texture[4] = {
        {0, 0}, {(w - 1) << 16, 0}, {(w - 1) << 16, (hgt - 1) << 16}, {0, (hgt - 1) << 16}};
    linpoly(s, 4, texture, screen, 0, 1);
}
