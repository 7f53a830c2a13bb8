/*
 * Checks the two sound output drivers, one writing ahead of a play cursor in a streaming buffer,
 * the other refilling a ring of wave blocks. The first tests call the arithmetic rules directly
 * with tables of numbers. The rest start a driver on the capture device, move the virtual clock
 * with plat::advance, run a service pass by hand and then read the driver's state, the buffer or
 * the captured bytes. Error count, capture totals, cached capabilities and the platform's test
 * controls are shared by the whole process, so tests compare against a value taken beforehand and
 * the fixture resets the controls around each test.
 */
#include "lib/snd/snddriver.h"

#include "lib/mix/mixcodec.h"
#include "lib/mix/smixer.h"
#include "lib/mix/sndlog.h"
#include "lib/snd/snd.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/soundbuffer.h"
#include "platform/wavedevice.h"
#include "soundfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- the streaming-buffer driver's rules --------------------------------------------------------

TEST(SoundDirectRules, RegionsRunFromTheWriteCursorToTheTarget) {
    // The target is play plus ahead, wrapped at frames and rounded down to 16; first and second
    // are the frame counts from the write cursor to it. In the third row 8000 + 720 = 8720 wraps
    // to 528, so 8192 - 7904 = 288 frames fill the tail and 528 the head.
    struct Case {
        uint32_t play, write, ahead, frames;
        SNDdirectfill want;
    } cases[] = {
        {0, 0, 720, 8192, {720, 720, 0}},
        {100, 720, 720, 8192, {816, 96, 0}},      // target rounded down to 16
        {8000, 7904, 720, 8192, {528, 288, 528}}, // wrapped: the tail, then the head
        {7480, 8000, 720, 8192, {0, 192, 0}},     // wraps to exactly 0: the tail alone
        {4000, 4720, 720, 8192, {4720, 0, 0}},    // nothing new to fill
        {100, 720, 720, 8190, {816, 96, 0}},
    };
    for (const Case &c : cases) {
        const SNDdirectfill f = snddirectregions(c.play, c.write, c.ahead, c.frames);
        EXPECT_EQ(f.target, c.want.target) << c.play << " " << c.write;
        EXPECT_EQ(f.first, c.want.first) << c.play << " " << c.write;
        EXPECT_EQ(f.second, c.want.second) << c.play << " " << c.write;
    }
}

TEST(SoundDirectRules, MixAheadGrowsAtOnceAndShrinksSlowly) {
    SNDdirectstate s{};
    s.bufferframes = 8192;
    // Half a step is 441 frames. A lead of the write cursor below that grows mixahead, and a lead
    // above the whole 882 counts as a comfortable pass.
    s.stepframes = 882; // 40 ms at 22,050 Hz
    s.mixahead = 720;
    s.writecursor = 1000;
    snddirectadapt(s, 900); // the play cursor within half a step of the data written
    EXPECT_EQ(s.mixahead, 1072u);
    for (int i = 0; i < 20; ++i)
        snddirectadapt(s, 900);
    // 8192 / 256 * 127 = 4064, so the mix-ahead stays just under half the buffer.
    EXPECT_EQ(s.mixahead, 4064u) << "capped at 127/256 of the buffer";
    // The lead is now 3000 - 1000 = 2000 frames, well over a step. Fifty such passes only count;
    // the size moves on the next one.
    s.writecursor = 3000;
    for (int i = 0; i < 50; ++i)
        snddirectadapt(s, 1000);
    EXPECT_EQ(s.mixahead, 4064u);
    snddirectadapt(s, 1000);
    EXPECT_EQ(s.mixahead, 4048u) << "the 51st comfortable pass takes 16 frames off";
    s.mixahead = 64;
    // Sixty passes are enough to include another 51st one, so without the floor the size would
    // drop to 48.
    for (int i = 0; i < 60; ++i)
        snddirectadapt(s, 1000);
    EXPECT_EQ(s.mixahead, 64u) << "never below 64";
    s.writecursor = 1500;
    // With mixahead already at its floor, a pass wrongly counted as comfortable would not show in
    // the size, so the counter is compared as well.
    const uint32_t shrink = s.shrink;
    snddirectadapt(s, 1000); // between half a step and a step ahead: nothing changes
    EXPECT_EQ(s.mixahead, 64u);
    EXPECT_EQ(s.shrink, shrink);
    // Measured round the buffer the lead would be 100 + 8192 - 5000 = 3292 frames, which looks
    // comfortable. The unchanged counter shows that a play cursor this far past the write cursor
    // is not taken for a lead.
    s.writecursor = 100;
    snddirectadapt(s, 5000); // the play cursor over half a buffer past: no adapting
    EXPECT_EQ(s.mixahead, 64u);
    EXPECT_EQ(s.shrink, shrink);
}

