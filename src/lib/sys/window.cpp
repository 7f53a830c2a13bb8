#include "lib/sys/window.h"

#include "lib/sys/fatal.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/mouse.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "platform/clock.h"
#include "platform/instance.h"
#include "platform/system.h"
#include "platform/window.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <thread>

static const char kModule[] = "lib/sys/window";

mainwinrec mainwin;
const char *windowtitle = "";
std::atomic<int32_t> appactiveflag{0};
bool exitonduplicate = true;
std::atomic<bool> keytranslatemode{false};
std::atomic<uint8_t> keydowntable[128];
void (*disposedisplayhook)() = nullptr;
void (*repainthook)() = nullptr;
void (*resetdisplayhook)() = nullptr;
std::atomic<int32_t> graphicsinitialised{0};

namespace {

// ---- the message table ---------------------------------------------------------------------

struct HandlerEntry {
    uint32_t message;
    winmsghandler handler;
};

// Re-entrant: a handler may take the dispatch lock again, or register handlers.
std::recursive_mutex gdispatchlock;
std::array<HandlerEntry, MAXWINMSGHANDLERS> ghandlers{};
int32_t ghandlercount = 0;

// First entry whose message is not below message.
int32_t lowerbound(uint32_t message) {
    auto it = std::lower_bound(ghandlers.begin(), ghandlers.begin() + ghandlercount, message,
                               [](const HandlerEntry &e, uint32_t m) { return e.message < m; });
    return int32_t(it - ghandlers.begin());
}

// ---- messages for the window thread --------------------------------------------------------

struct winmessage {
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
};

constexpr int kPostCapacity = 256;
std::mutex gpostlock;
std::array<winmessage, kPostCapacity> gposted{};
int gpostread = 0;
int gpostcount = 0;

bool popposted(winmessage &m) {
    std::lock_guard<std::mutex> hold(gpostlock);
    if (!gpostcount) return false;
    m = gposted[size_t(gpostread)];
    gpostread = (gpostread + 1) % kPostCapacity;
    --gpostcount;
    return true;
}

void clearposted() {
    std::lock_guard<std::mutex> hold(gpostlock);
    gpostread = 0;
    gpostcount = 0;
}

// ---- the window thread ---------------------------------------------------------------------

threadrecord gthread{};
std::atomic<bool> gthreadrunning{false};
std::atomic<int32_t> gstartstate{0}; // 0 starting, 1 window made, -1 failed
std::atomic<bool> gthreadended{false};
std::atomic<std::thread::id> gwindowthreadid{};
bool gstoprequested = false; // window thread only

// What openmainwindow asked for, read by the new thread.
int32_t gwantwidth = 640, gwantheight = 480;
bool gwantfullscreen = false;
bool gplaced = false; // the window has been placed once; later windows reopen where it was

// The last key-down decides whether the characters it types are queued.
bool gtranslatechars = true; // window thread only

// Window operations carried out on the window thread.
enum : uintptr_t { OP_SETRECT = 1, OP_CENTRE, OP_FULLSCREEN, OP_HIDE, OP_SHOW, OP_WARP };
// Each WINMSG_WINDOWOP message takes the oldest record of this ring.
struct windowop {
    uintptr_t op;
    int32_t x, y, width, height;
};
constexpr int kOpCapacity = 64;
std::mutex goplock;
std::array<windowop, kOpCapacity> gops{}; // guarded by goplock
int gopread = 0, gopcount = 0;
std::atomic<uint32_t> gopsdone{0};

// The keyboard hook.
std::atomic<bool> ghookarmed{false};
std::atomic<bool> ghookaltmode{false};
std::atomic<keyhookfunc> ghookcallback{nullptr};

std::atomic<focushookfunc> gfocushook{nullptr};

bool onwindowthread() {
    return std::this_thread::get_id() == gwindowthreadid.load();
}

// Waits on the main thread, keeping the system tasks going.
template <typename F> void pumpuntil(F done) {
    while (!done()) {
        if (ismainthread(nullptr)) systemtask(0);
        plat::idle();
    }
}

// ---- the key-event queue -------------------------------------------------------------------

struct keyevent {
    uint8_t extended;
    uint8_t scan;
    uint16_t code;
};

std::mutex gkeylock;
std::array<keyevent, MAXKEYEVENTS> gkeys{};
int gkeyread = 0;
int gkeycount = 0;
std::atomic<int> gkeylength{MAXKEYEVENTS}; // written under gkeylock, read by the handlers

uint32_t takekey(bool leave) {
    std::lock_guard<std::mutex> hold(gkeylock);
    while (gkeycount) {
        keyevent e = gkeys[size_t(gkeyread)];
        uint16_t code = e.code;
        if (!code) code = scantochar(e.scan);
        if (code && leave) return (uint32_t(e.scan) << 16) | code;
        gkeyread = (gkeyread + 1) % gkeylength.load();
        --gkeycount;
        if (code) return (uint32_t(e.scan) << 16) | code;
    }
    return 0;
}

// ---- handlers ------------------------------------------------------------------------------

uint8_t scanof(intptr_t lparam) {
    return uint8_t(uint32_t(lparam) >> 16);
}
bool extendedof(intptr_t lparam) {
    return (uint32_t(lparam) >> 24) & 1;
}
uint32_t repeatof(intptr_t lparam) {
    uint32_t n = uint32_t(lparam) & 0xFFFF;
    return n ? n : 1;
}

int32_t lib_activeapp(mainwinrec *, winhandle, uintptr_t wparam, intptr_t *, intptr_t) {
    appactiveflag.store(wparam ? 1 : 0);
    dbgprintf(&traceinit, 2, "lib_activeapp (%s)\n", wparam ? "active" : "inactive");
    return 1;
}

int32_t lib_setfocus(mainwinrec *win, winhandle, uintptr_t, intptr_t *, intptr_t) {
    if (focushookfunc hook = gfocushook.load()) hook(1);
    if (win->fullscreen.load()) plat::windowshowcursor(false);
    return 1;
}

int32_t lib_killfocus(mainwinrec *, winhandle, uintptr_t, intptr_t *, intptr_t) {
    if (focushookfunc hook = gfocushook.load()) hook(0);
    plat::windowshowcursor(true);
    // Keys released while another program had the focus would otherwise stay down.
    for (auto &key : keydowntable)
        key.store(0);
    return 1;
}

int32_t lib_winchange(mainwinrec *win, winhandle, uintptr_t, intptr_t *, intptr_t) {
    return win->fullscreen.load() ? 0 : 1;
}

int32_t lib_move(mainwinrec *win, winhandle w, uintptr_t wp, intptr_t *r, intptr_t lparam) {
    if (!lib_winchange(win, w, wp, r, lparam)) return 0;
    win->x.store(int16_t(uint32_t(lparam) & 0xFFFF));
    win->y.store(int16_t(uint32_t(lparam) >> 16));
    return 1;
}

int32_t lib_size(mainwinrec *win, winhandle w, uintptr_t wp, intptr_t *r, intptr_t lparam) {
    if (!lib_winchange(win, w, wp, r, lparam)) return 0;
    win->width.store(int32_t(uint32_t(lparam) & 0xFFFF));
    win->height.store(int32_t(uint32_t(lparam) >> 16));
    return 1;
}

int32_t lib_close(mainwinrec *, winhandle, uintptr_t, intptr_t *, intptr_t) {
    sendwinmessage(WINMSG_QUIT, 0, 0, 0);
    return 1;
}

int32_t lib_windestroyed(mainwinrec *win, winhandle, uintptr_t, intptr_t *, intptr_t) {
    win->handle.store(0);
    return 1;
}

int32_t lib_paint(mainwinrec *, winhandle, uintptr_t, intptr_t *, intptr_t) {
    if (repainthook) repainthook();
    return 1;
}

int32_t lib_stopthread(mainwinrec *, winhandle, uintptr_t, intptr_t *, intptr_t) {
    gstoprequested = true;
    return 1;
}

int32_t lib_char(mainwinrec *, winhandle, uintptr_t wparam, intptr_t *, intptr_t lparam) {
    uint32_t n = std::min<uint32_t>(repeatof(lparam), uint32_t(gkeylength.load()));
    for (uint32_t i = 0; i < n; ++i)
        putkeyevent(uint16_t(wparam), scanof(lparam), extendedof(lparam));
    return 1;
}

int32_t lib_keydown(mainwinrec *, winhandle, uintptr_t wparam, intptr_t *, intptr_t lparam) {
    const uint8_t scan = scanof(lparam);
    const bool extended = extendedof(lparam);
    keydowntable[scan & 0x7F].store(1);
#ifndef NDEBUG
    if (keydowntable[0x38].load() && scan == 0x45) {
        debugprintf("User break key\n");
        plat::debugbreak();
    }
#endif
    const uint32_t n = std::min<uint32_t>(repeatof(lparam), uint32_t(gkeylength.load()));
    if (keytranslatemode.load()) {
        dbgprintf(&traceinit, 4, "lib_keydown xlate\n");
        for (uint32_t i = 0; i < n; ++i)
            putkeyevent(0, scan, extended);
        return 1;
    }
    if (uint16_t code = keysubstitution(WINMSG_KEYDOWN, uint32_t(wparam))) {
        dbgprintf(&traceinit, 4, "lib_keydown substitution\n");
        for (uint32_t i = 0; i < n; ++i)
            putkeyevent(code, scan, extended);
        return 1;
    }
    dbgprintf(&traceinit, 4, "lib_keydown default\n");
    return 0;
}

int32_t lib_keyup(mainwinrec *, winhandle, uintptr_t, intptr_t *, intptr_t lparam) {
    keydowntable[scanof(lparam) & 0x7F].store(0);
    return 1;
}

int32_t lib_mbutton(mainwinrec *, winhandle, uintptr_t wparam, intptr_t *, intptr_t lparam) {
    mousemoved(int16_t(uint32_t(lparam) & 0xFFFF), int16_t(uint32_t(lparam) >> 16), int32_t(wparam),
               1);
    return 1;
}

int32_t lib_mouse(mainwinrec *, winhandle, uintptr_t wparam, intptr_t *, intptr_t lparam) {
    mousemoved(int16_t(uint32_t(lparam) & 0xFFFF), int16_t(uint32_t(lparam) >> 16), int32_t(wparam),
               0);
    return 1;
}

int32_t lib_windowop(mainwinrec *win, winhandle, uintptr_t, intptr_t *, intptr_t) {
    windowop request;
    {
        std::lock_guard<std::mutex> hold(goplock);
        if (!gopcount) return 1;
        request = gops[size_t(gopread)];
        gopread = (gopread + 1) % kOpCapacity;
        --gopcount;
    }
    int32_t x = request.x, y = request.y, width = request.width, height = request.height;
    switch (request.op) {
    case OP_SETRECT:
        plat::windowsetrect(x, y, width, height);
        win->x.store(x);
        win->y.store(y);
        win->width.store(width);
        win->height.store(height);
        break;
    case OP_CENTRE: {
        int32_t dw, dh;
        plat::desktopsize(dw, dh);
        x = (dw - width) / 2;
        y = (dh - height) / 2;
        plat::windowsetrect(x, y, width, height);
        win->x.store(x);
        win->y.store(y);
        win->width.store(width);
        win->height.store(height);
        break;
    }
    case OP_FULLSCREEN:
        win->fullscreen.store(1);
        win->x.store(0);
        win->y.store(0);
        plat::windowsetfullscreen(true);
        plat::windowshowcursor(false);
        break;
    case OP_HIDE: plat::windowshow(false); break;
    case OP_SHOW: plat::windowshow(true); break;
    case OP_WARP:
        plat::windowwarpmouse(x, y);
        plat::windowshowcursor(false);
        break;
    default: break;
    }
    gopsdone.fetch_add(1);
    return 1;
}

void registerhandlers() {
    setwinmsghandler(WINMSG_ACTIVATEAPP, lib_activeapp);
    setwinmsghandler(WINMSG_SETFOCUS, lib_setfocus);
    setwinmsghandler(WINMSG_KILLFOCUS, lib_killfocus);
    setwinmsghandler(WINMSG_MOVE, lib_move);
    setwinmsghandler(WINMSG_SIZE, lib_size);
    setwinmsghandler(WINMSG_CLOSE, lib_close);
    setwinmsghandler(WINMSG_DESTROY, lib_windestroyed);
    setwinmsghandler(WINMSG_PAINT, lib_paint);
    setwinmsghandler(WINMSG_STOPTHREAD, lib_stopthread);
    setwinmsghandler(WINMSG_WINDOWOP, lib_windowop);
    setwinmsghandler(WINMSG_CHAR, lib_char);
    setwinmsghandler(WINMSG_KEYDOWN, lib_keydown);
    setwinmsghandler(WINMSG_SYSKEYDOWN, lib_keydown);
    setwinmsghandler(WINMSG_KEYUP, lib_keyup);
    setwinmsghandler(WINMSG_SYSKEYUP, lib_keyup);
    for (uint32_t m : {WINMSG_LBUTTONDOWN, WINMSG_LBUTTONDBLCLK, WINMSG_RBUTTONDOWN,
                       WINMSG_RBUTTONDBLCLK, WINMSG_MBUTTONDOWN, WINMSG_MBUTTONDBLCLK})
        setwinmsghandler(m, lib_mbutton);
    for (uint32_t m : {WINMSG_LBUTTONUP, WINMSG_RBUTTONUP, WINMSG_MBUTTONUP, WINMSG_MOUSEMOVE})
        setwinmsghandler(m, lib_mouse);
}

// ---- the message loop ----------------------------------------------------------------------

void windowproc(const winmessage &m) {
    winmsghandler handler = findwinmsghandler(m.message);
    dbgprintf(&traceinit, handler ? 3 : 4, "MSG=%08x [%1x %08x %08x] ", unsigned(m.message),
              unsigned(mainwin.handle.load()) & 0xF, unsigned(m.wparam), unsigned(m.lparam));
    if (handler) {
        intptr_t result = 0;
        handler(&mainwin, mainwin.handle.load(), m.wparam, &result, m.lparam);
    }
}

void process(const winmessage &m) {
    if (m.message == WINMSG_QUIT) {
        dbgprintf(&traceinit, 1, "quit message recieved\n");
        // The exit runs on the main thread, as a system task.
        addsystemtask(forceexit, 1, 10);
    } else {
        lockwindispatch();
        windowproc(m);
        unlockwindispatch();
    }
    if (gstoprequested && mainwin.handle.load()) {
        dbgprintf(&traceinit, 1, "Dispose DirectDraw\n");
        if (disposedisplayhook) disposedisplayhook();
        dbgprintf(&traceinit, 1, "Destroy window\n");
        plat::windowdestroy();
        lockwindispatch();
        windowproc({WINMSG_DESTROY, 0, 0});
        unlockwindispatch();
        mainwin.handle.store(0); // gone even when a program removed the destroy handler
    }
}

// The keyboard hook: whether a task-switching key is swallowed.
bool hookswallows(uint8_t scan, uint32_t vkey, bool alt, bool ctrl) {
    keyhookfunc callback = ghookcallback.load();
    if (!ghookarmed.load() || !callback || !appactiveflag.load()) return false;
    int32_t modifier = -1, key = 0;
    if (ghookaltmode.load() && alt) {
        if (scan == 15 || scan == 1) {
            modifier = 56;
            key = scan;
        }
    } else if (vkey == VKEY_LWIN || vkey == VKEY_RWIN || vkey == VKEY_APPS) {
        modifier = 0;
        key = int32_t(vkey);
    } else if (ctrl && scan == 1) {
        modifier = 29;
        key = 1;
    }
    return modifier >= 0 && callback(modifier, key) != 0;
}

void keymessage(const plat::WindowEvent &ev) {
    const bool alt = keydowntable[0x38].load() || (ev.mods & plat::MOD_ALT);
    const bool ctrl = keydowntable[0x1D].load() || (ev.mods & plat::MOD_CTRL);
    const uint32_t vkey =
        virtualkey(ev.scan, ev.extended, keypadnumlock(ev.mods & plat::MOD_NUMLOCK));
    const bool f10 = ev.scan == 0x44 && !ev.extended;
    if (hookswallows(ev.scan, vkey, alt, ctrl)) {
        if (ev.down) gtranslatechars = false;
        return;
    }
    winmessage m{};
    m.wparam = vkey;
    m.lparam = KEYLPARAM(1, ev.scan, ev.extended);
    if (ev.down) {
        m.message = alt || f10 ? WINMSG_SYSKEYDOWN : WINMSG_KEYDOWN;
        // Characters are made from keys unless every key is queued raw or this one has a code.
        gtranslatechars = !keytranslatemode.load() && !keysubstitution(m.message, vkey);
    } else {
        m.message = alt || f10 ? WINMSG_SYSKEYUP : WINMSG_KEYUP;
    }
    process(m);
}

void eventmessages(const plat::WindowEvent &ev) {
    switch (ev.type) {
    case plat::EventType::Key: keymessage(ev); break;
    case plat::EventType::Char:
        if (gtranslatechars && ev.character < 0x10000)
            process({WINMSG_CHAR, ev.character, KEYLPARAM(1, ev.scan, ev.extended)});
        break;
    case plat::EventType::MouseMove:
        process({WINMSG_MOUSEMOVE, ev.buttons, POINTLPARAM(ev.x, ev.y)});
        break;
    case plat::EventType::MouseButton: {
        uint32_t base = ev.button == 1   ? WINMSG_LBUTTONDOWN
                        : ev.button == 2 ? WINMSG_RBUTTONDOWN
                                         : WINMSG_MBUTTONDOWN;
        uint32_t message = !ev.down ? base + 1 : ev.clicks >= 2 ? base + 2 : base;
        process({message, ev.buttons, POINTLPARAM(ev.x, ev.y)});
        break;
    }
    case plat::EventType::Focus:
        if (ev.down) {
            process({WINMSG_ACTIVATEAPP, 1, 0});
            process({WINMSG_SETFOCUS, 0, 0});
        } else {
            process({WINMSG_KILLFOCUS, 0, 0});
            process({WINMSG_ACTIVATEAPP, 0, 0});
        }
        break;
    case plat::EventType::Close: process({WINMSG_CLOSE, 0, 0}); break;
    case plat::EventType::Moved: process({WINMSG_MOVE, 0, POINTLPARAM(ev.x, ev.y)}); break;
    case plat::EventType::Resized: process({WINMSG_SIZE, 0, POINTLPARAM(ev.x, ev.y)}); break;
    case plat::EventType::Exposed: process({WINMSG_PAINT, 0, 0}); break;
    default: break;
    }
}

void windowthread() {
    gwindowthreadid.store(std::this_thread::get_id());
    gstoprequested = false;
    gtranslatechars = true;
    winhandle window = 0;
    if (plat::windowsystemstart()) {
        plat::WindowSpec request;
        request.title = windowtitle;
        request.width = gwantwidth;
        request.height = gwantheight;
        request.fullscreen = gwantfullscreen;
        request.centred = !gplaced;
        request.x = mainwin.x.load();
        request.y = mainwin.y.load();
        dbgprintf(&traceinit, 1, "[WIND] creating new window @ %d,%d size=%dx%d\n", request.x,
                  request.y, request.width, request.height);
        window = plat::windowcreate(request);
    }
    if (!window) {
        plat::windowsystemstop();
        gstartstate.store(-1);
        gthreadended.store(true);
        return;
    }
    dbgprintf(&traceinit, 1, "[WIND] created new window\n");
    if (gwantfullscreen) plat::windowshowcursor(false);
    int32_t mousex, mousey;
    getmouse(nullptr, &mousex, &mousey);
    mousemoved(mousex, mousey, 0, 0); // no button is held in a new window
    gplaced = true;
    mainwin.fullscreen.store(gwantfullscreen ? 1 : 0);
    mainwin.width.store(gwantwidth);
    mainwin.height.store(gwantheight);
    if (gwantfullscreen) {
        mainwin.x.store(0);
        mainwin.y.store(0);
    }
    mainwin.handle.store(window);
    gstartstate.store(1);

    dbgprintf(&traceinit, 1, "[WIND] starting message loop\n");
    uint32_t sincecheck = 0;
    while (mainwin.handle.load()) {
        winmessage m;
        while (mainwin.handle.load() && popposted(m))
            process(m);
        if (!mainwin.handle.load()) break;
        plat::WindowEvent ev;
        bool got = plat::windowwait(ev, 100);
        if (got) eventmessages(ev);
        // A second copy of the program asks this one to come forward.
        if (!got || ++sincecheck >= 64) {
            sincecheck = 0;
            if (plat::takeraiserequest()) plat::windowraise();
        }
    }
    dbgprintf(&traceinit, 1, "message loop terminated\n");
    plat::windowsystemstop();
    gwindowthreadid.store(std::thread::id());
    gthreadended.store(true);
}

void postop(uintptr_t op, int32_t x, int32_t y, int32_t width, int32_t height) {
    // Posted under the ring's lock: no other sender's record can come after this one before
    // its message is queued, so a failed post takes back exactly this record.
    std::lock_guard<std::mutex> hold(goplock);
    if (gopcount >= kOpCapacity) return; // the window thread is far behind; the request is dropped
    gops[size_t((gopread + gopcount) % kOpCapacity)] = {op, x, y, width, height};
    ++gopcount;
    if (!sendwinmessage(WINMSG_WINDOWOP, op, 0, 0)) --gopcount; // not posted: take it back
}

} // namespace

