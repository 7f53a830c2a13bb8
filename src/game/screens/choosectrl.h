// Choose controller, screen slot 6: each of the eight controllers that is present shows as a row
// with its picture; a controller moves left (the visiting side), to the middle (no side) or right
// (the home side) and picks its kind ("Rookie", "Pro", "All-Star", "Manager"). The menu opens
// the pre-game options (views and innings) and the positions screen of either side. In a network
// game both machines show the screen at once: each moves its own controllers, sees the other
// machine's two as pads 5 and 6, may send chat lines, and the game starts only when both have
// confirmed.
//
// The rules (sides, kinds, the network block and its checks, yesterday's results) are plain
// functions the tests call directly; the screen owns the drawing, the boxes and the link.
#pragma once

#include <cstdint>

constexpr int32_t CHOOSECTRL_PADS = 8;
constexpr int32_t CHOOSECTRL_LOCALPADS = 5; // pads 0..4 take input on this machine
constexpr int32_t CHOOSECTRL_KINDS = 4;
constexpr int32_t CHOOSECTRL_BLOCKWORDS = 10;
constexpr int32_t CHOOSECTRL_REMOTE[2] = {5, 6};
// The results list of yesterday's games: ten entries of four bytes and the end byte.
constexpr int32_t CHOOSECTRL_RESULTS = 10;

extern const char *const CHOOSECTRL_KINDLABELS[CHOOSECTRL_KINDS];

// A pad's side after a left (visiting) or right (home) button: home -> none -> visiting and
// back; left on a visiting pad and right on a home pad change nothing.
int32_t CHOOSECTRL_StepSide(int32_t side, int32_t word);
// A kind after up (one down) or down (one up), wrapping 0 <-> 3.
int32_t CHOOSECTRL_StepKind(int32_t kind, int32_t word);
// The label colour (16-bit) of a controller mode.
uint32_t CHOOSECTRL_KindColour(int32_t mode);
// The picture index of a pad: its button layout's row (layout 4 shown as 2; the other machine's
// pads row 4) x 5 + the controller mode.
int32_t CHOOSECTRL_PictureIndex(int32_t layout, int32_t mode, int32_t remote);

// The network block as words (word 0 the exchange's kind word): the sides, kinds, present flags
// and layouts of the machine's two active controllers, then its ready flag.
struct CtrlBlockEntry {
    int32_t side, kind, present, layout;
};
void CHOOSECTRL_FillBlock(int32_t words[CHOOSECTRL_BLOCKWORDS], const CtrlBlockEntry entries[2],
                          int32_t ready);
// The other machine's block is outside input: sides 0..2, kinds 0..3, layouts 0..4, present and
// ready 0 or 1. False for anything else (the link is then not trusted).
bool CHOOSECTRL_PeerValid(const int32_t words[CHOOSECTRL_BLOCKWORDS]);

// Yesterday's results from the previous day's fifteen game words: the list is cleared, then
// each played game is written after the one before as first team, second team and the two
// scores, ten at most; the list ends at the first word whose first team is negative. The byte
// after the last entry is 0xFF.
void CHOOSECTRL_CopyResults(const uint32_t words[15], uint8_t out[4 * CHOOSECTRL_RESULTS + 1]);

// ---- the screen (slot 6) ---------------------------------------------------------------------

// What the screen needs of the layers above it: the controllers' tables and the game link.
// Until installed: one controller (the keyboard), off-line.
struct ChooseCtrlHooks {
    void (*pollAll)();
    int32_t (*atMostOneActive)(); // another pad of 0..4 may take a side
    void (*toggleActiveList)(int32_t pad);
    int32_t (*activeEntry)(int32_t k); // -1 empty
    void (*resetDeviceTables)();
    void (*storeInput)(int32_t pad, int32_t layout);
    int32_t (*inputFlag)(); // this machine hosted or called
    int32_t (*deviceCount)();
    int32_t (*send)(const void *data, int32_t n);
    int32_t (*linkFailed)();
    void (*closeLink)();
    void (*failLink)(); // the other machine's block cannot be trusted
};
// Set when the question about a stored unfinished game was answered; a confirm without the
// question clears it.
extern int32_t gStoredGameAnswered;
void CHOOSECTRL_SetHooks(const ChooseCtrlHooks &hooks);
// The other machine's present flag for pads 5 and 6 in a network game, else 0.
int32_t CHOOSECTRL_RemotePadPresent(int32_t pad);
// Fills the match state's results list from the season's previous day (season games only).
void CHOOSECTRL_CopyYesterday();
void CHOOSECTRL_Screen(int32_t slot);
