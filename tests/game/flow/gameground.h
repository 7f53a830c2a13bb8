// What every test that steps a game stands on: the virtual clock, a memory manager of the test's
// own (unless one is running already), the 100 Hz timer and the data set's motion files. A
// fixture calls Enter from SetUp (under ASSERT_NO_FATAL_FAILURE) and Leave last in TearDown,
// which undoes Enter in reverse.
#pragma once

#include <gtest/gtest.h>

#include "game/league/stock.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "motionfixture.h"
#include "platform/clock.h"

class GameGround {
public:
    void Enter() {
        plat::usevirtualclock(true);
        ownMemory = !lowmemadr;
        if (ownMemory) {
            ASSERT_GT(initmemauto(200), 0);
        }
        inittimer(100);
        LEAGUE_SetPathHook(MotionFixturePath);
    }
    void Leave() {
        LEAGUE_SetPathHook(nullptr);
        deinittimer();
        if (ownMemory) restorememman();
        plat::usevirtualclock(false);
    }

private:
    bool ownMemory = false;
};
