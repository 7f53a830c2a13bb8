/*
 * Passes the window calls to the backend chosen by setwindowbackend and decides whether a screen
 * is there to show anything. ops() reads the choice at each call, so the switch belongs before the
 * window thread starts: made later, it would send the rest of that window's calls to the other
 * backend.
 */
#include "platform/window.h"

#include "platform/windowbackend.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {
std::atomic<WindowBackend> gbackend{WindowBackend::Sdl};

const WindowOps &ops() {
    return gbackend.load() == WindowBackend::Headless ? kheadlesswindow : ksdlwindow;
}
} // namespace

const WindowOps &windowbackendops() {
    return ops();
}

std::mutex &sdllock() {
    static std::mutex lock;
    return lock;
}

int sdlstart(uint32_t subsystem) {
    // The hint comes first because SDL reads it while starting. The caller holds sdllock, which is
    // not recursive and is not taken here.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(subsystem);
}

namespace {
std::atomic<bool> gscreenless{false}; // the video driver last started shows nothing

// A null name counts as a driver with a screen.
bool screenlessdriver(const char *name) {
    return name && (!std::strcmp(name, "dummy") || !std::strcmp(name, "offscreen"));
}
} // namespace

void notevideodriver(const char *name) {
    gscreenless.store(screenlessdriver(name));
}

// The environment answers even before SDL has started; gscreenless adds what was learnt from the
// driver that really started.
bool displaywanted() {
    if (gbackend.load() == WindowBackend::Headless) return false;
    return !screenlessdriver(std::getenv("SDL_VIDEODRIVER")) && !gscreenless.load();
}

bool windowsvisible() {
    return gbackend.load() == WindowBackend::Headless || displaywanted();
}

void setwindowbackend(WindowBackend backend) {
    gbackend.store(backend);
}
WindowBackend windowbackend() {
    return gbackend.load();
}

bool windowsystemstart() {
    return ops().start();
}
void windowsystemstop() {
    ops().stop();
}
uint32_t windowcreate(const WindowRequest &request) {
    return ops().create(request);
}
void windowdestroy() {
    ops().destroy();
}
void windowshow(bool visible) {
    ops().show(visible);
}
void windowsettitle(const char *title) {
    ops().settitle(title ? title : "");
}
void windowsetrect(int32_t x, int32_t y, int32_t width, int32_t height) {
    ops().setrect(x, y, width, height);
}
void windowsetfullscreen(bool fullscreen) {
    ops().setfullscreen(fullscreen);
}
void windowraise() {
    ops().raise();
}
void windowshowcursor(bool visible) {
    ops().showcursor(visible);
}
void windowwarpmouse(int32_t x, int32_t y) {
    ops().warpmouse(x, y);
}
void desktopsize(int32_t &width, int32_t &height) {
    ops().desktopsize(width, height);
}
bool windowwait(WindowEvent &event, uint32_t timeoutms) {
    return ops().wait(event, timeoutms);
}
void windowwake() {
    ops().wake();
}

// The setting is read once, and only its first character counts: "1" and "10" allow it, "true"
// does not.
bool fullscreenallowed() {
    static const bool allowed = [] {
        const char *setting = std::getenv("VARNOBY_FULLSCREEN");
        return setting && setting[0] == '1';
    }();
    return allowed;
}

} // namespace plat
