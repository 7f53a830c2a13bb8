#include "game/screens/trade.h"

#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/league/leaguedata.h"
#include "game/league/options.h"
#include "game/league/roster.h"

#include <algorithm>

namespace {

// The order the panel arrows step through the teams; team 32 only while byte 96 is set.
constexpr int32_t kSelectable[32] = {0, 19, 25, 10, 11, 5,  21, 20, 6,  15, 12, 26, 22, 7,  16, 8,
                                     9, 27, 13, 28, 1,  29, 23, 17, 18, 2,  24, 4,  3,  14, 35, 32};

constexpr TradeStat kPages[TRADE_PAGES][5] = {
    {{"BA", 0}, {"HR", 3}, {"RBI", 4}, {"AB", 2}, {"HITS", 9}},
    {{"2B", 6}, {"BALHP", 19}, {"3B", 7}, {"BARHP", 20}, {"BARSP", 21}},
    {{"OBP", 13}, {"SLG%", 14}, {"R", 8}, {"BoB", 16}, {"G", 1}},
    {{"SB", 10}, {"CS", 11}, {"SB%", 12}, {"SO", 18}, {"TB", 15}},
    {{"W", 31}, {"L", 32}, {"SV", 37}, {"BSV", 38}, {"ERA", 34}},
    {{"OPPBA", 44}, {"IP", 36}, {"GP", 35}, {"K", 39}, {"PBoB", 41}},
};

int32_t hiddenTeam() {
    return gGameOptions.hiddenOption ? 1 : 0;
}

void addTeam(TradeList *list, int32_t team) {
    for (int32_t s = 0; s < kRosterSlots && list->count < TRADE_LISTMAX; ++s)
        if (ROSTER_GetSlotPlayerId(team, s) >= 0) list->entries[list->count++] = {team, s};
}

// The top row follows the cursor so that it stays among the six rows shown.
void follow(TradePanel &p) {
    p.cursor = std::clamp(p.cursor, 0, std::max(p.list.count - 1, 0));
    if (p.cursor < p.top) p.top = p.cursor;
    if (p.cursor >= p.top + TRADE_ROWS) p.top = p.cursor - TRADE_ROWS + 1;
    p.top = std::clamp(p.top, 0, std::max(p.list.count - TRADE_ROWS, 0));
}

void rebuild(TradePanel &p) {
    TRADE_BuildTeamList(&p.list, p.team);
    p.range = std::max(p.list.count - 1, 1);
    follow(p);
}

void showTeam(TradePanel &p, int32_t index) {
    p.index = index;
    p.team = TRADE_SelectableTeam(index);
    p.cursor = p.top = 0;
    rebuild(p);
}

int32_t indexOf(const TradeList &list, int32_t team, int32_t slot) {
    for (int32_t i = 0; i < list.count; ++i)
        if (list.entries[i].team == team && list.entries[i].slot == slot) return i;
    return 0;
}

} // namespace

void TRADE_BuildTeamList(TradeList *list, int32_t team) {
    list->count = 0;
    addTeam(list, team);
    if (team == TRADE_FREEAGENTS) {
        addTeam(list, 33);
        addTeam(list, 34);
    }
}

int32_t TRADE_SelectableCount() {
    return 31 + hiddenTeam();
}

int32_t TRADE_SelectableTeam(int32_t index) {
    return kSelectable[std::clamp(index, 0, 31)];
}

void TRADE_Enter(TradeState *s) {
    *s = TradeState{};
    showTeam(s->panels[0], 30);
    showTeam(s->panels[1], 0);
    s->redraw = 1;
}

void TRADE_StepTeam(TradeState *s, int32_t panel, int32_t direction) {
    TradePanel &p = s->panels[panel];
    const int32_t other = s->panels[panel ^ 1].index;
    const int32_t n = TRADE_SelectableCount();
    auto step = [&](int32_t i) { return direction < 0 ? (i + n - 1) % n : (i + 1) % n; };
    int32_t i = step(p.index);
    if (i == other) i = step(i);
    showTeam(p, i);
    p.arrow = direction < 0 ? 1 : 2;
    s->redraw = 1;
}

