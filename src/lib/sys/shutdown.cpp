#include "lib/sys/shutdown.h"

#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "platform/system.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {
ShutdownHandler gShutdownSlots[SHUTDOWNSLOTS];
// The handlers that have run in the run under way (a handler may start the list again), and
// how deep the runs are nested.
std::vector<ShutdownHandler> gRanThisRun;
int gRunDepth = 0;
std::atomic<int> gExitStatus{0};
} // namespace

void SYS_SetExitStatus(int status) {
    gExitStatus.store(status);
}

void SYS_AddShutdownHandler(ShutdownHandler handler) {
    if (!handler) return;
    for (ShutdownHandler slot : gShutdownSlots)
        if (slot == handler) return;
    for (ShutdownHandler &slot : gShutdownSlots)
        if (!slot) {
            slot = handler;
            return;
        }
}

void SYS_RemoveShutdownHandler(ShutdownHandler handler) {
    for (ShutdownHandler &slot : gShutdownSlots)
        if (slot == handler) {
            slot = nullptr;
            return;
        }
}

void SYS_RunShutdownList() {
    if (gRunDepth++ == 0) gRanThisRun.clear();
    // Each handler runs once: one that registers itself again (it lands in the lowest free slot,
    // which may lie ahead of the walk) is skipped there, and one registered by another handler
    // behind the walk is found by the next walk.
    for (bool ran = true; ran;) {
        ran = false;
        for (int i = SHUTDOWNSLOTS - 1; i >= 0; --i) {
            ShutdownHandler handler = gShutdownSlots[i];
            gShutdownSlots[i] = nullptr;
            if (!handler || std::count(gRanThisRun.begin(), gRanThisRun.end(), handler)) continue;
            gRanThisRun.push_back(handler);
            handler();
            ran = true;
        }
    }
    --gRunDepth;
}

void SYS_EndOnInterrupt() {
    plat::setinterrupthandler([] { addsystemtask(forceexit, 1, 0); });
}

void SYS_Shutdown() {
    SYS_RunShutdownList();
    plat::exitprocess(gExitStatus.load());
}
