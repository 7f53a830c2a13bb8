// The camera record, the view selection and the director, over the data set's own camera files.
#include "game/present/camview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/play/walls.h"
#include "game/present/camfiles.h"
#include "game/present/camshot.h"
#include "game/present/director.h"
#include "game/present/presenthooks.h"
#include "game/present/r3d.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/joystick.h"
#include "lib/sys/memory.h"
#include "mkdata/camwriter.h"
#include "platform/joystick.h"

namespace {

// Stands in for the buttons held on the pad: the pauseOwnerHeld hook returns it as a bit mask.
// SetUp clears it, and the manual camera's test sets it before each run of frames.
int32_t gHeld = 0;

// Each test gets a fresh heap, match, options, camera record and camera files. SetUp and TearDown
// undo each other exactly, because several tests call the pair by hand to start again between the
// passes of a loop; whatever SetUp adds must be released in TearDown.
class CamView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(initmemmansize(400, 8 << 20), 0);
        gMatch = MatchState{};
        // Frame() hands this on to CAM_Frame, so one Frame() is one tick. The tests that count
        // frames to check a delay in ticks depend on it.
        gMatch.steps = 1;
        gGameOptions = GameOptions{};
        gGameOptions.pointOfView = 0;
        gGameOptions.fieldingView = CAMLEVEL_BOXSEAT;
        gGameOptions.battingView = CAMLEVEL_FIELD;
        CAM_Record() = CameraRecord{};
        CAM_ResetView();
        const CameraSet set = GameCameraSet();
        // The data set is written out as file images and read back by the loader, so the tests
        // play what the loader made of the bytes and not the writer's own structures.
        ASSERT_EQ(CAM_LoadImages(CAMWRITE_DefImage(set.defs), CAMWRITE_PhaseImage(set.phase),
                                 "zgamecam.def", "zgamecam.pha"),
                  1);
        gHeld = 0;
        gPresentHooks = PresentHooks{};
        // The hook reads gHeld when it is called, so a test can change the held buttons between
        // frames without installing it again.
        gPresentHooks.pauseOwnerHeld = [] { return gHeld; };
        WALL_Clear();
    }
    void TearDown() override {
        // The definitions go before restorememman takes the heap down, the reverse of the order in
        // SetUp.
        CAM_FreeDefs();
        gPresentHooks = PresentHooks{};
        WALL_Clear();
        restorememman();
    }
    // Selects the view before the camera moves, so a change in the match shows in the camera
    // within the same frame. Returns the selection's flag, which the tests expect to be 1 when a
    // new batter comes up.
    static int32_t Frame() {
        const int32_t flag = CAM_AutoSelectView();
        CAM_Frame(int32_t(gMatch.steps));
        return flag;
    }
    // Gives an empty string when no definition has been played, so a comparison fails with
    // readable text instead of reading through a null pointer.
    static const char *LastShot() { return CAM_Record().lastDef ? CAM_Record().lastDef->name : ""; }
    // A round park: the fence 350 feet out, 10 feet high.
    static void RoundPark() {
        // The scale is 16 units a foot: 350 feet is 5600 and 10 feet is 160. The ring is a polygon
        // of 64 straight sides, so between corners the fence comes a little nearer, to about 5593
        // units at the middle of a side.
        std::vector<WallVertex> ring;
        for (int i = 0; i < 64; ++i) {
            const double a = 2 * M_PI * i / 64;
            ring.push_back(WallVertex{int16_t(std::lround(5600 * std::sin(a))),
                                      int16_t(std::lround(5600 * std::cos(a))), 160, 0});
        }
        WALL_SetRing(ring.data(), int32_t(ring.size()));
    }
};

