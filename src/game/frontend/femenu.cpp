/*
 * Runs the menu strip along the bottom of the front end's screens, with its pull-down lists, two
 * arrows and yes/no box. FEMENU_Setup turns a screen key into a row of the tables and builds the
 * columns and lists in gFEMenu. FEMENU_Update then offers the input to the box, the arrows and the
 * strip or open list, and passes a chosen code to FEMENU_DoAction. An action switches the screen,
 * opens the box, puts a button word into the input or leaves a pending command for a screen to
 * collect. The drawing functions read the same gFEMenu.
 */
#include "game/frontend/femenu.h"

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/fegame.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/frontend/fetext.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/snapshotkeep.h"
#include "lib/font/text.h"
#include "platform/system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

MenuState gFEMenu;
// Set to 1 by action 21 just before it goes back a screen; nothing here clears it.
int32_t gFEMenuSeasonFlag = 0;

namespace {

// ---- the label pool --------------------------------------------------------------------------

enum : int32_t {
    L_EXHIBITION = 0,
    L_SEASON = 1,
    L_SERIES = 2,
    L_PLAYOFF = 3,
    L_ALLSTAR = 4,
    L_DERBY = 5,
    L_STATS,
    L_MANAGER,
    L_GAME,
    L_MODE,
    L_OPTIONS,
    L_LOAD,
    L_SAVE,
    L_STADIUM,
    L_SELECT,
    L_LINEUP,
    L_CARD,
    L_PREGAME,
    L_OPTIONS2,
    L_CHOOSE,
    // Pinned to the separator's number, 20, which is also its natural place after the twenty
    // labels above. A label added before it would shift the texts of kLabels but not this value.
    L_EMPTY = FEMENU_SEPARATOR,
    L_POSITION,
    L_CHAT,
    L_WAIT,
    L_DIAL,
    L_INFO,
    L_BENCH,
    L_DEFENSE,
    L_PITCHING,
    L_ROTATION,
    L_97,
    L_SCOUTING,
    L_REPORT,
    L_96,
    L_STANDINGS,
    L_RETURNTO,
    L_SCHEDULE,
    L_MAKE,
    L_TRADE,
    L_CLEAR,
    L_TRADES,
    L_NEXT,
    L_PLAYER,
    L_DELETE,
    L_RESET,
    L_DRAFT,
    L_ABORT,
    L_MATCH,
    L_UP,
    L_HIT,
    L_CHART,
    L_LEAGUE0,
    L_LEAGUE1,
    L_BOTH,
    L_LEAGUES,
    L_MEMORY,
    L_TOGGLE,
    L_STAT,
    L_DONE,
    L_HOME,
    L_AWAY,
    L_ALLTEAMS,
    L_LEADERS,
    L_CURRENTTEAM,
    L_PRACTICE,
    L_NETWORK,
    L_MODEM,
    L_EDITPLAYER,
    L_CREATEPLAYER,
    L_TRADEPLAYER,
    L_EXPANSION,
    L_VSLHP,
    L_VSRHP,
    L_OFFENSIVE,
    L_USERDEFINED,
    L_SAVECARD,
    L_GLOBAL,
    L_COUNT
};

// In the order of the enum. The texts in the strip's labels and in the list items are both found
// here by number.
constexpr const char *kLabels[L_COUNT] = {
    "EXHIBITION",
    "SEASON",
    "SERIES",
    "PLAYOFF",
    "ALL-STAR$",
    "HOME RUN DERBY$",
    "STATS",
    "MANAGER",
    "GAME",
    "MODE",
    "OPTIONS",
    "LOAD",
    "SAVE",
    "STADIUM",
    "SELECT",
    "LINEUP",
    "CARD",
    "PREGAME ",
    "OPTIONS ",
    "CHOOSE ",
    "",
    "POSITION ",
    "CHAT",
    "WAIT",
    "DIAL",
    "INFO",
    "BENCH",
    "DEFENSE",
    "PITCHING",
    "ROTATION",
    "97",
    "SCOUTING",
    "REPORT",
    "96",
    "STANDINGS",
    "RETURN TO",
    "SCHEDULE",
    "MAKE",
    "TRADE",
    "CLEAR",
    "TRADES",
    "NEXT",
    "PLAYER",
    "DELETE",
    "RESET",
    "DRAFT",
    "ABORT",
    "MATCH",
    "UP",
    "HIT",
    "CHART",
    "CL",
    "UL",
    "BOTH",
    "LEAGUES",
    "MEMORY",
    "TOGGLE",
    "STAT",
    "DONE",
    "HOME",
    "AWAY",
    "ALL TEAMS",
    "LEAGUE LEADERS",
    "CURRENT TEAM",
    "PRACTICE",
    "NETWORK",
    "MODEM",
    "EDIT PLAYER",
    "CREATE PLAYER",
    "TRADE PLAYER",
    "EXPANSION DRAFT",
    "DEFAULT vs LHP",
    "DEFAULT vs RHP",
    "DEFAULT OFFENSIVE",
    "LOAD USER DEFINED",
    "SAVE LINEUP CARD",
    "GLOBAL",
};

} // namespace

const char *FEMENU_Label(int32_t index) {
    return index >= 0 && index < L_COUNT ? kLabels[index] : "";
}

// ---- the tables ------------------------------------------------------------------------------

const MenuRow gFEMenuRows[FEMENU_ROWS] = {
    {5, 0, {2, 6, 5, 77, 96}},
    {4, 1, {1, 4, 36, 58}},
    {1, 2, {55}},
    {0, 3, {}},
    {0, 7, {}},
    {1, 8, {55}},
    {2, 9, {1, 55}},
    {2, 10, {94, 95}},
    {1, 11, {12}},
    {1, 12, {55}},
    {1, 13, {1}},
    {6, 14, {59, 13, 14, 27, 50, 41}},
    {6, 15, {59, 13, 14, 27, 49, 41}},
    {6, 16, {29, 28, 13, 14, 27, 41}},
    {5, 17, {22, 6, 17, 77, 97}},
    {5, 18, {2, 6, 17, 77, 96}},
    {5, 19, {22, 60, 16, 77, 97}},
    {3, 20, {18, 77, 97}},
    {5, 21, {21, 23, 60, 77, 96}},
    {0, 22, {}},
    {1, 23, {25}},
    {2, 24, {31, 32}},
    {1, 25, {34}},
    {1, 26, {35}},
    {3, 27, {3, 37, 77}},
    {4, 28, {39, 40, 41, 42}},
    {4, 29, {46, 47, 48, 41}},
    {5, 30, {46, 47, 49, 48, 41}},
    {5, 31, {46, 47, 50, 48, 41}},
    {3, 32, {43, 44, 45}},
    {4, 33, {43, 44, 45, 49}},
    {4, 34, {43, 44, 45, 50}},
    {1, 35, {41}},
    {2, 36, {41, 49}},
    {2, 37, {41, 50}},
    {0, 38, {}},
    {2, 39, {77, 96}},
    {2, 40, {51, 77}},
    {1, 41, {77}},
    {0, 42, {}},
};

namespace {
// Ends an item list: FEMENU_Setup stops at the first one it meets.
constexpr int32_t N = FEMENU_NOITEM;
// A column that is a command by itself.
constexpr MenuColumnDef command(int32_t code, int32_t top, int32_t bottom = -1) {
    // Without a second label the column has one line, and the bottom label is only a filler that
    // is not shown. The zero for items makes the strip return the code itself instead of opening a
    // list.
    return {top, bottom < 0 ? L_EMPTY : bottom, bottom < 0 ? 1 : 2, code,
            0,   {N, N, N, N, N, N, N, N, N}};
}
} // namespace

