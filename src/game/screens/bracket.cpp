/*
 * Draws the postseason bracket and runs its two screens, the list of the current round's games and
 * the tree with one series' detail. Both work on the one PlayoffRecord: the helpers turn a half,
 * an offset or a bracket line into an index in its packed game words, and the drawing code turns
 * those words into text. Everything is laid out on a strip 640 units wide, of which an offset of
 * 0, 160 or 320 picks the part on view. Input handlers change the cursor and set a redraw flag,
 * which the draw handler clears. The pictures are loaded before a screen is entered and dropped
 * after its modal loop ends.
 */
#include "game/screens/bracket.h"

#include <algorithm>
#include <cstdio>
#include <utility>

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
#include "game/league/gameservices.h"
#include "game/league/options.h"
#include "game/league/playoff.h"
#include "game/league/snapshotkeep.h"
#include "game/play/matchstate.h"
#include "game/screens/fittext.h"
#include "game/screens/nextgame.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

namespace {

constexpr int32_t kArchive = 17; // zplayoff.big
constexpr uint32_t kWhite = 0xFFFF, kBlack = 0;
// Dialog numbers as FEMENU_GetChoice2 gives them back, so the schedule's input handler can tell
// which question was answered.
constexpr int32_t kDialogUnfinished = 24, kDialogClear = 28;
constexpr int32_t kSaveFormCommand = 96;

// A finished postseason has round 3, but the format's tables are read for rounds 0 to 2. The cap
// makes a finished record keep showing the final.
int32_t roundof(const PlayoffRecord *r) {
    return std::min(PLAYOFF_Round(r), 2);
}

void nickname(int32_t team, char *out, size_t size) {
    char upper[64];
    TEXT_CopyUpper(FE_Club(team).nickname, upper);
    std::snprintf(out, size, "%s", upper);
}

// Who of a line's series plays at home in word index: the home pattern of its round.
int32_t lineround(int32_t line) {
    static const int32_t kRound[BRACKET_LINES] = {0, 0, 0, 0, 1, 1, 2, 1, 1, 0, 0, 0, 0};
    return kRound[std::clamp(line, 0, BRACKET_LINES - 1)];
}

} // namespace

// The words of a round lie together, half 0's block and then half 1's. If a round starts at word
// 10 with 5 words to a half, half 1 and offset 2 give 10 + 5 + 2 = 17. The result is not range
// checked, so callers compare it with kPlayoffWords where it may run past.
int32_t BRACKET_HalfWord(const PlayoffRecord *r, int32_t half, int32_t offset) {
    PLAYOFF_SelectFormat(r);
    const int32_t round = roundof(r);
    return gPlayoffFormat->first[round] + half * gPlayoffFormat->halfGames[round] + offset;
}

// Collects the offsets within the half, not word indices, of the games that have clubs. Unfilled
// words are skipped, so with offsets 0, 1 and 3 filled, out holds 0, 1, 3 and the count is 3. The
// caller's array needs room for BRACKET_MAXHALF entries.
int32_t BRACKET_ListHalfGames(const PlayoffRecord *r, int32_t half, int32_t *out) {
    PLAYOFF_SelectFormat(r);
    const int32_t count = std::min(gPlayoffFormat->halfGames[roundof(r)], BRACKET_MAXHALF);
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t index = BRACKET_HalfWord(r, half, i);
        if (index >= 0 && index < kPlayoffWords && PGW_TeamA(r->games[index]) >= 0) out[n++] = i;
    }
    return n;
}

// The format must be selected before its tables are read, and callers that go on to read lineGames
// rely on this call having done it.
int32_t BRACKET_LineFirstWord(const PlayoffRecord *r, int32_t line) {
    PLAYOFF_SelectFormat(r);
    const int32_t first = gPlayoffFormat->lineFirst[std::clamp(line, 0, BRACKET_LINES - 1)];
    // A negative entry marks a line without a start of its own; it takes the first word of the
    // final's round.
    return first < 0 ? gPlayoffFormat->first[2] : first;
}

// Counts the series' words that have clubs, played or not, so it can be less than the series' full
// length.
int32_t BRACKET_LineGameCount(const PlayoffRecord *r, int32_t line) {
    const int32_t first = BRACKET_LineFirstWord(r, line);
    const int32_t games = gPlayoffFormat->lineGames[std::clamp(line, 0, BRACKET_LINES - 1)];
    int32_t n = 0;
    // The second bound keeps a series near the end of the record from reading past its last word.
    for (int32_t i = first; i < first + games && i < kPlayoffWords; ++i)
        n += PGW_TeamA(r->games[i]) >= 0;
    return n;
}

// Counts wins for the series' team A and team B, whichever of them was at home. lastWord is
// inclusive, so a caller can stop the count at a given game; kPlayoffWords - 1 takes in the whole
// series.
void BRACKET_LineWins(const PlayoffRecord *r, int32_t *outWinsA, int32_t *outWinsB, int32_t line,
                      int32_t lastWord) {
    *outWinsA = *outWinsB = 0;
    const int32_t first = BRACKET_LineFirstWord(r, line);
    const int32_t games = gPlayoffFormat->lineGames[std::clamp(line, 0, BRACKET_LINES - 1)];
    for (int32_t i = first; i < first + games && i <= lastWord && i < kPlayoffWords; ++i) {
        const uint32_t w = r->games[i];
        // Words without clubs or without a result say nothing about the series, so neither side
        // gets a win for them.
        if (PGW_TeamA(w) < 0 || !(w & PGW_PLAYED)) continue;
        if (PGW_RunsA(w) > PGW_RunsB(w))
            ++*outWinsA;
        else
            ++*outWinsB;
    }
}

