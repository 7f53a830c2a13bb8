#include "lib/snd/sndstream.h"

#include "lib/mix/adpcm.h"
#include "lib/mix/sndlog.h"
#include "lib/snd/sndchan.h"
#include "lib/snd/snddriver.h"
#include "lib/sys/bytes.h"
#include "lib/sys/memory.h"
#include "lib/sys/stream.h"
#include "mkdata/asfwriter.h"
#include "mkdata/streamwriter.h"
#include "soundfixture.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

// ThreadSanitizer: SoundStreams.NonLoopingStreamPlaysItsDataAndEnds

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<int16_t> tune(double seconds) {
    return composemusic(7, seconds, false);
}

// What the stream's data decodes to (IMA stereo, each chunk from its own head).
std::vector<int16_t> decoded(const Bytes &file) {
    std::vector<StreamChunk> chunks;
    EXPECT_TRUE(readstreamchunks(file, &chunks));
    std::vector<int16_t> out;
    for (const StreamChunk &c : chunks) {
        if (c.tag != "SCDl") continue;
        const int32_t frames = int32_t(getle32(c.payload.data()));
        SNDimachannel st[2];
        for (int k = 0; k < 2; ++k) {
            st[k].predictor = int16_t(getle16(&c.payload[4 + 4 * size_t(k)]));
            st[k].index = int16_t(getle16(&c.payload[6 + 4 * size_t(k)]));
        }
        std::vector<int16_t> v(size_t(frames) * 2);
        sndimadecode(&c.payload[12], 2, 0, frames, st, v.data());
        out.insert(out.end(), v.begin(), v.end());
    }
    return out;
}

class SoundStreams : public SoundStarted {
protected:
    void SetUp() override {
        SoundStarted::SetUp();
        ASSERT_GT(initmemmansize(400, 16 << 20), 0);
        dir = std::filesystem::temp_directory_path() /
              ("sndstream" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        sndmixintegerset = false; // full level plays the data exactly
        ASSERT_EQ(SNDinit(-1, SND_DRIVER_CAPTURE), 0);
        reader = opencdstream(64 << 10, 8 << 10, 0, 1);
        ASSERT_NE(reader, nullptr);
    }
    void TearDown() override {
        SNDstreamrestore();
        SNDrestore();
        if (reader) delstream(reader);
        restorememman();
        std::filesystem::remove_all(dir);
        SoundStarted::TearDown();
    }
    std::string file(const std::string &name, const Bytes &bytes) {
        const std::string path = (dir / name).string();
        EXPECT_TRUE(savestreamfile(path, bytes));
        return path;
    }
    // Moves time a server step at a time, letting the reader thread and the service run.
    // Each step the reader is given the time a disk would have: until it waits for room in the
    // ring or has nothing left to read (at most 200 ms), so a loaded machine cannot starve the
    // voice between two steps of the virtual clock.
    void run(int32_t steps, int32_t handle = -1) {
        for (int32_t i = 0; i < steps; ++i) {
            plat::advance(10);
            systemtask(0);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            for (int32_t w = 0; w < 2000 && !streamreaderwaiting(reader) && !streamidle(); ++w)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            if (handle >= 0 && SNDfinished(handle) == 1) return;
        }
    }
    // The captured frames from the first sound on.
    static std::vector<int16_t> heard() {
        const Bytes b = sndcapturetake();
        std::vector<int16_t> v(b.size() / 2);
        std::memcpy(v.data(), b.data(), v.size() * 2);
        size_t i = 0;
        while (i + 1 < v.size() && v[i] == 0 && v[i + 1] == 0)
            i += 2;
        return std::vector<int16_t>(v.begin() + long(i), v.end());
    }
    std::filesystem::path dir;
    cdstream *reader = nullptr;
};

} // namespace

TEST_F(SoundStreams, InitChecksItsArguments) {
    const std::string path = file("a.asf", writeasf(tune(1).data(), 22050, AsfOptions{}));
    purgestartstreamcode13(reader, path.c_str());
    EXPECT_EQ(SNDstreaminit(reader, 5, 100, 1023, 0), SNDERR_ARGUMENT);
    EXPECT_NE(std::string(snderrortext()).find("1023 IS TOO SMALL"), std::string::npos);
    EXPECT_EQ(SNDstreaminit(reader, 0, 100, 1024, 0), SNDERR_ARGUMENT);
    EXPECT_GE(SNDstreaminit(reader, 5, 100, 1024, 0), 1);
    EXPECT_EQ(SNDstreaminit(reader, 5, 100, 1024, 0), SNDERR_TIMER);
    EXPECT_NE(std::string(snderrortext()).find("ALREADY INITED"), std::string::npos);
    EXPECT_EQ(SNDstreamrestore(), 0);
    EXPECT_EQ(SNDstreamrestore(), SNDERR_NOSTREAM);
}

