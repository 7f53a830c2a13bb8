/*
 * Finds a player's portrait: the roster's player code is turned into a bank file name and a shape
 * tag, the bank is loaded, and the tagged shape inside it is handed back. When the bank or its tag
 * can't be had, a generic picture chosen by the player's position takes its place. The caller owns
 * the bank and gives it back through the free functions, and the picture points into it, so it
 * must not be used after that. The path function and the flag for a generic result are shared by
 * all loads.
 */
#include "game/frontend/pict.h"

#include "game/league/playerinfo_words.h"
#include "game/league/roster.h"
#include "lib/gfx/shape.h"
#include "lib/sys/archive.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kFirstCreated = 825;
constexpr int32_t kErrorCheckBytes = 15000;
constexpr int32_t kDesignatedHitter = 9, kPitcher = 1;

const char *(*gPath)(const char *name) = nullptr;
bool gGeneric = false;

// The previous fall-back archive is put back when the load ends.
struct FallbackScope {
    // A copy of the name, taken before setbigfile replaces it; empty means none was set, and the
    // destructor then passes null.
    char previous[BIGFILENAMESIZE];
    FallbackScope() {
        const char *now = getbigfilename();
        std::snprintf(previous, sizeof previous, "%s", now ? now : "");
        setbigfile(gPath ? gPath("zpicts.big") : "zpicts.big");
    }
    ~FallbackScope() { setbigfile(previous[0] ? previous : nullptr); }
};

// Returns 1 with the picture set, or 0 without one. Both the player's bank and the generic one
// load inside the fall-back scope, which ends on every return.
int32_t load(void **bank, const shape **picture, int32_t team, int32_t slot, int32_t *kind,
             int32_t full) {
    if (picture) *picture = nullptr;
    gGeneric = false;
    if (kind) *kind = ROSTER_GetPictureKind(team, slot);
    const int32_t number = ROSTER_GetPlayerCode(team, slot);
    FallbackScope scope;
    char name[16];
    PICT_BankName(number, full, name);
    // A bank already in *bank is searched as it is, so a caller moving to another player frees it
    // first; otherwise the tag is missed and the generic picture appears. A negative code gives an
    // empty name and skips the load.
    if (!*bank && name[0]) {
        const char *names[] = {name};
        void *address = nullptr;
        if (scatterloadmem0(1, names, &address, 0) && address) {
            *bank = address;
        } else {
            // A failed load may have left the heap short: make sure a modest block can still be
            // had before going on to the generic picture.
            memblock *check = reservemem("ERROR CHECK", kErrorCheckBytes, 0, 0);
            if (!check) return 0;
            purgememblock(check);
        }
    }
    if (*bank) {
        char tag[16];
        if (number >= kFirstCreated)
            std::snprintf(tag, sizeof tag, "%04d", int(number));
        else
            PICT_FormatTag(tag, number, 0);
        const shape *s = findshape(*bank, tag);
        if (s) {
            if (picture) *picture = s;
            return 1;
        }
        // A bank without its tag: the generic picture stands in.
        PICT_Free(bank);
    }
    PlayerInfo info{};
    ROSTER_GetPlayerInfo(team, slot, &info);
    const uint32_t position = PLAYERINFO_PositionCode(info);
    const char *generic = position == kPitcher            ? "zpitch.fsh"
                          : position == kDesignatedHitter ? "zbatt.fsh"
                                                          : "zfield.fsh";
    const char *tag = position == kPitcher            ? "pitc"
                      : position == kDesignatedHitter ? "batt"
                                                      : "fiel";
    *bank = loadfiletomem0(generic, 0);
    if (!*bank) return 0;
    gGeneric = true;
    const shape *s = findshape(*bank, tag);
    // If the tag is missing the result is 0 but *bank stays loaded, so the caller still has to
    // free it.
    if (picture) *picture = s;
    return s ? 1 : 0;
}

} // namespace

void PICT_SetPath(const char *(*path)(const char *name)) {
    gPath = path;
}

// Code 7 gives "007x.psh" in full form and "7a.fsh" otherwise; 825 gives "0825.psh" or "0825.fsh".
void PICT_BankName(int32_t number, int32_t full, char out[16]) {
    out[0] = 0;
    if (number < 0) return;
    if (number < kFirstCreated)
        std::snprintf(out, 16, full ? "%03dx.psh" : "%da.fsh", int(number));
    else
        std::snprintf(out, 16, full ? "%04d.psh" : "%04d.fsh", int(number));
}

// Tags are padded with spaces to four characters: 7 gives "7a  ", 42 gives "42a ", 123 gives
// "123a" and 825 gives "0825".
void PICT_FormatTag(char out[16], int32_t number, int32_t firstKind) {
    out[0] = 0;
    if (number < 0) return;
    const char letter = firstKind ? 'A' : 'a';
    if (number >= kFirstCreated)
        std::snprintf(out, 16, "%04d", int(number));
    else if (number < 10)
        std::snprintf(out, 16, "%d%c  ", int(number), letter);
    else if (number < 100)
        std::snprintf(out, 16, "%d%c ", int(number), letter);
    else
        std::snprintf(out, 16, "%d%c", int(number), letter);
}

// Only codes from 100 to 999 carry the letter: 42 gives "!042", 123 gives "!123a" and 1000 gives
// "!1000".
void PICT_FormatTagBang(char out[16], int32_t number, int32_t firstKind) {
    out[0] = 0;
    if (number < 0) return;
    const char letter = firstKind ? 'A' : 'a';
    if (number >= 1000)
        std::snprintf(out, 16, "!%d", int(number));
    else if (number < 100)
        std::snprintf(out, 16, "!0%2d", int(number));
    else
        std::snprintf(out, 16, "!%d%c", int(number), letter);
}

int32_t PICT_LoadPlayer(void **bank, const shape **picture, int32_t team, int32_t slot,
                        int32_t *kind) {
    return load(bank, picture, team, slot, kind, 0);
}

int32_t PICT_LoadPlayerFull(void **bank, const shape **picture, int32_t team, int32_t slot,
                            int32_t *kind) {
    return load(bank, picture, team, slot, kind, 1);
}

// Nulling the pointer makes a second call harmless and lets the next load fetch a new bank.
void PICT_Free(void **bank) {
    if (bank && *bank) {
        purgemem(*bank);
        *bank = nullptr;
    }
}

// Each slot must hold its own bank, since one pointer in two slots would be purged twice.
void PICT_FreeAll(void *table[PICT_TABLESLOTS]) {
    for (int32_t i = 0; i < PICT_TABLESLOTS; ++i)
        PICT_Free(&table[i]);
}

bool PICT_LastWasGeneric() {
    return gGeneric;
}
