// The home run derby's set-up (slot 17): the clubs division by division, or the league leaders
// of the two all-star tabs, and up to five batters entered in batting order. The entrant block
// lives for the whole run, so the entrants survive a trip to the controller, options and
// statistic screens and back. The rules below work on plain state; the screen drives them with
// the front end's buttons and clicks.
#pragma once

#include "game/frontend/feart.h"
#include "game/frontend/pict.h"

#include <cstdint>

struct shape;

constexpr int32_t DERBY_ENTRANTS = 5;
constexpr int32_t DERBY_OUTS = 10;       // outs each batter is allowed
constexpr int32_t DERBY_LEADERROWS = 25; // league leaders kept per league
constexpr int32_t DERBY_LISTROWS = 5;    // rows of the player list in view
constexpr int32_t DERBY_TABS = 8;

// The 22-byte entrant block handed to the game's derby set-up.
struct DerbyEntryList {
    uint8_t count; // batters (set when leaving forward)
    uint8_t outs;  // always DERBY_OUTS
    uint8_t team[DERBY_ENTRANTS];
    uint8_t slot[DERBY_ENTRANTS];
    uint8_t controller[DERBY_ENTRANTS]; // written by the derby controller screen
    uint8_t present[DERBY_ENTRANTS];
};
static_assert(sizeof(DerbyEntryList) == 22);
extern DerbyEntryList gDerbyEntries;

struct DerbyLeaderRow {
    uint32_t team, slot;
    char name[50];
    uint8_t homeRuns;
};
struct DerbyLeagueLeaders {
    DerbyLeaderRow rows[2][DERBY_LEADERROWS];
    uint32_t count[2];
};

void DERBYSCR_ClearLeagueLeaders(DerbyLeagueLeaders *list);
// Ordered insertion: a player with no more home runs than the 25th is not listed; ties keep the
// earlier player above.
void DERBYSCR_InsertLeagueLeader(DerbyLeagueLeaders *list, int32_t league, int32_t team,
                                 int32_t slot, const char *name, int32_t homeRuns);
// Every player of teams 0..29 by his season home runs (league 0 teams 0..14, league 1 15..29).
void DERBYSCR_BuildLeagueLeaders(DerbyLeagueLeaders *list);
// The team of a tab's club position: tabs 3 and 7 the all-star squads 31 and 30; a tab above 7
// gives 32, a position above 4 team 0.
int32_t DERBYSCR_TabTeam(int32_t tab, int32_t position);
bool DERBYSCR_AllStarTab(int32_t tab);

enum DerbyFocus : int32_t { DERBYFOCUS_CLUB = 0, DERBYFOCUS_PLAYERS = 1, DERBYFOCUS_ENTRANTS = 2 };
enum DerbySetupResult : int32_t { DERBYSETUP_NONE = 0, DERBYSETUP_START = 1, DERBYSETUP_BACK = 2 };

struct DerbySetupState {
    int32_t tab = 0, position = 0; // kept across visits by the screen
    int32_t focus = DERBYFOCUS_CLUB;
    // The shown player list, best hitters first: (team, slot, home runs, position code).
    int32_t players = 0;
    int32_t rowTeam[DERBY_LEADERROWS] = {};
    int32_t rowSlot[DERBY_LEADERROWS] = {};
    int32_t rowHomeRuns[DERBY_LEADERROWS] = {};
    int32_t rowPosition[DERBY_LEADERROWS] = {};
    char rowName[DERBY_LEADERROWS][32] = {};
    int32_t cursor = 0, top = 0; // the list's cursor and first row in view
    int32_t entrant = 0;         // the entrant cursor
    int32_t clubFraction = 0;    // the sliders, 0..65,535
    int32_t listFraction = 0;
    int32_t lastSound = 0;
    int32_t redraw = 1;
};

// Entry: the entrants are emptied unless the screen comes back from slot 23, 8 or 34 after a
// forward exit, or from the credits it left for; the count is 0 and the outs 10 either way.
void DERBYSCR_EnterEntrants(DerbyEntryList *entries, int32_t previous, int32_t keep);
// Fills the player list of the current tab and club and puts the cursor at its top.
void DERBYSCR_LoadList(DerbySetupState *s, const DerbyLeagueLeaders &leaders);
// One button word; the result says whether the screen ends (and which way).
int32_t DERBYSCR_Button(DerbySetupState *s, const DerbyLeagueLeaders &leaders,
                        DerbyEntryList *entries, int32_t word);
// A click at half-resolution (x, y).
int32_t DERBYSCR_Click(DerbySetupState *s, const DerbyLeagueLeaders &leaders,
                       DerbyEntryList *entries, int32_t x, int32_t y);
// The sliders: the club slider sets the club position (0..4); the player slider (value: the
// first row in view, 0..players - 5) moves the view and keeps the cursor inside it.
void DERBYSCR_SetClubPosition(DerbySetupState *s, const DerbyLeagueLeaders &leaders,
                              int32_t position);
