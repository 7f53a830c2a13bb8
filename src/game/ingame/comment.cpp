// The comment builders of plays and situations, and the draws all builders share.
#include "game/ingame/comment.h"

#include <algorithm>

#include "game/ingame/speech.h"
#include "game/ingame/spoken.h"
#include "game/play/matchstate.h"

namespace {

// Scripted answers for the draws, consumed front to back by pick and COMMENT_Uniform before either
// turns to the generator. gScriptAt is the next answer to hand out; once it reaches gScriptCount,
// draws are random again.
int32_t gScript[64];
int32_t gScriptCount = 0, gScriptAt = 0;

// Hands over the next scripted answer as it stands, with no check against the range of the draw
// that asks. A script therefore has to follow the exact order of draws, including those that only
// choose a branch.
bool scripted(int32_t &value) {
    if (gScriptAt >= gScriptCount) return false;
    value = gScript[gScriptAt++];
    return true;
}

// The one way into the weighted draw for groups, lists and chances. A scripted answer returns
// before PBYP_PickPhrase is reached, so it leaves the history untouched. Each choice is a first
// entry, a last entry and a weight.
int32_t pick(const PhraseChoice *choices, int32_t count, PhraseHistory *history, int32_t L) {
    int32_t v;
    if (scripted(v)) return v;
    return PBYP_PickPhrase(choices, history, PhraseTotal(choices, count), L);
}

// A group starts with ready false and an empty history; COMMENT_Draw clears the history on first
// use. Nothing here sets ready back, so a group's history carries on from one utterance to the
// next.
#define GROUP(name, id, L)                                                                         \
    CommentGroup name {                                                                            \
        PG_##id, L, {}, false                                                                      \
    }

} // namespace

// Replaces the whole script and restarts it from the first value. More than 64 values are cut to
// 64; zero or a negative n leaves an empty script, which returns the draws to the generator
// without reading values.
void COMMENT_ScriptDraws(const int32_t *values, int32_t n) {
    gScriptCount = std::clamp(n, 0, int32_t(std::size(gScript)));
    gScriptAt = 0;
    for (int32_t i = 0; i < gScriptCount; ++i)
        gScript[i] = values[i];
}

// Turns an entry's place within its group into a phrase number and queues it. A negative number
// queues nothing and gives false; the builders below ignore that result, so such an entry is
// passed over in silence.
bool COMMENT_Say(int32_t group, int32_t i) {
    const int32_t p = PHRASE_Number(group, i);
    if (p < 0) return false;
    PBYP_QueuePhrase(p);
    return true;
}

// Draws an entry of the group without saying it. The history must be cleared before the first
// pick, hence the ready test at the top. With L at 0 no history is passed at all.
int32_t COMMENT_Draw(CommentGroup &g) {
    if (!g.ready) {
        PBYP_ClearHistory(&g.history, g.L);
        g.ready = true;
    }
    // One range over the whole group with a single weight: 24 phrases give entries 0 to 23. The
    // last entry is inclusive, so count itself must not be used here.
    const PhraseChoice all = {0, int16_t(kPhraseGroups[g.group].count - 1), 1};
    return pick(&all, 1, g.L > 0 ? &g.history : nullptr, g.L);
}

// Returns the entry drawn, whether or not a phrase was queued for it. PBYP_SayHitComment relies on
// this to decide if a player's name fits after the phrase.
int32_t COMMENT_SayFrom(CommentGroup &g) {
    const int32_t i = COMMENT_Draw(g);
    COMMENT_Say(g.group, i);
    return i;
}

// Like COMMENT_Draw, but over a list's own ranges and weights. The result is a bare value that the
// caller interprets: an entry of some group, a table number or an offset.
int32_t COMMENT_Pick(CommentList &list) {
    if (!list.ready) {
        PBYP_ClearHistory(&list.history, list.L);
        list.ready = true;
    }
    return pick(list.choices, list.count, list.L > 0 ? &list.history : nullptr, list.L);
}

// Gives 1 with weight yes and 0 with weight no, so (3, 1) is 1 in one case of four and (1, 11) in
// eleven of twelve. It keeps no history, so the same answer may come up repeatedly.
int32_t COMMENT_Chance(int32_t no, int32_t yes) {
    const PhraseChoice c[2] = {{0, 0, int16_t(no)}, {1, 1, int16_t(yes)}};
    return pick(c, 2, nullptr, 0);
}

int32_t COMMENT_Coin() {
    return COMMENT_Chance(1, 1);
}

// n is the highest answer, not the number of answers: the callers use COMMENT_Uniform(1) to choose
// between two wordings and pass a count less one for a table row.
int32_t COMMENT_Uniform(int32_t n) {
    int32_t v;
    if (scripted(v)) return v;
    return PBYP_Uniform(n);
}

// Folds the pitch flags into one number: a swing (2) outranks a strike (1), which outranks a ball
// (0), and a foul adds 4, so a fouled swing is 6. With none of the first three flags set the
// result is -1, even if the foul flag is up.
int32_t PBYP_PitchOutcome() {
    if (!gMatch.strikeFlag && !gMatch.ballFlag && !gMatch.swingMade) return -1;
    const int32_t o = gMatch.swingMade ? 2 : gMatch.strikeFlag ? 1 : 0;
    return o + (gMatch.foulFlag ? 4 : 0);
}

// ---- the game's opening and the batter -------------------------------------------------------

namespace {
GROUP(gOpen24, OPEN_24, 12);
GROUP(gOpen13, OPEN_13, 6);
GROUP(gOpenF17, OPEN_F17, 8);
GROUP(gOpenF9, OPEN_F9, 4);
// Two halves of the same group, entries 0..3 and 4..7, each drawn through its own list so that
// their histories stay apart.
constexpr PhraseChoice kSeasonA[] = {{0, 3, 1}}, kSeasonB[] = {{4, 7, 1}};
CommentList gSeasonA{kSeasonA, 1, 1, {}, false}, gSeasonB{kSeasonB, 1, 1, {}, false};

// Team numbers are not phrase entries; the converted index is the same for each of the team groups
// this is called with, which must therefore list the teams in one order.
void sayteam(int32_t group, int32_t team) {
    COMMENT_Say(group, PBYP_TeamPhraseIndex(team));
}
} // namespace

