// Every text in its place: each screen the front end's table installs, run through its own
// entry on the headless window with the data set's art and fonts, the league's longest names
// in the fields they fill, and every text it prints judged by the recorder (textfit.h): inside
// the screen, its clip and its cell, clear of the other texts, readable on its ground. Each
// screen's last frame is kept as a PNG with the failing texts outlined (in the test program's
// temporary folder, or in FE_FRAME_DIR).
#include "game/flow/gamemain.h"
#include "game/flow/headlessfrontend.h"
#include "game/flow/matchservices.h"
#include "game/flow/pads.h"
#include "game/flow/paths.h"
#include "game/frontend/fe.h"
#include "game/frontend/feart.h"
#include "game/frontend/fedialog.h"
#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/fetext.h"
#include "game/league/gameservices.h"
#include "game/league/league.h"
#include "game/league/namefit.h"
#include "game/league/options.h"
#include "game/league/playoff.h"
#include "game/league/roster.h"
#include "game/league/statrecords.h"
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "game/net/netsetup.h"
#include "game/play/matchstate.h"
#include "game/screens/boxscore.h"
#include "game/screens/nextgame.h"
#include "lib/font/text.h"
#include "lib/font/textfit.h"
#include "lib/gfx/display.h"
#include "lib/gfx/zone.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/memory.h"
#include "lib/sys/mouse.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "mkdata/schedulewriter.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/window.h"
#include "tools/mkdata/artdataset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace textfitwalk {

namespace fs = std::filesystem;
using textfit::Box;
using textfit::Cell;
using textfit::Recorder;

// The longest name the walk could type into a box.
std::string gTyped;

// The walk's frame service: each frame's texts judged as the next begins; after its frames
// the screen's last shown frame is kept and the screen is ended as a closed box ends it.
struct Walk {
    void (*music)() = nullptr;
    int32_t frames = 0, ending = 40;
    std::vector<uint32_t> shown;
    std::function<void(int32_t frame)> step; // what the walk does between frames (opens a box)
} gWalk;

void WalkFrame() {
    Recorder::get().endframe();
    if (gWalk.step) gWalk.step(gWalk.frames);
    if (gWalk.music) gWalk.music();
    if (++gWalk.frames <= gWalk.ending) {
        plat::DisplayFrame f;
        if (plat::displayframe(f) && f.width == 640 && f.height == 480)
            gWalk.shown.assign(f.pixels.begin(), f.pixels.end());
    }
    if (gWalk.frames >= gWalk.ending) gFESkipScreen = 1;
}

// The club whose name is widest in the large font, among a league's clubs or all thirty.
int32_t WidestClub(int32_t first, int32_t count) {
    FETEXT_SelectCommonFont(0);
    int32_t best = first, width = -1;
    for (int32_t t = first; t < first + count; ++t)
        if (FETEXT_Width(FE_ClubName(t)) > width) {
            width = FETEXT_Width(FE_ClubName(t));
            best = t;
        }
    return best;
}
int32_t ClubNamed(const char *nickname) {
    for (int32_t t = 0; t < FE_CLUBS; ++t)
        if (std::strcmp(FE_Club(t).nickname, nickname) == 0) return t;
    return 0;
}

// Where a window stands on the display: the header band's, the middle's and the strip's
// windows of the screen frame, else the page itself.
Box OnDisplay(const window &w, const Box &b) {
    int32_t dy = 0;
    if (gFEFrameBars.barWindow && w.pixels == gFEFrameBars.barWindow->pixels)
        dy = 2 * gFEBandHeight;
    else if (gFEFrameBars.stripWindow && w.pixels == gFEFrameBars.stripWindow->pixels)
        dy = FEFRAME_STRIPTOP;
    return {b.x0, b.y0 + dy, b.x1, b.y1 + dy};
}