// ---- the message table ---------------------------------------------------------------------

int32_t setwinmsghandler(uint32_t message, winmsghandler handler) {
    std::lock_guard<std::recursive_mutex> hold(gdispatchlock);
    int32_t i = lowerbound(message);
    bool found = i < ghandlercount && ghandlers[size_t(i)].message == message;
    if (!handler) {
        if (!found) return 0;
        std::copy(ghandlers.begin() + i + 1, ghandlers.begin() + ghandlercount,
                  ghandlers.begin() + i);
        --ghandlercount;
        return 1;
    }
    if (found) {
        ghandlers[size_t(i)].handler = handler;
        return 1;
    }
    if (ghandlercount >= MAXWINMSGHANDLERS) return 0;
    std::copy_backward(ghandlers.begin() + i, ghandlers.begin() + ghandlercount,
                       ghandlers.begin() + ghandlercount + 1);
    ghandlers[size_t(i)] = {message, handler};
    ++ghandlercount;
    return 1;
}

winmsghandler findwinmsghandler(uint32_t message) {
    std::lock_guard<std::recursive_mutex> hold(gdispatchlock);
    int32_t i = lowerbound(message);
    return i < ghandlercount && ghandlers[size_t(i)].message == message
               ? ghandlers[size_t(i)].handler
               : nullptr;
}

