// Tagged patches: a byte stream of tags that sets the parameters of one or more voices and
// describes the sample of each. Playing one starts every voice block whose key and velocity
// ranges match; several voices form a channel group under one handle.
#pragma once

#include "lib/snd/sndbank.h"

#include <cstdint>

// One entry of a tag stream.
struct SNDtag {
    uint8_t code = 0;
    uint32_t length = 0;
    const uint8_t *value = nullptr; // first value byte
    // Values of 1 to 4 bytes, big-endian; 1 to 3 bytes sign-extended. 0 for other lengths.
    int32_t number() const;
};

// Reads a tag stream without passing its end: a short or overlong entry stops it (bad set).
struct SNDtagreader {
    const uint8_t *p = nullptr;
    const uint8_t *end = nullptr;
    bool bad = false;
    bool next(SNDtag &tag);
};

// Where the tag stream of a tagged patch starts (after its head and optional size field), or
// null when the head does not fit before end.
const uint8_t *sndtagstream(const uint8_t *patch, const uint8_t *end);

// Resolves a tagged patch lying in [begin, end) against sample data [samples, samplesend):
// every sample description gets its sample address in the side record. The result of the last
// description (8), -1 when there is none, -7 when one is malformed or lies outside the data.
int32_t iSNDresolvetaggedpatch(SNDpatchref &ref, const uint8_t *samples, const uint8_t *samplesend);
int32_t iSNDunresolvetaggedpatch(SNDpatchref &ref);

struct SNDplayparams;
// Plays a resolved tagged patch: the handle of the last voice started (the group's leader).
int32_t iSNDplaytaggedpatch(const SNDpatchref &ref, const SNDplayparams &rec, int32_t bank);
// The next group id: skips 0 and every id a busy channel carries.
int32_t iSNDnewgroup();
