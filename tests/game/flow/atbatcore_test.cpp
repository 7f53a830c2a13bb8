// The at-bat machine's set-up and batter states: the pre-game, the start of a half-inning, the
// batter coming up with at most one comment before him.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/flow/atbat.h"
#include "game/flow/atbatstates.h"
#include "game/flow/flowsupport.h"
#include "game/flow/frameloop.h"
#include "game/ingame/comment.h"
#include "game/ingame/overlay.h"
#include "game/ingame/phrasecatalog.h"
#include "game/ingame/sound.h"
#include "game/ingame/speech.h"
#include "game/ingame/spoken.h"
#include "game/league/options.h"
#include "game/league/snapshotkeep.h"
#include "game/league/statrecords.h"
#include "game/league/stock.h"
#include "game/play/fielding.h"
#include "game/play/gamerand.h"
#include "game/play/movement.h"
#include "game/play/play.h"
#include "game/play/playhooks.h"
#include "game/present/anim.h"
#include "gameground.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "motionfixture.h"
#include "platform/clock.h"

namespace {

// The comments a new batter may get; at most one of them is made.
const char *const kPreBatter[] = {"StadiumCrowdComment", "StadiumInfo",        "WeatherComment",
                                  "HitSpecificPitch",    "GenericOffenseGood", "GenericOffenseBad",
                                  "AnnounceBatter"};

std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (const PbypEvent &e : PBYP_Events())
        out.emplace_back(e.caption);
    return out;
}

std::vector<std::string> PreBatterComments() {
    std::vector<std::string> out;
    for (const std::string &c : Captions())
        for (const char *k : kPreBatter)
            if (c == k) out.push_back(c);
    return out;
}

// A park record whose third flag is clear (weather may be talked about) or set.
const StadiumEnv *ParkWithWeatherFlag(bool set) {
    for (int i = 0; i < 36; ++i) {
        const StadiumEnv &e = ENV_Record(i);
        if ((e.flags[2] != 0) == set) return &e;
    }
    return nullptr;
}

class BatterUp : public ::testing::Test {
protected:
    void SetUp() override {
        FieldBothSides();
        for (int i = 0; i < kFieldPlayers; ++i)
            gMatch.lineups.playerIds[i / kSideSlots][i % kSideSlots] =
                int16_t(100 * (i / kSideSlots) + i % kSideSlots);
        gMatch.stats.sideTeam[0] = 4;
        gMatch.stats.sideTeam[1] = 9;
        gMatch.innings = 9;
        gMatch.inning = 1;
        gMatch.battingSideNo = 1;
        gMatch.pick[0] = 1;
        gMatch.pick[1] = 2;
        FLOW_SetSides();
        PBYP_ClearEvents();
    }
    void TearDown() override {
        gPlayHooks = PlayHooks{};
        gGameOptions = GameOptions{};
    }
};

