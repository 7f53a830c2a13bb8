// The crowd's noise: the levels, the chase of the shown level, and what the four voices are told
// (through a recording stand-in of the voice calls).
#include "game/present/crowdnoise.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/league/options.h"
#include "game/play/matchstate.h"

namespace {

// Log of voice calls, one string each in call order, so a test can compare both the arguments and
// the sequence. It is global, together with the handle counter below, because the recording
// lambdas capture nothing; a test clears it before the step whose calls it wants to see alone.
std::vector<std::string> gCalls;
int32_t gNextVoice = 10;

// Each play hands out the next handle, so the first four voices after SetUp are 10 to 13, and
// later volume, bend and stop entries show which voice they address.
CrowdVoices Recorder() {
    CrowdVoices v{};
    v.play = [](int32_t patch, int32_t volume) {
        gCalls.push_back("play " + std::to_string(patch) + " " + std::to_string(volume));
        return gNextVoice++;
    };
    v.volume = [](int32_t h, int32_t x) {
        gCalls.push_back("volume " + std::to_string(h) + " " + std::to_string(x));
        return 0;
    };
    v.bend = [](int32_t h, int32_t x) {
        gCalls.push_back("bend " + std::to_string(h) + " " + std::to_string(x));
        return 0;
    };
    v.stop = [](int32_t h) {
        gCalls.push_back("stop " + std::to_string(h));
        return 0;
    };
    return v;
}

// Gives each test a fresh match, default options with an audible crowd, an empty log and handles
// starting at 10. The noise keeps its state in globals, so anything left over would leak into the
// next test.
class CrowdNoise : public ::testing::Test {
protected:
    void SetUp() override {
        gMatch = MatchState{};
        gGameOptions = GameOptions{};
        gGameOptions.crowdVolume = 36864;
        gGameOptions.crowdCode = 3;
        gCrowdVoices = Recorder();
        gCalls.clear();
        gNextVoice = 10;
        CROWD_InitNoise();
    }
    void TearDown() override {
        // Puts the real voices back so that no later test in this program writes to the recorder.
        gCrowdVoices = CROWD_RealVoices();
        gMatch = MatchState{};
        gGameOptions = GameOptions{};
    }
};

TEST(CrowdChannels, TheWorkedValuesAtTheDefaultCrowdVolume) {
    struct Case {
        int32_t level, cheerVolume, cheerBend, murmurVolume, murmurBend;
    };
    // 400 and 1233 are the ends of the level range. Over it the murmur only rises from 17 to 33,
    // while the cheer goes from almost nothing, 1, to 92.
    for (const Case &c : {Case{400, 1, 1, 17, 48}, Case{816, 21, 20, 25, 70},
                          Case{1000, 52, 55, 29, 83}, Case{1233, 92, 100, 33, 100}}) {
        const CrowdChannels ch = CROWD_Channels(c.level, 36864);
        EXPECT_EQ(ch.cheerVolume, c.cheerVolume) << c.level;
        EXPECT_EQ(ch.cheerBend, c.cheerBend) << c.level;
        EXPECT_EQ(ch.murmurVolume, c.murmurVolume) << c.level;
        EXPECT_EQ(ch.murmurBend, c.murmurBend) << c.level;
    }
    // A loud setting saturates at 127 rather than wrapping.
    EXPECT_EQ(CROWD_Channels(1233, 0x40000).cheerVolume, 127);
}

TEST_F(CrowdNoise, ChangesClampToTheRangeAndTheBattingSideCountsHalf) {
    EXPECT_EQ(CROWD_Level(), 0); // untouched until the first change
    CROWD_AddLevel(10000);
    EXPECT_EQ(CROWD_Level(), 1233);
    CROWD_AddLevel(-10000);
    EXPECT_EQ(CROWD_Level(), 400);

    // With side 1 batting, 7 for side 1 adds 3 (400 to 403), and 7 for side 0 adds the full 7 (403
    // to 410).
    gMatch.battingSideNo = 1;
    CROWD_AddExcitement(7, 1);
    EXPECT_EQ(CROWD_Level(), 403);
    CROWD_AddExcitement(7, 0);
    EXPECT_EQ(CROWD_Level(), 410);
    // -7 becomes -3, giving 407; rounding down would take 4 and give 406.
    CROWD_AddExcitement(-7, 1); // halved towards zero
    EXPECT_EQ(CROWD_Level(), 407);

    int32_t lo = 0, hi = 0, target = 0;
    CROWD_GetLevels(&lo, &hi, &target);
    EXPECT_EQ(lo, 400);
    EXPECT_EQ(hi, 1233);
    EXPECT_EQ(target, 407);
}

TEST_F(CrowdNoise, TheShownLevelChasesTheTargetWhichSinksOnItsOwn) {
    CROWD_StartNoise();
    // Three ticks pass in each update below, so the per-tick rates are multiplied by 3: 500 + 24 =
    // 524, and 1000 - 4 = 996.
    gMatch.steps = 3;
    CROWD_SetLevels(500, 1000);
    CROWD_UpdateNoise(0);
    EXPECT_EQ(CROWD_NoiseState().shown, 524);  // 8 a tick upwards
    EXPECT_EQ(CROWD_NoiseState().target, 996); // 1.41 a tick, rounded: 4

    // Falling: 6.2 a tick (19 in 3 ticks), never below the target.
    CROWD_SetLevels(1000, 500);
    CROWD_UpdateNoise(0);
    EXPECT_EQ(CROWD_NoiseState().shown, 981);
    // A full fall of 19 would reach 484. The shown level stops at 500, the target as it stood
    // before this update lowered it.
    CROWD_SetLevels(503, 500);
    CROWD_UpdateNoise(0);
    EXPECT_EQ(CROWD_NoiseState().shown, 500);

    // The target stops at the minimum.
    CROWD_SetLevels(400, 401);
    CROWD_UpdateNoise(0);
    EXPECT_EQ(CROWD_NoiseState().target, 400);
}

TEST_F(CrowdNoise, TheFourVoicesPlayTheirPatchesAndFollowTheShownLevel) {
    CROWD_StartNoise();
    CROWD_StartNoise(); // already playing: nothing more
    ASSERT_EQ(gCalls, (std::vector<std::string>{"play 1 0", "play 2 0", "play 3 0", "play 4 0"}));
    gCalls.clear();
    // No ticks pass, so both levels stay at 1000 through every update in this test and only the
    // gate changes the volumes.
    gMatch.steps = 0;
    CROWD_SetLevels(1000, 1000);
    CROWD_UpdateNoise(0);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"volume 10 29", "volume 11 29", "volume 12 52",
                                                "volume 13 52", "bend 10 83", "bend 11 83",
                                                "bend 12 55", "bend 13 55"}));

    // The gate scales the volumes: a thin one halves them, an unknown class leaves them.
    struct Case {
        uint8_t code;
        int32_t murmur, cheer;
    };
    // From murmur 29 and cheer 52, code 1 gives 14.5 rounded to 15, and 26; code 2 gives three
    // quarters, 21.75 rounded to 22, and 39.
    for (const Case &c : {Case{1, 15, 26}, Case{2, 22, 39}, Case{7, 29, 52}, Case{0, 29, 52}}) {
        gGameOptions.crowdCode = c.code;
        gCalls.clear();
        CROWD_UpdateNoise(0);
        // Stops the test on a wrong count, before the log is indexed.
        ASSERT_EQ(gCalls.size(), 8u);
        EXPECT_EQ(gCalls[0], "volume 10 " + std::to_string(c.murmur)) << int(c.code);
        EXPECT_EQ(gCalls[2], "volume 12 " + std::to_string(c.cheer)) << int(c.code);
    }
}