const TradeEntry *TRADE_Current(const TradeState &s, int32_t panel) {
    const TradePanel &p = s.panels[panel];
    return p.list.count > 0 ? &p.list.entries[p.cursor] : nullptr;
}

int32_t TRADE_MakeTrade(TradeState *s) {
    const TradeEntry *left = TRADE_Current(*s, 0);
    const TradeEntry *right = TRADE_Current(*s, 1);
    if (!left || !right) return 1;
    if (!ROSTER_TradeKeepsTeamsValid(left->team, left->slot, right->team, right->slot)) return 2;
    const int32_t leftId = ROSTER_GetSlotPlayerId(left->team, left->slot);
    const int32_t rightId = ROSTER_GetSlotPlayerId(right->team, right->slot);
    ROSTER_MovePlayer(left->team, left->slot, right->team, right->slot);
    // The rosters keep their order, so both players may stand in other slots now.
    const int32_t ids[2] = {rightId, leftId};
    for (int32_t k = 0; k < 2; ++k) {
        TradePanel &p = s->panels[k];
        TRADE_BuildTeamList(&p.list, p.team);
        p.range = std::max(p.list.count - 1, 1);
        uint8_t team = 0, slot = 0;
        if (ROSTER_FindPlayer(ids[k], &team, &slot)) p.cursor = indexOf(p.list, team, slot);
        follow(p);
    }
    s->redraw = 1;
    return 0;
}

void TRADE_ClearAll(TradeState *s) {
    ROSTER_ResetToStock();
    // The lists were built from the rosters before the reset: built again, or their slots
    // would name players (or empty slots) that are no longer there.
    for (TradePanel &p : s->panels) {
        p.cursor = p.top = 0;
        rebuild(p);
    }
    s->redraw = 1;
}

const TradeStat *TRADE_PageStats(int32_t page) {
    return kPages[std::clamp(page, 0, TRADE_PAGES - 1)];
}

int32_t TRADE_Button(TradeState *s, int32_t word) {
    s->lastSound = 0;
    TradePanel &p = s->panels[s->focus];
    switch (word) {
    case FEBTN_UP:
    case FEBTN_DOWN:
        p.cursor += word == FEBTN_UP ? -1 : 1;
        follow(p);
        s->lastSound = FESOUND_ROW;
        s->redraw = 1;
        break;
    case FEBTN_SELECT:
        s->focus ^= 1;
        s->lastSound = FESOUND_STEP;
        s->redraw = 1;
        break;
    case FEBTN_RIGHT:
    case FEBTN_LEFT:
        s->page = (s->page + (word == FEBTN_RIGHT ? 1 : TRADE_PAGES - 1)) % TRADE_PAGES;
        s->lastSound = FESOUND_STEP;
        s->redraw = 1;
        break;
    case FEBTN_PAGELEFT:
    case FEBTN_PAGERIGHT:
        TRADE_StepTeam(s, s->focus, word == FEBTN_PAGELEFT ? -1 : 1);
        s->lastSound = FESOUND_STEP;
        break;
    case FEBTN_ACCEPT2: {
        const int32_t r = TRADE_MakeTrade(s);
        s->lastSound = r == 0 ? FESOUND_ACCEPT : FESOUND_CANCEL;
        return r == 2 ? TRADE_BADTRADE : TRADE_NONE;
    }
    case FEBTN_ACCEPT:
    case FEBTN_BACK:
        if (word == FEBTN_BACK)
            for (TradePanel &q : s->panels)
                q.cursor = q.top = 0;
        s->lastSound = FESOUND_LEAVE;
        return TRADE_LEAVE;
    default: break;
    }
    return TRADE_NONE;
}

void TRADE_Slide(TradeState *s, int32_t panel, int32_t v) {
    if (panel < 0 || panel > 1) return;
    TradePanel &p = s->panels[panel];
    s->focus = panel;
    p.cursor = v;
    follow(p);
    s->lastSound = FESOUND_ROW;
    s->redraw = 1;
}

