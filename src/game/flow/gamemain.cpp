#include "game/flow/gamemain.h"

#include "game/flow/paths.h"
#include "lib/sys/fatal.h"
#include "lib/sys/memory.h"

// Record pool of the game's heap: every named block the program holds at once.
static constexpr int32_t kHeapRecords = 200;

// Start-up is not built yet: the library's memory comes up, shows its map and the program ends.
int32_t GAME_Main() {
    debugprintf("Varnoby '98: the library is starting; nothing more to run yet.\n");
    if (PATH_ReadInstallDat())
        debugprintf("install.dat read: data in %s\n", gInstallPaths.path[PATH_DATA]);
    else
        debugprintf("install.dat is missing: the game is not properly installed.\n");
    initmemauto(kHeapRecords);
    printmemorymap();
    return 0;
}
