// A whole season from the menus, headless on the virtual clock: the game-mode menu's SEASON
// starts the set-up, the keys choose the rules and give every game of the managed club to the
// computer on the calendar, start simulates the 2,430 games through the simulated game, the
// standings follow the season's order, the awards and the post-season are decided, and the
// league saved and read back is the same to the byte.
#include "game/flow/joydevice.h"
#include "game/flow/matchservices.h"
#include "game/frontend/femenu.h"
#include "game/league/awards.h"
#include "game/league/league.h"
#include "game/league/playoff.h"
#include "game/league/roster.h"
#include "game/league/savegame.h"
#include "game/league/schedule.h"
#include "game/league/seasonday.h"
#include "game/league/seasonfixture.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stock.h"
#include "game/play/matchstate.h"
#include "game/screens/schedscr.h"
#include "game/screens/screenfixture.h"
#include "game/screens/screens.h"
#include "game/screens/seasonscr.h"
#include "game/screens/seasonsetup.h"
#include "lib/sys/fixmath.h"
#include "platform/joystick.h"

#include <gtest/gtest.h>

#include "seasonleague.h"

#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SeasonFromTheMenus : public SeasonLeague {
protected:
    void SetUp() override {
        SeasonLeague::SetUp();
        seedrandom(81);
        gSchedResultTicks = 0; // the result displays skipped: 2,430 games
        folder =
            fs::temp_directory_path() / ("seasonmenus_" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
        SAVE_SetFolder(folder.string().c_str());
    }
    void TearDown() override {
        SAVE_SetFolder(nullptr);
        fs::remove_all(folder);
        gSchedResultTicks = 60;
        SeasonLeague::TearDown();
    }
    // Each screen the front end runs, in order (the installed screens and the least bodies).
    static inline std::vector<int32_t> visited;
    static inline ScreenFunc screens[FE_SCREENSLOTS] = {};
    static void Recorded(int32_t slot) {
        visited.push_back(slot);
        // The awards, the post-season's screens, choose controller and team select wait for a
        // player's keys (team select starts the demonstration after its idle time): a run ends at
        // the first of them.
        if (slot == FESLOT_AWARDS1 || slot == FESLOT_AWARDS2 || slot == FESLOT_PLAYOFFSCHEDULE ||
            slot == FESLOT_BRACKET1 || slot == FESLOT_BRACKET2 || slot == FESLOT_NEXTPLAYOFFGAME ||
            slot == FESLOT_CHOOSECONTROLLER || slot == FESLOT_TEAMSELECT) {
            gFrontEndExit = 1;
            return;
        }
        screens[slot](slot);
    }
    static void RecordScreens() {
        visited.clear();
        for (int32_t slot = 1; slot < FE_SCREENSLOTS; ++slot) {
            screens[slot] = FESCREEN_GetScreen(slot);
            if (screens[slot]) FESCREEN_SetScreen(slot, Recorded);
        }
    }
    static SeasonData &S() { return *SEASON_GetData(); }
    fs::path folder;
};

