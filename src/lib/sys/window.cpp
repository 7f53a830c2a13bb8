/*
 * Runs the main window on a thread of its own and turns platform events and posted requests into
 * numbered messages, dispatched through a sorted handler table. Window operations wait in a ring
 * and are announced by a WINMSG_WINDOWOP message, on which the window thread carries them out.
 * openmainwindow starts the thread and waits for gstartstate to leave 0; closemainwindow asks for
 * a stop, waits for gthreadended and empties both rings. The state shared by all of this is
 * mainwin, whose nonzero handle keeps the message loop going.
 */
#include "lib/sys/window.h"

#include "lib/sys/fatal.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/mouse.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "platform/clock.h"
#include "platform/instance.h"
#include "platform/system.h"
#include "platform/thread.h"
#include "platform/window.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <mutex>

mainwinrec mainwin;
const char *windowtitle = "";
std::atomic<int32_t> appactiveflag{0};
bool exitonduplicate = true;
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
// The first ghandlercount entries are in use, sorted by message and without duplicates; the binary
// search depends on that. Guarded by gdispatchlock.
int32_t ghandlercount = 0;

// First entry whose message is not below message.
int32_t lowerbound(uint32_t message) {
    // Searches only the used part. Callers hold gdispatchlock and must check the result against
    // ghandlercount, because a message above all the others gives the index just past the last
    // entry.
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
// A ring: gpostread is the oldest message and the next free place is (gpostread + gpostcount) %
// kPostCapacity. All three variables are guarded by gpostlock.
std::array<winmessage, kPostCapacity> gposted{};
int gpostread = 0;
int gpostcount = 0;

// Copies the oldest message out and lets go of the lock before the caller dispatches it, so a
// handler can itself call sendwinmessage, which takes the same non-recursive mutex. False when
// nothing is waiting.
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
// Lets onwindowthread tell whether a caller is already on the window thread and must act directly
// instead of posting and waiting for itself.
std::atomic<plat::Thread *> gwindowthreadid{nullptr};
bool gstoprequested = false; // window thread only

// What openmainwindow asked for, read by the new thread.
int32_t gwantwidth = 640, gwantheight = 480;
bool gwantfullscreen = false;
bool gplaced = false; // the window has been placed once; later windows reopen where it was

// Window operations carried out on the window thread.
enum : uintptr_t { OP_SETRECT = 1, OP_CENTRE, OP_FULLSCREEN, OP_HIDE, OP_SHOW, OP_WARP, OP_CURSOR };
// Each WINMSG_WINDOWOP message takes the oldest record of this ring.
struct windowop {
    uintptr_t op;
    int32_t x, y, width, height;
};
constexpr int kOpCapacity = 64;
std::mutex goplock;
std::array<windowop, kOpCapacity> gops{}; // guarded by goplock
int gopread = 0, gopcount = 0;
// Counts the window operations carried out; hidemainwindow watches it for a change.
std::atomic<uint32_t> gopsdone{0};

std::atomic<focushookfunc> gfocushook{nullptr};
// The library draws its own pointer: the system's is hidden over the window.
std::atomic<bool> gownpointer{false};
std::atomic<int32_t> ginputevents{0}; // key, character and pointer events handled

bool onwindowthread() {
    return plat::currentthread() == gwindowthreadid.load();
}

// Waits on the main thread, keeping the system tasks going.
template <typename F> void pumpuntil(F done) {
    // done is called again on each turn and may have an effect of its own: closemainwindow passes
    // one that tries to post a message until that succeeds.
    while (!done()) {
        if (ismainthread(nullptr)) systemtask(0);
        plat::idle();
    }
}

// ---- handlers ------------------------------------------------------------------------------

int32_t lib_activeapp(mainwinrec *, winhandle, uintptr_t wparam, intptr_t *, intptr_t) {
    appactiveflag.store(wparam ? 1 : 0);
    dbgprintf(&traceinit, 2, "lib_activeapp (%s)\n", wparam ? "active" : "inactive");
    return 1;
}

int32_t lib_setfocus(mainwinrec *win, winhandle, uintptr_t, intptr_t *, intptr_t) {
    // Loaded once into a local, so the pointer tested is the pointer called even if setfocushook
    // replaces it in between.
    if (focushookfunc hook = gfocushook.load()) hook(1);
    if (win->fullscreen.load() || gownpointer.load()) plat::windowshowcursor(false);
    return 1;
}

int32_t lib_killfocus(mainwinrec *, winhandle, uintptr_t, intptr_t *, intptr_t) {
    if (focushookfunc hook = gfocushook.load()) hook(0);
    plat::windowshowcursor(true);
    // Keys released while another program had the focus would otherwise stay down.
    releaseallkeys();
    return 1;
}

int32_t lib_winchange(mainwinrec *win, winhandle, uintptr_t, intptr_t *, intptr_t) {
    // In full screen the answer is 0, and lib_move and lib_size then leave the stored position and
    // size alone.
    return win->fullscreen.load() ? 0 : 1;
}

int32_t lib_move(mainwinrec *win, winhandle w, uintptr_t wp, intptr_t *r, intptr_t lparam) {
    if (!lib_winchange(win, w, wp, r, lparam)) return 0;
    // Both halves are signed, as a window can lie left of or above the desktop's origin: a low
    // half of 0xFFF6 gives x = -10.
    win->x.store(int16_t(uint32_t(lparam) & 0xFFFF));
    win->y.store(int16_t(uint32_t(lparam) >> 16));
    return 1;
}

int32_t lib_size(mainwinrec *win, winhandle w, uintptr_t wp, intptr_t *r, intptr_t lparam) {
    if (!lib_winchange(win, w, wp, r, lparam)) return 0;
    // Sizes are taken unsigned, unlike positions: 0x01E00280 gives a width of 640 and a height of
    // 480.
    win->width.store(int32_t(uint32_t(lparam) & 0xFFFF));
    win->height.store(int32_t(uint32_t(lparam) >> 16));
    return 1;
}

int32_t lib_close(mainwinrec *, winhandle, uintptr_t, intptr_t *, intptr_t) {
    // Only posts the request: this handler runs with the dispatch lock held, and process deals
    // with the quit message on a later turn of the loop.
    sendwinmessage(WINMSG_QUIT, 0, 0, 0);
    return 1;
}

int32_t lib_windestroyed(mainwinrec *win, winhandle, uintptr_t, intptr_t *, intptr_t) {
    // The zero handle is what ends the loop in windowthread.
    win->handle.store(0);
    return 1;
}

int32_t lib_paint(mainwinrec *, winhandle, uintptr_t, intptr_t *, intptr_t) {
    if (repainthook) repainthook();
    return 1;
}

int32_t lib_stopthread(mainwinrec *, winhandle, uintptr_t, intptr_t *, intptr_t) {
    // Sets the flag and no more; process destroys the window once this handler has returned and
    // the dispatch lock is released.
    gstoprequested = true;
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
        // The record is copied out and the lock released before any platform call, so senders in
        // postop are not held up while the window changes.
        std::lock_guard<std::mutex> hold(goplock);
        // A WINMSG_WINDOWOP sent without a record finds the ring empty and does nothing, rather
        // than repeating an old request.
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
        // Half of the room left over goes on each side: 640 on a desktop 1920 wide gives x = 640.
        // A window wider than the desktop gets a negative x, for example (800 - 1024) / 2 = -112.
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
        // From here on lib_winchange refuses move and size reports, so the position 0,0 stored
        // below is not overwritten by them.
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
    // Worked out when the operation runs, not when it was posted, so after several quick calls of
    // hidesystempointer the last wish counts.
    case OP_CURSOR: plat::windowshowcursor(!gownpointer.load() && !win->fullscreen.load()); break;
    default: break;
    }
    // Raised after the platform call, so a waiter that sees the count change knows an operation
    // has been carried out, not just taken from the ring.
    gopsdone.fetch_add(1);
    return 1;
}

