/*
 * Exercises the tick timer, its secondary timer and the system task list, first as plain
 * arithmetic, then on a virtual clock, then with real threads. The virtual-clock fixture starts a
 * 100 Hz timer, so advancing time by 10 ms gives exactly one tick and results can be compared for
 * equality, while the real-clock tests use tolerances or bounded polling. Callbacks report through
 * global recorders, which a test must reset before it reads them because they outlive each test.
 * The timer, its callback list and the task list are global too, so a test has to undo what it
 * registers. Fatal errors are checked in child processes that must exit with status 3.
 */
#include "lib/sys/timer.h"

#include "lib/sys/fatal.h"
#include "lib/sys/thread.h"
#include "platform/clock.h"
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// ThreadSanitizer: TimerSchedule VirtualTimer Timer RealTimer RealTimerDeathTest
// RealClock: RealTimer.HundredTicksASecondOnAverage

namespace {

const char kModule[] = "lib/sys/timertest";

// Death tests that start threads re-run the test in a fresh process instead of forking this
// one (whose timer and threads are global).
struct ThreadsafeDeaths {
    // Initialised before the constructor body runs, so it holds the style that was in force
    // earlier and the destructor can put it back for later tests.
    std::string saved = GTEST_FLAG_GET(death_test_style);
    ThreadsafeDeaths() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    ~ThreadsafeDeaths() { GTEST_FLAG_SET(death_test_style, saved); }
};

// ---- recorders ----------------------------------------------------------------------------

std::vector<char> gorder; // main thread or (virtual clock) the thread advancing time
// Atomic because on the real clock the tick thread increments these while the main thread reads
// them.
std::atomic<int> gcounta{0}, gcountb{0}, gcountc{0};
void cba() {
    gorder.push_back('a'), ++gcounta;
}
void cbb() {
    gorder.push_back('b'), ++gcountb;
}
void cbc() {
    gorder.push_back('c'), ++gcountc;
}
void cbd() {}

// The game's step counter: 60 steps for every 100 ticks, kept in 16.16.
std::atomic<uint32_t> gstepfraction{0};
std::atomic<int> gsteps{0};
void stepcounter() {
    // (60 << 16) / 100 truncates to 39321, and a hundred of those make 3932100, short of 60 *
    // 65536 = 3932160, so the first second would give 59 steps. With the 1 added, a hundred ticks
    // make 3932200: 60 whole steps and a remainder of 40.
    uint32_t f = gstepfraction.load() + (60u << 16) / 100u + 1; // 0.6 rounded up: no drift
    gsteps += int(f >> 16);
    // The load and the store are separate operations, so the arithmetic holds only while one
    // thread at a time runs this callback. Keeping the low 16 bits carries the fraction into the
    // next tick.
    gstepfraction.store(f & 0xFFFF);
}

class VirtualTimer : public ::testing::Test {
protected:
    // The clock is switched before inittimer so that the timer starts on virtual time, and the
    // recorders are cleared first so that no tick can land in old data.
    void SetUp() override {
        plat::usevirtualclock(true);
        gorder.clear();
        gcounta = gcountb = gcountc = 0;
        gsteps = 0;
        gstepfraction = 0;
        inittimer(100);
    }
    // The timer stops before its lists are emptied, and the real clock returns last, when nothing
    // is left running on virtual time. Tests that add system tasks remove those themselves, since
    // nothing here does.
    void TearDown() override {
        deinittimer();
        cleartimers();
        settimerhook(nullptr);
        winstoptimer();
        plat::usevirtualclock(false);
    }
};

} // namespace

// ---- the schedule -------------------------------------------------------------------------