TEST_F(BatterUp, AtMostOneCommentBeforeEachBatterTheFirstThatApplies) {
    const StadiumEnv *quietPark = ParkWithWeatherFlag(false);
    const StadiumEnv *roofedPark = ParkWithWeatherFlag(true);
    ASSERT_NE(quietPark, nullptr);
    ASSERT_NE(roofedPark, nullptr);
    struct Case {
        const char *what;
        int inning, battingSide, batters, sky;
        uint8_t demo;
        const StadiumEnv *park;
        const char *comment; // null: none at all
    };
    const Case cases[] = {
        {"the crowd at the first pick", 1, 1, 1, 1, 0, quietPark, "StadiumCrowdComment"},
        {"no crowd talk under sky code 2", 1, 1, 1, 2, 0, quietPark, "AnnounceBatter"},
        {"no crowd talk in a demonstration", 1, 1, 1, 1, 1, quietPark, "AnnounceBatter"},
        {"the crowd only at the first pick", 1, 1, 0, 1, 0, quietPark, "AnnounceBatter"},
        // Park 1 has no stadium phrases: nothing, and nothing else is tried.
        {"a park without phrases says nothing", 2, 1, 2, 1, 0, quietPark, nullptr},
        {"and the eighth inning the same", 8, 1, 2, 1, 0, quietPark, nullptr},
        {"the weather at the second pick", 1, 0, 2, 1, 0, quietPark, "WeatherComment"},
        {"no weather under a roof", 1, 0, 2, 1, 0, roofedPark, "AnnounceBatter"},
        {"no weather in a demonstration", 1, 0, 2, 1, 1, quietPark, "AnnounceBatter"},
        {"the batter otherwise", 5, 0, 3, 1, 0, quietPark, "AnnounceBatter"},
    };
    for (const Case &c : cases) {
        SetUp();
        gMatch.inning = uint8_t(c.inning);
        gMatch.battingSideNo = uint8_t(c.battingSide);
        FLOW_SetSides();
        gMatch.batterMark = uint8_t(c.batters);
        gGameOptions.crowdCode = uint8_t(c.sky);
        gMatch.demoGame = c.demo;
        gMatch.stadiumEnv = c.park;
        GAME_SetStadium(1);
        atbat::PhaseNewBatter3();
        const std::vector<std::string> made = PreBatterComments();
        if (!c.comment) {
            EXPECT_TRUE(made.empty()) << c.what;
        } else {
            ASSERT_EQ(made.size(), 1u) << c.what;
            EXPECT_EQ(made[0], c.comment) << c.what;
        }
        EXPECT_EQ(gMatch.phaseNumber, PHASE_SAMEBATTERUP1) << c.what;
    }
}

// What the comments before a batter say: the park's remark is one of that park's own, and the
// remark on the last play's pitch is by that play's state.
TEST_F(BatterUp, TheParkRemarkIsTheParksOwnAndThePitchRemarkFollowsThePlay) {
    static std::vector<int32_t> said;
    gSpeechTap = [](int32_t p) { said.push_back(p); };
    int32_t park = 0;
    while (park < 34 && PBYP_StadiumPhraseCount(park) == 0)
        ++park;
    ASSERT_LT(park, 34);
    const int32_t first = kParkFirstPhrase + PBYP_StadiumPhraseFirst(park);
    const int32_t count = PBYP_StadiumPhraseCount(park);
    gMatch.stadiumEnv = ParkWithWeatherFlag(false);
    for (int round = 0; round < 8; ++round) {
        SetUp();
        GAME_SetStadium(park);
        gMatch.inning = 2;
        gMatch.batterMark = uint8_t(gMatch.pick[0] + 1);
        said.clear();
        atbat::PhaseNewBatter3();
        ASSERT_EQ(PreBatterComments(), std::vector<std::string>{"StadiumInfo"});
        int32_t remarks = 0;
        for (int32_t p : said) {
            if (p <= 0) continue;
            ++remarks;
            EXPECT_GE(p, first) << park;
            EXPECT_LT(p, first + count) << park;
        }
        EXPECT_EQ(remarks, 1);
    }

    // The game raises the remark with the park; the announcer draws which of its remarks, any
    // of the whole list: the last of them as well as the first.
    for (const int32_t drawn : {0, count - 1}) {
        SetUp();
        GAME_SetStadium(park);
        gMatch.inning = 8;
        gMatch.batterMark = uint8_t(gMatch.pick[0] + 1);
        said.clear();
        COMMENT_ScriptDraws(&drawn, 1);
        atbat::PhaseNewBatter3();
        COMMENT_ScriptDraws(nullptr, 0);
        ASSERT_EQ(PreBatterComments(), std::vector<std::string>{"StadiumInfo"});
        for (const PbypEvent &e : PBYP_Events()) {
            if (std::string(e.caption) != "StadiumInfo") continue;
            EXPECT_EQ(e.args[0], park);
        }
        std::vector<int32_t> remarks;
        for (int32_t p : said)
            if (p > 0) remarks.push_back(p);
        EXPECT_EQ(remarks, std::vector<int32_t>{first + drawn}) << "drawn " << drawn;
    }

    // A pitcher hit hard (five hits of ten batters), the last play a home run (result 3) on a
    // pitch of state 5: the remark comes from state 5's group.
    SetUp();
    gMatch.inning = 5;
    gMatch.battingSideNo = 1;
    FLOW_SetSides();
    FieldPlayer *pitcher = gMatch.figPitcher;
    const int side = FIG_Side(pitcher), slot = FIG_RosterSlot(pitcher);
    gMatch.stats.pitcherIndex[side][slot] = 0;
    STATS_SetPitchingField(gMatch.stats.pitchers[side][0].rec[0], PIT_BATTERSFACED, 10);
    STATS_SetPitchingField(gMatch.stats.pitchers[side][0].rec[0], PIT_HITS, 5);
    FieldPlayer *marked = MATCH_Player(1, 2);
    marked->resultCode = 3;
    marked->resultPlayState = 5;
    gMatch.lastMarked = marked;
    gMatch.batterMark = 3;
    said.clear();
    atbat::PhaseNewBatter3();
    ASSERT_EQ(PreBatterComments(), std::vector<std::string>{"HitSpecificPitch"});
    std::vector<int32_t> groups;
    for (int32_t p : said)
        if (p > 0) groups.push_back(PHRASE_GroupOf(p));
    EXPECT_EQ(groups, std::vector<int32_t>{PG_PT_O1});
    gSpeechTap = nullptr;
}

