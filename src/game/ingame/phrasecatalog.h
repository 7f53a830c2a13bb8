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
    pitchCall,     // 3 heights x 9 play states x 4 spots: "Swung on and missed, low and away."
    earlierResult, // what the batter did earlier, by result table and inning
    teamIntro,     // one of four wordings x 33 teams
    outsRunners,   // 7 x outs + runner code
    parkCrowd,     // a remark on a park's crowd, in one or two wordings per park
};

// The builders' groups: id and size. Groups of text take their words from the group's list
// (a list shorter than the group repeats from its start); the others are put together from
// their index.
#define COMMENT_GROUPS_LOW(X)                                                                      \
    X(PC_K1, 4, text) X(PC_K2, 8, text) X(PC_K2X, 17, text) X(PC_K2PAIR, 2, text)                  \
    X(PC_K35, 17, text) X(PC_K3X, 10, text) X(PC_K4, 8, text) X(PC_K4X, 18, text)                  \
    X(PC_K5X, 6, text) X(PC_STRIKEOUT, 20, text) X(PC_WALK, 11, text) X(PC_CALL, 108, pitchCall)   \
    X(PC_REMARK, 45, text) X(PC_SWINGX, 9, text) X(PC_O5X, 1, text) X(PC_S0, 18, text)             \
    X(PC_S1, 7, text) X(PC_S2, 4, text) X(PC_S3, 12, text) X(PC_S5, 16, text) X(PC_S6, 9, text)    \
    X(PC_S7, 10, text) X(PC_FIRST, 80, earlierResult) X(PC_SCOREDA, 10, earlierResult)             \
    X(PC_SCOREDB, 10, earlierResult) X(PC_RUNNERS, 30, earlierResult)                              \
    X(PC_BASE, 10, earlierResult) X(PC_HRA, 4, text) X(PC_HRB, 4, text) X(PC_RUNS, 4, text)        \
    X(PC_STEALS, 3, text) X(AB_TEAM, 132, teamIntro) X(AB_RUNS, 6, text) X(AB_STEALS, 3, text)     \
    X(AB_HR, 7, text) X(AB_RBI, 12, text) X(AB_GENERAL, 10, text) X(OR_THIRD, 2, text)             \
    X(OR_THREE, 1, text) X(OR_TABLE, 21, outsRunners) X(DR_DIST, 10, text)                         \
    X(DR_NAMELEAD, 3, text) X(DR_HIT, 9, text) X(DR_BEYOND, 1, text) X(DR_BEST, 1, text)           \
    X(DR_LONG, 24, text) X(DB_LEAD, 6, text) X(DI_A, 5, text) X(DI_B, 2, text) X(DI_C, 17, text)   \
    X(DS_FIXED, 5, text) X(SP_PLAYER, 68, text) X(CT_CATCH, 36, text) X(CT_FIXED, 1, text)         \
    X(DROP, 8, text) X(TAG, 17, text) X(THROW, 8, text) X(FOUL_A, 8, text) X(FOUL_B, 6, text)      \
    X(HR_SHARED, 4, text) X(HR_CALL, 9, text) X(NOHR_A, 2, text) X(NOHR_B, 3, text)                \
    X(PF_SHARED, 6, text) X(PF_B, 8, text) X(PT_FAST, 12, text) X(PT_B1, 8, text)                  \
    X(PT_B2, 8, text) X(PT_B3, 8, text) X(PT_O1, 9, text) X(PT_O2, 9, text) X(PT_X1, 8, text)      \
    X(PT_X2, 8, text) X(HC_HIT, 24, text) X(HC_SINGLE8, 8, text) X(HC_SINGLE6, 6, text)            \
    X(HC_COUNT, 15, text) X(HC_TEAM, 33, team) X(HC_D5, 5, text) X(HC_T5, 5, text)                 \
    X(BUNT, 19, text) X(ERR, 8, text) X(PO_A, 2, text) X(PO_B, 5, text) X(PO_C, 4, text)           \
    X(PO_D, 3, text) X(PO_E, 7, text) X(PO_F, 6, text) X(PO_SUCCESS, 7, text) X(TO_A, 3, text)     \
    X(TO_B, 4, text) X(LO_15, 15, text) X(LO_2A, 2, text) X(LO_FIXED, 3, text) X(LO_4, 4, text)    \
    X(LO_2B, 2, text) X(LO_3, 3, text) X(CO_4, 4, text) X(CO_SHARED, 12, text)                     \
    X(CROWD_OWN, 36, parkCrowd) X(CROWD_40, 40, text) X(CROWD_TWO, 72, parkCrowd)                  \
    X(CROWD_32, 32, text) X(WX_0, 8, text) X(WX_1, 8, text) X(WX_2, 10, text) X(WX_3, 12, text)    \
    X(WX_4, 8, text) X(WX_5, 10, text) X(AS_A, 3, text) X(AS_B, 2, text) X(AS_C, 2, text)          \
    X(AS_D, 2, text) X(AS_E, 4, text) X(RS_A, 2, text) X(RS_B, 2, text) X(PP_IW1, 6, text)         \
    X(PP_IW2, 9, text) X(PP_MR1, 8, text) X(PP_MR2, 8, text) X(PP_SF1, 12, text)                   \
    X(PP_SF2, 12, text) X(PO_SB1, 6, text) X(PO_SB2, 6, text) X(PO_HR, 52, text)                   \
    X(PO_SFS1, 8, text) X(PO_SFS2, 6, text) X(PO_SFN1, 4, text) X(PO_SFN2, 4, text)                \
    X(SG_9, 9, text) X(SG_4, 4, text) X(SG_5, 5, text) X(SG_8, 8, text) X(SG_B1, 1, text)          \
    X(SG_B2, 4, text) X(SG_B3, 4, text) X(SG_B4, 4, text) X(DBL_A, 6, text) X(DBL_B, 6, text)      \
    X(DBL_C, 6, text) X(DBL_D, 2, text) X(TRP_A, 5, text) X(TRP_B, 8, text) X(HM_A, 4, text)       \
    X(HM_B, 5, text) X(HM_C, 12, text) X(HM_D, 24, text) X(HM_E, 24, text) X(GE_A, 5, text)        \
    X(GE_B, 6, text) X(DP_10, 10, text) X(DP_FIXED, 9, text) X(DP_SHARED, 8, text)
