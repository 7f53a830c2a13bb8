/*
 * Turns a statistic number and a player's packed records into printed text and a whole number to
 * sort by, and places and filters players on such values. STATS_FormatStat first reads the batting
 * counts for the requested split, then turns away numbers whose pitching record, info record or
 * split figures are absent, and then picks the calculation in one switch. Averages and percentages
 * are kept as integers in thousandths, so callers can compare them without floating point.
 * STATS_SortIndex turns a list of values into places and uses that list up on the way.
 * STATS_Qualifies reads the records itself and does not depend on an earlier formatting call.
 */
#include "game/league/statrank.h"

#include <algorithm>
#include <cstdio>

#include "game/league/playerinfo_words.h"
#include "game/league/seasonfacts.h"
#include "game/league/statfmt.h"
#include "game/league/stats.h"

// The order is that of the position codes, because STAT_POSITION indexes this table directly: code
// 4 prints SS. Reordering the labels would mislabel players.
static const char *const kPositionLabels[10] = {"C",  "P",  "1B", "2B", "SS",
                                                "3B", "LF", "CF", "RF", "DH"};
static const char *const kBatsLabels[3] = {"RIGHT", "LEFT", "SWITCH"};
static const char *const kThrowsLabels[2] = {"RIGHT", "LEFT"};

// The offensive counts that have a copy against right-handed pitchers, read for one split.
struct SplitCounts {
    int32_t walks, singles, doubles, triples, homeRuns, atBats, sacrifices, hitByPitch;
    int32_t hits() const { return singles + doubles + triples + homeRuns; }
    // Total bases weight each hit by the bases it is worth: 10 singles, 4 doubles, 1 triple and 3
    // home runs give 10 + 8 + 3 + 12 = 33.
    int32_t bases() const { return singles + 2 * doubles + 3 * triples + 4 * homeRuns; }
};

// The record stores a total and a copy against right-handers, so the left-handed figure is a
// difference: 20 home runs with a copy of 13 read as 13 for the right split, 7 for the left and 20
// for all.
static SplitCounts readsplit(const BattingStatRecord &r, StatSplit split) {
    auto one = [&](int stat) {
        const int32_t total = int32_t(STATS_BattingField(r, stat));
        const int32_t copy = int32_t(STATS_BattingSplitField(r, stat));
        return split == SPLIT_VS_RIGHT ? copy : split == SPLIT_VS_LEFT ? total - copy : total;
    };
    // The initializer is positional and has to follow the member order of SplitCounts. All members
    // are int32_t, so the compiler would accept two swapped counts.
    return {one(BAT_WALKS),    one(BAT_SINGLES), one(BAT_DOUBLES),    one(BAT_TRIPLES),
            one(BAT_HOMERUNS), one(BAT_ATBATS),  one(BAT_SACRIFICES), one(BAT_HITBYPITCH)};
}

// Thousandths, cut off rather than rounded: 2 in 3 gives 2000 / 3 = 666. A zero denominator yields
// 0 instead of a division by zero, and the product is formed in 64 bits.
static int32_t rate(int64_t part, int64_t whole) {
    return whole == 0 ? 0 : int32_t(part * 1000 / whole);
}