TEST_F(CamView, AScriptedPlayMovesFromTheBattingViewThroughTheFieldingViews) {
    CAM_InitGame();
    EXPECT_EQ(CAM_Record().viewKind, VIEW_NONE); // no show scene: the opening sweep has nothing
    // New batter and the pitch.
    gMatch.atBatFlag = 1;
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(CAM_Record().viewKind, VIEW_BATTING);
    EXPECT_EQ(std::string(LastShot()), "BatBatter1");
    for (int i = 0; i < 30; ++i)
        Frame();
    // Contact: the batting view holds 20 ticks from the batter's point of view.
    gMatch.atBatFlag = 0;
    int frames = 0;
    // The limit of 100 turns a view that doesn't change into a failed count instead of an endless
    // loop.
    while (CAM_Record().viewKind == VIEW_BATTING && frames < 100) {
        Frame();
        ++frames;
    }
    // Twenty frames hold the batting view and the twenty-first selects the next one; the loop
    // counts that frame too.
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(CAM_Record().viewKind, VIEW_FIELDING);
    EXPECT_EQ(CAM_Record().fieldingStage, 1);
    EXPECT_EQ(std::string(LastShot()), "Field1_2");
    // The fly ball is caught.
    gMatch.phaseNumber = kPhaseGotBall;
    Frame();
    EXPECT_EQ(CAM_Record().viewKind, VIEW_FIELDED);
    EXPECT_EQ(std::string(LastShot()), "Field2_2");
    // A second frame with nothing new in the match: the fielded view stays until the ball has
    // flight ticks.
    Frame();
    EXPECT_EQ(CAM_Record().viewKind, VIEW_FIELDED);
    // And thrown.
    gMatch.ball.flightTicks = 3;
    Frame();
    EXPECT_EQ(CAM_Record().viewKind, VIEW_THROWN);
    EXPECT_EQ(std::string(LastShot()), "Field3_2");
    // The countdown stops at -50.
    for (int i = 0; i < 200; ++i)
        Frame();
    EXPECT_EQ(CAM_Record().countdown, -50);
    // The next batter.
    gMatch.phaseNumber = 0;
    // flightTicks is still 3 from the throw, so the batting view has to win over what the last
    // play left behind.
    gMatch.atBatFlag = 1;
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(CAM_Record().viewKind, VIEW_BATTING);
}

TEST_F(CamView, FromThePitchersPointOfViewTheFieldingViewComesAtOnce) {
    for (int byte : {0, 1}) {
        // gtest has already run SetUp once, so each pass tears that down first. The options must
        // be set after SetUp, which resets them, and before CAM_InitGame, which reads them.
        TearDown();
        SetUp();
        gGameOptions.pointOfView = 1;
        CAM_InitGame();
        gMatch.battingView = uint8_t(byte);
        gMatch.atBatFlag = 1;
        Frame();
        gMatch.atBatFlag = 0;
        int frames = 0;
        while (CAM_Record().viewKind == VIEW_BATTING && frames < 100) {
            Frame();
            ++frames;
        }
        // With the match's battingView byte at 0 the first frame already changes the view; with 1
        // the hold of 20 ticks applies as it does from the batter's side, giving 21 frames.
        EXPECT_EQ(frames, byte ? 21 : 1) << byte;
    }
}

TEST_F(CamView, ShowScenesTakeTheShowViewAndItsRequests) {
    CAM_InitGame();
    gMatch.showCamera = 1;
    Frame();
    EXPECT_EQ(CAM_Record().viewKind, VIEW_SHOW);
    CAM_RequestHomeRunCam();
    Frame();
    // rfind with position 0 is a test of the prefix, so any of the shots whose names begin this
    // way will do.
    EXPECT_EQ(std::string(LastShot()).rfind("Home Run0", 0), 0u) << LastShot();
    // The frame that serves a request also clears it, so one request gives one shot.
    EXPECT_EQ(CAM_Record().request, 0u);
    CAM_RequestCelebrationCam(1);
    Frame();
    EXPECT_EQ(std::string(LastShot()), "WSPlayerCam");
    CAM_Record().celebration = 0;
    CAM_RequestWideCam();
    Frame();
    EXPECT_EQ(std::string(LastShot()), "Wide cam");
    // The show flag off: nothing to show.
    gMatch.showCamera = 0;
    gMatch.atBatFlag = 1;
    // The view is asked for by name while showCamera is 0, and the result is no view at all, not
    // the batting view that atBatFlag would suggest.
    CAM_SelectView(VIEW_SHOWCALLED);
    EXPECT_EQ(CAM_Record().viewKind, VIEW_NONE);
}

TEST_F(CamView, TheOpeningSweepEndsBehindHomePlateLookingOut) {
    // The flag has to be up before CAM_InitGame, which picks the opening sweep. With it down, as
    // in the scripted play, the game starts with VIEW_NONE.
    gMatch.showCamera = 1;
    CAM_InitGame();
    EXPECT_EQ(CAM_Record().viewKind, VIEW_SHOW);
    EXPECT_EQ(std::string(LastShot()), "OpenSweepCam");
    // A progress of -1 means that no move is running. Without this check the loop below could end
    // at once and prove nothing about the path.
    ASSERT_NE(CAM_GetBlendProgress(), -1);
    const CameraState start = CAM_Current();
    EXPECT_LT(start.eyeX, -4000); // over the left-field seats
    int frames = 0;
    while (CAM_GetBlendProgress() != -1 && frames < 1000) {
        Frame();
        ++frames;
        EXPECT_GT(CAM_Current().eyeY, 400) << frames; // over the stands, not through them
    }
    EXPECT_GT(frames, 120);
    const CameraState &end = CAM_Current();
    EXPECT_GT(end.eyeX, 0);
    EXPECT_LT(end.eyeZ, 0);
    EXPECT_NEAR(end.heading, 8192, 100); // out along the centre-field line
    // Angles take 16 bits, 65536 to the turn, so the cast makes them signed: 49152, straight down
    // in the overhead view, would read as -16384, while a positive pitch looks up.
    EXPECT_GT(int16_t(end.pitch), 0);    // up at the scoreboard
}

