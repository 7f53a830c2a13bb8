// Channels of the sound interface as the frame needs them: the end-of-voice routine the mixer
// calls, the stop of everything, the reset at start and the step the server runs on every
// channel. The channel records themselves come with the banks and patches.
#pragma once

#include <cstdint>

// The mixer's end-of-voice callback: frees the channel that played the voice.
void iSNDfreechannel(int32_t voice);
// Stops every channel.
int32_t SNDstopall();
// Marks every channel record free and empties the bank table.
void iSNDresettables();
// One server step of every playing channel (fades, envelopes, tables).
void iSNDstepchannels();