// Modes: 0 a single game, 1 a season, 2 the play-offs (R the round: 0 a numbered game, 1 and 2
// the series), 3 a numbered game S, 4 the all-star game.
int32_t PBYP_SayGameOpening(int32_t mode, int32_t round, int32_t flag, int32_t game, int32_t number,
                            int32_t teamA, int32_t teamB, int32_t player, int32_t playerFlag) {
    // Mode 3 gets no lead-in phrase: it opens directly with its numbered game below.
    if (mode == 0 || mode == 1 || mode == 4)
        COMMENT_SayFrom(gOpen24);
    else if (mode == 2)
        COMMENT_SayFrom(gOpen13);
    // Team numbers 30 and 31 are the all-star sides. A single game between them is introduced with
    // the same fixed phrase as mode 4; one such side alone is not enough.
    const auto allstar = [](int32_t t) { return t == 30 || t == 31; };
    switch (mode) {
    case 0:
        COMMENT_Say(PG_OPEN_FIXED, allstar(teamA) && allstar(teamB) ? 0 : flag == 1 ? 1 : 2);
        break;
    case 4: COMMENT_Say(PG_OPEN_FIXED, 0); break;
    case 1: COMMENT_Say(PG_OPEN_M1, COMMENT_Pick(flag ? gSeasonB : gSeasonA)); break;
    // Rounds 0 and 2 say the game phrase whatever the teams are. Only round 1 compares them: teams
    // 3 and 12 get the phrase, teams 3 and 20 do not.
    case 2:
        // The series rounds name the game only between two clubs of one league (0..14 or
        // 15..29); the numbered table has one phrase a game.
        if (round == 0 || round == 2)
            COMMENT_Say(PG_OPEN_GAME, game);
        else if (round == 1 && ((teamA >= 0 && teamA <= 14 && teamB >= 0 && teamB <= 14) ||
                                (teamA >= 15 && teamA <= 29 && teamB >= 15 && teamB <= 29)))
            COMMENT_Say(PG_OPEN_GAME, game);
        break;
    case 3: COMMENT_Say(PG_OPEN_GAME, number); break;
    default: break;
    }
    // The two teams come from different groups, so the second is spoken in another form than the
    // first; swapping the calls would break the sentence.
    sayteam(PG_TEAM, teamA);
    sayteam(PG_TEAM_FORM2, teamB);
    PBYP_QueuePhrase(0);
    // With bit 0 of flag set, this remark and the closing one are both drawn from gOpenF17 and so
    // pass through the same history.
    COMMENT_SayFrom(flag & 1 ? gOpenF17 : gOpenF9);
    // A player without a recorded name (index 0 or less) is skipped here, but his phrase below is
    // still requested.
    if (PBYP_NameIndex(player) > 0) PBYP_SayPlayerName(player, 1);
    PBYP_QueuePhrase(0);
    // The result is kept because more speech is queued after it; it is what the whole opening
    // returns. The draw is an argument, so it is taken before PBYP_SayPlayerPhrase starts.
    const int32_t said = PBYP_SayPlayerPhrase(player, playerFlag, COMMENT_Uniform(3));
    PBYP_QueuePhrase(0);
    COMMENT_SayFrom(gOpenF17);
    PBYP_QueuePhrase(0);
    return said;
}

namespace {
// The values are table numbers 0..3, not phrases; PBYP_AnnounceBatterLine multiplies them up to
// reach a wording.
constexpr PhraseChoice kFourTables[] = {{0, 3, 1}};
CommentList gTeamTable{kFourTables, 1, 2, {}, false};
GROUP(gBatterGeneral, AB_GENERAL, 4);
} // namespace

// Works down a ladder of statistics and speaks of the first that both qualifies and wins its
// chance. A lost chance falls through to the next rung, and a rung that does not qualify takes no
// draw, so the number of draws depends on the batter's day. The general group is the last resort.
int32_t PBYP_AnnounceBatterLine(int32_t batter, int32_t team, int32_t teamFlag) {
    const int32_t h = PBYP_BatterHits(), n = PBYP_BatterAtBats(), runs = PBYP_BatterRuns();
    const int32_t sb = PBYP_BatterStolenBases(), hr = PBYP_BatterHomeRuns();
    const int32_t rbi = PBYP_BatterRBIs();
    PBYP_QueuePhrase(0);
    if (teamFlag) {
        // The wordings lie 33 entries apart: table 2 and team index 5 give entry 71. The index is
        // tested before use because one outside the row would reach into another team's or
        // wording's entry.
        const int32_t table = COMMENT_Pick(gTeamTable), t = PBYP_TeamPhraseIndexAlt(team);
        if (t >= 0 && t < kTeamPhrases) COMMENT_Say(PG_AB_TEAM, 33 * table + t);
    } else if (n >= 1 && n <= 14 && COMMENT_Chance(1, 11) == 1) {
        // A negative phrase means there is none for this pairing; the rung still counts as taken,
        // and only the name is spoken.
        const int32_t p = PBYP_HitsForAtBatsPhrase(0, h, n);
        if (p >= 0) PBYP_QueuePhrase(p);
    } else if (runs >= 1 && runs <= 3 && COMMENT_Chance(2, 11) == 1) {
        // Two wordings of three entries each: two runs give entry 1 or 4.
        COMMENT_Say(PG_AB_RUNS, 3 * COMMENT_Uniform(1) + runs - 1);
    } else if (sb >= 3 && COMMENT_Chance(4, 11) == 1) {
        // Six or more steals have no phrase: the step is taken and says nothing.
        if (sb <= 5) COMMENT_Say(PG_AB_STEALS, sb - 3);
    } else if (hr >= 1 && COMMENT_Chance(2, 11) == 1) {
        // Entry 0 covers four or more home runs. One to three use two wordings of three entries
        // after it, so two home runs give entry 2 or 5.
        COMMENT_Say(PG_AB_HR, hr <= 3 ? 3 * COMMENT_Uniform(1) + hr : 0);
    } else if (rbi >= 1 && COMMENT_Chance(1, 11) == 1) {
        // One to ten have entries 0..9 of their own; 11 to 14 share entry 10, and 15 or more share
        // entry 11.
        COMMENT_Say(PG_AB_RBI, rbi <= 10 ? rbi - 1 : rbi <= 14 ? 10 : 11);
    } else {
        COMMENT_SayFrom(gBatterGeneral);
    }
    // The name closes the line on every path, including those where the rung above queued nothing,
    // so the batter is announced in any case.
    PBYP_SayPlayerName(batter, 1);
    return 0;
}

// ---- the home run derby ----------------------------------------------------------------------

namespace {
GROUP(gDerbyLead, DB_LEAD, 2);
GROUP(gDerbyIntroA, DI_A, 2);
GROUP(gDerbyIntroB, DI_B, 1);
GROUP(gDerbyIntroC, DI_C, 4);
GROUP(gDerbyNameLead, DR_NAMELEAD, 1);
GROUP(gDerbyHit, DR_HIT, 4);
GROUP(gDerbyLong, DR_LONG, 12);
} // namespace

int32_t PBYP_SayDerbyBatter(int32_t batter) {
    COMMENT_SayFrom(gDerbyLead);
    PBYP_SayPlayerName(batter, 1);
    return 0;
}

// Returns 1 once a remark has been attempted, else 0. When n is 0, or s and n equal c and e,
// nothing has changed and only phrase 0 is queued; when the coin fails, nothing is queued at all.
int32_t PBYP_SayDerbyStats(int32_t id, int32_t s, int32_t n, int32_t c, int32_t e) {
    if (n == 0 || (c == s && n == e)) {
        PBYP_QueuePhrase(0);
        return 0;
    }
    if (COMMENT_Coin() == 0) return 0;
    PBYP_QueuePhrase(0);
    // Ten or more with at most one miss is praised outright: 11 of 12 qualifies, 11 of 13 does
    // not. Above 25 the same phrase comes up one time in four, and that draw is taken only if the
    // first test failed.
    if ((s >= 10 && n - s < 2) || (s > 25 && COMMENT_Uniform(3) == 0)) {
        COMMENT_Say(PG_DS_FIXED, 0);
    } else if (n < 3 && (s == 1 || s == 2) && COMMENT_Coin() == 1) {
        if (s == 1) {
            COMMENT_Say(PG_DS_FIXED, 1);
            PBYP_SayPlayerNameForm(id, 0, 1);
        } else if (COMMENT_Coin() == 1) {
            COMMENT_Say(PG_DS_FIXED, 2);
        } else {
            COMMENT_Say(PG_DS_FIXED, 3);
            PBYP_SayPlayerNameForm(id, 0, 1);
        }
    } else if (s <= 14 && n <= 14) {
        // The spoken pairings are used only up to 14 for both numbers. Larger ones, or a pairing
        // without a phrase, stay silent yet still return 1.
        const int32_t p = PBYP_HitsForAtBatsPhrase(1, s, n);
        if (p >= 0) PBYP_QueuePhrase(p);
    }
    return 1;
}

