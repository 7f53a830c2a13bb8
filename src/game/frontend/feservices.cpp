/*
 * Keeps the one table of calls the front end makes into the layers above and fills each null
 * member with a plain default, so callers invoke members without testing them. Every
 * FE_SetServices replaces the table whole: a member left null returns to its default rather than
 * keeping the function installed before.
 */
#include "game/frontend/feservices.h"

#include "lib/sys/timer.h"

namespace {

uint16_t nodevice(int32_t) {
    return 0;
}
uint16_t notaps() {
    return 0;
}
int32_t keyboardonly(int32_t device) {
    return device == 0 ? 1 : 0;
}
void nothing() {}
void nosound(int32_t, int32_t) {}
const char *samename(const char *name) {
    return name;
}
void pumptasks() {
    systemtask(0);
}

// Works on its own copy, so the caller's table keeps its nulls.
FEServices filled(FEServices s) {
    if (!s.readDevice) s.readDevice = nodevice;
    if (!s.keyTaps) s.keyTaps = notaps;
    if (!s.deviceAvailable) s.deviceAvailable = keyboardonly;
    if (!s.keyboardOn) s.keyboardOn = nothing;
    if (!s.keyboardOff) s.keyboardOff = nothing;
    if (!s.unlimitButtons) s.unlimitButtons = nothing;
    if (!s.limitButtons) s.limitButtons = nothing;
    if (!s.soundCommand) s.soundCommand = nosound;
    if (!s.musicService) s.musicService = pumptasks;
    if (!s.frontendPath) s.frontendPath = samename;
    if (!s.supportPath) s.supportPath = samename;
    return s;
}

FEServices gServices = filled({});

} // namespace

void FE_SetServices(const FEServices &services) {
    gServices = filled(services);
}

const FEServices &FE_Services() {
    return gServices;
}

void FE_Sound(int32_t code, int32_t value) {
    gServices.soundCommand(code, value);
}
