#include "game/flow/pads.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "../play/playfixture.h"
#include "game/flow/joydevice.h"
#include "game/flow/viewanswers.h"
#include "game/ingame/overlay.h"
#include "game/ingame/strategymenus.h"
#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/play/pitch.h"
#include "game/play/playhooks.h"
#include "game/present/scene.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/mainwindowfixture.h"
#include "platform/joystick.h"

namespace {

class Pads : public ::testing::Test {
protected:
    void SetUp() override {
        plat::usescriptedjoysticks(true);
        JOY_Reset();
        for (auto &k : keydowntable)
            k.store(0);
        gGameOptions.networkLink = 0;
        CTRL_SetInputFlag(0);
        ViewAnswers(0, 0, 0);
        gMatch = MatchState{};
        CTRL_ResetPads();
    }
    void TearDown() override {
        for (auto &k : keydowntable)
            k.store(0);
        plat::usescriptedjoysticks(false);
        JOY_Reset();
    }
    static PadRecord Slot(uint16_t held, uint16_t pressed = 0, int32_t configuration = 0,
                          uint8_t kind = 0) {
        PadRecord p{};
        p.held = held;
        p.pressed = pressed;
        p.configuration = uint16_t(configuration);
        p.buttonMap = PAD_ButtonMapFor(configuration);
        p.controlKind = kind;
        return p;
    }
};

TEST_F(Pads, ButtonMaps) {
    const uint32_t *keyboard = PAD_ButtonMapFor(0);
    const uint32_t *one = PAD_ButtonMapFor(1);
    const uint32_t *three = PAD_ButtonMapFor(3);
    EXPECT_EQ(PAD_ButtonMapFor(2), keyboard);
    EXPECT_EQ(PAD_ButtonMapFor(4), keyboard);
    EXPECT_EQ(PAD_ButtonMapFor(7), one);
    EXPECT_EQ(PAD_ButtonMapFor(-1), one);
    // Configuration 1 differs from the keyboard only in words 11 and 12.
    for (int w = 0; w < 30; ++w) {
        if (w == 11 || w == 12) continue;
        EXPECT_EQ(one[w], keyboard[w]) << w;
    }
    EXPECT_EQ(keyboard[11], 0x1200u);
    EXPECT_EQ(one[11], 0x200u);
    EXPECT_EQ(keyboard[12], 0x1400u);
    EXPECT_EQ(one[12], 0x1000u);
    const uint32_t thirdExpected[30] = {0x40, 0xa0, 0x80, 0x100,  0x3000, 0x10, 0x40, 0x20,
                                        0x40, 0x1,  0x2,  0x1200, 0x1400, 0x10, 0x20, 0x10,
                                        0x20, 0x10, 0x40, 0x200,  0x400,  0x20, 0x10, 0x11,
                                        0x20, 0x8,  0x4,  0x1000, 0x2000, 0x10};
    for (int w = 0; w < 30; ++w)
        EXPECT_EQ(three[w], thirdExpected[w]) << w;
}

TEST_F(Pads, DirectionsBasesAndChoices) {
    const int32_t directions[16] = {8, 0, 4, 8, 2, 1, 3, 8, 6, 7, 5, 8, 8, 8, 8, 8};
    for (uint16_t n = 0; n < 16; ++n) {
        PadRecord p = Slot(uint16_t(0x30 | n));
        EXPECT_EQ(PAD_SlotDirection(&p), directions[n]) << n;
    }
    EXPECT_EQ(PAD_SlotDirection(nullptr), 8);
    EXPECT_EQ(PAD_Direction(nullptr), 8);

    struct BaseCase {
        uint16_t held, pressed;
        int32_t base;
    } bases[] = {
        {PAD_RIGHT, 0, 1},
        {PAD_UP, 0, 2},
        {PAD_LEFT, 0, 3},
        {PAD_DOWN, 0, 0},
        {PAD_RIGHT | PAD_UP, 0, 1},
        {0, 0, 15},
        {PAD_UP | PAD_DOWN, 0, 2},
        {PAD_UP, PAD_LEFT, 3}, // a newly pressed stick wins over the held one
        {PAD_UP, 0x10, 2},     // pressed without a stick: the held one
    };
    for (const BaseCase &c : bases) {
        PadRecord p = Slot(c.held, c.pressed);
        EXPECT_EQ(PAD_Base(&p), c.base) << c.held << " " << c.pressed;
    }
    EXPECT_EQ(PAD_Base(nullptr), 15);

    // Choices: position by the stick, unchanged with 0x800, + 5 without.
    struct ChoiceCase {
        uint16_t held;
        int32_t choice;
    } choices[] = {
        {0x800, 0},
        {0x800 | PAD_UP, 2},
        {0x800 | PAD_DOWN, 1},
        {0x800 | PAD_RIGHT, 6},
        {0x800 | PAD_LEFT, 7},
        {0, 5},
        {PAD_UP, 3},
        {PAD_DOWN, 8},
        {PAD_RIGHT, 9},
        {PAD_LEFT, 4},
        {PAD_UP | PAD_LEFT, 3}, // up comes first
    };
    for (const ChoiceCase &c : choices) {
        PadRecord p = Slot(c.held);
        EXPECT_EQ(PAD_DirChoice(&p), c.choice) << c.held;
    }
    EXPECT_EQ(PAD_DirChoice(nullptr), 13);
    // A left-handed pitcher swaps 6 and 7.
    gMatch.figPitcher = &gMatch.players[1];
    gMatch.players[1].lineup = &gMatch.lineups.entries[0][0];
    gMatch.lineups.entries[0][0].words[1] |= 1u << 20;
    PadRecord right = Slot(0x800 | PAD_RIGHT), left = Slot(0x800 | PAD_LEFT);
    EXPECT_EQ(PAD_DirChoice(&right), 7);
    EXPECT_EQ(PAD_DirChoice(&left), 6);

    // A figure points at a base by its own pad.
    FieldPlayer f{};
    PadRecord p = Slot(PAD_LEFT);
    f.pad = &p;
    EXPECT_EQ(PAD_FigurePointsAtBase(&f, 3), 1);
    EXPECT_EQ(PAD_FigurePointsAtBase(&f, 2), 0);
    EXPECT_EQ(PAD_FigurePointsAtBase(&f, 15), 1);
    EXPECT_EQ(PAD_FigurePointsAtBase(nullptr, 15), 1);
    EXPECT_EQ(PAD_FigurePointsAtBase(nullptr, 1), 0);
    EXPECT_EQ(PAD_FigureBase(&f), 3);
}

TEST_F(Pads, TheDiamondSeenFromTheFarEnd) {
    ViewAnswers(1, 0, 0);
    struct BaseCase {
        uint16_t held;
        int32_t base;
    } bases[] = {{PAD_RIGHT, 3}, {PAD_UP, 0}, {PAD_LEFT, 1}, {PAD_DOWN, 2}, {0, 15}};
    for (const BaseCase &c : bases) {
        PadRecord p = Slot(c.held);
        EXPECT_EQ(PAD_Base(&p), c.base) << c.held;
    }
    // Right and left change their choices, and the pitcher's hand swaps them back.
    PadRecord right = Slot(0x800 | PAD_RIGHT), left = Slot(0x800 | PAD_LEFT),
              up = Slot(0x800 | PAD_UP);
    EXPECT_EQ(PAD_DirChoice(&right), 7);
    EXPECT_EQ(PAD_DirChoice(&left), 6);
    EXPECT_EQ(PAD_DirChoice(&up), 2);
    gMatch.figPitcher = &gMatch.players[1];
    gMatch.players[1].lineup = &gMatch.lineups.entries[0][0];
    gMatch.lineups.entries[0][0].words[1] |= 1u << 20;
    EXPECT_EQ(PAD_DirChoice(&right), 6);
    // The fielding throw's two sides change places.
    PadRecord first = Slot(0x200), second = Slot(0x400);
    EXPECT_EQ(PAD_Query(&first, 4, 63), 1);
    EXPECT_EQ(PAD_Query(&second, 4, 62), 1);
    // A pad of the other machine follows the other machine's camera.
    PadRecord remote = Slot(PAD_RIGHT);
    remote.deviceWord = 5;
    EXPECT_EQ(PAD_Base(&remote), 1);

    // The stick relative to the camera: off-line less its sector, in a network game turned half
    // round for a pad that sees the diamond from the far end.
    FieldPlayer f{};
    PadRecord p = Slot(PAD_UP);
    f.pad = &p;
    ViewAnswers(1, 0, 2);
    EXPECT_EQ(PAD_ViewDirection(&f), 6);
    gMatch.networkGame = 1;
    EXPECT_EQ(PAD_ViewDirection(&f), 4);
    ViewAnswers(0, 0, 2);
    EXPECT_EQ(PAD_ViewDirection(&f), 0);
    p.held = 0;
    EXPECT_EQ(PAD_ViewDirection(&f), 8);
    gMatch.networkGame = 0;
    ViewAnswers(0, 0, 0);
}

TEST_F(Pads, FamilyOneActions) {
    struct Case {
        uint16_t held, pressed;
        uint8_t kind;
        int32_t action;
        int32_t answer;
    } cases[] = {
        {0x20, 0x20, 0, 1, 1},    {0x20 | PAD_UP, 0x20, 0, 1, 1},
        {0x30, 0x20, 0, 1, 0},    {0xa0, 0, 0, 2, 1},
        {0x80, 0, 0, 2, 0},       {0x600, 0, 0, 3, 1},
        {0x200, 0, 0, 3, 1},      {0x1000, 0, 0, 3, 0},
        {0x600, 1, 0, 4, 1},      {0x600, 0x800, 0, 9, 1},
        {0x400, 2, 0, 10, 1},     {0x400, 4, 0, 13, 1},
        {0x200, 4, 0, 14, 1},     {0x200, 2, 0, 17, 1},
        {0x200, 0x800, 0, 18, 1}, {0x200, 0x800, 0, 19, 1},
        {0x400, 0x800, 0, 20, 1}, {0x400, 0x10, 0, 21, 1},
        {0x1000, 0, 0, 22, 1},    {0x200, 0, 0, 22, 0},
        {0x200, 0, 3, 22, 1},     {0x1000, 8, 0, 25, 1},
        {0x2000, 0x40, 0, 34, 1}, {0x2000, 0x10, 0, 35, 1},
        {0x200, 1, 0, 37, 0},     {0x200, 1, 3, 37, 1},
        {0x400, 2, 3, 43, 1},     {0, 0x10, 0, 44, 1},
        {0, 0x30, 0, 44, 0},      {0, 0x800, 0, 47, 1},
        {0, 0x80, 0, 48, 1},      {0, 0x100, 0, 49, 1},
        {0, 0x870, 0, 50, 0x870}, {0, 0x20, 0, 50, 0x20},
        {0, 0x20, 0, 51, 0},      {0, 0x20, 0, 0, 0},
    };
    for (const Case &c : cases) {
        PadRecord p = Slot(c.held, c.pressed, 0, c.kind);
        EXPECT_EQ(PAD_Query(&p, 1, c.action), c.answer)
            << "action " << c.action << " held " << c.held << " pressed " << c.pressed;
    }
    PadRecord p = Slot(0, 0x10);
    EXPECT_EQ(PAD_Query(nullptr, 1, 44), 0);
    EXPECT_EQ(PAD_Query(&p, 0, 44), 0);
    EXPECT_EQ(PAD_Query(&p, 6, 44), 0);
    // Action 49 only for a slot of this machine.
    PadRecord remote = Slot(0, 0x100);
    remote.deviceWord = 5;
    EXPECT_EQ(PAD_Query(&remote, 1, 49), 0);
}

TEST_F(Pads, ActionsByConfiguration) {
    // Family 5's swing, bunt and the runner orders, and family 3's, read the map of the slot's
    // configuration.
    struct Case {
        int32_t configuration;
        uint16_t held;
        int32_t family, action, answer;
    } cases[] = {
        {0, 0x800, 5, 65, 1},
        {3, 0x10, 5, 65, 1},
        {3, 0x800, 5, 65, 0},
        {0, 0x840, 5, 65, 1},
        {0, 0xA00, 5, 65, 0},
        {0, 0x40, 5, 66, 1},
        {3, 0x20, 5, 66, 1},
        {0, 0x10, 5, 67, 1},
        {3, 0x10, 5, 67, 0},
        {3, 0x11, 5, 67, 1},
        {0, 0x44, 5, 68, 1},
        {0, 0x41, 5, 68, 1},
        {0, 0x50, 5, 68, 0},
        {0, 0x1200, 5, 71, 1},
        {1, 0x200, 5, 71, 1},
        {1, 0x1200, 5, 71, 0},
        {0, 0x1400, 5, 72, 1},
        {1, 0x1000, 5, 72, 1},
        {0, 0x1000 | PAD_UP, 5, 73, 1},
        {0, 0x1000 | PAD_RIGHT, 5, 73, 0},
        {0, 0x2000 | PAD_DOWN, 5, 74, 0},
        {0, 0x2000 | PAD_LEFT, 5, 74, 1},
        {0, 0x10, 5, 69, 0},
        {0, 0x40, 3, 56, 1},
        {3, 0x20, 3, 56, 1},
        {0, 0x10, 3, 57, 1},
        {0, 0x1200, 3, 71, 1},
        {0, 0x1200 | PAD_UP, 3, 71, 1},
        {1, 0x1000, 3, 72, 1},
        {0, 0x1010 | PAD_UP, 3, 73, 1},
        {0, 0x1, 3, 75, 1},
        {0, 0x2, 3, 76, 1},
        {0, 0x840, 4, 59, 0},
        {0, 0x40, 4, 59, 1},
        {0, 0x800, 4, 60, 1},
        {3, 0x10, 4, 60, 1},
        {0, 0x10 | PAD_UP, 4, 61, 1},
        {0, 0x10, 4, 61, 0},
        {0, 0x200, 4, 62, 1},
        {0, 0x400, 4, 63, 1},
        {0, 0x20, 4, 64, 1},
    };
    for (const Case &c : cases) {
        PadRecord p = Slot(c.held, 0, c.configuration);
        EXPECT_EQ(PAD_Query(&p, c.family, c.action), c.answer)
            << "configuration " << c.configuration << " family " << c.family << " action "
            << c.action << " held " << c.held;
    }
    // Family 4's throw: newly pressed, unless the dive button is held.
    PadRecord throwing = Slot(0, 0x40);
    EXPECT_EQ(PAD_Query(&throwing, 4, 58), 1);
    throwing.held = 0x10;
    EXPECT_EQ(PAD_Query(&throwing, 4, 58), 0);
}

TEST_F(Pads, FamilyTwoDependsOnHoldingTheBall) {
    FieldPlayer holder{};
    PadRecord p = Slot(0x800 | 0x40 | PAD_UP);
    p.figure = &holder;
    holder.pad = &p;
    gMatch.ballHolder = &holder;
    EXPECT_EQ(PAD_Query(&p, 2, 51), 1);
    EXPECT_EQ(PAD_Query(&p, 2, 52), 0);
    EXPECT_EQ(PAD_Query(&p, 2, 53), 0);
    EXPECT_EQ(PAD_Query(&p, 2, 54), 1);
    EXPECT_EQ(PAD_Query(&p, 2, 55), 0); // with 0x40 held he carries, he does not throw
    p.held = PAD_UP;
    EXPECT_EQ(PAD_Query(&p, 2, 55), 1);
    gMatch.ballHolder = nullptr; // another fielder
    p.held = 0x800 | 0x10;
    EXPECT_EQ(PAD_Query(&p, 2, 51), 0);
    EXPECT_EQ(PAD_Query(&p, 2, 53), 1);
    EXPECT_EQ(PAD_Query(&p, 2, 55), 0); // no stick
    EXPECT_EQ(PAD_Query(&p, 2, 56), 0);
}

TEST_F(Pads, PressedEdgesAcrossSteps) {
    plat::JoystickInfo info{"stick", 10, 2, 0};
    plat::JoystickState state{{32768, 32768, 32768, 32768, 32768, 32768}, 0, -1};
    plat::scriptjoystick(0, &info, &state);
    JOY_Reset();
    CTRL_ResetPads();
    gMatch.stats.padSide[0] = 0;
    gMatch.stats.padSide[1] = 1;
    auto step = [&](uint32_t buttons) {
        state.buttons = buttons;
        plat::scriptjoystick(0, &info, &state);
        CTRL_ReadPads();
        return gMatch.pads[1];
    };
    PadRecord p = step(0x1);
    EXPECT_EQ(p.held, 0x10);
    EXPECT_EQ(p.pressed, 0x10);
    p = step(0x1);
    EXPECT_EQ(p.held, 0x10);
    EXPECT_EQ(p.pressed, 0); // held over: not pressed again
    p = step(0x3);
    EXPECT_EQ(p.held, 0x10 | 0x800);
    EXPECT_EQ(p.pressed, 0x800);
    p = step(0);
    EXPECT_EQ(p.pressed, 0);
    p = step(0x1);
    EXPECT_EQ(p.pressed, 0x10);
    EXPECT_EQ(CTRL_GameHeld(), 0x10);
    EXPECT_EQ(CTRL_GamePressed(), 0x10);
    // The pause button opens the menu for the slot's device.
    INGAME_Record().pauseOpenedBy = -1;
    step(0x200); // button 10 is 0x80 in a game
    EXPECT_EQ(INGAME_Record().pauseOpenedBy, 1);
}

TEST_F(Pads, HeldButtonsEndADemonstrationOrAGameWithoutDisplay) {
    gMatch.endCode = ENDCODE_RUNNING;
    gMatch.demoGame = 1;
    CTRL_ReadPads();
    EXPECT_EQ(gMatch.endCode, ENDCODE_RUNNING);
    keydowntable[57].store(1); // space: 0x20
    CTRL_ReadPads();
    EXPECT_EQ(gMatch.endCode, ENDCODE_ABANDONED);
    gMatch.endCode = ENDCODE_RUNNING;
    gMatch.demoGame = 0;
    gMatch.simulatedGame = 1;
    CTRL_ReadPads();
    EXPECT_EQ(gMatch.endCode, ENDCODE_RUNNING); // 0x20 is not the key that stops it
    keydowntable[28].store(1);                  // enter: 0x10
    CTRL_ReadPads();
    EXPECT_EQ(gMatch.endCode, ENDCODE_ABANDONED);
}

TEST_F(Pads, QuerySideAsksTheFirstSlotOnly) {
    gMatch.stats.padSide[2] = 1;
    gMatch.stats.padSide[5] = 1;
    gMatch.pads[2] = Slot(0, 0);
    gMatch.pads[5] = Slot(0, 0x10);
    EXPECT_EQ(PAD_QuerySide(1, 1, 44), 0); // slot 5 presses, but slot 2 answers for the side
    gMatch.pads[2].pressed = 0x10;
    EXPECT_EQ(PAD_QuerySide(1, 1, 44), 1);
    EXPECT_EQ(PAD_QuerySide(0, 1, 44), 0); // nobody plays for side 0
    gMatch.pads[0] = Slot(0, 0x20);
    EXPECT_EQ(PAD_QuerySide(-1, 1, 45), 1); // any slot: slot 0 first
    EXPECT_EQ(PAD_QuerySide(1, 9, 44), 0);
}

TEST_F(Pads, PositionFlags) {
    const int s = 1, k = 4;
    // An empty word lets every slot but one of kind 3 take the position.
    for (int c = 0; c < PADCOUNT; ++c)
        EXPECT_EQ(CTRL_MayControl(s, c, k), 1) << c;
    gMatch.pads[6].controlKind = 3;
    EXPECT_EQ(CTRL_MayControl(s, 6, k), 0);
    EXPECT_EQ(CTRL_MayControl(s, 6, 0), 0); // whatever the flags say

    CTRL_SetSolePosFlag1(s, 2, k);
    EXPECT_EQ(CTRL_PositionOwner(s, k), 2);
    EXPECT_EQ(CTRL_MayControl(s, 2, k), 1);
    EXPECT_EQ(CTRL_MayControl(s, 3, k), 0); // another slot claims it
    EXPECT_EQ(CTRL_MayControl(0, 3, k), 1); // the other side's word is its own
    EXPECT_EQ(CTRL_MayControl(7, 3, k), 0); // any non-zero side is side 1
    CTRL_SetSolePosFlag1(s, 5, k);          // the claim moves
    EXPECT_EQ(CTRL_PositionOwner(s, k), 5);
    EXPECT_EQ(CTRL_TestPosFlag1(s, 2, k), 0);

    CTRL_PosFlag1To2(s, 5, k); // slot 5 is barred
    EXPECT_EQ(CTRL_PositionOwner(s, k), -1);
    EXPECT_EQ(CTRL_MayControl(s, 5, k), 0);
    EXPECT_EQ(CTRL_MayControl(s, 4, k), 1);
    CTRL_SetSolePosFlag1(s, 5, k); // claiming clears the bar
    EXPECT_EQ(CTRL_TestPosFlag2(s, 5, k), 0);

    CTRL_BarFromAllPositions(s, 0);
    for (int kk = 0; kk < 9; ++kk) {
        EXPECT_EQ(CTRL_TestPosFlag2(s, 0, kk), 1) << kk;
        EXPECT_EQ(CTRL_MayControl(s, 0, kk), 0) << kk;
    }
    CTRL_ClearAllPosFlag2(s, 0);
    EXPECT_EQ(CTRL_MayControl(s, 0, 0), 1);
    EXPECT_EQ(gMatch.padPositionMask[s][0], 0); // the unused word stays unused

    // Only slots playing for the side keep their flags in its words.
    CTRL_ClearPosFlags();
    gMatch.stats.padSide[1] = 1;
    CTRL_SetSolePosFlag1(1, 1, 2);
    CTRL_SetPosFlag2(1, 3, 2);
    CTRL_ClearOtherSidesFlags(1);
    EXPECT_EQ(CTRL_TestPosFlag1(1, 1, 2), 1);
    EXPECT_EQ(CTRL_TestPosFlag2(1, 3, 2), 0);
    // A slot out of range takes nothing; a position past the nine fielders (the tenth man,
    // who runs) has no flags: any slot but one of kind 3 may take him.
    EXPECT_EQ(CTRL_MayControl(1, 8, 2), 0);
    EXPECT_EQ(CTRL_MayControl(1, 1, 9), 1);
    EXPECT_EQ(CTRL_MayControl(1, 3, 9), 1);
    gMatch.pads[3].controlKind = 3;
    EXPECT_EQ(CTRL_MayControl(1, 3, 9), 0);
    EXPECT_EQ(CTRL_PositionOwner(1, -1), -1);
    EXPECT_EQ(CTRL_PositionOwner(1, 9), -1);
}

TEST_F(Pads, SlotsSidesAndTheActiveList) {
    EXPECT_EQ(CTRL_GetKind(nullptr), 4);
    CTRL_SetKind(nullptr, 2); // nothing
    CTRL_InitAll(2);
    EXPECT_EQ(CTRL_GetKind(&gMatch.pads[7]), 2);
    for (int i = 0; i < PADCOUNT; ++i)
        EXPECT_EQ(CTRL_GetMode(i), i < 5 ? i : i % 5 + 3) << i;
    gMatch.stats.padSide[3] = 1;
    gMatch.stats.padSide[6] = 0;
    gMatch.stats.padSide[7] = 1;
    CTRL_ResetForGame();
    EXPECT_EQ(gMatch.firstSlotOfSide[0], 6);
    EXPECT_EQ(gMatch.firstSlotOfSide[1], 3);
    EXPECT_EQ(CTRL_SideHasPad(0), 1);
    EXPECT_EQ(CTRL_SideHasPad(2), 1); // the slots not playing
    gMatch.stats.padSide[6] = 2;
    EXPECT_EQ(CTRL_SideHasPad(0), 0);

    CTRL_ToggleActiveList(3);
    CTRL_ToggleActiveList(7);
    CTRL_ToggleActiveList(3); // already there
    EXPECT_EQ(CTRL_GetActiveListEntry(0), 3);
    EXPECT_EQ(CTRL_GetActiveListEntry(1), 7);
    gMatch.stats.padSide[3] = 2;
    CTRL_ToggleActiveList(3); // no longer playing: out of the list
    EXPECT_EQ(CTRL_GetActiveListEntry(0), -1);
    EXPECT_EQ(CTRL_GetActiveListEntry(2), -1);
    CTRL_ToggleActiveList(99); // refused
    CTRL_ResetDeviceTables();
    EXPECT_EQ(CTRL_GetActiveListEntry(1), -1);
    for (int d = -1; d < 9; ++d)
        EXPECT_EQ(CTRL_ListEntryOfDevice(d), -1) << d;

    // Devices: 0..4 are this machine's; in a network game without the input flag the others.
    EXPECT_EQ(CTRL_IsOwnIndex(4), 1);
    EXPECT_EQ(CTRL_IsOwnIndex(5), 0);
    gGameOptions.networkLink = 1;
    EXPECT_EQ(CTRL_IsOwnIndex(4), 0);
    EXPECT_EQ(CTRL_IsOwnIndex(5), 1);
    CTRL_SetInputFlag(1);
    EXPECT_EQ(CTRL_IsOwnIndex(4), 1);
    EXPECT_EQ(CTRL_ListEntryOfDevice(5), 0);
    EXPECT_EQ(CTRL_ListEntryOfDevice(6), 1);
    // All eight take-part flags of the start message apply.
    const int32_t available[8] = {1, 0, 1, 0, 0, 1, 1, 1};
    CTRL_SetAvailability(available);
    EXPECT_EQ(CTRL_DeviceAvailable(2), 1);
    EXPECT_EQ(CTRL_DeviceAvailable(1), 0);
    EXPECT_EQ(CTRL_DeviceAvailable(7), 1);
    EXPECT_EQ(CTRL_DeviceAvailable(12), 0);
    gGameOptions.networkLink = 0;
}

TEST_F(Pads, NetworkSeatingRefusesDevicesOutsideTheTable) {
    gMatch.stats.padSide[1] = 0; // slot 1 plays for the home side and is the first active
    gMatch.pads[1].controlKind = 2;
    CTRL_ToggleActiveList(1);
    gMatch.stats.padSide[5] = 1; // the other machine's pad played for the visitors
    gMatch.pads[5].controlKind = 1;
    const int32_t devices[2] = {3, 42};
    CTRL_SeatNetworkPads(devices);
    EXPECT_EQ(gMatch.stats.padSide[5], 0); // slot 5 took slot 1's seat
    EXPECT_EQ(gMatch.pads[5].controlKind, 2);
    EXPECT_EQ(gMatch.stats.padSide[1], 2);
    EXPECT_EQ(gMatch.stats.padSide[3], 1); // device 3 took slot 5's former seat
    EXPECT_EQ(gMatch.pads[3].controlKind, 1);
    for (int slot = 0; slot < PADCOUNT; ++slot)
        if (slot != 3 && slot != 5) {
            EXPECT_EQ(gMatch.stats.padSide[slot], 2) << slot;
        }
}

} // namespace

