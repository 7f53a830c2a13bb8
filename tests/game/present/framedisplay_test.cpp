// The frame display step: every painter call recorded under scripted states against the fixed
// order and its conditions; the keys (a held P writes one whole frame, O flips the overlays
// outside the between-innings and held states, F9 goes back to the 640 x 480 entry); the
// light's progress.
#include "viewfixture.h"

#include "game/play/stadium.h"
#include "game/present/camstate.h"
#include "game/present/detail.h"
#include "game/present/dirtyrect.h"
#include "game/present/displaymodes.h"
#include "game/present/fireworks.h"
#include "game/present/framecalls.h"
#include "game/present/framedisplay.h"
#include "game/present/ground.h"
#include "game/present/r3d.h"
#include "game/present/shadows.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/capture.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/palette.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/loadfile.h"
#include "mkdata/artpalette.h"

#include <algorithm>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// One entry for each recorded call, in the order the calls came, so comparing the whole vector
// checks both presence and order.
std::vector<std::string> gLog;
std::pair<int32_t, int32_t> gShadowWords; // the spot and marker words the shadows saw
// The still-frame count the next frame will see. The recorder for countStillFrames copies it into
// gStillFrames, so a test picks a still or moving camera without touching the camera itself.
int32_t gScriptStill = 0;
int32_t gPauseOpen = 0;

void Log(std::string s) {
    gLog.push_back(std::move(s));
}

// Indexed by the drawer number that drawObject receives, so the order of the names must match
// those numbers.
const char *const kDrawers[] = {"lin forward", "lin backward", "quad forward", "quad backward"};

// The seven words are the current camera state's.
bool CameraWordsOf(const int32_t camera[7]) {
    // Compares in the order the painters receive the words. On a mismatch the recorder adds " bad
    // camera" to its entry, which then equals no expected string, so the failure shows in the log
    // comparison.
    const CameraState &c = CAM_Current();
    const int32_t words[7] = {c.heading, c.pitch, c.eyeX, c.eyeY, c.eyeZ, c.halfH, c.halfV};
    return std::equal(words, words + 7, camera);
}

