#include "game/play/injury.h"

#include <algorithm>

#include "game/league/options.h"
#include "game/play/bullpen.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/playhooks.h"

namespace {

constexpr uint8_t SW = RATING_SWING, PW = RATING_POWER, CT = RATING_CONTACT, SP = RATING_SPEED,
                  RE = RATING_REACTION, FI = RATING_FIELDING, AR = RATING_ARM, PK = RATING_PICKOFF;

} // namespace

// The condition types. Hot streaks and slumps last one to fifteen days, minor injuries a day,
// injuries a day and serious injuries four days (after the draws that keep the generator in
// step); the empty type 0 lasts the season. Types 44..63 are further serious injuries, so that
// every six-bit type read back from a save game means something.
const ConditionType kConditionTable[kConditionTypes] = {
    {0, COND_NONE, 4, {0, 0, 0}, {0, 0, 0}},
    // Hot streaks.
    {1, COND_HOT, 1, {FI, PK, 0}, {3, 1, 0}},  // sure hands
    {2, COND_HOT, 1, {SW, CT, 0}, {2, 1, 0}},  // seeing the ball well
    {3, COND_HOT, 1, {PW, SW, 0}, {2, 1, 0}},  // power surge
    {4, COND_HOT, 1, {SP, RE, 0}, {2, 1, 0}},  // fresh legs
    {5, COND_HOT, 1, {SW, PW, CT}, {1, 1, 1}}, // everything working
    // Slumps.
    {6, COND_SLUMP, 1, {SW, CT, 0}, {-2, -1, 0}},    // lost his timing
    {7, COND_SLUMP, 1, {PW, SW, 0}, {-2, -1, 0}},    // power outage
    {8, COND_SLUMP, 1, {SW, CT, PW}, {-1, -1, -1}},  // general slump
    {9, COND_SLUMP, 1, {FI, RE, 0}, {-2, -1, 0}},    // glove trouble
    {10, COND_SLUMP, 1, {SP, RE, AR}, {-1, -1, -1}}, // heavy legs
    // Minor injuries.
    {11, COND_MINOR, 0, {SW, CT, 0}, {-1, -1, 0}}, // bruised hand
    {12, COND_MINOR, 0, {CT, FI, 0}, {-1, -1, 0}}, // jammed finger
    {13, COND_MINOR, 0, {SP, RE, 0}, {-1, -1, 0}}, // leg cramp
    {14, COND_MINOR, 0, {SW, RE, 0}, {-1, -1, 0}}, // stiff neck
    // Injuries.
    {15, COND_INJURY, 2, {SW, PW, CT}, {-2, -2, -1}}, // sprained wrist
    {16, COND_INJURY, 2, {SP, RE, 0}, {-3, -1, 0}},   // sprained ankle
    {17, COND_INJURY, 2, {SP, RE, 0}, {-3, -2, 0}},   // pulled hamstring
    {18, COND_INJURY, 2, {AR, PW, 0}, {-2, -1, 0}},   // jammed shoulder
    {19, COND_INJURY, 2, {PW, SW, FI}, {-2, -1, -1}}, // strained back
    {20, COND_INJURY, 2, {SP, RE, 0}, {-2, -1, 0}},   // bruised knee
    {21, COND_INJURY, 2, {SP, RE, FI}, {-2, -2, -1}}, // twisted knee
    {22, COND_INJURY, 2, {SP, PW, 0}, {-2, -1, 0}},   // hip pointer
    {23, COND_INJURY, 2, {AR, PK, 0}, {-2, -1, 0}},   // sore shoulder
    {24, COND_INJURY, 2, {AR, PK, 0}, {-3, -1, 0}},   // elbow tendinitis
    {25, COND_INJURY, 2, {SP, RE, 0}, {-2, -2, 0}},   // strained groin
    {26, COND_INJURY, 2, {PW, SW, 0}, {-2, -2, 0}},   // strained oblique
    {27, COND_INJURY, 2, {SW, PW, 0}, {-2, -1, 0}},   // bruised ribs
    {28, COND_INJURY, 2, {CT, FI, 0}, {-2, -2, 0}},   // sprained thumb
    {29, COND_INJURY, 2, {SP, 0, 0}, {-3, 0, 0}},     // strained calf
    // Serious injuries.
    {30, COND_SERIOUS, 3, {CT, FI, SW}, {-4, -3, -2}}, // broken finger
    {31, COND_SERIOUS, 3, {SP, RE, 0}, {-5, -3, 0}},   // torn hamstring
    {32, COND_SERIOUS, 3, {AR, PW, SW}, {-5, -3, -2}}, // dislocated shoulder
    {33, COND_SERIOUS, 3, {SW, PW, CT}, {-5, -4, -3}}, // broken wrist
    {34, COND_SERIOUS, 3, {AR, PK, PW}, {-6, -3, -2}}, // torn rotator cuff
    {35, COND_SERIOUS, 3, {SP, RE, 0}, {-6, -4, 0}},   // broken ankle
    {36, COND_SERIOUS, 3, {SP, RE, FI}, {-6, -5, -3}}, // torn knee ligament
    {37, COND_SERIOUS, 3, {PW, SW, FI}, {-4, -4, -3}}, // herniated disc
    {38, COND_SERIOUS, 3, {AR, PK, PW}, {-7, -4, -2}}, // torn elbow ligament
    {39, COND_SERIOUS, 3, {PK, PW, AR}, {-7, -7, -7}}, // shattered shoulder
    {40, COND_SERIOUS, 3, {SW, CT, PW}, {-6, -5, -3}}, // broken hand
    {41, COND_SERIOUS, 3, {SP, RE, FI}, {-6, -3, -2}}, // fractured foot
    {42, COND_SERIOUS, 3, {AR, PW, SW}, {-6, -4, -3}}, // torn labrum
    {43, COND_SERIOUS, 3, {SP, RE, FI}, {-7, -6, -4}}, // ruptured tendon
    // Further serious injuries.
    {44, COND_SERIOUS, 3, {SW, CT, 0}, {-4, -4, 0}},   // broken forearm
    {45, COND_SERIOUS, 3, {SP, RE, 0}, {-4, -4, 0}},   // torn calf
    {46, COND_SERIOUS, 3, {AR, PK, 0}, {-4, -3, 0}},   // torn shoulder muscle
    {47, COND_SERIOUS, 3, {PW, SW, 0}, {-4, -3, 0}},   // cracked rib
    {48, COND_SERIOUS, 3, {FI, CT, 0}, {-4, -3, 0}},   // torn thumb ligament
    {49, COND_SERIOUS, 3, {SP, FI, 0}, {-4, -3, 0}},   // stress fracture
    {50, COND_SERIOUS, 3, {SW, PW, 0}, {-4, -4, 0}},   // broken hamate
    {51, COND_SERIOUS, 3, {RE, SP, 0}, {-4, -3, 0}},   // concussion
    {52, COND_SERIOUS, 3, {AR, PW, 0}, {-5, -2, 0}},   // torn biceps
    {53, COND_SERIOUS, 3, {SP, RE, FI}, {-4, -3, -2}}, // torn meniscus
    {54, COND_SERIOUS, 3, {SW, CT, PW}, {-3, -3, -3}}, // fractured elbow
    {55, COND_SERIOUS, 3, {PW, FI, 0}, {-4, -3, 0}},   // torn abdominal
    {56, COND_SERIOUS, 3, {SP, RE, 0}, {-5, -4, 0}},   // torn achilles
    {57, COND_SERIOUS, 3, {AR, PK, FI}, {-4, -3, -2}}, // separated shoulder
    {58, COND_SERIOUS, 3, {CT, SW, 0}, {-4, -3, 0}},   // fractured orbital
    {59, COND_SERIOUS, 3, {FI, AR, 0}, {-4, -3, 0}},   // dislocated finger
    {60, COND_SERIOUS, 3, {SP, PW, 0}, {-4, -3, 0}},   // torn hip flexor
    {61, COND_SERIOUS, 3, {SW, PW, CT}, {-4, -3, -2}}, // fractured vertebra
    {62, COND_SERIOUS, 3, {SP, RE, 0}, {-5, -3, 0}},   // broken leg
    {63, COND_SERIOUS, 3, {AR, PK, PW}, {-5, -3, -3}}, // nerve injury in the arm
};

