// loadpack OUT.cpp: writes the loading picture's pack as a source of bytes. The file is written
// only when its text changes, so a build that runs this again compiles nothing new.
#include "mkdata/loadpackwriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: loadpack OUT.cpp\n");
        return 2;
    }
    std::string error;
    const std::vector<uint8_t> pack = writeloadingpack(error);
    if (pack.empty()) {
        std::fprintf(stderr, "loadpack: %s\n", error.empty() ? "no pack" : error.c_str());
        return 1;
    }
    const std::string source = loadingpacksource(pack);
    std::ifstream old(argv[1], std::ios::binary);
    std::ostringstream was;
    was << old.rdbuf();
    if (old && was.str() == source) return 0;
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << source;
    out.close();
    if (!out) {
        std::fprintf(stderr, "loadpack: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
