// What the end-to-end tests under Xvfb share: reading a child's log whole, and the picture
// grabber they run on the X screen.
#pragma once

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