// A person at the keyboard pitches by the keys the pitch box shows: the keys go down one after
// another, each held for some steps, as a hand presses them; the choice comes first, then the
// aim, then the throw.
namespace pitchkeys {

constexpr uint8_t kCtrl = 29, kAlt = 56, kSpace = 57, kEnter = 28;
constexpr uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77;

struct Keys {
    std::initializer_list<uint8_t> down; // the keys held through these steps
    int steps;
};

struct Case {
    const char *what;
    std::initializer_list<Keys> presses;
    int kind;         // the kind when the last step has run (13: none chosen)
    int thrownAtStep; // the step (counted from 1) whose press threw, 0 for none
    int cell;         // the location when thrown
};

// A fresh match whose side-1 pitcher, of these ratings, is the keyboard pad's figure, with the
// pads' own key readers behind the play's queries.
void PadPitcher(const std::array<uint32_t, 9> &ratings) {
    gMatch = MatchState{};
    CTRL_ResetPads();
    gPlayHooks = PlayHooks{};
    gPlayHooks.padQuery = PAD_Query;
    gPlayHooks.padDirection = PAD_SlotDirection;
    gPlayHooks.padChoice = PAD_DirChoice;
    gPlayHooks.padBase = PAD_Base;
    SetUpPitcher(ratings);
    gMatch.stats.padSide[0] = 0;
    gMatch.players[1].pad = &gMatch.pads[0];
    gMatch.pads[0].figure = &gMatch.players[1];
    PLAY_ResetState();
}

} // namespace pitchkeys

