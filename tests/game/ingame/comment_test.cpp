// The comment builders and the announcer's events: what each says for a situation, which
// indexes say nothing, and how an event closes its utterance and keeps its second part.
#include "game/ingame/comment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/ingame/announcer.h"
#include "game/ingame/identityspeech.h"
#include "game/ingame/phrasecatalog.h"
#include "game/ingame/sound.h"
#include "game/ingame/speech.h"
#include "game/ingame/spoken.h"
#include "game/league/options.h"
#include "game/league/statrecords.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/memory.h"

namespace {

using Phrases = std::vector<int32_t>;

int32_t N(int32_t group, int32_t i) {
    return PHRASE_Number(group, i);
}
constexpr int32_t kBatter = 40, kPitcher = 7;
int32_t Name(int32_t id) {
    return 2706 + id - 1;
}
int32_t NameForm1(int32_t id) {
    return 4426 + id - 1;
}
int32_t NameForm2(int32_t id) {
    return 3566 + id - 1;
}

// Speech on over an index whose entry p is p itself, so the ring holds phrase numbers; the
// batter is side 1's slot 3, the pitcher side 0's slot 7.
class Comment : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(initmemmansize(400, 8 << 20), 0);
        IdentitySpeech::Write("comment");
        gMatch = MatchState{};
        MATCH_UseAreas();
        STATS_ClearBoxes();
        std::memset(STATS_Area()->pitcherIndex, kNoPitcherIndex, sizeof STATS_Area()->pitcherIndex);
        gMatch.figBatter = &gMatch.players[3];
        gMatch.players[3].idWord = ID_SIDE | 3;
        gMatch.figPitcher = &gMatch.players[1];
        gMatch.players[1].idWord = 7;
        STATS_Area()->pitcherIndex[0][7] = 2;
        gGameOptions.speechVolume = 36864;
        ASSERT_NO_FATAL_FAILURE(IdentitySpeech::Open());
    }
    void TearDown() override {
        COMMENT_ScriptDraws(nullptr, 0);
        IdentitySpeech::Close();
        restorememman();
    }
    static void Script(std::initializer_list<int32_t> draws) {
        COMMENT_ScriptDraws(draws.begin(), int32_t(draws.size()));
    }
    // The ring since the last call, end markers as -1.
    static Phrases Ring() {
        const SpeechQueue &q = PBYP_Queue();
        Phrases out;
        for (int32_t i = q.tail; i != q.head; i = (i + 1) % kSpeechSlots)
            out.push_back(q.sample[i]);
        PBYP_Reset();
        return out;
    }
    // What a builder queued (it closes nothing itself).
    static Phrases Said() { return Ring(); }
    static BattingStatRecord &Batting() { return STATS_Area()->batters[1][3].rec[0]; }
    static PitchingStatRecord &Pitching() { return STATS_Area()->pitchers[0][2].rec[0]; }
};