int32_t winmsghandlercount() {
    std::lock_guard<std::recursive_mutex> hold(gdispatchlock);
    return ghandlercount;
}

uint32_t winmsghandlermessage(int32_t i) {
    std::lock_guard<std::recursive_mutex> hold(gdispatchlock);
    return i >= 0 && i < ghandlercount ? ghandlers[size_t(i)].message : 0;
}

int32_t sendwinmessage(uint32_t message, uintptr_t wparam, intptr_t lparam, int32_t synchronous) {
    dbgprintf(&traceinit, 3, "sendwinmessage(%08x, %08x, %08x, %d)\n", unsigned(message),
              unsigned(wparam), unsigned(lparam), synchronous);
    {
        std::lock_guard<std::mutex> hold(gpostlock);
        if (gpostcount >= kPostCapacity) {
            dbgprintf(&traceinit, 1, "sendwinmessage = %d\n", gpostcount);
            return 0;
        }
        if (synchronous) {
            gpostread = (gpostread + kPostCapacity - 1) % kPostCapacity;
            gposted[size_t(gpostread)] = {message, wparam, lparam};
        } else {
            gposted[size_t((gpostread + gpostcount) % kPostCapacity)] = {message, wparam, lparam};
        }
        ++gpostcount;
    }
    plat::windowwake();
    return 1;
}

