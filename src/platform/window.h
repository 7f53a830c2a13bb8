// The window and its event stream.
//
// One thread, the window thread, owns the window: it calls windowsystemstart, creates the
// window, waits for events and ends with windowsystemstop. Every call here except windowwake,
// headlesspush and the backend switch belongs to that thread. Keys arrive as PC set-1 scan
// codes with the extended (0xE0) flag, characters as code points after their key.
//
// Two backends: SDL2 (a real window) and a headless one whose events a test scripts.
#pragma once

#include <cstdint>

namespace plat {

enum class WindowBackend : uint8_t { Sdl, Headless };

// Chooses the backend for the next window thread (default: SDL).
void setwindowbackend(WindowBackend backend);
WindowBackend windowbackend();
// Whether the windows of this program can be seen: not on an SDL driver without a screen
// ("dummy", "offscreen"). The headless backend is the scripted display of tests and counts.
bool windowsvisible();

enum class EventType : uint8_t {
    None,
    Key,         // down, scan, extended, repeat, mods
    Char,        // character, scan and extended of the key that typed it
    MouseMove,   // x, y, buttons
    MouseButton, // down, button (1 left, 2 right, 4 middle), clicks, x, y, buttons
    Focus,       // down: gained
    Close,       // the user or the system asks the window to close
    Moved,       // x, y: the client area's position on the screen
    Resized,     // x, y: the client area's new width and height
    Exposed,     // the window must be redrawn
    Wake,        // windowwake was called
    DisplayLost, // the connection to the display is gone (its X server ended): once, and then
                 // no window call reaches the display any more
};

// Modifier and lock state carried by key events.
enum : uint16_t {
    MOD_SHIFT = 1,
    MOD_CTRL = 2,
    MOD_ALT = 4, // the left Alt (the right one may be AltGr)
    MOD_NUMLOCK = 8,
    MOD_CAPSLOCK = 16,
};

struct WindowEvent {
    EventType type = EventType::None;
    bool down = false;
    bool extended = false;
    bool repeat = false;
    uint8_t scan = 0;
    uint8_t button = 0;
    uint8_t clicks = 0;
    uint8_t buttons = 0;
    uint16_t mods = 0;
    uint32_t character = 0;
    int32_t x = 0;
    int32_t y = 0;
};

struct WindowRequest {
    const char *title = "";
    int32_t x = 0, y = 0; // client position; ignored when centred
    bool centred = true;
    int32_t width = 640, height = 480;
    bool fullscreen = false;
    bool visible = true;
};

// Window thread: starts and stops the window system. Start fails (false) when no display can
// be had; the reason goes to the debug output.
bool windowsystemstart();
void windowsystemstop();

// Window thread: the one window. Create returns a non-zero id, 0 on failure.
uint32_t windowcreate(const WindowRequest &request);
void windowdestroy();
void windowshow(bool visible);
void windowsettitle(const char *title);
void windowsetrect(int32_t x, int32_t y, int32_t width, int32_t height);
void windowsetfullscreen(bool fullscreen);
void windowraise();
void windowshowcursor(bool visible);
// Moves the pointer to a client point.
void windowwarpmouse(int32_t x, int32_t y);
// The desktop's size, for centring.
void desktopsize(int32_t &width, int32_t &height);

// Window thread: the next event, waiting up to timeoutms. False when none came in time.
bool windowwait(WindowEvent &event, uint32_t timeoutms);

// Any thread: makes the window thread's wait return (with a Wake event) soon.
void windowwake();

// Whether fullscreen requests are honoured: the platform setting VARNOBY_FULLSCREEN=1 turns
// them on; by default the program runs in a window.
bool fullscreenallowed();

// ---- headless backend ------------------------------------------------------------------------

// Any thread: queues a scripted event for the window thread.
void headlesspush(const WindowEvent &event);
// Queues a key press (down, the character it types when character is non-zero) or release.
void headlesskey(uint8_t scan, bool extended, bool down, uint32_t character = 0, uint16_t mods = 0);

// What the headless window looks like now.
struct HeadlessWindow {
    bool exists;
    bool visible;
    bool fullscreen;
    bool cursorvisible;
    bool screensaveroff;
    int32_t x, y, width, height;
    int32_t raises;
    int32_t warps;
    int32_t picturewidth, pictureheight; // the display mode's picture (0 before a mode)
    char title[128];
};
HeadlessWindow headlesswindow();

// ---- keys ------------------------------------------------------------------------------------

// The set-1 code of an SDL scan code: the code in the low byte, 0x100 for the extended flag;
// 0 for a key set 1 has no code for.
uint16_t set1fromsdl(int sdlscancode);

} // namespace plat
