/*
 * Tests the main window: its own thread, the message handler table, requests from other threads,
 * closing, and the ways the program ends through it. Most tests use the headless backend, where
 * events are pushed in and the window's state is read back; the end-to-end ones run this program
 * again under Xvfb with the SDL backend and judge its output. Message handlers run on the window
 * thread and system tasks on the main thread, so results cross over in atomics. A test must settle
 * or poll before it reads what a message did.
 */
#include "lib/sys/window.h"

#include "mainwindowfixture.h"

#include "lib/sys/fatal.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/mouse.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "platform/clock.h"
#include "platform/system.h"
#include "platform/window.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// ThreadSanitizer: MainWindow MainWindowDeathTest MainWindowInstance

namespace {

class MainWindow : public MainWindowFixture {};

// Written by the handler on the window thread and read by the test on the main thread.
std::atomic<std::thread::id> ghandlerthread{};
std::atomic<uintptr_t> ghandlerwparam{0};
std::atomic<intptr_t> ghandlerlparam{0};
int32_t recordthread(mainwinrec *win, winhandle window, uintptr_t wparam, intptr_t *,
                     intptr_t lparam) {
    EXPECT_EQ(win, &mainwin);
    EXPECT_EQ(window, mainwin.handle.load());
    ghandlerthread = std::this_thread::get_id();
    ghandlerwparam = wparam;
    ghandlerlparam = lparam;
    return 1;
}

// nothing and other do the same; there are two so that a lookup can tell by address which one is
// registered.
int32_t nothing(mainwinrec *, winhandle, uintptr_t, intptr_t *, intptr_t) {
    return 0;
}
int32_t other(mainwinrec *, winhandle, uintptr_t, intptr_t *, intptr_t) {
    return 0;
}

} // namespace

TEST_F(MainWindow, OpensOnItsOwnThreadAndDispatchesThere) {
    plat::HeadlessWindow w = plat::headlesswindow();
    EXPECT_TRUE(w.exists);
    EXPECT_TRUE(w.visible);
    EXPECT_STREQ(w.title, "Varnoby '98");
    EXPECT_EQ(appactive(), 1);
    EXPECT_EQ(getmainhwnd(), mainwin.handle.load());

    ASSERT_EQ(setwinmsghandler(WINMSG_USER + 7, recordthread), 1);
    EXPECT_EQ(sendwinmessage(WINMSG_USER + 7, 0x1234, -5, 0), 1);
    // The handler may still be waiting its turn when the send returns, so nothing it stores may be
    // read before this.
    settle();
    // A default id would mean that the handler never ran, and the next check alone would pass in
    // that case.
    EXPECT_NE(ghandlerthread.load(), std::thread::id());
    EXPECT_NE(ghandlerthread.load(), std::this_thread::get_id());
    EXPECT_EQ(ghandlerwparam.load(), 0x1234u);
    EXPECT_EQ(ghandlerlparam.load(), -5);
    // The handler table is shared by the tests in this process, so each entry added has to go
    // again.
    setwinmsghandler(WINMSG_USER + 7, nullptr);
}

