#include "gfxtest.h"
#include "lib/gfx/capture.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/display.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/window.h"
#include "lib/sys/bytes.h"
#include "lib/sys/file.h"
#include "lib/sys/surfacelock.h"
#include "lib/sys/thread.h"
#include "lib/sys/window.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// ThreadSanitizer: ScreenCapture

namespace fs = std::filesystem;

namespace {

// An image as an independent reader (Pillow) sees it: mode, size, palette and pixel bytes.
struct Decoded {
    std::string mode;
    int width = 0, height = 0;
    std::vector<uint8_t> palette; // 768 bytes of red, green, blue for mode "P"
    std::vector<uint8_t> pixels;  // tobytes(): one byte a pixel for "P", else RGB or RGBA
};

const char kReader[] = R"(import sys
from PIL import Image
im = Image.open(sys.argv[1])
im.load()
with open(sys.argv[2], 'wb') as f:
    f.write(im.mode.encode() + b'\n')
    f.write(b'%d %d\n' % im.size)
    if im.mode == 'P':
        f.write(bytes(im.getpalette()[:768]))
    f.write(im.tobytes())
)";

// Runs the independent reader on a TGA file (its output goes to a scratch file).
Decoded decodetga(const std::string &file, const std::string &out) {
    const std::string script = out + ".py";
    std::ofstream(script) << kReader;
    const std::string command = "/usr/bin/python3 " + script + " " + file + " " + out;
    Decoded d;
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "the image reader failed (python3-pil installed?): " << command;
        return d;
    }
    std::ifstream in(out, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    size_t at = 0;
    auto line = [&] {
        std::string s;
        while (at < bytes.size() && bytes[at] != '\n')
            s += char(bytes[at++]);
        ++at;
        return s;
    };
    d.mode = line();
    std::sscanf(line().c_str(), "%d %d", &d.width, &d.height);
    if (d.mode == "P") {
        d.palette.assign(bytes.begin() + long(at), bytes.begin() + long(at) + 768);
        at += 768;
    }
    d.pixels.assign(bytes.begin() + long(at), bytes.end());
    return d;
}

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int serial = 0;
        static const unsigned run = std::random_device{}();
        dir = fs::temp_directory_path() /
              ("capturetest-" + std::to_string(run) + "-" + std::to_string(serial++));
        fs::create_directories(dir);
        initfilehandles(0);
        freshrowtable();
        screenshotcount = 0;
    }
    void TearDown() override {
        for (window *w : windows)
            freewindow(w);
        std::memset(&currentwindow, 0, sizeof currentwindow);
        freerowtable();
        closefilehandles();
        fs::remove_all(dir);
    }
    window *canvas(int width, int height, int bpp) {
        window *w = createwindowptr(width, height, bpp, 0);
        windows.push_back(w);
        setwindow(w);
        return w;
    }
    std::string path(const std::string &name) const { return (dir / name).string(); }
    static std::vector<uint8_t> slurp(const std::string &file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    Decoded decode(const std::string &file) { return decodetga(file, path("decoded.bin")); }
    fs::path dir;
    std::vector<window *> windows;
};

uint32_t scramble(int x, int y) {
    return uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ uint32_t(x * y);
}

} // namespace

namespace {

// Paints the current 640 x 480 x 16 window with the scrambled pattern.
void paintscrambled() {
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            writepixel(x, y, scramble(x, y) & 0xffff);
}

// A screenshot of the scrambled 640 x 480 x 16 window: its size and head, and every pixel as
// the independent reader sees it.
void expectscrambledshot(const std::string &file, const std::string &scratch) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> tga{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
    ASSERT_EQ(tga.size(), 614418u);
    // The head, field by field.
    const uint8_t head[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 2, 0xE0, 1, 16, 32};
    EXPECT_EQ(std::vector<uint8_t>(tga.begin(), tga.begin() + 18),
              std::vector<uint8_t>(head, head + 18));
    // The first pixel is 5-5-5 in the file.
    const uint32_t first = scramble(0, 0) & 0xffff;
    EXPECT_EQ(getle16(tga.data() + 18), ((first & 0xffc0) >> 1) | (first & 0x1f));

    Decoded d = decodetga(file, scratch);
    ASSERT_EQ(d.mode, "RGB");
    ASSERT_EQ(d.width, 640);
    ASSERT_EQ(d.height, 480);
    ASSERT_EQ(d.pixels.size(), size_t(640 * 480 * 3));
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint32_t v = scramble(x, y) & 0xffff;
            const uint8_t *p = &d.pixels[size_t((y * 640 + x) * 3)];
            // Whatever the reader does with the low bits, the top five of each channel are
            // the window's (green loses its lowest bit in 5-5-5).
            ASSERT_EQ(p[0] >> 3, int(v >> 11)) << x << "," << y;
            ASSERT_EQ(p[1] >> 3, int((v >> 6) & 31)) << x << "," << y;
            ASSERT_EQ(p[2] >> 3, int(v & 31)) << x << "," << y;
        }
}

} // namespace

