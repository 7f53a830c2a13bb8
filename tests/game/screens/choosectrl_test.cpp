/*
 * Checks the controller screen at two levels: its helpers called directly for side and kind steps,
 * pictures, the peer's block and the packed results, then the whole screen run on scripted input.
 * In the screen tests Press queues words by tick in gDeviceScripts, the readDevice service plays
 * them back against Record().start, and the outcome is read from the pad sides, gMatch.pads, the
 * sounds and the front end's exit state. Those are all globals, so each scenario sets its own
 * before it calls CHOOSECTRL_Screen.
 */
#include "game/screens/choosectrl.h"

#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/league/options.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "lib/sys/memory.h"
#include "screenfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

namespace {

// From left to right the sides are 1, 2, 0 (visiting, none, home), so a step is not plus or minus
// one: right from 2 gives 0. A side out of range counts as 2 first, which is why left from 7 lands
// on 1.
TEST(ChooseController, SidesStepThroughNoneAndStopAtTheEnds) {
    struct Case {
        int32_t side, word, next;
    } const cases[] = {
        {0, FEBTN_LEFT, 2},  {2, FEBTN_LEFT, 1},  {1, FEBTN_LEFT, 1},  // visiting: nothing
        {1, FEBTN_RIGHT, 2}, {2, FEBTN_RIGHT, 0}, {0, FEBTN_RIGHT, 0}, // home: nothing
        {1, FEBTN_UP, 1},    {7, FEBTN_LEFT, 1},                       // a bad side: none
    };
    for (const Case &c : cases)
        EXPECT_EQ(CHOOSECTRL_StepSide(c.side, c.word), c.next) << c.side << " by " << c.word;
}

// The four kinds step modulo 4. The two picture results fit rows of five, row x 5 + kind: 2 x 5 +
// 3 = 13 and 4 x 5 + 3 = 23. A kind out of range still gets a colour.
TEST(ChooseController, KindsWrapBothWays) {
    EXPECT_EQ(CHOOSECTRL_StepKind(3, FEBTN_DOWN), 0) << "Manager -> Rookie";
    EXPECT_EQ(CHOOSECTRL_StepKind(0, FEBTN_UP), 3) << "Rookie -> Manager";
    EXPECT_EQ(CHOOSECTRL_StepKind(1, FEBTN_DOWN), 2);
    EXPECT_EQ(CHOOSECTRL_StepKind(2, FEBTN_UP), 1);
    EXPECT_EQ(CHOOSECTRL_PictureIndex(4, 3, 0), 13) << "layout 4 shows as 2";
    EXPECT_EQ(CHOOSECTRL_PictureIndex(1, 3, 1), 23) << "the other machine's pads: row 4";
    EXPECT_EQ(CHOOSECTRL_KindColour(2), 0xDB00u);
    EXPECT_EQ(CHOOSECTRL_KindColour(9), 0x0400u);
}

// The block is laid out field by field, not entry by entry: words 1 and 2 are both entries' first
// field, 3 and 4 the second, 5 and 6 the third, 7 and 8 the fourth, 9 the last argument. Word 4
// shows it: it is the second entry's 0, where an entry-by-entry layout would put the first entry's
// 4.
TEST(ChooseController, ThePeersBlockIsCheckedWordByWord) {
    const CtrlBlockEntry good[2] = {{0, 3, 1, 4}, {2, 0, 0, 0}};
    int32_t words[CHOOSECTRL_BLOCKWORDS];
    CHOOSECTRL_FillBlock(words, good, 1);
    EXPECT_TRUE(CHOOSECTRL_PeerValid(words));
    EXPECT_EQ(words[1], 0);
    EXPECT_EQ(words[4], 0);
    EXPECT_EQ(words[7], 4);
    EXPECT_EQ(words[9], 1);
    // Each field one past its range, and negative.
    for (int32_t w = 1; w < CHOOSECTRL_BLOCKWORDS; ++w) {
        // The greatest value each word may hold; the first place is filler, as the loop starts at
        // word 1.
        static const int32_t kLimit[CHOOSECTRL_BLOCKWORDS] = {0, 2, 2, 3, 3, 1, 1, 4, 4, 1};
        for (int32_t bad : {kLimit[w] + 1, -1, 0x7FFFFFFF}) {
            int32_t damaged[CHOOSECTRL_BLOCKWORDS];
            // One word is spoilt in a fresh copy each time, so a refusal can only come from that
            // word.
            std::copy(words, words + CHOOSECTRL_BLOCKWORDS, damaged);
            damaged[w] = bad;
            EXPECT_FALSE(CHOOSECTRL_PeerValid(damaged)) << "word " << w << " = " << bad;
        }
    }
}

// Packs a result word: teams in bits 0..6 and 7..13, the played flag in bit 15, runs from bits 18
// and 25. The runs are not masked, so runsA has to stay below 128 or it spills into runsB. game(0,
// 3, 5, 2, true) is 0x04148180.
uint32_t game(int32_t a, int32_t b, int32_t runsA, int32_t runsB, bool played) {
    return uint32_t(a & 0x7F) | uint32_t(b & 0x7F) << 7 | (played ? 1u << 15 : 0) |
           uint32_t(runsA) << 18 | uint32_t(runsB) << 25;
}

TEST(ChooseController, YesterdaysResultsSkipUnplayedGamesAndEndAtAnEmptySlot) {
    uint8_t out[4 * CHOOSECTRL_RESULTS + 1];
    std::fill(out, out + sizeof out, 0xAB); // an older day's list
    // The fourth word has 0x7F as its first team, the mark of an empty slot; the played game after
    // it must not be copied.
    uint32_t words[15] = {game(0, 3, 5, 2, true), game(4, 5, 0, 0, false),
                          game(12, 29, 11, 10, true), uint32_t(0x7F), game(6, 7, 1, 2, true)};
    CHOOSECTRL_CopyResults(words, out);
    const uint8_t expected[] = {0, 3, 5, 2, 12, 29, 11, 10, 0xFF};
    EXPECT_TRUE(std::equal(expected, expected + sizeof expected, out))
        << "team 0 counts; the unplayed game leaves no entry; the empty slot ends the list";
    EXPECT_TRUE(std::all_of(out + sizeof expected, out + sizeof out, [](uint8_t b) {
        return b == 0;
    })) << "nothing of the older list is left";
    // Ten words at most.
    for (uint32_t &w : words)
        w = game(1, 2, 3, 4, true);
    // Ten games of four bytes fill out[0..39], so the end mark falls on out[40] though five more
    // played games follow.
    CHOOSECTRL_CopyResults(words, out);
    EXPECT_EQ(out[40], 0xFF);
}

} // namespace

