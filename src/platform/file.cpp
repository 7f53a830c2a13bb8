/*
 * Carries out file work through POSIX calls, on host paths and plain integer descriptors. A
 * library name passes through translatepath first, and the host path it yields can go to fileopen,
 * whose descriptor then serves reading, writing, seeking, mapping and the queries. The position
 * belongs to the open file, so fileread, filewrite and fileseek all move the same one. No state is
 * kept here between calls: the caller owns each descriptor, lock and view and gives it back
 * through fileclose, fileunlock or fileunmap.
 */
#include "platform/file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace plat {

namespace {

bool exists(const std::string &path) {
    struct stat info;
    return ::stat(path.empty() ? "." : path.c_str(), &info) == 0;
}

// The entry of dir equal to part apart from letter case; the first in byte order when several
// differ only in case, so the answer does not depend on the directory's order.
bool matchentry(const std::string &dir, const std::string &part, std::string &found) {
    // An empty dir means a relative name whose first part is being matched, so the current
    // directory is searched.
    DIR *d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool any = false;
    while (dirent *e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, part.c_str()) != 0) continue;
        // The any flag guards the comparison, because found may hold old text before the first
        // match. With TEAM and Team both present TEAM wins, as 'E' (69) sorts before 'e' (101).
        if (!any || std::strcmp(e->d_name, found.c_str()) < 0) found = e->d_name;
        any = true;
    }
    ::closedir(d);
    return any;
}

} // namespace

// Rebuilds the path part by part, so each lookup happens in a directory whose own spelling is
// already settled. With data/team on disk, DATA\Team\new.att becomes data/team/new.att: two parts
// take the disk's case and the last, matching nothing, stays as given. On failure out is left
// empty.
bool translatepath(const char *name, std::string &out) {
    out.clear();
    if (!name || !*name) return false;
    std::string path(name);
    for (char &c : path)
        if (c == '\\') c = '/';
    if (path.size() > MAXHOSTPATH) return false;

    std::string result;
    size_t pos = 0;
    if (path[0] == '/') {
        result = "/";
        pos = 1;
    }
    bool matching = true; // once a part is missing, the rest is kept as spelled
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty()) continue;
        std::string dir = result;
        std::string candidate = result;
        if (!candidate.empty() && candidate.back() != '/') candidate += '/';
        // The dot parts are copied without a lookup, and ".." is not resolved. After a miss the
        // lookups stop, since a missing directory has no entries to match.
        if (matching && part != "." && part != ".." && !exists(candidate + part)) {
            std::string found;
            if (matchentry(dir, part, found))
                part = found;
            else
                matching = false;
        }
        result = candidate + part;
    }
    // The loop drops empty parts, and with them a trailing slash, so it is put back here.
    if (path.back() == '/' && result.back() != '/') result += '/';
    if (result.size() > MAXHOSTPATH) return false;
    out = std::move(result);
    return true;
}

