/*
 * Drives the tagged datagram layer over real UDP sockets on the loopback address. A message
 * travels as a four-byte tag followed by its data; the receiving socket buffers it until
 * WINIPXRecv takes it or WINIPXFlush drops it, both choosing by tag and sender. A plain UDP socket
 * plays the stranger and sends bytes the layer itself would not build. The advertising tests add a
 * second port for queries, whose answers come in through the same receive path as messages but are
 * never buffered as such. Arrival takes time, so checks follow a wait in settle or waitdatagram.
 */
#include "lib/net/dgram.h"

#include "lib/sys/bytes.h"
#include "lib/sys/timer.h"
#include "netfixture.h"
#include "platform/clock.h"
#include "platform/udp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// ThreadSanitizer: Advertising

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kLoopback = 0x7F000001;

class Datagrams : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        plat::NetSettings settings;
        settings.broadcast = 0x7FFFFFFF;
        settings.advertise = freeudpport();
        plat::setnetsettings(settings);
        a = ipxopensocket(0);
        b = ipxopensocket(0);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        raw = plat::udpopen(0, false, nullptr);
        ASSERT_NE(raw, nullptr);
        // The sockets were opened with port 0, which lets the system choose, so the addresses can
        // only be built now from the numbers it gave.
        ipxmakeaddress(aaddress, kLoopback, a->number);
        ipxmakeaddress(baddress, kLoopback, b->number);
        ipxmakeaddress(rawaddress, kLoopback, plat::udpport(raw));
    }
    void TearDown() override {
        ipxclosesocket(a);
        ipxclosesocket(b);
        plat::udpclose(raw);
        NetFixture::TearDown();
    }
    // Raw bytes to socket a, from the raw socket.
    void rawsend(const Bytes &bytes) {
        ASSERT_TRUE(plat::udpsend(raw, kLoopback, a->number, bytes.data(), int32_t(bytes.size())));
    }
    // Waits until socket s holds n messages (or a second passed).
    int32_t settle(ipxsocket *s, int32_t n) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        // Polls on the steady clock, so the one-second limit still runs out in a test that has
        // switched the platform clock to virtual time.
        while (ipxbuffered(s) < n && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The extra wait gives surplus messages time to arrive, so the count returned can exceed n
        // and expose one that should have been dropped.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return ipxbuffered(s);
    }
    // Builds a datagram as it goes on the wire, tag high byte first. Without data it is 4 bytes,
    // the shortest message the layer accepts.
    Bytes tagged(uint32_t tag, const Bytes &data = {}) {
        Bytes b(4);
        putbe32(b.data(), tag);
        b.insert(b.end(), data.begin(), data.end());
        return b;
    }
    ipxsocket *a = nullptr, *b = nullptr;
    plat::UdpSocket *raw = nullptr;
    uint8_t aaddress[IPX_ADDRESS], baddress[IPX_ADDRESS], rawaddress[IPX_ADDRESS];
};

} // namespace

TEST(DatagramAddresses, LayoutAndComparison) {
    uint8_t address[IPX_ADDRESS];
    // The node starts at byte 4 and the port at byte 10, both high byte first; the other six bytes
    // stay zero.
    ipxmakeaddress(address, 0xC0000202, 0x1234);
    EXPECT_EQ(Bytes(address, address + IPX_ADDRESS),
              (Bytes{0, 0, 0, 0, 0xC0, 0x00, 0x02, 0x02, 0, 0, 0x12, 0x34}));
    EXPECT_EQ(ipxnode(address), 0xC0000202u);
    EXPECT_EQ(ipxport(address), 0x1234);
    // The letters fill the low three bytes (73 72 76) under a top byte of D5.
    EXPECT_EQ(ipxtag("srv"), 0xD5737276u);
    struct Case {
        int byte;
        bool same;
    } cases[] = {{0, true},  {3, true},  {4, false},  {7, false},
                 {8, false}, {9, false}, {10, false}, {11, false}};
    // One bit is flipped in one byte at a time. Bytes 0 to 3 are left out of the comparison, while
    // 8 and 9 count even though ipxmakeaddress leaves them zero.
    for (const Case &c : cases) {
        uint8_t other[IPX_ADDRESS];
        std::memcpy(other, address, IPX_ADDRESS);
        other[c.byte] ^= 0x40;
        EXPECT_EQ(ipxsameaddress(address, other), c.same ? 1 : 0) << "byte " << c.byte;
    }
    uint32_t ip = 0;
    EXPECT_TRUE(plat::parseaddress("127.255.255.255", ip));
    EXPECT_EQ(ip, 0x7FFFFFFFu);
    EXPECT_EQ(plat::addresstext(0xC0000202), "192.0.2.2");
    EXPECT_FALSE(plat::parseaddress("127.1", ip));
    plat::NetSettings everyone;
    everyone.broadcast = 0xFFFFFFFF;
    plat::setnetsettings(everyone);
    EXPECT_EQ(plat::netsettings().broadcast, 0x7FFFFFFFu) << "the limited broadcast is never used";
}

