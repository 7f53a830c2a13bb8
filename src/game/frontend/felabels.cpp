/*
 * Keeps the front end's fixed texts in constant tables and hands them out by number. An index
 * outside a table gives a fallback entry, an empty string or null. Texts that must be put
 * together, cut or formatted are written into static buffers, some reused by each call and some
 * kept one per team, and this decides how long a returned pointer keeps its text. FE_LogoIndex
 * holds the order of the logos, and the two tag functions turn its result into four-digit strings.
 */
#include "game/frontend/felabels.h"

#include <cstdio>
#include <cstring>

namespace {

// The position is the team number, five clubs to a division and fifteen to a league: entry 17
// (PITTSBURGH) is league 1, division 0, third club. The free agents must stay last, because
// FE_Club falls back to entry FE_TEAMS - 1.
constexpr FEClub kClubs[FE_TEAMS] = {
    // League 0, division 0.
    {"BALTIMORE", "CLIPPERS", "BAL", 0x1B3A6B, 0xE8A33D},
    {"HARTFORD", "FOUNDERS", "HFD", 0x6E1423, 0xD9C7A0},
    {"MONTREAL", "VOYAGEURS", "MTL", 0x0E4C92, 0xC8102E},
    {"RICHMOND", "IRONCLADS", "RIC", 0x3A3F44, 0xB0B7BC},
    {"NASHVILLE", "TROUBADOURS", "NSH", 0x5B2C83, 0xF2C14E},
    // League 0, division 1.
    {"CINCINNATI", "RIVERBOATS", "CIN", 0xA4161A, 0xF5F3EE},
    {"INDIANAPOLIS", "RACERS", "IND", 0x00338D, 0xFFC72C},
    {"MILWAUKEE", "HARVESTERS", "MIL", 0x2E5E2A, 0xE3B448},
    {"ST. LOUIS", "ARCHERS", "STL", 0x8B0000, 0x1D2951},
    {"MEMPHIS", "BLUES", "MEM", 0x1F4E9C, 0x8FB8DE},
    // League 0, division 2.
    {"DENVER", "PROSPECTORS", "DEN", 0x4B2E83, 0xB7A57A},
    {"PORTLAND", "TIMBERMEN", "POR", 0x1E4D2B, 0xA67C52},
    {"SACRAMENTO", "GOLDMINERS", "SAC", 0x222222, 0xD4AF37},
    {"SALT LAKE", "PIONEERS", "SLC", 0xB7410E, 0x2F4F4F},
    {"VANCOUVER", "ORCAS", "VAN", 0x00205B, 0x97999B},
    // League 1, division 0.
    {"NEW JERSEY", "GENERALS", "NJG", 0x002D72, 0xBF0D3E},
    {"BUFFALO", "STAMPEDE", "BUF", 0x4E3629, 0xE0C9A6},
    {"PITTSBURGH", "STEELHEADS", "PIT", 0x101820, 0xA2AAAD},
    {"CHARLOTTE", "MONARCHS", "CHA", 0x4F2683, 0x00A19B},
    {"ORLANDO", "SUNRAYS", "ORL", 0xFF6F00, 0x0072CE},
    // League 1, division 1.
    {"DETROIT", "MOTORMEN", "DET", 0x0C2340, 0xFA4616},
    {"CLEVELAND", "FURNACE", "CLE", 0xC8102E, 0x2B2B2B},
    {"COLUMBUS", "NAVIGATORS", "COL", 0x003366, 0xC4D600},
    {"LOUISVILLE", "THOROUGHBREDS", "LOU", 0x7A0019, 0xCFB53B},
    {"OMAHA", "PLAINSMEN", "OMA", 0x8C6A2F, 0x254117},
    // League 1, division 2.
    {"SAN ANTONIO", "VAQUEROS", "SAT", 0x1B365D, 0xB9975B},
    {"PHOENIX", "SCORPIONS", "PHX", 0xA71930, 0xE3D4AD},
    {"LAS VEGAS", "DEALERS", "LVD", 0x000000, 0xC5B358},
    {"HONOLULU", "ISLANDERS", "HON", 0x00827F, 0xF7E7CE},
    {"SAN JOSE", "COMETS", "SJC", 0x2C2A6B, 0xF4A300},
    // The all-star teams, the hidden team, the draft's pools, the free agents.
    {"CONTINENTAL", "ALL-STARS", "CON", 0x13294B, 0xC9A227},
    {"UNION", "ALL-STARS", "UNI", 0x7F1D1D, 0xDCDCDC},
    {"BARNSTORMING", "LEGENDS", "LEG", 0x3B2F2F, 0xE6C07B},
    {"EXPANSION", "POOL A", "XPA", 0x4A4A4A, 0xBBBBBB},
    {"EXPANSION", "POOL B", "XPB", 0x4A4A4A, 0xBBBBBB},
    {"FREE", "AGENTS", "FA", 0x333333, 0xFFFFFF},
};

constexpr const char *kLeagues[2] = {"CONTINENTAL LEAGUE", "UNION LEAGUE"};
constexpr const char *kDivisions[6] = {"CONTINENTAL EAST", "CONTINENTAL CENTRAL",
                                       "CONTINENTAL WEST", "UNION EAST",
                                       "UNION CENTRAL",    "UNION WEST"};
constexpr const char *kPositions[10] = {"C", "P", "1B", "2B", "SS", "3B", "LF", "CF", "RF", "DH"};

// Parks: each club's own, then the neutral and spare grounds of indexes 30..35.
constexpr const char *kStadiums[36] = {
    "HARBORVIEW FIELD",   "CHARTER OAK PARK",  "PLACE DU STADE",
    "TREDEGAR FIELD",     "MUSIC ROW PARK",    "RIVERFRONT GROUNDS",
    "CIRCLE CITY PARK",   "LAKEFRONT FIELD",   "GATEWAY PARK",
    "BEALE STREET FIELD", "MILE HIGH GROUNDS", "CASCADE PARK",
    "CAPITOL FIELD",      "WASATCH PARK",      "PACIFIC SPIRIT PARK",
    "MEADOWLANDS FIELD",  "NIAGARA PARK",      "THREE RIVERS FIELD",
    "QUEEN CITY PARK",    "CITRUS BOWL FIELD", "WOODWARD PARK",
    "CUYAHOGA FIELD",     "SCIOTO PARK",       "DERBY DOWNS FIELD",
    "PLATTE RIVER PARK",  "ALAMO FIELD",       "DESERT SKY PARK",
    "NEON FIELD",         "ALOHA PARK",        "ORCHARD FIELD",
    "ALL-STAR PARK",      "DERBY PARK",        "SPRING TRAINING FIELD",
    "OLD TOWN GROUNDS",   "COUNTY FAIR PARK",  "SANDLOT FIELD",
};

} // namespace

