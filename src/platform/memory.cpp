/*
 * Hands out page-aligned memory between guard pages and reads memory figures from /proc/meminfo.
 * pagerelease relies on the layout pagereserve makes, one guard page on each side, and needs the
 * rounded size, not the one asked for.
 */
#include "platform/memory.h"

#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace plat {

size_t pagesize() {
    static const size_t size = size_t(sysconf(_SC_PAGESIZE));
    return size;
}

void *pagereserve(size_t bytes, size_t *rounded) {
    const size_t page = pagesize();
    // Rounding up adds less than one page and the guards two, so this limit keeps the sums below
    // from overflowing.
    if (bytes == 0 || bytes > SIZE_MAX - 3 * page) return nullptr;
    // With 4096-byte pages, 5000 bytes round to 8192 and the whole mapping takes 16384.
    const size_t size = (bytes + page - 1) / page * page;
    void *base =
        mmap(nullptr, size + 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    auto *bytesbase = static_cast<unsigned char *>(base);
    // Guard pages: touching either side of the block faults at once.
    mprotect(bytesbase, page, PROT_NONE);
    mprotect(bytesbase + page + size, page, PROT_NONE);
    if (rounded) *rounded = size;
    return bytesbase + page;
}

void pagerelease(void *address, size_t rounded) {
    if (!address) return;
    const size_t page = pagesize();
    munmap(static_cast<unsigned char *>(address) - page, rounded + 2 * page);
}

bool memorystatus(MemoryStatus &status) {
    status = {};
    FILE *f = std::fopen("/proc/meminfo", "r");
    if (!f) return false;
    char line[256];
    int found = 0;
    while (std::fgets(line, sizeof line, f)) {
        char key[64];
        unsigned long long kib = 0;
        if (std::sscanf(line, "%63[^:]: %llu", key, &kib) != 2) continue;
        uint64_t bytes = uint64_t(kib) * 1024u;
        if (!std::strcmp(key, "MemTotal"))
            status.totalphys = bytes, ++found;
        else if (!std::strcmp(key, "MemAvailable"))
            status.availphys = bytes, ++found;
        else if (!std::strcmp(key, "SwapTotal"))
            status.totalswap = bytes, ++found;
        else if (!std::strcmp(key, "SwapFree"))
            status.freeswap = bytes, ++found;
    }
    std::fclose(f);
    // Any two of the four figures are enough; those not found stay 0.
    return found >= 2;
}

} // namespace plat
