// The in-game overlays, the pause menu and the play-by-play announcer, as the game's steps
// call them.
//
// Not built yet: an overlay is shown from its post to the end of that step (OVERLAY_Update), so
// a state that waits for one goes on at the next step; none is shown in a game without
// display, while a replay shows or before a game runs. The end-of-game banner is dismissed at
// once (a game without display shows none and dismisses none). The pause menu never opens. What was
// asked last is kept for the tests of the callers. The announcer has its own header.
#pragma once

#include <cstdint>

#include "game/ingame/announcer.h"

// Overlay events.
void OVERLAY_Post(int32_t id, int32_t argument);
// Cancels the queued event id; with id 13 the text is the call shown next.
void OVERLAY_Cancel(int32_t id, const char *text);
void OVERLAY_CancelAllButOne();
int32_t OVERLAY_IsActive(int32_t id);
void OVERLAY_Update();
// The injured-player and substitution notices: a side's injured figure slot; a side's list
// players coming in and going out (1 when the side's notice is full, else 0).
void OVERLAY_AddInjury(int32_t side, int32_t position);
int32_t OVERLAY_AddSubstitution(int32_t side, int32_t incoming, int32_t outgoing);

// The pause menu.
void PAUSE_Init();
void PAUSE_Update();
void PAUSE_Open(int32_t device);
int32_t PAUSE_IsOpen();
// Opens the lineup page of a side at the start of a half-inning.
void PAUSE_OpenLineupPage(int32_t side);
// The pad that drives the pause menu: its newly pressed and held button words; the menu's hold
// flag (a replay's playback halted) and its flip.
int32_t PAUSE_OwnerPressed();
int32_t PAUSE_OwnerHeld();
int32_t PAUSE_IsHeld();
void PAUSE_ToggleHold();

// What the stand-ins saw last.
struct InGameRecord {
    int32_t lastPosted; // overlay id, -1 none
    int32_t lastArgument;
    char callText[16];      // the id-13 call text
    int32_t pauseOpenedBy;  // device, -1 none
    int32_t lineupPageSide; // the side whose lineup page was opened, -1 none
    uint32_t framesUpdated;
    int32_t injuries; // notices asked for, and the last one's side and position
    int32_t injurySide, injuryPosition;
    int32_t substitutions; // the same for substitutions
    int32_t substitutionSide, substitutionIn, substitutionOut;
};
InGameRecord &INGAME_Record();
