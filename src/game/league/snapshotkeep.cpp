/*
 * Owns at most one heap block through a single pointer, freeing the old block when a different one
 * arrives.
 */
#include "game/league/snapshotkeep.h"

#include "lib/sys/memory.h"

namespace {
void *gKept = nullptr;
} // namespace

void SAVE_SetMatchSnapshot(void *block) {
    // Setting the block already kept must not free it, or the pointer would be left dangling.
    if (block == gKept) return;
    SAVE_FreeMatchSnapshot();
    gKept = block;
}

void *SAVE_GetMatchSnapshot() {
    return gKept;
}

void SAVE_FreeMatchSnapshot() {
    // The block goes back through purgemem, so it must come from the matching named allocator.
    if (gKept) purgemem(gKept);
    gKept = nullptr;
}

int32_t SAVE_HasMatchSnapshot() {
    return gKept ? 1 : 0;
}