TEST_F(CamView, TheDerbyStartsInTheBattingViewWithItsOwnOptions) {
    gMatch.playMode = PLAYMODE_DERBY;
    gGameOptions.tvCamera = 1;
    gGameOptions.pointOfView = 1;
    gGameOptions.battingView = CAMLEVEL_PRESS;
    // For the derby CAM_InitGame overrides three of the options: the TV camera goes off, the point
    // of view becomes 0 and the fielding option becomes automatic. The chosen batting view is
    // kept.
    CAM_InitGame();
    EXPECT_EQ(CAM_Record().viewKind, VIEW_BATTING);
    EXPECT_EQ(gGameOptions.tvCamera, 0);
    EXPECT_EQ(CAM_GetModeRaw(), 0);
    EXPECT_EQ(CAM_GetViewOptionRaw(1), CAMLEVEL_AUTO);
    EXPECT_EQ(CAM_GetViewOptionRaw(0), CAMLEVEL_PRESS);
}

TEST_F(CamView, TheOverheadViewMovesStraightAboveHomePlate) {
    CAM_InitGame();
    CameraState low{};
    low.eyeX = 500, low.eyeY = 300, low.eyeZ = -500;
    low.halfH = kCamHalfH, low.halfV = kCamHalfV;
    CAM_SetState(&low);
    CAM_SelectView(VIEW_OVERHEAD);
    EXPECT_EQ(CAM_Record().rate, 0x28000u);
    int frames = 0;
    while (CAM_GetBlendProgress() != -1 && frames < 1000) {
        // CAM_Frame is called directly, because Frame() would run the automatic selection first
        // and could replace the overhead view.
        CAM_Frame(1);
        ++frames;
    }
    // The move covers 65536 in steps of 3 * 256 = 768. After 85 steps it stands at 65280, just
    // short, so the 86th ends it. An unrounded 2.5 would take 640 a step and 103 frames.
    EXPECT_EQ(frames, 65536 / (3 * 256) + 1); // 2.5 a tick rounds to 3
    EXPECT_EQ(CAM_Current().eyeY, 2400);
    EXPECT_EQ(CAM_Current().eyeX, 0);
    EXPECT_EQ(CAM_Current().pitch, 65536 - 16384);
}

