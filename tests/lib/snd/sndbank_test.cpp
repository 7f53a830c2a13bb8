#include "lib/snd/sndbank.h"

#include "lib/mix/sndlog.h"
#include "lib/snd/sndchan.h"
#include "lib/snd/snddriver.h"
#include "lib/sys/bytes.h"
#include "mkdata/bankwriter.h"
#include "soundfixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A bank written byte by byte from the layout tables: version 1, one slot; a classic patch
// (pan 64, volume 127) with one split (keys 0..127, root key 60, mask 0xFFFF, priority 5, one
// hold stage at 127, no curves) whose timbre is 8 frames of 16-bit mono at 22,050 Hz.
Bytes goldenbank() {
    Bytes b(200, 0);
    std::memcpy(&b[0], "BNKl", 4);
    b[4] = 1;                       // version
    putle16(&b[6], 1);              // one patch
    putle32(&b[8], 12 - 8);         // slot at 8 -> patch at 12
    std::memcpy(&b[12], "PATl", 4); // patch at 12
    b[16] = 1;                      // version
    b[18] = 1;                      // sample in memory
    b[19] = 1;                      // one split
    b[22] = 64;                     // pan
    b[23] = 127;                    // volume
    putle32(&b[24], 28 - 24);       // split table at 28
    const size_t s = 28;            // split
    b[s + 1] = 127;                 // velocities 0..127
    b[s + 3] = 127;                 // keys 0..127
    putle32(&b[s + 4], 0xFFFF);
    b[s + 8] = 5;                                 // priority
    b[s + 9] = 60;                                // root key
    b[s + 10] = 1;                                // one stage
    b[s + 11] = 0xFF;                             // no release stage
    b[s + 12] = 64;                               // bend
    b[s + 15] = 1;                                // one channel
    b[s + 16] = 64;                               // pan offset
    b[s + 18] = 127;                              // volume
    putle32(&b[s + 36], uint32_t(96 - (s + 36))); // envelope at 96
    const size_t t = s + 40;                      // timbre
    std::memcpy(&b[t], "TMpl", 4);
    b[t + 5] = 16;
    b[t + 6] = 1;
    putle16(&b[t + 10], 22050);
    putle32(&b[t + 12], 8);          // frames
    putle32(&b[t + 16], 0xFFFFFFFF); // no loop
    putle32(&b[t + 20], 0xFFFFFFFF);
    putle32(&b[t + 24], 104);    // data at 104 of the bank
    putle32(&b[96], 0xFFFFFFFF); // hold
    putle32(&b[100], 127);
    const int16_t data[8] = {1000, -2000, 3000, -4000, 5000, -6000, 7000, -8000};
    for (int i = 0; i < 8; ++i)
        putle16(&b[104 + 2 * i], uint16_t(data[i]));
    b.resize(120);
    return b;
}

BankPatch classic(int32_t sample, uint8_t priority) {
    BankPatch p;
    BankSplit s;
    s.sample = sample;
    s.priority = priority;
    p.splits.push_back(s);
    return p;
}

// A second of 16-bit mono at 22,050 Hz, looped: a steady tone that plays until stopped.
BankSample longtone() {
    BankSample m;
    m.frames = 22050;
    m.loopstart = 0;
    m.loopend = 22049;
    m.data.resize(2 * 22050);
    for (int i = 0; i < 22050; ++i)
        putle16(&m.data[2 * size_t(i)], uint16_t(int16_t(std::lround(8000 * std::sin(i * 0.1)))));
    return m;
}

class SoundBanks : public SoundStarted {
protected:
    // The banks' spoken calls are spoken by worker processes, started before sound's threads.
    static void SetUpTestSuite() { makecalls(); }
    void SetUp() override {
        SoundStarted::SetUp();
        sndmixintegerset = false; // exact levels: the float set
        ASSERT_EQ(SNDinit(-1, SND_DRIVER_CAPTURE), 0);
    }
    // Adds a copy that lives until sound stops (a bank's memory must outlive its sounds).
    int32_t add(const Bytes &bank) {
        kept.push_back(bank);
        int32_t id = -1;
        const int32_t r = SNDbankadd(&id, kept.back().data(), uint32_t(bank.size()));
        return r < 0 ? r : id;
    }
    void TearDown() override {
        SNDrestore();
        SoundStarted::TearDown();
    }
    std::list<Bytes> kept;
    static int32_t play(int32_t bank, int32_t patch, int32_t key = -1, int32_t velocity = -1,
                        int32_t pan = -1) {
        SNDplayparams rec;
        SNDplaysetdef(&rec);
        rec.bank = int8_t(bank);
        rec.patch = patch;
        rec.key = int8_t(key);
        rec.velocity = int8_t(velocity);
        rec.pan = int8_t(pan);
        return SNDplay(&rec);
    }
};

} // namespace

