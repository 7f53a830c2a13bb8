// The game's numbered sound, music and speech commands.
//
// The sound library is not here yet: the dispatcher keeps what it was told (sound on or off,
// the loaded bank, the front-end music) and plays nothing.
#pragma once

#include <cstdint>

// Codes the program's start-up and the one-game driver send.
enum : int32_t {
    SOUNDCMD_ON = 1,   // value 200,000: sound on (after a bank change)
    SOUNDCMD_OFF = 2,  // sound off
    SOUNDCMD_BANK = 3, // value: the bank (33 the front end, else the home team's index)
    SOUNDCMD_STOP = 4, // stop what plays
    SOUNDCMD_FEMUSIC = 1009,
};
constexpr int32_t SOUNDBANK_FRONTEND = 33;

void SOUND_Command(int32_t code, int32_t value = -1, int32_t a = -1, int32_t b = -1);
// How far the commentary stream has played (the stream's position); negative while no
// commentary stream plays.
int32_t SOUND_CommentaryPosition();

// What the dispatcher holds now.
struct SoundState {
    bool on;
    int32_t bank;      // -1 none
    int32_t music;     // front-end music value, -1 none
    uint32_t commands; // commands received
    int32_t lastCode;  // the last command and its value, -1 none
    int32_t lastValue;
};
const SoundState &SOUND_State();
