// Two link probes, each a process of its own, on a cable of two test serial lines joined by a
// simulated line that changes and loses bytes: everything arrives once, in order and intact;
// then one end vanishes or turns hostile, and the other reports the link failed, closes, and
// opens a new link with a third probe. GAME_SOAK runs each for five minutes.
//
// RealClock: LinkProbe ModemProbe NetProbe
#ifdef GAME_LINKPROBE
#include "netsim/simmodem.h"
#include "platform/udp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string ReadText(const std::filesystem::path &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Soak() {
    const char *v = std::getenv("GAME_SOAK");
    return v && *v && std::strcmp(v, "0") != 0;
}

// Seconds the peer that comes after a failure may run: its open and three seconds of link.
constexpr int kAgainLimit = 90;

// The input records the survivor must have heard before the peer vanishes or turns: the peer
// turns only once the survivor has told it of more (--heard), not at a time a loaded machine
// may fill with fewer.
constexpr int kInputsHeard = 100;
const std::string kTurnHeard = " --heard " + std::to_string(kInputsHeard + 1);

// The number after the first key= in text from from on, or -1.
long Value(const std::string &text, const std::string &key, size_t from = 0) {
    const size_t at = from == std::string::npos ? from : text.find(key + "=", from);
    return at == std::string::npos ? -1 : std::atol(text.c_str() + at + key.size() + 1);
}

class LinkProbe : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("linkprobe-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(dir);
        ASSERT_EQ(line.addcable(115200, paths), 0);
        line.setnoise(0.0002, 0.0002, 7);
        line.start();
    }
    void TearDown() override {
        line.stop();
        std::filesystem::remove_all(dir);
    }
    // Starts a probe on cable end `end` with the arguments; its output goes to name.log.
    // A probe given a limit is killed after that many seconds (exit=137): one that waits for a
    // peer that never comes would otherwise hold the test until ctest's time-out.
    std::thread Start(const std::string &name, int end, const std::string &args, int limit = 0) {
        return Run(name, "VARNOBY_SERIAL0='" + paths[end] + "'", "--kind cable --port 0 " + args,
                   limit);
    }
    std::thread Run(const std::string &name, const std::string &env, const std::string &args,
                    int limit = 0) {
        const std::filesystem::path log = dir / (name + ".log");
        const std::string killer = limit ? "timeout -s KILL " + std::to_string(limit) + " " : "";
        const std::string command = env + " " + killer + "'" GAME_LINKPROBE "' " + args + " > '" +
                                    log.string() + "' 2>&1; echo exit=$? >> '" + log.string() + "'";
        return std::thread([command] { [[maybe_unused]] int rc = std::system(command.c_str()); });
    }
    std::string Log(const std::string &name) { return ReadText(dir / (name + ".log")); }
    bool WaitFor(const std::string &name, const std::string &word, int seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (Log(name).find(word) == std::string::npos && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return Log(name).find(word) != std::string::npos;
    }
    // The survivor's run: faithful, failed within the time-out, and open again with a new peer.
    // lateBy: the most ticks the failure may come after the last message heard (-1: any, when
    // the peer kept the line moving with acknowledgements while its messages were drowned).
    void Survives(const char *how, std::thread &peer, long lateBy = 1500 + 200) {
        ASSERT_TRUE(WaitFor("survivor", "failed", 60)) << how << Log("survivor");
        if (peer.joinable()) peer.join(); // the cable's far end is free again
        // The survivor opens again only now: an old peer still on the line (a hostile one runs
        // on after the survivor has closed) would meet the new open.
        std::ofstream(dir / "gone") << "gone\n";
        // The new peer: once the survivor has ended it has nobody to meet.
        std::thread again =
            reopenWith ? reopenWith() : Start("again", 1, "--role 2 --seconds 3", kAgainLimit);
        EXPECT_TRUE(WaitFor("survivor", "exit=", 60));
        again.join();
        const std::string text = Log("survivor");
        std::printf("%s: %s", how, text.c_str());
        EXPECT_NE(text.find("open kind="), std::string::npos) << text;
        EXPECT_EQ(Value(text, "bad"), 0) << text;
        EXPECT_GT(Value(text, "heard"), 10) << text;
        EXPECT_GT(Value(text, "inputsheard"), kInputsHeard) << text;
        EXPECT_GE(Value(text, "after"), 0) << text;
        if (lateBy >= 0) {
            EXPECT_LE(Value(text, "after"), lateBy) << text;
        }
        EXPECT_NE(text.find("failed error="), std::string::npos) << text;
        EXPECT_NE(text.find("reopen=1"), std::string::npos) << text;
        EXPECT_NE(text.find("exit=0"), std::string::npos) << text;
        // The new link carried messages both ways, whole, and the new peer's open succeeded
        // too: a survivor that took a leftover of the old peer for the new one, or closed
        // before the peer's open had its last exchange, would say reopen=1 alone.
        EXPECT_GT(Value(text, "reopened heard"), 0) << text;
        EXPECT_GT(Value(text, "inputsheard", text.find("reopened ")), 0) << text;
        EXPECT_EQ(Value(text, "bad", text.find("reopened ")), 0) << text;
        const std::string newPeer = Log("again");
        std::printf("%s, the new peer: %s", how, newPeer.c_str());
        EXPECT_NE(newPeer.find("open kind="), std::string::npos) << newPeer;
        EXPECT_EQ(newPeer.find("noopen"), std::string::npos) << newPeer;
        EXPECT_GT(Value(newPeer, "heard"), 0) << newPeer;
        EXPECT_EQ(Value(newPeer, "bad"), 0) << newPeer;
        EXPECT_NE(newPeer.find("exit=0"), std::string::npos) << newPeer;
    }

    // The survivor's arguments: it opens again once the old peer is gone.
    std::string Reopen() const { return "--reopen-when '" + (dir / "gone").string() + "'"; }

    std::function<std::thread()> reopenWith;
    simexchange line;
    std::string paths[2];
    std::filesystem::path dir;
};