// Recorders in place of every painter and of the in-game interface's calls.
void InstallRecorders() {
    // The recorders that must answer return marked values, such as 5 for the sector and 7 for the
    // zone modifier. The tests look for these numbers afterwards to see that the frame step stored
    // the answer where later code reads it.
    FramePainters p{};
    p.applyDetail = [] { Log("detail"); };
    p.crowdDraw = [] { Log("crowd"); };
    p.camAutoSelectView = [] {
        Log("camera select");
        return int32_t(0);
    };
    p.camFrame = [](int32_t ticks) { Log("camera frame " + std::to_string(ticks)); };
    p.countStillFrames = [] {
        Log("still");
        gStillFrames = gScriptStill;
    };
    p.poseFigures = [] { Log("pose"); };
    p.camMode = [] {
        Log("camera mode");
        return int32_t(1);
    };
    p.setupRunnerInsets = [] { Log("inset setup"); };
    p.camSectorLookup = [](int32_t, int32_t) {
        Log("sector");
        return int32_t(5);
    };
    // The three flags become three digits: "lists 101" means that the first and last are set.
    p.buildDrawLists = [](const R3dView &, const uint32_t r[3]) {
        Log("lists " + std::to_string(r[0]) + std::to_string(r[1]) + std::to_string(r[2]));
    };
    p.spinBall = [] { Log("spin"); };
    p.jerseyUpdateAll = [] { Log("jerseys"); };
    p.drawSky = [](const R3dView &, const int32_t camera[7]) {
        Log(std::string("sky") + (CameraWordsOf(camera) ? "" : " bad camera"));
        // Index 9 over all 640 x 480 pixels is the mark by which later tests recognise this
        // frame's picture in the kept background and in the screenshot file.
        fillrect(0, 0, 640, 480, 9); // the frame's picture
    };
    // The ground reads the double-line flag the step hands it.
    p.groundDraw = [](const R3dView &, const int32_t camera[7]) {
        Log("ground q" + std::to_string(gGroundDoubleLine) +
            (CameraWordsOf(camera) ? "" : " bad camera"));
    };
    p.drawObject = [](int32_t object, int32_t drawer, const R3dView &, double nearLimit) {
        Log(std::string(object == OBJECT_MOUND ? "mound " : "stadium ") + kDrawers[drawer] +
            (nearLimit == 3.0 ? "" : " bad limit"));
    };
    p.drawFieldMarkings = [](const R3dView &) { Log("markings"); };
    p.drawLineScore = [] { Log("line score"); };
    p.drawShadows = [](const R3dView &, int32_t base) {
        Log("shadows " + std::to_string(base));
        // Copied at the moment of the call, so the test sees what the shadow painter saw and not
        // what the words hold once the frame is over.
        gShadowWords = {gBallShadowVisible, gLandingMarker};
    };
    p.drawFigures = [](const R3dView &, int32_t base) {
        // The modifier is read while the figures are being drawn. It must be 7 here, although the
        // order test finds it back at 0 after the frame.
        Log("figures " + std::to_string(base) + " z" + std::to_string(gZoneModifiers[3]));
    };
    p.drawControlMarkers = [](const R3dView &) { Log("control markers"); };
    p.drawFireworks = [](const R3dView &) { Log("fireworks"); };
    p.drawRunnerInsets = [](const uint32_t *, const R3dView &) { Log("insets"); };
    p.drawOffscreenMarkers = [](const R3dView &) { Log("edge markers"); };
    p.drawMeters = [] { Log("meters"); };
    p.zoneModifier = [](int32_t, int32_t, int32_t) {
        Log("zone");
        return int32_t(7);
    };
    gFramePainters = p;
    gDisplayInterface = DisplayInterface{};
    gDisplayInterface.pauseIsOpen = [] { return gPauseOpen; };
    gDisplayInterface.pauseDraw = [] { Log("pause page"); };
    gDisplayInterface.overlayDrawFrame = [] { Log("overlays"); };
    // The middle flag is left alone, which gives the pattern 1, 0, 1. If the frame step hands
    // these flags on to the draw lists, the log reads "lists 101"; when this call is skipped they
    // must arrive as "lists 000".
    gDisplayInterface.overlayRunnerMarkers = [](uint32_t flags[3]) {
        Log("runner markers");
        flags[0] = flags[2] = 1;
    };
}

class FrameStep : public ViewTest {
protected:
    // The game's windows are set up first and the recorders go in after that, with the log emptied
    // last, so a test's log starts with its own frame. The three steps set here are the 3 in the
    // expected "camera frame 3".
    void SetUp() override {
        ViewTest::SetUp();
        OpenDisplay();
        GAME3D_Setup();
        ASSERT_NE(gGameDrawWindow, nullptr);
        DISPLAY_ResetLayerSwitches();
        InstallRecorders();
        gLog.clear();
        gScriptStill = 0;
        gPauseOpen = 0;
        gHideOverlays = 0;
        gMatch.steps = 3;
        gMatch.players[3].idWord |= ID_ACTIVE;
        gMatch.players[12].idWord |= ID_ACTIVE;
    }
    void TearDown() override {
        // The painters and the interface are globals, so the recorders must come out again: the
        // park tests further down draw with the real painters. The keys are released for the same
        // reason, as a key left down would act in the next test's frame.
        gFramePainters = DISPLAY_DefaultPainters();
        gDisplayInterface = DisplayInterface{};
        for (int k : {24, 25, 67})
            keydowntable[k] = 0;
        ViewTest::TearDown();
    }
};

