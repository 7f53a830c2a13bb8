// LeagueData: the league database block (96,816 bytes). It is written byte for byte as the
// first block of every save game, so every offset asserted here is a file offset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/league/options.h"
#include "game/league/statrecords.h"

// Player ids: 0 .. 824 stock, 826 .. 850 created (k = id - 826), 825 never used, -1 empty.
constexpr int32_t kStockPlayers = 825;
constexpr int32_t kStockPitchers = 341; // stock ids 0 .. 340 are the stock pitchers
constexpr int32_t kFirstCreatedId = 826;
constexpr int32_t kMaxCreated = 25;
constexpr int32_t kBattingEntries = 850;  // batting index: id, or 825 + k
constexpr int32_t kPitchingEntries = 366; // pitching index: id, or 341 + k
constexpr int32_t kTeams = 36;
constexpr int32_t kRosterSlots = 25;
constexpr int32_t kCardTeams = 35;
constexpr int32_t kCreatedTeam = 35;
constexpr int32_t kAllStarTeam0 = 30;
constexpr int32_t kAllStarTeam1 = 31;

// Position codes.
enum Position : int32_t {
    POS_CATCHER = 0,
    POS_PITCHER = 1,
    POS_FIRST = 2,
    POS_SECOND = 3,
    POS_SHORT = 4,
    POS_THIRD = 5,
    POS_LEFT = 6,
    POS_CENTER = 7,
    POS_RIGHT = 8,
    POS_DH = 9
};

// One team: a 22-byte head (byte 0 cleared at start-up, the rest carried unchanged) and 25
// packed roster slots (filled slots first, -1 after the first empty one).
struct TeamRecord {
    uint8_t head[22];
    int16_t slots[25];
};
static_assert(sizeof(TeamRecord) == 72);
static_assert(offsetof(TeamRecord, slots) == 22);

// The 20-byte packed player record (five words of bit fields). The in-game LineupEntry has the
// same layout. Word 1: bits 3-9 uniform number, 10-11 bats, 13-16 position code, 20 throws
// left; word 2 bits 22-30 carry-over A; word 3 bits 0-5 carry-over B, 6-13 team.
struct PlayerInfo {
    uint32_t words[5];
};
static_assert(sizeof(PlayerInfo) == 20);

// The 32-byte ratings record: byte 0 the pitcher's energy capacity, words 1 .. 2 the 3-bit
// ratings, words 3 .. 7 the 7-bit ratings.
struct RatingsRecord {
    uint32_t words[8];
};
static_assert(sizeof(RatingsRecord) == 32);

// One team's lineup card: 26 signed 16-bit entries.
//   0 .. 9   player id for each position code (entry 1 always -1: the pitcher comes from the
//            rotation), -1 none
//   10 .. 18 batting order as nine position codes (1 = the batter in the pitcher's place)
//   19       unused
//   20 .. 23 starting rotation (pitcher ids)
//   24       rotation entries in use
//   25       current starter (0 .. count-1), negative = not yet set
struct LineupCard {
    int16_t entries[26];
};
static_assert(sizeof(LineupCard) == 52);
constexpr int kCardOrder = 10;
constexpr int kCardRotation = 20;
constexpr int kCardRotationCount = 24;
constexpr int kCardStarter = 25;

// The season block; its fields belong to the season code.
struct SeasonData {
    uint32_t words[17128 / 4];
};
static_assert(sizeof(SeasonData) == 17128);

// A derby record: player id (0xFFFF empty), longest home run, home runs, best run, distance.
struct DerbyRecord {
    uint16_t fields[5];
};
static_assert(sizeof(DerbyRecord) == 10);

