#include "game/flow/gamemain.h"

#include "game/flow/frameloop.h"
#include "game/flow/paths.h"
#include "game/flow/startcheck.h"
#include "game/frontend/feart.h"
#include "game/frontend/feservices.h"
#include "game/ingame/sound.h"
#include "game/league/options.h"
#include "game/league/stock.h"
#include "game/league/writtenleague.h"
#include "game/play/matchstate.h"
#include "game/screens/boxscore.h"
#include "lib/gfx/display.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/memory.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "mkdata/archivewriter.h"
#include "motionfixture.h"
#include "platform/clock.h"
#include "platform/system.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// An install file with every key, each folder the one it lies in, speech off.
std::string WholeInstall() {
    std::string text;
    for (int i = 0; i < INSTALLPATHCOUNT; ++i)
        text += std::string(kInstallKeys[i]) + " .\n";
    return text + "ENABLESPEECH: OFF\n";
}

// ---- seeds ---------------------------------------------------------------------------------

TEST(GameSeeds, SixGeneratorWordsEachUnderItsMask) {
    const uint32_t masks[6] = {0xDEADF00D, 0x883126E9, 0xC624DD2F,
                               0x0702C49C, 0x9E353F7D, 0x6FDF3B64};
    for (uint32_t seed : {0u, 1u, 0x12345678u}) {
        seedrandom(seed);
        uint32_t drawn[6];
        for (uint32_t &d : drawn)
            d = randomnum();
        seedrandom(seed);
        GameOptions before = gGameOptions;
        GAME_MakeSeeds();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(gGameOptions.seeds[i], drawn[i] ^ masks[i]) << seed << " word " << i;
        // Nothing else of the options moves, and the generator moved on by six draws.
        std::memcpy(before.seeds, gGameOptions.seeds, sizeof before.seeds);
        EXPECT_EQ(std::memcmp(&before, &gGameOptions, sizeof before), 0);
        seedrandom(seed);
        for (int i = 0; i < 6; ++i)
            randomnum();
        const uint32_t seventh = randomnum();
        seedrandom(seed);
        GAME_MakeSeeds();
        EXPECT_EQ(randomnum(), seventh);
    }
}

TEST(GameSeeds, AWatchedRunsSettingFixesThemAndLeavesTheGeneratorAlone) {
    auto seedsFor = [](const char *setting, uint32_t generator) {
        setenv("VARNOBY_SEED", setting, 1);
        seedrandom(generator);
        GAME_MakeSeeds();
        std::vector<uint32_t> words(gGameOptions.seeds, gGameOptions.seeds + 6);
        words.push_back(randomnum()); // where the library's generator stands after
        return words;
    };
    const std::vector<uint32_t> a = seedsFor("1234", 1), b = seedsFor("1234", 2),
                                c = seedsFor("1235", 1);
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + 6, b.begin())) << "the same whatever came before";
    EXPECT_FALSE(std::equal(a.begin(), a.begin() + 6, c.begin())) << "another number, other words";
    EXPECT_EQ(std::set<uint32_t>(a.begin(), a.begin() + 6).size(), 6u);
    seedrandom(1);
    EXPECT_EQ(a[6], randomnum()) << "no draw from the generator";
    // Not a number: the generator's words, as without it.
    const std::vector<uint32_t> d = seedsFor("12x", 7);
    unsetenv("VARNOBY_SEED");
    const std::vector<uint32_t> e = seedsFor("", 7);
    EXPECT_EQ(d, e);
    seedrandom(7);
    EXPECT_EQ(e[0], randomnum() ^ 0xDEADF00Du);
    unsetenv("VARNOBY_SEED");
}

// ---- the program loop and the one-game driver ----------------------------------------------

// What the scripted front end returns next and what it saw.
int32_t gScriptChoice;
uint32_t gSeenState;
int32_t gSeenArt;
int32_t gSeenMusic;
int32_t gFrontEndCalls;
int32_t gResultsShown;

