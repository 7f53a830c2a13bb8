/*
 * Turns one player's statistics, ratings and condition into the short text of a table cell. The
 * table at the end binds a title and three labels to three formatters a page, and a screen calls
 * the formatter of the cell it draws with a side and a roster slot. Statistics that can be split
 * by period follow the shared gInfoStatPeriod, so it has to be set before the call. Pitching cells
 * go through INFOPAGE_NotPitcher first, which writes the dash itself and tells the formatter to
 * stop. Small templates adapt the differing getter signatures to the one formatter type.
 */
#include "game/ingame/infopages.h"

#include <cstdio>

#include "game/ingame/overlayboxes.h"
#include "game/league/gamelineup.h"
#include "game/league/options.h"
#include "game/league/statget.h"
#include "game/play/bullpen.h"
#include "game/play/matchstate.h"

int32_t gInfoPageIndex = 0;
// Read afresh on each formatter call. LINEUPPG_StatText sets it for one cell and then puts the old
// value back.
int32_t gInfoStatPeriod = 0;

namespace {

// Indexed by condition code, and the order is relied on: 0 is healthy, 1 to 10 are streaks and 11
// upwards are injuries. INFOFMT_InjuryStreak and INFOFMT_PitcherStatus test those boundaries as
// plain numbers.
constexpr const char *kConditions[45] = {
    "-",
    "Hot Streak",
    "Hot Streak",
    "Hot Streak",
    "Hot Streak",
    "Hot Streak",
    "Cold Streak",
    "Cold Streak",
    "Cold Streak",
    "Cold Streak",
    "Cold Streak",
    "Charlie Horse",
    "Bruised Arm",
    "Cuts on Leg",
    "Head Injury",
    "Concussion",
    "Hand Laceration",
    "Leg Laceration",
    "Arm Laceration",
    "Minor Bicep Tendonitis",
    "Minor Shoulder Strain",
    "Minor Hamstring Pull",
    "Minor Groin Pull",
    "Sore Back",
    "Sore Elbow",
    "Sore Knee",
    "Sore Leg",
    "Sore Arm",
    "Sore Hand",
    "Infection",
    "Hamstring Pull",
    "Shoulder Sprain",
    "Finger Sprain",
    "Minor Ankle Sprain",
    "Moderate Groin Pull",
    "Toe Sprain",
    "Knee Sprain",
    "Minor Wrist Sprain",
    "Rotator Cuff Tendonitis",
    "Seperated Shoulder",
    "Ankle Sprain",
    "Minor Back Strain",
    "Serious Laceration",
    "Serious Laceration",
    "Achilles Tendonitis",
};
constexpr const char *kDeliveries[5] = {"Overhand", "Three Quarter", "Sidearm", "Submarine",
                                        "Tornado"};

// Folds any nonzero period to 1, so the getters are handed just 0 or 1.
int Period() {
    return gInfoStatPeriod ? 1 : 0;
}

void Count(char *text, int32_t value) {
    std::snprintf(text, kInfoTextSize, "%d", value);
}

const LineupEntry *Entry(int32_t side, int32_t slot) {
    return LINEUP_Entry(side, slot);
}

// A missing entry gives 0, which is not the pitcher's code 1, so an empty slot gets the dash in
// pitching cells.
uint32_t PrimaryPosition(int32_t side, int32_t slot) {
    const LineupEntry *e = Entry(side, slot);
    return e ? PLAYERINFO_PositionCode(*e) : 0;
}

// A missing entry reads as 0, the healthy code.
uint32_t ConditionCode(int32_t side, int32_t slot) {
    const LineupEntry *e = Entry(side, slot);
    return e ? LINEUP_Condition(*e) : 0;
}

// Full energy: 32 x the stamina class + 31.
int32_t FullEnergy(const GameRatings &r) {
    // The 31 keeps the result above zero even for class 0, so callers can divide by it; class 3
    // gives 127.
    return 32 * int32_t(STATS_ReadField(r.words, kRatingsStamina)) + 31;
}

// Fills the outer columns of the pages that have one long value in the middle.
void Empty(char *text, int32_t, int32_t) {
    text[0] = 0;
}

// A plain count of a pitcher, "-" for anyone else.
template <int (*Get)(int, int, int)> void PitcherCount(char *text, int32_t side, int32_t slot) {
    if (INFOPAGE_NotPitcher(text, side, slot)) return;
    Count(text, Get(side, slot, Period()));
}
// For getters that take no period: the value stays the same when the period is switched.
template <int (*Get)(int, int)> void PitcherSeason(char *text, int32_t side, int32_t slot) {
    if (INFOPAGE_NotPitcher(text, side, slot)) return;
    Count(text, Get(side, slot));
}
// The mode is a template argument, so a getter that needs one still fits the table's plain
// function pointer.
template <int (*Get)(int, int, int, StatGetMode), StatGetMode Mode = STATMODE_TOTAL>
void BattingSplit(char *text, int32_t side, int32_t slot) {
    Count(text, Get(side, slot, Period(), Mode));
}
template <int (*Get)(int, int, int)> void Batting(char *text, int32_t side, int32_t slot) {
    Count(text, Get(side, slot, Period()));
}
template <StatGetMode Mode> void Average(char *text, int32_t side, int32_t slot) {
    char rate[kStatTextSize];
    STATS_FormatAverage(side, slot, rate, Period(), Mode);
    std::snprintf(text, kInfoTextSize, "%s", rate);
}
// The getter writes into a buffer of its own expected size, and the copy is then bounded by the
// cell's size. Its return value is not used.
template <int (*Get)(int, int, char *, int)> void Rate(char *text, int32_t side, int32_t slot) {
    char rate[kStatTextSize];
    Get(side, slot, rate, Period());
    std::snprintf(text, kInfoTextSize, "%s", rate);
}
template <int (*Get)(int, int, char *, int, StatGetMode)>
void RateTotal(char *text, int32_t side, int32_t slot) {
    char rate[kStatTextSize];
    Get(side, slot, rate, Period(), STATMODE_TOTAL);
    std::snprintf(text, kInfoTextSize, "%s", rate);
}
template <int (*Get)(int, int, char *, int)>
void PitcherRate(char *text, int32_t side, int32_t slot) {
    if (INFOPAGE_NotPitcher(text, side, slot)) return;
    Rate<Get>(text, side, slot);
}

void Attempts(char *text, int32_t side, int32_t slot) {
    Count(text, STATS_GetStolenBases(side, slot, Period()) +
                    STATS_GetCaughtStealing(side, slot, Period()));
}
// Singles count 1, doubles 2, triples 3 and home runs 4: 10 singles, 4 doubles, 1 triple and 2
// home runs make 10 + 8 + 3 + 8 = 29.
void TotalBases(char *text, int32_t side, int32_t slot) {
    const int p = Period();
    Count(text, STATS_GetSingles(side, slot, p, STATMODE_TOTAL) +
                    2 * STATS_GetDoubles(side, slot, p, STATMODE_TOTAL) +
                    3 * STATS_GetTriples(side, slot, p, STATMODE_TOTAL) +
                    4 * STATS_GetHomeRuns(side, slot, p, STATMODE_TOTAL));
}
// Read from the lineup entry and not from the statistics, so the period has no effect. A missing
// entry shows 0.
template <StatField const &Field> void Rating(char *text, int32_t side, int32_t slot) {
    const LineupEntry *e = Entry(side, slot);
    Count(text, e ? int32_t(STATS_ReadField(e->words, Field)) : 0);
}
void Era(char *text, int32_t side, int32_t slot) {
    if (INFOPAGE_NotPitcher(text, side, slot)) return;
    char rate[kStatTextSize];
    STATS_FormatERA(side, slot, rate, Period());
    std::snprintf(text, kInfoTextSize, "%s", rate);
}
void Style(char *text, int32_t side, int32_t slot) {
    if (INFOPAGE_NotPitcher(text, side, slot)) return;
    const GameRatings *r = PITCH_RatingsOf(side, slot);
    const uint32_t style = r ? STATS_ReadField(r->words, kRatingsDelivery) : 0;
    // The bound keeps a delivery code of 5 or more from indexing past the table.
    std::snprintf(text, kInfoTextSize, "%s", style < 5 ? kDeliveries[style] : "-");
}

} // namespace

