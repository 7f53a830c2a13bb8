// The front end's label pool: the names and labels that screens, the results screens and the
// data set's pictures share, indexed by number.
//
// Clubs: 0..29 the thirty clubs (league 0 is 0..14, league 1 is 15..29, each league three
// divisions of five; 4 and 19 the expansion clubs), 30 and 31 the all-star teams of league 0 and
// 1, 32 the hidden team, 33 and 34 the players the expansion draft left over, 35 the free agents
// and created players.
#pragma once

#include <cstdint>

constexpr int32_t FE_TEAMS = 36;
constexpr int32_t FE_CLUBS = 30;

struct FEClub {
    const char *city;     // upper case
    const char *nickname; // upper case
    const char *abbrev;   // three letters
    uint32_t primary;     // 0xRRGGBB
    uint32_t secondary;
};
// Team 0..35; an index outside gives team 35's entry.
const FEClub &FE_Club(int32_t team);
// "CITY NICKNAME" in a shared buffer.
const char *FE_ClubName(int32_t team);

// The two leagues and their divisions.
const char *FE_LeagueName(int32_t league);
const char *FE_DivisionName(int32_t division); // 0..5: league x 3 + division
// The designated hitter's choice "in league 0 alone", named by that league: its name up to the
// first blank ("CONTINENTAL"), short enough for an option row.
const char *FE_LeagueZeroChoice();

// Position abbreviations by position code 0..9 (C, P, 1B, 2B, SS, 3B, LF, CF, RF, DH).
const char *FE_PositionName(int32_t code);

// The front end's game-type labels, in the order of its label table.
constexpr int32_t FE_GAMETYPES = 6;
extern const char *const FE_GAMETYPELABELS[FE_GAMETYPES];

// The park of each stadium index 0..35.
const char *FE_StadiumName(int32_t stadium);

// The one place of each team's logo among the logos (teams 0..32 and 35; -1 for others): the
// clubs in number order with the expansion clubs 4 and 19 after the others (30 and 31), then
// the all-star teams, the hidden team and the free agents.
int32_t FE_LogoIndex(int32_t team);
// The tag of team 0..32's logo in the logo bank (logos.psh of zlogos.big: ten times its
// place); null outside.
const char *FE_LogoTag(int32_t team);
// The tag of a team's logo in the screens' small logo banks (teamlogo.psh: its place); null
// for a team without a logo.
const char *FE_LogoBankTag(int32_t team);

// The interface labels that panels and dialogs name by number.
enum : int32_t {
    FELABEL_OKAY,
    FELABEL_CANCEL,
    FELABEL_YES,
    FELABEL_NO,
    FELABEL_ON,
    FELABEL_OFF,
    FELABEL_NONE,
    FELABEL_LOW,
    FELABEL_MEDIUM,
    FELABEL_HIGH,
    FELABEL_RANDOM,
    FELABEL_INNINGS,
    FELABEL_ONE,
    FELABEL_THREE,
    FELABEL_FIVE,
    FELABEL_SEVEN,
    FELABEL_NINE,
    FELABEL_INJURIES,
    FELABEL_SKY,
    FELABEL_CLEAR,
    FELABEL_OVERCAST,
    FELABEL_TIMEOFDAY,
    FELABEL_AFTERNOON,
    FELABEL_NIGHT,
    FELABEL_DH,
    FELABEL_BOTHLEAGUES,
    FELABEL_CONTINENTALONLY,
    FELABEL_VOLUME,
    FELABEL_MUSIC,
    FELABEL_EFFECTS,
    FELABEL_CROWD,
    FELABEL_ANNOUNCER,
    // The pre-game views of choose controller's options panel.
    FELABEL_FIELDINGVIEW,
    FELABEL_BATTINGVIEW,
    FELABEL_POINTOFVIEW,
    FELABEL_AERIAL,
    FELABEL_PRESS,
    FELABEL_BOX,
    FELABEL_FIELD,
    FELABEL_GROUND,
    FELABEL_AUTO,
    FELABEL_LOCKED,
    FELABEL_BATTER,
    FELABEL_PITCHER,
    FELABEL_HOME,
    FELABEL_AWAY,
    FELABEL_COUNT
};
// The label of a number, "" outside the table.
const char *FE_Label(int32_t index);
