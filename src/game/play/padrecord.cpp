/*
 * Answers questions about a controller slot without changing anything; the kind tests settle the
 * play mode first and read the slot only in a game.
 */
#include "game/play/padrecord.h"

#include "game/play/matchstate.h"

namespace {

const PadRecord *SlotOf(const FieldPlayer *figure) {
    return figure ? figure->pad : nullptr;
}

} // namespace

int32_t CTRL_GetDeviceLayout(const PadRecord *pad) {
    return pad ? int32_t(pad->configuration) : 0;
}

int32_t CTRL_FigureKindIs0(const FieldPlayer *figure) {
    if (gMatch.playMode != PLAYMODE_GAME) return 1;
    const PadRecord *pad = SlotOf(figure);
    return pad && pad->controlKind == 0 ? 1 : 0;
}

int32_t CTRL_FigureKindIs1(const FieldPlayer *figure) {
    if (gMatch.playMode != PLAYMODE_GAME) return 0;
    const PadRecord *pad = SlotOf(figure);
    // A missing pad answers 1 before controlKind is read, so the null is never followed.
    return !pad || pad->controlKind == 1 ? 1 : 0;
}

int32_t CTRL_FigureKindIs2(const FieldPlayer *figure) {
    if (gMatch.playMode != PLAYMODE_GAME) return 0;
    const PadRecord *pad = SlotOf(figure);
    // In a game a pad of kind 3 gets 0 from all three tests.
    return pad && pad->controlKind == 2 ? 1 : 0;
}
