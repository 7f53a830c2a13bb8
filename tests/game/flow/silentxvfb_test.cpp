// The real program under Xvfb on a machine whose audio device does not open: SDL's disk driver
// is told to write its sound where no file can be made, so the audio system starts but its
// device refuses to open. The program starts (its opening skipped), starts sound for the front
// end, reaches team select and takes keys there, and ends on the window's close with status 0;
// on standard error it says once, with SDL's reason, that it plays without sound, and the sound
// library says nothing else.
// RealClock: SilentUnderXvfb
#include "support/dataset.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include "xvfbprogram.h"
#include "xvfbtools.h"

#include <cstdio>
#include <sstream>
#include <string>

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

TEST(SilentUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    TempDir scratch("silent_"), runtime("silent_rt_");
    const fs::path data = scratch.path / "data";
    ASSERT_EQ(testsupport::copydataset(GAME_MKDATA, data.string()), "");
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    // The later setting wins over the walk's own SDL_AUDIODRIVER=dummy.
    const std::string nodevice =
        "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/nonexistent-folder/sound.raw";
    ProgramCopy c{data, scratch.path / "silent.log", 0, PicturesFolder(), "silent", nodevice};
    std::printf("data set at %.1f s\n", Seconds());
    ASSERT_TRUE(c.start(runtime.path)) << c.said();
    const bool reached = c.toTeamSelect();
    if (reached) {
        c.shot("teamselect");
        // The screen takes keys: Down moves the menu strip's focus and the screen is drawn
        // again after it.
        const int before = c.inputs();
        c.key("Down");
        EXPECT_GT(c.inputs(), before) << "the key was taken";
        EXPECT_GE(c.drawnSince(c.inputs()), 1) << "a frame read it";
    }
    c.close();
    testsupport::xdriverclose();
    const std::string said = c.said();
    std::printf("the program said:\n%s\n", said.c_str());
    EXPECT_TRUE(reached) << said;
    EXPECT_NE(said.find("exit=0\n"), std::string::npos) << said;
    // One line about sound, and it gives SDL's reason.
    int lines = 0, sound = 0;
    std::istringstream in(said);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("sound: no audio output (no output device opens: ", 0) == 0 &&
            line.find("); playing without sound") != std::string::npos)
            ++lines;
        if (line.find("sound") != std::string::npos || line.find("SND") != std::string::npos)
            ++sound;
    }
    EXPECT_EQ(lines, 1) << said;
    EXPECT_EQ(sound, 1) << "nothing else from the sound library\n" << said;
}

TEST(SilentUnderXvfb, StartsWithoutADeviceSaysSoOnceAndPlaysOn) {
    if (const std::string why = testsupport::xvfbunavailable(true); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    // The shared data set written before the child's clock starts (see writedataset).
    ASSERT_EQ(testsupport::writedataset(GAME_MKDATA), "");
    const std::string log = testsupport::runselfinxvfb("SilentUnderXvfb.DISABLED_Child", 300);
    std::printf("%s\n", log.c_str());
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}

#endif
