// Figure posing: a figure's joint angles, heading, position and body build turned into one
// transform a joint, and a body model's vertices carried by them into a render slot.
//
// The joint transforms live in the figure's "AnimAngles" buffers and stand while the figure
// neither changes pose nor turns: moving only shifts them. Each joint's rotation comes
// from its own three angles and the heading alone; its parent gives only its position (the
// parent's transform applied to the joint's bone offset). Column 0 of a joint matrix (the
// joint's length axis) is scaled by the height scale, columns 1 and 2 by the width scale. A
// left-handed player is drawn mirrored: row 0 (world x) of every joint is negated against the
// unmirrored figure and the heading enters the third angle with the opposite sign. Everything
// is at four times world scale.
//
// Main thread only (the display).
#pragma once

#include <cstdint>

#include "game/present/motion.h"
#include "game/present/r3d.h"

struct FigureHead;
struct FieldPoint;

// A render slot: one posed figure in one view. The scene drawing takes a slot big enough for
// the model it chose, the posing fills its vertices and the painters draw them through its
// material table (ModelTextureTable entries, -1 for none).
struct ModelRend {
    const MotionModel *model = nullptr;
    int32_t capacity = 0;         // vertices the buffer holds
    R3dPoint *vertices = nullptr; // capacity entries
    int32_t detail = 0;           // the figure's distance measure in this view / 4
    int32_t spare = 0;
    int32_t materials[12] = {};
};

// Poses the figure (rebuilding its joint transforms only when what they are built from changed
// since its last build: angles, root words, heading, build, role and hand; else only moving them)
// and writes the slot model's vertices, posed and blended, into vertices (one entry a model
// vertex). Writes nothing into the figure's record but its joint buffers. mirror: 1 for a
// left-handed player. A figure farther than 8,000 field units from home plate in x or z is posed at
// that distance.
void SCENE_PoseFigure(const ModelRend &slot, R3dPoint *vertices, FigureHead *figure,
                      const FieldPoint &position, int32_t mirror);
// Forgets every figure's last build (the joint buffers were made or freed): each is built anew.
void SCENE_ForgetPoses();
// The joint rotation of angles a, b, c (1,024 a turn) without scales.
void SCENE_AngleMatrix(double out[9], int32_t a, int32_t b, int32_t c, int32_t mirror);