TEST_F(BatterUp, TheBatterIsAnnouncedWithHisIdHisTeamAndWhetherHeLeadsOff) {
    gMatch.inning = 4;
    gMatch.battingSideNo = 0;
    FLOW_SetSides();
    gMatch.lineups.battingOrder[0][0] = SLOT_SHORT;
    gMatch.batterMark = 0;
    atbat::PhaseNewBatter3();
    ASSERT_EQ(PBYP_Events().size(), 1u);
    const PbypEvent &e = PBYP_Events()[0];
    EXPECT_STREQ(e.caption, "AnnounceBatter");
    EXPECT_EQ(e.priority, 1);
    ASSERT_EQ(e.argc, 3);
    EXPECT_EQ(e.args[0], SLOT_SHORT); // the home side's ids are its slots
    EXPECT_EQ(e.args[1], 4);
    EXPECT_EQ(e.args[2], 1); // the first batter of the half-inning
    EXPECT_EQ(gMatch.figBatter, MATCH_Player(0, SLOT_SHORT));

    // The next batter is not the first; a special player's introduction has its own priority.
    PBYP_ClearEvents();
    gMatch.lineups.playerIds[0][SLOT_SHORT] = 812;
    atbat::PhaseNewBatter3();
    ASSERT_FALSE(PBYP_Events().empty());
    EXPECT_EQ(PBYP_Events()[0].priority, 25);
    EXPECT_EQ(PBYP_Events()[0].args[2], 0);
}

TEST_F(BatterUp, TheCountAndTheOrdersStartAfreshAndTheBatterStandsOnHisSide) {
    struct Case {
        const char *what;
        uint32_t bats;       // 0 right, 1 left, 2 both
        uint32_t throwsLeft; // the pitcher
        uint8_t side;
    };
    const Case cases[] = {
        {"a right-handed batter", 0, 0, 0},
        {"a left-handed batter", 1, 1, 1},
        {"a switch hitter against a right-hander bats left", 2, 0, 1},
        {"a switch hitter against a left-hander bats right", 2, 1, 0},
    };
    for (const Case &c : cases) {
        SetUp();
        FieldPlayer *batter = MATCH_Player(1, 0);
        batter->lineup->words[1] = c.bats << 10;
        gMatch.figPitcher->lineup->words[1] = c.throwsLeft << 20;
        gMatch.balls = 3;
        gMatch.strikes = 2;
        gMatch.managerCall = 7;
        gMatch.intentionalWalk = 1;
        gMatch.batterMark = 0x80 | 15; // reached base; the count of batters wraps in four bits
        atbat::PhaseNewBatter3();
        EXPECT_EQ(gMatch.batter.side, c.side) << c.what;
        EXPECT_EQ(gMatch.batterSpot, LM_BOX + c.side) << c.what;
        EXPECT_EQ(gMatch.balls + gMatch.strikes + gMatch.managerCall + gMatch.intentionalWalk, 0)
            << c.what;
        EXPECT_EQ(gMatch.batterMark, 0x80) << c.what;
        EXPECT_EQ(gMatch.betweenPlays, 1) << c.what;
    }
}

