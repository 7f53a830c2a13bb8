/*
 * Packs the running game's state and options into one block, and tests or reloads such a block.
 * The test and the reload pass the same head-and-options gate, then hand the state part to
 * MATCH_ReadImage, which fills a scratch state for the test and gMatch for the reload.
 */
#include "game/flow/snapshot.h"

#include "game/flow/matchimage.h"
#include "game/league/leaguecheck.h"
#include "game/league/options.h"
#include "game/league/savegame.h"
#include "game/play/ball.h"
#include "lib/sys/bytes.h"
#include "lib/sys/memory.h"

#include <cstring>
#include <memory>

// The parts must meet without a gap: 20 + 26,432 = 26,452, and 136 bytes of options end at 26,588.
static_assert(kSnapshotImage + kMatchImageSize == kSnapshotOptions);
static_assert(kSnapshotOptions + sizeof(GameOptions) == kSnapshotSize);
static_assert(kSnapshotSize == kSaveSnapshotSize);

uint8_t *GAME_BuildSnapshot(const char *name) {
    auto *block =
        static_cast<uint8_t *>(safereservemem0("savegame", int32_t(kSnapshotSize), MB_VMM));
    if (!block) return nullptr;
    std::memset(block, 0, kSnapshotSize);
    putle32(block, kSnapshotMagic);
    // A name of 8 characters fills its field with no NUL, so a reader must stop at 8.
    if (name) std::strncpy(reinterpret_cast<char *>(block + 4), name, 8);
    putle32(block + 12, kSnapshotVersion);
    putle32(block + 16, uint32_t(MATCH_ImageUsed()));
    MATCH_WriteImage(gMatch, block + kSnapshotImage);
    std::memcpy(block + kSnapshotOptions, &gGameOptions, sizeof gGameOptions);
    return block;
}

namespace {

bool HeadAndOptionsHold(const uint8_t *snapshot, GameOptions &options) {
    if (getle32(snapshot) != kSnapshotMagic || getle32(snapshot + 12) != kSnapshotVersion ||
        getle32(snapshot + 16) != uint32_t(MATCH_ImageUsed()))
        return false;
    // options is filled before it is checked, so its contents count only when the result is true.
    std::memcpy(&options, snapshot + kSnapshotOptions, sizeof options);
    return OPTIONS_Check(options, nullptr, 0) != 0;
}

} // namespace

int32_t GAME_CheckSnapshot(const uint8_t *snapshot, size_t size) {
    GameOptions options;
    if (!snapshot || size != kSnapshotSize || !HeadAndOptionsHold(snapshot, options)) return 0;
    auto scratch = std::make_unique<MatchState>();
    return MATCH_ReadImage(snapshot + kSnapshotImage, kMatchImageSize, *scratch);
}

int32_t GAME_RestoreSnapshot(const uint8_t *snapshot) {
    GameOptions options;
    if (!snapshot || !HeadAndOptionsHold(snapshot, options)) return 0;
    if (!MATCH_ReadImage(snapshot + kSnapshotImage, kMatchImageSize, gMatch)) return 0;
    gMatch.endCode = ENDCODE_RUNNING;
    // Set only now, so a refused state leaves the current options alone; the link is cleared after
    // this copy, which would bring the stored value back.
    gGameOptions = options;
    // There is no link to resume a two-machine game on.
    gGameOptions.networkLink = 0;
    gMatch.networkGame = 0;
    BALL_SetFlightPointer();
    auto refresh = [](FigureHead &f) {
        f.animLink1 = -1;
        f.animLink2 = -1;
        f.animVisible = 1;
    };
    for (FigureRecord &u : gMatch.umpires)
        refresh(u);
    for (FigureRecord &c : gMatch.coaches)
        refresh(c);
    for (FieldPlayer &p : gMatch.players)
        refresh(p);
    return 1;
}
