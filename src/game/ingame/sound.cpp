#include "game/ingame/sound.h"

namespace {
SoundState gSound = {false, -1, -1, 0, -1, -1};
}

void SOUND_Command(int32_t code, int32_t value, int32_t, int32_t) {
    ++gSound.commands;
    gSound.lastCode = code;
    gSound.lastValue = value;
    switch (code) {
    case SOUNDCMD_ON: gSound.on = true; break;
    case SOUNDCMD_OFF:
    case SOUNDCMD_STOP:
        gSound.on = false;
        gSound.music = -1;
        break;
    case SOUNDCMD_BANK: gSound.bank = value; break;
    case SOUNDCMD_FEMUSIC: gSound.music = value; break;
    default: break;
    }
}

const SoundState &SOUND_State() {
    return gSound;
}

int32_t SOUND_CommentaryPosition() {
    return -1; // no commentary is streamed yet
}
