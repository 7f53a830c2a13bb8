#include "platform/file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A named pipe opens only when a writer comes, so opening it to read would wait for ever: it is
// refused at once, as every path that is not a regular file is, for reading and for writing.
TEST_F(HostPaths, NamedPipesAndDevicesAreRefusedWithoutWaiting) {
    const std::string pipe = (root / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string path;
        uint32_t flags;
    } cases[] = {
        {pipe, plat::FILE_READ},
        {pipe, plat::FILE_READ | plat::FILE_WRITE},
        {pipe, plat::FILE_WRITE | plat::FILE_CREATE | plat::FILE_TRUNCATE},
        {"/dev/null", plat::FILE_READ},
        {"/dev/null", plat::FILE_WRITE | plat::FILE_CREATE | plat::FILE_TRUNCATE},
    };
    for (const Case &c : cases) {
        auto open =
            std::async(std::launch::async, [&] { return plat::fileopen(c.path.c_str(), c.flags); });
        if (open.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << c.path << " (" << c.flags << "): the open is waiting";
            // A reader and a writer let the waiting open go, so the test can end.
            const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
            const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            open.wait();
            if (writer >= 0) ::close(writer);
            if (reader >= 0) ::close(reader);
        }
        const int fd = open.get();
        EXPECT_LT(fd, 0) << c.path << " (" << c.flags << ")";
        if (fd >= 0) plat::fileclose(fd);
    }
}

// A file renamed over another replaces it in one step; a rename or removal of what is not there
// fails.
TEST_F(HostPaths, RenameReplacesAndRemoveRemoves) {
    const std::string target = (root / "Alpha" / "file.txt").string();
    const std::string fresh = (root / "Alpha" / "fresh.new").string();
    const int fd = plat::fileopen(fresh.c_str(), plat::FILE_WRITE | plat::FILE_CREATE);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(plat::filewrite(fd, "new", 3), 3);
    EXPECT_TRUE(plat::filesync(fd));
    plat::fileclose(fd);
    EXPECT_TRUE(plat::filerename(fresh.c_str(), target.c_str()));
    std::string text;
    std::getline(std::ifstream(target), text);
    EXPECT_EQ(text, "new");
    EXPECT_FALSE(plat::pathexists(fresh.c_str()));
    EXPECT_FALSE(plat::filerename(fresh.c_str(), target.c_str()));
    EXPECT_FALSE(plat::filesync(-1));
    EXPECT_TRUE(plat::fileremove(target.c_str()));
    EXPECT_FALSE(plat::fileremove(target.c_str()));
}

// A lock is held against every other open of the file, in this process or another, until it is
// given back or its process ends, however it ends; a folder or a link is never locked.
TEST_F(HostPaths, ALockHoldsAgainstEveryOtherOpenUntilItsProcessEnds) {
    const std::string path = (root / "copy0.lck").string();
    const int lock = plat::filetrylock(path.c_str());
    ASSERT_GE(lock, 0);
    EXPECT_TRUE(plat::pathexists(path.c_str())) << "made when missing";
    EXPECT_LT(plat::filetrylock(path.c_str()), 0) << "held by another open";
    plat::fileunlock(lock);
    // A process that takes it and is killed gives it back.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (plat::filetrylock(path.c_str()) < 0) _exit(2);
        for (;;)
            pause();
    }
    bool heldElsewhere = false;
    for (int i = 0; i < 5000 && !heldElsewhere; ++i) {
        const int probe = plat::filetrylock(path.c_str());
        heldElsewhere = probe < 0;
        plat::fileunlock(probe);
        if (!heldElsewhere) usleep(1000);
    }
    EXPECT_TRUE(heldElsewhere);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const int again = plat::filetrylock(path.c_str());
    EXPECT_GE(again, 0) << "a killed holder leaves it free";
    plat::fileunlock(again);

    EXPECT_LT(plat::filetrylock((root / "Alpha").c_str()), 0);
    std::filesystem::create_symlink(path, root / "link.lck");
    EXPECT_LT(plat::filetrylock((root / "link.lck").c_str()), 0);
}
