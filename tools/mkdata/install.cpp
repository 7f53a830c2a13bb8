#include "mkdata/install.h"

#include "mkdata/archivewriter.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

const InstallKey INSTALLKEYS[16] = {
    {"SOURCEPATH:", ""},         {"TARGETPATH:", ""},         {"PROGPATH:", ""},
    {"DATAPATH:", ""},           {"SAVEPATH:", "save"},       {"FRONTENDPATH:", "frontend"},
    {"TEAMPATH:", "team"},       {"STADIUMPATH:", "stadium"}, {"PHOTOPATH:", "photo"},
    {"SUPPORTPATH:", "support"}, {"SFXPATH:", "sfx"},         {"PBYPPATH:", "pbyp"},
    {"PBYPRTPATH:", "pbyprt"},   {"MUSICPATH:", "music"},     {"INTROPATH:", "intro"},
    {"FLYINPATH:", "flyin"},
};

namespace {
constexpr size_t kMaxPath = 143;  // the program keeps 144 bytes per path, zero included
constexpr size_t kMaxText = 2048; // the program reads no further into install.dat
} // namespace

std::string installfolder(const std::string &root, const char *key) {
    for (const InstallKey &k : INSTALLKEYS)
        if (std::strcmp(k.key, key) == 0) return *k.folder ? root + "/" + k.folder : root;
    return {};
}

std::string installvalue(const char *key) {
    for (const InstallKey &k : INSTALLKEYS)
        if (std::strcmp(k.key, key) == 0) return *k.folder ? k.folder : ".";
    return {};
}

bool writeinstall(const std::string &root, std::string &error) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(root, ec).lexically_normal();
    if (ec) {
        error = root + ": " + ec.message();
        return false;
    }
    std::string base = absolute.string();
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    // The paths are the folders' names below the data set's root, which the program counts
    // from the folder it finds install.dat in: the set can be moved or copied whole, and every
    // copy reads and writes its own files.
    std::string text;
    for (const InstallKey &k : INSTALLKEYS) {
        const std::string path = installfolder(base, k.key);
        const std::string value = installvalue(k.key);
        if (value.size() > kMaxPath) {
            error = std::string(k.key) + " " + value + ": longer than 143 characters";
            return false;
        }
        std::filesystem::create_directories(path, ec);
        if (ec) {
            error = path + ": " + ec.message();
            return false;
        }
        text += std::string(k.key) + " " + value + "\r\n";
    }
    text += "ENABLESPEECH: HD\r\n";
    if (text.size() > kMaxText) {
        error = "install.dat for " + base + ": longer than 2048 bytes";
        return false;
    }
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    return writedatafile(base + "/install.dat", bytes, DataKind::raw, error);
}