#define COMMENT_GROUPS_HIGH(X)                                                                     \
    X(GO_A, 4, text) X(GO_B, 5, text) X(GO_C, 3, text) X(GO_D, 3, text) X(GO_E, 3, text)           \
    X(IJ_A, 3, text) X(IJ_B, 5, text) X(IJ_C, 3, text) X(IJ_D, 7, text) X(IJ_E, 10, text)          \
    X(GOF_BAD8, 8, text) X(GOF_BAD7, 7, text) X(GOF_GOOD10, 10, text) X(GOF_GOOD5, 5, text)        \
    X(SPN_LEAD2, 2, text) X(SPN_LEAD5, 5, text) X(SPN_NAME, 14, text) X(SPN_LINE, 37, text)        \
    X(OPEN_24, 24, text) X(OPEN_13, 13, text) X(OPEN_FIXED, 3, text) X(OPEN_M1, 8, text)           \
    X(OPEN_GAME, 8, text) X(OPEN_F17, 17, text) X(OPEN_F9, 9, text) X(AI_INNING, 18, text)         \
    X(AI_SPECIAL, 2, text) X(AI_TIE4, 4, text) X(AI_TIE5, 5, text) X(AI_CLOSE, 16, text)           \
    X(AI_BIG10, 10, text) X(AI_BIG8, 8, text) X(AI_LEAD5, 5, text) X(AI_LEAD7, 7, text)            \
    X(AI_LEADIN, 2, text) X(AI_INN9, 9, text) X(AI_FIXED, 2, text) X(AI_SEVENTH, 3, text)          \
    X(SUB_INTRO, 4, text) X(SUB_IN, 6, text) X(INJ_CALL, 5, text) X(PK_QUICK, 6, text)             \
    X(PK_BUNT4HIT, 6, text) X(PK_SQUEEZE, 6, text) X(PK_SACBUNT, 6, text) X(PK_HITNRUN, 6, text)   \
    X(PK_TAKE, 6, text) X(PK_RUNDOWN, 6, text) X(PK_LINEDRIVE, 6, text) X(PK_FLY, 6, text)         \
    X(PK_DIVING, 6, text) X(PK_DOUBLEPLAY, 6, text) X(PK_GOODHIT, 6, text)                         \
    X(PK_BUNT4HITPOST, 6, text) X(PK_RELIEF, 6, text) X(PK_LONGBALL, 8, text)                      \
    X(PK_SCOREAFTER, 6, text) X(PK_STEALNOTE, 4, text) X(PB_FIXED, 1, text) X(CREDITS, 8, text)
#define COMMENT_GROUPS(X) COMMENT_GROUPS_LOW(X) COMMENT_GROUPS_HIGH(X)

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
#define COMMENT_ID(id, n, kind) PG_##id,
    COMMENT_GROUPS_LOW(COMMENT_ID) // from 5,266
    PG_STAR,        // 7,095
    PG_PARK,        // 7,529
    COMMENT_GROUPS_HIGH(COMMENT_ID) // from 7,970
#undef COMMENT_ID
    PG_BYDEV,       // 9,025
    PG_COUNT
};

struct PhraseGroup {
    int16_t first;
    int16_t count;
    PhraseKind kind;
    const char *const *texts; // text and general kinds: textCount texts
    int16_t textCount;
};
// The words of entry i of a text group (the list repeats when shorter than the group).
const char *PHRASE_Text(const PhraseGroup &g, int32_t i);

extern const PhraseGroup *const kPhraseGroups; // PG_COUNT groups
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