TEST_F(CrowdNoise, ThePauseMenuStopsAndRestartsAndASilentCrowdStopsWhateverTheCommand) {
    CROWD_StartNoise();
    gCalls.clear();
    CROWD_UpdateNoise(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"stop 10", "stop 11", "stop 12", "stop 13"}));
    EXPECT_EQ(CROWD_NoiseState().playing, 0);
    gCalls.clear();
    CROWD_UpdateNoise(0); // not playing: nothing to set
    CROWD_UpdateNoise(7); // unknown: nothing
    EXPECT_TRUE(gCalls.empty());
    CROWD_UpdateNoise(2);
    EXPECT_EQ(gCalls.size(), 4u);
    EXPECT_EQ(CROWD_NoiseState().playing, 1);

    for (int32_t command : {0, 2, 5}) {
        // Needed on each pass, since the pass before ended with the voices stopped.
        CROWD_StartNoise();
        gCalls.clear();
        gGameOptions.crowdVolume = 0;
        CROWD_UpdateNoise(command);
        EXPECT_EQ(gCalls.size(), 4u) << command;
        // Only the prefix is compared, because every restart hands out new handles.
        for (const std::string &s : gCalls)
            EXPECT_EQ(s.rfind("stop ", 0), 0u) << command;
        EXPECT_EQ(CROWD_NoiseState().playing, 0);
        gGameOptions.crowdVolume = 36864;
    }
}

TEST_F(CrowdNoise, AGameWithoutPresentationLeavesTheNoiseAlone) {
    CROWD_StartNoise();
    gCalls.clear();
    gMatch.noPresentation = 1;
    // A silent crowd, the stop command and a direct stop would each end the noise in a normal
    // game; here none reaches the voices.
    gGameOptions.crowdVolume = 0;
    CROWD_UpdateNoise(0);
    CROWD_UpdateNoise(1);
    CROWD_StopNoise();
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(CROWD_NoiseState().playing, 1);
    // With the flag cleared the same call stops all four, so the voices had been kept and not
    // forgotten.
    gMatch.noPresentation = 0;
    CROWD_StopNoise();
    EXPECT_EQ(gCalls.size(), 4u);
}

} // namespace
