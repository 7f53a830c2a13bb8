// A data set holding what the front end reads: install.dat and its folders, the league's files
// (the common art carries the lineup cards), the front end's art and motion file, written by the
// real builder into a temporary folder that the suite removes when it ends. The writing takes the
// sanitizer build seconds and every test process of the front end did it again (a death test's
// child twice), so each test program writes it once, beside itself, and copies it for each test.
#pragma once

#include "mkdata/feartwriter.h"
#include "mkdata/install.h"
#include "mkdata/leaguewriter.h"
#include "mkdata/motiondata.h"

#include "game/league/stock.h"
#include "lib/sys/memory.h"
#include "support/dataset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>


class ArtDataSet {
public:
    // Empty when written, else the reason it is not.
    std::string write(const char *stem) {
        root = std::filesystem::temp_directory_path() /
               (std::string(stem) + std::to_string(std::random_device{}()));
        std::string error;
        if (!copyshared(error)) return error;
        // install.dat names its folders below its own: the copy reads its own files.
        return writeinstall(root.string(), error) ? "" : error;
    }
    // The data set written afresh into a folder.
    static std::string writeinto(const std::filesystem::path &folder) {
        std::string error;
        if (!writeinstall(folder.string(), error)) return error;
        // The league's writer checks its files with the program's loaders, which take blocks.
        if (initmemmansize(400, 8 << 20) <= 0) return "no memory for the league's check";
        error = WriteLeagueData(installfolder(folder.string(), "DATAPATH:"));
        STOCK_Free();
        restorememman();
        if (!error.empty()) return error;
        if (!writefrontendart(folder.string(), error)) return error;
        // The create-player screen's figure moves by the front end's motion file.
        std::vector<uint8_t> motion;
        if (!MOTION_WriteImage(FrontendMotionDescription(), kFrontendMotionLayout, motion, error))
            return error;
        const std::string path =
            installfolder(folder.string(), "DATAPATH:") + "/" + kFrontendMotionLayout.name;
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

private:
    // Copies this program's shared data set to root, writing it first when the program has none
    // or an older build of the program wrote it: the writers are linked into the program.
    bool copyshared(std::string &error) {
        std::error_code ec;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        if (ec) {
            error = "cannot find this program: " + ec.message();
            return false;
        }
        error = testsupport::copyshared(
            self + ".artdata", testsupport::programstamp(self),
            [](const std::string &folder) { return writeinto(folder); }, root.string());
        return error.empty();
    }
};
