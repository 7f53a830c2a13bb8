// What the end of play offers beside its states: the post-game comment's kind of game and the
// competition record whose word tells a deciding game.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "game/league/leaguedata.h"

// The kind of a finished game for the post-game comment, from the winners' and the losers'
// runs and hits: 2 a low-scoring win (3 runs or fewer), 3 a slugfest (8 or more, or 5 or more
// on 12 hits or more), 4 the losers held down (4 runs or fewer, or 8 hits or fewer), 1 a close
// game (won by 2 or fewer), 0 any other.
int32_t FLOW_PostGameKind(int32_t winRuns, int32_t winHits, int32_t loseRuns, int32_t loseHits);
// The playoff record of the competition being played: the season's in a season, else the
// stand-alone one. Its flags word holds the round (bits 11-12) and the sides' marks.
const PlayoffRecord *FLOW_CompetitionData();
// The 5-bit field of that flags word (bits 16-20) that names the stage the competition has
// reached. Nothing in the game asks for it; it reads the word as it stands.
int32_t FLOW_PostseasonRound();
