// Two copies of this test program, each the end of a serial cable: a pair of test serial lines
// joined by a simulated line at 19,200 bit/s that changes and loses bytes. Each end sends the
// other a numbered run of messages through the packet layer; then the cable is pulled and both
// must notice within the dead-line.
//
// RealClock: SerialLink.TwoProcessesOverANoisyCable
#include "lib/net/linecarrier.h"
#include "lib/net/packet.h"
#include "lib/net/serial.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "netfixture.h"
#include "netsim/pktpair.h"
#include "netsim/simmodem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr int32_t kMessageSize = 40; // each message 4..40 bytes

const char *setting(const char *name, const char *otherwise) {
    const char *v = std::getenv(name);
    return v && *v ? v : otherwise;
}

struct End {
    int32_t role = 0;
    int32_t count = 0;
    std::atomic<int32_t> received{0};
    std::atomic<bool> faithful{true};
    std::vector<uint8_t> scratch = std::vector<uint8_t>(kMessageSize + 8);
};
End gend;

int32_t endreceive(netconnection *, const uint8_t *data, int32_t n) {
    const int32_t i = gend.received.load();
    const int32_t want = pairpayload(1 - gend.role, i, kMessageSize, gend.scratch.data());
    if (n != want || std::memcmp(data, gend.scratch.data(), size_t(n)) != 0) gend.faithful = false;
    gend.received.store(i + 1);
    return 1;
}

} // namespace

// One end (run by the test below in a process of its own).
TEST(SerialLink, DISABLED_End) {
    gend.role = std::atoi(setting("NETLINK_ROLE", "0"));
    gend.count = std::atoi(setting("NETLINK_COUNT", "100"));
    initthreads();
    ASSERT_GT(initmemmansize(2000, 8 * 1024 * 1024), 0);
    inittimer(100);
    netconnection c{};
    c.port = 0;
    c.speed = SERIAL_19200;
    c.databits = 3;
    c.onreceive = endreceive;
    ASSERT_EQ(openserialconnection(&c, 64, 4), 1) << "no link";
    std::printf("open\n");
    std::fflush(stdout);

    std::vector<uint8_t> message(kMessageSize + 8);
    int32_t sent = 0;
    const uint32_t start = timerticks();
    while (connalive(&c) && ticksince(start) < 100u * 3600) {
        while (sent < gend.count) {
            const int32_t n = pairpayload(gend.role, sent, kMessageSize, message.data());
            if (!writenetconnection(&c, message.data(), n)) break;
            ++sent;
        }
        if (sent == gend.count && gend.received.load() == gend.count &&
            pktgetcounters(&c).numsent == 0)
            break;
        systemtaskwait(1);
    }
    const pktcounters k = pktgetcounters(&c);
    std::printf("done sent=%d received=%d faithful=%d ticks=%u (resent %u, damaged %u)\n", sent,
                gend.received.load(), gend.faithful.load() ? 1 : 0, ticksince(start), k.resent,
                k.crcerrors);
    std::fflush(stdout);

    // Now the cable is pulled: the connection dies at the dead-line after its last good packet.
    uint32_t good = pktgetcounters(&c).progress, lastgood = timerticks();
    while (connalive(&c) && ticksince(lastgood) < 3000) {
        waitticks(1);
        const uint32_t g = pktgetcounters(&c).progress;
        if (g != good) good = g, lastgood = timerticks();
    }
    std::printf("died=%d after=%u\n", connalive(&c) == 0 ? 1 : 0, ticksince(lastgood));
    std::fflush(stdout);
    closenetconnection(&c);
    deinittimer();
}

TEST(SerialLink, TwoProcessesOverANoisyCable) {
    const int32_t count = soakrun() ? 10000 : 500;
    simexchange line;
    std::string paths[2];
    simmodemsettings end0, end1;
    end0.bitrate = end1.bitrate = 19200;
    ASSERT_EQ(line.add(end0, paths[0]), 0);
    end1.cable = 0;
    ASSERT_EQ(line.add(end1, paths[1]), 1);
    line.setnoise(0.0005, 0.0005, 2024);
    line.start();

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto dir = std::filesystem::temp_directory_path() /
                     ("seriallink-" +
                      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    std::filesystem::path logs[2] = {dir / "end0.log", dir / "end1.log"};
    std::string command;
    for (int i = 0; i < 2; ++i)
        command += "(NETLINK_ROLE=" + std::to_string(i) +
                   " NETLINK_COUNT=" + std::to_string(count) + " VARNOBY_SERIAL0='" + paths[i] +
                   "' '" + self +
                   "' --gtest_also_run_disabled_tests --gtest_filter=SerialLink.DISABLED_End > '" +
                   logs[i].string() + "' 2>&1; echo exit=$? >> '" + logs[i].string() + "') & ";
    command += "wait";
    std::thread ends([&] { [[maybe_unused]] int rc = std::system(command.c_str()); });

    auto both = [&](const char *word) {
        return readtext(logs[0]).find(word) != std::string::npos &&
               readtext(logs[1]).find(word) != std::string::npos;
    };
    const auto limit =
        std::chrono::steady_clock::now() + std::chrono::seconds(soakrun() ? 1200 : 240);
    while (!both("done") && !both("exit=") && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto pulled = std::chrono::steady_clock::now();
    line.unplug(0);
    while (!both("exit=") && std::chrono::steady_clock::now() < pulled + std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double afterpull =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - pulled).count();
    ends.join();
    line.stop();

    for (const auto &log : logs) {
        const std::string text = readtext(log);
        EXPECT_NE(text.find("open\n"), std::string::npos) << text;
        const std::string done = "done sent=" + std::to_string(count) +
                                 " received=" + std::to_string(count) + " faithful=1";
        EXPECT_NE(text.find(done), std::string::npos) << text;
        // The dead-line is 400 ticks after the last good packet. The end notices both by polling
        // on its main thread, which a loaded machine can hold up for tens of ticks either way
        // (the tick count catches up after a pause); a dead-line not kept is off by hundreds.
        const size_t died = text.find("died=1 after=");
        ASSERT_NE(died, std::string::npos) << text;
        const int after = std::atoi(text.c_str() + died + 13);
        EXPECT_GE(after, 360) << text;
        EXPECT_LE(after, 500) << text;
        EXPECT_NE(text.find("exit=0"), std::string::npos) << text;
        std::printf("%s", text.c_str());
    }
    // Both see the pull within the dead-line (4 s), and end soon after (a loaded machine may
    // take a while to end a process).
    EXPECT_LT(afterpull, 10.0);
    std::filesystem::remove_all(dir);
}
