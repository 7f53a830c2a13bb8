// The runner modules' shared reading of a runner record: the slot table and the identity bits
// the running, deciding and leading code all test. Internal to runner.cpp, runnerai.cpp and
// runnerlead.cpp, and to the headless runner's count of the runners left on base.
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
// A runner's scoring state (playFlags bits 18..19): 0 none, 1 may score (he reached home while
// the play could still give it), 2 scored (his run counted).
constexpr uint32_t kScoringMay = 1;
constexpr uint32_t kScoringScored = 2;
inline uint32_t RunnerScoring(const FieldPlayer *r) {
    return (r->playFlags & PF_SCORINGMASK) >> PF_SCORINGSHIFT;
}
inline bool RunnerScored(const FieldPlayer *r) {
    return RunnerScoring(r) == kScoringScored;
}
inline int32_t RunnerLeadCount(const FieldPlayer *r) {
    return int32_t((r->idWord & ID_LEADMASK) >> ID_LEADSHIFT);
}
inline int32_t RunnerSpeedRating(const FieldPlayer *r) {
    return r->lineup ? int32_t(LINEUP_Speed(*r->lineup)) : 0;
}
