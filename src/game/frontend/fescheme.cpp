/*
 * Picks a colour scheme for the screen now running: some slots have a fixed scheme, the others
 * follow the game mode in the options. The slot comes from the screen loop, which sets it just
 * before calling the screen, so the pick belongs inside a screen. The remaining functions are
 * small helpers for text, scaling and drawing that keep no state of their own.
 */
#include "game/frontend/fescheme.h"

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/fegfx.h"
#include "game/frontend/fescreen.h"
#include "game/league/options.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"

#include <cstring>

int32_t gFEModemEntered = 0;

namespace {

struct Scheme {
    char tag[5];
    uint32_t first16, second16, first15, second15;
};
// The index is the scheme number. Each row holds the same two colours twice, so a change to a
// 16-bit value needs its 15-bit partner changed too.
constexpr Scheme kSchemes[3] = {
    {"0000", 0x1993, 0x1131, 0x0CD3, 0x0891},
    {"0001", 0x238C, 0x12C9, 0x11CC, 0x0969},
    {"0002", 0x2B25, 0x1A83, 0x1585, 0x0D43},
};
constexpr int32_t kNoItem = 1000;

int32_t schemefor(int32_t slot) {
    switch (slot) {
    case 9:
    case 10:
    case 11: return 0;
    case 8:
    case 25:
    case 26:
    case 29:
    case 37: return 1;
    default: break;
    }
    switch (GameMode(gGameOptions.gameMode)) {
    case GameMode::Season:
    case GameMode::Series:
    case GameMode::Practice: return 2;
    case GameMode::Derby: return 1;
    case GameMode::AllStar:
        if (gGameOptions.leagueKind != uint8_t(LeagueKind::Season)) return 0;
        return slot == 5 || slot == 6 || slot == 16 ? 0 : 2;
    default: return 0;
    }
}

} // namespace

int32_t FESCREEN_PickColourScheme(char *outTag, uint32_t *outFirst, uint32_t *outSecond,
                                  int32_t pixelFlag) {
    const int32_t slot = FESCREEN_GetCurrent();
    const int32_t n = schemefor(slot);
    const Scheme &s = kSchemes[n];
    if (outTag) std::memcpy(outTag, s.tag, sizeof s.tag);
    if (outFirst) *outFirst = pixelFlag ? s.first16 : s.first15;
    if (outSecond) *outSecond = pixelFlag ? s.second16 : s.second15;
    // Only the tag changes here: the colours and the returned number stay those of scheme 0.
    if ((slot == 9 || slot == 10) && gFEModemEntered && outTag)
        std::memcpy(outTag, kSchemes[1].tag, sizeof kSchemes[1].tag);
    return n;
}

int32_t MENU_MapChoice(int32_t row, int32_t column) {
    const int32_t index = row * 5 + column;
    if (gGameOptions.gameMode != uint8_t(GameMode::Season)) return index;
    return index == 4 || index == 19 ? kNoItem : index;
}

void TEXT_UpperInPlace(char *text) {
    if (!text) return;
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z') *text = char(*text - 'a' + 'A');
}

void TEXT_CopyUpper(const char *source, char *destination) {
    if (!destination) return;
    if (!source) {
        *destination = 0;
        return;
    }
    // The test follows the copy, so the terminating NUL is copied too and destination needs
    // strlen(source) + 1 bytes.
    do {
        const char c = *source;
        *destination++ = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    } while (*source++);
}

int32_t FESCREEN_ScaleDown(int32_t x) {
    // Truncation makes the round trip lossy: 640 gives 273, and FESCREEN_ScaleUp(273) gives 639.
    return int32_t(int64_t(x) * 4272 / 10000);
}

int32_t FESCREEN_ScaleUp(int32_t x) {
    return int32_t(int64_t(x) * 10000 / 4272);
}

int32_t FESCREEN_ToTwelfths(int32_t x) {
    // Multiplying by 12 last keeps the result a multiple of 12: 100 becomes 10000, then 3, then
    // 36.
    return int32_t(int64_t(x) * 10000 / 100 / 3281 * 12);
}

int32_t FESCREEN_FromTwelfths(int32_t x) {
    return int32_t(int64_t(x) * 328100 / 12 / 10000);
}

int32_t FESCREEN_StartMaskedPicture(window **held, const shape *picture, const shape *mask,
                                    int32_t x) {
    if (!held) return 0;
    // The old window goes before picture is checked, so a null picture still leaves *held null,
    // not pointing at a freed window.
    if (*held) freewindow(*held);
    *held = nullptr;
    if (!picture) return 0;
    return FEGFX_BuildMaskedPicture(picture, x, mask, held, x - shapewidth(picture) / 4, 100,
                                    x < 160 ? 780 : 900, 120);
}

void FESCREEN_DrawShapePair(const ShapeRef *table, const ShapeRef *companions, int32_t n, int32_t y,
                            int32_t offset) {
    if (n < 0) return;
    if (table) FEDRAW_Shape(table[n].s, 46, y);
    if (companions) FEDRAW_Shape(companions[n].s, 283 - offset, y);
}
