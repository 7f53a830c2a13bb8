#include "game/ingame/results.h"

#include "lib/sys/fatal.h"

namespace {
int32_t gtraceresults = 0;
}

void RESULTS_PlayFlyin() {
    dbgprintf(&gtraceresults, 1, "RESULTS_PlayFlyin: no fly-in movie\n");
}

void RESULTS_BoxScore() {}
