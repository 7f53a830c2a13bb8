#include "game/ingame/overlay.h"

#include "lib/sys/timer.h"
#include "lib/sys/util.h"

#include <initializer_list>

namespace {
InGameRecord gRecord = {-1, 0, {}, -1, {}, 0, 0, 0, 0, 0, 0, 0, 0};
int32_t gPriority = 0;
std::vector<PbypEvent> gEvents;

void Event(std::initializer_list<int32_t> args) {
    PbypEvent e{};
    e.priority = gPriority;
    strprintf(e.caption, "%s", gRecord.caption);
    for (int32_t a : args)
        if (e.argc < int32_t(sizeof e.args / sizeof e.args[0])) e.args[e.argc++] = a;
    gEvents.push_back(e);
}
} // namespace

InGameRecord &INGAME_Record() {
    return gRecord;
}

void OVERLAY_Post(int32_t id, int32_t argument) {
    gRecord.lastPosted = id;
    gRecord.lastArgument = argument;
}
void OVERLAY_Cancel(int32_t id, const char *text) {
    if (id == 13 && text) strprintf(gRecord.callText, "%s", text);
}
void OVERLAY_CancelAllButOne() {}
int32_t OVERLAY_IsActive(int32_t) {
    return 0;
}
void OVERLAY_Update() {}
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
void PAUSE_OpenLineupPage(int32_t) {}

void PBYP_Init() {
    gEvents.clear();
}
void PBYP_Shutdown() {}
void PBYP_Update(uint32_t) {
    ++gRecord.framesUpdated;
    systemtask(0);
}
void PBYP_SetPriority(int32_t priority) {
    gPriority = priority;
}
void PBYP_SetCaption(const char *caption) {
    if (caption) strprintf(gRecord.caption, "%s", caption);
}
void PBYP_StadiumCrowdComment(int32_t, int32_t) {}
void PBYP_WeatherComment(int32_t, int32_t) {}
void PBYP_Sponsor(int32_t, int32_t) {}
void PBYP_StadiumInfo(int32_t) {}
void PBYP_ByDev(int32_t) {}
void PBYP_Event(const char *, const int32_t *args, int32_t count) {
    PbypEvent e{};
    e.priority = gPriority;
    strprintf(e.caption, "%s", gRecord.caption);
    for (int32_t i = 0; i < count && e.argc < int32_t(sizeof e.args / sizeof e.args[0]); ++i)
        e.args[e.argc++] = args[i];
    gEvents.push_back(e);
}
void PBYP_Reset() {}
int32_t PBYP_PhaseRemark() {
    return 3;
}
int32_t PBYP_Speaking() {
    return 0;
}
int32_t PBYP_FielderPositionInfo() {
    return 0;
}
int32_t PBYP_StadiumPhraseCount(int32_t) {
    return 0;
}
int32_t PBYP_StadiumPhraseFirst(int32_t) {
    return 0;
}

void PBYP_AnnounceBunt(int32_t flags, int32_t runnerOnThird, int32_t playerId) {
    Event({flags, runnerOnThird, playerId});
}
void PBYP_Longball() {
    Event({});
}
void PBYP_HitSpecificPitch(int32_t zone, int32_t playState, int32_t hitsAllowed, int32_t inning) {
    Event({zone, playState, hitsAllowed, inning});
}
void PBYP_HitSpecificPitchFollowUp(int32_t flightClass, int32_t zone) {
    Event({flightClass, zone});
}
void PBYP_Homerun(int32_t basesLoaded) {
    Event({basesLoaded});
}
void PBYP_PlayHomerComment(int32_t kind, int32_t error, int32_t distance) {
    Event({kind, error, distance});
}
const std::vector<PbypEvent> &PBYP_Events() {
    return gEvents;
}
void PBYP_ClearEvents() {
    gEvents.clear();
}
