/*
 * Tests whether the machine can run the game and words the messages for a failed start. A test
 * returns 1 to go on, or 0 once it has shown its message; disk space and colour depth are split
 * into a part that measures and a part that judges the figure it is given. The installation
 * reports test nothing of the machine: where they need details they ask the PATH_ functions. All
 * text goes out through SYS_MessageBox, which calls SYS_Shutdown when the box ends on a
 * termination request.
 */
#include "game/flow/startcheck.h"

#include "game/flow/paths.h"

#include "lib/gfx/display.h"
#include "lib/sys/file.h"
#include "lib/sys/machine.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/util.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "platform/window.h"

#include <string>

namespace {

// Decimal, and the divisions by it round down: with 80,000,000 bytes needed and 79,999,999 free,
// the message asks for 80 MB and reports 79.
constexpr uint32_t kMegabyte = 1000000;

// first and second are the two halves of one sentence and carry their own line ends; missing is
// the shortfall, not the total needed.
void reportmemory(const char *first, const char *second, const char *kind, uint64_t missing) {
    char line[128];
    // The shortfall is below the 16,000,000 limit, so it fits the message's long.
    strprintf(line, "Your machine needs an additional %ld bytes of %s memory\n", long(missing),
              kind);
    char text[512];
    strprintf(text, "%s%s%s%s%s", first, second, line,
              "For more information on freeing up memory, please consult \n",
              "the reference card that came with the game.\n");
    SYS_MessageBox(text);
}

} // namespace

void SYS_MessageBox(const char *text) {
    // A termination request while the box is up ends the wait, and the program with it, in its
    // orderly way.
    if (!plat::messagebox(GAME_TITLE, text)) SYS_Shutdown();
}

int32_t SYS_DiskSpaceFits(uint32_t required, uint64_t freebytes, const char *where) {
    if (freebytes >= required) return 1;
    char first[160];
    char second[640];
    char text[800];
    strprintf(first, "%s requires %lu MB of free disk space for proper game play.", GAME_TITLE,
              static_cast<unsigned long>(required / kMegabyte));
    strprintf(second,
              "You only have %llu MB available on drive %s.\n\nPlease free some disk space and "
              "try again.",
              static_cast<unsigned long long>(freebytes / kMegabyte), where ? where : "");
    strprintf(text, "%s\n%s", first, second);
    SYS_MessageBox(text);
    return 0;
}

int32_t SYS_CheckDiskSpace(uint32_t required, int32_t) {
    // Every file system is reached through the current directory's name space: "drive 0".
    const uint64_t freebytes = getdiskfree(".");
    std::string mount;
    // mount outlives the call, so its c_str() pointer stays good; when no mount point is found the
    // message names "." instead.
    return SYS_DiskSpaceFits(required, freebytes,
                             plat::mountpoint(".", mount) ? mount.c_str() : ".");
}

int32_t SYS_ColourDepthFits(int32_t bits) {
    // A depth of 0 passes without a message; any other value below STARTUP_DEPTHBITS is refused.
    if (bits == 0 || bits >= STARTUP_DEPTHBITS) return 1;
    char text[256];
    strprintf(text,
              "To play %s you must be running in 256 colour mode or higher.\nYou can change the "
              "color depth in the control panel.",
              GAME_TITLE);
    SYS_MessageBox(text);
    return 0;
}

int32_t SYS_CheckColourDepth() {
    return SYS_ColourDepthFits(plat::screendepth());
}

int32_t SYS_CheckDisplay() {
    if (displayopen() && plat::windowsvisible()) return 1;
    char text[256];
    strprintf(text,
              "%s needs a display to show its window, and none was found.\nStart it from a "
              "desktop session.",
              GAME_TITLE);
    SYS_MessageBox(text);
    return 0;
}

void SYS_ReportNotInstalled() {
    char text[256];
    strprintf(text,
              "%s has not been properly installed.\nPlease read the installation instructions "
              "that came with the game.",
              GAME_TITLE);
    SYS_MessageBox(text);
}