TEST_F(MainWindow, HandlerTableStaysSortedAndHolds128) {
    // The window has handlers of its own in the table, so counts are taken relative to this one.
    const int32_t before = winmsghandlercount();
    // Registered from the highest number down, so appending at the end would leave the table out
    // of order.
    EXPECT_EQ(setwinmsghandler(0x7200, nothing), 1);
    EXPECT_EQ(setwinmsghandler(0x7100, nothing), 1);
    EXPECT_EQ(setwinmsghandler(0x7007, nothing), 1);
    EXPECT_EQ(setwinmsghandler(0x7100, other), 1) << "re-registering replaces";
    EXPECT_EQ(findwinmsghandler(0x7100), other);
    // Three and not four: the second handler for 0x7100 took over the entry of the first.
    EXPECT_EQ(winmsghandlercount(), before + 3);
    EXPECT_EQ(setwinmsghandler(0x7300, nullptr), 0) << "removing an absent message";

    // Fill the table; the 129th message is refused.
    uint32_t m = 0x6000;
    // Takes numbers upwards from 0x6000, below the three above, so each new entry belongs in front
    // of those. Afterwards m is the first number not registered, and the loops below use it as
    // their end.
    while (winmsghandlercount() < MAXWINMSGHANDLERS)
        ASSERT_EQ(setwinmsghandler(m++, nothing), 1);
    EXPECT_EQ(setwinmsghandler(m, nothing), 0);
    EXPECT_EQ(findwinmsghandler(m), nullptr);
    // Strictly rising numbers also rule out one message having two entries.
    for (int32_t i = 1; i < winmsghandlercount(); ++i)
        EXPECT_LT(winmsghandlermessage(i - 1), winmsghandlermessage(i));

    // Removing entries keeps the rest sorted and found.
    EXPECT_EQ(setwinmsghandler(0x7100, nullptr), 1);
    // Taking out every second number leaves gaps all through the filled range, not just at one
    // end.
    for (uint32_t r = 0x6000; r < m; r += 2)
        EXPECT_EQ(setwinmsghandler(r, nullptr), 1);
    for (int32_t i = 1; i < winmsghandlercount(); ++i)
        EXPECT_LT(winmsghandlermessage(i - 1), winmsghandlermessage(i));
    for (uint32_t r = 0x6001; r < m; r += 2)
        EXPECT_EQ(findwinmsghandler(r), nothing);
    EXPECT_EQ(findwinmsghandler(0x7007), nothing);
    EXPECT_EQ(findwinmsghandler(0x7200), nothing);
    // The window's own key handler has to survive both the filling and the removals.
    EXPECT_EQ(findwinmsghandler(WINMSG_KEYDOWN) != nullptr, true);

    for (uint32_t r = 0x6001; r < m; r += 2)
        setwinmsghandler(r, nullptr);
    setwinmsghandler(0x7007, nullptr);
    setwinmsghandler(0x7200, nullptr);
    EXPECT_EQ(winmsghandlercount(), before);
}

TEST_F(MainWindow, MouseAndWindowRequestsReachTheWindow) {
    plat::WindowEvent e;
    e.type = plat::EventType::MouseButton;
    e.down = true;
    e.button = 2;
    e.buttons = 2;
    e.x = 300;
    e.y = 200;
    plat::headlesspush(e);
    // The event is taken up on the window thread; getmouse shows it only after that.
    settle();
    int32_t buttons, x, y;
    getmouse(&buttons, &x, &y);
    EXPECT_EQ(buttons, 2);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);

    centrewindow(400, 300);
    settle();
    plat::HeadlessWindow w = plat::headlesswindow();
    // The headless screen is 1024 by 768, which puts the window at 312, 234.
    EXPECT_EQ(w.x, (1024 - 400) / 2);
    EXPECT_EQ(w.y, (768 - 300) / 2);
    setwindowrect(10, 20, 320, 240);
    hidemainwindow(1);
    settle();
    w = plat::headlesswindow();
    EXPECT_EQ(w.x, 10);
    EXPECT_EQ(w.width, 320);
    EXPECT_FALSE(w.visible);
    // The shared window record follows the request as well, not just the platform window.
    EXPECT_EQ(mainwin.x.load(), 10);
    hidemainwindow(0);
    fullscreenwindow();
    setmousepos(getmainhwnd(), 5, 5);
    settle();
    w = plat::headlesswindow();
    EXPECT_TRUE(w.visible);
    EXPECT_TRUE(w.fullscreen);
    EXPECT_FALSE(w.cursorvisible);
    // The one setmousepos call must reach the platform as exactly one pointer move.
    EXPECT_EQ(w.warps, 1);
}

