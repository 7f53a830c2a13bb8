// What the stadium painters and the asset loader take from their neighbours in the
// presentation: the display mode in force, the crowd's texture hooks, the in-game heads and
// jerseys and the base painter (the crowd's hooks have their module). Each has its least working
// body here until its own module stands.
#pragma once

#include <cstdint>

struct R3dView;
struct shape;
struct TextureEntry;

// The display mode in force (width and height in pixels, bits per pixel).
extern int32_t gScreenWidth, gScreenHeight, gScreenDepth;

// The crowd's layout, texture binding and set-up.
#include "game/present/crowd.h"

// The in-game jerseys of both teams from their "jers" pictures, then the heads; and their release.
void HEADJERSEY_Build(const shape *homeJersey, const shape *awayJersey);
void HEADJERSEY_Free();

// A base at the ground point (x, z), field units.
void SCENE_DrawBase(const R3dView &view, int32_t x, int32_t z);
