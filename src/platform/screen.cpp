#include "platform/screen.h"

#include "platform/windowbackend.h"

#include <SDL2/SDL.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace plat {

int32_t screendepth() {
    if (!displaywanted()) return 0;
    std::lock_guard<std::mutex> hold(sdllock());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
    int32_t bits = 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) bits = int32_t(SDL_BITSPERPIXEL(mode.format));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return bits;
}

bool mountpoint(const char *hostpath, std::string &out) {
    char resolved[PATH_MAX];
    if (!hostpath || !realpath(hostpath, resolved)) return false;
    std::string path = resolved;
    struct stat here;
    if (stat(path.c_str(), &here) != 0) return false;
    // Walk up while the parent lies on the same device: the last directory before the device
    // changes (or the root) is the mount point.
    while (path != "/") {
        std::string::size_type slash = path.find_last_of('/');
        std::string parent = slash == 0 ? "/" : path.substr(0, slash);
        struct stat up;
        if (stat(parent.c_str(), &up) != 0 || up.st_dev != here.st_dev) break;
        path = parent;
    }
    out = path;
    return true;
}

} // namespace plat