TEST_F(LinkProbe, APeerKilledOnANoisyCable) {
    const int seconds = Soak() ? 300 : 12;
    std::thread survivor =
        Start("survivor", 0, "--role 1 " + Reopen() + " --seconds " + std::to_string(seconds + 30));
    std::thread peer = Start("peer", 1,
                             "--role 2 --vanish kill --after " + std::to_string(seconds) +
                                 kTurnHeard + " --seconds " + std::to_string(seconds + 30));
    peer.join();
    EXPECT_NE(Log("peer").find("exit=137"), std::string::npos) << Log("peer");
    Survives("killed", peer);
    survivor.join();
}

TEST_F(LinkProbe, APeerThatTurnsHostileWithMalformedFrames) {
    std::thread survivor = Start("survivor", 0, "--role 1 " + Reopen() + " --seconds 60");
    std::thread peer =
        Start("peer", 1, "--role 2 --hostile frames --after 6" + kTurnHeard + " --seconds 20");
    Survives("hostile frames", peer);
    survivor.join();
}

TEST_F(LinkProbe, APeerThatWritesNoiseUnderThePacketLayer) {
    std::thread survivor = Start("survivor", 0, "--role 1 " + Reopen() + " --seconds 60");
    std::thread peer =
        Start("peer", 1, "--role 2 --hostile noise --after 6" + kTurnHeard + " --seconds 14");
    // Noise under the packet layer (mixed into the peer's own packets) is what its checks are
    // for: the link holds until the peer ends its run, and no damaged message gets through.
    ASSERT_TRUE(WaitFor("peer", "exit=", 60)) << Log("peer");
    const std::string text = Log("peer");
    EXPECT_NE(text.find("open kind=cable"), std::string::npos) << text;
    EXPECT_EQ(Value(text, "bad"), 0) << text;
    Survives("noise", peer, -1);
    survivor.join();
}

// Two simulated modems: one dials, the other answers; then the caller is killed.
class ModemProbe : public LinkProbe {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("modemprobe-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(dir);
        simmodemsettings a, b;
        a.bitrate = b.bitrate = 57600;
        a.number = "4441111";
        b.number = "5551234";
        ASSERT_EQ(line.add(a, paths[0]), 0);
        ASSERT_EQ(line.add(b, paths[1]), 1);
        line.setnoise(0.0001, 0.0001, 11);
        line.start();
    }
    std::thread Modem(const std::string &name, int end, const std::string &args, int limit = 0) {
        return Run(name, "VARNOBY_SERIAL0='" + paths[end] + "'",
                   "--kind modem --port 0 --number 5551234 " + args, limit);
    }
    // True once the answering modem (end 1) has been told `times` times to answer on the first
    // ring (once for each link the survivor opens).
    bool Answering(int seconds, int times = 1) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            int told = 0;
            for (const std::string &c : line.commands(1))
                told += c.find("S0=1") != std::string::npos ? 1 : 0;
            if (told >= times) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // The next caller, once the survivor answers again.
    std::thread Again() {
        EXPECT_TRUE(Answering(60, 2)) << Log("survivor");
        return Modem("again", 0, "--role 1 --seconds 3", kAgainLimit);
    }
};

