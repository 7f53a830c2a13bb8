#include "lib/sys/keyinput.h"

#include "mainwindowfixture.h"

#include <utility>
#include <vector>

// ThreadSanitizer: KeyInput

namespace {

// Keys typed into the headless window reach the key-down table and the key-event queue.
class KeyInput : public MainWindowFixture {};

TEST_F(KeyInput, KeyRingKeepsTheNewestEvents) {
    EXPECT_EQ(setkeyqueuesize(4), 4);
    EXPECT_EQ(setkeyqueuesize(0), 1);
    EXPECT_EQ(setkeyqueuesize(99), MAXKEYEVENTS);
    setkeyqueuesize(4);
    const char letters[] = "qwertyuiop"; // scan codes 0x10..0x19
    for (int i = 0; i < 10; ++i) {
        plat::headlesskey(uint8_t(0x10 + i), false, true, uint32_t(letters[i]));
        plat::headlesskey(uint8_t(0x10 + i), false, false);
    }
    settle();
    std::vector<uint32_t> want = {0x160000 | 'u', 0x170000 | 'i', 0x180000 | 'o', 0x190000 | 'p'};
    EXPECT_EQ(peekkeyevent(), want[0]) << "peeking leaves the event";
    EXPECT_EQ(drain(), want);
    EXPECT_EQ(nextkeyevent(), 0u);
}

// One press types one character, however long the key is held and however often the keyboard
// repeats it (a short press whose release a loaded machine takes late comes with repeats);
// pressed again, it types again. Every press of every key is counted as it goes down.
TEST_F(KeyInput, APressTypesOneCharacterThroughItsRepeats) {
    const uint32_t before = keypresscount[0x26].load();
    for (int repeats : {0, 1, 10}) {
        plat::headlesskey(0x26, false, true, 'l');
        for (int r = 0; r < repeats; ++r)
            plat::headlesskey(0x26, false, true, 'l'); // the key's auto-repeat
        plat::headlesskey(0x26, false, false);
    }
    plat::headlesskey(0x26, false, true, 'l');
    plat::headlesskey(0x26, false, false);
    settle();
    EXPECT_EQ(drain(), std::vector<uint32_t>(4, 0x260000 | 'l'));
    EXPECT_EQ(keypresscount[0x26].load() - before, 4u);
}

TEST_F(KeyInput, KeyDownTableFollowsKeysAndClearsOnFocusLoss) {
    static std::vector<int32_t> focus;
    focus.clear();
    setfocushook([](int32_t gained) { focus.push_back(gained); });
    plat::headlesskey(0x1E, false, true);
    plat::headlesskey(0x48, true, true); // cursor up: extended, same table entry as keypad 8
    settle();
    EXPECT_EQ(keystate(0x1E), 1);
    EXPECT_EQ(keystate(0x48), 1);
    plat::headlesskey(0x48, true, false);
    settle();
    EXPECT_EQ(keystate(0x48), 0);
    EXPECT_EQ(keystate(0x1E), 1);

    plat::WindowEvent e;
    e.type = plat::EventType::Focus;
    e.down = false;
    plat::headlesspush(e);
    settle();
    EXPECT_EQ(keystate(0x1E), 0) << "a key released elsewhere must not stay down";
    EXPECT_EQ(appactive(), 0);
    e.down = true;
    plat::headlesspush(e);
    settle();
    EXPECT_EQ(appactive(), 1);
    EXPECT_EQ(focus, (std::vector<int32_t>{0, 1}));
}

struct SubstitutionCase {
    const char *name;
    uint8_t scan;
    bool extended;
    uint16_t mods;
    uint32_t character; // what the key types, 0 none
    uint32_t queued;    // the queue's answer (scan << 16 | code), 0 nothing
};

TEST_F(KeyInput, SubstitutedKeysQueueTheirCodeInsteadOfTheirCharacter) {
    const SubstitutionCase cases[] = {
        {"page up", 0x49, true, 0, 0, 0x490000 | 0x4900},
        {"letter a", 0x1E, false, 0, 'a', 0x1E0000 | 'a'},
        {"keypad 1, num lock on", 0x4F, false, plat::MOD_NUMLOCK, '1', 0x4F0000 | 0x5A},
        {"keypad 1, num lock off", 0x4F, false, 0, 0, 0x4F0000 | 0x4F00},
        {"keypad 5, num lock on", 0x4C, false, plat::MOD_NUMLOCK, '5', 0x4C0000 | 0x4C00},
        {"keypad 8, num lock on", 0x48, false, plat::MOD_NUMLOCK, '8', 0x480000 | 0x57},
        {"F1", 0x3B, false, 0, 0, 0x3B0000 | 0x3B00},
        {"F10", 0x44, false, 0, 0, 0x440000 | 0x4400},
        {"F12", 0x58, false, 0, 0, 0x580000 | 0x8800},
        {"delete", 0x53, true, 0, 0, 0x530000 | 0x5300},
        {"enter", 0x1C, false, 0, 13, 0x1C0000 | 13},
        {"keypad minus", 0x4A, false, plat::MOD_NUMLOCK, '-', 0x4A0000 | '-'},
    };
    for (const SubstitutionCase &c : cases) {
        plat::headlesskey(c.scan, c.extended, true, c.character, c.mods);
        plat::headlesskey(c.scan, c.extended, false, 0, c.mods);
        settle();
        std::vector<uint32_t> want;
        if (c.queued) want.push_back(c.queued);
        EXPECT_EQ(drain(), want) << c.name;
    }
    EXPECT_EQ(keysubstitution(WINMSG_KEYUP, VKEY_PAGEUP), 0);
    EXPECT_EQ(keysubstitution(WINMSG_SYSKEYDOWN, VKEY_F11), 0x8700);

    // Num Lock forced off by the program: the keypad gives cursor codes whatever the light says.
    numlockoff();
    plat::headlesskey(0x4F, false, true, '1', plat::MOD_NUMLOCK);
    settle();
    EXPECT_EQ(drain(), std::vector<uint32_t>{0x4F0000 | 0x4F00});
    numlockon();
    plat::headlesskey(0x4F, false, true, '1', 0);
    settle();
    EXPECT_EQ(drain(), std::vector<uint32_t>{0x4F0000 | 0x5A});
}

TEST_F(KeyInput, TranslationModeQueuesKeysRawAndTheReaderTranslates) {
    keytranslatemode = true;
    plat::headlesskey(0x2A, false, true); // left shift, held
    plat::headlesskey(0x1E, false, true, 'A');
    plat::headlesskey(0x49, true, true); // page up: raw too
    settle();
    // Raw events are translated when read, under the modifiers held then.
    EXPECT_EQ(nextkeyevent(), 0x1E0000u | 'A');
    EXPECT_EQ(nextkeyevent(), 0x490000u | 0x4900);
    EXPECT_EQ(nextkeyevent(), 0u) << "shift itself gives no code and is skipped";
    keytranslatemode = false;
}

TEST_F(KeyInput, KeyboardHookSeesTaskSwitchKeysWhileArmed) {
    static std::vector<std::pair<int32_t, int32_t>> offered;
    offered.clear();
    installkeyhook(1, [](int32_t modifier, int32_t key) {
        offered.push_back({modifier, key});
        return int32_t(1);
    });
    plat::headlesskey(0x1D, false, true, 0, plat::MOD_CTRL); // Ctrl+Esc
    plat::headlesskey(0x01, false, true, 27, plat::MOD_CTRL);
    plat::headlesskey(0x01, false, false, 0, plat::MOD_CTRL);
    plat::headlesskey(0x1D, false, false);
    plat::headlesskey(0x38, false, true, 0, plat::MOD_ALT); // Alt+Tab
    plat::headlesskey(0x0F, false, true, 9, plat::MOD_ALT);
    plat::headlesskey(0x0F, false, false, 0, plat::MOD_ALT);
    plat::headlesskey(0x38, false, false);
    plat::headlesskey(0x5B, true, true); // left Windows key
    settle();
    std::vector<std::pair<int32_t, int32_t>> want = {
        {29, 1}, {29, 1}, {56, 15}, {56, 15}, {0, int32_t(VKEY_LWIN)}};
    EXPECT_EQ(offered, want);
    EXPECT_EQ(keystate(0x01), 0) << "a swallowed key never reaches the table";
    EXPECT_EQ(drain(), std::vector<uint32_t>{}) << "nor the queue";

    removekeyhook();
    plat::headlesskey(0x1D, false, true, 0, plat::MOD_CTRL);
    plat::headlesskey(0x01, false, true, 27, plat::MOD_CTRL);
    settle();
    EXPECT_EQ(offered.size(), want.size());
    EXPECT_EQ(keystate(0x01), 1);
}

} // namespace
