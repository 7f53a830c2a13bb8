// What the announcer says of the plays the play code raises remarks for through its one-value
// hook (the game's own hook installed over the fielders' fixture): a ground ball fielded and a
// player knocked down.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../play/fieldfixture.h"
#include "game/flow/frameloop.h"
#include "game/ingame/announcer.h"
#include "game/ingame/phrasecatalog.h"
#include "game/ingame/speech.h"
#include "game/play/fielding.h"
#include "game/play/injury.h"

namespace {

std::vector<int32_t> gSaid;

class PlayRemarks : public ::testing::Test {
protected:
    void SetUp() override {
        SetUpField();
        // The fixture's records stand for everything but the commentary: the game's own hook.
        const PlayHooks fixture = gPlayHooks;
        GAME_InstallPlayHooks();
        const auto comment = gPlayHooks.comment;
        gPlayHooks = fixture;
        gPlayHooks.comment = comment;
        gSaid.clear();
        gSpeechTap = [](int32_t p) { gSaid.push_back(p); };
    }
    void TearDown() override {
        gSpeechTap = nullptr;
        StopPlayFixture();
    }

    static std::vector<int32_t> GroupsSaid() {
        std::vector<int32_t> groups;
        for (int32_t p : gSaid)
            if (p > 0) groups.push_back(PHRASE_GroupOf(p));
        return groups;
    }
};

// A ground ball fielded by the shortstop at a distance from home (toward his spot): the lead-in,
// then the remark of how it was hit, read from where he fielded it.
TEST_F(PlayRemarks, AGroundOutIsSaidByWhereTheBallIsFielded) {
    struct Case {
        const char *what;
        int32_t feet;
        int32_t group;
    } cases[] = {
        {"a slow roller in front of the mound", 50, PG_GO_C},
        {"charged in front of the infield", 90, PG_GO_B},
        {"at the shortstop's depth: routine", 135, PG_GO_E},
        {"deep in the hole: hit hard", 170, PG_GO_D},
    };
    for (const Case &c : cases) {
        SetUp();
        gGameOptions.errors = 0; // a miss counts as a catch: the fielding is not drawn
        gMatch.batter.hitKind = 3;
        const FieldPoint home = FIELD_BasePoint(0);
        const FieldPoint at =
            PointAtDistance(home, FIELD_HeadingTo(home, {-2080, 0, 1024}), c.feet * 16 + 8);
        FieldPlayer &ss = Fielder(SLOT_SHORT);
        Stand(ss, at);
        PlaceBall(at, FixPoint{0, 0, 8 * FX_ONE}, 1, 0);
        gMatch.ball.speedWord = 20000; // fast enough for the remark
        FIELD_FielderCatch(&ss);
        const std::vector<int32_t> groups = GroupsSaid();
        ASSERT_GE(groups.size(), 2u) << c.what;
        EXPECT_EQ(groups[0], PG_GO_A) << c.what;
        EXPECT_EQ(groups[1], c.group) << c.what;
        TearDown();
    }
}

// The third baseman knocked down: when the draw picks the duration remark, it says how long
// the condition his lineup entry carries keeps him out (laid on by the injuries' own code; the
// knock-down's roll is kept from changing it by the injuries option).
TEST_F(PlayRemarks, AKnockedDownPlayerIsSaidToBeOutAsLongAsHisInjuryLasts) {
    static bool raised;
    struct Case {
        const char *what;
        int32_t type;  // condition laid on, 0 none
        int32_t days;  // then its return day set this many days on, 0 as laid on
        int32_t group; // the remark said
    } cases[] = {
        {"no injury: he stays in", 0, 0, PG_IJ_A},
        {"a sprained wrist, out one day", 15, 0, PG_IJ_B},
        {"a broken finger, out four days", 30, 0, PG_IJ_C},
        {"out twelve days", 30, 12, PG_IJ_D},
        {"out for the season", 30, 300, PG_IJ_E},
    };
    for (const Case &c : cases) {
        SetUp();
        gMatch.lineups.seasonDay = 10;
        FieldPlayer &third = Fielder(SLOT_THIRD);
        gGameOptions.injuries = 4;
        if (c.type) INJURY_Apply(third.lineup, c.type);
        if (c.days) STATS_WriteField(third.lineup->words, kLineupReturnDay, uint32_t(10 + c.days));
        gGameOptions.injuries = 0;
        raised = false;
        gAnnouncerObserver = [](const PbypEvent &e) {
            if (std::string(e.entry) == "InjuryDuration") raised = true;
        };
        for (int tries = 0; tries < 64 && !raised; ++tries) {
            gSaid.clear();
            PLAY_HitByBall(&third, 0, 0);
        }
        gAnnouncerObserver = nullptr;
        ASSERT_TRUE(raised) << c.what;
        const std::vector<int32_t> groups = GroupsSaid();
        ASSERT_EQ(groups.size(), 1u) << c.what;
        EXPECT_EQ(groups[0], c.group) << c.what;
        TearDown();
    }
}

} // namespace