void BRACKET_SeriesText(const PlayoffRecord *r, int32_t line, char *out, size_t size) {
    const int32_t first = BRACKET_LineFirstWord(r, line);
    const int32_t games = gPlayoffFormat->lineGames[std::clamp(line, 0, BRACKET_LINES - 1)];
    int32_t a = 0, b = 0;
    BRACKET_LineWins(r, &a, &b, line, kPlayoffWords - 1);
    // Equal wins include a series not yet begun, which reads "SERIES TIED 0-0". Past this point
    // one side has won a game, so there is a leader to name.
    if (a == b) {
        std::snprintf(out, size, "SERIES TIED %d-%d", a, b);
        return;
    }
    const uint32_t w = r->games[first];
    const int32_t leader = a > b ? PGW_TeamA(w) : PGW_TeamB(w);
    const int32_t high = std::max(a, b), low = std::min(a, b);
    char name[64];
    nickname(leader, name, sizeof name);
    // The series is won once the leader has more than half of its full length. In a series of 5,
    // three wins give 6 > 5 and "WON"; two wins give 4, not above 5, and "LEAD".
    std::snprintf(out, size, "%s %s SERIES %d-%d", name, 2 * high > games ? "WON" : "LEAD", high,
                  low);
}

// Writes "VISITOR at HOME", with the score in the same order once the game is played. A word
// without both clubs gives a single space, so the caller can print the result either way.
void BRACKET_GameText(const PlayoffRecord *r, int32_t index, char *out, size_t size) {
    // An index outside the record gets a substitute word instead of a read beyond the array.
    const uint32_t w = index >= 0 && index < kPlayoffWords ? r->games[index] : 0xFFFu;
    const int32_t a = PGW_TeamA(w), b = PGW_TeamB(w);
    if (a < 0 || b < 0) {
        std::snprintf(out, size, " ");
        return;
    }
    PLAYOFF_SelectFormat(r);
    int32_t round = 0;
    // The rounds' first words ascend, so the search runs from the last round down and stops at the
    // first start not above the index. With starts 0, 20 and 34, index 25 fails 34, passes 20 and
    // is in round 1.
    for (int32_t k = 2; k >= 0; --k)
        if (index >= gPlayoffFormat->first[k]) {
            round = k;
            break;
        }
    // Teams A and B keep their places in the word through a series while the home side changes, so
    // names and runs must be swapped by the same flag.
    const bool bHome = PLAYOFF_IsTeamBHome(round, index) != 0;
    char home[64], visitor[64];
    nickname(bHome ? b : a, home, sizeof home);
    nickname(bHome ? a : b, visitor, sizeof visitor);
    if (w & PGW_PLAYED) {
        const int32_t homeRuns = bHome ? PGW_RunsB(w) : PGW_RunsA(w);
        const int32_t visitorRuns = bHome ? PGW_RunsA(w) : PGW_RunsB(w);
        std::snprintf(out, size, "%s at %s %d-%d", visitor, home, visitorRuns, homeRuns);
    } else {
        std::snprintf(out, size, "%s at %s", visitor, home);
    }
}

// Switches a game between the computer and people, and returns 1 if it did. Calling it twice
// restores the word. Games without clubs or already played are refused with 0 and left as they
// were.
int32_t BRACKET_ToggleComputer(PlayoffRecord *r, int32_t index) {
    if (index < 0 || index >= kPlayoffWords) return 0;
    uint32_t &w = r->games[index];
    if (PGW_TeamA(w) < 0 || (w & PGW_PLAYED)) return 0;
    w ^= PGW_COMPUTER;
    return 1;
}

void BRACKET_ListView(BracketListView *v, const PlayoffRecord *r) {
    // Kept aside because the reset below clears the whole view, the half included.
    const int32_t half = v->half;
    *v = BracketListView{};
    // Half 1 is left empty in the final, whose games are all listed under half 0.
    for (int32_t h = 0; h < 2; ++h)
        v->count[h] = h == 1 && roundof(r) >= 2 ? 0 : BRACKET_ListHalfGames(r, h, v->offsets[h]);
    // The former half stays selected if it still has games; otherwise the cursor falls back to
    // half 0.
    v->half = v->count[half] ? half : 0;
}

// Moves the cursor through a window of two rows per half and returns the sound to play, or 0 when
// nothing moved. The cursor first crosses the window, and only then does the list scroll under it.
int32_t BRACKET_ListButton(BracketListView *v, int32_t word) {
    int32_t &row = v->row[v->half], &first = v->first[v->half];
    const int32_t count = v->count[v->half];
    switch (word) {
    case FEBTN_UP:
        // The comma expression makes the move and then returns the sound.
        if (row == 1) return row = 0, FESOUND_ROW;
        if (first > 0) return --first, FESOUND_ROW;
        return 0;
    case FEBTN_DOWN:
        if (row == 0 && count > first + 1) return row = 1, FESOUND_ROW;
        // Stops with the last game in the lower row. With 5 games, first goes from 0 up to 3,
        // where 3 + 2 < 5 no longer holds.
        if (row == 1 && first + 2 < count) return ++first, FESOUND_ROW;
        return 0;
    case FEBTN_LEFT:
    case FEBTN_RIGHT: {
        // Left and right name a half outright instead of toggling, so pressing toward the current
        // half does nothing. An empty half can't be entered. Each half keeps its own row and
        // scroll position.
        const int32_t other = word == FEBTN_RIGHT ? 1 : 0;
        if (other == v->half || v->count[other] == 0) return 0;
        v->half = other;
        return FESOUND_STEP;
    }
    default: return 0;
    }
}

