// The in-game scene as the game's frame loop calls it: the crowd, the camera's answers and the
// replay recorder (the frame's drawing is framedisplay.h's).
//
// Not built yet: nothing is recorded, the crowd keeps only its excitement level, the
// camera answers the view it is given (the normal view from home until told otherwise).
#pragma once

#include <cstdint>

struct PadRecord;

void CROWD_AddLevel(int32_t amount);
void CROWD_AddExcitement(int32_t amount, int32_t sideRule = 0, int32_t mode = 0);
void CROWD_UpdateNoise(int32_t arg);
void CROWD_LoadSprites();
void CROWD_FreeSprites();
void CROWD_StartNoise();
void CROWD_StopNoise();
int32_t CROWD_Level(); // 400..1,233

void CAM_FreeDefs();
// Non-zero when the diamond is seen from the far end for this pad.
int32_t CAM_ModeFor(const PadRecord *pad);
// The camera's view sector, eighths of a turn clockwise.
int32_t CAM_UpdateSectorChoice();
// Until the camera exists its answers are set here: whether this machine's pads (and the
// other machine's) see the diamond from the far end, and the view sector.
void CAM_SetViewAnswers(int32_t farOwn, int32_t farOther, int32_t sector);
// The view a batted ball asks for (3 a fly ball, 1 a line drive or ground ball, 2 a pop-up);
// the stand-in keeps the last one asked.
void CAM_SetTarget(int32_t target);
int32_t CAM_Target();
// The home-run camera requests counted (SCENE_Record().homeRunCams).
int32_t CAM_HomeRunCamRequests();

// The views the states ask for at the next camera choice: the wide view of the whole field (a
// strike-out, a walk, a hit batsman), a home-run view, the closing sweep, the celebration view
// (with its kind).
void CAM_RequestWideCam();
void CAM_RequestHomeRunCam();
void CAM_StartOpeningSweep();
void CAM_RequestCelebrationCam(int32_t kind);

// What the stand-ins were asked: counts of each camera request,
// the excitement calls with the last one's values.
struct SceneRecord {
    uint32_t wideCams, homeRunCams, openingSweeps, celebrationCams;
    int32_t celebrationKind;
    uint32_t excitements;
    int32_t excitementAmount, excitementRule, excitementMode;
};
SceneRecord &SCENE_Record();

void REPLAY_Init();
void REPLAY_Free();
void REPLAY_Control();
void REPLAY_RecordTicks(uint32_t ticks);
void REPLAY_Reset();
// Ticks the recorder has been handed since REPLAY_Init.
uint32_t REPLAY_TicksRecorded();