const char *const FE_GAMETYPELABELS[FE_GAMETYPES] = {
    "EXHIBITION", "SEASON", "SERIES", "PLAYOFF", "ALL-STAR$", "HOME RUN DERBY$",
};

// The reference points into the constant table, so it stays valid and needs no null test. Both -1
// and 36 give the free agents.
const FEClub &FE_Club(int32_t team) {
    return team >= 0 && team < FE_TEAMS ? kClubs[team] : kClubs[FE_TEAMS - 1];
}

const char *FE_ClubName(int32_t team) {
    static char name[64];
    const FEClub &c = FE_Club(team);
    // The next call overwrites the buffer, so a caller that needs two names at once must copy the
    // first. The longest name, "LOUISVILLE THOROUGHBREDS", takes 24 characters of the 64.
    std::snprintf(name, sizeof name, "%s %s", c.city, c.nickname);
    return name;
}

const char *FE_LeagueName(int32_t league) {
    // Any number but 1 counts as league 0, so the result is never empty.
    return kLeagues[league == 1 ? 1 : 0];
}

const char *FE_LeagueZeroChoice() {
    static char text[32];
    // Cut in a copy, because the zero is written over the blank and the table's own text must stay
    // whole for FE_LeagueName.
    std::snprintf(text, sizeof text, "%s", FE_LeagueName(0));
    if (char *blank = std::strchr(text, ' ')) *blank = 0;
    return text;
}