TEST_F(BatterUp, ABatterPutOutEarlierInTheHalfInningCanBePutOutAgain) {
    // The side batted around: the first batter, out in his first plate appearance, is up again.
    FieldPlayer *batter = MATCH_Player(1, 0);
    gMatch.outs = 1;
    RUNNER_Retire(batter);
    ASSERT_EQ(gMatch.outs, 2);
    atbat::PhaseNewBatter3();
    ASSERT_EQ(gMatch.figBatter, batter);
    EXPECT_EQ(batter->idWord & ID_RETIRED, 0u);
    RUNNER_Retire(batter);
    EXPECT_EQ(gMatch.outs, 3);
}

class CoreGame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ground.Enter());
        gMatch = MatchState{};
        MATCH_UseAreas();
        GAME_InstallPlayHooks();
        gGameOptions = GameOptions{};
        gGameOptions.innings = 4;
        SAVE_FreeMatchSnapshot();
        gMatch.simulatedGame = 1;
        for (uint8_t &side : gMatch.stats.padSide)
            side = PADSIDE_NONE;
    }
    void TearDown() override {
        ANIM_FreeMotion();
        ground.Leave();
    }
    // One step as the frame loop runs it, with the frame clock the play deadlines read.
    static void Step() {
        gMatch.frameClock.add(1);
        GAME_RunStep();
    }
    // Starts the game and plays it to the first half-inning's set-up.
    static void PlayToTheFirstHalf() {
        FLOW_Init();
        gMatch.steps = 1;
        for (int steps = 0; gMatch.phaseNumber != PHASE_BEGINPLAY2 && steps < 1000; ++steps)
            Step();
        ASSERT_EQ(gMatch.phaseNumber, PHASE_BEGINPLAY2);
    }
    // Starts the next half-inning at once, the home side at bat.
    static void StartTheNextHalf() {
        gMatch.battingSideNo = 0;
        atbat::Go(PHASE_BEGINPLAY1);
        Step();
        ASSERT_EQ(gMatch.phaseNumber, PHASE_BEGINPLAY2);
    }
    GameGround ground;
};