// Callers must return at once on 1, since the cell's text is already complete.
int32_t INFOPAGE_NotPitcher(char *text, int32_t side, int32_t slot) {
    if (PrimaryPosition(side, slot) == 1) return 0;
    std::snprintf(text, kInfoTextSize, "-");
    return 1;
}

void INFOFMT_Position(char *text, int32_t side, int32_t slot) {
    OVERLAY_PositionText(text, kInfoTextSize, side, slot);
}

// Fielders show their primary position; pitchers, who would otherwise read alike, show their role
// instead.
void INFOFMT_BestPosition(char *text, int32_t side, int32_t slot) {
    const uint32_t code = PrimaryPosition(side, slot);
    if (code != 1) {
        std::snprintf(text, kInfoTextSize, "%s", LINEUPPG_PositionText(int32_t(code)));
        return;
    }
    const GameRatings *r = PITCH_RatingsOf(side, slot);
    const uint32_t role = r ? STATS_ReadField(r->words, kRatingsRole) : 0;
    // Any role but 1 and 2 shows as "CP", and so does the 0 used when there are no ratings.
    std::snprintf(text, kInfoTextSize, "%s", role == 1 ? "SP" : role == 2 ? "RP" : "CP");
}

void INFOFMT_InjuryStreak(char *text, int32_t side, int32_t slot) {
    const uint32_t code = ConditionCode(side, slot);
    if (code == 0) {
        std::snprintf(text, kInfoTextSize, "-");
    } else if (code <= 10) {
        std::snprintf(text, kInfoTextSize, "%s", kConditions[code]);
    } else {
        const LineupEntry *e = Entry(side, slot);
        // The entry holds the day of return, not a length, so the season's current day is taken
        // off: return day 52 on day 47 gives "(5 days)".
        const int32_t days = int32_t(e ? LINEUP_ReturnDay(*e) : 0) - gMatch.lineups.seasonDay;
        // Codes past the table show its last entry.
        std::snprintf(text, kInfoTextSize, "%s (%d day%s)", kConditions[code < 45 ? code : 44],
                      days, days == 1 ? "" : "s");
    }
}

