#include "game/flow/simgame.h"

#include "game/flow/flowsupport.h"
#include "game/flow/joydevice.h"
#include "game/flow/pads.h"
#include "game/flow/substitution.h"
#include "game/league/gameday.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/playerinfo_words.h"
#include "game/league/schedule.h"
#include "game/league/seasonday.h"
#include "game/league/stats.h"
#include "game/play/injury.h"
#include "lib/sys/fixmath.h"

SimState gSim;

namespace {

constexpr int kHome = 0, kVisitors = 1;
constexpr uint16_t kAbandonButton = 0x10;
constexpr int32_t kInputDevices = 8;
// An inning counter of one byte: a game still tied this late ends tied rather than wrapping.
constexpr int32_t kLastPossibleInning = 250;
// The injury roll of a simulated game shifts the injury's kind by nothing.
constexpr int32_t kNoInjuryContext = -1;

// Fielder slots by a draw of a thousand: table A (fly balls and line drives) and table B
// (ground balls), ending with the catcher; past the last threshold the pitcher fields it.
constexpr int32_t kFielderSlots[8] = {SLOT_FIRST, SLOT_SECOND, SLOT_THIRD, SLOT_SHORT,
                                      SLOT_LEFT,  SLOT_CENTER, SLOT_RIGHT, SLOT_CATCHER};
constexpr int32_t kTableA[8] = {101, 205, 245, 325, 445, 600, 720, 998};
constexpr int32_t kTableB[8] = {64, 352, 575, 800, 860, 900, 943, 990};

// The home-run line of a batter's power class 0..8 (950 above).
constexpr int32_t kHomeRunLine[9] = {1, 5, 25, 80, 225, 350, 450, 600, 820};
// The chart cells of a simulated hit by direction x 3 + column.
constexpr int32_t kChartCells[9] = {28, 31, 25, 27, 30, 24, 26, 29, 23};
// The ratings test's thresholds out of 32,768.
constexpr int32_t kEyeStrikeout[4] = {16383, 8191, 3276, 1638};                  // E 0..3
constexpr int32_t kEyeWalk[4] = {1638, 9830, 13106, 21298};                      // E 4..7
constexpr int32_t kSwingMiss[7] = {22936, 16383, 13106, 9830, 6553, 3276, 1638}; // K 0..6

int32_t R15() {
    return int32_t(randomnum() & 0x7FFF);
}
int32_t RMod(uint32_t n) {
    return int32_t(randomnum() % n);
}

uint32_t Bits(uint32_t w, int lo, int hi) {
    return (w >> lo) & ((1u << (hi - lo + 1)) - 1);
}
uint32_t Word(const FieldPlayer *f, int word) {
    return f && f->lineup ? f->lineup->words[word] : 0;
}

int BattingSide() {
    return gMatch.battingSideNo ? kVisitors : kHome;
}
int FieldingSide() {
    return BattingSide() ^ 1;
}
int Runs(int side) {
    return gMatch.tally[side][TALLY_RUNS];
}
void AddTally(int side, int tally) {
    uint8_t &t = gMatch.tally[side][tally];
    if (t < 255) ++t;
}

FieldPlayer *Fielder(int side, int slot) {
    return &gMatch.players[side * kSideSlots + slot];
}
FieldPlayer *Pitcher() {
    return Fielder(FieldingSide(), SLOT_PITCHER);
}
int RosterSlot(const FieldPlayer *f) {
    return FIG_RosterSlot(f);
}
// The statistics identity of a side's roster slot.
int PlayerId(int side, int slot) {
    return (slot & int(ID_SLOTMASK)) | (side ? int(ID_SIDE) : 0);
}

// The pitcher's in-game ratings through the slot-to-pitcher map: null for a roster slot past
// the list or a slot without one of the 18 entries.
GameRatings *RatingsOf(const FieldPlayer *pitcher) {
    const int side = FIG_Side(pitcher), slot = RosterSlot(pitcher);
    if (slot >= kBoxSlots) return nullptr;
    const uint8_t index = gMatch.stats.pitcherIndex[side][slot];
    return index < kRatingEntries ? &gMatch.lineups.ratings[side][index] : nullptr;
}

// A split credit when the pitcher throws right-handed: the pitcher's hand is the no-split flag.
int PitcherHand() {
    const FieldPlayer *p = Pitcher();
    return p->lineup ? int(PLAYERINFO_Throws(*p->lineup)) : 0;
}

void Bat(const FieldPlayer *f, int stat, int noSplit) {
    if (f) STATS_CreditBatting(FIG_StatsId(f), nullptr, stat, noSplit);
}
void Pit(int stat) {
    STATS_CreditPitching(FIG_StatsId(Pitcher()), nullptr, stat);
}

FieldPlayer *&Runner(int slot) {
    return gMatch.runners[slot];
}
// Moves the runner of slot from into slot to, with his earned mark; from is emptied.
void MoveRunner(int from, int to) {
    Runner(to) = Runner(from);
    gSim.earned[to] = gSim.earned[from];
    Runner(from) = nullptr;
    gSim.earned[from] = 0;
}
void RemoveRunner(int slot) {
    Runner(slot) = nullptr;
    gSim.earned[slot] = 0;
}
// The plate appearance's "batter no longer at the plate" after an out.
void BatterOut() {
    RemoveRunner(0);
}

// The batter's hits in this plate appearance, for the hit with runners in scoring position.
int32_t gHitsThisBatter = 0;

void CreditHit(FieldPlayer *batter, int32_t bases) {
    static const int kStat[5] = {0, BAT_SINGLES, BAT_DOUBLES, BAT_TRIPLES, BAT_HOMERUNS};
    SIM_AdvanceRunners(batter, bases);
    const int hand = PitcherHand();
    Bat(batter, kStat[bases], hand);
    Pit(PIT_HITS);
    if (bases == 4) {
        Pit(PIT_HOMERUNS);
        AddTally(BattingSide(), TALLY_HOMERUNS);
    }
    SIM_CreditChart(batter, bases);
    AddTally(BattingSide(), TALLY_HITS);
    ++gHitsThisBatter;
}

// A fielder's error: the batter reached without being charged to the pitcher and every runner
// moves up a base.
void Error(FieldPlayer *fielder) {
    Bat(fielder, BAT_ERRORS, 1);
    AddTally(FieldingSide(), TALLY_ERRORS);
    gSim.earned[0] = 0;
    SIM_AdvanceRunners(nullptr, 1);
}

FieldPlayer *PickFielder(const int32_t (&table)[8]) {
    const int32_t r = RMod(1000);
    int slot = SLOT_PITCHER;
    for (int i = 0; i < 8; ++i)
        if (r < table[i]) {
            slot = kFielderSlots[i];
            break;
        }
    return Fielder(FieldingSide(), slot);
}

int32_t FieldingRating(const FieldPlayer *f) {
    return int32_t(Bits(Word(f, 2), 13, 15));
}

// The fielder of a fielded out by the table, or null when he made an error (credited, the
// runners moved up): the chance of one falls by errorStep in 32,768 for each point of his
// fielding rating.
FieldPlayer *FieldTheBall(const int32_t (&table)[8], int32_t errorStep) {
    FieldPlayer *fielder = PickFielder(table);
    if (R15() > (7 - FieldingRating(fielder)) * errorStep + 82) return fielder;
    Error(fielder);
    return nullptr;
}

// A sacrifice (fly or bunt) is no at-bat: the one the plate appearance credited goes back.
void Sacrifice(FieldPlayer *batter, int stat) {
    Bat(batter, stat, 1);
    STATS_UncreditBatting(FIG_StatsId(batter), BAT_ATBATS, PitcherHand());
}

// After a ball in play: with the runner from third the batter's stretched hit is caught.
void ExtraBase(FieldPlayer *batter, int32_t atBase, int32_t outLine, int32_t v) {
    SIM_AdvanceRunners(batter, 1);
    if (v > outLine) {
        RemoveRunner(atBase);
        Bat(batter, BAT_CAUGHTSTEALING, 1);
        SIM_RecordOut();
    } else {
        Bat(batter, BAT_STOLENBASES, 1);
    }
}

void Hook(int32_t code) {
    FLOW_CallEventHook(code);
}

// A half-inning for the side the flag names, counted for the fielding side's starter while he
// is still pitching (the quality start's innings and runs).
void PlayHalf(uint8_t battingFlag) {
    gMatch.battingSideNo = battingFlag;
    SIM_PlayHalfInning();
    const int field = battingFlag ? kHome : kVisitors;
    if (gSim.pitcher[field] == gSim.starter[field]) {
        ++gSim.starterHalves[field];
        gSim.starterRunsAtCount[field] = Runs(field ^ 1);
    }
}

bool AbandonRequested() {
    bool asked = false;
    for (int32_t device = 0; device < kInputDevices; ++device)
        if (JOY_ReadDevice(device, 1) & kAbandonButton) asked = true;
    return asked;
}

// The current pitcher's outs in this game (his own box record).
uint32_t OutsThisGame(int side, int slot) {
    if (slot < 0 || slot >= kBoxSlots) return 0;
    const uint8_t index = gMatch.stats.pitcherIndex[side][slot];
    if (index >= kBoxPitchers) return 0;
    return STATS_PitchingField(gMatch.stats.pitchers[side][index].rec[0], PIT_OUTS);
}

} // namespace

