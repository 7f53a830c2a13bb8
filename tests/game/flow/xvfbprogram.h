// The real program under Xvfb as an end-to-end test's user sees it: one copy started on a data
// set with the front end's trace on, followed by that trace, pictured from outside (each picture
// kept and described in the log) and driven with keys and the pointer through the X driver.
#pragma once

#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "support/xdriver.h"

#include "xvfbtools.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#if defined(GAME_PROGRAM)

namespace fs = std::filesystem;

inline const char kTitle[] = "Varnoby '98";
inline constexpr int kWidth = 640, kHeight = 480;

using Picture = std::vector<uint32_t>;

inline const auto gStart = std::chrono::steady_clock::now();
inline double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - gStart).count();
}

// ---- colours ---------------------------------------------------------------------------------

// A 5-6-5 pixel as the X screen shows it (each channel's top bits repeated below it).
constexpr uint32_t Shown(uint32_t p) {
    const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

inline int Count(const Picture &p, uint32_t colour) {
    int n = 0;
    for (uint32_t c : p)
        n += c == colour;
    return n;
}

inline int CountIf(const Picture &p, const std::function<bool(int, int, int)> &is) {
    int n = 0;
    for (uint32_t c : p)
        n += is(int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255));
    return n;
}

// Pixels of a colour class in a rectangle of the picture (display pixels; rows outside the
// picture count nothing); -1 when the picture is missing.
inline int CountIn(const Picture &p, int x0, int y0, int x1, int y1,
                   const std::function<bool(int, int, int)> &is) {
    if (p.size() != size_t(kWidth) * kHeight) return -1;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = p[size_t(y) * kWidth + size_t(x)];
            n += is(int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255));
        }
    return n;
}

inline int Green(const Picture &p) {
    return CountIf(p, [](int r, int g, int b) { return g > r + 20 && g > b + 20; });
}

// The picture's most common colours, as text, for the log.
inline std::string TopColours(const Picture &p, int k) {
    std::map<uint32_t, int> counts;
    for (uint32_t c : p)
        ++counts[c];
    std::vector<std::pair<int, uint32_t>> order;
    for (const auto &[c, n] : counts)
        order.push_back({n, c});
    std::sort(order.rbegin(), order.rend());
    std::string text;
    char item[32];
    for (int i = 0; i < k && i < int(order.size()); ++i) {
        std::snprintf(item, sizeof item, " %06x:%d", order[size_t(i)].second,
                      order[size_t(i)].first);
        text += item;
    }
    std::snprintf(item, sizeof item, " (%zu colours)", counts.size());
    return text + item;
}

// ---- the program and its user ----------------------------------------------------------------

// Asks done every hundredth of a second until it answers true or ms milliseconds have passed;
// its last answer.
inline bool Until(const std::function<bool()> &done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        Sleep(10);
    }
    return done();
}

// A key's default wait after it is let go: until the front end has drawn two frames that read it.
// Where a menu strip's pull-down list stands its item (0 the first), in the window's pixels
// (twice the front end's 320 x 240): the list of column `code` on screen `slot`'s strip. Items
// stand from the list's bottom up, the last lowest; the list's left edge is the column's.
inline void MenuItemPlace(int slot, int code, int item, int &x, int &y) {
    const MenuRow &row = gFEMenuRows[FEMENU_FindRow(FEMENU_MenuIdForKey(slot))];
    int column = 0;
    for (int i = 0; i < row.columnCount; ++i)
        if (row.columns[i] == code) column = i;
    const MenuColumnDef *def = FEMENU_FindColumnDef(code);
    int n = 0;
    while (def && n < FEMENU_COLUMNS && def->items[n] != FEMENU_NOITEM)
        ++n;
    x = 2 * (160 + FEMENU_ColumnOffset(row.columnCount, column));
    y = 2 * (FEMENU_LISTBOTTOM - 17 - (n - 1 - item) * FEMENU_LINEHEIGHT);
}

inline constexpr int kDrawn = -1;
// What the window thread and the X server take to show a frame the program has drawn.
inline constexpr int kPresented = 60;
// A bound (ms) on the window thread's taking of a key's press or release sent to it: far beyond
// a loaded machine's, against a window that takes nothing.
inline constexpr int kTaken = 20000;

