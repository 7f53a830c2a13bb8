#include "game/frontend/fe.h"

#include "lib/sys/fatal.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"

FEPointer gFEPointer;

namespace {
constexpr uint8_t kScanEscape = 1;
}

int32_t FE_Run(uint32_t, int32_t) {
    // Said once, so that whoever started the program knows why the window stays empty.
    static bool told = false;
    if (!told) {
        told = true;
        debugprintf("The front end has no screens yet: close the window or press Escape to "
                    "end the program.\n");
    }
    // The key queue, not the key-down table: a tap that goes down and up between two looks
    // is still in the queue.
    for (;;) {
        waitticks(1);
        while (const uint32_t event = nextkeyevent())
            if (((event >> 16) & 0xFF) == kScanEscape) SYS_Shutdown();
    }
}

void FEMENU_Init() {}

void FEPAD_InitPointer(FEPointer *pointer) {
    if (!pointer) return;
    pointer->x = 160;
    pointer->y = 120;
    pointer->buttons = 0;
    pointer->enabled = 1;
}