TEST_F(SoundBanks, GoldenPatchAtItsRootKeyPlaysItsSampleExactly) {
    const Bytes bank = goldenbank();
    const int32_t id = add(bank);
    ASSERT_GE(id, 0) << snderrortext();
    EXPECT_EQ(kept.back(), bank) << "adding a bank writes nothing into it";
    sndcapturetake();
    const int32_t h = play(id, 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(sndhandlechannel(h), h & 31);
    steps(2);
    const Bytes out = sndcapturetake();
    ASSERT_GE(out.size(), 16u * 4);
    const int16_t want[8] = {1000, -2000, 3000, -4000, 5000, -6000, 7000, -8000};
    // The sample starts at the first frame mixed after the play; both sides at full level.
    size_t at = 0;
    while (at + 4 <= out.size() && getle16(&out[at]) == 0)
        at += 4;
    ASSERT_LE(at + 9 * 4, out.size());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(int16_t(getle16(&out[at + 4 * size_t(i)])), want[i]) << i;
        EXPECT_EQ(int16_t(getle16(&out[at + 4 * size_t(i) + 2])), want[i]) << i;
    }
    EXPECT_EQ(getle16(&out[at + 32]), 0) << "then silence";
    EXPECT_EQ(SNDfinished(h), 1) << "the one-shot ended and freed its channel";
}

// A bank may start its 16-bit samples at an odd offset: the patch plays as the same bank with
// its samples on an even offset does, in both mixer sets, at its root key and off it.
TEST_F(SoundBanks, SixteenBitSamplesAtAnOddOffsetPlayAsAtAnEvenOne) {
    // The golden patch with 600 frames, long enough that the mixer reads runs of them in place.
    Bytes even = goldenbank();
    even.resize(104 + 2 * 600);
    putle32(&even[28 + 40 + 12], 600);
    for (size_t i = 0; i < 600; ++i)
        putle16(&even[104 + 2 * i], uint16_t(int16_t(std::lround(9000 * std::sin(0.07 * i)))));
    Bytes odd = even;
    odd.insert(odd.begin() + 104, 0); // the samples one byte on
    putle32(&odd[28 + 40 + 24], 105);
    for (bool integerset : {true, false}) {
        for (int32_t key : {60, 72, 53}) {
            Bytes played[2];
            for (int k = 0; k < 2; ++k) {
                SNDrestore();
                sndmixintegerset = integerset;
                ASSERT_EQ(SNDinit(-1, SND_DRIVER_CAPTURE), 0);
                const int32_t id = add(k == 0 ? even : odd);
                ASSERT_GE(id, 0) << snderrortext();
                sndcapturetake();
                ASSERT_GE(play(id, 0, key), 0);
                steps(6);
                played[k] = sndcapturetake();
            }
            EXPECT_EQ(played[1], played[0]) << (integerset ? "integer" : "float") << " key " << key;
            bool heard = false;
            for (size_t i = 0; i + 1 < played[0].size(); i += 2)
                heard = heard || getle16(&played[0][i]) != 0;
            EXPECT_TRUE(heard);
        }
    }
}

