// The modal boxes of the front end: the message dialog, the load/save box over the save games
// and lineup cards, the quick-options box, text and name entry and the label box that shows the
// typed text.
//
// Each box is a selection panel of the widget kit drawn over the screen; the header bar opens
// the message dialog, the load/save box and the quick-options box (its modal state word), the
// screens open the others. Main thread only.
#pragma once

#include "game/frontend/feslider.h"
#include "game/frontend/fewidget.h"

#include <cstdint>

struct FEInput;
struct ShapeRef;

// ---- message dialog ----------------------------------------------------------------------------

constexpr int32_t FEDIALOG_MESSAGES = 30;
constexpr int32_t FEDIALOG_WIDTH = 150, FEDIALOG_HEIGHT = 45;

struct MessageDialog {
    SelectionPanel panel;
    int32_t x, y;
    int32_t message;
    int32_t cancel; // set by the back button
};

struct DialogMessage {
    const char *lines[3];
    const char *left; // null: the button is disabled
    const char *right;
};
// Entry n of the 30 messages (the empty entry 0 for a number out of range).
const DialogMessage &FEDIALOG_Message(int32_t message);

// The panel at (x, y) in the interface colours, its two buttons labelled from the message
// (a missing label disables its button); the quit question starts on "NO". The panel stays
// closed until the caller opens it (FEPANEL_Refresh).
void FEDIALOG_Open(MessageDialog *d, int32_t x, int32_t y, int32_t message);
// Opened again at its place with another message, and shown.
void FEDIALOG_Show(MessageDialog *d, int32_t message);
void FEDIALOG_Refresh(MessageDialog *d);
// 1 once the dialog has been answered: panel.accepted tells the left button from the rest.
int32_t FEDIALOG_Update(MessageDialog *d, FEInput *input);
void FEDIALOG_Draw(MessageDialog *d);

// ---- text and name entry -----------------------------------------------------------------------

constexpr int32_t FEDIALOG_TEXTMAX = 29; // characters a typed text may hold

struct TextEntryBox {
    SelectionPanel panel;
    int32_t x, y, width;
    const char *caption;
    char *text; // the caller's buffer, at least 30 bytes
    int32_t closed;
    int32_t accepted;
    int32_t nameEntry; // both buttons disabled; drawn as the label box with its caption
};

// Takes one key from the library's idle hook: 0 for none; backspace deletes the last
// character; Tab, Enter and Escape are handed back; any other key is appended while the text
// is narrower than the box less 20 units and shorter than 29 characters. The key taken, or 0.
int32_t FEDIALOG_EditText(char *text, const TextEntryBox *box);
void FEDIALOG_OpenTextEntry(TextEntryBox *box, int32_t x, int32_t y);
void FEDIALOG_ShowTextEntry(TextEntryBox *box, const char *caption, char *text);
// 1 once closed by Tab, Enter (accepted) or Escape (not).
int32_t FEDIALOG_UpdateTextEntry(TextEntryBox *box, FEInput *input);
void FEDIALOG_DrawTextEntry(const TextEntryBox *box);
void FEDIALOG_OpenNameEntry(TextEntryBox *box, int32_t x, int32_t y, int32_t width);
void FEDIALOG_ShowNameEntry(TextEntryBox *box, const char *caption, char *text);
// 1 once any of the three closing keys was typed.
int32_t FEDIALOG_UpdateNameEntry(TextEntryBox *box, FEInput *input);

// The typed text in its box with a cursor bar behind it.
// A line shown, not edited (the other machine's chat line), is drawn without the cursor.
void FEDIALOG_DrawLabelBox(int32_t x, int32_t y, const char *text, int32_t width,
                           bool cursor = true);

// ---- load/save box -----------------------------------------------------------------------------

constexpr int32_t FELOADSAVE_X = 60, FELOADSAVE_Y = 37;
constexpr int32_t FELOADSAVE_SLOTS = 10;
enum : int32_t { FELOADSAVE_LIST = 0, FELOADSAVE_NAMING = 1, FELOADSAVE_ASKING = 2 };
enum : int32_t {
    FELOADSAVE_LOAD = 0,
    FELOADSAVE_SAVE = 1,
    FELOADSAVE_DELETE = 2,
    FELOADSAVE_CANCEL = 3
};
// The button word a closing box leaves for the header bar.
constexpr int32_t FELOADSAVE_CLOSEDWORD = 0x2001;

