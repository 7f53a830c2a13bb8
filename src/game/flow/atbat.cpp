#include "game/flow/atbat.h"

#include "game/flow/atbatstates.h"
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

// Steps of the least game's pre-game.
constexpr uint16_t kPregameSteps = 60;

} // namespace

namespace atbat {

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

} // namespace atbat

namespace {

using namespace atbat;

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
