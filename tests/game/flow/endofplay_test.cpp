// The end of play: a plate appearance credited to the box score by the first case that applies,
// runs batted in, steals and errors; the end of a half-inning, the stretch and the end of the
// game; the post-game kinds; the series winners' celebration.
#include "game/flow/endofplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/flow/atbat.h"
#include "game/flow/atbatstates.h"
#include "game/flow/changes.h"
#include "game/flow/frameloop.h"
#include "game/flow/leaguegame.h"
#include "game/flow/matchservices.h"
#include "game/flow/substitution.h"
#include "game/ingame/announcer.h"
#include "game/ingame/comment.h"
#include "game/ingame/phrasecatalog.h"
#include "game/ingame/speech.h"
#include "game/ingame/spoken.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/play/bullpen.h"
#include "game/play/gamerand.h"
#include "game/play/play.h"
#include "game/play/playhooks.h"
#include "game/present/framecalls.h"
#include "lib/sys/fixmath.h"

namespace {

constexpr int kBat = 1, kField = 0; // the visitors bat
constexpr int kBatterSlot = 3;      // roster slot of the batter
constexpr int kPitcherSlot = SLOT_PITCHER;

FieldPlayer *Figure(int side, int slot) {
    return &gMatch.players[side * kSideSlots + slot];
}

uint32_t Batting(int side, int slot, int stat) {
    return STATS_ReadField(gMatch.stats.batters[side][slot].rec[0].words, kBattingFields[stat]);
}
uint32_t Pitching(int stat) {
    return STATS_ReadField(gMatch.stats.pitchers[kField][0].rec[0].words, kPitchingFields[stat]);
}

class EndOfPlay : public ::testing::Test {
protected:
    void SetUp() override {
        gMatch = MatchState{};
        MATCH_UseAreas();
        GAME_InstallPlayHooks();
        gGameOptions.gameMode = uint8_t(GameMode::Exhibition);
        std::memset(gMatch.stats.pitcherIndex, 0xFF, sizeof gMatch.stats.pitcherIndex);
        gMatch.stats.pitcherIndex[kField][kPitcherSlot] = 0;
        for (int i = 0; i < kFieldPlayers; ++i) {
            FieldPlayer &p = gMatch.players[i];
            p.slot = uint8_t(i % kSideSlots);
            p.idWord = uint32_t(i % kSideSlots) | (i >= kSideSlots ? ID_SIDE : 0u);
            p.curBase = 0;
            p.moveMode = 0;
        }
        for (uint16_t &t : gMatch.touchChain)
            t = 0xFFFF;
        gMatch.battingSideNo = kBat;
        gMatch.inning = 3;
        gMatch.innings = 9;
        gMatch.steps = 1;
        gMatch.figPitcher = Figure(kField, kPitcherSlot);
        gMatch.figBatter = Figure(kBat, kBatterSlot);
        gMatch.runners[0] = gMatch.figBatter;
    }
};

// A runner who began the play on base.
FieldPlayer *RunnerFrom(int base, int slot) {
    FieldPlayer *r = Figure(kBat, slot);
    r->curBase = uint8_t(base);
    gMatch.runners[base] = r;
    return r;
}
void Retire(FieldPlayer *r) {
    r->idWord |= ID_RETIRED;
    ++gMatch.outs;
    ++gMatch.outsOnPlay;
}

// Each case: the play as the earlier states leave it, and every credit it must give (all
// others stay 0): the batter's, the pitcher's, the result mark and whether the batter's turn
// is over.
TEST_F(EndOfPlay, PlateAppearancesCreditedByTheFirstCaseThatApplies) {
    using Credits = std::map<int, uint32_t>;
    struct Case {
        const char *what;
        void (*play)();
        Credits batting, pitching;
        int mark; // -1 unmarked
        bool turnOver;
        int hitsTally;
    };
    const Case cases[] = {
        {"strike-out",
         []() { gMatch.strikeOutFlag = 1; },
         {{BAT_ATBATS, 1}, {BAT_STRIKEOUTS, 1}},
         {{PIT_BATTERSFACED, 1}},
         9,
         true,
         0},
        {"a strike short of three", []() { gMatch.strikeFlag = 1; }, {}, {}, -1, false, 0},
        {"foul bunt on two strikes: out",
         []() {
             gMatch.foulFlag = 1;
             Retire(gMatch.figBatter);
         },
         {{BAT_ATBATS, 1}, {BAT_STRIKEOUTS, 1}},
         {{PIT_BATTERSFACED, 1}, {PIT_OUTS, 1}},
         9,
         true,
         0},
        {"foul, batter still up", []() { gMatch.foulFlag = 1; }, {}, {}, -1, false, 0},
        {"ball three",
         []() {
             gMatch.ballFlag = 1;
             gMatch.balls = 3;
         },
         {},
         {},
         -1,
         false,
         0},
        {"four straight balls, not ordered: a plain walk",
         []() {
             gMatch.ballFlag = 1;
             gMatch.balls = 4;
         },
         {{BAT_WALKS, 1}},
         {{PIT_BATTERSFACED, 1}, {PIT_WALKS, 1}},
         5,
         true,
         0},
        {"walk ordered by the manager (code 7)",
         []() {
             gMatch.ballFlag = 1;
             gMatch.balls = 4;
             gMatch.strikes = 1;
             gMatch.managerCall = ORDER_WALK;
         },
         {{BAT_WALKS, 1}, {BAT_INTWALKS, 1}},
         {{PIT_BATTERSFACED, 1}, {PIT_WALKS, 1}},
         5,
         true,
         0},
        {"walk announced as intentional",
         []() {
             gMatch.ballFlag = 1;
             gMatch.balls = 4;
             gMatch.intentionalWalk = 1;
         },
         {{BAT_WALKS, 1}, {BAT_INTWALKS, 1}},
         {{PIT_BATTERSFACED, 1}, {PIT_WALKS, 1}},
         5,
         true,
         0},
        {"hit batsman",
         []() { gMatch.hitBatsman = 1; },
         {{BAT_HITBYPITCH, 1}},
         {{PIT_BATTERSFACED, 1}, {PIT_HITBATSMEN, 1}},
         6,
         true,
         0},
        {"single",
         []() {
             gMatch.batter.hitKind = 3;
             gMatch.figBatter->curBase = 1;
         },
         {{BAT_ATBATS, 1}, {BAT_SINGLES, 1}},
         {{PIT_BATTERSFACED, 1}, {PIT_HITS, 1}},
         1,
         true,
         1},
        {"double with a runner on second: in scoring position",
         []() {
             gMatch.batter.hitKind = 2;
             gMatch.figBatter->curBase = 2;
             RunnerFrom(2, 5)->curBase = 3;
         },
         {{BAT_ATBATS, 1}, {BAT_DOUBLES, 1}, {BAT_RISPATBATS, 1}, {BAT_RISPHITS, 1}},
         {{PIT_BATTERSFACED, 1}, {PIT_HITS, 1}},
         2,
         true,
         1},
        {"home run",
         []() {
             gMatch.batter.hitKind = 1;
             gMatch.figBatter->curBase = 4;
             gMatch.homeRunFlag = 1;
         },
         {{BAT_ATBATS, 1}, {BAT_HOMERUNS, 1}},
         {{PIT_BATTERSFACED, 1}, {PIT_HITS, 1}, {PIT_HOMERUNS, 1}},
         4,
         true,
         1},
        {"single, then out trying for second",
         []() {
             gMatch.batter.hitKind = 3;
             gMatch.figBatter->figWork7 = 1;
             gMatch.figBatter->curBase = 1;
             Retire(gMatch.figBatter);
         },
         {{BAT_ATBATS, 1}, {BAT_SINGLES, 1}},
         {{PIT_BATTERSFACED, 1}, {PIT_HITS, 1}, {PIT_OUTS, 1}},
         1,
         true,
         1},
        {"ground out",
         []() {
             gMatch.batter.hitKind = 3;
             Retire(gMatch.figBatter);
         },
         {{BAT_ATBATS, 1}},
         {{PIT_BATTERSFACED, 1}, {PIT_OUTS, 1}},
         12,
         true,
         0},
        {"sacrifice fly, runner scores",
         []() {
             gMatch.batter.hitKind = 1;
             gMatch.caughtFly = 1;
             gMatch.sacrifice = 1;
             Retire(gMatch.figBatter);
             RunnerFrom(3, 6)->curBase = 4;
             gMatch.runsOnPlay = 1;
         },
         {{BAT_SACFLIES, 1}, {BAT_SACRIFICES, 1}, {BAT_RBI, 1}},
         {{PIT_BATTERSFACED, 1}, {PIT_OUTS, 1}},
         10,
         true,
         0},
        {"sacrifice bunt",
         []() {
             gMatch.batter.hitKind = 5;
             gMatch.batter.swingKind = SWING_BUNT;
             gMatch.sacrifice = 1;
             Retire(gMatch.figBatter);
             RunnerFrom(1, 5)->curBase = 2;
         },
         {{BAT_SACRIFICES, 1}, {BAT_SACBUNTS, 1}},
         {{PIT_BATTERSFACED, 1}, {PIT_OUTS, 1}},
         12,
         true,
         0},
        {"double play: no run batted in though a run scores",
         []() {
             gMatch.batter.hitKind = 3;
             Retire(gMatch.figBatter);
             Retire(RunnerFrom(1, 5));
             RunnerFrom(3, 6)->curBase = 4;
             gMatch.runsOnPlay = 1;
         },
         {{BAT_ATBATS, 1}, {BAT_RISPATBATS, 1}},
         {{PIT_BATTERSFACED, 1}, {PIT_OUTS, 2}},
         12,
         true,
         0},
        {"reached on an error: no hit",
         []() {
             gMatch.batter.hitKind = 3;
             gMatch.figBatter->curBase = 1;
             gMatch.errorFlag = 1;
             gMatch.errorFielder = SLOT_SHORT;
         },
         {{BAT_ATBATS, 1}},
         {{PIT_BATTERSFACED, 1}},
         7,
         true,
         0},
        {"pick-off play: nothing for the batter",
         []() {
             gMatch.pickoffFlag = 1;
             Retire(RunnerFrom(1, 5));
         },
         {},
         {{PIT_OUTS, 1}},
         -1,
         false,
         0},
    };
    for (const Case &c : cases) {
        SetUp();
        c.play();
        PLAY_MarkPlayResult(gMatch.figBatter, -1, -1, -1, -1);
        gMatch.figBatter->resultCode = 0xEE;
        atbat::PhaseEndPlay3();
        for (int stat = 0; stat < BAT_CHART; ++stat) {
            const auto it = c.batting.find(stat);
            EXPECT_EQ(Batting(kBat, kBatterSlot, stat), it == c.batting.end() ? 0u : it->second)
                << c.what << ": batting " << stat;
        }
        for (int stat = 0; stat < PIT_STATCOUNT; ++stat) {
            const auto it = c.pitching.find(stat);
            EXPECT_EQ(Pitching(stat), it == c.pitching.end() ? 0u : it->second)
                << c.what << ": pitching " << stat;
        }
        EXPECT_EQ(gMatch.figBatter->resultCode, c.mark < 0 ? 0xEE : c.mark) << c.what;
        EXPECT_EQ(gMatch.plateAppearance != 0, c.turnOver) << c.what;
        EXPECT_EQ(gMatch.tally[kBat][TALLY_HITS], c.hitsTally) << c.what;
        EXPECT_EQ(gMatch.hitsAllowed[kField], c.hitsTally) << c.what;
        EXPECT_EQ(gMatch.phaseNumber, PHASE_ENDPLAY4) << c.what;
    }
}

TEST_F(EndOfPlay, RunnersWhoWentOnAPitchStealTheBasesTheyTakeOrAreCaughtStealing) {
    // Ball two; the runner from first goes to third on the pitch, the runner from second is
    // thrown out at third.
    gMatch.ballFlag = 1;
    gMatch.balls = 2;
    FieldPlayer *fast = RunnerFrom(1, 5);
    fast->curBase = 3;
    fast->playFlags |= PF_WENT;
    FieldPlayer *caught = RunnerFrom(2, 6);
    caught->playFlags |= PF_WENT;
    Retire(caught);
    gMatch.lineups.playerIds[kBat][5] = 120;
    gMatch.lineups.playerIds[kBat][6] = 130;
    static std::vector<int32_t> said;
    said.clear();
    gSpeechTap = [](int32_t p) { said.push_back(p); };
    atbat::PhaseEndPlay3();
    gSpeechTap = nullptr;
    // Each base stolen is said of the runner who stole it, with his steals of the season (none
    // yet: the first time); the runner caught, with his times caught.
    const auto times = [](int32_t p) { return std::count(said.begin(), said.end(), p); };
    EXPECT_EQ(times(PHRASE_Number(PG_NAMES_FORM2, 120 - 1)), 2);
    EXPECT_EQ(times(PHRASE_Number(PG_COUNT_SET, 0)), 2);
    EXPECT_EQ(times(PHRASE_Number(PG_NAMES_FORM1, 130 - 1)), 1);
    EXPECT_EQ(times(PHRASE_Number(PG_COUNT_CLEAR, 0)), 1);
    EXPECT_EQ(Batting(kBat, 5, BAT_STOLENBASES), 2u);
    EXPECT_EQ(Batting(kBat, 5, BAT_CAUGHTSTEALING), 0u);
    EXPECT_EQ(fast->resultBases, 3u); // second and third
    EXPECT_EQ(Batting(kBat, 6, BAT_CAUGHTSTEALING), 1u);
    EXPECT_EQ(Batting(kBat, 6, BAT_STOLENBASES), 0u);
    EXPECT_EQ(Pitching(PIT_OUTS), 1u);
    EXPECT_EQ(gMatch.plateAppearance, 0);
    EXPECT_EQ(Batting(kBat, kBatterSlot, BAT_ATBATS), 0u);
}

// The third out's comment: the runners left on base are counted, and only the out that ends
// the game is called as its end.
TEST_F(EndOfPlay, TheThirdOutCountsTheRunnersLeftAndOnlyTheLastOutEndsTheGame) {
    static std::vector<int32_t> said;
    gSpeechTap = [](int32_t p) { said.push_back(p); };
    struct Case {
        const char *what;
        uint8_t inning, home, visitors;
        std::vector<int> on; // bases with a runner left on
        int32_t group;       // the group the comment's phrase comes from
    } cases[] = {
        {"top of the third, first and third", 3, 0, 0, {1, 3}, PG_LO_4},
        {"top of the third, bases loaded", 3, 2, 2, {1, 2, 3}, PG_LO_2A},
        {"top of the third, second", 3, 0, 1, {2}, PG_LO_2B},
        {"top of the ninth, home ahead: the game is over", 9, 5, 1, {2}, PG_LO_15},
    };
    for (const Case &c : cases) {
        SetUp();
        gMatch.inning = c.inning;
        gMatch.tally[0][TALLY_RUNS] = c.home;
        gMatch.tally[1][TALLY_RUNS] = c.visitors;
        gMatch.figBatter->idWord |= ID_RETIRED;
        gMatch.outs = 3;
        gMatch.outsOnPlay = 1;
        for (int base : c.on)
            RunnerFrom(base, 4 + base);
        said.clear();
        atbat::PhaseEndPlay3();
        std::vector<int32_t> groups;
        for (int32_t p : said)
            if (p > 0) groups.push_back(PHRASE_GroupOf(p));
        EXPECT_NE(std::find(groups.begin(), groups.end(), c.group), groups.end()) << c.what;
        if (c.group != PG_LO_15) {
            EXPECT_EQ(std::find(groups.begin(), groups.end(), PG_LO_15), groups.end()) << c.what;
        }
    }
    gSpeechTap = nullptr;
}

// The play code's tag comes with its call alone: the call is said and no one is named (a name
// it did not give would be some other player's, or the batter's position).
TEST_F(EndOfPlay, APlayCodeTagNamesNoOne) {
    static std::vector<int32_t> said;
    gSpeechTap = [](int32_t p) { said.push_back(p); };
    for (int32_t call : {1, 2}) {
        said.clear();
        PLAY_Comment(9, "TagPlayByPlay", call);
        EXPECT_EQ(said, (std::vector<int32_t>{PHRASE_Number(PG_TAG, call), -1})) << call;
    }
    gSpeechTap = nullptr;
}

TEST_F(EndOfPlay, RunnersWhoDidNotGoNeitherStealNorAreCaughtStealing) {
    // Called strike one: the catcher throws behind the runner from second, who had not gone,
    // and puts him out off his base; the runner from first, who had not gone either, takes
    // second on the throw. The out counts; no steal is credited, and no caught stealing.
    gMatch.strikeFlag = 1;
    gMatch.strikes = 1;
    FieldPlayer *onTheThrow = RunnerFrom(1, 5);
    onTheThrow->curBase = 2;
    FieldPlayer *pickedOff = RunnerFrom(2, 6);
    Retire(pickedOff);
    atbat::PhaseEndPlay3();
    for (int slot : {5, 6}) {
        EXPECT_EQ(Batting(kBat, slot, BAT_STOLENBASES), 0u) << slot;
        EXPECT_EQ(Batting(kBat, slot, BAT_CAUGHTSTEALING), 0u) << slot;
    }
    EXPECT_EQ(onTheThrow->resultBases, 0u);
    EXPECT_EQ(Pitching(PIT_OUTS), 1u);
}

TEST_F(EndOfPlay, ErrorsGoToTheErringFielderOnlyWithinTheRoster) {
    struct Case {
        const char *what;
        uint8_t fielder; // the identity word's five bits
        bool batterOutAtHome;
        uint32_t credited, tally;
    } cases[] = {
        {"shortstop's error", SLOT_SHORT, false, 1, 1},
        {"the last roster slot", 24, false, 1, 1},
        {"a slot beyond the roster: the tally only", 31, false, 0, 1},
        {"the batter retired at the plate: no error", SLOT_SHORT, true, 0, 0},
    };
    for (const Case &c : cases) {
        SetUp();
        gMatch.batter.hitKind = 3;
        gMatch.errorFlag = 1;
        gMatch.errorFielder = c.fielder;
        if (c.batterOutAtHome)
            Retire(gMatch.figBatter);
        else
            gMatch.figBatter->curBase = 1;
        atbat::PhaseEndPlay3();
        const int slot = c.fielder < kBoxSlots ? c.fielder : 0;
        EXPECT_EQ(Batting(kField, slot, BAT_ERRORS), c.credited) << c.what;
        EXPECT_EQ(gMatch.tally[kField][TALLY_ERRORS], c.tally) << c.what;
        uint32_t anywhere = 0;
        for (int s = 0; s < kBoxSlots; ++s)
            anywhere += Batting(kField, s, BAT_ERRORS);
        EXPECT_EQ(anywhere, c.credited) << c.what;
    }
}

TEST_F(EndOfPlay, CreditingMarksAreSpentWithThePlay) {
    gMatch.ballFlag = 1;
    gMatch.balls = 4;
    atbat::PhaseEndPlay3();
    EXPECT_EQ(Batting(kBat, kBatterSlot, BAT_WALKS), 1u);
    // The next pitch is a strike: the ball flag of the walk must not credit it again.
    gMatch.strikeFlag = 1;
    atbat::PhaseEndPlay3();
    EXPECT_EQ(Batting(kBat, kBatterSlot, BAT_WALKS), 1u);
    EXPECT_EQ(gMatch.plateAppearance, 0);
}

// The order moves on after a finished turn; three outs or a decided game close the half; the
// sides change, the stretch comes only between the halves of the seventh, and the game ends
// after the top of the last inning with the home side ahead or at once on a walk-off.
TEST_F(EndOfPlay, TheOutfieldersSpotsOfTheAlignmentComeBackWhenThePlayEnds) {
    // A ball in play puts the outfielders' spots on the back-up points of alignment 16 (left
    // fielder behind third in foul ground) without storing it; the stored alignment's spots are
    // theirs again once the play is over, so the next pitch finds them in the outfield.
    gMatch.outfieldAlignment = 3;
    for (int spot = 0; spot < 3; ++spot) {
        gMatch.landmarks[SLOT_LEFT + spot].x = kAlignmentSpotsTable[16][4 + spot][0];
        gMatch.landmarks[SLOT_LEFT + spot].z = kAlignmentSpotsTable[16][4 + spot][1];
    }
    atbat::PhaseEndPlay1();
    ASSERT_EQ(gMatch.phaseNumber, PHASE_ENDPLAY2);
    for (int spot = 0; spot < 3; ++spot) {
        EXPECT_EQ(gMatch.landmarks[SLOT_LEFT + spot].x, kAlignmentSpotsTable[3][4 + spot][0]);
        EXPECT_EQ(gMatch.landmarks[SLOT_LEFT + spot].z, kAlignmentSpotsTable[3][4 + spot][1]);
    }
}

TEST_F(EndOfPlay, HalfInningsAndTheEndOfTheGame) {
    struct Case {
        const char *what;
        uint8_t inning, batting, outs, home, visitors, turnOver;
        uint8_t afterPlay;   // ENDPLAY6's successor
        uint8_t afterChange; // CHANGESIDES's successor (when the half closes)
        uint8_t inningAfter, battingAfter;
    } cases[] = {
        {"turn over, one out", 4, 1, 1, 0, 0, 1, PHASE_NEWBATTER1, 0, 4, 1},
        {"ball one: same batter", 4, 1, 1, 0, 0, 0, PHASE_SAMEBATTERUP2, 0, 4, 1},
        {"third out in the top of the sixth", 6, 1, 3, 0, 0, 1, PHASE_ENDOFINNING, PHASE_BEGINPLAY1,
         6, 0},
        {"third out in the bottom of the sixth", 6, 0, 3, 0, 0, 1, PHASE_ENDOFINNING,
         PHASE_BEGINPLAY1, 7, 1},
        {"top of the seventh over: the stretch", 7, 1, 3, 0, 0, 1, PHASE_ENDOFINNING,
         PHASE_TAKEMEOUT, 7, 0},
        {"bottom of the seventh over: no stretch", 7, 0, 3, 0, 0, 1, PHASE_ENDOFINNING,
         PHASE_BEGINPLAY1, 8, 1},
        {"top of the ninth over, home ahead: game over", 9, 1, 3, 3, 2, 1, PHASE_ENDOFINNING,
         PHASE_CELEBRATE1, 9, 1},
        {"top of the ninth over, visitors ahead: bottom half", 9, 1, 3, 2, 3, 1, PHASE_ENDOFINNING,
         PHASE_BEGINPLAY1, 9, 0},
        {"walk-off with one out", 9, 0, 1, 4, 3, 1, PHASE_ENDOFINNING, PHASE_CELEBRATE1, 9, 0},
        {"tied after nine: extra innings", 9, 0, 3, 3, 3, 1, PHASE_ENDOFINNING, PHASE_BEGINPLAY1,
         10, 1},
    };
    for (const Case &c : cases) {
        SetUp();
        gMatch.inning = c.inning;
        gMatch.battingSideNo = c.batting;
        gMatch.outs = c.outs;
        gMatch.tally[0][TALLY_RUNS] = c.home;
        gMatch.tally[1][TALLY_RUNS] = c.visitors;
        gMatch.plateAppearance = c.turnOver;
        FLOW_SetPhase(PHASE_ENDPLAY6);
        gMatch.phaseHandler();
        EXPECT_EQ(gMatch.phaseNumber, c.afterPlay) << c.what;
        if (c.afterPlay != PHASE_ENDOFINNING) continue;
        gMatch.phaseHandler(); // the end of the inning
        EXPECT_EQ(gMatch.phaseNumber, PHASE_CHANGESIDES) << c.what;
        gMatch.phaseHandler();
        EXPECT_EQ(gMatch.phaseNumber, c.afterChange) << c.what;
        EXPECT_EQ(gMatch.inning, c.inningAfter) << c.what;
        EXPECT_EQ(gMatch.battingSideNo, c.battingAfter) << c.what;
    }
}

TEST_F(EndOfPlay, AGameWithoutDisplayEndsAfterTheCelebration) {
    gMatch.simulatedGame = 1;
    gDrawFireworks = 0;
    gMatch.inning = 9;
    gMatch.battingSideNo = 1;
    gMatch.outs = 3;
    gMatch.tally[0][TALLY_RUNS] = 5;
    gMatch.tally[1][TALLY_RUNS] = 1;
    FLOW_SetPhase(PHASE_CHANGESIDES);
    for (int step = 0; step < 5000 && gMatch.endCode != ENDCODE_FINISHED; ++step)
        gMatch.phaseHandler();
    EXPECT_EQ(gMatch.endCode, ENDCODE_FINISHED);
    EXPECT_EQ(gMatch.phaseNumber, PHASE_ENDOFGAME);
    EXPECT_EQ(gMatch.gameOverBanner, 1);
    EXPECT_EQ(gDrawFireworks, 1u) << "the celebration lights the fireworks";
}

// The comment that closes a half-inning: "PostGame" with the sides' teams, runs, the kind of
// the game worked out for the winners and the scheduled innings; otherwise the after-inning
// comment, its "extra" set after a level bottom of the last inning.
TEST_F(EndOfPlay, ClosingCommentsNameTheWinnersAndTheKind) {
    struct Case {
        const char *what;
        uint8_t inning, batting, home, visitors, homeHits, visitorHits;
        const char *caption;
        std::vector<int32_t> leading; // the event's first values
    } cases[] = {
        {"home side wins 9-2 on 7 hits: eight runs",
         9,
         1,
         9,
         2,
         7,
         9,
         "PostGame",
         {21, 4, 9, 2, 3, 9}},
        {"visitors win 6-5, losers on 10 hits: close",
         9,
         0,
         5,
         6,
         10,
         11,
         "PostGame",
         {21, 4, 5, 6, 1, 9}},
        {"visitors win 2-1: low-scoring", 10, 0, 1, 2, 8, 5, "PostGame", {21, 4, 1, 2, 2, 9}},
        {"top of the fifth over",
         5,
         1,
         1,
         2,
         3,
         4,
         "PlayAfterInningComment",
         {5, 9, 0, 21, 4, 1, 2, 0}},
        {"bottom of the ninth over, level: extra",
         9,
         0,
         3,
         3,
         3,
         4,
         "PlayAfterInningComment",
         {9, 9, 1, 21, 4, 3, 3, 1}},
    };
    for (const Case &c : cases) {
        SetUp();
        gMatch.stats.sideTeam[0] = 21;
        gMatch.stats.sideTeam[1] = 4;
        gMatch.inning = c.inning;
        gMatch.battingSideNo = c.batting;
        gMatch.outs = 3;
        gMatch.tally[0][TALLY_RUNS] = c.home;
        gMatch.tally[1][TALLY_RUNS] = c.visitors;
        gMatch.tally[0][TALLY_HITS] = c.homeHits;
        gMatch.tally[1][TALLY_HITS] = c.visitorHits;
        PBYP_ClearEvents();
        atbat::PhaseEndOfInning();
        std::vector<const PbypEvent *> said;
        for (const PbypEvent &e : PBYP_Events())
            if (std::string(e.caption) == "PostGame" ||
                std::string(e.caption) == "PlayAfterInningComment")
                said.push_back(&e);
        ASSERT_EQ(said.size(), 1u) << c.what;
        EXPECT_STREQ(said[0]->caption, c.caption) << c.what;
        ASSERT_GE(said[0]->argc, int32_t(c.leading.size())) << c.what;
        const std::vector<int32_t> values(said[0]->args, said[0]->args + c.leading.size());
        EXPECT_EQ(values, c.leading) << c.what;
        EXPECT_EQ(gMatch.phaseNumber, PHASE_CHANGESIDES) << c.what;
    }
}

// What the game's end says after the final score, spoken from the values the end of the last
// inning passes: the kind of game it was and, after a game of five innings or more, a closing
// remark of the kind the final score calls for.
TEST_F(EndOfPlay, TheGamesEndSaysItsKindAndClosesByTheFinalScore) {
    static std::vector<int32_t> said;
    gSpeechTap = [](int32_t p) { said.push_back(p); };
    struct Case {
        const char *what;
        uint8_t innings, batting, home, visitors, homeHits;
        int32_t kind;    // the result kind's phrase, 1..4
        int32_t closing; // the closing group, -1 none
    } cases[] = {
        {"home wins 9-2: a slugfest, a rout", 9, 1, 9, 2, 7, 3, PG_CLOSING4},
        {"visitors win 6-5: close", 9, 0, 5, 6, 10, 1, PG_CLOSING1},
        {"visitors win 2-1: low scoring, close", 9, 0, 1, 2, 8, 2, PG_CLOSING1},
        {"home wins 5-0: held down, a shutout", 9, 1, 5, 0, 7, 4, PG_CLOSING3},
        {"home wins 7-3: held down", 9, 1, 7, 3, 7, 4, PG_CLOSING2},
        {"a four-inning game: no closing", 4, 1, 7, 3, 7, 4, -1},
    };
    for (const Case &c : cases) {
        SetUp();
        gMatch.stats.sideTeam[0] = 21;
        gMatch.stats.sideTeam[1] = 4;
        gMatch.innings = c.innings;
        gMatch.inning = c.innings;
        gMatch.battingSideNo = c.batting;
        gMatch.outs = 3;
        gMatch.tally[0][TALLY_RUNS] = c.home;
        gMatch.tally[1][TALLY_RUNS] = c.visitors;
        gMatch.tally[0][TALLY_HITS] = c.homeHits;
        gMatch.tally[1][TALLY_HITS] = 8;
        said.clear();
        atbat::PhaseEndOfInning();
        std::vector<int32_t> groups;
        for (int32_t p : said)
            if (p > 0) groups.push_back(PHRASE_GroupOf(p));
        const auto kind =
            std::find(said.begin(), said.end(), PHRASE_Number(PG_RESULTKIND, c.kind - 1));
        EXPECT_NE(kind, said.end()) << c.what;
        for (int32_t g : {PG_CLOSING1, PG_CLOSING2, PG_CLOSING3, PG_CLOSING4}) {
            EXPECT_EQ(std::count(groups.begin(), groups.end(), g), g == c.closing ? 1 : 0)
                << c.what << ", group " << g;
        }
    }
    gSpeechTap = nullptr;
}

// What the half inning's comment says of the score, spoken from the values the end of the
// inning passes: a level game names the score it is level at; a side ahead is said to lead by
// its margin, a side behind is never said to lead. Draws are scripted: the inning's wording,
// the side named, the margin's chance.
TEST_F(EndOfPlay, TheHalfInningsCommentSpeaksOfTheRealScore) {
    static std::vector<int32_t> said;
    gSpeechTap = [](int32_t p) { said.push_back(p); };
    constexpr int32_t kHome = 21, kVisitors = 4;
    const int32_t homePhrase = PBYP_TeamPhraseIndex(kHome);
    const int32_t visitorsPhrase = PBYP_TeamPhraseIndex(kVisitors);
    struct Case {
        const char *what;
        uint8_t home, visitors;
        std::vector<int32_t> draws;
        std::vector<int32_t> said, unsaid;
    } cases[] = {
        {"level at three", 3, 3, {0}, {PHRASE_Number(PG_TIE, 3)}, {}},
        {"visitors named, four ahead",
         2,
         6,
         {0, 1, 1, 0},
         {PHRASE_Number(PG_TEAM_FORM1, visitorsPhrase), PHRASE_Number(PG_MARGIN, 4)},
         {}},
        {"home named, four behind",
         2,
         6,
         {0, 0, 1, 0, 0},
         {PHRASE_Number(PG_TEAM_FORM1, homePhrase)},
         {PHRASE_Number(PG_MARGIN, 4)}},
    };
    for (const Case &c : cases) {
        SetUp();
        gMatch.stats.sideTeam[0] = kHome;
        gMatch.stats.sideTeam[1] = kVisitors;
        gMatch.inning = 5;
        gMatch.battingSideNo = 0; // the bottom half is over
        gMatch.outs = 3;
        gMatch.tally[0][TALLY_RUNS] = c.home;
        gMatch.tally[1][TALLY_RUNS] = c.visitors;
        said.clear();
        COMMENT_ScriptDraws(c.draws.data(), int32_t(c.draws.size()));
        atbat::PhaseEndOfInning();
        COMMENT_ScriptDraws(nullptr, 0);
        for (int32_t p : c.said)
            EXPECT_NE(std::find(said.begin(), said.end(), p), said.end()) << c.what << " " << p;
        for (int32_t p : c.unsaid)
            EXPECT_EQ(std::find(said.begin(), said.end(), p), said.end()) << c.what << " " << p;
    }
    gSpeechTap = nullptr;
}

// The kinds by the winners' and the losers' runs and hits, at each boundary. (A win by three
// or more with the losers above four runs needs eight runs: kind 0 never comes.)
TEST(PostGame, KindOfGame) {
    struct Case {
        int32_t winRuns, winHits, loseRuns, loseHits, kind;
    } cases[] = {
        {3, 14, 2, 9, 2}, // three runs or fewer, whatever the hits
        {4, 10, 3, 9, 4}, // four: the losers' four runs or fewer
        {8, 9, 7, 12, 3}, // eight runs
        {5, 12, 4, 9, 3}, // five on twelve hits
        {5, 11, 4, 9, 4}, // five on eleven: the losers held to four
        {7, 11, 5, 8, 4}, // the losers held to eight hits
        {7, 11, 5, 9, 1}, // won by two
        {6, 11, 5, 9, 1}, // won by one
        {7, 11, 6, 10, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FLOW_PostGameKind(c.winRuns, c.winHits, c.loseRuns, c.loseHits), c.kind)
            << c.winRuns << "-" << c.loseRuns << " on " << c.winHits << " and " << c.loseHits;
}

// The stage field of the competition's word: bits 16-20 of the season's bracket in a season,
// of the stand-alone one otherwise; the bits round it stay out.
TEST(PostGame, TheStageIsBitsSixteenToTwentyOfTheCompetitionsWord) {
    struct Case {
        uint8_t kind; // the league kind
        uint32_t season, standalone;
        int32_t stage;
    };
    const Case cases[] = {
        {1, 0x00030000u, 0x001F0000u, 3}, {2, 0x00030000u, 0x001F0000u, 31},
        {3, 0xFFE0FFFFu, 0x00000000u, 0}, {1, 0xFFFFFFFFu, 0u, 31},
        {0, 0u, 0x0011F800u, 17},         {1, 0x00201800u, 0u, 0},
    };
    const GameOptions saved = gGameOptions;
    for (const Case &c : cases) {
        gGameOptions.leagueKind = c.kind;
        gLeague.season.playoff.flags = c.season;
        gLeague.standalonePlayoff.flags = c.standalone;
        EXPECT_EQ(FLOW_PostseasonRound(), c.stage) << int(c.kind) << " " << std::hex << c.season;
    }
    gGameOptions = saved;
    gLeague.season.playoff.flags = gLeague.standalonePlayoff.flags = 0;
}

// ---- the series winners' celebration ------------------------------------------------------

std::vector<std::string> gCaptions;
std::vector<int32_t> gCommentArgs;
bool gPressed = false;

class Celebration : public ::testing::Test {
protected:
    void SetUp() override {
        gMatch = MatchState{};
        GAME_InstallPlayHooks();
        gPlayHooks.comment = [](int32_t, const char *caption, int32_t argument) {
            gCaptions.push_back(caption);
            gCommentArgs.push_back(argument);
        };
        gPlayHooks.padQuery = [](const PadRecord *, int32_t family, int32_t action) {
            return gPressed && family == 1 && action == 50 ? 1 : 0;
        };
        gCaptions.clear();
        gCommentArgs.clear();
        gPressed = false;
        for (int i = 0; i < kFieldPlayers; ++i) {
            gMatch.players[i].idWord = uint32_t(i % kSideSlots) | (i >= kSideSlots ? ID_SIDE : 0u);
            gMatch.players[i].posX = -300 - i * 40;
            gMatch.players[i].posZ = 500;
            gMatch.lineups.playerIds[i / kSideSlots][i % kSideSlots] = int16_t(100 + i);
        }
        for (uint8_t &s : gMatch.stats.padSide)
            s = PADSIDE_NONE;
        gMatch.stats.padSide[2] = 1; // a pad plays for the winners
    }
    // Gathers side 1 and brings its players in: the calls until the winners are named.
    int Gather() {
        PLAY_CelebrationGather(1);
        for (int slot = 0; slot < kSideSlots; ++slot)
            EXPECT_EQ(Figure(1, slot)->moveMode, 13);
        int calls = 0;
        while (gCaptions.empty() && calls < 10) {
            for (int slot = 0; slot < kSideSlots; ++slot)
                Figure(1, slot)->moving = 0; // arrived
            EXPECT_EQ(PLAY_SeriesWinnerCelebration(), 0);
            ++calls;
        }
        EXPECT_EQ(gCaptions, std::vector<std::string>{"SeriesWinners"});
        return calls;
    }
    static int Shown() {
        int n = 0;
        for (const std::string &c : gCaptions)
            n += c == "SeriesWinnerPlayer";
        return n;
    }
};

TEST_F(Celebration, EveryPlayerShownThenTheEndAtTheNextExpiry) {
    Gather();
    int calls = 0, result = 0;
    std::vector<int> shownAt;
    while (!result && calls < 2000) {
        const int before = Shown();
        result = PLAY_SeriesWinnerCelebration();
        ++calls;
        if (Shown() != before) shownAt.push_back(calls);
    }
    EXPECT_EQ(result, 1);
    ASSERT_EQ(shownAt.size(), 10u);
    // One player every 60 calls, and the end 60 calls after the tenth.
    for (size_t i = 0; i < shownAt.size(); ++i)
        EXPECT_EQ(shownAt[i], int(60 * (i + 1))) << i;
    EXPECT_EQ(calls, 660);
    std::vector<int32_t> ids(gCommentArgs.begin() + 1, gCommentArgs.end());
    for (int slot = 0; slot < kSideSlots; ++slot)
        EXPECT_EQ(ids[size_t(slot)], 110 + slot);
    EXPECT_EQ(gMatch.figBatter, Figure(1, 9));
}

TEST_F(Celebration, APadPressEndsItAtTheNextPlayersTurn) {
    Gather();
    int calls = 0;
    while (Shown() < 3 && calls < 1000) {
        EXPECT_EQ(PLAY_SeriesWinnerCelebration(), 0);
        ++calls;
    }
    ASSERT_EQ(Shown(), 3);
    gPressed = true;
    int result = 0, more = 0;
    while (!result && more < 1000) {
        result = PLAY_SeriesWinnerCelebration();
        ++more;
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(more, 60); // at the turn of the fourth, who is not shown
    EXPECT_EQ(Shown(), 3);
    // A pad of the other side does not end it.
    SetUp();
    gMatch.stats.padSide[2] = 0;
    Gather();
    gPressed = true;
    for (int i = 0; i < 60; ++i)
        PLAY_SeriesWinnerCelebration();
    EXPECT_EQ(Shown(), 1);
}

// Whole games of the league's clubs: the manager's relief is suggested at most once a game
// (and some games do suggest it).
int gReliefSuggestions;
class ReliefGames : public LeagueGames {
protected:
    void SetUp() override {
        LeagueGames::SetUp();
        GAME_InstallLeagueServices();
    }
    void TearDown() override {
        gAnnouncerObserver = nullptr;
        LeagueGames::TearDown();
    }
    // Club game g of nine innings, its set-up started from the same generators and league
    // whatever games ran before it (the set-up draws from both before the game's seeds).
    static void NineInnings(int game) {
        gGameOptions.innings = 9;
        SetUpFreshClubGame(game);
    }
};

// Every pitcher of both bullpens hurt until long after the starters' return: nobody can come in,
// so the starters pitch on as the manager's judgement of them rises.
void HurtBullpens() {
    for (int side = 0; side < 2; ++side) {
        const int32_t mound = FIG_RosterSlot(MATCH_Player(side, SLOT_PITCHER));
        for (int32_t n = 0; n < LINEUP_ListCount(side); ++n) {
            if (n == mound || !LINEUP_IsPitcherEntry(side, n)) continue;
            LineupEntry &e = gMatch.lineups.entries[side][n];
            STATS_WriteField(e.words, kLineupCondition, 20);
            STATS_WriteField(e.words, kLineupReturnDay, 400);
        }
    }
}

TEST_F(ReliefGames, SuggestReliefAtMostOnceAGame) {
    int games = 0;
    // Nine innings with no arm to bring in: a spent pitcher is relieved between batters, so
    // the manager talks of relief only about one who has to stay.
    for (int game = 1; game <= 3; ++game) {
        NineInnings(game);
        HurtBullpens();
        gReliefSuggestions = 0;
        gAnnouncerObserver = [](const PbypEvent &e) {
            if (std::string(e.caption) == "SuggestRelief") ++gReliefSuggestions;
        };
        GAME_FrameLoop(0);
        gAnnouncerObserver = nullptr;
        ASSERT_EQ(gMatch.endCode, ENDCODE_FINISHED) << "game " << game;
        EXPECT_LE(gReliefSuggestions, 1) << "game " << game;
        games += gReliefSuggestions;
    }
    EXPECT_GT(games, 0);
}

// A side with no pitcher left sends a pinch hitter up for its pitcher; the next half-inning he
// takes the mound, being no pitcher. His pitching is credited to a box entry dealt to him then:
// the side's pitchers account for every batter the other side sent up and every out it made.
// (Before, a long game whose bullpen ran out lost that half-inning's batters and outs.)
struct MoundWatch {
    int32_t side = 0, player = -1;
    uint32_t outsMade[2] = {}; // by the batting side, counted as each half-inning ends
    uint8_t lastPhase = 0xFF;
};
MoundWatch gMound;

void NobodyLeftBut() {
    MoundWatch &w = gMound;
    const uint8_t phase = gMatch.phaseNumber;
    if (phase == PHASE_ENDOFINNING && w.lastPhase != phase)
        w.outsMade[gMatch.battingSideNo ? 1 : 0] += gMatch.outs;
    w.lastPhase = phase;
    if (w.player >= 0 || phase != PHASE_BEGINPLAY1 || gMatch.inning != 2 ||
        gMatch.battingSideNo != (w.side ^ 1))
        return;
    int32_t bench = -1;
    for (int32_t n = 0; n < LINEUP_ListCount(w.side); ++n) {
        if (LINEUP_IsPitcherEntry(w.side, n))
            STATS_WriteField(gMatch.stats.batters[w.side][n].rec[0].words, kGamePlayedMarker, 1);
        else if (bench < 0 && !LINEUP_HasPlayed(w.side, n))
            bench = n;
    }
    ASSERT_GE(bench, 0) << "no one on the bench";
    FLOW_PutPlayer(w.side, SLOT_PITCHER, bench);
    w.player = bench;
}

TEST_F(ReliefGames, APlayerWhoIsNoPitcherPitchesIntoABoxEntryOfHisOwn) {
    for (const int32_t side : {0, 1}) {
        SCOPED_TRACE("fielding side " + std::to_string(side));
        SetUpFreshClubGame(1); // four innings
        gMound = MoundWatch{};
        gMound.side = side;
        gStepObserver = NobodyLeftBut;
        GAME_FrameLoop(0);
        gStepObserver = nullptr;
        ASSERT_EQ(gMatch.endCode, ENDCODE_FINISHED);
        uint32_t faced = 0, outs = 0, sentUp = 0;
        for (int i = 0; i < kBoxPitchers; ++i) {
            const PitchingStatRecord &p = gMatch.stats.pitchers[side][i].rec[0];
            faced += STATS_PitchingField(p, PIT_BATTERSFACED);
            outs += STATS_PitchingField(p, PIT_OUTS);
        }
        for (int slot = 0; slot < kBoxSlots; ++slot) {
            const BattingStatRecord &b = gMatch.stats.batters[side ^ 1][slot].rec[0];
            for (const int stat :
                 {BAT_ATBATS, BAT_WALKS, BAT_HITBYPITCH, BAT_SACFLIES, BAT_SACBUNTS})
                sentUp += STATS_BattingField(b, stat);
        }
        EXPECT_EQ(faced, sentUp);
        EXPECT_EQ(outs, gMound.outsMade[side ^ 1]);
        EXPECT_GE(gMound.outsMade[side ^ 1], 9u);
        ASSERT_GE(gMound.player, 0);
        const uint8_t index = gMatch.stats.pitcherIndex[side][gMound.player];
        ASSERT_LT(index, kBoxPitchers);
        const PitchingStatRecord &his = gMatch.stats.pitchers[side][index].rec[0];
        EXPECT_EQ(STATS_PitchingField(his, PIT_GAMES), 1u);
        EXPECT_GT(STATS_PitchingField(his, PIT_BATTERSFACED), 0u);
        EXPECT_GT(STATS_PitchingField(his, PIT_OUTS), 0u);
        // He pitches with no pitcher's ratings: the ratings entry of his box entry's number
        // is nobody's.
        EXPECT_EQ(PITCH_RatingsOf(side, gMound.player), nullptr);
    }
}

// Whole nine-inning games: once the fielding side's pitcher is spent (energy below 16 x his
// stamina + 15), he faces no further batter, of this half-inning or his side's next, while his
// bullpen has a fresh arm; so relievers come in and starters do not finish every game.
struct SpentWatch {
    int batters = 0, spentFaced = 0;
    std::string first;
};
SpentWatch gSpentWatch;

void WatchSpentPitchers() {
    static uint8_t last = 0xFF;
    const uint8_t phase = gMatch.phaseNumber;
    const bool newBatter = phase == PHASE_NEWBATTER3 && last != phase;
    last = phase;
    // The first batter of a half-inning too: one spent on a third out goes before it.
    if (!newBatter) return;
    ++gSpentWatch.batters;
    const int side = gMatch.battingSideNo ^ 1;
    const FieldPlayer *mound = MATCH_Player(side, SLOT_PITCHER);
    const GameRatings *r = PITCH_RatingsOf(side, FIG_RosterSlot(mound));
    if (!r || RATINGS_Energy(*r) >= 16 * RATINGS_Stamina(*r) + 15) return;
    const int32_t fresh = FLOW_BestPitcher(side, -1);
    if (fresh < 0 || fresh >= 100) return;
    if (gSpentWatch.spentFaced++ == 0)
        gSpentWatch.first = "inning " + std::to_string(gMatch.inning) + ", side " +
                            std::to_string(side) + ", energy " + std::to_string(RATINGS_Energy(*r));
}

TEST_F(ReliefGames, ASpentPitcherFacesNoMoreBattersWhileTheBullpenHasArms) {
    int pitchers = 0, complete = 0;
    for (int game = 1; game <= 3; ++game) {
        NineInnings(game);
        gSpentWatch = SpentWatch{};
        gStepObserver = WatchSpentPitchers;
        GAME_FrameLoop(0);
        gStepObserver = nullptr;
        ASSERT_EQ(gMatch.endCode, ENDCODE_FINISHED) << "game " << game;
        EXPECT_GT(gSpentWatch.batters, 50) << "game " << game;
        EXPECT_EQ(gSpentWatch.spentFaced, 0) << "game " << game << ", first " << gSpentWatch.first;
        for (int side = 0; side < 2; ++side)
            for (int index = 0; index < kBoxPitchers; ++index) {
                const PitchingStatRecord &p = gMatch.stats.pitchers[side][index].rec[0];
                pitchers += STATS_PitchingField(p, PIT_GAMES) != 0;
                complete += int(STATS_PitchingField(p, PIT_COMPLETEGAMES));
            }
    }
    EXPECT_GT(pitchers, 6);
    EXPECT_LT(complete, 6);
}

} // namespace
