// The data set's parks, skies, in-game art and uniforms as the data-set builder writes them, in
// folders of their own written on first use and removed when the program ends, with the folder
// builders a shown game loads its park through (STADIUM_SetFolders).
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "mkdata/fontbuilder.h"
#include "mkdata/stadiumart.h"
#include "mkdata/teamart.h"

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
        for (const char *f : {"stadium", "team", "data"})
            std::filesystem::create_directories(root_ + "/" + f);
        written = writeparkset(root_ + "/stadium", error) && writeskies(root_ + "/data", error) &&
                  writeingameart(root_ + "/data", error) && writecrowd(root_ + "/data", error) &&
                  writeteamart(root_ + "/team", {"ABNY", "BRKS", "CALD"}, error) &&
                  writeingamefonts(root_ + "/data", error);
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
