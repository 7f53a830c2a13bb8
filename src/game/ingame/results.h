// The results side of a game: the box score after it (the fly-in before it is the front end's
// movie player, which the game flow calls).
//
// Not built yet: the results screens return at once.
#pragma once

// The box-score and results screen.
void RESULTS_BoxScore();
