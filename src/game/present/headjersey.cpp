/*
 * Chooses and makes the pictures that the player models wear. FIGURE_PartTextureIds turns a
 * player's state and distance into table ids, and FIGURE_BindPartTextures fills those entries of
 * ModelTextureTable, either from the loaded art or with a jersey or head composed for that player.
 * Jerseys come from a team copy plus a small patch holding number and name; heads are layered from
 * skin, hair, facial hair and a cap or helmet. Both live in blocks made by HEADJERSEY_Build and
 * HEAD_BuildInGame, in that order, because the jersey build begins by freeing the heads as well.
 */
#include "game/present/headjersey.h"

#include "game/league/gamelineup.h"
#include "game/play/matchstate.h"
#include "game/present/fittext.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/fatal.h"
#include "lib/sys/memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

ModelTexture ModelTextureTable[kModelTextures] = {};

namespace {

// Where each entry's picture comes from: the art part and its tag. Player jerseys and heads
// have no tag: they are the player's own pictures.
struct TextureSource {
    uint32_t art;
    const char *tag;
};

// Indexed by id % 40, for home and away alike. FIGURE_PartTextureIds uses these positions as plain
// numbers, so reordering the list means changing that method too.
const char *const kSideTags[20] = {"cap ", "cap2", "ARMD", "ARMM", "ARMW", "Hndd", "Hndm",
                                   "Hndw", "cgl1", "bgl1", "hips", "ship", "leg ", "sleg",
                                   "shoe", "hedc", "legc", "slgc", "sjrc", "sjrs"};
const char *const kSharedTags[20] = {"hand", "hand", "hand", "Cgl1", "Cgl2", "Cgl3", "Bgl1",
                                     "Bgl2", "shoe", "Uhed", "head", "Ucap", "Uarm", "Ujer",
                                     "Uhip", "Uleg", "Ushu", "Hrun", "Hrun", "hand"};

// Ids 0 to 39 are the home side, 40 to 79 the away side and 80 upwards shared. Within a side, 0 to
// 19 are tagged art, 20 to 29 the ten jerseys and 30 to 39 the ten heads. Id 54 is thus away, k =
// 14, "shoe"; id 85 is shared entry 5, "Cgl3".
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
    // Dropping the top bit keeps the count from going negative, so the remainders taken from it
    // can be used as indexes.
    return int32_t(gMatch.stepCounter.load() & 0x7fffffff);
}

} // namespace

// Without a player or a lineup entry every look is 0. The remainders keep skin, hair and facial
// within the tables that PaintHead indexes: hair 0 means no hair picture and facial 4 no facial
// hair.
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
        // The three looks change at different paces, every 31, 23 and 10 steps. At step 100 they
        // are skin 3 % 3 = 0, facial 4 and hair 10 % 6 = 4.
        const int32_t t = StepCount();
        looks.skin = (t / 31) % 3;
        looks.facial = (t / 23) % 5;
        looks.hair = (t / 10) % 6;
    } else if (id == 821) {
        looks.facial = 3;
    }
    return looks;
}

// Parts that have no picture get -1, which FIGURE_BindPartTextures skips. A null player gets
// shared art only, where umpire decides just the head: 89 is "Uhed", 90 is "head".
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
    // Added to an id, this steps to the next tag, the far version of the same part: "leg " to
    // "sleg", "legc" to "slgc", "hips" to "ship". An away catcher at distance 6000 gets 40 + 16 +
    // 1 = 57, "slgc".
    const int32_t far = distance >= 5120 ? 1 : 0;
    const bool cap = (player->figFlags & FIGFLAG_FIELDING) != 0;
    const bool gear = (player->figFlags & FIGFLAG_CATCHER) != 0;
    const int32_t slot = player->slot % 10;
    static const int32_t kArms[3] = {4, 2, 3};
    static const int32_t kFieldGlove[4] = {83, 85, 84, -1};
    static const int32_t kHands[3] = {7, 5, 6};
    // Not static like the tables above, because the middle entry depends on the side.
    const int32_t battingGlove[3] = {86, b + 9, 87};

    ids[0] = cap ? b + 0 : b + 1;
    ids[1] = b + kArms[looks.skin];
    ids[2] = b + 14;
    ids[3] = (gear ? b + 16 : b + 12) + far;
    // Up to 6400 the player wears his own lettered jersey; beyond it the side's common "sjrc" or
    // "sjrs" serves, which spares composing one.
    ids[4] = distance < 6400 ? b + 20 + slot : gear ? b + 18 : b + 19;
    ids[5] = gear ? b + 15 : b + 30 + slot;
    if (cap) {
        // Glove 3 is the side's own "cgl1", so its id needs the side offset and the -1 in the
        // table is never read.
        ids[6] = looks.fieldingGlove == 3 ? b + 8 : kFieldGlove[looks.fieldingGlove];
        ids[8] = kHands[looks.skin];
    } else {
        ids[6] = ids[8] = battingGlove[looks.battingGlove];
    }
    ids[7] = b + 10 + far;
}