TEST_F(Pads, APersonPitchesByTheKeysTheBoxShows) {
    using namespace pitchkeys;
    // Rated for FAST, MFST, CHNG, SINK, KNCL, SLDR, CURV and SPLT; not for the screwball.
    const std::array<uint32_t, 9> ratings{4, 5, 3, 2, 1, 6, 4, 0, 2};
    // clang-format off
    const Case cases[] = {
        {"Ctrl chooses FAST; no arrow: the middle; Ctrl again throws",
         {{{kCtrl}, 6}, {{}, 6}, {{kCtrl}, 8}},
         0, 13, 17},
        {"down-Ctrl chooses MFST; right aims out of the zone; Ctrl throws",
         {{{kDown}, 3}, {{kDown, kCtrl}, 6}, {{kDown}, 3}, {{}, 6}, {{kRight}, 4}, {{kRight, kCtrl}, 6}},
         1, 23, 11},
        {"the chord let go the other way round keeps the choice",
         {{{kDown}, 3}, {{kDown, kCtrl}, 6}, {{kCtrl}, 3}, {{}, 6}, {{kEnter}, 6}},
         1, 19, 17},
        {"left-Alt chooses KNCL; Alt going down aims, Alt-up in the zone, Ctrl throws",
         {{{kLeft}, 3}, {{kLeft, kAlt}, 6}, {{kLeft}, 3}, {{}, 6}, {{kAlt}, 4}, {{kAlt, kUp}, 4},
          {{kAlt, kUp, kCtrl}, 6}},
         4, 27, 0},
        {"Alt chooses SLDR; Space thrown with down held: low, out of the zone",
         {{{kAlt}, 6}, {{}, 6}, {{kDown}, 3}, {{kDown, kSpace}, 6}},
         5, 16, 13},
        {"up-Alt chooses SINK; Space throws it to the middle",
         {{{kUp}, 3}, {{kUp, kAlt}, 6}, {{}, 6}, {{kSpace}, 4}},
         3, 16, 17},
        {"up-Ctrl chooses CHNG", {{{kUp}, 3}, {{kUp, kCtrl}, 6}, {{}, 6}, {{kSpace}, 4}}, 2, 16, 17},
        {"right-Ctrl chooses CURV", {{{kRight}, 3}, {{kRight, kCtrl}, 6}, {{}, 6}, {{kSpace}, 4}},
         6, 16, 17},
        {"down-Alt chooses SPLT", {{{kDown}, 3}, {{kDown, kAlt}, 6}, {{}, 6}, {{kSpace}, 4}}, 8,
         16, 17},
        {"a kind he is not rated for chooses nothing",
         {{{kLeft}, 3}, {{kLeft, kCtrl}, 6}, {{}, 6}},
         13, 0, 0},
        {"aiming and letting go undoes the choice: Ctrl chooses again, it does not throw",
         {{{kCtrl}, 6}, {{}, 6}, {{kUp}, 6}, {{}, 6}, {{kCtrl}, 6}},
         0, 0, 0},
        {"the choice made again is thrown by the next Ctrl",
         {{{kCtrl}, 6}, {{}, 6}, {{kUp}, 6}, {{}, 6}, {{kCtrl}, 6}, {{}, 6}, {{kCtrl}, 6}},
         0, 37, 17},
        {"undone, then down-Ctrl chooses MFST again; Ctrl with down still held throws it low",
         {{{kCtrl}, 6}, {{}, 6}, {{kDown}, 6}, {{}, 6}, {{kDown}, 3}, {{kDown, kCtrl}, 6},
          {{kDown}, 3}, {{kDown, kCtrl}, 6}},
         1, 37, 13},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (auto &k : keydowntable)
            k.store(0);
        PadPitcher(ratings);
        int step = 0, thrownAt = 0;
        uint8_t cell = 0;
        for (const Keys &k : c.presses)
            for (int s = 0; s < k.steps; ++s) {
                for (auto &key : keydowntable)
                    key.store(0);
                for (uint8_t scan : k.down)
                    keydowntable[scan].store(1);
                CTRL_ReadPads();
                ++step;
                if (!thrownAt && PITCH_PadSelect()) {
                    thrownAt = step;
                    cell = gMatch.pitch.cell;
                }
            }
        EXPECT_EQ(int(gMatch.pitch.kind), c.kind);
        EXPECT_EQ(thrownAt, c.thrownAtStep);
        if (!thrownAt) continue;
        EXPECT_EQ(cell, c.cell);
    }
}