TEST_F(CaptureTest, SixteenBitWindowReadsBackWithAnIndependentReader) {
    canvas(640, 480, 16);
    paintscrambled();
    const std::string file = path("shot16.tga");
    ASSERT_NE(grabclipshape(file.c_str()), 0);
    expectscrambledshot(file, path("decoded.bin"));
}

TEST_F(CaptureTest, EightBitWindowCarriesThePalette) {
    canvas(33, 17, 8);
    for (int i = 0; i < 256; ++i)
        paletteshadow[i] = 0xFF000000u | uint32_t(i * 0x010305u);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x)
            writepixel(x, y, scramble(x, y) & 255);
    const std::string file = path("shot8.tga");
    ASSERT_NE(grabclipshape(file.c_str()), 0);
    const std::vector<uint8_t> tga = slurp(file);
    ASSERT_EQ(tga.size(), size_t(18 + 768 + 33 * 17));
    EXPECT_EQ(tga[1], 1);
    EXPECT_EQ(tga[2], 1);
    EXPECT_EQ(getle16(tga.data() + 5), 256);
    EXPECT_EQ(tga[7], 24);
    // The map in blue, green, red order.
    EXPECT_EQ(tga[18 + 3 * 7 + 0], uint8_t(paletteshadow[7]));
    EXPECT_EQ(tga[18 + 3 * 7 + 2], uint8_t(paletteshadow[7] >> 16));

    Decoded d = decode(file);
    ASSERT_EQ(d.mode, "P");
    ASSERT_EQ(d.width, 33);
    ASSERT_EQ(d.height, 17);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(d.palette[size_t(i * 3)], uint8_t(paletteshadow[i] >> 16));
        EXPECT_EQ(d.palette[size_t(i * 3 + 1)], uint8_t(paletteshadow[i] >> 8));
        EXPECT_EQ(d.palette[size_t(i * 3 + 2)], uint8_t(paletteshadow[i]));
    }
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x)
            ASSERT_EQ(d.pixels[size_t(y * 33 + x)], scramble(x, y) & 255);
}

TEST_F(CaptureTest, TrueColourDepths) {
    for (int bpp : {24, 32}) {
        SCOPED_TRACE(bpp);
        canvas(19, 11, bpp);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 19; ++x)
                writepixel(x, y, (scramble(x, y) & 0x00ffffff) | (bpp == 32 ? 0xFF000000u : 0));
        const std::string file = path("shot" + std::to_string(bpp) + ".tga");
        ASSERT_NE(grabclipshape(file.c_str()), 0);
        EXPECT_EQ(slurp(file).size(), size_t(18 + 19 * 11 * bpp / 8));
        Decoded d = decode(file);
        const size_t channels = bpp / 8;
        ASSERT_EQ(d.pixels.size(), 19 * 11 * channels);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 19; ++x) {
                const uint32_t v = scramble(x, y);
                const uint8_t *p = &d.pixels[(size_t(y) * 19 + size_t(x)) * channels];
                ASSERT_EQ(p[0], uint8_t(v >> 16));
                ASSERT_EQ(p[1], uint8_t(v >> 8));
                ASSERT_EQ(p[2], uint8_t(v));
            }
    }
}

TEST_F(CaptureTest, TheClipBoxIsWhatIsCaptured) {
    canvas(40, 30, 15); // 5-5-5 words are stored as they stand
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            writepixel(x, y, uint32_t(y * 40 + x));
    setclip(5, 7, 25, 20);
    EXPECT_EQ(clipimagesize(), 18 + 20 * 13 * 2);
    std::vector<uint8_t> image(static_cast<size_t>(clipimagesize()));
    buildclipimage(image.data());
    EXPECT_EQ(getle16(&image[8]), 5);        // x origin: clip minx
    EXPECT_EQ(getle16(&image[10]), 30 - 20); // y origin: height - clip maxy
    EXPECT_EQ(getle16(&image[12]), 20);
    EXPECT_EQ(getle16(&image[14]), 13);
    // First pixel of the image is (5, 7), last (24, 19).
    EXPECT_EQ(getle16(&image[18]), 7 * 40 + 5);
    EXPECT_EQ(getle16(&image[image.size() - 2]), 19 * 40 + 24);

    // readpixelrect packs without the 5-5-5 step.
    window *w = canvas(4, 2, 16);
    (void)w;
    writepixel(1, 0, 0xFFFF);
    uint8_t rect[4] = {};
    readpixelrect(1, 0, 2, 1, rect);
    EXPECT_EQ(getle16(rect), 0xFFFF);

    // An empty clip box: the head alone (and the map at 8 bits).
    setclip(3, 0, 3, 2);
    EXPECT_EQ(clipimagesize(), 18);
    canvas(4, 2, 8);
    setclip(0, 1, 4, 1);
    EXPECT_EQ(clipimagesize(), 18 + 768);
    // A 1-bit window is not captured.
    canvas(8, 2, 1);
    EXPECT_EQ(clipimagesize(), 0);
    EXPECT_EQ(grabclipshape(path("none.tga").c_str()), 0);
    EXPECT_FALSE(fs::exists(path("none.tga")));
}

