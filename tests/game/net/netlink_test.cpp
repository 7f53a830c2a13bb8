#include "game/net/netlink.h"

#include "game/frontend/movie.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "game/net/linkpartner.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "platform/clock.h"

// ThreadSanitizer: StandInLink StandInLinkTimeOut

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

Bytes Message(uint16_t type, size_t size, uint8_t fill) {
    Bytes m(size, fill);
    PutLe(m, 0, type, 2);
    return m;
}

class StandInLink : public ::testing::Test {
protected:
    void SetUp() override {
        initthreads();
        inittimer(100);
        ASSERT_EQ(NET_OpenStandInLink(partner.theirs, delays), 1);
        ASSERT_EQ(NET_LinkFailed(), 0);
    }
    void TearDown() override {
        NET_Close();
        deinittimer();
    }
    // The next game message that the receiver thread files, within a second.
    Bytes Take(int32_t size = 128) {
        Bytes out(size_t(size > 0 ? size : 0));
        int32_t n = 0;
        Within(1000, [&] { return (n = NET_Receive(out.data(), size)) != 0; });
        out.resize(size_t(n > 0 ? n : 0));
        return out;
    }

    LinkDelays delays;
    LinkPartner partner;
};

TEST_F(StandInLink, FramesEachKindWithItsLength) {
    const Bytes full = Message(7, 126, 0x5A);
    EXPECT_EQ(NET_Send(full.data(), 126), 126);
    Bytes data;
    uint8_t kind = 0;
    ASSERT_TRUE(partner.next(kind, data));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(data, full); // a 128-byte frame: kind, 128, the data
    const Bytes tooLong(127, 1);
    EXPECT_EQ(NET_Send(tooLong.data(), 127), 0);
    EXPECT_EQ(NET_SendInput(full.data(), 16), 16);
    ASSERT_TRUE(partner.next(kind, data));
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(data, Bytes(full.begin(), full.begin() + 16));
    EXPECT_EQ(NET_SendKind3(), 1);
    ASSERT_TRUE(partner.next(kind, data));
    EXPECT_EQ(kind, 3);
    EXPECT_TRUE(data.empty());
    // Nothing else went: the long message was not sent in part.
    EXPECT_FALSE(partner.next(kind, data, 100));
}

TEST_F(StandInLink, TheOtherSidesMovieStopEndsOurMovie) {
    // The player clears the flag when a movie starts; here none plays, so the flag shows the
    // stop arriving on the receiver's thread. The program registers the flag at its start.
    NET_SetMovieAbortFlag(MOVIE_AbortFlag());
    MOVIE_Play("no such movie", 0, 0, 0);
    ASSERT_EQ(MOVIE_Aborted(), 0);
    ASSERT_TRUE(partner.frame(3, {}));
    EXPECT_TRUE(Within(1000, [] { return MOVIE_Aborted() == 1; }));
    EXPECT_EQ(NET_LinkFailed(), 0) << "a stop is no fault of the link";
    uint8_t b[4];
    EXPECT_EQ(NET_Receive(b, 4), 0) << "nor a game message";
    NET_SetMovieAbortFlag(nullptr);
}

TEST_F(StandInLink, GameMessagesComeInOrderAndNoneIsLostWhenTheRingFills) {
    const uint32_t before = NET_PacketsHeard();
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(partner.frame(1, Message(uint16_t(100 + i), size_t(4 + i), uint8_t(i))));
    // Every frame that fits is filed once the receiver has heard all twelve and made a whole
    // pass since (it files what it holds at the start of a pass): the ring takes seven, the
    // rest wait their turn.
    ASSERT_TRUE(Within(1000, [&] { return NET_PacketsHeard() - before >= 12; }));
    const uint32_t passes = NET_ReceiverPasses();
    ASSERT_TRUE(Within(1000, [&] { return NET_ReceiverPasses() - passes >= 2; }));
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(Within(1000, [&] { return NET_NextLength() == 4 + i; })) << i;
        const Bytes m = Take();
        ASSERT_EQ(m.size(), size_t(4 + i)) << i;
        EXPECT_EQ(GetLe(m, 0, 2), uint32_t(100 + i));
    }
    EXPECT_EQ(NET_NextLength(), 0);
    EXPECT_EQ(NET_Receive(nullptr, 0), 0);
}