void lockwindispatch() {
    gdispatchlock.lock();
}
void unlockwindispatch() {
    gdispatchlock.unlock();
}

void setfocushook(focushookfunc function) {
    gfocushook.store(function);
}

// ---- virtual keys and substitutions --------------------------------------------------------

uint32_t virtualkey(uint8_t scan, bool extended, bool numlock) {
    if (extended) {
        switch (scan) {
        case 0x49: return VKEY_PAGEUP;
        case 0x51: return VKEY_PAGEDOWN;
        case 0x4F: return VKEY_END;
        case 0x47: return VKEY_HOME;
        case 0x4B: return VKEY_LEFT;
        case 0x48: return VKEY_UP;
        case 0x4D: return VKEY_RIGHT;
        case 0x50: return VKEY_DOWN;
        case 0x52: return VKEY_INSERT;
        case 0x53: return VKEY_DELETE;
        case 0x5B: return VKEY_LWIN;
        case 0x5C: return VKEY_RWIN;
        case 0x5D: return VKEY_APPS;
        default: return VKEY_OTHER;
        }
    }
    if (scan >= 0x3B && scan <= 0x44) return VKEY_F1 + (scan - 0x3B);
    if (scan == 0x57) return VKEY_F11;
    if (scan == 0x58) return VKEY_F12;
    // The keypad: digits with Num Lock on, cursor keys with it off.
    switch (scan) {
    case 0x47: return numlock ? VKEY_NUMPAD7 : VKEY_HOME;
    case 0x48: return numlock ? VKEY_NUMPAD8 : VKEY_UP;
    case 0x49: return numlock ? VKEY_NUMPAD9 : VKEY_PAGEUP;
    case 0x4B: return numlock ? VKEY_NUMPAD4 : VKEY_LEFT;
    case 0x4C: return numlock ? VKEY_NUMPAD5 : VKEY_OTHER;
    case 0x4D: return numlock ? VKEY_NUMPAD6 : VKEY_RIGHT;
    case 0x4F: return numlock ? VKEY_NUMPAD1 : VKEY_END;
    case 0x50: return numlock ? VKEY_NUMPAD2 : VKEY_DOWN;
    case 0x51: return numlock ? VKEY_NUMPAD3 : VKEY_PAGEDOWN;
    case 0x52: return numlock ? VKEY_NUMPAD0 : VKEY_INSERT;
    case 0x53: return numlock ? VKEY_OTHER : VKEY_DELETE;
    default: return VKEY_OTHER;
    }
}

