// Statistics, dates, uniform numbers and ordinals as text: the formatting rules every
// statistics screen, the statistic numbers (statrank) and the box-score getters (statget)
// share, one function per rule.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/league/leaguedata.h"

// Buffers of the formatters below hold at least this many characters.
inline constexpr int kFmtTextSize = 32;

// Numbers. Each writes at most size bytes (kFmtTextSize unless given).
// "%d".
void STATFMT_Integer(char *buffer, int32_t value, size_t size = kFmtTextSize);
// Tenths: ".5" for 1 .. 9, else "0.0", "71.4".
void STATFMT_Tenths(char *buffer, int32_t value, size_t size = kFmtTextSize);
// Hundredths: ".05" for 1 .. 9, else "0.00", "0.47", "3.47".
void STATFMT_Hundredths(char *buffer, int32_t value, size_t size = kFmtTextSize);
// Hundredths that drop the leading zero below one: ".05", ".47" for 1 .. 99, else "0.00",
// "3.47" (the earned run average of the statistic numbers).
void STATFMT_HundredthsNoZero(char *buffer, int32_t value, size_t size = kFmtTextSize);
// Thousandths: ".000" .. ".999" below 1000 (a negative value as ".000"), else "1.250".
void STATFMT_Thousandths(char *buffer, int32_t value, size_t size = kFmtTextSize);
// An average, a rate in thousandths: as thousandths below 1000 (".300"), from 1000 up in
// hundredths of value / 10 ("1.00", "1.25").
void STATFMT_Average(char *buffer, int32_t value, size_t size = kFmtTextSize);

int32_t STATFMT_SafeDivide(int32_t a, int32_t b); // 0 when b is 0
// Copies a text into size bytes; a text whose first byte is 1 carries a second text behind
// its NUL, copied too. The copy is always NUL-terminated within size.
void STATFMT_CopyText(char *destination, size_t size, const char *text);
// "%d", with 127 written "00"; a null buffer writes into a static buffer.
char *STATFMT_UniformNumber(char *buffer, int number);
// "21st", "112th" with the text-style flag set; plain digits with it clear.
void STATFMT_Ordinal(char *buffer, size_t size, int n);
int STATFMT_Weekday(int day); // 0 = Sunday
// Day n of the year (0 = January 1, no leap years; days past the year stay in December).
void STATFMT_Date(char *buffer, int day, int longForm);
int STATFMT_KindGroup(int kind);
extern const char *const kWeekdayNames[7];
extern const char *const kMonthNames[12];
extern const char *const kPositionNames[10];

// One field of the records as text, by statistic kind 0..30 (the table in statfmt.cpp);
// info may be null (kinds 24, 27 and 28 then write nothing). A null buffer writes into a
// static buffer.
char *STATFMT_FormatStatKind(char *buffer, int kind, const BattingStatRecord *batting,
                             const PitchingStatRecord *pitching, const PlayerInfo *info = nullptr);
