// The statistic numbers 0 .. 68 that every statistics screen, the leader lists and the
// all-star selection share: one routine turns a number and a player's records into the text a
// screen prints and a whole number callers sort by; two more place values and decide whether
// a player has played enough for a rate to count.
#pragma once

#include <cstdint>

#include "game/league/leaguedata.h"

// The statistic numbers, with the screens' labels where they have one.
enum StatNumber : int {
    STAT_AVERAGE = 0,            // "BA", "AVG": hits per at-bat (split)
    STAT_GAMES = 1,              // "G"
    STAT_ATBATS = 2,             // "AB" (split)
    STAT_HOMERUNS = 3,           // "HR" (split)
    STAT_RBI = 4,                // "RBI"
    STAT_SINGLES = 5,            // "1B" (split)
    STAT_DOUBLES = 6,            // "2B" (split)
    STAT_TRIPLES = 7,            // "3B" (split)
    STAT_RUNS = 8,               // "R"
    STAT_HITS = 9,               // "H" (split)
    STAT_STOLENBASES = 10,       // "SB"
    STAT_CAUGHTSTEALING = 11,    // "CS"
    STAT_STEALPCT = 12,          // "SB%", tenths of a per cent
    STAT_ONBASE = 13,            // "OBP" (split)
    STAT_SLUGGING = 14,          // "SLG" (split)
    STAT_TOTALBASES = 15,        // "TB" (split)
    STAT_WALKS = 16,             // "BoB" (split)
    STAT_HITBYPITCH = 17,        // (split)
    STAT_STRIKEOUTS = 18,        // "SO"
    STAT_AVGVSLEFT = 19,         // "BALHP": total less the copy against right-handers
    STAT_AVGVSRIGHT = 20,        // "BARHP"
    STAT_AVGSCORINGPOS = 21,     // "BARSP"
    STAT_PUTOUTS = 22,           // "PO"
    STAT_DL = 23,                // "DL": the 8-bit count
    STAT_NONE = 24,              // no statistic: "BAD"
    STAT_SECONDWALKS = 25,       // "WALKS": the 7-bit second walk count
    STAT_SACFLIES = 26,          // "Sac F"
    STAT_SACBUNTS = 27,          // "Sac B"
    STAT_HITBYPITCH2 = 28,       // (split)
    STAT_RISPATBATS = 29,        // at-bats with runners in scoring position
    STAT_RISPHITS = 30,          // hits with runners in scoring position
    STAT_WINS = 31,              // "W"
    STAT_LOSSES = 32,            // "L"
    STAT_WINPCT = 33,            // "PCT", tenths of a per cent
    STAT_ERA = 34,               // "ERA", hundredths
    STAT_GAMESPITCHED = 35,      // "GP"
    STAT_INNINGS = 36,           // "IP": the value is the outs
    STAT_SAVES = 37,             // "SV"
    STAT_BLOWNSAVES = 38,        // "BSV"
    STAT_PITCHERSTRIKEOUTS = 39, // "K"
    STAT_HITBATSMEN = 40,
    STAT_WALKSALLOWED = 41, // "PBoB"
    STAT_WINRATE = 42,      // wins per decision in thousandths, "%i"
    STAT_EARNEDRUNS = 43,
    STAT_OPPAVERAGE = 44, // "OPPBA"
    STAT_HITSPER9 = 45,   // "H/9"
    STAT_WALKSPER9 = 46,
    STAT_STRIKEOUTSPER9 = 47,
    STAT_GAMESASPITCHER = 48, // "GPIT"
    STAT_COMPLETEGAMES = 49,  // "CG"
    STAT_SHUTOUTS = 50,       // "SHUT"
    STAT_QUALITYSTARTS = 51,  // "QS"
    STAT_BATTERSFACED = 52,
    STAT_HOMERUNSALLOWED = 53,    // "HR VS", "HRA"
    STAT_HITBATSMEN2 = 54,        // "HBP"
    STAT_SECONDWALKSALLOWED = 55, // "WALKS": the pitcher's 8-bit second walk count
    STAT_EARNEDRUNS2 = 56,
    STAT_ERRORS = 57,      // "E"
    STAT_ASSISTS = 58,     // "A"
    STAT_FIELDINGPCT = 59, // "FLD%"
    STAT_ZERO = 60,        // always "0"
    STAT_POSITION = 61,    // "Pos"
    STAT_WEIGHT = 62,      // "WEIGHT:"
    STAT_HEIGHT = 63,      // "HEIGHT:"
    STAT_BIRTHDATE = 64,
    STAT_INFO65 = 65, // the 5-bit field of the info record's fourth word
    STAT_BATS = 66,   // "Bats:"
    STAT_THROWS = 67, // "Throw:"
    STAT_UNIFORM = 68,
};
inline constexpr int kStatNumbers = 69;
// The ranges the formatter tests: the pitching statistics need a pitching record, the
// personal ones a player info record, and the batting ones (but games) read the split.
inline constexpr int kFirstPitchingStat = STAT_WINS;
inline constexpr int kLastPitchingStat = STAT_EARNEDRUNS2;
inline constexpr int kFirstInfoStat = STAT_POSITION;
inline constexpr bool STATS_ReadsSplit(int n) {
    return n >= STAT_AVERAGE && n <= STAT_RISPHITS && n != STAT_GAMES && n != STAT_NONE;
}

// Which plate appearances a statistic counts. (The box-score getters of statget number their
// modes differently: StatGetMode.)
enum StatSplit : int {
    SPLIT_ALL = 0,
    SPLIT_VS_LEFT = 1,  // against left-handed pitchers: the total less the copy
    SPLIT_VS_RIGHT = 2, // against right-handed pitchers: the copy
};

inline constexpr int kStatRankMax = 375; // 15 teams of 25
inline constexpr int32_t kPlacedValue = -10000;

// Writes statistic n of a player into text (a static 32-character buffer when null) and its
// value into *value. pitching is null for a player who is not a pitcher.
char *STATS_FormatStat(char *text, int n, const BattingStatRecord *batting,
                       const PitchingStatRecord *pitching, const PlayerInfo *info, int32_t *value,
                       StatSplit split);

// places[i] = place of values[i] in descending order (0 best); equal values take successive
// places in entry order. At most 375 entries; values is used as work space and left holding
// -10000 in every placed entry.
void STATS_SortIndex(int count, int32_t *values, int32_t *places);

// 1 when a player has played enough for statistic n (BA, SB%, OBP, PCT, ERA) to count on his
// team: stock figures count a 162-game season of 9 innings, season figures the team's games
// so far and the season's innings per game.
int STATS_Qualifies(int team, const PlayerInfo *info, const BattingStatRecord *batting,
                    const PitchingStatRecord *pitching, int stockFlag, int n);