// ---- runners --------------------------------------------------------------------------------

void SIM_ScoreRunner(FieldPlayer *batter) {
    FieldPlayer *runner = Runner(4);
    if (!runner) return;
    const int side = FIG_Side(runner);
    if (batter) Bat(batter, BAT_RBI, 1);
    Bat(runner, BAT_RUNS, 1);
    AddTally(side, TALLY_RUNS);
    if (gMatch.inning >= 1 && gMatch.inning <= kLineScoreInnings)
        ++gMatch.lineScore[side][gMatch.inning - 1];
    if (gSim.earned[4])
        Pit(PIT_RUNS);
    else
        ++gSim.unearnedRuns[side];
    RemoveRunner(4);
}

void SIM_AdvanceRunners(FieldPlayer *batter, int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
        for (int slot = 4; slot > 0; --slot)
            MoveRunner(slot - 1, slot);
        if (Runner(4)) SIM_ScoreRunner(batter);
    }
}

void SIM_ForceAdvance(FieldPlayer *batter) {
    if (Runner(1)) {
        if (Runner(2)) {
            if (Runner(3)) {
                MoveRunner(3, 4);
                SIM_ScoreRunner(batter);
            }
            MoveRunner(2, 3);
        }
        MoveRunner(1, 2);
    }
    MoveRunner(0, 1);
}

