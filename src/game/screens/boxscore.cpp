/*
 * Picks the player honoured after a game, builds the line score and the batting and pitching
 * tables from the match record, and shows them on three pages: batting, pitching and award.
 * RESULTS_BoxScore owns the run: it loads the art, picks the award once, then loops, with input
 * changing a BoxScoreState and setting its redraw flag, and drawing reading that state back. The
 * row builders decide who is listed, and the drawing code asks them again on each redraw, so
 * scroll range and tables follow the same rules. Side 1 is drawn first or leftmost throughout.
 */
#include "game/screens/boxscore.h"

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescheme.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/frontend/feslider.h"
#include "game/frontend/fetext.h"
#include "game/frontend/pict.h"
#include "game/league/gamelineup.h"
#include "game/league/namefit.h"
#include "game/league/options.h"
#include "game/league/playerinfo_words.h"
#include "game/league/playoff.h"
#include "game/league/statget.h"
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "game/play/figure.h"
#include "game/play/matchstate.h"
#include "lib/font/text.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kGame = 1;   // the statistics selector of this game's record
constexpr int32_t kSeason = 0; // and of the season copy

// Masks the side to 0 or 1 but takes the slot as it comes, so callers keep the slot below
// ListCount.
bool Appeared(int32_t side, int32_t slot) {
    return STATS_ReadField(gMatch.stats.batters[side & 1][slot].rec[0].words, kGamePlayedMarker) !=
           0;
}

// A slot without a lineup entry gives 0, which kPositions reads as catcher. Code 1 is the pitcher,
// the value tested throughout to tell pitchers from the rest.
int32_t PositionCode(int32_t side, int32_t slot) {
    const LineupEntry *e = LINEUP_Entry(side, slot);
    return e ? int32_t(PLAYERINFO_PositionCode(*e)) : 0;
}

// The cap matters as much as the count: the row, order and listed arrays hold kBoxListMax entries
// and are filled from slots below this figure.
int32_t ListCount(int32_t side) {
    return std::min<int32_t>(gMatch.lineups.lineupCount[side & 1], kBoxListMax);
}

const char *Name(int32_t side, int32_t slot) {
    return gMatch.lineups.names[side & 1][slot];
}

// The surname: the text after the last space.
const char *Surname(const char *name) {
    const char *space = std::strrchr(name, ' ');
    return space ? space + 1 : name;
}

// Compares surnames first and whole names only on a tie, so "B. JONES" comes before "A. SMITH",
// and "A. SMITH" before "B. SMITH". A name without a space counts as its own surname.
bool NameBefore(const char *a, const char *b) {
    const int c = std::strcmp(Surname(a), Surname(b));
    return c != 0 ? c < 0 : std::strcmp(a, b) < 0;
}

// Weighs a player's game for the award. Two singles, a run and a batted-in run give 2*3 + 1 + 2 =
// 9, and 14 if his side has more runs. The side must already be 0 or 1, since the other side is
// found as 1 - side.
int32_t Score(int32_t side, int32_t slot) {
    int32_t s = 3 * STATS_GetSingles(side, slot, kGame, STATMODE_TOTAL) +
                4 * STATS_GetDoubles(side, slot, kGame, STATMODE_TOTAL) +
                5 * STATS_GetTriples(side, slot, kGame, STATMODE_TOTAL) +
                11 * STATS_GetHomeRuns(side, slot, kGame, STATMODE_TOTAL) +
                STATS_GetRuns(side, slot, kGame) + 2 * STATS_GetStolenBases(side, slot, kGame) +
                2 * STATS_GetRBIs(side, slot, kGame);
    if (gMatch.tally[side][TALLY_RUNS] > gMatch.tally[1 - side][TALLY_RUNS]) s += 5;
    // Pitchers add to their batting points rather than replacing them: a win with 8 strikeouts
    // brings 5 + 8 = 13 more, on top of the 5 for the side that leads.
    if (PositionCode(side, slot) == 1) {
        if (STATS_GetWins(side, slot, kGame)) s += 5;
        if (STATS_GetSaves(side, slot, kGame)) s += 5;
        s += STATS_GetPitcherStrikeouts(side, slot, kGame);
    }
    return s;
}

// A season counts as playoffs only once its post-season has begun. This decides whether a series
// award is looked for at all.
bool PlayoffGame() {
    const GameMode mode = OPTIONS_GameMode();
    return mode == GameMode::Playoff || (mode == GameMode::Season && gGameOptions.seasonPostBegun);
}

// ---- the screen ------------------------------------------------------------------------------

const char *const kAwardTitles[4] = {"PLAYER OF THE GAME", "CHAMPIONSHIP SERIES MVP", nullptr,
                                     "ALL-STAR GAME MVP"};
// Indexed by position code, so the order is fixed: entry 1 must stay the pitcher to agree with the
// tests on code 1.
const char *const kPositions[10] = {"CATCHER",     "PITCHER",          "1ST BASE",   "2ND BASE",
                                    "SHORT STOP",  "3RD BASE",         "LEFT FIELD", "CENTER FIELD",
                                    "RIGHT FIELD", "DESIGNATED HITTER"};

