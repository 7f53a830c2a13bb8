// Files and file handles.
//
// A handle is the bitwise NOT of a slot in a table of (by default) 64 open files, so 0 never
// names a file. Names are the library's: "\" or "/" separators and any letter case (the
// platform matches each part of the path without regard to case). All transfers on one device
// are serialised across threads by that device's lock; long transfers go in steps of 4,096
// bytes (or the block size) and pump the system tasks between steps on the main thread.
//
// When an archive is registered (setbigfile), a read open of a missing file is served from that
// archive's entry of the same name: the handle is the archive's, positioned at the entry.
#pragma once

#include <cstddef>
#include <cstdint>

// Open-mode flags of openwinfile.
constexpr uint32_t FILE_MODEREAD = 0x0001;       // read access; the file must exist
constexpr uint32_t FILE_MODEWRITE = 0x0002;      // write access
constexpr uint32_t FILE_MODESHAREREAD = 0x0004;  // others may read (always so here)
constexpr uint32_t FILE_MODESHAREWRITE = 0x0008; // others may write (always so here)
constexpr uint32_t FILE_MODECREATE = 0x0010;     // write: create (with 0x0020: or replace)
constexpr uint32_t FILE_MODETRUNCATE = 0x0020;   // write: open existing and truncate
constexpr uint32_t FILE_MODEEXACTBLOCK = 0x0100; // take the requested block size unchanged
constexpr uint32_t FILE_MODESEQUENTIAL = 0x0200; // sequential-scan hint
constexpr uint32_t FILE_MODEWRITETHROUGH = 0x0400;
constexpr uint32_t FILE_MODEMAPPED = 0x0800;   // the whole file mapped into memory
constexpr uint32_t FILE_MODEMIRRORED = 0x1000; // read-ahead mirror: refused, see file.cpp

// The modes of the public calls.
constexpr uint32_t FILE_OPENREAD = 0x0305;
constexpr uint32_t FILE_OPENWRITE = 0x0332;
constexpr uint32_t FILE_OPENMAPPED = 0x0805;
constexpr uint32_t FILE_OPENBLOCK = 0x0205;

constexpr int32_t FILEHANDLES = 64;   // default table size
constexpr size_t FILENAMEMAX = 260;   // longest name an open accepts
constexpr uint32_t FILESTEP = 4096;   // bytes per transfer step (at least)
constexpr uint32_t FILESECTOR = 2048; // block-size unit when the exact size is not asked for

// ---- handle table -----------------------------------------------------------------------------
int32_t initfilehandles(int32_t count);
void closefilehandles();
int32_t filehandlesready();
// Every call on a handle takes its device's lock and leaves it before it returns, so no caller
// is ever left holding one: this only answers whether the handle is open (1) or not (0).
int32_t unlockfiledrive(int32_t handle);

// 1 and the handle, or 0 (no free slot, a name of 0 or more than 260 characters, or the system
// refuses). Write opens create the folders' files under the name as given where parts are
// missing.
int32_t openwinfile(const char *name, uint32_t mode, uint32_t blocksize, int32_t *handle);
int32_t getfileinfo(int32_t handle, uint32_t *mode, uint32_t *blocksize, int32_t *size);
int32_t readwinfile(int32_t handle, void *buffer, int32_t count);
int32_t writewinfile(int32_t handle, const void *buffer, int32_t count);
// Rounds down to the block size and clamps to 0..size; nonzero on success.
int32_t setfileposition(int32_t handle, int32_t offset);
int32_t seekwinfile(int32_t handle);
int32_t closewinfile(int32_t handle);
// The mapped view of a mapped handle, null otherwise.
void *fileview(int32_t handle);
// The read-ahead mirror is refused, so no handle is mirrored: always 0.
int32_t setmirrorrun(int32_t handle, int32_t on);

// The current directory (fatal when it cannot be set or fetched); buffer holds 512 characters.
void setdirectory(const char *path);
char *getdirectory(char *buffer);
// There are no drive letters: 0 for every path.
int32_t getdriveletter(const char *path);
// Free bytes on the file system holding the path (0 on failure).
uint64_t getdiskfree(const char *root);
// No lettered drives: 0.
uint32_t getlogicaldrives();

