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

// The controller kinds as the batting, pitching and fielding formulas read them. Kind 0 is the
// easiest pad (the swing's timing is not stretched, the pitch steers less against it), 1 the
// middle one, 2 the hardest; kind 3 steers no figure. In the derby and the practices every
// figure counts as kind 0 and none as 1 or 2. Otherwise a figure without a slot (or none)
// counts as kind 1 and not as 0 or 2, so the computer's figures meet the middle kind's rules.
// They read only the pad record and the play mode, so they stand here, where the play code
// and game flow both reach them.
int32_t CTRL_FigureKindIs0(const FieldPlayer *figure);
// The slot's device layout, which chooses prompts, help and button labels: 0 the keyboard's,
// 1 to 3 other keyboard-like devices, 4 the gamepad's (other values take the keyboard's
// labels). Null: 0.
int32_t CTRL_GetDeviceLayout(const PadRecord *pad);
int32_t CTRL_FigureKindIs1(const FieldPlayer *figure);
int32_t CTRL_FigureKindIs2(const FieldPlayer *figure);
