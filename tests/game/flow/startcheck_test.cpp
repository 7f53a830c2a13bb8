/*
 * Tests the start-up checks for disk space, colour depth and memory, and the notice for a missing
 * installation. Most cases feed a check made-up figures at and around its limit, then compare both
 * its result and the exact text it shows. The text arrives through a message sink that the fixture
 * installs, which stores it in a shared list that the tests read back. That list must be emptied
 * between checks within one test, since reading it expects one message at most.
 */
#include "game/flow/startcheck.h"

#include "lib/sys/file.h"
#include "lib/sys/machine.h"
#include "platform/memory.h"
#include "platform/screen.h"
#include "platform/system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Shown {
    std::string caption, text;
};
std::vector<Shown> gShown;

void capture(const char *caption, const char *text) {
    // The text is copied into strings, so the pointers need not outlive the call.
    gShown.push_back({caption, text});
}

class StartCheck : public ::testing::Test {
protected:
    void SetUp() override {
        gShown.clear();
        plat::setmessagesink(capture);
    }
    void TearDown() override {
        // Both hooks are global and outlive the fixture. Left in place, the fake memory source
        // would feed its figures to later tests.
        plat::setmessagesink(nullptr);
        memorystatussource = plat::memorystatus;
    }
    // The one message shown, or "" when none was.
    static std::string Message() {
        // EXPECT does not stop the test, so the empty case still needs its own return before
        // element 0 is read.
        EXPECT_LE(gShown.size(), 1u);
        if (gShown.empty()) return "";
        EXPECT_EQ(gShown[0].caption, "Varnoby '98");
        return gShown[0].text;
    }
};

// The drive is fixed as /srv, so it matches only checks that are given that name. The single %s
// takes the megabyte figure.
const char kDiskShort[] =
    "Varnoby '98 requires 20 MB of free disk space for proper game play.\n"
    "You only have %s MB available on drive /srv.\n\nPlease free some disk space and try again.";

std::string DiskText(const char *mb) {
    char text[512];
    std::snprintf(text, sizeof text, kDiskShort, mb);
    return text;
}

TEST_F(StartCheck, DiskSpaceAtTheLimit) {
    struct Case {
        uint64_t freebytes;
        int32_t fits;
        const char *mb; // shown when refused
    } cases[] = {
        {20000000, 1, nullptr},
        {19999999, 0, "19"},
        {0, 0, "0"},
        // Above 4 GiB the figure does not wrap: 4 GiB + 1,000 is no 1,000-byte disk.
        {(uint64_t(1) << 32) + 1000, 1, nullptr},
        {uint64_t(1) << 45, 1, nullptr},
    };
    for (const Case &c : cases) {
        // SetUp runs once per test, not per case, so a refusal from the previous row would
        // otherwise be counted again.
        gShown.clear();
        EXPECT_EQ(SYS_DiskSpaceFits(STARTUP_DISKBYTES, c.freebytes, "/srv"), c.fits) << c.freebytes;
        // A null figure marks a passing row and must not reach DiskText, which formats it with %s.
        EXPECT_EQ(Message(), c.mb ? DiskText(c.mb) : "") << c.freebytes;
    }
}

TEST_F(StartCheck, DiskSpaceOfTheCurrentDirectory) {
    // The build machine has room for the program; the message names a mount point.
    std::string mount;
    // ASSERT ends the test here on failure, because the later comparisons rely on the mount name.
    ASSERT_TRUE(plat::mountpoint(".", mount));
    EXPECT_EQ(mount[0], '/');
    EXPECT_EQ(SYS_CheckDiskSpace(STARTUP_DISKBYTES, 0), 1);
    EXPECT_EQ(Message(), "");
    // Asking for more than the disk has gives the refusal, which names the mount point.
    if (getdiskfree(".") < 0xFFFFFFFFu) {
        gShown.clear();
        // The request is the largest 32-bit value, 4,294,967,295 bytes. A disk with that much free
        // would pass it, so the refusal is tried only on smaller ones.
        EXPECT_EQ(SYS_CheckDiskSpace(0xFFFFFFFFu, 0), 0);
        // The closing full stop and newline make the whole name match: "/" is not accepted where
        // the message says "/home".
        EXPECT_NE(Message().find("available on drive " + mount + ".\n"), std::string::npos);
    }
}