// ---- public calls (fileio) --------------------------------------------------------------------
int32_t openhandlea(const char *name, int32_t *handle, int32_t *offset, int32_t *size,
                    int32_t report);
inline int32_t openhandlear(const char *name, int32_t *handle, int32_t *offset, int32_t *size) {
    return openhandlea(name, handle, offset, size, 1);
}
inline int32_t openhandleaq(const char *name, int32_t *handle, int32_t *offset, int32_t *size) {
    return openhandlea(name, handle, offset, size, 0);
}
int32_t openhandlew(const char *name, int32_t *handle, int32_t *offset, int32_t *size);
// The file's (or archive entry's) bytes in memory, or null; size gets their length.
const uint8_t *openmappeda(const char *name, int32_t *handle, int32_t *offset, int32_t *size,
                           int32_t report);
inline const uint8_t *openmappedar(const char *name, int32_t *handle, int32_t *offset,
                                   int32_t *size) {
    return openmappeda(name, handle, offset, size, 1);
}
inline const uint8_t *openmappedaq(const char *name, int32_t *handle, int32_t *offset,
                                   int32_t *size) {
    return openmappeda(name, handle, offset, size, 0);
}
int32_t closehandle(int32_t handle);
int32_t readhandle(int32_t handle, void *buffer, int32_t count);
int32_t writehandle(int32_t handle, const void *buffer, int32_t count);
int32_t seekhandle(int32_t handle, int32_t offset);

// ---- block handles (blockio) ------------------------------------------------------------------
int32_t openblockhandlea(const char *name, int32_t *handle, int32_t *offset, int32_t *size,
                         int32_t *blocksize, int32_t report);
inline int32_t openblockhandlear(const char *name, int32_t *handle, int32_t *offset, int32_t *size,
                                 int32_t *blocksize) {
    return openblockhandlea(name, handle, offset, size, blocksize, 1);
}
inline int32_t openblockhandleaq(const char *name, int32_t *handle, int32_t *offset, int32_t *size,
                                 int32_t *blocksize) {
    return openblockhandlea(name, handle, offset, size, blocksize, 0);
}
int32_t readblockhandlea(int32_t handle, void *buffer, int32_t blocks, int32_t report);
inline int32_t readblockhandlear(int32_t handle, void *buffer, int32_t blocks) {
    return readblockhandlea(handle, buffer, blocks, 1);
}
inline int32_t readblockhandleaq(int32_t handle, void *buffer, int32_t blocks) {
    return readblockhandlea(handle, buffer, blocks, 0);
}
int32_t seekblockhandlea(int32_t handle, int32_t offset, int32_t report);
inline int32_t seekblockhandlear(int32_t handle, int32_t offset) {
    return seekblockhandlea(handle, offset, 1);
}
inline int32_t seekblockhandleaq(int32_t handle, int32_t offset) {
    return seekblockhandlea(handle, offset, 0);
}
int32_t closeblockhandle(int32_t handle);
// Not supported: always fatal.
int32_t blockhandlefile(int32_t handle);

// ---- disk-access handshake --------------------------------------------------------------------
// The audio streamer installs a hook; a loader announces a disk access with an estimate of its
// duration and waits until the streamer says it may be interrupted.
using diskaccessfunc = void (*)(int32_t estimate);
void setdiskaccesshook(diskaccessfunc function);
void announcediskaccess(int32_t estimate);
void announcediskaccessnowait(int32_t estimate);
void diskaccessready();
int32_t isdiskaccessready();
void waitdiskaccessready();

// ---- the registered archive (set by setbigfile, archive.h) -------------------------------------
// Look-up of an entry by name in the archive's bytes (its head, or the whole archive mapped):
// 1 with the entry's offset and size, 0 when absent. The caller checks that the entry lies
// inside the archive.
using biglookupfunc = int32_t (*)(const void *image, size_t imagesize, const char *name,
                                  uint32_t *offset, uint32_t *size);
void setbigfilefallback(const char *archivename, biglookupfunc lookup);
