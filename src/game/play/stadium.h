// The parks: the 36 stadium environment records, the display environment words, the game's
// wind and the sky code.
//
// A record names its park's assets by a four-character tag (the data set's archive
// "z<tag>.viv" holds "<tag>.3ob" and "mound.3ob"), its wind, and four flags for the
// presentation. Stadium indexes are taken mod 36; records 23 and 35 repeat 11's and 34's park.
// The play code, the presentation and game flow all read them, so they live here, in the lowest
// in-game layer; game flow's ENV_PickStadium puts a game's park in place.
//
// Main thread only.
#pragma once

#include <cstdint>

constexpr int kStadiums = 36;

struct StadiumEnv {
    const char *tag; // four characters: the stem of the park's file names
    uint32_t valueA; // park constants the presentation overwrites with its two colours
    uint32_t valueB;
    uint32_t windDirection; // prevailing wind in eighths of a turn; 9 variable; 0 with no speeds
    uint32_t windLow1, windHigh1; // speed range with the options' sky byte (46) at 2 or more
    uint32_t windLow2, windHigh2; // speed range with it below 2
    // The presentation's flags: a moving sun (0..2), the field circle, a fixed sun (the parks
    // under a roof, which also have no weather to talk about), and a spare.
    uint32_t flags[4];
    const char *tag2; // the scoreboard texture's tag, null for a park without a line score
};

// The record of a stadium index, taken mod 36 (a negative index too).
const StadiumEnv &ENV_Record(int32_t index);
// The park index whose assets a stadium index uses (23 gives 11, 35 gives 34).
int32_t ENV_ParkOf(int32_t index);

// The display environment words: fourteen flags (word 1 read by ENV_GetFlagA4, word 2 the
// fly-ball flag, word 3 set by ENV_SetFlagAC, word 13 the celebration's) and two words drawn
// from the library's generator at each game's start.
struct EnvWords {
    int32_t flags[14];
    int32_t random[2];
};
extern EnvWords gEnvWords;

// Ten flags to 1, four to 0, and the two random words: (randomnum & 255) + 512 and
// (randomnum & 31) + 85 + (randomnum & 31).
void ENV_ResetWords();
void ENV_SetFlagAC(int32_t value);
void ENV_SetFlagA8(int32_t value);
// The fly-ball flag: the landing marker shows while it is set.
int32_t ENV_GetFlagA8();
int32_t ENV_GetFlagA4();
void ENV_SetFlagD4(int32_t value);

// The game's wind from the current record, into the block's wind heading and speed: with the
// wind option (byte 45) off both are 0 and nothing is drawn; otherwise four draws of the game's
// generator make the speed and four more (one for a variable wind) the heading.
void ENV_DrawWind();
// The sky code for this game into the options' byte 94: 3 under a roof (parks 10, 22, 34) or
// for a night game, 4 for a day game, 1 for a season's opening day, 5 and 6 for practice under
// lights or by day, 7 for the all-star game in park 8. Returns the art variant: 7 for code 7,
// 2 for the lit codes 3 and 5, else 1.
int32_t ENV_SetWeather();

// The park's four reference points (x, y, z), from the stadium object.
extern int32_t gStadiumPoints[4][3];
