#include "game/flow/gamemain.h"

#include "lib/sys/fatal.h"

// Start-up is not built yet: the program announces itself and ends.
int32_t GAME_Main() {
    debugprintf("Varnoby '98: the library is starting; nothing more to run yet.\n");
    return 0;
}
