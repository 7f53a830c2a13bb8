// The services of the layers above the league that the season, series, playoff and game-day
// code call: the front end's game set-up, the finished game's result and the score reset of
// the in-game state, the simulated game, and the binding of the field players to their lineup
// entries. The league may not include those layers; they install their services here at
// start-up (LEAGUE_SetGameServices). Until then each service has the least working body noted
// beside it, and tests install stand-ins.
#pragma once

#include <cstddef>
#include <cstdint>

// The finished game, by side (0 the home team, 1 the visitors).
struct GameResult {
    uint8_t runs[2];
    uint8_t hits[2];
    uint8_t errors[2];
    uint8_t lineScore[2][25]; // runs in innings 1 .. 25
    uint8_t innings;          // innings played
    uint8_t homeBattedLast;   // the game ended with the home side batting
    int8_t winSide, winSlot;  // the winning pitcher's side and roster slot, -1 none
    int8_t loseSide, loseSlot;
};

struct LeagueGameServices {
    // The front end's game set-up (FEGAME_Setup): home team, visiting team, a per-team value
    // (-1: the home team's), designated hitter (signed; -1 decided by the home team's league),
    // innings count, injuries option (stored when 0 or more), and a last value (-1).
    // Least body: LEAGUE_PlainGameSetup.
    void (*gameSetup)(int home, int visitor, int value, int designatedHitter, int innings,
                      int injuries, int last);
    // The result of the game just played. Least body: LEAGUE_ResultFromBoxes.
    void (*gameResult)(GameResult *out);
    // Clears the score, count and per-slot tables of the in-game state and sets the innings.
    // Least body: nothing (the league holds none of it).
    void (*resetScore)(int lastInning);
    // Plays the set-up game to its end without play and answers its end code (4 abandoned).
    // Least body: 4, so no game is recorded until simulated games exist.
    int (*simulateGame)();
    // Points the field players of both sides at their lineup entries after the game-day set-up
    // (the area's position slots). Least body: nothing.
    void (*bindFieldPlayers)();
    // The injuries of a side at a game's set-up: those whose return day has come heal, then
    // the day's change (the game flow's injury rules). Least body: nothing.
    void (*healInjuries)(int side);
    void (*changeInjuries)(int side);
    // Whether a game snapshot read from a save game is one the game can resume (its stored form
    // checks out). Least body: 0, so a save game loads without its game in progress.
    int (*snapshotUsable)(const uint8_t *snapshot, size_t size);
};

void LEAGUE_SetGameServices(const LeagueGameServices &services); // null members: least bodies
const LeagueGameServices &LEAGUE_GameServices();

// The least game set-up: the two side teams, the home team's stadium, pad 0 on the home side
// and the others on none, and the game options (innings stored as (n - 1) / 2 when n >= 0,
// injuries when >= 0, the designated hitter when >= 0, else by the home team's league).
void LEAGUE_PlainGameSetup(int home, int visitor, int value, int designatedHitter, int innings,
                           int injuries, int last);
// The result read from the box records of this game: runs, hits and errors summed over each
// side's batters, the innings from the outs the pitchers recorded, and the pitchers whose game
// record holds the win and the loss. Line scores stay 0.
void LEAGUE_ResultFromBoxes(GameResult *out);