TEST_F(SoundBanks, TableAndHeaderAnswers) {
    Bytes bank = goldenbank();
    EXPECT_EQ(add(bank), 0);
    int32_t again = -1;
    EXPECT_EQ(SNDbankadd(&again, kept.back().data(), uint32_t(bank.size())), SNDERR_ACTIVE)
        << "the same bank memory added again is already resolved";
    EXPECT_EQ(SNDbankcheck(1), SNDERR_ARGUMENT) << "the failed add freed its entry";
    bank[17] = 1; // the image says the patch is resolved
    EXPECT_EQ(add(bank), SNDERR_ACTIVE);
    Bytes notbank = goldenbank();
    notbank[0] = 'X';
    EXPECT_EQ(add(notbank), SNDERR_FORMAT);
    EXPECT_STREQ(snderrortext(), "SNDbankadd2files - INVALID BANK ID.\n");

    // Created banks fill the table: the eleventh entry is refused.
    std::vector<Bytes> created(9, Bytes(size_t(SNDbankcreatesize(4))));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(SNDbankcreate(4, created[size_t(i)].data()), i + 1);
    Bytes more(size_t(SNDbankcreatesize(4)));
    EXPECT_EQ(SNDbankcreate(4, more.data()), SNDERR_FULL);
    EXPECT_EQ(SNDbankcreatesize(0), SNDERR_ARGUMENT);
    EXPECT_EQ(SNDbankcreatesize(65536), SNDERR_ARGUMENT);
    EXPECT_EQ(SNDbankheadersize(1), 12 + 16);
    EXPECT_EQ(SNDbankheadersize(0), SNDERR_VERSION);
    EXPECT_STREQ(snderrortext(),
                 "SNDbankheadersize - BANK VERSION 1 NOT SUPPORTED FOR THIS FUNCTION.\n");
    EXPECT_EQ(SNDpatremove(1, 4), SNDERR_ARGUMENT) << "index equal to the count";
    EXPECT_EQ(SNDpatremove(1, 0), SNDERR_ARGUMENT) << "an empty slot";

    // A patch added to a created bank plays; the header copy keeps it playing.
    const Bytes golden = goldenbank();
    int32_t index = -1;
    EXPECT_EQ(SNDpatadd2files(1, &index, golden.data() + 12, uint32_t(golden.size() - 12),
                              golden.data(), uint32_t(golden.size())),
              8);
    EXPECT_EQ(index, 0);
    Bytes copy(size_t(SNDbankheadersize(1)));
    EXPECT_EQ(SNDbankheadercopy(copy.data(), 1), 0);
    EXPECT_EQ(sndbanks[1].header, copy.data());
    EXPECT_GE(play(1, 0), 0);
    EXPECT_EQ(play(1, 1), SNDERR_ARGUMENT) << "an empty slot";
    EXPECT_EQ(play(1, 4), SNDERR_ARGUMENT) << "past the count";

    EXPECT_EQ(SNDbankremove(-1), 0);
    for (int i = 0; i < SNDBANKS; ++i)
        EXPECT_EQ(SNDbankcheck(i), SNDERR_ARGUMENT);
    EXPECT_EQ(SNDbankremove(-1), 0) << "with no banks";
    EXPECT_EQ(SNDbankremove(3), SNDERR_ARGUMENT);
    SNDrestore(); // before the created banks' memory goes
}

TEST_F(SoundBanks, VersionZeroBankHas128SlotsFromOffset8) {
    Bytes b(8 + 4 * 128, 0);
    std::memcpy(&b[0], "BNKl", 4);
    const Bytes golden = goldenbank();
    // The golden patch (and what follows it) after the slots; slot 127 names it.
    const size_t at = b.size();
    b.insert(b.end(), golden.begin() + 12, golden.end());
    putle32(&b[8 + 4 * 127], uint32_t(at - (8 + 4 * 127)));
    // The timbre's data offset counts from the bank's start: move it with the patch.
    putle32(&b[at + (68 - 12) + 24], uint32_t(at + 104 - 12));
    const int32_t id = add(b);
    ASSERT_GE(id, 0) << snderrortext();
    EXPECT_EQ(sndbanks[id].count, 128);
    EXPECT_EQ(sndbankpatch(id, 126), nullptr);
    EXPECT_NE(sndbankpatch(id, 127), nullptr);
    EXPECT_GE(play(id, 127), 0);
}

