/*
 * Decides each frame which figures appear in each view, in what order and with which model, then
 * draws them. SCENE_BuildDrawLists frees all model slots, projects the shown figures and has
 * SCENE_SortViewFigures order them, claim a slot for each and pose it. SCENE_DrawFigures then
 * walks a finished list, adding the ball to the main one. The two halves meet in gFigureDrawLists
 * and in the slot pointers kept in each figure, so a build must come before the draw. Slots come
 * from MODELBUF_Alloc; without them the lists hold no figures.
 */
#include "game/present/drawlists.h"

#include "game/play/matchstate.h"
#include "game/present/anim.h"
#include "game/present/assetneeds.h"
#include "game/present/detail.h"
#include "game/present/dirtyrect.h"
#include "game/present/figurepaint.h"
#include "game/present/gameview.h"
#include "game/present/headjersey.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/memory.h"

#include <new>

// List 0 is the main view and lists 1 to 3 are the insets. Entries are drawn from index 0 up, and
// empty entries may lie between figures.
DrawEntry gFigureDrawLists[kDrawLists][kDrawListEntries];

namespace {

struct SlotClass {
    int32_t slots, vertices;
};
// The slot counts add up to 74 and must agree with kRenderSlots, since MODELBUF_Alloc walks the
// records by these counts. Order matters too, because the search takes the first free slot that is
// large enough: a 300-vertex model passes over the first 44 slots and starts at the 389-vertex
// class.
constexpr SlotClass kSlotClasses[4] = {{26, 283}, {18, 220}, {16, 389}, {14, 672}};

ModelRend *gSlots = nullptr;
// Points into the tail of the gSlots block, so it is never freed by itself.
uint8_t *gBusy = nullptr;
R3dPoint *gSlotVertices = nullptr;

// The per-view slot words of a figure's head.
uintptr_t &SlotWord(FigureHead *f, int32_t view) {
    // Each word holds a ModelRend pointer as an integer, or 0 for no slot in that view. The mask
    // keeps the index within the four words.
    uintptr_t *words[4] = {&f->animWork7, &f->animWork8, &f->animWork9, &f->animWork10};
    return *words[view & 3];
}

bool Shown(int32_t number) {
    if (number < kFieldPlayers) return (gMatch.players[number].idWord & ID_ACTIVE) != 0;
    return gMatch.umpires[number - kFieldPlayers].umpActive != 0;
}

// Converting an out-of-range double to int32_t is undefined in C++, so values are clamped first.
// The negated tests also catch NaN, which gives INT32_MIN.
int32_t Truncate(double v) {
    if (!(v > -2147483648.0)) return INT32_MIN;
    if (!(v < 2147483647.0)) return INT32_MAX;
    return int32_t(v);
}

} // namespace

// Frees any earlier buffers first, so it can be called again. Either both blocks are obtained or
// neither is kept, and after a failure all pointers are null.
void MODELBUF_Alloc() {
    MODELBUF_Free();
    int32_t vertices = 0;
    for (const SlotClass &c : kSlotClasses)
        vertices += c.slots * c.vertices;
    void *records =
        safereservemem("ModelRends", int32_t(sizeof(ModelRend)) * kRenderSlots + kRenderSlots, 0);
    void *buffer = safereservemem("MdlBuf", vertices * int32_t(sizeof(R3dPoint)), 0);
    if (!records || !buffer) {
        if (records) purgemem(records);
        if (buffer) purgemem(buffer);
        return;
    }
    gSlots = new (records) ModelRend[kRenderSlots];
    gBusy = static_cast<uint8_t *>(records) + sizeof(ModelRend) * kRenderSlots;
    gSlotVertices = static_cast<R3dPoint *>(buffer);
    // One vertex block is cut into consecutive runs: slot 0 starts at vertex 0, slot 1 at 283 and
    // slot 26, the first of the second class, at 7358.
    R3dPoint *run = gSlotVertices;
    ModelRend *slot = gSlots;
    for (const SlotClass &c : kSlotClasses)
        for (int32_t i = 0; i < c.slots; ++i, ++slot) {
            slot->capacity = c.vertices;
            slot->vertices = run;
            run += c.vertices;
        }
    for (int32_t i = 0; i < kRenderSlots; ++i)
        gBusy[i] = 0;
}

