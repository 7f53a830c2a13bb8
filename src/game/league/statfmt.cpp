#include "game/league/statfmt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/league/options.h"
#include "game/league/playerinfo_words.h"
#include "game/league/stats.h"

// ---------------------------------------------------------------------------------------------
// Timed input sequences

const KeySeqEntry kNewGameSequence[6] = {
    {256, 0, 0}, {4096, 0, 200}, {256, 0, 200}, {128, 0, 200}, {4096, 0, 200}, {-1, 0, 0},
};
const KeySeqEntry kStadiumSequence[8] = {
    {4096, 0, 0},   {256, 0, 200}, {128, 0, 200}, {256, 0, 200},
    {4096, 0, 200}, {128, 0, 200}, {256, 0, 200}, {-1, 0, 0},
};

void KEYSEQ_Init(KeySeq *seq, const KeySeqEntry *table) {
    seq->table = table;
    seq->start = 0;
    seq->position = 0;
}

int KEYSEQ_Feed(KeySeq *seq, int32_t code, int32_t tick) {
    const KeySeqEntry *e = &seq->table[seq->position];
    // Ticks are compared as differences so that a clock wrap does not reopen a window.
    auto inwindow = [&](const KeySeqEntry *x) {
        const int64_t since = int64_t(tick) - seq->start;
        return since >= x->earliest && since <= x->latest;
    };
    if (e->code < 0 || code != e->code || !inwindow(e)) {
        seq->position = 0;
        e = &seq->table[0];
    }
    if (e->code < 0 || code != e->code) {
        seq->position = 0;
        return 0;
    }
    if (seq->position != 0 && !inwindow(e)) {
        seq->position = 0;
        return 0;
    }
    seq->start = tick;
    seq->position++;
    if (seq->table[seq->position].code < 0) {
        seq->position = 0;
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Numbers

void STATFMT_Integer(char *buffer, int32_t value) {
    std::snprintf(buffer, kFmtTextSize, "%d", int(value));
}

void STATFMT_Tenths(char *buffer, int32_t value) {
    if (value >= 1 && value <= 9)
        std::snprintf(buffer, kFmtTextSize, ".%d", int(value));
    else
        std::snprintf(buffer, kFmtTextSize, "%d.%d", int(value / 10), std::abs(int(value % 10)));
}

void STATFMT_Hundredths(char *buffer, int32_t value) {
    if (value >= 1 && value <= 9)
        std::snprintf(buffer, kFmtTextSize, ".%02d", int(value));
    else
        std::snprintf(buffer, kFmtTextSize, "%d.%02d", int(value / 100),
                      std::abs(int(value % 100)));
}

void STATFMT_Thousandths(char *buffer, int32_t value) {
    if (value < 1000)
        std::snprintf(buffer, kFmtTextSize, ".%03d", int(value < 0 ? 0 : value));
    else
        std::snprintf(buffer, kFmtTextSize, "%d.%03d", int(value / 1000), int(value % 1000));
}

int32_t STATFMT_SafeDivide(int32_t a, int32_t b) {
    if (b == 0) return 0;
    if (b == -1) return a == INT32_MIN ? INT32_MAX : -a; // the one quotient that overflows
    return a / b;
}

void STATFMT_CopyText(char *destination, size_t size, const char *text) {
    if (!destination || size == 0) return;
    size_t n = 0;
    auto copy = [&](const char *s) {
        while (*s && n + 1 < size)
            destination[n++] = *s++;
        destination[n < size ? n : size - 1] = '\0';
    };
    copy(text);
    if (static_cast<unsigned char>(text[0]) == 1 && n + 1 < size) {
        const char *second = text + std::strlen(text) + 1;
        ++n; // keep the first NUL between the two texts
        copy(second);
    }
}

char *STATFMT_UniformNumber(char *buffer, int number) {
    static char sDefault[kFmtTextSize];
    if (!buffer) buffer = sDefault;
    if (number == 127)
        std::snprintf(buffer, kFmtTextSize, "00");
    else
        std::snprintf(buffer, kFmtTextSize, "%d", number);
    return buffer;
}

void STATFMT_Ordinal(char *buffer, size_t size, int n) {
    if (!buffer || size == 0) return;
    if (n < 0) n = 0;
    const char *suffix = "";
    if (gGameOptions.textStyle) {
        const int last = n % 10, hundred = n % 100;
        suffix = (hundred >= 11 && hundred <= 13) ? "th"
                 : last == 1                      ? "st"
                 : last == 2                      ? "nd"
                 : last == 3                      ? "rd"
                                                  : "th";
    }
    std::snprintf(buffer, size, "%d%s", n, suffix);
}

int STATFMT_Weekday(int day) {
    return ((day + 3) % 7 + 7) % 7;
}

const char *const kWeekdayNames[7] = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                      "THURSDAY", "FRIDAY", "SATURDAY"};
const char *const kMonthNames[12] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                     "MAY",       "JUNE",     "JULY",     "AUGUST",
                                     "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
const char *const kPositionNames[10] = {
    "CATCHER",  "PITCHER",    "1ST BASE",     "2ND BASE",    "SHORT STOP",
    "3RD BASE", "LEFT FIELD", "CENTER FIELD", "RIGHT FIELD", "DESIGNATED HITTER"};

static const int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

void STATFMT_Date(char *buffer, int day, int longForm) {
    int n = day < 0 ? 0 : day;
    int month = 0;
    while (month < 11 && n >= kMonthLengths[month])
        n -= kMonthLengths[month++];
    const int dayOfMonth = n + 1; // past the year this keeps counting in December
    if (!gGameOptions.textStyle)
        std::snprintf(buffer, kFmtTextSize, "%d/%d", month + 1, dayOfMonth);
    else if (longForm)
        std::snprintf(buffer, kFmtTextSize, "%s, %s %d", kWeekdayNames[STATFMT_Weekday(day)],
                      kMonthNames[month], dayOfMonth);
    else
        std::snprintf(buffer, kFmtTextSize, "%s %d", kMonthNames[month], dayOfMonth);
}

int STATFMT_KindGroup(int kind) {
    return (kind >= 0 && kind <= 14) || kind == 30 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Statistic kinds

// Kind  field                           format
//  0    on-base rate                    thousandths (hundredths of v / 10 from 1000 up)
//  1    games                           integer
//  2    slugging rate                   thousandths
//  3..7 at-bats, runs, hits, doubles, triples
//  8    stolen-base rate                tenths of a per cent
//  9..17 home runs, runs batted in, walks, strikeouts, stolen bases, errors, caught
//       stealing, sacrifices, put-outs
// 18    earned run average              hundredths
// 19    innings pitched                 whole innings and a thirds character
// 20..22 wins, losses, saves
// 23    winning rate                    tenths of a per cent
// 24    position name
// 25, 26 hit by pitch, intentional walks
// 27    height                          feet'inches"
// 28    birth date
// 29, 30 games pitched, strikeouts by the pitcher
char *STATFMT_FormatStatKind(char *buffer, int kind, const BattingStatRecord *batting,
                             const PitchingStatRecord *pitching, const PlayerInfo *info) {
    static char sDefault[kFmtTextSize];
    if (!buffer) buffer = sDefault;
    const bool needsPitching = (kind >= 18 && kind <= 23) || kind == 29 || kind == 30;
    const bool needsInfo = kind == 24 || kind == 27 || kind == 28;
    if (kind < 0 || kind > 30 || (needsPitching && !pitching) || (needsInfo && !info) ||
        (!needsPitching && !needsInfo && !batting))
        return buffer;

    auto bat = [&](int stat) { return int32_t(STATS_BattingField(*batting, stat)); };
    auto pit = [&](int stat) { return int32_t(STATS_PitchingField(*pitching, stat)); };
    static const int kCounts[31] = {-1,
                                    BAT_GAMES,
                                    -1,
                                    BAT_ATBATS,
                                    BAT_RUNS,
                                    -1,
                                    BAT_DOUBLES,
                                    BAT_TRIPLES,
                                    -1,
                                    BAT_HOMERUNS,
                                    BAT_RBI,
                                    BAT_WALKS,
                                    BAT_STRIKEOUTS,
                                    BAT_STOLENBASES,
                                    BAT_ERRORS,
                                    BAT_CAUGHTSTEALING,
                                    BAT_SACRIFICES,
                                    BAT_PUTOUTS,
                                    -1,
                                    -1,
                                    -1,
                                    -1,
                                    -1,
                                    -1,
                                    -1,
                                    BAT_HITBYPITCH,
                                    BAT_INTWALKS,
                                    -1,
                                    -1,
                                    -1,
                                    -1};

    switch (kind) {
    case 0: {
        const int32_t h = int32_t(STATS_TotalHits(*batting));
        const int32_t v = STATS_OnBasePct(h, bat(BAT_WALKS), bat(BAT_HITBYPITCH), 0,
                                          bat(BAT_ATBATS) + bat(BAT_WALKS) + bat(BAT_HITBYPITCH) +
                                              bat(BAT_SACRIFICES));
        if (v >= 1000)
            STATFMT_Hundredths(buffer, v / 10);
        else
            STATFMT_Thousandths(buffer, v);
        break;
    }
    case 2:
        STATFMT_Thousandths(buffer,
                            STATS_SluggingPct(bat(BAT_SINGLES), bat(BAT_DOUBLES), bat(BAT_TRIPLES),
                                              bat(BAT_HOMERUNS), bat(BAT_ATBATS)));
        break;
    case 5: STATFMT_Integer(buffer, int32_t(STATS_TotalHits(*batting))); break;
    case 8: {
        const int32_t sb = bat(BAT_STOLENBASES);
        STATFMT_Tenths(buffer, STATFMT_SafeDivide(sb * 1000, sb + bat(BAT_CAUGHTSTEALING)));
        break;
    }
    case 18:
        STATFMT_Hundredths(
            buffer,
            int32_t((int64_t(STATS_EarnedRunAverage(pit(PIT_RUNS), pit(PIT_OUTS))) * 100) >> 16));
        break;
    case 19: {
        const int32_t outs = pit(PIT_OUTS);
        if (outs % 3 == 0)
            STATFMT_Integer(buffer, outs / 3);
        else
            std::snprintf(buffer, kFmtTextSize, "%d%c", int(outs / 3), outs % 3 == 1 ? '<' : '>');
        break;
    }
    case 20: STATFMT_Integer(buffer, pit(PIT_WINS)); break;
    case 21: STATFMT_Integer(buffer, pit(PIT_LOSSES)); break;
    case 22: STATFMT_Integer(buffer, pit(PIT_SAVES)); break;
    case 23: {
        const int32_t w = pit(PIT_WINS);
        STATFMT_Tenths(buffer, STATFMT_SafeDivide(w * 1000, w + pit(PIT_LOSSES)));
        break;
    }
    case 24: {
        const uint32_t code = PLAYERINFO_PositionCode(*info);
        std::snprintf(buffer, kFmtTextSize, "%s", code < 10 ? kPositionNames[code] : "");
        break;
    }
    case 27: {
        const int inches = int(PLAYERINFO_Height(*info));
        std::snprintf(buffer, kFmtTextSize, "%d'%d\"", inches / 12, inches % 12);
        break;
    }
    case 28: {
        const int d = int(PLAYERINFO_BirthDay(*info)), m = int(PLAYERINFO_BirthMonth(*info)) + 1;
        const int y = int(PLAYERINFO_BirthYear(*info));
        std::snprintf(buffer, kFmtTextSize, gGameOptions.textStyle ? "%d/%02d/%d" : "%d/%02d/%02d",
                      d, m, y);
        break;
    }
    case 29: STATFMT_Integer(buffer, pit(PIT_GAMES)); break;
    case 30: STATFMT_Integer(buffer, pit(PIT_STRIKEOUTS)); break;
    default: STATFMT_Integer(buffer, bat(kCounts[kind])); break;
    }
    return buffer;
}

// ---------------------------------------------------------------------------------------------
// Names

static int defaultwidth(const char *text) {
    return int(std::strlen(text)) * 8;
}
static int (*sMeasure)(const char *) = defaultwidth;

void TEXT_SetWidthFunction(int (*measure)(const char *text)) {
    sMeasure = measure ? measure : defaultwidth;
}

void TEXT_FitName(char *out, const char *name, int width) {
    const int limit = 2 * width;
    char work[kFmtTextSize];
    std::snprintf(work, sizeof work, "%s", name);
    if (sMeasure(work) <= limit) {
        std::snprintf(out, kFmtTextSize, "%s", work);
        return;
    }
    const char *blank = std::strchr(name, ' ');
    const char *surname = blank ? blank + 1 : name;
    if (blank && blank != name) {
        std::snprintf(work, sizeof work, "%c.%s", name[0], surname);
        if (sMeasure(work) > limit) std::snprintf(work, sizeof work, "%s", surname);
    } else {
        std::snprintf(work, sizeof work, "%s", surname);
    }
    size_t n = std::strlen(work);
    while (n > 0 && sMeasure(work) > limit)
        work[--n] = '\0';
    std::snprintf(out, kFmtTextSize, "%s", work);
}

// ---------------------------------------------------------------------------------------------
// Sides, pads and the stadium

int GAME_GetSideTeam(int side) {
    return STATS_Area()->sideTeam[side & 1];
}
int GAME_GetPadSide(int pad) {
    return pad >= 0 && pad < 8 ? STATS_Area()->padSide[pad] : 2;
}
void GAME_SetPadSide(int pad, int side) {
    if (pad >= 0 && pad < 8) STATS_Area()->padSide[pad] = uint8_t(side);
}
int GAME_GetStadium() {
    return int(STATS_Area()->stadium);
}
void GAME_SetStadium(int index) {
    STATS_Area()->stadium = uint32_t(index);
}

// Each league club plays in its own park.
static const uint8_t kHomeStadiums[30] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                          10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                          20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
int GAME_TeamHomeStadium(int team) {
    return kHomeStadiums[((team % 30) + 30) % 30];
}
