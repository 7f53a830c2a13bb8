// The season set-up (slot 20): up to six clubs that people manage during the season, chosen
// division by division, and on a second page the season's rules (games, innings, designated
// hitter, injuries). Leaving forward stores the choices in gFrontSetup for the calendar, which
// deals the season with them.
//
// The record's rules below are pure functions over it (tested alone); the screen drives them
// with the front end's buttons and draws the record.
#pragma once

#include <cstdint>

constexpr int32_t SEASONSETUP_MAXCLUBS = 6;
constexpr int32_t SEASONSETUP_DIVISIONS = 6;
constexpr int32_t SEASONSETUP_RULEROWS = 4;
// A division position without a club (the expansion clubs' places in a season).
constexpr int32_t SEASONSETUP_NOCLUB = 1000;

enum : int32_t {
    SEASONSETUP_PAGECLUBS = 0,
    SEASONSETUP_PAGERULES = 1,
    SEASONSETUP_PAGEDONE = 2,
};

struct SeasonSetup {
    int8_t clubs[SEASONSETUP_MAXCLUBS]; // in the order chosen, -1 free; filled places first
    int32_t count;
    int32_t clubCursor; // 0..4 within the division
    int32_t listCursor; // 0..5
    int32_t division;   // 0..5
    int32_t focus;      // 1 the division and club picker, 0 the controlled-clubs list
    int32_t shown, shownBefore;
    int32_t full; // every club of the division is controlled
    int32_t page;
    int32_t ruleRow;
    int32_t rulesAccepted;
    int32_t rules[SEASONSETUP_RULEROWS]; // each row's choice index
    int32_t lastSound;                   // the interface sound of the last button, 0 none
};

// The rules rows: their choice counts and the value each choice stands for.
int32_t SEASONSETUP_RuleChoices(int32_t row);
const char *SEASONSETUP_RuleLabel(int32_t row, int32_t choice);
const char *SEASONSETUP_RuleTitle(int32_t row);
int32_t SEASONSETUP_RuleValue(int32_t row, int32_t choice);

// The club of a division position (SEASONSETUP_NOCLUB for an empty one). Needs the season game
// mode set (the grid's mapping).
int32_t SEASONSETUP_ClubAt(int32_t division, int32_t position);
// Defaults: no clubs, division 5, the first free club, the rules "162", "9", league 0's DH,
// "NORMAL".
void SEASONSETUP_Reset(SeasonSetup *s);
// The record on entry from the screen in slot previous: kept from the statistics, create-player,
// leaders and options screens, else reset; the clubs' page, the cursor on a free club.
void SEASONSETUP_Init(SeasonSetup *s, int32_t previous);
int32_t SEASONSETUP_IsControlled(const SeasonSetup &s, int32_t club);
int32_t SEASONSETUP_FreeCount(const SeasonSetup &s);
int32_t SEASONSETUP_FreeToPosition(const SeasonSetup &s, int32_t n);
int32_t SEASONSETUP_PositionToFree(const SeasonSetup &s, int32_t position);
// The club slider's range over the free clubs: their count less one, at least 1.
int32_t SEASONSETUP_SliderRange(const SeasonSetup &s);
// Direction 0: the cursor's club if free, else the next free one (round the division);
// -1/+1: the nearest free club that way, not past the division's ends. A division without a
// free club sets the full flag and the cursor 0. 1 when the shown club changed.
int32_t SEASONSETUP_StepClub(SeasonSetup *s, int32_t direction);
void SEASONSETUP_SetDivision(SeasonSetup *s, int32_t division);
void SEASONSETUP_AddClub(SeasonSetup *s);
int32_t SEASONSETUP_RemoveClub(SeasonSetup *s);
void SEASONSETUP_CompactList(SeasonSetup *s);

enum : int32_t {
    SEASONSETUP_STAY = 0,
    SEASONSETUP_RULES = 1,  // confirm opened the rules page
    SEASONSETUP_FINISH = 2, // confirm finished: the caller stores and steps on
    SEASONSETUP_BACK = 3,
};
// One button word on the clubs page; loaded: a saved game was loaded on this screen.
int32_t SEASONSETUP_ClubsButton(SeasonSetup *s, int32_t word, int32_t loaded);
// One button word on the rules page.
void SEASONSETUP_RulesButton(SeasonSetup *s, int32_t word);
// Finishing: the shown club when none was chosen, then gFrontSetup (games choice, injuries,
// innings, 7, designated hitter, the six clubs).
void SEASONSETUP_Store(SeasonSetup *s);

// ---- the screen (slot 20) --------------------------------------------------------------------
extern SeasonSetup gSeasonSetup;
void SEASONSETUP_Screen(int32_t slot);
