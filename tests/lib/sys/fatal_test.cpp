#include "lib/sys/fatal.h"
#include "platform/system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const char kModule[] = "lib/sys/testmodule";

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
                ++shown;
                fatalerror("inner - SHOULD NOT SHOW\n");
                fprintf(stderr, "shown=%d first=%s", shown, text);
            });
            fatalerror("outer - FIRST\n");
        },
        ::testing::ExitedWithCode(3), "shown=1 first=outer - FIRST");
}

TEST(Trace, ThresholdGatesLevels) {
    int32_t threshold = 0;
    testing::internal::CaptureStdout();
    dbgprintf(&threshold, 1, "hidden\n");
    dbgprintf(nullptr, 1, "shown\n");
    threshold = 3;
    dbgprintf(&threshold, 3, "also shown\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "shown\nalso shown\n");
}

TEST(TextConsole, AttributeEscapeAndScrolling) {
    formatlog("\x0c"); // clear, cursor to the scroll-top row
    setlogtop(0);
    formatlog("\x0c");
    ASSERT_EQ(logcursor(), 0);
    formatlog("ab\x0e\x70"
              "c");
    EXPECT_EQ(logcursor(), 6) << "0x0E and its attribute take no cell";
    EXPECT_EQ(logbuffer()[4], 'c');
    EXPECT_EQ(logbuffer()[5], 0x70);
    EXPECT_EQ(logbuffer()[1], 0x07) << "letters before the escape keep the old attribute";
    setlogattr(7);

    // Fill to the last row, then a line feed there scrolls everything up one row.
    debuglogat(0, 24, "bottom");
    formatlog("\n");
    EXPECT_EQ(logcursor(), 3840);
    EXPECT_EQ(logrow(23), "bottom");
    EXPECT_EQ(logrow(0), "") << "row 0 scrolled away";
}
