// The announcer's recording: what the states raise is read back in order.
#include "game/ingame/announcer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/matchstate.h"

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

} // namespace