TEST_F(CaptureTest, ScreenshotsTakeTheFirstUnusedNumber) {
    // The folder is made when missing; earlier shots (in any letter case) are never overwritten.
    const std::string folder = path("shots");
    char name[300];
    ASSERT_EQ(screenshotname(folder.c_str(), name, sizeof name), 1);
    EXPECT_EQ(std::string(name), folder + "\\scr000.tga");
    EXPECT_TRUE(fs::is_directory(folder));
    std::ofstream(folder + "/scr001.tga") << "x";
    std::ofstream(folder + "/SCR002.TGA") << "x";
    ASSERT_EQ(screenshotname(folder.c_str(), name, sizeof name), 1);
    EXPECT_EQ(std::string(name), folder + "\\scr003.tga");

    // A new run starts over at 0 and skips what is there.
    screenshotcount = 0;
    std::ofstream(folder + "/scr000.tga") << "x";
    canvas(8, 4, 16);
    ASSERT_EQ(screenshotname(folder.c_str(), name, sizeof name), 1);
    EXPECT_EQ(std::string(name), folder + "\\scr003.tga");
    ASSERT_NE(grabclipshape(name), 0);
    EXPECT_EQ(fs::file_size(folder + "/scr003.tga"), 18u + 8 * 4 * 2);
    ASSERT_EQ(screenshotname(folder.c_str(), name, sizeof name), 1);
    EXPECT_EQ(std::string(name), folder + "\\scr004.tga");

    // Too small a buffer for the name, or a folder that cannot be made: no name.
    char tiny[8];
    EXPECT_EQ(screenshotname(folder.c_str(), tiny, sizeof tiny), 0);
    std::ofstream(path("afile")) << "x";
    EXPECT_EQ(screenshotname(path("afile").c_str(), name, sizeof name), 0);
}

TEST_F(CaptureTest, SaveScreenshotWritesBesideTheDataFolder) {
    // The data folder is the current directory; shots go to ../shots.
    const fs::path data = dir / "data";
    fs::create_directories(data);
    const fs::path previous = fs::current_path();
    fs::current_path(data);
    canvas(16, 8, 16);
    EXPECT_NE(savescreenshot(), 0);
    EXPECT_NE(savescreenshot(), 0);
    fs::current_path(previous);
    EXPECT_EQ(fs::file_size(dir / "shots" / "scr000.tga"), 18u + 16 * 8 * 2);
    EXPECT_TRUE(fs::exists(dir / "shots" / "scr001.tga"));
}

namespace {

// The display over the headless window, as the game opens it (640 x 480 x 16, two pages).
class ScreenCapture : public ::testing::Test {
protected:
    void SetUp() override {
        static int serial = 0;
        static const unsigned run = std::random_device{}();
        dir = fs::temp_directory_path() /
              ("screencapture-" + std::to_string(run) + "-" + std::to_string(serial++));
        fs::create_directories(dir / "data");
        screenshotcount = 0; // as at the start of a run
        initfilehandles(0);
        initthreads();
        plat::setwindowbackend(plat::WindowBackend::Headless);
        windowtitle = "capture test";
        displayoptions = 0x14;
        displaypages = 2;
        selectdisplaymode(640, 480, 16);
        ASSERT_TRUE(displayopen());
    }
    void TearDown() override {
        restoregraphics();
        displayoptions = 0x05;
        plat::setwindowbackend(plat::WindowBackend::Sdl);
        closefilehandles();
        fs::remove_all(dir);
    }
    fs::path dir;
};

} // namespace

TEST_F(ScreenCapture, TheGamesWindowReadsBackWithAnIndependentReader) {
    // The finished picture in the hidden page, as the frame step has it when P is pressed; the
    // shot goes to ../shots beside the data folder (the current directory).
    hiddenwindow();
    ASSERT_EQ(currentwindow.width, 640);
    ASSERT_EQ(currentwindow.bpp, 16);
    ASSERT_NE(currentwindow.surface, nullptr); // a display surface, locked while current
    paintscrambled();
    const fs::path previous = fs::current_path();
    fs::current_path(dir / "data");
    const int32_t first = savescreenshot();
    const int32_t second = savescreenshot();
    fs::current_path(previous);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    // The window is current again after each shot, its surface locked for drawing on.
    EXPECT_EQ(issurfacelocked(), 1);
    EXPECT_EQ(readpixel(639, 479), scramble(639, 479) & 0xffff);
    resetwindow();
    expectscrambledshot((dir / "shots" / "scr000.tga").string(), (dir / "decoded.bin").string());
    expectscrambledshot((dir / "shots" / "scr001.tga").string(), (dir / "decoded.bin").string());

    // The shown page too, after the flip.
    pageflip();
    displaywindow();
    const std::string shown = (dir / "shown.tga").string();
    ASSERT_NE(grabclipshape(shown.c_str()), 0);
    resetwindow();
    expectscrambledshot(shown, (dir / "decoded.bin").string());
}
