#include "game/flow/atbat.h"

#include "game/flow/atbatstates.h"
#include "game/flow/chains.h"
#include "game/flow/changes.h"
#include "game/flow/ctrlassign.h"
#include "game/flow/environment.h"
#include "game/flow/flowsupport.h"
#include "game/flow/pads.h"
#include "game/ingame/overlay.h"
#include "game/ingame/sound.h"
#include "game/league/options.h"
#include "game/league/playerinfo_words.h"
#include "game/league/statget.h"
#include "game/play/gamerand.h"
#include "game/play/motionroles.h"
#include "game/play/play.h"
#include "game/present/anim.h"
#include "game/present/scene.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/timer.h"

#include <cstring>

namespace {

// The pre-game: the opening at step 30, the field set at step 60; a quick start counts down.
constexpr uint16_t kPregameHold = 65520;
constexpr uint16_t kPregameOpening = 30;
constexpr uint16_t kPregameField = 60;
constexpr uint16_t kQuickStartSteps = 20;
constexpr int32_t kQuickStartButton = 50;
// A batter whose player id is above this is one of the special players.
constexpr int32_t kSpecialPlayerIds = 800;
// Walk-in sequences to the box: from the batting side's own side of the plate, or across.
constexpr int32_t kSeqWalkInSame = 70, kSeqWalkInAcross = 71;
constexpr int32_t kFigureScale = 65536000; // a sequence played at the figure's own scale
constexpr uint8_t kToDugout = 5;           // the move mode of a figure leaving the field

int FieldingSideNo() {
    return atbat::BattingSide() ^ 1;
}

// The pitcher on the mound's GameRatings entry, null without one.
const GameRatings *MoundRatings() {
    return PITCH_Ratings();
}

// Set when the pitcher's rating says the take-the-pitch and hit-a-pitch remarks are off.
bool PitcherNoRemark() {
    const GameRatings *r = MoundRatings();
    return r && RATINGS_NoTakeRemark(*r);
}

bool AnyPadPresses(int32_t action) {
    for (int pad = 0; pad < PADCOUNT; ++pad) {
        if (gMatch.stats.padSide[pad] == PADSIDE_NONE) continue;
        if (PAD_Query(&gMatch.pads[pad], 1, action)) return true;
    }
    return false;
}

// The fielding side takes the field: each fielder on his spot, facing home, at his speed.
void FieldersTakeField() {
    FieldPlayer *side = gMatch.fieldingSide;
    if (!side) return;
    for (int slot = SLOT_CATCHER; slot <= SLOT_RIGHT; ++slot) {
        FieldPlayer &f = side[slot];
        const FieldPoint &spot = gMatch.landmarks[int(LM_SPOTS) + slot];
        f.posX = f.targetX = spot.x;
        f.posY = f.targetY = spot.y;
        f.posZ = f.targetZ = spot.z;
        f.posFx = spot.x * 65536;
        f.posFy = spot.y * 65536;
        f.posFz = spot.z * 65536;
        f.moving = 0;
        // No longer on his way to the dugout: a fielder left with that mark from the last
        // change of sides is offered to no pad.
        f.moveMode = MOVE_NOJOB;
        f.idWord |= ID_ACTIVE;
        f.heading = FIELD_HeadingTo(spot, FIELD_BasePoint(0));
        f.runSpeed = PLAY_RunSpeed(&f);
        // He stands there: put on his spot, he kept the running loop of his walk off the field
        // (or, never moved yet, no sequence at all), and a step waiting on the end of his
        // sequence, as the pitcher's set does, never came.
        f.nextSeq = SEQ_NONE;
        ANIM_SetSeq(&f, SEQ_STAND, f.heading, 0);
    }
}

// The pitcher gets the ball, and throws from there.
// A batting-side figure starts again from home, none of his moves or marks of the play left; his
// last result stays with him (the announcer recalls it at his next turn at bat, and the play code
// clears it when he next puts a ball in play).
void FreshFromHome(FieldPlayer *p) {
    const uint8_t phase = p->resultPhase, code = p->resultCode, inning = p->resultInning;
    const uint8_t value = p->resultValue, error = p->resultError, bases = p->resultBases;
    PLAY_ResetActor(p);
    p->resultPhase = phase;
    p->resultCode = code;
    p->resultInning = inning;
    p->resultValue = value;
    p->resultError = error;
    p->resultBases = bases;
}

void PitcherGetsBall() {
    if (!gMatch.figPitcher) return;
    BALL_Stop();
    BALL_SetHolder(gMatch.figPitcher);
    gMatch.thrower = gMatch.figPitcher;
}

// The pre-batter comment, at most one: the first that applies.
void PreBatterComment() {
    const int n = gMatch.batterMark & 0x0F;
    const int bat = atbat::BattingSide();
    const bool visitors = gMatch.battingSideNo != 0;
    const int32_t stadium = int32_t(gMatch.stats.stadium);
    const uint8_t sky = gGameOptions.crowdCode;
    if (!gMatch.demoGame) {
        if (sky != 2 && sky != 4 && sky != 5 && sky != 6 && gMatch.inning == 1 && visitors &&
            n == gMatch.pick[0]) {
            atbat::Say(21, "StadiumCrowdComment", {stadium, sky});
            return;
        }
        if ((gMatch.inning == 2 || gMatch.inning == 8) && visitors && n == gMatch.pick[0] + 1) {
            // A park without stadium phrases has nothing to say, and nothing further is tried.
            // The announcer draws which of the park's remarks.
            if (PBYP_StadiumPhraseCount(stadium) == 0) return;
            atbat::Say(22, "StadiumInfo", {stadium});
            return;
        }
        const StadiumEnv *env = gMatch.stadiumEnv;
        if (env && env->flags[2] == 0 && gMatch.inning == 1 && !visitors && n == gMatch.pick[1]) {
            const int32_t windy = gMatch.windSpeed > 1225627 ? 1 : 0;
            atbat::Say(21, "WeatherComment", {windy, gGameOptions.skyTime});
            return;
        }
    }
    const FieldPlayer *last = gMatch.lastMarked;
    const int code = last ? last->resultCode : 0;
    if (n != 0 && last) {
        bool take = false;
        if (code == 1) take = (randomnum() & 3) == 0;
        if (code == 2) take = (randomnum() & 1) == 0;
        if (code == 3) take = true;
        if (take && PBYP_FielderPositionInfo() && !PitcherNoRemark()) {
            atbat::Say(21, "HitSpecificPitch", {last->resultPlayState});
            return;
        }
    }
    const int runs = gMatch.tally[bat][TALLY_RUNS];
    const int other = gMatch.tally[bat ^ 1][TALLY_RUNS];
    const bool late = gMatch.inning >= gMatch.innings / 2;
    if (late && n != 0 && code >= 1 && code <= 3 && runs - other >= 2 && (randomnum() & 7) == 0) {
        const int32_t big = runs - other > 3 ? 1 : 0;
        atbat::Say(21, "GenericOffenseGood", {big});
        return;
    }
    if (late && n != 0 && code >= 9 && code <= 13 && other - runs >= 2 && (randomnum() & 7) == 0) {
        const int32_t big = other - runs > 3 ? 1 : 0;
        atbat::Say(21, "GenericOffenseBad", {big});
        return;
    }
    // While a commentary stream is well under way the introduction is left out.
    if (SOUND_CommentaryPosition() >= 50) return;
    const int32_t id = GAME_FigurePlayerId(gMatch.figBatter);
    const int32_t first = gMatch.batterMark == 0 ? 1 : 0;
    const int32_t team = gMatch.stats.sideTeam[bat];
    atbat::Say(id > kSpecialPlayerIds ? 25 : 1, "AnnounceBatter", {id, team, first});
}

} // namespace

