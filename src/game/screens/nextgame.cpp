/*
 * Finds the first unplayed game of the playoff record, sets up its clubs, home side and rules, and
 * moves on to the next screen; it also draws the line score of a simulated game over the bracket.
 * Round and series lookups read gPlayoffFormat, so PLAYOFF_SelectFormat has to run before them.
 * The setup step leaves its results in the record's flags and current, in the game setup and in
 * the pad sides. The scoreboard later reads current to put the bracket's cursor on that game.
 */
#include "game/screens/nextgame.h"

#include <algorithm>
#include <cstdio>

#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/fegame.h"
#include "game/frontend/felabels.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescheme.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/fetext.h"
#include "game/league/options.h"
#include "game/league/playoff.h"
#include "game/league/seasonday.h"
#include "game/league/statfmt.h"
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "game/play/matchstate.h"
#include "game/screens/bracket.h"
#include "lib/sys/fatal.h"

namespace {

// Positions in the two screen lists from which FESCREEN_Next moves on; they have to follow any
// change in the order of those lists.
constexpr int32_t kStandaloneIndex = 3, kPostseasonIndex = 5;
constexpr uint32_t kWhite = 0xFFFF, kBlack = 0;

// Tests the rounds from the last to the first, so the first start not above index names the round;
// this relies on ascending starts. With starts of 0, 20 and 34, index 25 fails 34, passes 20 and
// gives round 1.
int32_t roundofindex(int32_t index) {
    for (int32_t k = 2; k >= 0; --k)
        if (index >= gPlayoffFormat->first[k]) return k;
    return 0;
}

} // namespace

void PLAYOFF_SeriesWinsBefore(const PlayoffRecord *r, int32_t index, int32_t *winsA,
                              int32_t *winsB) {
    PLAYOFF_SelectFormat(r);
    const int32_t round = roundofindex(index);
    const int32_t games = gPlayoffFormat->games[round];
    // Rounds index down to its series' first word. In a round starting at 20 with 7 games a
    // series, index 30 is (30 - 20) % 7 = 3 words in, so the series starts at 27.
    const int32_t first = index - (index - gPlayoffFormat->first[round]) % games;
    *winsA = *winsB = 0;
    // The loop covers the whole series and leaves it to the played flag to pass over games to
    // come; the second bound keeps it inside the record.
    for (int32_t i = first; i < first + games && i < kPlayoffWords; ++i) {
        const uint32_t w = r->games[i];
        // A negative team A marks a word that holds no game.
        if (PGW_TeamA(w) < 0 || !(w & PGW_PLAYED)) continue;
        if (PGW_RunsA(w) > PGW_RunsB(w))
            ++*winsA;
        else
            ++*winsB;
    }
}

