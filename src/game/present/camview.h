// The camera's control record and the choice of view.
//
// The record holds which kind of view is wanted, the player's camera choices (batting and
// fielding level, point of view), the requests of game flow and the play code (a wide shot after
// the pitch, a home-run shot, the celebration shots, the automatic fielding level), the replay
// camera and the per-game start-up. Once a frame the display step calls CAM_AutoSelectView,
// which moves the view kind with the play, and then CAM_Frame, which advances the transition and
// lets the director place the camera.
#pragma once

#include <cstdint>

#include "game/play/point.h"
#include "game/present/camstate.h"

struct CameraDef;
struct PadRecord;
struct FigureHead;

// View kinds.
enum : int32_t {
    VIEW_BATTING = 0,
    VIEW_FIELDING = 1, // ball loose
    VIEW_FIELDED = 2,
    VIEW_THROWN = 3,
    VIEW_SHOW = 4,
    VIEW_SHOWCALLED = 5,
    VIEW_OVERHEAD = 9,
    VIEW_FREE = 10,
    VIEW_REPLAY = 11,
    VIEW_NONE = 12,
};

// Camera levels (the two view options and the replay camera).
enum : int32_t {
    CAMLEVEL_GROUND = 0,
    CAMLEVEL_FIELD = 1,
    CAMLEVEL_BOXSEAT = 2,
    CAMLEVEL_PRESS = 3,
    CAMLEVEL_AERIAL = 4,
    CAMLEVEL_AUTO = 5, // fielding: the automatic level; replay: the manual camera
    CAMLEVEL_LOCKED = 6,
};

struct CameraRecord {
    uint32_t dirty;          // the shot must be evaluated afresh
    uint32_t rate;           // transition rate, 16.16
    uint32_t freeCamera;     // forces the free camera
    const FigureHead *lock;  // the figure the manual camera has locked onto
    FieldPoint focus;        // the manual camera's orbit point
    int32_t distance;        // 320..2,080
    int32_t zoom;            // 16.16, 0.2..1.5
    int32_t viewKind;        // VIEW_*
    int32_t options[2];      // batting level 0..4, fielding level 0..6
    int32_t mode;            // point of view 0..3
    int32_t altMode;         // the other controller group's
    int32_t autoLevel;       // the level "Automatic" stands for
    int32_t replayCamera;    // 0..6
    int8_t lockedZone;       // 0..6, -1 none
    uint8_t battingView;     // 1 while the batting view is wanted
    uint8_t prevBattingView; // 255 forces a change
    uint8_t fieldingStage;   // 0 batting, 1 loose, 2 fielded, 3 thrown
    int8_t countdown;        // batting view ticks left, never below -50
    uint8_t loaded;          // the camera files are in memory
    uint8_t cutNext;         // the next shot cuts
    int8_t tvShot;           // the TV director's shot, -1 start afresh
    uint32_t request;        // 0 none, 1 wide shot, 2 home-run shot
    uint32_t celebration;    // 0 none, 2 team shot, 3 player shot
    const CameraDef *lastDef;
    const CameraDef *reverseShot;
    CameraState savedOverhead;
    uint8_t savedOverheadFlag;
    FieldPoint groundBall;     // ball x, 0, z
    const CameraDef *showShot; // the shot the show views play
    void *defBlock;            // the definitions' memory block
    int32_t tvPending, tvCountdown, tvCurrent;
};

CameraRecord &CAM_Record();

// Set-up before each game (after the stadium is chosen); needs the camera files.
void CAM_InitGame();
void CAM_StartOpeningSweep();

// Once a frame: the view kind from the play (answers the batting-view flag), then the transition
// and the director with the frame's ticks.
int32_t CAM_AutoSelectView();
void CAM_Frame(int32_t ticks);

void CAM_SelectView(int32_t kind);
// 0 batting, 1 fielding, 2 show and the rest.
int32_t CAM_ViewClass();
void CAM_SetViewOption(int32_t value, int32_t kind);
void CAM_SetViewOptionReset(int32_t value, int32_t kind);
int32_t CAM_GetViewOption(int32_t kind);
int32_t CAM_GetViewOptionRaw(int32_t kind);
void CAM_SetMode(int32_t mode);
void CAM_SetAltMode(int32_t mode);
int32_t CAM_ModeTest(int32_t mode);
int32_t CAM_Mode();
int32_t CAM_AltMode();
int32_t CAM_GetModeRaw();
// The point of view (0 batter, 1 pitcher) that a pad sees the diamond from.
int32_t CAM_ModeFor(const PadRecord *pad);
void CAM_SetTarget(int32_t level);

void CAM_RequestWideCam();
void CAM_RequestHomeRunCam();
void CAM_RequestCelebrationCam(int32_t n);
void CAM_Nop();

// Replay cameras: how 1 the next one, 2 the manual camera, else the fielding level's.
void CAM_ReplayCamera(int32_t how);
int32_t CAM_GetReplayView();
void CAM_LeaveReplayView();

// Sets the view kind as the director's changes do: store, mark dirty, run the director with 0
// ticks (nothing when the kind is already that).
void CAM_ChangeKind(int32_t kind);
