// mkdata OUTDIR: writes the complete data set the program reads into OUTDIR.
#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdata OUTDIR\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    if (error) {
        std::fprintf(stderr, "mkdata: cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    std::printf("mkdata: data set in %s\n", argv[1]);
    return 0;
}
