/*
 * Checks the hook that drops datagrams on purpose, by counting what crosses between two loopback
 * sockets. The loss rate is in millionths, and rate and seed stay set between calls, so the test
 * sets them before a count and ends with loss off.
 */
#include "platform/udp.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Sends n datagrams from one loopback socket to another and counts those that arrive.
int32_t Delivered(int32_t n) {
    // Port 0 lets the system choose a free one, which udpport then reports.
    plat::UdpSocket *from = plat::udpopen(0, false, nullptr);
    plat::UdpSocket *to = plat::udpopen(0, false, nullptr);
    EXPECT_TRUE(from && to);
    if (!from || !to) return -1;
    const uint16_t port = plat::udpport(to);
    int32_t arrived = 0;
    uint8_t buffer[64];
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t datagram[8] = {uint8_t(i), uint8_t(i >> 8)};
        EXPECT_TRUE(plat::udpsend(from, 0x7F000001, port, datagram, sizeof datagram))
            << "a lost datagram is reported sent";
        uint32_t address = 0;
        uint16_t sender = 0;
        int32_t length = 0;
        // Emptying the queue after each send keeps it from overflowing, which would look like
        // deliberate loss.
        while (plat::udpwait(to, 0) &&
               plat::udpreceive(to, address, sender, buffer, sizeof buffer, length))
            ++arrived;
    }
    uint32_t address = 0;
    uint16_t sender = 0;
    int32_t length = 0;
    while (plat::udpwait(to, 100) &&
           plat::udpreceive(to, address, sender, buffer, sizeof buffer, length))
        ++arrived;
    plat::udpclose(from);
    plat::udpclose(to);
    return arrived;
}

TEST(UdpLossHook, LosesItsShareFromItsSeedAndNothingWhenOff) {
    plat::setudploss(0, 1);
    EXPECT_EQ(Delivered(400), 400);
    // A quarter lost: 300 expected of 400, with a standard deviation of under 9.
    plat::setudploss(250000, 77);
    const int32_t first = Delivered(400);
    EXPECT_GT(first, 260);
    EXPECT_LT(first, 340);
    // Setting the seed again restarts the sequence of losses.
    plat::setudploss(250000, 77);
    EXPECT_EQ(Delivered(400), first) << "the same seed loses the same datagrams";
    plat::setudploss(1000000, 5);
    EXPECT_EQ(Delivered(50), 0);
    plat::setudploss(0, 1);
    EXPECT_EQ(Delivered(50), 50);
}

} // namespace
