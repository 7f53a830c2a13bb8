/*
 * Shows a season as a scrolling calendar for one club and starts the next game from it, first
 * simulating any computer games that stand in the way. A CalendarView holds the window (top week,
 * cursor, club) and a per-cell copy of the league's game words; the copy goes stale when the
 * window, the club or the season changes, so such a change must be followed by SCHEDSCR_FillWeeks
 * or SCHEDSCR_Locate. Keys, clicks and the slider all end in the view: SCHEDSCR_Button turns a
 * word into a change plus a result code, and SCHEDSCR_Calendar acts on that code by leaving,
 * asking a question or simulating.
 */
#include "game/screens/schedscr.h"

#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/league/gameservices.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/schedule.h"
#include "game/league/seasonday.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "game/play/padrecord.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/textri.h"
#include "lib/gfx/zone.h"
#include "lib/sys/fixmath.h"
#include "platform/system.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

// Set to 1 once the stored-game question has been answered, whichever way, so that entering the
// calendar again does not ask it a second time.
int32_t gSchedStoredGameAsked = 0;
// How long a simulated result stays up, in timer ticks, doubled for some results. At zero or below
// the simulation draws nothing and also does not poll for a stop between games.
int32_t gSchedResultTicks = 60;

namespace {

constexpr int32_t kClubs = 30;
constexpr int32_t kSoundSimulate = 1002;

// The two club numbers that stepping through the clubs passes over.
bool expansion(int32_t club) {
    return club == 4 || club == 19;
}

// True when the club plays in the game itself or through its all-star squad, so an all-star game
// counts as a game of the clubs behind both squads. For club 7 a word naming 7 or 30 matches.
bool names(uint32_t w, int32_t club) {
    const int32_t a = GW_TeamA(w), b = GW_TeamB(w);
    const int32_t squad = SCHEDSCR_AllStarSquad(club);
    return a == club || b == club || a == squad || b == squad;
}

// A negative team A marks an empty slot. An unplayed game is either this or computergame,
// depending on GW_COMPUTER; a played game is neither.
bool tobeplayed(uint32_t w) {
    return GW_TeamA(w) >= 0 && !(w & GW_PLAYED) && !(w & GW_COMPUTER);
}

bool computergame(uint32_t w) {
    return GW_TeamA(w) >= 0 && !(w & GW_PLAYED) && (w & GW_COMPUTER);
}

// The regular season is over once the league has set its post-season up.
bool regularover() {
    return SEASON_GetOptionBit5() != 0;
}

// Slot of the club's game that day, or -1. When several match, the last one wins, which is also
// the one SCHEDSCR_FillWeeks leaves in the cell, so a flip reaches the game that is on show.
int32_t slotofclub(int32_t day, int32_t club) {
    uint32_t words[kDayGames];
    SEASON_GetDayGames(day, words);
    int32_t found = -1;
    for (int32_t slot = 0; slot < kDayGames; ++slot)
        if (GW_TeamA(words[slot]) >= 0 && names(words[slot], club)) found = slot;
    return found;
}

} // namespace

// Clubs 0..14 map to squad 30 and the others to 31. The squad numbers map to themselves, so the
// function can be applied to either.
int32_t SCHEDSCR_AllStarSquad(int32_t club) {
    return (club >= 0 && club < 15) || club == 30 ? 30 : 31;
}

// Row 0, column 0 is the Sunday of the top week, and the season may start later in its first week.
// With startWeekday 3 and topWeek 0, column 2 of row 0 gives -1 (no day) and column 3 gives day 0.
// Cells past the last day give -1 too.
int32_t SCHEDSCR_CellDay(const CalendarView &v, int32_t row, int32_t column) {
    const int32_t day = (v.topWeek + row) * 7 + column - v.startWeekday;
    return day < 0 || day >= SEASON_GetDayCount() ? -1 : day;
}

// The month that begins in this row, or 0 when no day of the row is the first of a month. A week
// holds at most one such day, so the first hit is enough.
int32_t SCHEDSCR_WeekMonthStart(const CalendarView &v, int32_t row) {
    for (int32_t column = 0; column < SCHED_COLUMNS; ++column) {
        const int32_t day = SCHEDSCR_CellDay(v, row, column);
        if (day < 0) continue;
        int32_t dayOfMonth = 0;
        SEASON_FormatDayOfMonth(nullptr, day, &dayOfMonth);
        if (dayOfMonth == 1) return SEASON_MonthOfDay(day);
    }
    return 0;
}