TEST_F(CamView, OptionsModesAndReplayCameras) {
    gGameOptions.pointOfView = 7; // from a damaged save
    gGameOptions.fieldingView = 9;
    gGameOptions.battingView = 200;
    CAM_InitGame();
    // Values past the end are cut to the highest allowed: 7 becomes mode 3, 9 becomes fielding
    // level 6 and 200 becomes batting level 4.
    EXPECT_EQ(CAM_GetModeRaw(), 3);
    EXPECT_EQ(CAM_GetViewOptionRaw(1), 6);
    EXPECT_EQ(CAM_GetViewOption(0), 4);

    CAM_SelectView(13);
    EXPECT_EQ(CAM_Record().viewKind, 0);
    CAM_Record().dirty = 0;
    // Kind 0 is already current after the bad kind 13, so choosing it again must not mark the
    // record dirty.
    CAM_SelectView(0);
    EXPECT_EQ(CAM_Record().dirty, 0u);
    // The level comes first and the option's index second, 0 for batting and 1 for fielding. Index
    // 2 names no option here and leaves the batting level at 4.
    CAM_SetViewOption(2, 2);
    EXPECT_EQ(CAM_GetViewOptionRaw(0), 4);
    CAM_SetViewOption(2, 0);
    EXPECT_EQ(CAM_Record().dirty, 1u); // the current kind's option changed
    CAM_SetViewOption(CAMLEVEL_AUTO, 1);
    CAM_SetTarget(3);
    // The raw getter returns the stored automatic setting, 5; the other one resolves it to the
    // level that CAM_SetTarget gave, 3.
    EXPECT_EQ(CAM_GetViewOption(1), 3);
    EXPECT_EQ(CAM_GetViewOptionRaw(1), 5);
    EXPECT_EQ(CAM_ViewClass(), 0);

    // Point of view 2 follows the side at bat; 0 and 1 never change.
    for (int mode = 0; mode < 4; ++mode) {
        CAM_SetMode(mode);
        gMatch.battingSideNo = 0;
        const int32_t a = CAM_Mode();
        gMatch.battingSideNo = 1;
        const int32_t b = CAM_Mode();
        // Mode 3 is the reverse of mode 2: it gives 1 while side 0 bats and 0 while side 1 does.
        EXPECT_EQ(a, mode == 0 ? 0 : mode == 1 ? 1 : mode == 2 ? 0 : 1) << mode;
        EXPECT_EQ(b, mode == 0 ? 0 : mode == 1 ? 1 : mode == 2 ? 1 : 0) << mode;
    }
    // This machine's pads follow the mode, the other machine's the alternative mode.
    CAM_SetMode(1);
    CAM_SetAltMode(0);
    PadRecord own{}, other{};
    // A device word other than zero marks this pad as the other machine's. No pad, or a record of
    // zeros, takes this machine's mode.
    other.deviceWord = 5;
    EXPECT_EQ(CAM_ModeFor(nullptr), 1);
    EXPECT_EQ(CAM_ModeFor(&own), 1);
    EXPECT_EQ(CAM_ModeFor(&other), 0);

    // Replay cameras cycle 6 -> 0; the derby has no Locked camera.
    CAM_Record().replayCamera = 6;
    CAM_ReplayCamera(1);
    EXPECT_EQ(CAM_GetReplayView(), 0);
    EXPECT_EQ(CAM_Record().viewKind, VIEW_REPLAY);
    gMatch.playMode = PLAYMODE_DERBY;
    CAM_Record().replayCamera = 5;
    CAM_ReplayCamera(1);
    EXPECT_EQ(CAM_GetReplayView(), 0);
    // Argument 2 steps backwards and 1 forwards. In the derby both pass over camera 6, so 0 goes
    // back to 5. Argument 0 returns to the fielding option, still automatic with the target 3 set
    // above.
    CAM_ReplayCamera(2);
    EXPECT_EQ(CAM_GetReplayView(), 5);
    CAM_ReplayCamera(0);
    EXPECT_EQ(CAM_GetReplayView(), 3); // the fielding option's automatic level
    CAM_LeaveReplayView();
    EXPECT_EQ(CAM_Record().viewKind, VIEW_NONE);
}

TEST_F(CamView, TheTvDirectorWaitsBeforeItCuts) {
    gGameOptions.tvCamera = 1;
    CAM_InitGame();
    CAM_Record().request = 0;
    gMatch.atBatFlag = 1;
    Frame();
    EXPECT_EQ(CAM_Record().tvCurrent, 0);
    EXPECT_EQ(std::string(LastShot()), "TVMound");
    // Frames from the view kind's change to the TV director's cut.
    const auto framesToCut = [](int32_t kind, int32_t tvKind) {
        // Example: the view changes in frame 20 and the cut comes in frame 50. The loop then
        // leaves with frame at 51, and 51 - 1 - 20 gives 30. If the view kind was not seen to
        // change, the result is -1.
        int changed = -1, frame = 0;
        for (; frame < 400 && CAM_Record().tvCurrent != tvKind; ++frame) {
            Frame();
            if (changed < 0 && CAM_Record().viewKind == kind) changed = frame;
        }
        return changed < 0 ? -1 : frame - 1 - changed;
    };
    // Contact, a ball to right field: the fielding view after the batting view's 20 ticks, the
    // TV cut 30 ticks after that.
    gMatch.atBatFlag = 0;
    // The first-base line runs along +z and fair ground has x below zero, so this point lies about
    // 7 degrees inside that line, in right field.
    gMatch.ball.landingPos = FieldPoint{-500, 0, 4000};
    EXPECT_EQ(framesToCut(VIEW_FIELDING, 1), 30);
    EXPECT_EQ(std::string(LastShot()), "TVRightField");
    // To the show view: 60 ticks on the TV shot first.
    gMatch.showCamera = 1;
    EXPECT_EQ(framesToCut(VIEW_SHOW, 4), 60);
    // Away from it with the next director's run, in the same frame.
    gMatch.showCamera = 0;
    gMatch.atBatFlag = 1;
    EXPECT_EQ(framesToCut(VIEW_BATTING, 0), 0);
    EXPECT_EQ(std::string(LastShot()), "TVMound");
}

