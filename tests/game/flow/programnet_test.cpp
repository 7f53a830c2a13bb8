// Two copies of the real program meet over each carrier (the loopback network, a null-modem
// cable, two simulated modems in a call), each on a data set the real builder has just written,
// each in its own X server, each driven by its own user through the X driver. Each user first
// saves an exhibition game from team select's LOAD/SAVE (the user's league file) and makes a
// trade on the trade screen by keys alone (Down, Tab, Down, Ctrl). Then one hosts
// a NEW game from team select's menu (or dials), the other JOINs it from the list (or waits for
// the call). Both reach network set-up, step their own clubs by the keys, confirm, arrive at
// choose controller together, leave the play to the computer and confirm: the game starts on
// both and both pitch. Over the network the host names his game "alice" by keys, which the
// joiner's list must show as typed; on network set-up each steps his club by 2 and back by 1
// and the host's 3 opens stadium select, whose park both copies then show; each keyboard plays
// its own side, pitching from the pitch box, to the third inning, with a throw held long, the
// host's Esc while a pitch flies and the joiner's swing: both copies' play traces (the game
// state's hash at every checked frame among them) must be equal, every pitch thrown by a pad,
// and every choosing and throwing press taken once; then the host sends a chat line from the
// pause menu, drawn on both copies and traced there exactly as typed. Then one copy is killed
// outright: the survivor's game must end on the lost link within the link's dead-line, it must be
// back at team select saying "LINK ERROR:", its trade still standing (the network game played
// the stock clubs), end cleanly when asked, and its saved game must read back whole and
// unchanged. Each user follows its copy by the front end's trace of screen entries
// and the hold line of the first pitch, and keeps pictures of its screen (in the artifacts folder,
// or FE_FRAME_DIR).
//
// The copies wait on the real clock for their X servers and for each other.
// RealClock: ProgramOverNetwork
#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "netsim/simmodem.h"
#include "platform/udp.h"
#include "support/dataset.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include "savedgame.h"
#include "xvfbprogram.h"
#include "xvfbtools.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char *Setting(const char *name, const char *otherwise) {
    const char *v = std::getenv(name);
    return v && *v ? v : otherwise;
}

// Milliseconds of the wall clock, which both users share.
long long WallMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The last whole line of a trace that starts with prefix, empty without one.
std::string LastLine(const std::string &text, const std::string &prefix) {
    for (size_t at = text.rfind(prefix); at != std::string::npos;
         at = at ? text.rfind(prefix, at - 1) : std::string::npos) {
        const size_t end = text.find('\n', at);
        if ((at == 0 || text[at - 1] == '\n') && end != std::string::npos)
            return text.substr(at, end - at);
    }
    return "";
}

// ---- one user ---------------------------------------------------------------------------------

// The user of one copy: its program's log and the folder of marks it shares with the other
// user; its keys and clicks go through the copy's driver, which waits on the front end's trace
// (the input events the window took, the frames drawn that read them) rather than on the
// clock: on a loaded machine a frame can come seconds late, and a key or a press let go before
// a frame read it is lost.
struct User {
    std::string role; // "host" or "join"
    std::string kind; // "network", "cable" or "modem"
    fs::path log, marks, shots, grabber;
    mutable ProgramCopy copy; // log and data set as the user's; the window found again each use

    // The copy's window (SDL may replace the first window it makes).
    uint64_t Window() const { return copy.current(); }
    // The screen the copy shows: the last slot of its trace, -1 before the first.
    int Screen() const { return TraceLast(ReadAll(log), "front end: screen "); }
    // How many times the copy has entered a screen.
    int Entries(int screen) const { return copy.entered(screen); }
    // Waits for the copy to show a screen, at most seconds, and then for the screen's first
    // frame (from then on it takes keys) and the window's showing of it; true once it shows.
    bool WaitScreen(int screen, double seconds) const {
        if (!WaitFor([&] { return Screen() == screen; }, seconds)) return false;
        const int times = copy.entered(screen);
        if (Until([&] { return copy.readied(screen) >= times; }, 20000) &&
            Until([&] { return copy.shown(screen) >= times; }, 20000))
            Sleep(kPresented);
        return true;
    }
    // A key pressed as a person presses it: held milliseconds once the window has it, then let
    // go, then until two front-end frames have read the release. It is not held until a frame
    // has read the press: on a loaded machine that frame came a second late, and the front end
    // repeated the key held so long (one Down moved the modem list several rows). A press let go
    // before any frame reads it is still one press (the front end takes it as a tap).
    void Key(const char *keysym, int held = 60) const { copy.key(keysym, held); }
    // A key held as a hand holds it in a game (whose frames the front end's trace does not
    // count): down, held milliseconds, up.
    void Press(const char *keysym, int held = 150) const {
        testsupport::xfocus(copy.current());
        testsupport::xsendkey(copy.window, keysym, true);
        Sleep(held);
        testsupport::xsendkey(copy.window, keysym, false);
    }
    // A press of the left button at a display pixel, let go once a frame has seen it (a box's
    // buttons take a press held past 10 ticks as a second click), two frames that read the
    // release, then the pointer away from the strip.
    void Click(int x, int y) const {
        copy.click(x, y, 0, 5000);
        copy.point(320, 200);
    }
    // Waits at most seconds for the trace's line (ending with its newline) to come more often
    // than it had at before.
    bool WaitLine(const std::string &line, int before, double seconds) const {
        return WaitFor([&] { return copy.lines(line) > before; }, seconds);
    }
    // A mark appears whole: written under another name and renamed into place, so the other
    // copy, which waits for the name, never reads it empty.
    void Mark(const char *what, const std::string &content = "1") const {
        const fs::path path = marks / (role + "_" + what), part = path.string() + ".part";
        std::ofstream(part) << content << "\n";
        fs::rename(part, path);
    }
    bool WaitMark(const std::string &other, const char *what, double seconds) const {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end && !fs::exists(marks / (other + "_" + what)))
            Sleep(50);
        return fs::exists(marks / (other + "_" + what));
    }
    void Shot(const char *name) const {
        const fs::path picture = shots / (role + "_" + kind + "_" + name + ".png");
        Shell("/usr/bin/python3 '" + grabber.string() + "' '" + picture.string() + "'");
    }
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> pixels;
        testsupport::xgrab(Window(), 640, 480, pixels);
        return pixels;
    }
};

// Pixels that differ between two pictures of the window inside a half-resolution rectangle.
int Changed(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b, int x, int y, int w,
            int h) {
    if (a.size() != 640u * 480u || b.size() != a.size()) return -1;
    int n = 0;
    for (int py = 2 * y; py < 2 * (y + h); ++py)
        for (int px = 2 * x; px < 2 * (x + w); ++px)
            n += a[size_t(py) * 640 + size_t(px)] != b[size_t(py) * 640 + size_t(px)];
    return n;
}

// Pixels of a half-resolution rectangle of a colour class: green (the grass, a box's face),
// white (text) or yellow (a label in focus); -1 when the picture is missing.
enum class Colour { Green, White, Yellow };
int ClassIn(const std::vector<uint32_t> &p, int x, int y, int w, int h, Colour colour) {
    if (p.size() != 640u * 480u) return -1;
    int n = 0;
    for (int py = 2 * y; py < 2 * (y + h); ++py)
        for (int px = 2 * x; px < 2 * (x + w); ++px) {
            const uint32_t c = p[size_t(py) * 640 + size_t(px)];
            const int r = int(c >> 16 & 255), g = int(c >> 8 & 255), b = int(c & 255);
            n += colour == Colour::White   ? (r > 200 && g > 200 && b > 200)
                 : colour == Colour::Green ? (g > r + 20 && g > b + 20)
                                           : (r > 200 && g > 150 && b < 120);
        }
    return n;
}
int GreenIn(const std::vector<uint32_t> &p, int x, int y, int w, int h) {
    return ClassIn(p, x, y, w, h, Colour::Green);
}
int WhiteIn(const std::vector<uint32_t> &p, int x, int y, int w, int h) {
    return ClassIn(p, x, y, w, h, Colour::White);
}
int YellowIn(const std::vector<uint32_t> &p, int x, int y, int w, int h) {
    return ClassIn(p, x, y, w, h, Colour::Yellow);
}