namespace {
const shape *DressJersey(const FieldPlayer &player);
}
const shape *HEAD_Picture(int32_t side, int32_t slot, bool helmet);
void HEAD_Rebuild(const FieldPlayer *player);

// The ids must have been worked out for this same player: the id picks the table entry, but the
// jersey or head put there follows the player's own side and slot. An id out of range leaves the
// table alone, and a missing picture leaves a null image of size 0.
void FIGURE_BindPartTextures(const int32_t ids[kModelParts], const FieldPlayer *player) {
    for (int32_t i = 0; i < kModelParts; ++i) {
        const int32_t id = ids[i];
        if (id < 0 || id >= kModelTextures) continue;
        ModelTexture &e = ModelTextureTable[id];
        const TextureSource from = SourceOf(id);
        const InGameShape *found = nullptr;
        if (from.tag) {
            // An untagged id has id % 40 of 20 or more, so below 30 it is a jersey and otherwise a
            // head.
            found = STADIUM_FindInGameShape(from.art, from.tag);
        } else if (id % 40 < 30) {
            e.source = kTextureJersey;
            e.image = player ? DressJersey(*player) : nullptr;
            e.width = e.image ? uint8_t(shapewidth(e.image)) : 0;
            e.height = e.image ? uint8_t(shapeheight(e.image)) : 0;
            continue;
        } else {
            // A player's own head, built again for his looks now; the stock player 813 shows
            // the heads of his side in turn.
            e.source = kTextureHead;
            const bool helmet = player && !(player->figFlags & FIGFLAG_FIELDING);
            if (player) HEAD_Rebuild(player);
            int32_t slot = player ? player->slot % 10 : 0;
            // The head shown moves on one slot every ten steps: step 257 gives 25 % 10 = 5.
            // HEAD_Rebuild above has refreshed only his own slot, so the others appear as last
            // painted.
            if (player && GAME_FigurePlayerId(player) == 813) slot = (StepCount() / 10) % 10;
            const shape *head = player ? HEAD_Picture(FIG_Side(player), slot, helmet) : nullptr;
            e.image = head;
            e.width = head ? uint8_t(shapewidth(head)) : 0;
            e.height = head ? uint8_t(shapeheight(head)) : 0;
            continue;
        }
        // The source is the art's index in InGameShapeTable, or -2 when the tag was not found.
        if (from.tag) e.source = found ? int32_t(found - InGameShapeTable) : -2;
        e.image = found ? found->image : nullptr;
        e.width = e.image ? uint8_t(shapewidth(e.image)) : 0;
        e.height = e.image ? uint8_t(shapeheight(e.image)) : 0;
    }
}

// Width in pixels of a name as JERSEY_Letter will draw it: "ACE" is 5 + 5 + 6 = 16. Text must
// already be upper case, because other characters count nothing and are not drawn either. Null
// gives 0.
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

// ---- jerseys -------------------------------------------------------------------------------

