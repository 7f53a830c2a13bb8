/*
 * Reads single figures, rates and their text out of the box-score area for a side and a lineup
 * slot. Getters go through batting() or pitching(), which check the indices and choose between the
 * two copies of a record, and the rates are then built from the getters. A bad slot reads as 0 in
 * the plain counts, while -1 marks a split that the season copy doesn't hold. Most rates are in
 * thousandths, but the earned run average is 16.16 fixed point. Text buffers may be null when only
 * the number is wanted, and otherwise must hold kStatTextSize characters.
 */
#include "game/league/statget.h"

#include <cstdio>
#include <cstring>

#include "game/league/gamelineup.h"
#include "game/league/roster.h"
#include "game/league/statfmt.h"
#include "game/league/stats.h"

static const BattingStatRecord *batting(int side, int slot, int selector) {
    if (side < 0 || side >= kBoxSides || slot < 0 || slot >= kBoxSlots) return nullptr;
    // The selector runs opposite to the array: 0 reads rec[1], the season copy, and any other
    // value reads rec[0]. The pitching lookup below follows the same rule.
    return &STATS_Area()->batters[side][slot].rec[selector ? 0 : 1];
}

static const PitchingStatRecord *pitching(int side, int slot, int selector) {
    if (side < 0 || side >= kBoxSides || slot < 0 || slot >= kBoxSlots) return nullptr;
    // Pitching records are not stored per slot. The slot is mapped to a pitcher index first, and
    // an index of kBoxPitchers or more means the slot has no pitching record.
    const uint8_t index = STATS_Area()->pitcherIndex[side][slot];
    if (index >= kBoxPitchers) return nullptr;
    return &STATS_Area()->pitchers[side][index].rec[selector ? 0 : 1];
}

// A split of the season copy is unavailable when the copy holds no split figures.
static bool splitunavailable(const BattingStatRecord &r, int selector, StatGetMode mode) {
    // The test covers only selector 0 and the two split modes; totals, and the copy behind a
    // nonzero selector, pass.
    return selector == 0 && (mode == STATMODE_VS_RIGHT || mode == STATMODE_VS_LEFT) &&
           !STATS_HasSplits(r);
}

// Shared by the batting getters that take a mode. Returns 0 for a bad slot, and -1 for a missing
// split when testSplit is set; with it clear, the caller must test for the split itself.
static int bymode(int side, int slot, int selector, StatGetMode mode, int stat, bool testSplit) {
    const BattingStatRecord *r = batting(side, slot, selector);
    if (!r) return 0;
    if (testSplit && splitunavailable(*r, selector, mode)) return -1;
    const int total = int(STATS_BattingField(*r, stat));
    const int split = int(STATS_BattingSplitField(*r, stat));
    // Only the share against right is stored; the share against left is the rest. With a total of
    // 10 and a split of 6, left gives 4.
    return mode == STATMODE_VS_RIGHT ? split : mode == STATMODE_VS_LEFT ? total - split : total;
}

int STATS_GetSingles(int side, int slot, int selector, StatGetMode mode) {
    return bymode(side, slot, selector, mode, BAT_SINGLES, true);
}
int STATS_GetDoubles(int side, int slot, int selector, StatGetMode mode) {
    return bymode(side, slot, selector, mode, BAT_DOUBLES, true);
}
int STATS_GetTriples(int side, int slot, int selector, StatGetMode mode) {
    return bymode(side, slot, selector, mode, BAT_TRIPLES, true);
}
int STATS_GetHomeRuns(int side, int slot, int selector, StatGetMode mode) {
    return bymode(side, slot, selector, mode, BAT_HOMERUNS, true);
}
// Gives no -1 for a missing split, unlike the getters for the single hit types, so callers that
// care test splitunavailable themselves, as STATS_FormatAverage does.
int STATS_GetHits(int side, int slot, int selector, StatGetMode mode) {
    const BattingStatRecord *r = batting(side, slot, selector);
    if (!r) return 0;
    const int total = int(STATS_TotalHits(*r));
    const int split = int(STATS_SplitHits(*r));
    return mode == STATMODE_VS_RIGHT ? split : mode == STATMODE_VS_LEFT ? total - split : total;
}
int STATS_GetAtBats(int side, int slot, int selector, StatGetMode mode) {
    // The split test is off, so this doesn't report a missing split; the rates that divide by
    // at-bats test first.
    return bymode(side, slot, selector, mode, BAT_ATBATS, false);
}
int STATS_GetWalks(int side, int slot, int selector, StatGetMode mode) {
    return bymode(side, slot, selector, mode, BAT_WALKS, true);
}
int STATS_GetStrikeouts(int side, int slot, int selector, StatGetMode mode) {
    return bymode(side, slot, selector, mode, BAT_STRIKEOUTS, true);
}
int STATS_GetHitByPitch(int side, int slot, int selector, StatGetMode mode) {
    return bymode(side, slot, selector, mode, BAT_HITBYPITCH, false);
}
int STATS_GetSacrifices(int side, int slot, int selector, StatGetMode mode) {
    return bymode(side, slot, selector, mode, BAT_SACRIFICES, true);
}
int STATS_GetOnBaseDenominator(int side, int slot, int selector, StatGetMode mode) {
    const BattingStatRecord *r = batting(side, slot, selector);
    if (!r) return 0;
    // Tested before the sum because walks and sacrifices would each return -1 here, and those
    // would be added in as if they were counts.
    if (splitunavailable(*r, selector, mode)) return -1;
    return STATS_GetAtBats(side, slot, selector, mode) +
           STATS_GetWalks(side, slot, selector, mode) +
           STATS_GetHitByPitch(side, slot, selector, mode) +
           STATS_GetSacrifices(side, slot, selector, mode);
}

