// What the end-to-end tests under Xvfb share: waiting on the real clock, the shell, folders of
// their own, reading a child's log whole, the picture grabber they run on the X screen, and the
// user a child scripts by its own frame count.
#pragma once

#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <cstdint>
#include <cstdlib>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

// Asks done every tenth of a second until it answers true or seconds have passed; its last
// answer.
inline bool WaitFor(const std::function<bool()> &done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

inline void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Runs command in the shell; its exit status, or -1 when it did not exit.
inline int Shell(const std::string &command) {
    return testsupport::shell(command);
}

// A fresh folder under the system's temporary folder, removed with all it holds at the end.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const char *stem) {
        path = std::filesystem::temp_directory_path() /
               (std::string(stem) + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Writes a picture of width x height 0xRRGGBB pixels as a binary PPM at path (.ppm), made a PNG
// beside it instead when Python's Pillow is there.
inline void WritePicture(const std::vector<uint32_t> &pixels, int width, int height,
                         const std::filesystem::path &ppm) {
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        for (uint32_t c : pixels) {
            const char rgb[3] = {char(c >> 16), char(c >> 8), char(c)};
            out.write(rgb, 3);
        }
    }
    const std::filesystem::path png = std::filesystem::path(ppm).replace_extension(".png");
    if (Shell("/usr/bin/python3 -c \"from PIL import Image; Image.open('" + ppm.string() +
              "').save('" + png.string() + "')\" 2>/dev/null") == 0)
        std::filesystem::remove(ppm);
}

// Reads a binary PPM (P6, 255, at most 4096 x 4096) into 0xRRGGBB pixels; false for anything
// else.
inline bool ReadPicture(const std::filesystem::path &path, std::vector<uint32_t> &pixels,
                        int &width, int &height) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int top = 0;
    if (!(in >> magic >> width >> height >> top) || magic != "P6" || top != 255 || width <= 0 ||
        height <= 0 || width > 4096 || height > 4096)
        return false;
    in.get();
    std::vector<unsigned char> bytes(size_t(width) * size_t(height) * 3);
    if (!in.read(reinterpret_cast<char *>(bytes.data()), std::streamsize(bytes.size())))
        return false;
    pixels.resize(bytes.size() / 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] =
            uint32_t(bytes[3 * i]) << 16 | uint32_t(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
    return true;
}

// Where a run keeps what it leaves for a reader (the walks' pictures, a failed game's logs):
// FE_FRAME_DIR when set, else "artifacts" in the test's folder.
inline std::string PicturesFolder() {
    const char *keep = std::getenv("FE_FRAME_DIR");
    return keep ? keep : (std::filesystem::current_path() / "artifacts").string();
}

// The whole of a file as text (empty when it cannot be read).
inline std::string ReadAll(const std::filesystem::path &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The front end's trace (VARNOBY_FE_TRACE) as a program wrote it: the number on the last line
// that starts with prefix, -1 without one.
inline int TraceLast(const std::string &text, const std::string &prefix) {
    for (size_t at = text.rfind(prefix); at != std::string::npos;
         at = at ? text.rfind(prefix, at - 1) : std::string::npos)
        if (at == 0 || text[at - 1] == '\n') return std::atoi(text.c_str() + at + prefix.size());
    return -1;
}

// The timer's tick at which the window thread took its n-th input event ("front end: input n
// tick t"), -1 when it has not.
inline long TraceInputTick(const std::string &text, int n) {
    const std::string line = "front end: input " + std::to_string(n) + " tick ";
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        if (at == 0 || text[at - 1] == '\n') return std::atol(text.c_str() + at + line.size());
    return -1;
}

// How many frames the front end reported drawn after their read had seen at least count input
// events (it reports the first two for each new count).
inline int TraceDrawnSince(const std::string &text, int count) {
    const std::string prefix = "\nfront end: drawn ";
    int n = 0;
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1))
        n += std::atoi(text.c_str() + at + prefix.size()) >= count;
    return n;
}

// Waits at most seconds until the front end whose trace goes to log has drawn two frames that
// read every input event its window had taken ("front end: input c"); true once it has.
inline bool WaitFramesRead(const std::filesystem::path &log, double seconds) {
    const int taken = TraceLast(ReadAll(log), "front end: input ");
    return WaitFor([&] { return TraceDrawnSince(ReadAll(log), taken) >= 2; }, seconds);
}

// Takes a picture of the X screen and prints how many colours it holds; saves it (argv[1]).
inline constexpr char kXvfbGrabber[] = R"(import os, sys
from PIL import ImageGrab
im = ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).convert("RGB")
print("picture %s colours=%d" % (os.path.basename(sys.argv[1]), len(im.getcolors(1 << 20) or [])), flush=True)
im.save(sys.argv[1])
)";

// The user of a child's real window, scripted by the child's own frame count: keys, clicks and
// pictures of the X screen at set frames. Each call acts only on the frames it names.
struct XvfbUser {
    uint64_t window = 0;           // found on the X screen by its title
    std::filesystem::path shots;   // where pictures go
    std::filesystem::path grabber; // the grabber's script (kXvfbGrabber written out)

    // The key pressed at frame at and let go six frames later.
    void key(const char *keysym, int32_t frame, int32_t at) const {
        if (frame == at) testsupport::xsendkey(window, keysym, true);
        if (frame == at + 6) testsupport::xsendkey(window, keysym, false);
    }
    // The pointer moved to (x, y) at frame at, the left button pressed ten frames later and let
    // go at 36 (a press the front end's pad scan sees).
    void click(int32_t x, int32_t y, int32_t frame, int32_t at) const {
        if (frame == at) testsupport::xmovepointer(window, x, y);
        if (frame == at + 10) testsupport::xsendbutton(window, x, y, 1, true);
        if (frame == at + 36) testsupport::xsendbutton(window, x, y, 1, false);
    }
    // A picture of the X screen named name, taken by the grabber at frame at.
    void shot(const char *name, int32_t frame, int32_t at) const {
        if (frame != at) return;
        const std::string command =
            "/usr/bin/python3 '" + grabber.string() + "' '" + (shots / name).string() + "'";
        [[maybe_unused]] const int status = std::system(command.c_str());
    }
};