using Art = BoxScoreArt;
using Award = BoxAward;

// Resetting the whole struct also drops the shape pointers, the font and the pictureTried mark, so
// nothing refers to the released blocks and a second call releases nothing.
void FreeArt(Art &art) {
    if (art.pictureBank) PICT_Free(&art.pictureBank);
    if (art.archive) purgemem(art.archive);
    art = Art{};
}

// The up and down arrow buttons above and below the slider's track.
constexpr int32_t kSliderX = 306, kSliderY = 70, kSliderHeight = 110;
constexpr int32_t kArrowUp = 1, kArrowDown = 2;

// A nonzero small wins over the archive's own font; that font is used only when it was loaded and
// small is zero.
void SelectFont(const Art &art, int32_t small) {
    if (art.fontLoaded && !small)
        FETEXT_SelectFont(art.font);
    else
        FETEXT_SelectCommonFont(small ? 0 : 1);
}

// No size is passed along, so the buffer must have room for the whole nickname; the callers here
// give 64 bytes.
void TeamName(int32_t side, char *out) {
    TEXT_CopyUpper(FE_Club(GAME_GetSideTeam(side)).nickname, out);
}

void Number(char *text, size_t size, int32_t v) {
    std::snprintf(text, size, "%d", v);
}

// The line score at the page's top, the second side first.
int32_t DrawLineScore(int32_t top) {
    BoxLineScore ls;
    RESULTS_LineScore(&ls);
    constexpr int32_t kNameX = 8, kFirstX = 104, kCell = 16, kRow = 10;
    // Columns count from the first inning shown, not from inning 1: with innings 10 to 12 on show,
    // inning 10 stands at x 104 and inning 12 at 104 + 2*16 = 136.
    for (int32_t i = ls.first; i <= ls.last; ++i) {
        char text[8];
        Number(text, sizeof text, i);
        FETEXT_PrintCentred(kFirstX + (i - ls.first) * kCell, top, text, 1);
    }
    const char *totals[3] = {"R", "H", "E"};
    // The totals keep the place after nine inning columns however few are filled: R stands at 104
    // + 9*16 + 6 = 254, H at 270 and E at 286.
    for (int32_t t = 0; t < 3; ++t)
        FETEXT_PrintCentred(kFirstX + (9 + t) * kCell + 6, top, totals[t], 1);
    for (int32_t row = 0; row < 2; ++row) {
        const int32_t side = 1 - row, y = top + (row + 1) * kRow;
        char name[64];
        TeamName(side, name);
        // A nickname that would reach the first inning's figure is set in the boxes' smaller
        // face (the widest, THOROUGHBREDS, fits in it).
        constexpr int32_t kRoom = kFirstX - kCell / 2 - kNameX - 2;
        // The current font is remembered because the smaller face may be selected for the name
        // alone; without the restore below, this row's figures and all that follows would be
        // printed in it.
        const font *saved = reinterpret_cast<const font *>(textstate.font);
        const size_t savedSize = textstate.fontsize;
        if (FETEXT_Width(name) > kRoom && gFEBoxFont.data) FETEXT_SelectFont(gFEBoxFont);
        FETEXT_Print(kNameX, y, name, 2);
        if (saved) setfont(saved, savedSize);
        for (int32_t i = 0; i <= ls.last - ls.first; ++i)
            FETEXT_PrintCentred(kFirstX + i * kCell, y, ls.cells[side][i], 2);
        for (int32_t t = 0; t < 3; ++t) {
            char text[8];
            Number(text, sizeof text, ls.totals[side][t]);
            FETEXT_PrintCentred(kFirstX + (9 + t) * kCell + 6, y, text, 2);
        }
    }
    // The y where the page's own content starts: one row of heads and two of teams at 10 units
    // each, plus a gap of 4, so 34 below top.
    return top + 3 * kRow + 4;
}

// Half the font's height plus one unit of space, never under 8: a text height of 18 gives 10,
// while 12 would give 7 and is raised to 8.
int32_t RowHeight() {
    return std::max(8, textheight() / 2 + 1);
}

