// The front end driven as the program drives it, headless on the virtual clock: the library up
// on the headless window, the data set's art and league from the real builder, the device words
// of a script, and the frames it shows read back (and dumped as pictures) from the display.
#include "game/flow/frameloop.h"
#include "game/flow/gamemain.h"
#include "game/flow/headlessfrontend.h"
#include "game/flow/joydevice.h"
#include "game/flow/matchservices.h"
#include "game/flow/motionfixture.h"
#include "game/flow/pads.h"
#include "game/flow/paths.h"
#include "game/frontend/fe.h"
#include "game/frontend/feart.h"
#include "game/frontend/fedialog.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/fegame.h"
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
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "game/net/netsetup.h"
#include "game/play/matchstate.h"
#include "game/screens/bracket.h"
#include "game/screens/legal.h"
#include "game/screens/posched.h"
#include "game/screens/scoutview.h"
#include "game/screens/seasonscr.h"
#include "game/screens/statinfo.h"
#include "game/screens/teamsel.h"
#include "game/screens/trade.h"
#include "lib/font/text.h"
#include "lib/gfx/display.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/archive.h"
#include "lib/sys/bytes.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/memory.h"
#include "lib/sys/mouse.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "mkdata/schedulewriter.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tools/mkdata/artdataset.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A pixel of a 640 x 480 16-bit page of a test's own, and the pixels of a rectangle
// (half-resolution units, as the front end draws; clipped to the page) that are of a class.
uint16_t PagePixel(const window *page, int x, int y) {
    uint16_t v;
    std::memcpy(&v, page->pixels + page->rowtable[y] + page->columntable[x], 2);
    return v;
}
int PageCount(const window *page, int x0, int y0, int x1, int y1,
              const std::function<bool(uint16_t)> &is) {
    int n = 0;
    for (int y = std::max(2 * y0, 0); y < std::min(2 * y1, 480); ++y)
        for (int x = std::max(2 * x0, 0); x < std::min(2 * x1, 640); ++x)
            n += is(PagePixel(page, x, y));
    return n;
}

class FrontEndHarness : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(data.write("fe_harness"), ""); }
    static void TearDownTestSuite() { data.remove(); }

    void SetUp() override {
        HeadlessFrontEndStart(data, "front end harness");
        if (HasFatalFailure()) return;
        HeadlessFrontEndKeys(script);
    }
    void TearDown() override { HeadlessFrontEndStop(); }

    // The frame shown last, as a binary PPM beside the data set (and in the folder that
    // FE_FRAME_DIR names, to keep it); the number of colours in it.
    static int32_t DumpFrame(const char *name) {
        plat::DisplayFrame f;
        if (!plat::displayframe(f) || f.width <= 0) return 0;
        const char *keep = std::getenv("FE_FRAME_DIR");
        std::ofstream out(keep ? fs::path(keep) / name : data.root / name, std::ios::binary);
        out << "P6\n" << f.width << " " << f.height << "\n255\n";
        std::set<uint32_t> colours;
        for (uint32_t p : f.pixels) {
            const char rgb[3] = {char(p >> 16), char(p >> 8), char(p)};
            out.write(rgb, 3);
            colours.insert(p & 0xFFFFFF);
        }
        return int32_t(colours.size());
    }
    // The shown frame as 0xRRGGBB pixels (empty when none).
    static std::vector<uint32_t> FramePixels() {
        plat::DisplayFrame f;
        if (!plat::displayframe(f) || f.width != 640 || f.height != 480) return {};
        std::vector<uint32_t> p(f.pixels.begin(), f.pixels.end());
        for (uint32_t &c : p)
            c &= 0xFFFFFF;
        return p;
    }
    static uint32_t FramePixel(int32_t x, int32_t y) {
        plat::DisplayFrame f;
        plat::displayframe(f);
        return f.pixels[size_t(y) * size_t(f.width) + size_t(x)] & 0xFFFFFF;
    }
    KeyScript script; // the keyboard the screens read
    static ArtDataSet data;
};
ArtDataSet FrontEndHarness::data;

TEST_F(FrontEndHarness, AnIdleFrontEndSetsTheDemonstrationGameUpAfterItsWait) {
    const uint32_t start = timerticks();
    EXPECT_EQ(FE_Run(0), 2);
    const uint32_t took = timerticks() - start;
    EXPECT_GE(took, uint32_t(TEAMSEL_IDLETICKS));
    EXPECT_LT(took, uint32_t(TEAMSEL_IDLETICKS + 100)) << "the wait, then the screen's fade";
    EXPECT_EQ(gMatch.demoGame, 1);
    EXPECT_NE(GAME_GetSideTeam(0), GAME_GetSideTeam(1));
    EXPECT_LT(GAME_GetSideTeam(0), 30);
    for (int32_t pad = 0; pad < 8; ++pad)
        EXPECT_EQ(GAME_GetPadSide(pad), 2) << "nobody plays a demonstration";
    EXPECT_EQ(gGameOptions.innings, 0) << "one inning";
}

// The team n places on from a team by name (the screen's starting ordering), among the 32.
int32_t byname(int32_t team, int32_t n) {
    TeamSelState s;
    TEAMSEL_Load(&s, 0, team, team);
    const int32_t place = (TEAMSEL_Place(s, 0) + n % 32 + 32) % 32;
    return TEAMSEL_TeamAtPlace(s, place);
}

TEST_F(FrontEndHarness, ScriptedPressesChooseTheTeamsAndPlayBall) {
    gGameOptions.lastHomeTeam = 3;
    gGameOptions.lastAwayTeam = 7;
    gGameOptions.expansionDone = 1; // an expansion club's question would stop the confirm
    const int32_t visiting = byname(7, 2), home = byname(3, -1);
    script.Tap(30, FEBTN_RIGHT); // visitors two on by name
    script.Tap(60, FEBTN_RIGHT);
    script.Tap(90, FEBTN_SELECT);  // the focus to the home side
    script.Tap(120, FEBTN_LEFT);   // home one back
    script.Tap(150, FEBTN_ACCEPT); // on to choose controller
    script.Tap(300, FEBTN_ACCEPT); // play ball
    EXPECT_EQ(FE_Run(0), 1);
    EXPECT_EQ(GAME_GetSideTeam(1), visiting);
    EXPECT_EQ(GAME_GetSideTeam(0), home);
    EXPECT_EQ(gGameOptions.lastHomeTeam, home);
    EXPECT_EQ(gGameOptions.lastAwayTeam, visiting);
    EXPECT_EQ(GAME_GetPadSide(0), 0) << "the keyboard plays the home side";
    EXPECT_EQ(GAME_GetStadium(), GAME_TeamHomeStadium(home));
    EXPECT_EQ(gFrontSetup.words[0], home);
    EXPECT_EQ(gFrontSetup.words[1], visiting);
    // The last screen shown, choose controller: the pictures and text of the generated art.
    const int32_t colours = DumpFrame("choosecontroller.ppm");
    EXPECT_GT(colours, 100) << "backgrounds, controller pictures and anti-aliased text";
    EXPECT_NE(FramePixel(320, 20), 0u) << "the header band";
    EXPECT_NE(FramePixel(160, 200), 0u) << "the visiting side's background";
}

// The header's boxes hold pictures of the common art, which is freed while a game runs and
// loaded again, at another address, before the next front-end run.
TEST_F(FrontEndHarness, TheHeaderBoxesHoldPicturesOfTheArtLoadedNow) {
    const auto pictures = [] {
        std::vector<const shape *> p;
        for (const ShapeButton &a : gFEQuickOptions.slider.arrows)
            p.insert(p.end(), std::begin(a.shapes), std::end(a.shapes));
        p.push_back(gFEQuickOptions.slider.thumbShape);
        p.insert(p.end(), std::begin(gFELoadSave.marker.shapes),
                 std::end(gFELoadSave.marker.shapes));
        return p;
    };
    const auto check = [&](const char *when) {
        // Both boxes as the header bar opens them, then closed again.
        FEOPTIONS_Open(&gFEQuickOptions);
        FELOADSAVE_SetKind(&gFELoadSave, 0);
        gFEQuickOptions.open = gFELoadSave.open = 0;
        const auto *base = static_cast<const uint8_t *>(FEART_CommonArchive());
        ASSERT_NE(base, nullptr);
        const auto *end = base + memblocksize(base);
        for (const shape *s : pictures()) {
            const auto *at = reinterpret_cast<const uint8_t *>(s);
            EXPECT_TRUE(at >= base && at < end) << when << ": a picture outside the common art";
        }
    };
    FEART_LoadCommonArt(FEART_CommonArchive());
    check("first run");
    // A game: the art goes, something else takes its place, and it comes back elsewhere.
    const void *before = FEART_CommonArchive();
    const int32_t size = memblocksize(before);
    FEART_Release();
    void *taken = safereservemem("the old art's place", size, MB_VMM);
    FEART_Init();
    ASSERT_NE(FEART_CommonArchive(), before);
    FEART_LoadCommonArt(FEART_CommonArchive());
    check("after a game");
    purgemem(taken);
}

TEST_F(FrontEndHarness, HeldDirectionsRepeatOnTheScreen) {
    gGameOptions.lastAwayTeam = 0;
    // Right held for 40 ticks: a step at once, one 23 ticks later, then one every 7 ticks (at
    // 1, 24, 31 and 38 ticks into the hold).
    script.presses = {{20, FEBTN_RIGHT},   {60, 0}, {100, FEBTN_ACCEPT}, {102, 0},
                      {250, FEBTN_ACCEPT}, {252, 0}};
    EXPECT_EQ(FE_Run(0), 1);
    EXPECT_EQ(GAME_GetSideTeam(1), byname(0, 4));
}

