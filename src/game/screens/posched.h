// The playoff schedule screen (slot 12): the user seeds each league's four places with clubs
// from the division grid, marks the clubs people will play (every club the user seeds), and
// sets the post-season options before the first bracket view. Places left empty are filled
// with random clubs when the screen is left. Both leagues lie side by side on a strip twice the
// screen's width; stepping past a league's outer column slides to the other one.
//
// The rules are functions on a PoschedState, apart from the screen, so they are tested alone.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/league/leaguedata.h"

constexpr int32_t POSCHED_SLIDEEND = 65536;
constexpr int32_t POSCHED_SLIDESTEP = 4096; // a tick

// The order the grid lists each division's five clubs in.
extern const int8_t POSCHED_TEAMORDER[kLeagueTeams];

// The options panel's groups and their choices.
enum : int32_t { POSCHED_OPTLENGTH, POSCHED_OPTINNINGS, POSCHED_OPTDH, POSCHED_OPTINJURIES };
constexpr int32_t POSCHED_OPTGROUPS = 4;
extern const int32_t POSCHED_OPTCOUNTS[POSCHED_OPTGROUPS]; // 4, 5, 3, 5

struct PoschedState {
    PlayoffRecord *record;
    int32_t seeded[kLeagueTeams]; // -1 seeded
    int32_t league;               // shown league
    int32_t slideTo;              // -1, 0 or +1: a slide pending
    int32_t slidePos;             // 0 (league 0) .. 65536 (league 1)
    int32_t division[2], row[2], place[2];
    int32_t onSeeds;
    int32_t holding; // the seed under the league's place cursor travels with it
    int32_t panelOpen;
    int32_t panelRow;
    int32_t choices[POSCHED_OPTGROUPS]; // the panel's choice of each group
    int32_t redraw;
};

// What a button did: the sound to play, and what the screen does next.
enum : int32_t {
    POSCHED_STAY = 0,
    POSCHED_PANEL,   // continue accepted: the options panel opened
    POSCHED_RELOAD,  // a game file was saved or loaded: the screen starts again
    POSCHED_BRACKET, // the panel accepted: on to the first bracket view
    POSCHED_BACK,    // the menu's back item: team select
};
struct PoschedResult {
    int32_t sound; // 0 none
    int32_t action;
};

// Entry: a fresh record, the seeded marks, the cursors at rest.
void POSCHED_Enter(PoschedState *s, PlayoffRecord *record);
// The team in division column (league, division) at row (0..4).
int32_t POSCHED_GridTeam(int32_t league, int32_t division, int32_t row);
PoschedResult POSCHED_Button(PoschedState *s, int32_t word, int32_t gameFileFlag);
// A click at (x, y) of the screen (half-resolution units) on the shown league: a grid cell takes
// the grid cursor, and the cell already under it is seeded as the accept-2 button seeds it; a
// seed place takes the places' cursor, and the place already under it is picked up or put down
// as select does. Sound 0 when the click hit nothing the screen takes (the panel open, a slide
// under way).
PoschedResult POSCHED_Click(PoschedState *s, int32_t x, int32_t y);
// Moves a pending slide on by the ticks elapsed.
void POSCHED_Slide(PoschedState *s, int32_t elapsed);
// The panel's starting choices: the designated hitter from the options' two bytes, the rest
// from the flags word.
void POSCHED_OpenPanel(PoschedState *s);
// The panel's choices into the flags word (designated hitter "ON" 1, "OFF" 0, league 0 only 2).
void POSCHED_StoreChoices(PlayoffRecord *r, const int32_t choices[POSCHED_OPTGROUPS]);
// Fills every empty seed place with a club drawn by next() (mod 15, plus 15 for league 1) that
// is not seeded yet and keeps the league's seeds valid, then writes the first round's games.
void POSCHED_FillEmptySeeds(PlayoffRecord *r, uint32_t (*next)());
int32_t POSCHED_UserTeamCount(const PlayoffRecord *r);

void POSCHED_DrawGrid(const PoschedState &s);
void POSCHED_Run(int32_t slot);
