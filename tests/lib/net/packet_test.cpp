#include "lib/net/packet.h"

#include "lib/sys/crc16.h"
#include "lib/sys/timer.h"
#include "netfixture.h"
#include "netsim/pktpair.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// ThreadSanitizer: PacketThreads
// RealClock: PacketDeadLine

namespace {

using Bytes = std::vector<uint8_t>;

// A packet as the wire format lays it out, byte by byte (the CRC itself is checked against a
// bit-by-bit one in the CRC's own tests, and against literal packets below).
Bytes golden(uint8_t code, uint8_t ack, const Bytes &data = {}) {
    Bytes p = {0xFE, uint8_t(data.size()), code, ack, 0, 0};
    p.insert(p.end(), data.begin(), data.end());
    const uint16_t crc = crc16(p.data(), p.size());
    p[4] = uint8_t(crc >> 8);
    p[5] = uint8_t(crc);
    return p;
}

Bytes text(const char *s) {
    return Bytes(s, s + std::strlen(s));
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One packet-layer connection facing a raw peer that the test speaks for, byte by byte.
class RawPeer : public NetFixture {
protected:
    // leftover: what the line holds from its last link, heard before the peer's first packet.
    void open(simkind kind, int32_t packetsize = 16, const Bytes &leftover = {}) {
        line = std::make_unique<simline>(kind, faultplan{});
        line->attach(layer, raw);
        layer.ackdelay = 1000; // no pure ACKs unless a test waits for them
        layer.resenddelay = 1000;
        layer.ontimeout = netnullfunc;
        layer.ondisconnect = [](netconnection *c) {
            ++static_cast<RawPeer *>(c->callerdata)->disconnects;
            return 0;
        };
        layer.onreceive = [](netconnection *c, const uint8_t *data, int32_t n) {
            auto *self = static_cast<RawPeer *>(c->callerdata);
            if (self->refusing) return 0;
            self->received.emplace_back(data, data + n);
            return 1;
        };
        layer.callerdata = this;
        ASSERT_EQ(line->carrier()->connect(&raw, nullptr), 1);
        ASSERT_EQ(pktbeginopen(&layer, line->carrier(), packetsize, 4), 1);
        if (!leftover.empty()) {
            send(leftover);
            ASSERT_NE(connalive(&layer), 0) << "a leftover ended the open";
            ASSERT_EQ(pktopenstate(&layer), 0) << "a leftover opened the connection";
        }
        send(golden(0xFB, 0)); // the peer's first pure ACK opens the connection
        ASSERT_EQ(pktopenstate(&layer), 1);
        ASSERT_EQ(pktendopen(&layer, true), 1);
        sent(); // forget what the open wrote
    }
    void TearDown() override {
        closepacketconnection(&layer);
        NetFixture::TearDown();
    }
    // The raw peer writes; the bytes arrive and the layer polls once.
    void send(const Bytes &bytes) {
        if (!bytes.empty()) {
            ASSERT_EQ(line->carrier()->write(&raw, bytes.data(), int32_t(bytes.size())),
                      int32_t(bytes.size()));
        }
        tick();
    }
    void tick() {
        line->step();
        processconn(&layer);
    }
    // Everything the layer has written since the last call.
    Bytes sent() {
        line->step();
        Bytes out(4096);
        int32_t n = 0, k;
        while ((k = line->carrier()->read(&raw, out.data() + n, int32_t(out.size()) - n)) > 0)
            n += k;
        out.resize(size_t(n));
        return out;
    }
    pktcounters counters() { return pktgetcounters(&layer); }

    std::unique_ptr<simline> line;
    netconnection layer{}, raw{};
    std::vector<Bytes> received;
    bool refusing = false;
    int disconnects = 0;
};

} // namespace

// ---- the wire -----------------------------------------------------------------------------

TEST(PacketWire, CrcVectorsAndControlPackets) {
    // The table is the common CRC-16/ARC table: from 0 it gives ARC's check value.
    EXPECT_EQ(crc16update(0, "123456789", 9), 0xBB3D);
    EXPECT_EQ(crc16("abc", 3), 0x5F6A);
    struct Case {
        uint8_t code, ack;
    } cases[] = {{0xFB, 5}, {0xFB, 0}, {0xFF, 0x7F}, {0x00, 0x10}, {0x7F, 0x7F}};
    for (const Case &c : cases) {
        uint8_t out[PKT_HEADER];
        pktcontrol(out, c.code, c.ack);
        EXPECT_EQ(Bytes(out, out + PKT_HEADER), golden(c.code, c.ack))
            << "code " << int(c.code) << " ack " << int(c.ack);
    }
    // Literal packets: a pure ACK of sequence 5, and sequence 1 carrying "abc".
    EXPECT_EQ(golden(0xFB, 5), (Bytes{0xFE, 0x00, 0xFB, 0x05, 0xEA, 0xC2}));
    EXPECT_EQ(golden(0x01, 0, text("abc")),
              (Bytes{0xFE, 0x03, 0x01, 0x00, 0x44, 0xCC, 'a', 'b', 'c'}));
}

TEST(PacketWire, SequenceWidening) {
    struct Case {
        uint32_t reference;
        uint8_t s;
        uint32_t widened;
    } cases[] = {
        {1, 1, 1},     {1, 0, 128},
        {1, 127, 127}, {127, 127, 127},
        {127, 0, 128}, {128, 0, 128},
        {130, 1, 257}, {130, 5, 133},
        {0, 0, 0},     {0xFFFFFF80u, 0x7F, 0xFFFFFFFFu},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pktwiden(c.reference, c.s), c.widened) << c.reference << " " << int(c.s);
}

TEST_F(RawPeer, DataGoesOutFramedAndAcknowledgementsComeBack) {
    open(simkind::stream);
    ASSERT_EQ(sendpacket(&layer, "abc", 3), 1);
    // Sequence 1, nothing received yet (ack 0).
    EXPECT_EQ(sent(), golden(0x01, 0x00, text("abc")));
    EXPECT_EQ(counters().numsent, 1u);
    send(golden(0xFB, 0x01)); // the peer acknowledges 1
    EXPECT_EQ(counters().lastack, 1u);
    EXPECT_EQ(counters().numsent, 0u);
    EXPECT_EQ(counters().numfree, 7u);

    send(golden(0x01, 0x01, text("xyz"))); // the peer's first packet
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], text("xyz"));
    ASSERT_EQ(sendpacket(&layer, "q", 1), 1);
    EXPECT_EQ(sent(), golden(0x02, 0x01, text("q"))) << "the next packet acknowledges 1";
}

