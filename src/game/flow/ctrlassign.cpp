/*
 * Hands figures on the field to human pads and takes them back. The work arrives three ways:
 * button passes over the runners and slots, automatic dealing to slots without a figure, and a
 * rotation that finds a slot for one given figure. Each path binds through CTRL_LinkFigure,
 * usually by way of CTRL_AssignToFigure, which first tests that the figure is free and the slot
 * may take it. The results live in gMatch: the pads' figure pointers, the figures' pad pointers
 * and each side's next-slot byte.
 */
#include "game/flow/ctrlassign.h"

#include "game/flow/pads.h"
#include "game/play/field.h"
#include "game/play/matchstate.h"
#include "game/play/pitch.h"
#include "lib/sys/fixmath.h"

namespace {

constexpr int32_t kSwitchAction = 1;  // family 1: switch to the next figure
constexpr int32_t kReleaseAction = 2; // family 1: give the figure back
constexpr uint8_t kBoundForDugout = 5;
constexpr int32_t kHighBall = 96; // above this the switch looks where the ball comes down
// Fielders in the order a free slot is offered them, after the one holding the ball.
constexpr uint8_t kFielderOrder[9] = {SLOT_PITCHER, SLOT_FIRST, SLOT_SECOND, SLOT_SHORT, SLOT_THIRD,
                                      SLOT_CATCHER, SLOT_LEFT,  SLOT_CENTER, SLOT_RIGHT};

int32_t FieldingSideNo() {
    return gMatch.battingSideNo ? 0 : 1;
}
int32_t BattingSideNo() {
    return gMatch.battingSideNo ? 1 : 0;
}

// The pad must be an element of gMatch.pads, since the index is the distance from its start.
int32_t SlotIndex(const PadRecord *pad) {
    return pad ? int32_t(pad - gMatch.pads) : -1;
}

bool InPlay(const FieldPlayer *f) {
    return (f->idWord & ID_ACTIVE) != 0;
}

// A figure a slot may be offered: in play, free, not on his way off the field.
bool Free(const FieldPlayer *f) {
    return f && InPlay(f) && !f->pad && f->moveMode != kBoundForDugout;
}

bool Playing(int32_t slot) {
    return gMatch.stats.padSide[slot] != PADSIDE_NONE;
}

// The pitch deadlines start afresh whenever the figure on the mound changes hands.
void MoundChange(const FieldPlayer *a, const FieldPlayer *b) {
    // The test for an empty mound comes first because CTRL_ReleaseFigure passes null as b, which
    // would otherwise match a null figPitcher.
    if (gMatch.figPitcher && (a == gMatch.figPitcher || b == gMatch.figPitcher))
        PLAY_SetDeadline(1);
}

uint32_t GroundDistance(const FieldPlayer *f, const FieldPoint &p) {
    return vectorlength2d(f->posX - p.x, f->posZ - p.z);
}

FieldPlayer *FirstFreeRunner(int32_t slot, bool byFlags) {
    for (FieldPlayer *r : gMatch.runners)
        if (Free(r) && (!byFlags || CTRL_MayControl(BattingSideNo(), slot, r->slot))) return r;
    return nullptr;
}

// A free slot takes the first figure its side offers.
void TakeFree(int32_t slot) {
    // Callers check beforehand that the slot is playing and has no figure. When no figure is on
    // offer the bind gets null and does nothing, so the slot stays empty.
    PadRecord *pad = &gMatch.pads[slot];
    const int32_t side = gMatch.stats.padSide[slot];
    if (side == BattingSideNo())
        CTRL_LinkFigure(FirstFreeRunner(slot, false), pad);
    else if (side == FieldingSideNo())
        CTRL_AssignToFigure(CTRL_FindFreeFielder(slot), pad);
}

// The rotation's second half: the side's slots in turn from its next-slot byte.
void AssignInTurn(FieldPlayer *figure, int32_t side) {
    // A reference, so the turn moves on for later calls, but only when a slot accepts. With next
    // at 1, if slot 1 refuses and slot 2 accepts, next becomes 3, wrapped by PADCOUNT. A negative
    // value means the side has no rotation. A chosen slot that already steers someone drops him
    // for this figure.
    int8_t &next = gMatch.nextSlotOfSide[side];
    if (figure->pad || next < 0) return;
    for (int32_t k = next; k < next + PADCOUNT; ++k) {
        const int32_t c = k % PADCOUNT;
        if (gMatch.stats.padSide[c] != side) continue;
        if (CTRL_AssignToFigure(figure, &gMatch.pads[c])) {
            next = int8_t((c + 1) % PADCOUNT);
            return;
        }
    }
}

} // namespace