TEST(TimerSchedule, FractionalPeriodsAddUpToWholeSeconds) {
    struct Case {
        int hz;
        std::vector<uint64_t> wakes; // the first wakes after starting at 0
    };
    const Case cases[] = {
        {100, {9, 19, 29, 39}},
        // 333.33 ms: the fraction carries, so every third second-boundary is met to the ms.
        {3, {332, 665, 998, 1332, 1665, 1998, 2332, 2665, 2998, 3332}},
        {7, {141, 284, 427, 570, 713, 856, 998, 1141}}, // 142 or 143 ms
    };
    for (const Case &c : cases) {
        // The period is in milliseconds as 16.16 fixed point: 65536000 / 100 = 655360, which is
        // 10.0 ms. At 7 Hz it is 9362285, about 142.857 ms, so the seventh tick falls due just
        // under 1000 ms and its wake is 998.
        timerschedule s{uint32_t(65536000u / c.hz), 0, 0};
        if (c.hz == 100) {
            EXPECT_EQ(s.period, 655360u);
        }
        uint64_t now = 0;
        std::vector<uint64_t> wakes;
        // Each wake is fed back as the current time, as if the thread woke exactly when asked. The
        // expected wakes lie 1 ms before the whole-millisecond due times: due 10, 20, 30 gives 9,
        // 19, 29.
        for (size_t i = 0; i < c.wakes.size(); ++i)
            wakes.push_back(now = timerrearm(s, now));
        EXPECT_EQ(wakes, c.wakes) << c.hz << " Hz";
    }
}

TEST(TimerSchedule, RestartsWhenMoreThanASecondLate) {
    timerschedule s{655360, 0, 0};
    EXPECT_EQ(timerrearm(s, 0), 9u);
    // Woken 5 s later (a suspended machine): the next tick comes at once and the schedule
    // starts afresh from now instead of firing the 500 missed ticks.
    EXPECT_EQ(timerrearm(s, 5000), 5001u);
    EXPECT_EQ(s.due, 5001u);
    // The next due time counts from the restart: 5001 + 10 = 5011, and the wake is 1 ms earlier.
    EXPECT_EQ(timerrearm(s, 5001), 5010u);
    // Under a second late: the schedule catches up, one tick a millisecond.
    timerschedule t{655360, 0, 0};
    timerrearm(t, 0);
    // The second tick was due at 20, and a wake at 19 is already past, so the earliest later
    // millisecond is returned instead.
    EXPECT_EQ(timerrearm(t, 500), 501u);
    // The due time moved by one period, from 10 to 20, and not to the present. While catching up,
    // each tick moves it 10 ms as the clock moves about 1 ms, so the lag shrinks by some 9 ms a
    // tick and no tick is lost.
    EXPECT_EQ(t.due, 20u);
}

// ---- ticks on the virtual clock -----------------------------------------------------------

TEST_F(VirtualTimer, HundredTicksAndSixtyStepsEverySecond) {
    EXPECT_EQ(TIMERHZ.load(), 100);
    EXPECT_TRUE(timerrunning());
    addtimer(stepcounter);
    for (int second = 1; second <= 3; ++second) {
        // Differences are compared, not totals, so a tick or step that slipped from one second
        // into the next would fail on that second.
        const uint32_t before = timerticks();
        const int stepsbefore = gsteps.load();
        plat::advance(1000);
        EXPECT_EQ(timerticks() - before, 100u) << "second " << second;
        EXPECT_EQ(gsteps.load() - stepsbefore, 60) << "second " << second;
    }
}

TEST_F(VirtualTimer, CallbacksStayPackedAndRunInSlotOrderOncePerTick) {
    addtimer(cba);
    addtimer(cbb);
    addtimer(cba); // already there: one slot
    addtimer(cbc);
    EXPECT_EQ(timercount(), 3);
    gorder.clear();
    plat::advance(20);
    EXPECT_EQ(std::string(gorder.begin(), gorder.end()), "abcabc");

    // Taking out the middle entry must close the gap without reordering the rest, so the next pass
    // reads "ac".
    removetimer(cbb);
    EXPECT_EQ(timercount(), 2);
    gorder.clear();
    plat::advance(10);
    EXPECT_EQ(std::string(gorder.begin(), gorder.end()), "ac");
    removetimer(cbb); // not there: nothing
    EXPECT_EQ(timercount(), 2);
    cleartimers();
    EXPECT_EQ(timercount(), 0);
}