TEST_F(RawPeer, EmptyPacketIsRefusedAndTooLongIsFatal) {
    open(simkind::stream);
    EXPECT_EQ(sendpacket(&layer, "", 0), 0);
    EXPECT_TRUE(sent().empty()) << "an empty data packet would read as a NAK";
    EXPECT_EQ(counters().nextsend, 1u);
    const Bytes big(17, 'x');
    EXPECT_EXIT(sendpacket(&layer, big.data(), 17), ::testing::ExitedWithCode(3),
                "sendpacket - TOO MUCH DATA TO FIT INTO ONE PACKET.");
}

TEST_F(RawPeer, EighthUnacknowledgedPacketFindsNoBuffer) {
    open(simkind::stream);
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(sendpacket(&layer, "p", 1), 1) << i;
    EXPECT_EQ(sendpacket(&layer, "p", 1), 0);
    send(golden(0xFB, 0x03));
    EXPECT_EQ(counters().numsent, 4u);
    EXPECT_EQ(sendpacket(&layer, "p", 1), 1);
}

TEST_F(RawPeer, BadCrcIsSkippedAndTheNextSyncFound) {
    open(simkind::stream);
    Bytes bad = golden(0x01, 0x00, text("bad"));
    bad[7] ^= 0x40;
    // A stray byte, the damaged packet, then a good one straight after it.
    send(concat({Bytes{0x33}, bad, golden(0x01, 0x00, text("good"))}));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], text("good"));
    EXPECT_GT(counters().garbage, 0u);
    // Garbage seen this poll: a NAK of the first missing sequence (2) goes back.
    EXPECT_EQ(sent(), golden(0x02, 0x01));
}

TEST_F(RawPeer, EveryWayOfSplittingTheStreamDeliversOnce) {
    open(simkind::stream);
    const Bytes stream =
        concat({golden(0x01, 0, text("one")), Bytes{0xFE, 0x00}, golden(0x02, 0, text("second")),
                golden(0xFB, 0), golden(0x03, 0, text("3"))});
    uint32_t expected = 1;
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        // Renumber the three packets for this round so each round is new data.
        Bytes round =
            concat({golden(uint8_t(expected & 0x7F), 0, text("one")), Bytes{0xFE, 0x00},
                    golden(uint8_t((expected + 1) & 0x7F), 0, text("second")), golden(0xFB, 0),
                    golden(uint8_t((expected + 2) & 0x7F), 0, text("3"))});
        ASSERT_EQ(round.size(), stream.size());
        received.clear();
        send(Bytes(round.begin(), round.begin() + long(cut)));
        send(Bytes(round.begin() + long(cut), round.end()));
        tick();
        ASSERT_EQ(received.size(), 3u) << "cut at " << cut;
        EXPECT_EQ(received[0], text("one"));
        EXPECT_EQ(received[1], text("second"));
        EXPECT_EQ(received[2], text("3"));
        expected += 3;
        sent();
    }
}