// The rows name columns by code, not by position. The game mode lists (codes 5, 16, 17, 18 and 37)
// each leave out one mode: 5 has no exhibition (63), 16 no season (64), 17 no series (65), 18 no
// playoff (66) and 37 no derby (68).
const MenuColumnDef gFEMenuColumnDefs[FEMENU_COLUMNDEFS] = {
    command(1, L_STADIUM, L_SELECT),
    {L_STATS, L_EMPTY, 1, 2, 1, {69, 70, 71, 72, N, N, N, N, N}},
    {L_STATS, L_EMPTY, 1, 3, 1, {69, 71, 72, N, N, N, N, N, N}},
    {L_LINEUP, L_CARD, 2, 4, 1, {81, 82, N, N, N, N, N, N, N}},
    {L_GAME, L_MODE, 2, 5, 1, {67, 68, 66, 79, 64, 65, 92, 93, N}},
    {L_MANAGER, L_EMPTY, 1, 6, 1, {74, 75, 76, 91, N, N, N, N, N}},
    command(8, L_OPTIONS),
    command(10, L_MEMORY, L_CARD),
    command(11, L_CHOOSE, L_POSITION),
    command(12, L_STADIUM, L_INFO),
    command(13, L_BENCH),
    command(14, L_DEFENSE),
    command(15, L_TOGGLE, L_STAT),
    {L_GAME, L_MODE, 2, 16, 1, {67, 68, 66, 79, 63, 65, N, N, N}},
    {L_GAME, L_MODE, 2, 17, 1, {67, 68, 66, 79, 64, 63, N, N, N}},
    {L_GAME, L_MODE, 2, 18, 1, {67, 68, 63, 79, 64, 65, N, N, N}},
    command(21, L_SEASON, L_STANDINGS),
    {L_STATS, L_EMPTY, 1, 22, 1, {84, 71, 72, N, N, N, N, N, N}},
    {L_STATS, L_EMPTY, 1, 23, 1, {71, 72, N, N, N, N, N, N, N}},
    command(25, L_RETURNTO, L_SCHEDULE),
    command(27, L_PITCHING, L_ROTATION),
    command(28, L_SAVE, L_LINEUP),
    {L_LOAD, L_LINEUP, 2, 29, 1, {86, 87, 88, 89, N, N, N, N, N}},
    command(30, L_LINEUP, L_CARD),
    command(31, L_MAKE, L_TRADE),
    command(32, L_CLEAR, L_TRADES),
    command(33, L_DONE),
    command(34, L_NEXT, L_PLAYER),
    command(35, L_DELETE, L_PLAYER),
    command(36, L_PREGAME, L_OPTIONS2),
    {L_GAME, L_MODE, 2, 37, 1, {67, 63, 66, 79, 64, 65, N, N, N}},
    {L_OPTIONS, L_EMPTY, 1, 38, 1, {77, N, N, N, N, N, N, N, N}},
    command(39, L_RESET, L_DRAFT),
    command(40, L_ABORT, L_DRAFT),
    command(41, L_SCOUTING, L_REPORT),
    command(42, L_SELECT, L_PLAYER),
    command(43, L_LEAGUE0),
    command(44, L_LEAGUE1),
    command(45, L_BOTH, L_LEAGUES),
    command(46, L_MATCH, L_UP),
    command(47, L_PLAYER, L_STATS),
    command(48, L_HIT, L_CHART),
    command(49, L_96, L_SEASON),
    command(50, L_97, L_SEASON),
    {L_MANAGER, L_EMPTY, 1, 51, 1, {74, 75, 76, N, N, N, N, N, N}},
    {L_MANAGER, L_EMPTY, 1, 52, 1, {74, 75, N, N, N, N, N, N, N}},
    {L_STATS, L_EMPTY, 1, 53, 1, {71, 72, N, N, N, N, N, N, N}},
    command(55, L_CHAT),
    {L_CHOOSE, L_POSITION, 2, 58, 1, {98, 99, N, N, N, N, N, N, N}},
    {L_LOAD, L_SAVE, 2, 59, 1, {86, 87, 88, 89, 28, N, N, N, N}},
    {L_MANAGER, L_EMPTY, 1, 60, 1, {74, 75, 76, N, N, N, N, N, N}},
    command(77, L_OPTIONS),
    command(83, L_TOGGLE, L_SEASON),
    command(94, L_WAIT),
    command(95, L_DIAL),
    command(96, L_LOAD, L_SAVE),
    command(97, L_LOAD),
};

// The separators (label 20) are never chosen: they start disabled and keep no code any action
// knows.
MenuItem gFEMenuItems[FEMENU_ITEMS] = {
    {L_HOME, 69, 0, 0, 0, 0},        {L_AWAY, 70, 0, 0, 0, 0},
    {L_ALLTEAMS, 71, 0, 0, 0, 0},    {L_LEADERS, 72, 0, 0, 0, 0},
    {L_CURRENTTEAM, 84, 0, 0, 0, 0}, {L_HOME, 81, 0, 0, 0, 0},
    {L_AWAY, 82, 0, 0, 0, 0},        {L_ALLSTAR, 67, 0, 0, 0, 0},
    {L_DERBY, 68, 0, 0, 0, 0},       {L_PLAYOFF, 66, 0, 0, 0, 0},
    {L_PRACTICE, 79, 0, 0, 0, 0},    {L_SEASON, 64, 0, 0, 0, 0},
    {L_SERIES, 65, 0, 0, 0, 0},      {L_NETWORK, 92, 0, 0, 0, 0},
    {L_MODEM, 93, 0, 0, 0, 0},       {L_EXHIBITION, 63, 0, 0, 0, 0},
    {L_EDITPLAYER, 74, 0, 0, 0, 0},  {L_CREATEPLAYER, 75, 0, 0, 0, 0},
    {L_TRADEPLAYER, 76, 0, 0, 0, 0}, {L_EXPANSION, 91, 0, 0, 0, 0},
    {L_VSLHP, 86, 0, 0, 0, 0},       {L_VSRHP, 87, 0, 0, 0, 0},
    {L_OFFENSIVE, 88, 0, 0, 0, 0},   {L_USERDEFINED, 89, 0, 0, 0, 0},
    {L_SAVECARD, 28, 0, 0, 0, 0},    {L_GLOBAL, 77, 0, 0, 0, 0},
    {L_HOME, 98, 0, 0, 0, 1},        {L_AWAY, 99, 0, 0, 0, 1},
    {L_EMPTY, 110, 0, 0, 0, 1},      {L_EMPTY, 111, 0, 0, 0, 1},
    {L_EMPTY, 112, 0, 0, 0, 1},      {L_EMPTY, 113, 0, 0, 0, 1},
    {L_EMPTY, 114, 0, 0, 0, 1},      {L_EMPTY, 115, 0, 0, 0, 1},
};

namespace {

struct KeyId {
    int32_t key, menuId;
};
// Several screens can share a menu: keys 8, 27 and 28 use menu 7, and keys 24, 38 and 39 use menu
// 42.
constexpr KeyId kKeys[] = {
    {6, 1},    {7, 2},    {5, 3},    {8, 7},    {27, 7},   {28, 7},   {9, 8},    {10, 9},
    {11, 10},  {3, 11},   {4, 12},   {33, 13},  {215, 14}, {214, 15}, {16, 16},  {19, 17},
    {18, 18},  {20, 19},  {12, 20},  {21, 21},  {22, 22},  {200, 23}, {26, 24},  {29, 25},
    {203, 26}, {17, 27},  {37, 28},  {205, 29}, {206, 30}, {207, 31}, {208, 32}, {209, 33},
    {210, 34}, {211, 35}, {212, 36}, {213, 37}, {204, 38}, {13, 39},  {14, 40},  {23, 41},
    {24, 42},  {38, 42},  {39, 42},
};
constexpr int32_t kChooseController = 6, kDerbyControllerMenu = 38;

// Column centres' offsets from x 160 for one to seven columns.
constexpr int32_t kOffsets[7][7] = {
    {0},
    {-25, 25},
    {-50, 0, 50},
    {-75, -25, 25, 75},
    {-100, -50, 0, 50, 100},
    {-105, -70, -34, 8, 50, 95},
    {-100, -70, -32, 0, 32, 70, 100},
};

constexpr int32_t kCentreX = 160, kColumnHalf = 20, kColumnWidth = 40, kColumnHeight = 28;
// The two arrows bound the room for labels: the back arrow ends at 34 and the forward arrow begins
// at 286. fitrow keeps the labels clear of both.
constexpr int32_t kStripBottom = 239, kArrowRow = 225, kBackRight = 34, kForwardLeft = 286;
constexpr int32_t kLineBase = 13;
// The blank kept between two label lines of the strip, and between a label and an arrow.
constexpr int32_t kLineGap = 4;
constexpr uint32_t kColour2 = 0xF79E, kColour3 = 0x659, kStartColour = 31;
// An item's y is the middle of its row. The row takes the pointer from 6 units above it to 6
// below, and starts kItemIndent left of the item's text.
constexpr int32_t kItemIndent = 10, kItemBelow = 17, kListMargin = 20, kItemHalf = 6;
// The confirmation box, centred on the half-resolution screen.
constexpr int32_t kCentreY = 120, kBoxWidth = 180, kBoxHeight = 70;
// 120 - 35 = 85. The buttons and the text lines are placed from this value, so they follow the box
// when its height changes.
constexpr int32_t kBoxY = kCentreY - kBoxHeight / 2;

// Slots whose screens are part of a league run in progress.
bool leagueslot(int32_t slot) {
    switch (slot) {
    case 12:
    case 13:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22: return true;
    default: return false;
    }
}

bool gamemodeitem(int32_t code) {
    // The codes that start another mode of play. Network (92) and modem (93) stand in the same
    // list but are not counted, so they never bring up the league question.
    return (code >= 63 && code <= 68) || code == 79;
}

// A half-resolution point of the pointer, inclusive test.
bool pointerin(const FEInput *input, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!input || !input->live) return false;
    const int32_t px = input->x / 2, py = input->y / 2;
    // The left and top edges belong to the rectangle, the right and bottom ones do not: x 10 with
    // width 40 takes 10 to 49. Two rectangles side by side therefore never both match.
    return px >= x && px < x + w && py >= y && py < y + h;
}