TEST_F(StandInLink, PeekDropAndAShortBuffer) {
    ASSERT_TRUE(partner.frame(1, Message(0x21, 10, 9)));
    ASSERT_TRUE(partner.frame(1, Message(0x22, 2, 0)));
    ASSERT_TRUE(partner.frame(1, Message(0x45, 6, 3)));
    ASSERT_TRUE(Within(1000, [] { return NET_NextLength() == 10; }));
    uint8_t head[2] = {};
    EXPECT_EQ(NET_Peek(head, 2), 2);
    EXPECT_EQ(head[0], 0x21);
    EXPECT_EQ(NET_Peek(head, 2), 2); // still there
    uint8_t part[4] = {};
    EXPECT_EQ(NET_Receive(part, 4), 4); // the rest of that message is lost
    ASSERT_TRUE(Within(1000, [] { return NET_NextLength() == 2; }));
    EXPECT_EQ(NET_DropMessage(), 1);
    const Bytes quick = Take();
    EXPECT_EQ(quick, Message(0x45, 6, 3));
    EXPECT_EQ(NET_DropMessage(), 0);
}

TEST_F(StandInLink, InputHasItsOwnRing) {
    ASSERT_TRUE(partner.frame(2, Bytes(24, 7)));
    ASSERT_TRUE(partner.frame(1, Message(2, 32, 0x41)));
    uint8_t buffer[64];
    int32_t n = 0;
    ASSERT_TRUE(Within(1000, [&] { return (n = NET_ReceiveInput(buffer, 64)) != 0; }));
    EXPECT_EQ(n, 24);
    EXPECT_EQ(Take().size(), 32u);
}

TEST_F(StandInLink, WhatTheOtherSideCannotSayFailsTheLink) {
    struct Case {
        const char *what;
        Bytes packet;
    } cases[] = {
        {"a frame of kind 9", {9, 4, 1, 2}},
        {"a frame shorter than it says", {1, 60, 1, 2}},
        {"a bare kind byte other than the keep-alive", {1}},
    };
    for (const Case &c : cases) {
        NET_Close();
        LinkPartner other;
        ASSERT_EQ(NET_OpenStandInLink(other.theirs, {}), 1);
        ASSERT_TRUE(other.raw(c.packet));
        EXPECT_TRUE(Within(1000, [] { return NET_LinkFailed() == 1; })) << c.what;
        EXPECT_EQ(NET_LinkError(), 1) << c.what;
        uint8_t b[4];
        EXPECT_EQ(NET_Send(b, 2), -1) << c.what;
        EXPECT_EQ(NET_Receive(b, 4), -1) << c.what;
        EXPECT_EQ(NET_ReceiveInput(b, 4), -1) << c.what;
        EXPECT_EQ(NET_Peek(b, 2), 0) << c.what;
    }
}

TEST_F(StandInLink, APartnerWhoGoesAwayFailsTheLinkAndCloseClearsIt) {
    partner.hangUp();
    EXPECT_TRUE(Within(1000, [] { return NET_LinkFailed() == 1; }));
    EXPECT_EQ(NET_LinkError(), 1);
    NET_SetCutOff();
    NET_Close();
    EXPECT_EQ(NET_LinkError(), 0);
    EXPECT_EQ(NET_LinkFailed(), 0); // closed, not failed
    uint8_t b[4];
    EXPECT_EQ(NET_Send(b, 2), -1); // but nothing goes
    EXPECT_EQ(NET_WasCutOff(), 1); // the cut-off is kept for the next screen
    NET_ClearCutOff();
    EXPECT_EQ(NET_WasCutOff(), 0);
    EXPECT_EQ(NET_ResetState(), 1);
    EXPECT_EQ(NET_UserAborted(), 0);
}

TEST_F(StandInLink, DelaysHoldFramesBackInOrder) {
    NET_Close();
    LinkPartner slow;
    LinkDelays d;
    d.minMs = 30;
    d.maxMs = 80;
    d.seed = 99;
    ASSERT_EQ(NET_OpenStandInLink(slow.theirs, d), 1);
    const auto sent = Clock::now();
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(slow.frame(1, Message(uint16_t(i), 2, 0)));
    for (int i = 0; i < 6; ++i) {
        const Bytes m = Take();
        ASSERT_EQ(m.size(), 2u) << i;
        EXPECT_EQ(GetLe(m, 0, 2), uint32_t(i)); // none overtakes another
        if (i == 0) {
            EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(30));
        }
    }
}

