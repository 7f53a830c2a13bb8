// Every test program keeps its temporary files in a folder of its own under TMPDIR, made before
// main and removed with everything in it when the program ends. A death test's child ends
// without its fixture's clean-up: started again by the test framework it inherits the folder
// (GAME_TEST_OWNTEMP names it) and leaves its files there, and a forked child neither makes nor
// removes one. The game programs and test children a test starts inherit it the same way.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

class OwnTemp {
public:
    OwnTemp() {
        if (std::getenv("GAME_TEST_OWNTEMP")) return; // a child: the parent's folder
        const char *base = std::getenv("TMPDIR");
        std::string folder = std::string(base && *base ? base : "/tmp") + "/gametest_XXXXXX";
        if (!mkdtemp(folder.data())) return; // the tests then use TMPDIR as it is
        made_ = folder;
        owner_ = getpid();
        setenv("TMPDIR", made_.c_str(), 1);
        setenv("GAME_TEST_OWNTEMP", made_.c_str(), 1);
    }
    ~OwnTemp() {
        // A forked death-test child that calls exit runs this too: only the maker removes it.
        if (made_.empty() || getpid() != owner_) return;
        std::error_code ignored;
        std::filesystem::remove_all(made_, ignored);
    }

private:
    std::string made_;
    pid_t owner_ = 0;
};

const OwnTemp gOwnTemp;

} // namespace