TEST_F(RawPeer, RepeatedPacketIsDroppedButItsAcknowledgementTaken) {
    open(simkind::stream);
    ASSERT_EQ(sendpacket(&layer, "a", 1), 1);
    send(golden(0x01, 0x00, text("x")));
    send(golden(0x01, 0x01, text("x"))); // the same packet again, now acknowledging ours
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(counters().lastack, 1u);
    EXPECT_EQ(counters().numsent, 0u);
}

TEST_F(RawPeer, RefusedPacketsWaitAndArriveInOrder) {
    open(simkind::stream);
    refusing = true;
    send(concat(
        {golden(0x01, 0, text("a")), golden(0x02, 0, text("b")), golden(0x03, 0, text("c"))}));
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(counters().numokay, 3u);
    // Received but undelivered packets are acknowledged: the sender need not repeat them.
    ASSERT_EQ(sendpacket(&layer, "z", 1), 1);
    EXPECT_EQ(sent(), golden(0x01, 0x03, text("z")));
    send(golden(0x04, 0, text("d")));
    refusing = false;
    tick();
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0], text("a"));
    EXPECT_EQ(received[3], text("d"));
}

TEST_F(RawPeer, GapIsNakedOnceAndNoNakWithEverySlotFull) {
    open(simkind::stream);
    send(golden(0x02, 0, text("b"))); // 1 is missing
    EXPECT_EQ(sent(), golden(0x01, 0x00)) << "NAK of 1";
    send(golden(0xFB, 0));
    EXPECT_TRUE(sent().empty()) << "the gap was NAKed already";
    send(golden(0x03, 0, text("c")));
    EXPECT_EQ(sent(), golden(0x01, 0x00)) << "new data past the gap asks again";
    send(golden(0x01, 0, text("a")));
    EXPECT_EQ(received.size(), 3u);

    // Every slot taken by an undelivered packet: garbage then finds no slot to NAK.
    refusing = true;
    Bytes all;
    for (uint8_t s = 4; s < 11; ++s)
        all = concat({all, golden(s, 0, text("k"))});
    send(all);
    EXPECT_EQ(counters().numwait, 0u);
    sent();
    send(Bytes{0x01, 0x02, 0x03});
    EXPECT_TRUE(sent().empty());
    EXPECT_NE(connalive(&layer), 0);
}

// Every field of a received packet is the peer's word: none of these may deliver anything, move
// a counter it should not, or end the connection.
TEST_F(RawPeer, MalformedPacketsAreDropped) {
    open(simkind::datagram);
    ASSERT_EQ(sendpacket(&layer, "a", 1), 1);
    sent();
    struct Case {
        const char *what;
        Bytes packet;
    } cases[] = {
        {"no sync", concat({Bytes{0x00}, golden(0x01, 0, text("x"))})},
        {"header cut", Bytes{0xFE, 0x01, 0x01}},
        {"data cut",
         [] {
             Bytes p = golden(0x01, 0, text("xyz"));
             p.pop_back();
             return p;
         }()},
        {"longer than the packet size", golden(0x01, 0, Bytes(17, 'x'))},
        {"beyond the window", golden(0x09, 0, text("x"))},
        {"sequence far ahead", golden(0x50, 0, text("x"))},
        {"data with a control code", golden(0xFB, 0, text("x"))},
        {"acknowledges what was never sent", golden(0xFB, 0x05)},
        {"NAK of nothing sent", golden(0x40, 0x00)},
        {"unknown control code", golden(0xFC, 0x00)},
        {"wrong CRC",
         [] {
             Bytes p = golden(0x01, 0x01, text("x"));
             p[5] ^= 1;
             return p;
         }()},
    };
    for (const Case &c : cases) {
        const pktcounters before = counters();
        send(c.packet);
        const pktcounters after = counters();
        EXPECT_TRUE(received.empty()) << c.what;
        EXPECT_EQ(after.lastack, before.lastack) << c.what;
        EXPECT_EQ(after.nextrecv, before.nextrecv) << c.what;
        EXPECT_EQ(after.numokay, 0u) << c.what;
        EXPECT_EQ(after.numsent, 1u) << c.what;
        EXPECT_NE(connalive(&layer), 0) << c.what;
        sent();
    }
    send(golden(0x01, 0x01, text("x")));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(counters().lastack, 1u);
}

TEST_F(RawPeer, NakResendsAtOnce) {
    open(simkind::stream);
    ASSERT_EQ(sendpacket(&layer, "a", 1), 1);
    ASSERT_EQ(sendpacket(&layer, "b", 1), 1);
    sent();
    send(golden(0x02, 0x00)); // NAK of 2 (resend delay is far away)
    EXPECT_EQ(sent(), golden(0x02, 0x00, text("b")));
    EXPECT_EQ(counters().resent, 1u);
}