// A side's batting table from x: name, AB, R, H, RBI, HR, then the totals. The two sides'
// tables stand side by side, the second side's first.
int32_t DrawBatting(int32_t side, int32_t x, int32_t top, int32_t firstRow) {
    uint8_t rows[kBoxListMax];
    // The rows are rebuilt on each draw, in the order and with the omissions RESULTS_BattingRows
    // decides; firstRow is an index into this list, not a roster slot.
    const int32_t n = RESULTS_BattingRows(side, rows);
    const int32_t h = RowHeight();
    // Wide enough that a two-figure total stands clear of its neighbour ("7 11", not "711").
    const int32_t columns[5] = {x + 70, x + 86, x + 102, x + 124, x + 142};
    const char *heads[5] = {"AB", "R", "H", "RBI", "HR"};
    char team[64];
    TeamName(side, team);
    FETEXT_Print(x, top, team, 1);
    for (int32_t c = 0; c < 5; ++c)
        FETEXT_PrintRight(columns[c], top + h, heads[c], 1);
    int32_t sums[5] = {};
    for (int32_t r = 0; r < n; ++r) {
        const int32_t slot = rows[r];
        const int32_t v[5] = {
            STATS_GetAtBats(side, slot, kGame, STATMODE_TOTAL), STATS_GetRuns(side, slot, kGame),
            STATS_GetHits(side, slot, kGame, STATMODE_TOTAL), STATS_GetRBIs(side, slot, kGame),
            STATS_GetHomeRuns(side, slot, kGame, STATMODE_TOTAL)};
        // Summed before the visibility test, so TOTAL covers the whole side and stays the same
        // while the list scrolls.
        for (int32_t c = 0; c < 5; ++c)
            sums[c] += v[c];
        // The upper bound is inclusive, so up to kBoxVisibleRows + 1 players are drawn; the TOTAL
        // line's position uses the same figure and must change with it.
        if (r < firstRow || r > firstRow + kBoxVisibleRows) continue;
        // The 2 leaves room for the team name and the column heads, so the first visible player
        // stands two rows below top.
        const int32_t y = top + (r - firstRow + 2) * h;
        char name[kFitNameSize];
        TEXT_FitName(name, Name(side, slot), 56);
        FETEXT_Print(x, y, name, 2);
        for (int32_t c = 0; c < 5; ++c) {
            char text[8];
            Number(text, sizeof text, v[c]);
            FETEXT_PrintRight(columns[c], y, text, 2);
        }
    }
    // TOTAL follows directly after the last player drawn. With four players and no scrolling they
    // take rows 2 to 5 and TOTAL row 6, as long as all four fit.
    const int32_t y = top + (std::min(n - firstRow, kBoxVisibleRows + 1) + 2) * h;
    FETEXT_Print(x, y, "TOTAL", 1);
    for (int32_t c = 0; c < 5; ++c) {
        char text[8];
        Number(text, sizeof text, sums[c]);
        FETEXT_PrintRight(columns[c], y, text, 1);
    }
    return y + h + 4;
}

// Built like DrawBatting, with the same scrolling and the same place for TOTAL, but the first
// column holds outs and is turned into innings only when printed.
int32_t DrawPitching(int32_t side, int32_t x, int32_t top, int32_t firstRow) {
    uint8_t rows[kBoxListMax];
    const int32_t n = RESULTS_PitchingRows(side, rows);
    const int32_t h = RowHeight();
    // Two-figure counts and the two-letter heads each stand clear of their neighbours; the
    // second side's last column still ends before the slider (at 306).
    const int32_t columns[6] = {x + 62, x + 77, x + 92, x + 108, x + 124, x + 141};
    const char *heads[6] = {"IP", "H", "R", "BB", "SO", "HR"};
    char team[64];
    TeamName(side, team);
    FETEXT_Print(x, top, team, 1);
    for (int32_t c = 0; c < 6; ++c)
        FETEXT_PrintRight(columns[c], top + h, heads[c], 1);
    int32_t sums[6] = {};
    auto print = [&](const int32_t v[6], int32_t y, int32_t colour) {
        char text[16];
        // Outs become innings and left-over outs: 20 outs print as "6.2". Because the sums add
        // outs and not printed innings, pitchers with 17 and 10 outs total 27 and read "9.0".
        std::snprintf(text, sizeof text, "%d.%d", v[0] / 3, v[0] % 3);
        FETEXT_PrintRight(columns[0], y, text, colour);
        for (int32_t c = 1; c < 6; ++c) {
            Number(text, sizeof text, v[c]);
            FETEXT_PrintRight(columns[c], y, text, colour);
        }
    };
    for (int32_t r = 0; r < n; ++r) {
        const int32_t slot = rows[r];
        const int32_t v[6] = {STATS_GetOutsPitched(side, slot, kGame),
                              STATS_GetHitsAllowed(side, slot, kGame),
                              STATS_GetRunsAllowed(side, slot, kGame),
                              STATS_GetPitcherWalks(side, slot, kGame),
                              STATS_GetPitcherStrikeouts(side, slot, kGame),
                              STATS_GetHomeRunsAllowed(side, slot, kGame)};
        for (int32_t c = 0; c < 6; ++c)
            sums[c] += v[c];
        if (r < firstRow || r > firstRow + kBoxVisibleRows) continue;
        const int32_t y = top + (r - firstRow + 2) * h;
        char name[kFitNameSize];
        TEXT_FitName(name, Name(side, slot), 42);
        FETEXT_Print(x, y, name, 2);
        print(v, y, 2);
    }
    const int32_t y = top + (std::min(n - firstRow, kBoxVisibleRows + 1) + 2) * h;
    FETEXT_Print(x, y, "TOTAL", 1);
    print(sums, y, 1);
    return y + h + 4;
}

// The award page's lists: the game's labels right of the player's picture (32 units wide from
// x 20), the season's beside the game's values, its values right-aligned at the page's edge.
constexpr int32_t kFiguresX = 60, kSeasonGap = 8, kSeasonValueX = 316;

