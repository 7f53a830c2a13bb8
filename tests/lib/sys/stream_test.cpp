#include "lib/sys/stream.h"

#include "lib/sys/bytes.h"
#include "lib/sys/file.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "mkdata/streamwriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

// ThreadSanitizer: Streams

namespace {

// Waits for a condition the reader thread brings about. The bound only keeps a broken reader
// from hanging the run; nothing here depends on how fast the reader is.
template <class F> bool eventually(F ready) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

std::vector<uint8_t> bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = uint8_t(seed + i * 7);
    return out;
}

// What a client saw: each chunk as "TAG:size", then "END" or "FAILED".
struct Seen {
    std::vector<std::string> items;
    std::vector<std::vector<uint8_t>> payloads;
};

std::string tagof(const uint8_t *chunk) {
    return std::string(reinterpret_cast<const char *>(chunk), 4);
}

// Takes one result of a stream into what was seen; releases chunks. False at the end.
bool takeone(cdstream *s, Seen &seen, intptr_t r) {
    if (r == STREAMCHUNK_END) {
        seen.items.push_back("END");
        return false;
    }
    if (r == STREAMCHUNK_FAILED) {
        seen.items.push_back("FAILED");
        return false;
    }
    auto *chunk = reinterpret_cast<uint8_t *>(r);
    const uint32_t length = getle32(chunk + 4);
    seen.items.push_back(tagof(chunk) + ":" + std::to_string(length - 8));
    seen.payloads.emplace_back(chunk + 8, chunk + length);
    streamsignal(s, chunk);
    return true;
}

// Everything a stream hands out until its end mark, a failure, or the reader has nothing more.
Seen drain(cdstream *s) {
    Seen seen;
    const bool ok = eventually([&] {
        for (;;) {
            const intptr_t r = streamgetchunk(s);
            if (r == STREAMCHUNK_NONE) return streamfinished(s, 0) != 0;
            if (!takeone(s, seen, r)) return true;
        }
    });
    EXPECT_TRUE(ok) << "the stream neither ended nor went idle";
    return seen;
}

class Streams : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        static const unsigned run = std::random_device{}();
        dir = std::filesystem::temp_directory_path() /
              ("streamtest-" + std::to_string(run) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(dir);
        initthreads();
        ASSERT_GT(initmemmansize(400, 8 << 20), 0);
        setstreamblocks(STREAMDEFAULTBLOCKS);
    }
    void TearDown() override {
        if (main) delstream(main);
        closefilehandles();
        restorememman();
        std::filesystem::remove_all(dir);
    }
    std::string write(const std::string &name, const std::vector<uint8_t> &file) {
        const std::string path = (dir / name).string();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
        return path;
    }
    void open(int32_t buffersize, int32_t report = 0) {
        main = opencdstream(buffersize, 4096, 0, report);
        ASSERT_NE(main, nullptr);
    }
    std::filesystem::path dir;
    cdstream *main = nullptr;
};

} // namespace

TEST_F(Streams, ChunksGoToTheFirstSecondaryWhoseTagMatchesElseToTheMain) {
    open(65536);
    // "VID" in the top three bytes; anything starting with 'A'; a later "AU" stream gets nothing
    // because the 'A' stream comes first in the list.
    cdstream *video = opensecstream(0x56494400u, 0xFFFFFF00u, 65536, 0);
    cdstream *audio = opensecstream(0x41000000u, 0xFF000000u, 65536, 0);
    cdstream *late = opensecstream(0x41550000u, 0xFFFF0000u, 65536, 0);
    const std::string path = write(
        "movie.str", writestreamfile({{"HEAD", bytes(20, 1)},
                                      {"VID0", bytes(300, 2)},
                                      {"AUD1", bytes(123, 3)},
                                      {"VIDx", bytes(0, 4)},
                                      {"AUX2", bytes(77, 5)},
                                      {"VIE0", bytes(5, 6)}, // one letter off: the main stream
                                      {"TAIL", bytes(9, 7)}}));
    ASSERT_EQ(purgestartstreamcode1(main, path.c_str()), 1);

    // One client polls all four rings, as a movie player would.
    Seen seen[4];
    cdstream *streams[4] = {main, video, audio, late};
    bool ended = false;
    ASSERT_TRUE(eventually([&] {
        for (int i = 0; i < 4; ++i)
            for (intptr_t r; (r = streamgetchunk(streams[i])) != STREAMCHUNK_NONE;)
                if (!takeone(streams[i], seen[i], r)) ended = true;
        return ended && streamidle();
    }));
    EXPECT_EQ(seen[0].items, (std::vector<std::string>{"HEAD:20", "VIE0:5", "TAIL:9", "END"}));
    EXPECT_EQ(seen[1].items, (std::vector<std::string>{"VID0:300", "VIDx:0"}));
    EXPECT_EQ(seen[2].items, (std::vector<std::string>{"AUD1:123", "AUX2:77"}));
    EXPECT_TRUE(seen[3].items.empty());
    EXPECT_EQ(seen[1].payloads[0], bytes(300, 2));
    EXPECT_EQ(seen[2].payloads[1], bytes(77, 5));

    EXPECT_EQ(streambytesdone(video), 300);
    EXPECT_EQ(streambytesdone(audio), 200);
    EXPECT_EQ(streambytesready(main), 0);
    EXPECT_EQ(streamfinished(video, 0), 1);
    EXPECT_EQ(streamfinished(video, STREAMCHUNK_END), 1);
    EXPECT_EQ(streamgetchunk(main), STREAMCHUNK_NONE) << "the end is reported once";

    delstream(late);
    delstream(video);
    EXPECT_EQ(main->next, audio);
}

