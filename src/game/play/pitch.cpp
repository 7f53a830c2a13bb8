// The pitch is not built yet: no kind or location is chosen and the pre-pitch deadlines have
// always passed.
#include "game/play/pitch.h"

#include "game/play/ball.h"
#include "game/play/fixed.h"
#include "game/play/injury.h"
#include "game/play/matchstate.h"

#include <cstdlib>

namespace {

constexpr int32_t kStockMaster = 821;  // the stock player rated 7 in every pitch
constexpr int32_t kRestedShare = 1966; // 0.03

} // namespace

const GameRatings *PITCH_Ratings() {
    const FieldPlayer *p = gMatch.figPitcher;
    return p ? PITCH_RatingsOf(FIG_Side(p), FIG_RosterSlot(p)) : nullptr;
}

int32_t PITCH_KindRating(int32_t kind) {
    if ((kind >= 10 && kind <= 12) || GAME_FigurePlayerId(gMatch.figPitcher) == kStockMaster)
        return 7;
    const GameRatings *r = PITCH_Ratings();
    return r ? int32_t(RATINGS_PitchRating(*r, kind)) : 0;
}

int32_t PITCH_Effectiveness() {
    const GameRatings *r = PITCH_Ratings();
    const int64_t energy = r ? RATINGS_Energy(*r) : 0;
    const int64_t capacity = (r ? RATINGS_Stamina(*r) : 0) * 32 + 31;
    int32_t f = int32_t((energy << 16) / capacity);
    if (f > FX_ONE) f = FX_ONE;
    f += kRestedShare;
    const int32_t e = FX_ONE - f;
    int32_t result = FX_ONE - std::abs(FX_Mul(FX_Mul(e, e), e));
    const FieldPlayer *p = gMatch.figPitcher;
    const int32_t type = p && p->lineup ? int32_t(LINEUP_Condition(*p->lineup)) : 0;
    if (type >= 11)
        result = FX_Mul(result, 0xCCCC - 0x2666 * (INJURY_TypeClass(type) - INJURY_TypeClass(11)));
    return result > FX_ONE ? FX_ONE : result;
}

void PLAY_SetDeadline(int32_t) {}
int32_t PLAY_DeadlinePassed() {
    return 1;
}
void PLAY_ResetState() {}
int32_t PLAY_HasRating(int32_t) {
    return 0;
}
void PLAY_DecreaseByte(uint8_t *byte, int32_t amount) {
    if (byte) *byte = *byte > amount ? uint8_t(*byte - amount) : 0;
}
int32_t PITCH_AverageSpeed(int32_t side) {
    return gMatch.pitch.averageSpeed[side ? 1 : 0];
}
int32_t PITCH_PadLocation() {
    return 0;
}
void PITCH_CpuChoose() {}
void PITCH_PadChoose() {}
void PITCH_ChargeTick() {}
void PITCH_SpeedRange(int32_t *most, int32_t *least) {
    if (most) *most = 0;
    if (least) *least = 0;
}
int32_t PITCH_BaseSpeed(int32_t) {
    return 100;
}
void PITCH_Compute() {}
void PITCH_Steer() {}
void PITCH_PadSelect() {}