uint16_t keysubstitution(uint32_t message, uint32_t vkey) {
    if (message != WINMSG_KEYDOWN && message != WINMSG_SYSKEYDOWN) return 0;
    switch (vkey) {
    case VKEY_PAGEUP: return 0x4900;
    case VKEY_PAGEDOWN: return 0x5100;
    case VKEY_END: return 0x4F00;
    case VKEY_HOME: return 0x4700;
    case VKEY_LEFT: return 0x4B00;
    case VKEY_UP: return 0x4800;
    case VKEY_RIGHT: return 0x4D00;
    case VKEY_DOWN: return 0x5000;
    case VKEY_INSERT: return 0x5200;
    case VKEY_DELETE: return 0x5300;
    case VKEY_NUMPAD0: return 0x5200;
    case VKEY_NUMPAD1: return 0x5A;
    case VKEY_NUMPAD2: return 0x58;
    case VKEY_NUMPAD3: return 0x47;
    case VKEY_NUMPAD4: return 0x41;
    case VKEY_NUMPAD5: return 0x4C00;
    case VKEY_NUMPAD6: return 0x44;
    case VKEY_NUMPAD7: return 0x51;
    case VKEY_NUMPAD8: return 0x57;
    case VKEY_NUMPAD9: return 0x45;
    case VKEY_F11: return 0x8700;
    case VKEY_F12: return 0x8800;
    default: break;
    }
    if (vkey >= VKEY_F1 && vkey <= VKEY_F10) return uint16_t((0x3B + (vkey - VKEY_F1)) << 8);
    return 0;
}

