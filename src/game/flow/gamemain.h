// The program's whole life: start-up, the loop between the front end and games, the end.
#pragma once

#include <cstdint>

// Returns 0 after a start-up refusal; otherwise the program ends through the shutdown list.
int32_t GAME_Main();
