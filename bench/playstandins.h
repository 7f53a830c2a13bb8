// Stand-ins for the presentation's hooks in the play code's benchmarks: they keep the sequence
// state the play code reads (sequence, heading, frame, the queued sequence) and answer a
// running sequence's timing, so the play code restarts a sequence only when it must.
#pragma once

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
