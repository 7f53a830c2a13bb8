/*
 * Checks loaded banks and patches and records where their parts lie, so that the playing code can
 * follow plain pointers. The add calls lead through resolvepatch, which sends a classic patch to
 * resolveclassic and on to resolvetimbre for each split, and a tagged one to
 * iSNDresolvetaggedpatch. Results reach sndbanks only after resolving succeeded; images and sample
 * blocks stay the caller's and must outlive their table entry. Removal stops the bank's sounds,
 * drops its patches and then frees the slot. The header copy calls move the front of an image to
 * other memory and rebase the recorded addresses.
 */
#include "lib/snd/sndbank.h"

#include "lib/mix/adpcm.h"
#include "lib/mix/sndlog.h"
#include "lib/snd/snd.h"
#include "lib/snd/sndchan.h"
#include "lib/snd/sndtag.h"
#include "lib/sys/bytes.h"

#include <cstring>

// The index is the bank id, and a null header marks a free entry. Entries point into the caller's
// memory and own just their patch vectors.
SNDbankentry sndbanks[SNDBANKS];

namespace {

constexpr const char *kModule = "snd\\sndbank";

// [p, p + n) lies inside [begin, end).
bool inside(const uint8_t *p, uint64_t n, const uint8_t *begin, const uint8_t *end) {
    // Comparing n with the room left, instead of forming p + n, keeps a huge n from wrapping the
    // address. A range of 0 bytes at end passes; a null p fails.
    return p && p >= begin && p <= end && n <= uint64_t(end - p);
}

// The target of a 32-bit offset relative to its own field, or null when it leaves the block.
const uint8_t *relative(const uint8_t *field, const uint8_t *begin, const uint8_t *end) {
    // The offset is signed, so a target may lie before its field: a field at block offset 60
    // holding -20 gives 40. The sum is made in 64 bits before a pointer is formed.
    const int64_t offset = int32_t(getle32(field));
    const int64_t at = int64_t(field - begin) + offset;
    // A target exactly at the block's end is let through, so callers still have to check the
    // length of what they read there.
    if (at < 0 || at > end - begin) return nullptr;
    return begin + at;
}

// Addresses are compared, not contents. Patches count once their bank is in the table, so two
// slots of one bank may name the same patch while that bank is being added.
bool heldbyabank(const uint8_t *patch) {
    for (const SNDbankentry &b : sndbanks)
        for (const SNDpatchref &r : b.patches)
            if (r.patch == patch) return true;
    return false;
}

// Checks one timbre record and finds its sample data; 8 on success. The caller must have checked
// that the 28 bytes of the record are there: resolveclassic does so through the split table, since
// the record is bytes 40 to 67 of a 68-byte split. On failure t may be partly filled, and the add
// calls then discard the patch.
int32_t resolvetimbre(SNDtimbreref &t, const uint8_t *record, int32_t playtype,
                      const uint8_t *begin, const uint8_t *end, const uint8_t *samples,
                      const uint8_t *samplesend) {
    if (std::memcmp(record, "TMpl", 4) != 0) return SNDERR_FORMAT;
    if (record[4] != 0) return SNDERR_VERSION;
    const uint32_t format = sndformatbit(record[5], record[6]);
    if (!format) return SNDERR_FORMAT;
    // A rate of 0 would give a resampling step of 0 and divide by zero in the time left.
    if (getle16(record + 10) == 0) return SNDERR_FORMAT;
    // Set before the streamed return, because iSNDplaytimbre reads the record of a streamed timbre
    // too, while its data stays null.
    t.record = record;
    if (playtype == 2) return 8; // streamed: the data arrives through the stream hook
    const int32_t length = int32_t(getle32(record + 12));
    const int32_t loopstart = int32_t(getle32(record + 16)),
                  loopend = int32_t(getle32(record + 20));
    if (length < 0) return SNDERR_FORMAT;
    // A loop end of 0 or less means no loop, and the start is then not looked at. Otherwise the
    // end must be a frame inside the sample: for length 1000, 999 passes and 1000 is refused.
    if (loopend > 0 && (loopstart < 0 || loopstart > loopend || loopend >= length))
        return SNDERR_FORMAT;
    const uint8_t *field = record + 24;
    const uint8_t *data;
    // With a sample block the offset counts from that block's start; with none it is relative to
    // its own field and must stay in the patch's block.
    if (samples) {
        const uint32_t offset = getle32(field);
        if (offset > uint64_t(samplesend - samples)) return SNDERR_FORMAT;
        data = samples + offset;
    } else {
        data = relative(field, begin, end);
        samplesend = end;
        if (!data) return SNDERR_FORMAT;
    }
    // Bytes in one frame: 16 bits and 2 channels give 4, so 1000 uncompressed frames need 4000
    // bytes.
    const uint32_t bytesper = (record[5] / 8u) * record[6];
    // The data must be there whole (the speech codec bounds itself by the block).
    const uint64_t need = record[7] == 0 ? uint64_t(length) * bytesper
                                         : sndcompressedbytes(record[7], record[6], length);
    if (need > uint64_t(samplesend - data)) return SNDERR_FORMAT;
    t.data = data;
    // The room up to the end of the block, which can exceed what the sample needs; iSNDstartvoice
    // passes it on to the mixer.
    t.databytes = uint32_t(samplesend - data);
    return 8;
}

// Records the address of each split's curves, envelope and timbre. The whole split table is
// checked first, so the fixed fields of a split need no further checks, while each offset is
// checked where it is followed. A patch without splits resolves with 8, but playpatch then finds
// nothing to play.
int32_t resolveclassic(SNDpatchref &ref, const uint8_t *samples, const uint8_t *samplesend) {
    const uint8_t *p = ref.patch;
    if (!inside(p, SNDPATCHHEAD, ref.begin, ref.end)) return SNDERR_FORMAT;
    if (p[4] != 1) return SNDERR_VERSION;
    if (p[5] != 0) return SNDERR_ACTIVE; // the image says it was resolved already
    const int32_t playtype = p[6];
    const int32_t count = p[7];
    const uint8_t *table = relative(p + 12, ref.begin, ref.end);
    if (!inside(table, uint64_t(count) * SNDSPLITSIZE, ref.begin, ref.end)) return SNDERR_FORMAT;
    int32_t result = 8;
    ref.splits.assign(size_t(count), {});
    for (int32_t i = 0; i < count; ++i) {
        SNDsplitref &s = ref.splits[size_t(i)];
        const uint8_t *split = table + size_t(i) * SNDSPLITSIZE;
        s.split = split;
        // The three curve offsets sit side by side at bytes 24, 28 and 32 of the split. An offset
        // of 0 leaves the pointer null, which the player takes as no curve.
        const uint8_t **curves[3] = {&s.volumecurve, &s.pancurve, &s.bendcurve};
        for (int c = 0; c < 3; ++c) {
            const uint8_t *field = split + 24 + 4 * c;
            if (getle32(field) == 0) continue;
            *curves[c] = relative(field, ref.begin, ref.end);
            // Curves are indexed by values from 0 to 127, so all 128 bytes must be there.
            if (!inside(*curves[c], 128, ref.begin, ref.end)) return SNDERR_FORMAT;
        }
        const int32_t stages = split[10];
        s.envelope = relative(split + 36, ref.begin, ref.end);
        // A stage is 8 bytes, a duration and then a level: 3 stages need 24 bytes. At least one is
        // required because playpatch reads stage 0 without asking.
        if (stages < 1 || !inside(s.envelope, uint64_t(stages) * 8, ref.begin, ref.end))
            return SNDERR_FORMAT;
        for (int32_t k = 0; k < stages; ++k)
            if (getle32(s.envelope + 8 * k) == 0) return SNDERR_FORMAT; // a stage of no time
        // A negative release stage passes and means there is none: SNDrelease then stops the sound
        // at once.
        if (int8_t(split[11]) >= stages) return SNDERR_FORMAT;          // release stage
        result =
            resolvetimbre(s.timbre, split + 40, playtype, ref.begin, ref.end, samples, samplesend);
        if (result < 0) return result;
    }
    return result;
}

// Resolves the patch at ref.patch (in [ref.begin, ref.end)) against the sample data.
int32_t resolvepatch(SNDpatchref &ref, const uint8_t *samples, const uint8_t *samplesend) {
    // Just the 4 identifier bytes are checked here; resolveclassic checks the rest of its head
    // against ref.begin and ref.end, which the caller must have set.
    if (!inside(ref.patch, 4, ref.begin, ref.end)) return SNDERR_FORMAT;
    if (heldbyabank(ref.patch)) return SNDERR_ACTIVE;
    if (std::memcmp(ref.patch, "PATl", 4) == 0) {
        ref.tagged = false;
        return resolveclassic(ref, samples, samplesend);
    }
    if (std::memcmp(ref.patch, "PT", 2) == 0) {
        ref.tagged = true;
        return iSNDresolvetaggedpatch(ref, samples, samplesend);
    }
    return SNDERR_ACTIVE;
}

// Slots of a bank header: where they start and how many; false when they do not fit.
bool slots(const uint8_t *h, uint32_t bytes, uint32_t &first, int32_t &count) {
    // The 12-byte minimum covers the header fields read below. Version 0 has a fixed 128 slots
    // from byte 8 and so needs 520 bytes. Versions 1 and 2 store the count in 16 bits at byte 6,
    // and version 2 starts its slots at byte 12, after the header size.
    if (bytes < 12) return false;
    const uint8_t version = h[4];
    if (version == 0)
        first = 8, count = 128;
    else if (version <= 2)
        first = version == 2 ? 12 : 8, count = getle16(h + 6);
    else
        return false;
    return uint64_t(first) + 4 * uint64_t(count) <= bytes;
}

// The caller must hold the sound lock until it has set the header, or two adds could pick the same
// entry.
int32_t freeentry() {
    for (int32_t i = 0; i < SNDBANKS; ++i)
        if (!sndbanks[i].header) return i;
    return -1;
}

// Goes into snd.bankrestore on each successful add or create, so that code which knows just the
// hook can remove banks; -1 removes them all.
int32_t removeall(int32_t id) {
    return SNDbankremove(id);
}

// Moves every address in [from, from + bytes] by delta.
void shift(const uint8_t *&p, const uint8_t *from, uint32_t bytes, ptrdiff_t delta) {
    // The upper bound is included so that an end pointer, one past the moved bytes, moves with
    // them. With from 0x1000, bytes 0x200 and delta 0x4000, 0x1040 becomes 0x5040, while 0x1400
    // and null stay as they are.
    if (p && p >= from && p <= from + bytes) p += delta;
}

// timbre.data is not moved: sample data keeps its address when a header is copied, so its block
// must stay in memory afterwards.
void shiftpatch(SNDpatchref &r, const uint8_t *from, uint32_t bytes, ptrdiff_t delta) {
    shift(r.patch, from, bytes, delta);
    shift(r.begin, from, bytes, delta);
    shift(r.end, from, bytes, delta);
    for (SNDsplitref &s : r.splits) {
        shift(s.split, from, bytes, delta);
        shift(s.volumecurve, from, bytes, delta);
        shift(s.pancurve, from, bytes, delta);
        shift(s.bendcurve, from, bytes, delta);
        shift(s.envelope, from, bytes, delta);
        shift(s.timbre.record, from, bytes, delta);
    }
}

} // namespace