TEST_F(SoundBanks, StealingTakesTheLowestPriorityThenTheOldest) {
    const std::vector<BankSample> samples = {longtone()};
    std::vector<BankPatch> patches;
    for (uint8_t priority : {10, 20, 30})
        patches.push_back(classic(0, priority));
    const Bytes bank = writebank(patches, samples);
    const int32_t id = add(bank);
    ASSERT_GE(id, 0) << snderrortext();
    // Sixteen sounds: channel i plays priority 20, except channels 5 and 9 at 10.
    std::vector<int32_t> handles;
    for (int i = 0; i < 16; ++i) {
        handles.push_back(play(id, i == 5 || i == 9 ? 0 : 1));
        ASSERT_GE(handles.back(), 0);
        EXPECT_EQ(handles.back() & 31, i);
        steps(1);
    }
    // A lower priority than every playing sound gets nothing and stops nothing.
    Bytes low = writebank({classic(0, 5)}, samples);
    const int32_t lowid = add(low);
    ASSERT_GE(lowid, 0);
    EXPECT_EQ(play(lowid, 0), SNDERR_FULL);
    for (int32_t h : handles)
        EXPECT_EQ(SNDfinished(h), 0);
    // Priority 20 takes the lowest priority, the oldest first: channel 5, then 9, then the
    // oldest of the twenties (channel 0).
    const int32_t a = play(id, 1), b = play(id, 1), c = play(id, 1);
    EXPECT_EQ(a & 31, 5);
    EXPECT_EQ(b & 31, 9);
    EXPECT_EQ(c & 31, 0);
    EXPECT_EQ(SNDfinished(handles[5]), 1);
    EXPECT_EQ(SNDstop(handles[5]), SNDERR_ARGUMENT) << "a stale handle, its channel reused";
    EXPECT_EQ(SNDvolume(handles[0], 10), SNDERR_ARGUMENT);
    EXPECT_EQ(SNDfinished(a), 0);
}