int fileopen(const char *hostpath, uint32_t flags) {
    int access = O_RDONLY;
    if ((flags & FILE_READ) && (flags & FILE_WRITE))
        access = O_RDWR;
    else if (flags & FILE_WRITE)
        access = O_WRONLY;
    // Only regular files. Anything else that exists is refused before it is opened (opening a
    // named pipe waits for a writer, a device may act on being opened); the open itself does not
    // block and is checked again, for a path changed in between.
    struct stat info;
    if (::stat(hostpath, &info) == 0 && !S_ISREG(info.st_mode)) return -1;
    int oflags = access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (flags & FILE_CREATE) oflags |= O_CREAT;
    if (flags & FILE_TRUNCATE) oflags |= O_TRUNC;
    // POSIX leaves O_EXCL without O_CREAT undefined, so FILE_EXCLUSIVE alone has no effect.
    if ((flags & FILE_EXCLUSIVE) && (flags & FILE_CREATE)) oflags |= O_EXCL;
    int fd;
    do
        fd = ::open(hostpath, oflags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    // The current status flags are read so that O_NONBLOCK alone can be cleared; the caller gets
    // an ordinary blocking descriptor.
    const int status = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || status < 0 ||
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void fileclose(int fd) {
    if (fd >= 0) ::close(fd);
}

// One read may deliver less than was asked, so the loop goes on until count or end of file. An
// error after some bytes arrived still returns -1 with the position already moved, so a caller
// that retries must seek first.
int64_t fileread(int fd, void *buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(fd, static_cast<char *>(buffer) + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += size_t(n);
    }
    return int64_t(done);
}

int64_t filewrite(int fd, const void *buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd, static_cast<const char *>(buffer) + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += size_t(n);
    }
    return int64_t(done);
}

bool fileseek(int fd, int64_t offset) {
    // Seeking past the end succeeds; the file grows only when something is written there.
    return offset >= 0 && ::lseek(fd, off_t(offset), SEEK_SET) == off_t(offset);
}

int64_t filetell(int fd) {
    return int64_t(::lseek(fd, 0, SEEK_CUR));
}

int64_t filelength(int fd) {
    struct stat info;
    return ::fstat(fd, &info) == 0 ? int64_t(info.st_size) : -1;
}

uint64_t filedevice(int fd) {
    struct stat info;
    return ::fstat(fd, &info) == 0 ? uint64_t(info.st_dev) : 0;
}

bool filesync(int fd) {
    return fd >= 0 && ::fsync(fd) == 0;
}

bool filerename(const char *fromhost, const char *tohost) {
    return fromhost && tohost && ::rename(fromhost, tohost) == 0;
}

bool fileremove(const char *hostpath) {
    return hostpath && ::unlink(hostpath) == 0;
}

// flock ties the lock to this one open, so a second call for the same file fails even within one
// process. O_NOFOLLOW refuses a symbolic link as the last part of the path, and an existing file
// keeps its contents because nothing truncates it.
int filetrylock(const char *hostpath) {
    if (!hostpath) return -1;
    const int fd = ::open(hostpath, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Closing the descriptor lets the lock go; the file itself stays on disk.
void fileunlock(int lock) {
    if (lock >= 0) ::close(lock);
}

void *filemap(int fd, size_t length, MapMode mode) {
    if (length == 0) return nullptr;
    int prot = PROT_READ;
    int share = MAP_PRIVATE;
    // Only the shared mapping carries changes to the file, and it needs a descriptor opened for
    // both reading and writing. The private one can be written even over a read-only descriptor.
    if (mode == MapMode::readwrite) {
        prot |= PROT_WRITE;
        share = MAP_SHARED;
    } else if (mode == MapMode::copyonwrite) {
        prot |= PROT_WRITE;
    }
    void *view = ::mmap(nullptr, length, prot, share, fd, 0);
    // mmap reports failure as MAP_FAILED, which is not a null pointer, so it is converted for
    // callers that test for null.
    return view == MAP_FAILED ? nullptr : view;
}

void fileunmap(void *view, size_t length) {
    if (view && length) ::munmap(view, length);
}

bool pathexists(const char *hostpath) {
    struct stat info;
    return hostpath && ::stat(hostpath, &info) == 0;
}

bool directoryexists(const char *hostpath) {
    struct stat info;
    return hostpath && ::stat(hostpath, &info) == 0 && S_ISDIR(info.st_mode);
}

bool makedirectory(const char *hostpath) {
    if (::mkdir(hostpath, 0777) == 0) return true;
    struct stat info;
    // errno is tested before stat can overwrite it. An existing directory counts as success, an
    // existing file does not.
    return errno == EEXIST && ::stat(hostpath, &info) == 0 && S_ISDIR(info.st_mode);
}

bool setcurrentdir(const char *hostpath) {
    return hostpath && ::chdir(hostpath) == 0;
}

bool getcurrentdir(char *buffer, size_t size) {
    return buffer && size && ::getcwd(buffer, size) != nullptr;
}

uint64_t diskfree(const char *hostpath) {
    struct statvfs info;
    if (!hostpath || ::statvfs(hostpath, &info) != 0) return 0;
    // Both factors are widened before multiplying, so the product is formed in 64 bits: 2,000,000
    // blocks of 4096 bytes give 8,192,000,000.
    return uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
}

} // namespace plat