TEST_F(CoreGame, ThePregameOpensTheGameAndTheUmpiresTakeTheFieldWithTheFirstHalfInning) {
    FLOW_Init();
    gMatch.steps = 1;
    gMatch.stats.sideTeam[0] = 21;
    gMatch.stats.sideTeam[1] = 4;
    static std::vector<int32_t> said;
    said.clear();
    gSpeechTap = [](int32_t p) { said.push_back(p); };
    for (const FigureRecord &u : gMatch.umpires)
        EXPECT_EQ(u.umpActive, 0); // the figures' reset leaves them off the field
    int steps = 0;
    while (gMatch.phaseNumber == PHASE_PREGAME && steps < 1000) {
        Step();
        ++steps;
    }
    EXPECT_EQ(steps, 61); // the field is set at step 60; the game moves on at the next
    EXPECT_EQ(gMatch.phaseNumber, PHASE_BEGINPLAY1);
    ASSERT_EQ(PBYP_Events().size(), 1u);
    EXPECT_STREQ(PBYP_Events()[0].caption, "StartGame");
    EXPECT_EQ(PBYP_Events()[0].priority, 23);
    // The opening names the two clubs of the game, home first.
    gSpeechTap = nullptr;
    const auto has = [](int32_t p) { return std::find(said.begin(), said.end(), p) != said.end(); };
    EXPECT_TRUE(has(PHRASE_Number(PG_TEAM, PBYP_TeamPhraseIndex(21))));
    EXPECT_TRUE(has(PHRASE_Number(PG_TEAM_FORM2, PBYP_TeamPhraseIndex(4))));
    EXPECT_EQ(gMatch.ballHolder, gMatch.figPitcher);
    for (int slot = SLOT_CATCHER; slot <= SLOT_RIGHT; ++slot) {
        const FieldPlayer *f = &gMatch.fieldingSide[slot];
        EXPECT_TRUE(f->idWord & ID_ACTIVE);
        EXPECT_EQ(f->posX, gMatch.landmarks[slot].x);
        EXPECT_EQ(f->posZ, gMatch.landmarks[slot].z);
    }
    Step();
    EXPECT_EQ(gMatch.phaseNumber, PHASE_BEGINPLAY2);
    for (const FigureRecord &u : gMatch.umpires)
        EXPECT_TRUE(u.umpActive & 1);
    EXPECT_EQ(gMatch.outs, 0);
}

// A pad's quick start cuts the opening speech short: it fades out under the crowd over 30
// steps, and after the count-down the announcer starts afresh with the short opening.
struct Fade {
    int32_t handle, steps, target;
};
std::vector<Fade> gFades;
int32_t gStreamsOpened = 0;

TEST_F(CoreGame, AQuickStartFadesTheOpeningSpeechOut) {
    const std::string folder = (std::filesystem::temp_directory_path() /
                                ("quickstart" + std::to_string(std::random_device{}())))
                                   .string();
    std::filesystem::create_directories(folder);
    static std::string gFolder;
    gFolder = folder;
    {
        const uint32_t offsets[4] = {0, 100, 200, 300};
        std::ofstream(folder + "/zpbypdat.off", std::ios::binary)
            .write(reinterpret_cast<const char *>(offsets), sizeof offsets);
        std::ofstream(folder + "/zpbypdat.big", std::ios::binary) << "x";
    }
    const auto inFolder = [](const char *name) {
        static std::string path;
        path = gFolder + "/" + name;
        return path.c_str();
    };
    SOUND_SetFiles({inFolder, inFolder, inFolder, inFolder}, 1);
    SoundLibrary l = SOUND_RealLibrary();
    l.init = [](int32_t, int32_t) { return 0; };
    l.restore = [] { return 0; };
    l.stopall = [] { return 0; };
    l.volume = [](int32_t, int32_t) { return 0; };
    l.fade = [](int32_t h, int32_t s, int32_t t) { return gFades.push_back({h, s, t}), 0; };
    l.finished = [](int32_t) { return 1; };
    l.streaminit = [](cdstream *, int32_t, int32_t, int32_t, uint8_t) { return 1; };
    l.streamstart = [](int32_t, int32_t) { return 5; };
    l.streamrestore = [] { return 0; };
    l.streamposition = [] { return 0; };
    l.openstream = [](int32_t, int32_t, uint32_t, int32_t) {
        static int fake;
        return ++gStreamsOpened, reinterpret_cast<cdstream *>(&fake);
    };
    l.delstream = [](cdstream *) {};
    l.startfile = [](cdstream *, const char *) { return 1; };
    l.idle = [] { return 1; };
    gSoundLib = l;
    gMatch.simulatedGame = 0;
    gGameOptions.speechVolume = 36864;
    SOUND_Command(1, 200000);
    SOUND_Command(3, 0);
    PBYP_Init();
    ASSERT_TRUE(PBYP_PhraseIndex(nullptr));

    // Past the opening's field set-up, the first pad of the home side presses the quick start.
    gMatch.pregameSteps = 61;
    gMatch.stats.padSide[0] = 0;
    gMatch.pads[0].pressed = 0x10;
    gMatch.pads[0].held = 0x10;
    gFades.clear();
    const int32_t opened = gStreamsOpened;
    atbat::PhasePregame();
    ASSERT_EQ(gFades.size(), 1u);
    EXPECT_EQ(gFades[0].handle, 5);
    EXPECT_EQ(gFades[0].steps, 30);
    EXPECT_EQ(gFades[0].target, 0);
    EXPECT_EQ(gMatch.skipCountdown, 20);
    gMatch.pads[0].pressed = gMatch.pads[0].held = 0;
    PBYP_ClearEvents();
    for (int step = 0; step < 20 && gMatch.phaseNumber == PHASE_PREGAME; ++step)
        atbat::PhasePregame();
    // The count-down's end: the stream opened afresh (at the speech's own level) and the short
    // opening said; the fade is not repeated.
    EXPECT_GT(gStreamsOpened, opened);
    int32_t quickFades = 0;
    for (const Fade &f : gFades)
        quickFades += f.steps == 30;
    EXPECT_EQ(quickFades, 1);
    ASSERT_FALSE(PBYP_Events().empty());
    EXPECT_STREQ(PBYP_Events()[0].caption, "StartGameQuick");

    PBYP_Shutdown();
    SOUND_Command(4);
    SOUND_Command(2);
    gSoundLib = SOUND_RealLibrary();
    SOUND_SetFiles({}, 0);
    std::filesystem::remove_all(folder);
}