struct LeagueData {
    uint8_t head[20];                              // zero; only saved and loaded
    GameOptions optionsBackup;                     // 20
    TeamRecord teams[kTeams];                      // 156
    BattingStatRecord batting[kBattingEntries];    // 2,748: by batting index
    PitchingStatRecord pitching[kPitchingEntries]; // 57,148: by pitching index
    PlayerInfo createdInfo[kMaxCreated];           // 65,932
    RatingsRecord createdRatings[kMaxCreated];     // 66,432
    char createdNames[kMaxCreated][32];            // 67,232: NUL-terminated, <= 31 chars
    int32_t createdIds[kMaxCreated];               // 68,032: -1 free, used from entry 0 up
    uint8_t createdSkills[kMaxCreated][16];        // 68,132: create-player slider bytes
    SeasonData season;                             // 68,532
    // PostseasonData (85,660 .. end): the stand-alone series and playoff records, then the
    // per-player tables, the derby records, the default lineups and the lineup cards.
    uint8_t standaloneSeries[720];            // 85,660
    uint8_t standalonePlayoff[3452];          // 86,380; bytes 3,450-3,451 = 89,830
    uint8_t pitcherEnergy[kPitchingEntries];  // 89,832
    uint8_t uniformOverride[kBattingEntries]; // 90,198: 0xFF none
    uint16_t carryA[kBattingEntries];         // 91,048: low 9 bits
    uint8_t carryB[kBattingEntries];          // 92,748: low 6 bits
    DerbyRecord derby[10];                    // 93,598
    uint8_t derbyPad[2];                      // 93,698
    uint32_t defaultLineups[kTeams][9];       // 93,700: read only
    LineupCard cards[kCardTeams];             // 94,996: LineupCardTable
};

constexpr size_t kPostseasonOffset = 85660;
constexpr size_t kPostseasonSize = 11156;

// Fields of the records inside the block that the start-up fill and the statistics reach; the
// records themselves belong to the season and playoff code. SeasonData, from its start:
constexpr size_t kSeasonStandings = 12600; // 30 entries: wins, losses, runs scored (u16),
constexpr size_t kSeasonStandingSize = 8;  //   runs allowed (u16), games played, streak
constexpr size_t kSeasonCounters = 13664;  // bytes: days, games per team, day, tie-break day
constexpr size_t kSeasonOptions = 13668;   // u32: bits 13-16 innings per game
constexpr int kSeasonInningsShift = 13;
// The playoff record (stand-alone in PostseasonData, the season's at the end of SeasonData):
constexpr size_t kPlayoffSeedTeams = 228; // 8 signed team bytes, -1 empty
constexpr size_t kPlayoffFlags = 3448;    // u32: the set-up choices below, round, game, ...
constexpr int kPlayoffInjuriesShift = 20; // 3 bits: injuries choice 0 .. 4
constexpr int kPlayoffInningsShift = 23;  // 4 bits: innings choice 0 .. 4 (1 .. 9 innings)
constexpr int kPlayoffDhShift = 27;       // 3 bits: 0 off, 1 on, 2 by the home team's league

static_assert(sizeof(LeagueData) == 96816);
static_assert(offsetof(LeagueData, optionsBackup) == 20);
static_assert(offsetof(LeagueData, teams) == 156);
static_assert(offsetof(LeagueData, batting) == 2748);
static_assert(offsetof(LeagueData, pitching) == 57148);
static_assert(offsetof(LeagueData, createdInfo) == 65932);
static_assert(offsetof(LeagueData, createdRatings) == 66432);
static_assert(offsetof(LeagueData, createdNames) == 67232);
static_assert(offsetof(LeagueData, createdIds) == 68032);
static_assert(offsetof(LeagueData, createdSkills) == 68132);
static_assert(offsetof(LeagueData, season) == 68532);
static_assert(offsetof(LeagueData, standaloneSeries) == kPostseasonOffset);
static_assert(offsetof(LeagueData, standalonePlayoff) == 86380);
static_assert(offsetof(LeagueData, pitcherEnergy) == 89832);
static_assert(offsetof(LeagueData, uniformOverride) == 90198);
static_assert(offsetof(LeagueData, carryA) == 91048);
static_assert(offsetof(LeagueData, carryB) == 92748);
static_assert(offsetof(LeagueData, derby) == 93598);
static_assert(offsetof(LeagueData, defaultLineups) == 93700);
static_assert(offsetof(LeagueData, cards) == 94996);
static_assert(kPostseasonOffset + kPostseasonSize == sizeof(LeagueData));
