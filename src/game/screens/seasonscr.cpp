#include "game/screens/seasonscr.h"

#include <cstdio>

#include "game/league/roster.h"
#include "game/league/statget.h"
#include "game/league/statrank.h"

void SEASONSCR_FormatPlayerStat(int32_t team, int32_t slot, int32_t statNumber, char *text) {
    PlayerInfo info{};
    BattingStatRecord batting{};
    PitchingStatRecord pitching{};
    ROSTER_GetPlayerInfo(team, slot, &info);
    ROSTER_GetBattingStats(team, slot, &batting, 0);
    const bool pitcher = INFO_Position(info) == POS_PITCHER;
    if (pitcher) ROSTER_GetPitchingStats(team, slot, &pitching, 0);
    int32_t value = 0;
    const char *s = STATS_FormatStat(nullptr, statNumber, &batting, pitcher ? &pitching : nullptr,
                                     &info, &value, SPLIT_ALL);
    std::snprintf(text, kStatTextSize, "%s", s ? s : "");
}
