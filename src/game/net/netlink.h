// The game's network link as game flow calls it.
//
// Not built yet: there is no link, so nothing is sent or received and a network game finds its
// link failed at once.
#pragma once

#include <cstdint>

int32_t NET_LinkFailed(); // non-zero once the link has failed
void NET_SetCutOff();     // the game was ended by a failed link
void NET_Close();
int32_t NET_Send(const void *buffer, int32_t length);
int32_t NET_Peek(void *buffer, int32_t size);
int32_t NET_Receive(void *buffer, int32_t size);
int32_t NET_DropMessage();