TEST_F(FrontEndHarness, LegalScreensRunTheirTimeAndTheLogoCannotBeSkipped) {
    script.presses = {{0, FEBTN_ACCEPT}}; // a key held all along
    uint32_t start = timerticks();
    FELEGAL_ShowLegalScreens();
    const uint32_t legal = timerticks() - start;
    const uint32_t blends = 3 * 18; // three pictures of 18 steps, a tick each
    EXPECT_GE(legal, uint32_t(FELEGAL_NOTICETICKS + 2 * FELEGAL_LICENCETICKS) + blends);
    EXPECT_LT(legal, uint32_t(FELEGAL_NOTICETICKS + 2 * FELEGAL_LICENCETICKS) + blends + 20);

    start = timerticks();
    FELOGO_ShowProductLogo();
    const uint32_t logo = timerticks() - start;
    EXPECT_GE(logo, uint32_t(FELOGO_TICKS + 18));
    EXPECT_LT(logo, uint32_t(FELOGO_TICKS + 18 + 10));

    // Behind a demonstration game a button ends a picture early; ending the first licence
    // picture skips the second.
    gMatch.demoGame = 1;
    start = timerticks();
    FELEGAL_ShowLegalScreens();
    EXPECT_LT(timerticks() - start, 40u);
    gMatch.demoGame = 0;
}

// Escape on team select asks the quit question however short the press, and "YES" ends the
// program: a system task taps the keys once the screen runs, and the window thread has each down
// and up again before the next frame looks, as a quick tap between two frames does.
void quicktap(int32_t scan, bool extended, int32_t character) {
    // Each half waits until the window thread has taken it: the key down, then up again, by
    // which time its press is queued (it queues the press after it sets the key down, before
    // it takes the release). Both must be waited for: with other keys still in the queue, an
    // empty queue says nothing, and a key seen up may not have gone down yet; a loaded machine
    // slows the window thread enough that the screen would look with the key still down. The
    // waits let no time pass on the virtual clock: a window thread slowed that much would
    // otherwise let the idle team select's wait run out and start the demonstration.
    plat::headlesskey(uint8_t(scan), extended, true, uint32_t(character));
    while (!keystate(scan))
        std::this_thread::yield();
    plat::headlesskey(uint8_t(scan), extended, false);
    while (keystate(scan))
        std::this_thread::yield();
}

int32_t gEscapeCalls = 0;
int32_t TapEscape(int32_t, uint32_t) {
    switch (++gEscapeCalls) {
    case 1: quicktap(1, false, 27); break; // Escape: the question, on "NO"
    case 20: quicktap(75, true, 0); break; // left: "YES"
    case 40:
        removesystemtask(TapEscape);
        quicktap(28, false, 13); // Enter
        break;
    default: break;
    }
    return 0;
}

TEST_F(FrontEndHarness, AQuickEscapeTapEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GAME_InstallFrontEnd(); // the real keyboard, not the script
            SYS_AddShutdownHandler([] { std::fprintf(stderr, "ended through the list\n"); });
            addsystemtask(TapEscape, 1, 50);
            FE_Run(0);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "ended through the list");
}

// Quick taps of the right arrow on team select, through the real keyboard: the window thread
// has each key down and up again between two looks of the screen. Every tap moves the visiting
// side one team on, whatever the rhythm: a tap a tick, two taps inside one tick, taps that
// fall on the frames either side of a press.
struct TapRhythm {
    const char *what;
    uint32_t every; // ticks between bursts
    int32_t burst;  // taps in one burst
    int32_t bursts;
};
TapRhythm gRhythm;
int32_t gBurstsDone = 0;
uint32_t gRhythmTick = 0;

uint32_t gEnterTick = 0;

int32_t TapRightInRhythm(int32_t, uint32_t) {
    ++gRhythmTick;
    if (gBurstsDone == gRhythm.bursts) {
        // Then Enter on team select, and 150 ticks later on choose controller to play ball.
        if (!gEnterTick || gRhythmTick == gEnterTick + 150) {
            if (gEnterTick) {
                removesystemtask(TapRightInRhythm);
                ++gBurstsDone;
            }
            gEnterTick = gRhythmTick;
            // Taken whole before the screen looks, like the taps: seen still down, Enter would
            // be taken ahead of the taps still queued (the screen takes one a frame).
            quicktap(28, false, 13);
        }
        return 0;
    }
    if (gRhythmTick % gRhythm.every != 0) return 0;
    // The window thread takes the keys in its own time: each tap waits until it has the key
    // down and then up again, so that the screen (on this thread, after the task) never looks
    // in the middle of a tap. A key seen held across a look is a different case, a press.
    for (int32_t k = 0; k < gRhythm.burst; ++k)
        quicktap(77, true, 0);
    ++gBurstsDone;
    return 0;
}

TEST_F(FrontEndHarness, EveryQuickKeyTapCounts) {
    // 30 taps each: fewer than the 32 teams, so that no number of lost taps goes unseen.
    const TapRhythm rhythms[] = {
        {"a tap every tick", 1, 1, 30},         {"a tap every second tick", 2, 1, 30},
        {"a tap every third tick", 3, 1, 30},   {"two taps inside a tick", 3, 2, 15},
        {"three taps inside a tick", 4, 3, 10},
    };
    for (const TapRhythm &r : rhythms) {
        SCOPED_TRACE(r.what);
        GAME_InstallFrontEnd(); // the real keyboard, not the script
        gGameOptions.lastHomeTeam = 3;
        gGameOptions.lastAwayTeam = 0;
        gRhythm = r;
        gBurstsDone = 0;
        gRhythmTick = 0;
        gEnterTick = 0;
        // Once the screen is up and takes input.
        addsystemtask(TapRightInRhythm, 1, 120);
        EXPECT_EQ(FE_Run(0), 1);
        EXPECT_EQ(gBurstsDone, r.bursts + 1);
        EXPECT_EQ(GAME_GetSideTeam(1), byname(0, r.burst * r.bursts))
            << r.burst * r.bursts << " taps";
    }
}

// One changed byte of team select's archive turns its title picture into a 1-bit picture, a
// type the 16-bit screen cannot take: the screen runs and plays ball without it, saying once
// that it left the picture out.
TEST_F(FrontEndHarness, ATitlePictureTheScreenCannotTakeIsLeftOut) {
    const fs::path archive = fs::path(data.folder("FRONTENDPATH:")) / "zteamsel.big";
    std::ifstream in(archive, std::ios::binary);
    std::vector<uint8_t> kept((std::istreambuf_iterator<char>(in)), {});
    in.close();
    ASSERT_FALSE(kept.empty());
    const uint8_t *bank = bigentryptrq(kept.data(), kept.size(), "title.fsh");
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(std::memcmp(bank, "SHPI", 4), 0);
    const size_t type = size_t(bank - kept.data()) + getle32(bank + 20);
    ASSERT_EQ(kept[type], 0x78);
    std::vector<uint8_t> damaged = kept;
    damaged[type] = 0x44;
    std::ofstream(archive, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(damaged.data()), std::streamsize(damaged.size()));
    script.Tap(60, FEBTN_ACCEPT);
    script.Tap(200, FEBTN_ACCEPT); // choose controller
    ::testing::internal::CaptureStdout();
    const int32_t result = FE_Run(0);
    const std::string said = ::testing::internal::GetCapturedStdout();
    std::ofstream(archive, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(kept.data()), std::streamsize(kept.size()));
    EXPECT_EQ(result, 1);
    const std::string message = "movdfl - NO CONVERSION FROM $44 TO $78, PICTURE SKIPPED";
    const size_t at = said.find(message);
    EXPECT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find(message, at + 1), std::string::npos) << "told once\n" << said;
}