// openmainwindow runs this once per program. A handler set for one of these messages before the
// first window is therefore replaced, while one set or removed later stays that way when a window
// is reopened.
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
    registerkeyhandlers();
    for (uint32_t m : {WINMSG_LBUTTONDOWN, WINMSG_LBUTTONDBLCLK, WINMSG_RBUTTONDOWN,
                       WINMSG_RBUTTONDBLCLK, WINMSG_MBUTTONDOWN, WINMSG_MBUTTONDBLCLK})
        setwinmsghandler(m, lib_mbutton);
    for (uint32_t m : {WINMSG_LBUTTONUP, WINMSG_RBUTTONUP, WINMSG_MBUTTONUP, WINMSG_MOUSEMOVE})
        setwinmsghandler(m, lib_mouse);
}

// ---- the message loop ----------------------------------------------------------------------

void windowproc(const winmessage &m) {
    winmsghandler handler = findwinmsghandler(m.message);
    dbgprintf(&traceinit, handler ? 3 : 4, "MSG=%08x [%1x %08" PRIxPTR " %08" PRIxPTR "] ",
              unsigned(m.message), unsigned(mainwin.handle.load()) & 0xF, uintptr_t(m.wparam),
              uintptr_t(m.lparam));
    // A message without a handler is only traced. The result a handler stores is dropped, since a
    // posted message has no sender waiting for it.
    if (handler) {
        intptr_t result = 0;
        handler(&mainwin, mainwin.handle.load(), m.wparam, &result, m.lparam);
    }
}

