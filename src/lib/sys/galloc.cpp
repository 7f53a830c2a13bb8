// The guarded allocator: whole system allocations framed by "GMEM", the size and "GEND".
#include "lib/sys/fatal.h"
#include "lib/sys/meminternal.h"

#include <atomic>
#include <cstring>

static const char kModule[] = "lib/sys/galloc";

static std::atomic<int32_t> glive{0};

void *galloc(int32_t size) {
    // gfree refuses sizes from the limit on, so nothing that large is handed out.
    if (size <= 0 || size >= GALLOCLIMIT) {
        FATAL(kModule, "galloc - INVALID SIZE %d\n", size);
        return nullptr;
    }
    auto *block = static_cast<uint8_t *>(safereservemem0("galloc", size + GALLOCHEAD + 4, MB_VMM));
    if (!block) {
        FATAL(kModule, "galloc - FAILED\n");
        return nullptr;
    }
    // The block starts on a page; the head's last 8 bytes ("GMEM" and the size) lie just before
    // the caller's bytes, which start on the 16-byte grid like any allocation of the platform.
    uint8_t *data = block + GALLOCHEAD;
    const uint32_t length = uint32_t(size);
    std::memcpy(data - 8, "GMEM", 4);
    std::memcpy(data - 4, &length, 4);
    std::memcpy(data + size, "GEND", 4);
    ++glive;
    return data;
}

int32_t gfree(void *pointer) {
    if (!pointer) return 0;
    uint8_t *data = static_cast<uint8_t *>(pointer);
    uint8_t *block = data - GALLOCHEAD;
    MemHold hold;
    // Only a live block is read: a freed one has gone back to the system, and reading its head
    // would fault instead of reporting.
    memblock *record = findmemblock(block, 0);
    if (!record) {
        FATAL(kModule, "gfree - ATTEMPT TO FREE MEMORY TWICE\n");
        return 0;
    }
    uint32_t size = 0;
    std::memcpy(&size, data - 4, 4);
    if (std::memcmp(data - 8, "GMEM", 4) == 0 && size > 0 && size < uint32_t(GALLOCLIMIT) &&
        int64_t(size) + GALLOCHEAD + 4 <= record->size &&
        std::memcmp(data + size, "GEND", 4) == 0) {
        std::memcpy(data - 8, "GFRE", 4);
        purgememblock(record);
        --glive;
        return 1;
    }
    if (std::memcmp(data - 8, "GFRE", 4) == 0)
        FATAL(kModule, "gfree - ATTEMPT TO FREE MEMORY TWICE\n");
    else
        FATAL(kModule, "gfree - SENTINEL CORRUPTED;\nPROBABLE MEMORY HEAP CORRUPTION\n");
    return 0;
}

int32_t galloccount() {
    return glive.load();
}
