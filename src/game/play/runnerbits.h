// The runner modules' shared reading of a runner record: the slot table and the identity bits
// the running, deciding and leading code all test. Internal to runner.cpp, runnerai.cpp and
// runnerlead.cpp.
#pragma once

#include "game/play/matchstate.h"

constexpr int32_t kRunnerHome = 4;                 // a runner's base after scoring
constexpr int32_t kRunnerDugout = 5;               // the base number of his side's dugout
constexpr int32_t kRunnerNeutralFactor = 65536000; // an animation factor: the figure's own scale

inline FieldPlayer *RunnerSlot(int i) {
    return i >= 0 && i < 4 ? gMatch.runners[i] : nullptr;
}
inline bool RunnerRetired(const FieldPlayer *r) {
    return (r->idWord & ID_RETIRED) != 0;
}
inline bool RunnerActive(const FieldPlayer *r) {
    return (r->idWord & ID_ACTIVE) != 0;
}
inline bool RunnerForced(const FieldPlayer *r) {
    return (r->idWord & ID_FORCED) != 0;
}
inline bool RunnerBack(const FieldPlayer *r) {
    return (r->idWord & ID_RUNNINGBACK) != 0;
}
inline bool RunnerLocked(const FieldPlayer *r) {
    return (r->figFlags & FIGFLAG_HELD) != 0;
}
inline int32_t RunnerLeadCount(const FieldPlayer *r) {
    return int32_t((r->idWord & ID_LEADMASK) >> ID_LEADSHIFT);
}
inline int32_t RunnerSpeedRating(const FieldPlayer *r) {
    return r->lineup ? int32_t(LINEUP_Speed(*r->lineup)) : 0;
}
