#include "lib/net/gather.h"

#include "lib/net/dgram.h"
#include "lib/net/packet.h"
#include "lib/sys/bytes.h"
#include "lib/sys/crc16.h"
#include "lib/sys/timer.h"
#include "netfixture.h"
#include "netsim/pktpair.h"
#include "netsim/random.h"
#include "netsim/simrelay.h"
#include "platform/udp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// ThreadSanitizer: Gathering.HostListAndJoin Gathering.DataThroughALossyRelay
// RealClock: Gathering.DataThroughALossyRelay RelayedLink

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kLoopback = 0x7F000001;
const uint8_t kAppId[NETIDSIZE] = {'b', 'a', 's', 'e', 'b', 'a', 'l', 'l',
                                   '-', 't', 'e', 's', 't', 0,   0,   1};

Bytes gamerecord(const char *name, uint32_t maxplayers) {
    Bytes g(NETGAMERECORD, 0);
    std::strncpy(reinterpret_cast<char *>(g.data()), name, 31);
    putle32(g.data() + NETGAMERECORD - 4, maxplayers);
    return g;
}

struct Found {
    std::string name;
    int32_t players;
    uint8_t address[NETADDRESSSIZE];
};
// What the callbacks saw: written on the timer thread, read by the test through copies.
std::mutex grecords;
std::vector<Found> gfoundrecords;
std::vector<std::string> gjoinedrecords;
std::atomic<bool> grefusejoins{false}; // set by the test, read on the timer thread

int32_t onfound(netservice *, const uint8_t *game, int32_t players, const uint8_t *address) {
    Found f{reinterpret_cast<const char *>(game), players, {}};
    std::memcpy(f.address, address, NETADDRESSSIZE);
    std::lock_guard hold(grecords);
    gfoundrecords.push_back(f);
    return 1;
}
int32_t onjoin(netservice *, const uint8_t *player, int32_t index, int32_t) {
    std::lock_guard hold(grecords);
    gjoinedrecords.push_back(std::string(reinterpret_cast<const char *>(player + NETADDRESSSIZE)) +
                             "#" + std::to_string(index));
    return grefusejoins ? 0 : 1;
}
std::vector<Found> FoundGames() {
    std::lock_guard hold(grecords);
    return gfoundrecords;
}
// The games found, one line each, for a failure's message.
std::string Described(const std::vector<Found> &found) {
    std::string out;
    for (const Found &f : found)
        out += "\n  \"" + f.name + "\", " + std::to_string(f.players) + " players, port " +
               std::to_string(ipxport(f.address));
    return out;
}
std::vector<std::string> Joined() {
    std::lock_guard hold(grecords);
    return gjoinedrecords;
}
void ClearRecords() {
    std::lock_guard hold(grecords);
    gfoundrecords.clear();
    gjoinedrecords.clear();
}

