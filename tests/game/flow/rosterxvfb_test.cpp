// The roster screens on the real window, driven by key presses that a second X client sends: a
// player is created under a typed name and found at the top of the trade screen's free-agent
// panel, traded to team 0 and every trade cleared again ("CLEAR ALL TRADES?" is taken from the
// menu strip with the pointer, as the keyboard's front-end map has no menu key; the answer is a
// key), then the computer fills both expansion rosters. Pictures are taken by an outside
// program.
// RealClock: RosterScreensUnderXvfb
#include "game/flow/gamemain.h"
#include "game/flow/paths.h"
#include "game/frontend/fe.h"
#include "game/frontend/feart.h"
#include "game/frontend/feframe.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fescreen.h"
#include "game/league/league.h"
#include "game/league/namefit.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/stock.h"
#include "game/screens/createplayer.h"
#include "game/screens/draft.h"
#include "game/screens/trade.h"
#include "lib/font/text.h"
#include "lib/gfx/display.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/memory.h"
#include "lib/sys/mouse.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "mkdata/leaguewriter.h"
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
#include <vector>

namespace {

namespace fs = std::filesystem;

const char kTitle[] = "Varnoby roster screens test";

XvfbUser gUser;
int32_t gFrame = 0, gSlot = 0, gEntered = 0;
std::vector<uint8_t> gStockLeague; // the block as the stock rosters left it

int32_t TeamOf(int32_t id) {
    uint8_t team = 0, slot = 0;
    return ROSTER_FindPlayer(id, &team, &slot) ? team : -1;
}

// The last interface sound the screens sent, and the sound service it passes them on to.
int32_t gLastSound = 0;
void (*gSoundCommand)(int32_t, int32_t) = nullptr;
void RecordSound(int32_t code, int32_t value) {
    gLastSound = code;
    if (gSoundCommand) gSoundCommand(code, value);
}

// The key that leaves a screen is pressed again every 60 frames until the screen is left, so a
// key lost on the way does not hold the run up; the retries are counted in the log. The screen
// can be left before the key is let go (sooner on a loaded machine, whose frames are longer);
// the key is let go when the screen changes (LetGo), as the next one would find it held, and a
// key held hides every key after it in the front end's table.
int32_t gStage = 0, gStageFrame = 0, gRetries = 0;
const char *gPressed = nullptr;
void NextStage(int32_t f) {
    ++gStage;
    gStageFrame = f;
}
void Press(const char *keysym, int32_t f) {
    const int32_t since = f - gStageFrame;
    if (since >= 20 && since % 60 == 20) {
        if (since > 20) ++gRetries;
        testsupport::xsendkey(gUser.window, keysym, true);
        gPressed = keysym;
    }
    if (since >= 26 && since % 60 == 26 && gPressed) {
        testsupport::xsendkey(gUser.window, keysym, false);
        gPressed = nullptr;
    }
}

// Ctrl held across frames, as a player holds it: pressed at frame at and let go six frames later,
// or later still, on the first frame after one that found it down, so that a look falls between
// (a tap shorter than a frame counts as well, through the key-press queue). 300 frames on, it is
// let go whatever.
struct CtrlTap {
    int32_t seen = -1; // the frame that first found it down
    bool down = false, up = false;
    void at(int32_t f, int32_t at) {
        if (f == at) {
            testsupport::xsendkey(gUser.window, "Control_L", true);
            seen = -1;
            down = true;
            up = false;
        }
        if (!down || f <= at) return;
        if (seen < 0 && keystate(29)) seen = f;
        if ((seen >= 0 && f > seen && f >= at + 6) || f >= at + 300) {
            testsupport::xsendkey(gUser.window, "Control_L", false);
            down = false;
            up = true;
        }
    }
};
CtrlTap gCtrl;

void LetGo() {
    if (gPressed) testsupport::xsendkey(gUser.window, gPressed, false);
    if (gCtrl.down) testsupport::xsendkey(gUser.window, "Control_L", false);
    gPressed = nullptr;
    gCtrl.down = false;
}

// Once a frame, from the menu music's service: the keys by the screen's stage.
void Hand() {
    ++gFrame;
    const int32_t slot = FESCREEN_GetCurrent();
    if (slot != gSlot) {
        LetGo();
        gSlot = slot;
        gEntered = gFrame;
        gStage = 0;
        gStageFrame = 40;
        std::printf("screen %d at frame %d\n", slot, gFrame);
    }
    const int32_t f = gFrame - gEntered;
    if (slot == FESLOT_CREATEPLAYER) {
        const char *keys[] = {"z", "e", "d", "space", "q"};
        for (int32_t i = 0; i < 5; ++i)
            gUser.key(keys[i], f, 60 + 16 * i);
        gUser.shot("create_name.png", f, 150);
        if (f == 150) NextStage(f);
        if (gStage == 1) Press("Return", f); // until the screen is left
    } else if (slot == FESLOT_TRADE) {
        gUser.shot("trade_freeagents.png", f, 60);
        if (gStage == 0) {
            gCtrl.at(f, 80); // the created player for team 0's first catcher
            if (gCtrl.up) NextStage(f);
        }
        // From the frame Ctrl was let go.
        const int32_t g = gStage == 1 ? f - gStageFrame : -1;
        if (g == 34)
            std::printf("traded: created player on team %d, stock edited %d\n", TeamOf(826),
                        int(gGameOptions.rostersEdited));
        gUser.shot("trade_made.png", g, 44);
        // CLEAR TRADES: the strip's second column of two; "YES" with the key.
        gUser.click(2 * (160 + FEMENU_ColumnOffset(2, 1)), 2 * 225, g, 64);
        gUser.shot("trade_clear.png", g, 144);
        gUser.key("Return", g, 154);
        if (g == 214) {
            std::printf("cleared: created player on team %d, stock edited %d, block same %d\n",
                        TeamOf(826), int(gGameOptions.rostersEdited),
                        int(std::memcmp(gStockLeague.data(), &gLeague, sizeof gLeague) == 0));
            NextStage(f);
        }
        if (gStage == 2) Press("Escape", f); // until the screen is left
    } else if (slot == FESLOT_DRAFT) {
        gUser.shot("draft_question.png", f, 50);
        gUser.key("Left", f, 60); // "NO"
        gCtrl.at(f, 80);          // answered: the computer fills both rosters
        if (f == 100) std::printf("draft answered: sound %d\n", gLastSound);
        gUser.shot("draft_cpu.png", f, 100);
    }
    systemtask(0);
}

// Team select stands in: it opens the three screens in turn, then ends the front end.
int32_t gRuns = 0;
void Caller(int32_t) {
    const int32_t order[] = {FESLOT_CREATEPLAYER, FESLOT_TRADE, FESLOT_DRAFT};
    if (gRuns == 1)
        std::printf("created: id %d name '%s' team %d\n", int(gLeague.createdIds[0]),
                    ROSTER_GetCreatedName(0), TeamOf(826));
    if (gRuns == 1) {
        // The block as it stands with the created player: what clearing the trades restores.
        gStockLeague.assign(reinterpret_cast<const uint8_t *>(&gLeague),
                            reinterpret_cast<const uint8_t *>(&gLeague) + sizeof gLeague);
        TradeList list;
        TRADE_BuildTeamList(&list, 35);
        std::printf("free agents: %d, first id %d\n", int(list.count),
                    int(ROSTER_GetSlotPlayerId(list.entries[0].team, list.entries[0].slot)));
    }
    if (gRuns == 3)
        std::printf("retries %d\ndrafted: 4 has %d, 19 has %d, 33 and 34 have %d, done %d\n",
                    int(gRetries), int(ROSTER_CountPlayers(4)), int(ROSTER_CountPlayers(19)),
                    int(ROSTER_CountPlayers(33) + ROSTER_CountPlayers(34)),
                    int(gGameOptions.expansionDone));
    if (gRuns < 3)
        FESCREEN_Goto(order[gRuns]);
    else
        gFrontEndExit = 1;
    ++gRuns;
}

} // namespace