// Takes one message to its end and then carries out a pending stop. Posted messages and platform
// events both come through here, on the window thread.
void process(const winmessage &m) {
    if (m.message == WINMSG_QUIT) {
        dbgprintf(&traceinit, 1, "quit message recieved\n");
        // The exit runs on the main thread, as a system task.
        addsystemtask(forceexit, 1, 10);
    } else {
        // Held over the lookup and the call together, so no other thread can change the table
        // while a handler runs. A thread that keeps lockwindispatch for long therefore stalls the
        // window.
        lockwindispatch();
        windowproc(m);
        unlockwindispatch();
    }
    // The flag may come from lib_stopthread or from closemainwindow called on this thread. The
    // handle test lets the teardown run once. Order matters: the display hook runs while the
    // window still exists, then the window goes, then the destroy handler is told.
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

void eventmessages(const plat::WindowEvent &ev) {
    switch (ev.type) {
    case plat::EventType::Key: {
        winmessage m{};
        if (keyeventmessage(ev, m.message, m.wparam, m.lparam)) process(m);
        break;
    }
    case plat::EventType::Char:
        // Only characters that fit in 16 bits are passed on, and only while keycharsqueued allows
        // it; an event held back here still counts as input below.
        if (keycharsqueued() && ev.character < 0x10000)
            process({WINMSG_CHAR, ev.character, KEYLPARAM(1, ev.scan, ev.extended)});
        break;
    case plat::EventType::MouseMove:
        process({WINMSG_MOUSEMOVE, ev.buttons, POINTLPARAM(ev.x, ev.y)});
        break;
    case plat::EventType::MouseButton: {
        // Depends on each button's release and double-click messages being its press message plus
        // 1 and plus 2. A release is tested first, whatever its click count, and a third quick
        // click goes out as a double click too.
        uint32_t base = ev.button == 1   ? WINMSG_LBUTTONDOWN
                        : ev.button == 2 ? WINMSG_RBUTTONDOWN
                                         : WINMSG_MBUTTONDOWN;
        uint32_t message = !ev.down ? base + 1 : ev.clicks >= 2 ? base + 2 : base;
        process({message, ev.buttons, POINTLPARAM(ev.x, ev.y)});
        break;
    }
    case plat::EventType::Focus:
        if (ev.down) {
            // Activation is reported before the focus arrives and withdrawn after it is lost, so
            // with the library's handlers both focus hooks run while appactiveflag is 1.
            process({WINMSG_ACTIVATEAPP, 1, 0});
            process({WINMSG_SETFOCUS, 0, 0});
        } else {
            process({WINMSG_KILLFOCUS, 0, 0});
            process({WINMSG_ACTIVATEAPP, 0, 0});
        }
        break;
    case plat::EventType::Close: process({WINMSG_CLOSE, 0, 0}); break;
    case plat::EventType::DisplayLost:
        // Nothing can be shown any more: the program ends through its shutdown list, as a close
        // request ends it, with the status that says why.
        plat::debugwrite("window - the display was lost: the program ends\n");
        SYS_SetExitStatus(EXITSTATUS_DISPLAYLOST);
        process({WINMSG_QUIT, 0, 0});
        break;
    case plat::EventType::Moved: process({WINMSG_MOVE, 0, POINTLPARAM(ev.x, ev.y)}); break;
    case plat::EventType::Resized: process({WINMSG_SIZE, 0, POINTLPARAM(ev.x, ev.y)}); break;
    case plat::EventType::Exposed: process({WINMSG_PAINT, 0, 0}); break;
    default: break;
    }
    // Counted once its handler has run: the key-down table, the key queue and the mouse say it.
    if (ev.type == plat::EventType::Key || ev.type == plat::EventType::Char ||
        ev.type == plat::EventType::MouseMove || ev.type == plat::EventType::MouseButton) {
        // fetch_add gives the count before the addition, hence the + 1 for this event's own
        // number.
        const int32_t n = ginputevents.fetch_add(1) + 1;
        if (plat::frontendtrace() > 0) {
            // With the timer's tick: how long the program saw a key or button held.
            std::printf("front end: input %d tick %u\n", int(n), unsigned(timerticks()));
            std::fflush(stdout);
        }
    }
}

void windowthread() {
    // Comes first so that onwindowthread already answers correctly for whatever this thread calls.
    gwindowthreadid.store(plat::currentthread());
    gstoprequested = false;
    resetkeyinput();
    winhandle window = 0;
    if (plat::windowsystemstart()) {
        plat::WindowRequest request;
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
        // The window system is stopped before gstartstate changes, because openmainwindow stops
        // waiting as soon as it reads -1 and its caller may try again.
        plat::windowsystemstop();
        gstartstate.store(-1);
        gthreadended.store(true);
        return;
    }
    dbgprintf(&traceinit, 1, "[WIND] created new window\n");
    if (gwantfullscreen || gownpointer.load()) plat::windowshowcursor(false);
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
    // The handle, size and mode must all be stored before gstartstate becomes 1: openmainwindow
    // then returns mainwin.handle at once, and its caller may read the other fields.
    mainwin.handle.store(window);
    gstartstate.store(1);

    dbgprintf(&traceinit, 1, "[WIND] starting message loop\n");
    // Events since the last look for a raise request. The look happens whenever a wait brings no
    // event and otherwise at every 64th event, so a steady stream of input cannot put it off for
    // good.
    uint32_t sincecheck = 0;
    while (mainwin.handle.load()) {
        winmessage m;
        // Posted messages are emptied before the next platform event is fetched. The handle is
        // tested each time because any message may destroy the window; what is left then stays
        // queued until closemainwindow clears it.
        while (mainwin.handle.load() && popposted(m))
            process(m);
        if (!mainwin.handle.load()) break;
        plat::WindowEvent ev;
        // sendwinmessage calls plat::windowwake for the sake of this wait; otherwise a posted
        // message could lie until the next event or the time limit.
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
    gwindowthreadid.store(nullptr);
    // Must stay the last step: once closemainwindow sees it, the thread is removed and a new one
    // may start the window system.
    gthreadended.store(true);
}

// Stores the record first and then queues the message that makes the window thread fetch it. Locks
// are taken in the order goplock, then gpostlock inside sendwinmessage; code holding gpostlock
// must not take goplock, or the two could block each other.
void postop(uintptr_t op, int32_t x, int32_t y, int32_t width, int32_t height) {
    // Posted under the ring's lock: no other sender's record can come after this one before
    // its message is queued, so a failed post takes back exactly this record.
    std::lock_guard<std::mutex> hold(goplock);
    if (gopcount >= kOpCapacity) return; // the window thread is far behind; the request is dropped
    // The place after the newest record, wrapped round: with gopread 62 and gopcount 3 it is 65 %
    // 64 = 1.
    gops[size_t((gopread + gopcount) % kOpCapacity)] = {op, x, y, width, height};
    ++gopcount;
    if (!sendwinmessage(WINMSG_WINDOWOP, op, 0, 0)) --gopcount; // not posted: take it back
}

} // namespace

int32_t windowinputevents() {
    return ginputevents.load();
}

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
    // Makes room at the sorted place, moving from the back so that no entry is overwritten before
    // it is copied: 6 added to 1, 5, 9 has i = 2, and 9 moves to index 3. The capacity test above
    // must come first, as this writes one past the old end.
    std::copy_backward(ghandlers.begin() + i, ghandlers.begin() + ghandlercount,
                       ghandlers.begin() + ghandlercount + 1);
    ghandlers[size_t(i)] = {message, handler};
    ++ghandlercount;
    return 1;
}