int32_t ScriptedFrontEnd(uint32_t state) {
    ++gFrontEndCalls;
    gSeenState = state;
    gSeenArt = FEART_Held();
    gSeenMusic = SOUND_State().music;
    return gScriptChoice;
}

// A game that the player quits: the end code is set while the frame loop pumps the tasks.
int32_t QuitTheGame(int32_t, uint32_t) {
    if (gMatch.endCode == ENDCODE_RUNNING) gMatch.endCode = ENDCODE_ABANDONED;
    return 0;
}

class ProgramLoop : public LeagueTest {
protected:
    void SetUp() override {
        LeagueTest::SetUp();
        static const bool motion = (WriteMotionFiles(LeagueFixtureDir()), true);
        (void)motion;
        plat::usevirtualclock(true);
        if (!lowmemadr) initmemauto(200);
        inittimer(100);
        GAME_FrontEnd = ScriptedFrontEnd;
        GAME_Results = [] { ++gResultsShown; };
        gFrontEndCalls = 0;
        gMatch = MatchState{};
        for (uint8_t &side : gMatch.stats.padSide)
            side = PADSIDE_NONE; // the computer plays both sides of the games played here
        for (auto &order : gMatch.lineups.battingOrder)
            for (int k = 0; k < 9; ++k)
                order[k] = uint8_t(k); // each side's nine bat in slot order
        gGameOptions.gameMode = uint8_t(GameMode::Exhibition);
        gGameOptions.gameCounter = 0;
        // One-inning games: what is checked here is the loop around a game, which a short game
        // ends through the same end as a long one.
        gGameOptions.innings = 0;
    }
    void TearDown() override {
        removesystemtask(QuitTheGame);
        deinittimer();
        plat::usevirtualclock(false);
        GAME_FrontEnd = GAME_RunFrontEnd;
        GAME_Results = RESULTS_BoxScore;
        LeagueTest::TearDown();
    }
    static void Abandon(bool quit) {
        if (quit)
            addsystemtask(QuitTheGame, 1, 0);
        else
            removesystemtask(QuitTheGame);
    }
};

TEST_F(ProgramLoop, StateTable) {
    struct Case {
        uint32_t state; // gProgramState before the pass
        uint8_t demo;   // a demonstration game
        int32_t choice; // the front end's answer
        bool quit;      // a game played is abandoned
        uint32_t seen;  // the state the front end is told
        uint32_t after; // gProgramState after the pass
        bool played;    // a game was played (the counter moved)
    } cases[] = {
        {0, 0, 1, false, 0, 1, true},  {0, 0, 1, true, 0, 2, true},
        {1, 1, 1, false, 3, 1, true}, // a demonstration game's end is told as 3
        {1, 0, 2, false, 1, 5, true},  {2, 0, 2, true, 2, 5, true},
        {5, 0, 3, false, 5, 5, false}, {5, 0, 4, false, 5, 5, false},
        {0, 0, 5, false, 0, 5, false}, {0, 0, 6, false, 0, 4, false},
        {4, 0, 7, false, 4, 4, false}, // unknown choices change nothing
        {1, 0, 0, false, 1, 1, false}, {1, 1, 0, false, 3, 3, false},
    };
    for (const Case &c : cases) {
        gProgramState = c.state;
        gMatch.demoGame = c.demo;
        gScriptChoice = c.choice;
        gGameOptions.gameCounter = 0;
        Abandon(c.quit);
        const int32_t before = gFrontEndCalls, shown = gResultsShown;
        EXPECT_EQ(GAME_LoopPass(3), c.choice);
        EXPECT_EQ(gFrontEndCalls, before + 1);
        EXPECT_EQ(gResultsShown - shown, c.choice >= 3 && c.choice <= 6 ? 1 : 0) << c.choice;
        EXPECT_EQ(gSeenState, c.seen) << c.state << " " << c.choice;
        EXPECT_EQ(gProgramState, c.after) << c.state << " " << c.choice;
        EXPECT_EQ(gGameOptions.gameCounter, c.played ? 1 : 0) << c.choice;
        // After a game the stock players are back and the front-end bank plays.
        EXPECT_TRUE(STOCK_IsLoaded());
        if (c.played) {
            EXPECT_TRUE(SOUND_State().on);
            EXPECT_EQ(SOUND_State().bank, SOUNDBANK_FRONTEND);
        }
    }
}