int32_t PBYP_SayDerbyIntro() {
    COMMENT_SayFrom(gDerbyIntroA);
    COMMENT_SayFrom(gDerbyIntroB);
    COMMENT_SayFrom(gDerbyIntroC);
    return 0;
}

// Up to three independent parts: a remark on the distance, the name or the hit; a comparison with
// the best so far; and an extra for the very longest. One drive can earn all of them.
int32_t PBYP_SayDerbyRemark(int32_t batter, int32_t d, int32_t best) {
    // The chance stands before the distance test, so it takes its draw even for a short drive.
    // When either fails, a second chance chooses between the name and a plain remark.
    if (COMMENT_Chance(3, 1) == 1 && d > 400) {
        // Longest first; 401..408 has no phrase.
        const bool at[10] = {d >= 620, d >= 608, d > 558, d > 548, d > 538,
                             d >= 523, d > 508,  d > 483, d > 458, d > 408};
        // The limits fall from longest to shortest, so several can hold at once and the first must
        // win: 530 fails the 538 limit but passes 523 and says entry 5. Without the break, shorter
        // phrases would follow it.
        for (int32_t k = 0; k < 10; ++k)
            if (at[k]) {
                COMMENT_Say(PG_DR_DIST, k);
                break;
            }
    } else if (COMMENT_Chance(2, 1) == 1) {
        COMMENT_SayFrom(gDerbyNameLead);
        PBYP_SayPlayerNameForm(batter, 2, 1);
    } else {
        COMMENT_SayFrom(gDerbyHit);
    }
    // With a best of 450, 451 to 480 is a new best and 481 or more is well beyond it. Equalling
    // the best says nothing.
    if (d > best + 30)
        COMMENT_Say(PG_DR_BEYOND, 0);
    else if (d > best)
        COMMENT_Say(PG_DR_BEST, 0);
    if (d >= 590) COMMENT_SayFrom(gDerbyLong);
    return 0;
}

// ---- pitches, swings and balls in play -------------------------------------------------------

namespace {
GROUP(gPickA, PO_A, 1);
GROUP(gPickB, PO_B, 2);
GROUP(gPickC, PO_C, 2);
GROUP(gPickD, PO_D, 1);
GROUP(gPickE, PO_E, 3);
GROUP(gPickF, PO_F, 3);
GROUP(gPickSuccess, PO_SUCCESS, 2);
GROUP(gHomerShared, HR_SHARED, 2);
GROUP(gHomerCall, HR_CALL, 4);
GROUP(gNoHomerA, NOHR_A, 0);
GROUP(gNoHomerB, NOHR_B, 0);
GROUP(gFoulA, FOUL_A, 3);
GROUP(gFoulB, FOUL_B, 2);
GROUP(gFollowShared, PF_SHARED, 3);
GROUP(gFollowB, PF_B, 4);
GROUP(gDrop, DROP, 0);
GROUP(gPitchFast, PT_FAST, 6);
GROUP(gPitchB1, PT_B1, 4);
GROUP(gPitchB2, PT_B2, 4);
GROUP(gPitchB3, PT_B3, 4);
GROUP(gPitchO1, PT_O1, 4);
GROUP(gPitchO2, PT_O2, 4);
GROUP(gPitchX1, PT_X1, 4);
GROUP(gPitchX2, PT_X2, 4);
// These values are entries of PG_CT_CATCH, as are those of the next three lists. PBYP_SayCatch
// adds the fielder's name only after entries below 6, so a new entry's number also decides whether
// a name follows.
constexpr PhraseChoice kLandedAt[] = {{0, 0, 3}, {1, 1, 3}, {3, 8, 2}};
CommentList gLandedAt{kLandedAt, 3, 0, {}, false};
constexpr PhraseChoice kInFront[] = {{0, 0, 2}, {2, 2, 2}, {4, 4, 2}, {9, 9, 2}};
CommentList gInFront{kInFront, 4, 0, {}, false};
constexpr PhraseChoice kRanDown[] = {{11, 16, 1}};
CommentList gRanDown{kRanDown, 1, 2, {}, false};
constexpr PhraseChoice kAtWall[] = {{0, 0, 1}, {2, 2, 1}, {32, 32, 1}};
CommentList gAtWall{kAtWall, 3, 1, {}, false};
constexpr PhraseChoice kTagged[] = {{15, 15, 5}, {16, 16, 3}};
CommentList gTagged{kTagged, 2, 0, {}, false};
} // namespace

// Attempt q at base p: after a few tries the wording says so.
int32_t PBYP_SayPickoffAttempt(int32_t p, int32_t q) {
    // One time in four the wording depends only on how many attempts there have been: first,
    // second, or third and later. Otherwise the base decides, below.
    if (COMMENT_Chance(3, 1) == 1) {
        if (q == 1)
            COMMENT_SayFrom(gPickA);
        else if (q == 2)
            COMMENT_SayFrom(gPickB);
        else if (q >= 3)
            COMMENT_SayFrom(gPickC);
        return 0;
    }
    // By base, the wording only separates the first attempt from later ones. On second base the
    // first attempt draws from gPickA, so it shares a history with the branch above.
    if (q < 1) return 0;
    switch (p) {
    case 1: COMMENT_SayFrom(q == 1 ? gPickD : gPickE); break;
    case 2: COMMENT_SayFrom(q == 1 ? gPickA : gPickF); break;
    case 3: COMMENT_SayFrom(q == 1 ? gPickD : gPickF); break;
    default: break;
    }
    return 0;
}

int32_t PBYP_SayPickoffSuccess() {
    COMMENT_SayFrom(gPickSuccess);
    return 0;
}

int32_t PBYP_SayHomerun(int32_t flag) {
    COMMENT_SayFrom(flag ? gHomerShared : gHomerCall);
    return 0;
}

int32_t PBYP_SayNoHomerun() {
    COMMENT_SayFrom(gNoHomerA);
    COMMENT_SayFrom(gNoHomerB);
    return 0;
}

// a: a catch of note; b: 1 in the air, 0 in front of him, -1 on the run, -2 at the wall.
int32_t PBYP_SayCatch(int32_t a, int32_t b, int32_t fielder) {
    // Entry 0 is what remains when a is 0 and b is none of the four known values; being below 6,
    // it is followed by the name.
    int32_t k = 0;
    if (a) {
        k = 1;
    } else if (b == 1) {
        // One time in three a fixed phrase with the name replaces the drawn entry, and the call is
        // complete, hence the early return.
        if (COMMENT_Uniform(2) == 0) {
            COMMENT_Say(PG_CT_FIXED, 0);
            PBYP_SayPlayerNameForm(fielder, 1, 0);
            return 0;
        }
        k = COMMENT_Pick(gLandedAt);
    } else if (b == 0) {
        k = COMMENT_Pick(gInFront);
    } else if (b == -1) {
        k = COMMENT_Pick(gRanDown);
    } else if (b == -2) {
        k = COMMENT_Pick(gAtWall);
    }
    COMMENT_Say(PG_CT_CATCH, k);
    // The name's form follows b even for a catch of note: form 2 when the ball was in front of
    // him, form 1 otherwise.
    if (k < 6) PBYP_SayPlayerNameForm(fielder, b == 0 ? 2 : 1, 0);
    return 0;
}

int32_t PBYP_SayDrop(int32_t fielder, int32_t kind) {
    COMMENT_SayFrom(gDrop);
    // Whether the name follows depends on kind, given by the caller, and not on the phrase just
    // drawn.
    if (kind < 6) PBYP_SayPlayerNameForm(fielder, 2, 0);
    return 0;
}

