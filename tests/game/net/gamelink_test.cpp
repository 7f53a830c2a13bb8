// The game link over a real carrier: a serial cable made of two stand-in serial lines joined by
// a simulated line (or two simulated modems in a call), with the link on port 0 and a bare
// packet-layer connection on port 1 as the other machine, stepped by a system task on the main
// thread. The other machine says whatever a test wants, framed or not; everything it says
// arrives as CRC-valid packets.
//
// ThreadSanitizer: CableLink
// RealClock: CableLink ModemLink ModemLinkNoAnswer
#include "game/net/netlink.h"

#include "lib/net/linecarrier.h"
#include "lib/net/netconnection.h"
#include "lib/net/packet.h"
#include "lib/net/serial.h"
#include "lib/sys/bytes.h"
#include "lib/sys/crc16.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "netsim/simmodem.h"
#include "platform/serial.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The other machine: its connection, what it heard, and what it is to say once open.
struct Peer {
    netconnection c{};
    bool open = false;
    std::mutex lock;
    std::vector<Bytes> heard;  // frames, as packets
    std::vector<Bytes> outbox; // packets still to write
    std::atomic<int32_t> refuse{0};

    void say(const Bytes &packet) { outbox.push_back(packet); }
    void frame(uint8_t kind, const Bytes &data) {
        Bytes p{kind, uint8_t(data.size() + 2)};
        p.insert(p.end(), data.begin(), data.end());
        say(p);
    }
    size_t heardCount() {
        std::lock_guard<std::mutex> hold(lock);
        return heard.size();
    }
    Bytes heardAt(size_t i) {
        std::lock_guard<std::mutex> hold(lock);
        return i < heard.size() ? heard[i] : Bytes{};
    }
};
Peer *gpeer = nullptr;

int32_t PeerReceive(netconnection *, const uint8_t *data, int32_t n) {
    std::lock_guard<std::mutex> hold(gpeer->lock);
    gpeer->heard.emplace_back(data, data + n);
    return 1;
}

// Runs with the system tasks: completes the peer's open and writes its outbox in order.
int32_t StepPeer(int32_t, uint32_t) {
    Peer &p = *gpeer;
    if (!p.open) {
        const int32_t state = pktopenstate(&p.c);
        if (state == 0) return 0;
        p.open = pktendopen(&p.c, state == 1) == 1;
        if (!p.open) return 0;
    }
    while (!p.outbox.empty() &&
           writenetconnection(&p.c, p.outbox.front().data(), int32_t(p.outbox.front().size())))
        p.outbox.erase(p.outbox.begin());
    return 0;
}

std::atomic<uint16_t> gkey{0};
uint16_t TestIdle() {
    return gkey.load();
}

Bytes Handshake(uint32_t value) {
    Bytes b(4);
    putle32(b.data(), value);
    return b;
}

class CableLink : public ::testing::Test {
protected:
    void SetUp() override {
        initthreads();
        ASSERT_GT(initmemmansize(4000, 16 * 1024 * 1024), 0);
        initnetconnections();
        inittimer(100);
        simmodemsettings a, b;
        a.bitrate = b.bitrate = 230400;
        std::string path;
        ASSERT_EQ(line.add(a, path), 0);
        plat::setserialdevicepath(0, path);
        b.cable = 0;
        ASSERT_EQ(line.add(b, path), 1);
        plat::setserialdevicepath(1, path);
        line.start();
        gpeer = &peer;
        gkey = 0;
        setidlehook(TestIdle);
        addsystemtask(StepPeer, 1, 0);
    }
    void TearDown() override {
        removesystemtask(StepPeer);
        NET_Close();
        closenetconnections();
        for (int32_t p = 0; p < 2; ++p) {
            while (serialisopen(p))
                serialclose(p);
            plat::setserialdevicepath(p, "");
        }
        line.stop();
        setidlehook(nullptr);
        gpeer = nullptr;
        deinittimer();
        restorememman();
    }
    // A fresh peer on port 1 that answers the handshake with value.
    void PeerListens(uint32_t value) {
        NET_Close(); // which closes every connection: the link's close comes before the peer's
        closenetconnection(&peer.c);
        peer.c = {};
        peer.open = false;
        peer.outbox.clear();
        {
            std::lock_guard<std::mutex> hold(peer.lock);
            peer.heard.clear();
        }
        peer.c.port = 1;
        peer.c.speed = 11;
        peer.c.databits = 3;
        peer.c.ackdelay = 2;
        peer.c.resenddelay = 6;
        peer.c.onreceive = PeerReceive;
        ASSERT_EQ(pktbeginopen(&peer.c, &serialcablecarrier, 128, 4), 1);
        peer.frame(1, Handshake(value));
    }
    int32_t Open(uint32_t mine = 1, uint32_t theirs = 0) {
        PeerListens(theirs);
        return NET_OpenSerialLink(mine, 0, 11);
    }
    // Pumps the system tasks until done() or the ticks have passed.
    template <class F> bool Until(uint32_t ticks, F done) {
        const uint32_t start = timerticks();
        while (!done()) {
            if (ticksince(start) > ticks) return false;
            systemtaskwait(1);
        }
        return true;
    }
    // The frames the peer heard after the handshake.
    Bytes PeerFrame(size_t i) { return peer.heardAt(i + 1); }

