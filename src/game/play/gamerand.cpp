#include "game/play/gamerand.h"

namespace {
uint32_t w[6];
} // namespace

uint32_t GAME_RandNext() {
    // Each carry is taken as "the result came out below the word added". That differs from the
    // true carry only for an incoming carry of 1 on a running sum of all ones; both machines of
    // a network game must compute it the same way.
    uint32_t t = w[4] + w[5];
    uint32_t c = t < w[4] ? 1 : 0;
    w[4] = t;
    for (int k = 3; k >= 1; --k) {
        const uint32_t old = w[k];
        t = t + old + c;
        c = t < old ? 1 : 0;
        w[k] = t;
    }
    w[0] = t + w[0] + c;
    // The counter: word 5 up, carrying into the words above it only on a wrap to 0.
    for (int k = 5; k >= 0; --k)
        if (++w[k] != 0) break;
    return w[0];
}

int32_t GAME_Rand() {
    return int32_t(GAME_RandNext() & 0x7FFF);
}

void GAME_SetRandState(const uint32_t words[6]) {
    for (int k = 0; k < 6; ++k)
        w[k] = words[k];
}

void GAME_GetRandState(uint32_t words[6]) {
    for (int k = 0; k < 6; ++k)
        words[k] = w[k];
}
