#include "game/league/savegame.h"

#include "game/league/gameservices.h"
#include "game/league/league.h"
#include "game/league/leaguecheck.h"
#include "game/league/lineup.h"
#include "game/league/options.h"
#include "game/league/snapshotkeep.h"
#include "lib/sys/bytes.h"
#include "lib/sys/memory.h"
#include "platform/file.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

static_assert(kSaveLeagueAt + sizeof(LeagueData) == kSaveMarkerAt);
static_assert(kSaveSnapshotAt + kSaveSnapshotSize == kSaveNameAt);
static_assert(kSaveNameAt + 32 == kSaveChecksumAt);
static_assert(kSaveChecksumAt + 4 == kSaveGameSize);
static_assert(kSaveGameSizeUnnamed + 32 == kSaveGameSize);
static_assert(16 + 4 + sizeof(LeagueData::cards) + 32 + 4 == kLineupFileSize);
static_assert(kLineupFileSizeUnnamed + 32 == kLineupFileSize);

namespace {

constexpr size_t kFolderBytes = 1024;
constexpr size_t kNameBytes = kFolderBytes + 32;
constexpr uint32_t kVersionUnnamed = 1; // the name is in the directory file
constexpr uint32_t kVersion = 2;        // the name is in the slot's file
constexpr size_t kNameField = 32;       // a slot's name in its file: 31 bytes and a zero
constexpr size_t kLineupTableAt = 20;

struct KindNames {
    const char *directory;
    const char *prefix;
};
constexpr KindNames kKinds[4] = {
    {"SEASON.DIR", "SEAS"},
    {"PLAYOFF.DIR", "PLAY"},
    {"SERIES.DIR", "SERI"},
    {"EXHIB.DIR", "EXHI"},
};
constexpr KindNames kLineupNames = {"LINEUP.DIR", "LINE"};

// A slot file: its signature and its sizes with and without the name. The name sits just
// before the checksum, which ends the file in both versions.
struct SlotFormat {
    const char *signature;
    size_t size;
    size_t unnamedSize;
    size_t nameAt() const { return size - 4 - kNameField; }
};
constexpr SlotFormat kGameFormat = {"VB98PC GAME", kSaveGameSize, kSaveGameSizeUnnamed};
constexpr SlotFormat kLineupFormat = {"VB98PC LINEUP", kLineupFileSize, kLineupFileSizeUnnamed};

char gFolder[kFolderBytes];
char gLineupDirectory[kSaveDirectorySize]; // the lineup cards' names last read, kept in step

bool ValidKind(int32_t kind) {
    return kind >= SAVEKIND_SEASON && kind <= SAVEKIND_EXHIBITION;
}

// "folder\name", or the name alone for the current folder.
std::string Join(const char *name) {
    char out[kNameBytes];
    if (gFolder[0])
        std::snprintf(out, sizeof out, "%s\\%s", gFolder, name);
    else
        std::snprintf(out, sizeof out, "%s", name);
    return out;
}

std::string SlotName(const KindNames &names, int32_t slot) {
    char file[16];
    std::snprintf(file, sizeof file, "%s%02d.SAV", names.prefix, int(slot + 1));
    return Join(file);
}

// ---- files -----------------------------------------------------------------------------------

// The file's size, -1 when it does not exist (or is no regular file).
int64_t FileSize(const std::string &name) {
    std::string host;
    if (!plat::translatepath(name.c_str(), host)) return -1;
    const int fd = plat::fileopen(host.c_str(), plat::FILE_READ);
    if (fd < 0) return -1;
    const int64_t size = plat::filelength(fd);
    plat::fileclose(fd);
    return size;
}

// size bytes from offset at.
bool ReadAt(const std::string &name, size_t at, void *buffer, size_t size) {
    std::string host;
    if (!plat::translatepath(name.c_str(), host)) return false;
    const int fd = plat::fileopen(host.c_str(), plat::FILE_READ);
    if (fd < 0) return false;
    const bool ok =
        plat::fileseek(fd, int64_t(at)) && plat::fileread(fd, buffer, size) == int64_t(size);
    plat::fileclose(fd);
    return ok;
}

bool ReadWhole(const std::string &name, void *buffer, size_t size) {
    return ReadAt(name, 0, buffer, size);
}

// Writes the bytes under a new name beside the file, makes them durable and renames them over
// it: the old file stays whole until the new one is complete.
bool WriteWhole(const std::string &name, const void *data, size_t size) {
    std::string host, temporary;
    if (!plat::translatepath(name.c_str(), host)) return false;
    temporary = host + ".new";
    const int fd = plat::fileopen(temporary.c_str(),
                                  plat::FILE_WRITE | plat::FILE_CREATE | plat::FILE_TRUNCATE);
    if (fd < 0) return false;
    bool ok = plat::filewrite(fd, data, size) == int64_t(size) && plat::filesync(fd);
    plat::fileclose(fd);
    ok = ok && plat::filerename(temporary.c_str(), host.c_str());
    if (!ok) plat::fileremove(temporary.c_str());
    return ok;
}

// A write cut short (the program killed between its new file and the rename) leaves the new
// file beside the old one: the next save or load of the kind clears those of its slots (and of
// its directory, which older versions of the program wrote).
void ClearStale(const KindNames &names, int32_t slots) {
    auto clear = [](const std::string &name) {
        std::string host;
        if (!plat::translatepath(name.c_str(), host)) return;
        host += ".new";
        if (plat::pathexists(host.c_str())) plat::fileremove(host.c_str());
    };
    clear(Join(names.directory));
    for (int32_t slot = 0; slot < slots; ++slot)
        clear(SlotName(names, slot));
}

uint32_t ByteSum(const uint8_t *bytes, size_t n) {
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += bytes[i];
    return sum;
}

void PutHead(uint8_t *image, const char *signature, uint32_t version) {
    std::memset(image, 0, 16);
    std::memcpy(image, signature, std::strlen(signature) + 1);
    putle32(image + 16, version);
}

bool HeadIs(const uint8_t *image, const char *signature, uint32_t version) {
    uint8_t expected[20];
    PutHead(expected, signature, version);
    return std::memcmp(image, expected, sizeof expected) == 0;
}

// ---- names -----------------------------------------------------------------------------------

// Each name ends inside its 31 bytes, whatever the file held.
void EndNames(char *names) {
    for (int32_t slot = 0; slot < kSaveSlots; ++slot)
        names[slot * kSaveNameBytes + kSaveNameBytes - 1] = 0;
}

void SetName(char *names, int32_t slot, const char *name) {
    char *entry = names + slot * kSaveNameBytes;
    std::memset(entry, 0, kSaveNameBytes);
    if (name) std::strncpy(entry, name, kSaveNameBytes - 1);
}

// Reads a directory file into buffer (cleared first): 1, or -1 for a size other than 310 or a
// failed read. A missing file leaves the names empty.
int32_t ReadNames(const char *file, char *buffer) {
    std::memset(buffer, 0, kSaveDirectorySize);
    const std::string name = Join(file);
    const int64_t size = FileSize(name);
    if (size < 0) return SAVE_DONE;
    if (size != int64_t(kSaveDirectorySize)) return SAVE_READFAILED;
    if (!ReadWhole(name, buffer, kSaveDirectorySize)) {
        std::memset(buffer, 0, kSaveDirectorySize);
        return SAVE_READFAILED;
    }
    EndNames(buffer);
    return SAVE_DONE;
}

// The names of a kind's slots into out (310 bytes): a named file's own, the directory's for a
// file of version 1, none for an empty, missing or damaged one. Answers the directory's read.
int32_t SlotNames(const KindNames &names, int32_t slots, const SlotFormat &format, char *out) {
    char directory[kSaveDirectorySize];
    const int32_t result = ReadNames(names.directory, directory);
    std::memset(out, 0, kSaveDirectorySize);
    for (int32_t slot = 0; slot < slots; ++slot) {
        const std::string file = SlotName(names, slot);
        const int64_t size = FileSize(file);
        char *entry = out + slot * kSaveNameBytes;
        if (size == int64_t(format.size)) {
            if (!ReadAt(file, format.nameAt(), entry, kSaveNameBytes))
                std::memset(entry, 0, kSaveNameBytes);
        } else if (size == int64_t(format.unnamedSize)) {
            std::memcpy(entry, directory + slot * kSaveNameBytes, kSaveNameBytes);
        }
    }
    EndNames(out);
    return result;
}

// Reads a slot's file of either version into image (format.size bytes) and checks its size,
// checksum, signature and version: 1, -7 missing, -8 bad, -1 a failed read. The payload lies at
// the same offsets in both versions; a file of version 1 leaves the name field zero.
int32_t ReadSlot(const std::string &file, const SlotFormat &format, uint8_t *image) {
    const int64_t size = FileSize(file);
    if (size < 0) return SAVE_MISSING;
    uint32_t version;
    if (size == int64_t(format.size))
        version = kVersion;
    else if (size == int64_t(format.unnamedSize))
        version = kVersionUnnamed;
    else
        return SAVE_BADFILE;
    std::memset(image, 0, format.size);
    if (!ReadWhole(file, image, size_t(size))) return SAVE_READFAILED;
    const size_t checksumAt = size_t(size) - 4;
    if (getle32(image + checksumAt) != ByteSum(image, checksumAt)) return SAVE_BADFILE;
    if (!HeadIs(image, format.signature, version)) return SAVE_BADFILE;
    if (version == kVersionUnnamed) std::memset(image + checksumAt, 0, 4);
    return SAVE_DONE;
}

// Puts the head, the name and the checksum into image (format.size bytes, its payload filled)
// and writes it over the slot's file in one step.
bool WriteSlot(const std::string &file, const SlotFormat &format, uint8_t *image,
               const char *name) {
    PutHead(image, format.signature, kVersion);
    uint8_t *field = image + format.nameAt();
    std::memset(field, 0, kNameField);
    if (name) std::strncpy(reinterpret_cast<char *>(field), name, kSaveNameBytes - 1);
    const size_t checksumAt = format.size - 4;
    putle32(image + checksumAt, ByteSum(image, checksumAt));
    return WriteWhole(file, image, format.size);
}

// ---- working blocks ----------------------------------------------------------------------------

// A memory-manager block released when it goes out of scope (unless kept).
struct Block {
    uint8_t *bytes;
    Block(const char *name, size_t size, uint32_t flags)
        : bytes(static_cast<uint8_t *>(safereservemem0(name, int32_t(size), flags))) {
        if (bytes) std::memset(bytes, 0, size);
    }
    ~Block() {
        if (bytes) purgemem(bytes);
    }
    uint8_t *keep() {
        uint8_t *b = bytes;
        bytes = nullptr;
        return b;
    }
    Block(const Block &) = delete;
    Block &operator=(const Block &) = delete;
};

int32_t DeleteSlotFile(const std::string &name) {
    return WriteWhole(name, "", 0) ? SAVE_DONE : SAVE_DELETEFAILED;
}

} // namespace

