/*
 * Draws the markers of pad-controlled players and checks by counting palette colours whether they
 * appear, and by gOffscreenFlags whether an arrow is due instead. The control pass sets the flags,
 * so it runs before the arrow pass. Marker size and arrow position are plain calculations and are
 * checked by number.
 */
#include "game/present/markers.h"

#include "figurefixture.h"

#include "game/play/padrecord.h"
#include "lib/gfx/convert.h"
#include "lib/sys/blockcopy.h"

namespace {

class Markers : public FigureTest {
protected:
    FieldPlayer &Controlled(int32_t n, int32_t x, int32_t z, PadRecord *by) {
        FieldPlayer &p = gMatch.players[n];
        p.figPlayer = &p;
        p.idWord = ID_ACTIVE | uint32_t(n % 10);
        p.posX = x, p.posY = 0, p.posZ = z;
        p.pad = by;
        return p;
    }
    // The pixel the game palette's entry turns into.
    static uint8_t Pixel(uint32_t entry) { return uint8_t(rgbtopixel(getargb(entry) & 0xFFFFFFu)); }
    PadRecord pad{};
};

TEST_F(Markers, AControlledPlayerInViewWearsHisPadsColours) {
    Controlled(0, 0, 3000, &pad);
    Controlled(1, 0, 3000, nullptr); // no pad: no marker
    gMatch.players[1].posX = 200;
    DISPLAY_DrawControlMarkers(Measured());
    EXPECT_GT(Count(Pixel(240)), 0); // pad colour 0: fill 240, outline 96
    EXPECT_GT(Count(Pixel(96)), 0);
    EXPECT_EQ(gOffscreenFlags[0], 0);
    EXPECT_EQ(gOffscreenFlags[1], 0);

    Paint(kBlank);
    pad.deviceWord = 2u << PADDEV_MODESHIFT; // fill 98, outline 99
    DISPLAY_DrawControlMarkers(Measured());
    EXPECT_EQ(Count(Pixel(240)), 0);
    EXPECT_GT(Count(Pixel(98)), 0);
}

TEST_F(Markers, BehindTheCameraOrNearAnEdgeTheMarkerGivesWayToAnArrow) {
    // The marker point stands 140 units up; at depth 3,000 the view puts x = -320 on column 16
    // and x = -325 on column 15.
    struct Case {
        int32_t x, z;
        uint8_t offscreen;
    } cases[] = {{-320, 3000, 0}, {-325, 3000, 1}, {0, -3000, 1}, {0, 2, 1}};
    for (const Case &c : cases) {
        // The same player is moved from case to case. In the last he is ahead of the camera, but a
        // depth of 2 is too near for a marker.
        Controlled(0, c.x, c.z, &pad);
        DISPLAY_DrawControlMarkers(Measured());
        EXPECT_EQ(gOffscreenFlags[0], c.offscreen) << c.x << " " << c.z;
    }

    Art(0, "arr0", Solid(30));
    Controlled(0, 0, -3000, &pad);
    DISPLAY_DrawControlMarkers(Measured());
    Paint(kBlank);
    // The flag set above still stands; only the play mode differs between the two calls, and the
    // derby shows no arrow.
    gMatch.playMode = PLAYMODE_DERBY;
    DISPLAY_DrawOffscreenMarkers(Measured());
    EXPECT_EQ(Count(30), 0);
    gMatch.playMode = PLAYMODE_GAME;
    DISPLAY_DrawOffscreenMarkers(Measured());
    EXPECT_GT(Count(30), 0);
}

TEST_F(Markers, TheSizeFollowsTheDepthWithinItsLimits) {
    const R3dView v = Measured();                     // vertical focal length 600
    EXPECT_EQ(DISPLAY_MarkerSize(v, 1300.0), 38337);  // 1,300 x 17,694 / 600
    EXPECT_EQ(DISPLAY_MarkerSize(v, 1200.0), 0x8CCC); // 35,388 would be below 0.55
    EXPECT_EQ(DISPLAY_MarkerSize(v, 100.0), 0x8CCC);
    EXPECT_EQ(DISPLAY_MarkerSize(v, 3000.0), 88470);
    // The upper limit is 2.4 in 16.16 fixed point: 2.4 x 65,536 = 157,286 = 0x26666.
    EXPECT_EQ(DISPLAY_MarkerSize(v, 1e6), 0x26666);
}

// Offsets count from the centre, so the limits are 320 - 20 = 300 and 240 - 20 = 220. The
// direction is scaled to the limit it meets first: (400, 100) shrinks by 300 / 400 to (300, 75). A
// slight slant is dropped, (-100, 5) giving 0 rather than 15, and a zero offset gives the top
// edge.
TEST_F(Markers, TheArrowSitsTwentyPixelsInsideTheEdgeTowardsThePlayer) {
    struct Case {
        int32_t h, v;
        ScreenPoint at;
    } cases[] = {
        {100, 0, {300, 0}},     {-100, 5, {-300, 0}},  {3, -50, {0, -220}},       {0, 0, {0, -220}},
        {100, 100, {220, 220}}, {400, 100, {300, 75}}, {-400, -100, {-300, -75}},
    };
    for (const Case &c : cases) {
        const ScreenPoint p = DISPLAY_EdgePoint(c.h, c.v, 640, 480);
        EXPECT_EQ(p.x, c.at.x) << c.h << "," << c.v;
        EXPECT_EQ(p.y, c.at.y) << c.h << "," << c.v;
    }
}

} // namespace
