// The two bit-packed statistics records. Both are part of the save-game format bit for bit:
// 32-bit little-endian words whose fields are read and written only through the statistics
// accessors.
#pragma once

#include <cstdint>

struct BattingStatRecord {
    uint32_t words[16];
};

struct PitchingStatRecord {
    uint32_t words[6];
};

static_assert(sizeof(BattingStatRecord) == 64);
static_assert(sizeof(PitchingStatRecord) == 24);
