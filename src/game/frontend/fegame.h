// The game about to be played, as the front end's screens chose it: the set-up of the options
// and the in-game state, the after-game processing of seasons, playoffs, series and the derby,
// and the unattended demonstration game.
//
// The league code reaches FEGAME_Setup through its game services (installed at start-up). Main
// thread only.
#pragma once

#include <cstdint>

// Sets the next game up: the whole in-game state cleared, the pads' sides (the first available
// device on side 0), the sky and time of day, the stadium, the designated hitter, the innings
// and injuries, and both sides' rosters and lineups. homeLeague, designatedHitter, innings and
// injuries are -1 to derive or keep the value; the last argument has no effect.
void FEGAME_Setup(int home, int visitor, int homeLeague, int designatedHitter, int innings,
                  int injuries, int last);
// Resolves the sky (overcast 0 or 1) and the time-of-day setting into options byte 46.
void FEGAME_ResolveOption(int32_t overcast);
// The side-0 team's home stadium in modes 0..3, stadium 8 for the all-star game and the derby.
void FEGAME_SetDefaultStadium();
// A one-inning game between two random clubs with nobody at the controls; answers 2.
int32_t FEGAME_SetupDemo();
// Puts back the options the demonstration game changed.
void FEGAME_RestoreDemoOptions();
// After a game that ended normally: the derby's results, the season's, playoff round's or
// series' record. 0 to go on in the front end, 3..6 to show the results, 5 also when a season
// or series has just ended.
int32_t FEGAME_AfterGame();
