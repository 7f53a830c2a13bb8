/*
 * Checks the ground geometry and the helpers built on it: the landmark table, base and heading
 * lookups, the choice of nearest fielder, turned offsets, and the umpires' places and calls. The
 * tests work on the global gMatch, which the fixture prepares before each one, filling the
 * landmarks first and then standing the players on them. Expected positions are mostly read back
 * from that table, so the literal values in the table's own test anchor the rest. An umpire's call
 * is checked in two stages: the call picks an umpire and a sequence, and the sound and text follow
 * when his animation is finished.
 */
#include "game/play/field.h"

#include <gtest/gtest.h>

#include <cstring>

#include "playfixture.h"

namespace {

class Field : public ::testing::Test {
protected:
    void SetUp() override {
        StartPlayFixture();
        // Must run before the loop below, which copies the players' positions out of the landmarks
        // this fills.
        FIELD_InitGeometry();
        gMatch.battingSideNo = 1;
        gMatch.fieldingSide = &gMatch.players[0];
        gMatch.battingSide = &gMatch.players[kSideSlots];
        // The modulo gives both sides the same slots and spots: player kSideSlots + 4 gets slot 4
        // and stands on landmark 4, just where fielder 4 stands.
        for (int i = 0; i < kFieldPlayers; ++i) {
            gMatch.players[i].slot = uint8_t(i % kSideSlots);
            const FieldPoint &spot = gMatch.landmarks[i % kSideSlots];
            gMatch.players[i].posX = spot.x;
            gMatch.players[i].posZ = spot.z;
        }
    }
    void TearDown() override { StopPlayFixture(); }
    static void Place(FigureHead &f, int32_t x, int32_t z) {
        f.posX = x;
        f.posY = 0;
        f.posZ = z;
    }
};

TEST_F(Field, LandmarkTable) {
    // (x, z) of every entry the geometry fills, as the field's layout gives them.
    const int32_t expected[36][2] = {
        {144, -144},   {-672, 672},   {-480, 2000},  {-1600, 1600}, {-2080, 1024}, {-2000, 480},
        {-4400, 1024}, {-3280, 3280}, {-1024, 4400}, {208, -240},   {-560, -560},  {560, 560},
        {-160, -160},  {160, 160},    {-240, -240},  {240, 240},    {-40, -40},    {40, 40},
        {-10, 10},     {-20, 1420},   {-1440, 1440}, {-1420, 20},   {-10, 10},     {86, -86},
        {76, 1516},    {-1536, 1536}, {-1516, -76},  {86, -86},     {192, -192},   {120, 1560},
        {-1680, 1420}, {-1560, -120}, {777, 777},    {-84, 1420},   {-1440, 1344}, {-1356, 20},
    };
    // The marker goes in before a second run of the geometry, so finding 777 still in entry 32
    // proves that the run skips that entry.
    gMatch.landmarks[32] = FieldPoint{777, 0, 777}; // the pitcher's landing point is left alone
    FIELD_InitGeometry();
    for (int i = 0; i < 36; ++i) {
        EXPECT_EQ(gMatch.landmarks[i].x, expected[i][0]) << i;
        EXPECT_EQ(gMatch.landmarks[i].y, 0) << i;
        EXPECT_EQ(gMatch.landmarks[i].z, expected[i][1]) << i;
    }
}

// The limit of 40 applies to each axis by itself and is inclusive. From first base at (-20, 1420),
// the corner (20, 1460) is 40 off on both axes and still reads 1, while (21, 1420) is 41 off on
// one axis and reads 15, the answer for no base.
TEST_F(Field, BaseSquareAtFortyUnits) {
    struct Case {
        int32_t x, z;
        int32_t base;
    } cases[] = {
        {-20, 1420, 1},         {-20 + 40, 1420 + 40, 1}, {-20 - 40, 1420 - 40, 1},
        {-20 + 41, 1420, 15},   {-20, 1420 - 41, 15},     {-1440 + 40, 1440 - 40, 2},
        {-1420 - 40, 20, 3},    {-1420, 20 + 41, 15},     {-10, 10, 4}, // home reads as 4
        {-10 + 40, 10 + 40, 4}, {-10 + 41, 10, 15},       {-700, 700, 15},
    };
    FigureHead f{};
    for (const Case &c : cases) {
        Place(f, c.x, c.z);
        EXPECT_EQ(FIELD_BaseAt(&f), c.base) << c.x << "," << c.z;
    }
    EXPECT_EQ(FIELD_BaseAt(nullptr), 15);
}

// A full turn is 1024 steps, with 0 along +z and the count growing towards -x, so each 45 degrees
// adds 128.
TEST_F(Field, HeadingsOfTheCompassPoints) {
    // Starting away from the origin makes the test fail if a heading is taken from absolute
    // coordinates instead of the difference between the points.
    const FieldPoint from{500, 0, 500};
    struct Case {
        int32_t dx, dz, heading;
    } cases[] = {
        {0, 100, 0},    {-100, 100, 128}, {-100, 0, 256}, {-100, -100, 384},
        {0, -100, 512}, {100, -100, 640}, {100, 0, 768},  {100, 100, 896},
    };
    for (const Case &c : cases) {
        const FieldPoint to{from.x + c.dx, 0, from.z + c.dz};
        EXPECT_EQ(FIELD_HeadingTo(from, to), c.heading) << c.dx << "," << c.dz;
    }
}

TEST_F(Field, NearestFielder) {
    // Near the second-base spot the second baseman (slot 3) is nearest.
    EXPECT_EQ(PLAY_NearestFielder(FieldPoint{-1590, 0, 1590}, 0), &gMatch.players[3]);
    // Far beyond every fielder nobody is nearer than the start distance: the catcher.
    EXPECT_EQ(PLAY_NearestFielder(FieldPoint{-40000, 0, 40000}, 0), &gMatch.players[0]);
    // With every fielder on a pad and the skip flag set: the catcher, whatever the point.
    PadRecord pad{};
    // These nine are the fielders. The last argument decides whether their pads matter: 1 passes
    // over a fielder who has one, 0 ignores pads.
    for (int s = 0; s < 9; ++s)
        gMatch.players[s].pad = &pad;
    EXPECT_EQ(PLAY_NearestFielder(FieldPoint{-1590, 0, 1590}, 1), &gMatch.players[0]);
    EXPECT_EQ(PLAY_NearestFielder(FieldPoint{-1590, 0, 1590}, 0), &gMatch.players[3]);
    // Only the right fielder left to the computer: he is taken even from far away.
    gMatch.players[8].pad = nullptr;
    // He stands on landmark 8 at (-1024, 4400), some 2,870 units away, yet he wins over the second
    // baseman 14 units from the point, who has a pad.
    EXPECT_EQ(PLAY_NearestFielder(FieldPoint{-1590, 0, 1590}, 1), &gMatch.players[8]);
}

TEST_F(Field, RotateAddTurnsMirrorsAndStandsOnTheMound) {
    FieldPoint out{1000, 0, 1000};
    PLAY_RotateAdd(out, FieldPoint{100, 5, 0}, 256, 0); // a quarter turn: x goes to z
    EXPECT_EQ(out.x, 1000);
    EXPECT_EQ(out.z, 1100);
    EXPECT_EQ(out.y, 5);
    out = FieldPoint{1000, 0, 1000};
    // The last argument mirrors the offset's x before the turn, so 100 becomes -100 and the
    // quarter turn takes z from 1000 down to 900.
    PLAY_RotateAdd(out, FieldPoint{100, 0, 0}, 256, 1);
    EXPECT_EQ(out.z, 900);
    out = FieldPoint{-685, 0, 685 - 100};
    // The offset has no height of its own, so the 22 comes from the ground at the point arrived
    // at, (-685, 685). On the flat ground of the first case only the offset's 5 was added.
    PLAY_RotateAdd(out, FieldPoint{0, 0, 100}, 0, 0); // onto the rubber: 22 units up
    EXPECT_EQ(out.z, 685);
    EXPECT_EQ(out.y, 22);
}

TEST_F(Field, UmpiresTakeTheirSpotsFacingThePitcher) {
    PLAY_ResetUmpires();
    for (int i = 0; i < kUmpires; ++i) {
        const FigureRecord &u = gMatch.umpires[i];
        EXPECT_EQ(u.posX, gMatch.landmarks[28 + i].x) << i;
        EXPECT_EQ(u.posZ, gMatch.landmarks[28 + i].z) << i;
        EXPECT_EQ(u.umpActive, 1) << i;
        EXPECT_EQ(u.animSeq, 133) << i;
        EXPECT_EQ(u.animFrame, 74) << i;
        EXPECT_EQ(u.heading, FIELD_HeadingTo(gMatch.landmarks[28 + i], gMatch.landmarks[1]));
    }
    PLAY_PlateUmpireSet();
    EXPECT_EQ(gMatch.umpires[0].animSeq, 129);
    EXPECT_TRUE(gMatch.umpires[0].umpActive & UMP_STANCEBIT);
    // The 7 is a marker: it survives only if a second set, with the stance bit already on, leaves
    // the sequence alone instead of restarting it.
    gMatch.umpires[0].animSeq = 7;
    PLAY_PlateUmpireSet(); // already in his stance
    EXPECT_EQ(gMatch.umpires[0].animSeq, 7);
    PLAY_PlateUmpireRelease();
    EXPECT_EQ(gMatch.umpires[0].animSeq, 133);
    EXPECT_FALSE(gMatch.umpires[0].umpActive & UMP_STANCEBIT);
}

// An out is called with the ball held 300 away but not with it loose and still at 400. A safe call
// changes from the close sign, 132, to the clear one, 131, somewhere between 150 and 250 units.
// Look-ahead can alter the choice: a ball 250 away closing at 20 units a tick covers 240 in its 12
// ticks, which leaves 10 and makes the play close.
TEST_F(Field, UmpireCallsByTheBallsDistance) {
    FieldPlayer *runner = &gMatch.players[kSideSlots + 4];
    FieldPlayer *holder = &gMatch.players[2];
    struct Case {
        const char *what;
        int32_t base, safe;
        bool held;      // a fielder holds the ball (no look-ahead)
        int32_t bx, bz; // ball position relative to the base
        int32_t vx, vz; // ball velocity, 16.16 units a tick
        uint16_t ticksLeft;
        uint8_t outs, suppressed;
        int umpire;  // the umpire who calls, -1 none
        int32_t seq; // his sequence
    } cases[] = {
        {"held 300 away: out", 1, 0, true, 300, 0, 0, 0, 0, 0, 0, 1, 130},
        {"loose 400 away, not coming", 1, 0, false, 400, 0, 0, 0, 20, 0, 0, -1, 0},
        {"loose 400 away, arriving", 1, 0, false, 400, 0, -20 << 16, 0, 20, 0, 0, 1, 130},
        {"safe, close play", 2, 1, true, 150, 0, 0, 0, 0, 0, 0, 2, 132},
        {"safe, clear", 3, 1, true, 250, 0, 0, 0, 0, 0, 0, 3, 131},
        {"safe, look-ahead inside 16", 3, 1, false, 250, 0, -20 << 16, 0, 12, 0, 0, 3, 132},
        {"home is the plate umpire's", 4, 0, true, 0, 0, 0, 0, 0, 0, 0, 0, 130},
        {"three outs", 1, 0, true, 0, 0, 0, 0, 0, 3, 0, -1, 0},
        {"calls suppressed", 1, 0, true, 0, 0, 0, 0, 0, 0, 1, -1, 0},
        {"base 0", 0, 0, true, 0, 0, 0, 0, 0, 0, 0, -1, 0},
        {"base above 4", 5, 0, true, 0, 0, 0, 0, 0, 0, 0, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's call, so an umpire still at -1 afterwards was not used.
        for (FigureRecord &u : gMatch.umpires)
            u.animSeq = -1;
        // Base n is landmark 18 + n, with home's coordinates at both 18 and 22. Base 5 borrows
        // first base merely to give the ball a position; the call below still receives 5.
        const FieldPoint &bp = gMatch.landmarks[18 + (c.base >= 0 && c.base <= 4 ? c.base : 1)];
        gMatch.ball.ballPos = FieldPoint{bp.x + c.bx, 48, bp.z + c.bz};
        gMatch.ball.velFx = FixPoint{c.vx, 0, c.vz};
        gMatch.ball.ticksLeft = c.ticksLeft;
        gMatch.ballHolder = c.held ? holder : nullptr;
        gMatch.outs = c.outs;
        gMatch.play.callSuppressed = c.suppressed;
        UMP_BaseCall(runner, c.base, c.safe);
        for (int u = 0; u < kUmpires; ++u) {
            // Bases 1 to 3 belong to the umpire of the same number and base 4 to umpire 0. A case
            // with -1 matches nobody, so all the umpires must be untouched.
            if (u == c.umpire) {
                EXPECT_EQ(gMatch.umpires[u].animSeq, c.seq) << u;
                EXPECT_EQ(gMatch.umpires[u].stepFn, c.safe ? UMP_SafeStep : UMP_OutStep);
                EXPECT_EQ(gMatch.umpires[u].stepArg, 12);
            } else {
                EXPECT_EQ(gMatch.umpires[u].animSeq, -1) << u;
            }
        }
    }
}

TEST_F(Field, OutAndSafeCallsShowOnce) {
    FieldPlayer *runner = &gMatch.players[kSideSlots + 4];
    gMatch.ballHolder = &gMatch.players[2];
    // Landmark 19 is first base, so the ball is at the bag and distance cannot hold back the call.
    gMatch.ball.ballPos = gMatch.landmarks[19];
    UMP_BaseCall(runner, 1, 0);
    EXPECT_FALSE(runner->playFlags & PF_OUTSHOWN);
    // The call itself only sets up the sequence and its step. The sound, text and posted number
    // appear once the step has run, after which stepFn is null again.
    FinishAnimation(gMatch.umpires[1]); // the call's frame passes
    EXPECT_EQ(gPlayRecord.lastSound, 116);
    EXPECT_STREQ(gPlayRecord.callText, "Out");
    EXPECT_EQ(gPlayRecord.lastPosted, 13);
    EXPECT_EQ(gMatch.umpires[1].stepFn, nullptr);
    // A second out call while the umpire still plays his out sign marks the runner's out shown.
    gMatch.umpires[1].figFlags = 0;
    UMP_BaseCall(runner, 1, 0);
    EXPECT_TRUE(runner->playFlags & PF_OUTSHOWN);

    gMatch.ball.ballPos = gMatch.landmarks[20];
    UMP_BaseCall(runner, 2, 1);
    FinishAnimation(gMatch.umpires[2]);
    EXPECT_EQ(gPlayRecord.lastSound, 117);
    EXPECT_STREQ(gPlayRecord.callText, "Safe");

    // A fresh player is needed, since the runner above already carries PF_OUTSHOWN. The sound
    // count is cumulative, so it is compared with its value before the two calls, of which only
    // one may add a sound.
    FieldPlayer *other = &gMatch.players[kSideSlots + 5];
    const int32_t before = gPlayRecord.sounds;
    PLAY_ShowOut(other);
    PLAY_ShowOut(other);
    EXPECT_EQ(gPlayRecord.sounds, before + 1);
    EXPECT_TRUE(other->playFlags & PF_OUTSHOWN);
}

} // namespace
