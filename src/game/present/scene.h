// The in-game scene as the game's frame loop calls it: the crowd (the frame's drawing is
// framedisplay.h's; the camera and the replay have modules of their own).
//
// Not built yet: the crowd keeps only its excitement level.
#pragma once

#include <cstdint>

// The camera and the replay have modules of their own; callers of the scene reach them here.
#include "game/present/camfiles.h"
#include "game/present/camview.h"
#include "game/present/replay.h"

void CROWD_AddLevel(int32_t amount);
void CROWD_AddExcitement(int32_t amount, int32_t sideRule = 0, int32_t mode = 0);
void CROWD_UpdateNoise(int32_t arg);
// The crowd's stir at a long silence of the announcer.
void CROWD_Stir(int32_t amount);
void CROWD_LoadSprites();
void CROWD_FreeSprites();
void CROWD_StartNoise();
void CROWD_StopNoise();
int32_t CROWD_Level(); // 400..1,233

// What the stand-ins were asked: the excitement calls with the last one's values.
struct SceneRecord {
    uint32_t excitements;
    int32_t excitementAmount, excitementRule, excitementMode;
};
SceneRecord &SCENE_Record();
