#include "game/flow/paths.h"

#include "lib/sys/file.h"
#include "platform/file.h"

#include <cstdio>
#include <cstring>
#include <string>

InstallPaths gInstallPaths;

const char *const kInstallKeys[INSTALLPATHCOUNT + 1] = {
    "SOURCEPATH:", "TARGETPATH:",  "PROGPATH:",  "DATAPATH:",    "SAVEPATH:",     "FRONTENDPATH:",
    "TEAMPATH:",   "STADIUMPATH:", "PHOTOPATH:", "SUPPORTPATH:", "SFXPATH:",      "PBYPPATH:",
    "PBYPRTPATH:", "MUSICPATH:",   "INTROPATH:", "FLYINPATH:",   "ENABLESPEECH:",
};

namespace {

constexpr uint32_t INSTALLTEXTBYTES = 2048;

// The folder install.dat was read from: an empty path means this folder, never the root.
char gInstallFolder[512];
char gFolder[1024];
char gJoined[1024];
char gSaveFolder[1024];
uint32_t gMissing = 0;
// The first needed folder that is not there (-1: none) and its name as the host spells it.
int32_t gAbsentFolder = -1;
std::string gAbsentFolderName;
// The speech key's value as the file gives it (cut to the buffer).
char gSpeechValue[8];

// The source, target and program paths are kept for what reads install.dat, not the program.
constexpr uint32_t kUnneededKeys = 1u << PATH_SOURCE | 1u << PATH_TARGET | 1u << PATH_PROG;

bool absolute(const char *path) {
    return path[0] == '/' || path[0] == '\\';
}

// The folder of path index into out: the install folder for an empty path, below it for a
// relative one.
const char *folderof(int index, char *out, size_t size) {
    const char *path = gInstallPaths.path[index];
    if (!path[0] || (path[0] == '.' && !path[1]))
        std::snprintf(out, size, "%s", gInstallFolder);
    else if (absolute(path) || !gInstallFolder[0])
        std::snprintf(out, size, "%s", path);
    else
        std::snprintf(out, size, "%s\\%s", gInstallFolder, path);
    return out;
}

// The value of key: the rest of the line after the key's token and the blanks behind it.
// Empty when the key is missing; cut to capacity - 1 characters. False when the key is missing.
bool readvalue(const char *text, const char *key, char *out, size_t capacity) {
    out[0] = 0;
    const char *at = std::strstr(text, key);
    if (!at) return false;
    // Skip the token that holds the key (it may run on past the colon).
    while (*at && *at != ' ' && *at != '\t' && *at != '\r' && *at != '\n')
        ++at;
    // Only blanks separate key and value: a key with nothing behind it stays empty rather than
    // taking the next line's text.
    while (*at == ' ' || *at == '\t')
        ++at;
    size_t n = 0;
    while (at[n] && at[n] != '\r' && at[n] != '\n')
        ++n;
    if (n >= capacity) n = capacity - 1;
    std::memcpy(out, at, n);
    out[n] = 0;
    return true;
}

const char *join(int index, const char *name) {
    const char *path = folderof(index, gFolder, sizeof gFolder);
    if (!name) name = "";
    // No file read: the current folder.
    const int n = path[0] ? std::snprintf(gJoined, sizeof gJoined, "%s\\%s", path, name)
                          : std::snprintf(gJoined, sizeof gJoined, "%s", name);
    // A path cut short would name another file: none is named, and its open fails.
    if (n < 0 || size_t(n) >= sizeof gJoined) gJoined[0] = 0;
    return gJoined;
}

} // namespace

int32_t PATH_ParseInstallText(const char *text, uint32_t length) {
    // Always terminated, whatever the file held.
    char buffer[INSTALLTEXTBYTES + 1] = {};
    if (length > INSTALLTEXTBYTES) length = INSTALLTEXTBYTES;
    if (text && length) std::memcpy(buffer, text, length);

    int32_t found = 0;
    gMissing = 0;
    for (int i = 0; i < INSTALLPATHCOUNT; ++i) {
        const bool present =
            readvalue(buffer, kInstallKeys[i], gInstallPaths.path[i], INSTALLPATHBYTES);
        found += present;
        if (!present) gMissing |= 1u << i;
    }

    const bool speechPresent =
        readvalue(buffer, kInstallKeys[INSTALLPATHCOUNT], gSpeechValue, sizeof gSpeechValue);
    found += speechPresent;
    if (!speechPresent) gMissing |= 1u << INSTALLPATHCOUNT;
    gMissing &= ~kUnneededKeys;
    gInstallPaths.speech = !std::strcmp(gSpeechValue, "CD")   ? SPEECH_CD
                           : !std::strcmp(gSpeechValue, "HD") ? SPEECH_HD
                                                              : SPEECH_OFF;
    return found;
}

