#include "game/flow/netstep.h"

#include "game/play/matchstate.h"

#include <atomic>

namespace {
std::atomic<uint32_t> gReadyFrame{0};
std::atomic<uint32_t> gConsumedFrame{0};
std::atomic<bool> gExchangeOn{false};
uint32_t gStepParity = 0;
} // namespace

int32_t NET_StepAllowed() {
    if (!gMatch.networkGame) return 1;
    return gConsumedFrame.load(std::memory_order_acquire) <
                   gReadyFrame.load(std::memory_order_acquire)
               ? 1
               : 0;
}

int32_t NET_StartGame() {
    return 0;
}
void NET_TimerTick() {}
void NET_InputExchangeOn() {
    gExchangeOn.store(true, std::memory_order_release);
}
void NET_InputExchangeOff() {
    gExchangeOn.store(false, std::memory_order_release);
}
void NET_SetStepCounter() {
    gMatch.stepCounter = 2 * gReadyFrame.load(std::memory_order_acquire);
}
int32_t NET_PollGameMessages() {
    return 1;
}
void NET_PlayQuickMessage() {}
int32_t NET_SendQuickMessage(int32_t, int32_t) {
    return 0;
}

uint16_t NET_InputWord(int32_t, int32_t) {
    return 0x80;
}

void NET_StepConsumed() {
    if (++gStepParity % 2 == 0) gConsumedFrame.fetch_add(1, std::memory_order_acq_rel);
}
