#include "platform/x11watch.h"

#include <SDL2/SDL.h>

#if defined(GAME_HAVE_X11)
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#endif

#include <cstdio>
#include <cstring>

namespace plat {

#if defined(GAME_HAVE_X11)
namespace {
void (*ggone)() = nullptr;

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
} // namespace

bool watchx11display(SDL_Window *window, void (*gone)()) {
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || std::strcmp(driver, "x11") != 0) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ggone = gone;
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
