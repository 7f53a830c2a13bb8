/*
 * Exercises the serial layer without hardware. A pseudo-terminal or a test line is opened as the
 * far end, its path goes to serialdevopen as a port's would, and bytes written at one end are read
 * back at the other. Reads do not wait, so readsome pairs them with serialwait until enough bytes
 * came or a read turns negative; an empty result therefore shows a hang-up. The override of a
 * port's path outlives the call that sets it, so the test using it clears it again.
 */
#include "platform/serial.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// Reads until n bytes came or the other side is gone, however long the machine takes.
std::string readsome(plat::SerialDevice *d, size_t n) {
    std::string out;
    while (out.size() < n) {
        // The buffer takes up to 256 bytes whatever n is, so the result can be longer than n; a
        // caller comparing for equality also catches stray bytes that way.
        char buffer[256];
        const int32_t got = plat::serialdevread(d, buffer, sizeof buffer);
        if (got < 0) break;
        if (got > 0) {
            out.append(buffer, size_t(got));
            continue;
        }
        // Asks for incoming data only. What the wait found is not looked at: the next read
        // decides, so a timeout just goes round again and a hang-up ends the loop.
        plat::SerialWait w{d, true, false, false, false, false};
        plat::serialwait(&w, 1, 1000);
    }
    return out;
}

} // namespace

TEST(SerialDevices, PortPathsComeFromTheSettingOrTheTestHook) {
    EXPECT_EQ(plat::serialdevicepath(3), "/dev/ttyS3");
    plat::setserialdevicepath(3, "/dev/pts/99");
    EXPECT_EQ(plat::serialdevicepath(3), "/dev/pts/99");
    // An empty path drops the override, and port 3 has its default name back.
    plat::setserialdevicepath(3, "");
    EXPECT_EQ(plat::serialdevicepath(3), "/dev/ttyS3");
}

TEST(SerialDevices, ARateBetweenStandardOnesTakesTheNearestByRatio) {
    // Ratio settles what difference cannot: 3600 is 1200 away from both 2400 and 4800, but
    // 3600/2400 is 1.5 and 4800/3600 about 1.33, so 4800 is taken. Beyond the ends the end itself
    // is used, 1 giving 50 and 1000000 giving 230400, while 0 stays 0, a rate serialdevconfigure
    // refuses.
    const struct {
        uint32_t asked, set;
    } cases[] = {{2000, 1800},   {3600, 4800}, {7200, 9600}, {14400, 19200},
                 {28800, 38400}, {9600, 9600}, {1, 50},      {1000000, 230400},
                 {0, 0},         {2100, 2400}, {100, 110}};
    for (const auto &c : cases)
        EXPECT_EQ(plat::serialdevnearestrate(c.asked), c.set) << c.asked;
}

TEST(SerialDevices, PseudoTerminalCarriesBothWaysRawAndHangsUp) {
    std::string path;
    plat::SerialDevice *line = plat::ptyopen(path);
    ASSERT_NE(line, nullptr);
    int error = 0;
    plat::SerialDevice *port = plat::serialdevopen(path.c_str(), &error);
    ASSERT_NE(port, nullptr) << plat::serialerrortext(error);
    EXPECT_TRUE(plat::serialdevconfigure(port, 19200, 8, plat::Parity::none, 1, &error));
    EXPECT_TRUE(plat::serialdevconfigure(port, 9600, 7, plat::Parity::even, 2, &error));
    EXPECT_EQ(plat::serialdevrate(port), 9600u);
    EXPECT_TRUE(plat::serialdevconfigure(port, 14400, 8, plat::Parity::none, 1, &error))
        << "not a standard rate: the nearest is set";
    EXPECT_EQ(plat::serialdevrate(port), 19200u);
    EXPECT_FALSE(plat::serialdevconfigure(port, 0, 8, plat::Parity::none, 1, &error));
    EXPECT_NE(error, 0);
    EXPECT_EQ(plat::serialdevrate(port), 19200u) << "a refused rate changes nothing";
    EXPECT_EQ(plat::serialdevcarrier(port), -1) << "a pseudo-terminal has no modem lines";

    // Raw both ways: carriage returns, line feeds, control characters and 0xFF pass as they are.
    const std::string bytes("AT\r\n\x03\x11\x13\xff\x00z", 10);
    // A terminal in its usual mode would act on some of these: 0x03 interrupts, 0x13 and 0x11 stop
    // and restart output. The zero byte is why the string is built with its length of 10.
    EXPECT_EQ(plat::serialdevwrite(port, bytes.data(), int32_t(bytes.size())), 10);
    EXPECT_EQ(readsome(line, 10), bytes);
    EXPECT_EQ(plat::serialdevwrite(line, bytes.data(), int32_t(bytes.size())), 10);
    EXPECT_EQ(readsome(port, 10), bytes);

    char none[4];
    EXPECT_EQ(plat::serialdevread(port, none, 4), 0) << "nothing waiting: no wait";
    plat::SerialWait w{port, true, false, false, false, false};
    plat::serialwait(&w, 1, 10);
    EXPECT_FALSE(w.readable);
    plat::serialdevwrite(line, "x", 1);
    EXPECT_EQ(readsome(port, 1), "x");
    // This byte must have arrived before the flush; flushed too early, it could turn up afterwards
    // and fail the read below.
    plat::serialdevwrite(line, "y", 1);
    while (!w.readable) // however late the terminal hands it on
        plat::serialwait(&w, 1, 1000);
    plat::serialdevflush(port, true, false);
    EXPECT_EQ(plat::serialdevread(port, none, 4), 0) << "flushed";

    // The wake ends a wait at once.
    w.read = false;
    // With w.read off, incoming data is not asked for, which leaves the wake or the 5000 ms limit
    // to end the wait; an elapsed time under 2 s rules out the limit.
    std::thread waker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        plat::serialwake();
    });
    const auto before = std::chrono::steady_clock::now();
    plat::serialwait(&w, 1, 5000);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    waker.join();

    // The other side closes: the port is gone.
    plat::serialdevclose(line);
    EXPECT_EQ(plat::serialdevread(port, none, 4), -1);
    plat::serialdevclose(port);
    EXPECT_EQ(plat::serialdevopen("/dev/null", &error), nullptr) << "not a terminal";
    EXPECT_EQ(plat::serialdevopen("/nonexistent/tty", &error), nullptr);
    EXPECT_NE(error, 0);
}

