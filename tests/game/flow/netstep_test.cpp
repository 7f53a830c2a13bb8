#include "game/flow/netstep.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "game/flow/atbat.h"
#include "game/flow/frameloop.h"
#include "game/flow/joydevice.h"
#include "game/flow/leaguegame.h"
#include "game/flow/motionfixture.h"
#include "game/flow/pads.h"
#include "game/ingame/pausemenu.h"
#include "game/ingame/pausepages.h"
#include "game/ingame/sound.h"
#include "game/league/options.h"
#include "game/league/stock.h"
#include "game/net/linkpartner.h"
#include "game/net/netlink.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/present/anim.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/mainwindowfixture.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "platform/clock.h"
#include "platform/joystick.h"

// ThreadSanitizer: NetGame LockStep
// RealClock: LockStepTimeOut.TheStartWaitAndTheBarrierEndAtTheLinksTimeOut NetLeagueGame

namespace {

using Bytes = std::vector<uint8_t>;

// The start message as the wire table gives it.
Bytes StartMessage(const uint32_t words[6], int32_t device0, int32_t device1,
                   const uint32_t flags[8]) {
    Bytes m(84, 0xEE); // reserved bytes carry anything
    PutLe(m, 0, 0x21, 2);
    for (int k = 0; k < 6; ++k)
        PutLe(m, 4 + 4 * size_t(k), words[k], 4);
    PutLe(m, 44, uint32_t(device0), 4);
    PutLe(m, 48, uint32_t(device1), 4);
    for (int i = 0; i < 8; ++i)
        PutLe(m, 52 + 4 * size_t(i), flags[i], 4);
    return m;
}

// Input records for frames first .. first + count - 1, the word of frame f being f's low bits
// on the stick.
Bytes Records(uint32_t first, uint32_t count) {
    Bytes m;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t f = first + i;
        PutLe(m, 8 * i, f, 4);
        PutLe(m, 8 * i + 4, 1u << (f % 4), 2);
        PutLe(m, 8 * i + 6, 0, 2);
    }
    return m;
}

constexpr uint32_t kWords[6] = {0x11111111, 0x22222222, 0x33333333,
                                0x44444444, 0x55555555, 0x66666666};
constexpr uint32_t kFlags[8] = {1, 0, 0, 0, 0, 1, 0, 1};

class LockStep : public ::testing::Test {
protected:
    void SetUp() override {
        initthreads();
        inittimer(100);
        plat::usescriptedjoysticks(true);
        JOY_Reset();
        for (auto &k : keydowntable)
            k.store(0);
        gMatch = MatchState{};
        gGameOptions = GameOptions{};
        gGameOptions.networkLink = 1;
        CTRL_ResetPads();
        gMatch.networkGame = 1;
        NET_InputExchangeOff();
        NET_ExchangeInput(); // an exchange that is off starts every count again
        NET_ClearMessages();
        ASSERT_EQ(NET_OpenStandInLink(partner.theirs, {}), 1);
    }
    void TearDown() override {
        NET_InputExchangeOff();
        NET_ExchangeInput();
        NET_Close();
        CTRL_SetInputFlag(0);
        CTRL_ResetDeviceTables();
        gGameOptions.networkLink = 0;
        for (auto &k : keydowntable)
            k.store(0);
        plat::usescriptedjoysticks(false);
        JOY_Reset();
        deinittimer();
    }
    // Home: this machine's keyboard (slot 0); visitors: the other machine's first pad (slot 5).
    static void SeatTwoPlayers() {
        gMatch.stats.padSide[0] = 0;
        gMatch.stats.padSide[5] = 1;
        CTRL_ToggleActiveList(0);
    }
    // Exchanges (as the timer thread would) until the counts stop moving.
    static NetExchangeCounts Settle() {
        NetExchangeCounts last{};
        for (int still = 0; still < 20;) {
            NET_ExchangeInput();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const NetExchangeCounts now = NET_ExchangeCounts();
            const bool same = now.framesSent == last.framesSent &&
                              now.framesReceived == last.framesReceived &&
                              now.readyFrame == last.readyFrame;
            still = same ? still + 1 : 0;
            last = now;
        }
        return last;
    }

    LinkPartner partner;
};

TEST_F(LockStep, TheMachineWithTheInputFlagSendsTheStart) {
    CTRL_SetInputFlag(1);
    SeatTwoPlayers();
    GAME_SetRandState(kWords);
    ASSERT_EQ(NET_StartGame(), 1);
    Bytes m;
    ASSERT_TRUE(partner.nextOf(1, m));
    ASSERT_EQ(m.size(), 84u);
    const uint32_t flags[8] = {1, 0, 0, 0, 0, 1, 0, 0};
    Bytes want = StartMessage(kWords, 0, -1, flags);
    for (size_t reserved : {2, 3})
        want[reserved] = m[reserved];
    for (size_t i = 28; i < 44; ++i)
        want[i] = m[i];
    EXPECT_EQ(m, want);
    // Its own controller table takes the flags too.
    EXPECT_EQ(CTRL_DeviceAvailable(0), 1);
    EXPECT_EQ(CTRL_DeviceAvailable(5), 1);
    EXPECT_EQ(CTRL_DeviceAvailable(1), 0);
}