void SAVE_SetFolder(const char *folder) {
    std::memset(gFolder, 0, sizeof gFolder);
    if (folder) std::strncpy(gFolder, folder, sizeof gFolder - 1);
    std::memset(gLineupDirectory, 0, sizeof gLineupDirectory);
}

int32_t SAVE_HasFolder() {
    return gFolder[0] ? 1 : 0;
}

void SAVE_EmptyStub() {}

void SAVE_InitDirectory() {
    std::memset(gLineupDirectory, 0, sizeof gLineupDirectory);
    if (!gFolder[0]) return;
    std::string host;
    if (plat::translatepath(gFolder, host) && !plat::pathexists(host.c_str()))
        plat::makedirectory(host.c_str());
}

int32_t SAVE_ReadDirectory(int32_t kind, char *out) {
    if (out) std::memset(out, 0, kSaveDirectorySize);
    if (!ValidKind(kind)) return SAVE_BADKIND;
    char names[kSaveDirectorySize];
    const int32_t result = SlotNames(kKinds[kind], kSaveSlots, kGameFormat, names);
    if (out) std::memcpy(out, names, kSaveDirectorySize);
    return result;
}

int32_t SAVE_DeleteGame(int32_t kind, int32_t slot) {
    if (slot < 0 || slot >= kSaveSlots) return SAVE_BADSLOT;
    if (!ValidKind(kind)) return SAVE_BADKIND;
    return DeleteSlotFile(SlotName(kKinds[kind], slot));
}