// Figures without a split mode: the total, or 0 for a bad slot, so a caller can't tell an empty
// record from a missing one.
static int plain(int side, int slot, int selector, int stat) {
    const BattingStatRecord *r = batting(side, slot, selector);
    return r ? int(STATS_BattingField(*r, stat)) : 0;
}
int STATS_GetRuns(int side, int slot, int selector) {
    return plain(side, slot, selector, BAT_RUNS);
}
int STATS_GetRBIs(int side, int slot, int selector) {
    return plain(side, slot, selector, BAT_RBI);
}
int STATS_GetStolenBases(int side, int slot, int selector) {
    return plain(side, slot, selector, BAT_STOLENBASES);
}
int STATS_GetCaughtStealing(int side, int slot, int selector) {
    return plain(side, slot, selector, BAT_CAUGHTSTEALING);
}
int STATS_GetAssists(int side, int slot, int selector) {
    return plain(side, slot, selector, BAT_ASSISTS);
}
int STATS_GetErrors(int side, int slot, int selector) {
    return plain(side, slot, selector, BAT_ERRORS);
}
int STATS_GetPutOuts(int side, int slot, int selector) {
    return plain(side, slot, selector, BAT_PUTOUTS);
}
int STATS_GetIntentionalWalks(int side, int slot, int selector) {
    return plain(side, slot, selector, BAT_INTWALKS);
}
int STATS_GetSacFlies(int side, int slot, int selector) {
    return plain(side, slot, selector, BAT_SACFLIES);
}
int STATS_GetSacBunts(int side, int slot, int selector) {
    return plain(side, slot, selector, BAT_SACBUNTS);
}
int STATS_GetStat16(int side, int slot, int selector) {
    return plain(side, slot, selector, BAT_COUNT16);
}
int STATS_GetGamesPlayed(int side, int slot) {
    // The fixed selector 0 means games are read from the season copy only.
    return plain(side, slot, 0, BAT_GAMES);
}

// Also gives 0 for a slot without a pitching record, so a fielder reads like a pitcher with no
// figures.
static int pitch(int side, int slot, int selector, int stat) {
    const PitchingStatRecord *r = pitching(side, slot, selector);
    return r ? int(STATS_PitchingField(*r, stat)) : 0;
}
int STATS_GetOutsPitched(int side, int slot, int selector) {
    return pitch(side, slot, selector, PIT_OUTS);
}
int STATS_GetRunsAllowed(int side, int slot, int selector) {
    return pitch(side, slot, selector, PIT_RUNS);
}
int STATS_GetHitsAllowed(int side, int slot, int selector) {
    return pitch(side, slot, selector, PIT_HITS);
}
int STATS_GetWins(int side, int slot, int selector) {
    return pitch(side, slot, selector, PIT_WINS);
}
int STATS_GetLosses(int side, int slot, int selector) {
    return pitch(side, slot, selector, PIT_LOSSES);
}
int STATS_GetPitcherStrikeouts(int side, int slot, int selector) {
    return pitch(side, slot, selector, PIT_STRIKEOUTS);
}
int STATS_GetPitcherWalks(int side, int slot, int selector) {
    return pitch(side, slot, selector, PIT_WALKS);
}
int STATS_GetSaves(int side, int slot, int selector) {
    return pitch(side, slot, selector, PIT_SAVES);
}
int STATS_GetBlownSaves(int side, int slot, int selector) {
    return pitch(side, slot, selector, PIT_BLOWNSAVES);
}
int STATS_GetBattersFaced(int side, int slot, int selector) {
    return pitch(side, slot, selector, PIT_BATTERSFACED);
}
int STATS_GetHomeRunsAllowed(int side, int slot, int selector) {
    return pitch(side, slot, selector, PIT_HOMERUNS);
}
int STATS_GetHitBatsmen(int side, int slot, int selector) {
    return pitch(side, slot, selector, PIT_HITBATSMEN);
}
int STATS_GetPitcherGames(int side, int slot) {
    // Like the three getters after it, this reads the season copy only.
    return pitch(side, slot, 0, PIT_GAMES);
}
int STATS_GetCompleteGames(int side, int slot) {
    return pitch(side, slot, 0, PIT_COMPLETEGAMES);
}
int STATS_GetShutouts(int side, int slot) {
    return pitch(side, slot, 0, PIT_SHUTOUTS);
}
int STATS_GetQualityStarts(int side, int slot) {
    return pitch(side, slot, 0, PIT_QUALITYSTARTS);
}

