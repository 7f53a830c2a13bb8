#include "game/flow/joydevice.h"

#include "lib/sys/joystick.h"

namespace {
bool gSetUp = false;
int32_t gJoysticks = 0;
constexpr int32_t kMaxJoysticks = 4;
} // namespace

void JOY_Setup() {
    if (gSetUp) return;
    gSetUp = true;
    const int32_t found = initjoysticks();
    gJoysticks = found < 0 ? 0 : found > kMaxJoysticks ? kMaxJoysticks : found;
}

int32_t JOY_DeviceCount() {
    return gJoysticks + 1;
}