TEST_F(RawPeer, PeerCloseShutsDownAtOnce) {
    open(simkind::stream);
    send(golden(0xFF, 0x00));
    EXPECT_EQ(connalive(&layer), 0);
    EXPECT_EQ(disconnects, 1);
    EXPECT_TRUE(netlistholds(netlist::closed, &layer));
    EXPECT_FALSE(netlistholds(netlist::active, &layer));
    EXPECT_EQ(sendpacket(&layer, "a", 1), 0);
    EXPECT_EQ(closepacketconnection(&layer), 1);
    EXPECT_EQ(layer.block, nullptr);
}

TEST_F(RawPeer, TheLastLinksCloseDoesNotEndANewOpen) {
    // A close heard before anything else is what the line kept of its last link (the far end
    // closed that one while no one listened here); once the peer has been heard, its close ends
    // the connection.
    for (simkind kind : {simkind::stream, simkind::datagram}) {
        open(kind, 16, golden(0xFF, 0x23));
        EXPECT_NE(connalive(&layer), 0);
        EXPECT_EQ(disconnects, 0);
        send(golden(0xFF, 0x00));
        EXPECT_EQ(connalive(&layer), 0);
        EXPECT_EQ(disconnects, 1);
        closepacketconnection(&layer);
        disconnects = 0;
    }
}

TEST_F(RawPeer, SilentPeerDiesAtTheDeadLine) {
    packetlayer_timeout = 50;
    open(simkind::stream);
    for (int i = 0; i < 20; ++i)
        tick();
    send(golden(0xFB, 0x00)); // the last good packet
    for (int i = 1; i < 50; ++i) {
        tick();
        ASSERT_NE(connalive(&layer), 0) << "died " << i << " ticks after the last good packet";
    }
    tick();
    EXPECT_EQ(connalive(&layer), 0);
    EXPECT_EQ(disconnects, 1);
    packetlayer_timeout = 400;
}

TEST_F(RawPeer, OnlyMovingDataKeepsALinkAlive) {
    // What the peer sends every tick after the open (dead-line 50 ticks): a link whose data
    // does not move dies at the dead-line however many good packets arrive; an idle one lives.
    struct Case {
        const char *what;
        bool ourswaits; // a packet of ours sent and never acknowledged
        std::function<Bytes(int)> peer;
        int32_t dies; // tick of death after the open, 0: lives
    } cases[] = {
        {"pure ACKs of nothing new while ours waits", true, [](int) { return golden(0xFB, 0x00); },
         50},
        {"its first packet again and again while ours waits", true,
         [](int) { return golden(0x01, 0x00, text("x")); }, 51},
        {"NAKs while ours waits", true, [](int) { return golden(0x05, 0x00); }, 50},
        {"new data every tick while ours waits", true,
         [](int t) { return golden(uint8_t(t & 0x7F), 0x00, text("x")); }, 0},
        {"pure ACKs on an idle line", false, [](int) { return golden(0xFB, 0x00); }, 0},
        {"ours acknowledged once, then pure ACKs", true,
         [](int t) { return golden(0xFB, t < 30 ? 0x00 : 0x01); }, 0},
    };
    packetlayer_timeout = 50;
    for (const Case &c : cases) {
        open(simkind::stream);
        if (c.ourswaits) {
            ASSERT_EQ(sendpacket(&layer, "a", 1), 1);
        }
        int32_t died = 0;
        for (int t = 1; t <= 200 && !died; ++t) {
            send(c.peer(t));
            if (connalive(&layer) == 0) died = t;
        }
        EXPECT_EQ(died, c.dies) << c.what;
        closepacketconnection(&layer);
        received.clear();
        disconnects = 0;
    }
    packetlayer_timeout = 400;
}

TEST_F(RawPeer, CloseTellsThePeer) {
    open(simkind::stream);
    EXPECT_EQ(closepacketconnection(&layer), 1);
    EXPECT_EQ(sent(), golden(0xFF, 0x00));
    EXPECT_EQ(layer.block, nullptr);
    EXPECT_EQ(closepacketconnection(&layer), 0);
}

