// The data set's parks, skies, in-game art and uniforms as the data-set builder writes them, in
// folders of their own made on first use and removed when the program ends, with the folder
// builders a shown game loads its park through (STADIUM_SetFolders). Writing them takes the
// sanitizer build seconds, and every test runs in a process of its own: each test program writes
// them once, beside itself (again when the program is newer), and each process copies them.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "mkdata/fontbuilder.h"
#include "mkdata/stadiumart.h"
#include "mkdata/teamart.h"
#include "support/dataset.h"

// The art folders, written on first use and removed when the program ends.
class ParkArt {
public:
    static ParkArt &Get() {
        static ParkArt art;
        return art;
    }
    static const char *Stadium(const char *name) { return Get().Join("stadium", name); }
    static const char *Team(const char *name) { return Get().Join("team", name); }
    static const char *Data(const char *name) { return Get().Join("data", name); }
    std::string error;
    bool written = false;

private:
    ParkArt() {
        root_ = (std::filesystem::temp_directory_path() /
                 ("viewart_" + std::to_string(std::random_device{}())))
                    .string();
        std::error_code ec;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        if (ec) {
            error = "cannot find this program: " + ec.message();
            return;
        }
        error = testsupport::copyshared(self + ".parkart", testsupport::programstamp(self),
                                        WriteInto, root_);
        written = error.empty();
    }
    // The folders written by the data set's writers into root; empty, or what failed.
    static std::string WriteInto(const std::string &root) {
        for (const char *f : {"stadium", "team", "data"})
            std::filesystem::create_directories(root + "/" + f);
        std::string error;
        const bool ok = writeparkset(root + "/stadium", error) && writeskies(root + "/data", error) &&
                        writeingameart(root + "/data", error) && writecrowd(root + "/data", error) &&
                        writeteamart(root + "/team", {"ABNY", "BRKS", "CALD"}, error) &&
                        writeingamefonts(root + "/data", error);
        return ok ? "" : error.empty() ? "the art was not written" : error;
    }
    ~ParkArt() { Remove(); }

public:
    // For a program that leaves without running its destructors.
    void Remove() { std::filesystem::remove_all(root_); }

private:
    const char *Join(const char *folder, const char *name) {
        joined_ = root_ + "/" + folder + "/" + name;
        return joined_.c_str();
    }
    std::string root_, joined_;
};
