#include "game/flow/derbychain.h"

#include "game/flow/atbat.h"
#include "game/flow/chains.h"
#include "game/flow/changes.h"
#include "game/flow/ctrlassign.h"
#include "game/ingame/overlay.h"
#include "game/league/options.h"
#include "game/play/gamerand.h"
#include "game/play/play.h"
#include "game/play/playhooks.h"

#include <initializer_list>

namespace {

constexpr int32_t kBegin = 38, kNewBatter = 39, kPitcherReady = 40, kBatterInBox = 41,
                  kPitchBall = 42, kSwingBat = 43, kMissed = 44, kFinishSwing = 45, kHitBall = 46,
                  kShowDistance = 47, kCountABall = 48, kEnd = 49;
// The hit-location class of a ball whose path meets a stadium object.
constexpr int32_t kLocationObject = 10;
constexpr uint32_t kThrowsLeftBit = 1u << 20; // the pitcher's hand in his lineup entry's word 1

DerbyBlock &Block() {
    return gMatch.derby;
}

// The current batter as a tally index; the count is held to 1..10 at the start, so only a
// stored game could give another, and it reads batter 0.
int Current() {
    const int16_t c = Block().current;
    return c >= 0 && c < kDerbyBatters ? c : 0;
}

// A commentary event: its priority, its caption and its numbers.
void Say(int32_t priority, const char *caption, std::initializer_list<int32_t> args = {}) {
    PBYP_SetPriority(priority);
    PBYP_SetCaption(caption);
    PBYP_Event(caption, args.begin(), int32_t(args.size()));
}

uint16_t AddCapped(uint16_t a, uint32_t b) {
    const uint32_t s = a + b;
    return uint16_t(s > 0xFFFF ? 0xFFFF : s);
}

// ---- the derby's states ----------------------------------------------------------------------

// Side 1 fields; the entrants are side 0's figures 0..count-1, each on his list entry.
void BeginDerby() {
    CHAIN_SetUpSides();
    const DerbyBlock &d = Block();
    for (int i = 0; i < d.count && i < kDerbyBatters; ++i) {
        FieldPlayer *f = MATCH_Player(0, i);
        f->idWord = (f->idWord & ~ID_SLOTMASK) | uint32_t(i);
        f->lineup = &gMatch.lineups.entries[0][i];
    }
    FLOW_SetPhase(kNewBatter);
}

void NewBatter() {
    CHAIN_PlaceBatter(MATCH_Player(0, Current()));
    Say(1, "AnnounceDerbyBatter", {GAME_FigurePlayerId(gMatch.figBatter)});
    FLOW_SetPhase(kPitcherReady);
}

void PitcherReady() {
    if (CHAIN_PitcherReady()) FLOW_SetPhase(kBatterInBox);
}

void BatterInBox() {
    const DerbyBlock &d = Block();
    Say(1, "DerbyStats", {d.homeRuns[Current()], d.batterOuts});
    // The batter's home runs and outs stay up until the derby ends; the box reads the tallies
    // as it draws, so each ball counted shows at once.
    OVERLAY_Post(OVL_DERBY, 0);
    CHAIN_GiveToPad(gMatch.figBatter, d.controller[Current()]);
    FLOW_SetPhase(kPitchBall);
}

void PitchBall() {
    if (!CHAIN_PitchDue()) return;
    DerbyBlock &d = Block();
    DERBY_UpdatePitcherHand();
    BAT_ClearSwing();
    BAT_ReturnToStance();
    const DerbyPitchChoice pitch = DERBY_DrawPitch(d.pitchSpeed, d.pitchKind);
    CHAIN_FullStrength();
    CHAIN_ComputerPitch(pitch.kind, pitch.speed);
    d.homeRun = d.countedOut = 0;
    d.hitDistance = 0;
    d.distanceFrames = 0;
    FLOW_SetPhase(kSwingBat);
}

void SwingBat() {
    const int32_t r = CHAIN_SwingStep();
    if (r < 0) FLOW_SetPhase(kMissed);
    if (r > 0) FLOW_SetPhase(kHitBall);
}

// A swing and a miss is an out; a pitch taken is nothing.
void Missed() {
    Block().countedOut = gMatch.swingMade ? 1 : 0;
    FLOW_SetPhase(kFinishSwing);
}

void FinishSwing() {
    if (BAT_CheckSwing()) FLOW_SetPhase(kCountABall);
}

// Every ball put in play is an out until it leaves the park.
void HitBall() {
    gMatch.atBatFlag = 0; // the camera follows the ball
    Block().countedOut = 1;
    FLOW_SetPhase(kShowDistance);
}

void ShowDistance() {
    DerbyBlock &d = Block();
    const int32_t carry = CHAIN_CarryFeet();
    if (carry >= 0) d.hitDistance = int16_t(carry > 0x7FFF ? 0x7FFF : carry);
    if (!d.homeRun && CHAIN_LeftThePark()) {
        d.homeRun = 1;
        d.countedOut = 0;
        Say(8, "HomeRunDerbyComment");
        if (PLAY_ClassifyHitLocation(0, 0, 1) == kLocationObject) {
            Say(7, "Longball");
        } else if (gMatch.stadiumEnv && gMatch.stadiumEnv->flags[3] == 0) {
            Say(7, "DerbyHitNothingSpecial");
        }
    }
    // The distance shows from the landing, the home run or the foul on.
    if (d.homeRun || carry < 0 || gMatch.ball.foul)
        d.distanceFrames = AddCapped(d.distanceFrames, 1);
    if (!gMatch.ball.moving || d.distanceFrames >= kChainShowFrames) FLOW_SetPhase(kCountABall);
}

void CountABall() {
    FieldPlayer *batter = gMatch.figBatter;
    const int32_t next = DERBY_CountBall(Block());
    if (next != kPitcherReady) CTRL_ReleaseFigure(batter);
    if (next == kEnd) OVERLAY_Cancel(OVL_DERBY, nullptr);
    FLOW_SetPhase(next);
}

// The end: the run is finished (no closing camera sequence to wait for).
void EndDerby() {
    gMatch.endCode = ENDCODE_FINISHED;
}

const PhaseHandler kDerbyStates[12] = {
    BeginDerby, NewBatter,   PitcherReady, BatterInBox,  PitchBall,  SwingBat,
    Missed,     FinishSwing, HitBall,      ShowDistance, CountABall, EndDerby,
};

} // namespace

