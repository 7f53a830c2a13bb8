// The season calendar (slot 21): one club's schedule as weeks of days, five weeks in view. The
// player marks each of the club's games as his own or the computer's; start simulates the
// computer games day by day up to the next game someone plays and sets that game up.
//
// The view's rules (locating the club and day, filling the cells, the cursor and the club
// arrows, the next game and the simulation) work on the season block and are tested alone; the
// screen draws the view and runs the buttons through them.
#pragma once

#include "game/frontend/fewidget.h"

#include <cstdint>

constexpr int32_t SCHED_ROWS = 5, SCHED_COLUMNS = 7, SCHED_CELLS = SCHED_ROWS * SCHED_COLUMNS;

struct CalendarView {
    int32_t club;
    int32_t topWeek;
    int32_t weeks; // whole weeks: (start weekday + day count) / 7
    int32_t startWeekday;
    int8_t opponent[SCHED_CELLS]; // -1 no game
    uint8_t home[SCHED_CELLS];
    uint8_t played[SCHED_CELLS];
    uint8_t computer[SCHED_CELLS];
    uint8_t ownRuns[SCHED_CELLS];
    uint8_t opponentRuns[SCHED_CELLS];
    uint8_t allStar[SCHED_CELLS];
    int32_t row, column; // the cursor
    int32_t lastSound;
};

// The stored-game question's answer (dialog 24) is remembered here for the season's visits.
extern int32_t gSchedStoredGameAsked;
// Ticks a simulated game's result stays shown (60, or 120 after a clinch); 0 shows no result
// (neither drawn nor waited for: the headless season and the benchmark).
extern int32_t gSchedResultTicks;

// The all-star squad of a club's league (30 or 31).
int32_t SCHEDSCR_AllStarSquad(int32_t club);
// The season day of a cell, -1 outside the season.
int32_t SCHEDSCR_CellDay(const CalendarView &v, int32_t row, int32_t column);
// Chooses the club and the cursor's day (the next game someone plays) and fills the weeks.
void SCHEDSCR_Locate(CalendarView *v, int32_t *column, int32_t *row);
void SCHEDSCR_FillWeeks(CalendarView *v);
// The month (1..12) whose first day stands in the view's week row, 0 when none does.
int32_t SCHEDSCR_WeekMonthStart(const CalendarView &v, int32_t row);
struct shape;
// A picture turned by an angle (1,024 steps a turn, clockwise on the screen) about its centre
// at (x, y) in half-resolution units, drawn as a quadrilateral into the current window; its
// bounding rectangle is marked for the next flip.
void SCHEDSCR_DrawRotatedShape(const shape *s, int32_t x, int32_t y, int32_t angle);
// Flips the computer flag of the cursor cell's game. 1 when a game was flipped.
int32_t SCHEDSCR_ToggleComputerGame(CalendarView *v, int32_t row, int32_t column);
// The next club the arrows show (direction -1/+1), never an expansion club.
int32_t SCHEDSCR_StepClub(int32_t club, int32_t direction);
// 1 when computer games come first (simulate), else the next game someone plays is set up
// (SEASON_PlayDay) and 0.
int32_t SCHEDSCR_PlayNextGame(int32_t club);
// Simulates computer games day by day up to the next game someone plays (set up) or the end of
// the regular schedule. 1 when stopped (back, the menu's return item, or a game abandoned).
int32_t SCHEDSCR_SimulateToNextGame(CalendarView *v);
// The result display of the game just simulated (code 3 the first call, 2 with the winner
// line, 0 nothing) and the stop test polled while it is shown.
void SCHEDSCR_DrawSimProgress(int32_t code);
int32_t SCHEDSCR_PollStop();

enum : int32_t {
    SCHED_NONE = 0,
    SCHED_SIMULATE = 1,  // start: simulate first
    SCHED_PLAY = 2,      // start: a game is set up, leave forward
    SCHED_VERSUS = 3,    // start on a visit the menu marked: to the versus screen
    SCHED_BACK = 4,      // back
    SCHED_ASKSTORED = 5, // accept on a game while a stored game exists: dialog 28
};
// One button word.
int32_t SCHEDSCR_Button(CalendarView *v, int32_t word);

// The calendar's pointer targets: the 35 day cells and the two club arrows. The groups point
// into the record: it is built where it stays.
struct CalendarButtons {
    ShapeButton days[SCHED_CELLS];
    ButtonGroup dayGroup;
    ShapeButton arrows[2];
    ButtonGroup arrowGroup;
};
void SCHEDSCR_BuildButtons(CalendarButtons *b);
struct FEInput;
// The frame's pointer over the view: a day cell clicked puts the cursor there and acts as accept
// (once a press: the held button's repeat would flip the game back), a club arrow as the page
// buttons. Returns the frame's button word (word when nothing was clicked).
int32_t SCHEDSCR_PointerWord(CalendarView *v, CalendarButtons *b, FEInput *input, int32_t word);
// The answer to one of the calendar's questions: the stored game's (24: YES keeps the game and
// opens the load/save box to save it, NO drops it) and the change's while a game is stored (28:
// YES drops it and flips the cursor's game).
void SCHEDSCR_Answer(CalendarView *v, int32_t dialog, bool yes, FEInput *input);
constexpr int32_t SCHED_STOREDQUESTION = 24, SCHED_CHANGEQUESTION = 28;

void SCHEDSCR_Calendar(int32_t slot);
