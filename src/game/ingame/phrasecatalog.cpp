#include "game/ingame/phrasecatalog.h"

#include <array>
#include <cstddef>

namespace {

const char *const kGeneralSet1[9] = {
    "He has been a workhorse all year.",       "Here is a man who loves the big moment.",
    "He is one of the steadiest arms around.", "You always know what you get from him.",
    "He has been lights out lately.",          "A real competitor on the mound.",
    "He does not give in to hitters.",         "He is as tough as they come.",
    "Nobody works harder than this fellow."};
const char *const kGeneralSet2[8] = {"He has a lot of confidence right now.",
                                     "He is locating everything today.",
                                     "He is hitting his spots.",
                                     "His control has been sharp.",
                                     "He is pitching with poise.",
                                     "He looks very comfortable out there.",
                                     "He is keeping the ball down.",
                                     "He is changing speeds nicely."};
const char *const kGeneralSet3[7] = {
    "He has struggled with his control.", "He has been a little wild.",
    "He is falling behind in the count.", "He cannot find the plate.",
    "He is working from behind.",         "Things have not gone his way.",
    "He is laboring out there."};
const char *const kGeneralSetX[8] = {"A familiar face out there.",
                                     "He has seen a lot of baseball.",
                                     "A seasoned veteran.",
                                     "He knows how to pitch.",
                                     "He is a smart pitcher.",
                                     "He has been around the league.",
                                     "He keeps the hitters guessing.",
                                     "A crafty pitcher."};
const char *const kGeneralClear1[8] = {"He can really swing the bat.", "A dangerous hitter.",
                                       "He has a quick bat.",          "He can hit it a long way.",
                                       "He has been swinging well.",   "A tough out.",
                                       "He is a professional hitter.", "He hits the ball hard."};
const char *const kGeneralClear2[7] = {"He has been in a slump.",
                                       "He is looking for his first hit.",
                                       "He has had trouble at the plate.",
                                       "He is due for a hit.",
                                       "He is pressing a bit.",
                                       "He needs to get going.",
                                       "He has been quiet today."};
const char *const kGeneralClear3[8] = {"He is seeing the ball well.", "He has a good eye.",
                                       "He is patient at the plate.", "He makes good contact.",
                                       "He can spray it around.",     "He puts the ball in play.",
                                       "He knows the strike zone.",   "He works the count."};
const char *const kGeneralClearX[8] = {
    "A good ballplayer.",       "He plays the game the right way.",
    "He is a team player.",     "He does the little things.",
    "A solid player.",          "He gives it everything.",
    "He has a great attitude.", "He is fun to watch."};
const char *const kClosing1[7] = {"What a ball game.",           "That one will be remembered.",
                                  "A game for the ages.",        "What a finish.",
                                  "You could not ask for more.", "Quite a game here today.",
                                  "That was something special."};
const char *const kClosing2[10] = {"That is all for today.",  "Thanks for joining us.",
                                   "So long, everybody.",     "We will see you next time.",
                                   "That does it for today.", "Good night, everybody.",
                                   "Drive home safely.",      "See you at the ballpark.",
                                   "Until next time.",        "That wraps it up."};
const char *const kClosing3[9] = {"A tough loss.",          "They will want that one back.",
                                  "Not their day.",         "They just could not get it going.",
                                  "A long day for them.",   "They will regroup.",
                                  "Better luck next time.", "They gave it a try.",
                                  "A day to forget."};
const char *const kClosing4[7] = {"A convincing win.",
                                  "They were in control all day.",
                                  "A dominant performance.",
                                  "They made it look easy.",
                                  "Never really in doubt.",
                                  "A rout.",
                                  "A laugher."};
const char *const kResultKinds[4] = {"in extra innings", "in a shutout", "on a walk off",
                                     "in a comeback"};
const char *const kLeadIn[1] = {"The final score."};
const char *const kByDev[1] = {"By the way,"};

constexpr int16_t kAfter = -1; // numbered after the group before

struct GroupDef {
    int16_t first, count;
    PhraseKind kind;
    const char *const *texts;
};

constexpr GroupDef kDefs[PG_COUNT] = {
    {0, 1, PhraseKind::silence, nullptr},
    {kAfter, 9, PhraseKind::playerGeneral, kGeneralSet1},
    {kAfter, 8, PhraseKind::playerGeneral, kGeneralSet2},
    {kAfter, 7, PhraseKind::playerGeneral, kGeneralSet3},
    {kAfter, 8, PhraseKind::playerGeneral, kGeneralSetX},
    {kAfter, 8, PhraseKind::playerGeneral, kGeneralClear1},
    {kAfter, 7, PhraseKind::playerGeneral, kGeneralClear2},
    {kAfter, 8, PhraseKind::playerGeneral, kGeneralClear3},
    {kAfter, 8, PhraseKind::playerGeneral, kGeneralClearX},
    {kAfter, 7, PhraseKind::text, kClosing1},
    {kAfter, 10, PhraseKind::text, kClosing2},
    {kAfter, 9, PhraseKind::text, kClosing3},
    {kAfter, 7, PhraseKind::text, kClosing4},
    {kAfter, 4, PhraseKind::text, kResultKinds},
    {kAfter, 1, PhraseKind::text, kLeadIn},
    {kAfter, 12, PhraseKind::ballsStrikes, nullptr},
    {kAfter, 119, PhraseKind::hitsForAtBats, nullptr},
    {kAfter, 119, PhraseKind::hitsForAtBats, nullptr},
    {kAfter, 12, PhraseKind::tie, nullptr},
    {kAfter, 46, PhraseKind::score, nullptr},
    {kAfter, 33 * 11, PhraseKind::teamRunsA, nullptr},
    {kAfter, 33 * 11, PhraseKind::teamRunsB, nullptr},
    {kAfter, 33, PhraseKind::teamWinner, nullptr},
    {kAfter, 32, PhraseKind::margin, nullptr},
    {kAfter, 31, PhraseKind::teamSeries, nullptr},
    {kAfter, 5, PhraseKind::ordinal, nullptr},
    {kAfter, 4, PhraseKind::ordinal, nullptr},
    {kAfter, 22, PhraseKind::tally, nullptr},
    {kAfter, 12, PhraseKind::tally, nullptr},
    {kAfter, 10, PhraseKind::position, nullptr},
    {kAfter, 10, PhraseKind::positionForm1, nullptr},
    {kAfter, 10, PhraseKind::positionForm2, nullptr},
    {kAfter, 33, PhraseKind::team, nullptr},
    {kAfter, 33, PhraseKind::teamForm1, nullptr},
    {kAfter, 33, PhraseKind::teamForm2, nullptr},
    {2706, 840, PhraseKind::playerName, nullptr},
    {3566, 840, PhraseKind::playerNameForm2, nullptr},
    {4426, 840, PhraseKind::playerNameForm1, nullptr},
    {7095, 434, PhraseKind::starRemark, nullptr},
    {7529, 441, PhraseKind::parkRemark, nullptr},
    {9025, 1, PhraseKind::text, kByDev},
};

constexpr std::array<PhraseGroup, PG_COUNT> number() {
    std::array<PhraseGroup, PG_COUNT> g{};
    int32_t next = 0;
    for (int32_t i = 0; i < PG_COUNT; ++i) {
        const int32_t first = kDefs[i].first == kAfter ? next : kDefs[i].first;
        g[size_t(i)] = {int16_t(first), kDefs[i].count, kDefs[i].kind, kDefs[i].texts};
        next = first + kDefs[i].count;
    }
    return g;
}
constexpr std::array<PhraseGroup, PG_COUNT> kNumbered = number();

// Groups never overlap and rise with their number.
constexpr bool rising() {
    for (int32_t i = 1; i < PG_COUNT; ++i)
        if (kNumbered[size_t(i)].first <
            kNumbered[size_t(i - 1)].first + kNumbered[size_t(i - 1)].count)
            return false;
    return true;
}
static_assert(rising());
static_assert(kNumbered[PG_NAMES - 1].first + kNumbered[PG_NAMES - 1].count <= 2706);

} // namespace

