/*
 * Answers questions about a park from its number, which is the row index into one constant table,
 * so the order of the rows must not change. The record lookup and the one-line name take separate
 * routes: the first reads the table, the second asks the label pool, so a renamed park has to be
 * changed in both. The range test against STADIUM_COUNT is repeated in each function that needs
 * it, and no state is kept between calls.
 */
#include "game/frontend/stadiums.h"

#include "game/frontend/felabels.h"
#include "game/league/stats.h"

#include <cstdio>

namespace {

// The names are the label pool's (FE_StadiumName), split for the information panel's two lines;
// the distances are the fences of the parks the movies show.
const StadiumInfo kStadiums[STADIUM_COUNT] = {
    {"HARBORVIEW", "FIELD", "39,125", 0, 334, 416, 317},
    {"CHARTER OAK", "PARK", "47,491", 0, 316, 419, 340},
    {"PLACE DU", "STADE", "49,187", 0, 329, 411, 320},
    {"TREDEGAR", "FIELD", "45,304", 2, 331, 397, 340},
    {"MUSIC ROW", "PARK", "49,075", 0, 328, 404, 328},
    {"RIVERFRONT", "GROUNDS", "46,413", 0, 340, 418, 316},
    {"CIRCLE CITY", "PARK", "47,512", 0, 336, 416, 331},
    {"LAKEFRONT", "FIELD", "37,461", 0, 328, 415, 340},
    {"GATEWAY PARK", "", "34,022", 0, 341, 408, 337},
    {"BEALE STREET", "FIELD", "39,421", 0, 339, 415, 337},
    {"MILE HIGH", "GROUNDS", "4,425", 0, 342, 402, 328},
    {"CASCADE PARK", "", "10,510", 1, 319, 400, 321},
    {"CAPITOL", "FIELD", "48,443", 0, 321, 408, 338},
    {"WASATCH PARK", "", "36,875", 3, 334, 407, 335},
    {"PACIFIC SPIRIT", "PARK", "32,959", 0, 321, 410, 317},
    {"MEADOWLANDS", "FIELD", "39,582", 0, 347, 398, 344},
    {"NIAGARA PARK", "", "50,207", 0, 326, 414, 315},
    {"THREE RIVERS", "FIELD", "56,896", 2, 341, 403, 321},
    {"QUEEN CITY", "PARK", "53,876", 0, 335, 419, 322},
    {"CITRUS BOWL", "FIELD", "33,475", 0, 325, 415, 334},
    {"WOODWARD", "PARK", "53,817", 0, 319, 408, 348},
    {"CUYAHOGA", "FIELD", "42,905", 0, 321, 397, 336},
    {"SCIOTO PARK", "", "6,234", 0, 318, 399, 335},
    {"DERBY DOWNS", "FIELD", "8,951", 1, 319, 400, 321},
    {"PLATTE RIVER", "PARK", "39,725", 0, 335, 399, 323},
    {"ALAMO FIELD", "", "32,950", 0, 330, 400, 335},
    {"DESERT SKY", "PARK", "55,874", 3, 332, 405, 328},
    {"NEON FIELD", "", "38,516", 0, 321, 415, 333},
    {"ALOHA PARK", "", "36,928", 0, 329, 397, 330},
    {"ORCHARD", "FIELD", "50,440", 2, 325, 411, 318},
    {"ALL-STAR", "PARK", "33,084", 0, 346, 402, 339},
    {"DERBY PARK", "", "56,695", 0, 342, 416, 347},
    {"SPRING TRAINING", "FIELD", "33,667", 0, 326, 418, 342},
    {"OLD TOWN", "GROUNDS", "37,135", 0, 343, 405, 339},
    {"COUNTY FAIR", "PARK", "48,145", 0, 316, 419, 337},
    {"SANDLOT", "FIELD", "45,473", 0, 316, 419, 337},
};

} // namespace

const StadiumInfo &STADIUM_Info(int32_t stadium) {
    // The index is replaced before the table is read, so the reference is always to a real row and
    // stays good for the whole run; both -1 and 36 give row 0.
    return kStadiums[stadium >= 0 && stadium < STADIUM_COUNT ? stadium : 0];
}

const char *STADIUM_Name(int32_t stadium) {
    return FE_StadiumName(stadium);
}

int32_t STADIUM_Checked(int32_t stadium, int32_t homeTeam) {
    // homeTeam is looked at only when this test fails, so a valid number wins even if it is
    // another club's park.
    if (stadium >= 0 && stadium < STADIUM_COUNT) return stadium;
    return GAME_TeamHomeStadium(homeTeam);
}

bool STADIUM_Hidden(int32_t stadium) {
    // The grid has 12 parks to a row, so 22 gives column 10 and is hidden, while 21 gives column 9
    // and is not. A negative number leaves a remainder of zero or less, and the range test below
    // turns it down along with 36 and up.
    const int32_t column = stadium % 12;
    return stadium >= 0 && stadium < STADIUM_COUNT && column >= 10;
}
