#include "game/screens/trade.h"

#include "game/frontend/fepad.h"
#include "game/league/leaguedata.h"
#include "game/league/leaguefixture.h"
#include "game/league/options.h"
#include "game/league/roster.h"

#include "screenfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int32_t PositionOf(const TradeEntry &e) {
    PlayerInfo info;
    ROSTER_GetPlayerInfo(e.team, e.slot, &info);
    return INFO_Position(info);
}

// Puts a panel's cursor on its first player of a position code.
void PointAt(TradeState &s, int32_t panel, int32_t code) {
    TradePanel &p = s.panels[panel];
    for (int32_t i = 0; i < p.list.count; ++i)
        if (PositionOf(p.list.entries[i]) == code) {
            p.cursor = i;
            return;
        }
    FAIL() << "no player of code " << code << " on panel " << panel;
}

// ... on its first player who is no pitcher.
void PointAtFielder(TradeState &s, int32_t panel) {
    TradePanel &p = s.panels[panel];
    for (int32_t i = 0; i < p.list.count; ++i)
        if (PositionOf(p.list.entries[i]) != 1) {
            p.cursor = i;
            return;
        }
    FAIL() << "no fielder on panel " << panel;
}

int32_t CountCode(int32_t team, int32_t code) {
    int32_t n = 0;
    for (int32_t s = 0; s < kRosterSlots; ++s)
        if (ROSTER_GetSlotPlayerId(team, s) >= 0 && PositionOf({team, s}) == code) ++n;
    return n;
}

class Trade : public ::testing::Test {
protected:
    LeagueFixture league;
};

