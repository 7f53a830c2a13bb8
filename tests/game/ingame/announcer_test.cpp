// The announcer's recording and the least overlays: what the states raise is read back in order,
// and every wait on an overlay ends.
#include "game/ingame/announcer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ingame/overlay.h"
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

TEST(Overlays, ShownFromThePostToTheEndOfTheStepAndNeverWithoutDisplay) {
    struct Case {
        const char *what;
        uint8_t simulated, replay, endCode;
        bool shown;
    } cases[] = {
        {"a displayed game", 0, 0, ENDCODE_RUNNING, true},
        {"a game without display", 1, 0, ENDCODE_RUNNING, false},
        {"a replay shows", 0, 1, ENDCODE_RUNNING, false},
        {"before the game runs", 0, 0, ENDCODE_NONE, false},
    };
    for (const Case &c : cases) {
        gMatch = MatchState{};
        gMatch.simulatedGame = c.simulated;
        gMatch.replayState = c.replay;
        gMatch.endCode = c.endCode;
        OVERLAY_Post(14, 2);
        OVERLAY_Post(13, 0);
        EXPECT_EQ(OVERLAY_IsActive(14) != 0, c.shown) << c.what;
        EXPECT_EQ(INGAME_Record().lastPosted, 13) << c.what;
        OVERLAY_Update();
        EXPECT_EQ(OVERLAY_IsActive(14), 0) << c.what;
        EXPECT_EQ(OVERLAY_IsActive(13), 0) << c.what;
    }
    // Cancelled before the step ends: gone at once; the call text (13) outlives the others.
    gMatch = MatchState{};
    gMatch.endCode = ENDCODE_RUNNING;
    OVERLAY_Post(2, 0);
    OVERLAY_Post(3, 0);
    OVERLAY_Post(13, 0);
    OVERLAY_Cancel(3, nullptr);
    EXPECT_NE(OVERLAY_IsActive(2), 0);
    EXPECT_EQ(OVERLAY_IsActive(3), 0);
    OVERLAY_CancelAllButOne();
    EXPECT_EQ(OVERLAY_IsActive(2), 0);
    EXPECT_NE(OVERLAY_IsActive(13), 0);
    EXPECT_EQ(OVERLAY_IsActive(-1), 0);
    EXPECT_EQ(OVERLAY_IsActive(40), 0);
    // The end-of-game banner is dismissed at the step's end.
    gMatch.gameOverBanner = 1;
    OVERLAY_Update();
    EXPECT_EQ(gMatch.gameOverBanner, 0);
    // A game without display shows no banner, so none is dismissed.
    gMatch.simulatedGame = 1;
    gMatch.gameOverBanner = 1;
    OVERLAY_Update();
    EXPECT_EQ(gMatch.gameOverBanner, 1);
}

} // namespace
