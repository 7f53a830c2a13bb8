// The two bit-packed statistics records. Both are part of the save-game format bit for bit:
// 32-bit little-endian words whose fields are read and written only through the statistics
// accessors.
#pragma once

#include <cstdint>

struct BattingStatRecord {
    uint32_t words[16];
};

struct PitchingStatRecord {
    uint32_t words[6];
};

static_assert(sizeof(BattingStatRecord) == 64);
static_assert(sizeof(PitchingStatRecord) == 24);

// Batting stat indexes (the numbers the play code credits by).
enum : int {
    BAT_GAMES = 0,
    BAT_RUNS = 1,
    BAT_HOMERUNS = 2,
    BAT_RBI = 3,
    BAT_ASSISTS = 4,
    BAT_STOLENBASES = 5,
    BAT_STRIKEOUTS = 6,
    BAT_WALKS = 7,
    BAT_ERRORS = 8,
    BAT_DOUBLES = 9,
    BAT_SINGLES = 10,
    BAT_CAUGHTSTEALING = 11,
    BAT_ATBATS = 12,
    BAT_SACRIFICES = 13,
    BAT_PUTOUTS = 14,
    BAT_TRIPLES = 15,
    BAT_COUNT16 = 16,
    BAT_INTWALKS = 17,
    BAT_SACFLIES = 18,
    BAT_SACBUNTS = 19,
    BAT_HITBYPITCH = 20,
    BAT_RISPATBATS = 21,
    BAT_RISPHITS = 22,
    BAT_CHART = 23, // 23 .. 31: the batted-ball chart
    BAT_STATCOUNT = 32,
};

// Pitching stat indexes.
enum : int {
    PIT_OUTS = 0,
    PIT_RUNS = 1,
    PIT_HITS = 2,
    PIT_WINS = 3,
    PIT_LOSSES = 4,
    PIT_STRIKEOUTS = 5,
    PIT_WALKS = 6,
    PIT_SAVES = 7,
    PIT_BLOWNSAVES = 8,
    PIT_GAMES = 9,
    PIT_COMPLETEGAMES = 10,
    PIT_SHUTOUTS = 11,
    PIT_QUALITYSTARTS = 12,
    PIT_BATTERSFACED = 13,
    PIT_HOMERUNS = 14,
    PIT_HITBATSMEN = 15,
    PIT_INTWALKS = 16,
    PIT_STATCOUNT = 17,
};

// One bit field of a record: word index, lowest bit, width (0 = no such field).
struct StatField {
    uint8_t word;
    uint8_t shift;
    uint8_t width;
};

// A split-singles value of all ones marks a season copy that holds no split figures.
inline constexpr uint32_t kNoSplitMarker = 511;

// Field tables, by stat index. kBattingSplitFields has width 0 where a stat has no split.
extern const StatField kBattingFields[BAT_STATCOUNT];
extern const StatField kBattingSplitFields[BAT_STATCOUNT];
extern const StatField kPitchingFields[PIT_STATCOUNT];
inline constexpr StatField kSplitHitsField{9, 0, 10};
inline constexpr StatField kGamePlayedMarker{1, 17, 1};
// Set in the game copy when the player leaves the game for a substitute.
inline constexpr StatField kLeftGameMarker{1, 16, 1};

inline uint32_t STATS_FieldMax(StatField f) {
    return f.width >= 32 ? 0xFFFFFFFFu : ((1u << f.width) - 1u);
}
inline uint32_t STATS_ReadField(const uint32_t *words, StatField f) {
    return f.width == 0 ? 0 : (words[f.word] >> f.shift) & STATS_FieldMax(f);
}
// Stores value masked to the field's width; the other bits of the word stay.
inline void STATS_WriteField(uint32_t *words, StatField f, uint32_t value) {
    if (f.width == 0) return;
    const uint32_t mask = STATS_FieldMax(f) << f.shift;
    words[f.word] = (words[f.word] & ~mask) | ((value << f.shift) & mask);
}
// Adds 1 unless the field is full: a full counter stays at its maximum.
inline void STATS_IncrementField(uint32_t *words, StatField f) {
    if (f.width == 0) return;
    const uint32_t old = STATS_ReadField(words, f);
    const uint32_t next = (old + 1) & STATS_FieldMax(f);
    STATS_WriteField(words, f, next < old ? old : next);
}

// Field access by stat index (0 for an index out of range).
uint32_t STATS_BattingField(const BattingStatRecord &r, int stat);
uint32_t STATS_BattingSplitField(const BattingStatRecord &r, int stat);
uint32_t STATS_PitchingField(const PitchingStatRecord &r, int stat);
void STATS_SetBattingField(BattingStatRecord &r, int stat, uint32_t value);
void STATS_SetBattingSplitField(BattingStatRecord &r, int stat, uint32_t value);
void STATS_SetPitchingField(PitchingStatRecord &r, int stat, uint32_t value);
inline uint32_t STATS_SplitHits(const BattingStatRecord &r) {
    return STATS_ReadField(r.words, kSplitHitsField);
}
// Total hits are never stored: singles + doubles + triples + home runs.
uint32_t STATS_TotalHits(const BattingStatRecord &r);
// True when the record carries split figures (its split-singles field is not 511).
inline bool STATS_HasSplits(const BattingStatRecord &r) {
    return STATS_BattingSplitField(r, BAT_SINGLES) != kNoSplitMarker;
}