// Takes bare coordinates rather than the input, because the open list removes the click from the
// input before it tests its items.
bool clickin(int32_t cx, int32_t cy, int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t px = cx / 2, py = cy / 2;
    return px >= x && px < x + w && py >= y && py < y + h;
}

int32_t textwidth(const char *text) {
    const FEFont &f = gFEFonts[2];
    // The menu font stays selected afterwards, and linewidth counts on that.
    if (f.data) FETEXT_SelectFont(f);
    return FETEXT_Width(text);
}

// The width of a label line in the menu font, or in the boxes' smaller face, its first chars
// characters (0: all).
int32_t linewidth(const char *text, int32_t small, int32_t chars) {
    char cut[64];
    // The precision limits the copy to the wanted characters; with chars 0 it is the buffer's size
    // less one, so longer labels are measured by their first 63.
    std::snprintf(cut, sizeof cut, "%.*s", chars > 0 ? int(chars) : int(sizeof cut - 1), text);
    if (!small) return textwidth(cut);
    // Selected without a test for its data; the shrink step in fitrow makes that test before it
    // asks for the small face.
    FETEXT_SelectFont(gFEBoxFont);
    const int32_t width = FETEXT_Width(cut);
    // The menu font stays the current one, as measuring in it leaves it.
    if (gFEFonts[2].data) FETEXT_SelectFont(gFEFonts[2]);
    return width;
}

// A column's label line as the strip shows it ("" past its line count).
const char *columnline(const MenuColumn &c, int32_t line) {
    // A one-line column gives an empty second line, whose width of 0 takes it out of the fitting.
    if (line >= c.def.lines) return "";
    return FEMENU_Label(line ? c.def.bottomLabel : c.def.topLabel);
}

// Fits one row of label lines (line 0 or 1 of every column), each centred on its column: while
// two neighbours stand closer than kLineGap (or a first or last line comes that close to its
// arrow), the wider of the two is set in the boxes' smaller face, and then cut a character at
// a time. A row that fits in the menu font stays as it is.
void fitrow(MenuState &m, int32_t line) {
    const int32_t n = m.columnCount;
    int32_t width[FEMENU_COLUMNS] = {};
    for (int32_t i = 0; i < n; ++i) {
        MenuColumn &c = m.columns[i];
        // Each fitting starts again from the whole label in the menu font, so a cut made for an
        // earlier layout does not stay.
        c.lineSmall[line] = c.lineChars[line] = 0;
        width[i] = linewidth(columnline(c, line), 0, 0);
    }
    // Worked out afresh from the current width, so a line that has shrunk is centred again at
    // once.
    auto left = [&](int32_t i) { return m.columns[i].x + kColumnHalf - width[i] / 2; };
    auto shrink = [&](int32_t i) {
        MenuColumn &c = m.columns[i];
        const char *text = columnline(c, line);
        if (!c.lineSmall[line]) {
            // Without the small face a label is not cut either, and the fitting ends here.
            if (!gFEBoxFont.data) return false;
            c.lineSmall[line] = 1;
        } else {
            // A count of 0 means the whole label, so the first cut starts from its full length.
            const int32_t chars =
                c.lineChars[line] ? c.lineChars[line] : int32_t(std::strlen(text));
            // The last character is kept; false tells the loop that nothing more can be gained
            // from this line.
            if (chars <= 1) return false;
            c.lineChars[line] = chars - 1;
        }
        width[i] = linewidth(text, 1, c.lineChars[line]);
        return true;
    };
    // Each step shrinks one line; the labels are short, so this ends well within the bound.
    for (int32_t step = 0; step < 1000; ++step) {
        int32_t victim = -1;
        for (int32_t i = 0; i < n && victim < 0; ++i) {
            // An empty line takes no room and cannot collide.
            if (!width[i]) continue;
            if ((i == 0 && left(i) < kBackRight + kLineGap) ||
                (i == n - 1 && left(i) + width[i] > kForwardLeft - kLineGap))
                victim = i;
            else if (i + 1 < n && width[i + 1] && left(i + 1) - (left(i) + width[i]) < kLineGap)
                victim = width[i] >= width[i + 1] ? i : i + 1;
        }
        // Ends when the row fits or when the chosen line cannot shrink further. In the second case
        // the lines may still overlap.
        if (victim < 0 || !shrink(victim)) break;
    }
    // The positions are stored once the widths are final, and FEMENU_DrawStrip prints at them
    // without measuring again.
    for (int32_t i = 0; i < n; ++i)
        m.columns[i].lineX[line] = left(i);
}

// Half the height of "A" in the menu font: the two label lines stand a capital's height apart
// (half its width, in these fonts, would run them into each other).
int32_t lineshift() {
    const FEFont &f = gFEFonts[2];
    if (f.data) FETEXT_SelectFont(f);
    // With no font the shift is 0, and both label lines get the same height.
    if (!textstate.font) return 0;
    int32_t x = 0, y = 0, w = 0, h = 0;
    textextent("A", &x, &y, &w, &h);
    return h / 2;
}

void dropfocus() {
    // The strip is drawn again only if the highlight was showing. The selected column is kept,
    // only the focus goes.
    if (gFEMenu.focus) FEMENU_MarkStripDirty();
    gFEMenu.focus = 0;
}

// ---- the confirmation box --------------------------------------------------------------------

} // namespace

void FEMENU_ConfirmBoxOpen(int32_t kind) {
    ConfirmBox &b = gFEMenu.confirm;
    b.kind = kind;
    // State 2 is open, and it is the only state in which the box is updated or drawn.
    b.state = 2;
    b.done = 0;
    // The answer is the index of the button, 0 for YES and 1 for NO. Starting on NO means that
    // accept pressed at once changes nothing.
    b.answer = 1;
    // The buttons meet at the centre line: with 84 units, YES runs from 76 to 160 and NO from 160
    // to 244.
    const int32_t width = kind == FECONFIRM_DRAFT ? 74 : 84;
    const int32_t y = kBoxY + kBoxHeight - 18;
    FEGROUP_Init(&b.group);
    FEBUTTON_InitPlain(&b.buttons[0], kCentreX - width, y, 0, 0, width, 14);
    FEBUTTON_SetLabel(&b.buttons[0], "YES");
    FEBUTTON_InitPlain(&b.buttons[1], kCentreX, y, 1, 0, width, 14);
    FEBUTTON_SetLabel(&b.buttons[1], "NO");
    FEGROUP_Add(&b.group, &b.buttons[0]);
    FEGROUP_Add(&b.group, &b.buttons[1]);
    FEGROUP_SetFocus(&b.group, 1);
}

