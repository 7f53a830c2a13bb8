// The in-game scene as the game's frame loop calls it: the frame's drawing and the crowd.
//
// Not built yet: nothing is drawn. The crowd has modules of its own (crowd, crowdnoise).
#pragma once

#include <cstdint>

// The camera and the replay have modules of their own; callers of the scene reach them here.
#include "game/present/camfiles.h"
#include "game/present/camview.h"
#include "game/present/crowd.h"
#include "game/present/crowdnoise.h"
#include "game/present/replay.h"

void DISPLAY_GameFrame();

// Clears the hide-overlays toggle (the end of a game).
void DISPLAY_ShowOverlays();

// What the stand-ins were asked: overlays shown again, the excitement calls with the last one's
// values.
struct SceneRecord {
    uint32_t overlaysShown;
    uint32_t excitements;
    int32_t excitementAmount, excitementRule, excitementMode;
};
SceneRecord &SCENE_Record();