TEST_F(Datagrams, MessagesPassWithTheirSenderAndTag) {
    const Bytes hello = {'h', 'e', 'l', 'l', 'o'};
    ASSERT_EQ(WINIPXSend(b, aaddress, hello.data(), 5, ipxtag("dat")), 1);
    ASSERT_EQ(settle(a, 1), 1);
    uint8_t sender[IPX_ADDRESS], buffer[300];
    uint32_t tag = 0;
    // With tag 0 on entry the message is taken whoever sent it, and the sender and tag are filled
    // in. The result counts the data without the tag.
    EXPECT_EQ(WINIPXRecv(a, sender, buffer, sizeof buffer, &tag), 5);
    EXPECT_EQ(tag, ipxtag("dat"));
    EXPECT_EQ(ipxsameaddress(sender, baddress), 1);
    EXPECT_EQ(Bytes(buffer, buffer + 5), hello);
    // -1 means no message; 0 is a real result, for a message that carries only its tag.
    EXPECT_EQ(WINIPXRecv(a, sender, buffer, sizeof buffer, &tag), -1) << "nothing more";

    // 300 data bytes go as the first 280.
    const Bytes big(300, 0x5A);
    ASSERT_EQ(WINIPXSend(b, aaddress, big.data(), 300, ipxtag("dat")), 1);
    ASSERT_EQ(settle(a, 1), 1);
    // The buffer has room for all 300 bytes, so the cut comes from the layer's own limit and not
    // from the receiver.
    EXPECT_EQ(WINIPXRecv(a, sender, buffer, sizeof buffer, &tag), IPX_DATAMAX);
    // A buffer smaller than the message gets what fits.
    ASSERT_EQ(WINIPXSend(b, aaddress, big.data(), 100, ipxtag("dat")), 1);
    ASSERT_EQ(settle(a, 1), 1);
    EXPECT_EQ(WINIPXRecv(a, sender, buffer, 10, &tag), 10);
}

TEST_F(Datagrams, ShortAndUntaggedDatagramsAreDropped) {
    rawsend({1, 2, 3});             // 3 bytes
    rawsend({0, 0, 0, 0, 9, 9});    // tag 0
    rawsend(tagged(ipxtag("ack"))); // 4 bytes: a message with no data
    // The two bad datagrams were sent first, so a count of 1 after settle's extra wait means that
    // they were not buffered.
    EXPECT_EQ(settle(a, 1), 1);
    uint32_t tag = 0;
    uint8_t buffer[8];
    EXPECT_EQ(WINIPXRecv(a, nullptr, buffer, sizeof buffer, &tag), 0);
    EXPECT_EQ(tag, ipxtag("ack"));
}

