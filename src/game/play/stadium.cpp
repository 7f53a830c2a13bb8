/*
 * Holds the fixed table of park records and works out from it the wind, the sky and the
 * environment words of a match. A stadium index is first wrapped into the table, so any integer
 * picks a record. The wind comes from the park's record, the sky setting and the game's random
 * draws. The sky code comes from the stadium index, game mode, practice team and season calendar,
 * and is stored in the game options. The environment words are shared state that ENV_ResetWords
 * fills and the small setters then overwrite, so a reset after a setter loses its value.
 */
#include "game/play/stadium.h"

#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "lib/sys/fixmath.h"

namespace {

// Parks with a line score carry the scoreboard texture's tag.
constexpr const char *kBoard = "lscr";

// Wind ranges: most parks blow 5 to 15 whatever the sky; open, windy ones 12 to 30 under the
// sky byte's first two settings; parks under a roof have none.
#define CALM 5, 15, 5, 15
#define GUSTY 5, 15, 12, 30
// With both bounds zero the speed formula in ENV_DrawWind gives 0, though the random draws are
// still taken and a heading is still set.
#define ROOF 0, 0, 0, 0

// The records. Flags: moving sun, field circle, fixed sun (a roof), spare.
const StadiumEnv kRecords[kStadiums] = {
    {"ashf", 612, 23141, 2, CALM, {1, 1, 0, 0}, kBoard}, // 0
    {"bayv", 10952, 30212, 3, GUSTY, {1, 0, 0, 0}, nullptr},
    {"brck", 12897, 27318, 1, CALM, {2, 1, 0, 0}, nullptr},
    {"cdar", 14948, 35560, 2, CALM, {1, 1, 0, 1}, kBoard},
    {"clif", 612, 41209, 9, GUSTY, {1, 0, 0, 0}, nullptr},
    {"dunm", 10952, 24480, 4, CALM, {1, 1, 0, 0}, kBoard}, // 5
    {"elmp", 12897, 38017, 2, CALM, {2, 0, 0, 0}, nullptr},
    {"fern", 14948, 29944, 6, CALM, {1, 1, 0, 2}, kBoard},
    {"gldn", 612, 44144, 3, CALM, {1, 1, 0, 0}, kBoard},
    {"hrbr", 10952, 33301, 9, GUSTY, {1, 0, 0, 0}, nullptr},
    {"irnw", 12897, 26780, 0, ROOF, {0, 1, 1, 0}, nullptr}, // 10: under a roof
    {"jnpr", 14948, 31892, 2, CALM, {2, 1, 0, 0}, nullptr},
    {"kstl", 612, 37729, 5, CALM, {1, 0, 0, 0}, kBoard},
    {"lkvw", 10952, 40056, 7, GUSTY, {1, 1, 0, 1}, kBoard},
    {"mapl", 12897, 28613, 2, CALM, {1, 1, 0, 0}, kBoard},
    {"nrth", 14948, 34476, 1, CALM, {2, 0, 0, 0}, nullptr}, // 15
    {"oakh", 612, 25902, 3, CALM, {1, 1, 0, 0}, kBoard},
    {"pnrd", 10952, 42388, 2, CALM, {1, 1, 0, 0}, kBoard},
    {"qury", 12897, 30765, 4, GUSTY, {1, 0, 0, 2}, kBoard},
    {"rvsd", 14948, 36821, 9, CALM, {1, 1, 0, 0}, kBoard},
    {"sumt", 612, 23987, 2, CALM, {2, 1, 0, 0}, kBoard}, // 20
    {"tmbr", 10952, 39440, 6, CALM, {1, 0, 0, 0}, kBoard},
    {"unon", 12897, 27055, 0, ROOF, {0, 1, 1, 0}, nullptr}, // 22: under a roof
    {"jnpr", 14948, 31892, 2, CALM, {2, 1, 0, 0}, nullptr}, // 23: park 11 again
    {"vlly", 612, 43012, 3, CALM, {1, 1, 0, 0}, kBoard},
    {"wlow", 10952, 32177, 2, GUSTY, {1, 0, 0, 1}, nullptr}, // 25
    {"xing", 12897, 29388, 1, CALM, {1, 1, 0, 0}, nullptr},
    {"yrds", 14948, 35099, 2, CALM, {2, 1, 0, 0}, kBoard},
    {"zeph", 612, 26644, 5, GUSTY, {1, 0, 0, 0}, kBoard},
    {"arch", 10952, 38873, 2, CALM, {1, 1, 0, 0}, kBoard},
    {"bluf", 12897, 24915, 9, CALM, {1, 1, 0, 2}, kBoard}, // 30
    {"crst", 14948, 40731, 3, CALM, {2, 0, 0, 0}, kBoard},
    {"dock", 612, 33958, 7, GUSTY, {1, 1, 0, 0}, nullptr},
    {"edge", 10952, 28101, 2, CALM, {1, 1, 0, 0}, kBoard},
    {"flat", 12897, 37264, 0, ROOF, {0, 1, 1, 0}, nullptr}, // 34: under a roof
    {"flat", 12897, 37264, 0, ROOF, {0, 1, 1, 0}, nullptr}, // 35: park 34 again
};

#undef CALM
#undef GUSTY
#undef ROOF

// The remainder of a negative number is negative in C++, hence the second step: with 36 parks, -1
// gives -1, then 35, and 36 gives 0.
int32_t Wrap36(int32_t index) {
    return ((index % kStadiums) + kStadiums) % kStadiums;
}

constexpr int kFlagA4 = 1, kFlagA8 = 2, kFlagAC = 3, kFlagD4 = 13;

// The sky codes.
enum : uint8_t {
    SKY_OPENINGDAY = 1,
    SKY_LIT = 3,
    SKY_DAY = 4,
    SKY_PRACTICELIT = 5,
    SKY_PRACTICEDAY = 6,
    SKY_ALLSTAR = 7,
};

uint8_t SkyCode(int32_t stadium) {
    // Tested before the game mode, so these parks are lit even in practice or an all-star game.
    if (stadium == 10 || stadium == 22 || stadium == 34) return SKY_LIT;
    const GameMode mode = GameMode(gGameOptions.gameMode);
    if (mode == GameMode::Practice) {
        // In practice the team of side 0 decides the light, not the park.
        switch (GAME_GetSideTeam(0)) {
        case 1:
        case 2:
        case 8:
        case 15:
        case 17:
        case 18:
        case 21: return SKY_PRACTICELIT;
        default: return SKY_PRACTICEDAY;
        }
    }
    switch (mode) {
    case GameMode::AllStar:
        if (stadium == 8) return SKY_ALLSTAR;
        return SKY_LIT;
    case GameMode::Playoff:
    case GameMode::Series:
    case GameMode::Derby: return SKY_LIT;
    case GameMode::Season:
        // The season's first day opens in daylight; then weekend games are played by day and
        // the rest under lights.
        if (gMatch.lineups.seasonDay == 0) return SKY_OPENINGDAY;
        // Days 1 to 5 fall through to the lit code, and 7 or more counts as day.
        if (gMatch.weekday == 0 || gMatch.weekday == 6) return SKY_DAY;
        if (gMatch.weekday < 7) return SKY_LIT;
        return SKY_DAY;
    default: return SKY_DAY;
    }
}

} // namespace

