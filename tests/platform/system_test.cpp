#include "platform/system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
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

// A box up when a termination or interrupt request comes: the request ends the wait (false)
// and reaches the handler; a box the user answers gives true, and a request that came before
// the box was shown does not cut the next box short.
TEST(PlatformInterruptsDeathTest, ARequestEndsTheWaitOfABoxThatIsUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static std::atomic<int> shown{0};
    static std::atomic<bool> answer{false};
    for (int signo : {SIGTERM, SIGINT}) {
        EXPECT_EXIT(
            {
                plat::setinterrupthandler(counting, 60000);
                // The user answers only when told to.
                plat::setmessagesink([](const char *, const char *) {
                    ++shown;
                    while (!answer.load())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                });
                answer = true;
                if (!plat::messagebox("caption", "answered")) std::_Exit(10);
                answer = false;
                std::thread([signo] {
                    while (shown.load() < 2)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    std::raise(signo);
                }).detach();
                const auto start = std::chrono::steady_clock::now();
                const bool answered = plat::messagebox("caption", "waits for the user");
                const auto waited = std::chrono::steady_clock::now() - start;
                if (answered) std::_Exit(11);
                if (!waitcalls(1)) std::_Exit(12);
                if (waited > std::chrono::seconds(5)) std::_Exit(13);
                // The request was taken up: the next box waits for its answer again.
                answer = true;
                if (!plat::messagebox("caption", "answered again")) std::_Exit(14);
                std::fprintf(stderr, "boxes shown %d\n", shown.load());
                plat::exitprocess(0);
            },
            ::testing::ExitedWithCode(0), "boxes shown 3")
            << signo;
    }
}

// A trace line written in parts under a TraceLine stays whole while another thread writes whole
// lines of its own, as the window thread's input lines do beside a screen's table lines.
TEST(TraceLines, ALineWrittenInPartsIsNeverCutByAnotherThreadsLine) {
    const std::string whole = "parts: 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15";
    testing::internal::CaptureStdout();
    std::atomic<bool> stop{false};
    std::thread other([&] {
        while (!stop) {
            std::printf("other line\n");
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    });
    for (int i = 0; i < 300; ++i) {
        const plat::TraceLine line;
        std::printf("parts:");
        for (int k = 0; k < 16; ++k) {
            std::printf(" %d", k);
            std::this_thread::yield();
        }
        std::printf("\n");
    }
    stop = true;
    other.join();
    std::istringstream out(testing::internal::GetCapturedStdout());
    int parts = 0, others = 0;
    for (std::string text; std::getline(out, text);) {
        if (text == whole)
            ++parts;
        else if (text == "other line")
            ++others;
        else
            ADD_FAILURE() << "a cut line: " << text;
    }
    EXPECT_EQ(parts, 300);
    EXPECT_GT(others, 0) << "the other thread wrote meanwhile";
}
