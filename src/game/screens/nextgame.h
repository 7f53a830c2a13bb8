// The next playoff game: a screen step without a picture that finds the bracket's next game,
// sets it up and hands on to the mode list's next screen (choose controller, then the game);
// and the scoreboard drawn while a computer game of the bracket is simulated. Main thread only.
#pragma once

#include <cstdint>

struct PlayoffRecord;

// Slot 15.
void PLAYOFF_NextGame(int32_t slot);
// The game-flow event hook of a simulated bracket game: 0 draws nothing, 2 the game is over
// (the winner's line), 3 the first call (no inning figures yet).
void PLAYOFF_DrawSimScoreboard(int32_t event);
// The first inning the scoreboard's nine columns show when innings innings have been played:
// 1 until the 8th, then three innings further every three.
int32_t PLAYOFF_ScoreboardFirstInning(int32_t innings);
// Series wins before word index of its series: team A's (more runs) and team B's.
void PLAYOFF_SeriesWinsBefore(const PlayoffRecord *r, int32_t index, int32_t *winsA,
                              int32_t *winsB);
