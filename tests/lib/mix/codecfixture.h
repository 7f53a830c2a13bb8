// A codec opened from the codec table, as the mixer opens one for a voice.
#pragma once

#include "lib/mix/mixcodec.h"

#include <gtest/gtest.h>

struct Opened {
    alignas(16) uint8_t state[SNDCODECSTATESIZE];
    SNDcodecread read = nullptr;
    SNDcodecpos pos = nullptr;
};

inline Opened open(int32_t slot, const void *data, int32_t length, int32_t loopstart = 0,
                   int32_t loopend = 0, uint32_t bytes = 0xFFFFFFFFu) {
    Opened o;
    EXPECT_NE(sndcodectable[slot], nullptr);
    const int32_t used =
        sndcodectable[slot](o.state, data, length, loopstart, loopend, bytes, &o.read, &o.pos);
    EXPECT_GT(used, 0);
    EXPECT_LE(used, SNDCODECSTATESIZE);
    return o;
}