namespace {

// Every device's word from its own script; devices 0..2 present.
std::map<int32_t, std::vector<std::pair<uint32_t, uint16_t>>> gDeviceScripts;

class ChooseControllerScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        MATCH_UseAreas();
        gDeviceScripts.clear();
        FEServices services{};
        services.soundCommand = [](int32_t code, int32_t value) {
            Record().sounds.push_back({code, value});
        };
        services.deviceAvailable = [](int32_t device) { return int32_t(device < 3); };
        services.readDevice = [](int32_t device) -> uint16_t {
            uint16_t word = 0;
            // The last entry not later than now wins, so a device's script has to be queued in
            // rising tick order; before its first tick the word is 0.
            const uint32_t now = timerticks() - Record().start;
            for (const auto &[tick, w] : gDeviceScripts[device])
                if (tick <= now) word = w;
            return word;
        };
        FE_SetServices(services);
        // Every pad starts on side 2, none, so a side seen afterwards comes from the test's own
        // presses or from the screen.
        for (int32_t pad = 0; pad < 8; ++pad)
            GAME_SetPadSide(pad, 2);
    }
    void TearDown() override {
        CHOOSECTRL_SetHooks({});
        STATS_UseArea(nullptr);
        ScreenTest::TearDown();
    }
    // Holds the word for two ticks and then lets go. The release makes the next press a new one,
    // so presses on one device need more than two ticks between them.
    static void Press(int32_t device, uint32_t tick, uint16_t word) {
        gDeviceScripts[device].push_back({tick, word});
        gDeviceScripts[device].push_back({tick + 2, 0});
    }
};