TEST_F(Datagrams, TakingSkipsOthersDataAndFlushDropsByTagAndSender) {
    rawsend(tagged(ipxtag("dat"), {1}));
    ASSERT_EQ(WINIPXSend(b, aaddress, "\x02", 1, ipxtag("dat")), 1);
    rawsend(tagged(ipxtag("add"), {3}));
    ASSERT_EQ(settle(a, 3), 3);
    // Data from b, or anything else from anyone: the raw socket's data is skipped.
    uint8_t sender[IPX_ADDRESS], buffer[8];
    std::memcpy(sender, baddress, IPX_ADDRESS);
    // On entry the tag and sender act as a filter: "dat" takes data from this sender only, but
    // lets any other tag through from anyone.
    uint32_t tag = ipxtag("dat");
    ASSERT_EQ(WINIPXRecv(a, sender, buffer, sizeof buffer, &tag), 1);
    EXPECT_EQ(buffer[0], 2);
    // Both are set again because a receive overwrites them with what it took, as the "add" below
    // shows.
    std::memcpy(sender, baddress, IPX_ADDRESS);
    tag = ipxtag("dat");
    ASSERT_EQ(WINIPXRecv(a, sender, buffer, sizeof buffer, &tag), 1);
    EXPECT_EQ(buffer[0], 3);
    EXPECT_EQ(tag, ipxtag("add"));
    EXPECT_EQ(ipxbuffered(a), 1);
    // Returns 1 although it dropped nothing, so the result is not a count of messages.
    EXPECT_EQ(WINIPXFlush(a, baddress, ipxtag("dat")), 1);
    EXPECT_EQ(ipxbuffered(a), 1) << "the raw socket's data is not b's";
    EXPECT_EQ(WINIPXFlush(a, nullptr, ipxtag("dat")), 1);
    EXPECT_EQ(ipxbuffered(a), 0);
}

TEST_F(Datagrams, AServingSocketDropsStrangersDataAndAFullOneItsOldest) {
    // With a peer set, only data is filtered by sender; requests from others still get in, or
    // nobody new could ask to join.
    ipxsetpeer(a, baddress);
    rawsend(tagged(ipxtag("dat"), {1}));                             // a stranger's data: dropped
    rawsend(tagged(ipxtag("add"), {2}));                             // a stranger's request: kept
    ASSERT_EQ(WINIPXSend(b, aaddress, "\x03", 1, ipxtag("dat")), 1); // the peer's data: kept
    EXPECT_EQ(settle(a, 2), 2);
    EXPECT_EQ(a->dropped, 1u);
    ipxsetpeer(a, nullptr);
    // Both kinds are flushed so that the overflow below starts from empty buffers.
    WINIPXFlush(a, nullptr, ipxtag("add"));
    WINIPXFlush(a, nullptr, ipxtag("dat"));

    // 300 messages into 256 buffers: the first 44 make room.
    for (uint32_t i = 0; i < 300; ++i) {
        Bytes m = tagged(ipxtag("ack"), {0, 0, 0, 0});
        putbe32(m.data() + 4, i);
        rawsend(m);
        // Moves what has arrived into the layer's buffers, so that the system's own receive queue
        // does not fill up and lose datagrams the count relies on.
        if (i % 50 == 49) ipxbuffered(a); // read as they come, as a busy poll would
    }
    EXPECT_EQ(settle(a, IPX_BUFFERS), IPX_BUFFERS);
    uint8_t buffer[8];
    uint32_t tag = 0;
    ASSERT_EQ(WINIPXRecv(a, nullptr, buffer, sizeof buffer, &tag), 4);
    // Numbers 0 to 43 were overwritten, so the oldest one left is 44.
    EXPECT_EQ(getbe32(buffer), 44u);
}

TEST_F(Datagrams, OldMessagesAgeOut) {
    // Switched before inittimer and back only after deinittimer, so the timer runs wholly on
    // virtual time.
    plat::usevirtualclock(true);
    inittimer(100);
    rawsend(tagged(ipxtag("ack")));
    ASSERT_EQ(settle(a, 1), 1);
    // At 100 ticks a second a tick is 10 ms, so this goes two ticks past the age limit.
    plat::advance(IPX_MAXAGE * 10 + 20);
    EXPECT_EQ(ipxbuffered(a), 0);
    deinittimer();
    plat::usevirtualclock(false);
}

// ---- advertising ----------------------------------------------------------------------------

