// Archives (.big and .viv): a directory of named entries followed by the entries' bytes.
//
// Two forms, all numbers big-endian. "BIGF": magic, 4 unused bytes, entry count (4), header
// length (4), then records of offset (4), size (4) and a zero-terminated name. Unit file: 0xC0
// 0xFB, header length - 4 (2), entry count (2), then records of offset (3), size (3) and a
// zero-terminated name. Offsets count from the archive's first byte; the directory ends at the
// header length.
//
// The calls below read an archive image in memory: a whole archive, or only its head. Every
// call takes the number of bytes the image holds and reads nothing beyond it: a record must lie
// whole (name and its zero included) before the end of the directory and of the image, and an
// entry's address is given only when all its bytes lie inside the image.
#pragma once

#include <cstddef>
#include <cstdint>

// The archive's form: 1 unit file, 2 "BIGF", 0 none. With report set a null image and any
// other magic are fatal.
int typeofbigfile(const void *image, size_t imagesize, int report);
// The header length (bytes from the start to the end of the directory); 0 for no archive.
uint32_t bigheadersize(const void *image, size_t imagesize, int report);
// The number of entries the head announces; 0 for no archive.
uint32_t bigentrycount(const void *image, size_t imagesize);

// Finds an entry by name (letters compared without regard to case) or, when name is null, by
// its number from 0. Returns the entry's name inside the directory and fills offset and size
// (either may be null); not found: null with the outputs 0, fatal when report is set.
const char *locatebigentrya(const void *image, size_t imagesize, const char *name, int32_t number,
                            uint32_t *offset, uint32_t *size, int report);

// The size of the entry that the last lookup wrapper found (0 when none).
extern thread_local uint32_t lastbigentrysize;

uint32_t bigentryoffset(const void *image, size_t imagesize, const char *name, int report);
uint32_t bigentryoffsetr(const void *image, size_t imagesize, const char *name);
uint32_t bigentryoffsetq(const void *image, size_t imagesize, const char *name);
// The entry's bytes inside the image (null when absent or not wholly inside the image).
const uint8_t *bigentryptr(const void *image, size_t imagesize, const char *name, int report);
const uint8_t *bigentryptrr(const void *image, size_t imagesize, const char *name);
const uint8_t *bigentryptrq(const void *image, size_t imagesize, const char *name);
const uint8_t *bigentryptrnum(const void *image, size_t imagesize, int32_t number);
// Copies entry number's name into buffer (buffersize bytes, cut to fit, always terminated) and
// returns the buffer; absent: the buffer is emptied and the result is null.
char *bigentryname(const void *image, size_t imagesize, int32_t number, char *buffer,
                   size_t buffersize);

// names: entry names separated by commas (the string is changed during the call and restored).
// Each name's entry address goes into the next slot of addresses (null when missing; fatal when
// report is set). Returns 1 when all were found.
int locatebigs(const void *image, size_t imagesize, char *names, const uint8_t **addresses,
               int report);
inline int locatebigsr(const void *image, size_t imagesize, char *names,
                       const uint8_t **addresses) {
    return locatebigs(image, imagesize, names, addresses, 1);
}

// ---- the registered archive ------------------------------------------------------------------

// The directory buffer of the registered archive: the fall-back of file opens and scatterload
// read this many bytes of its head.
constexpr size_t BIGFILEBUFSIZE = 24000;
constexpr size_t BIGFILENAMESIZE = 128;

// Registers the archive of that file name (".viv" appended when the name has no '.') for the
// fall-back of file opens and for scatterload; null clears it. A name that does not fit the
// 128-byte buffer is refused with a message (the registration is then cleared). Both calls
// return the registered name in a buffer of the calling thread's own, good until its next call.
const char *setbigfile(const char *name);
const char *getbigfilename();

// Loads an archive's head (header and directory) into a memory block named after the file and
// returns its address (the block's size is memblocksize of it), or null.
void *loadbigheader(const char *name, uint32_t typeflags, int report);
inline void *loadbigheaderq(const char *name, uint32_t typeflags) {
    return loadbigheader(name, typeflags, 0);
}
