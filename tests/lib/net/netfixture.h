// The set-up every network test shares: threads, a heap for the packet blocks, the connection
// lists; at the end, the pool's locks must all be back (a connection that leaks its locks
// would run the program out of them).
#pragma once

#include "lib/net/capture.h"
#include "lib/net/dgram.h"
#include "lib/net/gather.h"
#include "lib/net/netconnection.h"
#include "lib/net/netservice.h"
#include "lib/net/serial.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"

#include "platform/udp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A free UDP port, so that tests running at once never share their advertising.
inline uint16_t freeudpport() {
    plat::UdpSocket *s = plat::udpopen(0, false, nullptr);
    const uint16_t port = plat::udpport(s);
    plat::udpclose(s);
    return port;
}

// The whole of a text file ("" when missing).
inline std::string readtext(const std::filesystem::path &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The long runs of the soak command (GAME_SOAK set) in place of ./test's sample.
inline bool soakrun() {
    const char *v = std::getenv("GAME_SOAK");
    return v && *v && std::strcmp(v, "0") != 0;
}

class NetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        initthreads();
        ASSERT_GT(initmemmansize(4000, 16 * 1024 * 1024), 0);
        initnetconnections();
        wininittimer(); // makes the secondary timer's lock, which it keeps
        winstoptimer();
        capturecount();      // and the capture lock
        initnetservices();   // and the list of open services
        serialisopen(0);     // and the serial lock
        ipxstart();          // and the datagram transport's
        gatherlook(nullptr); // and the gathering's
        locksbefore = mutexesinuse();
    }
    void TearDown() override {
        closenetconnections();
        EXPECT_EQ(mutexesinuse(), locksbefore) << "locks not given back";
        restorememman();
    }
    int32_t locksbefore = 0;
};
