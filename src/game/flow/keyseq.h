// Timed button sequences: the matcher two front-end screens use to switch on hidden options.
// A sequence is a table of steps (code, earliest, latest) ended by a negative code; earliest
// and latest count from the tick at which the previous step was accepted, on the caller's
// clock. A wrong or late button restarts the match and counts at once as a first step when it
// is the sequence's first code.
#pragma once

#include <cstdint>

struct KeySeqEntry {
    int32_t code;
    int32_t earliest;
    int32_t latest;
};
struct KeySeq {
    const KeySeqEntry *table;
    int32_t start;
    int32_t position;
};
extern const KeySeqEntry kNewGameSequence[6]; // switches on GameOptions byte 96
extern const KeySeqEntry kStadiumSequence[8]; // lengthens the stadium list
void KEYSEQ_Init(KeySeq *seq, const KeySeqEntry *table);
int KEYSEQ_Feed(KeySeq *seq, int32_t code, int32_t tick); // 1 when completed