namespace {
std::atomic<int> gtaskruns{0};
int32_t windowtask(int32_t, uint32_t) {
    ++gtaskruns;
    // Removing itself makes each registration worth one run, which the total of 20 below counts
    // on.
    removesystemtask(windowtask);
    return 0;
}
std::atomic<int> grequestsdone{0};
// A request that the window thread can only finish after the main thread has run a system
// task for it: the main thread must keep pumping while it waits.
int32_t needsmainthread(mainwinrec *, winhandle, uintptr_t, intptr_t *, intptr_t) {
    // Read before the task is added. Read afterwards, the count could already include the run, and
    // the wait would last its full ten seconds.
    int before = gtaskruns.load();
    addsystemtask(windowtask, 1, 0);
    // The limit lets the handler return even if the main thread never pumps, so the window thread
    // is not held for ever.
    auto until = Clock::now() + std::chrono::seconds(10);
    while (gtaskruns.load() == before && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ++grequestsdone;
    return 1;
}
} // namespace

TEST_F(MainWindow, RequestsCrossThreadsWithoutDeadlock) {
    setwinmsghandler(WINMSG_USER + 8, needsmainthread);
    const int runsbefore = gtaskruns.load();
    // Another thread sends requests at the same time.
    std::thread sender([] {
        for (int i = 0; i < 200; ++i)
            setwindowrect(i, i, 640, 480);
    });
    // The last argument of the send alternates between 0 and 1, so both forms are covered. Each
    // round waits for its own request to finish, because the handler judges by a shared run count
    // and two open requests would mix up their runs.
    for (int i = 0; i < 20; ++i) {
        int before = grequestsdone.load();
        ASSERT_EQ(sendwinmessage(WINMSG_USER + 8, 0, 0, i & 1), 1);
        ASSERT_TRUE(waitfor([&] { return grequestsdone.load() > before; })) << "round " << i;
    }
    sender.join();
    EXPECT_EQ(gtaskruns.load() - runsbefore, 20);

    // The dispatch lock holds the window thread off between messages.
    lockwindispatch();
    plat::headlesskey(0x30, false, true);
    // A fixed pause, since the check is that nothing happens and there is no event to poll for.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(keystate(0x30), 0);
    unlockwindispatch();
    settle();
    EXPECT_EQ(keystate(0x30), 1);
    setwinmsghandler(WINMSG_USER + 8, nullptr);
}

namespace {
constexpr uint32_t kHold = WINMSG_USER + 10, kLate = WINMSG_USER + 11;
std::atomic<bool> gwindowheld{false}, greleasewindow{false}, glateprocessed{false};
std::atomic<int> gfilltarget{0};
// 0: the window thread is still held. 1: it is released and works through the queue. 2: the late
// message is posted. 3: the spare stop is sent.
int gclosestage = 0; // main thread only
int32_t holdwindow(mainwinrec *, winhandle, uintptr_t, intptr_t *, intptr_t) {
    // Set from inside the handler, so once the test sees it the window thread is busy here and
    // takes nothing more from the queue.
    gwindowheld = true;
    while (!greleasewindow.load())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    return 1;
}
int32_t latemessage(mainwinrec *, winhandle, uintptr_t, intptr_t *, intptr_t) {
    glateprocessed = true;
    return 1;
}
// Pumped by the close: lets the window thread go and, once it has worked through the full
// queue, posts one more message, which a queued stop request keeps from ever running. Should
// that message run all the same, the stop was lost: a stop is sent so that the close can end.
int32_t closewatch(int32_t, uint32_t) {
    if (gclosestage == 0) {
        // Done in the task and not in the test, so the queue is still full when the close makes
        // its stop request.
        greleasewindow = true;
        gclosestage = 1;
    } else if (gclosestage == 1 && gbarriers.load() >= gfilltarget.load()) {
        sendwinmessage(kLate, 0, 0, 0);
        gclosestage = 2;
    } else if (gclosestage == 2 && glateprocessed.load()) {
        sendwinmessage(WINMSG_STOPTHREAD, 0, 0, 0);
        gclosestage = 3;
    }
    return 0;
}
} // namespace

TEST_F(MainWindow, CloseWaitsForRoomInAFullQueue) {
    setwinmsghandler(kHold, holdwindow);
    setwinmsghandler(kLate, latemessage);
    // These outlive a single run of the test, so a repeated run has to start from fresh values.
    gwindowheld = greleasewindow = glateprocessed = false;
    gclosestage = 0;
    ASSERT_EQ(sendwinmessage(kHold, 0, 0, 0), 1);
    ASSERT_TRUE(waitfor([] { return gwindowheld.load(); }));
    int filled = 0;
    // The window thread is held, so nothing drains and the send fails once the queue is full.
    // filled counts the barriers that were accepted.
    while (sendwinmessage(kBarrier, 0, 0, 0))
        ++filled;
    // The count reached when the last queued barrier has been handled: with 5 before and 200
    // accepted, 205.
    gfilltarget = gbarriers.load() + filled;
    addsystemtask(closewatch, 1, 0);
    closemainwindow();
    // The task would otherwise stay registered and go on sending messages into later tests.
    removesystemtask(closewatch);
    EXPECT_FALSE(glateprocessed.load()) << "the stop request was not queued";
    EXPECT_EQ(getmainhwnd(), 0u);
    setwinmsghandler(kHold, nullptr);
    setwinmsghandler(kLate, nullptr);
}

TEST_F(MainWindow, ClosingAndReopeningStartsAFreshThread) {
    winhandle first = getmainhwnd();
    closemainwindow();
    EXPECT_EQ(getmainhwnd(), 0u);
    EXPECT_FALSE(plat::headlesswindow().exists);
    EXPECT_EQ(appactive(), 0);
    winhandle second = openmainwindow(320, 240, 0);
    ASSERT_NE(second, 0u);
    // A different handle shows that the window was made anew, not the old one shown again.
    EXPECT_NE(second, first);
    EXPECT_EQ(plat::headlesswindow().width, 320);
    plat::headlesskey(0x1E, false, true, 'a');
    settle();
    // The event holds the scan code from bit 16 up and the character at the bottom: 0x1E and 'a'
    // (0x61) give 0x1E0061. Its arrival shows that the new thread handles input.
    EXPECT_EQ(nextkeyevent(), 0x1E0000u | 'a');
}

// ---- the program's end ---------------------------------------------------------------------

namespace {
// Writes to stderr because that is the stream a death test matches its pattern against. The second
// line comes after the close, so it reports the handle as the close left it.
void reportshutdown() {
    std::fprintf(stderr, "shutdown ran on the %s thread\n",
                 ismainthread(nullptr) ? "main" : "wrong");
    closemainwindow();
    std::fprintf(stderr, "window closed=%d\n", getmainhwnd() == 0);
}
} // namespace

TEST(MainWindowDeathTest, CloseRequestEndsTheProgramThroughTheMainThread) {
    // The threadsafe style starts the program afresh for the child instead of going on from a bare
    // fork, which matters in a process that has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells the outcomes apart: 0 is the orderly end, 1 means no window opened, 2
    // means the close request was never acted on.
    EXPECT_EXIT(
        {
            initthreads();
            inittimer(100);
            plat::setwindowbackend(plat::WindowBackend::Headless);
            SYS_AddShutdownHandler(reportshutdown);
            if (!openmainwindow(640, 480, 0)) std::exit(1);
            plat::WindowEvent e;
            e.type = plat::EventType::Close;
            plat::headlesspush(e);
            waitfor([] { return false; }); // the system task ends the process
            std::exit(2);
        },
        ::testing::ExitedWithCode(0), "shutdown ran on the main thread\nwindow closed=1");
}

TEST(MainWindowDeathTest, FatalErrorHidesTheWindowBeforeItsBox) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            initthreads();
            inittimer(100);
            plat::setwindowbackend(plat::WindowBackend::Headless);
            if (!openmainwindow(640, 480, 0)) std::exit(1);
            plat::setmessagesink([](const char *caption, const char *) {
                // Runs in place of the message box, so it reads the window's visibility at the
                // very moment the box would appear. The pattern accepts only a window already
                // hidden by then.
                std::fprintf(stderr, "%s window visible=%d\n", caption,
                             int(plat::headlesswindow().visible));
            });
            fatalerror("hidetest - BROKEN\n");
        },
        ::testing::ExitedWithCode(3), "Abort message: window visible=0");
}