uint32_t sndformatbit(int32_t bits, int32_t channels) {
    if (bits == 8 && channels == 1) return 0x1;
    if (bits == 8 && channels == 2) return 0x2;
    if (bits == 16 && channels == 1) return 0x4;
    if (bits == 16 && channels == 2) return 0x8;
    return 0;
}

int32_t SNDbankadd(int32_t *id, const void *bank, uint32_t bytes) {
    return SNDbankadd2files(id, bank, bytes, bank, bytes);
}

// Builds the patch list in a local vector and moves it into a free entry once every used slot has
// resolved, so a failing patch leaves the bank table as it was. Bad arguments and headers are
// refused before the lock is taken, and *id is written on success alone.
int32_t SNDbankadd2files(int32_t *id, const void *bank, uint32_t bankbytes, const void *samples,
                         uint32_t samplebytes) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    const uint8_t *h = static_cast<const uint8_t *>(bank);
    if (!id || !h) return SNDERR_ARGUMENT;
    if (bankbytes < 4 || std::memcmp(h, "BNKl", 4) != 0) {
        SNDERROR(kModule, "SNDbankadd2files - INVALID BANK ID.\n");
        return SNDERR_FORMAT;
    }
    uint32_t first;
    int32_t count;
    if (!slots(h, bankbytes, first, count)) {
        SNDERROR(kModule, "SNDbankadd2files - MALFORMED BANK HEADER.\n");
        return SNDERR_FORMAT;
    }
    sndlock();
    const int32_t slot = freeentry();
    if (slot < 0) {
        sndunlock();
        return SNDERR_FULL;
    }
    const uint8_t *s = static_cast<const uint8_t *>(samples);
    const uint8_t *send = s ? s + samplebytes : nullptr;
    std::vector<SNDpatchref> patches(static_cast<size_t>(count));
    int32_t result = 8, sevens = 0, resolved = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t *field = h + first + 4 * size_t(i);
        // Offset 0 is an empty slot. It keeps its number, so later patches do not move down, and
        // SNDpatadd can fill it.
        if (getle32(field) == 0) continue;
        SNDpatchref &r = patches[size_t(i)];
        r.begin = h;
        r.end = h + bankbytes;
        r.patch = relative(field, h, h + bankbytes);
        const int32_t rr = r.patch ? resolvepatch(r, s, send) : SNDERR_FORMAT;
        if (rr < 0) {
            SNDERROR(kModule, "SNDbankadd2files - PATCH %d DID NOT RESOLVE (%d).\n", int(i),
                     int(rr));
            result = rr;
            break;
        }
        ++resolved;
        if (rr == 7) ++sevens;
    }
    if (result < 0) {
        sndunlock();
        return result;
    }
    SNDbankentry &b = sndbanks[slot];
    b.header = h;
    b.headerbytes = bankbytes;
    b.samples = s;
    b.samplebytes = samplebytes;
    b.count = count;
    b.patches = std::move(patches);
    snd.bankrestore = removeall;
    sndunlock();
    *id = slot;
    // 7 needs at least one patch and all of them answering 7; a bank of empty slots gives 8.
    return resolved > 0 && sevens == resolved ? 7 : 8;
}