// The column of a screen's menu strip that holds the command code, clicked until the front end
// traces the box it opens (line: "front end: box B C\n"; three clicks at most: a press shorter
// than a frame of a loaded machine passes unseen).
bool MenuBox(const User &u, int screen, int code, const std::string &line) {
    const int before = u.copy.lines(line);
    for (int attempt = 0; attempt < 3; ++attempt) {
        u.copy.menu(screen, code, 0);
        if (u.WaitLine(line, before, 5)) return true;
        std::printf("the box of column %d not open (attempt %d)\n", code, attempt);
    }
    return false;
}

// Team select's LOAD/SAVE (command 96): the load/save box opens on its first slot with LOAD in
// focus; Right steps to SAVE, Enter opens the name's entry, the name is typed and Enter asks the
// question, which Enter answers. True once team select has started again after the save.
bool SaveGame(const User &u, const char *name) {
    const int before = u.Entries(FESLOT_TEAMSELECT);
    if (!MenuBox(u, FESLOT_TEAMSELECT, 96, "front end: box 4 96\n")) return false;
    u.Shot("savebox");
    // The buttons' labels (LOAD, SAVE, DELETE, CANCEL at display y 201, 231, 261, 291): the one
    // in focus is yellow. A key held into the repeat steps twice, so the focus is looked at.
    const auto focus = [&] {
        const std::vector<uint32_t> p = u.Pixels();
        for (int row = 0; row < 4; ++row)
            if (YellowIn(p, 210, (201 + 30 * row) / 2 - 4, 40, 8) > 40) return row;
        return -1;
    };
    for (int i = 0, at = focus(); i < 4 && at != 1; ++i, at = focus())
        u.Key(at > 1 ? "Left" : "Right", 60);
    u.Key("Return");
    for (const char *k = name; *k; ++k) {
        const char key[2] = {*k, 0};
        u.Key(key);
    }
    u.Shot("savename");
    u.Key("Return");
    u.Shot("saveask");
    u.Key("Return");
    if (!WaitFor([&] { return u.Entries(FESLOT_TEAMSELECT) > before; }, 30)) return false;
    return u.WaitScreen(FESLOT_TEAMSELECT, 30);
}

// Team select's MANAGER (the strip's column 6) opened and its TRADE PLAYER (the third item)
// pressed, as ChooseGame presses its item. True once the trade screen shows.
bool OpenTrades(const User &u) {
    if (!u.copy.menuList(FESLOT_TEAMSELECT, 6)) return false;
    int x = 0, y = 0;
    MenuItemPlace(FESLOT_TEAMSELECT, 6, 2, x, y);
    u.copy.point(x, y);
    u.copy.hold(x, y, 200);
    u.copy.point(20, 20);
    return u.WaitScreen(FESLOT_TRADE, 30);
}

// The trade screen's right panel (team 0) as its trace last listed it: the cursor and the ids.
int TeamZero(const User &u, std::vector<int> &ids) {
    const std::string line = LastLine(ReadAll(u.log), "front end: trade panel 1 team 0 cursor ");
    ids.clear();
    int cursor = -1;
    if (line.empty() ||
        std::sscanf(line.c_str(), "front end: trade panel 1 team 0 cursor %d", &cursor) != 1)
        return -1;
    std::istringstream rest(line.substr(line.find(':', line.find(" cursor ")) + 1));
    for (int id = 0; rest >> id;)
        ids.push_back(id);
    return cursor;
}

// A trade by keys alone, as a person makes one: Down to the free agents' second player (a
// catcher), Tab to team 0's panel, Down to its second (a catcher too), Ctrl; then Escape back to
// team select. The free agent now on team 0, -1 when no trade was made.
int TradeByKeys(const User &u) {
    if (!OpenTrades(u)) return -1;
    u.Key("Down");
    u.Key("Tab");
    u.Key("Down");
    const std::string made = "front end: trade made 0\n";
    const int before = u.copy.lines(made);
    u.Key("Control_L");
    if (!u.WaitLine(made, before, 20)) return -1;
    u.Shot("trade");
    std::vector<int> ids;
    const int cursor = TeamZero(u, ids);
    u.Key("Escape");
    if (!u.WaitScreen(FESLOT_TEAMSELECT, 30)) return -1;
    return cursor >= 0 && cursor < int(ids.size()) ? ids[size_t(cursor)] : -1;
}

