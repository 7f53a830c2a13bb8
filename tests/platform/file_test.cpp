#include "platform/file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

class HostPaths : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("hostpaths-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root / "Alpha" / "beta");
        std::ofstream(root / "Alpha" / "beta" / "File.TXT") << "x";
        std::ofstream(root / "Alpha" / "file.txt") << "lower";
        std::ofstream(root / "Alpha" / "FILE.txt") << "upper";
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

} // namespace

TEST_F(HostPaths, PartsMatchWithoutRegardToCase) {
    const std::string r = root.string();
    struct Case {
        std::string name, expected;
    } cases[] = {
        {r + "\\alpha\\BETA\\file.txt", r + "/Alpha/beta/File.TXT"},
        {r + "/ALPHA/beta/FILE.TXT", r + "/Alpha/beta/File.TXT"},
        {r + "\\Alpha\\beta\\File.TXT", r + "/Alpha/beta/File.TXT"},
        // Several entries differ only in case: the exact one, else the first in byte order.
        {r + "/alpha/file.txt", r + "/Alpha/file.txt"},
        {r + "/alpha/File.txt", r + "/Alpha/FILE.txt"},
        // Missing parts are kept as spelled, from the first missing one on.
        {r + "\\ALPHA\\New\\BETA", r + "/Alpha/New/BETA"},
        {r + "/alpha/beta/", r + "/Alpha/beta/"},
    };
    for (const Case &c : cases) {
        std::string out;
        ASSERT_TRUE(plat::translatepath(c.name.c_str(), out)) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }
    std::string out;
    EXPECT_FALSE(plat::translatepath("", out));
    EXPECT_FALSE(plat::translatepath(std::string(plat::MAXHOSTPATH + 1, 'a').c_str(), out));
}

TEST_F(HostPaths, DescriptorsMapsAndFreeSpace) {
    const std::string path = (root / "Alpha" / "beta" / "File.TXT").string();
    const int fd = plat::fileopen(path.c_str(), plat::FILE_READ);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(plat::filelength(fd), 1);
    const void *view = plat::filemap(fd, 1, plat::MapMode::readonly);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(*static_cast<const char *>(view), 'x');
    plat::fileunmap(const_cast<void *>(view), 1);
    plat::fileclose(fd);
    EXPECT_LT(plat::fileopen((root / "Alpha").string().c_str(), plat::FILE_READ), 0);
    EXPECT_GT(plat::diskfree(root.string().c_str()), 0u);
    EXPECT_EQ(plat::diskfree((root / "none").string().c_str()), 0u);
}