struct LoadSaveBox {
    int32_t x, y;
    int32_t selected;
    int32_t kind; // -1 lineup cards, 0 season, 1 playoff, 2 series, 3 exhibition
    int32_t team; // whose lineup card is saved or loaded
    char names[FELOADSAVE_SLOTS][31];
    TextEntryBox entry;
    MessageDialog dialog;
    int32_t sub;  // FELOADSAVE_LIST, _NAMING, _ASKING
    int32_t mode; // 0 save and load, 1 load only
    int32_t done; // a save or load through the box succeeded in this front-end run
    int32_t open;
    ShapeButton buttons[4]; // LOAD, SAVE, DELETE, CANCEL (ids FELOADSAVE_LOAD ..)
    ButtonGroup group;
    ShapeButton marker;
    ButtonGroup markerGroup;
};
// Set after a lineup card was loaded through the box.
extern int32_t gFELineupFileFlag;

void FELOADSAVE_Init(LoadSaveBox *box);
// code: the game-mode byte for games (0 exhibition, 1 and 4 season, 2 playoff, else series),
// -1 for lineup cards. Reads the kind's directory and opens the box on its list.
void FELOADSAVE_SetKind(LoadSaveBox *box, int32_t code);
void FELOADSAVE_SaveMode(LoadSaveBox *box);
void FELOADSAVE_LoadMode(LoadSaveBox *box);
// 0 nothing (the input flushed), 1 a game was loaded in load-only mode (the button word then
// 128), 2 the box closed (the button word FELOADSAVE_CLOSEDWORD).
int32_t FELOADSAVE_Update(LoadSaveBox *box, FEInput *input);
void FELOADSAVE_Draw(LoadSaveBox *box);

// ---- quick options -----------------------------------------------------------------------------

constexpr int32_t FEOPTIONS_ROWS = 13, FEOPTIONS_SHOWN = 8;
constexpr int32_t FEOPTIONS_X = 59, FEOPTIONS_Y = 45;
constexpr int32_t FEOPTIONS_CREDITSSLOT = 32;

struct QuickOptionsBox {
    SelectionPanel panel;
    ShapeButton rowButtons[FEOPTIONS_ROWS][4]; // label, then the choices left to right
    int32_t choiceCount[FEOPTIONS_ROWS];
    ButtonGroup rows[FEOPTIONS_ROWS]; // the choices, rightmost first (row 12: its label)
    ShapeButton done;
    ButtonGroup doneGroup;
    int32_t first;       // the first shown row, 0..5
    uint32_t volumes[4]; // menu music, SFX, crowd, announcer
    Slider slider;
    int32_t open;
    int32_t built;
};

void FEOPTIONS_Build(QuickOptionsBox *box);
// Opens the box on the options as they stand.
void FEOPTIONS_Open(QuickOptionsBox *box);
// 1 once the box has closed.
int32_t FEOPTIONS_Update(QuickOptionsBox *box, FEInput *input);
void FEOPTIONS_Draw(QuickOptionsBox *box);
// The choice a row shows (0 = its first from the left) and the volume a press d units into the
// track gives, with the track's half-resolution width.
int32_t FEOPTIONS_RowChoice(const QuickOptionsBox *box, int32_t row);
uint32_t FEOPTIONS_VolumeAt(int32_t d, int32_t trackWidth);
// The right edge of the fill of a volume, relative to the track's start.
int32_t FEOPTIONS_FillEnd(uint32_t volume);

// ---- join game, choose controller -------------------------------------------------------------

constexpr int32_t FEJOIN_GAMES = 5;

// The open games of the network, one to choose.
struct JoinGameBox {
    SelectionPanel panel;
    int32_t x, y;
    char (*names)[32]; // the caller's five names; empty names are no games
    int32_t selection; // -1 none
    ShapeButton refresh;
    ButtonGroup refreshGroup;
};
// The box at (80, 75), opened on the caller's list with nothing selected.
void FEDIALOG_OpenJoin(JoinGameBox *box, char (*names)[32]);
// The selection; Up and Down step among the rows that hold a game (Down takes the first row
// while none does), and the box stays open when OKAY is chosen with nothing selected.
int32_t FEDIALOG_UpdateJoin(JoinGameBox *box, FEInput *input);
void FEDIALOG_DrawJoin(JoinGameBox *box);
void FEDIALOG_CloseJoin(JoinGameBox *box);