// ---- hits -----------------------------------------------------------------------------------

void SIM_Single(FieldPlayer *batter) {
    CreditHit(batter, 1);
}
void SIM_Double(FieldPlayer *batter) {
    CreditHit(batter, 2);
}
void SIM_Triple(FieldPlayer *batter) {
    CreditHit(batter, 3);
}
void SIM_HomeRun(FieldPlayer *batter) {
    CreditHit(batter, 4);
}

void SIM_CreditChart(FieldPlayer *batter, int32_t bases) {
    const int32_t d = RMod(100), a = RMod(100);
    int32_t direction = d < 20 ? 0 : d < 76 ? 1 : 2;
    if (!PLAYERINFO_Bats(batter && batter->lineup ? *batter->lineup : PlayerInfo{}))
        direction = 2 - direction;
    int32_t column;
    if (bases == 4)
        column = 2;
    else if (bases == 1)
        column = a < 25 ? 0 : 1;
    else
        column = a < 5 ? 0 : a < 70 ? 1 : 2;
    Bat(batter, kChartCells[direction * 3 + column], PitcherHand());
}

// ---- outs, walks and the ball in play ---------------------------------------------------------

void SIM_RecordOut() {
    if (gMatch.outs >= 3) return;
    ++gMatch.outs;
    Pit(PIT_OUTS);
}