TEST_F(SoundStreams, NonLoopingStreamPlaysItsDataAndEnds) {
    const std::vector<int16_t> music = tune(3);
    const Bytes asf = writeasf(music.data(), int64_t(music.size() / 2), AsfOptions{});
    const std::string path = file("b.asf", asf);
    purgestartstreamcode13(reader, path.c_str());
    EXPECT_EQ(SNDstreaminit(reader, 30, 500, 64 << 10, 0), 30);
    const int32_t h = SNDstreamstart(15, 127);
    ASSERT_GE(h, 0) << snderrortext();
    EXPECT_EQ(SNDstreambuftime(), 2000) << "30 chunks at 15 a second";
    sndcapturetake();
    run(600, h);
    EXPECT_EQ(SNDfinished(h), 1) << "the voice ended after the data";
    EXPECT_EQ(SNDstreamendcount(), 1);
    const std::vector<int16_t> got = heard(), want = decoded(asf);
    ASSERT_GE(got.size(), want.size() - 2);
    // Every frame of the data played, in order, before the voice ended (the first frame of
    // the tune is silence and was skipped with the leading silence).
    size_t first = 0;
    while (first + 1 < want.size() && want[first] == 0 && want[first + 1] == 0)
        first += 2;
    const size_t n = want.size() - first;
    EXPECT_EQ(std::memcmp(got.data(), want.data() + first, n * 2), 0);
}

TEST_F(SoundStreams, LoopIsGapless) {
    const std::vector<int16_t> music = tune(1.2);
    AsfOptions o;
    o.loop = true;
    const Bytes asf = writeasf(music.data(), int64_t(music.size() / 2), o);
    const std::string path = file("c.asf", asf);
    purgestartstreamcode13(reader, path.c_str());
    EXPECT_GE(SNDstreaminit(reader, 10, 500, 64 << 10, 1), 10);
    const int32_t h = SNDstreamstart(15, 127);
    ASSERT_GE(h, 0);
    sndcapturetake();
    run(300);
    EXPECT_EQ(SNDfinished(h), 0) << "a looping stream goes on";
    EXPECT_GE(SNDstreamendcount(), 2);
    const std::vector<int16_t> got = heard(), pass = decoded(asf);
    size_t first = 0;
    while (first + 1 < pass.size() && pass[first] == 0 && pass[first + 1] == 0)
        first += 2;
    // The captured sound is the pass, then the pass again, sample for sample.
    ASSERT_GE(got.size(), 2 * pass.size());
    const size_t tail = pass.size() - first;
    EXPECT_EQ(std::memcmp(got.data(), pass.data() + first, tail * 2), 0);
    EXPECT_EQ(std::memcmp(got.data() + tail, pass.data(), pass.size() * 2), 0);
}

