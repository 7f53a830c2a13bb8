#include "lib/sys/shutdown.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string gRan;

template <char C> void handler() {
    gRan += C;
}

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

TEST(ShutdownListDeathTest, ShutdownRunsTheListAndExitsWithZero) {
    EXPECT_EXIT(
        {
            SYS_AddShutdownHandler([] { fprintf(stderr, "first registered\n"); });
            SYS_AddShutdownHandler([] { fprintf(stderr, "last registered\n"); });
            SYS_Shutdown();
        },
        ::testing::ExitedWithCode(0), "last registered\nfirst registered");
}