TEST_F(CamView, TheBattersSideShotMirrorsWithTheStance) {
    CAM_InitGame();
    CameraDef *d = CAM_TvShotDef(1);
    ASSERT_NE(d, nullptr);
    // CAM_TvShotDef changes the loaded definition in place and returns a pointer to it, so the
    // values to compare with must be copied out first.
    const CameraDef original = *d;
    gMatch.batter.side = 0;
    CAM_TvShotDef(1);
    EXPECT_EQ(d->headingValue, original.headingValue);
    gMatch.batter.side = 1;
    CAM_TvShotDef(1);
    // The mirror is the centre-field line, where x = -z. A point (x, z) goes to (-z, -x) and a
    // heading h to 16384 - h, which leaves 8192, straight out to centre field, unchanged.
    EXPECT_EQ(d->headingValue, 16384 - original.headingValue);
    EXPECT_EQ(d->eye[0], -original.eye[2]);
    EXPECT_EQ(d->eye[2], -original.eye[0]);
    // Asking again with the same stance must not mirror the shot a second time, which would put it
    // back on the wrong side.
    CAM_TvShotDef(1);
    EXPECT_EQ(d->headingValue, 16384 - original.headingValue);
    gMatch.batter.side = 0;
    CAM_TvShotDef(1);
    EXPECT_EQ(d->headingValue, original.headingValue);
    EXPECT_EQ(d->eye[0], original.eye[0]);
}