class Gathering : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        inittimer(100);
        plat::NetSettings settings;
        settings.broadcast = 0x7FFFFFFF;
        settings.advertise = freeudpport();
        plat::setnetsettings(settings);
        clearnetservices();
        ASSERT_EQ(registeripxservice("IPX"), 1);
        ClearRecords();
        grefusejoins = false;
        raw = plat::udpopen(0, false, nullptr);
    }
    void TearDown() override {
        closenetconnections();
        for (netservice *r : {&host, &client, &other})
            killnetservice(r);
        plat::udpclose(raw);
        clearnetservices();
        deinittimer();
        winstoptimer();
        NetFixture::TearDown();
    }
    void open(netservice &r, const char *name) {
        ASSERT_EQ(initnetservice(&r, nullptr, kAppId, gatherdescriptor.id, 0, name, "short"), 250);
    }
    void hostgame(uint32_t maxplayers, const char *password = GATHER_GAMEPASSWORD) {
        open(host, "The Host");
        const Bytes game = gamerecord("Friday night", maxplayers);
        ASSERT_EQ(newnetgame(&host, game.data(), password, onjoin), 1);
        ipxmakeaddress(hostaddress, kLoopback, static_cast<ipxsocket *>(host.handle)->number);
    }
    // The raw socket speaks to the host's game socket, and hears its answers.
    void rawsend(uint32_t tag, const Bytes &data) {
        Bytes b(4);
        putbe32(b.data(), tag);
        b.insert(b.end(), data.begin(), data.end());
        plat::udpsend(raw, kLoopback, ipxport(hostaddress), b.data(), int32_t(b.size()));
    }
    // The next answer within ms (its tag and data), or an empty tag.
    std::pair<uint32_t, Bytes> rawanswer(int32_t ms = 1000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            uint8_t b[600];
            uint32_t from;
            uint16_t port;
            int32_t length;
            if (plat::udpwait(raw, 10) && plat::udpreceive(raw, from, port, b, sizeof b, length) &&
                length >= 4) {
                const uint32_t tag = getbe32(b);
                if (tag == ipxtag("ack")) continue; // pulses
                return {tag, Bytes(b + 4, b + std::min<int32_t>(length, int32_t(sizeof b)))};
            }
            waitticks(1);
        }
        return {0, {}};
    }
    Bytes addmessage(uint32_t id, const char *password, const char *name) {
        Bytes d(20 + NETPLAYERRECORD, 0);
        putbe32(d.data(), id);
        std::strncpy(reinterpret_cast<char *>(d.data() + 4), password, GATHER_PASSWORD);
        std::strncpy(reinterpret_cast<char *>(d.data() + 20 + NETADDRESSSIZE), name, 51);
        return d;
    }
    void pump(uint32_t ticks) { waitticks(ticks); }
    // Lists the games as the join screen does: again on each refresh until want are found (40
    // lists at most), one row per game. A timer held up and then catching up can run one list's
    // ticks out in a few milliseconds, and a host's late answer to one list then arrives in the
    // next, beside its answer to that one. Returns the last list's answer.
    int32_t listgames(size_t want, int32_t ticks, const char *password) {
        int32_t answer = 0;
        for (int tries = 0; tries < 40; ++tries) {
            {
                std::lock_guard hold(grecords);
                gfoundrecords.clear();
            }
            answer = getnetgames(&client, onfound, ticks, password);
            std::lock_guard hold(grecords);
            std::vector<Found> rows;
            for (const Found &f : gfoundrecords) {
                const bool shown = std::any_of(rows.begin(), rows.end(), [&](const Found &row) {
                    return row.name == f.name && ipxsameaddress(row.address, f.address) == 1;
                });
                if (!shown) rows.push_back(f);
            }
            gfoundrecords = rows;
            if (answer != 1 || gfoundrecords.size() >= want) break;
        }
        return answer;
    }

    netservice host{}, client{}, other{};
    uint8_t hostaddress[IPX_ADDRESS] = {};
    plat::UdpSocket *raw = nullptr;
};

} // namespace

TEST_F(Gathering, GameNameComesFromTheApplicationId) {
    char name[64];
    makegamename(name, sizeof name, kAppId);
    EXPECT_STREQ(name, "QXGAME.65736162.61626c6c.2d746573.74000001");
}