namespace atbat {

void Say(int32_t priority, const char *caption, std::initializer_list<int32_t> args) {
    PBYP_SetPriority(priority);
    PBYP_SetCaption(caption);
    PBYP_Event(caption, args.begin(), int32_t(args.size()));
}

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
    if (gMatch.pregameSteps < kPregameHold) ++gMatch.pregameSteps;
    const uint16_t step = gMatch.pregameSteps;
    if (gMatch.networkGame) {
        FLOW_SetSides();
        CTRL_ResetForGame();
        if (step >= kPregameField) {
            FLOW_ResetPregame();
            Go(PHASE_BEGINPLAY1);
        }
        return;
    }
    if (step == kPregameOpening) {
        FLOW_SetSides();
        CTRL_ResetForGame();
        const int32_t pitcher = GAME_FigurePlayerId(gMatch.figPitcher);
        const int32_t home = gMatch.stats.sideTeam[0], visitors = gMatch.stats.sideTeam[1];
        Say(23, "StartGame",
            {gGameOptions.gameMode, gMatch.playoffStage, gGameOptions.leagueKind, home, visitors,
             pitcher});
    }
    if (step == kPregameField) {
        FLOW_SetSides();
        PitcherGetsBall();
        FieldersTakeField();
    }
    if (step <= kPregameField) return;
    if (gMatch.skipCountdown) {
        // The quick start: the opening cut short.
        if (--gMatch.skipCountdown) return;
        PBYP_Reset();
        Say(23, "StartGameQuick", {});
    } else if (AnyPadPresses(kQuickStartButton)) {
        SOUND_Command(122, 20);
        CROWD_AddExcitement(924, 0, 0);
        // The opening speech fades out under the crowd; the announcer starts afresh after the
        // count-down.
        PBYP_FadeSpeech(30, 0);
        gMatch.skipCountdown = kQuickStartSteps;
        return;
    } else if (PBYP_Speaking()) {
        return;
    }
    FLOW_ResetPregame();
    Go(PHASE_BEGINPLAY1);
}

