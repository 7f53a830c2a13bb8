#include "lib/sys/timer.h"

// The tick timer arrives with the timer work; until then there are no callbacks to clear.
void cleartimers() {}
