// The controller slot record (PadRecord): eight of them live in the in-game state block.
//
// The slots' operations (reading the devices, the action tests, the position flags) belong to
// game flow's pads; the record lives here, with the state block that holds it and the figures
// that point at it.
#pragma once

#include <cstdint>

struct FieldPlayer;

constexpr int PADCOUNT = 8;
constexpr uint8_t PADSIDE_NONE = 2; // a pad's side byte: 0 home, 1 visitors, 2 not playing

// Pad bits: the stick in bits 0-3, buttons above.
enum : uint16_t {
    PAD_UP = 0x1,
    PAD_DOWN = 0x2,
    PAD_RIGHT = 0x4,
    PAD_LEFT = 0x8,
    PAD_STICK = 0xF,
};

// The device word: bits 0-3 the device index, bits 4-7 the slot's second number, bit 8 the
// lock flag (runner switching is skipped while it is set).
enum : uint32_t {
    PADDEV_INDEXMASK = 0xFu,
    PADDEV_MODESHIFT = 4,
    PADDEV_MODEMASK = 0xF0u,
    PADDEV_LOCK = 0x100u,
};

struct PadRecord {
    FieldPlayer *figure;       // the figure this slot steers now, null none
    uint16_t pressed;          // bits set now and clear in the step before
    uint16_t held;             // this step's input word
    uint16_t configuration;    // button configuration 0..4 of the device
    const uint32_t *buttonMap; // the configuration's 30-word map
    uint8_t controlKind;       // 0..3; 3 takes no figure
    uint32_t deviceWord;       // PADDEV_*
};
