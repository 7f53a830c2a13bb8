// The announcer's speech ring and player: which utterances are kept by priority, what is handed
// to the speech stream and when, the crowd cues of long silences, and the phrase index's bounds.
#include "game/ingame/speech.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/ingame/sound.h"
#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "lib/snd/sndchan.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/memory.h"
#include "mkdata/archivewriter.h"

namespace {

constexpr int32_t kEntries = 100; // phrase p at offset 1000 p; 50 has no recording

std::vector<int32_t> gSpoken; // offsets handed to the stream
int32_t gHeckles = 0;         // songs played: only the crowd cues play here
int32_t gIdle = 1;
std::string gFolder;
std::vector<std::string> gOpened;

const char *InFolder(const char *name) {
    static std::string path;
    path = gFolder + "/" + name;
    return path.c_str();
}

SoundLibrary Recorder() {
    SoundLibrary l = SOUND_RealLibrary();
    l.init = [](int32_t, int32_t) { return 0; };
    l.restore = [] { return 0; };
    l.songinit = [] { return 0; };
    l.songrestore = [] { return 0; };
    l.songstopall = [] { return 0; };
    l.stopall = [] { return 0; };
    l.bankadd = [](int32_t *id, const void *, uint32_t) { return *id = 1, 8; };
    l.bankremove = [](int32_t) { return 0; };
    l.songadd = [](int32_t, int32_t, const void *, uint32_t) { return 0; };
    l.songremove = [](int32_t) { return 0; };
    l.songplay = [](int32_t, int32_t, int32_t) { return ++gHeckles, 0; };
    l.volume = [](int32_t, int32_t) { return 0; };
    l.fade = [](int32_t, int32_t, int32_t) { return 0; };
    l.finished = [](int32_t) { return 1; };
    l.streaminit = [](cdstream *, int32_t, int32_t, int32_t, uint8_t) { return 1; };
    l.streamstart = [](int32_t, int32_t) { return 5; };
    l.streamrestore = [] { return 0; };
    l.streamposition = [] { return 0; };
    l.openstream = [](int32_t, int32_t, uint32_t, int32_t) {
        static int fake;
        return reinterpret_cast<cdstream *>(&fake);
    };
    l.delstream = [](cdstream *) {};
    l.startfile = [](cdstream *, const char *name) {
        gOpened.push_back(std::filesystem::path(name).filename().string());
        return 1;
    };
    l.startat = [](cdstream *, int32_t at) { return gSpoken.push_back(at), 1; };
    l.idle = [] { return gIdle; };
    return l;
}

class Speech : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(initmemmansize(400, 8 << 20), 0);
        gFolder = (std::filesystem::temp_directory_path() /
                   ("speech" + std::to_string(std::random_device{}())))
                      .string();
        std::filesystem::create_directories(gFolder);
        std::vector<uint8_t> index(kEntries * 4);
        for (uint32_t p = 0; p < kEntries; ++p) {
            const uint32_t v = p == 50 ? 0xFFFFFFFFu : 1000 * p;
            std::memcpy(&index[p * 4], &v, 4);
        }
        std::ofstream(gFolder + "/zpbypdat.off", std::ios::binary)
            .write(reinterpret_cast<const char *>(index.data()), std::streamsize(index.size()));
        std::ofstream(gFolder + "/zpbypdat.big", std::ios::binary) << "x";
        // A bank and an archive of one song, so that the crowd's calls are counted.
        std::ofstream(gFolder + "/ZSND" + std::string(SoundNameTable[0]) + ".GEN") << "bank";
        std::vector<uint8_t> archive;
        std::string error;
        ASSERT_TRUE(buildarchive(ArchiveForm::bigf, {{"heckle1.mid", {'M', 'I', 'D', 'x'}}},
                                 archive, error));
        std::ofstream(gFolder + "/ZSND" + std::string(SoundNameTable[0]) + ".VIV", std::ios::binary)
            .write(reinterpret_cast<const char *>(archive.data()), std::streamsize(archive.size()));
        SOUND_SetFiles({InFolder, InFolder, InFolder, InFolder}, 1);
        gSoundLib = Recorder();
        gMatch = MatchState{};
        gGameOptions.speechVolume = gGameOptions.crowdVolume = 36864;
        gSpoken.clear();
        gOpened.clear();
        gHeckles = 0;
        gIdle = 1;
        SOUND_Command(1, 200000);
        SOUND_Command(3, 0);
        PBYP_Init();
        ASSERT_NE(PBYP_PhraseIndex(nullptr), nullptr);
    }
    void TearDown() override {
        PBYP_Shutdown();
        SOUND_Command(4);
        SOUND_Command(2);
        gSoundLib = SOUND_RealLibrary();
        SOUND_SetFiles({}, 0);
        restorememman();
        std::filesystem::remove_all(gFolder);
    }
    // Queues an utterance of these phrases with a priority (0: none set).
    static void Say(std::initializer_list<int32_t> phrases, int32_t priority = 0,
                    const char *caption = nullptr) {
        if (priority) PBYP_SetPriority(priority);
        if (caption) PBYP_SetCaption(caption);
        for (int32_t p : phrases)
            PBYP_QueuePhrase(p);
        PBYP_EndUtterance();
    }
    static int32_t Queued() {
        const SpeechQueue &q = PBYP_Queue();
        return (q.head - q.tail) & (kSpeechSlots - 1);
    }
};