void SIM_Strikeout(FieldPlayer *batter) {
    Bat(batter, BAT_STRIKEOUTS, 1);
    Pit(PIT_STRIKEOUTS);
    BatterOut();
    SIM_RecordOut();
}

int32_t SIM_FieldOutA(FieldPlayer *batter) {
    FieldPlayer *fielder = FieldTheBall(kTableA, 164);
    if (!fielder) return 0;
    Bat(fielder, BAT_PUTOUTS, 1);
    BatterOut();
    SIM_RecordOut();
    // A fly ball caught with a runner on third now and then brings him home: a sacrifice fly.
    // Crediting the sacrifice alone would take an at-bat back for a run nobody scored; no run
    // scores on the third out.
    if (Runner(3) && RMod(4) == 0 && gMatch.outs < 3) {
        Sacrifice(batter, BAT_SACFLIES);
        MoveRunner(3, 4);
        SIM_ScoreRunner(batter);
    }
    return 1;
}

int32_t SIM_FieldOutB(FieldPlayer *batter) {
    FieldPlayer *fielder = FieldTheBall(kTableB, 655);
    if (!fielder) return 0;
    Bat(fielder, BAT_ASSISTS, 1);
    Bat(Fielder(FieldingSide(), SLOT_FIRST), BAT_PUTOUTS, 1);
    BatterOut();
    SIM_RecordOut();
    // With a runner on first the out is now and then a sacrifice bunt: the runners move up
    // where the base ahead is free (a sacrifice moves a runner, or it is no sacrifice).
    if (Runner(1) && RMod(4) == 0 && gMatch.outs < 2) {
        Sacrifice(batter, BAT_SACBUNTS);
        if (Runner(2) && !Runner(3)) MoveRunner(2, 3);
        if (!Runner(2)) MoveRunner(1, 2);
    }
    return 1;
}

void SIM_DoublePlay(FieldPlayer *batter) {
    // The batter's ball is fielded as from table A, then the relay as from table B: fielded
    // cleanly, it puts out the lead runner. The relay's out is that runner's, so the play makes
    // two outs at most, and none is sought once the inning is over.
    SIM_FieldOutA(batter);
    if (gMatch.outs >= 3) return;
    FieldPlayer *fielder = FieldTheBall(kTableB, 655);
    if (!fielder) return;
    for (int base = 3; base >= 1; --base)
        if (Runner(base)) {
            Bat(fielder, BAT_ASSISTS, 1);
            Bat(Fielder(FieldingSide(), SLOT_FIRST), BAT_PUTOUTS, 1);
            RemoveRunner(base);
            SIM_RecordOut();
            return;
        }
}

void SIM_Walk(FieldPlayer *batter) {
    const int hand = PitcherHand();
    Bat(batter, BAT_WALKS, hand);
    Pit(PIT_WALKS);
    const int on = (Runner(1) ? 1 : 0) + (Runner(2) ? 1 : 0) + (Runner(3) ? 1 : 0);
    const uint32_t w1 = Word(batter, 1), w2 = Word(batter, 2);
    if (on >= 2 && Bits(w2, 0, 2) + Bits(w1, 27, 29) + Bits(w2, 3, 5) > 17 && RMod(3) == 0) {
        Bat(batter, BAT_INTWALKS, 1);
        Pit(PIT_INTWALKS);
    }
    SIM_ForceAdvance(batter);
    STATS_UncreditBatting(FIG_StatsId(batter), BAT_ATBATS, hand);
}