// The season's screens on the data set's art, from the game-mode menu's SEASON: the set-up, the
// calendar after its first game was given to the computer, and the standings, each shown as the
// next screen starts (pictures beside the data set, or in FE_FRAME_DIR).
TEST_F(FrontEndHarness, TheSeasonScreensDrawOnTheDataSetsArt) {
    ASSERT_EQ(WriteSchedules(data.folder("DATAPATH:")), "");
    GAME_InstallLeagueServices();
    // Each screen's last frame is taken as the next screen starts; choose controller (the
    // game's set-up) and the awards end the runs.
    static ScreenFunc real[FE_SCREENSLOTS];
    static std::vector<int32_t> colours;
    static std::vector<std::vector<uint32_t>> frames;
    frames.clear();
    for (int32_t slot : {FESLOT_CALENDAR, FESLOT_CHOOSECONTROLLER, FESLOT_AWARDS1}) {
        real[slot] = FESCREEN_GetScreen(slot);
        FESCREEN_SetScreen(slot, [](int32_t s) {
            char name[32];
            std::snprintf(name, sizeof name, "season_before_%d.ppm", int(s));
            colours.push_back(DumpFrame(name));
            frames.push_back(FramePixels());
            if (s != FESLOT_CALENDAR) {
                gFrontEndExit = 1;
                return;
            }
            real[s](s);
        });
    }
    colours.clear();
    gFrontEndExit = gDemoRequest = 0;
    FEMODE_StartLeague(2, 1);      // the game-mode menu's SEASON
    script.Tap(40, FEBTN_ACCEPT2); // the shown club
    script.Tap(80, FEBTN_ACCEPT);  // the rules
    script.Tap(120, FEBTN_ACCEPT);
    script.Tap(160, FEBTN_ACCEPT);
    script.Tap(260, FEBTN_ACCEPT2); // the club's first game to the computer
    script.Tap(300, FEBTN_DOWN);
    script.Tap(340, FEBTN_ACCEPT);  // simulated to the club's next game
    script.Tap(2400, FEBTN_ACCEPT); // which is set up (after 60 ticks for each result shown)
    FEART_LoadCommonArt(FEART_CommonArchive());
    FESCREEN_Loop();
    zonefree();
    // The standings, as after the game.
    gFrontEndExit = 0;
    gScreenList = FELIST_SEASON;
    gScreenListIndex = 1;
    FESCREEN_Goto(FESLOT_SEASON);
    script.Restart();
    script.Tap(100, FEBTN_RIGHT); // division 4
    script.Tap(200, FEBTN_ACCEPT);
    real[FESLOT_AWARDS1] = nullptr;
    FESCREEN_SetScreen(FESLOT_CALENDAR, [](int32_t) {
        colours.push_back(DumpFrame("season_standings.ppm"));
        frames.push_back(FramePixels());
        gFrontEndExit = 1;
    });
    FEART_LoadCommonArt(FEART_CommonArchive());
    FESCREEN_Loop();
    zonefree();
    LEAGUE_SetGameServices({});
    ASSERT_EQ(frames.size(), 3u);
    for (const auto &f : frames)
        ASSERT_EQ(f.size(), 640u * 480u);
    // Pixels of a rectangle (display pixels) of a frame that are of a class.
    auto count = [](const std::vector<uint32_t> &f, int x0, int y0, int x1, int y1,
                    const std::function<bool(int, int, int)> &is) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t c = f[size_t(y) * 640 + size_t(x)];
                n += is(int(c >> 16), int(c >> 8 & 255), int(c & 255));
            }
        return n;
    };
    // A 5-6-5 colour as the frame shows it.
    auto shown = [](uint32_t p) {
        const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
        return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    };
    auto is = [&](uint32_t colour) {
        const uint32_t want = shown(colour);
        return [want](int r, int g, int b) { return uint32_t(r << 16 | g << 8 | b) == want; };
    };
    auto white = [](int r, int g, int b) { return r > 0xE0 && g > 0xE0 && b > 0xE0; };
    auto lit = [](int r, int g, int b) { return r + g + b > 60; };
    const auto &setup = frames[0], &calendar = frames[1], &standings = frames[2];
    // The set-up: the header band's title art, the club's logo in its box, the ADD button in the
    // frame colour with its white label.
    const int setupBand = count(setup, 0, 0, 640, 40, lit);
    const int setupLogo = count(setup, 44, 164, 340, 360, lit);
    const int setupAdd = count(setup, 84, 390, 300, 412, is(gFEInterfaceColours.frame));
    const int setupText = count(setup, 84, 390, 300, 412, white);
    // The calendar: seven columns of day cells, each in one of the states' colours or art; its
    // first week row; the white day numbers.
    const int calendarCells = count(calendar, 32, 120, 592, 384, lit);
    const int calendarText = count(calendar, 32, 120, 592, 384, white);
    // The standings: the column heads in the second frame colour, the team rows, the division
    // tabs.
    const int standingsHeads = count(standings, 228, 156, 628, 180, is(gFEInterfaceColours.frame2));
    const int standingsRows = count(standings, 18, 184, 224, 324, lit);
    const int standingsTabs = count(standings, 20, 348, 600, 372, is(gFEInterfaceColours.frame2));
    std::printf("set-up: band %d logo %d add %d text %d; calendar: cells %d text %d; "
                "standings: heads %d rows %d tabs %d\n",
                setupBand, setupLogo, setupAdd, setupText, calendarCells, calendarText,
                standingsHeads, standingsRows, standingsTabs);
    EXPECT_GT(setupBand, 5000) << "the set-up's title";
    EXPECT_GT(setupLogo, 3000) << "the club's logo";
    EXPECT_GT(setupAdd, 2000) << "the ADD button";
    EXPECT_GT(setupText, 50) << "its label";
    EXPECT_GT(calendarCells, 60000) << "the calendar's cells";
    EXPECT_GT(calendarText, 1000) << "the days and opponents";
    EXPECT_GT(standingsHeads, 3000) << "the standings' heads";
    EXPECT_GT(standingsRows, 3000) << "the standings' rows";
    EXPECT_GT(standingsTabs, 3000) << "the division tabs";
}

// The standings' column heads and the post-season's club names on the data set's fonts and
// art: each text inside its box. Drawn into a page of the test's own, read back by pixels.
TEST_F(FrontEndHarness, TheStandingsHeadsAndThePostSeasonsNamesStayInsideTheirBoxes) {
    FEART_LoadCommonArt(FEART_CommonArchive());
    ASSERT_NE(gFEBoxFont.data, nullptr);
    window *page = createwindowptr(640, 480, 16, 0);
    ASSERT_NE(page, nullptr);
    auto clear = [&] {
        ASSERT_TRUE(setwindow(page));
        clearwindow(0);
    };
    auto count = [&](int x0, int y0, int x1, int y1, const std::function<bool(uint16_t)> &is) {
        return PageCount(page, x0, y0, x1, y1, is);
    };

    // The standings: every view of the 17 columns, each head's text inside its 31-wide box
    // (the boxes stand 2 apart on a black band), on the season archive's faces.
    SeasonArt season;
    SEASONSCR_LoadArt(&season);
    FETEXT_SelectCommonFont(1);
    const uint16_t head = uint16_t(FETEXT_ColourFor(4));
    for (int offset = 0; offset + SEASONSCR_VISIBLE <= SEASONSCR_COLUMNS; ++offset) {
        clear();
        SeasonView v{};
        v.offset = offset;
        v.cursor = -1;
        SEASONSCR_DrawHeader(v, 3);
        const auto text = [&](uint16_t p) { return p == head; };
        for (int i = 0; i < SEASONSCR_VISIBLE; ++i) {
            const int x = 114 + 33 * i;
            EXPECT_GT(count(x, 78, x + 31, 90, text), 10) << "column " << offset + i;
            EXPECT_EQ(count(x + 31, 76, x + 33, 92, text), 0)
                << "column " << offset + i << " runs out of its box";
        }
        EXPECT_EQ(count(112, 76, 114, 92, text), 0) << "column " << offset << " runs out left";
    }
    SEASONSCR_FreeArt();
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
    // Drawing stays in the page: no middle window to route it to.
    window *middle = gFEFrameBars.barWindow;
    gFEFrameBars.barWindow = nullptr;

    // The bracket tree with the longest names in the first round: each name ends before the
    // wins' column (68 on), the final's before "VS".
    PlayoffRecord *r = PLAYOFF_GetData();
    PLAYOFF_InitRecord(r);
    const int8_t seeds[8] = {4, 10, 7, 12, 23, 17, 22, 21}; // TROUBADOURS, THOROUGHBREDS, ...
    std::memcpy(r->seedTeams, seeds, sizeof seeds);
    PLAYOFF_WriteFirstRound(r);
    const auto light = [](uint16_t p) { return (p >> 11) > 20 || ((p >> 5) & 63) > 40; };
    struct Band {
        int offset, x, y, to;
    } bands[] = {{0, 39, 49, 119},    {0, 39, 63, 119},    {0, 39, 83, 119},
                 {0, 39, 97, 119},    {320, 420, 66, 509}, {320, 521, 49, 640},
                 {320, 521, 63, 640}, {320, 521, 83, 640}, {320, 521, 96, 640}};
    int named = 0;
    for (const Band &b : bands) {
        clear();
        BRACKET_DrawTree(b.offset);
        const int x = b.x - b.offset;
        named += count(x, b.y, x + 66, b.y + 12, light) > 20;
        EXPECT_EQ(count(x + 67, b.y, b.to - b.offset, b.y + 12, light), 0)
            << "the name at " << b.x << ", " << b.y << " runs out of its box";
    }
    EXPECT_GE(named, 6) << "the first round's names drawn";

    // The schedule: every grid cell's name inside its cell (the gap to the next column's tab
    // stays black), the seeds' names inside their places.
    PoschedState ps;
    POSCHED_Enter(&ps, r);
    for (int league = 0; league < 2; ++league) {
        clear();
        ps.slidePos = league ? POSCHED_SLIDEEND : 0;
        ps.league = league;
        POSCHED_DrawGrid(ps);
        ASSERT_TRUE(setwindow(page));
        for (int c = 0; c < 3; ++c) {
            const int x = (league ? std::array{382, 467, 552}[size_t(c)]
                                  : std::array{11, 96, 181}[size_t(c)]) -
                          (league ? 320 : 0);
            EXPECT_EQ(count(x + 81, 63, x + 85, 133, light), 0)
                << "league " << league << " column " << c << ": a name runs out of its cell";
        }
        const int place = league ? 515 - 320 : 60;
        for (int y : {152, 164, 180, 192})
            EXPECT_EQ(count(place + 65, y + 1, place + 66, y + 11, light), 0)
                << "league " << league << " place at y " << y;
    }

    // The playoff backdrop under the tree: dark wherever a name goes (no text of its own).
    FEART_OpenScreenArchive(17);
    ShapeRef backdrop{};
    FEART_LocateShapes(FEART_LoadFile(FEART_ScreenArchive(), "posched.psh"), "6PIC", &backdrop);
    ASSERT_NE(backdrop.s, nullptr);
    EXPECT_EQ(backdrop.width, PLAYOFFART_BACKDROPWIDTH);
    for (int offset : {0, 320}) {
        clear();
        FEDRAW_Shape(backdrop.s, -offset, 44);
        const auto sky = [](uint16_t p) { return (p >> 11) < 6 && ((p >> 5) & 63) < 16 && p != 0; };
        EXPECT_GT(count(0, 44, 320, 100, sky), 20000) << "the night sky";
        for (const Band &b : bands) {
            if (b.offset != offset) continue;
            EXPECT_EQ(count(b.x - offset, b.y, b.x - offset + 66, b.y + 12, light), 0)
                << "the backdrop under the name at " << b.x << ", " << b.y;
        }
    }
    FEART_FreeScreenArchive();
    gFEFrameBars.barWindow = middle;
    hiddenwindow();
    freewindow(page);
}