// Turns the cursor into a word index through the list of offsets, which is needed because unfilled
// words were skipped. Returns -1 when the cursor stands on an empty row, so callers must test it
// before indexing the record.
int32_t BRACKET_ListSelected(const BracketListView &v, const PlayoffRecord *r) {
    const int32_t at = v.first[v.half] + v.row[v.half];
    if (at >= v.count[v.half]) return -1;
    return BRACKET_HalfWord(r, v.half, v.offsets[v.half][at]);
}

// Takes a point on the strip in half-resolution units. Returns 0 for a miss or an empty row, 1
// when the cursor moved to the clicked game, and 2 when that game was already selected, which the
// schedule screen treats as a request to switch it.
int32_t BRACKET_ListPointer(BracketListView *v, int32_t x, int32_t y) {
    for (int32_t half = 0; half < 2; ++half)
        for (int32_t row = 0; row < 2; ++row) {
            // The area is the drawn row of 260 by 28 with one unit added on every side. The
            // margins of the two rows overlap, and row 0 is tested first.
            if (!FEPAD_PointInRect(2 * x, 2 * y, (half ? 344 : 24) - 1, 136 + 28 * row - 1, 262,
                                   30))
                continue;
            if (v->first[half] + row >= v->count[half]) return 0;
            if (v->half == half && v->row[half] == row) return 2;
            v->half = half;
            v->row[half] = row;
            return 1;
        }
    return 0;
}

int32_t BRACKET_ListOffset(const BracketListView &v) {
    return v.half ? 320 : 0;
}

int32_t BRACKET_TreeOffset(int32_t line) {
    // The tree is twice the screen's width: league 0's side, the final in the middle with both
    // its clubs' wins either side of "VS", or league 1's side.
    return line < 6 ? 0 : line == 6 ? 160 : 320;
}

namespace {

constexpr int32_t kLineX[BRACKET_LINES] = {39,  39,  39,  39,  140, 140, 234,
                                           420, 420, 521, 521, 521, 521};
constexpr int32_t kLineY[BRACKET_LINES] = {49, 63, 83, 97, 66, 80, 73, 66, 80, 49, 63, 83, 96};
// A line's name runs to the wins' column (x + 68); the detail box's to the runs' (x 127).
constexpr int32_t kLineNameWidth = 66, kDetailNameWidth = 66;

// The services in force before the computer games. hookedsetup calls the real set-up through this
// copy, since by then the installed set-up is hookedsetup itself.
LeagueGameServices gSavedServices{};

// The game services' set-up with the scoreboard hooked to the game it sets up (the set-up
// clears the in-game state, the hook with it).
void hookedsetup(int home, int visitor, int value, int dh, int innings, int injuries, int last) {
    gSavedServices.gameSetup(home, visitor, value, dh, innings, injuries, last);
    gMatch.flowEventHook = PLAYOFF_DrawSimScoreboard;
}

// The game's final score, drawn by its last event, stays on the display long enough to read.
void holdscore() {
    // The wait blocks the front end's own loop, so the music and the pad are serviced inside it.
    const uint32_t start = timerticks();
    // The difference is taken in unsigned arithmetic, so it survives the counter wrapping: from
    // 0xFFFFFFF0 to 0x10 is 32 ticks.
    while (int32_t(timerticks() - start) < BRACKET_SCOREHOLDTICKS) {
        FE_Services().musicService();
        FEPAD_Read(&gFEInput);
        // Select cuts the wait short.
        if (FEPAD_GetButtons(&gFEInput) == FEBTN_SELECT) return;
        waitticks(1);
    }
}

} // namespace

int32_t BRACKET_PlayComputerGames(PlayoffRecord *r) {
    // The key that asked for the games may still be down.
    FEPAD_WaitForRest(true);
    gSavedServices = LEAGUE_GameServices();
    // Only the set-up is replaced in this copy; the other services go on working as installed.
    LeagueGameServices hooked = gSavedServices;
    hooked.gameSetup = hookedsetup;
    LEAGUE_SetGameServices(hooked);
    const int32_t result = PLAYOFF_PlayComputerGames(r, holdscore);
    // The services go back before anything else can start a game, and the hook is cleared because
    // each set-up left it in place. Otherwise a later game would go on drawing this scoreboard.
    LEAGUE_SetGameServices(gSavedServices);
    gMatch.flowEventHook = nullptr;
    return result;
}

// ---- drawing ---------------------------------------------------------------------------------

