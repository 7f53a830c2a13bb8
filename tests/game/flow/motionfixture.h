// The data set's motion files for tests that set games up: written by the data-set builder
// once per test program into a folder (a temporary one, or one the test names), with the camera
// files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "mkdata/camwriter.h"
#include "mkdata/motiondata.h"

inline void WriteMotionFiles(const std::string &dir) {
    std::string error;
    if (!writemotion(dir, error)) ADD_FAILURE() << error;
    // A game not simulated starts its camera from the camera files beside them.
    if (!writecameras(dir, error)) ADD_FAILURE() << error;
}

inline const std::string &MotionFixtureDir() {
    static const std::string dir = [] {
        static std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("motion_fixture_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        });
        WriteMotionFiles(path.string());
        return path.string();
    }();
    return dir;
}

inline const char *MotionFixturePath(const char *name) {
    static std::string joined;
    joined = MotionFixtureDir() + "/" + name;
    return joined.c_str();
}
