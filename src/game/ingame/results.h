// The results side of a game: the stadium fly-in before it and the box score after it.
//
// Not built yet: the fly-in movie and the results screens return at once.
#pragma once

// Plays the stadium's fly-in movie.
void RESULTS_PlayFlyin();
// The box-score and results screen.
void RESULTS_BoxScore();
