#include "game/present/fefigure.h"

#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"

#include <algorithm>
#include <cstring>

namespace {

FEModelLooks gLooks{};
const shape *gParts[FEMODEL_PARTS] = {};

// Part indexes in the tag order.
enum : int32_t {
    kHead = 0,
    kHelmet = 1,
    kArmW = 3, // arms by skin tone: light, medium, dark
    kHips = 6,
    kJersey = 7,
    kLegs = 12,
    kCatcherGlove = 14, // four glove pictures of a catcher, then three of the others
    kFieldGlove = 18,
    kCap = 21,
    kShoe = 23,
    kBat = 24,
    kHandW = 28,
};

// The pictures the current choices show, top to bottom.
int32_t chosenParts(int32_t out[8]) {
    const FEModelLooks &l = gLooks;
    const int32_t skin = std::clamp(l.skinTone, 0, 2);
    // Skin tone 1 is dark, 2 medium: the arm and hand pictures run light, medium, dark.
    const int32_t tone = skin == 0 ? 0 : skin == 2 ? 1 : 2;
    int32_t n = 0;
    out[n++] = l.pose == FEMODEL_POSEBATTING ? kHelmet : kHead;
    out[n++] = kArmW + tone;
    out[n++] = kJersey + (l.position == 0 ? 2 : 0);
    out[n++] = kHips;
    out[n++] = l.pose == FEMODEL_POSEBATTING ? kBat + std::clamp(l.batGlove, 0, 3)
               : l.position == 0             ? kCatcherGlove + std::clamp(l.fieldGlove, 0, 3)
                                             : kFieldGlove + std::clamp(l.fieldGlove, 0, 2);
    out[n++] = kHandW + tone;
    out[n++] = kLegs;
    out[n++] = kShoe;
    return n;
}

} // namespace

const FEModelLooks &FEMODEL_Looks() {
    return gLooks;
}

void FEMODEL_Load() {
    gLooks = FEModelLooks{};
    gLooks.loaded = 1;
}

void FEMODEL_LoadParts(const shape *const parts[FEMODEL_PARTS]) {
    for (int32_t i = 0; i < FEMODEL_PARTS; ++i)
        gParts[i] = parts ? parts[i] : nullptr;
}

void FEMODEL_Free() {
    std::fill(std::begin(gParts), std::end(gParts), nullptr);
    gLooks.loaded = 0;
}

void FEMODEL_Step(int32_t ticks) {
    if (ticks > 0) gLooks.ticks += ticks;
}

void FEMODEL_Draw(int32_t x, int32_t y) {
    if (!gLooks.loaded) return;
    int32_t parts[8];
    const int32_t n = chosenParts(parts);
    for (int32_t i = 0; i < n; ++i) {
        const shape *s = gParts[parts[i]];
        if (!s) continue;
        if (parts[i] == kHead && shapewidth(s) >= FEMODEL_HEADCELL * 6) {
            // The head sheet: the cell of the hair colour (column) and the skin tone and facial
            // hair (row), drawn through a clip box of one cell.
            const window saved = currentwindow;
            const int32_t column = std::clamp(gLooks.hairColour, 0, 5);
            const int32_t row =
                std::clamp(gLooks.skinTone, 0, 2) * 5 + std::clamp(gLooks.facialHair, 0, 4);
            setclip(std::max(x, saved.minx), std::max(y, saved.miny),
                    std::min(x + FEMODEL_HEADCELL, saved.maxx),
                    std::min(y + FEMODEL_HEADCELL, saved.maxy));
            putshapexy(s, x - column * FEMODEL_HEADCELL, y - row * FEMODEL_HEADCELL);
            setclip(saved.minx, saved.miny, saved.maxx, saved.maxy);
            y += FEMODEL_HEADCELL;
            continue;
        }
        putshapexy(s, x, y);
        y += shapeheight(s);
    }
}

void FEMODEL_SetTurn(int32_t angle) {
    gLooks.turn = angle;
}
void FEMODEL_SetNumber(int32_t number) {
    gLooks.number = number;
}
void FEMODEL_SetName(const char *surname) {
    std::memset(gLooks.name, 0, sizeof gLooks.name);
    if (surname) std::strncpy(gLooks.name, surname, sizeof gLooks.name - 1);
}
void FEMODEL_SetBuild(int32_t weight, int32_t height) {
    gLooks.weight = weight;
    gLooks.height = height;
}
void FEMODEL_SetPosition(int32_t code) {
    gLooks.position = code;
}
void FEMODEL_SetThrows(int32_t hand) {
    gLooks.throws = hand;
}
void FEMODEL_SetBats(int32_t side) {
    gLooks.bats = side;
}
void FEMODEL_SetBatGlove(int32_t colour) {
    gLooks.batGlove = colour;
}
void FEMODEL_SetFieldGlove(int32_t colour) {
    gLooks.fieldGlove = colour;
}
void FEMODEL_SetSkinTone(int32_t tone) {
    gLooks.skinTone = tone;
}
void FEMODEL_SetHairColour(int32_t colour) {
    gLooks.hairColour = colour;
}
void FEMODEL_SetFacialHair(int32_t kind) {
    gLooks.facialHair = kind;
}
void FEMODEL_PoseIdle() {
    gLooks.pose = FEMODEL_POSEIDLE;
}
void FEMODEL_PoseBatting() {
    gLooks.pose = FEMODEL_POSEBATTING;
}
void FEMODEL_PoseThrowClose() {
    gLooks.pose = FEMODEL_POSETHROWCLOSE;
}
void FEMODEL_PoseThrowWide() {
    gLooks.pose = FEMODEL_POSETHROWWIDE;
}
