// The display lock and the surface-locked flag, which the library's base needs without
// depending on the graphics library.
//
// The display lock is one re-entrant mutex of the library. The graphics library
// holds it from the moment a display surface is locked for drawing until it is unlocked, and
// while it configures, restores or flips the display; the fatal reporter takes it on a thread
// other than the main one so that drawing stops. Each thread's depth of holding is counted, so
// that a caller can let go of every level it holds around a wait for another thread.
//
// Calls that may wait for other threads (file access, key waits) must not run while the main
// thread has a surface locked: they check with checkunlocked.
#pragma once

#include <atomic>
#include <cstdint>

void lockdisplay();
// Waits at most ms (real time) for the lock; false when it did not come.
bool lockdisplayfor(uint32_t ms);
// Lets go of one level; nothing when the calling thread holds none.
void unlockdisplay();
// The levels the calling thread holds.
int32_t displaylockdepth();

// Set by the display while a surface is locked.
extern std::atomic<bool> surfacelockedflag;
int32_t issurfacelocked();

// Set by the display: locks the locked surface again (after a pause in a long draw); 0 when
// it could not be had back. ensuresurfacelock calls it.
extern int32_t (*surfacerelockhook)();

// 1, or (fatal) "name - DO NOT CALL WITH SURFACE LOCKED" when called on the main thread while a
// display surface is locked; 0 when the fatal reporter returned (another report is up).
int32_t checkunlocked(const char *name);
