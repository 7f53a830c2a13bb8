#include "game/frontend/movie.h"

#include "game/frontend/feservices.h"
#include "lib/gfx/uvframe.h"
#include "lib/gfx/window.h"
#include "lib/snd/snd.h"
#include "lib/sys/file.h"
#include "lib/sys/memory.h"
#include "lib/sys/mouse.h"
#include "lib/sys/stream.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "mkdata/asfwriter.h"
#include "mkdata/moviewriter.h"
#include "mkdata/streamwriter.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

// ThreadSanitizer: MoviePlayer.PlaysWholeWithItsSoundAndShowsTheLastFrameCentred
// The sound device takes the sound at its own pace and the player keeps up with it: a loaded
// machine can make it drop a frame.
// RealClock: MoviePlayer.PlaysWholeWithItsSoundAndShowsTheLastFrameCentred

namespace {

using Bytes = std::vector<uint8_t>;

// What the test's input devices do on each pass of the player (it reads device 0 first).
struct Script {
    int32_t passes = 0;
    std::function<uint16_t(int32_t pass)> device0;
    int32_t stopsSent = 0;
};
Script &script() {
    static Script s;
    return s;
}

// A movie of frames of a moving pattern, with audioChunks fifteenths of a second of sound (none
// when 0). edit may change each frame's chunk before it is written.
struct MovieMade {
    Bytes file;
    std::vector<MovieImage> shown;            // each frame as the player shows it
    std::vector<std::vector<uint32_t>> words; // the player's buffer after each frame
};

MovieMade makemovie(int32_t frames, int32_t audioChunks, int32_t w = 64, int32_t h = 48,
                    const std::function<void(int32_t, StreamChunk &)> &edit = {}) {
    MovieMade made;
    MovieEncoder encoder;
    EXPECT_TRUE(startmovieencoder(encoder, w, h, 60));
    std::vector<StreamChunk> video;
    for (int32_t f = 0; f < frames; ++f) {
        MovieImage image{w, h, {}};
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                image.rgb.push_back(uint32_t((x * 4 + f * 8) & 255) << 16 |
                                    uint32_t((y * 5) & 255) << 8 | uint32_t(f * 20 & 255));
        video.push_back(encodemovieframe(encoder, image));
        made.words.push_back(encoder.buffer[encoder.latest]);
        if (edit) edit(f, video.back());
    }
    std::vector<MovieAudioChunk> audio;
    if (audioChunks > 0) {
        AsfOptions options;
        const int32_t per = asfchunkframes(options);
        std::vector<int16_t> tone(size_t(audioChunks) * size_t(per) * 2);
        for (size_t i = 0; i < tone.size(); i += 2)
            tone[i] = tone[i + 1] = int16_t(6000 * std::sin(double(i) * 0.03));
        std::vector<StreamChunk> chunks;
        EXPECT_TRUE(
            readstreamchunks(writeasf(tone.data(), int64_t(tone.size() / 2), options), &chunks));
        int32_t data = 0;
        for (StreamChunk &c : chunks) {
            const bool isdata = c.tag == "SCDl";
            // The end chunk ends the reader's request: it follows the last frame.
            audio.push_back({isdata ? data : (c.tag == "SCEl" ? std::max(data, frames) : 0), c});
            if (isdata) ++data;
        }
    }
    made.file = writemoviefile(video, audio);
    return made;
}

// The stream reader is a thread on the real clock while the player runs on the virtual one: at
// each system-task pass the test lets the reader finish the (small) file, so what the player
// finds in its rings does not depend on how busy the machine is.
int32_t readerkeepsup(int32_t, uint32_t) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!streamidle() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    return 0;
}

