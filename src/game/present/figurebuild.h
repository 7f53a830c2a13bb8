// A figure's build after a substitution: the body-scale words of the figure in a side's lineup
// slot, recomputed from the height and weight of the player now in it (the special builds by
// his player id), the same words the game's set-up gives every figure.
//
// These words are the game's: they scale the figure's animation, his stride and the reach of
// his throws, so they are stored with the game and both machines of a network game compute
// them alike. Main thread only.
#pragma once

#include <cstdint>

// Out-of-range sides and slots are ignored.
void ANIM_UpdateFigureBuild(int32_t side, int32_t slot);