TEST_F(Gathering, HostListAndJoin) {
    hostgame(2);
    open(client, "Client One");
    EXPECT_EQ(listgames(1, 25, GATHER_GAMEPASSWORD), 1);
    ASSERT_EQ(FoundGames().size(), 1u)
        << Described(FoundGames()) << "\n host's port " << ipxport(hostaddress);
    EXPECT_EQ(FoundGames()[0].name, "Friday night");
    EXPECT_EQ(FoundGames()[0].players, 1);
    EXPECT_EQ(ipxsameaddress(FoundGames()[0].address, hostaddress), 1)
        << "the advertised node 0 became the host's real address";

    EXPECT_EQ(setnetgame(&client, FoundGames()[0].address, GATHER_GAMEPASSWORD), 1);
    EXPECT_EQ(gatherlook(&host).mask, 1u);
    EXPECT_EQ(Joined(), (std::vector<std::string>{"Client One#1"}));
    EXPECT_TRUE(gatherlook(&client).incontact);
    EXPECT_EQ(setnetgame(&client, FoundGames()[0].address, GATHER_GAMEPASSWORD), 1)
        << "already joined";

    // A third machine finds the game full.
    open(other, "Late Comer");
    EXPECT_EQ(setnetgame(&other, FoundGames()[0].address, GATHER_GAMEPASSWORD), -2);
    EXPECT_EQ(Joined().size(), 1u);

    // The client lists the players through the host.
    std::vector<std::string> names;
    static std::vector<std::string> *seen;
    seen = &names;
    const int32_t calls = getnetplayers(
        &client,
        [](netservice *, const uint8_t *player, int32_t index, int32_t server) {
            seen->push_back(std::string(reinterpret_cast<const char *>(player + NETADDRESSSIZE)) +
                            "#" + std::to_string(index) + (server ? "s" : ""));
            return 1;
        },
        nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(names, (std::vector<std::string>{"The Host#0s", "Client One#1"}));
}

// The client asks again every tenth of a second until answered, so a slow server can answer
// one request twice. Here the raw socket is the server and answers each question twice: the
// list holds each player once.
TEST_F(Gathering, AServerThatAnswersTwiceListsEachPlayerOnce) {
    open(client, "Client One");
    uint8_t server[NETADDRESSSIZE] = {};
    ipxmakeaddress(server, kLoopback, plat::udpport(raw));
    // The server's side, on a thread of its own (the list is asked for on the main thread):
    // "req" is answered by a "dec" with one player beside the server, each "get" by that
    // player's "ply", every answer sent twice.
    std::atomic<bool> done{false};
    std::set<int32_t> asked;
    std::thread serving([&] {
        auto answer = [&](uint32_t from, uint16_t port, uint32_t tag, const Bytes &data) {
            Bytes b(4);
            putbe32(b.data(), tag);
            b.insert(b.end(), data.begin(), data.end());
            for (int twice = 0; twice < 2; ++twice)
                plat::udpsend(raw, from, port, b.data(), int32_t(b.size()));
        };
        while (!done) {
            uint8_t b[600];
            uint32_t from;
            uint16_t port;
            int32_t length;
            if (!plat::udpwait(raw, 10) ||
                !plat::udpreceive(raw, from, port, b, sizeof b, length) || length < 8)
                continue;
            const uint32_t tag = getbe32(b), id = getbe32(b + 4);
            if (tag == ipxtag("req")) {
                Bytes d(60, 0);
                putbe32(d.data(), id);
                putbe32(d.data() + 4, 1u); // one player, in slot 0
                answer(from, port, ipxtag("dec"), d);
            } else if (tag == ipxtag("get") && length >= 12) {
                const int32_t index = int32_t(getbe32(b + 8));
                asked.insert(index);
                Bytes d(108, 0);
                putbe32(d.data(), id);
                putbe32(d.data() + 4, uint32_t(index));
                std::strcpy(reinterpret_cast<char *>(d.data() + 8 + NETADDRESSSIZE),
                            index < 0 ? "The Server" : "Someone");
                answer(from, port, ipxtag("ply"), d);
            }
        }
    });
    static int reported;
    reported = 0;
    const int32_t calls = getnetplayers(
        &client,
        [](netservice *, const uint8_t *, int32_t, int32_t) {
            ++reported;
            return 1;
        },
        server);
    done = true;
    serving.join();
    EXPECT_EQ(asked, (std::set<int32_t>{-1, 0})) << "the server and the one player were asked for";
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(reported, 2) << "each player reported once, though answered twice";
}

TEST_F(Gathering, RefusalsAndTheSamePlayerTwice) {
    hostgame(3);
    struct Case {
        const char *what;
        uint32_t id;
        const char *password;
        bool refuse;
        int32_t result, slot;
    } cases[] = {
        {"wrong password", 10, "letmein", false, -1, -1},
        {"refused by the host", 11, GATHER_GAMEPASSWORD, true, -3, 0},
        {"joins", 12, GATHER_GAMEPASSWORD, false, 1, 0},
        {"joins again: its old slot", 13, GATHER_GAMEPASSWORD, false, 1, 0},
    };
    uint32_t session = 0;
    for (const Case &c : cases) {
        grefusejoins = c.refuse;
        rawsend(ipxtag("add"), addmessage(c.id, c.password, "Raw Player"));
        const auto [tag, data] = rawanswer();
        ASSERT_EQ(tag, ipxtag("rsp")) << c.what;
        ASSERT_EQ(data.size(), 16u) << c.what;
        EXPECT_EQ(getbe32(data.data()), c.id) << c.what;
        EXPECT_EQ(int32_t(getbe32(data.data() + 4)), c.result) << c.what;
        if (c.result == 1) {
            EXPECT_EQ(int32_t(getbe32(data.data() + 8)), c.slot) << c.what;
            EXPECT_NE(getbe32(data.data() + 12), 0u) << c.what << ": a session id";
            if (session) {
                EXPECT_EQ(getbe32(data.data() + 12), session) << "the same session";
            }
            session = getbe32(data.data() + 12);
        } else {
            EXPECT_EQ(getbe32(data.data() + 12), 0u) << c.what << ": no session";
        }
    }
    EXPECT_EQ(gatherlook(&host).mask, 1u);
}

TEST_F(Gathering, SilentPlayersAreDroppedAndLivelyOnesKept) {
    hostgame(3);
    open(client, "Lively");
    ASSERT_EQ(setnetgame(&client, hostaddress, GATHER_GAMEPASSWORD), 1);
    rawsend(ipxtag("add"), addmessage(1, GATHER_GAMEPASSWORD, "Silent")); // never answers a pulse
    ASSERT_EQ(rawanswer().first, ipxtag("rsp"));
    EXPECT_EQ(gatherlook(&host).mask, 3u);
    // The silence is counted in the timer's passes, which a loaded machine runs fewer of than
    // the ticks that go by: the silent one goes after GATHER_TIMEOUT passes, so in at least as
    // many ticks, and the lively one has answered all along.
    pump(GATHER_TIMEOUT + 60);
    for (int more = 0; more < 20 && gatherlook(&host).mask != 1u; ++more)
        pump(GATHER_TIMEOUT / 10);
    EXPECT_EQ(gatherlook(&host).mask, 1u) << "the silent one is gone, the lively one stays";
    EXPECT_TRUE(gatherlook(&client).incontact);
}

TEST_F(Gathering, TwoHostsAreBothListed) {
    hostgame(2);
    open(other, "Second Host");
    const Bytes game = gamerecord("Saturday", 4);
    ASSERT_EQ(newnetgame(&other, game.data(), GATHER_GAMEPASSWORD, onjoin), 1);
    open(client, "Looker");
    EXPECT_EQ(listgames(2, 30, nullptr), 1);
    ASSERT_EQ(FoundGames().size(), 2u) << Described(FoundGames());
    EXPECT_NE(FoundGames()[0].name, FoundGames()[1].name);
    EXPECT_EQ(ipxsameaddress(FoundGames()[0].address, FoundGames()[1].address), 0);
}

TEST_F(Gathering, OnlyTheHostRemovesPlayersAndNeverItself) {
    hostgame(2);
    open(client, "Goner");
    ASSERT_EQ(setnetgame(&client, hostaddress, GATHER_GAMEPASSWORD), 1);
    EXPECT_EQ(killnetplayer(&host, 2), 0) << "no such slot";
    EXPECT_EQ(killnetplayer(&host, 1), 1);
    EXPECT_EQ(gatherlook(&host).mask, 0u);
    pump(20);
    EXPECT_FALSE(gatherlook(&client).incontact) << "the client heard it was removed";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(killnetplayer(&host, -1), ::testing::ExitedWithCode(3),
                "killnetplayer - CANNOT KILL SERVER'S PLAYER.");
    EXPECT_EXIT(killnetplayer(&client, 1), ::testing::ExitedWithCode(3),
                "killnetplayer - ONLY THE GAME SERVER MAY CALL killnetplayer.");
    const Bytes one = gamerecord("x", 1);
    EXPECT_EXIT(newnetgame(&client, one.data(), nullptr, nullptr), ::testing::ExitedWithCode(3),
                "newnetgame - MAXPLAYERS CANNOT BE LESS THAN 2.");
    const Bytes many = gamerecord("x", 33);
    EXPECT_EXIT(newnetgame(&client, many.data(), nullptr, nullptr), ::testing::ExitedWithCode(3),
                "newnetgame - MAXPLAYERS CANNOT EXCEED 32.");
}

// Every tag, cut short at every length and with bad indexes: nothing is answered that should not
// be, no state moves, and the sanitizers see no bad access.
TEST_F(Gathering, MalformedMessagesOfEveryTag) {
    hostgame(3);
    struct Tag {
        const char *letters;
        int32_t minimum; // the shortest message that is handled
    } tags[] = {{"srv", 1}, {"req", 4},   {"dec", 60}, {"get", 8}, {"ply", 8},
                {"bad", 8}, {"add", 112}, {"rsp", 16}, {"opn", 4}, {"no!", 4},
                {"ack", 4}, {"dat", 4},   {"out", 4},  {"bye", 4}};
    for (const Tag &t : tags) {
        const uint32_t tag = ipxtag({t.letters[0], t.letters[1], t.letters[2], 0});
        for (int32_t length = 0; length < t.minimum; ++length) {
            rawsend(tag, Bytes(size_t(length), 0x41));
            const auto answer = rawanswer(length + 1 == t.minimum ? 200 : 20);
            EXPECT_EQ(answer.first, 0u) << t.letters << " of " << length << " bytes was answered";
        }
    }
    EXPECT_EQ(gatherlook(&host).mask, 0u);
    // Indexes from outside: only -1 and used slots have records.
    for (int32_t index : {-2, 0, 1, 2, 31, 32, 1000, int32_t(0x80000000)}) {
        Bytes get(8);
        putbe32(get.data(), 7);
        putbe32(get.data() + 4, uint32_t(index));
        rawsend(ipxtag("get"), get);
        EXPECT_EQ(rawanswer().first, ipxtag("bad")) << "index " << index;
    }
    // A player record without terminators is cut to its fields.
    Bytes add = addmessage(9, GATHER_GAMEPASSWORD, "");
    std::memset(add.data() + 20 + NETADDRESSSIZE, 'n', NETPLAYERRECORD - NETADDRESSSIZE);
    rawsend(ipxtag("add"), add);
    ASSERT_EQ(rawanswer().first, ipxtag("rsp"));
    ASSERT_EQ(Joined().size(), 1u);
    EXPECT_EQ(Joined()[0], std::string(51, 'n') + "#1");
    Bytes get(8);
    putbe32(get.data() + 4, 0);
    rawsend(ipxtag("get"), get);
    const auto [tag, data] = rawanswer();
    ASSERT_EQ(tag, ipxtag("ply"));
    ASSERT_EQ(data.size(), 108u);
    EXPECT_EQ(data[8 + NETADDRESSSIZE + 51], 0);
    EXPECT_EQ(data[8 + NETPLAYERRECORD - 1], 0);
}

TEST_F(Gathering, FuzzTheReceivePath) {
    hostgame(4);
    open(client, "Fuzzed");
    ASSERT_EQ(setnetgame(&client, hostaddress, GATHER_GAMEPASSWORD), 1);
    const char *letters[] = {"srv", "req", "dec", "get", "ply", "bad", "add",
                             "rsp", "opn", "no!", "ack", "dat", "out", "bye"};
    simrandom r(99);
    plat::UdpSocket *to = plat::udpopen(0, false, nullptr);
    const uint16_t clientport = static_cast<ipxsocket *>(client.handle)->number;
    for (int i = 0; i < 4000; ++i) {
        Bytes b(r.below(300) + (r.chance(0.9) ? 4 : 0));
        for (uint8_t &x : b)
            x = r.chance(0.3) ? 0 : r.byte();
        if (b.size() >= 4 && r.chance(0.8)) {
            const char *l = letters[r.below(14)];
            putbe32(b.data(), ipxtag({l[0], l[1], l[2], 0}));
        }
        if (b.size() >= 12 && r.chance(0.3))
            putbe32(b.data() + 8, uint32_t(int32_t(r.below(70)) - 35));
        plat::udpsend(to, kLoopback, r.chance(0.5) ? ipxport(hostaddress) : clientport, b.data(),
                      int32_t(b.size()));
        if (i % 100 == 0) pump(1);
    }
    pump(50);
    plat::udpclose(to);
    // Still a working host: it answers a proper request.
    rawsend(ipxtag("req"), Bytes{0, 0, 0, 42});
    const auto [tag, data] = rawanswer();
    EXPECT_EQ(tag, ipxtag("dec"));
    ASSERT_GE(data.size(), 4u);
    EXPECT_EQ(getbe32(data.data()), 42u);
}

namespace {

std::atomic<int32_t> gdelivered[2];
int32_t countdelivery(netconnection *c, const uint8_t *, int32_t) {
    ++gdelivered[c->port];
    return 1;
}

} // namespace

TEST_F(Gathering, DataThroughALossyRelay) {
    hostgame(2);
    simrelay relay(kLoopback, ipxport(hostaddress), 0.2, 7);
    uint8_t viarelay[NETADDRESSSIZE] = {};
    ipxmakeaddress(viarelay, kLoopback, relay.port());
    open(client, "Far Away");
    // Each try completes, or fails cleanly, within the request's two seconds; a player whose try
    // the relay lost tries again.
    int32_t joined = 0;
    for (int attempt = 0; attempt < 4 && joined != 1; ++attempt) {
        const auto before = std::chrono::steady_clock::now();
        joined = setnetgame(&client, viarelay, GATHER_GAMEPASSWORD);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        EXPECT_LE(seconds, 2.5) << "try " << attempt;
        ASSERT_TRUE(joined == 1 || joined == 0) << joined;
    }
    ASSERT_EQ(joined, 1) << "four joins in a row lost through the relay";
    EXPECT_EQ(gatherlook(&host).mask, 1u);

    // The data connection, both ends through the relay.
    gdelivered[0] = gdelivered[1] = 0;
    netconnection hostend{}, clientend{};
    hostend.port = 0;
    hostend.onreceive = countdelivery;
    hostend.service = &host;
    ipxmakeaddress(hostend.peer, kLoopback, relay.port()); // as the host sees the client
    hostend.ackdelay = 3;
    hostend.resenddelay = 6;
    ASSERT_EQ(pktbeginopen(&hostend, &gatherservicetable.carrier, 128, 4), 1);
    clientend.port = 1;
    clientend.onreceive = countdelivery;
    std::memcpy(clientend.peer, viarelay, NETADDRESSSIZE);
    ASSERT_EQ(opennetconnection(&clientend, 128, 4, &client), 1);
    while (pktopenstate(&hostend) == 0)
        pump(1);
    ASSERT_EQ(pktendopen(&hostend, true), 1);
    int32_t sent[2] = {0, 0};
    const uint32_t start = timerticks();
    while ((gdelivered[0] < 300 || gdelivered[1] < 300) && ticksince(start) < 3000) {
        for (netconnection *c : {&hostend, &clientend})
            while (sent[c->port] < 300 && writenetconnection(c, "0123456789", 10))
                ++sent[c->port];
        pump(1);
    }
    EXPECT_EQ(gdelivered[0].load(), 300);
    EXPECT_EQ(gdelivered[1].load(), 300);
    EXPECT_GT(relay.dropped(), 0u);
    closenetconnection(&clientend);
    closepacketconnection(&hostend);
}

// ---- strangers on the network ---------------------------------------------------------------

namespace {

// Each end of a game's data connection checks every delivery against the peer's numbered
// stream: a packet that is not the next one (a stranger's) is counted, never taken for data.
struct StreamEnd {
    std::atomic<int32_t> next{0}, wrong{0};
};
StreamEnd gstream[2];
int32_t checkstream(netconnection *c, const uint8_t *data, int32_t n) {
    StreamEnd &e = gstream[c->port];
    uint8_t want[64];
    const int32_t m = pairpayload(1 - c->port, e.next, 32, want);
    if (m == n && std::memcmp(data, want, size_t(n)) == 0)
        ++e.next;
    else
        ++e.wrong;
    return 1;
}

// A packet of the packet layer as it goes on the wire: sequence s (or a control code) and
// acknowledgement a, with its CRC.
Bytes wirepacket(uint8_t code, uint8_t ack, const Bytes &data) {
    Bytes p = {PKT_SYNC, uint8_t(data.size()), code, ack, 0, 0};
    p.insert(p.end(), data.begin(), data.end());
    const uint16_t crc = crc16(p.data(), p.size());
    p[4] = uint8_t(crc >> 8);
    p[5] = uint8_t(crc);
    return p;
}

plat::UdpSocket *udpof(netservice &r) {
    return static_cast<plat::UdpSocket *>(static_cast<ipxsocket *>(r.handle)->handle);
}

} // namespace

TEST_F(Gathering, StrangersCanNeitherFeedNorEndAGame) {
    hostgame(2);
    open(client, "Target");
    ASSERT_EQ(setnetgame(&client, hostaddress, GATHER_GAMEPASSWORD), 1);
    const uint32_t session = gatherlook(&client).session;
    ASSERT_NE(session, 0u);
    const uint16_t clientport = static_cast<ipxsocket *>(client.handle)->number;

    for (StreamEnd &e : gstream)
        e.next = e.wrong = 0;
    netconnection hostend{}, clientend{};
    hostend.port = 0;
    hostend.onreceive = checkstream;
    hostend.service = &host;
    ipxmakeaddress(hostend.peer, kLoopback, clientport);
    hostend.ackdelay = 3;
    hostend.resenddelay = 6;
    ASSERT_EQ(pktbeginopen(&hostend, &gatherservicetable.carrier, 32, 4), 1);
    clientend.port = 1;
    clientend.onreceive = checkstream;
    std::memcpy(clientend.peer, hostaddress, NETADDRESSSIZE);
    ASSERT_EQ(opennetconnection(&clientend, 32, 4, &client), 1);
    while (pktopenstate(&hostend) == 0)
        pump(1);
    ASSERT_EQ(pktendopen(&hostend, true), 1);

    int32_t sent[2] = {0, 0};
    auto stream = [&](int32_t upto, uint32_t ticks) {
        const uint32_t start = timerticks();
        while ((gstream[0].next < upto || gstream[1].next < upto) && ticksince(start) < ticks) {
            for (netconnection *c : {&hostend, &clientend}) {
                uint8_t m[64];
                while (sent[c->port] < upto) {
                    const int32_t n = pairpayload(c->port, sent[c->port], 32, m);
                    if (!writenetconnection(c, m, n)) break;
                    ++sent[c->port];
                }
            }
            pump(1);
        }
    };
    stream(100, 1000);
    ASSERT_EQ(gstream[0].next.load(), 100);

    // Every forgery a stranger can make: posing as the client to the host and as the host to
    // the client, from the peer's own port (as a stranger that forges the sender would) and
    // from another, with the session's id and with another. The session's port with its id is
    // the peer itself; that row is the last check, and it does end the session.
    plat::UdpSocket *stranger = plat::udpopen(0, false, nullptr);
    struct Pose {
        const char *as;
        plat::UdpSocket *peerport; // the peer's own socket: datagrams from its exact address
        uint16_t victimport;
    } poses[] = {{"as the client", udpof(client), ipxport(hostaddress)},
                 {"as the host", udpof(host), clientport}};
    struct Forgery {
        const char *what;
        bool peerport;
        uint32_t id;
    } forgeries[] = {{"from the peer's port with another id", true, session ^ 0x5A5A0001u},
                     {"from the peer's port with id 0", true, 0},
                     {"from another port with the session's id", false, session},
                     {"from another port with another id", false, session + 1}};
    const Bytes forged = {'F', 'O', 'R', 'G', 'E', 'D'};
    for (const Pose &p : poses) {
        for (const Forgery &f : forgeries) {
            plat::UdpSocket *via = f.peerport ? p.peerport : stranger;
            auto forge = [&](const char *letters, const Bytes &body) {
                Bytes b(8);
                putbe32(b.data(), ipxtag({letters[0], letters[1], letters[2], 0}));
                putbe32(b.data() + 4, f.id);
                b.insert(b.end(), body.begin(), body.end());
                plat::udpsend(via, kLoopback, p.victimport, b.data(), int32_t(b.size()));
            };
            const std::string what = std::string(p.as) + ", " + f.what;
            // Data at every sequence number, acknowledging nothing and everything.
            for (int s = 0; s < 128; ++s)
                forge("dat", wirepacket(uint8_t(s), uint8_t(s & 1 ? 0 : 0x7F), forged));
            forge("dat", wirepacket(PKT_CLOSE, 0, {}));
            for (const char *t : {"no!", "bye", "out", "ack", "opn"})
                forge(t, {});
            stream(sent[0] + 20, 300);
            EXPECT_NE(connalive(&hostend), 0) << what;
            EXPECT_NE(connalive(&clientend), 0) << what;
            EXPECT_EQ(gatherlook(&host).mask, 1u) << what << ": the player keeps its slot";
            EXPECT_TRUE(gatherlook(&client).incontact) << what << ": the client stays in";
            EXPECT_EQ(gstream[0].wrong.load() + gstream[1].wrong.load(), 0) << what;
            EXPECT_EQ(gstream[0].next.load(), sent[1]) << what << ": the stream goes on";
            EXPECT_EQ(gstream[1].next.load(), sent[0]) << what << ": the stream goes on";
        }
    }
    plat::udpclose(stranger);
    EXPECT_GT(gstream[0].next.load(), 200);
    EXPECT_GT(gstream[1].next.load(), 200);

    // The peer itself, from its port with the session's id, is heard: its "bye" frees its slot.
    Bytes bye(8);
    putbe32(bye.data(), ipxtag("bye"));
    putbe32(bye.data() + 4, session);
    closenetconnection(&clientend);
    closepacketconnection(&hostend);
    plat::udpsend(udpof(client), kLoopback, ipxport(hostaddress), bye.data(), 8);
    pump(10);
    EXPECT_EQ(gatherlook(&host).mask, 0u);
}

// ---- old datagrams: copies, late ones and replays -------------------------------------------

namespace {

// A joined client's data connection with both ends through a faulty relay, each end checking
// the other's numbered stream (checkstream: a message that is not the next one is counted wrong).
class RelayedLink : public Gathering {
protected:
    void TearDown() override {
        closenetconnection(&clientend);
        closepacketconnection(&hostend);
        relay.reset();
        Gathering::TearDown();
    }
    void link(const relayfaults &faults, uint64_t seed) {
        hostgame(2);
        relay = std::make_unique<simrelay>(kLoopback, ipxport(hostaddress), 0.0, seed, faults);
        uint8_t viarelay[NETADDRESSSIZE] = {};
        ipxmakeaddress(viarelay, kLoopback, relay->port());
        open(client, "Far Away");
        int32_t joined = 0;
        for (int attempt = 0; attempt < 4 && joined != 1; ++attempt)
            joined = setnetgame(&client, viarelay, GATHER_GAMEPASSWORD);
        ASSERT_EQ(joined, 1);
        for (StreamEnd &e : gstream)
            e.next = e.wrong = 0;
        hostend.port = 0;
        hostend.onreceive = checkstream;
        hostend.service = &host;
        ipxmakeaddress(hostend.peer, kLoopback, relay->port()); // as the host sees the client
        hostend.ackdelay = 3;
        hostend.resenddelay = 6;
        ASSERT_EQ(pktbeginopen(&hostend, &gatherservicetable.carrier, 32, 4), 1);
        clientend.port = 1;
        clientend.onreceive = checkstream;
        std::memcpy(clientend.peer, viarelay, NETADDRESSSIZE);
        ASSERT_EQ(opennetconnection(&clientend, 32, 4, &client), 1);
        while (pktopenstate(&hostend) == 0)
            pump(1);
        ASSERT_EQ(pktendopen(&hostend, true), 1);
    }
    // Streams both ways until each end has taken `upto` messages or the ticks run out; returns
    // the ticks it took.
    uint32_t stream(int32_t upto, uint32_t ticks) {
        const uint32_t start = timerticks();
        while ((gstream[0].next < upto || gstream[1].next < upto) && ticksince(start) < ticks &&
               connalive(&hostend) && connalive(&clientend)) {
            for (netconnection *c : {&hostend, &clientend}) {
                uint8_t m[64];
                while (sent[c->port] < upto) {
                    const int32_t n = pairpayload(c->port, sent[c->port], 32, m);
                    if (!writenetconnection(c, m, n)) break;
                    ++sent[c->port];
                }
            }
            pump(1);
        }
        return ticksince(start);
    }
    void expectwhole(int32_t upto, const char *what) {
        EXPECT_NE(connalive(&hostend), 0) << what;
        EXPECT_NE(connalive(&clientend), 0) << what;
        EXPECT_EQ(gstream[0].wrong.load(), 0) << what << ": taken twice or out of order";
        EXPECT_EQ(gstream[1].wrong.load(), 0) << what << ": taken twice or out of order";
        EXPECT_EQ(gstream[0].next.load(), upto) << what << ": stalled";
        EXPECT_EQ(gstream[1].next.load(), upto) << what << ": stalled";
    }

    std::unique_ptr<simrelay> relay;
    netconnection hostend{}, clientend{};
    int32_t sent[2] = {0, 0};
};

} // namespace

// The packet layer's sequence numbers are 7 bits and come round after 128 packets: without the
// envelope's counter an old datagram lands in the receiving window again as new data.
TEST_F(RelayedLink, EveryDatagramOfTheSessionReplayedIsDroppedUnread) {
    relayfaults faults;
    faults.record = true;
    link(faults, 11);
    if (HasFatalFailure()) return;
    const uint32_t first = stream(400, 4000);
    expectwhole(400, "before the replay");
    // Everything the session sent so far (the join, the pulses, both directions of the data
    // connection, several laps of its sequence numbers) comes again, while the stream goes on.
    const uint64_t replayed = relay->replay();
    EXPECT_GT(replayed, 800u);
    const uint32_t second = stream(800, first + 2000);
    expectwhole(800, "with the replay");
    std::printf("replayed %llu datagrams; 400 messages each way took %u ticks before the "
                "replay, %u with it\n",
                static_cast<unsigned long long>(replayed), first, second);
}

TEST_F(RelayedLink, ATenthOfTheDatagramsRepeatedASecondLate) {
    relayfaults faults;
    faults.repeat = 0.1;
    faults.late = std::chrono::milliseconds(1000);
    link(faults, 12);
    if (HasFatalFailure()) return;
    const uint32_t ticks = stream(1500, 6000);
    expectwhole(1500, "a tenth repeated a second late");
    EXPECT_GT(relay->late(), 100u);
    EXPECT_GT(ticks, 150u) << "the stream outlasts the copies' delay";
    std::printf("1,500 messages each way in %u ticks, %llu late copies\n", ticks,
                static_cast<unsigned long long>(relay->late()));
}

TEST_F(Gathering, HostThatRefusesAConnectionEndsItAtOnce) {
    // The host's verify callback turns every data connection down: its "no!", which carries
    // the session's id, ends the client's open at once rather than at the dead-line.
    ASSERT_EQ(initnetservice(
                  &host, [](netservice *, const uint8_t *) { return 0; }, kAppId,
                  gatherdescriptor.id, 0, "Choosy Host", "short"),
              250);
    const Bytes game = gamerecord("Closed doors", 2);
    ASSERT_EQ(newnetgame(&host, game.data(), GATHER_GAMEPASSWORD, onjoin), 1);
    ipxmakeaddress(hostaddress, kLoopback, static_cast<ipxsocket *>(host.handle)->number);
    open(client, "Turned Away");
    ASSERT_EQ(setnetgame(&client, hostaddress, GATHER_GAMEPASSWORD), 1);
    netconnection c{};
    std::memcpy(c.peer, hostaddress, NETADDRESSSIZE);
    static uint32_t start;
    start = timerticks();
    c.abortpoll = [](netconnection *) { return ticksince(start) > 300 ? 1 : 0; }; // never hang
    EXPECT_EQ(opennetconnection(&c, 32, 4, &client), 0);
    EXPECT_LT(ticksince(start), 100u);
    EXPECT_EQ(connalive(&c), 0);

    // Outside a session there is no data connection at all.
    open(other, "Never Joined");
    netconnection stray{};
    std::memcpy(stray.peer, hostaddress, NETADDRESSSIZE);
    EXPECT_EQ(opennetconnection(&stray, 32, 4, &other), 0);
}