// The box of a pitcher of seven kinds turns its pages while he chooses, every two seconds, and
// shows each kind with its key in turn; his choice turns it to the page that shows it and holds
// it there; undone, the box turns on.
TEST_F(Pads, ThePitchBoxTurnsItsPagesWhileHeChoosesAndShowsHisChoice) {
    using namespace pitchkeys;
    const std::array<uint32_t, 9> ratings{4, 5, 0, 0, 1, 6, 4, 3, 2}; // 0 1 4 5 6 7 8
    for (auto &k : keydowntable)
        k.store(0);
    PadPitcher(ratings);
    uint8_t throws[9];
    for (int t = 0; t < 9; ++t)
        throws[t] = uint8_t(PLAY_HasRating(t));
    auto shown = [&] {
        int32_t kinds[4];
        const int32_t n = OVERLAY_PitchColumns(throws, gMatch.pitch.selection, kinds);
        return std::vector<int32_t>(kinds, kinds + n);
    };
    auto steps = [&](std::initializer_list<uint8_t> down, int n) {
        for (int s = 0; s < n; ++s) {
            for (auto &key : keydowntable)
                key.store(0);
            for (uint8_t scan : down)
                keydowntable[scan].store(1);
            CTRL_ReadPads();
            EXPECT_EQ(PITCH_PadSelect(), 0);
        }
    };
    const std::vector<int32_t> first{0, 1, 4, 5}, second{6, 7, 8, 0};
    steps({}, kPitchBoxPageSteps - 1);
    EXPECT_EQ(shown(), first);
    steps({}, 1);
    EXPECT_EQ(shown(), second) << "two seconds on";
    steps({}, kPitchBoxPageSteps);
    EXPECT_EQ(shown(), first) << "and round again";
    // Left-Ctrl chooses the screwball, which the first page does not show: the box turns to it.
    steps({kLeft}, 3);
    steps({kLeft, kCtrl}, 6);
    EXPECT_EQ(int(gMatch.pitch.kind), 7);
    EXPECT_EQ(shown(), second);
    steps({}, 3 * kPitchBoxPageSteps);
    EXPECT_EQ(shown(), second) << "the choice holds the page";
    // Aimed and let go: undone, and the box turns on.
    steps({kUp}, 6);
    steps({}, 1);
    EXPECT_EQ(int(gMatch.pitch.kind), 13);
    steps({}, kPitchBoxPageSteps);
    EXPECT_EQ(shown(), first);
}

