// The in-game scene as the game's frame loop calls it: the crowd (the frame's drawing is
// framedisplay.h's; the camera and the replay have modules of their own).
#pragma once

#include <cstdint>

// The camera and the replay have modules of their own; callers of the scene reach them here.
#include "game/present/camfiles.h"
#include "game/present/camview.h"
#include "game/present/crowd.h"
#include "game/present/crowdnoise.h"
#include "game/present/replay.h"

// What the crowd's noise was asked: the excitement calls with the last one's values.
struct SceneRecord {
    uint32_t excitements;
    int32_t excitementAmount, excitementRule, excitementMode;
};
SceneRecord &SCENE_Record();