void PLAYOFF_NextGame(int32_t) {
    PlayoffRecord *r = PLAYOFF_GetData();
    // A return from the controller screen is a step backwards. Without this branch the game would
    // be set up again and the player sent forward once more.
    if (FESCREEN_GetPrevious() == FESLOT_CHOOSECONTROLLER) {
        r->flags |= 1;
        FESCREEN_Goto(FESLOT_BRACKET2);
        return;
    }
    r->flags &= ~1u;
    gGameOptions.gameMode = uint8_t(GameMode::Playoff);
    PLAYOFF_SelectFormat(r);
    // -1 means no game found yet, which is also the loop's condition, so the scan stops at the
    // first unplayed game.
    int32_t index = -1;
    for (int32_t i = 0; i < kPlayoffWords && index < 0; ++i)
        if (PGW_TeamA(r->games[i]) >= 0 && !(r->games[i] & PGW_PLAYED)) index = i;
    if (index < 0) {
        FESCREEN_Goto(FESLOT_TEAMSELECT);
        return;
    }
    // current is a signed byte, so an index must not exceed 127. It is set before
    // PLAYOFF_ComputeDay, which is handed the record alone.
    r->current = int8_t(index);
    PLAYOFF_ComputeDay(r);
    const int32_t number = PLAYOFF_GameNumber(PLAYOFF_FormatOf(r), index);
    r->flags = SETBITS(r->flags, 13, 16, uint32_t(number));
    debugprintf("PLAYOFF ... series game num %d   (%d, %d)\n", number, PLAYOFF_FormatOf(r), index);

    const int32_t round = roundofindex(index);
    int32_t winsA = 0, winsB = 0;
    PLAYOFF_SeriesWinsBefore(r, index, &winsA, &winsB);
    const int32_t need = gPlayoffFormat->winsNeeded[round];
    // One win short of the series: with four needed, a club qualifies at three. Where one win is
    // enough, both clubs qualify from the start.
    const bool aOneAway = winsA >= need - 1, bOneAway = winsB >= need - 1;

    const uint32_t w = r->games[index];
    const int32_t a = PGW_TeamA(w), b = PGW_TeamB(w);
    const bool bHome = PLAYOFF_IsTeamBHome(round, index) != 0;
    // Translates the record's injury setting to the setup's own numbering; the three-bit field can
    // hold 5 to 7, which fall back to entry 0.
    static const int32_t kInjuries[5] = {4, 0, 3, 2, 1};
    const uint32_t injuries = BITS(r->flags, 20, 22), innings = BITS(r->flags, 23, 26);
    const int32_t dh = int32_t(BITS(r->flags, 27, 29));
    // The home club goes first. A designated hitter setting of 2 is passed as -1, other values as
    // their low bit; the innings field n becomes 2n + 1, so 3 gives 7 and 4 gives 9.
    FEGAME_Setup(bHome ? b : a, bHome ? a : b, -1, dh == 2 ? -1 : (dh & 1),
                 int32_t(2 * innings + 1), kInjuries[injuries < 5 ? injuries : 0], -1);
    const bool homeOneAway = bHome ? bOneAway : aOneAway;
    const bool visitorOneAway = bHome ? aOneAway : bOneAway;
    // Bit 1 belongs to the home club and bit 2 to the visitor; both are cleared first so that the
    // last game's answer does not linger.
    r->flags = (r->flags & ~6u) | (homeOneAway ? 2u : 0u) | (visitorOneAway ? 4u : 0u);

    // The person's pad goes to the side of the club a person manages.
    const int32_t sideA = bHome ? 1 : 0;
    // Side 0 is home, so team A sits on side 1 when B is at home. If a person manages both clubs,
    // A's side is taken.
    const int32_t side = PLAYOFF_IsUserTeam(a) ? sideA : 1 - sideA;
    for (int32_t pad = 0; pad < 8; ++pad)
        if (GAME_GetPadSide(pad) == 0) GAME_SetPadSide(pad, side);

    if (gScreenList == FELIST_POSTSEASON) {
        gScreenListIndex = kPostseasonIndex;
    } else {
        gScreenList = FELIST_PLAYOFFS;
        gScreenListIndex = kStandaloneIndex;
    }
    FESCREEN_Next();
}

int32_t PLAYOFF_ScoreboardFirstInning(int32_t innings) {
    // Integer division moves the window in threes: 9 gives 2 / 3 * 3 = 0 and starts at inning 1,
    // 10 gives 3 and starts at 4. The max holds short games at 1, where the quotient can be
    // negative.
    return std::max((innings - 7) / 3 * 3, 0) + 1;
}

