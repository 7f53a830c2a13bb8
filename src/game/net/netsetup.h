// Network set-up, screen slot 9: the two machines of a network game agree on the game. Each
// chooses its own club (the host's is the home side, the joiner's the visitors), the host also
// sets the game options and the stadium, both may chat, and each sets its own three volumes. The
// screens keep each other up to date every frame through the front end's 56-byte exchange; once
// both have confirmed the game's settings are written and choose controller follows.
//
// The rules (teams that never meet, the volume steps, the blocks and their checks, the settings
// written at leaving) are plain functions the tests call directly; the screen owns the drawing,
// the boxes and the exchange.
#pragma once

#include <cstdint>

struct GameOptions;

constexpr int32_t NETSETUP_TEAMS = 30;
constexpr int32_t NETSETUP_OPTIONS =
    7; // DH, errors, fielding aid, runner window, wind, radar, injuries
constexpr uint32_t NETSETUP_VOLUMESTEP = 2048;
constexpr uint32_t NETSETUP_VOLUMEFULL = 65536;
constexpr uint32_t NETSETUP_RAISELIMIT = NETSETUP_VOLUMEFULL - NETSETUP_VOLUMESTEP + 10;
constexpr uint32_t NETSETUP_MARKER = 0xFFFF; // a block of this screen
constexpr uint32_t NETSETUP_STADIUMONLY = 1; // a block of stadium select: the stadium alone
constexpr int32_t NETSETUP_CHATTICKS = 1000;

// The host's settings (kept for the whole run): the seven options in row order, a word that
// travels with them and nothing reads, and the game length 0..4 (1 to 9 innings).
struct NetHostSettings {
    uint32_t options[NETSETUP_OPTIONS] = {2, 1, 1, 1, 1, 1, 1};
    uint32_t eighth = 0;
    uint32_t length = 4;
};
extern NetHostSettings gNetHostSettings;

// The other side's position stepped by one (dir -1 or +1) over the thirty clubs, passing over
// the other side's position.
int32_t NETSETUP_StepTeam(int32_t position, int32_t other, int32_t dir);
// The sides at entry: a club outside 0..29 starts at 0; the visitors never hold the home club.
void NETSETUP_EntryTeams(int32_t *home, int32_t *visiting);

// The volume rows (0 effects, 1 music, 2 announcer), the row an arrow chose with its one step,
// and the keyboard's row 0..4.
struct NetVolumes {
    uint32_t value[3] = {0, 0, 0};
    int32_t row = 0;
    int32_t grant = 0;
    int32_t keyRow = 0;
};
// A click on volume arrow k (0..5): its row, one step granted.
void NETSETUP_VolumeArrow(NetVolumes *v, int32_t k);
// One button word: 4 raises and 8 lowers the arrow's row by a step (when granted), 16 and 64
// set the keyboard's row 0..2 to 0 and full, 1 and 2 move the keyboard's row. The row whose
// value changed, else -1.
int32_t NETSETUP_VolumeButton(NetVolumes *v, int32_t word);

// The 56-byte block (little-endian words at 4..52) and the 12-byte reply.
void NETSETUP_FillBlock(uint8_t block[56], const NetHostSettings &host, int32_t stadium,
                        int32_t hostTeam, int32_t ready);
// What the joiner takes from the host's block: every value is checked (length 0..4, DH 0..2,
// options 0/1, stadium 0..35, team 0..29, the marker 1 or 0xFFFF) before any is taken. False,
// and nothing taken, when one is out of range. A stadium-select block carries the stadium alone.
struct NetHostBlock {
    NetHostSettings host;
    int32_t stadium = 0;
    int32_t team = 0;
    uint32_t marker = 0;
};
bool NETSETUP_ReadBlock(const uint8_t block[56], NetHostBlock *out);
void NETSETUP_FillReply(uint8_t reply[12], int32_t team, int32_t ready);
// The joiner's team from a reply: -1 when it is not a club 0..29.
int32_t NETSETUP_ReadReply(const uint8_t reply[12]);

// The game's settings from the host's options and the screen's volumes (at leaving).
void NETSETUP_WriteOptions(GameOptions *o, const NetHostSettings &host, const NetVolumes &v);

// A received chat line: shown for 1,000 ticks from its arrival; a different line starts the
// time again, and the same line arriving after it vanished shows again.
struct NetChatLine {
    char text[30] = {};
    uint32_t deadline = 0;
};
void NETSETUP_TakeChat(NetChatLine *line, const char *received, uint32_t now);
// Whether the line shows now; once its time is over it is forgotten, and so is the received
// text, so that the same line coming again is new.
bool NETSETUP_ChatShown(NetChatLine *line, char *received, uint32_t now);

// ---- the screen (slot 9) ---------------------------------------------------------------------

// The controllers' input flag lives above the game link: the program installs it (until then
// this machine joins).
void NETSETUP_SetInputFlag(int32_t (*inputFlag)());
void NETSETUP_Screen(int32_t slot);