namespace {

// Starts the mode a question was about. The kinds for the draft, a game mode change and going back
// do nothing here; FEMENU_Update carries those out after a YES.
void startmode(int32_t kind) {
    switch (kind) {
    case FECONFIRM_SEASON: FEMODE_StartLeague(2, 1); break;
    case FECONFIRM_PLAYOFFS: FEMODE_StartLeague(3, 1); break;
    case FECONFIRM_SERIES: FEMODE_StartLeague(4, 1); break;
    case FECONFIRM_DERBY: FEMODE_StartDerby(); break;
    case FECONFIRM_PRACTICE:
        gGameOptions.gameMode = uint8_t(GameMode::Practice);
        gGameOptions.leagueKind = 0;
        gScreenList = FELIST_PRACTICEAGAIN;
        gScreenListIndex = 0;
        FESCREEN_Next();
        break;
    case FECONFIRM_EXHIBITION:
        FEMODE_StartExhibition();
        FESCREEN_Goto(FESLOT_TEAMSELECT);
        break;
    default: break;
    }
}

} // namespace

// Returns 1 only on the call in which the answer is given, and 0 both while the box waits and when
// it is closed. The caller tells the last two apart with FEMENU_ConfirmOpen.
int32_t FEMENU_ConfirmBoxUpdate(FEInput *input) {
    ConfirmBox &b = gFEMenu.confirm;
    if (b.state != 2) return 0;
    bool confirmed = false;
    int32_t x = -1, y = -1;
    if (input && input->clickFlag) {
        for (int32_t i = 0; i < 2; ++i) {
            const ShapeButton &button = b.buttons[i];
            if (clickin(input->clickx, input->clicky, button.x, button.y, button.width,
                        button.height)) {
                b.answer = i;
                confirmed = true;
            }
        }
        // The click is taken even when it misses both buttons, so that it cannot reach what lies
        // under the box.
        FEPAD_TakeClick(input, &x, &y);
    }
    const int32_t word = FEPAD_GetButtons(input);
    // A click on a button outranks a key read in the same call.
    if (!confirmed) {
        if (word == FEBTN_RIGHT && b.answer != 1) {
            b.answer = 1;
            FE_Sound(FESOUND_STEP);
        } else if (word == FEBTN_LEFT && b.answer != 0) {
            b.answer = 0;
            FE_Sound(FESOUND_STEP);
        } else if (word == FEBTN_ACCEPT || word == FEBTN_ACCEPT2) {
            confirmed = true;
        } else if (word == FEBTN_BACK) {
            // Back counts as NO, whichever button is lit.
            b.answer = 1;
            confirmed = true;
        }
    }
    FEGROUP_SetFocus(&b.group, b.answer);
    // Done on each call while the box is open, answered or not, so no key gets through to the
    // strip or the screen.
    FEPAD_Flush(input);
    if (!confirmed) return 0;
    FE_Sound(word == FEBTN_BACK ? FESOUND_CANCEL : FESOUND_ACCEPT);
    b.state = 0;
    b.done = 1;
    if (b.answer == 0) {
        // A draft overwrites the rosters itself, as its question says, so they are not reset here.
        // For the other kinds the back word is set after the flush, which is why it is still in
        // the input when the menu returns.
        if (b.kind != FECONFIRM_DRAFT) {
            FEPAD_SetButtons(input, FEBTN_BACK);
            ROSTER_ResetToStock();
        }
        startmode(b.kind);
    }
    return 1;
}

int32_t FEMENU_ConfirmOpen() {
    return gFEMenu.confirm.state == 2 ? 1 : 0;
}

// Returns 1 when there was nothing to ask and the caller may go on, and 0 when the box was opened
// and the answer comes in a later update. The kinds that start a mode have already started it when
// 1 comes back.
int32_t FEMENU_Confirm(int32_t kind) {
    switch (kind) {
    case FECONFIRM_SEASON:
    case FECONFIRM_PLAYOFFS:
    case FECONFIRM_SERIES:
    case FECONFIRM_DERBY:
    case FECONFIRM_PRACTICE:
        // Only edited rosters could be lost, so without edits the mode starts without a question.
        if (gGameOptions.rostersEdited) break;
        startmode(kind);
        return 1;
    case FECONFIRM_DRAFT:
        // Without a finished draft there is nothing to overwrite: the draft screen follows at once.
        if (gGameOptions.expansionDone) break;
        return 1;
    // The kinds for a game mode change and for going back have no short cut: they open the box
    // each time.
    default: break;
    }
    FEMENU_ConfirmBoxOpen(kind);
    return 0;
}

// ---- look-ups --------------------------------------------------------------------------------

int32_t FEMENU_MenuIdForKey(int32_t screenKey) {
    // The controller screen has a menu of its own in the home run derby, so the mode is looked at
    // before the table.
    if (screenKey == kChooseController && gGameOptions.gameMode == uint8_t(GameMode::Derby))
        return kDerbyControllerMenu;
    for (const KeyId &k : kKeys)
        if (k.key == screenKey) return k.menuId;
    // A key that is not in the table gets menu 0.
    return 0;
}

int32_t FEMENU_FindRow(int32_t menuId) {
    for (int32_t row = 0; row < FEMENU_ROWS; ++row)
        if (gFEMenuRows[row].menuId == menuId) return row;
    // An unknown menu gets row 0, so the result can index gFEMenuRows without a test.
    return 0;
}

const MenuColumnDef *FEMENU_FindColumnDef(int32_t code) {
    for (const MenuColumnDef &d : gFEMenuColumnDefs)
        if (d.code == code) return &d;
    // FEMENU_Setup leaves out a column whose code has no definition.
    return nullptr;
}

MenuItem *FEMENU_FindItem(int32_t code) {
    for (MenuItem &i : gFEMenuItems)
        if (i.code == code) return &i;
    return nullptr;
}

int32_t FEMENU_ColumnOffset(int32_t n, int32_t column) {
    if (n < 1 || n > 7 || column < 0 || column >= n) return 0;
    // The second of two columns gives 25, so its centre is 160 + 25 = 185.
    return kOffsets[n - 1][column];
}

// ---- pull-down lists -------------------------------------------------------------------------

void FEMENU_ListInit(PullDownList *l, int32_t x, int32_t y, uint32_t textColour,
                     uint32_t schemeColour) {
    if (!l) return;
    *l = PullDownList{};
    l->x = x;
    // This is the bottom edge: a list grows upward, and its top is y - height.
    l->y = y;
    l->label = L_EMPTY;
    l->textColour = textColour;
    l->schemeColour = schemeColour;
    l->highlight = gFEBarColours.highlight;
    l->dark = 0;
    l->lineHeight = FEMENU_LINEHEIGHT;
    l->result = FE_NOCHOICE;
    l->height = kListMargin;
}

int32_t FEMENU_ListHeight(const PullDownList *l) {
    return l ? l->count * FEMENU_LINEHEIGHT + kListMargin : 0;
}

namespace {
void listsize(PullDownList *l) {
    int32_t widest = 0;
    for (int32_t i = 0; i < l->count; ++i) {
        const int32_t w = textwidth(FEMENU_Label(l->items[i]->label));
        // Follows the widest label unless a fixed width was set. The items are read without a null
        // test, which FEMENU_ListAdd makes possible by refusing null.
        if (w > widest) widest = w;
    }
    l->width = l->fixedWidth ? l->fixedWidth : widest + kListMargin;
    l->height = FEMENU_ListHeight(l);
}

bool selectable(const MenuItem *item) {
    return item && item->label != FEMENU_SEPARATOR;
}
} // namespace

// The next item that is not a separator, going round at the ends. After count steps the search is
// back where it began, so a list of separators gives from again.
int32_t FEMENU_ListNextItem(const PullDownList *l, int32_t from, int32_t step) {
    if (!l || l->count <= 0) return from;
    for (int32_t k = 1; k <= l->count; ++k) {
        // The remainder keeps the sign in C++, so the count is added before a second one: in a
        // list of 4, going up from 0 gives -1, then 3.
        const int32_t i = ((from + step * k) % l->count + l->count) % l->count;
        if (selectable(l->items[i])) return i;
    }
    return from;
}