void MODELBUF_Free() {
    if (gSlots) purgemem(gSlots);
    if (gSlotVertices) purgemem(gSlotVertices);
    gSlots = nullptr;
    gBusy = nullptr;
    gSlotVertices = nullptr;
}

ModelRend *MODELBUF_Records() {
    return gSlots;
}
uint8_t *MODELBUF_Busy() {
    return gBusy;
}

// Numbers below kFieldPlayers are players and the rest, up to kDrawFigures, are umpires. Other
// numbers give null.
FigureHead *SCENE_Figure(int32_t number) {
    if (number < 0 || number >= kDrawFigures) return nullptr;
    if (number < kFieldPlayers) return &gMatch.players[number];
    return &gMatch.umpires[number - kFieldPlayers];
}

ModelRend *SCENE_FigureSlot(int32_t number, int32_t view) {
    FigureHead *f = SCENE_Figure(number);
    return f ? reinterpret_cast<ModelRend *>(SlotWord(f, view)) : nullptr;
}

void SCENE_BuildDrawLists(const R3dView &view, const uint32_t runners[3], const R3dView *insets,
                          int32_t insetWidth, int32_t insetHeight) {
    if (gBusy)
        for (int32_t i = 0; i < kRenderSlots; ++i)
            gBusy[i] = 0;
    for (auto &list : gFigureDrawLists)
        for (DrawEntry &e : list)
            e = DrawEntry{};

    // Nine points for each shown figure, packed without gaps: a reference point for depth, then
    // the eight corners of a box for the visibility test. The figures array leads from the packed
    // index back to the figure number.
    R3dPoint points[kDrawFigures * 9];
    int32_t figures[kDrawFigures];
    int32_t count = 0;
    static const int32_t kCorner[8][3] = {{-64, -32, -64}, {64, -32, -64},  {-64, -32, 64},
                                          {64, -32, 64},   {-64, 128, -64}, {64, 128, -64},
                                          {-64, 128, 64},  {64, 128, 64}};
    for (int32_t n = 0; n < kDrawFigures; ++n) {
        FigureHead *f = SCENE_Figure(n);
        // Cleared before the Shown test, so that a figure now hidden doesn't keep a slot that
        // another may take this frame.
        for (int32_t v = 0; v < kDrawLists; ++v)
            SlotWord(f, v) = 0;
        if (!Shown(n)) continue;
        const double x = f->posX, y = f->posY, z = f->posZ;
        R3dPoint *p = points + 9 * count;
        // Points are in quarter units of the position. A player at (10, 0, 100) gets the reference
        // point (40, 256, 400); an umpire there gets a y of 0.
        p[0] = R3dPoint{4 * x, 4 * (y + (n < kFieldPlayers ? 64 : 0)), 4 * z};
        for (int32_t k = 0; k < 8; ++k)
            p[1 + k] =
                R3dPoint{4 * (x + kCorner[k][0]), 4 * (y + kCorner[k][1]), 4 * (z + kCorner[k][2])};
        figures[count++] = n;
    }
    if (count == 0) return;
    // A copy, because SCENE_SortViewFigures scales the view's translation while it works.
    R3dView main = view;
    SCENE_SortViewFigures(main, points, figures, count, 0, gScreenWidth, gScreenHeight);
    if (!insets) return;
    for (int32_t k = 0; k < 3; ++k) {
        if (!runners || !runners[k]) continue;
        R3dView inset = insets[k];
        SCENE_SortViewFigures(inset, points, figures, count, k + 1, insetWidth, insetHeight);
    }
}

