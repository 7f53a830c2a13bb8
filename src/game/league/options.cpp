// The settings block, its defaults and its backup inside the league block.
#include "game/league/options.h"

#include <cstring>

#include "game/league/league.h"
#include "game/league/leaguedata.h"

GameOptions gGameOptions;

void OPTIONS_SetDefaults() {
    // Only the fields that have a default are stored; the rest keep what they hold (the main
    // program has already set the display mode and the game's DH flag by now).
    GameOptions &o = gGameOptions;
    o.leagueKind = 0;
    // The value n stands for 2n + 1 innings, so 4 is a nine-inning game; inningsKept below takes
    // the same number because it is a copy of this byte.
    o.innings = 4;
    o.injuries = 4;
    o.pointOfView = 0;
    o.fieldingView = 5;
    o.battingView = 1;
    // 0x9000 is 36864 out of the 65536 that mean full volume, about 56 percent.
    o.musicVolume = 0x9000;
    o.crowdVolume = 0x9000;
    o.effectsVolume = 0x9000;
    o.speechVolume = 0x9000;
    o.inningsKept = 4;
    o.lastHomeTeam = 13;
    o.lastAwayTeam = 25;
    o.simulation = 0;
    o.ballCursor = 1;
    o.textStyle = 1;
    o.reserved30 = 0;
    o.radarGun = 1;
    o.runnerWindows = 1;
    o.fieldingAid = 1;
    o.errors = 1;
    o.autoFielding = 0;
    // With the 0 in dhLeague1 this reads back as DhSetting::League0Only and as row 0 of the
    // options box.
    o.dhLeague0 = 1;
    o.dhLeague1 = 0;
    o.gameMode = 0;
    o.seasonDealt = 0;
    o.seriesRunning = 0;
    o.playoffsBegun = 0;
    o.wind = 1;
    o.skyTime = 2;
    o.skySetting = 2;
    o.timeOfDay = 2;
    o.networkLink = 0;
    o.reserved56 = 0;
    o.gameCounter = 0;
    o.derbyPitchSpeed = 0;
    o.derbyPitchKind = 0;
    o.derbyHand = 0;
    o.reserved88 = 0;
    o.reserved89 = 0;
    o.derbyBatters = 0;
    o.derbyOuts = 10;
    o.derbyPlayed = 0;
    o.expansionDone = 0;
    o.rostersEdited = 0;
    o.hiddenOption = 0;
    o.playerQuality = 0;
    o.shadowQuality = 0;
    o.stadiumQuality = 0;
    o.fieldQuality = 1;
    o.crowdQuality = 1;
    o.skyQuality = 0;
}

// The copy is a snapshot: a later change to gGameOptions reaches the league block only when this
// runs again.
int32_t OPTIONS_Backup() {
    std::memcpy(&gLeague.optionsBackup, &gGameOptions, sizeof(GameOptions));
    return int32_t(sizeof(GameOptions));
}

void OPTIONS_Restore() {
    std::memcpy(&gGameOptions, &gLeague.optionsBackup, sizeof(GameOptions));
}

DhSetting OPTIONS_DhSetting() {
    if (gGameOptions.dhLeague0 && gGameOptions.dhLeague1) return DhSetting::Both;
    if (gGameOptions.dhLeague0) return DhSetting::League0Only;
    return DhSetting::Off;
}

int32_t OPTIONS_DhRow() {
    if (gGameOptions.dhLeague1) return 1;
    return gGameOptions.dhLeague0 ? 0 : 2;
}

// Row 0 stores 1 and 0, row 1 stores 1 and 1, row 2 stores 0 and 0. Another value acts as row 0,
// and league 1 alone is never stored.
void OPTIONS_SetDhRow(int32_t row) {
    gGameOptions.dhLeague0 = row == 2 ? 0 : 1;
    gGameOptions.dhLeague1 = row == 1 ? 1 : 0;
}

// Clamping happens on the signed 64-bit value before it is narrowed, so -5 becomes 0 and 70000
// becomes 65536 instead of wrapping.
void OPTIONS_SetVolume(uint32_t &word, int64_t value) {
    if (value < 0) value = 0;
    if (value > kVolumeFull) value = kVolumeFull;
    word = uint32_t(value);
}