class TextFit : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(data.write("text_fit"), ""); }
    static void TearDownTestSuite() { data.remove(); }

    void SetUp() override {
        HeadlessFrontEndStart(data, "text fit");
        if (HasFatalFailure()) return;
        FEServices services = FE_Services();
        gWalk = Walk{};
        gWalk.music = services.musicService;
        services.musicService = WalkFrame;
        HeadlessFrontEndKeys(script, services);
        ASSERT_EQ(WriteSchedules(data.folder("DATAPATH:")), "");
        GAME_InstallLeagueServices();
        TEXT_SetWidthFunction(textpixels); // names fitted in the current font, as at start-up
        Recorder::get().start();
        Recorder::get().placer = OnDisplay;
        gFETextCellRecorder = [](int32_t x0, int32_t x1, const char *meant) {
            Recorder::cell(2 * x0, 2 * x1, meant); // half-resolution units
        };
    }
    void TearDown() override {
        Recorder::get().stop();
        gFETextCellRecorder = nullptr;
        TEXT_SetWidthFunction(nullptr);
        LEAGUE_SetGameServices({});
        HeadlessFrontEndStop();
    }

    // Runs a screen through its table entry for its frames, its texts judged under its name.
    void Run(int32_t slot, const std::string &name, std::vector<Cell> cells = {},
             int32_t frames = 40, const std::function<void()> &body = nullptr) {
        SCOPED_TRACE(name);
        std::printf("screen %s\n", name.c_str());
        std::fflush(stdout);
        Recorder::get().screen(name, std::move(cells));
        gWalk.frames = 0;
        gWalk.ending = frames;
        gWalk.shown.clear();
        script.start = timerticks();
        gFrontEndExit = 0;
        FEART_LoadCommonArt(FEART_CommonArchive());
        if (body)
            body();
        else
            FESCREEN_GetScreen(slot)(slot);
        gWalk.step = nullptr;
        Recorder::get().dropframe();
        zonefree();
        gFESkipScreen = 0;
        ran.push_back(slot);
        Keep(name);
        for (const textfit::Fault &f : Recorder::get().faults)
            if (f.screen == name) std::printf("  %s\n", f.what.c_str());
        std::fflush(stdout);
    }
    // The screen's last shown frame as a PNG, its failing texts outlined.
    void Keep(const std::string &name) {
        if (gWalk.shown.size() != 640u * 480u) {
            std::printf("  no frame shown\n");
            return;
        }
        std::vector<uint32_t> rgb(gWalk.shown.size());
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = gWalk.shown[i] & 0xFFFFFF;
        for (const textfit::Fault &f : Recorder::get().faults)
            if (f.screen == name) textfit::Outline(rgb, 640, 480, f.box);
        const char *keep = std::getenv("FE_FRAME_DIR");
        const fs::path folder = keep ? fs::path(keep) : fs::temp_directory_path();
        std::string file = "textfit_" + name + ".png";
        for (char &c : file)
            if (c == ' ' || c == '/') c = '_';
        EXPECT_TRUE(textfit::WritePng((folder / file).string(), 640, 480, rgb)) << file;
    }
    std::vector<int32_t> ran;
    KeyScript script; // the keyboard the screens read
    static ArtDataSet data;
};
ArtDataSet TextFit::data;

// A cell of the layout, in half-resolution units as the screens place it: texts that start
// inside the rectangle end inside it, `inset` display pixels clear of its sides.
Cell CellOf(int32_t x, int32_t y, int32_t w, int32_t h, const char *what, int32_t inset = 0,
            bool (*which)(const std::string &) = nullptr) {
    return {{2 * x, 2 * y, 2 * (x + w), 2 * (y + h)},
            {2 * x + inset, 2 * y, 2 * (x + w) - inset, 2 * (y + h)},
            what,
            which};
}
bool DivisionLabel(const std::string &text) {
    return text.rfind("CON ", 0) == 0 || text.rfind("UNI ", 0) == 0;
}

