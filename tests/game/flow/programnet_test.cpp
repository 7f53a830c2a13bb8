// Two copies of the real program meet over the loopback network, each on a data set the real
// builder has just written, each in its own X server, each driven by its own user through the X
// driver: one hosts a NEW game from team select's menu, the other JOINs it from the list. Both
// reach network set-up, step their own clubs, confirm, and arrive at choose controller together.
// Each user follows its copy by the front end's trace of screen entries and keeps pictures of
// its screen (in the artifacts folder, or FE_FRAME_DIR).
//
// The copies wait on the real clock for their X servers and for each other.
// RealClock: ProgramOverNetwork
#include "game/frontend/femenu.h"
#include "game/frontend/fescreen.h"
#include "netsim/simmodem.h"
#include "platform/udp.h"
#include "support/dataset.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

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
using Clock = std::chrono::steady_clock;

const char kTitle[] = "Varnoby '98";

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

// ---- one user ---------------------------------------------------------------------------------

// The user of one copy: its window (found again for every event, since SDL may replace the
// first window it makes), its program's log and the folder of marks it shares with the other
// user.
struct User {
    std::string role; // "host" or "join"
    std::string kind; // "network", "cable" or "modem"
    fs::path log, marks, shots, grabber;

    uint64_t Window() const {
        uint64_t window = 0;
        char title[256];
        testsupport::xfindwindow(kTitle, window, title, sizeof title);
        return window;
    }
    // The screen the copy shows: the last slot of its trace, -1 before the first.
    int Screen() const {
        const std::string text = ReadAll(log);
        const std::string mark = "front end: screen ";
        const size_t at = text.rfind(mark);
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + mark.size());
    }
    // Waits for the copy to show a screen, at most seconds; true once it does.
    bool WaitScreen(int screen, double seconds) const {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (Screen() == screen) return true;
            Sleep(50);
        }
        return Screen() == screen;
    }
    void Key(const char *keysym) const {
        const uint64_t w = Window();
        testsupport::xsendkey(w, keysym, true);
        Sleep(120);
        testsupport::xsendkey(w, keysym, false);
        Sleep(250);
    }
    // A press of the left button at a display pixel, then the pointer away from the strip.
    void Click(int x, int y) const {
        const uint64_t w = Window();
        testsupport::xmovepointer(w, x, y);
        Sleep(200);
        testsupport::xsendbutton(w, x, y, 1, true);
        Sleep(200);
        testsupport::xsendbutton(w, x, y, 1, false);
        Sleep(200);
        testsupport::xmovepointer(w, 320, 200);
        Sleep(300);
    }
    void Mark(const char *what) const { std::ofstream(marks / (role + "_" + what)) << "1\n"; }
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

// A screen's menu strip: the column (0 first) at its display pixel.
int StripX(int screen, int column) {
    const int n = gFEMenuRows[FEMENU_FindRow(FEMENU_MenuIdForKey(screen))].columnCount;
    return 2 * (160 + FEMENU_ColumnOffset(n, column));
}

// Team select: GAME/MODE (the strip's third column) and its network game (seventh item) or
// modem game (eighth).
void ChooseGame(const User &u, int item) {
    u.Click(StripX(FESLOT_TEAMSELECT, 2), 2 * 225);
    Sleep(700); // the list opens
    for (int i = 0; i < item; ++i)
        u.Key("Down");
    u.Key("Return");
    Sleep(300);
}

