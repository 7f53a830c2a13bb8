// The box score on the real window under Xvfb: a finished twelve-inning game's three pages,
// paged with the keys that another X client sends (Return on each page, the last one leaves).
// Pictures of each page go to the artifacts folder, taken by an outside program.
// RealClock: BoxScoreUnderXvfb
#include "game/flow/gamemain.h"
#include "game/flow/paths.h"
#include "game/frontend/fe.h"
#include "game/frontend/feart.h"
#include "game/frontend/femenu.h"
#include "game/league/gamelineup.h"
#include "game/league/options.h"
#include "game/league/statrecords.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "game/screens/boxscore.h"
#include "lib/font/text.h"
#include "lib/gfx/display.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/memory.h"
#include "lib/sys/mouse.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "platform/system.h"
#include "platform/window.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"
#include "tools/mkdata/artdataset.h"

#include <gtest/gtest.h>

#include "xvfbchild.h"
#include "xvfbtools.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

// StartChildWindow gives the window this title and FindChildWindow looks it up by the same one, so
// both calls must keep using the constant.
const char kTitle[] = "Varnoby box score test";

XvfbUser gUser;
// Counted up only in Hand and printed by the child after the pages are left, which is how the
// parent test learns when that happened.
int32_t gFrame = 0;

// Stands in for the person at the keyboard. Each call is one frame, and the fixed numbers are
// frames on that count. A page's picture comes 20 frames before the Return that leaves it, and the
// next picture 60 frames after that Return, so the new page has time to appear.
void Hand() {
    const int32_t f = ++gFrame;
    gUser.shot("boxscore_batting.png", f, 60);
    gUser.key("Return", f, 80);
    gUser.shot("boxscore_pitching.png", f, 140);
    gUser.key("Return", f, 160);
    gUser.shot("boxscore_award.png", f, 220);
    gUser.key("Return", f, 240);
    systemtask(0);
}

// Packs a player's id: the slot in the low five bits, the side from bit 5 up. Side 1, slot 10
// gives 10 | 32 = 42. A slot above 31 would spill into the side.
int Figure(int side, int slot) {
    return slot | (side << 5);
}

// A finished game of twelve innings that the home side won without batting in the last.
void FinishedGame() {
    // The reset wipes the whole match, so it has to come before everything set below.
    gMatch = MatchState{};
    MATCH_UseAreas();
    STATS_ClearBoxes();
    gMatch.stats.sideTeam[0] = 12;
    gMatch.stats.sideTeam[1] = 3;
    gMatch.inning = 12;
    gMatch.homeBattedLast = 0;
    // Row 0 adds up to 4 and row 1 to 3, the same as the run tallies set below; change them
    // together. The home side's last 0 is a half inning it did not bat in.
    const uint8_t runs[2][12] = {{0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0},
                                 {1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0}};
    std::memcpy(gMatch.lineScore, runs, sizeof runs);
    gMatch.tally[0][TALLY_RUNS] = 4;
    gMatch.tally[1][TALLY_RUNS] = 3;
    gMatch.tally[0][TALLY_HITS] = 9;
    gMatch.tally[1][TALLY_HITS] = 7;
    gMatch.tally[1][TALLY_ERRORS] = 1;
    const char *names[11] = {"Ray Ortiz",  "Ned Lowe",   "Sam Quinn", "Tom Pratt",
                             "Jay Early",  "Ben Marsh",  "Cy Young",  "Al Diaz",
                             "Lou Bright", "Max Fenner", "Hal Greer"};
    for (int side = 0; side < 2; ++side) {
        gMatch.lineups.lineupCount[side] = 11;
        for (int slot = 0; slot < 11; ++slot) {
            std::snprintf(gMatch.lineups.names[side][slot], kNameChars, "%s", names[slot]);
            // Index 0 is a real pitcher's index, so non-pitchers need this explicit marker. Slots
            // 9 and 10 get theirs further down.
            gMatch.stats.pitcherIndex[side][slot] = kNoPitcherIndex;
            STATS_CreditGamePlayed(Figure(side, slot));
        }
        for (int k = 0; k < 9; ++k) {
            gMatch.lineups.battingOrder[side][k] = uint8_t(k);
            MATCH_Player(side, k)->idWord = uint32_t(Figure(side, k));
        }
        for (int slot : {9, 10}) {
            LineupEntry *e = LINEUP_Entry(side, slot);
            // Clears the four-bit field at bits 13 to 16 before writing 1, leaving the word's
            // other bits alone. Without the clearing, an old value of 6 would turn into 7.
            e->words[1] = (e->words[1] & ~(15u << 13)) | (1u << 13); // pitchers
            gMatch.stats.pitcherIndex[side][slot] = uint8_t(slot - 9);
            // Eighteen outs are six innings, so the two pitchers together cover twelve.
            for (int i = 0; i < 18; ++i)
                STATS_CreditPitching(Figure(side, slot), nullptr, PIT_OUTS);
            for (int i = 0; i < 20; ++i)
                STATS_CreditPitching(Figure(side, slot), nullptr, PIT_BATTERSFACED);
        }
        // Even slots get 4 at-bats and odd slots 5, which makes 40 a side.
        for (int slot = 0; slot < 9; ++slot)
            for (int i = 0; i < 4 + slot % 2; ++i)
                STATS_CreditBatting(Figure(side, slot), nullptr, BAT_ATBATS, 1);
    }
    for (int i = 0; i < 2; ++i)
        STATS_CreditBatting(Figure(0, 3), nullptr, BAT_HOMERUNS, 1);
    STATS_CreditBatting(Figure(0, 3), nullptr, BAT_RBI, 1);
    STATS_CreditBatting(Figure(0, 3), nullptr, BAT_RUNS, 1);
    // His season so far, which the award page lists beside the game.
    BattingStatRecord &season = gMatch.stats.batters[0][3].rec[1];
    // 78 singles, 21 doubles and 31 home runs make 130 hits in 412 at-bats, an average of about
    // .316.
    const std::pair<int, uint32_t> figures[] = {{BAT_ATBATS, 412}, {BAT_SINGLES, 78},
                                                {BAT_DOUBLES, 21}, {BAT_HOMERUNS, 31},
                                                {BAT_RBI, 97},     {BAT_STOLENBASES, 6}};
    for (const auto &[stat, value] : figures)
        STATS_SetBattingField(season, stat, value);
}

} // namespace

