#include "game/flow/joydevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>
#include <thread>

#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/mainwindowfixture.h"
#include "platform/joystick.h"

// ThreadSanitizer: DevicesThreads

namespace {

class Devices : public ::testing::Test {
protected:
    void SetUp() override {
        plat::usescriptedjoysticks(true);
        gGameOptions.networkLink = 0;
        gMatch = MatchState{};
        for (uint8_t &s : gMatch.stats.padSide)
            s = 0;
        ReleaseKeys();
        JOY_KeyboardOn();
        JOY_UnlimitButtons();
        JOY_SetKeyboardUnmasked(0);
        JOY_Reset();
    }
    void TearDown() override {
        ReleaseKeys();
        plat::usescriptedjoysticks(false);
        JOY_Reset();
    }
    static void ReleaseKeys() {
        for (auto &k : keydowntable)
            k.store(0);
    }
    static void Hold(std::initializer_list<int> scans) {
        ReleaseKeys();
        for (int s : scans)
            keydowntable[s].store(1);
    }
    // Joystick index with buttons, axes; its position and buttons.
    static void Stick(int index, int buttons, int axes, uint16_t x = 32768, uint16_t y = 32768,
                      uint32_t held = 0) {
        plat::JoystickInfo info{"stick", buttons, axes, 0};
        plat::JoystickState state{{x, y, 32768, 32768, 32768, 32768}, held, -1};
        plat::scriptjoystick(index, &info, &state);
    }
    static void Press(int index, uint32_t held, uint16_t x = 32768, uint16_t y = 32768) {
        plat::JoystickInfo info;
        plat::joystickinfo(index, info);
        plat::JoystickState state{{x, y, 32768, 32768, 32768, 32768}, held, -1};
        plat::scriptjoystick(index, &info, &state);
    }
};

TEST_F(Devices, KeyboardInTheFrontEndTakesTheFirstHeldKey) {
    struct Case {
        std::initializer_list<int> keys;
        bool reduced;
        uint16_t bits;
    } cases[] = {
        {{28}, false, 0x80},    {{1}, false, 0x100}, {{72}, false, 0x1},   {{80, 72}, false, 0x1},
        {{75}, false, 0x8},     {{77}, false, 0x4},  {{29}, false, 0x800}, {{2}, false, 0x200},
        {{5}, false, 0x2000},   {{29}, true, 0},     {{3}, true, 0},       {{29, 77}, true, 0x4},
        {{28, 1}, false, 0x80}, {{57}, false, 0},    {{}, false, 0},       {{15}, false, 0x10},
        {{15}, true, 0},
    };
    for (const Case &c : cases) {
        Hold(c.keys);
        if (c.reduced)
            JOY_LimitButtons();
        else
            JOY_UnlimitButtons();
        EXPECT_EQ(JOY_ReadKeyboard(0, 0), c.bits) << c.keys.size() << " " << c.reduced;
        EXPECT_EQ(JOY_ReadDevice(0, 0), c.bits);
    }
}

TEST_F(Devices, KeyboardInAGameOrsEveryKeyAndMasksForTheJoystick) {
    struct Case {
        std::initializer_list<int> keys;
        int32_t joystickClass;
        bool unmasked;
        uint16_t bits;
    } cases[] = {
        {{28}, 0, false, 0x10},
        {{1}, 0, false, 0x80},
        {{82}, 0, false, 0x80},
        {{72, 77}, 0, false, 0x5},
        {{42, 54, 28}, 0, false, 0x10},
        {{56, 15, 57}, 0, false, 0x60},
        {{83, 71, 73, 79, 81}, 0, false, 0x100 | 0x200 | 0x400 | 0x1000 | 0x2000},
        {{2, 3, 4, 5, 29}, 0, false, 0x200 | 0x400 | 0x1000 | 0x2000 | 0x800},
        // A joystick of 0..3 buttons: the keyboard's stick, 0x10 and 0x20 masked away, Alt stays.
        {{72, 28, 57, 56}, 3, false, 0x40},
        {{72, 28, 57, 56}, 3, true, 0x1 | 0x10 | 0x20 | 0x40},
        {{72, 28, 57, 56, 1}, 2, false, 0x40 | 0x80},
        // Class 4 keeps 0xF780: 0x40, 0x800 and the stick go too.
        {{72, 56, 1, 83, 29}, 4, false, 0x80 | 0x100},
    };
    for (const Case &c : cases) {
        Hold(c.keys);
        JOY_SetKeyboardUnmasked(c.unmasked);
        EXPECT_EQ(JOY_ReadKeyboard(1, c.joystickClass), c.bits)
            << c.keys.size() << " class " << c.joystickClass;
    }
    Hold({28});
    JOY_KeyboardOff();
    EXPECT_EQ(JOY_ReadKeyboard(1, 0), 0);
    EXPECT_EQ(JOY_ReadDevice(0, 1), 0);
    JOY_KeyboardOn();
    EXPECT_EQ(JOY_ReadDevice(0, 1), 0x10);
}

TEST_F(Devices, UsableJoysticksAndTheirClasses) {
    Stick(0, 1, 2);  // one button: not usable
    Stick(1, 4, 1);  // no Y axis: not usable
    Stick(2, 12, 2); // twelve buttons count as ten
    Stick(3, 2, 3);
    Stick(4, 8, 2);
    Stick(5, 6, 2);
    EXPECT_EQ(JOY_DeviceCount(), 5); // the keyboard and four usable sticks
    EXPECT_EQ(JOY_DeviceButtons(1), 10);
    EXPECT_EQ(JOY_DeviceClass(0), 0);
    EXPECT_EQ(JOY_DeviceClass(1), 4);
    EXPECT_EQ(JOY_DeviceClass(2), 3);
    EXPECT_EQ(JOY_DeviceClass(3), 1);
    EXPECT_EQ(JOY_DeviceClass(4), 2);
    EXPECT_EQ(JOY_DeviceClass(5), 0);
    for (int d = 0; d <= 4; ++d)
        EXPECT_EQ(JOY_DeviceAvailable(d), 1) << d;
    EXPECT_EQ(JOY_DeviceAvailable(5), 0);
    EXPECT_EQ(JOY_DeviceAvailable(-1), 0);
    // With the input option only devices 1 and 2 of the joysticks.
    gGameOptions.networkLink = 1;
    EXPECT_EQ(JOY_DeviceAvailable(3), 0);
    EXPECT_EQ(JOY_DeviceAvailable(2), 1);
    EXPECT_EQ(JOY_ReadDevice(3, 1), 0);
    gGameOptions.networkLink = 0;
    // A joystick that stops answering is no longer usable.
    plat::scriptjoystickfail(2, true);
    EXPECT_EQ(JOY_ReadDevice(1, 1), 0);
    EXPECT_EQ(JOY_DeviceAvailable(1), 0);
    EXPECT_EQ(JOY_DeviceClass(1), 0);
    EXPECT_EQ(JOY_ReadDevice(9, 1), 0);
}

TEST_F(Devices, StickThresholds) {
    Stick(0, 4, 2);
    ASSERT_EQ(JOY_DeviceCount(), 2);
    struct Case {
        uint16_t x, y;
        uint16_t stick;
    } cases[] = {
        {16383, 32768, 0x8}, {16384, 32768, 0},     {49150, 32768, 0},
        {49151, 32768, 0x4}, {32768, 16383, 0x1},   {32768, 16384, 0},
        {32768, 49151, 0x2}, {0, 65535, 0x8 | 0x2}, {65535, 0, 0x4 | 0x1},
    };
    for (const Case &c : cases) {
        Press(0, 0, c.x, c.y);
        EXPECT_EQ(JOY_ReadDevice(1, 1) & 0xF, c.stick) << c.x << "," << c.y;
        EXPECT_EQ(JOY_StateWord(0) & 0xF, c.stick);
    }
    // The state word: the buttons the stick has, times 16.
    Press(0, 0x3FF);
    JOY_ReadDevice(1, 1); // the stick back in the middle
    EXPECT_EQ(JOY_UpdateState(0, 0x3FF), 0xF0);
    EXPECT_EQ(JOY_UpdateState(1, 0x1), 0); // no such joystick
}

TEST_F(Devices, ButtonsByCountInAGameAndInTheFrontEnd) {
    Stick(0, 2, 2);
    Stick(1, 5, 2);
    Stick(2, 9, 2);
    Stick(3, 10, 2);
    ASSERT_EQ(JOY_DeviceCount(), 5);
    struct Case {
        int device;
        uint32_t buttons; // bit n: button n + 1
        uint16_t game, frontEnd, frontEndReduced;
    } cases[] = {
        {1, 0x1, 0x10, 0x80, 0x80},
        {1, 0x2, 0x20, 0x100, 0x100},
        {1, 0x3, 0x40, 0x20, 0x20}, // both together are a third button
        {2, 0x1, 0x10, 0x100, 0x100},
        {2, 0x2, 0x20, 0, 0},
        {2, 0x4, 0x800, 0x800, 0},
        {2, 0x8, 0x40, 0x80, 0x80},
        {2, 0x10, 0, 0, 0},
        {3, 0x1, 0x10, 0x800, 0x800},
        {3, 0x2, 0x40, 0x80, 0x80},
        {3, 0x4, 0x800, 0x40, 0x40},
        {3, 0x8, 0x20, 0x100, 0x100},
        {3, 0xF0, 0x1000 | 0x2000 | 0x200 | 0x400, 0, 0},
        {4, 0x1, 0x10, 0x100, 0x100},
        {4, 0x2, 0x800, 0x800, 0},
        {4, 0x4, 0x40, 0x80, 0x80},
        {4, 0x8, 0x20, 0, 0},
        {4, 0x3F0, 0x200 | 0x400 | 0x1000 | 0x2000 | 0x100 | 0x80, 0, 0},
    };
    gMatch.stats.padSide[0] = 0; // the keyboard's slot plays: no keyboard help
    Hold({28, 1});
    for (const Case &c : cases) {
        Press(c.device - 1, c.buttons);
        JOY_UnlimitButtons();
        EXPECT_EQ(JOY_ReadDevice(c.device, 1), c.game) << c.device << " " << c.buttons;
        EXPECT_EQ(JOY_ReadDevice(c.device, 0), c.frontEnd) << c.device << " " << c.buttons;
        JOY_LimitButtons();
        EXPECT_EQ(JOY_ReadDevice(c.device, 0), c.frontEndReduced) << c.device << " " << c.buttons;
    }
    JOY_UnlimitButtons();
    // With nobody on slot 0 the keyboard's game bits join, masked for the joystick's class.
    gMatch.stats.padSide[0] = 2;
    Press(0, 0x1);
    Hold({56, 28, 72});                           // Alt, Enter, up
    EXPECT_EQ(JOY_ReadDevice(1, 1), 0x10 | 0x40); // class 3 keeps 0xFFC0 of the keyboard
    JOY_SetKeyboardUnmasked(1);
    EXPECT_EQ(JOY_ReadDevice(1, 1), 0x10 | 0x40 | 0x1);
}

TEST_F(Devices, OrderTable) {
    JOY_Setup();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(JOY_Order(i), i);
    EXPECT_EQ(JOY_Order(8), -1);
}

// The timer thread of a network game reads the devices while the main thread does too.
TEST(DevicesThreads, ReadOnTwoThreadsAtOnce) {
    plat::usescriptedjoysticks(true);
    plat::JoystickInfo info{"stick", 10, 2, 0};
    plat::JoystickState state{{0, 65535, 32768, 32768, 32768, 32768}, 0x1, -1};
    plat::scriptjoystick(0, &info, &state);
    JOY_Reset();
    JOY_Setup();
    gMatch.stats.padSide[0] = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::thread timer([&] {
        while (!stop.load())
            if (JOY_ReadDevice(1, 1) != (0x8 | 0x2 | 0x10)) ++wrong;
    });
    for (int i = 0; i < 20000; ++i) {
        if (JOY_ReadDevice(1, 1) != (0x8 | 0x2 | 0x10)) ++wrong;
        JOY_Poll();
    }
    stop = true;
    timer.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(JOY_StateWord(0), 0x10 | 0x8 | 0x2);
    plat::usescriptedjoysticks(false);
    JOY_Reset();
}

// The keyboard from the window's key events to the front end's button word, wired as the program
// wires it: the window thread fills the key-down table and the queues, the pad reads them once a
// frame. Each key's down and up events are both handled before the next read.
class KeysToFrontEnd : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        plat::usescriptedjoysticks(true);
        JOY_Reset();
        releaseallkeys();
        flushkeys();
        JOY_KeyboardOn();
        JOY_UnlimitButtons();
        FEServices services{};
        services.readDevice = [](int32_t device) { return JOY_ReadDevice(device, 0); };
        services.keyTaps = JOY_FrontEndKeyTaps;
        FE_SetServices(services);
        input = FEInput{};
        input.noRepeat = 1;
        input.stamp = timerticks();
    }
    void TearDown() override {
        FE_SetServices(FEServices{});
        plat::usescriptedjoysticks(false);
        JOY_Reset();
        releaseallkeys();
        MainWindowFixture::TearDown();
    }
    struct Key {
        const char *name;
        uint8_t scan;
        bool extended;
        uint32_t character;
        int32_t button;
    };
    static constexpr Key kKeys[] = {
        {"Return", 28, false, 13, FEBTN_ACCEPT}, {"Escape", 1, false, 27, FEBTN_BACK},
        {"Up", 72, true, 0, FEBTN_UP},           {"Ctrl", 29, false, 0, FEBTN_ACCEPT2},
        {"1", 2, false, '1', FEBTN_PAGELEFT},    {"Tab", 15, false, 9, FEBTN_SELECT},
    };
    static void Down(const Key &k) {
        plat::headlesskey(k.scan, k.extended, true, k.character);
        settle();
    }
    static void Up(const Key &k) {
        plat::headlesskey(k.scan, k.extended, false);
        settle();
    }
    static void Tap(const Key &k) {
        plat::headlesskey(k.scan, k.extended, true, k.character);
        plat::headlesskey(k.scan, k.extended, false);
        settle();
    }
    int32_t Read() {
        FEPAD_Read(&input);
        return FEPAD_GetButtons(&input);
    }
    FEInput input{};
};

