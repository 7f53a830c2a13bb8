// Two copies of the real program running at once from one data-set folder, each on its own X
// server and on the virtual clock, each brought to a game of its own clubs (the second copy
// steps both clubs back on team select). Each copy's announcer introduces batters by name; the
// run-time index each copy built is read here by its layout (a u32 archive offset a phrase; the
// three name blocks of 840 entries at byte offsets 10,824, 14,264 and 17,704): the names one
// copy announced point into its own stretch of the run-time archive behind the fixed base,
// where the bytes are the name's recording from the CD copy, and are silent in the other copy's
// index.
// RealClock: TwoCopiesUnderXvfb
#include "game/ingame/speech.h"
#include "support/dataset.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include "xvfbtools.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

namespace {

namespace fs = std::filesystem;

constexpr const char kTitle[] = "Varnoby '98";
constexpr uint32_t kNameBlocks[3] = {10824, 14264, 17704}; // byte offsets of the name blocks
constexpr uint32_t kNames = 840;

std::vector<uint8_t> Bytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t U32(const std::vector<uint8_t> &b, size_t at) {
    return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 |
                                    uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24
                              : 0;
}

bool NamePhrase(int p) {
    for (uint32_t block : kNameBlocks)
        if (p >= int(block / 4) && p < int(block / 4 + kNames)) return true;
    return false;
}

// The bytes of a file from offset on.
std::vector<uint8_t> Slice(const fs::path &path, uint32_t offset, uint32_t length) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(offset);
    std::vector<uint8_t> out(length);
    in.read(reinterpret_cast<char *>(out.data()), std::streamsize(length));
    out.resize(size_t(in.gcount()));
    return out;
}

uint64_t FindWindow() {
    uint64_t window = 0;
    char title[256];
    return testsupport::xfindwindow(kTitle, window, title, sizeof title) ? window : 0;
}

// A key pressed and let go at once: the front end takes a press shorter than a frame, and on the
// virtual clock a key held for real milliseconds can outlast the front end's repeat delay (ten
// ticks) and step a club too far (onto an expansion club, whose question box then holds team
// select).
void Tap(uint64_t window, const char *key) {
    testsupport::xfocus(window);
    testsupport::xsendkey(window, key, true);
    testsupport::xsendkey(window, key, false);
    Sleep(250);
}

} // namespace