TEST_F(ModemProbe, TheCallerKilledFailsTheAnsweringSide) {
    const int seconds = Soak() ? 300 : 10;
    // Both runs outlast the peer's death: the survivor's run must not end first.
    const std::string runs = " --seconds " + std::to_string(seconds + 30);
    std::thread survivor = Modem("survivor", 1, "--role 0 " + Reopen() + runs);
    ASSERT_TRUE(Answering(20)) << Log("survivor"); // answering before the call comes
    std::thread peer = Modem(
        "peer", 0, "--role 1 --vanish kill --after " + std::to_string(seconds) + kTurnHeard + runs);
    reopenWith = [this] { return Again(); };
    // The dead machine's modem hangs up. The test line has no carrier-detect wire; the
    // survivor's modem says "NO CARRIER" and then echoes the survivor's own packets back, which
    // must not pass for the peer's: the words end the link, well inside the time-out.
    peer.join();
    line.unplug(0);
    Survives("modem caller killed", peer);
    survivor.join();
}

TEST_F(ModemProbe, TheCallerKilledWhileItsModemStaysOnlineFailsAtTheDeadLine) {
    // The dead machine's modem stays in the call and says nothing: the survivor hears silence
    // and must report the failure at the dead-line (1,500 ticks after the last message), not
    // after its modem's hang-up (seconds of guard times and commands), which comes after.
    const std::string runs = " --seconds 40";
    std::thread survivor = Modem("survivor", 1, "--role 0 " + Reopen() + runs);
    ASSERT_TRUE(Answering(20)) << Log("survivor");
    std::thread peer = Modem("peer", 0, "--role 1 --vanish kill --after 6" + kTurnHeard + runs);
    reopenWith = [this] { return Again(); };
    peer.join();
    EXPECT_TRUE(line.incall(1)) << "the survivor's modem is still in the call";
    Survives("modem caller killed, its modem online", peer, 1500 + 20);
    survivor.join();
}

// The network: a host and a joiner on the loopback network.
class NetProbe : public LinkProbe {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("netprobe-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(dir);
        plat::UdpSocket *s = plat::udpopen(0, false, nullptr);
        advertise = plat::udpport(s);
        env = "VARNOBY_NET_BROADCAST=127.255.255.255 VARNOBY_NET_ADVERTISE=" +
              std::to_string(advertise);
        plat::udpclose(s);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::thread Net(const std::string &name, const std::string &args) {
        return Run(name, env, "--kind net " + args);
    }
    // True once a game answers a query for games on the loopback network's advertising port.
    bool Advertised(int seconds) {
        plat::UdpSocket *s = plat::udpopen(0, false, nullptr);
        const uint8_t query[4] = {0, 1, 0x08, 0xBE}; // a query (1) for the game's service
        bool found = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!found && std::chrono::steady_clock::now() < end) {
            plat::udpsend(s, 0x7FFFFFFF, advertise, query, 4);
            uint8_t answer[128];
            uint32_t from;
            uint16_t port;
            int32_t length;
            if (plat::udpwait(s, 200))
                while (plat::udpreceive(s, from, port, answer, int32_t(sizeof answer), length))
                    found |= length >= 66 && answer[0] == 0 && answer[1] == 2;
        }
        plat::udpclose(s);
        return found;
    }
    std::string env;
    uint16_t advertise = 0;
};

TEST_F(NetProbe, TheJoinerKilledTimesTheHostOut) {
    const int seconds = Soak() ? 300 : 10;
    const std::string runs = " --seconds " + std::to_string(seconds + 30);
    std::thread survivor = Net("survivor", "--role 1 " + Reopen() + runs);
    ASSERT_TRUE(Advertised(30)) << Log("survivor"); // hosting before the joiner looks
    std::thread peer = Net("peer", "--role 0 --vanish kill --after " + std::to_string(seconds) +
                                       kTurnHeard + runs);
    reopenWith = [this] { return Net("again", "--role 0 --seconds 3"); };
    peer.join(); // killed after its run (five minutes under GAME_SOAK)
    Survives("network joiner killed", peer);
    survivor.join();
}

} // namespace
#endif