TEST_F(Speech, ModeOneLoadsTheCdIndexAndOpensTheSpeechArchive) {
    uint32_t entries = 0;
    PBYP_PhraseIndex(&entries);
    EXPECT_EQ(entries, uint32_t(kEntries));
    ASSERT_FALSE(gOpened.empty());
    EXPECT_EQ(gOpened.back(), "zpbypdat.big");
    EXPECT_FALSE(std::filesystem::exists(gFolder + "/zpbyprt.off")); // not touched
    EXPECT_EQ(PBYP_PhraseOffset(7), 7000);
    // Phrases beyond the index have no recording.
    EXPECT_EQ(PBYP_PhraseOffset(kEntries), -1);
    EXPECT_EQ(PBYP_PhraseOffset(9025), -1);
    EXPECT_EQ(PBYP_PhraseOffset(-5), -1);
}

TEST_F(Speech, MarkersAloneQueueNothing) {
    PBYP_EndUtterance();
    EXPECT_EQ(Queued(), 0);
    Say({3, 4});
    EXPECT_EQ(Queued(), 3);
    PBYP_EndUtterance();
    EXPECT_EQ(Queued(), 3);
    // A phrase without a recording acts as the end of the utterance.
    PBYP_SetPriority(28);
    PBYP_QueuePhrase(5);
    PBYP_QueuePhrase(50);
    PBYP_EndUtterance();
    EXPECT_EQ(Queued(), 5);
}

TEST_F(Speech, UtterancesAreKeptByPriority) {
    // Nothing waiting: even priority 1 stays while 26 plays.
    Say({1}, 26);
    PBYP_Update(1);
    gIdle = 0; // 26 is playing
    EXPECT_EQ(PBYP_Queue().playingPriority, 26);
    Say({2}, 1);
    EXPECT_EQ(Queued(), 2);

    const struct {
        int32_t playing, next;
        bool kept;
    } cases[] = {{0, 15, false}, {0, 16, true}, {15, 16, true}, {16, 16, false}, {20, 16, false}};
    for (const auto &c : cases) {
        PBYP_Reset();
        PBYP_Update(1); // the stream is busy: nothing is handed out
        SpeechQueue &q = const_cast<SpeechQueue &>(PBYP_Queue());
        q.playingPriority = c.playing;
        Say({1, 2}, 15); // waiting
        Say({3}, c.next);
        EXPECT_EQ(Queued(), c.kept ? 5 : 3) << c.playing << " " << c.next;
    }
}

TEST_F(Speech, DefaultPriorityAndCaptions) {
    Say({4});
    const SpeechQueue &q = PBYP_Queue();
    EXPECT_EQ(q.priority[0], 27);
    EXPECT_STREQ(q.caption[0], "");
    Say({5}, 3, "A caption of thirty chars!");
    EXPECT_STREQ(q.caption[2], "A caption of thirty char");
    EXPECT_EQ(std::strlen(q.caption[2]), 24u);
    EXPECT_STREQ(PBYP_GetCaption(), ""); // emptied by the end marker
    EXPECT_EQ(PBYP_GetPriority(), 27);
}

TEST_F(Speech, AFullRingDropsTheUtteranceBeingQueued) {
    Say({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}); // 15 slots
    for (int32_t p = 20; p < 40; ++p)
        PBYP_QueuePhrase(p); // 16 fit, the 17th would meet the tail
    EXPECT_EQ(Queued(), 15);
    PBYP_EndUtterance();
    EXPECT_EQ(Queued(), 15); // the first utterance is whole, and playable
    PBYP_SetPriority(28);
    Say({40}); // the next utterance is queued again
    EXPECT_EQ(Queued(), 17);
    PBYP_Update(1);
    EXPECT_EQ(gSpoken.size(), 14u);
    EXPECT_EQ(gSpoken.back(), 14000);
    PBYP_Update(1);
    EXPECT_EQ(gSpoken.back(), 40000);
}