// Both lists of the award page use this with the same y and a step of 14, so their rows line up
// across the page.
void DrawFigures(const BoxFigureList &list, int32_t x, int32_t valueX, int32_t y) {
    for (int32_t i = 0; i < list.count; ++i, y += 14) {
        FETEXT_Print(x, y, list.labels[i], 1);
        FETEXT_PrintRight(valueX, y, list.values[i], 2);
    }
}

// Draws the title, then the picture, name and position on the left and right, and the figures
// beneath. The title comes before the player test, so a game without a chosen player still shows
// its heading.
void DrawAward(const Award &a, Art &art, int32_t top) {
    const char *title = a.kind >= 0 && a.kind < 4 ? kAwardTitles[a.kind] : nullptr;
    if (title) FETEXT_PrintCentred(160, top, title, 1);
    if (a.player < 0) return;
    const int32_t side = a.side, slot = a.player;
    // Called on every redraw; the art remembers that it was tried, so the picture is read at most
    // once.
    RESULTS_LoadPicture(&art, a);
    // The all-star game's award shows its art, the others the player's picture.
    if (a.kind == AWARD_ALLSTARMVP && art.allStar.s)
        FEDRAW_Shape(art.allStar.s, 20, top + 14);
    else if (art.picture)
        FEDRAW_Shape(art.picture, 20, top + 14);
    char uniform[8] = "";
    LINEUP_FormatUniformNumber(side, slot, uniform);
    char line[64];
    std::snprintf(line, sizeof line, "%s %s", uniform, Name(side, slot));
    FETEXT_Print(110, top + 14, line, 2);
    // A code outside the table falls back to entry 0, and the column choice below then treats the
    // player as a non-pitcher.
    const int32_t position = a.position >= 0 && a.position < 10 ? a.position : 0;
    FETEXT_Print(110, top + 28, kPositions[position], 1);
    // The figures from y 111, or below the position when the line score reaches past it.
    const int32_t y = std::max(111, top + 42);
    BoxFigureList game, season;
    RESULTS_AwardFigures(a, &game, &season);
    // The pitcher's labels, such as "HOME RUNS ALLOWED", are longer, so his game values end at 217
    // instead of 177. The season list starts 8 further right, at 225 or 185.
    const int32_t valueX = position == 1 ? 217 : 177;
    DrawFigures(game, kFiguresX, valueX, y);
    DrawFigures(season, valueX + kSeasonGap, kSeasonValueX, y);
}

} // namespace

// Draws one whole page between FEMENU_BeginDraw and FEMENU_EndDraw and returns the length of the
// longer batting list, whichever page is shown. Without art it returns 0 before drawing begins, so
// the pair stays balanced.
int32_t RESULTS_DrawPage(int32_t page, int32_t firstRow, BoxScoreArt *artp, const BoxAward &award) {
    if (!artp) return 0;
    Art &art = *artp;
    const BoxScoreState s{page, firstRow, 0, 0, 0};
    uint8_t rows[kBoxListMax];
    const int32_t longer = std::max(RESULTS_BattingRows(0, rows), RESULTS_BattingRows(1, rows));
    FEMENU_BeginDraw();
    const int32_t top = FESCREEN_BandRows() / 2;
    // Clears the area between the bands first, since a shorter table or another page would
    // otherwise leave the previous text standing.
    FEDRAW_FillRect(0, top, 320, FESCREEN_MiddleRows() / 2, gFEScreenColours.background);
    SelectFont(art, 1);
    // Names are fitted by the pixels of the font they are printed in.
    TEXT_SetWidthFunction(textpixels);
    int32_t y = DrawLineScore(top + 4);
    if (s.page < 2) {
        // The logo between the team names and the innings.
        if (art.logo.s) FEDRAW_ShapeAlt(art.logo.s, 88 - art.logo.width / 4, top + 8);
        for (int32_t side = 1; side >= 0; --side) {
            const int32_t x = side ? 6 : 158;
            if (s.page == 0)
                DrawBatting(side, x, y, s.firstRow);
            else
                DrawPitching(side, x, y, s.firstRow);
        }
    } else {
        DrawAward(award, art, y);
    }
    // Undoes the pixel measure set above, so that text fitted elsewhere does not go on using it.
    TEXT_SetWidthFunction(nullptr);
    FEMENU_EndDraw();
    return longer;
}

namespace {

// Appends one row and silently drops it when the list is full. The label is kept as a pointer, so
// it must outlive the list, as the literals passed here do. The value is cut to its field's size.
// Formats that use one figure or none simply ignore the remaining arguments.
void AddFigure(BoxFigureList *list, const char *label, const char *format, int32_t a,
               int32_t b = 0) {
    if (list->count >= kBoxFigureRows) return;
    list->labels[list->count] = label;
    std::snprintf(list->values[list->count], sizeof list->values[0], format, int(a), int(b));
    ++list->count;
}

void AddCount(BoxFigureList *list, const char *label, int32_t value) {
    AddFigure(list, label, "%d", value);
}

} // namespace