void SCENE_SortViewFigures(R3dView &view, const R3dPoint *points, const int32_t *figures,
                           int32_t count, int32_t list, int32_t width, int32_t height) {
    if (count <= 0 || count > kDrawFigures || list < 0 || list >= kDrawLists) return;
    // The view is taken as centred on the screen: 160 wide on a 640 screen gives left 240 and
    // right 400, with right itself outside.
    const int32_t left = (gScreenWidth - width) / 2, right = (gScreenWidth + width) / 2;
    const int32_t top = (gScreenHeight - height) / 2, bottom = (gScreenHeight + height) / 2;
    // Brings the translation to the same four-fold scale as the points. It is undone at the end,
    // so there must be no early return between the two.
    for (double &t : view.t)
        t *= 4.0;
    ScreenPoint screen[kDrawFigures * 9];
    double depth[kDrawFigures * 9];
    R3D_ProjectPoints(9 * count, points, view, screen, depth);

    int32_t keys[kDrawFigures], order[kDrawFigures];
    for (int32_t i = 0; i < count; ++i) {
        keys[i] = Truncate(depth[9 * i]);
        order[i] = i;
    }
    shellsortpairs(count, keys, order);
    const int32_t scale = gScreenHeight * 300 / 240;
    const FieldPlayer *batter = gMatch.figBatter;

    // Going from the last place down lets the figures drawn last choose their slots first, so when
    // slots run short the ones drawn earlier go without.
    for (int32_t p = count - 1; p >= 0; --p) {
        const int32_t i = order[p];
        const int32_t number = figures[i];
        FigureHead *f = SCENE_Figure(number);
        // Depth adjusted for screen height and the view's scale. On a 480-line screen scale is
        // 600, so a depth of 1000 gives 1000 when view.sy is 600 and 500 when it is 1200, which
        // counts as nearer and can earn a nearer tier's model.
        const int32_t s = Truncate(double(keys[p]) * scale / view.sy);
        // The batter counts as visible in the main view during an at-bat even with all nine points
        // off screen. The minimum distance of 384 still applies.
        bool visible = list == 0 && gMatch.atBatFlag && batter && f == batter;
        for (int32_t k = 0; k < 9 && !visible; ++k) {
            const ScreenPoint &q = screen[9 * i + k];
            visible = q.x >= left && q.x < right && q.y >= top && q.y < bottom;
        }
        if (!visible || s < 384) continue;
        ModelRend *slot = number < kFieldPlayers
                              ? SCENE_PickPlayerModel(f, s)
                              : SCENE_PickUmpireModel(f, s, number == kFieldPlayers);
        SlotWord(f, list) = reinterpret_cast<uintptr_t>(slot);
        if (!slot) continue;
        // Stored at its sorted place, so a skipped figure leaves an empty entry and the others
        // keep their order.
        gFigureDrawLists[list][p] = DrawEntry{DrawEntry::FIGURE, number};
        slot->detail = s >> 2;
        const int32_t mirror = number < kFieldPlayers && (f->figFlags & FIGFLAG_LEFT) ? 1 : 0;
        SCENE_PoseFigure(*slot, slot->vertices, f, FIG_Position(f), mirror);
    }
    for (double &t : view.t)
        t *= 0.25;
}

namespace {

// Starts at the first tier whose limit lies beyond s and moves on to later tiers when no slot is
// free. A limit of 10 admits s up to 639. Model 3 is the last resort, and the only choice beyond
// all three limits; null means that failed too.
ModelRend *PickTiers(const int32_t row[3], FigureHead *figure, int32_t s, int32_t plate) {
    const int32_t limits[3] = {gPlayerDetail.nearDistance, gPlayerDetail.middleDistance,
                               gPlayerDetail.farDistance};
    for (int32_t k = 0; k < 3; ++k) {
        if (int64_t(s) >= int64_t(limits[k]) * 64) continue;
        if (ModelRend *slot = SCENE_AllocModelRend(row[k], figure, s, plate)) return slot;
    }
    return SCENE_AllocModelRend(3, figure, s, plate);
}

} // namespace

ModelRend *SCENE_PickPlayerModel(FigureHead *player, int32_t distance) {
    static const int32_t kCatcher[3] = {6, 7, 8}, kFielder[3] = {0, 2, 5},
                         kBatting[3] = {10, 12, 14};
    const uint32_t flags = player->figFlags;
    // The catcher flag counts only together with the fielding flag; without the latter a player
    // gets the batting row.
    const int32_t *row = !(flags & FIGFLAG_FIELDING) ? kBatting
                         : (flags & FIGFLAG_CATCHER) ? kCatcher
                                                     : kFielder;
    return PickTiers(row, player, distance, 0);
}

ModelRend *SCENE_PickUmpireModel(FigureHead *, int32_t distance, int32_t plate) {
    static const int32_t kPlate[3] = {16, 17, 15}, kBase[3] = {10, 12, 14};
    return PickTiers(plate ? kPlate : kBase, nullptr, distance, plate);
}

