#include "game/frontend/fegame.h"

#include "game/league/gameservices.h"

// Until the front end's screens exist, the league's own set-up does the whole job: side teams,
// the home team's stadium, the pads and the options.
void FEGAME_Setup(int home, int visitor, int value, int designatedHitter, int innings, int injuries,
                  int last) {
    LEAGUE_PlainGameSetup(home, visitor, value, designatedHitter, innings, injuries, last);
}