TEST_F(Speech, OneUtteranceAFrameAndTheSilenceCountWaitsForIt) {
    Say({1, 2}, 9, "First");
    Say({3}, 27);
    PBYP_Update(1);
    EXPECT_EQ(gSpoken, (std::vector<int32_t>{1000, 2000}));
    EXPECT_STREQ(PBYP_GetPlayingCaption(), "First");
    EXPECT_EQ(PBYP_SpeechClaimant(), 0);
    PBYP_Update(1); // idle again: the second utterance
    EXPECT_EQ(gSpoken.back(), 3000);
    // Three silent frames for the three phrases, then the channel is free and the count starts.
    for (int i = 0; i < 3; ++i) {
        PBYP_Update(10);
        EXPECT_EQ(PBYP_Queue().idleSteps, 0);
    }
    PBYP_Update(10);
    EXPECT_EQ(PBYP_Queue().idleSteps, 10);
    EXPECT_EQ(PBYP_Queue().owner, kSpeechFree);
    EXPECT_EQ(PBYP_Queue().playingPriority, 0); // nothing plays or waits
    gIdle = 0;
    PBYP_Update(10);
    EXPECT_EQ(PBYP_Queue().idleSteps, 0);
}

TEST_F(Speech, AnotherClientHoldingTheChannelHoldsTheRing) {
    EXPECT_EQ(PBYP_ClaimSpeech(3), 3);
    Say({1});
    PBYP_Update(1);
    EXPECT_TRUE(gSpoken.empty());
    PBYP_ReleaseSpeech(3);
    PBYP_Update(1);
    EXPECT_EQ(gSpoken.size(), 1u);
}

// The silence's cues: steps counted, a cue when a threshold is crossed on an even chance.
TEST_F(Speech, CrowdCuesOfLongSilences) {
    // Which threshold fires in a run of 10-step frames, over many seeds.
    int32_t fired[3] = {}, runs = 200;
    seedrandom(75);
    for (int32_t run = 0; run < runs; ++run) {
        PBYP_Reset();
        int32_t first = -1;
        for (int32_t s = 10; s <= 1000 && first < 0; s += 10) {
            const int32_t before = gHeckles;
            PBYP_Update(10);
            if (gHeckles != before) first = s;
        }
        EXPECT_TRUE(first == -1 || first == 300 || first == 480 || first == 960) << first;
        if (first == 300) ++fired[0];
        if (first == 480) ++fired[1];
        if (first == 960) ++fired[2];
    }
    // Halves: about 100, 50 and 25 of 200.
    EXPECT_NEAR(fired[0], 100, 25);
    EXPECT_NEAR(fired[1], 50, 20);
    EXPECT_NEAR(fired[2], 25, 15);

    // 299 steps: nothing; the filler at 1,800 with the heckle.
    PBYP_Reset();
    PBYP_Update(299);
    EXPECT_EQ(Queued(), 0);
    const int32_t before = gHeckles;
    PBYP_Update(1501);
    EXPECT_EQ(Queued(), 1); // phrase 0
    EXPECT_EQ(PBYP_Queue().sample[0], 0);
    EXPECT_EQ(gHeckles, before + 1);
    EXPECT_EQ(PBYP_Queue().idleSteps, 0);
}

TEST_F(Speech, NoCuesInReplaysPracticeOrWithTheMenuOpen) {
    const struct {
        uint8_t mode, replay;
    } cases[] = {{PLAYMODE_DERBY, 0}, {PLAYMODE_PITCHING, 0}, {PLAYMODE_GAME, 1}};
    for (const auto &c : cases) {
        PBYP_Reset();
        gMatch.playMode = c.mode;
        gMatch.replayState = c.replay;
        const int32_t before = gHeckles;
        for (int32_t s = 0; s < 1800; s += 10)
            PBYP_Update(10);
        EXPECT_EQ(gHeckles, before) << int(c.mode);
        EXPECT_EQ(Queued(), 1) << "the filler phrase is queued all the same";
    }
}

TEST_F(Speech, NothingIsQueuedWithoutSpeech) {
    gGameOptions.speechVolume = 0;
    Say({1});
    EXPECT_EQ(Queued(), 0);
    gGameOptions.speechVolume = 36864;
    PBYP_Shutdown();
    Say({1});
    EXPECT_EQ(PBYP_PhraseIndex(nullptr), nullptr);
    EXPECT_EQ(PBYP_GetCaption(), nullptr);
}

} // namespace
