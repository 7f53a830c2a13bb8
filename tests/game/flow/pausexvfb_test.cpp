// The pause menu of the real program under Xvfb, tried as a player would with the keys: a game
// is started from team select, Escape opens the menu over the game, the crowd volume is turned
// down on the options page, Escape goes back to the game, and "Quit" answered "Yes" ends it and
// brings team select back. Pictures of each page go to the artifacts folder.
//
// The program runs on the real clock and the X server's, so a loaded machine can push it past
// the waits. Writing the data set takes most of its time (some 55 s of the 85 s in the sanitizer
// build on a loaded machine), so it runs under the soak (GAME_SOAK=1), not in ./test.
// RealClock: PauseUnderXvfb
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include "xvfbtools.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

namespace {

namespace fs = std::filesystem;

const char kTitle[] = "Varnoby '98";
constexpr int kWidth = 640, kHeight = 480;

bool WaitFor(const std::function<bool()> &done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int Shell(const std::string &command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct TempDir {
    fs::path path;
    explicit TempDir(const char *stem) {
        path = fs::temp_directory_path() /
               (std::string(stem) + std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

uint64_t gWindow = 0;
const auto gStart = std::chrono::steady_clock::now();

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - gStart).count();
}

// The window's picture as it is now (empty when it cannot be had). SDL may replace the first
// window under the same title, so the window is looked up again each time.
std::vector<uint32_t> Grab() {
    std::vector<uint32_t> pixels;
    char title[256];
    uint64_t window = 0;
    if (testsupport::xfindwindow(kTitle, window, title, sizeof title)) gWindow = window;
    if (!testsupport::xgrab(gWindow, kWidth, kHeight, pixels)) pixels.clear();
    return pixels;
}

// Pixels of the menu's blue rows: blue well above red and green, and not the sky's light blue.
int BlueRows(const std::vector<uint32_t> &p) {
    int n = 0;
    for (uint32_t c : p) {
        const int r = int(c >> 16 & 255), g = int(c >> 8 & 255), b = int(c & 255);
        if (b > r + 60 && b > g + 50 && r < 90 && g < 120) ++n;
    }
    return n;
}
int Green(const std::vector<uint32_t> &p) {
    int n = 0;
    for (uint32_t c : p) {
        const int r = int(c >> 16 & 255), g = int(c >> 8 & 255), b = int(c & 255);
        if (g > r + 20 && g > b + 20) ++n;
    }
    return n;
}
// Team select's background, the scheme's 0x1131 in 5-6-5 as the screen shows it.
int TeamSelect(const std::vector<uint32_t> &p) {
    int n = 0;
    for (uint32_t c : p)
        if (c == 0x10248c) ++n;
    return n;
}
// The loading picture's band.
int Band(const std::vector<uint32_t> &p) {
    int n = 0;
    for (uint32_t c : p)
        if (c == 0x102031) ++n;
    return n;
}
int Colours(const std::vector<uint32_t> &p) {
    std::vector<uint32_t> sorted(p);
    std::sort(sorted.begin(), sorted.end());
    return int(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
}
int Changed(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) ++n;
    return n;
}

// The picture as a PPM, made a PNG when Pillow is there.
void Keep(const std::vector<uint32_t> &p, const std::string &name) {
    const fs::path folder = fs::current_path() / "artifacts";
    fs::create_directories(folder);
    const fs::path ppm = folder / (name + ".ppm");
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        for (uint32_t c : p) {
            const char rgb[3] = {char(c >> 16), char(c >> 8), char(c)};
            out.write(rgb, 3);
        }
    }
    const fs::path png = folder / (name + ".png");
    if (Shell("/usr/bin/python3 -c \"from PIL import Image; Image.open('" + ppm.string() +
              "').save('" + png.string() + "')\" 2>/dev/null") == 0)
        fs::remove(ppm);
    std::printf("picture %s\n", name.c_str());
}

void Tap(const char *key, int held = 150, int after = 300) {
    testsupport::xsendkey(gWindow, key, true);
    Sleep(held);
    testsupport::xsendkey(gWindow, key, false);
    Sleep(after);
}

} // namespace

// Run by the test below inside Xvfb; it reports what it saw on stdout.
TEST(PauseUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    TempDir runtime("pause_rt_");
    std::unique_ptr<TempDir> written;
    fs::path root;
    if (const char *kept = std::getenv("GAME_XVFB_DATASET")) {
        root = kept;
    } else {
        written = std::make_unique<TempDir>("pause_data_");
        root = written->path;
        ASSERT_EQ(Shell("'" GAME_MKDATA "' '" + root.string() + "' > /dev/null"), 0) << "mkdata";
    }
    std::printf("data set at %.1f s\n", Seconds());
    const fs::path log = runtime.path / "program.log";
    Shell("(cd '" + root.string() + "' && env XDG_RUNTIME_DIR='" + runtime.path.string() +
          "' SDL_VIDEODRIVER=x11 timeout 240 '" GAME_PROGRAM "' > '" + log.string() +
          "' 2>&1; echo \"exit=$?\" >> '" + log.string() + "') &");
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    char title[256];
    ASSERT_TRUE(WaitFor(
        [&] { return testsupport::xfindwindow(kTitle, gWindow, title, sizeof title); }, 60));
    ASSERT_TRUE(WaitFor([&] { return TeamSelect(Grab()) > 50000; }, 60)) << "no team select";
    std::printf("team select at %.1f s\n", Seconds());
    testsupport::xfocus(gWindow);
    const std::vector<uint32_t> teams = Grab();
    Tap("Return", 150, 300);
    ASSERT_TRUE(WaitFor([&] { return Changed(teams, Grab()) > 30000; }, 30)) << "no controllers";
    Sleep(500);
    Tap("Left");
    Tap("Left", 150, 500);
    Keep(Grab(), "pause_controllers");
    Tap("Return", 150, 0);

    // The park's fly-in plays between team select and the loading picture.
    std::vector<uint32_t> game, first, last, previous;
    int others = 0, moved = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < end) {
        game = Grab();
        const bool shown = Green(game) > 60000 && TeamSelect(game) == 0 && Band(game) == 0;
        if (shown) break;
        if (TeamSelect(game) < 1000 && Band(game) == 0 && Colours(game) > 1) {
            if (first.empty()) first = game;
            if (!previous.empty() && Changed(previous, game) > 1000) ++moved;
            last = previous = game;
            ++others;
        }
        Sleep(100);
    }
    if (!first.empty()) Keep(first, "flyin_first");
    if (!last.empty()) Keep(last, "flyin_last");
    std::printf("flyin grabs=%d moved=%d first-last changed=%d\n", others, moved,
                Changed(first, last));
    Sleep(1500);
    game = Grab();
    Keep(game, "pause_game");
    std::printf("game view blue=%d at %.1f s\n", BlueRows(game), Seconds());
    Sleep(12000);
    Keep(Grab(), "pause_game_later");

    Tap("Escape", 150, 700);
    const std::vector<uint32_t> menu = Grab();
    Keep(menu, "pause_main");
    std::printf("menu blue=%d\n", BlueRows(menu));
    Tap("Return", 150, 1200);
    Keep(Grab(), "replay_a");
    Tap("Delete", 150, 800);
    Keep(Grab(), "replay_b");
    for (int i = 0; i < 5; ++i)
        Tap("Alt_L", 150, 200);
    Keep(Grab(), "replay_step");
    Tap("Escape", 150, 700);
    Keep(Grab(), "pause_after_replay");
    Tap("Up");
    Tap("Up");
    Tap("Return", 150, 500);
    Keep(Grab(), "lineup_view");
    Tap("1");
    Tap("Down", 150, 500);
    Keep(Grab(), "lineup_pitcher");
    Tap("Control_L", 150, 500);
    Keep(Grab(), "lineup_substitutes");
    Tap("Control_L", 150, 500);
    Keep(Grab(), "lineup_after");
    Tap("Escape", 150, 700);
    Tap("Escape", 150, 700);
    Tap("Up");
    Tap("Return", 150, 500);
    Keep(Grab(), "pause_quit");
    Tap("Down");
    Tap("Return", 150, 500);
    const bool back = WaitFor([&] { return TeamSelect(Grab()) > 50000; }, 60);
    std::printf("after quit: %s at %.1f s\n", back ? "team select" : "no team select", Seconds());

    testsupport::xsendclose(gWindow);
    testsupport::xdriverclose();
    WaitFor([&] { return ReadAll(log).find("exit=") != std::string::npos; }, 30);
    std::printf("program said: %s\n", ReadAll(log).c_str());
}

TEST(PauseUnderXvfb, EscapeOpensTheMenuOptionsChangeAndQuitEndsTheGame) {
    if (!std::getenv("GAME_SOAK")) GTEST_SKIP() << "a soak test (GAME_SOAK=1)";
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty()) GTEST_SKIP() << why;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    TempDir logs("pause_e2e_");
    const fs::path out = logs.path / "child.log";
    Shell("timeout -s KILL 300 xvfb-run -a -s '-screen 0 1024x768x24' '" + self +
          "' --gtest_also_run_disabled_tests --gtest_filter=PauseUnderXvfb.DISABLED_Child > '" +
          out.string() + "' 2>&1");
    const std::string log = ReadAll(out);
    int gameBlue = -1, menuBlue = -1, resumedBlue = -1, changed = -1;
    auto value = [&](const char *key, int &v) {
        const size_t at = log.find(key);
        if (at != std::string::npos) std::sscanf(log.c_str() + at + std::strlen(key), "%d", &v);
    };
    value("game view blue=", gameBlue);
    value("menu blue=", menuBlue);
    value("resumed blue=", resumedBlue);
    value("options changed=", changed);
    ASSERT_GE(gameBlue, 0) << log;
    // The page box (324 x 200 pixels and more) stands over the game, and goes with Escape.
    EXPECT_GT(menuBlue, gameBlue + 20000) << log;
    EXPECT_LT(resumedBlue, menuBlue - 20000) << log;
    // The crowd volume's bar and figure moved.
    EXPECT_GT(changed, 50) << log;
    EXPECT_NE(log.find("after quit: team select"), std::string::npos) << log;
    EXPECT_NE(log.find("exit=0"), std::string::npos) << log;
}

#endif
