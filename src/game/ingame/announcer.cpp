#include "game/ingame/announcer.h"

#include <cstring>

#include "game/ingame/comment.h"
#include "game/ingame/overlay.h"
#include "game/ingame/spoken.h"
#include "game/league/gamelineup.h"
#include "game/league/series.h"
#include "game/play/field.h"
#include "game/play/injury.h"
#include "game/play/matchstate.h"

#include "lib/sys/fixmath.h"
#include "lib/sys/timer.h"
#include "lib/sys/util.h"

void (*gAnnouncerObserver)(const PbypEvent &) = nullptr;

namespace {

std::vector<PbypEvent> gLog;
int32_t gPriority = -1;
char gCaption[25] = "";

// The remarks' draws. Their answers go into the game: the pre-pitch remark word is kept in the
// game's state and the catch remark picks the catch's comment. So they come from a stream of
// their own, of the library generator's kind, seeded from the game generator's state when a
// game is set up: the library generator itself also serves the camera and the sound, which a
// game without a display or sound never draws, and two machines of one game, or one game with
// and without a window, must give the same answers.
uint32_t gRemarkState[6];
constexpr uint32_t kRemarkSeedMask = 0x5EA1C0DEu;
int32_t gPhaseAnswer = 0, gCatchAnswer = 0; // tests' answers (0: drawn)

// PBYP_PickPhrase over the list (no history), on the remarks' stream.
int32_t RemarkDraw(const PhraseChoice *choices, int32_t total) {
    uint32_t *was = PBYP_SetPickStream(gRemarkState);
    const int32_t answer = PBYP_PickPhrase(choices, nullptr, total, 0);
    PBYP_SetPickStream(was);
    return answer;
}

// 1: the first play comment; 2: the second and the contact remark; 3: both.
constexpr PhraseChoice kPhraseRemark[] = {{1, 1, 45}, {2, 2, 35}, {3, 3, 20}};
// 1: the catch comment; 2: a routine fly's own comment; 3: the catch comment.
constexpr PhraseChoice kCatchRemark[] = {{1, 1, 60}, {2, 2, 30}, {3, 3, 10}};

int32_t Speak(const char *entry, const int32_t *values, int32_t count);

int32_t Raise(const char *entry, const int32_t *values, int32_t count) {
    PbypEvent e{};
    strprintf(e.entry, "%.24s", entry ? entry : "");
    e.priority = gPriority;
    strprintf(e.caption, "%s", gCaption);
    for (int32_t i = 0; i < count && i < kAnnouncerValues; ++i)
        e.args[e.argc++] = values[i];
    gPriority = -1;
    gCaption[0] = 0;
    if (gLog.size() < kAnnouncerLog) gLog.push_back(e);
    if (gAnnouncerObserver) gAnnouncerObserver(e);
    return Speak(entry, values, count);
}

// The values given to an entry point: those before the first left out.
int32_t RaiseGiven(const char *entry, const int32_t (&values)[kAnnouncerValues]) {
    int32_t count = 0;
    while (count < kAnnouncerValues && values[count] != kNoValue)
        ++count;
    return Raise(entry, values, count);
}

} // namespace

#define ANNOUNCER_DEFINE(name)                                                                     \
    int32_t PBYP_##name(int32_t v0, int32_t v1, int32_t v2, int32_t v3, int32_t v4, int32_t v5,    \
                        int32_t v6, int32_t v7, int32_t v8, int32_t v9, int32_t v10, int32_t v11,  \
                        int32_t v12, int32_t v13, int32_t v14, int32_t v15) {                      \
        return RaiseGiven(#name,                                                                   \
                          {v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15}); \
    }
ANNOUNCER_EVENTS(ANNOUNCER_DEFINE)
#undef ANNOUNCER_DEFINE

int32_t PBYP_CatchRemark(int32_t v0, int32_t v1, int32_t v2, int32_t v3, int32_t v4, int32_t v5,
                         int32_t v6, int32_t v7, int32_t v8, int32_t v9, int32_t v10, int32_t v11,
                         int32_t v12, int32_t v13, int32_t v14, int32_t v15) {
    RaiseGiven("CatchRemark",
               {v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15});
    const int32_t answer = gCatchAnswer ? gCatchAnswer : RemarkDraw(kCatchRemark, 100);
    PBYP_QueuePhrase(-1);
    return answer;
}