const PhraseGroup kPhraseGroups[PG_COUNT] = {
#define G(i) kNumbered[i]
    G(0),  G(1),  G(2),  G(3),  G(4),  G(5),  G(6),  G(7),  G(8),  G(9),  G(10),
    G(11), G(12), G(13), G(14), G(15), G(16), G(17), G(18), G(19), G(20), G(21),
    G(22), G(23), G(24), G(25), G(26), G(27), G(28), G(29), G(30), G(31), G(32),
    G(33), G(34), G(35), G(36), G(37), G(38), G(39), G(40),
#undef G
};
static_assert(PG_COUNT == 41);

int32_t PHRASE_Last() {
    const PhraseGroup &g = kPhraseGroups[PG_COUNT - 1];
    return g.first + g.count - 1;
}

int32_t PHRASE_GroupOf(int32_t phrase) {
    for (int32_t i = 0; i < PG_COUNT; ++i)
        if (phrase >= kPhraseGroups[i].first &&
            phrase < kPhraseGroups[i].first + kPhraseGroups[i].count)
            return i;
    return -1;
}

int32_t PHRASE_Number(int32_t group, int32_t i) {
    if (group < 0 || group >= PG_COUNT) return -1;
    const PhraseGroup &g = kPhraseGroups[group];
    return i >= 0 && i < g.count ? g.first + i : -1;
}