TEST_F(Streams, TheRingWrapsWithMarksAndChunksWaitForRoom) {
    open(4096);
    // Three chunks of 1,500 bytes: the third does not fit behind the second and must wait until
    // the first is released, then goes to the start behind a wrap mark.
    const std::string path = write("wrap.str", writestreamfile({{"ONE ", bytes(1492, 1)},
                                                                {"TWO ", bytes(1492, 2)},
                                                                {"THRE", bytes(1492, 3)}}));
    ASSERT_EQ(purgestartstreamcode1(main, path.c_str()), 1);
    ASSERT_TRUE(eventually([&] { return streamreaderwaiting(main) != 0; }));
    uint8_t *ring = main->ring;
    const intptr_t one = streamgetchunk(main);
    const intptr_t two = streamgetchunk(main);
    EXPECT_EQ(one, reinterpret_cast<intptr_t>(ring));
    EXPECT_EQ(two, reinterpret_cast<intptr_t>(ring + 1500));
    EXPECT_EQ(streamgetchunk(main), STREAMCHUNK_NONE) << "the third is not whole in the ring yet";
    EXPECT_EQ(streambytesready(main), 0);
    EXPECT_EQ(streambytesdone(main), 2 * 1492);

    streamsignal(main, reinterpret_cast<void *>(one));
    intptr_t three = STREAMCHUNK_NONE;
    ASSERT_TRUE(eventually([&] { return (three = streamgetchunk(main)) != STREAMCHUNK_NONE; }));
    EXPECT_EQ(three, reinterpret_cast<intptr_t>(ring)) << "at the start again";
    EXPECT_EQ(getbe32(ring + 3000), STREAMMARK_WRAP);
    EXPECT_EQ(tagof(reinterpret_cast<uint8_t *>(three)), "THRE");
    EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<uint8_t *>(three) + 8,
                                   reinterpret_cast<uint8_t *>(three) + 1500),
              bytes(1492, 3));

    // The ring is full; once the second is released the end mark goes behind the third, and it
    // is released when it is handed out.
    streamsignal(main, reinterpret_cast<void *>(two));
    ASSERT_TRUE(eventually([&] { return streamidle() != 0; }));
    EXPECT_EQ(getbe32(ring + 1500), STREAMMARK_END);
    EXPECT_EQ(streamgetchunk(main), STREAMCHUNK_END);
    EXPECT_EQ(getbe32(ring + 1500), STREAMMARK_DONE);
    streamsignal(main, reinterpret_cast<void *>(three));
    EXPECT_EQ(main->used, 0) << "every byte given back";
}

