#include "game/flow/frameloop.h"

#include "game/ingame/overlay.h"
#include "game/ingame/sound.h"
#include "game/play/matchstate.h"
#include "game/play/playhooks.h"
#include "game/present/anim.h"
#include "lib/sys/timer.h"

uint8_t *gGameHeapStart = nullptr;
size_t gGameHeapLength = 0;

void GAME_InstallPlayHooks() {
    gPlayHooks.animSeq = ANIM_SetSeq;
    gPlayHooks.groundHeight = ANIM_ZoneModifier;
    gPlayHooks.sound = SOUND_Command;
    gPlayHooks.overlayPost = OVERLAY_Post;
    gPlayHooks.overlayCancel = OVERLAY_Cancel;
}

void GAME_FrameLoop(int32_t playMode) {
    gMatch.playMode = uint8_t(playMode);
    gMatch.endCode = ENDCODE_RUNNING;
    systemtaskwait(1);
    if (gMatch.endCode == ENDCODE_RUNNING) gMatch.endCode = ENDCODE_FINISHED;
}
