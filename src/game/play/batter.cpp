// The batter is not built yet: he never swings, a pitch always arrives untouched, and he is
// always settled after it.
#include "game/play/batter.h"

void BAT_StartSwing() {}
int32_t BAT_SwingUpdate() {
    return -1;
}
int32_t BAT_MakeContact() {
    return 0;
}
void BAT_PhaseSwingStart() {}
int32_t BAT_SwingRequest() {
    return 0;
}
int32_t BAT_PerceivedSpeed(int32_t, int32_t speed) {
    return speed;
}
int32_t BAT_QualityColumn(int32_t) {
    return 0;
}
void BAT_LaunchHit(const FieldPoint &) {}
int32_t BAT_CheckSwing() {
    return 1;
}
void BAT_ClearTimers() {}
void BAT_ClearSwing() {}
void BAT_StanceUpdate() {}
void BAT_Reaction() {}
void BAT_RandomAnimation() {}
void BAT_ReturnToStance() {}
void BAT_SetHitSpin() {}
