// The game link on the loopback network: hosting and Escape, the join box's listing keeping its
// rows, and a host in another process of this test program that a joiner plays messages with
// until the host is killed.
//
// RealClock: NetworkLinkEnd.JoinAHostInAnotherProcessUntilItIsKilled
#include "game/net/netlink.h"

#include "lib/net/gather.h"
#include "lib/net/netconnection.h"
#include "lib/net/netservice.h"
#include "lib/sys/bytes.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "platform/system.h"
#include "platform/udp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Table = char[kShownGames][kShownName];

std::atomic<uint16_t> gkey{0};
uint16_t TestIdle() {
    return gkey.load();
}

const char *Setting(const char *name, const char *otherwise) {
    const char *v = std::getenv(name);
    return v && *v ? v : otherwise;
}

std::string ReadText(const std::filesystem::path &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

uint16_t FreeUdpPort() {
    plat::UdpSocket *s = plat::udpopen(0, false, nullptr);
    const uint16_t port = plat::udpport(s);
    plat::udpclose(s);
    return port;
}

void StartUp(uint16_t advertise) {
    initthreads();
    ASSERT_GT(initmemmansize(4000, 16 * 1024 * 1024), 0);
    initnetconnections();
    initnetservices();
    inittimer(100);
    plat::NetSettings settings;
    settings.broadcast = 0x7FFFFFFF; // 127.255.255.255
    settings.advertise = advertise;
    plat::setnetsettings(settings);
    setidlehook(TestIdle);
    gkey = 0;
}

void ShutDown() {
    NET_Close();
    closenetconnections();
    clearnetservices();
    setidlehook(nullptr);
    deinittimer();
    restorememman();
}

// A message the other side can check on its own: length, index and a sum in its bytes.
Bytes Probe(uint32_t index) {
    Bytes m(size_t(1 + (index * 37) % 126));
    uint32_t x = index * 2654435761u + 1;
    for (uint8_t &b : m) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = uint8_t(x);
    }
    return m;
}

class NetworkLink : public ::testing::Test {
protected:
    void SetUp() override { StartUp(FreeUdpPort()); }
    void TearDown() override {
        for (netservice *r : {&hosts[0], &hosts[1], &hosts[2]})
            killnetservice(r);
        ShutDown();
    }
    // A game of the program's own hosted by a service of this test (not the link's).
    void Host(netservice &r, const char *name) {
        ASSERT_EQ(registeripxservice("IPX"), 1);
        ASSERT_NE(initnetservice(&r, nullptr, kNetLinkAppId, gatherdescriptor.id, 0, name, "h"), 0);
        uint8_t game[NETGAMERECORD] = {};
        std::strncpy(reinterpret_cast<char *>(game), name, 31);
        putle32(game + NETGAMERECORD - 4, 2);
        ASSERT_EQ(newnetgame(&r, game, GATHER_GAMEPASSWORD,
                             [](netservice *, const uint8_t *, int32_t, int32_t) { return 0; }),
                  1);
    }
    // Lists until want games are shown (the advertisements take a moment): the rows by name.
    std::map<std::string, int> List(size_t want) {
        std::map<std::string, int> rows;
        for (int tries = 0; tries < 40; ++tries) {
            Table table;
            EXPECT_EQ(NET_ListGames(table), 1);
            rows.clear();
            for (int i = 0; i < kShownGames; ++i)
                if (table[i][0]) rows[table[i]] = i;
            if (rows.size() == want) break;
        }
        return rows;
    }
    netservice hosts[3] = {};
};

TEST_F(NetworkLink, EscapeWhileHostingIsAnAbort) {
    gkey = 27;
    EXPECT_EQ(NET_HostGame("Nobody comes"), 0);
    EXPECT_EQ(NET_UserAborted(), 1);
    EXPECT_EQ(NET_LinkError(), 1);
    EXPECT_EQ(NET_LinkState(), 0u);
    gkey = 0;
    // What the host held is gone: joining works, and lists nothing.
    ASSERT_EQ(NET_JoinGame(), 1);
    EXPECT_EQ(NET_UserAborted(), 0);
    EXPECT_EQ(NET_LinkState(), 3u);
    Table table;
    EXPECT_EQ(NET_ListGames(table), 1);
    for (int i = 0; i < kShownGames; ++i)
        EXPECT_EQ(table[i][0], 0) << i;
}

TEST_F(NetworkLink, ListingKeepsEveryGameInItsRowAndANewGameTakesAFreedRow) {
    Table table;
    EXPECT_EQ(NET_ListGames(table), -1) << "no service open";
    Host(hosts[0], "First");
    Host(hosts[1], "Second");
    ASSERT_EQ(NET_JoinGame(), 1);
    EXPECT_EQ(NET_OpenGame(0), -1) << "nothing listed yet";
    const auto first = List(2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(List(2), first);
    EXPECT_EQ(NET_LinkState(), 7u);

    killnetservice(&hosts[0]);
    auto after = List(1);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after["Second"], first.at("Second"));
    Host(hosts[2], "Third");
    after = List(2);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after["Second"], first.at("Second"));
    EXPECT_EQ(after["Third"], first.at("First")) << "the new game fills the freed row";

    // Rows out of range and empty rows are refused without touching the link.
    int empty = 0;
    while (empty == after["Second"] || empty == after["Third"])
        ++empty;
    EXPECT_EQ(NET_OpenGame(-1), 0);
    EXPECT_EQ(NET_OpenGame(5), 0);
    EXPECT_EQ(NET_OpenGame(empty), 0);
    EXPECT_EQ(NET_LinkFailed(), 0);
    EXPECT_EQ(NET_ListGames(nullptr), -1);
}