namespace {

// Each bar is left, top, right, bottom on the strip, so the first one is 10 wide and 2 high. The
// first six join the pairs of round 0, and the last two lead from each league toward the middle.
constexpr int32_t kTreeBars[8][4] = {{119, 62, 129, 64}, {119, 96, 129, 98}, {129, 62, 131, 98},
                                     {511, 62, 521, 64}, {511, 96, 521, 98}, {509, 62, 511, 98},
                                     {131, 79, 234, 81}, {406, 79, 509, 81}};
// The round names after each league's name (content).
constexpr const char *kRoundNames[3] = {" DIVISION SERIES", " CHAMPIONSHIP", " WORLD FINAL"};

// Shared by both screens and filled by BRACKET_LoadArt in the order of its tag string, so the
// indices used in drawing depend on that order. An entry without a shape is skipped or replaced by
// text.
ShapeRef gArt[9];

// The tree's frame over the backdrop (half-resolution units on the strip; pictures from
// BRACKET_LoadArt's order): each round's banner in the band between the names and the boxes,
// under its columns (the final's centred on the strip), the leagues' pennants at the strip's
// two ends beside the first round, and the small cup above "VS".
struct FramePicture {
    // art is an index into gArt; x and y are strip positions, from which the view's offset is
    // still to be taken.
    int32_t art, x, y;
};
constexpr FramePicture kTreeFrame[] = {
    {1, 32, 110},  {1, 514, 110}, // "1PIC", the first round's banner (80 x 14)
    {2, 133, 110}, {2, 413, 110}, // "2PIC", the championships'
    {7, 280, 110},                // "8PIC", the final's
    {4, 8, 49},    {5, 608, 49},  // "9PIC" and "10PI", the pennants (24 x 16)
    {6, 322, 48},                 // "11PI", the cup (16 x 24)
};

// The team a bracket line names: the line's series' team A on its first line, team B on the
// second (the final's centre line: its winner once decided, else nothing).
int32_t lineteam(const PlayoffRecord *r, int32_t line) {
    // Until the final is decided this gives -1, which DrawTree takes as no name to print.
    if (line == 6) return PLAYOFF_Round(r) == 3 ? r->champion : -1;
    const uint32_t w = r->games[BRACKET_LineFirstWord(r, line)];
    const bool second =
        line == 1 || line == 3 || line == 5 || line == 8 || line == 10 || line == 12;
    return second ? PGW_TeamB(w) : PGW_TeamA(w);
}

void linetitle(int32_t line, char *out, size_t size) {
    const int32_t round = lineround(line);
    // The final belongs to neither league and is marked by -1.
    const int32_t league = line < 6 ? 0 : line > 6 ? 1 : -1;
    char name[64];
    TEXT_CopyUpper(league < 0 ? "" : FE_LeagueName(league), name);
    // Each round name starts with a space to part it from the league's name. For the final there
    // is no league name, so the added 1 steps over that space.
    std::snprintf(out, size, "%s%s", name, kRoundNames[round] + (league < 0 ? 1 : 0));
}

} // namespace

// Takes a strip position, so a caller with a screen position must add the view's offset first.
// Returns -1 when no name is hit.
int32_t BRACKET_LineAt(int32_t x, int32_t y) {
    // A name's band: from its x to the wins' column, one text row high.
    for (int32_t line = 0; line < BRACKET_LINES; ++line)
        if (x >= kLineX[line] && x < kLineX[line] + 66 && y >= kLineY[line] - 1 &&
            y < kLineY[line] + 12)
            return line;
    return -1;
}

// Paints from back to front: the cleared area, the backdrop, the frame pictures, the connecting
// bars, then the names. Each strip position has the offset subtracted, which moves the wanted part
// of the strip to the screen's left edge.
void BRACKET_DrawTree(int32_t offset) {
    const PlayoffRecord *r = PLAYOFF_GetData();
    FEDRAW_FillRect(0, 40, 320, 180, kBlack);
    if (gArt[0].s) FEDRAW_Shape(gArt[0].s, 0 - offset, 44);
    for (const FramePicture &f : kTreeFrame)
        if (gArt[f.art].s) FEDRAW_ShapeAlt(gArt[f.art].s, f.x - offset, f.y);
    for (const auto &b : kTreeBars)
        FEDRAW_FillRect(b[0] - offset, b[1], b[2] - b[0], b[3] - b[1], kWhite);
    // Just past the first half's right edge: whole on the second half, where its left end
    // stood cut at the first half's edge.
    FETEXT_PrintColour(322 - offset, 74, "VS", kWhite);
    // A colour flag only, not the A or B place that lineteam works out.
    bool second = false;
    for (int32_t line = 0; line < BRACKET_LINES; ++line) {
        const int32_t team = lineteam(r, line);
        if (team >= 0) {
            char name[64];
            nickname(team, name, sizeof name);
            FITTEXT_Print(kLineX[line] - offset, kLineY[line], name,
                          second ? gFEBarColours.highlight : kWhite, kLineNameWidth);
        }
        if (line != 3 && line != 6) second = !second;
    }
}

