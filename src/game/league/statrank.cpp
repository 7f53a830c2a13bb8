#include "game/league/statrank.h"

#include <algorithm>
#include <cstdio>

#include "game/league/playerinfo_words.h"
#include "game/league/seasonfacts.h"
#include "game/league/stats.h"

static constexpr int kTextSize = 32;

static const char *const kPositionLabels[10] = {"C",  "P",  "1B", "2B", "SS",
                                                "3B", "LF", "CF", "RF", "DH"};
static const char *const kBatsLabels[3] = {"RIGHT", "LEFT", "SWITCH"};
static const char *const kThrowsLabels[2] = {"RIGHT", "LEFT"};

// The offensive counts that have a copy against right-handed pitchers, read for one split.
struct SplitCounts {
    int32_t walks, singles, doubles, triples, homeRuns, atBats, sacrifices, hitByPitch;
    int32_t hits() const { return singles + doubles + triples + homeRuns; }
    int32_t bases() const { return singles + 2 * doubles + 3 * triples + 4 * homeRuns; }
};

static SplitCounts readsplit(const BattingStatRecord &r, int split) {
    auto one = [&](int stat) {
        const int32_t total = int32_t(STATS_BattingField(r, stat));
        const int32_t copy = int32_t(STATS_BattingSplitField(r, stat));
        return split == 2 ? copy : split == 1 ? total - copy : total;
    };
    return {one(BAT_WALKS),    one(BAT_SINGLES), one(BAT_DOUBLES),    one(BAT_TRIPLES),
            one(BAT_HOMERUNS), one(BAT_ATBATS),  one(BAT_SACRIFICES), one(BAT_HITBYPITCH)};
}

static int32_t rate(int64_t part, int64_t whole) {
    return whole == 0 ? 0 : int32_t(part * 1000 / whole);
}

// Rule A: thousandths below 1000, hundredths of v / 10 from 1000 up.
static void averagetext(char *t, int32_t v) {
    if (v < 1000)
        std::snprintf(t, kTextSize, ".%03d", int(v));
    else
        std::snprintf(t, kTextSize, "%d.%02d", int(v / 10 / 100), int(v / 10 % 100));
}
// Rule T.
static void thousandthstext(char *t, int32_t v) {
    if (v < 1000)
        std::snprintf(t, kTextSize, ".%03d", int(v));
    else
        std::snprintf(t, kTextSize, "%d.%03d", int(v / 1000), int(v % 1000));
}
// Rule P: tenths.
static void tenthstext(char *t, int32_t v) {
    if (v >= 1 && v <= 9)
        std::snprintf(t, kTextSize, ".%d", int(v));
    else
        std::snprintf(t, kTextSize, "%d.%d", int(v / 10), int(v % 10));
}
// Rule H: hundredths.
static void hundredthstext(char *t, int32_t v) {
    if (v >= 1 && v <= 99)
        std::snprintf(t, kTextSize, ".%02d", int(v));
    else
        std::snprintf(t, kTextSize, "%d.%02d", int(v / 100), int(v % 100));
}
// Whole rates: "1.00", else ".%03d".
static void wholeratetext(char *t, int32_t v) {
    if (v == 1000)
        std::snprintf(t, kTextSize, "1.00");
    else
        std::snprintf(t, kTextSize, ".%03d", int(v));
}

