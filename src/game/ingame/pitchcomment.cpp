// The comment after each pitch: the call, a strikeout or walk remark, a word on the swing, the
// count, and now and then a remark on the batter's game so far.
#include "game/ingame/comment.h"
#include "game/ingame/speech.h"
#include "game/ingame/spoken.h"

#include <algorithm>

namespace {

// Whose names the remarks say: the pitch's batter and pitcher.
int32_t gBatterSaid = 0, gPitcherSaid = 0;

// gK35 opens call kinds 3 and 5 alike; the groups with X or Pair in their names are said after an
// opening phrase.
CommentGroup gK1{PG_PC_K1, 1, {}, false}, gK2{PG_PC_K2, 2, {}, false},
    gK2X{PG_PC_K2X, 11, {}, false}, gK2Pair{PG_PC_K2PAIR, 0, {}, false},
    gK35{PG_PC_K35, 8, {}, false}, gK3X{PG_PC_K3X, 9, {}, false}, gK4{PG_PC_K4, 3, {}, false},
    gK4X{PG_PC_K4X, 12, {}, false}, gK5X{PG_PC_K5X, 3, {}, false},
    gSwingX{PG_PC_SWINGX, 8, {}, false};
// The extra remark on the play state s (s = 1 only when the ball was fouled off).
CommentGroup gByState[8] = {{PG_PC_S0, 13, {}, false}, {PG_PC_S1, 3, {}, false},
                            {PG_PC_S2, 2, {}, false},  {PG_PC_S3, 7, {}, false},
                            {PG_PC_S0, 13, {}, false}, {PG_PC_S5, 8, {}, false},
                            {PG_PC_S6, 4, {}, false},  {PG_PC_S7, 5, {}, false}};

// Each value is a set of bits for PBYP_SayNonhitPlay: 1 the call, 2 the swing remark, 4 the count.
// So 5 is call and count, 6 is swing and count, and call and swing are never drawn together.
constexpr PhraseChoice kMask[] = {{1, 1, 8}, {2, 2, 12}, {4, 4, 10}, {5, 5, 3}, {6, 6, 3}};
CommentList gMask{kMask, 5, 2, {}, false};
// These carry on above 14, the highest value resultpath works out from the strikeout count itself.
constexpr PhraseChoice kSoMany[] = {{15, 16, 1}, {18, 19, 1}};
CommentList gSoMany{kSoMany, 2, 1, {}, false};
constexpr PhraseChoice kTaken[] = {{2, 2, 70}, {4, 6, 10}};
CommentList gTaken{kTaken, 2, 0, {}, false};
// Value 10 is in two records, so its weights add up to 3 of the total 15.
constexpr PhraseChoice kCalled[] = {{0, 0, 5}, {7, 10, 1}, {10, 10, 2}, {12, 12, 1}, {15, 17, 1}};
CommentList gCalled{kCalled, 5, 0, {}, false};
constexpr PhraseChoice kPulled[] = {{36, 36, 1}, {38, 38, 1}, {41, 41, 1}};
CommentList gPulled{kPulled, 3, 1, {}, false};
constexpr PhraseChoice kSliced[] = {{37, 37, 1}, {39, 40, 1}};
CommentList gSliced{kSliced, 2, 1, {}, false};
constexpr PhraseChoice kBigSwing[] = {{42, 44, 1}};
CommentList gBigSwing{kBigSwing, 1, 1, {}, false};
constexpr PhraseChoice kMissed[] = {{26, 35, 1}};
CommentList gMissed{kMissed, 1, 3, {}, false};
constexpr PhraseChoice kFouled[] = {{21, 24, 1}, {25, 25, 3}};
CommentList gFouled{kFouled, 2, 0, {}, false};
constexpr PhraseChoice kTwoStrikes[] = {{11, 11, 1}, {13, 14, 1}, {18, 20, 1}};
CommentList gTwoStrikes{kTwoStrikes, 3, 1, {}, false};
// The values are the case numbers of followupcase, 7 being its default branch. The weights total
// 28.
constexpr PhraseChoice kFollowCase[] = {{0, 0, 4}, {1, 2, 3}, {3, 3, 5},
                                        {4, 4, 2}, {5, 5, 3}, {6, 7, 4}};
CommentList gFollowCase{kFollowCase, 6, 3, {}, false};

// The call phrase of table t (0..2), play state s (0..8) and spot (0..3).
void saycall(int32_t c, int32_t s) {
    if (c < 0 || s < 0 || s > 8 || c / 4 > 2) return;
    // Nine states of four spots make 36 entries a table: c = 6 and s = 2 give table 1, spot 2,
    // entry 36 + 8 + 2 = 46.
    COMMENT_Say(PG_PC_CALL, 36 * (c / 4) + 4 * s + c % 4);
}

// The result path: a strikeout or a walk, or the call that ends the at-bat.
void resultpath(int32_t balls, int32_t strikes, int32_t callKind, int32_t extraFlag) {
    switch (callKind) {
    case 1: COMMENT_SayFrom(gK1); break;
    case 2:
        COMMENT_SayFrom(gK2);
        // The chance is asked before extraFlag is looked at, so that call is made whatever the
        // flag says.
        if (COMMENT_Chance(1, 2) == 1 && extraFlag == 0) {
            if (COMMENT_Coin() == 0)
                COMMENT_SayFrom(gK2X);
            else
                COMMENT_SayFrom(gK2Pair);
        }
        break;
    case 3:
        COMMENT_SayFrom(gK35);
        if (COMMENT_Chance(1, 2) == 1) COMMENT_SayFrom(gK3X);
        break;
    case 4:
        COMMENT_SayFrom(gK4);
        if (COMMENT_Chance(1, 2) == 1) COMMENT_SayFrom(gK4X);
        break;
    case 5:
        COMMENT_SayFrom(gK35);
        COMMENT_SayFrom(gK5X);
        break;
    default: break;
    }
    // When the coin fails, the opening phrase stands alone. Each way out of this function queues
    // phrase 0 last.
    if (strikes == 3 && COMMENT_Coin() == 1) {
        const int32_t k = PBYP_PitcherStrikeouts();
        if (k < 1) {
            PBYP_QueuePhrase(0);
            return;
        }
        int32_t v;
        // One strikeout gives 0 or 2, two to twelve give 4 to 14, and more take a value from
        // gSoMany. Only values up to 16 are followed by the pitcher's name.
        if (k == 1)
            v = COMMENT_Coin() ? 2 : 0;
        else if (k <= 12)
            v = k + 2;
        else
            v = COMMENT_Pick(gSoMany);
        PBYP_QueuePhrase(0);
        COMMENT_Say(PG_PC_STRIKEOUT, v);
        if (v <= 16) PBYP_SayPlayerNameForm(gPitcherSaid, 2, 1);
        PBYP_QueuePhrase(0);
        return;
    }
    if (balls == 4 && COMMENT_Coin() == 1) {
        PBYP_QueuePhrase(0);
        if (COMMENT_Coin() == 1) {
            // The count is raised by one before the choice: a stored 1 makes w = 2 and gives 5 or
            // 1. Values 5, 6 and 10 are said without the name.
            const int32_t w = PBYP_PitcherWalks() + 1;
            int32_t v;
            if (w <= 1)
                v = COMMENT_Coin() ? 4 : 0;
            else if (w == 2)
                v = COMMENT_Coin() ? 5 : 1;
            else if (w <= 10)
                v = COMMENT_Coin() ? 6 : 2;
            else
                v = 10;
            COMMENT_Say(PG_PC_WALK, v);
            if (v <= 4) PBYP_SayPlayerNameForm(gPitcherSaid, 1, 1);
        }
        PBYP_QueuePhrase(0);
        return;
    }
    PBYP_QueuePhrase(0);
}

// The remark on the swing (or the take) for outcome o.
void swingremark(int32_t o, int32_t s, int32_t balls, int32_t strikes, int32_t callKind,
                 int32_t swingSide) {
    if (o < 0) return;
    // r is the remark still to be said, -1 for none; extra bars the play state remark further
    // down.
    int32_t r = -1;
    bool extra = false;
    switch (o) {
    case 0: r = balls > 1 ? 3 : COMMENT_Pick(gTaken); break;
    case 1: r = strikes > 1 ? 1 : COMMENT_Pick(gCalled); break;
    case 2:
    case 6:
        // No swing remark for this call kind, but the play state remark below can still come.
        if (callKind == 7) break;
        if (swingSide == -1)
            r = COMMENT_Pick(gPulled);
        else if (swingSide == 1)
            r = COMMENT_Pick(gSliced);
        else
            r = COMMENT_Uniform(6) == 0 ? COMMENT_Pick(gBigSwing) : COMMENT_Pick(gMissed);
        if (COMMENT_Chance(5, 1) == 1) {
            COMMENT_Say(PG_PC_REMARK, r);
            // The remark has just been said ahead of its extra, so r is emptied to keep it from
            // being said again at the end.
            r = -1;
            COMMENT_SayFrom(gSwingX);
            extra = true;
        }
        break;
    case 4: r = COMMENT_Pick(gFouled); break;
    case 5:
        r = COMMENT_Pick(gTwoStrikes);
        if (s != 0 && s != 1 && s != 3 && s != 8 && COMMENT_Chance(3, 1) == 1) {
            COMMENT_Say(PG_PC_REMARK, r);
            r = -1;
            COMMENT_Say(PG_PC_O5X, 0);
            extra = true;
        }
        break;
    default: break;
    }
    CommentGroup *x = nullptr;
    // Outcomes 0 and 4 get no state remark. The range test on s guards the eight entries of
    // gByState, and state 1 also needs an outcome with bit 2 set, such as 2 or 6.
    if (!extra && PBYP_PitcherDoingWell() && o % 4 != 0 && COMMENT_Chance(1, 3) == 1 && s >= 0 &&
        s <= 7 && (s != 1 || (o & 2)))
        x = &gByState[s];
    if (r >= 0) COMMENT_Say(PG_PC_REMARK, r);
    if (x) COMMENT_SayFrom(*x);
}

// The remark on the batter's game so far: the case drawn, and whether it said more than its
// leading 0; ends says whether it ended the comment.
struct FollowUp {
    int32_t which;
    bool spoke, ends;
};
FollowUp followupcase() {
    FollowUp f{COMMENT_Pick(gFollowCase), false, false};
    // Queued before the case is looked at, so it is there even when the batter's figures give
    // nothing to say.
    PBYP_QueuePhrase(0);
    switch (f.which) {
    case 0: {
        const int32_t p = PBYP_HitsForAtBatsPhrase(1, PBYP_BatterHits(), PBYP_BatterAtBats());
        if (p >= 0) {
            PBYP_QueuePhrase(p);
            f.spoke = true;
        }
        break;
    }
    case 1: {
        // High bits pick one of eight tables, the low four bits its entry.
        const int32_t code = PBYP_LastResultPhrase();
        // Code 35 is table 2, entry 3, and so phrase 23. Low bits of 10 to 15 would run into the
        // next table and are refused.
        if (code >= 0 && code >> 4 < 8 && (code & 15) < 10)
            f.spoke = COMMENT_Say(PG_PC_FIRST, 10 * (code >> 4) + (code & 15));
        break;
    }
    case 2: {
        // Four or more share the last entry. On one side of the coin the batter's name follows and
        // closes the comment.
        const int32_t hr = std::min(PBYP_BatterHomeRuns(), 4);
        if (hr < 1) break;
        f.spoke = true;
        if (COMMENT_Coin() == 1) {
            COMMENT_Say(PG_PC_HRA, hr - 1);
            PBYP_SayPlayerNameForm(gBatterSaid, 1, 1);
            PBYP_QueuePhrase(0);
            f.ends = true;
            break;
        }
        COMMENT_Say(PG_PC_HRB, hr - 1);
        break;
    }
    case 3: {
        const int32_t code = PBYP_LastResultScorePhrase();
        if (code < 0) break;
        // Bit 16 chooses the table: 18 is entry 2 of the first, while 2 is entry 2 of the second.
        if (code & 16)
            f.spoke = COMMENT_Say(PG_PC_SCOREDA, code & 15);
        else
            f.spoke = COMMENT_Say(PG_PC_SCOREDB, code);
        break;
    }
    case 4: {
        const int32_t runs = std::min(PBYP_BatterRuns(), 4);
        if (runs < 1) break;
        f.spoke = COMMENT_Say(PG_PC_RUNS, runs - 1);
        // The fourth entry, for four runs or more, takes no name and leaves the comment open.
        if (runs <= 3) {
            PBYP_SayPlayerNameForm(gBatterSaid, 1, 1);
            PBYP_QueuePhrase(0);
            f.ends = true;
        }
        break;
    }
    case 5: {
        const int32_t code = PBYP_LastResultRunnerPhrase();
        if (code >= 0 && code >> 4 < 3 && (code & 15) < 10)
            f.spoke = COMMENT_Say(PG_PC_RUNNERS, 10 * (code >> 4) + (code & 15));
        break;
    }
    case 6: {
        const int32_t sb = PBYP_BatterStolenBases();
        // Unlike runs and home runs, a count above the table is not capped: four steals say
        // nothing.
        if (sb >= 1 && sb <= 3) f.spoke = COMMENT_Say(PG_PC_STEALS, sb - 1);
        break;
    }
    default: {
        const int32_t code = PBYP_LastResultBasePhrase();
        if (code >= 0) f.spoke = COMMENT_Say(PG_PC_BASE, code);
        break;
    }
    }
    return f;
}

// The follow-up remark; false when it ended the comment.
bool followup() {
    const FollowUp f = followupcase();
    // The observer hears of each case drawn, also one that found nothing to say.
    if (gFollowUpObserver) gFollowUpObserver(f.which, f.spoke);
    return !f.ends;
}

} // namespace