// A key down and up again between two reads is one press, seen by the read after it, whatever
// the key (Ctrl types nothing and was lost); two such taps are two presses, one a read.
TEST_F(KeysToFrontEnd, AKeyDownAndUpBetweenTwoReadsIsOnePress) {
    for (const Key &k : kKeys) {
        EXPECT_EQ(Read(), 0) << k.name;
        Tap(k);
        EXPECT_EQ(Read(), k.button) << k.name;
        EXPECT_EQ(Read(), 0) << k.name << " once";
        EXPECT_EQ(Read(), 0) << k.name << " once";
        Tap(k);
        Tap(k);
        EXPECT_EQ(Read(), k.button) << k.name << " the first of two";
        EXPECT_EQ(Read(), k.button) << k.name << " the second of two";
        EXPECT_EQ(Read(), 0) << k.name;
    }
}

// A held key is one press however long it is held and however often the keyboard repeats it,
// and nothing follows its release (a repeat is no press of its own).
TEST_F(KeysToFrontEnd, AHeldKeyIsOnePressThroughItsRepeats) {
    for (const Key &k : kKeys) {
        if (!(k.button & FEBTN_ONCE)) continue;
        Down(k);
        EXPECT_EQ(Read(), k.button) << k.name;
        for (int read = 0; read < 4; ++read) {
            for (int repeat = 0; repeat < 3; ++repeat)
                Down(k); // the keyboard's auto-repeat, faster than the frames
            EXPECT_EQ(Read(), 0) << k.name << " held, read " << read;
        }
        Up(k);
        for (int read = 0; read < 4; ++read)
            EXPECT_EQ(Read(), 0) << k.name << " let go, read " << read;
    }
}