int32_t SNDbankcheck(int32_t id) {
    return id >= 0 && id < SNDBANKS && sndbanks[id].header ? 0 : SNDERR_ARGUMENT;
}

// Removes one bank, or with -1 each used one through a call of its own. The caller's image is not
// freed, and the id may be given out again afterwards.
int32_t SNDbankremove(int32_t id) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (id == -1) {
        for (int32_t i = 0; i < SNDBANKS; ++i)
            if (sndbanks[i].header) SNDbankremove(i);
        return 0;
    }
    if (SNDbankcheck(id) != 0) return SNDERR_ARGUMENT;
    sndlock();
    // Has to come first: playing channels hold envelope and curve pointers into the bank image and
    // would go on reading them after the bank was gone.
    iSNDstopbank(id);
    // Goes through SNDpatremove instead of just clearing the entry, so that tagged patches get
    // their iSNDunresolvetaggedpatch call. The sound lock is recursive, so locking again inside
    // does not block.
    for (int32_t i = 0; i < sndbanks[id].count; ++i)
        if (sndbanks[id].patches[size_t(i)].patch) SNDpatremove(id, i);
    sndbanks[id] = SNDbankentry{};
    sndunlock();
    return 0;
}

// 12 header bytes and 4 for each slot: 10 slots take 52 bytes. The upper limit is what the 16-bit
// count in the header can hold.
int32_t SNDbankcreatesize(int32_t n) {
    return n >= 1 && n <= 65535 ? 12 + 4 * n : SNDERR_ARGUMENT;
}

