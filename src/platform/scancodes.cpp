// SDL scan codes (USB usage numbers) to PC set-1 scan codes.
#include "platform/window.h"

#include <SDL2/SDL_scancode.h>

#include <array>

namespace plat {

namespace {

// Kept above the low byte, so that two keys sharing a code stay apart: Return is 0x1C and keypad
// Enter 0x11C.
constexpr uint16_t E = 0x100; // the extended (0xE0) flag

// One row of the list that buildtable turns into an array. An SDL code should have one row only,
// since a later row would replace an earlier one. Two SDL codes may share a set-1 code, as the two
// rows for 0x2B do, so the mapping cannot be undone without choosing between them.
struct Pair {
    // Used as the index into the table, so it must be below SDL_NUM_SCANCODES.
    SDL_Scancode sdl;
    // The low byte is the code without its break bit, and bit 8 is the extended flag; 0 must not
    // be used, because it stands for no code in the table.
    uint16_t set1;
};

// Every key of a PC keyboard that set 1 codes below 0x80. Pause is sent with the E1 prefix on
// the wire; it is reported as extended 0x45 so that it differs from Num Lock.
constexpr Pair kPairs[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSHASH, 0x2B}, // the same key position on ISO keyboards
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_SYSREQ, 0x54},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_EQUALS, 0x59},
    {SDL_SCANCODE_F13, 0x64},
    {SDL_SCANCODE_F14, 0x65},
    {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_F16, 0x67},
    {SDL_SCANCODE_F17, 0x68},
    {SDL_SCANCODE_F18, 0x69},
    {SDL_SCANCODE_F19, 0x6A},
    {SDL_SCANCODE_F20, 0x6B},
    {SDL_SCANCODE_F21, 0x6C},
    {SDL_SCANCODE_F22, 0x6D},
    {SDL_SCANCODE_F23, 0x6E},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70}, // katakana/hiragana
    {SDL_SCANCODE_INTERNATIONAL1, 0x73}, // ro
    {SDL_SCANCODE_F24, 0x76},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79}, // henkan
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B}, // muhenkan
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, // yen
    {SDL_SCANCODE_KP_COMMA, 0x7E},

    {SDL_SCANCODE_AUDIOPREV, E | 0x10},
    {SDL_SCANCODE_AUDIONEXT, E | 0x19},
    {SDL_SCANCODE_KP_ENTER, E | 0x1C},
    {SDL_SCANCODE_RCTRL, E | 0x1D},
    {SDL_SCANCODE_MUTE, E | 0x20},
    {SDL_SCANCODE_CALCULATOR, E | 0x21},
    {SDL_SCANCODE_AUDIOPLAY, E | 0x22},
    {SDL_SCANCODE_AUDIOSTOP, E | 0x24},
    {SDL_SCANCODE_VOLUMEDOWN, E | 0x2E},
    {SDL_SCANCODE_VOLUMEUP, E | 0x30},
    {SDL_SCANCODE_AC_HOME, E | 0x32},
    {SDL_SCANCODE_KP_DIVIDE, E | 0x35},
    {SDL_SCANCODE_PRINTSCREEN, E | 0x37},
    {SDL_SCANCODE_RALT, E | 0x38},
    {SDL_SCANCODE_PAUSE, E | 0x45},
    {SDL_SCANCODE_HOME, E | 0x47},
    {SDL_SCANCODE_UP, E | 0x48},
    {SDL_SCANCODE_PAGEUP, E | 0x49},
    {SDL_SCANCODE_LEFT, E | 0x4B},
    {SDL_SCANCODE_RIGHT, E | 0x4D},
    {SDL_SCANCODE_END, E | 0x4F},
    {SDL_SCANCODE_DOWN, E | 0x50},
    {SDL_SCANCODE_PAGEDOWN, E | 0x51},
    {SDL_SCANCODE_INSERT, E | 0x52},
    {SDL_SCANCODE_DELETE, E | 0x53},
    {SDL_SCANCODE_LGUI, E | 0x5B},
    {SDL_SCANCODE_RGUI, E | 0x5C},
    {SDL_SCANCODE_APPLICATION, E | 0x5D},
    {SDL_SCANCODE_POWER, E | 0x5E},
    {SDL_SCANCODE_SLEEP, E | 0x5F},
    {SDL_SCANCODE_AC_SEARCH, E | 0x65},
    {SDL_SCANCODE_AC_BOOKMARKS, E | 0x66},
    {SDL_SCANCODE_AC_REFRESH, E | 0x67},
    {SDL_SCANCODE_AC_STOP, E | 0x68},
    {SDL_SCANCODE_AC_FORWARD, E | 0x69},
    {SDL_SCANCODE_AC_BACK, E | 0x6A},
    {SDL_SCANCODE_COMPUTER, E | 0x6B},
    {SDL_SCANCODE_MAIL, E | 0x6C},
    {SDL_SCANCODE_MEDIASELECT, E | 0x6D},
};

// Turns the list into an array indexed by SDL code, so that a lookup is one read instead of a
// search. SDL_SCANCODE_A is 4, so its row puts 0x1E in table[4]; SDL_SCANCODE_PAUSE is 72, so
// table[72] becomes 0x145.
constexpr std::array<uint16_t, SDL_NUM_SCANCODES> buildtable() {
    // The braces set every entry to 0, and codes with no row in kPairs keep that value.
    std::array<uint16_t, SDL_NUM_SCANCODES> table{};
    // The rows may stand in any order as long as no SDL code repeats.
    for (const Pair &p : kPairs)
        table[p.sdl] = p.set1;
    return table;
}

// Being constexpr, the table is worked out by the compiler: a row with an index out of range fails
// the build, no start-up order matters, and threads can read it without a lock.
constexpr std::array<uint16_t, SDL_NUM_SCANCODES> kTable = buildtable();

} // namespace

// Returns the set-1 code with the extended flag in bit 8, or 0 for a key that has none. Right Ctrl
// gives 0x11D: the low byte 0x1D is the code it shares with left Ctrl, and bit 8 tells them apart.
uint16_t set1fromsdl(int sdlscancode) {
    // The check comes before the cast to size_t, which would turn a negative code into a huge
    // index. The last code accepted is SDL_NUM_SCANCODES - 1.
    if (sdlscancode < 0 || sdlscancode >= SDL_NUM_SCANCODES) return 0;
    return kTable[size_t(sdlscancode)];
}

} // namespace plat
