// The start-up checks: installation, free disk space, colour depth and memory, each refusal a
// message box captioned with the window title.
#pragma once

#include <cstdint>

// The window title: also names the single-instance lock and captions the message boxes.
constexpr const char *GAME_TITLE = "Varnoby '98";

// Start-up limits, in bytes and bits per pixel.
constexpr uint32_t STARTUP_DISKBYTES = 20000000;
constexpr uint32_t STARTUP_PHYSBYTES = 16000000;
constexpr uint32_t STARTUP_PAGEBYTES = 0xA00000; // 10,485,760
constexpr int32_t STARTUP_DEPTHBITS = 8;

// Shows text in a message box captioned with the title and waits for the player; a termination
// request while it is up ends the program through the shutdown list.
void SYS_MessageBox(const char *text);

// 1 when the file system of the current directory has required bytes free (drive 0 is the
// current drive, and there are no others); else the disk-space message and 0.
int32_t SYS_CheckDiskSpace(uint32_t required, int32_t drive);
// The same decision over given figures: where names the file system (its mount point).
int32_t SYS_DiskSpaceFits(uint32_t required, uint64_t freebytes, const char *where);

// 1 when the screen shows at least 256 colours, or when there is no screen to ask; else the
// colour-depth message and 0.
int32_t SYS_CheckColourDepth();
// The same decision over a given depth (0: no screen).
int32_t SYS_ColourDepthFits(int32_t bits);

// 1 when the main window is open where it can be seen; else (no display, or SDL told to use a
// driver without a screen) the no-display message and 0.
int32_t SYS_CheckDisplay();

void SYS_ReportNotInstalled();
// An install file that holds none of its keys: the message names them.
void SYS_ReportInstallKeysMissing();
// An install file whose speech key holds a value it cannot have: the message names the key.
void SYS_ReportInstallValueUnknown();
// An install file whose path key names a folder that is not there, or none: the message names
// the key and the folder.
void SYS_ReportInstallFolderMissing();
void SYS_ReportPhysicalMemory(uint64_t missing);
void SYS_ReportVirtualMemory(uint64_t missing);

// Physical memory, then the page file (available memory plus free swap): 1 when both pass,
// else the message of the first that fails and 0.
int32_t SYS_CheckMemory();