TEST_F(Streams, PurgeAbandonsTheCurrentFileAndWhatWasQueued) {
    open(4096);
    std::vector<StreamChunk> first, second, third;
    for (int i = 0; i < 40; ++i)
        first.push_back({"OLD" + std::to_string(i % 10), bytes(1000, uint8_t(i))});
    second.push_back({"QUED", bytes(10, 1)});
    third.push_back({"NEW1", bytes(100, 1)});
    third.push_back({"NEW2", bytes(2000, 2)});
    const std::string a = write("a.str", writestreamfile(first));
    const std::string b = write("b.str", writestreamfile(second));
    const std::string c = write("c.str", writestreamfile(third));

    ASSERT_EQ(purgestartstreamcode1(main, a.c_str()), 1);
    ASSERT_TRUE(eventually([&] { return streamreaderwaiting(main) != 0; }));
    const intptr_t held = streamgetchunk(main); // a client holds a chunk of the old file
    ASSERT_GT(held, 0);
    ASSERT_EQ(startstreamcode17(main, b.c_str()), 1);
    ASSERT_EQ(startstreamcode17(main, b.c_str()), 1);
    EXPECT_EQ(streamfreeblocks(), STREAMDEFAULTBLOCKS - 2);
    EXPECT_EQ(streamqueuehas(6), 1);
    EXPECT_EQ(streamqueuehas(7), 0);

    ASSERT_EQ(purgestartstreamcode1(main, c.c_str()), 1);
    const Seen seen = drain(main); // nothing of the old file, nothing of the dropped requests
    EXPECT_EQ(seen.items, (std::vector<std::string>{"NEW1:100", "NEW2:2000", "END"}));
    EXPECT_EQ(streamfreeblocks(), STREAMDEFAULTBLOCKS);
    (void)held;
}

TEST_F(Streams, AnAudioEndStopsTheReaderUnlessAnotherRequestWaits) {
    open(16384);
    std::vector<uint32_t> offsets;
    const std::string path = write(
        "speech.str",
        writestreambank({{{"SCHl", bytes(16, 0)}, {"SCDl", bytes(400, 1)}},
                         {{"SCHl", bytes(16, 1)}, {"SCDl", bytes(500, 2)}, {"SCDl", bytes(50, 3)}},
                         {{"SCHl", bytes(16, 2)}, {"SCDl", bytes(600, 4)}}},
                        &offsets));
    // Open and stay idle; the call returns once the reader has opened and reset.
    ASSERT_EQ(purgestartstreamcode20(main, path.c_str()), 1);
    EXPECT_EQ(main->state, STREAMSTATE_READY);
    ASSERT_TRUE(eventually([&] { return streamidle() != 0; }));
    EXPECT_EQ(streamgetchunk(main), STREAMCHUNK_NONE);

    // One phrase: its chunks and its end, then nothing of the phrase behind it.
    ASSERT_EQ(startstreamcode16(main, int32_t(offsets[1])), 1);
    Seen one = drain(main);
    EXPECT_EQ(one.items, (std::vector<std::string>{"SCHl:16", "SCDl:500", "SCDl:50", "SCEl:0"}));
    EXPECT_EQ(streamidle(), 1);
    EXPECT_EQ(streamgetchunk(main), STREAMCHUNK_NONE);

    // Two queued at once: the end of the first takes the reader to the second.
    ASSERT_EQ(startstreamcode16(main, int32_t(offsets[2])), 1);
    ASSERT_EQ(startstreamcode16(main, int32_t(offsets[0])), 1);
    Seen two = drain(main);
    EXPECT_EQ(two.items, (std::vector<std::string>{"SCHl:16", "SCDl:600", "SCEl:0", "SCHl:16",
                                                   "SCDl:400", "SCEl:0"}));
    EXPECT_EQ(two.payloads[4], bytes(400, 1));
}

TEST_F(Streams, BadFilesEndTheStreamWithAFailure) {
    const std::vector<uint8_t> good =
        writestreamfile({{"GOOD", bytes(100, 1)}, {"MORE", bytes(8, 2)}});
    struct Case {
        const char *what;
        std::vector<uint8_t> tail; // appended to the two good chunks
    };
    std::vector<uint8_t> shortlength = writestreamfile({{"BAD ", bytes(4, 0)}});
    putle32(shortlength.data() + 4, 7);
    std::vector<uint8_t> zerolength(16, 0);
    std::vector<uint8_t> truncated = writestreamfile({{"CUT ", bytes(500, 0)}});
    truncated.resize(300);
    std::vector<uint8_t> mark = writestreamfile({{"XXXX", bytes(4, 0)}});
    putbe32(mark.data(), STREAMMARK_WRAP);
    std::vector<uint8_t> huge = writestreamfile({{"HUGE", bytes(5000, 0)}});
    const Case cases[] = {
        {"a length below the head", shortlength}, {"zero padding", zerolength},
        {"the last chunk cut short", truncated},  {"a head cut short", {'A', 'B', 'C', 'D', 9}},
        {"a tag that is a ring mark", mark},      {"a chunk over half the ring", huge},
    };
    open(8192);
    const std::string fine = write("fine.str", good);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = good;
        file.insert(file.end(), c.tail.begin(), c.tail.end());
        file.insert(file.end(), good.begin(), good.end()); // never reached
        const std::string path = write("bad.str", file);
        ASSERT_EQ(purgestartstreamcode1(main, path.c_str()), 1);
        const Seen seen = drain(main);
        EXPECT_EQ(seen.items, (std::vector<std::string>{"GOOD:100", "MORE:8", "FAILED"}));
        EXPECT_EQ(main->state, STREAMSTATE_FAILED);
        EXPECT_TRUE(eventually([] { return streamidle() != 0; })) << "the reader waits";
        EXPECT_EQ(streamgetchunk(main), STREAMCHUNK_FAILED) << "until the next reset";
        // A fresh request clears the failure.
        ASSERT_EQ(purgestartstreamcode1(main, fine.c_str()), 1);
        EXPECT_EQ(drain(main).items, (std::vector<std::string>{"GOOD:100", "MORE:8", "END"}));
    }
    // A file that is not there fails the same way (quietly: the system was opened quiet).
    ASSERT_EQ(purgestartstreamcode1(main, (dir / "missing.str").string().c_str()), 1);
    EXPECT_EQ(drain(main).items, (std::vector<std::string>{"FAILED"}));
}