// Draws the tree first, since it clears the area the boxes stand in, then both halves' boxes at
// their strip positions. The half not on view lands outside the 320 units of the screen.
void BRACKET_DrawGameBoxes(const BracketListView &v, int32_t offset) {
    const PlayoffRecord *r = PLAYOFF_GetData();
    BRACKET_DrawTree(offset);
    char text[96];
    for (int32_t half = 0; half < 2; ++half) {
        if (half == 1 && roundof(r) >= 2) break;
        const int32_t x = (half ? 342 : 22) - offset;
        FEDRAW_FillRect(x, 134, 264, 60, kBlack);
        for (int32_t row = 0; row < 2; ++row) {
            const int32_t y = 136 + 28 * row;
            const bool selected = v.half == half && v.row[half] == row;
            FEDRAW_FillRect(x + 2, y, 260, 28,
                            selected ? gFEInterfaceColours.highlight
                            : row    ? gFEBarColours.background
                                     : gFEBarColours.foreground);
            FEDRAW_FillRect(x + 7, y + 12, 28, 15,
                            row ? gFEBarColours.foreground : gFEBarColours.background);
            const int32_t at = v.first[half] + row;
            // The empty row keeps its painted background, so the box has the same shape for one
            // game as for two.
            if (at >= v.count[half]) continue;
            const int32_t index = BRACKET_HalfWord(r, half, v.offsets[half][at]);
            const uint32_t colour = selected ? kBlack : kWhite;
            // Game numbers count from 0 in the playoff code and from 1 on the screen.
            std::snprintf(text, sizeof text, "GAME %d",
                          PLAYOFF_GameNumber(PLAYOFF_FormatOf(r), index) + 1);
            FETEXT_PrintColour(x + 7, y + 1, text, colour);
            BRACKET_GameText(r, index, text, sizeof text);
            FETEXT_PrintColour(x + 40, y + 13, text, colour);
            if (r->games[index] & PGW_COMPUTER) {
                if (gArt[3].s) // "0PIC", the computer-game mark
                    FEDRAW_Shape(gArt[3].s, x + 13, y + 12);
                else
                    FETEXT_PrintColour(x + 9, y + 13, "CPU", colour);
            }
        }
    }
}

// Adds each series' wins to the tree and below it shows one game of the selected line. game is an
// offset within that line's series, from 0, and is not checked for negative values, so callers
// must keep it in range.
void BRACKET_DrawSeriesDetail(int32_t line, int32_t game, int32_t offset) {
    const PlayoffRecord *r = PLAYOFF_GetData();
    BRACKET_DrawTree(offset);
    char text[96];
    for (int32_t l = 0; l < BRACKET_LINES; ++l) {
        const int32_t first = BRACKET_LineFirstWord(r, l);
        if (PGW_TeamA(r->games[first]) < 0 || l == 6) continue;
        // Only the first line of each pair is worked on, and it prints the wins for both: team A's
        // beside itself and team B's beside line l + 1.
        const bool opening = l == 0 || l == 2 || l == 4 || l == 7 || l == 9 || l == 11;
        if (!opening) continue;
        int32_t a = 0, b = 0;
        BRACKET_LineWins(r, &a, &b, l, kPlayoffWords - 1);
        std::snprintf(text, sizeof text, "%d", a);
        FETEXT_PrintColour(kLineX[l] + 68 - offset, kLineY[l] + 1, text, kWhite);
        std::snprintf(text, sizeof text, "%d", b);
        FETEXT_PrintColour(kLineX[l + 1] + 68 - offset, kLineY[l + 1] + 1, text, kWhite);
    }
    // The final needs its own step because it has one line for two clubs. Nothing is printed until
    // its first game has clubs.
    if (const uint32_t w = r->games[BRACKET_LineFirstWord(r, 6)]; PGW_TeamA(w) >= 0) {
        int32_t a = 0, b = 0;
        BRACKET_LineWins(r, &a, &b, 6, kPlayoffWords - 1);
        // The final's line names the champion once there is one: his wins stand beside him,
        // the other club's beyond "VS".
        if (lineteam(r, 6) >= 0 && lineteam(r, 6) == PGW_TeamB(w)) std::swap(a, b);
        std::snprintf(text, sizeof text, "%d", a);
        FETEXT_PrintColour(kLineX[6] + 68 - offset, kLineY[6] + 1, text, kWhite);
        std::snprintf(text, sizeof text, "%d", b);
        FETEXT_PrintColour(394 - offset, 74, text, kWhite);
    }
    // The detail box of the selected line's game.
    FEDRAW_FillRect(22, 124, 264, 74, kBlack);
    // The detail box uses screen positions without the offset, so it stays in place whichever part
    // of the tree is shown.
    FEDRAW_FillRect(24, 126, 260, 14, gFEBarColours.foreground);
    linetitle(line, text, sizeof text);
    FETEXT_PrintColour(29, 127, text, kWhite);
    FEDRAW_FillRect(24, 140, 260, 42, gFEBarColours.background);
    FEDRAW_FillRect(24, 182, 260, 14, gFEBarColours.foreground);
    const int32_t index = BRACKET_LineFirstWord(r, line) + game;
    const uint32_t w = index < kPlayoffWords ? r->games[index] : 0xFFFu;
    // A game without clubs leaves the box with its title and coloured bands but no game text.
    if (PGW_TeamA(w) < 0) return;
    std::snprintf(text, sizeof text, "GAME %d", game + 1);
    FETEXT_PrintColour(29, 141, text, kWhite);
    // The home side follows the pattern of the selected line's own round, which may be earlier
    // than the round now being played.
    const bool bHome = PLAYOFF_IsTeamBHome(lineround(line), index) != 0;
    const int32_t home = bHome ? PGW_TeamB(w) : PGW_TeamA(w);
    const int32_t visitor = bHome ? PGW_TeamA(w) : PGW_TeamB(w);
    const bool played = (w & PGW_PLAYED) != 0;
    // A game not yet played shows 0 for both sides, with "NOT PLAYED" beside them to tell it from
    // a real score.
    const int32_t homeRuns = played ? (bHome ? PGW_RunsB(w) : PGW_RunsA(w)) : 0;
    const int32_t visitorRuns = played ? (bHome ? PGW_RunsA(w) : PGW_RunsB(w)) : 0;
    nickname(visitor, text, sizeof text);
    FITTEXT_Print(67, 141, text, kWhite, kDetailNameWidth);
    std::snprintf(text, sizeof text, "%d", visitorRuns);
    FETEXT_PrintColour(135, 141, text, kWhite);
    FETEXT_PrintColour(77, 155, "AT", kWhite);
    nickname(home, text, sizeof text);
    FITTEXT_Print(67, 169, text, kWhite, kDetailNameWidth);
    std::snprintf(text, sizeof text, "%d", homeRuns);
    FETEXT_PrintColour(135, 169, text, kWhite);
    if (!played) FETEXT_PrintColour(154, 141, "NOT PLAYED", kWhite);
    BRACKET_SeriesText(r, line, text, sizeof text);
    FETEXT_PrintColour(67, 183, text, kWhite);
}

