#include "platform/instance.h"
#include "platform/joystick.h"
#include "platform/window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

// ThreadSanitizer: HeadlessWindow SdlWindow

namespace {

struct Key {
    SDL_Scancode sdl;
    uint16_t set1; // 0x100: extended
};

// Keys of every group of the keyboard, with their set-1 codes.
const Key kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_ENTER, 0x11C},
    {SDL_SCANCODE_RCTRL, 0x11D},
    {SDL_SCANCODE_KP_DIVIDE, 0x135},
    {SDL_SCANCODE_PRINTSCREEN, 0x137},
    {SDL_SCANCODE_RALT, 0x138},
    {SDL_SCANCODE_PAUSE, 0x145},
    {SDL_SCANCODE_HOME, 0x147},
    {SDL_SCANCODE_UP, 0x148},
    {SDL_SCANCODE_PAGEUP, 0x149},
    {SDL_SCANCODE_LEFT, 0x14B},
    {SDL_SCANCODE_RIGHT, 0x14D},
    {SDL_SCANCODE_END, 0x14F},
    {SDL_SCANCODE_DOWN, 0x150},
    {SDL_SCANCODE_PAGEDOWN, 0x151},
    {SDL_SCANCODE_INSERT, 0x152},
    {SDL_SCANCODE_DELETE, 0x153},
    {SDL_SCANCODE_LGUI, 0x15B},
    {SDL_SCANCODE_RGUI, 0x15C},
    {SDL_SCANCODE_APPLICATION, 0x15D},
};

} // namespace

TEST(ScanCodes, KeysGetTheirSet1Codes) {
    for (const Key &k : kKeys)
        EXPECT_EQ(plat::set1fromsdl(k.sdl), k.set1) << "SDL scan code " << int(k.sdl);
}

TEST(ScanCodes, WholeMainBlockIsCodedAndNoTwoKeysCollide) {
    // Letters, digits and F1..F12 are runs in both numberings' neighbourhoods; every one must
    // be coded, and no two SDL keys may share a code (except the two names of the ISO key
    // beside Enter).
    for (int sdl = SDL_SCANCODE_A; sdl <= SDL_SCANCODE_F12; ++sdl)
        EXPECT_NE(plat::set1fromsdl(sdl), 0) << "SDL scan code " << sdl;
    std::map<uint16_t, int> seen;
    for (int sdl = 0; sdl < SDL_NUM_SCANCODES; ++sdl) {
        uint16_t code = plat::set1fromsdl(sdl);
        if (!code) continue;
        EXPECT_LT(code & 0xFF, 0x80) << "the key-down table has 128 entries";
        auto [it, fresh] = seen.emplace(code, sdl);
        if (!fresh) {
            EXPECT_EQ(code, 0x2B) << "SDL scan codes " << sdl << " and " << it->second;
        }
    }
    EXPECT_GT(seen.size(), 100u);
    EXPECT_EQ(plat::set1fromsdl(-1), 0);
    EXPECT_EQ(plat::set1fromsdl(SDL_NUM_SCANCODES), 0);
    EXPECT_EQ(plat::set1fromsdl(SDL_SCANCODE_UNKNOWN), 0);
}

TEST(HeadlessWindow, ScriptedEventsComeOutInOrderAndWakeEndsAWait) {
    plat::setwindowbackend(plat::WindowBackend::Headless);
    ASSERT_TRUE(plat::windowsystemstart());
    plat::WindowRequest request;
    request.title = "probe";
    request.width = 320;
    request.height = 200;
    ASSERT_NE(plat::windowcreate(request), 0u);
    plat::HeadlessWindow w = plat::headlesswindow();
    EXPECT_TRUE(w.exists);
    EXPECT_STREQ(w.title, "probe");
    EXPECT_EQ(w.width, 320);

    plat::headlesskey(0x1E, false, true, 'a');
    plat::headlesskey(0x1E, false, false);
    plat::WindowEvent e;
    ASSERT_TRUE(plat::windowwait(e, 0));
    EXPECT_EQ(e.type, plat::EventType::Key);
    EXPECT_TRUE(e.down);
    ASSERT_TRUE(plat::windowwait(e, 0));
    EXPECT_EQ(e.type, plat::EventType::Char);
    EXPECT_EQ(e.character, uint32_t('a'));
    EXPECT_EQ(e.scan, 0x1E);
    ASSERT_TRUE(plat::windowwait(e, 0));
    EXPECT_FALSE(e.down);
    EXPECT_FALSE(plat::windowwait(e, 1));

    plat::windowwake();
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(plat::windowwait(e, 10000));
    EXPECT_EQ(e.type, plat::EventType::Wake);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    plat::windowdestroy();
    EXPECT_FALSE(plat::headlesswindow().exists);
    plat::windowsystemstop();
}

TEST(SingleInstance, SecondClaimFailsAndItsRaiseRequestReachesTheFirst) {
    // Characters that cannot stand in a file name are replaced, not used as a path.
    std::string name = "../window test/platform";
    EXPECT_EQ(plat::claiminstance(name.c_str()), 1);
    EXPECT_FALSE(plat::takeraiserequest());
    // A second open of the lock file is a second lock holder, as another process would be.
    EXPECT_EQ(plat::claiminstance(name.c_str()), 0);
    plat::requestraise(name.c_str());
    EXPECT_TRUE(plat::takeraiserequest());
    EXPECT_FALSE(plat::takeraiserequest()) << "one request is taken once";
}