int32_t SAVE_WriteGame(int32_t kind, int32_t slot, const char *name) {
    if (slot < 0 || slot >= kSaveSlots) return SAVE_BADSLOT;
    if (!ValidKind(kind)) return SAVE_BADKIND;
    ClearStale(kKinds[kind], kSaveSlots);
    // Without room for the image the game in progress stays kept: it is not the save's to drop.
    Block image("fesavegame", kSaveGameSize, MB_RAM);
    if (!image.bytes) return SAVE_NOMEMORY;
    putle32(image.bytes + kSaveKindAt, uint32_t(kind));
    if (const void *kept = SAVE_GetMatchSnapshot()) {
        putle32(image.bytes + kSaveMarkerAt, kSaveGameMarker);
        std::memcpy(image.bytes + kSaveSnapshotAt, kept, kSaveSnapshotSize);
    }
    OPTIONS_Backup();
    std::memcpy(image.bytes + kSaveLeagueAt, &gLeague, sizeof gLeague);
    if (!WriteSlot(SlotName(kKinds[kind], slot), kGameFormat, image.bytes, name))
        return SAVE_WRITEFAILED;
    return SAVE_DONE;
}

int32_t SAVE_ReadGame(int32_t kind, int32_t slot) {
    if (slot < 0 || slot >= kSaveSlots) return SAVE_BADSLOT;
    if (!ValidKind(kind)) return SAVE_BADKIND;
    ClearStale(kKinds[kind], kSaveSlots);
    const std::string name = SlotName(kKinds[kind], slot);
    if (FileSize(name) < 0) return SAVE_MISSING;
    Block snapshot("savegame", kSaveSnapshotSize, MB_VMM);
    if (!snapshot.bytes) return SAVE_NOMEMORY;
    Block image("fesavegame", kSaveGameSize, MB_RAM);
    if (!image.bytes) return SAVE_NOMEMORY;
    if (const int32_t read = ReadSlot(name, kGameFormat, image.bytes); read != SAVE_DONE)
        return read;

    const uint8_t *bytes = image.bytes;
    if (getle32(bytes + kSaveKindAt) != uint32_t(kind)) return SAVE_BADFILE;
    // The league is looked at as the block it is before it replaces the program's.
    auto loaded = std::make_unique<LeagueData>();
    std::memcpy(loaded.get(), bytes + kSaveLeagueAt, sizeof(LeagueData));
    if (!LEAGUE_CheckData(*loaded, nullptr, 0)) return SAVE_BADFILE;
    // A game in progress that the game could not resume makes the save as damaged as a bad
    // league: the game would go on from whatever it holds.
    const bool game = getle32(bytes + kSaveMarkerAt) == kSaveGameMarker;
    std::memcpy(snapshot.bytes, bytes + kSaveSnapshotAt, kSaveSnapshotSize);
    if (game && !LEAGUE_GameServices().snapshotUsable(snapshot.bytes, kSaveSnapshotSize))
        return SAVE_BADFILE;

    gLeague = *loaded;
    OPTIONS_Restore();
    gGameOptions.networkLink = 0; // the link of the run that saved it is gone
    OPTIONS_Backup();
    if (game)
        SAVE_SetMatchSnapshot(snapshot.keep());
    else
        SAVE_FreeMatchSnapshot(); // the save holds no game to resume: none is kept
    return SAVE_DONE;
}

