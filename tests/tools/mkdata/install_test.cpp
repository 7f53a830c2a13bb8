#include "mkdata/install.h"

#include "lib/sys/file.h"
#include "lib/sys/loadfile.h"
#include "mkdata/archivewriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

class DataSet : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("dataset-" + std::to_string(std::random_device{}())) / "data";
        previous = std::filesystem::current_path();
    }
    void TearDown() override {
        closefilehandles();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root.parent_path());
    }
    std::filesystem::path root, previous;
};

// The value after "KEY: " on its line, as the program reads it ("" when the key is missing).
std::string value(const std::string &text, const std::string &key) {
    const size_t at = text.find(key);
    if (at == std::string::npos) return {};
    const size_t start = text.find_first_not_of(" \t", at + key.size());
    const size_t end = text.find_first_of("\r\n", start);
    return text.substr(start, end - start);
}

} // namespace

TEST_F(DataSet, InstallDatPointsEveryKeyIntoTheDataSet) {
    std::string error;
    ASSERT_TRUE(writeinstall(root.string(), error)) << error;
    // The program reads install.dat from the current directory through its own file layer.
    std::filesystem::current_path(root);
    ASSERT_EQ(fileexists("install.dat"), 1);
    char buffer[2048] = {};
    ASSERT_NE(loadfiletobuf0("install.dat", buffer, sizeof buffer - 1), nullptr);
    const std::string text = buffer;
    const std::string base = std::filesystem::canonical(root).string();
    for (const InstallKey &k : INSTALLKEYS) {
        const std::string path = value(text, k.key);
        EXPECT_FALSE(path.empty()) << k.key;
        EXPECT_LE(path.size(), 143u) << k.key;
        EXPECT_EQ(path.rfind(base, 0), 0u) << k.key << " " << path;
        EXPECT_TRUE(std::filesystem::is_directory(path)) << k.key;
        EXPECT_EQ(text.find(k.key), text.rfind(k.key)) << k.key << " appears once";
        EXPECT_EQ(installfolder(base, k.key), path);
    }
    EXPECT_EQ(value(text, "ENABLESPEECH:"), "HD"); // speech from the installed hard-disk copy
    EXPECT_EQ(value(text, "DATAPATH:"), base);
    EXPECT_EQ(value(text, "SAVEPATH:"), base + "/save");
    // A file joined to a path the program's way ("%s\%s") opens.
    const std::string team = value(text, "TEAMPATH:") + "\\Probe.DAT";
    int32_t h;
    ASSERT_EQ(openhandlew(team.c_str(), &h, nullptr, nullptr), 1);
    closehandle(h);
    EXPECT_EQ(fileexists((value(text, "TEAMPATH:") + "\\PROBE.dat").c_str()), 1);
}

TEST_F(DataSet, RefusesPathsTheProgramCannotHold) {
    const std::filesystem::path deep = root / std::string(140, 'd');
    std::string error;
    EXPECT_FALSE(writeinstall(deep.string(), error));
    EXPECT_NE(error.find("143"), std::string::npos) << error;
}

TEST_F(DataSet, EveryPathLiesInTheTextTheProgramReads) {
    // The program reads the first 2,048 bytes of install.dat: a file that runs past them
    // would lose its last keys, so it is either refused or every value lies inside them.
    struct Case {
        size_t base; // characters of the install root
        bool fits;   // 16 lines of about base + 20 characters fit 2,048 bytes
    } cases[] = {{100, true}, {130, false}};
    const std::string parent = std::filesystem::absolute(root.parent_path()).lexically_normal();
    for (const Case &c : cases) {
        ASSERT_LT(parent.size() + 2, c.base);
        const std::string base = parent + "/" + std::string(c.base - parent.size() - 1, 'r');
        std::string error;
        const bool written = writeinstall(base, error);
        EXPECT_EQ(written, c.fits) << c.base << " " << error;
        if (!written) continue;
        char buffer[2049] = {};
        ASSERT_NE(loadfiletobuf0((base + "/install.dat").c_str(), buffer, 2048), nullptr);
        const std::string text = buffer;
        for (const InstallKey &k : INSTALLKEYS)
            EXPECT_EQ(value(text, k.key), installfolder(base, k.key)) << c.base << " " << k.key;
    }
}

TEST_F(DataSet, RawFilesThatLookPackedAreNeverWritten) {
    std::filesystem::create_directories(root);
    struct Case {
        std::vector<uint8_t> bytes;
        DataKind kind;
        bool written;
    } cases[] = {
        {{'M', 0xFB, 1, 2}, DataKind::raw, false},
        {{'1', '2', '3'}, DataKind::raw, false}, // '2' is 0x32
        {{'1', '3', '2'}, DataKind::raw, true},
        {{0x10, 0xFB, 0, 0, 0, 0xFC}, DataKind::packed, true},
        {{0x10, 0xFB, 0, 0, 5, 0xFC}, DataKind::packed, false}, // does not unpack
        {{'x'}, DataKind::raw, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        const std::string path = (root / ("f" + std::to_string(n++))).string();
        std::string error;
        EXPECT_EQ(writedatafile(path, c.bytes, c.kind, error), c.written) << path << error;
        EXPECT_EQ(std::filesystem::exists(path), c.written) << path;
    }
}
