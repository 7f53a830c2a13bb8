// The two bracket views of the post-season. The first (slot 13) lists the current round's games
// half a round at a time, lets the user switch an unplayed game between a computer game and a
// user game, and plays the computer games under the live scoreboard; the second (slot 14) draws
// the thirteen-line bracket tree with every series' wins and the detail of one game, and leads
// to the next user game or, once the post-season is over, to the final's award.
//
// Bracket lines, left to right: 0..3 league 0's first round, 4 and 5 its championship, 6 the
// final, 7 and 8 league 1's championship, 9..12 its first round. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/league/leaguedata.h"

constexpr int32_t BRACKET_LINES = 13;
constexpr int32_t BRACKET_MAXHALF = 10; // games of a half-round (format 3's first round)

// The current round's game words of half 0 or 1 that have a team A: their offsets within the
// half into out (room for BRACKET_MAXHALF); the count.
int32_t BRACKET_ListHalfGames(const PlayoffRecord *r, int32_t half, int32_t *out);
// The word index of a half's listed game.
int32_t BRACKET_HalfWord(const PlayoffRecord *r, int32_t half, int32_t offset);
// The games of a line's series less its cancelled ones (team A -1).
int32_t BRACKET_LineGameCount(const PlayoffRecord *r, int32_t line);
// The first game word of a line's series (the final's first word for line 6).
int32_t BRACKET_LineFirstWord(const PlayoffRecord *r, int32_t line);
// Wins of team A (more runs) and of team B over the played words of the line's series up to and
// including word lastWord.
void BRACKET_LineWins(const PlayoffRecord *r, int32_t *outWinsA, int32_t *outWinsB, int32_t line,
                      int32_t lastWord);
// "SERIES TIED 2-2", or the leader's nickname, "WON" or "LEAD" and the counts, leader first.
void BRACKET_SeriesText(const PlayoffRecord *r, int32_t line, char *out, size_t size);
// A game box's text for word index: "VISITOR at HOME 3-2" played, "VISITOR at HOME" scheduled,
// " " otherwise.
void BRACKET_GameText(const PlayoffRecord *r, int32_t index, char *out, size_t size);
// Switches an unplayed game between a computer game and a user game: 1 done, 0 refused.
int32_t BRACKET_ToggleComputer(PlayoffRecord *r, int32_t index);

// The first view's cursor: the half, each half's selected row (0, 1) and first shown game.
struct BracketListView {
    int32_t half;
    int32_t row[2];
    int32_t first[2];
    int32_t count[2];
    int32_t offsets[2][BRACKET_MAXHALF];
};
void BRACKET_ListView(BracketListView *v, const PlayoffRecord *r);
// Moves the cursor by a button word; answers the sound (0 nothing moved).
int32_t BRACKET_ListButton(BracketListView *v, int32_t word);
// The word index under the cursor, -1 none.
int32_t BRACKET_ListSelected(const BracketListView &v, const PlayoffRecord *r);
// A click at (x, y) (half-resolution, on the view's strip) on a listed game's row selects it:
// 1 when it did, 2 when the row was selected already (the click then switches its game as the
// accept-2 button does), 0 when it hit no listed game.
int32_t BRACKET_ListPointer(BracketListView *v, int32_t x, int32_t y);
// The first view's strip offset: the half in view.
int32_t BRACKET_ListOffset(const BracketListView &v);
// The second view's horizontal offset: the selected line's side of the tree in view.
int32_t BRACKET_TreeOffset(int32_t line);
// The bracket line whose name lies under (x, y) (half-resolution, on the strip), -1 none.
int32_t BRACKET_LineAt(int32_t x, int32_t y);

// Runs the pending computer games with the scoreboard as each game's event hook. Each game's
// final score stays up for BRACKET_SCOREHOLDTICKS, or until select is pressed.
constexpr int32_t BRACKET_SCOREHOLDTICKS = 60;
int32_t BRACKET_PlayComputerGames(PlayoffRecord *r);

void BRACKET_DrawTree(int32_t offset);
void BRACKET_DrawGameBoxes(const BracketListView &v, int32_t offset);
void BRACKET_DrawSeriesDetail(int32_t line, int32_t game, int32_t offset);

void BRACKET_RunSchedule(int32_t slot);
void BRACKET_RunTree(int32_t slot);