void DERBYSCR_SetListTop(DerbySetupState *s, int32_t top);
int32_t DERBYSCR_CountEntrants(const DerbyEntryList &entries);
// Leaving forward: the count into byte 0 and the options, the present entrants moved to the
// front in their order, the game's derby set up.
void DERBYSCR_LeaveForward(DerbyEntryList *entries);

// ---- the screen's art and drawing (the middle window) ----

constexpr int32_t DERBY_LOGOTEAMS = 36;

struct DerbySetupArt {
    ShapeRef sliders[2];                // "sbar", "sarw"
    ShapeRef logos[DERBY_LOGOTEAMS];    // by team number; null where the bank has none
    void *logoArchive = nullptr;
};
// Opens the screen archive (12) and loads the sliders' pictures and the logo bank; the free
// closes both.
void DERBYSCR_LoadSetupArt(DerbySetupArt *art);
void DERBYSCR_FreeSetupArt(DerbySetupArt *art);

// The eight tabs (the chosen one lit) and, above them, the title line: the division and the
// club of the position, or the all-star squad whose league's leaders the tab lists.
void DERBYSCR_DrawDivisionTabs(int32_t tab, int32_t position);
// A club's batters by season home runs, most first: the five rows from
// top, the cursor's row lit (lit: the list has the focus) or greyed. The slots in that order
// go to order; returns how many there are.
int32_t DERBYSCR_DrawTeamBatters(int32_t team, int32_t cursor, int32_t top,
                                 int32_t order[DERBY_LEADERROWS], int32_t lit);
// One row (index row of the list, drawn when it is in the five from top) of a leaders' list.
void DERBYSCR_DrawLeaderRow(int32_t team, int32_t slot, int32_t row, int32_t top, int32_t cursor,
                            int32_t lit);
// Draws a shape and remembers it as the current one.
void DERBYSCR_DrawTrackedShape(const shape *s, int32_t x, int32_t y);
const shape *DERBYSCR_TrackedShape();
// A team's logo (team numbers above 35 show team 33's).
// A width and height (half-resolution units) give the logo a place it is shrunk into when larger.
void DERBYSCR_DrawLogo(const DerbySetupArt &art, int32_t team, int32_t x, int32_t y,
                       int32_t width = 0, int32_t height = 0);

// The pictures of a club's 25 slots, or of an all-star squad's league leaders (index: the
// leader's row), each with its player's picture kind.
struct DerbyBatterPictures {
    int32_t team = -1;
    int32_t count = 0;
    int32_t teams[DERBY_LEADERROWS] = {}, slots[DERBY_LEADERROWS] = {};
    void *banks[PICT_TABLESLOTS] = {};
    const shape *pictures[DERBY_LEADERROWS] = {};
    int32_t kinds[DERBY_LEADERROWS] = {};
};
// Frees the table's pictures and takes the players of team: a club (below 30) its 25 slots;
// team 30 or 31 the leaders of league 0 or 1 from their own clubs. Each picture is loaded the
// first time it is asked for (DERBYSCR_BatterPicture): the full-size picture, else the player's
// face, else his role's picture. Loading all 25 at once held the screen for a second on every
// change of club, and a click made meanwhile was lost.
void DERBYSCR_LoadBatterPictures(DerbyBatterPictures *t, int32_t team,
                                 const DerbyLeagueLeaders &leaders);
void DERBYSCR_FreeBatterPictures(DerbyBatterPictures *t);
// The picture of a player of the table, loaded on first use; null for one not in it.
const shape *DERBYSCR_BatterPicture(DerbyBatterPictures *t, int32_t team, int32_t slot);
// The card of the player at (team, slot) from the table: picture, name, position and club,
// season home runs; a player of picture kind 0 stands in the card's well, any other kind (the
// special players' own pictures) over the backing. Returns the picture kind.
int32_t DERBYSCR_DrawPlayerCard(DerbyBatterPictures &t, int32_t team, int32_t slot, int32_t x,
                                int32_t y);

// Three records that follow the league of the team shown: league 1 for teams above 14 other
// than 30, else 0. When it differs from *league, *league takes it and record i takes
// tables[i][league].
void DERBYSCR_SetLeagueShapes(const ShapeRef tables[3][2], ShapeRef records[3], int32_t team,
                              int32_t *league);
// A two-way choice between shapes a and b: left chooses a, right b (sound 1006 each), start or
// accept confirms (1007). The chosen shape slides in to its position plus (104, 79) as the
// choice is made. Returns 1 for a, 0 for b.
int32_t DERBYSCR_ChoosePrompt(const shape *a, const shape *b, int32_t ax, int32_t ay, int32_t bx,
                              int32_t by);

void DERBYSCR_Setup(int32_t slot);
