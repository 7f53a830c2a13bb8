// The front end's input: the keyboard, the joysticks and the mouse read once a frame into one
// record that screens, the menu bar and the widgets read.
//
// FEPAD_Read turns the eight input devices into a single button word: one button a frame, and
// only when one device holds exactly one button. The buttons 16, 32, 64, 128, 256 and 2048 fire
// once a push; the others (the directions among them) fire at once from rest, again after the
// repeat delay and then once every repeat period while held. The mouse gives the pointer
// (display pixels) and a click: a press counts as a click one frame after it is seen, and a
// button held on clicks again every 10 ticks, except over the menu strip or while a slider's
// thumb is dragged. The record also counts the ticks (100 a second) between reads and since the
// screen's entry (FEPAD_Reset).
//
// Coordinates of hit tests are half-resolution rectangles (x, y, width, height) of the 320 x
// 240 front-end grid; every test is strict: a point on the rectangle's border is outside.
//
// Main thread only; the devices, keys and mouse are filled by the window thread and read here
// through the library.
#pragma once

#include <cstdint>

// Button bits of the button word.
enum : int32_t {
    FEBTN_UP = 1,
    FEBTN_DOWN = 2,
    FEBTN_RIGHT = 4,
    FEBTN_LEFT = 8,
    FEBTN_SELECT = 16, // swap or select
    FEBTN_MENU = 32,   // the focus to the menu bar
    FEBTN_ACTION = 64,
    FEBTN_ACCEPT = 128,
    FEBTN_BACK = 256,
    FEBTN_PAGELEFT = 512,
    FEBTN_PAGERIGHT = 1024,
    FEBTN_ACCEPT2 = 2048, // accept, second form
    FEBTN_EXTRA1 = 4096,
    FEBTN_EXTRA2 = 8192,
};
constexpr int32_t FEBTN_ALL = 0x3FFF;     // the fourteen buttons
constexpr int32_t FEBTN_ONCE = 0x9F0;     // fire once a push
constexpr int32_t FE_NOCHOICE = 10001;    // the widgets' "nothing chosen"
constexpr int32_t FE_NOCOLUMN = 10003;    // no pull-down column open
constexpr int32_t FE_INPUTDEVICES = 8;    // device 0 the keyboard, 1..7 joysticks
constexpr int32_t FEPAD_REPEATDELAY = 16; // ticks held before a direction repeats
constexpr int32_t FEPAD_REPEATPERIOD = 7; // ticks between repeats
constexpr int32_t FEPAD_RECLICK = 10;     // ticks a held mouse button waits to click again

// One input device's own press and repeat state.
struct FEDeviceRecord {
    int32_t held;            // buttons held, as this record saw them press
    int32_t repeatMask;      // buttons that repeat on this device (nothing fills it)
    int32_t repeatCountdown; // ticks to the next repeat
    int32_t repeatingBit;    // the button that repeats, 0 none
    int32_t newPress;        // the button pressed this frame, 0 none
    int32_t raw;             // the device's bits this frame
};

struct FEInput {
    int32_t live;         // a mouse pointer is there
    int32_t noRepeat;     // drop a button word equal to the previous raw bits
    int32_t x, y;         // pointer, display pixels
    int32_t prevx, prevy; // pointer of the last frame
    int32_t clickx, clicky;
    int32_t pressLatch; // the press has clicked
    int32_t pressState; // 1 while the button is held and the press not spent
    int32_t minusOne;
    int32_t clickFlag; // a click happened this frame
    int32_t zero;
    int32_t buttons;     // this frame's button, 0 none
    int32_t prevRaw;     // the devices' bits of the last frame (then the last button word)
    int32_t elapsed;     // ticks since the last read
    int32_t accumulated; // ticks since FEPAD_Reset
    uint32_t stamp;      // tick of the last read
    uint32_t clickDeadline;
    FEDeviceRecord devices[FE_INPUTDEVICES];
    int32_t lastRaw;      // the devices' bits this frame, for the next read
    int32_t keyHeld;      // the keyboard's key held at the last read
    int32_t owedTaps;     // keys counted held whose queued press has not been taken yet
    int32_t pointerDown;  // the mouse button was down at the last read
    int32_t pressSpent;   // the button held since an earlier screen: no click until let go
    uint32_t pressCount;  // the mouse's count of presses at the last read (mousepresses)
    int32_t pressCounted; // pressCount holds a count (a record's first read takes it)
};