void SYS_ReportInstallValueUnknown() {
    char text[512];
    // The key after the INSTALLPATHCOUNT folder keys is the speech setting, so kInstallKeys holds
    // one entry more than that count.
    strprintf(text,
              "%s has not been properly installed.\ninstall.dat gives %s the value \"%s\"; it "
              "takes CD, HD or OFF.\nPlease read the installation instructions that came with "
              "the game.",
              GAME_TITLE, kInstallKeys[INSTALLPATHCOUNT], PATH_SpeechValue());
    SYS_MessageBox(text);
}

void SYS_ReportInstallFolderMissing() {
    const int32_t key = PATH_AbsentFolder();
    // A key outside the folder range is shown as "?" rather than used to index the table.
    const char *name = key >= 0 && key < INSTALLPATHCOUNT ? kInstallKeys[key] : "?";
    char text[1024];
    if (!PATH_AbsentFolderName()[0]) {
        strprintf(text,
                  "%s has not been properly installed.\ninstall.dat gives %s no folder.\nPlease "
                  "read the installation instructions that came with the game.",
                  GAME_TITLE, name);
        SYS_MessageBox(text);
        return;
    }
    strprintf(text,
              "%s has not been properly installed.\ninstall.dat gives %s the folder\n%s,\nwhich "
              "is not there.\nPlease read the installation instructions that came with the "
              "game.",
              GAME_TITLE, name, PATH_AbsentFolderName());
    SYS_MessageBox(text);
}

void SYS_ReportInstallKeysMissing() {
    const uint32_t missing = PATH_MissingKeys();
    std::string keys;
    uint32_t needed = 0;
    int named = 0;
    // Bit i of both masks stands for kInstallKeys[i], the last being the speech key, hence the <=.
    // needed is counted before the continue so that keys which are present count too.
    for (int i = 0; i <= INSTALLPATHCOUNT; ++i) {
        needed += (PATH_NeededKeys() >> i) & 1u;
        if (!((missing >> i) & 1u)) continue;
        // Six keys to a line: with named at 6, the seventh key is preceded by a comma and a line
        // feed, while the second to sixth get a comma and a space.
        keys += named == 0 ? "" : named % 6 == 0 ? ",\n" : ", ";
        keys += kInstallKeys[i];
        ++named;
    }
    char text[768];
    // Equal counts mean every needed key is absent, provided the missing mask is a subset of the
    // needed one.
    if (uint32_t(named) == needed)
        strprintf(text,
                  "%s has not been properly installed.\ninstall.dat names none of the game's "
                  "folders: it holds none of the keys\n%s.\nPlease read the installation "
                  "instructions that came with the game.",
                  GAME_TITLE, keys.c_str());
    else
        strprintf(text,
                  "%s has not been properly installed.\ninstall.dat lacks keys the game "
                  "needs:\n%s.\nPlease read the installation instructions that came with the "
                  "game.",
                  GAME_TITLE, keys.c_str());
    SYS_MessageBox(text);
}

void SYS_ReportPhysicalMemory(uint64_t missing) {
    reportmemory("Unfortunately, your machine's free memory does not meet\n",
                 "the suggested requirements for this game.\n", "physical", missing);
}

void SYS_ReportVirtualMemory(uint64_t missing) {
    reportmemory("Unfortunately, your machine's free virtual memory does\n",
                 "not meet the suggested requirements for this game.\n", "virtual", missing);
}

// Physical memory is judged first and a shortfall ends the check, so one message at most is shown.
// Each subtraction follows its comparison, so the unsigned difference cannot wrap.
int32_t SYS_CheckMemory() {
    const uint64_t total = totalphysmem();
    if (total < STARTUP_PHYSBYTES) {
        SYS_ReportPhysicalMemory(STARTUP_PHYSBYTES - total);
        return 0;
    }
    const uint64_t page = printmemorystatus();
    if (page < STARTUP_PAGEBYTES) {
        SYS_ReportVirtualMemory(STARTUP_PAGEBYTES - page);
        return 0;
    }
    return 1;
}
