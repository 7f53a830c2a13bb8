// The data set's park archives, written by the data-set builder into a folder of their own under
// the temporary directory, and the stadium path pointed at it. A suite writes the folder once
// (Write from SetUpTestSuite under ASSERT_NO_FATAL_FAILURE, Remove from TearDownTestSuite); each
// test points the stadium path at it in SetUp and puts the old path back in TearDown.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "game/flow/paths.h"
#include "mkdata/parkwriter.h"

class ParkFolder {
public:
    // The folder's name starts with the stem.
    void Write(const std::string &stem) {
        folder = std::filesystem::temp_directory_path() /
                 (stem + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        std::string error;
        ASSERT_TRUE(writeparks(folder.string(), error)) << error;
    }
    void Remove() { std::filesystem::remove_all(folder); }

    void PointStadiumPath() {
        std::memcpy(saved, gInstallPaths.path[PATH_STADIUM], sizeof saved);
        std::snprintf(gInstallPaths.path[PATH_STADIUM], INSTALLPATHBYTES, "%s",
                      folder.string().c_str());
    }
    void RestoreStadiumPath() {
        std::memcpy(gInstallPaths.path[PATH_STADIUM], saved, sizeof saved);
    }

    const std::filesystem::path &Folder() const { return folder; }

private:
    std::filesystem::path folder;
    char saved[INSTALLPATHBYTES] = {};
};
