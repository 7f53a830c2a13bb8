/*
 * Checks how scan codes become key codes under each modifier, how queued events are read back, and
 * how waits and joystick input deliver keys. Scan codes are translated against the key-down table
 * and the Caps Lock state at the moment of the call, so a test sets those first and then
 * translates or reads. That state, the queue, the hooks and the clock belong to the whole process,
 * and a test that changes them puts them back. The timed tests run on a virtual clock at 100 ticks
 * a second, so one tick is 10 ms.
 */
#include "lib/sys/keyboard.h"

#include "lib/sys/joystick.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/timer.h"
#include "lib/sys/util.h"
#include "lib/sys/window.h"
#include "platform/clock.h"
#include "platform/joystick.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// Holds the given scan codes down in the key-down table.
struct Held {
    std::vector<int> keys;
    explicit Held(std::initializer_list<int> k) : keys(k) {
        for (int s : keys)
            keydowntable[s].store(1);
    }
    // Stores 0 whatever was there before, so two overlapping Helds must not name the same key: the
    // first to end would release it for both.
    ~Held() {
        for (int s : keys)
            keydowntable[s].store(0);
    }
};

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        // This does not empty the queue: an event queued before keyboardoff is still there after
        // initkeyboard. A test must therefore read or flush whatever it queues.
        initkeyboard();
        setcapsstate(false);
        // Undoes a numlockon or numlockoff left by an earlier test.
        numlockfollow();
        setkeyqueuesize(MAXKEYEVENTS);
    }
};

// What scantochar must return for one scan code under each modifier. The alt column is checked
// with Ctrl held as well.
struct CharCase {
    int scan;
    uint16_t plain, shift, caps, ctrl, alt;
};

} // namespace

TEST_F(Keyboard, ScanCodesTranslateThroughTheFiveTables) {
    // Values below 0x100 are characters, and Ctrl with a letter gives its place in the alphabet,
    // as Q gives 17. Larger values carry a key number in the high byte: Alt+A is scan 30, 0x1E, so
    // 0x1E00. Caps Lock is not simply Shift: the digit and F1 keep their plain codes, while Tab,
    // F11 and F12 take the shifted ones.
    const CharCase cases[] = {
        {30, 'a', 'A', 'A', 1, 0x1E00},               // A
        {16, 'q', 'Q', 'Q', 17, 0x1000},              // Q
        {50, 'm', 'M', 'M', 13, 0x3200},              // M
        {2, '1', '!', '1', 0, 0},                     // 1
        {12, '-', '_', '-', 0, 0},                    // minus
        {26, '[', '{', '[', 27, 0},                   // [
        {27, ']', '}', ']', 29, 0},                   // ]
        {39, ';', ':', ';', 0, 0},                    // semicolon
        {1, 27, 27, 27, 27, 27},                      // Escape
        {14, 8, 8, 8, 127, 8},                        // Backspace
        {15, 9, 0x8F00, 0x8F00, 9, 0x8F00},           // Tab
        {28, 13, 13, 13, 13, 13},                     // Enter
        {57, ' ', ' ', ' ', ' ', ' '},                // Space
        {59, 0x3B00, 0x5400, 0x3B00, 0x5E00, 0x7800}, // F1
        {66, 0x4200, 0x5B00, 0x4200, 0x6500, 0x7F00}, // F8
        {67, 0x4300, 0x5C00, 0x4300, 0x6600, 0x8000}, // F9
        {68, 0x4400, 0x5D00, 0x4400, 0x6700, 0x8100}, // F10
        {87, 0x8700, 0x8900, 0x8900, 0x8B00, 0x8D00}, // F11
        {88, 0x8800, 0x8A00, 0x8A00, 0x8C00, 0x8E00}, // F12
        {71, 0x4700, 0x4700, 0x4700, 0x4700, 0x4700}, // keypad 7 / Home
        {83, 0x5300, 0x5300, 0x5300, 0x5300, 0x5300}, // keypad . / Delete
        {74, '-', '-', '-', '-', '-'},                // keypad minus
        {78, '+', '+', '+', '+', '+'},                // keypad plus
        {29, 0, 0, 0, 0, 0},                          // Ctrl itself
        {90, 0, 0, 0, 0, 0},                          // last table entry
        {91, 0, 0, 0, 0, 0},                          // beyond the tables
        {127, 0, 0, 0, 0, 0},
        {-1, 0, 0, 0, 0, 0},
    };
    for (const CharCase &c : cases) {
        EXPECT_EQ(scantochar(c.scan), c.plain) << "plain " << c.scan;
        {
            Held shift{42};
            EXPECT_EQ(scantochar(c.scan), c.shift) << "left shift " << c.scan;
        }
        {
            Held shift{54};
            EXPECT_EQ(scantochar(c.scan), c.shift) << "right shift " << c.scan;
        }
        // Caps Lock stays on through the next block too, to show that Shift decides when both are
        // active.
        setcapsstate(true);
        EXPECT_EQ(scantochar(c.scan), c.caps) << "caps " << c.scan;
        {
            Held shift{42};
            EXPECT_EQ(scantochar(c.scan), c.shift) << "shift beats caps " << c.scan;
        }
        setcapsstate(false);
        {
            Held ctrl{29};
            EXPECT_EQ(scantochar(c.scan), c.ctrl) << "ctrl " << c.scan;
        }
        {
            Held alt{56, 29};
            EXPECT_EQ(scantochar(c.scan), c.alt) << "alt beats ctrl " << c.scan;
        }
    }
}

