// Another client of the X server destroys the real program's window while a game plays (the
// game's view presented every frame, the computer on both sides): the program says so and ends
// through its shutdown list with status 2, whatever renderer SDL drew with, never by a crash of
// a driver's thread nor with a sanitizer's report. ./test destroys it in one game; the soak
// (GAME_SOAK=1, run in the sanitizer build as docs/build.md says) in twenty in a row, each in a
// copy of its own, and the first that ends otherwise stops the row.
// RealClock: WindowEndUnderXvfb
#include "support/dataset.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include "xvfbprogram.h"
#include "xvfbtools.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

namespace {

constexpr int kChooseController = 6;

int Runs() {
    const char *soak = std::getenv("GAME_SOAK");
    return soak && *soak && std::strcmp(soak, "0") != 0 ? 20 : 1;
}

// One copy from its start to a game two pitches in, its window destroyed from outside; what the
// copy said, with its "exit=" line. Empty when the game was never reached (the failure said).
std::string DestroyedMidGame(const fs::path &data, const fs::path &scratch, int run) {
    TempDir runtime("windowend_rt_");
    const std::string name = "windowend" + std::to_string(run);
    ProgramCopy c{data, scratch / (name + ".log"), 0, PicturesFolder(), name, ""};
    c.drawnBound = 5000;
    if (!c.start(runtime.path)) {
        ADD_FAILURE() << name << ": no window\n" << c.said();
        return "";
    }
    // Team select, then choose controller: the keyboard taken off the sides, so the computer
    // plays both and the game goes on by itself.
    const bool reached = c.toTeamSelect() && (c.key("Return"), c.reach(kChooseController));
    if (reached) {
        c.key("Left");
        c.key("Return", 120, 0);
    }
    // Mid-game: the second pitch has gone, and the game's view is drawn and presented every
    // frame.
    const bool playing = reached && WaitFor([&] { return c.lines("game: pitch ") >= 2; }, 240);
    if (!playing) {
        ADD_FAILURE() << name << ": the game never came to its second pitch\n" << c.said();
        c.close();
        return "";
    }
    const uint64_t window = c.current();
    const bool destroyed = window && testsupport::xdestroy(window);
    EXPECT_TRUE(destroyed) << name;
    if (!WaitFor([&] { return c.ended(); }, 120)) {
        ADD_FAILURE() << name << ": still running after its window was destroyed\n" << c.said();
        return "";
    }
    return c.said();
}

} // namespace

// Run by the test below inside Xvfb.
TEST(WindowEndUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    TempDir scratch("windowend_");
    const fs::path data = scratch.path / "data";
    ASSERT_EQ(testsupport::copydataset(GAME_MKDATA, data.string()), "");
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    const int runs = Runs();
    int sound = 0;
    for (int run = 0; run < runs; ++run) {
        const std::string said = DestroyedMidGame(data, scratch.path, run);
        const bool ended =
            !said.empty() &&
            said.find("window - another program destroyed the window\n") != std::string::npos &&
            said.find("the display was lost: the program ends") != std::string::npos &&
            said.find("\nexit=2\n") != std::string::npos &&
            said.find("Sanitizer") == std::string::npos &&
            said.find("runtime error") == std::string::npos;
        std::printf("run %d: %s at %.0f s\n", run, ended ? "ended soundly" : "FAILED", Seconds());
        if (!ended) {
            ADD_FAILURE() << "run " << run << " of " << runs << ":\n" << said;
            break;
        }
        ++sound;
    }
    std::printf("%d of %d runs in a row ended with status 2 and the message\n", sound, runs);
    EXPECT_EQ(sound, runs);
    testsupport::xdriverclose();
}

TEST(WindowEndUnderXvfb, AnotherClientDestroyingTheWindowMidGameEndsTheProgram) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    // The shared data set written before the child's clock starts (see writedataset).
    ASSERT_EQ(testsupport::writedataset(GAME_MKDATA), "");
    const std::string log =
        testsupport::runselfinxvfb("WindowEndUnderXvfb.DISABLED_Child", Runs() * 300);
    std::printf("%s\n", log.c_str());
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}

#endif
