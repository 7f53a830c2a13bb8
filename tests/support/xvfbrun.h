// Running a test program's own child test inside a virtual X server: the end-to-end tests start
// themselves again under xvfb-run with the SDL X11 driver, read what the child printed and check
// it. Nothing here needs Xlib; the child drives its window with xdriver.h.
#pragma once

#include <string>

namespace testsupport {

// Empty when a child can run under Xvfb here, else why not (for GAME_WALK_CANNOT_RUN). With
// pictures, the child also needs Python's Pillow to grab the X screen.
std::string xvfbunavailable(bool pictures = false);

// True when a walk that cannot run here must fail rather than be skipped: under CI=true (a
// machine set up to run every walk, where a skip would hide that none ran).
bool walksmustrun();

// Runs this program again inside Xvfb (a 1024x768x24 screen) with only the disabled test named
// by filter ("Suite.DISABLED_Child"), killed after seconds; env is put before the program on its
// command line ("VARNOBY_SCALE=1"). Returns what the child printed, then "exit=N" with its status.
std::string runselfinxvfb(const std::string &filter, int seconds, const std::string &env = "");

// True when the child's own status in runselfinxvfb's log says it passed: the last line that
// starts "exit=" (the programs a child runs print their own "exit=0" lines before it, and a
// failed child's log holds those too).
bool childpassed(const std::string &log);

// Runs command in the shell; its exit status, or -1 when it did not exit.
int shell(const std::string &command);

// Puts the calling thread (and what it starts from now on) in a mount namespace of its own,
// none of it shared back: a mount made there goes with the last of them, so a run killed before
// its unmount leaves nothing mounted on the machine. False when the system refuses.
bool privatemounts();

} // namespace testsupport

// Leaves a walk that cannot run here (why: what is missing): skipped with the reason, which
// ./test's summary counts, or failed under CI=true. Returns from the function it is used in.
#define GAME_WALK_CANNOT_RUN(why)                                                                  \
    do {                                                                                           \
        if (testsupport::walksmustrun())                                                           \
            GTEST_FAIL() << (why) << " (CI=true: a walk that cannot run fails)";                   \
        GTEST_SKIP() << (why);                                                                     \
    } while (0)
