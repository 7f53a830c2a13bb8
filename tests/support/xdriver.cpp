/*
 * Drives another program's window over one X connection, gdisplay, which xdriveropen sets and
 * xdriverclose clears; while it is null the other calls return false. A caller gets a window id
 * from xfindwindow and passes it to the rest. Keys, buttons and the close request are sent as
 * events to that window, while focus and pointer are changed on the server itself. Those calls end
 * in XSync, so the server has handled the request on return, though the program may not have
 * reacted yet. Without GAME_HAVE_X11, stubs that fail take their place.
 */
#include "support/xdriver.h"

#if defined(GAME_HAVE_X11)

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

namespace testsupport {

namespace {

Display *gdisplay = nullptr;

// The name is cut to size - 1 bytes, so search compares at most 255. The property's memory comes
// from Xlib and has to go back through XFree.
bool titleof(Window w, char *out, int size) {
    XTextProperty text;
    if (!XGetWMName(gdisplay, w, &text) || !text.value) return false;
    std::snprintf(out, size_t(size), "%s", reinterpret_cast<const char *>(text.value));
    XFree(text.value);
    return true;
}

// Walks depth first, testing a window before its children, and the first match wins. The root is
// depth 0 and names are tested down to depth 5, which allows for window managers that put a
// program's window inside frames of their own.
bool search(Window w, const char *title, Window &hit, char *found, int foundsize, int depth) {
    char name[256];
    if (titleof(w, name, sizeof name) && !std::strcmp(name, title)) {
        hit = w;
        if (found) std::snprintf(found, size_t(foundsize), "%s", name);
        return true;
    }
    if (depth > 4) return false;
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(gdisplay, w, &root, &parent, &children, &count)) return false;
    bool ok = false;
    // A match ends the loop through ok rather than a return, so the child list is still freed.
    for (unsigned int i = 0; i < count && !ok; ++i)
        ok = search(children[i], title, hit, found, foundsize, depth + 1);
    if (children) XFree(children);
    return ok;
}

// Windows come and go while the tree is searched: an error about one that vanished is not a
// reason to end the process, as Xlib's default handler would.
int ignoreerror(Display *, XErrorEvent *) {
    return 0;
}

} // namespace

bool xdriveropen() {
    if (!gdisplay) {
        // Xlib has one error handler per process, so this one also serves any other connection the
        // process opens, and it stays after xdriverclose.
        XSetErrorHandler(ignoreerror);
        gdisplay = XOpenDisplay(nullptr);
    }
    return gdisplay != nullptr;
}

void xdriverclose() {
    if (gdisplay) XCloseDisplay(gdisplay);
    gdisplay = nullptr;
}

// With no match, window and found keep what they held.
bool xfindwindow(const char *title, uint64_t &window, char *found, int foundsize) {
    if (!gdisplay) return false;
    Window hit = 0;
    if (!search(DefaultRootWindow(gdisplay), title, hit, found, foundsize, 0)) return false;
    window = hit;
    return true;
}

// True means the request was sent. A refusal by the server, such as for a window that is not
// viewable, goes to ignoreerror and does not show here.
bool xfocus(uint64_t window) {
    if (!gdisplay) return false;
    XSetInputFocus(gdisplay, Window(window), RevertToParent, CurrentTime);
    XSync(gdisplay, False);
    return true;
}

bool xsendkey(uint64_t window, const char *keysym, bool down) {
    if (!gdisplay) return false;
    KeySym sym = XStringToKeysym(keysym);
    KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(gdisplay, sym);
    // Key code 0 covers both an unknown name and a symbol that no key on this keyboard gives.
    if (!code) return false;
    XKeyEvent e{};
    e.type = down ? KeyPress : KeyRelease;
    e.display = gdisplay;
    e.window = Window(window);
    e.root = DefaultRootWindow(gdisplay);
    e.subwindow = None;
    e.time = CurrentTime;
    e.same_screen = True;
    e.keycode = code;
    // No modifiers are reported, so a symbol that needs Shift arrives as its plain key.
    e.state = 0;
    bool ok = XSendEvent(gdisplay, Window(window), True, down ? KeyPressMask : KeyReleaseMask,
                         reinterpret_cast<XEvent *>(&e));
    XSync(gdisplay, False);
    return ok;
}

bool xmovepointer(uint64_t window, int x, int y) {
    if (!gdisplay) return false;
    // A source window of None moves the pointer wherever it is now; x and y count from the target
    // window's corner.
    XWarpPointer(gdisplay, None, Window(window), 0, 0, 0, 0, x, y);
    XSync(gdisplay, False);
    return true;
}

bool xsendbutton(uint64_t window, int x, int y, int button, bool down) {
    if (!gdisplay) return false;
    XButtonEvent e{};
    e.type = down ? ButtonPress : ButtonRelease;
    e.display = gdisplay;
    e.window = Window(window);
    e.root = DefaultRootWindow(gdisplay);
    e.subwindow = None;
    e.time = CurrentTime;
    e.x = x;
    e.y = y;
    e.same_screen = True;
    e.button = unsigned(button);
    // X reports the buttons held just before the event: none for a press, the button itself for a
    // release. Button 3 gives Button1Mask << 2, which is Button3Mask. The shift needs button to be
    // at least 1.
    e.state = down ? 0 : unsigned(Button1Mask << (button - 1));
    bool ok = XSendEvent(gdisplay, Window(window), True, down ? ButtonPressMask : ButtonReleaseMask,
                         reinterpret_cast<XEvent *>(&e));
    XSync(gdisplay, False);
    return ok;
}

bool xsendclose(uint64_t window) {
    if (!gdisplay) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(window);
    e.xclient.message_type = XInternAtom(gdisplay, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(gdisplay, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers to the client that created the window, whatever
    // events it selected. That program decides whether to close.
    bool ok = XSendEvent(gdisplay, Window(window), False, NoEventMask, &e);
    XSync(gdisplay, False);
    return ok;
}

bool xdestroy(uint64_t window) {
    if (!gdisplay) return false;
    XDestroyWindow(gdisplay, Window(window));
    XSync(gdisplay, False);
    return true;
}

bool xgrab(uint64_t window, int width, int height, std::vector<uint32_t> &out) {
    if (!gdisplay || width <= 0 || height <= 0) return false;
    // The rectangle must lie inside a viewable window, else the server refuses, the image is null
    // and out stays untouched.
    XImage *image = XGetImage(gdisplay, Window(window), 0, 0, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    if (!image) return false;
    out.assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[size_t(y) * size_t(width) + size_t(x)] =
                uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return true;
}

} // namespace testsupport

#else

namespace testsupport {
bool xdriveropen() {
    return false;
}
void xdriverclose() {}
bool xfindwindow(const char *, uint64_t &, char *, int) {
    return false;
}
bool xfocus(uint64_t) {
    return false;
}
bool xsendkey(uint64_t, const char *, bool) {
    return false;
}
bool xmovepointer(uint64_t, int, int) {
    return false;
}
bool xsendbutton(uint64_t, int, int, int, bool) {
    return false;
}
bool xsendclose(uint64_t) {
    return false;
}
bool xdestroy(uint64_t) {
    return false;
}
bool xgrab(uint64_t, int, int, std::vector<uint32_t> &) {
    return false;
}
} // namespace testsupport

#endif