// The playoff tree on the data set's art, as its view shows it: the rounds' banners under their
// columns, the leagues' pennants at the strip's ends and the cup over "VS" (frames taken on
// league 0's side, league 1's and the final's).
TEST_F(FrontEndHarness, TheTreeShowsTheRoundsBannersThePennantsAndTheCup) {
    gGameOptions.leagueKind = uint8_t(LeagueKind::Playoffs);
    PlayoffRecord *r = PLAYOFF_GetData();
    PLAYOFF_InitRecord(r);
    const int8_t seeds[8] = {1, 6, 11, 2, 16, 21, 26, 17};
    std::memcpy(r->seedTeams, seeds, sizeof seeds);
    PLAYOFF_WriteFirstRound(r);
    PLAYOFF_SelectFormat(r);

    static std::vector<std::vector<uint32_t>> shots;
    static std::vector<uint32_t> shotAt;
    static void (*music)() = nullptr;
    shots.clear();
    shotAt = {30, 70, 150}; // line 0 (offset 0), line 12 (320), the final's line 6 (160)
    FEServices services = FE_Services();
    music = services.musicService;
    services.musicService = [] {
        if (music) music();
        const uint32_t now = KeyScript::Current() ? KeyScript::Current()->Elapsed() : 0;
        if (shots.size() < shotAt.size() && now >= shotAt[shots.size()])
            shots.push_back(FramePixels());
    };
    FE_SetServices(services);
    const ScreenFunc first = FESCREEN_GetScreen(FESLOT_BRACKET1);
    FESCREEN_SetScreen(FESLOT_BRACKET1, [](int32_t) { gFrontEndExit = 1; });
    script.Tap(40, FEBTN_UP);
    for (uint32_t t = 80; t <= 130; t += 10)
        script.Tap(t, FEBTN_UP);
    script.Tap(170, FEBTN_BACK);
    gFrontEndExit = 0;
    FESCREEN_Goto(FESLOT_BRACKET2);
    FEART_LoadCommonArt(FEART_CommonArchive());
    FESCREEN_Loop();
    zonefree();
    FESCREEN_SetScreen(FESLOT_BRACKET1, first);
    services.musicService = music;
    FE_SetServices(services);
    ASSERT_EQ(shots.size(), 3u);
    // Pixels of a class in a rectangle of half-resolution units of a shot: the banners' and the
    // cup's gold (shaded, from dark to light), and a pennant's colour as the 5-6-5 display shows
    // it.
    auto count = [](const std::vector<uint32_t> &f, const std::function<bool(int, int, int)> &is,
                    int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = 2 * y0; y < 2 * (y0 + h); ++y)
            for (int x = std::max(2 * x0, 0); x < std::min(2 * (x0 + w), 640); ++x) {
                const uint32_t c = f[size_t(y) * 640 + size_t(x)];
                n += is(int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255));
            }
        return n;
    };
    const auto gold = [](int r, int g, int b) {
        return r >= 0x70 && g >= 0x50 && b < 0x40 && r >= g;
    };
    auto near = [](uint32_t rgb) {
        return [rgb](int r, int g, int b) {
            return std::abs(r - int(rgb >> 16 & 0xF8)) <= 12 &&
                   std::abs(g - int(rgb >> 8 & 0xFC)) <= 12 && std::abs(b - int(rgb & 0xF8)) <= 12;
        };
    };
    struct Case {
        int shot, offset;
        std::function<bool(int, int, int)> is;
        int x, y, w, h;
        const char *what;
    };
    const Case cases[] = {
        {0, 0, gold, 32, 110, 80, 14, "the first round's banner, league 0"},
        {0, 0, gold, 133, 110, 80, 14, "the championship's banner, league 0"},
        {0, 0, near(0x13294B), 8, 49, 24, 16, "league 0's pennant"},
        {1, 320, gold, 514, 110, 80, 14, "the first round's banner, league 1"},
        {1, 320, gold, 413, 110, 80, 14, "the championship's banner, league 1"},
        {1, 320, near(0x7F1D1D), 608, 49, 24, 16, "league 1's pennant"},
        {2, 160, gold, 280, 110, 80, 14, "the final's banner"},
        {2, 160, gold, 322, 48, 16, 24, "the cup over VS"},
    };
    for (const Case &c : cases) {
        const int found = count(shots[size_t(c.shot)], c.is, c.x - c.offset, c.y, c.w, c.h);
        std::printf("%s: %d\n", c.what, found);
        EXPECT_GT(found, c.w * c.h) << c.what; // a quarter of its pixels at the least
    }
    // None of it where the names go: league 0's first line (a white name) and the gap after it.
    EXPECT_EQ(count(shots[0], gold, 39, 49, 80, 12), 0) << "gold under a name";
}