// Claims the first free slot with room for the model's vertices. The slot stays busy until the
// next SCENE_BuildDrawLists, and the caller must still pose it. Returns null without slots, for an
// unknown model number or when nothing large enough is free.
ModelRend *SCENE_AllocModelRend(int32_t model, FigureHead *figure, int32_t distance,
                                int32_t plate) {
    if (!gSlots || model < 0 || size_t(model) >= gMotion.models.size()) return nullptr;
    const FieldPlayer *player = figure ? figure->figPlayer : nullptr;
    int32_t ids[kModelParts];
    FIGURE_PartTextureIds(player, distance, plate, ids);
    FIGURE_BindPartTextures(ids, player);
    const MotionModel &m = gMotion.models[size_t(model)];
    const int32_t need = int32_t(m.vertices.size());
    for (int32_t i = 0; i < kRenderSlots; ++i) {
        if (gBusy[i] || gSlots[i].capacity < need) continue;
        gBusy[i] = 1;
        gSlots[i].model = &m;
        for (int32_t k = 0; k < kModelParts; ++k)
            gSlots[i].materials[k] = ids[k];
        return &gSlots[i];
    }
    return nullptr;
}

// Places the ball just after the last figure whose z is at least the ball's. With figures at z
// 900, 500 and 100 in entries 0 to 2 and the ball at 300, the last moves to entry 3 and the ball
// takes 2. If every figure has a smaller z, the ball goes to entry 0.
void SCENE_InsertBall(DrawEntry list[kDrawListEntries]) {
    const int32_t ballZ = gMatch.ball.ballPos.z;
    int32_t place = 0;
    for (int32_t k = kDrawListEntries - 1; k >= 0; --k) {
        if (list[k].kind != DrawEntry::FIGURE) continue;
        const FigureHead *f = SCENE_Figure(list[k].figure);
        if (f->posZ >= ballZ) {
            place = k + 1;
            break;
        }
        // A figure nearer home than the ball moves up one entry, making room behind it.
        if (k + 1 < kDrawListEntries) {
            list[k + 1] = list[k];
            list[k] = DrawEntry{};
        }
    }
    if (place < kDrawListEntries) list[place] = DrawEntry{DrawEntry::BALL, -1};
}

void SCENE_DrawFigures(const R3dView &view, int32_t list) {
    if (list < 0 || list >= kDrawLists) return;
    // The view's translation is scaled by four, as it was for sorting and posing; the caller's
    // view stays unchanged.
    R3dView v = view;
    for (double &t : v.t)
        t *= 4.0;
    DrawEntry *entries = gFigureDrawLists[list];
    const bool ball = list == 0 && gMatch.ball.shown;
    if (ball) SCENE_InsertBall(entries);
    for (int32_t k = 0; k < kDrawListEntries; ++k) {
        const DrawEntry &e = entries[k];
        if (e.kind == DrawEntry::BALL) {
            if (!ball) continue;
            const FieldPoint &b = gMatch.ball.ballPos;
            if (GAME_FigurePlayerId(gMatch.figPitcher) == 821 &&
                gMatch.phaseNumber == kPhaseSwingAway) {
                int32_t s, c;
                isincos(int32_t(gMatch.stepCounter.load() * 38u), s, c);
                // The two balls lie opposite each other about the real position, and the step
                // counter turns them. With s and c both 32768, dx is (16384 * 5) >> 14 = 5 and dy
                // is 8; z shifts by dx as well.
                const int32_t dx = ((s >> 1) * 5) >> 14, dy = ((c >> 1) * 8) >> 14;
                const int32_t one[3] = {b.x + dx, b.y + dy, b.z + dx};
                const int32_t two[3] = {b.x - dx, b.y - dy, b.z - dx};
                SCENE_DrawBall(v, one);
                SCENE_DrawBall(v, two);
            } else {
                const int32_t at[3] = {b.x, b.y, b.z};
                SCENE_DrawBall(v, at);
            }
            continue;
        }
        if (e.kind != DrawEntry::FIGURE) continue;
        const ModelRend *slot = SCENE_FigureSlot(e.figure, list);
        if (!slot) continue;
        const FigureHead *f = SCENE_Figure(e.figure);
        // Only the main view takes the batter path; a figure with the bat flag is drawn as a plain
        // figure in an inset.
        if (list == 0 && (f->figFlags & FIGFLAG_BAT))
            SCENE_DrawBatter(*slot, v, f);
        else
            SCENE_DrawFigure(*slot, v, f);
    }
}