int32_t PBYP_PhaseRemark() {
    const int32_t answer = gPhaseAnswer ? gPhaseAnswer : RemarkDraw(kPhraseRemark, 100);
    PBYP_QueuePhrase(-1);
    return answer;
}

void PBYP_SetRemarkAnswers(int32_t phaseRemark, int32_t catchRemark) {
    gPhaseAnswer = phaseRemark >= 1 && phaseRemark <= 3 ? phaseRemark : 0;
    gCatchAnswer = catchRemark >= 1 && catchRemark <= 3 ? catchRemark : 0;
}

void PBYP_SeedRemarks(const uint32_t (&seeds)[6]) {
    for (int i = 0; i < 6; ++i)
        gRemarkState[i] = seeds[i] ^ kRemarkSeedMask;
}

void ANNOUNCER_NotePriority(int32_t priority) {
    gPriority = priority;
}
void ANNOUNCER_NoteCaption(const char *caption) {
    strprintf(gCaption, "%.24s", caption ? caption : "");
}

namespace {

// The entry points by name, for events raised by caption.
struct NamedEntry {
    const char *name;
    int32_t (*raise)(const int32_t (&v)[kAnnouncerValues]);
};
#define ANNOUNCER_ROW(name)                                                                        \
    {#name, [](const int32_t(&v)[kAnnouncerValues]) {                                              \
         return PBYP_##name(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10],     \
                            v[11], v[12], v[13], v[14], v[15]);                                    \
     }},
const NamedEntry kEntries[] = {ANNOUNCER_EVENTS(ANNOUNCER_ROW)};
#undef ANNOUNCER_ROW

bool SameName(const char *a, const char *b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b)) return false;
    return *a == *b;
}

} // namespace

int32_t PBYP_Event(const char *caption, const int32_t *values, int32_t count) {
    if (!values) count = 0;
    if (count > kAnnouncerValues) count = kAnnouncerValues;
    // A caption that names an entry point goes to it (the captions differ in case at times:
    // "NoHomeRun" and "NoHomerun" are one event).
    if (caption) {
        for (const NamedEntry &e : kEntries) {
            if (!SameName(e.name, caption)) continue;
            int32_t v[kAnnouncerValues];
            for (int32_t i = 0; i < kAnnouncerValues; ++i)
                v[i] = i < count ? values[i] : kNoValue;
            return e.raise(v);
        }
    }
    return Raise(caption, values, count);
}

const std::vector<PbypEvent> &PBYP_Events() {
    return gLog;
}
void PBYP_ClearEvents() {
    gLog.clear();
    gPriority = -1;
    gCaption[0] = 0;
}

// ---- the catalogue of events -------------------------------------------------------------------

