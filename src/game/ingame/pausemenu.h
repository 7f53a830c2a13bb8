// The in-game pause menu: a stack of pages laid over the running game, driven by one pad (the
// owner). The module keeps the pages' stack, reads the eight pads with the menu's key repeat,
// the mouse, runs the generic item handling (selection, sub-pages, actions, choices, sliders),
// the help legend and draws the page box. The pages themselves live in pausepages.
//
// Game flow calls PAUSE_Init at a game's start, PAUSE_Update once a logic step and
// PAUSE_Open for a pad that asks for the menu; the frame display calls PAUSE_Draw. While a page
// is open gMatch.paused is set. Main thread only.
#pragma once

#include <cstdint>

#include "game/present/pausepage.h"

// What the menu needs of the pads, which game flow owns and fills in at a game's set-up. An
// empty entry answers 0 (ownIndex: every pad is this machine's; sound: SOUND_Command).
struct PauseCalls {
    uint16_t (*inputWord)(int32_t pad); // the pad's input word this step
    // 1 when this step reads the same input as the step before (the second step of a network
    // game's input frame); empty: never.
    int32_t (*inputRepeated)();
    int32_t (*ownIndex)(int32_t pad);     // the pad belongs to this machine
    int32_t (*deviceLayout)(int32_t pad); // 0 keyboard .. 4 gamepad
    int32_t (*cameraAction)(int32_t pad); // the pad gives its camera button
    int32_t (*sendChat)(const char *text);
    int32_t (*takeChat)(char *buffer); // at least 30 bytes
    void (*sound)(int32_t code);
    // The lineup page's changes: list player n into figure slot (a substitution), two figure
    // slots exchanging their fielding positions.
    int32_t (*substitute)(int32_t side, int32_t slot, int32_t n);
    void (*swapFielders)(int32_t side, int32_t a, int32_t b);
    // The controller pages: a pad's device is usable (empty: yes); a pad lets go of its figure;
    // a pad with a side and no figure takes a free one (a runner for the side at bat, else a
    // fielder); the first pad of each side found again.
    int32_t (*deviceAvailable)(int32_t pad);
    void (*releaseFigure)(int32_t pad);
    void (*linkFreeFigure)(int32_t pad);
    void (*findFirstOfEachSide)();
};
extern PauseCalls gPauseCalls;

// Menu input bits.
enum : uint16_t {
    PAUSEKEY_UP = 0x0001,
    PAUSEKEY_DOWN = 0x0002,
    PAUSEKEY_RIGHT = 0x0004,
    PAUSEKEY_LEFT = 0x0008,
    PAUSEKEY_ENTER = 0x0010,
    PAUSEKEY_TAB = 0x0020,
    PAUSEKEY_ALT = 0x0040,
    PAUSEKEY_ESCAPE = 0x0080,
    PAUSEKEY_DELETE = 0x0100,
    PAUSEKEY_COARSE1 = 0x0200,
    PAUSEKEY_COARSE2 = 0x0400,
    PAUSEKEY_CTRL = 0x0800,
    PAUSEKEY_PAGE1 = 0x1000,
    PAUSEKEY_PAGE2 = 0x2000,
};

// Sound commands of the menu.
enum : int32_t {
    PAUSESOUND_OPEN = 100,
    PAUSESOUND_CLOSE = 101,
    PAUSESOUND_ACCEPT = 102,
    PAUSESOUND_MOVE = 103,
};

void PAUSE_Init();
// Opens the menu for a pad (-1: keep the current owner).
void PAUSE_Open(int32_t pad);
void PAUSE_Update();
void PAUSE_Draw();
int32_t PAUSE_IsOpen();
PausePage *PAUSE_CurrentPage();
void PAUSE_OpenPage(PausePage *page);
PausePage *PAUSE_ClosePage();
void PAUSE_Close();
void PAUSE_EnableItem(PausePage *page, int32_t item);
void PAUSE_DisableItem(PausePage *page, int32_t item);
int32_t PAUSE_GetOwnerPad();
int32_t PAUSE_OwnerHeld();
int32_t PAUSE_OwnerPressed();
// Any pad's newly pressed word of this step (the controller pages read every pad).
int32_t PAUSE_PadPressed(int32_t pad);
int32_t PAUSE_IsHeld();
void PAUSE_ToggleHold();
// A legend drawn outside a page (the replay's controls): the table while the hold flag is set,
// else the one-line help hint, both keyed to the owner's device layout.
void PAUSE_DrawLegend(const PauseLegend &legend);
int32_t PAUSE_OwnerCanSelect();
void PAUSE_QuitGame();
// Opens the lineup page of a side at the start of a half-inning.
void PAUSE_OpenLineupPage(int32_t side);

// Steps of the update, for the pages and the tests.
void PAUSE_ReadPads();
void PAUSE_PageInput(int32_t pressed, int32_t held);
void PAUSE_CameraKeys();
// The menu's sound command (gPauseCalls.sound, else SOUND_Command).
void PAUSE_Sound(int32_t code);
// The menu started the replay that shows now; the saved camera view kind.
void PAUSE_MarkReplayStarted(int32_t savedView);
void PAUSE_SetRepeatMask(uint32_t mask);
// The main page's title line.
const char *PAUSE_Prompt();

// The page box of the last layout (screen pixels), for the mouse and the tests.
struct PauseBox {
    int32_t x, y, width, height;
    int32_t rowHeight;
    int32_t shown;
};
PauseBox PAUSE_Layout(const PausePage &page);

// Drawing for the pages: a filled rectangle and the text colours in 0xRRGGBB (the background
// is what the glyphs' edges blend into).
void PAUSE_Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb);
void PAUSE_TextColour(uint32_t rgb, uint32_t background);
// The owner pad's side (0 when it plays for none).
int32_t PAUSE_OwnerSide();
// Opens a page over the game from game flow: the menu is paused and the owner given.
void PAUSE_OpenPageFor(PausePage *page, int32_t owner);

// The mouse of this step: where it is, whether it moved, the buttons released (1 left, 2
// right). 0 while the mouse is not read (no page open).
struct PauseMouse {
    int32_t x, y;
    int32_t released;
    bool moved;
};
int32_t PAUSE_Mouse(PauseMouse *out);

// The item that sits on a shown row, -1 none.
int32_t PAUSE_ItemOfRow(const PausePage &page, int32_t row);