bool DERBY_PitchPhase(int32_t n) {
    return n == kSwingBat;
}

PhaseHandler DERBY_PhaseHandler(int32_t n) {
    return n >= kBegin && n <= kEnd ? kDerbyStates[n - kBegin] : nullptr;
}

void DERBY_Start() {
    DerbyBlock &d = Block();
    Say(1, "DerbyIntroPlay");
    FLOW_SetPhase(kBegin);
    gMatch.endCode = ENDCODE_RUNNING;
    if (d.count < 1) d.count = 1;
    if (d.count > kDerbyBatters) d.count = kDerbyBatters;
    d.current = 0;
    for (int i = 0; i < kDerbyBatters; ++i) {
        d.homeRuns[i] = d.longest[i] = d.longestStreak[i] = 0;
        d.totalDistance[i] = 0;
    }
    d.streak = d.batterOuts = 0;
    d.hitDistance = 0;
    d.homeRun = d.countedOut = 0;
    d.distanceFrames = 0;
    d.pitchSpeed = gGameOptions.derbyPitchSpeed;
    d.pitchKind = gGameOptions.derbyPitchKind;
    d.pitchHand = gGameOptions.derbyHand;
    for (FieldPlayer *&r : gMatch.runners)
        r = nullptr;
}

void DERBY_RestoreOptions() {
    gGameOptions.derbyPitchSpeed = Block().pitchSpeed;
    gGameOptions.derbyPitchKind = Block().pitchKind;
    gGameOptions.derbyHand = Block().pitchHand;
}

int32_t DERBY_CurrentBatter() {
    return Block().current;
}
int32_t DERBY_GetStateWord() {
    return Block().batterOuts;
}
int32_t DERBY_OutsPerBatter() {
    return Block().outs;
}
int32_t DERBY_BatterTally() {
    return Block().homeRuns[Current()];
}
uint32_t DERBY_BatterTallies(uint16_t *longest) {
    if (longest) *longest = Block().longest[Current()];
    return Block().totalDistance[Current()];
}

void DERBY_UpdatePitcherHand() {
    FieldPlayer *pitcher = gMatch.figPitcher;
    if (!pitcher || !pitcher->lineup) return;
    const uint8_t setting = Block().pitchHand;
    const uint32_t left = setting == kDerbyHandRandom ? uint32_t(GAME_Rand() & 1) : setting & 1u;
    uint32_t &word = pitcher->lineup->words[1];
    const uint32_t was = word & kThrowsLeftBit;
    word = left ? word | kThrowsLeftBit : word & ~kThrowsLeftBit;
    if ((word & kThrowsLeftBit) != was) FLOW_SetUpBatter();
}

DerbyPitchChoice DERBY_DrawPitch(uint8_t speedSetting, uint8_t kindSetting) {
    DerbyPitchChoice p;
    if (kindSetting == kDerbyKindRandom)
        p.kind = GAME_Rand() % 9;
    else if (kindSetting == kDerbyKindOwn)
        p.kind = -1;
    else
        p.kind = kindSetting;
    if (speedSetting == kDerbySpeedRandom)
        p.speed = GAME_Rand() % 3;
    else
        p.speed = speedSetting < kDerbySpeedRandom ? speedSetting : kDerbySpeedRandom - 1;
    return p;
}

int32_t DERBY_CountBall(DerbyBlock &d) {
    const int i = d.current >= 0 && d.current < kDerbyBatters ? d.current : 0;
    if (d.homeRun) {
        const uint16_t feet = d.hitDistance > 0 ? uint16_t(d.hitDistance) : 0;
        d.homeRuns[i] = AddCapped(d.homeRuns[i], 1);
        d.totalDistance[i] += feet;
        if (feet > d.longest[i]) d.longest[i] = feet;
        d.streak = AddCapped(d.streak, 1);
        if (d.streak > d.longestStreak[i]) d.longestStreak[i] = d.streak;
    } else {
        d.streak = 0;
    }
    if (d.countedOut) d.batterOuts = AddCapped(d.batterOuts, 1);
    d.homeRun = d.countedOut = 0;
    if (d.batterOuts < d.outs) return kPitcherReady;
    if (d.current + 1 < d.count && d.current + 1 < kDerbyBatters) {
        d.batterOuts = 0;
        d.streak = 0;
        ++d.current;
        return kNewBatter;
    }
    return kEnd;
}
