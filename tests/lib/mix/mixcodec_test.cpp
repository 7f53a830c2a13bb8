/*
 * Checks the plain 8-bit and 16-bit PCM codecs in one-shot, looping and stream form, for the
 * integer and the float set. A test installs a set into the shared table, opens a slot and then
 * reads through the function pointers it gets back. Ramp sources make a sample's value tell which
 * frame it came from. A read may leave the caller's buffer alone and point into the source
 * instead, so results are taken through the out pointer.
 */
#include "lib/mix/mixcodec.h"

#include "codecfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace {

// Clearing the table first lets the slot test tell the slots these installers fill from those they
// leave alone.
void install(bool integerset) {
    std::fill(std::begin(sndcodectable), std::end(sndcodectable), nullptr);
    iSNDinstallpcm8(integerset);
    iSNDinstallpcm16(integerset);
}

// The ramp starts at 1, so a 0 in the output can only be padding. Values fit a signed byte up to n
// = 127.
std::vector<int8_t> ramp8(int n) {
    std::vector<int8_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = int8_t(i + 1);
    return v;
}

} // namespace

TEST(MixCodec, InstallersFillOnlyThePlainSlots) {
    for (bool integerset : {true, false}) {
        install(integerset);
        for (int slot = 0; slot < SNDCODECSLOTS; ++slot)
            EXPECT_EQ(sndcodectable[slot] != nullptr, slot < 12) << slot;
    }
}

TEST(MixCodec, OneShotOfHundredFramesInRequestsOfSixtyFour) {
    const std::vector<int8_t> data = ramp8(100);
    for (bool integerset : {true, false}) {
        install(integerset);
        Opened o = open(SNDCODEC_PCM_M8, data.data(), 100);
        alignas(16) float buffer[64];
        const void *out = buffer;
        ASSERT_EQ(o.read(o.state, 64, &out), 0);
        if (integerset) {
            EXPECT_EQ(out, data.data()) << "a run inside the data is answered by pointer";
        } else {
            EXPECT_EQ(out, buffer);
            // A byte becomes the high byte of a 16-bit value: frame 0 holds 1 and reads as 256,
            // frame 63 holds 64 and reads as 16384.
            EXPECT_EQ(buffer[0], 256.0f);
            EXPECT_EQ(buffer[63], 64 * 256.0f);
        }
        out = buffer;
        ASSERT_EQ(o.read(o.state, 64, &out), 0);
        ASSERT_EQ(out, buffer);
        // Only 36 of the 100 frames are left after the first 64, so this run cannot be answered by
        // pointer: it is copied, starting at value 65, and the other 28 frames are zeros.
        for (int i = 0; i < 64; ++i) {
            const float got =
                integerset ? float(reinterpret_cast<int8_t *>(buffer)[i]) : buffer[i] / 256.0f;
            EXPECT_EQ(got, i < 36 ? float(65 + i) : 0.0f) << i;
        }
        out = buffer;
        EXPECT_EQ(o.read(o.state, 64, &out), -1);
        // The position counts requested frames, padding included, so it passes the length of 100.
        // The failed third read does not move it.
        EXPECT_EQ(o.pos(o.state), 128);
    }
}

TEST(MixCodec, LoopPlaysToItsEndThenFromItsStart) {
    std::vector<int16_t> data(40);
    std::iota(data.begin(), data.end(), int16_t(0));
    for (bool integerset : {true, false}) {
        install(integerset);
        Opened o = open(SNDCODEC_PCM_M16 + 1, data.data(), 40, 10, 19);
        // A looping codec has no position function, so callers must check pos before using it.
        EXPECT_EQ(o.pos, nullptr);
        std::vector<int> got;
        // The third request covers outputs 14 to 20 and wraps inside: output 19 is frame 19,
        // output 20 is frame 10. The fourth ends exactly on the loop end, output 29, so the fifth
        // has to start at frame 10.
        for (int request : {7, 7, 7, 9, 5}) {
            alignas(16) float buffer[16];
            const void *out = buffer;
            ASSERT_EQ(o.read(o.state, request, &out), 0);
            for (int i = 0; i < request; ++i)
                got.push_back(integerset ? static_cast<const int16_t *>(out)[i]
                                         : int(static_cast<const float *>(out)[i]));
        }
        std::vector<int> want;
        for (int i = 0; i < 20; ++i)
            want.push_back(i);
        while (want.size() < got.size())
            for (int i = 10; i < 20 && want.size() < got.size(); ++i)
                want.push_back(i);
        EXPECT_EQ(got, want);
    }
}