namespace {

const char kModule[] = "game/present/headjersey";

// All the shapes here point into the one block, so freeing it ends them together. The two "shown"
// tables remember what JERSEY_UpdateAll last lettered; a mirror of 0 matches neither 1 nor -1 and
// so forces the first lettering.
struct Jerseys {
    uint8_t *block = nullptr;
    shape *team[2] = {};
    shape *patch[2][10] = {};
    shape *player[2][10] = {};
    int32_t numberShown[2][10] = {};
    int32_t mirrorShown[2][10] = {};
};
Jerseys gJerseys;

// Pixel data only: callers add SHAPEHEADBYTES when they reserve or copy a whole shape.
int32_t PixelBytes(const shape *s) {
    return shaperowbytes(s) * shapeheight(s);
}

const shape *TeamArt(int32_t side, const char *tag) {
    const InGameShape *e = STADIUM_FindInGameShape(side ? ART_AWAY : ART_HOME, tag);
    return e ? e->image : nullptr;
}

// Low byte first, negative values in two's complement: -2 is stored as FE FF.
void Put16(uint8_t *at, int32_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(uint32_t(v) >> 8);
}

// The stock players whose jerseys carry a nickname in place of the surname.
const char *Nickname(int32_t id) {
    switch (id) {
    case 801: return "SLUGGER";
    case 812: return "ACE";
    case 818: return "FLASH";
    case 821: return "WIZARD";
    default: return nullptr;
    }
}

// Copies the picture over a player's jersey, when it fits there.
void CopyOver(shape *to, const shape *from) {
    if (!to || !from) return;
    if (PixelBytes(from) > PixelBytes(to) && shapewidth(from) * shapeheight(from) > 0) {
        // Slots are sized by the largest jersey at the build; nothing larger arrives later.
        return;
    }
    std::memcpy(shapebytes(to), shapebytes(from), size_t(SHAPEHEADBYTES + PixelBytes(from)));
    shapebytes(to)[1] = shapebytes(to)[2] = shapebytes(to)[3] = 0;
}

// A player's own jersey for this frame: his side's catcher's, mirrored or plain jersey with
// his patch mapped onto the lettering area.
const shape *DressJersey(const FieldPlayer &player) {
    if (!gJerseys.block) return nullptr;
    const int32_t side = FIG_Side(&player), slot = player.slot % 10;
    // The catcher's flag is tested first, so a catcher who also has the left flag still gets
    // "jerc".
    const char *tag = (player.figFlags & FIGFLAG_CATCHER) ? "jerc"
                      : (player.figFlags & FIGFLAG_LEFT)  ? "jerf"
                                                          : "jers";
    shape *jersey = gJerseys.player[side][slot];
    CopyOver(jersey, std::strcmp(tag, "jers") == 0 ? gJerseys.team[side] : TeamArt(side, tag));
    const int32_t mirror = (player.figFlags & FIGFLAG_LEFT) ? -1 : 1;
    // In PLAYMODE_GAME the patch is mapped on as it was last lettered, which leaves redrawing to
    // JERSEY_UpdateAll when a number or flip changes. In other modes it is lettered again at each
    // bind.
    if (gMatch.playMode != PLAYMODE_GAME) JERSEY_Letter(&player, mirror);
    // The lettering area is the patch's own size: mapping the patch onto it is a row copy.
    if (shapetype(jersey) == SHAPE_8 && shapewidth(jersey) >= kPatchX + kPatchWidth &&
        shapeheight(jersey) >= kPatchY + kPatchHeight) {
        const int32_t stride = shaperowbytes(jersey);
        for (int32_t y = 0; y < kPatchHeight; ++y)
            std::memcpy(shapebytes(jersey) + SHAPEHEADBYTES + (kPatchY + y) * stride + kPatchX,
                        shapebytes(gJerseys.patch[side][slot]) + SHAPEHEADBYTES + y * kPatchWidth,
                        kPatchWidth);
    }
    return jersey;
}

} // namespace

// Returns how many digits to draw and leaves digits[1] unset when that is one. 127 stands for
// "00"; 100 to 126 lose their hundred, so 105 is drawn as 0 and 5.
int32_t JERSEY_NumberDigits(int32_t number, int32_t digits[2]) {
    number &= 127;
    if (number == 127) {
        digits[0] = digits[1] = 0;
        return 2;
    }
    if (number < 10) {
        digits[0] = number;
        return 1;
    }
    number %= 100;
    digits[0] = number / 10;
    digits[1] = number % 10;
    return 2;
}

// Leaves an empty string for a null player. A nickname replaces the stored name, and either is
// fitted to the patch's width as JERSEY_NameWidth measures it.
void JERSEY_BackName(const FieldPlayer *player, char *out, size_t size) {
    if (!out || size == 0) return;
    out[0] = 0;
    if (!player) return;
    const char *nick = Nickname(GAME_FigurePlayerId(player));
    if (nick) {
        DISPLAY_FitText(out, size, nick, kPatchWidth, JERSEY_NameWidth, 1);
        return;
    }
    // The stored name may fill its 32 bytes with no NUL: copy within them.
    const char *stored =
        gMatch.lineups.names[FIG_Side(player)][FIG_RosterSlot(player) % kLineupSlots];
    char name[kNameChars + 1];
    size_t n = 0;
    while (n < kNameChars && stored[n])
        ++n;
    std::memcpy(name, stored, n);
    name[n] = 0;
    // Upper case has to come before the suffix test so that "Jr." matches as well, and before
    // fitting because the width counts capitals only. "Smith Jr." becomes "SMITH JR.", nine
    // characters, and is cut at 5 to "SMITH".
    STR_UpperInPlace(name);
    if (n >= 4 && std::strcmp(name + n - 4, " JR.") == 0) name[n - 4] = 0;
    DISPLAY_FitText(out, size, name, kPatchWidth, JERSEY_NameWidth, 1);
}