    simexchange line;
    Peer peer;
};

TEST_F(CableLink, OpensWithTheHandshakeAndFramesEveryKind) {
    ASSERT_EQ(Open(7, 9), 1);
    EXPECT_EQ(NET_LinkState(), 8u);
    EXPECT_EQ(NET_LinkKind(), uint32_t(NETKIND_SERIAL));
    ASSERT_TRUE(Until(100, [&] { return peer.heardCount() >= 1; }));
    EXPECT_EQ(peer.heardAt(0), (Bytes{1, 6, 7, 0, 0, 0})); // our handshake, little-endian

    Bytes full(126);
    for (size_t i = 0; i < full.size(); ++i)
        full[i] = uint8_t(i * 7);
    EXPECT_EQ(NET_Send(full.data(), 126), 126);
    EXPECT_EQ(NET_Send(full.data(), 127), 0);
    EXPECT_EQ(NET_SendInput(full.data(), 8), 8);
    EXPECT_EQ(NET_SendKind3(), 1);
    ASSERT_TRUE(Until(200, [&] { return peer.heardCount() >= 4; }));
    Bytes frame{1, 128};
    frame.insert(frame.end(), full.begin(), full.end());
    EXPECT_EQ(PeerFrame(0), frame); // 128 bytes: the packet size, whole
    EXPECT_EQ(PeerFrame(1), (Bytes{2, 10, 0, 7, 14, 21, 28, 35, 42, 49}));
    EXPECT_EQ(PeerFrame(2), (Bytes{3, 2}));
    systemtaskwait(20);
    EXPECT_EQ(peer.heardCount(), 4u) << "the 127-byte message went in part";
}

TEST_F(CableLink, AFullRingHoldsTheEighthMessageBackUntilOneIsRead) {
    ASSERT_EQ(Open(), 1);
    for (int i = 0; i < 8; ++i)
        peer.frame(1, Bytes(size_t(3 + i), uint8_t(i)));
    // Seven fit the ring; the eighth is refused and offered again.
    systemtaskwait(60);
    Bytes buffer(128);
    ASSERT_EQ(NET_NextLength(), 3);
    // A short buffer takes what fits; the rest of the message is lost.
    EXPECT_EQ(NET_Receive(buffer.data(), 2), 2);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 2), Bytes(2, 0));
    for (int i = 1; i < 8; ++i) {
        int32_t n = 0;
        ASSERT_TRUE(Until(100, [&] { return (n = NET_Receive(buffer.data(), 128)) != 0; })) << i;
        EXPECT_EQ(n, 3 + i);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + n), Bytes(size_t(n), uint8_t(i)));
    }
    EXPECT_EQ(NET_Receive(buffer.data(), 128), 0);
    EXPECT_EQ(NET_LinkFailed(), 0);
}

