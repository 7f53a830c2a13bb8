// The set-up screens' block exchange over the game's stand-in link, as the program installs it:
// the test plays the other machine at the far end of the link.
#include "game/flow/gamemain.h"
#include "game/flow/pads.h"
#include "game/frontend/fedialog.h"
#include "game/net/netlink.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"

#include "../net/linkpartner.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = LinkPartner::Bytes;

class SetupOverTheLink : public ::testing::Test {
protected:
    void SetUp() override {
        initthreads();
        inittimer(100);
        GAME_InstallFrontEnd();
        ASSERT_EQ(NET_OpenStandInLink(partner.theirs, {}), 1);
        FENET_ResetSync();
    }
    void TearDown() override {
        NET_Close();
        CTRL_SetInputFlag(0);
    }
    // Calls the exchange until a message has been taken (or 2 s passed).
    int32_t Exchange56(int32_t *changed) {
        Within(2000, [] { return NET_NextLength() > 0; });
        return FENET_SyncBlock56(block, reply, chat, changed);
    }
    LinkPartner partner;
    uint8_t block[56] = {};
    uint8_t reply[12] = {};
    char chat[32] = {};
};

TEST_F(SetupOverTheLink, BothRolesWithAChatLineBetweenAndTheOtherScreensBlock) {
    // This machine sends: its block goes once as a game message of 56 bytes, kind 4 first.
    CTRL_SetInputFlag(1);
    block[8] = 7;
    block[48] = 1; // ready
    int32_t changed = 0;
    EXPECT_EQ(FENET_SyncBlock56(block, reply, chat, &changed), -1);
    Bytes data;
    ASSERT_TRUE(partner.nextOf(1, data));
    ASSERT_EQ(data.size(), 56u);
    EXPECT_EQ(GetLe(data, 0, 2), 4u);
    EXPECT_EQ(data[8], 7);
    // A chat line, then the reply accepting it.
    Bytes line(32, 0);
    PutLe(line, 0, 2, 2);
    std::memcpy(line.data() + 2, "READY WHEN YOU ARE", 18);
    ASSERT_TRUE(partner.frame(1, line));
    Bytes answer(12, 0);
    PutLe(answer, 0, 5, 2);
    PutLe(answer, 4, 9, 4);
    PutLe(answer, 8, 1, 4);
    ASSERT_TRUE(partner.frame(1, answer));
    EXPECT_EQ(Exchange56(&changed), -1);
    EXPECT_EQ(changed, 1);
    EXPECT_STREQ(chat + 2, "READY WHEN YOU ARE");
    changed = 0;
    EXPECT_EQ(Exchange56(&changed), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(reply[4], 9);

    // This machine answers: the block sent is taken and a reply of kind 5 goes back.
    CTRL_SetInputFlag(0);
    Bytes theirs(56, 0);
    PutLe(theirs, 0, 4, 2);
    PutLe(theirs, 12, 3, 4);
    PutLe(theirs, 48, 1, 4);
    reply[8] = 1;
    ASSERT_TRUE(partner.frame(1, theirs));
    changed = 0;
    EXPECT_EQ(Exchange56(&changed), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(block[12], 3);
    ASSERT_TRUE(partner.nextOf(1, data));
    ASSERT_EQ(data.size(), 12u);
    EXPECT_EQ(GetLe(data, 0, 2), 5u);
    EXPECT_EQ(GetLe(data, 8, 4), 1u);

    // The controller screen's block in the middle of this exchange: the link is ended.
    Bytes other(40, 0);
    PutLe(other, 0, 3, 2);
    ASSERT_TRUE(partner.frame(1, other));
    EXPECT_EQ(Exchange56(&changed), 0);
    EXPECT_EQ(NET_LinkFailed(), 1);
    EXPECT_EQ(FENET_SyncBlock56(block, reply, chat, &changed), 0);
}

} // namespace
