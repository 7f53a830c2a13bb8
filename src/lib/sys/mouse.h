// The mouse: the position and buttons that the window thread reports, kept inside limits, and
// the read, show and hide operations that the software pointer (lib/gfx/pointer) takes over.
//
// Positions are in the display's picture (the window may show it scaled). Limits are a box
// like a clip box: the right and bottom limits are not reached (the position stays below them).
#pragma once

#include <atomic>
#include <cstdint>

// Resets the state: position (0, 0), limits from the published screen size, pointer shown
// count 0, the mouse on, and the library's own read, show and hide operations.
void initmouse();
bool mouseinitialised();
// The display publishes its picture's size here: the default limits.
void setmousescreen(int32_t width, int32_t height);

// Stores the limits and moves the position inside them.
void setmouselimits(int32_t left, int32_t top, int32_t right, int32_t bottom);
void getmouselimits(int32_t *left, int32_t *top, int32_t *right, int32_t *bottom);
// Each output optional.
void getmouse(int32_t *buttons, int32_t *x, int32_t *y);
// The presses of the left button counted as they were reported (wrapping): a reader that keeps
// the count it saw knows of a press made and let go between two of its looks.
uint32_t mousepresses();
// Moves the position (kept inside the limits) and the system's pointer with it.
void setmousepos(int32_t x, int32_t y);

// From the window thread's mouse handlers (buttons 1 left, 2 right, 4 middle): once the mouse
// is set up, stores the position (kept inside the limits; the system's
// pointer is put back when it was outside) and the buttons; with callhook set, calls the
// mouse hook with the buttons.
void mousemoved(int32_t x, int32_t y, int32_t buttons, int32_t callhook);
using mousehookfunc = void (*)(int32_t buttons);
void setmousehook(mousehookfunc hook);

// The published mouse: what the last read saw.
extern std::atomic<int32_t> mousex, mousey, mousebuttons;

// The operations: read publishes the position and buttons and returns the buttons; show and
// hide raise and lower the shown count (the software pointer draws and removes itself too).
struct mouseoperations {
    int32_t (*read)();
    void (*show)();
    void (*hide)();
};
extern mouseoperations mouseops;
int32_t readmouse();
void showmouse();
void hidemouse();
// The library's own operations, which the pointer calls from its own.
int32_t mousereadplain();
void mouseshowplain();
void mousehideplain();
// Times shown less times hidden.
int32_t mouseshowncount();