namespace {
// Changes the list in the middle of a pass, removing both a callback that is still to come and the
// one now running.
void removesbandself() {
    gorder.push_back('r');
    removetimer(cbb);
    removetimer(removesbandself);
}
} // namespace

// Two ticks are traced. The first runs a, then r, which drops cbb and itself, then c, giving
// "arc"; the second finds a and c left, giving "ac". If removal shifted the entries under the
// running pass, c could be skipped or b could still run.
TEST_F(VirtualTimer, CallbackRemovedDuringAPassDoesNotRunInIt) {
    addtimer(cba);
    addtimer(removesbandself);
    addtimer(cbb);
    addtimer(cbc);
    gorder.clear();
    plat::advance(20);
    EXPECT_EQ(std::string(gorder.begin(), gorder.end()), "arcac");
}

// The hook is cbc, so its 'c' comes before the 'a' of the listed callback.
TEST_F(VirtualTimer, HookRunsFirstAndHeldTicksAreSkipped) {
    settimerhook(cbc);
    addtimer(cba);
    gorder.clear();
    plat::advance(10);
    EXPECT_EQ(std::string(gorder.begin(), gorder.end()), "ca");

    const uint32_t before = timerticks();
    holdtimer();
    // Holds are counted: two holds and one release leave one in force, so the 100 ms that follow
    // add no ticks.
    holdtimer();
    releasetimer();
    plat::advance(100);
    EXPECT_EQ(timerticks(), before);
    releasetimer();
    // If this extra release took the count to -1, a later hold would only bring it back to 0 and
    // would hold nothing.
    releasetimer(); // not below 0
    plat::advance(100);
    EXPECT_EQ(timerticks(), before + 10);
}

TEST_F(VirtualTimer, FullListIsFatal) {
    ThreadsafeDeaths style;
    // Duplicates share a slot, so filling the list takes eight different functions. Lambdas
    // without captures convert to plain function pointers, and each has an address of its own.
    void (*const eight[])() = {
        cba, cbb, cbc, cbd, stepcounter, removesbandself, [] {}, [] { ++gcounta; }};
    for (auto f : eight)
        addtimer(f);
    EXPECT_EQ(timercount(), 8);
    // The statement runs in the child process, so the ninth entry never reaches the list of the
    // process that goes on testing.
    EXPECT_EXIT(addtimer([] {}), ::testing::ExitedWithCode(3),
                "addtimer - LIST FULL.  MAX 8 ENTRIES\n");
}

TEST_F(VirtualTimer, CountersAndDeadlines) {
    resetticks();
    EXPECT_EQ(timerticks(), 0u);
    // Called for its side effect: it sets the point from which the next tickdelta counts, so the 5
    // below covers just the wait.
    tickdelta();
    waitticks(5);
    EXPECT_EQ(timerticks(), 5u);
    EXPECT_EQ(tickdelta(), 5u);
    EXPECT_EQ(tickdelta(), 0u);
    EXPECT_EQ(ticksince(2), 3u);

    // The timeout is relative to the current tick: set at 5 with 3 to go, it expires at 8. The
    // counter must therefore not be reset between setting it and waiting.
    settimeout(3);
    EXPECT_EQ(checktimeout(), 0);
    const uint64_t before = plat::millis();
    waittimeout();
    EXPECT_EQ(timerticks(), 8u);
    EXPECT_EQ(checktimeout(), 1);
    EXPECT_EQ(plat::millis() - before, 30u) << "the wait moved virtual time, tick by tick";

    resetticks();
    waitticks(250);
    EXPECT_EQ(timerticks(), 250u);
}

