// The real program under Xvfb, tried as a new player would with the keys alone: a game is
// started from team select with the keyboard on the visitors' side in choose controller, the
// park's fly-in shows and Return skips it, Escape opens the pause menu over the game once the
// first pitch has been thrown, "Instant Replay" replays it from two cameras and steps it, the
// crowd volume is turned down and the simulation mode chosen on the options page, a reliever
// warms up and comes in from the lineup page, and "Quit" answered "Yes" ends the game and
// brings team select back. Before the replay a pinch hitter comes in for the first pitch's
// batter from the lineup page: the program holds (VARNOBY_HOLD) at the first pitch and at the
// first pitch to him, and at both the batter's figure is measured by the batting club's
// palette class where the program notes his feet, against his build's scale words. Each page's
// picture goes to the artifacts folder and is checked by its row colours, the highlight the arrows
// moved, the replay's label and bar, or the lineup's text.
//
// The program runs on the real clock and the X server's, so a loaded machine can push it past
// the waits. The run takes some 95 s (on the build's data set, written once), so it runs under
// the soak (GAME_SOAK=1); ./test runs its start, up to the pinch hitter seen (PAUSE_TO=pinchhit).
// RealClock: PauseUnderXvfb
#include "support/dataset.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include "xvfbtools.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

namespace {

namespace fs = std::filesystem;

const char kTitle[] = "Varnoby '98";
constexpr int kWidth = 640, kHeight = 480;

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

// Grass: green well above red and blue.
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
int Changed(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) ++n;
    return n;
}

// Lines of the screen that are black from end to end: the movie player draws its frames on
// every second line.
int BlackLines(const std::vector<uint32_t> &p) {
    int n = 0;
    for (int y = 0; y + 1 <= int(p.size()) / kWidth; ++y) {
        bool black = true;
        for (int x = 0; x < kWidth && black; ++x)
            black = p[size_t(y) * kWidth + x] == 0;
        n += black;
    }
    return n;
}

// The menu's and the lineup page's rows as the 5-6-5 screen shows them: the two stripes and the
// selected row.
bool MenuRow(uint32_t c) {
    return c == 0x1d3963 || c == 0x3050c0 || c == 0x6aa6e8;
}
uint32_t At(const std::vector<uint32_t> &p, int x, int y) {
    return p[size_t(y) * kWidth + size_t(x)];
}
int Lines(const std::vector<uint32_t> &p) {
    return int(p.size()) / kWidth;
}
// Lines of the screen that cross a menu box: 100 pixels or more of its row colours, and the
// box's dark frame (0x101010) in the left third (a park's sky can be the selected row's blue).
// The main page's rows are 18 lines high, and the line score above it adds its own three rows.
int MenuLines(const std::vector<uint32_t> &p) {
    int n = 0;
    for (int y = 0; y < Lines(p); ++y) {
        int row = 0;
        bool framed = false;
        for (int x = 0; x < kWidth; ++x) {
            row += MenuRow(At(p, x, y));
            framed = framed || (x < kWidth / 3 && At(p, x, y) == 0x101010);
        }
        n += row >= 100 && framed;
    }
    return n;
}
// The box's dark frame (0x101010) just left of x0 on line y: a page's row has it, a park's sky
// (which can be the selected row's blue) has not.
bool Framed(const std::vector<uint32_t> &p, int x0, int y) {
    for (int x = std::max(0, x0 - 30); x < x0; ++x)
        if (At(p, x, y) == 0x101010) return true;
    return false;
}
// A page's rows: runs of 12 lines or more that are a third or more (the rest its text) of x0..x1
// one of the row colours, framed, top to bottom, with that colour.
struct RowBand {
    int y0, y1;
    uint32_t colour;
};
std::vector<RowBand> Bands(const std::vector<uint32_t> &p, int x0, int x1) {
    std::vector<RowBand> bands;
    RowBand run{-1, -1, 0};
    for (int y = 0; y <= Lines(p); ++y) {
        uint32_t colour = 0;
        if (y < Lines(p)) {
            std::map<uint32_t, int> count;
            for (int x = x0; x < x1; ++x)
                if (MenuRow(At(p, x, y))) ++count[At(p, x, y)];
            for (const auto &[c, n] : count)
                if (3 * n >= x1 - x0) colour = c;
            if (!Framed(p, x0, y)) colour = 0;
        }
        if (run.y0 >= 0 && colour != run.colour) {
            run.y1 = y;
            if (run.y1 - run.y0 >= 12) bands.push_back(run);
            run = RowBand{-1, -1, 0};
        }
        if (run.y0 < 0 && colour) run = RowBand{y, -1, colour};
    }
    return bands;
}
// The selected row's number among the rows at least minHeight lines high, -1 when none shows.
int Selected(const std::vector<uint32_t> &p, int x0, int x1, int minHeight) {
    int row = 0;
    for (const RowBand &b : Bands(p, x0, x1)) {
        if (b.y1 - b.y0 < minHeight) continue;
        if (b.colour == 0x6aa6e8) return row;
        ++row;
    }
    return -1;
}
// The pause menu's pages: rows 18 lines high across the middle (the line score's rows above
// the main page are 16). The lineup page: rows 16 high across the screen.
constexpr int kMenuX0 = 180, kMenuX1 = 460, kMenuRow = 17;
constexpr int kLineupX0 = 20, kLineupX1 = 620, kLineupRow = 14;

