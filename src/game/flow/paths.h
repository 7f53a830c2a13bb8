// Install paths: the sixteen directories and the speech source read from install.dat, and the
// builders that join one of them and a file name.
#pragma once

#include <cstdint>

constexpr int INSTALLPATHCOUNT = 16;
constexpr int INSTALLPATHBYTES = 144; // 143 characters and the NUL

enum InstallPathIndex {
    PATH_SOURCE,
    PATH_TARGET,
    PATH_PROG,
    PATH_DATA,
    PATH_SAVE,
    PATH_FRONTEND,
    PATH_TEAM,
    PATH_STADIUM,
    PATH_PHOTO,
    PATH_SUPPORT,
    PATH_SFX,
    PATH_PBYP,
    PATH_PBYPRT,
    PATH_MUSIC,
    PATH_INTRO,
    PATH_FLYIN,
};

enum SpeechMode : uint32_t { SPEECH_OFF = 0, SPEECH_CD = 1, SPEECH_HD = 2 };

struct InstallPaths {
    char path[INSTALLPATHCOUNT][INSTALLPATHBYTES];
    uint32_t speech; // SpeechMode
};

extern InstallPaths gInstallPaths;

// The install.dat keys, in the order of InstallPathIndex; the speech key last.
extern const char *const kInstallKeys[INSTALLPATHCOUNT + 1];

// Reads install.dat from the current directory. 1 after reading, 0 when it cannot be opened,
// -1 when it holds none of the keys (an empty file, or one of something else).
// A missing key gives an empty path; a value longer than 143 characters is cut. An empty path
// stands for the folder install.dat was read from (the current folder before any is read).
int32_t PATH_ReadInstallDat();
// The same over the text of an install file (at most its first 2,048 bytes count); answers how
// many of the keys it holds.
int32_t PATH_ParseInstallText(const char *text, uint32_t length);

// Each builder returns a shared buffer holding path + "\" + name (the install folder's for an
// empty path); the next call overwrites it.
const char *PATH_Frontend(const char *name);
const char *PATH_Team(const char *name);
const char *PATH_Stadium(const char *name);
const char *PATH_Data(const char *name);
const char *PATH_Pbyp(const char *name);
const char *PATH_PbypRt(const char *name);
const char *PATH_Support(const char *name);
const char *PATH_Sfx(const char *name);
const char *PATH_Music(const char *name);
const char *PATH_Photo(const char *name);
const char *PATH_Intro(const char *name);
const char *PATH_Flyin(const char *name);
// The save folder itself (the install folder's for an empty path; empty before install.dat was
// read, which means the current folder).
const char *PATH_SaveFolder();
