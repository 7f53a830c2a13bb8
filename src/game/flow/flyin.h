// The stadium's fly-in movie before a game, "ZZMOVnn" of the fly-in folder for park nn. Parks
// 10, 11, 22 and 23 have none: a trace line says so. Main thread only.
#pragma once

#include <cstdint>

// 1 when the park has no movie, else the movie player's answer (1 when cut short).
int32_t RESULTS_PlayFlyin();
// The player the fly-in goes through (the front end's movie player with the fly-in's frame
// limit; tests put a recorder here).
extern int32_t (*gFlyinMovie)(const char *path);