// entry: a wording of the tag chosen by the play (0: drawn).
int32_t PBYP_SayTag(int32_t entry, int32_t kind, int32_t fielder) {
    // Since 0 asks for a draw, entry 0 cannot be requested by the play. The draw gives entry 15 or
    // 16 with weights 5 and 3.
    if (entry > 0)
        COMMENT_Say(PG_TAG, entry);
    else
        COMMENT_Say(PG_TAG, COMMENT_Pick(gTagged));
    if (kind == 0) PBYP_SayPlayerNameForm(fielder, 2, 0);
    return 0;
}

int32_t PBYP_SayThrow(int32_t base) {
    // Two wordings a base, side by side: third base gives entry 4 or 5. Any other base says
    // nothing and takes no draw.
    if (base >= 1 && base <= 4) COMMENT_Say(PG_THROW, 2 * (base - 1) + COMMENT_Uniform(1));
    return 0;
}

int32_t PBYP_SayFoulBall() {
    COMMENT_SayFrom(gFoulA);
    COMMENT_SayFrom(gFoulB);
    return 0;
}

int32_t PBYP_SayPitchFollowUp() {
    COMMENT_SayFrom(gFollowShared);
    if (COMMENT_Coin() == 1) COMMENT_SayFrom(gFollowB);
    return 0;
}

int32_t PBYP_SayPitchTypeNewBatter(int32_t kind) {
    // Kinds 0 and 1 point at the same group and so share its history. A kind outside the table is
    // silent, though the result is 1 either way.
    CommentGroup *const byKind[9] = {&gPitchFast, &gPitchFast, &gPitchB1, &gPitchB2, &gPitchB3,
                                     &gPitchO1,   &gPitchO2,   &gPitchX1, &gPitchX2};
    if (kind >= 0 && kind < 9) COMMENT_SayFrom(*byKind[kind]);
    return 1;
}

// The first value plays no part: the wording is the same as for a new batter.
int32_t PBYP_SayPitchType(int32_t, int32_t kind) {
    return PBYP_SayPitchTypeNewBatter(kind);
}

namespace {
GROUP(gSingle8, HC_SINGLE8, 2);
GROUP(gSingle6, HC_SINGLE6, 2);
GROUP(gDouble5, HC_D5, 2);
GROUP(gTriple5, HC_T5, 2);
// The entries below belong to PG_HC_HIT. Those from 20 up stand alone, while the ones below 20 are
// followed by the team in PBYP_SayHitComment, so the numbering has to respect that limit.
constexpr PhraseChoice kTwoRun[] = {{20, 20, 1}, {23, 23, 1}};
constexpr PhraseChoice kThreeRun[] = {{20, 20, 1}, {22, 22, 1}};
CommentList gTwoRun{kTwoRun, 2, 1, {}, false}, gThreeRun{kThreeRun, 2, 1, {}, false};
constexpr PhraseChoice kPlainHomer[] = {{14, 14, 1}, {15, 15, 1}, {20, 20, 1}};
CommentList gPlainHomer{kPlainHomer, 3, 1, {}, false};
constexpr PhraseChoice kDoubleOrSingle[] = {{0, 0, 1}, {3, 3, 1}};
CommentList gHitIndex{kDoubleOrSingle, 2, 0, {}, false};
} // namespace

// hit: 1..3 bases, 4 a home run; r: runs batted in.
int32_t PBYP_SayHitComment(int32_t flag, int32_t batter, int32_t, int32_t team, int32_t hit,
                           int32_t r, int32_t) {
    // Only the low four bits of hit count, and anything above 4 is treated as a home run.
    const int32_t h = std::min(hit & 15, 4);
    const int32_t t = PBYP_TeamPhraseIndex(team);
    if (h <= 1 && r == 0) {
        // The hit being called is counted on top of the tally, so a tally of 6 makes this the
        // seventh.
        const int32_t k = gMatch.tally[PBYP_TeamSide(team)][TALLY_HITS] + 1;
        if (COMMENT_Coin() == 1) {
            // The first five wordings of this group leave room for the batter's name; the rest are
            // complete. The same holds for the first three of gSingle6 below.
            if (COMMENT_SayFrom(gSingle8) < 5) PBYP_SayPlayerNameForm(batter, 1, 1);
        } else if ((k < 0 || k > 2) && COMMENT_Chance(2, 1) == 1) {
            // The entry is the count itself, capped at 13, so the seventh hit is entry 7 and the
            // team follows. Entry 14 is kept for a negative count.
            COMMENT_Say(PG_HC_COUNT, k < 0 ? 14 : std::min(k, 13));
            COMMENT_Say(PG_HC_TEAM, t);
        } else if (COMMENT_SayFrom(gSingle6) < 3) {
            PBYP_SayPlayerNameForm(batter, 1, 1);
        }
        return 0;
    }
    if (h == 4) {
        int32_t v;
        // Chooses v by the first rule that holds: the flag, four runs, then two or three runs
        // (three times in four), then the team's count (one time in three), and a plain call last.
        // For the count, 2, 3 and 4 home runs give entries 16, 17 and 18, and 5 to 12 give 19.
        const int32_t homers = PBYP_TeamHomeRuns(team) + 1;
        if (flag)
            v = 20;
        else if (r == 4)
            v = 21;
        else if (r == 2 && COMMENT_Chance(1, 3) == 1)
            v = COMMENT_Pick(gTwoRun);
        else if (r == 3 && COMMENT_Chance(1, 3) == 1)
            v = COMMENT_Pick(gThreeRun);
        else if ((homers < -1 || homers > 1) && COMMENT_Chance(2, 1) == 1)
            v = homers >= 2 && homers <= 12    ? 16 + std::min(homers - 2, 3)
                : homers == -2 || homers == -3 ? 14 + (-homers - 2)
                                               : (COMMENT_Coin() ? 18 : 19);
        else
            v = COMMENT_Pick(gPlainHomer);
        COMMENT_Say(PG_HC_HIT, v);
        // Entries 14 to 19 are sentences that need the team at the end; 20 and above are complete.
        if (v < 20) COMMENT_Say(PG_HC_TEAM, t);
        return 0;
    }
    // With runs batted in: a single, double or triple (h) in one of two wordings (d 0 or 3).
    constexpr int32_t kWithRuns[6] = {0, 8, 11, 3, 9, 12};
    // Besides naming the phrase, index decides about the name at the end: below 3 the batter is
    // named, from 3 up he is not.
    int32_t index;
    if (r != 0) {
        // The pick is 0 or 3, the start of a wording, and h - 1 is the place in it: a double gives
        // 1 or 4, hence entries 8 or 9. The range test matters for h of 0, which can give -1.
        index = COMMENT_Pick(gHitIndex) + h - 1;
        if (index >= 0 && index < 6) COMMENT_Say(PG_HC_HIT, kWithRuns[index]);
    } else if (h == 2 && !flag) {
        // No drawn index exists here, so 3 is set by hand to keep the name from following.
        index = 3; // a fixed phrase alone
        COMMENT_Say(PG_HC_HIT, 10);
    } else {
        index = COMMENT_SayFrom(h == 2 ? gDouble5 : gTriple5);
    }
    if (index < 3) PBYP_SayPlayerNameForm(batter, 2, 1);
    return 0;
}

namespace {
constexpr PhraseChoice kBunts[] = {{1, 1, 1}, {16, 18, 1}};
CommentList gBunts{kBunts, 2, 2, {}, false};
constexpr PhraseChoice kErrors[] = {{2, 7, 1}};
CommentList gErrors{kErrors, 1, 2, {}, false};
} // namespace

int32_t PBYP_SayBunt(int32_t, int32_t named, int32_t batter) {
    COMMENT_Say(PG_BUNT, COMMENT_Pick(gBunts));
    // The name depends on named, given by the caller, not on the wording drawn.
    if (named < 2) PBYP_SayPlayerNameForm(batter, 1, 1);
    return 0;
}

