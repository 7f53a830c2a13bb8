#include "mkdata/install.h"

#include "lib/sys/file.h"
#include "lib/sys/loadfile.h"
#include "mkdata/archivewriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// Every path names its folder below the data set's root, so the set works wherever it lies.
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
        EXPECT_NE(path[0], '/') << k.key << " " << path;
        EXPECT_EQ(path.find(".."), std::string::npos) << k.key << " " << path;
        EXPECT_TRUE(std::filesystem::is_directory(base + "/" + path)) << k.key;
        EXPECT_EQ(std::filesystem::canonical(base + "/" + path),
                  std::filesystem::canonical(installfolder(base, k.key)))
            << k.key;
        EXPECT_EQ(text.find(k.key), text.rfind(k.key)) << k.key << " appears once";
    }
    EXPECT_EQ(value(text, "ENABLESPEECH:"), "HD"); // speech from the installed hard-disk copy
    EXPECT_EQ(value(text, "DATAPATH:"), ".");
    EXPECT_EQ(value(text, "SAVEPATH:"), "save");
    // A file joined to a path the program's way ("%s\%s") opens from the root.
    const std::string team = value(text, "TEAMPATH:") + "\\Probe.DAT";
    int32_t h;
    ASSERT_EQ(openhandlew(team.c_str(), &h, nullptr, nullptr), 1);
    closehandle(h);
    EXPECT_EQ(fileexists((value(text, "TEAMPATH:") + "\\PROBE.dat").c_str()), 1);
}

// However deep the root lies, the file holds the same short text, inside the 2,048 bytes the
// program reads (the paths once written whole could outgrow it, or the 143 characters a path
// may hold).
TEST_F(DataSet, TheTextIsTheSameWhereverTheRootLies) {
    std::string error;
    ASSERT_TRUE(writeinstall(root.string(), error)) << error;
    char buffer[2049] = {};
    ASSERT_NE(loadfiletobuf0((root / "install.dat").c_str(), buffer, 2048), nullptr);
    const std::string shallow = buffer;
    const std::filesystem::path deep = root / std::string(140, 'd') / std::string(140, 'e');
    ASSERT_TRUE(writeinstall(deep.string(), error)) << error;
    std::ifstream in(deep / "install.dat", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), shallow);
    EXPECT_LT(shallow.size(), 2048u);
    for (const InstallKey &k : INSTALLKEYS) {
        EXPECT_EQ(value(shallow, k.key), installvalue(k.key)) << k.key;
        EXPECT_TRUE(std::filesystem::is_directory(installfolder(deep.string(), k.key))) << k.key;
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