TEST_F(Streams, QueuedFilesFollowEachOtherAndResetsWaitForTheReader) {
    open(16384);
    const std::string a = write("a.str", writestreamfile({{"AAAA", bytes(10, 1)}}));
    const std::string b =
        write("b.str", writestreamfile({{"BBBB", bytes(20, 2)}, {"BBB2", bytes(1, 3)}}));
    // Open and stay idle, then two files queued behind: each ends with its own end mark.
    ASSERT_EQ(purgestartstreamcode18(main, a.c_str()), 1);
    ASSERT_EQ(startstreamcode17(main, a.c_str()), 1);
    ASSERT_EQ(startstreamcode17(main, b.c_str()), 1);
    Seen first = drain(main);
    EXPECT_EQ(first.items, (std::vector<std::string>{"AAAA:10", "END"}));
    Seen second = drain(main);
    EXPECT_EQ(second.items, (std::vector<std::string>{"BBBB:20", "BBB2:1", "END"}));

    // Code 13 opens, resets every ring and returns once that is done; the file then streams.
    ASSERT_EQ(purgestartstreamcode13(main, a.c_str()), 1);
    EXPECT_NE(main->state, STREAMSTATE_OPENING);
    EXPECT_EQ(drain(main).items, (std::vector<std::string>{"AAAA:10", "END"}));
    // Code 11 resets every ring and streams the open file from an offset; code 19 opens
    // without a reset and waits for the offset that code 16 brings.
    ASSERT_EQ(purgestartstreamcode11(main, 0), 1);
    EXPECT_EQ(drain(main).items, (std::vector<std::string>{"AAAA:10", "END"}));
    ASSERT_EQ(startstreamcode19(main, b.c_str()), 1);
    ASSERT_EQ(startstreamcode16(main, 28), 1);
    EXPECT_EQ(drain(main).items, (std::vector<std::string>{"BBB2:1", "END"}));
}

TEST_F(Streams, ADeletedSecondaryStreamsChunksGoToTheMainStream) {
    open(16384);
    cdstream *side = opensecstream(0x53000000u, 0xFF000000u, 4096, 0); // tags starting 'S'
    std::vector<StreamChunk> chunks;
    for (int i = 0; i < 5; ++i)
        chunks.push_back({"SID" + std::to_string(i), bytes(1492, uint8_t(i))});
    chunks.push_back({"MAIN", bytes(4, 9)});
    const std::string path = write("side.str", writestreamfile(chunks));
    ASSERT_EQ(purgestartstreamcode1(main, path.c_str()), 1);
    // Nobody reads the side ring: two chunks fill it and the reader waits with the third.
    ASSERT_TRUE(eventually([&] { return streamreaderwaiting(side) != 0; }));
    delstream(side);
    EXPECT_EQ(main->next, nullptr);
    EXPECT_EQ(drain(main).items,
              (std::vector<std::string>{"SID2:1492", "SID3:1492", "SID4:1492", "MAIN:4", "END"}));
}