void CTRL_ReleaseFigure(FieldPlayer *figure) {
    if (!figure) return;
    MoundChange(figure, nullptr);
    // The slot is emptied only if it still names this figure, so another figure's link is not cut.
    if (PadRecord *pad = figure->pad; pad && pad->figure == figure) pad->figure = nullptr;
    figure->pad = nullptr;
}

void CTRL_ReleaseSlotFigure(int32_t slot) {
    if (slot < 0 || slot >= PADCOUNT) return;
    CTRL_ReleaseFigure(gMatch.pads[slot].figure);
}

void CTRL_LinkFigure(FieldPlayer *figure, PadRecord *pad) {
    if (!figure || !pad || figure->pad == pad) return;
    // Both old partners are let go before the new pair is written. If slot 0 steers A and slot 1
    // steers B, linking B to slot 0 leaves A without a pad and slot 1 empty.
    if (FieldPlayer *old = pad->figure) old->pad = nullptr;
    if (PadRecord *oldPad = figure->pad) oldPad->figure = nullptr;
    pad->figure = figure;
    figure->pad = pad;
}

int32_t CTRL_AssignToFigure(FieldPlayer *figure, PadRecord *pad) {
    // Only the figure has to be free; a slot that already steers someone moves over to the new
    // one.
    if (!figure || !pad || figure->pad) return 0;
    if (!CTRL_MayControl(FIG_Side(figure), SlotIndex(pad), figure->slot)) return 0;
    CTRL_LinkFigure(figure, pad);
    return 1;
}

void CTRL_AssignBestCtrl(FieldPlayer *figure) {
    if (!figure) return;
    const int32_t owner = CTRL_PositionOwner(FIG_Side(figure), figure->slot);
    if (owner >= 0) CTRL_AssignToFigure(figure, &gMatch.pads[owner]);
}

FieldPlayer *CTRL_NextRunner(FieldPlayer *runner) {
    // With j at 4, a null or unlisted runner starts the search at index 3.
    int32_t j = 4;
    for (int32_t i = 0; i < 4; ++i)
        if (runner && gMatch.runners[i] == runner) {
            j = i;
            break;
        }
    // Goes downwards and wraps: from index 2 it tries 1, 0, 3 and then 2 itself. The curBase limit
    // leaves out runners who have already come home.
    for (int32_t d = 3; d >= 0; --d) {
        FieldPlayer *r = gMatch.runners[(j + d) % 4];
        if (Free(r) && r->curBase <= 3) return r;
    }
    return runner;
}

FieldPlayer *CTRL_FindFreeRunner(int32_t slot) {
    return FirstFreeRunner(slot, true);
}

FieldPlayer *CTRL_FindFreeFielder(int32_t slot) {
    const int32_t side = FieldingSideNo();
    auto offer = [&](FieldPlayer *f) {
        return Free(f) && FIG_Side(f) == side && CTRL_MayControl(side, slot, f->slot);
    };
    if (offer(gMatch.ballHolder)) return gMatch.ballHolder;
    for (uint8_t position : kFielderOrder)
        if (FieldPlayer *f = MATCH_Player(side, position); offer(f)) return f;
    return nullptr;
}