TEST(SoundDirectRules, VolumeTableRunsFromSilenceToFullLevel) {
    // Read as hundredths of a decibel, the -699 at volume 64 is a gain of about 0.447, the figure
    // the 3D test below expects from the device for the same volume.
    const int16_t *t = iSNDdirectvolumetable();
    EXPECT_EQ(t[0], -10000);
    EXPECT_EQ(t[1], -4286);
    EXPECT_EQ(t[64], -699);
    EXPECT_EQ(t[127], 0);
    for (int v = 1; v < 128; ++v)
        EXPECT_LT(t[v - 1], t[v]) << v;
}

// ---- the wave driver's rules ----------------------------------------------------------------

TEST(SoundWaveRules, RingHoldsAboutThreeHundredAndFiftyMilliseconds) {
    // The count is 350 ms of frames divided by the granule, with one more block when the remainder
    // exceeds a tenth of a block. At 22,050 Hz that is 7717 frames. Very small blocks give too
    // long a ring, so the count is halved and the block doubled until it fits: 483, 241, 120, 60,
    // 30 while 16 grows to 256.
    struct Case {
        int32_t rate, granule, count, frames;
    } cases[] = {
        {22050, 1024, 8, 1024}, // 7 whole and 549 frames (above 102): 8
        {22050, 16, 30, 256},   // 483 blocks, halved four times
        {22050, 512, 15, 512},  // 15 and 37 frames (not above 51)
        {22050, 256, 31, 256},  // 30 and 37 frames (above 25)
        {11025, 4096, 3, 4096}, // never fewer than 3
        {44100, 1008, 16, 1008},
    };
    for (const Case &c : cases) {
        // Passed in as the granule and handed back as the block size the ring will use, which
        // differs from the granule only where the count had to be halved.
        int32_t frames = c.granule;
        EXPECT_EQ(sndwaveoutcount(c.rate, &frames), c.count) << c.rate << " " << c.granule;
        EXPECT_EQ(frames, c.frames) << c.rate << " " << c.granule;
    }
}

// Zero, negative and over 65,536 are reported and replaced by 1024; 65,536 itself is still
// accepted. Anything else is rounded up to a multiple of 16, so 1000 becomes 1008 and 1 becomes
// 16.
TEST(SoundWaveRules, GranuleBecomesABlockSize) {
    struct Case {
        int32_t granule, frames;
        bool reported;
    } cases[] = {{0, 1024, true},   {-5, 1024, true}, {65537, 1024, true},  {1000, 1008, false},
                 {512, 512, false}, {1, 16, false},   {65536, 65536, false}};
    for (const Case &c : cases) {
        const int32_t before = snderrorcount.load();
        EXPECT_EQ(sndwaveoutgranule(c.granule), c.frames) << c.granule;
        EXPECT_EQ(snderrorcount.load() != before, c.reported) << c.granule;
        if (c.reported) {
            EXPECT_EQ(std::string(snderrortext()), "iSNDwaveoutbufsize - NUMFRAMES OF " +
                                                       std::to_string(c.granule) +
                                                       " SEEMS ABNORMAL.\n");
        }
    }
}

// ---- the drivers on the capture device, the clock virtual ----------------------------------

void noend(int32_t) {}