// What a frame calls, from the fixed order, for the conditions given.
struct Conditions {
    // The defaults describe an ordinary frame of a running game with a moving camera. Each case
    // then changes only what it is about.
    bool shownBefore = true, pause = false, replay = false, hidden = false, fireworks = false,
         game = true, quads = false;
    int32_t still = 0;
};
// Builds the log that a frame should leave, written out separately from the frame step. A change
// to the step's order or conditions has to be made here too.
std::vector<std::string> Expected(const Conditions &c) {
    std::vector<std::string> e = {"detail", "crowd"};
    // The first frame neither selects nor moves the camera, so a view set before it survives. The
    // park tests below depend on that.
    if (c.shownBefore) e.insert(e.end(), {"camera select", "camera frame 3"});
    e.insert(e.end(), {"still", "pose", "camera mode", "inset setup"});
    const bool markers = !c.pause && !c.replay;
    if (markers) e.push_back("runner markers");
    // The zone modifier is asked for twice a frame, and the draw lists follow even when the runner
    // markers were skipped, then with all flags clear.
    e.insert(e.end(), {"sector", "zone", "zone", markers ? "lists 101" : "lists 000", "spin"});
    if (c.game) e.push_back("jerseys");
    // The background layers are painted while the camera moves and once more in the first still
    // frame, whose picture is kept. From a count of 2 on they are left out, and only shadows,
    // figures and what lies over them are drawn.
    if (c.still < 2) {
        // The quad drawers serve low stadium quality only while the camera moves. With a still
        // count of 1 the line drawers are used whatever the option says, and the ground runs with
        // its double-line flag at 0, because this picture stays on screen.
        const bool quads = c.quads && c.still != 1;
        e.insert(e.end(), {"sky", c.still == 1 ? "ground q0" : "ground q1",
                           quads ? "mound quad forward" : "mound lin forward", "markings",
                           "line score", quads ? "stadium quad backward" : "stadium lin backward"});
    }
    e.insert(e.end(), {"shadows 0", "figures 0 z7", "control markers"});
    // An open pause page drops the four layers in this block. A replay drops only the insets, and
    // hidden overlays drop only the overlays; the edge markers stay in both cases.
    if (!c.pause) {
        if (c.fireworks) e.push_back("fireworks");
        if (!c.replay) e.push_back("insets");
        if (!c.hidden) e.push_back("overlays");
        e.push_back("edge markers");
    }
    // The pause page's draw call comes in every frame, open or not, and the meters come last.
    e.insert(e.end(), {"pause page", "meters"});
    return e;
}

TEST_F(FrameStep, PaintersRunInTheirOrderUnderEachState) {
    struct Case {
        const char *name;
        Conditions c;
    };
    const auto with = [](auto change) {
        Conditions c;
        change(c);
        return c;
    };
    const Case cases[] = {
        {"first frame", with([](Conditions &c) { c.shownBefore = false; })},
        {"camera moving", Conditions{}},
        {"still 1", with([](Conditions &c) { c.still = 1; })},
        {"still 2", with([](Conditions &c) { c.still = 2; })},
        {"still 1 at low stadium quality",
         with([](Conditions &c) { c.still = 1, c.quads = true; })},
        {"low stadium quality", with([](Conditions &c) { c.quads = true; })},
        {"pause open", with([](Conditions &c) { c.pause = true; })},
        {"replay playing", with([](Conditions &c) { c.replay = true; })},
        {"overlays hidden", with([](Conditions &c) { c.hidden = true; })},
        {"fireworks on", with([](Conditions &c) { c.fireworks = true; })},
        {"derby", with([](Conditions &c) { c.game = false; })},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const Conditions &c = k.c;
        // Every input is set again for each case, because a frame changes some of them itself:
        // gDisplayedOnce, for one, is 1 after any frame, so the "first frame" case has to clear
        // it.
        gDisplayedOnce = c.shownBefore;
        gScriptStill = c.still;
        gPauseOpen = c.pause;
        gMatch.replayState = c.replay;
        gHideOverlays = c.hidden;
        gDrawFireworks = c.fireworks;
        gMatch.playMode = c.game ? PLAYMODE_GAME : PLAYMODE_DERBY;
        gGameOptions.stadiumQuality = c.quads;
        gGroundQuality = 1;
        gLog.clear();
        DISPLAY_GameFrame();
        // Whole logs are compared, so a missing, doubled, extra or misplaced call fails the case,
        // as does an entry marked "bad camera" or "bad limit".
        EXPECT_EQ(gLog, Expected(c));
        EXPECT_EQ(gGroundQuality, 1) << "the ground quality is forced for one call only";
        EXPECT_EQ(gZoneModifiers[3], 0);
        EXPECT_EQ(gDisplayedOnce, 1u);
        EXPECT_EQ(gHeadingSector, 5);
        EXPECT_EQ(gInsetViewAnswer, 1);
    }
}

