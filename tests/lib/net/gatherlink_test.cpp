// Three copies of this test program on the loopback network: one hosts a two-player game, one
// lists the games, joins and exchanges a run of packets with the host through the packet layer,
// and a third, arriving once the game is full, is refused.
#include "lib/net/dgram.h"
#include "lib/net/gather.h"
#include "lib/net/packet.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "netfixture.h"
#include "netsim/pktpair.h"
#include "platform/udp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr int32_t kPacketSize = 100;
const uint8_t kAppId[NETIDSIZE] = {'g', 'a', 't', 'h', 'e', 'r', '-', 'l',
                                   'i', 'n', 'k', 0,   0,   0,   0,   2};
constexpr char kGame[] = "Two-process game";

// An empty value counts as unset, so both give the fallback.
const char *setting(const char *name, const char *otherwise) {
    const char *v = std::getenv(name);
    return v && *v ? v : otherwise;
}

// Declared apart from its definition to carry the format attribute, which has the compiler check
// the arguments against the format string.
void say(const char *format, ...) __attribute__((format(printf, 1, 2)));
void say(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    // Standard output goes to a log file here and would be buffered in blocks; without the flush
    // the parent, polling that log for words such as "hosting", would not see them in time.
    std::fflush(stdout);
}

// ---- one end ----------------------------------------------------------------------------------

struct Player {
    int32_t side = 0; // 0 host, 1 joiner
    // Doubles as the index of the next packet expected from the other side.
    std::atomic<int32_t> received{0};
    // Starts true and is only ever cleared, so one bad packet marks the whole run.
    std::atomic<bool> faithful{true};
    std::atomic<bool> joined{false};
    uint8_t peer[NETADDRESSSIZE] = {};
    uint8_t scratch[kPacketSize + 8];
};
Player gplayer;

// Rebuilds the packet the other side should have sent at this position and compares. With 5
// received, the next must be payload 5 of side 1 - side, so a lost, repeated or reordered packet
// shows up as a mismatch. The length is tested first, which keeps memcmp from running on a packet
// of another size.
int32_t playerreceive(netconnection *, const uint8_t *data, int32_t n) {
    const int32_t i = gplayer.received.load();
    const int32_t want = pairpayload(1 - gplayer.side, i, kPacketSize, gplayer.scratch);
    if (n != want || std::memcmp(data, gplayer.scratch, size_t(n)) != 0) gplayer.faithful = false;
    // Counted only after the comparison: once exchange sees the full count, faithful already
    // covers the last packet.
    gplayer.received.store(i + 1);
    return 1;
}

// The host takes the first player and, from then on, data from that player only.
int32_t hostjoin(netservice *, const uint8_t *player, int32_t, int32_t) {
    if (gplayer.joined.load()) return 0;
    // The address is copied before joined is set, because hostverify and the waiting host read
    // peer only after seeing joined.
    std::memcpy(gplayer.peer, player, NETADDRESSSIZE);
    gplayer.joined = true;
    return 1;
}
int32_t hostverify(netservice *, const uint8_t *address) {
    return gplayer.joined.load() && ipxsameaddress(address, gplayer.peer) ? 1 : 0;
}

uint8_t gfound[NETADDRESSSIZE];
bool gfoundany = false;
// Returns 1 for a game of another name, leaving gfound untouched, and 0 once ours is recorded.
// gfound means something only when gfoundany is true.
int32_t foundgame(netservice *, const uint8_t *game, int32_t, const uint8_t *address) {
    if (std::strcmp(reinterpret_cast<const char *>(game), kGame) != 0) return 1;
    std::memcpy(gfound, address, NETADDRESSSIZE);
    gfoundany = true;
    return 0;
}

bool findgame(netservice *r) {
    for (int tries = 0; tries < 40 && !gfoundany; ++tries)
        getnetgames(r, foundgame, 25, GATHER_GAMEPASSWORD);
    return gfoundany;
}