namespace {

// Adds hand-built advertising datagrams, so that a test can play either side of the exchange,
// including malformed answers.
class Advertising : public Datagrams {
protected:
    // A raw socket on the advertising port, as another machine's advertiser or a querier.
    plat::UdpSocket *advertport() {
        // Passes true where the system-chosen ports pass false, since the layer may already be
        // using this port when a test opens it. The caller closes the socket.
        return plat::udpopen(plat::netsettings().advertise, true, nullptr);
    }
    // An answer is the word 2 followed by whole entries; cut takes bytes off the end to leave the
    // last entry incomplete.
    Bytes response(std::initializer_list<Bytes> entries, size_t cut = 0) {
        Bytes r = {0, 2};
        for (const Bytes &e : entries)
            r.insert(r.end(), e.begin(), e.end());
        r.resize(r.size() - cut);
        return r;
    }
    // Lays out one entry: type, name padded with zeros, a 12-byte address arranged as in
    // ipxmakeaddress, and the hop count at 62. A count of 16 marks a withdrawn service.
    Bytes entry(const char *name, uint32_t ip, uint16_t port, uint16_t type = SAP_SERVICETYPE,
                uint16_t hops = 1) {
        Bytes e(SAP_ENTRY, 0);
        putbe16(e.data(), type);
        std::strncpy(reinterpret_cast<char *>(e.data() + 2), name, SAP_NAME);
        putbe32(e.data() + 2 + SAP_NAME + 4, ip);
        putbe16(e.data() + 2 + SAP_NAME + 10, port);
        putbe16(e.data() + 62, hops);
        return e;
    }
};

// Returns nothing on a timeout, and then from and port may be unset, so callers must check for an
// empty result first.
Bytes waitdatagram(plat::UdpSocket *s, uint32_t &from, uint16_t &port, int32_t ms = 1000) {
    uint8_t buffer[600];
    int32_t length = 0;
    if (plat::udpwait(s, ms) && plat::udpreceive(s, from, port, buffer, sizeof buffer, length))
        return Bytes(buffer, buffer + std::min<int32_t>(length, int32_t(sizeof buffer)));
    return {};
}

} // namespace

TEST_F(Advertising, QueriesForTheGameOrForEverythingAreAnswered) {
    ASSERT_EQ(ipxadvertise(a, "QXGAME.TEST"), 1);
    uint32_t from;
    uint16_t port;
    // A query is exactly four bytes: the word 1, then the service type wanted, with FFFF for all
    // types. The last two cases fail for carrying the answer's word 2 and for one byte too many.
    struct Case {
        Bytes query;
        bool answered;
    } cases[] = {
        {{0, 1, 0x08, 0xBE}, true},  {{0, 1, 0xFF, 0xFF}, true},     {{0, 1, 0x12, 0x34}, false},
        {{0, 2, 0x08, 0xBE}, false}, {{0, 1, 0x08, 0xBE, 0}, false},
    };
    const uint16_t advertise = plat::netsettings().advertise;
    for (const Case &c : cases) {
        ASSERT_TRUE(
            plat::udpsend(raw, kLoopback, advertise, c.query.data(), int32_t(c.query.size())));
        // A case that expects silence always waits its full time, so it gets the shorter limit.
        const Bytes answer = waitdatagram(raw, from, port, c.answered ? 1000 : 100);
        ASSERT_EQ(!answer.empty(), c.answered) << int(c.query[3]);
        if (!c.answered) continue;
        ASSERT_EQ(answer.size(), size_t(SAP_RECORD));
        // This word precedes the entry and shifts its offsets by 2, so the hop count at 62 is read
        // at 64.
        EXPECT_EQ(getbe16(answer.data()), 2);
        EXPECT_EQ(getbe16(answer.data() + 2), SAP_SERVICETYPE);
        EXPECT_STREQ(reinterpret_cast<const char *>(answer.data() + 4), "QXGAME.TEST");
        EXPECT_EQ(getbe16(answer.data() + 4 + SAP_NAME + 10), a->number) << "the game socket";
        EXPECT_EQ(getbe16(answer.data() + 64), 1) << "hops";
    }
    // Withdrawn: the last broadcast carries 16 hops.
    plat::UdpSocket *listener = advertport();
    // The listener has to be open already, because a datagram sent before its socket exists is
    // lost to it.
    ipxstopadvertise(a);
    const Bytes last = waitdatagram(listener, from, port);
    ASSERT_EQ(last.size(), size_t(SAP_RECORD));
    EXPECT_EQ(getbe16(last.data() + 64), 16);
    plat::udpclose(listener);
}

