// The sky above the horizon, with a dome of drifting cloud pictures at the highest sky quality
// in open parks, and the park's field circle (an arc band on the ground the markings paint).
//
// The clouds are four pictures of the park's sky backdrop on a dome of 32 rows by 5 rings; the
// wind moves the dome round (drift x) and its rings outward (drift z), and a ring that has
// moved 4,000 units out takes the place of the next, so the dome repeats without a seam.
//
// Main thread only; draws into the current window.
#pragma once

#include <cstdint>

#include "game/present/r3d.h"

struct shape;

// The drift: x's top 16 of 24 bits an angle (16-bit turns), z 0 .. 2,047,999.
struct CloudDrift {
    uint32_t x;
    int32_t z;
};
extern CloudDrift gCloudDrift;
// The four cloud pictures (the backdrop's "wbc1" .. "wbc4"), null until a park loads.
extern const shape *gCloudShapes[4];

constexpr int32_t kCloudRows = 32, kCloudRings = 5;
constexpr int32_t kCircleQuads = 26;

// camera: heading, pitch, eye x, y, z, half-angles (16-bit turns); the frame's ticks come
// from the in-game state.
void SCENE_DrawSky(const R3dView &view, const int32_t camera[7]);
// The sky's lowest row + 1 for a pitch (16-bit turn) and vertical focal length.
int32_t SCENE_HorizonRow(int32_t pitch, double focal, int32_t height);
// Moves the drift by ticks of wind (heading and 16.16 speed) seen from a camera heading.
void SCENE_DriftClouds(int32_t windHeading, int32_t windSpeed, int32_t cameraHeading,
                       int32_t ticks);
// The dome's 160 points for the current drift, row by row, rings inner to outer.
void SCENE_CloudDome(R3dPoint out[kCloudRows * kCloudRings]);
// 1 when 0 < x <= width and 0 < y <= height of the display mode, else 0.
int32_t SCENE_OnScreen(int32_t x, int32_t y);
// The circle: 26 quads of four points (a block "circle" of 2,496 bytes; the caller frees it).
R3dPoint *SCENE_MakeCircle();
