// The in-game overlays, the pause menu and the play-by-play announcer, as the game's steps
// call them.
//
// Not built yet: overlays are never active (a state that waits for one goes on at once), the
// pause menu never opens, and the announcer says nothing; its frame update runs the frame's
// system tasks. What was asked last is kept for the tests of the callers.
#pragma once

#include <cstdint>
#include <vector>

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
// The lineup page for a side at the start of a half-inning.
void PAUSE_OpenLineupPage(int32_t side);

// The announcer.
void PBYP_Init();
void PBYP_Shutdown();
void PBYP_Update(uint32_t ticks); // once a displayed frame; runs the frame's system tasks
void PBYP_SetPriority(int32_t priority);
void PBYP_SetCaption(const char *caption);
void PBYP_StadiumCrowdComment(int32_t stadium, int32_t sky);
void PBYP_WeatherComment(int32_t windy, int32_t sky);
void PBYP_Sponsor(int32_t homeTeam, int32_t visitingTeam);
void PBYP_StadiumInfo(int32_t phrase);
// The stadium phrases of a park (index 0..33): how many and the first one; 0 above 33.
int32_t PBYP_StadiumPhraseCount(int32_t stadium);
int32_t PBYP_StadiumPhraseFirst(int32_t stadium);
void PBYP_ByDev(int32_t phrase);
// Any commentary event by its caption with its numbers (the priority and caption set just
// before); the at-bat states raise theirs through it.
void PBYP_Event(const char *caption, const int32_t *args, int32_t count);
// The announcer starts again (the quick start of a game cuts the opening short).
void PBYP_Reset();
// The pre-pitch remark; bits 0 and 1 of its word allow the first and the second play comment.
int32_t PBYP_PhaseRemark();
// Non-zero while the announcer is still speaking.
int32_t PBYP_Speaking();
// 1 from the second inning on when the pitcher on the mound has been hit hard; 0 until the
// announcer keeps the pitchers' figures.
int32_t PBYP_FielderPositionInfo();
// The batted ball (at contact): a bunt (flags, the runner on third's case, the batter's player
// id), a ball headed out, the remark on the ball's zone and flight, and its follow-up.
void PBYP_AnnounceBunt(int32_t flags, int32_t runnerOnThird, int32_t playerId);
void PBYP_Longball();
void PBYP_HitSpecificPitch(int32_t zone, int32_t playState, int32_t hitsAllowed, int32_t inning);
void PBYP_HitSpecificPitchFollowUp(int32_t flightClass, int32_t zone);
// A home run: with the bases loaded; its comment (kind, the play's error flag, the distance).
void PBYP_Homerun(int32_t basesLoaded);
void PBYP_PlayHomerComment(int32_t kind, int32_t error, int32_t distance);

// Every commentary event the announcer has been given, in order: the priority and caption set
// just before it and its arguments. Cleared by PBYP_Init and PBYP_ClearEvents.
struct PbypEvent {
    int32_t priority;
    char caption[25];
    int32_t argc;
    int32_t args[12];
};
const std::vector<PbypEvent> &PBYP_Events();
void PBYP_ClearEvents();

// What the stand-ins saw last.
struct InGameRecord {
    int32_t lastPosted; // overlay id, -1 none
    int32_t lastArgument;
    char callText[16];     // the id-13 call text
    int32_t pauseOpenedBy; // device, -1 none
    char caption[25];
    uint32_t framesUpdated;
    int32_t injuries; // notices asked for, and the last one's side and position
    int32_t injurySide, injuryPosition;
    int32_t substitutions; // the same for substitutions
    int32_t substitutionSide, substitutionIn, substitutionOut;
};
InGameRecord &INGAME_Record();