int32_t TRADE_ClickLogo(TradeState *s, int32_t panel, int32_t secondButton) {
    if (panel < 0 || panel > 1) return 0;
    s->focus = panel;
    s->redraw = 1;
    return secondButton ? FEBTN_PAGERIGHT : FEBTN_PAGELEFT;
}

// ---- the screen ----------------------------------------------------------------------------

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feslider.h"
#include "game/frontend/fetext.h"
#include "game/frontend/fewidget.h"
#include "game/league/namefit.h"
#include "game/league/statfmt.h"
#include "game/league/statrank.h"
#include "lib/gfx/window.h"
#include "lib/sys/mouse.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

constexpr int32_t kArchive = 23;
constexpr int32_t kMenuTrade = 31, kMenuClear = 32;
constexpr int32_t kMessageClear = 9, kMessageBadTrade = 17;
constexpr int32_t kSoundDialogOpen = 1002, kSoundDialogClose = 1003;
constexpr int32_t kPanelX[2] = {6, 164}, kPanelWidth = 150, kPanelTop = 45, kPanelBottom = 201;
constexpr int32_t kLogoY = 48, kRowsY = 76, kRowHeight = 14, kRowWidth = 136, kStatsY = 164;
// A row's columns: the name, the position and the uniform number. The name takes the room up to
// the position, less a gap.
constexpr int32_t kNameX = 6, kPositionX = 104, kNumberX = 126, kNameGap = 4;
constexpr int32_t kNameWidth = kPositionX - kNameX - kNameGap;
// The stat page's five columns stand between these offsets of the panel.
constexpr int32_t kStatsLeft = 4, kStatsRight = 146;
// Beside each panel's title its team arrows; beside its rows its scroll bar (the track between
// the bar's up and down arrows); under its stat page the page arrows.
constexpr int32_t kTeamArrowX[2] = {118, 134}, kTeamArrowY = 58;
constexpr int32_t kBarX = 140, kBarY = 84, kBarLength = 58;
constexpr int32_t kPageArrowX[2] = {4, 136}, kPageArrowY = 188, kArrowSize = 10;
// The logo's area, which takes the team arrows' clicks (first button back, second on).
constexpr int32_t kLogoAreaX = 2, kLogoAreaWidth = 50, kLogoAreaHeight = 28;
constexpr uint32_t kWhite = 0xFFFF, kYellow = 0xFFE0, kBarTrack = 0x0010;

int32_t rowsTop(int32_t) {
    return kRowsY;
}

} // namespace

