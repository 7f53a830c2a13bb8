#include "support/dataset.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace testsupport {

namespace {

namespace fs = std::filesystem;

// What identifies the builder that wrote a data set: its path, size and time of writing.
std::string builderstamp(const fs::path &mkdata, std::string &error) {
    std::error_code ec;
    const auto size = fs::file_size(mkdata, ec);
    if (ec) {
        error = "no data-set builder at " + mkdata.string();
        return "";
    }
    const auto when = fs::last_write_time(mkdata, ec).time_since_epoch().count();
    std::ostringstream out;
    out << mkdata.string() << " " << size << " " << when << "\n";
    return out.str();
}

std::string readall(const fs::path &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shared copy beside the builder, written under an exclusive lock when missing or stale.
std::string ensureshared(const fs::path &mkdata, const fs::path &shared, std::string &error) {
    const std::string stamp = builderstamp(mkdata, error);
    if (stamp.empty()) return "";
    const fs::path lockpath = shared.string() + ".lock", stamppath = shared / ".builder";
    const int lock = ::open(lockpath.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        if (lock >= 0) ::close(lock);
        error = "cannot lock " + lockpath.string();
        return "";
    }
    std::string result = shared.string();
    if (readall(stamppath) != stamp) {
        std::error_code ec;
        fs::remove_all(shared, ec);
        const std::string command =
            "'" + mkdata.string() + "' '" + shared.string() + "' > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0 || !fs::exists(shared / "install.dat")) {
            error = "the data-set builder failed: " + command;
            fs::remove_all(shared, ec);
            result.clear();
        } else {
            std::ofstream(stamppath) << stamp;
        }
    }
    ::flock(lock, LOCK_UN);
    ::close(lock);
    return result;
}

} // namespace

std::string copydataset(const std::string &mkdata, const std::string &dest) {
    std::string error;
    const fs::path builder(mkdata);
    const std::string shared = ensureshared(builder, builder.parent_path() / "dataset", error);
    if (shared.empty()) return error;
    std::error_code ec;
    fs::copy(shared, dest, fs::copy_options::recursive, ec);
    if (ec) return "cannot copy the data set to " + dest + ": " + ec.message();
    fs::remove(fs::path(dest) / ".builder", ec);
    // The install file names the folders the builder wrote to: the copy's own, so that nothing a
    // test's program writes (saves, options) lands in the shared data set.
    const fs::path install = fs::path(dest) / "install.dat";
    std::string text = readall(install);
    for (size_t at = text.find(shared); at != std::string::npos;
         at = text.find(shared, at + dest.size()))
        text.replace(at, shared.size(), dest);
    std::ofstream out(install, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return "cannot write " + install.string();
    return "";
}

} // namespace testsupport