constexpr int32_t FECONTROLLER_DEVICES = 8;
// The controllers' pictures (contrlrs.psh of the choose-controller and practice archives):
// picture row x 5 + mode, row 0 the keyboard, 1 a pad of eight or nine buttons, 2 a pad of four
// to seven (and the gamepad, layout 4), 3 a joystick, 4 the other machine's pad; display pixels.
constexpr int32_t FECONTROLLER_PICTUREWIDTH = 64, FECONTROLLER_PICTUREHEIGHT = 36;
// The picture of a device layout (0..4) in a controller mode (0..4), the other machine's pads
// on row 4; anything beyond the tables takes the first of its kind.
int32_t FEDIALOG_ControllerPicture(int32_t layout, int32_t mode, int32_t remote);

// Which input device steers the practised player.
struct ControllerBox {
    SelectionPanel panel;
    int32_t x, y;
    int32_t enabled[FECONTROLLER_DEVICES];  // the device is there
    uint16_t buttons[FECONTROLLER_DEVICES]; // its word as last read
    int32_t chosen;                         // -1 none
    char player[32];                        // upper-cased, fitted to 71 units
    // The caller's controller pictures (by FEDIALOG_ControllerPicture) and how many it has; none:
    // each device's number stands in.
    const ShapeRef *pictures;
    int32_t pictureCount;
};
void FEDIALOG_OpenController(ControllerBox *box, int32_t x, int32_t y);
// The pictures the box shows its devices with (the caller keeps them).
void FEDIALOG_SetControllerPictures(ControllerBox *box, const ShapeRef *pictures, int32_t count);
// Reads the devices, clears the choice, names the player and opens the box.
void FEDIALOG_FillController(ControllerBox *box, int32_t team, int32_t player);
// Each present device's button 8 chooses it, 4 clears the choice. OKAY with a choice closes the
// box and gives every pad slot control kind 2; without one the box stays open. 1 once closed.
int32_t FEDIALOG_UpdateController(ControllerBox *box, FEInput *input);
void FEDIALOG_DrawController(ControllerBox *box);

// ---- set-up screens over the game link ---------------------------------------------------------
//
// Two networked machines keep a set-up screen equal by exchanging its state block each frame.
// Blocks are little-endian. The 56-byte block: u16 kind 4 at 0, u32 at 4, eight u32 at 8..36,
// u32 at 40 and 44 (compared: 4..44), u32 ready flag at 48, u32 at 52 (carried, not compared);
// its 12-byte reply: u16 kind 5, u32 at 4 (compared), u32 accepted flag at 8. The 40-byte block:
// u16 kind 3, eight u32 at 4..32 (compared), u32 ready flag at 36. A 32-byte chat line (kind 2)
// may come instead at any time. The machine whose input flag is set sends its block; the other
// answers.

// The game link as the exchange sees it (the game link's message calls and the controllers'
// input flag, installed by the program's start-up since the link stands above the front end).
// Until installed, and for each member left null, the link counts as failed.
struct FENetLink {
    int32_t (*send)(const void *data, int32_t n);
    int32_t (*receive)(void *buffer, int32_t size);
    int32_t (*peek)(void *buffer, int32_t size);
    int32_t (*nextLength)();
    int32_t (*dropMessage)();
    int32_t (*failed)();
    void (*fail)(); // ends the link: the exchange met a message it cannot trust
    int32_t (*inputFlag)();
    // Lists the open games again into five names of 32 bytes (the join-game box's REFRESH).
    void (*listGames)(char (*names)[32]);
};
void FENET_SetLink(const FENetLink &link);

constexpr int32_t FENET_CHATKIND = 2, FENET_BLOCK40KIND = 3, FENET_BLOCK56KIND = 4,
                  FENET_REPLYKIND = 5;
constexpr int32_t FENET_CHATBYTES = 32;

// A new screen's exchange: its block goes out at the next call, or, while the last block sent
// still waits for its answer, once that answer has come (it is dropped, whichever exchange).
void FENET_ResetSync();
// The 56-byte exchange, every frame. Sending side: -1 nothing answered (or a chat line taken),
// else 1 when this block's ready flag and the reply's accepted flag are both set, 0 when not.
// Answering side: the block received is taken into block (changed set when a compared field
// differs) and answered with reply; 1 when both flags are set, else 0. A chat line goes to
// chat whole (32 bytes: the kind, then the text; the last byte forced to 0) with changed set. 0 at
// once while the link has failed.
int32_t FENET_SyncBlock56(uint8_t *block, uint8_t *reply, char *chat, int32_t *changed);
// The 40-byte exchange: as above, each side sending its own block and taking the other's into
// peer.
int32_t FENET_SyncBlock40(uint8_t *block, uint8_t *peer, char *chat, int32_t *changed);