class SoundDriver : public SoundStarted {
protected:
    void SetUp() override {
        SoundStarted::SetUp();
        plat::soundtestemulated(false);
        plat::soundtestprimaryframes(0);
        // The capability answer is cached, so one obtained under another test's emulation setting
        // would otherwise carry over into this one.
        iSNDdirectforgetcaps();
    }
    void TearDown() override {
        iSNDdirectstop();
        iSNDwaveoutstop();
        // Drops the fixed probe of the ring tests, so that a later start or bufsize call does not
        // get its constant 1024.
        sndwaveoutsetprobe(nullptr);
        plat::soundtestemulated(false);
        plat::soundtestprimaryframes(0);
        // Refusals are counted down as locks are tried; any left over would hit the first locks of
        // the next test.
        plat::soundtestrefuselocks(0);
        plat::wavetestrefusewrites(0);
        iSNDdirectforgetcaps();
        SoundStarted::TearDown();
    }
    // Bytes of a buffer, read through a lock.
    static std::vector<uint8_t> contents(plat::SoundBuffer *b) {
        uint32_t bytes = 0;
        plat::sbgetcaps(b, nullptr, &bytes);
        void *p = nullptr, *p2 = nullptr;
        uint32_t n = 0, n2 = 0;
        // Locking the whole buffer from offset 0 cannot wrap, so the first region holds everything
        // and the second can be ignored. A refused lock gives an empty vector.
        if (plat::sblock(b, 0, bytes, &p, &n, &p2, &n2) != 0) return {};
        std::vector<uint8_t> v(static_cast<uint8_t *>(p), static_cast<uint8_t *>(p) + n);
        plat::sbunlock(b, p, n, p2, n2);
        return v;
    }
};

TEST_F(SoundDriver, AnEmulatedObjectAnswersNoneAndSoundFallsBackToTheWaveDriver) {
    EXPECT_EQ(iSNDdirectcaps(), int32_t(SND_3D_DIRECTSOUND | 0x8 | 0x3F00));
    plat::soundtestemulated(true);
    EXPECT_EQ(iSNDdirectcaps(), int32_t(SND_3D_DIRECTSOUND | 0x8 | 0x3F00)) << "cached";
    iSNDdirectforgetcaps();
    EXPECT_EQ(iSNDdirectcaps(), 0);
    // With no capabilities from the streaming driver, the automatic choice has to move on to the
    // wave driver and still settle on the same default format, 0x808: 22,050 Hz, stereo, 16 bits.
    ASSERT_EQ(SNDinit(-1, -1), 0);
    EXPECT_EQ(snd.driver, SND_DRIVER_WAVEOUT);
    EXPECT_EQ(snd.flags, 0x808u);
    EXPECT_TRUE(iSNDwaveoutstate().playing);
    EXPECT_FALSE(iSNDdirectstate().started);
    EXPECT_EQ(SNDrestore(), 0);
    EXPECT_FALSE(iSNDwaveoutstate().open);
}

TEST_F(SoundDriver, StartPicksRateAndFormatInItsOrder) {
    // Each row sets several flags to show which wins. 22,050 Hz (0x800) is taken before 44,100
    // (0x2000), 16,000 (0x400) before 32,000 (0x1000), and 32,000 before 44,100. Among formats 16
    // bits beat 8, and stereo beats mono at 8 bits.
    struct Case {
        uint32_t flags;
        int32_t rate, channels, bits;
    } cases[] = {
        {0x2000 | 0x800 | 0x1 | 0x4, 22050, 1, 16}, {0x1000 | 0x400 | 0x8 | 0x2, 16000, 2, 16},
        {0x2000 | 0x1000 | 0x2 | 0x1, 32000, 2, 8}, {0x2000 | 0x200 | 0x1, 44100, 1, 8},
        {0x200 | 0x100 | 0x8, 11025, 2, 16},
    };
    for (const Case &c : cases) {
        // There is no stop between the rows: this driver accepts a start while it is running,
        // whereas the wave driver answers -1.
        ASSERT_EQ(iSNDdirectstart(c.flags), 0) << std::hex << c.flags;
        const SNDdirectstate s = iSNDdirectstate();
        plat::SoundFormat f;
        ASSERT_EQ(plat::sbgetformat(s.stream, &f), 0);
        EXPECT_EQ(f.rate, c.rate) << std::hex << c.flags;
        EXPECT_EQ(f.channels, c.channels) << std::hex << c.flags;
        EXPECT_EQ(f.bits, c.bits) << std::hex << c.flags;
        EXPECT_EQ(s.framebytes, c.channels * c.bits / 8);
        EXPECT_EQ(s.stepframes, uint32_t(c.rate / 25));
        // At 22,050 Hz this is 735 rounded down to 720, the mix-ahead used in the rule tests
        // above; the step is 882.
        EXPECT_EQ(s.mixahead, uint32_t(c.rate / 30) & ~15u);
    }
    EXPECT_EQ(iSNDdirectstart(0x8), -1);
    EXPECT_STREQ(snderrortext(), "iSNDdirectstart - NO VALID RATE SPECIFIED.\n");
    EXPECT_EQ(iSNDdirectstart(0x800), -1);
    EXPECT_STREQ(snderrortext(), "iSNDdirectstart - NO VALID FORMAT SPECIFIED.\n");
}

