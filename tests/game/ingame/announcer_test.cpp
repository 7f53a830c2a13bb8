// The announcer's recording: what the states raise is read back in order.
#include "game/ingame/announcer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/play/matchstate.h"
#include "lib/sys/fixmath.h"

namespace {

std::vector<int32_t> Args(const PbypEvent &e) {
    return std::vector<int32_t>(e.args, e.args + e.argc);
}

TEST(Announcer, EventsAreKeptInOrderWithTheirPriorityCaptionAndValues) {
    PBYP_Init();
    PBYP_SetPriority(23);
    PBYP_SetCaption("StartGame");
    PBYP_StartGame(1, 0, 0, 7, 12, 404);
    PBYP_SetPriority(12);
    PBYP_SetCaption("PlayVarnoby"); // a caption that names no entry point
    const int32_t outs[] = {3};
    PBYP_Event("PlayVarnoby", outs, 1);
    PBYP_SetPriority(8);
    PBYP_SetCaption("NoHomeRun");
    const int32_t kind[] = {2};
    PBYP_Event("NoHomeRun", kind, 1); // the entry point is PBYP_NoHomerun
    PBYP_Longball();                  // raised without a priority or caption of its own

    const std::vector<PbypEvent> &e = PBYP_Events();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_STREQ(e[0].entry, "StartGame");
    EXPECT_STREQ(e[0].caption, "StartGame");
    EXPECT_EQ(e[0].priority, 23);
    EXPECT_EQ(Args(e[0]), (std::vector<int32_t>{1, 0, 0, 7, 12, 404}));
    EXPECT_STREQ(e[1].entry, "PlayVarnoby");
    EXPECT_EQ(Args(e[1]), std::vector<int32_t>{3});
    EXPECT_STREQ(e[2].entry, "NoHomerun");
    EXPECT_STREQ(e[2].caption, "NoHomeRun");
    EXPECT_EQ(e[2].priority, 8);
    EXPECT_EQ(Args(e[2]), std::vector<int32_t>{2});
    EXPECT_STREQ(e[3].entry, "Longball");
    EXPECT_STREQ(e[3].caption, "");
    EXPECT_EQ(e[3].priority, -1);
    EXPECT_EQ(e[3].argc, 0);

    // A caption longer than 24 characters is cut; a new game starts an empty log.
    PBYP_SetCaption("ThisCaptionIsMuchLongerThanTwentyFour");
    PBYP_SuggestRelief(0);
    EXPECT_EQ(std::string(PBYP_Events().back().caption).size(), 24u);
    PBYP_Init();
    EXPECT_TRUE(PBYP_Events().empty());
}

TEST(Announcer, AnObserverSeesEveryEventAsItIsRaised) {
    PBYP_ClearEvents();
    static std::vector<std::string> seen;
    seen.clear();
    gAnnouncerObserver = [](const PbypEvent &e) { seen.push_back(e.entry); };
    PBYP_AnnounceBatter(500, 3, 1);
    const int32_t id = 17;
    PBYP_Event("RunnerScores", &id, 1);
    gAnnouncerObserver = nullptr;
    EXPECT_EQ(seen, (std::vector<std::string>{"AnnounceBatter", "RunnerScores"}));
}

// The remarks' answers are drawn by their weights on a stream of their own: the library
// generator, which the camera and the sound also draw from, is left as it was, and the same
// seeds give the same answers.
TEST(Announcer, RemarksAreDrawnByTheirWeightsFromTheGamesSeeds) {
    const uint32_t seeds[6] = {11, 22, 33, 44, 55, 66};
    const uint32_t library[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(randomstate, library, sizeof library);
    PBYP_SeedRemarks(seeds);
    constexpr int kDraws = 10000;
    int phase[4] = {}, caught[4] = {};
    std::vector<int32_t> first;
    for (int i = 0; i < kDraws; ++i) {
        const int32_t p = PBYP_PhaseRemark(), c = PBYP_CatchRemark();
        ASSERT_TRUE(p >= 1 && p <= 3) << p;
        ASSERT_TRUE(c >= 1 && c <= 3) << c;
        ++phase[p];
        ++caught[c];
        if (i < 50) first.push_back(p * 4 + c);
    }
    EXPECT_EQ(std::memcmp(randomstate, library, sizeof library), 0);
    // Weights 45, 35, 20 and 60, 30, 10, within four standard errors.
    const struct {
        int count, percent;
    } shares[] = {{phase[1], 45}, {phase[2], 35}, {phase[3], 20},
                  {caught[1], 60}, {caught[2], 30}, {caught[3], 10}};
    for (const auto &s : shares)
        EXPECT_NEAR(100.0 * s.count / kDraws, s.percent, 2.0) << s.percent;

    PBYP_SeedRemarks(seeds);
    std::vector<int32_t> again;
    for (int i = 0; i < 50; ++i) {
        const int32_t p = PBYP_PhaseRemark();
        again.push_back(p * 4 + PBYP_CatchRemark());
    }
    EXPECT_EQ(again, first);
    const uint32_t other[6] = {11, 22, 33, 44, 55, 67};
    PBYP_SeedRemarks(other);
    again.clear();
    for (int i = 0; i < 50; ++i) {
        const int32_t p = PBYP_PhaseRemark();
        again.push_back(p * 4 + PBYP_CatchRemark());
    }
    EXPECT_NE(again, first);
}

} // namespace