namespace {
// Instance locks are machine-wide: a name of this run's own keeps two test runs at once apart.
// The window keeps the title pointer, so the names live as long as the program.
const std::string kRunSuffix = " " + std::to_string(std::random_device{}());
// Must stay below kRunSuffix: constants at namespace scope in one source file are initialised in
// the order they are defined.
const std::string kLockName = "window lib test" + kRunSuffix;
// A separate name, so that a lock held by one test cannot make the other believe a copy is
// running.
const std::string kRaiseName = "window lib raise test" + kRunSuffix;
} // namespace

TEST(MainWindowDeathTest, SecondInstanceEndsThroughTheShutdownList) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child is a new run of the program and draws its own suffix, so the pattern takes any
    // digits and cannot be built from kLockName here. The first check must return 0; the second
    // must not return at all, or the child ends with 2.
    EXPECT_EXIT(
        {
            initthreads();
            SYS_AddShutdownHandler([] { std::fprintf(stderr, "second copy shut down\n"); });
            if (checksingleinstance(kLockName.c_str()) != 0) std::exit(1);
            // Another holder of the same lock, as a second process would be.
            checksingleinstance(kLockName.c_str());
            std::exit(2);
        },
        ::testing::ExitedWithCode(0),
        "window lib test [0-9]+ is already running: that copy was asked to come forward\\.\n"
        "second copy shut down");
}

