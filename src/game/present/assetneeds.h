// What the stadium painters and the asset loader take from their neighbours in the
// presentation: the display mode in force and the crowd's texture hooks. Each has its least
// working body here until its own module stands.
#pragma once

#include <cstdint>

struct R3dView;
struct shape;
struct TextureEntry;

// The display mode in force (width and height in pixels, bits per pixel).
extern int32_t gScreenWidth, gScreenHeight, gScreenDepth;

// A crowd section whose texture name matches takes the entry; the crowd's textures are made
// after the palette stands; the crowd layout record of a park (index 0..35).
void CROWD_BindTexture(const char *tag, TextureEntry *entry);
void CROWD_SetupTextures();
const void *CrowdInfo(int32_t stadium);