// ---- two processes ----------------------------------------------------------------------------

void Say(const char *text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

} // namespace

// The host (run by the test below in a process of its own): echoes every game message and input
// record back; after the count it kills itself without closing.
TEST(NetworkLinkEnd, DISABLED_Host) {
    StartUp(uint16_t(std::atoi(Setting("NETLINK_ADVERTISE", "0"))));
    const uint32_t count = uint32_t(std::atoi(Setting("NETLINK_COUNT", "50")));
    ASSERT_EQ(NET_HostGame("Probe game"), 1);
    Say("ready");
    uint32_t echoed = 0;
    const uint32_t start = timerticks();
    Bytes b(128);
    while (echoed < count && !NET_LinkFailed() && ticksince(start) < 100u * 120) {
        const int32_t n = NET_Receive(b.data(), 128);
        if (n > 0) {
            while (NET_Send(b.data(), n) == 0)
                systemtaskwait(1);
            ++echoed;
        }
        uint8_t r[16];
        const int32_t k = NET_ReceiveInput(r, 16);
        if (k > 0)
            while (NET_SendInput(r, k) == 0 && !NET_LinkFailed())
                systemtaskwait(1);
        if (n <= 0 && k <= 0) systemtaskwait(1);
    }
    std::printf("echoed %u\n", echoed);
    // Let the last echoes reach the other side, then vanish.
    systemtaskwait(100);
    std::fflush(stdout);
    plat::killself();
}

TEST(NetworkLinkEnd, JoinAHostInAnotherProcessUntilItIsKilled) {
    const uint16_t advertise = FreeUdpPort();
    constexpr uint32_t kCount = 60;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("gamelink-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path log = dir / "host.log";
    const std::string command =
        "NETLINK_ADVERTISE=" + std::to_string(advertise) +
        " NETLINK_COUNT=" + std::to_string(kCount) + " '" + self +
        "' --gtest_also_run_disabled_tests --gtest_filter=NetworkLinkEnd.DISABLED_Host > '" +
        log.string() + "' 2>&1; echo exit=$? >> '" + log.string() + "'";
    std::thread host([command] { [[maybe_unused]] int rc = std::system(command.c_str()); });

    StartUp(advertise);
    ASSERT_EQ(NET_JoinGame(), 1);
    int row = -1;
    for (int tries = 0; tries < 200 && row < 0; ++tries) {
        Table table;
        ASSERT_EQ(NET_ListGames(table), 1);
        for (int i = 0; i < kShownGames; ++i)
            if (std::strcmp(table[i], "Probe game") == 0) row = i;
    }
    ASSERT_GE(row, 0) << ReadText(log);
    ASSERT_EQ(NET_OpenGame(row), 1) << ReadText(log);
    EXPECT_EQ(NET_LinkState(), 8u);

    // Messages and input records both ways: every one comes back once, in order and whole.
    uint32_t sent = 0, back = 0, inputsSent = 0, inputsBack = 0;
    bool faithful = true;
    Bytes b(128);
    const uint32_t start = timerticks();
    while (back < kCount && !NET_LinkFailed() && ticksince(start) < 100u * 60) {
        if (sent < kCount) {
            const Bytes m = Probe(sent);
            if (NET_Send(m.data(), int32_t(m.size())) == int32_t(m.size())) ++sent;
        }
        if (inputsSent < sent) {
            uint8_t r[8];
            putle32(r, inputsSent);
            putle32(r + 4, ~inputsSent);
            if (NET_SendInput(r, 8) == 8) ++inputsSent;
        }
        const int32_t n = NET_Receive(b.data(), 128);
        if (n > 0) {
            if (Bytes(b.begin(), b.begin() + n) != Probe(back)) faithful = false;
            ++back;
        }
        uint8_t r[16];
        if (NET_ReceiveInput(r, 16) == 8) {
            if (getle32(r) != inputsBack || getle32(r + 4) != ~inputsBack) faithful = false;
            ++inputsBack;
        }
        if (n <= 0) systemtaskwait(1);
    }
    EXPECT_EQ(back, kCount);
    EXPECT_TRUE(faithful);
    EXPECT_GT(inputsBack, 0u);
    std::printf("%u messages and %u input records came back in %u ticks\n", back, inputsBack,
                ticksince(start));

    // The host kills itself: the link fails within the packet layer's time-out.
    const uint32_t quiet = timerticks();
    while (!NET_LinkFailed() && ticksince(quiet) < kLinkTimeoutTicks + 300)
        systemtaskwait(1);
    const uint32_t took = ticksince(quiet);
    EXPECT_EQ(NET_LinkFailed(), 1);
    EXPECT_LE(took, kLinkTimeoutTicks + 200);
    uint8_t x[2] = {};
    EXPECT_EQ(NET_Send(x, 2), -1);
    NET_Close();
    host.join();
    // And a new link opens afterwards.
    EXPECT_EQ(NET_JoinGame(), 1);
    const std::string text = ReadText(log);
    EXPECT_NE(text.find("ready"), std::string::npos) << text;
    EXPECT_NE(text.find("echoed " + std::to_string(kCount)), std::string::npos) << text;
    EXPECT_NE(text.find("exit=137"), std::string::npos) << text;
    std::printf("link failed %u ticks after the last echo's wait began\n", took);
    ShutDown();
    std::filesystem::remove_all(dir);
}
