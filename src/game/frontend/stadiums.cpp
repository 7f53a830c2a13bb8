#include "game/frontend/stadiums.h"

#include "game/league/stats.h"

#include <cstdio>

namespace {

// Park 23 is park 11's ground in its other league's records, and 35 is 34's; their distances
// are the walls the parks are built with.
const StadiumInfo kStadiums[STADIUM_COUNT] = {
    {"HARBORVIEW", "FIELD", "39,125", 0, 334, 416, 317},
    {"CALDER", "PARK", "47,491", 0, 316, 419, 340},
    {"MILLRACE", "STADIUM", "49,187", 0, 329, 411, 320},
    {"THE IRONWORKS", "", "45,304", 2, 331, 397, 340},
    {"LAKESHORE", "GROUNDS", "49,075", 0, 328, 404, 328},
    {"BRIXTON", "FIELD", "46,413", 0, 340, 418, 316},
    {"PINE HOLLOW", "PARK", "47,512", 0, 336, 416, 331},
    {"GRANITE", "STADIUM", "37,461", 0, 328, 415, 340},
    {"RIVERBEND", "BALLPARK", "34,022", 0, 341, 408, 337},
    {"SUMMIT", "FIELD", "39,421", 0, 339, 415, 337},
    {"OLD ORCHARD", "GROUNDS", "4,425", 0, 342, 402, 328},
    {"MOONLIGHT", "MEADOW", "10,510", 1, 319, 400, 321},
    {"CANAL STREET", "PARK", "48,443", 0, 321, 408, 338},
    {"PRAIRIE", "STADIUM", "36,875", 3, 334, 407, 335},
    {"FOUNDRY", "FIELD", "32,959", 0, 321, 410, 317},
    {"BAYFRONT", "PARK", "39,582", 0, 347, 398, 344},
    {"COPPER HILL", "STADIUM", "50,207", 0, 326, 414, 315},
    {"WESTGATE", "FIELD", "56,896", 2, 341, 403, 321},
    {"TIMBERLINE", "PARK", "53,876", 0, 335, 419, 322},
    {"SALT FLATS", "STADIUM", "33,475", 0, 325, 415, 334},
    {"NORTH PIER", "FIELD", "53,817", 0, 319, 408, 348},
    {"MAPLE ROW", "PARK", "42,905", 0, 321, 397, 336},
    {"SANDLOT", "CLASSIC", "6,234", 0, 318, 399, 335},
    {"MOONLIGHT", "MEADOW", "8,951", 1, 319, 400, 321},
    {"DESERT SPRINGS", "PARK", "39,725", 0, 335, 399, 323},
    {"HIGHLAND", "FIELD", "32,950", 0, 330, 400, 335},
    {"GASLIGHT", "STADIUM", "55,874", 3, 332, 405, 328},
    {"FERRY LANDING", "PARK", "38,516", 0, 321, 415, 333},
    {"SUNRISE", "FIELD", "36,928", 0, 329, 397, 330},
    {"THE DOME", "", "50,440", 2, 325, 411, 318},
    {"CAPITOL", "PARK", "33,084", 0, 346, 402, 339},
    {"WINDMILL", "FIELD", "56,695", 0, 342, 416, 347},
    {"STOCKYARDS", "STADIUM", "33,667", 0, 326, 418, 342},
    {"PEACH VALLEY", "PARK", "37,135", 0, 343, 405, 339},
    {"ALL-STAR", "FIELD", "48,145", 0, 316, 419, 337},
    {"ALL-STAR", "FIELD", "45,473", 0, 316, 419, 337},
};

char gName[sizeof(StadiumInfo::name1) + sizeof(StadiumInfo::name2) + 1];

} // namespace

const StadiumInfo &STADIUM_Info(int32_t stadium) {
    return kStadiums[stadium >= 0 && stadium < STADIUM_COUNT ? stadium : 0];
}

const char *STADIUM_Name(int32_t stadium) {
    const StadiumInfo &s = STADIUM_Info(stadium);
    std::snprintf(gName, sizeof gName, s.name2[0] ? "%s %s" : "%s", s.name1, s.name2);
    return gName;
}

int32_t STADIUM_Checked(int32_t stadium, int32_t homeTeam) {
    if (stadium >= 0 && stadium < STADIUM_COUNT) return stadium;
    return GAME_TeamHomeStadium(homeTeam);
}

bool STADIUM_Hidden(int32_t stadium) {
    const int32_t column = stadium % 12;
    return stadium >= 0 && stadium < STADIUM_COUNT && column >= 10;
}