// ---- the key-event queue -------------------------------------------------------------------

void putkeyevent(uint16_t code, uint8_t scan, uint8_t extended) {
    std::lock_guard<std::mutex> hold(gkeylock);
    if (gkeycount >= gkeylength.load()) {
        gkeyread = (gkeyread + 1) % gkeylength.load();
        --gkeycount;
    }
    gkeys[size_t((gkeyread + gkeycount) % gkeylength)] = {extended, scan, code};
    ++gkeycount;
}

uint32_t nextkeyevent() {
    return takekey(false);
}
uint32_t peekkeyevent() {
    return takekey(true);
}

int32_t setkeyqueuesize(int32_t n) {
    std::lock_guard<std::mutex> hold(gkeylock);
    gkeylength.store(std::clamp<int32_t>(n, 1, MAXKEYEVENTS));
    gkeyread = 0;
    gkeycount = 0;
    return gkeylength.load();
}

// ---- the keyboard hook ---------------------------------------------------------------------

void installkeyhook(int32_t altmode, keyhookfunc callback) {
    ghookaltmode.store(altmode != 0);
    ghookcallback.store(callback);
    ghookarmed.store(true);
}

void removekeyhook() {
    ghookarmed.store(false);
}

// ---- single instance -----------------------------------------------------------------------

