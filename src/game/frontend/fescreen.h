// The front end's driver: the screen table, the per-mode screen lists, the switch operations
// screens call to name the screen that follows, the loop that runs one screen after another,
// and FE_Run, which the program loop calls between games.
//
// A screen function takes its slot and runs its own frame loop; before it returns it names the
// next screen (FESCREEN_Goto, Next, Prev, Back) or ends the front end (FESCREEN_Next at the end
// of its list, or gFrontEndExit, with gDemoRequest for a demonstration game). A slot outside
// 1..39, or a screen that returns having named none, is a programming error: debug builds
// report it (fatal, naming the slot); otherwise the front end goes on at team select, the
// screen that holds the main menu, and only team select itself failing that way ends the
// program through the shutdown list.
//
// Screens of the layers above install themselves with FESCREEN_SetScreen; every slot the table
// names starts with a least body that moves on at once (the next entry of the current list, or
// back to the previous screen when the slot is not the list's), so the table can be walked
// before its screens exist. Main thread only.
#pragma once

#include <cstdint>

struct FEInput;

using ScreenFunc = void (*)(int32_t slot);
constexpr int32_t FE_SCREENSLOTS = 40;

// The screen slots.
enum : int32_t {
    FESLOT_BACK = 1,
    FESLOT_TEAMSELECT = 2,
    FESLOT_STADIUMSELECT = 3,
    FESLOT_POSITIONS = 5,
    FESLOT_CHOOSECONTROLLER = 6,
    FESLOT_OPTIONS = 8,
    FESLOT_NETWORK = 9,
    FESLOT_MODEM = 11,
    FESLOT_PLAYOFFSCHEDULE = 12,
    FESLOT_BRACKET1 = 13,
    FESLOT_BRACKET2 = 14,
    FESLOT_NEXTPLAYOFFGAME = 15,
    FESLOT_PLAYERSTATS = 16,
    FESLOT_DERBYSETUP = 17,
    FESLOT_VERSUS = 18,
    FESLOT_SERIESSETUP = 19,
    FESLOT_SEASONSETUP = 20,
    FESLOT_CALENDAR = 21,
    FESLOT_SEASON = 22,
    FESLOT_CONTROLLERS = 23,
    FESLOT_BOXSCORE = 24,
    FESLOT_LEADERS = 25,
    FESLOT_TRADE = 26,
    FESLOT_DERBYRECORDS = 27,
    FESLOT_DERBYRESULTS = 28,
    FESLOT_CREATEPLAYER = 29,
    FESLOT_EMPTY = 30,
    FESLOT_SERIESSAVE = 31,
    FESLOT_CREDITS = 32,
    FESLOT_STADIUMINFO = 33,
    FESLOT_STATINFO = 34,
    FESLOT_PRACTICE = 35,
    FESLOT_PRACTICEPOSITIONS = 36,
    FESLOT_DRAFT = 37,
    FESLOT_AWARDS1 = 38,
    FESLOT_AWARDS2 = 39,
    // Team select holds the main menu bar: where the front end goes when a screen fails.
    FESLOT_MAINMENU = FESLOT_TEAMSELECT,
};

// The screen lists, each ended by -1.
extern const int32_t FELIST_EXHIBITION[];    // 2, 2, 6
extern const int32_t FELIST_NETWORK[];       // 2, 9, 6
extern const int32_t FELIST_SERIES[];        // 19, 18, 6
extern const int32_t FELIST_PLAYOFFS[];      // 12, 13, 14, 15, 6
extern const int32_t FELIST_SEASON[];        // 2, 22, 21, 6
extern const int32_t FELIST_POSTSEASON[];    // 2, 22, 38, 13, 14, 15, 6
extern const int32_t FELIST_SEASONAWARDS[];  // 2, 22, 38, 2
extern const int32_t FELIST_SERIESOVER[];    // 2, 18, 2
extern const int32_t FELIST_DERBY[];         // 2, 27, 17, 23, 3
extern const int32_t FELIST_DERBYRESULTS[];  // 2, 28, 27, 17, 23, 3
extern const int32_t FELIST_PRACTICE[];      // 2, 35, 36 (from the menu)
extern const int32_t FELIST_PRACTICEAGAIN[]; // 2, 35, 36 (after practice)
extern const int32_t FELIST_ALLSTAR[];       // 2, 6

// What one screen hands the screens after it: five words, then six bytes (team select stores
// home team, visiting team and 0; season set-up its five parameters and six club bytes).
struct FrontSetup {
    int32_t words[5];
    uint8_t bytes[6];
    void *practiceInfo; // the practice screens' shared block, from the kind screen to set-up
};
extern FrontSetup gFrontSetup;
// Set by the load and save box after a game was saved or loaded; the set-up screens then skip
// their own game set-up.
extern int32_t gFEGameFileFlag;
// Set by the load and save box after a game was loaded: the season screens read the league
// again (the calendar locates its club and day anew) and the calendar deals no new season.
extern int32_t gFESeasonRefresh;

// The switch state. Screens enter a list at a place by setting the list and index directly.
extern const int32_t *gScreenList;
extern int32_t gScreenListIndex;
extern int32_t gFrontEndExit; // the loop ends after the current screen
extern int32_t gDemoRequest;  // ... with a demonstration game
// Set by a modal box that ends the screen at once; FESCREEN_Enter clears it.
extern int32_t gFESkipScreen;

// The program loop's call: state 0 first, then 1..5 (after a finished game, an abandoned game,
// a demonstration game, results of code 6, results of codes 3..5). Returns 1 or 2 (play the game
// set up; 2 a demonstration) or 3..6 (show the results of the game just played).
int32_t FE_Run(uint32_t state);

void FESCREEN_SetScreen(int32_t slot, ScreenFunc screen);
ScreenFunc FESCREEN_GetScreen(int32_t slot);
// Every slot back to its least body (the four empty slots to none).
void FESCREEN_ResetTable();

void FESCREEN_Goto(int32_t slot);
int32_t FESCREEN_Next();
int32_t FESCREEN_Prev();
void FESCREEN_Back();
int32_t FESCREEN_GetPrevious();
void FESCREEN_SetPrevious(int32_t slot);
int32_t FESCREEN_GetNext();
int32_t FESCREEN_GetCurrent();
// Slot 1: goes back to the previous screen.
void FESCREEN_BackSlot(int32_t slot);

int32_t FESCREEN_Loop();
void FESCREEN_StartModeList(int32_t afterAbandon);

// The menu actions' game types; each answers 12, the code the menu hands back.
int32_t FEMODE_StartLeague(int32_t kind, int32_t newRun);
int32_t FEMODE_StartExhibition();
int32_t FEMODE_StartDerby();

// Two slot tests kept for the screens (no screen asks them now): 1 for the slots 2, 3, 4, 5, 8,
// 12, 15, 17, 18, 20, 24, 29, 32 and 33, else 0; and 1 when a + b is 61 (the slot is not read).
int32_t FESCREEN_IsMarkedSlot(int32_t slot);
int32_t FESCREEN_PairIs61(int32_t a, int32_t b, int32_t slot);

// The exit countdown every screen runs once a frame: a screen that has chosen its successor
// sets exitCounter to FE_EXITSTEPS; the count runs down by twice the frame's ticks once 12 ticks
// have passed since the screen's entry, and done is set at 0. Always answers 0.
constexpr int32_t FE_EXITSTEPS = 12;
int32_t FESCREEN_FadeLevel(FEInput *input, int32_t *done, int32_t *exitCounter);