void (*gFollowUpObserver)(int32_t which, bool spoke) = nullptr;

void PBYP_ClearFollowUp() {
    // With the slots empty again, all eight cases can be drawn.
    PBYP_ClearHistory(&gFollowCase.history, gFollowCase.L);
    gFollowCase.ready = true;
}

int32_t PBYP_SayNonhitPlay(int32_t batter, int32_t pitcher, int32_t playState, int32_t locationCode,
                           int32_t balls, int32_t strikes, int32_t callKind, int32_t swingSide,
                           int32_t extraFlag) {
    // This return comes before the batter's sign is read, so such a call does not clear the
    // follow-up history.
    if (balls == 0 && strikes == 0 && callKind == 0) return 0;
    // A negative batter number asks for a fresh follow-up history; the sign is then dropped so
    // that the name lookup gets the plain number.
    if (batter < 0) {
        PBYP_ClearFollowUp();
        batter = -batter;
    }
    gBatterSaid = batter;
    gPitcherSaid = pitcher;
    // Play states from 1 up become 0 up; 0 and negative values stay, so 0 and 1 both mean state 0.
    const int32_t s = playState > 0 ? playState - 1 : playState;

    // A finished at-bat gets only the result remarks: no mask is drawn, and no count or follow-up
    // is said.
    if (balls == 4 || strikes == 3 || callKind == 1 || callKind == 2) {
        resultpath(balls, strikes, callKind, extraFlag);
        return 0;
    }

    const int32_t m = COMMENT_Pick(gMask);
    // Call kind 6 leaves out the call and the swing remark, whatever the mask; the count may still
    // be said.
    if (callKind != 6) {
        if (m & 1) saycall(locationCode, s);
        if (m & 2) swingremark(PBYP_PitchOutcome(), s, balls, strikes, callKind, swingSide);
    }
    if (m & 4) {
        // Phrase 0 goes between the count and what the mask put before it; a count alone needs
        // none.
        if (m != 4) PBYP_QueuePhrase(0);
        const int32_t p = PBYP_CountPhrase(balls, strikes);
        if (p >= 0) PBYP_QueuePhrase(p);
    }
    // A follow-up that ended the comment has already queued its own closing phrase 0, so the one
    // below is skipped.
    if (COMMENT_Chance(3, 100) == 1 && !followup()) return 0;
    PBYP_QueuePhrase(0);
    return 0;
}