// Fills the two lists in locals and copies them out at the end, so either pointer may be null.
// Position 1 selects the pitching figures and any other code the batting ones; with no player both
// lists come back empty.
void RESULTS_AwardFigures(const BoxAward &a, BoxFigureList *game, BoxFigureList *season) {
    BoxFigureList g{}, s{};
    const int32_t side = a.side, slot = a.player;
    if (slot >= 0 && a.position == 1) {
        const int32_t outs = STATS_GetOutsPitched(side, slot, kGame);
        // Whole innings are shown without a fraction, unlike in the pitching table: 18 outs read
        // "6" here and 20 outs "6.2".
        if (outs % 3)
            AddFigure(&g, "INNINGS PLAYED", "%d.%d", outs / 3, outs % 3);
        else
            AddCount(&g, "INNINGS PLAYED", outs / 3);
        AddCount(&g, "HITS ALLOWED", STATS_GetHitsAllowed(side, slot, kGame));
        AddCount(&g, "RUNS ALLOWED", STATS_GetRunsAllowed(side, slot, kGame));
        AddCount(&g, "BASE ON BALLS", STATS_GetPitcherWalks(side, slot, kGame));
        AddCount(&g, "STRIKE OUTS", STATS_GetPitcherStrikeouts(side, slot, kGame));
        AddCount(&g, "HOME RUNS ALLOWED", STATS_GetHomeRunsAllowed(side, slot, kGame));
        AddCount(&s, "WINS", STATS_GetWins(side, slot, kSeason));
        AddCount(&s, "LOSSES", STATS_GetLosses(side, slot, kSeason));
        // Hundredths of nine innings' runs; none without an out.
        const int32_t seasonOuts = STATS_GetOutsPitched(side, slot, kSeason);
        // 2700 is 27 outs in nine innings times 100 for the two decimals. With 10 runs in 81 outs,
        // 27000 / 81 gives 333, shown as "3.33". The product is taken in 64 bits so that it cannot
        // overflow before the division.
        const int64_t era =
            seasonOuts > 0 ? int64_t(2700) * STATS_GetRunsAllowed(side, slot, kSeason) / seasonOuts
                           : 0;
        // Capped at 999.99, which also makes the narrowing to 32 bits lossless.
        const int32_t hundredths = int32_t(std::min<int64_t>(era, 99999));
        AddFigure(&s, "ERA", "%d.%02d", hundredths / 100, hundredths % 100);
        AddCount(&s, "SAVES", STATS_GetSaves(side, slot, kSeason));
        AddCount(&s, "STRIKEOUTS", STATS_GetPitcherStrikeouts(side, slot, kSeason));
    } else if (slot >= 0) {
        AddCount(&g, "AT BATS", STATS_GetAtBats(side, slot, kGame, STATMODE_TOTAL));
        AddCount(&g, "RUNS", STATS_GetRuns(side, slot, kGame));
        AddCount(&g, "HITS", STATS_GetHits(side, slot, kGame, STATMODE_TOTAL));
        AddCount(&g, "RBI", STATS_GetRBIs(side, slot, kGame));
        AddCount(&g, "HOME RUNS", STATS_GetHomeRuns(side, slot, kGame, STATMODE_TOTAL));
        // Thousandths; a perfect season reads "1.000".
        const int32_t atBats = STATS_GetAtBats(side, slot, kSeason, STATMODE_TOTAL);
        const int32_t hits = STATS_GetHits(side, slot, kSeason, STATMODE_TOTAL);
        // Rounds down: 50 hits in 180 at-bats give 277, shown as ".277". The three-digit format
        // keeps leading zeros, so 1 hit in 18 gives 55 and reads ".055". Without an at-bat the
        // average is ".000".
        const int32_t average =
            atBats > 0 ? int32_t(std::min<int64_t>(int64_t(hits) * 1000 / atBats, 1000)) : 0;
        if (average >= 1000)
            AddFigure(&s, "AVERAGE", "1.000", 0);
        else
            AddFigure(&s, "AVERAGE", ".%3.3d", average);
        AddCount(&s, "HOMERUNS", STATS_GetHomeRuns(side, slot, kSeason, STATMODE_TOTAL));
        AddCount(&s, "RBI", STATS_GetRBIs(side, slot, kSeason));
        AddCount(&s, "HITS", hits);
        AddCount(&s, "STOLEN BASES", STATS_GetStolenBases(side, slot, kSeason));
    }
    if (game) *game = g;
    if (season) *season = s;
}

// Overwrites the struct without releasing what it held, so one already loaded must go through
// FreeArt first. The archive is kept in it for that later release.
void RESULTS_LoadArt(void *archive, BoxScoreArt *art) {
    if (!art) return;
    *art = BoxScoreArt{};
    art->archive = archive;
    // With no archive the struct stays cleared, which the drawing code allows for by testing each
    // shape before using it.
    if (!archive) return;
    const uint8_t *bank = FEART_LoadFile(archive, "boxscore.psh");
    FEART_LocateShapes(bank, "unorufocudow", art->up);
    FEART_LocateShapes(bank, "dnordfocddow", art->down);
    FEART_LocateShapes(bank, "logo", &art->logo);
    FEART_LocateShapes(bank, "sbar", &art->track);
    FEART_LocateShapes(bank, "sbut", &art->button);
    FEART_LocateShapes(FEART_LoadFile(archive, "asmvp.psh"), "0000", &art->allStar);
    FEART_LocateShapes(FEART_LoadFile(archive, "batt.psh"), "batt", &art->bat);
    art->fontLoaded = FEART_LoadFont(archive, "hacht24.pfn", &art->font);
}