// ---- presses latched between two steps --------------------------------------------------------

namespace {

// The window's key events (the headless window, its thread and handlers) and a scripted
// joystick's changes reach the pads of a local game through CTRL_ReadPads, as in a game.
class LatchedPresses : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        plat::usescriptedjoysticks(true);
        plat::scriptjoystick(0, &kStick, &kCentre);
        JOY_Reset();
        JOY_KeyboardOn();
        releaseallkeys();
        gGameOptions.networkLink = 0;
        gMatch = MatchState{};
        CTRL_ResetPads();
        gMatch.stats.padSide[0] = 0; // the keyboard
        gMatch.stats.padSide[1] = 1; // the joystick
        CTRL_SyncPresses();
    }
    void TearDown() override {
        releaseallkeys();
        plat::usescriptedjoysticks(false);
        JOY_Reset();
        MainWindowFixture::TearDown();
    }
    static constexpr plat::JoystickInfo kStick{"stick", 4, 2, 0};
    static constexpr plat::JoystickState kCentre{{32768, 32768, 32768, 32768, 32768, 32768}, 0, -1};

    // One source of presses: a key, a joystick button, the stick pushed left.
    enum class Source { Key, Button, Stick };
    struct Device {
        const char *name;
        Source source;
        int32_t slot;
        uint16_t bit; // the pad bit in a game
    };
    // 'd' down, 'u' up (a key held down again is the keyboard's auto-repeat).
    static void Apply(Source source, char event, plat::JoystickState &stick) {
        const bool down = event == 'd';
        switch (source) {
        case Source::Key: plat::headlesskey(28, false, down, down ? 13 : 0); break; // Enter
        case Source::Button:
            stick.buttons = down ? 0x1 : 0;
            plat::scriptjoystick(0, &kStick, &stick);
            break;
        case Source::Stick:
            stick.axis[0] = down ? 0 : 32768;
            plat::scriptjoystick(0, &kStick, &stick);
            break;
        }
    }
};

