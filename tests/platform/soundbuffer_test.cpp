/*
 * Checks sound buffers and the wave device against the bytes they put out, with no real device and
 * no real time. The capture backend collects the output, the virtual clock moves when a test calls
 * advance, and capturetake hands over what was collected and empties it. A test therefore queues
 * its sound, clears the capture, advances, and compares samples and positions. Clock and backend
 * are settings shared by the process, so they are put back at the end.
 */
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/soundbuffer.h"
#include "platform/wavedevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Gives a test a sound object at the priority level, on the virtual clock and the capture backend.
class SoundLayers : public ::testing::Test {
protected:
    void SetUp() override {
        plat::usevirtualclock(true);
        plat::setaudiobackend(plat::AudioBackend::Capture);
        plat::capturetake();
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // the object for null.
        ASSERT_EQ(plat::soundcreate(&object), 0);
        ASSERT_EQ(plat::soundcooperate(object, 0, plat::SOUNDLEVEL_PRIORITY), 0);
    }
    void TearDown() override {
        if (object) plat::soundrelease(object);
        plat::setaudiobackend(plat::AudioBackend::Sdl);
        plat::usevirtualclock(false);
    }
    plat::SoundObject *object = nullptr;
};

// A lock that runs past the end gives the rest from the start as its second region.
TEST_F(SoundLayers, LocksWrapIntoASecondRegion) {
    const plat::SoundFormat f{2, 22050, 16};
    plat::SoundBufferDesc desc;
    desc.bytes = 4000;
    desc.format = &f;
    plat::SoundBuffer *b = nullptr;
    ASSERT_EQ(plat::soundcreatebuffer(object, desc, &b), 0);
    // Expected region sizes for a 4000-byte buffer: 800 bytes from 3600 reach the end after 400,
    // and the other 400 start at 0. An offset equal to the size, a length above it and a length of
    // zero are refused.
    struct Case {
        uint32_t offset, bytes, first, second;
        int32_t result;
    } cases[] = {
        {0, 4000, 4000, 0, 0},
        {1000, 400, 400, 0, 0},
        {3600, 800, 400, 400, 0},
        {3996, 8, 4, 4, 0},
        {4000, 4, 0, 0, plat::SOUNDERR_ARGUMENT},
        {0, 4004, 0, 0, plat::SOUNDERR_ARGUMENT},
        {0, 0, 0, 0, plat::SOUNDERR_ARGUMENT},
    };
    for (const Case &c : cases) {
        void *p = nullptr, *p2 = nullptr;
        uint32_t n = 0, n2 = 0;
        EXPECT_EQ(plat::sblock(b, c.offset, c.bytes, &p, &n, &p2, &n2), c.result) << c.offset;
        EXPECT_EQ(n, c.first) << c.offset;
        EXPECT_EQ(n2, c.second) << c.offset;
        if (c.second) {
            // The second region begins at the buffer's start, so the distance between the two
            // pointers is the lock's offset.
            EXPECT_EQ(static_cast<uint8_t *>(p) - static_cast<uint8_t *>(p2), int(c.offset));
        }
        if (c.result == 0) {
            EXPECT_EQ(plat::sbunlock(b, p, n, p2, n2), 0);
        }
    }
    // The primary is written only at the write-primary level.
    plat::SoundBufferDesc pd;
    pd.flags = plat::SOUNDBUF_PRIMARY;
    plat::SoundBuffer *primary = nullptr;
    ASSERT_EQ(plat::soundcreatebuffer(object, pd, &primary), 0);
    void *p, *p2;
    uint32_t n, n2;
    EXPECT_EQ(plat::sblock(primary, 0, 16, &p, &n, &p2, &n2), plat::SOUNDERR_LEVEL);
    ASSERT_EQ(plat::soundcooperate(object, 0, plat::SOUNDLEVEL_WRITEPRIMARY), 0);
    EXPECT_EQ(plat::sblock(primary, 0, 16, &p, &n, &p2, &n2), 0);
    // Lost: refused until restored.
    plat::soundtestlose();
    EXPECT_EQ(plat::sblock(b, 0, 4, &p, &n, &p2, &n2), plat::SOUNDERR_LOST);
    EXPECT_EQ(plat::sbplay(b, false), plat::SOUNDERR_LOST);
    EXPECT_EQ(plat::sbrestore(b), 0);
    EXPECT_EQ(plat::sblock(b, 0, 4, &p, &n, &p2, &n2), 0);
}