void TRADE_DrawPlayerRow(const TradePanel &p, int32_t x, int32_t row, bool focused) {
    const int32_t i = p.top + row;
    const int32_t y = rowsTop(0) + row * kRowHeight;
    if (row < 0 || i < 0 || i >= p.list.count) return;
    const TradeEntry &e = p.list.entries[i];
    if (i == p.cursor)
        FEDRAW_FillRect(x + 2, y - 2, kRowWidth, kRowHeight - 1,
                        focused ? gFEInterfaceColours.highlight : gFEInterfaceColours.frame2);
    char name[32], fitted[kFitNameSize], number[16];
    ROSTER_GetPlayerName(e.team, e.slot, name);
    for (char *c = name; *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
    TEXT_FitName(fitted, name, kNameWidth);
    PlayerInfo info;
    ROSTER_GetPlayerInfo(e.team, e.slot, &info);
    // On the focused list's amber cursor white and yellow do not read: the row is black there.
    const bool lit = i == p.cursor && focused;
    FETEXT_PrintColour(x + kNameX, y, fitted, lit ? 0 : kWhite);
    FETEXT_PrintColour(x + kPositionX, y, FE_PositionName(INFO_Position(info)), lit ? 0 : kYellow);
    FETEXT_PrintColour(x + kNumberX, y, STATFMT_UniformNumber(number, INFO_Uniform(info)),
                       lit ? 0 : kWhite);
}

namespace {

// Where the page's five columns start in the panel at x: each column as wide as its label or a
// rate (".000"), whichever is wider, and the room left over shared out between them, so that
// the long labels ("BALHP", "BARHP", "OPPBA") keep clear of their neighbours.
void statColumns(const TradeStat *stats, int32_t x, int32_t columns[5]) {
    const int32_t least = FETEXT_Width(".000");
    int32_t widths[5], total = 0;
    for (int32_t k = 0; k < 5; ++k) {
        widths[k] = std::max(FETEXT_Width(stats[k].label), least);
        total += widths[k];
    }
    const int32_t spare = std::max(kStatsRight - kStatsLeft - total, 0);
    int32_t at = x + kStatsLeft;
    for (int32_t k = 0; k < 5; ++k) {
        columns[k] = at + spare * k / 4;
        at += widths[k];
    }
}

} // namespace

void TRADE_DrawStatPanel(const TradeState &s, const TradePanel &p, int32_t x) {
    const TradeEntry *e =
        p.cursor >= 0 && p.cursor < p.list.count ? &p.list.entries[p.cursor] : nullptr;
    const TradeStat *stats = TRADE_PageStats(s.page);
    BattingStatRecord batting{};
    PitchingStatRecord pitching{};
    PlayerInfo info{};
    bool pitcher = false;
    if (e) {
        ROSTER_GetPlayerInfo(e->team, e->slot, &info);
        ROSTER_GetBattingStats(e->team, e->slot, &batting, 1);
        pitcher = INFO_Position(info) == POS_PITCHER;
        if (pitcher) ROSTER_GetPitchingStats(e->team, e->slot, &pitching, 1);
    }
    int32_t columns[5];
    statColumns(stats, x, columns);
    for (int32_t k = 0; k < 5; ++k) {
        const int32_t cx = columns[k];
        FETEXT_PrintColour(cx, kStatsY, stats[k].label, kYellow);
        char text[32] = "-";
        // A non-pitcher has no pitching record: its pages show dashes.
        if (e && (s.page < 4 || pitcher)) {
            int32_t value = 0;
            STATS_FormatStat(text, stats[k].number, &batting, pitcher ? &pitching : nullptr, &info,
                             &value, SPLIT_ALL);
        }
        FETEXT_PrintColour(cx, kStatsY + 12, text, kWhite);
    }
}

void TRADE_DrawListFrame(const TradeState &s, int32_t k) {
    if (k < 0 || k > 1) return;
    const int32_t x = kPanelX[k];
    FEDRAW_FillRect(x, kPanelTop, kPanelWidth, kPanelBottom - kPanelTop, gFEInterfaceColours.frame);
    if (s.focus == k)
        FEDRAW_FrameRect(x - 1, kPanelTop - 1, x + kPanelWidth, kPanelBottom, kYellow);
}

void TRADE_DrawTeamPanel(const TradeState &s, int32_t k, const ShapeRef *logos) {
    if (k < 0 || k > 1) return;
    const TradePanel &p = s.panels[k];
    const int32_t x = kPanelX[k];
    const bool focused = s.focus == k;
    TRADE_DrawListFrame(s, k);
    // The club's place in the logo bank, as the data set lays it out; -1 for none.
    const int32_t logo = FE_LogoIndex(p.team);
    if (logos && logo >= 0 && logos[logo].s) FEDRAW_ShapeAlt(logos[logo].s, x + 4, kLogoY - 2);
    const char *title = p.team == 35 ? "FREE AGENTS" : FE_Club(p.team).nickname;
    FETEXT_PrintColour(x + 50, kLogoY, title, kWhite);
    for (int32_t r = 0; r < TRADE_ROWS; ++r)
        TRADE_DrawPlayerRow(p, x, r, focused);
    TRADE_DrawStatPanel(s, p, x);
}

namespace {

// The screen's widgets: panel k's team arrows are buttons 2k and 2k + 1, its page arrows
// 4 + 2k and 5 + 2k (back, forward); its scroll bar is bars[k].
struct TradeWidgets {
    ShapeButton arrows[8];
    ButtonGroup group;
    Slider bars[2];
};

void buildWidgets(TradeWidgets *w, const ShapeRef arrows[12]) {
    FEGROUP_Init(&w->group);
    for (int32_t b = 0; b < 8; ++b) {
        const int32_t k = (b % 4) / 2, a = b % 2;
        const int32_t x = kPanelX[k] + (b < 4 ? kTeamArrowX[a] : kPageArrowX[a]);
        FEBUTTON_InitSet(&w->arrows[b], &arrows[3 * a], x, b < 4 ? kTeamArrowY : kPageArrowY, b, b,
                         kArrowSize);
        FEGROUP_Add(&w->group, &w->arrows[b]);
    }
    FEGROUP_EnableClicks(&w->group);
    for (int32_t k = 0; k < 2; ++k) {
        FESLIDER_InitScrollBar(&w->bars[k], kPanelX[k] + kBarX, kBarY, kBarLength, kBarTrack,
                               kYellow, &arrows[6]);
        FEWIDGET_Enable(&w->bars[k]);
    }
}

// The bars follow the panels: range count - 1 (at least 1), the thumb on the cursor.
void placeBars(const TradeState &s, TradeWidgets *w) {
    for (int32_t k = 0; k < 2; ++k) {
        const TradePanel &p = s.panels[k];
        FESLIDER_SetRange(&w->bars[k], p.range);
        const int32_t v = std::clamp(p.cursor, 0, p.range);
        if (w->bars[k].value != v) FESLIDER_SetPos(&w->bars[k], v);
    }
}

int32_t highlights(const TradeWidgets &w) {
    return FESLIDER_Highlights(w.arrows, int32_t(std::size(w.arrows)), w.bars,
                               int32_t(std::size(w.bars)));
}

// Into the frame's middle window, which the zones' background keeps on the screen. A team
// arrow stepped by the keys shows pressed.
void draw(const TradeState &s, const ShapeRef *logos, TradeWidgets *w) {
    for (int32_t k = 0; k < 2; ++k)
        for (int32_t a = 0; a < 2; ++a) {
            ShapeButton &b = w->arrows[2 * k + a];
            if (s.panels[k].arrow == a + 1)
                b.highlight = 2;
            else if (b.highlight == 2)
                b.highlight = 0;
        }
    FEMENU_BeginDraw();
    clearwindow(0);
    TRADE_DrawTeamPanel(s, 0, logos);
    TRADE_DrawTeamPanel(s, 1, logos);
    FEGROUP_Draw(&w->group);
    for (const Slider &bar : w->bars)
        FESLIDER_Draw(&bar);
    FEMENU_EndDraw();
}

// Which panel row a click at (x, y) display pixels falls on: panel * 8 + row, -1 for none.
int32_t rowAt(int32_t x, int32_t y) {
    for (int32_t k = 0; k < 2; ++k)
        for (int32_t r = 0; r < TRADE_ROWS; ++r)
            if (FEPAD_PointInRect(x, y, kPanelX[k], kRowsY + r * kRowHeight - 2, kRowWidth + 2,
                                  kRowHeight))
                return k * 8 + r;
    return -1;
}

// The panel whose logo area holds (x, y) display pixels, -1 for none.
int32_t logoAt(int32_t x, int32_t y) {
    for (int32_t k = 0; k < 2; ++k)
        if (FEPAD_PointInRect(x, y, kPanelX[k] + kLogoAreaX, kPanelTop, kLogoAreaWidth,
                              kLogoAreaHeight))
            return k;
    return -1;
}

// The pointer on the widgets: a bar moved sets its panel's cursor; a team arrow or a page arrow
// clicked answers its button; a click on a logo steps its team, the first mouse button back, the
// second on. Answers the button word, 0 for none.
int32_t pointWidgets(TradeState *s, TradeWidgets *w, FEInput *input, int32_t *secondHeld) {
    const int32_t before = highlights(*w);
    int32_t word = 0, v = 0;
    // The front end's input follows the first mouse button only: the second's press is taken
    // here from the mouse itself.
    int32_t buttons = 0, mx = 0, my = 0;
    if (input->live) getmouse(&buttons, &mx, &my);
    const int32_t second = (buttons & 2) != 0;
    const bool secondPressed = second && !*secondHeld;
    *secondHeld = second;
    bool slid = false;
    for (int32_t k = 0; k < 2 && !slid; ++k)
        if (FESLIDER_Update(&w->bars[k], input, &v)) {
            TRADE_Slide(s, k, v);
            slid = true;
        }
    if (!slid) {
        FEGROUP_Hover(&w->group, input);
        const int32_t id = FEGROUP_Click(&w->group, input);
        if (id >= 0 && id < 4) {
            // A team arrow: its panel takes the focus and steps (the pressed look follows).
            s->focus = id / 2;
            word = id % 2 ? FEBTN_PAGERIGHT : FEBTN_PAGELEFT;
        } else if (id >= 4 && id < 8) {
            FEGROUP_SetButtonHighlight(&w->group, id, 2);
            word = id % 2 ? FEBTN_RIGHT : FEBTN_LEFT;
        } else if (input->clickFlag && logoAt(input->clickx, input->clicky) >= 0) {
            word = TRADE_ClickLogo(s, logoAt(input->clickx, input->clicky), 0);
            FEPAD_ClearClick(input);
        } else if (secondPressed && logoAt(mx, my) >= 0) {
            word = TRADE_ClickLogo(s, logoAt(mx, my), 1);
        }
    }
    if (highlights(*w) != before) s->redraw = 1;
    return word;
}

// What outside tools read to follow the trades: a trade's answer (0 made, 1 an empty panel, 2
// refused), and on each redraw both panels' teams, cursors and listed player ids.
void trace(const TradeState &s, int32_t made) {
    if (plat::frontendtrace() <= 0) return;
    const plat::TraceLine lines;
    if (made >= 0) std::printf("front end: trade made %d\n", int(made));
    for (int32_t k = 0; k < 2; ++k) {
        const TradePanel &p = s.panels[k];
        std::printf("front end: trade panel %d team %d cursor %d:", int(k), int(p.team),
                    int(p.cursor));
        for (int32_t i = 0; i < p.list.count; ++i)
            std::printf(
                " %d", int(ROSTER_GetSlotPlayerId(p.list.entries[i].team, p.list.entries[i].slot)));
        std::printf("\n");
    }
    std::fflush(stdout);
}

} // namespace

namespace {

// The trade screen's pictures from its archive: the list arrows (left, right, up, down, each
// normal, focused, pressed), the old delete and bad-trade pictures (loaded, not drawn) and the
// 34 logos, "0000" .. "0033".
void TRADE_LoadShapes(ShapeRef arrows[12], ShapeRef logos[34]) {
    FEART_OpenScreenArchive(kArchive);
    FEART_LocateShapes(FEART_LoadFile(FEART_ScreenArchive(), "trade.psh"),
                       "lnorlfocldowrnorrfocrdowunorufocudowdnordfocddow", arrows);
    ShapeRef old[4] = {};
    FEART_LocateShapes(FEART_LoadFile(FEART_ScreenArchive(), "olddel.psh"), "DELTYESSNOOO", old);
    FEART_LocateShapes(FEART_LoadFile(FEART_ScreenArchive(), "oldtrade.psh"), "badt", &old[3]);
    char tags[34 * 4 + 1] = {};
    for (int32_t t = 0; t < 34; ++t) {
        char *tag = tags + 4 * t;
        tag[0] = tag[1] = '0';
        tag[2] = char('0' + t / 10);
        tag[3] = char('0' + t % 10);
    }
    FEART_LocateShapes(FEART_LoadFile(FEART_ScreenArchive(), "teamlogo.psh"), tags, logos);
}

} // namespace

void TRADE_Screen(int32_t) {
    ShapeRef arrows[12] = {}, logos[34] = {};
    TRADE_LoadShapes(arrows, logos);
    TradeState s;
    TRADE_Enter(&s);
    TradeWidgets widgets;
    buildWidgets(&widgets, arrows);
    int32_t secondHeld = 0;
    FESCREEN_Enter(FEART_ScreenArchive());
    FEMENU_Setup(FESLOT_TRADE, 1);
    FEInput *input = &gFEInput;
    // Tab, 1, 2 and Ctrl (the focus, the team arrows, the trade) lie beyond the keys team
    // select's button limit leaves: without them no trade could be made from the keyboard.
    FE_Services().unlimitButtons();
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);

    int32_t done = 0, exitCounter = -1, result = 0, dialog = 0;
    // The mouse's press of the last click: a button held on clicks again every 10 ticks, and on
    // the rows those clicks are no new choice (the first picks the row, the next would trade).
    uint32_t clickPress = 0;
    bool clicked = false;
    while (!done) {
        FEPAD_Read(input);
        FEMENU_UpdateModal(input);
        if (dialog && FEMENU_TakeSelection()) {
            FE_Sound(kSoundDialogClose);
            if (dialog == kMessageClear && FEMENU_GetChoice()) TRADE_ClearAll(&s);
            dialog = 0;
            s.redraw = 1;
        }
        FEMENU_Update(input, &result, &exitCounter);
        FESCREEN_FadeLevel(input, &done, &exitCounter);
        if (!done && exitCounter == -1 && !FEMENU_IsBusy()) {
            placeBars(s, &widgets);
            s.lastSound = 0;
            const bool heldClick = input->clickFlag && clicked && input->pressCount == clickPress;
            if (input->clickFlag) {
                clickPress = input->pressCount;
                clicked = true;
            }
            const int32_t pointed = pointWidgets(&s, &widgets, input, &secondHeld);
            if (s.lastSound) FE_Sound(s.lastSound);
            int32_t word = pointed ? pointed : FEPAD_GetButtons(input);
            int32_t cx = -1, cy = -1;
            if (FEPAD_TakeClick(input, &cx, &cy)) {
                const int32_t hit = rowAt(cx, cy);
                if (hit >= 0 && !heldClick) {
                    TradePanel &p = s.panels[hit / 8];
                    const int32_t i = p.top + hit % 8;
                    s.focus = hit / 8;
                    s.redraw = 1;
                    if (i == p.cursor)
                        word = FEBTN_ACCEPT2;
                    else if (i < p.list.count)
                        p.cursor = i;
                }
            }
            const int32_t command = FEMENU_PendingCommand();
            if (command == kMenuTrade || command == kMenuClear) {
                FEMENU_ClearActive();
                if (command == kMenuTrade)
                    word = FEBTN_ACCEPT2;
                else {
                    dialog = kMessageClear;
                    FEMENU_OpenDialog(kMessageClear);
                    FE_Sound(kSoundDialogOpen);
                }
            }
            const int32_t r = TRADE_Button(&s, word);
            if (word == FEBTN_ACCEPT2)
                trace(s, r == TRADE_BADTRADE ? 2 : s.lastSound == FESOUND_ACCEPT ? 0 : 1);
            if (s.lastSound) FE_Sound(s.lastSound);
            if (r == TRADE_BADTRADE) {
                dialog = kMessageBadTrade;
                FEMENU_OpenDialog(kMessageBadTrade);
                FE_Sound(kSoundDialogOpen);
            } else if (r == TRADE_LEAVE) {
                FESCREEN_Back();
                exitCounter = FE_EXITSTEPS;
            }
        }
        if (s.redraw) {
            placeBars(s, &widgets);
            draw(s, logos, &widgets);
            trace(s, -1);
            for (TradePanel &p : s.panels)
                p.arrow = 0;
            s.redraw = 0;
        }
        FESCREEN_BeginFrame(input);
        FESCREEN_EndFrame(input);
        waitticks(1);
    }
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
    FE_Services().limitButtons();
}