// Sends and receives at once, until everything has gone both ways, the connection dies or 60000
// ticks pass (ten minutes at 100 a second). The "done" line is printed in all three cases, so its
// numbers, not its presence, tell success.
void exchange(netconnection &c, int32_t count) {
    uint8_t message[kPacketSize + 8];
    int32_t sent = 0;
    const uint32_t start = timerticks();
    while (connalive(&c) && ticksince(start) < 100u * 600) {
        while (sent < count) {
            const int32_t n = pairpayload(gplayer.side, sent, kPacketSize, message);
            // A refused write leaves sent unchanged; the same payload is built and offered again
            // after the wait below.
            if (!writenetconnection(&c, message, n)) break;
            ++sent;
        }
        if (sent == count && gplayer.received.load() == count && pktgetcounters(&c).numsent == 0)
            break;
        systemtaskwait(1);
    }
    say("done sent=%d received=%d faithful=%d ticks=%u\n", sent, gplayer.received.load(),
        gplayer.faithful.load() ? 1 : 0, ticksince(start));
}

// Keeps the service going until the parent says stop (a file appears).
void waitforstop() {
    // Without NETGATHER_STOP the default path stands for a file that isn't there, and the wait
    // lasts its full 12000 ticks, two minutes. That limit also ends a copy whose parent has gone
    // away.
    const std::filesystem::path stop = setting("NETGATHER_STOP", "/nonexistent");
    const uint32_t start = timerticks();
    while (!std::filesystem::exists(stop) && ticksince(start) < 100u * 120)
        waitticks(5);
}

} // namespace

// The DISABLED_ prefix keeps this out of ordinary runs; the parent test starts it by name with
// --gtest_also_run_disabled_tests. Any role other than "host" or "join" takes the last branch, the
// one expecting a refusal.
TEST(GatherLink, DISABLED_Player) {
    const std::string role = setting("NETGATHER_ROLE", "host");
    const int32_t count = std::atoi(setting("NETGATHER_COUNT", "100"));
    initthreads();
    ASSERT_GT(initmemmansize(2000, 8 * 1024 * 1024), 0);
    inittimer(100);
    // In ticks, so 15 seconds at the rate set above.
    packetlayer_timeout = 1500;
    ASSERT_EQ(registeripxservice("IPX"), 1);
    netservice service{};
    ASSERT_EQ(initnetservice(&service, role == "host" ? hostverify : nullptr, kAppId,
                             gatherdescriptor.id, 0, role.c_str(), "p"),
              250);
    netconnection c{};
    c.onreceive = playerreceive;
    if (role == "host") {
        gplayer.side = 0;
        uint8_t game[NETGAMERECORD] = {};
        std::strcpy(reinterpret_cast<char *>(game), kGame);
        game[NETGAMERECORD - 4] = 2; // two players
        ASSERT_EQ(newnetgame(&service, game, GATHER_GAMEPASSWORD, hostjoin), 1);
        say("hosting\n");
        const uint32_t start = timerticks();
        // The connection can't be opened yet: the peer's address is known only once hostjoin has
        // run.
        while (!gplayer.joined.load() && ticksince(start) < 100u * 60)
            systemtaskwait(1);
        ASSERT_TRUE(gplayer.joined.load());
        std::memcpy(c.peer, gplayer.peer, NETADDRESSSIZE);
        ASSERT_EQ(opennetconnection(&c, kPacketSize, 4, &service), 1);
        say("connected\n");
        exchange(c, count);
    } else if (role == "join") {
        gplayer.side = 1;
        ASSERT_TRUE(findgame(&service)) << "no game listed";
        ASSERT_EQ(setnetgame(&service, gfound, GATHER_GAMEPASSWORD), 1);
        say("joined\n");
        std::memcpy(c.peer, gfound, NETADDRESSSIZE);
        ASSERT_EQ(opennetconnection(&c, kPacketSize, 4, &service), 1);
        say("connected\n");
        exchange(c, count);
    } else {
        ASSERT_TRUE(findgame(&service)) << "no game listed";
        // Printed rather than asserted; the parent looks for the exact result in the log.
        say("refused %d\n", setnetgame(&service, gfound, GATHER_GAMEPASSWORD));
    }
    waitforstop();
    closenetconnections();
    killnetservice(&service);
    deinittimer();
}

