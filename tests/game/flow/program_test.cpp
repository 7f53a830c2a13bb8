// The real program, started as a player starts it: from a data set that the real builder has
// just written, in its own process. Under Xvfb it must open its window, turn a second copy
// away, show and sound the game that Enter on team select starts (its sound recorded to a WAV
// file through VARNOBY_SOUND_WAV) and end cleanly when the window is asked to close.
//
// The copies wait on the real clock for the X server and for each other, so a loaded machine
// can push them past their waits.
// RealClock: ProgramEndToEnd
#include "support/dataset.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include "xvfbtools.h"

#include "wavtake.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

namespace {

namespace fs = std::filesystem;

const char kTitle[] = "Varnoby '98";
// An install file with every key the program needs, each folder the one it lies in.
const char kWholeInstall[] = "DATAPATH: .\nSAVEPATH: .\nFRONTENDPATH: .\nTEAMPATH: .\n"
                             "STADIUMPATH: .\nPHOTOPATH: .\nSUPPORTPATH: .\nSFXPATH: .\n"
                             "PBYPPATH: .\nPBYPRTPATH: .\nMUSICPATH: .\nINTROPATH: .\n"
                             "FLYINPATH: .\nENABLESPEECH: OFF\n";

// The text without the line of key.
std::string Without(const std::string &text, const char *key) {
    const size_t at = text.find(key);
    if (at == std::string::npos) return text;
    return text.substr(0, at) + text.substr(text.find('\n', at) + 1);
}

// The exit status of a shell command, -1 when it did not exit.

// A 5-6-5 pixel as the screen shows it (each channel's top bits repeated below it), as text.
std::string Shown565(uint32_t p) {
    const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    char text[8];
    std::snprintf(text, sizeof text, "%06x",
                  ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2));
    return text;
}

// Takes pictures of the whole X screen with an outside program, once a half second, until the
// front end's first screen shows (or a minute has passed): each grab prints how many pixels hold
// the legal notice's background, the team select screen's background, and the colours in all.
// The first grab of team select is kept as a PNG (argv[3]).
const char kGrabber[] = R"(import os, sys, time
from PIL import ImageGrab
legal = tuple(int(sys.argv[1][i:i + 2], 16) for i in (0, 2, 4))
screen = tuple(int(sys.argv[2][i:i + 2], 16) for i in (0, 2, 4))
end = time.time() + 60
while time.time() < end:
    im = ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")
    counts = dict((c, n) for n, c in im.getcolors(1 << 20) or [])
    print("grab legal=%d teamselect=%d colours=%d" % (counts.get(legal, 0), counts.get(screen, 0), len(counts)), flush=True)
    if counts.get(screen, 0) > 50000:
        im.save(sys.argv[3])
        break
    time.sleep(0.5)
)";

// After Enter on team select: grabs the screen once a half second until it shows the game's view
// (the park drawn: 60,000 pixels or more of grass green, a fifth of a 640 x 480 picture, and the
// loading picture's band gone: that picture has a field diagram's green too), or 60 seconds have
// passed; that grab is kept as a PNG (argv[1]).
const char kGameGrabber[] = R"(import os, sys, time
from PIL import ImageGrab
end = time.time() + 60
while time.time() < end:
    im = ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")
    colours = im.getcolors(1 << 20) or []
    green = sum(n for n, (r, g, b) in colours if g > r + 20 and g > b + 20)
    band = sum(n for n, c in colours if c == (16, 32, 49))
    print("in game colours=%d green=%d band=%d" % (len(colours), green, band), flush=True)
    if green > 60000 and band == 0:
        im.save(sys.argv[1])
        print("game view shown", flush=True)
        break
    time.sleep(0.5)
)";

// Every copy of the program in these tests keeps its single-instance lock in its own folder, so
// other tests' programs do not meet it. The audio driver is pinned to SDL's silent one: a
// machine without a sound card would otherwise hear from the sound library on standard error,
// and the game's sound is recorded to a file where the test needs it.
std::string Env(const TempDir &runtime, const char *video) {
    return "env XDG_RUNTIME_DIR='" + runtime.path.string() + "' SDL_VIDEODRIVER=" + video +
           " SDL_AUDIODRIVER=dummy ";
}