void PhaseBeginPlay1() {
    const int fielding = FieldingSideNo();
    // A side played from a pad must put a pitcher on the mound before the half-inning starts.
    const FieldPlayer *mound = MATCH_Player(fielding, SLOT_PITCHER);
    if (CTRL_SideHasPad(fielding) && mound && mound->lineup && !FLOW_PitcherIsPitcher(fielding)) {
        if (!PAUSE_IsOpen()) PAUSE_OpenLineupPage(fielding);
        return;
    }
    // The umpires take the field with the game's first half-inning.
    if (gMatch.inning == 1 && gMatch.battingSideNo == 1) PLAY_ResetUmpires();
    FLOW_SetSides();
    FLOW_SetBatter();
    CTRL_ResetForGame();
    PitcherGetsBall();
    // The pre-game placed the fielders for the first half of a game's first inning (off-line:
    // a network game's pre-game and a demonstration's place nobody).
    const bool pregamePlaced = gMatch.inning == 1 && gMatch.battingSideNo == 1 &&
                               gMatch.playMode == PLAYMODE_GAME && !gMatch.demoGame &&
                               !gMatch.networkGame;
    // The leaving pace of the change of sides ends with it. A figure still on his way off when
    // the half-inning starts (an outfielder has the longest walk) would otherwise keep that
    // fixed pace, far above any rated speed, as a runner or a fielder for the rest of the game:
    // nothing else clears it while it is set.
    for (FieldPlayer &p : gMatch.players)
        p.playFlags &= ~PF_SPEEDKINDMASK;
    if (!pregamePlaced) FieldersTakeField();
    // The bases cleared: the batting side's figures start again from home, none of them out.
    // One still on his way off from the change of sides walks on to his dugout: stopped there,
    // he would stand where he fielded until his turn at bat and walk into the box from there.
    for (FieldPlayer &p : gMatch.players) {
        if (FIG_Side(&p) != gMatch.battingSideNo) continue;
        const bool leaving = p.moving && p.moveMode == kToDugout;
        const FieldPoint goal{p.targetX, p.targetY, p.targetZ};
        FreshFromHome(&p);
        if (leaving) PLAY_MoveToTarget(&p, FIG_Position(&p), goal, kToDugout);
    }
    // A computer-run side looks over its fielders as it takes the field: one who is hurt, or
    // late in the game one who has made errors, may give way to a man from the bench.
    FLOW_CpuReorderAll();
    if (!FLOW_PitcherIsPitcher(fielding)) FLOW_CpuPitchingChange();
    FLOW_MoundBoxEntry(fielding);
    RUNNER_RebuildSlots();
    FLOW_SetInfieldAlignment(0);
    FLOW_SetOutfieldAlignment(0, 1, 1);
    if (!gMatch.demoGame) {
        CTRL_ResetForGame();
        CTRL_AutoTakeFree();
    }
    gMatch.defenceReady = 0;
    gMatch.outs = 0;
    Go(PHASE_BEGINPLAY2);
}

