#include "game/flow/atbat.h"

#include "game/flow/chains.h"
#include "game/flow/environment.h"
#include "game/flow/flowsupport.h"
#include "game/flow/pads.h"
#include "game/ingame/overlay.h"
#include "game/ingame/sound.h"
#include "game/league/options.h"
#include "game/play/gamerand.h"
#include "game/play/play.h"
#include "game/present/anim.h"
#include "game/present/scene.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/timer.h"

#include <cstring>

namespace {

// Step counts of the least game: how long the pitcher takes, how long a pitch and a ball in
// play are in the air.
constexpr uint16_t kWindUpSteps = 40;
constexpr uint16_t kPitchSteps = 30;
constexpr uint16_t kBallInPlaySteps = 90;
constexpr uint16_t kPregameSteps = 60;

void Go(int32_t n) {
    FLOW_SetPhase(n);
}

int BattingSide() {
    return gMatch.battingSideNo ? 1 : 0;
}

void ScoreRun() {
    const int side = BattingSide();
    uint8_t &runs = gMatch.tally[side][TALLY_RUNS];
    if (runs < 255) ++runs;
    if (gMatch.inning >= 1 && gMatch.inning <= kLineScoreInnings)
        ++gMatch.lineScore[side][gMatch.inning - 1];
    ++gMatch.halfInningRuns;
}

// The call over the field: overlay 13 shows the text.
void ShowCall(const char *text) {
    OVERLAY_Cancel(13, text);
    OVERLAY_Post(13, 0);
}

void Credit(int tally) {
    uint8_t &t = gMatch.tally[BattingSide()][tally];
    if (t < 255) ++t;
}

void PhasePregame() {
    if (gMatch.playMode != PLAYMODE_GAME || gMatch.demoGame) {
        FLOW_ResetPregame();
        Go(PHASE_BEGINPLAY1);
        return;
    }
    if (gMatch.pregameSteps < 65520) ++gMatch.pregameSteps;
    if (gMatch.pregameSteps == 30) FLOW_SetSides();
    if (gMatch.pregameSteps >= kPregameSteps) {
        FLOW_ResetPregame();
        Go(PHASE_BEGINPLAY1);
    }
}

void PhaseBeginPlay1() {
    FLOW_SetSides();
    FLOW_SetBatter();
    CTRL_ResetForGame();
    PLAY_BallToPitcher();
    gMatch.outs = 0;
    Go(PHASE_BEGINPLAY2);
}

void PhaseBeginPlay2() {
    if (OVERLAY_IsActive(3)) return;
    OVERLAY_Post(14, gMatch.inning);
    Go(PHASE_NEWBATTER1);
}

void PhaseNewBatter1() {
    if (!OVERLAY_IsActive(14)) Go(PHASE_NEWBATTER2);
}

void PhaseNewBatter2() {
    if (OVERLAY_IsActive(3)) return;
    BAT_ClearTimers();
    Go(PHASE_NEWBATTER3);
}

void PhaseNewBatter3() {
    FLOW_SetBatter();
    if (const FieldPlayer *batter = gMatch.figBatter; batter && batter->lineup) {
        // His stance from the lineup's three bits; the stance tables have four entries.
        gMatch.batter.stanceIndex = uint8_t(LINEUP_Stance(*batter->lineup) & 3);
        gMatch.batter.stanceMode = 2;
    }
    PLAY_BallToPitcher();
    gMatch.balls = gMatch.strikes = 0;
    gMatch.managerCall = 0;
    gMatch.intentionalWalk = 0;
    gMatch.batterMark = uint8_t((gMatch.batterMark & 0x80) | ((gMatch.batterMark + 1) & 0x0F));
    gMatch.plateAppearance = 0;
    OVERLAY_Post(2, 0);
    FLOW_CallEventHook(FLOWEVENT_NEWBATTER);
    gMatch.betweenPlays = 1;
    Go(PHASE_SAMEBATTERUP1);
}

void PhaseSameBatterUp1() {
    Go(PHASE_SAMEBATTERUP2);
}
void PhaseSameBatterUp2() {
    if (!OVERLAY_IsActive(2)) Go(PHASE_DEFENSEREADY);
}
void PhaseDefenseReady() {
    if (!OVERLAY_IsActive(3) && !OVERLAY_IsActive(9)) Go(PHASE_BEGINLEADOFFS);
}
void PhaseBeginLeadoffs() {
    gMatch.pitch.countedFrames = 0;
    gMatch.betweenPlays = 0;
    Go(PHASE_PITCHSETUP);
}

void PhasePitchSetup() {
    if (++gMatch.pitch.countedFrames < kWindUpSteps) return;
    gMatch.ball.flightTicks = 0;
    gMatch.pitchCount[BattingSide() ^ 1]++;
    Go(PHASE_SWINGAWAY);
}

void PhasePickoff() {
    Go(PHASE_GOTBALL);
}

void PhaseSwingAway() {
    if (++gMatch.ball.flightTicks < kPitchSteps) return;
    if (gMatch.pendingCode == 1) { // a hidden code: this pitch is a strike
        gMatch.pendingCode = 0;
        Go(PHASE_STRIKE);
        return;
    }
    const int32_t r = GAME_Rand() % 1000;
    if (r < 330)
        Go(PHASE_BALL);
    else if (r < 560)
        Go(PHASE_STRIKE);
    else
        Go(PHASE_CONTACTMADE);
}

void PhaseStrike() {
    if (gMatch.pendingCode == 2) { // a hidden code: strike three
        gMatch.pendingCode = 0;
        gMatch.strikes = 2;
    }
    if (++gMatch.strikes >= 3) {
        ++gMatch.outs;
        gMatch.strikeOutFlag = 1;
        gMatch.plateAppearance = 1;
    }
    ShowCall("Strike");
    Go(PHASE_STEALING);
}

void PhaseBall() {
    ShowCall("Ball");
    if (++gMatch.balls >= 4) {
        Go(PHASE_BATTERWALKED);
        return;
    }
    Go(PHASE_STEALING);
}

void PhaseStealing() {
    Go(PHASE_ENDPLAY1);
}

void PhaseContactMade() {
    gMatch.ball.flightTicks = 0;
    gMatch.batter.hitKind = uint8_t(1 + GAME_Rand() % 4);
    Go(PHASE_BALLISLOOSE);
}

void PhaseBallIsLoose() {
    if (++gMatch.ball.flightTicks < kBallInPlaySteps) return;
    gMatch.plateAppearance = 1;
    const int32_t r = GAME_Rand() % 1000;
    if (r < 650) {
        ++gMatch.outs;
        Go(PHASE_ENDPLAY1);
    } else if (r < 960) {
        Credit(TALLY_HITS);
        Go(PHASE_ENDPLAY1);
    } else {
        Go(PHASE_HOMERUN);
    }
}

void PhaseHomeRun() {
    Credit(TALLY_HITS);
    Credit(TALLY_HOMERUNS);
    ScoreRun();
    SOUND_Command(129);
    OVERLAY_Post(0, 0);
    Go(PHASE_HOMERUN2);
}

void PhaseHomeRun2() {
    FLOW_PadSoundCommands(2);
    Go(PHASE_ENDPLAY1);
}

void PhaseGroundDouble() {
    Go(PHASE_ENDPLAY1);
}
void PhaseTakeOneBase() {
    Go(PHASE_ENDPLAY1);
}

void PhaseBatterWalked() {
    ShowCall("Walk");
    gMatch.plateAppearance = 1;
    Go(PHASE_BATTERWALKED2);
}

void PhaseBatterWalked2() {
    Go(PHASE_ENDPLAY1);
}

void PhaseGotBall() {
    Go(PHASE_ENDPLAY1);
}

void PhaseEndPlay1() {
    FLOW_CallEventHook(FLOWEVENT_ENDOFPLAY);
    Go(PHASE_ENDPLAY2);
}
void PhaseEndPlay2() {
    gMatch.stealAnnounce = 0;
    Go(PHASE_ENDPLAY3);
}
void PhaseEndPlay3() {
    gMatch.batter.hitKind = 0;
    gMatch.strikeOutFlag = 0;
    Go(PHASE_ENDPLAY4);
}
void PhaseEndPlay4() {
    Go(PHASE_ENDPLAY5);
}
void PhaseEndPlay5() {
    if (!OVERLAY_IsActive(9)) Go(PHASE_ENDPLAY6);
}

void PhaseEndPlay6() {
    if (gMatch.plateAppearance) FLOW_AdvanceOrder();
    if (gMatch.outs >= 3 || FLOW_IsGameOver())
        Go(PHASE_ENDOFINNING);
    else if (gMatch.plateAppearance)
        Go(PHASE_NEWBATTER1);
    else
        Go(PHASE_SAMEBATTERUP2);
}

void PhaseEndOfInning() {
    gMatch.halfInningRuns = 0;
    Go(PHASE_CHANGESIDES);
}

void PhaseChangeSides() {
    if (FLOW_IsGameOver()) {
        gMatch.gameOverBanner = 1;
        FLOW_CallEventHook(FLOWEVENT_GAMEOVER);
        Go(PHASE_CELEBRATE1);
        return;
    }
    FLOW_CallEventHook(FLOWEVENT_HALFOVER);
    if (gMatch.battingSideNo == 0) {
        ++gMatch.inning;
        FLOW_CallEventHook(FLOWEVENT_NEWINNING);
    }
    gMatch.battingSideNo ^= 1;
    gMatch.outs = 0;
    gMatch.batterMark = 0;
    // The stretch comes between the top and the bottom of the seventh.
    Go(gMatch.inning == 7 && gMatch.battingSideNo == 0 ? PHASE_TAKEMEOUT : PHASE_BEGINPLAY1);
}

void PhaseTakeMeOut() {
    Go(PHASE_BEGINPLAY1);
}
void PhaseCelebrate1() {
    Go(PHASE_CELEBRATE2);
}
void PhaseCelebrate2() {
    gMatch.celebrationClock = 0;
    Go(PHASE_CELEBRATE3);
}
void PhaseCelebrate3() {
    FLOW_PadSoundCommands(2);
    Go(PHASE_ENDOFGAME);
}
void PhaseEndOfGame() {
    if (!PLAY_SeriesWinnerCelebration()) return;
    gMatch.endCode = ENDCODE_FINISHED;
}

const PhaseHandler kStates[kGameStates] = {
    PhasePregame,      PhaseBeginPlay1,    PhaseBeginPlay2,    PhaseNewBatter1,
    PhaseNewBatter2,   PhaseNewBatter3,    PhaseSameBatterUp1, PhaseSameBatterUp2,
    PhaseDefenseReady, PhaseBeginLeadoffs, PhasePitchSetup,    PhasePickoff,
    PhaseSwingAway,    PhaseStrike,        PhaseBall,          PhaseStealing,
    PhaseContactMade,  PhaseBallIsLoose,   PhaseHomeRun,       PhaseHomeRun2,
    PhaseGroundDouble, PhaseTakeOneBase,   PhaseBatterWalked,  PhaseBatterWalked2,
    PhaseGotBall,      PhaseEndPlay1,      PhaseEndPlay2,      PhaseEndPlay3,
    PhaseEndPlay4,     PhaseEndPlay5,      PhaseEndPlay6,      PhaseEndOfInning,
    PhaseChangeSides,  PhaseTakeMeOut,     PhaseCelebrate1,    PhaseCelebrate2,
    PhaseCelebrate3,   PhaseEndOfGame,
};

const char *const kPhaseNames[kPhaseNumbers + 5] = {
    "PHASE_PREGAME",        "PHASE_BEGINPLAY1",     "PHASE_BEGINPLAY2",
    "PHASE_NEWBATTER1",     "PHASE_NEWBATTER2",     "PHASE_NEWBATTER3",
    "PHASE_SAMEBATTERUP1",  "PHASE_SAMEBATTERUP2",  "PHASE_DEFENSEREADY",
    "PHASE_BEGINLEADOFFS",  "PHASE_PITCHSETUP",     "PHASE_PICKOFF",
    "PHASE_SWINGAWAY",      "PHASE_STRIKE",         "PHASE_BALL",
    "PHASE_STEALING",       "PHASE_CONTACTMADE",    "PHASE_BALLISLOOSE",
    "PHASE_HOMERUN",        "PHASE_HOMERUN2",       "PHASE_GROUNDDOUBLE",
    "PHASE_TAKEONEBASE",    "PHASE_BATTERWALKED",   "PHASE_BATTERWALKED2",
    "PHASE_GOTBALL",        "PHASE_ENDPLAY1",       "PHASE_ENDPLAY2",
    "PHASE_ENDPLAY3",       "PHASE_ENDPLAY4",       "PHASE_ENDPLAY5",
    "PHASE_ENDPLAY6",       "PHASE_ENDOFINNING",    "PHASE_CHANGESIDES",
    "PHASE_TAKEMEOUT",      "PHASE_CELEBRATE1",     "PHASE_CELEBRATE2",
    "PHASE_CELEBRATE3",     "PHASE_ENDOFGAME",      "PHASEDB_BEGINDERBY",
    "PHASEDB_NEWBATTER",    "PHASEDB_PITCHERREADY", "PHASEDB_BATTERINBOX",
    "PHASEDB_PITCHBALL",    "PHASEDB_SWINGBAT",     "PHASEDB_MISSED",
    "PHASEDB_FINISHSWING",  "PHASEDB_HITBALL",      "PHASEDB_SHOWDISTANCE",
    "PHASEDB_COUNTABALL",   "PHASEDB_ENDDERBY",     "PHASEPP_BEGINPRACTICE",
    "PHASEPP_PITCHERREADY", "PHASEPP_PITCHBALL",    "PHASEPP_WAITFORPITCH",
    "PHASEPP_COUNTABALL",   "PHASEPP_ENDPRACTICE",  "PHASEBP_BEGINPRACTICE",
    "PHASEBP_NEWBATTER",    "PHASEBP_PITCHERREADY", "PHASEBP_BATTERINBOX",
    "PHASEBP_PITCHBALL",    "PHASEBP_SWINGBAT",     "PHASEBP_MISSED",
    "PHASEBP_FINISHSWING",  "PHASEBP_HITBALL",      "PHASEBP_WAITFORHIT",
    "PHASEBP_COUNTABALL",   "PHASEBP_ENDPRACTICE",  "PHASEFP_BEGINPRACTICE",
    "PHASEFP_NEWBATTER",    "PHASEFP_PITCHERREADY", "PHASEFP_BATTERINBOX",
    "PHASEFP_PITCHBALL",    "PHASEFP_SWINGBAT",     "PHASEFP_MISSED",
    "PHASEFP_FINISHSWING",  "PHASEFP_HITBALL",      "PHASEFP_WAITFORHIT",
    "PHASEFP_COUNTABALL",   "PHASEFP_ENDPRACTICE",  "RUNPHASE_LEADOFF",
    "RUNPHASE_STEAL",       "RUNPHASE_PICKOFF",     "RUNPHASE_RUNFREE",
    "RUNPHASE_IDLE",
};

} // namespace