void CTRL_RunnerSwitchStep() {
    for (FieldPlayer *runner : gMatch.runners) {
        if (!runner || !InPlay(runner)) continue;
        PadRecord *pad = runner->pad;
        if (!pad || (pad->deviceWord & PADDEV_LOCK)) continue;
        if (PAD_Query(pad, 1, kSwitchAction)) {
            CTRL_LinkFigure(CTRL_NextRunner(runner), pad);
            // The loop may still reach the runner who just received this pad, so the press is
            // cleared lest it switch a second time.
            PAD_ClearMapped0(pad, 1);
        } else if (PAD_Query(pad, 1, kReleaseAction)) {
            CTRL_ReleaseFigure(runner);
        }
    }
}

void CTRL_FielderSwitchStep() {
    const int32_t side = FieldingSideNo();
    for (int32_t slot = 0; slot < PADCOUNT; ++slot) {
        PadRecord *pad = &gMatch.pads[slot];
        FieldPlayer *current = pad->figure;
        if (!Playing(slot) || !current || !InPlay(current) || FIG_Side(current) != side) continue;
        // Release is tested first and wins if both buttons are down.
        if (PAD_Query(pad, 1, kReleaseAction)) {
            CTRL_ReleaseFigure(current);
            continue;
        }
        if (!PAD_Query(pad, 1, kSwitchAction)) continue;
        // The target is the ball itself up to height 96 and its landing point above that, so 120
        // uses landingPos. A ball neither in flight nor held gives no target, and the switch is
        // skipped.
        const BallState &ball = gMatch.ball;
        FieldPoint point;
        if (ball.inFlight)
            point = ball.ballPos.y > kHighBall ? ball.landingPos : ball.ballPos;
        else if (gMatch.ballHolder)
            point = FieldPoint{gMatch.ballHolder->posX, 0, gMatch.ballHolder->posZ};
        else
            continue;
        FieldPlayer *nearest = PLAY_NearestFielder(point, 1);
        // On equal distances the current fielder stays, which also covers his being the nearest
        // himself.
        if (!nearest || GroundDistance(current, point) <= GroundDistance(nearest, point)) continue;
        // If the nearest man already has a pad or the slot may not take him, the current fielder
        // is kept. CTRL_LinkFigure leaves the pitch deadlines alone, so a switch to or from the
        // mound is reported here.
        if (CTRL_AssignToFigure(nearest, pad)) MoundChange(nearest, current);
    }
}

void CTRL_TakeFreeFigureStep() {
    for (int32_t slot = 0; slot < PADCOUNT; ++slot) {
        PadRecord *pad = &gMatch.pads[slot];
        if (!Playing(slot) || pad->figure || pad->controlKind == 3) continue;
        if (!PAD_Query(pad, 1, kSwitchAction)) continue;
        PAD_ClearMapped0(pad, 1);
        TakeFree(slot);
    }
}

void CTRL_AutoTakeFree() {
    for (int32_t slot = 0; slot < PADCOUNT; ++slot)
        if (Playing(slot) && !gMatch.pads[slot].figure && gMatch.pads[slot].controlKind != 3)
            TakeFree(slot);
}

void CTRL_ReturnPads() {
    if (gMatch.demoGame) return;
    // All slots let go before any takes, so a figure held by a later slot is already free when an
    // earlier one chooses.
    for (int32_t slot = 0; slot < PADCOUNT; ++slot)
        if (Playing(slot) && gMatch.pads[slot].figure) CTRL_ReleaseSlotFigure(slot);
    CTRL_AutoTakeFree();
}

void CTRL_AssignNextCtrl(FieldPlayer *figure) {
    if (!figure) return;
    // If the slot claiming the position takes the figure, the rotation below finds him steered and
    // returns without using up a turn.
    CTRL_AssignBestCtrl(figure);
    AssignInTurn(figure, FieldingSideNo());
}

void CTRL_AssignNextRunnerCtrl(FieldPlayer *figure) {
    if (figure) AssignInTurn(figure, BattingSideNo());
}