// Each case: the events between one step and the next (gaps[i] comes before step i), and what
// each step's pad shows: pressed ('1') and held ('1') per step.
struct LatchCase {
    const char *what;
    std::vector<const char *> gaps;
    const char *pressed;
    const char *held;
};

const LatchCase kLatchCases[] = {
    {"down and up between two steps", {"du", "", ""}, "100", "100"},
    {"held over four steps", {"d", "", "", "", "u", ""}, "100000", "111100"},
    {"held through the keyboard's repeats", {"d", "ddd", "ddd", "u", ""}, "10000", "11100"},
    {"two presses in two successive gaps", {"du", "du", "", ""}, "1010", "1010"},
    {"two presses in one gap", {"dudu", "", "", ""}, "1010", "1010"},
    {"let go and pressed again between two steps", {"d", "", "ud", "", "u"}, "10010", "11010"},
    {"a tap after a long hold", {"d", "", "u", "du", ""}, "10010", "11010"},
    {"down before a late step, still down", {"d", "", ""}, "100", "111"},
};

} // namespace

TEST_F(LatchedPresses, EveryPressReachesThePadsOnce) {
    const Device devices[] = {
        {"keyboard Enter", Source::Key, 0, 0x10},
        {"joystick button 1", Source::Button, 1, 0x10},
        {"joystick pushed left", Source::Stick, 1, 0x8},
    };
    for (const Device &d : devices) {
        for (const LatchCase &c : kLatchCases) {
            plat::JoystickState stick = kCentre;
            CTRL_ReadPads(); // a step with nothing pressed before the case
            std::string pressed, held;
            for (const char *gap : c.gaps) {
                for (const char *e = gap; *e; ++e)
                    Apply(d.source, *e, stick);
                settle(); // the window thread has handled every key event by now
                CTRL_ReadPads();
                const PadRecord &p = gMatch.pads[d.slot];
                pressed += (p.pressed & d.bit) ? '1' : '0';
                held += (p.held & d.bit) ? '1' : '0';
            }
            EXPECT_EQ(pressed, c.pressed) << d.name << ": " << c.what;
            EXPECT_EQ(held, c.held) << d.name << ": " << c.what;
            Apply(d.source, 'u', stick);
            settle();
            CTRL_ReadPads();
            CTRL_ReadPads();
        }
    }
}