int32_t PBYP_SayErrorRemark(int32_t, int32_t fielder, int32_t named) {
    COMMENT_Say(PG_ERR, COMMENT_Pick(gErrors));
    if (named < 3) PBYP_SayPlayerNameForm(fielder, 1, 0);
    return 0;
}

// ---- outs, innings and the game's end --------------------------------------------------------

namespace {
GROUP(gOrThird, OR_THIRD, 0);
GROUP(gThreeOutsA, TO_A, 1);
GROUP(gThreeOutsB, TO_B, 2);
GROUP(gLast15, LO_15, 1);
GROUP(gLast2A, LO_2A, 1);
GROUP(gLast4, LO_4, 2);
GROUP(gLast2B, LO_2B, 1);
GROUP(gLast3, LO_3, 1);
GROUP(gCollide, CO_4, 1);
constexpr PhraseChoice kCollisionEnd[] = {{8, 8, 1}, {11, 11, 1}};
CommentList gCollisionEnd{kCollisionEnd, 2, 0, {}, false};
} // namespace

int32_t PBYP_SayOutsAndRunners(int32_t o, int32_t b1, int32_t b2, int32_t b3) {
    // Needs a runner on third, the bases not full and fewer than two out. The chance is drawn only
    // then, and it replaces the count of outs and runners altogether.
    if (b3 && !(b1 && b2) && o < 2 && COMMENT_Chance(3, 1) == 1) {
        COMMENT_SayFrom(gOrThird);
        return 0;
    }
    if (o == 3) {
        COMMENT_Say(PG_OR_THREE, 0);
        return 0;
    }
    // Each number of outs has a row of seven entries: 0 to 3 for how many runners are on, 4 to 6
    // for which two bases are taken. With one out and runners on first and third the row starts at
    // 7, so the coin gives entry 9 (two on) or 12 (first and third).
    const int32_t flags = (b1 ? 1 : 0) + (b2 ? 1 : 0) + (b3 ? 1 : 0);
    int32_t k = flags == 3 ? 3 : flags;
    if (flags == 2 && COMMENT_Coin() == 0) k = b1 && b2 ? 4 : b1 && b3 ? 5 : 6;
    if (o >= 0 && o < 3) COMMENT_Say(PG_OR_TABLE, 7 * o + k);
    return 0;
}

int32_t PBYP_SayThreeOuts() {
    COMMENT_SayFrom(gThreeOutsA);
    COMMENT_SayFrom(gThreeOutsB);
    return 0;
}

// The third out of a half inning. x, y, z: a runner left on first, second, third; over: the
// out ended the game (the batting side and the batter's mark are not spoken of). The game's
// end has its own call; otherwise the runners left on base are counted, or, with none, the
// side retired is remarked on half the time.
int32_t PBYP_SayLastOut(int32_t x, int32_t y, int32_t z, int32_t over) {
    // The order of tests carries meaning: full bases before any pair, and pairs before single
    // runners, as each later test would also hold for the fuller cases.
    if (over) {
        COMMENT_SayFrom(gLast15);
    } else if (x && y && z) {
        COMMENT_SayFrom(gLast2A);
    } else if (y && z) {
        COMMENT_Say(PG_LO_FIXED, 1);
    } else if (x + y + z == 2) {
        // Second and third was dealt with above, so this is first with either other base. The sum
        // works only if x, y and z are each 0 or 1.
        COMMENT_SayFrom(gLast4);
    } else if (x) {
        COMMENT_Say(PG_LO_FIXED, 0);
    } else if (z) {
        COMMENT_Say(PG_LO_FIXED, 2);
    } else if (y) {
        COMMENT_SayFrom(gLast2B);
    } else if (COMMENT_Chance(50, 50) == 1) {
        COMMENT_SayFrom(gLast3);
    }
    return 0;
}

int32_t PBYP_SayCollision() {
    COMMENT_SayFrom(gCollide);
    if (COMMENT_Coin() == 1) COMMENT_Say(PG_CO_SHARED, COMMENT_Pick(gCollisionEnd));
    return 0;
}

// ---- the park, the crowd, the weather and the sponsors ---------------------------------------

namespace {
GROUP(gCrowd40, CROWD_40, 20);
GROUP(gCrowd32, CROWD_32, 16);
GROUP(gWeather0, WX_0, 4);
GROUP(gWeather1, WX_1, 4);
GROUP(gWeather2, WX_2, 5);
GROUP(gWeather3, WX_3, 6);
GROUP(gWeather4, WX_4, 4);
GROUP(gWeather5, WX_5, 5);
GROUP(gSponsorLead2, SPN_LEAD2, 1);
GROUP(gSponsorLead5, SPN_LEAD5, 2);
constexpr PhraseChoice kSponsors[] = {{0, 0, 3}, {1, 3, 2},  {4, 5, 4},
                                      {6, 6, 3}, {7, 10, 4}, {11, 13, 2}};
CommentList gSponsor{kSponsors, 6, 7, {}, false};
// Number of lines for each of the 14 sponsors, in the order of PG_SPN_NAME. PBYP_SaySponsor adds
// these up to find where a sponsor's lines begin, so a wrong count would shift the lines of all
// the sponsors after it.
constexpr int32_t kSponsorLines[14] = {2, 2, 3, 3, 3, 4, 3, 3, 2, 3, 3, 2, 2, 2};
// One history serves all sponsors. That works because the lines are drawn by their place in the
// whole table, so the same number never stands for two different lines.
PhraseHistory gSponsorLine;
bool gSponsorLineReady = false;
} // namespace

// Any one of the park's own remarks, each as likely: every one of them is recorded and copied
// into the game's speech file, so none is left unsaid (the first five alone were too few for a
// park with up to 24).
int32_t PBYP_SayStadiumInfo(int32_t stadium) {
    const int32_t n = PBYP_StadiumPhraseCount(stadium);
    // Without this test a park with no remarks would give a range ending at -1.
    if (n <= 0) return 0;
    const PhraseChoice remarks = {0, int16_t(n - 1), 1};
    // The draw is a place among the park's own remarks and is added to the first of them. No
    // history is kept, so the same remark can come up twice running.
    COMMENT_Say(PG_PARK, PBYP_StadiumPhraseFirst(stadium) + pick(&remarks, 1, nullptr, 0));
    return 0;
}

int32_t PBYP_SayCrowd(int32_t stadium, int32_t kind) {
    PBYP_QueuePhrase(0);
    // A kind other than 1, 3 or 7 leaves just the two phrases 0 around an empty middle.
    if (kind == 1) {
        if (stadium >= 0) COMMENT_Say(PG_CROWD_OWN, stadium);
        COMMENT_SayFrom(gCrowd40);
    } else if (kind == 3 || kind == 7) {
        // Two wordings of 36 parks each: park 5 gives entry 5 or 41. A park beyond 35 would read
        // as another park's second wording, so it gets only the general remark.
        if (stadium >= 0 && stadium < 36) COMMENT_Say(PG_CROWD_TWO, 36 * COMMENT_Coin() + stadium);
        COMMENT_SayFrom(gCrowd32);
    }
    PBYP_QueuePhrase(0);
    return 0;
}

int32_t PBYP_SayWeather(int32_t kind) {
    CommentGroup *const byKind[6] = {&gWeather0, &gWeather1, &gWeather2,
                                     &gWeather3, &gWeather4, &gWeather5};
    if (kind >= 0 && kind < 6) COMMENT_SayFrom(*byKind[kind]);
    return 0;
}