TEST_F(SoundBanks, FadesReleasesAndLevels) {
    std::vector<BankPatch> patches = {classic(0, 50), classic(0, 50)};
    // Patch 1: fade in over 10 steps, hold, release over 20 steps.
    patches[1].splits[0].envelope = {{10, 127}, {-1, 127}, {20, 0}};
    patches[1].splits[0].releasestage = 2;
    const Bytes bank = writebank(patches, {longtone()});
    const int32_t id = add(bank);
    ASSERT_GE(id, 0) << snderrortext();

    // A fade to -1 stops the sound after its steps.
    const int32_t h = play(id, 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(SNDfade(h, 50, -1), 0);
    steps(45);
    EXPECT_EQ(SNDfinished(h), 0);
    steps(10);
    EXPECT_EQ(SNDfinished(h), 1);
    EXPECT_EQ(SNDfade(h, 5, 0), SNDERR_ARGUMENT);

    // A volume change cancels a fade.
    const int32_t v = play(id, 0);
    EXPECT_EQ(SNDfade(v, 100, 0), 0);
    steps(10);
    EXPECT_EQ(SNDvolume(v, 127), 0);
    EXPECT_EQ(sndchannels[v & 31].fadestep, 0);
    steps(100);
    EXPECT_EQ(SNDfinished(v), 0);
    SNDstop(v);

    // The release stage jumps from the hold.
    const int32_t r = play(id, 1);
    steps(15);
    const SNDchannel &c = sndchannels[r & 31];
    EXPECT_EQ(c.stage, 1);
    EXPECT_EQ(c.countdown, 0x7FFFFFFF);
    EXPECT_EQ(SNDrelease(r), 0);
    EXPECT_EQ(c.stage, 2);
    EXPECT_EQ(c.countdown, 20);
    EXPECT_EQ(SNDrelease(r), 0) << "past its release stage: nothing";
    EXPECT_EQ(c.stage, 2);
    steps(25);
    EXPECT_EQ(SNDfinished(r), 1) << "the last stage's end stops the sound";

    // Pan splits: pan 0 puts it all on the left, 127 on the right.
    for (auto [pan, left, right] : {std::tuple{0, 127, 0}, {127, 0, 127}, {64, 127, 127}}) {
        const int32_t p = play(id, 0, -1, -1, pan);
        ASSERT_GE(p, 0);
        steps(3);
        int32_t l, rr;
        iSNDmixcurrentlevels(p & 31, &l, &rr);
        EXPECT_EQ(l, left) << pan;
        EXPECT_EQ(rr, right) << pan;
        SNDstop(p);
    }
}

TEST_F(SoundBanks, TaggedGroupStopsAndFinishesAsOne) {
    const Bytes bank = makesoundbank("ABNY");
    const int32_t id = add(bank);
    ASSERT_GE(id, 0) << snderrortext();
    const int32_t h = play(id, BANKPATCH_CHEER);
    ASSERT_GE(h, 0);
    int members = 0;
    for (const SNDchannel &c : sndchannels)
        members += c.state != 0 && c.group != 0;
    EXPECT_EQ(members, 2);
    EXPECT_EQ(sndchannels[h & 31].leader, 1);
    // The first voice ending alone does not end the group.
    int32_t other = -1;
    for (int i = 0; i < SNDCHANNELS; ++i)
        if (sndchannels[i].state != 0 && i != (h & 31)) other = i;
    ASSERT_GE(other, 0);
    sndlock();
    iSNDmixstop(h & 31); // the leader's own voice runs out first
    sndunlock();
    EXPECT_EQ(sndchannels[h & 31].state, 2) << "held";
    EXPECT_EQ(SNDfinished(h), 0);
    sndlock();
    iSNDmixstop(other);
    sndunlock();
    EXPECT_EQ(SNDfinished(h), 1);
    for (const SNDchannel &c : sndchannels)
        EXPECT_EQ(c.state, 0);

    // SNDstop on the handle stops both voices.
    const int32_t g = play(id, BANKPATCH_CHEER);
    ASSERT_GE(g, 0);
    EXPECT_EQ(SNDstop(g), 0);
    EXPECT_EQ(SNDfinished(g), 1);
    for (const SNDchannel &c : sndchannels)
        EXPECT_EQ(c.state, 0);
}

// A tagged patch written byte by byte: a 16-bit sample at offset 4096 of the sample data, one
// voice for keys 50..70, the volume tag in the 4-byte length form (0xFF).
TEST_F(SoundBanks, TaggedPatchGolden) {
    Bytes patch = {'P', 'T', 0, 0};
    const uint8_t tags[] = {
        3,    1,    50,   4,    1,    70, 14,   0xFF, 0,    0,   0, 1,  100, // keys, volume 100
        0xFD, 0x81, 1,    16,   0x84, 2,  0x56, 0x22, 0x85, 2,   0, 64, 0x88,
        2,    0x10, 0x00, 0x8A, 4,    0,  0,    0,    0,    0xFF};
    patch.insert(patch.end(), std::begin(tags), std::end(tags));
    Bytes samples(4096 + 128, 0);
    Bytes bank(size_t(SNDbankcreatesize(2)));
    const int32_t id = SNDbankcreate(2, bank.data());
    ASSERT_GE(id, 0);
    int32_t index = -1;
    ASSERT_EQ(SNDpatadd2files(id, &index, patch.data(), uint32_t(patch.size()), samples.data(),
                              uint32_t(samples.size())),
              8)
        << snderrortext();
    const SNDpatchref *ref = sndbankpatch(id, index);
    ASSERT_NE(ref, nullptr);
    ASSERT_EQ(ref->samples.size(), 1u);
    EXPECT_EQ(ref->samples[0], samples.data() + 4096);
    uint8_t info[8];
    EXPECT_EQ(iSNDpatchinfo(id, index, info), 0);
    EXPECT_EQ(info[1], 16);
    EXPECT_EQ(getle32(info + 4), 22050u);
    EXPECT_EQ(play(id, index, 40), SNDERR_FULL) << "no block matches key 40";
    for (const SNDchannel &c : sndchannels)
        EXPECT_EQ(c.state, 0);
    const int32_t h = play(id, index, 60);
    ASSERT_GE(h, 0);
    EXPECT_EQ(sndchannels[h & 31].level, 100);
    EXPECT_EQ(sndchannels[h & 31].group, 0) << "one voice is no group";
    // Resolving the same patch twice is refused.
    int32_t again = -1;
    EXPECT_LT(SNDpatadd2files(id, &again, patch.data(), uint32_t(patch.size()), samples.data(),
                              uint32_t(samples.size())),
              0);
    EXPECT_EQ(again, -1);
    SNDrestore(); // before the patch's memory goes
}

// A voice the platform cannot start (a platform subtype, a playback method it lacks) is
// refused with -1 and leaves no channel taken.
TEST_F(SoundBanks, TaggedVoiceThePlatformCannotStartIsRefused) {
    struct Case {
        const char *what;
        uint8_t subtype, method, channels;
    } cases[] = {
        {"platform subtype 1", 1, 0, 1},
        {"playback method 3", 0, 3, 1},
    };
    Bytes samples(4096 + 128, 0);
    Bytes bank(size_t(SNDbankcreatesize(4)));
    const int32_t id = SNDbankcreate(4, bank.data());
    ASSERT_GE(id, 0);
    std::vector<Bytes> patches;
    patches.reserve(std::size(cases)); // the bank keeps pointers into them
    for (const Case &c : cases) {
        Bytes patch = {'P', 'T', c.subtype, 0};
        const uint8_t tags[] = {3,        1,    50, 4,    1,    70,         14,   1,    100,  0xFD,
                                0x81,     1,    16, 0x82, 1,    c.channels, 0x84, 2,    0x56, 0x22,
                                0x85,     2,    0,  64,   0x88, 2,          0x10, 0x00, 0x92, 1,
                                c.method, 0x8A, 4,  0,    0,    0,          0,    0xFF};
        patch.insert(patch.end(), std::begin(tags), std::end(tags));
        patches.push_back(patch);
        int32_t index = -1;
        const int32_t added =
            SNDpatadd2files(id, &index, patches.back().data(), uint32_t(patches.back().size()),
                            samples.data(), uint32_t(samples.size()));
        EXPECT_EQ(added, 8) << c.what << ": " << snderrortext();
        if (added < 0) continue;
        EXPECT_EQ(play(id, index, 60), SNDERR_ACTIVE) << c.what;
        for (const SNDchannel &ch : sndchannels)
            EXPECT_EQ(ch.state, 0) << c.what;
    }
    SNDrestore(); // before the patches' memory goes
}

TEST_F(SoundBanks, MalformedBanksAreRefusedWithACode) {
    struct Case {
        const char *what;
        size_t at;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"slot past the end", 8, {0xF0, 0xFF, 0x00, 0x00}},
        {"negative slot", 8, {0xF0, 0xFF, 0xFF, 0xFF}},
        {"patch count past the header", 6, {0xFF, 0x00}},
        {"split table outside", 24, {0x00, 0x10, 0x00, 0x00}},
        {"split count past the block", 19, {200}},
        {"envelope outside", 28 + 36, {0x00, 0x00, 0x01, 0x00}},
        {"no envelope stages", 28 + 10, {0}},
        {"release stage past the stages", 28 + 11, {3}},
        {"timbre sample rate 0", 68 + 10, {0, 0}},
        {"timbre data past the end", 68 + 24, {110, 0, 0, 0}},
        {"timbre length past the data", 68 + 12, {9, 0, 0, 0}},
        {"timbre 12-bit", 68 + 5, {12}},
        {"loop past the length", 68 + 16, {0, 0, 0, 0, 8, 0, 0, 0}},
        {"stage of no time", 96, {0, 0, 0, 0}},
        {"patch version 2", 16, {2}},
    };
    for (const Case &c : cases) {
        Bytes b = goldenbank();
        std::copy(c.bytes.begin(), c.bytes.end(), b.begin() + long(c.at));
        const int32_t r = add(b);
        EXPECT_LT(r, 0) << c.what;
        if (r >= 0) SNDbankremove(r);
        for (int i = 0; i < SNDBANKS; ++i)
            EXPECT_EQ(SNDbankcheck(i), SNDERR_ARGUMENT) << c.what;
    }
}