// The front end's one input record.
extern FEInput gFEInput;

// Two front-end states the pointer's click rule reads: the menu strip holds the pointer, and a
// slider's thumb is being dragged. While either is set a held button never clicks again.
extern int32_t gFEStripHoldsPointer;
extern int32_t gFEDragging;

// Sets up the mouse and keyboard and the record: pointer (160, 120), no buttons, the no-repeat
// guard on; live when a mouse is there (the library's pointer, set up here, is the one the
// front end shows).
void FEPAD_InitPointer(FEInput *input);
void FEPAD_Read(FEInput *input);
// Waits, a second at most, until no device shows a button (the front end's music served
// meanwhile when asked). The key that chose what comes next is often still down: a simulated
// game is abandoned when a device shows Enter's button between innings, and the movie player
// takes a held accepting button for a wish to skip.
void FEPAD_WaitForRest(bool serveMusic);
// Elapsed and accumulated ticks 0, the stamp now, no button word, pending keys flushed. A click
// not taken goes, and a mouse button still held from the screen before clicks no more until it
// is let go: a click acts once, on the screen where it was made. The pointer's place and the
// mouse's count of presses are taken as they stand, so a press or a move made before the reset
// (in a game between two screens too) neither clicks nor counts as a move here.
void FEPAD_Reset(FEInput *input);
// The mouse button held now has done its work: it neither clicks again nor counts as pressed
// until it is let go (what a box closed by a click leaves under the pointer is not clicked).
void FEPAD_SpendPress(FEInput *input);
int32_t FEPAD_GetButtons(const FEInput *input);
void FEPAD_SetButtons(FEInput *input, int32_t word);
// The button word 0 and the library's key queue emptied; ClearAll also clears the click.
void FEPAD_Flush(FEInput *input);
// The button word 0 and the typed characters emptied; the key presses still queued (a quick
// tap let go before the next frame's read) stay for the frames after, one a frame.
void FEPAD_FlushTyped(FEInput *input);
void FEPAD_FlushPending(FEInput *input);
void FEPAD_ClearAll(FEInput *input);

// Takes the click: 1 and its position when the record is live and holds one (the click is then
// spent and its position -1, -1), else 0 and -1, -1.
int32_t FEPAD_TakeClick(FEInput *input, int32_t *x, int32_t *y);
void FEPAD_ClearClick(FEInput *input);
int32_t FEPAD_ClickPending(const FEInput *input);
// No click and no button word.
int32_t FEPAD_Idle(const FEInput *input);
// A click, a pointer move since the last frame, or a button word.
int32_t FEPAD_HasActivity(const FEInput *input);
int32_t FEPAD_PointerMoved(const FEInput *input);

// Hit tests on half-resolution rectangles, strict on every edge. The point test takes display
// pixels and halves them.
int32_t FEPAD_PointInRect(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t rw, int32_t rh);
int32_t FEPAD_ClickInRect(const FEInput *input, int32_t rx, int32_t ry, int32_t rw, int32_t rh);
int32_t FEPAD_PressInRect(const FEInput *input, int32_t rx, int32_t ry, int32_t rw, int32_t rh);
int32_t FEPAD_PointerInRect(const FEInput *input, int32_t rx, int32_t ry, int32_t rw, int32_t rh);

// The key-repeat ramp: step 0 resets it, step 1 adds 200 an elapsed tick up to 1000.
void FEPAD_Accelerate(FEInput *input, int32_t step);
int32_t FEPAD_Ramp();

// The repeat counters, exposed for tests.
struct FEPadCounters {
    int32_t delay, period;
};
FEPadCounters FEPAD_Counters();
void FEPAD_SetCounters(FEPadCounters counters);

// Reads a fresh record once and returns its button word (the legal screens' skip test); the
// twin reads once and drops the word (the legal screens' start).
int32_t FEPAD_PollOnce();
void FEPAD_Poll();

// The window's count of input events (windowinputevents) as the last FEPAD_Read began: that read
// saw every one of them. The front end's trace reports it after the frame that read it.
int32_t FEPAD_InputsRead();
