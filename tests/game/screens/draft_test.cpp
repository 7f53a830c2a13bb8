#include "game/screens/draft.h"

#include "game/frontend/felabels.h"
#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/league/leaguedata.h"
#include "game/league/leaguefixture.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "lib/sys/fixmath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kDraftTeams[4] = {4, 19, 33, 34};

class Draft : public ::testing::Test {
protected:
    LeagueFixture league;

    // Answers the box that is open with its first (yes) or second button.
    static void Answer(DraftState &s, bool first) {
        DRAFT_Frame(&s, first ? FEBTN_RIGHT : FEBTN_LEFT, 0, 1);
        DRAFT_Frame(&s, FEBTN_ACCEPT2, 0, 1);
    }
    static std::vector<int16_t> Rosters() {
        std::vector<int16_t> ids;
        for (int32_t t : kDraftTeams)
            ids.insert(ids.end(), gLeague.teams[t].slots, gLeague.teams[t].slots + 25);
        return ids;
    }
    // The first pool entry of a code, -1 for none.
    static int32_t FirstOf(const PairList &pool, int32_t code, int32_t from = 0) {
        for (int32_t i = from; i < pool.count; ++i)
            if (DRAFT_PositionOf(pool.teams[i], pool.slots[i]) == code) return i;
        return -1;
    }
};

// "SELECT TEAM:" names the clubs: the first button club 19's, the second club 4's; the box is
// wide enough that the two names stand apart.
TEST_F(Draft, TheTeamQuestionNamesTheTwoClubs) {
    DraftState s{};
    DRAFT_OpenBox(&s, DRAFTBOX_TEAM);
    EXPECT_STREQ(s.box.button1, FE_Club(19).nickname);
    EXPECT_STREQ(s.box.button2, FE_Club(4).nickname);
    const DraftBoxPlace p = DRAFT_PlaceBox(s.box);
    EXPECT_LT(p.buttonX[0] + p.buttonWidth[0] / 2 + 4, p.buttonX[1] - p.buttonWidth[1] / 2 - 4)
        << "the lit bars do not meet";
    EXPECT_GE(p.x, 0);
    EXPECT_LE(p.x + p.width, 320);
}

TEST_F(Draft, TwentyOneFieldersCoveringEveryPositionLeaveOnlyPitchers) {
    DraftState s;
    DRAFT_Enter(&s);
    DraftSide &side = s.sides[1];
    // One of each fielding code 0, 2..8, then the pool's first fielders up to 20.
    for (int32_t code : {0, 2, 3, 4, 5, 6, 7, 8})
        ASSERT_EQ(DRAFT_TakePlayer(&side, &s.pool, FirstOf(s.pool, code)), 0) << code;
    while (side.count < 20) {
        int32_t at = 0;
        while (DRAFT_PositionOf(s.pool.teams[at], s.pool.slots[at]) == 1)
            ++at;
        ASSERT_EQ(DRAFT_TakePlayer(&side, &s.pool, at), 0) << side.count;
    }
    // With 20 a fielder still goes: four pitchers fit the five rows left.
    ASSERT_EQ(DRAFT_TakePlayer(&side, &s.pool, FirstOf(s.pool, 7)), 0);
    ASSERT_EQ(side.count, 21);
    // A 22nd fielder leaves four pitchers for four rows minus his: refused, nothing moved.
    const int32_t before = s.pool.count;
    EXPECT_EQ(DRAFT_TakePlayer(&side, &s.pool, FirstOf(s.pool, 0)), 2);
    EXPECT_EQ(s.pool.count, before);
    EXPECT_EQ(side.count, 21);
    // Pitchers go until the roster is full; then nobody.
    for (int32_t k = 0; k < 4; ++k)
        ASSERT_EQ(DRAFT_TakePlayer(&side, &s.pool, FirstOf(s.pool, 1)), 0);
    EXPECT_EQ(side.count, 25);
    EXPECT_EQ(DRAFT_TakePlayer(&side, &s.pool, FirstOf(s.pool, 1)), 2);
    EXPECT_EQ(side.lastCode, 1);
}

