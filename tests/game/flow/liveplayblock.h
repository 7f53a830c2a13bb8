// The in-game block a live play starts from: a park of the usual size, both sides on the field
// with typical ratings (each a natural at his slot), the fielders on their spots facing home,
// the batter at the plate, the game's generator seeded. Tests of the ball in play and of live
// plays step the play code from it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "game/flow/flowsupport.h"
#include "game/league/stats.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/play.h"
#include "game/play/walls.h"
#include "game/present/anim.h"
#include "game/league/options.h"
#include "game/play/playhooks.h"
#include "lib/sys/memory.h"
#include "motionfixture.h"

// A park of the usual size: 330 feet down the lines, 400 to centre, an 8-foot fence, and the
// stands close behind the plate and the foul ground.
inline constexpr WallVertex kUsualPark[] = {
    {800, -800, 128, 0},   {800, 5280, 128, 0},   {0, 5300, 128, 0},
    {-2258, 5451, 128, 0}, {-4525, 4525, 128, 0}, {-5451, 2258, 128, 0},
    {-5300, 0, 128, 0},    {-5280, -800, 128, 0}};

// A figure standing still at a point.
inline void PlaceFigure(FieldPlayer &f, const FieldPoint &at) {
    f.posX = f.targetX = at.x;
    f.posZ = f.targetZ = at.z;
    f.posY = f.targetY = 0;
    f.posFx = at.x << 16;
    f.posFz = at.z << 16;
    f.moving = 0;
}

// The block of a new half-inning's first play (the motion file loaded before).
inline void NewLivePlayBlock() {
    gMatch = MatchState{};
    MATCH_UseAreas();
    ANIM_InitFigures();
    FIELD_InitGeometry();
    WALL_SetRing(kUsualPark, int32_t(std::size(kUsualPark)));
    const uint32_t seeds[6] = {3, 1, 4, 1, 5, 9};
    GAME_SetRandState(seeds);
    RUNNER_CpuClear();
    BALL_SetFlightPointer();
    BALL_LoadTuning();
    gMatch.playMode = PLAYMODE_GAME;
    gMatch.steps = 1;
    gMatch.inning = 1;
    gMatch.battingSideNo = 1;
    FLOW_SetSides();
    for (uint8_t &side : gMatch.stats.padSide)
        side = PADSIDE_NONE;
    for (int i = 0; i < kFieldPlayers; ++i) {
        FieldPlayer &p = gMatch.players[i];
        p.slot = uint8_t(i % kSideSlots);
        p.idWord = uint32_t(p.slot) | (i >= kSideSlots ? uint32_t(ID_SIDE) : 0u);
        p.lineup = &gMatch.lineups.entries[i / kSideSlots][p.slot];
        p.figPlayer = &p;
        p.lineup->words[0] = (73u << 25) | (195u << 16); // 6 ft 1, 195 lb
        // A natural at his slot, typical ratings.
        p.lineup->words[1] = (p.lineup->words[1] & ~(15u << 13)) | (uint32_t(p.slot) << 13);
        for (const StatField *f : {&kLineupSpeed, &kLineupReaction, &kLineupArm, &kLineupFielding})
            STATS_WriteField(p.lineup->words, *f, 4);
        gMatch.lineups.playerIds[i / kSideSlots][p.slot] = int16_t(100 + p.slot);
        p.animSeq = -1;
        p.nextSeq = SEQ_NONE;
        p.stepArg = -1;
        p.strideScale = p.animBaseSpeed = p.animSpeed = p.animRate = 0x10000;
    }
    PLAY_ResetActors();
    for (int slot = SLOT_CATCHER; slot <= SLOT_RIGHT; ++slot) {
        FieldPlayer &f = gMatch.fieldingSide[slot];
        f.idWord |= ID_ACTIVE;
        PlaceFigure(f, gMatch.landmarks[slot]);
        f.heading = FIELD_HeadingTo(FIG_Position(&f), FIELD_BasePoint(0));
    }
    gMatch.figBatter = &gMatch.battingSide[0];
    gMatch.figBatter->idWord |= ID_ACTIVE;
    PlaceFigure(*gMatch.figBatter, FIELD_BasePoint(0));
    PLAY_ClearTouches();
    FIELD_ClearPlayFlags();
}

// A test of live plays: memory, the play hooks and the motion file, options without misplays
// (the plays go by the ratings and the times). Each test builds its block (NewLivePlayBlock).
class LivePlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ownMemory = !lowmemadr;
        if (ownMemory) {
            ASSERT_GT(initmemmansize(400, 8 << 20), 0);
        }
        gGameOptions = GameOptions{};
        gGameOptions.errors = 0;
        GAME_InstallPlayHooks();
        ASSERT_EQ(ANIM_LoadMotionFile(MotionFixturePath("BBMot.mot"), 0), 1);
    }
    void TearDown() override {
        ANIM_FreeMotion();
        WALL_Clear();
        gPlayHooks = PlayHooks{};
        gGameOptions = GameOptions{};
        if (ownMemory) restorememman();
    }
    bool ownMemory = false;
};