TEST(MainWindowInstance, SecondCopyAsksTheFirstToComeForward) {
    initthreads();
    inittimer(100);
    plat::setwindowbackend(plat::WindowBackend::Headless);
    // Makes the second check return 1 instead of ending this process, which here plays both
    // copies. It is set back at the end for the tests that follow.
    exitonduplicate = false;
    EXPECT_EQ(checksingleinstance(kRaiseName.c_str()), 0);
    ASSERT_NE(openmainwindow(640, 480, 0), 0u);
    // Noted before the second check, since the request to come forward may be carried out at any
    // time after it.
    int before = plat::headlesswindow().raises;
    EXPECT_EQ(checksingleinstance(kRaiseName.c_str()), 1);
    EXPECT_TRUE(waitfor([&] { return plat::headlesswindow().raises > before; }));
    closemainwindow();
    exitonduplicate = true;
    // This test has no fixture, so it has to undo its own inittimer.
    deinittimer();
}

// ---- end to end: the real window under Xvfb -------------------------------------------------

namespace {
// RealWindowUnderXvfb looks for this same text in the child's output; the two must change
// together.
const char kTitle[] = "Varnoby '98";

// Unlike reportshutdown this prints to stdout, and the parent test looks for its two lines
// directly after one another, so nothing may be printed between them.
void childshutdown() {
    std::printf("shutdown ran on the %s thread\n", ismainthread(nullptr) ? "main" : "wrong");
    closemainwindow();
    std::printf("window closed\n");
    std::fflush(stdout);
}

} // namespace