// How many pixels of row row of a's lineup page are white text in one picture and not in the
// other, from x0 to x1: by default the number and name columns (from x 40 to the order heading
// at 288); the stat columns stand right of 395.
int RowTextChanged(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b, size_t row,
                   int x0 = 40, int x1 = 285) {
    const std::vector<RowBand> bands = Bands(a, kLineupX0, kLineupX1);
    if (row >= bands.size() || a.size() != b.size()) return -1;
    int n = 0;
    for (int y = bands[row].y0; y < bands[row].y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += (At(a, x, y) == 0xffffff) != (At(b, x, y) == 0xffffff);
    return n;
}
// Pixels that changed outside the box the menu's rows make in a.
int ChangedOutside(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
    if (a.size() != b.size() || a.empty()) return -1;
    int x0 = kWidth, x1 = -1, y0 = Lines(a), y1 = -1;
    for (int y = 0; y < Lines(a); ++y)
        for (int x = 0; x < kWidth; ++x)
            if (MenuRow(At(a, x, y))) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    int n = 0;
    for (int y = 0; y < Lines(a); ++y)
        for (int x = 0; x < kWidth; ++x)
            if ((x < x0 - 2 || x > x1 + 2 || y < y0 - 2 || y > y1 + 2) &&
                At(a, x, y) != At(b, x, y))
                ++n;
    return n;
}
// The replay's camera label in the top left corner: its blue pixels, and how far right they
// reach (the camera's name sets the width).
bool LabelBlue(uint32_t c) {
    const int r = int(c >> 16 & 255), g = int(c >> 8 & 255), b = int(c & 255);
    return b > r + 60 && b > g + 50;
}
int ReplayLabel(const std::vector<uint32_t> &p) {
    int n = 0;
    for (int y = 10; y < 45; ++y)
        for (int x = 0; x < kWidth / 2; ++x)
            n += LabelBlue(At(p, x, y));
    return n;
}
int ReplayLabelWidth(const std::vector<uint32_t> &p) {
    int right = -1;
    for (int y = 10; y < 45; ++y)
        for (int x = 0; x < kWidth / 2; ++x)
            if (LabelBlue(At(p, x, y))) right = std::max(right, x);
    return right + 1;
}
// The replay's position bar in the top right corner: its bright green fill.
int ReplayBar(const std::vector<uint32_t> &p) {
    int n = 0;
    for (int y = 10; y < 45; ++y)
        for (int x = kWidth / 2; x < kWidth; ++x) {
            const uint32_t c = At(p, x, y);
            const int r = int(c >> 16 & 255), g = int(c >> 8 & 255), b = int(c & 255);
            n += g > 150 && g > r + 80 && g > b + 80;
        }
    return n;
}

// The picture as a PPM, made a PNG when Pillow is there.
void Keep(const std::vector<uint32_t> &p, const std::string &name) {
    const fs::path folder = fs::current_path() / "artifacts";
    fs::create_directories(folder);
    WritePicture(p, kWidth, kHeight, folder / (name + ".ppm"));
    std::printf("picture %s\n", name.c_str());
}

void Tap(const char *key, int held = 200, int after = 350) {
    testsupport::xsendkey(gWindow, key, true);
    Sleep(held);
    testsupport::xsendkey(gWindow, key, false);
    Sleep(after);
}

// A hold of the program: its own copy of the frame, its palette and the note beside it; same
// once the window was seen showing that frame.
struct Held {
    std::vector<uint32_t> copy;
    std::vector<uint8_t> palette;
    std::string note;
    bool same = false;
};

// Waits for the hold at moment (seconds at most), takes the window until it shows the
// program's frame (ten tries), keeps the picture and lets the program go on.
Held TakeHold(const fs::path &log, const fs::path &hold, const std::string &moment,
              double seconds) {
    Held h;
    const bool came = WaitFor(
        [&] { return ReadAll(log).find("hold " + moment + " ") != std::string::npos; }, seconds);
    std::printf("hold %s %s at %.1f s\n", moment.c_str(), came ? "came" : "MISSED", Seconds());
    if (!came) return h;
    int w = 0, hh = 0;
    ReadPicture(hold / (moment + ".ppm"), h.copy, w, hh);
    std::ifstream in(hold / (moment + ".pal"), std::ios::binary);
    h.palette.assign(std::istreambuf_iterator<char>(in), {});
    h.note = ReadAll(hold / (moment + ".marks"));
    std::vector<uint32_t> seen;
    for (int tries = 0; tries < 10 && !h.same; ++tries) {
        seen = Grab();
        h.same = w == kWidth && hh == kHeight && seen == h.copy;
        if (!h.same) Sleep(200);
    }
    Keep(seen, "pause_" + moment);
    std::ofstream(hold / "answer") << "\n";
    return h;
}

// The batter as a hold's note gives him: player id, roster slot, height and width scale words,
// his feet on the screen and a point six feet above them.
struct BatterNote {
    long id = -1, slot = -1, heightScale = 0, widthScale = 0;
    int fx = 0, fy = 0, hx = 0, hy = 0;
};
bool ReadBatter(const std::string &note, BatterNote &b) {
    const size_t at = note.find("batter ");
    return at != std::string::npos &&
           std::sscanf(note.c_str() + at, "batter %ld %ld %ld %ld %d %d %d %d", &b.id, &b.slot,
                       &b.heightScale, &b.widthScale, &b.fx, &b.fy, &b.hx, &b.hy) == 8;
}

// The batter's figure in a held frame: the pixels of the batting club's palette class (entries
// first..last, a colour counted when any entry of it lies there) round his feet, within 0.6 of
// the six-foot length each side and from 1.4 of it above his feet to 0.15 below; and the rows
// from the highest to the lowest that hold two or more of them.
struct Figure {
    int pixels = 0, rows = 0;
};
Figure MeasureBatter(const Held &h, const BatterNote &b, int first, int last) {
    Figure f;
    if (h.copy.size() != size_t(kWidth) * kHeight) return f;
    std::map<uint32_t, bool> ofClass;
    for (int i = 0; i < 256 && size_t(3 * i + 2) < h.palette.size(); ++i) {
        const uint32_t c = uint32_t(h.palette[size_t(3 * i)]) << 16 |
                           uint32_t(h.palette[size_t(3 * i + 1)]) << 8 |
                           h.palette[size_t(3 * i + 2)];
        ofClass[c] = ofClass[c] || (i >= first && i <= last);
    }
    const int six = std::max(1, b.fy - b.hy);
    const int x0 = std::max(0, b.fx - 6 * six / 10), x1 = std::min(kWidth, b.fx + 6 * six / 10);
    const int y0 = std::max(0, b.fy - 14 * six / 10), y1 = std::min(kHeight, b.fy + 15 * six / 100);
    int top = -1, bottom = -1;
    for (int y = y0; y < y1; ++y) {
        int row = 0;
        for (int x = x0; x < x1; ++x) {
            const auto c = ofClass.find(h.copy[size_t(y) * kWidth + size_t(x)]);
            row += c != ofClass.end() && c->second;
        }
        f.pixels += row;
        if (row >= 2) {
            if (top < 0) top = y;
            bottom = y;
        }
    }
    f.rows = top < 0 ? 0 : bottom - top + 1;
    return f;
}

} // namespace