namespace {

// The events that speak one phrase of their own group, each with its history.
struct PickForm {
    const char *entry;
    CommentGroup group;
};
PickForm gPickForms[] = {
    {"StartGameQuick", {PG_PK_QUICK, 3, {}, false}},
    {"PrePitchBunt4Hit", {PG_PK_BUNT4HIT, 3, {}, false}},
    {"PrePitchSqueezeBunt", {PG_PK_SQUEEZE, 3, {}, false}},
    {"PrePitchSacBunt", {PG_PK_SACBUNT, 3, {}, false}},
    {"PrePitchHitNRun", {PG_PK_HITNRUN, 3, {}, false}},
    {"PrePitchTakePitch", {PG_PK_TAKE, 3, {}, false}},
    {"InARundownComment", {PG_PK_RUNDOWN, 3, {}, false}},
    {"PlayLineDriveOut", {PG_PK_LINEDRIVE, 3, {}, false}},
    {"PlayOutfieldFlyRoutine", {PG_PK_FLY, 3, {}, false}},
    {"PlayOutfieldLineDriveDiving", {PG_PK_DIVING, 3, {}, false}},
    {"PlayDoublePlay", {PG_PK_DOUBLEPLAY, 3, {}, false}},
    {"GoodHittingComment", {PG_PK_GOODHIT, 3, {}, false}},
    {"PostPlayBunt4Hit", {PG_PK_BUNT4HITPOST, 3, {}, false}},
    {"SuggestRelief", {PG_PK_RELIEF, 3, {}, false}},
    {"Longball", {PG_PK_LONGBALL, 4, {}, false}},
    {"RandomScoreComment", {PG_PK_SCOREAFTER, 3, {}, false}},
};

// The game about to be played in its series (0 the first), in the play-offs (mode 2) and a
// series (mode 3); -1 otherwise.
int32_t SeriesGameNow(int32_t mode) {
    if (mode != 2 && mode != 3) return -1;
    const SeriesRecord *r = SERIES_Current();
    return r && SERIES_IsValid(r) ? SERIES_GamesPlayed(r) : -1;
}

// The derby batter's figures before a pitch: s home runs of n balls that counted (his home
// runs and outs), after the figures said before the last pitch (c of e): a pitch taken leaves
// them as they were and nothing is said of them.
int32_t gDerbySaid[2] = {0, 0};
int32_t DerbyStatsNow(int32_t homeRuns, int32_t outs) {
    const int32_t s = homeRuns, n = homeRuns + outs;
    const int32_t c = gDerbySaid[0], e = gDerbySaid[1];
    gDerbySaid[0] = s;
    gDerbySaid[1] = n;
    return PBYP_SayDerbyStats(GAME_FigurePlayerId(gMatch.figBatter), s, n, c, e);
}

// A derby home run as it leaves the park: how far it will land (feet) against the longest of
// the derby so far.
int32_t DerbyRemarkNow() {
    const DerbyBlock &d = gMatch.derby;
    int32_t best = 0;
    for (uint16_t feet : d.longest)
        best = feet > best ? feet : best;
    return PBYP_SayDerbyRemark(GAME_FigurePlayerId(gMatch.figBatter), gMatch.ball.landingDist / 16,
                               best);
}

// A ground ball as it is fielded, by where (feet from home): in front of the mound a slow
// roller (1); charged in front of the infield (0); at the infielders' depth a routine play (3);
// behind it a ball hit hard (2). The play code raises the remark with the fielder alone.
int32_t GroundOutKindNow() {
    const FieldPoint &home = FIELD_BasePoint(0), &at = gMatch.ball.ballPos;
    const int32_t feet = int32_t(vectorlength2d(at.x - home.x, at.z - home.z)) / 16;
    return feet < 70 ? 1 : feet < 110 ? 0 : feet < 150 ? 3 : 2;
}

// A player knocked down, after the play code's injury roll for him: how long he is out, from
// the condition his lineup entry carries (none: he stays in). The play code raises the remark
// with the player's id alone.
int32_t InjuryKindNow(int32_t player) {
    for (const FieldPlayer &p : gMatch.players) {
        if (!p.lineup || GAME_FigurePlayerId(&p) != player) continue;
        if (LINEUP_Condition(*p.lineup) < kFirstInjury) return 0;
        const int32_t days =
            int32_t(LINEUP_ReturnDay(*p.lineup)) - int32_t(gMatch.lineups.seasonDay);
        return days <= 0 ? 0 : days <= 2 ? 1 : days <= 9 ? 2 : days <= 60 ? 3 : 4;
    }
    return 0;
}

// The closing remark's kind by the final score: a rout (4), a close game (1), the losers held
// without a run (3), else the sign-off alone (2).
int32_t ClosingKind(int32_t runsA, int32_t runsB) {
    const int32_t margin = runsA > runsB ? runsA - runsB : runsB - runsA;
    if (margin >= 6) return 4;
    if (margin <= 2) return 1;
    if (runsA == 0 || runsB == 0) return 3;
    return 2;
}

int32_t pickform(const char *entry) {
    for (PickForm &p : gPickForms)
        if (SameName(p.entry, entry)) return COMMENT_SayFrom(p.group), 0;
    return 0;
}

#define PICK(name) [](const int32_t *, int32_t) { return pickform(name); }

const AnnouncerEvent kCatalogue[] = {
    // The game flow raises it with the game mode, the competition's stage and flags, the home
    // and visiting clubs and the home pitcher: the game's number in its series (play-offs and
    // series) is the series record's.
    {"StartGame", "StartGame", 23, "PBYP_SayGameOpening",
     [](const int32_t *v, int32_t given) {
         if (given > 6)
             return PBYP_SayGameOpening(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
         const int32_t game = SeriesGameNow(v[0]);
         return PBYP_SayGameOpening(v[0], v[1], v[2], game, game, v[3], v[4], v[5], 0);
     },
     nullptr},
    {"StartGameQuick", "StartGameQuick", 23, "pick form", PICK("StartGameQuick"), nullptr},
    {"AnnounceBatter", "AnnounceBatter", 1, "PBYP_AnnounceBatterLine",
     [](const int32_t *v, int32_t) { return PBYP_AnnounceBatterLine(v[0], v[1], v[2]); }, nullptr},
    {"SpecialPlayerComment", "SpecialPlayerComment", 26, "PBYP_SaySpecialPlayer",
     [](const int32_t *v, int32_t) { return PBYP_SaySpecialPlayer(v[0]); }, nullptr},
    {"GenericOffenseGood", "GenericOffenseGood", 21, "PBYP_SayGenericOffense",
     [](const int32_t *v, int32_t) { return PBYP_SayGenericOffense(1, v[0]); }, nullptr},
    {"GenericOffenseBad", "GenericOffenseBad", 21, "PBYP_SayGenericOffense",
     [](const int32_t *v, int32_t) { return PBYP_SayGenericOffense(0, v[0]); }, nullptr},
    {"HitSpecificPitchNewBatter", "HitSpecificPitch", 21, "PBYP_SayPitchTypeNewBatter",
     [](const int32_t *v, int32_t) { return PBYP_SayPitchTypeNewBatter(v[0]); }, nullptr},
    {"StadiumInfo", "StadiumInfo", 22, "PBYP_SayStadiumInfo",
     [](const int32_t *v, int32_t) { return PBYP_SayStadiumInfo(v[0]); }, nullptr},
    {"WeatherComment", "WeatherComment", 21, "PBYP_SayWeather",
     [](const int32_t *v, int32_t) { return PBYP_SayWeather(v[0]); }, nullptr},
    {"StadiumCrowdComment", "StadiumCrowdComment", 21, "PBYP_SayCrowd",
     [](const int32_t *v, int32_t) { return PBYP_SayCrowd(v[0], v[1]); }, nullptr},
    {"Sponsor", "Sponsor", 21, "PBYP_SaySponsor",
     [](const int32_t *v, int32_t) { return PBYP_SaySponsor(v[0], v[1], v[2], v[3]); }, nullptr},
    {"ByDev", "ByDev", 21, "phrase 9,025 and an entry of its list",
     [](const int32_t *v, int32_t) {
         if (PHRASE_Number(PG_CREDITS, v[0]) < 0) return 0;
         PBYP_QueuePhrase(PHRASE_Number(PG_BYDEV, 0));
         COMMENT_Say(PG_CREDITS, v[0]);
         return 0;
     },
     nullptr},
    {"PrePitchBunt4Hit", "PrePitchBunt4Hit", 2, "pick form", PICK("PrePitchBunt4Hit"), nullptr},
    {"PrePitchSqueezeBunt", "PrePitchSqueezeBunt", 2, "pick form", PICK("PrePitchSqueezeBunt"),
     nullptr},
    {"PrePitchSacBunt", "PrePitchSacBunt", 2, "pick form", PICK("PrePitchSacBunt"), nullptr},
    {"PrePitchMoveRunner", "PrePitchMoveRunner", 2, "PBYP_SayMoveRunner",
     [](const int32_t *v, int32_t) { return PBYP_SayMoveRunner(v[0], v[1], v[2], v[3]); }, nullptr},
    {"PrePitchHitNRun", "PrePitchHitNRun", 2, "pick form", PICK("PrePitchHitNRun"), nullptr},
    {"PrePitchSacFly", "PrePitchSacFly", 2, "PBYP_SaySacFly",
     [](const int32_t *, int32_t) { return PBYP_SaySacFly(); }, nullptr},
    {"PrePitchIntentionalWalk", "PrePitchIntentionalWalk", 2, "PBYP_SayIntentionalWalk",
     [](const int32_t *v, int32_t) { return PBYP_SayIntentionalWalk(v[0]); }, nullptr},
    {"PrePitchTakePitch", "PrePitchTakePitch", 2, "pick form", PICK("PrePitchTakePitch"), nullptr},
    {"PickoffAttemptComment", "PickoffAttemptComment", 2, "PBYP_SayPickoffAttempt",
     [](const int32_t *v, int32_t) { return PBYP_SayPickoffAttempt(v[0], v[1]); },
     [](const int32_t *v, int32_t) { PBYP_SayPlayerPhrase(v[2], v[3], v[4]); }},
    {"ActiveStealComment", "ActiveStealComment", 2, "PBYP_SayActiveSteal",
     [](const int32_t *, int32_t) { return PBYP_SayActiveSteal(); }, nullptr},
    {"NonhitPlay", "NonhitPlay", 4, "PBYP_SayNonhitPlay",
     [](const int32_t *v, int32_t) {
         return PBYP_SayNonhitPlay(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
     },
     nullptr},
    {"AnnounceBunt", "AnnounceBunt", 3, "PBYP_SayBunt",
     [](const int32_t *v, int32_t) { return PBYP_SayBunt(v[0], v[1], v[2]); }, nullptr},
    {"RandomScoreComment", "RandomScoreComment", 5, "PBYP_SayScoreRemark",
     [](const int32_t *v, int32_t) { return PBYP_SayScoreRemark(v[0], v[1]); },
     [](const int32_t *, int32_t first) {
         if (first) pickform("RandomScoreComment");
     }},
    // Before a batter the game flow raises it with the last marked play's state alone: the
    // new batter's form, which reads its kind first.
    {"HitSpecificPitch", "HitSpecificPitch", 6, "PBYP_SayPitchType",
     [](const int32_t *v, int32_t given) {
         return given == 1 ? PBYP_SayPitchTypeNewBatter(v[0]) : PBYP_SayPitchType(v[0], v[1]);
     },
     nullptr},
    {"HitSpecificPitchFollowUp", "", kDefaultPriority, "PBYP_SayPitchFollowUp",
     [](const int32_t *, int32_t) { return PBYP_SayPitchFollowUp(); }, nullptr},
    {"Longball", "Longball", 6, "pick form", PICK("Longball"), nullptr},
    {"FoulBall", "FoulBall", 8, "PBYP_SayFoulBall",
     [](const int32_t *, int32_t) { return PBYP_SayFoulBall(); }, nullptr},
    {"NoHomerun", "NoHomerun", 8, "PBYP_SayNoHomerun",
     [](const int32_t *, int32_t) { return PBYP_SayNoHomerun(); }, nullptr},
    {"DropPlayByPlay", "DropPlayByPlay", 8, "PBYP_SayDrop",
     [](const int32_t *v, int32_t) { return PBYP_SayDrop(v[0], v[1]); }, nullptr},
    // Raised with the fielder alone, or with the catch's kind first and the fielder third.
    {"CatchPlayByPlay", "CatchPlayByPlay", 15, "PBYP_SayCatch",
     [](const int32_t *v, int32_t given) {
         return given == 1 ? PBYP_SayCatch(0, 1, v[0]) : PBYP_SayCatch(v[0], v[1], v[2]);
     },
     nullptr},
    {"PlayLineDriveOut", "PlayLineDriveOut", 15, "pick form", PICK("PlayLineDriveOut"), nullptr},
    {"PlayOutfieldFlyRoutine", "PlayOutfieldFlyRoutine", 15, "pick form",
     PICK("PlayOutfieldFlyRoutine"), nullptr},
    {"PlayOutfieldLineDriveDiving", "PlayOutfieldLineDriveDiving", 15, "pick form",
     PICK("PlayOutfieldLineDriveDiving"), nullptr},
    // The play code raises it with the fielder's id: the kind is read from where he fields it.
    {"PlayGroundOut", "PlayGroundOut", 15, "PBYP_SayGroundOut",
     [](const int32_t *, int32_t) { return PBYP_SayGroundOut(GroundOutKindNow()); }, nullptr},
    {"ThrowPlayByPlay", "ThrowPlayByPlay", 9, "PBYP_SayThrow",
     [](const int32_t *v, int32_t) { return PBYP_SayThrow(v[0]); }, nullptr},
    // The play code raises it with the call alone (2 close, 1 not): the fielder is not known,
    // so no one is named.
    {"TagPlayByPlay", "TagPlayByPlay", 9, "PBYP_SayTag",
     [](const int32_t *v, int32_t given) {
         return given < 3 ? PBYP_SayTag(v[0], 1, 0) : PBYP_SayTag(v[0], v[1], v[2]);
     },
     nullptr},
    {"PickoffSuccessfulComment", "PickoffSuccessfulComment", 9, "PBYP_SayPickoffSuccess",
     [](const int32_t *, int32_t) { return PBYP_SayPickoffSuccess(); }, nullptr},
    {"InARundownComment", "InARundownComment", 9, "pick form", PICK("InARundownComment"), nullptr},
    {"PlayCollisionComment", "PlayCollisionComment", 10, "PBYP_SayCollision",
     [](const int32_t *, int32_t) { return PBYP_SayCollision(); }, nullptr},
    // The play code raises it with the player knocked down: how long he is out is his lineup
    // entry's.
    {"InjuryDuration", "InjuryDuration", 9, "PBYP_SayInjuryDuration",
     [](const int32_t *v, int32_t) { return PBYP_SayInjuryDuration(InjuryKindNow(v[0])); },
     nullptr},
    {"Homerun", "Homerun", 11, "PBYP_SayHomerun",
     [](const int32_t *v, int32_t) { return PBYP_SayHomerun(v[0]); }, nullptr},
    {"PlayHomerComment", "PlayHomerComment", 12, "PBYP_SayHomer",
     [](const int32_t *v, int32_t) { return PBYP_SayHomer(v[0]); }, nullptr},
    {"RunnerScores", "RunnerScores", 14, "PBYP_SayRunnerScores",
     [](const int32_t *, int32_t) { return PBYP_SayRunnerScores(); }, nullptr},
    {"PlayHitComment", "PlayHitComment", 12, "PBYP_SayHitComment",
     [](const int32_t *v, int32_t) {
         return PBYP_SayHitComment(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
     },
     nullptr},
    // Raised with the errors' count and the fielder.
    {"PlayErrorComment", "PlayErrorComment", 12, "PBYP_SayErrorRemark",
     [](const int32_t *v, int32_t) { return PBYP_SayErrorRemark(v[0], v[1], v[2]); },
     [](const int32_t *v, int32_t) { PBYP_SayTallyAndName(v[0], 0, v[1]); }},
    {"PlayBuntComment", "PlayBuntComment", 12, "phrase 0, or its one phrase",
     [](const int32_t *v, int32_t) {
         if (v[0])
             PBYP_QueuePhrase(0);
         else
             COMMENT_Say(PG_PB_FIXED, 0);
         return 0;
     },
     nullptr},
    {"PlayDoublePlay", "PlayDoublePlay", 12, "pick form", PICK("PlayDoublePlay"), nullptr},
    {"PlayThreeOuts", "PlayVarnoby", 12, "PBYP_SayThreeOuts",
     [](const int32_t *, int32_t) { return PBYP_SayThreeOuts(); }, nullptr},
    {"DoublePlay", "DoublePlay", 16, "PBYP_SayDoublePlay",
     [](const int32_t *v, int32_t) {
         return PBYP_SayDoublePlay(v[0], v[1], v[2], v[3], v[4], v[5]);
     },
     nullptr},
    {"PlaySingleOffensive", "PlaySingleOffensive", 16, "PBYP_SaySingle",
     [](const int32_t *v, int32_t) { return PBYP_SaySingle(v[0], v[1], v[2]); },
     [](const int32_t *, int32_t id) {
         if (id > 0) PBYP_SayPlayerName(id, 1);
     }},
    {"PlayDoubleComment", "PlayDoubleComment", 16, "PBYP_SayDouble",
     [](const int32_t *v, int32_t) { return PBYP_SayDouble(v[1], v[2]); }, nullptr},
    {"PlayTripleComment", "PlayTripleComment", 16, "PBYP_SayTriple",
     [](const int32_t *, int32_t) { return PBYP_SayTriple(); }, nullptr},
    {"GoodHittingComment", "GoodHittingComment", 16, "pick form", PICK("GoodHittingComment"),
     nullptr},
    {"GoodPlayExecutionComment", "GoodPlayExecutionComment", 17, "PBYP_SayGoodExecution",
     [](const int32_t *v, int32_t) { return PBYP_SayGoodExecution(v[0]); }, nullptr},
    {"PostPlayHitNRun", "PostPlayHitNRun", 16, "PBYP_SayPostHitNRun",
     [](const int32_t *, int32_t) { return PBYP_SayPostHitNRun(); }, nullptr},
    {"PostPlaySacFlyScore", "PostPlaySacFlyScore", 16, "PBYP_SayPostSacFlyScore",
     [](const int32_t *, int32_t) { return PBYP_SayPostSacFlyScore(); }, nullptr},
    {"PostPlaySacFlyNoScore", "PostPlaySacFlyNoScore", 16, "PBYP_SayPostSacFlyNoScore",
     [](const int32_t *, int32_t) { return PBYP_SayPostSacFlyNoScore(); }, nullptr},
    {"PostPlaySacBunt", "PostPlaySacBunt", 16, "PBYP_SayPostSacBunt",
     [](const int32_t *, int32_t) { return PBYP_SayPostSacBunt(); }, nullptr},
    {"PostPlayBunt4Hit", "PostPlayBunt4Hit", 16, "pick form", PICK("PostPlayBunt4Hit"), nullptr},
    // Raised with the kind (0 a base stolen, 1 caught stealing; 2 and 3 the same for the runner
    // of a rundown), the runner, his stolen bases and times caught this season, and the inning:
    // the runner is named with the count of what he just did.
    {"StealColor", "StealColor", 16, "PBYP_SayCountAndName",
     [](const int32_t *v, int32_t) {
         const bool stole = (v[0] & 1) == 0;
         return PBYP_SayCountAndName(v[1], stole ? v[2] : v[3], stole ? 1 : 0);
     },
     nullptr},
    {"SuggestRelief", "SuggestRelief", 17, "pick form between phrase 0s",
     [](const int32_t *, int32_t) {
         PBYP_QueuePhrase(0);
         pickform("SuggestRelief");
         PBYP_QueuePhrase(0);
         return 0;
     },
     nullptr},
    {"PlayOutsAndRunners", "PlayOutsAndRunners", 13, "PBYP_SayOutsAndRunners",
     [](const int32_t *v, int32_t) { return PBYP_SayOutsAndRunners(v[0], v[1], v[2], v[3]); },
     nullptr},
    // Raised at every third out with the runners left on first, second and third, the batting
    // side, the batter's mark and whether the game is over.
    {"PlayLastOutComment", "PlayLastOutComment", 13, "PBYP_SayLastOut",
     [](const int32_t *v, int32_t) { return PBYP_SayLastOut(v[0], v[1], v[2], v[5]); },
     nullptr},
    {"PlayAfterInningComment", "PlayAfterInningComment", 19, "PBYP_SayAfterInning",
     [](const int32_t *v, int32_t) { return PBYP_SayAfterInning(v); }, nullptr},
    // The game flow raises it with the home club, the visitors, their runs, the kind of game and
    // the innings scheduled: the closing remark is said after a game of five innings or more,
    // its kind from the final score.
    {"PostGame", "PostGame", 24, "PBYP_SayFinalScore",
     [](const int32_t *v, int32_t given) {
         if (given > 6) return PBYP_SayFinalScore(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
         return PBYP_SayFinalScore(v[0], v[1], v[2], v[3], v[4], ClosingKind(v[2], v[3]), v[5]);
     },
     nullptr},
    {"SeriesWinners", "SeriesWinners", 24, "the champions' phrase of the team",
     [](const int32_t *v, int32_t) {
         const int32_t n = PBYP_TeamPhraseIndex(v[0]);
         if (n >= 0 && n <= 30) COMMENT_Say(PG_SERIES, n);
         return 0;
     },
     nullptr},
    {"SeriesWinnerPlayer", "SeriesWinnerPlayer", 24, "PBYP_SayPositionAndName",
     [](const int32_t *v, int32_t) { return PBYP_SayPositionAndName(v[0]); }, nullptr},
    {"DerbyIntroPlay", "DerbyIntroPlay", 23, "PBYP_SayDerbyIntro",
     [](const int32_t *, int32_t) { return PBYP_SayDerbyIntro(); }, nullptr},
    {"AnnounceDerbyBatter", "AnnounceDerbyBatter", 1, "PBYP_SayDerbyBatter",
     [](const int32_t *v, int32_t) { return PBYP_SayDerbyBatter(v[0]); }, nullptr},
    // The derby raises it before each pitch with the batter's home runs and outs alone.
    {"DerbyStats", "DerbyStats", 2, "PBYP_SayDerbyStats",
     [](const int32_t *v, int32_t given) {
         return given <= 2 ? DerbyStatsNow(v[0], v[1])
                           : PBYP_SayDerbyStats(v[0], v[1], v[2], v[3], v[4]);
     },
     nullptr},
    // The derby raises it with no values as the ball leaves the park.
    {"HomeRunDerbyComment", "HomeRunDerbyComment", 8, "PBYP_SayDerbyRemark",
     [](const int32_t *v, int32_t given) {
         return given == 0 ? DerbyRemarkNow() : PBYP_SayDerbyRemark(v[0], v[1], v[2]);
     },
     nullptr},
    {"SubstitutionIntro", "", kDefaultPriority, "PBYP_SaySubstitutionIntro",
     [](const int32_t *, int32_t) { return PBYP_SaySubstitutionIntro(); }, nullptr},
    {"SubstitutionPlayer", "", kDefaultPriority, "PBYP_SaySubstitution",
     [](const int32_t *v, int32_t) { return PBYP_SaySubstitution(v[0]); }, nullptr},
    {"InjuryCall", "", kDefaultPriority, "PBYP_SayInjury",
     [](const int32_t *v, int32_t) { return PBYP_SayInjury(v[0]); }, nullptr},
};
#undef PICK

int32_t Speak(const char *entry, const int32_t *values, int32_t count) {
    const AnnouncerEvent *e = PBYP_FindEvent(entry);
    if (!e) return 0;
    // Values not given count as 0.
    int32_t v[kAnnouncerValues] = {};
    for (int32_t i = 0; i < count && i < kAnnouncerValues; ++i)
        v[i] = values[i] == kNoValue ? 0 : values[i];
    const int32_t result = e->say(v, count);
    PBYP_QueuePhrase(-1);
    if (e->second) {
        e->second(v, result);
        PBYP_QueuePhrase(-1);
    }
    return result;
}

} // namespace

const AnnouncerEvent *PBYP_EventCatalogue(int32_t *count) {
    if (count) *count = int32_t(std::size(kCatalogue));
    return kCatalogue;
}

const AnnouncerEvent *PBYP_FindEvent(const char *name) {
    if (!name) return nullptr;
    // Entry names first: a caption may be shared ("HitSpecificPitch").
    for (const AnnouncerEvent &e : kCatalogue)
        if (SameName(e.entry, name)) return &e;
    for (const AnnouncerEvent &e : kCatalogue)
        if (e.caption[0] && SameName(e.caption, name)) return &e;
    return nullptr;
}
