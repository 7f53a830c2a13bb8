// The play-by-play announcer as the game's states and the play code call it: a priority and a
// caption, then one of the event entry points below with the values of the situation.
//
// Each event runs its comment builder (comment.h) over its values (those not given count as 0),
// closes the utterance, and returns the builder's result; a two-part event then queues its
// second utterance, which carries the default priority and no caption. Every event is also kept,
// in order, with the priority and caption set before it and the values it was given, so that
// tests read what was raised. The speech itself (queue, player) is in speech.h.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/ingame/speech.h"

// An event entry point's values: up to kAnnouncerValues whole numbers, those not given left out.
constexpr int32_t kNoValue = INT32_MIN;
constexpr int kAnnouncerValues = 16;
#define ANNOUNCER_VALUES                                                                           \
    int32_t v0 = kNoValue, int32_t v1 = kNoValue, int32_t v2 = kNoValue, int32_t v3 = kNoValue,    \
            int32_t v4 = kNoValue, int32_t v5 = kNoValue, int32_t v6 = kNoValue,                   \
            int32_t v7 = kNoValue, int32_t v8 = kNoValue, int32_t v9 = kNoValue,                   \
            int32_t v10 = kNoValue, int32_t v11 = kNoValue, int32_t v12 = kNoValue,                \
            int32_t v13 = kNoValue, int32_t v14 = kNoValue, int32_t v15 = kNoValue

// The event entry points, one per caption: PBYP_StartGame for "StartGame", and so on.
#define ANNOUNCER_EVENTS(X)                                                                        \
    X(ActiveStealComment)                                                                          \
    X(AnnounceBatter)                                                                              \
    X(AnnounceBunt)                                                                                \
    X(AnnounceDerbyBatter) X(ByDev) X(CatchPlayByPlay) X(DerbyIntroPlay) X(DerbyStats) X(          \
        DoublePlay) X(DropPlayByPlay) X(FoulBall) X(GenericOffenseBad) X(GenericOffenseGood)       \
        X(GoodHittingComment) X(GoodPlayExecutionComment) X(HitSpecificPitch) X(                   \
            HitSpecificPitchFollowUp) X(HitSpecificPitchNewBatter) X(HomeRunDerbyComment)          \
            X(Homerun) X(InARundownComment) X(InjuryDuration) X(Longball) X(NoHomerun) X(          \
                NonhitPlay) X(PickoffAttemptComment) X(PickoffSuccessfulComment)                   \
                X(PlayAfterInningComment) X(PlayBuntComment) X(PlayCollisionComment) X(            \
                    PlayDoubleComment) X(PlayDoublePlay) X(PlayErrorComment) X(PlayGroundOut)      \
                    X(PlayHitComment) X(PlayHomerComment) X(PlayLastOutComment) X(                 \
                        PlayLineDriveOut) X(PlayOutfieldFlyRoutine) X(PlayOutfieldLineDriveDiving) \
                        X(PlayOutsAndRunners) X(PlaySingleOffensive) X(PlayThreeOuts) X(           \
                            PlayTripleComment) X(PostGame) X(PostPlayBunt4Hit) X(PostPlayHitNRun)  \
                            X(PostPlaySacBunt) X(PostPlaySacFlyNoScore) X(PostPlaySacFlyScore)     \
                                X(PrePitchBunt4Hit) X(PrePitchHitNRun) X(PrePitchIntentionalWalk)  \
                                    X(PrePitchMoveRunner) X(PrePitchSacBunt) X(PrePitchSacFly)     \
                                        X(PrePitchSqueezeBunt) X(PrePitchTakePitch)                \
                                            X(RandomScoreComment) X(RunnerScores) X(               \
                                                SpecialPlayerComment) X(Sponsor)                   \
                                                X(StadiumCrowdComment) X(StadiumInfo) X(StartGame) \
                                                    X(StartGameQuick) X(StealColor)                \
                                                        X(SuggestRelief) X(TagPlayByPlay)          \
                                                            X(ThrowPlayByPlay) X(WeatherComment)   \
                                                                X(SeriesWinnerPlayer)              \
                                                                    X(SeriesWinners)               \
                                                                        X(SubstitutionIntro)       \
                                                                            X(SubstitutionPlayer)  \
                                                                                X(InjuryCall)

