/*
 * Holds the one table of function pointers through which the play code reaches the layers above
 * it, and the thin functions the play code calls instead of touching the table. A call tests its
 * entry at that moment, then forwards the arguments or falls back to a neutral result, so entries
 * may be filled, replaced or cleared between calls. The functions keep no state of their own; the
 * table is all they share. Nothing here locks it.
 */
#include "game/play/playhooks.h"

// Static storage starts with every pointer null, so each function below takes its fallback until
// someone fills the table, even during start-up.
PlayHooks gPlayHooks;

// The figure is handed on unchecked here and in the other animation calls; only the entry is
// tested.
void PLAY_AnimSeq(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame) {
    if (gPlayHooks.animSeq) gPlayHooks.animSeq(figure, sequence, heading, frame);
}
int32_t PLAY_GroundHeight(const FieldPoint &point) {
    return gPlayHooks.groundHeight ? gPlayHooks.groundHeight(point) : 0;
}
void PLAY_Sound(int32_t code, int32_t value, int32_t second) {
    // The hook takes one value more than this function offers; it is fixed at -1, the same value
    // the header gives the arguments a caller leaves out.
    if (gPlayHooks.sound) gPlayHooks.sound(code, value, second, -1);
}
void PLAY_OverlayPost(int32_t id, int32_t argument) {
    if (gPlayHooks.overlayPost) gPlayHooks.overlayPost(id, argument);
}
void PLAY_OverlayCancel(int32_t id, const char *text) {
    if (gPlayHooks.overlayCancel) gPlayHooks.overlayCancel(id, text);
}
void PLAY_Comment(int32_t priority, const char *caption, int32_t argument) {
    if (gPlayHooks.comment) gPlayHooks.comment(priority, caption, argument);
}
int32_t PLAY_ClassifyHitLocation(int32_t x, int32_t z, int32_t keep) {
    return gPlayHooks.classifyHit ? gPlayHooks.classifyHit(x, z, keep) : 0;
}
void PLAY_AssignBestCtrl(FieldPlayer *figure) {
    if (gPlayHooks.assignBestCtrl) gPlayHooks.assignBestCtrl(figure);
}
void PLAY_InjuryNotice(int32_t side, int32_t position) {
    if (gPlayHooks.injuryNotice) gPlayHooks.injuryNotice(side, position);
}
void PLAY_AnimSet(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame,
                  int32_t rate, int32_t strideScale) {
    if (gPlayHooks.animSet) gPlayHooks.animSet(figure, sequence, heading, frame, rate, strideScale);
}
void PLAY_AnimSetScaled(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame,
                        int32_t factor) {
    if (gPlayHooks.animSetScaled)
        gPlayHooks.animSetScaled(figure, sequence, heading, frame, factor);
}
void PLAY_AnimQueue(FigureHead *figure, int32_t sequence, int32_t heading, int32_t factor) {
    if (gPlayHooks.animQueue) gPlayHooks.animQueue(figure, sequence, heading, factor);
}
void PLAY_SeqTravel(int32_t sequence, int32_t heading, int32_t scale, int32_t *x, int32_t *y,
                    int32_t *z, int32_t mirror) {
    // The hook gets the three pointers as they came, so one that accepts calls with an axis left
    // out must test for null itself.
    if (gPlayHooks.seqTravel) {
        gPlayHooks.seqTravel(sequence, heading, scale, x, y, z, mirror);
        return;
    }
    // Without a hook the results are still written, so a caller can add them to a position without
    // setting them first; a null pointer skips that axis.
    if (x) *x = 0;
    if (y) *y = 0;
    if (z) *z = 0;
}
// All three pointers must be valid, unlike those of PLAY_SeqTravel. They are zeroed before the
// hook runs, so a hook that answers 0 without writing leaves zeros and not stale values.
int32_t PLAY_SeqTiming(int32_t sequence, int32_t *travel, int32_t *rate, int32_t *frames) {
    *travel = *rate = *frames = 0;
    return gPlayHooks.seqTiming ? gPlayHooks.seqTiming(sequence, travel, rate, frames) : 0;
}
void PLAY_Crowd(int32_t amount, int32_t sideRule, int32_t mode) {
    if (gPlayHooks.crowd) gPlayHooks.crowd(amount, sideRule, mode);
}
int32_t PLAY_PadQuery(const PadRecord *pad, int32_t family, int32_t action) {
    // A null pad answers like an idle one, so callers need not test for a figure without a pad.
    return pad && gPlayHooks.padQuery ? gPlayHooks.padQuery(pad, family, action) : 0;
}
int32_t PLAY_PadBase(const PadRecord *pad) {
    // 15 and not 0 means no base, because 0 is itself a base in the range 0..3.
    return pad && gPlayHooks.padBase ? gPlayHooks.padBase(pad) : 15;
}
int32_t PLAY_PadFigureBase(const FieldPlayer *figure) {
    return figure && gPlayHooks.padFigureBase ? gPlayHooks.padFigureBase(figure) : 15;
}
int32_t PLAY_PadFigureAction(const FieldPlayer *figure) {
    return figure && gPlayHooks.padFigureAction ? gPlayHooks.padFigureAction(figure) : 0;
}
void PLAY_ReleaseFigure(FieldPlayer *figure) {
    if (figure && gPlayHooks.releaseFigure) gPlayHooks.releaseFigure(figure);
}
int32_t PLAY_GameOver() {
    return gPlayHooks.gameOver ? gPlayHooks.gameOver() : 0;
}
int32_t PLAY_PadDirection(const PadRecord *pad) {
    // Directions run 0..7 with 0 as up, so the idle answer has to be 8; a 0 would read as a stick
    // pushed up.
    return pad && gPlayHooks.padDirection ? gPlayHooks.padDirection(pad) : 8;
}
int32_t PLAY_PadChoice(const PadRecord *pad) {
    return pad && gPlayHooks.padChoice ? gPlayHooks.padChoice(pad) : 13;
}
int32_t PLAY_PadFarView(const PadRecord *pad) {
    // The pad is not tested here, so a null one reaches the hook.
    return gPlayHooks.padFarView ? gPlayHooks.padFarView(pad) : 0;
}
void PLAY_CameraTarget(int32_t view) {
    if (gPlayHooks.cameraTarget) gPlayHooks.cameraTarget(view);
}
void PLAY_AssignNextCtrl(FieldPlayer *figure) {
    if (figure && gPlayHooks.assignNextCtrl) gPlayHooks.assignNextCtrl(figure);
}
void PLAY_AssignNextRunnerCtrl(FieldPlayer *figure) {
    if (figure && gPlayHooks.assignNextRunnerCtrl) gPlayHooks.assignNextRunnerCtrl(figure);
}
int32_t PLAY_PadViewDirection(const FieldPlayer *figure) {
    return figure && gPlayHooks.padViewDirection ? gPlayHooks.padViewDirection(figure) : 8;
}
int32_t PLAY_PadBarred(int32_t side, int32_t slot, int32_t position) {
    return gPlayHooks.padBarred ? gPlayHooks.padBarred(side, slot, position) : 0;
}
int32_t PLAY_AssignToFigure(FieldPlayer *figure, PadRecord *pad) {
    // 0 covers a null figure, a null pad, a missing hook and a refusal alike; the caller learns
    // only that the slot did not take the figure.
    return figure && pad && gPlayHooks.assignToFigure ? gPlayHooks.assignToFigure(figure, pad) : 0;
}
void PLAY_ReturnPads() {
    if (gPlayHooks.returnPads) gPlayHooks.returnPads();
}
int32_t PLAY_CatchRemark() {
    // The fallback 1 sets bit 0 and leaves bit 1 clear: the catch is said, but not as a routine
    // one.
    return gPlayHooks.catchRemark ? gPlayHooks.catchRemark() : 1;
}
void PLAY_CelebrationCam(int32_t view) {
    if (gPlayHooks.celebrationCam) gPlayHooks.celebrationCam(view);
}
int32_t PLAY_SpeechBusy() {
    return gPlayHooks.speechBusy ? gPlayHooks.speechBusy() : 0;
}