void FEMENU_ListReset(PullDownList *l) {
    if (!l) return;
    l->open = 0;
    l->chosen = 0;
    l->result = FE_NOCHOICE;
    // This sets it apart from FEMENU_ListClose, which leaves the current item alone.
    l->current = 0;
}

void FEMENU_ListGetPos(const PullDownList *l, int32_t *x, int32_t *y) {
    if (x) *x = l ? l->x : 0;
    if (y) *y = l ? l->y : 0;
}

int32_t FEMENU_ListIsOpen(const PullDownList *l) {
    return l && l->open == 2 ? 1 : 0;
}

int32_t FEMENU_ListFindItem(const PullDownList *l, int32_t code) {
    for (int32_t i = 0; l && i < l->count; ++i)
        if (l->items[i] && l->items[i]->code == code) return i;
    return -1;
}

MenuItem *FEMENU_ListCurrentItem(const PullDownList *l) {
    if (!l || l->current < 0 || l->current >= l->count) return nullptr;
    return l->items[l->current];
}

void FEMENU_ListSetWidth(PullDownList *l, int32_t width) {
    if (!l) return;
    // Zero or a negative width goes back to the width of the labels.
    l->fixedWidth = width > 0 ? width : 0;
    listsize(l);
}

// Turns a position inside the list, given as fractions of 65,536, into screen units: fx 32,768 in
// a list 80 wide gives l->x + 40. The product is made in 64 bits so that it cannot overflow.
void FEMENU_ListScalePos(const PullDownList *l, int32_t fx, int32_t fy, int32_t *x, int32_t *y) {
    if (!l) return;
    const int32_t top = l->y - l->height;
    if (x) *x = l->x + int32_t((int64_t(fx) * l->width) >> 16);
    if (y) *y = top + int32_t((int64_t(fy) * l->height) >> 16);
}

void FEMENU_ListClose(PullDownList *l) {
    if (!l) return;
    l->open = 0;
    l->chosen = 0;
    l->result = FE_NOCHOICE;
}

void FEMENU_ListAdd(PullDownList *l, MenuItem *item) {
    // An item beyond the list's capacity is dropped without a sign.
    if (!l || !item || l->count >= FEMENU_LISTITEMS) return;
    for (int32_t i = 0; i < l->count; ++i)
        l->items[i]->y -= FEMENU_LINEHEIGHT;
    // Each new item takes the bottom row and the earlier ones move up a line, so the list reads
    // from top to bottom in the order of adding. The position is kept in the shared item, so an
    // item can be laid out for one list at a time.
    item->x = l->x + kItemIndent;
    item->y = l->y - kItemBelow;
    l->items[l->count++] = item;
    listsize(l);
}

void FEMENU_ListOpen(PullDownList *l) {
    if (!l) return;
    FEMENU_ListReset(l);
    l->open = 2;
    // The highlight must not start on a separator, which cannot be chosen.
    if (l->count > 0 && !selectable(l->items[0])) l->current = FEMENU_ListNextItem(l, 0, 1);
}

void FEMENU_ListUpdate(PullDownList *l, FEInput *input) {
    if (!l || l->open != 2) return;
    const int32_t top = l->y - l->height;
    // The pointer over an item makes it current.
    if (FEMENU_PointerMoved(input))
        for (int32_t i = 0; i < l->count; ++i) {
            const MenuItem *item = l->items[i];
            // Looked at only when the pointer has moved, so a resting pointer does not undo a step
            // made with the keys. A disabled item can become current here, but it cannot be
            // chosen.
            if (selectable(item) && pointerin(input, item->x - kItemIndent, item->y - kItemHalf,
                                              l->width, 2 * kItemHalf))
                l->current = i;
        }
    int32_t cx, cy;
    if (input && input->live && input->clickFlag) {
        // Taken whether or not it hits something, so the same click cannot act again on the strip
        // or the screen.
        FEPAD_TakeClick(input, &cx, &cy);
        bool inside = clickin(cx, cy, l->x, top, l->width, l->height);
        for (int32_t i = 0; inside && i < l->count; ++i) {
            MenuItem *item = l->items[i];
            if (!clickin(cx, cy, item->x - kItemIndent, item->y - kItemHalf, l->width,
                         2 * kItemHalf))
                continue;
            // A click on a separator or a disabled item does nothing, and the list stays open.
            if (selectable(item) && !item->disabled) {
                l->current = i;
                l->result = item->code;
                l->chosen = 1;
                l->open = 0;
                FE_Sound(FESOUND_ACCEPT);
            }
        }
        // A click outside is turned into the back word, which the key part below reads in the same
        // call to close the list.
        if (!inside) FEPAD_SetButtons(input, FEBTN_BACK);
    }
    // Tested again because a click may just have closed the list, and then the keys must not act
    // on it.
    if (l->open == 2 && l->count > 0) {
        const int32_t word = FEPAD_GetButtons(input);
        if (word == FEBTN_UP || word == FEBTN_DOWN) {
            const int32_t next = FEMENU_ListNextItem(l, l->current, word == FEBTN_UP ? -1 : 1);
            // With a single item to choose from the step comes back to the same place, and no
            // sound is made.
            if (next != l->current) FE_Sound(FESOUND_VSTEP);
            l->current = next;
        } else if (word == FEBTN_ACCEPT || word == FEBTN_ACCEPT2) {
            // Safe to index, since the list is not empty and current is set by this list's own
            // moves, which stay within count.
            MenuItem *item = l->items[l->current];
            if (selectable(item) && !item->disabled) {
                l->result = item->code;
                l->chosen = 1;
                l->open = 0;
                FE_Sound(FESOUND_ACCEPT);
            }
        } else if (word == FEBTN_BACK) {
            FEMENU_ListClose(l);
            FE_Sound(FESOUND_CANCEL);
        }
    } else if (l->open == 2 && FEPAD_GetButtons(input) == FEBTN_BACK) {
        // A list without items can still be left with back.
        FEMENU_ListClose(l);
        FE_Sound(FESOUND_CANCEL);
    }
    // The word read is spent; the presses queued since the read stay for the next frame's (a
    // flush here dropped a key tapped while the frame ran: on a busy machine a Down was lost).
    FEPAD_SetButtons(input, 0);
}

void FEMENU_ListDraw(const PullDownList *l) {
    if (!l || l->open != 2) return;
    const int32_t top = l->y - l->height;
    // The larger rectangle goes first and shows as a border 2 units wide round the second one.
    FEDRAW_FillRect(l->x - 2, top - 2, l->width + 4, l->height + 4, l->highlight);
    FEDRAW_FillRect(l->x, top, l->width, l->height, l->schemeColour);
    const FEFont &f = gFEFonts[2];
    if (f.data) FETEXT_SelectFont(f);
    const int32_t labelHeight = textstate.font ? textheight() / 2 : 0;
    for (int32_t i = 0; i < l->count; ++i) {
        const MenuItem *item = l->items[i];
        if (!selectable(item)) {
            // A separator is two thin lines, colour 0 above and the bar's foreground under it,
            // across the list's whole width.
            FEDRAW_FillRect(item->x - kItemIndent, item->y - 1, l->width, 1, 0);
            FEDRAW_FillRect(item->x - kItemIndent, item->y, l->width, 1, gFEBarColours.foreground);
            continue;
        }
        const bool current = i == l->current;
        if (current)
            FEDRAW_FillRect(item->x - 8, item->y - 4, l->width - 3, FEMENU_LINEHEIGHT,
                            l->highlight);
        // The current item wins over a disabled one, so a disabled item looks like any other while
        // the highlight is on it.
        const int32_t colour = current          ? 0
                               : item->disabled ? int32_t(kColour3)
                                                : int32_t(l->textColour);
        FETEXT_Print(item->x, item->y - 3 - labelHeight / 2 + 4, FEMENU_Label(item->label), colour);
    }
}

// ---- the strip -------------------------------------------------------------------------------

void FEMENU_MarkStripDirty() {
    // Stays set until FEMENU_TakeRedraw collects it, so several changes between two draws cost one
    // redraw.
    gFEMenu.redraw = 1;
}

void FEMENU_SetTextColour(uint32_t colour) {
    gFEMenu.textColour = colour;
    FEMENU_MarkStripDirty();
}

