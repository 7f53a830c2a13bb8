#include "game/flow/practicechain.h"

#include "game/flow/atbat.h"
#include "game/flow/chains.h"
#include "game/flow/ctrlassign.h"
#include "game/flow/derbychain.h"
#include "game/ingame/overlay.h"
#include "game/ingame/pausepages.h"
#include "game/league/gamelineup.h"
#include "game/league/playerinfo_words.h"
#include "game/play/bullpen.h"
#include "game/play/gamerand.h"
#include "game/play/play.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/util.h"

#include <cstdlib>

namespace {

// Each chain's states from its first (kPitchingBegin, kBattingBegin, kFieldingBegin): pitching
// practice 50..55, batting 56..67, fielding 68..79.
enum : int32_t {
    PP_PITCHERREADY = 51,
    PP_PITCHBALL,
    PP_WAITFORPITCH,
    PP_COUNTABALL,
    PP_ENDPRACTICE,
};
// Batting and fielding practice have the same twelve states, fielding practice's twelve on.
enum : int32_t {
    BP_NEWBATTER = 1,
    BP_PITCHERREADY,
    BP_BATTERINBOX,
    BP_PITCHBALL,
    BP_SWINGBAT,
    BP_MISSED,
    BP_FINISHSWING,
    BP_HITBALL,
    BP_WAITFORHIT,
    BP_COUNTABALL,
    BP_ENDPRACTICE,
};
// The practice pitcher's level: every rating full.
constexpr int32_t kPracticePitcherLevel = 7;
// The call shown over the field.
constexpr int32_t kCallOverlay = 13;

// The ball's fall in 16.16 units a tick squared: -512 units/s² over 3,600 ticks².
constexpr int64_t kGravityTick = -33554432 / 3600;

// The 3-bit ratings of a pitcher's game record: word 1 bits 9..29 (delivery, stamina and five
// pitch kinds) and word 2 bits 0..11 (four pitch kinds).
constexpr uint32_t kWord1Fields = 7, kWord1First = 9;
constexpr uint32_t kWord2Fields = 4, kWord2First = 0;
// The practice pitcher's pitch speeds: four full words and the low 14 bits of the fifth.
constexpr uint32_t kRepertoire[4] = {0x9d3afdf, 0x8912d5a, 0xa54ad5a, 0x972ead5};
constexpr uint32_t kLastSpeeds = 0x2e5c, kLastMask = 0x3fff;
constexpr int kRepertoireWord = 3, kLastWord = 7;

// The sideways spread of a fungo by the spread setting.
constexpr int32_t kSpread[3] = {80, 128, 176};
constexpr int32_t kRandomKinds[3] = {4, 2, 3};
constexpr int32_t kMostFlyTicks = 300;

void Fill3Bit(uint32_t &word, uint32_t first, uint32_t fields, uint32_t level) {
    for (uint32_t k = 0; k < fields; ++k) {
        const uint32_t shift = first + 3 * k;
        word = (word & ~(7u << shift)) | (level << shift);
    }
}

PracticeBlock &Block() {
    return gMatch.practice;
}

void ShowCall(const char *text) {
    OVERLAY_Cancel(kCallOverlay, text);
    OVERLAY_Post(kCallOverlay, 0);
}

// The pad that practises, null for none.
int32_t PadSlot() {
    const int8_t pad = Block().pad;
    return pad >= 0 && pad < PADCOUNT ? pad : -1;
}

// The count of pitches or hits rises; answers whether the limit is reached.
bool CountAndTest() {
    PracticeBlock &p = Block();
    if (p.done < 0x7FFFFFFF) ++p.done;
    return PRACTICE_LimitReached(p.done, p.limit) != 0;
}

void Finish() {
    gMatch.endCode = ENDCODE_FINISHED;
}

// The strike zone shows from the next pitch on as the pause menu's option says (set up from the
// practice screen's choice).
void ZoneFromOptions() {
    PracticeBlock &p = gMatch.practice;
    p.zoneShown = p.pauseOptions[PRACTICEOPT_STRIKEZONE] ? 1 : 0;
}

// ---- pitching practice ---------------------------------------------------------------------

void PpBegin() {
    CHAIN_SetUpSides();
    gMatch.figBatter = nullptr;
    FLOW_SetPhase(PP_PITCHERREADY);
}

void PpPitcherReady() {
    ZoneFromOptions();
    if (!CHAIN_PitcherReady()) return;
    PLAY_ResetState();
    CHAIN_GiveToPad(gMatch.figPitcher, PadSlot());
    FLOW_SetPhase(PP_PITCHBALL);
}

void PpPitchBall() {
    if (!PITCH_PadSelect()) return;
    CHAIN_FullStrength();
    CHAIN_ReleasePitch();
    FLOW_SetPhase(PP_WAITFORPITCH);
}

// Nobody swings: the pitch is over when it reaches the plate, and the plate test calls it.
void PpWaitForPitch() {
    BallState &b = gMatch.ball;
    if (b.moving && b.ticksLeft == 0) BALL_Dead(0);
    if (b.moving) return;
    ShowCall(gMatch.plate.pitchStrike ? "Strike" : "Ball");
    FLOW_SetPhase(PP_COUNTABALL);
}

void PpCountABall() {
    FLOW_SetPhase(CountAndTest() ? PP_ENDPRACTICE : PP_PITCHERREADY);
}

// ---- batting and fielding practice -----------------------------------------------------------

int32_t First() {
    return gMatch.phaseNumber >= kFieldingBegin ? kFieldingBegin : kBattingBegin;
}

void Go(int32_t state) {
    FLOW_SetPhase(First() + state);
}

bool Fielding() {
    return First() == kFieldingBegin;
}

// Batting practice against a person on the mound; otherwise the computer pitches by the
// practice's three settings.
bool HumanPitches() {
    return gMatch.playMode == PLAYMODE_BATTING && gMatch.practice.userPitching != 0;
}

FieldPlayer *Target() {
    return MATCH_Player(1, Block().target);
}

void SendToSpot(FieldPlayer *f) {
    if (!f) return;
    const FieldPoint &spot = gMatch.landmarks[int(LM_SPOTS) + (f->slot < 9 ? f->slot : 0)];
    PLAY_RunToPoint(f, FIG_Position(f), spot, 7);
}

void BpBegin() {
    CHAIN_SetUpSides();
    if (Fielding()) {
        PracticeBlock &p = Block();
        p.target = uint8_t(PRACTICE_TargetSlot(p.fielderIndex));
        FieldPlayer *t = Target();
        const FieldPoint &spot = gMatch.landmarks[int(LM_SPOTS) + p.target];
        t->posX = spot.x;
        t->posZ = spot.z;
        SendToSpot(t);
    }
    Go(BP_NEWBATTER);
}

void BpNewBatter() {
    CHAIN_PlaceBatter(MATCH_Player(0, 0));
    Go(BP_PITCHERREADY);
}

void BpPitcherReady() {
    ZoneFromOptions();
    if (CHAIN_PitcherReady()) Go(BP_BATTERINBOX);
}

void BpBatterInBox() {
    if (Fielding()) {
        CHAIN_GiveToPad(nullptr, -1);
    } else {
        CHAIN_GiveToPad(gMatch.figBatter, PadSlot());
        if (HumanPitches()) {
            PLAY_ResetState();
            CTRL_AssignBestCtrl(gMatch.figPitcher);
        }
        CPU_PlanAtBat();
    }
    Go(BP_PITCHBALL);
}

void BpPitchBall() {
    if (Fielding()) {
        if (CHAIN_PitchDue()) Go(BP_SWINGBAT);
        return;
    }
    if (HumanPitches()) {
        if (!PITCH_PadSelect()) return;
        CHAIN_FullStrength();
        BAT_ClearSwing();
        BAT_ReturnToStance();
        CHAIN_ReleasePitch();
        Go(BP_SWINGBAT);
        return;
    }
    if (!CHAIN_PitchDue()) return;
    const DerbyBlock &d = gMatch.derby;
    DERBY_UpdatePitcherHand();
    const DerbyPitchChoice pitch = DERBY_DrawPitch(d.pitchSpeed, d.pitchKind);
    PRACTICE_SetPitcherRatings(kPracticePitcherLevel);
    CHAIN_FullStrength();
    BAT_ClearSwing();
    BAT_ReturnToStance();
    CHAIN_ComputerPitch(pitch.kind, pitch.speed);
    Go(BP_SWINGBAT);
}

void BpSwingBat() {
    if (Fielding()) { // the fungo: no pitch to meet
        Go(BP_HITBALL);
        return;
    }
    const int32_t r = CHAIN_SwingStep();
    if (r < 0) Go(BP_MISSED);
    if (r > 0) Go(BP_HITBALL);
}

void BpMissed() {
    Go(BP_FINISHSWING);
}

void BpFinishSwing() {
    if (BAT_CheckSwing()) Go(BP_COUNTABALL);
}

void BpHitBall() {
    gMatch.atBatFlag = 0; // the camera follows the ball
    PracticeBlock &p = Block();
    p.counters[0] = p.counters[1] = 0;
    if (Fielding()) {
        FieldPlayer *t = Target();
        const int32_t pad = PadSlot();
        if (t && pad >= 0 && t->pad != &gMatch.pads[pad]) CTRL_AssignToFigure(t, &gMatch.pads[pad]);
        const FieldPoint start = CHAIN_ContactPoint();
        const FungoResult f = PRACTICE_FungoHit(start);
        BALL_Launch(start, f.speed, f.heading, f.elevation);
        CountAndTest();
    }
    Go(BP_WAITFORHIT);
}

// Batting practice: the carry is followed until the ball first lands, then shown once; the
// next pitch comes when the ball stops or the distance has shown for 60 frames. Fielding
// practice: the target runs by his pad's stick and tries for the ball until he holds it, or
// until the ball has been on the ground for the pitch deadline's 180 frames.
void BpWaitForHit() {
    PracticeBlock &p = Block();
    const BallState &b = gMatch.ball;
    const int32_t carry = CHAIN_CarryFeet();
    if (Fielding()) {
        FieldPlayer *t = Target();
        if (t && !gMatch.ballHolder) {
            if (t->pad) FIELD_PadMove(t);
            if (b.moving) FIELD_FielderCatch(t);
        }
        if (carry < 0 && p.counters[1] < 0x7FFFFFFF) ++p.counters[1];
        if (gMatch.ballHolder || !b.moving || p.counters[1] >= kChainPitchDeadline)
            Go(BP_COUNTABALL);
        return;
    }
    if (carry >= 0) {
        p.counters[0] = carry;
    } else {
        if (p.counters[1] == 0) {
            char text[16];
            PRACTICE_DistanceText(text, p.counters[0]);
            ShowCall(text);
        }
        ++p.counters[1];
    }
    if (!b.moving || p.counters[1] >= kChainShowFrames) Go(BP_COUNTABALL);
}

void BpCountABall() {
    PracticeBlock &p = Block();
    if (!Fielding()) {
        Go(CountAndTest() ? BP_ENDPRACTICE : BP_PITCHERREADY);
        return;
    }
    if (PRACTICE_LimitReached(p.done, p.limit)) {
        Go(BP_ENDPRACTICE);
        return;
    }
    FieldPlayer *t = Target();
    if (t && !(t->figFlags & FIGFLAG_ENDED)) return;
    SendToSpot(t);
    Go(BP_PITCHERREADY);
}

const PhaseHandler kPitchingStates[6] = {
    PpBegin, PpPitcherReady, PpPitchBall, PpWaitForPitch, PpCountABall, Finish,
};
const PhaseHandler kBattingStates[12] = {
    BpBegin,  BpNewBatter,   BpPitcherReady, BpBatterInBox, BpPitchBall,  BpSwingBat,
    BpMissed, BpFinishSwing, BpHitBall,      BpWaitForHit,  BpCountABall, Finish,
};

} // namespace