// The trace dumps read the counters and the queues' first sequences after the text already
// there: two packets of ours unacknowledged, and the peer's second packet held behind a gap.
TEST_F(RawPeer, TraceDumpsAppendTheCountersAndTheQueuesFirsts) {
    open(simkind::stream);
    ASSERT_EQ(sendpacket(&layer, "a", 1), 1);
    ASSERT_EQ(sendpacket(&layer, "b", 1), 1);
    send(golden(0x02, 0x00, text("y")));
    EXPECT_TRUE(received.empty());

    char text[512] = "link:\n";
    dumppktconn(&layer, text, sizeof text);
    EXPECT_STREQ(text, "link:\n"
                       "nextsend 00000003\nlastack  00000000\nnumfree  00000005\n"
                       "numsent  00000002\nnextrecv 00000001\nnextwait 00000008\n"
                       "numwait  00000006\nnumokay  00000001\n");
    char firsts[64] = "";
    for (int32_t which : {0, 1, 2, 3, -1})
        dumppktqueue(&layer, which, firsts, sizeof firsts);
    EXPECT_STREQ(firsts, "00000001\n00000001\n00000002\n") << "sent, wait, okay; no fourth";

    // A buffer with no room left stays as it is; a short one takes what fits, terminated.
    char small[12] = "0123456789";
    dumppktconn(&layer, small, 11);
    EXPECT_STREQ(small, "0123456789");
    char cut[16] = "";
    dumppktconn(&layer, cut, sizeof cut);
    EXPECT_STREQ(cut, "nextsend 000000");
}

// ---- the fault matrix ---------------------------------------------------------------------

namespace {

// The plan of one seed: faults up to 30 % and, for some seeds, a line event.
pairoptions matrixrun(simkind kind, uint64_t seed, int32_t packets) {
    simrandom r(seed * 7919 + (kind == simkind::stream ? 1 : 2));
    pairoptions o;
    o.kind = kind;
    o.packets = packets;
    o.plan = uniformfaults(seed, 0);
    const double top = 0.30;
    o.plan.loss = top * r.below(101) / 100;
    o.plan.duplicate = top * r.below(101) / 100;
    o.plan.reorder = top * r.below(101) / 100;
    o.plan.corrupt = top * r.below(101) / 100;
    o.plan.garbage = top * r.below(101) / 100;
    o.plan.truncate = top * r.below(101) / 100 / 3;
    o.plan.burst = o.plan.loss / 20;
    o.plan.latency = 1 + int32_t(r.below(3));
    o.refuse = 0.05 * r.below(3);
    o.packetsize = 16 + int32_t(r.below(235));
    o.window = 2 + int32_t(r.below(6));
    o.timeout = 400;
    switch (seed % 8) {
    case 1: // a blackout longer than the dead-line: both ends die on time
        o.plan.blackoutat = 100 + int32_t(r.below(2000));
        o.plan.blackoutticks = 600;
        break;
    case 2: // a shorter one the link rides out
        o.plan.blackoutat = 100 + int32_t(r.below(2000));
        o.plan.blackoutticks = 250;
        break;
    case 3: // the line goes down
        o.plan.downat = 200 + int32_t(r.below(2000));
        break;
    case 4: // the line takes nothing for a while
        o.plan.fullat = 100 + int32_t(r.below(2000));
        o.plan.fullticks = 300;
        break;
    default: break;
    }
    return o;
}

class PacketFaults : public NetFixture {};
class PacketThreads : public NetFixture {};

// Runs seeds first..first+count-1 on one carrier kind.
void runmatrix(simkind kind, uint64_t first, uint64_t count, int32_t packets) {
    int complete = 0, died = 0;
    int64_t misplaced = 0, damaged = 0;
    uint64_t crcerrors = 0;
    for (uint64_t seed = first; seed < first + count; ++seed) {
        const pairoptions o = matrixrun(kind, seed, packets);
        const pairresult r = runpacketpair(o);
        const std::string what =
            std::string(kind == simkind::stream ? "stream" : "datagram") + " seed " +
            std::to_string(seed) + " (packet size " + std::to_string(o.packetsize) + ", window " +
            std::to_string(o.window) + ", loss " + std::to_string(o.plan.loss) + ", duplicate " +
            std::to_string(o.plan.duplicate) + ", reorder " + std::to_string(o.plan.reorder) +
            ", corrupt " + std::to_string(o.plan.corrupt) + ", garbage " +
            std::to_string(o.plan.garbage) + "): " + r.error;
        ASSERT_TRUE(r.opened) << what;
        crcerrors += r.crcerrors;
        misplaced += r.misplaced;
        damaged += r.damaged;
        // The layer itself never loses, repeats or reorders. Damage its 16-bit CRC misses is
        // the format's limit; the framing checks hold it far below the CRC's own one in 65,536.
        ASSERT_EQ(r.misplaced, 0) << what;
        if (r.damaged) {
            std::printf("%s\n", what.c_str());
            continue;
        }
        ASSERT_TRUE(r.ontime) << what;
        const bool lineevent = o.plan.blackoutticks > o.timeout || o.plan.downat >= 0;
        if (!lineevent) {
            ASSERT_TRUE(r.complete) << what << " after " << r.ticks << " ticks";
        }
        if (r.complete) {
            ++complete;
            EXPECT_EQ(r.delivered[0], packets);
            EXPECT_EQ(r.delivered[1], packets);
        } else {
            ++died;
            EXPECT_TRUE(r.death[0] >= 0 && r.death[1] >= 0) << what;
        }
    }
    EXPECT_LE(uint64_t(damaged) * 1000000, crcerrors)
        << "more damage slipped past the CRC than one in a million damaged packets";
    std::printf("%s seeds %llu..%llu: %d complete, %d died on time; %lld misplaced, %lld damaged "
                "deliveries; %llu damaged packets caught by the CRC\n",
                kind == simkind::stream ? "stream" : "datagram", (unsigned long long)first,
                (unsigned long long)(first + count - 1), complete, died, (long long)misplaced,
                (long long)damaged, (unsigned long long)crcerrors);
}

} // namespace