TEST_F(CamView, LockedZonesHoldNearTheirBorders) {
    // A current zone of -1 means that none is held. Zone 0 is the infield, 1 to 3 run from left to
    // right field, and 4 to 6 are foul ground: past the third-base line, behind the plate and past
    // the first-base line.
    struct Case {
        int32_t x, z, current, zone;
    } cases[] = {
        {-300, 600, -1, 0},
        {-4000, 1200, -1, 1},
        {-3000, 3000, -1, 2},
        {-1200, 4000, -1, 3},
        {-500, -400, -1, 4},
        {300, 400, -1, 6},
        {400, -400, -1, 5},
        // 1,189 from (-848, 848) on the centre-field line: outfield, unless the infield holds.
        {-1689, 1689, -1, 2},
        {-1689, 1689, 0, 0},
        // 1,150 from it: infield, unless centre field holds.
        {-1661, 1661, -1, 0},
        {-1661, 1661, 2, 2},
        // Just foul of the first-base line.
        {120, 1000, -1, 6},
        {120, 1000, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CAM_LockedZone(c.x, c.z, c.current), c.zone)
            << c.x << "," << c.z << " from " << c.current;
}

TEST_F(CamView, TheLockedCameraTakesOverTheFieldingViewsAndTheTvCamera) {
    gGameOptions.fieldingView = CAMLEVEL_LOCKED;
    gGameOptions.tvCamera = 1;
    CAM_InitGame();
    gMatch.atBatFlag = 1;
    Frame();
    EXPECT_EQ(std::string(LastShot()), "BatBatter1"); // the batting view stays on the grid
    gMatch.atBatFlag = 0;
    gMatch.ball.ballPos = FieldPoint{-3000, 400, 3000};
    gMatch.ball.landingPos = FieldPoint{-3200, 0, 3200};
    // Twenty ticks of the batting view's hold and the frame that changes to fielding.
    for (int i = 0; i < 21; ++i)
        Frame();
    EXPECT_EQ(CAM_Record().viewKind, VIEW_FIELDING);
    EXPECT_EQ(std::string(LastShot()), "CenterfieldLocked");
    EXPECT_EQ(CAM_Record().lockedZone, 2);
}

TEST_F(CamView, TheReverseShotOnlyFromThePitchersPointOfView) {
    RoundPark();
    CAM_InitGame();
    gMatch.ball.ballPos = FieldPoint{-3000, 300, 3000};
    gMatch.ball.landingPos = FieldPoint{-4200, 0, 4200}; // heading for the fence
    const CameraPhaseTable &t = CAM_PhaseTable();
    // The arguments are the row of the grid, the level and the point of view. The same ball gives
    // the special shot from point of view 1 and the grid's own entry from 0. It lands 5940 units
    // out, past the fence at 5600.
    EXPECT_EQ(CAM_LevelShot(1, 2, 1), CAM_DefAt(CAM_FindDef("RevSpec1")));
    EXPECT_EQ(CAM_LevelShot(1, 2, 0), CAM_DefAt(t.grid[1][0][2]));
    // A ball that stays inside the park keeps the grid's shot.
    gMatch.ball.landingPos = FieldPoint{-2000, 0, 2000};
    EXPECT_EQ(CAM_LevelShot(1, 2, 1), CAM_DefAt(t.grid[1][1][2]));
    // Far behind the batter: from above.
    gMatch.ball.ballPos = FieldPoint{600, 300, -600};
    // The ball is about 849 units behind the plate, and the shot comes from column 4 although
    // level 1 was asked for.
    EXPECT_EQ(CAM_LevelShot(1, 1, 0), CAM_DefAt(t.grid[1][0][4]));
}

TEST_F(CamView, TheManualCameraNeverPassesAWallNorDropsBelowTheGround) {
    RoundPark();
    CAM_InitGame();
    gMatch.replayState = 1;
    CAM_Record().replayCamera = CAMLEVEL_AUTO;
    CAM_SelectView(VIEW_REPLAY);
    // Each run goes on from where the last one left the camera, so the order of the calls matters.
    // The limits are checked after every tick, not just at the end. An ASSERT that fails leaves
    // the lambda alone, and the later runs still follow.
    const auto run = [&](int32_t held, int frames) {
        gHeld = held;
        for (int i = 0; i < frames; ++i) {
            CAM_Frame(1);
            const CameraState &s = CAM_Current();
            ASSERT_GE(s.eyeY, 80);
            ASSERT_LT(vectorlength2d(s.eyeX, s.eyeZ), 5600u);
            ASSERT_LT(vectorlength2d(CAM_Record().focus.x, CAM_Record().focus.z), 5600u);
            // The focus may stray at most 80 units, 5 feet, outside the quarter where x is below
            // and z above zero.
            ASSERT_LE(CAM_Record().focus.x, 80);
            ASSERT_GE(CAM_Record().focus.z, -80);
        }
    };
    run(1, 200); // the focus out toward centre field, to the fence
    EXPECT_GT(vectorlength2d(CAM_Record().focus.x, CAM_Record().focus.z), 4000u);
    // Bits 13 and 10 change what the low direction bits do: 2 alone pulls the focus back, with bit
    // 13 it backs the camera away and with bit 10 it tilts it.
    run((1 << 13) | 2, 60);      // back away
    run((1 << 10) | 2, 200);     // tilt down as far as it goes
    run((1 << 10) | 8, 100);     // turn
    run(2, 300);                 // the focus back past home plate
    run((1 << 13) | 4 | 1, 100); // zoom in, close in
    EXPECT_EQ(CAM_Record().distance, 320);
    EXPECT_EQ(CAM_Record().zoom, 0x18000);
}

TEST_F(CamView, TheFreeCameraFollowsJoystickZeroOnceAMoveHasEnded) {
    plat::usescriptedjoysticks(true);
    plat::JoystickInfo info{"stick", 10, 2, 0};
    // 32768 is the middle of an axis that runs from 0 to 65535, so the stick starts at rest with
    // no button down.
    plat::JoystickState state{{32768, 32768, 32768, 32768, 32768, 32768}, 0, -1};
    plat::scriptjoystick(0, &info, &state);
    initjoysticks();
    CAM_InitGame();
    CameraState start{};
    start.eyeX = 100, start.eyeY = 600, start.eyeZ = 200;
    start.halfH = kCamHalfH, start.halfV = kCamHalfV;
    CAM_SetState(&start);
    CAM_Record().freeCamera = 1;
    CAM_Frame(1);
    EXPECT_EQ(CAM_Record().viewKind, VIEW_FREE);
    EXPECT_EQ(CAM_FreeState().eyeX, 100);
    // Stick right: along the heading's side (heading 0: +x).
    state.axis[0] = 65535;
    plat::scriptjoystick(0, &info, &state);
    CAM_Frame(1);
    // One tick at full deflection moves the eye by 80 units, from 100 to 180.
    EXPECT_EQ(CAM_Current().eyeX, 180);
    EXPECT_EQ(CAM_Current().eyeZ, 200);
    // Button 7 held turns instead: stick up lowers the pitch by 512.
    state.axis[0] = 32768, state.axis[1] = 0, state.buttons = 1u << 6;
    plat::scriptjoystick(0, &info, &state);
    CAM_Frame(1);
    EXPECT_EQ(CAM_Current().pitch, 65536 - 512);
    EXPECT_EQ(CAM_Current().eyeX, 180);
    // Nothing while a transition runs.
    CameraState away = CAM_Current();
    away.eyeX = 2000;
    CAM_StartTransition(away);
    const int32_t pitch = CAM_Current().pitch;
    CAM_Frame(1);
    EXPECT_EQ(CAM_Current().pitch, pitch);
    // The scripted stick is switched off and the joysticks are set up again, so that later tests
    // don't read it.
    plat::usescriptedjoysticks(false);
    initjoysticks();
}

// The ball on screen: projected through the camera's view onto a 640 x 480 picture.
bool OnScreen(const FieldPoint &p) {
    const CameraState &s = CAM_Current();
    // Folds the 16-bit angle to a signed one before scaling it, so 65024 counts as -512 and not as
    // almost a full turn.
    const auto angle = [](int32_t a) { return int16_t(a & 0xFFFF) * kR3dAngleUnit; };
    R3dView view;
    R3D_RotMatrix(&view, angle(s.pitch), angle(s.heading), 0, s.eyeX, s.eyeY, s.eyeZ, 640, 480, 0,
                  0, s.halfH * kR3dAngleUnit, s.halfV * kR3dAngleUnit);
    const R3dPoint w{double(p.x), double(p.y), double(p.z)};
    ScreenPoint sp;
    double depth;
    R3D_ProjectPoints(1, &w, view, &sp, &depth);
    // The depth test is needed because a point behind the camera can also project to coordinates
    // inside the picture.
    return depth > 0 && sp.x >= 0 && sp.x < 640 && sp.y >= 0 && sp.y < 480;
}

TEST_F(CamView, TheViewIsTheCamerasOwnProjection) {
    // A check on the check: the point the camera aims at lies mid-screen, one behind it off it.
    CameraState s{};
    s.heading = 8192, s.pitch = -2000, s.eyeX = 800, s.eyeY = 600, s.eyeZ = -800;
    s.halfH = kCamHalfH, s.halfV = kCamHalfV;
    CAM_SetState(&s);
    CameraState aim = s;
    CAM_AimAt(aim, FieldPoint{-1000, 100, 1000});
    CAM_SetState(&aim);
    EXPECT_TRUE(OnScreen(FieldPoint{-1000, 100, 1000}));
    EXPECT_FALSE(OnScreen(FieldPoint{3000, 100, -3000}));
    EXPECT_FALSE(OnScreen(FieldPoint{-1000, 100, -1000}));
}

struct Flight {
    const char *name;
    FieldPoint launch;
    double vx, vy, vz; // units a tick
    double gravity;    // units a tick squared
    int ticks;
    bool rolls; // a grounder: held to the ground, slowing
};

TEST_F(CamView, TheFieldingRowsKeepTheBallOnScreen) {
    // Gravity and duration belong together: the fly ball climbs for about 17 / 0.142 = 120 ticks
    // and falls for as long, which gives its 240.
    const Flight flights[] = {
        {"fly ball", {0, 60, 0}, -19.0, 17.0, 19.0, 0.142, 240, false},
        {"grounder", {0, 40, 0}, -8.0, 0.0, 18.0, 0.0, 150, true},
        {"home run", {0, 60, 0}, -21.0, 16.0, 23.0, 0.142, 260, false},
    };
    for (const Flight &f : flights)
        for (int mode : {0, 1})
            for (int level = 0; level < 5; ++level) {
                // Thirty combinations, each from a clean state. Levels stop at 4, which leaves out
                // the automatic and the locked setting. SetUp replaces the match, so the fielder
                // and the pointers to him must be set after it.
                TearDown();
                SetUp();
                gGameOptions.pointOfView = uint8_t(mode);
                gGameOptions.fieldingView = uint8_t(level);
                CAM_InitGame();
                gMatch.figCF = gMatch.chasers[0] = &gMatch.players[17];
                FieldPlayer &fielder = gMatch.players[17];
                fielder.posX = -2000, fielder.posZ = 2800;
                // The flight worked out ahead: the landing point and the path the catch point
                // is read from.
                std::vector<FieldPoint> path;
                double x = f.launch.x, y = f.launch.y, z = f.launch.z, vx = f.vx, vy = f.vy,
                       vz = f.vz;
                for (int t = 0; t < f.ticks; ++t) {
                    // The position is stored before the step, so the first entry is the launch
                    // point itself.
                    path.push_back(FieldPoint{int32_t(x), int32_t(y), int32_t(z)});
                    x += vx, y += vy, z += vz;
                    vy -= f.gravity;
                    // Losing 1.5 percent a tick leaves the grounder about a tenth of its speed
                    // after 150 ticks.
                    if (f.rolls) vx *= 0.985, vz *= 0.985;
                    if (y < 0) y = 0, vy = 0;
                }
                gMatch.ball.landingPos = FieldPoint{path.back().x, 0, path.back().z};
                for (int k = 0; k < kBallPathTicks; ++k) {
                    // Past the end of the flight the last point is repeated, so the whole table is
                    // filled however short the path is.
                    const FieldPoint &p = path[size_t(std::min<int>(k, int(path.size()) - 1))];
                    gMatch.ball.pathTable[k] = FixPoint{p.x * 65536, p.y * 65536, p.z * 65536};
                }
                gMatch.atBatFlag = 1;
                gMatch.ball.ballPos = f.launch;
                for (int i = 0; i < 10; ++i)
                    Frame();
                gMatch.atBatFlag = 0;
                int fielding = 0, seen = 0;
                for (const FieldPoint &p : path) {
                    // The ball moves before the frame runs, so the camera follows the same point
                    // that OnScreen then checks.
                    gMatch.ball.ballPos = p;
                    // The fielder runs for the landing point, 1.4 units a tick.
                    const double dx = gMatch.ball.landingPos.x - fielder.posX,
                                 dz = gMatch.ball.landingPos.z - fielder.posZ;
                    const double d = std::hypot(dx, dz);
                    if (d > 2)
                        fielder.posX += int32_t(dx / d * 1.4),
                            fielder.posZ += int32_t(dz / d * 1.4);
                    Frame();
                    const int32_t kind = CAM_Record().viewKind;
                    // Relies on the fielding, fielded and thrown kinds being consecutive numbers.
                    // Frames still in the batting view count neither for nor against.
                    if (kind >= VIEW_FIELDING && kind <= VIEW_THROWN) {
                        ++fielding;
                        seen += OnScreen(p);
                    }
                }
                // Guards the percentage below: a view that hardly ran could otherwise pass on a
                // handful of frames.
                ASSERT_GT(fielding, f.ticks / 2) << f.name;
                // Whole-number form of 95 percent: of 220 fielding frames at most 11 may lose the
                // ball.
                EXPECT_GE(seen * 100, fielding * 95)
                    << f.name << " level " << level << " point of view " << mode << ": " << seen
                    << " of " << fielding;
            }
}

} // namespace