// The tables hold one byte a key, and keytablecode widens it. 0x61 stays a character, 0x80 to 0x8F
// move to the high byte as they are, and from 0x90 on 0x80 is taken off first: 0x90 gives 0x1000.
// Without that offset a low scan code could not be told from a character.
TEST_F(Keyboard, EveryTableValueGivesItsCode) {
    EXPECT_EQ(keytablecode(0x61), 0x61);
    EXPECT_EQ(keytablecode(0x80), 0x8000);
    EXPECT_EQ(keytablecode(0x8F), 0x8F00);
    EXPECT_EQ(keytablecode(0x90), 0x1000);
    EXPECT_EQ(keytablecode(0xFF), 0x7F00);
    // Alt with each letter gives the letter's scan code.
    for (int scan : {16, 25, 30, 38, 44, 50})
        EXPECT_EQ(keytablecode(keytablealt[scan]), scan << 8) << scan;
}

// Translating scan code 58 is what flips the state, so calling scantochar on it has a side effect.
// The second call leaves Caps Lock off again.
TEST_F(Keyboard, CapsLockTogglesAndGivesNothing) {
    EXPECT_EQ(scantochar(58), 0);
    EXPECT_EQ(scantochar(30), 'A');
    EXPECT_EQ(scantochar(58), 0);
    EXPECT_EQ(scantochar(30), 'a');
}

TEST_F(Keyboard, QueueReadsTranslateRawEventsAndSkipCodeless) {
    // A code of 0 marks a raw event, which is translated only when it is read.
    putkeyevent(0, 58, 0); // caps lock: toggles, no code, skipped
    putkeyevent(0, 30, 0); // a, read under caps
    putkeyevent(0, 29, 0); // ctrl: no code, skipped
    putkeyevent(0x4900, 0x49, 1);
    // keyhit, peekkeycode and nextkeycode all look past the Caps Lock event, yet it must toggle
    // just once: a second toggle would turn the 'A' into 'a'.
    EXPECT_EQ(keyhit(), 1);
    EXPECT_EQ(peekkeycode(), 'A');
    EXPECT_EQ(nextkeycode(), 'A');
    EXPECT_EQ(nextkeycode(), 0x4900);
    EXPECT_EQ(nextkeycode(), 0);
    EXPECT_EQ(keyhit(), 0);
    setcapsstate(false);

    putkeyevent('x', 45, 0);
    // While the keyboard is off the queue looks empty, but the event is kept and comes out after
    // initkeyboard.
    keyboardoff();
    EXPECT_EQ(keyhit(), 0);
    EXPECT_EQ(nextkeycode(), 0);
    initkeyboard();
    EXPECT_EQ(inkeytranslated(), 'x');
    // Static, because a lambda that captures nothing can still reach it.
    static int32_t hot = 0;
    sethotkey('h', [](int32_t key) { hot = key; });
    putkeyevent('h', 35, 0);
    EXPECT_EQ(inkeytranslated(), 0) << "a hot key is used up";
    // The hook gets the scan code in the high byte and the character in the low one: 35 is 0x23,
    // so 0x2368.
    EXPECT_EQ(hot, 0x2300 | 'h');
    clearhotkey('h');
    putkeyevent('y', 21, 0);
    putkeyevent('z', 44, 0);
    flushkeys();
    EXPECT_EQ(nextkeycode(), 0);
}