const char *FE_DivisionName(int32_t division) {
    return division >= 0 && division < 6 ? kDivisions[division] : "";
}

const char *FE_PositionName(int32_t code) {
    return code >= 0 && code < 10 ? kPositions[code] : "";
}

const char *FE_StadiumName(int32_t stadium) {
    return stadium >= 0 && stadium < 36 ? kStadiums[stadium] : "";
}

// Team 3 gives 3, team 5 gives 4, team 20 gives 18, and the all-star teams 30 and 31 give 28 and
// 29. The places 30 and 31 that this leaves free go to clubs 4 and 19.
int32_t FE_LogoIndex(int32_t team) {
    // The expansion clubs take the places after the other clubs' logos.
    if (team >= 0 && team < 4) return team;
    if (team == 4) return 30;
    // One place less, because club 4 is taken out of the run; past club 19 it is two less.
    if (team > 4 && team < 19) return team - 1;
    if (team == 19) return 31;
    if (team > 19 && team < 32) return team - 2;
    if (team == 32) return 32;
    if (team == 35) return 33;
    return -1;
}

// Each team has its own buffer, so tags of different teams can be held at the same time. Team 5
// has place 4, which makes 40 and the tag "0040".
const char *FE_LogoTag(int32_t team) {
    static char tags[33][5];
    // Tested before the team indexes the buffers; inside 0..32 FE_LogoIndex never gives -1.
    if (team < 0 || team > 32) return nullptr;
    const int32_t tag = FE_LogoIndex(team) * 10;
    char *t = tags[team];
    // Digits are filled in from the right, which leaves leading zeros in the places the number
    // does not reach.
    for (int32_t k = 3, v = tag; k >= 0; --k, v /= 10)
        t[k] = char('0' + v % 10);
    t[4] = 0;
    return t;
}

const char *FE_LogoBankTag(int32_t team) {
    static char tags[36][5];
    // The range test guards the buffers. Teams 33 and 34 pass it but have no logo, so they end as
    // null through the -1; team 35 gives "0033".
    const int32_t index = team >= 0 && team < 36 ? FE_LogoIndex(team) : -1;
    if (index < 0) return nullptr;
    char *t = tags[team];
    for (int32_t k = 3, v = index; k >= 0; --k, v /= 10)
        t[k] = char('0' + v % 10);
    t[4] = 0;
    return t;
}

const char *FE_Label(int32_t index) {
    // The texts must follow the FELABEL_ enum entry for entry. A text left out shifts those after
    // it and leaves a null at the end, which the compiler does not report.
    static const char *const kLabels[FELABEL_COUNT] = {
        "OKAY",
        "CANCEL",
        "YES",
        "NO",
        "ON",
        "OFF",
        "NONE",
        "LOW",
        "MEDIUM",
        "HIGH",
        "RANDOM",
        "INNINGS",
        "1",
        "3",
        "5",
        "7",
        "9",
        "INJURIES",
        "SKY",
        "CLEAR",
        "OVERCAST",
        "TIME OF DAY",
        "AFTERNOON",
        "NIGHT",
        "DESIGNATED HITTER",
        "BOTH LEAGUES",
        "CONTINENTAL ONLY",
        "VOLUME",
        "MUSIC",
        "EFFECTS",
        "CROWD",
        "ANNOUNCER",
        "FIELDING VIEW",
        "BATTING VIEW",
        "POINT OF VIEW",
        "AERIAL",
        "PRESS",
        "BOX",
        "FIELD",
        "GROUND",
        "AUTO",
        "LOCKED",
        "BATTER",
        "PITCHER",
        "HOME",
        "AWAY",
    };
    return index >= 0 && index < FELABEL_COUNT ? kLabels[index] : "";
}
