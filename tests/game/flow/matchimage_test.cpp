/*
 * Checks that a whole MatchState can be written to a flat byte image and read back, and that a
 * snapshot built on it restores a running game. Populate fills a block with patterned data and
 * pointers into itself; MATCH_WriteImage turns it into bytes, and MATCH_ReadImage must rebuild
 * those pointers against the block it reads into. The tests go on to images with bad fields, bad
 * bytes and bad lengths, where a refusal must leave the target as it was. The last test takes the
 * same data through the globals gMatch and gGameOptions, which it overwrites.
 */
#include "game/flow/matchimage.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "game/flow/atbat.h"
#include "game/flow/pads.h"
#include "game/flow/snapshot.h"
#include "game/league/options.h"
#include "lib/sys/memory.h"

namespace {

// Fills a pointer-free record with a byte pattern that differs from place to place.
template <class T> void Pattern(T &record, uint8_t seed) {
    // Seven shares no factor with 256, so each run of 256 bytes holds every value once, and i >> 8
    // shifts the next run by one. With seed 1, byte 0 is 1, byte 1 is 8 and byte 256 is 2, so data
    // misplaced by 256 bytes still shows.
    auto *bytes = reinterpret_cast<uint8_t *>(&record);
    for (size_t i = 0; i < sizeof record; ++i)
        bytes[i] = uint8_t(seed + i * 7 + (i >> 8));
}

int gStepCalls;
// Has the signature of a step callback but is none that an image may hold; a damage case below
// plants it in a player.
void SomeStep(FigureHead *) {
    ++gStepCalls;
}

// A block from the middle of a game: every record filled, every pointer set, the ranged
// fields inside their ranges.
void Populate(MatchState &b) {
    // Pattern overwrites a whole record, so the fields with a limited range have to be set after
    // it; the other way round they would hold pattern bytes and the reader would refuse the image.
    Pattern(b.ball, 1);
    b.ball.wobble.index = 9;
    // The remainder keeps its sign, so each coordinate ends between -29999 and 29999, inside the
    // reach that a position of 32768 breaks in the damage cases.
    for (FieldPoint *p :
         {&b.ball.ballPos, &b.ball.launchPos, &b.ball.landingPos, &b.ball.groundTarget,
          &b.ball.throwFrom, &b.ball.throwTo, &b.ball.prevPos, &b.ball.plateCross})
        *p = FieldPoint{p->x % 30000, p->y % 30000, p->z % 30000};
    Pattern(b.plate, 2);
    Pattern(b.tuning, 3);
    Pattern(b.lineups, 4);
    // The mask also clears the sign bit, so an id made negative by the pattern still ends in 0 to
    // 511.
    for (auto &side : b.lineups.playerIds)
        for (int16_t &id : side)
            id = int16_t(id & 511);
    // Names are 32 bytes and must end in a zero; the pattern alone gives no such promise for the
    // last byte.
    for (auto &side : b.lineups.names)
        for (auto &name : side)
            name[31] = 0;
    for (auto &side : b.lineups.battingOrder)
        for (uint8_t &s : side)
            s %= 10;
    // Results run from 0 to 24, the indices of the 25 lineup entries a side has.
    for (auto &side : b.lineups.positionSlots)
        for (uint8_t &s : side)
            s %= 25;
    b.lineups.lineupCount[0] = 25;
    b.lineups.lineupCount[1] = 17;
    Pattern(b.stats, 5);
    // Mixes real indices 0 to 17 with the mark for none. A byte of 37 leaves 18 when divided by 19
    // and becomes kNoPitcherIndex; 36 leaves 17, so it becomes 36 % 18, which is 0. A plain 18 is
    // refused on reading.
    for (auto &side : b.stats.pitcherIndex)
        for (uint8_t &i : side)
            i = i % 19 == 18 ? kNoPitcherIndex : i % 18;
    b.stats.firstDealt[0] = 0;
    b.stats.firstDealt[1] = 12;
    // 35 is the highest team accepted: the damage cases show 36 refused.
    b.stats.sideTeam[0] = 4;
    b.stats.sideTeam[1] = 35;
    for (int p = 0; p < PADCOUNT; ++p)
        b.stats.padSide[p] = uint8_t(p % 3);
    b.stats.stadium = 17;
    Pattern(b.batter, 6);
    b.batter.swingKind = 2;
    b.batter.side = 1;
    b.batter.stanceIndex = 5;
    b.batter.hitKind = 4;
    Pattern(b.pitch, 7);
    b.pitch.kind = 6;
    b.pitch.cell = 16;
    Pattern(b.play, 8);
    b.play.throwBase = 10;
    Pattern(b.bullpen, 9);
    b.bullpen = BullpenState{{3, 4}, {5, 6}, {63, 7}, {8, 63}, 9, {1, 3}, 1, {1, 2, 3, 4}};
    Pattern(b.derby, 10);
    b.derby.count = 10;
    b.derby.current = 9;
    for (int i = 0; i < kDerbyBatters; ++i) {
        b.derby.team[i] = uint8_t(i * 3);
        b.derby.slot[i] = uint8_t(i * 2);
    }
    Pattern(b.practice, 11);
    b.practice.kind = PLAYMODE_BATTING;
    b.practice.target = SLOT_SHORT;
    b.practice.pad = 6;

    for (int i = 0; i < kFieldPlayers; ++i) {
        FieldPlayer &p = b.players[i];
        Pattern(p, uint8_t(20 + i));
        // A figure record names itself through one of three pointers: players use figPlayer, and
        // the umpires and coaches below use figUmpire and figOther. The pattern left garbage in
        // all three, so each one is set or cleared.
        p.figPlayer = &p;
        p.figUmpire = nullptr;
        p.figOther = nullptr;
        // Headings wrap at 1024: player 11 gets 1067 & 1023, which is 43. A heading of exactly
        // 1024 is refused.
        p.heading = (i * 97) & 1023;
        p.stepFn = i % 3 ? nullptr : UMP_SafeStep;
        // The pattern filled these pointers with meaningless addresses. They refer to motion data
        // outside the block, which the reader leaves as the target has it.
        p.skeleton = nullptr;
        p.boneAngles = nullptr;
        p.boneAngles2 = nullptr;
        p.boneMatrices = nullptr;
        p.pad = i % 4 ? nullptr : &b.pads[i % PADCOUNT];
        // The first ten players take entries of side 0 and the next ten of side 1. Player 13 gets
        // side 1, entry 91 % 25, which is 16.
        p.lineup = &b.lineups.entries[i / 10][(i * 7) % 25];
        p.slot = uint8_t(i % 10);
        // Odd players get 15, the highest value accepted, and even ones 0 to 4.
        p.curBase = uint8_t(i % 2 ? 15 : i % 5);
        p.figWork6 = uint8_t(i % 4);
        p.figWork7 = 15;
        // Only the slot bits are replaced, so the rest of the identity word keeps its pattern and
        // is still tested.
        p.idWord = (p.idWord & ~ID_SLOTMASK) | uint32_t(i % 25);
        for (int32_t *v : {&p.posX, &p.posY, &p.posZ, &p.targetX, &p.targetY, &p.targetZ})
            *v %= 30000; // within the field's reach
    }
    // One loop covers two arrays: the first kUmpires rounds fill umpires and the rest fill coaches
    // from index 0. Seeds start at 60, clear of the players' seeds from 20 up.
    for (int i = 0; i < kUmpires + kFurtherFigures; ++i) {
        FigureRecord &r = i < kUmpires ? b.umpires[i] : b.coaches[i - kUmpires];
        Pattern(r, uint8_t(60 + i));
        r.figPlayer = nullptr;
        r.figUmpire = i < kUmpires ? &r : nullptr;
        r.figOther = i < kUmpires ? nullptr : &r;
        r.heading = 100 + i;
        r.stepFn = i == 1 ? UMP_OutStep : nullptr;
        for (int32_t *v : {&r.posX, &r.posY, &r.posZ})
            *v %= 30000;
        r.skeleton = nullptr;
        r.boneAngles = nullptr;
        r.boneAngles2 = nullptr;
        r.boneMatrices = nullptr;
    }
    for (int i = 0; i < PADCOUNT; ++i) {
        PadRecord &pad = b.pads[i];
        // Odd pads point at a player and even pads at none, so both outcomes are tested; pad 3
        // gets player 6.
        pad.figure = i % 2 ? &b.players[i * 2] : nullptr;
        pad.pressed = uint16_t(0x1111 * i);
        pad.held = uint16_t(0x0F0F + i);
        pad.configuration = uint16_t(i % 5);
        // The map has to follow from the configuration, because a restored pad is later expected
        // to hold the map its own configuration gives.
        pad.buttonMap = PAD_ButtonMapFor(pad.configuration);
        pad.controlKind = uint8_t(i % 4);
        // The pad's own number goes in the low four bits and a value from 3 to 7 in the bits
        // above. Pad 3 gives 3 | 6 << 4, which is 0x63; pad 2 alone also carries the lock flag.
        pad.deviceWord =
            uint32_t(i) | (uint32_t(i % 5 + 3) << 4) | (i == 2 ? uint32_t(PADDEV_LOCK) : 0u);
    }

    b.phaseHandler = FLOW_StateByNumber(PHASE_BALLISLOOSE);
    b.phaseNumber = PHASE_BALLISLOOSE;
    b.fieldingSide = &b.players[0];
    b.battingSide = &b.players[10];
    b.ballHolder = &b.players[7];
    // The two tables are paired by index. Catcher and pitcher, and third base and shortstop, are
    // out of numerical order, so a restore that assumed consecutive figures would fail: fig3B is
    // player 5 and figSS is player 4.
    FieldPlayer **positions[] = {&b.figPitcher, &b.figCatcher, &b.fig1B, &b.fig2B, &b.fig3B,
                                 &b.figSS,      &b.figLF,      &b.figCF, &b.figRF};
    const int slots[] = {1, 0, 2, 3, 5, 4, 6, 7, 8};
    for (int k = 0; k < 9; ++k)
        *positions[k] = &b.players[slots[k]];
    b.figBatter = &b.players[13];
    b.thrower = &b.players[6];
    b.throwReceiver = &b.players[2];
    b.onDeck = &b.players[14];
    b.prevHolder = &b.players[4];
    // Entry 1 stays null on purpose, as do some covers and runners, so that the round trip also
    // proves null comes back as null.
    b.chasers[0] = &b.players[7];
    b.chasers[2] = &b.players[8];
    b.chaserTicks[1] = 77;
    b.jobChaser = &b.players[7];
    b.jobBackup = &b.players[8];
    b.covers[1] = &b.players[2];
    b.covers[3] = &b.players[5];
    b.baseClaims[2] = &b.players[15];
    b.plateUmpire = &b.umpires[0];
    // Player 13 is also figBatter: two pointers may name the same figure, and both must be
    // rebuilt.
    b.runners[0] = &b.players[13];
    b.runners[2] = &b.players[11];
    b.runners[4] = &b.players[19];
    b.rundownRunner = &b.players[11];
    b.lastMarked = &b.players[3];
    for (int i = 0; i < kLandmarks; ++i)
        b.landmarks[i] = FieldPoint{i * 13 - 200, i, -i * 31};
    // Negative values here and in lastZone and the slot fields show up a signed field read back as
    // unsigned.
    b.infieldAlignment = -1;
    b.outfieldAlignment = 3;
    b.batterSpot = 17;
    b.gatherPoint = FieldPoint{-5, 6, 7};
    b.accumulator = 40;
    b.stepCounter = 123456;
    b.stepsSeen = 123450;
    b.frameClock = 654321;
    b.demoSteps = 42;
    b.deadlines[1] = 999;
    b.crowdCueSteps = 1234;
    b.slideTravel = 130;
    b.networkGame = 0;
    b.inning = 7;
    b.innings = 9;
    b.inningLimit = 255;
    b.battingSideNo = 1;
    // An ended game, so that the snapshot test can see the restore change it to running.
    b.endCode = ENDCODE_ABANDONED;
    b.strikes = 2;
    b.balls = 3;
    b.outs = 1;
    b.playMode = PLAYMODE_GAME;
    b.weekday = 3;
    // 8 is the last order position accepted; 9 is refused.
    b.orderPos[0] = 8;
    b.orderPos[1] = 4;
    b.padPositionMask[1][5] = 0xA5A5;
    b.firstSlotOfSide[0] = 2;
    b.firstSlotOfSide[1] = -1;
    b.nextSlotOfSide[0] = 7;
    b.nextSlotOfSide[1] = -1;
    b.tally[0][0] = 3;
    b.tally[1][3] = 2;
    b.lineScore[1][6] = 4;
    b.pitchCount[0] = 101;
    b.runPhase = RUNPHASE_RUNFREE;
    b.pendingCode = 2;
    b.pickoffBaseChoice = 15;
    b.managerCall = 7;
    b.strategyPage[0] = 8;
    b.strategyPage[1] = 3;
    b.touchChain[0] = 0xFFFF;
    b.lastZone = -3;
    b.contactHeight = 88;
    // Above 32767, so the value would come back negative if it passed through a signed 16-bit
    // field.
    b.windHeading = 40000;
    b.windSpeed = 1300000;
    b.resultsList[40] = 0xFF;
}

// The block's pointers point into itself, so a populated block is built where it stays.
std::unique_ptr<MatchState> Populated() {
    // make_unique zeroes the block first, so pointers Populate does not set are null. Returning
    // the owner moves no data, which keeps the inner addresses valid.
    auto m = std::make_unique<MatchState>();
    Populate(*m);
    return m;
}

// Compares written images, not the blocks, because equal games in two blocks hold different
// addresses. Both buffers start zeroed, so bytes the writer leaves alone compare equal.
void ExpectSameImage(const MatchState &a, const MatchState &b) {
    std::vector<uint8_t> ia(kMatchImageSize), ib(kMatchImageSize);
    MATCH_WriteImage(a, ia.data());
    MATCH_WriteImage(b, ib.data());
    EXPECT_EQ(ia, ib);
}

TEST(MatchImage, FitsTheStoredSize) {
    EXPECT_LE(MATCH_ImageUsed(), kMatchImageSize);
    // The lower bound catches a field dropped from the image, or a stored size far larger than
    // needed, once more than a tenth is unused.
    EXPECT_GT(MATCH_ImageUsed(), kMatchImageSize * 9 / 10);
}

TEST(MatchImage, APopulatedBlockRoundTripsWithEveryPointerRebuilt) {
    auto original = Populated();
    std::vector<uint8_t> image(kMatchImageSize);
    MATCH_WriteImage(*original, image.data());
    // Most of the used image carries something: the block was populated.
    size_t zeros = 0;
    // The pattern yields a zero only once in 256 bytes, so a tenth leaves ample room for the small
    // hand-set values while still catching a record that was never written.
    for (size_t i = 0; i < MATCH_ImageUsed(); ++i)
        zeros += image[i] == 0;
    EXPECT_LT(zeros, MATCH_ImageUsed() / 10);

    // Into a different block whose live pointers (motion data, replay) must stay.
    auto restored = std::make_unique<MatchState>();
    // Serves only as a recognisable address; the casts below are compared, and the test never
    // reads through them.
    static uint8_t liveReplay;
    restored->replayBuffer = reinterpret_cast<ReplayBuffer *>(&liveReplay);
    restored->players[5].boneAngles = reinterpret_cast<JointAngles *>(&liveReplay);
    // Set beforehand so that the null expected after reading proves the reader clears the hook,
    // unlike the replay and motion pointers, which it keeps.
    restored->flowEventHook = [](int32_t) {};
    ASSERT_EQ(MATCH_ReadImage(image.data(), image.size(), *restored), 1);
    ExpectSameImage(*original, *restored);

    MatchState &r = *restored;
    const MatchState &o = *original;
    // Turns the original's pointer into an index and expects the same index in the restored block:
    // figBatter at original player 13 must be restored player 13. Null is handled first, since
    // subtracting the array from it has no meaning.
    auto same = [&](const FieldPlayer *op, const FieldPlayer *rp) {
        if (!op) return rp == nullptr;
        return rp == &r.players[op - o.players];
    };
    EXPECT_EQ(r.phaseHandler, FLOW_StateByNumber(PHASE_BALLISLOOSE));
    EXPECT_EQ(r.flowEventHook, nullptr);
    EXPECT_EQ(r.replayBuffer, reinterpret_cast<ReplayBuffer *>(&liveReplay));
    EXPECT_EQ(r.players[5].boneAngles, reinterpret_cast<JointAngles *>(&liveReplay));
    const FieldPlayer *const pointers[][2] = {
        {o.fieldingSide, r.fieldingSide},
        {o.battingSide, r.battingSide},
        {o.ballHolder, r.ballHolder},
        {o.figPitcher, r.figPitcher},
        {o.figCatcher, r.figCatcher},
        {o.fig3B, r.fig3B},
        {o.figSS, r.figSS},
        {o.figRF, r.figRF},
        {o.figBatter, r.figBatter},
        {o.thrower, r.thrower},
        {o.throwReceiver, r.throwReceiver},
        {o.onDeck, r.onDeck},
        {o.prevHolder, r.prevHolder},
        {o.chasers[0], r.chasers[0]},
        {o.chasers[1], r.chasers[1]},
        {o.jobChaser, r.jobChaser},
        {o.jobBackup, r.jobBackup},
        {o.covers[1], r.covers[1]},
        {o.covers[0], r.covers[0]},
        {o.baseClaims[2], r.baseClaims[2]},
        {o.runners[0], r.runners[0]},
        {o.runners[4], r.runners[4]},
        {o.runners[1], r.runners[1]},
        {o.rundownRunner, r.rundownRunner},
        {o.lastMarked, r.lastMarked},
    };
    for (size_t i = 0; i < sizeof pointers / sizeof pointers[0]; ++i)
        EXPECT_TRUE(same(pointers[i][0], pointers[i][1])) << i;
    EXPECT_EQ(r.plateUmpire, &r.umpires[0]);
    EXPECT_EQ(r.practice.pad, 6);
    for (int i = 0; i < kFieldPlayers; ++i) {
        const FieldPlayer &p = r.players[i];
        EXPECT_EQ(p.figPlayer, &p) << i;
        // Functions live outside both blocks, so these pointers must be equal as they stand,
        // without conversion to an index.
        EXPECT_EQ(p.stepFn, o.players[i].stepFn) << i;
        EXPECT_EQ(p.pad, o.players[i].pad ? &r.pads[o.players[i].pad - o.pads] : nullptr) << i;
        // Counts entries from the start of both sides together: side 1, entry 16 is 25 + 16, or
        // 41.
        EXPECT_EQ(p.lineup - &r.lineups.entries[0][0],
                  o.players[i].lineup - &o.lineups.entries[0][0]);
    }
    for (int i = 0; i < kUmpires; ++i)
        EXPECT_EQ(r.umpires[i].figUmpire, &r.umpires[i]);
    for (int i = 0; i < kFurtherFigures; ++i)
        EXPECT_EQ(r.coaches[i].figOther, &r.coaches[i]);
    EXPECT_EQ(r.umpires[1].stepFn, UMP_OutStep);
    for (int i = 0; i < PADCOUNT; ++i) {
        EXPECT_TRUE(same(o.pads[i].figure, r.pads[i].figure)) << i;
        EXPECT_EQ(r.pads[i].buttonMap, PAD_ButtonMapFor(r.pads[i].configuration)) << i;
        EXPECT_EQ(r.pads[i].deviceWord, o.pads[i].deviceWord) << i;
    }
    EXPECT_EQ(r.stepCounter.load(), 123456u);
    EXPECT_EQ(r.windHeading, 40000);
    // The whole lineup area (less its tail padding) came back.
    const size_t lineupBytes = offsetof(MatchLineupArea, seasonDay) + sizeof(uint16_t);
    EXPECT_EQ(std::memcmp(&r.lineups, &o.lineups, lineupBytes), 0);
    EXPECT_EQ(std::memcmp(&r.stats.batters, &o.stats.batters, sizeof o.stats.batters), 0);
}

TEST(MatchImage, DamagedImagesAreRefusedAndLeaveTheBlock) {
    auto original = Populated();
    std::vector<uint8_t> good(kMatchImageSize);
    MATCH_WriteImage(*original, good.data());

    // Each case changes a populated block in one place, so a refusal can be put down to that
    // change. The lambdas capture nothing, which lets them convert to plain function pointers.
    struct Case {
        const char *what;
        void (*damage)(MatchState &);
    } cases[] = {
        {"a state number past every table", [](MatchState &m) { m.phaseNumber = 99; }},
        {"a lineup count of 99", [](MatchState &m) { m.lineups.lineupCount[1] = 99; }},
        {"a derby count of 99", [](MatchState &m) { m.derby.count = 99; }},
        {"a practice pad 8", [](MatchState &m) { m.practice.pad = 8; }},
        {"a practice target slot 10", [](MatchState &m) { m.practice.target = 10; }},
        {"a batting side 2", [](MatchState &m) { m.battingSideNo = 2; }},
        {"a batting order naming slot 10",
         [](MatchState &m) { m.lineups.battingOrder[0][3] = 10; }},
        {"a roster slot 31 in an identity word", [](MatchState &m) { m.players[4].idWord |= 31; }},
        {"a pitcher index 18", [](MatchState &m) { m.stats.pitcherIndex[1][3] = 18; }},
        {"a first dealt entry past 18", [](MatchState &m) { m.stats.firstDealt[0] = 19; }},
        {"a team 36", [](MatchState &m) { m.stats.sideTeam[0] = 36; }},
        {"a pad side 3", [](MatchState &m) { m.stats.padSide[5] = 3; }},
        {"a stadium 36", [](MatchState &m) { m.stats.stadium = 36; }},
        {"a pad's device 9", [](MatchState &m) { m.pads[3].deviceWord = 9; }},
        {"a configuration 5", [](MatchState &m) { m.pads[3].configuration = 5; }},
        {"four outs", [](MatchState &m) { m.outs = 4; }},
        {"a name without its end",
         [](MatchState &m) { std::memset(m.lineups.names[1][2], 'A', 32); }},
        {"a heading of 1024", [](MatchState &m) { m.players[0].heading = 1024; }},
        {"a base 16", [](MatchState &m) { m.players[2].curBase = 16; }},
        {"a step callback no stored game may hold",
         [](MatchState &m) { m.players[1].stepFn = SomeStep; }},
        {"no phase handler", [](MatchState &m) { m.phaseHandler = nullptr; }},
        {"an order position 9", [](MatchState &m) { m.orderPos[0] = 9; }},
        {"a landmark 36 for the batter's spot", [](MatchState &m) { m.batterSpot = 36; }},
        {"a fielder past the field's reach", [](MatchState &m) { m.players[3].posZ = 32768; }},
    };
    for (const Case &c : cases) {
        auto damaged = Populated();
        c.damage(*damaged);
        std::vector<uint8_t> image(kMatchImageSize);
        MATCH_WriteImage(*damaged, image.data());
        // The target holds inning 2 while the image holds 7, so a reader that copied fields before
        // finishing its checks would be caught.
        auto target = Populated();
        target->inning = 2; // a mark that a refused image must leave alone
        EXPECT_EQ(MATCH_ReadImage(image.data(), image.size(), *target), 0) << c.what;
        EXPECT_EQ(target->inning, 2) << c.what;
    }

    // Index bytes out of range in the image itself: the phase handler's number is the first
    // byte, the fielding side's figure index the second, the batting side's the third.
    for (auto [offset, value] : {std::pair{0, 200}, {0, 80}, {1, 20}, {2, 0x80}, {2, 0xFE}}) {
        // Starts from the good image each time, so one byte alone is wrong. Index 20 is one past
        // player 19, the last figure a side can reach.
        std::vector<uint8_t> image = good;
        image[size_t(offset)] = uint8_t(value);
        auto target = Populated();
        EXPECT_EQ(MATCH_ReadImage(image.data(), image.size(), *target), 0)
            << offset << " " << value;
    }
    // A short image, a long one and none.
    auto target = Populated();
    // The length must match exactly: one byte less and one byte more both fail. The good image is
    // then accepted by the same target, which shows that the earlier refusals came from the
    // arguments.
    EXPECT_EQ(MATCH_ReadImage(good.data(), good.size() - 1, *target), 0);
    EXPECT_EQ(MATCH_ReadImage(nullptr, kMatchImageSize, *target), 0);
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_EQ(MATCH_ReadImage(longer.data(), longer.size(), *target), 0);
    EXPECT_EQ(MATCH_ReadImage(good.data(), good.size(), *target), 1);
}

TEST(MatchImage, RandomDamageIsRefusedOrReadSafely) {
    auto original = Populated();
    std::vector<uint8_t> good(kMatchImageSize);
    MATCH_WriteImage(*original, good.data());
    // A fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 rng(12345);
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> image = good;
        // One to eight bytes are hit, all within the used part. A hit may repeat a place or write
        // the value already there, so a round may rightly be accepted.
        const int hits = 1 + int(rng() % 8);
        for (int h = 0; h < hits; ++h)
            image[rng() % MATCH_ImageUsed()] = uint8_t(rng());
        auto target = std::make_unique<MatchState>();
        if (!MATCH_ReadImage(image.data(), image.size(), *target)) {
            ++refused;
            continue;
        }
        // Whatever was accepted points only into the block.
        for (const PadRecord &p : target->pads)
            ASSERT_TRUE(!p.figure || (p.figure >= target->players &&
                                      p.figure < target->players + kFieldPlayers));
        // The last valid entry is side 1, entry 24, hence the inclusive upper bound; null is
        // allowed as well.
        for (const FieldPlayer &p : target->players)
            ASSERT_TRUE(!p.lineup || (p.lineup >= &target->lineups.entries[0][0] &&
                                      p.lineup <= &target->lineups.entries[1][24]));
        ASSERT_NE(target->phaseHandler, nullptr);
    }
    // Without at least one refusal, the damage would never have reached the reader's checks.
    EXPECT_GT(refused, 0);
}

