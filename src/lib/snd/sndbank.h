// Sound banks: the ten-entry bank table, the bank, classic patch ("PATl"), split, envelope and
// timbre layouts, and the public bank and patch calls.
//
// A bank stays byte for byte what the caller loaded: adding it checks every offset, count and
// length against the sizes of its two blocks (the bank and its sample data, which may be one)
// and builds side tables of native addresses beside it (patches, splits, curves, envelopes,
// timbres, sample data). Nothing is written into the image; a patch counts as resolved while
// a bank in the table holds it (or when its image says so), which keeps the observable
// answers: a bank added twice is refused, removing it frees its patches.
//
// All calls take the sound lock; they belong to the game's main thread.
#pragma once

#include <cstdint>
#include <vector>

constexpr int32_t SNDBANKS = 10;

// Layout sizes.
constexpr uint32_t SNDPATCHHEAD = 16;  // "PATl" patch head
constexpr uint32_t SNDSPLITSIZE = 68;  // one split
constexpr uint32_t SNDTIMBRESIZE = 28; // "TMpl"

// A timbre as resolved: its record and its sample data.
struct SNDtimbreref {
    const uint8_t *record = nullptr;
    const uint8_t *data = nullptr;
    uint32_t databytes = 0; // bytes of sample data from data to its block's end
};

struct SNDsplitref {
    const uint8_t *split = nullptr;
    const uint8_t *volumecurve = nullptr; // 128 bytes, or null
    const uint8_t *pancurve = nullptr;
    const uint8_t *bendcurve = nullptr;
    const uint8_t *envelope = nullptr; // stage count x 8 bytes
    SNDtimbreref timbre;
};

// One patch of a bank: a classic patch with its splits, or a tagged patch with the sample
// address of each of its sample descriptions (in order) and the end of the block it lies in.
struct SNDpatchref {
    const uint8_t *patch = nullptr;
    const uint8_t *begin = nullptr; // the block the patch lies in
    const uint8_t *end = nullptr;
    bool tagged = false;
    std::vector<SNDsplitref> splits;
    std::vector<const uint8_t *> samples;
    std::vector<const uint8_t *> sampleends;
};

struct SNDbankentry {
    const uint8_t *header = nullptr; // null: free
    uint32_t headerbytes = 0;
    const uint8_t *samples = nullptr;
    uint32_t samplebytes = 0;
    int32_t count = 0;                // patch slots
    std::vector<SNDpatchref> patches; // one per slot; patch null = empty
};
extern SNDbankentry sndbanks[SNDBANKS];

// Adds a bank (and its sample data): 8 (7 when every patch went to hardware buffers, which
// never happens here) with the id stored; -7 not a bank; -9 table full; the first patch's
// failure otherwise (-1 already resolved, -7 a malformed bank, -11 a wrong version).
int32_t SNDbankadd(int32_t *id, const void *bank, uint32_t bytes);
int32_t SNDbankadd2files(int32_t *id, const void *bank, uint32_t bankbytes, const void *samples,
                         uint32_t samplebytes);
// 0; -8 a bad or free id. -1 removes every bank.
int32_t SNDbankremove(int32_t id);
int32_t SNDbankcheck(int32_t id);
// A version 2 bank of n empty slots written into memory of SNDbankcreatesize(n) bytes: its id.
int32_t SNDbankcreate(int32_t n, void *memory);
int32_t SNDbankcreatesize(int32_t n);
// Adds a patch to the lowest empty slot: the resolution result, the slot through index.
int32_t SNDpatadd(int32_t id, int32_t *index, const void *patch, uint32_t bytes);
int32_t SNDpatadd2files(int32_t id, int32_t *index, const void *patch, uint32_t patchbytes,
                        const void *samples, uint32_t samplebytes);
int32_t SNDpatremove(int32_t id, int32_t index);
int32_t SNDbankheadersize(int32_t id);
int32_t SNDpatheadersize(int32_t id, int32_t patnum);
int32_t SNDbankheadercopy(void *memory, int32_t id);
int32_t SNDpatheadercopy(void *memory, int32_t id, int32_t patnum);

// The patch information record: kind, bits, compression, channels, rate (8 bytes).
int32_t iSNDpatchinfo(int32_t id, int32_t patnum, uint8_t info[8]);

// The patch of a bank slot, or null.
const SNDpatchref *sndbankpatch(int32_t id, int32_t patnum);

// Sample format bit (0x1, 0x2, 0x4, 0x8) of bits and channels; 0 for any other pair.
uint32_t sndformatbit(int32_t bits, int32_t channels);