char *STATS_FormatStat(char *text, int n, const BattingStatRecord *batting,
                       const PitchingStatRecord *pitching, const PlayerInfo *info, int32_t *value,
                       int split) {
    static char sDefault[kTextSize];
    char *t = text ? text : sDefault;
    int32_t dummy;
    int32_t &v = value ? *value : dummy;
    v = 0;

    auto integer = [&](int32_t x) {
        v = x;
        std::snprintf(t, kTextSize, "%d", int(x));
    };
    auto none = [&](const char *s, int32_t x) {
        v = x;
        std::snprintf(t, kTextSize, "%s", s);
    };

    if (n < 0 || n > 68 || n == 24) {
        none("BAD", 0);
        return t;
    }
    static const BattingStatRecord kEmpty{};
    const BattingStatRecord &b = batting ? *batting : kEmpty;
    const SplitCounts s = readsplit(b, split);
    if (batting && (split == 1 || split == 2) && !STATS_HasSplits(b) &&
        (n == 0 || (n >= 2 && n <= 23) || (n >= 25 && n <= 30))) {
        none("-", -1);
        return t;
    }
    if (n >= 31 && n <= 56 && !pitching) {
        if (n == 42)
            none("0.000", 0);
        else
            none("-", -1);
        return t;
    }
    if (n >= 61 && !info) {
        none("-", -1);
        return t;
    }
    auto bat = [&](int stat) { return int32_t(STATS_BattingField(b, stat)); };
    auto pit = [&](int stat) { return int32_t(STATS_PitchingField(*pitching, stat)); };
    auto per27 = [&](int stat) {
        const int32_t outs = pit(PIT_OUTS);
        if (outs == 0)
            none("0", 0);
        else
            integer(int32_t(int64_t(pit(stat)) * 27 / outs));
    };

    switch (n) {
    case 0:
        v = rate(s.hits(), s.atBats);
        averagetext(t, v);
        break;
    case 1: integer(bat(BAT_GAMES)); break;
    case 2: integer(s.atBats); break;
    case 3: integer(s.homeRuns); break;
    case 4: integer(bat(BAT_RBI)); break;
    case 5: integer(s.singles); break;
    case 6: integer(s.doubles); break;
    case 7: integer(s.triples); break;
    case 8: integer(bat(BAT_RUNS)); break;
    case 9: integer(s.hits()); break;
    case 10: integer(bat(BAT_STOLENBASES)); break;
    case 11: integer(bat(BAT_CAUGHTSTEALING)); break;
    case 12: {
        const int32_t sb = bat(BAT_STOLENBASES);
        v = rate(sb, sb + bat(BAT_CAUGHTSTEALING));
        tenthstext(t, v);
        break;
    }
    case 13: {
        const int32_t denominator = s.atBats + s.walks + s.sacrifices;
        if (denominator == 0) {
            none("0.00", 0);
            break;
        }
        v = rate(s.hits() + s.walks, denominator);
        wholeratetext(t, v);
        break;
    }
    case 14:
        v = STATS_SluggingPct(s.singles, s.doubles, s.triples, s.homeRuns, s.atBats);
        if (v == 0)
            std::snprintf(t, kTextSize, ".000");
        else
            thousandthstext(t, v);
        break;
    case 15: integer(s.bases()); break;
    case 16: integer(s.walks); break;
    case 17: integer(s.hitByPitch); break;
    case 18: integer(bat(BAT_STRIKEOUTS)); break;
    case 19:
        v = rate(int32_t(STATS_TotalHits(b)) - int32_t(STATS_SplitHits(b)),
                 bat(BAT_ATBATS) - int32_t(STATS_BattingSplitField(b, BAT_ATBATS)));
        averagetext(t, v);
        break;
    case 20:
        v = rate(STATS_SplitHits(b), STATS_BattingSplitField(b, BAT_ATBATS));
        averagetext(t, v);
        break;
    case 21:
        v = rate(bat(BAT_RISPHITS), bat(BAT_RISPATBATS));
        averagetext(t, v);
        break;
    case 22: integer(bat(BAT_PUTOUTS)); break;
    case 23: integer(bat(BAT_COUNT16)); break;
    case 25: integer(bat(BAT_INTWALKS)); break;
    case 26: integer(bat(BAT_SACFLIES)); break;
    case 27: integer(bat(BAT_SACBUNTS)); break;
    case 28: integer(s.hitByPitch); break;
    case 29: integer(bat(BAT_RISPATBATS)); break;
    case 30: integer(bat(BAT_RISPHITS)); break;
    case 31: integer(pit(PIT_WINS)); break;
    case 32: integer(pit(PIT_LOSSES)); break;
    case 33: {
        const int32_t w = pit(PIT_WINS);
        v = rate(w, w + pit(PIT_LOSSES));
        tenthstext(t, v);
        break;
    }
    case 34: {
        const int32_t outs = pit(PIT_OUTS);
        if (outs == 0) {
            none("-", 10000);
            break;
        }
        // Both products pass 32 bits for large run counts.
        const int64_t e = int64_t(27) * pit(PIT_RUNS) * 65536 / outs;
        v = int32_t((e * 100) >> 16);
        hundredthstext(t, v);
        if (v == 0) v = 1; // a pitcher with outs never has the value 0
        break;
    }
    case 35: integer(pit(PIT_GAMES)); break;
    case 36: {
        const int32_t outs = pit(PIT_OUTS), whole = outs / 3, rest = outs % 3;
        v = outs;
        const char third = rest == 1 ? '<' : '>';
        if (rest == 0)
            std::snprintf(t, kTextSize, "%d", int(whole));
        else if (outs < 3)
            std::snprintf(t, kTextSize, "%c", third);
        else
            std::snprintf(t, kTextSize, "%d%c", int(whole), third);
        break;
    }
    case 37: integer(pit(PIT_SAVES)); break;
    case 38: integer(pit(PIT_BLOWNSAVES)); break;
    case 39: integer(pit(PIT_STRIKEOUTS)); break;
    case 40: integer(pit(PIT_HITBATSMEN)); break;
    case 41: integer(pit(PIT_WALKS)); break;
    case 42: {
        const int32_t w = pit(PIT_WINS);
        integer(rate(w, w + pit(PIT_LOSSES)));
        break;
    }
    case 43: integer(pit(PIT_RUNS)); break;
    case 44:
        v = rate(pit(PIT_HITS), pit(PIT_BATTERSFACED));
        averagetext(t, v);
        break;
    case 45: per27(PIT_HITS); break;
    case 46: per27(PIT_WALKS); break;
    case 47: per27(PIT_STRIKEOUTS); break;
    case 48: {
        const int32_t gp = pit(PIT_GAMES);
        integer(batting && bat(BAT_GAMES) < gp ? bat(BAT_GAMES) : gp);
        break;
    }
    case 49: integer(pit(PIT_COMPLETEGAMES)); break;
    case 50: integer(pit(PIT_SHUTOUTS)); break;
    case 51: integer(pit(PIT_QUALITYSTARTS)); break;
    case 52: integer(pit(PIT_BATTERSFACED)); break;
    case 53: integer(pit(PIT_HOMERUNS)); break;
    case 54: integer(pit(PIT_HITBATSMEN)); break;
    case 55: integer(pit(PIT_INTWALKS)); break;
    case 56: integer(pit(PIT_RUNS)); break;
    case 57: integer(bat(BAT_ERRORS)); break;
    case 58: integer(bat(BAT_ASSISTS)); break;
    case 59: {
        const int32_t made = bat(BAT_PUTOUTS) + bat(BAT_ASSISTS);
        const int32_t chances = made + bat(BAT_ERRORS);
        if (chances == 0) {
            none("-", 0);
            break;
        }
        v = rate(made, chances);
        wholeratetext(t, v);
        break;
    }
    case 60: none("0", 0); break;
    case 61: {
        const uint32_t code = PLAYERINFO_PositionCode(*info);
        none(code < 10 ? kPositionLabels[code] : "BAD", int32_t(code));
        break;
    }
    case 62: integer(int32_t(PLAYERINFO_Weight(*info))); break;
    case 63: {
        const int32_t inches = int32_t(PLAYERINFO_Height(*info));
        v = inches;
        std::snprintf(t, kTextSize, "%d'%d\"", int(inches / 12), int(inches % 12));
        break;
    }
    case 64: {
        const int32_t d = int32_t(PLAYERINFO_BirthDay(*info));
        const int32_t m = int32_t(PLAYERINFO_BirthMonth(*info));
        const int32_t y = int32_t(PLAYERINFO_BirthYear(*info));
        v = 365 * y + 31 * m + d;
        std::snprintf(t, kTextSize, "%d/%02d/%d", int(d), int(m + 1), int(y));
        break;
    }
    case 65: integer(int32_t(PLAYERINFO_Field65(*info))); break;
    case 66: {
        const uint32_t bats = PLAYERINFO_Bats(*info);
        none(bats < 3 ? kBatsLabels[bats] : "BAD", int32_t(bats));
        break;
    }
    case 67:
        none(kThrowsLabels[PLAYERINFO_Throws(*info)], int32_t(PLAYERINFO_Throws(*info)));
        break;
    case 68: integer(int32_t(PLAYERINFO_Uniform(*info))); break;
    default: none("BAD", 0); break;
    }
    return t;
}

// ---------------------------------------------------------------------------------------------
// Places

// Descending Shell sort of the keys, moving the parallel array along.
static void sortdescending(int n, int32_t *keys, int32_t *values) {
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
    for (int i = 0; i < count; ++i) {
        const int32_t want = original[i];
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
    if (n != 0 && n != 12 && n != 13 && n != 33 && n != 34) return 1;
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
        if (9 * outs / (3 * innings) <= games) return 0;
    }
    if (n == 0 || n == 12 || n == 13) {
        const int factor = innings == 9 ? 25 : (innings == 1 || innings == 3) ? 10 : 20;
        const int32_t atBats = batting ? int32_t(STATS_BattingField(*batting, BAT_ATBATS)) : 0;
        if (atBats <= factor * games / 10) return 0;
    }
    return 1;
}
