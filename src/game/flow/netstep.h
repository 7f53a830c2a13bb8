// The lock-step input of a two-machine game: the start message, the input exchange on the
// timer thread, the step gate and the quick messages.
//
// Not built yet: off-line every step is allowed; a network game has no partner, so it never
// gets a ready frame and its start fails.
#pragma once

#include <cstdint>

// 1 off-line; in a network game while the consumed frame is below the ready frame. Called on
// the timer thread.
int32_t NET_StepAllowed();
int32_t NET_StartGame();
void NET_TimerTick(); // the timer callback of a network game
void NET_InputExchangeOn();
void NET_InputExchangeOff();
void NET_SetStepCounter();
int32_t NET_PollGameMessages();
void NET_PlayQuickMessage();
int32_t NET_SendQuickMessage(int32_t number, int32_t argument);
// The exchanged input word of a device (its place in its side's active list) for the consumed
// frame; 0x80 while the frame's record is not there.
uint16_t NET_InputWord(int32_t device, int32_t entry);
// A step of a network game used its input: every second step the consumed frame moves on.
void NET_StepConsumed();
