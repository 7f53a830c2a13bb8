// The season screen's shared routine that the awards screens call.
#pragma once

#include <cstdint>

// Statistic n of the player in a roster slot (season figures; a pitcher's pitching too) into
// text (kStatTextSize bytes).
void SEASONSCR_FormatPlayerStat(int32_t team, int32_t slot, int32_t statNumber, char *text);