TEST_F(Streams, TheRequestPoolRunsOutAndNamesAreCutToFit) {
    open(4096);
    std::vector<StreamChunk> chunks(20, {"FILL", bytes(1500, 0)});
    const std::string path = write("fill.str", writestreamfile(chunks));
    ASSERT_EQ(purgestartstreamcode1(main, path.c_str()), 1);
    ASSERT_TRUE(eventually([&] { return streamreaderwaiting(main) != 0; }));
    // The reader is busy with a full ring: queued requests stay queued.
    const std::string longname(200, 'n');
    for (int i = 0; i < STREAMDEFAULTBLOCKS; ++i)
        ASSERT_EQ(startstreamcode19q(main, longname.c_str()), 1) << i;
    EXPECT_EQ(startstreamcode19q(main, longname.c_str()), 0) << "a ninth request";
    EXPECT_EQ(streamfreeblocks(), 0);
    ASSERT_NE(main->first, nullptr);
    EXPECT_EQ(std::strlen(main->first->name), size_t(STREAMNAMESIZE - 1));
    EXPECT_EQ(purgestream(main), STREAMDEFAULTBLOCKS);
    EXPECT_EQ(streamfreeblocks(), STREAMDEFAULTBLOCKS);
}

TEST_F(Streams, SpeedTestKeepsTheDefaultPace) {
    streampace = 1;
    streamseek = 1;
    const std::string path = write("speed.str", bytes(300000, 1));
    EXPECT_GT(setstreamspeed(path.c_str(), path.c_str()), 0);
    EXPECT_EQ(streampace, 218);
    EXPECT_EQ(streamseek, 300);
    EXPECT_FALSE(streamslowdrive);
}

using StreamsDeathTest = Streams;

TEST_F(StreamsDeathTest, MisuseIsFatal) {
    // Death tests that start threads re-run the test in a fresh process instead of forking.
    const std::string saved = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(setstreamblocks(0), ::testing::ExitedWithCode(3),
                "setstreamblocks - ILLEGAL NUMBER OF BLOCKS SET");
    EXPECT_EXIT(startstreamcode2(nullptr, 0), ::testing::ExitedWithCode(3),
                "startstream - STREAM HAS NOT BEEN INITIALIZED \\(initstream\\)\n");
    EXPECT_EXIT(purgestartstreamcode1(nullptr, "x"), ::testing::ExitedWithCode(3),
                "purgestartstream - STREAM HAS NOT BEEN INITIALIZED \\(initstream\\)\n");
    EXPECT_EXIT(delstream(nullptr), ::testing::ExitedWithCode(3),
                "delstream - STREAM HAS NOT BEEN INITIALIZED \\(initstream\\)\n");
    EXPECT_EQ(startstream(nullptr, "x", STREAMREQ_OPEN, 0, 0, 0), 0) << "the quiet form";
    EXPECT_EQ(streamidle(), 1);

    EXPECT_EXIT(
        {
            open(4096);
            opencdstream(4096, 4096, 0, 1);
        },
        ::testing::ExitedWithCode(3),
        "initstream - STREAM HAS NOT BEEN DEINITIALIZED \\(delstream\\)\n");
    EXPECT_EXIT(
        {
            open(4096);
            cdstream *sec = opensecstream(0, 0, 4096, 0);
            delstream(sec);
            delstream(sec);
        },
        ::testing::ExitedWithCode(3), "delstream - STREAM NOT FOUND\n");
    EXPECT_EXIT(
        {
            open(4096, 1);
            std::vector<StreamChunk> chunks(20, {"FILL", bytes(1500, 0)});
            const std::string path = write("fill.str", writestreamfile(chunks));
            purgestartstreamcode1(main, path.c_str());
            eventually([&] { return streamreaderwaiting(main) != 0; });
            for (int i = 0; i <= STREAMDEFAULTBLOCKS; ++i)
                startstreamcode17(main, path.c_str());
        },
        ::testing::ExitedWithCode(3), "getstreamblock - NO STREAM BLOCKS LEFT\n");
    EXPECT_EXIT(
        {
            open(4096, 1);
            const std::string path = write("huge.str", writestreamfile({{"HUGE", bytes(3000, 0)}}));
            purgestartstreamcode1(main, path.c_str());
            eventually([] { return false; });
        },
        ::testing::ExitedWithCode(3),
        "stream reader - ILLEGAL CHUNK SIZE 3008 BUFFERSIZE 4096, DATAOFFSET 0\n");
    EXPECT_EXIT(
        {
            open(4096, 1);
            purgestartstreamcode1(main, (dir / "missing.str").string().c_str());
            eventually([] { return false; });
        },
        ::testing::ExitedWithCode(3), "openblockhandlea - OPEN FAILED ON");
    EXPECT_EXIT(
        {
            const std::string path = write("small.str", bytes(20000, 1));
            setstreamspeed(path.c_str(), path.c_str());
        },
        ::testing::ExitedWithCode(3),
        "setstreamspeed - .*small.str FILE IS TOO SMALL TO ESTIMATE DATA STREAM SPEED\nSize is "
        "8192. Require 20000.\n");
    GTEST_FLAG_SET(death_test_style, saved);
}
