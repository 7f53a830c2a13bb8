// The pause menu's controller pages: which pad plays for which side and at what skill mode
// ("Select Controllers"), and from there which fielding positions a side's pads always or
// never play. Every pad moves its own marker at once, so both pages read all eight pads'
// newly-pressed words. Side changes are held on the page and applied when it is left; skill
// modes and position flags change at once. Main thread only.
#pragma once

#include <cstdint>

#include "game/present/pausepage.h"

struct shape;

constexpr int32_t kNoPositionCursor = -20;
constexpr uint8_t kPositionsChanged = 0x80; // added to a pad's saved mode

struct ControllerPageState {
    int32_t side[8]; // 0, 1 a side; 2 none
    uint8_t savedMode[8];
    int32_t cursor[8]; // 0..8, or kNoPositionCursor
    int32_t choosingSide;
};
ControllerPageState &CTRLPG_State();
PausePage &PAUSE_ControllerPage();
PausePage &PAUSE_PositionPage();

void PAUSE_ControllerPageUpdate(int32_t changed);
int32_t PAUSE_ControllerPageInput(int32_t pressed);
void PAUSE_ControllerPageDraw();
// Pad k's icon on the controller page: the in-game art index by its device layout
// (CTRL_GetDeviceLayout: 75, 95, 90, 85, 90 for layouts 0..4) plus its icon code, and that art
// (null without the in-game art loaded, when the pad's number stands in).
int32_t PAUSE_PadIconArt(int32_t k);
const shape *PAUSE_PadIcon(int32_t k);
int32_t PAUSE_PositionPageInput(int32_t pressed);
void PAUSE_PositionPageDraw();

// Position flags of side s, pad c, position k (0..8): 1 plays it, 2 never plays it.
bool CTRLPG_Flag(int32_t s, int32_t c, int32_t k, int32_t flag);
