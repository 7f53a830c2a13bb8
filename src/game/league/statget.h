// Reading statistics back from the box records: counts by side and roster slot, the rates,
// and the rates as the screens and overlays print them.
#pragma once

#include <cstdint>

// Text buffers passed to the rate functions hold at least this many characters; a null
// buffer only computes.
inline constexpr int kStatTextSize = 16;

// selector: nonzero reads record 0 (this game), zero record 1 (the season copy).
// mode: which plate appearances count. Note the order differs from the statistic numbers'
// StatSplit (where 0 is all). A split read from a season copy without split figures gives -1.
enum StatGetMode : int {
    STATMODE_VS_RIGHT = 0, // against right-handed pitchers: the split copy
    STATMODE_VS_LEFT = 1,  // against left-handed pitchers: the total less the copy
    STATMODE_TOTAL = 2,
};
int STATS_GetSingles(int side, int slot, int selector, StatGetMode mode);
int STATS_GetDoubles(int side, int slot, int selector, StatGetMode mode);
int STATS_GetTriples(int side, int slot, int selector, StatGetMode mode);
int STATS_GetHomeRuns(int side, int slot, int selector, StatGetMode mode);
int STATS_GetHits(int side, int slot, int selector, StatGetMode mode);
int STATS_GetAtBats(int side, int slot, int selector, StatGetMode mode);
int STATS_GetWalks(int side, int slot, int selector, StatGetMode mode);
int STATS_GetStrikeouts(int side, int slot, int selector, StatGetMode mode);
int STATS_GetHitByPitch(int side, int slot, int selector, StatGetMode mode);
int STATS_GetSacrifices(int side, int slot, int selector, StatGetMode mode);
int STATS_GetOnBaseDenominator(int side, int slot, int selector, StatGetMode mode);

int STATS_GetRuns(int side, int slot, int selector);
int STATS_GetRBIs(int side, int slot, int selector);
int STATS_GetStolenBases(int side, int slot, int selector);
int STATS_GetCaughtStealing(int side, int slot, int selector);
int STATS_GetAssists(int side, int slot, int selector);
int STATS_GetErrors(int side, int slot, int selector);
int STATS_GetPutOuts(int side, int slot, int selector);
int STATS_GetIntentionalWalks(int side, int slot, int selector);
int STATS_GetSacFlies(int side, int slot, int selector);
int STATS_GetSacBunts(int side, int slot, int selector);
int STATS_GetStat16(int side, int slot, int selector);
int STATS_GetGamesPlayed(int side, int slot); // always the season copy

// Pitching getters; 0 for a slot without a pitcher entry.
int STATS_GetOutsPitched(int side, int slot, int selector);
int STATS_GetRunsAllowed(int side, int slot, int selector);
int STATS_GetHitsAllowed(int side, int slot, int selector);
int STATS_GetWins(int side, int slot, int selector);
int STATS_GetLosses(int side, int slot, int selector);
int STATS_GetPitcherStrikeouts(int side, int slot, int selector);
int STATS_GetPitcherWalks(int side, int slot, int selector);
int STATS_GetSaves(int side, int slot, int selector);
int STATS_GetBlownSaves(int side, int slot, int selector);
int STATS_GetBattersFaced(int side, int slot, int selector);
int STATS_GetHomeRunsAllowed(int side, int slot, int selector);
int STATS_GetHitBatsmen(int side, int slot, int selector);
int STATS_GetPitcherGames(int side, int slot); // these four always read the season copy
int STATS_GetCompleteGames(int side, int slot);
int STATS_GetShutouts(int side, int slot);
int STATS_GetQualityStarts(int side, int slot);

// Rates in thousandths, with their text.
int STATS_FormatAverage(int side, int slot, char *text, int selector, StatGetMode mode);
int STATS_GetOnBaseText(int side, int slot, char *text, int selector, StatGetMode mode);
int STATS_GetSluggingText(int side, int slot, char *text, int selector, StatGetMode mode);
int STATS_GetFieldingPct(int side, int slot, char *text, int selector);
int STATS_GetStealPct(int side, int slot, char *text, int selector);
int STATS_GetScoringPosAvg(int side, int slot, char *text, int selector);
int STATS_GetWinningPct(int side, int slot, char *text, int selector);
int STATS_GetSavePct(int side, int slot, char *text, int selector);
// Earned run average in 16.16 fixed point; text at most four characters.
int STATS_FormatERA(int side, int slot, char *text, int selector);
// The ERA text of a 16.16 value: "150", "12.3", "3.45".
void STATS_EraText(char *text, int32_t value);

// "hits-(at-bats + walks + sacrifices)" of a figure's game record.
void STATS_FormatGameHitsAtBats(int figure, char *text);
// The uniform number of the player in a side's roster slot, from his in-game lineup entry:
// "%d", or "00" when the 7-bit field holds 127 (no number); empty for a slot out of range.
void LINEUP_FormatUniformNumber(int side, int slot, char *text);