void SIM_HitByPitch(FieldPlayer *batter) {
    const int hand = PitcherHand();
    Pit(PIT_HITBATSMEN);
    Bat(batter, BAT_HITBYPITCH, hand);
    STATS_UncreditBatting(FIG_StatsId(batter), BAT_ATBATS, hand);
    SIM_ForceAdvance(batter);
}

void SIM_Steal() {
    for (int base = 2; base >= 1; --base) {
        if (!Runner(base) || Runner(base + 1)) continue;
        FieldPlayer *runner = Runner(base);
        MoveRunner(base, base + 1);
        Bat(runner, BAT_STOLENBASES, 1);
        return;
    }
}

void SIM_BallInPlay(FieldPlayer *batter) {
    const bool scoringPosition = Runner(2) || Runner(3);
    if (scoringPosition) Bat(batter, BAT_RISPATBATS, 1);
    gHitsThisBatter = 0;
    const int32_t u = R15() % 1000, v = R15() % 1000;
    const uint32_t w = Word(batter, 2);
    const int32_t S = int32_t(Bits(w, 16, 18)), F = int32_t(Bits(w, 19, 21));
    const int32_t A = int32_t(Bits(w, 3, 5)), B = int32_t(Bits(w, 0, 2));
    const int32_t K = int32_t(Bits(Word(batter, 1), 27, 29));
    if (u <= 280) {
        if (v > 8 * B + 10)
            SIM_FieldOutA(batter);
        else
            SIM_Single(batter);
    } else if (u <= 500) {
        if (v <= 3 * (S + A) + 10)
            SIM_Single(batter);
        else
            SIM_FieldOutB(batter);
    } else if (u <= 635) {
        if (Runner(1) || Runner(2) || Runner(3))
            SIM_DoublePlay(batter);
        else
            SIM_FieldOutB(batter);
    } else if (u <= 735) {
        if (v <= 50 * K + 600)
            SIM_Single(batter);
        else
            SIM_FieldOutB(batter);
    } else if (u <= 815) {
        // A single; a quick batter may stretch it.
        bool stays = S <= 1;
        if (!stays && S == 2) stays = R15() < 31128;
        if (!stays && S == 3) stays = R15() < 21626;
        if (!stays && S == 4) stays = R15() <= 10812;
        SIM_Single(batter);
        if (!stays) {
            ExtraBase(batter, 2, 25 * (3 * S + F) + 250, v);
            if (v <= 25 * (3 * S + F) + 250 && R15() < 27851 && R15() <= 1000 * (2 * S + F))
                SIM_Steal();
        }
    } else if (u <= 885) {
        if (v > 50 * (S + A) + 300)
            SIM_Single(batter);
        else
            SIM_Double(batter);
    } else if (u <= 895) {
        SIM_Double(batter);
        ExtraBase(batter, 3, 20 * (S + F) + 500, v);
    } else if (u <= 904) {
        if (v <= 40 * (2 * A + S) + 300)
            SIM_Triple(batter);
        else
            SIM_Single(batter);
    } else {
        const int32_t power = ((B + 1) >> 2) + A;
        const int32_t line = power <= 8 ? kHomeRunLine[power] : 950;
        if (v <= line)
            SIM_HomeRun(batter);
        else if (A <= 3)
            SIM_Single(batter);
        else
            SIM_Double(batter);
    }
    if (scoringPosition && gHitsThisBatter > 0) Bat(batter, BAT_RISPHITS, 1);
}

// ---- ratings --------------------------------------------------------------------------------

int32_t SIM_BatterRating(const FieldPlayer *batter) {
    const uint32_t w1 = Word(batter, 1), w2 = Word(batter, 2);
    return int32_t(4 * Bits(w2, 3, 5) + 2 * Bits(w1, 27, 29) + 2 * Bits(w2, 0, 2) +
                   Bits(w2, 19, 21));
}