// One copy of the program on a data set, its standard output (with the front end's trace) in
// a log, driven through its window on the X screen.
struct ProgramCopy {
    fs::path data, log;
    uint64_t window = 0;
    std::string pictures; // where pictures are kept
    std::string run;      // the run's name, a prefix of its pictures' names
    std::string env;      // more settings for the program ("VARNOBY_CLOCK=virtual")
    // How long a key or a pointer move waits at most for the front end's two frames that read
    // it (kDrawn). A walk that stays on front-end screens waits longer than the default, which
    // a game's keys (no front-end frame reads them) wait out in full: on a loaded machine a
    // frame can take longer than that, and a picture taken sooner shows the screen before it.
    int drawnBound = 250;
    // The program's own bound (seconds): it is ended after it, whatever it is doing.
    int bound = 400;
    // Whether the program shows its opening (the legal notices, the intro movie, the logo):
    // off, it starts at the front end's first screen (VARNOBY_OPENING=skip), some 15 s sooner.
    bool opening = false;
    // Kept by the walk, after the settings a copy is made with: where point() last put the
    // pointer.
    int lastPointX = -1, lastPointY = -1;

    // How many lines of the log are line (which ends with its newline).
    int lines(const std::string &line) const {
        const std::string text = said();
        int n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            n += at == 0 || text[at - 1] == '\n';
        return n;
    }
    // The number on the last line that starts with prefix, -1 without one.
    int last(const std::string &prefix) const { return TraceLast(said(), prefix); }
    // How many frames the front end reported drawn after their read had seen at least count
    // input events.
    int drawnSince(int count) const { return TraceDrawnSince(said(), count); }
    // after milliseconds; kDrawn: until the front end has drawn two frames that read every input
    // event the program has taken, and the window has shown them, at most bound milliseconds.
    void settle(int after, int bound) {
        if (after >= 0) {
            Sleep(after);
            return;
        }
        const int taken = inputs();
        if (Until([&] { return drawnSince(taken) >= 2; }, bound)) Sleep(kPresented);
    }