int32_t PBYP_SaySponsor(int32_t, int32_t, int32_t b, int32_t c) {
    // Only b and c influence the sponsor call; the first two values are accepted and ignored.
    if ((b == 2 || b == 3) && c == 2)
        COMMENT_SayFrom(gSponsorLead2);
    else
        COMMENT_SayFrom(gSponsorLead5);
    const int32_t s = COMMENT_Pick(gSponsor);
    // The list itself yields 0..13, but a scripted answer can be anything, and s is about to index
    // kSponsorLines.
    if (s < 0 || s >= 14) return 0;
    COMMENT_Say(PG_SPN_NAME, s);
    PBYP_QueuePhrase(0);
    int32_t first = 0;
    // Sponsor 3 starts after 2 + 2 + 3 lines, at entry 7, and with three lines of its own ends at
    // 9.
    for (int32_t i = 0; i < s; ++i)
        first += kSponsorLines[i];
    if (!gSponsorLineReady) {
        PBYP_ClearHistory(&gSponsorLine, 1);
        gSponsorLineReady = true;
    }
    const PhraseChoice lines = {int16_t(first), int16_t(first + kSponsorLines[s] - 1), 1};
    COMMENT_Say(PG_SPN_LINE, pick(&lines, 1, &gSponsorLine, 1));
    PBYP_QueuePhrase(0);
    return 0;
}

// ---- runners, bunts and plays ----------------------------------------------------------------

namespace {
GROUP(gStealA, AS_A, 1);
GROUP(gStealB, AS_B, 0);
GROUP(gStealC, AS_C, 0);
GROUP(gStealD, AS_D, 0);
GROUP(gStealE, AS_E, 2);
GROUP(gScoresA, RS_A, 1);
GROUP(gScoresB, RS_B, 1);
GROUP(gWalk6, PP_IW1, 3);
GROUP(gWalk9, PP_IW2, 4);
GROUP(gMove1, PP_MR1, 4);
GROUP(gMove2, PP_MR2, 4);
GROUP(gSacFly1, PP_SF1, 6);
GROUP(gSacFly2, PP_SF2, 6);
GROUP(gSacBunt1, PO_SB1, 3);
GROUP(gSacBunt2, PO_SB2, 3);
GROUP(gSacFlyScored1, PO_SFS1, 4);
GROUP(gSacFlyScored2, PO_SFS2, 3);
GROUP(gSacFlyHeld1, PO_SFN1, 2);
GROUP(gSacFlyHeld2, PO_SFN2, 2);
GROUP(gSingle9, SG_9, 4);
GROUP(gSingle4, SG_4, 2);
GROUP(gSingle5, SG_5, 2);
GROUP(gSingleTo8, SG_8, 4);
GROUP(gSingleB2, SG_B2, 2);
GROUP(gSingleB3, SG_B3, 2);
GROUP(gSingleB4, SG_B4, 2);
GROUP(gDoubleA, DBL_A, 3);
GROUP(gDoubleB, DBL_B, 3);
GROUP(gDoubleC, DBL_C, 3);
GROUP(gDoubleD, DBL_D, 1);
GROUP(gTripleA, TRP_A, 2);
GROUP(gTripleB, TRP_B, 4);
GROUP(gHomerA, HM_A, 2);
GROUP(gHomerB, HM_B, 2);
GROUP(gHomerC, HM_C, 6);
GROUP(gHomerD, HM_D, 12);
GROUP(gHomerE, HM_E, 12);
GROUP(gExecA, GE_A, 2);
GROUP(gDp10, DP_10, 5);
GROUP(gGroundA, GO_A, 2);
GROUP(gGroundB, GO_B, 2);
GROUP(gGroundC, GO_C, 3);
GROUP(gGroundD, GO_D, 1);
GROUP(gGroundE, GO_E, 1);
GROUP(gInjA, IJ_A, 2);
GROUP(gInjB, IJ_B, 2);
GROUP(gInjC, IJ_C, 2);
GROUP(gInjD, IJ_D, 3);
GROUP(gInjE, IJ_E, 5);
GROUP(gBad8, GOF_BAD8, 4);
GROUP(gBad7, GOF_BAD7, 3);
GROUP(gGood10, GOF_GOOD10, 5);
GROUP(gGood5, GOF_GOOD5, 2);
GROUP(gSubIntro, SUB_INTRO, 2);
GROUP(gSubIn, SUB_IN, 3);
GROUP(gInjuryCall, INJ_CALL, 2);
constexpr PhraseChoice kHitRunTables[] = {{0, 3, 1}};
CommentList gHitRunTable{kHitRunTables, 1, 0, {}, false};
// One history for each of the four wordings, because their rows are drawn from separately.
PhraseHistory gHitRunHistory[4];
bool gHitRunReady = false;
constexpr PhraseChoice kExecution[] = {{0, 1, 2}, {2, 3, 1}, {4, 5, 1}};
CommentList gExecB{kExecution, 3, 3, {}, false};
// Both lists draw from PG_DP_SHARED and have entries 0 and 1 in common; the others overlap at 4
// and 5. Their histories are separate, so one does not know what the other said.
constexpr PhraseChoice kDpMany[] = {{0, 1, 2}, {2, 5, 1}};
constexpr PhraseChoice kDpFew[] = {{0, 1, 1}, {4, 7, 1}};
CommentList gDpMany{kDpMany, 2, 3, {}, false}, gDpFew{kDpFew, 2, 3, {}, false};
} // namespace

int32_t PBYP_SayActiveSteal() {
    COMMENT_SayFrom(gStealA);
    // Despite its name this draw is not the outcome of the steal: it only adds the gStealB phrase
    // two times in three.
    const int32_t safe = COMMENT_Uniform(2);
    if (safe > 0) COMMENT_SayFrom(gStealB);
    if (COMMENT_Coin() == 1)
        COMMENT_SayFrom(gStealC);
    else
        COMMENT_SayFrom(gStealD);
    COMMENT_SayFrom(gStealE);
    return 0;
}

int32_t PBYP_SayRunnerScores() {
    COMMENT_SayFrom(COMMENT_Coin() ? gScoresB : gScoresA);
    return 0;
}

int32_t PBYP_SayIntentionalWalk(int32_t flag) {
    COMMENT_SayFrom(flag ? gWalk6 : gWalk9);
    return 0;
}

// a: the inning, b: the innings; c, d: the batting and the fielding side's runs (late in the
// game and behind: the runner must be moved).
int32_t PBYP_SayMoveRunner(int32_t a, int32_t b, int32_t c, int32_t d) {
    // Nothing is said in the first inning.
    if (a < 2) return 0;
    // The division rounds down: in a nine-inning game b / 2 is 4, so the urgent wording starts in
    // the fifth, and only for a side that is behind.
    if (a > b / 2 && c < d) {
        // The first wording of the group speaks of a hit to the right side: not with none out.
        int32_t i = COMMENT_SayFrom(gMove1);
        if (i == 0 && c == 0) i = COMMENT_SayFrom(gMove1);
        (void)i;
    } else {
        COMMENT_SayFrom(gMove2);
    }
    return 0;
}

int32_t PBYP_SaySacFly() {
    COMMENT_SayFrom(gSacFly1);
    COMMENT_SayFrom(gSacFly2);
    return 0;
}

int32_t PBYP_SayPostSacBunt() {
    COMMENT_SayFrom(gSacBunt1);
    if (COMMENT_Coin() == 1) COMMENT_SayFrom(gSacBunt2);
    return 0;
}