TEST_F(Keyboard, WaitsEndOnAKeyOrTheirDeadline) {
    plat::usevirtualclock(true);
    inittimer(100);
    setidlehook(inkeytranslated);
    putkeyevent('k', 37, 0);
    EXPECT_EQ(inkey(), 'k');

    // Five ticks are 50 ms.
    settimeout(5);
    EXPECT_EQ(keyticks(), 0) << "the deadline passed without a key";
    EXPECT_GE(plat::millis(), 50u);
    putkeyevent('j', 36, 0);
    // The earlier deadline has already passed, so a new one is needed before waiting again.
    settimeout(5);
    EXPECT_EQ(keyticks(), 'j');

    uint64_t start = plat::millis();
    EXPECT_EQ(waitkey(3), 0);
    EXPECT_GE(plat::millis() - start, 30u);
    setidlehook(nullptr);
    EXPECT_EQ(callidlehook(), 0);
    deinittimer();
    plat::usevirtualclock(false);
}

// Until the program sets a state, keypadnumlock returns the keyboard's own state passed to it.
// After numlockoff or numlockon the argument no longer matters.
TEST_F(Keyboard, NumLockStateIsTheProgramsOnceSet) {
    EXPECT_TRUE(keypadnumlock(true));
    EXPECT_FALSE(keypadnumlock(false));
    numlockoff();
    EXPECT_FALSE(keypadnumlock(true));
    numlockon();
    EXPECT_TRUE(keypadnumlock(false));
}

TEST_F(Keyboard, JoystickKeysConfirmThenRepeat) {
    plat::usevirtualclock(true);
    inittimer(100);
    plat::usescriptedjoysticks(true);
    plat::JoystickInfo info{"pad", 2, 2, 0};
    plat::JoystickState centre{{32768, 32768, 32768, 32768, 32768, 32768}, 0, -1};
    plat::JoystickState up = centre;
    // Axis 1 at its low end is up, and axis 0 at its low end is left.
    up.axis[1] = 0;
    plat::JoystickState left = centre;
    left.axis[0] = 0;
    plat::JoystickState fire = centre;
    fire.buttons = 1;
    plat::scriptjoystick(0, &info, &centre);
    ASSERT_EQ(initjoysticks(), 1);

    plat::scriptjoystick(0, &info, &up);
    EXPECT_EQ(inkeyjoy(), 0);
    EXPECT_EQ(inkeyjoy(), 0);
    EXPECT_EQ(inkeyjoy(), 0x4800) << "the third read in a row confirms";
    EXPECT_EQ(inkeyjoy(), 0) << "no repeat before 70 ticks";
    // 700 ms are the 70 ticks before the first repeat. After that 14 ticks are too few and the
    // fifteenth repeats.
    plat::sleepms(700);
    EXPECT_EQ(inkeyjoy(), 0x4800);
    plat::sleepms(140);
    EXPECT_EQ(inkeyjoy(), 0);
    plat::sleepms(10);
    EXPECT_EQ(inkeyjoy(), 0x4800) << "then every 15 ticks";

    // A new direction has to be confirmed afresh, so the first two reads only count towards the
    // third.
    plat::scriptjoystick(0, &info, &left);
    inkeyjoy();
    inkeyjoy();
    EXPECT_EQ(inkeyjoy(), 0x4B00) << "left has its code too";

    plat::scriptjoystick(0, &info, &fire);
    // The button gives Enter's code on its first read, with no confirming as for directions.
    EXPECT_EQ(inkeyjoy(), 13);
    putkeyevent('q', 16, 0);
    EXPECT_EQ(inkeyjoy(), 'q') << "keys come first";
    plat::usescriptedjoysticks(false);
    initjoysticks();
    deinittimer();
    plat::usevirtualclock(false);
}

TEST_F(Keyboard, DetectionsAnswerAsTheLibraryDoes) {
    // The warnings go to standard output, so it is captured to compare their text and order. The
    // three calls still answer 1.
    testing::internal::CaptureStdout();
    EXPECT_EQ(detectdirectdraw(), 1);
    EXPECT_EQ(detectdirect3d(), 1);
    EXPECT_EQ(detectdirectsound(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING:  detectdirectdraw NOT IMPLEMENTED IN LIBRARY.\n"
              "WARNING:  detectdirect3d NOT IMPLEMENTED IN LIBRARY.\n"
              "WARNING:  detectdirectsound NOT IMPLEMENTED IN LIBRARY.\n");
    EXPECT_EQ(detectjapanesekeyboard(), 0);
    // The counter runs on across tests, so only the difference is checked.
    int32_t before = keycounter();
    bumpkeycounter();
    EXPECT_EQ(keycounter(), before + 1);
}
