// Whole files: loading a file or archive entry into a named memory block (unpacked when it is
// packed), several archive entries at once, into a caller's buffer, and saving blocks back.
//
// Every load into a block passes through the load hook when one is installed (at start-up the
// CRC check of crcload.h): the hook may keep, shrink or refuse the block.
#pragma once

#include "lib/sys/memory.h"

#include <cstddef>
#include <cstdint>

using loadhookfunc = memblock *(*)(memblock *block, const char *name, uint32_t typeflags,
                                   int32_t report);
extern loadhookfunc loadhook;
// Byte count of the last whole-file load on this thread.
extern thread_local int32_t lastloadedsize;

// The block of the whole file or archive entry (a cached block of that name is used as it is),
// or null. Disk-access estimates: 200 before the open, 200 + size / 450 before the read.
memblock *loadfileblock(const char *name, uint32_t typeflags, int32_t report);
void *loadfiletomem(const char *name, uint32_t typeflags);
void *loadfiletomem0(const char *name, uint32_t typeflags);
void *loadfiletomemx(const char *name, uint32_t typeflags, int32_t report);
memblock *loadfiletomemblock(const char *name, uint32_t typeflags);
memblock *loadfiletomemblock0(const char *name, uint32_t typeflags);

// The whole file into a caller's buffer of capacity bytes; a file larger than the buffer is
// refused (fatal when reporting). Returns the buffer, or null.
void *loadfiletobufa(const char *name, void *buffer, size_t capacity, int32_t report);
inline void *loadfiletobuf(const char *name, void *buffer, size_t capacity) {
    return loadfiletobufa(name, buffer, capacity, 1);
}
inline void *loadfiletobuf0(const char *name, void *buffer, size_t capacity) {
    return loadfiletobufa(name, buffer, capacity, 0);
}

// The file's size, 0 when it cannot be opened (filesize reports that, filesize0 is quiet).
int32_t filesizex(const char *name, int32_t report);
inline int32_t filesize(const char *name) {
    return filesizex(name, 1);
}
inline int32_t filesize0(const char *name) {
    return filesizex(name, 0);
}
// 1 when the name opens for reading (an entry of the registered archive counts).
int32_t fileexists(const char *name);

// The whole file or entry in a block, unpacked when packed.
memblock *loadpackfile(const char *name, uint32_t typeflags, int32_t report);
void *loadpackmem(const char *name, uint32_t typeflags);
void *loadpackmem0(const char *name, uint32_t typeflags);
void *loadpackmemx(const char *name, uint32_t typeflags, int32_t report);
memblock *loadpackblock0(const char *name, uint32_t typeflags);

// Several entries of the registered archive, one block each (blocks[i] null when missing).
// 1 when all loaded. Entries listed in archive order are read without seeking.
int32_t scatterload(int32_t count, const char *const *names, memblock **blocks, uint32_t typeflags,
                    int32_t report);
inline int32_t scatterloadr(int32_t count, const char *const *names, memblock **blocks,
                            uint32_t typeflags) {
    return scatterload(count, names, blocks, typeflags, 1);
}
inline int32_t scatterloadq(int32_t count, const char *const *names, memblock **blocks,
                            uint32_t typeflags) {
    return scatterload(count, names, blocks, typeflags, 0);
}
int32_t scatterloadmem(int32_t count, const char *const *names, void **addresses,
                       uint32_t typeflags);
int32_t scatterloadmem0(int32_t count, const char *const *names, void **addresses,
                        uint32_t typeflags);

// Saving: bytes written (0 on failure, fatal when reporting).
int32_t savefileblocka(const char *name, const memblock *block, int32_t report);
inline int32_t savefileblock(const char *name, const memblock *block) {
    return savefileblocka(name, block, 0);
}
int32_t savefilex(const char *name, const void *address, int32_t size, int32_t report);
inline int32_t savefile(const char *name, const void *address, int32_t size) {
    return savefilex(name, address, size, 0);
}
