/*
 * Follows a stream of codes through a timed table and reports the one that completes it. All
 * progress sits in the caller's KeySeq, so KEYSEQ_Init must run before the first KEYSEQ_Feed.
 */
#include "game/flow/keyseq.h"

const KeySeqEntry kNewGameSequence[6] = {
    {256, 0, 0}, {4096, 0, 200}, {256, 0, 200}, {128, 0, 200}, {4096, 0, 200}, {-1, 0, 0},
};
const KeySeqEntry kStadiumSequence[8] = {
    {4096, 0, 0},   {256, 0, 200}, {128, 0, 200}, {256, 0, 200},
    {4096, 0, 200}, {128, 0, 200}, {256, 0, 200}, {-1, 0, 0},
};

void KEYSEQ_Init(KeySeq *seq, const KeySeqEntry *table) {
    seq->table = table;
    seq->start = 0;
    seq->position = 0;
}

int KEYSEQ_Feed(KeySeq *seq, int32_t code, int32_t tick) {
    const KeySeqEntry *e = &seq->table[seq->position];
    // Ticks are compared as differences so that a clock wrap does not reopen a window.
    auto inwindow = [&](const KeySeqEntry *x) {
        const int64_t since = int64_t(tick) - seq->start;
        return since >= x->earliest && since <= x->latest;
    };
    // A miss is tried again as step one, whose window is not tested. In kNewGameSequence, 256
    // coming 201 ticks after 4096 is too late for step three but starts a new match.
    if (e->code < 0 || code != e->code || !inwindow(e)) {
        seq->position = 0;
        e = &seq->table[0];
    }
    if (e->code < 0 || code != e->code) {
        seq->position = 0;
        return 0;
    }
    if (seq->position != 0 && !inwindow(e)) {
        seq->position = 0;
        return 0;
    }
    seq->start = tick;
    seq->position++;
    if (seq->table[seq->position].code < 0) {
        seq->position = 0;
        return 1;
    }
    return 0;
}