TEST_F(SeasonFromTheMenus, A162GameSeasonIsSimulatedDecidedSavedAndReadBack) {
    SCREENS_Install();
    RecordScreens();
    // What the game-mode menu's SEASON starts (once any question about a league run in
    // progress is answered): a new season's list at the set-up.
    FEMODE_StartLeague(2, 1);
    ASSERT_EQ(FESCREEN_GetNext(), FESLOT_SEASONSETUP);

    // Set-up: confirm opens the rules (162 games, 9 innings stand), accept them, confirm.
    Tap(20, FEBTN_ACCEPT);
    Tap(40, FEBTN_ACCEPT);
    Tap(60, FEBTN_ACCEPT);
    // Calendar: from the club's first game, every day in turn given to the computer (a day
    // without the club's game refuses), then start.
    uint32_t t = 200;
    for (int day = 0; day < 200; ++day) {
        Tap(t, FEBTN_ACCEPT2);
        Tap(t + 4, FEBTN_RIGHT);
        t += 8;
    }
    Tap(t + 20, FEBTN_ACCEPT);
    // Standings, after the season's simulation: confirm.
    Tap(t + 300, FEBTN_ACCEPT);
    gFrontEndExit = gDemoRequest = 0;
    FESCREEN_Loop();
    // Set-up, calendar, standings, then the awards and the post-season's screens.
    ASSERT_GE(visited.size(), 4u);
    EXPECT_EQ(
        std::vector<int32_t>(visited.begin(), visited.begin() + 4),
        (std::vector<int32_t>{FESLOT_SEASONSETUP, FESLOT_CALENDAR, FESLOT_SEASON, FESLOT_AWARDS1}));
    EXPECT_EQ(gFrontSetup.bytes[0], 25) << "no club chosen: the one shown";
    EXPECT_EQ(S().managed[0], 25);
    EXPECT_EQ(SEASON_GetGamesPerTeam(), 162);
    ASSERT_TRUE(SEASON_GetOptionBit5()) << "the regular season ran to its end";
    EXPECT_EQ(gScreenList, FELIST_POSTSEASON);

    // Every game of the schedule was simulated and recorded.
    int games = 0, unplayed = 0;
    for (int d = 0; d < SEASON_GetDayCount(); ++d)
        for (uint32_t w : S().days[d]) {
            if (GW_TeamA(w) < 0) continue;
            ++games;
            if (!(w & GW_PLAYED)) ++unplayed;
        }
    EXPECT_EQ(unplayed, 0);
    EXPECT_GE(games, 2430 + 1) << "the schedule's games and the all-star game";
    int wins = 0, losses = 0;
    for (int c = 0; c < 30; ++c) {
        const StandingsEntry &e = S().standings[c];
        wins += e.wins;
        losses += e.losses;
        EXPECT_GE(e.wins + e.losses, 162) << c;
        EXPECT_LE(e.wins + e.losses, 165) << c << " (tie-break games at most)";
    }
    EXPECT_EQ(wins, losses);
    EXPECT_GE(wins, 2430);

    // The standings as the season screen orders them: games behind, then rate, then runs.
    SeasonTable table;
    SEASONSCR_Compute(&table);
    for (int d = 0; d < 6; ++d)
        for (int i = 0; i + 1 < 5; ++i) {
            const StandingsPlace &a = table.divisions[d][i], &b = table.divisions[d][i + 1];
            ASSERT_LE(a.gamesBehind, b.gamesBehind) << d;
            if (a.gamesBehind == b.gamesBehind) {
                ASSERT_GE(a.rate, b.rate) << d;
            }
            if (a.gamesBehind == b.gamesBehind && a.rate == b.rate) {
                ASSERT_GE(a.runs, b.runs) << d;
            }
        }
    // The post-season's places: four distinct clubs of each league, no two of a division meeting
    // in the first round.
    const PlayoffRecord &p = S().playoff;
    std::set<int> seededClubs;
    for (int league = 0; league < 2; ++league) {
        EXPECT_EQ(PLAYOFF_CheckLeagueSeeds(p.seedTeams, league), 1) << league;
        for (int i = 0; i < 4; ++i) {
            const int club = p.seedTeams[4 * league + i];
            EXPECT_EQ(club / 15, league) << club;
            seededClubs.insert(club);
        }
    }
    EXPECT_EQ(seededClubs.size(), 8u);

    // The awards of both leagues.
    for (int league = 0; league < 2; ++league) {
        int32_t team = -1, slot = -1;
        EXPECT_TRUE(SEASON_BestHitter(league, &team, &slot)) << league;
        EXPECT_EQ(team / 15, league);
        EXPECT_TRUE(SEASON_BestPitcher(league, &team, &slot)) << league;
        EXPECT_EQ(team / 15, league);
    }

    // The post-season: every game the computer's, to a champion.
    // (The managed club's games, when it made it, are given to the computer as they come.)
    PlayoffRecord &r = S().playoff;
    for (int pass = 0; pass < 50 && PLAYOFF_Round(&r) != 3; ++pass) {
        for (uint32_t &w : r.games)
            if (PGW_TeamA(w) >= 0 && !(w & PGW_PLAYED)) w |= PGW_COMPUTER;
        PLAYOFF_PlayComputerGames(&r);
    }
    ASSERT_EQ(PLAYOFF_Round(&r), 3) << "the final decided";
    const int champion = r.champion;
    bool seeded = false;
    for (int8_t seed : p.seedTeams)
        seeded = seeded || seed == champion;
    EXPECT_TRUE(seeded) << champion;

    // Saved and read back over a cleared block: the same league, byte for byte.
    ASSERT_GE(SAVE_WriteGame(SAVEKIND_SEASON, 0, "WHOLE SEASON"), 0);
    const auto before = std::make_unique<LeagueData>(gLeague);
    std::memset(&gLeague, 0, sizeof gLeague);
    ROSTER_Init();
    ASSERT_GE(SAVE_ReadGame(SAVEKIND_SEASON, 0), 0);
    EXPECT_EQ(std::memcmp(before.get(), &gLeague, sizeof gLeague), 0);
}

} // namespace