// Returns 1 when a picture is at hand. The result belongs to the first award asked for: later
// calls with the same art give that picture again, even for another player.
int32_t RESULTS_LoadPicture(BoxScoreArt *art, const BoxAward &award) {
    if (!art || award.player < 0) return 0;
    // Once: the picture comes through the player file; without it there is none.
    if (!art->picture && !art->pictureTried && STOCK_IsLoaded()) {
        int32_t kind = 0;
        PICT_LoadPlayer(&art->pictureBank, &art->picture, GAME_GetSideTeam(award.side),
                        award.player, &kind);
    }
    // Set even when the player file was not loaded or no picture came, so a failed attempt is not
    // repeated on each redraw.
    art->pictureTried = 1;
    return art->picture ? 1 : 0;
}

// In a playoff game the series award is used if PLAYOFF_SeriesMvp returns 1; otherwise the highest
// Score among those who appeared wins. Each output pointer may be null. If nobody appeared, player
// stays -1, which the award page takes as no player.
void RESULTS_PickPlayerOfGame(int32_t *kind, int32_t *side, int32_t *player, int32_t *position) {
    Award a{AWARD_PLAYEROFGAME, 0, -1, 0};
    int seed = 0, which = 0, slot = 0, code = 0;
    if (PlayoffGame() && PLAYOFF_SeriesMvp(&seed, &which, &slot, &code) == 1) {
        a = Award{AWARD_SERIESMVP, which & 1, slot, code};
    } else {
        if (OPTIONS_GameMode() == GameMode::AllStar) a.kind = AWARD_ALLSTARMVP;
        // Starts below zero so that a player who appeared but scored 0 can still be chosen.
        int32_t best = -1;
        for (int32_t s = 1; s >= 0; --s) {
            for (int32_t p = 0; p < ListCount(s); ++p) {
                if (!Appeared(s, p)) continue;
                const int32_t score = Score(s, p);
                // Only a higher score replaces the leader, so on a tie side 1 goes before side 0,
                // and within a side the lower slot wins.
                if (score <= best) continue;
                best = score;
                a.side = s;
                a.player = p;
                a.position = PositionCode(s, p);
            }
        }
    }
    if (kind) *kind = a.kind;
    if (side) *side = a.side;
    if (player) *player = a.player;
    if (position) *position = a.position;
}

// Writes the side's roster slots, the current batting order first and then the others who
// appeared, by surname, and returns their number. The listed marks let each slot in once, so the
// result cannot outgrow the array.
int32_t RESULTS_ListOrder(uint8_t order[kBoxListMax], int32_t side) {
    side &= 1;
    const int32_t count = ListCount(side);
    bool listed[kBoxListMax] = {};
    int32_t n = 0;
    for (int32_t k = 0; k < 9; ++k) {
        const FieldPlayer *f = MATCH_Player(side, gMatch.lineups.battingOrder[side][k] % 10);
        if (!f) continue;
        const int32_t slot = FIG_RosterSlot(f);
        // Skips a player whose slot lies outside the list or is already in it. Those taken here
        // are not tested for having appeared, which is why RESULTS_BattingRows tests again.
        if (slot < 0 || slot >= count || listed[slot]) continue;
        listed[slot] = true;
        order[n++] = uint8_t(slot);
    }
    // The others who appeared, each pick the smallest name left.
    for (;;) {
        int32_t pick = -1;
        for (int32_t slot = 0; slot < count; ++slot) {
            if (listed[slot] || !Appeared(side, slot)) continue;
            if (pick < 0 || NameBefore(Name(side, slot), Name(side, pick))) pick = slot;
        }
        // Each pass marks one more slot as listed, so the loop ends after at most count picks and
        // one empty pass.
        if (pick < 0) break;
        listed[pick] = true;
        order[n++] = uint8_t(pick);
    }
    return n;
}