// Texts that ran together or hid, on the data set's faces: the statistic table's heads and
// figures each end before the next column ("Throw:" ran into "G", "SWITCH" into "RIGHT").
TEST_F(FrontEndHarness, TextsKeepClearOfTheirNeighbours) {
    FEART_LoadCommonArt(FEART_CommonArchive());
    window *page = createwindowptr(640, 480, 16, 0);
    ASSERT_NE(page, nullptr);
    window *middle = gFEFrameBars.barWindow;
    gFEFrameBars.barWindow = nullptr;
    auto clear = [&] {
        ASSERT_TRUE(setwindow(page));
        clearwindow(0);
    };
    auto pixel = [&](int x, int y) { return PagePixel(page, x, y); };
    const auto light = [](uint16_t p) { return (p >> 11) > 20 || ((p >> 5) & 63) > 40; };
    // Light pixels of a rectangle in half-resolution units.
    auto count = [&](int x0, int y0, int x1, int y1) {
        return PageCount(page, x0, y0, x1, y1, light);
    };

    // The statistic table at its first columns (Pos, Bats:, Throw:, G, ...), a switch hitter
    // who throws right on every row; then at its last columns.
    StatInfoState s;
    STATINFO_Start(&s, 0);
    s.club = 8;
    s.page = STATINFO_TABLE;
    s.stock = 0;
    s.mode = STATINFO_ROWMODE;
    STATINFO_BuildTable(&s, 0);
    for (StatInfoRow &row : s.table.rows) {
        std::snprintf(row.text[1], STATINFO_TEXT, "SWITCH");
        std::snprintf(row.text[2], STATINFO_TEXT, "RIGHT");
    }
    constexpr int kFirst = 86, kStep = 32, kTop = 20;
    for (int first : {0, STATINFO_COLUMNS - STATINFO_COLUMNSSHOWN}) {
        clear();
        s.firstColumn = first;
        STATINFO_DrawColumns(s, kTop);
        int inked = 0;
        for (int c = 0; c < STATINFO_COLUMNSSHOWN; ++c) {
            const int x = kFirst + kStep * c;
            const char *label = gStatInfoColumns[first + c].label;
            inked += count(x, kTop + 16, x + 27, kTop + 29) > 10;
            EXPECT_EQ(count(x + 28, kTop + 16, x + kStep - 1, kTop + 29), 0)
                << "the head \"" << label << "\" runs into the next column";
            EXPECT_EQ(count(x + 28, kTop + 32, x + kStep - 1, kTop + 34 + 16 * 8), 0)
                << "a figure of \"" << label << "\" runs into the next column";
        }
        EXPECT_EQ(inked, STATINFO_COLUMNSSHOWN) << "every head drawn";
    }

    // Every screen's menu strip: each column drawn alone, its ink row by row; on every row two
    // neighbouring columns' labels stand two units apart at the least, and none reaches under
    // the arrows (the back arrow ends at 34, the forward arrow starts at 286).
    int strips = 0;
    for (int key = 1; key <= 215; ++key) {
        if (key == 40) key = 200;
        FEMENU_Setup(key, 0xFFFF);
        if (gFEMenu.columnCount == 0) continue;
        ++strips;
        const MenuState whole = gFEMenu;
        const int top = FEMENU_STRIPTOP;
        // Per column, per pixel row of the strip: the first and last light pixel (-1: none).
        std::vector<std::array<std::pair<int, int>, 56>> ink(size_t(whole.columnCount));
        for (int i = 0; i < whole.columnCount; ++i) {
            gFEMenu.columnCount = 1;
            gFEMenu.columns[0] = whole.columns[i];
            clear();
            FEMENU_DrawStrip();
            for (int y = 0; y < 56; ++y) {
                auto &[first, last] = ink[size_t(i)][size_t(y)];
                first = last = -1;
                for (int x = 0; x < 640; ++x)
                    if (light(pixel(x, 2 * top + y))) {
                        if (first < 0) first = x;
                        last = x;
                    }
            }
        }
        gFEMenu = whole;
        int drawn = 0;
        for (int i = 0; i < whole.columnCount; ++i) {
            const char *label = FEMENU_Label(whole.columns[i].def.topLabel);
            for (int y = 0; y < 56; ++y) {
                const auto [first, last] = ink[size_t(i)][size_t(y)];
                if (first < 0) continue;
                ++drawn;
                EXPECT_GE(first, 2 * 34)
                    << "screen key " << key << ": \"" << label << "\" under the back arrow";
                EXPECT_LT(last, 2 * 286)
                    << "screen key " << key << ": \"" << label << "\" under the forward arrow";
                if (i + 1 == whole.columnCount) continue;
                const int next = ink[size_t(i) + 1][size_t(y)].first;
                if (next >= 0) {
                    EXPECT_GE(next - last, 4)
                        << "screen key " << key << ": \"" << label << "\" runs into \""
                        << FEMENU_Label(whole.columns[i + 1].def.topLabel) << "\" on row " << y;
                }
            }
        }
        EXPECT_GT(drawn, 10 * whole.columnCount) << "screen key " << key << ": labels drawn";
    }
    EXPECT_GT(strips, 30);

    // The scouting view's match-ups, two lists of five names, drawn where the view puts them
    // below the header band: the tenth name ends above the menu strip.
    ScoutView v{};
    v.position = POS_PITCHER;
    for (int list = 0; list < 2; ++list) {
        v.matchUpCount[list] = 5;
        for (int i = 0; i < 5; ++i)
            std::snprintf(v.matchUps[list][i], sizeof v.matchUps[list][i], "Gus Hale-Wyngaarden");
    }
    clear();
    const int band = 42; // the data set's header band, 84 rows
    SCOUT_DrawMatchUps(v, band + 56);
    const int tenth = band + 56 + 11 * SCOUT_MATCHUPROW;
    EXPECT_GT(count(20, tenth - 2, 200, tenth + SCOUT_MATCHUPROW), 20) << "the tenth name drawn";
    EXPECT_EQ(count(0, FEMENU_STRIPTOP, 320, 240), 0) << "a match-up under the menu strip";

    // The load/save box: the arrow that marks the focused button (at the rows' left) stands
    // over no slot's name, and the longest names end before the buttons' column.
    LoadSaveBox box{};
    FELOADSAVE_Init(&box);
    box.open = 1;
    box.kind = 3;
    box.selected = -1;
    for (auto &name : box.names)
        std::snprintf(name, sizeof name, "%s", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    const auto white = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = 2 * y0; y < 2 * y1; ++y)
            for (int x = 2 * x0; x < 2 * x1; ++x)
                n += pixel(x, y) == 0xFFFF;
        return n;
    };
    for (int focus = 0; focus < 4; ++focus) {
        box.group.focus = focus;
        box.marker.y = box.y + 15 * (4 + focus);
        clear();
        FELOADSAVE_Draw(&box);
        const int mx = box.marker.x, my = box.marker.y;
        ASSERT_GT(box.marker.width, 0) << "the arrow's picture";
        EXPECT_GT(white(box.x, box.y + 18, box.x + 150, box.y + 18 + 150), 1000) << "names drawn";
        // The arrow's column, on the rows beside the arrow itself (its picture may hold white).
        for (int row = 0; row < FELOADSAVE_SLOTS; ++row) {
            const int ry = box.y + 18 + 15 * row;
            if (ry + 12 > my && ry < my + box.marker.height) continue;
            EXPECT_EQ(white(mx, ry, mx + box.marker.width, ry + 12), 0)
                << "slot " << row << "'s name in the arrow's column (button " << focus << ")";
        }
        EXPECT_EQ(white(box.x + 149, box.y + 15, box.x + 153, box.y + 165), 0)
            << "a name runs into the buttons' column";
    }

    gFEFrameBars.barWindow = middle;
    hiddenwindow();
    freewindow(page);
}

} // namespace

// The trade screen on the data set's art and font. Each row's name is fitted to the room up to
// its position, so a name that fits there is drawn whole; and on each of the six figure pages
// the five labels of both panels stand apart, inside their panel (the long ones, "BALHP",
// "BARHP", "BARSP" and "OPPBA", once ran into their neighbours). Pictures of the pages in
// FE_FRAME_DIR when it is set.
std::vector<std::vector<uint32_t>> gTradeFrames; // page 0 .. 5, as shown
std::vector<int32_t> gTradeNameWidths;           // the listed rows' names in capitals, units
uint16_t GrabTradeFrames(int32_t device) {
    const uint32_t now = KeyScript::Current()->Elapsed();
    if (now >= 40 + 30 * gTradeFrames.size() && gTradeFrames.size() < TRADE_PAGES) {
        plat::DisplayFrame f;
        if (plat::displayframe(f) && f.width == 640 && f.height == 480)
            gTradeFrames.emplace_back(f.pixels.begin(), f.pixels.end());
    }
    if (gTradeNameWidths.empty()) {
        // In the font the screen draws its rows in, as it runs: the left panel's free agents
        // and the right panel's team 0, six rows each.
        for (int32_t team : {TRADE_FREEAGENTS, 0}) {
            TradeList list;
            TRADE_BuildTeamList(&list, team);
            for (int32_t r = 0; r < TRADE_ROWS; ++r) {
                char name[32];
                ROSTER_GetPlayerName(list.entries[r].team, list.entries[r].slot, name);
                for (char &c : name)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
                gTradeNameWidths.push_back(FETEXT_Width(name));
            }
        }
    }
    return KeyScript::ReadDevice(device);
}

TEST_F(FrontEndHarness, TheTradePanelsShowWholeNamesAndEveryFigureLabel) {
    FEART_LoadCommonArt(FEART_CommonArchive());
    FEServices services = FE_Services();
    services.readDevice = GrabTradeFrames;
    FE_SetServices(services);
    gTradeFrames.clear();
    gTradeNameWidths.clear();
    for (int32_t page = 1; page < TRADE_PAGES; ++page)
        script.Tap(uint32_t(50 + 30 * (page - 1)), FEBTN_RIGHT);
    script.Tap(40 + 30 * TRADE_PAGES, FEBTN_BACK);
    FESCREEN_SetPrevious(FESLOT_TEAMSELECT); // where Escape goes back to
    TEXT_SetWidthFunction(textpixels);       // names measured in the font, as the program does
    TRADE_Screen(FESLOT_TRADE);
    TEXT_SetWidthFunction(nullptr);
    zonefree();
    ASSERT_EQ(gTradeFrames.size(), size_t(TRADE_PAGES));
    ASSERT_EQ(gTradeNameWidths.size(), size_t(2 * TRADE_ROWS));
    const int32_t panelX[2] = {6, 164}; // half-resolution units
    // The columns of a display-pixel band that hold ink of a kind.
    const auto inked = [](const std::vector<uint32_t> &frame, int x0, int x1, int y0, int y1,
                          const std::function<bool(uint32_t)> &is) {
        std::vector<int> xs;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (is(frame[size_t(y) * 640 + size_t(x)] & 0xFFFFFF)) {
                    xs.push_back(x);
                    break;
                }
        return xs;
    };
    const auto white = [](uint32_t p) { return p == 0xFFFFFF; };
    const auto yellow = [](uint32_t p) {
        return (p >> 16) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) < 0x60;
    };
    // Names: rows from y 76, 14 apart; the name from x + 6, the position at x + 104. The
    // focused left panel's cursor row is drawn dark on its bar: left out.
    int32_t longest = 0;
    for (int32_t k = 0; k < 2; ++k)
        for (int32_t r = 0; r < TRADE_ROWS; ++r) {
            if (k == 0 && r == 0) continue;
            const int32_t y = 2 * (76 + 14 * r);
            const std::vector<int> xs = inked(gTradeFrames[0], 2 * (panelX[k] + 4),
                                              2 * (panelX[k] + 104), y, y + 20, white);
            ASSERT_FALSE(xs.empty()) << "panel " << k << " row " << r;
            const int32_t drawn = xs.back() - xs.front() + 1, full = gTradeNameWidths[k * 6 + r];
            longest = std::max(longest, drawn);
            EXPECT_LT(xs.back(), 2 * (panelX[k] + 104) - 2)
                << "panel " << k << " row " << r << ": the name runs into its position";
            if (full <= 90) {
                EXPECT_GE(drawn, 2 * full - 6)
                    << "panel " << k << " row " << r << ": a name of " << full
                    << " units, which fits, is cut to " << drawn << " pixels";
            }
        }
    EXPECT_GT(longest, 2 * 50) << "some name longer than the 46 units names were cut to";
    // Labels: yellow at y 164 (the values below them are white); the gaps between letters are
    // a few pixels, between labels more.
    for (int32_t page = 0; page < TRADE_PAGES; ++page) {
        if (const char *keep = std::getenv("FE_FRAME_DIR")) {
            std::ofstream out(fs::path(keep) / ("trade_page" + std::to_string(page) + ".ppm"),
                              std::ios::binary);
            out << "P6\n640 480\n255\n";
            for (uint32_t p : gTradeFrames[size_t(page)]) {
                const char rgb[3] = {char(p >> 16), char(p >> 8), char(p)};
                out.write(rgb, 3);
            }
        }
        for (int32_t k = 0; k < 2; ++k) {
            const std::vector<int> xs = inked(gTradeFrames[size_t(page)], 2 * panelX[k],
                                              2 * (panelX[k] + 150), 2 * 164, 2 * 164 + 20, yellow);
            ASSERT_FALSE(xs.empty()) << "page " << page << " panel " << k;
            int labels = 1;
            for (size_t i = 1; i < xs.size(); ++i)
                labels += xs[i] - xs[i - 1] > 6;
            EXPECT_EQ(labels, 5) << "page " << page << " panel " << k
                                 << ": labels that run together, or one split";
            EXPECT_GE(xs.front(), 2 * panelX[k] + 4) << "page " << page << " panel " << k;
            EXPECT_LE(xs.back(), 2 * (panelX[k] + 148)) << "page " << page << " panel " << k;
        }
    }
}

