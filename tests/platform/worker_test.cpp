#include "platform/worker.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

int gTouched = 0;

std::vector<uint8_t> Pattern(size_t size, uint8_t salt) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 31 + salt + (i >> 8));
    return bytes;
}

} // namespace

// Answers of every size arrive whole, several workers run at once and each answer comes from
// its own worker; what a worker changes stays in the worker.
TEST(PlatformWorkers, AnswersArriveWholeFromEachWorker) {
    const size_t sizes[] = {0, 1, 4096, 65535, 65536, 65537, 3 << 20};
    std::vector<plat::Worker> workers(std::size(sizes));
    for (size_t i = 0; i < workers.size(); ++i) {
        const size_t size = sizes[i];
        ASSERT_TRUE(plat::startworker(workers[i], [size, i](std::vector<uint8_t> &answer) {
            gTouched = 1;
            answer = Pattern(size, uint8_t(i));
            return true;
        }));
        EXPECT_GT(workers[i].pid, 0);
    }
    for (size_t i = 0; i < workers.size(); ++i) {
        std::vector<uint8_t> answer{9};
        EXPECT_TRUE(plat::finishworker(workers[i], answer)) << "size " << sizes[i];
        EXPECT_EQ(answer, Pattern(sizes[i], uint8_t(i))) << "size " << sizes[i];
        EXPECT_EQ(workers[i].pid, -1);
    }
    EXPECT_EQ(gTouched, 0);
}

// A job that fails, a worker that dies and one that ends by itself before answering all give
// no answer, even when they had written part of it.
TEST(PlatformWorkers, AFailedOrDeadWorkerGivesNoAnswer) {
    struct Case {
        const char *name;
        plat::WorkerJob job;
    };
    const Case cases[] = {
        {"the job failed",
         [](std::vector<uint8_t> &answer) {
             answer = Pattern(100, 1);
             return false;
         }},
        {"the job threw",
         [](std::vector<uint8_t> &answer) -> bool {
             answer = Pattern(100, 1);
             throw 1;
         }},
        {"killed",
         [](std::vector<uint8_t> &) {
             std::raise(SIGKILL);
             return true;
         }},
        {"ended before answering", [](std::vector<uint8_t> &) -> bool { _exit(0); }},
    };
    for (const Case &c : cases) {
        plat::Worker worker;
        ASSERT_TRUE(plat::startworker(worker, c.job)) << c.name;
        std::vector<uint8_t> answer{9};
        EXPECT_FALSE(plat::finishworker(worker, answer)) << c.name;
        EXPECT_TRUE(answer.empty()) << c.name;
        EXPECT_EQ(worker.pid, -1) << c.name;
    }
    plat::Worker none;
    std::vector<uint8_t> answer;
    EXPECT_FALSE(plat::finishworker(none, answer));
}
