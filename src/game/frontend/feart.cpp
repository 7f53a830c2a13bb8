#include "game/frontend/feart.h"

#include "lib/sys/archive.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"

#include <cstdio>
#include <cstring>

namespace {
// The common art is not drawn yet; the flag stands for the buffer.
int32_t gArtHeld = 0;
constexpr uint8_t kPackedMark = 0xFB;
} // namespace

void FEART_Init() {
    gArtHeld = 1;
}

void FEART_Release() {
    gArtHeld = 0;
}

void FEART_FreeUnpackBuf() {}

int32_t FEART_Held() {
    return gArtHeld;
}

void *FEART_LoadBig(const char *path) {
    if (!path) return nullptr;
    void *image = loadfiletomem0(path, MB_LOW);
    if (!image) return nullptr;
    if (!typeofbigfile(image, size_t(memblocksize(image)), 0)) {
        purgemem(image);
        return nullptr;
    }
    return image;
}

const uint8_t *FEART_LoadFile(void *archive, const char *name) {
    if (!archive || !name) return nullptr;
    const size_t size = size_t(memblocksize(archive));
    const uint8_t *entry = bigentryptrq(archive, size, name);
    const size_t length = std::strlen(name);
    if (!entry && length >= 4 && length < 128 && !std::strcmp(name + length - 4, ".psh")) {
        char other[128];
        std::snprintf(other, sizeof other, "%.*s.fsh", int(length - 4), name);
        entry = bigentryptrq(archive, size, other);
    }
    // Packed entries need the art unpack buffer, which is not kept yet.
    if (entry && lastbigentrysize >= 2 && entry[1] == kPackedMark) return nullptr;
    return entry;
}
