/*
 * Checks serial ports at two levels: the byte ring by itself, then whole ports joined to
 * pseudo-terminals. In the port tests, bytes the test writes to the line side come in through port
 * 2's ring, and bytes written to port 2 come out at the line side. A port moves data on its own
 * thread, so the tests poll against a deadline before they compare. The fixture opens the line and
 * points port 2 at it, but each test opens the port itself.
 */
#include "lib/net/serial.h"

#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "netfixture.h"
#include "platform/serial.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

// ThreadSanitizer: SerialPorts

namespace {

using Bytes = std::vector<uint8_t>;

// Values wrap at 256, so in counting(300) byte 256 is 0 again. Successive bytes differ, so a lost,
// doubled or shifted byte breaks the comparison.
Bytes counting(int32_t n, int32_t from = 0) {
    Bytes b(static_cast<size_t>(n));
    std::iota(b.begin(), b.end(), static_cast<uint8_t>(from));
    return b;
}

} // namespace

// ---- the ring's rules ---------------------------------------------------------------------

TEST(SerialRing, AllOrNoneAndAsManyAsFit) {
    serialring r;
    const Bytes fill = counting(413);
    // With put, the last argument true means all or none, and false means as many as fit. The ring
    // holds 512 bytes, so 413 in leaves 99.
    ASSERT_EQ(r.put(fill.data(), 413, true), 413);
    EXPECT_EQ(r.free(), 99);
    const Bytes hundred = counting(100);
    EXPECT_EQ(r.put(hundred.data(), 100, true), 0) << "100 bytes with 99 free: none";
    EXPECT_EQ(r.count, 413);
    EXPECT_EQ(r.put(hundred.data(), 100, false), 99) << "as many as fit";
    EXPECT_EQ(r.free(), 0);
    EXPECT_EQ(r.put(hundred.data(), 1, false), 0);
}

// Each case begins at a chosen index so that the copy ends before, at or past the ring's end. From
// 300, 212 bytes end exactly at 512, while 213 put one byte back at index 0. From 511, 512 bytes
// split into 1 and 511.
TEST(SerialRing, CopiesSplitRoundTheEnd) {
    struct Case {
        int32_t start;  // where the ring's bytes begin
        int32_t length; // bytes put, then taken
    } cases[] = {{0, 512},   {500, 30}, {511, 2},   {511, 512},
                 {256, 256}, {100, 0},  {300, 212}, {300, 213}};
    for (const Case &c : cases) {
        serialring r;
        r.index = c.start; // an empty ring whose next byte lands at start
        const Bytes in = counting(c.length, c.start);
        ASSERT_EQ(r.put(in.data(), c.length, true), c.length) << c.start << "+" << c.length;
        Bytes peeked(size_t(c.length)), out(size_t(c.length));
        // For take, true means peek: the bytes are copied but stay, so the next take must return
        // the same ones.
        EXPECT_EQ(r.take(peeked.data(), c.length, true), c.length);
        EXPECT_EQ(r.count, c.length) << "a peek leaves them";
        EXPECT_EQ(r.take(out.data(), c.length + 5, false), c.length) << "no more than wait";
        EXPECT_EQ(out, in) << c.start << "+" << c.length;
        EXPECT_EQ(peeked, in);
        EXPECT_EQ(r.count, 0);
    }
}

// ---- ports on pseudo-terminals --------------------------------------------------------------

namespace {

class SerialPorts : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        inittimer(100);
        line = plat::ptyopen(path);
        // A failed assertion here skips the test body but TearDown still runs, which is why it
        // checks line for null.
        ASSERT_NE(line, nullptr);
        plat::setserialdevicepath(2, path);
    }
    void TearDown() override {
        // Repeats until the port reports closed, since a test may have opened it more than once.
        // This comes before the line and the timer go away.
        while (serialisopen(2))
            serialclose(2);
        plat::setserialdevicepath(2, "");
        if (line) plat::serialdevclose(line);
        deinittimer();
        NetFixture::TearDown();
    }
    // What the line side receives within a second, up to n bytes.
    Bytes fromport(size_t n) {
        Bytes out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (out.size() < n && std::chrono::steady_clock::now() < end) {
            uint8_t b[600];
            // A read may bring more than is still wanted, so the result can exceed n. Surplus
            // bytes then fail the caller's comparison, just as a short result after the deadline
            // does.
            const int32_t got = plat::serialdevread(line, b, int32_t(sizeof b));
            if (got > 0)
                out.insert(out.end(), b, b + got);
            else
                sleepthread(1);
        }
        return out;
    }
    // Gives up silently after two seconds, so the caller must check the condition again if it
    // matters.
    void waitfor(std::function<bool()> done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done() && std::chrono::steady_clock::now() < end)
            sleepthread(1);
    }
    std::string path;
    plat::SerialDevice *line = nullptr;
};

} // namespace