// Writes an empty bank into the caller's memory and enters it in the table; the memory must stay
// valid until the bank is removed.
int32_t SNDbankcreate(int32_t n, void *memory) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (SNDbankcreatesize(n) < 0 || !memory) return SNDERR_ARGUMENT;
    sndlock();
    const int32_t slot = freeentry();
    if (slot < 0) {
        sndunlock();
        return SNDERR_FULL;
    }
    uint8_t *h = static_cast<uint8_t *>(memory);
    const uint32_t size = uint32_t(SNDbankcreatesize(n));
    // Zeroed offsets are empty slots. SNDpatadd later fills the side table alone, so they stay 0
    // even when the bank holds patches.
    std::memset(h, 0, size);
    std::memcpy(h, "BNKl", 4);
    h[4] = 2;
    putle16(h + 6, uint16_t(n));
    putle32(h + 8, size);
    SNDbankentry &b = sndbanks[slot];
    b = SNDbankentry{};
    b.header = h;
    b.headerbytes = size;
    b.count = n;
    b.patches.assign(size_t(n), {});
    snd.bankrestore = removeall;
    sndunlock();
    return slot;
}

int32_t SNDpatadd(int32_t id, int32_t *index, const void *patch, uint32_t bytes) {
    return SNDpatadd2files(id, index, patch, bytes, patch, bytes);
}