TEST_F(Comment, PitchComment) {
    // Nothing happened: nothing is said.
    PBYP_SayNonhitPlay(kBatter, kPitcher, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Said(), Phrases{});

    // Strike three to a pitcher now at 7 strikeouts: the remark, his name, and the end.
    STATS_SetPitchingField(Pitching(), PIT_STRIKEOUTS, 7);
    Script({1});
    PBYP_SayNonhitPlay(kBatter, kPitcher, 1, 0, 1, 3, 0, 0, 0);
    EXPECT_EQ(Said(), (Phrases{0, N(PG_PC_STRIKEOUT, 9), NameForm2(kPitcher), 0}));
    // A pitcher whose strikeouts are not counted yet ends the comment at once.
    STATS_SetPitchingField(Pitching(), PIT_STRIKEOUTS, 0);
    Script({1});
    PBYP_SayNonhitPlay(kBatter, kPitcher, 1, 0, 1, 3, 0, 0, 0);
    EXPECT_EQ(Said(), Phrases{0});

    // Ball four to a pitcher with 12 walks: the wild one's remark, without a name.
    STATS_SetPitchingField(Pitching(), PIT_WALKS, 12);
    Script({1, 1});
    PBYP_SayNonhitPlay(kBatter, kPitcher, 1, 0, 4, 1, 0, 0, 0);
    EXPECT_EQ(Said(), (Phrases{0, N(PG_PC_WALK, 10), 0}));
    // His first walk names him.
    STATS_SetPitchingField(Pitching(), PIT_WALKS, 0);
    Script({1, 1, 1});
    PBYP_SayNonhitPlay(kBatter, kPitcher, 1, 0, 4, 1, 0, 0, 0);
    EXPECT_EQ(Said(), (Phrases{0, N(PG_PC_WALK, 4), NameForm1(kPitcher), 0}));

    // Part mask 5: the call (table 1, state 2, spot 1), then 0 and the count 2-1.
    Script({5, 0});
    PBYP_SayNonhitPlay(kBatter, kPitcher, 3, 5, 2, 1, 0, 0, 0);
    EXPECT_EQ(Said(), (Phrases{N(PG_PC_CALL, 36 + 8 + 1), 0, N(PG_BALLSSTRIKES, 7), 0}));

    // Call kind 6 says no call and no swing remark: only the follow-up (two steals) and 0.
    STATS_SetBattingField(Batting(), BAT_STOLENBASES, 2);
    for (int32_t mask : {1, 2}) {
        Script({mask, 1, 6});
        PBYP_SayNonhitPlay(kBatter, kPitcher, 3, 5, 1, 1, 6, 0, 0);
        EXPECT_EQ(Said(), (Phrases{0, N(PG_PC_STEALS, 1), 0})) << mask;
    }
    // A call location beyond the three tables says no call.
    Script({1, 0});
    PBYP_SayNonhitPlay(kBatter, kPitcher, 1, 12, 1, 0, 0, 0, 0);
    EXPECT_EQ(Said(), Phrases{0});
}

TEST_F(Comment, BatterIntroduction) {
    // No statistic of note: a general introduction and the name.
    Script({2});
    PBYP_AnnounceBatterLine(kBatter, 3, 0);
    EXPECT_EQ(Said(), (Phrases{0, N(PG_AB_GENERAL, 2), Name(kBatter)}));
    // Six steals take their step but have no phrase.
    STATS_SetBattingField(Batting(), BAT_STOLENBASES, 6);
    Script({1});
    PBYP_AnnounceBatterLine(kBatter, 3, 0);
    EXPECT_EQ(Said(), (Phrases{0, Name(kBatter)}));
    STATS_SetBattingField(Batting(), BAT_STOLENBASES, 0);
    // Twenty at-bats are beyond the h-for-n table: the general introduction.
    STATS_SetBattingField(Batting(), BAT_ATBATS, 20);
    STATS_SetBattingField(Batting(), BAT_SINGLES, 5);
    Script({0});
    PBYP_AnnounceBatterLine(kBatter, 3, 0);
    EXPECT_EQ(Said(), (Phrases{0, N(PG_AB_GENERAL, 0), Name(kBatter)}));
    // Within it, the pair is said.
    STATS_SetBattingField(Batting(), BAT_ATBATS, 4);
    STATS_SetBattingField(Batting(), BAT_SINGLES, 1);
    Script({1});
    PBYP_AnnounceBatterLine(kBatter, 3, 0);
    EXPECT_EQ(Said(), (Phrases{0, PBYP_HitsForAtBatsPhrase(0, 1, 4), Name(kBatter)}));
}