// The primary in write-primary mode goes out as it stands: the device plays its bytes, in
// order and around the ring, and the play cursor follows what the device took.
TEST_F(SoundLayers, WritePrimaryPlaysItsBytesAroundTheRing) {
    ASSERT_EQ(plat::soundcooperate(object, 0, plat::SOUNDLEVEL_WRITEPRIMARY), 0);
    // Sets the ring's length for the primary created next; it goes back to 0 once that buffer
    // exists. In mono 16-bit a frame is 2 bytes, so 1024 frames are the 2048 bytes locked below.
    plat::soundtestprimaryframes(1024);
    plat::SoundBufferDesc pd;
    pd.flags = plat::SOUNDBUF_PRIMARY;
    plat::SoundBuffer *primary = nullptr;
    ASSERT_EQ(plat::soundcreatebuffer(object, pd, &primary), 0);
    plat::soundtestprimaryframes(0);
    ASSERT_EQ(plat::sbsetformat(primary, {1, 22050, 16}), 0);
    void *p, *p2;
    uint32_t n, n2;
    ASSERT_EQ(plat::sblock(primary, 0, 2048, &p, &n, &p2, &n2), 0);
    // Frame i holds the value i, so a sample that is skipped, repeated or out of order shows up by
    // its value.
    for (uint32_t i = 0; i < 1024; ++i) {
        const int16_t v = int16_t(i);
        std::memcpy(static_cast<uint8_t *>(p) + 2 * i, &v, 2);
    }
    plat::sbunlock(primary, p, n, p2, n2);
    ASSERT_EQ(plat::sbplay(primary, true), 0);
    plat::capturetake();
    plat::advance(100); // 2,205 frames: twice round the ring and more
    uint32_t play = 0, write = 0;
    ASSERT_EQ(plat::sbposition(primary, &play, &write), 0);
    const std::vector<uint8_t> heard = plat::capturetake();
    ASSERT_GE(heard.size(), size_t(2 * 2200));
    for (size_t i = 0; i < heard.size() / 2; ++i) {
        int16_t v;
        std::memcpy(&v, heard.data() + 2 * i, 2);
        ASSERT_EQ(v, int16_t(i % 1024)) << i;
    }
    // Cursors are in bytes, hence the halving. If all 2,205 frames were heard, the cursor stands
    // at frame 2205 - 2 * 1024 = 157.
    EXPECT_EQ(play / 2, uint32_t(heard.size() / 2 % 1024)) << "the play cursor is what was played";
    // Adding 1024 keeps the unsigned difference from going below zero when the write cursor has
    // wrapped: write 10 and play 1000 give 34 frames, which must equal what is queued.
    EXPECT_EQ((write / 2 + 1024 - play / 2) % 1024, plat::audiopumpqueued());
}

// A block with both loop flags plays its loops; every block comes back once, in order, and the
// position moves in whole periods.
TEST(WaveDevice, BlocksComeBackInOrderAfterTheirLoops) {
    plat::usevirtualclock(true);
    plat::setaudiobackend(plat::AudioBackend::Capture);
    // Static, so that the callback can reach it without a capture; cleared because a repeated run
    // would find the old entries.
    static std::vector<uintptr_t> back;
    back.clear();
    auto callback = [](plat::WaveDevice *, uint32_t message, uintptr_t, uintptr_t header,
                       uintptr_t) {
        if (message == plat::WAVEMSG_DONE)
            back.push_back(reinterpret_cast<plat::WaveHeader *>(header)->user);
    };
    plat::WaveDevice *d = nullptr;
    ASSERT_EQ(plat::waveopen(&d, {1, 22050, 16}, callback, 0), 0);
    // The device is given pointers to these samples and to the headers, so they have to stay alive
    // until the blocks are back.
    std::vector<int16_t> a(300, 1000), b(200, -1000);
    plat::WaveHeader ha, hb;
    ha.data = a.data();
    ha.bytes = 600;
    ha.user = 1;
    ha.flags = plat::WAVEHDR_BEGINLOOP | plat::WAVEHDR_ENDLOOP;
    // Counts all turns, the first included: 3 * 300 + 200 makes 1,100 frames, or 2,200 bytes.
    ha.loops = 3;
    hb.data = b.data();
    hb.bytes = 400;
    hb.user = 2;
    EXPECT_EQ(plat::wavewrite(d, &ha), plat::WAVEERR_UNPREPARED);
    ASSERT_EQ(plat::waveprepare(d, &ha), 0);
    ASSERT_EQ(plat::waveprepare(d, &hb), 0);
    plat::capturetake();
    ASSERT_EQ(plat::wavewrite(d, &ha), 0);
    // Virtual time has not moved since the first write, so the block is still queued.
    EXPECT_EQ(plat::wavewrite(d, &ha), plat::WAVEERR_STILLPLAYING);
    ASSERT_EQ(plat::wavewrite(d, &hb), 0);
    plat::advance(60); // 1,323 frames: more than the 1,100 written
    EXPECT_EQ(back, (std::vector<uintptr_t>{1, 2}));
    uint32_t pos = 0;
    ASSERT_EQ(plat::waveposition(d, &pos), 0);
    EXPECT_EQ(pos % plat::audioperiod(), 0u);
    // The integer division rounds down to whole periods: with a period of 256 frames, 1,100 would
    // give 1,024.
    EXPECT_EQ(pos, 1100 / plat::audioperiod() * plat::audioperiod());
    const std::vector<uint8_t> heard = plat::capturetake();
    ASSERT_EQ(heard.size(), 2200u);
    int16_t v;
    // Frame 899 ends the third turn and frame 900 begins the second block, so a turn too many or
    // too few fails here.
    std::memcpy(&v, heard.data() + 2 * 899, 2);
    EXPECT_EQ(v, 1000) << "three turns of the first block";
    std::memcpy(&v, heard.data() + 2 * 900, 2);
    EXPECT_EQ(v, -1000);
    EXPECT_EQ(plat::waveclose(d), 0);
    plat::setaudiobackend(plat::AudioBackend::Sdl);
    plat::usevirtualclock(false);
}

} // namespace