int32_t checksingleinstance(const char *title) {
    if (title) windowtitle = title;
    if (plat::claiminstance(windowtitle) != 0)
        return 0; // the first copy (or no lock could be made: run on)
    plat::requestraise(windowtitle);
    if (exitonduplicate) SYS_Shutdown();
    return 1;
}

// ---- opening and closing -------------------------------------------------------------------

winhandle openmainwindow(int32_t width, int32_t height, int32_t fullscreen) {
    dbgprintf(&traceinit, 1, "[WIND] openmainwindow(%d,%d,%d)\n", width, height, fullscreen);
    static std::once_flag once;
    std::call_once(once, [] {
        setkeyqueuesize(MAXKEYEVENTS);
        registerhandlers();
    });
    // An earlier window goes first: only one thread may own the window system at a time.
    if (gthreadrunning.load()) closemainwindow();

    gwantwidth = width;
    gwantheight = height;
    gwantfullscreen = fullscreen != 0;
    appactiveflag.store(1);
    gstartstate.store(0);
    gthreadended.store(false);
    if (!createthread(windowthread, 0, PRIORITY_ABOVENORMAL, nullptr, &gthread)) return 0;
    gthreadrunning.store(true);
    pumpuntil([] { return gstartstate.load() != 0; });
    if (gstartstate.load() < 0) {
        removethread(&gthread);
        gthreadrunning.store(false);
        appactiveflag.store(0);
        return 0;
    }
    return mainwin.handle.load();
}

