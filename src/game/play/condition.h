// The players' condition as the in-game pages may ask about it and change it. It answers 0 in
// the arcade game mode (the game options' simulation switch off), where no condition counts,
// and for the pitcher on the mound, whose warm-up the bullpen keeps itself.
#pragma once

#include <cstdint>

enum ConditionRequest : int32_t {
    CONDITION_WARMUP = 2, // toggle a bullpen pitcher's warming up
};

// Acts on roster row row of side: for CONDITION_WARMUP, starts or stops the pitcher warming up
// (PITCH_SetWarmUp's toggle) and answers 1 when it did. Any other request answers 0.
int32_t PLAY_ConditionQuery(int32_t request, int32_t side, int32_t row);
