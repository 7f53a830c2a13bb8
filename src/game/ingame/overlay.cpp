#include "game/ingame/overlay.h"

#include "game/play/matchstate.h"
#include "lib/sys/util.h"

namespace {
// Events queued and not finished, a bit per id. A least overlay is finished at the end of the
// step that posted it.
uint32_t gActive = 0;
InGameRecord gRecord = {-1, 0, {}, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};
} // namespace

InGameRecord &INGAME_Record() {
    return gRecord;
}

void OVERLAY_Post(int32_t id, int32_t argument) {
    gRecord.lastPosted = id;
    gRecord.lastArgument = argument;
    // Nothing is shown while a replay shows, before a game runs or in a game without display.
    if (gMatch.simulatedGame || gMatch.replayState || gMatch.endCode != ENDCODE_RUNNING) return;
    if (id >= 0 && id < 32) gActive |= 1u << id;
}
void OVERLAY_Cancel(int32_t id, const char *text) {
    if (id == 13 && text) strprintf(gRecord.callText, "%s", text);
    if (id >= 0 && id < 32) gActive &= ~(1u << id);
}
void OVERLAY_CancelAllButOne() {
    gActive &= 1u << 13;
}
int32_t OVERLAY_IsActive(int32_t id) {
    return id >= 0 && id < 32 && (gActive >> id & 1) ? 1 : 0;
}
void OVERLAY_Update() {
    gActive = 0;
    // The end-of-game banner is dismissed as soon as it is raised; a game without display shows
    // none, so its banner stays up (its end does not wait for one).
    if (!gMatch.simulatedGame) gMatch.gameOverBanner = 0;
}
void OVERLAY_AddInjury(int32_t side, int32_t position) {
    ++gRecord.injuries;
    gRecord.injurySide = side;
    gRecord.injuryPosition = position;
}
int32_t OVERLAY_AddSubstitution(int32_t side, int32_t incoming, int32_t outgoing) {
    ++gRecord.substitutions;
    gRecord.substitutionSide = side;
    gRecord.substitutionIn = incoming;
    gRecord.substitutionOut = outgoing;
    return 0;
}

void PAUSE_Init() {}
void PAUSE_Update() {}
void PAUSE_Open(int32_t device) {
    gRecord.pauseOpenedBy = device;
}
int32_t PAUSE_IsOpen() {
    return 0;
}
void PAUSE_OpenLineupPage(int32_t side) {
    gRecord.lineupPageSide = side;
}
// The menu never opens, so no pad drives it and nothing is held.
int32_t PAUSE_OwnerPressed() {
    return 0;
}
int32_t PAUSE_OwnerHeld() {
    return 0;
}
int32_t PAUSE_IsHeld() {
    return 0;
}
void PAUSE_ToggleHold() {}
