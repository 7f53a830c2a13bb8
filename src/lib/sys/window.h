// The main window and its thread.
//
// One thread, the window thread, creates the main window and runs its message loop; every
// message is dispatched there, under the window-dispatch lock, to the handler that the sorted
// message table names. Other threads only post messages to it; the main thread pumps the
// system tasks while it waits for an answer, so the timer and sound keep running. Key messages
// go to the key input (keyinput.h), which fills the key-down table and the key-event queue
// that the keyboard module reads.
#pragma once

#include <atomic>
#include <cstdint>

// Window handle: the platform's window id, 0 for none.
using winhandle = uint32_t;

// The main window record, shared with the display.
struct mainwinrec {
    std::atomic<winhandle> handle{0};
    std::atomic<uint8_t> fullscreen{0};
    std::atomic<int32_t> x{0}, y{0};          // client area on the screen
    std::atomic<int32_t> width{0}, height{0}; // client size
};
extern mainwinrec mainwin;

// The window title: also names the single-instance lock. Set before start-up.
extern const char *windowtitle;
// Set by lib_activeapp: the program is the active application.
extern std::atomic<int32_t> appactiveflag;

// Window messages. Handlers of private messages pick numbers from WINMSG_USER up.
enum : uint32_t {
    WINMSG_QUIT = 1, // posted by lib_close; becomes the forceexit system task
    WINMSG_CLOSE = 2,
    WINMSG_DESTROY = 3,
    WINMSG_MOVE = 4,
    WINMSG_SIZE = 5,
    WINMSG_ACTIVATEAPP = 6, // wParam: 1 active
    WINMSG_SETFOCUS = 7,
    WINMSG_KILLFOCUS = 8,
    WINMSG_PAINT = 9,
    WINMSG_KEYDOWN = 0x100,
    WINMSG_KEYUP = 0x101,
    WINMSG_CHAR = 0x102,
    WINMSG_SYSKEYDOWN = 0x104,
    WINMSG_SYSKEYUP = 0x105,
    WINMSG_MOUSEMOVE = 0x200,
    WINMSG_LBUTTONDOWN = 0x201,
    WINMSG_LBUTTONUP = 0x202,
    WINMSG_LBUTTONDBLCLK = 0x203,
    WINMSG_RBUTTONDOWN = 0x204,
    WINMSG_RBUTTONUP = 0x205,
    WINMSG_RBUTTONDBLCLK = 0x206,
    WINMSG_MBUTTONDOWN = 0x207,
    WINMSG_MBUTTONUP = 0x208,
    WINMSG_MBUTTONDBLCLK = 0x209,
    WINMSG_USER = 0x400,
    WINMSG_INITGRAPHICS = 1124,   // graphics start-up request
    WINMSG_SETDISPLAYMODE = 1125, // display-mode request, wParam the mode (-1 the default)
    WINMSG_STOPTHREAD = 1126,     // closes the window and ends the window thread
    WINMSG_WINDOWOP = 1127,       // the window thread's own requests (wParam the operation)
};

// Key messages: wParam the virtual key, lParam the repeat count (bits 0..15), the scan code
// (bits 16..23) and the extended flag (bit 24). Character messages: wParam the character.
// Mouse messages: lParam x (low 16 bits) and y (high 16 bits), wParam the buttons held
// (1 left, 2 right, 4 middle). Move: lParam the client position; size: lParam the client size.
constexpr intptr_t KEYLPARAM(uint32_t repeat, uint8_t scan, bool extended) {
    return intptr_t((repeat & 0xFFFF) | (uint32_t(scan) << 16) | (extended ? 1u << 24 : 0));
}
constexpr intptr_t POINTLPARAM(int32_t x, int32_t y) {
    return intptr_t(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16));
}

// A handler: the main window record, the window, wParam, where to put the result, lParam.
// Returns non-zero when it handled the message.
using winmsghandler = int32_t (*)(mainwinrec *win, winhandle window, uintptr_t wparam,
                                  intptr_t *result, intptr_t lparam);
constexpr int MAXWINMSGHANDLERS = 128;

// Adds, replaces, or with a null handler removes the handler of message. 1 when the table
// changed; 0 when a null handler finds no entry or the table is full.
int32_t setwinmsghandler(uint32_t message, winmsghandler handler);
winmsghandler findwinmsghandler(uint32_t message);
// The number of handlers and the message of entry i (in the table's order), for tests.
int32_t winmsghandlercount();
uint32_t winmsghandlermessage(int32_t i);

// Queues a message for the window thread (before the window exists too); synchronous messages
// go ahead of posted ones. 1 on success, 0 when the queue is full.
int32_t sendwinmessage(uint32_t message, uintptr_t wparam, intptr_t lparam, int32_t synchronous);

void lockwindispatch();
void unlockwindispatch();

// Called with 0 when the program loses the input focus and 1 when it gains it.
using focushookfunc = void (*)(int32_t gained);
void setfocushook(focushookfunc function);

// The single-instance check. 0 for the first copy (it keeps the lock for its lifetime). A
// second copy asks the first to come forward and, the exit-on-duplicate switch being on, ends
// through the shutdown list; with the switch off it gets 1.
int32_t checksingleinstance(const char *title);
extern bool exitonduplicate;

// Opens the main window on a new window thread and returns its handle, or 0.
winhandle openmainwindow(int32_t width, int32_t height, int32_t fullscreen);
// Stops the window thread and waits (pumping the system tasks) until the window is gone.
void closemainwindow();
void setwindowrect(int32_t x, int32_t y, int32_t width, int32_t height);
void centrewindow(int32_t width, int32_t height);
void fullscreenwindow();
// Hides (non-zero) or shows the main window.
void hidemainwindow(int32_t hide);
winhandle getmainhwnd();
// While the library draws a pointer of its own (non-zero) the system's pointer is hidden over
// the window, so that the player sees one; 0 shows the system's again (not in full screen).
// Any thread: the window thread carries it out, and a window opened later starts so.
void hidesystempointer(int32_t hide);
// Moves the pointer to the window's client point (x, y) and hides it.
void setmousepos(winhandle window, int32_t x, int32_t y);

// How many key, character and pointer events (moves and buttons) the window thread has handed
// to their handlers so far: a frame that reads the input after the count was n has seen all n.
// Any thread. With the front end's trace on (plat::frontendtrace) the window thread writes
// "front end: input n tick t" to standard output after each (t: the timer's ticks then), so a
// driver outside can tell when the program has taken what it sent, and how long it saw a key
// held.
int32_t windowinputevents();

// The system task that a quit message queues: resets the display and runs the shutdown list.
int32_t forceexit(int32_t argument, uint32_t late);

// Set by the display: releases its hold on the window before the window thread closes it,
// redraws after an expose, and resets the current window (resetwindow) before forceexit runs
// the shutdown list. The library's base may not call the graphics library itself.
extern void (*disposedisplayhook)();
extern void (*repainthook)();
extern void (*resetdisplayhook)();
// Non-zero while the graphics are started (the display sets it); sound refuses to start
// without them.
extern std::atomic<int32_t> graphicsinitialised;