TEST_F(LockStep, TheOtherMachineTakesTheStartAndKeepsItsLibraryGenerator) {
    CTRL_SetInputFlag(0);
    gMatch.stats.padSide[0] = 1; // this machine's keyboard plays for the visitors
    gMatch.stats.padSide[5] = 0; // the other machine's first pad for the home side
    CTRL_ToggleActiveList(0);
    const uint32_t mine[6] = {1, 2, 3, 4, 5, 6};
    GAME_SetRandState(mine);
    uint32_t library[6];
    std::memcpy(library, randomstate, sizeof library);
    // Whatever comes before the start is dropped.
    ASSERT_TRUE(partner.frame(1, Bytes{2, 0, 'h', 'i'}));
    ASSERT_TRUE(partner.frame(1, StartMessage(kWords, 0, -1, kFlags)));
    ASSERT_EQ(NET_StartGame(), 1);
    uint32_t words[6];
    GAME_GetRandState(words);
    EXPECT_EQ(std::memcmp(words, kWords, sizeof words), 0);
    EXPECT_EQ(std::memcmp(randomstate, library, sizeof library), 0);
    // Seated: the local keyboard now reads as the other machine's slot 5, and device 0 (the
    // sender's keyboard) takes the home seat.
    EXPECT_EQ(gMatch.stats.padSide[5], 1);
    EXPECT_EQ(gMatch.stats.padSide[0], 0);
    EXPECT_EQ(CTRL_ListEntryOfDevice(0), 0);
    EXPECT_EQ(CTRL_ListEntryOfDevice(5), 0);
    // All eight take-part flags apply.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(CTRL_DeviceAvailable(i), int32_t(kFlags[i])) << i;
}

TEST_F(LockStep, AStartOutsideTheTablesIsRefused) {
    const uint32_t bad[8] = {1, 0, 2, 0, 0, 0, 0, 0};
    struct {
        const char *what;
        Bytes message;
    } cases[] = {
        {"device 5", StartMessage(kWords, 5, -1, kFlags)},
        {"device 9", StartMessage(kWords, 0, 9, kFlags)},
        {"device -2", StartMessage(kWords, -2, -1, kFlags)},
        {"one device twice", StartMessage(kWords, 3, 3, kFlags)},
        {"a take-part flag 2", StartMessage(kWords, 0, -1, bad)},
        {"a message cut short", StartMessage(kWords, 0, -1, kFlags)},
    };
    cases[5].message.pop_back();
    CTRL_SetInputFlag(0);
    const uint32_t mine[6] = {9, 8, 7, 6, 5, 4};
    for (const auto &c : cases) {
        GAME_SetRandState(mine);
        const uint8_t sides[8] = {1, 2, 2, 2, 2, 0, 2, 2};
        std::memcpy(gMatch.stats.padSide, sides, 8);
        ASSERT_TRUE(partner.frame(1, c.message));
        EXPECT_EQ(NET_StartGame(), 0) << c.what;
        uint32_t words[6];
        GAME_GetRandState(words);
        EXPECT_EQ(std::memcmp(words, mine, sizeof words), 0) << c.what;
        EXPECT_EQ(std::memcmp(gMatch.stats.padSide, sides, 8), 0) << c.what;
    }
}

int32_t gPumped;
int32_t CountPump(int32_t, uint32_t) {
    ++gPumped;
    return 0;
}

TEST_F(LockStep, TheStartWaitEndsWithTheLink) {
    CTRL_SetInputFlag(0);
    gPumped = 0;
    addsystemtask(CountPump, 1, 0);
    std::thread hangUp([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        partner.hangUp();
    });
    const auto start = Clock::now();
    EXPECT_EQ(NET_StartGame(), 0);
    hangUp.join();
    removesystemtask(CountPump);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_GT(gPumped, 5); // the wait kept the system tasks going
    EXPECT_EQ(CTRL_StartBarrier(), 0);
}

// On the virtual clock: a partner that says nothing at all.
TEST(LockStepTimeOut, TheStartWaitAndTheBarrierEndAtTheLinksTimeOut) {
    initthreads();
    plat::usevirtualclock(true);
    inittimer(100);
    gMatch = MatchState{};
    gGameOptions.networkLink = 1;
    CTRL_SetInputFlag(0);
    LinkPartner quiet;
    ASSERT_EQ(NET_OpenStandInLink(quiet.theirs, {}), 1);
    // Its keep-alives keep the link up: the waits end at their own time-out. They go out at each
    // tick of the link's clock (a thread on the real clock can fall seconds of that clock behind
    // on a loaded machine, where the silence would be real).
    static LinkPartner *partner;
    partner = &quiet;
    constexpr timerfunc keepAlive = [] { partner->raw({0}); };
    addtimer(keepAlive);
    uint32_t start = timerticks();
    EXPECT_EQ(NET_StartGame(), 0);
    EXPECT_GE(ticksince(start), kLinkTimeoutTicks);
    start = timerticks();
    EXPECT_EQ(CTRL_StartBarrier(), 0);
    EXPECT_GE(ticksince(start), kLinkTimeoutTicks);
    removetimer(keepAlive);
    NET_Close();
    deinittimer();
    plat::usevirtualclock(false);
    gGameOptions.networkLink = 0;
}