TEST(Timer, BadFrequenciesAreFatal) {
    ThreadsafeDeaths style;
    struct Case {
        int32_t hz;
        const char *message;
    };
    // Two different refusals are told apart by message: 0, negative values and 10001 are bad
    // frequencies, while 1001 gets the multimedia timer message. 1000 is accepted, as the
    // real-clock tests below rely on.
    const Case cases[] = {
        {0, "inittimer - BAD TIMER FREQUENCY SPECIFIED 0\n"},
        {-5, "inittimer - BAD TIMER FREQUENCY SPECIFIED -5\n"},
        {10001, "inittimer - BAD TIMER FREQUENCY SPECIFIED 10001\n"},
        {1001, "inittimer - MULTIMEDIA TIMER CANNOT SUPPORT THIS FREQUENCY.\n"},
    };
    for (const Case &c : cases)
        EXPECT_EXIT(inittimer(c.hz), ::testing::ExitedWithCode(3), c.message) << c.hz;
}

TEST(Timer, WaitingOnAStoppedTimerIsFatalNotAHang) {
    ThreadsafeDeaths style;
    plat::usevirtualclock(true);
    deinittimer();
    waitticks(0); // nothing to wait for: returns
    EXPECT_EXIT(waitticks(1), ::testing::ExitedWithCode(3), "waitticks - TIMER IS NOT RUNNING.\n");
    // Puts the deadline one tick ahead. With the timer stopped that tick can never come, so the
    // wait has to end the process instead of looping.
    settimeout(1);
    EXPECT_EXIT(waittimeout(), ::testing::ExitedWithCode(3),
                "waittimeout - TIMER IS NOT RUNNING.\n");
    plat::usevirtualclock(false);
}

// ---- system tasks -------------------------------------------------------------------------

namespace {
std::vector<std::pair<uint32_t, uint32_t>> gruns; // (counter B, ticks late)
// Returns 0 so that it adds nothing to the ORed result and does not end a systemtaskwait.
int32_t recordtask(int32_t, uint32_t late) {
    gruns.emplace_back(timerticks(), late);
    return 0;
}
int gotherruns = 0;
// The result depends on the argument, 4 for 7 and otherwise 1, which shows that systemtask hands
// its own argument through to the task.
int32_t othertask(int32_t argument, uint32_t) {
    ++gotherruns;
    return argument == 7 ? 4 : 1;
}
int gnestedruns = 0;
int32_t nestedtask(int32_t, uint32_t) {
    ++gnestedruns;
    waitticks(3); // pumps the list again: this task must not re-enter
    return 0;
}
} // namespace

TEST_F(VirtualTimer, SystemTaskRunsOnNextPassThenEveryPeriod) {
    gruns.clear();
    resetticks();
    addsystemtask(recordtask, 10, 0);
    // The passes happen at ticks 0 to 34, so a task of period 10 with no delay runs at 0, 10, 20
    // and 30; the next run would be at 40.
    for (int i = 0; i < 35; ++i) {
        systemtask(0);
        systemtask(0); // a second pass within the same tick runs nothing
        plat::advance(10);
    }
    removesystemtask(recordtask);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    EXPECT_EQ(gruns, expected);
}

TEST_F(VirtualTimer, SystemTaskResultsAreOredAndLatenessReported) {
    gruns.clear();
    gotherruns = 0;
    addsystemtask(othertask, 0, 0);
    addsystemtask(recordtask, 5, 2);
    // recordtask still has a delay of 2 ticks, so the result is that of othertask alone. Five
    // ticks later both run and the OR is 1 | 0 = 1.
    EXPECT_EQ(systemtask(7), 4);
    plat::advance(50);
    EXPECT_EQ(systemtask(0), 1);
    ASSERT_EQ(gruns.size(), 1u);
    EXPECT_EQ(gruns[0].second, 3u) << "due 2 ticks after adding, run 5 ticks after";
    // othertask has period 0 and returns 1, so it cuts the wait short. Once it is removed,
    // recordtask's zeros let the same wait last its full 10 ticks.
    EXPECT_EQ(systemtaskwait(10), 1) << "a non-zero result ends the wait";
    removesystemtask(othertask);
    const uint32_t before = timerticks();
    EXPECT_EQ(systemtaskwait(10), 0);
    EXPECT_EQ(timerticks() - before, 10u);
    removesystemtask(recordtask);
    // Re-adding replaces the entry's period and due time instead of taking a second slot.
    addsystemtask(othertask, 100, 100);
    addsystemtask(othertask, 0, 0);
    gotherruns = 0;
    plat::advance(10);
    waitticks(0); // still runs the tasks once
    // With the first entry's delay of 100 ticks still in force the count would be 0.
    EXPECT_EQ(gotherruns, 1);
    removesystemtask(othertask);
}

