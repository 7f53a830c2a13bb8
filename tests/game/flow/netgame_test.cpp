// Two copies of this test program, each one machine of a network game: the library started as
// the program starts it, on the headless display backend, the game link a socket pair that
// holds each frame back up to 100 ms. Both play a game step for step, with keys pressed at
// random on each machine; each writes a hash of its game state after every step up to the one
// that ends the game, and the two lists must be the same. The soak plays nine innings; ./test
// plays the game's first minutes: both machines end it where the first pitch or play after a
// number of steps ends, on the step where both see it end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/flow/atbat.h"
#include "game/flow/frameloop.h"
#include "game/flow/gamemain.h"
#include "game/flow/matchimage.h"
#include "game/flow/motionfixture.h"
#include "game/flow/netstep.h"
#include "game/flow/pads.h"
#include "game/flow/startcheck.h"
#include "game/league/options.h"
#include "game/league/stock.h"
#include "game/net/netlink.h"
#include "game/play/matchstate.h"
#include "game/present/parkart.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/display.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "platform/packetlink.h"
#include "platform/window.h"

namespace {

namespace fs = std::filesystem;

const char *Setting(const char *name, const char *otherwise) {
    const char *v = std::getenv(name);
    return v && *v ? v : otherwise;
}

std::string ReadText(const fs::path &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- one machine ------------------------------------------------------------------------------

std::FILE *gHashes;
uint32_t gKeyRandom;
uint32_t gSampleSteps; // the steps after which the game ends with the next play; 0: played out

// The game state both machines must agree on: the stored form of the block, less the step
// clock (each machine counts its own frames) and the pads' device words (each machine's own
// view of which devices are local). Up to the step that ends the game: the loop ends a game
// at the end of the frame's steps, and each machine's last frame holds as many steps as its
// exchange had made ready, so one may run a step or two past the end that the other does not.
void WriteHash() {
    static bool ended = false;
    static uint32_t steps = 0;
    if (ended) return;
    // The sample's end is met on the same step on both machines (their states are the same), as
    // the game's own end is.
    if (gSampleSteps && ++steps >= gSampleSteps && gMatch.phaseNumber == PHASE_ENDPLAY1 &&
        gMatch.endCode == ENDCODE_RUNNING)
        gMatch.endCode = ENDCODE_FINISHED;
    ended = gMatch.endCode != ENDCODE_RUNNING;
    const uint32_t counter = gMatch.stepCounter.load(), seen = gMatch.stepsSeen;
    const uint32_t accumulator = gMatch.accumulator.load(), replay = gMatch.replayClock;
    uint32_t devices[PADCOUNT];
    for (int i = 0; i < PADCOUNT; ++i) {
        devices[i] = gMatch.pads[i].deviceWord;
        gMatch.pads[i].deviceWord = 0;
    }
    gMatch.stepCounter = 0;
    gMatch.stepsSeen = 0;
    gMatch.accumulator = 0;
    gMatch.replayClock = 0;
    static std::vector<uint8_t> image(kMatchImageSize);
    MATCH_WriteImage(gMatch, image.data());
    gMatch.stepCounter = counter;
    gMatch.stepsSeen = seen;
    gMatch.accumulator = accumulator;
    gMatch.replayClock = replay;
    for (int i = 0; i < PADCOUNT; ++i)
        gMatch.pads[i].deviceWord = devices[i];
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : image)
        h = (h ^ b) * 1099511628211ull;
    std::fprintf(gHashes, "%016llx\n", (unsigned long long)h);
}

// Now and then an arrow key goes down or up on this machine's keyboard.
int32_t PressKeys(int32_t, uint32_t) {
    static const uint8_t arrows[4] = {72, 80, 75, 77};
    static bool down[4];
    gKeyRandom = gKeyRandom * 1103515245u + 12345u;
    if ((gKeyRandom >> 16) % 8 == 0) {
        const int k = int((gKeyRandom >> 20) % 4);
        down[k] = !down[k];
        plat::headlesskey(arrows[k], true, down[k]);
    }
    return 0;
}

TEST(NetMachine, DISABLED_Play) {
    const int role = std::atoi(Setting("NETGAME_ROLE", "0"));
    const uint32_t delay = uint32_t(std::atoi(Setting("NETGAME_DELAY", "0")));
    plat::setwindowbackend(plat::WindowBackend::Headless);
    windowtitle = GAME_TITLE;
    shutdownregistrar = SYS_AddShutdownHandler;
    startupdisplayflag = 0;
    GAME_InitLibrary();
    LEAGUE_SetPathHook(MotionFixturePath);
    // The shown game loads the data set's park.
    ASSERT_TRUE(ParkArt::Get().written) << ParkArt::Get().error;
    STADIUM_SetFolders(ParkArt::Stadium, ParkArt::Team, ParkArt::Data);

    gMatch = MatchState{};
    gGameOptions = GameOptions{};
    gGameOptions.innings = uint8_t(std::atoi(Setting("NETGAME_INNINGS", "0")));
    gMatch.inningLimit = uint8_t(std::atoi(Setting("NETGAME_LIMIT", "255")));
    gSampleSteps = uint32_t(std::atoi(Setting("NETGAME_STEPS", "0")));
    gGameOptions.networkLink = 1;
    // Each machine starts from seeds of its own: the start message makes the game's the same.
    for (int k = 0; k < 6; ++k)
        gGameOptions.seeds[k] = uint32_t(role * 500 + k * 31 + 7);
    CTRL_ResetPads();
    CTRL_SetInputFlag(role == 0 ? 1 : 0);
    // The computer plays both sides (a side played from a pad would wait for its pitcher's
    // buttons, which these random arrows never press); each machine's keyboard words still go
    // over the link every frame and are part of the state the machines compare.
    for (uint8_t &side : gMatch.stats.padSide)
        side = PADSIDE_NONE;
    CTRL_ToggleActiveList(0);
    gKeyRandom = uint32_t(role + 1) * 2654435761u;

    LinkDelays delays;
    delays.maxMs = delay;
    delays.seed = uint32_t(role + 11);
    ASSERT_EQ(NET_OpenStandInLink(nullptr, delays), 1);
    std::printf("open\n");
    std::fflush(stdout);
    gHashes = std::fopen(Setting("NETGAME_HASHES", "hashes"), "w");
    ASSERT_NE(gHashes, nullptr);
    gStepObserver = WriteHash;
    addsystemtask(PressKeys, 1, 0);
    GAME_FrameLoop(0);
    removesystemtask(PressKeys);
    gStepObserver = nullptr;
    std::fclose(gHashes);
    const NetExchangeCounts c = NET_ExchangeCounts();
    std::printf("end=%d inning=%d steps=%u idle=%u cutoff=%d\n", gMatch.endCode, gMatch.inning,
                gMatch.frameClock.load(), c.idleTicks, NET_WasCutOff());
    std::fflush(stdout);
    SYS_RunShutdownList();
}

// ---- the two machines -------------------------------------------------------------------------

bool Soak() {
    const char *v = std::getenv("GAME_SOAK");
    return v && *v && std::strcmp(v, "0") != 0;
}

std::vector<std::string> Lines(const fs::path &path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// RealClock: NetGameTwoProcesses.PlayAGameStepForStep
TEST(NetGameTwoProcesses, PlayAGameStepForStep) {
    // Nine innings in the soak, and a tie ends after the tenth: the clubs are blank (every
    // rating 0), whose batters seldom score, and with no limit this game stood 0-0 in the 18th
    // inning after 297,000 steps. Otherwise a one-inning game's first 4,800 steps (80 seconds of
    // play) and the rest of the pitch or play under way then: the start and the first batters'
    // pitches with what they put in play, both machines' input over the slow link all along.
    const int innings = Soak() ? 4 : 0;
    const int inningLimit = Soak() ? 10 : 1;
    const uint32_t sampleSteps = Soak() ? 0 : 4800;
    const fs::path dir =
        fs::temp_directory_path() / ("netgame_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    plat::PacketLink *ends[2] = {};
    ASSERT_TRUE(plat::packetlinkpair(&ends[0], &ends[1]));
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    fs::path logs[2], hashes[2], pids[2];
    for (int role = 0; role < 2; ++role) {
        logs[role] = dir / ("machine" + std::to_string(role) + ".log");
        hashes[role] = dir / ("machine" + std::to_string(role) + ".hashes");
        pids[role] = dir / ("machine" + std::to_string(role) + ".pid");
        // Each process gets its own end only: the other end stays closed to it, so either
        // sees the other go. The machine is started on its own so that its process id can be
        // kept, and stopped if it outlives the limit below.
        const int fd = plat::packetlinkshare(ends[role], true);
        ASSERT_GE(fd, 0);
        const std::string command =
            "(cd '" + dir.string() + "' || exit; XDG_RUNTIME_DIR='" + dir.string() +
            "' SDL_VIDEODRIVER=dummy VARNOBY_LINK=" + std::to_string(fd) +
            " NETGAME_ROLE=" + std::to_string(role) +
            " NETGAME_LIMIT=" + std::to_string(inningLimit) +
            " NETGAME_STEPS=" + std::to_string(sampleSteps) +
            " NETGAME_DELAY=100 NETGAME_INNINGS=" + std::to_string(innings) + " NETGAME_HASHES='" +
            hashes[role].string() + "' '" + self +
            "' --gtest_also_run_disabled_tests --gtest_filter=NetMachine.DISABLED_Play > '" +
            logs[role].string() + "' 2>&1 & echo $! > '" + pids[role].string() +
            "'; wait $!; echo exit=$? >> '" + logs[role].string() + "') &";
        ASSERT_EQ(std::system(command.c_str()), 0);
        plat::packetlinkshare(ends[role], false);
    }
    plat::packetlinkclose(ends[0]);
    plat::packetlinkclose(ends[1]);

    // The game steps on the real clock, 60 steps a second at best: the sample takes a minute and
    // a half, ten innings (about 8,500 steps a half-inning) under an hour; more on a loaded
    // machine in the sanitizer build.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(Soak() ? 80 : 5);
    auto ended = [&](int role) { return ReadText(logs[role]).find("exit=") != std::string::npos; };
    while (!(ended(0) && ended(1)) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int role = 0; role < 2; ++role) {
        if (ended(role)) continue;
        const long pid = std::atol(ReadText(pids[role]).c_str());
        ADD_FAILURE() << "machine " << role << " (process " << pid << ") still runs at the limit";
        // Through the shell, as it was started (a number read back, never the file's text).
        if (pid > 0) {
            [[maybe_unused]] const int rc =
                std::system(("kill -KILL " + std::to_string(pid) + " 2>/dev/null").c_str());
        }
    }

    std::string summary[2];
    for (int role = 0; role < 2; ++role) {
        const std::string text = ReadText(logs[role]);
        EXPECT_NE(text.find("exit=0"), std::string::npos) << text;
        const size_t at = text.find("end=");
        ASSERT_NE(at, std::string::npos) << text;
        summary[role] = text.substr(at, text.find('\n', at) - at);
        EXPECT_EQ(summary[role].rfind("end=5 ", 0), 0u) << summary[role];
        EXPECT_NE(summary[role].find("cutoff=0"), std::string::npos) << summary[role];
        std::printf("machine %d: %s\n", role, summary[role].c_str());
    }
    const std::vector<std::string> a = Lines(hashes[0]), b = Lines(hashes[1]);
    EXPECT_GE(a.size(), Soak() ? 600u : size_t(sampleSteps));
    EXPECT_EQ(a.size(), b.size());
    size_t first = 0;
    while (first < a.size() && first < b.size() && a[first] == b[first])
        ++first;
    EXPECT_EQ(first, a.size()) << "the machines part after step " << first;
    fs::remove_all(dir);
}

} // namespace