int32_t PBYP_SayPostHitNRun() {
    // One of four 13-phrase wordings, each with its own history.
    if (!gHitRunReady) {
        for (PhraseHistory &h : gHitRunHistory)
            PBYP_ClearHistory(&h, 6);
        gHitRunReady = true;
    }
    const int32_t t = COMMENT_Pick(gHitRunTable);
    if (t < 0 || t > 3) return 0;
    // Row t covers 13 entries: wording 2 is 26 to 38. The test above keeps a stray scripted t from
    // indexing past the four histories.
    const PhraseChoice rows = {int16_t(13 * t), int16_t(13 * t + 12), 1};
    COMMENT_Say(PG_PO_HR, pick(&rows, 1, &gHitRunHistory[t], 6));
    return 0;
}

int32_t PBYP_SayPostSacFlyScore() {
    COMMENT_SayFrom(COMMENT_Coin() ? gSacFlyScored2 : gSacFlyScored1);
    return 0;
}

int32_t PBYP_SayPostSacFlyNoScore() {
    COMMENT_SayFrom(COMMENT_Coin() ? gSacFlyHeld2 : gSacFlyHeld1);
    return 0;
}

// a: the hit's kind (1 a fly ball, 2 a line drive, 3 a ground ball); b: with the runner from
// first now on second, the game's state (1 nothing special, 2 late and one run behind, 3 one
// behind from the middle innings, 4 late and level).
int32_t PBYP_SaySingle(int32_t a, int32_t b, int32_t batter) {
    // Two times in five a general phrase is used whatever the hit was. Otherwise the kind decides,
    // and a kind outside 1..3 leaves this part silent.
    if (COMMENT_Chance(3, 2) == 1) {
        COMMENT_SayFrom(gSingle9);
    } else if (a == 1) {
        COMMENT_SayFrom(gSingle4);
    } else if (a == 2) {
        COMMENT_SayFrom(gSingle5);
    } else if (a == 3) {
        COMMENT_SayFrom(gSingleTo8);
    }
    // A second part about the state of the game, set off by phrase 0. Any b outside 1..4 means
    // there is nothing to add.
    if (b >= 1 && b <= 4) {
        PBYP_QueuePhrase(0);
        if (b == 1)
            COMMENT_Say(PG_SG_B1, 0);
        else
            COMMENT_SayFrom(b == 2 ? gSingleB2 : b == 3 ? gSingleB3 : gSingleB4);
    }
    // Returns the batter, or 0 when there is none, where most builders simply return 0.
    return batter > 0 ? batter : 0;
}

// wall: off the wall; extra: the batter stretched it.
int32_t PBYP_SayDouble(int32_t wall, int32_t extra) {
    // One time in three a single phrase is the whole call, and neither the wall nor the stretched
    // hit is mentioned.
    if (COMMENT_Chance(2, 1) == 1) {
        COMMENT_SayFrom(gDoubleD);
        return 0;
    }
    COMMENT_SayFrom(wall ? gDoubleB : gDoubleA);
    if (extra) COMMENT_SayFrom(gDoubleC);
    return 0;
}

int32_t PBYP_SayTriple() {
    COMMENT_SayFrom(gTripleA);
    COMMENT_SayFrom(gTripleB);
    return 0;
}

// kind: 1 a home run that lands well beyond where it left the park (0 over the wall, -1 not).
int32_t PBYP_SayHomer(int32_t kind) {
    COMMENT_SayFrom(COMMENT_Coin() == 1 ? gHomerA : gHomerB);
    // Only kind 1 has its own middle part; 0 and -1 are spoken alike.
    COMMENT_SayFrom(kind == 1 ? gHomerE : gHomerD);
    COMMENT_SayFrom(gHomerC);
    return 0;
}

int32_t PBYP_SayGoodExecution(int32_t flag) {
    if (flag)
        COMMENT_SayFrom(gExecA);
    else
        COMMENT_Say(PG_GE_B, COMMENT_Pick(gExecB));
    return 0;
}

namespace {
// Special players, searched in order: an id and its first phrase and count (1: one fixed one).
struct SpecialRow {
    int16_t id, first, count;
};
// The rows follow one another without gaps in PG_SP_PLAYER: each first is the previous first plus
// its count, up to entry 65. Giving a player one more phrase moves every row after him.
constexpr SpecialRow kSpecial[30] = {
    {801, 0, 3},  {802, 3, 2},   {803, 5, 3},   {804, 8, 2},   {805, 10, 2},  {806, 12, 3},
    {807, 15, 2}, {808, 17, 3},  {809, 20, 2},  {810, 22, 2},  {811, 24, 3},  {812, 27, 2},
    {813, 29, 3}, {814, 32, 2},  {815, 34, 2},  {816, 36, 3},  {817, 39, 2},  {818, 41, 2},
    {819, 43, 3}, {820, 46, 2},  {821, 48, 2},  {822, 50, 2},  {823, 52, 2},  {824, 54, 3},
    {825, 57, 3}, {1000, 60, 2}, {1001, 62, 1}, {1002, 63, 1}, {1003, 64, 1}, {1004, 65, 1}};
} // namespace

int32_t PBYP_SaySpecialPlayer(int32_t id) {
    for (const SpecialRow &r : kSpecial) {
        if (r.id != id) continue;
        // COMMENT_Uniform takes the highest answer, hence count - 1: a count of 3 draws 0, 1 or 2.
        // A single phrase takes no draw.
        COMMENT_Say(PG_SP_PLAYER, r.first + (r.count > 1 ? COMMENT_Uniform(r.count - 1) : 0));
        return 0;
    }
    // An id not in the table still queues phrase 0, so the utterance is not empty.
    PBYP_QueuePhrase(0);
    return 0;
}

// a: outs before the play; b: a line drive; c: the base of the first out; u: a rare kind;
// v: started by the pitcher; w: around the horn.
int32_t PBYP_SayDoublePlay(int32_t a, int32_t b, int32_t c, int32_t, int32_t v, int32_t w) {
    // The first test that holds gives the whole call: w outranks a line drive, which outranks the
    // base of the first out, which outranks v. Each pair of line drive wordings is chosen by coin:
    // entries 1 and 2 with a below 3, else 3 and 4.
    if (w)
        COMMENT_SayFrom(gDp10);
    else if (b && a < 3)
        COMMENT_Say(PG_DP_FIXED, 1 + COMMENT_Coin());
    else if (b)
        COMMENT_Say(PG_DP_FIXED, 3 + COMMENT_Coin());
    else if (c == 3)
        COMMENT_Say(PG_DP_FIXED, 0);
    else if (c == 4 && a < 3)
        COMMENT_Say(PG_DP_FIXED, 7);
    else if (v)
        COMMENT_Say(PG_DP_FIXED, 6);
    else
        COMMENT_Say(PG_DP_SHARED, COMMENT_Pick(a >= 3 ? gDpMany : gDpFew));
    return 0;
}

int32_t PBYP_SayGroundOut(int32_t kind) {
    COMMENT_SayFrom(gGroundA);
    PBYP_QueuePhrase(0);
    CommentGroup *const byKind[4] = {&gGroundB, &gGroundC, &gGroundD, &gGroundE};
    // For an unknown kind the call ends after the general phrase and phrase 0.
    if (kind >= 0 && kind < 4) COMMENT_SayFrom(*byKind[kind]);
    return 0;
}

int32_t PBYP_SayInjuryDuration(int32_t kind) {
    CommentGroup *const byKind[5] = {&gInjA, &gInjB, &gInjC, &gInjD, &gInjE};
    if (kind >= 0 && kind < 5) COMMENT_SayFrom(*byKind[kind]);
    return 0;
}

int32_t PBYP_SayGenericOffense(int32_t good, int32_t flag) {
    if (good)
        COMMENT_SayFrom(flag ? gGood10 : gGood5);
    else
        COMMENT_SayFrom(flag ? gBad8 : gBad7);
    return 0;
}

// The first entry of a substitution page: a change is coming.
int32_t PBYP_SaySubstitutionIntro() {
    COMMENT_SayFrom(gSubIntro);
    return 0;
}

