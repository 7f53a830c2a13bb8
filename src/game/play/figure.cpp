/*
 * Keeps the per-figure play state: it resets figures, stamps result marks on them and installs the
 * callbacks their animations fire. A reset clears the old marks and movement, then rebuilds the
 * aggression bits from the lineup. Marking goes through one routine that copies the current state,
 * phase and inning from gMatch and remembers the figure last marked. Step callbacks also have
 * stable numbers, so that a stored game can hold them without function addresses.
 */
#include "game/play/figure.h"

#include "game/play/batter.h"
#include "game/play/field.h"
#include "game/play/fielding.h"
#include "game/play/matchstate.h"
#include "game/play/movement.h"
#include "game/play/runner.h"

void PLAY_SetRunnerAggression(FieldPlayer *figure) {
    if (!figure) return;
    // A figure without a lineup entry counts as class 0 and so gets 7; class 2 gives 5. The class
    // must stay within 0 to 7, because the shifted value is not masked.
    const uint32_t speedClass = figure->lineup ? LINEUP_SpeedClass(*figure->lineup) : 0;
    figure->idWord =
        (figure->idWord & ~ID_AGGRESSIONMASK) | ((7u - speedClass) << ID_AGGRESSIONSHIFT);
}

void PLAY_ResetActor(FieldPlayer *figure) {
    if (!figure) return;
    figure->velX = 0;
    figure->velZ = 0;
    figure->moving = 0;
    figure->boostTicks = 0;
    // Integer division staggers the figures by slot: slot 0 gets 0, slot 3 gets 4 and slot 9 gets
    // 13.
    figure->reactTicks = uint8_t(figure->slot * 3 / 2);
    // A fielder stands on no base; the batting side's figures start from home.
    figure->curBase = FIG_Side(figure) == gMatch.battingSideNo ? 0 : BASE_NONE;
    figure->moveMode = MOVE_NOJOB;
    PLAY_ClearPlayResult(figure);
    // The mask spares the roster slot and side bits, so the figure keeps its identity across
    // plays.
    figure->idWord &= ~ID_RESETMASK;
    figure->playFlags &= ~PF_RESETMASK;
    PLAY_SetRunnerAggression(figure);
    figure->figPlayer = figure;
}

void PLAY_ResetActors() {
    for (FieldPlayer &p : gMatch.players)
        PLAY_ResetActor(&p);
    for (FigureRecord &u : gMatch.umpires)
        u.umpActive = 0;
}

void PLAY_MarkPlayResult(FieldPlayer *figure, int32_t code, int32_t base, int32_t error,
                         int32_t value) {
    if (!figure) figure = gMatch.figBatter;
    if (!figure) return;
    figure->resultPlayState = gMatch.play.state;
    figure->resultPhase = gMatch.phaseNumber;
    // The phase byte is the state the result was marked in; the announcer's remarks on an
    // earlier result need its inning, kept beside it.
    figure->resultInning = gMatch.inning;
    if (code != -1) figure->resultCode = uint8_t(code);
    // Bases are or-ed in, so marks add up until cleared: base 2 and later base 3 leave 3. Other
    // base numbers change nothing.
    if (base == 2) figure->resultBases |= 1;
    if (base == 3) figure->resultBases |= 2;
    if (base == 4) figure->resultBases |= 4;
    // Only whether error is -1 matters; the stored mark is 2 when the two run tallies are level,
    // otherwise 1.
    if (error != -1)
        figure->resultError = gMatch.tally[0][TALLY_RUNS] == gMatch.tally[1][TALLY_RUNS] ? 2 : 1;
    if (value != -1) figure->resultValue = uint8_t(value);
    gMatch.lastMarked = figure;
}

void PLAY_MarkResultByMode(FieldPlayer *figure) {
    int32_t code = 12;
    if (gMatch.caughtFly) {
        // Hit kinds other than these keep code 12 even on a caught fly.
        switch (gMatch.batter.hitKind) {
        case 1: code = 10; break;
        case 2: code = 13; break;
        case 4: code = 11; break;
        default: break;
        }
    }
    PLAY_MarkPlayResult(figure, code, -1, -1, -1);
}

void PLAY_ClearPlayResult(FieldPlayer *figure) {
    if (!figure) return;
    figure->resultCode = 0;
    figure->resultError = 0;
    figure->resultBases = 0;
    figure->resultPhase = 0;
    figure->resultInning = 0;
    figure->resultValue = 15;
}

void PLAY_SetStep(FigureHead *figure, FigureStepFn fn, int32_t arg) {
    if (!figure) return;
    // The callback runs without being stored, and the figure's present stepFn and stepArg stay as
    // they were. A null fn skips this branch and so always clears the installed callback.
    if (fn && (figure->figFlags & FIGFLAG_ENDED)) {
        fn(figure);
        return;
    }
    figure->stepFn = fn;
    figure->stepArg = arg;
}

// Every step callback a figure can hold between steps, by its stored number. New callbacks
// go at the end: the numbers are part of the stored game.
static const FigureStepFn kStepTable[] = {
    nullptr,                   // 0
    UMP_OutStep,               // 1
    UMP_SafeStep,              // 2
    RUNNER_WaitStep,           // 3
    FIELD_ReleaseThrow,        // 4
    PLAY_StepToDugout,         // 5
    PLAY_StepRetiredToDugout,  // 6
    PLAY_StepBatterOut,        // 7
    PLAY_StepBatterOffToFirst, // 8
    PLAY_StepBatterStands,     // 9
    PLAY_StepBatterForced,     // 10
    RUNNER_RunStep,            // 11
    PLAY_StepFaceThrowBase,    // 12
    PLAY_StepCatcherCrouch,    // 13
    PLAY_StepCatcherStance,    // 14
    PLAY_StepPitcherToRubber,  // 15
    PLAY_StepPitcherSet,       // 16
    PLAY_StepPitcherSetEntry,  // 17
    PLAY_StepRelease,          // 18
    RUNNER_StandStep,          // 19
    RUNNER_ArriveStep,         // 20
    BAT_StanceStep,            // 21
    FIELD_StepCatcherReturn,   // 22
};
constexpr int32_t kStepCount = int32_t(sizeof kStepTable / sizeof kStepTable[0]);

int32_t PLAY_StepNumber(FigureStepFn fn) {
    // A null fn matches entry 0, so "no callback" has a number of its own, distinct from the -1
    // for an unlisted function.
    for (int32_t i = 0; i < kStepCount; ++i)
        if (kStepTable[i] == fn) return i;
    return -1;
}

bool PLAY_StepByNumber(int32_t number, FigureStepFn &fn) {
    // On failure fn is left untouched, so it holds a looked-up callback only after a true return.
    if (number < 0 || number >= kStepCount) return false;
    fn = kStepTable[number];
    return true;
}