// Both jerseys are checked before anything is reserved, so a failure leaves no half-built set.
// Each must be 8-bit and large enough to contain the whole lettering area.
void HEADJERSEY_Build(const shape *homeJersey, const shape *awayJersey) {
    HEADJERSEY_Free();
    const shape *jers[2] = {homeJersey, awayJersey};
    for (int32_t side = 0; side < 2; ++side) {
        const shape *j = jers[side];
        if (!j || shapetype(j) != SHAPE_8 || shapewidth(j) < kPatchX + kPatchWidth ||
            shapeheight(j) < kPatchY + kPatchHeight) {
            FATAL(kModule, "JERSEY_BuildInGame - JERSEY TOO SMALL\n%s team 'jers': %d x %d\n",
                  side ? "away" : "home", j ? shapewidth(j) : 0, j ? shapeheight(j) : 0);
            return;
        }
    }
    // A player's jersey takes the plain, catcher's or mirrored jersey of either side: its room
    // is that of the largest of them.
    int32_t room = 0;
    for (int32_t side = 0; side < 2; ++side)
        for (const char *tag : {"jers", "jerc", "jerf"}) {
            const shape *s = tag[3] == 's' ? jers[side] : TeamArt(side, tag);
            if (s && PixelBytes(s) > room) room = PixelBytes(s);
        }
    const int32_t team[2] = {PixelBytes(homeJersey), PixelBytes(awayJersey)};
    const int32_t patchBytes = SHAPEHEADBYTES + kPatchWidth * kPatchHeight;
    // Two team copies, then a jersey and a patch for each of twenty players. The extra byte per
    // patch pays for rounding its size up to even in the loop below.
    const int32_t total = 2 * SHAPEHEADBYTES + team[0] + team[1] + 20 * (SHAPEHEADBYTES + room) +
                          20 * (patchBytes + 1);
    gJerseys.block = static_cast<uint8_t *>(safereservemem("Jerseys", total, 0));
    if (!gJerseys.block) return;
    uint8_t *at = gJerseys.block;
    for (int32_t side = 0; side < 2; ++side) {
        gJerseys.team[side] = SHAPE_CopyPlain(jers[side], at);
        at += SHAPEHEADBYTES + team[side];
    }
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t slot = 0; slot < 10; ++slot) {
            uint8_t *p = at;
            std::memset(p, 0, size_t(patchBytes));
            // A shape header written by hand: the pixel type, then little-endian words for width,
            // height, the lettering corner negated and the corner itself. The pixels stay 0 until
            // JERSEY_Letter copies the team's cloth in.
            p[0] = shapetype(homeJersey);
            Put16(p + 4, kPatchWidth);
            Put16(p + 6, kPatchHeight);
            Put16(p + 8, -kPatchX);
            Put16(p + 10, -kPatchY);
            Put16(p + 12, kPatchX);
            Put16(p + 14, kPatchY);
            gJerseys.patch[side][slot] = reinterpret_cast<shape *>(p);
            at += (patchBytes + 1) & ~1;
            // Starts the slot as a valid shape, since CopyOver measures what is already there
            // before it replaces it. The step after it is by the common room, not by this jersey's
            // size.
            gJerseys.player[side][slot] = SHAPE_CopyPlain(homeJersey, at);
            at += SHAPEHEADBYTES + room;
            gJerseys.numberShown[side][slot] = -1;
            gJerseys.mirrorShown[side][slot] = 0;
        }
}

void HEAD_FreeHeads();

// Resetting the whole record makes the null-block tests elsewhere hold, so lettering and dressing
// do nothing until the next build.
void HEADJERSEY_Free() {
    if (gJerseys.block) purgemem(gJerseys.block);
    gJerseys = Jerseys{};
    HEAD_FreeHeads();
}

