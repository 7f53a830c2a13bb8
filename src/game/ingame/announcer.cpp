#include "game/ingame/announcer.h"

#include "game/ingame/overlay.h"

#include "lib/sys/timer.h"
#include "lib/sys/util.h"

void (*gAnnouncerObserver)(const PbypEvent &) = nullptr;

namespace {

std::vector<PbypEvent> gLog;
int32_t gPriority = -1;
char gCaption[25] = "";
int32_t gPhaseRemark = 3, gCatchRemark = 1;

void Raise(const char *entry, const int32_t *values, int32_t count) {
    PbypEvent e{};
    strprintf(e.entry, "%.24s", entry ? entry : "");
    e.priority = gPriority;
    strprintf(e.caption, "%s", gCaption);
    for (int32_t i = 0; i < count && i < kAnnouncerValues; ++i)
        e.args[e.argc++] = values[i];
    gPriority = -1;
    gCaption[0] = 0;
    if (gLog.size() < kAnnouncerLog) gLog.push_back(e);
    if (gAnnouncerObserver) gAnnouncerObserver(e);
}

// The values given to an entry point: those before the first left out.
void RaiseGiven(const char *entry, const int32_t (&values)[kAnnouncerValues]) {
    int32_t count = 0;
    while (count < kAnnouncerValues && values[count] != kNoValue)
        ++count;
    Raise(entry, values, count);
}

} // namespace

#define ANNOUNCER_DEFINE(name)                                                                     \
    void PBYP_##name(int32_t v0, int32_t v1, int32_t v2, int32_t v3, int32_t v4, int32_t v5,       \
                     int32_t v6, int32_t v7, int32_t v8, int32_t v9, int32_t v10, int32_t v11,     \
                     int32_t v12, int32_t v13, int32_t v14, int32_t v15) {                         \
        RaiseGiven(#name, {v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15}); \
    }
ANNOUNCER_EVENTS(ANNOUNCER_DEFINE)
#undef ANNOUNCER_DEFINE

int32_t PBYP_CatchRemark(int32_t v0, int32_t v1, int32_t v2, int32_t v3, int32_t v4, int32_t v5,
                         int32_t v6, int32_t v7, int32_t v8, int32_t v9, int32_t v10, int32_t v11,
                         int32_t v12, int32_t v13, int32_t v14, int32_t v15) {
    RaiseGiven("CatchRemark",
               {v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15});
    return gCatchRemark;
}

int32_t PBYP_PhaseRemark() {
    return gPhaseRemark;
}

void PBYP_SetRemarkAnswers(int32_t phaseRemark, int32_t catchRemark) {
    gPhaseRemark = phaseRemark;
    gCatchRemark = catchRemark;
}

void ANNOUNCER_NotePriority(int32_t priority) {
    gPriority = priority;
}
void ANNOUNCER_NoteCaption(const char *caption) {
    strprintf(gCaption, "%.24s", caption ? caption : "");
}

namespace {

// The entry points by name, for events raised by caption.
struct NamedEntry {
    const char *name;
    void (*raise)(const int32_t (&v)[kAnnouncerValues]);
};
#define ANNOUNCER_ROW(name)                                                                        \
    {#name, [](const int32_t(&v)[kAnnouncerValues]) {                                              \
         PBYP_##name(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11],     \
                     v[12], v[13], v[14], v[15]);                                                  \
     }},
const NamedEntry kEntries[] = {ANNOUNCER_EVENTS(ANNOUNCER_ROW)};
#undef ANNOUNCER_ROW

bool SameName(const char *a, const char *b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b)) return false;
    return *a == *b;
}

} // namespace

void PBYP_Event(const char *caption, const int32_t *values, int32_t count) {
    if (!values) count = 0;
    if (count > kAnnouncerValues) count = kAnnouncerValues;
    // A caption that names an entry point goes to it (the captions differ in case at times:
    // "NoHomeRun" and "NoHomerun" are one event).
    if (caption) {
        for (const NamedEntry &e : kEntries) {
            if (!SameName(e.name, caption)) continue;
            int32_t v[kAnnouncerValues];
            for (int32_t i = 0; i < kAnnouncerValues; ++i)
                v[i] = i < count ? values[i] : kNoValue;
            e.raise(v);
            return;
        }
    }
    Raise(caption, values, count);
}

const std::vector<PbypEvent> &PBYP_Events() {
    return gLog;
}
void PBYP_ClearEvents() {
    gLog.clear();
    gPriority = -1;
    gCaption[0] = 0;
}
