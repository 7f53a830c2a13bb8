// What the presentation asks of the layers above it.
//
// The camera and the replay stand below game flow and the in-game interface, so they do not call
// them by name: game flow fills this table when it sets a game up. An empty entry answers 0 and
// does nothing, except the controller-group test, which then counts controllers 0 to 4 as this
// machine's.
#pragma once

#include <cstdint>

struct PresentHooks {
    // Game flow: 1 when a controller index belongs to this machine's group.
    int32_t (*ownIndex)(int32_t device);
    // The pause menu: open; the button words of the pad that drives it (pressed since the last
    // step, held); its hold flag and the flip of it.
    int32_t (*pauseOpen)();
    int32_t (*pauseOwnerPressed)();
    int32_t (*pauseOwnerHeld)();
    int32_t (*pauseIsHeld)();
    void (*pauseToggleHold)();
    // The game's numbered sound commands.
    void (*sound)(int32_t code, int32_t a, int32_t b, int32_t c);
    // A patch of the in-game sound bank at a volume (0..127); the voice handle, or below 1.
    int32_t (*playPatch)(int32_t patch, int32_t volume);
};

extern PresentHooks gPresentHooks;

int32_t PRESENT_OwnIndex(int32_t device);
int32_t PRESENT_PauseOpen();
int32_t PRESENT_PauseOwnerPressed();
int32_t PRESENT_PauseOwnerHeld();
int32_t PRESENT_PauseIsHeld();
void PRESENT_PauseToggleHold();
void PRESENT_Sound(int32_t code, int32_t a, int32_t b, int32_t c);
int32_t PRESENT_PlayPatch(int32_t patch, int32_t volume);