// Fills the innings cells and the runs, hits and errors of both sides. Only the current group of
// nine innings gets cells, while the totals come from the match tally and cover the whole game.
void RESULTS_LineScore(BoxLineScore *out) {
    if (!out) return;
    *out = BoxLineScore{};
    const int32_t n = std::clamp<int32_t>(gMatch.inning, 1, kLineScoreInnings);
    // Integer division finds the group of nine: inning 9 gives 8 / 9 * 9 + 1 = 1, inning 10 gives
    // 10, and inning 12 also gives 10, so innings 10 to 12 are shown. The cell index therefore
    // stays between 0 and 8.
    out->first = (n - 1) / 9 * 9 + 1;
    out->last = n;
    for (int32_t i = out->first; i <= n; ++i) {
        for (int32_t side = 0; side < 2; ++side) {
            char *cell = out->cells[side][i - out->first];
            // Side 0's last inning shows "X" instead of a number when it did not bat in it;
            // earlier innings and side 1 show their runs.
            if (side == 0 && i == n && !gMatch.homeBattedLast)
                std::snprintf(cell, 4, "X");
            else
                std::snprintf(cell, 4, "%d", gMatch.lineScore[side][i - 1] % 100);
        }
    }
    const int tally[3] = {TALLY_RUNS, TALLY_HITS, TALLY_ERRORS};
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t t = 0; t < 3; ++t)
            out->totals[side][t] = gMatch.tally[side][tally[t]];
}

// Takes RESULTS_ListOrder's order and drops those who did not appear. With the designated hitter
// in use a pitcher is dropped too, unless he has an at-bat in this game.
int32_t RESULTS_BattingRows(int32_t side, uint8_t rows[kBoxListMax]) {
    uint8_t order[kBoxListMax];
    const int32_t count = RESULTS_ListOrder(order, side);
    const bool dh = gGameOptions.dhThisGame != 0;
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t slot = order[i];
        if (!Appeared(side, slot)) continue;
        if (dh && PositionCode(side, slot) == 1 &&
            STATS_GetAtBats(side, slot, kGame, STATMODE_TOTAL) == 0)
            continue;
        rows[n++] = uint8_t(slot);
    }
    return n;
}

// Lists pitchers by roster slot, not by batting order or time of entry.
int32_t RESULTS_PitchingRows(int32_t side, uint8_t rows[kBoxListMax]) {
    side &= 1;
    int32_t n = 0;
    for (int32_t slot = 0; slot < ListCount(side); ++slot) {
        if (gMatch.stats.pitcherIndex[side][slot] == kNoPitcherIndex) continue;
        // Both counts must be zero to leave a pitcher out: one who faced batters without getting
        // an out stays in, so that the hits and runs he allowed are part of the totals.
        if (STATS_GetBattersFaced(side, slot, kGame) == 0 &&
            STATS_GetOutsPitched(side, slot, kGame) == 0)
            continue;
        rows[n++] = uint8_t(slot);
    }
    return n;
}

// Applies one button to the state and leaves drawing to the caller through redraw. The value is
// compared whole, so a combination of buttons matches no case. The rows field must be set
// beforehand, as it gives the scroll range.
void RESULTS_Input(BoxScoreState *s, int32_t buttons) {
    if (!s) return;
    const int32_t range = s->rows - kBoxVisibleRows;
    switch (buttons) {
    case FEBTN_UP:
        if (s->page < 2 && range > 0 && s->firstRow > 0) {
            --s->firstRow;
            FE_Sound(FESOUND_ROW);
            s->redraw = 1;
        }
        break;
    case FEBTN_DOWN:
        // The first row stops at range: with three rows more than kBoxVisibleRows it runs from 0
        // to 3. The award page does not scroll.
        if (s->page < 2 && range > 0 && s->firstRow < range) {
            ++s->firstRow;
            FE_Sound(FESOUND_ROW);
            s->redraw = 1;
        }
        break;
    case FEBTN_ACCEPT:
    case FEBTN_ACCEPT2:
        // Accept walks from page 0 through 1 to 2 and finishes there; back only returns as far as
        // page 0. Each change of page starts again at the top row.
        if (s->page == 2) {
            FE_Sound(FESOUND_ACCEPT);
            s->done = 1;
        } else {
            ++s->page;
            s->firstRow = 0;
            FE_Sound(FESOUND_STEP);
            s->redraw = 1;
        }
        break;
    case FEBTN_BACK:
        if (s->page > 0) {
            --s->page;
            s->firstRow = 0;
            FE_Sound(FESOUND_STEP);
            s->redraw = 1;
        }
        break;
    default: break;
    }
}

namespace {

// What outside tools read of a page drawn, with the front end's trace on: the page, the line
// score as drawn (the second side first: its name, its innings' cells, runs, hits and errors)
// and, on the award page, its title.
void TracePage(int32_t page, const Award &award) {
    if (plat::frontendtrace() <= 0) return;
    const plat::TraceLine lines;
    std::printf("front end: box score page %d\n", int(page));
    BoxLineScore ls;
    RESULTS_LineScore(&ls);
    for (int32_t side = 1; side >= 0; --side) {
        char name[64];
        TeamName(side, name);
        std::printf("front end: box score line %d-%d %s:", int(ls.first), int(ls.last), name);
        for (int32_t i = 0; i <= ls.last - ls.first; ++i)
            std::printf(" %s", ls.cells[side][i]);
        std::printf(" | %d %d %d\n", int(ls.totals[side][0]), int(ls.totals[side][1]),
                    int(ls.totals[side][2]));
    }
    const char *title = award.kind >= 0 && award.kind < 4 ? kAwardTitles[award.kind] : nullptr;
    if (page == 2 && title) std::printf("front end: box score title %s\n", title);
    // Flushed at once, so a program reading the output gets the page's lines while the screen is
    // still open.
    std::fflush(stdout);
}

} // namespace

