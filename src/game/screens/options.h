// The options screen, slot 8: the play options (fielding aid, errors, radar gun, wind, sky,
// time of day, designated hitter, the baserunner window) and, on a second page, the four
// volumes. A last row leads to the credits or to the sound page.
//
// The screen edits private copies and writes them back only when the player accepts (or goes
// on to the credits); the volumes alone change at once, so that the music and the sounds follow
// while the page is shown. Going back, it returns past the credits and the empty screen to the
// screen it was entered from. Main thread only.
#pragma once

#include <cstdint>

struct FEInput;

constexpr int32_t OPTIONS_ROWS = 9;    // eight options and the page row
constexpr int32_t OPTIONS_VOLUMES = 4; // menu music, effects, crowd, announcer
constexpr uint32_t OPTIONS_VOLUMESTEP = 2048;
constexpr uint32_t OPTIONS_FULLVOLUME = 65536;

enum : int32_t { OPTIONS_MAINPAGE = 0, OPTIONS_SOUNDPAGE = 1 };
// The page row's values.
enum : int32_t { OPTIONS_CREDITS = 0, OPTIONS_SOUND = 1 };

struct OptionsState {
    int32_t row;
    int32_t values[OPTIONS_ROWS];
    uint32_t volumes[OPTIONS_VOLUMES]; // in the sound page's order
    int32_t page;
    int32_t soundRow; // 0..3 the volumes, 4 "DONE"
    int32_t changed;  // write back on exit
    int32_t redraw;
};

// The number of values of a main-page row.
int32_t OPTIONS_ValueCount(int32_t row);
// The private copies from the game options; row 0 of the main page.
void OPTIONS_Load(OptionsState *s);
// The screen's entry: the screen to go back to (the previous one, unless that is the credits or
// the empty screen) and the private copies.
void OPTIONS_Enter(OptionsState *s);
// The eight options and the four volumes into the game options.
void OPTIONS_Store(const OptionsState *s);
// One frame's input (button word and click). exitCounter becomes FE_EXITSTEPS when the screen
// chose its successor.
void OPTIONS_Input(OptionsState *s, FEInput *input, int32_t *exitCounter);

void OPTIONS_Screen(int32_t slot);
