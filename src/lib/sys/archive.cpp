/*
 * Reads archive directories held in memory and keeps the name of one registered archive for the
 * file layer. Lookups run through locatebigentrya, which drives one bounded walk of the directory;
 * the wrappers above it turn the result into an offset, an address or a copied name. The offset
 * and address wrappers also leave the entry's size in a per-thread variable, to be read before the
 * same thread's next lookup. Registration is shared between threads under a mutex. Loading a head
 * from disk is separate from both: it opens the file, checks the header length and hands back a
 * memory block.
 */
#include "lib/sys/archive.h"

#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/file.h"
#include "lib/sys/memory.h"

#include <algorithm>
#include <cstring>
#include <mutex>

static const char kModule[] = "lib/sys/archive";

// Written by the offset and address wrappers, locatebigs among them through bigentryptrq. A direct
// locatebigentrya or bigentryname call leaves it as it was.
thread_local uint32_t lastbigentrysize = 0;

namespace {

struct Record {
    // Points into the image, not to a copy, so it is good only while the image stays in place.
    const char *name;
    uint32_t offset;
    uint32_t size;
};

// Walks the directory in order: calls visit(index, record) until it returns true (then the
// walk's result is that record) or the directory ends. A record is read only when it lies
// whole before the directory's end, which is the header length cut to the image.
template <typename Visit>
bool walkdirectory(const void *image, size_t imagesize, Record &found, Visit visit) {
    const int form = typeofbigfile(image, imagesize, 0);
    if (!form) return false;
    const uint8_t *p = static_cast<const uint8_t *>(image);
    size_t end = bigheadersize(image, imagesize, 0);
    if (end > imagesize) end = imagesize;
    const uint32_t count = bigentrycount(image, imagesize);
    const size_t fieldsize = form == 1 ? 3 : 4;
    // The first record follows the fixed head: 6 bytes in a unit file, 16 in "BIGF".
    size_t pos = form == 1 ? 6 : 16;
    for (uint32_t index = 0; index < count; index++) {
        // pos >= end is tested first because end - pos is unsigned and would wrap. The smallest
        // record is two fields and the name's zero: 7 bytes in a unit file, 9 in "BIGF". An
        // announced count that is too high therefore ends here.
        if (pos >= end || end - pos < 2 * fieldsize + 1) return false;
        const uint8_t *name = p + pos + 2 * fieldsize;
        const void *zero = std::memchr(name, 0, end - (pos + 2 * fieldsize));
        if (!zero) return false; // an unterminated name ends the directory
        Record r;
        r.name = reinterpret_cast<const char *>(name);
        r.offset = form == 1 ? getbe24(p + pos) : getbe32(p + pos);
        r.size = form == 1 ? getbe24(p + pos + 3) : getbe32(p + pos + 4);
        if (visit(index, r)) {
            found = r;
            return true;
        }
        // Records vary in length, so the next one is found from this name's zero, and a look-up by
        // number has to walk too. In a unit file a record at 6 named "a.b" has its name at 12 and
        // its zero at 15; the next record starts at 16.
        pos = size_t(static_cast<const uint8_t *>(zero) - p) + 1;
    }
    return false;
}

// Names are equal when they match byte for byte with A..Z taken as a..z.
bool samename(const char *a, const char *b) {
    for (;; a++, b++) {
        unsigned char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return false;
        // x equals y here, so a zero means that both names ended together.
        if (!x) return true;
    }
}

} // namespace

int typeofbigfile(const void *image, size_t imagesize, int report) {
    const uint8_t *p = static_cast<const uint8_t *>(image);
    if (!p) {
        if (report) FATAL(kModule, "typeofbigfile - NO BIG FILE SET (NULL POINTER)\n");
        return 0;
    }
    // The minimum sizes, 6 here and 16 below, cover the whole fixed head. bigheadersize and
    // bigentrycount rely on this when they read its fields without a check of their own.
    if (imagesize >= 6 && p[0] == 0xC0 && p[1] == 0xFB) return 1;
    if (imagesize >= 16 && std::memcmp(p, "BIGF", 4) == 0) return 2;
    if (report) FATAL(kModule, "typeofbigfile - FILE IS NOT A UNIT FILE\n");
    return 0;
}

uint32_t bigheadersize(const void *image, size_t imagesize, int report) {
    const uint8_t *p = static_cast<const uint8_t *>(image);
    switch (typeofbigfile(image, imagesize, report)) {
    // The stored length leaves out the first 4 bytes: a field of 10 means a directory ending at
    // 14.
    case 1: return uint32_t(getbe16(p + 2)) + 4;
    case 2: return getbe32(p + 12);
    default: return 0;
    }
}

uint32_t bigentrycount(const void *image, size_t imagesize) {
    const uint8_t *p = static_cast<const uint8_t *>(image);
    switch (typeofbigfile(image, imagesize, 0)) {
    case 1: return getbe16(p + 4);
    case 2: return getbe32(p + 8);
    default: return 0;
    }
}

