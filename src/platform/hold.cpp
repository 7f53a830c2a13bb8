#include "platform/hold.h"

#include "platform/display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace {

// The named moment is one of the setting's comma-separated words.
bool named(const char *list, const char *moment) {
    const size_t length = std::strlen(moment);
    for (const char *word = list; *word;) {
        const char *end = std::strchr(word, ',');
        const size_t size = end ? size_t(end - word) : std::strlen(word);
        if ((size == length && std::strncmp(word, moment, size) == 0) ||
            (size == 3 && std::strncmp(word, "all", 3) == 0))
            return true;
        if (!end) break;
        word = end + 1;
    }
    return false;
}

// The file is written whole under a temporary name and renamed, so a watcher never reads half.
bool writefile(const std::string &path, const std::string &bytes) {
    const std::string part = path + ".part";
    std::FILE *out = std::fopen(part.c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) {
        std::remove(part.c_str());
        return false;
    }
    return std::rename(part.c_str(), path.c_str()) == 0;
}

void writecopy(const std::string &folder, const char *moment, const DisplayFrame &frame) {
    std::string image =
        "P6\n" + std::to_string(frame.width) + " " + std::to_string(frame.height) + "\n255\n";
    image.reserve(image.size() + frame.pixels.size() * 3);
    for (uint32_t p : frame.pixels) {
        image += char(p >> 16 & 255);
        image += char(p >> 8 & 255);
        image += char(p & 255);
    }
    uint32_t entries[256];
    displaygetpalette(entries);
    std::string palette;
    for (uint32_t e : entries) {
        palette += char(e >> 16 & 255);
        palette += char(e >> 8 & 255);
        palette += char(e & 255);
    }
    writefile(folder + "/" + moment + ".ppm", image);
    writefile(folder + "/" + moment + ".pal", palette);
}

// Blocks until a line or the end comes on the pipe (opening it waits for the writer).
void waitanswer(const std::string &pipe) {
    const int fd = ::open(pipe.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') {
    }
    ::close(fd);
}

} // namespace

bool holdwanted(const char *moment) {
    const char *list = std::getenv("VARNOBY_HOLD");
    return list && *list && moment && *moment && named(list, moment);
}

void holdhere(const char *moment) {
    const char *folder = std::getenv("VARNOBY_HOLD_DIR");
    DisplayFrame frame;
    const bool presented = displayframe(frame);
    if (folder && *folder && presented) {
        // The window takes the frame on its own thread: one picture on the screen after the
        // present carries it (a second, to be sure the one under way was not an older frame).
        const uint64_t shown = displayshown();
        displaywaitshown(shown, 1000);
        displaywaitshown(shown + 1, 200);
        writecopy(folder, moment, frame);
    }
    std::printf("hold %s %llu\n", moment, static_cast<unsigned long long>(frame.presents));
    std::fflush(stdout);
    if (folder && *folder) waitanswer(std::string(folder) + "/answer");
}

bool holdnote(const char *name, const std::string &text) {
    const char *folder = std::getenv("VARNOBY_HOLD_DIR");
    if (!folder || !*folder || !name || !*name || std::strchr(name, '/')) return false;
    return writefile(std::string(folder) + "/" + name, text);
}

} // namespace plat