// The network set-up screen with no link open (the exchange answers nothing): the host's club
// and the park it brings, the joiner's own club, and the settings written at leaving. Back and
// "YES" to "CLOSE CONNECTION?" end each run at team select.
class NetworkSetupScreen : public FrontEndHarness {
protected:
    void SetUp() override {
        FrontEndHarness::SetUp();
        FEART_LoadCommonArt(FEART_CommonArchive());
        gNetHostSettings = NetHostSettings{};
        gGameOptions.networkLink = 1;
        gScreenList = FELIST_NETWORK;
        gScreenListIndex = 1;
    }
    void TearDown() override {
        CTRL_SetInputFlag(0);
        LEAGUE_GiveBackKept(); // the league a run's leaving set aside, as team select takes it
        zonefree();            // as the front end's run does after its screens
        FrontEndHarness::TearDown();
    }
    void Leave(uint32_t tick) {
        script.Tap(tick, FEBTN_BACK);
        script.Tap(tick + 30, FEBTN_ACCEPT);
    }
};

TEST_F(NetworkSetupScreen, TheHostsNewClubBringsItsParkAndPassesTheJoiners) {
    CTRL_SetInputFlag(1);
    gMatch.stats.sideTeam[0] = 5;
    gMatch.stats.sideTeam[1] = 6;
    GAME_SetStadium(30);
    script.Tap(20, FEBTN_PAGERIGHT); // 5 -> 7: 6 is the joiner's
    Leave(60);
    NETSETUP_Screen(FESLOT_NETWORK);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_TEAMSELECT);
    EXPECT_EQ(gGameOptions.networkLink, 0) << "closing the connection clears the byte";
    EXPECT_EQ(GAME_GetSideTeam(0), 7);
    EXPECT_EQ(GAME_GetSideTeam(1), 6);
    EXPECT_EQ(GAME_GetStadium(), GAME_TeamHomeStadium(7)) << "the new club's park";
    EXPECT_EQ(gGameOptions.innings, 4) << "the default host settings: nine innings";
}

// Left and Right step this machine's club as 1 and 2 do; the host's 3 opens stadium select.
TEST_F(NetworkSetupScreen, TheArrowKeysStepTheClubAndTheHostsThreeGoesToStadiumSelect) {
    const struct {
        int host;
        uint16_t word;
        int side0, side1;
    } cases[] = {
        {1, FEBTN_RIGHT, 7, 6}, // 6 is the joiner's
        {1, FEBTN_LEFT, 4, 6},
        {0, FEBTN_LEFT, 5, 4}, // 5 is the host's
        {0, FEBTN_RIGHT, 5, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host ? "host" : "joiner");
        gGameOptions.networkLink = 1;
        script.Restart();
        CTRL_SetInputFlag(c.host);
        gMatch.stats.sideTeam[0] = 5;
        gMatch.stats.sideTeam[1] = 6;
        script.Tap(20, c.word);
        Leave(60);
        NETSETUP_Screen(FESLOT_NETWORK);
        EXPECT_EQ(GAME_GetSideTeam(0), c.side0);
        EXPECT_EQ(GAME_GetSideTeam(1), c.side1);
    }
    for (int host : {1, 0}) {
        gGameOptions.networkLink = 1;
        script.Restart();
        CTRL_SetInputFlag(host);
        script.Tap(20, FEBTN_EXTRA1);
        Leave(60);
        NETSETUP_Screen(FESLOT_NETWORK);
        EXPECT_EQ(FESCREEN_GetNext(), host ? FESLOT_STADIUMSELECT : FESLOT_TEAMSELECT) << host;
    }
}

// The same through the keyboard, as a player presses them: a system task taps the keys once the
// screen runs (the real keyboard, not the script), then Escape and Enter ("YES" to "CLOSE
// CONNECTION?") end a run that is still on the screen. The buttons start limited, as stadium
// select leaves them (the host comes back from it), which kept the digit keys from the screen.
std::vector<int32_t> gNetKeys; // scan codes, one every 25 calls
int32_t gNetKeyCalls = 0;
int32_t TapNetKeys(int32_t, uint32_t) {
    const int32_t call = ++gNetKeyCalls;
    if (call % 25) return 0;
    const size_t k = size_t(call / 25 - 1);
    // With the characters the keys type, as the window system gives them.
    static const std::map<int32_t, int32_t> kTyped = {
        {1, 27}, {2, '1'}, {3, '2'}, {4, '3'}, {28, 13}};
    if (k < gNetKeys.size()) quicktap(gNetKeys[k], false, kTyped.at(gNetKeys[k]));
    return 0;
}

TEST_F(NetworkSetupScreen, OneTwoAndThreeWorkThroughTheKeyboard) {
    constexpr int32_t kOne = 2, kTwo = 3, kThree = 4, kEscape = 1, kEnter = 28;
    const struct {
        int host;
        std::vector<int32_t> keys;
        int side0, side1;
        int32_t next;
    } cases[] = {
        {1, {kTwo, kEscape, kEnter}, 7, 6, FESLOT_TEAMSELECT}, // 6 is the joiner's
        {1, {kOne, kOne, kEscape, kEnter}, 3, 6, FESLOT_TEAMSELECT},
        {0, {kOne, kEscape, kEnter}, 5, 4, FESLOT_TEAMSELECT}, // 5 is the host's
        {0, {kTwo, kTwo, kEscape, kEnter}, 5, 8, FESLOT_TEAMSELECT},
        {1, {kThree}, 5, 6, FESLOT_STADIUMSELECT},
        {0, {kThree, kEscape, kEnter}, 5, 6, FESLOT_TEAMSELECT}, // the joiner's 3 does nothing
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.host ? "host, " : "joiner, ") << c.keys.size() << " keys");
        GAME_InstallFrontEnd();
        // As stadium select leaves the buttons, when the host comes back from it.
        JOY_LimitButtons();
        gGameOptions.networkLink = 1;
        CTRL_SetInputFlag(c.host);
        gMatch.stats.sideTeam[0] = 5;
        gMatch.stats.sideTeam[1] = 6;
        gNetKeys = c.keys;
        gNetKeyCalls = 0;
        addsystemtask(TapNetKeys, 1, 0);
        NETSETUP_Screen(FESLOT_NETWORK);
        removesystemtask(TapNetKeys);
        EXPECT_EQ(FESCREEN_GetNext(), c.next);
        EXPECT_EQ(GAME_GetSideTeam(0), c.side0);
        EXPECT_EQ(GAME_GetSideTeam(1), c.side1);
    }
}

// The screen as shown on the data set's faces, on the joiner with the longest club name: each
// option's label stays in its cell, each volume's label ends before its row's left arrow, and
// the club's name stays between its arrows.
std::vector<uint32_t> gSetUpFrame;
uint16_t GrabSetUpFrame(int32_t device) {
    if (gSetUpFrame.empty() && KeyScript::Current()->Elapsed() >= 40) {
        plat::DisplayFrame f;
        if (plat::displayframe(f) && f.width == 640 && f.height == 480)
            gSetUpFrame.assign(f.pixels.begin(), f.pixels.end());
    }
    return KeyScript::ReadDevice(device);
}

TEST_F(NetworkSetupScreen, TextsStayInTheirCells) {
    int club = 0;
    while (club < 29 && std::strcmp(FE_ClubName(club), "SAN ANTONIO VAQUEROS") != 0)
        ++club;
    ASSERT_STREQ(FE_ClubName(club), "SAN ANTONIO VAQUEROS");
    CTRL_SetInputFlag(0);
    gMatch.stats.sideTeam[0] = 5;
    gMatch.stats.sideTeam[1] = uint8_t(club);
    FEServices services = FE_Services();
    services.readDevice = GrabSetUpFrame;
    FE_SetServices(services);
    gSetUpFrame.clear();
    Leave(80);
    NETSETUP_Screen(FESLOT_NETWORK);
    ASSERT_EQ(gSetUpFrame.size(), 640u * 480u);
    if (const char *keep = std::getenv("FE_FRAME_DIR")) {
        std::ofstream out(fs::path(keep) / "netsetup_joiner.ppm", std::ios::binary);
        out << "P6\n640 480\n255\n";
        for (uint32_t p : gSetUpFrame) {
            const char rgb[3] = {char(p >> 16), char(p >> 8), char(p)};
            out.write(rgb, 3);
        }
    }
    // White (text) pixels of a half-resolution rectangle.
    const auto text = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = 2 * y0; y < 2 * y1; ++y)
            for (int x = 2 * x0; x < 2 * x1; ++x)
                n += (gSetUpFrame[size_t(y) * 640 + size_t(x)] & 0xFFFFFF) == 0xFFFFFF;
        return n;
    };
    for (int r = 0; r < 8; ++r) {
        EXPECT_GT(text(158, 56 + 10 * r, 225, 66 + 10 * r), 10) << "label of row " << r;
        EXPECT_EQ(text(225, 56 + 10 * r, 228, 66 + 10 * r), 0) << "label of row " << r;
    }
    for (int r = 0; r < 3; ++r) {
        EXPECT_GT(text(158, 166 + 10 * r, 211, 176 + 10 * r), 10) << "volume " << r;
        EXPECT_EQ(text(211, 166 + 10 * r, 213, 176 + 10 * r), 0) << "volume " << r;
    }
    EXPECT_GT(text(30, 99, 130, 112), 50) << "the joiner's club";
    EXPECT_EQ(text(28, 99, 31, 112) + text(129, 99, 132, 112), 0) << "the joiner's club";
}

