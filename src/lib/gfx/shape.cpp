/*
 * Reads, checks and loads banks of shapes: a header, a directory of four-character tags with
 * offsets, and records that chain to attached colour tables, hot spots and comments. Loading
 * completes the file name, tries the cache, reads the file and validates the whole bank before
 * handing it out. The lookups and chain walks do no bounds checks of their own, so a bank from
 * elsewhere needs validateshapebank first. A separate table of row offsets is kept between calls
 * and rebuilt only when the stride changes or more rows are needed.
 */
#include "lib/gfx/shape.h"

#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"

#include <cstring>

static const char kModule[] = "lib/gfx/shape";

namespace {

// Bits per pixel by type, 0 for a type without pixels. It has 128 entries, so a type that may
// carry the packed bit is masked with 0x7f before indexing.
constexpr const std::array<uint8_t, 128> &kTypeTable = shapetypetable;

bool isclut(uint8_t type) {
    return type == CLUT_VGA || type == CLUT_555X || type == CLUT_RGB || type == CLUT_565 ||
           type == CLUT_ARGB || type == CLUT_565A;
}

// Packs the first four characters in the byte order the directory stores, so tags compare as one
// number. Four bytes must be readable at tag.
uint32_t tagword(const char *tag) {
    return getbe32(reinterpret_cast<const uint8_t *>(tag));
}

const uint8_t *bankbytes(const void *bank) {
    return static_cast<const uint8_t *>(bank);
}

// A record type the walk can step over: a picture, a colour table or a note.
bool isrecordtype(uint8_t type) {
    return kTypeTable[type & 0x7f] != 0 || type == CLUT_555X || type == SHAPE_HOTSPOTS ||
           type == SHAPE_COMMENT;
}

} // namespace

// Keeps the low 16 bits, so -1 is stored as 0xffff and reads back as -1 through int16_t.
void setshapefield(shape *s, int offset, int value) {
    putle16(shapebytes(s) + offset, uint16_t(value));
}

// The type is byte 0 and next fills bytes 1 to 3: the distance in bytes from this record to the
// one attached after it, 0 for the last. It has to fit in 24 bits.
void setshapehead(shape *s, uint8_t type, uint32_t next, int width, int height, int centrex,
                  int centrey, int posx, int posy) {
    shapebytes(s)[0] = type;
    putle24(shapebytes(s) + 1, next);
    setshapefield(s, 4, width);
    setshapefield(s, 6, height);
    setshapefield(s, 8, centrex);
    setshapefield(s, 10, centrey);
    setshapefield(s, 12, posx);
    setshapefield(s, 14, posy);
}

int shapetypebits(uint8_t type) {
    return (type & SHAPE_PACKED) ? 0 : kTypeTable[type];
}

uint8_t shapetypeforbpp(int bpp) {
    switch (bpp) {
    case 1: return SHAPE_1;
    case 4: return SHAPE_4;
    case 8: return SHAPE_8;
    case 15: return SHAPE_15;
    case 16: return SHAPE_16;
    case 24: return SHAPE_24;
    case 32: return SHAPE_32;
    default: return 0;
    }
}

// Takes colour bits, not storage size: 18 and 24 select different types, yet both use three bytes
// an entry.
uint8_t cluttypeforbpp(int bits) {
    switch (bits) {
    case 16: return CLUT_565;
    case 18: return CLUT_VGA;
    case 24: return CLUT_RGB;
    case 32: return CLUT_ARGB;
    default: return 0;
    }
}

// Keep in step with isclut: a type accepted there but given 0 here would let recordfits pass a
// table of any length.
int clutentrybytes(uint8_t type) {
    switch (type) {
    case CLUT_VGA:
    case CLUT_RGB: return 3;
    case CLUT_555X:
    case CLUT_565: return 2;
    case CLUT_ARGB:
    case CLUT_565A: return 4;
    default: return 0;
    }
}

