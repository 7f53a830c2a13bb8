// What the end-to-end tests under Xvfb share: reading a child's log whole, the picture grabber
// they run on the X screen, and the user a child scripts by its own frame count.
#pragma once

#include "support/xdriver.h"

#include <cstdint>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The whole of a file as text (empty when it cannot be read).
inline std::string ReadAll(const std::filesystem::path &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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