// ---------------------------------------------------------------------------------------------
// Rates and text

static void put(char *text, const char *s) {
    // Cuts the text to kStatTextSize and accepts a null buffer.
    if (text) std::snprintf(text, kStatTextSize, "%s", s);
}

static int ratio(int a, int b) {
    // Thousandths, truncated: 2 of 3 gives 666. The product is formed in 64 bits so that a large
    // count can't overflow.
    return b == 0 ? 0 : int(int64_t(a) * 1000 / b);
}

// An average: "1.00" for a whole rate, ".%03d" below it. A rate above 1000 (only from
// inconsistent records) keeps its digits: "1.25".
static void ratetext(char *text, int v) {
    if (text) STATFMT_Average(text, v, kStatTextSize);
}

static void cut4(char *text) {
    if (text && std::strlen(text) > 4) text[4] = '\0';
}

// Returns hits per at-bat in thousandths: 30 of 100 gives 300 and ".300". Without a record or
// split it returns -1, and without at-bats 0.
int STATS_FormatAverage(int side, int slot, char *text, int selector, StatGetMode mode) {
    // Written first so that each early return below leaves the dash. A dash with 0 means no
    // at-bats, whereas a hitless batter gets ".000".
    put(text, "-");
    const int hits = STATS_GetHits(side, slot, selector, mode);
    const int atBats = STATS_GetAtBats(side, slot, selector, mode);
    const BattingStatRecord *r = batting(side, slot, selector);
    if (!r || splitunavailable(*r, selector, mode)) return -1;
    if (atBats == 0) return 0;
    const int v = ratio(hits, atBats);
    ratetext(text, v);
    return v;
}

int STATS_GetOnBaseText(int side, int slot, char *text, int selector, StatGetMode mode) {
    put(text, "-");
    const int denominator = STATS_GetOnBaseDenominator(side, slot, selector, mode);
    // A bad slot has a denominator of 0, not -1, so it returns 0 here where STATS_FormatAverage
    // returns -1.
    if (denominator < 0) return -1;
    if (denominator == 0) return 0;
    const int on = STATS_GetHits(side, slot, selector, mode) +
                   STATS_GetWalks(side, slot, selector, mode) +
                   STATS_GetHitByPitch(side, slot, selector, mode);
    // One hit and one walk with 4 at-bats: 2 over 5 is 400, shown as ".400".
    const int v = ratio(on, denominator);
    ratetext(text, v);
    return v;
}

int STATS_GetSluggingText(int side, int slot, char *text, int selector, StatGetMode mode) {
    put(text, "-");
    const BattingStatRecord *r = batting(side, slot, selector);
    // This has to come first, since each hit getter below would return -1 for a missing split and
    // spoil the weighted sum.
    if (!r || splitunavailable(*r, selector, mode)) return -1;
    const int v = STATS_SluggingPct(
        STATS_GetSingles(side, slot, selector, mode), STATS_GetDoubles(side, slot, selector, mode),
        STATS_GetTriples(side, slot, selector, mode), STATS_GetHomeRuns(side, slot, selector, mode),
        STATS_GetAtBats(side, slot, selector, mode));
    if (text) {
        ratetext(text, v);
        // Rates below 10.000 already fit in four characters, so the cut only shortens larger ones:
        // "10.00" becomes "10.0".
        cut4(text);
    }
    return v;
}