// The modem screen: the null modem (the list's first row) for a cable, else the first modem,
// whose caller types the other's number. The joiner waits for the call ("WAIT", the strip's
// first column), the host then dials ("DIAL", the second). True once network set-up shows.
bool CallOver(const User &u) {
    for (int attempt = 0; attempt < 3 && u.Screen() != FESLOT_MODEM; ++attempt) {
        ChooseGame(u, 7);
        if (u.WaitScreen(FESLOT_MODEM, 5)) break;
        // The list was not open and Return went on to choose controller: back and again.
        std::printf("modem game attempt %d went to screen %d\n", attempt, u.Screen());
        u.Shot(("attempt" + std::to_string(attempt)).c_str());
        if (u.Screen() == FESLOT_CHOOSECONTROLLER) u.Key("Escape");
        u.WaitScreen(FESLOT_TEAMSELECT, 5);
        Sleep(1500);
    }
    if (u.Screen() != FESLOT_MODEM) return false;
    Sleep(1500);
    u.Key("Down");
    if (u.kind == "cable") u.Key("Up");
    if (u.kind == "modem" && u.role == "host") {
        u.Click(2 * 235, 2 * 75); // the phone number's field
        for (const char *digit : {"5", "5", "5", "1", "2", "3", "4"})
            u.Key(digit);
        u.Shot("number");
        u.Key("Return");
    }
    u.Shot("modem");
    if (u.role == "host" && !u.WaitMark("join", "waiting", 30)) return false;
    u.Click(StripX(FESLOT_MODEM, u.role == "host" ? 1 : 0), 2 * 225);
    if (u.role == "join") u.Mark("waiting");
    Sleep(2000);
    u.Shot(u.role == "host" ? "dialling" : "waiting");
    return u.WaitScreen(FESLOT_NETWORK, 60);
}

// Team select's network game, then "NEW" and a name, or "JOIN" and the first game listed.
// True once network set-up shows.
bool OpenTheGame(const User &u) {
    if (u.kind != "network") return CallOver(u);
    for (int attempt = 0; attempt < 4; ++attempt) {
        ChooseGame(u, 6);
        if (u.role == "host") {
            u.Key("Return"); // "NEW"
            Sleep(300);
            u.Key("g");
            u.Mark("hosting");
            u.Key("Return");
            return u.WaitScreen(FESLOT_NETWORK, 40);
        }
        u.Key("Right"); // "JOIN"
        u.Key("Return");
        Sleep(1500);
        u.Shot("joinlist");
        u.Key("Down");
        u.Key("Return");
        if (u.WaitScreen(FESLOT_NETWORK, 8)) return true;
        // No game listed yet: the box closed and team select is back.
        std::printf("join attempt %d found no game (screen %d)\n", attempt, u.Screen());
        if (u.Screen() == FESLOT_CHOOSECONTROLLER) u.Key("Escape");
        u.WaitScreen(FESLOT_TEAMSELECT, 5);
        Sleep(1500);
    }
    return false;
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
    std::ofstream(u.grabber) << kXvfbGrabber;
    const fs::path runtime = data / "runtime";
    fs::create_directories(runtime);
    Shell("(cd '" + data.string() + "' && env XDG_RUNTIME_DIR='" + runtime.string() +
          "' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy VARNOBY_SCALE=1 VARNOBY_FE_TRACE=1 "
          "VARNOBY_NET_BROADCAST=127.255.255.255 VARNOBY_NET_ADVERTISE=" +
          Setting("PROGNET_ADVERTISE", "1106") + " VARNOBY_SERIAL0='" +
          Setting("PROGNET_SERIAL", "/dev/null") + "' timeout 150 '" GAME_PROGRAM "' > '" +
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
    Sleep(2500); // the screen's fade
    u.Shot("teamselect");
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
    // The club's right arrow: the host's (home) cell at y 175, the joiner's (visitors) at 99.
    u.Click(2 * 137, 2 * ((u.role == "host" ? 175 : 99) + 6));
    u.Mark("picked");
    ASSERT_TRUE(u.WaitMark(other, "picked", 30));
    Sleep(1500);
    const std::vector<uint32_t> after = u.Pixels();
    u.Shot("netsetup_picked");
    std::printf("home club changed %d visiting club changed %d\n",
                Changed(before, after, 30, 175, 100, 13), Changed(before, after, 30, 99, 100, 13));

    // Both confirm; choose controller follows on both once both have.
    u.Key("Return");
    const bool arrived = u.WaitScreen(FESLOT_CHOOSECONTROLLER, 30);
    std::printf("choose controller %s at %lld\n", arrived ? "shown" : "not shown", WallMillis());
    ASSERT_TRUE(arrived) << ReadAll(u.log);
    u.Mark("arrived");
    Sleep(1500);
    u.Shot("choosectrl");
    // The other copy's link stays up until it has arrived too; then the window is closed.
    u.WaitMark(other, "arrived", 30);
    Sleep(1000);
    testsupport::xsendclose(u.Window());
    testsupport::xdriverclose();
    for (int i = 0; i < 300 && ReadAll(u.log).find("exit=") == std::string::npos; ++i)
        Sleep(100);
    std::printf("program log:\n%s\n", ReadAll(u.log).c_str());
}

namespace {

// Runs the two users, each on its own X server, over a carrier (each copy's serial port 0
// given for a cable or a modem) and checks that the copies met.
void MeetOver(const char *kind, const std::string &hostSerial, const std::string &joinSerial) {
    if (!std::getenv("GAME_SOAK"))
        GTEST_SKIP() << "the real program twice on the real clock (80 to 130 s in the sanitizer "
                        "build): scripts/soak runs it (GAME_SOAK=1); ./test meets two copies of "
                        "the test program in FrontEndOverNetwork";
    if (const std::string why = testsupport::xvfbunavailable(true); !why.empty())
        GTEST_SKIP() << why;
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
              "' timeout -s KILL 200 xvfb-run -a -s '-screen 0 1024x768x24' '" + self +
              "' --gtest_also_run_disabled_tests --gtest_filter=ProgramOverNetwork.DISABLED_User "
              "> '" +
              out.string() + "' 2>&1; echo \"user exit=$?\" >> '" + out.string() + "'");
    };
    std::thread host(run, "host", hostSerial);
    // xvfb-run -a takes the first free server number: the second starts once the first has one.
    Sleep(2000);
    std::thread joiner(run, "join", joinSerial);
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
        for (const char *picture : {"netsetup", "netsetup_picked", "choosectrl"}) {
            const std::string name = std::string(role) + "_" + kind + "_" + picture + ".png";
            EXPECT_NE(log.find("picture " + name + " colours="), std::string::npos) << name;
        }
        EXPECT_NE(log.find("user exit=0"), std::string::npos) << log;
        std::printf("%s: home club changed %d, visiting club changed %d\n", role, home, visiting);
    }
    // Together: within the time a user takes to see its copy's trace change, and a frame or two.
    EXPECT_LT(std::llabs(arrived[0] - arrived[1]), 3000) << arrived[0] << " " << arrived[1];
    std::printf("choose controller shown %lld ms apart\n", std::llabs(arrived[0] - arrived[1]));
    std::error_code ignored;
    fs::remove_all(base, ignored);
}

} // namespace

