// The software mouse pointer, drawn by the library into the page about to be shown.
//
// One of three shapes ("ptr0", "ptr1", "ptr2" of the pointer's shape bank, "mouse" by default)
// is drawn by the buttons held: none, the left or middle button, the right button alone. The
// screen under it is kept in a save-under window, so the pointer can be taken off again and the
// screen is exactly as it was. Its windows lie on a grid of 8 pixels: a move within the same
// cell only redraws the shape. The display calls the pointer before a page is shown (pageflip,
// and zoneflip for a page shown by parts); showmouse and hidemouse (lib/sys/mouse) show and
// hide it, nested, and while it is shown the system's pointer is hidden over the window.
#pragma once

#include <cstdint>

struct shape;
struct window;

// Sets the pointer up (the mouse too, when it is not) and hooks it into the display and the
// mouse's show and hide; 1 when a mouse is there. A second call only answers.
int32_t initpointer();
// Hides the pointer, unhooks it and frees its shapes and windows.
void deinitpointer();
// The shape bank to load ("mouse" by default) and the window to draw into (null: the page
// about to be shown).
void setpointerfile(const char *name);
void setpointerwindow(window *w);
// The three shapes; a missing second or third takes the one before it. Setting them sizes the
// windows to the largest and takes each hot spot from the shape's centre fields.
void getpointershapes(shape *out[3]);
void setpointershapes(shape *const in[3]);

// A picture shown by parts (zoneflip): when the pointer is shown, it is drawn onto the page at
// the mouse (what it covers saved first) and the rectangle of its windows given (each output
// optional); false when nothing was drawn. pointeroffpage puts back what it covered, so the
// page holds only what its owner drew.
bool pointeronpage(int32_t *x, int32_t *y, int32_t *width, int32_t *height);
void pointeroffpage();

// A memory window of the display's pixel type.
window *createscreenwindowptr(int32_t width, int32_t height, uint32_t memflags);

// For tests: where the pointer's windows lie and how often the screen under them was saved.
struct pointerinfo {
    int32_t placex, placey; // the windows' top-left corner (multiples of 8)
    int32_t shape;          // 0, 1, 2 of the shape drawn
    int32_t saves;          // areas saved so far
    bool drawn;             // the pointer is on the screen
};
pointerinfo pointerstate();
