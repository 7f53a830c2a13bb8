/*
 * Runs the whole program through GAME_Main, whose return value becomes the exit status.
 */
#include "game/flow/gamemain.h"

int main() {
    return GAME_Main();
}