TEST_F(ProgramLoop, FrontEndArtIsSetUpAgainAfterAGame) {
    struct Case {
        int32_t previous; // the last pass's choice
        int32_t art;      // the front end finds its art loaded
    } cases[] = {{2, 1}, {1, 1}, {3, 0}, {6, 0}, {7, 0}, {0, 0}};
    for (const Case &c : cases) {
        FEART_Release();
        SOUND_Command(SOUNDCMD_STOP);
        gScriptChoice = 7;
        GAME_LoopPass(c.previous);
        EXPECT_EQ(gSeenArt, c.art) << c.previous;
        EXPECT_EQ(gSeenMusic, c.art ? 3 : -1) << c.previous;
    }
    // A game gives the art back before it starts, a screen archive the front end left held
    // with it.
    static std::string archive;
    archive = LeagueFixtureDir() + "/zteamsel.big";
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(buildarchive(ArchiveForm::bigf, {{"notes.dat", {1, 2, 3, 4}}}, image, error))
        << error;
    std::FILE *f = std::fopen(archive.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(image.data(), 1, image.size(), f), image.size());
    std::fclose(f);
    FEServices services{};
    services.frontendPath = [](const char *) { return archive.c_str(); };
    FE_SetServices(services);
    GAME_FrontEnd = [](uint32_t state) {
        FEART_OpenScreenArchive(1);
        return ScriptedFrontEnd(state);
    };
    FEART_Init();
    gScriptChoice = 1;
    GAME_LoopPass(5);
    EXPECT_EQ(FEART_Held(), 0);
    EXPECT_EQ(gSeenArt, 1);
    EXPECT_EQ(FEART_ScreenArchive(), nullptr);
    FE_SetServices({});
    std::remove(archive.c_str());
}

TEST_F(ProgramLoop, AGameMakesNewSeeds) {
    gScriptChoice = 1;
    seedrandom(99);
    GAME_LoopPass(2);
    const uint32_t first = gGameOptions.seeds[0];
    GAME_LoopPass(1);
    EXPECT_NE(gGameOptions.seeds[0], first);
    // The results screens do not.
    gScriptChoice = 3;
    const uint32_t kept = gGameOptions.seeds[0];
    GAME_LoopPass(1);
    EXPECT_EQ(gGameOptions.seeds[0], kept);
}

TEST_F(ProgramLoop, OneGameByMode) {
    struct Case {
        GameMode mode;
        bool quit;
        uint8_t playMode; // what the frame loop was asked to play
        uint8_t derby;    // the derby flag afterwards (from 7)
        int32_t result;
    } cases[] = {
        {GameMode::Exhibition, false, 0, 7, 0}, {GameMode::Exhibition, true, 0, 7, 1},
        {GameMode::Season, false, 0, 7, 0},     {GameMode::Derby, false, 1, 1, 0},
        {GameMode::Derby, true, 1, 0, 1},       {GameMode::Practice, false, 5, 7, 0},
        {GameMode::Practice, true, 5, 7, 1},
    };
    for (const Case &c : cases) {
        gGameOptions.gameMode = uint8_t(c.mode);
        gGameOptions.derbyPlayed = 7;
        gMatch.practice.kind = 5;
        gMatch.stats.sideTeam[0] = 12;
        gMatch.simulatedGame = 1;
        Abandon(c.quit);
        EXPECT_EQ(GAME_RunGame(), c.result) << int(c.mode) << " " << c.quit;
        EXPECT_EQ(gMatch.playMode, c.playMode) << int(c.mode);
        EXPECT_EQ(gGameOptions.derbyPlayed, c.derby) << int(c.mode) << " " << c.quit;
        EXPECT_EQ(gMatch.simulatedGame, 0);
        EXPECT_TRUE(STOCK_IsLoaded());
        EXPECT_EQ(SOUND_State().bank, SOUNDBANK_FRONTEND);
    }
}