TEST_F(LockStep, ASilentPartnerStallsTheOtherAfterItsLead) {
    CTRL_SetInputFlag(1);
    SeatTwoPlayers();
    keydowntable[72].store(1); // up held on this machine's keyboard
    NET_InputExchangeOn();
    ASSERT_TRUE(partner.frame(2, Records(0, 6)));
    ASSERT_TRUE(partner.frame(2, Records(6, 4)));
    NetExchangeCounts c = Settle();
    EXPECT_EQ(c.framesReceived, 10u);
    EXPECT_EQ(c.framesSent, 10u + kInputLead);
    EXPECT_EQ(c.readyFrame, 10u);

    // What went out: frames 0..13 in order, each carrying the keyboard's word.
    Bytes m;
    uint32_t next = 0;
    while (partner.nextOf(2, m, 200))
        for (size_t at = 0; at < m.size(); at += 8) {
            EXPECT_EQ(GetLe(m, at, 4), next++);
            EXPECT_EQ(GetLe(m, at + 4, 2), 0x1u);
            EXPECT_EQ(GetLe(m, at + 6, 2), 0u); // no second active device
        }
    EXPECT_EQ(next, 14u);

    // The steps use the ten frames, two steps each, then may go no further.
    NET_SetStepCounter();
    EXPECT_EQ(gMatch.stepCounter.load(), 20u);
    for (uint32_t step = 0; step < 20; ++step) {
        ASSERT_EQ(NET_StepAllowed(), 1) << step;
        CTRL_ReadPads();
        EXPECT_EQ(gMatch.pads[5].held, 1u << ((step / 2) % 4)) << step; // the other machine
        EXPECT_EQ(gMatch.pads[0].held, 0x1u) << step;                   // this one
    }
    EXPECT_EQ(NET_ExchangeCounts().consumedFrame, 10u);
    EXPECT_EQ(NET_StepAllowed(), 0);
    const uint32_t idle = NET_ExchangeCounts().idleTicks;
    for (int tick = 0; tick < 30; ++tick)
        NET_TimerTick();
    c = NET_ExchangeCounts();
    EXPECT_EQ(c.idleTicks - idle, 30u);
    EXPECT_EQ(c.framesSent, 14u);
    EXPECT_EQ(c.readyFrame, 10u);
}

TEST_F(LockStep, ARecordOutOfStepIsALinkFault) {
    NET_InputExchangeOn();
    ASSERT_TRUE(partner.frame(2, Records(0, 2)));
    Bytes skipped = Records(5, 1); // frame 5 where frame 2 was due
    ASSERT_TRUE(partner.frame(2, skipped));
    ASSERT_TRUE(partner.frame(2, Records(2, 3)));
    const NetExchangeCounts c = Settle();
    EXPECT_EQ(NET_InputFailed(), 1);
    EXPECT_EQ(c.framesReceived, 2u);
    EXPECT_LE(c.readyFrame, 2u);
    EXPECT_EQ(c.remoteOutOfOrder, 1u);
}

TEST_F(LockStep, MessagesOfTheWrongLengthAreDroppedAndCounted) {
    NET_InputExchangeOn();
    const Bytes two = Records(0, 2);
    ASSERT_TRUE(partner.frame(2, Bytes(two.begin(), two.end() - 4)));
    ASSERT_TRUE(partner.frame(2, Records(0, 9))); // more than one message may carry
    ASSERT_TRUE(partner.frame(2, Records(0, 3)));
    const NetExchangeCounts c = Settle();
    EXPECT_EQ(c.badLength, 2u);
    EXPECT_EQ(c.framesReceived, 3u);
    EXPECT_EQ(NET_InputFailed(), 0);
}

