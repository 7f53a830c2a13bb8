// Injuries and condition: hot streaks, slumps and injuries of the players on the lineup lists.
//
// A lineup entry carries one condition at a time: a type 0..63 (0 none, 1-5 hot streaks, 6-10
// slumps, 11 and up injuries of growing severity) in the low six bits of its fourth word, and
// the day it ends, nine bits of its third word, counted on the season's day counter. A type
// changes up to three of the entry's 3-bit ratings while it lasts. Conditions come from rolls in
// live play (dives, slides, collisions, pitches), from simulated games and from a small daily
// drift, and heal once their day has come. The injuries option of the game options switches all
// of it off (0) or caps a condition's length (1: one day, 2: three, 3: seven).
//
// Every draw comes from the game's generator, and each roll draws the same numbers whatever the
// options say, so both machines of a network game stay in step.
//
// The play code rolls for its figures here; the game-day set-up heals and drifts the lists.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/league/gamelineup.h"

struct FieldPlayer;

constexpr int kConditionTypes = 64;
constexpr uint32_t kFirstInjury = 11; // condition types 11 and up are injuries
constexpr uint32_t kLastReturnDay = 511;
constexpr int32_t kSeasonCondition = 364; // a condition of duration kind 4

// Severity classes.
enum : uint8_t {
    COND_NONE = 0,
    COND_HOT = 1,
    COND_SLUMP = 2,
    COND_MINOR = 3,
    COND_INJURY = 4,
    COND_SERIOUS = 5,
};

// Rating numbers a condition changes (0, 4, 5 and 11 and up change nothing).
enum : uint8_t {
    RATING_NONE = 0,
    RATING_SWING = 1,    // second word bits 27-29
    RATING_POWER = 2,    // third word bits 3-5
    RATING_CONTACT = 3,  // bits 0-2
    RATING_SPEED = 6,    // bits 16-18
    RATING_REACTION = 7, // bits 19-21
    RATING_FIELDING = 8, // bits 13-15
    RATING_ARM = 9,      // bits 7-9
    RATING_PICKOFF = 10, // bits 10-12
};

// One condition type: its number, severity class, duration kind (0 one day, 1 one to fifteen
// days, 2 one day and 3 four days after four draws, 4 the season) and three rating changes.
struct ConditionType {
    uint8_t type;
    uint8_t severity;
    uint8_t duration;
    uint8_t rating[3];
    int8_t delta[3];
};
extern const ConditionType kConditionTable[kConditionTypes];

void INJURY_AdjustRating(LineupEntry *entry, int32_t rating, int32_t delta); // clamped to 0..7
void INJURY_ApplyChanges(LineupEntry *entry); // the three changes of the entry's type
int32_t INJURY_TypeClass(int32_t type);
int32_t INJURY_Duration(int32_t type); // days; draws by the duration kind
// A new condition: its duration (capped by the option) is always drawn; with the option on it
// replaces a present one only when more severe, or as severe and ending later. The return day
// saturates at 511. An injured figure on the field is reported for the injury notice.
void INJURY_Apply(LineupEntry *entry, int32_t type);
// The side's conditions whose day has come heal, then every entry's changes are applied again
// (not in exhibition, all-star and the unused game mode).
void INJURY_HealDue(int32_t side);
// The daily drift: each entry of the side's list gets a hot streak or a slump now and then.
void INJURY_DailyChange(int32_t side);
void INJURY_Improve(LineupEntry *entry); // a random hot streak
void INJURY_Worsen(LineupEntry *entry);  // a random slump

// The chance of a live-play injury for a figure, out of 32,768: 327 + 46 x the rating at bits
// 16-18 (and 46 more per point for a figure on the move in the play roll).
int32_t INJURY_Chance(const FieldPlayer *figure, int32_t moving);
// The rolls of live play: a draw against the chance, then one that picks the type.
void INJURY_Roll(FieldPlayer *figure);         // a dive, a crash into the wall
void INJURY_RollSeverity(FieldPlayer *figure); // a slide, a fielder's dive
// A collision or a knock-down; context 0..3 shifts the type toward the serious end.
void INJURY_RollPlay(FieldPlayer *figure, int32_t context);
// The type each roll gives for its second draw (x already shifted for the play roll).
int32_t INJURY_RollType(int32_t x);
int32_t INJURY_RollSeverityType(int32_t x);
int32_t INJURY_RollPlayType(int32_t x);

// After pitch kind 0..8 (the event): the pitcher tires by the kind and may hurt his arm, more
// easily when he is not warmed up in the simulation setting. A fatigue mark, or a condition
// from the pitching ladder that also takes 3/10 of his remaining strength.
constexpr int32_t kPitchEventBase = -24;
int32_t INJURY_PitchEventChance(const FieldPlayer *pitcher, int32_t event);
int32_t INJURY_PitchEventType(int32_t x); // 0 for the fatigue mark
void INJURY_PitchEventCheck(FieldPlayer *pitcher, int32_t event);
