// The real program's start under Xvfb as a player sees and hears it, with its sound recorded
// (VARNOBY_SOUND_WAV): the legal notice, the two licence pictures, the intro movie with its
// music, the product logo, then team select. From there choose controller's menu opens the
// stadium grid, where the keys move the cursor and a click chooses a park; the menu shows that
// park's information, Escape goes back to the grid and Return on to choose controller. Each
// screen is told by the colours of the window's pixels, and a picture of each goes to the
// artifacts folder.
//
// The program runs on the real clock and the X server's, so a loaded machine can push it past
// the waits. Writing the data set takes most of its time, so it runs under the soak
// (GAME_SOAK=1), not in ./test.
// RealClock: StartUpUnderXvfb
#include "support/dataset.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include "wavtake.h"
#include "xvfbtools.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

namespace {

namespace fs = std::filesystem;

const char kTitle[] = "Varnoby '98";
constexpr int kWidth = 640, kHeight = 480;

using Picture = std::vector<uint32_t>;

const auto gStart = std::chrono::steady_clock::now();
double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - gStart).count();
}

uint64_t gWindow = 0;

Picture Grab() {
    Picture p;
    if (!testsupport::xgrab(gWindow, kWidth, kHeight, p)) p.clear();
    return p;
}

// Pixels of one colour (as the 5-6-5 display shows it) within rows [top, bottom) and columns
// [left, right).
int Count(const Picture &p, uint32_t rgb, int top = 0, int bottom = kHeight, int left = 0,
          int right = kWidth) {
    int n = 0;
    if (p.size() != size_t(kWidth * kHeight)) return 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += p[size_t(y * kWidth + x)] == rgb;
    return n;
}

// A movie's picture: each frame row on an even line, the odd lines between black.
bool MovieRows(const Picture &p) {
    if (p.size() != size_t(kWidth * kHeight)) return false;
    int pairs = 0;
    for (int y = 0; y + 1 < kHeight; y += 2) {
        int shown = 0, between = 0;
        for (int x = 0; x < kWidth; ++x) {
            shown += p[size_t(y * kWidth + x)] != 0;
            between += p[size_t((y + 1) * kWidth + x)] != 0;
        }
        pairs += shown > 100 && between == 0;
    }
    return pairs > 150;
}

// The screen a picture shows, by its colours: the backgrounds of the notice (0x0D1B3E), the
// licence pictures (0x102A12, 0x2A1010) and team select (the scheme's blue), the movie's rows,
// the logo's ball.
std::string Classify(const Picture &p) {
    if (p.size() != size_t(kWidth * kHeight)) return "none";
    if (Count(p, 0x081839) > 200000) return "legal";
    if (Count(p, 0x102810) > 200000) return "licence1";
    if (Count(p, 0x291010) > 200000) return "licence2";
    if (MovieRows(p)) return "intro";
    if (Count(p, 0xF7F3E7) > 15000 && Count(p, 0x081839, 0, 4) > 2000) return "logo";
    if (Count(p, 0x10248C) > 100000) return "teamselect";
    if (Count(p, 0) == kWidth * kHeight) return "black";
    return "other";
}

// The stadium grid: the name box under it in the frame colour, black between the pictures.
bool Grid(const Picture &p) {
    return Count(p, 0x185118, 388, 420) > 10000 && Count(p, 0, 90, 370) > 10000;
}

// The mark of a cell of the grid's view (row 0..2, view column 0..3): the band left of its
// picture, black without a mark; 'c' the chosen park's (amber), 'u' the cursor's (blue).
char Mark(const Picture &p, int row, int column) {
    const int x0 = 7 + 160 * column, y0 = 100 + 94 * row;
    int amber = 0, blue = 0;
    for (int y = y0; y < y0 + 70; ++y)
        for (int x = x0; x < x0 + 4; ++x) {
            const uint32_t c = p[size_t(y * kWidth + x)];
            const int r = int(c >> 16 & 255), b = int(c & 255);
            amber += r > 150 && b < 100;
            blue += b > 150 && r < 200 && b > r;
        }
    return amber > 200 ? 'c' : blue > 200 ? 'u' : '.';
}

std::string Marks(const Picture &p) {
    std::string m;
    if (p.size() != size_t(kWidth * kHeight)) return m;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column)
            m += Mark(p, row, column);
        if (row < 2) m += '/';
    }
    return m;
}

