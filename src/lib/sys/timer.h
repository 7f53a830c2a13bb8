// Tick timer and timer callbacks.
#pragma once

// Empties the timer-callback list (the fatal reporter stops all callbacks this way).
void cleartimers();
