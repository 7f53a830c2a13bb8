// The frame every front-end screen runs in: the common entry and exit of a screen, the bracket
// around each frame, and the header bar: a header band at the top with the screen's title
// picture and the trivia ticker, the menu strip at the bottom (femenu.h), and the modal boxes the
// menu opens (fedialog.h).
//
// Screen areas on the 640 x 480 display: the header band, 2h rows from the top (h half the height
// of the scheme's first band picture, 0 while the band is hidden); the middle window below it,
// 480 - 2h - 56 rows, a window of its own that holds what a screen draws to stay (drawing routed
// into it between FEMENU_BeginDraw and FEMENU_EndDraw); the bottom strip, rows 424..479, a 640 x
// 56 window of its own holding the menu strip. These three are the zone manager's background
// (FEMENU_DrawFrameBars): a frame's drawing goes to the hidden page and only the rectangles marked
// dirty reach the display; a bar area is marked only when its content changed, and all three once
// after the display was set up again (the display's change counter moved).
//
// A screen's frame: FEPAD_Read, FEMENU_UpdateModal, FEMENU_Update, its own input unless
// FEMENU_IsBusy, FESCREEN_BeginFrame, its drawing, FESCREEN_EndFrame. FESCREEN_RunModal runs
// these frames for a screen with its own handlers. Main thread only.
#pragma once

#include "game/frontend/feart.h"
#include "game/frontend/fedialog.h"
#include "game/frontend/fedraw.h"

#include <cstdint>
#include <functional>

struct FEInput;

// Modal box states.
enum : int32_t {
    FEBOX_IDLE = 0,
    FEBOX_STRIP = 1, // the strip holds the pointer or a pull-down column is open
    FEBOX_DIALOG = 3,
    FEBOX_LOADSAVE = 4,
    FEBOX_OPTIONS = 5,
};

constexpr int32_t FEFRAME_STRIPTOP = 424, FEFRAME_STRIPROWS = 56;

void FESCREEN_Enter(void *archive);
void FESCREEN_Leave();
void FESCREEN_BeginFrame(FEInput *input);
void FESCREEN_EndFrame(FEInput *input);

// One screen's run of frames: the pad record it reads, and the words of its exit (done set when
// the exit countdown, FESCREEN_FadeLevel, reaches 0; exitCounter FE_EXITSTEPS once the screen
// has chosen its successor, -1 before; result the menu's answer, FEMENU_Update).
struct FEModal {
    FEInput *input = nullptr;
    int32_t done = 0;
    int32_t exitCounter = -1;
    int32_t result = 0;
};

// 1 when the screen's own input is read this frame: no menu state, no box or pull-down column
// open, and the screen neither ended nor leaving.
bool FEMODAL_TakesInput(const FEModal &m);

// A screen's handlers, each optional, each handed the run's words.
struct FEModalHandlers {
    std::function<void(FEModal &)> beforeRead; // before the pad is read (the devices' presence)
    std::function<void(FEModal &)> answer;     // after the boxes' frame: a closed box's answer
    std::function<void(FEModal &)> menu;       // in place of FEMENU_Update (a screen that holds
                                               // the menu back while its own box is open)
    std::function<void(FEModal &)> input;      // after the menu and the countdown, every frame
    std::function<void(FEModal &)> draw;       // after the menu's pending command: what stays
    std::function<void(FEModal &)> overlay;    // between FESCREEN_BeginFrame and EndFrame
};

// Runs frames until m.done: beforeRead, FEPAD_Read, FEMENU_UpdateModal, answer, FEMENU_Update
// (or menu), FESCREEN_FadeLevel, input, FEMENU_RunPendingCommand of the pending command, draw,
// FESCREEN_BeginFrame, overlay, FESCREEN_EndFrame, a wait of one tick. Enter, the pad's reset
// and the leave are the screen's own.
void FESCREEN_RunModal(FEModal &m, const FEModalHandlers &handlers);

void FEMENU_UpdateModal(FEInput *input);
// Marks the bar areas whose content changed (all three after the display changed).
void FEMENU_InvalidateBars();
// What the last FEMENU_InvalidateBars marked, in display pixels (count through the pointer).
const FERect *FEMENU_BarMarks(int32_t *count);
void FEMENU_RunPendingCommand(int32_t itemCode);
void FEMENU_OpenDialog(int32_t code);

// 1 while a box (states 3..5) or a pull-down column is open.
int32_t FEMENU_IsBusy();
int32_t FEMENU_IsIdle();        // box state 0
int32_t FEMENU_IsIdleOrStrip(); // box state 0 or 1
int32_t FEMENU_BoxState();

void FEMENU_BeginDraw();
void FEMENU_EndDraw();

void FEMENU_SetHeaderShape(const ShapeRef &picture);
const ShapeRef &FEMENU_GetHeaderShape();

void FEMENU_EnableBar();
void FEMENU_DisableBar();
int32_t FEMENU_BarEnabled();
void FEMENU_ShowHeader();
void FEMENU_HideHeader();
int32_t FEMENU_HeaderShown();
// The mouse pointer (the library's, drawn at each frame's flip): shown from FEART_Init to
// FEART_Release; a screen may hide it for a while. Neither nests.
void FESCREEN_ShowPointer();
void FESCREEN_HidePointer();
void FEMENU_HideCursor();
void FEMENU_DrawCursor(int32_t x, int32_t y);
int32_t FEMENU_BackRequested();
void FEMENU_SetBackRequested();
// 1 once after a dialog closed, then 0.
int32_t FEMENU_TakeSelection();
int32_t FEMENU_GetChoice();
int32_t FEMENU_GetChoice2();
int32_t FEMENU_GetBox5Word();

// The header band's height and the middle window's rows, in display pixels.
int32_t FESCREEN_BandRows();
int32_t FESCREEN_MiddleRows();
window *FESCREEN_MiddleWindow();
window *FESCREEN_StripWindow();
// The title picture's place (half-resolution) for a picture of this size in a band whose left
// part is bandWidth wide and h high.
void FESCREEN_CentreTitle(int32_t bandWidth, int32_t h, int32_t pictureWidth, int32_t pictureHeight,
                          int32_t *x, int32_t *y);

// Two picture routines no screen calls now. A picture at (0, 0) into both display pages: twice
// the music service, the hidden page, the picture drawn and marked, the flip, the window reset.
void FESCREEN_ShowFullPicture(const shape *picture);
// The loading picture: "load" of the pack the program carries (gFELoadingPack) drawn centred
// across the screen with its top at half-resolution y 200, into the current window and marked.
// 0 when the pack has not its signature or holds no such picture, else 1.
int32_t FESCREEN_DrawLoadingPicture();
// The pack: a shape bank's layout under the signature "SHPP", written by the build from the
// builder's own art (tools/mkdata/loadpackwriter).
extern const uint8_t gFELoadingPack[];
extern const size_t gFELoadingPackSize;
constexpr uint32_t FE_LOADINGPACK_SIGNATURE = 0x53485050; // "SHPP" read as a big-endian word

// The colour words of the current pixel format (set by FESCREEN_Enter). The further colour
// writes the quick-options box's labels over its green stripes: a light blue, which reads there
// and stands apart from the white and amber choices (a dark blue was lost on the dark green).
constexpr uint32_t FE_FURTHERCOLOUR16 = 0xAEFF, FE_FURTHERCOLOUR15 = 0x577F;
extern uint32_t gFEFurtherColour;

// The message dialog, the load/save box and the quick-options box the bar owns.
extern MessageDialog gFEDialog;
extern LoadSaveBox gFELoadSave;
extern QuickOptionsBox gFEQuickOptions;
