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
// -1 when it lacks a key the program needs (PATH_MissingKeys names them; a file of something
// else lacks them all), -2 when its speech value is none of "CD", "HD" and "OFF"
// (PATH_SpeechValue gives it). The source, target and program paths are read and kept but
// nothing uses them, so they may be missing. A value longer than 143 characters is cut. The folder
// install.dat was read from becomes the install folder (PATH_SetInstallFolder). -3 when a folder
// the program reads from is not there, or its key has an empty value (PATH_AbsentFolder names its
// key; the save folder, which the program makes, is not asked for, and an empty save path means
// install.dat's own folder).
int32_t PATH_ReadInstallDat();
// After PATH_ReadInstallDat gave -3: the index of the first key whose folder is not there (-1
// otherwise), and that folder's name as the host spells it (empty when the key gave none).
int32_t PATH_AbsentFolder();
const char *PATH_AbsentFolderName();
// The same over the text of an install file (at most its first 2,048 bytes count); answers how
// many of the keys it holds. A missing key gives an empty path.
int32_t PATH_ParseInstallText(const char *text, uint32_t length);
// The last text's speech value as written (at most 7 characters), and whether it is one of
// "CD", "HD" and "OFF". Any value but "CD" and "HD" reads as no speech.
const char *PATH_SpeechValue();
bool PATH_SpeechValueKnown();
// Bit i set for each key kInstallKeys[i] the program needs that the last text parsed lacks.
uint32_t PATH_MissingKeys();
// Bit i set for each key kInstallKeys[i] the program needs.
uint32_t PATH_NeededKeys();
// The folder the paths count from: an empty path stands for it, and a relative one (not
// starting with '/' or '\') lies below it, so a data set's folder can be moved or copied whole.
// Absolute paths stay as they are. Empty: the current folder.
void PATH_SetInstallFolder(const char *folder);
// Path index's folder as the builders use it (shared buffer, overwritten by the next call).
const char *PATH_Folder(int32_t index);

// Each builder returns a shared buffer holding the path's folder (PATH_Folder) + "\" + name;
// the next call overwrites it.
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
// The save folder itself (PATH_Folder's; empty before install.dat was read, which means the
// current folder).
const char *PATH_SaveFolder();
