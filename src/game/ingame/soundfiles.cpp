// Where the sound files are. Apart from the sound commands, so that the program's start can
// tell it without bringing in the commands themselves.
#include "game/ingame/sound.h"

namespace {
SoundFiles gFiles = {};
uint32_t gSpeechMode = 0;
} // namespace

void SOUND_SetFiles(const SoundFiles &files, uint32_t speechMode) {
    gFiles = files;
    gSpeechMode = speechMode;
}

uint32_t SOUND_SpeechMode() {
    return gSpeechMode;
}

const char *SOUND_FilePath(int32_t folder, const char *name) {
    const char *(*join)(const char *) = nullptr;
    switch (folder) {
    case 0: join = gFiles.sfx; break;
    case 1: join = gFiles.music; break;
    case 2: join = gFiles.pbyp; break;
    case 3: join = gFiles.pbyprt; break;
    default: break;
    }
    return join ? join(name) : name;
}
