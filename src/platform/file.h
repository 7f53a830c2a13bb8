// Files on the host: path translation, descriptors, mapped views, directories and free space.
//
// The library spells paths the old way ("DATA\\Team\\ZPLAYERS.ATT"): backslash separators and
// any letter case. translatepath turns such a name into a host path; the calls below take host
// paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// Longest host path translatepath produces (bytes, without the terminating zero).
constexpr size_t MAXHOSTPATH = 4095;

// Turns a library path into a host path: '\' becomes '/', and each part that does not exist as
// spelled is matched against its directory's entries without regard to letter case (the first
// match in byte order when several differ only in case). Parts that match nothing are kept as
// spelled, so a new file is created under the name the caller gave. False for an empty name or
// a result longer than MAXHOSTPATH.
bool translatepath(const char *name, std::string &out);

// Open flags for fileopen.
enum : uint32_t {
    FILE_READ = 1,      // read access
    FILE_WRITE = 2,     // write access
    FILE_CREATE = 4,    // create when missing
    FILE_TRUNCATE = 8,  // cut an existing file to 0 bytes
    FILE_EXCLUSIVE = 16 // with FILE_CREATE: fail when the file exists
};

// Opens a host path; the descriptor, or -1. Only regular files open: directories, named pipes
// and devices are refused at once, without waiting on them.
int fileopen(const char *hostpath, uint32_t flags);
void fileclose(int fd);
// Transfers up to count bytes at the descriptor's position; bytes moved, or -1 on an error.
// Interrupted calls are retried; a short count means end of file (reads) or a full disk.
int64_t fileread(int fd, void *buffer, size_t count);
int64_t filewrite(int fd, const void *buffer, size_t count);
// Moves the descriptor's position to an absolute offset; false on failure.
bool fileseek(int fd, int64_t offset);
// The descriptor's position, or -1.
int64_t filetell(int fd);
// The file's length in bytes, or -1.
int64_t filelength(int fd);
// The device the file lies on (the library keeps one lock per device), or 0.
uint64_t filedevice(int fd);
// Writes what the descriptor holds through to the disk; false on failure.
bool filesync(int fd);
// Gives the file at from the name to, replacing a file of that name in one step (both in one
// folder): a reader sees the old file or the new one, never a mixture. False on failure.
bool filerename(const char *fromhost, const char *tohost);
// Removes a file; false when it could not be removed (or did not exist).
bool fileremove(const char *hostpath);

// An exclusive lock on the file at the host path (made when missing), taken without waiting:
// the lock's descriptor, or -1 when another open of it holds the lock or it cannot be made. The
// lock lasts until fileunlock or the end of the process, however it ends; a worker process
// shares the locks its starter held.
int filetrylock(const char *hostpath);
void fileunlock(int lock);

// Maps length bytes of an open file. Writable views of a read-write file write through to it;
// a copy-on-write view keeps changes private. Null when the system refuses (an empty file
// cannot be mapped).
enum class MapMode { readonly, readwrite, copyonwrite };
void *filemap(int fd, size_t length, MapMode mode);
void fileunmap(void *view, size_t length);

// True when the host path names an existing regular file or directory.
bool pathexists(const char *hostpath);
// True when the host path names an existing directory (or a link to one).
bool directoryexists(const char *hostpath);
// Makes a directory (and nothing above it); true when it exists afterwards.
bool makedirectory(const char *hostpath);

// The current directory: set (false on failure) and get (false when it does not fit in size
// bytes with its terminating zero).
bool setcurrentdir(const char *hostpath);
bool getcurrentdir(char *buffer, size_t size);

// Free bytes that an unprivileged program may still write on the file system holding the path,
// 0 on failure.
uint64_t diskfree(const char *hostpath);

} // namespace plat