TEST_F(SoundDriver, APrimaryOfFramesNotAMultipleOf16IsReportedByTheMixer) {
    ASSERT_EQ(iSNDmixinit(0x808, noend), 0);
    // Must be set before the start, which is when the buffer size is taken up. 8190 leaves 14 over
    // when divided by 16.
    plat::soundtestprimaryframes(8190);
    const int32_t before = snderrorcount.load();
    ASSERT_EQ(iSNDdirectstart(0x808), 0);
    EXPECT_EQ(iSNDdirectstate().bufferframes, 8190u);
    // No service pass has run yet, so the report comes from mixing done inside the start, which
    // nevertheless succeeds.
    EXPECT_GT(snderrorcount.load(), before);
    EXPECT_STREQ(snderrortext(), "iSNDmixbuf - FRAMES NOT A MULTIPLE OF 16.\n");
    iSNDdirectstop();
    // In 3D mode the stream is a buffer of its own, always 16,384 frames.
    const int32_t again = snderrorcount.load();
    // The odd primary size is still in force here; 16,384 divides by 16, so the error count must
    // stay put.
    ASSERT_EQ(iSNDdirectstart(0x808 | SND_3D_DIRECTSOUND), 0);
    EXPECT_EQ(iSNDdirectstate().bufferframes, 16384u);
    EXPECT_EQ(snderrorcount.load(), again);
}

// The service on the capture device: the buffer stays filled, a lost buffer is restored and
// its pass skipped, a refused lock skips its region, a stalled cursor is played again after
// more than 50 unmoved passes.
TEST_F(SoundDriver, ServiceKeepsTheBufferAheadOfThePlayCursor) {
    ASSERT_EQ(iSNDmixinit(0x808, noend), 0);
    const uint64_t under = plat::captureunderrunframes(); // counted since the process began
    const uint64_t late = plat::soundlatelocks();
    ASSERT_EQ(iSNDdirectstart(0x808), 0);
    for (int i = 0; i < 200; ++i) {
        // 29 passes of 25 ms and 171 of 10 ms make 2435 ms. The longest gap stays below the
        // initial mix-ahead of 720 frames, about 32 ms.
        plat::advance(i % 7 == 0 ? 25 : 10); // a late pass now and then
        iSNDdirectserve();
    }
    EXPECT_EQ(plat::captureunderrunframes(), under);
    EXPECT_EQ(plat::soundlatelocks(), late) << "every region mixed beyond what the device had";
    EXPECT_GT(plat::capturetake().size(), size_t(22050) * 4 * 24 / 10); // 2.435 s played

    // After 10 ms of play an ordinary pass would move the write cursor, so finding it unchanged
    // proves that the restoring pass mixed nothing.
    const uint32_t write = iSNDdirectstate().writecursor;
    plat::soundtestlose();
    plat::advance(10);
    iSNDdirectserve();
    uint32_t status = 0;
    ASSERT_EQ(plat::sbstatus(iSNDdirectstate().stream, &status), 0);
    EXPECT_FALSE(status & plat::SOUNDSTATUS_LOST) << "restored";
    EXPECT_EQ(iSNDdirectstate().writecursor, write) << "and the pass skipped";
}

TEST_F(SoundDriver, FiftyOneUnmovedPassesPlayTheBufferAgain) {
    ASSERT_EQ(iSNDdirectstart(0x808), 0);
    plat::advance(50);
    iSNDdirectserve();
    plat::soundteststall();
    // This pass still sees the cursor move, which keeps the stall count at zero. Without it the
    // jump would fall inside the loop and the fifty passes would count one short.
    iSNDdirectserve(); // the cursor jumps once to where the device stopped
    const uint64_t plays = plat::soundplaycount();
    for (int i = 0; i < 50; ++i) {
        plat::advance(10);
        iSNDdirectserve();
    }
    EXPECT_EQ(iSNDdirectstate().stalls, 50u);
    EXPECT_EQ(plat::soundplaycount(), plays) << "50 unmoved passes are not yet a stall";
    plat::advance(10);
    iSNDdirectserve();
    EXPECT_EQ(plat::soundplaycount(), plays + 1) << "the 51st plays again";
    // Played again, the cursor moves and the count starts over.
    plat::advance(30);
    iSNDdirectserve();
    EXPECT_EQ(iSNDdirectstate().stalls, 0u);
}