TEST(GatherLink, HostJoinAndAThirdRefused) {
    const int32_t count = soakrun() ? 10000 : 2000;
    // Port 0 lets the system pick a free port. The probe is closed again so that the copies can
    // use the number, which all three receive.
    plat::UdpSocket *probe = plat::udpopen(0, false, nullptr);
    const uint16_t advertise = plat::udpport(probe); // a port of this test's own
    plat::udpclose(probe);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto dir = std::filesystem::temp_directory_path() /
                     ("gatherlink-" +
                      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path stop = dir / "stop";
    // Runs one copy through the shell with its output in <role>.log. The shell appends "exit=" and
    // the status when the copy ends, which tells waitfor that nothing more will come.
    auto start = [&](const std::string &role) {
        const std::filesystem::path log = dir / (role + ".log");
        const std::string command =
            "NETGATHER_ROLE=" + role + " NETGATHER_COUNT=" + std::to_string(count) +
            " NETGATHER_STOP='" + stop.string() +
            "' VARNOBY_NET_BROADCAST=127.255.255.255 VARNOBY_NET_ADVERTISE=" +
            std::to_string(advertise) + " '" + self +
            "' --gtest_also_run_disabled_tests --gtest_filter=GatherLink.DISABLED_Player > '" +
            log.string() + "' 2>&1; echo exit=$? >> '" + log.string() + "'";
        // std::system blocks until the copy ends, hence a thread each. The command is captured by
        // value because the local string is gone by then.
        return std::thread([command] { [[maybe_unused]] int rc = std::system(command.c_str()); });
    };
    auto logof = [&](const char *role) { return readtext(dir / (std::string(role) + ".log")); };
    auto waitfor = [&](const char *role, const char *word, int seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (logof(role).find(word) == std::string::npos &&
               logof(role).find("exit=") == std::string::npos &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Looks once more, since the word may have been written just before the exit line that
        // ended the loop.
        return logof(role).find(word) != std::string::npos;
    };

    std::thread host = start("host");
    // The checks from here on are EXPECT, not ASSERT: returning early would destroy threads not
    // yet joined, which terminates the program.
    EXPECT_TRUE(waitfor("host", "hosting", 30)) << logof("host");
    std::thread join = start("join");
    EXPECT_TRUE(waitfor("join", "joined", 60)) << logof("join");
    // Started only after "joined" is logged, so that the game's second place is already taken.
    std::thread third = start("third");
    EXPECT_TRUE(waitfor("third", "refused", 60)) << logof("third");
    EXPECT_TRUE(waitfor("host", "done", soakrun() ? 900 : 240));
    EXPECT_TRUE(waitfor("join", "done", 60));
    // Must come before the joins, as the copies sit in waitforstop until this file exists.
    std::ofstream(stop) << "stop\n";
    for (std::thread *t : {&host, &join, &third})
        t->join();

    // Stops short of the tick count, which differs from run to run.
    const std::string done =
        "done sent=" + std::to_string(count) + " received=" + std::to_string(count) + " faithful=1";
    for (const char *role : {"host", "join"}) {
        EXPECT_NE(logof(role).find("connected\n"), std::string::npos) << logof(role);
        EXPECT_NE(logof(role).find(done), std::string::npos) << logof(role);
        EXPECT_NE(logof(role).find("exit=0"), std::string::npos) << logof(role);
    }
    EXPECT_NE(logof("third").find("refused -2\n"), std::string::npos) << logof("third");
    EXPECT_NE(logof("third").find("exit=0"), std::string::npos) << logof("third");
    std::printf("%s%s%s", logof("host").c_str(), logof("join").c_str(), logof("third").c_str());
    std::filesystem::remove_all(dir);
}