// With period 0 the task is due again while its own waitticks(3) pumps the list, so without a busy
// mark it would recurse. The second half checks that the mark is cleared when the task returns.
TEST_F(VirtualTimer, BusyTaskIsNotReentered) {
    gnestedruns = 0;
    addsystemtask(nestedtask, 0, 0);
    systemtask(0);
    EXPECT_EQ(gnestedruns, 1);
    plat::advance(10);
    systemtask(0);
    EXPECT_EQ(gnestedruns, 2);
    removesystemtask(nestedtask);
}

TEST_F(VirtualTimer, SeventeenthTaskIsFatal) {
    ThreadsafeDeaths style;
    // Each lambda returns a different number, so no two have the same body and a linker that folds
    // identical functions cannot give two of them one address.
    static int32_t (*const tasks[])(int32_t, uint32_t) = {
        [](int32_t, uint32_t) { return 0; },  [](int32_t, uint32_t) { return 1; },
        [](int32_t, uint32_t) { return 2; },  [](int32_t, uint32_t) { return 3; },
        [](int32_t, uint32_t) { return 4; },  [](int32_t, uint32_t) { return 5; },
        [](int32_t, uint32_t) { return 6; },  [](int32_t, uint32_t) { return 7; },
        [](int32_t, uint32_t) { return 8; },  [](int32_t, uint32_t) { return 9; },
        [](int32_t, uint32_t) { return 10; }, [](int32_t, uint32_t) { return 11; },
        [](int32_t, uint32_t) { return 12; }, [](int32_t, uint32_t) { return 13; },
        [](int32_t, uint32_t) { return 14; }, [](int32_t, uint32_t) { return 15; },
    };
    // The sixteen additions sit inside the statement, so they happen in the child and the parent's
    // task list stays as it was. recordtask is the seventeenth distinct task.
    EXPECT_EXIT(
        {
            for (auto t : tasks)
                addsystemtask(t, 1, 0);
            addsystemtask(tasks[3], 2, 0); // re-adding one still fits
            addsystemtask(recordtask, 1, 0);
        },
        ::testing::ExitedWithCode(3), "addsystemtask - LIST FULL\n");
}

// ---- the secondary timer ------------------------------------------------------------------

namespace {
std::atomic<int> gsecondruns{0};
std::atomic<bool> gsecondonmain{false};
// The flag is set and never cleared here, so a single call on the main thread is enough to show up
// at the end of a test.
void secondcounter() {
    ++gsecondruns;
    if (ismainthread(nullptr)) gsecondonmain = true;
}
// Removes itself while it is running. When it is the last secondary callback, the secondary timer
// has to stop from inside its own pass.
void secondquitter() {
    ++gsecondruns;
    removetimerfunc(secondquitter);
}
} // namespace

// 500 ms at 100 Hz is 50 ticks. A count of 100 would mean that the second addtimerfunc had taken a
// slot of its own.
TEST_F(VirtualTimer, SecondaryCallbacksRunOncePerTickAndStopWithTheLast) {
    EXPECT_FALSE(secondtimerrunning());
    gsecondruns = 0;
    addtimerfunc(secondcounter);
    addtimerfunc(secondcounter);
    EXPECT_TRUE(secondtimerrunning());
    plat::advance(500);
    EXPECT_EQ(gsecondruns.load(), 50);
    removetimerfunc(secondcounter);
    EXPECT_FALSE(secondtimerrunning());
    plat::advance(100);
    EXPECT_EQ(gsecondruns.load(), 50);
}