// Resolves into a local record and moves it into the slot on success. The patch's bounds are its
// own block, not the bank's, so that block and the samples must stay in memory while the patch is
// in the bank. *index becomes -1 when the patch does not resolve; the earlier refusals leave it
// untouched.
int32_t SNDpatadd2files(int32_t id, int32_t *index, const void *patch, uint32_t patchbytes,
                        const void *samples, uint32_t samplebytes) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (SNDbankcheck(id) != 0 || !patch || !index) return SNDERR_ARGUMENT;
    sndlock();
    SNDbankentry &b = sndbanks[id];
    int32_t slot = -1;
    for (int32_t i = 0; i < b.count && slot < 0; ++i)
        if (!b.patches[size_t(i)].patch) slot = i;
    if (slot < 0) {
        sndunlock();
        return SNDERR_FULL;
    }
    SNDpatchref r;
    r.patch = r.begin = static_cast<const uint8_t *>(patch);
    r.end = r.begin + patchbytes;
    const uint8_t *s = static_cast<const uint8_t *>(samples);
    const int32_t result = resolvepatch(r, s, s ? s + samplebytes : nullptr);
    if (result < 0) {
        *index = -1;
        sndunlock();
        return result;
    }
    b.patches[size_t(slot)] = std::move(r);
    *index = slot;
    sndunlock();
    return result;
}

int32_t SNDpatremove(int32_t id, int32_t index) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (SNDbankcheck(id) != 0 || index < 0 || index >= sndbanks[id].count ||
        !sndbanks[id].patches[size_t(index)].patch)
        return SNDERR_ARGUMENT;
    sndlock();
    SNDpatchref &r = sndbanks[id].patches[size_t(index)];
    // A tagged patch keeps its slot when iSNDunresolvetaggedpatch answers anything but 0; a
    // classic one has nothing to undo and is just cleared.
    if (!r.tagged || iSNDunresolvetaggedpatch(r) == 0) r = SNDpatchref{};
    sndunlock();
    return 0;
}

int32_t SNDbankheadersize(int32_t id) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (SNDbankcheck(id) != 0) {
        SNDERROR(kModule, "SNDbankheadersize - INVALID BANK HANDLE PASSED IN.\n");
        return SNDERR_ARGUMENT;
    }
    const SNDbankentry &b = sndbanks[id];
    if (std::memcmp(b.header, "BNKl", 4) != 0) return SNDERR_FORMAT;
    // Bytes 8 to 11 hold the header size from version 2 on. In versions 0 and 1 the slot table
    // begins there, and the first patch offset would be taken for a size.
    if (b.header[4] < 2) {
        SNDERROR(kModule, "SNDbankheadersize - BANK VERSION %i NOT SUPPORTED FOR THIS FUNCTION.\n",
                 int(b.header[4]));
        return SNDERR_VERSION;
    }
    const uint32_t size = getle32(b.header + 8);
    // The stored size must cover the fixed 12 bytes and not pass what the table knows of, because
    // SNDbankheadercopy copies that many bytes.
    return size >= 12 && size <= b.headerbytes ? int32_t(size) : SNDERR_FORMAT;
}

int32_t SNDpatheadersize(int32_t id, int32_t patnum) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (SNDbankcheck(id) != 0) {
        SNDERROR(kModule, "SNDpatheadersize - INVALID BANK HANDLE PASSED IN.\n");
        return SNDERR_ARGUMENT;
    }
    const SNDbankentry &b = sndbanks[id];
    if (b.header[4] < 2) {
        SNDERROR(kModule, "SNDpatheadersize - BANK VERSION %i NOT SUPPORTED FOR THIS FUNCTION.\n",
                 int(b.header[4]));
        return SNDERR_VERSION;
    }
    if (patnum < 0 || patnum >= b.count) {
        SNDERROR(kModule,
                 "SNDpatheadersize - INVALID PATNUM PASSED IN, PATNUM: %i, MAXPATCHES: %i.\n",
                 int(patnum), int(b.count));
        return SNDERR_ARGUMENT;
    }
    const SNDpatchref &r = b.patches[size_t(patnum)];
    if (!r.patch || !r.tagged) return SNDERR_FORMAT;
    // Bit 0x2 of byte 3 tells whether a size field follows at byte 4; the length check makes sure
    // those 8 bytes can be read.
    if (!(r.patch[3] & 0x2) || r.end - r.patch < 8) {
        SNDERROR(kModule, "SNDpatheadersize - PATCH HAS NO HEADER SIZE FIELD. PLEASE REGENERATE "
                          "WITH LATEST TOOL.\n");
        return SNDERR_FORMAT;
    }
    const uint32_t size = getle32(r.patch + 4);
    return size >= 8 && size <= uint64_t(r.end - r.patch) ? int32_t(size) : SNDERR_FORMAT;
}