// Null for a side or slot out of range, and also while no jerseys are built.
const shape *JERSEY_Patch(int32_t side, int32_t slot) {
    return side >= 0 && side < 2 && slot >= 0 && slot < 10 ? gJerseys.patch[side][slot] : nullptr;
}
const shape *JERSEY_PlayerJersey(int32_t side, int32_t slot) {
    return side >= 0 && side < 2 && slot >= 0 && slot < 10 ? gJerseys.player[side][slot] : nullptr;
}

// Draws straight into the patch's pixels by making it the current window for a while. A negative
// mirror lays everything out reversed, using the F glyphs, for the mirrored jersey. It does not
// note what it drew; JERSEY_UpdateAll keeps that record.
void JERSEY_Letter(const FieldPlayer *player, int32_t mirror) {
    if (!player || !gJerseys.block) return;
    const int32_t side = FIG_Side(player), slot = player->slot % 10;
    shape *patch = gJerseys.patch[side][slot];
    const shape *team = gJerseys.team[side];
    if (shapetype(team) != SHAPE_8) return;
    // The team jersey's lettering area, row by row.
    const int32_t stride = shaperowbytes(team), patchStride = kPatchWidth;
    // Starting from bare cloth wipes the previous number and name. The rows differ in length: the
    // team jersey steps by its own stride, the patch by its width.
    for (int32_t y = 0; y < kPatchHeight; ++y)
        std::memcpy(shapebytes(patch) + SHAPEHEADBYTES + y * patchStride,
                    shapebytes(team) + SHAPEHEADBYTES + (kPatchY + y) * stride + kPatchX,
                    kPatchWidth);
    windowstate saved;
    savewindowstate(&saved);
    window *w = createshapewindow(patch, 0);
    if (!w || !setwindow(w)) {
        if (w) freewindow(w);
        restorewindowstate(&saved);
        return;
    }
    const TeamLettering &l = gTeamLettering[side];
    const bool flip = mirror < 0;
    int32_t digits[2];
    const int32_t count = JERSEY_NumberDigits(FIGURE_Looks(player).number, digits);
    auto digit = [&](int32_t d) { return flip ? l.digitsF[d] : l.digits[d]; };
    if (count == 1) {
        // A lone digit goes at 21, midway between the pair's 13 and 29.
        if (const shape *s = digit(digits[0])) putshape(s, 21, 35);
    } else {
        // Flipped, number 27 has its 7 on the left and its 2 on the right.
        const int32_t left = flip ? digits[1] : digits[0], right = flip ? digits[0] : digits[1];
        if (const shape *s = digit(left)) putshape(s, 13, 35);
        if (const shape *s = digit(right)) putshape(s, 29, 35);
    }
    char name[kNameChars + 2];
    JERSEY_BackName(player, name, sizeof name);
    if (flip) STR_ReverseInPlace(name);
    static const uint8_t kWidths[26] = {5, 5, 5, 6, 6, 5, 5, 5, 3, 5, 6, 6, 7,
                                        6, 5, 5, 5, 6, 5, 5, 5, 6, 8, 6, 5, 5};
    // Centres the name on column 26: "ACE", 16 wide, starts at 18, and its letters fall at 18, 23
    // and 28.
    int32_t x = 26 - JERSEY_NameWidth(name) / 2;
    for (const char *c = name; *c; ++c) {
        if (*c == ' ') {
            x += 4;
        } else if (*c >= 'A' && *c <= 'Z') {
            const int32_t k = *c - 'A';
            if (const shape *s = flip ? l.lettersF[k] : l.letters[k]) putshape(s, x, 10);
            // The same widths as JERSEY_NameWidth, and they must stay equal or names drift off
            // centre. The step is taken even when the letter has no picture.
            x += kWidths[k];
        }
    }
    // The caller's window goes back before this one is freed, so the current window is not left
    // pointing at freed memory.
    restorewindowstate(&saved);
    freewindow(w);
}

