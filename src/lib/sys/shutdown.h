// The shutdown list: the one way the process ends normally. Modules register clean-up
// callbacks; SYS_Shutdown runs them from slot 31 down to slot 0 and exits with status 0.
#pragma once

constexpr int SHUTDOWNSLOTS = 32;

using ShutdownHandler = void (*)();

// Ignored when already registered or when all 32 slots are taken.
void SYS_AddShutdownHandler(ShutdownHandler handler);
// Empties the first slot holding handler; nothing when none does.
void SYS_RemoveShutdownHandler(ShutdownHandler handler);
// The status the process ends with after a lost display (the window's connection gone).
constexpr int EXITSTATUS_DISPLAYLOST = 2;

// Runs the list and ends the process with status 0, or the one set before.
[[noreturn]] void SYS_Shutdown();
// The status SYS_Shutdown ends the process with (0 until set).
void SYS_SetExitStatus(int status);
// From now on an interrupt or termination request (Ctrl-C, SIGTERM) ends the program as closing
// its window does: the shutdown list runs on the main thread, at its next system task. A second
// request ends the process at once.
void SYS_EndOnInterrupt();
// Runs the list without ending the process (SYS_Shutdown's first half; tests use it). Every
// handler registered when the run starts or during it runs exactly once, and the list is left
// empty.
void SYS_RunShutdownList();