// The main page's lines with "Instant Replay": ten rows of 18 and the line score's three of 16,
// less a few for rows whose text leaves fewer than 100 pixels of their colour.
constexpr int kMainLinesWithReplay = 10 * 18 + 3 * 16 - 6;
constexpr int kMainLinesWithoutReplay = kMainLinesWithReplay - 18;

// One measure of what the child saw, for the test below: "check name value".
void Check(const char *name, long value) {
    std::printf("check %s %ld\n", name, value);
}

// Run by the test below inside Xvfb; it reports what it saw on stdout.
TEST(PauseUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    TempDir runtime("pause_rt_");
    TempDir data("pause_data_");
    const fs::path root = data.path;
    const std::string written = testsupport::copydataset(GAME_MKDATA, root.string());
    ASSERT_EQ(written, "");
    std::printf("data set at %.1f s\n", Seconds());
    const fs::path log = runtime.path / "program.log";
    const fs::path hold = data.path / "hold";
    fs::create_directories(hold);
    ASSERT_EQ(Shell("mkfifo '" + (hold / "answer").string() + "'"), 0);
    Shell("(cd '" + root.string() + "' && env XDG_RUNTIME_DIR='" + runtime.path.string() +
          "' SDL_VIDEODRIVER=x11 VARNOBY_OPENING=skip VARNOBY_HOLD=firstpitch,pinchhit "
          "VARNOBY_HOLD_DIR='" +
          hold.string() + "' timeout 240 '" GAME_PROGRAM "' > '" + log.string() +
          "' 2>&1; echo \"exit=$?\" >> '" + log.string() + "') &");
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    char title[256];
    ASSERT_TRUE(WaitFor(
        [&] { return testsupport::xfindwindow(kTitle, gWindow, title, sizeof title); }, 60));
    ASSERT_TRUE(WaitFor([&] { return TeamSelect(Grab()) > 50000; }, 60)) << "no team select";
    std::printf("team select at %.1f s\n", Seconds());
    testsupport::xfocus(gWindow);

    // Team select, then choose controller: the keyboard moves from the home side to the
    // visitors, who bat first, so the computer pitches and the first play comes by itself.
    const std::vector<uint32_t> teams = Grab();
    Tap("Return", 150, 300);
    ASSERT_TRUE(WaitFor([&] { return Changed(teams, Grab()) > 30000; }, 30)) << "no controllers";
    Sleep(500);
    Tap("Left");
    Tap("Left", 150, 500);
    Keep(Grab(), "pause_controllers");
    Tap("Return", 150, 0);

    // The park's fly-in: drawn at twice its size on every second line of the screen. A second
    // later it has moved on; Return skips the rest, as a player may.
    std::vector<uint32_t> flyin;
    const bool flew = WaitFor(
        [&] {
            flyin = Grab();
            return BlackLines(flyin) >= 200;
        },
        30);
    Check("flyin_black_lines", flew ? BlackLines(flyin) : 0);
    if (flew) {
        Keep(flyin, "flyin_first");
        Sleep(1000);
        const std::vector<uint32_t> later = Grab();
        Keep(later, "flyin_later");
        Check("flyin_moved", Changed(flyin, later));
        Check("flyin_later_black_lines", BlackLines(later));
        Tap("Return", 150, 0);
    }
    std::vector<uint32_t> game;
    ASSERT_TRUE(WaitFor(
        [&] {
            game = Grab();
            return Green(game) > 60000 && TeamSelect(game) == 0 && Band(game) == 0 &&
                   BlackLines(game) < 10;
        },
        60))
        << "no game view";
    std::printf("game view at %.1f s\n", Seconds());
    Sleep(3000);
    game = Grab();
    Keep(game, "pause_game");
    Check("game_menu_lines", MenuLines(game));
    // The first pitch, held: the batter at the plate in his stance.
    const Held firstPitch = TakeHold(log, hold, "firstpitch", 90);

    // Escape opens the menu, at once or, asked while a pitch is in flight, once the ball is
    // dead. Until the first pitch there is no play to replay and no "Instant Replay" row: the
    // menu is closed again and the game goes on a while.
    std::vector<uint32_t> menu;
    auto shows = [&](bool open, double seconds) {
        return WaitFor(
            [&] {
                menu = Grab();
                return (MenuLines(menu) >= kMainLinesWithoutReplay) == open;
            },
            seconds);
    };
    auto openMenu = [&] {
        Tap("Escape", 150, 0);
        const bool open = shows(true, 15);
        Sleep(500);
        menu = Grab();
        return open;
    };
    // Up or Down until the selected row is row (of a page with rows minHeight high across
    // x0..x1), as a player moves the highlight to the item wanted.
    auto select = [&](int row, int x0, int x1, int minHeight) {
        for (int presses = 0; presses < 16; ++presses) {
            const int now = Selected(Grab(), x0, x1, minHeight);
            if (now == row) return 1;
            if (now < 0) return 0;
            Tap(now > row ? "Up" : "Down");
        }
        return 0;
    };
    auto selectItem = [&](int row) { return select(row, kMenuX0, kMenuX1, kMenuRow); };
    for (int tries = 0; tries < 12; ++tries) {
        if (!openMenu()) continue;
        std::printf("menu lines %d at %.1f s\n", MenuLines(menu), Seconds());
        if (MenuLines(menu) >= kMainLinesWithReplay) break;
        Tap("Escape", 150, 0);
        shows(false, 5);
        Sleep(3000);
    }
    Keep(menu, "pause_main");
    Check("main_menu_lines", MenuLines(menu));

    // A pinch hitter for the first pitch's batter, still at the plate (he takes every pitch):
    // Roster (row 8) opens on the lineup in batting order, the cursor on the leadoff's row; Ctrl
    // lists who may come in and Ctrl brings the first of them in. Escape closes the menu, and
    // at the next pitch the program holds again.
    // A key the page missed (a loaded machine) is pressed again: each is seen to change the
    // page.
    auto pressUntilChanged = [&](const char *key) {
        const std::vector<uint32_t> was = Grab();
        for (int tries = 0; tries < 3; ++tries) {
            Tap(key, 150, 500);
            if (Changed(was, Grab()) > 2000) return 1;
        }
        return 0;
    };
    Check("pinch_roster_selected", selectItem(8));
    Check("pinch_lineup_opened", pressUntilChanged("Return"));
    Check("pinch_list_opened", pressUntilChanged("Control_L"));
    Keep(Grab(), "pause_pinch_list");
    Check("pinch_taken", pressUntilChanged("Control_L"));
    Keep(Grab(), "pause_pinch_in");
    Check("pinch_menu_closed", pressUntilChanged("Escape"));
    const Held pinchHit = TakeHold(log, hold, "pinchhit", 60);
    BatterNote batterBefore, batterAfter;
    Check("pinch_noted",
          ReadBatter(firstPitch.note, batterBefore) && ReadBatter(pinchHit.note, batterAfter));
    Check("pinch_same_frames", firstPitch.same && pinchHit.same);
    Check("pinch_another_player",
          batterBefore.id != batterAfter.id && batterBefore.slot != batterAfter.slot);
    // The visitors bat: their club's palette class.
    const Figure was = MeasureBatter(firstPitch, batterBefore, 183, 227),
                 now = MeasureBatter(pinchHit, batterAfter, 183, 227);
    std::printf("pinch hit: batter %ld (scales %ld %ld, six feet %d px) %d pixels %d rows; "
                "batter %ld (scales %ld %ld, six feet %d px) %d pixels %d rows\n",
                batterBefore.id, batterBefore.heightScale, batterBefore.widthScale,
                batterBefore.fy - batterBefore.hy, was.pixels, was.rows, batterAfter.id,
                batterAfter.heightScale, batterAfter.widthScale, batterAfter.fy - batterAfter.hy,
                now.pixels, now.rows);
    // Ratios in thousandths: the builds' and the figures'.
    auto ratio = [](double a, double b) { return b > 0 ? long(1000.0 * a / b + 0.5) : -1L; };
    Check("pinch_height_scale_ratio",
          ratio(double(batterAfter.heightScale), double(batterBefore.heightScale)));
    Check("pinch_area_scale_ratio",
          ratio(double(batterAfter.heightScale) * double(batterAfter.widthScale),
                double(batterBefore.heightScale) * double(batterBefore.widthScale)));
    Check("pinch_six_feet_ratio",
          ratio(batterAfter.fy - batterAfter.hy, batterBefore.fy - batterBefore.hy));
    Check("pinch_rows_ratio", ratio(now.rows, was.rows));
    Check("pinch_pixels_ratio", ratio(now.pixels, was.pixels));
    Check("pinch_rows_before", was.rows);
    Check("pinch_pixels_before", was.pixels);
    // ./test's walk ends here: the window closed, as a player closes it.
    const char *to = std::getenv("PAUSE_TO");
    if (to && std::strcmp(to, "pinchhit") == 0) {
        std::printf("pinch hitter seen at %.1f s\n", Seconds());
        testsupport::xsendclose(gWindow);
        testsupport::xdriverclose();
        WaitFor([&] { return ReadAll(log).find("exit=") != std::string::npos; }, 30);
        std::printf("program said: %s\n", ReadAll(log).c_str());
        return;
    }
    Check("pinch_menu_opened", openMenu());

    // "Instant Replay" (row 1 under the prompt), from the camera it starts with; Delete changes
    // the camera, Alt steps forward (held it runs on), Return steps back.
    Check("replay_selected", selectItem(1));
    Tap("Return", 150, 1200);
    const std::vector<uint32_t> replayA = Grab();
    Keep(replayA, "pause_replay_camera1");
    Tap("Delete", 150, 800);
    const std::vector<uint32_t> replayB = Grab();
    Keep(replayB, "pause_replay_camera2");
    Tap("Alt_L", 100, 400);
    const std::vector<uint32_t> stepped = Grab();
    Keep(stepped, "pause_replay_step");
    for (int i = 0; i < 3; ++i)
        Tap("Return", 100, 300);
    const std::vector<uint32_t> back = Grab();
    // Tab shows the replay's controls in a striped table, Tab again hides them.
    std::vector<uint32_t> legend, unheld;
    Tap("Tab", 100, 0);
    WaitFor(
        [&] {
            legend = Grab();
            return MenuLines(legend) >= 8 * 18;
        },
        30);
    Keep(legend, "pause_replay_legend");
    Tap("Tab", 100, 0);
    WaitFor(
        [&] {
            unheld = Grab();
            return MenuLines(unheld) < 50;
        },
        30);
    Check("replay_legend_lines", MenuLines(legend));
    Check("replay_legend_hidden_lines", MenuLines(unheld));
    Check("replay_label_1", ReplayLabel(replayA));
    Check("replay_label_2", ReplayLabel(replayB));
    Check("replay_label_width_1", ReplayLabelWidth(replayA));
    Check("replay_label_width_2", ReplayLabelWidth(replayB));
    Check("replay_camera_changed", Changed(replayA, replayB));
    Check("replay_step_changed", Changed(replayB, stepped));
    Check("replay_bar_1", ReplayBar(replayB));
    Check("replay_bar_stepped", ReplayBar(stepped));
    Check("replay_bar_back", ReplayBar(back));
    Check("replay_menu_lines", MenuLines(replayB));

    // Escape leaves the replay for the menu.
    Tap("Escape", 150, 700);
    const std::vector<uint32_t> again = Grab();
    Keep(again, "pause_after_replay");
    Check("after_replay_menu_lines", MenuLines(again));

    // Options (row 6); the crowd volume is its third item, turned down with Left.
    Check("options_selected", selectItem(6));
    Tap("Return", 150, 500);
    Check("crowd_selected", selectItem(2));
    Sleep(300);
    const std::vector<uint32_t> before = Grab();
    Keep(before, "pause_options");
    for (int i = 0; i < 4; ++i)
        Tap("Left");
    Sleep(400);
    const std::vector<uint32_t> after = Grab();
    Keep(after, "pause_crowd_volume");
    Check("options_changed", Changed(before, after));
    Check("options_changed_outside_menu", ChangedOutside(before, after));
    // "Game Mode" (row 4) from the arcade to the simulation, where the players' condition
    // counts and relievers warm up.
    Check("game_mode_selected", selectItem(4));
    Tap("Right", 150, 500);
    Keep(Grab(), "pause_simulation");

    Tap("Escape", 150, 700);
    Check("resumed_menu_lines", MenuLines(Grab()));

    // Roster (row 8). "1" lists the lineup by position, which the page keeps; opened again its
    // cursor is on the catcher's row, and the pitcher's is the next.
    Check("roster_menu_opened", openMenu());
    Check("roster_selected", selectItem(8));
    Tap("Return", 150, 500);
    Keep(Grab(), "pause_lineup");
    Tap("1");
    Tap("Delete", 200, 500);
    Check("roster_selected_again", selectItem(8));
    Tap("Return", 150, 500);
    Check("pitcher_selected", select(1, kLineupX0, kLineupX1, kLineupRow));
    Sleep(300);
    const std::vector<uint32_t> lineup = Grab();
    Keep(lineup, "pause_lineup_pitcher");
    Tap("Control_L", 150, 500);
    const std::vector<uint32_t> relievers = Grab();
    Keep(relievers, "pause_lineup_relievers");
    // Alt asks the pitcher under the cursor to warm up: his status changes.
    Tap("Alt_L", 150, 500);
    const std::vector<uint32_t> warming = Grab();
    Keep(warming, "pause_lineup_warming");
    const int cursor = Selected(relievers, kLineupX0, kLineupX1, kLineupRow);
    Check("warming_row_status_changed",
          cursor < 0 ? -1 : RowTextChanged(relievers, warming, size_t(cursor), 395, 630));
    Check("warming_row_name_changed",
          cursor < 0 ? -1 : RowTextChanged(relievers, warming, size_t(cursor)));
    Tap("Control_L", 150, 500);
    const std::vector<uint32_t> changed = Grab();
    Keep(changed, "pause_lineup_reliever_in");
    Check("lineup_menu_lines", MenuLines(lineup));
    Check("relievers_menu_lines", MenuLines(relievers));
    Check("lineup_reliever_row_changed", RowTextChanged(lineup, changed, 1));
    // The cursor goes back to the catcher's row, whose text blends into the other colour: the
    // rows below the pitcher's are compared.
    int others = 0;
    for (int row : {2, 3, 4, 5, 6, 7, 8, 9})
        others += RowTextChanged(lineup, changed, row);
    Check("lineup_other_rows_changed", others);

    // Quit: it opens on "No"; "Yes" ends the game.
    Tap("Escape", 150, 700);
    Check("quit_menu_opened", openMenu());
    Check("quit_selected", selectItem(9));
    Tap("Return", 150, 500);
    const std::vector<uint32_t> quit = Grab();
    Keep(quit, "pause_quit");
    Check("quit_opens_on", Selected(quit, kMenuX0, kMenuX1, kMenuRow));
    Check("yes_selected", selectItem(2));
    Tap("Return", 150, 500);
    const bool teamSelect = WaitFor([&] { return TeamSelect(Grab()) > 50000; }, 60);
    Check("after_quit_team_select", teamSelect);
    std::printf("after quit at %.1f s\n", Seconds());

    testsupport::xsendclose(gWindow);
    testsupport::xdriverclose();
    WaitFor([&] { return ReadAll(log).find("exit=") != std::string::npos; }, 30);
    std::printf("program said: %s\n", ReadAll(log).c_str());
}