// Each switch removes its own layer, and the mound and the stadium go together with theirs. The
// control markers have no switch among these and must still be drawn once, which also shows that
// the frame ran on to its later layers.
TEST_F(FrameStep, LayerSwitchesTurnTheirLayersOff) {
    gDrawLists = gDrawSky = gDrawField = gDrawMarkings = gDrawScoreboard = gDrawShadows =
        gDrawFigures = 0;
    DISPLAY_GameFrame();
    for (const char *gone : {"lists 101", "sky", "ground q1", "mound lin forward", "markings",
                             "line score", "stadium lin backward", "shadows 0", "figures 0 z7"})
        EXPECT_EQ(std::count(gLog.begin(), gLog.end(), gone), 0) << gone;
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "control markers"), 1);
}

TEST_F(FrameStep, TheBallSpotAndLandingMarkerFollowTheGamesWords) {
    const struct {
        uint8_t shown;
        int32_t flyBall;
    } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "shown " << int(c.shown) << " fly ball " << c.flyBall);
        gMatch.ball.shown = c.shown;
        ENV_SetFlagA8(c.flyBall);
        // The value -1 is none of the expected ones, so words that the frame step fails to write
        // cannot pass by keeping an old 0 or 1.
        gBallShadowVisible = gLandingMarker = -1;
        gShadowWords = {-1, -1};
        DISPLAY_GameFrame();
        EXPECT_EQ(gShadowWords, std::make_pair(int32_t(c.shown), c.flyBall));
    }
    ENV_SetFlagA8(0);
}

// The window's 8-bit pixel at (x, y).
uint32_t Pixel(window *w, int32_t x, int32_t y) {
    // The current window is global state, so it is saved and put back; a test can read a pixel
    // without changing where later drawing goes.
    windowstate saved;
    savewindowstate(&saved);
    setwindow(w);
    const uint32_t v =
        currentwindow.pixels[currentwindow.rowtable[y] + currentwindow.columntable[x]];
    restorewindowstate(&saved);
    return v;
}

TEST_F(FrameStep, TheFrameThatKeepsTheBackgroundCopiesIt) {
    // A still count of 1 marks the frame whose background is kept. The copy must hold the sky
    // painter's 9, so it has to be taken after the background is painted.
    gScriptStill = 1;
    DISPLAY_GameFrame();
    EXPECT_EQ(Pixel(gGameStillWindow, 321, 123), 9u);
    EXPECT_EQ(gFullPresent, 0u) << "shown whole, then cleared";
}

int32_t gReleaseAfter = 0;
void ReleaseP() {
    // Runs on each timer tick and lets the key go exactly when the count reaches 0. Later ticks
    // take the count below 0 and do nothing.
    if (--gReleaseAfter == 0) keydowntable[25] = 0;
}

