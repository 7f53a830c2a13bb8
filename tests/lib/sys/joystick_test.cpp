/*
 * Feeds scripted joystick states through the platform layer and checks what the library's joystick
 * reads make of them. A test scripts a slot, calls initjoysticks so that the stick is counted, and
 * then reads. A state scripted after that call is seen by the next read without counting again,
 * which several tests rely on. Scripted mode is shared by the whole process, so the fixture
 * switches it on before a test and off after it.
 */
#include "lib/sys/joystick.h"

#include "platform/joystick.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class Joysticks : public ::testing::Test {
protected:
    void SetUp() override { plat::usescriptedjoysticks(true); }
    void TearDown() override {
        plat::usescriptedjoysticks(false);
        // Counts again once the script is off, so that the library does not go on with the
        // scripted sticks.
        initjoysticks();
    }
    // Sets the first two axes and leaves the other four at the centre, 32768. The last value, -1,
    // is a centred hat and reads back as 0xFFFF.
    static plat::JoystickState at(uint16_t x, uint16_t y, uint32_t buttons = 0) {
        plat::JoystickState s{{x, y, 32768, 32768, 32768, 32768}, buttons, -1};
        return s;
    }
};

} // namespace

TEST_F(Joysticks, NoneMeansEveryReadIsZero) {
    EXPECT_EQ(initjoysticks(), 0);
    EXPECT_EQ(readjoystick(0), 0);
    EXPECT_EQ(readjoystick0(), 0);
    EXPECT_EQ(readjoysticks(), 0);
    uint32_t x = 7;
    EXPECT_EQ(readjoystickpos(0, nullptr, &x, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(getjoystickname(0, nullptr, 0, nullptr, nullptr), 0);
}

TEST_F(Joysticks, DirectionThresholds) {
    plat::JoystickInfo info{"stick", 4, 2, 0};
    // The dead zone is 8192 either side of the centre and includes its ends: 32768 + 8192 = 40960
    // gives nothing, 40961 gives 4. Bits are 1 up, 2 down, 4 right and 8 left, so the corner 0,0
    // gives 8 | 1 = 9.
    struct Case {
        uint16_t x, y;
        int32_t bits;
    } cases[] = {
        {32768, 32768, 0}, {40960, 32768, 0}, {40961, 32768, 4}, {65535, 32768, 4},
        {24576, 32768, 0}, {24575, 32768, 8}, {0, 32768, 8},     {32768, 40961, 2},
        {32768, 24575, 1}, {0, 0, 9},         {65535, 65535, 6}, {32768, 40960, 0},
    };
    for (const Case &c : cases) {
        plat::JoystickState s = at(c.x, c.y);
        plat::scriptjoystick(0, &info, &s);
        ASSERT_EQ(initjoysticks(), 1);
        EXPECT_EQ(readjoystick(0), c.bits) << c.x << "," << c.y;
    }
}

TEST_F(Joysticks, ButtonMap) {
    plat::JoystickInfo info{"stick", 10, 2, 0};
    // The map is not in button order: button 2 gives 0x40 and button 3 gives 0x20.
    const int32_t want[10] = {0x10, 0x40, 0x20, 0x80, 0x100, 0x200, 0x400, 0x100, 0x8000, 0x10000};
    for (int b = 0; b < 10; ++b) {
        plat::JoystickState s = at(32768, 32768, 1u << b);
        plat::scriptjoystick(0, &info, &s);
        initjoysticks();
        EXPECT_EQ(readjoystick(0), want[b]) << "button " << b + 1;
    }
    // The shared bit must be ORed in: adding 0x100 twice would give 0x200, which is button 6.
    plat::JoystickState both = at(32768, 32768, (1u << 4) | (1u << 7));
    plat::scriptjoystick(0, &info, &both);
    EXPECT_EQ(readjoystick(0), 0x100) << "buttons 5 and 8 share a bit";
    plat::JoystickState beyond = at(32768, 32768, 1u << 10);
    plat::scriptjoystick(0, &info, &beyond);
    EXPECT_EQ(readjoystick(0), 0) << "an eleventh button maps to nothing";
}

TEST_F(Joysticks, NamesButtonsAndAxes) {
    plat::JoystickInfo pad{"A very long pad name that goes on", 12, 4, 1};
    plat::JoystickInfo flat{"Two axes", 2, 2, 0};
    plat::scriptjoystick(0, &pad, nullptr);
    plat::scriptjoystick(1, &flat, nullptr);
    ASSERT_EQ(initjoysticks(), 2);
    // Room for eleven characters and the terminator.
    char name[12];
    int32_t buttons = 0, axes = 0;
    ASSERT_EQ(getjoystickname(0, name, sizeof name, &buttons, &axes), 1);
    EXPECT_STREQ(name, "A very long") << "cut to the buffer";
    EXPECT_EQ(buttons, 12);
    // Four axes give X, Y, Z and R, and the hat adds POV.
    EXPECT_EQ(axes, JOYAXIS_X | JOYAXIS_Y | JOYAXIS_Z | JOYAXIS_R | JOYAXIS_POV);
    ASSERT_EQ(getjoystickname(1, nullptr, 0, nullptr, &axes), 1);
    EXPECT_EQ(axes, JOYAXIS_X | JOYAXIS_Y);
    EXPECT_EQ(getjoystickname(2, name, sizeof name, nullptr, nullptr), 0);
    EXPECT_EQ(getjoystickname(-1, name, sizeof name, nullptr, nullptr), 0);
    plat::scriptjoystickfail(1, true);
    EXPECT_EQ(getjoystickname(1, name, sizeof name, nullptr, nullptr), 0)
        << "a joystick that cannot be read has no name";
}

TEST_F(Joysticks, PositionsAndTheTwoJoystickSummary) {
    plat::JoystickInfo info{"stick", 4, 6, 1};
    plat::JoystickState a{{1, 2, 3, 4, 5, 6}, 0x3, 9000};
    plat::JoystickState b = at(100, 200, 0x2);
    plat::scriptjoystick(0, &info, &a);
    plat::scriptjoystick(1, &info, &b);
    ASSERT_EQ(initjoysticks(), 2);
    uint32_t buttons, x, y, z, r, u, v, pov;
    ASSERT_EQ(readjoystickpos(0, &buttons, &x, &y, &z, &r, &u, &v, &pov), 1);
    EXPECT_EQ(buttons, 3u);
    EXPECT_EQ(x + y + z + r + u + v, 21u);
    EXPECT_EQ(pov, 9000u);
    ASSERT_EQ(
        readjoystickpos(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &pov), 1);
    EXPECT_EQ(pov, 0xFFFFu) << "centred";

    // Joystick 1's buttons sit two bits above joystick 0's, and 0x300 and 0xC00 mark which stick
    // answered: 0x3 | 0x8 | 0x300 | 0xC00 = 0xF0B.
    EXPECT_EQ(readjoysticks(), 0x3 | (0x2 << 2) | 0x300 | 0xC00);
    joystickpositions(1, &x, &y);
    EXPECT_EQ(x, 100u);
    EXPECT_EQ(y, 200u);
    // The stick fails after it was counted, so the reads themselves must cope with it.
    plat::scriptjoystickfail(0, true);
    EXPECT_EQ(readjoysticks(), (0x2 << 2) | 0xC00) << "only joystick 1 answered";
    EXPECT_EQ(readjoystick(0), 0);
}
