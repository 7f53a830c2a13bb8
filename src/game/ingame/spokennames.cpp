// Names, teams, counts and scores as the announcer says them: each one recorded phrase, found
// by an index computed from the game's figures.
#include "game/ingame/phrasecatalog.h"
#include "game/ingame/phrasepick.h"
#include "game/ingame/speech.h"
#include "game/ingame/spoken.h"

namespace {

void say(int32_t group, int32_t i) {
    const int32_t p = PHRASE_Number(group, i);
    // A missing phrase is dropped here, because -1 passed on to PBYP_QueuePhrase would be taken as
    // the end marker and close the utterance early.
    if (p >= 0) PBYP_QueuePhrase(p);
}

int32_t clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

int32_t positionslot(int32_t id) {
    return clamp(PBYP_PlayerPositionByte(id), 0, 9);
}

// The name, or the position when there is no recording of it (or the style leaves it out).
void nameorposition(int32_t id, int32_t style, int32_t nameGroup, int32_t positionGroup) {
    // The name index counts from 1 and the group from 0: id 1000 gives index 826, entry 825. Ids
    // below 1 or in 826..999 give 0 and fall to the position.
    const int32_t n = PBYP_NameIndex(id);
    if (n != 0 && style != 0)
        say(nameGroup, n - 1);
    else
        say(positionGroup, positionslot(id));
}

// In this list and the next the third figures add up to the total passed to PBYP_PickPhrase with
// them (7 + 1 = 8, 1 + 10 = 11); change them together.
constexpr PhraseChoice kStarOrGeneral[2] = {{0, 0, 7}, {1, 1, 1}};
constexpr PhraseChoice kOneInEleven[2] = {{0, 0, 1}, {1, 1, 10}};

struct GeneralGroup {
    int32_t group, L;
};
// By flag (set, clear) and kind (1, 2, 3, other).
constexpr GeneralGroup kGeneral[2][4] = {
    {{PG_GENERAL_SET1, 4}, {PG_GENERAL_SET2, 4}, {PG_GENERAL_SET3, 3}, {PG_GENERAL_SETX, 4}},
    {{PG_GENERAL_CLEAR1, 4},
     {PG_GENERAL_CLEAR2, 3},
     {PG_GENERAL_CLEAR3, 4},
     {PG_GENERAL_CLEARX, 4}}};
// Each history has as many -1 entries after its leading 0 as the L of the same cell in kGeneral,
// so the two tables must be kept in step.
PhraseHistory gGeneralHistory[2][4] = {
    {{{0, -1, -1, -1, -1}}, {{0, -1, -1, -1, -1}}, {{0, -1, -1, -1}}, {{0, -1, -1, -1, -1}}},
    {{{0, -1, -1, -1, -1}}, {{0, -1, -1, -1}}, {{0, -1, -1, -1, -1}}, {{0, -1, -1, -1, -1}}}};

struct ClosingGroup {
    int32_t group, L;
};
constexpr ClosingGroup kClosing[4] = {
    {PG_CLOSING1, 3}, {PG_CLOSING2, 5}, {PG_CLOSING3, 4}, {PG_CLOSING4, 3}};
PhraseHistory gClosingHistory[4] = {
    {{0, -1, -1, -1}}, {{0, -1, -1, -1, -1, -1}}, {{0, -1, -1, -1, -1}}, {{0, -1, -1, -1}}};

// A phrase of a group drawn with its history.
void saydrawn(int32_t group, PhraseHistory &history, int32_t L) {
    const PhraseChoice list = {0, int16_t(kPhraseGroups[group].count - 1), 1};
    say(group, PBYP_PickPhrase(&list, &history, kPhraseGroups[group].count, L));
}

} // namespace

// Rows run by hits: h = 0 fills 0..13 for n = 1..14, h = 1 fills 14..27, and 14 for 14 ends at
// 118. Two for four gives 119 - 91 + 2 = 30. (0, 0) would give -1, which PBYP_HitsForAtBatsPhrase
// rules out first.
int32_t PBYP_HitsForAtBatsIndex(int32_t h, int32_t n) {
    return 119 - (15 - h) * (16 - h) / 2 + (n - h);
}

int32_t PBYP_HitsForAtBatsPhrase(int32_t table, int32_t h, int32_t n) {
    if (n < 1 || n > 14 || h < 0 || h > n) return -1;
    return PHRASE_Number(table ? PG_HFORN : PG_HFORN_INTRO, PBYP_HitsForAtBatsIndex(h, n));
}

// Three entries to each ball count: 2 balls and 1 strike give entry 7. A fourth ball is held at 3
// and a third strike at 2, so the entry stays within 0..11.
int32_t PBYP_CountPhrase(int32_t balls, int32_t strikes) {
    return PHRASE_Number(PG_BALLSSTRIKES, 3 * clamp(balls, 0, 3) + clamp(strikes, 0, 2));
}

// Style 0 leaves it to a draw whether the name or the position is said; any other style says the
// name whenever it has an index.
int32_t PBYP_SayPlayerName(int32_t id, int32_t style) {
    if (style == 0) style = PBYP_Uniform(2);
    nameorposition(id, style, PG_NAMES, PG_POSITION);
    return 0;
}