// 100 ms cover ten ticks, yet one run is expected because the callback leaves the list in its
// first. Adding it again must start a fresh timer after such a stop.
TEST_F(VirtualTimer, SecondaryCallbackMayStopItsOwnTimer) {
    gsecondruns = 0;
    addtimerfunc(secondquitter);
    plat::advance(100);
    EXPECT_EQ(gsecondruns.load(), 1);
    EXPECT_FALSE(secondtimerrunning());
    addtimerfunc(secondquitter); // and it starts again
    plat::advance(100);
    EXPECT_EQ(gsecondruns.load(), 2);
}

namespace {
struct Registration {
    void (*handler)();
    bool onmain;
};
std::vector<Registration> gregistered; // written by one thread at a time, read after joins
void recordregistration(void (*handler)()) {
    gregistered.push_back({handler, plat::ismainthread()});
}
void addsecondcounter() {
    addtimerfunc(secondcounter);
}
} // namespace

TEST_F(VirtualTimer, SecondaryTimerStartedOffTheMainThreadRegistersNothingThere) {
    // The shutdown list belongs to the main thread: the stops are registered at the timer's
    // start, and a secondary timer started by another thread adds nothing from it.
    gregistered.clear();
    shutdownregistrar = recordregistration;
    // The fixture has already started the timer, but before the recorder was installed. Starting
    // it again lets the registrations made at the start be seen.
    inittimer(100);
    threadrecord thread{};
    ASSERT_EQ(createthread(addsecondcounter, 0, 0, nullptr, &thread), 1);
    // Joins the helper, so the vector it may have written can be read below without a lock.
    removethread(&thread);
    shutdownregistrar = nullptr;
    // The secondary timer outlives the thread that started it.
    EXPECT_TRUE(secondtimerrunning());
    bool stopregistered = false;
    for (const Registration &r : gregistered) {
        EXPECT_TRUE(r.onmain);
        if (r.handler == winstoptimer) stopregistered = true;
    }
    EXPECT_TRUE(stopregistered);
    removetimerfunc(secondcounter);
}

// ---- the real clock -----------------------------------------------------------------------

namespace {
std::atomic<bool> gcallbackonmain{false};
void realcounter() {
    ++gcounta;
    if (ismainthread(nullptr)) gcallbackonmain = true;
}
} // namespace

// Rates are worked out from measured time, because sleepthread may overrun its 1000 ms. Both
// tolerances are 15 percent: 85 to 115 ticks and 51 to 69 steps a second.
TEST(RealTimer, HundredTicksASecondOnAverage) {
    plat::usevirtualclock(false);
    gcounta = 0;
    gsteps = 0;
    gstepfraction = 0;
    inittimer(100);
    addtimer(realcounter);
    addtimer(stepcounter);
    const uint32_t ticks = timerticks();
    const int steps = gsteps.load();
    const uint64_t start = plat::micros();
    sleepthread(1000);
    const double seconds = double(plat::micros() - start) / 1e6;
    const double hz = double(timerticks() - ticks) / seconds;
    const double stepspersecond = double(gsteps.load() - steps) / seconds;
    // A loaded machine may delay single ticks; the schedule keeps the average.
    EXPECT_NEAR(hz, 100.0, 15.0);
    EXPECT_NEAR(stepspersecond, 60.0, 9.0);
    EXPECT_FALSE(gcallbackonmain.load()) << "callbacks run on the timer thread";

    // Once deinittimer returns, no callback runs again.
    deinittimer();
    // Read after deinittimer has returned. A callback still in flight at that point would raise
    // the counter during the 50 ms sleep and fail the comparison.
    const int after = gcounta.load();
    EXPECT_FALSE(timerrunning());
    EXPECT_EQ(TIMERHZ.load(), 0);
    sleepthread(50);
    EXPECT_EQ(gcounta.load(), after);
    cleartimers();
}