int32_t SAVE_IsGameSlotUsable(int32_t kind, int32_t slot) {
    if (!ValidKind(kind) || slot < 0 || slot >= kSaveSlots) return 0;
    const int64_t size = FileSize(SlotName(kKinds[kind], slot));
    return size < 0 || size == int64_t(kSaveGameSize) || size == int64_t(kSaveGameSizeUnnamed) ? 1
                                                                                               : 0;
}

int32_t SAVE_ReadLineupDirectory(char *out) {
    if (out) std::memset(out, 0, kSaveDirectorySize);
    const int32_t result =
        SlotNames(kLineupNames, kLineupCardSlots, kLineupFormat, gLineupDirectory);
    if (out) std::memcpy(out, gLineupDirectory, kSaveDirectorySize);
    return result;
}

void SAVE_CopyLineupNames(char *out) {
    if (out) std::memcpy(out, gLineupDirectory, kSaveDirectorySize);
}

int32_t SAVE_DeleteLineupCard(int32_t slot) {
    if (slot < 0 || slot >= kLineupCardSlots) return SAVE_BADSLOT;
    const int32_t result = DeleteSlotFile(SlotName(kLineupNames, slot));
    if (result == SAVE_DONE) SetName(gLineupDirectory, slot, nullptr);
    return result;
}