// ---- the screens -----------------------------------------------------------------------------

namespace {

// Both bracket views' pictures from the playoff archive's posched.psh.
void BRACKET_LoadArt() {
    // The archive has to be open before the shape file can be loaded from it. Clearing the entries
    // first means a picture that is not found can't keep a pointer from an earlier visit.
    FEART_OpenScreenArchive(kArchive);
    for (ShapeRef &s : gArt)
        s = {};
    FEART_LocateShapes(FEART_LoadFile(FEART_ScreenArchive(), "posched.psh"),
                       "6PIC1PIC2PIC0PIC9PIC10PI11PI8PIC7PIC", gArt);
}

// The pictures go with the screen's archive: none is left pointing into it.
void freeart() {
    for (ShapeRef &s : gArt)
        s = {};
    FEART_FreeScreenArchive();
}

// A season's postseason and stand-alone playoffs keep separate flags, so the league kind decides
// which one counts.
bool postseasonbegun() {
    return OPTIONS_LeagueKind() == LeagueKind::Season ? gGameOptions.seasonPostBegun != 0
                                                      : gGameOptions.playoffsBegun != 0;
}

// The first view's scroll bar of each half: 36 long at y 148, x 288 and 609 on the strip; shown
// while the half lists more than two games. Its value is the half's first shown game.
constexpr int32_t kHalfSliderX[2] = {288, 609};

// Must be called again when the lists change, because the range depends on their length.
void buildhalfsliders(Slider sliders[2], const BracketListView &v) {
    for (int32_t half = 0; half < 2; ++half) {
        Slider &s = sliders[half];
        // The last value is the count less the two visible rows: five games give 0 to 3. The lower
        // bound of 0 covers lists of fewer than two games.
        FESLIDER_Build(&s, kHalfSliderX[half], 148, 36, std::max(v.count[half] - 2, 0), 0, 0, 1,
                       v.first[half]);
        if (v.count[half] > 2)
            FEWIDGET_Enable(&s);
        else
            FEWIDGET_Disable(&s);
    }
}

// Chooses the next screen and starts this one's exit. It is called from inside the modal loop, so
// the pictures are still in use and are freed only after FESCREEN_RunModal returns.
void leave(FEModal &f, int32_t slot, int32_t sound) {
    FESCREEN_Goto(slot);
    FE_Sound(sound);
    f.exitCounter = FE_EXITSTEPS;
}

} // namespace