int32_t FEMENU_InStrip(int32_t px, int32_t py) {
    // All four edges count as inside, unlike in the rectangle tests for columns and items.
    return px >= 0 && px <= 319 && py >= FEMENU_STRIPTOP && py <= kStripBottom ? 1 : 0;
}

int32_t FEMENU_ClickInStrip(const FEInput *input) {
    return input && input->clickFlag && FEMENU_InStrip(input->clickx / 2, input->clicky / 2) ? 1
                                                                                             : 0;
}

int32_t FEMENU_PointerMoved(const FEInput *input) {
    return input && input->live && FEPAD_PointerMoved(input) ? 1 : 0;
}

// ---- the menu --------------------------------------------------------------------------------

void FEMENU_Init() {
    gFEMenu = MenuState{};
    // Clearing the record would leave 0 here, which is a real column, so the value for no
    // selection has to be written.
    gFEMenu.selected = FEMENU_NOSELECTION;
    gFEMenu.textColour = kStartColour;
    gFEMenu.colour2 = kColour2;
    gFEMenu.colour3 = kColour3;
    for (int32_t c = 0; c < FEMENU_COLUMNS; ++c)
        FEMENU_ListInit(&gFEMenu.lists[c], 0, FEMENU_LISTBOTTOM, kStartColour, 0);
    FEMENU_ResetArrows();
    gFEMenu.confirm.state = 0;
    gFEMenu.pending = 0;
    gFEMenu.pendingExits = 0;
    gFEMenu.deferred = 0;
}

void FEMENU_ResetArrows() {
    MenuState &m = gFEMenu;
    FEBUTTON_InitArrow(&m.arrows[0], 0, 0, 0, FEBUTTON_LEFTARROW, 0);
    FEBUTTON_InitArrow(&m.arrows[1], 1, 0, 0, FEBUTTON_RIGHTARROW, 0);
    // Without pictures the arrows still take clicks in their place.
    for (ShapeButton &a : m.arrows)
        if (!a.width) a.width = a.height = 12;
    m.arrows[0].x = kBackRight - m.arrows[0].width;
    m.arrows[1].x = kForwardLeft;
    for (ShapeButton &a : m.arrows)
        a.y = kArrowRow - a.height / 2;
    FEGROUP_Init(&m.arrowGroup);
    FEGROUP_Add(&m.arrowGroup, &m.arrows[0]);
    FEGROUP_Add(&m.arrowGroup, &m.arrows[1]);
    // Neither arrow starts with the focus.
    m.arrowGroup.focus = -1;
}

void FEMENU_Setup(int32_t screenKey, uint32_t textColour) {
    MenuState &m = gFEMenu;
    // A row is always found, because an unknown key ends at menu 0 and an unknown menu at row 0.
    const MenuRow &row = gFEMenuRows[FEMENU_FindRow(FEMENU_MenuIdForKey(screenKey))];
    FEMENU_SetTextColour(textColour);
    m.focus = 0;
    m.selected = FEMENU_NOSELECTION;
    // A question left unanswered on the screen before is forgotten. The pending command is not
    // touched, since a word handed to this screen may still be waiting in it.
    m.deferred = 0;
    m.columnCount = 0;
    for (int32_t i = 0; i < FEMENU_COLUMNS && row.columns[i]; ++i) {
        const MenuColumnDef *def = FEMENU_FindColumnDef(row.columns[i]);
        // A missing definition leaves no gap: the columns are packed, and their spacing follows
        // the count that remains.
        if (!def) continue;
        MenuColumn &c = m.columns[m.columnCount++];
        c = MenuColumn{};
        c.def = *def;
    }
    const int32_t e = lineshift();
    for (int32_t i = 0; i < m.columnCount; ++i) {
        MenuColumn &c = m.columns[i];
        // The spacing depends on the final count, which is why the columns are placed in a second
        // pass. Three columns stand at 110, 160 and 210 and begin at 90, 140 and 190.
        const int32_t centre = kCentreX + FEMENU_ColumnOffset(m.columnCount, i);
        c.x = centre - kColumnHalf;
        c.y = FEMENU_STRIPTOP;
        c.width = kColumnWidth;
        c.height = kColumnHeight;
        c.lineY[0] = kLineBase - e;
        c.lineY[1] = kLineBase;
        PullDownList &l = m.lists[i];
        // Setting up the list anew also drops its old items and closes it if it was open.
        FEMENU_ListInit(&l, c.x, FEMENU_LISTBOTTOM, textColour, gFEBarColours.background);
        for (int32_t k = 0; k < FEMENU_COLUMNS && c.def.items[k] != FEMENU_NOITEM; ++k)
            if (MenuItem *item = FEMENU_FindItem(c.def.items[k])) FEMENU_ListAdd(&l, item);
        // A list stays on the screen.
        if (l.x + l.width > 318) {
            // A list at 240 that is 100 wide would end at 340, so it moves left by 22 to 218. The
            // items hold screen positions of their own and have to move by the same amount.
            const int32_t shift = l.x + l.width - 318;
            l.x -= shift;
            for (int32_t k = 0; k < l.count; ++k)
                l.items[k]->x -= shift;
        }
    }
    // Only after the columns have their x, because the fitting compares each label with its
    // neighbours.
    for (int32_t line = 0; line < 2; ++line)
        fitrow(m, line);
    // The lists without a column are emptied as well, so that none of them keeps items of the menu
    // before.
    for (int32_t i = m.columnCount; i < FEMENU_COLUMNS; ++i)
        FEMENU_ListInit(&m.lists[i], 0, FEMENU_LISTBOTTOM, textColour, 0);
    FEMENU_ResetArrows();
    FEMENU_MarkStripDirty();
}

int32_t FEMENU_FindOpenColumn() {
    for (int32_t i = 0; i < gFEMenu.columnCount; ++i)
        if (gFEMenu.lists[i].open == 2) return i;
    return FE_NOCOLUMN;
}

int32_t FEMENU_PendingCommand() {
    return gFEMenu.pending;
}

void FEMENU_ClearActive() {
    gFEMenu.pending = 0;
    gFEMenu.pendingExits = 0;
}

// To be called when a screen exits. A command made by post has no exits to its credit and goes at
// once; one made by handover survives the chooser's exit and is cleared at the next, when the
// screen that received it leaves.
void FEMENU_ScreenLeft() {
    MenuState &m = gFEMenu;
    if (m.pendingExits > 0)
        --m.pendingExits;
    else
        m.pending = 0;
}

int32_t FEMENU_GetState() {
    return gFEMenu.focus;
}

void FEMENU_SetState(int32_t focus) {
    if (gFEMenu.focus != focus) FEMENU_MarkStripDirty();
    gFEMenu.focus = focus;
}

void FEMENU_SaveState(MenuState *out) {
    // The copy is a plain one: its lists still point at the shared items of gFEMenuItems.
    if (out) *out = gFEMenu;
}

void FEMENU_RestoreState(const MenuState &saved) {
    gFEMenu = saved;
    // The groups point at their own record's buttons.
    gFEMenu.arrowGroup.buttons[0] = &gFEMenu.arrows[0];
    gFEMenu.arrowGroup.buttons[1] = &gFEMenu.arrows[1];
    gFEMenu.confirm.group.buttons[0] = &gFEMenu.confirm.buttons[0];
    gFEMenu.confirm.group.buttons[1] = &gFEMenu.confirm.buttons[1];
    // The strip on the screen belongs to whatever menu was there before, so it must be drawn
    // again.
    FEMENU_MarkStripDirty();
}

void FEMENU_NullHook() {}

int32_t FEMENU_TakeRedraw() {
    const int32_t r = gFEMenu.redraw;
    // Reading clears the flag, so a second call without a change between gives 0.
    gFEMenu.redraw = 0;
    return r;
}

namespace {

// A command for the screen it was chosen on, dropped when that screen leaves.
void post(int32_t code) {
    gFEMenu.pending = code;
    gFEMenu.pendingExits = 0;
}

// A word for the screen a choice switches to: it outlives the chooser's exit.
void handover(int32_t code) {
    gFEMenu.pending = code;
    gFEMenu.pendingExits = 1;
}

} // namespace