TEST_F(ProgramLoop, GameCounterCountsToFourAndStartsAgain) {
    // The counter moves after every game, played out or quit (the state table plays both): the
    // games here are quit at once.
    Abandon(true);
    const uint8_t expected[] = {1, 2, 3, 4, 0, 1};
    gGameOptions.gameCounter = 0;
    for (uint8_t next : expected) {
        GAME_RunGame();
        EXPECT_EQ(gGameOptions.gameCounter, next);
    }
    // A counter beyond its range from an old options block starts again too.
    gGameOptions.gameCounter = 200;
    GAME_RunGame();
    EXPECT_EQ(gGameOptions.gameCounter, 0);
}

TEST_F(ProgramLoop, AMisshapenLoadingPictureIsSkipped) {
    // The loading picture's bank comes from the support archive: a directory that runs past
    // the entry is not walked.
    struct Case {
        const char *what;
        uint32_t count;
        size_t length; // bytes of the entry
    } cases[] = {
        {"count far beyond the entry", 0x7FFFFFFF, 16},
        {"count a little beyond the entry", 3, 24},
        {"shorter than a bank head", 1, 8},
    };
    char saved[INSTALLPATHBYTES];
    std::memcpy(saved, gInstallPaths.path[PATH_SUPPORT], sizeof saved);
    const std::string dir = LeagueFixtureDir();
    std::snprintf(gInstallPaths.path[PATH_SUPPORT], INSTALLPATHBYTES, "%s", dir.c_str());
    // The picture is read before the game starts; the games are quit at once after it (1).
    Abandon(true);
    for (const Case &c : cases) {
        std::vector<uint8_t> bank(c.length, 0);
        std::memcpy(bank.data(), "SHPI", 4);
        if (c.length >= 12) std::memcpy(bank.data() + 8, &c.count, 4);
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(buildarchive(ArchiveForm::bigf, {{"loading.fsh", bank}}, image, error))
            << error;
        std::FILE *f = std::fopen((dir + "/zovaduz.edo").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(image.data(), 1, image.size(), f), image.size());
        std::fclose(f);
        EXPECT_EQ(GAME_RunGame(), 1) << c.what;
        EXPECT_TRUE(STOCK_IsLoaded()) << c.what;
    }
    std::remove((dir + "/zovaduz.edo").c_str());
    std::memcpy(gInstallPaths.path[PATH_SUPPORT], saved, sizeof saved);
}

// ---- the library's start ---------------------------------------------------------------------

TEST(LibraryStart, OpensTheWindowStartsTheTimerAndEndsThroughTheList) {
    plat::usevirtualclock(true);
    plat::setwindowbackend(plat::WindowBackend::Headless);
    windowtitle = GAME_TITLE;
    shutdownregistrar = SYS_AddShutdownHandler;
    startupdisplayflag = 0;
    GAME_InitLibrary();

    EXPECT_TRUE(displayopen());
    const plat::HeadlessWindow w = plat::headlesswindow();
    EXPECT_TRUE(w.exists);
    EXPECT_EQ(w.width, 640);
    EXPECT_EQ(w.height, 480);
    EXPECT_FALSE(w.fullscreen);
    EXPECT_STREQ(w.title, "Varnoby '98");
    EXPECT_EQ(displayoptions, 20u);
    EXPECT_EQ(TIMERHZ.load(), 100);
    EXPECT_TRUE(timerrunning());
    EXPECT_NE(lowmemadr, nullptr);
    EXPECT_EQ(gGameHeapStart, lowmemadr);

    // The window and the timer stop through the shutdown list.
    SYS_RunShutdownList();
    EXPECT_FALSE(plat::headlesswindow().exists);
    EXPECT_FALSE(displayopen());
    EXPECT_FALSE(timerrunning());
    shutdownregistrar = nullptr;
    plat::setwindowbackend(plat::WindowBackend::Sdl);
    plat::usevirtualclock(false);
}