TEST_F(NetworkSetupScreen, TheJoinerStepsItsOwnClubAndKeepsTheStadium) {
    CTRL_SetInputFlag(0);
    gMatch.stats.sideTeam[0] = 5;
    gMatch.stats.sideTeam[1] = 5; // the same club at entry: the visitors move on to 6
    GAME_SetStadium(30);
    script.Tap(20, FEBTN_PAGELEFT); // 6 -> 4: 5 is the host's
    Leave(60);
    NETSETUP_Screen(FESLOT_NETWORK);
    EXPECT_EQ(GAME_GetSideTeam(0), 5);
    EXPECT_EQ(GAME_GetSideTeam(1), 4);
    EXPECT_EQ(GAME_GetStadium(), 30) << "only the host's club moves the stadium";
}

// The option and volume panels alternate the screen's two colours from the first (even rows),
// the page itself showing the second: "STADIUM" stands in the first, the park's name and both
// clubs' names in the second. On the host and on the joiner.
TEST_F(NetworkSetupScreen, ThePanelsRowsTakeTheFirstColourFirst) {
    for (int32_t host : {1, 0}) {
        SCOPED_TRACE(host ? "host" : "joiner");
        gGameOptions.networkLink = 1;
        script.Restart();
        CTRL_SetInputFlag(host);
        gMatch.stats.sideTeam[0] = 5;
        gMatch.stats.sideTeam[1] = 6;
        FEServices services = FE_Services();
        services.readDevice = GrabSetUpFrame;
        FE_SetServices(services);
        gSetUpFrame.clear();
        Leave(80);
        NETSETUP_Screen(FESLOT_NETWORK);
        ASSERT_EQ(gSetUpFrame.size(), 640u * 480u);
        const FEColourTriplet colours = gFEScreenColours;
        ASSERT_NE(colours.foreground, colours.background);
        // The commonest colour of a half-resolution rectangle (its fill, under its text).
        const auto fill = [&](int x, int y, int w, int h) {
            std::map<uint32_t, int> n;
            for (int py = 2 * y; py < 2 * (y + h); ++py)
                for (int px = 2 * x; px < 2 * (x + w); ++px)
                    ++n[gSetUpFrame[size_t(py) * 640 + size_t(px)] & 0xFFFFFF];
            return std::max_element(n.begin(), n.end(),
                                    [](auto &a, auto &b) { return a.second < b.second; })
                ->first;
        };
        // A shown colour is a 5-6-5 pixel value's bits at the top of each channel.
        const auto of = [](uint32_t pixel) {
            return uint32_t(((pixel >> 11) & 31) << 19 | ((pixel >> 5) & 63) << 10 |
                            (pixel & 31) << 3);
        };
        const auto top = [](uint32_t rgb) { return rgb & 0xF8FCF8; };
        const uint32_t first = of(colours.foreground), second = of(colours.background);
        EXPECT_EQ(top(fill(298, 56, 20, 80)), second) << "the page beside the panel";
        for (int r = 0; r < 8; ++r) {
            const uint32_t want = r % 2 ? second : first;
            EXPECT_EQ(top(fill(158, 56 + 10 * r, 67, 10)), want) << "label cell of row " << r;
            EXPECT_EQ(top(fill(228, 56 + 10 * r, 67, 10)), want) << "value cell of row " << r;
        }
        EXPECT_EQ(top(fill(158, 141, 137, 10)), first) << "STADIUM";
        EXPECT_EQ(top(fill(158, 151, 137, 10)), second) << "the park's name";
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(top(fill(158, 166 + 10 * r, 64, 10)), r % 2 ? second : first)
                << "volume row " << r;
        EXPECT_EQ(top(fill(30, 175, 100, 13)), second) << "the host's club";
        EXPECT_EQ(top(fill(30, 99, 100, 13)), second) << "the joiner's club";
    }
}

// The other machine of a network game at network set-up, answering at once on a link of the
// test's own: each block the host sends is answered with the joiner's club (6) and its ready
// flag set.
std::vector<std::vector<uint8_t>> gPeerWaiting;
FENetLink ConfirmingJoiner() {
    FENetLink link{};
    link.send = [](const void *data, int32_t n) {
        const auto *bytes = static_cast<const uint8_t *>(data);
        if (n == 56 && bytes[0] == FENET_BLOCK56KIND) {
            std::vector<uint8_t> reply(12, 0);
            reply[0] = FENET_REPLYKIND;
            reply[4] = 6;
            reply[8] = 1;
            gPeerWaiting.push_back(reply);
        }
        return n;
    };
    link.nextLength = [] {
        return gPeerWaiting.empty() ? 0 : int32_t(gPeerWaiting.front().size());
    };
    link.peek = [](void *buffer, int32_t size) {
        if (gPeerWaiting.empty()) return -1;
        const int32_t n = std::min(size, int32_t(gPeerWaiting.front().size()));
        std::memcpy(buffer, gPeerWaiting.front().data(), size_t(n));
        return n;
    };
    link.receive = [](void *buffer, int32_t size) {
        if (gPeerWaiting.empty()) return -1;
        const int32_t n = std::min(size, int32_t(gPeerWaiting.front().size()));
        std::memcpy(buffer, gPeerWaiting.front().data(), size_t(n));
        gPeerWaiting.erase(gPeerWaiting.begin());
        return n;
    };
    link.dropMessage = [] {
        if (!gPeerWaiting.empty()) gPeerWaiting.erase(gPeerWaiting.begin());
        return 0;
    };
    link.failed = [] { return 0; };
    link.fail = [] {};
    link.inputFlag = CTRL_GetInputFlag;
    return link;
}

// A player's league through network play: a trade of his (a free agent catcher for team 0's
// first) and a season under way. Leaving network set-up puts the stock rosters back, so that
// both machines play the same clubs; the league is his again, byte for byte with the rosters'
// edited flag, when network play ends: network set-up closed, or the network game's end (here
// its link is gone as it starts). (Choose controller's way back to team select is played by two
// copies in frontendnet_test.cpp.)
TEST_F(NetworkSetupScreen, APlayersLeagueIsHisAgainWhenNetworkPlayEnds) {
    ASSERT_EQ(LEAGUE_HasKept(), 0);
    TradeState trade;
    TRADE_Enter(&trade);
    const auto catcherAt = [](const TradePanel &p) {
        for (int32_t i = 0; i < p.list.count; ++i) {
            PlayerInfo info;
            ROSTER_GetPlayerInfo(p.list.entries[i].team, p.list.entries[i].slot, &info);
            if (INFO_Position(info) == POS_CATCHER) return i;
        }
        return -1;
    };
    for (TradePanel &p : trade.panels) {
        p.cursor = catcherAt(p);
        ASSERT_GE(p.cursor, 0);
    }
    const TradeEntry agentAt = *TRADE_Current(trade, 0), catcherAtZero = *TRADE_Current(trade, 1);
    const int32_t agent = ROSTER_GetSlotPlayerId(agentAt.team, agentAt.slot);
    const int32_t catcher = ROSTER_GetSlotPlayerId(catcherAtZero.team, catcherAtZero.slot);
    ASSERT_EQ(TRADE_MakeTrade(&trade), 0);
    gLeague.season.counters[2] = 17; // the season's day
    gGameOptions.seasonDealt = 1;
    ASSERT_EQ(gGameOptions.rostersEdited, 1);
    const std::vector<uint8_t> whole(reinterpret_cast<const uint8_t *>(&gLeague),
                                     reinterpret_cast<const uint8_t *>(&gLeague) + sizeof gLeague);
    const auto teamOf = [](int32_t id) {
        uint8_t team = 0, slot = 0;
        return ROSTER_FindPlayer(id, &team, &slot) ? int32_t(team) : -1;
    };
    ASSERT_EQ(teamOf(agent), 0);
    // The stock rosters and the player's league kept, as network set-up leaves for the game.
    const auto stock = [&] {
        EXPECT_EQ(teamOf(agent), agentAt.team) << "the free agent back where he stood";
        EXPECT_EQ(teamOf(catcher), 0) << "team 0's catcher back on team 0";
        EXPECT_EQ(gGameOptions.rostersEdited, 0);
        EXPECT_EQ(LEAGUE_HasKept(), 1);
    };
    const auto his = [&] {
        EXPECT_EQ(std::memcmp(whole.data(), &gLeague, sizeof gLeague), 0) << "the league whole";
        EXPECT_EQ(teamOf(agent), 0) << "the trade stands";
        EXPECT_EQ(gGameOptions.rostersEdited, 1);
        EXPECT_EQ(gGameOptions.seasonDealt, 1);
        EXPECT_EQ(LEAGUE_HasKept(), 0);
    };
    // Network set-up as the host with both clubs; confirmed, the joiner (6) confirms at once.
    const auto setUp = [&](bool confirmed) {
        CTRL_SetInputFlag(1);
        gMatch.stats.sideTeam[0] = 0;
        gMatch.stats.sideTeam[1] = 6;
        gGameOptions.networkLink = 1;
        gScreenList = FELIST_NETWORK;
        gScreenListIndex = 1;
        script.Restart();
        if (confirmed) {
            gPeerWaiting.clear();
            FENET_SetLink(ConfirmingJoiner());
            script.Tap(30, FEBTN_ACCEPT);
        } else {
            Leave(60);
        }
        NETSETUP_Screen(FESLOT_NETWORK);
        const FEServices services = FE_Services(); // the script's keys
        GAME_InstallFrontEnd();                    // the program's own link again
        FE_SetServices(services);
    };

    {
        SCOPED_TRACE("closed at network set-up");
        setUp(false);
        ASSERT_EQ(FESCREEN_GetNext(), FESLOT_TEAMSELECT);
        EXPECT_EQ(gGameOptions.networkLink, 0);
        his();
    }
    {
        SCOPED_TRACE("played");
        setUp(true);
        ASSERT_EQ(FESCREEN_GetNext(), FESLOT_CHOOSECONTROLLER);
        stock();
        ASSERT_EQ(gGameOptions.networkLink, 1);
        // No link is open: the game ends as it starts, the link lost. Played without its
        // pictures (this data set has no parks); its end is the same.
        gMatch.simulatedGame = 1;
        LEAGUE_SetPathHook(MotionFixturePath); // the motion files a game is set up with
        GAME_FrameLoop(0);
        LEAGUE_SetPathHook(PATH_Data);
        EXPECT_EQ(gMatch.endCode, ENDCODE_ABANDONED);
        EXPECT_EQ(gGameOptions.networkLink, 0);
        his();
    }
}