int32_t PATH_ReadInstallDat() {
    int32_t handle = 0;
    if (!openwinfile("install.dat", FILE_OPENREAD, 0, &handle)) return 0;
    char text[INSTALLTEXTBYTES];
    int32_t got = readwinfile(handle, text, int32_t(sizeof text));
    closewinfile(handle);
    // A file that lacks a key the program needs would start it with that folder unknown, to
    // fail later on whatever file it looked for first: it is refused as a missing file is.
    PATH_ParseInstallText(text, got > 0 ? uint32_t(got) : 0);
    if (gMissing) return -1;
    // A value the installer never writes (a file cut inside it, a typing slip) would turn the
    // speech off without a word: it is refused and named.
    if (!PATH_SpeechValueKnown()) return -2;
    // A folder name too long to keep leaves the paths relative to the current folder.
    if (!plat::getcurrentdir(gInstallFolder, sizeof gInstallFolder)) gInstallFolder[0] = 0;
    // A folder that is not there would start the program without its pictures, sounds or
    // league, each loader failing on its own later: it is refused and named. So is a key with
    // no folder at all (the installer always writes one, "." for install.dat's own): it would
    // look for the files beside install.dat, find none and start a front end without its art.
    // The save folder is left out: the program makes it when it is missing, and an empty
    // save path keeps the saves beside install.dat. An empty data path, too, means
    // install.dat's own folder, where the data set's own files lie.
    gAbsentFolder = -1;
    gAbsentFolderName.clear();
    for (int i = 0; i < INSTALLPATHCOUNT; ++i) {
        if (!((PATH_NeededKeys() >> i) & 1u) || i == PATH_SAVE) continue;
        if (!gInstallPaths.path[i][0] && i != PATH_DATA) {
            gAbsentFolder = i;
            return -3;
        }
        const char *folder = PATH_Folder(i);
        std::string host;
        if (!folder[0]) continue; // the current folder, install.dat's own
        if (plat::translatepath(folder, host) && plat::directoryexists(host.c_str())) continue;
        gAbsentFolder = i;
        gAbsentFolderName = host.empty() ? folder : host;
        return -3;
    }
    return 1;
}

int32_t PATH_AbsentFolder() {
    return gAbsentFolder;
}

const char *PATH_AbsentFolderName() {
    return gAbsentFolderName.c_str();
}

const char *PATH_SpeechValue() {
    return gSpeechValue;
}

bool PATH_SpeechValueKnown() {
    for (const char *known : {"CD", "HD", "OFF"})
        if (!std::strcmp(gSpeechValue, known)) return true;
    return false;
}

uint32_t PATH_MissingKeys() {
    return gMissing;
}

uint32_t PATH_NeededKeys() {
    return ((1u << (INSTALLPATHCOUNT + 1)) - 1) & ~kUnneededKeys;
}

void PATH_SetInstallFolder(const char *folder) {
    std::snprintf(gInstallFolder, sizeof gInstallFolder, "%s", folder ? folder : "");
}

const char *PATH_Folder(int32_t index) {
    if (index < 0 || index >= INSTALLPATHCOUNT) return "";
    return folderof(index, gFolder, sizeof gFolder);
}

const char *PATH_Frontend(const char *name) {
    return join(PATH_FRONTEND, name);
}
const char *PATH_Team(const char *name) {
    return join(PATH_TEAM, name);
}
const char *PATH_Stadium(const char *name) {
    return join(PATH_STADIUM, name);
}
const char *PATH_Data(const char *name) {
    return join(PATH_DATA, name);
}
const char *PATH_Pbyp(const char *name) {
    return join(PATH_PBYP, name);
}
const char *PATH_PbypRt(const char *name) {
    return join(PATH_PBYPRT, name);
}
const char *PATH_Support(const char *name) {
    return join(PATH_SUPPORT, name);
}
const char *PATH_Sfx(const char *name) {
    return join(PATH_SFX, name);
}
const char *PATH_Music(const char *name) {
    return join(PATH_MUSIC, name);
}
const char *PATH_Photo(const char *name) {
    return join(PATH_PHOTO, name);
}
const char *PATH_Intro(const char *name) {
    return join(PATH_INTRO, name);
}
const char *PATH_Flyin(const char *name) {
    return join(PATH_FLYIN, name);
}
const char *PATH_SaveFolder() {
    return folderof(PATH_SAVE, gSaveFolder, sizeof gSaveFolder);
}