namespace {

const StatField *RatingField(int32_t rating) {
    switch (rating) {
    case RATING_SWING: return &kLineupSwingQuality;
    case RATING_POWER: return &kLineupPower;
    case RATING_CONTACT: return &kLineupContact;
    case RATING_SPEED: return &kLineupSpeed;
    case RATING_REACTION: return &kLineupReaction;
    case RATING_FIELDING: return &kLineupFielding;
    case RATING_ARM: return &kLineupArm;
    case RATING_PICKOFF: return &kLineupPickoff;
    default: return nullptr;
    }
}

const ConditionType &TypeOf(int32_t type) {
    return kConditionTable[type & (kConditionTypes - 1)];
}

MatchLineupArea &Area() {
    return gMatch.lineups;
}

int32_t ListCount(int32_t side) {
    return std::min<int32_t>(Area().lineupCount[side], kLineupSlots);
}

const LineupEntry kNoEntry{};

const LineupEntry &EntryOf(const FieldPlayer *figure) {
    return figure && figure->lineup ? *figure->lineup : kNoEntry;
}

// The live-play rolls: a draw against the chance, then the type from a second draw.
void LiveRoll(FieldPlayer *figure, int32_t chance, int32_t shift, int32_t (*type)(int32_t)) {
    if (GAME_Rand() > chance) return;
    const int32_t x = GAME_Rand() + shift;
    if (figure) INJURY_Apply(figure->lineup, type(x));
}

} // namespace

