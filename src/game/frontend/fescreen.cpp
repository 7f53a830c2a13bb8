/*
 * Runs the front end as a chain of screens. A table maps slot numbers to functions, a list gives
 * the order for a kind of game, and the loop calls one screen after another until gFrontEndExit is
 * set. While it runs, a screen names its successor by stepping along the list, going back or
 * giving a slot; that choice waits in gNextSlot and gNextFunction until the loop takes it. A list
 * must therefore be started, and a first screen chosen, before the loop is entered.
 */
#include "game/frontend/fescreen.h"

#include "game/frontend/feart.h"
#include "game/frontend/fegame.h"
#include "game/frontend/fepad.h"
#include "game/league/leaders.h"
#include "game/league/options.h"
#include "game/league/seasonday.h"
#include "game/play/matchstate.h"
#include "lib/gfx/zone.h"
#include "lib/sys/fatal.h"
#include "lib/sys/shutdown.h"
#include "platform/system.h"

#include <cstdio>

// Slot numbers in playing order. The closing -1 is required: FESCREEN_Next has no other way to
// find the end.
const int32_t FELIST_EXHIBITION[] = {2, 2, 6, -1};
const int32_t FELIST_NETWORK[] = {2, 9, 6, -1};
const int32_t FELIST_SERIES[] = {19, 18, 6, -1};
const int32_t FELIST_PLAYOFFS[] = {12, 13, 14, 15, 6, -1};
const int32_t FELIST_SEASON[] = {2, 22, 21, 6, -1};
const int32_t FELIST_POSTSEASON[] = {2, 22, 38, 13, 14, 15, 6, -1};
const int32_t FELIST_SEASONAWARDS[] = {2, 22, 38, 2, -1};
const int32_t FELIST_SERIESOVER[] = {2, 18, 2, -1};
const int32_t FELIST_DERBY[] = {2, 27, 17, 23, 3, -1};
const int32_t FELIST_DERBYRESULTS[] = {2, 28, 27, 17, 23, 3, -1};
const int32_t FELIST_PRACTICE[] = {2, 35, 36, -1};
const int32_t FELIST_PRACTICEAGAIN[] = {2, 35, 36, -1};
const int32_t FELIST_ALLSTAR[] = {2, 6, -1};

FrontSetup gFrontSetup = {};
int32_t gFEGameFileFlag = 0;
int32_t gFESeasonRefresh = 0;
const int32_t *gScreenList = FELIST_EXHIBITION;
int32_t gScreenListIndex = 0;
int32_t gFrontEndExit = 0;
int32_t gDemoRequest = 0;
int32_t gFESkipScreen = 0;

namespace {

constexpr char kModule[] = "game/frontend/fescreen.cpp";
constexpr int32_t kMenuCode = 12; // what the menu's game-type actions hand back

// A slot's screen until its screen is installed: moves on at once, along the current list when
// the slot is the list's current entry, else back to the screen before it.
void leastscreen(int32_t slot) {
    if (gScreenList && gScreenListIndex >= 0 && gScreenList[gScreenListIndex] == slot)
        FESCREEN_Next();
    else
        FESCREEN_Back();
}

// Slot 30: returns at once, choosing nothing.
void emptyscreen(int32_t) {}

ScreenFunc gTable[FE_SCREENSLOTS];
int32_t gCurrent = 0;
// Set together by FESCREEN_Goto and cleared together by the loop; a null function means that no
// successor has been chosen.
int32_t gNextSlot = 0;
ScreenFunc gNextFunction = nullptr;
int32_t gPrevious = 0;
ScreenFunc gLastFunction = nullptr;

bool validslot(int32_t slot) {
    return slot >= 1 && slot < FE_SCREENSLOTS;
}

void startlist(const int32_t *list, int32_t index) {
    gScreenList = list;
    gScreenListIndex = index;
}

// A team byte from the options (they travel in save games): 0..32, else team 0.
uint8_t checkedteam(uint8_t team) {
    return team <= 32 ? team : 0;
}

// Reports a front-end programming error: fatal in debug builds, a trace line otherwise.
void report(const char *what, int32_t slot) {
#ifndef NDEBUG
    FATAL(kModule, "%s\nslot %d\n", what, int(slot));
#else
    debugprintf("%s\nslot %d\n", what, int(slot));
#endif
}

} // namespace