bool PRACTICE_PitchPhase(int32_t n) {
    return n == PP_WAITFORPITCH || n == kBattingBegin + BP_SWINGBAT ||
           n == kFieldingBegin + BP_WAITFORHIT;
}

PhaseHandler PRACTICE_PhaseHandler(int32_t n) {
    if (n >= kPitchingBegin && n < kBattingBegin) return kPitchingStates[n - kPitchingBegin];
    if (n >= kBattingBegin && n < kFieldingBegin) return kBattingStates[n - kBattingBegin];
    if (n >= kFieldingBegin && n < kFieldingBegin + 12) return kBattingStates[n - kFieldingBegin];
    return nullptr;
}

int32_t PRACTICE_TargetSlot(int32_t index) {
    if (index >= 0 && index < kLineupSlots) {
        const LineupEntry *player = &gMatch.lineups.entries[1][index];
        for (int slot = 0; slot < kSideSlots; ++slot)
            if (MATCH_Player(1, slot)->lineup == player) return slot;
    }
    return SLOT_SHORT;
}

void PRACTICE_Start(int32_t mode) {
    PracticeBlock &p = gMatch.practice;
    p.done = 0;
    p.counters[0] = p.counters[1] = 0;
    gMatch.derby.pitchSpeed = p.settings[0];
    gMatch.derby.pitchKind = p.settings[1];
    gMatch.derby.pitchHand = p.settings[2];
    // The practice screen's strike-zone choice is where the pause menu's option starts; the
    // zone's bounds are the game's own (BALL_LoadTuning).
    p.pauseOptions[PRACTICEOPT_STRIKEZONE] = p.zoneShown ? 1 : 0;
    int32_t first;
    switch (mode) {
    case PLAYMODE_PITCHING: first = kPitchingBegin; break;
    case 3:
    case 4:
    case 5: first = kBattingBegin; break;
    case PLAYMODE_FIELDING: first = kFieldingBegin; break;
    default: return;
    }
    gMatch.endCode = ENDCODE_RUNNING;
    FLOW_SetPhase(first);
    for (FieldPlayer *&r : gMatch.runners)
        r = nullptr;
}