// A rate whose text stays as first written when its divisor is 0.
static int simplerate(char *text, const char *first, int part, int whole) {
    // The caller picks the text for an empty record: blank for fielding, a dash for steals, wins
    // and saves.
    put(text, first);
    if (whole == 0) return 0;
    const int v = ratio(part, whole);
    ratetext(text, v);
    return v;
}

int STATS_GetFieldingPct(int side, int slot, char *text, int selector) {
    const int made =
        STATS_GetPutOuts(side, slot, selector) + STATS_GetAssists(side, slot, selector);
    // Chances are the plays made plus the errors: 8 put-outs, 1 assist and 1 error give 9 of 10,
    // ".900".
    return simplerate(text, "", made, made + STATS_GetErrors(side, slot, selector));
}

int STATS_GetStealPct(int side, int slot, char *text, int selector) {
    const int sb = STATS_GetStolenBases(side, slot, selector);
    return simplerate(text, "-", sb, sb + STATS_GetCaughtStealing(side, slot, selector));
}

int STATS_GetScoringPosAvg(int side, int slot, char *text, int selector) {
    const int hits = plain(side, slot, selector, BAT_RISPHITS);
    const int atBats = plain(side, slot, selector, BAT_RISPATBATS);
    // There is no dash here: with no at-bats ratio gives 0 and the text reads ".000".
    const int v = ratio(hits, atBats);
    ratetext(text, v);
    return v;
}

int STATS_GetWinningPct(int side, int slot, char *text, int selector) {
    const int w = STATS_GetWins(side, slot, selector);
    // Thousandths, so 3 wins and 1 loss read ".750", while statistic kind 23 shows the same record
    // as "75.0".
    return simplerate(text, "-", w, w + STATS_GetLosses(side, slot, selector));
}

int STATS_GetSavePct(int side, int slot, char *text, int selector) {
    const int s = STATS_GetSaves(side, slot, selector);
    return simplerate(text, "-", s, s + STATS_GetBlownSaves(side, slot, selector));
}

// Writes a 16.16 fixed-point average in about four characters, giving up decimals as the whole
// part grows: two below 10, one up to 99 and none from 100.
void STATS_EraText(char *text, int32_t value) {
    if (!text) return;
    const int32_t whole = value >> 16;
    // The low 16 bits are the fraction, scaled to 0 to 99 and truncated. For 12.5 they are 32768,
    // which gives 50; the two-digit branch then keeps the 5 and prints "12.5".
    const int32_t hundredths = int32_t((int64_t(value & 65535) * 100) >> 16);
    if (whole > 99)
        std::snprintf(text, kStatTextSize, "%d", int(whole));
    else if (whole >= 10)
        std::snprintf(text, kStatTextSize, "%d.%01d", int(whole), int(hundredths / 10));
    else
        std::snprintf(text, kStatTextSize, "%d.%02d", int(whole), int(hundredths));
    cut4(text);
}

int STATS_FormatERA(int side, int slot, char *text, int selector) {
    const int32_t v = STATS_EarnedRunAverage(STATS_GetRunsAllowed(side, slot, selector),
                                             STATS_GetOutsPitched(side, slot, selector));
    STATS_EraText(text, v);
    // The return value is the 16.16 figure, not thousandths as with the other rates, so the two
    // can't be compared directly.
    return v;
}

// Shows the figure's line from the copy behind selector 1. The second number adds walks and
// sacrifices to the at-bats: 1 hit in 3 at-bats plus a walk gives "1-4".
void STATS_FormatGameHitsAtBats(int figure, char *text) {
    if (!text) return;
    const int side = STATS_FigureSide(figure), slot = STATS_FigureSlot(figure);
    const int hits = STATS_GetHits(side, slot, 1, STATMODE_TOTAL);
    const int trips = STATS_GetAtBats(side, slot, 1, STATMODE_TOTAL) +
                      STATS_GetWalks(side, slot, 1, STATMODE_TOTAL) +
                      STATS_GetSacrifices(side, slot, 1, STATMODE_TOTAL);
    std::snprintf(text, kStatTextSize, "%d-%d", hits, trips);
}

void LINEUP_FormatUniformNumber(int side, int slot, char *text) {
    if (!text) return;
    // Emptied first, so a slot without a lineup entry leaves an empty text instead of the buffer's
    // old content.
    text[0] = 0;
    const LineupEntry *entry = LINEUP_Entry(side, slot);
    if (!entry) return;
    const int32_t number = INFO_Uniform(*entry);
    // The same rule as STATFMT_UniformNumber, but bounded by kStatTextSize, the size this buffer
    // is given.
    if (number == 127)
        std::snprintf(text, kStatTextSize, "00");
    else
        std::snprintf(text, kStatTextSize, "%d", int(number));
}