namespace {

// Definitions of any words at all (a damaged or hostile file that still names its definitions
// right): every view kind plays them without a fault.
TEST_F(CamView, DefinitionsOfAnyWordsPlayWithoutAFault) {
    // A fixed seed, so a round that fails can be repeated with the same words.
    std::mt19937 rng(2026);
    for (int round = 0; round < 40; ++round) {
        TearDown();
        SetUp();
        CameraSet set = GameCameraSet();
        for (CameraDef &d : set.defs) {
            auto *words = reinterpret_cast<int32_t *>(&d);
            for (int w = 0; w < 64; ++w)
                if (rng() % 3 == 0) {
                    const uint32_t r = uint32_t(rng());
                    // About a third of the first 64 words change. Half of those take any 32-bit
                    // value and half a small one from -20 to 20, which is likelier to pass for an
                    // index or a kind and so reach further into the code.
                    words[w] = rng() % 2 ? int32_t(r) : int32_t(r % 41) - 20;
                }
        }
        // SetUp has already loaded the good definitions; they are freed before the altered set
        // takes their place.
        CAM_FreeDefs();
        ASSERT_EQ(CAM_LoadImages(CAMWRITE_DefImage(set.defs), CAMWRITE_PhaseImage(set.phase),
                                 "zgamecam.def", "zgamecam.pha"),
                  1);
        // Seven levels against a TV camera in every fifth round: 7 and 5 share no factor, so 35
        // rounds already bring each level together with the TV camera both on and off.
        gGameOptions.fieldingView = uint8_t(round % 7);
        gGameOptions.tvCamera = uint8_t(round % 5 == 0);
        CAM_InitGame();
        gMatch.chasers[0] = &gMatch.players[17];
        gMatch.throwReceiver = &gMatch.players[12];
        gMatch.ball.landingPos = FieldPoint{-3000, 0, 3000};
        // One play in 120 ticks: the pitch, contact at 20, the catch at 60, the throw at 80 and a
        // show scene from 100, which leads the selection through its view kinds. Nothing is
        // compared; getting through is the result.
        for (int t = 0; t < 120; ++t) {
            gMatch.atBatFlag = t < 20;
            gMatch.showCamera = t >= 100;
            gMatch.phaseNumber = t >= 60 ? kPhaseGotBall : 0;
            gMatch.ball.flightTicks = uint16_t(t >= 80 ? t : 0);
            gMatch.ball.ballPos = FieldPoint{-25 * t, 60 + t, 25 * t};
            Frame();
        }
        for (int32_t kind : {VIEW_OVERHEAD, VIEW_REPLAY}) {
            CAM_SelectView(kind);
            // Seven steps take the replay camera once round its cycle of 0 to 6.
            for (int c = 0; c < 7; ++c) {
                CAM_ReplayCamera(1);
                Frame();
            }
        }
    }
}

} // namespace
