#include "game/play/playhooks.h"

PlayHooks gPlayHooks;

void PLAY_AnimSeq(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame) {
    if (gPlayHooks.animSeq) gPlayHooks.animSeq(figure, sequence, heading, frame);
}
int32_t PLAY_GroundHeight(const FieldPoint &point) {
    return gPlayHooks.groundHeight ? gPlayHooks.groundHeight(point) : 0;
}
void PLAY_Sound(int32_t code, int32_t value) {
    if (gPlayHooks.sound) gPlayHooks.sound(code, value, -1, -1);
}
void PLAY_OverlayPost(int32_t id, int32_t argument) {
    if (gPlayHooks.overlayPost) gPlayHooks.overlayPost(id, argument);
}
void PLAY_OverlayCancel(int32_t id, const char *text) {
    if (gPlayHooks.overlayCancel) gPlayHooks.overlayCancel(id, text);
}