TEST_F(Trade, TheLastCatcherGoesOnlyForACatcher) {
    TradeState s;
    TRADE_Enter(&s);
    ASSERT_EQ(s.panels[0].team, 35);
    ASSERT_EQ(s.panels[1].team, 0);
    ASSERT_EQ(CountCode(0, 0), 2);
    // The first catcher goes for an outfielder: team 0 keeps one.
    PointAt(s, 1, 0);
    PointAt(s, 0, 6);
    ASSERT_EQ(TRADE_MakeTrade(&s), 0);
    ASSERT_EQ(CountCode(0, 0), 1);
    // The cursors follow the traded players.
    EXPECT_EQ(PositionOf(*TRADE_Current(s, 1)), 6);
    EXPECT_EQ(PositionOf(*TRADE_Current(s, 0)), 0);
    // The last one for a pitcher is refused and changes nothing.
    PointAt(s, 1, 0);
    PointAt(s, 0, 1);
    TeamRecord before;
    ROSTER_CopyTeamRecord(0, &before);
    EXPECT_EQ(TRADE_Button(&s, FEBTN_ACCEPT2), TRADE_BADTRADE);
    EXPECT_EQ(s.lastSound, FESOUND_CANCEL);
    TeamRecord after;
    ROSTER_CopyTeamRecord(0, &after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    // For a catcher he goes.
    const int32_t id = ROSTER_GetSlotPlayerId(TRADE_Current(s, 1)->team, TRADE_Current(s, 1)->slot);
    PointAt(s, 0, 0);
    EXPECT_EQ(TRADE_Button(&s, FEBTN_ACCEPT2), TRADE_NONE);
    EXPECT_EQ(s.lastSound, FESOUND_ACCEPT);
    EXPECT_EQ(CountCode(0, 0), 1);
    uint8_t team = 0, slot = 0;
    ASSERT_TRUE(ROSTER_FindPlayer(id, &team, &slot));
    EXPECT_NE(team, 0);
    EXPECT_EQ(ROSTER_GetSlotPlayerId(TRADE_Current(s, 0)->team, TRADE_Current(s, 0)->slot), id);
}

TEST_F(Trade, AClubWithFourPitchersGivesOneOnlyForOne) {
    TradeState s;
    TRADE_Enter(&s);
    // Team 0 carries 11 pitchers: seven go for position players, which the free agents
    // always take.
    for (int32_t k = 0; k < 7; ++k) {
        PointAt(s, 1, 1);
        PointAtFielder(s, 0);
        ASSERT_EQ(TRADE_MakeTrade(&s), 0) << k;
    }
    ASSERT_EQ(ROSTER_CountPitchers(0), 4);
    PointAt(s, 1, 1);
    PointAtFielder(s, 0);
    EXPECT_EQ(TRADE_MakeTrade(&s), 2);
    EXPECT_EQ(ROSTER_CountPitchers(0), 4);
    PointAt(s, 1, 1);
    PointAt(s, 0, 1);
    EXPECT_EQ(TRADE_MakeTrade(&s), 0);
    EXPECT_EQ(ROSTER_CountPitchers(0), 4);
    // A league club on both sides: team 0 may not take a non-pitcher for a pitcher either way.
    TRADE_StepTeam(&s, 0, +1); // team 19
    ASSERT_EQ(s.panels[0].team, 19);
    PointAt(s, 0, 3);
    PointAt(s, 1, 1);
    EXPECT_EQ(TRADE_MakeTrade(&s), 2);
}

TEST_F(Trade, FreeAgentPanelListsThirtyFiveThenThirtyThreeThenThirtyFour) {
    // One created player on team 35.
    gLeague.createdIds[0] = kFirstCreatedId;
    gLeague.teams[35].slots[0] = int16_t(kFirstCreatedId);
    gLeague.createdInfo[0].words[1] = 3u << 13;
    TradeList list;
    TRADE_BuildTeamList(&list, 35);
    ASSERT_EQ(list.count, 1 + ROSTER_CountPlayers(33) + ROSTER_CountPlayers(34));
    ASSERT_EQ(list.count, 51);
    std::vector<int32_t> teams;
    for (int32_t i = 0; i < list.count; ++i)
        if (teams.empty() || teams.back() != list.entries[i].team)
            teams.push_back(list.entries[i].team);
    EXPECT_EQ(teams, (std::vector<int32_t>{35, 33, 34}));
    EXPECT_EQ(list.entries[1].slot, 0);
    TRADE_BuildTeamList(&list, 7);
    EXPECT_EQ(list.count, 25);
    EXPECT_EQ(list.entries[24].team, 7);
    EXPECT_EQ(list.entries[24].slot, 24);
}

TEST_F(Trade, SteppingTeamsWithAndWithoutTheHiddenTeam) {
    struct Case {
        uint8_t hidden;
        int32_t otherTeam; // what the right panel shows
        int32_t direction;
        int32_t from, to; // the left panel's team
    };
    const Case cases[] = {
        {0, 19, -1, 0, 35},  {0, 35, -1, 0, 14}, {1, 19, -1, 0, 32},  {1, 19, +1, 32, 0},
        {0, 19, +1, 14, 35}, {0, 35, +1, 14, 0}, {1, 35, +1, 14, 32}, {0, 14, +1, 3, 35},
    };
    for (const Case &c : cases) {
        gGameOptions.hiddenOption = c.hidden;
        TradeState s;
        TRADE_Enter(&s);
        auto indexOf = [](int32_t team) {
            for (int32_t i = 0; i < 32; ++i)
                if (TRADE_SelectableTeam(i) == team) return i;
            return -1;
        };
        s.panels[1].index = indexOf(c.otherTeam);
        s.panels[1].team = c.otherTeam;
        s.panels[0].index = indexOf(c.from);
        s.panels[0].team = c.from;
        TRADE_StepTeam(&s, 0, c.direction);
        EXPECT_EQ(s.panels[0].team, c.to) << int(c.hidden) << " " << c.from << " " << c.direction;
        EXPECT_EQ(s.panels[0].cursor, 0);
        EXPECT_EQ(s.panels[0].list.count,
                  ROSTER_CountPlayers(c.to) +
                      (c.to == 35 ? ROSTER_CountPlayers(33) + ROSTER_CountPlayers(34) : 0));
    }
    // Whatever the steps, the panels never show one team, and team 32 only with the byte.
    for (uint8_t hidden : {0, 1}) {
        gGameOptions.hiddenOption = hidden;
        TradeState s;
        TRADE_Enter(&s);
        std::vector<bool> seen(36);
        for (int32_t k = 0; k < 200; ++k) {
            const int32_t panel = (k / 3) % 2;
            TRADE_Button(&s, panel == s.focus ? 0 : FEBTN_SELECT);
            TRADE_Button(&s, k % 7 < 4 ? FEBTN_PAGERIGHT : FEBTN_PAGELEFT);
            ASSERT_NE(s.panels[0].team, s.panels[1].team) << k;
            seen[s.panels[s.focus].team] = true;
        }
        EXPECT_EQ(bool(seen[32]), hidden == 1);
    }
}

TEST_F(Trade, ClearAllTradesRestoresTheStockRostersAndBothPanels) {
    // Created players on team 35, as a league with some stands.
    for (int32_t k = 0; k < 3; ++k) {
        gLeague.createdIds[k] = kFirstCreatedId + k;
        gLeague.teams[35].slots[k] = int16_t(kFirstCreatedId + k);
        gLeague.createdInfo[k].words[1] = uint32_t(2 + k) << 13;
    }
    std::vector<uint8_t> league(sizeof gLeague), options(sizeof gGameOptions);
    std::memcpy(league.data(), &gLeague, sizeof gLeague);
    std::memcpy(options.data(), &gGameOptions, sizeof gGameOptions);

    TradeState s;
    TRADE_Enter(&s);
    // Trades on several teams; the free-agent panel's cursor far down its list (on team 34).
    for (int32_t step = 0; step < 6; ++step) {
        s.panels[0].cursor = (step * 17 + 40) % s.panels[0].list.count;
        s.panels[1].cursor = step % 2 ? 20 : 12;
        TRADE_MakeTrade(&s);
        TRADE_StepTeam(&s, 1, +1);
    }
    s.panels[0].cursor = s.panels[0].list.count - 1;
    ASSERT_EQ(gGameOptions.rostersEdited, 1);
    ASSERT_NE(std::memcmp(league.data(), &gLeague, sizeof gLeague), 0);

    TRADE_ClearAll(&s);
    EXPECT_EQ(std::memcmp(league.data(), &gLeague, sizeof gLeague), 0);
    EXPECT_EQ(std::memcmp(options.data(), &gGameOptions, sizeof gGameOptions), 0);
    // Both panels hold the lists of the rosters now standing, cursors and tops at 0.
    for (const TradePanel &p : s.panels) {
        TradeList fresh;
        TRADE_BuildTeamList(&fresh, p.team);
        ASSERT_EQ(p.list.count, fresh.count);
        EXPECT_EQ(std::memcmp(p.list.entries, fresh.entries, sizeof(TradeEntry) * fresh.count), 0);
        EXPECT_EQ(p.cursor, 0);
        EXPECT_EQ(p.top, 0);
        for (int32_t i = 0; i < p.list.count; ++i)
            EXPECT_GE(ROSTER_GetSlotPlayerId(p.list.entries[i].team, p.list.entries[i].slot), 0);
    }
}

TEST_F(Trade, CursorTopAndPages) {
    TradeState s;
    TRADE_Enter(&s);
    s.focus = 1;
    for (int32_t k = 0; k < 30; ++k)
        TRADE_Button(&s, FEBTN_DOWN);
    EXPECT_EQ(s.panels[1].cursor, 24); // 25 players
    EXPECT_EQ(s.panels[1].top, 19);
    EXPECT_EQ(s.lastSound, FESOUND_ROW);
    for (int32_t k = 0; k < 7; ++k)
        TRADE_Button(&s, FEBTN_UP);
    EXPECT_EQ(s.panels[1].cursor, 17);
    EXPECT_EQ(s.panels[1].top, 17);
    TRADE_Button(&s, FEBTN_LEFT);
    EXPECT_EQ(s.page, 5);
    TRADE_Button(&s, FEBTN_RIGHT);
    TRADE_Button(&s, FEBTN_RIGHT);
    EXPECT_EQ(s.page, 1);
    EXPECT_EQ(TRADE_PageStats(4)[4].number, 34);
    EXPECT_EQ(TRADE_Button(&s, FEBTN_BACK), TRADE_LEAVE);
    EXPECT_EQ(s.panels[1].cursor, 0);
    EXPECT_EQ(s.lastSound, FESOUND_LEAVE);
}

// The screen in the front end's frame, driven by the keyboard's words.
class TradeScreen : public ScreenTest {
protected:
    static void Caller(int32_t) {
        static int runs = 0;
        if (runs++ % 2 == 0)
            FESCREEN_Goto(FESLOT_TRADE);
        else
            gFrontEndExit = 1;
    }
};

TEST_F(TradeScreen, KeysTradeAndLeave) {
    LeagueFixture league;
    FESCREEN_SetScreen(FESLOT_TEAMSELECT, Caller);
    FESCREEN_SetScreen(FESLOT_TRADE, TRADE_Screen);
    // The first free agent (a catcher of team 33) for team 0's first catcher, then back.
    const int32_t freeAgent = ROSTER_GetSlotPlayerId(33, 0);
    const int32_t catcher = ROSTER_GetSlotPlayerId(0, 0);
    Tap(40, FEBTN_ACCEPT2);
    Tap(80, FEBTN_BACK);
    gScreenList = FELIST_EXHIBITION;
    gScreenListIndex = 0;
    FESCREEN_Goto(FESLOT_TEAMSELECT);
    gFrontEndExit = 0;
    FESCREEN_Loop();
    uint8_t team = 0, slot = 0;
    ASSERT_TRUE(ROSTER_FindPlayer(freeAgent, &team, &slot));
    EXPECT_EQ(team, 0);
    ASSERT_TRUE(ROSTER_FindPlayer(catcher, &team, &slot));
    EXPECT_EQ(team, 33);
    const std::vector<int32_t> codes = SoundCodes();
    EXPECT_EQ(codes.front(), FESOUND_ENTER);
    EXPECT_NE(std::find(codes.begin(), codes.end(), FESOUND_ACCEPT), codes.end());
}

// As team select leaves the keyboard (its button limit on), a trade by keys alone: Down picks a
// free agent, Tab turns to the right panel, 2 steps it from team 0 to team 19, Down picks his
// man, Ctrl trades them, Escape leaves. The screen lifts the limit while it runs and sets it
// again as it leaves.
TEST_F(TradeScreen, ATradeByKeysAloneAfterTeamSelectsButtonLimit) {
    LeagueFixture league;
    UseTheButtonLimit(FEBTN_SELECT | FEBTN_PAGELEFT | FEBTN_PAGERIGHT | FEBTN_ACCEPT2 |
                      FEBTN_EXTRA1 | FEBTN_EXTRA2);
    FESCREEN_SetScreen(FESLOT_TEAMSELECT, Caller);
    FESCREEN_SetScreen(FESLOT_TRADE, TRADE_Screen);
    // A catcher for a catcher (a trade the roster rules always take): the free agents' second
    // catcher and team 19's first.
    TradeList agents, club;
    TRADE_BuildTeamList(&agents, TRADE_FREEAGENTS);
    TRADE_BuildTeamList(&club, 19);
    std::vector<int32_t> agentCatchers;
    for (int32_t i = 0; i < agents.count; ++i)
        if (PositionOf(agents.entries[i]) == POS_CATCHER) agentCatchers.push_back(i);
    int32_t clubCatcher = 0;
    while (clubCatcher < club.count && PositionOf(club.entries[clubCatcher]) != POS_CATCHER)
        ++clubCatcher;
    ASSERT_GE(agentCatchers.size(), 2u);
    ASSERT_LT(clubCatcher, club.count);
    const TradeEntry a = agents.entries[agentCatchers[1]], c = club.entries[clubCatcher];
    const int32_t agent = ROSTER_GetSlotPlayerId(a.team, a.slot);
    const int32_t catcher = ROSTER_GetSlotPlayerId(c.team, c.slot);
    uint32_t tick = 20;
    auto press = [&](uint16_t word) {
        Tap(tick, word);
        tick += 12;
    };
    for (int32_t k = 0; k < agentCatchers[1]; ++k)
        press(FEBTN_DOWN);
    press(FEBTN_SELECT);
    press(FEBTN_PAGERIGHT);
    for (int32_t k = 0; k < clubCatcher; ++k)
        press(FEBTN_DOWN);
    press(FEBTN_ACCEPT2);
    press(FEBTN_BACK);
    gScreenList = FELIST_EXHIBITION;
    gScreenListIndex = 0;
    FESCREEN_Goto(FESLOT_TEAMSELECT);
    gFrontEndExit = 0;
    FESCREEN_Loop();
    uint8_t team = 0, slot = 0;
    ASSERT_TRUE(ROSTER_FindPlayer(agent, &team, &slot));
    EXPECT_EQ(team, 19) << "the free agent went to team 19";
    ASSERT_TRUE(ROSTER_FindPlayer(catcher, &team, &slot));
    EXPECT_EQ(team, a.team) << "team 19's catcher took his place";
    EXPECT_EQ(gGameOptions.rostersEdited, 1);
    const std::vector<int32_t> codes = SoundCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), FESOUND_ACCEPT), 1) << "one trade";
    EXPECT_TRUE(ButtonLimitOn()) << "the limit back on leaving";
}

