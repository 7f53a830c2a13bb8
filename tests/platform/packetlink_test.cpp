#include "platform/packetlink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(PacketLink, PacketsArriveWholeAndInOrder) {
    plat::PacketLink *a = nullptr, *b = nullptr;
    ASSERT_TRUE(plat::packetlinkpair(&a, &b));
    uint8_t buffer[64];
    EXPECT_EQ(plat::packetlinkreceive(b, buffer, sizeof buffer), 0); // none yet
    EXPECT_FALSE(plat::packetlinkwait(b, 0));
    for (uint8_t n = 1; n <= 20; ++n) {
        std::vector<uint8_t> packet(n, n);
        ASSERT_EQ(plat::packetlinksend(a, packet.data(), n), 1);
    }
    EXPECT_TRUE(plat::packetlinkwait(b, 100));
    for (uint8_t n = 1; n <= 20; ++n) {
        // A buffer shorter than the packet takes its start; the rest is lost.
        const int32_t size = n == 12 ? 5 : int32_t(sizeof buffer);
        ASSERT_EQ(plat::packetlinkreceive(b, buffer, size), n == 12 ? 5 : n);
        EXPECT_EQ(buffer[0], n);
    }
    EXPECT_EQ(plat::packetlinksend(a, buffer, 0), 0);
    // Both ways.
    ASSERT_EQ(plat::packetlinksend(b, "ok", 2), 1);
    EXPECT_EQ(plat::packetlinkreceive(a, buffer, sizeof buffer), 2);
    // The other end goes: sends fail and a receive reports it once nothing waits.
    ASSERT_EQ(plat::packetlinksend(a, "last", 4), 1);
    plat::packetlinkclose(a);
    EXPECT_TRUE(plat::packetlinkwait(b, 100));
    EXPECT_EQ(plat::packetlinkreceive(b, buffer, sizeof buffer), 4);
    EXPECT_EQ(plat::packetlinkreceive(b, buffer, sizeof buffer), -1);
    EXPECT_EQ(plat::packetlinksend(b, "x", 1), -1);
    plat::packetlinkclose(b);
}

TEST(PacketLink, AFullLinkRefusesRatherThanWaits) {
    plat::PacketLink *a = nullptr, *b = nullptr;
    ASSERT_TRUE(plat::packetlinkpair(&a, &b));
    std::vector<uint8_t> packet(128, 1);
    int sent = 0;
    while (plat::packetlinksend(a, packet.data(), int32_t(packet.size())) == 1 && sent < 100000)
        ++sent;
    EXPECT_LT(sent, 100000);
    EXPECT_EQ(plat::packetlinksend(a, packet.data(), int32_t(packet.size())), 0);
    uint8_t buffer[128];
    EXPECT_EQ(plat::packetlinkreceive(b, buffer, sizeof buffer), 128);
    plat::packetlinkclose(a);
    plat::packetlinkclose(b);
}

// A process takes the end its parent shared, named by the setting, once.
TEST(PacketLink, TheSharedEndIsTakenByItsNumberOnce) {
    plat::PacketLink *a = nullptr, *b = nullptr;
    ASSERT_TRUE(plat::packetlinkpair(&a, &b));
    const int fd = plat::packetlinkshare(b, true);
    ASSERT_GE(fd, 0);
    // The number a started process would find: here a second descriptor of the same end.
    const int copy = ::dup(fd);
    ASSERT_GE(copy, 0);
    ASSERT_EQ(::setenv("VARNOBY_LINK", std::to_string(copy).c_str(), 1), 0);
    plat::PacketLink *taken = plat::packetlinkinherited();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(plat::packetlinkinherited(), nullptr);
    ASSERT_EQ(plat::packetlinksend(a, "hello", 5), 1);
    uint8_t buffer[8];
    EXPECT_TRUE(plat::packetlinkwait(taken, 100));
    EXPECT_EQ(plat::packetlinkreceive(taken, buffer, sizeof buffer), 5);
    ::unsetenv("VARNOBY_LINK");
    plat::packetlinkclose(taken);
    plat::packetlinkclose(b);
    plat::packetlinkclose(a);
}

} // namespace
