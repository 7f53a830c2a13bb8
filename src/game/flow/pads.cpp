/*
 * Turns device words into per-pad held and newly pressed buttons each step, and answers the game's
 * questions about them through button maps. Setup gives each slot a device index, configuration
 * and map; a network game then reseats slots so that device numbers lead to places in the two
 * sides' active lists. CTRL_ReadPads must run before the queries of a step, because they look at
 * the pad records it fills and never at the devices. Separate flag words per side and fielding
 * position record which slot claims a position or is barred from it, and CTRL_MayControl judges by
 * them.
 */
#include "game/flow/pads.h"

#include "game/flow/joydevice.h"
#include "game/flow/netstep.h"
#include "game/ingame/overlay.h"
#include "game/league/options.h"
#include "game/net/netlink.h"
#include "game/play/matchstate.h"
#include "game/present/scene.h"
#include "lib/sys/bytes.h"
#include "lib/sys/timer.h"

#include <cstring>

namespace {

// The words of all pads ORed together, rebuilt from zero by each CTRL_ReadPads, so they tell that
// some pad holds or pressed a button but not which one.
uint16_t gHeld, gPressed;
// This machine's own active slots by place; -1 is a free place. A slot keeps its place while it
// stays active, since the place is what finds its word in an input record.
int32_t gActiveList[2] = {-1, -1};
// The place (0 or 1) of a seated device in its side's list, read when the input flag is clear; -1
// makes CTRL_InputWordFor answer 0.
int32_t gListEntry[PADCOUNT];
int32_t gAvailable[PADCOUNT];
int32_t gInputFlag = 0;

// The query families index maps by fixed word numbers up to 29, so all tables must keep one order
// and length. A word left at 0 would never match a bit test, yet would match an idle pad in the
// queries that compare for equality.
constexpr int kMapWords = 30;
// Configuration 0 (the keyboard) and 2 and 4, then 1 and 3, which differ in a few words.
constexpr uint32_t kMapKeyboard[kMapWords] = {
    0x20,  0xa0,   0x80,   0x100, 0x3000, 0x800, 0x10,  0x40,   0x10,   0x1,
    0x2,   0x1200, 0x1400, 0x10,  0x40,   0x840, 0x40,  0x800,  0x10,   0x200,
    0x400, 0x20,   0x800,  0x10,  0x40,   0x200, 0x400, 0x1000, 0x2000, 0x800,
};
// Differs from the keyboard's map in words 11 and 12 alone, which queries 71 and 72 compare for
// equality: 0x200 here is one button, while the keyboard's 0x1200 needs two held together.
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

// The stick nibble's direction: up with down, or left with right, is none.
constexpr int8_t kDirections[16] = {8, 0, 4, 8, 2, 1, 3, 8, 6, 7, 5, 8, 8, 8, 8, 8};
constexpr uint8_t kChoicesNormal[10] = {0, 2, 1, 6, 7, 5, 3, 8, 9, 4};
constexpr uint8_t kChoicesFar[10] = {0, 2, 1, 7, 6, 5, 3, 8, 9, 4};

constexpr uint16_t kStick = PAD_STICK;

// Word 2 of a map, the pause button, is never empty (CTRL_ReadPads leans on it).
static_assert(kMapKeyboard[2] != 0 && kMapConfig1[2] != 0 && kMapConfig3[2] != 0);

bool ValidSlot(int32_t slot) {
    return slot >= 0 && slot < PADCOUNT;
}

int32_t DeviceOf(const PadRecord *pad) {
    return int32_t(pad->deviceWord & PADDEV_INDEXMASK);
}

// The number kept in the mode bits of the device word: slots 0 to 4 keep their own, while 5 gives
// 5 % 5 + 3 = 3 and 6 gives 4.
uint32_t SecondNumberFor(int32_t slot) {
    return uint32_t(slot < 5 ? slot : slot % 5 + 3);
}

bool FarView(const PadRecord *pad) {
    return CAM_ModeFor(pad) != 0;
}

// Never null: a pad without a stored map gets its configuration's, and an unknown configuration
// falls back to kMapConfig1. The families index the result unchecked.
const uint32_t *Map(const PadRecord *pad) {
    return pad->buttonMap ? pad->buttonMap : PAD_ButtonMapFor(pad->configuration);
}

bool Has(uint32_t word, uint32_t bits) {
    return (word & bits) != 0;
}

// Button query 1/48, the pause button, which every step asks of every pad.
bool PausePressed(const PadRecord *pad) {
    // Equality, not a bit test: another button newly pressed in the same step makes the words
    // differ, and the pause is not seen. Buttons held from before do not matter.
    return pad->pressed == Map(pad)[2];
}

int32_t Family1(const PadRecord *pad, int32_t action) {
    const uint32_t *map = Map(pad);
    // m keeps only the four modifier bits 0x200, 0x400, 0x1000 and 0x2000. Comparing it for
    // equality asks for exactly that combination: with 0x600 held, the queries for 0x200 alone or
    // 0x400 alone fail.
    const uint32_t p = pad->pressed, h = pad->held, m = h & 0x3600;
    const bool kind3 = pad->controlKind == 3;
    switch (action) {
    // The button must be new and also the only one held, the stick aside. Pressing it while
    // another button is down fails the second half.
    case 1: return (p & ~uint32_t(kStick)) == map[0] && (h & ~uint32_t(kStick)) == map[0];
    case 2: return h == map[1];
    case 3: return m == 0x600 || m == 0x400 || m == 0x200;
    case 18:
    case 19: return m == 0x200 && Has(p, 0x800);
    case 20: return m == 0x400 && Has(p, 0x800);
    case 21: return m == 0x400 && Has(p, 0x10);
    case 22: return m == 0x1000 || m == 0x2000 || (kind3 && (m == 0x200 || m == 0x400));
    case 48: return PausePressed(pad);
    case 49: return p == map[3] && CTRL_IsOwnIndex(DeviceOf(pad));
    case 50: return int32_t(p & 0x870);
    // Answers the matching bits themselves and not 1, so a caller may test the result for nonzero
    // but not compare it with 1.
    default: break;
    }
    static constexpr uint16_t k4[] = {1, 4, 8, 2, 0x10, 0x800};
    static constexpr uint16_t k10[] = {2, 8, 1, 4};
    static constexpr uint16_t k14[] = {4, 1, 8, 2};
    static constexpr uint16_t k23[] = {1, 2, 8, 4, 0x800};
    static constexpr uint16_t k28[] = {1, 2, 8, 4, 0x800, 0x20, 0x40, 0x10};
    static constexpr uint16_t k44[] = {0x10, 0x20, 0x40, 0x800};
    // The modifiers are held and the table's button is newly pressed. Held 0x610 with pressed 0x10
    // gives m = 0x600, and action 8 finds k4[4] = 0x10, so it answers 1; on the next step the
    // press is gone and it answers 0.
    if (action >= 4 && action <= 9) return m == 0x600 && Has(p, k4[action - 4]);
    if (action >= 10 && action <= 13) return m == 0x400 && Has(p, k10[action - 10]);
    if (action >= 14 && action <= 17) return m == 0x200 && Has(p, k14[action - 14]);
    if (action >= 23 && action <= 27) return m == 0x1000 && Has(p, k23[action - 23]);
    if (action >= 28 && action <= 35) return m == 0x2000 && Has(p, k28[action - 28]);
    // Control kind 3 gives the same buttons a second set of action numbers; actions 14 to 17 still
    // answer for such a pad as well.
    if (action >= 36 && action <= 39) return kind3 && m == 0x200 && Has(p, k14[action - 36]);
    if (action >= 40 && action <= 43) return kind3 && m == 0x400 && Has(p, k14[action - 40]);
    if (action >= 44 && action <= 47) return p == k44[action - 44];
    return 0;
}

int32_t Family2(const PadRecord *pad, int32_t action) {
    const uint32_t *map = Map(pad);
    const uint32_t h = pad->held;
    // Words 6 and 8 are the same button in each of the maps, so this test decides whether it
    // answers action 52 (the pad's figure has the ball) or 53 (it has not).
    const bool holder = pad->figure && pad->figure == gMatch.ballHolder;
    switch (action) {
    case 51: return holder && Has(h, map[5]);
    case 52: return holder && Has(h, map[6]);
    case 53: return !holder && Has(h, map[8]);
    case 54: return Has(h, map[7]);
    case 55:
        return (!holder || !Has(h, map[7])) && PAD_ViewDirection(pad->figure) != PAD_NONE_DIRECTION;
    default: return 0;
    }
}

int32_t Family3(const PadRecord *pad, int32_t action) {
    const uint32_t *map = Map(pad);
    const uint32_t h = pad->held, hs = h & ~uint32_t(kStick);
    // Takes out what may be held alongside without spoiling the equality in 73 and 74. With the
    // keyboard's map, held 0x1050 loses 0x10 and 0x40 and leaves 0x1000, which is word 27.
    const uint32_t rest = h & ~(map[13] | map[14] | 0x800u | kStick);
    const int32_t base = PAD_Base(pad);
    switch (action) {
    case 56: return Has(h, map[14]);
    case 57: return Has(h, map[13]);
    case 71: return hs == map[11];
    case 72: return hs == map[12];
    case 73: return rest == map[27] && base != 15 && base != 1;
    case 74: return rest == map[28] && base != 15 && base != 1;
    case 75: return Has(h, map[9]);
    case 76: return Has(h, map[10]);
    default: return 0;
    }
}

int32_t Family4(const PadRecord *pad, int32_t action) {
    const uint32_t *map = Map(pad);
    const uint32_t p = pad->pressed, h = pad->held, hs = h & ~uint32_t(kStick);
    const bool far = FarView(pad);
    switch (action) {
    case 58: return Has(p, map[15]) && !Has(h, map[18]);
    case 59: return hs == map[16];
    case 60: return hs == map[17];
    case 61: return PAD_Base(pad) != 15 && Has(h, map[18]);
    // In the far view words 19 and 20 change places. The whole held word is compared, so a pushed
    // stick or any further button makes both 62 and 63 fail.
    case 62: return h == (far ? map[20] : map[19]);
    case 63: return h == (far ? map[19] : map[20]);
    case 64: return Has(h, map[21]);
    default: return 0;
    }
}

int32_t Family5(const PadRecord *pad, int32_t action) {
    const uint32_t *map = Map(pad);
    const uint32_t h = pad->held;
    const bool noModifier = (h & 0x600) == 0;
    // Actions 71 to 74 also exist in family 3, but here words 22 to 24 are forgiven instead. The
    // same number can therefore answer differently, and the family must be the one meant.
    const uint32_t rest = h & ~(kStick | map[22] | map[23] | map[24]);
    const int32_t base = PAD_Base(pad);
    switch (action) {
    case 65: return Has(h, map[22]) && noModifier;
    case 66: return Has(h, map[24]) && noModifier;
    // Word 23 may hold several bits (0x11 in configuration 3) and all of them are required; a
    // plain bit test would accept either one.
    case 67: return (h & map[23]) == map[23] && noModifier;
    // Asks that nothing else is held, so an idle pad answers 1 too.
    case 68: return (h & ~(map[24] | kStick)) == 0 && noModifier;
    case 71: return rest == map[11];
    case 72: return rest == map[12];
    case 73: return rest == map[27] && base != 15 && base != 1;
    case 74: return rest == map[28] && base != 15 && base != 0;
    default: return 0;
    }
}

// The position words of a side: word 0 is not used, position k is word k + 1.
uint16_t *PositionWord(int32_t s, int32_t k) {
    // A position outside 0 to 8 gives null, which the flag setters ignore, the flag tests answer
    // with 0 and CTRL_MayControl takes as free.
    if (k < 0 || k > 8) return nullptr;
    return &gMatch.padPositionMask[s ? 1 : 0][k + 1];
}

// Each slot owns two neighbouring bits of a position word: slot 3 has 1 << 6 = 0x40 as flag 1, its
// claim, and 0x80 as flag 2, its bar.
uint16_t Flag1(int32_t c) {
    return uint16_t(1u << (2 * c));
}
uint16_t Flag2(int32_t c) {
    return uint16_t(2u << (2 * c));
}

// A slot's side, configuration, second number and kind, as the network seating moves them.
struct Seat {
    uint8_t side;
    uint16_t configuration;
    uint32_t second;
    uint8_t kind;
};

Seat SeatOf(int32_t slot) {
    const PadRecord &p = gMatch.pads[slot];
    return Seat{gMatch.stats.padSide[slot], p.configuration,
                (p.deviceWord & PADDEV_MODEMASK) >> PADDEV_MODESHIFT, p.controlKind};
}

void TakeSeat(int32_t slot, const Seat &seat) {
    PadRecord &p = gMatch.pads[slot];
    gMatch.stats.padSide[slot] = seat.side;
    p.configuration = seat.configuration;
    p.buttonMap = PAD_ButtonMapFor(seat.configuration);
    // Only the mode bits move with the seat. The index bits stay, so the slot goes on reading its
    // own device under the new side and configuration.
    p.deviceWord = (p.deviceWord & ~PADDEV_MODEMASK) | (seat.second << PADDEV_MODESHIFT);
    p.controlKind = seat.kind;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Slots, kinds and sides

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

uint8_t CTRL_GetKind(const PadRecord *pad) {
    return pad ? pad->controlKind : PAD_NOKIND;
}

void CTRL_SetKind(PadRecord *pad, uint8_t kind) {
    if (pad) pad->controlKind = kind;
}

int32_t CTRL_GetConfigNumber(int32_t slot) {
    return ValidSlot(slot) ? gMatch.pads[slot].configuration : 0;
}

int32_t CTRL_GetMode(int32_t slot) {
    return ValidSlot(slot)
               ? int32_t((gMatch.pads[slot].deviceWord & PADDEV_MODEMASK) >> PADDEV_MODESHIFT)
               : 0;
}

void CTRL_StoreInput(int32_t slot, int32_t configuration) {
    if (!ValidSlot(slot)) return;
    PadRecord &p = gMatch.pads[slot];
    // Configuration and map are set together, since the queries use the stored map and would
    // otherwise go on with the old buttons. The device index and the lock bit are kept.
    p.configuration = uint16_t(configuration);
    p.buttonMap = PAD_ButtonMapFor(configuration);
    p.deviceWord = (p.deviceWord & ~PADDEV_MODEMASK) | (SecondNumberFor(slot) << PADDEV_MODESHIFT);
}

void CTRL_PollAll() {
    for (int32_t slot = 0; slot < PADCOUNT; ++slot)
        CTRL_StoreInput(slot, JOY_DeviceClass(DeviceOf(&gMatch.pads[slot])));
}

void CTRL_ResetPads() {
    std::memset(gMatch.stats.padSide, PADSIDE_NONE, sizeof gMatch.stats.padSide);
    CTRL_ClearPosFlags();
    CTRL_ResetDeviceTables();
    // The index must be written before CTRL_PollAll, which takes the device from this word to find
    // its class. The plain assignment also clears the lock bit.
    for (int32_t slot = 0; slot < PADCOUNT; ++slot)
        gMatch.pads[slot].deviceWord = uint32_t(slot);
    CTRL_PollAll();
    CTRL_InitAll(0);
}

void CTRL_ResetForGame() {
    gMatch.firstSlotOfSide[0] = gMatch.firstSlotOfSide[1] = -1;
    for (int32_t slot = 0; slot < PADCOUNT; ++slot) {
        PadRecord &p = gMatch.pads[slot];
        // Sides are left as chosen, as the search for each side's first slot at the end needs
        // them. The links between pads and figures are cleared from both ends, so neither keeps
        // pointing at the last game's partner.
        p.deviceWord = uint32_t(slot) | (SecondNumberFor(slot) << PADDEV_MODESHIFT);
        p.figure = nullptr;
        // A network game keeps the configurations and maps that its seating gave the slots;
        // reading the local device classes here would overwrite them.
        if (!gMatch.networkGame) CTRL_StoreInput(slot, JOY_DeviceClass(slot));
    }
    for (FieldPlayer &f : gMatch.players)
        f.pad = nullptr;
    CTRL_FindFirstOfEachSide();
}

void CTRL_FindFirstOfEachSide() {
    for (int side = 0; side < 2; ++side) {
        int8_t first = -1;
        for (int32_t slot = 0; slot < PADCOUNT && first < 0; ++slot)
            if (gMatch.stats.padSide[slot] == side) first = int8_t(slot);
        // Both stay -1 when no slot is on the side, so a user must check before indexing with
        // them.
        gMatch.firstSlotOfSide[side] = first;
        gMatch.nextSlotOfSide[side] = first;
    }
}

int32_t CTRL_SideHasPad(int32_t side) {
    for (uint8_t s : gMatch.stats.padSide)
        if (s == side) return 1;
    return 0;
}

void CTRL_ClearFlagBit() {
    for (PadRecord &pad : gMatch.pads)
        pad.deviceWord &= ~PADDEV_LOCK;
}

// ---------------------------------------------------------------------------------------------
// Devices

int32_t CTRL_IsOwnIndex(int32_t device) {
    const int32_t own = device >= 0 && device < 5 ? 1 : 0;
    // With a network link and the input flag clear the answer is turned round: devices 0 to 4
    // belong to the other machine, and an index outside them counts as own, a negative one
    // included.
    return gGameOptions.networkLink && gInputFlag == 0 ? own ^ 1 : own;
}

int32_t CTRL_IsIndex0To4(int32_t device) {
    return device >= 0 && device <= 4 ? 1 : 0;
}

int32_t CTRL_IsIndex5Or6(int32_t device) {
    return device == 5 || device == 6 ? 1 : 0;
}

int32_t CTRL_AtMostOneActive() {
    if (!gGameOptions.networkLink) return 1;
    int active = 0;
    for (int32_t slot = 0; slot < 5; ++slot)
        active += gMatch.stats.padSide[slot] != PADSIDE_NONE;
    return active < 2 ? 1 : 0;
}

int32_t CTRL_DeviceAvailable(int32_t device) {
    if (gGameOptions.networkLink) return ValidSlot(device) ? gAvailable[device] : 0;
    return JOY_DeviceAvailable(device);
}

// Follows the slot's present side, so padSide must be changed before the call. Adding twice does
// nothing, and a third slot finds no free place and is left out. Removing slot 2 from {2, 4}
// leaves {-1, 4}: slot 4 does not move up.
void CTRL_ToggleActiveList(int32_t slot) {
    if (!ValidSlot(slot)) return;
    if (gMatch.stats.padSide[slot] == PADSIDE_NONE) {
        for (int32_t &e : gActiveList)
            if (e == slot) e = -1;
        return;
    }
    for (int32_t e : gActiveList)
        if (e == slot) return;
    for (int32_t &e : gActiveList)
        if (e < 0) {
            e = slot;
            return;
        }
}

int32_t CTRL_GetActiveListEntry(int32_t k) {
    return k == 0 || k == 1 ? gActiveList[k] : -1;
}

int32_t CTRL_ListEntryOfDevice(int32_t device) {
    // The machine with the flag has its own devices at 0 to 4 and finds them in its active list,
    // while 5 and 6 are the other machine's two places. Without the flag the seating table answers
    // for both kinds.
    if (gInputFlag) {
        if (device == 5) return 0;
        if (device == 6) return 1;
        for (int32_t k = 0; k < 2; ++k)
            if (gActiveList[k] == device) return k;
        return -1;
    }
    return ValidSlot(device) ? gListEntry[device] : -1;
}

void CTRL_ResetDeviceTables() {
    gActiveList[0] = gActiveList[1] = -1;
    for (int32_t &e : gListEntry)
        e = -1;
    for (int32_t &a : gAvailable)
        a = 0;
}

void CTRL_SetAvailability(const int32_t words[8]) {
    for (int32_t i = 0; i < PADCOUNT; ++i)
        gAvailable[i] = words[i];
}

void CTRL_SeatNetworkPads(const int32_t devices[2]) {
    // All seats are copied first because the steps below clear the sides and overwrite slots in
    // both directions; without the copy a slot already refilled would be passed on.
    Seat before[PADCOUNT];
    for (int32_t slot = 0; slot < PADCOUNT; ++slot)
        before[slot] = SeatOf(slot);
    std::memset(gMatch.stats.padSide, PADSIDE_NONE, sizeof gMatch.stats.padSide);
    for (int32_t slot = 0; slot < PADCOUNT; ++slot)
        CTRL_StoreInput(slot, JOY_DeviceClass(DeviceOf(&gMatch.pads[slot])));
    for (int32_t slot = 0; slot < 5; ++slot) {
        if (before[slot].side == PADSIDE_NONE) continue;
        for (int32_t k = 0; k < 2; ++k) {
            if (gActiveList[k] != slot) continue;
            // This machine's active pads move up to slots 5 and 6 by their place in the list. With
            // the list {2, -1}, slot 2's seat goes to slot 5 and its entry becomes 0.
            TakeSeat(5 + k, before[slot]);
            gListEntry[5 + k] = k;
        }
    }
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t d = devices[k];
        // The other machine names these devices: only a slot of this machine may take them.
        if (!ValidSlot(d)) continue;
        // The other machine's seats, held in slots 5 and 6 until now, go to the slots of the
        // devices it names. A device of -1 means no pad in that place and is skipped.
        TakeSeat(d, before[5 + k]);
        gListEntry[d] = k;
    }
}

int32_t CTRL_GetInputFlag() {
    return gInputFlag;
}

void CTRL_SetInputFlag(int32_t flag) {
    gInputFlag = flag;
}

int32_t CTRL_StartBarrier() {
    uint8_t message[2];
    putle16(message, 0x22);
    // Sent before waiting: if both machines waited first, neither would ever see the other's
    // message.
    NET_Send(message, 2);
    const uint32_t start = timerticks();
    for (;;) {
        if (NET_LinkFailed() || ticksince(start) >= kLinkTimeoutTicks) return 0;
        uint8_t head[2];
        const int32_t length = NET_Peek(head, 2);
        if (length > 0) {
            if (length == 2 && getle16(head) == 0x22) {
                NET_Receive(head, 2);
                return 1;
            }
            // Other messages ahead of the barrier are thrown away, or the peek would show the same
            // one again until the time-out. The wait of a tick comes only when the queue is empty.
            NET_DropMessage();
            continue;
        }
        waitticks(1);
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

uint16_t CTRL_InputWordFor(int32_t device) {
    if (!gMatch.networkGame) return JOY_ReadDevice(device, 1);
    const int32_t entry = CTRL_ListEntryOfDevice(device);
    // A device in neither side's list has no place in the input records and reads as nothing held.
    if (entry < 0) return 0;
    return NET_InputWord(device, entry);
}

namespace {

// A pad's word for this step: what it holds, what it pressed since the last, the pause test.
inline void TakeWord(PadRecord &pad, int32_t device, uint16_t word, uint16_t &held,
                     uint16_t &pressed) {
    // The bits set now that were not set before: held 0x30 and word 0x50 differ in 0x60, of which
    // 0x40 is new. It has to be worked out before held is overwritten, and pressed must be stored
    // before the pause test reads it.
    const uint16_t fresh = uint16_t((pad.held ^ word) & word);
    pad.pressed = fresh;
    pad.held = word;
    // No map's pause button is the empty word: a pad that pressed nothing did not pause.
    if (fresh && PausePressed(&pad)) PAUSE_Open(device);
    held |= word;
    pressed |= fresh;
}

} // namespace

namespace {
// The pads' reader of the presses in a local game (main thread).
JoyLatch gPadLatch{};
} // namespace

void CTRL_SyncPresses() {
    JOY_LatchSync(&gPadLatch);
}

void CTRL_ReadPads() {
    uint16_t held = 0, pressed = 0;
    if (gMatch.networkGame) {
        for (PadRecord &pad : gMatch.pads) {
            const int32_t device = DeviceOf(&pad);
            TakeWord(pad, device, CTRL_InputWordFor(device), held, pressed);
        }
    } else {
        // Off a network game a device past the joysticks found reads 0 (as JOY_ReadDevice
        // answers it), without asking: most pads of a game name one. Such a pad holds and
        // presses nothing and cannot pause, which is all TakeWord would make of the 0.
        // Each press made since the last step reaches this one's words, however short.
        const int32_t devices = JOY_DeviceCount();
        // Taken once ahead of the loop, so that all pads of the step read from the same latch.
        JOY_LatchTake(&gPadLatch);
#pragma GCC unroll 8
        for (PadRecord &pad : gMatch.pads) {
            const int32_t device = DeviceOf(&pad);
            if (device >= devices) {
                pad.pressed = pad.held = 0;
                continue;
            }
            TakeWord(pad, device, JOY_ReadDeviceLatched(device, &gPadLatch), held, pressed);
        }
    }
    gHeld = held;
    gPressed = pressed;
    if (gHeld && gMatch.demoGame) gMatch.endCode = ENDCODE_ABANDONED;
    if ((gHeld & 0x10) && gMatch.simulatedGame) gMatch.endCode = ENDCODE_ABANDONED;
    // Must follow the loop: the consumed frame may move on here, and a pad read afterwards could
    // get the next frame's word while the others had this one's.
    if (gMatch.networkGame) NET_StepConsumed();
}

uint16_t CTRL_GetInputWord(const PadRecord *pad) {
    return pad ? pad->held : 0;
}

uint16_t CTRL_GameHeld() {
    return gHeld;
}

uint16_t CTRL_GamePressed() {
    return gPressed;
}

// ---------------------------------------------------------------------------------------------
// The stick

int32_t PAD_SlotDirection(const PadRecord *pad) {
    // Directions run round the circle in eighths, and 8 is none. Stick bits 1 and 4 alone give 0
    // and 2, and both together (5) give 1, the diagonal between them.
    return pad ? kDirections[pad->held & kStick] : PAD_NONE_DIRECTION;
}

int32_t PAD_Direction(const FieldPlayer *figure) {
    return figure ? PAD_SlotDirection(figure->pad) : PAD_NONE_DIRECTION;
}

int32_t PAD_ViewDirection(const FieldPlayer *figure) {
    const int32_t d = PAD_Direction(figure);
    // None has to leave early, since the masks below would turn it into a real direction. It also
    // covers a missing figure or pad, so the far-view test gets a pad that exists.
    if (d == PAD_NONE_DIRECTION) return d;
    // The mask wraps the turned direction into 0 to 7: direction 1 with sector 3 gives -2, which
    // becomes 6. A network game turns by half a circle or not at all, by the pad's own view mode.
    if (!gMatch.networkGame) return (d - CAM_UpdateSectorChoice()) & 7;
    return FarView(figure->pad) ? (d - 4) & 7 : d;
}

int32_t PAD_Base(const PadRecord *pad) {
    if (!pad) return PAD_NONE_BASE;
    // A stick bit pressed this step outranks those still held, so rolling from right to up gives
    // up at once. Among several bits the order is right, up, left, down.
    const uint32_t bits = (pad->pressed & kStick) ? pad->pressed : pad->held;
    static constexpr int32_t kNormal[4] = {1, 2, 3, 0}; // right, up, left, down
    static constexpr int32_t kFar[4] = {3, 0, 1, 2};
    const int32_t *bases = FarView(pad) ? kFar : kNormal;
    if (bits & PAD_RIGHT) return bases[0];
    if (bits & PAD_UP) return bases[1];
    if (bits & PAD_LEFT) return bases[2];
    if (bits & PAD_DOWN) return bases[3];
    return PAD_NONE_BASE;
}

int32_t PAD_FigureBase(const FieldPlayer *figure) {
    return figure ? PAD_Base(figure->pad) : PAD_NONE_BASE;
}

int32_t PAD_FigurePointsAtBase(const FieldPlayer *figure, int32_t base) {
    int32_t pointed = PAD_NONE_BASE;
    if (figure && figure->pad) {
        const PadRecord *pad = figure->pad;
        const uint32_t bits = pad->pressed ? pad->pressed : pad->held;
        if (bits & PAD_RIGHT)
            pointed = 1;
        else if (bits & PAD_UP)
            pointed = 2;
        else if (bits & PAD_LEFT)
            pointed = 3;
        else if (bits & PAD_DOWN)
            pointed = 0;
    }
    // No base asked for is answered 1 whatever the stick does. Unlike PAD_Base, the view is not
    // considered here.
    return pointed == base || base == PAD_NONE_BASE ? 1 : 0;
}

int32_t PAD_ActionState(const PadRecord *pad) {
    if (!pad) return 0;
    const uint32_t *map = Map(pad);
    // 2 for a new press of one of these buttons, 1 for a pad without one; 0 is kept for no pad at
    // all.
    return Has(pad->pressed, map[29] | map[9] | map[10] | map[11] | map[12]) ? 2 : 1;
}

int32_t PAD_FigureActionState(const FieldPlayer *figure) {
    return figure ? PAD_ActionState(figure->pad) : 0;
}

int32_t PAD_DirChoice(const PadRecord *pad) {
    if (!pad) return PAD_NONE_CHOICE;
    const uint16_t held = pad->held;
    // The first held stick bit in the order up, down, left, right, as a place in 0, 1, 2, 4, 8.
    const int32_t place = (held & PAD_UP)      ? 1
                          : (held & PAD_DOWN)  ? 2
                          : (held & PAD_LEFT)  ? 4
                          : (held & PAD_RIGHT) ? 3
                                               : 0;
    const uint8_t *choices = FarView(pad) ? kChoicesFar : kChoicesNormal;
    // The first five entries serve while 0x800 is held, the last five otherwise. In the normal
    // view, up gives choices[1] = 2 with it and choices[6] = 3 without.
    int32_t choice = choices[(held & 0x800) ? place : place + 5];
    const FieldPlayer *pitcher = gMatch.figPitcher;
    if ((choice == 6 || choice == 7) && pitcher && pitcher->lineup &&
        PLAYERINFO_Throws(*pitcher->lineup))
        choice = 13 - choice; // a left-handed pitcher's sides change places
    return choice;
}

int32_t PAD_FigureDirChoice(const FieldPlayer *figure) {
    return figure ? PAD_DirChoice(figure->pad) : PAD_NONE_CHOICE;
}

void PAD_ClearMapped0(PadRecord *pad, int32_t flag) {
    // Held is left alone on purpose of the next read: as the button still counts as down, keeping
    // it pressed does not produce a new press in the following step.
    if (pad && flag == 1) pad->pressed = uint16_t(pad->pressed & ~Map(pad)[0]);
}

// ---------------------------------------------------------------------------------------------
// Actions

int32_t PAD_Query(const PadRecord *pad, int32_t family, int32_t action) {
    if (!pad) return 0;
    switch (family) {
    case 1: return action >= 1 && action <= 50 ? Family1(pad, action) : 0;
    case 2: return Family2(pad, action);
    case 3: return Family3(pad, action);
    case 4: return Family4(pad, action);
    case 5: return Family5(pad, action);
    default: return 0;
    }
}

int32_t PAD_QuerySide(int32_t side, int32_t family, int32_t action) {
    if (family < 1 || family > 5) return 0;
    // Only the first slot of the side is asked, and its answer stands even when it is 0 and a
    // later slot would say 1. Side -1 asks slot 0.
    for (int32_t slot = 0; slot < PADCOUNT; ++slot)
        if (side == -1 || gMatch.stats.padSide[slot] == side)
            return PAD_Query(&gMatch.pads[slot], family, action);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The position-flag matrix

int32_t CTRL_TestPosFlag1(int32_t s, int32_t c, int32_t k) {
    const uint16_t *w = PositionWord(s, k);
    return w && ValidSlot(c) && (*w & Flag1(c)) ? 1 : 0;
}

int32_t CTRL_TestPosFlag2(int32_t s, int32_t c, int32_t k) {
    const uint16_t *w = PositionWord(s, k);
    return w && ValidSlot(c) && (*w & Flag2(c)) ? 1 : 0;
}

void CTRL_ClearPosFlag1(int32_t s, int32_t c, int32_t k) {
    if (uint16_t *w = PositionWord(s, k); w && ValidSlot(c)) *w = uint16_t(*w & ~Flag1(c));
}

void CTRL_ClearPosFlag2(int32_t s, int32_t c, int32_t k) {
    if (uint16_t *w = PositionWord(s, k); w && ValidSlot(c)) *w = uint16_t(*w & ~Flag2(c));
}

void CTRL_SetPosFlag1(int32_t s, int32_t c, int32_t k) {
    if (uint16_t *w = PositionWord(s, k); w && ValidSlot(c)) *w = uint16_t(*w | Flag1(c));
}

void CTRL_SetPosFlag2(int32_t s, int32_t c, int32_t k) {
    if (uint16_t *w = PositionWord(s, k); w && ValidSlot(c)) *w = uint16_t(*w | Flag2(c));
}

void CTRL_PosFlag1To2(int32_t s, int32_t c, int32_t k) {
    // Flag 2 is set whether or not there was a claim to clear, which is how
    // CTRL_BarFromAllPositions bars a slot from positions it never held.
    CTRL_ClearPosFlag1(s, c, k);
    CTRL_SetPosFlag2(s, c, k);
}

void CTRL_SetSolePosFlag1(int32_t s, int32_t c, int32_t k) {
    uint16_t *w = PositionWord(s, k);
    if (!w || !ValidSlot(c)) return;
    // Takes the claim from all slots but leaves the others' bars. For slot 1, word 0x0009 (slot
    // 0's claim, slot 1's bar) becomes 0x0008, then loses the bar and ends as 0x0004.
    for (int32_t other = 0; other < PADCOUNT; ++other)
        *w = uint16_t(*w & ~Flag1(other));
    *w = uint16_t((*w & ~Flag2(c)) | Flag1(c));
}

void CTRL_ClearAllPosFlag1(int32_t s, int32_t c) {
    for (int32_t k = 0; k < 9; ++k)
        CTRL_ClearPosFlag1(s, c, k);
}

void CTRL_ClearAllPosFlag2(int32_t s, int32_t c) {
    for (int32_t k = 0; k < 9; ++k)
        CTRL_ClearPosFlag2(s, c, k);
}

void CTRL_BarFromAllPositions(int32_t s, int32_t c) {
    for (int32_t k = 0; k < 9; ++k)
        CTRL_PosFlag1To2(s, c, k);
}

void CTRL_ClearOtherSidesFlags(int32_t s) {
    const int32_t side = s ? 1 : 0;
    for (int32_t c = 0; c < PADCOUNT; ++c) {
        // Slots without a side lose their flags here too, as they do not match either.
        if (gMatch.stats.padSide[c] == side) continue;
        CTRL_ClearAllPosFlag1(side, c);
        CTRL_ClearAllPosFlag2(side, c);
    }
}

void CTRL_ClearPosFlags() {
    std::memset(gMatch.padPositionMask, 0, sizeof gMatch.padPositionMask);
}

int32_t CTRL_MayControl(int32_t s, int32_t c, int32_t k) {
    if (!ValidSlot(c) || gMatch.pads[c].controlKind == 3) return 0;
    // Only the nine fielding positions have flags: the tenth man (a runner batting for the
    // pitcher) is anyone's.
    const uint16_t *w = PositionWord(s, k);
    if (!w || *w == 0) return 1;
    // 0x5555 picks out the claims of all slots. For slot 1, word 0x0001 is slot 0's claim and
    // refuses; 0x0002 only bars slot 0, so slot 1 may control.
    const uint16_t othersClaim = uint16_t(*w & 0x5555 & ~Flag1(c));
    if (othersClaim || (*w & Flag2(c))) return 0;
    return 1;
}

int32_t CTRL_PositionOwner(int32_t s, int32_t k) {
    const uint16_t *w = PositionWord(s, k);
    if (!w) return -1;
    // If several slots claim the position, the lowest one is named; -1 means that nobody claims it
    // or that the position has no flags.
    for (int32_t c = 0; c < PADCOUNT; ++c)
        if (*w & Flag1(c)) return c;
    return -1;
}
