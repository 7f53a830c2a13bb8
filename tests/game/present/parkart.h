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
                  WriteInGameFonts(root_ + "/data", error);
    }
    // The overlays' fonts, which the data folder holds beside the in-game art.
    static bool WriteInGameFonts(const std::string &folder, std::string &error) {
        for (size_t i = 0; i < PROGRAMFONTCOUNT; ++i) {
            const ProgramFont &f = PROGRAMFONTS[i];
            if (std::string(f.name).find("ingame") == std::string::npos) continue;
            std::vector<uint8_t> bytes;
            if (!buildfont(f.face, f.pixels, &bytes, error)) return false;
            std::ofstream(folder + "/" + f.name, std::ios::binary)
                .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        }
        return true;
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
