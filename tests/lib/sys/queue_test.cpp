/*
 * Exercises an intrusive, locked queue: its elements carry their own link, and the queue only
 * chains them. The Queues fixture gives each test a fresh queue and six items, and expectsound
 * compares head, tail, count and links after changes. Single-threaded tests fix the exact order
 * and return values first. A death test then covers use after qfree, and the last test runs
 * producers, consumers and a walker on one queue. Thread support has to be started by initthreads
 * before qinit.
 */
#include "lib/sys/queue.h"

#include "lib/sys/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// ThreadSanitizer: Queues

namespace {

struct Item {
    // The link must stay the first member: the queue hands out link addresses, and ids and the
    // callbacks cast them straight back to Item.
    qlink link{};
    uint32_t key = 0;
    int id = 0;
};

// Atomic because the queue calls bykey from several threads in the last test.
std::atomic<int> gprioritycalls{0};

// Priority callback: the context is added to the key, so changing q.context shifts all priorities
// alike and leaves their order as it was.
uint32_t bykey(void *element, uintptr_t context) {
    ++gprioritycalls;
    return static_cast<Item *>(element)->key + uint32_t(context);
}

// Match callback: here the context is the key looked for, and a nonzero result means found.
int32_t keyequals(void *element, uintptr_t context) {
    return static_cast<Item *>(element)->key == context;
}

// The ids from head to tail, read through the links themselves.
std::vector<int> ids(const queue &q) {
    std::vector<int> out;
    // Follows the links without taking the lock, so call it only while no other thread changes the
    // queue.
    for (qlink *e = q.head; e; e = e->next)
        out.push_back(reinterpret_cast<Item *>(e)->id);
    return out;
}

class Queues : public ::testing::Test {
protected:
    void SetUp() override {
        initthreads();
        qinit(&q, bykey, 0);
        for (int i = 0; i < 6; ++i) {
            items[i].id = i;
            items[i].key = uint32_t(10 * i);
        }
    }
    void TearDown() override {
        // A freed queue has a null lock, and a second qfree would end the process, so only a live
        // queue is freed.
        if (q.lock) qfree(&q);
    }
    // A consistent queue: count, tail and the links agree.
    void expectsound() {
        const std::vector<int> order = ids(q);
        EXPECT_EQ(q.count, order.size());
        if (order.empty()) {
            EXPECT_EQ(q.tail, nullptr);
        } else {
            EXPECT_EQ(reinterpret_cast<Item *>(q.tail)->id, order.back());
            EXPECT_EQ(q.tail->next, nullptr);
        }
    }
    queue q{};
    Item items[6];
};

} // namespace