// Team select's network box and the join list played through the keyboard as a person plays
// them: each key held down for some frames (60 to 200 ms), one at a time, its press queued
// with the character it types. NETWORK comes from the menu strip (the pointer's), the rest by
// keys alone: every press must count once, the first in the box too.
struct HeldKey {
    int32_t scan;
    bool extended;
    int32_t character;
    int32_t ticks; // held
};
std::vector<HeldKey> gHeldKeys;
size_t gHeldNext = 0;
int32_t gHeldCall = 0, gHeldUpAt = -1, gHeldGiveUp = 0;
// Waits until the window thread has handled the key's events whole (the key's state, its press
// and its character queued), as a window system hands a frame a key it has taken.
void keyto(const HeldKey &k, bool down) {
    const int32_t events = windowinputevents() + (down && k.character ? 2 : 1);
    plat::headlesskey(uint8_t(k.scan), k.extended, down, down ? uint32_t(k.character) : 0);
    while (windowinputevents() < events)
        std::this_thread::yield();
}
int32_t HoldKeys(int32_t, uint32_t) {
    const int32_t call = ++gHeldCall;
    if (call == 30) FEMENU_DoAction(92, &gFEInput); // the strip's NETWORK
    if (gHeldUpAt >= 0) {
        if (call >= gHeldUpAt) {
            keyto(gHeldKeys[gHeldNext - 1], false);
            gHeldUpAt = -1;
        }
        return 0;
    }
    // A key every 40 calls from call 60 on.
    if (gHeldNext < gHeldKeys.size()) {
        if (call >= 60 + 40 * int32_t(gHeldNext)) {
            const HeldKey &k = gHeldKeys[gHeldNext++];
            keyto(k, true);
            // A tap: down and up again before the screen looks.
            if (k.ticks == 0)
                keyto(k, false);
            else
                gHeldUpAt = call + k.ticks;
        }
        return 0;
    }
    // Still on the screen long after the last key (a press was lost): Escape, held, closes the
    // box left open and answers the quit question it may open with "NO"; the idle screen then
    // leaves for its demonstration.
    const int32_t late = call - (60 + 40 * int32_t(gHeldKeys.size()) + 300);
    if (late >= 0 && late % 40 == 0 && gHeldGiveUp < 3 &&
        (late == 0 || FEMENU_BoxState() == FEBOX_DIALOG)) {
        ++gHeldGiveUp;
        gHeldKeys.push_back({1, false, 27, 10});
        keyto(gHeldKeys[gHeldNext++], true);
        gHeldUpAt = call + 10;
    }
    return 0;
}

std::string gHostedName;
int32_t gOpenedRow = -2;
int32_t gGamesListed = 3;
class NetworkBoxByKeys : public FrontEndHarness {
protected:
    void SetUp() override {
        FrontEndHarness::SetUp();
        FEART_LoadCommonArt(FEART_CommonArchive());
        GAME_InstallFrontEnd();       // the real keyboard, not the script
        setidlehook(inkeytranslated); // the typed keys, as the program reads them
        // The link's side stands in: three games listed (or as many as a case says); an opened
        // game fails, and so does a host's link once its name is taken (the player's abort):
        // both back on team select.
        TeamSelHooks hooks{};
        hooks.resetLink = [] {};
        hooks.joinGame = [] { return 1; };
        hooks.listGames = [](char(*names)[32]) {
            const char *const kGames[3] = {"FIRST", "SECOND", "THIRD"};
            for (int32_t i = 0; i < gGamesListed && i < 3; ++i)
                std::snprintf(names[i], 32, "%s", kGames[i]);
        };
        hooks.openGame = [](int32_t row) {
            gOpenedRow = row;
            return 0;
        };
        hooks.hostGame = [](const char *name) {
            gHostedName = name;
            return 0;
        };
        hooks.linkFailed = [] { return 1; };
        hooks.userAborted = [] { return 1; };
        hooks.closeLink = [] {};
        TEAMSEL_SetHooks(hooks);
        gGameOptions.expansionDone = 1; // no draft question on the way out
    }
    void TearDown() override {
        removesystemtask(HoldKeys);
        setidlehook(nullptr);
        TEAMSEL_SetHooks({});
        gDemoRequest = gFrontEndExit = 0;
        zonefree();
        FrontEndHarness::TearDown();
    }
};

TEST_F(NetworkBoxByKeys, AJoinerAndAHostPlayTheBoxByKeysAlone) {
    const HeldKey right{77, true, 0, 6}, enter{28, false, 13, 12}, down{80, true, 0, 20};
    const HeldKey up{72, true, 0, 9};
    // Held past the front end's repeat (16 ticks and a period of 7): two presses each, as a short
    // press a loaded machine saw late repeats.
    const HeldKey rightHeld{77, true, 0, 30}, downHeld{80, true, 0, 30};
    const auto tap = [](HeldKey k) {
        k.ticks = 0;
        return k;
    };
    const auto letter = [](char c, int32_t ticks) {
        static const std::map<char, int32_t> kScan = {{'b', 48}, {'o', 24}};
        return HeldKey{kScan.at(c), false, c, ticks};
    };
    // The joins end with Enter on team select, which leaves it; the host's abort leaves it.
    const struct {
        const char *what;
        std::vector<HeldKey> keys;
        int32_t row;
        const char *name;
        int32_t games = 3;
    } cases[] = {
        {"JOIN, the second game", {right, enter, down, down, enter, enter}, 1, ""},
        {"JOIN, down three and up one", {right, enter, down, down, down, up, enter, enter}, 1, ""},
        {"JOIN, the first game", {right, enter, down, enter, enter}, 0, ""},
        {"JOIN by quick taps",
         {tap(right), tap(enter), tap(down), tap(down), tap(enter), tap(enter)},
         1,
         ""},
        {"NEW, a name typed",
         {enter, letter('b', 6), letter('o', 15), letter('b', 20), enter},
         -2,
         "bob"},
        // A repeated Right stays on JOIN (a swap went back to NEW on its second press), and a
        // repeated Down stays on the one game listed (it went on to an empty row).
        {"JOIN by a Right held into its repeat", {rightHeld, enter, down, enter, enter}, 0, ""},
        {"the one game listed marked by a Down held into its repeat",
         {right, enter, downHeld, enter, enter},
         0,
         "",
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        gHostedName.clear();
        gOpenedRow = -2;
        gGamesListed = c.games;
        gHeldKeys = c.keys;
        gHeldNext = 0;
        gHeldCall = 0;
        gHeldUpAt = -1;
        gHeldGiveUp = 0;
        addsystemtask(HoldKeys, 1, 0);
        TEAMSEL_Screen(FESLOT_TEAMSELECT);
        removesystemtask(HoldKeys);
        // The key that left the screen goes up.
        if (gHeldUpAt >= 0) keyto(gHeldKeys[gHeldNext - 1], false);
        EXPECT_EQ(gHeldGiveUp, 0) << "a press was lost";
        EXPECT_EQ(gHeldNext, c.keys.size());
        EXPECT_EQ(gOpenedRow, c.row);
        EXPECT_EQ(gHostedName, c.name);
        gDemoRequest = gFrontEndExit = 0;
    }
}