// A click picks the row it lands on; a click on the row under the cursor trades. A mouse button
// held on a row clicks again every 10 ticks: those clicks are the same choice, so a row held
// for 0.15 to 0.6 s is picked and nothing is traded; the next click of its own on that row
// trades, once.
TEST_F(TradeScreen, AButtonHeldOnARowPicksItAndNeverTrades) {
    LeagueFixture league;
    FESCREEN_SetScreen(FESLOT_TEAMSELECT, Caller);
    FESCREEN_SetScreen(FESLOT_TRADE, TRADE_Screen);
    UsePointer(320, 40);
    // The right panel's rows (x 164, rows from y 76, 14 apart), in display pixels.
    const auto rowX = 2 * (164 + 40);
    const auto rowY = [](int32_t r) { return 2 * (76 + 14 * r + 4); };
    const struct {
        int32_t row;
        uint32_t held; // ticks
    } holds[] = {{1, 15}, {2, 20}, {3, 30}, {4, 60}};
    uint32_t tick = 20;
    for (const auto &h : holds) {
        Record().pointer.push_back({tick, rowX, rowY(h.row), 0});
        Record().pointer.push_back({tick + 2, rowX, rowY(h.row), 1});
        Record().pointer.push_back({tick + 2 + h.held, rowX, rowY(h.row), 0});
        tick += h.held + 20;
    }
    Click(tick, rowX, rowY(4)); // a click of its own on the cursor's row
    Tap(tick + 30, FEBTN_BACK);
    gScreenList = FELIST_EXHIBITION;
    gScreenListIndex = 0;
    FESCREEN_Goto(FESLOT_TEAMSELECT);
    gFrontEndExit = 0;
    setenv("VARNOBY_FE_TRACE", "1", 1);
    testing::internal::CaptureStdout();
    FESCREEN_Loop();
    const std::string said = testing::internal::GetCapturedStdout();
    unsetenv("VARNOBY_FE_TRACE");
    size_t at = 0;
    for (const auto &h : holds) {
        at = said.find("front end: trade panel 1 team 0 cursor " + std::to_string(h.row) + ":", at);
        ASSERT_NE(at, std::string::npos) << "row " << h.row << " picked\n" << said;
    }
    const size_t made = said.find("front end: trade made");
    ASSERT_NE(made, std::string::npos) << "the click of its own trades\n" << said;
    EXPECT_GT(made, at) << "no trade while a row was held\n" << said;
    EXPECT_EQ(said.find("front end: trade made", made + 1), std::string::npos) << "one trade\n"
                                                                               << said;
}

