// Small shared services of the league code: numbers, dates, ordinals and statistics as text,
// fitting names into a width, the side and pad accessors of a game, and the matcher for timed
// button sequences.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/league/statrecords.h"

// Buffers of the formatters below hold at least this many characters.
inline constexpr int kFmtTextSize = 32;

// Timed input sequences: entries (code, earliest, latest) ended by a negative code; earliest
// and latest count from the tick at which the previous step was accepted.
struct KeySeqEntry {
    int32_t code;
    int32_t earliest;
    int32_t latest;
};
struct KeySeq {
    const KeySeqEntry *table;
    int32_t start;
    int32_t position;
};
extern const KeySeqEntry kNewGameSequence[6]; // switches on GameOptions byte 96
extern const KeySeqEntry kStadiumSequence[8]; // lengthens the stadium list
void KEYSEQ_Init(KeySeq *seq, const KeySeqEntry *table);
int KEYSEQ_Feed(KeySeq *seq, int32_t code, int32_t tick); // 1 when completed

void STATFMT_Integer(char *buffer, int32_t value);
void STATFMT_Tenths(char *buffer, int32_t value);      // ".5", "0.0", "71.4"
void STATFMT_Hundredths(char *buffer, int32_t value);  // ".05", "0.00", "3.47"
void STATFMT_Thousandths(char *buffer, int32_t value); // ".300", "1.250"
int32_t STATFMT_SafeDivide(int32_t a, int32_t b);      // 0 when b is 0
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

#include "game/league/leaguedata.h"
// One field of the records as text, by statistic kind 0..30 (the table in statfmt.cpp);
// info may be null (kinds 24, 27 and 28 then write nothing). A null buffer writes into a
// static buffer.
char *STATFMT_FormatStatKind(char *buffer, int kind, const BattingStatRecord *batting,
                             const PitchingStatRecord *pitching, const PlayerInfo *info = nullptr);

// Fits a name into 2 x width text-width units: whole, else "F.Surname", else the surname,
// cut from the end until it fits. out holds kFmtTextSize characters.
void TEXT_FitName(char *out, const char *name, int width);
// The measure TEXT_FitName uses (the font's pixel width of a text); the default counts
// 8 units a character until the font code sets its own.
void TEXT_SetWidthFunction(int (*measure)(const char *text));

// Which team plays on each side, the side each pad controls and the stadium of the game.
int GAME_GetSideTeam(int side);
int GAME_GetPadSide(int pad);
void GAME_SetPadSide(int pad, int side);
int GAME_GetStadium();
void GAME_SetStadium(int index);
int GAME_TeamHomeStadium(int team);