TEST_F(SoundDriver, ARefusedLockSkipsItsRegion) {
    ASSERT_EQ(iSNDmixinit(0x808, noend), 0);
    ASSERT_EQ(iSNDdirectstart(0x808), 0);
    plat::SoundBuffer *stream = iSNDdirectstate().stream;
    // Mark the buffer, refuse the service's lock: the marks stay, the cursor moves on.
    {
        void *p, *p2;
        uint32_t n, n2;
        uint32_t bytes = 0;
        plat::sbgetcaps(stream, nullptr, &bytes);
        ASSERT_EQ(plat::sblock(stream, 0, bytes, &p, &n, &p2, &n2), 0);
        // With no voice started the mixer writes zeros, so any byte still 0x55 has not been mixed
        // over.
        std::memset(p, 0x55, n);
        plat::sbunlock(stream, p, n, p2, n2);
    }
    const uint32_t write = iSNDdirectstate().writecursor;
    // Exactly one refusal: the service uses it up, which leaves contents() free to lock the buffer
    // afterwards.
    plat::soundtestrefuselocks(1);
    plat::advance(20);
    iSNDdirectserve();
    const uint32_t moved = iSNDdirectstate().writecursor;
    // If the cursor had not moved, the loop below would compare nothing and pass.
    ASSERT_NE(moved, write);
    std::vector<uint8_t> bytes = contents(stream);
    // Steps round the end of the buffer, as the skipped region may wrap. A frame is 4 bytes in
    // format 0x808, and the first byte of each is looked at.
    for (uint32_t f = write; f != moved; f = (f + 1) % iSNDdirectstate().bufferframes)
        ASSERT_EQ(bytes[f * 4], 0x55) << f;
    // The next region is mixed (silence over the marks).
    plat::advance(20);
    iSNDdirectserve();
    bytes = contents(stream);
    EXPECT_EQ(bytes[moved * 4], 0);
}

