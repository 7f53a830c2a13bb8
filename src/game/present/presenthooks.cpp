/*
 * Passes each request of the presentation on through one shared table of function pointers,
 * testing the entry at every call, so the table can be filled or changed at any time.
 */
#include "game/present/presenthooks.h"

PresentHooks gPresentHooks{};

int32_t PRESENT_OwnIndex(int32_t device) {
    if (gPresentHooks.ownIndex) return gPresentHooks.ownIndex(device);
    // With no entry set, negative indices answer 0 just as 5 does.
    return device >= 0 && device < 5 ? 1 : 0;
}
int32_t PRESENT_PauseOpen() {
    return gPresentHooks.pauseOpen ? gPresentHooks.pauseOpen() : 0;
}
int32_t PRESENT_PauseOwnerPressed() {
    return gPresentHooks.pauseOwnerPressed ? gPresentHooks.pauseOwnerPressed() : 0;
}
int32_t PRESENT_PauseOwnerHeld() {
    return gPresentHooks.pauseOwnerHeld ? gPresentHooks.pauseOwnerHeld() : 0;
}
int32_t PRESENT_PauseIsHeld() {
    return gPresentHooks.pauseIsHeld ? gPresentHooks.pauseIsHeld() : 0;
}
void PRESENT_PauseToggleHold() {
    if (gPresentHooks.pauseToggleHold) gPresentHooks.pauseToggleHold();
}
void PRESENT_Sound(int32_t code, int32_t a, int32_t b, int32_t c) {
    if (gPresentHooks.sound) gPresentHooks.sound(code, a, b, c);
}
// An empty entry's 0 reads as a failed start, since a real voice handle is at least 1.
int32_t PRESENT_PlayPatch(int32_t patch, int32_t volume) {
    return gPresentHooks.playPatch ? gPresentHooks.playPatch(patch, volume) : 0;
}