int32_t SIM_PitcherRating(const FieldPlayer *pitcher) {
    const uint32_t w2 = Word(pitcher, 2);
    int32_t p = int32_t(4 * Bits(w2, 7, 9) + 8 * Bits(w2, 10, 12) + Bits(w2, 14, 15)) - 32;
    if (const GameRatings *r = RatingsOf(pitcher)) {
        const uint32_t r1 = r->words[1], r2 = r->words[2];
        p += int32_t(2 * Bits(r1, 15, 17) + Bits(r1, 18, 20) + Bits(r1, 21, 23) + Bits(r1, 24, 26) +
                     Bits(r1, 27, 29) + Bits(r2, 0, 2) + Bits(r2, 3, 5) + Bits(r2, 6, 8));
    }
    return p < 0 ? 0 : p;
}

SimOutcome SIM_RollOutcome(int32_t roll, const FieldPlayer *batter, const FieldPlayer *pitcher) {
    if (roll <= 175) return SimOutcome::Strikeout;
    if (roll <= 185) return SimOutcome::FieldOutB;
    if (roll <= 202) return SimOutcome::FieldOutA;
    if (roll <= 220) return SimOutcome::Walk;
    if (roll <= 230) return SimOutcome::HitByPitch;
    if (roll > 400) return SimOutcome::BallInPlay;
    // The ratings test: the first line that holds decides; each draw is a fresh one.
    const int32_t C = int32_t(Bits(Word(pitcher, 2), 10, 12));
    const int32_t E = int32_t(Bits(Word(batter, 2), 19, 21));
    const int32_t K = int32_t(Bits(Word(batter, 1), 27, 29));
    const SimOutcome eyeOrK = E < 2 ? SimOutcome::Strikeout : SimOutcome::Walk;
    if (C == 0) return SimOutcome::HitByPitch;
    if (C == 1 || C == 2) return eyeOrK;
    if (C == 4 && R15() < 9830) return eyeOrK;
    if (C == 5 && R15() < 6553) return E < 1 ? SimOutcome::Strikeout : SimOutcome::Walk;
    if (C == 6 && R15() < 3276) return SimOutcome::Walk;
    if (E <= 3 && R15() < kEyeStrikeout[E]) return SimOutcome::Strikeout;
    if (E >= 4 && R15() < kEyeWalk[E - 4]) return SimOutcome::Walk;
    if (K <= 1 && R15() < kSwingMiss[K]) return SimOutcome::Strikeout;
    if (K >= 2 && K <= 4 && R15() < kSwingMiss[K])
        return R15() < 16383 ? SimOutcome::FieldOutB : SimOutcome::Strikeout;
    if (K >= 5 && K <= 6 && R15() < kSwingMiss[K])
        return R15() < 10813 ? SimOutcome::FieldOutB : SimOutcome::FieldOutA;
    return SimOutcome::BallInPlay;
}

// ---- the game -------------------------------------------------------------------------------

FieldPlayer *SIM_NextBatter(int32_t side, int32_t offset) {
    side = side ? 1 : 0;
    const int32_t index = (gMatch.orderPos[side] + offset) % 9;
    int32_t figure = gMatch.lineups.battingOrder[side][index] % kSideSlots;
    if (figure == SLOT_PITCHER && gGameOptions.dhThisGame == 1) figure = SLOT_TENTH;
    return Fielder(side, figure);
}

int32_t SIM_SaveSituation(int32_t side) {
    int32_t left = int32_t(gMatch.innings) - int32_t(gMatch.inning);
    if (left < 0) left = 0;
    if (left > 2) return 2;
    return Runs(side) - Runs(side ^ 1) < 6 ? 0 : -1;
}

