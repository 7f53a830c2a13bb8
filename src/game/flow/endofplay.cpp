// States 25-37 of the at-bat machine: the end of play and its crediting, the change of sides,
// the end of the game.
//
// The runner slots (batter-runner, runners from first, second and third) still name the men of
// the play that has just ended: the play is read from them, then settled in the box score.

#include "game/flow/endofplay.h"
#include "game/flow/atbat.h"
#include "game/flow/atbatstates.h"
#include "game/flow/changes.h"
#include "game/flow/ctrlassign.h"
#include "game/flow/flowsupport.h"
#include "game/flow/pads.h"
#include "game/flow/pitchcycle.h"
#include "game/ingame/overlay.h"
#include "game/ingame/sound.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/playerinfo_words.h"
#include "game/league/statget.h"
#include "game/league/stats.h"
#include "game/play/bullpen.h"
#include "game/play/gamerand.h"
#include "game/play/play.h"
#include "game/present/framecalls.h"
#include "game/present/framedisplay.h"
#include "game/present/scene.h"
#include "lib/sys/fixmath.h"

namespace {

constexpr uint16_t kTouchEnd = 0xFFFF;
constexpr uint16_t kTouchHandled = 0x700;  // handling flags, bits 8-10
constexpr int32_t kWindy = 1225627;        // 16.16 units a tick, about 18.7
constexpr int32_t kCelebrationEnd = 2400;  // step units of the winners' celebration
constexpr int32_t kThreeOutsSettle = 60;   // step units before the third out is settled
constexpr int32_t kCelebrationButton = 50; // button query that cuts the celebration short

int Side() {
    return atbat::BattingSide();
}
int FieldSide() {
    return Side() ^ 1;
}
int Runs(int side) {
    return gMatch.tally[side][TALLY_RUNS];
}
bool Retired(const FieldPlayer *f) {
    return f && (f->idWord & ID_RETIRED) != 0;
}
FieldPlayer *Slot(int i) {
    return gMatch.runners[i];
}
// Runners on second or third when the play is credited.
bool ScoringPosition() {
    return gMatch.runners[2] || gMatch.runners[3];
}
// A runner of the four slots stands on the base and was not put out.
int32_t StandsOn(int32_t base) {
    for (int i = 0; i < 4; ++i)
        if (const FieldPlayer *r = Slot(i); r && !Retired(r) && r->curBase == base) return 1;
    return 0;
}

// The pitcher's throwing hand: 0 right-handed, whose plate appearances also go to the splits.
int PitcherHand() {
    const FieldPlayer *p = gMatch.figPitcher;
    return p && p->lineup ? int(PLAYERINFO_Throws(*p->lineup)) : 0;
}
// Batting credits with the split by the pitcher's hand, and without it.
void BatS(const FieldPlayer *f, int stat) {
    STATS_CreditBatting(FIG_StatsId(f), nullptr, stat, PitcherHand());
}
void Bat(const FieldPlayer *f, int stat) {
    STATS_CreditBatting(FIG_StatsId(f), nullptr, stat, 2);
}
void Pit(int stat) {
    STATS_CreditPitching(FIG_StatsId(gMatch.figPitcher), nullptr, stat);
}
void AddTally(int side, int tally) {
    uint8_t &t = gMatch.tally[side][tally];
    if (t < 255) ++t;
}
void AddHit() {
    uint8_t &allowed = gMatch.hitsAllowed[FieldSide()];
    if (allowed < 255) ++allowed;
    AddTally(Side(), TALLY_HITS);
}

// The player id in a side's roster slot; -1 for a slot outside the 25-entry list (identity
// words carry five bits).
int32_t PlayerInSlot(int side, int slot) {
    if (side < 0 || side > 1 || slot < 0 || slot >= kLineupSlots) return -1;
    return gMatch.lineups.playerIds[side][slot];
}

// The n-th touch-chain entry (from 0) that handled the ball; -1 when there is none.
int32_t HandledEntry(int n) {
    for (int i = 0; i < kTouchChain && gMatch.touchChain[i] != kTouchEnd; ++i)
        if ((gMatch.touchChain[i] & kTouchHandled) && n-- == 0) return gMatch.touchChain[i];
    return -1;
}
// The base of the runner put out with that touch: 1 home, 2 first, 3 second, 0 third, 15 none.
int32_t TouchBase(int32_t entry) {
    for (int32_t base = 0; base < 4; ++base)
        if (entry >= 0 && (entry & (0x800 << base))) return (base + 1) & 3;
    return 15;
}

void Say(int32_t priority, const char *caption, std::initializer_list<int32_t> args) {
    atbat::Say(priority, caption, args);
}

// ---- the play comment of PHASE_ENDPLAY1 ------------------------------------------------------

void HitComments(FieldPlayer *batter, int32_t runs) {
    const int side = Side();
    if (gMatch.remarkWord & 1)
        Say(12, "PlayHitComment",
            {gMatch.homeRunFlag || gMatch.groundDoubleFlag ? 0 : 1, GAME_FigurePlayerId(batter),
             gMatch.play.state, GAME_GetSideTeam(side), batter->figWork7, runs, gMatch.inning});
    if (!(gMatch.remarkWord & 2)) return;
    const uint8_t kind = gMatch.batter.hitKind;
    const FieldPlayer *first = Slot(1);
    const bool draw = (randomnum() & 3) == 0;
    if (draw && (kind == 3 || kind == 2) && first && !Retired(first) &&
        (first->curBase == 2 || first->curBase == 3)) {
        Say(16, "PostPlayHitNRun", {1, gMatch.outs});
        return;
    }
    const int behind = Runs(side ^ 1) - Runs(side);
    switch (batter->curBase) {
    case 1: {
        int32_t code = 0;
        if (first && !Slot(2) && !Slot(3) && first->curBase == 2 && !Retired(first)) {
            const bool late = gMatch.inning >= gMatch.innings - 2;
            if (late && behind == 1)
                code = 2;
            else if (late && behind == 0)
                code = 4;
            else if (gMatch.inning >= gMatch.innings / 2 && behind == 1)
                code = 3;
            else
                code = 1;
        }
        Say(16, "PlaySingleOffensive", {kind, code});
        break;
    }
    case 2: Say(16, "PlayDoubleComment", {1, 0, kind == 2 ? 1 : 0}); break;
    case 3: Say(16, "PlayTripleComment", {0, 0}); break;
    default:
        if (gMatch.homeRunFlag) Say(16, "GoodHittingComment", {});
        break;
    }
}

void PlayComment(int32_t outs, int32_t runs) {
    FieldPlayer *batter = gMatch.figBatter;
    const int side = Side();
    if (outs == 1 && runs == 0 && randomnum() % 6 == 0 && HandledEntry(0) >= 0)
        Say(17, "GoodPlayExecutionComment", {Runs(side ^ 1) < Runs(side) - 1 ? 1 : 0});
    if (outs == 2) {
        if (gMatch.remarkWord & 1) Say(12, "PlayDoublePlay", {});
        if (gMatch.remarkWord & 2) {
            const int32_t a = HandledEntry(0), b = HandledEntry(1);
            Say(16, "DoublePlay",
                {gMatch.outs, gMatch.batter.hitKind == 3 ? 1 : 0, a < 0 ? -1 : a & 0xFF,
                 b < 0 ? -1 : b & 0xFF, TouchBase(b), Retired(Slot(3)) ? 1 : 0});
        }
        return;
    }
    if (outs == 3) {
        Say(12, "PlayVarnoby", {});
        return;
    }
    if (gMatch.batter.hitKind == 0 || gMatch.fieldersChoice || !batter) return;
    if (gMatch.batter.swingKind == SWING_BUNT) {
        if (gMatch.foulFlag) return;
        if (Retired(batter)) {
            bool advanced = false;
            for (int i = 1; i < 4; ++i)
                if (const FieldPlayer *r = Slot(i); r && !Retired(r) && r->curBase > i)
                    advanced = true;
            if (advanced) Say(12, "PlayBuntComment", {0});
        } else {
            Say(12, "PlayBuntComment", {1});
        }
        return;
    }
    if (Retired(batter) || gMatch.outs >= 3 || gMatch.foulFlag) return;
    if (gMatch.errorFlag) {
        const int slot = gMatch.errorFielder & ID_SLOTMASK;
        const int fielding = side ^ 1;
        const int32_t errors = slot < kLineupSlots ? STATS_GetErrors(fielding, slot, 0) + 1 : 1;
        Say(12, "PlayErrorComment", {errors, PlayerInSlot(fielding, slot)});
        return;
    }
    HitComments(batter, runs);
}

// ---- the crediting of PHASE_ENDPLAY3 ---------------------------------------------------------

// A strike-out, or a foul bunt on two strikes.
void CreditStrikeOut(FieldPlayer *batter, bool risp) {
    BatS(batter, BAT_ATBATS);
    if (risp) Bat(batter, BAT_RISPATBATS);
    Bat(batter, BAT_STRIKEOUTS);
    Pit(PIT_BATTERSFACED);
    PLAY_MarkPlayResult(batter, 9, -1, -1, -1);
    gMatch.plateAppearance = 1;
}

// A hit of the kind his base gives (1..4); 0 for a batter still at the plate.
void CreditHitKind(FieldPlayer *batter, int32_t base) {
    switch (base) {
    case 1:
        PLAY_MarkPlayResult(batter, 1, -1, -1, -1);
        BatS(batter, BAT_SINGLES);
        break;
    case 2:
        PLAY_MarkPlayResult(batter, 2, -1, -1, -1);
        BatS(batter, BAT_DOUBLES);
        break;
    case 3:
        PLAY_MarkPlayResult(batter, 3, -1, -1, -1);
        BatS(batter, BAT_TRIPLES);
        break;
    default: break;
    }
}

// A play nothing marked as a sacrifice while it ran still is one when the batter was put out
// on a caught fly while a runner came home, or on a bunt while a runner took a base.
bool SacrificePlay(const FieldPlayer *batter) {
    if (!Retired(batter) || gMatch.foulFlag) return false;
    bool scored = false, advanced = false;
    for (int i = 1; i < 4; ++i)
        if (const FieldPlayer *r = Slot(i); r && !Retired(r)) {
            scored = scored || r->curBase >= 4;
            advanced = advanced || r->curBase > i;
        }
    if (gMatch.caughtFly) return scored;
    return gMatch.batter.hitKind == 5 && advanced;
}

void CreditBallInPlay(FieldPlayer *batter, bool risp) {
    Pit(PIT_BATTERSFACED);
    PLAY_ClearPlayResult(batter);
    gMatch.plateAppearance = 1;
    if (!Retired(batter)) {
        gMatch.batterMark |= 0x80;
        BatS(batter, BAT_ATBATS);
        if (risp) Bat(batter, BAT_RISPATBATS);
        if (gMatch.errorFlag || gMatch.fieldersChoice) {
            PLAY_MarkPlayResult(batter, 7, -1, -1, -1);
            return;
        }
        if (batter->curBase == 4 || batter->curBase == 5) { // home again, or off to the dugout
            PLAY_MarkPlayResult(batter, 4, -1, -1, -1);
            BatS(batter, BAT_HOMERUNS);
            Pit(PIT_HOMERUNS);
            AddTally(Side(), TALLY_HOMERUNS);
        } else if (batter->curBase >= 1 && batter->curBase <= 3) {
            CreditHitKind(batter, batter->curBase);
        } else {
            return; // still at the plate: a hit of no kind would unbalance the box
        }
        Pit(PIT_HITS);
        if (risp) Bat(batter, BAT_RISPHITS);
        AddHit();
        return;
    }
    PLAY_MarkResultByMode(batter);
    if (SacrificePlay(batter)) gMatch.sacrifice = 1;
    const bool sacrifice = gMatch.sacrifice && gMatch.outs < 3;
    const uint8_t reached = batter->figWork7;
    if (gMatch.caughtFly) {
        if (sacrifice) {
            Bat(batter, BAT_SACFLIES);
            BatS(batter, BAT_SACRIFICES);
        } else {
            BatS(batter, BAT_ATBATS);
            if (risp) Bat(batter, BAT_RISPATBATS);
        }
    } else if (!gMatch.errorFlag && !gMatch.fieldersChoice && reached >= 1 && reached <= 3) {
        // He made his base before he was put out trying for the next one: still a hit.
        CreditHitKind(batter, reached);
        BatS(batter, BAT_ATBATS);
        Pit(PIT_HITS);
        if (risp) {
            Bat(batter, BAT_RISPATBATS);
            Bat(batter, BAT_RISPHITS);
        }
        AddHit();
    } else if (sacrifice) {
        BatS(batter, BAT_SACRIFICES);
        if (gMatch.batter.hitKind == 5) Bat(batter, BAT_SACBUNTS);
    } else {
        BatS(batter, BAT_ATBATS);
        if (risp) Bat(batter, BAT_RISPATBATS);
    }
}

// The plate appearance, by the first case that applies.
void CreditPlateAppearance() {
    FieldPlayer *batter = gMatch.figBatter;
    const bool risp = ScoringPosition();
    if (gMatch.pickoffFlag) return;
    if (gMatch.foulFlag) {
        if (Retired(batter))
            CreditStrikeOut(batter, risp);
        else
            BAT_ClearTimers();
        return;
    }
    if (gMatch.strikeOutFlag) {
        CreditStrikeOut(batter, risp); // the pitcher's strike-out came with the strike
        return;
    }
    if (gMatch.strikeFlag) return;
    if (gMatch.ballFlag) {
        if (gMatch.balls < 4) return;
        // An intentional walk only when it was ordered (or announced as one).
        if (gMatch.managerCall == ORDER_WALK || gMatch.intentionalWalk) BatS(batter, BAT_INTWALKS);
        BatS(batter, BAT_WALKS);
        Pit(PIT_BATTERSFACED);
        Pit(PIT_WALKS);
        PLAY_MarkPlayResult(batter, 5, -1, -1, -1);
        gMatch.plateAppearance = 1;
        return;
    }
    if (gMatch.hitBatsman) {
        BatS(batter, BAT_HITBYPITCH);
        Pit(PIT_BATTERSFACED);
        Pit(PIT_HITBATSMEN);
        PLAY_MarkPlayResult(batter, 6, -1, -1, -1);
        gMatch.plateAppearance = 1;
        return;
    }
    if (batter) CreditBallInPlay(batter, risp);
}

// Every base a runner who went on the pitch took without being put out is a steal; one put out
// on the way was caught stealing. A runner who did not go is neither: one who takes a base on a
// throw elsewhere advanced on it, and one put out off his base was picked off.
void CreditSteals() {
    for (int i = 1; i < 4; ++i) {
        FieldPlayer *r = Slot(i);
        if (!r || !(r->playFlags & PF_WENT)) continue;
        const int32_t rundown = r == gMatch.rundownRunner ? 2 : 0;
        const int side = FIG_Side(r), slot = FIG_RosterSlot(r);
        const int32_t id = GAME_FigurePlayerId(r);
        if (!Retired(r)) {
            const int32_t to = r->curBase < 4 ? r->curBase : 4;
            for (int32_t base = i; base < to; ++base) {
                Say(16, "StealColor",
                    {rundown, id, STATS_GetStolenBases(side, slot, 0),
                     STATS_GetCaughtStealing(side, slot, 0), gMatch.inning});
                Bat(r, BAT_STOLENBASES);
                PLAY_MarkPlayResult(r, -1, base + 1, -1, -1);
            }
        } else {
            Say(16, "StealColor",
                {1 + rundown, id, STATS_GetStolenBases(side, slot, 0),
                 STATS_GetCaughtStealing(side, slot, 0), gMatch.inning});
            Bat(r, BAT_CAUGHTSTEALING);
        }
    }
}

void PostPlayComments() {
    const bool over = FLOW_IsGameOver() != 0;
    const uint8_t kind = gMatch.batter.hitKind;
    FieldPlayer *batter = gMatch.figBatter;
    if (gMatch.outs >= 3) {
        for (int i = 1; i < 4; ++i)
            if (FieldPlayer *r = Slot(i); r && !Retired(r))
                PLAY_MarkPlayResult(r, -1, -1, -1, i); // left on base
        Say(13, "PlayLastOutComment",
            {StandsOn(1), StandsOn(2), StandsOn(3), Side(), (gMatch.batterMark & 0x80) ? 0 : 1,
             over ? 1 : 0});
    } else if (kind != 0 && !gMatch.fieldersChoice && !gMatch.foulFlag) {
        if (gMatch.batter.swingKind == SWING_BUNT) {
            FieldPlayer *first = Slot(1);
            if (first && !Slot(2) && !Slot(3)) {
                Say(16, "PostPlaySacBunt",
                    {first->curBase > 1 ? 1 : 0, Retired(first) ? 1 : 0, 0,
                     gMatch.outsOnPlay == 2 ? 1 : 0, gMatch.caughtFly ? 1 : 0});
            } else if (batter && !Retired(batter) && batter->curBase == 1) {
                Say(16, "PostPlayBunt4Hit", {});
            }
        }
        if (kind == 1 && Slot(3)) {
            const auto scoring = [](const FieldPlayer *r) {
                return r && (r->playFlags & PF_SCORINGMASK) != 0;
            };
            if (scoring(Slot(3)) && !scoring(Slot(2)) && !scoring(Slot(1)))
                Say(16, "PostPlaySacFlyScore", {Retired(batter) ? 1 : 0});
            else if (!scoring(Slot(3)))
                Say(16, "PostPlaySacFlyNoScore", {1 + (Slot(1) ? 1 : 0) + (Slot(2) ? 1 : 0)});
        }
    }
    if (!gMatch.reliefComment && kind != 0 && gMatch.outs < 3 && !over && CPU_ShouldRelieve()) {
        Say(17, "SuggestRelief", {0});
        gMatch.reliefComment = 1;
    }
    if (gMatch.outs < 3 && kind != 0 && !over) {
        if (gMatch.foulFlag) {
            FLOW_PitchReaction();
        } else {
            RUNNER_RebuildSlots();
            Say(13, "PlayOutsAndRunners", {gMatch.outs, StandsOn(1), StandsOn(2), StandsOn(3)});
            if (gMatch.scoreRemark) Say(14, "RandomScoreComment", {Runs(0), Runs(1)});
        }
    }
}

// The play's crediting marks are spent once it is settled: the next pitch starts clean.
void ClearPlayMarks() {
    gMatch.batter.hitKind = 0;
    gMatch.strikeOutFlag = gMatch.strikeFlag = gMatch.ballFlag = gMatch.hitBatsman = 0;
    gMatch.foulFlag = gMatch.pickoffFlag = 0;
    gMatch.errorFlag = gMatch.fieldersChoice = gMatch.sacrifice = gMatch.caughtFly = 0;
    gMatch.homeRunFlag = gMatch.groundDoubleFlag = 0;
    gMatch.play.homeRunTrot = 0;
    gMatch.outsOnPlay = gMatch.runsOnPlay = 0;
}

int WinningSide() {
    return FLOW_HomeNotAhead() ? 1 : 0;
}

} // namespace