// Runs the screen from loading to release and returns when it closes. Demo games and practice
// return before anything is loaded, so there is nothing to release on that path.
void RESULTS_BoxScore() {
    if (gMatch.demoGame || OPTIONS_GameMode() == GameMode::Practice) return;
    Art art{};
    RESULTS_LoadArt(FEART_LoadBig(FE_Services().frontendPath
                                      ? FE_Services().frontendPath("zboxscor.big")
                                      : "zboxscor.big"),
                    &art);
    // Chosen once before the loop, so the title, player and picture stay the same however often
    // the pages are turned.
    Award award{};
    RESULTS_PickPlayerOfGame(&award.kind, &award.side, &award.player, &award.position);
    BoxScoreState s{};
    uint8_t rows[kBoxListMax];
    // One range serves both tables and is set by the longer batting list, so the pitching page
    // scrolls over it too. The slider is built with the same range.
    s.rows = std::max(RESULTS_BattingRows(0, rows), RESULTS_BattingRows(1, rows));
    // Makes the first pass of the modal loop draw the page without waiting for a button.
    s.redraw = 1;
    FESCREEN_Enter(art.archive);
    FEMENU_HideCursor();
    FEMENU_Setup(FESLOT_BOXSCORE, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    Slider slider{};
    const int32_t range = s.rows - kBoxVisibleRows;
    FESLIDER_Build(&slider, kSliderX, kSliderY, kSliderHeight, range > 0 ? range : 0, 0, 0, 1, 0);
    // The arrows beside the slider: the pointer's focus lights one, a click or the pad's up and
    // down press it and scroll a row.
    ShapeButton up{}, down{};
    ButtonGroup arrows{};
    FEGROUP_Init(&arrows);
    FEBUTTON_Init(&up, kSliderX, kSliderY - art.up[0].height / 2 - 2, kArrowUp, 0, nullptr,
                  art.up[0].s, art.up[1].s, art.up[2].s);
    FEBUTTON_Init(&down, kSliderX, kSliderY + kSliderHeight + 2, kArrowDown, 0, nullptr,
                  art.down[0].s, art.down[1].s, art.down[2].s);
    FEGROUP_Add(&arrows, &up);
    FEGROUP_Add(&arrows, &down);
    FEGROUP_EnableClicks(&arrows);
    FEWIDGET_Enable(&slider);
    if (art.button.s) FESLIDER_SetThumbShape(&slider, art.button.s);
    FE_Sound(FESOUND_ENTER);
    FEModal m{input};
    FEModalHandlers h;
    h.input = [&](FEModal &m) {
        if (FEMODAL_TakesInput(m)) {
            if (s.page < 2 && range > 0) {
                int32_t value = s.firstRow;
                // The slider is read before the buttons, so a button pressed in the same pass
                // moves on from the row the slider has just set.
                if (FESLIDER_Update(&slider, input, &value) && value != s.firstRow) {
                    s.firstRow = std::clamp(value, 0, range);
                    s.redraw = 1;
                }
            }
            int32_t buttons = FEPAD_GetButtons(input);
            // The arrows need their art, but scrolling does not: without it the slider and the
            // pad's up and down still work.
            const bool scrolls = s.page < 2 && range > 0 && art.up[0].s && art.down[0].s;
            if (scrolls) {
                FEGROUP_Hover(&arrows, input); // lit under the pointer
                // A click is turned into the matching pad button and replaces what the pad gave in
                // this pass, so clicks and presses share the limits, sound and redraw of
                // RESULTS_Input.
                const int32_t clicked = FEGROUP_Click(&arrows, input);
                if (clicked == kArrowUp) buttons = FEBTN_UP;
                if (clicked == kArrowDown) buttons = FEBTN_DOWN;
                if (buttons == FEBTN_UP) up.highlight = 2;
                if (buttons == FEBTN_DOWN) down.highlight = 2;
            }
            RESULTS_Input(&s, buttons);
            // Done only starts the closing steps; the modal loop itself ends later, and drawing
            // may still be called until then.
            if (s.done) m.exitCounter = FE_EXITSTEPS;
        }
    };
    h.draw = [&](FEModal &) {
        if (s.redraw) {
            // Pad and arrows change only firstRow, so the thumb is brought into line here before
            // the overlay draws it.
            FESLIDER_SetPos(&slider, s.firstRow);
            RESULTS_DrawPage(s.page, s.firstRow, &art, award);
            TracePage(s.page, award);
        }
        s.redraw = 0;
    };
    h.overlay = [&](FEModal &) {
        if (s.page < 2 && range > 0) {
            FESLIDER_Draw(&slider);
            if (art.up[0].s && art.down[0].s) FEGROUP_Draw(&arrows);
        }
    };
    FESCREEN_RunModal(m, h);
    // The screen was entered with the archive, so it is left before FreeArt releases that memory.
    FESCREEN_Leave();
    FreeArt(art);
}