class MoviePlayer : public ::testing::Test {
protected:
    void SetUp() override {
        plat::usevirtualclock(true);
        initthreads();
        inittimer(100);
        plat::setwindowbackend(plat::WindowBackend::Headless);
        ASSERT_NE(openmainwindow(640, 480, 0), 0u);
        graphicsinitialised = 1;
        plat::setaudiobackend(plat::AudioBackend::Capture);
        plat::capturetake();
        ASSERT_GT(initmemmansize(400, 32 << 20), 0);
        setstreamblocks(STREAMDEFAULTBLOCKS);
        freerowtable();
        rowtblentries = ROWTABLEDEFAULT;
        initrow();
        currentwindow = {};
        page = createwindowptr(640, 480, 16, 0);
        display = createwindowptr(640, 480, 16, 0);
        ASSERT_TRUE(page && display);
        saved = displaywindowrec;
        displaywindowrec = *display;
        hiddenwindowptr = page;
        initmouse();
        script() = Script{};
        FEServices services{};
        services.readDevice = [](int32_t device) -> uint16_t {
            if (device != 0) return 0;
            const int32_t pass = script().passes++;
            return script().device0 ? script().device0(pass) : 0;
        };
        FE_SetServices(services);
        addsystemtask(readerkeepsup, 1, 0);
        MOVIE_SetStopSender([]() -> int32_t { return ++script().stopsSent, 1; });
        dir = std::filesystem::temp_directory_path() /
              ("movietest" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        MOVIE_SetStopSender(nullptr);
        removesystemtask(readerkeepsup);
        FE_SetServices({});
        SNDrestore();
        resetwindow();
        hiddenwindowptr = nullptr;
        displaywindowrec = saved;
        freewindow(page);
        freewindow(display);
        freerowtable();
        closefilehandles();
        restorememman();
        graphicsinitialised = 0;
        closemainwindow();
        deinittimer();
        settimerhook(nullptr);
        plat::setaudiobackend(plat::AudioBackend::Sdl);
        plat::usevirtualclock(false);
        std::filesystem::remove_all(dir);
    }
    std::string save(const std::string &name, const Bytes &file) {
        const std::string path = (dir / name).string();
        EXPECT_TRUE(savestreamfile(path, file));
        return path;
    }
    int32_t play(const Bytes &file, int32_t limit, int32_t anyInput = 0) {
        const std::string path = save("M.UV", file);
        start = timerticks();
        return MOVIE_Play(path.c_str(), limit, 0, anyInput);
    }
    uint16_t at(int32_t x, int32_t y) const {
        const uint8_t *p = display->pixels + display->rowtable[y] + display->columntable[x];
        return uint16_t(p[0] | p[1] << 8);
    }
    window *page = nullptr, *display = nullptr;
    window saved{};
    std::filesystem::path dir;
    uint32_t start = 0;
};

TEST_F(MoviePlayer, PlaysWholeWithItsSoundAndShowsTheLastFrameCentred) {
    const MovieMade made = makemovie(30, 30);
    EXPECT_EQ(play(made.file, 0), 0);
    const MovieReport &r = MOVIE_LastReport();
    EXPECT_GE(r.audioChunks, 3);
    EXPECT_EQ(r.taken, 30);
    EXPECT_EQ(r.shown + r.dropped, 30);
    EXPECT_EQ(r.dropped, 0) << "nothing slows the player";
    EXPECT_EQ(r.timerFrames, 0) << "no limit: the sound is the only clock";
    EXPECT_GE(r.audioPosition, 26);
    // 64 x 48 shown at 128 x 96 on every second line, centred on the 320 x 240 half-height view.
    EXPECT_EQ(r.x, 256);
    EXPECT_EQ(r.y, 96);
    const std::vector<uint32_t> &last = made.words.back();
    int32_t wrong = 0;
    for (int32_t row = 0; row < 48; ++row)
        for (int32_t col = 0; col < 64; ++col) {
            const uint32_t word = last[size_t(row) * 64 + size_t(col)];
            wrong += at(256 + 2 * col, 2 * (96 + row)) != uint16_t(word);
            wrong += at(257 + 2 * col, 2 * (96 + row)) != uint16_t(word >> 16);
            wrong += at(256 + 2 * col, 2 * (96 + row) + 1) != 0; // the line between stays black
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(at(255, 192), 0);
    EXPECT_EQ(at(384, 192), 0);
    // The movie took about its two seconds of sound.
    const uint32_t ticks = timerticks() - start;
    EXPECT_GE(ticks, 180u);
    EXPECT_LE(ticks, 320u);
}

TEST_F(MoviePlayer, AFrameLimitEndsTheMovieWhicheverClockPassesItFirst) {
    // The sound outlasts the limit: the movie ends at 11 frames, or when the sound passes 10.
    EXPECT_EQ(play(makemovie(40, 40, 32, 32).file, 10), 0);
    {
        const MovieReport &r = MOVIE_LastReport();
        EXPECT_LE(r.taken, 11);
        EXPECT_TRUE(r.taken == 11 || r.audioPosition == 11) << r.taken << " " << r.audioPosition;
        EXPECT_EQ(r.timerFrames, 0);
    }
    // The sound ends first: the timer shows the rest, one frame each six ticks.
    EXPECT_EQ(play(makemovie(40, 8, 32, 32).file, 20), 0);
    {
        const MovieReport &r = MOVIE_LastReport();
        EXPECT_EQ(r.taken, 21);
        EXPECT_GT(r.timerFrames, 5);
        EXPECT_EQ(r.shown + r.dropped, 21);
        EXPECT_GE(r.timerTicks, uint32_t(6 * (r.timerFrames - 1)));
    }
    // No sound: the timer paces every frame.
    EXPECT_EQ(play(makemovie(40, 0, 32, 32).file, 10), 0);
    {
        const MovieReport &r = MOVIE_LastReport();
        EXPECT_EQ(r.audioChunks, 0);
        EXPECT_EQ(r.taken, 11);
        EXPECT_EQ(r.timerFrames, 11);
        EXPECT_GE(r.timerTicks, 60u);
        EXPECT_LE(r.timerTicks, 70u);
    }
    // No sound and no limit: the first frame sets the picture up and the movie ends.
    EXPECT_EQ(play(makemovie(40, 0, 32, 32).file, 0), 0);
    EXPECT_EQ(MOVIE_LastReport().width, 32);
    EXPECT_EQ(MOVIE_LastReport().taken, 0);
}

TEST_F(MoviePlayer, FramesBehindTheSoundAreDroppedUntilTheyCatchUp) {
    // On the tenth pass the machine hangs for a second: the sound runs on through what it had
    // loaded, the frames fall behind by a dozen, and the player drops until fewer than 4 are
    // behind.
    script().device0 = [](int32_t pass) -> uint16_t {
        if (pass == 10) plat::advance(1000);
        return 0;
    };
    EXPECT_EQ(play(makemovie(40, 40, 32, 32).file, 0), 0);
    const MovieReport &r = MOVIE_LastReport();
    EXPECT_GE(r.dropped, 5);
    EXPECT_LE(r.dropped, 15);
    EXPECT_EQ(r.shown + r.dropped, 40);
}

TEST_F(MoviePlayer, WhichInputsEndTheMovie) {
    const Bytes movie = makemovie(40, 40, 32, 32).file;
    struct Case {
        uint16_t word;
        int32_t anyInput;
        bool click;
        int32_t aborted;
    } cases[] = {
        {0x40, 0, false, 0},  {0x10, 0, false, 0},  {0x80, 0, false, 1}, {0x100, 0, false, 1},
        {0x800, 0, false, 1}, {0x180, 0, false, 0}, {0x40, 1, false, 1}, {0, 0, true, 1},
    };
    for (const Case &c : cases) {
        script() = Script{};
        script().device0 = [c](int32_t pass) -> uint16_t {
            if (pass == 5 && c.click) mousemoved(10, 10, 1, 0);
            return pass >= 5 ? c.word : 0;
        };
        EXPECT_EQ(play(movie, 0, c.anyInput), c.aborted) << std::hex << c.word << " " << c.click;
        EXPECT_EQ(script().stopsSent, c.aborted) << "the other machine is told once";
        if (c.aborted) {
            EXPECT_LT(MOVIE_LastReport().taken, 20);
        }
        mousemoved(10, 10, 0, 0);
    }
}

TEST_F(MoviePlayer, AStopFromTheOtherMachineEndsItWithoutAnswering) {
    script().device0 = [](int32_t pass) -> uint16_t {
        if (pass == 5) MOVIE_Abort();
        return 0;
    };
    EXPECT_EQ(play(makemovie(40, 40, 32, 32).file, 0), 1);
    EXPECT_EQ(script().stopsSent, 0);
    EXPECT_LT(MOVIE_LastReport().taken, 20);
    // A movie that ends before its first frame does not answer with the flag of the one before.
    MOVIE_Abort();
    Bytes empty;
    appendstreamchunk(empty, "NOTE", reinterpret_cast<const uint8_t *>("nothing"), 7);
    EXPECT_EQ(play(empty, 0), 0);
    EXPECT_EQ(MOVIE_LastReport().width, 0);
}

TEST_F(MoviePlayer, AStallOfTwoSecondsCutsItShort) {
    // Timer-paced (no sound): a pass that takes 2.5 seconds is a stall.
    script().device0 = [](int32_t pass) -> uint16_t {
        if (pass == 3) plat::advance(2500);
        return 0;
    };
    EXPECT_EQ(play(makemovie(20, 0, 32, 32).file, 15), 1);
    EXPECT_EQ(MOVIE_LastReport().stalled, 1);
    EXPECT_EQ(script().stopsSent, 1);
    // With sound: the sound's position stops moving while the machine hangs.
    script() = Script{};
    script().device0 = [](int32_t pass) -> uint16_t {
        if (pass == 3) plat::advance(2500);
        return 0;
    };
    EXPECT_EQ(play(makemovie(60, 60, 32, 32).file, 0), 1);
    EXPECT_EQ(MOVIE_LastReport().stalled, 1);
}

TEST_F(MoviePlayer, AMissingFileIsNoMovie) {
    EXPECT_EQ(MOVIE_Play((dir / "NOTHERE").string().c_str(), 0, 1, 0), 0);
    EXPECT_EQ(MOVIE_LastReport().width, 0);
    EXPECT_EQ(SNDrestore(), -10) << "sound was never started";
}

TEST_F(MoviePlayer, MalformedFramesEndTheMovieCleanly) {
    // Each case spoils frame 3 of 8 (payload offsets: 0 width, 2 height, 8 the records).
    struct Case {
        const char *what;
        std::function<void(StreamChunk &)> spoil;
        int32_t shownBefore; // frames shown before the movie ends
    } cases[] = {
        {"width 0", [](StreamChunk &c) { c.payload[0] = c.payload[1] = 0; }, 3},
        {"width 321", [](StreamChunk &c) { c.payload[0] = 65, c.payload[1] = 1; }, 3},
        {"height 241", [](StreamChunk &c) { c.payload[2] = 241, c.payload[3] = 0; }, 3},
        {"size changes", [](StreamChunk &c) { c.payload[0] = 16; }, 3},
        {"records cut short", [](StreamChunk &c) { c.payload.resize(12); }, 3},
        {"a record past the chunk",
         [](StreamChunk &c) {
             c.payload.resize(9);
             c.payload[8] = 200;
         },
         3},
        {"no records", [](StreamChunk &c) { c.payload.resize(8); }, 3},
        {"motion from outside the picture",
         [](StreamChunk &c) {
             // every block copies from 8 pixels right and 8 rows down of itself
             c.payload.resize(8);
             for (int i = 0; i < 4; ++i)
                 c.payload.insert(c.payload.end(), {1, 0x88});
         },
         8},
    };
    for (const Case &c : cases) {
        const MovieMade made = makemovie(8, 0, 32, 32, [&](int32_t f, StreamChunk &chunk) {
            if (f == 3) c.spoil(chunk);
        });
        EXPECT_EQ(play(made.file, 20), 0) << c.what;
        const MovieReport &r = MOVIE_LastReport();
        EXPECT_EQ(r.shown, c.shownBefore) << c.what;
        EXPECT_EQ(r.badChunk, c.shownBefore < 8 ? 1 : 0) << c.what;
    }
    // A first frame of a bad size opens nothing.
    const MovieMade big = makemovie(2, 0, 32, 32, [](int32_t, StreamChunk &chunk) {
        chunk.payload[2] = 0;
        chunk.payload[3] = 1;
    });
    EXPECT_EQ(play(big.file, 5), 0);
    EXPECT_EQ(MOVIE_LastReport().width, 0);
    EXPECT_EQ(MOVIE_LastReport().badChunk, 1);
}

} // namespace

namespace {

// The frame work alone shows what the player shows, and stops at a malformed frame.
TEST_F(MoviePlayer, TheFrameWorkAloneShowsWhatAPlayingMovieShows) {
    const MovieMade made = makemovie(6, 0, 64, 48);
    std::vector<StreamChunk> chunks;
    ASSERT_TRUE(readstreamchunks(made.file, &chunks));
    std::vector<Bytes> frames;
    for (const StreamChunk &c : chunks)
        if (c.tag == "MUVf" || c.tag == "pQGT") frames.push_back(writestreamfile({c}));
    ASSERT_EQ(frames.size(), 6u);
    std::vector<const uint8_t *> pointers;
    for (const Bytes &f : frames)
        pointers.push_back(f.data());
    EXPECT_EQ(MOVIE_DecodeAndShow(pointers.data(), 6), 6);
    const std::vector<uint32_t> &last = made.words.back();
    int32_t wrong = 0;
    for (int32_t row = 0; row < 48; ++row)
        for (int32_t col = 0; col < 64; ++col) {
            const uint32_t word = last[size_t(row) * 64 + size_t(col)];
            wrong += at(256 + 2 * col, 2 * (96 + row)) != uint16_t(word);
            wrong += at(257 + 2 * col, 2 * (96 + row)) != uint16_t(word >> 16);
        }
    EXPECT_EQ(wrong, 0);
    // The fourth frame claims another size: three are shown.
    Bytes changed = frames[3];
    changed[UVFRAME_WIDTH] ^= 2;
    pointers[3] = changed.data();
    EXPECT_EQ(MOVIE_DecodeAndShow(pointers.data(), 6), 3);
}

} // namespace
