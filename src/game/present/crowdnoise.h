// The crowd's noise: one excitement level between 400 and 1,233 that play pushes up and that
// sinks back on its own, a shown level chasing it, and four looping voices (two murmurs, two
// cheers) whose volume and pitch bend follow the shown level. The painted crowd reads the same
// level.
//
// Main thread only. While MatchState's no-presentation flag is set, set-up, stop and update do
// nothing.
#pragma once

#include <cstdint>

constexpr int32_t kCrowdMinLevel = 400;
constexpr int32_t kCrowdMaxLevel = 1233;
constexpr int32_t kCrowdMidLevel = 816;

struct CrowdNoiseState {
    int32_t target; // the excitement level; 0 until the first change clamps it
    int32_t shown;
    int32_t minimum, maximum;
    int32_t playing;
    int32_t voice[4]; // 0, 1 murmur; 2, 3 cheer
};
const CrowdNoiseState &CROWD_NoiseState();
// For tests: put the shown and target levels.
void CROWD_SetLevels(int32_t shown, int32_t target);

// What the noise plays through; tests replace it with a recording stand-in.
struct CrowdVoices {
    int32_t (*play)(int32_t patch, int32_t volume); // handle, below 1 none
    int32_t (*volume)(int32_t handle, int32_t volume);
    int32_t (*bend)(int32_t handle, int32_t bend);
    int32_t (*stop)(int32_t handle);
};
extern CrowdVoices gCrowdVoices;
CrowdVoices CROWD_RealVoices();

// The four channel values (0..127) from a level at a crowd volume (16.16), attendance unscaled.
struct CrowdChannels {
    int32_t cheerVolume, cheerBend, murmurVolume, murmurBend;
};
CrowdChannels CROWD_Channels(int32_t level, uint32_t crowdVolume);

void CROWD_InitNoise();
void CROWD_StartNoise();
void CROWD_StopNoise();
void CROWD_AddLevel(int32_t amount);
// As CROWD_AddLevel, halved (towards zero) when side is the batting side. The mode is the
// caller's note of why and changes nothing here.
void CROWD_AddExcitement(int32_t amount, int32_t side = 0, int32_t mode = 0);
void CROWD_GetLevels(int32_t *minimum, int32_t *maximum, int32_t *target);
// 0 once a frame, 1 as the pause menu opens (stop), 2 as it closes (start); any other command
// does nothing. A crowd volume of 0 stops the noise whatever the command.
void CROWD_UpdateNoise(int32_t command);
int32_t CROWD_Level(); // the excitement (target) level
