// The front end's game set-up: the two teams, the stadium, the pads and the game's options,
// before a game of any mode starts. The season and series code (in the league, below the front
// end) reaches it through the league's game services, where the start-up installs it.
#pragma once

// home team, visiting team, a per-team value (-1: the home team's), designated hitter (signed;
// -1 by the home team's league), innings count (stored when 0 or more), injuries option (stored
// when 0 or more), and a last value (-1).
void FEGAME_Setup(int home, int visitor, int value, int designatedHitter, int innings, int injuries,
                  int last);
