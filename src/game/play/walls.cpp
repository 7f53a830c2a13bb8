// The park's walls are not built yet: the ring is empty, so nothing meets a wall and every
// direction reads the default distance.
#include "game/play/walls.h"

WallRing gWallRing;
FielderSpots gFielderSpots;

void OBJ3D_BuildObject(const void *, int32_t *) {}
int32_t OBJ3D_RayHit(const FieldPoint &, const FieldPoint &, FixPoint *, FieldPoint *) {
    return 0;
}
int32_t OBJ3D_LineBlocked(const FieldPoint &, const FieldPoint &) {
    return 0;
}
int32_t WALL_SegmentCrosses(const FieldPoint &, const FieldPoint &) {
    return 0;
}
int32_t WALL_DistanceAt(int32_t) {
    return 4800;
}
void OBJ3D_InitFielderSpots() {}
int32_t GEOM_SegmentsCross(const FieldPoint &, const FieldPoint &, const FieldPoint &,
                           const FieldPoint &) {
    return 0;
}
