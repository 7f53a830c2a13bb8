// The headless window: no screen; its events come from a script that tests write.
#include "platform/display.h"
#include "platform/windowbackend.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>

namespace plat {

namespace {

// What the window's side and the tests share; lock guards every field, and ready is signalled
// after an event is queued or woken is set. The window is only a record of what was asked of it.
struct Headless {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<WindowEvent> events;
    bool woken = false;
    HeadlessWindow window{};
    uint32_t nextid = 1;
};

// Built on first use, which the language makes thread-safe, so callers do not depend on the order
// in which globals are initialised.
Headless &state() {
    static Headless h;
    return h;
}

bool hstart() {
    return true;
}
void hstop() {}

// Starts the window's record afresh, so the raise and warp counts return to their defaults. Queued
// events and a pending wake survive, which lets a script be written before the window exists. Ids
// count up from 1 and are not reused when a window is made again.
uint32_t hcreate(const WindowRequest &request) {
    Headless &h = state();
    std::lock_guard<std::mutex> hold(h.lock);
    HeadlessWindow &w = h.window;
    w = HeadlessWindow{};
    w.exists = true;
    w.visible = request.visible;
    w.fullscreen = request.fullscreen;
    w.cursorvisible = true;
    w.screensaveroff = true;
    w.width = request.width;
    w.height = request.height;
    w.x = request.centred ? 0 : request.x;
    w.y = request.centred ? 0 : request.y;
    std::snprintf(w.title, sizeof w.title, "%s", request.title ? request.title : "");
    return h.nextid++;
}

void hdestroy() {
    Headless &h = state();
    std::lock_guard<std::mutex> hold(h.lock);
    h.window.exists = false;
    h.window.visible = false;
    h.window.screensaveroff = false;
}

// Runs change with the lock held. The mutex is not recursive, so change must not call anything
// here that locks it again; hshow loses the surfaces only after edit has returned.
template <typename F> void edit(F change) {
    Headless &h = state();
    std::lock_guard<std::mutex> hold(h.lock);
    change(h.window);
}

void hshow(bool visible) {
    edit([&](HeadlessWindow &w) { w.visible = visible; });
    // A hidden window loses its display surfaces, as the real one does.
    if (!visible) displaylosesurfaces();
}
void hsettitle(const char *title) {
    edit([&](HeadlessWindow &w) { std::snprintf(w.title, sizeof w.title, "%s", title); });
}
void hsetrect(int32_t x, int32_t y, int32_t width, int32_t height) {
    edit([&](HeadlessWindow &w) {
        w.x = x;
        w.y = y;
        w.width = width;
        w.height = height;
    });
}
void hsetfullscreen(bool fullscreen) {
    edit([&](HeadlessWindow &w) { w.fullscreen = fullscreen; });
}
void hraise() {
    edit([&](HeadlessWindow &w) {
        w.visible = true;
        ++w.raises;
    });
}
void hshowcursor(bool visible) {
    edit([&](HeadlessWindow &w) { w.cursorvisible = visible; });
}
// Counts the request and drops the position; no mouse event is queued for it.
void hwarpmouse(int32_t, int32_t) {
    edit([&](HeadlessWindow &w) { ++w.warps; });
}
// A fixed size, so results that depend on the desktop do not vary with the machine running the
// tests.
void hdesktopsize(int32_t &width, int32_t &height) {
    width = 1024;
    height = 768;
}

void hsetpicture(int32_t width, int32_t height, int32_t scale) {
    edit([&](HeadlessWindow &w) {
        w.picturewidth = width;
        w.pictureheight = height;
        // A fullscreen window keeps its size whatever the picture. Otherwise a 320x200 picture at
        // scale 2 makes the window 640x400.
        if (!w.fullscreen) {
            w.width = width * scale;
            w.height = height * scale;
        }
    });
}
void hpresentwake() {}

bool hwait(WindowEvent &event, uint32_t timeoutms) {
    Headless &h = state();
    std::unique_lock<std::mutex> hold(h.lock);
    // The condition is tested before sleeping, so work queued earlier returns at once, and a
    // spurious wake-up goes back to waiting.
    h.ready.wait_for(hold, std::chrono::milliseconds(timeoutms),
                     [&] { return !h.events.empty() || h.woken; });
    // Queued events go before a wake, and woken stays set while they drain. As it is a flag and
    // not a count, several wakes before it is read give one Wake event.
    if (!h.events.empty()) {
        event = h.events.front();
        h.events.pop_front();
        return true;
    }
    if (h.woken) {
        h.woken = false;
        event = WindowEvent{};
        event.type = EventType::Wake;
        return true;
    }
    return false;
}

// The flag is set under the lock so that a waiter cannot miss it between testing its condition and
// falling asleep.
void hwake() {
    Headless &h = state();
    {
        std::lock_guard<std::mutex> hold(h.lock);
        h.woken = true;
    }
    h.ready.notify_all();
}

} // namespace

// The entries are matched to the fields by position, so their order must follow WindowOps.
const WindowOps kheadlesswindow = {
    hstart, hstop,       hcreate,    hdestroy,     hshow, hsettitle, hsetrect,    hsetfullscreen,
    hraise, hshowcursor, hwarpmouse, hdesktopsize, hwait, hwake,     hsetpicture, hpresentwake};

void headlesspush(const WindowEvent &event) {
    Headless &h = state();
    {
        std::lock_guard<std::mutex> hold(h.lock);
        h.events.push_back(event);
    }
    h.ready.notify_all();
}

// A press with a character queues Key and then Char; a release, or a character of 0, queues Key
// alone. The two pushes lock separately, so another thread's event may land between them.
void headlesskey(uint8_t scan, bool extended, bool down, uint32_t character, uint16_t mods) {
    WindowEvent key;
    key.type = EventType::Key;
    key.down = down;
    key.scan = scan;
    key.extended = extended;
    key.mods = mods;
    headlesspush(key);
    if (down && character) {
        WindowEvent typed;
        typed.type = EventType::Char;
        typed.character = character;
        typed.scan = scan;
        typed.extended = extended;
        typed.mods = mods;
        headlesspush(typed);
    }
}

// Returns a copy taken under the lock, so a test must call again to see later changes.
HeadlessWindow headlesswindow() {
    Headless &h = state();
    std::lock_guard<std::mutex> hold(h.lock);
    return h.window;
}

} // namespace plat
