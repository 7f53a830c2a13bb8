// Figure movement is not built yet: a move puts the figure on its goal at once, and every
// time estimate is zero.
#include "game/play/movement.h"

#include "game/play/figure.h"

namespace {
void PutAt(FieldPlayer *figure, const FieldPoint &to, int32_t mode) {
    if (!figure) return;
    figure->posX = figure->targetX = to.x;
    figure->posY = figure->targetY = to.y;
    figure->posZ = figure->targetZ = to.z;
    figure->moving = 0;
    figure->moveMode = uint8_t(mode);
}
} // namespace

void PLAY_MoveToTarget(FieldPlayer *figure, const FieldPoint &, const FieldPoint &to,
                       int32_t mode) {
    PutAt(figure, to, mode);
}
void PLAY_RunToPoint(FieldPlayer *figure, const FieldPoint &, const FieldPoint &to, int32_t mode) {
    PutAt(figure, to, mode);
}
void PLAY_MoveWithAnim(FieldPlayer *figure, const FieldPoint &, const FieldPoint &to, int32_t mode,
                       int32_t, int32_t) {
    PutAt(figure, to, mode);
}
int32_t PLAY_RunSpeed(FieldPlayer *) {
    return PLAY_SpeedFromRating(4);
}
int32_t PLAY_SpeedFromRating(int32_t) {
    return 0x60000; // about 22 feet a second
}
int32_t FIELD_ThrowSpeed(FieldPlayer *) {
    return 24;
}
int32_t PLAY_ThrowTicks(FieldPlayer *, const FieldPoint &, const FieldPoint &) {
    return 0;
}
int32_t PLAY_TicksToReach(FieldPlayer *, const FieldPoint &) {
    return 0;
}
void PLAY_PitcherThrowTimes() {}
void PLAY_SetStartDelays() {}
void PLAY_SetStartDelay(FieldPlayer *) {}
void FIELD_StandFacing(FieldPlayer *figure, int32_t heading) {
    if (!figure) return;
    figure->moving = 0;
    if (heading != HEADING_KEEP) figure->heading = heading & 1023;
}
void FIELD_FaceBall(FieldPlayer *) {}
void FIELD_FaceBatter() {}
void FIELD_ResetFielders() {}
void FIELD_QueueReadyAnims() {}
void PLAY_ActorStep(FieldPlayer *) {}
void PLAY_FielderArrived(FieldPlayer *) {}
void PLAY_StartRunAnim(FieldPlayer *, int32_t) {}