EnvWords gEnvWords;
int32_t gStadiumPoints[4][3];

const StadiumEnv &ENV_Record(int32_t index) {
    return kRecords[Wrap36(index)];
}

// Folds the repeated records onto one number, so 23 gives 11, and -1 wraps to 35 and gives 34.
int32_t ENV_ParkOf(int32_t index) {
    const int32_t i = Wrap36(index);
    return i == 23 ? 11 : i == 35 ? 34 : i;
}

void ENV_ResetWords() {
    for (int i = 0; i < 14; ++i)
        gEnvWords.flags[i] = i < 10 ? 1 : 0;
    // The first word lands in 512 to 767; the second, a sum of two draws, in 85 to 147 with the
    // middle likelier.
    gEnvWords.random[0] = int32_t(randomnum() & 0xFF) + 512;
    const int32_t a = int32_t(randomnum() & 0x1F);
    gEnvWords.random[1] = a + 85 + int32_t(randomnum() & 0x1F);
}

void ENV_SetFlagAC(int32_t value) {
    // Keeps the low byte only, so 256 is stored as 0 and -1 as 255.
    gEnvWords.flags[kFlagAC] = value & 0xFF;
}
void ENV_SetFlagA8(int32_t value) {
    gEnvWords.flags[kFlagA8] = value;
}
int32_t ENV_GetFlagA8() {
    return gEnvWords.flags[kFlagA8];
}
int32_t ENV_GetFlagA4() {
    return gEnvWords.flags[kFlagA4];
}
void ENV_SetFlagD4(int32_t value) {
    gEnvWords.flags[kFlagD4] = value;
}

void ENV_DrawWind() {
    // Cleared first so that switching wind off leaves still air; that exit takes no random draws.
    gMatch.windHeading = 0;
    gMatch.windSpeed = 0;
    if (!gGameOptions.wind) return;
    const StadiumEnv &e = ENV_Record(GAME_GetStadium());
    const bool second = gGameOptions.skyTime < 2;
    const int64_t lo = second ? e.windLow2 : e.windLow1, hi = second ? e.windHigh2 : e.windHigh1;
    int64_t s = 0;
    for (int i = 0; i < 4; ++i)
        s += GAME_Rand() & 0x3FFF;
    // The four draws sum to 0 to 65532, a 16-bit fraction just under one. For bounds 5 and 15, a
    // is 25 and b is 5; a sum of 32768 gives t = 13 and a stored speed of 1508067. The product
    // passes 32 bits, hence the 64-bit types.
    const int64_t a = 2 * hi - lo, b = 4 * lo - hi;
    const int64_t t = (a * s + 0x8000) >> 16;
    gMatch.windSpeed = int32_t(((t + b) * s * 0x28E8B + 0x8000) >> 16);
    if (e.windDirection == 9) {
        // Any heading alike: the whole 16 bits of a draw.
        gMatch.windHeading = uint16_t(GAME_RandNext());
        return;
    }
    int64_t spread = 0;
    for (int i = 0; i < 4; ++i)
        spread += GAME_Rand() & 0x3FFF;
    // Each direction step is an eighth of a turn, and the summed draws cluster near half a turn.
    // Direction 2 gives 0x8000 plus about 0x8000, so headings gather around 0; direction 7 goes
    // negative and the mask wraps it.
    gMatch.windHeading = uint16_t(((6 - int64_t(e.windDirection)) * 0x2000 + spread) & 0xFFFF);
}

int32_t ENV_SetWeather() {
    const uint8_t code = SkyCode(Wrap36(GAME_GetStadium()));
    // The full code is kept here, while the caller gets only a coarser number: 7, 2 or 1.
    gGameOptions.crowdCode = code;
    if (code == SKY_ALLSTAR) return 7;
    if (code == SKY_LIT || code == SKY_PRACTICELIT) return 2;
    return 1;
}