TEST(RealTimer, RemovedCallbackNeverRunsAgain) {
    plat::usevirtualclock(false);
    inittimer(1000);
    gcounta = 0;
    for (int round = 0; round < 20; ++round) {
        addtimer(realcounter);
        sleepthread(3);
        removetimer(realcounter);
        // The count is taken right after removetimer returns, so a pass that was still inside the
        // callback would show as a change. At 1000 Hz each 3 ms sleep leaves room for several
        // ticks, and twenty rounds vary the moment of removal.
        const int seen = gcounta.load();
        sleepthread(3);
        EXPECT_EQ(gcounta.load(), seen) << "round " << round;
    }
    deinittimer();
}

TEST(RealTimer, SecondaryCallbacksRunOnTheirOwnThread) {
    plat::usevirtualclock(false);
    inittimer(100);
    gsecondruns = 0;
    gsecondonmain = false;
    // Counted in the timer's own ticks, not in wall-clock time: on a loaded machine the tick
    // thread catches up on late ticks in a burst, and each of them wakes the secondary timer.
    const uint32_t firsttick = timerticks();
    addtimerfunc(secondcounter);
    sleepthread(300);
    removetimerfunc(secondcounter);
    // The tick counter is read before the callback is added and again after it is removed, so the
    // span covers every pass counted in runs.
    const uint32_t ticks = ticksince(firsttick);
    EXPECT_FALSE(secondtimerrunning());
    const int runs = gsecondruns.load();
    EXPECT_GT(runs, 5);
    EXPECT_LE(runs, int(ticks) + 2) << "at most one pass per tick";
    EXPECT_FALSE(gsecondonmain.load());
    sleepthread(50);
    EXPECT_EQ(gsecondruns.load(), runs);

    addtimerfunc(secondquitter);
    // The callback stops its timer on another thread, so the result is polled, for about a second
    // at least before the test gives up.
    for (int i = 0; i < 200 && secondtimerrunning(); ++i)
        sleepthread(5);
    EXPECT_FALSE(secondtimerrunning());
    EXPECT_EQ(gsecondruns.load(), runs + 1);
    deinittimer();
}

namespace {
std::atomic<int> gedits{0};
void editor() {
    // Each editor thread adds and removes its own pair of callbacks while the ticks run.
    static std::atomic<int> next{0};
    // Two editors start in a test, so they draw consecutive numbers and get different pairs.
    // Neither can then remove a callback that the other has just added.
    const int me = next++ % 2;
    const timerfunc mine[2][2] = {{cba, cbb}, {cbc, cbd}};
    for (int i = 0; i < 300; ++i) {
        addtimer(mine[me][0]);
        addtimer(mine[me][1]);
        // Even rounds remove the first callback before the second, odd rounds the reverse, so gaps
        // are closed both ahead of and at the end of the pair.
        removetimer(mine[me][i % 2]);
        removetimer(mine[me][1 - i % 2]);
        ++gedits;
    }
}
void nothing() {}
std::atomic<int> gstopperruns{0};
void stopsthetimer() {
    ++gstopperruns;
    deinittimer();
}
} // namespace

// The list holds at most nothing plus four editor callbacks, 5 of its 8 slots. Each editor removes
// what it added, so the one entry left at the end shows that no edit was lost or doubled.
TEST(RealTimer, ListEditsFromSeveralThreadsWhileTicking) {
    plat::usevirtualclock(false);
    inittimer(1000);
    addtimer(nothing);
    gedits = 0;
    threadrecord threads[2]{};
    for (auto &t : threads)
        ASSERT_EQ(createthread(editor, 0, 0, nullptr, &t), 1);
    for (auto &t : threads)
        removethread(&t); // joins once the editor has finished
    EXPECT_EQ(gedits.load(), 600);
    EXPECT_EQ(timercount(), 1);
    cleartimers();
    deinittimer();
    // The tick thread pushed letters here through cba, cbb and cbc. The vector has no lock, so it
    // is touched only after deinittimer has ended the ticks.
    gorder.clear();
}

