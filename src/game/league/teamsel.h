// The comparison table of the team and series set-up screens: each team's place among the
// league teams by pitching, batting, power, fielding and running, overall, and by name.
#pragma once

#include <cstdint>

inline constexpr int kTeamTableRows = 32;
inline constexpr int kTeamTableColumns = 7;

// Fills out[team][column] with places (0 first), -1 where a team is not placed. Column 6,
// the alphabetical place, needs the clubs' full names (32 of them); without them it stays -1.
void TEAMSEL_BuildTeamTable(int32_t out[kTeamTableRows][kTeamTableColumns],
                            const char *const *teamNames = nullptr);