#define ANNOUNCER_DECLARE(name) int32_t PBYP_##name(ANNOUNCER_VALUES);
ANNOUNCER_EVENTS(ANNOUNCER_DECLARE)
#undef ANNOUNCER_DECLARE

// The remark before a pitch: bit 0 allows the first play comment, bit 1 the second and the
// remark at contact. 1, 2 or 3 drawn with weights 45, 35 and 20; it queues no phrase and ends
// the utterance.
int32_t PBYP_PhaseRemark();
// The remark on a catch: bit 0 say "CatchPlayByPlay", bit 1 the catch was routine. 1, 2 or 3
// drawn with weights 60, 30 and 10; it queues no phrase and ends the utterance.
int32_t PBYP_CatchRemark(ANNOUNCER_VALUES);
// Starts the two remarks' draws for a game from six words (PBYP_Init gives the game generator's
// state as the game is set up): they have a stream of their own, so every machine and every
// showing of a seeded game draws the same answers, whatever else draws from the library
// generator.
void PBYP_SeedRemarks(const uint32_t (&seeds)[6]);
// Tests: answers 1..3 given to the remarks in place of their draws (0: drawn, as in a game).
void PBYP_SetRemarkAnswers(int32_t phaseRemark, int32_t catchRemark);
// 1 from the second inning on when the pitcher has faced at least 4 batters and (2 x home runs
// + hits) x 1000 / batters faced is at least 400; else 0.
int32_t PBYP_FielderPositionInfo();
// An event by its caption, with its values: the states' one way in for events the entry
// points above do not name.
int32_t PBYP_Event(const char *caption, const int32_t *values, int32_t count);

// The catalogue of events: the entry point, the caption and priority its raising code sets
// before it, and what it says.
struct AnnouncerEvent {
    const char *entry;   // the entry point's name without PBYP_
    const char *caption; // "" for a caller that sets none
    int32_t priority;    // the default 27 for a caller that sets none
    const char *builder; // the builder's name, or how the event speaks without one
    // Says the event's first utterance from its values (all kAnnouncerValues of them).
    int32_t (*say)(const int32_t *v, int32_t given);
    // The second utterance of a two-part event (null: none), given the first's result.
    void (*second)(const int32_t *v, int32_t first);
};
// The catalogue and its length.
const AnnouncerEvent *PBYP_EventCatalogue(int32_t *count);
// The catalogue entry that an entry name or a caption (case aside) names; null for none.
const AnnouncerEvent *PBYP_FindEvent(const char *name);

// One event as it was raised.
struct PbypEvent {
    char entry[25];   // the entry point's name without PBYP_ ("StartGame"), or the caption
                      // given to PBYP_Event
    int32_t priority; // the priority set before it (-1 none)
    char caption[25]; // the caption set before it ("" none)
    int32_t argc;     // values given
    int32_t args[kAnnouncerValues];
};
constexpr size_t kAnnouncerLog = 65536;

// The events since PBYP_ClearEvents or the game's PBYP_Init, oldest first (at most
// kAnnouncerLog; later ones are dropped). An event takes the priority and caption set last and
// clears them, so each event shows what was set for it alone.
const std::vector<PbypEvent> &PBYP_Events();
void PBYP_ClearEvents();
// Called with every event as it is raised, null for none.
extern void (*gAnnouncerObserver)(const PbypEvent &event);
// What the speech's priority and caption setters were given, for the next event's record.
void ANNOUNCER_NotePriority(int32_t priority);
void ANNOUNCER_NoteCaption(const char *caption);