TEST_F(CableLink, PeekNextLengthAndDropWalkTheGameRingAndASignalStopsTheMovie) {
    std::atomic<uint32_t> stop{0};
    NET_SetMovieAbortFlag(&stop);
    ASSERT_EQ(Open(), 1);
    peer.frame(3, {});
    peer.frame(1, {0x22, 0});
    peer.frame(1, {0x45, 0, 3, 0, 0, 0});
    ASSERT_TRUE(Until(100, [] { return NET_NextLength() == 2; }));
    uint8_t b[8] = {};
    EXPECT_EQ(NET_Peek(b, 8), 2);
    EXPECT_EQ(b[0], 0x22);
    EXPECT_EQ(NET_DropMessage(), 1);
    ASSERT_TRUE(Until(100, [] { return NET_NextLength() == 6; }));
    EXPECT_EQ(NET_Receive(b, 8), 6);
    EXPECT_EQ(b[2], 3);
    EXPECT_EQ(NET_DropMessage(), 0);
    EXPECT_EQ(stop.load(), 1u);
    NET_SetMovieAbortFlag(nullptr);
}

TEST_F(CableLink, SameRoleOnBothEndsFailsTheOpen) {
    EXPECT_EQ(Open(1, 1), 0);
    EXPECT_EQ(NET_LinkError(), 1);
    EXPECT_EQ(NET_LinkState(), 0u);
    EXPECT_EQ(NET_UserAborted(), 0);
    // The link is closed: a new open works.
    EXPECT_EQ(Open(1, 0), 1);
}

TEST_F(CableLink, HandshakeDropsOtherLengthsAndEndsOnEscape) {
    PeerListens(0);
    peer.outbox.insert(peer.outbox.begin(), Bytes{1, 4, 9, 9}); // a 2-byte message first
    EXPECT_EQ(NET_OpenSerialLink(1, 0, 11), 1);

    // No answer at all, then Escape: the handshake ends at once, an abort.
    PeerListens(0);
    peer.outbox.clear();
    const systaskfunc escapeOnceOpen = [](int32_t, uint32_t) -> int32_t {
        if (gpeer->open) gkey = 27;
        return 0;
    };
    addsystemtask(escapeOnceOpen, 1, 0);
    const uint32_t start = timerticks();
    EXPECT_EQ(NET_OpenSerialLink(1, 0, 11), 0);
    removesystemtask(escapeOnceOpen);
    EXPECT_LT(ticksince(start), 900u);
    EXPECT_EQ(NET_UserAborted(), 1);
    EXPECT_EQ(NET_LinkError(), 1);
    gkey = 0;
    EXPECT_EQ(NET_ResetState(), 1);
    EXPECT_EQ(NET_UserAborted(), 0);
    EXPECT_EQ(NET_LinkError(), 0);
}

TEST_F(CableLink, MalformedFramesFailTheLinkAndTheNextOpenWorks) {
    struct Case {
        const char *what;
        Bytes packet;
    } cases[] = {
        {"length 0", {1, 0, 5, 5}},
        {"length 1", {1, 1, 5, 5}},
        {"length beyond its packet", {1, 10, 1, 2}},
        {"a bare kind byte", {1}},
        {"kind 0", {0, 2}},
        {"kind 4", {4, 3, 0}},
        {"kind 255", {255, 4, 1, 2}},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(Open(), 1) << c.what;
        peer.say(c.packet);
        peer.frame(1, {1, 2, 3}); // what comes after is not read as a frame of its own
        EXPECT_TRUE(Until(300, [] { return NET_LinkFailed() == 1; })) << c.what;
        EXPECT_EQ(NET_LinkError(), 1) << c.what;
        uint8_t b[8];
        EXPECT_EQ(NET_Send(b, 2), -1) << c.what;
        EXPECT_EQ(NET_Receive(b, 8), -1) << c.what;
        EXPECT_EQ(NET_ReceiveInput(b, 8), -1) << c.what;
        EXPECT_EQ(NET_Peek(b, 8), 0) << c.what;
        EXPECT_EQ(NET_NextLength(), -1) << c.what;
        NET_Close();
    }
    // Above 128: the peer's packets are 128 bytes at most, so the length byte overstates it.
    ASSERT_EQ(Open(), 1);
    Bytes big(128, 0);
    big[0] = 1;
    big[1] = 200;
    peer.say(big);
    EXPECT_TRUE(Until(300, [] { return NET_LinkFailed() == 1; }));
    NET_Close();
    ASSERT_EQ(Open(), 1);
    EXPECT_EQ(NET_LinkFailed(), 0);
}

