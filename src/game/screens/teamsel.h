// Team select, screen slot 2: the hub of the front end, where every run of the front end starts.
//
// Until the full screen is built (its menu bar, sliders, orderings and network boxes), this
// screen shows the two sides' clubs with their logos, lets the player change the focused side's
// club (left and right, or a click on a panel's arrows), move the focus between the sides (up
// and down, or a click on a panel)
// and play ball (Enter); Escape ends the program. After 54 seconds without input it asks for the
// demonstration game. Leaving, it sets the exhibition game between the two clubs up.
#pragma once

#include <cstdint>

void TEAMSEL_Screen(int32_t slot);

// Ticks without input before the demonstration game starts.
constexpr int32_t TEAMSEL_IDLETICKS = 5400;
// Teams the screen offers: the thirty clubs and the two all-star teams.
constexpr int32_t TEAMSEL_TEAMS = 32;
