#include "platform/x11watch.h"

#include <SDL2/SDL.h>

#if defined(GAME_HAVE_X11)
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstring>

namespace plat {

#if defined(GAME_HAVE_X11)
namespace {
void (*ggone)() = nullptr;
// The X window SDL draws in now (the renderer may have replaced the first one).
std::atomic<unsigned long> gwindowid{0};
std::atomic<bool> gwindowgone{false};

// Xlib's default error handler prints why and calls exit(); this one only says it, and Xlib
// goes on to the end-of-connection handler below.
int ioerror(Display *) {
    std::fputs("window - the X server's connection is gone\n", stderr);
    return 0;
}

// Returning from here, instead of Xlib's default exit(), leaves the ending to the program.
void connectionlost(Display *, void *) {
    if (ggone) ggone();
}

// A protocol error. Xlib's default prints it and calls exit() from this thread, the window's,
// while the main thread draws. Another client may destroy the program's window (a tool, a
// window manager gone wrong): each call SDL makes on it then fails, and the window is as good
// as a lost display. Any other error is said and the program goes on.
int protocolerror(Display *, XErrorEvent *error) {
    const unsigned long window = gwindowid.load();
    if (window && error->resourceid == window) {
        if (!gwindowgone.exchange(true)) {
            std::fputs("window - another program destroyed the window\n", stderr);
            if (ggone) ggone();
        }
        return 0;
    }
    std::fprintf(stderr, "window - X protocol error %d (request %d.%d, resource %#lx)\n",
                 int(error->error_code), int(error->request_code), int(error->minor_code),
                 error->resourceid);
    return 0;
}
} // namespace

bool watchx11display(SDL_Window *window, void (*gone)()) {
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || std::strcmp(driver, "x11") != 0) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ggone = gone;
    gwindowid.store(info.info.x11.window);
    XSetErrorHandler(protocolerror);
    XSetIOErrorHandler(ioerror);
    XSetIOErrorExitHandler(info.info.x11.display, connectionlost, nullptr);
    return true;
}
#else
bool watchx11display(SDL_Window *, void (*)()) {
    return false;
}
#endif

} // namespace plat
