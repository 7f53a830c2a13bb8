// GameOptions: the program's one settings block (136 bytes, 34 little-endian words). It is
// saved inside every save game (a backup at offset 20 of LeagueData) and copied into the
// snapshot of a game in progress, so every offset below is a file offset too.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "the league records are stored as they lie in memory");

// Byte 0.
enum class LeagueKind : uint8_t { Single = 0, Season = 1, Playoffs = 2, Series = 3 };
// Byte 39.
enum class GameMode : uint8_t {
    Exhibition = 0,
    Season = 1,
    Playoff = 2,
    Series = 3,
    AllStar = 4,
    Derby = 5,
    Unused6 = 6,
    Practice = 7
};
// Byte 46: the sky and time of day resolved for the game.
enum class SkyTime : uint8_t {
    ClearNight = 0,
    OvercastNight = 1,
    ClearAfternoon = 2,
    OvercastAfternoon = 3
};
// What bytes 36 and 37 say together (one decoder for every screen).
enum class DhSetting : uint8_t { Off = 0, League0Only = 1, Both = 2 };

struct GameOptions {
    uint8_t leagueKind;      // 0: LeagueKind
    uint8_t innings;         // 1: a game has 2n + 1 innings
    uint8_t injuries;        // 2: 0 none; 1/2/3 cap a new injury at 1/3/7 days; 4+ no cap
    uint8_t pointOfView;     // 3: 0 batter, 1 pitcher, 2 alternate home, 3 alternate away
    uint8_t fieldingView;    // 4: 0 ground .. 6 locked
    uint8_t battingView;     // 5: 0 ground .. 4 aerial
    uint8_t tvCamera;        // 6
    uint8_t reserved7;       // 7
    uint32_t musicVolume;    // 8: 16.16, 0 .. 65536 (65536 = full)
    uint32_t crowdVolume;    // 12
    uint32_t effectsVolume;  // 16
    uint32_t speechVolume;   // 20
    uint8_t inningsKept;     // 24: copy of byte 1 while no front end runs
    uint8_t lastHomeTeam;    // 25
    uint8_t lastAwayTeam;    // 26
    uint8_t simulation;      // 27: 0 arcade (conditions off), 1 simulation
    uint8_t ballCursor;      // 28
    uint8_t textStyle;       // 29: 1 long dates and English ordinals
    uint8_t reserved30;      // 30
    uint8_t radarGun;        // 31
    uint8_t runnerWindows;   // 32
    uint8_t fieldingAid;     // 33
    uint8_t errors;          // 34
    uint8_t autoFielding;    // 35
    uint8_t dhLeague0;       // 36: designated hitter used in league 0 (teams 0-14, 30)
    uint8_t dhLeague1;       // 37: designated hitter used in league 1 (teams 15-29, 31)
    uint8_t dhThisGame;      // 38
    uint8_t gameMode;        // 39: GameMode
    uint8_t startupMarker;   // 40: set by the league start-up fill
    uint8_t seasonDealt;     // 41: a season is in progress
    uint8_t seriesRunning;   // 42: a stand-alone series is in progress
    uint8_t playoffsBegun;   // 43: stand-alone post-season begun (0/255)
    uint8_t seasonPostBegun; // 44: a season's post-season begun (0/255)
    uint8_t wind;            // 45: wind on/off (the overlays never write it)
    uint8_t skyTime;         // 46: SkyTime
    uint8_t skySetting;      // 47: 0 clear, 1 overcast, 2 random
    uint8_t timeOfDay;       // 48: 0 afternoon, 1 night, 2 random
    uint8_t byte49;          // 49: set by the network set-up, read nowhere
    uint8_t networkLink;     // 50: 1 while a network link is up
    uint8_t reserved51[5];   // 51 .. 55
    uint8_t reserved56;      // 56
    uint8_t gameCounter;     // 57: 0 .. 4, cyclic
    uint8_t derbyPitchSpeed; // 58: 5 = random
    uint8_t derbyPitchKind;  // 59: 14 random, 15 the pitcher's own
    uint8_t derbyHand;       // 60: 2 random, else bit 0 = left
    uint8_t reserved61[3];   // 61 .. 63
    uint32_t seeds[6];       // 64: the six seeds of the next game
    uint8_t reserved88;      // 88
    uint8_t reserved89;      // 89
    uint8_t derbyBatters;    // 90: 1 .. 5
    uint8_t derbyOuts;       // 91
    uint8_t derbyPlayed;     // 92
    uint8_t expansionDone;   // 93
    uint8_t crowdCode;       // 94: 1 .. 7, set per game by the stadium environment
    uint8_t rostersEdited;   // 95
    uint8_t hiddenOption;    // 96
    uint8_t reserved97[3];   // 97 .. 99
    int32_t displayMode;     // 100: index into the display-mode list, -1 none
    uint32_t displayWidth;   // 104
    uint32_t displayHeight;  // 108
    uint32_t playerQuality;  // 112: 0 high, 1 medium, 2 low
    uint32_t shadowQuality;  // 116: 0 high .. 3 off
    uint32_t stadiumQuality; // 120
    uint32_t fieldQuality;   // 124
    uint32_t crowdQuality;   // 128
    uint32_t skyQuality;     // 132
};