// The presses made before a game (the Enter that started it) are none of the game's.
TEST_F(LatchedPresses, PressesBeforeTheGameAreNotItsOwn) {
    plat::JoystickState stick = kCentre;
    for (Source s : {Source::Key, Source::Button}) {
        Apply(s, 'd', stick);
        Apply(s, 'u', stick);
    }
    settle();
    CTRL_SyncPresses();
    CTRL_ReadPads();
    EXPECT_EQ(gMatch.pads[0].pressed | gMatch.pads[0].held, 0);
    EXPECT_EQ(gMatch.pads[1].pressed | gMatch.pads[1].held, 0);
}

// A button pressed with a direction held around it (a pitch kind: an arrow held, Alt pressed)
// is read with that direction held, though the step that takes the press comes after both were
// let go; the direction's own press, taken before, is not pressed again.
TEST_F(LatchedPresses, APressComesWithWhatWasHeldAroundIt) {
    struct Chord {
        const char *name;
        int32_t slot;
        uint16_t arrow, button;
        std::function<void(bool)> arrowKey, buttonKey;
    };
    plat::JoystickState stick = kCentre;
    const Chord chords[] = {
        {"keyboard: Up around Alt", 0, 0x1, 0x40,
         [](bool down) { plat::headlesskey(72, true, down); },
         [](bool down) { plat::headlesskey(56, false, down); }},
        {"joystick: left around button 4", 1, 0x8, 0x40,
         [&](bool down) {
             stick.axis[0] = down ? 0 : 32768;
             plat::scriptjoystick(0, &kStick, &stick);
         },
         [&](bool down) {
             stick.buttons = down ? 0x8 : 0;
             plat::scriptjoystick(0, &kStick, &stick);
         }},
    };
    for (const Chord &c : chords) {
        SCOPED_TRACE(c.name);
        CTRL_ReadPads();
        // The arrow's press taken by one step, the button's by a later one.
        c.arrowKey(true);
        settle();
        CTRL_ReadPads();
        EXPECT_EQ(gMatch.pads[c.slot].pressed, c.arrow);
        c.buttonKey(true);
        c.buttonKey(false);
        c.arrowKey(false);
        settle();
        CTRL_ReadPads();
        EXPECT_EQ(gMatch.pads[c.slot].pressed, c.button);
        EXPECT_EQ(gMatch.pads[c.slot].held, c.arrow | c.button);
        CTRL_ReadPads();
        EXPECT_EQ(gMatch.pads[c.slot].held, 0);
        // Both between the same two steps.
        c.arrowKey(true);
        c.buttonKey(true);
        c.buttonKey(false);
        c.arrowKey(false);
        settle();
        CTRL_ReadPads();
        EXPECT_EQ(gMatch.pads[c.slot].pressed, c.arrow | c.button);
        CTRL_ReadPads();
        EXPECT_EQ(gMatch.pads[c.slot].held, 0);
    }
}
