/*
 * Holds the rules and services that a game's flow calls on between and during plays: who bats,
 * whether the game has ended, fouls, pitch speed, pad sounds and hidden codes. Nearly all of it
 * works on the shared match state, so the side number and order positions must be current before
 * figures are looked up. Hidden codes run from pad words through per-pad sequence matchers to a
 * pending code, which is then carried out in the same step.
 */
#include "game/flow/flowsupport.h"

#include "game/flow/keyseq.h"
#include "game/flow/pads.h"
#include "game/flow/playtrace.h"
#include "game/ingame/overlay.h"
#include "game/ingame/sound.h"
#include "game/league/options.h"
#include "game/play/play.h"
#include "game/present/anim.h"
#include "lib/sys/fixmath.h"

#include <cstdlib>

// ---------------------------------------------------------------------------------------------
// Sides and batting order

void FLOW_SetSides() {
    // Both sides share one array of figures in blocks of kSideSlots, and a nonzero side number
    // counts as 1. These pointers are a snapshot: after the batting side number changes they still
    // name the old sides until this runs again.
    const int bat = gMatch.battingSideNo ? 1 : 0;
    gMatch.battingSide = &gMatch.players[bat * kSideSlots];
    gMatch.fieldingSide = &gMatch.players[(bat ^ 1) * kSideSlots];
    FieldPlayer *f = gMatch.fieldingSide;
    gMatch.figPitcher = &f[SLOT_PITCHER];
    gMatch.figCatcher = &f[SLOT_CATCHER];
    gMatch.fig1B = &f[SLOT_FIRST];
    gMatch.fig2B = &f[SLOT_SECOND];
    gMatch.fig3B = &f[SLOT_THIRD];
    gMatch.figSS = &f[SLOT_SHORT];
    gMatch.figLF = &f[SLOT_LEFT];
    gMatch.figCF = &f[SLOT_CENTER];
    gMatch.figRF = &f[SLOT_RIGHT];
    gMatch.plateUmpire = &gMatch.umpires[0];
    gMatch.batterMark = 0;
    gMatch.sidesSet = 1;
    gMatch.play.aggressiveness = 1;
}

// Counts k places on from the side's current batter, wrapping after nine: at position 7, k = 1
// gives order entry 8 and k = 2 gives entry 0. Callers must allow for null, which comes back when
// the order holds a slot outside the side's block.
FieldPlayer *FLOW_LineupFigure(int32_t side, int32_t k) {
    side = side ? 1 : 0;
    int32_t slot = gMatch.lineups.battingOrder[side][(k + gMatch.orderPos[side]) % 9];
    // With the designated hitter in use, the pitcher's place in the order is taken by the figure
    // in the tenth slot.
    if (slot == SLOT_PITCHER && gGameOptions.dhThisGame == 1) slot = SLOT_TENTH;
    if (slot < 0 || slot >= kSideSlots) return nullptr;
    return &gMatch.players[side * kSideSlots + slot];
}

void FLOW_SetBatter() {
    gMatch.figBatter = FLOW_LineupFigure(gMatch.battingSideNo, 0);
    gMatch.onDeck = FLOW_LineupFigure(gMatch.battingSideNo, 1);
}

// Moves only the batting side's position and returns 1 when it wraps from 8 to 0, that is, when
// the order starts again from the top. The batter and on-deck pointers stay as they were until
// FLOW_SetBatter.
int32_t FLOW_AdvanceOrder() {
    uint8_t &pos = gMatch.orderPos[gMatch.battingSideNo ? 1 : 0];
    pos = uint8_t((pos + 1) % 9);
    return pos == 0 ? 1 : 0;
}

