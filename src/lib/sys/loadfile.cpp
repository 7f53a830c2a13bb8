/*
 * Loads whole files and archive entries into named memory blocks or a caller's buffer, and writes
 * memory back to files. The loaders try to claim a cached block under the requested name and read
 * the data from disk when there is none. Block results then pass through the installed hook, and
 * its answer is what the caller gets; loads into a buffer bypass it. The report flag asks for a
 * fatal error where the quiet form gives null or zero, and the short wrappers just fix that flag
 * or hand out the block's address.
 */
#include "lib/sys/loadfile.h"

#include "lib/sys/archive.h"
#include "lib/sys/fatal.h"
#include "lib/sys/file.h"
#include "lib/sys/unpack.h"

#include <cstring>
#include <vector>

static const char kModule[] = "lib/sys/loadfile";

loadhookfunc loadhook = nullptr;
thread_local int32_t lastloadedsize = 0;

namespace {

// The error location lives until the return, so it covers the whole reservation. line is the
// caller's __LINE__, which tells the load paths apart.
memblock *reserve(const char *name, int32_t size, uint32_t typeflags, int32_t report,
                  int32_t line) {
    ScopedErrorLocation here(kModule, line);
    return safereservememx(name, size, typeflags, report);
}

// Runs on cached blocks as well as fresh ones, and also when block is null, so an installed hook
// has to accept null. The pointer is copied first so that the one tested is the one called.
memblock *hooked(memblock *block, const char *name, uint32_t typeflags, int32_t report) {
    loadhookfunc hook = loadhook;
    return hook ? hook(block, name, typeflags, report) : block;
}

// Reads exactly count bytes at the handle's position; a short read is a failure.
bool readall(int32_t handle, void *buffer, int32_t count) {
    // A zero count succeeds without touching the handle, so an empty file does not count as a
    // failed read.
    return count == 0 || readhandle(handle, buffer, count) == count;
}

} // namespace

// ---- into blocks ------------------------------------------------------------------------------

memblock *loadfileblock(const char *name, uint32_t typeflags, int32_t report) {
    // A cached block skips the disk and leaves lastloadedsize at its earlier value.
    memblock *block = claimcachedmemblock(name);
    if (!block) {
        announcediskaccess(200);
        int32_t handle = 0, offset = 0, size = 0;
        // The outcome is judged by size and handle, not by the open's return value, so both must
        // start at 0. An empty file reserves nothing and reaches the hook as null.
        openhandlea(name, &handle, &offset, &size, report);
        if (size > 0) {
            block = reserve(name, size, typeflags, report, __LINE__);
            if (block) {
                // The estimate grows with the size: 45000 bytes announce 200 + 100 = 300.
                announcediskaccess(200 + size / 450);
                if (readall(handle, block->address, size)) {
                    lastloadedsize = size;
                } else {
                    // A file that shrank under us gives no block rather than stale bytes.
                    safepurgememblock(block);
                    // The block is already purged, so the pointer must not reach the hook or the
                    // caller.
                    block = nullptr;
                    if (report) {
                        // Closed before the report, which may not come back. Zeroing handle keeps
                        // the close below from running a second time if it does.
                        closehandle(handle);
                        handle = 0;
                        FATAL(kModule, "loadfileblock - READ FAILED ON '%s'\n", name);
                    }
                }
            }
        }
        if (handle) closehandle(handle);
    }
    return hooked(block, name, typeflags, report);
}

void *loadfiletomemx(const char *name, uint32_t typeflags, int32_t report) {
    memblock *block = loadfileblock(name, typeflags, report);
    return block ? block->address : nullptr;
}
void *loadfiletomem(const char *name, uint32_t typeflags) {
    return loadfiletomemx(name, typeflags, 1);
}
void *loadfiletomem0(const char *name, uint32_t typeflags) {
    return loadfiletomemx(name, typeflags, 0);
}
memblock *loadfiletomemblock(const char *name, uint32_t typeflags) {
    return loadfileblock(name, typeflags, 1);
}
memblock *loadfiletomemblock0(const char *name, uint32_t typeflags) {
    return loadfileblock(name, typeflags, 0);
}

// ---- into a caller's buffer -------------------------------------------------------------------

