// The per-game part of the hard-disk copy of the phrase database: the two lineups' names, the
// star pitchers on the field and the park's remarks, copied from the CD copy behind the
// installed recordings.
#include "game/ingame/phrasecatalog.h"
#include "game/ingame/sound.h"
#include "game/ingame/speech.h"
#include "game/league/gamelineup.h"
#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/play/figure.h"
#include "game/play/matchstate.h"
#include "lib/sys/bytes.h"
#include "lib/sys/memory.h"
#include "platform/file.h"

#include <cstdio>
#include <string>
#include <vector>

struct RuntimeBuild {
    int cdBig = -1, cdOff = -1, rtBig = -1;
    uint32_t end = 0; // where this copy's stretch of the hard-disk copy ends
    uint8_t *buffer = nullptr;
    std::vector<uint8_t> index; // the run-time index, written whole at the end
};

namespace {

constexpr uint32_t kNameBlockOffsets[3] = {10824, 14264, 17704};
static_assert(uint64_t(kRuntimeBaseSize) + uint64_t(kRuntimeCopies) * kRuntimeRegion <
              0x80000000u); // the speech ring keeps offsets as positive 32-bit numbers

// This running copy's number, its lock and the lock's host path (a build in another folder
// takes a number there).
int32_t gCopy = -1;
int gCopyLock = -1;
std::string gCopyLockHost;
char gIndexName[32] = "zpbyprt.off";

std::string lockhost(int32_t copy) {
    char name[32];
    std::snprintf(name, sizeof name, "zpbyprt%d.lck", int(copy));
    std::string host;
    if (!plat::translatepath(SOUND_FilePath(3, name), host)) host.clear();
    return host;
}

// The first copy number no other running copy holds, kept for the program's life: -1 when all
// are taken.
int32_t takecopy() {
    if (gCopy >= 0) {
        if (lockhost(gCopy) == gCopyLockHost) return gCopy;
        plat::fileunlock(gCopyLock);
        gCopy = -1;
        gCopyLock = -1;
    }
    for (int32_t copy = 0; copy < kRuntimeCopies; ++copy) {
        const std::string host = lockhost(copy);
        if (host.empty()) return -1;
        const int lock = plat::filetrylock(host.c_str());
        if (lock < 0) continue;
        gCopy = copy;
        gCopyLock = lock;
        gCopyLockHost = host;
        return copy;
    }
    return -1;
}

int openhost(const char *name, uint32_t flags, std::string *host = nullptr) {
    std::string path;
    if (!plat::translatepath(name, path)) return -1;
    if (host) *host = path;
    return plat::fileopen(path.c_str(), flags);
}

bool readat(int fd, int64_t offset, void *buffer, size_t count) {
    return plat::fileseek(fd, offset) && plat::fileread(fd, buffer, count) == int64_t(count);
}

void setentry(RuntimeBuild &b, uint32_t p, uint32_t value) {
    if (uint64_t(p) * 4 + 4 > b.index.size()) return;
    putle32(b.index.data() + size_t(p) * 4, value);
}

// A figure of the field is this player: the tenth man of each side only with the designated
// hitter.
bool onfield(uint32_t id) {
    for (int side = 0; side < 2; ++side)
        for (int slot = 0; slot < kSideSlots; ++slot) {
            if (slot == SLOT_TENTH && !gGameOptions.dhThisGame) continue;
            const int32_t figure = GAME_FigurePlayerId(MATCH_Player(side, slot));
            if (figure >= 0 && uint32_t(figure) == id) return true;
        }
    return false;
}

} // namespace

uint32_t PBYP_CopyPhrase(RuntimeBuild &b, int32_t p, uint32_t out) {
    if (p < 0) return out;
    uint8_t entries[8];
    if (!readat(b.cdOff, int64_t(p) * 4, entries, sizeof entries)) return out;
    const uint32_t first = getle32(entries), next = getle32(entries + 4);
    // A neighbour without a recording (-1) or a recording larger than the buffer is skipped.
    if (first == 0xFFFFFFFFu || next == 0xFFFFFFFFu || next <= first) return out;
    const uint32_t length = next - first;
    if (length > kMaxRecording || length > b.end - out) return out;
    if (!readat(b.cdBig, first, b.buffer, length)) return out;
    if (!plat::fileseek(b.rtBig, out) || plat::filewrite(b.rtBig, b.buffer, length) != length)
        return out;
    setentry(b, uint32_t(p), out);
    return out + length;
}

const char *PBYP_RuntimeIndexName() {
    return gIndexName;
}

