#include "game/present/presentrand.h"

#include "lib/sys/fixmath.h"

namespace {
// The library's start state, until a game seeds it.
uint32_t gPresentRandom[6] = {0xF22D0E56, 0x883126E9, 0xC624DD2F,
                              0x0702C49C, 0x9E353F7D, 0x6FDF3B64};
} // namespace

uint32_t PRESENT_Random() {
    return randomnext(gPresentRandom);
}

void PRESENT_SeedRandom(uint32_t seed) {
    seedrandomwords(gPresentRandom, seed);
}