TEST_F(Draft, TheComputerFillsBothRostersOnePickAFrame) {
    seedrandom(7);
    const std::vector<int16_t> before = Rosters();
    DraftState s;
    DRAFT_Enter(&s);
    ASSERT_EQ(s.boxState, DRAFTBOX_MANUALWAIT);
    EXPECT_STREQ(s.box.line2, "IN MANUAL DRAFT?");
    Answer(s, false); // "NO"
    EXPECT_EQ(s.sides[0].mode, 2);
    // The first pick: side 0 (team 4) takes a first baseman, the other side has not drafted.
    EXPECT_EQ(s.sides[0].count, 1);
    EXPECT_EQ(s.sides[0].lastCode, 2);
    int32_t frames = 1;
    while (!s.leave && frames < 200) {
        const int32_t a = s.sides[0].count, b = s.sides[1].count;
        DRAFT_Frame(&s, 0, 0, 1);
        // One pick a frame, the sides in turn, no slide.
        EXPECT_EQ(s.sides[0].count + s.sides[1].count, a + b + 1) << frames;
        EXPECT_EQ(s.sides[frames % 2].count, (frames + 2) / 2) << frames;
        EXPECT_EQ(s.slideState, 0);
        ++frames;
    }
    ASSERT_TRUE(s.leave);
    EXPECT_EQ(frames, 50);
    EXPECT_EQ(Rosters(), before); // nothing stored until the commit
    DRAFT_Commit(s);
    EXPECT_EQ(gGameOptions.expansionDone, 1);
    EXPECT_EQ(ROSTER_CountPlayers(4), 25);
    EXPECT_EQ(ROSTER_CountPlayers(19), 25);
}

// Every player of the four teams once, teams 4 and 19 playable, the rest on 33 and 34.
void CheckDraftResult(const std::vector<int16_t> &before, uint32_t seed) {
    std::vector<int16_t> was = before, now;
    for (int32_t t : kDraftTeams)
        for (int32_t s = 0; s < 25; ++s)
            if (ROSTER_GetSlotPlayerId(t, s) >= 0)
                now.push_back(int16_t(ROSTER_GetSlotPlayerId(t, s)));
    was.erase(std::remove(was.begin(), was.end(), int16_t(-1)), was.end());
    std::sort(was.begin(), was.end());
    std::sort(now.begin(), now.end());
    ASSERT_EQ(now, was) << "seed " << seed;
    for (int32_t t : {4, 19}) {
        ASSERT_EQ(ROSTER_CountPlayers(t), 25) << "seed " << seed;
        int32_t c[10] = {};
        for (int32_t s = 0; s < 25; ++s)
            ++c[DRAFT_PositionOf(t, s)];
        for (int32_t code = 0; code <= 8; ++code)
            ASSERT_GE(c[code], DRAFT_Minimum(code)) << "seed " << seed << " team " << t;
    }
    ASSERT_EQ(ROSTER_CountPlayers(33) + ROSTER_CountPlayers(34), int32_t(was.size()) - 50);
}

TEST_F(Draft, AThousandComputerDraftsEndWithTwoPlayableRosters) {
    for (uint32_t seed = 1; seed <= 1000; ++seed) {
        ROSTER_ResetToStock();
        seedrandom(seed);
        // Every other draft starts from rosters that a few trades with other clubs changed,
        // some pools short of a position's spares.
        if (seed % 2 == 0)
            for (int32_t k = 0; k < 6; ++k) {
                const int32_t from = kDraftTeams[randomnum() % 4];
                const int32_t to = int32_t(randomnum() % 30);
                if (to == 4 || to == 19) continue;
                const int32_t a = int32_t(randomnum() % 25), b = int32_t(randomnum() % 25);
                if (ROSTER_TradeKeepsTeamsValid(from, a, to, b)) ROSTER_MovePlayer(from, a, to, b);
            }
        const std::vector<int16_t> before = Rosters();
        DraftState s;
        DRAFT_Enter(&s);
        ASSERT_FALSE(s.refused) << seed;
        Answer(s, false);
        for (int32_t frames = 0; frames < 200 && !s.leave; ++frames)
            DRAFT_Frame(&s, 0, 0, 1);
        ASSERT_TRUE(s.leave) << "seed " << seed;
        DRAFT_Commit(s);
        CheckDraftResult(before, seed);
        if (HasFatalFailure()) return;
    }
}