    bool start(const fs::path &runtime) {
        Shell("(cd '" + data.string() + "' && env XDG_RUNTIME_DIR='" + runtime.string() +
              "' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy VARNOBY_FE_TRACE=1 " +
              (opening ? "" : "VARNOBY_OPENING=skip ") + env + " timeout " + std::to_string(bound) +
              " '" GAME_PROGRAM "' > '" + log.string() + "' 2>&1; echo \"exit=$?\" >> '" +
              log.string() + "') &");
        char title[256];
        return WaitFor(
            [&] { return testsupport::xfindwindow(kTitle, window, title, sizeof title); }, 60);
    }
    std::string said() const { return ReadAll(log); }
    // From the start to team select: with the opening shown, the intro cut short with Enter
    // once it plays.
    bool toTeamSelect() {
        if (opening) {
            if (!WaitFor([&] { return said().find("front end: intro\n") != std::string::npos; },
                         90))
                return false;
            Sleep(1000);
            key("Return", 300, 0);
        }
        return reach(2, 1, 90);
    }
    bool ended() const { return said().find("exit=") != std::string::npos; }
    // How many times the front end has entered slot.
    int entered(int slot) const {
        return lines("front end: screen " + std::to_string(slot) + "\n");
    }
    // How many times a screen entered at slot has drawn its first frame, its input reset
    // before it: from then on it takes keys and shows its picture.
    int readied(int slot) const { return lines("front end: ready " + std::to_string(slot) + "\n"); }
    // The program's count of input events its window has taken (keys, characters, pointer
    // moves and buttons), and the count the last frame the front end drew had read; -1 before
    // the first line of each.
    int inputs() const { return last("front end: input "); }
    int drawn() const { return last("front end: drawn "); }
    // How many times a screen entered at slot has had its first frame put on the screen by the
    // window.
    int shown(int slot) const { return lines("front end: shown " + std::to_string(slot) + "\n"); }
    // Waits for the front end's times-th entry of slot, then for its first frame and the window's
    // showing it: a picture taken then is the screen's, however late a loaded machine shows it.
    // A screen that never reports that frame is given 1.5 s.
    bool reach(int slot, int times = 1, double seconds = 60) {
        const bool ok = WaitFor([&] { return entered(slot) >= times; }, seconds);
        std::printf("%s: screen %d %s at %.1f s\n", run.c_str(), slot, ok ? "entered" : "MISSED",
                    Seconds());
        EXPECT_TRUE(ok) << run << ": screen " << slot << " entry " << times << "\n" << said();
        if (!ok) shot("missed_" + std::to_string(slot));
        if (!ok) return ok;
        if (Until([&] { return readied(slot) >= times; }, 20000)) {
            // A bound against a window that shows nothing (20 s: far beyond a loaded machine's
            // frame); the pictures taken after it say what was on the screen.
            const bool onScreen = Until([&] { return shown(slot) >= times; }, 20000);
            std::printf("%s: screen %d ready at %.1f s, %s\n", run.c_str(), slot, Seconds(),
                        onScreen ? "shown" : "NOT SHOWN");
            Sleep(kPresented);
        } else {
            std::printf("%s: screen %d not reported ready\n", run.c_str(), slot);
            Sleep(1500);
        }
        return ok;
    }
    // The program's window as it is now. SDL may replace its first window under the same title
    // after the start, so the window is looked up again before each use: a pointer move or a
    // key sent to the first one never reaches the program.
    uint64_t current() {
        char title[256];
        uint64_t now = 0;
        if (testsupport::xfindwindow(kTitle, now, title, sizeof title)) window = now;
        return window;
    }
    // The window's picture as it is now.
    Picture grab() {
        Picture pixels;
        if (!testsupport::xgrab(current(), kWidth, kHeight, pixels)) pixels.clear();
        return pixels;
    }
    // A picture kept under the run's name (PNG when Pillow is there) and described in the log.
    Picture shot(const std::string &name) {
        Picture p = grab();
        if (p.size() != size_t(kWidth) * kHeight) {
            std::printf("%s: picture %s not taken\n", run.c_str(), name.c_str());
            return p;
        }
        fs::create_directories(pictures);
        WritePicture(p, kWidth, kHeight, fs::path(pictures) / (run + "_" + name + ".ppm"));
        std::printf("%s: picture %s%s\n", run.c_str(), name.c_str(), TopColours(p, 6).c_str());
        return p;
    }
    // The input count of the last frames the window has put on the screen: the second frame that
    // read that many input events ("front end: on screen c"), -1 before the first.
    int inputsOnScreen() const { return last("front end: on screen "); }
    // A picture (as shot) of a frame drawn after every input event the program has taken: taken
    // once the window has put on the screen the second frame that read them all, so that what
    // they changed, and a screen's trace line written as it drew the change, is in it. For a
    // walk that waited for that line: the line comes before the frame reaches the window, and a
    // picture taken at once can be of an older frame. A bound (20 s) against a window that
    // shows nothing; the picture is taken after it all the same, its checks say what it shows.
    Picture shotOnScreen(const std::string &name) {
        const int taken = inputs();
        if (!Until([&] { return inputsOnScreen() >= taken; }, 20000))
            std::printf("%s: the frames that read input %d NOT SHOWN\n", run.c_str(), taken);
        return shot(name);
    }
    // A key pressed, held for held milliseconds once the program has it, and let go. Then after
    // milliseconds pass; by default (kDrawn) until the front end has drawn two frames that read
    // the key, at most drawnBound ms (a game's keys, which no front-end frame reads, wait it out).
    // The window's taking of the press and of the release is waited for (kTaken at most): on a
    // loaded machine it has come more than a second late, and frames that read the events
    // taken before it were counted as having read the key.
    void key(const char *keysym, int held = 120, int after = kDrawn) {
        testsupport::xfocus(current());
        const int before = inputs();
        testsupport::xsendkey(window, keysym, true);
        Until([&] { return inputs() > before; }, kTaken);
        Sleep(held);
        const int pressed = inputs();
        testsupport::xsendkey(window, keysym, false);
        Until([&] { return inputs() > pressed; }, kTaken);
        settle(after, drawnBound);
    }
    // The number a screen's trace shows on its last line under prefix (below 0, nothing lit,
    // counts as 0) brought to want by presses of less or more, one at a time, as a person steps
    // through a list or the tabs watching the screen. A press the front end saw held shorter
    // than its repeat's delay and one period (from the window's taking of its press to that of
    // its release) steps once, or the walk fails: a press lost or counted twice. One seen held
    // longer repeats, as a held key does (on a loaded machine the window took the release of a
    // 60-ms press two seconds after its press), and the walk steps back. True once the trace
    // shows want; false after ten presses.
    bool stepTo(const std::string &prefix, int want, const char *less, const char *more,
                int held = 60) {
        for (int press = 0; press < 10 && last(prefix) != want; ++press) {
            const int from = std::max(last(prefix), 0), step = want > from ? 1 : -1;
            const char *keysym = step > 0 ? more : less;
            const int before = inputs();
            key(keysym, held);
            const std::string text = said();
            const long seen = TraceInputTick(text, inputs()) - TraceInputTick(text, before + 1);
            const int to = last(prefix);
            std::printf("%s: %s from %d to %d, seen held %ld ticks\n", run.c_str(), keysym, from,
                        to, seen);
            if (seen >= 0 && seen < FEPAD_REPEATDELAY + FEPAD_REPEATPERIOD && to != from + step) {
                ADD_FAILURE() << keysym << " seen held " << seen << " ticks stepped " << prefix
                              << from << " to " << to;
                return false;
            }
        }
        return last(prefix) == want;
    }
    // A key pressed and let go at once, both sent together: the window thread takes the two
    // before a frame looks at the keys, as a tap shorter than a frame. Then as key's kDrawn.
    void tap(const char *keysym) {
        testsupport::xfocus(current());
        const int before = inputs();
        testsupport::xsendkey(window, keysym, true);
        testsupport::xsendkey(window, keysym, false);
        Until([&] { return inputs() >= before + 2; }, kTaken);
        settle(kDrawn, drawnBound);
    }
    void keys(const char *keysym, int times) {
        for (int i = 0; i < times; ++i)
            key(keysym);
    }
    // The pointer moved to (x, y) of the window, and two front-end frames drawn that read it
    // (at most drawnBound ms less 50).
    void point(int x, int y) {
        const int before = inputs();
        const auto start = std::chrono::steady_clock::now();
        testsupport::xmovepointer(current(), x, y);
        // A move to a new place is an input the program reads, in time: a click's press must
        // not be counted as read while only the move was (on a loaded machine a frame can come
        // later than 200 ms). A move to where the pointer is sends nothing.
        const bool moved = x != lastPointX || y != lastPointY;
        lastPointX = x;
        lastPointY = y;
        Until([&] { return inputs() > before; }, moved ? 5000 : 200);
        const int spent = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - start)
                                  .count());
        settle(kDrawn, std::max(0, drawnBound - 50 - spent));
    }
    // A press the front end's pad scan sees, held a little, at (x, y) of the window; then after
    // milliseconds once the release is taken (what a click starts, a list scrolled to its row,
    // a box, may take several frames), and at least until two front-end frames have read the
    // release (at most drawnBound ms more). The button is held until a frame has seen the press,
    // at most held ms: a press and release between two frames pass unseen.
    void click(int x, int y, int after = 400, int held = 50) {
        point(x, y);
        const int before = inputs();
        testsupport::xsendbutton(window, x, y, 1, true);
        Until([&] { return inputs() > before; }, 5000);
        // Let go once a frame has seen the press, before the held button's repeat (10 ticks)
        // clicks again: by default at most 50 ms.
        const int pressed = inputs();
        Until([&] { return drawn() >= pressed; }, held);
        testsupport::xsendbutton(window, x, y, 1, false);
        Until([&] { return inputs() > pressed; }, 5000);
        const int released = inputs();
        Sleep(after);
        Until([&] { return drawnSince(released) >= 2; }, drawnBound);
    }
    // A press held as a person holds it: down at (x, y), held ms more once a frame has seen it
    // (a person's click lasts 60 to 200 ms; past 100 the held button's repeat of 10 ticks is
    // due), let go; then as click.
    void hold(int x, int y, int ms = 150, int after = 400) {
        point(x, y);
        const int before = inputs();
        testsupport::xsendbutton(window, x, y, 1, true);
        Until([&] { return inputs() > before; }, 5000);
        const int pressed = inputs();
        Until([&] { return drawn() >= pressed; }, std::max(3000, drawnBound));
        Sleep(ms);
        testsupport::xsendbutton(window, x, y, 1, false);
        Until([&] { return inputs() > pressed; }, 5000);
        const int released = inputs();
        Sleep(after);
        Until([&] { return drawnSince(released) >= 2; }, drawnBound);
    }
    // The menu strip's column of code on the screen whose menu key is screenKey, clicked; then
    // after milliseconds (as click). The press is held until a frame has seen it (at most 3 s:
    // on a loaded machine a frame can take longer than a key's bound, and a press let go before
    // a frame drew goes unseen): with the pointer over the strip a held button does not click
    // again.
    void menu(int screenKey, int code, int after = 400) {
        const MenuRow &row = gFEMenuRows[FEMENU_FindRow(FEMENU_MenuIdForKey(screenKey))];
        int column = -1;
        for (int i = 0; i < row.columnCount; ++i)
            if (row.columns[i] == code) column = i;
        if (column < 0) {
            std::printf("%s: no menu column %d on screen %d\n", run.c_str(), code, screenKey);
            return;
        }
        click(2 * (160 + FEMENU_ColumnOffset(row.columnCount, column)), 2 * 225, after,
              std::max(3000, drawnBound));
    }
    // A column of the strip that opens a pull-down list, clicked until the front end traces the
    // list open ("front end: menu list code"; three clicks at most: a press shorter than a
    // frame of a loaded machine can pass unseen); the keys sent after it step through the list.
    bool menuList(int screenKey, int code) {
        const std::string line = "front end: menu list " + std::to_string(code) + "\n";
        const int before = lines(line);
        for (int attempt = 0; attempt < 3; ++attempt) {
            menu(screenKey, code, 0);
            if (Until([&] { return lines(line) > before; }, 5000)) return true;
            std::printf("%s: the list of column %d not open (attempt %d)\n", run.c_str(), code,
                        attempt);
        }
        ADD_FAILURE() << run << ": the list of column " << code << " never opened";
        return false;
    }
    // How many lines of the log start with prefix.
    int started(const std::string &prefix) const {
        const std::string text = said();
        int n = 0;
        for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1))
            n += at == 0 || text[at - 1] == '\n';
        return n;
    }
    // A screen stepped by keysym, tapped steps times, each tap waited for in the screen's trace
    // (a line starting with step, written as the screen takes the step). Tapped: a key held for
    // a person's 120 ms is held much longer on a loaded machine, where the walk and the X server
    // wait for a processor, and a key the program sees held past the front end's repeat delay
    // steps the screen again (on a screen whose choices go round, three steps look like none).
    // A tap that steps the screen twice or never fails.
    bool tapSteps(const char *keysym, int steps, const std::string &step) {
        for (int i = 0; i < steps; ++i) {
            const int before = started(step);
            tap(keysym);
            // The step is written in the frame that reads the tap (a minute at most, a bound
            // against a program that hangs).
            const bool stepped = Until([&] { return started(step) > before; }, 60000);
            const int taken = started(step) - before;
            if (!stepped || taken != 1) {
                ADD_FAILURE() << run << ": " << keysym << " " << i + 1 << " stepped the screen "
                              << taken << " times\n"
                              << said();
                return false;
            }
        }
        return true;
    }
    // The open pull-down list stepped down by steps, by tapSteps on the list's trace ("front end:
    // menu item i").
    bool listDown(int steps) { return tapSteps("Down", steps, "front end: menu item "); }
    void close() {
        testsupport::xsendclose(current());
        WaitFor([&] { return ended(); }, 30);
    }
};

// The pixels of two pictures that differ in a rectangle (display pixels); -1 when one is
// missing.
inline int Differ(const Picture &a, const Picture &b, int x0, int y0, int x1, int y1) {
    if (a.size() != size_t(kWidth) * kHeight || b.size() != a.size()) return -1;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += a[size_t(y) * kWidth + size_t(x)] != b[size_t(y) * kWidth + size_t(x)];
    return n;
}

#endif