char *STATS_FormatStat(char *text, int n, const BattingStatRecord *batting,
                       const PitchingStatRecord *pitching, const PlayerInfo *info, int32_t *value,
                       StatSplit split) {
    // Calls with a null text share this one buffer, so each overwrites the result of the one
    // before. A caller's own buffer must hold kFmtTextSize characters, the limit given to snprintf
    // below.
    static char sDefault[kFmtTextSize];
    char *t = text ? text : sDefault;
    int32_t dummy;
    // Binding v to a dummy when the caller wants no value lets the branches below assign it
    // without a test.
    int32_t &v = value ? *value : dummy;
    v = 0;

    auto integer = [&](int32_t x) {
        v = x;
        STATFMT_Integer(t, x);
    };
    // Fixed text with a value chosen separately, used both for missing figures and for labels such
    // as the position, whose value is the code behind the text.
    auto none = [&](const char *s, int32_t x) {
        v = x;
        std::snprintf(t, kFmtTextSize, "%s", s);
    };

    // STAT_NONE lies in the middle of the number range, so it needs its own test beside the two
    // bounds.
    if (n < 0 || n >= kStatNumbers || n == STAT_NONE) {
        none("BAD", 0);
        return t;
    }
    // A missing batting record reads as all zeros, so the batting statistics come out as empty
    // counts and b can be used without a null test.
    static const BattingStatRecord kEmpty{};
    const BattingStatRecord &b = batting ? *batting : kEmpty;
    const SplitCounts s = readsplit(b, split);
    // With the no-split marker in the record, the counts just read into s are meaningless, and
    // they are dropped here before use. Numbers outside STATS_ReadsSplit, such as games, carry on
    // with their totals.
    if (batting && (split == SPLIT_VS_LEFT || split == SPLIT_VS_RIGHT) && !STATS_HasSplits(b) &&
        STATS_ReadsSplit(n)) {
        none("-", -1);
        return t;
    }
    // This guard is what allows pit to dereference pitching: the cases that call it lie between
    // kFirstPitchingStat and kLastPitchingStat. A new pitching statistic outside that range would
    // need its own null test.
    if (n >= kFirstPitchingStat && n <= kLastPitchingStat && !pitching) {
        if (n == STAT_WINRATE)
            none("0.000", 0);
        else
            none("-", -1);
        return t;
    }
    // The personal statistics are the last numbers, so one lower bound protects the *info uses in
    // the switch.
    if (n >= kFirstInfoStat && !info) {
        none("-", -1);
        return t;
    }
    // Reads the total whatever split was asked for; counts that follow the split come from s
    // instead.
    auto bat = [&](int stat) { return int32_t(STATS_BattingField(b, stat)); };
    auto pit = [&](int stat) { return int32_t(STATS_PitchingField(*pitching, stat)); };
    // Events per nine innings, that is per 27 outs, as a whole number: 5 strikeouts in 18 outs
    // give 135 / 18 = 7.
    auto per27 = [&](int stat) {
        const int32_t outs = pit(PIT_OUTS);
        if (outs == 0)
            none("0", 0);
        else
            integer(int32_t(int64_t(pit(stat)) * 27 / outs));
    };

    switch (n) {
    case STAT_AVERAGE:
        v = rate(s.hits(), s.atBats);
        STATFMT_Average(t, v);
        break;
    case STAT_GAMES: integer(bat(BAT_GAMES)); break;
    case STAT_ATBATS: integer(s.atBats); break;
    case STAT_HOMERUNS: integer(s.homeRuns); break;
    case STAT_RBI: integer(bat(BAT_RBI)); break;
    case STAT_SINGLES: integer(s.singles); break;
    case STAT_DOUBLES: integer(s.doubles); break;
    case STAT_TRIPLES: integer(s.triples); break;
    case STAT_RUNS: integer(bat(BAT_RUNS)); break;
    case STAT_HITS: integer(s.hits()); break;
    case STAT_STOLENBASES: integer(bat(BAT_STOLENBASES)); break;
    case STAT_CAUGHTSTEALING: integer(bat(BAT_CAUGHTSTEALING)); break;
    // Thousandths of the attempts are also tenths of a per cent: 3 steals and 1 time caught give
    // 750, meaning 75.0 per cent.
    case STAT_STEALPCT: {
        const int32_t sb = bat(BAT_STOLENBASES);
        v = rate(sb, sb + bat(BAT_CAUGHTSTEALING));
        STATFMT_Tenths(t, v);
        break;
    }
    // The zero test stands apart from the one in rate because an empty record prints a fixed text
    // here. With 27 hits, 9 walks, 90 at-bats and 1 sacrifice the value is 36000 / 100 = 360.
    case STAT_ONBASE: {
        const int32_t denominator = s.atBats + s.walks + s.sacrifices;
        if (denominator == 0) {
            none("0.00", 0);
            break;
        }
        v = rate(s.hits() + s.walks, denominator);
        STATFMT_Average(t, v);
        break;
    }
    case STAT_SLUGGING:
        v = STATS_SluggingPct(s.singles, s.doubles, s.triples, s.homeRuns, s.atBats);
        STATFMT_Thousandths(t, v);
        break;
    case STAT_TOTALBASES: integer(s.bases()); break;
    case STAT_WALKS: integer(s.walks); break;
    case STAT_HITBYPITCH: integer(s.hitByPitch); break;
    case STAT_STRIKEOUTS: integer(bat(BAT_STRIKEOUTS)); break;
    // This number and the next fix their own split and ignore the one the caller passes. With 50
    // hits in 200 at-bats, of which 30 in 120 against right-handers, the left figure is 20 in 80,
    // or 250.
    case STAT_AVGVSLEFT:
        v = rate(int32_t(STATS_TotalHits(b)) - int32_t(STATS_SplitHits(b)),
                 bat(BAT_ATBATS) - int32_t(STATS_BattingSplitField(b, BAT_ATBATS)));
        STATFMT_Average(t, v);
        break;
    case STAT_AVGVSRIGHT:
        v = rate(STATS_SplitHits(b), STATS_BattingSplitField(b, BAT_ATBATS));
        STATFMT_Average(t, v);
        break;
    case STAT_AVGSCORINGPOS:
        v = rate(bat(BAT_RISPHITS), bat(BAT_RISPATBATS));
        STATFMT_Average(t, v);
        break;
    case STAT_PUTOUTS: integer(bat(BAT_PUTOUTS)); break;
    case STAT_DL: integer(bat(BAT_COUNT16)); break;
    case STAT_SECONDWALKS: integer(bat(BAT_INTWALKS)); break;
    case STAT_SACFLIES: integer(bat(BAT_SACFLIES)); break;
    case STAT_SACBUNTS: integer(bat(BAT_SACBUNTS)); break;
    case STAT_HITBYPITCH2: integer(s.hitByPitch); break;
    case STAT_RISPATBATS: integer(bat(BAT_RISPATBATS)); break;
    case STAT_RISPHITS: integer(bat(BAT_RISPHITS)); break;
    case STAT_WINS: integer(pit(PIT_WINS)); break;
    case STAT_LOSSES: integer(pit(PIT_LOSSES)); break;
    case STAT_WINPCT: {
        const int32_t w = pit(PIT_WINS);
        v = rate(w, w + pit(PIT_LOSSES));
        STATFMT_Tenths(t, v);
        break;
    }
    case STAT_ERA: {
        const int32_t outs = pit(PIT_OUTS);
        if (outs == 0) {
            // Lower is better for this statistic, so a pitcher without outs gets 10000, an average
            // of 100.00, where 0 would read as a perfect one.
            none("-", 10000);
            break;
        }
        // Both products pass 32 bits for large run counts.
        const int64_t e = int64_t(27) * pit(PIT_RUNS) * 65536 / outs;
        // From 16.16 fixed point to hundredths: 3 runs in 18 outs are 4.5, held as 294912, which
        // becomes 450. The text is made from this value before the next step raises a 0 to 1, so
        // the raise shows in the value but not in the text.
        v = int32_t((e * 100) >> 16);
        STATFMT_HundredthsNoZero(t, v);
        if (v == 0) v = 1; // a pitcher with outs never has the value 0
        break;
    }
    case STAT_GAMESPITCHED: integer(pit(PIT_GAMES)); break;
    // The text marks one leftover out with '<' and two with '>': 20 outs print as 6>, 18 as 6, and
    // 2 as > without a leading zero. The value stays in outs, so sorting needs no knowledge of the
    // marks.
    case STAT_INNINGS: {
        const int32_t outs = pit(PIT_OUTS), whole = outs / 3, rest = outs % 3;
        v = outs;
        const char third = rest == 1 ? '<' : '>';
        if (rest == 0)
            std::snprintf(t, kFmtTextSize, "%d", int(whole));
        else if (outs < 3)
            std::snprintf(t, kFmtTextSize, "%c", third);
        else
            std::snprintf(t, kFmtTextSize, "%d%c", int(whole), third);
        break;
    }
    case STAT_SAVES: integer(pit(PIT_SAVES)); break;
    case STAT_BLOWNSAVES: integer(pit(PIT_BLOWNSAVES)); break;
    case STAT_PITCHERSTRIKEOUTS: integer(pit(PIT_STRIKEOUTS)); break;
    case STAT_HITBATSMEN: integer(pit(PIT_HITBATSMEN)); break;
    case STAT_WALKSALLOWED: integer(pit(PIT_WALKS)); break;
    case STAT_WINRATE: {
        const int32_t w = pit(PIT_WINS);
        integer(rate(w, w + pit(PIT_LOSSES)));
        break;
    }
    case STAT_EARNEDRUNS: integer(pit(PIT_RUNS)); break;
    case STAT_OPPAVERAGE:
        v = rate(pit(PIT_HITS), pit(PIT_BATTERSFACED));
        STATFMT_Average(t, v);
        break;
    case STAT_HITSPER9: per27(PIT_HITS); break;
    case STAT_WALKSPER9: per27(PIT_WALKS); break;
    case STAT_STRIKEOUTSPER9: per27(PIT_STRIKEOUTS); break;
    // The smaller of games played and games pitched, so 30 played and 32 pitched give 30. Without
    // a batting record the pitching count stands alone.
    case STAT_GAMESASPITCHER: {
        const int32_t gp = pit(PIT_GAMES);
        integer(batting && bat(BAT_GAMES) < gp ? bat(BAT_GAMES) : gp);
        break;
    }
    case STAT_COMPLETEGAMES: integer(pit(PIT_COMPLETEGAMES)); break;
    case STAT_SHUTOUTS: integer(pit(PIT_SHUTOUTS)); break;
    case STAT_QUALITYSTARTS: integer(pit(PIT_QUALITYSTARTS)); break;
    case STAT_BATTERSFACED: integer(pit(PIT_BATTERSFACED)); break;
    case STAT_HOMERUNSALLOWED: integer(pit(PIT_HOMERUNS)); break;
    case STAT_HITBATSMEN2: integer(pit(PIT_HITBATSMEN)); break;
    case STAT_SECONDWALKSALLOWED: integer(pit(PIT_INTWALKS)); break;
    case STAT_EARNEDRUNS2: integer(pit(PIT_RUNS)); break;
    case STAT_ERRORS: integer(bat(BAT_ERRORS)); break;
    case STAT_ASSISTS: integer(bat(BAT_ASSISTS)); break;
    // Successful plays over chances: 180 put-outs, 15 assists and 5 errors give 195 in 200, or
    // 975.
    case STAT_FIELDINGPCT: {
        const int32_t made = bat(BAT_PUTOUTS) + bat(BAT_ASSISTS);
        const int32_t chances = made + bat(BAT_ERRORS);
        if (chances == 0) {
            none("-", 0);
            break;
        }
        v = rate(made, chances);
        STATFMT_Average(t, v);
        break;
    }
    case STAT_ZERO: none("0", 0); break;
    case STAT_POSITION: {
        // A code past the table prints BAD but is still handed back as the value.
        const uint32_t code = PLAYERINFO_PositionCode(*info);
        none(code < 10 ? kPositionLabels[code] : "BAD", int32_t(code));
        break;
    }
    case STAT_WEIGHT: integer(int32_t(PLAYERINFO_Weight(*info))); break;
    case STAT_HEIGHT: {
        const int32_t inches = int32_t(PLAYERINFO_Height(*info));
        v = inches;
        // The record holds inches: 74 prints as 6'2".
        std::snprintf(t, kFmtTextSize, "%d'%d\"", int(inches / 12), int(inches % 12));
        break;
    }
    // The month field counts from 0, so the text adds 1 and month 3 prints as 04. The value uses
    // the month as stored.
    case STAT_BIRTHDATE: {
        const int32_t d = int32_t(PLAYERINFO_BirthDay(*info));
        const int32_t m = int32_t(PLAYERINFO_BirthMonth(*info));
        const int32_t y = int32_t(PLAYERINFO_BirthYear(*info));
        v = 365 * y + 31 * m + d;
        std::snprintf(t, kFmtTextSize, "%d/%02d/%d", int(d), int(m + 1), int(y));
        break;
    }
    case STAT_INFO65: integer(int32_t(PLAYERINFO_Field65(*info))); break;
    case STAT_BATS: {
        const uint32_t bats = PLAYERINFO_Bats(*info);
        none(bats < 3 ? kBatsLabels[bats] : "BAD", int32_t(bats));
        break;
    }
    case STAT_THROWS:
        none(kThrowsLabels[PLAYERINFO_Throws(*info)], int32_t(PLAYERINFO_Throws(*info)));
        break;
    case STAT_UNIFORM: integer(int32_t(PLAYERINFO_Uniform(*info))); break;
    default: none("BAD", 0); break;
    }
    return t;
}