TEST_F(Draft, ThePoolsSearchEndsWithOnlyDesignatedHittersLeft) {
    DraftState s;
    DRAFT_Enter(&s);
    // Only the pool's designated hitters are left.
    PairList &pool = s.pool;
    for (int32_t i = pool.count - 1; i >= 0; --i)
        if (DRAFT_PositionOf(pool.teams[i], pool.slots[i]) != 9) ROSTER_PairListRemove(&pool, i);
    ASSERT_GT(pool.count, 0);
    DraftSide &side = s.sides[0], &other = s.sides[1];
    // A side with its minimums met (the counts are what the search reads).
    side.lastCode = other.lastCode = 9;
    int32_t found = 0;
    EXPECT_EQ(DRAFT_FindPoolPosition(pool, 3, &found, 0), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(DRAFT_FindPoolPosition(pool, 3, &found, 1), 0);
    EXPECT_EQ(found, 0);
    // A pool of one: the last entry is drafted too.
    while (pool.count > 1)
        ROSTER_PairListRemove(&pool, 0);
    EXPECT_EQ(DRAFT_FindPoolPosition(pool, 9, &found, 1), 0);
    EXPECT_EQ(found, 1);
}

TEST_F(Draft, AManualDraftAgainstTheComputer) {
    seedrandom(3);
    DraftState s;
    DRAFT_Enter(&s);
    Answer(s, true); // "YES": a manual draft
    ASSERT_EQ(s.boxState, DRAFTBOX_TEAMWAIT);
    Answer(s, true); // team 19's club: the person drafts for side 1
    EXPECT_EQ(s.sides[0].computer, 1);
    EXPECT_EQ(s.sides[1].computer, 0);
    // The computer's pick (side 0) shows its box and slides for 200 ticks.
    DRAFT_Frame(&s, 0, 0, 1);
    EXPECT_EQ(s.boxState, DRAFTBOX_CPUWAIT);
    EXPECT_EQ(s.sides[0].count, 1);
    EXPECT_EQ(s.sides[0].lastCode, 2);
    EXPECT_LT(s.sides[0].poolCursor, DRAFT_ROWS);
    int32_t ticks = 0;
    while (s.current == 0 && ticks < 400) {
        DRAFT_Frame(&s, 0, 0, 10);
        ticks += 10;
    }
    EXPECT_GE(ticks, 200);
    EXPECT_EQ(s.boxState, DRAFTBOX_NONE);
    DRAFT_Frame(&s, 0, 0, 1); // the turn's slide ends
    // The person moves to the pool and drafts a first baseman too.
    DRAFT_Frame(&s, FEBTN_SELECT, 0, 1);
    const int32_t at = FirstOf(s.pool, 2);
    for (int32_t k = 0; k < at; ++k)
        DRAFT_Frame(&s, FEBTN_DOWN, 0, 1);
    EXPECT_LT(s.sides[1].poolCursor, DRAFT_ROWS);
    DRAFT_Frame(&s, FEBTN_ACCEPT2, 0, 1);
    EXPECT_EQ(s.sides[1].count, 1);
    EXPECT_EQ(s.sides[1].lastCode, 2);
    EXPECT_EQ(s.lastSound, FESOUND_ACCEPT);
    // The turn passes back to the computer within a few frames.
    for (int32_t k = 0; k < 4 && s.current == 1; ++k)
        DRAFT_Frame(&s, 0, 0, 1);
    EXPECT_EQ(s.current, 0);
    // Clear: every pick goes, the pool is back in its position order.
    while (s.boxState != DRAFTBOX_NONE || s.current != 1 || s.slideState != 0)
        DRAFT_Frame(&s, 0, 0, 50);
    DRAFT_Frame(&s, 0, 39, 1);
    ASSERT_EQ(s.boxState, DRAFTBOX_CLEARWAIT);
    Answer(s, true);
    PairList fresh;
    ROSTER_ListByPosition(&fresh);
    ASSERT_EQ(s.pool.count, fresh.count);
    EXPECT_EQ(std::memcmp(s.pool.teams, fresh.teams, sizeof(int32_t) * fresh.count), 0);
    EXPECT_EQ(std::memcmp(s.pool.slots, fresh.slots, sizeof(int32_t) * fresh.count), 0);
    EXPECT_EQ(s.sides[0].count + s.sides[1].count, 0);
}

// The menu's scouting report (item 41) asks the screen for the pool player under the person's
// cursor; with the computer drafting both rosters it asks for nothing.
TEST_F(Draft, TheScoutingReportIsThePoolPlayerUnderThePersonsCursor) {
    seedrandom(3);
    DraftState s;
    DRAFT_Enter(&s);
    EXPECT_EQ(s.scoutTeam, -1);
    Answer(s, true);  // "YES": a manual draft
    Answer(s, false); // the person drafts for side 0, whose turn it is
    ASSERT_EQ(s.current, 0);
    ASSERT_EQ(s.sides[0].computer, 0);
    DRAFT_Frame(&s, FEBTN_SELECT, 0, 1);
    for (int32_t k = 0; k < 3; ++k)
        DRAFT_Frame(&s, FEBTN_DOWN, 0, 1);
    const int32_t at = s.sides[0].poolTop + s.sides[0].poolCursor;
    ASSERT_GT(at, 0);
    DRAFT_Frame(&s, 0, 41, 1);
    EXPECT_EQ(s.scoutTeam, s.pool.teams[at]);
    EXPECT_EQ(s.scoutSlot, s.pool.slots[at]);
    EXPECT_EQ(s.sides[0].count, 0) << "the report drafts nobody";

    DraftState computer;
    DRAFT_Enter(&computer);
    Answer(computer, false); // "NO": the computer fills both rosters
    DRAFT_Frame(&computer, 0, 41, 1);
    EXPECT_EQ(computer.scoutTeam, -1);
}

TEST_F(Draft, AbortLeavesTheRostersAsTheyWere) {
    seedrandom(5);
    const std::vector<int16_t> before = Rosters();
    DraftState s;
    DRAFT_Enter(&s);
    Answer(s, true);
    Answer(s, false); // the person drafts for team 4: side 0
    DRAFT_Frame(&s, FEBTN_SELECT, 0, 1);
    DRAFT_Frame(&s, FEBTN_ACCEPT2, 0, 1);
    ASSERT_EQ(s.sides[0].count, 1);
    for (int32_t k = 0; k < 40 && s.current == 0; ++k)
        DRAFT_Frame(&s, 0, 0, 50);
    while (s.current != 0 || s.boxState != DRAFTBOX_NONE || s.slideState != 0)
        DRAFT_Frame(&s, 0, 0, 50);
    DRAFT_Frame(&s, FEBTN_BACK, 0, 1);
    ASSERT_EQ(s.boxState, DRAFTBOX_ABORTWAIT);
    EXPECT_STREQ(s.box.line1, "ABORT DRAFT?");
    Answer(s, true);
    EXPECT_TRUE(s.leave);
    DRAFT_Commit(s);
    EXPECT_EQ(Rosters(), before);
    EXPECT_EQ(gGameOptions.expansionDone, 0);
}

TEST_F(Draft, APoolThatCannotFillTwoRostersIsRefused) {
    struct Case {
        const char *what;
        void (*change)();
    };
    const Case cases[] = {
        {"fewer than 50",
         [] {
             for (int32_t t : {33, 34})
                 for (int16_t &id : gLeague.teams[t].slots)
                     id = -1;
             gLeague.teams[19].slots[24] = -1;
         }},
        {"one catcher",
         [] {
             // Every catcher but one leaves the four teams for a team 0 fielder.
             for (int32_t t : kDraftTeams)
                 for (int32_t s = 0; s < 25; ++s)
                     if (DRAFT_PositionOf(t, s) == 0 && !(t == 4 && s == 0))
                         gLeague.teams[t].slots[s] = int16_t(StockStarter(0, 7));
         }},
    };
    for (const Case &c : cases) {
        ROSTER_ResetToStock();
        c.change();
        const std::vector<int16_t> before = Rosters();
        DraftState s;
        DRAFT_Enter(&s);
        EXPECT_TRUE(s.refused) << c.what;
        EXPECT_EQ(s.boxState, DRAFTBOX_SMALLPOOLWAIT) << c.what;
        DRAFT_Frame(&s, FEBTN_ACCEPT2, 0, 1);
        EXPECT_TRUE(s.leave) << c.what;
        DRAFT_Commit(s);
        EXPECT_EQ(Rosters(), before) << c.what;
    }
}

TEST_F(Draft, APoolOf99LeavesTheLastSlotOfTeam34Empty) {
    seedrandom(11);
    gLeague.teams[34].slots[24] = -1;
    const std::vector<int16_t> before = Rosters();
    DraftState s;
    DRAFT_Enter(&s);
    ASSERT_EQ(s.pool.count, 99);
    Answer(s, false);
    for (int32_t frames = 0; frames < 200 && !s.leave; ++frames)
        DRAFT_Frame(&s, 0, 0, 1);
    DRAFT_Commit(s);
    CheckDraftResult(before, 11);
    EXPECT_EQ(ROSTER_CountPlayers(33), 25);
    EXPECT_EQ(ROSTER_CountPlayers(34), 24);
    EXPECT_EQ(ROSTER_GetSlotPlayerId(34, 24), -1);
}

} // namespace