// The buffer hook when the stream runs dry: the last chunk once, then silence; when data
// comes the silenced chunk and the new one follow; the end of data ends the voice.
TEST_F(SoundStreams, UnderrunSequence) {
    AsfOptions o;
    o.compression = 0;
    o.channels = 1;
    std::vector<int16_t> ramp(3 * 1470);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = int16_t(i % 1000 + 1);
    const Bytes asf = writeasf(ramp.data(), int64_t(ramp.size()), o);
    std::vector<StreamChunk> chunks;
    ASSERT_TRUE(readstreamchunks(asf, &chunks));
    // Whole chunks (head and payload) as the reader would hand them out.
    std::vector<Bytes> raw;
    for (const StreamChunk &c : chunks) {
        Bytes b(8 + c.payload.size());
        std::memcpy(b.data(), c.tag.data(), 4);
        putle32(b.data() + 4, uint32_t(b.size()));
        if (!c.payload.empty()) std::memcpy(b.data() + 8, c.payload.data(), c.payload.size());
        raw.push_back(b);
    }
    ASSERT_EQ(raw.size(), 6u); // SCHl SCCl SCDl SCDl SCDl SCEl (no loop)
    // A streamer with no reader: chunks are fed by hand.
    sndlock();
    EXPECT_EQ(iSNDstreamchunk(raw[0].data()), 1);
    EXPECT_EQ(iSNDstreamchunk(raw[1].data()), 2);
    EXPECT_EQ(iSNDstreamchunk(raw[2].data()), 3);
    EXPECT_EQ(iSNDstreamchunk(raw[3].data()), 3);
    const uint8_t *block = nullptr;
    int32_t frames = 0;
    EXPECT_EQ(iSNDstreambuffer(&block, &frames), 0);
    EXPECT_EQ(block, raw[2].data() + 12);
    EXPECT_EQ(frames, 1470);
    EXPECT_EQ(iSNDstreambuffer(&block, &frames), 0) << "the last chunk, once";
    EXPECT_EQ(block, raw[3].data() + 12);
    EXPECT_EQ(sndstreamstate().underrun, 1);
    EXPECT_EQ(iSNDstreambuffer(&block, &frames), 1) << "then silence";
    EXPECT_NE(block, raw[3].data() + 12);
    EXPECT_EQ(getle16(block), 0);
    EXPECT_EQ(iSNDstreambuffer(&block, &frames), 1);
    EXPECT_EQ(sndstreamstate().underrun, 2);
    EXPECT_EQ(iSNDstreamchunk(raw[4].data()), 3);
    EXPECT_EQ(iSNDstreamchunk(raw[5].data()), 5); // loop flag 1: no end of data yet
    EXPECT_EQ(iSNDstreambuffer(&block, &frames), 0);
    EXPECT_EQ(getle16(block), 0) << "the chunk that ran dry is silence now";
    EXPECT_EQ(sndstreamstate().underrun, 0);
    EXPECT_EQ(iSNDstreambuffer(&block, &frames), 0);
    EXPECT_EQ(block, raw[4].data() + 12);
    sndunlock();
    // Header chunks longer than their store and data before any header are refused.
    Bytes big(8 + 300, 0);
    std::memcpy(big.data(), "SCHl", 4);
    putle32(big.data() + 4, uint32_t(big.size()));
    big[8] = 'P', big[9] = 'T';
    EXPECT_EQ(iSNDstreamchunk(big.data()), SNDERR_CHUNK);
    Bytes odd = raw[2];
    std::memcpy(odd.data(), "SCXl", 4);
    EXPECT_EQ(iSNDstreamchunk(odd.data()), SNDERR_CHUNK);
    Bytes shortdata = raw[2];
    putle32(shortdata.data() + 8, 5000); // more frames than the chunk holds
    EXPECT_EQ(iSNDstreamchunk(shortdata.data()), SNDERR_CHUNK);
}

// Truncated and damaged streams play what they can, then stop cleanly.
TEST_F(SoundStreams, DamagedStreamsStopCleanly) {
    const std::vector<int16_t> music = tune(1);
    const Bytes asf = writeasf(music.data(), int64_t(music.size() / 2), AsfOptions{});
    std::mt19937 random(99);
    tracesound = 0;
    for (int round = 0; round < 12; ++round) {
        Bytes bad = asf;
        if (round % 2 == 0)
            bad.resize(size_t(random() % asf.size()));
        else
            for (int k = 0; k < 20; ++k)
                bad[random() % bad.size()] = uint8_t(random());
        const std::string path = (dir / ("d" + std::to_string(round) + ".asf")).string();
        std::FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!bad.empty()) std::fwrite(bad.data(), 1, bad.size(), f);
        std::fclose(f);
        purgestartstreamcode13(reader, path.c_str());
        SNDstreaminit(reader, 5, 50, 64 << 10, 0);
        const int32_t h = SNDstreamstart(15, 127);
        run(400, h);
        // Refused at the start (a bad chunk stopped it while it loaded), or played to a stop: a
        // stream cut short or damaged ends after what it holds instead of waiting for ever.
        if (h >= 0) {
            EXPECT_EQ(SNDfinished(h), 1) << "round " << round << ": the stream still plays";
        }
        EXPECT_EQ(SNDstreamrestore(), 0) << round;
    }
    tracesound = 1;
}
