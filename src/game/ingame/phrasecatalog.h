// The phrase catalogue: every phrase number the announcer can queue, in groups, with what each
// group says. The program's phrase tables are read from it and the data-set builder speaks the
// recordings from it, so the two cannot drift apart.
//
// Fixed numbers: 0 silence, player names 2,706..5,265 (three blocks of 840, by name index),
// star pitchers' remarks 7,095..7,528, park remarks from 7,529, the "by the way" lead 9,025.
#pragma once

#include <cstdint>

enum class PhraseKind : uint8_t {
    silence,
    text,          // a fixed text of the group's list
    playerGeneral, // a general remark about a player (the list gives it)
    ballsStrikes,  // index 3 x balls + strikes
    hitsForAtBats, // the triangle index of (hits, at-bats)
    tie,           // both teams on h (11: above ten)
    score,         // index 1..45 of (low, high)
    teamRunsA,     // 11 x team + runs
    teamRunsB,
    teamWinner,
    margin, // 0..30, 31 more than thirty
    teamSeries,
    team,      // plain team name
    teamForm1, // "the <team>"
    teamForm2,
    position, // by position slot, in three forms
    positionForm1,
    positionForm2,
    ordinal, // first, second, ...
    tally,   // a number
    playerName,
    playerNameForm1,
    playerNameForm2,
    starRemark,
    parkRemark,
};

// Group ids, in phrase number order.
enum PhraseGroupId : int32_t {
    PG_SILENCE,
    PG_GENERAL_SET1, // general remarks about a player: flag set, kinds 1, 2, 3, other
    PG_GENERAL_SET2,
    PG_GENERAL_SET3,
    PG_GENERAL_SETX,
    PG_GENERAL_CLEAR1, // flag clear, kinds 1, 2, 3, other
    PG_GENERAL_CLEAR2,
    PG_GENERAL_CLEAR3,
    PG_GENERAL_CLEARX,
    PG_CLOSING1, // closing remarks of a game, by closing kind
    PG_CLOSING2,
    PG_CLOSING3,
    PG_CLOSING4,
    PG_RESULTKIND, // result kinds 1..4 of a final score
    PG_FINAL_LEADIN,
    PG_BALLSSTRIKES,
    PG_HFORN_INTRO, // hits for at-bats: the batter's introduction
    PG_HFORN,       // ... the at-bat remarks and the derby statistics
    PG_TIE,
    PG_SCORE,
    PG_TEAMRUNS_A,
    PG_TEAMRUNS_B,
    PG_WINNER,
    PG_MARGIN,
    PG_SERIES,
    PG_COUNT_SET, // count tables of PBYP_SayCountAndName
    PG_COUNT_CLEAR,
    PG_TALLY_CLEAR, // tally tables of PBYP_SayTallyAndName
    PG_TALLY_SET,
    PG_POSITION,
    PG_POSITION_FORM1,
    PG_POSITION_FORM2,
    PG_TEAM,
    PG_TEAM_FORM1,
    PG_TEAM_FORM2,
    PG_NAMES,       // 2,706: name index 1..840
    PG_NAMES_FORM2, // 3,566
    PG_NAMES_FORM1, // 4,426
    PG_STAR,        // 7,095
    PG_PARK,        // 7,529
    PG_BYDEV,       // 9,025
    PG_COUNT
};

struct PhraseGroup {
    int16_t first;
    int16_t count;
    PhraseKind kind;
    const char *const *texts; // text and general kinds: count texts
};

extern const PhraseGroup kPhraseGroups[PG_COUNT];
// The highest phrase number of the catalogue.
int32_t PHRASE_Last();
// The group a phrase number belongs to, -1 for none.
int32_t PHRASE_GroupOf(int32_t phrase);
// Phrase number of entry i of a group, -1 out of range.
int32_t PHRASE_Number(int32_t group, int32_t i);

// ---- fixed data the tables and the recordings share
// ----------------------------------------------

constexpr int32_t kNameIndexes = 840;
constexpr int32_t kStarPitchers = 100;
constexpr int32_t kStarPhrases = 434;
constexpr int32_t kStarFirstPhrase = 7095;
constexpr int32_t kParkFirstPhrase = 7529;
constexpr int32_t kParks = 34;
constexpr int32_t kTeamPhrases = 33;

// Star pitchers: (player id, remark count) pairs and a closing 0 entry, as u32 words.
extern const uint32_t StarPitcherTable[2 * kStarPitchers + 2];
// Parks: remark count and first remark (from 7,529) of park 0..33.
struct ParkPhrases {
    int16_t count, first;
};
extern const ParkPhrases kParkPhrases[kParks];
// Spoken club names by team phrase index, and park names by park index.
extern const char *const kSpokenTeams[kTeamPhrases];
extern const char *const kSpokenParks[kParks];