TEST_F(LockStep, AFloodNeverOverwritesUnconsumedRecords) {
    NET_InputExchangeOn();
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        for (uint32_t f = 0; f < 320 && !stop; f += 8)
            while (!partner.frame(2, Records(f, 8)) && !stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // A loaded machine can hold the flood back past one settling: settle again until the ring
    // is full and the flood has been turned away (or give up after a few seconds).
    NetExchangeCounts c = Settle();
    const uint32_t full = kInputRingSize - 8;
    for (int round = 0; round < 100 && (c.framesReceived < full || !c.skipped); ++round)
        c = Settle();
    stop = true;
    flood.join();
    EXPECT_EQ(c.framesReceived, full);
    EXPECT_GT(c.skipped, 0u);
    // Frame 0's record is still there for the steps.
    CTRL_SetInputFlag(0);
    EXPECT_EQ(NET_InputWord(0, 0), 1u);
    EXPECT_EQ(NET_InputFailed(), 0);
}

TEST_F(LockStep, QuickMessagesPlayThenHoldOffTheNext) {
    const struct {
        uint16_t number;
        int32_t sound, holdOff;
    } table[] = {{1, 118, 5}, {2, 101, 5}, {3, 126, 20}, {4, 125, 20}, {5, 117, 5}, {6, 116, 5}};
    for (const auto &row : table) {
        // A quick message waits at the start of every frame; those that come during the
        // hold-off are dropped, not kept for later.
        std::vector<int> plays;
        for (int frame = 0; frame < 60 && plays.size() < 2; ++frame) {
            ASSERT_TRUE(partner.frame(1, Bytes{0x45, 0, uint8_t(row.number), 0, 0, 0}));
            ASSERT_TRUE(Within(1000, [] { return NET_NextLength() == 6; }));
            EXPECT_EQ(NET_PollGameMessages(), 1);
            EXPECT_EQ(NET_NextLength(), 0);
            const uint32_t was = SOUND_State().commands;
            NET_PlayQuickMessage();
            if (SOUND_State().commands == was) continue;
            plays.push_back(frame);
            EXPECT_EQ(SOUND_State().lastCode, row.sound) << row.number;
        }
        ASSERT_EQ(plays.size(), 2u) << row.number;
        EXPECT_EQ(plays[1] - plays[0], row.holdOff + 1) << row.number;
        NET_ClearMessages();
    }
    // A number outside 1..6 plays nothing and does not block the next.
    ASSERT_TRUE(partner.frame(1, Bytes{0x45, 0, 9, 0, 0, 0}));
    ASSERT_TRUE(partner.frame(1, Bytes{0x45, 0, 2, 0, 0, 0}));
    int32_t played = 0;
    for (int frame = 0; frame < 10; ++frame) {
        Within(100, [] { return NET_NextLength() == 6; });
        NET_PollGameMessages();
        const uint32_t was = SOUND_State().commands;
        NET_PlayQuickMessage();
        played += SOUND_State().commands != was;
    }
    EXPECT_EQ(played, 1);
    EXPECT_EQ(SOUND_State().lastCode, 101);
}

TEST_F(LockStep, TextLinesEndInsideTheirField) {
    const std::string longText(40, 'T');
    ASSERT_EQ(NET_SendTextMessage(longText.c_str()), 1);
    Bytes m;
    ASSERT_TRUE(partner.nextOf(1, m));
    ASSERT_EQ(m.size(), 32u);
    EXPECT_EQ(GetLe(m, 0, 2), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(m.data() + 2)), longText.substr(0, 29));
    EXPECT_EQ(m[31], 0);

    Bytes unended(32, 'A');
    PutLe(unended, 0, 2, 2);
    ASSERT_TRUE(partner.frame(1, unended));
    ASSERT_TRUE(Within(1000, [] { return NET_NextLength() == 32; }));
    EXPECT_EQ(NET_PollGameMessages(), 1);
    char line[40];
    std::memset(line, 'X', sizeof line);
    ASSERT_EQ(GAME_TakePendingText(line), 1);
    EXPECT_EQ(std::string(line), std::string(29, 'A'));
    EXPECT_EQ(GAME_TakePendingText(line), 0);
    EXPECT_EQ(line[0], 0);

    // A quick message goes out as the table says; the barrier's message waits for the barrier.
    ASSERT_EQ(NET_SendQuickMessage(4, 0), 1);
    ASSERT_TRUE(partner.nextOf(1, m));
    EXPECT_EQ(m, (Bytes{0x45, 0, 4, 0, 0, 0}));
    ASSERT_TRUE(partner.frame(1, Bytes{0x22, 0}));
    ASSERT_TRUE(Within(1000, [] { return NET_NextLength() == 2; }));
    EXPECT_EQ(NET_PollGameMessages(), 1);
    EXPECT_EQ(CTRL_StartBarrier(), 1);
    ASSERT_TRUE(partner.nextOf(1, m));
    EXPECT_EQ(m, (Bytes{0x22, 0}));

    partner.hangUp();
    ASSERT_TRUE(Within(1000, [] { return NET_LinkFailed() == 1; }));
    EXPECT_EQ(NET_SendTextMessage("late"), 0);
    EXPECT_EQ(NET_PollGameMessages(), 0);
}

// ---- whole network games against a partner thread ----------------------------------------------

// The other machine's link end: answers the barrier, and answers each input record with its
// own for the same frame (a wrong frame number at wrongAt).
struct EchoPartner {
    LinkPartner link;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> frames{0};
    uint32_t wrongAt = 0xFFFFFFFF;
    // The other machine's pad word by frame (empty: the stick bits of Records).
    uint16_t (*word)(uint32_t frame) = nullptr;

    void start() {
        thread = std::thread([this] {
            Bytes m;
            uint8_t kind = 0;
            while (!stop) {
                if (!link.next(kind, m, 20)) continue;
                if (kind == 1 && m.size() == 2 && GetLe(m, 0, 2) == 0x22)
                    link.frame(1, Bytes{0x22, 0});
                if (kind != 2) continue;
                for (size_t at = 0; at + 8 <= m.size(); at += 8) {
                    const uint32_t f = GetLe(m, at, 4);
                    Bytes reply = Records(f, 1);
                    if (word) PutLe(reply, 4, word(f), 2);
                    if (f == wrongAt) PutLe(reply, 0, f + 3, 4);
                    link.frame(2, reply);
                    frames = f + 1;
                }
            }
        });
    }
    void finish() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
};