// Run by the test below inside Xvfb, with the SDL backend.
TEST(MainWindowEndToEnd, DISABLED_Child) {
    // The DISABLED_ prefix keeps this test out of an ordinary run; the parent test names it when
    // it starts the program again.
    initthreads();
    inittimer(100);
    plat::setwindowbackend(plat::WindowBackend::Sdl);
    setbuf(stdout, nullptr);
    // Set before the window opens, because the X server is searched for a window with this title.
    windowtitle = kTitle;
    SYS_AddShutdownHandler(childshutdown);
    ASSERT_NE(openmainwindow(640, 480, 0), 0u) << "no window";
    std::printf("window open\n");

    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    uint64_t window = 0;
    char title[256] = "";
    ASSERT_TRUE(
        waitfor([&] { return testsupport::xfindwindow(kTitle, window, title, sizeof title); }));
    std::printf("title seen by the X server: %s\n", title);

    // The window is given the focus before any key is sent to it.
    testsupport::xfocus(window);
    ASSERT_TRUE(testsupport::xsendkey(window, "a", true));
    // The key passes through the X server and the window thread before it reaches the table, so it
    // is polled for.
    ASSERT_TRUE(waitfor([] { return keystate(0x1E) != 0; })) << "key never arrived";
    std::printf("key reached the key-down table\n");
    testsupport::xsendkey(window, "a", false);
    // The release has to arrive too: a key entry that never clears would count as a failure here.
    ASSERT_TRUE(waitfor([] { return keystate(0x1E) == 0; }));

    ASSERT_TRUE(testsupport::xsendclose(window));
    testsupport::xdriverclose();
    waitfor([] { return false; }); // the shutdown list ends the process
    std::printf("the close request did not end the program\n");
    std::exit(2);
}