// One copy, run inside its own Xvfb by the test below: TWOCOPIES_DATA names the shared data set,
// TWOCOPIES_NAME this copy, TWOCOPIES_STEPS how far both clubs are stepped on team select. The
// copy plays until it has introduced a batter and the other copy has too.
TEST(TwoCopiesUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    const fs::path data = std::getenv("TWOCOPIES_DATA");
    const std::string name = std::getenv("TWOCOPIES_NAME"), other = name == "a" ? "b" : "a";
    const int steps = std::atoi(std::getenv("TWOCOPIES_STEPS"));
    TempDir runtime("twocopies_rt_");
    const std::string command = "cd '" + data.string() + "' && exec env XDG_RUNTIME_DIR='" +
                                runtime.path.string() +
                                "' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy VARNOBY_SCALE=1 "
                                "VARNOBY_CLOCK=virtual VARNOBY_OPENING=skip VARNOBY_FE_TRACE=1 "
                                "VARNOBY_SPEECH_TRACE=1 "
                                "timeout 400 '" GAME_PROGRAM "' 2>&1";
    std::FILE *program = popen(command.c_str(), "r");
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    bool picked = false, started = false, closed = false;
    std::set<int> announced;
    std::deque<std::string> tail; // the program's last lines, shown when it fails
    char line[1024];
    while (std::fgets(line, sizeof line, program)) {
        tail.emplace_back(line);
        if (tail.size() > 40) tail.pop_front();
        // A screen takes keys from its first frame on ("front end: ready N").
        if (std::strncmp(line, "front end: ready ", 17) == 0) {
            const int screen = std::atoi(line + 17);
            if (started || (screen != 2 && screen != 6)) continue;
            uint64_t window = 0;
            for (int i = 0; i < 100 && !(window = FindWindow()); ++i)
                Sleep(50);
            Sleep(300);
            if (screen == 2 && !picked) {
                // Team select: the pointer over each half chooses its side, left steps its
                // club back (five places back stand two clubs with whole rosters; an expansion
                // club's is empty until its draft, and names nobody).
                for (int side = 0; side < 2 && steps > 0; ++side) {
                    testsupport::xmovepointer(window, side ? 480 : 160, 300);
                    Sleep(300);
                    for (int i = 0; i < steps; ++i)
                        Tap(window, "Left");
                }
                picked = true;
            }
            // Choose controller: the keyboard taken off the sides, the computer plays both.
            if (screen == 6) Tap(window, "Left");
            Tap(window, "Return");
            started = screen == 6;
            std::printf("%s: Enter on screen %d\n", name.c_str(), screen);
            continue;
        }
        if (std::strncmp(line, "speech ", 7) == 0 && std::strstr(line, " AnnounceBatter ")) {
            std::istringstream words(std::strstr(line, " AnnounceBatter ") + 16);
            int p = 0;
            while (words >> p)
                if (NamePhrase(p)) announced.insert(p);
        }
        if (!closed && !announced.empty()) {
            std::ofstream(data / ("announced_" + name)) << [&] {
                std::string text;
                for (int p : announced)
                    text += std::to_string(p) + "\n";
                return text;
            }();
            // Running until the other copy has set its game up too.
            if (fs::exists(data / ("announced_" + other))) {
                testsupport::xsendclose(FindWindow());
                closed = true;
            }
        }
    }
    const int status = pclose(program);
    testsupport::xdriverclose();
    std::printf("%s: announced %zu names, program exit=%d\n", name.c_str(), announced.size(),
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::string said;
    for (const std::string &l : tail)
        said += l;
    EXPECT_FALSE(announced.empty()) << "the program's last lines:\n" << said;
    EXPECT_TRUE(closed) << "the program's last lines:\n" << said;
}

TEST(TwoCopiesUnderXvfb, EachCopySpeaksItsOwnClubsNames) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    TempDir scratch("twocopies_");
    const fs::path data = scratch.path / "data";
    ASSERT_EQ(testsupport::copydataset(GAME_MKDATA, data.string()), "");
    std::string logs[2];
    std::thread copies[2];
    for (int i = 0; i < 2; ++i)
        copies[i] = std::thread([&, i] {
            // The second copy starts a little later, so that it meets the first one's lock.
            if (i) Sleep(3000);
            logs[i] = testsupport::runselfinxvfb(
                "TwoCopiesUnderXvfb.DISABLED_Child", 360,
                // Inside the runner's quotes: the folder's name has no spaces.
                "TWOCOPIES_DATA=" + data.string() + " TWOCOPIES_NAME=" + (i ? "b" : "a") +
                    " TWOCOPIES_STEPS=" + (i ? "5" : "0"));
        });
    for (std::thread &t : copies)
        t.join();
    for (const std::string &log : logs) {
        std::printf("%s\n", log.c_str());
        EXPECT_TRUE(testsupport::childpassed(log)) << log;
    }

    const fs::path rt = data / "pbyprt";
    const fs::path archive = rt / "zpbyprt.big";
    const std::vector<uint8_t> cdIndex = Bytes(data / "pbyp" / "zpbypdat.off");
    const fs::path cdArchive = data / "pbyp" / "zpbypdat.big";
    const std::vector<uint8_t> indexes[2] = {Bytes(rt / "zpbyprt0.off"),
                                             Bytes(rt / "zpbyprt1.off")};
    ASSERT_FALSE(indexes[0].empty()) << "the first copy's index";
    ASSERT_FALSE(indexes[1].empty()) << "the second copy's index";
    ASSERT_GT(cdIndex.size(), size_t(kNameBlocks[2]) + 4 * kNames);
    std::set<int> owners;
    for (const char *name : {"a", "b"}) {
        SCOPED_TRACE(name);
        std::set<int> announced;
        std::ifstream in(data / (std::string("announced_") + name));
        for (int p = 0; in >> p;)
            announced.insert(p);
        ASSERT_FALSE(announced.empty());
        // The copy whose index holds the first announced name is the one that spoke it.
        const int p0 = *announced.begin();
        const int own = U32(indexes[0], size_t(p0) * 4) ? 0 : 1;
        owners.insert(own);
        const uint32_t from = kRuntimeBaseSize + uint32_t(own) * kRuntimeRegion;
        for (int p : announced) {
            const uint32_t at = U32(indexes[own], size_t(p) * 4);
            EXPECT_GE(at, from) << "phrase " << p << " in its own stretch";
            EXPECT_LT(at, from + kRuntimeRegion) << "phrase " << p;
            EXPECT_EQ(U32(indexes[1 - own], size_t(p) * 4), 0u)
                << "phrase " << p << ": silent in the other copy's index";
            const uint32_t first = U32(cdIndex, size_t(p) * 4);
            const uint32_t length = U32(cdIndex, size_t(p) * 4 + 4) - first;
            ASSERT_GT(length, 0u) << "phrase " << p;
            ASSERT_LT(length, 1u << 20) << "phrase " << p;
            EXPECT_EQ(Slice(archive, at, length), Slice(cdArchive, first, length))
                << "phrase " << p << ": the name's recording";
        }
    }
    EXPECT_EQ(owners.size(), 2u) << "each copy built its own index";
    // Between them the two indexes name no player twice: the clubs differ.
    int named[2] = {0, 0};
    for (uint32_t block : kNameBlocks)
        for (uint32_t n = 0; n < kNames; ++n) {
            const size_t at = block + 4 * n;
            named[0] += U32(indexes[0], at) != 0;
            named[1] += U32(indexes[1], at) != 0;
            EXPECT_FALSE(U32(indexes[0], at) && U32(indexes[1], at)) << "entry " << at / 4;
        }
    std::printf("name entries: %d in the first copy's index, %d in the second's\n", named[0],
                named[1]);
    EXPECT_GT(named[0], 0);
    EXPECT_GT(named[1], 0);
}

#endif
