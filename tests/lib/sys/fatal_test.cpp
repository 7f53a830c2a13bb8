/*
 * Covers fatal reports, levelled trace output and the text console. Reports end the process, so
 * those tests run in child processes and match the exit code and the text on stderr; globals set
 * there don't reach other tests. One group holds a report open while library calls report again,
 * and checks that they back out without harm. The console tests share one console in this process,
 * so they first set the scroll top and clear the screen.
 */
#include "lib/sys/fatal.h"

#include "heldreport.h"
#include "lib/sys/archive.h"
#include "lib/sys/memory.h"
#include "lib/sys/queue.h"
#include "lib/sys/stream.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

const char kModule[] = "lib/sys/testmodule";

// Reads a row back from the console's cells, two bytes each with the character first and the
// attribute second. Zero cells count as spaces and trailing spaces are cut; for a blank row the
// search gives npos, and npos + 1 wraps to 0, which leaves an empty string.
std::string logrow(int row) {
    std::string text;
    for (int col = 0; col < LOGCOLUMNS; ++col) {
        uint8_t ch = logbuffer()[(row * LOGCOLUMNS + col) * 2];
        text += ch ? char(ch) : ' ';
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

} // namespace

TEST(FatalDeathTest, ReportsMessageAndLocationAndFails) {
    EXPECT_EXIT(
        {
            errorfile = "lib/sys/memory";
            errorline = 868;
            fatalerror("findmemblock - BLOCK NOT FOUND (%p)\n", (void *)0x1234);
        },
        ::testing::ExitedWithCode(3),
        "Abort message:\nfindmemblock - BLOCK NOT FOUND \\(0x1234\\)\nFILE lib/sys/memory LINE "
        "868\n");
}

TEST(FatalDeathTest, MacroNotesModuleAndLine) {
    // Has to stay directly above the FATAL statement, since the expected line is counted from
    // here.
    const int line = __LINE__ + 1;
    EXPECT_EXIT(FATAL(kModule, "testmodule - BROKEN %d\n", 7), ::testing::ExitedWithCode(3),
                "testmodule - BROKEN 7\nFILE lib/sys/testmodule LINE " + std::to_string(line));
}

TEST(FatalDeathTest, CalledFromLocationIsAddedWhenSet) {
    EXPECT_EXIT(
        {
            calledfromfile = "game/flow/caller";
            calledfromline = 12;
            FATAL(kModule, "x - Y\n");
        },
        ::testing::ExitedWithCode(3), "CALLED FROM FILE game/flow/caller LINE 12");
}

TEST(FatalDeathTest, SecondReportWhileOneIsShowingReturns) {
    // A sink that reports again from inside the box: the inner call must return at once, so the
    // process ends with only the first message shown.
    EXPECT_EXIT(
        {
            static int shown = 0;
            plat::setmessagesink([](const char *, const char *text) {
                // Would reach 2 if the inner report came back to this sink. The count goes to
                // stderr because that is what the death test matches.
                ++shown;
                fatalerror("inner - SHOULD NOT SHOW\n");
                fprintf(stderr, "shown=%d first=%s", shown, text);
            });
            fatalerror("outer - FIRST\n");
        },
        ::testing::ExitedWithCode(3), "shown=1 first=outer - FIRST");
}

// While one report is showing, a second returns at once: every place that reports must then
// fail as its callers expect instead of going on with the bad request. Each case runs in a
// process of its own over a running memory manager.
TEST(FatalDeathTest, ReportingSitesFailCleanlyWhileAnotherReportIsShowing) {
    // Static so that the case functions can read it without a capture; it gets its path further
    // down, before the cases run.
    static std::string smallfile;
    // Starts a stream system for the cases that need one. A null result makes those cases fail
    // rather than pass by accident.
    const auto streams = [] { return opencdstream(65536, 4096, 0, 1); };
    // A check returns true when the call failed as its callers expect. Where possible it also
    // proves that the state from before still works, for example by reserving memory afterwards.
    const std::vector<HeldReportCase> cases = {
        {"setbigfile with a name beyond its buffer",
         [] {
             const std::string name(200, 'a');
             const char *registered = setbigfile(name.c_str());
             return registered && !registered[0] && !getbigfilename()[0];
         }},
        {"initmemblocks beyond its limit",
         [] {
             memblock area[12];
             initmemblocks(area, 2000000);
             return reservemem("after", 100, MB_RAM, 0) != nullptr;
         }},
        {"initmemmanadr on too small an area",
         [] {
             alignas(16) static uint8_t small[512];
             uint8_t *running = lowmemadr;
             // Refusal alone isn't enough: lowmemadr must still point into the running memory, or
             // the reservation that follows would work on the wrong area.
             const bool refused = initmemmanadr(100, small, sizeof small) == 0;
             return refused && lowmemadr == running && reservemem("after", 100, MB_RAM, 0);
         }},
        {"initmemman a second time",
         [] {
             uint8_t *running = lowmemadr;
             return initmemmansize(100, 1 << 20) == 0 && lowmemadr == running;
         }},
        {"opensecstream without a stream system",
         [] { return opensecstream(0, 0, 4096, 0) == nullptr; }},
        {"delstream without a stream system",
         [] {
             // Getting past the call is the whole check.
             delstream(nullptr);
             return true;
         }},
        {"setstreamblocks with a negative count",
         [=] {
             // The refused count must leave the default in force, which shows in the free blocks
             // of a stream system opened afterwards.
             setstreamblocks(-5);
             return streams() && streamfreeblocks() == STREAMDEFAULTBLOCKS;
         }},
        {"opensecstream without a record", // class 7 is not in use: the record is refused
         [=] { return streams() && opensecstream(0, 0, 4096, 0x0700) == nullptr; }},
        {"delstream of a stream it does not hold",
         [=] {
             if (!streams()) return false;
             delstream(nullptr);
             return streamfreeblocks() == STREAMDEFAULTBLOCKS;
         }},
        {"streamsignal of a chunk outside the ring",
         [=] {
             cdstream *main = streams();
             uint8_t outside[16];
             // A known fill shows whether the call wrote into memory that isn't part of the ring.
             std::memset(outside, 0x55, sizeof outside);
             streamsignal(main, outside);
             return main && std::count(outside, outside + 16, 0x55) == 16;
         }},
        {"setstreamspeed on a file too small to measure",
         [] { return setstreamspeed(smallfile.c_str(), nullptr) == 0; }},
        {"a queue without its lock",
         [] {
             // Zero-initialised, so it has no lock. The element must not be linked in, which
             // leaves the count at 0 and the head null.
             static queue q{};
             static qlink element{};
             qbottom(&q, &element);
             return q.count == 0 && !q.head && qpop(nullptr) == nullptr;
         }},
        {"waitticks with no timer running",
         [] {
             waitticks(5);
             return true;
         }},
    };
    // The random suffix keeps test processes running at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("heldreport-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    smallfile = (folder / "small.dat").string();
    std::ofstream(smallfile, std::ios::binary) << std::string(12000, 'x');
    // Threads and memory are started inside the child, so a case can't disturb the next one. A
    // failed start exits with 1, which can't pass for the expected 3. The case name becomes part
    // of a regular expression, so special characters in it would need escaping.
    for (const HeldReportCase &c : cases)
        EXPECT_EXIT(
            {
                initthreads();
                if (initmemmansize(400, 8 << 20) <= 0) std::exit(1);
                runwhileareportisheld({c});
            },
            ::testing::ExitedWithCode(3), std::string(c.name) + ": clean");
    // Comes after the loop because a child reads the small file.
    std::filesystem::remove_all(folder);
}

TEST(Trace, ThresholdGatesLevels) {
    int32_t threshold = 0;
    testing::internal::CaptureStdout();
    // A message is shown when its level is at most the threshold: 1 against 0 is hidden, 3 against
    // 3 is shown. Without a threshold it is printed.
    dbgprintf(&threshold, 1, "hidden\n");
    dbgprintf(nullptr, 1, "shown\n");
    threshold = 3;
    dbgprintf(&threshold, 3, "also shown\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "shown\nalso shown\n");
}

TEST(TextConsole, AttributeEscapeAndScrolling) {
    formatlog("\x0c"); // clear, cursor to the scroll-top row
    setlogtop(0);
    // Repeated because the first clear put the cursor on the scroll-top row in force before; now
    // that row is 0.
    formatlog("\x0c");
    ASSERT_EQ(logcursor(), 0);
    // The literal is split because c is a hex digit and would otherwise be read as part of the
    // \x70 escape.
    formatlog("ab\x0e\x70"
              "c");
    // The cursor counts bytes, not cells: three letters of two bytes each give 6.
    EXPECT_EQ(logcursor(), 6) << "0x0E and its attribute take no cell";
    EXPECT_EQ(logbuffer()[4], 'c');
    EXPECT_EQ(logbuffer()[5], 0x70);
    EXPECT_EQ(logbuffer()[1], 0x07) << "letters before the escape keep the old attribute";
    // The attribute outlasts the escape, so it is set back for later output.
    setlogattr(7);

    // Fill to the last row, then a line feed there scrolls everything up one row.
    debuglogat(0, 24, "bottom");
    formatlog("\n");
    // Row 24 of 80 columns at two bytes a cell starts at 24 * 160 = 3840, so the cursor is at the
    // start of the last row after the scroll.
    EXPECT_EQ(logcursor(), 3840);
    EXPECT_EQ(logrow(23), "bottom");
    EXPECT_EQ(logrow(0), "") << "row 0 scrolled away";
}

TEST(TextConsole, PagesSwitchTheCellsTheConsoleWritesIn) {
    setlogtop(0);
    formatlog("\x0c"
              "own");
    // Kept so that the console's own cells can still be read once it writes elsewhere.
    const uint8_t *own = logbuffer();
    setlogpage(1);
    const uint8_t *colour = logbuffer();
    ASSERT_NE(colour, own);
    EXPECT_EQ(logrow(0), "") << "the colour frame does not hold the console's own text";
    EXPECT_EQ(logcursor(), 6) << "the cursor stays where it was";
    // 0x0B takes the cursor back to the start, or the word would begin at byte 6. The literal is
    // split here too, to keep the c out of the escape.
    formatlog("\x0b"
              "colour");
    setlogpage(0);
    EXPECT_NE(logbuffer(), colour);
    EXPECT_NE(logbuffer(), own);
    formatlog("\x0b"
              "mono");
    // Both numbers must leave the current frame in place, so row 0 still shows the text just
    // written.
    setlogpage(7); // no such frame: ignored
    setlogpage(-1);
    EXPECT_EQ(logrow(0), "mono");
    setlogpage(1);
    EXPECT_EQ(logbuffer(), colour);
    EXPECT_EQ(logrow(0), "colour") << "a frame keeps its text while the console is elsewhere";
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(own), 1), "o");
}
