// What the start-up checks ask about the machine's screen and disks.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// Bits per pixel of the desktop, 0 when no display can be had (no display server, or the
// headless backend or a screenless video driver chosen).
int32_t screendepth();

// The mount point of the file system that holds the host path ("/" at the least); false when
// the path cannot be resolved.
bool mountpoint(const char *hostpath, std::string &out);

} // namespace plat
