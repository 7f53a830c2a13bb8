#include "game/flow/pads.h"

#include "game/play/matchstate.h"

#include <cstring>

void CTRL_InitAll(uint8_t kind) {
    for (PadRecord &pad : gMatch.pads)
        pad.controlKind = kind;
}

void CTRL_ResetPads() {
    std::memset(gMatch.stats.padSide, PADSIDE_NONE, sizeof gMatch.stats.padSide);
    std::memset(gMatch.padPositionMask, 0, sizeof gMatch.padPositionMask);
    CTRL_InitAll(0);
}
