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

// ---- the screen ----------------------------------------------------------------------------

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/fetext.h"
#include "game/league/namefit.h"
#include "game/league/statfmt.h"
#include "game/league/statrank.h"
#include "lib/gfx/window.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kArchive = 23;
constexpr int32_t kMenuTrade = 31, kMenuClear = 32;
constexpr int32_t kMessageClear = 9, kMessageBadTrade = 17;
constexpr int32_t kSoundDialogOpen = 1002, kSoundDialogClose = 1003;
constexpr int32_t kPanelX[2] = {6, 164}, kPanelWidth = 150;
constexpr int32_t kLogoY = 48, kRowsY = 76, kRowHeight = 14, kStatsY = 164;
constexpr uint32_t kWhite = 0xFFFF, kYellow = 0xFFE0, kGrey = 0x8410;

// The logo bank holds the clubs other than the expansion clubs in team order, then the all-star
// teams, team 19, team 4, the free agents (35) and the hidden team (32).
int32_t logoIndex(int32_t team) {
    if (team == 19) return 30;
    if (team == 4) return 31;
    if (team == 35) return 32;
    if (team == 32) return 33;
    if (team < 4) return team;
    if (team < 19) return team - 1;
    return team - 2;
}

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
        FEDRAW_FillRect(x + 2, y - 2, kPanelWidth - 4, kRowHeight - 1,
                        focused ? gFEInterfaceColours.highlight : gFEInterfaceColours.frame2);
    char name[32], fitted[kFitNameSize], number[16];
    ROSTER_GetPlayerName(e.team, e.slot, name);
    for (char *c = name; *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
    TEXT_FitName(fitted, name, 46);
    PlayerInfo info;
    ROSTER_GetPlayerInfo(e.team, e.slot, &info);
    FETEXT_PrintColour(x + 6, y, fitted, kWhite);
    FETEXT_PrintColour(x + 104, y, FE_PositionName(INFO_Position(info)), kYellow);
    FETEXT_PrintColour(x + 126, y, STATFMT_UniformNumber(number, INFO_Uniform(info)), kWhite);
}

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
    for (int32_t k = 0; k < 5; ++k) {
        const int32_t cx = x + 4 + k * 29;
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
    FEDRAW_FillRect(x, 45, kPanelWidth, 146, gFEInterfaceColours.frame);
    if (s.focus == k) FEDRAW_FrameRect(x - 1, 44, x + kPanelWidth, 191, kYellow);
}

void TRADE_DrawTeamPanel(const TradeState &s, int32_t k, const ShapeRef *logos) {
    if (k < 0 || k > 1) return;
    const TradePanel &p = s.panels[k];
    const int32_t x = kPanelX[k];
    const bool focused = s.focus == k;
    TRADE_DrawListFrame(s, k);
    const int32_t logo = logoIndex(p.team);
    if (logos && logos[logo].s) FEDRAW_ShapeAlt(logos[logo].s, x + 4, kLogoY - 2);
    const char *title = p.team == 35 ? "FREE AGENTS" : FE_Club(p.team).nickname;
    FETEXT_PrintColour(x + 50, kLogoY, title, kWhite);
    FETEXT_PrintColour(x + kPanelWidth - 30, kLogoY + 12, p.arrow == 1 ? "<<" : "<", kGrey);
    FETEXT_PrintColour(x + kPanelWidth - 14, kLogoY + 12, p.arrow == 2 ? ">>" : ">", kGrey);
    for (int32_t r = 0; r < TRADE_ROWS; ++r)
        TRADE_DrawPlayerRow(p, x, r, focused);
    TRADE_DrawStatPanel(s, p, x);
}

namespace {

// Into the frame's middle window, which the zones' background keeps on the screen.
void draw(const TradeState &s, const ShapeRef *logos) {
    FEMENU_BeginDraw();
    clearwindow(0);
    TRADE_DrawTeamPanel(s, 0, logos);
    TRADE_DrawTeamPanel(s, 1, logos);
    FEMENU_EndDraw();
}

// Which panel row a click at (x, y) display pixels falls on: panel * 8 + row, -1 for none.
int32_t rowAt(int32_t x, int32_t y) {
    for (int32_t k = 0; k < 2; ++k)
        for (int32_t r = 0; r < TRADE_ROWS; ++r)
            if (FEPAD_PointInRect(x, y, kPanelX[k], kRowsY + r * kRowHeight - 2, kPanelWidth,
                                  kRowHeight))
                return k * 8 + r;
    return -1;
}

// What outside tools read to follow the trades: a trade's answer (0 made, 1 an empty panel, 2
// refused), and on each redraw both panels' teams, cursors and listed player ids.
void trace(const TradeState &s, int32_t made) {
    if (plat::frontendtrace() <= 0) return;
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

// The trade screen's pictures: the 34 logos of the screen's archive, "0000" .. "0033".
void TRADE_LoadShapes(ShapeRef logos[34]) {
    FEART_OpenScreenArchive(kArchive);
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
    ShapeRef logos[34] = {};
    TRADE_LoadShapes(logos);
    TradeState s;
    TRADE_Enter(&s);
    FESCREEN_Enter(FEART_ScreenArchive());
    FEMENU_Setup(FESLOT_TRADE, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);

    int32_t done = 0, exitCounter = -1, result = 0, dialog = 0;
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
            int32_t word = FEPAD_GetButtons(input);
            int32_t cx = -1, cy = -1;
            if (FEPAD_TakeClick(input, &cx, &cy)) {
                const int32_t hit = rowAt(cx, cy);
                // The team arrows beside each panel's title.
                for (int32_t k = 0; k < 2; ++k)
                    for (int32_t a = 0; a < 2; ++a)
                        if (FEPAD_PointInRect(cx, cy, kPanelX[k] + kPanelWidth - 32 + 16 * a,
                                              kLogoY + 10, 16, 12)) {
                            s.focus = k;
                            word = a ? FEBTN_PAGERIGHT : FEBTN_PAGELEFT;
                        }
                if (hit >= 0) {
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
            draw(s, logos);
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
}