TEST_F(Advertising, LookUpSendsSrvOnlyToWholeMatchingEntries) {
    plat::UdpSocket *games = plat::udpopen(0, false, nullptr); // where "srv" should land
    const uint16_t gameport = plat::udpport(games);
    plat::UdpSocket *advertiser = advertport();
    ASSERT_EQ(ipxlookup(b, "QXGAME.MINE"), 1);
    uint32_t from;
    uint16_t port;
    const Bytes query = waitdatagram(advertiser, from, port);
    ASSERT_EQ(query, (Bytes{0, 1, 0x08, 0xBE}));
    // The query leaves from b's own port, so answers come back to b and not to the advertising
    // port.
    EXPECT_EQ(port, b->number);
    // An entry earns a "srv" only if it is whole, has the right name and type, is not withdrawn,
    // and gives node 0 or the address it was sent from. The pair of entries shows that a mismatch
    // does not end the search.
    struct Case {
        const char *what;
        Bytes answer;
        bool srv;
    } cases[] = {
        {"an entry for the name, node 0: the sender's address",
         response({entry("QXGAME.MINE", 0, gameport)}), true},
        {"another name", response({entry("QXGAME.OTHER", 0, gameport)}), false},
        {"another service type", response({entry("QXGAME.MINE", 0, gameport, 0x1234)}), false},
        {"withdrawn", response({entry("QXGAME.MINE", 0, gameport, SAP_SERVICETYPE, 16)}), false},
        {"an entry cut short", response({entry("QXGAME.MINE", 0, gameport)}, 1), false},
        {"the second entry of two",
         response({entry("QXGAME.OTHER", 0, 1), entry("QXGAME.MINE", kLoopback, gameport)}), true},
        {"an entry naming another machine than the one it came from",
         response({entry("QXGAME.MINE", kLoopback + 1, gameport)}), false},
        {"a query, not an answer", Bytes{0, 1, 0x08, 0xBE}, false},
        {"nothing", Bytes{}, false},
        {"one byte", Bytes{0}, false},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(plat::udpsend(advertiser, kLoopback, b->number, c.answer.data(),
                                  int32_t(c.answer.size())));
        ipxbuffered(b); // reads it: look-ups are answered from the receive path
        const Bytes srv = waitdatagram(games, from, port, c.srv ? 1000 : 100);
        EXPECT_EQ(!srv.empty(), c.srv) << c.what;
        if (!srv.empty()) {
            // The "srv" carries the name looked up with its closing zero, and goes to the port in
            // the entry instead of the one that answered.
            EXPECT_EQ(srv, tagged(ipxtag("srv"),
                                  {'Q', 'X', 'G', 'A', 'M', 'E', '.', 'M', 'I', 'N', 'E', 0}))
                << c.what;
            EXPECT_EQ(from, kLoopback);
            EXPECT_EQ(port, b->number);
        }
        EXPECT_EQ(ipxbuffered(b), 0) << "advertising never lands among the messages: " << c.what;
    }
    ipxendlookup(b);
    // Repeats the first answer, which did produce a "srv" while the look-up was running.
    ASSERT_TRUE(plat::udpsend(advertiser, kLoopback, b->number, cases[0].answer.data(),
                              int32_t(cases[0].answer.size())));
    ipxbuffered(b);
    EXPECT_TRUE(waitdatagram(games, from, port, 100).empty()) << "no look-up, no srv";
    plat::udpclose(advertiser);
    plat::udpclose(games);
}
