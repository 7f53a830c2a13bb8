// Stand-ins for the presentation's hooks in the play code's benchmarks: they keep the sequence
// state the play code reads (sequence, heading, frame, the queued sequence) and answer a
// running sequence's timing, so the play code restarts a sequence only when it must; and the
// block those benchmarks start from.
#pragma once

#include "game/play/matchstate.h"
#include "game/play/play.h"
#include "game/play/playhooks.h"

inline void StandInSetSequence(FigureHead *f, int32_t sequence, int32_t heading, int32_t frame,
                               int32_t, int32_t) {
    f->animSeq = sequence;
    if (heading != HEADING_KEEP) f->heading = heading & 1023;
    if (frame >= 0) f->animFrame = frame;
}
inline void StandInQueueSequence(FigureHead *f, int32_t sequence, int32_t heading, int32_t factor) {
    f->nextSeq = sequence;
    f->nextHeading = heading;
    f->animSpeed = factor;
}
inline int32_t StandInRunTiming(int32_t, int32_t *travel, int32_t *rate, int32_t *frames) {
    *travel = 800;
    *rate = 300;
    *frames = 20;
    return 1;
}

// A fresh block with the stand-ins hooked in: the field's landmarks, the visitors batting (the
// batter their slot 0), no pad seated, every figure knowing its side, slot and lineup entry,
// standing at its landmark (the batting side at home) with no job, the running speeds at one
// and nothing queued.
inline void StandInBlock() {
    gMatch = MatchState{};
    gPlayHooks = PlayHooks{};
    gPlayHooks.animSet = StandInSetSequence;
    gPlayHooks.animQueue = StandInQueueSequence;
    gPlayHooks.seqTiming = StandInRunTiming;
    MATCH_UseAreas();
    FIELD_InitGeometry();
    gMatch.battingSideNo = 1;
    gMatch.figBatter = &gMatch.players[kSideSlots];
    gMatch.steps = 1;
    for (uint8_t &side : gMatch.stats.padSide)
        side = PADSIDE_NONE;
    for (int i = 0; i < kFieldPlayers; ++i) {
        FieldPlayer &p = gMatch.players[i];
        const int slot = i % kSideSlots;
        p.figPlayer = &p;
        p.slot = uint8_t(slot);
        p.idWord = uint32_t(slot) | (i >= kSideSlots ? uint32_t(ID_SIDE) : 0u);
        p.lineup = &gMatch.lineups.entries[i / kSideSlots][slot];
        p.strideScale = p.animBaseSpeed = p.animRate = 0x10000;
        p.nextSeq = SEQ_NONE;
        p.animSeq = 14;
        const FieldPoint &spot = i < kSideSlots ? gMatch.landmarks[slot] : FIELD_BasePoint(0);
        p.posX = p.targetX = spot.x;
        p.posZ = p.targetZ = spot.z;
        p.curBase = i < kSideSlots ? BASE_NONE : 0;
        p.moveMode = MOVE_NOJOB;
    }
}