// The pointer on the screen, followed by its trace: the second mouse button on the left logo
// steps that panel on (team 19, as the right panel shows team 0), a click at the foot of the
// right panel's scroll bar puts its cursor on the last player, a page arrow steps the page, and
// the first button on the right logo steps that panel back (past team 0 to the free agents).
TEST_F(TradeScreen, TheLogosBarsAndPageArrowsTakeThePointer) {
    LeagueFixture league;
    FESCREEN_SetScreen(FESLOT_TEAMSELECT, Caller);
    FESCREEN_SetScreen(FESLOT_TRADE, TRADE_Screen);
    UsePointer(320, 40);
    Record().pointer = {{20, 60, 116, 0}, {22, 60, 116, 2}, {25, 60, 116, 0}};
    Click(40, 2 * 308, 2 * 140); // the right bar (x 304, y 84, 58 long), near its foot
    Click(60, 2 * 147, 2 * 193); // the left panel's second page arrow (x 142, y 188)
    Click(80, 2 * 191, 2 * 58);  // the right panel's logo
    Tap(100, FEBTN_BACK);
    gScreenList = FELIST_EXHIBITION;
    gScreenListIndex = 0;
    FESCREEN_Goto(FESLOT_TEAMSELECT);
    gFrontEndExit = 0;
    setenv("VARNOBY_FE_TRACE", "1", 1);
    testing::internal::CaptureStdout();
    FESCREEN_Loop();
    const std::string said = testing::internal::GetCapturedStdout();
    unsetenv("VARNOBY_FE_TRACE");
    const auto at = [&](const std::string &line, size_t from = 0) { return said.find(line, from); };
    const size_t stepped = at("front end: trade panel 0 team 19 cursor 0:");
    ASSERT_NE(stepped, std::string::npos) << said;
    const size_t slid = at("front end: trade panel 1 team 0 cursor 24:", stepped);
    ASSERT_NE(slid, std::string::npos) << said;
    EXPECT_NE(at("front end: trade panel 1 team 35 cursor 0:", slid), std::string::npos) << said;
    const std::vector<int32_t> codes = SoundCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), FESOUND_STEP), 3)
        << "two team steps and a page step";
    EXPECT_EQ(std::count(codes.begin(), codes.end(), FESOUND_ROW), 1) << "the bar";
}

} // namespace

