// A second client of the X server that acts as the user and the window manager would: it finds
// a window by its title, types keys into it and asks it to close. End-to-end tests drive the
// real window with it. Everything fails (false) where there is no X server or no Xlib.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

bool xdriveropen();
void xdriverclose();
// Finds a top-level window whose title is title; the title the server holds goes to found.
bool xfindwindow(const char *title, uint64_t &window, char *found, int foundsize);
// Gives the window the input focus.
bool xfocus(uint64_t window);
// Presses (and releases) the key of a key symbol name ("a", "Escape").
bool xsendkey(uint64_t window, const char *keysym, bool down);
// Moves the pointer to (x, y) of the window, as the user's mouse does.
bool xmovepointer(uint64_t window, int x, int y);
// Presses or lets go of a mouse button (1 left, 2 middle, 3 right) at (x, y) of the window.
bool xsendbutton(uint64_t window, int x, int y, int button, bool down);
// Sends the close request that a window manager sends when the user closes the window.
bool xsendclose(uint64_t window);
// Destroys the window, as another client may do to any window of the server.
bool xdestroy(uint64_t window);
// The window's pixels as the X server shows them: width x height values 0xRRGGBB, rows top
// first (a screenshot taken from outside the program).
bool xgrab(uint64_t window, int width, int height, std::vector<uint32_t> &out);

} // namespace testsupport
