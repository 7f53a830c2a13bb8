// What the game in progress offers the league: the league's season, series and playoff code
// stands below the in-game state and reaches it through the league's game services, which the
// program installs here at start-up (the headless runner and the tests install the same).
//
// Main thread only.
#pragma once

#include <cstdint>

struct GameResult;

// Installs the front end's game set-up, the result and the score reset of the in-game state,
// the simulated game, the binding of the field players, the injuries' heal and daily change
// and the check of a game snapshot read from a save game.
void GAME_InstallLeagueServices();

// The finished game's result from the in-game state: runs, hits and errors from the sides'
// tallies, the line score, the innings and who batted last; the winning and losing pitchers
// from the box records.
void GAME_MatchResult(GameResult *out);
// A game's score cleared: tallies, line score, count, outs, runners, batting-order places, the
// first inning with the visitors batting, and the scheduled innings.
void GAME_ResetScore(int lastInning);
// The set-up game simulated without display (the simulation flag set meanwhile, the position
// flags cleared); its end code (4 abandoned, 5 played out).
int GAME_SimulateGame();
// Each side's ten field players pointed at the lineup entries of the players the game-day
// set-up chose for their positions (figure slot = position code; slot 9 the designated hitter):
// the roster slot into the identity word, the lineup entry, the side bit. A position without a
// player gets no entry and roster slot 31, which no statistic reaches.
void GAME_BindFieldPlayers();