void PhaseBeginPlay2() {
    if (OVERLAY_IsActive(3)) return;
    CROWD_AddExcitement(616, 0, 0);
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
    const bool visitors = gMatch.battingSideNo != 0;
    if (gMatch.playMode <= PLAYMODE_DERBY && (!visitors || gMatch.playMode == PLAYMODE_DERBY))
        SOUND_Command(136);
    FLOW_SetBatter();
    // The batter is up: the camera takes the batting view for his pitches, and the draw lists
    // keep him in it, until he makes contact or the sides change.
    gMatch.atBatFlag = 1;
    PLAY_BallToPitcher();
    FLOW_CpuPinchHit();

    PreBatterComment();

    gMatch.batterMark = uint8_t((gMatch.batterMark & 0xF0) | ((gMatch.batterMark + 1) & 0x0F));
    FieldPlayer *batter = gMatch.figBatter;
    const int32_t id = GAME_FigurePlayerId(batter);
    if (id > kSpecialPlayerIds && batter) {
        const int32_t denominator =
            STATS_GetOnBaseDenominator(FIG_Side(batter), FIG_RosterSlot(batter), 1, STATMODE_TOTAL);
        if (denominator == 1 || denominator == 3) {
            Say(26, "SpecialPlayerComment", {id});
        }
    }

    // The crowd.
    const bool lastInning = gMatch.inning == gMatch.innings;
    if (visitors) {
        if (lastInning && gMatch.innings >= 7 && (randomnum() & 3) == 0) SOUND_Command(125);
    } else if (lastInning) {
        SOUND_Command(126);
    } else if (gMatch.inning >= 3 && (randomnum() & 1)) {
        SOUND_Command(130);
    }

    RUNNER_RebuildSlots();
    const LineupEntry *entry = batter ? batter->lineup : nullptr;
    const LineupEntry *pitcherEntry = gMatch.figPitcher ? gMatch.figPitcher->lineup : nullptr;
    uint32_t hand = entry ? PLAYERINFO_Bats(*entry) : 0;
    if (hand == 2) hand = pitcherEntry && PLAYERINFO_Throws(*pitcherEntry) ? 0 : 1;
    gMatch.batter.side = uint8_t(hand & 1);
    gMatch.balls = gMatch.strikes = 0;
    gMatch.managerCall = 0;
    gMatch.batterSpot = uint8_t(LM_BOX + gMatch.batter.side);
    gMatch.intentionalWalk = 0;
    gMatch.plateAppearance = 0;
    BAT_ClearTimers();
    if (gMatch.figCatcher && !gMatch.figCatcher->moving) FIELD_StandFacing(gMatch.figCatcher, 128);

    if (batter) {
        // A batter put out earlier in this half-inning (the side batted around) comes up fresh:
        // still marked retired, a second out on him would never be counted.
        if (batter->idWord & ID_RETIRED) FreshFromHome(batter);
        batter->idWord = (batter->idWord & ~ID_SLIDEMASK) | (2u << ID_SLIDESHIFT);
        const FieldPoint from{batter->posX, batter->posY, batter->posZ};
        const int32_t walkIn =
            gMatch.battingSideNo == gMatch.batter.side ? kSeqWalkInSame : kSeqWalkInAcross;
        PLAY_MoveWithAnim(batter, from, gMatch.landmarks[gMatch.batterSpot], MOVE_NOJOB, walkIn,
                          kFigureScale);
        // Still bound for the dugout: he stood just where the walk-in starts, and a batting-side
        // figure sent to the spot he stands on keeps the move he is on. He would walk on off the
        // field with the walk-in queued and stand there, no longer animated, its end (what the
        // next state waits for) never coming. A fresh move from here ends at once and plays it.
        if (batter->moving && batter->moveMode == kToDugout) {
            batter->idWord &= ~ID_ACTIVE;
            PLAY_MoveWithAnim(batter, from, gMatch.landmarks[gMatch.batterSpot], MOVE_NOJOB, walkIn,
                              kFigureScale);
        }
        batter->idWord &= ~ID_BIT17;
        gMatch.batter.stanceIndex = uint8_t(entry ? LINEUP_Stance(*entry) : 0);
        gMatch.batter.stanceMode = 2;
    }

    // The computer's infield plays the man now in the box (his side of the plate is set above);
    // a side a pad plays keeps the alignment its pad chose.
    if (!CTRL_SideHasPad(FieldingSideNo())) FLOW_CpuInfieldAlignment(1);
    FIELD_AssignFielders(1);
    OVERLAY_Post(2, id);
    if (batter) {
        CTRL_AssignBestCtrl(batter);
        CTRL_AssignNextRunnerCtrl(batter);
    }
    FLOW_CallEventHook(FLOWEVENT_NEWBATTER);
    gMatch.betweenPlays = 1;
    Go(PHASE_SAMEBATTERUP1);
}

void PhaseSameBatterUp1() {
    PLAY_BallToPitcher();
    Go(PHASE_SAMEBATTERUP2);
}

void PhaseSameBatterUp2() {
    const FieldPlayer *batter = gMatch.figBatter;
    if (batter && batter->moving) return;
    // He is in his box once his walk-in has carried him there: the move took him only to where
    // that sequence starts.
    if (batter && (batter->animSeq == kSeqWalkInSame || batter->animSeq == kSeqWalkInAcross) &&
        !(batter->figFlags & FIGFLAG_ENDED))
        return;
    if (OVERLAY_IsActive(2)) return;
    BAT_ReturnToStance();
    BAT_StanceUpdate();
    FIELD_AssignFielders(1);
    Go(PHASE_DEFENSEREADY);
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
    gMatch.contactHeight = 88; // the bat meets the ball at this height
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
    FIELD_ResetJobs();
    RUNNER_CpuClear();
    ENV_PickStadium();
    BALL_Stop();
    CROWD_InitNoise();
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