void SIM_PlateAppearance() {
    const int bat = BattingSide(), field = bat ^ 1;
    FieldPlayer *batter = SIM_NextBatter(bat, 0);
    gMatch.figBatter = batter;
    gMatch.onDeck = SIM_NextBatter(bat, 1);
    Runner(0) = batter;
    gSim.earned[0] = 1;
    FieldPlayer *pitcher = Pitcher();
    Bat(batter, BAT_ATBATS, PitcherHand());
    Pit(PIT_BATTERSFACED);
    STATS_CreditGamePlayed(FIG_StatsId(batter));
    gMatch.balls = gMatch.strikes = 0;
    if (GameRatings *r = RatingsOf(pitcher)) LINEUP_SpendEnergy(r, gSim.energyCost[field]);

    const int32_t roll =
        R15() % 1000 + 3 * (SIM_BatterRating(batter) - SIM_PitcherRating(pitcher)) - 20;
    switch (SIM_RollOutcome(roll, batter, pitcher)) {
    case SimOutcome::Strikeout: SIM_Strikeout(batter); break;
    case SimOutcome::FieldOutA: SIM_FieldOutA(batter); break;
    case SimOutcome::FieldOutB: SIM_FieldOutB(batter); break;
    case SimOutcome::Walk: SIM_Walk(batter); break;
    case SimOutcome::HitByPitch: SIM_HitByPitch(batter); break;
    case SimOutcome::BallInPlay: SIM_BallInPlay(batter); break;
    }
    RemoveRunner(0); // whatever is left at the plate is not a runner

    // Between batters: injuries in the field, then the computer manager's changes.
    for (int slot = SLOT_CATCHER; slot <= SLOT_RIGHT; ++slot)
        if (R15() % 3000 < 2) INJURY_RollPlay(Fielder(field, slot), kNoInjuryContext);
    LINEUP_CpuSubstitutions();
    LINEUP_ReorderAll();
    const int now = RosterSlot(Pitcher());
    if (now != gSim.pitcher[field]) {
        gSim.pitcher[field] = now;
        Pit(PIT_GAMES);
        gSim.saveSituation[field] = SIM_SaveSituation(field);
        const int lead = Runs(field) - Runs(bat);
        const int left = int(gMatch.innings) - int(gMatch.inning);
        if (lead <= 1 && (left > 1 || RMod(4) == 0)) gSim.pitcherOfRecord[field] = now;
    }
    gMatch.orderPos[bat] = uint8_t((gMatch.orderPos[bat] + 1) % 9);
}

void SIM_PlayHalfInning() {
    FLOW_SetSides();
    for (int slot = 0; slot < kRunnerSlots; ++slot)
        RemoveRunner(slot);
    for (FieldPlayer *f : {gMatch.figPitcher, gMatch.figCatcher, gMatch.fig1B, gMatch.fig2B,
                           gMatch.fig3B, gMatch.figSS, gMatch.figLF, gMatch.figCF, gMatch.figRF})
        STATS_CreditGamePlayed(FIG_StatsId(f));
    gMatch.outs = 0;
    while (gMatch.outs < 3) {
        // A walk-off ends the game at once.
        if (gMatch.battingSideNo == 0 && gMatch.inning >= gMatch.innings &&
            Runs(kHome) > Runs(kVisitors))
            return;
        SIM_PlateAppearance();
    }
}

