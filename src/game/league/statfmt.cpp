/*
 * Turns integers with an implied scale into short screen text, and builds rates, dates, ordinals
 * and record fields on top of that. The number writers split a value into quotient and remainder,
 * so digits beyond the shown precision are cut off, not rounded. STATFMT_FormatStatKind is the
 * widest entry point: it checks that the record a kind needs is present, derives the scaled value
 * through the STATS_ functions and hands it to the writer for that scale. The text-style option is
 * read on each call, so dates and ordinals follow a change at once.
 */
#include "game/league/statfmt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/league/options.h"
#include "game/league/playerinfo_words.h"
#include "game/league/stats.h"

// ---------------------------------------------------------------------------------------------
// Numbers

void STATFMT_Integer(char *buffer, int32_t value, size_t size) {
    std::snprintf(buffer, size, "%d", int(value));
}

// value / unit with digits decimals; values 1 .. bare-1 drop the leading zero.
static void fixedpoint(char *buffer, size_t size, int32_t value, int unit, int digits, int bare) {
    // Zero fails the first test and so keeps its leading digit, "0.0". A negative remainder is
    // negative in C++, and abs keeps a second minus sign out of the decimals: -25 in tenths gives
    // "-2.5".
    if (value >= 1 && value < bare)
        std::snprintf(buffer, size, ".%0*d", digits, int(value));
    else
        std::snprintf(buffer, size, "%d.%0*d", int(value / unit), digits,
                      std::abs(int(value % unit)));
}

void STATFMT_Tenths(char *buffer, int32_t value, size_t size) {
    fixedpoint(buffer, size, value, 10, 1, 10);
}

void STATFMT_Hundredths(char *buffer, int32_t value, size_t size) {
    // With bare at 10 only 1 to 9 lose the zero: 9 gives ".09" but 10 gives "0.10".
    fixedpoint(buffer, size, value, 100, 2, 10);
}

void STATFMT_HundredthsNoZero(char *buffer, int32_t value, size_t size) {
    fixedpoint(buffer, size, value, 100, 2, 100);
}

void STATFMT_Thousandths(char *buffer, int32_t value, size_t size) {
    // Zero takes this branch too and reads ".000", unlike the fixed-point writers above.
    if (value < 1000)
        std::snprintf(buffer, size, ".%03d", int(value < 0 ? 0 : value));
    else
        std::snprintf(buffer, size, "%d.%03d", int(value / 1000), int(value % 1000));
}

void STATFMT_Average(char *buffer, int32_t value, size_t size) {
    // Dropping the last digit keeps rates from 1.000 to 9.999 at four characters, the width of
    // ".300". The digit is truncated: 1259 becomes 125 hundredths, "1.25".
    if (value < 1000)
        STATFMT_Thousandths(buffer, value, size);
    else
        STATFMT_Hundredths(buffer, value / 10, size);
}

int32_t STATFMT_SafeDivide(int32_t a, int32_t b) {
    // A rate with no attempts behind it therefore comes out as 0, and callers need no test of
    // their own.
    if (b == 0) return 0;
    if (b == -1) return a == INT32_MIN ? INT32_MAX : -a; // the one quotient that overflows
    return a / b;
}

void STATFMT_CopyText(char *destination, size_t size, const char *text) {
    if (!destination || size == 0) return;
    size_t n = 0;
    // Captures n by reference, so a second call goes on where the first one stopped. The loop
    // leaves room for the NUL, which is written after each text.
    auto copy = [&](const char *s) {
        while (*s && n + 1 < size)
            destination[n++] = *s++;
        destination[n < size ? n : size - 1] = '\0';
    };
    copy(text);
    // If the first text filled the buffer, n + 1 equals size and the second text is dropped whole.
    // With size 8, a first text of three characters ends with its NUL at 3, and the second starts
    // at 4.
    if (static_cast<unsigned char>(text[0]) == 1 && n + 1 < size) {
        const char *second = text + std::strlen(text) + 1;
        ++n; // keep the first NUL between the two texts
        copy(second);
    }
}