TEST_F(SoundDriver, ThreeDPatchesVolumesAndPositions) {
    ASSERT_EQ(iSNDmixinit(0x808, noend), 0);
    // A rising ramp gives every frame its own value, so the comparison below also catches a copy
    // that starts at the wrong frame.
    std::vector<int16_t> sample(100);
    for (int i = 0; i < 100; ++i)
        sample[size_t(i)] = int16_t(i * 100);
    EXPECT_EQ(iSNDdirectcreate3dbuf(1, 16, 22050, 100, 0, 0, sample.data()), nullptr)
        << "not in 3D mode";
    EXPECT_NE(std::string(snderrortext()).find("3D SUPPORT MUST FIRST BE INITIALIZED"),
              std::string::npos);
    ASSERT_EQ(iSNDdirectstart(0x808 | SND_3D_DIRECTSOUND), 0);

    // loopend is inclusive and 0 means no loop: 20 to 59 keeps 40 frames, 99 to 99 keeps one, and
    // 0 to 0 keeps the whole sample.
    struct Case {
        int32_t loopstart, loopend, from, frames;
    } cases[] = {{0, 0, 0, 100}, {20, 59, 20, 40}, {0, 99, 0, 100}, {99, 99, 99, 1}};
    for (const Case &c : cases) {
        plat::SoundBuffer *b =
            iSNDdirectcreate3dbuf(1, 16, 22050, 100, c.loopstart, c.loopend, sample.data());
        ASSERT_NE(b, nullptr);
        const std::vector<uint8_t> got = contents(b);
        ASSERT_EQ(got.size(), size_t(c.frames) * 2) << c.loopend;
        EXPECT_EQ(std::memcmp(got.data(), sample.data() + c.from, got.size()), 0) << c.loopend;
        EXPECT_EQ(iSNDdirectremovebuf(b), 0);
    }

    plat::SoundBuffer *patch = iSNDdirectcreate3dbuf(1, 16, 22050, 100, 0, 0, sample.data());
    ASSERT_NE(patch, nullptr);
    // Volume 0 is silence, 127 full level; an angle of a quarter turn puts it on one side.
    struct Play {
        int32_t volume, azimuth;
        float left, right;
    } plays[] = {{127, 0, 1.f, 1.f},
                 {0, 0, 0.f, 0.f},
                 {127, 16384, 0.f, 1.f},
                 {127, 49152, 1.f, 0.f},
                 {64, 0, 0.4467f, 0.4467f}};
    for (const Play &p : plays) {
        // Every row plays into slot 5 again without stopping it, so a new play has to take over an
        // occupied slot.
        ASSERT_EQ(iSNDdirectplay3d(patch, 5, 1, 22050, p.volume, p.azimuth, 0), 0);
        float l, r;
        plat::sbgains(iSNDdirectslot(5), &l, &r);
        EXPECT_NEAR(l, p.left, 0.01f) << p.volume << " " << p.azimuth;
        EXPECT_NEAR(r, p.right, 0.01f) << p.volume << " " << p.azimuth;
    }
    EXPECT_EQ(iSNDdirectvol(16, 10), -1);
    EXPECT_STREQ(snderrortext(), "iSNDdirectvol - CHAN 16 OUT OF RANGE.\n");
    // Slot 5 is occupied and in range, which leaves the volume as the only thing to refuse; slot
    // 6, never played, then gives the empty-slot answer.
    EXPECT_EQ(iSNDdirectvol(5, 128), -1);
    EXPECT_STREQ(snderrortext(), "iSNDdirectvol - VOL 128 OUT OF RANGE.\n");
    EXPECT_EQ(iSNDdirectvol(6, 10), -1);
    EXPECT_STREQ(snderrortext(), "iSNDdirectvol - ds3dchan[chan].lpdsb IS NULL.\n");

    // A one-shot copy ends and the service's reap frees its slot.
    ASSERT_EQ(iSNDdirectplay3d(patch, 7, 0, 22050, 127, 0, 0), 0);
    for (int i = 0; i < 5; ++i) {
        plat::advance(10);
        iSNDdirectserve();
    }
    EXPECT_EQ(iSNDdirectslot(7), nullptr);
    EXPECT_NE(iSNDdirectslot(5), nullptr) << "the looped one plays on";
    EXPECT_EQ(iSNDdirectstopbuf(5), 0);
    EXPECT_EQ(iSNDdirectslot(5), nullptr);
    EXPECT_EQ(iSNDdirectremovebuf(patch), 0);
}

// A block-size probe that answers what the test wants, without playing.
int32_t fixedprobe(int32_t, int32_t, int32_t) {
    return 1024;
}

TEST_F(SoundDriver, WaveRingRefillsEachReturnedBlockOnceInOrder) {
    ASSERT_EQ(iSNDmixinit(0x808, noend), 0);
    // Skips measuring the device. By the ring rule, 1024 frames at 22,050 Hz give the 8 blocks
    // expected below.
    sndwaveoutsetprobe(fixedprobe);
    ASSERT_EQ(iSNDwaveoutstart(0x808), 0);
    EXPECT_EQ(iSNDwaveoutstart(0x808), -1) << "already playing";
    SNDwaveoutstate s = iSNDwaveoutstate();
    EXPECT_EQ(s.count, 8);
    EXPECT_EQ(s.bufferframes, 1024);
    // done starts at -1 and rises by one per returned block, and a pass writes as many blocks as
    // done says. Three returned blocks therefore leave it at 2, two are rewritten, and one always
    // stays in hand.
    EXPECT_EQ(s.done, -1);
    // Three blocks and a bit played: three came back, the first held back by the -1.
    plat::advance(1000 * 3 * 1024 / 22050 + 10);
    EXPECT_EQ(iSNDwaveoutstate().done, 2);
    iSNDwaveoutserve();
    s = iSNDwaveoutstate();
    EXPECT_EQ(s.done, 0);
    EXPECT_EQ(s.next, 2);
    iSNDwaveoutserve();
    EXPECT_EQ(iSNDwaveoutstate().next, 2) << "nothing returned, nothing written";

    // A refused write keeps the block, already mixed, for the next pass.
    plat::advance(1000 * 1024 / 22050 + 2);
    ASSERT_EQ(iSNDwaveoutstate().done, 1);
    plat::wavetestrefusewrites(1);
    iSNDwaveoutserve();
    s = iSNDwaveoutstate();
    // The refused block keeps both its place in next and its count in done. Only the successful
    // retry moves them, to 3 and 0.
    EXPECT_EQ(s.retry, 1);
    EXPECT_EQ(s.done, 1);
    EXPECT_EQ(s.next, 2);
    iSNDwaveoutserve();
    s = iSNDwaveoutstate();
    EXPECT_EQ(s.retry, 0);
    EXPECT_EQ(s.done, 0);
    EXPECT_EQ(s.next, 3);

    // Played on for two seconds with a pass every 10 ms: no gap.
    plat::capturetake();
    const uint64_t under = plat::captureunderrunframes();
    for (int i = 0; i < 200; ++i) {
        plat::advance(10);
        iSNDwaveoutserve();
    }
    EXPECT_EQ(plat::captureunderrunframes(), under);
    EXPECT_EQ(iSNDwaveoutstop(), 0);
    EXPECT_FALSE(iSNDwaveoutstate().open);
}

