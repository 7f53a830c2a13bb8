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

// ---- the series, playoff and season records (saved with the block: every offset is a file
// offset). Their rules belong to series.h, playoff.h and season.h.

// One game of a series (64 bytes): the line scores, then three words of results.
struct SeriesGame {
    uint8_t runs[2][25]; // team 1's, then team 2's runs in innings 1 .. 25
    uint8_t reserved[2];
    uint32_t score;    // bits 0-6 innings, 7 ended with the home side batting, 8-15 team 1 runs,
                       // 16-23 team 2 runs, 24-31 team 1 hits
    uint32_t counts;   // bits 0-7 team 2 hits, 8-15 team 1 errors, 16-23 team 2 errors
    uint32_t pitchers; // bits 0-9 the winning pitcher's id, 10-19 the losing pitcher's
};
static_assert(sizeof(SeriesGame) == 64);

// A series between two teams (720 bytes).
struct SeriesRecord {
    SeriesGame games[8];
    uint32_t condition[2][25]; // per roster slot of team 1, then team 2
    uint8_t wins[2];
    uint8_t reserved[2];
    uint32_t state; // bits 0-5 team 1, 6-11 team 2, 12-15 format (games scheduled), 16-20
                    // games played, 21-23 injuries, 24-27 innings, 28-29 designated hitter
};
static_assert(sizeof(SeriesRecord) == 720);
static_assert(offsetof(SeriesRecord, condition) == 512);
static_assert(offsetof(SeriesRecord, wins) == 712);
static_assert(offsetof(SeriesRecord, state) == 716);

// A seed's record in a playoff bracket (8 bytes); every field wraps at its width.
struct PlayoffSeed {
    uint8_t wins, losses;
    uint16_t runsScored, runsAllowed;
    uint8_t games, unused;
};
// A player's series statistics (16 bytes; the bit fields are playoff.h's).
struct PlayoffStats {
    uint16_t points, unused;
    uint32_t words[3]; // at 4, 8 and 12
};
// A post-season bracket (3,452 bytes).
struct PlayoffRecord {
    uint32_t games[41];
    PlayoffSeed seeds[8];
    int8_t seedTeams[8]; // -1 empty
    int8_t userTeams[8]; // the seed's team when a person plays it, else -1
    int8_t current;      // index of the current game word
    int8_t champion;
    uint8_t unused[2];
    PlayoffStats stats[8][25]; // by seed position and roster slot
    uint32_t flags;
};
static_assert(sizeof(PlayoffRecord) == 3452);
static_assert(offsetof(PlayoffRecord, seeds) == 164);
static_assert(offsetof(PlayoffRecord, seedTeams) == 228);
static_assert(offsetof(PlayoffRecord, userTeams) == 236);
static_assert(offsetof(PlayoffRecord, current) == 244);
static_assert(offsetof(PlayoffRecord, champion) == 245);
static_assert(offsetof(PlayoffRecord, stats) == 248);
static_assert(offsetof(PlayoffRecord, flags) == 3448);

// A team's standings entry (8 bytes).
struct StandingsEntry {
    uint8_t wins, losses;
    uint16_t runsScored, runsAllowed;
    uint8_t games, streak;
};
// The last tie-break game a league scheduled (46 bytes).
struct TieBreakRecord {
    int8_t teams[2]; // team A, team B
    uint8_t unused[43];
    uint8_t mark; // 2
};

constexpr int kSeasonDays = 210;
constexpr int kDayGames = 15;
constexpr int kLeagueTeams = 30;

// The season block (17,128 bytes).
struct SeasonData {
    uint32_t days[kSeasonDays][kDayGames]; // game words
    StandingsEntry standings[kLeagueTeams];
    int8_t managed[6];  // the teams people play, -1 free
    int8_t champion[2]; // by league, -1 undecided
    uint8_t tieState[2]; // tie-break games scheduled; 64 once the qualifiers are settled
    TieBreakRecord tieBreak[2];
    uint8_t reserved[2];
    SeriesRecord series;
    uint8_t counters[4]; // days, games per team, day index, first tie-break day
    uint32_t options;    // bits 0-8 start day, 9-12 injuries, 13-16 innings, 17-18 designated
                         // hitter (signed), 19-22 a set-up choice, 23-30 the game's day
    uint32_t state;      // bits 0-3 the game's slot, 4 series postseason, 5 playoffs set up
    PlayoffRecord playoff;
};
static_assert(sizeof(SeasonData) == 17128);
static_assert(offsetof(SeasonData, standings) == 12600);
static_assert(offsetof(SeasonData, managed) == 12840);
static_assert(offsetof(SeasonData, champion) == 12846);
static_assert(offsetof(SeasonData, tieState) == 12848);
static_assert(offsetof(SeasonData, tieBreak) == 12850);
static_assert(offsetof(SeasonData, series) == 12944);
static_assert(offsetof(SeasonData, counters) == 13664);
static_assert(offsetof(SeasonData, options) == 13668);
static_assert(offsetof(SeasonData, state) == 13672);
static_assert(offsetof(SeasonData, playoff) == 13676);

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
    SeriesRecord standaloneSeries;            // 85,660
    PlayoffRecord standalonePlayoff;          // 86,380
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

// The set-up choices in a playoff record's flags word.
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