void *loadfiletobufa(const char *name, void *buffer, size_t capacity, int32_t report) {
    // A null buffer is refused quietly, whatever report says.
    if (!buffer) return nullptr;
    if (memblock *cached = claimcachedmemblock(name)) {
        const size_t size = size_t(cached->size);
        if (size > capacity) {
            // Too big for the buffer: the block stays, cached again, for a caller that fits it.
            cachememblock1(cached);
            if (report)
                FATAL(kModule, "loadfiletobuf - '%s' (%zu BYTES) DOES NOT FIT THE BUFFER (%zu)\n",
                      name, size, capacity);
            return nullptr;
        }
        // The claim took the block out of the cache for this call, so it is purged here, after the
        // copy has taken its bytes.
        std::memcpy(buffer, cached->address, size);
        safepurgememblock(cached);
        lastloadedsize = int32_t(size);
        return buffer;
    }
    announcediskaccess(400);
    int32_t handle = 0, offset = 0, size = 0;
    if (!openhandlea(name, &handle, &offset, &size, report)) return nullptr;
    // A negative size would turn into a huge size_t and be refused here as well.
    if (size_t(size) > capacity) {
        closehandle(handle);
        if (report)
            FATAL(kModule, "loadfiletobuf - '%s' (%d BYTES) DOES NOT FIT THE BUFFER (%zu)\n", name,
                  size, capacity);
        return nullptr;
    }
    announcediskaccess(400 + size / 450);
    // A failed read may already have overwritten part of the buffer, so its contents mean nothing
    // after a null return. An empty file succeeds: the buffer comes back untouched and
    // lastloadedsize becomes 0.
    const bool ok = readall(handle, buffer, size);
    closehandle(handle);
    if (!ok) {
        if (report) FATAL(kModule, "loadfiletobuf - READ FAILED ON '%s'\n", name);
        return nullptr;
    }
    lastloadedsize = size;
    return buffer;
}

// Opens and closes the file without reading it. An empty file gives 0 just as a failed open does;
// fileexists tells the two apart.
int32_t filesizex(const char *name, int32_t report) {
    int32_t handle = 0, offset = 0, size = 0;
    if (!openhandlea(name, &handle, &offset, &size, report)) return 0;
    closehandle(handle);
    return size;
}

int32_t fileexists(const char *name) {
    int32_t handle = 0, offset = 0, size = 0;
    if (!openhandleaq(name, &handle, &offset, &size)) return 0;
    closehandle(handle);
    return 1;
}

// ---- packed files -----------------------------------------------------------------------------

memblock *loadpackfile(const char *name, uint32_t typeflags, int32_t report) {
    memblock *block = claimcachedmemblock(name);
    if (!block) {
        int32_t handle = 0, offset = 0, size = 0;
        // data is the opened file's mapped content, so the handle stays open until the bytes have
        // been unpacked or copied.
        const uint8_t *data = openmappeda(name, &handle, &offset, &size, report);
        if (data && unknownpackcode(data, size_t(size))) {
            // Neither packed data nor anything else: fatal when reporting, else refused.
            if (report) unpacksize(data, size_t(size));
        } else if (data) {
            // A result of 0 means the data is not packed and is copied as it stands. A packed file
            // of 300 bytes that unpacks to 1000 gets a 1000-byte block; a plain one of 300 bytes
            // gets a 300-byte block.
            const uint32_t unpacked = unpacksize(data, size_t(size));
            if (unpacked) {
                block = reserve(name, int32_t(unpacked), typeflags, report, __LINE__);
                if (block && !unpack(data, size_t(size), block->address, unpacked, report)) {
                    safepurgememblock(block); // corrupt data (fatal above when reporting)
                    block = nullptr;
                }
            } else if (size > 0) {
                block = reserve(name, size, typeflags, report, __LINE__);
                if (block) std::memcpy(block->address, data, size_t(size));
            }
            // Records the size in memory, so the unpacked size for packed data, and does so before
            // the hook can shrink the block.
            if (block) lastloadedsize = block->size;
        }
        if (handle) closehandle(handle);
    }
    return hooked(block, name, typeflags, report);
}

void *loadpackmemx(const char *name, uint32_t typeflags, int32_t report) {
    memblock *block = loadpackfile(name, typeflags, report);
    return block ? block->address : nullptr;
}
void *loadpackmem(const char *name, uint32_t typeflags) {
    return loadpackmemx(name, typeflags, 1);
}
void *loadpackmem0(const char *name, uint32_t typeflags) {
    return loadpackmemx(name, typeflags, 0);
}
memblock *loadpackblock0(const char *name, uint32_t typeflags) {
    return loadpackfile(name, typeflags, 0);
}

// ---- several entries of the registered archive ------------------------------------------------