namespace {

TEST_F(Draft, RowClicksAndTheStatPageOfThePlayerUnderTheCursor) {
    DraftState s;
    DRAFT_Enter(&s);
    Answer(s, true);
    Answer(s, false); // the person drafts for team 4 (side 0), whose turn it is
    ASSERT_EQ(s.current, 0);
    // A click on a pool row moves the cursor there; a second click on it drafts.
    EXPECT_EQ(DRAFT_ClickRow(&s, 1, 2), 0);
    EXPECT_EQ(s.sides[0].focus, 1);
    EXPECT_EQ(s.sides[0].poolCursor, 2);
    EXPECT_EQ(DRAFT_ClickRow(&s, 1, 2), FEBTN_ACCEPT2);
    // A drafted row past the count is not taken.
    EXPECT_EQ(DRAFT_ClickRow(&s, 0, 3), 0);
    EXPECT_EQ(s.sides[0].focus, 0);
    EXPECT_EQ(s.sides[0].draftedCursor, 0);
    // From the last fielder down onto the first pitcher and back: the page starts again.
    DRAFT_ClickRow(&s, 1, 0);
    const int32_t pitcher = FirstOf(s.pool, 1);
    s.sides[0].poolTop = pitcher - 1;
    s.sides[0].poolCursor = 0;
    s.page = 5;
    DRAFT_HandleInput(&s, FEBTN_DOWN);
    EXPECT_EQ(s.sides[0].poolTop + s.sides[0].poolCursor, pitcher);
    EXPECT_EQ(s.page, 0);
    DRAFT_HandleInput(&s, FEBTN_LEFT);
    EXPECT_EQ(s.page, 3); // four pages for a pitcher
    DRAFT_HandleInput(&s, FEBTN_UP);
    EXPECT_EQ(s.page, 0);
    DRAFT_HandleInput(&s, FEBTN_LEFT);
    EXPECT_EQ(s.page, 5); // six for the others
    // The computer's side takes no clicks.
    s.current = 1;
    EXPECT_EQ(DRAFT_ClickRow(&s, 1, 1), 0);
    EXPECT_EQ(s.sides[1].focus, 0);
}

} // namespace

