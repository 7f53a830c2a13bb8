// A data set holding what the front end reads: install.dat and its folders, the league's files
// (the common art carries the lineup cards), the front end's art and motion file, written by the
// real builder into a temporary folder that the suite removes when it ends.
#pragma once

#include "mkdata/feartwriter.h"
#include "mkdata/install.h"
#include "mkdata/leaguewriter.h"
#include "mkdata/motiondata.h"

#include "game/league/stock.h"
#include "lib/sys/memory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class ArtDataSet {
public:
    // Empty when written, else the reason it is not.
    std::string write(const char *stem) {
        root = std::filesystem::temp_directory_path() /
               (std::string(stem) + std::to_string(std::random_device{}()));
        std::string error;
        if (!writeinstall(root.string(), error)) return error;
        // The league's writer checks its files with the program's loaders, which take blocks.
        if (initmemmansize(400, 8 << 20) <= 0) return "no memory for the league's check";
        error = WriteLeagueData(installfolder(root.string(), "DATAPATH:"));
        STOCK_Free();
        restorememman();
        if (!error.empty()) return error;
        if (!writefrontendart(root.string(), error)) return error;
        // The create-player screen's figure moves by the front end's motion file.
        std::vector<uint8_t> motion;
        if (!MOTION_WriteImage(FrontendMotionDescription(), kFrontendMotionLayout, motion, error))
            return error;
        const std::string path =
            installfolder(root.string(), "DATAPATH:") + "/" + kFrontendMotionLayout.name;
        if (!std::ofstream(path, std::ios::binary)
                 .write(reinterpret_cast<const char *>(motion.data()),
                        std::streamsize(motion.size())))
            return "cannot write " + path;
        return "";
    }
    void remove() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // The host folder of an install.dat key.
    std::string folder(const char *key) const { return installfolder(root.string(), key); }
    std::filesystem::path root;
};