// Carries out a code from the strip, a list or an arrow. The result is 1 when another screen was
// asked for, which makes FEMENU_Update start the exit count, and 0 when the screen stays or a
// question was put first.
int32_t FEMENU_DoAction(int32_t code, FEInput *input) {
    MenuState &m = gFEMenu;
    const int32_t slot = FESCREEN_GetCurrent();
    if (gamemodeitem(code) && leagueslot(slot)) {
        // In a league run a change of mode is asked about first. The code waits in deferred, and
        // after a YES FEMENU_Update calls here with it again; deferred is then no longer 0, so the
        // question is not repeated.
        if (m.deferred == 0) {
            m.deferred = code;
            FEMENU_Confirm(FECONFIRM_GAMEMODE);
            return 0;
        }
    }
    switch (code) {
    case 1: FESCREEN_Goto(FESLOT_STADIUMSELECT); return 1;
    case 12: FESCREEN_Goto(FESLOT_STADIUMINFO); return 1;
    case 63:
        FEMODE_StartExhibition();
        FESCREEN_Goto(FESLOT_TEAMSELECT);
        return 1;
    case 64: return FEMENU_Confirm(FECONFIRM_SEASON);
    case 66: return FEMENU_Confirm(FECONFIRM_PLAYOFFS);
    case 65: return FEMENU_Confirm(FECONFIRM_SERIES);
    case 67:
        gGameOptions.gameMode = uint8_t(GameMode::AllStar);
        gGameOptions.leagueKind = 0;
        gScreenList = FELIST_ALLSTAR;
        gScreenListIndex = 0;
        FESCREEN_Next();
        // 30 and 31 are the two all-star teams; the lead-in list of screens has been set and
        // started by then.
        FEGAME_Setup(30, 31, -1, -1, -1, -1, -1);
        return 1;
    case 68: return FEMENU_Confirm(FECONFIRM_DERBY);
    case 79: return FEMENU_Confirm(FECONFIRM_PRACTICE);
    case 93: FESCREEN_Goto(FESLOT_MODEM); return 1;
    case 69:
    case 70:
    case 84:
    case 71:
        // These codes open the same screen, which can tell them apart only by the pending command.
        handover(code);
        FESCREEN_Goto(FESLOT_STATINFO);
        return 1;
    case 72: FESCREEN_Goto(FESLOT_LEADERS); return 1;
    case 30:
    case 81:
        // Code 30 is treated as 81, so the screen has two words to tell apart and not three.
        handover(81);
        FESCREEN_Goto(FESLOT_PLAYERSTATS);
        return 1;
    case 82:
        handover(82);
        FESCREEN_Goto(FESLOT_PLAYERSTATS);
        return 1;
    case 74:
        // Editing and creating share a screen: 0 is handed over for editing and 1 for creating.
        // The 0 looks the same as no pending command.
        handover(0);
        FESCREEN_Goto(FESLOT_CREATEPLAYER);
        return 1;
    case 75:
        handover(1);
        FESCREEN_Goto(FESLOT_CREATEPLAYER);
        return 1;
    case 76: FESCREEN_Goto(FESLOT_TRADE); return 1;
    case 91:
        // A confirmed draft (the box answered "YES") goes on to the draft screen; "NO" leaves
        // the pending command as it was.
        if (m.deferred == 91 || FEMENU_Confirm(FECONFIRM_DRAFT)) {
            handover(91);
            FESCREEN_Goto(FESLOT_DRAFT);
            return 1;
        }
        // The box is open now. Remembering 91 lets the call after a YES pass the test above
        // without asking a second time.
        m.deferred = 91;
        return 0;
    case 21: gFEMenuSeasonFlag = 1; return FESCREEN_Prev();
    case 101:
        if (slot == FESLOT_BRACKET1 || slot == FESLOT_VERSUS || slot == FESLOT_SEASON) {
            // On these three slots going back needs a YES first; elsewhere the back word goes
            // straight into the input.
            FEMENU_Confirm(FECONFIRM_BACK);
        } else {
            FEPAD_SetButtons(input, FEBTN_BACK);
            dropfocus();
        }
        return 0;
    case 102:
        // The menu stands in for the key: the word is left in the input, and the focus is dropped
        // so that the strip does not take the keys that follow.
        FEPAD_SetButtons(input, FEBTN_ACCEPT);
        dropfocus();
        return 0;
    case 11:
        FEPAD_SetButtons(input, FEBTN_SELECT);
        dropfocus();
        return 0;
    case 96:
    // With the hidden option set, loading and saving post the value for no choice instead of their
    // code.
    case 97: post(gGameOptions.hiddenOption ? FE_NOCHOICE : code); return 0;
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 39:
    case 40:
    case 41:
    case 42:
        // These commands are carried out by the screen itself, so the strip gives up the focus
        // along with them. The group below posts in the same way but keeps the focus.
        post(code);
        dropfocus();
        return 0;
    case 77:
    case 92:
    case 55:
    case 94:
    case 95:
    case 36:
    case 58:
    case 98:
    case 99:
    case 78:
    case 85:
    case 90:
    case 83:
    case 25: post(code); return 0;
    // Codes without an action, such as the 110 to 115 of the separators, are ignored.
    default: return 0;
    }
}