// Draws the shape turned about (x, y), which is its centre in half-resolution coordinates. A null
// shape draws nothing.
void SCHEDSCR_DrawRotatedShape(const shape *s, int32_t x, int32_t y, int32_t angle) {
    if (!s) return;
    int32_t sine = 0, cosine = 0;
    isincos(angle, sine, cosine);
    // The corners about the centre in display pixels, turned in 16.16 and rounded.
    const int32_t cx = 2 * x, cy = 2 * y;
    // Half sizes are taken in display pixels, the same scale as the doubled centre. The corners
    // run round the rectangle from top left, so the quad keeps its outline after the turn.
    const int32_t hw = shapewidth(s) / 2, hh = shapeheight(s) / 2;
    const int32_t offsets[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    int32_t corners[8];
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (int32_t i = 0; i < 4; ++i) {
        // The products are formed in 64 bits, and 0x8000 is half of one in 16.16, so the shift
        // rounds to the nearest pixel. At a quarter turn (sine 0x10000, cosine 0) the corner (-10,
        // -5) lands at (5, -10) from the centre.
        const int64_t dx = offsets[i][0], dy = offsets[i][1];
        const int32_t px = cx + int32_t((dx * cosine - dy * sine + 0x8000) >> 16);
        const int32_t py = cy + int32_t((dx * sine + dy * cosine + 0x8000) >> 16);
        corners[2 * i] = px;
        corners[2 * i + 1] = py;
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
    }
    drawshapequad(s, corners);
    // The zone is the upright box round the turned corners. Both edges are included, hence the + 1
    // in each size.
    zoneaddrect(left, top, right - left + 1, bottom - top + 1);
}

// Rebuilds the per-cell arrays from the league for the view's current topWeek, startWeekday and
// club. Those three must be set first.
void SCHEDSCR_FillWeeks(CalendarView *v) {
    for (int32_t cell = 0; cell < SCHED_CELLS; ++cell) {
        // Cells are cleared before the day is tested, so a cell outside the season or without a
        // game keeps opponent -1, which is what the other functions test for "no game".
        v->opponent[cell] = -1;
        v->home[cell] = v->played[cell] = v->computer[cell] = 0;
        v->ownRuns[cell] = v->opponentRuns[cell] = v->allStar[cell] = 0;
        const int32_t day = SCHEDSCR_CellDay(*v, cell / SCHED_COLUMNS, cell % SCHED_COLUMNS);
        if (day < 0) continue;
        uint32_t words[kDayGames];
        SEASON_GetDayGames(day, words);
        const int32_t squad = SCHEDSCR_AllStarSquad(v->club);
        for (uint32_t w : words) {
            const int32_t a = GW_TeamA(w), b = GW_TeamB(w);
            if (a < 0) continue;
            // Team A is the home side. Runs are stored from the club's point of view, so when the
            // club is team B the two scores swap: a word with A 3 and B 5 gives ownRuns 5 and
            // opponentRuns 3.
            if (a == v->club || a == squad) {
                v->home[cell] = 1;
                v->opponent[cell] = int8_t(b);
                v->ownRuns[cell] = uint8_t(GW_RunsA(w));
                v->opponentRuns[cell] = uint8_t(GW_RunsB(w));
            } else if (b == v->club || b == squad) {
                v->home[cell] = 0;
                v->opponent[cell] = int8_t(a);
                v->ownRuns[cell] = uint8_t(GW_RunsB(w));
                v->opponentRuns[cell] = uint8_t(GW_RunsA(w));
            } else {
                continue;
            }
            v->played[cell] = (w & GW_PLAYED) ? 1 : 0;
            v->computer[cell] = (w & GW_COMPUTER) ? 1 : 0;
            v->allStar[cell] = (w & GW_ALLSTAR) ? 1 : 0;
        }
    }
}

// Puts the cursor on the next day that has a game for a person to play, choosing the club to show,
// and refills the cells. The view's club counts as a preference on entry and may be replaced.
void SCHEDSCR_Locate(CalendarView *v, int32_t *column, int32_t *row) {
    const int32_t days = SEASON_GetDayCount();
    int32_t d = SEASON_GetDayIndex();
    if (regularover()) {
        d = days - 1;
        v->club = SEASON_GetLeagueChampion(0);
    } else {
        // The first day from today with a game to be played decides. On that day the view's own
        // club comes first, then a managed team on side A of any game, then one on side B, then
        // team A of the first such game.
        for (int32_t day = d;; ++day) {
            if (day >= days) break; // past the last day: today, the club as it was
            uint32_t words[kDayGames];
            SEASON_GetDayGames(day, words);
            int32_t chosen = -1;
            for (uint32_t w : words)
                if (tobeplayed(w) && names(w, v->club)) chosen = v->club;
            for (int32_t side = 0; side < 2 && chosen < 0; ++side)
                for (uint32_t w : words) {
                    if (!tobeplayed(w)) continue;
                    const int32_t team = side == 0 ? GW_TeamA(w) : GW_TeamB(w);
                    if (team >= 0 && SEASON_IsManaged(team)) {
                        chosen = team;
                        break;
                    }
                }
            for (uint32_t w : words)
                if (chosen < 0 && tobeplayed(w)) chosen = GW_TeamA(w);
            if (chosen >= 0) {
                v->club = chosen;
                d = day;
                break;
            }
        }
    }
    // The choice may be an all-star squad (30 or 31) or no club at all. The calendar can only show
    // clubs 0..29, so it falls back to the first managed team and then to club 0; the day found is
    // kept.
    if (v->club < 0 || v->club >= kClubs) {
        v->club = SEASON_GetManagedTeam(0);
        if (v->club < 0 || v->club >= kClubs) v->club = 0;
    }
    if (d < 0) d = 0;
    v->startWeekday = SEASON_StartWeekday();
    v->weeks = (v->startWeekday + days) / 7;
    v->topWeek = 0;
    v->column = (d + v->startWeekday) % 7;
    const int32_t week = (d + v->startWeekday) / 7;
    v->row = week;
    // Keeps the cursor's week on the third row where it can, then pulls the window back so it
    // stops four weeks before the end. The sum topWeek + row is kept: in 26 weeks, week 25 first
    // gives top 23 and row 2, then top 22 and row 3.
    if (v->row > 2) {
        v->topWeek = v->row - 2;
        v->row = 2;
        if (v->topWeek >= v->weeks - 5) {
            v->row += v->topWeek - v->weeks + 4;
            v->topWeek = v->weeks - 4;
        }
    }
    // A season of four weeks or fewer has nothing to scroll.
    if (v->topWeek < 0) {
        v->topWeek = 0;
        v->row = week;
    }
    if (v->row > SCHED_ROWS - 1) v->row = SCHED_ROWS - 1;
    if (column) *column = v->column;
    if (row) *row = v->row;
    // Has to come last, because the cells are computed from the club, the start weekday and the
    // top week settled above.
    SCHEDSCR_FillWeeks(v);
}

// Flips a game between the computer and a person. Returns 0 and changes nothing for a cell with no
// day, no game or a game already played.
int32_t SCHEDSCR_ToggleComputerGame(CalendarView *v, int32_t row, int32_t column) {
    const int32_t cell = row * SCHED_COLUMNS + column;
    const int32_t day = SCHEDSCR_CellDay(*v, row, column);
    if (day < 0 || v->opponent[cell] < 0 || v->played[cell]) return 0;
    const int32_t slot = slotofclub(day, v->club);
    if (slot < 0) return 0;
    // The view and the league are changed together, so the cells need no refill afterwards.
    v->computer[cell] = !v->computer[cell];
    SEASON_SetGameFlag(day, slot, v->computer[cell]);
    return 1;
}

// Steps by one club in either direction round 0..29. Adding kClubs before the second remainder is
// needed because % keeps the sign: from 0, stepping -1 gives 29. One extra step clears a skipped
// number, as 4 and 19 are not neighbours: from 3, stepping +1 gives 5.
int32_t SCHEDSCR_StepClub(int32_t club, int32_t direction) {
    club = ((club + direction) % kClubs + kClubs) % kClubs;
    if (expansion(club)) club = ((club + direction) % kClubs + kClubs) % kClubs;
    return club;
}

// Returns 1 when computer games must be simulated before anybody can play, and 0 when a game has
// been set up or the season has nothing more to play here. It is not a mere query: days without an
// unplayed game are passed by advancing the league's day.
int32_t SCHEDSCR_PlayNextGame(int32_t club) {
    if (regularover()) return 0;
    for (;;) {
        uint32_t words[kDayGames];
        SEASON_GetTodayGames(words);
        int32_t game = -1;
        // The club's own game is preferred; failing that, the first game of the day left to a
        // person is taken.
        for (int32_t slot = 0; slot < kDayGames; ++slot)
            if (tobeplayed(words[slot]) && names(words[slot], club)) game = slot;
        for (int32_t slot = 0; slot < kDayGames && game < 0; ++slot)
            if (tobeplayed(words[slot])) game = slot;
        if (game >= 0) {
            SEASON_PlayDay(SEASON_GetDayIndex(), game, 0);
            return 0;
        }
        // Tested only after the search for a person's game, so a day with both kinds sets the
        // person's game up at once and the computer's games do not hold it back.
        for (uint32_t w : words)
            if (computergame(w)) return 1;
        const int32_t r = SEASON_AdvanceDay();
        if (r == 2 || r == 3) return 0;
    }
}

namespace {

// The result display: shown for its ticks, back (or the menu's return item) stopping it.
int32_t showresult(int32_t ticks);

} // namespace

// Runs the computer's games day by day until a day has a game for a person, which it sets up, or
// SEASON_AdvanceDay reports a stop. Returns 1 when the user broke it off, otherwise 0. The view
// passed in is not updated, so the caller must locate again because today has moved.
int32_t SCHEDSCR_SimulateToNextGame(CalendarView *) {
    for (;;) {
        const int32_t day = SEASON_GetDayIndex();
        uint32_t words[kDayGames];
        SEASON_GetTodayGames(words);
        for (int32_t slot = 0; slot < kDayGames; ++slot)
            if (tobeplayed(words[slot])) {
                SEASON_PlayDay(day, slot, 0);
                return 0;
            }
        for (int32_t slot = 0; slot < kDayGames; ++slot) {
            // Reads the league's current word instead of the copy taken at the top of the day, so
            // changes made while earlier games of this loop were run are seen.
            if (!computergame(SEASON_GetData()->days[day][slot])) continue;
            // Each game starts from an empty match state; otherwise the tallies of the game before
            // would still be in it.
            gMatch = MatchState{};
            SEASON_PlayDay(day, slot, 1);
            if (gSchedResultTicks > 0) SCHEDSCR_DrawSimProgress(3);
            // No controller is given a side, so nobody steers the simulated game.
            for (int32_t pad = 0; pad < PADCOUNT; ++pad)
                GAME_SetPadSide(pad, PADSIDE_NONE);
            const int32_t end = LEAGUE_GameServices().simulateGame();
            // An abandoned game returns before SEASON_AfterGame and before the day is advanced, so
            // the league stays on this day.
            if (end == ENDCODE_ABANDONED) {
                OPTIONS_Backup();
                return 1;
            }
            const int32_t r = SEASON_AfterGame();
            if (gSchedResultTicks <= 0) continue; // the results are not shown
            if (r == 3 || r == 4) {
                SCHEDSCR_DrawSimProgress(1);
                FE_Sound(FESOUND_ACCEPT);
                // A stop here comes after SEASON_AfterGame, so the game just shown has already
                // been handed to the league; only the rest of the day is left undone.
                if (showresult(2 * gSchedResultTicks)) return 1;
            } else {
                SCHEDSCR_DrawSimProgress(2);
                if (showresult(gSchedResultTicks)) return 1;
            }
        }
        const int32_t r = SEASON_AdvanceDay();
        if (r >= 1 && r <= 3) return 0;
    }
}

// Applies one button word to the view and returns what the screen must do next. The sound is left
// in lastSound for the caller to play, 0 meaning none. The cells are refilled only where the
// window or the club changes.
int32_t SCHEDSCR_Button(CalendarView *v, int32_t word) {
    v->lastSound = 0;
    switch (word) {
    case FEBTN_UP:
        // The cursor moves inside the window first, and the window scrolls only once the cursor is
        // on its edge row. At the first week neither can happen and the refusal sound is chosen.
        if (v->row > 0) {
            --v->row;
            v->lastSound = FESOUND_ROW;
        } else if (v->topWeek > 0) {
            --v->topWeek;
            SCHEDSCR_FillWeeks(v);
            v->lastSound = FESOUND_ROW;
        } else {
            v->lastSound = FESOUND_CANCEL;
        }
        break;
    case FEBTN_DOWN:
        if (v->row < SCHED_ROWS - 1) {
            ++v->row;
            v->lastSound = FESOUND_ROW;
        } else if (v->topWeek < v->weeks - 4) {
            // weeks - 4 is the last top week, the same limit SCHEDSCR_Locate and the slider's
            // range use. The three have to agree.
            ++v->topWeek;
            SCHEDSCR_FillWeeks(v);
            v->lastSound = FESOUND_ROW;
        } else {
            v->lastSound = FESOUND_CANCEL;
        }
        break;
    case FEBTN_RIGHT:
    case FEBTN_LEFT: {
        v->lastSound = FESOUND_STEP;
        const int32_t dir = word == FEBTN_RIGHT ? 1 : -1;
        int32_t column = v->column + dir;
        if (column >= 0 && column < SCHED_COLUMNS) {
            v->column = column;
            break;
        }
        // Wrapping moves to the next or previous week, scrolling at the window's edge.
        column = (column + SCHED_COLUMNS) % SCHED_COLUMNS;
        if (dir > 0 && v->row < SCHED_ROWS - 1) {
            ++v->row;
        } else if (dir > 0 && v->topWeek < v->weeks - 4) {
            ++v->topWeek;
            SCHEDSCR_FillWeeks(v);
        } else if (dir < 0 && v->row > 0) {
            --v->row;
        } else if (dir < 0 && v->topWeek > 0) {
            --v->topWeek;
            SCHEDSCR_FillWeeks(v);
        } else {
            // At either end of the season there is no week to move to. This leaves the switch
            // before the column is stored, so the cursor stays where it is.
            break;
        }
        v->column = column;
        break;
    }
    case FEBTN_ACCEPT2: {
        const int32_t cell = v->row * SCHED_COLUMNS + v->column;
        if (SCHEDSCR_CellDay(*v, v->row, v->column) < 0 || v->opponent[cell] < 0 ||
            v->played[cell]) {
            v->lastSound = FESOUND_CANCEL;
        } else if (SAVE_HasMatchSnapshot()) {
            return SCHED_ASKSTORED;
        } else {
            SCHEDSCR_ToggleComputerGame(v, v->row, v->column);
            v->lastSound = FESOUND_ACCEPT;
        }
        break;
    }
    case FEBTN_PAGELEFT:
    case FEBTN_PAGERIGHT:
        v->club = SCHEDSCR_StepClub(v->club, word == FEBTN_PAGELEFT ? -1 : 1);
        SCHEDSCR_FillWeeks(v);
        v->lastSound = FESOUND_STEP;
        break;
    case FEBTN_ACCEPT:
        // The screen clears this word on entry, so a value here was set while the calendar was up;
        // it sends the screen straight on without looking for a game.
        if (gFrontSetup.words[0]) return SCHED_VERSUS;
        // This call may already have advanced the day or set the game up, so it must run just once
        // for each press.
        if (SCHEDSCR_PlayNextGame(v->club)) {
            v->lastSound = kSoundSimulate;
            return SCHED_SIMULATE;
        }
        v->lastSound = FESOUND_LEAVE;
        return SCHED_PLAY;
    case FEBTN_BACK: v->lastSound = FESOUND_LEAVE; return SCHED_BACK;
    default: break;
    }
    return SCHED_NONE;
}

// ---- the screen ----------------------------------------------------------------------------

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/fegame.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/feslider.h"
#include "game/frontend/fetext.h"
#include "game/frontend/fewidget.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/timer.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32_t kArchive = 14; // zseasch.big
constexpr int32_t kSimulationMenu = 200;
constexpr int32_t kReturnItem = 25;
constexpr int32_t kStoredQuestion = SCHED_STOREDQUESTION, kChangeQuestion = SCHED_CHANGEQUESTION;
constexpr int32_t kLoadSaveKey = 0x60; // the menu's "LOAD"/"SAVE"
constexpr int32_t kClubArrowX = 90;    // the bottom strip's left club arrow
constexpr uint32_t kBlack = 0, kWhite = 0xFFFF;
// The grid's origin and cell size in half-resolution units. Drawing and the click areas both use
// them, so a change here moves the two together.
constexpr int32_t kCellX = 16, kCellY = 60, kCellW = 40, kCellH = 22;

// Keeps frames running for the given ticks and returns 1 as soon as a stop is asked for. The
// unsigned difference stays right when the timer wraps: from 0xFFFFFFF0 to 0x10 is 32 ticks.
int32_t showresult(int32_t ticks) {
    const uint32_t start = timerticks();
    while (int32_t(timerticks() - start) < ticks) {
        if (SCHEDSCR_PollStop()) return 1;
        FESCREEN_BeginFrame(&gFEInput);
        FESCREEN_EndFrame(&gFEInput);
        waitticks(1);
    }
    return 0;
}

// The cell pictures by state (computer game at home, away; to be played at home, away; played;
// no game) and the cursor's frame; a missing picture leaves the cell to a plain fill.
struct CalendarArt {
    ShapeRef cells[6];
    ShapeRef cursor[1];
    ShapeRef arrows[2]; // the club arrows, left and right
};
// The order must match the four-letter tags given to FEART_LocateShapes in SCHEDSCR_LoadArt and
// the entries of kCellColours, since all three are indexed by this state.
enum { kHomeCpu, kAwayCpu, kHome, kAway, kPlayed, kNoGame };
CalendarArt gArt{};
constexpr uint32_t kCellColours[6] = {0x09F0, 0x78C3, 0x12B8, 0xC145, 0x630C, 0x2BE6};

const char *shortname(int32_t team) {
    return FE_Club(team).abbrev;
}

// Draws one cell from the view's arrays alone, apart from the date, so they must be current. A day
// outside the season is painted black.
void drawcell(const CalendarView &v, int32_t row, int32_t column) {
    const int32_t cell = row * SCHED_COLUMNS + column;
    const int32_t x = kCellX + kCellW * column, y = kCellY + kCellH * row;
    const int32_t day = SCHEDSCR_CellDay(v, row, column);
    if (day < 0) {
        FEDRAW_FillRect(x, y, kCellW - 1, kCellH - 1, kBlack);
        return;
    }
    const bool game = v.opponent[cell] >= 0;
    // Played is tested before the computer flag, so a finished game that the computer had looks
    // like any other finished game.
    const int32_t state = !game              ? kNoGame
                          : v.played[cell]   ? kPlayed
                          : v.computer[cell] ? (v.home[cell] ? kHomeCpu : kAwayCpu)
                          : v.home[cell]     ? kHome
                                             : kAway;
    if (gArt.cells[state].s)
        FEDRAW_Shape(gArt.cells[state].s, x, y);
    else
        FEDRAW_FillRect(x, y, kCellW - 1, kCellH - 1, kCellColours[state]);
    char corner[8];
    // A played game shows its result in the corner in place of the day of the month.
    if (game && v.played[cell])
        std::snprintf(corner, sizeof corner, "%s",
                      v.ownRuns[cell] > v.opponentRuns[cell] ? "W" : "L");
    else
        SEASON_FormatDayOfMonth(corner, day, nullptr);
    FETEXT_PrintColour(x + 2, y + 1, corner, kWhite);
    if (game) {
        // An all-star game names the other league's squad.
        const int32_t opponent =
            v.allStar[cell] ? (SCHEDSCR_AllStarSquad(v.club) == 30 ? 31 : 30) : v.opponent[cell];
        FETEXT_PrintColour(x + kCellW / 2 - FETEXT_Width(shortname(opponent)) / 2, y + 10,
                           shortname(opponent), kWhite);
    }
}

// The calendar's page: the club, the week days, the cells of the weeks in view, the legend.
void SCHEDSCR_Draw(const CalendarView &v) {
    // The page stays in the frame's middle window until it changes.
    FEMENU_BeginDraw();
    FEDRAW_FillRect(0, FESCREEN_BandRows() / 2, 320, FESCREEN_MiddleRows() / 2, 0);
    FETEXT_SelectCommonFont(1);
    static const char *const kDays[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    for (int32_t c = 0; c < SCHED_COLUMNS; ++c)
        FETEXT_PrintCentred(kCellX + kCellW * c + kCellW / 2, kCellY - 7, kDays[c], 3);
    for (int32_t row = 0; row < SCHED_ROWS; ++row)
        for (int32_t column = 0; column < SCHED_COLUMNS; ++column)
            drawcell(v, row, column);
    const int32_t cx = kCellX + kCellW * v.column, cy = kCellY + kCellH * v.row;
    if (gArt.cursor[0].s)
        FEDRAW_ShapeAlt(gArt.cursor[0].s, cx, cy);
    else
        FEDRAW_FrameRect(cx, cy, cx + kCellW - 2, cy + kCellH - 2, gFEInterfaceColours.highlight);
    // The info line: the cursor day's date and its game.
    const int32_t cell = v.row * SCHED_COLUMNS + v.column;
    const int32_t day = SCHEDSCR_CellDay(v, v.row, v.column);
    char text[64] = "";
    if (day >= 0) SEASON_FormatDate(text, day, 0);
    FETEXT_PrintCentred(58, 46, text, 3);
    char info[96];
    const char *club = FE_Club(v.club).nickname;
    if (day < 0 || v.opponent[cell] < 0)
        std::snprintf(info, sizeof info, "%s", club);
    else if (v.played[cell])
        std::snprintf(info, sizeof info, "%s %d %s %d", club, v.ownRuns[cell],
                      FE_Club(v.opponent[cell]).nickname, v.opponentRuns[cell]);
    else
        std::snprintf(info, sizeof info, "%s VS. %s", club, FE_Club(v.opponent[cell]).nickname);
    // A long match-up ("VAQUEROS VS. THOROUGHBREDS") ends at the screen's right edge, where it
    // ran off it, in the smaller font when even so it would reach the date.
    int32_t infoX = 173;
    if (infoX + FETEXT_Width(info) > 318) {
        if (318 - FETEXT_Width(info) < 110) FETEXT_SelectCommonFont(1);
        infoX = 318 - FETEXT_Width(info);
    }
    FETEXT_Print(infoX, 46, info, 3);
    // The bottom strip in the menu's smaller font: the club's nickname fits between its arrows.
    FETEXT_SelectCommonFont(2);
    // Ended a little short of the club's left arrow, which it would otherwise touch.
    FETEXT_Print(std::max(2, kClubArrowX - 4 - FETEXT_Width("VIEW SCHEDULE")), 186, "VIEW SCHEDULE",
                 3);
    FETEXT_PrintCentred(136, 186, FE_Club(v.club).nickname, 4);
    if (gArt.arrows[0].s && gArt.arrows[1].s) {
        // The arrows are drawn where SCHEDSCR_BuildButtons puts their click boxes, at 90 and 172;
        // move both or neither.
        FEDRAW_ShapeAlt(gArt.arrows[0].s, kClubArrowX, 184);
        FEDRAW_ShapeAlt(gArt.arrows[1].s, 172, 184);
    } else {
        FETEXT_Print(90, 186, "<", 3);
        FETEXT_Print(178, 186, ">", 3);
    }
    FEDRAW_FillRect(226, 186, 8, 8, kCellColours[kHome]);
    FETEXT_Print(236, 186, "HOME", 3);
    FEDRAW_FillRect(266, 186, 8, 8, kCellColours[kAway]);
    FETEXT_Print(276, 186, "AWAY", 3);
    FEMENU_EndDraw();
}

} // namespace

// Draws the box over the calendar for a stage of the simulation. Code 0 draws nothing, 3 the date
// and the two clubs before the game, 1 adds the figures, and 2 adds the winner's line as well.
void SCHEDSCR_DrawSimProgress(int32_t code) {
    if (code == 0) return;
    const int32_t home = GAME_GetSideTeam(0), away = GAME_GetSideTeam(1);
    FEMENU_BeginDraw();
    FEDRAW_FillRect(60, 80, 200, 80, kBlack);
    FETEXT_SelectCommonFont(1);
    char text[64] = "";
    SEASON_FormatDate(text, SEASON_GetDayIndex(), 1);
    FETEXT_PrintCentred(160, 84, text, 3);
    FETEXT_Print(200, 100, "R", 4);
    FETEXT_Print(220, 100, "H", 4);
    FETEXT_Print(240, 100, "E", 4);
    for (int32_t i = 0; i < 2; ++i) {
        const int32_t side = 1 - i; // the visitors on top
        const int32_t team = side ? away : home;
        const int32_t y = 112 + 12 * i;
        FETEXT_Print(66, y, FE_Club(team).nickname, 3);
        if (code == 3) continue;
        for (int32_t k = 0; k < 3; ++k) {
            char n[8];
            // Relies on the first three tally entries standing in the order of the R, H, E
            // headings, each 20 units to the right of the last.
            std::snprintf(n, sizeof n, "%d", int(gMatch.tally[side][k]));
            FETEXT_Print(200 + 20 * k, y, n, 3);
        }
    }
    if (code == 2) {
        const int32_t a = gMatch.tally[0][TALLY_RUNS], b = gMatch.tally[1][TALLY_RUNS];
        // Level runs leave the winner's line out.
        if (a != b) {
            std::snprintf(text, sizeof text, "%s %s", FE_Club(a > b ? home : away).nickname,
                          "WIN!");
            FETEXT_PrintCentred(160, 142, text, 4);
        }
    }
    FEMENU_EndDraw();
}

// Reads the pad and runs the menu itself, because the simulation is called from inside the modal
// input handler and that handler gets no further calls until it returns.
int32_t SCHEDSCR_PollStop() {
    FEInput *input = &gFEInput;
    FEPAD_Read(input);
    int32_t result = 0;
    FEMENU_Update(input, &result, nullptr);
    if (FEMENU_PendingCommand() == kReturnItem) {
        // Clears the active menu item, so the return command is consumed by this stop.
        FEMENU_ClearActive();
        return 1;
    }
    return FEPAD_GetButtons(input) == FEBTN_BACK ? 1 : 0;
}

namespace {

// The calendar's pictures from the season archive: the cells by state, the cursor's frame and
// the club arrows.
void SCHEDSCR_LoadArt() {
    FEART_OpenScreenArchive(kArchive);
    // Emptied before locating, so a picture that is not found leaves its null reference and the
    // drawing code uses its plain fallback.
    gArt = CalendarArt{};
    FEART_LocateShapes(FEART_LoadFile(FEART_ScreenArchive(), "seasched.psh"),
                       "hcpuacpubluereddgreygrnn", gArt.cells);
    FEART_LocateShapes(FEART_LoadFile(FEART_ScreenArchive(), "highlite.psh"), "hlit", gArt.cursor);
    FEART_LocateShapes(FEART_LoadFile(FEART_ScreenArchive(), "seasched.psh"), "lnorrnor",
                       gArt.arrows);
}

} // namespace

// Makes a click box for each calendar cell, numbered by cell index, and for the two club arrows,
// numbered 0 and 1. SCHEDSCR_PointerWord depends on this numbering.
void SCHEDSCR_BuildButtons(CalendarButtons *b) {
    FEGROUP_Init(&b->dayGroup);
    for (int32_t i = 0; i < SCHED_CELLS; ++i) {
        FEBUTTON_InitPlain(&b->days[i], kCellX + kCellW * (i % 7), kCellY + kCellH * (i / 7), i, 0,
                           kCellW, kCellH);
        FEGROUP_Add(&b->dayGroup, &b->days[i]);
    }
    FEGROUP_Init(&b->arrowGroup);
    FEBUTTON_InitPlain(&b->arrows[0], kClubArrowX, 184, 0, 0, 10, 12);
    FEBUTTON_InitPlain(&b->arrows[1], 172, 184, 1, 0, 10, 12);
    FEGROUP_Add(&b->arrowGroup, &b->arrows[0]);
    FEGROUP_Add(&b->arrowGroup, &b->arrows[1]);
}

// Turns a click into the word a key would have given, so that SCHEDSCR_Button handles both.
// Without a click the word passes through unchanged.
int32_t SCHEDSCR_PointerWord(CalendarView *v, CalendarButtons *b, FEInput *input, int32_t word) {
    FEGROUP_Hover(&b->dayGroup, input);
    const int32_t cell = FEGROUP_Click(&b->dayGroup, input);
    if (cell != FE_NOCHOICE) {
        // A click on a day moves the cursor there and flips its game in one go. Cell 17 is row 2,
        // column 3.
        v->row = cell / SCHED_COLUMNS;
        v->column = cell % SCHED_COLUMNS;
        word = FEBTN_ACCEPT2;
        FEPAD_SpendPress(input);
    }
    FEGROUP_Hover(&b->arrowGroup, input);
    const int32_t arrow = FEGROUP_Click(&b->arrowGroup, input);
    // The left arrow gives the word that steps to the next club and the right arrow the one for
    // the previous club: from club 7 the left arrow shows 8.
    if (arrow != FE_NOCHOICE) word = arrow == 0 ? FEBTN_PAGERIGHT : FEBTN_PAGELEFT;
    return word;
}

// Carries out the answer to one of the two stored-game questions. No to the stored question drops
// the snapshot, while no to the change question leaves both the snapshot and the game as they are.
void SCHEDSCR_Answer(CalendarView *v, int32_t dialog, bool yes, FEInput *input) {
    if (dialog == kStoredQuestion) {
        // Yes keeps the stored game (the next game set up resumes it) and goes on to save it.
        gSchedStoredGameAsked = 1;
        if (yes)
            FEMENU_DoAction(kLoadSaveKey, input);
        else
            SAVE_FreeMatchSnapshot();
    } else if (dialog == kChangeQuestion && yes) {
        // The snapshot goes first, then the flip that it was holding up is done at the cursor,
        // which is where the question was raised.
        SAVE_FreeMatchSnapshot();
        SCHEDSCR_ToggleComputerGame(v, v->row, v->column);
        FE_Sound(FESOUND_ACCEPT);
    }
}

namespace {
// What outside tools read to follow the screen: the club, the cursor's day, how many of the
// club's games of the season are the computer's, and the cells in view row by row ('.' outside
// the season, '-' no game, 'P' played, 'C' the computer's, 'U' to be played by a person).
void tracecalendar(const CalendarView &v) {
    int32_t given = 0;
    for (int32_t day = 0; day < SEASON_GetDayCount(); ++day) {
        uint32_t words[kDayGames];
        SEASON_GetDayGames(day, words);
        for (uint32_t w : words)
            given += computergame(w) && names(w, v.club) ? 1 : 0;
    }
    // Room for the cells, a slash between rows (one fewer than the rows) and the closing zero.
    char cells[SCHED_CELLS + SCHED_ROWS] = {};
    int32_t n = 0;
    for (int32_t cell = 0; cell < SCHED_CELLS; ++cell) {
        if (cell && cell % SCHED_COLUMNS == 0) cells[n++] = '/';
        cells[n++] = SCHEDSCR_CellDay(v, cell / SCHED_COLUMNS, cell % SCHED_COLUMNS) < 0 ? '.'
                     : v.opponent[cell] < 0                                              ? '-'
                     : v.played[cell]                                                    ? 'P'
                     : v.computer[cell]                                                  ? 'C'
                                                                                         : 'U';
    }
    std::printf("front end: calendar club %d day %d given %d cells %s\n", int(v.club),
                int(SCHEDSCR_CellDay(v, v.row, v.column)), int(given), cells);
    std::fflush(stdout);
}
} // namespace

// Runs the calendar from entry to leaving. The art is loaded first because FESCREEN_Enter takes
// the archive it opens, and the slider is built after SCHEDSCR_Locate because it needs the number
// of weeks.
void SCHEDSCR_Calendar(int32_t) {
    const int32_t previous = FESCREEN_GetPrevious();
    SCHEDSCR_LoadArt();
    CalendarButtons buttons;
    SCHEDSCR_BuildButtons(&buttons);

    // A new schedule is made only when coming from the season set-up with neither flag raised; on
    // other entries the league's present season is shown.
    if (previous == FESLOT_SEASONSETUP && !gFESeasonRefresh && !gFEGameFileFlag) {
        int8_t clubs[6];
        std::memcpy(clubs, gFrontSetup.bytes, sizeof clubs);
        SEASON_NewSchedule(gFrontSetup.words[0], gFrontSetup.words[1], gFrontSetup.words[2],
                           gFrontSetup.words[3], gFrontSetup.words[4], clubs);
        gGameOptions.leagueKind = uint8_t(LeagueKind::Season);
    }
    gFESeasonRefresh = 0;
    // Cleared after SEASON_NewSchedule has read it. A value left here would make the first accept
    // go to the versus screen.
    gFrontSetup.words[0] = 0;
    gFEMenuSeasonFlag = 0;

    CalendarView v{};
    // Gives SCHEDSCR_Locate a club to prefer; it may settle on another.
    v.club = SEASON_GetManagedTeam(0);
    SCHEDSCR_Locate(&v, nullptr, nullptr);
    FESCREEN_Enter(FEART_ScreenArchive());
    Slider slider{};
    // The slider's position is the top week, from 0 to weeks - 4: 26 weeks give 0..22. With four
    // weeks or fewer there is nothing to scroll, so it is disabled.
    FESLIDER_Build(&slider, 300, 60, 110, v.weeks > 4 ? v.weeks - 4 : 0, 0, 0, 1, v.topWeek);
    if (v.weeks <= 4)
        FEWIDGET_Disable(&slider);
    else
        FEWIDGET_Enable(&slider);
    FEMENU_Setup(FESLOT_CALENDAR, 1);
    // Every front-end key, Ctrl (accept, which flips a day's game) among them.
    FE_Services().unlimitButtons();
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    int32_t dialog = 0;
    if (SAVE_HasMatchSnapshot() && !gSchedStoredGameAsked) {
        FEMENU_OpenDialog(kStoredQuestion);
        dialog = kStoredQuestion;
    }
    FE_Sound(FESOUND_ENTER);

    int32_t simulate = 0;
    bool redraw = true;
    FEModal m{input};
    FEModalHandlers h;
    h.answer = [&](FEModal &) {
        if (dialog && FEMENU_TakeSelection()) {
            // A cancelled dialog counts as no.
            SCHEDSCR_Answer(&v, dialog, FEMENU_GetChoice() && !gFEDialog.cancel, input);
            dialog = 0;
            redraw = true;
        }
    };
    h.input = [&](FEModal &m) {
        // The season was changed while the calendar was up, so the club, the window, the cells and
        // the slider's range are all worked out afresh.
        if (gFESeasonRefresh) {
            SCHEDSCR_Locate(&v, nullptr, nullptr);
            FESLIDER_SetRange(&slider, v.weeks > 4 ? v.weeks - 4 : 0);
            FESLIDER_SetPos(&slider, v.topWeek);
            gFESeasonRefresh = 0;
            redraw = true;
        }
        // The request set by the accept key is carried out on the handler's next call. The
        // simulation then runs to its end inside this call, with its own menu in place so that
        // SCHEDSCR_PollStop can see the return item.
        if (simulate && !SEASON_GetOptionBit5()) {
            simulate = 0;
            FEMENU_Setup(kSimulationMenu, 1);
            FEPAD_WaitForRest(true);
            const int32_t stopped = SCHEDSCR_SimulateToNextGame(&v);
            FEMENU_Setup(FESLOT_CALENDAR, 1);
            if (SEASON_GetOptionBit5()) {
                // One seed other than -1 is enough to say the post-season field is set; then its
                // screens follow, otherwise the season's awards.
                bool decided = false;
                for (int8_t team : SEASON_GetData()->playoff.seedTeams)
                    if (team != -1) decided = true;
                gScreenList = decided ? FELIST_POSTSEASON : FELIST_SEASONAWARDS;
                gScreenListIndex = 0;
                FESCREEN_Next();
                FE_Sound(FESOUND_LEAVE);
                m.exitCounter = FE_EXITSTEPS;
            } else {
                // The simulation has moved today on, so the cells and the slider are stale until
                // this runs.
                SCHEDSCR_Locate(&v, nullptr, nullptr);
                FESLIDER_SetPos(&slider, v.topWeek);
                FE_Sound(stopped ? FESOUND_CANCEL : FESOUND_BACK);
            }
            redraw = true;
        }
        simulate = 0;
        // Input is taken only while the screen is not on its way out and no menu or dialog is
        // busy. The simulation branch above may have started the exit in this same call.
        if (!m.done && m.exitCounter == -1 && !FEMENU_IsBusy()) {
            int32_t word = FEPAD_GetButtons(input);
            int32_t value = 0;
            if (FESLIDER_Update(&slider, input, &value)) {
                // Only the window moves: the cursor keeps its row and column, so the day under it
                // shifts by whole weeks.
                v.topWeek = value;
                SCHEDSCR_FillWeeks(&v);
                redraw = true;
            }
            word = SCHEDSCR_PointerWord(&v, &buttons, input, word);
            if (word) redraw = true;
            const int32_t r = SCHEDSCR_Button(&v, word);
            if (v.lastSound) FE_Sound(v.lastSound);
            switch (r) {
            case SCHED_SIMULATE: simulate = 1; break;
            case SCHED_VERSUS:
                FESCREEN_Goto(FESLOT_VERSUS);
                m.exitCounter = FE_EXITSTEPS;
                break;
            case SCHED_PLAY:
                if (gScreenList == FELIST_POSTSEASON) {
                    FESCREEN_Goto(FESLOT_VERSUS);
                } else {
                    // SCHED_PLAY also comes back when the regular season is over, or ended while
                    // days were being passed, so the post-season list is entered from its start in
                    // that case.
                    if (SEASON_GetOptionBit5()) {
                        gScreenList = FELIST_POSTSEASON;
                        gScreenListIndex = 0;
                    }
                    FESCREEN_Next();
                }
                m.exitCounter = FE_EXITSTEPS;
                break;
            case SCHED_BACK:
                FESCREEN_Prev();
                m.exitCounter = FE_EXITSTEPS;
                break;
            case SCHED_ASKSTORED:
                FEMENU_OpenDialog(kChangeQuestion);
                dialog = kChangeQuestion;
                break;
            default: break;
            }
        }
    };
    h.draw = [&](FEModal &) {
        if (redraw) {
            SCHEDSCR_Draw(v);
            if (plat::frontendtrace() > 0) tracecalendar(v);
            if (FESLIDER_GetEnabled(&slider)) {
                FEMENU_BeginDraw();
                FESLIDER_Draw(&slider);
                FEMENU_EndDraw();
            }
            redraw = false;
        }
    };
    FESCREEN_RunModal(m, h);
    // The references are dropped before the archive that holds their shapes is freed.
    gArt = CalendarArt{};
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
    FE_Services().limitButtons();
    if (FESCREEN_GetNext() == FESLOT_PLAYERSTATS) {
        // The player statistics' game: the club against the cursor game's opponent (itself on a
        // day without one), innings left as they are.
        const int32_t cell = v.row * SCHED_COLUMNS + v.column;
        const int32_t opponent =
            v.opponent[cell] >= 0 && v.opponent[cell] < kClubs ? v.opponent[cell] : v.club;
        FEGAME_Setup(v.club, opponent, -1, -1, -1, -1, -1);
    }
}