PhaseHandler FLOW_StateByNumber(int32_t n) {
    return n >= 0 && n < kGameStates ? kStates[n] : nullptr;
}

PhaseHandler FLOW_PhaseHandler(int32_t n) {
    if (n >= 0 && n < kGameStates) return kStates[n];
    return CHAIN_PhaseHandler(n);
}

int32_t FLOW_PhaseNumber(PhaseHandler handler) {
    if (!handler) return -1;
    for (int32_t n = 0; n < kPhaseNumbers; ++n)
        if (FLOW_PhaseHandler(n) == handler) return n;
    return -1;
}

void FLOW_SetPhase(int32_t n) {
    gMatch.phaseHandler = FLOW_PhaseHandler(n);
    gMatch.phaseNumber = uint8_t(n);
}

const char *FLOW_PhaseName(int32_t n) {
    return n >= 0 && n < kPhaseNumbers + 5 ? kPhaseNames[n] : "?";
}

void FLOW_Init() {
    std::memset(gMatch.tally, 0, sizeof gMatch.tally);
    std::memset(gMatch.lineScore, 0, sizeof gMatch.lineScore);
    gMatch.accumulator = 0;
    gMatch.stepCounter = 0;
    gMatch.stepsSeen = 0;
    gMatch.steps = 0;
    gMatch.frameClock = 0;
    gMatch.demoSteps = 0;
    gMatch.replayClock = 0;
    gMatch.strikes = gMatch.balls = gMatch.outs = 0;
    gMatch.orderPos[0] = gMatch.orderPos[1] = 0;
    gMatch.ballHolder = nullptr;
    gMatch.play = PlayState{};
    gMatch.halfInningRuns = 0;
    gMatch.batterMark = 0;
    gMatch.gameOverBanner = 0;
    gMatch.pick[0] = uint8_t(randomnum() & 1);
    gMatch.pick[1] = uint8_t(1 + (randomnum() & 1));
    FLOW_SetPhase(PHASE_PREGAME);
    FLOW_ResetPregame();
    gMatch.inning = 1;
    gMatch.battingSideNo = 1;
    gMatch.endCode = ENDCODE_RUNNING;
    gMatch.innings = uint8_t(2 * gGameOptions.innings + 1);
    gMatch.replayState = 0;
    gMatch.replayViewer = 0;
    gMatch.reliefComment = 0;
    // Each figure record knows its own side and slot.
    for (int i = 0; i < kFieldPlayers; ++i) {
        FieldPlayer &p = gMatch.players[i];
        p.slot = uint8_t(i % kSideSlots);
        p.idWord = (p.idWord & ~ID_SIDE) | (i >= kSideSlots ? uint32_t(ID_SIDE) : 0u);
    }

    BAT_ClearTimers();
    BAT_ClearSwing();
    BALL_LoadTuning();
    PBYP_Init();
    CROWD_LoadSprites();
    FIELD_InitGeometry();
    RUNNER_CpuClear();
    ENV_PickStadium();
    BALL_Stop();
    CROWD_StartNoise();
    for (FigureRecord &c : gMatch.coaches)
        c.umpActive = 0;
    OBJ3D_InitFielderSpots();
    PLAY_ResetActors();
    ANIM_LoadMotion();
    CTRL_ResetForGame();
    REPLAY_Init();
    int32_t x = 0, z = 0;
    ANIM_SeqTravel(35, &x, &z);
    gMatch.slideTravel = uint16_t(vectorlength2d(x, z));
    ANIM_SeqTravel(36, &x, &z);
    gMatch.diveTravel = uint16_t(vectorlength2d(x, z));
}

void FLOW_Shutdown() {
    PBYP_Shutdown();
    REPLAY_Free();
    CROWD_FreeSprites();
    CROWD_StopNoise();
    waitticks(100);
    SOUND_Command(SOUNDCMD_STOP);
    SOUND_Command(SOUNDCMD_OFF);
    ENV_EndGame();
    ANIM_FreeMotion();
}
