// A figure's build after a substitution: the body-scale words of the figure in a side's lineup
// slot, recomputed from the height and weight of the player now in it.
//
// Not built yet: the figure keeps the build it had. Main thread only.
#pragma once

#include <cstdint>

void ANIM_UpdateFigureBuild(int32_t side, int32_t slot);