void PLAYOFF_DrawSimScoreboard(int32_t event) {
    if (event == 0) return;
    const PlayoffRecord *r = PLAYOFF_GetData();
    FEMENU_BeginDraw();
    BracketListView v{};
    BRACKET_ListView(&v, r);
    // The current game under the cursor when it is listed.
    for (int32_t h = 0; h < 2; ++h)
        for (int32_t i = 0; i < v.count[h]; ++i)
            if (BRACKET_HalfWord(r, h, v.offsets[h][i]) == r->current) {
                v.half = h;
                // A half shows two games, so the top row stops two before the end: game 4 of five
                // gives first 3 and row 1.
                v.first[h] = std::max(0, std::min(i, v.count[h] - 2));
                v.row[h] = i - v.first[h];
            }
    BRACKET_DrawGameBoxes(v, 0);

    constexpr int32_t x = 40, y = 60, column = 14;
    // The scoreboard's ground covers the bracket's names and lines above the game boxes (at
    // 134) from edge to edge: a smaller box left the ends of the names it half covered.
    FEDRAW_FillRect(0, y - 14, 320, 134 - 2 - (y - 14), kBlack);
    char text[96];
    STATFMT_Date(text, SEASON_CurrentGameDay(), 0);
    FETEXT_PrintColour(x, y - 12, text, kWhite);
    const int32_t home = GAME_GetSideTeam(0), visitor = GAME_GetSideTeam(1);
    // The clubs' nicknames, or both clubs' abbreviations where a nickname would reach the first
    // inning's figure.
    char names[2][64];
    TEXT_CopyUpper(FE_Club(visitor).nickname, names[0]);
    TEXT_CopyUpper(FE_Club(home).nickname, names[1]);
    if (std::max(FETEXT_Width(names[0]), FETEXT_Width(names[1])) > 70 - 4) {
        TEXT_CopyUpper(FE_Club(visitor).abbrev, names[0]);
        TEXT_CopyUpper(FE_Club(home).abbrev, names[1]);
    }
    FETEXT_PrintColour(x, y + 12, names[0], kWhite);
    FETEXT_PrintColour(x, y + 24, names[1], kWhite);
    const int32_t played = gMatch.inning;
    const int32_t firstInning = PLAYOFF_ScoreboardFirstInning(played);
    for (int32_t c = 0; c < 9; ++c) {
        const int32_t inning = firstInning + c, cx = x + 70 + column * c;
        std::snprintf(text, sizeof text, "%d", inning);
        FETEXT_PrintColour(cx, y, text, gFEBarColours.highlight);
        // The inning number is already drawn here, so innings to come keep their heading with no
        // figure; the last test keeps the index inside lineScore.
        if (event == FLOWEVENT_FIRSTCALL || inning > played || inning > kLineScoreInnings) continue;
        std::snprintf(text, sizeof text, "%d", gMatch.lineScore[1][inning - 1]);
        FETEXT_PrintColour(cx, y + 12, text, kWhite);
        // The home half of the inning being played has not come while the visitors bat.
        if (inning == played && gMatch.battingSideNo == 1) continue;
        std::snprintf(text, sizeof text, "%d", gMatch.lineScore[0][inning - 1]);
        FETEXT_PrintColour(cx, y + 24, text, kWhite);
    }
    const char *heads[3] = {"R", "H", "E"};
    const int32_t fields[3] = {TALLY_RUNS, TALLY_HITS, TALLY_ERRORS};
    for (int32_t k = 0; k < 3; ++k) {
        // The totals follow the nine inning columns: 40 + 70 + 14 * 9 + 4 puts R at 240, H at 254
        // and E at 268.
        const int32_t cx = x + 70 + column * (9 + k) + 4;
        FETEXT_PrintColour(cx, y, heads[k], gFEBarColours.highlight);
        std::snprintf(text, sizeof text, "%d", gMatch.tally[1][fields[k]]);
        FETEXT_PrintColour(cx, y + 12, text, kWhite);
        std::snprintf(text, sizeof text, "%d", gMatch.tally[0][fields[k]]);
        FETEXT_PrintColour(cx, y + 24, text, kWhite);
    }
    if (event == FLOWEVENT_GAMEOVER) {
        const int32_t homeRuns = gMatch.tally[0][TALLY_RUNS];
        const int32_t visitorRuns = gMatch.tally[1][TALLY_RUNS];
        if (homeRuns != visitorRuns) {
            char name[64];
            TEXT_CopyUpper(FE_Club(homeRuns > visitorRuns ? home : visitor).nickname, name);
            std::snprintf(text, sizeof text, "%s %s", name, "WIN!");
            FETEXT_PrintColour(x + 120, y - 12, text, gFEInterfaceColours.highlight);
        }
    }
    FEMENU_EndDraw();
    FESCREEN_BeginFrame(&gFEInput);
    FESCREEN_EndFrame(&gFEInput);
}