TEST_F(StartCheck, ColourDepth) {
    const std::string refusal =
        "To play Varnoby '98 you must be running in 256 colour mode or higher.\n"
        "You can change the color depth in the control panel.";
    // Zero bits passes although 1 to 7 are refused, so the rule is not simply "at least 8".
    struct Case {
        int32_t bits, fits;
    } cases[] = {{0, 1}, {1, 0}, {4, 0}, {7, 0}, {8, 1}, {16, 1}, {24, 1}, {32, 1}};
    for (const Case &c : cases) {
        gShown.clear();
        EXPECT_EQ(SYS_ColourDepthFits(c.bits), c.fits) << c.bits;
        EXPECT_EQ(Message(), c.fits ? "" : refusal) << c.bits;
    }
    // Tests run without a display: the check passes.
    gShown.clear();
    EXPECT_EQ(SYS_CheckColourDepth(), 1);
    EXPECT_EQ(Message(), "");
}

TEST_F(StartCheck, NotInstalled) {
    SYS_ReportNotInstalled();
    EXPECT_EQ(Message(), "Varnoby '98 has not been properly installed.\n"
                         "Please read the installation instructions that came with the game.");
}

// FakeMachine hands out whatever this holds when called, so it must be filled before the check
// runs.
plat::MemoryStatus gMachine;
bool FakeMachine(plat::MemoryStatus &status) {
    status = gMachine;
    return true;
}

std::string MemoryText(bool physical, const char *missing) {
    std::string text = physical ? "Unfortunately, your machine's free memory does not meet\n"
                                  "the suggested requirements for this game.\n"
                                : "Unfortunately, your machine's free virtual memory does\n"
                                  "not meet the suggested requirements for this game.\n";
    text += std::string("Your machine needs an additional ") + missing + " bytes of " +
            (physical ? "physical" : "virtual") + " memory\n";
    text += "For more information on freeing up memory, please consult \n"
            "the reference card that came with the game.\n";
    return text;
}

// Two limits apply: 16,000,000 bytes of total memory, then 10,485,760 bytes of available memory
// plus free swap. The all-zero machine misses both, yet only the physical shortage is reported. In
// the swap rows 5,000,000 + 5,485,760 just reaches the second limit, and one byte less is refused
// despite 1 GiB of total swap.
TEST_F(StartCheck, MemoryLimits) {
    constexpr uint64_t GiB = uint64_t(1) << 30;
    struct Case {
        plat::MemoryStatus machine; // total, available, total swap, free swap
        int32_t fits;
        bool physical;
        const char *missing;
    } cases[] = {
        {{16000000, 10485760, 0, 0}, 1, false, nullptr},
        {{15999999, 15999999, 0, 0}, 0, true, "1"},
        {{0, 0, 0, 0}, 0, true, "16000000"},
        {{16000000, 10485759, 0, 0}, 0, false, "1"},
        // Available memory and free swap together make the page file.
        {{16000000, 5000000, GiB, 5485760}, 1, false, nullptr},
        {{16000000, 5000000, GiB, 5485759}, 0, false, "1"},
        // A machine without swap passes on its memory alone.
        {{8 * GiB, 6 * GiB, 0, 0}, 1, false, nullptr},
        // Beyond 4 GiB nothing wraps: 4 GiB + 1,000 bytes is not 1,000 bytes.
        {{4 * GiB + 1000, 4 * GiB + 1000, 0, 0}, 1, false, nullptr},
        {{64 * GiB, 4 * GiB + 1000, 0, 0}, 1, false, nullptr},
    };
    memorystatussource = FakeMachine;
    for (const Case &c : cases) {
        gShown.clear();
        gMachine = c.machine;
        EXPECT_EQ(SYS_CheckMemory(), c.fits) << c.machine.totalphys << " " << c.machine.availphys;
        // MemoryText appends the missing figure to a string, so it is called only for refused
        // rows, where that pointer is not null.
        EXPECT_EQ(Message(), c.fits ? "" : MemoryText(c.physical, c.missing))
            << c.machine.totalphys << " " << c.machine.availphys;
    }
}

} // namespace