int shaperowbytesfor(uint8_t type, int width) {
    if (width <= 0) return 0;
    if (type == SHAPE_8) return width;
    int bits = kTypeTable[type & 0x7f];
    if (bits == 15) bits = 16;
    int64_t total = int64_t(bits) * width;
    // Types 0x40 to 0x4f pad their rows to 16 bits, the others to whole bytes. Five 4-bit pixels
    // are 20 bits: 4 bytes in the first case, 3 in the second.
    if ((type & 0xf0) == 0x40) return int(((total + 15) & ~int64_t(15)) / 8);
    return int((total + 7) / 8);
}

int shaperowbytes(const shape *s) {
    uint8_t type = shapetype(s);
    if (type & SHAPE_PACKED) {
        FATAL(kModule, "shaperowbytes - PACKED SHAPES NOT SUPPORTED. PACKTYPE %02x\n", type);
        return 0;
    }
    return shaperowbytesfor(type, shapewidth(s));
}

// ---- banks -----------------------------------------------------------------------------------

int shapebankcount(const void *bank) {
    return int32_t(getle32(bankbytes(bank) + 8));
}

// Linear search in which the first entry with the tag wins. The result points into the bank, so it
// lives only as long as the bank does, and its offset is used as stored.
shape *findshape(const void *bank, const char *tag) {
    if (!bank || !tag) return nullptr;
    const uint8_t *b = bankbytes(bank);
    int32_t count = shapebankcount(bank);
    uint32_t want = tagword(tag);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t *entry = b + SHAPEBANKHEADBYTES + 8 * i;
        if (getbe32(entry) == want)
            return reinterpret_cast<shape *>(const_cast<uint8_t *>(b + getle32(entry + 4)));
    }
    return nullptr;
}

shape *locateshape(const void *bank, const char *tag) {
    shape *s = findshape(bank, tag);
    if (!s) FATAL(kModule, "locateshape - '%-4.4s' SHAPE NOT FOUND\r\n", tag ? tag : "");
    return s;
}

// Writes one pointer for each complete tag, null where the bank lacks it: "abcdefgh" sets out[0]
// and out[1], "abcdef" only out[0]. The caller must provide that many slots.
void findshapes(const void *bank, const char *tags, shape **out) {
    // A tag cut short by the end of the string ends the list: nothing past the NUL is read.
    for (int i = 0;; ++i) {
        const char *tag = tags + 4 * i;
        if (!tag[0] || !tag[1] || !tag[2] || !tag[3]) return;
        out[i] = findshape(bank, tag);
    }
}

shape *indexshape(const void *bank, int32_t n) {
    // The unsigned comparison also catches a negative n: -1 becomes 4294967295, beyond the count
    // of a validated bank.
    if (uint32_t(n) >= uint32_t(shapebankcount(bank))) return nullptr;
    const uint8_t *b = bankbytes(bank);
    uint32_t offset = getle32(b + SHAPEBANKHEADBYTES + 8 * size_t(n) + 4);
    return reinterpret_cast<shape *>(const_cast<uint8_t *>(b + offset));
}

// A record is sound when its head fits and what it holds ends before its next record (or the
// end of the image). Colour tables hold width entries; pictures hold height rows.
static bool recordfits(const uint8_t *image, size_t size, size_t at) {
    if (at + 4 > size) return false;
    uint8_t type = image[at];
    if ((type & SHAPE_PACKED) || !isrecordtype(type)) return false;
    uint32_t next = getle24(image + at + 1);
    size_t end = next ? at + next : size;
    // A distance under 4 would land inside this record's own type and link bytes.
    if (next && (next < 4 || end > size)) return false;
    // Their readers take the data at +8 without a length: a comment is text that must end
    // inside its record, and a hot-spot list holds at least one point (two 16-bit words).
    if (type == SHAPE_COMMENT)
        return at + 8 < end && std::memchr(image + at + 8, 0, end - at - 8) != nullptr;
    if (type == SHAPE_HOTSPOTS) return at + 12 <= end;
    // This also keeps the subtraction in the last line from wrapping below zero.
    if (at + SHAPEHEADBYTES > end) return false;
    int width = int16_t(getle16(image + at + 4));
    int height = int16_t(getle16(image + at + 6));
    if (width < 0 || height < 0) return false;
    uint64_t body;
    // For a colour table the width is the number of entries: 256 of CLUT_565 need 512 bytes after
    // the head.
    if (isclut(type))
        body = uint64_t(width) * uint64_t(clutentrybytes(type));
    else
        body = uint64_t(shaperowbytesfor(type, width)) * uint64_t(height);
    return body <= end - at - SHAPEHEADBYTES;
}

