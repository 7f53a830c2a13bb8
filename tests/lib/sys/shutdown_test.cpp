/*
 * Checks the order in which shutdown handlers run, by registering small functions that append a
 * letter to gRan and comparing the resulting string. The list and gRan are shared by the whole
 * process, so a test that reads gRan clears it first and empties the list by running it. Some
 * handlers add, remove or restart while a run is under way.
 */
#include "lib/sys/shutdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string gRan;

// Each letter makes a separate function with its own address, so the list can tell the handlers
// apart.
template <char C> void handler() {
    gRan += C;
}

// Takes out handler<'A'>, not itself, while the run is still under way.
void selfremover() {
    gRan += 'R';
    SYS_RemoveShutdownHandler(handler<'A'>);
}

void (*const kMany[])() = {
    handler<'0'>, handler<'1'>, handler<'2'>, handler<'3'>, handler<'4'>, handler<'5'>,
    handler<'6'>, handler<'7'>, handler<'8'>, handler<'9'>, handler<'a'>, handler<'b'>,
    handler<'c'>, handler<'d'>, handler<'e'>, handler<'f'>, handler<'g'>, handler<'h'>,
    handler<'i'>, handler<'j'>, handler<'k'>, handler<'l'>, handler<'m'>, handler<'n'>,
    handler<'o'>, handler<'p'>, handler<'q'>, handler<'r'>, handler<'s'>, handler<'t'>,
    handler<'u'>, handler<'v'>, handler<'w'>,
};

} // namespace

TEST(ShutdownList, LastRegisteredRunsFirstAndDuplicatesRunOnce) {
    gRan.clear();
    SYS_AddShutdownHandler(handler<'A'>);
    SYS_AddShutdownHandler(handler<'B'>);
    // A keeps its first place; if this call moved it, the run would give CAB.
    SYS_AddShutdownHandler(handler<'A'>);
    SYS_AddShutdownHandler(handler<'C'>);
    SYS_RemoveShutdownHandler(handler<'Z'>); // never registered: no change
    SYS_RunShutdownList();
    EXPECT_EQ(gRan, "CBA");
    SYS_RunShutdownList();
    EXPECT_EQ(gRan, "CBA") << "the list is empty after a run";
}

TEST(ShutdownList, The33rdIsIgnored) {
    gRan.clear();
    // Ten digits and the letters a to v make 32, so w is the one missing from the expected string.
    static_assert(sizeof kMany / sizeof kMany[0] == 33);
    for (auto h : kMany)
        SYS_AddShutdownHandler(h);
    SYS_RunShutdownList();
    EXPECT_EQ(gRan, "vutsrqponmlkjihgfedcba9876543210");
}

TEST(ShutdownList, RemovalDuringTheRunIsSeen) {
    gRan.clear();
    SYS_AddShutdownHandler(handler<'A'>);
    SYS_AddShutdownHandler(selfremover);
    SYS_RunShutdownList();
    EXPECT_EQ(gRan, "R") << "A was removed by a later handler before its turn";
}

// A handler that registers itself again lands in the lowest free slot, which the run may not
// have reached yet; one registered by another handler may land behind the run. Either way every
// handler runs once, and a handler that starts the list again continues the same run.
void reregisters() {
    gRan += 'S';
    SYS_AddShutdownHandler(reregisters);
}
void registersanother() {
    gRan += 'N';
    SYS_AddShutdownHandler(handler<'D'>);
}
void restarts() {
    gRan += 'T';
    SYS_RunShutdownList();
}

TEST(ShutdownList, EveryHandlerRunsExactlyOnce) {
    struct Case {
        std::vector<void (*)()> registered; // in order; null leaves a free slot
        std::string ran;
    } cases[] = {
        {{nullptr, handler<'B'>, reregisters}, "SB"},
        {{handler<'A'>, handler<'B'>, registersanother}, "NBAD"},
        {{handler<'A'>, restarts, handler<'C'>}, "CTA"},
        {{reregisters, restarts, registersanother}, "NTDS"},
    };
    for (const Case &c : cases) {
        gRan.clear();
        // The placeholder x holds its slot until all are registered; removed at once, it would let
        // the next handler take that slot.
        for (auto h : c.registered)
            SYS_AddShutdownHandler(h ? h : handler<'x'>);
        for (auto h : c.registered)
            if (!h) SYS_RemoveShutdownHandler(handler<'x'>);
        SYS_RunShutdownList();
        EXPECT_EQ(gRan, c.ran);
        gRan.clear();
        SYS_RunShutdownList();
        EXPECT_EQ(gRan, "") << c.ran << ": the list is empty after a run";
    }
}

// EXPECT_EXIT runs the block in a child process and matches its stderr, so the handlers print
// there instead of changing gRan.
TEST(ShutdownListDeathTest, ShutdownRunsTheListAndExitsWithZero) {
    EXPECT_EXIT(
        {
            SYS_AddShutdownHandler([] { fprintf(stderr, "first registered\n"); });
            SYS_AddShutdownHandler([] { fprintf(stderr, "last registered\n"); });
            SYS_Shutdown();
        },
        ::testing::ExitedWithCode(0), "last registered\nfirst registered");
}
