#include "game/present/headjersey.h"

#include "game/league/gamelineup.h"
#include "game/play/matchstate.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/shape.h"

ModelTexture ModelTextureTable[kModelTextures] = {};

namespace {

// Where each entry's picture comes from: the art part and its tag. Player jerseys and heads
// have no tag: they are the player's own pictures.
struct TextureSource {
    uint32_t art;
    const char *tag;
};

const char *const kSideTags[20] = {"cap ", "cap2", "ARMD", "ARMM", "ARMW", "Hndd", "Hndm",
                                   "Hndw", "cgl1", "bgl1", "hips", "ship", "leg ", "sleg",
                                   "shoe", "hedc", "legc", "slgc", "sjrc", "sjrs"};
const char *const kSharedTags[20] = {"hand", "hand", "hand", "Cgl1", "Cgl2", "Cgl3", "Bgl1",
                                     "Bgl2", "shoe", "Uhed", "head", "Ucap", "Uarm", "Ujer",
                                     "Uhip", "Uleg", "Ushu", "Hrun", "Hrun", "hand"};

TextureSource SourceOf(int32_t id) {
    if (id >= 80) return {ART_INGAME, kSharedTags[id - 80]};
    const uint32_t art = id >= 40 ? ART_AWAY : ART_HOME;
    const int32_t k = id % 40;
    if (k < 20) return {art, kSideTags[k]};
    return {art, nullptr};
}

constexpr StatField kLooksSkin{1, 17, 3};
constexpr StatField kLooksNumber{1, 3, 7};

int32_t StepCount() {
    return int32_t(gMatch.stepCounter.load() & 0x7fffffff);
}

} // namespace

PlayerLooks FIGURE_Looks(const FieldPlayer *player) {
    PlayerLooks looks{};
    if (!player || !player->lineup) return looks;
    const LineupEntry &e = *player->lineup;
    looks.skin = int32_t(STATS_ReadField(e.words, kLooksSkin) % 3);
    looks.hair = int32_t(LINEUP_Hair(e) % 6);
    looks.facial = int32_t(LINEUP_FacialHair(e) % 5);
    looks.number = int32_t(STATS_ReadField(e.words, kLooksNumber));
    looks.battingGlove = int32_t(LINEUP_BattingGlove(e) % 3);
    looks.fieldingGlove = int32_t(LINEUP_FieldingGlove(e));
    const int32_t id = GAME_FigurePlayerId(player);
    if (id == 813) {
        const int32_t t = StepCount();
        looks.skin = (t / 31) % 3;
        looks.facial = (t / 23) % 5;
        looks.hair = (t / 10) % 6;
    } else if (id == 821) {
        looks.facial = 3;
    }
    return looks;
}

void FIGURE_PartTextureIds(const FieldPlayer *player, int32_t distance, int32_t umpire,
                           int32_t ids[kModelParts]) {
    ids[9] = ids[10] = ids[11] = -1;
    if (!player) {
        const int32_t shared[9] = {91, 92, 96, 95, 93, umpire ? 89 : 90, 82, 94, 82};
        for (int32_t i = 0; i < 9; ++i)
            ids[i] = shared[i];
        return;
    }
    const PlayerLooks looks = FIGURE_Looks(player);
    const int32_t b = FIG_Side(player) ? 40 : 0;
    const int32_t far = distance >= 5120 ? 1 : 0;
    const bool cap = (player->figFlags & FIGFLAG_FIELDING) != 0;
    const bool gear = (player->figFlags & FIGFLAG_CATCHER) != 0;
    const int32_t slot = player->slot % 10;
    static const int32_t kArms[3] = {4, 2, 3};
    static const int32_t kFieldGlove[4] = {83, 85, 84, -1};
    static const int32_t kHands[3] = {7, 5, 6};
    const int32_t battingGlove[3] = {86, b + 9, 87};

    ids[0] = cap ? b + 0 : b + 1;
    ids[1] = b + kArms[looks.skin];
    ids[2] = b + 14;
    ids[3] = (gear ? b + 16 : b + 12) + far;
    ids[4] = distance < 6400 ? b + 20 + slot : gear ? b + 18 : b + 19;
    ids[5] = gear ? b + 15 : b + 30 + slot;
    if (cap) {
        ids[6] = looks.fieldingGlove == 3 ? b + 8 : kFieldGlove[looks.fieldingGlove];
        ids[8] = kHands[looks.skin];
    } else {
        ids[6] = ids[8] = battingGlove[looks.battingGlove];
    }
    ids[7] = b + 10 + far;
}

void FIGURE_BindPartTextures(const int32_t ids[kModelParts], const FieldPlayer *player) {
    for (int32_t i = 0; i < kModelParts; ++i) {
        const int32_t id = ids[i];
        if (id < 0 || id >= kModelTextures) continue;
        ModelTexture &e = ModelTextureTable[id];
        const TextureSource from = SourceOf(id);
        const InGameShape *found = nullptr;
        if (from.tag) {
            found = STADIUM_FindInGameShape(from.art, from.tag);
        } else if (id % 40 < 30) {
            // A player's jersey: the catcher's, the mirrored one for a left-handed figure, or
            // the plain one (unlettered until the lettering stands).
            const uint32_t flags = player ? player->figFlags : 0;
            const char *tag = (flags & FIGFLAG_CATCHER) ? "jerc"
                              : (flags & FIGFLAG_LEFT)  ? "jerf"
                                                        : "jers";
            found = STADIUM_FindInGameShape(from.art, tag);
            e.source = kTextureJersey;
        } else {
            // A player's head: the shared head until the built heads stand.
            found = STADIUM_FindInGameShape(ART_INGAME, "head");
            e.source = kTextureHead;
        }
        if (from.tag) e.source = found ? int32_t(found - InGameShapeTable) : -2;
        e.image = found ? found->image : nullptr;
        e.width = e.image ? uint8_t(shapewidth(e.image)) : 0;
        e.height = e.image ? uint8_t(shapeheight(e.image)) : 0;
    }
}

int32_t JERSEY_NameWidth(const char *text) {
    static const uint8_t kWidths[26] = {5, 5, 5, 6, 6, 5, 5, 5, 3, 5, 6, 6, 7,
                                        6, 5, 5, 5, 6, 5, 5, 5, 6, 8, 6, 5, 5};
    int32_t w = 0;
    for (const char *c = text; c && *c; ++c) {
        if (*c == ' ')
            w += 4;
        else if (*c >= 'A' && *c <= 'Z')
            w += kWidths[*c - 'A'];
    }
    return w;
}