TEST_F(SerialPorts, BytesPassBothWaysThroughTheRings) {
    ASSERT_EQ(serialopen(2), 1);
    EXPECT_EQ(serialopen(2), 1) << "already open";
    EXPECT_TRUE(serialthreadrunning());
    serialset(2, SERIAL_19200, 0, 0, 3);
    const Bytes out = counting(300);
    EXPECT_EQ(serialwrite(2, 300, out.data()), 300);
    EXPECT_EQ(fromport(300), out);
    waitfor([] { return serialoutcount(2) == 0; });
    EXPECT_EQ(serialoutfree(2), SERIALRING);

    // These are the values 7 to 206, which include carriage return, line feed and the XON/XOFF
    // codes. A terminal that treated them specially would alter or swallow them.
    const Bytes in = counting(200, 7);
    ASSERT_EQ(plat::serialdevwrite(line, in.data(), 200), 200);
    Bytes got(200);
    EXPECT_EQ(waitserialin(2, 200, got.data(), 100), 200);
    EXPECT_EQ(got, in);
    EXPECT_EQ(serialincount(2), 0);

    // Peek, exact reads.
    ASSERT_EQ(plat::serialdevwrite(line, "abc", 3), 3);
    waitfor([] { return serialincount(2) == 3; });
    char b[8] = {};
    // Four bytes are asked for and three wait, so nothing is taken. The count of 3 after the peek
    // confirms that both calls left the ring alone.
    EXPECT_EQ(serialreadexact(2, 4, b), 0);
    EXPECT_EQ(serialpeek(2, 8, b), 3);
    EXPECT_EQ(serialincount(2), 3);
    EXPECT_EQ(serialreadexact(2, 3, b), 3);
    EXPECT_EQ(std::string(b, 3), "abc");
    EXPECT_EQ(waitserialin(2, 4, b, 5), 0) << "nothing came in 5 ticks";
}

TEST_F(SerialPorts, MoreThanTheRingArrivesInTurns) {
    ASSERT_EQ(serialopen(2), 1);
    const Bytes in = counting(1500);
    // 1500 bytes are nearly three rings full, so writing and reading must overlap. The writer
    // retries whenever the line accepts nothing, and the loop below makes room 100 bytes at a
    // time.
    std::thread writer([&] {
        size_t sent = 0;
        while (sent < in.size()) {
            const int32_t put =
                plat::serialdevwrite(line, in.data() + sent, int32_t(in.size() - sent));
            if (put > 0)
                sent += size_t(put);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    Bytes got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got.size() < in.size() && std::chrono::steady_clock::now() < end) {
        uint8_t b[100];
        const int32_t n = serialread(2, 100, b);
        EXPECT_LE(serialincount(2), SERIALRING);
        got.insert(got.end(), b, b + n);
        if (!n) sleepthread(1);
    }
    writer.join();
    EXPECT_EQ(got, in);
}

TEST_F(SerialPorts, PurgesAreDoneAtOnce) {
    ASSERT_EQ(serialopen(2), 1);
    ASSERT_EQ(plat::serialdevwrite(line, "stale", 5), 5);
    waitfor([] { return serialincount(2) == 5; });
    serialpurgein(2);
    EXPECT_EQ(serialincount(2), 0);
    // A purge and a write in quick turns: the purge is never lost to the write's wake.
    for (int i = 0; i < 50; ++i) {
        serialwrite(2, 3, "xyz");
        serialpurgeout(2);
        // Checked without waitfor, because the count must already be zero when the purge returns.
        // Some of the bytes may have reached the line before it.
        EXPECT_EQ(serialoutcount(2), 0);
    }
}

TEST_F(SerialPorts, ClosingTheLastPortEndsTheThread) {
    ASSERT_EQ(serialopen(2), 1);
    // A close with writes racing it from another thread still ends, and the thread with it.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop)
            serialwrite(2, 4, "data");
    });
    // Gives the writer time to get going, so that the close meets writes in progress. stop is set
    // only after the close, so writes may also hit the closed port.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(serialclose(2), 0);
    stop = true;
    writer.join();
    EXPECT_FALSE(serialthreadrunning());
    EXPECT_FALSE(serialisopen(2));
    EXPECT_EQ(serialwrite(2, 1, "x"), 0);
    EXPECT_EQ(serialclose(2), 0) << "closing a closed port";
    ASSERT_EQ(serialopen(2), 1) << "and it opens again";
    EXPECT_TRUE(serialthreadrunning());
}