TEST(Snapshot, BuildThenRestoreGivesTheGameBack) {
    // A null lowmemadr means the memory manager is not running yet; the test then starts it and
    // shuts it down at the end, and otherwise leaves the running one alone.
    const bool ownMemory = !lowmemadr;
    if (ownMemory) {
        ASSERT_GT(initmemauto(200), 0);
    }
    gMatch = MatchState{};
    // gMatch is filled in place, because a block populated elsewhere and copied in would keep
    // pointers into the other block.
    Populate(gMatch);
    gGameOptions = GameOptions{};
    gGameOptions.innings = 3;
    gGameOptions.networkLink = 1; // a stored network game comes back off-line
    gMatch.flowEventHook = [](int32_t) {};
    uint8_t *snapshot = GAME_BuildSnapshot("vuv");
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(memblocksize(snapshot), int32_t(kSnapshotSize));
    // The snapshot opens with four magic bytes, then the text given to GAME_BuildSnapshot padded
    // with zeros to eight: 4 + 3 + 5 makes the 12 compared.
    EXPECT_EQ(std::memcmp(snapshot, "\xEB\xFE\xAD\xDEvuv\0\0\0\0\0", 12), 0);

    // Both globals are wiped, so the values checked next can come only from the snapshot.
    gMatch = MatchState{};
    gGameOptions = GameOptions{};
    ASSERT_EQ(GAME_RestoreSnapshot(snapshot), 1);
    EXPECT_EQ(gMatch.endCode, ENDCODE_RUNNING);
    EXPECT_EQ(gMatch.flowEventHook, nullptr);
    EXPECT_EQ(gMatch.inning, 7);
    EXPECT_EQ(gMatch.figBatter, &gMatch.players[13]);
    EXPECT_EQ(gGameOptions.innings, 3);
    EXPECT_EQ(gGameOptions.networkLink, 0);
    // Populate had put pattern bytes in these animation fields; the restored game must hold fixed
    // starting values instead.
    EXPECT_EQ(gMatch.players[3].animLink1, -1);
    EXPECT_EQ(gMatch.players[3].animVisible, 1u);
    EXPECT_NE(gMatch.flightTable, nullptr);

    // Flips the lowest bit of the first byte, 0xEB to 0xEA. The inning is set to 1, unlike the
    // stored 7, to show that a refused snapshot leaves gMatch alone.
    snapshot[0] ^= 1; // a wrong magic
    gMatch.inning = 1;
    EXPECT_EQ(GAME_RestoreSnapshot(snapshot), 0);
    EXPECT_EQ(gMatch.inning, 1);
    EXPECT_EQ(GAME_RestoreSnapshot(nullptr), 0);
    // The snapshot belongs to the caller and must go back before the memory manager it came from
    // is shut down.
    purgemem(snapshot);
    if (ownMemory) restorememman();
}

} // namespace