TEST(SerialDevices, ATestLineCarriesBothWaysAndServesOnePortAtATime) {
    std::string path;
    plat::SerialDevice *line = plat::testlineopen(path);
    ASSERT_NE(line, nullptr);
    char none[4];
    EXPECT_EQ(plat::serialdevread(line, none, 4), -1) << "no port yet";
    // Were these bytes kept for later, they would head what the port reads below and break that
    // comparison.
    EXPECT_EQ(plat::serialdevwrite(line, "lost", 4), -1) << "nobody to hear it";

    int error = 0;
    plat::SerialDevice *port = plat::serialdevopen(path.c_str(), &error);
    ASSERT_NE(port, nullptr) << plat::serialerrortext(error);
    EXPECT_TRUE(plat::serialdevconfigure(port, 14400, 8, plat::Parity::none, 1, &error));
    EXPECT_EQ(plat::serialdevrate(port), 19200u) << "the nearest standard rate, kept";
    EXPECT_FALSE(plat::serialdevconfigure(port, 0, 8, plat::Parity::none, 1, &error));
    EXPECT_EQ(error, EINVAL);
    EXPECT_EQ(plat::serialdevrate(port), 19200u);
    EXPECT_EQ(plat::serialdevcarrier(port), -1) << "no modem lines";
    EXPECT_FALSE(plat::serialdevdtr(port, true));

    // Every byte as it is, both ways; the port's first bytes reach a far end that has not yet
    // taken it.
    const std::string bytes("AT\r\n\x03\x11\x13\xff\x00z", 10);
    EXPECT_EQ(plat::serialdevwrite(port, bytes.data(), int32_t(bytes.size())), 10);
    EXPECT_EQ(readsome(line, 10), bytes);
    EXPECT_EQ(plat::serialdevwrite(line, bytes.data(), int32_t(bytes.size())), 10);
    EXPECT_EQ(readsome(port, 10), bytes);
    EXPECT_EQ(plat::serialdevread(port, none, 4), 0) << "nothing waiting: no wait";
    plat::serialdevwrite(line, "stale", 5);
    plat::SerialWait w{port, true, false, false, false, false};
    while (!w.readable)
        plat::serialwait(&w, 1, 1000);
    plat::serialdevflush(port, true, false);
    EXPECT_EQ(plat::serialdevread(port, none, 4), 0) << "flushed";

    // The port closes: the far end hears it gone, then serves the next port, which sees none
    // of what was left for the first.
    plat::serialdevwrite(line, "left", 4);
    plat::serialdevclose(port);
    // Data would make this non-empty, so the line has reported the first port gone before the next
    // one opens.
    EXPECT_EQ(readsome(line, 1), "");
    plat::SerialDevice *next = plat::serialdevopen(path.c_str(), &error);
    ASSERT_NE(next, nullptr) << plat::serialerrortext(error);
    plat::serialdevwrite(next, "hi", 2);
    EXPECT_EQ(readsome(line, 2), "hi");
    plat::serialdevwrite(line, "yo", 2);
    // Had "left" survived the first port, it would come ahead of "yo" and fail the equality.
    EXPECT_EQ(readsome(next, 2), "yo");

    // The far end closes: the port is gone, and the socket and its folder go with the line.
    plat::serialdevclose(line);
    // Waits out any delay in the hang-up; the plain read after it shows that the port stays gone.
    EXPECT_EQ(readsome(next, 1), "");
    EXPECT_EQ(plat::serialdevread(next, none, 4), -1);
    plat::serialdevclose(next);
    EXPECT_EQ(plat::serialdevopen(path.c_str(), &error), nullptr);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path).parent_path()));
}