// Copies the header to memory, which must hold SNDbankheadersize(id) bytes, and makes the table
// use the copy. Recorded addresses inside the header move by the distance between the two.
int32_t SNDbankheadercopy(void *memory, int32_t id) {
    if (!memory) {
        SNDERROR(kModule, "SNDbankheadercopy - USER MEMORY WAS NULL.\n");
        return SNDERR_ARGUMENT;
    }
    const int32_t size = SNDbankheadersize(id);
    if (size < 0) return size;
    sndlock();
    SNDbankentry &b = sndbanks[id];
    std::memmove(memory, b.header, size_t(size));
    const uint8_t *old = b.header;
    const ptrdiff_t delta = static_cast<const uint8_t *>(memory) - old;
    for (SNDpatchref &r : b.patches)
        shiftpatch(r, old, uint32_t(size), delta);
    b.header = static_cast<const uint8_t *>(memory);
    // Now the copied size, so that a later size check is measured against the copy and not the
    // former block.
    b.headerbytes = uint32_t(size);
    sndunlock();
    return 0;
}

int32_t SNDpatheadercopy(void *memory, int32_t id, int32_t patnum) {
    if (!memory) {
        SNDERROR(kModule, "SNDpatheadercopy - USER MEMORY WAS NULL.\n");
        return SNDERR_ARGUMENT;
    }
    const int32_t size = SNDpatheadersize(id, patnum);
    if (size < 0) return size;
    sndlock();
    SNDpatchref &r = sndbanks[id].patches[size_t(patnum)];
    std::memmove(memory, r.patch, size_t(size));
    // Saved first because shiftpatch changes r.patch itself, and the sample loops below still need
    // the old start.
    const uint8_t *old = r.patch;
    const ptrdiff_t delta = static_cast<const uint8_t *>(memory) - old;
    shiftpatch(r, old, uint32_t(size), delta);
    for (const uint8_t *&p : r.samples)
        shift(p, old, uint32_t(size), delta);
    for (const uint8_t *&p : r.sampleends)
        shift(p, old, uint32_t(size), delta);
    // From here on the patch's block is the copy alone, so iSNDpatchinfo reads tags up to its end.
    r.patch = static_cast<const uint8_t *>(memory);
    r.begin = r.patch;
    r.end = r.patch + size;
    sndunlock();
    return 0;
}

// The pointer leads into the bank's own patch list, so it must not be kept past the removal of the
// patch or bank.
const SNDpatchref *sndbankpatch(int32_t id, int32_t patnum) {
    if (SNDbankcheck(id) != 0 || patnum < 0 || patnum >= sndbanks[id].count) return nullptr;
    const SNDpatchref &r = sndbanks[id].patches[size_t(patnum)];
    return r.patch ? &r : nullptr;
}

// Reads the first split's timbre of a classic patch, or goes through the tags of a tagged one. The
// record is zeroed first, so a bad id, a patch without splits or a missing tag leaves zeros.
int32_t iSNDpatchinfo(int32_t id, int32_t patnum, uint8_t info[8]) {
    std::memset(info, 0, 8);
    const SNDpatchref *r = sndbankpatch(id, patnum);
    if (!r) return SNDERR_ARGUMENT;
    if (!r->tagged) {
        if (r->splits.empty()) return 0;
        const uint8_t *t = r->splits[0].timbre.record;
        info[1] = t[5];
        info[2] = t[7];
        info[3] = t[6];
        putle32(info + 4, getle16(t + 10));
        return 0;
    }
    SNDtagreader reader{sndtagstream(r->patch, r->end), r->end};
    SNDtag tag;
    // Reads on to code 0xFF or until the reader yields no more; when a code comes twice, the later
    // value stands.
    while (reader.p && reader.next(tag) && tag.code != 0xFF) {
        switch (tag.code) {
        case 0x13: info[0] = uint8_t(tag.number()); break;
        case 0x81: info[1] = uint8_t(tag.number()); break;
        case 0x83: info[2] = uint8_t(tag.number()); break;
        case 0x82: info[3] = uint8_t(tag.number()); break;
        case 0x84: putle32(info + 4, uint32_t(tag.number())); break;
        default: break;
        }
    }
    return 0;
}
