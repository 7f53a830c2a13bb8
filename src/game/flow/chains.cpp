#include "game/flow/chains.h"

#include "game/flow/atbat.h"
#include "game/play/gamerand.h"

namespace {

constexpr int32_t kDerbyBegin = 38, kDerbyPitch = 42, kDerbyEnd = 49;
constexpr int32_t kPitchingBegin = 50, kPitchingPitch = 52, kPitchingEnd = 55;
constexpr int32_t kBattingBegin = 56, kBattingPitch = 60, kBattingEnd = 67;
constexpr int32_t kFieldingBegin = 68, kFieldingPitch = 72, kFieldingEnd = 79;
constexpr int32_t kStepsAPitch = 120;
constexpr int32_t kDefaultBalls = 10;

void DerbyBegin() {
    gMatch.derby.current = 0;
    gMatch.derby.batterOuts = 0;
    gMatch.ball.flightTicks = 0;
    FLOW_SetPhase(gMatch.derby.count ? kDerbyPitch : kDerbyEnd);
}

void DerbyPitch() {
    DerbyBlock &d = gMatch.derby;
    if (++gMatch.ball.flightTicks < kStepsAPitch) return;
    gMatch.ball.flightTicks = 0;
    const int cur = d.current >= 0 && d.current < kDerbyBatters ? d.current : 0;
    if (GAME_Rand() % 4 == 0) {
        ++d.homeRuns[cur];
    } else if (++d.batterOuts >= (d.outs ? d.outs : 1)) {
        d.batterOuts = 0;
        if (++d.current >= d.count || d.current >= kDerbyBatters) FLOW_SetPhase(kDerbyEnd);
    }
}

void DerbyEnd() {
    gMatch.endCode = ENDCODE_FINISHED;
}

void PracticeBegin() {
    gMatch.practice.done = 0;
    gMatch.ball.flightTicks = 0;
    const int32_t n = gMatch.phaseNumber;
    FLOW_SetPhase(n == kPitchingBegin  ? kPitchingPitch
                  : n == kBattingBegin ? kBattingPitch
                                       : kFieldingPitch);
}

void PracticePitch() {
    if (++gMatch.ball.flightTicks < kStepsAPitch) return;
    gMatch.ball.flightTicks = 0;
    const int32_t limit = gMatch.practice.limit > 0 ? gMatch.practice.limit : kDefaultBalls;
    if (++gMatch.practice.done < limit) return;
    const int32_t n = gMatch.phaseNumber;
    FLOW_SetPhase(n == kPitchingPitch  ? kPitchingEnd
                  : n == kBattingPitch ? kBattingEnd
                                       : kFieldingEnd);
}

void PracticeEnd() {
    gMatch.endCode = ENDCODE_FINISHED;
}

} // namespace

PhaseHandler CHAIN_PhaseHandler(int32_t n) {
    switch (n) {
    case kDerbyBegin: return DerbyBegin;
    case kDerbyPitch: return DerbyPitch;
    case kDerbyEnd: return DerbyEnd;
    case kPitchingBegin:
    case kBattingBegin:
    case kFieldingBegin: return PracticeBegin;
    case kPitchingPitch:
    case kBattingPitch:
    case kFieldingPitch: return PracticePitch;
    case kPitchingEnd:
    case kBattingEnd:
    case kFieldingEnd: return PracticeEnd;
    default: return nullptr;
    }
}
