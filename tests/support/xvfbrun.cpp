/*
 * Starts the test program again as a child inside Xvfb and judges it by its printed log. The
 * child's status travels as a closing "exit=" line that runselfinxvfb's command echoes and
 * childpassed looks for, so the two must keep the same format.
 */
#include "support/xvfbrun.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>

namespace testsupport {

std::string xvfbunavailable(bool pictures) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        return "xvfb-run is not installed; the real window is not tested";
    if (pictures && std::system("/usr/bin/python3 -c 'import PIL.ImageGrab' >/dev/null 2>&1") != 0)
        return "Python's Pillow (python3-pil) is not installed; the real window is not tested";
    if (std::system("xvfb-run -a true >/dev/null 2>&1") != 0)
        return "Xvfb cannot run here; the real window is not tested";
    return "";
}

bool walksmustrun() {
    const char *ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

std::string runselfinxvfb(const std::string &filter, int seconds, const std::string &env) {
    namespace fs = std::filesystem;
    // The link is resolved here because inside the command /proc/self/exe would name another
    // program. The path reaches sh -c as $0.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const fs::path out = fs::temp_directory_path() /
                         ("xvfb_child_" + std::to_string(std::random_device{}()) + ".log");
    // The child's own status is echoed inside Xvfb: xvfb-run's may also tell of its clean-up.
    const std::string command =
        "timeout -s KILL " + std::to_string(seconds) +
        " xvfb-run -a -s '-screen 0 1024x768x24' sh -c 'SDL_VIDEODRIVER=x11 " + env +
        " \"$0\" --gtest_also_run_disabled_tests --gtest_filter=" + filter + "; echo exit=$?' '" +
        self + "' > '" + out.string() + "' 2>&1";
    // The status is ignored because the log carries the child's own. A run killed by the timeout
    // never echoes its closing line.
    std::system(command.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(out);
    return text.str();
}

bool childpassed(const std::string &log) {
    size_t at = log.rfind("\nexit=");
    at = at == std::string::npos ? (log.rfind("exit=", 0) == 0 ? 0 : at) : at + 1;
    if (at == std::string::npos) return false;
    // The whole line is compared, so "exit=01" does not pass. Without a final newline the
    // comparison runs to the log's end.
    return log.compare(at, log.find('\n', at) - at, "exit=0") == 0;
}

int shell(const std::string &command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool privatemounts() {
    // A new namespace can inherit shared propagation, so unshare alone could still pass mounts
    // back; marking the tree private from "/" down stops that.
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

} // namespace testsupport
