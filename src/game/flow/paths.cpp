#include "game/flow/paths.h"

#include "lib/sys/file.h"
#include "platform/file.h"

#include <cstdio>
#include <cstring>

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
char gJoined[1024];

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
    const char *path = gInstallPaths.path[index][0] ? gInstallPaths.path[index] : gInstallFolder;
    if (!name) name = "";
    if (path[0])
        std::snprintf(gJoined, sizeof gJoined, "%s\\%s", path, name);
    else
        std::snprintf(gJoined, sizeof gJoined, "%s", name); // no file read: the current folder
    return gJoined;
}

} // namespace

int32_t PATH_ParseInstallText(const char *text, uint32_t length) {
    // Always terminated, whatever the file held.
    char buffer[INSTALLTEXTBYTES + 1] = {};
    if (length > INSTALLTEXTBYTES) length = INSTALLTEXTBYTES;
    if (text && length) std::memcpy(buffer, text, length);

    int32_t found = 0;
    for (int i = 0; i < INSTALLPATHCOUNT; ++i)
        found += readvalue(buffer, kInstallKeys[i], gInstallPaths.path[i], INSTALLPATHBYTES);

    char speech[8];
    found += readvalue(buffer, kInstallKeys[INSTALLPATHCOUNT], speech, sizeof speech);
    gInstallPaths.speech = !std::strcmp(speech, "CD")   ? SPEECH_CD
                           : !std::strcmp(speech, "HD") ? SPEECH_HD
                                                        : SPEECH_OFF;
    return found;
}

int32_t PATH_ReadInstallDat() {
    int32_t handle = 0;
    if (!openwinfile("install.dat", FILE_OPENREAD, 0, &handle)) return 0;
    char text[INSTALLTEXTBYTES];
    int32_t got = readwinfile(handle, text, int32_t(sizeof text));
    closewinfile(handle);
    // An empty file, or one of anything else, names no folder at all: the program would run
    // on with every path in this folder and find nothing it needs.
    if (PATH_ParseInstallText(text, got > 0 ? uint32_t(got) : 0) == 0) return -1;
    // A folder name too long to keep leaves empty paths relative to the current folder.
    if (!plat::getcurrentdir(gInstallFolder, sizeof gInstallFolder)) gInstallFolder[0] = 0;
    return 1;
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
    return gInstallPaths.path[PATH_SAVE][0] ? gInstallPaths.path[PATH_SAVE] : gInstallFolder;
}