int32_t FLOW_IsGameOver() {
    // The game can end once the inning reaches the smaller of the two limits; before that no score
    // ends it.
    if (gMatch.inning < gMatch.innings && gMatch.inning < gMatch.inningLimit) return 0;
    const int home = gMatch.tally[0][TALLY_RUNS];
    const int visitors = gMatch.tally[1][TALLY_RUNS];
    if (gMatch.battingSideNo == 0) {
        if (home > visitors) return 1; // a walk-off: at once, whatever the outs
        if (gMatch.outs >= 3) {
            if (visitors > home) return 1;
            // A tie ends the game only at the inning limit; short of that, play goes on into
            // another inning.
            if (home == visitors && gMatch.inning >= gMatch.inningLimit) return 1;
        }
        return 0;
    }
    // With the visitors batting, three outs end the game if the home side already leads, since it
    // has no need to bat again.
    return gMatch.outs >= 3 && home > visitors ? 1 : 0;
}

int32_t FLOW_HomeNotAhead() {
    return gMatch.tally[0][TALLY_RUNS] <= gMatch.tally[1][TALLY_RUNS] ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Fouls, pitch speed, celebration sounds, the event hook

void FLOW_FoulBall() {
    FLOW_TraceFoul();
    OVERLAY_Cancel(13, "Foul");
    OVERLAY_Post(13, 0);
    if (gMatch.strikes < 3) return;
    // The count stands at three here because of the foul. Unless the hit is of kind 5, it goes
    // back to two, so an ordinary foul can't strike the batter out.
    if (gMatch.batter.hitKind == 5)
        RUNNER_Retire(gMatch.figBatter); // a foul bunt with two strikes is out
    else
        gMatch.strikes = 2;
}

// The shifts drop 8 bits before the length is taken and the factor 256 restores the scale. The
// product is formed in 64 bits and its top half kept, roughly a hundredth of the length. A length
// of 2560 after the shift gives 25, so the result is 55; no speed gives 30.
int32_t FLOW_PitchSpeedMph(int32_t vx, int32_t vz) {
    const uint64_t length = vectorlength2d(vx >> 8, vz >> 8);
    return 30 + int32_t((length * 256 * 167563) >> 32);
}

void FLOW_ShowPitchSpeed() {
    if (gGameOptions.radarGun != 1) return;
    if (gMatch.playMode == PLAYMODE_GAME && gMatch.strikes >= 3 && RUNNER_AnyMoving()) return;
    OVERLAY_Post(12, FLOW_PitchSpeedMph(gMatch.ball.velFx.x, gMatch.ball.velFx.z));
}

// Side 2 takes in the pads of both sides. Each pad sends at most one command per call, the lowest
// matching code winning: code 46 sends 123 with argument 2.
void FLOW_PadSoundCommands(int32_t side) {
    for (int pad = 0; pad < PADCOUNT; ++pad) {
        const uint8_t padSide = gMatch.stats.padSide[pad];
        if (padSide == PADSIDE_NONE || (side != 2 && padSide != side)) continue;
        for (int32_t code = 44; code <= 47; ++code) {
            if (PAD_Query(&gMatch.pads[pad], 1, code)) {
                SOUND_Command(123, code - 44);
                break;
            }
        }
    }
}

void FLOW_CallEventHook(int32_t code) {
    if (gMatch.flowEventHook) gMatch.flowEventHook(code);
}

// Differences are widened before subtracting, so far-apart points don't overflow, then divided by
// 16. The result is therefore in sixteenths of the coordinate scale: differences of 48 and 64
// become 3 and 4 and give 5.
uint32_t GAME_Distance2D(const FieldPoint &a, const FieldPoint &b) {
    const int64_t dx = (int64_t(b.x) - a.x) >> 4;
    const int64_t dz = (int64_t(b.z) - a.z) >> 4;
    const uint64_t sum = uint64_t(dx * dx) + uint64_t(dz * dz);
    if (sum <= 0xFFFFFFFFu) return isqrt(uint32_t(sum));
    // Points far outside any park: a plain integer root in 64 bits.
    uint64_t lo = 0, hi = 0xFFFFFFFFu;
    while (lo < hi) {
        // Rounding the middle up keeps the search moving: with hi one above lo, rounding down
        // would give lo again and the loop would never end.
        const uint64_t mid = (lo + hi + 1) / 2;
        if (mid * mid <= sum)
            lo = mid;
        else
            hi = mid - 1;
    }
    return uint32_t(lo);
}

void FLOW_ResetPregame() {
    gMatch.pregameSteps = 0;
    gMatch.skipCountdown = 0;
}

// ---------------------------------------------------------------------------------------------
// Hidden codes

namespace {

// The codes that do something. Each one's sequence is left, right, left, right on the stick,
// then two buttons that spell the code in base 8. Code 16 would hand the steps to a replay
// viewer, which this program does not have: nothing would ever give them back, and play would
// stand for good (random presses at both keyboards of a network game found it).
constexpr int32_t kCodes[] = {1,  2,  4,  5,  6,  7,  8,  9,  10, 13, 14, 17, 19, 20,
                              21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
                              35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 52};
constexpr int kCodeCount = int(sizeof kCodes / sizeof kCodes[0]);
// Indexed by a base 8 digit, so two buttons can spell codes up to 63. Code 52 is 6 and 4, giving
// 0x1000 and then 0x200.
constexpr uint16_t kDigitButtons[8] = {0x10, 0x20, 0x40, 0x100, 0x200, 0x400, 0x1000, 0x2000};
constexpr int kSequenceWords = 6;
constexpr int32_t kWindow = 60; // steps within which the next word must come

// Holds each sequence twice, built at compile time from one list so the two can't differ: plain
// words ended by 0 for callers that want to read them, and matcher rows ended by -1.
struct HiddenTables {
    uint16_t words[kCodeCount][kSequenceWords + 1];
    KeySeqEntry rows[kCodeCount][kSequenceWords + 1];
    constexpr HiddenTables() : words{}, rows{} {
        for (int i = 0; i < kCodeCount; ++i) {
            const uint16_t w[kSequenceWords] = {PAD_LEFT,
                                                PAD_RIGHT,
                                                PAD_LEFT,
                                                PAD_RIGHT,
                                                kDigitButtons[kCodes[i] / 8],
                                                kDigitButtons[kCodes[i] % 8]};
            for (int k = 0; k < kSequenceWords; ++k) {
                words[i][k] = w[k];
                rows[i][k] = KeySeqEntry{w[k], 0, kWindow};
            }
            words[i][kSequenceWords] = 0;
            rows[i][kSequenceWords] = KeySeqEntry{-1, 0, 0};
        }
    }
};
constexpr HiddenTables kHidden;

// Every pad has its own matcher for every code, so presses on two pads don't mix into one
// sequence.
KeySeq gSeq[PADCOUNT][kCodeCount];
uint16_t gLastHeld[PADCOUNT];
uint16_t gLastHeldAny; // the words of gLastHeld ORed
int32_t gHiddenTick;
bool gSeqReady;
HiddenSwitches gSwitches = {0, 0, 0, 1, 0};

void Announce(int32_t priority, const char *caption) {
    PBYP_SetPriority(priority);
    PBYP_SetCaption(caption);
}

// Stops at 255, since one more would wrap the byte to 0 and wipe out the side's score.
void AddRun(int side) {
    uint8_t &runs = gMatch.tally[side][TALLY_RUNS];
    if (runs < 255) ++runs;
}

} // namespace

HiddenSwitches &FLOW_HiddenSwitches() {
    return gSwitches;
}

void FLOW_ResetHiddenCodes() {
    for (int pad = 0; pad < PADCOUNT; ++pad) {
        gLastHeld[pad] = 0;
        for (int i = 0; i < kCodeCount; ++i)
            KEYSEQ_Init(&gSeq[pad][i], kHidden.rows[i]);
    }
    gLastHeldAny = 0;
    gHiddenTick = 0;
    gSeqReady = true;
}

const uint16_t *FLOW_HiddenSequence(int32_t code) {
    for (int i = 0; i < kCodeCount; ++i)
        if (kCodes[i] == code) return kHidden.words[i];
    return nullptr;
}

// Codes 5 to 7 build on one another: 6 and 7 add a run, then 5 sets the last regular inning with
// the home side batting, and 4 sets three outs. From 3-3, code 6 makes it 4-3 for the home side,
// which FLOW_IsGameOver then reports as over.
void FLOW_RunHiddenCode(int32_t code) {
    switch (code) {
    case 4: gMatch.outs = 3; break;
    case 5:
        gMatch.inning = gMatch.innings;
        gMatch.battingSideNo = 0;
        FLOW_RunHiddenCode(4);
        break;
    case 6:
        AddRun(0);
        FLOW_RunHiddenCode(5);
        break;
    case 7:
        AddRun(1);
        FLOW_RunHiddenCode(5);
        break;
    case 8: gSwitches.appearance = uint8_t((gSwitches.appearance + 1) % 45); break;
    case 9: AddRun(0); break;
    case 10: AddRun(1); break;
    case 13:
        if (gMatch.figBatter) ANIM_SetSeq(gMatch.figBatter, 93, HEADING_KEEP, 0);
        break;
    case 14: gSwitches.presentation ^= 1; break;
    case 17:
        gSwitches.stadiumVariant = uint8_t((gSwitches.stadiumVariant + 1) % 21);
        FIELD_InitGeometry();
        break;
    case 19: gSwitches.displayOption = gSwitches.displayOption == 1 ? 2 : 1; break;
    case 20:
        Announce(21, "StadiumCrowdComment");
        PBYP_StadiumCrowdComment(int32_t(gMatch.stats.stadium), gGameOptions.crowdCode);
        break;
    case 21:
        Announce(21, "WeatherComment");
        PBYP_WeatherComment(gMatch.windSpeed > 1225627 ? 1 : 0, gGameOptions.skyTime);
        break;
    case 22:
        Announce(21, "Sponsor");
        PBYP_Sponsor(gMatch.stats.sideTeam[0], gMatch.stats.sideTeam[1]);
        break;
    case 23: {
        const int32_t stadium = int32_t(gMatch.stats.stadium);
        // A stadium without phrases is skipped before the announcement, so no priority or caption
        // is set for a comment that won't come.
        if (PBYP_StadiumPhraseCount(stadium) > 0) {
            Announce(22, "StadiumInfo");
            PBYP_StadiumInfo(stadium);
        }
        break;
    }
    case 24: SOUND_Command(130); break;
    case 25: SOUND_Command(126); break;
    case 26: SOUND_Command(124); break;
    case 27: SOUND_Command(125); break;
    case 52: gSwitches.presentationFlag ^= 1; break;
    default:
        // Codes 28 to 44 become comment numbers 0 to 16; any other unlisted code does nothing.
        if (code >= 28 && code <= 44) {
            Announce(21, "ByDev");
            PBYP_ByDev(code - 28);
        }
        break;
    }
}

// Meant to run once per step, because the tick it raises is the clock against which the gap
// between words is measured.
void FLOW_CheckHiddenCodes() {
    if (!gSeqReady) FLOW_ResetHiddenCodes();
    ++gHiddenTick;
    // Nothing held now or at the last step (the common case): no word comes, none is kept.
    uint16_t any = gLastHeldAny;
    for (int pad = 0; pad < PADCOUNT; ++pad)
        any |= gMatch.pads[pad].held;
    // The loop below rebuilds the combined word. It also runs on the step after everything is let
    // go, which zeroes the last held words; without that, pressing the same direction again would
    // not count as a new word.
    if (any) gLastHeldAny = 0;
    for (int pad = 0; any && pad < PADCOUNT; ++pad) {
        const uint16_t held = gMatch.pads[pad].held;
        // A word counts once, when it comes; holding it on is not a second word.
        if (held && held != gLastHeld[pad]) {
            for (int i = 0; i < kCodeCount; ++i) {
                if (KEYSEQ_Feed(&gSeq[pad][i], held, gHiddenTick)) {
                    SOUND_Command(100);
                    gMatch.pendingCode = uint32_t(kCodes[i]);
                }
            }
        }
        gLastHeld[pad] = held;
        gLastHeldAny |= held;
    }
    // The pending code is cleared before it runs, so one set during the run is kept and handled by
    // the next pass. Values below 4 are not run here and stay pending.
    while (gMatch.pendingCode >= 4) {
        const int32_t code = int32_t(gMatch.pendingCode);
        gMatch.pendingCode = 0;
        FLOW_RunHiddenCode(code);
    }
}