void FESCREEN_ResetTable() {
    for (int32_t slot = 0; slot < FE_SCREENSLOTS; ++slot)
        gTable[slot] = leastscreen;
    // Going to a slot that is still null leaves gNextFunction null, which the loop treats as no
    // choice made.
    gTable[0] = gTable[4] = gTable[7] = gTable[10] = nullptr;
    gTable[FESLOT_BACK] = FESCREEN_BackSlot;
    gTable[FESLOT_EMPTY] = emptyscreen;
}

namespace {
// Fills the table during static initialisation. A screen installed by another file's static
// initialiser could be overwritten here, so screens should be installed after startup.
struct TableStart {
    TableStart() { FESCREEN_ResetTable(); }
} gTableStart;
} // namespace

void FESCREEN_SetScreen(int32_t slot, ScreenFunc screen) {
    if (validslot(slot)) gTable[slot] = screen;
}

ScreenFunc FESCREEN_GetScreen(int32_t slot) {
    return validslot(slot) ? gTable[slot] : nullptr;
}

void FESCREEN_Goto(int32_t slot) {
    if (!validslot(slot)) {
        report("FESCREEN_Goto - NO SUCH SCREEN SLOT", slot);
        slot = FESLOT_MAINMENU;
    }
    gNextSlot = slot;
    // The function is looked up now, not when the loop reaches it; installing another screen in
    // the slot afterwards does not alter a pending choice.
    gNextFunction = gTable[slot];
}

// Returns 1 when a successor is pending and 0 when the front end is to end. A pending credits
// screen is kept and the list index does not move.
int32_t FESCREEN_Next() {
    if (gNextSlot == FESLOT_CREDITS) return 1;
    if (!gScreenList) {
        gFrontEndExit = 1;
        return 0;
    }
    // The index moves before the entry is read, so a list started at 0 goes on with its second
    // entry: FELIST_PLAYOFFS at 0 gives slot 13. After slot 6 at index 4, index 5 reads -1 and the
    // front end ends with the index resting on the -1; start a list or step back before calling
    // this again.
    ++gScreenListIndex;
    const int32_t entry = gScreenList[gScreenListIndex];
    if (entry == -1) {
        gFrontEndExit = 1;
        return 0;
    }
    FESCREEN_Goto(entry);
    return 1;
}

int32_t FESCREEN_Prev() {
    // At the first entry nothing is chosen and 0 is returned, so the caller must name a successor
    // itself.
    if (!gScreenList || gScreenListIndex <= 0) return 0;
    --gScreenListIndex;
    FESCREEN_Goto(gScreenList[gScreenListIndex]);
    return 1;
}

void FESCREEN_Back() {
    FESCREEN_Goto(gPrevious);
}

void FESCREEN_BackSlot(int32_t) {
    FESCREEN_Back();
}

int32_t FESCREEN_GetPrevious() {
    return gPrevious;
}

void FESCREEN_SetPrevious(int32_t slot) {
    gPrevious = slot;
}

int32_t FESCREEN_GetNext() {
    return gNextSlot;
}

int32_t FESCREEN_GetCurrent() {
    return gCurrent;
}