TEST(RosterScreensUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    ArtDataSet data;
    ASSERT_EQ(data.write("fe_roster"), "");
    ASSERT_EQ(StartChildWindow(kTitle, data.root), "");
    // The game's data files from the data folder, as the game finds them (the figure's motion).
    LEAGUE_SetPathHook(PATH_Data);
    TEXT_SetWidthFunction(textpixels);
    setidlehook(inkeytranslated);
    StartChildFrontEnd([](FEServices &s) {
        s.musicService = Hand;
        gSoundCommand = s.soundCommand;
        s.soundCommand = RecordSound;
    });
    OPTIONS_SetDefaults();
    gGameOptions.gameMode = uint8_t(GameMode::Season); // the draft goes back when it ends
    // The league the data-set builder writes, on its stock rosters.
    LeagueFiles files = MakeLeagueFiles();
    std::memset(&gLeague, 0, sizeof gLeague);
    std::memset(gLeague.createdIds, 0xFF, sizeof gLeague.createdIds);
    STOCK_UseImage(files.players.data());
    ROSTER_ResetToStock();
    seedrandom(5);
    gUser.window = FindChildWindow(kTitle);
    ASSERT_NE(gUser.window, 0u) << "the window is not on the X screen";
    testsupport::xfocus(gUser.window);
    gUser.shots = std::getenv("FE_ROSTER_DIR") ? fs::path(std::getenv("FE_ROSTER_DIR")) : data.root;
    gUser.grabber = data.root / "grab.py";
    std::ofstream(gUser.grabber) << kXvfbGrabber;

    FESCREEN_SetScreen(FESLOT_TEAMSELECT, Caller);
    FESCREEN_SetScreen(FESLOT_CREATEPLAYER, CREATE_Screen);
    FESCREEN_SetScreen(FESLOT_TRADE, TRADE_Screen);
    FESCREEN_SetScreen(FESLOT_DRAFT, DRAFT_Screen);
    gScreenList = FELIST_EXHIBITION;
    gScreenListIndex = 0;
    FESCREEN_Goto(FESLOT_TEAMSELECT);
    FESCREEN_Loop();
    LEAGUE_SetPathHook(nullptr);
    testsupport::xdriverclose();
    STOCK_Free();
    restoregraphics();
    data.remove();
    plat::exitprocess(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(RosterScreensUnderXvfb, CreateTradeAndDraftWithTheKeys) {
    if (const std::string why = testsupport::xvfbunavailable(true); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    const std::string log =
        testsupport::runselfinxvfb("RosterScreensUnderXvfb.DISABLED_Child", 240);
    EXPECT_NE(log.find("retries "), std::string::npos) << log;
    EXPECT_NE(log.find("created: id 826 name 'zed q' team 35"), std::string::npos) << log;
    EXPECT_NE(log.find("free agents: 51, first id 826"), std::string::npos) << log;
    EXPECT_NE(log.find("traded: created player on team 0, stock edited 1"), std::string::npos)
        << log;
    EXPECT_NE(log.find("cleared: created player on team 35, stock edited 0, block same 1"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("drafted: 4 has 25, 19 has 25, 33 and 34 have 50, done 1"),
              std::string::npos)
        << log;
    for (const char *name : {"create_name.png", "trade_freeagents.png", "trade_made.png",
                             "trade_clear.png", "draft_question.png", "draft_cpu.png"}) {
        const size_t at = log.find(std::string("picture ") + name + " colours=");
        ASSERT_NE(at, std::string::npos) << name << "\n" << log;
        int colours = 0;
        std::sscanf(log.c_str() + at + std::strlen("picture ") + std::strlen(name), " colours=%d",
                    &colours);
        EXPECT_GT(colours, 10) << name;
    }
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}