TEST(MixCodec, IntegerLoopCopiesARunThatEndsOnTheLoopEnd) {
    std::vector<int16_t> data(40);
    std::iota(data.begin(), data.end(), int16_t(0));
    install(true);
    Opened o = open(SNDCODEC_PCM_M16 + 1, data.data(), 40, 10, 19);
    alignas(16) int16_t buffer[32];
    const void *out = buffer;
    ASSERT_EQ(o.read(o.state, 19, &out), 0); // frames 0..18 end before the loop end
    EXPECT_EQ(out, data.data());
    out = buffer;
    ASSERT_EQ(o.read(o.state, 1, &out), 0); // frame 19 is the loop end itself: copied
    EXPECT_EQ(out, buffer);
    EXPECT_EQ(buffer[0], 19);
    out = buffer;
    ASSERT_EQ(o.read(o.state, 1, &out), 0); // and the position wrapped at once
    // Read through out and not buffer: this run may be answered by pointer, and then buffer would
    // still hold the 19 from before.
    EXPECT_EQ(static_cast<const int16_t *>(out)[0], 10);
}

TEST(MixCodec, FloatSetScalesBytesByTheTable) {
    install(false);
    // The index is the raw byte and the entry is its signed value times 256: 0x80 is -128 and
    // gives -32768, 0x7F is 127 and gives 32512.
    EXPECT_EQ(sndbytetofloat[0x80], -32768.0f);
    EXPECT_EQ(sndbytetofloat[0x7F], 32512.0f);
    EXPECT_EQ(sndbytetofloat[0xFF], -256.0f);
    EXPECT_EQ(sndbytetofloat[0x00], 0.0f);
    // Stereo 16-bit gives left then right, unscaled.
    const int16_t data[4] = {-32768, 32767, 5, -6};
    // The length is in frames, so four stereo samples count as 2.
    Opened o = open(SNDCODEC_PCM_S16, data, 2);
    float buffer[4];
    const void *out = buffer;
    ASSERT_EQ(o.read(o.state, 2, &out), 0);
    EXPECT_EQ(buffer[0], -32768.0f);
    EXPECT_EQ(buffer[1], 32767.0f);
    EXPECT_EQ(buffer[2], 5.0f);
    EXPECT_EQ(buffer[3], -6.0f);
}

namespace {

// A stream of blocks handed out one by one; an empty entry is an underrun, and the end of
// the list ends the stream.
struct ScriptedStream {
    std::vector<std::vector<int16_t>> blocks;
    size_t next = 0;
    int calls = 0;
} script;

// Three answers are possible: 1 for an underrun, 0 with a block for data, and 0 with a null block
// for the end.
int32_t scriptedhook(const uint8_t **block, int32_t *available) {
    ++script.calls;
    if (script.next >= script.blocks.size()) {
        *block = nullptr;
        *available = 0;
        return 0;
    }
    // The cursor moves on before the empty check, so an empty entry causes one underrun and the
    // next call gets the block after it. The codec is given a pointer into the script, which must
    // not change while the stream plays.
    const std::vector<int16_t> &b = script.blocks[script.next++];
    if (b.empty()) return 1;
    *block = reinterpret_cast<const uint8_t *>(b.data());
    *available = int32_t(b.size());
    return 0;
}

} // namespace

TEST(MixCodec, StreamPlaysSilenceThroughAnUnderrunAndEndsWhenTheHookSaysSo) {
    for (bool integerset : {true, false}) {
        install(integerset);
        // Resets the cursor too; otherwise the second set would start at the end of the list.
        script = {};
        script.blocks = {{1, 2, 3}, {}, {4, 5, 6, 7, 8}};
        iSNDstreambufferhook = scriptedhook;
        Opened o = open(SNDCODEC_PCM_M16 + 2, nullptr, 0);
        std::vector<int> got;
        // The first request leaves frame 3 in its block. The second plays it, meets the underrun
        // and fills its other three frames with zeros, and only the third asks for the next block.
        for (int request : {2, 4, 4, 4, 4}) {
            alignas(16) float buffer[8];
            const void *out = buffer;
            const int32_t r = o.read(o.state, request, &out);
            // An ended read adds a single -1 whatever its size, which sets it apart from the zeros
            // of silence.
            if (r < 0) {
                got.push_back(-1);
                continue;
            }
            for (int i = 0; i < request; ++i)
                got.push_back(integerset ? static_cast<const int16_t *>(out)[i]
                                         : int(static_cast<const float *>(out)[i]));
        }
        // 1 2 | 3 then the underrun: silence | 4 5 6 7 | 8 then the end: silence | ended
        const std::vector<int> want = {1, 2, 3, 0, 0, 0, 4, 5, 6, 7, 8, 0, 0, 0, -1};
        EXPECT_EQ(got, want) << (integerset ? "integer" : "float");
        iSNDstreambufferhook = nullptr;
    }
}