void SIM_CreditDecisions() {
    for (int side = 0; side < 2; ++side) {
        const int other = Runs(side ^ 1), starter = gSim.starter[side];
        const int id = PlayerId(side, starter);
        if (gSim.starterHalves[side] > 5 && gSim.starterRunsAtCount[side] < 4)
            STATS_CreditPitching(id, nullptr, PIT_QUALITYSTARTS);
        if (gSim.pitcher[side] == starter) {
            STATS_CreditPitching(id, nullptr, PIT_COMPLETEGAMES);
            if (other == 0) STATS_CreditPitching(id, nullptr, PIT_SHUTOUTS);
        }
    }
    if (Runs(kHome) == Runs(kVisitors)) return; // a game ended tied at the limit decides nobody
    const int win = Runs(kHome) > Runs(kVisitors) ? kHome : kVisitors, lose = win ^ 1;
    STATS_CreditWin(win, gSim.pitcherOfRecord[win]);
    const int finisher = gSim.pitcher[win];
    if (finisher != gSim.pitcherOfRecord[win]) {
        // A long reliever who kept the lead with fewer than nine outs is credited nothing.
        if (gSim.saveSituation[win] == 0 ||
            (gSim.saveSituation[win] == 2 && OutsThisGame(win, finisher) >= 9))
            STATS_CreditSave(win, finisher);
    }
    STATS_CreditLoss(lose, gSim.pitcherOfRecord[lose]);
}

void SIM_PlayGame() {
    SEASON_ResetGameScore();
    gMatch.endCode = ENDCODE_RUNNING;
    gSim = SimState{};
    for (int side = 0; side < 2; ++side)
        gSim.energyCost[side] = RMod(10) == 1 ? 4 : 6;
    for (int side = 0; side < 2; ++side) {
        const int slot = RosterSlot(Fielder(side, SLOT_PITCHER));
        gSim.starter[side] = gSim.pitcher[side] = gSim.pitcherOfRecord[side] = slot;
        STATS_CreditPitching(PlayerId(side, slot), nullptr, PIT_GAMES);
        gSim.saveSituation[side] = SIM_SaveSituation(side);
    }
    const int last = gMatch.innings;
    for (;;) {
        if (gMatch.inning > last) {
            if (Runs(kHome) != Runs(kVisitors)) break;
            // Still tied: a game with an inning limit ends tied once the limit is played.
            if (gMatch.inning - 1 >= gMatch.inningLimit || gMatch.inning >= kLastPossibleInning)
                break;
        }
        if (gMatch.inning >= 2) Hook(FLOWEVENT_NEWINNING);
        PlayHalf(1);
        Hook(FLOWEVENT_HALFOVER);
        if (!(gMatch.inning >= last && Runs(kHome) > Runs(kVisitors))) PlayHalf(0);
        Hook(FLOWEVENT_HALFOVER);
        if (AbandonRequested()) {
            gMatch.endCode = ENDCODE_ABANDONED;
            return;
        }
        ++gMatch.inning;
    }
    SIM_CreditDecisions();
    --gMatch.inning;
    gMatch.homeBattedLast = gMatch.battingSideNo == 0 ? 1 : 0;
    gMatch.endCode = ENDCODE_FINISHED;
    Hook(FLOWEVENT_GAMEOVER);
}

// ---- a season day's computer games ----------------------------------------------------------

int32_t SIM_PlayComputerGamesOfDay(int32_t day, FlowEventHook hook) {
    if (day < 0 || day >= kSeasonDays) return 0;
    for (int slot = 0; slot < kDayGames; ++slot) {
        const uint32_t w = SEASON_GetData()->days[day][slot];
        if (GW_TeamA(w) < 0 || (w & GW_PLAYED) || !(w & GW_COMPUTER)) continue;
        gMatch = MatchState{};
        SEASON_PlayDay(day, slot, 1);
        gMatch.simulatedGame = 1;
        gMatch.flowEventHook = hook;
        Hook(FLOWEVENT_FIRSTCALL);
        for (int pad = 0; pad < PADCOUNT; ++pad)
            GAME_SetPadSide(pad, PADSIDE_NONE);
        CTRL_ClearPosFlags();
        SIM_PlayGame();
        gMatch.simulatedGame = 0;
        gMatch.flowEventHook = nullptr;
        if (gMatch.endCode == ENDCODE_ABANDONED) {
            OPTIONS_Backup();
            return 1;
        }
        SEASON_AfterGame();
    }
    return 0;
}