// GAME_SOAK_SEED=n runs that one seed of the full matrix (to look into a failure).
void matrix(simkind kind) {
    if (const char *one = std::getenv("GAME_SOAK_SEED"))
        runmatrix(kind, std::strtoull(one, nullptr, 10), 1, 10000);
    else if (soakrun())
        runmatrix(kind, 1, 1000, 10000);
    else
        runmatrix(kind, 1, 24, 2000);
}

TEST_F(PacketFaults, MatrixStream) {
    matrix(simkind::stream);
}

TEST_F(PacketFaults, MatrixDatagram) {
    matrix(simkind::datagram);
}

TEST_F(PacketFaults, CleanLinePassesEverythingWithoutResends) {
    for (simkind kind : {simkind::stream, simkind::datagram}) {
        pairoptions o;
        o.kind = kind;
        o.packets = 3000;
        const pairresult r = runpacketpair(o);
        EXPECT_TRUE(r.complete) << r.error;
        EXPECT_TRUE(r.faithful) << r.error;
        EXPECT_EQ(r.garbage, 0u);
        EXPECT_EQ(r.resent, 0u);
    }
}

TEST_F(PacketFaults, LineThatGoesDownEndsBothAtOnce) {
    for (simkind kind : {simkind::stream, simkind::datagram}) {
        pairoptions o;
        o.kind = kind;
        o.packets = 100000;
        o.plan.downat = 500;
        const pairresult r = runpacketpair(o);
        EXPECT_FALSE(r.complete);
        EXPECT_TRUE(r.faithful) << r.error;
        EXPECT_EQ(r.death[0], 500);
        EXPECT_EQ(r.death[1], 500);
        EXPECT_GT(r.delivered[0], 0);
    }
}

// ---- the open through the system tasks ----------------------------------------------------

namespace {

class PacketOpen : public NetFixture {
protected:
    void SetUp() override {
        plat::usevirtualclock(true);
        NetFixture::SetUp();
        inittimer(100);
    }
    void TearDown() override {
        NetFixture::TearDown();
        deinittimer();
        winstoptimer();
        plat::usevirtualclock(false);
    }
};

int gaborts = 0;
int32_t abortafter(netconnection *) {
    return ++gaborts >= 30 ? 1 : 0;
}

} // namespace

TEST_F(PacketOpen, OpensAgainstAPeerAndPollsOnTheSecondaryTimer) {
    simline line(simkind::datagram, faultplan{});
    netconnection a{}, b{};
    line.attach(a, b);
    // The line moves with the secondary timer, as a real one moves with the world.
    static simline *moving;
    moving = &line;
    const timerfunc step = [] { moving->step(); };
    addtimerfunc(step);
    b.ackdelay = 3;
    b.resenddelay = 6;
    ASSERT_EQ(pktbeginopen(&b, line.carrier(), 64, 4), 1); // b is polled with a
    a.ackdelay = 3;
    a.resenddelay = 6;
    ASSERT_EQ(addnetconnection(&a, &packettransport, line.carrier(), 64, 4), 1);
    EXPECT_EQ(netpollcount(), 1);
    EXPECT_NE(connalive(&a), 0);
    EXPECT_LE(connalive(&a), 400);
    while (pktopenstate(&b) == 0)
        waitticks(1);
    ASSERT_EQ(pktendopen(&b, true), 1);
    EXPECT_EQ(writenetconnection(&a, "hello", 5), 1);
    EXPECT_EQ(closenetconnection(&a), 1);
    EXPECT_EQ(netpollcount(), 0);
    waitticks(5);
    EXPECT_EQ(connalive(&b), 0) << "b heard a's close";
    EXPECT_EQ(closepacketconnection(&b), 1);
    removetimerfunc(step);
}