TEST(ScriptedJoysticks, ServeWhatTheScriptSays) {
    plat::usescriptedjoysticks(true);
    EXPECT_EQ(plat::joystickcount(), 0);
    plat::JoystickInfo info{"pad", 4, 2, 1};
    plat::JoystickState state{{100, 65535, 32768, 32768, 32768, 32768}, 0x5, 9000};
    plat::scriptjoystick(0, &info, &state);
    EXPECT_EQ(plat::joystickcount(), 1);
    plat::JoystickState read;
    ASSERT_TRUE(plat::joystickread(0, read));
    EXPECT_EQ(read.axis[0], 100);
    EXPECT_EQ(read.buttons, 0x5u);
    plat::scriptjoystickfail(0, true);
    EXPECT_FALSE(plat::joystickread(0, read));
    plat::usescriptedjoysticks(false);
}

// The SDL backend's translation, fed through SDL's own queue. This test acts as the window
// thread; it needs only SDL's driver without a screen.
namespace {

void pushkey(SDL_Scancode scan, SDL_Keycode sym, Uint16 mod, bool down = true,
             bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = scan;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

void pushtext(const char *text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    SDL_PushEvent(&e);
}

void pushwindow(Uint8 event, Sint32 a = 0, Sint32 b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = a;
    e.window.data2 = b;
    SDL_PushEvent(&e);
}

std::vector<plat::WindowEvent> drainevents() {
    std::vector<plat::WindowEvent> events;
    plat::WindowEvent e;
    while (plat::windowwait(e, 0))
        events.push_back(e);
    return events;
}

} // namespace

TEST(SdlWindow, EventsBecomeSet1KeysCharactersAndWindowEvents) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    plat::setwindowbackend(plat::WindowBackend::Sdl);
    ASSERT_TRUE(plat::windowsystemstart());
    plat::WindowRequest request;
    request.title = "translate";
    ASSERT_NE(plat::windowcreate(request), 0u);
    drainevents(); // what creating the window brought

    // A letter: the key, then its character from text input.
    pushkey(SDL_SCANCODE_A, SDLK_a, KMOD_NONE);
    pushtext("a");
    std::vector<plat::WindowEvent> ev = drainevents();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].type, plat::EventType::Key);
    EXPECT_EQ(ev[0].scan, 0x1E);
    EXPECT_FALSE(ev[0].extended);
    EXPECT_EQ(ev[1].type, plat::EventType::Char);
    EXPECT_EQ(ev[1].character, uint32_t('a'));
    EXPECT_EQ(ev[1].scan, 0x1E) << "the character names the key that typed it";

    // Ctrl+C types control code 3 (text input gives none); Enter types 13; cursor keys are
    // extended and type nothing.
    pushkey(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL);
    pushkey(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE);
    pushkey(SDL_SCANCODE_UP, SDLK_UP, KMOD_NUM, true, true);
    ev = drainevents();
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[1].type, plat::EventType::Char);
    EXPECT_EQ(ev[1].character, 3u);
    EXPECT_EQ(ev[3].character, 13u);
    EXPECT_EQ(ev[4].scan, 0x48);
    EXPECT_TRUE(ev[4].extended);
    EXPECT_TRUE(ev[4].repeat);
    EXPECT_EQ(ev[4].mods, plat::MOD_NUMLOCK);

    // Latin-1 text passes; characters beyond it, and text typed with Ctrl held, do not.
    pushtext("\xC3\xA9\xE2\x82\xAC"); // e-acute, euro sign
    ev = drainevents();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].character, 0xE9u);
    SDL_SetModState(KMOD_LCTRL);
    pushtext("x");
    EXPECT_TRUE(drainevents().empty());
    SDL_SetModState(KMOD_NONE);

    // Keys that set 1 has no code for are dropped; a key-up is a key event too.
    pushkey(SDL_SCANCODE_AC_BOOKMARKS, SDLK_AC_BOOKMARKS, KMOD_NONE, true);
    pushkey(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, false);
    ev = drainevents();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].scan, 0x66);
    EXPECT_EQ(ev[1].scan, 0x1C);
    EXPECT_TRUE(ev[1].extended);
    EXPECT_FALSE(ev[1].down);

    // Window events.
    pushwindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pushwindow(SDL_WINDOWEVENT_MOVED, 12, 34);
    pushwindow(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    ev = drainevents();
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].type, plat::EventType::Focus);
    EXPECT_FALSE(ev[0].down);
    EXPECT_EQ(ev[1].type, plat::EventType::Moved);
    EXPECT_EQ(ev[1].x, 12);
    EXPECT_EQ(ev[2].type, plat::EventType::Close);
    EXPECT_EQ(ev[3].type, plat::EventType::Close);

    // A wake from another thread ends a long wait.
    std::thread waker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        plat::windowwake();
    });
    plat::WindowEvent e;
    auto start = std::chrono::steady_clock::now();
    bool got = plat::windowwait(e, 10000);
    waker.join();
    EXPECT_TRUE(got);
    EXPECT_EQ(e.type, plat::EventType::Wake);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    plat::windowdestroy();
    plat::windowsystemstop();
}

TEST(SdlWindowDeathTest, SignalsStillEndTheProgramOnceSdlIsUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // SDL would otherwise turn the signal into a quit event that nobody reads without a window.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            plat::usescriptedjoysticks(false);
            plat::joystickcount();
            std::raise(SIGTERM);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}