// Follows each directory entry's chain to its end and stops at the first fault, leaving its text
// in why and the entry's index in where. Returns 1 for a sound bank, otherwise 0, with a message
// only when report is set.
int validateshapebank(const void *bank, size_t size, int report) {
    const uint8_t *b = bankbytes(bank);
    const char *why = nullptr;
    uint32_t where = 0;
    if (!b || size < SHAPEBANKHEADBYTES) {
        why = "TRUNCATED HEADER";
    } else if (getbe32(b) != SHAPE_SHPI && getbe32(b) != SHAPE_SHPF) {
        why = "BAD SIGNATURE";
    } else {
        int32_t count = int32_t(getle32(b + 8));
        // Size is known to cover the header here, so the subtraction cannot wrap, and the 64-bit
        // product cannot overflow for a huge count.
        if (count < 0 || uint64_t(count) * 8 > size - SHAPEBANKHEADBYTES) {
            why = "BAD SHAPE COUNT";
            where = uint32_t(count);
        }
        for (int32_t i = 0; !why && i < count; ++i) {
            size_t at = getle32(b + SHAPEBANKHEADBYTES + 8 * size_t(i) + 4);
            where = uint32_t(i);
            // Walk the chain: every offset moves forward, so the walk ends.
            bool first = true;
            while (true) {
                if (at < SHAPEBANKHEADBYTES || !recordfits(b, size, at)) {
                    why = first ? "BAD SHAPE" : "BAD ATTACHED RECORD";
                    break;
                }
                // The link bytes may be read because recordfits has just checked that they lie in
                // the image.
                uint32_t next = getle24(b + at + 1);
                if (!next) break;
                at += next;
                first = false;
            }
        }
    }
    if (!why) return 1;
    if (report)
        FATAL(kModule, "validateshapebank - %s (%u). BANK @ %p SIZE %zu\n", why, where, bank, size);
    return 0;
}

// ---- attached records ------------------------------------------------------------------------

static const shape *nextrecord(const shape *s) {
    uint32_t next = shapenext(s);
    return next ? reinterpret_cast<const shape *>(shapebytes(s) + next) : nullptr;
}

// Tests s itself first and then the records attached to it, returning the first that wanted
// accepts. Only s has to be an unpacked picture or table type; caller is the name put in the
// message.
static const shape *findrecord(const shape *s, const char *caller, bool (*wanted)(uint8_t)) {
    if (!s) return nullptr;
    if (!kTypeTable[shapetype(s) & 0x7f] || (shapetype(s) & SHAPE_PACKED)) {
        FATAL(kModule, "%s - INVALID SHAPE TYPE ($%02x)\n", caller, shapetype(s));
        return nullptr;
    }
    for (const shape *r = s; r; r = nextrecord(r))
        if (wanted(shapetype(r))) return r;
    return nullptr;
}

shape *getshapeclut(const shape *s) {
    return const_cast<shape *>(findrecord(s, "getshapeclut", isclut));
}

const uint8_t *getshapehotspots(const shape *s) {
    const shape *r =
        findrecord(s, "getshapehotspots", [](uint8_t t) { return t == SHAPE_HOTSPOTS; });
    // The data begins 8 bytes into the record, as it does for comments, not after a full shape
    // head.
    return r ? shapebytes(r) + 8 : nullptr;
}

const uint8_t *getshapecomment(const shape *s) {
    const shape *r = findrecord(s, "getshapecomment", [](uint8_t t) { return t == SHAPE_COMMENT; });
    return r ? shapebytes(r) + 8 : nullptr;
}

// ---- loading ---------------------------------------------------------------------------------

