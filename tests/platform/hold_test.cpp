// The settings of a watched run: the moments a hold is asked for, and a hold itself (the frame
// and palette written beside the answer pipe, the line, the wait for the answer).
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/hold.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A moment is wanted when it equals one whole entry of the comma-separated setting, or when an
// entry is "all". So "flyballs" and "fly" both miss "flyball", the empty entries in ",flyball," do
// no harm, and an empty moment does not match a list of names.
TEST(HoldSetting, NamesItsMomentsByWholeWords) {
    struct Case {
        const char *setting, *moment;
        bool wanted;
    } cases[] = {
        {"firstpitch,flyball", "flyball", true},
        {"firstpitch,flyball", "firstpitch", true},
        {"firstpitch,flyball", "lastout", false},
        {"flyballs", "flyball", false},
        {"fly", "flyball", false},
        {"all", "closing", true},
        {"lastout,all", "anything", true},
        {"", "flyball", false},
        {",flyball,", "flyball", true},
        {"flyball", "", false},
    };
    for (const Case &c : cases) {
        ::setenv("VARNOBY_HOLD", c.setting, 1);
        // The variable changes on each pass, so the answer has to follow its present value, not
        // one kept from an earlier call.
        EXPECT_EQ(plat::holdwanted(c.moment), c.wanted) << c.setting << " / " << c.moment;
    }
    ::unsetenv("VARNOBY_HOLD");
    EXPECT_FALSE(plat::holdwanted("flyball"));
}

TEST(ClockSetting, OnlyVirtualChoosesTheVirtualClock) {
    // The match is exact: a capital letter, an empty value or one trailing character leaves the
    // real clock running.
    for (const char *setting : {"virtual", "real", "Virtual", "", "virtualx"}) {
        ::setenv("VARNOBY_CLOCK", setting, 1);
        const bool chosen = plat::useclocksetting();
        EXPECT_EQ(chosen, std::string(setting) == "virtual") << setting;
        EXPECT_EQ(plat::virtualclock(), chosen) << setting;
        // The choice of clock outlives the call, so it is put back before the next setting, and
        // later tests start on real time.
        plat::usevirtualclock(false);
    }
    ::unsetenv("VARNOBY_CLOCK");
    EXPECT_FALSE(plat::useclocksetting());
}

// A 3 x 2 8-bit picture presented: the hold writes it as the screen shows it, with the palette,
// prints its line and returns only once the watcher has answered on the pipe.
TEST(Hold, WritesThePresentedFrameAndWaitsForTheAnswer) {
    const fs::path folder =
        fs::temp_directory_path() / ("hold_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    // The pipe has to exist before the answer is sent, since opening a missing path for output
    // would just create a plain file.
    ASSERT_EQ(std::system(("mkfifo '" + (folder / "answer").string() + "'").c_str()), 0);
    plat::Surface *primary = plat::surfacecreate(3, 2, 8, 0, plat::SURF_PRIMARY);
    ASSERT_NE(primary, nullptr);
    const uint32_t colours[3] = {0x102030, 0xA0B0C0, 0xFFFFFF};
    // Entries 5 to 7 receive the three colours, so a pixel of index i shows colours[i - 5].
    plat::displaysetpalette(5, 3, colours);
    uint8_t *memory = nullptr;
    int32_t pitch = 0;
    ASSERT_EQ(plat::surfacelock(primary, memory, pitch), plat::SurfaceResult::Ok);
    const uint8_t indices[6] = {5, 6, 7, 7, 6, 5};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            memory[y * pitch + x] = indices[3 * y + x];
    // Unlocking the primary presents it, which gives the hold a frame to write.
    plat::surfaceunlock(primary);

    ::setenv("VARNOBY_HOLD_DIR", folder.c_str(), 1);
    // Capture starts before the thread, and is read only after the join, so the whole line printed
    // by the hold falls inside it.
    testing::internal::CaptureStdout();
    std::atomic<bool> returned{false};
    // The hold blocks its caller, so it runs on its own thread; the flag is atomic because this
    // thread reads it meanwhile.
    std::thread held([&] {
        plat::holdhere("flyball");
        returned = true;
    });
    const fs::path image = folder / "flyball.ppm";
    // Waits at most 500 x 10 ms, about five seconds, for the picture to appear.
    for (int i = 0; i < 500 && !fs::exists(image); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Leaves a hold that does not wait enough time to return and set the flag.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(returned) << "the hold waits for the answer";
    // Opening a pipe for writing blocks until a reader has it open; the temporary stream flushes
    // and closes at the end of this statement.
    std::ofstream(folder / "answer") << "go\n";
    held.join();
    const std::string said = testing::internal::GetCapturedStdout();
    ::unsetenv("VARNOBY_HOLD_DIR");
    plat::DisplayFrame frame;
    ASSERT_TRUE(plat::displayframe(frame));
    EXPECT_EQ(said, "hold flyball " + std::to_string(frame.presents) + "\n");

    std::ifstream in(image, std::ios::binary);
    const std::string ppm{std::istreambuf_iterator<char>(in), {}};
    const std::string head = "P6\n3 2\n255\n";
    // Six pixels of three bytes each follow the header: 18 bytes.
    ASSERT_EQ(ppm.size(), head.size() + 18);
    EXPECT_EQ(ppm.substr(0, head.size()), head);
    for (int i = 0; i < 6; ++i) {
        const uint32_t want = colours[indices[i] - 5];
        // Read as unsigned, because a plain char may be signed and 0xA0 would then widen to a
        // negative number.
        const auto *rgb = reinterpret_cast<const unsigned char *>(ppm.data() + head.size() + 3 * i);
        EXPECT_EQ(uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2], want) << i;
    }
    std::ifstream pal(folder / "flyball.pal", std::ios::binary);
    const std::vector<unsigned char> palette{std::istreambuf_iterator<char>(pal), {}};
    // 256 entries of three bytes, with no header; entry 6 therefore starts at byte 18 and holds
    // 0xA0B0C0.
    ASSERT_EQ(palette.size(), 768u);
    EXPECT_EQ(palette[3 * 6], 0xA0);
    EXPECT_EQ(palette[3 * 6 + 1], 0xB0);
    EXPECT_EQ(palette[3 * 6 + 2], 0xC0);
    // Only one primary can exist at a time, so a later test could not make its own while this one
    // lived.
    plat::surfacerelease(primary);
    fs::remove_all(folder);
}

// A note goes into the hold folder under its name, whole; without the folder, or with a name
// that would leave it, nothing is written.
TEST(Hold, ANoteGoesBesideTheFrames) {
    const fs::path folder =
        fs::temp_directory_path() / ("holdnote_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    ::unsetenv("VARNOBY_HOLD_DIR");
    EXPECT_FALSE(plat::holdnote("closing.board", "board 1 1\n"));
    ::setenv("VARNOBY_HOLD_DIR", folder.c_str(), 1);
    EXPECT_TRUE(plat::holdnote("closing.board", "board 1 1\n"));
    EXPECT_FALSE(plat::holdnote("../closing.board", "x"));
    EXPECT_FALSE(plat::holdnote("", "x"));
    ::unsetenv("VARNOBY_HOLD_DIR");
    std::ifstream in(folder / "closing.board", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "board 1 1\n");
    // This is where "../closing.board" would have landed.
    EXPECT_FALSE(fs::exists(folder.parent_path() / "closing.board"));
    size_t files = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 1u) << "no part file left";
    fs::remove_all(folder);
}

} // namespace