// The retry writes the block as it was mixed: a tone started between the refusal and the
// retry is not in the retried block, only in the blocks after it.
TEST_F(SoundDriver, WaveRetryDoesNotMixAgain) {
    ASSERT_EQ(iSNDmixinit(0x808, noend), 0);
    sndwaveoutsetprobe(fixedprobe);
    // Throws away earlier captured sound, so that block numbers in played count from this start.
    plat::capturetake();
    ASSERT_EQ(iSNDwaveoutstart(0x808), 0);
    plat::advance(1000 * 2 * 1024 / 22050 + 5);
    ASSERT_EQ(iSNDwaveoutstate().done, 1);
    plat::wavetestrefusewrites(1);
    iSNDwaveoutserve(); // block 0 mixed (silence), refused
    ASSERT_EQ(iSNDwaveoutstate().retry, 1);
    // Static because the looping voice is not stopped before the test body ends, so the samples
    // have to outlive it.
    static std::vector<int16_t> tone(4410 * 2);
    for (size_t i = 0; i < 4410; ++i)
        tone[2 * i] = tone[2 * i + 1] =
            int16_t(std::lround(9000 * std::sin(2 * M_PI * double(i) / 50)));
    ASSERT_EQ(
        iSNDmixstart(0, SNDFMT_S16, 0, 1, tone.data(), 4410, 0, 4409, 127, 100, 0x10000, 100, 0),
        0);
    std::vector<uint8_t> played;
    // Eleven blocks last about 511 ms, roughly half of what 100 passes allow; the limit only keeps
    // a stuck ring from looping for ever.
    for (int i = 0; i < 100 && played.size() < size_t(11) * 1024 * 4; ++i) {
        plat::advance(10);
        iSNDwaveoutserve();
        const std::vector<uint8_t> more = plat::capturetake();
        played.insert(played.end(), more.begin(), more.end());
    }
    ASSERT_GE(played.size(), size_t(11) * 1024 * 4);
    // Peak of the left channel over one 1024-frame block of the captured output.
    auto loud = [&](int32_t block) {
        int32_t peak = 0;
        for (size_t f = size_t(block) * 1024; f < size_t(block + 1) * 1024; ++f) {
            int16_t v;
            std::memcpy(&v, played.data() + f * 4, 2);
            peak = std::max(peak, std::abs(int32_t(v)));
        }
        return peak;
    };
    // Turns 0 to 7 are the ring as the start queued it, and turn 8 is block 0 again, mixed before
    // the refusal. Mixing it anew on the retry would put the tone into turn 8; as it is, turn 9 is
    // the first to hold it.
    for (int32_t b = 0; b < 9; ++b)
        EXPECT_EQ(loud(b), 0) << "block turn " << b << " was mixed before the tone";
    EXPECT_GT(loud(9), 4000) << "the block after the retried one holds the tone";
}

TEST_F(SoundDriver, WaveProbeMeasuresTheDevicesGranule) {
    ASSERT_EQ(iSNDmixinit(0x808, noend), 0);
    // No fixed probe is set here, so the answer comes from playing to the device and has to match
    // its period.
    EXPECT_EQ(iSNDwaveoutbufsize(2, 16, 22050), int32_t(plat::audioperiod()));
    // All four formats, but only 11,025, 22,050 and 44,100 Hz, fewer rates than the streaming
    // driver reports.
    EXPECT_EQ(iSNDwaveoutcaps(), 0x0F | 0x200 | 0x800 | 0x2000);
}

} // namespace