int32_t scatterload(int32_t count, const char *const *names, memblock **blocks, uint32_t typeflags,
                    int32_t report) {
    if (!names || !blocks || count <= 0) return 0;
    // Cleared up front so that a failed open or a skipped entry leaves null in its slot and not an
    // old pointer.
    for (int32_t i = 0; i < count; i++)
        blocks[i] = nullptr;
    int32_t handle = 0, offset = 0, archivesize = 0;
    if (!openhandlea(getbigfilename(), &handle, &offset, &archivesize, report)) return 0;
    // Lookups search just these leading bytes, read once for the whole batch, so a directory entry
    // beyond them is not found.
    std::vector<uint8_t> head(BIGFILEBUFSIZE);
    const int32_t held = readhandle(handle, head.data(), int32_t(head.size()));
    // Follows the file position, which now stands after the bytes just read. It is 64-bit so that
    // adding an entry's offset and size cannot overflow.
    int64_t readpos = held;
    int32_t result = 1;
    for (int32_t i = 0; i < count; i++) {
        const char *name = names[i] ? names[i] : "";
        memblock *block = claimcachedmemblock(name);
        if (!block) {
            const uint32_t at = bigentryoffset(head.data(), size_t(std::max(held, 0)), name, 0);
            // The lookup above leaves the size here, so it has to be taken before the next lookup.
            const uint32_t size = lastbigentrysize;
            // The directory is outside input: the entry must lie inside the archive.
            const bool inside = at && at <= uint32_t(archivesize) &&
                                size <= uint32_t(archivesize) - at && size <= INT32_MAX;
            // An offset of 0 means not found. The test subtracts at from the archive size because
            // at + size could wrap: with an archive of 1000 bytes and an entry at 900, a size of
            // 100 passes and 200 does not.
            if (!inside) {
                result = 0;
                if (report) {
                    closehandle(handle);
                    FATAL(kModule, "scatterload - FILE NOT FOUND '%s'\n", name);
                }
                continue;
            }
            if (at != readpos && seekhandle(handle, int32_t(at)) != int32_t(at)) {
                result = 0;
                continue;
            }
            // Stays right when nothing is read, because the entry is empty or no block could be
            // reserved: the position is still at the entry's start.
            readpos = at;
            if (size > 0) {
                block = reserve(name, int32_t(size), typeflags, report, __LINE__);
                if (block) {
                    if (readall(handle, block->address, int32_t(size))) {
                        readpos = int64_t(at) + size;
                    } else {
                        safepurgememblock(block);
                        block = nullptr;
                        readpos = -1; // position unknown: seek before the next entry
                    }
                }
            }
        }
        // Cached blocks come through here too. An empty entry arrives as null, and unless the hook
        // supplies a block it turns the result to 0.
        block = hooked(block, name, typeflags, report);
        blocks[i] = block;
        if (!block) result = 0;
    }
    closehandle(handle);
    return result;
}

namespace {
int32_t scatterloadaddresses(int32_t count, const char *const *names, void **addresses,
                             uint32_t typeflags, int32_t report) {
    if (count <= 0 || !addresses) return 0;
    // The vector starts out all null, so the addresses come out null even when scatterload returns
    // at once, as it does for null names.
    std::vector<memblock *> blocks(static_cast<size_t>(count));
    const int32_t result = scatterload(count, names, blocks.data(), typeflags, report);
    for (int32_t i = 0; i < count; i++)
        addresses[i] = blocks[size_t(i)] ? blocks[size_t(i)]->address : nullptr;
    return result;
}
} // namespace

int32_t scatterloadmem(int32_t count, const char *const *names, void **addresses,
                       uint32_t typeflags) {
    return scatterloadaddresses(count, names, addresses, typeflags, 1);
}
int32_t scatterloadmem0(int32_t count, const char *const *names, void **addresses,
                        uint32_t typeflags) {
    return scatterloadaddresses(count, names, addresses, typeflags, 0);
}

// ---- saving -----------------------------------------------------------------------------------

int32_t savefilex(const char *name, const void *address, int32_t size, int32_t report) {
    int32_t handle = 0, offset = 0, ignored = 0;
    if (!openhandlew(name, &handle, &offset, &ignored)) {
        if (report)
            FATAL(kModule, "savefileblocka - OPEN FAILED FOR FILE '%s'\n", name ? name : "");
        return 0;
    }
    // A zero size or a null address writes nothing, which the test below treats as a failure,
    // although the file has been opened by then.
    const int32_t written = size > 0 && address ? writehandle(handle, address, size) : 0;
    closehandle(handle);
    if (written != size || written == 0) { // nothing written is a failure too
        if (report) FATAL(kModule, "savefileblocka - WRITE FAILED FOR FILE '%s'\n", name);
        return 0;
    }
    return written;
}

int32_t savefileblocka(const char *name, const memblock *block, int32_t report) {
    // A null block still goes through the open and then fails as an empty save, with the same
    // reporting.
    if (!block) return savefilex(name, nullptr, 0, report);
    return savefilex(name, block->address, block->size, report);
}