int32_t FLOW_PostGameKind(int32_t winRuns, int32_t winHits, int32_t loseRuns, int32_t loseHits) {
    if (winRuns <= 3) return 2;
    if (winRuns >= 8 || (winRuns >= 5 && winHits >= 12)) return 3;
    if (loseRuns <= 4 || loseHits <= 8) return 4;
    if (winRuns - loseRuns <= 2) return 1;
    return 0;
}

const PlayoffRecord *FLOW_CompetitionData() {
    return OPTIONS_LeagueKind() == LeagueKind::Season ? &gLeague.season.playoff
                                                      : &gLeague.standalonePlayoff;
}

int32_t FLOW_PostseasonRound() {
    return int32_t((FLOW_CompetitionData()->flags >> 16) & 31u);
}

namespace atbat {

void PhaseEndPlay1() {
    gMatch.runPhase = RUNPHASE_IDLE;
    if (!RUNNER_SendBackUnsafe()) return;
    int32_t outs = 0, runs = 0;
    for (int i = 0; i < 4; ++i) {
        const FieldPlayer *r = Slot(i);
        if (!r) continue;
        if (Retired(r))
            ++outs;
        else if (r->curBase == 4 || r->curBase == 5)
            ++runs;
    }
    PlayComment(outs, runs);
    FLOW_CallEventHook(FLOWEVENT_ENDOFPLAY);
    PLAY_PlateUmpireRelease();
    if (gMatch.outs < 3) gMatch.betweenPlays = gMatch.playSettled = 1;
    gMatch.playOverShown = 1;
    gMatch.endPlayTimer = 0;
    // The back-up spots the ball in play gave the outfielders (alignment 16, not stored) were
    // theirs for that play only: without this they stood there, one of them in foul ground behind
    // third, for the rest of the half-inning, and every fly over the infield fell in.
    FLOW_RestoreOutfieldSpots();
    Go(PHASE_ENDPLAY2);
}

void PhaseEndPlay2() {
    bool ready = !OVERLAY_IsActive(4);
    gMatch.stealAnnounce = 0;
    if (RUNNER_Update(1)) ready = false;
    const int32_t timer = gMatch.endPlayTimer + int32_t(gMatch.steps);
    gMatch.endPlayTimer = int16_t(timer > 0x7FFF ? 0x7FFF : timer);
    if (gMatch.outs < 3) {
        FIELD_AssignFielders(1);
    } else {
        if (gMatch.endPlayTimer < kThreeOutsSettle)
            ready = false;
        else
            gMatch.playSettled = 1;
        gMatch.betweenPlays = 0;
    }
    if (gMatch.foulFlag && !RUNNER_StartRunning()) ready = false;
    if (!ready) return;
    gMatch.playSettled = 1;
    const FigureRecord &coach = gMatch.coaches[0];
    if (coach.umpActive && !(coach.figFlags & FIGFLAG_ENDED)) return;
    Go(PHASE_ENDPLAY3);
}

void PhaseEndPlay3() {
    gMatch.plateAppearance = 0;
    CreditPlateAppearance();
    RUNNER_Scores();
    // Runs batted in: not on a double play.
    if (gMatch.plateAppearance && gMatch.outsOnPlay < 2)
        for (int n = 0; n < gMatch.runsOnPlay; ++n)
            Bat(gMatch.figBatter, BAT_RBI);
    if (Runs(1) >= Runs(0)) gMatch.bullpen.saveStatus[0] |= 2;
    if (Runs(1) <= Runs(0)) gMatch.bullpen.saveStatus[1] |= 2;
    for (int i = 0; i < 4; ++i)
        if (Retired(Slot(i))) Pit(PIT_OUTS);
    if ((!gMatch.plateAppearance || gMatch.strikeOutFlag) && !gMatch.foulFlag) CreditSteals();
    if (gMatch.errorFlag && !(Retired(gMatch.figBatter) && gMatch.figBatter->curBase == 0)) {
        AddTally(FieldSide(), TALLY_ERRORS);
        // The erring fielder's slot comes from an identity word: STATS_CreditError keeps to
        // the 25-entry lists.
        STATS_CreditError(FieldSide(), gMatch.errorFielder & ID_SLOTMASK);
    }
    OVERLAY_CancelAllButOne();
    gMatch.coaches[0].umpActive = 0;
    PostPlayComments();
    ClearPlayMarks();
    Go(PHASE_ENDPLAY4);
}

// The end of every play: between batters (his turn over) and at the third out, the game not
// over, the computer manager looks at the fielding side's pitcher, who goes when he is spent,
// hurt or the manager's relief decision says so; then the bullpen warms or cools by one play.
// Only here is a pitcher still on the mound looked at: the change at the start of a half-inning
// is for a mound slot a pinch hitter took, so one spent on a third out goes then, and does not
// meet the first batter of his side's next half.
void PhaseEndPlay4() {
    if ((gMatch.plateAppearance || gMatch.outs >= 3) && !FLOW_IsGameOver())
        FLOW_CpuPitchingChange();
    PITCH_BullpenTick();
    gMatch.bullpen.pitcherChanged = 0;
    Go(PHASE_ENDPLAY5);
}

void PhaseEndPlay5() {
    if (!OVERLAY_IsActive(9)) Go(PHASE_ENDPLAY6);
}

void PhaseEndPlay6() {
    if (gMatch.plateAppearance) {
        FLOW_AdvanceOrder();
        RUNNER_PhaseCheck();
        Go(PHASE_NEWBATTER1);
    } else {
        Go(PHASE_SAMEBATTERUP2);
    }
    if (gMatch.outs >= 3 || FLOW_IsGameOver()) Go(PHASE_ENDOFINNING);
}

void PhaseEndOfInning() {
    for (FieldPlayer &p : gMatch.players)
        if (p.idWord & ID_ACTIVE) CTRL_ReleaseFigure(&p);
    gMatch.coaches[0].umpActive = 0;
    OVERLAY_CancelAllButOne();
    const int home = Runs(0), visitors = Runs(1);
    if (FLOW_IsGameOver()) {
        const int w = WinningSide(), l = w ^ 1;
        const int32_t kind = FLOW_PostGameKind(Runs(w), gMatch.tally[w][TALLY_HITS], Runs(l),
                                               gMatch.tally[l][TALLY_HITS]);
        Say(24, "PostGame",
            {GAME_GetSideTeam(0), GAME_GetSideTeam(1), home, visitors, kind, gMatch.innings});
    } else {
        const bool homeBatting = gMatch.battingSideNo == 0;
        const int32_t extra = gMatch.inning == gMatch.innings && homeBatting ? 1 : 0;
        const uint8_t mode = gGameOptions.gameMode;
        int32_t words[4] = {0, 0, 1, 0};
        if (mode == 1) {
            words[0] = 1;
            words[1] = 0;
            words[2] = 1;
        } else if (mode == 6) {
            words[0] = 6;
            words[1] = 1;
            words[2] = 0;
            words[3] = 1;
        }
        const uint32_t competition = FLOW_CompetitionData()->flags;
        const StadiumEnv *env = gMatch.stadiumEnv;
        SOUND_Command(128);
        Say(19, "PlayAfterInningComment",
            {gMatch.inning, gMatch.innings, homeBatting ? 1 : 0, GAME_GetSideTeam(0),
             GAME_GetSideTeam(1), home, visitors, extra, words[0], words[1], words[2], words[3],
             int32_t((competition >> 11) & 3), gGameOptions.skyTime,
             gMatch.windSpeed > kWindy ? 1 : 0, env ? int32_t(env->flags[2]) : 0});
    }
    gMatch.scoreRemark = 1;
    BALL_Stop();
    gMatch.halfInningRuns = 0;
    Go(PHASE_CHANGESIDES);
}

void PhaseChangeSides() {
    gMatch.atBatFlag = 0;
    if (FLOW_IsGameOver()) {
        // The box score shows an "X" for a bottom half the home side never needed.
        gMatch.homeBattedLast = gMatch.battingSideNo == 0 ? 1 : 0;
        for (FigureRecord &u : gMatch.umpires)
            u.umpActive = 0;
        FIG_MoveSideTo(2);
        gMatch.gameOverBanner = 1;
        gMatch.playSettled = 1;
        gMatch.betweenPlays = 0;
        CTRL_ResetForGame();
        PITCH_EndOfGame(FLOW_HomeNotAhead() ? 1 : 0);
        FLOW_CallEventHook(FLOWEVENT_GAMEOVER);
        Go(PHASE_CELEBRATE1);
        DISPLAY_ShowOverlays();
        return;
    }
    if (!gMatch.sideChange) {
        if (!FIG_MoveSideTo(2)) return;
        gMatch.sideChange = 1;
    }
    if (gMatch.figBatter && (gMatch.figBatter->idWord & ID_ACTIVE)) return;
    gMatch.sideChange = 0;
    FLOW_CallEventHook(FLOWEVENT_HALFOVER);
    if (gMatch.battingSideNo == 1) {
        gMatch.battingSideNo = 0;
    } else {
        gMatch.battingSideNo = 1;
        ++gMatch.inning;
        FLOW_CallEventHook(FLOWEVENT_NEWINNING);
    }
    // The stretch comes between the top and the bottom of the seventh.
    Go(gMatch.battingSideNo == 0 && gMatch.inning == 7 ? PHASE_TAKEMEOUT : PHASE_BEGINPLAY1);
}

void PhaseTakeMeOut() {
    Go(PHASE_BEGINPLAY1);
}

void PhaseCelebrate1() {
    CAM_StartOpeningSweep();
    // Fireworks over the outfield from here to the end of the game's display.
    gDrawFireworks = 1;
    const uint8_t mode = gGameOptions.gameMode;
    gMatch.celebrationMode = mode == 0 || mode == 4 || mode == 6 ? 0 : 1;
    const int winner = WinningSide();
    if (mode == 2 || mode == 3 || mode == 4) ENV_SetFlagD4(1);
    if (!FIG_MoveSideTo(winner ^ 1)) return;
    gMatch.gatherPoint = gMatch.battingSideNo == winner
                             ? gMatch.landmarks[LM_BASES]
                             : gMatch.landmarks[int(LM_SPOTS) + int(SLOT_PITCHER)];
    FIELD_SendToSpots(winner);
    Go(PHASE_CELEBRATE2);
}

void PhaseCelebrate2() {
    gMatch.celebrationClock = 0;
    gMatch.celebrationWord = 0;
    Go(PHASE_CELEBRATE3);
}

void PhaseCelebrate3() {
    const int w = WinningSide();
    gMatch.celebrationClock += int32_t(gMatch.steps);
    FLOW_PadSoundCommands(w);
    FIELD_BattingSideIdle(w);
    const bool sidePlays = gMatch.firstSlotOfSide[w] >= 0;
    const bool pressed = sidePlays ? PAD_QuerySide(w, 1, kCelebrationButton) != 0
                                   : PAD_QuerySide(-1, 1, kCelebrationButton) != 0;
    if (gMatch.celebrationClock <= kCelebrationEnd && !pressed) return;
    const uint8_t mode = gGameOptions.gameMode;
    if (mode == 2 || mode == 3) {
        const uint32_t word = FLOW_CompetitionData()->flags;
        const bool finalRound = (word & (1u << 12)) && !(word & (1u << 11));
        if (finalRound && (word & (w == 0 ? 2u : 4u))) {
            PLAY_CelebrationGather(w);
            gMatch.celebrationClock = 0;
        }
    }
    Go(PHASE_ENDOFGAME);
}

void PhaseEndOfGame() {
    if (gMatch.celebrationClock == 0) {
        gMatch.celebrationClock = PLAY_SeriesWinnerCelebration();
        if (gMatch.celebrationClock == 0) return;
    }
    FIG_MoveSideTo(2);
    if (gMatch.gameOverBanner == 0 || gMatch.simulatedGame) gMatch.endCode = ENDCODE_FINISHED;
}

} // namespace atbat