// Shows a fatal error with the real message box; a second X client presses its button.
TEST(MainWindowEndToEnd, DISABLED_FatalBoxChild) {
    initthreads();
    plat::setwindowbackend(plat::WindowBackend::Sdl);
    // Unbuffered, because std::_Exit flushes nothing and the lines printed before it would be lost
    // from the log.
    setbuf(stdout, nullptr);
    // The box is shown by a forked process, which must not inherit a lock this thread holds
    // (the allocator's, Xlib's): the thread is fully started and asleep when the fork comes,
    // and wakes to use Xlib only after it.
    static std::atomic<bool> started{false};
    std::thread presser([] {
        started = true;
        // Must outlast the main thread's 100 ms pause and the start of fatalerror, so that this
        // thread is still asleep when the fork happens.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        if (!testsupport::xdriveropen()) {
            std::printf("no X display\n");
            // Ends the process from this thread without running exit handlers. Code 4 cannot be
            // taken for the 3 of a finished fatal error.
            std::_Exit(4);
        }
        uint64_t box = 0;
        char title[256] = "";
        auto until = Clock::now() + std::chrono::seconds(20);
        while (!testsupport::xfindwindow("Abort message:", box, title, sizeof title)) {
            if (Clock::now() > until) {
                std::printf("no box appeared\n");
                std::_Exit(4); // the box would wait for ever
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::printf("box seen: %s\n", title);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        testsupport::xsendkey(box, "Return", true);
        testsupport::xsendkey(box, "Return", false);
    });
    // fatalerror does not come back, so there is no later point at which to join.
    presser.detach();
    while (!started)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fatalerror("boxtest - SHOWN IN A BOX\n");
}

// A termination request while the fatal box is up: the wait ends at once (not after the
// request's grace) and the report goes on to its end; the box, shown by a forked process, goes
// with the program.
TEST(MainWindowEndToEnd, DISABLED_FatalBoxTermChild) {
    initthreads();
    plat::setwindowbackend(plat::WindowBackend::Sdl);
    setbuf(stdout, nullptr);
    // Has to come before the request: SIGTERM's default action would kill the process at once, and
    // exit code 3 would never be seen.
    SYS_EndOnInterrupt();
    static std::atomic<bool> started{false};
    std::thread requester([] {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        if (!testsupport::xdriveropen()) {
            std::printf("no X display\n");
            std::_Exit(4);
        }
        uint64_t box = 0;
        char title[256] = "";
        auto until = Clock::now() + std::chrono::seconds(20);
        while (!testsupport::xfindwindow("Abort message:", box, title, sizeof title)) {
            if (Clock::now() > until) {
                std::printf("no box appeared\n");
                std::_Exit(4);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::printf("box seen: %s\n", title);
        // As a supervisor sends it: from another process (the shell's parent is this one).
        if (std::system("kill -TERM $PPID") != 0) std::_Exit(5);
        // If the request works, the process is gone before this pause is over. Getting past it
        // means the box is still being waited for, reported by code 6; code 5 means that the kill
        // command itself failed.
        std::this_thread::sleep_for(std::chrono::seconds(5));
        std::printf("the request did not end the wait\n");
        std::_Exit(6);
    });
    requester.detach();
    while (!started)
        std::this_thread::yield();
    // Leaves the requester time to fall asleep after setting started, as the box is again shown by
    // a forked process.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fatalerror("boxtest - SHOWN IN A BOX\n");
}

namespace {
// Runs one of the children above inside Xvfb with the SDL backend; its output and "exit=N".
std::string runinxvfb(const char *child) {
    // Adds the suite name, so callers pass only the test's own name, with its DISABLED_ prefix.
    return testsupport::runselfinxvfb(std::string("MainWindowEndToEnd.") + child, 120);
}

// Processes still running this test program with the given test's name.
int runningchildren(const char *child) {
    int found = 0;
    std::error_code ignored;
    // With the error code given, a /proc that cannot be opened yields no entries instead of an
    // exception.
    for (const auto &entry : std::filesystem::directory_iterator("/proc", ignored)) {
        // Entries without a command line, and processes that have just ended, give an empty text
        // that matches nothing.
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::stringstream line;
        line << in.rdbuf();
        // The xvfb-run wrapper has the child's name among its own arguments and would be counted
        // as well. The arguments are separated by zero bytes, which a std::string search passes
        // over.
        if (line.str().find(child) != std::string::npos &&
            line.str().find("xvfb-run") == std::string::npos)
            ++found;
    }
    return found;
}
} // namespace

TEST(MainWindowEndToEnd, ATerminationRequestEndsTheWaitOfTheFatalBox) {
    if (std::string why = testsupport::xvfbunavailable(); !why.empty()) GAME_WALK_CANNOT_RUN(why);
    const std::string log = runinxvfb("DISABLED_FatalBoxTermChild");
    EXPECT_NE(log.find("box seen: Abort message:"), std::string::npos) << log;
    EXPECT_EQ(log.find("did not end the wait"), std::string::npos) << log;
    // 3 is the code of a completed fatal error; the helper thread's own failures end with 4, 5 or
    // 6.
    EXPECT_NE(log.find("exit=3"), std::string::npos) << "the report went on to its end\n" << log;
    // Gives the forked box process time to leave the process list before it is counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(runningchildren("DISABLED_FatalBoxTermChild"), 0) << "the box outlived the program";
}

TEST(MainWindowEndToEnd, RealWindowUnderXvfb) {
    if (std::string why = testsupport::xvfbunavailable(); !why.empty()) GAME_WALK_CANNOT_RUN(why);
    const std::string log = runinxvfb("DISABLED_Child");
    EXPECT_NE(log.find("window open"), std::string::npos) << log;
    EXPECT_NE(log.find("title seen by the X server: Varnoby '98"), std::string::npos) << log;
    EXPECT_NE(log.find("key reached the key-down table"), std::string::npos) << log;
    // One search over both lines also proves their order, the shutdown handler first and the
    // closed window directly after it.
    EXPECT_NE(log.find("shutdown ran on the main thread\nwindow closed\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("exit=0"), std::string::npos) << log;
}

TEST(MainWindowEndToEnd, FatalErrorShowsARealMessageBox) {
    if (std::string why = testsupport::xvfbunavailable(); !why.empty()) GAME_WALK_CANNOT_RUN(why);
    const std::string log = runinxvfb("DISABLED_FatalBoxChild");
    EXPECT_NE(log.find("box seen: Abort message:"), std::string::npos) << log;
    // The text must be in the output as well as in the box.
    EXPECT_NE(log.find("boxtest - SHOWN IN A BOX"), std::string::npos) << log;
    EXPECT_NE(log.find("exit=3"), std::string::npos)
        << "the box was answered, the error ended the program\n"
        << log;
}
