#include "platform/system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

std::atomic<int> gcalls{0};

void counting() {
    ++gcalls;
}

void ending() {
    std::fprintf(stderr, "handler ran on its own thread\n");
    plat::exitprocess(0);
}

bool waitcalls(int n) {
    for (int i = 0; i < 5000 && gcalls.load() < n; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return gcalls.load() >= n;
}

} // namespace

// An interrupt or termination request reaches the program's handler, which ends the program in
// its own way; the second request of a kind ends it at once, as the signal does by default.
TEST(PlatformInterruptsDeathTest, RequestsReachTheHandlerAndASecondEndsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signo : {SIGINT, SIGTERM}) {
        EXPECT_EXIT(
            {
                plat::setinterrupthandler(ending);
                std::raise(signo);
                std::this_thread::sleep_for(std::chrono::seconds(30));
                std::_Exit(5);
            },
            ::testing::ExitedWithCode(0), "handler ran on its own thread")
            << signo;
        EXPECT_EXIT(
            {
                plat::setinterrupthandler(counting);
                std::raise(signo);
                if (!waitcalls(1)) std::_Exit(6);
                std::raise(signo);
                std::this_thread::sleep_for(std::chrono::seconds(30));
                std::_Exit(7);
            },
            ::testing::KilledBySignal(signo), "")
            << signo;
    }
}

// A request whose orderly end never comes (the main thread is stuck elsewhere) still ends the
// process once the grace has passed, as the signal does by default.
TEST(PlatformInterruptsDeathTest, ARequestNotCarriedOutEndsTheProcessAfterTheGrace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signo : {SIGINT, SIGTERM}) {
        EXPECT_EXIT(
            {
                plat::setinterrupthandler(counting, 200);
                std::raise(signo);
                if (!waitcalls(1)) std::_Exit(6);
                std::this_thread::sleep_for(std::chrono::seconds(30));
                std::_Exit(7);
            },
            ::testing::KilledBySignal(signo), "")
            << signo;
    }
}