// Pads 1 and 2 each make one real side move, 2 to 1 and 2 to 0; their second presses run into the
// ends. The kind changes at 60 and 120 must not add to the step sounds counted.
TEST_F(ChooseControllerScreen, EachPadMovesItsOwnSideAndKind) {
    gGameOptions.gameMode = 0;
    gScreenList = FELIST_EXHIBITION;
    gScreenListIndex = 2;
    gMatch.pads[1].controlKind = 3;
    Press(1, 20, FEBTN_LEFT);  // pad 1: visiting
    Press(1, 40, FEBTN_LEFT);  // already visiting: nothing
    Press(1, 60, FEBTN_DOWN);  // Manager -> Rookie
    Press(2, 80, FEBTN_RIGHT); // pad 2: home
    Press(2, 100, FEBTN_RIGHT);
    Press(2, 120, FEBTN_UP); // Rookie -> Manager
    Press(0, 160, FEBTN_ACCEPT);
    CHOOSECTRL_Screen(FESLOT_CHOOSECONTROLLER);
    EXPECT_EQ(GAME_GetPadSide(1), 1);
    EXPECT_EQ(GAME_GetPadSide(2), 0);
    EXPECT_EQ(gMatch.pads[1].controlKind, 0);
    EXPECT_EQ(gMatch.pads[2].controlKind, 3);
    EXPECT_EQ(gFrontEndExit, 1) << "the exhibition list ends here";
    const std::vector<int32_t> codes = SoundCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), FESOUND_STEP), 2) << "two real moves";
    gFrontEndExit = 0;
}

TEST_F(ChooseControllerScreen, ANetworkGameRefusesAThirdLocalPad) {
    gGameOptions.networkLink = 1;
    gScreenList = FELIST_NETWORK;
    gScreenListIndex = 2;
    ChooseCtrlHooks hooks{};
    hooks.inputFlag = [] { return int32_t(1); };
    hooks.linkFailed = [] { return int32_t(0); };
    // Traced: pad 0 is at home, so the count is 1 and pad 1 may join; that makes 2, the hook
    // answers 0 and pad 2 stays at none.
    hooks.atMostOneActive = [] {
        int32_t n = 0;
        for (int32_t pad = 0; pad < 5; ++pad)
            n += GAME_GetPadSide(pad) != 2;
        return int32_t(n < 2);
    };
    CHOOSECTRL_SetHooks(hooks);
    Press(1, 20, FEBTN_LEFT); // the second: taken
    Press(2, 40, FEBTN_LEFT); // the third: refused
    Press(0, 80, FEBTN_BACK); // "CLOSE CONNECTION?"
    Press(0, 120, FEBTN_ACCEPT);
    CHOOSECTRL_Screen(FESLOT_CHOOSECONTROLLER);
    EXPECT_EQ(GAME_GetPadSide(0), 0) << "the host's first pad plays at home";
    EXPECT_EQ(GAME_GetPadSide(1), 1);
    EXPECT_EQ(GAME_GetPadSide(2), 2);
    const std::vector<int32_t> codes = SoundCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), FESOUND_CANCEL), codes.end());
    EXPECT_EQ(FESCREEN_GetNext(), FESLOT_TEAMSELECT);
    EXPECT_EQ(gGameOptions.networkLink, 0) << "closing the connection clears the byte";
}

TEST_F(ChooseControllerScreen, AStoredGameIsKeptOrDroppedByTheAnswer) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "YES" : "NO");
        // Script ticks count from here. Without the restart the second round's presses would
        // already lie in the past and only the final release would be read.
        Record().start = timerticks();
        gDeviceScripts.clear();
        gGameOptions.gameMode = uint8_t(GameMode::Series);
        gScreenList = FELIST_SERIES;
        gScreenListIndex = 2;
        SAVE_SetMatchSnapshot(safereservemem0("savegame", 26588, MB_VMM));
        Press(0, 20, FEBTN_ACCEPT); // box 25
        if (!keep) Press(0, 40, FEBTN_RIGHT);
        Press(0, 60, FEBTN_ACCEPT);
        CHOOSECTRL_Screen(FESLOT_CHOOSECONTROLLER);
        EXPECT_EQ(SAVE_HasMatchSnapshot(), keep ? 1 : 0);
        EXPECT_EQ(gStoredGameAnswered, 1);
        EXPECT_EQ(gFrontEndExit, 1);
        gFrontEndExit = 0;
        // Frees the block the YES round kept, so that the next round can reserve its own; after NO
        // none is left.
        SAVE_FreeMatchSnapshot();
    }
}

} // namespace