void INJURY_AdjustRating(LineupEntry *entry, int32_t rating, int32_t delta) {
    const StatField *f = RatingField(rating);
    if (!entry || !f) return;
    const int32_t v = int32_t(STATS_ReadField(entry->words, *f)) + delta;
    STATS_WriteField(entry->words, *f, uint32_t(std::clamp(v, 0, 7)));
}

void INJURY_ApplyChanges(LineupEntry *entry) {
    if (!entry) return;
    const ConditionType &t = TypeOf(int32_t(LINEUP_Condition(*entry)));
    for (int k = 0; k < 3; ++k)
        INJURY_AdjustRating(entry, t.rating[k], t.delta[k]);
}

int32_t INJURY_TypeClass(int32_t type) {
    return TypeOf(type).severity;
}

int32_t INJURY_Duration(int32_t type) {
    switch (TypeOf(type).duration) {
    case 0: return 1;
    case 1: return GAME_Rand() % 15 + 1;
    case 2:
    case 3:
        for (int k = 0; k < 4; ++k)
            GAME_Rand();
        return TypeOf(type).duration == 2 ? 1 : 4;
    case 4: return kSeasonCondition;
    default: return 1;
    }
}

void INJURY_Apply(LineupEntry *entry, int32_t type) {
    type &= kConditionTypes - 1;
    int32_t days = INJURY_Duration(type);
    const uint8_t option = gGameOptions.injuries;
    if (!entry || option == 0) return;
    if (option == 1) days = std::min(days, 1);
    if (option == 2) days = std::min(days, 3);
    if (option == 3) days = std::min(days, 7);
    const uint32_t returnDay =
        std::min<uint32_t>(Area().seasonDay + uint32_t(days), kLastReturnDay);
    if (const uint32_t present = LINEUP_Condition(*entry); present != 0) {
        const int32_t now = INJURY_TypeClass(int32_t(present)), next = INJURY_TypeClass(type);
        if (!(next > now || (next == now && returnDay > LINEUP_ReturnDay(*entry)))) return;
    }
    STATS_WriteField(entry->words, kLineupReturnDay, returnDay);
    STATS_WriteField(entry->words, kLineupCondition, uint32_t(type));
    INJURY_ApplyChanges(entry);
    if (uint32_t(type) < kFirstInjury) return;
    for (const FieldPlayer &p : gMatch.players)
        if (p.lineup == entry) {
            PLAY_InjuryNotice(FIG_Side(&p), p.slot);
            break;
        }
}