TEST_F(CableLink, AFrameShorterThanItsPacketIsReadToItsLength) {
    ASSERT_EQ(Open(), 1);
    peer.say({1, 4, 0xAB, 0xCD, 0xEE, 0xEE});
    uint8_t b[8] = {};
    int32_t n = 0;
    ASSERT_TRUE(Until(100, [&] { return (n = NET_Receive(b, 8)) != 0; }));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(b[1], 0xCD);
    EXPECT_EQ(NET_LinkFailed(), 0);
}

TEST_F(CableLink, ThePeerGoingAwayFailsTheLinkOnce) {
    ASSERT_EQ(Open(), 1);
    line.unplug(0);
    // The pulled cable fails the link within the wait.
    EXPECT_TRUE(Until(1600, [] { return NET_LinkFailed() == 1; }));
    const int32_t error = NET_LinkError();
    EXPECT_TRUE(error == 1 || error == 2) << error;
    systemtaskwait(20);
    EXPECT_EQ(NET_LinkError(), error) << "a later callback overwrote the first error";
    NET_Close();
    EXPECT_EQ(NET_LinkFailed(), 0);
    EXPECT_EQ(NET_LinkState(), 0u);
}

// ---- the line's last link ----------------------------------------------------------------------

namespace {

// A packet as the line's last link sent it: sequence or control code, acknowledgement, data.
Bytes OldPacket(uint8_t code, uint8_t ack, const Bytes &data = {}) {
    Bytes p{PKT_SYNC, uint8_t(data.size()), code, ack, 0, 0};
    p.insert(p.end(), data.begin(), data.end());
    const uint16_t crc = crc16(p.data(), p.size());
    p[4] = uint8_t(crc >> 8);
    p[5] = uint8_t(crc);
    return p;
}

simexchange *gline = nullptr;
Bytes gleftover;
int gleftoverstage = 0;

// Runs with the system tasks while the link opens on port 0: once the open has flushed the port,
// the last link's close comes down the line (its far end, port 1, closing it); the peer starts
// only when the link has read it, so the close is the first thing the new open hears.
int32_t LeftoverCloseThenPeer(int32_t, uint32_t) {
    if (gleftoverstage == 0 && serialisopen(0)) {
        serialwrite(1, int32_t(gleftover.size()), gleftover.data());
        gleftoverstage = 1;
    } else if (gleftoverstage == 1 && serialoutcount(1) == 0 &&
               gline->received(1).size() >= gleftover.size() && gline->waiting(0) == 0 &&
               serialincount(0) == 0) {
        Peer &p = *gpeer;
        EXPECT_EQ(pktbeginopen(&p.c, &serialcablecarrier, 128, 4), 1);
        p.frame(1, Handshake(0));
        gleftoverstage = 2;
    }
    return 0;
}

} // namespace