char *STATFMT_UniformNumber(char *buffer, int number) {
    // Shared by all calls that pass null, so the next such call overwrites the text.
    static char sDefault[kFmtTextSize];
    if (!buffer) buffer = sDefault;
    // 127 stands for a double zero, which an integer could not tell apart from a plain 0.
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
        // The teens must be tested before the last digit: 12 ends in 2 but takes "th", while 22
        // takes "nd".
        suffix = (hundred >= 11 && hundred <= 13) ? "th"
                 : last == 1                      ? "st"
                 : last == 2                      ? "nd"
                 : last == 3                      ? "rd"
                                                  : "th";
    }
    std::snprintf(buffer, size, "%d%s", n, suffix);
}

int STATFMT_Weekday(int day) {
    // Day 0 falls on a Wednesday (index 3) and day 4 on a Sunday. C++ remainders keep the sign of
    // the dividend, so the added 7 holds the index within 0 to 6 for negative days.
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
    // Takes whole months off until the rest fits. Day 293 loses the 273 days up to the end of
    // September, leaving 20 in month 9, which prints as October 21. Stopping at month 11 keeps
    // both table indices in range.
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
    // Kinds 15 to 29 form group 1, and so does a number outside the table.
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
    // This must come before the lambdas below are used, since they dereference the records
    // unchecked. On refusal nothing is written: the caller's buffer, or the static one, keeps its
    // earlier text.
    if (kind < 0 || kind > 30 || (needsPitching && !pitching) || (needsInfo && !info) ||
        (!needsPitching && !needsInfo && !batting))
        return buffer;

    auto bat = [&](int stat) { return int32_t(STATS_BattingField(*batting, stat)); };
    auto pit = [&](int stat) { return int32_t(STATS_PitchingField(*pitching, stat)); };
    // Kinds that are a plain batting count, indexed by kind. Each -1 marks a kind with its own
    // case in the switch, so a new -1 needs a new case, or the default would look up field -1.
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
        // The last argument is the same sum that STATS_GetOnBaseDenominator builds in the
        // box-score getters; the two should change together.
        const int32_t v = STATS_OnBasePct(h, bat(BAT_WALKS), bat(BAT_HITBYPITCH), 0,
                                          bat(BAT_ATBATS) + bat(BAT_WALKS) + bat(BAT_HITBYPITCH) +
                                              bat(BAT_SACRIFICES));
        STATFMT_Average(buffer, v);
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
        // Scaling by 1000 gives tenths of a per cent: 5 steals in 7 tries make 714, shown as
        // "71.4".
        STATFMT_Tenths(buffer, STATFMT_SafeDivide(sb * 1000, sb + bat(BAT_CAUGHTSTEALING)));
        break;
    }
    case 18:
        // The average arrives in 16.16 fixed point. 3.5 is 229376; times 100 and shifted down 16
        // it is 350, "3.50". The product needs 64 bits, because from about 328 up it would
        // overflow an int32_t.
        STATFMT_Hundredths(
            buffer,
            int32_t((int64_t(STATS_EarnedRunAverage(pit(PIT_RUNS), pit(PIT_OUTS))) * 100) >> 16));
        break;
    case 19: {
        const int32_t outs = pit(PIT_OUTS);
        // 18 outs print "6", 19 print "6<" for one third more and 20 print "6>" for two thirds.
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
        // A code past the ten names prints as empty text instead of reading beyond the table.
        std::snprintf(buffer, kFmtTextSize, "%s", code < 10 ? kPositionNames[code] : "");
        break;
    }
    case 27: {
        // The height is held in inches: 74 prints as 6'2".
        const int inches = int(PLAYERINFO_Height(*info));
        std::snprintf(buffer, kFmtTextSize, "%d'%d\"", inches / 12, inches % 12);
        break;
    }
    case 28: {
        // The stored month counts from 0, hence the added 1.
        const int d = int(PLAYERINFO_BirthDay(*info)), m = int(PLAYERINFO_BirthMonth(*info)) + 1;
        const int y = int(PLAYERINFO_BirthYear(*info));
        // The order is day, month, year in both styles; the flag only decides whether the year is
        // padded to two digits.
        std::snprintf(buffer, kFmtTextSize, gGameOptions.textStyle ? "%d/%02d/%d" : "%d/%02d/%02d",
                      d, m, y);
        break;
    }
    case 29: STATFMT_Integer(buffer, pit(PIT_GAMES)); break;
    case 30: STATFMT_Integer(buffer, pit(PIT_STRIKEOUTS)); break;
    // Only kinds with a real entry in kCounts get here, since the range check and the cases above
    // take the rest.
    default: STATFMT_Integer(buffer, bat(kCounts[kind])); break;
    }
    return buffer;
}