// Clears the loop's state, picks the list from the options and makes its starting entry pending.
// The index is an entry number, not a slot: 3 in FELIST_POSTSEASON starts at slot 13, and 1 in
// FELIST_SEASON at slot 22. Reordering a list means checking these indices as well.
void FESCREEN_StartModeList(int32_t afterAbandon) {
    gLastFunction = nullptr;
    gCurrent = 0;
    gFrontEndExit = 0;
    gDemoRequest = 0;
    gPrevious = 0;
    // League kind and game mode come from save games: an unknown kind starts over with single
    // games (it would leave no list to start from).
    if (gGameOptions.leagueKind > uint8_t(LeagueKind::Series)) {
        gGameOptions.leagueKind = uint8_t(LeagueKind::Single);
        gGameOptions.gameMode = uint8_t(GameMode::Exhibition);
    }
    switch (LeagueKind(gGameOptions.leagueKind)) {
    case LeagueKind::Single:
        if (gGameOptions.gameMode == uint8_t(GameMode::Derby))
            startlist(afterAbandon ? FELIST_DERBY : FELIST_DERBYRESULTS, 1);
        else if (gGameOptions.gameMode == uint8_t(GameMode::Practice))
            startlist(FELIST_PRACTICEAGAIN, 1);
        else if (gGameOptions.gameMode == uint8_t(GameMode::Series) && !afterAbandon)
            startlist(FELIST_SERIESOVER, 1);
        else
            startlist(FELIST_EXHIBITION, 0);
        break;
    case LeagueKind::Season:
        if (SEASON_GetOptionBit5())
            startlist(FELIST_POSTSEASON, 3);
        else
            startlist(FELIST_SEASON, 1);
        break;
    case LeagueKind::Playoffs: startlist(FELIST_PLAYOFFS, 1); break;
    case LeagueKind::Series: startlist(FELIST_SERIES, 1); break;
    }
    FESCREEN_Goto(gScreenList[gScreenListIndex]);
}

int32_t FESCREEN_Loop() {
    // The teams and innings are copied in here and back out after the loop, so changes the screens
    // make to them are kept in the options for the next run.
    gMatch.stats.sideTeam[0] = checkedteam(gGameOptions.lastHomeTeam);
    gMatch.stats.sideTeam[1] = checkedteam(gGameOptions.lastAwayTeam);
    gGameOptions.innings = gGameOptions.inningsKept <= 4 ? gGameOptions.inningsKept : 4;
    do {
        ScreenFunc screen = gNextFunction;
        const int32_t slot = gNextSlot;
        // Cleared before the call, so that a non-null function afterwards can only be a choice
        // made while the screen ran.
        gNextFunction = nullptr;
        gNextSlot = 0;
        gCurrent = slot;
        // The trace of screen entries: what outside tools read to follow a copy of the program.
        if (plat::frontendtrace() > 0) {
            std::printf("front end: screen %d\n", int(slot));
            std::fflush(stdout);
        }
        if (screen) screen(slot);
        gLastFunction = screen;
        // Updated only after the screen returns; during the call gPrevious still names the screen
        // before it, which is what FESCREEN_Back relies on.
        gPrevious = slot;
        if (!gFrontEndExit && !gNextFunction) {
            // Team select always names a successor; if it failed too, there is nothing left
            // to go back to.
            if (slot == FESLOT_MAINMENU || !gTable[FESLOT_MAINMENU]) {
                report("FESCREEN_Loop - THE MAIN SCREEN CHOSE NO SUCCESSOR", slot);
                SYS_Shutdown();
            }
            report("FESCREEN_Loop - SCREEN CHOSE NO SUCCESSOR", slot);
            FESCREEN_Goto(FESLOT_MAINMENU);
        }
    } while (!gFrontEndExit);
    gMatch.flowEventHook = nullptr;
    gGameOptions.lastHomeTeam = gMatch.stats.sideTeam[0];
    gGameOptions.lastAwayTeam = gMatch.stats.sideTeam[1];
    gGameOptions.inningsKept = gGameOptions.innings;
    return gDemoRequest ? FEGAME_SetupDemo() : 1;
}

// Repeats until a step gives a nonzero result. State 0 resets the options to kind 0 and mode 0,
// then runs as state 5, which takes the default branch. State 1 handles the finished game first
// and enters the screens as state 5 only if that gave 0. State 4 differs from the default in not
// loading the common art.
int32_t FE_Run(uint32_t state) {
    if (state == 0) {
        state = 5;
        gGameOptions.leagueKind = 0;
        gGameOptions.gameMode = 0;
    }
    int32_t result = 0;
    while (result == 0) {
        switch (state) {
        case 1:
            result = FEGAME_AfterGame();
            FEART_LoadCommonArt(FEART_CommonArchive());
            state = 5;
            break;
        case 2:
            FESCREEN_StartModeList(1);
            FEART_LoadCommonArt(FEART_CommonArchive());
            result = FESCREEN_Loop();
            zonefree();
            break;
        case 3: result = FEGAME_SetupDemo(); break;
        case 4:
            FESCREEN_StartModeList(0);
            result = FESCREEN_Loop();
            zonefree();
            break;
        default:
            FESCREEN_StartModeList(0);
            FEART_LoadCommonArt(FEART_CommonArchive());
            result = FESCREEN_Loop();
            zonefree();
            break;
        }
    }
    return result;
}