TEST_F(CableLink, ANewOpenDoesNotSeeTheLastLinksLeftovers) {
    // The line's last link left its bytes in port 0, which a closed link keeps open, as that
    // link's far end (port 1) sent them: a handshake of our own role (taken, it fails the open),
    // a game message, an acknowledgement and the close.
    ASSERT_EQ(serialopen(0), 1);
    ASSERT_EQ(serialopen(1), 1);
    serialset(1, 11, 0, 0, 3);
    Bytes stale = OldPacket(0x31, 0x12, {1, 6, 1, 0, 0, 0});
    for (const Bytes &p : {OldPacket(0x32, 0x12, {1, 7, 'S', 'T', 'A', 'L', 'E'}),
                           OldPacket(PKT_ACK, 0x2F), OldPacket(PKT_CLOSE, 0x12)})
        stale.insert(stale.end(), p.begin(), p.end());
    ASSERT_EQ(serialwrite(1, int32_t(stale.size()), stale.data()), int32_t(stale.size()));
    ASSERT_TRUE(Until(300, [&] { return serialincount(0) == int32_t(stale.size()); }))
        << "the leftovers never reached port 0";

    // The open flushes them: the handshake is the peer's, and its message the first one.
    ASSERT_EQ(Open(1, 0), 1);
    peer.frame(1, {0x44, 0, 'N', 'E', 'W'});
    Bytes b(16);
    int32_t n = 0;
    ASSERT_TRUE(Until(200, [&] { return (n = NET_Receive(b.data(), 16)) != 0; }));
    EXPECT_EQ(Bytes(b.begin(), b.begin() + n), (Bytes{0x44, 0, 'N', 'E', 'W'}));
    EXPECT_EQ(NET_LinkFailed(), 0);

    // The last link's close still on the line when the new open has flushed its port: heard
    // before anything else, it is not this link's.
    NET_Close();
    closenetconnection(&peer.c);
    peer.c = {};
    peer.open = false;
    peer.outbox.clear();
    {
        std::lock_guard<std::mutex> hold(peer.lock);
        peer.heard.clear();
    }
    peer.c.port = 1;
    peer.c.speed = 11;
    peer.c.databits = 3;
    peer.c.ackdelay = 2;
    peer.c.resenddelay = 6;
    peer.c.onreceive = PeerReceive;
    while (serialisopen(0))
        serialclose(0);
    gline = &line;
    gleftover = OldPacket(PKT_CLOSE, 0x55);
    gleftoverstage = 0;
    addsystemtask(LeftoverCloseThenPeer, 1, 0);
    const int32_t opened = NET_OpenSerialLink(1, 0, 11);
    removesystemtask(LeftoverCloseThenPeer);
    EXPECT_EQ(gleftoverstage, 2) << "the close did not come first";
    ASSERT_EQ(opened, 1) << "the last link's close ended the new open";
    peer.frame(1, {0x45, 0, 'O', 'K'});
    ASSERT_TRUE(Until(200, [&] { return (n = NET_Receive(b.data(), 16)) != 0; }));
    EXPECT_EQ(Bytes(b.begin(), b.begin() + n), (Bytes{0x45, 0, 'O', 'K'}));
    EXPECT_EQ(NET_LinkFailed(), 0);
}

// Input records from the timer thread, game messages from the main thread, the receive callback
// on the secondary timer: every record and message arrives once, in order and whole.
std::atomic<int32_t> ginputs{0};
std::atomic<bool> ginputsfaithful{true};
void ReadInputs() {
    uint8_t b[16];
    int32_t n;
    while ((n = NET_ReceiveInput(b, 16)) > 0) {
        const int32_t i = ginputs.load();
        if (n != 8 || int32_t(getle32(b)) != i || getle32(b + 4) != uint32_t(i) * 2654435761u)
            ginputsfaithful = false;
        ginputs.store(i + 1);
    }
}

TEST_F(CableLink, RingsUnderThreeThreadsOnANoisyLine) {
    ASSERT_EQ(Open(), 1);
    line.setnoise(0.0002, 0.0002, 71);
    constexpr int32_t kRecords = 600, kMessages = 200;
    ginputs = 0;
    ginputsfaithful = true;
    addtimer(ReadInputs);
    for (int32_t i = 0, m = 0; i < kRecords || m < kMessages;) {
        if (i < kRecords) {
            Bytes r(8);
            putle32(r.data(), uint32_t(i));
            putle32(r.data() + 4, uint32_t(i) * 2654435761u);
            peer.frame(2, r);
            ++i;
        }
        if (m < kMessages && i % 3 == 0) {
            peer.frame(1, Bytes(size_t(2 + m % 120), uint8_t(m)));
            ++m;
        }
    }
    int32_t messages = 0;
    bool faithful = true;
    Bytes b(128);
    Until(3000, [&] {
        int32_t n;
        while ((n = NET_Receive(b.data(), 128)) > 0) {
            if (n != 2 + messages % 120 || b[size_t(n) - 1] != uint8_t(messages)) faithful = false;
            ++messages;
        }
        return messages == kMessages && ginputs.load() == kRecords;
    });
    removetimer(ReadInputs);
    EXPECT_EQ(messages, kMessages);
    EXPECT_TRUE(faithful);
    EXPECT_EQ(ginputs.load(), kRecords);
    EXPECT_TRUE(ginputsfaithful.load());
    EXPECT_EQ(NET_LinkFailed(), 0);
}

} // namespace