TEST_F(PacketOpen, AbortedOpenGivesEverythingBack) {
    simline line(simkind::stream, faultplan{});
    netconnection a{}, b{};
    line.attach(a, b); // nobody answers at b
    a.abortpoll = abortafter;
    const int32_t before = mutexesinuse();
    EXPECT_EQ(addnetconnection(&a, &packettransport, line.carrier(), 32, 4), 0);
    EXPECT_EQ(gaborts, 30);
    EXPECT_EQ(a.block, nullptr);
    EXPECT_EQ(connalive(&a), 0);
    EXPECT_EQ(netpollcount(), 0);
    EXPECT_FALSE(netlistholds(netlist::active, &a));
    EXPECT_EQ(mutexesinuse(), before);
}

TEST_F(PacketOpen, OpenChecksItsArguments) {
    simline line(simkind::datagram, faultplan{});
    netconnection a{};
    line.attach(a, a);
    EXPECT_EXIT(openpacketconnection(&a, line.carrier(), 251, 4), ::testing::ExitedWithCode(3),
                "openpacketconnaction - MAXIMUM SUPPORTED PACKET SIZE IS 250.");
    EXPECT_EXIT(openpacketconnection(&a, line.carrier(), 253, 4), ::testing::ExitedWithCode(3),
                "MAXIMUM SUPPORTED PACKET SIZE");
    setconnalive(&a, 5);
    EXPECT_EXIT(openpacketconnection(&a, line.carrier(), 100, 4), ::testing::ExitedWithCode(3),
                "openpacketconnection - CALLED WITH AN ACTIVE PKTCONN.");
    setconnalive(&a, 0);
    packetlayer_timeout = 0;
    EXPECT_EXIT(openpacketconnection(&a, line.carrier(), 100, 4), ::testing::ExitedWithCode(3),
                "packetlayer_timeout - MUST BE NONZERO");
    packetlayer_timeout = 400;
    // Sizes: a small ask is raised to 6, the window exponent clamped to 2..7.
    const int32_t small = openpacketconnection(nullptr, line.carrier(), 1, 4);
    EXPECT_EQ(small, openpacketconnection(nullptr, line.carrier(), 6, 4));
    EXPECT_EQ(openpacketconnection(nullptr, line.carrier(), 100, 1),
              openpacketconnection(nullptr, line.carrier(), 100, 2));
    EXPECT_EQ(openpacketconnection(nullptr, line.carrier(), 100, 9),
              openpacketconnection(nullptr, line.carrier(), 100, 7));
    EXPECT_LT(openpacketconnection(nullptr, line.carrier(), 100, 2),
              openpacketconnection(nullptr, line.carrier(), 100, 7));
}

// ---- threads ------------------------------------------------------------------------------

namespace {

// Two ends on the real clock: end a sends from the main thread and from the timer thread, end b
// from the main thread; the secondary timer polls both and moves the line.
struct Threaded {
    static constexpr int32_t kEach = 1500;
    simline *line = nullptr;
    netconnection a{}, b{};
    std::mutex lock;
    int32_t next[3] = {0, 0, 0}; // next index expected from source 0 (a, main), 1 (a, timer), 2 (b)
    bool faithful = true;
    std::atomic<int32_t> timersent{0};
    std::atomic<int32_t> total{0};
};
Threaded *gthreaded = nullptr;

int32_t threadedreceive(netconnection *, const uint8_t *data, int32_t n) {
    Threaded &t = *gthreaded;
    std::lock_guard<std::mutex> hold(t.lock);
    if (n != 5 || data[0] > 2) {
        t.faithful = false;
        return 1;
    }
    const int32_t index = int32_t(data[1] | data[2] << 8 | data[3] << 16 | data[4] << 24);
    if (index != t.next[data[0]]) t.faithful = false;
    t.next[data[0]] = index + 1;
    ++t.total;
    return 1;
}

void pack(uint8_t *out, uint8_t source, int32_t index) {
    out[0] = source;
    for (int i = 0; i < 4; ++i)
        out[1 + i] = uint8_t(index >> (8 * i));
}

void timersender() {
    Threaded &t = *gthreaded;
    const int32_t i = t.timersent.load();
    if (i >= Threaded::kEach) return;
    uint8_t m[5];
    pack(m, 1, i);
    if (sendpacket(&t.a, m, 5)) t.timersent.store(i + 1);
}

void linestep() {
    gthreaded->line->step();
}

} // namespace