void closemainwindow() {
    dbgprintf(&traceinit, 1, "[WIND] closemainwindow\n");
    if (!gthreadrunning.load()) return;
    if (onwindowthread()) {
        gstoprequested = true;
        return;
    }
    dbgprintf(&traceinit, 1, "[WIND] stopping main window thread\n");
    // A full queue refuses the request: wait for room, or the wait below would never end.
    pumpuntil([] { return gthreadended.load() || sendwinmessage(WINMSG_STOPTHREAD, 0, 0, 0); });
    pumpuntil([] { return gthreadended.load(); });
    removethread(&gthread);
    gthreadrunning.store(false);
    appactiveflag.store(0);
    clearposted();
    {
        std::lock_guard<std::mutex> hold(goplock);
        gopread = gopcount = 0;
    }
    dbgprintf(&traceinit, 1, "[WIND] main window has closed\n");
}

void setwindowrect(int32_t x, int32_t y, int32_t width, int32_t height) {
    postop(OP_SETRECT, x, y, width, height);
}

void centrewindow(int32_t width, int32_t height) {
    postop(OP_CENTRE, 0, 0, width, height);
}

void fullscreenwindow() {
    postop(OP_FULLSCREEN, 0, 0, 0, 0);
}

void hidemainwindow(int32_t hide) {
    if (!mainwin.handle.load()) return;
    if (onwindowthread()) {
        plat::windowshow(!hide);
        return;
    }
    uint32_t before = gopsdone.load();
    postop(hide ? OP_HIDE : OP_SHOW, 0, 0, 0, 0);
    // Bounded: the fatal reporter calls this and must not hang on a stuck window thread.
    for (int i = 0; i < 500 && gopsdone.load() == before && mainwin.handle.load(); ++i)
        plat::idle();
}

winhandle getmainhwnd() {
    return mainwin.handle.load();
}

void setmousepos(winhandle window, int32_t x, int32_t y) {
    if (window && window == mainwin.handle.load()) postop(OP_WARP, x, y, 0, 0);
}

int32_t forceexit(int32_t, uint32_t) {
    dbgprintf(&traceinit, 1, "System task forcing exit.\n");
    if (resetdisplayhook) resetdisplayhook();
    removesystemtask(forceexit);
    SYS_Shutdown();
    return 0;
}