uint32_t gQuitAtStep;
int32_t QuitAtStep(int32_t, uint32_t) {
    if (gMatch.endCode == ENDCODE_RUNNING && gMatch.stepCounter >= gQuitAtStep)
        gMatch.endCode = ENDCODE_ABANDONED;
    return 0;
}

class NetGame : public ::testing::Test {
protected:
    void SetUp() override {
        initthreads();
        ownMemory = !lowmemadr;
        if (ownMemory) {
            ASSERT_GT(initmemauto(200), 0);
        }
        inittimer(100);
        gMatch = MatchState{};
        gGameOptions = GameOptions{};
        gGameOptions.innings = 4;
        gGameOptions.networkLink = 1;
        LEAGUE_SetPathHook(MotionFixturePath);
        CTRL_ResetPads();
        NET_ClearCutOff();
    }
    void TearDown() override {
        partner.finish();
        NET_Close();
        ANIM_FreeMotion();
        LEAGUE_SetPathHook(nullptr);
        CTRL_SetInputFlag(0);
        CTRL_ResetDeviceTables();
        gGameOptions.networkLink = 0;
        deinittimer();
        if (ownMemory) restorememman();
    }
    void Seat() {
        CTRL_SetInputFlag(1);
        gMatch.stats.padSide[0] = 0;
        gMatch.stats.padSide[5] = 1;
        CTRL_ToggleActiveList(0);
    }

    EchoPartner partner;
    bool ownMemory = false;
};

TEST_F(NetGame, StepsRunOnTheTimersExchange) {
    Seat();
    ASSERT_EQ(NET_OpenStandInLink(partner.link.theirs, {}), 1);
    partner.start();
    gQuitAtStep = 240;
    addsystemtask(QuitAtStep, 1, 0);
    GAME_FrameLoop(0);
    removesystemtask(QuitAtStep);
    EXPECT_EQ(gMatch.endCode, ENDCODE_ABANDONED);
    EXPECT_EQ(NET_WasCutOff(), 0);
    EXPECT_GE(gMatch.stepCounter.load(), 240u);
    EXPECT_EQ(gMatch.frameClock.load(), gMatch.stepCounter.load()); // one per step
    EXPECT_GE(partner.frames.load(), 120u);
    // The last step read the other machine's word of its frame.
    const uint32_t lastFrame = (gMatch.stepCounter.load() - 1) / 2;
    EXPECT_EQ(gMatch.pads[5].held, 1u << (lastFrame % 4));
    EXPECT_EQ(gMatch.networkGame, 0);
    EXPECT_EQ(NET_LinkState(), 0u); // closed after the end barrier
    EXPECT_EQ(NET_LinkFailed(), 0);
}

// The other machine's player opens the pause menu (Escape, frame 100) and holds Down for 12
// frames (24 steps, about 0.4 s: a slow press), then again from frame 200 for 24 frames. Each
// frame's word is read by two steps; the menu's repeat counts the words, so the first press moves
// one row and only the long one repeats (on its 16th frame).
std::vector<int32_t> gRows;
void NoteRow() {
    const PausePage *page = PAUSE_CurrentPage();
    gRows.push_back(page == &PAUSE_MainPage() ? page->selected : -1);
}

TEST_F(NetGame, OneDownInTheSharedPauseMenuMovesOneRow) {
    Seat();
    ASSERT_EQ(NET_OpenStandInLink(partner.link.theirs, {}), 1);
    partner.word = [](uint32_t f) -> uint16_t {
        if (f == 100) return 0x80;
        if ((f >= 120 && f < 132) || (f >= 200 && f < 224)) return 0x02;
        return 0;
    };
    partner.start();
    gRows.clear();
    gStepObserver = NoteRow;
    gQuitAtStep = 500;
    addsystemtask(QuitAtStep, 1, 0);
    GAME_FrameLoop(0);
    removesystemtask(QuitAtStep);
    gStepObserver = nullptr;
    ASSERT_GE(gRows.size(), 500u);
    const PausePage &main = PAUSE_MainPage();
    // The rows a Down passes: the next selectable item, wrapping.
    auto next = [&](int32_t i) {
        do {
            i = (i + 1) % main.itemCount;
        } while ((main.items[i].flags & PAUSEITEM_DISABLED) ||
                 main.items[i].kind == PAUSEITEM_TEXT);
        return i;
    };
    const int32_t opened = gRows[2 * 101];
    ASSERT_GE(opened, 0) << "the menu opened on the other machine's Escape";
    EXPECT_EQ(gRows[2 * 150], next(opened)) << "one slow Down, one row";
    EXPECT_EQ(gRows[2 * 215], next(next(opened))) << "the long one: its first row";
    EXPECT_EQ(gRows[2 * 230], next(next(next(opened)))) << "and one repeat on its 16th frame";
}

TEST_F(NetGame, ARecordOutOfStepEndsTheGameAsAFailedLink) {
    Seat();
    ASSERT_EQ(NET_OpenStandInLink(partner.link.theirs, {}), 1);
    partner.wrongAt = 30;
    partner.start();
    gQuitAtStep = 100000;
    addsystemtask(QuitAtStep, 1, 0);
    const auto start = Clock::now();
    GAME_FrameLoop(0);
    removesystemtask(QuitAtStep);
    EXPECT_EQ(gMatch.endCode, ENDCODE_ABANDONED);
    EXPECT_EQ(NET_WasCutOff(), 1);
    EXPECT_LE(gMatch.stepCounter.load(), 60u);                 // frame 30 never became ready
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)); // no barrier waited out
}

