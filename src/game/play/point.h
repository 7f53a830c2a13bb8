// Points of the field.
//
// Field units are 1/16 foot: home plate at the origin, y up (0 = the ground), the first-base
// line along +z and the third-base line along -x, so fair territory is x <= 0 and z >= 0.
// Ball and figure motion keeps 16.16 fixed-point copies of the same coordinates.
#pragma once

#include <cstdint>

// Three whole field units.
struct FieldPoint {
    int32_t x, y, z;
};

// Three 16.16 values (positions, velocities or a direction).
struct FixPoint {
    int32_t x, y, z;
};

inline bool operator==(const FieldPoint &a, const FieldPoint &b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool operator==(const FixPoint &a, const FixPoint &b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
