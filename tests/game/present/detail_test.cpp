// The detail settings: what each option value gives the painters, the presets, and the page's
// two callbacks, which commit only for a pad that may select.
#include <gtest/gtest.h>

#include "game/league/options.h"
#include "game/present/detail.h"
#include "game/present/displaymodes.h"
#include "game/present/framecalls.h"
#include "game/present/gameview.h"
#include "game/present/pausepage.h"
#include "game/present/shadows.h"

#include <cstring>

namespace {

int32_t gOwnerMaySelect = 1;

class Detail : public ::testing::Test {
protected:
    void SetUp() override {
        OPTIONS_SetDefaults();
        gDisplayInterface = DisplayInterface{};
        gDisplayInterface.pauseOwnerCanSelect = [] { return gOwnerMaySelect; };
        gOwnerMaySelect = 1;
    }
    void TearDown() override { gDisplayInterface = DisplayInterface{}; }
    static std::array<uint32_t, 6> Options() {
        const GameOptions &o = gGameOptions;
        return {o.playerQuality, o.shadowQuality, o.stadiumQuality,
                o.fieldQuality,  o.crowdQuality,  o.skyQuality};
    }
};

TEST_F(Detail, ApplyDetailTable) {
    struct Case {
        uint32_t player, shadow, field, crowd;
        PlayerDetail distances;
        int32_t mode, radius;
    };
    // The radius starts at 12345 in each case: Low and Off leave it.
    const Case cases[] = {
        {0, 0, 0, 0, {20, 40, 110}, 1, 2880}, {1, 1, 1, 1, {10, 25, 80}, 1, 960},
        {2, 2, 0, 1, {1, 20, 50}, 0, 12345},  {7, 3, 1, 0, {1, 20, 50}, -1, 12345},
        {2, 9, 1, 1, {1, 20, 50}, -1, 12345},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.player * 1000 + c.shadow);
        gGameOptions.playerQuality = c.player;
        gGameOptions.shadowQuality = c.shadow;
        gGameOptions.fieldQuality = c.field;
        gGameOptions.crowdQuality = c.crowd;
        gShadowRadius = 12345;
        gDrawShadows = 0;
        DISPLAY_ApplyDetail();
        EXPECT_EQ(gPlayerDetail.nearDistance, c.distances.nearDistance);
        EXPECT_EQ(gPlayerDetail.middleDistance, c.distances.middleDistance);
        EXPECT_EQ(gPlayerDetail.farDistance, c.distances.farDistance);
        EXPECT_EQ(gShadowMode, c.mode);
        EXPECT_EQ(gShadowRadius, c.radius);
        EXPECT_EQ(gDrawShadows, 1u);
        EXPECT_EQ(gGroundQuality, int32_t(c.field));
        EXPECT_EQ(gStillCameraAllowed, int32_t(c.crowd));
    }
}

TEST_F(Detail, LowShadowsAfterMediumKeepTheMediumRadius) {
    gGameOptions.shadowQuality = 1;
    DISPLAY_ApplyDetail();
    gGameOptions.shadowQuality = 2;
    DISPLAY_ApplyDetail();
    EXPECT_EQ(gShadowRadius, 960);
    EXPECT_EQ(gShadowMode, 0);
}

TEST_F(Detail, PresetsWriteOptionsAndMirrorOnlyForAPadThatMaySelect) {
    using Values = std::array<uint32_t, 6>;
    struct Case {
        void (*preset)();
        Values values;
    };
    const Case cases[] = {{DISPLAY_PresetP90, {2, 3, 1, 1, 1, 1}},
                          {DISPLAY_PresetP133, {1, 2, 1, 1, 1, 1}},
                          {DISPLAY_PresetP200, {0, 0, 0, 1, 1, 0}}};
    // The options' defaults are the P200 preset.
    EXPECT_EQ(Options(), cases[2].values);
    for (const Case &c : cases) {
        OPTIONS_SetDefaults();
        gGameOptions.shadowQuality = 1;
        gOwnerMaySelect = 0;
        const Values before = Options();
        c.preset();
        EXPECT_EQ(Options(), before);
        gOwnerMaySelect = 1;
        c.preset();
        EXPECT_EQ(Options(), c.values);
        EXPECT_TRUE(std::equal(c.values.begin(), c.values.end(), gDetailMirror));
    }
    // After P90 the next frame draws no shadows.
    DISPLAY_PresetP90();
    DISPLAY_ApplyDetail();
    EXPECT_EQ(gShadowMode, -1);
}

TEST_F(Detail, ThePageEditsTheMirrorAndCommitsAfterTheInput) {
    gGameOptions.playerQuality = 1;
    EXPECT_EQ(DISPLAY_DetailSync(0), 1);
    EXPECT_EQ(gDetailMirror[0], 1u);
    // The pass that opens the page shows the options, whatever the mirror held.
    gDetailMirror[0] = 2;
    DISPLAY_DetailCommit(1);
    EXPECT_EQ(gDetailMirror[0], 1u);
    EXPECT_EQ(gGameOptions.playerQuality, 1u);
    // An edit: committed for a pad that may select, dropped for one that may not.
    gDetailMirror[0] = 2;
    gOwnerMaySelect = 0;
    DISPLAY_DetailCommit(0);
    EXPECT_EQ(gGameOptions.playerQuality, 1u);
    gOwnerMaySelect = 1;
    DISPLAY_DetailCommit(0);
    EXPECT_EQ(gGameOptions.playerQuality, 2u);

    // The page's records: twelve items whose choices point at the mirror.
    const PausePage &page = GFX_GraphicsPage();
    ASSERT_EQ(page.itemCount, 12);
    EXPECT_EQ(page.input, DISPLAY_DetailSync);
    EXPECT_EQ(page.afterInput, DISPLAY_DetailCommit);
    EXPECT_STREQ(page.items[3].label, "Shadow Quality");
    EXPECT_EQ(page.items[3].value, &gDetailMirror[1]);
    EXPECT_EQ(page.items[3].choiceCount, 4);
    EXPECT_STREQ(page.items[9].label, "P90  Default Settings");
    EXPECT_EQ(page.items[1].page, &GFX_CheckPage());
    EXPECT_EQ(GFX_CheckPage().selected, 3);
    EXPECT_STREQ(GFX_CheckPage().items[3].label, "Continue");
}

} // namespace