TEST_F(FrameStep, HoldingPForThreeSecondsWritesOneWholeFrame) {
    keydowntable[25] = 1;
    // The frame call does not return while P is down, so the release has to come from the timer.
    // 300 ticks are the three seconds of the test's name, at 100 ticks a second.
    gReleaseAfter = 300;
    addtimer(ReleaseP);
    const uint32_t start = timerticks();
    DISPLAY_GameFrame();
    removetimer(ReleaseP);
    EXPECT_GE(timerticks() - start, 300u) << "the game stood while P was held";
    const std::filesystem::path shots = folder_ / "shots";
    std::vector<std::filesystem::path> files;
    for (const auto &f : std::filesystem::directory_iterator(shots))
        files.push_back(f.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "scr000.tga");
    std::ifstream in(files[0], std::ios::binary);
    std::vector<uint8_t> tga((std::istreambuf_iterator<char>(in)), {});
    // The file is an 18-byte TGA header, a palette of 256 entries at 3 bytes (768) and one byte
    // for each of the 307200 pixels: 307986 bytes in all.
    ASSERT_EQ(tga.size(), size_t(18 + 768 + 640 * 480));
    // The whole picture as drawn this frame (the sky painter fills it with 9).
    EXPECT_EQ(std::count(tga.begin() + 18 + 768, tga.end(), 9), 640 * 480);
    // The next shot takes the next free number; a frame without P writes nothing.
    DISPLAY_GameFrame();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shots), {}), 1);
}

TEST_F(FrameStep, OFlipsTheOverlaysInEveryFrameItIsHeldOutsideTheHeldStates) {
    // The key stays down through all five frames, so each permitted frame flips the word: 0 to 1,
    // then 1 to 0. The between-innings and held frames leave it at 0, and the last one flips it to
    // 1 again.
    keydowntable[24] = 1;
    struct Case {
        uint8_t betweenInnings, held;
        uint32_t after;
    };
    const Case cases[] = {{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const Case &c : cases) {
        gMatch.betweenInnings = c.betweenInnings;
        gMatch.held = c.held;
        DISPLAY_GameFrame();
        EXPECT_EQ(gHideOverlays, c.after);
    }
    DISPLAY_ShowOverlays();
    EXPECT_EQ(gHideOverlays, 0u);
}

TEST_F(FrameStep, F9GoesToTheFirst640By480Entry) {
    // The view from SetUp is closed first, because the mode list is read when the game's display
    // is set up. The list has to be on disk before GAME3D_Setup runs again.
    GAME3D_Shutdown();
    OfferModes({{640, 480}, {800, 600}});
    DisplayModeList list{};
    list.count = 3;
    list.current = 0;
    // The list starts at 800 x 600 and holds two equal 640 x 480 entries, so the test can tell
    // that F9 takes the first match, entry 1, and not the last.
    list.entries[0] = DisplayModeEntry{800, 600, 8, " 800x 600"};
    list.entries[1] = DisplayModeEntry{640, 480, 8, " 640x 480"};
    list.entries[2] = DisplayModeEntry{640, 480, 8, " 640x 480"};
    uint8_t bytes[kModeListBytes];
    GFX_WriteModeList(list, bytes);
    ASSERT_TRUE(savefile(GFX_ModeFileName(), bytes, kModeListBytes));
    GAME3D_Setup();
    ASSERT_EQ(gScreenWidth, 800);
    keydowntable[67] = 1;
    DISPLAY_GameFrame();
    EXPECT_EQ(gDisplayModes.current, 1u);
    EXPECT_EQ(gScreenWidth, 640);
    EXPECT_EQ(plat::displaycurrentmode().width, 640);
    DISPLAY_GameFrame(); // held on: the entry in force, nothing more
    EXPECT_EQ(gDisplayModes.current, 1u);
}

TEST_F(FrameStep, TheLightIsFullAfter98304Steps) {
    // The first and third numbers are the sun angle and shadow length in force until the light is
    // full, the second and fourth those from then on. There is no blending: one step short of
    // full, the angle is still exactly 0.1.
    gSun = SunState{0.1, 0.7, 0.4, 0.9};
    // Progress is two thirds of the step count, rounded down and capped at 65536. 98303 steps give
    // 65535.33, so 65535; 98304 give exactly 65536; 500000 would give 333333 and are held at
    // 65536.
    gMatch.stepCounter = 98303;
    DISPLAY_GameFrame();
    EXPECT_EQ(gLightProgress, 65535);
    EXPECT_EQ(gSunAngle, 0.1);
    EXPECT_EQ(gShadowLength, 0.4);
    gMatch.stepCounter = 98304;
    DISPLAY_GameFrame();
    EXPECT_EQ(gLightProgress, 65536);
    EXPECT_EQ(gSunAngle, 0.7);
    EXPECT_EQ(gShadowLength, 0.9);
    gMatch.stepCounter = 500000;
    DISPLAY_GameFrame();
    EXPECT_EQ(gLightProgress, 65536);
}

// A display change (surfaces lost and restored, the window repainted) has the next frame shown
// whole even with a still camera.
TEST_F(FrameStep, ADisplayChangeShowsTheNextFrameWhole) {
    // With a still count of 5 the sky recorder does not run, so nothing paints over what the test
    // puts into the draw window below. The two frames use up any pending whole-picture showing,
    // which the assertion confirms.
    gScriptStill = 5;
    DISPLAY_GameFrame();
    DISPLAY_GameFrame();
    ASSERT_EQ(gFullPresent, 0u);
    setwindow(gGameDrawWindow);
    // Index 7 is painted behind the frame step's back and made pure green. It can reach the
    // display at (600, 400) only if the whole window is shown, since no painter touches that spot.
    fillrect(0, 0, 640, 480, 7);
    uint32_t palette[256] = {};
    palette[7] = 0xFF00FF00;
    setpalette(0, 256, palette);
    // Raising the counter stands for a display change; the frame step has to notice that the
    // number moved.
    displaychanges.fetch_add(1);
    DISPLAY_GameFrame();
    plat::DisplayFrame f;
    ASSERT_TRUE(plat::displayframe(f));
    EXPECT_EQ(f.pixels[size_t(400) * 640 + 600] & 0xFFFFFF, 0x00FF00u);
}

// Without the game's windows a frame still runs the camera and draws nothing.
TEST_F(FrameStep, WithoutTheViewNothingIsDrawn) {
    GAME3D_Shutdown();
    DISPLAY_GameFrame();
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "sky"), 0);
    // The posing step is still called although there is no view, so the part of the frame before
    // the drawing must work without windows.
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "pose"), 1);
    // Nor are the figures listed and posed, nor the jerseys lettered.
    EXPECT_EQ(std::count_if(gLog.begin(), gLog.end(),
                            [](const std::string &e) { return e.rfind("lists", 0) == 0; }),
              0);
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "jerseys"), 0);
}

} // namespace