// The DISABLED_ prefix keeps this out of ordinary runs; the test below starts it by name in a
// process of its own. What it prints is the evidence that test checks, so the wording of the
// printed lines must match the searches there.
TEST(BoxScoreUnderXvfb, DISABLED_Child) {
    // Unbuffered, so that lines already printed reach the log even if the child ends abruptly.
    setbuf(stdout, nullptr);
    ArtDataSet data;
    ASSERT_EQ(data.write("fe_boxscore"), "");
    ASSERT_EQ(StartChildWindow(kTitle, data.root), "");
    setidlehook(inkeytranslated);
    StartChildFrontEnd([](FEServices &s) { s.musicService = Hand; });
    OPTIONS_SetDefaults();
    gUser.window = FindChildWindow(kTitle);
    ASSERT_NE(gUser.window, 0u) << "the window is not on the X screen";
    testsupport::xfocus(gUser.window);
    // Kept apart from data.root, so the pictures outlast the data set's removal at the end.
    gUser.shots = fs::current_path() / "artifacts";
    fs::create_directories(gUser.shots);
    gUser.grabber = data.root / "grab.py";
    std::ofstream(gUser.grabber) << kXvfbGrabber;

    FinishedGame();
    int kind, side, player, position;
    // Printed so that the parent can check the choice itself, apart from how the award page draws
    // it.
    RESULTS_PickPlayerOfGame(&kind, &side, &player, &position);
    std::printf("award kind %d side %d player %d position %d\n", kind, side, player, position);
    RESULTS_BoxScore();
    std::printf("box score left at frame %d\n", gFrame);
    testsupport::xdriverclose();
    restoregraphics();
    data.remove();
    // The exit status carries any failed expectation out to the parent.
    plat::exitprocess(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(BoxScoreUnderXvfb, ThreePagesOnTheRealWindow) {
    if (const std::string why = testsupport::xvfbunavailable(true); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    const std::string log = testsupport::runselfinxvfb("BoxScoreUnderXvfb.DISABLED_Child", 240);
    // The home side's cleanup hitter (two home runs, his side won) is the player of the game.
    EXPECT_NE(log.find("award kind 0 side 0 player 3 position 0"), std::string::npos) << log;
    int left = 0;
    const size_t at = log.find("box score left at frame ");
    ASSERT_NE(at, std::string::npos) << log;
    // The assertion above guards this offset, since npos is no position in the log. If no number
    // can be read, left stays 0 and the check below fails.
    std::sscanf(log.c_str() + at, "box score left at frame %d", &left);
    EXPECT_GE(left, 240) << "it left on the third Return, not before\n" << log;
    for (const char *name :
         {"boxscore_batting.png", "boxscore_pitching.png", "boxscore_award.png"}) {
        const size_t p = log.find(std::string("picture ") + name + " colours=");
        ASSERT_NE(p, std::string::npos) << name << "\n" << log;
        int colours = 0;
        // Reading starts just past the picture's name, at " colours=". A count of 0 remains if
        // nothing is read.
        std::sscanf(log.c_str() + p + std::strlen("picture ") + std::strlen(name), " colours=%d",
                    &colours);
        // A blank or barely drawn screen would have only a few colours.
        EXPECT_GT(colours, 20) << name;
    }
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}