const char *locatebigentrya(const void *image, size_t imagesize, const char *name, int32_t number,
                            uint32_t *offset, uint32_t *size, int report) {
    // Cleared before anything can fail, since the wrappers pass uninitialised locals and use them
    // even when nothing is found.
    if (offset) *offset = 0;
    if (size) *size = 0;
    // Called for its report alone; the walk asks for the form again silently.
    typeofbigfile(image, imagesize, report);
    Record found{};
    bool ok;
    if (name) {
        ok = walkdirectory(image, imagesize, found,
                           [&](uint32_t, const Record &r) { return samename(r.name, name); });
    } else {
        ok = number >= 0 &&
             walkdirectory(image, imagesize, found, [&](uint32_t index, const Record &) {
                 return index == uint32_t(number);
             });
    }
    if (!ok) {
        if (report) {
            if (name)
                FATAL(kModule, "locatebigentrya: ENTRY \"%s\" NOT FOUND\n", name);
            else
                FATAL(kModule, "locatebigentrya: ENTRY #%d NOT FOUND\n", int(number));
        }
        return nullptr;
    }
    if (offset) *offset = found.offset;
    if (size) *size = found.size;
    return found.name;
}

uint32_t bigentryoffset(const void *image, size_t imagesize, const char *name, int report) {
    uint32_t offset, size;
    // A null name must not reach locatebigentrya, where null selects by number and would return
    // entry 0. The offset is not compared with the image size, so this also serves an image that
    // holds just the head.
    locatebigentrya(image, imagesize, name ? name : "", 0, &offset, &size, report);
    lastbigentrysize = size;
    return offset;
}
uint32_t bigentryoffsetr(const void *image, size_t imagesize, const char *name) {
    return bigentryoffset(image, imagesize, name, 1);
}
uint32_t bigentryoffsetq(const void *image, size_t imagesize, const char *name) {
    return bigentryoffset(image, imagesize, name, 0);
}

namespace {
const uint8_t *entryaddress(const void *image, size_t imagesize, const char *name, int32_t number,
                            int report) {
    uint32_t offset, size;
    const char *found = locatebigentrya(image, imagesize, name, number, &offset, &size, report);
    // Reset first, so that an absent entry or one outside the image leaves 0 and not the size of
    // an earlier find.
    lastbigentrysize = 0;
    if (!found) return nullptr;
    // Written as a subtraction because offset + size could wrap in 32 bits. The first test keeps
    // imagesize - offset from going below zero. With an image of 100 bytes, offset 90 and size 20,
    // 20 exceeds 10 and the entry is refused.
    if (offset > imagesize || size > imagesize - offset) {
        if (report) FATAL(kModule, "bigentryptr - ENTRY \"%s\" LIES OUTSIDE THE ARCHIVE\n", found);
        return nullptr;
    }
    lastbigentrysize = size;
    return static_cast<const uint8_t *>(image) + offset;
}
} // namespace

const uint8_t *bigentryptr(const void *image, size_t imagesize, const char *name, int report) {
    return entryaddress(image, imagesize, name ? name : "", 0, report);
}
const uint8_t *bigentryptrr(const void *image, size_t imagesize, const char *name) {
    return bigentryptr(image, imagesize, name, 1);
}
const uint8_t *bigentryptrq(const void *image, size_t imagesize, const char *name) {
    return bigentryptr(image, imagesize, name, 0);
}
const uint8_t *bigentryptrnum(const void *image, size_t imagesize, int32_t number) {
    return entryaddress(image, imagesize, nullptr, number, 0);
}

char *bigentryname(const void *image, size_t imagesize, int32_t number, char *buffer,
                   size_t buffersize) {
    if (!buffer || !buffersize) return nullptr;
    buffer[0] = 0;
    const char *name = locatebigentrya(image, imagesize, nullptr, number, nullptr, nullptr, 0);
    if (!name) return nullptr;
    size_t length = std::strlen(name); // terminated inside the image: the walk checked it
    // One byte is kept for the zero: a buffer of 4 takes "abc" from "abcdef".
    if (length >= buffersize) length = buffersize - 1;
    std::memcpy(buffer, name, length);
    buffer[length] = 0;
    return buffer;
}

int locatebigs(const void *image, size_t imagesize, char *names, const uint8_t **addresses,
               int report) {
    if (!names || !addresses) return 0;
    int all = 1;
    char *name = names;
    for (int slot = 0;; slot++) {
        // Each comma is overwritten with a zero while its name is looked up, so names must be
        // writable. addresses needs one slot more than there are commas, as an empty part takes a
        // slot too.
        char *comma = std::strchr(name, ',');
        if (comma) *comma = 0;
        // The quiet look-up is used so that a missing name is reported below with this function's
        // own message, and the remaining slots are still filled.
        addresses[slot] = bigentryptrq(image, imagesize, name);
        if (!addresses[slot]) {
            all = 0;
            if (report) {
                FATAL(kModule, "locatebigs - FILE NOT FOUND '%s'\n", name);
            }
        }
        if (!comma) break;
        *comma = ',';
        name = comma + 1;
    }
    return all;
}

