// Memory straight from the operating system, and the machine's memory figures.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

size_t pagesize();

// Reserves bytes rounded up to whole pages (the rounded size goes to *rounded when given),
// with one inaccessible guard page before and after. Returns the first usable byte, or null
// when the system refuses.
void *pagereserve(size_t bytes, size_t *rounded);
// Gives back a reservation made by pagereserve (address and the rounded size it reported).
void pagerelease(void *address, size_t rounded);

// Memory figures in bytes, from the kernel.
struct MemoryStatus {
    uint64_t totalphys;
    uint64_t availphys;
    uint64_t totalswap;
    uint64_t freeswap;
};
// False when the figures cannot be read (then all are 0).
bool memorystatus(MemoryStatus &status);

} // namespace plat