// The picture as a PPM, made a PNG when Pillow is there.
void Keep(const Picture &p, const std::string &name) {
    if (p.empty()) return;
    const fs::path folder = fs::current_path() / "artifacts";
    fs::create_directories(folder);
    WritePicture(p, kWidth, kHeight, folder / ("startup_" + name + ".ppm"));
    std::printf("picture %s\n", name.c_str());
}

void Tap(const char *key, int held = 150, int after = 400) {
    testsupport::xsendkey(gWindow, key, true);
    Sleep(held);
    testsupport::xsendkey(gWindow, key, false);
    Sleep(after);
}

// A click the front end's pad scan sees: the pointer there, the button held a moment.
void Click(int x, int y) {
    testsupport::xmovepointer(gWindow, x, y);
    Sleep(300);
    testsupport::xsendbutton(gWindow, x, y, 1, true);
    Sleep(300);
    testsupport::xsendbutton(gWindow, x, y, 1, false);
    Sleep(500);
}

} // namespace

// Run by the test below inside Xvfb; it reports what it saw and heard on stdout.
TEST(StartUpUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    TempDir data("startup_data_"), runtime("startup_rt_");
    const std::string written = testsupport::copydataset(GAME_MKDATA, data.path.string());
    ASSERT_EQ(written, "");
    std::printf("data set at %.1f s\n", Seconds());
    const fs::path log = data.path / "program.log", wav = data.path / "startup.wav";
    Shell("(cd '" + data.path.string() + "' && env XDG_RUNTIME_DIR='" + runtime.path.string() +
          "' SDL_VIDEODRIVER=x11 VARNOBY_SOUND_WAV='" + wav.string() +
          "' timeout 240 '" GAME_PROGRAM "' > '" + log.string() + "' 2>&1; echo \"exit=$?\" >> '" +
          log.string() + "') &");
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    char title[256];
    ASSERT_TRUE(WaitFor(
        [&] { return testsupport::xfindwindow(kTitle, gWindow, title, sizeof title); }, 60));

    // The opening: each screen's first and last sight, its first picture kept. The intro's
    // sound is written out when the movie stops its sound, before the logo shows.
    std::map<std::string, std::pair<double, double>> seen;
    std::string order, last;
    bool heard = false;
    const double until = Seconds() + 120;
    while (Seconds() < until) {
        const Picture p = Grab();
        const std::string what = Classify(p);
        const double now = Seconds();
        if (what != last && what != "none" && what != "other" && what != "black") {
            if (!seen.count(what)) {
                seen[what] = {now, now};
                order += what + " ";
                Keep(p, what);
            }
            last = what;
        }
        if (seen.count(what)) seen[what].second = now;
        if (what == "logo" && !heard) {
            heard = true;
            WavTake take;
            if (WaitFor([&] { return ReadWavTake(wav, take); }, 5)) {
                const std::vector<double> levels = WavLevels(take, 0.1);
                std::printf("intro sound seconds=%.2f median=%.0f quiet=%.0f\n", take.Seconds(),
                            WavLevelAt(levels, 0.5), WavLevelAt(levels, 0.05));
            } else {
                std::printf("no intro sound file\n");
            }
        }
        if (what == "teamselect") break;
        Sleep(100);
    }
    std::printf("order: %s\n", order.c_str());
    for (const auto &[what, when] : seen)
        std::printf("shown %s for %.1f s\n", what.c_str(), when.second - when.first);

    // Choose controller, its menu's stadium column: the grid.
    testsupport::xfocus(gWindow);
    Tap("Return", 150, 2500);
    Click(170, 450);
    Picture grid;
    if (WaitFor([&] { return Grid(grid = Grab()); }, 20)) {
        std::printf("grid marks %s\n", Marks(grid).c_str());
        Keep(grid, "stadium_select");
        // The keys move the cursor off the chosen park; a click on the first row's third
        // picture chooses it.
        Tap("Right");
        Tap("Down", 150, 800);
        const Picture keys = Grab();
        std::printf("after keys marks %s\n", Marks(keys).c_str());
        Keep(keys, "stadium_select_keys");
        Click(406, 134);
        Sleep(500);
        const Picture chosen = Grab();
        std::printf("after click marks %s\n", Marks(chosen).c_str());
        Keep(chosen, "stadium_select_click");
        // The menu's information: the facts, then the five pictures, some 17 seconds.
        Click(320, 450);
        Picture info;
        const bool facts = WaitFor(
            [&] {
                info = Grab();
                return !Grid(info) && Count(info, 0x185118, 96, 408, 0, 168) > 15000;
            },
            10);
        Sleep(19000);
        info = Grab();
        int pictured = 0;
        for (int y = 96; y < 400; ++y)
            for (int x = 178; x < kWidth; ++x)
                pictured += info[size_t(y * kWidth + x)] != 0;
        std::printf("information facts=%d panel=%d pictures=%d\n", facts ? 1 : 0,
                    Count(info, 0x185118, 96, 408, 0, 168), pictured);
        Keep(info, "stadium_info");
        Tap("Escape", 150, 1500);
        const bool back = WaitFor([&] { return Grid(Grab()); }, 10);
        std::printf("back to the grid: %d\n", back ? 1 : 0);
        Tap("Return", 150, 2000);
        const bool left = WaitFor([&] { return !Grid(Grab()); }, 10);
        std::printf("on to choose controller: %d\n", left ? 1 : 0);
    } else {
        std::printf("no grid\n");
        Keep(grid, "no_grid");
    }

    testsupport::xsendclose(gWindow);
    testsupport::xdriverclose();
    WaitFor([&] { return ReadAll(log).find("exit=") != std::string::npos; }, 30);
    std::printf("program said: %s\n", ReadAll(log).c_str());
}