// ---------------------------------------------------------------------------------------------
// Places

// Descending Shell sort of the keys, moving the parallel array along.
static void sortdescending(int n, int32_t *keys, int32_t *values) {
    // Insertion sort over shrinking gaps; for 25 entries the gaps used are 23, 10, 4 and 1. Gap 1
    // is kept for any n because that last pass is what guarantees the order.
    static const int kGaps[] = {701, 301, 132, 57, 23, 10, 4, 1};
    for (int gap : kGaps) {
        if (gap >= n && gap != 1) continue;
        for (int i = gap; i < n; ++i) {
            const int32_t k = keys[i], v = values[i];
            int j = i;
            while (j >= gap && keys[j - gap] < k) {
                keys[j] = keys[j - gap];
                values[j] = values[j - gap];
                j -= gap;
            }
            keys[j] = k;
            values[j] = v;
        }
    }
}

// The values are copied, sorted in descending order, and each original value is then looked up in
// the sorted list. For 5, 9, 5 the sorted list is 9, 5, 5 and the places are 1, 0, 2. Entries
// beyond kStatRankMax are left untouched in both arrays.
void STATS_SortIndex(int count, int32_t *values, int32_t *places) {
    if (count <= 0) return;
    if (count > kStatRankMax) count = kStatRankMax;
    int32_t original[kStatRankMax];
    std::copy(values, values + count, original);
    for (int i = 0; i < count; ++i)
        places[i] = i;
    sortdescending(count, values, places);
    // Each entry takes the first unused position of its value's run in the sorted list, which
    // is what a scan from the top that strikes out every match gives, without rescanning.
    int32_t used[kStatRankMax] = {};
    // The sort may swap equal values, so ties are settled here in entry order: used, indexed by
    // the start of a run, counts how many of its positions are taken.
    for (int i = 0; i < count; ++i) {
        const int32_t want = original[i];
        // The list is descending, so the search needs the reversed comparison to find the start of
        // the run.
        const int32_t *run = std::lower_bound(values, values + count, want,
                                              [](int32_t a, int32_t b) { return a > b; });
        const int start = int(run - values);
        if (start < count && values[start] == want && start + used[start] < count &&
            values[start + used[start]] == want)
            places[i] = start + used[start]++;
        else
            places[i] = count;
    }
    std::fill(values, values + count, kPlacedValue);
}