// How many times text holds what.
size_t Occurrences(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// What the first copy may say besides its exit: the lines the test asked for (the front end's
// trace and the play's trace that comes with it, the hold at the first pitch, the announcer's
// trace), the replay's debug note of its buffer as a game's set-up starts, and the note that the
// park of the game has no fly-in movie (some parks have none).
bool AskedOrRightful(const std::string &line) {
    for (const char *prefix :
         {"front end: ", "game: ", "hold firstpitch ", "speech ",
          "REPLAY BUFFER SIZE: ", "[RESULTS_PlayFlyin] : Skipping movie for stadium # "})
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

// Sends the close request to the program's window as it is now. The window found while the
// program started may be gone: SDL makes a first X window and, as the renderer starts, replaces
// it under the same title by one the renderer can draw in (the first lives some 15 ms, longer on
// a loaded machine). A request sent to the first window reaches nobody.
bool SendClose(uint64_t opened) {
    uint64_t window = 0;
    char title[256] = "";
    if (!testsupport::xfindwindow(kTitle, window, title, sizeof title)) return false;
    if (window != opened)
        std::printf("the window found at the start (%#llx) was replaced (%#llx)\n",
                    static_cast<unsigned long long>(opened),
                    static_cast<unsigned long long>(window));
    return testsupport::xsendclose(window);
}

// No install file, an empty one, one of random bytes, one that lacks keys, one that names a
// folder that is not there or none, and one cut short: each is refused with its message box
// before anything else starts, and the program ends with status 0.
TEST(Program, RefusesToStartWithoutInstallation) {
    std::mt19937 rng(63);
    std::string random(2048, 0);
    for (char &c : random)
        c = char(rng());
    struct Case {
        const char *what;
        bool file;
        std::string content;
        const char *message;
    } cases[] = {
        {"no install.dat", false, "",
         "Varnoby '98\nVarnoby '98 has not been properly installed.\n"
         "Please read the installation instructions that came with the game."},
        {"an empty install.dat", true, "",
         "Varnoby '98\nVarnoby '98 has not been properly installed.\ninstall.dat names none of "
         "the game's folders: it holds none of the keys\nDATAPATH:, SAVEPATH:, FRONTENDPATH:"},
        {"random bytes", true, random,
         "install.dat names none of the game's folders: it holds none of the keys\n"},
        {"all but the music and fly-in paths", true,
         Without(Without(kWholeInstall, "MUSICPATH:"), "FLYINPATH:"),
         "install.dat lacks keys the game needs:\nMUSICPATH:, FLYINPATH:.\nPlease read"},
        {"a front-end folder that is not there", true,
         Without(kWholeInstall, "FRONTENDPATH:") + "FRONTENDPATH: frontend\n",
         "Varnoby '98 has not been properly installed.\ninstall.dat gives FRONTENDPATH: the "
         "folder\n"},
        {"a front-end key with no folder", true,
         Without(kWholeInstall, "FRONTENDPATH:") + "FRONTENDPATH:\n",
         "Varnoby '98 has not been properly installed.\ninstall.dat gives FRONTENDPATH: no "
         "folder.\nPlease read"},
        {"a file cut inside its last value", true,
         std::string(kWholeInstall).substr(0, sizeof kWholeInstall - 4),
         "Varnoby '98 has not been properly installed.\ninstall.dat gives ENABLESPEECH: the "
         "value \"O\"; it takes CD, HD or OFF.\nPlease read"},
    };
    for (const Case &c : cases) {
        TempDir dir("program_empty_"), runtime("program_rt_");
        if (c.file) std::ofstream(dir.path / "install.dat", std::ios::binary) << c.content;
        const fs::path log = dir.path / "log";
        const int status = Shell("cd '" + dir.path.string() + "' && " + Env(runtime, "dummy") +
                                 "timeout 60 '" GAME_PROGRAM "' > '" + log.string() + "' 2>&1");
        EXPECT_EQ(status, 0) << c.what;
        const std::string said = ReadAll(log);
        EXPECT_NE(said.find(c.message), std::string::npos) << c.what << ":\n" << said;
        if (c.file && c.content.find("DATAPATH:") == std::string::npos) {
            EXPECT_NE(said.find("FLYINPATH:, ENABLESPEECH:.\nPlease read"), std::string::npos)
                << c.what << ": every key is named\n"
                << said;
        }
        EXPECT_EQ(said.find("needs a display"), std::string::npos) << c.what << ": " << said;
        if (c.content.find("FRONTENDPATH: frontend") != std::string::npos) {
            EXPECT_NE(said.find((fs::canonical(dir.path) / "frontend").string() +
                                ",\nwhich is not there.\nPlease read"),
                      std::string::npos)
                << "the folder is named\n"
                << said;
        }
    }
}

// Started where no window can be seen (SDL's screenless driver, or no display at all), the
// program says so once and ends with status 0 before its front end.
TEST(Program, EndsAtOnceWithoutADisplay) {
    // The display is asked for before any data file is read: an install file is enough.
    TempDir data("program_nodisplay_"), runtime("program_rt_");
    std::ofstream(data.path / "install.dat") << kWholeInstall;
    const std::string message = "needs a display to show its window, and none was found.";
    const std::string starts[] = {
        Env(runtime, "dummy"),
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR='" +
            runtime.path.string() + "' ",
    };
    for (const std::string &start : starts) {
        const fs::path log = data.path / "log";
        const int status = Shell("cd '" + data.path.string() + "' && " + start + "timeout 60 '" +
                                 GAME_PROGRAM + "' > '" + log.string() + "' 2>&1");
        const std::string said = ReadAll(log);
        EXPECT_EQ(status, 0) << start << "\n" << said;
        const size_t at = said.find(message);
        EXPECT_NE(at, std::string::npos) << start << "\n" << said;
        EXPECT_EQ(said.find(message, at + 1), std::string::npos) << "said once\n" << said;
        EXPECT_EQ(said.find("front end"), std::string::npos) << said;
    }
}

// Run by the test below inside Xvfb.
TEST(ProgramEndToEnd, DISABLED_Child) {
    setbuf(stdout, nullptr);
    TempDir data("program_data_"), runtime("program_rt_");
    const std::string written = testsupport::copydataset(GAME_MKDATA, data.path.string());
    ASSERT_EQ(written, "");
    ASSERT_TRUE(fs::exists(data.path / "install.dat"));
    std::printf("data set written\n");

    const fs::path firstlog = data.path / "first.log", secondlog = data.path / "second.log";
    // (The copies after the first start at the front end: the first shows the opening.)
    const std::string start = "cd '" + data.path.string() + "' && " + Env(runtime, "x11") +
                              "VARNOBY_OPENING=skip timeout 120 '" GAME_PROGRAM "'";
    // The first copy runs in the background, its sound recorded to a file; its exit status is
    // appended to its log.
    const char *keep = std::getenv("FE_FRAME_DIR");
    const fs::path wav = keep ? fs::path(keep) / "game.wav" : data.path / "game.wav";
    // It traces its screens and its speech and holds at the first pitch, so the test looks at
    // the game at that moment and waits for the announcer's words, not for a time.
    const fs::path hold = data.path / "hold";
    fs::create_directories(hold);
    ASSERT_EQ(Shell("mkfifo '" + (hold / "answer").string() + "'"), 0);
    const std::string first = "cd '" + data.path.string() + "' && " + Env(runtime, "x11") +
                              "VARNOBY_SOUND_WAV='" + wav.string() +
                              "' VARNOBY_FE_TRACE=1 VARNOBY_SPEECH_TRACE=1 VARNOBY_HOLD=firstpitch "
                              "VARNOBY_HOLD_DIR='" +
                              hold.string() + "' timeout 120 '" GAME_PROGRAM "'";
    Shell("(" + first + " > '" + firstlog.string() + "' 2>&1; echo \"exit=$?\" >> '" +
          firstlog.string() + "') &");

    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    uint64_t window = 0;
    char title[256] = "";
    ASSERT_TRUE(
        WaitFor([&] { return testsupport::xfindwindow(kTitle, window, title, sizeof title); }, 60))
        << "no window; the program said:\n"
        << ReadAll(firstlog);
    std::printf("window open: %s\n", title);
    // The legal notices fade in, then the front end's first screen, drawn from the data set's
    // art: an outside program looks at the screen.
    const fs::path script = data.path / "grab.py";
    std::ofstream(script) << kGrabber;
    const fs::path shot = keep ? fs::path(keep) / "play.png" : data.path / "play.png";
    {
        const std::string command = "/usr/bin/python3 '" + script.string() + "' " +
                                    Shown565(0x08C7) + " " + Shown565(0x1131) + " '" +
                                    shot.string() + "'";
        std::FILE *grab = popen(command.c_str(), "r");
        ASSERT_NE(grab, nullptr);
        char line[256];
        while (std::fgets(line, sizeof line, grab))
            std::printf("%s", line);
        pclose(grab);
    }
    if (fs::exists(shot)) std::printf("front end reached\n");

    // A second copy ends at once, showing no window, says why, and leaves the first running.
    const auto before = std::chrono::steady_clock::now();
    const int second = Shell(start + " > '" + secondlog.string() + "' 2>&1");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    std::printf("second copy exit=%d after %.1f s, said '%s'\n", second, seconds,
                ReadAll(secondlog).c_str());
    EXPECT_EQ(ReadAll(firstlog).find("exit="), std::string::npos) << "the first copy ended";

    // Enter goes on to choose controller (slot 6) and Enter there plays ball: the loading
    // picture gives way to the game's own view.
    testsupport::xfocus(window);
    testsupport::xsendkey(window, "Return", true);
    testsupport::xsendkey(window, "Return", false);
    if (!WaitFor(
            [&] { return ReadAll(firstlog).find("front end: screen 6\n") != std::string::npos; },
            60))
        std::printf("choose controller not reached\n");
    // A screen takes no keys while it fades in. The keyboard comes to choose controller on the
    // home side: Left takes it off the sides, so the computer plays both and pitches.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    testsupport::xsendkey(window, "Left", true);
    testsupport::xsendkey(window, "Left", false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    testsupport::xsendkey(window, "Return", true);
    testsupport::xsendkey(window, "Return", false);
    {
        const fs::path game = data.path / "gamegrab.py";
        std::ofstream(game) << kGameGrabber;
        const fs::path picture = keep ? fs::path(keep) / "game.png" : data.path / "game.png";
        std::FILE *grab = popen(
            ("/usr/bin/python3 '" + game.string() + "' '" + picture.string() + "'").c_str(), "r");
        ASSERT_NE(grab, nullptr);
        char line[256];
        while (std::fgets(line, sizeof line, grab))
            std::printf("%s", line);
        pclose(grab);
    }

    // The game plays on, seen and heard: at the first pitch (the program holds there) the park
    // is up (no loading picture has come back), and the announcer opens the game and calls
    // the first batter over the crowd: once a third utterance goes out, the first two have
    // been heard whole.
    if (WaitFor([&] { return ReadAll(firstlog).find("hold firstpitch ") != std::string::npos; },
                90)) {
        std::vector<uint32_t> pixels;
        uint64_t now = 0;
        if (testsupport::xfindwindow(kTitle, now, title, sizeof title) &&
            testsupport::xgrab(now, 640, 480, pixels)) {
            size_t green = 0, band = 0, black = 0;
            for (uint32_t p : pixels) {
                const int r = int(p >> 16 & 255), g = int(p >> 8 & 255), b = int(p & 255);
                green += g > r + 20 && g > b + 20;
                band += p == 0x102031;
                black += p == 0;
            }
            std::printf("at the first pitch green=%zu band=%zu black=%zu\n", green, band, black);
        }
        std::ofstream(hold / "answer") << "\n";
    }
    const bool spoken =
        WaitFor([&] { return Occurrences(ReadAll(firstlog), "\nspeech ") >= 3; }, 90);
    std::printf("utterances %s: %zu\n", spoken ? "heard" : "MISSED",
                Occurrences(ReadAll(firstlog), "\nspeech "));

    ASSERT_TRUE(SendClose(window)) << "the window is gone";
    testsupport::xdriverclose();
    ASSERT_TRUE(WaitFor([&] { return ReadAll(firstlog).find("exit=") != std::string::npos; }, 30))
        << "the close request did not end the program:\n"
        << ReadAll(firstlog);
    std::printf("first copy: %s\n", ReadAll(firstlog).c_str());
    // The game's sound, from the sound's start with the home team's bank to the close: the
    // crowd's noise under it all, and phrase-length bursts of speech over it.
    {
        WavTake take;
        if (ReadWavTake(wav, take)) {
            const std::vector<double> levels = WavLevels(take, 0.05);
            size_t phrases = 0;
            for (const auto &[a, b] : WavBursts(levels, 2.0, 60, 6))
                phrases += b - a >= 6 && b - a <= 160; // 0.3 to 8 seconds
            std::printf("game sound seconds=%.1f rate=%d quiet=%.0f median=%.0f phrases=%zu\n",
                        take.Seconds(), int(take.rate), WavLevelAt(levels, 0.05),
                        WavLevelAt(levels, 0.5), phrases);
        } else {
            std::printf("no game sound file\n");
        }
    }

    // The same data set with an empty data path in install.dat: the program finds its files in
    // the folder that holds install.dat.
    {
        std::istringstream lines(ReadAll(data.path / "install.dat"));
        std::string kept, line;
        while (std::getline(lines, line))
            kept += (line.rfind("DATAPATH:", 0) == 0 ? "DATAPATH:" : line) + "\n";
        std::ofstream(data.path / "install.dat", std::ios::binary | std::ios::trunc) << kept;
    }
    const fs::path thirdlog = data.path / "third.log";
    Shell("(" + start + " > '" + thirdlog.string() + "' 2>&1; echo \"exit=$?\" >> '" +
          thirdlog.string() + "') &");
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    window = 0;
    ASSERT_TRUE(
        WaitFor([&] { return testsupport::xfindwindow(kTitle, window, title, sizeof title); }, 60))
        << "no window without a data path; the program said:\n"
        << ReadAll(thirdlog);
    {
        const fs::path third = data.path / "third.png";
        const std::string command = "/usr/bin/python3 '" + script.string() + "' " +
                                    Shown565(0x08C7) + " " + Shown565(0x1131) + " '" +
                                    third.string() + "' > /dev/null";
        if (Shell(command) == 0 && fs::exists(third))
            std::printf("without a data path: front end reached\n");
    }
    ASSERT_TRUE(SendClose(window)) << "the window is gone";
    testsupport::xdriverclose();
    ASSERT_TRUE(WaitFor([&] { return ReadAll(thirdlog).find("exit=") != std::string::npos; }, 30))
        << ReadAll(thirdlog);
    std::printf("without a data path: %s\n", ReadAll(thirdlog).c_str());

    // Ctrl-C and a termination request end the program as the close request does.
    for (const char *signal : {"INT", "TERM"}) {
        const fs::path log = data.path / (std::string(signal) + ".log");
        const fs::path pid = data.path / (std::string(signal) + ".pid");
        const fs::path script = data.path / "run.sh";
        // A shell starts its background jobs with Ctrl-C ignored, which the program keeps: the
        // copy is given the signal's default back, as a copy started at a terminal has it.
        std::ofstream(script) << "cd '" << data.path.string() << "' || exit 1\n"
                              << "env --default-signal=INT " << Env(runtime, "x11") << "'"
                              << GAME_PROGRAM "' > '" << log.string() << "' 2>&1 &\necho $! > '"
                              << pid.string() << "'\nwait $!\n"
                              << "echo \"exit=$?\" >> '" << log.string() << "'\n";
        Shell("sh '" + script.string() + "' &");
        // The signal comes once the window is up, while the opening pictures show.
        uint64_t shown = 0;
        testsupport::xdriveropen();
        if (!WaitFor([&] { return testsupport::xfindwindow(kTitle, shown, title, sizeof title); },
                     60))
            std::printf("SIG%s: no window:\n%s\n", signal, ReadAll(log).c_str());
        testsupport::xdriverclose();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        Shell(std::string("kill -") + signal + " $(cat '" + pid.string() + "')");
        if (!WaitFor([&] { return ReadAll(log).find("exit=") != std::string::npos; }, 30))
            Shell("kill -KILL $(cat '" + pid.string() + "')");
        WaitFor([&] { return ReadAll(log).find("exit=") != std::string::npos; }, 10);
        std::printf("after SIG%s: %s\n", signal, ReadAll(log).c_str());
    }

    // The data set copied whole to another place and the original removed: the copy starts
    // from its new folder and reaches the front end, since its paths count from there.
    TempDir moved("program_moved_");
    const fs::path place = moved.path / "set";
    ASSERT_EQ(Shell("cp -a '" + data.path.string() + "' '" + place.string() + "' && rm -rf '" +
                    data.path.string() + "'"),
              0);
    ASSERT_FALSE(fs::exists(data.path));
    const fs::path movedlog = moved.path / "moved.log";
    Shell("(cd '" + place.string() + "' && " + Env(runtime, "x11") +
          "VARNOBY_OPENING=skip timeout 120 '" + GAME_PROGRAM + "' > '" + movedlog.string() +
          "' 2>&1; echo \"exit=$?\" >> '" + movedlog.string() + "') &");
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    window = 0;
    ASSERT_TRUE(
        WaitFor([&] { return testsupport::xfindwindow(kTitle, window, title, sizeof title); }, 60))
        << "no window from the moved data set; the program said:\n"
        << ReadAll(movedlog);
    {
        const fs::path picture = moved.path / "moved.png";
        const std::string command = "/usr/bin/python3 '" + (place / "grab.py").string() + "' " +
                                    Shown565(0x08C7) + " " + Shown565(0x1131) + " '" +
                                    picture.string() + "' > /dev/null";
        if (Shell(command) == 0 && fs::exists(picture))
            std::printf("moved data set: front end reached\n");
    }
    ASSERT_TRUE(SendClose(window)) << "the window is gone";
    testsupport::xdriverclose();
    WaitFor([&] { return ReadAll(movedlog).find("exit=") != std::string::npos; }, 30);
    std::printf("moved data set: %s\n", ReadAll(movedlog).c_str());
}

TEST(ProgramEndToEnd, StartsFromAFreshDataSetAndEndsOnClose) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    TempDir logs("program_e2e_");
    const fs::path out = logs.path / "child.log";
    Shell("xvfb-run -a -s '-screen 0 1024x768x24' '" + self +
          "' --gtest_also_run_disabled_tests --gtest_filter=ProgramEndToEnd.DISABLED_Child > '" +
          out.string() + "' 2>&1; echo \"child exit=$?\" >> '" + out.string() + "'");
    const std::string log = ReadAll(out);
    EXPECT_NE(log.find("data set written"), std::string::npos) << log;
    EXPECT_NE(log.find("window open: Varnoby '98"), std::string::npos) << log;
    EXPECT_NE(log.find("front end reached"), std::string::npos) << log;
    EXPECT_NE(log.find("moved data set: front end reached"), std::string::npos) << log;
    EXPECT_NE(log.find("moved data set: exit=0"), std::string::npos) << log;
    // The legal notice showed first, then the team select screen with its pictures and text.
    int legal = 0, teamselect = 0, colours = 0, legalseen = 0;
    for (size_t at = log.find("grab "); at != std::string::npos; at = log.find("grab ", at + 1)) {
        if (std::sscanf(log.c_str() + at, "grab legal=%d teamselect=%d colours=%d", &legal,
                        &teamselect, &colours) != 3)
            continue;
        if (legal > 100000 && !teamselect) legalseen = 1;
    }
    EXPECT_EQ(legalseen, 1) << log;
    EXPECT_GT(teamselect, 50000) << log;
    EXPECT_GT(colours, 200) << "logos, emblems, a title and anti-aliased text\n" << log;
    EXPECT_NE(log.find("second copy exit=0 "), std::string::npos) << log;
    EXPECT_NE(log.find("game view shown"), std::string::npos) << log;
    // At the first pitch the game's own view is up: the park drawn (not the fly-in movie, whose
    // rows are doubled with black between), and the loading picture has not come back.
    size_t green = 0, band = 1, black = 0;
    const size_t later = log.find("at the first pitch ");
    ASSERT_NE(later, std::string::npos) << log;
    EXPECT_EQ(std::sscanf(log.c_str() + later, "at the first pitch green=%zu band=%zu black=%zu",
                          &green, &band, &black),
              3);
    EXPECT_GT(green, 60000u) << log;
    EXPECT_LT(band, 40000u) << log;
    EXPECT_LT(black, 50000u) << log;
    // The game was heard: sound most of the time (the first windows are quiet while the game
    // sets up) and bursts of a phrase's length (the opening and the first batter's call).
    double seconds = 0, quiet = 0, median = 0;
    int rate = 0;
    size_t phrases = 0;
    const size_t heard = log.find("game sound ");
    ASSERT_NE(heard, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + heard,
                          "game sound seconds=%lf rate=%d quiet=%lf median=%lf phrases=%zu",
                          &seconds, &rate, &quiet, &median, &phrases),
              5)
        << log;
    EXPECT_GT(seconds, 5.0) << log;
    EXPECT_GT(median, 100.0) << log;
    EXPECT_GE(phrases, 2u) << log;
    EXPECT_NE(log.find("utterances heard: "), std::string::npos) << log;
    EXPECT_NE(log.find("said 'Varnoby '98 is already running: that copy was asked to come "
                       "forward.\n'"),
              std::string::npos)
        << "the second copy says why it ends, and nothing more\n"
        << log;
    // The first copy ended through the shutdown list: status 0 and no message of any kind but
    // what the test asked for and what the program may rightly say.
    const size_t first = log.find("first copy: ");
    ASSERT_NE(first, std::string::npos) << log;
    const size_t exited = log.find("exit=", first);
    ASSERT_NE(exited, std::string::npos) << log;
    EXPECT_EQ(log.compare(exited, 7, "exit=0\n"), 0) << log;
    std::istringstream said(log.substr(first + 12, exited - first - 12));
    for (std::string line; std::getline(said, line);)
        if (!line.empty() && line.find_first_not_of('*') != std::string::npos) {
            EXPECT_TRUE(AskedOrRightful(line)) << line;
        }
    EXPECT_NE(log.find("without a data path: front end reached"), std::string::npos) << log;
    EXPECT_NE(log.find("without a data path: exit=0\n"), std::string::npos) << log;
    for (const char *signal : {"INT", "TERM"})
        EXPECT_NE(log.find(std::string("after SIG") + signal + ": exit=0\n"), std::string::npos)
            << log;
    EXPECT_NE(log.find("child exit=0"), std::string::npos) << log;
}

// The X server ends under the running program (its own Xvfb, ended by the test): the program
// says the display was lost and ends through its shutdown list with status 2, never by a signal
// (the display library's default would exit() from the window's thread while the main thread
// draws).
// Starts an X server of the caller's own, on a display number it picks itself; its process id
// goes to the file xpid. The display's name (":n"), empty when none came.
std::string StartOwnXvfb(const fs::path &folder, const fs::path &xpid) {
    const fs::path number = folder / "display";
    if (Shell("(Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> '" + number.string() +
              "' > /dev/null 2>&1 & echo $! > '" + xpid.string() + "')") != 0)
        return "";
    if (!WaitFor([&] { return ReadAll(number).find('\n') != std::string::npos; }, 30)) return "";
    return ":" + ReadAll(number).substr(0, ReadAll(number).find('\n'));
}

// Runs what with the tests' X client open on display (a program's own Xvfb), then puts the
// process's DISPLAY back; what does not run when the client cannot open.
void WithXClientOn(const std::string &display, const std::function<void()> &what) {
    const std::string before = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("DISPLAY", display.c_str(), 1);
    if (testsupport::xdriveropen()) {
        what();
        testsupport::xdriverclose();
    }
    if (before.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", before.c_str(), 1);
}

TEST(ProgramEndToEnd, ALostDisplayEndsTheProgramThroughItsShutdownList) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    TempDir data("program_lost_"), runtime("program_rt_");
    ASSERT_EQ(testsupport::copydataset(GAME_MKDATA, data.path.string()), "");
    const fs::path xpid = data.path / "xvfb.pid";
    const std::string display = StartOwnXvfb(data.path, xpid);
    ASSERT_NE(display, "") << "Xvfb gave no display number";
    const fs::path log = data.path / "game.log";
    Shell("(cd '" + data.path.string() + "' && DISPLAY='" + display + "' " + Env(runtime, "x11") +
          "timeout 120 '" GAME_PROGRAM "' > '" + log.string() + "' 2>&1; echo \"exit=$?\" >> '" +
          log.string() + "') &");
    // The window is up and the opening pictures show: then the server ends.
    bool opened = false;
    WithXClientOn(display, [&] {
        uint64_t window = 0;
        char title[256] = "";
        opened = WaitFor(
            [&] { return testsupport::xfindwindow(kTitle, window, title, sizeof title); }, 60);
    });
    std::this_thread::sleep_for(std::chrono::seconds(2));
    Shell("kill -TERM $(cat '" + xpid.string() + "')");
    ASSERT_TRUE(opened) << ReadAll(log);
    ASSERT_TRUE(WaitFor([&] { return ReadAll(log).find("exit=") != std::string::npos; }, 60))
        << ReadAll(log);
    const std::string said = ReadAll(log);
    EXPECT_NE(said.find("the display was lost: the program ends"), std::string::npos) << said;
    EXPECT_NE(said.find("exit=2\n"), std::string::npos) << said;
}

// Another client of the X server destroys the program's window (as `xdotool windowclose` does):
// the program says so and ends as on a lost display, through its shutdown list with status 2,
// never by the display library's exit() from the window's thread nor by a crash. Before that a
// second copy, started without that display, says that a copy runs and ends with status 0.
TEST(ProgramEndToEnd, AnotherClientDestroyingTheWindowEndsTheProgram) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    TempDir data("program_destroyed_"), runtime("program_rt_");
    ASSERT_EQ(testsupport::copydataset(GAME_MKDATA, data.path.string()), "");
    const fs::path xpid = data.path / "xvfb.pid";
    const std::string display = StartOwnXvfb(data.path, xpid);
    ASSERT_NE(display, "") << "Xvfb gave no display number";
    const fs::path log = data.path / "game.log";
    Shell("(cd '" + data.path.string() + "' && DISPLAY='" + display + "' " + Env(runtime, "x11") +
          "VARNOBY_OPENING=skip VARNOBY_FE_TRACE=1 timeout 120 '" GAME_PROGRAM "' > '" +
          log.string() + "' 2>&1; echo \"exit=$?\" >> '" + log.string() + "') &");
    const bool ready =
        WaitFor([&] { return ReadAll(log).find("front end: ready") != std::string::npos; }, 90);

    // The second copy, on no display at all.
    const fs::path secondlog = data.path / "second.log";
    const int second = Shell("cd '" + data.path.string() + "' && " + Env(runtime, "dummy") +
                             "timeout 60 '" GAME_PROGRAM "' > '" + secondlog.string() + "' 2>&1");

    // The window as it is now (the renderer replaces SDL's first one), destroyed from outside.
    bool destroyed = false;
    if (ready)
        WithXClientOn(display, [&] {
            uint64_t window = 0;
            char title[256] = "";
            destroyed = testsupport::xfindwindow(kTitle, window, title, sizeof title) &&
                        testsupport::xdestroy(window);
        });
    const bool ended = WaitFor([&] { return ReadAll(log).find("exit=") != std::string::npos; }, 60);
    Shell("kill -TERM $(cat '" + xpid.string() + "')");
    const std::string said = ReadAll(log);
    ASSERT_TRUE(ready) << said;
    EXPECT_EQ(second, 0) << ReadAll(secondlog);
    EXPECT_EQ(ReadAll(secondlog),
              "Varnoby '98 is already running: that copy was asked to come forward.\n");
    ASSERT_TRUE(destroyed) << said;
    ASSERT_TRUE(ended) << said;
    EXPECT_NE(said.find("window - another program destroyed the window\n"), std::string::npos)
        << said;
    EXPECT_NE(said.find("the display was lost: the program ends"), std::string::npos) << said;
    EXPECT_NE(said.find("exit=2\n"), std::string::npos) << said;
}

} // namespace

#endif
