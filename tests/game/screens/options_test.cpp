#include "game/screens/options.h"

#include "screenfixture.h"

#include <gtest/gtest.h>

namespace {

class OptionsScreen : public ScreenTest {
protected:
    // One frame's input on the screen's state.
    void Press(OptionsState &s, int32_t word, int32_t *exitCounter = nullptr) {
        FEInput input{};
        input.buttons = word;
        OPTIONS_Input(&s, &input, exitCounter);
    }
    static std::vector<int32_t> gRan;
    // The screen that enters the options (slot 2): the first time it goes to them, then it ends
    // the front end.
    static void Caller(int32_t slot) {
        gRan.push_back(slot);
        if (gRan.size() == 1)
            FESCREEN_Goto(FESLOT_OPTIONS);
        else
            gFrontEndExit = 1;
    }
    void RunFromTeamSelect() {
        gRan.clear();
        FESCREEN_SetScreen(FESLOT_TEAMSELECT, Caller);
        FESCREEN_SetScreen(FESLOT_OPTIONS, OPTIONS_Screen);
        gScreenList = FELIST_EXHIBITION;
        gScreenListIndex = 0;
        FESCREEN_Goto(FESLOT_TEAMSELECT);
        gFrontEndExit = 0;
        FESCREEN_Loop();
    }
};
std::vector<int32_t> OptionsScreen::gRan;

TEST_F(OptionsScreen, RowsAndValuesWrap) {
    OptionsState s;
    OPTIONS_Load(&s);
    Press(s, FEBTN_UP);
    EXPECT_EQ(s.row, 8);
    Press(s, FEBTN_DOWN);
    EXPECT_EQ(s.row, 0);
    // Left on "SKY" at "CLEAR" gives "RANDOM"; right wraps back.
    s.row = 4;
    Press(s, FEBTN_LEFT);
    EXPECT_EQ(s.values[4], 2);
    Press(s, FEBTN_RIGHT);
    EXPECT_EQ(s.values[4], 0);
    // Two-valued rows flip.
    s.row = 0;
    Press(s, FEBTN_RIGHT);
    EXPECT_EQ(s.values[0], 1);
    Press(s, FEBTN_RIGHT);
    EXPECT_EQ(s.values[0], 0);
    // The page row offers the credits and the sound page only.
    EXPECT_EQ(OPTIONS_ValueCount(8), 2);
    s.row = 8;
    Press(s, FEBTN_RIGHT);
    EXPECT_EQ(s.values[8], OPTIONS_SOUND);
    Press(s, FEBTN_RIGHT);
    EXPECT_EQ(s.values[8], OPTIONS_CREDITS);
    EXPECT_EQ(SoundCodes(),
              (std::vector<int32_t>{FESOUND_ROW, FESOUND_ROW, FESOUND_STEP, FESOUND_STEP,
                                    FESOUND_STEP, FESOUND_STEP, FESOUND_STEP, FESOUND_STEP}));
}

TEST_F(OptionsScreen, DesignatedHitterBothWays) {
    struct Case {
        uint8_t league0, league1;
        int32_t value;
        uint8_t stored0, stored1; // what the value writes back
    };
    const Case cases[] = {
        {1, 1, 1, 1, 1},
        {1, 0, 0, 1, 0},
        {0, 0, 2, 0, 0},
    };
    for (const Case &c : cases) {
        gGameOptions.dhLeague0 = c.league0;
        gGameOptions.dhLeague1 = c.league1;
        OptionsState s;
        OPTIONS_Load(&s);
        EXPECT_EQ(s.values[6], c.value) << int(c.league0) << int(c.league1);
        gGameOptions.dhLeague0 = gGameOptions.dhLeague1 = 7;
        OPTIONS_Store(&s);
        EXPECT_EQ(gGameOptions.dhLeague0, c.stored0) << c.value;
        EXPECT_EQ(gGameOptions.dhLeague1, c.stored1) << c.value;
    }
}

TEST_F(OptionsScreen, VolumesStepAtOnce) {
    gGameOptions.musicVolume = 63488;
    gGameOptions.effectsVolume = 1000;
    OptionsState s;
    OPTIONS_Load(&s);
    s.row = 8;
    s.values[8] = OPTIONS_SOUND;
    Press(s, FEBTN_ACCEPT);
    ASSERT_EQ(s.page, OPTIONS_SOUNDPAGE);
    Record().sounds.clear();
    Press(s, FEBTN_RIGHT);
    EXPECT_EQ(gGameOptions.musicVolume, 65536u);
    Press(s, FEBTN_RIGHT);
    EXPECT_EQ(gGameOptions.musicVolume, 65536u);
    EXPECT_EQ(SoundCodes(), std::vector<int32_t>{FESOUND_MUSICVOLUME}); // one change, one command
    Press(s, FEBTN_DOWN);                                               // the effects volume
    Record().sounds.clear();
    Press(s, FEBTN_LEFT);
    EXPECT_EQ(gGameOptions.effectsVolume, 0u); // not below 0
    Press(s, FEBTN_ACTION);
    EXPECT_EQ(gGameOptions.effectsVolume, 65536u);
    Press(s, FEBTN_SELECT);
    EXPECT_EQ(gGameOptions.effectsVolume, 0u);
    EXPECT_TRUE(SoundCodes().empty()); // only the music volume is followed
    // The crowd and announcer volumes are the third and fourth rows.
    Press(s, FEBTN_DOWN);
    Press(s, FEBTN_ACTION);
    Press(s, FEBTN_DOWN);
    Press(s, FEBTN_RIGHT);
    EXPECT_EQ(gGameOptions.crowdVolume, 65536u);
    EXPECT_EQ(gGameOptions.speechVolume, 2048u);
    // "DONE" and back return to the main page.
    Press(s, FEBTN_BACK);
    EXPECT_EQ(s.page, OPTIONS_MAINPAGE);
}

TEST_F(OptionsScreen, BackLeavesTheOptionsExceptTheVolumes) {
    gGameOptions.skySetting = 1;
    gGameOptions.fieldingAid = 1;
    const GameOptions before = gGameOptions;
    Tap(5, FEBTN_RIGHT);   // fielding aid off
    Tap(10, FEBTN_UP);     // the page row
    Tap(15, FEBTN_RIGHT);  // "SOUND"
    Tap(20, FEBTN_ACCEPT); // the sound page
    Tap(25, FEBTN_RIGHT);  // menu music up
    Tap(30, FEBTN_BACK);   // the main page
    Tap(35, FEBTN_BACK);   // leave
    RunFromTeamSelect();
    EXPECT_EQ(gRan, (std::vector<int32_t>{2, 2}));
    GameOptions expected = before;
    expected.musicVolume = before.musicVolume + 2048;
    EXPECT_EQ(std::memcmp(&gGameOptions, &expected, sizeof expected), 0);
    EXPECT_EQ(gGameOptions.fieldingAid, 1);
}

TEST_F(OptionsScreen, AcceptWritesEverything) {
    gGameOptions.dhLeague0 = 1;
    FESCREEN_SetPrevious(FESLOT_STADIUMSELECT);
    OptionsState s;
    OPTIONS_Enter(&s);
    for (int32_t row = 0; row < 8; ++row)
        s.values[row] = OPTIONS_ValueCount(row) - 1;
    s.volumes[3] = 4096;
    s.row = 3;
    int32_t exitCounter = -1;
    FESCREEN_SetPrevious(FESLOT_CREDITS); // as when the credits ran in between
    Press(s, FEBTN_ACCEPT, &exitCounter);
    EXPECT_EQ(s.changed, 1);
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_STADIUMSELECT);
    EXPECT_EQ(exitCounter, FE_EXITSTEPS);
    OPTIONS_Store(&s);
    const GameOptions &o = gGameOptions;
    EXPECT_EQ(o.fieldingAid, 1);
    EXPECT_EQ(o.errors, 1);
    EXPECT_EQ(o.radarGun, 1);
    EXPECT_EQ(o.wind, 1);
    EXPECT_EQ(o.skySetting, 2);
    EXPECT_EQ(o.timeOfDay, 2);
    EXPECT_EQ(o.dhLeague0, 0); // "OFF"
    EXPECT_EQ(o.dhLeague1, 0);
    EXPECT_EQ(o.runnerWindows, 1);
    EXPECT_EQ(o.speechVolume, 4096u);
}