static_assert(sizeof(GameOptions) == 136);
static_assert(offsetof(GameOptions, innings) == 1);
static_assert(offsetof(GameOptions, injuries) == 2);
static_assert(offsetof(GameOptions, tvCamera) == 6);
static_assert(offsetof(GameOptions, musicVolume) == 8);
static_assert(offsetof(GameOptions, crowdVolume) == 12);
static_assert(offsetof(GameOptions, effectsVolume) == 16);
static_assert(offsetof(GameOptions, speechVolume) == 20);
static_assert(offsetof(GameOptions, inningsKept) == 24);
static_assert(offsetof(GameOptions, lastAwayTeam) == 26);
static_assert(offsetof(GameOptions, simulation) == 27);
static_assert(offsetof(GameOptions, textStyle) == 29);
static_assert(offsetof(GameOptions, radarGun) == 31);
static_assert(offsetof(GameOptions, autoFielding) == 35);
static_assert(offsetof(GameOptions, dhLeague0) == 36);
static_assert(offsetof(GameOptions, dhThisGame) == 38);
static_assert(offsetof(GameOptions, gameMode) == 39);
static_assert(offsetof(GameOptions, startupMarker) == 40);
static_assert(offsetof(GameOptions, seasonPostBegun) == 44);
static_assert(offsetof(GameOptions, wind) == 45);
static_assert(offsetof(GameOptions, skyTime) == 46);
static_assert(offsetof(GameOptions, timeOfDay) == 48);
static_assert(offsetof(GameOptions, networkLink) == 50);
static_assert(offsetof(GameOptions, gameCounter) == 57);
static_assert(offsetof(GameOptions, derbyHand) == 60);
static_assert(offsetof(GameOptions, seeds) == 64);
static_assert(offsetof(GameOptions, derbyBatters) == 90);
static_assert(offsetof(GameOptions, derbyOuts) == 91);
static_assert(offsetof(GameOptions, expansionDone) == 93);
static_assert(offsetof(GameOptions, crowdCode) == 94);
static_assert(offsetof(GameOptions, rostersEdited) == 95);
static_assert(offsetof(GameOptions, hiddenOption) == 96);
static_assert(offsetof(GameOptions, displayMode) == 100);
static_assert(offsetof(GameOptions, displayHeight) == 108);
static_assert(offsetof(GameOptions, playerQuality) == 112);
static_assert(offsetof(GameOptions, skyQuality) == 132);

// The block itself. Static, main thread only.
extern GameOptions gGameOptions;

// Highest volume word: 65536 is full volume and must never be stored in 16 bits.
constexpr uint32_t kVolumeFull = 0x10000;

// Stores the defaults and nothing else.
void OPTIONS_SetDefaults();
// Copies the 34 words into the backup inside LeagueData; returns the size copied.
int32_t OPTIONS_Backup();
// Takes the whole block back from the backup (a loaded save game).
void OPTIONS_Restore();

// Typed views of the two bytes the program reads most.
inline LeagueKind OPTIONS_LeagueKind() {
    return LeagueKind(gGameOptions.leagueKind);
}
inline GameMode OPTIONS_GameMode() {
    return GameMode(gGameOptions.gameMode);
}
// The designated hitter as a season's, series' or playoff's rule starts from it: both bytes set,
// on in both leagues; 36 only, league 0 only; otherwise off.
DhSetting OPTIONS_DhSetting();
// The options boxes' designated-hitter row, its choices from the left: 0 league 0 only, 1 on,
// 2 off; storing a choice writes both bytes. The boxes show what a game plays (byte 36 in league
// 0's parks, 37 in league 1's), so byte 37 alone, which no box or set-up writes but an options
// block read from a file may hold, shows as on, where a rule (above), which has no choice for
// league 1 alone, starts from off.
int32_t OPTIONS_DhRow();
void OPTIONS_SetDhRow(int32_t row);
// Stores a volume word, clamped to 0 .. 65536.
void OPTIONS_SetVolume(uint32_t &word, int64_t value);