// The menu's kind is one more than the stored league kind: 2 stores 1, 3 stores 2, and other
// values store 3. With newRun 0 the list is stepped to its second entry; otherwise a set-up or
// schedule screen is shown first.
int32_t FEMODE_StartLeague(int32_t kind, int32_t newRun) {
    if (kind == 2) {
        gGameOptions.leagueKind = gGameOptions.gameMode = 1;
        if (!newRun && SEASON_GetOptionBit5()) {
            gGameOptions.gameMode = uint8_t(GameMode::Playoff);
            startlist(FELIST_POSTSEASON, 0);
        } else {
            startlist(FELIST_SEASON, 0);
        }
    } else if (kind == 3) {
        gGameOptions.leagueKind = gGameOptions.gameMode = 2;
        startlist(FELIST_PLAYOFFS, 0);
    } else {
        gGameOptions.leagueKind = gGameOptions.gameMode = 3;
        startlist(FELIST_SERIES, 0);
    }
    if (!newRun) {
        FESCREEN_Next();
    } else if (kind == 2) {
        // The set-up screen stands in for entry 1, so a FESCREEN_Next from it goes to entry 2,
        // slot 21. The other two kinds stay at index 0 and go on with entry 1.
        gScreenListIndex = 1;
        FESCREEN_Goto(FESLOT_SEASONSETUP);
    } else if (kind == 3) {
        FESCREEN_Goto(FESLOT_PLAYOFFSCHEDULE);
    } else {
        FESCREEN_Goto(FESLOT_SERIESSETUP);
    }
    return kMenuCode;
}

int32_t FEMODE_StartExhibition() {
    gGameOptions.leagueKind = gGameOptions.gameMode = 0;
    startlist(FELIST_EXHIBITION, 0);
    FESCREEN_Next();
    return kMenuCode;
}

int32_t FEMODE_StartDerby() {
    gGameOptions.gameMode = uint8_t(GameMode::Derby);
    gGameOptions.leagueKind = 0;
    // FESCREEN_Next steps first, so index 0 leads to slot 27 and index 1 to slot 17: without
    // records slot 27 is passed over.
    startlist(FELIST_DERBY, DERBY_HasRecords() ? 0 : 1);
    FESCREEN_Next();
    return kMenuCode;
}

int32_t FESCREEN_IsMarkedSlot(int32_t slot) {
    switch (slot) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
    case 12:
    case 15:
    case 17:
    case 18:
    case 20:
    case 24:
    case 29:
    case 32:
    case 33: return 1;
    default: return 0;
    }
}

int32_t FESCREEN_PairIs61(int32_t a, int32_t b, int32_t /*slot*/) {
    // Widened to 64 bits so that the sum of two large values cannot overflow.
    return int64_t(a) + b == 61 ? 1 : 0;
}

// The return value is 0 on each path; the outcome is in *done and *exitCounter. A counter of -1
// means no countdown is running. Otherwise, once enough input steps have accumulated, it falls by
// twice the elapsed steps: 10 with 3 elapsed becomes 4, and the next such call reaches -2, is held
// at 0 and sets *done.
int32_t FESCREEN_FadeLevel(FEInput *input, int32_t *done, int32_t *exitCounter) {
    if (!done || !exitCounter) return 0;
    // The skip request works once and is cleared here, even when input is null.
    if (gFESkipScreen) {
        *exitCounter = 0;
        gFESkipScreen = 0;
        *done = 1;
    }
    if (!input || input->accumulated < FE_EXITSTEPS) return 0;
    if (*exitCounter != -1) {
        *exitCounter -= 2 * input->elapsed;
        if (*exitCounter <= 0) {
            *exitCounter = 0;
            *done = 1;
        }
    }
    return 0;
}