// The child's run in Xvfb (PAUSE_TO in env, "" for the whole walk), its "check name value"
// lines read into seen.
std::string RunChild(const char *env, std::map<std::string, long> &seen) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    TempDir logs("pause_e2e_");
    const fs::path out = logs.path / "child.log";
    Shell(std::string("timeout -s KILL 400 env ") + env +
          " xvfb-run -a -s '-screen 0 1024x768x24' '" + self +
          "' --gtest_also_run_disabled_tests --gtest_filter=PauseUnderXvfb.DISABLED_Child > '" +
          out.string() + "' 2>&1");
    const std::string log = ReadAll(out);
    for (size_t at = log.find("check "); at != std::string::npos; at = log.find("check ", at + 1)) {
        char name[64];
        long value = 0;
        if (std::sscanf(log.c_str() + at, "check %63s %ld", name, &value) == 2) seen[name] = value;
    }
    return log;
}

long Seen(const std::map<std::string, long> &seen, const std::string &log, const char *name) {
    const auto at = seen.find(name);
    EXPECT_TRUE(at != seen.end()) << name << " was not measured\n" << log;
    return at != seen.end() ? at->second : -1;
}

// The pinch hitter: both holds came with their notes and the window showed the program's
// frames; at the next pitch another player stood on the first pitch's batter's figure, of
// another build (his height scale or his area, height by width, a tenth or more apart).
void ExpectPinchHitter(const std::map<std::string, long> &seen, const std::string &log) {
    auto v = [&](const char *name) { return Seen(seen, log, name); };
    for (const char *name : {"pinch_roster_selected", "pinch_lineup_opened", "pinch_list_opened",
                             "pinch_taken", "pinch_menu_closed"})
        EXPECT_EQ(v(name), 1) << name;
    EXPECT_EQ(v("pinch_noted"), 1) << log;
    EXPECT_EQ(v("pinch_same_frames"), 1);
    EXPECT_EQ(v("pinch_another_player"), 1);
    const double height = v("pinch_height_scale_ratio") / 1000.0,
                 area = v("pinch_area_scale_ratio") / 1000.0,
                 six = v("pinch_six_feet_ratio") / 1000.0;
    EXPECT_TRUE(std::abs(height - 1) >= 0.1 || std::abs(area - 1) >= 0.1)
        << "a pinch hitter of the same build: " << height << " " << area;
    // His figure on the screen: tall and wide enough to measure, and changed as his build
    // says, the camera's own scale at his place (the six feet) taken out. Rows: within two
    // rows of the figure's height; pixels: within a tenth (his pose at the release is the
    // same stance, mirrored for the other hand).
    EXPECT_GE(v("pinch_rows_before"), 40);
    EXPECT_GE(v("pinch_pixels_before"), 400);
    const double rows = v("pinch_rows_ratio") / 1000.0, pixels = v("pinch_pixels_ratio") / 1000.0;
    const double wantRows = height * six, wantPixels = area * six * six;
    EXPECT_NEAR(rows, wantRows, 2.0 / double(std::max(1L, v("pinch_rows_before"))) + 0.02)
        << "rows " << rows << " for a height ratio " << height << " at a scale " << six;
    EXPECT_NEAR(pixels, wantPixels, 0.1 * wantPixels)
        << "pixels " << pixels << " for an area ratio " << area << " at a scale " << six;
}