// Joins up to four parts with slashes: injury, activity, warmth and tiredness, as in
// "Injured/Sitting/Warm". The tiredness part appears only at 60 percent energy or less.
void INFOFMT_PitcherStatus(char *text, int32_t side, int32_t slot) {
    if (INFOPAGE_NotPitcher(text, side, slot)) return;
    const GameRatings *r = PITCH_RatingsOf(side, slot);
    text[0] = 0;
    int n = 0;
    auto Add = [&](const char *part) {
        n += std::snprintf(text + n, size_t(kInfoTextSize - n), "%s", part);
        // snprintf returns the length it wanted, not what it wrote. Capping n leaves at least one
        // byte, so the size passed to the next call cannot turn negative and become huge as a
        // size_t.
        if (n >= kInfoTextSize) n = kInfoTextSize - 1;
    };
    if (ConditionCode(side, slot) >= 11) Add("Injured/");
    const uint32_t warm = r ? STATS_ReadField(r->words, kRatingsReadiness) : 0;
    // Readiness below 7 counts as cold only with the simulation option on; otherwise nobody is
    // cold.
    const bool cold = warm < 7 && gGameOptions.simulation;
    const FieldPlayer *pitcher = MATCH_Player(side, SLOT_PITCHER);
    // The figure in the pitcher's place is matched by roster slot to tell whether this man is
    // pitching now. He is marked only when cold, while the others show cold or warm.
    if (pitcher && FIG_RosterSlot(pitcher) == slot) {
        Add("Active");
        if (cold) Add("/Cold");
    } else {
        Add(r && STATS_ReadField(r->words, kRatingsWarmingUp) ? "Throwing" : "Sitting");
        Add(cold ? "/Cold" : "/Warm");
    }
    // The energy sums below need the ratings; without them the text ends here.
    if (!r) return;
    const int32_t full = FullEnergy(*r), energy = int32_t(RATINGS_Energy(*r));
    // With full energy 127 and 50 left, e is 5000 / 127 = 39, so "Tired", and the rest is 77 / 63
    // + 1 = 2 days. The + 1 makes any rest at least one day.
    const int32_t e = energy * 100 / full, days = (full - energy) / 63 + 1;
    if (e > 60) return;
    char tail[32];
    std::snprintf(tail, sizeof tail, "/%s (%d days)",
                  e > 40   ? "Fatigued"
                  : e > 20 ? "Tired"
                           : "Exhausted",
                  days);
    Add(tail);
}

void INFOFMT_Energy(char *text, int32_t side, int32_t slot) {
    if (INFOPAGE_NotPitcher(text, side, slot)) return;
    const GameRatings *r = PITCH_RatingsOf(side, slot);
    // Multiplies before dividing, as the integer division would otherwise drop the fraction: 60 of
    // 127 gives 47.
    const int32_t energy = r ? int32_t(RATINGS_Energy(*r)) * 100 / FullEnergy(*r) : 0;
    std::snprintf(text, kInfoTextSize, "%d%%", energy);
}

void INFOFMT_InningsText(char *text, int32_t outs) {
    const int32_t whole = outs / 3, thirds = outs % 3;
    // From ten innings on the thirds are dropped to keep the text short: 37 outs show "12", while
    // 13 show "4 1/3". No outs at all show "0".
    if (whole >= 10 || thirds == 0)
        std::snprintf(text, kInfoTextSize, "%d", whole);
    else if (whole == 0)
        std::snprintf(text, kInfoTextSize, "%d/3", thirds);
    else
        std::snprintf(text, kInfoTextSize, "%d %d/3", whole, thirds);
}