int shapefilename(const char *name, char out[128]) {
    size_t length = name ? std::strlen(name) : 0;
    if (length == 0 || length >= 128) return 0;
    std::memcpy(out, name, length + 1);
    const char *mark = nullptr;
    // Searches backwards for the last dot or path separator, so a dot in a directory name is not
    // taken for an extension: "a.b/ball" becomes "a.b/ball.fsh", while "ball.abc" stays as it is.
    for (const char *p = out + length; p-- > out;)
        if (*p == '.' || *p == ':' || *p == '/' || *p == '\\') {
            mark = p;
            break;
        }
    if (!mark || *mark != '.') {
        // The suffix needs four characters and the terminator, so a name without an extension may
        // have at most 123 characters.
        if (length + 4 >= 128) return 0;
        std::memcpy(out + length, ".fsh", 5);
    }
    return 1;
}

memblock *loadshape(const char *name, uint32_t memflags, int report) {
    char path[128];
    if (!shapefilename(name, path)) {
        if (report) FATAL(kModule, "loadshape - BAD SHAPE FILE NAME '%.64s'\n", name ? name : "");
        return nullptr;
    }
    // Looked up by the completed path, so a name given with or without ".fsh" finds the same
    // block. A cached block skips the checks below.
    if (memblock *cached = claimcachedmemblock(path)) return cached;
    memblock *block = loadpackfile(path, memflags, report);
    if (!block) return nullptr;
    const uint8_t *data = block->address;
    uint32_t signature = block->size >= 4 ? getbe32(data) : 0;
    if (signature != SHAPE_SHPI && signature != SHAPE_SHPF) {
        if (report) {
            // Zero-filled, so a file shorter than four bytes still gives a terminated string.
            char found[5] = {};
            std::memcpy(found, data, block->size >= 4 ? 4 : size_t(block->size));
            FATAL(kModule,
                  "loadshape - '%s' UNRECOGNIZED SHAPEFILE SIGNITURE.\nFOUND '%4.4s'. REQUIRES "
                  "'%s'.  CONVERT %s TO A SHAPE FILE.\n",
                  path, found, "SHPI", path);
        }
        safepurgememblock(block);
        return nullptr;
    }
    // Counts, offsets and sizes come from the file: a bank that does not hold together is
    // refused here rather than read out of bounds later.
    if (!validateshapebank(data, size_t(block->size), report)) {
        safepurgememblock(block);
        return nullptr;
    }
    return block;
}

void *loadshapeptr(const char *name, uint32_t memflags) {
    return memblockaddr(loadshape(name, memflags, 0));
}
memblock *loadshapequiet(const char *name, uint32_t memflags) {
    return loadshape(name, memflags, 0);
}
memblock *loadshapereport(const char *name, uint32_t memflags) {
    return loadshape(name, memflags, 1);
}
void *loadshapeaddr(const char *name, uint32_t memflags, int report) {
    return memblockaddr(loadshape(name, memflags, report));
}
void *loadshapeptrreport(const char *name, uint32_t memflags) {
    return memblockaddr(loadshape(name, memflags, 1));
}

// ---- shared row offsets ----------------------------------------------------------------------

uint32_t shaperowtbl[SHAPEROWTBLSIZE];
// No row size is negative, so the first call always fills the table.
int32_t shaperowtblstride = -1;
int32_t shaperowtblrows = 0;

// Makes the first height entries valid for the stride of s. After 100 rows, a shape of the same
// stride with 200 rows adds only rows 100 to 199, and a shorter one changes nothing. Another
// stride starts again from row 0. A shape taller than the table is reported and leaves it
// untouched.
void initshaperowtbl(const shape *s) {
    int stride = shaperowbytes(s);
    int height = shapeheight(s);
    if (height > SHAPEROWTBLSIZE) {
        FATAL(kModule, "initshaperowtbl - SHAPE TOO TALL %d\n", height);
        return;
    }
    if (height < 0) height = 0;
    int from;
    if (stride == shaperowtblstride) {
        if (height <= shaperowtblrows) return;
        from = shaperowtblrows;
    } else {
        shaperowtblstride = stride;
        from = 0;
    }
    for (int row = from; row < height; ++row)
        shaperowtbl[row] = uint32_t(row) * uint32_t(stride);
    // After a change of stride this may drop, since entries past height still belong to the old
    // stride.
    shaperowtblrows = height;
}