TEST(StartUpUnderXvfb, TheOpeningSeenAndHeardThenTheStadiumGridAndInformationByKeys) {
    if (!std::getenv("GAME_SOAK")) GTEST_SKIP() << "a soak test (GAME_SOAK=1)";
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    TempDir logs("startup_e2e_");
    const fs::path out = logs.path / "child.log";
    Shell("timeout -s KILL 420 xvfb-run -a -s '-screen 0 1024x768x24' '" + self +
          "' --gtest_also_run_disabled_tests --gtest_filter=StartUpUnderXvfb.DISABLED_Child > '" +
          out.string() + "' 2>&1");
    const std::string log = ReadAll(out);
    // The opening in its order, each for about its time.
    EXPECT_NE(log.find("order: legal licence1 licence2 intro logo teamselect "), std::string::npos)
        << log;
    auto shown = [&](const char *what) {
        double s = -1;
        const size_t at = log.find(std::string("shown ") + what + " for ");
        if (at != std::string::npos)
            std::sscanf(log.c_str() + at + std::strlen("shown ") + std::strlen(what), " for %lf",
                        &s);
        return s;
    };
    EXPECT_GT(shown("legal"), 3.0) << log; // 500 ticks, the fades beside
    EXPECT_GT(shown("intro"), 3.0) << log; // 75 frames at 15 a second
    EXPECT_GT(shown("logo"), 1.5) << log;  // 250 ticks
    // The intro's music, heard whole: five seconds, not silent.
    double seconds = 0, median = 0, quiet = 0;
    const size_t sound = log.find("intro sound ");
    ASSERT_NE(sound, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + sound, "intro sound seconds=%lf median=%lf quiet=%lf",
                          &seconds, &median, &quiet),
              3)
        << log;
    EXPECT_GT(seconds, 4.5) << log;
    EXPECT_GT(median, 500.0) << log;
    EXPECT_GT(quiet, 50.0) << "no silent stretch" << log;
    // The grid: the chosen park marked on entry; the keys put the cursor elsewhere; the click
    // on the first row's third picture marks it chosen.
    auto marks = [&](const char *key) {
        const size_t at = log.find(key);
        return at == std::string::npos ? std::string() : log.substr(at + std::strlen(key), 14);
    };
    const std::string entry = marks("grid marks "), keys = marks("after keys marks "),
                      chosen = marks("after click marks ");
    ASSERT_EQ(entry.size(), 14u) << log;
    EXPECT_NE(entry.find('c'), std::string::npos) << log;
    EXPECT_NE(keys.find('u'), std::string::npos) << log;
    EXPECT_EQ(chosen.substr(0, 4), "..c.") << log;
    EXPECT_NE(log.find("information facts=1"), std::string::npos) << log;
    int panel = 0, pictures = 0;
    const size_t info = log.find("information facts=");
    ASSERT_NE(info, std::string::npos) << log;
    std::sscanf(log.c_str() + info, "information facts=%*d panel=%d pictures=%d", &panel,
                &pictures);
    EXPECT_GT(panel, 15000) << log;
    EXPECT_GT(pictures, 60000) << "five pictures of 136 x 104 (70,720 pixels)" << log;
    EXPECT_NE(log.find("back to the grid: 1"), std::string::npos) << log;
    EXPECT_NE(log.find("on to choose controller: 1"), std::string::npos) << log;
    EXPECT_NE(log.find("exit=0"), std::string::npos) << log;
}

#endif