TEST_F(CoreGame, AFigureStillWalkingOffWhenTheNextHalfStartsRunsAtHisOwnSpeedAgain) {
    // The change of sides sends everyone off at the fixed leaving pace; the next half-inning
    // may start before the farthest of them are off. A batter or fielder who kept that pace
    // would run more than twice as fast as any rated player for the rest of the game.
    constexpr int32_t kLeavingPace = 1025274;
    constexpr int32_t kFastestRunner = (384477 + 490457) / 2; // speed 7, no pad, no boost
    ASSERT_NO_FATAL_FAILURE(PlayToTheFirstHalf());
    FIG_MoveSideTo(2);
    ASSERT_NO_FATAL_FAILURE(StartTheNextHalf());
    for (FieldPlayer &p : gMatch.players) {
        SCOPED_TRACE(testing::Message() << "side " << FIG_Side(&p) << " slot " << p.slot);
        EXPECT_EQ(p.playFlags & PF_SPEEDKINDMASK, 0u);
        const int32_t speed = PLAY_RunSpeed(&p);
        EXPECT_LT(speed, kLeavingPace);
        if (FIG_Side(&p) == 0 && p.lineup) {
            EXPECT_LE(speed, kFastestRunner);
        }
    }
}

TEST_F(CoreGame, TheNewBattingSideWalksOnToItsDugoutWhenTheHalfStarts) {
    // The change of sides sends the fielders off; the next half-inning starts at once. The new
    // batting side's play reset must not stop them where they fielded: each batter would later
    // walk into the box from out there (an outfielder from 3,000 units away).
    ASSERT_NO_FATAL_FAILURE(PlayToTheFirstHalf());
    FIG_MoveSideTo(2);
    struct Leaving {
        FieldPlayer *figure;
        FieldPoint goal;
    };
    std::vector<Leaving> leaving;
    for (FieldPlayer &p : gMatch.players)
        if (FIG_Side(&p) == 0 && p.moving && p.moveMode == 5)
            leaving.push_back({&p, FieldPoint{p.targetX, p.targetY, p.targetZ}});
    ASSERT_GE(leaving.size(), 9u); // the nine fielders of the top half
    ASSERT_NO_FATAL_FAILURE(StartTheNextHalf());
    const FieldPoint &dugout = gMatch.landmarks[LM_DUGOUT];
    for (const Leaving &l : leaving) {
        FieldPlayer &p = *l.figure;
        SCOPED_TRACE(testing::Message() << "slot " << p.slot);
        EXPECT_GT(p.moving, 0);
        EXPECT_EQ(p.moveMode, 5);
        EXPECT_EQ(p.targetX, l.goal.x);
        EXPECT_EQ(p.targetZ, l.goal.z);
        EXPECT_EQ(p.idWord & ID_RETIRED, 0u); // none of them out
        // He gets there and is off the field.
        for (int steps = 0; p.moving && steps < 3000; ++steps)
            PLAY_ActorStep(&p);
        EXPECT_EQ(p.moving, 0);
        EXPECT_EQ(p.idWord & ID_ACTIVE, 0u);
        EXPECT_GE(p.posX, dugout.x - 32);
        EXPECT_LT(p.posX, dugout.x + 400 + 32);
        EXPECT_NEAR(p.posZ, dugout.z, 32);
    }
}