void INJURY_HealDue(int32_t side) {
    const uint8_t mode = gGameOptions.gameMode;
    if (side < 0 || side > 1 || mode == 0 || mode == 4 || mode == 6) return;
    const int32_t count = ListCount(side);
    for (int32_t i = 0; i < count; ++i) {
        LineupEntry &e = Area().entries[side][i];
        if (LINEUP_Condition(e) != 0 && LINEUP_ReturnDay(e) <= Area().seasonDay) {
            STATS_WriteField(e.words, kLineupCondition, 0);
            INJURY_Apply(&e, 0);
        }
    }
    for (int32_t i = 0; i < count; ++i)
        INJURY_ApplyChanges(&Area().entries[side][i]);
}

void INJURY_DailyChange(int32_t side) {
    if (side < 0 || side > 1) return;
    const int32_t count = ListCount(side);
    for (int32_t i = 0; i < count; ++i) {
        if (GAME_Rand() >= 0x51e) continue;
        LineupEntry *e = &Area().entries[side][i];
        if (GAME_Rand() < 0x3fff)
            INJURY_Worsen(e);
        else
            INJURY_Improve(e);
    }
}

namespace {
int32_t FiveWay(const uint8_t types[5]) {
    const int32_t r = GAME_Rand();
    return types[r < 0x1999 ? 0 : r < 0x3332 ? 1 : r < 0x4ccc ? 2 : r < 0x6665 ? 3 : 4];
}
} // namespace

void INJURY_Improve(LineupEntry *entry) {
    static constexpr uint8_t kHot[5] = {1, 3, 2, 4, 5};
    INJURY_Apply(entry, FiveWay(kHot));
}

void INJURY_Worsen(LineupEntry *entry) {
    static constexpr uint8_t kSlump[5] = {6, 8, 7, 9, 10};
    INJURY_Apply(entry, FiveWay(kSlump));
}

// ---------------------------------------------------------------------------------------------
// Live play

int32_t INJURY_Chance(const FieldPlayer *figure, int32_t moving) {
    const int32_t r = int32_t(LINEUP_Speed(EntryOf(figure)));
    return 327 + 46 * r + (moving ? 46 * r : 0);
}

namespace {
// A ladder of rolls: the first rung whose top is at or above the roll gives the type.
struct Rung {
    int32_t upTo, type;
};
template <size_t N> int32_t Climb(int32_t x, const Rung (&rungs)[N], int32_t top) {
    for (const Rung &rung : rungs)
        if (x <= rung.upTo) return rung.type;
    return top;
}
} // namespace

int32_t INJURY_RollType(int32_t x) {
    static constexpr Rung kLadder[] = {{0x7332, 13}, {0x7ae0, 11}, {0x7d6f, 21}};
    return Climb(x, kLadder, 17);
}

int32_t INJURY_RollSeverityType(int32_t x) {
    static constexpr Rung kLadder[] = {{0x1fff, 12}, {0x3332, 16}, {0x4ccc, 18},
                                       {0x5998, 23}, {0x5fff, 37}, {0x6ccb, 24},
                                       {0x7998, 28}, {0x7ae0, 13}, {0x7d6f, 21}};
    return Climb(x, kLadder, 20);
}

