// The 36 parks' facts as the front end shows them: the stadium information screen, the stadium
// grid's name box and the network set-up read this one table. Stadium numbers are 0..35; the
// hidden parks are 10, 11, 22, 23, 34 and 35.
#pragma once

#include <cstdint>

constexpr int32_t STADIUM_COUNT = 36;

enum StadiumSurface : uint32_t {
    SURFACE_NATURALGRASS = 0,
    SURFACE_BLUEGRASS = 1,
    SURFACE_ARTIFICIALTURF = 2,
    SURFACE_ARTIFICIALGRASS = 3,
};

struct StadiumInfo {
    char name1[50];
    char name2[50]; // empty for a one-line name
    char capacity[8];
    uint32_t surface;             // StadiumSurface
    uint32_t left, center, right; // fence distances, feet
};

// The park's record; a number outside 0..35 reads park 0's.
const StadiumInfo &STADIUM_Info(int32_t stadium);
// The park's name on one line (the label pool's; "" outside 0..35).
const char *STADIUM_Name(int32_t stadium);
// A stadium number from outside (a save game, the other machine): itself when 0..35, else the
// park of homeTeam.
int32_t STADIUM_Checked(int32_t stadium, int32_t homeTeam);
// The hidden parks (the last two columns of the stadium grid).
bool STADIUM_Hidden(int32_t stadium);