// Letters only the patches whose number or flip differs from the last time, which makes it cheap
// to call when little has changed. The first call after a build letters all twenty.
void JERSEY_UpdateAll() {
    if (!gJerseys.block) return;
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t slot = 0; slot < 10; ++slot) {
            const FieldPlayer &p = gMatch.players[side * 10 + slot];
            const int32_t mirror = (p.figFlags & FIGFLAG_LEFT) ? -1 : 1;
            const int32_t n = FIGURE_Looks(&p).number;
            if (n == gJerseys.numberShown[side][slot] && mirror == gJerseys.mirrorShown[side][slot])
                continue;
            JERSEY_Letter(&p, mirror);
            gJerseys.numberShown[side][slot] = n;
            gJerseys.mirrorShown[side][slot] = mirror;
        }
}

// ---- heads ---------------------------------------------------------------------------------

namespace {

struct Heads {
    void *bank = nullptr;
    uint8_t *block = nullptr;
    // Skins by looks.skin, hair by hair colour less 1, facial by style and then by the same colour
    // index. They point into the bank, which therefore has to stay loaded for as long as heads are
    // repainted.
    const shape *skins[3] = {}, *hair[5] = {}, *facial[4][5] = {};
    shape *cap[2][10] = {}, *helmet[2][10] = {};
    // The looks each head was last painted with (skin, hair, facial; -1 none): painting the
    // same looks again gives the same picture, so a bind only paints a head whose looks changed.
    int32_t painted[2][10][2][3] = {};
};
Heads gHeads;

bool SameLooks(const int32_t painted[3], const PlayerLooks &l) {
    return painted[0] == l.skin && painted[1] == l.hair && painted[2] == l.facial;
}
void NoteLooks(int32_t painted[3], const PlayerLooks &l) {
    painted[0] = l.skin, painted[1] = l.hair, painted[2] = l.facial;
}

const shape *HeadPart(const char *tag) {
    const shape *s = findshape(gHeads.bank, tag);
    if (!s) FATAL(kModule, "locateshape - '%-4.4s' SHAPE NOT FOUND\n", tag);
    return s;
}

// Skin, hair and facial hair of the player's looks into the head at `to`.
void PaintHead(const PlayerLooks &looks, uint8_t *to) {
    shape *head = SHAPE_CopyPlain(gHeads.skins[looks.skin], to);
    windowstate saved;
    savewindowstate(&saved);
    window *w = createshapewindow(head, 0);
    if (w && setwindow(w)) {
        if (looks.hair > 0) putshapeatpos(gHeads.hair[looks.hair - 1]);
        const int32_t c = HEAD_HairColour(looks.hair, looks.skin);
        if (looks.facial < 4) putshapeatpos(gHeads.facial[looks.facial][c - 1]);
    }
    restorewindowstate(&saved);
    if (w) freewindow(w);
}

// Missing art is simply left out, so a side without a hat or helmet picture shows bare heads.
void PutOver(shape *head, const shape *art) {
    if (!head || !art) return;
    windowstate saved;
    savewindowstate(&saved);
    window *w = createshapewindow(head, 0);
    if (w && setwindow(w)) putshapeatpos(art);
    restorewindowstate(&saved);
    if (w) freewindow(w);
}

} // namespace

// The colour, 1 to 5, for facial hair: that of the hair, or one set by the skin when the head is
// bald. Hair 0 with skin 0 gives 3, so a moustache would be "mus3".
int32_t HEAD_HairColour(int32_t hair, int32_t skin) {
    static const int32_t kBald[3] = {3, 5, 2};
    return hair > 0 ? hair : kBald[skin % 3];
}