namespace {

// A person drafting against the computer to the end: he takes the pool's top player, and after
// a refused pick the next one down; both rosters fill and the rewrite holds.
TEST_F(Draft, AManualDraftRunsToTheEnd) {
    seedrandom(9);
    const std::vector<int16_t> before = Rosters();
    DraftState s;
    DRAFT_Enter(&s);
    Answer(s, true);
    Answer(s, true); // the person drafts for team 19
    int32_t refused = 0, frames = 0;
    while (!s.leave && frames < 5000) {
        ++frames;
        const DraftSide &side = s.sides[s.current];
        int32_t word = 0;
        if (s.boxState == DRAFTBOX_BADWAIT) {
            ++refused;
            DRAFT_Frame(&s, FEBTN_ACCEPT2, 0, 1);
            word = FEBTN_DOWN;
        } else if (!side.computer && s.slideState == 0 && s.boxState == DRAFTBOX_NONE) {
            word = side.focus == 0 ? FEBTN_SELECT : FEBTN_ACCEPT2;
        }
        DRAFT_Frame(&s, word, 0, 20);
    }
    ASSERT_TRUE(s.leave) << frames << " counts " << s.sides[0].count << " " << s.sides[1].count
                         << " box " << s.boxState << " current " << s.current << " slide "
                         << s.slideState << " focus " << s.sides[1].focus << " pool "
                         << s.pool.count << " cursor " << s.sides[1].poolTop << "+"
                         << s.sides[1].poolCursor << " refused " << refused;
    EXPECT_EQ(s.sides[0].count, 25);
    EXPECT_EQ(s.sides[1].count, 25);
    // Taking the top player each time, the person's last picks must be pitchers: some refused.
    EXPECT_GT(refused, 0);
    DRAFT_Commit(s);
    CheckDraftResult(before, 9);
}

} // namespace