// The lock covers the lookup only. A caller that needs the handler to stay registered while it
// runs must hold lockwindispatch around both, as process does.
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

// i is a place in the sorted table, and adding or removing a handler shifts the places after it;
// hold lockwindispatch over a whole walk. An index out of range gives 0.
uint32_t winmsghandlermessage(int32_t i) {
    std::lock_guard<std::recursive_mutex> hold(gdispatchlock);
    return i >= 0 && i < ghandlercount ? ghandlers[size_t(i)].message : 0;
}

// Queues the message and returns without waiting for it to be handled, even with synchronous set,
// which only puts it ahead of those already waiting. Returns 0 and queues nothing when 256
// messages are waiting.
int32_t sendwinmessage(uint32_t message, uintptr_t wparam, intptr_t lparam, int32_t synchronous) {
    dbgprintf(&traceinit, 3, "sendwinmessage(%08x, %08" PRIxPTR ", %08" PRIxPTR ", %d)\n",
              unsigned(message), uintptr_t(wparam), uintptr_t(lparam), synchronous);
    {
        std::lock_guard<std::mutex> hold(gpostlock);
        if (gpostcount >= kPostCapacity) {
            dbgprintf(&traceinit, 1, "sendwinmessage = %d\n", gpostcount);
            return 0;
        }
        if (synchronous) {
            // Steps the read position back one place; the capacity is added first so that 0 wraps
            // to 255 instead of going negative.
            gpostread = (gpostread + kPostCapacity - 1) % kPostCapacity;
            gposted[size_t(gpostread)] = {message, wparam, lparam};
        } else {
            gposted[size_t((gpostread + gpostcount) % kPostCapacity)] = {message, wparam, lparam};
        }
        ++gpostcount;
    }
    // Called after gpostlock is released, so the woken thread can take the message without waiting
    // for the sender.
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

// ---- single instance -----------------------------------------------------------------------

int32_t checksingleinstance(const char *title) {
    // Keeps the pointer, not a copy: the text must stay valid as long as windows may be opened,
    // because windowthread reads it again for each one.
    if (title) windowtitle = title;
    if (plat::claiminstance(windowtitle) != 0)
        return 0; // the first copy (or no lock could be made: run on)
    plat::requestraise(windowtitle);
    // The first copy may show on another display or desktop: whoever started this one is told
    // why nothing came up.
    char said[256];
    std::snprintf(said, sizeof said,
                  "%s is already running: that copy was asked to come forward.\n", windowtitle);
    plat::debugwrite(said);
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

    // All that the new thread reads or signals through is set before createthread; clearing
    // gstartstate any later could wipe out its answer and leave the wait below without an end.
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
        // The thread has to be removed here, because with gthreadrunning false closemainwindow
        // returns without doing anything.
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
    // The window thread cannot wait for its own end, so it leaves the flag and process tears the
    // window down after the current message. gthreadrunning stays set, and the next close from
    // another thread does the rest.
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
    // Emptied only after the thread has gone, so that no message or operation meant for the old
    // window reaches the next one.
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
    // Here the call is made directly: a posted record could not be taken while this thread waits
    // for it, and the loop below would run out its 500 turns.
    if (onwindowthread()) {
        plat::windowshow(!hide);
        return;
    }
    // Read before posting; if the window thread finished the operation before this was read, the
    // loop would see no change and run to its limit.
    uint32_t before = gopsdone.load();
    postop(hide ? OP_HIDE : OP_SHOW, 0, 0, 0, 0);
    // Bounded: the fatal reporter calls this and must not hang on a stuck window thread.
    for (int i = 0; i < 500 && gopsdone.load() == before && mainwin.handle.load(); ++i)
        plat::idle();
}

winhandle getmainhwnd() {
    return mainwin.handle.load();
}

void hidesystempointer(int32_t hide) {
    // Stored before the post, since OP_CURSOR reads the flag when it runs. Without a window the
    // flag alone is enough: windowthread looks at it when it makes one.
    gownpointer.store(hide != 0);
    if (mainwin.handle.load()) postop(OP_CURSOR, 0, 0, 0, 0);
}

void setmousepos(winhandle window, int32_t x, int32_t y) {
    // A zero handle, or one from a window that has since been replaced by another handle, leaves
    // the pointer where it is.
    if (window && window == mainwin.handle.load()) postop(OP_WARP, x, y, 0, 0);
}

int32_t forceexit(int32_t, uint32_t) {
    dbgprintf(&traceinit, 1, "System task forcing exit.\n");
    if (resetdisplayhook) resetdisplayhook();
    // Taken off the task list before the shutdown starts, so that system tasks run during the
    // shutdown do not enter this one again.
    removesystemtask(forceexit);
    SYS_Shutdown();
    return 0;
}
