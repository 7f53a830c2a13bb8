// The park's walls: one closed ring of wall vertices with heights, built from the stadium
// object when the stadium loads, and the fielders' default spots for the park.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "game/play/point.h"

constexpr int kWallVertices = 512;

struct WallVertex {
    int16_t x, z, height;
    int16_t work; // used while the ring is built
};

// Vertex count - 1 joins vertex 0; a segment's height is the larger of its ends'.
struct WallRing {
    int32_t count;
    WallVertex vertices[kWallVertices];
};
extern WallRing gWallRing;

// 16 spot codes of 7 spots (the first 3 used), x and z in whole units.
struct FielderSpots {
    int32_t spots[16][7][2];
};
extern FielderSpots gFielderSpots;

// Builds the stadium object's vertex list and adds its wall polygons to the ring.
void OBJ3D_BuildObject(const void *object, int32_t *vertices);
// 0: the segment meets no wall; 1: it strikes one; 2: it passes over one. normal and hit
// may be null.
int32_t OBJ3D_RayHit(const FieldPoint &a, const FieldPoint &b, FixPoint *normal, FieldPoint *hit);
int32_t OBJ3D_LineBlocked(const FieldPoint &a, const FieldPoint &b);
int32_t WALL_SegmentCrosses(const FieldPoint &a, const FieldPoint &b);
int32_t WALL_DistanceAt(int32_t heading);
void OBJ3D_InitFielderSpots();
// 0 apart, 1 crossing, 2 crossing on parallel lines (x and z of the four points).
int32_t GEOM_SegmentsCross(const FieldPoint &p1, const FieldPoint &p2, const FieldPoint &p3,
                           const FieldPoint &p4);
