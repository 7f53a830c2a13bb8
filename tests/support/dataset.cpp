/*
 * Keeps one built data set in a "dataset" folder beside its builder and hands out copies of it.
 * Both public data-set calls go through shareddataset, which stamps the builder, and then
 * copyshared, which rewrites the folder if its stamp differs and copies it under the same lock.
 * copydataset edits the copy's install.dat after the lock is released, since that file is no
 * longer shared. Errors travel as text, and an empty string means success.
 */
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

const char kStampFile[] = ".writtenby";

std::string readall(const fs::path &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::string programstamp(const std::string &program) {
    std::error_code ec;
    const auto size = fs::file_size(program, ec);
    if (ec) return "";
    const auto when = fs::last_write_time(program, ec).time_since_epoch().count();
    std::ostringstream out;
    out << program << " " << size << " " << when << "\n";
    return out.str();
}

std::string copyshared(const std::string &shared, const std::string &stamp,
                       const std::function<std::string(const std::string &)> &write,
                       const std::string &dest) {
    const std::string lockpath = shared + ".lock";
    // The lock file sits beside the folder because remove_all(shared) would delete one inside it,
    // and processes could then hold locks on different files. O_CLOEXEC keeps programs started by
    // write from inheriting the descriptor, which would keep the lock alive.
    const int lock = ::open(lockpath.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        if (lock >= 0) ::close(lock);
        return "cannot lock " + lockpath;
    }
    std::string error;
    std::error_code ec;
    const fs::path stamppath = fs::path(shared) / kStampFile;
    // A missing stamp file reads as "", so an absent folder is built. The stamp is written after
    // write succeeds, so a build killed midway leaves none and is repeated.
    if (readall(stamppath) != stamp) {
        fs::remove_all(shared, ec);
        error = write(shared);
        if (error.empty())
            std::ofstream(stamppath) << stamp;
        else
            fs::remove_all(shared, ec);
    }
    if (error.empty() && !dest.empty()) {
        fs::copy(shared, dest, fs::copy_options::recursive, ec);
        if (ec) error = "cannot copy " + shared + " to " + dest + ": " + ec.message();
        fs::remove(fs::path(dest) / kStampFile, ec);
    }
    ::flock(lock, LOCK_UN);
    ::close(lock);
    return error;
}

namespace {

// The shared data set of the builder at mkdata written if need be (see copyshared), then copied
// into dest unless it is empty; its folder in shared.
std::string shareddataset(const std::string &mkdata, const std::string &dest, std::string &shared) {
    const std::string stamp = programstamp(mkdata);
    if (stamp.empty()) return "no data-set builder at " + mkdata;
    shared = (fs::path(mkdata).parent_path() / "dataset").string();
    const auto build = [&](const std::string &folder) -> std::string {
        const std::string command = "'" + mkdata + "' '" + folder + "' > /dev/null 2>&1";
        // A zero exit status is not enough: copydataset needs install.dat to rewrite its paths.
        if (std::system(command.c_str()) != 0 || !fs::exists(fs::path(folder) / "install.dat"))
            return "the data-set builder failed: " + command;
        return "";
    };
    return copyshared(shared, stamp, build, dest);
}

} // namespace

std::string writedataset(const std::string &mkdata) {
    std::string shared;
    return shareddataset(mkdata, "", shared);
}

std::string copydataset(const std::string &mkdata, const std::string &dest) {
    if (dest.empty()) return "no folder to copy the data set into";
    std::string shared;
    if (std::string error = shareddataset(mkdata, dest, shared); !error.empty()) return error;
    // The install file names the folders the builder wrote to: the copy's own, so that nothing a
    // test's program writes (saves, options) lands in the shared data set.
    const fs::path install = fs::path(dest) / "install.dat";
    std::string text = readall(install);
    // The search resumes after the inserted text. With shared "/b/dataset" and dest "/b/dataset2",
    // searching from the same place would match again for ever.
    for (size_t at = text.find(shared); at != std::string::npos;
         at = text.find(shared, at + dest.size()))
        text.replace(at, shared.size(), dest);
    std::ofstream out(install, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return "cannot write " + install.string();
    return "";
}

} // namespace testsupport