TEST_F(NetGame, AStartWithSeatsOutOfRangeEndsTheGameBeforeItsFirstStep) {
    CTRL_SetInputFlag(0);
    gMatch.stats.padSide[0] = 1;
    ASSERT_EQ(NET_OpenStandInLink(partner.link.theirs, {}), 1);
    ASSERT_TRUE(partner.link.frame(1, StartMessage(kWords, 7, -1, kFlags)));
    partner.start();
    GAME_FrameLoop(0);
    EXPECT_EQ(gMatch.endCode, ENDCODE_ABANDONED);
    EXPECT_EQ(NET_WasCutOff(), 1);
    EXPECT_EQ(gMatch.stepCounter.load(), 0u);
}

// ---- the pitch box over the link, half-inning after half-inning ---------------------------------

// A league game between two machines: this one's keyboard plays the home side (slot 0), the
// other machine's first pad the visitors (slot 5, the partner's records). Each half-inning's
// first pitch is chosen from the pitch box as a person chooses it, a while after the box comes
// up (from at once to more than a second and a half, a different wait each half): Ctrl held about
// 120 ms (this machine's through the key table and its press count, as the window thread sets
// them; the other machine's in four of its records). A choice not taken within a second and a
// half is pressed again and counted. Once the choice shows, Ctrl again throws the pitch. The
// batters take; each half starts at two outs and two strikes, so the one pitch ends it.
struct FirstPitch {
    int inning, battingSide, pitcherSlot;
    uint32_t waited; // steps from the box to the press
    int presses;     // choosing presses the pitch took
};
struct BoxWatch {
    int lastPhase = -1, halves = 0, keyDownSteps = 0, presses = 0, throws = 0;
    bool countSet = false;
    uint32_t steps = 0, boxAt = 0, pressedAt = 0, chosenAt = 0;
    std::vector<FirstPitch> pitches;
};
BoxWatch gBox;
EchoPartner *gBoxPartner = nullptr;
std::atomic<uint32_t> gRemoteCtrlFrom{0xFFFFFFFF};
constexpr uint8_t kCtrlScan = 29;
constexpr uint32_t kRetrySteps = 90, kThrowAfterSteps = 20, kHalves = 5;

// Ctrl pressed on the pad of slot: this machine's keys, or the other machine's next records.
void PressCtrl(int slot) {
    if (slot == 0) {
        keypresscount[kCtrlScan].fetch_add(1);
        keydowntable[kCtrlScan].store(1);
        gBox.keyDownSteps = 8;
    } else {
        gRemoteCtrlFrom = gBoxPartner->frames.load() + 1;
    }
}

void WatchTheBox() {
    BoxWatch &w = gBox;
    ++w.steps;
    if (w.keyDownSteps > 0 && --w.keyDownSteps == 0) keydowntable[kCtrlScan].store(0);
    const int phase = gMatch.phaseNumber;
    if (phase == PHASE_BEGINPLAY1 && w.lastPhase != PHASE_BEGINPLAY1) {
        ++w.halves;
        w.countSet = false;
    }
    if (phase == PHASE_NEWBATTER1 && !w.countSet) {
        gMatch.outs = 2;
        w.countSet = true;
    }
    const FieldPlayer *pitcher = gMatch.figPitcher;
    const int slot = pitcher && pitcher->pad ? int(pitcher->pad - gMatch.pads) : -1;
    if (phase == PHASE_PITCHSETUP && (slot == 0 || slot == 5)) {
        if (!w.boxAt) {
            w.boxAt = w.steps;
            gMatch.strikes = 2;
        }
        const uint32_t wait = uint32_t(w.halves * 23 % 100);
        if (gMatch.pitch.kind == PITCH_NONE) {
            if (w.steps - w.boxAt >= wait && (!w.presses || w.steps - w.pressedAt > kRetrySteps)) {
                PressCtrl(slot);
                ++w.presses;
                w.pressedAt = w.steps;
            }
        } else {
            if (!w.chosenAt) w.chosenAt = w.steps;
            if (w.steps - w.chosenAt > kThrowAfterSteps &&
                (!w.throws || w.steps - w.pressedAt > kRetrySteps)) {
                PressCtrl(slot);
                ++w.throws;
                w.pressedAt = w.steps;
            }
        }
    }
    if (w.lastPhase == PHASE_PITCHSETUP && phase != PHASE_PITCHSETUP && w.presses) {
        w.pitches.push_back(
            {gMatch.inning, gMatch.battingSideNo, slot, uint32_t(w.halves * 23 % 100), w.presses});
        w.presses = w.throws = 0;
        w.boxAt = w.chosenAt = 0;
    }
    w.lastPhase = phase;
    if ((w.pitches.size() >= kHalves) || w.steps > 100000) gMatch.endCode = ENDCODE_ABANDONED;
}

uint16_t RemoteBoxWord(uint32_t frame) {
    const uint32_t from = gRemoteCtrlFrom.load();
    return frame >= from && frame < from + 4 ? 0x800 : 0;
}

