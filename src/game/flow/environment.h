// The game's park: its environment record put in place before a game and its walls built from
// the park's archive, whether or not the game is shown.
//
// Main thread only.
#pragma once

#include <cstdint>

// The stadium index taken mod 36 and its record made the game's; the display words reset; the
// wind drawn and the sky code chosen; the park's walls built (ENV_BuildWalls) and the fielders'
// spots follow them in FLOW_Init. Then the layer switches and the text level of the display
// start again and, for a game that is shown, the game's view is set up (GAME3D_Setup).
void ENV_PickStadium();
// The park's walls from "<tag>.3ob" of its archive "z<tag>.viv" in the stadium folder. A park
// whose archive is missing plays without walls; an archive without the object, or a damaged
// object, is a fatal error naming the file.
void ENV_BuildWalls();
// The end of a game: the park's walls go, and the game's view with them.
void ENV_EndGame();

// A club's standing in the season as it stands (its 8-byte standings entry) and the season's
// games per team (the second byte of its counters). A team outside the league's 30 answers 0
// and leaves out as it was; otherwise 1. Nothing in the game asks for them.
struct TeamDateFields {
    uint8_t wins, losses;
    uint16_t runsScored, runsAllowed;
    uint8_t games, streak;
    uint8_t gamesPerTeam;
};
int32_t ENV_TeamDateFields(int32_t team, TeamDateFields *out);