namespace {

// The scroll bars: the drafted list's runs to the drafted count, the pool's to its last entry;
// a value above the rows shown becomes the top, one among them moves the cursor only, one below
// them puts the cursor on the last row. Each case starts from top 3, cursor 2 (drafted) and top
// 10, cursor 2 (pool).
TEST_F(Draft, TheScrollBarsMoveTheCursorsAsTheirRulesSay) {
    DraftState s;
    DRAFT_Enter(&s);
    Answer(s, true);
    Answer(s, false); // the person drafts for team 4 (side 0), whose turn it is
    DraftSide &side = s.sides[0];
    const int32_t pool = s.pool.count;
    EXPECT_EQ(DRAFT_DraftedRange(s), 0);
    EXPECT_EQ(DRAFT_PoolRange(s), pool - 1);
    for (int32_t k = 0; k < 10; ++k)
        ASSERT_EQ(DRAFT_TakePlayer(&side, &s.pool, 0), 0);
    EXPECT_EQ(DRAFT_DraftedRange(s), 10) << "the range follows the count";
    EXPECT_EQ(DRAFT_PoolRange(s), pool - 11);
    struct Case {
        int32_t v, top, cursor;
    };
    const Case drafted[] = {
        {1, 1, 0},  // above the top
        {3, 3, 0},  // the top row
        {6, 3, 3},  // among the rows shown
        {8, 3, 5},  // the last row shown
        {9, 4, 5},  // just below them
        {10, 5, 5}, // the row after the last pick
        {30, 5, 5}, // past the range: held to it
        {-4, 0, 0}, // below 0
    };
    for (const Case &c : drafted) {
        side.draftedTop = 3;
        side.draftedCursor = 2;
        DRAFT_SlideDrafted(&s, c.v);
        EXPECT_EQ(side.draftedTop, c.top) << "drafted v " << c.v;
        EXPECT_EQ(side.draftedCursor, c.cursor) << "drafted v " << c.v;
    }
    const int32_t last = s.pool.count - 1;
    const Case pooled[] = {
        {4, 4, 0},                // above the top
        {13, 10, 3},              // among the rows shown
        {15, 10, 5},              // the last row shown
        {20, 15, 5},              // below them
        {last + 50, last - 5, 5}, // past the range: the last entry
        {-1, 0, 0},               // below 0
    };
    for (const Case &c : pooled) {
        side.poolTop = 10;
        side.poolCursor = 2;
        DRAFT_SlidePool(&s, c.v);
        EXPECT_EQ(side.poolTop, c.top) << "pool v " << c.v;
        EXPECT_EQ(side.poolCursor, c.cursor) << "pool v " << c.v;
    }
    // A full roster's bar reaches 25, the row after the last pick: it stops on the 25th row.
    while (side.count < DRAFT_PICKS) {
        int32_t i = 0;
        while (i < s.pool.count && DRAFT_TakePlayer(&side, &s.pool, i) != 0)
            ++i;
        ASSERT_LT(i, s.pool.count) << "no pick fits at " << side.count;
    }
    ASSERT_EQ(side.count, DRAFT_PICKS);
    EXPECT_EQ(DRAFT_DraftedRange(s), DRAFT_PICKS);
    DRAFT_SlideDrafted(&s, DRAFT_PICKS);
    EXPECT_EQ(side.draftedTop + side.draftedCursor, DRAFT_PICKS - 1);
    EXPECT_EQ(side.draftedCursor, 5);
}

// The stat-page arrows: 0 and 1 focus the drafted list, 2 and 3 the pool; 0 and 2 page back, 1
// and 3 forward, through the frame as the person's buttons. While a box is open they do nothing.
TEST_F(Draft, TheStatPageArrowsFocusTheirListAndPage) {
    DraftState s;
    DRAFT_Enter(&s);
    EXPECT_EQ(DRAFT_ClickArrow(&s, 3), 0) << "the first question is open";
    EXPECT_EQ(s.sides[0].focus, 0);
    Answer(s, true);
    Answer(s, false);
    ASSERT_EQ(s.boxState, DRAFTBOX_NONE);
    // The pool's first entry is a catcher (six pages), the empty drafted row none (six too).
    struct Case {
        int32_t arrow, focus, word, page;
    };
    const Case cases[] = {
        {3, 1, FEBTN_PAGERIGHT, 1},
        {3, 1, FEBTN_PAGERIGHT, 2},
        {2, 1, FEBTN_PAGELEFT, 1},
        {0, 0, FEBTN_PAGELEFT, 0},
        {0, 0, FEBTN_PAGELEFT, 5},
        {1, 0, FEBTN_PAGERIGHT, 0},
        {4, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const int32_t word = DRAFT_ClickArrow(&s, c.arrow);
        EXPECT_EQ(word, c.word) << "arrow " << c.arrow;
        EXPECT_EQ(s.sides[0].focus, c.focus) << "arrow " << c.arrow;
        DRAFT_Frame(&s, word, 0, 1);
        EXPECT_EQ(s.page, c.page) << "arrow " << c.arrow;
    }
}

} // namespace