void PRACTICE_FillRatings(GameRatings &r, int32_t level) {
    const uint32_t v = uint32_t(level) & 7;
    Fill3Bit(r.words[1], kWord1First, kWord1Fields, v);
    Fill3Bit(r.words[2], kWord2First, kWord2Fields, v);
    for (int k = 0; k < 4; ++k)
        r.words[kRepertoireWord + k] = kRepertoire[k];
    r.words[kLastWord] = (r.words[kLastWord] & ~kLastMask) | kLastSpeeds;
}

void PRACTICE_SetPitcherRatings(int32_t level) {
    const FieldPlayer *p = gMatch.figPitcher;
    if (!p) return;
    if (GameRatings *r = PITCH_RatingsOf(FIG_Side(p), FIG_RosterSlot(p)))
        PRACTICE_FillRatings(*r, level);
}

int32_t PRACTICE_GetPlayerHand() {
    switch (gMatch.playMode) {
    case PLAYMODE_PITCHING: {
        const FieldPlayer *p = gMatch.figPitcher;
        return p && p->lineup ? int32_t(PLAYERINFO_Throws(*p->lineup)) : 0;
    }
    case PLAYMODE_FIELDING: {
        const FieldPlayer *p = MATCH_Player(1, gMatch.practice.target);
        return p && p->lineup ? int32_t(PLAYERINFO_Throws(*p->lineup)) : 0;
    }
    default: {
        const FieldPlayer *p = gMatch.figBatter;
        return p && p->lineup ? int32_t(PLAYERINFO_Bats(*p->lineup)) : 0;
    }
    }
}