// A shown game's frame with the real painters: the data set's park loaded by the set-up and
// drawn from behind home plate, read back by palette class (the park's palette ranges).
using ParkFrame = ViewTest;

// The values also index the counts array in the test below, which has five places; a new class
// needs a larger array.
enum class Class { Sky, Field, Chalk, Stands, Other };
Class ClassOf(uint32_t i) {
    // The order decides the class: chalk is picked out before the ranges are looked at, and any
    // index up to the stadium range's end that is neither chalk nor field counts as stands. Sky is
    // asked for only after these.
    if (i == uint32_t(kChalkWhite)) return Class::Chalk;
    if (i >= uint32_t(kFieldRange.first) && i <= uint32_t(kFieldRange.last)) return Class::Field;
    if (i <= uint32_t(kStadiumRange.last)) return Class::Stands;
    if (sharedentry(int32_t(i))) return Class::Sky;
    return Class::Other;
}

TEST_F(ParkFrame, SkyAboveTheHorizonFieldBelowAndChalkOnTheLines) {
    OpenDisplay();
    gGameOptions.skyTime = 2; // a clear afternoon
    gGameOptions.fieldQuality = 0;
    GAME3D_Setup();
    ASSERT_NE(gGameDrawWindow, nullptr);
    ASSERT_NE(gStadiumAssets.stadiumObject, nullptr) << "the park is loaded";
    // High behind home plate, looking out to centre field and down.
    CameraState behind{};
    behind.heading = 8192;
    behind.pitch = -3000;
    behind.eyeX = 1100;
    behind.eyeY = 1400;
    behind.eyeZ = -1100;
    behind.halfH = 6500;
    behind.halfV = 4900;
    // The state must be set before the first frame, as only that frame leaves the camera alone.
    // The view rebuilt below from the same words then matches the picture.
    CAM_SetState(&behind);
    DISPLAY_GameFrame(); // the first frame leaves the camera where it was put
    ASSERT_EQ(CAM_Current().eyeY, 1400);

    setwindow(gGameDrawWindow);
    const auto at = [](int32_t x, int32_t y) { return ClassOf(uint32_t(readpixel(x, y))); };
    int32_t counts[5] = {};
    // Every fourth pixel each way gives 160 x 120 = 19200 samples, so the field check below asks
    // for more than a fifth of them, 3840.
    for (int32_t y = 0; y < 480; y += 4)
        for (int32_t x = 0; x < 640; x += 4)
            ++counts[int(at(x, y))];
    EXPECT_EQ(counts[int(Class::Other)], 0) << "nothing outside the park's and sky's entries";
    EXPECT_EQ(at(320, 2), Class::Sky);
    EXPECT_EQ(at(320, 470), Class::Field);
    EXPECT_GT(counts[int(Class::Field)], 640 / 4 * 480 / 4 / 5);
    // The two foul lines 60 feet out: chalk at or next to their points.
    R3dView view;
    // Rebuilds the frame's view from the same camera words, with the angle words scaled to
    // radians. If the two differed, the projected points would miss the lines in the picture.
    R3D_RotMatrix(&view, behind.pitch * kR3dAngleUnit, behind.heading * kR3dAngleUnit, 0.0,
                  behind.eyeX, behind.eyeY, behind.eyeZ, 640, 480, 0, 0,
                  behind.halfH * kR3dAngleUnit, behind.halfV * kR3dAngleUnit);
    // 60 feet are 960 units, so a foot is 16. One line runs along positive z and the other along
    // negative x, and the 3.25 sets each point a little to the side of its axis.
    for (const R3dPoint &p : {R3dPoint{3.25, 0, 960}, R3dPoint{-960, 0, -3.25}}) {
        ScreenPoint s;
        double depth;
        R3D_ProjectPoints(1, &p, view, &s, &depth);
        ASSERT_GT(depth, 0.0);
        ASSERT_TRUE(s.x > 0 && s.x < 639 && s.y > 0 && s.y < 479) << s.x << ", " << s.y;
        bool chalk = false;
        // The projected point is a whole pixel and the line is thin, so a neighbour in the 3 x 3
        // block may hold the chalk instead.
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                chalk = chalk || at(s.x + dx, s.y + dy) == Class::Chalk;
        EXPECT_TRUE(chalk) << "the line at " << s.x << ", " << s.y;
    }
    // Kept for a look: the frame as a picture in the build's artifacts folder.
    const char *keep = std::getenv("GAME_ARTIFACTS");
    if (keep) {
        std::filesystem::create_directories(keep);
        EXPECT_TRUE(grabclipshape((std::string(keep) + "/parkframe.tga").c_str()));
    }
}