class NetLeagueGame : public KeyboardLeagueGames {
protected:
    void SetUp() override {
        KeyboardLeagueGames::SetUp();
        // The exchange runs on the timer's own thread, on the real clock.
        deinittimer();
        plat::usevirtualclock(false);
        inittimer(100);
        CTRL_ResetPads();
        NET_ClearCutOff();
    }
    void TearDown() override {
        gStepObserver = nullptr;
        partner.finish();
        NET_Close();
        CTRL_SetInputFlag(0);
        CTRL_ResetDeviceTables();
        gGameOptions.networkLink = 0;
        KeyboardLeagueGames::TearDown();
    }
    EchoPartner partner;
};

} // namespace

TEST_F(NetLeagueGame, TheFirstPitchOfEachHalfIsChosenByItsFirstPressOnEitherMachine) {
    SetUpFreshClubGame(3);
    gMatch.simulatedGame = 0; // a network game runs its steps on the timer's exchange
    gGameOptions.networkLink = 1;
    gGameOptions.autoFielding = 1; // the pads' hands are on the pitch box only
    CTRL_SetInputFlag(1);
    gMatch.stats.padSide[0] = 0;
    gMatch.stats.padSide[5] = 1;
    CTRL_ToggleActiveList(0);
    ASSERT_EQ(NET_OpenStandInLink(partner.link.theirs, {}), 1);
    gBoxPartner = &partner;
    gRemoteCtrlFrom = 0xFFFFFFFF;
    partner.word = RemoteBoxWord;
    partner.start();
    gBox = BoxWatch{};
    gStepObserver = WatchTheBox;
    GAME_FrameLoop(0);
    gStepObserver = nullptr;
    EXPECT_EQ(NET_WasCutOff(), 0);
    ASSERT_EQ(gBox.pitches.size(), size_t(kHalves))
        << "held in " << FLOW_PhaseName(gMatch.phaseNumber) << ", inning " << int(gMatch.inning);
    int bySlot[2] = {};
    for (const FirstPitch &p : gBox.pitches) {
        const std::string at = "inning " + std::to_string(p.inning) + ", batting side " +
                               std::to_string(p.battingSide) + ", pitcher's slot " +
                               std::to_string(p.pitcherSlot) + ", pressed " +
                               std::to_string(p.waited) + " steps after the box";
        std::printf("%s: %d choosing presses\n", at.c_str(), p.presses);
        EXPECT_EQ(p.presses, 1) << at;
        ++bySlot[p.pitcherSlot == 0 ? 0 : 1];
    }
    // Half after half the sides changed: each machine's pitcher had first pitches of halves.
    EXPECT_EQ(bySlot[0], 3);
    EXPECT_EQ(bySlot[1], 2);
}

// ---- presses latched into the records -----------------------------------------------------------

namespace {

// This machine's keyboard (the headless window's key events) and a scripted joystick are its two
// active pads; each exchange makes one record.
class LatchedRecords : public LockStep {
protected:
    void SetUp() override {
        LockStep::SetUp();
        plat::setwindowbackend(plat::WindowBackend::Headless);
        windowtitle = "Varnoby '98";
        repainthook = countpaint;
        ASSERT_NE(openmainwindow(640, 480, 0), 0u);
        setwinmsghandler(kBarrier, barrier);
        initkeyboard();
        releaseallkeys();
        const plat::JoystickInfo stick{"stick", 4, 2, 0};
        plat::scriptjoystick(0, &stick, nullptr);
        JOY_Reset();
    }
    void TearDown() override {
        releaseallkeys();
        CTRL_SyncPresses(); // the presses made here are none of a later test's pads'
        closemainwindow();
        repainthook = nullptr;
        setwinmsghandler(kBarrier, nullptr);
        LockStep::TearDown();
    }
    static void Settle() {
        const int posted = gbarriers.load() + 1, painted = gpaints.load() + 1;
        sendwinmessage(kBarrier, 0, 0, 0);
        plat::WindowEvent e;
        e.type = plat::EventType::Exposed;
        plat::headlesspush(e);
        ASSERT_TRUE(
            waitfor([&] { return gbarriers.load() >= posted && gpaints.load() >= painted; }));
    }
};

} // namespace