void PBYP_BuildRuntimeFile() {
    std::snprintf(gIndexName, sizeof gIndexName, "zpbyprt.off");
    if (SOUND_SpeechMode() != 2) return;
    const int32_t copy = takecopy();
    if (copy < 0) return;
    char ownIndex[32];
    std::snprintf(ownIndex, sizeof ownIndex, "zpbyprt%d.off", int(copy));
    const std::string rtBigName = SOUND_FilePath(3, "zpbyprt.big");
    const std::string rtOffName = SOUND_FilePath(3, "zpbyprt.off");
    std::string ownHost;
    if (!plat::translatepath(SOUND_FilePath(3, ownIndex), ownHost)) return;
    RuntimeBuild b;
    const uint32_t start = kRuntimeBaseSize + uint32_t(copy) * kRuntimeRegion;
    b.end = start + kRuntimeRegion;
    b.rtBig = openhost(rtBigName.c_str(), plat::FILE_READ | plat::FILE_WRITE);
    if (b.rtBig < 0) return;
    if (plat::filelength(b.rtBig) < int64_t(kRuntimeBaseSize)) {
        plat::fileclose(b.rtBig);
        return;
    }
    b.buffer = static_cast<uint8_t *>(safereservemem0("PBYP BUILD", int32_t(kMaxRecording), 0x20));
    const int rtOff = openhost(rtOffName.c_str(), plat::FILE_READ);
    b.cdBig = openhost(SOUND_FilePath(2, "zpbypdat.big"), plat::FILE_READ);
    b.cdOff = openhost(SOUND_FilePath(2, "zpbypdat.off"), plat::FILE_READ);
    const auto close = [&] {
        for (int fd : {b.cdBig, b.cdOff, b.rtBig, rtOff})
            if (fd >= 0) plat::fileclose(fd);
        if (b.buffer) purgemem(b.buffer);
    };
    if (!b.buffer || rtOff < 0 || b.cdBig < 0 || b.cdOff < 0) {
        close();
        return;
    }
    const int64_t indexBytes = plat::filelength(rtOff);
    if (indexBytes <= 0 || indexBytes > (1 << 20)) {
        close();
        return;
    }
    b.index.resize(size_t(indexBytes));
    if (!readat(rtOff, 0, b.index.data(), b.index.size())) {
        close();
        return;
    }

    for (uint32_t block : kNameBlockOffsets)
        for (uint32_t i = 0; i < uint32_t(kNameIndexes); ++i)
            setentry(b, block / 4 + i, 0);

    uint32_t out = start;
    const MatchLineupArea *lineups = LINEUP_Area();
    for (int side = 0; side < 2; ++side) {
        const int count =
            lineups->lineupCount[side] > kLineupSlots ? kLineupSlots : lineups->lineupCount[side];
        for (int slot = 0; slot < count; ++slot) {
            int32_t id = lineups->playerIds[side][slot];
            if (id >= 1000) id -= 174;
            if (id <= 0 || id >= 1000) continue;
            out = PBYP_CopyPhrase(b, 2705 + id, out);
            out = PBYP_CopyPhrase(b, 3565 + id, out);
            out = PBYP_CopyPhrase(b, 4425 + id, out);
        }
    }
    int32_t first = kStarFirstPhrase;
    for (int32_t k = 0; StarPitcherTable[2 * k]; ++k) {
        const int32_t n = int32_t(StarPitcherTable[2 * k + 1]);
        if (onfield(StarPitcherTable[2 * k]))
            for (int32_t i = n - 1; i >= 0; --i)
                out = PBYP_CopyPhrase(b, first + i, out);
        first += n;
    }
    const int32_t park = GAME_GetStadium();
    for (int32_t i = PBYP_StadiumPhraseCount(park) - 1; i >= 0; --i)
        out = PBYP_CopyPhrase(b, kParkFirstPhrase + PBYP_StadiumPhraseFirst(park) + i, out);

    for (int fd : {b.cdBig, b.cdOff, rtOff})
        plat::fileclose(fd);
    b.cdBig = b.cdOff = -1;
    plat::fileclose(b.rtBig);
    purgemem(b.buffer);
    // This copy's index is replaced in one step: a build that stops half-way leaves it whole,
    // and the speech goes on with the installed one.
    const std::string temp = ownHost + ".new";
    const int fd =
        plat::fileopen(temp.c_str(), plat::FILE_WRITE | plat::FILE_CREATE | plat::FILE_TRUNCATE);
    if (fd < 0) return;
    const bool written =
        plat::filewrite(fd, b.index.data(), b.index.size()) == int64_t(b.index.size()) &&
        plat::filesync(fd);
    plat::fileclose(fd);
    if (!written || !plat::filerename(temp.c_str(), ownHost.c_str())) {
        plat::fileremove(temp.c_str());
        return;
    }
    std::snprintf(gIndexName, sizeof gIndexName, "%s", ownIndex);
}

int32_t PBYP_StadiumPhraseCount(int32_t stadium) {
    return stadium >= 0 && stadium < kParks ? kParkPhrases[stadium].count : 0;
}
int32_t PBYP_StadiumPhraseFirst(int32_t stadium) {
    return stadium >= 0 && stadium < kParks ? kParkPhrases[stadium].first : 0;
}
int32_t PBYP_StarTableWord(int32_t i) {
    return i >= 0 && i < 2 * kStarPitchers + 2 ? int32_t(StarPitcherTable[i]) : 0;
}