// ---- the registered archive ------------------------------------------------------------------

namespace {
std::mutex bignamelock;
char bigfilename[BIGFILENAMESIZE]; // under bignamelock

// The registered name as this thread last asked for it: copied under the lock, so a caller
// reads a whole name while another thread registers the next one.
const char *namecopy() {
    thread_local char copy[BIGFILENAMESIZE];
    // The caller must hold bignamelock; both callers take it before they get here.
    std::memcpy(copy, bigfilename, BIGFILENAMESIZE);
    return copy;
}

// A reservation noted as this module's (the caller's error location is put back afterwards).
memblock *reserve(const char *name, int32_t size, uint32_t typeflags, int32_t report,
                  int32_t line) {
    ScopedErrorLocation here(kModule, line);
    return safereservememx(name, size, typeflags, report);
}

// The file layer's look-up over a held directory or a mapped archive.
int32_t lookupentry(const void *image, size_t imagesize, const char *name, uint32_t *offset,
                    uint32_t *size) {
    return locatebigentrya(image, imagesize, name ? name : "", 0, offset, size, 0) ? 1 : 0;
}
} // namespace

const char *setbigfile(const char *name) {
    std::lock_guard hold(bignamelock);
    bigfilename[0] = 0;
    // The fall-back is withdrawn before the name is rebuilt, so a null or refused name leaves
    // nothing registered.
    setbigfilefallback(nullptr, nullptr);
    if (!name) return namecopy();
    const size_t length = strnlen(name, BIGFILENAMESIZE);
    const bool addviv = !std::memchr(name, '.', length);
    // Room is kept for the terminator: 127 characters fit when the name has a '.', 123 when ".viv"
    // is added. strnlen stops at 128, so a longer name is refused without being read to its end.
    if (length + (addviv ? 4 : 0) >= BIGFILENAMESIZE) {
        FATAL(kModule, "setbigfile - NAME TOO LONG (%zu OR MORE CHARACTERS): '%.*s'\n", length,
              int(length), name);
        return namecopy();
    }
    std::memcpy(bigfilename, name, length);
    bigfilename[length] = 0;
    if (addviv) std::strcat(bigfilename, ".viv");
    setbigfilefallback(bigfilename, lookupentry);
    // The thread's copy is rewritten only here, after the last read of name, so a pointer from an
    // earlier call may be passed in as name.
    return namecopy();
}

const char *getbigfilename() {
    std::lock_guard hold(bignamelock);
    return namecopy();
}

void *loadbigheader(const char *name, uint32_t typeflags, int32_t report) {
    constexpr int32_t kFirst = 2704; // most heads fit: one read
    int32_t handle = 0, offset = 0, size = 0;
    if (!openhandlea(name, &handle, &offset, &size, report)) return nullptr;
    const int32_t first = std::min(kFirst, size);
    // An empty file reserves nothing and takes the failure path below.
    memblock *block = first > 0 ? reserve(name, first, typeflags, report, __LINE__) : nullptr;
    if (!block) {
        closehandle(handle);
        return nullptr;
    }
    const int32_t got = readhandle(handle, block->address, first);
    // A negative result counts as 0 bytes; cast directly to size_t it would pass for a huge image.
    const uint32_t header = bigheadersize(block->address, size_t(std::max(got, 0)), 0);
    // Not an archive, or a head that claims more than the file holds.
    if (got != first || !header || header > uint32_t(size)) {
        safepurgememblock(block);
        closehandle(handle);
        if (report) FATAL(kModule, "Invalid big file header requested\n");
        return nullptr;
    }
    if (header > uint32_t(first)) {
        // The directory is longer than the first read, so a block of the exact length replaces the
        // first one. For a header of 5000, 2704 bytes are copied and the remaining 2296 read
        // behind them. The header was checked against size, an int32_t, so the casts cannot
        // overflow.
        memblock *whole = reserve(name, int32_t(header), typeflags, report, __LINE__);
        if (!whole) {
            safepurgememblock(block);
            closehandle(handle);
            return nullptr;
        }
        std::memcpy(whole->address, block->address, size_t(first));
        safepurgememblock(block);
        block = whole;
        const int32_t rest = int32_t(header) - first;
        if (readhandle(handle, block->address + first, rest) != rest) {
            safepurgememblock(block);
            closehandle(handle);
            return nullptr;
        }
    }
    closehandle(handle);
    // The caller now owns the block. When the first read was enough it is not trimmed: a header of
    // 500 in a large file still gives 2704 bytes, so the directory's end comes from bigheadersize,
    // not from the block's size.
    return block->address;
}