// Over the loopback network: one hosts a NEW game, the other JOINs it from the list.
TEST(ProgramOverNetwork, NewAndJoinMeetAtChooseController) {
    MeetOver("network", "", "");
}

// A null-modem cable between the copies' port 0 (two pseudo-terminals joined): the joiner
// waits, the host dials.
TEST(ProgramOverNetwork, ACableCarriesTheCopiesToChooseController) {
    simexchange line;
    std::string paths[2];
    simmodemsettings a, b;
    a.bitrate = b.bitrate = 115200;
    ASSERT_EQ(line.add(a, paths[0]), 0);
    b.cable = 0;
    ASSERT_EQ(line.add(b, paths[1]), 1);
    line.start();
    MeetOver("cable", paths[0], paths[1]);
    line.stop();
}

// Two simulated modems: the host's dials the number of the joiner's, which answers.
TEST(ProgramOverNetwork, TwoModemsInACallCarryTheCopiesToChooseController) {
    simexchange line;
    std::string paths[2];
    simmodemsettings a, b;
    a.bitrate = b.bitrate = 57600;
    a.number = "4441111";
    b.number = "5551234";
    ASSERT_EQ(line.add(a, paths[0]), 0);
    ASSERT_EQ(line.add(b, paths[1]), 1);
    line.start();
    MeetOver("modem", paths[0], paths[1]);
    line.stop();
}

#endif