// A key held while its press is flushed (a screen's entry empties the queues) counts once, held;
// once it is let go, the next quick tap of it is a press of its own, not the one it was owed.
TEST_F(KeysToFrontEnd, AFlushedPressDoesNotSwallowTheNextTap) {
    for (const Key &k : kKeys) {
        if (!(k.button & FEBTN_ONCE)) continue;
        Down(k);
        FEPAD_Reset(&input);
        EXPECT_EQ(Read(), k.button) << k.name;
        EXPECT_EQ(Read(), 0) << k.name;
        Up(k);
        EXPECT_EQ(Read(), 0) << k.name;
        Tap(k);
        EXPECT_EQ(Read(), k.button) << k.name << " tapped after the hold";
        EXPECT_EQ(Read(), 0) << k.name;
    }
}

// The keyboard's scan off while a name is typed: the keys typed are no taps when it comes on.
TEST_F(KeysToFrontEnd, KeysTypedWhileTheScanIsOffAreNoTaps) {
    JOY_KeyboardOff();
    for (const Key &k : kKeys)
        Tap(k);
    EXPECT_EQ(Read(), 0);
    JOY_KeyboardOn();
    for (int read = 0; read < 3; ++read)
        EXPECT_EQ(Read(), 0) << read;
    Tap(kKeys[3]);
    EXPECT_EQ(Read(), FEBTN_ACCEPT2);
}

} // namespace