// Needs the players and both sides' art in place already, because it paints every head at once. An
// early return leaves the block null, and then HEAD_Rebuild does nothing and HEAD_Picture gives
// null.
void HEAD_BuildInGame() {
    if (gHeads.block) purgemem(gHeads.block);
    if (gHeads.bank) purgemem(gHeads.bank);
    gHeads = Heads{};
    gHeads.bank = STADIUM_LoadDataBank("head.fsh");
    if (!gHeads.bank) {
        FATAL(kModule, "HEAD_BuildInGame - FILE NOT FOUND\n'head.fsh'\n");
        return;
    }
    static const char *const kSkins[3] = {"Lskn", "Dskn", "Mskn"};
    static const char *const kHair[5] = {"blnH", "dbrH", "lbrH", "redH", "drkH"};
    static const char *const kFacial[4] = {"ful", "mus", "chn", "got"};
    int32_t room = 0;
    for (int32_t k = 0; k < 3; ++k) {
        gHeads.skins[k] = HeadPart(kSkins[k]);
        if (!gHeads.skins[k]) return;
        // Only skins set the room: hair, facial hair and headgear are drawn onto the skin's pixels
        // and never enlarge it.
        room = std::max(room, PixelBytes(gHeads.skins[k]));
    }
    for (int32_t c = 0; c < 5; ++c) {
        if (!(gHeads.hair[c] = HeadPart(kHair[c]))) return;
        for (int32_t f = 0; f < 4; ++f) {
            // Style letters plus a colour digit: f = 1 with c = 2 makes "mus3".
            char tag[5] = {kFacial[f][0], kFacial[f][1], kFacial[f][2], char('1' + c), 0};
            if (!(gHeads.facial[f][c] = HeadPart(tag))) return;
        }
    }
    const int32_t each = SHAPEHEADBYTES + room;
    // Forty heads: two sides of ten players, each with a cap and a helmet version.
    gHeads.block = static_cast<uint8_t *>(safereservemem("Heads", 40 * each, 0));
    if (!gHeads.block) return;
    uint8_t *at = gHeads.block;
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t slot = 0; slot < 10; ++slot) {
            const FieldPlayer &p = gMatch.players[side * 10 + slot];
            const PlayerLooks looks = FIGURE_Looks(&p);
            PaintHead(looks, at);
            NoteLooks(gHeads.painted[side][slot][0], looks);
            NoteLooks(gHeads.painted[side][slot][1], looks);
            gHeads.cap[side][slot] = reinterpret_cast<shape *>(at);
            at += each;
            // The helmet version copies the painted head before the cap goes on; after PutOver it
            // would carry the cap underneath.
            gHeads.helmet[side][slot] = SHAPE_CopyPlain(gHeads.cap[side][slot], at);
            at += each;
            PutOver(gHeads.cap[side][slot], TeamArt(side, "hat "));
            PutOver(gHeads.helmet[side][slot], TeamArt(side, "helm"));
        }
}

// Repaints just the version the player wears now, cap when fielding and helmet otherwise. Each
// version has its own painted record, so the other one catches up when it is next worn.
void HEAD_Rebuild(const FieldPlayer *player) {
    if (!player || !gHeads.block) return;
    const int32_t side = FIG_Side(player), slot = player->slot % 10;
    const bool cap = (player->figFlags & FIGFLAG_FIELDING) != 0;
    shape *head = cap ? gHeads.cap[side][slot] : gHeads.helmet[side][slot];
    const PlayerLooks looks = FIGURE_Looks(player);
    int32_t *painted = gHeads.painted[side][slot][cap ? 0 : 1];
    if (SameLooks(painted, looks)) return;
    NoteLooks(painted, looks);
    // Painting and headgear go together in this order, since PaintHead replaces the entire
    // picture.
    PaintHead(looks, shapebytes(head));
    PutOver(head, TeamArt(side, cap ? "hat " : "helm"));
}

// Null for a side or slot out of range, and while no heads are built.
const shape *HEAD_Picture(int32_t side, int32_t slot, bool helmet) {
    if (side < 0 || side > 1 || slot < 0 || slot > 9) return nullptr;
    return helmet ? gHeads.helmet[side][slot] : gHeads.cap[side][slot];
}

void HEAD_FreeHeads() {
    if (gHeads.block) purgemem(gHeads.block);
    if (gHeads.bank) purgemem(gHeads.bank);
    gHeads = Heads{};
}

// Copies header and pixels and clears header bytes 1 to 3. The destination needs SHAPEHEADBYTES
// plus the source's pixel bytes and must not overlap the source; the result is that same memory,
// so the caller goes on owning it.
shape *SHAPE_CopyPlain(const shape *src, void *dst) {
    uint8_t *to = static_cast<uint8_t *>(dst);
    std::memcpy(to, shapebytes(src), size_t(SHAPEHEADBYTES + PixelBytes(src)));
    to[1] = to[2] = to[3] = 0;
    return reinterpret_cast<shape *>(to);
}

namespace {
char *gLastReversed = nullptr, *gLastUpper = nullptr;
} // namespace

void STR_ReverseInPlace(char *text) {
    if (text) gLastReversed = text;
    if (!gLastReversed) return;
    std::reverse(gLastReversed, gLastReversed + std::strlen(gLastReversed));
}

void STR_UpperInPlace(char *text) {
    if (text) gLastUpper = text;
    if (!gLastUpper) return;
    // Only a to z change; digits, punctuation and bytes outside ASCII pass through as they are.
    for (char *c = gLastUpper; *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
}