void FEMENU_Update(FEInput *input, int32_t *result, int32_t *exitCounter) {
    MenuState &m = gFEMenu;
    int32_t none = FE_NOCHOICE;
    // A caller that does not want the result may pass null; a local takes its place.
    if (!result) result = &none;
    *result = FE_NOCHOICE;

    // 1. The confirmation box.
    if (FEMENU_ConfirmBoxUpdate(input)) {
        // Answer 0 is YES. A NO skips all of this and only forgets the deferred code.
        if (m.confirm.answer == 0) {
            SAVE_FreeMatchSnapshot();
            if (m.confirm.kind == FECONFIRM_BACK) {
                dropfocus();
                FEMENU_SetBackRequested();
                FEPAD_SetButtons(input, FEBTN_BACK);
            } else {
                // Runs the choice that led to the question. For a mode started by the box itself
                // nothing is deferred, and only the exit count is set.
                if (m.deferred) FEMENU_DoAction(m.deferred, input);
                if (exitCounter) *exitCounter = FE_EXITSTEPS;
            }
        }
        // Cleared only after the action, which reads it to know that the question has been
        // answered.
        m.deferred = 0;
        FEMENU_MarkStripDirty();
        return;
    }
    // While the question stands, nothing else gets the input.
    if (FEMENU_ConfirmOpen()) return;

    // 2. A modal box of the frame holds the input.
    const int32_t box = FEMENU_BoxState();
    // States 0 and 1 of the frame's box let the menu run on. In the others the arrows lose their
    // highlight, since they would not answer.
    if (box != 0 && box != 1) {
        for (ShapeButton &a : m.arrows)
            a.highlight = 0;
        return;
    }

    // 3. The arrows.
    if (FEGROUP_HoverIfMoved(&m.arrowGroup, input) || FEGROUP_Changed(&m.arrowGroup))
        FEMENU_MarkStripDirty();
    // An arrow's value becomes the result, and with that the pointer and key steps for the strip
    // are passed over.
    const int32_t arrow = FEGROUP_Click(&m.arrowGroup, input);
    if (arrow != FE_NOCHOICE) *result = arrow;

    const int32_t open = FEMENU_FindOpenColumn();
    if (open == FE_NOCOLUMN && *result == FE_NOCHOICE) {
        // 4. The pointer.
        const bool moved = FEMENU_PointerMoved(input) != 0;
        const bool clicked = input && input->clickFlag;
        // A pointer at rest is ignored, so it cannot take the focus away from someone using the
        // keys.
        if (input && input->live && (moved || clicked)) {
            // A click counts where it was made, since the pointer may have moved on by now.
            const int32_t px = (clicked ? input->clickx : input->x) / 2;
            const int32_t py = (clicked ? input->clicky : input->y) / 2;
            if (FEMENU_InStrip(px, py)) {
                if (!m.focus) FEMENU_MarkStripDirty();
                m.focus = 1;
            } else if (m.focus || m.selected != FEMENU_NOSELECTION) {
                m.focus = 0;
                // Leaving the strip forgets the column too, while dropfocus keeps it.
                m.selected = FEMENU_NOSELECTION;
                FEMENU_MarkStripDirty();
            }
            if (m.focus) {
                int32_t under = -1;
                for (int32_t i = 0; i < m.columnCount; ++i) {
                    const MenuColumn &c = m.columns[i];
                    // With six or seven columns the boxes overlap: of six, the first two cover 35
                    // to 74 and 70 to 109. The search runs to the end, so at 72 the right one is
                    // taken.
                    if (px >= c.x && px < c.x + c.width && py >= c.y && py < c.y + c.height)
                        under = i;
                }
                if (under >= 0 && under != m.selected) {
                    m.selected = under;
                    FEMENU_MarkStripDirty();
                }
                if (FEMENU_ClickInStrip(input)) {
                    FEPAD_TakeClick(input, nullptr, nullptr);
                    // The click is turned into a button word, so mouse and keys share the code
                    // below. On a bare part of the strip it becomes the menu word, which switches
                    // off the focus that the pointer has just given.
                    FEPAD_SetButtons(input, under >= 0 ? FEBTN_SELECT : FEBTN_MENU);
                }
            }
        }
        // 5. The keys.
        const int32_t word = FEPAD_GetButtons(input);
        // Without the focus only the menu word is taken; other keys stay in the input for the
        // screen.
        if (m.focus || word == FEBTN_MENU) {
            const bool valid = m.selected >= 0 && m.selected < m.columnCount;
            switch (word) {
            case FEBTN_SELECT:
                if (valid) {
                    const MenuColumn &c = m.columns[m.selected];
                    FE_Sound(FESOUND_ACCEPT);
                    // A column with items opens its list and gives 0, which the last step does not
                    // treat as a choice. A plain column gives its code, which is carried out in
                    // the same call.
                    if (c.def.hasItems) {
                        FEMENU_ListOpen(&m.lists[m.selected]);
                        *result = 0;
                        // The trace a driver outside waits on before it steps through the list.
                        if (plat::frontendtrace() > 0) {
                            std::printf("front end: menu list %d\n", int(c.def.code));
                            std::fflush(stdout);
                        }
                    } else {
                        *result = c.def.code;
                    }
                    FEMENU_MarkStripDirty();
                }
                FEPAD_Flush(input);
                break;
            case FEBTN_MENU:
                m.focus = !m.focus;
                // Gaining the focus by key starts at the first column, wherever the pointer was
                // before.
                m.selected = 0;
                FE_Sound(FESOUND_ACCEPT);
                FEMENU_MarkStripDirty();
                FEPAD_Flush(input);
                break;
            case FEBTN_RIGHT:
            case FEBTN_LEFT:
                if (m.columnCount > 0) {
                    // Left is a step of count - 1 to the right, which avoids a negative remainder:
                    // in a menu of 5, column 0 goes to 4.
                    const int32_t step = word == FEBTN_RIGHT ? 1 : m.columnCount - 1;
                    const int32_t from = valid ? m.selected : 0;
                    m.selected = (from + step) % m.columnCount;
                    if (m.columnCount > 1) FE_Sound(FESOUND_STEP);
                    FEMENU_MarkStripDirty();
                }
                FEPAD_Flush(input);
                break;
            case FEBTN_ACCEPT:
            // The word is not flushed, so the screen gets it in the same frame in which the menu
            // lets go.
            case FEBTN_BACK: dropfocus(); break;
            // Keys without a meaning for the strip are swallowed while it has the focus.
            default: FEPAD_Flush(input); break;
            }
        }
    } else if (open != FE_NOCOLUMN) {
        // 6. The open list.
        PullDownList &l = m.lists[open];
        const int32_t was = l.current;
        FEMENU_ListUpdate(&l, input);
        // The item a driver outside stepped to, as the list takes each step.
        if (l.open == 2 && l.current != was && plat::frontendtrace() > 0) {
            std::printf("front end: menu item %d\n", int(l.current));
            std::fflush(stdout);
        }
        // The list closed in this call: its result is the chosen item's code, or no choice when it
        // was cancelled.
        if (l.open != 2) {
            *result = l.result;
            FEMENU_MarkStripDirty();
        } else {
            *result = FE_NOCHOICE;
        }
    }

    // 7. The choice.
    if (*result != FE_NOCHOICE && *result != 0 && FEMENU_DoAction(*result, input) == 1 &&
        exitCounter)
        *exitCounter = FE_EXITSTEPS;
}

// ---- drawing ---------------------------------------------------------------------------------

void FEMENU_DrawStrip() {
    const MenuState &m = gFEMenu;
    const FEFont &f = gFEFonts[2];
    if (f.data) FETEXT_SelectFont(f);
    for (int32_t i = 0; i < m.columnCount; ++i) {
        const MenuColumn &c = m.columns[i];
        // The selection shows only with the focus; a column remembered after the focus was dropped
        // is drawn plain.
        const bool lit = m.focus && i == m.selected;
        const int32_t colour = lit ? 2 : int32_t(m.textColour);
        for (int32_t line = 0; line < c.def.lines; ++line) {
            const char *text = FEMENU_Label(line ? c.def.bottomLabel : c.def.topLabel);
            char cut[64];
            // The cut and the face must be the ones fitrow measured with, or the stored x would no
            // longer centre the line.
            if (c.lineChars[line] > 0) {
                std::snprintf(cut, sizeof cut, "%.*s", int(c.lineChars[line]), text);
                text = cut;
            }
            FETEXT_SelectFont(c.lineSmall[line] ? gFEBoxFont : f);
            FETEXT_Print(c.lineX[line], FEMENU_STRIPTOP + c.lineY[line], text, colour);
        }
    }
    // The menu font is put back, since the last line may have used the small face.
    FETEXT_SelectFont(f);
}

void FEMENU_DrawOverlays() {
    const MenuState &m = gFEMenu;
    // Drawn from back to front, so an open list covers the arrows and the question covers both.
    FEGROUP_Draw(&m.arrowGroup);
    const int32_t open = FEMENU_FindOpenColumn();
    if (open != FE_NOCOLUMN) FEMENU_ListDraw(&m.lists[open]);
    FEMENU_ConfirmBoxDraw();
}

void FEMENU_DrawCentredBox(int32_t width, int32_t height) {
    // The question's 180 x 70 box starts at (70, 85), the same top as kBoxY, and its border
    // reaches 2 units further on each side.
    const int32_t x = kCentreX - width / 2, y = kCentreY - height / 2;
    FEDRAW_FillRect(x - 2, y - 2, width + 4, height + 4, gFEBarColours.highlight);
    FEDRAW_FillRect(x, y, width, height, gFEBarColours.background);
}

void FEMENU_ConfirmBoxDraw() {
    const ConfirmBox &b = gFEMenu.confirm;
    if (b.state != 2) return;
    FEMENU_DrawCentredBox(kBoxWidth, kBoxHeight);
    const char *kind5[2] = {"DO YOU WISH TO CONTINUE AND", "OVERWRITE THE EXISTING ROSTERS?"};
    const char *other[3] = {"EXITING THIS MODE WILL RESET", "ALL ROSTERS AND GAMES.",
                            "DO YOU WISH TO CONTINUE?"};
    const bool draft = b.kind == FECONFIRM_DRAFT;
    const int32_t lines = draft ? 2 : 3;
    // The question's text uses another font than the strip. It stays selected afterwards, so later
    // drawing has to choose its own.
    if (gFEFonts[1].data) FETEXT_SelectFont(gFEFonts[1]);
    for (int32_t i = 0; i < lines; ++i)
        FETEXT_PrintCentred(kCentreX, kBoxY + 6 + 11 * i, draft ? kind5[i] : other[i], 1);
    for (int32_t i = 0; i < 2; ++i) {
        // The buttons are drawn here by hand, lit by the stored answer and not by the group's
        // focus. The update keeps the two equal.
        const ShapeButton &button = b.buttons[i];
        if (i == b.answer)
            FEDRAW_FillRect(button.x + 2, button.y - 1, button.width - 4, button.height,
                            gFEBarColours.highlight);
        FETEXT_PrintCentred(button.x + button.width / 2, button.y + 2, button.label,
                            i == b.answer ? 0 : 1);
    }
}
