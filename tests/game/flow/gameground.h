// What every test that steps a game stands on: the virtual clock, a memory manager of the test's
// own (unless one is running already), the 100 Hz timer and the data set's motion files. A
// fixture calls Enter from SetUp (under ASSERT_NO_FATAL_FAILURE) and Leave last in TearDown,
// which undoes Enter in reverse.
#pragma once

#include <gtest/gtest.h>

#include "game/league/options.h"
#include "game/league/stock.h"
#include "game/play/matchstate.h"
#include "game/play/play.h"
#include "game/play/playhooks.h"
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

// A fresh in-game block with both sides' figures on the field, each knowing its own side, slot
// and lineup entry, and no pad seated: the block the at-bat states are run on one by one.
inline void FieldBothSides() {
    gPlayHooks = PlayHooks{};
    gGameOptions = GameOptions{};
    gMatch = MatchState{};
    MATCH_UseAreas();
    FIELD_InitGeometry();
    for (int i = 0; i < kFieldPlayers; ++i) {
        FieldPlayer &p = gMatch.players[i];
        p.figPlayer = &p;
        p.slot = uint8_t(i % kSideSlots);
        p.idWord = uint32_t(p.slot) | (i >= kSideSlots ? uint32_t(ID_SIDE) : 0u);
        p.lineup = &gMatch.lineups.entries[i / kSideSlots][p.slot];
    }
    for (uint8_t &side : gMatch.stats.padSide)
        side = PADSIDE_NONE;
}