const uint32_t StarPitcherTable[2 * kStarPitchers + 2] = {
    1,   5, 4,   3, 7,   5, 10,  5, 13,  4, 16,  4, 19,  5, 22,  6, 25,  3, 28,  4, 31,  4, 34,  3,
    37,  6, 40,  4, 43,  4, 46,  5, 49,  4, 52,  4, 55,  5, 58,  4, 61,  4, 64,  4, 67,  5, 70,  4,
    73,  5, 76,  4, 79,  4, 82,  5, 85,  4, 88,  4, 91,  5, 94,  3, 97,  7, 100, 4, 103, 3, 106, 4,
    109, 5, 112, 4, 115, 4, 118, 5, 121, 4, 124, 3, 127, 6, 130, 4, 133, 4, 136, 5, 139, 4, 142, 4,
    145, 5, 148, 4, 151, 4, 154, 4, 157, 5, 160, 4, 163, 5, 166, 4, 169, 4, 172, 7, 175, 3, 178, 3,
    181, 5, 184, 3, 187, 5, 190, 5, 193, 4, 196, 4, 199, 5, 202, 4, 205, 4, 208, 5, 211, 4, 214, 3,
    217, 6, 220, 4, 223, 4, 226, 5, 229, 4, 232, 4, 235, 5, 238, 4, 241, 4, 244, 4, 247, 7, 250, 3,
    253, 4, 256, 4, 259, 4, 262, 5, 265, 4, 268, 4, 271, 5, 274, 3, 277, 5, 280, 5, 283, 4, 286, 4,
    289, 5, 292, 4, 295, 4, 298, 5, 0,   0};

const ParkPhrases kParkPhrases[kParks] = {
    {13, 0},   {0, 0},    {20, 208}, {22, 228}, {13, 250}, {17, 263}, {21, 13},
    {18, 34},  {18, 280}, {11, 52},  {0, 0},    {0, 0},    {16, 298}, {7, 63},
    {16, 70},  {15, 314}, {17, 86},  {14, 329}, {15, 343}, {12, 103}, {24, 358},
    {14, 115}, {0, 0},    {0, 0},    {18, 382}, {15, 129}, {17, 144}, {15, 176},
    {17, 191}, {12, 400}, {15, 161}, {0, 0},    {13, 412}, {16, 425}};

const char *const kSpokenTeams[kTeamPhrases] = {
    "Abney",  "Brookside", "Caldera",   "Dunes",     "Elmhurst", "Falcons",   "Granite",
    "Harbor", "Ironmen",   "Jays",      "Keystones", "Lakers",   "Mesa",      "Northmen",
    "Oaks",   "Pines",     "Quarrymen", "Rivermen",  "Sages",    "Tides",     "Union",
    "Valley", "Wolves",    "Express",   "Yardbirds", "Zephyrs",  "Bay Hawks", "Comets",
    "Delta",  "Embers",    "Stars",     "All Stars", "Legends"};

const char *const kSpokenParks[kParks] = {
    "Abney Field",      "Brookside Park",  "Caldera Stadium", "Dunes Park",       "Elm Grove",
    "Falcon Field",     "Granite Park",    "Harbor Yards",    "Iron Works Field", "Jaybird Park",
    "Keystone Stadium", "Lakeshore Park",  "Mesa Grounds",    "North Field",      "Oak Hollow",
    "Pine Ridge Park",  "Quarry Park",     "Riverside Field", "Sage Park",        "Tideway Stadium",
    "Union Grounds",    "Valley Park",     "Wolf Den",        "Express Field",    "The Yard",
    "Zephyr Park",      "Bayside Stadium", "Comet Field",     "Delta Park",       "Ember Field",
    "Star Park",        "Old Grounds",     "Legends Field",   "Capital Park"};
