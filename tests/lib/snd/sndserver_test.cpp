#include "lib/snd/snd.h"

#include "lib/mix/mixcodec.h"
#include "lib/mix/smixer.h"
#include "lib/mix/sndlog.h"
#include "lib/snd/snddriver.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/soundbuffer.h"
#include "platform/thread.h"
#include "platform/wavedevice.h"
#include "platform/window.h"
#include "soundfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

// ThreadSanitizer: SoundFrame SoundStopSoak
// RealClock: SoundStopSoak

namespace {

// ---- the server's schedule, without threads ----------------------------------------------------

TEST(SoundServerClock, HundredStepsASecondWhateverTheTickRate) {
    struct Case {
        int32_t hz;
        int32_t ticks;
        uint64_t steps; // after that many ticks
    } cases[] = {
        {100, 1, 2}, // two steps on the first tick
        {100, 2, 3},   {100, 100, 101},   {1000, 1, 1},  {1000, 9, 1},
        {1000, 10, 2}, {1000, 1000, 101}, {60, 60, 101}, {50, 1, 3},
    };
    for (const Case &c : cases) {
        SNDserverclock clock;
        uint64_t steps = 0;
        for (int32_t t = 0; t < c.ticks; ++t) {
            const int64_t due = sndserverdue(clock, c.hz);
            ASSERT_GE(due, 0);
            clock.steps += uint64_t(due);
            steps += uint64_t(due);
        }
        EXPECT_EQ(steps, c.steps) << c.hz << " Hz, " << c.ticks << " ticks";
    }
}

TEST(SoundServerClock, ATickRateChangeRestartsTheCountWithoutABurst) {
    SNDserverclock clock;
    auto run = [&](int32_t hz, int32_t ticks) {
        uint64_t steps = 0;
        for (int32_t t = 0; t < ticks; ++t) {
            const int64_t due = sndserverdue(clock, hz);
            clock.steps += uint64_t(due);
            steps += uint64_t(due);
        }
        return steps;
    };
    EXPECT_EQ(run(100, 1000), 1001u);
    EXPECT_EQ(run(1000, 1000), 101u) << "ten seconds at 100 Hz are not caught up at 1000 Hz";
    EXPECT_EQ(clock.hz, 1000);
    EXPECT_EQ(clock.ticks, 1000u);
    EXPECT_EQ(sndserverdue(clock, 0), -1) << "a timer frequency of 0 runs nothing";
}

TEST(SoundServerClock, KeepsRunningPastTheDaysA32BitProductWouldLast) {
    // Five days at 100 Hz: ticks * 100 passes 2^32.
    SNDserverclock clock;
    clock.hz = 100;
    clock.ticks = 43'200'000;
    clock.steps = clock.ticks + 1;
    for (int i = 0; i < 10; ++i) {
        const int64_t due = sndserverdue(clock, 100);
        EXPECT_EQ(due, 1);
        clock.steps += uint64_t(due);
    }
}

TEST(SoundFlags, ResolutionKeepsOneFormatAndOneRate) {
    const uint32_t device = 0x0F | 0x200 | 0x800 | 0x2000 | SND_CAPS;
    struct Case {
        int32_t flags;
        uint32_t caps, resolved;
    } cases[] = {
        {-1, device, 0x808},
        {0x204, device, 0x204},
        {0x2001 | 0x200, device, 0x2001}, // 44,100 Hz before 11,025
        {0x3 | 0x2000, device, 0x2002},
        {0x100 | 0x8, device, 0}, // a rate the device lacks
        {0x800, device, 0},       // no format
        {0x20808, device, 0x808}, // the 3D mode never comes from a capability answer
        {0x20808, device | SND_3D_DIRECTSOUND, 0x20808},
        {-1, device | SND_3D_DIRECTSOUND, 0x808},
        {-1, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sndresolveflags(c.flags, c.caps), c.resolved) << std::hex << c.flags;
}

// ---- the frame with the window thread, the timer on the virtual clock --------------------------

std::atomic<int> barriers{0};
int32_t barrier(mainwinrec *, winhandle, uintptr_t, intptr_t *, intptr_t) {
    ++barriers;
    return 1;
}
constexpr uint32_t kBarrier = WINMSG_USER + 901;

// Returns once the window thread has handled everything sent so far.
void settle() {
    const int want = barriers.load() + 1;
    sendwinmessage(kBarrier, 0, 0, 0);
    for (int i = 0; i < 100000 && barriers.load() < want; ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

// A looped stereo tone for the mixer.
const std::vector<int16_t> &tone() {
    static const std::vector<int16_t> t = [] {
        std::vector<int16_t> v(2 * 4410);
        for (size_t i = 0; i < 4410; ++i) {
            v[2 * i] = int16_t(std::lround(9000 * std::sin(2 * M_PI * 441 * double(i) / 22050)));
            v[2 * i + 1] = int16_t(-v[2 * i] / 3);
        }
        return v;
    }();
    return t;
}

void playtone(int32_t voice) {
    sndlock();
    ASSERT_EQ(iSNDmixstart(voice, SNDFMT_S16, 0, 1, tone().data(), 4410, 0, 4409, 127, 100, 0x10000,
                           100, 0),
              0);
    sndunlock();
}

class SoundFrame : public SoundStarted {
protected:
    void SetUp() override {
        SoundStarted::SetUp();
        setwinmsghandler(kBarrier, barrier);
    }
    void TearDown() override {
        SNDrestore();
        setwinmsghandler(kBarrier, nullptr);
        SoundStarted::TearDown();
    }
};

TEST_F(SoundFrame, StartAnswersAsTheRulesSay) {
    EXPECT_EQ(SNDrestore(), SNDERR_NOTINIT) << "restore before init";
    graphicsinitialised = 0;
    EXPECT_EQ(SNDinit(-1, -1), SNDERR_TIMER);
    EXPECT_NE(std::string(snderrortext()).find("GRAPHICS MUST BE INITIALIZED"), std::string::npos);
    graphicsinitialised = 1;
    plat::soundtestemulated(true);
    iSNDdirectforgetcaps();
    EXPECT_EQ(SNDinit(-1, SND_DRIVER_DIRECTSOUND), SNDERR_NOTINIT);
    EXPECT_STREQ(snderrortext(), "SNDinit - SND_DRIVER_DIRECTSOUND IS NOT A VALID DRIVER.\n");
    plat::soundtestemulated(false);
    iSNDdirectforgetcaps();
    EXPECT_EQ(SNDinit(0x100 | 0x8, SND_DRIVER_WAVEOUT), SNDERR_ARGUMENT)
        << "a rate the device lacks";
    EXPECT_NE(std::string(snderrortext()).find("NO RATE FLAG WAS SET"), std::string::npos);
    EXPECT_EQ(snd.initialised.load(), 0);

    ASSERT_EQ(SNDinit(-1, -1), 0);
    EXPECT_EQ(snd.flags, 0x808u);
    EXPECT_EQ(snd.rate, 22050);
    EXPECT_EQ(snd.driver, SND_DRIVER_DIRECTSOUND) << "the device's own object: buffers";
    EXPECT_EQ(snd.mastervolume, 127);
    EXPECT_TRUE(iSNDdirectstate().started);
    EXPECT_EQ(SNDinit(0x201, SND_DRIVER_CAPTURE), 0) << "a second start changes nothing";
    EXPECT_EQ(snd.flags, 0x808u);
    EXPECT_EQ(snd.driver, SND_DRIVER_DIRECTSOUND);
    EXPECT_EQ(SNDrestore(), 0);
    EXPECT_FALSE(iSNDdirectstate().started);
    EXPECT_EQ(snd.initialised.load(), 0);
    EXPECT_EQ(SNDrestore(), SNDERR_NOTINIT);

    deinittimer();
    EXPECT_EQ(SNDinit(-1, -1), SNDERR_TIMER);
    EXPECT_STREQ(snderrortext(), "SNDinit - TIMER MUST BE INITIALIZED BEFORE SNDINIT.\n");
    inittimer(100);
}

// A machine without an output device: every start answers -10 (no usable driver, not a format
// the hardware lacks) and the program is told once, with the platform's reason, that it plays
// silent; once a device is there, sound starts.
TEST_F(SoundFrame, NoDeviceAnswersNotInitialisedAndSaysSoOnce) {
    plat::audiotestnodevice(true);
    iSNDdirectforgetcaps();
    const int32_t errors = snderrorcount.load();
    testing::internal::CaptureStderr();
    const int32_t first = SNDinit(-1, -1), second = SNDinit(-1, -1),
                  wave = SNDinit(-1, SND_DRIVER_WAVEOUT);
    const std::string said = testing::internal::GetCapturedStderr();
    plat::audiotestnodevice(false);
    EXPECT_EQ(first, SNDERR_NOTINIT);
    EXPECT_EQ(second, SNDERR_NOTINIT);
    EXPECT_EQ(wave, SNDERR_NOTINIT);
    EXPECT_EQ(snd.initialised.load(), 0);
    EXPECT_EQ(snd.driver, SND_DRIVER_NONE);
    EXPECT_EQ(snderrorcount.load(), errors) << "no format error: " << snderrortext();
    EXPECT_EQ(said, "sound: no audio output (no output device (the test control)); playing "
                    "without sound\n");
    iSNDdirectforgetcaps();
    ASSERT_EQ(SNDinit(-1, -1), 0);
    EXPECT_EQ(snd.driver, SND_DRIVER_DIRECTSOUND);
}

TEST_F(SoundFrame, ServerRunsAHundredStepsASecondFromTheTimer) {
    ASSERT_EQ(SNDinit(-1, SND_DRIVER_CAPTURE), 0);
    const uint64_t before = sndserverclock().steps;
    plat::advance(1000);
    const uint64_t steps = sndserverclock().steps - before;
    EXPECT_GE(steps, 100u);
    EXPECT_LE(steps, 102u);
    // The capture driver mixed its frames in every step.
    EXPECT_EQ(sndcapturetake().size(), size_t(sndserverclock().steps) * 224 * 4);
}

TEST_F(SoundFrame, APassThatFallsInsideTheLockRunsAtTheLastUnlock) {
    ASSERT_EQ(SNDinit(-1, SND_DRIVER_CAPTURE), 0);
    plat::advance(50);
    const uint64_t before = sndserverclock().steps;
    sndlock();
    sndlock();
    for (int i = 0; i < 3; ++i)
        iSNDserver(); // three timer passes find the lock held
    EXPECT_EQ(sndserverclock().steps, before);
    EXPECT_EQ(snd.pending.load(), 3u);
    sndunlock();
    EXPECT_EQ(sndserverclock().steps, before) << "still held once";
    sndunlock();
    EXPECT_EQ(snd.pending.load(), 0u);
    EXPECT_EQ(sndserverclock().steps, before + 3);
}

// The timer's pass leaves its work to the thread inside the lock, which inherits the pass's class
// (the real-time one, where the process may have it) until it has left and run the passes: an
// ordinary holder kept off the processor by a busy machine held the output up for over a second.
TEST_F(SoundFrame, TheHolderOfTheLockInheritsTheServersClassUntilItLeaves) {
    ASSERT_EQ(SNDinit(-1, SND_DRIVER_CAPTURE), 0);
    plat::advance(50);
    bool realtime = false;
    auto pass = [&] {
        std::thread([&] {
            realtime = plat::realtimethread();
            iSNDserver();
        }).join();
    };
    const uint64_t self = plat::threadid(plat::currentthread());
    ASSERT_FALSE(plat::realtimeclass(self));
    const uint64_t before = sndserverclock().steps;
    sndlock();
    sndlock();
    pass();
    EXPECT_EQ(snd.pending.load(), 1u);
    EXPECT_EQ(plat::realtimeclass(self), realtime) << "inside, a pass due";
    pass(); // raised once
    sndunlock();
    EXPECT_EQ(plat::realtimeclass(self), realtime) << "still inside";
    sndunlock();
    EXPECT_EQ(snd.pending.load(), 0u);
    EXPECT_EQ(sndserverclock().steps, before + 2) << "the passes ran at the last unlock";
    EXPECT_FALSE(plat::realtimeclass(self)) << "left: its own class again";
    // A hold that no pass met leaves the class alone.
    sndlock();
    EXPECT_FALSE(plat::realtimeclass(self));
    sndunlock();
    std::printf("the timer's class here: %s\n", realtime ? "real-time" : "ordinary");
}

// What the wave driver queued (and the capture device played) is the mixer's output: the
// same voices mixed by the capture driver give the same bytes.
TEST_F(SoundFrame, QueuedAudioIsTheMixersOutput) {
    ASSERT_EQ(SNDinit(-1, SND_DRIVER_WAVEOUT), 0);
    ASSERT_EQ(snd.driver, SND_DRIVER_WAVEOUT);
    const uint64_t under = plat::captureunderrunframes(); // counted since the process began
    playtone(3);
    plat::advance(2000);
    EXPECT_EQ(plat::captureunderrunframes(), under) << "the server kept the device fed";
    SNDrestore();
    const std::vector<uint8_t> played = plat::capturetake();
    EXPECT_GE(played.size(), size_t(22050) * 2 * 4 - 4 * 2048);

    ASSERT_EQ(SNDinit(-1, SND_DRIVER_CAPTURE), 0);
    playtone(3);
    plat::advance(2100);
    const std::vector<uint8_t> mixed = sndcapturetake();
    // Each driver had mixed some silence before the voice started: compare from the tone's
    // first sound on.
    auto sound = [](const std::vector<uint8_t> &v) {
        size_t i = 0;
        while (i + 4 <= v.size() && std::memcmp(v.data() + i, "\0\0\0\0", 4) == 0)
            i += 4;
        return std::vector<uint8_t>(v.begin() + long(i), v.end());
    };
    const std::vector<uint8_t> a = sound(played), b = sound(mixed);
    ASSERT_GT(a.size(), size_t(22050) * 4);
    ASSERT_GE(b.size(), a.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size()), 0);
    // And it is the tone: frame 1 of the sine is its first sound; frame 12 is near the peak.
    int16_t f[2];
    std::memcpy(f, a.data() + 11 * 4, 4);
    EXPECT_GT(f[0], 8000);
    EXPECT_LT(f[1], 0);
}

// What a driver mixed ahead is in the device's queue at once, so the device plays on through a
// late pump or server pass: the streaming buffer's frames up to its write cursor (the layer's
// write cursor is the driver's), the wave ring's blocks but the one held back and one that may
// have come back since the last pass.
TEST_F(SoundFrame, TheDeviceHoldsWhatEachDriverMixedAhead) {
    const uint64_t late = plat::soundlatelocks(); // counted since the process began
    ASSERT_EQ(SNDinit(-1, SND_DRIVER_DIRECTSOUND), 0);
    playtone(0);
    for (int i = 0; i < 30; ++i) {
        steps(1);
        plat::audiopump();
        const SNDdirectstate st = iSNDdirectstate();
        uint32_t play = 0, write = 0;
        ASSERT_EQ(plat::sbposition(st.stream, &play, &write), 0);
        if (i < 5) continue; // the first passes write over what the start had handed over
        EXPECT_EQ(write / 4, st.writecursor) << "pass " << i;
        EXPECT_GT(plat::audiopumpqueued(), plat::audiopumpahead()) << "pass " << i;
    }
    EXPECT_EQ(plat::soundlatelocks(), late);
    SNDrestore();

    ASSERT_EQ(SNDinit(-1, SND_DRIVER_WAVEOUT), 0);
    playtone(0);
    steps(50);
    plat::audiopump();
    const SNDwaveoutstate w = iSNDwaveoutstate();
    ASSERT_GE(w.count, 3);
    EXPECT_GE(plat::audiopumpqueued(), uint32_t((w.count - 3) * w.bufferframes));
}

TEST_F(SoundFrame, TheWavSettingRecordsWhatWouldPlayIntoAFile) {
    const std::string path = testing::TempDir() + "sndserver_take.wav";
    ::setenv("VARNOBY_SOUND_WAV", path.c_str(), 1);
    // The wave driver is asked for; the setting puts the capture driver in its place.
    const int32_t started = SNDinit(-1, SND_DRIVER_WAVEOUT);
    ::unsetenv("VARNOBY_SOUND_WAV");
    ASSERT_EQ(started, 0);
    EXPECT_EQ(sndcaptureframes, 224); // 22,050 Hz: a hundredth of a second, rounded up to 16
    playtone(3);
    plat::advance(1000);
    ::setenv("VARNOBY_SOUND_WAV", path.c_str(), 1);
    ASSERT_EQ(SNDrestore(), 0);
    ::unsetenv("VARNOBY_SOUND_WAV");
    sndcaptureframes = 224;

    std::FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> file(1 << 20);
    file.resize(std::fread(file.data(), 1, file.size(), f));
    std::fclose(f);
    std::remove(path.c_str());
    ASSERT_GT(file.size(), 44u);
    auto le32 = [&](size_t at) {
        return uint32_t(file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
                        uint32_t(file[at + 3]) << 24);
    };
    auto le16 = [&](size_t at) { return uint32_t(file[at] | file[at + 1] << 8); };
    EXPECT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(file.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(le32(4), file.size() - 8);
    EXPECT_EQ(le16(20), 1u);
    EXPECT_EQ(le16(22), 2u);
    EXPECT_EQ(le32(24), 22050u);
    EXPECT_EQ(le16(32), 4u);
    EXPECT_EQ(le16(34), 16u);
    EXPECT_EQ(std::memcmp(file.data() + 36, "data", 4), 0);
    EXPECT_EQ(le32(40), file.size() - 44);
    // About a second of it, and the tone is in it.
    EXPECT_NEAR(double(file.size() - 44) / 4, 22400, 2000);
    int16_t peak = 0;
    for (size_t i = 44; i + 2 <= file.size(); i += 4) {
        int16_t v;
        std::memcpy(&v, file.data() + i, 2);
        peak = std::max(peak, v);
    }
    EXPECT_GT(peak, 8000);
}

TEST_F(SoundFrame, FocusStopsAndRestartsTheDriver) {
    ASSERT_EQ(SNDinit(-1, -1), 0);
    ASSERT_TRUE(iSNDdirectstate().started);
    plat::WindowEvent e;
    e.type = plat::EventType::Focus;
    e.down = false;
    plat::headlesspush(e);
    settle();
    EXPECT_FALSE(iSNDdirectstate().started);
    e.down = true;
    plat::headlesspush(e);
    settle();
    EXPECT_TRUE(iSNDdirectstate().started);
}

// The program's own device through SDL (SDL's dummy driver under ./test), through each
// driver: SDL takes the frames, so the streaming buffer's play cursor and the wave ring move.
TEST_F(SoundFrame, BothDriversPlayThroughSdl) {
    plat::setaudiobackend(plat::AudioBackend::Sdl);
    if (!plat::audioavailable()) GTEST_SKIP() << "no SDL audio driver";
    ASSERT_EQ(SNDinit(-1, SND_DRIVER_DIRECTSOUND), 0);
    EXPECT_TRUE(plat::audioisopen());
    playtone(0);
    const uint32_t from = iSNDdirectstate().writecursor;
    bool moved = false;
    for (int i = 0; i < 400 && !moved; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        plat::advance(10);
        moved = iSNDdirectstate().writecursor != from;
    }
    EXPECT_TRUE(moved) << "the play cursor followed what SDL took";
    EXPECT_EQ(SNDrestore(), 0);

    ASSERT_EQ(SNDinit(-1, SND_DRIVER_WAVEOUT), 0);
    const uint64_t back = plat::wavedonecount();
    for (int i = 0; i < 400 && plat::wavedonecount() < back + 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        plat::advance(10);
    }
    EXPECT_GE(plat::wavedonecount(), back + 3) << "SDL played the ring's blocks";
    EXPECT_EQ(SNDrestore(), 0);
}

// Two threads at the lock: the game's calls and the timer's passes.
TEST_F(SoundFrame, LockUnderTwoThreads) {
    ASSERT_EQ(SNDinit(-1, SND_DRIVER_CAPTURE), 0);
    std::atomic<bool> go{false};
    int64_t guarded = 0;
    std::thread game([&] {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < 20000; ++i) {
            sndlock();
            sndlock();
            ++guarded;
            sndunlock();
            sndunlock();
        }
    });
    std::thread timer([&] {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < 20000; ++i)
            iSNDserver();
    });
    go = true;
    game.join();
    timer.join();
    EXPECT_EQ(guarded, 20000);
    EXPECT_EQ(snd.nesting.load(), 0);
    EXPECT_EQ(snd.busy.load(), 0);
    // Passes left pending when the last unlock had already looked run at the next one.
    sndlock();
    sndunlock();
    EXPECT_EQ(snd.pending.load(), 0u);
    EXPECT_GT(sndserverclock().steps, 0u);
}

// ---- start and stop against the timer's passes, on the real clock -------------------------------

// The program's own set-up: the real timer thread runs the server while the window thread
// starts and stops sound.
class SoundStopSoak : public SoundStarted {
protected:
    SoundStopSoak() : SoundStarted(false) {}

    // Rounds of a start, sixteen looping voices, a wait of up to `wait` microseconds while the
    // timer's passes mix them into the driver's buffers, and a stop. A stop that let a pass run
    // on would have the pass write into memory the stop freed (the sanitizer build reports it).
    static void soak(int32_t choice, int32_t driver, int rounds, uint32_t wait) {
        std::mt19937 random(111);
        int served = 0;
        for (int r = 0; r < rounds; ++r) {
            ASSERT_EQ(SNDinit(-1, choice), 0) << "round " << r;
            ASSERT_EQ(snd.driver, driver);
            for (int32_t v = 0; v < 16; ++v)
                playtone(v);
            sndlock();
            const uint64_t from = sndserverclock().steps;
            sndunlock();
            std::this_thread::sleep_for(std::chrono::microseconds(random() % (wait + 1)));
            sndlock();
            if (sndserverclock().steps > from) ++served;
            sndunlock();
            ASSERT_EQ(SNDrestore(), 0) << "round " << r;
            ASSERT_EQ(snd.initialised.load(), 0);
        }
        // A short wait may end before the next tick (and a loaded machine delays ticks), but
        // the passes must have met the stops in many rounds for the rounds to prove anything.
        EXPECT_GT(served, rounds / 3) << "rounds in which the timer's passes ran";
    }
};

// The buffer is written at every pass: stops land anywhere in a tick's period.
TEST_F(SoundStopSoak, StreamingBufferDriver) {
    soak(-1, SND_DRIVER_DIRECTSOUND, 2000, 10000);
}

// The ring is written again only once two blocks have come back played (a block is 12 ms
// here, and the start first measures the device): longer waits.
TEST_F(SoundStopSoak, WaveDriver) {
    soak(SND_DRIVER_WAVEOUT, SND_DRIVER_WAVEOUT, 500, 40000);
}

} // namespace