TEST_F(Queues, PushBottomAndBothPopsKeepHeadAndTailRight) {
    EXPECT_EQ(qpop(&q), nullptr);
    EXPECT_EQ(qpoplast(&q), nullptr);
    EXPECT_EQ(q.head, nullptr);
    EXPECT_EQ(q.tail, nullptr);

    // Appending to the empty queue has to set head as well as tail. The push then goes in front of
    // item 1 and the next append behind it, giving 0, 1, 2.
    qbottom(&q, &items[1]);
    qpush(&q, &items[0]);
    qbottom(&q, &items[2]);
    EXPECT_EQ(ids(q), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(qlength(&q), 3u);
    expectsound();

    EXPECT_EQ(qpoplast(&q), &items[2]);
    EXPECT_EQ(items[2].link.next, nullptr);
    expectsound();
    EXPECT_EQ(qpop(&q), &items[0]);
    EXPECT_EQ(items[0].link.next, nullptr) << "a removed element's link is cleared";
    EXPECT_EQ(qpop(&q), &items[1]) << "the only element";
    EXPECT_EQ(q.head, nullptr);
    EXPECT_EQ(q.tail, nullptr);
    EXPECT_EQ(q.count, 0u);
}

TEST_F(Queues, InsertKeepsAscendingPriorityAndPutsEqualsFirst) {
    // Built step by step by id: 1, then 2 1, then 2 3 1, then 2 3 1 4, then 5 2 3 1 4. The second
    // 5 (id 3) lands before the first (id 1).
    Item five1{{}, 5, 1}, three{{}, 3, 2}, five2{{}, 5, 3}, nine{{}, 9, 4}, zero{{}, 0, 5};
    for (Item *it : {&five1, &three, &five2, &nine, &zero})
        qinsert(&q, it);
    EXPECT_EQ(ids(q), (std::vector<int>{5, 2, 3, 1, 4}));
    expectsound();
    EXPECT_EQ(qlowpriority(&q), 0u);
    EXPECT_EQ(qhighpriority(&q), 0u) << "both read the head";

    // The context shifts every priority; the queue keeps its order.
    q.context = 100;
    EXPECT_EQ(qlowpriority(&q), 100u);
    q.context = 0;

    EXPECT_EQ(qposition(&q, &five1), 3);
    EXPECT_EQ(qposition(&q, &zero), 0);
    // A stranger of priority 4 stops the walk at the first 5: it reads the head and the 3.
    Item stranger{{}, 4, 9};
    gprioritycalls = 0;
    EXPECT_EQ(qposition(&q, &stranger), -1);
    EXPECT_EQ(gprioritycalls.load(), 1 + 3) << "its own priority, then 0, 3 and the first 5";

    queue empty{};
    qinit(&empty, nullptr, 0);
    // An empty queue answers with opposite extremes: the largest value for the low priority and 0
    // for the high one.
    EXPECT_EQ(qlowpriority(&empty), 0xFFFFFFFFu);
    EXPECT_EQ(qhighpriority(&empty), 0u);
    // The default priority is the address: inserts come out in address order.
    qinsert(&empty, &items[3]);
    qinsert(&empty, &items[1]);
    qinsert(&empty, &items[2]);
    EXPECT_EQ(ids(empty), (std::vector<int>{1, 2, 3}));
    qfree(&empty);
}

TEST_F(Queues, FindAndFetchCalls) {
    for (Item &it : items)
        qbottom(&q, &it); // keys 0, 10, ..., 50
    struct Case {
        const char *what;
        std::function<void *()> call;
        int found;  // id, -1 for none
        bool taken; // removed from the queue
    };
    // The order of the cases matters, because each fetch changes the queue for the next. From 0 1
    // 2 3 4 5 the fetches take 5, 0, 3, 2 and 4, which leaves 1. The second fetch of priority 40
    // misses because the first one took that item.
    const std::vector<Case> cases = {
        {"find by match", [&] { return qfind(&q, keyequals, 20); }, 2, false},
        {"find without a match takes the head", [&] { return qfind(&q, nullptr, 0); }, 0, false},
        {"find misses", [&] { return qfind(&q, keyequals, 25); }, -1, false},
        {"index 4", [&] { return qfindindex(&q, 4); }, 4, false},
        {"index past the end", [&] { return qfindindex(&q, 6); }, -1, false},
        {"index below 0", [&] { return qfindindex(&q, -1); }, -1, false},
        {"priority equal", [&] { return qfindpriority(&q, 30); }, 3, false},
        {"priority between is not kept", [&] { return qfindpriority(&q, 31); }, -1, false},
        {"fetch by match", [&] { return qfetch(&q, keyequals, 50); }, 5, true},
        {"fetch index 0", [&] { return qfetchindex(&q, 0); }, 0, true},
        {"fetch next of 1, two on", [&] { return qfetchnext(&q, &items[1], 1); }, 3, true},
        {"fetch next of 1 itself", [&] { return qfetchnext(&q, &items[1], 0); }, 2, true},
        {"fetch next past the end", [&] { return qfetchnext(&q, &items[1], 5); }, -1, false},
        {"fetch priority 40", [&] { return qfetchpriority(&q, 40); }, 4, true},
        {"fetch priority missing", [&] { return qfetchpriority(&q, 40); }, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t before = q.count;
        void *got = c.call();
        // A find must leave the count alone, a successful fetch must lower it by one, and a miss
        // gives null and changes nothing.
        if (c.found < 0) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(static_cast<Item *>(got)->id, c.found);
        }
        EXPECT_EQ(q.count, before - (c.taken ? 1 : 0));
        expectsound();
    }
    EXPECT_EQ(ids(q), (std::vector<int>{1}));
    EXPECT_EQ(qremove(&q, &items[4]), 0) << "not in the queue";
    EXPECT_EQ(qremove(&q, &items[1]), 1);
    EXPECT_EQ(qremove(&q, &items[1]), 0);
    expectsound();
}

TEST_F(Queues, RemovingTheTailMovesItBack) {
    for (int i = 0; i < 3; ++i)
        qbottom(&q, &items[i]);
    // The tail has to step back to item 1 here. If it still pointed at item 2, the next append
    // would hang item 3 on an unlinked element and the walk from head would miss it.
    EXPECT_EQ(qremove(&q, &items[2]), 1);
    expectsound();
    qbottom(&q, &items[3]);
    EXPECT_EQ(ids(q), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(qpoplast(&q), &items[3]);
    EXPECT_EQ(qpoplast(&q), &items[1]);
    expectsound();
}

namespace {
// The callbacks are plain function pointers, so they share their record, stop id and queue through
// these globals. The vector has no lock, which limits the callbacks to tests with one thread.
std::vector<int> gvisited;
int gstopat = -1;
queue *gwalked = nullptr;
int32_t visit(void *element, uintptr_t) {
    const int id = static_cast<Item *>(element)->id;
    gvisited.push_back(id);
    // Returns 0, meaning stop, on the chosen id. With gstopat at -1 no item matches and the walk
    // runs to the end.
    return id != gstopat;
}
int32_t unlinkself(void *element, uintptr_t) {
    gvisited.push_back(static_cast<Item *>(element)->id);
    // The second call is recognised by the size of gvisited, so the vector must be cleared before
    // each walk. qremove runs inside the walk on the same queue, so the walk must not block its
    // own callback.
    if (gvisited.size() == 2) qremove(gwalked, element); // returns 1 ("go on"), yet it changed
    return 1;
}
} // namespace

TEST_F(Queues, IterateCountsCallsUntilStoppedOrChanged) {
    for (int i = 0; i < 4; ++i)
        qbottom(&q, &items[i]);
    q.flags = 0;
    struct Case {
        const char *what;
        int32_t (*function)(void *, uintptr_t);
        int stopat;
        int32_t result;
        std::vector<int> visited;
    };
    // A walk that reaches the end gives -1; one cut short gives the number of calls made. Stopping
    // on the last element therefore gives 4, not -1. The case that changes the queue comes last
    // because the others need all four items.
    const Case cases[] = {
        {"whole walk", visit, -1, -1, {0, 1, 2, 3}},
        {"stopped by the second", visit, 1, 2, {0, 1}},
        {"stopped by the last", visit, 3, 4, {0, 1, 2, 3}},
        {"stopped by a change", unlinkself, -1, 2, {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gvisited.clear();
        gstopat = c.stopat;
        gwalked = &q;
        EXPECT_EQ(qiterate(&q, c.function, 0), c.result);
        EXPECT_EQ(gvisited, c.visited);
        gvisited.clear();
        // Only the result is compared here. In the last case the first walk has already removed
        // item 1, so this one visits 0 and 2 and removes 2, which differs from the visited list.
        EXPECT_EQ(qsafeiterate(&q, c.function, 0), c.result);
    }
    EXPECT_EQ(ids(q), (std::vector<int>{0, 3})) << "the two walks each unlinked their second";
    expectsound();
}

TEST(QueuesDeathTest, AnyCallOnAFreedQueueIsFatal) {
    initthreads();
    static queue q{};
    qinit(&q, nullptr, 0);
    qfree(&q);
    EXPECT_EQ(q.lock, nullptr);
    char where[32]; // the whole address, not its low 32 bits
    std::snprintf(where, sizeof where, "%p", static_cast<void *>(&q));
    Item it;
    // The list includes qfree itself: freeing twice is as fatal as any other use.
    const std::vector<std::pair<const char *, std::function<void()>>> calls = {
        {"qpop", [&] { qpop(&q); }},
        {"qbottom", [&] { qbottom(&q, &it); }},
        {"qlength", [&] { qlength(&q); }},
        {"qiterate", [&] { qiterate(&q, visit, 0); }},
        {"qfetchpriority", [&] { qfetchpriority(&q, 1); }},
        {"qfree", [&] { qfree(&q); }},
    };
    // EXPECT_EXIT runs the call in a child process, so each exit with code 3 leaves this process
    // alive for the next entry. The text is matched as a pattern against the child's error output.
    for (const auto &[name, call] : calls)
        EXPECT_EXIT(call(), ::testing::ExitedWithCode(3),
                    std::string(name) + " - UNINITIALIZED QUEUE " + where + " USED.\n");
}

// Producers append and insert, consumers pop and fetch, a walker iterates, all at once; every
// element comes out exactly once and the queue is sound at the end.
TEST_F(Queues, ProducersAndConsumersShareOneQueue) {
    constexpr int kProducers = 3, kPerProducer = 2000, kTotal = kProducers * kPerProducer;
    // The queue links elements inside this vector, so it must not be resized while they are
    // queued. It also outlives the threads, so a callback may still read the id of an element
    // another thread has just taken.
    std::vector<Item> pool(kTotal);
    for (int i = 0; i < kTotal; ++i) {
        pool[i].id = i;
        // With 6000 items and 97 keys, many priorities are equal.
        pool[i].key = uint32_t(i % 97);
    }
    std::vector<std::atomic<int>> seen(kTotal);
    std::atomic<int> taken{0};
    std::atomic<bool> producing{true};

    // Records one removal. A null result only means that nothing was found at that moment, so it
    // is not counted.
    auto take = [&](void *e) {
        if (!e) return false;
        ++seen[static_cast<Item *>(e)->id];
        ++taken;
        return true;
    };
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back([&, p] {
            for (int i = 0; i < kPerProducer; ++i) {
                // Each producer owns its own block of the pool: producer 1 uses ids 2000 to 3999.
                // No element is queued twice.
                Item *it = &pool[p * kPerProducer + i];
                if (i % 3 == 0)
                    qinsert(&q, it);
                else if (i % 3 == 1)
                    qbottom(&q, it);
                else
                    qpush(&q, it);
            }
        });
    for (int c = 0; c < 2; ++c)
        threads.emplace_back([&, c] {
            while (taken.load() < kTotal) {
                void *e = nullptr;
                // The two consumers are one step apart, so when both read the same count, only one
                // can be on case 2, which needs two elements. At 5999 taken, consumer 0 gets case
                // 3 and consumer 1 gets case 0, so the last element can still be removed.
                switch ((taken.load() + c) % 4) {
                case 0: e = qpop(&q); break;
                case 1: e = qpoplast(&q); break;
                case 2: e = qfetchindex(&q, 1); break;
                // These are two separate calls, so another thread may take the head between them
                // and the fetch may find nothing. The loop then simply tries again.
                default: e = qfetchpriority(&q, qlowpriority(&q)); break;
                }
                if (!take(e)) std::this_thread::yield();
            }
        });
    std::atomic<int> walks{0};
    threads.emplace_back([&] {
        // At least one walk, even when the others finish before this thread starts.
        do {
            // The ids are never negative, so the callback never asks to stop; a walk ends at the
            // last element or when the queue changes. The result is ignored because it depends on
            // timing.
            qiterate(
                &q, [](void *e, uintptr_t) -> int32_t { return static_cast<Item *>(e)->id >= 0; },
                0);
            qposition(&q, &pool[0]);
            ++walks;
        } while (producing.load() || taken.load() < kTotal);
    });
    // The producers were added first, so the first three entries are theirs. They are joined
    // before producing is cleared; the walker also waits for the full count.
    for (int i = 0; i < kProducers; ++i)
        threads[i].join();
    producing = false;
    for (size_t i = kProducers; i < threads.size(); ++i)
        threads[i].join();

    EXPECT_EQ(taken.load(), kTotal);
    // A lost element has a count of 0 and a doubled one 2. The total alone would miss one of each,
    // since they cancel out.
    int wrong = 0;
    for (auto &s : seen)
        wrong += s.load() != 1;
    EXPECT_EQ(wrong, 0) << "every element taken exactly once";
    EXPECT_EQ(qlength(&q), 0u);
    EXPECT_GT(walks.load(), 0);
    expectsound();
}