// Every prefix of a written bank is refused or plays; random damage never reads outside it.
TEST_F(SoundBanks, TruncatedAndDamagedBanksNeverReadOutside) {
    const Bytes full = makesoundbank("GRAN");
    tracesound = 0;
    std::mt19937 random(1234);
    // Prefixes: a bank cut anywhere before its last sample's data.
    // Each prefix is a block of its own length (the sanitizers see a read past it), let go once
    // refused: a library that still read it would read freed memory.
    for (size_t n = 0; n < full.size(); n += n < 4096 ? 1 : 1009) {
        int32_t id = -1;
        {
            const Bytes cut(full.begin(), full.begin() + long(n));
            const int32_t r = SNDbankadd(&id, cut.data(), uint32_t(n));
            if (r < 0) id = r;
            if (id >= 0) SNDbankremove(id);
        }
        EXPECT_LT(id, 0) << "prefix of " << n << " bytes";
    }
    // Damaged banks beside an intact one, which must come through every round untouched.
    const Bytes golden = goldenbank();
    const int32_t neighbour = add(golden);
    ASSERT_GE(neighbour, 0) << snderrortext();
    const Bytes &neighbourBytes = kept.back();
    const auto refusal = [](int32_t r) { return r <= SNDERR_ACTIVE && r >= SNDERR_TIMER; };
    int accepted = 0, played = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        // The damage: bytes of the header and patches (the first 4,096), then the end cut off.
        std::vector<std::pair<size_t, uint8_t>> hit(1 + random() % 8);
        for (auto &[at, value] : hit) {
            value = uint8_t(random()); // (drawn in the order the rounds have always drawn them)
            at = random() % 4096;
        }
        const size_t size = full.size() - random() % 64;
        // The bank is made where it is kept, of its own length, and its first 4,096 bytes copied
        // aside: behind them it is the intact bank's (a whole second copy made every round took
        // most of the test's time).
        Bytes &damaged = kept.emplace_back(full.begin(), full.begin() + long(size));
        for (const auto &[at, value] : hit)
            damaged[at] = value;
        const Bytes head(damaged.begin(), damaged.begin() + 4096);
        int32_t id = -1;
        if (const int32_t r = SNDbankadd(&id, damaged.data(), uint32_t(size)); r < 0) id = r;
        if (id < 0) {
            EXPECT_TRUE(refusal(id)) << "refused with " << id;
            kept.pop_back(); // (let go, as the prefixes)
            continue;
        }
        ++accepted;
        EXPECT_NE(id, neighbour);
        std::vector<int32_t> handles;
        for (int32_t p = 0; p < sndbanks[id].count; ++p)
            for (int key : {0, 60, 127}) {
                const int32_t h = play(id, p, key);
                if (h < 0) {
                    EXPECT_TRUE(refusal(h)) << "patch " << p << " key " << key << ": " << h;
                    continue;
                }
                handles.push_back(h);
                steps(1);
            }
        played += int(handles.size());
        EXPECT_EQ(SNDstopall(), 0);
        steps(2);
        for (int32_t h : handles)
            EXPECT_EQ(SNDfinished(h), 1) << "handle " << h << " plays on after the stop";
        // The mixer wrote only its own output: the bank it read from is as it was added.
        EXPECT_TRUE(std::equal(head.begin(), head.end(), damaged.begin()) &&
                    std::equal(damaged.begin() + 4096, damaged.end(), full.begin() + 4096))
            << "the damaged bank was written to";
        EXPECT_EQ(SNDbankremove(id), 0);
        kept.pop_back(); // removed: the library holds it no more
    }
    // Both outcomes were met, so neither half of the checks above went unused.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(played, 0);
    EXPECT_LT(accepted, 300);
    // After them all, silence, and the intact bank unchanged and playing as before.
    sndcapturetake();
    steps(1);
    for (uint8_t x : sndcapturetake())
        ASSERT_EQ(x, 0) << "a voice sounds after every stop";
    EXPECT_EQ(neighbourBytes, golden);
    EXPECT_EQ(SNDbankcheck(neighbour), 0);
    const int32_t h = play(neighbour, 0);
    EXPECT_GE(h, 0);
    steps(2);
    bool sound = false;
    for (uint8_t x : sndcapturetake())
        sound = sound || x != 0;
    EXPECT_TRUE(sound) << "the intact bank no longer plays";
    tracesound = 1;
}

// Every bank the data set holds is added by the library and every patch in it plays.
TEST_F(SoundBanks, EveryWrittenBankPlaysEveryPatch) {
    std::vector<std::string> codes = soundteamcodes();
    codes.push_back(kFrontEndSoundCode);
    for (const std::string &code : codes) {
        const Bytes bank = makesoundbank(code);
        const int32_t id = add(bank);
        ASSERT_GE(id, 0) << code << ": " << snderrortext();
        for (int32_t p = 0; p < BANKPATCHES; ++p) {
            const int32_t h = play(id, p);
            ASSERT_GE(h, 0) << code << " patch " << p;
        }
        sndcapturetake();
        steps(5);
        const Bytes out = sndcapturetake();
        bool sound = false;
        for (uint8_t x : out)
            sound = sound || x != 0;
        EXPECT_TRUE(sound) << code;
        SNDstopall();
        EXPECT_EQ(SNDbankremove(id), 0);
    }
}
