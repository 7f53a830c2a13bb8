#include "game/flow/pads.h"

#include "game/net/netlink.h"
#include "game/play/matchstate.h"
#include "lib/sys/bytes.h"
#include "lib/sys/timer.h"

#include <cstring>

namespace {

uint16_t gHeld, gPressed;

constexpr int kMapWords = 30;
// Configuration 0 (the keyboard) and 2 and 4, then 1 and 3, which differ in a few words.
constexpr uint32_t kMapKeyboard[kMapWords] = {
    0x20,  0xa0,   0x80,   0x100, 0x3000, 0x800, 0x10,  0x40,   0x10,   0x1,
    0x2,   0x1200, 0x1400, 0x10,  0x40,   0x840, 0x40,  0x800,  0x10,   0x200,
    0x400, 0x20,   0x800,  0x10,  0x40,   0x200, 0x400, 0x1000, 0x2000, 0x800,
};
constexpr uint32_t kMapConfig1[kMapWords] = {
    0x20,  0xa0,  0x80,   0x100, 0x3000, 0x800, 0x10,  0x40,   0x10,   0x1,
    0x2,   0x200, 0x1000, 0x10,  0x40,   0x840, 0x40,  0x800,  0x10,   0x200,
    0x400, 0x20,  0x800,  0x10,  0x40,   0x200, 0x400, 0x1000, 0x2000, 0x800,
};
constexpr uint32_t kMapConfig3[kMapWords] = {
    0x40,  0xa0,   0x80,   0x100, 0x3000, 0x10, 0x40, 0x20,   0x40,   0x1,
    0x2,   0x1200, 0x1400, 0x10,  0x20,   0x10, 0x20, 0x10,   0x40,   0x200,
    0x400, 0x20,   0x10,   0x11,  0x20,   0x8,  0x4,  0x1000, 0x2000, 0x10,
};

} // namespace

const uint32_t *PAD_ButtonMapFor(int32_t configuration) {
    switch (configuration) {
    case 0:
    case 2:
    case 4: return kMapKeyboard;
    case 3: return kMapConfig3;
    default: return kMapConfig1;
    }
}

void CTRL_InitAll(uint8_t kind) {
    for (PadRecord &pad : gMatch.pads)
        pad.controlKind = kind;
}

void CTRL_ResetPads() {
    std::memset(gMatch.stats.padSide, PADSIDE_NONE, sizeof gMatch.stats.padSide);
    std::memset(gMatch.padPositionMask, 0, sizeof gMatch.padPositionMask);
    CTRL_InitAll(0);
}

void CTRL_ResetForGame() {
    gMatch.firstSlotOfSide[0] = gMatch.firstSlotOfSide[1] = -1;
    for (PadRecord &pad : gMatch.pads)
        pad.figure = nullptr;
    for (FieldPlayer &p : gMatch.players)
        p.pad = nullptr;
}

void CTRL_ReadPads() {
    gHeld = gPressed = 0;
    for (PadRecord &pad : gMatch.pads) {
        const uint16_t word = 0; // no input devices yet
        pad.pressed = uint16_t((pad.held ^ word) & word);
        pad.held = word;
        gHeld |= pad.held;
        gPressed |= pad.pressed;
    }
    if (gHeld && gMatch.demoGame) gMatch.endCode = ENDCODE_ABANDONED;
    if ((gHeld & 0x10) && gMatch.simulatedGame) gMatch.endCode = ENDCODE_ABANDONED;
}

void CTRL_ClearOtherSidesFlags(int32_t side) {
    const int s = side ? 1 : 0;
    for (int c = 0; c < PADCOUNT; ++c) {
        if (gMatch.stats.padSide[c] == s) continue;
        for (int k = 1; k < 10; ++k)
            gMatch.padPositionMask[s][k] &= uint16_t(~(3u << (2 * c)));
    }
}

void CTRL_ClearFlagBit() {
    for (PadRecord &pad : gMatch.pads)
        pad.deviceWord &= ~PADDEV_LOCK;
}

int32_t PAD_Query(const PadRecord *, int32_t, int32_t) {
    return 0;
}

uint16_t CTRL_GameHeld() {
    return gHeld;
}
uint16_t CTRL_GamePressed() {
    return gPressed;
}

int32_t CTRL_StartBarrier() {
    uint8_t message[2];
    putle16(message, 0x22);
    NET_Send(message, 2);
    for (;;) {
        if (NET_LinkFailed()) return 0;
        uint8_t head[2];
        const int32_t length = NET_Peek(head, 2);
        if (length > 0) {
            if (length == 2 && getle16(head) == 0x22) {
                NET_Receive(head, 2);
                return 1;
            }
            NET_DropMessage();
            continue;
        }
        waitticks(1);
    }
}
