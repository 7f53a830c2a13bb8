// Pads and controller slots.
//
// Every human input of a game reaches the rules through eight controller slots (PadRecord, in
// the in-game state block; slot i reads device i unless a network game seats it otherwise). A
// slot is bound to an input device, to a side (or none) and, while play runs, to the figure
// it steers. Each step the slots take a fresh input word from their device and derive the
// newly pressed bits; the game asks them for numbered actions in five families, the base the
// stick points at, or one of ten choices. The position-flag matrix limits which slot may take
// which fielder: in each side's word for a position, slot c owns two bits, flag 1 (bit 2c: the
// slot claims the position, every other slot is refused) and flag 2 (bit 2c + 1: the slot is
// barred from it).
//
// A null slot answers every query with nothing: kind 4, direction 8, base 15, choice 13,
// action 0. Main thread only (the network input rings are read here, filled elsewhere).
#pragma once

#include <cstdint>

#include "game/play/padrecord.h"

struct FieldPlayer;

constexpr int32_t PAD_NONE_DIRECTION = 8;
constexpr int32_t PAD_NONE_BASE = 15;
constexpr int32_t PAD_NONE_CHOICE = 13;
constexpr uint8_t PAD_NOKIND = 4;

// ---- slots, kinds and sides -----------------------------------------------------------------

void CTRL_InitAll(uint8_t kind);
uint8_t CTRL_GetKind(const PadRecord *pad);
void CTRL_SetKind(PadRecord *pad, uint8_t kind);
int32_t CTRL_GetConfigNumber(int32_t slot);
int32_t CTRL_GetMode(int32_t slot); // bits 4-7 of the device word
// Stores a slot's configuration, its button map, and its second number (the slot for slots
// 0..4, 3 + slot mod 5 above).
void CTRL_StoreInput(int32_t slot, int32_t configuration);
// Every slot's configuration from its device's class.
void CTRL_PollAll();
// Start-up: every pad not playing, no position flags, the input tables reset, each slot on
// its own device with its configuration, control kind 0.
void CTRL_ResetPads();
// A game, derby or practice begins, or the sides change: each slot on its own device, the lock
// flag cleared, let go of its figure (and every figure of its pad); off-line the configurations
// read again; then the first slot of each side found.
void CTRL_ResetForGame();
void CTRL_FindFirstOfEachSide();
int32_t CTRL_SideHasPad(int32_t side);
void CTRL_ClearFlagBit();

// ---- devices ----------------------------------------------------------------------------------

int32_t CTRL_IsOwnIndex(int32_t device);
int32_t CTRL_IsIndex0To4(int32_t device);
int32_t CTRL_IsIndex5Or6(int32_t device);
int32_t CTRL_AtMostOneActive();
int32_t CTRL_DeviceAvailable(int32_t device);
void CTRL_ToggleActiveList(int32_t slot);
int32_t CTRL_GetActiveListEntry(int32_t k);
int32_t CTRL_ListEntryOfDevice(int32_t device);
void CTRL_ResetDeviceTables();
// The eight take-part flags of the network start (one per device).
void CTRL_SetAvailability(const int32_t words[8]);
// The network start: the local active slots take the places of the other machine's pads
// (slots 5, 6) and the two given devices (-1 none) take those slots' former settings. A device
// index outside 0..7 is refused.
void CTRL_SeatNetworkPads(const int32_t devices[2]);
int32_t CTRL_GetInputFlag();
void CTRL_SetInputFlag(int32_t flag);
// Both machines of a network game meet: a two-byte message of type 0x22 each way, other
// messages dropped meanwhile. 0 when the link fails first or the other machine does not come
// within the link's time-out; the wait pumps the system tasks.
int32_t CTRL_StartBarrier();

// ---- reading --------------------------------------------------------------------------------

// One step's reading of the eight slots: pressed edges, held words, the pause menu for a slot
// that asks for it; a held button ends a demonstration game, button 0x10 a game played
// without display.
void CTRL_ReadPads();
// A game begins: the presses made before it (the front end's, an earlier game's) are not its.
// Off-line, every press made after it reaches the pads' words at the next reading once.
void CTRL_SyncPresses();
// A device's input word for this step.
uint16_t CTRL_InputWordFor(int32_t device);
uint16_t CTRL_GetInputWord(const PadRecord *pad);
// The game-wide held and pressed words of the last reading.
uint16_t CTRL_GameHeld();
uint16_t CTRL_GamePressed();

// ---- the stick ------------------------------------------------------------------------------

// 0 up, clockwise in eighths; 8 none (up with down, left with right, or nothing).
int32_t PAD_SlotDirection(const PadRecord *pad);
int32_t PAD_Direction(const FieldPlayer *figure);
// Camera-relative: off-line the camera's sector taken off; in a network game turned half round
// when this slot sees the diamond from the far end.
int32_t PAD_ViewDirection(const FieldPlayer *figure);
// The base the stick points at: 0 home, 1 first, 2 second, 3 third, 15 none.
int32_t PAD_Base(const PadRecord *pad);
int32_t PAD_FigureBase(const FieldPlayer *figure);
int32_t PAD_FigurePointsAtBase(const FieldPlayer *figure, int32_t base);
// 0 no slot, 2 a runner or action button newly pressed, else 1.
int32_t PAD_ActionState(const PadRecord *pad);
int32_t PAD_FigureActionState(const FieldPlayer *figure);
// A choice 0..9 from the stick and button 0x800, 13 none.
int32_t PAD_DirChoice(const PadRecord *pad);
int32_t PAD_FigureDirChoice(const FieldPlayer *figure);
void PAD_ClearMapped0(PadRecord *pad, int32_t flag);

// ---- actions --------------------------------------------------------------------------------

// Family 1 (actions 1..50: runner commands, pitch choice, single buttons, pause), 2 (51..55:
// the fielder with the ball), 3 (56, 57, 71..76: runners), 4 (58..64: fielding), 5 (65..74:
// batting). 0 for a null slot, another family or an action outside the family.
int32_t PAD_Query(const PadRecord *pad, int32_t family, int32_t action);
// Asks the lowest slot of the side (any slot for side -1); 0 when none plays for it.
int32_t PAD_QuerySide(int32_t side, int32_t family, int32_t action);
// The 30-word button map of configuration 0..4; any other value gives configuration 1's.
const uint32_t *PAD_ButtonMapFor(int32_t configuration);

// ---- the position-flag matrix (side s, slot c, position k 0..8) --------------------------------

int32_t CTRL_TestPosFlag1(int32_t s, int32_t c, int32_t k);
int32_t CTRL_TestPosFlag2(int32_t s, int32_t c, int32_t k);
void CTRL_ClearPosFlag1(int32_t s, int32_t c, int32_t k);
void CTRL_ClearPosFlag2(int32_t s, int32_t c, int32_t k);
void CTRL_SetPosFlag1(int32_t s, int32_t c, int32_t k);
void CTRL_SetPosFlag2(int32_t s, int32_t c, int32_t k);
void CTRL_PosFlag1To2(int32_t s, int32_t c, int32_t k);
void CTRL_SetSolePosFlag1(int32_t s, int32_t c, int32_t k);
void CTRL_ClearAllPosFlag1(int32_t s, int32_t c);
void CTRL_ClearAllPosFlag2(int32_t s, int32_t c);
void CTRL_BarFromAllPositions(int32_t s, int32_t c);
void CTRL_ClearOtherSidesFlags(int32_t s);
void CTRL_ClearPosFlags();
int32_t CTRL_MayControl(int32_t s, int32_t c, int32_t k);
int32_t CTRL_PositionOwner(int32_t s, int32_t k);
