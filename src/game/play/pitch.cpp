// The pitch is not built yet: no kind or location is chosen and the pre-pitch deadlines have
// always passed.
#include "game/play/pitch.h"

void PLAY_SetDeadline(int32_t) {}
int32_t PLAY_DeadlinePassed() {
    return 1;
}
void PLAY_ResetState() {}
int32_t PLAY_HasRating(int32_t) {
    return 0;
}
void PLAY_DecreaseByte(uint8_t *byte, int32_t amount) {
    if (byte) *byte = *byte > amount ? uint8_t(*byte - amount) : 0;
}
int32_t PITCH_AverageSpeed(int32_t) {
    return 0;
}
int32_t PITCH_PadLocation() {
    return 0;
}
void PITCH_CpuChoose() {}
void PITCH_PadChoose() {}
void PITCH_ChargeTick() {}
void PITCH_SpeedRange(int32_t *most, int32_t *least) {
    if (most) *most = 0;
    if (least) *least = 0;
}
int32_t PITCH_BaseSpeed(int32_t) {
    return 100;
}
void PITCH_Compute() {}
void PITCH_Steer() {}
void PITCH_PadSelect() {}