TEST_F(OptionsScreen, TheScreenWritesOnAcceptAndGoesBackToItsCaller) {
    Tap(5, FEBTN_DOWN);
    Tap(10, FEBTN_DOWN);
    Tap(15, FEBTN_DOWN);
    Tap(20, FEBTN_RIGHT); // wind on
    Tap(25, FEBTN_ACCEPT);
    RunFromTeamSelect();
    EXPECT_EQ(gRan, (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(gGameOptions.wind, 1);
    const std::vector<int32_t> codes = SoundCodes();
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.front(), FESOUND_ENTER);
    EXPECT_EQ(std::vector<int32_t>(codes.end() - 2, codes.end()),
              (std::vector<int32_t>{FESOUND_ACCEPT, FESOUND_BACK}));
}

TEST_F(OptionsScreen, TheCreditsReturnHereAndBackSkipsThem) {
    // Options, then the credits (ended at once by their least body here: back), options again,
    // then back to team select, past the credits.
    FESCREEN_SetScreen(FESLOT_CREDITS, [](int32_t) { FESCREEN_Back(); });
    Tap(5, FEBTN_UP);      // the page row, "CREDITS"
    Tap(10, FEBTN_ACCEPT); // the credits
    Tap(60, FEBTN_BACK);   // back from the options
    RunFromTeamSelect();
    EXPECT_EQ(gRan, (std::vector<int32_t>{2, 2}));
}

} // namespace