// deinittimer is called on the tick thread itself, where waiting for the current pass to finish
// would mean waiting for its own caller.
TEST(RealTimer, CallbackMayStopTheTimer) {
    plat::usevirtualclock(false);
    inittimer(100);
    gstopperruns = 0;
    addtimer(stopsthetimer);
    for (int i = 0; i < 500 && timerrunning(); ++i)
        sleepthread(2);
    EXPECT_FALSE(timerrunning());
    EXPECT_EQ(gstopperruns.load(), 1);
    sleepthread(30);
    EXPECT_EQ(gstopperruns.load(), 1);
    // The stopper must leave the list before the restart, or the first tick would stop the new
    // timer as well.
    cleartimers();
    inittimer(100); // and it starts again
    EXPECT_TRUE(timerrunning());
    deinittimer();
}

namespace {
std::atomic<bool> gstoponce{false};
// Stops the timer once, then holds its pass until the main thread has started a new timer.
void stopsandwaitsforrestart() {
    // The exchange lets just one call through. Later passes, including those of the restarted
    // timer, return at once.
    if (!gstoponce.exchange(false)) return;
    deinittimer();
    while (!timerrunning())
        plat::yieldthread();
}
std::mutex gtickerlock;
std::set<std::thread::id> gtickers;
// Locked because, if a stopped timer's thread kept ticking, two threads could insert at the same
// time.
void notesticker() {
    std::lock_guard<std::mutex> hold(gtickerlock);
    gtickers.insert(std::this_thread::get_id());
}
} // namespace

TEST(RealTimer, TimerStoppedByItsCallbackAndRestartedTicksOnOneThread) {
    plat::usevirtualclock(false);
    inittimer(1000);
    // Armed before the callback is added, so that its first run is the one that stops the timer.
    gstoponce = true;
    addtimer(stopsandwaitsforrestart);
    for (int i = 0; i < 500 && timerrunning(); ++i)
        sleepthread(2);
    ASSERT_FALSE(timerrunning());
    inittimer(1000); // the stopped thread's pass is still under way
    removetimer(stopsandwaitsforrestart);
    addtimer(notesticker);
    const uint32_t start = timerticks();
    // Unsigned subtraction stays right if the counter wraps. A hundred ticks give a leftover
    // thread ample chance to record its id next to the new one.
    while (timerticks() - start < 100)
        sleepthread(2);
    deinittimer();
    cleartimers();
    std::lock_guard<std::mutex> hold(gtickerlock);
    EXPECT_EQ(gtickers.size(), 1u) << "the stopped timer's thread ends with its pass";
    gtickers.clear();
}

namespace {
void fataltick() {
    FATAL(kModule, "fataltick - BROKEN ON TICK %u\n", timerticks());
}
void systemtaskfromtimer() {
    systemtask(0);
}
} // namespace

TEST(RealTimerDeathTest, FatalFromTheTimerThreadEndsWithStatus3) {
    ThreadsafeDeaths style;
    plat::usevirtualclock(false);
    // The 5 s sleep is a ceiling: the first tick, about 10 ms in, should end the child. If it did
    // not, the child would get past the statement and the test would fail. The tick number depends
    // on timing, so the pattern takes any digits.
    EXPECT_EXIT(
        {
            inittimer(100);
            addtimer(fataltick);
            sleepthread(5000);
        },
        ::testing::ExitedWithCode(3), "Abort message:\nfataltick - BROKEN ON TICK [0-9]+\n");
    EXPECT_EXIT(
        {
            inittimer(100);
            addtimer(systemtaskfromtimer);
            sleepthread(5000);
        },
        ::testing::ExitedWithCode(3),
        "systemtask - DO NOT, REPEAT NOT, CALL THIS FROM THREADS OTHER THAN THE MAIN ONE!\n");
}
