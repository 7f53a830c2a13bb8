// The graphics detail settings: six quality words of the options (player, shadow, stadium,
// field, crowd, sky; 0 the best), their mirror that the graphics page edits, the three presets,
// and the working values the painters read, derived once a frame.
//
// Main thread only.
#pragma once

#include <cstdint>

// Player detail distances (near, middle, far) in units of 64 depth units.
struct PlayerDetail {
    int32_t nearDistance, middleDistance, farDistance;
};
extern PlayerDetail gPlayerDetail;
// The page's copy of the six option words.
extern uint32_t gDetailMirror[6];
// The field quality the frame step hands the ground (0 High: a computed row a screen row).
extern int32_t gGroundQuality;

void DISPLAY_ApplyDetail();
int32_t DISPLAY_DetailSync(int32_t input);
void DISPLAY_DetailCommit(int32_t opened);
void DISPLAY_PresetP90();
void DISPLAY_PresetP133();
void DISPLAY_PresetP200();