void INFOFMT_Innings(char *text, int32_t side, int32_t slot) {
    if (INFOPAGE_NotPitcher(text, side, slot)) return;
    INFOFMT_InningsText(text, STATS_GetOutsPitched(side, slot, Period()));
}

// Pages are reached by index, and LINEUPPG_Input jumps to kLineupFirstPitchingPage, so inserting
// or moving a page must keep that constant in step. Empty first and third labels also mark a page
// as wide for LINEUPPG_Draw.
const InfoPage gInfoPages[kInfoPages] = {
    {"Overall",
     {"Average", "Homeruns", "Steals"},
     {Average<STATMODE_TOTAL>, BattingSplit<STATS_GetHomeRuns>, Batting<STATS_GetStolenBases>}},
    {"Batting Averages",
     {"Scoring Pos", "vs RHP", "vs LHP"},
     {Rate<STATS_GetScoringPosAvg>, Average<STATMODE_VS_RIGHT>, Average<STATMODE_VS_LEFT>}},
    {"Attributes",
     {"Bat Control", "Power", "Speed"},
     {Rating<kLineupContact>, Rating<kLineupPower>, Rating<kLineupSpeed>}},
    {"Base Running",
     {"Steals", "Attempts", "Steal %"},
     {Batting<STATS_GetStolenBases>, Attempts, Rate<STATS_GetStealPct>}},
    {"Batting",
     {"At Bats", "RBIs", "Runs"},
     {BattingSplit<STATS_GetAtBats>, Batting<STATS_GetRBIs>, Batting<STATS_GetRuns>}},
    {"Batting",
     {"Singles", "Doubles", "Triples"},
     {BattingSplit<STATS_GetSingles>, BattingSplit<STATS_GetDoubles>,
      BattingSplit<STATS_GetTriples>}},
    {"Batting",
     {"On Base %", "Walks", "Strikeouts"},
     {RateTotal<STATS_GetOnBaseText>, BattingSplit<STATS_GetWalks>,
      BattingSplit<STATS_GetStrikeouts>}},
    {"Batting",
     {"Sac Flys", "Sac Bunts", "Hit By Pitch"},
     {Batting<STATS_GetSacFlies>, Batting<STATS_GetSacBunts>, BattingSplit<STATS_GetHitByPitch>}},
    {"Batting",
     {"Slugging", "Total Bases", "Int. Walks"},
     {RateTotal<STATS_GetSluggingText>, TotalBases, Batting<STATS_GetIntentionalWalks>}},
    {"Fielding",
     {"Position", "Best Pos.", "Fielding %"},
     {INFOFMT_Position, INFOFMT_BestPosition, Rate<STATS_GetFieldingPct>}},
    {"Fielding",
     {"Put Outs", "Assists", "Errors"},
     {Batting<STATS_GetPutOuts>, Batting<STATS_GetAssists>, Batting<STATS_GetErrors>}},
    {"Injuries/Streaks", {"", "", ""}, {Empty, INFOFMT_InjuryStreak, Empty}},
    {"Pitcher Status", {"", "and Rest Req'd", ""}, {Empty, INFOFMT_PitcherStatus, Empty}},
    {"Overall (Pitching)", {"ERA", "Style", "Energy"}, {Era, Style, INFOFMT_Energy}},
    {"Pitching",
     {"Wins", "Losses", "Saves"},
     {PitcherCount<STATS_GetWins>, PitcherCount<STATS_GetLosses>, PitcherCount<STATS_GetSaves>}},
    {"Pitching",
     {"Games", "Quality Starts", "Complete"},
     {PitcherSeason<STATS_GetPitcherGames>, PitcherSeason<STATS_GetQualityStarts>,
      PitcherSeason<STATS_GetCompleteGames>}},
    {"Pitching",
     {"Winning %", "Save %", "Blown Saves"},
     {PitcherRate<STATS_GetWinningPct>, PitcherRate<STATS_GetSavePct>,
      PitcherCount<STATS_GetBlownSaves>}},
    {"Pitching",
     {"Walks", "Strikeouts", "Innings"},
     {PitcherCount<STATS_GetPitcherWalks>, PitcherCount<STATS_GetPitcherStrikeouts>,
      INFOFMT_Innings}},
    {"Pitching",
     {"Batters Faced", "Homeruns", "Shutouts"},
     {PitcherCount<STATS_GetBattersFaced>, PitcherCount<STATS_GetHomeRunsAllowed>,
      PitcherSeason<STATS_GetShutouts>}},
};
