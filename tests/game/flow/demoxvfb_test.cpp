// The demonstration game seen and heard from its start to its end: the real program, started
// on a data set the real builder has just written, is left alone on team select under Xvfb
// until its demonstration game starts; the game is watched from outside (pictures of the
// window: the park, never the loading picture) until it ends and the front end comes back, and
// its sound, recorded to a WAV file, is heard for the announcer's phrases.
//
// It takes minutes on the real clock (the front end's wait, then some two minutes of play), so
// scripts/soak runs it (GAME_SOAK=1); ./test samples the start of a game in ProgramEndToEnd.
// RealClock: DemoUnderXvfb
#include "support/dataset.h"
#include "support/xdriver.h"

#include <gtest/gtest.h>

#include "wavtake.h"
#include "xvfbtools.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

namespace {

namespace fs = std::filesystem;

const char kTitle[] = "Varnoby '98";

// What a picture of the window shows.
struct Seen {
    size_t green = 0;      // grass: green well above red and blue
    size_t band = 0;       // the loading picture's band colour (a 640 x 80 band: 51,200 pixels)
    size_t teamselect = 0; // team select's background
    size_t black = 0;      // the fly-in movie shows its rows doubled with black between
};

bool Look(Seen &seen) {
    uint64_t window = 0;
    char title[256];
    std::vector<uint32_t> pixels;
    if (!testsupport::xfindwindow(kTitle, window, title, sizeof title) ||
        !testsupport::xgrab(window, 640, 480, pixels))
        return false;
    seen = Seen{};
    for (uint32_t p : pixels) {
        const int r = int(p >> 16 & 255), g = int(p >> 8 & 255), b = int(p & 255);
        seen.green += g > r + 20 && g > b + 20;
        seen.band += p == 0x102031;
        // The blue scheme's background (5-6-5 0x1131) fills team select between its header
        // and its menu strip.
        seen.teamselect += p == 0x10248c;
        seen.black += p == 0;
    }
    return true;
}

// Run by the test below inside Xvfb.
TEST(DemoUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    const fs::path data =
        fs::temp_directory_path() / ("demo_data_" + std::to_string(std::random_device{}()));
    const fs::path runtime = data / "runtime";
    fs::create_directories(runtime);
    const std::string written = testsupport::copydataset(GAME_MKDATA, data.string());
    ASSERT_EQ(written, "");
    std::printf("data set written\n");
    const char *keep = std::getenv("FE_FRAME_DIR");
    const fs::path out = keep ? fs::path(keep) : data;
    const fs::path wav = out / "demo.wav", log = data / "program.log";
    Shell("(cd '" + data.string() + "' && env XDG_RUNTIME_DIR='" + runtime.string() +
          "' SDL_VIDEODRIVER=x11 VARNOBY_OPENING=skip VARNOBY_SOUND_WAV='" + wav.string() +
          "' timeout 900 '" GAME_PROGRAM "' > '" + log.string() + "' 2>&1; echo \"exit=$?\" >> '" +
          log.string() + "') &");
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    const fs::path grabber = data / "grab.py";
    std::ofstream(grabber) << kXvfbGrabber;
    auto keepPicture = [&](const char *name) {
        Shell("/usr/bin/python3 '" + grabber.string() + "' '" + (out / name).string() + "'");
    };

    // Team select comes up after the opening pictures; nobody touches it.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    Seen seen;
    bool teamselect = false;
    while (seconds() < 120 && !teamselect) {
        teamselect = Look(seen) && seen.teamselect > 50000;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    std::printf("team select %s at %.0f s\n", teamselect ? "shown" : "not shown", seconds());
    ASSERT_TRUE(teamselect) << ReadAll(log);
    keepPicture("demo_teamselect.png");

    // The demonstration game: a picture a second until the park has shown and gone again.
    double parkFrom = -1, parkTo = -1;
    int parkPictures = 0, loadingAfterPark = 0, kept = 0, loadingNow = 0;
    while (seconds() < 700) {
        if (Look(seen)) {
            // The band's colour is also a park's, in a few pixels of some views.
            const bool loading = seen.band > 40000;
            // The fly-in movie before the loading picture shows the park too, every other row.
            const bool park = seen.green > 60000 && !loading && seen.black < 50000;
            // The loading picture while the game is on: counted once the park shows again (so
            // only within the game).
            if (parkFrom >= 0 && loading && loadingNow + loadingAfterPark < 3) {
                const std::string name =
                    "demo_loading" + std::to_string(loadingNow + loadingAfterPark) + ".png";
                keepPicture(name.c_str());
            }
            loadingNow += parkFrom >= 0 && loading;
            if (park) {
                if (parkFrom < 0) parkFrom = seconds();
                parkTo = seconds();
                loadingAfterPark += loadingNow;
                loadingNow = 0;
                ++parkPictures;
                // The park at its first showing and every half a minute after.
                if (seconds() - parkFrom >= 30.0 * kept) {
                    const std::string name = "demo_park" + std::to_string(kept++) + ".png";
                    keepPicture(name.c_str());
                }
            } else if (parkFrom >= 0) {
                if (seconds() - parkTo > 5) break; // the front end is back
            }
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    std::printf("park shown from %.0f s to %.0f s in %d pictures; loading picture during the "
                "game %d\n",
                parkFrom, parkTo, parkPictures, loadingAfterPark);
    keepPicture("demo_after.png");

    // The program is asked to close; its sound file is written as it ends.
    uint64_t window = 0;
    char title[256];
    if (testsupport::xfindwindow(kTitle, window, title, sizeof title))
        testsupport::xsendclose(window);
    testsupport::xdriverclose();
    for (int i = 0; i < 600 && ReadAll(log).find("exit=") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::printf("program: %s\n", ReadAll(log).c_str());

    // The sound of the whole run: the front end's music, the game, the front end again.
    WavTake take;
    ASSERT_TRUE(ReadWavTake(wav, take)) << "no sound file";
    const std::vector<double> levels = WavLevels(take, 0.05);
    size_t sounding = 0, phrases = 0;
    for (double l : levels)
        sounding += l >= 30;
    for (const auto &[a, b] : WavBursts(levels, 2.0, 60, 6))
        phrases += b - a >= 6 && b - a <= 160; // 0.3 to 8 seconds
    std::printf("game sound seconds=%.1f sounding=%.2f phrases=%zu\n", take.Seconds(),
                levels.empty() ? 0.0 : double(sounding) / double(levels.size()), phrases);
    if (!keep) fs::remove_all(data);
}

TEST(DemoUnderXvfb, TheDemonstrationGameIsSeenAndHeardToItsEnd) {
    if (!std::getenv("GAME_SOAK"))
        GTEST_SKIP() << "minutes on the real clock: scripts/soak runs it (GAME_SOAK=1)";
    if (const std::string why = testsupport::xvfbunavailable(true); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const fs::path out =
        fs::temp_directory_path() / ("demo_e2e" + std::to_string(std::random_device{}()) + ".log");
    Shell("timeout -s KILL 1200 xvfb-run -a -s '-screen 0 1024x768x24' '" + self +
          "' --gtest_also_run_disabled_tests --gtest_filter=DemoUnderXvfb.DISABLED_Child > '" +
          out.string() + "' 2>&1; echo \"child exit=$?\" >> '" + out.string() + "'");
    const std::string log = ReadAll(out);
    fs::remove(out);
    EXPECT_NE(log.find("team select shown"), std::string::npos) << log;
    // The demonstration (an inning's play, ended between plays after two minutes of steps) was
    // shown in the park throughout, then the front end came back.
    double from = -1, to = -1;
    int pictures = 0, loading = -1;
    const size_t park = log.find("park shown from ");
    ASSERT_NE(park, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + park,
                          "park shown from %lf s to %lf s in %d pictures; loading picture during "
                          "the game %d",
                          &from, &to, &pictures, &loading),
              4)
        << log;
    EXPECT_GE(from, 0) << log;
    EXPECT_GT(to - from, 100) << log;
    EXPECT_GT(pictures, int(0.8 * (to - from))) << "pictures a second while it played\n" << log;
    EXPECT_EQ(loading, 0) << log;
    // Heard: sound most of the time and many phrase-length bursts (batters called, pitches,
    // plays).
    double seconds = 0, sounding = 0;
    size_t phrases = 0;
    const size_t heard = log.find("game sound ");
    ASSERT_NE(heard, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + heard, "game sound seconds=%lf sounding=%lf phrases=%zu",
                          &seconds, &sounding, &phrases),
              3)
        << log;
    EXPECT_GT(seconds, to - from + 20) << "the game and the front end around it\n" << log;
    EXPECT_GT(sounding, 0.5) << log;
    EXPECT_GE(phrases, 20u) << log;
    EXPECT_NE(log.find("exit=0"), std::string::npos) << log;
    EXPECT_NE(log.find("child exit=0"), std::string::npos) << log;
}

} // namespace

#endif