void BRACKET_RunSchedule(int32_t) {
    PlayoffRecord *r = PLAYOFF_GetData();
    // With the postseason over there is nothing left to schedule. This comes before any loading or
    // button change, so the early return has nothing to undo.
    if (PLAYOFF_Round(r) == 3) {
        FESCREEN_Goto(FESLOT_BRACKET2);
        return;
    }
    BRACKET_LoadArt();
    PLAYOFF_SelectFormat(r);
    BracketListView v{};
    BRACKET_ListView(&v, r);
    // The keyboard's accept-2 (Ctrl, 0x800) switches a game: it is beyond the six keys the
    // button limit of team select leaves.
    FE_Services().unlimitButtons();
    FESCREEN_Enter(FEART_ScreenArchive());
    FEMENU_Setup(FESLOT_BRACKET1, 1);
    FEModal f{&gFEInput};
    FEPAD_Reset(f.input);
    FE_Sound(FESOUND_ENTER);
    // A kept match snapshot is offered on entry. Yes runs the save form command; no discards the
    // snapshot.
    if (SAVE_HasMatchSnapshot() && FEMENU_GetBox5Word() == 0) FEMENU_OpenDialog(kDialogUnfinished);
    // pendingToggle holds the word index of the game to switch while the dialog waits for its
    // answer, with -1 for none. The answer arrives in a later call of the input handler.
    int32_t redraw = 1, pendingToggle = -1;
    Slider sliders[2];
    buildhalfsliders(sliders, v);
    FEModalHandlers h;
    h.input = [&](FEModal &f) {
        if (FEMENU_TakeSelection()) {
            const int32_t dialog = FEMENU_GetChoice2(), yes = FEMENU_GetChoice();
            if (dialog == kDialogUnfinished) {
                if (yes)
                    FEMENU_RunPendingCommand(kSaveFormCommand);
                else
                    SAVE_FreeMatchSnapshot();
            } else if (dialog == kDialogClear && yes && pendingToggle >= 0) {
                // The snapshot is given up before the schedule changes, which is what the player
                // has just agreed to.
                SAVE_FreeMatchSnapshot();
                FE_Sound(FESOUND_ACCEPT);
                BRACKET_ToggleComputer(r, pendingToggle);
                redraw = 1;
            }
            // Cleared after every answer, so a refused switch can't be carried out by a later
            // dialog.
            pendingToggle = -1;
        }
        if (FEMODAL_TakesInput(f)) {
            const int32_t offset = BRACKET_ListOffset(v);
            for (int32_t half = 0; half < 2; ++half) {
                Slider &s = sliders[half];
                // The bars are placed for the current view before they are updated, so the pointer
                // is tested against where they are seen.
                FESLIDER_SetX(&s, kHalfSliderX[half] - offset);
                int32_t value = 0;
                if (FESLIDER_Update(&s, f.input, &value)) {
                    v.first[half] = std::clamp(value, 0, std::max(v.count[half] - 2, 0));
                    // Moving a bar also makes its half the active one.
                    v.half = half;
                    redraw = 1;
                }
            }
            int32_t word = FEPAD_GetButtons(f.input);
            const int32_t clicked =
                f.input->clickFlag
                    ? BRACKET_ListPointer(&v, f.input->clickx / 2 + offset, f.input->clicky / 2)
                    : 0;
            // A click that hit a game is used up here, so it isn't acted on again.
            if (clicked) FEPAD_ClearClick(f.input);
            if (clicked == 1) {
                FE_Sound(FESOUND_ROW);
                redraw = 1;
            } else if (clicked == 2) {
                word = FEBTN_ACCEPT2; // the selected game clicked again: switched
            }
            // Words other than the four directions return 0 and fall through to the tests below.
            if (const int32_t sound = BRACKET_ListButton(&v, word)) {
                FE_Sound(sound);
                redraw = 1;
            }
            if (word == FEBTN_ACCEPT2) {
                const int32_t index = BRACKET_ListSelected(v, r);
                // Only a game with clubs and no result can be switched. Anything else just sounds
                // the cancel.
                const bool open = index >= 0 && PGW_TeamA(r->games[index]) >= 0 &&
                                  !(r->games[index] & PGW_PLAYED);
                if (!open) {
                    FE_Sound(FESOUND_CANCEL);
                } else if (SAVE_HasMatchSnapshot()) {
                    // Switching a game would throw away the kept snapshot, so the index is parked
                    // and the player is asked first.
                    pendingToggle = index;
                    FEMENU_OpenDialog(kDialogClear);
                } else {
                    BRACKET_ToggleComputer(r, index);
                    FE_Sound(FESOUND_ACCEPT);
                    redraw = 1;
                }
            } else if (word == FEBTN_ACCEPT) {
                // Marks the postseason as begun. From then on Back leads to team select and no
                // longer to the playoff schedule.
                if (OPTIONS_LeagueKind() == LeagueKind::Season)
                    gGameOptions.seasonPostBegun = 255;
                else
                    gGameOptions.playoffsBegun = 255;
                // Taken before the games are played, so that the test below can tell whether they
                // finished the round.
                const int32_t round = PLAYOFF_Round(r);
                BRACKET_PlayComputerGames(r);
                PLAYOFF_SelectFormat(r);
                // The tree comes next when a person has a game to play or the postseason is over.
                if (PLAYOFF_HasPendingUserGame(r) || PLAYOFF_Round(r) == 3) {
                    leave(f, FESLOT_BRACKET2, FESOUND_LEAVE);
                } else if (PLAYOFF_Round(r) != round) {
                    // A new round has its own words and counts, so the old offsets and scroll
                    // positions are void. Both the view and the bars are rebuilt from the start.
                    v = BracketListView{};
                    BRACKET_ListView(&v, r);
                    buildhalfsliders(sliders, v);
                }
                redraw = 1;
            } else if (word == FEBTN_BACK || FEMENU_BackRequested()) {
                leave(f, postseasonbegun() ? FESLOT_TEAMSELECT : FESLOT_PLAYOFFSCHEDULE,
                      FESOUND_LEAVE);
            }
        }
    };
    h.draw = [&](FEModal &) {
        if (redraw) {
            FEMENU_BeginDraw();
            BRACKET_DrawGameBoxes(v, BRACKET_ListOffset(v));
            FEMENU_EndDraw();
            // What outside tools read to follow the view: the round, the game under the cursor
            // and whether people play it.
            if (plat::frontendtrace() > 0) {
                const int32_t index = BRACKET_ListSelected(v, r);
                // Word 0 stands in when no game is selected; the printed flag tests the index as
                // well, so it then reads 0.
                const uint32_t w = index >= 0 ? r->games[index] : 0;
                std::printf("front end: bracket round %d half %d game %d of %d user %d\n",
                            int(PLAYOFF_Round(r)), int(v.half),
                            int(v.first[v.half] + v.row[v.half]), int(v.count[v.half]),
                            int(index >= 0 && !(w & (PGW_COMPUTER | PGW_PLAYED))));
                std::fflush(stdout);
            }
            redraw = 0;
            // Button presses scroll the lists without touching the bars, so the bars are brought
            // into line after each redraw.
            for (int32_t half = 0; half < 2; ++half) {
                FESLIDER_SetX(&sliders[half], kHalfSliderX[half] - BRACKET_ListOffset(v));
                FESLIDER_SetPos(&sliders[half], v.first[half]);
            }
        }
    };
    h.overlay = [&](FEModal &) {
        // Only the bar of the half on view is drawn, although both are kept up to date.
        for (int32_t half = 0; half < 2; ++half)
            if (half == v.half) FESLIDER_Draw(&sliders[half]);
    };
    FESCREEN_RunModal(f, h);
    // The way out undoes the way in: the pictures are freed, the screen left and the button limit
    // put back.
    freeart();
    FESCREEN_Leave();
    FE_Services().limitButtons();
}

