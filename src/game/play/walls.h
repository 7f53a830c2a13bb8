// The park's walls: one closed ring of wall vertices with heights, built from the stadium's
// 3D object when a game's park is set up, and the fielders' default spots for the park.
//
// The ring is the one representation of the walls: the segment list that the ground drawing
// reads is a view of it (WALL_Segment), and every ball, wall and line-of-sight test asks it. It
// changes only through OBJ3D_BuildObject, WALL_SetRing, WALL_CleanRing and WALL_Clear, which
// keep its spatial index (a grid of the segments by cell) in step; callers read it through the
// const gWallRing.
//
// Ray tests answer the first wall segment crossed in ring order, not the nearest; the grid only
// narrows which segments are tried.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/play/point.h"

constexpr int kWallVertices = 1024;

struct WallVertex {
    int16_t x, z, height;
    int16_t work; // used while the ring is built
};

// Vertex count - 1 joins vertex 0; a segment's height is the larger of its ends'.
struct WallRing {
    int32_t count;
    WallVertex vertices[kWallVertices];
};
extern const WallRing &gWallRing;

// 16 spot codes (code c at index c - 1) of 7 spots (the first 3 used), x and z in whole units.
struct FielderSpots {
    int32_t spots[16][7][2];
};
extern FielderSpots gFielderSpots;

// Reads a stadium object (the .3ob layout) and makes its wall faces (flag 0x40) the ring: each
// wall face gives its two lowest corners as a wall segment, its top corners their heights, and
// faces follow each other round the ring. The first reference face's (flag 0x80) four corners
// go to points (x, y, z each) when given. The ring is then cleaned up and indexed. Returns 1; a
// damaged object (counts, corner indexes or faces outside the data, a marked face of fewer
// than four corners, more than 1,024 vertices) is a fatal error naming the file, and leaves
// an empty ring (0 when the report returns).
int32_t OBJ3D_BuildObject(const uint8_t *object, size_t size, const char *name, int32_t points[12]);
// The check alone: empty when the object may be built, else what is wrong with it.
const char *OBJ3D_CheckObject(const uint8_t *object, size_t size);

// The ring as given (at most 1,024 vertices), indexed, without the clean-up.
void WALL_SetRing(const WallVertex *vertices, int32_t count);
void WALL_Clear();
// Moves every vertex that one of the seven reference points of the field cannot see past
// another wall 32 units toward its neighbours' middle, pass after pass until a pass moves
// nothing (at most 64 passes a reference point). Returns the moves made.
int32_t WALL_CleanRing();
// Segment i of the ring (vertex i to the next; y is the segment's height). 0 segments for an
// empty ring.
int32_t WALL_SegmentCount();
void WALL_Segment(int32_t i, FieldPoint &a, FieldPoint &b);

// 0: the segment meets no wall; 1: it strikes one (the wall is higher than either end); 2: it
// passes over one. normal (16.16, flat) and hit (where a-b crosses the wall, at a's height; a
// for parallel lines) may be null.
int32_t OBJ3D_RayHit(const FieldPoint &a, const FieldPoint &b, FixPoint *normal, FieldPoint *hit);
int32_t OBJ3D_LineBlocked(const FieldPoint &a, const FieldPoint &b);
// 1 when a-b crosses any wall segment (x and z only), else 0.
int32_t WALL_SegmentCrosses(const FieldPoint &a, const FieldPoint &b);
// The distance from home plate to the first wall met in the heading (16-bit angle) within
// 9,600 units; 4,800 when none is.
int32_t WALL_DistanceAt(int32_t heading);
void OBJ3D_InitFielderSpots();
// 0 apart, 1 crossing, 2 crossing on parallel lines (x and z of the four points).
int32_t GEOM_SegmentsCross(const FieldPoint &p1, const FieldPoint &p2, const FieldPoint &p3,
                           const FieldPoint &p4);
