// The mouse position and buttons that the window thread reports.
#pragma once

#include <cstdint>

// Resets the position to (0, 0) and the buttons, and marks the mouse present; from then on
// the position comes from the window.
void initmouse();
bool mouseinitialised();
// From the window thread's mouse handlers: stores the position and buttons (1 left, 2 right,
// 4 middle); with callhook set, calls the mouse hook with the buttons.
void mousemoved(int32_t x, int32_t y, int32_t buttons, int32_t callhook);
// Each output optional.
void getmouse(int32_t *buttons, int32_t *x, int32_t *y);
using mousehookfunc = void (*)(int32_t buttons);
void setmousehook(mousehookfunc hook);