int32_t SAVE_WriteLineupCard(int32_t slot, int32_t team, const char *name) {
    if (slot < 0 || slot >= kLineupCardSlots || team < 0 || team >= kCardTeams) return SAVE_BADSLOT;
    ClearStale(kLineupNames, kLineupCardSlots);
    Block image("felineup", kLineupFileSize, MB_RAM);
    if (!image.bytes) return SAVE_NOMEMORY;
    const std::string file = SlotName(kLineupNames, slot);
    uint8_t *table = image.bytes + kLineupTableAt;
    const int64_t size = FileSize(file);
    if (size == int64_t(kLineupFileSize) || size == int64_t(kLineupFileSizeUnnamed)) {
        const int32_t read = ReadSlot(file, kLineupFormat, image.bytes);
        if (read == SAVE_READFAILED) return SAVE_WRITEFAILED;
        if (read != SAVE_DONE) return read;
        std::memcpy(table + size_t(team) * sizeof(LineupCard), &gLeague.cards[team],
                    sizeof(LineupCard));
    } else {
        std::memcpy(table, gLeague.cards, sizeof gLeague.cards);
    }
    if (!WriteSlot(file, kLineupFormat, image.bytes, name)) return SAVE_WRITEFAILED;
    SetName(gLineupDirectory, slot, name);
    return SAVE_DONE;
}

int32_t SAVE_ReadLineupCard(int32_t slot, int32_t team) {
    if (slot < 0 || slot >= kLineupCardSlots || team < 0 || team >= kCardTeams) return SAVE_BADSLOT;
    ClearStale(kLineupNames, kLineupCardSlots);
    const std::string file = SlotName(kLineupNames, slot);
    Block image("lineupcard", kLineupFileSize, MB_RAM);
    if (!image.bytes) return SAVE_NOMEMORY;
    if (const int32_t read = ReadSlot(file, kLineupFormat, image.bytes); read != SAVE_DONE)
        return read;
    LineupCard row;
    std::memcpy(&row, image.bytes + kLineupTableAt + size_t(team) * sizeof row, sizeof row);
    if (!LINEUP_CheckCard(gLeague, row, nullptr, 0)) return SAVE_BADFILE;

    // The rotation keeps its order for the pitchers it still holds.
    int32_t kept[4];
    for (int i = 0; i < 4; ++i)
        kept[i] = gLeague.cards[team].entries[kCardRotation + i];
    gLeague.cards[team] = row;
    LINEUP_OrderRotation(kept, team);
    return SAVE_DONE;
}

int32_t SAVE_IsLineupSlotUsable(int32_t slot) {
    if (slot < 0 || slot >= kLineupCardSlots) return 0;
    const int64_t size = FileSize(SlotName(kLineupNames, slot));
    return size < 0 || size == int64_t(kLineupFileSize) || size == int64_t(kLineupFileSizeUnnamed)
               ? 1
               : 0;
}