TEST_F(PacketThreads, SendFromMainAndTimerWhileTheSecondaryTimerPolls) {
    inittimer(1000);
    simline line(simkind::stream, uniformfaults(77, 0.05));
    Threaded t;
    gthreaded = &t;
    t.line = &line;
    line.attach(t.a, t.b);
    for (netconnection *c : {&t.a, &t.b}) {
        c->ackdelay = 3;
        c->resenddelay = 8;
        c->onreceive = threadedreceive;
    }
    addtimerfunc(linestep);
    ASSERT_EQ(pktbeginopen(&t.b, line.carrier(), 32, 5), 1);
    ASSERT_EQ(addnetconnection(&t.a, &packettransport, line.carrier(), 32, 5), 1);
    while (pktopenstate(&t.b) == 0)
        sleepthread(1);
    ASSERT_EQ(pktendopen(&t.b, true), 1);

    addtimer(timersender);
    int32_t mainsent = 0, bsent = 0;
    while (t.total.load() < 3 * Threaded::kEach) {
        uint8_t m[5];
        if (mainsent < Threaded::kEach) {
            pack(m, 0, mainsent);
            if (sendpacket(&t.a, m, 5)) ++mainsent;
        }
        if (bsent < Threaded::kEach) {
            pack(m, 2, bsent);
            if (sendpacket(&t.b, m, 5)) ++bsent;
        }
        ASSERT_NE(connalive(&t.a), 0);
        ASSERT_NE(connalive(&t.b), 0);
        sleepthread(1);
    }
    removetimer(timersender);
    {
        std::lock_guard<std::mutex> hold(t.lock);
        EXPECT_TRUE(t.faithful);
        EXPECT_EQ(t.next[0], Threaded::kEach);
        EXPECT_EQ(t.next[1], Threaded::kEach);
        EXPECT_EQ(t.next[2], Threaded::kEach);
    }
    EXPECT_EQ(closenetconnection(&t.a), 1);
    closepacketconnection(&t.b);
    removetimerfunc(linestep);
    deinittimer();
    winstoptimer();
    gthreaded = nullptr;
}

// ---- the dead-line on a loaded machine ------------------------------------------------------

namespace {

class PacketDeadLine : public NetFixture {};

// A link on the secondary timer with work that makes its passes fewer than the ticks.
struct LoadedLink {
    simline *line = nullptr;
    netconnection *watched = nullptr;
    std::atomic<bool> cut{false};
    std::atomic<uint32_t> progress{0}, lastprogress{0}, died{0}, passes{0};
};
LoadedLink *gloaded = nullptr;

void loadedstep() {
    if (!gloaded->cut) gloaded->line->step();
}
// Runs after the connections' poll: the tick at which data last moved at the watched end.
void loadedwatch() {
    const uint32_t p = pktgetcounters(gloaded->watched).progress;
    if (p != gloaded->progress) {
        gloaded->progress = p;
        gloaded->lastprogress = timerticks();
    }
    ++gloaded->passes;
}
// Work that takes a tick and a half, so the secondary timer misses about every other tick.
void loadedwork() {
    sleepthread(15);
}

} // namespace

TEST_F(PacketDeadLine, CutLineDiesOnTheClockWhilePassesAreMissed) {
    inittimer(100);
    simline line(simkind::datagram, faultplan{});
    LoadedLink load;
    gloaded = &load;
    load.line = &line;
    netconnection a{}, b{};
    load.watched = &a;
    line.attach(a, b);
    for (netconnection *c : {&a, &b}) {
        c->ackdelay = 0; // a pure ACK every pass: on an idle line each moves the dead-line
        c->resenddelay = 6;
    }
    a.ondisconnect = [](netconnection *) {
        gloaded->died = timerticks();
        return 0;
    };
    addtimerfunc(loadedstep);
    ASSERT_EQ(pktbeginopen(&b, line.carrier(), 32, 4), 1);
    ASSERT_EQ(addnetconnection(&a, &packettransport, line.carrier(), 32, 4), 1);
    while (pktopenstate(&b) == 0)
        sleepthread(1);
    ASSERT_EQ(pktendopen(&b, true), 1);
    addtimerfunc(loadedwatch);
    addtimerfunc(loadedwork);
    waitticks(50);
    ASSERT_NE(connalive(&a), 0);
    load.cut = true; // nothing arrives any more, either way
    const uint32_t cut = timerticks();
    const uint32_t passesbefore = load.passes;
    while (load.died == 0 && ticksince(cut) < 1500)
        sleepthread(5);
    const uint32_t passes = load.passes - passesbefore;
    removetimerfunc(loadedwork);
    removetimerfunc(loadedwatch);
    ASSERT_NE(load.died.load(), 0u) << "the cut line never died";
    const int32_t after = int32_t(load.died - load.lastprogress);
    std::printf("cut line died %d ticks after data last moved, in %u passes\n", after, passes);
    EXPECT_GE(after, 399) << "passes " << passes;
    EXPECT_LE(after, 401) << "passes " << passes;
    // The load did what it is for: far fewer passes than ticks.
    EXPECT_LT(passes, uint32_t(after) * 3 / 4);
    closenetconnection(&a);
    closepacketconnection(&b);
    removetimerfunc(loadedstep);
    deinittimer();
    winstoptimer();
    gloaded = nullptr;
}
