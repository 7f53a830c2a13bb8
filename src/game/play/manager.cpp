/*
 * Makes the computer manager's calls: steals, bunts, hit-and-runs, walks, pitchouts, relief, pinch
 * hitters and the batter's plan. A CPU_Weigh function first rules out situations where the play
 * does not apply, then adds up table terms chosen by the match state and returns the sum with its
 * percentage; the matching CPU_Should function settles it through Decide with a single draw.
 * CPU_PlanAtBat chains several of these and plain draws into the plan it stores in gMatch.batter.
 * The number and order of draws is part of the result, so moving or skipping one shifts every
 * later decision.
 */
#include "game/play/manager.h"

#include <algorithm>

#include "game/league/statget.h"
#include "game/league/stats.h"
#include "game/play/bullpen.h"
#include "game/play/gamerand.h"
#include "game/play/managertables.h"
#include "game/play/matchstate.h"
#include "game/play/runner.h"

namespace {

const LineupEntry kNoEntry{};

// Gives a reference in every case, so the rating readers need no null checks; a missing catcher or
// pitcher is weighed as the empty entry.
const LineupEntry &EntryOf(const FieldPlayer *figure) {
    return figure && figure->lineup ? *figure->lineup : kNoEntry;
}

// Null marks a side or slot out of range: the value functions then rate the empty entry, while
// CPU_WeighPinchHit drops the candidate.
const LineupEntry *ListEntry(int32_t side, int32_t slot) {
    if (side < 0 || side > 1 || slot < 0 || slot >= kLineupSlots) return nullptr;
    return &gMatch.lineups.entries[side][slot];
}

int BattingSide() {
    // Reduced to exactly 0 or 1 because FieldingSide flips it with an exclusive or and both
    // results index arrays.
    return gMatch.battingSideNo ? 1 : 0;
}

int FieldingSide() {
    return BattingSide() ^ 1;
}

int Profile() {
    // The batting team's profile picks the table row in every weighing, the fielding side's calls
    // included.
    return CPU_BattingProfile();
}

// The class of a rating, capped.
int Class(uint32_t rating, int cap) {
    return std::min(CPU_RatingClass(rating), cap);
}

FieldPlayer *Runner(int base) {
    return gMatch.runners[base];
}

int RunnersOn() {
    return (Runner(1) ? 1 : 0) + (Runner(2) ? 1 : 0) + (Runner(3) ? 1 : 0);
}

// Count column balls x 3 + strikes, kept inside the table.
int CountColumn() {
    // A 2-1 count gives column 7 and a full count 11, the last; the caps hold any larger count to
    // that.
    const int balls = std::min<int>(gMatch.balls, 3), strikes = std::min<int>(gMatch.strikes, 2);
    return balls * 3 + strikes;
}

int Outs() {
    return std::min<int>(gMatch.outs, 2);
}

int Runs(int side) {
    return gMatch.tally[side][TALLY_RUNS];
}

// The fielding side's lead over the batting side.
int FieldingLead() {
    return Runs(FieldingSide()) - Runs(BattingSide());
}

int32_t BatterValue() {
    return CPU_EntryBattingValue(&EntryOf(gMatch.figBatter));
}

int EmptyCount() {
    return gMatch.balls == 0 && gMatch.strikes == 0;
}

// The pitcher on the mound: his roster slot and his outs in this game.
int PitcherOuts() {
    const FieldPlayer *p = gMatch.figPitcher;
    return p ? STATS_GetOutsPitched(FieldingSide(), FIG_RosterSlot(p), 1) : 0;
}

// The runs of the half-inning as the relief decisions class them: -1 (no term) for none.
int ReliefRunsClass() {
    // One run is class 0, two are class 1, three or more class 2; callers must test for -1 before
    // indexing.
    const int runs = gMatch.halfInningRuns;
    return runs == 0 ? -1 : std::min(runs - 1, 2);
}

CpuWeight Weight(int32_t sum, CpuScale scale) {
    return CpuWeight{1, sum, CPU_Chance(sum, scale)};
}

// Relief: the sum's step to a percentage; marked steps only on an empty count (and for the
// starter and the reliever with no one out).
CpuWeight ReliefWeight(int32_t sum, int kind) {
    // Steps are 20 wide from 40 up: a sum of 39 is step 0, 85 is step 3, 100 and over step 4. The
    // kind column is 0 for the starter, 1 for the reliever and 2 for the other role.
    const int step = sum < 40 ? 0 : sum < 60 ? 1 : sum < 80 ? 2 : sum < 100 ? 3 : 4;
    int32_t percent = kReliefPercent[step][kind];
    if (step == 3 && CPU_PlatoonTerm()) percent = kReliefPlatoonPercent;
    // Comes after the platoon replacement, so a marked step can still bring that percentage down
    // to 0. The weighing stays considered, and Decide therefore still takes its draw.
    if (kReliefStepMarked[step][kind]) {
        const bool empty = EmptyCount() && (kind == 2 || gMatch.outs == 0);
        if (!empty) percent = 0;
    }
    return CpuWeight{1, sum, percent};
}

int32_t Decide(const CpuWeight &w) {
    // A play ruled out by its weighing takes no draw at all; one that was weighed takes exactly
    // one, whatever its chance.
    return w.considered ? CPU_Roll(w.chance) : 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Profiles, ratings and values

int32_t CPU_ProfileOf(int32_t team) {
    return team >= 0 && team < kProfileTeams ? kProfileOfTeam[team] : kDefaultProfile;
}

int32_t CPU_BattingProfile() {
    return CPU_ProfileOf(gMatch.stats.sideTeam[BattingSide()]);
}

int32_t CPU_RatingClass(uint32_t rating) {
    // Runs against the rating: 0 gives 10, 3 gives 5 (100 - 42 = 58), 5 gives 2 and 7 gives 0.
    // Callers cap it to their table's last index, so with a cap of 5 ratings 0 to 3 share one
    // class.
    return (100 - (100 * int32_t(rating & 7)) / 7) / 10;
}

int32_t CPU_EntryBattingValue(const LineupEntry *entry) {
    const LineupEntry &e = entry ? *entry : kNoEntry;
    // Swing quality counts double. The range is 50 to 350; swing 5 and contact 4 make 14 x 300 /
    // 21 + 50 = 250.
    return int32_t((2 * LINEUP_SwingQuality(e) + LINEUP_Contact(e)) * 300) / 21 + 50;
}

int32_t CPU_BattingValue(int32_t side, int32_t slot) {
    return CPU_EntryBattingValue(ListEntry(side, slot));
}

int32_t CPU_EntryPowerValue(const LineupEntry *entry) {
    const LineupEntry &e = entry ? *entry : kNoEntry;
    // Power counts three times as much as swing quality or contact, and the range is 0 to 50:
    // ratings of 7 throughout give 35 x 50 / 35.
    return int32_t((3 * LINEUP_Power(e) + LINEUP_SwingQuality(e) + LINEUP_Contact(e)) * 50) / 35;
}

int32_t CPU_PowerValue(int32_t side, int32_t slot) {
    return CPU_EntryPowerValue(ListEntry(side, slot));
}

int32_t CPU_PlatoonTerm() {
    // 1 when the side the batter stands on differs from the pitcher's throwing hand.
    return gMatch.batter.side != PLAYERINFO_Throws(EntryOf(gMatch.figPitcher)) ? 1 : 0;
}

int32_t CPU_ReliefBatterClass(int32_t value) {
    return value < 151 ? 0 : value < 251 ? 1 : value < 301 ? 2 : 3;
}

// ---------------------------------------------------------------------------------------------
// Sums to decisions

int32_t CPU_Chance(int32_t sum, CpuScale scale) {
    // The factors are 0.6 and 0.4 in 16-bit fixed point; any other scale leaves the sum as the
    // percentage. On the six scale a sum of 50 becomes 30.
    const int32_t factor = scale == CPU_SCALE_SIX ? 0x9999 : scale == CPU_SCALE_FOUR ? 0x6666 : 0;
    if (!factor) return sum;
    // To nearest; a negative sum stays at or below 0 and never says yes.
    return int32_t((int64_t(sum) * factor + 0x8000) >> 16);
}

int32_t CPU_Threshold(int32_t chance) {
    // 30 percent gives 9830. At 100 the threshold is 32767, which the highest draw does not pass,
    // so only a chance above 100 is certain.
    return chance > 0 ? chance * 32767 / 100 : 0;
}

int32_t CPU_Roll(int32_t chance) {
    // Drawn before the chance is looked at, so a hopeless chance moves the generator on just as a
    // good one does.
    const int32_t draw = GAME_Rand();
    return chance > 0 && draw < CPU_Threshold(chance) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Weighings

CpuWeight CPU_WeighSteal(const FieldPlayer *runner) {
    // No steal is weighed on a 3-0 count, from third, or from second while third is occupied.
    if (!runner || (gMatch.balls == 3 && gMatch.strikes == 0)) return {};
    if (runner == Runner(3) || (runner == Runner(2) && Runner(3))) return {};
    // The runner on second of a double steal weighs as base 0; others by the base they are on.
    int b = runner->curBase;
    if (Runner(1) && Runner(2)) b = 0;
    if (b < 0 || b > 2) return {};
    const StealRow &row = kStealRows[Profile()];
    int32_t s = row.count[CountColumn()];
    // The profile has outs terms for one and two outs only; with none out nothing is added here.
    if (gMatch.outs == 1 || gMatch.outs == 2) s += row.outs[gMatch.outs - 1];
    if (b == 2) s += row.third;
    s += kStealFixed + kStealBaseOuts[3 * b + Outs()];
    if (BatterValue() > 300) s += kStealStrongBatter;
    s += kStealCatcherArm[Class(LINEUP_Arm(EntryOf(gMatch.figCatcher)), 5)];
    s += kStealRunnerSpeed[Class(LINEUP_Speed(EntryOf(runner)), 5)];
    return Weight(s, CPU_SCALE_SIX);
}

CpuWeight CPU_WeighHitAndRun() {
    if (!gMatch.figBatter || !Runner(1) || Runner(2)) return {};
    const HitAndRunRow &row = kHitAndRunRows[Profile()];
    const int32_t count = row.count[CountColumn()];
    // A negative count cell bars the play on that count; it is not a penalty to be added to the
    // sum.
    if (count < 0) return {};
    const LineupEntry &batter = EntryOf(gMatch.figBatter);
    int32_t s = count + row.swing[Class(LINEUP_SwingQuality(batter), 4)] +
                row.contact[Class(LINEUP_Contact(batter), 4)] +
                row.speed[Class(LINEUP_Speed(EntryOf(Runner(1))), 4)] + row.outs[Outs()];
    return Weight(s, CPU_SCALE_WHOLE);
}

CpuWeight CPU_WeighSacBunt() {
    const int runners = RunnersOn();
    if (gMatch.outs >= 2 || runners >= 3) return {};
    const SacBuntRow &row = kSacBuntRows[Profile()];
    const int inning = std::max<int>(gMatch.inning, 1);
    // Innings 1 to 8 go in pairs to classes 0 to 3 (the 7th gives 6 / 2 = 3), the 9th is 4 and
    // extra innings are 5.
    const int inningClass = inning <= 8 ? (inning - 1) / 2 : inning == 9 ? 4 : 5;
    const int32_t value = BatterValue();
    // Between 200 and 299 each 50 points is a class: 260 gives 60 / 50 + 1 = 2.
    const int batterClass = value < 200 ? 0 : value < 300 ? (value - 200) / 50 + 1 : 3;
    int32_t s = row.inning[inningClass] + row.outs[gMatch.outs] + kSacBuntFixed +
                row.batter[batterClass] + row.runners[runners];
    if (gMatch.strikes == 2) s += row.twoStrikes;
    return Weight(s, CPU_SCALE_SIX);
}

CpuWeight CPU_WeighIntentionalWalk(const FieldPlayer *next) {
    if (!gMatch.figBatter || !next || RUNNER_BasesLoaded()) return {};
    if (gMatch.strikes == 2 && gMatch.balls < 2) return {};
    const int32_t d = BatterValue() - CPU_EntryBattingValue(&EntryOf(next));
    // The walk is considered only when the next batter is no better than the present one.
    if (d < 0) return {};
    const IntentionalWalkRow &row = kIntentionalWalkRows[Profile()];
    // Classes fall as the gap grows: 0 gives 3, 100 gives 2, 199 gives 1, and 200 or more gives 0.
    const int gapClass = d < 200 ? (200 - d) / 67 + 1 : 0;
    const int inning = gMatch.inning;
    const int inningClass = inning < 7 ? 0 : inning <= 8 ? 1 : inning == 9 ? 2 : 3;
    const int32_t s = row.gap[gapClass] + row.platoon[CPU_PlatoonTerm()] + kIntentionalWalkFixed +
                      row.outs[Outs()] + row.inning[inningClass];
    return Weight(s, CPU_SCALE_FOUR);
}

CpuWeight CPU_WeighPitchOut() {
    const int balls = gMatch.balls, strikes = gMatch.strikes;
    // Leaves the counts 0-0, 0-1, 0-2, 1-1 and 1-2. The table is indexed by pitches counted, so
    // 0-2 and 1-1 share an entry.
    if (!Runner(1) || balls > 1 || balls > strikes || balls + strikes > 3) return {};
    const PitchOutRow &row = kPitchOutRows[Profile()];
    const int32_t s = row.count[balls + strikes] +
                      row.speed[Class(LINEUP_Speed(EntryOf(Runner(1))), 3)] +
                      row.arm[Class(LINEUP_Arm(EntryOf(gMatch.figCatcher)), 3)] + kPitchOutFixed;
    return Weight(s, CPU_SCALE_WHOLE);
}

CpuWeight CPU_WeighRelieveStarter() {
    if (gMatch.tally[BattingSide()][TALLY_HITS] == 0) return {};
    const RelieveStarterRow &row = kRelieveStarterRows[Profile()];
    const int innings = PitcherOuts() / 3;
    // Full innings 0-2, 3-5 and 6 are classes 0 to 2; from the 7th each has its own, 7 giving 3
    // and 8 giving 4, up to 5 for nine or more.
    const int inningsClass = innings < 7 ? innings / 3 : std::min(innings - 4, 5);
    int32_t s = row.innings[inningsClass];
    const int runs = gMatch.halfInningRuns;
    if (runs > 0) s += row.runs[runs <= 2 ? 0 : runs <= 4 ? 1 : 2];
    const int pitches = gMatch.pitchCount[FieldingSide()];
    s += row.pitches[pitches < 31    ? 0
                     : pitches < 61  ? 1
                     : pitches < 101 ? 2
                     : pitches < 121 ? 3
                                     : 4];
    if (gMatch.inning > 6)
        s += row.late + row.batter[CPU_ReliefBatterClass(BatterValue())] +
             row.platoon[CPU_PlatoonTerm()];
    return ReliefWeight(s, 0);
}

CpuWeight CPU_WeighRelieveReliever() {
    const int hits = gMatch.hitsAllowed[FieldingSide()];
    if (hits == 0) return {};
    const RelieveRelieverRow &row = kRelieveRelieverRows[Profile()];
    int32_t s = 0;
    const int innings = PitcherOuts() / 3;
    // The first full inning is entry 0 and four or more share entry 3; a reliever short of a full
    // inning gets no term.
    if (innings > 0) s += row.innings[std::min(innings - 1, 3)];
    if (const int runs = ReliefRunsClass(); runs >= 0) s += row.runs[runs];
    s += row.hits[std::min((hits - 1) / 2, 2)];
    const int lead = FieldingLead();
    s += row.score[lead >= 2 ? 1 : 0];
    // The batter and the platoon edge count only while the score is within one run either way.
    if (lead >= -1 && lead <= 1)
        s += row.batter[CPU_ReliefBatterClass(BatterValue())] + row.platoon[CPU_PlatoonTerm()];
    return ReliefWeight(s, 1);
}

CpuWeight CPU_WeighRelieveOther() {
    const int hits = gMatch.hitsAllowed[FieldingSide()];
    if (hits == 0) return {};
    const RelieveOtherRow &row = kRelieveOtherRows[Profile()];
    const int outs = PitcherOuts();
    // Classed by outs rather than innings: fewer than three, three or four, exactly five, then six
    // and up.
    int32_t s = row.outs[outs < 3 ? 0 : outs < 5 ? 1 : outs == 5 ? 2 : 3];
    if (const int runs = ReliefRunsClass(); runs >= 0) s += row.runs[runs];
    s += row.hits[hits <= 2 ? 0 : hits == 3 ? 1 : hits == 4 ? 2 : 3];
    const int lead = FieldingLead();
    if (lead >= -1 && lead <= 1)
        s += row.batter[CPU_ReliefBatterClass(BatterValue())] + row.platoon[CPU_PlatoonTerm()];
    return ReliefWeight(s, 2);
}

CpuWeight CPU_WeighRelieve() {
    const FieldPlayer *p = gMatch.figPitcher;
    const GameRatings *r = p ? PITCH_RatingsOf(FieldingSide(), FIG_RosterSlot(p)) : nullptr;
    // Without a pitcher or his ratings the role is 0, which falls through to the weighing for the
    // other role.
    const uint32_t role = r ? RATINGS_Role(*r) : 0;
    if (role == 1) return CPU_WeighRelieveStarter();
    if (role == 2) return CPU_WeighRelieveReliever();
    return CPU_WeighRelieveOther();
}

CpuWeight CPU_WeighPinchHit(int32_t candidate) {
    const LineupEntry *c = ListEntry(BattingSide(), candidate);
    if (gMatch.inning <= 6 || !c || !gMatch.figBatter) return {};
    const LineupEntry &batter = EntryOf(gMatch.figBatter);
    const int32_t d = CPU_EntryBattingValue(c) - CPU_EntryBattingValue(&batter);
    const int32_t p = CPU_EntryPowerValue(c) - CPU_EntryPowerValue(&batter);
    // The candidate must be at least the batter's equal in both batting value and power value.
    if (d < 0 || p < 0) return {};
    const PinchHitRow &row = kPinchHitRows[Profile()];
    const int powerClass = p < 11 ? 0 : p < 31 ? 1 : p < 45 ? 2 : 3;
    const uint32_t bats = PLAYERINFO_Bats(*c);
    // A bats value of 2 earns the platoon term against either throwing hand.
    const int platoon = bats == 2 || bats != PLAYERINFO_Throws(EntryOf(gMatch.figPitcher)) ? 1 : 0;
    const int32_t s = kPinchHitFixed + row.inning[std::min(gMatch.inning - 7, 2)] +
                      row.gap[std::min(d, 150) / 50] + row.power[powerClass] + row.platoon[platoon];
    return Weight(s, CPU_SCALE_WHOLE);
}

// ---------------------------------------------------------------------------------------------
// Decisions

int32_t CPU_RunnerShouldSteal(FieldPlayer *runner) {
    // With first and second occupied, the man on first takes no draw and copies the flag of the
    // runner ahead, so that runner's flag must be settled before this is asked. On a 3-0 count he
    // falls through to CPU_WeighSteal, which refuses.
    if (runner && runner == Runner(1) && Runner(2) && !(gMatch.balls == 3 && gMatch.strikes == 0))
        return (Runner(2)->playFlags & PF_MARKED) ? 1 : 0;
    return Decide(CPU_WeighSteal(runner));
}

int32_t CPU_ShouldSacBunt() {
    return Decide(CPU_WeighSacBunt());
}

int32_t CPU_ShouldHitAndRun() {
    return Decide(CPU_WeighHitAndRun());
}

int32_t CPU_ShouldSacFly() {
    if (gMatch.outs >= 2) return 0;
    // About 33 percent with only third occupied; with the bases loaded the next test says yes
    // about 75 percent of the time. Other cases take no draw.
    if (Runner(3) && !Runner(1) && !Runner(2)) return GAME_Rand() < 0x2a3d ? 1 : 0;
    if (RUNNER_BasesLoaded()) return GAME_Rand() > 0x1fff ? 1 : 0;
    return 0;
}

int32_t CPU_ShouldPitchOut() {
    return Decide(CPU_WeighPitchOut());
}

int32_t CPU_ShouldWalkIntentionally(const FieldPlayer *next) {
    return Decide(CPU_WeighIntentionalWalk(next));
}

int32_t CPU_ShouldRelieveStarter() {
    return Decide(CPU_WeighRelieveStarter());
}

int32_t CPU_ShouldRelieveReliever() {
    return Decide(CPU_WeighRelieveReliever());
}

int32_t CPU_ShouldRelieveOther() {
    return Decide(CPU_WeighRelieveOther());
}

int32_t CPU_ShouldRelieve() {
    return Decide(CPU_WeighRelieve());
}

int32_t CPU_ShouldPinchHit(int32_t candidate) {
    return Decide(CPU_WeighPinchHit(candidate));
}

void CPU_PrePitchOrders(const FieldPlayer *next) {
    if (CPU_ShouldPitchOut()) gMatch.managerCall = ORDER_PITCHOUT;
    // Both questions are asked whatever the first answer, and a walk replaces a pitchout. If both
    // say no, managerCall keeps its earlier value.
    if (CPU_ShouldWalkIntentionally(next)) gMatch.managerCall = ORDER_WALK;
}

// ---------------------------------------------------------------------------------------------
// The batter's plan

namespace {

// Power swing: a percentage by the power rating, halved with a lead above one run and again
// with a lead above six.
int32_t PowerSwing(uint32_t power) {
    static constexpr int32_t kPercent[8] = {0, 0, 0, 0, 1, 5, 25, 40};
    int32_t threshold = kPercent[power & 7] * 32767 / 100;
    const int lead = -FieldingLead();
    // A lead of seven or more passes both tests and is quartered: power 7 starts at 13106 and ends
    // at 3276.
    if (lead > 6) threshold /= 2;
    if (lead > 1) threshold /= 2;
    return GAME_Rand() < threshold ? 1 : 0;
}

// The plan against where the runners stand: hit behind the runner.
int32_t GroundBallPlan() {
    const bool r1 = Runner(1), r2 = Runner(2), r3 = Runner(3);
    if (!RUNNER_AnyMoving()) return GAME_Rand() < 0x3fff;
    if (r1 && !r2 && !r3 && gMatch.batter.side == 1) return GAME_Rand() < 0x3fff;
    // 0x6ccb is about 85 percent, 0x3fff about half. The preceding test must stay first, since it
    // takes batters on side 1 out of this same runner pattern.
    if (r1 && !r2 && !r3) return GAME_Rand() < 0x6ccb;
    if (r2 && !r1 && !r3) return GAME_Rand() < 0x6ccb;
    if (r3 && !r1 && !r2) return GAME_Rand() < 0x3fff;
    // A runner on third alone has already returned, so this means third plus one other base; the
    // outs decide it without a draw.
    if (r3 && (!r1 || !r2)) return gMatch.outs == 2;
    return 0;
}

int32_t LiftPlan(uint32_t power) {
    const bool r1 = Runner(1), r2 = Runner(2), r3 = Runner(3);
    if ((r1 && !r2 && !r3) || (r2 && !r1 && !r3)) return PLAN_UP;
    if (r1 && r2 && power > 3) return PLAN_UP;
    // Third and exactly one other base occupied: the draw gives a lift about one time in four.
    if (r3 && r1 != r2) return GAME_Rand() > 0x5fff ? PLAN_UP : PLAN_NONE;
    return PLAN_NONE;
}

uint8_t ComputerPlan(const LineupEntry &batter) {
    // The first yes wins and the later questions are not asked, so this order sets both the
    // priority of the plans and how many draws are used.
    if (CPU_ShouldSacBunt()) return Runner(1) ? PLAN_SACBUNT : PLAN_BUNT;
    if (PowerSwing(LINEUP_Power(batter))) return PLAN_UP;
    if (CPU_ShouldHitAndRun()) return PLAN_HITRUN;
    if (CPU_ShouldSacFly()) return PLAN_SACFLY;
    if (GroundBallPlan()) return PLAN_DOWN;
    return uint8_t(LiftPlan(LINEUP_Power(batter)));
}

bool SideHasPad(int side) {
    for (uint8_t padSide : gMatch.stats.padSide)
        if (padSide == side) return true;
    return false;
}

} // namespace

int32_t CPU_PlanOffset(int32_t value, uint32_t swing) {
    // A better swing widens the range: with a value of 12, swing 4 divides by 9 and gives 0 to 8,
    // swing 7 divides by 11. A divisor of 0 or less takes no draw.
    const int32_t divisor = value - (10 - int32_t(swing & 7)) / 2;
    return divisor > 0 ? GAME_Rand() % divisor : 0;
}

void CPU_PlanAtBat() {
    BatterState &b = gMatch.batter;
    // Reset ahead of the early return, so without a batter the intent and aim flags are still
    // cleared while the other plan fields keep their old values.
    b.planSwing = INTENT_FULL;
    b.aimLow = b.aimHigh = 0;
    if (!gMatch.figBatter) return;
    const LineupEntry &batter = EntryOf(gMatch.figBatter);
    // A side with a pad keeps the planCode already set; the rest of the plan is still worked out
    // from it below.
    if (!SideHasPad(BattingSide())) b.planCode = ComputerPlan(batter);

    // Where he looks for the pitch.
    const uint32_t c = LINEUP_Contact(batter);
    // About 66 percent look to the pull side; the rest split evenly between the middle, 4, and the
    // far side. The two batting sides mirror each other as 8 minus the location, and higher
    // contact reaches further from the middle.
    const bool pull = GAME_Rand() < 0x547a;
    uint8_t location;
    if (b.side == 1)
        location = pull ? (c > 4 ? 1 : 2) : GAME_Rand() < 0x3fff ? 4 : (c > 5 ? 7 : 6);
    else
        location = pull ? (c > 4 ? 7 : 6) : GAME_Rand() < 0x3fff ? 4 : (c > 5 ? 1 : 2);

    switch (b.planCode) {
    case PLAN_TAKEALL: b.planSwing = INTENT_SHORT; break;
    case PLAN_UP: b.aimHigh = 1; break;
    case PLAN_DOWN: b.aimLow = 1; break;
    case PLAN_SACFLY:
        b.aimHigh = 1;
        b.planSwing = INTENT_SHORT;
        break;
    case PLAN_HITRUN:
        location = 8;
        b.aimLow = 1;
        b.planSwing = INTENT_SHORT;
        break;
    case PLAN_BUNT4:
    case PLAN_BUNT5:
    case PLAN_SACBUNT:
    case PLAN_BUNT:
        b.aimLow = 1;
        // The comparison relies on PLAN_SACBUNT and PLAN_BUNT being numbered above PLAN_BUNT5.
        location = b.planCode <= PLAN_BUNT5 ? (b.side == 1 ? 1 : 7) : 3;
        b.planSwing = INTENT_BUNT;
        break;
    default: break;
    }
    // Placed after the switch so that it also limits the plan's own location: a hit-and-run's 8
    // becomes 6 with contact 1 and 5 with contact 0.
    if (c == 1) location = uint8_t(std::clamp<int>(location, 2, 6));
    if (c == 0) location = uint8_t(std::clamp<int>(location, 3, 5));
    b.spray = location;

    // A weak batter shortens his swing once he has a strike against him.
    const uint32_t swing = LINEUP_SwingQuality(batter);
    if (b.planCode != PLAN_UP && b.planSwing != INTENT_BUNT &&
        ((swing <= 1 && gMatch.strikes >= 1) || (swing <= 3 && gMatch.strikes == 2)))
        b.planSwing = INTENT_SHORT;

    // Stored in a signed byte, so kPlanOffsetValue must stay small enough for the remainder to
    // fit.
    b.planOffset = int8_t(CPU_PlanOffset(kPlanOffsetValue, swing));
    // Folds locations 0 to 8 into three columns and mirrors them for side 1, so the pull side is
    // column 2 for both: location 1 gives 2 - 0 there, location 7 gives 7 / 3 = 2 on the other
    // side.
    b.planColumn = uint8_t(b.side == 1 ? 2 - location / 3 : location / 3);
}