// After the last out of a won game the fireworks burst over a night park. The park is drawn once
// from home plate looking out and up over centre field; each fireworks frame is drawn over it as
// the frame step draws them over the scene. The sparks are the rockets' colours and lie where
// the night sky was, above the stands; a burst flashes the palette brighter. The busiest frame is
// kept as artifacts/fireworks_night.tga.
TEST_F(ParkFrame, FireworksBurstOverANightParkAfterTheLastOut) {
    OpenDisplay();
    gGameOptions.skyTime = 0; // night
    gGameOptions.fieldQuality = 0;
    GAME3D_Setup();
    ASSERT_NE(gGameDrawWindow, nullptr);
    CameraState plate{};
    plate.heading = 8192;
    plate.pitch = 3650;
    plate.eyeY = 100;
    plate.halfH = 6500;
    plate.halfV = 4900;
    CAM_SetState(&plate);
    DISPLAY_GameFrame();
    setwindow(gGameDrawWindow);
    // A copy of the finished park, used both to wipe the sparks before each frame and to tell
    // afterwards which pixels they changed.
    std::vector<uint8_t> park(640 * 480);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
            park[size_t(y * 640 + x)] = uint8_t(readpixel(x, y));
    ASSERT_EQ(ClassOf(park[320]), Class::Sky) << "the night sky at the top";
    uint32_t before[256];
    getpalette(0, 256, before);

    R3dView view;
    R3D_RotMatrix(&view, plate.pitch * kR3dAngleUnit, plate.heading * kR3dAngleUnit, 0.0, 0, 100, 0,
                  640, 480, 0, 0, plate.halfH * kR3dAngleUnit, plate.halfV * kR3dAngleUnit);
    gMatch.tally[0][TALLY_RUNS] = 4; // the home side won
    gMatch.tally[1][TALLY_RUNS] = 2;
    gDrawFireworks = 1;
    // Two steps a frame over 300 frames make 600 steps, long enough for the rockets to wait, burst
    // and fade.
    gMatch.steps = 2;
    int32_t most = 0, overSky = 0, foreign = 0, brighter = 0;
    std::vector<uint8_t> busiest;
    for (int32_t frame = 0; frame < 300; ++frame) {
        // Without this the sparks of earlier frames would stay in the window and be counted again.
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                writepixel(x, y, park[size_t(y * 640 + x)]);
        DISPLAY_DrawFireworks(view);
        const FireworksState &fw = FIREWORKS_State();
        int32_t sparks = 0, sky = 0;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) {
                const uint32_t p = readpixel(x, y), was = park[size_t(y * 640 + x)];
                // A spark of the same index as the pixel under it cannot be told apart, so the
                // count is of changed pixels and may fall short of those drawn.
                if (p == was) continue;
                ++sparks;
                sky += ClassOf(was) == Class::Sky;
                bool colour = false;
                for (const auto &row : fw.colours)
                    for (uint32_t c : row)
                        colour = colour || c == p;
                foreign += !colour;
            }
        uint32_t now[256];
        getpalette(0, 256, now);
        // Adds up over all frames the entries whose colour differs from the palette before the
        // fireworks; the top byte is masked off as it is no part of the colour.
        for (int32_t e = 0; e < 256; ++e)
            brighter += (now[e] & 0xFFFFFF) != (before[e] & 0xFFFFFF);
        // The sky count is taken from the same frame as the highest spark count, so the two can be
        // compared as a share. On a tie the earlier frame stays.
        if (sparks > most) {
            most = sparks, overSky = sky;
            busiest.assign(park.size(), 0);
            for (int32_t y = 0; y < 480; ++y)
                for (int32_t x = 0; x < 640; ++x)
                    busiest[size_t(y * 640 + x)] = uint8_t(readpixel(x, y));
        }
    }
    gDrawFireworks = 0;
    EXPECT_GT(most, 200) << "a burst's sparks";
    // More than three quarters of the busiest frame's sparks must lie over sky: with 400 sparks,
    // at least 301.
    EXPECT_GT(overSky, most * 3 / 4) << "the sparks burst over the park, in the night sky";
    EXPECT_EQ(foreign, 0) << "pixels not of the rockets' colours";
    EXPECT_GT(brighter, 0) << "a burst flashes the palette";
    ASSERT_FALSE(busiest.empty());
    // The window now holds the last of the 300 frames, so the busiest one is written back before
    // the picture is saved.
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
            writepixel(x, y, busiest[size_t(y * 640 + x)]);
    const std::filesystem::path folder = saved_ / "artifacts";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(grabclipshape((folder / "fireworks_night.tga").string().c_str()));
    std::printf("fireworks: %d sparks in the busiest frame, %d over the sky\n", most, overSky);
}