TEST(StandInLinkTimeOut, SilenceForTheTimeOutFailsTheLink) {
    initthreads();
    plat::usevirtualclock(true);
    LinkPartner quiet;
    ASSERT_EQ(NET_OpenStandInLink(quiet.theirs, {}), 1);
    // The receiver has run a whole pass that began after time moved: it has looked at the time.
    const auto passAfterNow = [] {
        const uint32_t passes = NET_ReceiverPasses();
        return Within(2000, [passes] { return NET_ReceiverPasses() >= passes + 2; });
    };
    plat::advance(kLinkTimeoutMs - 1000);
    ASSERT_TRUE(passAfterNow());
    EXPECT_EQ(NET_LinkFailed(), 0);
    // Anything heard starts the time-out again: a keep-alive.
    const uint32_t heard = NET_PacketsHeard();
    ASSERT_TRUE(quiet.raw({0}));
    ASSERT_TRUE(Within(2000, [heard] { return NET_PacketsHeard() > heard; }));
    plat::advance(kLinkTimeoutMs - 1000);
    ASSERT_TRUE(passAfterNow());
    EXPECT_EQ(NET_LinkFailed(), 0);
    plat::advance(2000);
    EXPECT_TRUE(Within(2000, [] { return NET_LinkFailed() == 1; }));
    EXPECT_EQ(NET_LinkError(), 2);
    NET_Close();
    plat::usevirtualclock(false);
}

TEST(StandInLinkOpen, WithoutAnEndTheOpenFails) {
    initthreads();
    EXPECT_EQ(NET_OpenStandInLink(nullptr, {}), 0); // no end was inherited
    EXPECT_EQ(NET_LinkFailed(), 1);
    NET_Close();
}

} // namespace

namespace {

// The receive callback on whatever a packet may hold: a well-formed frame is filed whole, and
// anything else fails the link, is consumed and is never read beyond the packet (each packet
// sits in a buffer of its own size, so the sanitizer sees any read past it).
TEST(LinkReceive, FuzzedPacketsAreFiledOrFailTheLink) {
    initthreads();
    std::mt19937 random(71);
    int32_t filed = 0, failed = 0;
    auto partner = std::make_unique<LinkPartner>();
    ASSERT_EQ(NET_OpenStandInLink(partner->theirs, {}), 1);
    for (int i = 0; i < 1500; ++i) {
        const int32_t n = int32_t(random() % 140);
        std::vector<uint8_t> packet(static_cast<size_t>(n));
        for (uint8_t &b : packet)
            b = uint8_t(random());
        // Half of them close to a frame: a known kind and a length near the packet's.
        if (n >= 2 && random() % 2) {
            packet[0] = uint8_t(1 + random() % 2);
            packet[1] = uint8_t(n - int32_t(random() % 3) + 1);
        }
        const uint8_t length = n >= 2 ? packet[1] : 0;
        const bool framed = n >= 2 && length >= 2 && length <= n && length <= kLinkFrameBytes;
        const bool good = framed && (packet[0] == 1 || packet[0] == 2);
        const bool signal = framed && packet[0] == 3;
        const int32_t took = NET_OnReceive(nullptr, n ? packet.data() : nullptr, n);
        EXPECT_NE(took, 0) << "the rings are emptied each time: nothing is refused";
        if (signal) {
            EXPECT_EQ(took, length);
            ASSERT_EQ(NET_LinkFailed(), 0) << i;
        } else if (good) {
            ASSERT_EQ(NET_LinkFailed(), 0) << i;
            EXPECT_EQ(took, length);
            uint8_t out[kLinkDataBytes];
            const int32_t got =
                packet[0] == 1 ? NET_Receive(out, sizeof out) : NET_ReceiveInput(out, sizeof out);
            ASSERT_EQ(got, length - 2) << i;
            EXPECT_EQ(std::memcmp(out, packet.data() + 2, size_t(got)), 0) << i;
            ++filed;
        } else {
            ASSERT_EQ(NET_LinkError(), 1) << i;
            ++failed;
            NET_Close();
            partner = std::make_unique<LinkPartner>();
            ASSERT_EQ(NET_OpenStandInLink(partner->theirs, {}), 1);
        }
    }
    NET_Close();
    EXPECT_GT(filed, 250);
    EXPECT_GT(failed, 250);
}

TEST(LinkModems, TheTableHasItsRowsAndFallsBackToTheFirst) {
    ASSERT_EQ(NET_ModemCount(), 22);
    EXPECT_STREQ(NET_ModemEntry(0).name, "Null modem");
    EXPECT_STREQ(NET_ModemEntry(0).init, "");
    EXPECT_STREQ(NET_ModemEntry(11).name, "Hayes Accura "); // the blank is the model's name
    EXPECT_STREQ(NET_ModemEntry(12).init, "AT&F&M0\\G0\\C0\\N0\\Q3%C0\"H03");
    EXPECT_STREQ(NET_ModemEntry(21).name, "Zoom 28.8");
    for (int32_t i : {-1, 22, 1000})
        EXPECT_EQ(&NET_ModemEntry(i), &NET_ModemEntry(0)) << i;
}

} // namespace