// A pinch hitter for the first pitch's batter from the lineup page, drawn by his own build:
// ./test's part of the walk below, the program closed once he has been seen.
TEST(PauseUnderXvfb, APinchHitterFromTheLineupPageIsDrawnByHisBuild) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    std::map<std::string, long> seen;
    const std::string log = RunChild("PAUSE_TO=pinchhit", seen);
    // The walk's times and the measures, for the record.
    for (size_t at = 0; at < log.size();) {
        const size_t end = std::min(log.find('\n', at), log.size());
        const std::string line = log.substr(at, end - at);
        if (line.find(" at ") != std::string::npos || line.rfind("check pinch", 0) == 0 ||
            line.rfind("pinch hit", 0) == 0)
            std::printf("%s\n", line.c_str());
        at = end + 1;
    }
    ExpectPinchHitter(seen, log);
    EXPECT_NE(log.find("exit=0"), std::string::npos) << log;
    if (HasFailure()) std::printf("%s\n", log.c_str());
}

TEST(PauseUnderXvfb, FlyInMenuReplayOptionsRelieverAndQuit) {
    if (!std::getenv("GAME_SOAK")) GTEST_SKIP() << "a soak test (GAME_SOAK=1)";
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    std::map<std::string, long> seen;
    const std::string log = RunChild("PAUSE_TO=", seen);
    auto v = [&](const char *name) { return Seen(seen, log, name); };
    // The pinch hitter: both holds came with their notes and the window showed the program's
    // frames; at the next pitch another player stood on the first pitch's batter's figure, of
    // another build (his height scale or his area, height by width, a tenth or more apart).
    ExpectPinchHitter(seen, log);
    EXPECT_EQ(v("pinch_menu_opened"), 1);
    // The fly-in: the movie's lines, and it moves.
    EXPECT_GE(v("flyin_black_lines"), 200) << log;
    EXPECT_GE(v("flyin_later_black_lines"), 200);
    EXPECT_GT(v("flyin_moved"), 5000);
    // The main page over the game, with its "Instant Replay" row once a pitch was thrown.
    EXPECT_GE(v("main_menu_lines"), kMainLinesWithReplay);
    // The replay: the menu gone, the camera's label, another camera with a longer name, the
    // position bar forward one step and back.
    EXPECT_LT(v("replay_menu_lines"), 50);
    EXPECT_GT(v("replay_label_1"), 1000);
    EXPECT_GT(v("replay_label_2"), 1000);
    EXPECT_NE(v("replay_label_width_1"), v("replay_label_width_2"));
    EXPECT_GT(v("replay_camera_changed"), 50000);
    EXPECT_GT(v("replay_step_changed"), 0);
    EXPECT_GT(v("replay_bar_stepped"), v("replay_bar_1"));
    EXPECT_LT(v("replay_bar_back"), v("replay_bar_stepped"));
    // The replay's controls: eight rows of 18 lines at least (fifteen with the manual camera).
    EXPECT_GE(v("replay_legend_lines"), 8 * 18);
    EXPECT_LT(v("replay_legend_hidden_lines"), 50);
    // Escape from the replay brings the menu back.
    EXPECT_GE(v("after_replay_menu_lines"), kMainLinesWithReplay);
    // The crowd volume's bar and figure moved, and nothing outside the menu: the game stands
    // still under it.
    EXPECT_GT(v("options_changed"), 50);
    EXPECT_EQ(v("options_changed_outside_menu"), 0);
    // Closed again: far fewer lines than the page's, the batter's and pitcher's boxes (the
    // overlays' rows, of the same colours and frame) showing for a batter just come up.
    EXPECT_LT(v("resumed_menu_lines"), kMainLinesWithoutReplay / 2);
    // The lineup's ten rows, the longer list of who may come in, and the reliever: the
    // pitcher's row holds another number and name, the rows below it the same.
    EXPECT_GE(v("lineup_menu_lines"), 10 * 16 - 6);
    EXPECT_GT(v("relievers_menu_lines"), v("lineup_menu_lines"));
    EXPECT_GT(v("lineup_reliever_row_changed"), 100);
    // Warming up in the simulation mode: the status of the pitcher under the cursor, not who he
    // is.
    EXPECT_GT(v("warming_row_status_changed"), 20);
    EXPECT_EQ(v("warming_row_name_changed"), 0);
    EXPECT_EQ(v("lineup_other_rows_changed"), 0);
    // Each item was reached with the arrows, the highlight seen on it; the quit page opened
    // on "No" (row 1 under its title).
    for (const char *name : {"replay_selected", "options_selected", "crowd_selected",
                             "game_mode_selected", "roster_selected", "roster_selected_again",
                             "pitcher_selected", "quit_selected", "yes_selected"})
        EXPECT_EQ(v(name), 1) << name;
    EXPECT_EQ(v("quit_opens_on"), 1);
    EXPECT_EQ(v("roster_menu_opened"), 1);
    EXPECT_EQ(v("quit_menu_opened"), 1);
    EXPECT_EQ(v("after_quit_team_select"), 1);
    EXPECT_NE(log.find("exit=0"), std::string::npos);
    if (HasFailure()) std::printf("%s\n", log.c_str());
}

#endif