TEST_F(Comment, OutsAndRunners) {
    // One out, runners on first and third.
    Script({1, 1});
    PBYP_SayOutsAndRunners(1, 1, 0, 1);
    EXPECT_EQ(Said(), Phrases{N(PG_OR_THIRD, 1)});
    Script({0, 1});
    PBYP_SayOutsAndRunners(1, 1, 0, 1);
    EXPECT_EQ(Said(), Phrases{N(PG_OR_TABLE, 9)});
    Script({0, 0});
    PBYP_SayOutsAndRunners(1, 1, 0, 1);
    EXPECT_EQ(Said(), Phrases{N(PG_OR_TABLE, 12)});
    const struct {
        int32_t o, b1, b2, b3, entry;
    } cases[] = {{0, 0, 0, 0, 0}, {2, 1, 1, 1, 17}, {2, 0, 1, 0, 15}};
    for (const auto &c : cases) {
        PBYP_SayOutsAndRunners(c.o, c.b1, c.b2, c.b3);
        EXPECT_EQ(Said(), Phrases{N(PG_OR_TABLE, c.entry)}) << c.o << c.b1 << c.b2 << c.b3;
    }
    PBYP_SayOutsAndRunners(3, 0, 0, 0);
    EXPECT_EQ(Said(), Phrases{N(PG_OR_THREE, 0)});
    PBYP_SayOutsAndRunners(5, 0, 0, 0); // outs beyond the table: nothing
    EXPECT_EQ(Said(), Phrases{});
}

TEST_F(Comment, DerbyDistancesAndSpecialPlayers) {
    Script({1, 3});
    PBYP_SayDerbyRemark(kBatter, 615, 700);
    EXPECT_EQ(Said(), (Phrases{N(PG_DR_DIST, 1), N(PG_DR_LONG, 3)}));
    Script({1});
    PBYP_SayDerbyRemark(kBatter, 405, 500);
    EXPECT_EQ(Said(), Phrases{});
    // Past the best by more than 30 feet, and by less.
    Script({0, 1, 1});
    PBYP_SayDerbyRemark(kBatter, 450, 400);
    EXPECT_EQ(Said(), (Phrases{N(PG_DR_NAMELEAD, 1), NameForm2(kBatter), N(PG_DR_BEYOND, 0)}));
    Script({0, 0, 4});
    PBYP_SayDerbyRemark(kBatter, 420, 400);
    EXPECT_EQ(Said(), (Phrases{N(PG_DR_HIT, 4), N(PG_DR_BEST, 0)}));

    PBYP_SaySpecialPlayer(999);
    EXPECT_EQ(Said(), Phrases{0});
    Script({1});
    PBYP_SaySpecialPlayer(802);
    EXPECT_EQ(Said(), Phrases{N(PG_SP_PLAYER, 4)});
}

TEST_F(Comment, MissingDataAndIndexesOutsideTheirTablesSayNothing) {
    // The follow-up remark on four steals, no home run, no run scored: only its 0s.
    STATS_SetBattingField(Batting(), BAT_STOLENBASES, 4);
    for (int32_t which : {2, 4, 6}) {
        Script({4, 1, which});
        PBYP_SayNonhitPlay(kBatter, kPitcher, 1, 0, 1, 1, 0, 0, 0);
        EXPECT_EQ(Said(), (Phrases{N(PG_BALLSSTRIKES, 4), 0, 0})) << which;
    }
    PBYP_SayThrow(5);
    PBYP_SayWeather(6);
    PBYP_SayInjuryDuration(-1);
    PBYP_SayPitchTypeNewBatter(9);
    EXPECT_EQ(Said(), Phrases{});
    Script({5});
    PBYP_SayCrowd(40, 3); // a park beyond the table: the crowd remark alone
    EXPECT_EQ(Said(), (Phrases{0, N(PG_CROWD_32, 5), 0}));
}

#define ENTRY_NAME(name) #name,
const char *const kEntries[] = {ANNOUNCER_EVENTS(ENTRY_NAME)};
#undef ENTRY_NAME