int32_t INJURY_RollPlayType(int32_t x) {
    static constexpr Rung kLadder[] = {
        {0xccc, 12},  {0x1999, 11}, {0x1eb8, 18}, {0x23d6, 16}, {0x28f5, 17}, {0x2f5b, 13},
        {0x3709, 14}, {0x3c28, 21}, {0x3eb7, 22}, {0x428e, 23}, {0x4665, 25}, {0x48f5, 26},
        {0x50a3, 30}, {0x55c1, 31}, {0x5fff, 32}, {0x6a3c, 33}, {0x6e13, 35}, {0x7479, 36},
        {0x7ae0, 37}, {0x7eb7, 40}, {0x8146, 15}, {0x83d6, 42}, {0x8665, 43}};
    return Climb(x, kLadder, 39);
}

void INJURY_Roll(FieldPlayer *figure) {
    LiveRoll(figure, INJURY_Chance(figure, 0), 0, INJURY_RollType);
}

void INJURY_RollSeverity(FieldPlayer *figure) {
    LiveRoll(figure, INJURY_Chance(figure, 0), 0, INJURY_RollSeverityType);
}

void INJURY_RollPlay(FieldPlayer *figure, int32_t context) {
    static constexpr int32_t kShift[4] = {1966, 983, 327, 1638};
    const int32_t shift = context >= 0 && context < 4 ? kShift[context] : 0;
    const int32_t moving = figure && figure->velX != 0;
    LiveRoll(figure, INJURY_Chance(figure, moving), shift, INJURY_RollPlayType);
}

// ---------------------------------------------------------------------------------------------
// Pitching

namespace {
struct PitchEvent {
    int32_t tire, chance;
};
// By pitch kind: the strength it costs and its shift of the injury chance.
constexpr PitchEvent kPitchEvents[9] = {{3, 32}, {3, 32},  {2, -65}, {3, 32}, {1, -163},
                                        {2, 65}, {1, -65}, {2, 98},  {3, 32}};

GameRatings *PitcherRatings(const FieldPlayer *pitcher) {
    return pitcher ? PITCH_RatingsOf(FIG_Side(pitcher), FIG_RosterSlot(pitcher)) : nullptr;
}
} // namespace

int32_t INJURY_PitchEventChance(const FieldPlayer *pitcher, int32_t event) {
    if (event < 0 || event > 8) return 0;
    int32_t c = kPitchEventBase + kPitchEvents[event].chance;
    const GameRatings *r = PitcherRatings(pitcher);
    if (gGameOptions.simulation && r) {
        const int32_t f = int32_t(RATINGS_Readiness(*r));
        if (f < 7) c += (2 * (7 - f) * c) / 7;
    }
    return c;
}

int32_t INJURY_PitchEventType(int32_t x) {
    // The fatigue mark (0), then two arm injuries, then rarer and worse ones.
    static constexpr Rung kLadder[] = {{0x2665, 0},  {0x3331, 23}, {0x3ffe, 24}, {0x4ccb, 18},
                                       {0x5997, 26}, {0x6664, 19}, {0x7331, 34}, {0x7ffe, 38}};
    return Climb(x, kLadder, 42);
}

void INJURY_PitchEventCheck(FieldPlayer *pitcher, int32_t event) {
    GameRatings *r = PitcherRatings(pitcher);
    if (!r || event < 0 || event > 8) return;
    const uint32_t energy = RATINGS_Energy(*r);
    const uint32_t tire = uint32_t(kPitchEvents[event].tire);
    STATS_WriteField(r->words, kRatingsEnergy, energy > tire ? energy - tire : 0);
    const int32_t c = INJURY_PitchEventChance(pitcher, event);
    if (c <= 0 || GAME_Rand() >= c) return;
    const int32_t type = INJURY_PitchEventType(GAME_Rand() + c);
    if (type == 0) {
        STATS_WriteField(r->words, kRatingsPitchEvent, 1);
        return;
    }
    LineupEntry *entry = pitcher->lineup;
    const uint32_t before = entry ? LINEUP_Condition(*entry) : 0;
    INJURY_Apply(entry, type);
    if (entry && LINEUP_Condition(*entry) != before)
        STATS_WriteField(r->words, kRatingsEnergy, RATINGS_Energy(*r) * 7 / 10);
}
