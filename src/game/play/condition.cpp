#include "game/play/condition.h"

#include "game/play/bullpen.h"

int32_t PLAY_ConditionQuery(int32_t request, int32_t side, int32_t row) {
    if (request != CONDITION_WARMUP) return 0;
    // The bullpen refuses the arcade mode, the pitcher on the mound, anyone who is no pitcher
    // and a third pitcher warming up.
    return PITCH_SetWarmUp(2, side, row);
}