FungoResult PRACTICE_FungoTo(const FieldPoint &start, int32_t targetX, int32_t targetZ,
                             int32_t hitKind, int32_t spread) {
    FungoResult f{};
    const int64_t d = vectorlength2d(start.x - targetX, start.z - targetZ);
    f.kind = hitKind ? hitKind : kRandomKinds[GAME_Rand() % 3];
    const int64_t s = kSpread[spread < 0 ? 0 : spread > 2 ? 2 : spread];
    int64_t o = s + GAME_Rand() % s;
    if (GAME_Rand() & 4) o = -o;
    int64_t t, u, r = 0;
    if (f.kind == 4) {
        t = ((GAME_Rand() % 120 + 180) * d) / 2240;
        if (t > kMostFlyTicks) t = kMostFlyTicks;
        u = (o * t) / 100;
    } else if (f.kind == 3) {
        t = ((GAME_Rand() % 40 + 40) * d) / 1600;
        u = (o * t) / 60;
    } else {
        t = ((GAME_Rand() % 30 + 40) * d) / 1280;
        u = (o * t) / 100;
        r = GAME_Rand() % 96 - 32;
    }
    if (t == 0) t = 1;
    const int64_t vh = ((d + u) * 65536) / t;
    int64_t vv;
    if (f.kind == 4) {
        vv = -(kGravityTick * t) / 2;
    } else if (f.kind == 3) {
        const int64_t c = (t * 0xc000 + 0x8000) / 65536; // at least 1, as t is
        vv = (-(int64_t(start.y) * 65536) - (c * c * kGravityTick) / 2) / c;
    } else {
        vv = (r - (t * t * kGravityTick) / 2) / t;
    }
    const int64_t length =
        vectorlength2d(int32_t(std::llabs(vh) / 256), int32_t(std::llabs(vv) / 256));
    const int64_t scaled = (length * 256 * (65536 + 65 * t) + 0x8000) / 65536;
    f.speed = int32_t(scaled / 65536);
    f.elevation = iatan2w(int32_t(vv), int32_t(vh));
    const int64_t x = targetX + u, z = targetZ + u;
    f.heading = iatan2w(int32_t(-(x - start.x)), int32_t(z - start.z));
    f.ticks = int32_t(t);
    f.offset = int32_t(u);
    return f;
}

FungoResult PRACTICE_FungoHit(const FieldPoint &start) {
    const PracticeBlock &p = gMatch.practice;
    const FieldPlayer *target = MATCH_Player(1, p.target);
    const int32_t x = target ? target->posX : start.x, z = target ? target->posZ : start.z;
    const FungoResult f = PRACTICE_FungoTo(start, x, z, p.hitKind, p.spread);
    gMatch.batter.hitKind = uint8_t(f.kind);
    return f;
}

void PRACTICE_DistanceText(char (&out)[16], int32_t feet) {
    strprintf(out, "%03d ft", int(feet));
}

int32_t PRACTICE_LimitReached(int32_t count, int32_t limit) {
    return limit != -1 && count >= limit ? 1 : 0;
}
