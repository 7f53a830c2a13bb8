// What the stadium painters and the asset loader take from their neighbours in the
// presentation: the crowd's texture hooks, the in-game heads and jerseys and the base painter.
// Each has its least working body here until its own module stands. The display mode in force
// is the game view's (gScreenWidth, gScreenHeight, gScreenDepth).
#pragma once

#include <cstdint>

#include "game/present/gameview.h"

struct R3dView;
struct shape;
struct TextureEntry;

// A crowd section whose texture name matches takes the entry; the crowd's textures are made
// after the palette stands; the crowd layout record of a park (index 0..35).
void CROWD_BindTexture(const char *tag, TextureEntry *entry);
void CROWD_SetupTextures();
const void *CrowdInfo(int32_t stadium);

// The in-game jerseys of both teams from their "jers" pictures, then the heads; and their release.
void HEADJERSEY_Build(const shape *homeJersey, const shape *awayJersey);
void HEADJERSEY_Free();

// A base at the ground point (x, z), field units.
void SCENE_DrawBase(const R3dView &view, int32_t x, int32_t z);
