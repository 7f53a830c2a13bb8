// The ball in play, as the announcer and the ball code see it: the field zone of a ground point
// and the announcement of a batted ball.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

// Field zones of FLOW_ClassifyHitLocation. The angle A runs from 128 along the +z foul line
// through 256 (straight away) to 384 along the -x foul line; D is the ground distance from
// home plate in field units.
enum : int32_t {
    ZONE_DEEP_MIDDLE = 0,  // beyond 2,160, 210 <= A < 302
    ZONE_DEEP_Z = 1,       // beyond 2,160, A < 210
    ZONE_DEEP_X = 2,       // beyond 2,160, A >= 302
    ZONE_SHORT_Z = 3,      // A < 190
    ZONE_MID_Z = 4,        // 190 <= A < 256
    ZONE_SHORT_X = 5,      // A >= 322
    ZONE_MID_X = 6,        // 256 <= A < 322
    ZONE_LINE = 7,         // within 12 of a foul line
    ZONE_UP_MIDDLE = 8,    // straight away (240 < A < 272), or short of 800 in 190 < A < 322
    ZONE_NEAR_PLATE = 9,   // within 448 of home, any kind but a ground ball
    ZONE_WALL = 10,        // headed into or over a stadium wall
    ZONE_BEHIND = -1,      // behind the plate on the -x side, or a grounder within 448 in fair
    ZONE_FOUL = -3,        // foul territory in the open
    ZONE_FOUL_WALL = -4,   // foul territory, a stadium object in the way
};

// The zone of the ground point (x, z); with keep non-zero the last zone without working anything
// out. Every answer is kept as the last zone (gMatch.lastZone).
int32_t FLOW_ClassifyHitLocation(int32_t x, int32_t z, int32_t keep);

// The announcer's word on the ball just hit (once, at contact): a bunt, a long ball, or the
// ball's zone and flight.
void FLOW_AnnounceContact();

// At contact, once the ball is launched: the catcher faces the field, the fielders get their
// jobs and the runners decide (state 16's own order; the live-play tests start plays with it).
void FLOW_SendFieldersAndRunners();