int32_t PBYP_SayPlayerNameForm(int32_t id, int32_t form, int32_t style) {
    if (form == 0) form = 1 + PBYP_Uniform(1);
    if (style == 0) style = PBYP_Uniform(1);
    if (form == 2)
        nameorposition(id, style, PG_NAMES_FORM2, PG_POSITION_FORM2);
    else
        nameorposition(id, style, PG_NAMES_FORM1, PG_POSITION_FORM1);
    return 0;
}

int32_t PBYP_SayPositionAndName(int32_t id) {
    say(PG_POSITION, positionslot(id));
    const int32_t n = PBYP_NameIndex(id);
    if (n != 0) say(PG_NAMES, n - 1);
    return 0;
}

int32_t PBYP_SayPlayerPhrase(int32_t id, int32_t flag, int32_t kind) {
    int32_t offset = 0, count = 0;
    // The table is pairs of id and phrase count, ended by id 0. The offset sums the counts of the
    // rows passed: after rows of 2 and 3 phrases, the next player's begin at kStarFirstPhrase + 5.
    // The break skips the loop's step, so the offset stays at the row found.
    for (int32_t k = 0; StarPitcherTable[2 * k];
         offset += int32_t(StarPitcherTable[2 * k + 1]), ++k)
        if (int32_t(StarPitcherTable[2 * k]) == id) {
            count = int32_t(StarPitcherTable[2 * k + 1]);
            break;
        }
    if (count > 0 && PBYP_PickPhrase(kStarOrGeneral, nullptr, 8, 0) == 0) {
        const int32_t index = count == 1 ? 0 : PBYP_Uniform(count - 1);
        const int32_t p = kStarFirstPhrase + offset + index;
        PBYP_QueuePhrase(p);
        return p;
    }
    // A kind outside 1..3 takes the last column. Flag clear with kind 2 reads kGeneral[1][1],
    // PG_GENERAL_CLEAR2.
    const int32_t k = kind >= 1 && kind <= 3 ? kind - 1 : 3;
    const int32_t f = flag ? 0 : 1;
    saydrawn(kGeneral[f][k].group, gGeneralHistory[f][k], kGeneral[f][k].L);
    return -1;
}

int32_t PBYP_SayScoreRemark(int32_t score1, int32_t score2) {
    if (PBYP_PickPhrase(kOneInEleven, nullptr, 11, 0) != 0) return 0;
    const int32_t h = score1 > score2 ? score1 : score2, l = score1 > score2 ? score2 : score1;
    PBYP_QueuePhrase(0);
    if (h == l) {
        say(PG_TIE, h > 10 ? 11 : h);
        PBYP_QueuePhrase(0);
    } else if (l >= 1 && h <= 10) {
        // The loser's runs pick the row and the difference the place in it: 5 to 3 gives 45 - 28 +
        // 2 = 19. The guard above keeps the entry within 1..45; a loser on 0 or a winner above 10
        // has no score phrase.
        say(PG_SCORE, 45 - (10 - l) * (11 - l) / 2 + (h - l));
        PBYP_QueuePhrase(0);
    }
    return 0;
}

int32_t PBYP_SayFinalScore(int32_t teamA, int32_t teamB, int32_t runsA, int32_t runsB,
                           int32_t resultKind, int32_t closingKind, int32_t closingLevel) {
    const int32_t a = PBYP_TeamPhraseIndex(teamA), b = PBYP_TeamPhraseIndex(teamB);
    int32_t d = runsA - runsB;
    // A level score takes teamA's index. Either index may be -1 for a team without a phrase, hence
    // the tests before each use.
    const int32_t w = d >= 0 ? a : b;
    d = clamp(d < 0 ? -d : d, 0, 31);
    if (runsA <= 10 && runsB <= 10 && runsA >= 0 && runsB >= 0) {
        say(PG_FINAL_LEADIN, 0);
        // Eleven entries a team, for 0..10 runs: team index 3 with 7 runs is entry 40. A score
        // outside that range would run into another team's entries, so it is told as winner and
        // margin instead.
        if (a >= 0) say(PG_TEAMRUNS_A, 11 * a + runsA);
        if (b >= 0) say(PG_TEAMRUNS_B, 11 * b + runsB);
    } else {
        if (w >= 0) say(PG_WINNER, w);
        say(PG_MARGIN, d);
    }
    if (resultKind >= 1 && resultKind <= 4)
        say(PG_RESULTKIND, resultKind - 1);
    else if ((resultKind == 5 || resultKind == 6) && w >= 0)
        say(PG_SERIES, clamp(w, 0, 30));
    if (closingLevel >= 5 && closingKind >= 1 && closingKind <= 4) {
        PBYP_QueuePhrase(0);
        const ClosingGroup &c = kClosing[closingKind - 1];
        saydrawn(c.group, gClosingHistory[closingKind - 1], c.L);
    }
    return 0;
}

int32_t PBYP_SayCountAndName(int32_t id, int32_t count, int32_t flag) {
    if (flag)
        say(PG_COUNT_SET, clamp(count, 0, 4));
    else
        say(PG_COUNT_CLEAR, clamp(count, 0, 3));
    // Form and style are both nonzero, so nothing is drawn and the form follows the flag.
    PBYP_SayPlayerNameForm(id, flag ? 2 : 1, 1);
    return 0;
}

int32_t PBYP_SayTallyAndName(int32_t count, int32_t flag, int32_t id) {
    if (flag)
        say(PG_TALLY_SET, clamp(count, 0, 11));
    else
        say(PG_TALLY_CLEAR, clamp(count, 0, 21));
    PBYP_SayPlayerNameForm(id, 1, 1);
    return 0;
}