// Record n (0 the best) of the derby's table, which keeps the best last.
void DerbyRecordAt(int n, int team, int slot, uint16_t longest, uint16_t homeRuns) {
    DerbyRecord &r = gLeague.derby[9 - n];
    r.fields[0] = uint16_t(ROSTER_GetSlotPlayerId(team, slot));
    r.fields[1] = longest;
    r.fields[2] = homeRuns;
    r.fields[3] = 2;
    r.fields[4] = uint16_t(homeRuns * 400);
}

TEST_F(TextFit, EveryScreensTextsFitAndRead) {
    // The slots the table installs: those whose entry is not the least body a reset leaves.
    std::vector<ScreenFunc> installed(FE_SCREENSLOTS);
    for (int32_t s = 1; s < FE_SCREENSLOTS; ++s)
        installed[size_t(s)] = FESCREEN_GetScreen(s);
    FESCREEN_ResetTable();
    std::vector<int32_t> slots;
    for (int32_t s = 1; s < FE_SCREENSLOTS; ++s) {
        if (installed[size_t(s)] != FESCREEN_GetScreen(s) && s != FESLOT_BACK) slots.push_back(s);
        FESCREEN_SetScreen(s, installed[size_t(s)]);
    }
    ASSERT_GT(slots.size(), 25u);

    // The longest names: the widest club on each side, the league's longest nicknames in the
    // playoff seeds, the widest club's players in the derby's records with the largest figures.
    const int32_t longest = WidestClub(0, FE_CLUBS);
    const int32_t other = WidestClub(longest < 15 ? 15 : 0, 15);
    gGameOptions.lastHomeTeam = uint8_t(longest);
    gGameOptions.lastAwayTeam = uint8_t(other);
    gGameOptions.expansionDone = 1;
    gMatch.stats.sideTeam[0] = uint8_t(longest);
    gMatch.stats.sideTeam[1] = uint8_t(other);
    std::memset(gLeague.derby, 0xFF, sizeof gLeague.derby);
    const int32_t generals = ClubNamed("GENERALS");
    for (int n = 0; n < 10; ++n)
        DerbyRecordAt(n, n % 2 ? generals : longest, n, uint16_t(599 - n), uint16_t(88 - n));
    PlayoffRecord &playoff = *PLAYOFF_GetStandaloneData();
    PLAYOFF_InitRecord(&playoff);
    const int8_t seeds[8] = {int8_t(ClubNamed("TROUBADOURS")),   int8_t(ClubNamed("PROSPECTORS")),
                             int8_t(ClubNamed("VOYAGEURS")),     int8_t(ClubNamed("RIVERBOATS")),
                             int8_t(ClubNamed("THOROUGHBREDS")), int8_t(ClubNamed("NAVIGATORS")),
                             int8_t(ClubNamed("STEELHEADS")),    int8_t(ClubNamed("SCORPIONS"))};
    std::memcpy(playoff.seedTeams, seeds, sizeof seeds);
    PLAYOFF_WriteFirstRound(&playoff);

    // What each screen's layout fixes beside the screen's edges.
    std::map<int32_t, std::vector<Cell>> cells;
    for (int32_t i = 0; i < 6; ++i)
        cells[FESLOT_SEASONSETUP].push_back(CellOf(2 + 63 * (i % 3), i < 3 ? 48 : 63, 61, 13,
                                                   "its division tab", 4, DivisionLabel));
    for (int32_t i = 0; i < 8; ++i)
        cells[FESLOT_DERBYSETUP].push_back(CellOf(1 + 63 * (i % 4), i < 4 ? 52 : 64, 61, 10,
                                                  "its division tab", 2, DivisionLabel));
    {
        const struct {
            int32_t x, w;
        } boxes[6] = {{14, 90}, {105, 100}, {206, 24}, {231, 24}, {256, 24}, {281, 24}};
        for (const auto &b : boxes)
            cells[FESLOT_DERBYRECORDS].push_back(CellOf(b.x, 54, b.w, 147, "its column"));
    }
    for (int32_t r = 0; r < 8; ++r) {
        cells[FESLOT_NETWORK].push_back(CellOf(158, 56 + 10 * r, 67, 10, "its label's cell"));
        cells[FESLOT_NETWORK].push_back(CellOf(228, 56 + 10 * r, 67, 10, "its value's cell"));
    }
    // The standings' division name ends before the columns' slider's left arrow (at 117).
    cells[FESLOT_SEASON].push_back(CellOf(0, 56, 117, 14, "the room before the slider"));

    auto run = [&](int32_t slot, const char *name, int32_t frames = 40,
                   int32_t previous = FESLOT_TEAMSELECT) {
        FESCREEN_SetPrevious(previous);
        Run(slot, name, cells[slot], frames);
    };
    std::set<int32_t> walked;
    auto plain = [&](int32_t slot, const char *name) {
        script.presses.clear();
        run(slot, name);
        walked.insert(slot);
    };
    plain(FESLOT_TEAMSELECT, "team select");
    plain(FESLOT_STADIUMSELECT, "stadium select");
    plain(FESLOT_POSITIONS, "positions");
    plain(FESLOT_CHOOSECONTROLLER, "choose controller");
    plain(FESLOT_OPTIONS, "options");
    // The network set-up as the host with the longest setting.
    gGameOptions.networkLink = 1;
    CTRL_SetInputFlag(1);
    gNetHostSettings = NetHostSettings{};
    gNetHostSettings.options[1] = 2;
    plain(FESLOT_NETWORK, "network set-up");
    CTRL_SetInputFlag(0);
    gGameOptions.networkLink = 0;
    plain(FESLOT_MODEM, "modem");
    gGameOptions.gameMode = uint8_t(GameMode::Derby);
    plain(FESLOT_DERBYRECORDS, "derby records");
    plain(FESLOT_DERBYSETUP, "derby set-up");
    plain(FESLOT_CONTROLLERS, "derby controllers");
    plain(FESLOT_DERBYRESULTS, "derby results");
    gGameOptions.gameMode = 0;
    plain(FESLOT_SERIESSETUP, "series set-up");
    plain(FESLOT_VERSUS, "versus");
    plain(FESLOT_STADIUMINFO, "stadium info");
    plain(FESLOT_STATINFO, "stat info");
    plain(FESLOT_PLAYERSTATS, "player stats");
    plain(FESLOT_TRADE, "trade");
    plain(FESLOT_CREATEPLAYER, "create player");
    plain(FESLOT_DRAFT, "draft");
    plain(FESLOT_LEADERS, "leaders");
    plain(FESLOT_BOXSCORE, "box score");
    plain(FESLOT_PRACTICE, "practice");
    plain(FESLOT_PRACTICEPOSITIONS, "practice set-up");
    script.presses.clear();
    script.Tap(200, FEBTN_BACK);
    run(FESLOT_CREDITS, "credits");
    walked.insert(FESLOT_CREDITS);
    // The post-season on its own, seeded with the longest nicknames.
    gGameOptions.gameMode = uint8_t(GameMode::Playoff);
    plain(FESLOT_PLAYOFFSCHEDULE, "playoff set-up");
    // The set-up seeds the clubs afresh: the longest names again for the bracket.
    PLAYOFF_InitRecord(&playoff);
    std::memcpy(playoff.seedTeams, seeds, sizeof seeds);
    PLAYOFF_WriteFirstRound(&playoff);
    plain(FESLOT_BRACKET1, "playoff schedule");
    plain(FESLOT_BRACKET2, "playoff tree");
    // The champions' screen with a series MVP who hit safely every time, and many home runs:
    // one-game series, the final won by the first seed over the second, whose clubs are on the
    // two sides (the screen takes the post-season as over).
    playoff.flags = SETBITS(playoff.flags, 17, 19, 0u);
    PLAYOFF_SelectFormat(&playoff);
    const int8_t first = playoff.seedTeams[0], second = playoff.seedTeams[1];
    playoff.games[gPlayoffFormat->first[2]] =
        uint32_t(uint8_t(first)) | uint32_t(uint8_t(second)) << 6 | PGW_PLAYED | 5u << 15;
    gMatch.stats.sideTeam[0] = uint8_t(first);
    gMatch.stats.sideTeam[1] = uint8_t(second);
    for (int32_t seed = 0; seed < 2; ++seed) {
        PlayoffStats &mvp = playoff.stats[seed][3];
        mvp.points = uint16_t(900 + seed);
        mvp.words[0] = 12u | 12u << 8 | 31u << 15 | 99u << 21;
    }
    playoff.champion = first;
    plain(FESLOT_AWARDS2, "champions");
    gGameOptions.gameMode = 0;

    // A season from the game-mode menu's SEASON with the club the set-up shows first: its
    // set-up confirmed, its calendar's cursor over the first weeks' match-ups, the standings
    // over every division.
    FEMODE_StartLeague(2, 1);
    script.presses.clear();
    script.Tap(40, FEBTN_ACCEPT2); // the shown club
    script.Tap(80, FEBTN_ACCEPT);  // the rules
    script.Tap(120, FEBTN_ACCEPT);
    script.Tap(160, FEBTN_ACCEPT);
    run(FESLOT_SEASONSETUP, "season set-up", 1000);
    walked.insert(FESLOT_SEASONSETUP);
    script.presses.clear();
    for (uint32_t k = 0; k < 150; ++k)
        script.Tap(30 + 6 * k, FEBTN_RIGHT);
    run(FESLOT_CALENDAR, "calendar", 1000, FESLOT_SEASONSETUP);
    walked.insert(FESLOT_CALENDAR);
    // Every division tab, ending on CONTINENTAL CENTRAL (the longest name) for the picture.
    script.presses.clear();
    for (uint32_t k = 0; k < 10; ++k)
        script.Tap(20 + 20 * k, FEBTN_RIGHT);
    run(FESLOT_SEASON, "standings", 300, FESLOT_CALENDAR);
    walked.insert(FESLOT_SEASON);
    plain(FESLOT_AWARDS1, "season awards");
    plain(FESLOT_NEXTPLAYOFFGAME, "next playoff game");
    gGameOptions.gameMode = 0;

    // The boxes the screens open themselves: the network game's name entry and its list of open
    // games, drawn over the frame as team select draws them, and (below) the practice set-up's
    // choice of controller, opened with its start key. The name is typed into the entry, which
    // takes characters while they fit: the longest name a player can give a game or a save.
    auto overTheFrame = [&](const char *name, std::function<void()> input,
                            std::function<void()> draw, std::vector<Cell> fixed = {}) {
        script.presses.clear();
        Run(FESLOT_TEAMSELECT, name, std::move(fixed), 40, [&] {
            FESCREEN_Enter(nullptr);
            FEMENU_Setup(FESLOT_TEAMSELECT, 1);
            FEPAD_Reset(&gFEInput);
            FEModal m{&gFEInput};
            FEModalHandlers h;
            h.input = [&](FEModal &) { input(); };
            h.overlay = [&](FEModal &) { draw(); };
            FESCREEN_RunModal(m, h);
            FESCREEN_Leave();
        });
    };
    char typed[32] = "";
    {
        TextEntryBox entry{};
        FEDIALOG_OpenTextEntry(&entry, 80, 90);
        FEDIALOG_ShowTextEntry(&entry, "NEW GAME", typed);
        static const char *keys = "LOUISVILLE THOROUGHBREDS WORLD SERIES GAME";
        setidlehook([]() -> uint16_t { return *keys ? uint16_t(*keys++) : 0; });
        overTheFrame(
            "network new game", [&] { FEDIALOG_UpdateTextEntry(&entry, &gFEInput); },
            [&] { FEDIALOG_DrawTextEntry(&entry); });
        setidlehook(nullptr);
        std::printf("the longest name typed: %s\n", typed);
        gTyped = typed;
        EXPECT_GT(std::strlen(typed), 10u);
        char games[FEJOIN_GAMES][32];
        for (auto &g : games)
            std::snprintf(g, sizeof g, "%s", typed);
        JoinGameBox join{};
        FEDIALOG_OpenJoin(&join, games);
        join.selection = FEJOIN_GAMES - 1;
        overTheFrame(
            "network join", [] {}, [&] { FEDIALOG_DrawJoin(&join); },
            {CellOf(join.x, join.y + 15, 160, 75, "the join box", 2)});
    }

    // The frame's boxes over the team select screen, each opened as the header bar opens it:
    // every message of the dialog (the NEW/JOIN question among them), the load/save box of each
    // kind in both modes with its list full of the longest names, the quick options box at its
    // first and its last rows.
    auto boxes = [&](const std::string &name, int32_t frames,
                     std::function<void(int32_t frame)> step, std::vector<Cell> fixed = {}) {
        script.presses.clear();
        gWalk.step = std::move(step);
        FESCREEN_SetPrevious(FESLOT_TEAMSELECT);
        Run(FESLOT_TEAMSELECT, name, std::move(fixed), frames);
    };
    // The load/save box's list: its names end before the buttons' column.
    const std::vector<Cell> saveList = {CellOf(
        FELOADSAVE_X, 30, 150, 180, "the load/save box's list", 0,
        [](const std::string &text) { return gTyped.rfind(text, 0) == 0 || text == "EMPTY"; })};
    boxes("dialogs", 4 * FEDIALOG_MESSAGES + 8, [](int32_t frame) {
        if (frame < 4 || frame % 4) return;
        const int32_t message = frame / 4;
        if (message >= FEDIALOG_MESSAGES) return;
        Recorder::get().screen("dialog " + std::to_string(message));
        FEMENU_OpenDialog(message);
    });
    for (const int32_t item : {96, 97, 28, 89})
        for (const int32_t mode : {0, 1, 2, 3}) {
            if (item >= 28 && item <= 89 && mode) continue; // lineup cards: one kind
            gGameOptions.gameMode = uint8_t(mode);
            boxes(
                "load save " + std::to_string(item) + " " + std::to_string(mode), 20,
                [&typed, item](int32_t frame) {
                    if (frame != 3) return;
                    FEMENU_RunPendingCommand(item);
                    for (auto &n : gFELoadSave.names)
                        std::snprintf(n, sizeof n, "%s", typed);
                },
                saveList);
        }
    gGameOptions.gameMode = 0;
    boxes("quick options", 30, [](int32_t frame) {
        if (frame == 3) FEMENU_RunPendingCommand(77);
    });
    script.presses.clear();
    for (uint32_t k = 0; k < 12; ++k)
        script.Tap(30 + 4 * k, FEBTN_DOWN);
    boxes("quick options last rows", 120, [](int32_t frame) {
        if (frame == 3) FEMENU_RunPendingCommand(77);
    });

    script.presses.clear();
    script.Tap(30, FEBTN_ACCEPT);
    gGameOptions.gameMode = uint8_t(GameMode::Practice);
    Run(FESLOT_PRACTICEPOSITIONS, "practice controller box", {}, 60);
    gGameOptions.gameMode = 0;

    // The box score of a long game between the widest clubs, every row the league's widest
    // player name with two-figure totals: its two table pages and the award page.
    {
        FETEXT_SelectCommonFont(0);
        char widest[32] = "", name[32];
        for (int32_t t = 0; t < FE_CLUBS; ++t)
            for (int32_t k = 0; k < kRosterSlots && ROSTER_GetSlotPlayerId(t, k) >= 0; ++k) {
                ROSTER_GetPlayerName(t, k, name);
                if (FETEXT_Width(name) > FETEXT_Width(widest)) std::memcpy(widest, name, 32);
            }
        std::printf("the widest player name: %s\n", widest);
        gMatch.stats.sideTeam[0] = uint8_t(longest);
        gMatch.stats.sideTeam[1] = uint8_t(other);
        MATCH_UseAreas();
        STATS_ClearBoxes();
        gGameOptions.gameMode = uint8_t(GameMode::Exhibition);
        gMatch.inning = 12;
        gMatch.homeBattedLast = 1;
        for (int32_t side = 0; side < 2; ++side) {
            gMatch.lineups.lineupCount[side] = 12;
            for (int32_t slot = 0; slot < 12; ++slot) {
                std::snprintf(gMatch.lineups.names[side][slot], kNameChars, "%s", widest);
                gMatch.stats.pitcherIndex[side][slot] = kNoPitcherIndex;
                if (slot < 9) gMatch.lineups.battingOrder[side][slot] = uint8_t(slot);
                MATCH_Player(side, slot % 9)->idWord = uint32_t(slot % 9 | side << 5);
                const int32_t figure = slot | side << 5;
                STATS_CreditGamePlayed(figure);
                for (const auto &[stat, times] :
                     {std::pair{BAT_ATBATS, 6}, std::pair{BAT_SINGLES, 2}, std::pair{BAT_RUNS, 2},
                      std::pair{BAT_HOMERUNS, 1}, std::pair{BAT_RBI, 3}})
                    for (int32_t i = 0; i < times; ++i)
                        STATS_CreditBatting(figure, nullptr, stat, 1);
            }
            // The side's runs near the most a club has scored in a game: 30.
            for (int32_t i = 0; i < 6; ++i)
                STATS_CreditBatting(side << 5, nullptr, BAT_RUNS, 1);
            for (int32_t slot = 9; slot < 12; ++slot)
                if (STATS_DealPitcherEntry(side, slot) == 0)
                    for (const auto &[stat, times] :
                         {std::pair{PIT_OUTS, 14}, std::pair{PIT_HITS, 12}, std::pair{PIT_RUNS, 11},
                          std::pair{PIT_STRIKEOUTS, 13}})
                        for (int32_t i = 0; i < times; ++i)
                            STATS_CreditPitching(slot | side << 5, nullptr, stat);
            for (int32_t i = 0; i < 12; ++i)
                gMatch.lineScore[side][i] = 9;
            gMatch.tally[side][TALLY_RUNS] = 30 - side;
            gMatch.tally[side][TALLY_HITS] = 36;
            gMatch.tally[side][TALLY_ERRORS] = 9;
        }
        for (int32_t page = 0; page < 3; ++page) {
            script.presses.clear();
            for (int32_t k = 0; k < page; ++k)
                script.Tap(uint32_t(30 + 20 * k), FEBTN_ACCEPT);
            Run(FESLOT_BOXSCORE, "box score " + std::to_string(page), {}, 40 + 20 * page,
                [] { RESULTS_BoxScore(); });
        }
        // The scoreboard of a simulated post-season game between them, as the game's flow
        // draws it at each event (the bracket's computer games), the game over.
        Run(FESLOT_NEXTPLAYOFFGAME, "playoff game scoreboard", {}, 40, [] {
            FESCREEN_Enter(nullptr);
            FEMENU_Setup(FESLOT_BRACKET2, 1);
            for (int32_t k = 0; k < 40 && !gFESkipScreen; ++k)
                PLAYOFF_DrawSimScoreboard(FLOWEVENT_GAMEOVER);
            FESCREEN_Leave();
        });
        gGameOptions.gameMode = 0;
    }

    for (int32_t slot : slots)
        EXPECT_TRUE(walked.count(slot)) << "slot " << slot << " was not walked";
    std::string told;
    for (const textfit::Fault &f : Recorder::get().faults)
        told += f.screen + ": " + f.what + "\n";
    std::printf("%d texts in %d frames on %zu screens\n", int(Recorder::get().texts),
                int(Recorder::get().frames), Recorder::get().screensWithText.size());
    EXPECT_GE(Recorder::get().screensWithText.size(), slots.size() - 2);
    EXPECT_TRUE(Recorder::get().faults.empty()) << told;
}

} // namespace textfitwalk