namespace {

// A modem on port 0 dials another that answers on port 1, where the other machine's
// serial-cable connection listens once the modems are connected.
class ModemLink : public CableLink {
protected:
    void SetUp() override {
        initthreads();
        ASSERT_GT(initmemmansize(4000, 16 * 1024 * 1024), 0);
        initnetconnections();
        inittimer(100);
        simmodemsettings caller, called;
        caller.bitrate = called.bitrate = 57600;
        caller.number = "4441111";
        called.number = "5551234";
        called.autoanswer = answers;
        std::string path;
        ASSERT_EQ(line.add(caller, path), 0);
        plat::setserialdevicepath(0, path);
        ASSERT_EQ(line.add(called, path), 1);
        plat::setserialdevicepath(1, path);
        line.start();
        gpeer = &peer;
        gkey = 0;
        setidlehook(TestIdle);
        addsystemtask(StepPeer, 1, 0);
    }
    int32_t Dial(const char *prefix, const char *number, bool listen = true) {
        if (listen) {
            PeerListens(0);
            peer.outbox.clear(); // no handshake on a modem
        }
        return NET_OpenModemLink(1, 0, 16, NET_ModemEntry(1).init, prefix, number, 1);
    }
    // Whether the modem on port 0 was told command (the part after "AT").
    bool Said(const std::string &command) {
        for (const std::string &c : line.commands(0))
            if (c == command) return true;
        return false;
    }
    bool answers = true;
};

TEST_F(ModemLink, DialsAndCarriesMessagesBothWays) {
    ASSERT_EQ(Dial("", "5551234"), 1);
    EXPECT_EQ(NET_LinkKind(), uint32_t(NETKIND_MODEM));
    EXPECT_TRUE(Said("&F"));
    EXPECT_TRUE(Said("DT5551234"));
    const Bytes hello{0x45, 0, 2, 0, 9, 9};
    EXPECT_EQ(NET_Send(hello.data(), 6), 6);
    ASSERT_TRUE(Until(300, [&] { return peer.heardCount() >= 1; }));
    EXPECT_EQ(peer.heardAt(0), (Bytes{1, 8, 0x45, 0, 2, 0, 9, 9}));
    peer.frame(1, {0x22, 0});
    uint8_t b[4];
    int32_t n = 0;
    ASSERT_TRUE(Until(300, [&] { return (n = NET_Receive(b, 4)) != 0; }));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(b[0], 0x22);
}

TEST_F(ModemLink, ADialStringThatDoesNotFitFailsTheOpenBeforeDialling) {
    // 3 + 1 + 28 = 32 characters: one more than the dial string holds.
    EXPECT_EQ(Dial("123", "1234567890123456789012345678", false), 0);
    EXPECT_EQ(NET_LinkError(), 1);
    EXPECT_EQ(NET_LinkState(), 0u);
    for (const std::string &c : line.commands(0))
        EXPECT_NE(c.substr(0, 1), "D") << c;
    // 31 characters fit, and the prefix leads the number.
    EXPECT_EQ(Dial("9", "5551234"), 1);
    EXPECT_TRUE(Said("DT9,5551234"));
}

simexchange *gdialling = nullptr;

class ModemLinkNoAnswer : public ModemLink {
protected:
    void SetUp() override {
        answers = false;
        ModemLink::SetUp();
    }
};

TEST_F(ModemLinkNoAnswer, EscapeWhileDiallingAbortsAndResetsTheModem) {
    gdialling = &line;
    const systaskfunc escapeAfterDial = [](int32_t, uint32_t) -> int32_t {
        for (const std::string &c : gdialling->commands(0))
            if (c == "DT5551234") gkey = 27;
        return 0;
    };
    addsystemtask(escapeAfterDial, 1, 0);
    const uint32_t start = timerticks();
    EXPECT_EQ(Dial("", "5551234"), 0);
    removesystemtask(escapeAfterDial);
    gkey = 0;
    EXPECT_LT(ticksince(start), 2000u);
    EXPECT_EQ(NET_UserAborted(), 1);
    EXPECT_EQ(NET_LinkError(), 1);
    EXPECT_TRUE(Said("DT5551234"));
    // The close found the modem half way and left it in its resting state.
    EXPECT_TRUE(Said("ZS7=60S11=55"));
    EXPECT_TRUE(Said("E1Q0X4"));
}

} // namespace
