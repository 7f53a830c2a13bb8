// What the stadium painters and the asset loader take from their neighbours in the
// presentation: the crowd's texture hooks (crowd.h). The display mode in force is the game
// view's (gScreenWidth, gScreenHeight, gScreenDepth).
#pragma once

#include <cstdint>

#include "game/present/gameview.h"

struct R3dView;
struct shape;
struct TextureEntry;

// The crowd's layout, texture binding and set-up.
#include "game/present/crowd.h"