TEST_F(SerialPorts, HangUpDropsTheCarrier) {
    ASSERT_EQ(serialopen(2), 1);
    EXPECT_EQ(serialcarrier(2), 1) << "no modem lines to ask";
    EXPECT_EQ(serialhungup(2), 0);
    plat::serialdevclose(line);
    // Cleared so that TearDown does not close the line a second time.
    line = nullptr;
    waitfor([] { return serialhungup(2) != 0; });
    EXPECT_EQ(serialhungup(2), 1);
    EXPECT_EQ(serialcarrier(2), 0);
    EXPECT_EQ(serialcarrier(5), 1) << "a port that is not open";
}

TEST_F(SerialPorts, MisuseIsFatalOrRefused) {
    plat::setserialdevicepath(4, "/nonexistent/tty");
    EXPECT_EQ(serialopen(4), 0);
    EXPECT_FALSE(serialisopen(4));
    plat::setserialdevicepath(4, "");
    // The threadsafe style runs the test binary afresh for each death test instead of continuing
    // in a plain fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(serialopen(16), ::testing::ExitedWithCode(3), "serialopen - INVALID PORT 16");
    EXPECT_EXIT(serialset(7, 11, 0, 0, 3), ::testing::ExitedWithCode(3),
                "serialset - WIN95 VERSION OF SERIALSET\\(\\)\nMUST BE CALLED WITH AN OPEN PORT.");
    char b[4];
    // 513 is one above the limit, and the port is not open here. The call must end before storing
    // anything, since b has room for only 4 bytes.
    EXPECT_EXIT(waitserialin(2, 513, b, 1), ::testing::ExitedWithCode(3),
                "waitserialin - SORRY, READING MORE THAN 512 BYTES AT ONCE IS NOT SUPPORTED");
}

TEST_F(SerialPorts, EverySpeedCodeSetsARateTheTerminalReadsBack) {
    ASSERT_EQ(serialopen(2), 1);
    // Small numbers are codes and larger ones are rates given directly. Neighbouring codes can
    // share a rate, as 3 and 4 both give 1800, and 31250 reads back as 38400.
    struct Case {
        int32_t code;
        uint32_t rate; // read back from the terminal; 0: refused, the old rate stays
    } cases[] = {{0, 300},     {1, 600},    {2, 1200},      {3, 1800},     {4, 1800},
                 {5, 2400},    {6, 4800},   {7, 4800},      {8, 9600},     {9, 9600},
                 {10, 19200},  {11, 19200}, {12, 38400},    {13, 57600},   {14, 115200},
                 {15, 230400}, {16, 0},     {38400, 38400}, {31250, 38400}};
    for (const Case &c : cases) {
        // Without this reset, code 4 would pass even if ignored, because code 3 had already left
        // the rate at 1800.
        serialset(2, 110, 0, 0, 3); // 110 first (a rate given as itself): every code moves it
        ASSERT_EQ(plat::serialdevrate(line), 110u);
        serialset(2, c.code, 0, 0, 3);
        if (c.rate) {
            EXPECT_EQ(plat::serialdevrate(line), c.rate) << "code " << c.code;
        } else {
            EXPECT_EQ(plat::serialdevrate(line), 110u) << "refused: the old rate stays";
            EXPECT_NE(lasterrortext(nullptr), 0) << "refused with a reason";
        }
    }
}