// With no display to show the window on, the start says so and ends through the shutdown list
// with status 0.
TEST(ProgramStartDeathTest, WithoutADisplayTheStartEndsThroughTheShutdownList) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("nodisplay_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    std::FILE *f = std::fopen((dir / "install.dat").c_str(), "wb");
    std::fputs(WholeInstall().c_str(), f);
    std::fclose(f);
    EXPECT_EXIT(
        {
            fs::current_path(dir);
            setenv("XDG_RUNTIME_DIR", dir.c_str(), 1); // a single-instance lock of its own
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            plat::setwindowbackend(plat::WindowBackend::Sdl);
            SYS_AddShutdownHandler([] { std::fprintf(stderr, "the shutdown list ran\n"); });
            GAME_Main();
            std::exit(9);
        },
        ::testing::ExitedWithCode(0),
        "needs a display to show its window, and none was found.*\n(.*\n)*the shutdown list ran");
    fs::remove_all(dir);
}

TEST(KeyHook, SwallowsEveryTrappedKey) {
    EXPECT_EQ(GAME_KeyHookCallback(29, 1), 1);
    EXPECT_EQ(GAME_KeyHookCallback(56, 15), 1);
    EXPECT_EQ(GAME_KeyHookCallback(0, 0), 1);
}

} // namespace

// A termination request while a start-up box waits for the player closes the box and ends the
// program through the shutdown list, with status 0: the boxes of a missing install file, of an
// empty one and of a screen that cannot be seen.
TEST(ProgramStartDeathTest, ARequestWhileABoxIsUpEndsThroughTheShutdownList) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    namespace fs = std::filesystem;
    struct Case {
        const char *what;
        const char *install; // null: no install.dat
        const char *box;
    } cases[] = {
        {"no install.dat", nullptr, "has not been properly installed"},
        {"an empty install.dat", "", "names none of the game's folders"},
        {"no screen", "whole", "needs a display"},
    };
    for (const Case &c : cases) {
        const fs::path dir =
            fs::temp_directory_path() / ("boxup_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        if (c.install) {
            std::FILE *f = std::fopen((dir / "install.dat").c_str(), "wb");
            std::fputs(std::strcmp(c.install, "whole") ? c.install : WholeInstall().c_str(), f);
            std::fclose(f);
        }
        EXPECT_EXIT(
            {
                fs::current_path(dir);
                setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
                setenv("SDL_VIDEODRIVER", "dummy", 1);
                plat::setwindowbackend(plat::WindowBackend::Sdl);
                // The player never answers; the request comes once the box is up.
                static std::atomic<bool> up{false};
                plat::setmessagesink([](const char *, const char *text) {
                    std::fprintf(stderr, "box: %s\n", text);
                    up = true;
                    for (;;)
                        std::this_thread::sleep_for(std::chrono::seconds(1));
                });
                // As a supervisor sends it: from another process (the shell's parent is this
                // one).
                std::thread([] {
                    while (!up.load())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    if (std::system("kill -TERM $PPID") != 0) std::_Exit(8);
                }).detach();
                SYS_AddShutdownHandler([] { std::fprintf(stderr, "the shutdown list ran\n"); });
                GAME_Main();
                std::exit(9);
            },
            ::testing::ExitedWithCode(0),
            std::string("box: (.*\n)*.*") + c.box + "(.*\n)*the shutdown list ran")
            << c.what;
        fs::remove_all(dir);
    }
}