// Each entry: the lead-in and the player who comes in, by position and name.
int32_t PBYP_SaySubstitution(int32_t player) {
    COMMENT_SayFrom(gSubIn);
    // Without a player the lead-in stands alone.
    if (player > 0) PBYP_SayPositionAndName(player);
    return 0;
}

// A player hurt on the field: the call, then his name.
int32_t PBYP_SayInjury(int32_t player) {
    COMMENT_SayFrom(gInjuryCall);
    if (player > 0) PBYP_SayPlayerNameForm(player, 1, 1);
    return 0;
}

// ---- the end of a half inning ----------------------------------------------------------------

namespace {
GROUP(gTie4, AI_TIE4, 2);
GROUP(gTie5, AI_TIE5, 3);
GROUP(gBig10, AI_BIG10, 5);
GROUP(gBig8, AI_BIG8, 4);
GROUP(gLead5, AI_LEAD5, 2);
GROUP(gLead7, AI_LEAD7, 3);
GROUP(gSeventh, AI_SEVENTH, 0);
// Halves of PG_AI_CLOSE: entries 0..7 for the named side ahead, 8..15 for it behind.
constexpr PhraseChoice kCloseAhead[] = {{0, 7, 1}}, kCloseBehind[] = {{8, 15, 1}};
CommentList gCloseAhead{kCloseAhead, 1, 4, {}, false}, gCloseBehind{kCloseBehind, 1, 4, {}, false};

// The entry is the size of the margin, whichever side it favours; beyond 30 nothing is said.
void saymargin(int32_t margin) {
    const int32_t m = margin > 0 ? margin : -margin;
    if (m <= 30) COMMENT_Say(PG_MARGIN, m);
}
} // namespace

// v, in the order the end of a half inning passes them: inning a, innings m, half flag H (the
// home side batted), team T (home) and U (visitors), their scores s1 and s2, the special flag Q
// (a level bottom of the last inning), three values of the game's mode, the lead sign, the
// sponsor's values (12, 13), the weather kind (14) and the weather-off flag (15).
int32_t PBYP_SayAfterInning(const int32_t *v) {
    // v must hold all 16 values, as v[15] is read below; v[8] to v[10] are not used.
    const int32_t a = v[0], m = v[1], half = v[2], team = v[3], other = v[4];
    const int32_t s1 = v[5], s2 = v[6], special = v[7], sign = v[11];
    // Both count from 0: i is the inning, with the tenth and later all at 9, and b is the last
    // regular inning, 8 in a nine-inning game.
    const int32_t i = std::min(a, 10) - 1, b = m - 1;
    // With the home side's half over the inning is complete, and this branch gives the score and
    // always returns. The breaks for weather and sponsors further down belong to the middle of an
    // inning only.
    if (half) {
        // Innings one to eight have two wordings each, so the third (i of 2) gives entry 4 or 5.
        // The ninth has entry 16 alone, and all later innings share 17.
        if (special)
            COMMENT_Say(PG_AI_SPECIAL, COMMENT_Coin());
        else if (i >= 0 && i < 8)
            COMMENT_Say(PG_AI_INNING, 2 * i + COMMENT_Coin());
        else if (i >= 8)
            COMMENT_Say(PG_AI_INNING, i == 8 ? 16 : 17);
        if (s1 == s2) {
            // The level score is the entry itself, 4 all being entry 4; from 11 to 30 runs each
            // they share entry 11.
            if (s1 >= 0 && s1 <= 30) COMMENT_Say(PG_TIE, std::min(s1, 11));
            // The first two innings add no remark. In a nine-inning game innings three to six use
            // gTie4, and gTie5 takes over from the seventh.
            if (i >= 2)
                COMMENT_SayFrom(i < b - 2 ? gTie4 : gTie5);
            else
                PBYP_QueuePhrase(0);
            return 0;
        }
        // The coin decides which side the sentence is about, so leader may be the side that is
        // behind. At 2 to 5 it is either the visitors with a margin of 3 or the home side with -3.
        int32_t leader, margin;
        if (COMMENT_Coin() == 1)
            leader = other, margin = s2 - s1;
        else
            leader = team, margin = s1 - s2;
        const int32_t t = PBYP_TeamPhraseIndex(leader);
        // The margin's words ("by three runs") say the named side leads: a side behind is
        // said to be behind instead.
        if (COMMENT_Uniform(5) != 0 && margin > 1 && margin <= 30) {
            // Spoken in five of six cases, and only for a lead of at least two; a one-run lead or
            // a deficit goes to the general wordings below.
            COMMENT_Say(PG_TEAM_FORM1, t);
            saymargin(margin);
        } else {
            COMMENT_Say(PG_TEAM_FORM1, t);
            COMMENT_SayFrom(margin > 0 ? gLead5 : gLead7);
        }
        // The sign has to agree with the side the coin chose. The remark is then made whenever
        // that side leads, but only one time in three when it trails, and it ends the call.
        if ((margin > 0 && sign == 1) || (margin < 0 && sign == -1 && COMMENT_Uniform(2) == 0)) {
            COMMENT_Say(PG_AI_CLOSE, COMMENT_Pick(margin > 0 ? gCloseAhead : gCloseBehind));
            return 0;
        }
        // A margin of eight counts only after two thirds of the game: with b of 8 the limit is 5,
        // the sixth inning. Otherwise a remark on the lead is added from the third inning on.
        if ((margin >= 8 || margin <= -8) && i >= 2 * b / 3)
            COMMENT_SayFrom(margin > 0 ? gBig10 : gBig8);
        else if (i >= 2)
            COMMENT_SayFrom(margin > 0 ? gLead5 : gLead7);
        return 0;
    }
    const int32_t lead = s1 - s2;
    // The coin is drawn only for a level score. If it fails, none of the later tests can hold for
    // a lead of 0, and the score goes unmentioned.
    if (s1 == s2 && COMMENT_Coin() == 1) {
        COMMENT_Say(PG_AI_LEADIN, 0);
        COMMENT_Say(PG_AI_INN9, i);
    } else if (s1 > s2 + 10 || s2 > s1 + 8) {
        COMMENT_Say(PG_AI_LEADIN, 1);
        COMMENT_Say(PG_AI_INN9, i);
    } else if ((lead > 5 || lead < -5) && i >= 2) {
        COMMENT_Say(PG_AI_FIXED, 0);
    } else if ((lead == 1 || lead == -1) && i >= 2 && COMMENT_Coin() == 1) {
        COMMENT_Say(PG_AI_FIXED, 1);
    }
    // Given in the last inning but one, the eighth of nine, and only in games of at least four
    // innings.
    if (v[15] == 0 && b >= 3 && i == b - 1) {
        PBYP_QueuePhrase(0);
        PBYP_SayWeather(v[14]);
    }
    // Pairs of game length and inning, both counted from 0 like b and i. Nine innings break in the
    // third and seventh, seven in the third and fifth, five in the third, three in the second;
    // other lengths have no sponsor break.
    const int32_t breaks[6][2] = {{2, 1}, {4, 2}, {6, 2}, {6, 4}, {8, 2}, {8, 6}};
    for (const auto &at : breaks) {
        if (at[0] != b || at[1] != i) continue;
        // Only the pair {8, 6} has i at 6, so this phrase belongs to the seventh inning of a
        // nine-inning game and comes before the sponsor.
        if (i == 6) {
            PBYP_QueuePhrase(0);
            COMMENT_SayFrom(gSeventh);
        }
        PBYP_QueuePhrase(0);
        PBYP_SaySponsor(team, v[12], v[13], v[14]);
        PBYP_QueuePhrase(0);
        break;
    }
    return 0;
}
