// A fresh temporary folder per test, made current while the test runs, with the memory manager
// up and no archive registered.
#pragma once

#include "lib/sys/archive.h"
#include "lib/sys/file.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// Isolates tests that read and write files, so that none sees another's leftovers. Tests place
// input with put and read results back with get, both resolving paths against dir and not the
// current directory. TearDown clears the same global hooks that SetUp cleared.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        static const unsigned run = std::random_device{}();
        // The random number separates processes running at once; the serial separates tests within
        // one process, ending in -0, then -1.
        dir = std::filesystem::temp_directory_path() /
              ("filetest-" + std::to_string(run) + "-" + std::to_string(serial++));
        std::filesystem::create_directories(dir);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        // On failure this leaves SetUp and the test body is skipped, but TearDown still runs, so
        // previous must already be set.
        ASSERT_GT(initmemmansize(400, 8 << 20), 0);
        setbigfile(nullptr);
        loadhook = nullptr;
    }
    void TearDown() override {
        setbigfile(nullptr);
        loadhook = nullptr;
        closefilehandles();
        restorememman();
        // Step out first: some systems refuse to remove a process's current directory.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(dir);
    }
    // Writes bytes to a path below the folder (making its folders).
    void put(const std::string &path, const std::vector<uint8_t> &bytes) {
        const std::filesystem::path p = dir / path;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before put returns.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    void put(const std::string &path, const std::string &text) {
        put(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // A file that can't be opened gives an empty vector, just as an empty file does.
    std::vector<uint8_t> get(const std::string &path) {
        std::ifstream in(dir / path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path dir, previous;
};
