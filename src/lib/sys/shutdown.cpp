#include "lib/sys/shutdown.h"

#include "platform/system.h"

namespace {
ShutdownHandler gShutdownSlots[SHUTDOWNSLOTS];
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
    for (int i = SHUTDOWNSLOTS - 1; i >= 0; --i) {
        // Empty the slot before the call, so a handler that removes or re-adds itself cannot
        // make it run twice.
        ShutdownHandler handler = gShutdownSlots[i];
        gShutdownSlots[i] = nullptr;
        if (handler) handler();
    }
}

void SYS_Shutdown() {
    SYS_RunShutdownList();
    plat::exitprocess(0);
}