// Taps between two exchanges, taps in successive gaps and a hold each go out as one press: the
// pad word of one record rises once for each, and the steps that use the records see each press
// once.
TEST_F(LatchedRecords, EachPressTravelsOnceInTheExchangedWords) {
    CTRL_SetInputFlag(1);
    gMatch.stats.padSide[0] = 0; // the keyboard: entry 0
    gMatch.stats.padSide[1] = 0; // the joystick: entry 1
    gMatch.stats.padSide[5] = 1;
    CTRL_ToggleActiveList(0);
    CTRL_ToggleActiveList(1);
    NET_InputExchangeOff();
    NET_ExchangeInput(); // the reset: nothing pressed before counts
    NET_InputExchangeOn();
    for (uint32_t first : {0u, 8u, 16u})
        ASSERT_TRUE(partner.frame(2, Records(first, 8)));
    // The other machine's frames are in before the presses begin; what went out so far held
    // nothing.
    ASSERT_TRUE(Within(5000, [] {
        NET_ExchangeInput();
        return NET_ExchangeCounts().framesReceived == 24u;
    }));
    Bytes m;
    uint32_t before = 0;
    while (partner.nextOf(2, m, 200))
        for (size_t at = 0; at < m.size(); at += 8, ++before)
            EXPECT_EQ(GetLe(m, at + 4, 2) | GetLe(m, at + 6, 2), 0u);

    const plat::JoystickInfo info{"stick", 4, 2, 0};
    plat::JoystickState stick{{32768, 32768, 32768, 32768, 32768, 32768}, 0, -1};
    auto apply = [&](char event) {
        const bool down = event == 'd';
        plat::headlesskey(28, false, down, down ? 13 : 0); // Enter: 0x10
        stick.buttons = down ? 0x1 : 0;                    // button 1: 0x10
        plat::scriptjoystick(0, &info, &stick);
    };
    const char *const gaps[] = {"du", "", "du", "du", "", "d", "", "", "u", ""};
    for (const char *gap : gaps) {
        for (const char *e = gap; *e; ++e)
            apply(*e);
        Settle();
        NET_ExchangeInput();
    }
    std::string keyboard, joystick;
    while (partner.nextOf(2, m, 200))
        for (size_t at = 0; at < m.size(); at += 8) {
            keyboard += (GetLe(m, at + 4, 2) & 0x10) ? '1' : '0';
            joystick += (GetLe(m, at + 6, 2) & 0x10) ? '1' : '0';
        }
    // Four presses (three taps, one hold): a press that follows one still shown waits a record
    // behind the let-go between them.
    EXPECT_EQ(keyboard, "1010101100");
    EXPECT_EQ(joystick, "1010101100");

    // The steps of those frames (two a frame) see the four presses of each pad once.
    NET_SetStepCounter();
    int presses[2] = {0, 0};
    while (NET_StepAllowed()) {
        CTRL_ReadPads();
        presses[0] += (gMatch.pads[0].pressed & 0x10) ? 1 : 0;
        presses[1] += (gMatch.pads[1].pressed & 0x10) ? 1 : 0;
    }
    EXPECT_EQ(NET_ExchangeCounts().consumedFrame, before + 10);
    EXPECT_EQ(presses[0], 4);
    EXPECT_EQ(presses[1], 4);
}

namespace {

// The timer thread held up once (a loaded machine): the stall's callback sleeps, has the test
// press Enter at its end, and notes the frames sent then and when the timer has caught up.
std::atomic<int> gStall{0}; // 1 wanted, 2 stalling, 3 press now, 4 pressed, 5 catching up, 6 done
std::atomic<uint32_t> gSentAtPress{0}, gSentCaughtUp{0};
void StallOnce() {
    if (gStall.load() == 1) {
        gStall.store(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        gSentAtPress.store(NET_ExchangeCounts().framesSent);
        gStall.store(3);
        Within(5000, [] { return gStall.load() == 4; });
        gStall.store(5);
    } else if (gStall.load() == 5 && timerbehind() <= 30) { // within an exchange's length
        gSentCaughtUp.store(NET_ExchangeCounts().framesSent);
        gStall.store(6);
    }
}

} // namespace

// A timer held up runs its missed ticks together, 1 ms apart. A key pressed just before they run
// is held for them all, and the records made on them would show it held for the whole stall (a
// short Down read as held into the pause menu's repeat). The catch-up ticks make no records: the
// other machine sees the key held for about as long as it really was.
TEST_F(LatchedRecords, AHeldUpTimerDoesNotStretchAPressOverItsCatchUpTicks) {
    CTRL_SetInputFlag(1);
    SeatTwoPlayers();
    NET_InputExchangeOff();
    NET_ExchangeInput();
    NET_InputExchangeOn();
    for (uint32_t first = 0; first < 96; first += 8)
        ASSERT_TRUE(partner.frame(2, Records(first, 8)));
    gStall.store(0);
    addtimer(NET_TimerTick);
    addtimer(StallOnce);
    ASSERT_TRUE(Within(5000, [] { return NET_ExchangeCounts().framesSent >= 8u; }));
    gStall.store(1);
    ASSERT_TRUE(Within(5000, [] { return gStall.load() == 3; }));
    plat::headlesskey(28, false, true, 13); // Enter (0x10), while the timer stands
    Settle();
    gStall.store(4);
    ASSERT_TRUE(Within(5000, [] { return gStall.load() == 6; }));
    plat::headlesskey(28, false, false);
    Settle();
    ASSERT_TRUE(Within(5000, [] { return NET_ExchangeCounts().framesSent >= gSentCaughtUp + 4; }));
    removetimer(StallOnce);
    removetimer(NET_TimerTick);
    // The stall's missed exchanges, about 13, ran while the key was down.
    EXPECT_LE(gSentCaughtUp - gSentAtPress, 1u) << "records made on the catch-up ticks";
    // And the press went out.
    Bytes m;
    int held = 0;
    while (partner.nextOf(2, m, 200))
        for (size_t at = 0; at < m.size(); at += 8)
            held += (GetLe(m, at + 4, 2) & 0x10) ? 1 : 0;
    EXPECT_GE(held, 1);
}