void BRACKET_RunTree(int32_t) {
    PlayoffRecord *r = PLAYOFF_GetData();
    BRACKET_LoadArt();
    PLAYOFF_SelectFormat(r);
    // The page keys (1 and 2) step the detail's games: beyond the six keys of the button limit.
    FE_Services().unlimitButtons();
    FESCREEN_Enter(FEART_ScreenArchive());
    FEMENU_Setup(FESLOT_BRACKET2, 1);
    FEModal f{&gFEInput};
    FEPAD_Reset(f.input);
    FE_Sound(FESOUND_ENTER);
    // game is an offset in the selected line's series, so each change of line sets it back to 0.
    int32_t line = 0, game = 0, redraw = 1;
    // The detail box's scroll bar: one game of the selected line's series at a time.
    Slider detail;
    // Has to run after each change of line, because the range follows that series' number of
    // games. It reads line and game by reference, so both must be set before the call.
    auto builddetail = [&] {
        const int32_t games = BRACKET_LineGameCount(r, line);
        FESLIDER_Build(&detail, 286, 138, 50, std::max(games - 1, 0), 0, 0, 1, game);
        if (games > 2)
            FEWIDGET_Enable(&detail);
        else
            FEWIDGET_Disable(&detail);
    };
    builddetail();
    FEModalHandlers h;
    h.input = [&](FEModal &f) {
        if (FEMODAL_TakesInput(f)) {
            int32_t value = 0;
            if (FESLIDER_Update(&detail, f.input, &value)) {
                game = value;
                redraw = 1;
            }
            int32_t cx = 0, cy = 0;
            if (f.input->clickFlag) {
                // The view follows the selected line, so the offset for the click comes from the
                // line selected before it.
                const int32_t at = BRACKET_LineAt(f.input->clickx / 2 + BRACKET_TreeOffset(line),
                                                  f.input->clicky / 2);
                // The click is taken only when it hits a name; elsewhere it stays in the input.
                // Clicking the line already selected keeps the game on show.
                if (at >= 0 && FEPAD_TakeClick(f.input, &cx, &cy)) {
                    if (at != line) {
                        line = at;
                        game = 0;
                        builddetail();
                    }
                    FE_Sound(FESOUND_ROW);
                    redraw = 1;
                }
            }
            const int32_t word = FEPAD_GetButtons(f.input);
            const bool over = PLAYOFF_Round(r) == 3;
            switch (word) {
            case FEBTN_UP:
            case FEBTN_LEFT:
            case FEBTN_DOWN:
            case FEBTN_RIGHT: {
                const int32_t step = word == FEBTN_UP || word == FEBTN_LEFT ? -1 : 1;
                line = (line + step + BRACKET_LINES) % BRACKET_LINES;
                game = 0;
                builddetail();
                FE_Sound(FESOUND_ROW);
                redraw = 1;
                break;
            }
            case FEBTN_PAGELEFT:
            case FEBTN_PAGERIGHT: {
                // The detail's slider: one game of the line's series at a time.
                const int32_t games = BRACKET_LineGameCount(r, line);
                // Stays on the first or last game instead of wrapping. For a series without games
                // the upper bound is 0, so game is 0.
                game =
                    std::clamp(game + (word == FEBTN_PAGELEFT ? -1 : 1), 0, std::max(games - 1, 0));
                FESLIDER_SetPos(&detail, game);
                redraw = 1;
                break;
            }
            case FEBTN_ACCEPT:
                // The final is closed off before leaving for the awards; while games remain,
                // Accept leads to the next one.
                if (over) PLAYOFF_FinishFinal(r);
                leave(f, over ? FESLOT_AWARDS2 : FESLOT_NEXTPLAYOFFGAME, FESOUND_LEAVE);
                break;
            case FEBTN_BACK:
                if (!over) {
                    leave(f, FESLOT_BRACKET1, FESOUND_LEAVE);
                    break;
                }
                // Back can't lead to the schedule once the postseason is over, as that screen
                // would send the player straight back to this one. A season goes on to the awards
                // and stand-alone playoffs to team select.
                PLAYOFF_FinishFinal(r);
                leave(f,
                      OPTIONS_LeagueKind() == LeagueKind::Season ? FESLOT_AWARDS2
                                                                 : FESLOT_TEAMSELECT,
                      FESOUND_LEAVE);
                break;
            default: break;
            }
        }
    };
    h.draw = [&](FEModal &) {
        if (redraw) {
            FEMENU_BeginDraw();
            BRACKET_DrawSeriesDetail(line, game, BRACKET_TreeOffset(line));
            FEMENU_EndDraw();
            redraw = 0;
            if (plat::frontendtrace() > 0) {
                std::printf("front end: bracket tree line %d game %d round %d\n", int(line),
                            int(game), int(PLAYOFF_Round(r)));
                std::fflush(stdout);
            }
        }
    };
    h.overlay = [&](FEModal &) { FESLIDER_Draw(&detail); };
    FESCREEN_RunModal(f, h);
    freeart();
    FESCREEN_Leave();
    FE_Services().limitButtons();
}