// ---------------------------------------------------------------------------------------------
// Qualification

int STATS_Qualifies(int team, const PlayerInfo *info, const BattingStatRecord *batting,
                    const PitchingStatRecord *pitching, int stockFlag, int n) {
    (void)info;
    // Counts and the other rates have no minimum, so they pass at once.
    if (n != STAT_AVERAGE && n != STAT_STEALPCT && n != STAT_ONBASE && n != STAT_WINPCT &&
        n != STAT_ERA)
        return 1;
    int games, innings;
    if (stockFlag) {
        games = 162;
        innings = 9;
    } else {
        games = SEASONFACT_Wins(team) + SEASONFACT_Losses(team);
        innings = SEASONFACT_InningsPerGame();
    }
    if (innings == 0) innings = 9; // the season set-up never stores 0; read it as a full game
    if (pitching) {
        const int32_t outs = int32_t(STATS_PitchingField(*pitching, PIT_OUTS));
        // Innings pitched, scaled to the season's game length, must exceed the games: at 162 games
        // of 9 innings, 486 outs give 162 and fail, while 489 give 163 and pass. The test applies
        // whenever a pitching record is passed, also for the batting rates.
        if (9 * outs / (3 * innings) <= games) return 0;
    }
    if (n == STAT_AVERAGE || n == STAT_STEALPCT || n == STAT_ONBASE) {
        // The factor is at-bats per game in tenths: 2.5 for nine innings, 1 for one or three, 2
        // for other lengths. Over 162 nine-inning games the limit is 25 * 162 / 10 = 405, so 406
        // at-bats qualify. A missing batting record counts as 0 at-bats and fails.
        const int factor = innings == 9 ? 25 : (innings == 1 || innings == 3) ? 10 : 20;
        const int32_t atBats = batting ? int32_t(STATS_BattingField(*batting, BAT_ATBATS)) : 0;
        if (atBats <= factor * games / 10) return 0;
    }
    return 1;
}