TEST_F(Comment, EveryEventHasItsCaptionPriorityAndBuilder) {
    int32_t count = 0;
    const AnnouncerEvent *all = PBYP_EventCatalogue(&count);
    EXPECT_EQ(count, int32_t(std::size(kEntries)));
    for (const char *name : kEntries) {
        const AnnouncerEvent *e = PBYP_FindEvent(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_STREQ(e->entry, name);
        EXPECT_TRUE(e->priority >= 1 && e->priority <= kDefaultPriority) << name;
        EXPECT_TRUE(e->builder && e->builder[0]) << name;
        EXPECT_NE(e->say, nullptr) << name;
        // A caller that sets no caption leaves the default priority.
        if (!e->caption[0]) {
            EXPECT_EQ(e->priority, kDefaultPriority) << name;
        }
    }
    // Captions that name another entry point reach it.
    EXPECT_STREQ(PBYP_FindEvent("PlayVarnoby")->entry, "PlayThreeOuts");
    EXPECT_STREQ(PBYP_FindEvent("NoHomeRun")->entry, "NoHomerun");
    EXPECT_STREQ(PBYP_FindEvent("HitSpecificPitch")->entry, "HitSpecificPitch");
    EXPECT_EQ(PBYP_FindEvent("Nothing"), nullptr);
    // The series winners' two events, raised by the celebration at priority 24.
    for (const char *name : {"SeriesWinners", "SeriesWinnerPlayer"}) {
        const AnnouncerEvent *e = PBYP_FindEvent(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_STREQ(e->caption, name);
        EXPECT_EQ(e->priority, 24) << name;
    }
    (void)all;
}

TEST_F(Comment, EveryEventClosesWhatItSaysWithPhrasesOfTheCatalogue) {
    // Each event over many draws and values: each utterance it leaves ends with its marker,
    // and every phrase has a catalogue entry.
    std::mt19937 values(5);
    seedrandom(77);
    STATS_SetBattingField(Batting(), BAT_ATBATS, 3);
    STATS_SetBattingField(Batting(), BAT_RUNS, 1);
    for (const char *name : kEntries) {
        for (int round = 0; round < 200; ++round) {
            int32_t v[kAnnouncerValues];
            for (int32_t &x : v)
                x = int32_t(values() % 12) - 2;
            v[0] = round % 2 ? kBatter : int32_t(values() % 6);
            PBYP_Event(name, v, kAnnouncerValues);
            const Phrases ring = Ring();
            if (!ring.empty()) {
                EXPECT_EQ(ring.back(), -1) << name;
            }
            for (int32_t p : ring) {
                if (p != -1) {
                    EXPECT_GE(PHRASE_GroupOf(p), 0) << name << " " << p;
                }
            }
        }
    }
}

TEST_F(Comment, SpeechOffStillReturnsTheBuildersResult) {
    gGameOptions.speechVolume = 0;
    EXPECT_EQ(PBYP_HitSpecificPitchNewBatter(0), 1);
    Script({1, 1});
    EXPECT_EQ(PBYP_DerbyStats(kBatter, 4, 9, 0, 0), 1);
    EXPECT_EQ(Ring(), Phrases{});
}

TEST_F(Comment, TheSecondPartOfAnEventOutlivesItsDroppedFirst) {
    // Waiting: an utterance of priority 20; an error comment at 12 cannot displace it, but its
    // second part, at the default priority, is kept behind it.
    PBYP_SetPriority(20);
    PBYP_QueuePhrase(5);
    PBYP_QueuePhrase(-1);
    PBYP_SetPriority(12);
    PBYP_SetCaption("PlayErrorComment");
    PBYP_PlayErrorComment(2, kBatter);
    const SpeechQueue &q = PBYP_Queue();
    Phrases ring;
    for (int32_t i = q.tail; i != q.head; i = (i + 1) % kSpeechSlots) {
        ring.push_back(q.sample[i]);
        if (q.sample[i] != 5 && q.sample[i] != -1) {
            EXPECT_EQ(q.priority[i], kDefaultPriority);
            EXPECT_STREQ(q.caption[i], "");
        }
    }
    PBYP_Reset();
    ASSERT_GE(ring.size(), 4u);
    EXPECT_EQ(ring[0], 5);
    EXPECT_EQ(ring[1], -1);
    EXPECT_EQ(PHRASE_GroupOf(ring[2]), PG_TALLY_CLEAR);
    EXPECT_EQ(ring.back(), -1);
    for (int32_t p : ring)
        EXPECT_NE(PHRASE_GroupOf(p), PG_ERR);
}

} // namespace