TEST_F(CoreGame, ABatterWalkingOffWhereHisWalkInStartsWalksIntoTheBoxFromThere) {
    // The half-inning's first batter is still on his way off from fielding. Standing by chance
    // just where his walk into the box starts, he must walk in from there: were he to walk on to
    // the dugout with the walk-in waiting, it would never play off the field and the state that
    // waits for its end would wait for good (a played season's game stalled so).
    ASSERT_NO_FATAL_FAILURE(PlayToTheFirstHalf());
    FIG_MoveSideTo(2);
    ASSERT_NO_FATAL_FAILURE(StartTheNextHalf());
    for (int steps = 0; gMatch.phaseNumber != PHASE_NEWBATTER3 && steps < 1000; ++steps)
        Step();
    ASSERT_EQ(gMatch.phaseNumber, PHASE_NEWBATTER3);
    const auto kept = std::make_unique<MatchState>(gMatch);
    uint32_t game[6], library[6];
    GAME_GetRandState(game);
    std::memcpy(library, randomstate, sizeof library);
    const auto restore = [&] {
        gMatch = *kept;
        GAME_SetRandState(game);
        std::memcpy(randomstate, library, sizeof library);
    };
    atbat::PhaseNewBatter3();
    ASSERT_NE(gMatch.figBatter, nullptr);
    const FieldPlayer &batter = *gMatch.figBatter;
    ASSERT_EQ(batter.moveMode, MOVE_NOJOB);
    FieldPoint start{batter.targetX, batter.targetY, batter.targetZ};
    // He stands on the start of the walk-in from where he stood; its heading follows his place,
    // so he is stood there again until the walk-in starts where he stands.
    bool there = false;
    for (int tries = 0; tries < 30 && !there; ++tries) {
        restore();
        FieldPlayer &p = gMatch.players[&batter - gMatch.players];
        ASSERT_GT(p.moving, 0);
        ASSERT_EQ(p.moveMode, 5); // on his way off
        p.posX = start.x;
        p.posZ = start.z;
        p.posFx = start.x << 16;
        p.posFz = start.z << 16;
        atbat::PhaseNewBatter3();
        const FieldPoint walkFrom{p.targetX, p.targetY, p.targetZ};
        there = p.moveMode != MOVE_NOJOB || (walkFrom.x == start.x && walkFrom.z == start.z);
        start = walkFrom;
    }
    ASSERT_TRUE(there) << "no place found where the walk-in starts where he stands";
    EXPECT_EQ(batter.moveMode, MOVE_NOJOB) << "still bound for the dugout";
    for (int steps = 0; gMatch.phaseNumber <= PHASE_SAMEBATTERUP2 && steps < 3000; ++steps)
        Step();
    EXPECT_GT(gMatch.phaseNumber, PHASE_SAMEBATTERUP2) << "the batter never came into the box";
    const FieldPoint &box = gMatch.landmarks[gMatch.batterSpot];
    EXPECT_NEAR(batter.posX, box.x, 32);
    EXPECT_NEAR(batter.posZ, box.z, 32);
}

} // namespace