namespace {

// A panel's scroll bar: the panel takes the focus and its cursor goes onto the value, the top
// following so that the cursor shows; values past the list are held to it.
TEST_F(Trade, TheScrollBarsSetTheCursorAndTheFocus) {
    TradeState s;
    TRADE_Enter(&s);
    ASSERT_EQ(s.panels[1].list.count, 25);
    EXPECT_EQ(s.panels[1].range, 24) << "count - 1";
    struct Case {
        int32_t panel, v, cursor, top;
    };
    const Case cases[] = {
        {1, 3, 3, 0},    {1, 20, 20, 15}, {1, 17, 17, 15}, {1, 10, 10, 10},
        {1, 99, 24, 19}, {1, -2, 0, 0},   {0, 7, 7, 2},
    };
    for (const Case &c : cases) {
        TRADE_Slide(&s, c.panel, c.v);
        EXPECT_EQ(s.focus, c.panel) << c.v;
        EXPECT_EQ(s.panels[c.panel].cursor, c.cursor) << c.v;
        EXPECT_EQ(s.panels[c.panel].top, c.top) << c.v;
        EXPECT_EQ(s.lastSound, FESOUND_ROW);
    }
    // A logo clicked: its panel takes the focus, the first button steps back, the second on.
    EXPECT_EQ(TRADE_ClickLogo(&s, 1, 1), FEBTN_PAGERIGHT);
    EXPECT_EQ(s.focus, 1);
    EXPECT_EQ(TRADE_ClickLogo(&s, 0, 0), FEBTN_PAGELEFT);
    EXPECT_EQ(s.focus, 0);
    TRADE_Button(&s, FEBTN_PAGELEFT);
    EXPECT_EQ(s.panels[0].team, 14) << "back from the free agents past team 0 on the right";
    EXPECT_EQ(s.panels[0].range, s.panels[0].list.count - 1) << "the range follows the list";
}

} // namespace
