// The announcer's comment builders: what to say about a pitch, a play or the game, drawn from
// the builders' phrase groups (phrasecatalog.h) and queued in speaking order. The event that
// runs a builder closes the utterance; a builder never does. Builders return 0 unless their
// comment says otherwise.
//
// Every index a builder takes from the game (a result code, a count, a team number) is checked
// against its table: an index outside it says nothing for that remark.
//
// Main thread only. Draws come from the library's generator, never the game's.
#pragma once

#include <cstdint>

#include "game/ingame/phrasecatalog.h"
#include "game/ingame/phrasepick.h"

// ---- drawing and saying ------------------------------------------------------------------------

// One of a builder's groups with its history (L 0: none). The history is emptied on first use.
struct CommentGroup {
    PhraseGroupId group;
    int32_t L;
    PhraseHistory history;
    bool ready;
};
// A weighted list of a builder's own with its history.
struct CommentList {
    const PhraseChoice *choices;
    int32_t count;
    int32_t L;
    PhraseHistory history;
    bool ready;
};

// Queues entry i of a group; false (and nothing queued) when i is outside it.
bool COMMENT_Say(int32_t group, int32_t i);
// Draws an entry of the group, queues it and returns its index.
int32_t COMMENT_SayFrom(CommentGroup &g);
// Draws an entry of the group without queueing it.
int32_t COMMENT_Draw(CommentGroup &g);
// Draws a value of the list.
int32_t COMMENT_Pick(CommentList &list);
// A weighted yes or no: 1 with weight yes against no.
int32_t COMMENT_Chance(int32_t no, int32_t yes);
// A coin flip: 0 or 1.
int32_t COMMENT_Coin();
// A uniform value 0..n.
int32_t COMMENT_Uniform(int32_t n);
// Makes the next n draws of the builders give these values in order (tests: a draw's outcome
// without searching for a seed). Histories are left as they are while a script runs.
void COMMENT_ScriptDraws(const int32_t *values, int32_t n);

// What the pitch just seen was, as the pitch comment reads it: -1 none; 0 taken for a ball,
// 1 taken for a strike, 2 swung at; plus 4 when the ball was fouled off.
int32_t PBYP_PitchOutcome();

// ---- the builders ------------------------------------------------------------------------------

int32_t PBYP_SayNonhitPlay(int32_t batter, int32_t pitcher, int32_t playState, int32_t locationCode,
                           int32_t balls, int32_t strikes, int32_t callKind, int32_t swingSide,
                           int32_t extraFlag);
// Empties the follow-up remark's history (a batter argument below 0 does the same).
void PBYP_ClearFollowUp();
// Called with each follow-up remark of the pitch comment: its case (0..7) and whether it said
// anything beyond its leading 0; null for none.
extern void (*gFollowUpObserver)(int32_t which, bool spoke);

int32_t PBYP_SayGameOpening(int32_t mode, int32_t round, int32_t flag, int32_t game, int32_t number,
                            int32_t teamA, int32_t teamB, int32_t player, int32_t playerFlag);
int32_t PBYP_AnnounceBatterLine(int32_t batter, int32_t team, int32_t teamFlag);
int32_t PBYP_SayDerbyBatter(int32_t batter);
int32_t PBYP_SayDerbyStats(int32_t id, int32_t s, int32_t n, int32_t c, int32_t e);
int32_t PBYP_SayDerbyIntro();
int32_t PBYP_SayDerbyRemark(int32_t batter, int32_t distance, int32_t best);
int32_t PBYP_SayPickoffAttempt(int32_t p, int32_t q);
int32_t PBYP_SayPickoffSuccess();
int32_t PBYP_SayHomerun(int32_t flag);
int32_t PBYP_SayNoHomerun();
int32_t PBYP_SayCatch(int32_t a, int32_t b, int32_t fielder);
int32_t PBYP_SayDrop(int32_t fielder, int32_t kind);
int32_t PBYP_SayTag(int32_t entry, int32_t kind, int32_t fielder);
int32_t PBYP_SayThrow(int32_t base);
int32_t PBYP_SayFoulBall();
int32_t PBYP_SayPitchFollowUp();
int32_t PBYP_SayPitchType(int32_t batter, int32_t kind);
int32_t PBYP_SayPitchTypeNewBatter(int32_t kind);
int32_t PBYP_SayHitComment(int32_t flag, int32_t batter, int32_t playState, int32_t team,
                           int32_t hit, int32_t r, int32_t more);
int32_t PBYP_SayBunt(int32_t kind, int32_t named, int32_t batter);
int32_t PBYP_SayErrorRemark(int32_t kind, int32_t fielder, int32_t named);
int32_t PBYP_SayOutsAndRunners(int32_t outs, int32_t b1, int32_t b2, int32_t b3);
int32_t PBYP_SayThreeOuts();
int32_t PBYP_SayLastOut(int32_t x, int32_t y, int32_t z, int32_t over);
int32_t PBYP_SayCollision();
int32_t PBYP_SayStadiumInfo(int32_t stadium);
int32_t PBYP_SayCrowd(int32_t stadium, int32_t kind);
int32_t PBYP_SayWeather(int32_t kind);
int32_t PBYP_SayActiveSteal();
int32_t PBYP_SayRunnerScores();
int32_t PBYP_SayIntentionalWalk(int32_t flag);
int32_t PBYP_SayMoveRunner(int32_t a, int32_t b, int32_t c, int32_t d);
int32_t PBYP_SaySacFly();
int32_t PBYP_SayPostSacBunt();
int32_t PBYP_SayPostHitNRun();
int32_t PBYP_SayPostSacFlyScore();
int32_t PBYP_SayPostSacFlyNoScore();
// The player id whose name the single's second utterance says (0: none).
int32_t PBYP_SaySingle(int32_t a, int32_t b, int32_t batter);
int32_t PBYP_SayDouble(int32_t wall, int32_t extra);
int32_t PBYP_SayTriple();
int32_t PBYP_SayHomer(int32_t kind);
int32_t PBYP_SayGoodExecution(int32_t flag);
int32_t PBYP_SaySpecialPlayer(int32_t id);
int32_t PBYP_SayDoublePlay(int32_t a, int32_t b, int32_t c, int32_t u, int32_t v, int32_t w);
int32_t PBYP_SayGroundOut(int32_t kind);
int32_t PBYP_SayInjuryDuration(int32_t kind);
int32_t PBYP_SayAfterInning(const int32_t *v); // the sixteen values of the event
int32_t PBYP_SaySponsor(int32_t team, int32_t value, int32_t b, int32_t c);
int32_t PBYP_SayGenericOffense(int32_t good, int32_t flag);
int32_t PBYP_SaySubstitutionIntro();
int32_t PBYP_SaySubstitution(int32_t player);
int32_t PBYP_SayInjury(int32_t player);
