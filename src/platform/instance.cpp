/*
 * Lets one process per user hold a name and lets later copies signal it through the file system.
 * claiminstance takes the lock and remembers the raise file; a later copy creates that file with
 * requestraise, and the holder polls takeraiserequest, which deletes it. Both sides must pass the
 * same name, because the file paths are built from it.
 */
#include "platform/instance.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

std::mutex glock;
std::string graisepath; // the first copy's raise-request file

std::string runtimedir() {
    const char *dir = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (dir && dir[0] == '/' && stat(dir, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid())
        return dir;
    return "/tmp";
}

std::string pathfor(const char *name, const char *suffix) {
    std::string clean;
    for (const char *p = name ? name : ""; *p; ++p) {
        char c = *p;
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == '_';
        clean += keep ? c : '_';
    }
    if (clean.empty() || clean[0] == '.') clean.insert(0, "_");
    // In the shared /tmp the user id keeps users apart.
    return runtimedir() + "/" + clean + "-" + std::to_string(getuid()) + suffix;
}

} // namespace

int32_t claiminstance(const char *name) {
    std::lock_guard<std::mutex> hold(glock);
    std::string path = pathfor(name, ".lock");
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    // The lock belongs to this open descriptor, so a second claim of the same name in this process
    // also gets 0.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return 0;
    }
    // The descriptor stays open (and locked) until the process ends.
    graisepath = pathfor(name, ".raise");
    // A request left over from an earlier run would otherwise be taken for a new one at the first
    // poll.
    unlink(graisepath.c_str());
    return 1;
}

void requestraise(const char *name) {
    std::string path = pathfor(name, ".raise");
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
}

bool takeraiserequest() {
    std::lock_guard<std::mutex> hold(glock);
    // Requests made between two polls share one file, so they come back as one true.
    return !graisepath.empty() && unlink(graisepath.c_str()) == 0;
}

} // namespace plat
