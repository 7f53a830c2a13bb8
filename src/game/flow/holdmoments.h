// The moments of a shown game at which an outside watcher may hold the program (the platform's
// hold setting): the first pitch, the first fly ball high in the air, the play that ends the
// game, the closing sweep that ends at the scoreboard, the first pitch to a pinch hitter for
// the first pitch's batter, the first runner standing on first base in his inset, and the
// first pitch of a derby or practice while the strike zone shows. Each comes once a game; the
// check only reads the game.
#pragma once

// Forgets the moments already held (a new game).
void FLOW_ResetHoldMoments();

// After the frame's present: holds at a moment that has just come, when it is asked for.
void FLOW_HoldMoments();