// Whether team 0 lists the player, as the trade screen shows it; back at team select after.
bool OnTeamZero(const User &u, int id) {
    if (!OpenTrades(u)) return false;
    u.Shot("trade_after");
    std::vector<int> ids;
    TeamZero(u, ids);
    u.Key("Escape");
    u.WaitScreen(FESLOT_TEAMSELECT, 30);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// ---- the user's league file --------------------------------------------------------------------

// The save folder's files by name (lower case) and content.
std::map<std::string, std::vector<uint8_t>> SaveFolder(const fs::path &folder) {
    std::map<std::string, std::vector<uint8_t>> files;
    std::error_code e;
    for (const auto &entry : fs::directory_iterator(folder, e)) {
        std::string name = entry.path().filename().string();
        for (char &c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        std::ifstream in(entry.path(), std::ios::binary);
        files[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// Team select: GAME/MODE (the strip's column 5) opened, and its network game (the seventh item)
// or modem game (the eighth) pressed where the list stands it, held as a person holds a click
// (the press acts once: on the list, not on what the choice opens); the pointer then onto the
// title band, off the strip and the next screen's choices.
bool ChooseGame(const User &u, int item) {
    if (!u.copy.menuList(FESLOT_TEAMSELECT, 5)) return false;
    int x = 0, y = 0;
    MenuItemPlace(FESLOT_TEAMSELECT, 5, item, x, y);
    u.copy.point(x, y);
    u.copy.hold(x, y, 200);
    u.copy.point(20, 20);
    return true;
}

// The modem screen: the null modem (the list's first row) for a cable, else the first modem,
// whose caller types the other's number. The joiner waits for the call ("WAIT", the strip's
// command 94), the host then dials ("DIAL", 95): each goes on once its own waiting box is open
// ("front end: box 3 13"), the joiner's marked for the host. True once network set-up shows.
bool CallOver(const User &u) {
    if (!ChooseGame(u, 7) || !u.WaitScreen(FESLOT_MODEM, 30)) {
        std::printf("the modem game went to screen %d\n", u.Screen());
        return false;
    }
    // Down to the first modem; a cable's end comes back Up to the null modem.
    const std::string row = "front end: modem row ";
    if (!u.copy.stepTo(row, 1, "Up", "Down") ||
        (u.kind == "cable" && !u.copy.stepTo(row, 0, "Up", "Down"))) {
        std::printf("the modem list is not at its row\n");
        return false;
    }
    if (u.kind == "modem" && u.role == "host") {
        u.Click(2 * 235, 2 * 75); // the phone number's field
        for (const char *digit : {"5", "5", "5", "1", "2", "3", "4"})
            u.Key(digit);
        u.Shot("number");
        u.Key("Return");
    }
    u.Shot("modem");
    // A failed call is tried again, as a person would: the box that says so ("CONNECTION
    // TIMEOUT." for the waiting side, the dial's failure for the caller) answered with Enter,
    // then WAIT or DIAL again. (On a loaded machine the joiner's open has ended in that box
    // before its modem was ever told to answer.)
    const std::string failed =
        std::string("front end: box 3 ") + (u.role == "host" ? "26" : "27") + "\n";
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (u.role == "host" && !u.WaitMark("join", "waiting", 300)) return false;
        const int failures = u.copy.lines(failed);
        if (!MenuBox(u, FESLOT_MODEM, u.role == "host" ? 95 : 94, "front end: box 3 13\n"))
            return false;
        // A cable's end waits as soon as its box is open; a modem's once the test has seen it
        // told to answer (the test marks it then: a call that comes sooner rings out unanswered).
        if (u.role == "join" && u.kind != "modem") u.Mark("waiting");
        u.Shot(u.role == "host" ? "dialling" : "waiting");
        WaitFor([&] { return u.Screen() == FESLOT_NETWORK || u.copy.lines(failed) > failures; },
                150);
        if (u.Screen() == FESLOT_NETWORK) return u.WaitScreen(FESLOT_NETWORK, 30);
        if (u.copy.lines(failed) <= failures) return false;
        std::printf("call attempt %d failed: %s", attempt, failed.c_str());
        u.Key("Return"); // the box's OK
    }
    return false;
}

// Team select's network game, then "NEW" and a name, or "JOIN" and the first game listed.
// True once network set-up shows.
bool OpenTheGame(const User &u) {
    if (u.kind != "network") return CallOver(u);
    if (u.role == "host") {
        if (!ChooseGame(u, 6)) return false;
        u.Key("Return"); // "NEW"
        // The game's name, by presses of 60 to 200 ms.
        int held = 60;
        for (const char *key : {"a", "l", "i", "c", "e"}) {
            u.Key(key, held);
            held += 35;
        }
        u.Shot("newname");
        u.Mark("hosting");
        u.Key("Return");
        return u.WaitScreen(FESLOT_NETWORK, 120);
    }
    // The joiner plays the box and the list by the keys alone, as a person at the keyboard: a
    // Right of 60 to 100 ms takes the box to "JOIN" (its trace says where the focus stands) and
    // Enter opens the list. While the host's game is not listed yet (its advertisement not
    // heard), Escape closes the list and the box is opened again; once the list shows it, one
    // Down marks it and Enter joins it, at the first try.
    const std::string asked = "front end: box 3 12\n", listed = "front end: games [alice]";
    for (int attempt = 0; attempt < 6; ++attempt) {
        const int boxes = u.copy.lines(asked);
        if (!ChooseGame(u, 6) || !u.WaitLine(asked, boxes, 10)) {
            ADD_FAILURE() << "the network box did not open";
            return false;
        }
        const int held = 60 + 20 * (attempt % 3);
        u.Key("Right", held); // "JOIN"
        const std::string focus = LastLine(ReadAll(u.log), "front end: box focus ");
        std::printf("Right held %d ms: %s\n", held, focus.c_str());
        EXPECT_EQ(focus, "front end: box focus 1") << "a Right of " << held << " ms on JOIN";
        u.Shot("joinbox");
        u.Key("Return");
        WaitFor([&] { return !LastLine(ReadAll(u.log), "front end: games ").empty(); }, 10);
        const std::string list = LastLine(ReadAll(u.log), "front end: games ");
        std::printf("join list: %s\n", list.c_str());
        if (list.rfind(listed, 0) != 0) {
            std::printf("join attempt %d found no game\n", attempt);
            u.Key("Escape");
            if (!u.WaitScreen(FESLOT_TEAMSELECT, 5) && u.Screen() != FESLOT_TEAMSELECT)
                return false;
            Sleep(1000); // a person's wait before he looks again
            continue;
        }
        u.Shot("joinlist");
        const int marked = u.copy.lines("front end: join row 0\n");
        u.Key("Down");
        EXPECT_TRUE(u.WaitLine("front end: join row 0\n", marked, 10)) << "Down marks the game";
        EXPECT_EQ(LastLine(ReadAll(u.log), "front end: join row "), "front end: join row 0");
        u.Shot("joinmarked");
        u.Key("Return");
        const bool joined = u.WaitScreen(FESLOT_NETWORK, 60);
        EXPECT_TRUE(joined) << "Enter on the marked game joins it";
        return joined;
    }
    return false;
}

// The copy's play trace ("game:" lines) so far.
std::vector<std::string> GameLines(const fs::path &log) {
    std::vector<std::string> out;
    const std::string text = ReadAll(log);
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        if (text.compare(at, 6, "game: ") == 0) out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The pause menu's lines of the copy's trace.
std::vector<std::string> PauseLines(const fs::path &log) {
    std::vector<std::string> out;
    for (std::string &line : GameLines(log))
        if (line.rfind("game: pause ", 0) == 0) out.push_back(std::move(line));
    return out;
}

// The trace up to the first pitch of the top of the third inning: four changes of sides (empty
// while it has not come).
std::vector<std::string> ToThirdInning(const std::vector<std::string> &lines) {
    bool third = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("game: count 3 1 ", 0) == 0) third = true;
        if (third && lines[i].rfind("game: pitch ", 0) == 0 &&
            lines[i].rfind("game: pitch box", 0) != 0)
            return std::vector<std::string>(lines.begin(), lines.begin() + long(i) + 1);
    }
    return {};
}

// What one keyboard pressed and what its game took.
struct KeysPlayed {
    int choosePresses = 0, chosen = 0; // the pitch box's choice
    int throwPresses = 0, thrown = 0;  // the throw
    int longThrows = 0;                // throws held 700 ms
    int swingPresses = 0;              // the batter's Ctrl while the ball flew
    bool escapeInFlight = false;       // the host's Esc while his pitch flew, the menu closed
    bool failed = false;
};

// Each keyboard plays its own side, as two persons at two keyboards do: it pitches every pitch
// of its side's half-innings from the pitch box (Ctrl, or Alt for a pitcher without the plain
// pitch, chooses; Ctrl throws it to the middle, every third throw held 700 ms through the
// wind-up) and takes the pitches at bat, until the top of the third inning has its first pitch.
// On the host's second pitch he presses Esc while the ball flies (the pause menu opens on both
// copies, and he closes it), and the joiner swings as the ball leaves the hand, again at the
// next pitches until the game has taken a swing of his. A press the game did not take
// within 15 s is pressed again and counted: each press must come once.
// side: the side this copy's keyboard plays (the host's home 0, the joiner's visitors 1).
KeysPlayed PlayToThirdInning(const User &u, int side, double seconds) {
    KeysPlayed p;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    const auto waitFor = [&](const char *prefix, size_t from, double bound) {
        size_t found = 0;
        const bool came = WaitFor(
            [&] {
                const std::vector<std::string> now = GameLines(u.log);
                for (size_t i = from; i < now.size(); ++i)
                    if (now[i].rfind(prefix, 0) == 0 && now[i] != "game: chosen 13" &&
                        now[i].rfind("game: pitch box", 0) != 0) {
                        found = i;
                        return true;
                    }
                return false;
            },
            bound);
        return came ? found + 1 : 0;
    };
    size_t seen = 0;
    int batting = -1, flights = 0;
    bool swung = false;
    while (Clock::now() < end) {
        const std::vector<std::string> lines = GameLines(u.log);
        if (!ToThirdInning(lines).empty()) return p;
        for (; seen < lines.size(); ++seen) {
            const std::string &line = lines[seen];
            int inning = 0, bat = 0;
            if (std::sscanf(line.c_str(), "game: count %d %d", &inning, &bat) == 2) batting = bat;
            if (line.rfind("game: swing by pad", 0) == 0 && batting == side) swung = true;
            if (line.rfind("game: ball in flight", 0) == 0 && batting == side) {
                ++flights;
                // The batter's swing as the ball leaves the hand, from the other's second pitch
                // (the one he presses Esc on) on.
                if (side == 1 && flights >= 2 && !swung) {
                    u.Press("Control_L", 100);
                    ++p.swingPresses;
                }
            }
            if (line.rfind("game: pitch box", 0) != 0 || batting < 0 || batting == side) continue;
            // This keyboard's pitcher: choose, then throw.
            const std::string rated = line.substr(std::strlen("game: pitch box")) + " ";
            const char *choose = rated.find(" 0 ") != std::string::npos ? "Control_L" : "Alt_L";
            size_t chosen = 0;
            for (int tries = 0; tries < 3 && !chosen; ++tries) {
                u.Press(choose);
                ++p.choosePresses;
                chosen = waitFor("game: chosen ", seen + 1, 15);
            }
            if (!chosen) {
                p.failed = true;
                break;
            }
            ++p.chosen;
            Sleep(600); // a hand's pause between the choice and the throw
            const int held = p.throwPresses % 3 == 2 ? 700 : 150;
            size_t went = 0;
            for (int tries = 0; tries < 3 && !went; ++tries) {
                u.Press("Control_L", held);
                ++p.throwPresses;
                p.longThrows += held >= 600;
                went = waitFor("game: pitch ", chosen, 15);
            }
            if (!went) {
                p.failed = true;
                break;
            }
            ++p.thrown;
            seen = went;
            if (side == 0 && p.thrown == 2) {
                // Esc while this pitch flies; the menu closed again once it shows.
                const size_t flying = waitFor("game: ball in flight", went, 30);
                u.Press("Escape");
                const size_t opened = flying ? waitFor("game: pause ", flying, 30) : 0;
                if (!opened) {
                    p.failed = true;
                    break;
                }
                // In flight: the menu opened before the pitch was called.
                const std::vector<std::string> now = GameLines(u.log);
                bool called = false;
                for (size_t i = flying; i + 1 < opened; ++i)
                    called = called || now[i].rfind("game: count ", 0) == 0;
                Sleep(400);
                u.Press("Escape");
                const bool closed = WaitFor(
                    [&] {
                        const std::vector<std::string> pause = PauseLines(u.log);
                        return !pause.empty() && pause.back().find(" closed") != std::string::npos;
                    },
                    30);
                p.escapeInFlight = closed && !called;
            }
            break;
        }
        if (p.failed) return p;
        Sleep(50);
    }
    p.failed = true;
    return p;
}

// White pixels of the chat page's lines (the history from a quarter down, at an eighth across).
int ChatInk(const std::vector<uint32_t> &p) {
    int n = 0;
    if (p.size() < 640u * 480u) return -1;
    for (int y = 116; y < 176; ++y)
        for (int x = 80; x < 420; ++x)
            n += (p[size_t(y) * 640 + size_t(x)] & 0xFFFFFF) == 0xFFFFFF;
    return n;
}

// Both keyboards play to the third inning (each copy writes its trace of it to its marks, and
// says what its keyboard pressed and what the game took); then the host opens the pause menu,
// its Chat page, types a line and sends it, and each copy says how much of the chat page's lines
// it shows before and after, and which chat lines its trace has.
void PlayAndChat(const User &u, const std::string &other) {
    const int side = u.role == "host" ? 0 : 1;
    const KeysPlayed p = PlayToThirdInning(u, side, 1100);
    std::printf("keyboard pitched %d pitches at %lld\n", p.thrown, WallMillis());
    std::printf("presses: choose %d chosen %d throw %d thrown %d long %d swing %d escape %d\n",
                p.choosePresses, p.chosen, p.throwPresses, p.thrown, p.longThrows, p.swingPresses,
                p.escapeInFlight ? 1 : 0);
    ASSERT_FALSE(p.failed) << ReadAll(u.log);
    ASSERT_GT(p.thrown, 0) << ReadAll(u.log);
    std::string trace;
    for (const std::string &line : ToThirdInning(GameLines(u.log)))
        trace += line + "\n";
    u.Mark("trace", trace);
    u.Mark("played");
    ASSERT_TRUE(u.WaitMark(other, "played", 300));
    u.Shot("third_inning");
    // The pause menu's trace ("game: pause FRAME PAGE: ITEM") says where it stands.
    const auto shows = [&](const char *what) {
        return WaitFor(
            [&] {
                const std::vector<std::string> pause = PauseLines(u.log);
                return !pause.empty() && pause.back().find(what) != std::string::npos;
            },
            60);
    };
    if (u.role == "host") {
        u.Press("Escape"); // the pause menu, on both copies
        EXPECT_TRUE(shows(" menu: Instant Replay"));
        Sleep(300);
        u.Press("Down"); // from "Instant Replay" to "Chat"
        EXPECT_TRUE(shows(" menu: Chat"));
        Sleep(500);
        u.Press("Return");
        EXPECT_TRUE(shows(" Chat: "));
        Sleep(500);
    } else {
        ASSERT_TRUE(u.WaitMark(other, "chatopen", 60));
        Sleep(500);
    }
    const int before = ChatInk(u.Pixels());
    u.Shot("chat_open");
    if (u.role == "host") {
        u.Mark("chatopen");
        // Presses of 60 to 200 ms, each a letter once.
        int held = 60;
        for (const char *key : {"g", "o", "space", "b", "a", "t", "t", "e", "r"}) {
            u.Press(key, held);
            held = held >= 200 ? 60 : held + 35;
            Sleep(80);
        }
        u.Press("Return", 80);
        u.Mark("chatted");
    } else {
        ASSERT_TRUE(u.WaitMark(other, "chatted", 60));
    }
    int after = before;
    WaitFor(
        [&] {
            after = ChatInk(u.Pixels());
            return after > before + 150;
        },
        10);
    u.Shot("chat_sent");
    std::printf("chat lines drawn: %d before, %d after\n", before, after);
    WaitFor([&] { return ReadAll(u.log).find("game: chat ") != std::string::npos; }, 30);
    for (const std::string &line : GameLines(u.log))
        if (line.rfind("game: chat ", 0) == 0) std::printf("chat traced: %s\n", line.c_str());
    // The menu's way to the chat page, frame by frame, for the two copies' compare.
    // (From the menu's last closing before: the Esc in flight opened and closed it once.)
    std::string pause;
    for (const std::string &line : PauseLines(u.log)) {
        pause += line + "\n";
        if (line.find(" closed") != std::string::npos) pause.clear();
        if (line.find(" Chat: ") != std::string::npos) break;
    }
    u.Mark("pause", pause);
    u.Mark("chatseen");
    ASSERT_TRUE(u.WaitMark(other, "chatseen", 60));
    if (u.role == "host") {
        u.Press("Escape"); // out of the chat
        Sleep(800);
        u.Press("Escape"); // the menu closed on both
    }
}

} // namespace

// Run by the test below inside Xvfb, once for each copy.
TEST(ProgramOverNetwork, DISABLED_User) {
    setbuf(stdout, nullptr);
    User u;
    u.role = Setting("PROGNET_ROLE", "host");
    u.kind = Setting("PROGNET_KIND", "network");
    const std::string other = u.role == "host" ? "join" : "host";
    const fs::path data = Setting("PROGNET_DATA", "");
    u.marks = Setting("PROGNET_MARKS", "");
    u.shots = Setting("PROGNET_SHOTS", "");
    u.log = data / "program.log";
    u.grabber = data / "grab.py";
    u.copy.data = data;
    u.copy.log = u.log;
    u.copy.pictures = u.shots.string();
    u.copy.run = u.role + "_" + u.kind;
    const bool play = Setting("PROGNET_PLAY", "")[0] == '1';
    // Every key goes to a front-end screen: it waits for the frames that read it, however late.
    u.copy.drawnBound = 10000;
    std::ofstream(u.grabber) << kXvfbGrabber;
    const fs::path runtime = data / "runtime";
    fs::create_directories(runtime);
    // The copy's process id: the shell that writes it becomes the program.
    const fs::path pid = data / "program.pid";
    Shell("(cd '" + data.string() + "' && env XDG_RUNTIME_DIR='" + runtime.string() +
          "' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy VARNOBY_SCALE=1 VARNOBY_OPENING=skip "
          "VARNOBY_FE_TRACE=1 "
          "VARNOBY_NET_BROADCAST=127.255.255.255 VARNOBY_NET_ADVERTISE=" +
          Setting("PROGNET_ADVERTISE", "1106") + " VARNOBY_SERIAL0='" +
          Setting("PROGNET_SERIAL", "/dev/null") + "' VARNOBY_HOLD=firstpitch timeout " +
          std::string(play ? "1550" : "400") +
          " sh -c 'echo $$ > \"$1\"; exec \"$0\"' '" GAME_PROGRAM "' '" + pid.string() + "' > '" +
          u.log.string() + "' 2>&1; echo \"exit=$?\" >> '" + u.log.string() + "') &");
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    // However the script ends, the copy is asked to close before its X server goes.
    struct Closer {
        const User &u;
        ~Closer() {
            if (ReadAll(u.log).find("exit=") != std::string::npos) return;
            testsupport::xsendclose(u.Window());
            for (int i = 0; i < 100 && ReadAll(u.log).find("exit=") == std::string::npos; ++i)
                Sleep(100);
        }
    } closer{u};
    ASSERT_TRUE(u.WaitScreen(FESLOT_TEAMSELECT, 90)) << ReadAll(u.log);
    ASSERT_NE(u.Window(), 0u);
    testsupport::xfocus(u.Window());
    u.Shot("teamselect");
    // The user's league file: an exhibition game saved in the first slot, read back at once.
    ASSERT_TRUE(SaveGame(u, "kept")) << ReadAll(u.log);
    const fs::path saves = data / "save";
    const auto saved = SaveFolder(saves);
    ASSERT_EQ(saved.count("exhi01.sav"), 1u) << "no saved game";
    EXPECT_EQ(SavedGameFault(saved.at("exhi01.sav"), 3, "kept"), "") << "an exhibition saved";
    std::printf("saved game read back: %zu files in the save folder\n", saved.size());
    // The user's league in the program: a trade of his, made by keys before the network game.
    const int traded = TradeByKeys(u);
    ASSERT_GE(traded, 0) << "no trade made: " << ReadAll(u.log);
    std::printf("traded player %d to team 0\n", traded);
    if (u.role == "join" && u.kind == "network") {
        ASSERT_TRUE(u.WaitMark(other, "hosting", 60));
    }
    ASSERT_TRUE(OpenTheGame(u)) << ReadAll(u.log);
    std::printf("network set-up at %lld\n", WallMillis());

    // Each steps its own club with its arrow (the page keys are team select's alone); the
    // exchange shows it on both.
    Sleep(1500);
    u.Shot("netsetup");
    const std::vector<uint32_t> before = u.Pixels();
    // Neither steps before both have their picture from before.
    u.Mark("seen");
    ASSERT_TRUE(u.WaitMark(other, "seen", 30));
    // The keyboard's Right: the host's (home) club at y 175, the joiner's (visitors) at 99.
    u.Key("Right");
    u.Mark("picked");
    ASSERT_TRUE(u.WaitMark(other, "picked", 30));
    // Until both steps show here (the other's comes over the link).
    std::vector<uint32_t> after;
    WaitFor(
        [&] {
            after = u.Pixels();
            return Changed(before, after, 30, 175, 100, 13) > 20 &&
                   Changed(before, after, 30, 99, 100, 13) > 20;
        },
        30);
    u.Shot("netsetup_picked");
    std::printf("home club changed %d visiting club changed %d\n",
                Changed(before, after, 30, 175, 100, 13), Changed(before, after, 30, 99, 100, 13));

    // The keys 2 and 1 step this copy's club on and back; the host's 3 opens stadium select,
    // where Down goes to another park and Enter takes it, on both copies. The screen's trace
    // ("front end: network clubs HOME VISITORS stadium PARK") says what each copy shows.
    const int own = u.role == "host" ? 0 : 1;
    const auto shown = [&] {
        int c[3] = {-1, -1, -1};
        std::sscanf(LastLine(ReadAll(u.log), "front end: network clubs ").c_str(),
                    "front end: network clubs %d %d stadium %d", &c[0], &c[1], &c[2]);
        return std::vector<int>(c, c + 3);
    };
    // A key's steps (this copy's club as each frame after it traced it) and how long the
    // program saw it held: the ticks from the window's first event of it to its last.
    const auto stepBy = [&](const char *key, int &steps, long &ticks) {
        const std::string before = ReadAll(u.log);
        const int events = u.copy.inputs();
        const int was = shown()[size_t(own)];
        u.Key(key, 80);
        WaitFor([&] { return shown()[size_t(own)] != was; }, 30);
        u.copy.settle(kDrawn, u.copy.drawnBound);
        const std::string said = ReadAll(u.log);
        steps = 0;
        int at = was;
        const std::string prefix = "front end: network clubs ";
        for (size_t i = said.find(prefix, before.size()); i != std::string::npos;
             i = said.find(prefix, i + 1)) {
            int c[3] = {-1, -1, -1};
            std::sscanf(said.c_str() + i, "front end: network clubs %d %d stadium %d", &c[0], &c[1],
                        &c[2]);
            steps += c[own] != at;
            at = c[own];
        }
        const long down = TraceInputTick(said, events + 1),
                   up = TraceInputTick(said, u.copy.inputs());
        ticks = down >= 0 && up >= down ? up - down : -1;
    };
    const int start = shown()[size_t(own)];
    int steps[2] = {0, 0};
    long held[2] = {-1, -1};
    stepBy("2", steps[0], held[0]);
    const int stepped = shown()[size_t(own)];
    stepBy("1", steps[1], held[1]);
    std::printf("keys 2 and 1: club %d, %d, %d, steps %d %d, held %ld %ld ticks\n", start, stepped,
                shown()[size_t(own)], steps[0], steps[1], held[0], held[1]);
    u.Mark("stepped");
    ASSERT_TRUE(u.WaitMark(other, "stepped", 60));
    if (u.role == "host") {
        const int park = shown()[2];
        const int entries = u.Entries(FESLOT_STADIUMSELECT);
        u.Key("3");
        const bool opened =
            u.WaitScreen(FESLOT_STADIUMSELECT, 30) && u.Entries(FESLOT_STADIUMSELECT) > entries;
        u.Shot("stadiumselect");
        u.Key("Down");
        u.Key("Return");
        ASSERT_TRUE(u.WaitScreen(FESLOT_NETWORK, 60)) << ReadAll(u.log);
        WaitFor([&] { return shown()[2] != park; }, 10);
        std::printf("key 3: stadium select %s, park %d, then %d\n",
                    opened ? "opened" : "not opened", park, shown()[2]);
        u.Mark("parked", std::to_string(shown()[2]));
    } else {
        ASSERT_TRUE(u.WaitMark(other, "parked", 120));
        const int park = std::atoi(ReadAll(u.marks / "host_parked").c_str());
        WaitFor([&] { return shown()[2] == park; }, 30);
        std::printf("the host's park %d shown here as %d\n", park, shown()[2]);
    }
    u.Shot("netsetup_keys");

    // Both confirm; choose controller follows on both once both have.
    u.Key("Return");
    const bool arrived = u.WaitScreen(FESLOT_CHOOSECONTROLLER, 30);
    std::printf("choose controller %s at %lld\n", arrived ? "shown" : "not shown", WallMillis());
    ASSERT_TRUE(arrived) << ReadAll(u.log);
    u.Mark("arrived");
    Sleep(1500);
    u.Shot("choosectrl");
    ASSERT_TRUE(u.WaitMark(other, "arrived", 30));

    // Each takes its keyboard off its side (the host's plays home: left; the joiner's the
    // visitors: right), so the computer plays both sides, and confirms: the game starts on both
    // and each says when its first pitch is in the air. Over the network each keyboard plays
    // its own side instead, through two changes of sides, and the host then chats.
    if (!play) {
        u.Key(u.role == "host" ? "Left" : "Right", 60);
        Sleep(300);
        u.Shot("choosectrl_off");
    }
    u.Key("Return");
    if (play) {
        PlayAndChat(u, other);
        if (::testing::Test::HasFatalFailure()) return;
    }
    const bool pitched =
        WaitFor([&] { return ReadAll(u.log).find("hold firstpitch ") != std::string::npos; }, 150);
    std::printf("first pitch %s at %lld\n", pitched ? "thrown" : "not thrown", WallMillis());
    const std::vector<uint32_t> pitch = u.Pixels();
    u.Shot("firstpitch");
    ASSERT_TRUE(pitched) << ReadAll(u.log);
    // The park on the screen: grass over a fifth of the picture.
    const int grass = GreenIn(pitch, 0, 0, 320, 240);
    std::printf("grass at the first pitch: %d pixels\n", grass);
    EXPECT_GT(grass, 60000);
    u.Mark("pitched");
    ASSERT_TRUE(u.WaitMark(other, "pitched", 120));

    // One copy is killed outright, mid-game, and notes when.
    const std::string victim = Setting("PROGNET_KILL", "join");
    if (u.role == victim) {
        const std::string killed = std::to_string(WallMillis());
        Shell("kill -KILL $(cat '" + pid.string() + "')");
        u.Mark("killed", killed);
        std::printf("killed at %s\n", killed.c_str());
        WaitFor([&] { return ReadAll(u.log).find("exit=") != std::string::npos; }, 10);
        std::printf("program log:\n%s\n", ReadAll(u.log).c_str());
        return;
    }
    // The survivor: its game ends on the lost link within the dead-line of the kill, and it is
    // back at team select with the link-error box over it.
    const int teams = u.Entries(FESLOT_TEAMSELECT);
    ASSERT_TRUE(u.WaitMark(other, "killed", 60));
    const long long killed = std::atoll(ReadAll(u.marks / (other + "_killed")).c_str());
    ASSERT_GT(killed, 0) << "the kill's time is not in its mark";
    long long lostAt = -1, backAt = -1;
    WaitFor(
        [&] {
            if (lostAt < 0 && ReadAll(u.log).find("game: link lost ") != std::string::npos)
                lostAt = WallMillis();
            if (backAt < 0 && u.Entries(FESLOT_TEAMSELECT) > teams) backAt = WallMillis();
            return lostAt >= 0 && backAt >= 0;
        },
        60);
    ASSERT_GE(lostAt, 0) << ReadAll(u.log);
    ASSERT_GE(backAt, 0) << ReadAll(u.log);
    std::printf("link lost %lld ms after the kill\n", lostAt - killed);
    // The link's own measure: the ticks from the last frame heard to the failure.
    int silent = -1;
    const std::string said = ReadAll(u.log);
    const size_t lost = said.find("game: link lost ");
    if (lost != std::string::npos) std::sscanf(said.c_str() + lost, "game: link lost %d", &silent);
    std::printf("link failed %d ticks after the last frame heard\n", silent);
    std::printf("back at team select %lld ms after the kill\n", backAt - killed);
    // Team select's first frame, then the box over it.
    u.WaitScreen(FESLOT_TEAMSELECT, 30);
    std::vector<uint32_t> box;
    WaitFor(
        [&] {
            box = u.Pixels();
            return GreenIn(box, 85, 92, 150, 55) > 25000 && WhiteIn(box, 85, 92, 150, 55) > 1200;
        },
        30);
    u.Shot("linkerror");
    // The message box ("LINK ERROR:" over "REMOTE SYSTEM DISCONNECTED." and OK), half-resolution
    // 82 to 238 across, 87 to 153 down: inside, its green face and its white lines of text.
    const int face = GreenIn(box, 85, 92, 150, 55), text = WhiteIn(box, 85, 92, 150, 55);
    std::printf("link error box: face %d, text %d pixels\n", face, text);
    EXPECT_GT(face, 25000) << "no box";
    EXPECT_GT(text, 1200) << "no message";
    // Enter answers it; team select stays and takes the keys again.
    u.Key("Return");
    std::vector<uint32_t> closed;
    WaitFor(
        [&] {
            closed = u.Pixels();
            return GreenIn(closed, 85, 92, 150, 55) < 2000;
        },
        30);
    u.Shot("linkerror_closed");
    const int left = GreenIn(closed, 85, 92, 150, 55);
    std::printf("box closed: face %d pixels left\n", left);
    EXPECT_LT(left, 2000) << "the box stays";
    EXPECT_EQ(u.Screen(), FESLOT_TEAMSELECT);
    // The network game played the stock clubs; the user's own league is his again, his trade
    // standing.
    std::printf("league after the kill: %s\n",
                OnTeamZero(u, traded) ? "the trade stands" : "the trade is GONE");
    testsupport::xsendclose(u.Window());
    testsupport::xdriverclose();
    for (int i = 0; i < 300 && ReadAll(u.log).find("exit=") == std::string::npos; ++i)
        Sleep(100);
    std::printf("program log:\n%s\n", ReadAll(u.log).c_str());
    EXPECT_NE(ReadAll(u.log).find("exit=0"), std::string::npos) << "the survivor ends cleanly";
    // The user's league file read back after the program's end: unchanged, and nothing else
    // (no half-written file) beside it.
    const auto kept = SaveFolder(saves);
    EXPECT_EQ(kept.size(), saved.size());
    ASSERT_EQ(kept.count("exhi01.sav"), 1u) << "the saved game is gone";
    EXPECT_EQ(SavedGameFault(kept.at("exhi01.sav"), 3, "kept"), "");
    EXPECT_TRUE(kept.at("exhi01.sav") == saved.at("exhi01.sav")) << "the saved game changed";
    std::printf("saved game after the kill: %s\n",
                kept == saved && SavedGameFault(kept.at("exhi01.sav"), 3, "kept").empty()
                    ? "whole and unchanged"
                    : "CHANGED");
}

namespace {

// The link's dead-line (1,500 ticks after the last frame heard, which comes a few ticks before
// the kill), what its receiving thread may take beyond it to stamp the failure (its passes come
// late on a loaded machine), and what the survivor may take after the kill to close the link
// and start team select again (a modem's hang-up, its guard times and commands, runs on the main
// thread as team select starts: 7 s of it measured).
constexpr int kDeadLineTicks = 1500, kLostAllowanceTicks = 100;
constexpr long long kDeadLineMs = 15000, kBackAllowanceMs = 15000;

// Runs the two users, each on its own X server, over a carrier (each copy's serial port 0
// given for a cable or a modem), the victim's copy killed once both have pitched, and checks
// that the copies met, played, and that the survivor said so in time and kept its saved game.
// answering, for modems: true once the joiner's modem has been told to answer, when the joiner
// is marked waiting and the host may dial.
void MeetOver(const char *kind, const std::string &hostSerial, const std::string &joinSerial,
              const std::string &victim, const std::function<bool()> &answering = nullptr) {
    if (const std::string why = testsupport::xvfbunavailable(true); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    // Over the network each keyboard plays its side through two changes of sides, and they chat.
    const bool play = std::string(kind) == "network";
    const fs::path base =
        fs::temp_directory_path() / ("prognet_" + std::to_string(std::random_device{}()));
    const fs::path marks = base / "marks";
    fs::create_directories(marks);
    const char *keep = std::getenv("FE_FRAME_DIR");
    const fs::path shots = keep ? fs::path(keep) : fs::current_path() / "artifacts";
    fs::create_directories(shots);
    // Each copy its own data set (and so its own save folder and lock), its install file naming
    // its own folders.
    const fs::path hostData = base / "host", joinData = base / "join";
    for (const fs::path &copy : {hostData, joinData}) {
        const std::string written = testsupport::copydataset(GAME_MKDATA, copy.string());
        ASSERT_EQ(written, "");
    }
    // Its paths count from its own folder: no copy reads or writes another's files.
    ASSERT_EQ(ReadAll(joinData / "install.dat").find("PATH: /"), std::string::npos);
    plat::UdpSocket *s = plat::udpopen(0, false, nullptr);
    const std::string advertise = std::to_string(plat::udpport(s));
    plat::udpclose(s);

    const std::string self = fs::read_symlink("/proc/self/exe").string();
    auto run = [&](const std::string &role, const std::string &serial) {
        const fs::path out = base / (role + ".log");
        Shell("PROGNET_ROLE=" + role + " PROGNET_KIND=" + kind + " PROGNET_DATA='" +
              (base / role).string() + "' PROGNET_MARKS='" + marks.string() + "' PROGNET_SHOTS='" +
              shots.string() + "' PROGNET_ADVERTISE=" + advertise + " PROGNET_SERIAL='" + serial +
              "' PROGNET_KILL=" + victim + " PROGNET_PLAY=" + (play ? "1" : "0") +
              " timeout -s KILL " + (play ? "1650" : "500") +
              " xvfb-run -a -s '-screen 0 1024x768x24' '" + self +
              "' --gtest_also_run_disabled_tests --gtest_filter=ProgramOverNetwork.DISABLED_User "
              "> '" +
              out.string() + "' 2>&1; echo \"user exit=$?\" >> '" + out.string() + "'");
    };
    std::thread host(run, "host", hostSerial);
    // xvfb-run -a takes the first free server number: the second starts once the first has one
    // (its user has started the program on it).
    WaitFor([&] { return fs::exists(hostData / "program.log"); }, 120);
    std::thread joiner(run, "join", joinSerial);
    if (answering) {
        WaitFor(answering, 400);
        std::ofstream(marks / "join_waiting.part") << "1\n";
        fs::rename(marks / "join_waiting.part", marks / "join_waiting");
    }
    host.join();
    joiner.join();

    long long arrived[2] = {0, 0};
    int r = 0;
    for (const char *role : {"host", "join"}) {
        SCOPED_TRACE(role);
        const std::string log = ReadAll(base / (std::string(role) + ".log"));
        // The program's own trace: team select, network set-up, choose controller.
        const size_t t = log.find("front end: screen 2\n");
        const size_t n = log.find("front end: screen 9\n", t == std::string::npos ? 0 : t);
        EXPECT_NE(t, std::string::npos) << log;
        EXPECT_NE(n, std::string::npos) << log;
        EXPECT_NE(log.find("front end: screen 6\n", n == std::string::npos ? 0 : n),
                  std::string::npos)
            << log;
        int home = -1, visiting = -1;
        const size_t c = log.find("home club changed ");
        EXPECT_NE(c, std::string::npos) << log;
        if (c != std::string::npos)
            std::sscanf(log.c_str() + c, "home club changed %d visiting club changed %d", &home,
                        &visiting);
        EXPECT_GT(home, 20) << "the host's step shows on this copy\n" << log;
        EXPECT_GT(visiting, 20) << "the joiner's step shows on this copy\n" << log;
        const size_t a = log.find("choose controller shown at ");
        EXPECT_NE(a, std::string::npos) << log;
        if (a != std::string::npos)
            std::sscanf(log.c_str() + a, "choose controller shown at %lld", &arrived[r]);
        ++r;
        EXPECT_NE(log.find("first pitch thrown at "), std::string::npos) << log;
        if (role == victim) {
            EXPECT_NE(log.find("killed at "), std::string::npos) << log;
        } else {
            long long lost = -1, back = -1;
            int silent = -1;
            const size_t l = log.find("link lost "), b = log.find("back at team select ");
            const size_t f = log.find("link failed ");
            if (l != std::string::npos) std::sscanf(log.c_str() + l, "link lost %lld", &lost);
            if (b != std::string::npos)
                std::sscanf(log.c_str() + b, "back at team select %lld", &back);
            if (f != std::string::npos) std::sscanf(log.c_str() + f, "link failed %d", &silent);
            std::printf("%s: link lost %lld ms and back at team select %lld ms after the kill, "
                        "%d ticks after the last frame heard\n",
                        role, lost, back, silent);
            EXPECT_GE(lost, 0) << log;
            // The dead-line in the link's own ticks: a loaded machine stretches the time the
            // game and this watcher take to see the failure, not the link's rule.
            EXPECT_GE(silent, 0) << log;
            EXPECT_LE(silent, kDeadLineTicks + kLostAllowanceTicks) << log;
            EXPECT_GE(back, lost) << log;
            EXPECT_LE(back, kDeadLineMs + kBackAllowanceMs) << log;
            EXPECT_NE(log.find("saved game after the kill: whole and unchanged"), std::string::npos)
                << log;
            EXPECT_NE(log.find("league after the kill: the trade stands"), std::string::npos)
                << log;
        }
        for (const char *picture : {"netsetup", "netsetup_picked", "choosectrl", "firstpitch"}) {
            const std::string name = std::string(role) + "_" + kind + "_" + picture + ".png";
            EXPECT_NE(log.find("picture " + name + " colours="), std::string::npos) << name;
        }
        EXPECT_NE(log.find("user exit=0"), std::string::npos) << log;
        std::printf("%s: home club changed %d, visiting club changed %d\n", role, home, visiting);
    }
    if (play) {
        // The two copies' traces of the game to the first pitch of the third inning: equal
        // (the state's hash at every checked frame among them), four changes of sides at least,
        // every pitch by a pad, each side's keyboard pitching.
        const std::string traces[2] = {ReadAll(marks / "host_trace"),
                                       ReadAll(marks / "join_trace")};
        EXPECT_FALSE(traces[0].empty());
        EXPECT_EQ(traces[0], traces[1]) << "the copies' traces differ";
        int batting = -1, changes = 0, byComputer = 0, byPad[2] = {0, 0}, checks = 0, swings = 0;
        std::istringstream in(traces[0]);
        for (std::string line; std::getline(in, line);) {
            int inning = 0, bat = 0;
            if (std::sscanf(line.c_str(), "game: count %d %d", &inning, &bat) == 2) {
                changes += batting >= 0 && bat != batting;
                batting = bat;
            } else if (line.rfind("game: pitch ", 0) == 0 &&
                       line.rfind("game: pitch box", 0) != 0) {
                if (line.find(" by pad") == std::string::npos)
                    ++byComputer;
                else
                    ++byPad[batting == 1 ? 0 : 1];
            }
            checks += line.rfind("game: check ", 0) == 0;
            swings += line.rfind("game: swing by pad", 0) == 0;
        }
        std::printf("two copies: %d changes of sides, pitches by the home keyboard %d, by the "
                    "visitors' %d, by the computer %d, %d state checks, %d swings by pad\n",
                    changes, byPad[0], byPad[1], byComputer, checks, swings);
        EXPECT_GE(changes, 4);
        EXPECT_EQ(byComputer, 0);
        EXPECT_GT(byPad[0], 0);
        EXPECT_GT(byPad[1], 0);
        EXPECT_GT(checks, 0) << "no state hash traced";
        EXPECT_GT(swings, 0) << "the joiner's swing not taken";
        // Every press of either keyboard taken once: a choice per choosing press, a pitch per
        // throwing press; a long throw among them; the host's Esc while his pitch flew.
        for (const char *role : {"host", "join"}) {
            const std::string log = ReadAll(base / (std::string(role) + ".log"));
            EXPECT_EQ(log.find("game: out of step"), std::string::npos) << role;
            int v[7] = {-1, -1, -1, -1, -1, -1, -1};
            const size_t at = log.find("presses: ");
            ASSERT_NE(at, std::string::npos) << role << "\n" << log;
            std::sscanf(log.c_str() + at,
                        "presses: choose %d chosen %d throw %d thrown %d long %d swing %d "
                        "escape %d",
                        &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
            std::printf("%s: %d choosing presses for %d choices, %d throwing presses for %d "
                        "pitches (%d held 700 ms), %d swing presses, Esc in flight %d\n",
                        role, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
            EXPECT_GT(v[1], 0) << role;
            EXPECT_EQ(v[0], v[1]) << role << ": a choosing press lost";
            EXPECT_EQ(v[2], v[3]) << role << ": a throwing press lost";
            EXPECT_GT(v[4], 0) << role;
            if (std::string(role) == "host") {
                EXPECT_EQ(v[6], 1) << "the host's Esc did not open the menu while the ball flew";
            }
        }
        // The name typed on NEW as the joiner's list showed it.
        const std::string joinLog = ReadAll(base / "join.log");
        const size_t listed = joinLog.rfind("join list: ");
        ASSERT_NE(listed, std::string::npos) << joinLog;
        const std::string list = joinLog.substr(listed, joinLog.find('\n', listed) - listed);
        EXPECT_EQ(list, "join list: front end: games [alice] [] [] [] []");
        std::printf("%s\n", list.c_str());
        // The joiner's keys in the network box, as its user saw the box take them.
        for (size_t at = joinLog.find("Right held "); at != std::string::npos;
             at = joinLog.find("Right held ", at + 1))
            std::printf("join: %s\n", joinLog.substr(at, joinLog.find('\n', at) - at).c_str());
        // The keys 2, 1 and the host's 3 on network set-up: 2 steps the club and 1 steps it
        // back, once each. On a loaded machine the program can see a key held much longer than
        // it was; one it saw held for the repeat's delay and a period steps again by the front
        // end's rule, at most once a period (then only the steps' count is judged).
        for (const char *role : {"host", "join"}) {
            const std::string log = ReadAll(base / (std::string(role) + ".log"));
            int club[3] = {-1, -2, -3}, steps[2] = {-1, -1};
            long held[2] = {-1, -1};
            const size_t k = log.find("keys 2 and 1: club ");
            ASSERT_NE(k, std::string::npos) << role << "\n" << log;
            std::sscanf(log.c_str() + k, "keys 2 and 1: club %d, %d, %d, steps %d %d, held %ld %ld",
                        &club[0], &club[1], &club[2], &steps[0], &steps[1], &held[0], &held[1]);
            std::printf("%s: keys 2 and 1 stepped the club %d to %d and back to %d (%d and %d "
                        "steps, held %ld and %ld ticks as the program saw them)\n",
                        role, club[0], club[1], club[2], steps[0], steps[1], held[0], held[1]);
            EXPECT_GE(club[0], 0) << role;
            constexpr long kRepeats = FEPAD_REPEATDELAY + FEPAD_REPEATPERIOD;
            for (int i = 0; i < 2; ++i) {
                EXPECT_GE(steps[i], 1) << role << ": key " << 2 - i << " did not step the club";
                if (held[i] < kRepeats) {
                    EXPECT_EQ(steps[i], 1) << role << ": key " << 2 - i << " stepped again";
                } else {
                    EXPECT_LE(steps[i], 1 + (held[i] - FEPAD_REPEATDELAY) / FEPAD_REPEATPERIOD)
                        << role << ": key " << 2 - i << ", held as the program saw it";
                }
            }
            if (steps[0] == 1 && steps[1] == 1) {
                EXPECT_NE(club[1], club[0]) << role << ": key 2 did not step the club";
                EXPECT_EQ(club[2], club[0]) << role << ": key 1 did not step it back";
            }
        }
        const std::string hostLog = ReadAll(base / "host.log");
        int park[2] = {-1, -1}, seen[2] = {-1, -2};
        const size_t k3 = hostLog.find("key 3: stadium select opened, park ");
        EXPECT_NE(k3, std::string::npos) << hostLog;
        if (k3 != std::string::npos)
            std::sscanf(hostLog.c_str() + k3, "key 3: stadium select opened, park %d, then %d",
                        &park[0], &park[1]);
        const size_t sh = joinLog.find("the host's park ");
        if (sh != std::string::npos)
            std::sscanf(joinLog.c_str() + sh, "the host's park %d shown here as %d", &seen[0],
                        &seen[1]);
        EXPECT_NE(park[1], park[0]) << "no other park taken";
        EXPECT_EQ(seen[0], park[1]);
        EXPECT_EQ(seen[1], park[1]) << "the host's park not shown on the joiner's copy";
        std::printf("key 3: park %d, then %d on the host, %d on the joiner\n", park[0], park[1],
                    seen[1]);
        // The chat line as typed, on both copies.
        EXPECT_NE(hostLog.find("chat traced: game: chat local go batter\n"), std::string::npos)
            << hostLog;
        EXPECT_NE(joinLog.find("chat traced: game: chat remote go batter\n"), std::string::npos)
            << joinLog;
        for (const std::string *log : {&hostLog, &joinLog})
            for (size_t at = log->find("chat traced: "); at != std::string::npos;
                 at = log->find("chat traced: ", at + 1))
                std::printf("%s\n", log->substr(at, log->find('\n', at) - at).c_str());
        // One Down in the shared pause menu: from "Instant Replay" one row to "Chat", whose
        // page the host's Return opened, on the same input frames on both copies.
        const std::string pause[2] = {ReadAll(marks / "host_pause"), ReadAll(marks / "join_pause")};
        EXPECT_EQ(pause[0], pause[1]) << "the copies' pause menus differ";
        std::vector<std::string> items;
        std::istringstream pin(pause[0]);
        for (std::string line; std::getline(pin, line);)
            if (!line.empty())
                items.push_back(line.substr(line.find(' ', std::strlen("game: pause ")) + 1));
        const std::vector<std::string> way = {"menu: Instant Replay", "menu: Chat", "Chat: "};
        EXPECT_EQ(items, way) << pause[0];
        // The host's chat line drawn on both copies' chat pages.
        for (const char *role : {"host", "join"}) {
            const std::string log = ReadAll(base / (std::string(role) + ".log"));
            int before = -1, after = -1;
            const size_t c = log.find("chat lines drawn: ");
            if (c != std::string::npos)
                std::sscanf(log.c_str() + c, "chat lines drawn: %d before, %d after", &before,
                            &after);
            EXPECT_GT(after, before + 150) << role << ": the chat line not drawn\n" << log;
        }
    }
    // Together: within the time a user takes to see its copy's trace change, and a frame or two.
    EXPECT_LT(std::llabs(arrived[0] - arrived[1]), 3000) << arrived[0] << " " << arrived[1];
    std::printf("choose controller shown %lld ms apart\n", std::llabs(arrived[0] - arrived[1]));
    // The copies' folders (their program logs) stay for a look after a failure.
    if (::testing::Test::HasFailure()) {
        std::printf("the copies' folders kept in %s\n", base.string().c_str());
    } else {
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }
}

} // namespace

// Over the loopback network: one hosts a NEW game, the other JOINs it from the list; the host
// is killed.
TEST(ProgramOverNetwork, NewAndJoinPlayUntilTheHostIsKilled) {
    MeetOver("network", "", "", "host");
}

// A null-modem cable between the copies' port 0 (two test serial lines joined): the joiner
// waits, the host dials; the joiner is killed.
TEST(ProgramOverNetwork, ACableCarriesAGameUntilTheJoinerIsKilled) {
    simexchange line;
    std::string paths[2];
    ASSERT_EQ(line.addcable(115200, paths), 0);
    line.start();
    MeetOver("cable", paths[0], paths[1], "join");
    line.stop();
}

// Two simulated modems: the host's dials the number of the joiner's, which answers; the caller
// is killed.
TEST(ProgramOverNetwork, TwoModemsCarryAGameUntilTheCallerIsKilled) {
    simexchange line;
    std::string paths[2];
    simmodemsettings a, b;
    a.bitrate = b.bitrate = 57600;
    a.number = "4441111";
    b.number = "5551234";
    ASSERT_EQ(line.add(a, paths[0]), 0);
    ASSERT_EQ(line.add(b, paths[1]), 1);
    line.start();
    // The joiner's modem (the second) told to answer on the first ring.
    MeetOver("modem", paths[0], paths[1], "host", [&line] {
        for (const std::string &c : line.commands(1))
            if (c.find("S0=1") != std::string::npos) return true;
        return false;
    });
    line.stop();
}

#endif
