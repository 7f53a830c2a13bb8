#include "game/flow/frameloop.h"

#include "game/flow/matchstate.h"
#include "lib/sys/timer.h"

uint8_t *gGameHeapStart = nullptr;
size_t gGameHeapLength = 0;

void GAME_FrameLoop(int32_t playMode) {
    gMatch.playMode = uint8_t(playMode);
    gMatch.endCode = ENDCODE_RUNNING;
    systemtaskwait(1);
    if (gMatch.endCode == ENDCODE_RUNNING) gMatch.endCode = ENDCODE_FINISHED;
}
