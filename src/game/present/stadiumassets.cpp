/*
 * Loads a park and both teams' art, hands the pieces to the ground, crowd, markings and scoreboard
 * code, and puts the game palette together from them. STADIUM_LoadAssets does the park first and
 * then calls TEAMART_Load, which relies on the stadium index, the scoreboard window and the
 * palette entries the park has set by then. Most results are pointers into a few large blocks (the
 * archive, the backdrop, the four art banks) owned by gStadiumAssets, so they hold only until
 * STADIUM_FreeAssets. The folder builders and the uniform wishes have to be set before a load,
 * which only reads them.
 */
#include "game/present/stadiumassets.h"

#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/stadium.h"
#include "game/play/walls.h"
#include "game/present/assetneeds.h"
#include "game/present/ground.h"
#include "game/present/headjersey.h"
#include "game/present/markings.h"
#include "game/present/sky.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/archive.h"
#include "lib/sys/fatal.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"

#include <cstdio>
#include <cstring>
#include <string>

// Tags of the shared in-game art.
const char *const kInGameTags[kInGameArtTags] = {
    "Hrun", "hand", "head", "Uhed", "Ucap", "Uarm", "Uhip", "Uleg", "Ushu", "Ujer", "stmL", "stmG",
    "stmR", "Rtri", "Rsqu", "Rxxx", "Rcir", "on00", "off0", "crn1", "crn2", "crn3", "crn4", "sidH",
    "sidV", "MPHw", "Sbox", "Sbar", "Cgl1", "Cgl2", "Cgl3", "Bgl1", "Bgl2", "shoe", "ball", "hol0",
    "hol1", "hol2", "hol3", "hol4", "hol5", "sol0", "sol1", "sol2", "sol3", "sol4", "sol5", "Pbal",
    "bat1", "bat2", "bat3", "bat4", "base", "VB98", "Bwdw", "blu1", "blu2", "blu3", "blu4", "red1",
    "red2", "red3", "red4", "yelo", "gren", "lck0", "lck1", "lck2", "lck3", "lck4", "hog0", "hog1",
    "hog2", "hog3", "hog4", "lcn0", "lcn1", "lcn2", "lcn3", "lcn4", "mos0", "mos1", "mos2", "mos3",
    "mos4", "joy0", "joy1", "joy2", "joy3", "joy4", "pad0", "pad1", "pad2", "pad3", "pad4", "pdd0",
    "pdd1", "pdd2", "pdd3", "pdd4", "wndr", "arr0", "arr1", "arr2", "arr3", "arr4", "trg0", "trg1",
    "trg2", "trg3", "trg4", "trn0", "trn1", "trn2", "trn3", "trn4", "mngr", "crcx", "PSHD", "mous",
    "0000", "0001", "0002", "0003", "0004", "0005", "0006", "0007", "0008", "0009",
};
// Tags of the stadium art.
const char *const kStadiumTags[kStadiumArtTags] = {
    "001i", "001o", "002o", "003i", "003o",
};
// Tags of each team's art.
const char *const kTeamTags[kTeamArtTags] = {
    "LOGO", "cap ", "cap2", "hat ", "helm", "ARMD", "ARMM", "ARMW", "Hndd",
    "Hndm", "Hndw", "cgl1", "bgl1", "hips", "ship", "leg ", "sleg", "shoe",
    "hedc", "legc", "slgc", "jerc", "sjrc", "jers", "sjrs", "jerf",
};

// Filled in the order shared, stadium, home, away: 130 + 5 + 26 + 26 = 187 entries, exactly
// kInGameShapes. The images point into the art banks and are not owned here.
InGameShape InGameShapeTable[kInGameShapes] = {};
TeamLettering gTeamLettering[2] = {};
StadiumAssets gStadiumAssets = {};

namespace {

const char kModule[] = "game/present/stadiumassets";

AssetPathFunc gStadiumFolder = nullptr, gTeamFolder = nullptr, gDataFolder = nullptr;

// The builder's text is copied into a string at once, so the path does not depend on what the
// builder does with its buffer afterwards.
std::string InFolder(AssetPathFunc folder, const char *name) {
    return folder ? std::string(folder(name)) : std::string(name);
}

// The table's sources and tags in order (filled once).
void FillTableTags() {
    int32_t n = 0;
    // Copies exactly four characters, blanks included; the cleared bytes behind them end the tag
    // with a NUL. The tag lists and kInGameShapes must be changed together, for n is not checked
    // against the table's size.
    auto Put = [&](uint32_t source, const char *tag) {
        InGameShape &e = InGameShapeTable[n++];
        e.source = source;
        std::memset(e.tag, 0, sizeof e.tag);
        std::memcpy(e.tag, tag, 4);
        e.image = nullptr;
    };
    for (const char *t : kInGameTags)
        Put(ART_INGAME, t);
    for (const char *t : kStadiumTags)
        Put(ART_STADIUM, t);
    for (const char *t : kTeamTags)
        Put(ART_HOME, t);
    for (const char *t : kTeamTags)
        Put(ART_AWAY, t);
}

// A whole file into memory; with quiet set a missing file gives null without a report.
void *LoadWhole(const std::string &path, bool quiet, size_t *size) {
    if (quiet && !fileexists(path.c_str())) return nullptr;
    void *image = loadfiletomemx(path.c_str(), MB_LOW, 1);
    // A failed load leaves *size as the caller set it, which is why the callers start it at zero.
    if (image && size) *size = size_t(memblocksize(image));
    return image;
}

// A shape bank file, checked before use.
void *LoadBank(const std::string &path, bool quiet) {
    size_t size = 0;
    void *bank = LoadWhole(path, quiet, &size);
    // A bank that fails the check is released here, so the caller gets either null or a block it
    // must purge itself.
    if (bank && !validateshapebank(bank, size, 1)) {
        purgemem(bank);
        return nullptr;
    }
    return bank;
}

// The park's archive name, and an entry named with it for the reports ("zashf.viv:ashf.3ob").
char gArchiveName[32];
std::string Named(const char *entry) {
    return std::string(gArchiveName) + ":" + entry;
}

// An archive entry of the park, bounds checked; fatal when missing.
const uint8_t *Entry(const char *name, size_t *size) {
    StadiumAssets &a = gStadiumAssets;
    uint32_t offset = 0, length = 0;
    // The sum is made in 64 bits: an offset of 0xFFFFFFF0 with a length of 0x20 would wrap to 0x10
    // in 32 bits and pass the test. The pointer returned lies inside the archive, so it must not
    // be freed on its own and dies with the archive.
    if (!locatebigentrya(a.archive, a.archiveSize, name, 0, &offset, &length, 0) ||
        uint64_t(offset) + length > a.archiveSize) {
        FATAL(kModule, "STADIUM_LoadAssets - ENTRY NOT FOUND\n'%s'\n", Named(name).c_str());
        return nullptr;
    }
    *size = length;
    return static_cast<const uint8_t *>(a.archive) + offset;
}

// A shape bank inside the park's archive, checked.
void *EntryBank(const char *name) {
    size_t size = 0;
    const uint8_t *bank = Entry(name, &size);
    // Like Entry's result, the bank is part of the archive block. The const is cast away because
    // the pictures are passed on as writable, and the scoreboard does draw into one of them.
    if (!bank || !validateshapebank(bank, size, 1)) return nullptr;
    return const_cast<uint8_t *>(bank);
}

// Palette entries first .. first + count - 1 from a shape's colour table, when it has one.
void PaletteFrom(const shape *s, int32_t first, int32_t count) {
    // A shape without a colour table leaves the palette alone. The shape's table is indexed with
    // the game palette's own numbers: first 70 and count 26 copy its entries 70..95 to palette
    // 70..95, not its first 26.
    if (!s || !getshapeclut(s)) return;
    uint32_t colours[256];
    const uint32_t *table = getshapepalette(s, colours);
    setpalette(first, count, table + first);
}

// Finds the least squared distance over red, green and blue among 70 colours. Against 0x102030,
// the colour 0x102033 scores 9 and 0x112030 scores 1, so the second wins; on a tie the lower index
// stays. A best of -1 means that nothing has been compared yet.
uint32_t NearestStadiumColour(const uint32_t *colours, uint32_t rgb) {
    int64_t best = -1;
    uint32_t found = 0;
    for (uint32_t i = 0; i < 70; ++i) {
        const int64_t dr = int64_t(colours[i] >> 16 & 255) - int64_t(rgb >> 16 & 255);
        const int64_t dg = int64_t(colours[i] >> 8 & 255) - int64_t(rgb >> 8 & 255);
        const int64_t db = int64_t(colours[i] & 255) - int64_t(rgb & 255);
        const int64_t d = dr * dr + dg * dg + db * db;
        if (best < 0 || d < best) best = d, found = i;
    }
    return found;
}

// Value i of a column of signed 16-bit numbers, low byte first: the bytes FE FF give -2. It is put
// together from single bytes, so the column may start at an odd address.
int16_t Column(const uint8_t *p, int32_t i) {
    return int16_t(uint16_t(p[2 * i] | p[2 * i + 1] << 8));
}

} // namespace

void STADIUM_SetFolders(AssetPathFunc stadium, AssetPathFunc team, AssetPathFunc data) {
    gStadiumFolder = stadium;
    gTeamFolder = team;
    gDataFolder = data;
}

void *STADIUM_LoadDataBank(const char *name) {
    return LoadBank(InFolder(gDataFolder, name), false);
}

std::string STADIUM_DataPath(const char *name) {
    return InFolder(gDataFolder, name);
}

// All four characters count, so "cap " and "cap2" stay apart. The source is needed because each
// team tag stands in the table twice, once for home and once for away.
const InGameShape *STADIUM_FindInGameShape(uint32_t source, const char *tag) {
    for (const InGameShape &e : InGameShapeTable)
        if (e.source == source && std::strncmp(e.tag, tag, 4) == 0) return &e;
    return nullptr;
}

bool TEAMART_HomeAlternateTeam(int32_t team) {
    static const int32_t kTeams[] = {0,  1,  2,  4,  5,  6,  7,  8,  9,  10, 11,
                                     12, 14, 17, 19, 21, 22, 23, 26, 28, 32};
    for (int32_t t : kTeams)
        if (t == team) return true;
    return false;
}

bool TEAMART_AwayAlternateTeam(int32_t team) {
    return team == 9 || team == 14 || team == 19;
}

// Weekdays 0 and 4 ask for both alternates, weekday 7 gives each side one chance in five, and
// other days ask for none. On weekday 7 both draws are made whatever the first gives, home before
// away; changing their number or order would shift the later numbers of the game's random stream.
void TEAMART_Wishes(int32_t weekday, bool derbyOrPractice, bool *home, bool *away) {
    *home = *away = false;
    if (derbyOrPractice) return;
    if (weekday == 0 || weekday == 4) {
        *home = *away = true;
    } else if (weekday == 7) {
        *home = GAME_Rand() % 5 == 0;
        *away = GAME_Rand() % 5 == 0;
    }
}

UniformWishes gUniformWishes{};

// Any play mode other than PLAYMODE_GAME clears both wishes without drawing a number.
void TEAMART_DrawWishes() {
    TEAMART_Wishes(gMatch.weekday, gMatch.playMode != PLAYMODE_GAME, &gUniformWishes.home,
                   &gUniformWishes.away);
}

void STADIUM_BuildTextureList(int32_t count, const uint8_t *entries, size_t bytes, const void *bank,
                              TextureEntry *out, const char *name) {
    // Six columns: kind, red, green, blue (two bytes each), the tag (four), the link (two).
    if (count < 0 || size_t(count) * 14 > bytes) {
        FATAL(kModule, "STADIUM_BuildTextureList - TEXTURE LIST CUT SHORT\n'%s': %d entries\n",
              name, count);
        return;
    }
    // The columns lie one after another, 14 bytes per entry in all. With 3 entries the kinds start
    // at byte 0, reds at 6, greens at 12, blues at 18, tags at 24 and links at 36, and the list
    // ends at 42.
    const uint8_t *kinds = entries, *reds = kinds + 2 * count, *greens = reds + 2 * count;
    const uint8_t *blues = greens + 2 * count, *tags = blues + 2 * count;
    const uint8_t *links = tags + 4 * count;
    for (int32_t i = 0; i < count; ++i) {
        TextureEntry &e = out[i];
        e.image = nullptr;
        e.link = nullptr;
        // Only the low byte of each channel is kept, so a negative value cannot spill its sign
        // bits into the others. Red 0x12, green 0x34 and blue 0x56 give 0x123456.
        const uint32_t colour = uint32_t(Column(reds, i) & 255) << 16 |
                                uint32_t(Column(greens, i) & 255) << 8 |
                                uint32_t(Column(blues, i) & 255);
        switch (Column(kinds, i)) {
        case 0:
            e.kind = 0;
            e.colour = colour;
            break;
        case 1:
        case 2: {
            e.kind = uint32_t(Column(kinds, i));
            char tag[5] = {};
            std::memcpy(tag, tags + 4 * i, 4);
            const shape *s = locateshape(bank, tag);
            if (!s) return;
            e.image = s;
            CROWD_BindTexture(tag, &e);
            // A link is an index within this list alone: the mound's links count from the mound's
            // first entry, since out already points there. An entry that links to itself has no
            // link and keeps the null set above.
            const int32_t link = Column(links, i);
            if (link < 0 || link >= count) {
                FATAL(kModule,
                      "STADIUM_BuildTextureList - LINK OUT OF RANGE\n'%s': entry %d links %d\n",
                      name, i, link);
                return;
            }
            if (link != i) e.link = &out[link];
            e.colour = colour;
            break;
        }
        // The list's kind 3 is stored as 4, while 0, 1 and 2 keep their numbers; it takes neither
        // a picture nor a colour.
        case 3: e.kind = 4; break;
        default: break; // the kind stays as it was
        }
    }
}

// The steps build on each other, and the first one that fails ends the load. What was loaded up to
// then stays recorded in gStadiumAssets, where STADIUM_FreeAssets finds it.
void STADIUM_LoadAssets() {
    StadiumAssets &a = gStadiumAssets;
    // The second modulo brings negative numbers into range: with 36 parks, -1 gives -1, then 35,
    // and 35 again, while 37 gives 1.
    const int32_t index = ((GAME_GetStadium() % kStadiums) + kStadiums) % kStadiums;
    a.stadium = index;
    const StadiumEnv &env = ENV_Record(index);
    const char *t = env.tag;
    char name[64];

    // The park's archive and its texture lists.
    std::snprintf(gArchiveName, sizeof gArchiveName, "z%s.viv", t);
    a.archive = LoadWhole(InFolder(gStadiumFolder, gArchiveName), false, &a.archiveSize);
    if (!a.archive) return;
    if (!typeofbigfile(a.archive, a.archiveSize, 1)) return;
    char stadium3tx[16], stadium3ob[16];
    std::snprintf(stadium3tx, sizeof stadium3tx, "%s.3tx", t);
    std::snprintf(stadium3ob, sizeof stadium3ob, "%s.3ob", t);
    size_t stxSize = 0, mtxSize = 0;
    const uint8_t *stx = Entry(stadium3tx, &stxSize);
    const uint8_t *mtx = Entry("mound.3tx", &mtxSize);
    if (!stx || !mtx) return;
    // Each list opens with a two-byte count, which must be there before Column reads it; the
    // columns follow from byte 2, hence the + 2 and - 2 below.
    if (stxSize < 2 || mtxSize < 2) {
        FATAL(kModule, "STADIUM_LoadAssets - TEXTURE LIST CUT SHORT\n'%s'\n",
              Named(stadium3tx).c_str());
        return;
    }

    // The field pictures, to the ground and palette 70..95.
    std::snprintf(name, sizeof name, "%sf.fsh", t);
    void *field = EntryBank(name);
    if (!field) return;
    GROUND_SetFieldShapes(field);
    PaletteFrom(locateshape(field, "infl"), 70, 26);

    // The stands' pictures of this game's light, the crowd's layout.
    std::snprintf(name, sizeof name, "%s%d.fsh", t, ENV_SetWeather());
    void *stands = EntryBank(name);
    if (!stands) return;
    CROWD_LoadInfo(index);

    // The texture lists, the mound's right behind the park's.
    a.stadiumTextures = Column(stx, 0);
    a.moundTextures = Column(mtx, 0);
    const int32_t total = a.stadiumTextures + a.moundTextures;
    // One array holds both lists, so with 40 park entries the mound's entry 0 is a.textures[40].
    // Two empty lists still reserve room for one entry rather than zero bytes.
    a.textures = static_cast<TextureEntry *>(safereservemem0(
        "TEXTURE", int32_t(sizeof(TextureEntry)) * (total > 0 ? total : 1), MB_LOW));
    if (!a.textures) return;
    STADIUM_BuildTextureList(a.stadiumTextures, stx + 2, stxSize - 2, stands, a.textures,
                             Named(stadium3tx).c_str());
    STADIUM_BuildTextureList(a.moundTextures, mtx + 2, mtxSize - 2, stands,
                             a.textures + a.stadiumTextures, Named("mound.3tx").c_str());

    // Palette 0..69 from the first textured entry (a flat one has no picture).
    for (int32_t i = 0; i < a.stadiumTextures; ++i)
        if (a.textures[i].image) {
            PaletteFrom(a.textures[i].image, 0, 70);
            break;
        }
    // Flat faces take the stadium colour nearest theirs: a park keeps to its own part of the
    // palette, whatever the uniforms loaded later hold.
    uint32_t stadiumColours[70];
    // Read back only after the park's colours have gone into 0..69; earlier, the match would be
    // made against whatever the palette held before.
    getpalette(0, 70, stadiumColours);
    for (int32_t i = 0; i < total; ++i)
        if (a.textures[i].kind == 0)
            a.textures[i].pixel = NearestStadiumColour(stadiumColours, a.textures[i].colour);

    size_t stadiumSize = 0, moundSize = 0;
    const uint8_t *stadiumData = Entry(stadium3ob, &stadiumSize);
    const uint8_t *moundData = Entry("mound.3ob", &moundSize);
    if (!stadiumData || !moundData) return;
    // The mound's object gets only its own part of the array and counts from there. The park's
    // object gets the whole array, so its texture numbers may reach past stadiumTextures into the
    // mound's entries.
    a.moundObject = OBJ_Build(moundData, moundSize, Named("mound.3ob").c_str(),
                              a.textures + a.stadiumTextures, a.moundTextures);
    a.stadiumObject =
        OBJ_Build(stadiumData, stadiumSize, Named(stadium3ob).c_str(), a.textures, total);
    if (!a.moundObject || !a.stadiumObject) return;

    // The line-score board: digits go straight into the scoreboard's picture.
    const uint8_t *layout = DISPLAY_BoardLayout(index);
    // Cleared for every park: without a board the texture stays null, and TEAMART_Load then skips
    // the scoreboard digits.
    gLineScore = {};
    if (env.tag2 && (layout[0] || layout[1] || layout[2])) {
        shape *board = locateshape(stands, env.tag2);
        if (!board) return;
        gLineScore.texture = createshapewindow(board, 0);
        gLineScore.image = board;
        for (auto &row : gLineScore.cache)
            for (int32_t &cell : row)
                cell = -1;
        std::memcpy(gLineScore.layout, layout, 7);
    }

    // The park's walls and reference points for play and the cameras.
    OBJ3D_BuildObject(stadiumData, stadiumSize, Named(stadium3ob).c_str(), &gStadiumPoints[0][0]);

    static const char *const kBackdrops[4] = {"wbackstr.fsh", "wbackdrk.fsh", "wbackcld.fsh",
                                              "wbackgry.fsh"};
    // A sky time above 3 falls back to the first backdrop, which keeps the index inside
    // kBackdrops.
    const uint32_t sky = gGameOptions.skyTime < 4 ? gGameOptions.skyTime : 0;
    a.backdrop = LoadBank(InFolder(gDataFolder, kBackdrops[sky]), false);
    if (!a.backdrop) return;
    for (int32_t i = 0; i < 4; ++i) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "wbc%d", i + 1);
        gCloudShapes[i] = locateshape(a.backdrop, tag);
    }

    // This has to follow the park's part: it names the stadium bank by a.stadium, looks at
    // gLineScore.texture, and copies the whole palette, 0..95 included, into the shared table and
    // the shade tables.
    TEAMART_Load();
    // Only parks with this flag get a circle. a.circle owns the block; gFieldCircle is a second
    // pointer to it and must be cleared when the block is freed.
    if (env.flags[1] != 0) {
        a.circle = SCENE_MakeCircle();
        gFieldCircle = a.circle;
    }
}

std::string STADIUM_BankName(int32_t stadium) {
    char name[32];
    std::snprintf(name, sizeof name, "zstad%02d.fsh", int(stadium));
    return name;
}

// Fills the four art slots, resolves the named shapes and lettering in them, and then finishes the
// palette and the remap tables. It returns early, before any of the palette work, when a bank or a
// named shape is missing.
void TEAMART_Load() {
    StadiumAssets &a = gStadiumAssets;
    const bool special = gMatch.playMode != PLAYMODE_GAME;
    // Outside a regular game both sides wear the art of team 32.
    a.homeTeam = special ? 32 : GAME_GetSideTeam(0);
    a.awayTeam = special ? 32 : GAME_GetSideTeam(1);
    const bool homeWish = gUniformWishes.home && TEAMART_HomeAlternateTeam(a.homeTeam);
    const bool awayWish = gUniformWishes.away && TEAMART_AwayAlternateTeam(a.awayTeam);

    char name[32];
    a.art[ART_INGAME] = LoadBank(InFolder(gDataFolder, "zingame.fsh"), false);
    a.art[ART_STADIUM] =
        LoadBank(InFolder(gStadiumFolder, STADIUM_BankName(a.stadium).c_str()), false);
    a.homeAlternate = a.awayAlternate = false;
    // An alternate is tried quietly, and only a null slot then loads the regular file: home team 9
    // tries "zytm09i.fsh" before "zytm09h.fsh". This relies on the art slots being null on entry,
    // as STADIUM_FreeAssets leaves them; a leftover bank would be taken for the new team's.
    if (homeWish) {
        std::snprintf(name, sizeof name, "zytm%02di.fsh", a.homeTeam);
        a.art[ART_HOME] = LoadBank(InFolder(gTeamFolder, name), true);
        a.homeAlternate = a.art[ART_HOME] != nullptr;
    }
    if (!a.art[ART_HOME]) {
        std::snprintf(name, sizeof name, "zytm%02dh.fsh", a.homeTeam);
        a.art[ART_HOME] = LoadBank(InFolder(gTeamFolder, name), false);
    }
    if (awayWish) {
        std::snprintf(name, sizeof name, "zytm%02db.fsh", a.awayTeam);
        a.art[ART_AWAY] = LoadBank(InFolder(gTeamFolder, name), true);
        a.awayAlternate = a.art[ART_AWAY] != nullptr;
    }
    if (!a.art[ART_AWAY]) {
        std::snprintf(name, sizeof name, "zytm%02da.fsh", a.awayTeam);
        a.art[ART_AWAY] = LoadBank(InFolder(gTeamFolder, name), false);
    }
    for (void *bank : a.art)
        if (!bank) return;

    // The named shapes.
    if (InGameShapeTable[0].tag[0] == 0) FillTableTags();
    for (InGameShape &e : InGameShapeTable) {
        char tag[5] = {};
        std::memcpy(tag, e.tag, 4);
        // The ART_* values double as indexes into a.art, so the source picks the bank directly.
        e.image = locateshape(a.art[e.source], tag);
        if (!e.image) return;
    }
    // "jers" is one of kTeamTags, and the loop above has returned if any image was missing, so
    // both lookups and their images are there.
    const shape *homeJersey = STADIUM_FindInGameShape(ART_HOME, "jers")->image;
    const shape *awayJersey = STADIUM_FindInGameShape(ART_AWAY, "jers")->image;
    // The ranges meet without a gap: 100 + 83 = 183, where the away colours start, and 183 + 45 =
    // 228, where the shared table goes on below.
    PaletteFrom(homeJersey, 100, 83);
    PaletteFrom(awayJersey, 183, 45);

    // Lettering, and the board's digits.
    for (int32_t side = 0; side < 2; ++side) {
        // Digit 7 looks for "N07 " and "N07f", letter B for "BBB " and "BBBf". Unlike the table's
        // shapes, a missing one does not end the load; its slot just takes what the lookup gave.
        TeamLettering &l = gTeamLettering[side];
        void *bank = a.art[side == 0 ? ART_HOME : ART_AWAY];
        char tag[16];
        for (int32_t i = 0; i < 10; ++i) {
            std::snprintf(tag, sizeof tag, "N%02i ", i);
            l.digits[i] = locateshape(bank, tag);
            std::snprintf(tag, sizeof tag, "N%02if", i);
            l.digitsF[i] = locateshape(bank, tag);
        }
        for (int32_t i = 0; i < 26; ++i) {
            const char c = char('A' + i);
            std::snprintf(tag, sizeof tag, "%c%c%c ", c, c, c);
            l.letters[i] = locateshape(bank, tag);
            std::snprintf(tag, sizeof tag, "%c%c%cf", c, c, c);
            l.lettersF[i] = locateshape(bank, tag);
        }
    }
    if (gLineScore.texture) {
        for (int32_t i = 0; i < 10; ++i) {
            char tag[16];
            std::snprintf(tag, sizeof tag, "%04i", int(i));
            gLineScore.digits[i] = locateshape(a.art[ART_INGAME], tag);
        }
        if (gLineScore.digits[0]) gLineScore.digitWidth = shapewidth(gLineScore.digits[0]);
    }

    // The shared table completes the palette, then holds all of it.
    shape *vb98 = const_cast<shape *>(STADIUM_FindInGameShape(ART_INGAME, "VB98")->image);
    PaletteFrom(vb98, 228, 28);
    PaletteFrom(vb98, 96, 4);
    updateinversetable();
    gScreenDepth = 8;
    uint32_t palette[256];
    // Read back once every part is in place: this copy feeds the shared colour table, the RGB
    // palette and both shade tables, so a range set after it would be missing from all of them.
    getpalette(0, 256, palette);
    shape *clut = getshapeclut(vb98);
    // The loop writes 256 entries of four bytes, so it needs a 32-bit table at least that wide;
    // another kind of table is left as it is.
    if (clut && shapetype(clut) == CLUT_ARGB && shapewidth(clut) >= 256) {
        uint8_t *entries = shapepixels(clut);
        // The low byte goes first whatever the machine's byte order: 0xFF102030 is stored as 30 20
        // 10 FF.
        for (int32_t i = 0; i < 256; ++i)
            for (int32_t b = 0; b < 4; ++b)
                entries[4 * i + b] = uint8_t(palette[i] >> (8 * b));
    }
    argbtorgb(256, palette, a.rgbPalette);

    // Shade tables over the field, uniform trim and sky entries, then remap everything but the
    // key colours.
    std::memset(a.remapFlags, 0, sizeof a.remapFlags);
    // Marks the entries from..to, both ends included, in both masks alike. It only ever sets
    // flags, so successive calls add up.
    auto Flag = [&](int32_t from, int32_t to) {
        for (int32_t i = from; i <= to; ++i)
            a.remapFlags[0][i] = a.remapFlags[1][i] = 1;
    };
    Flag(70, 95);
    Flag(145, 182);
    Flag(229, 236);
    if (clut) setclut(clut);
    // These narrow masks must be set before the two makeshadetable calls and widened only after
    // them, so that both tables are built with just the three ranges above marked.
    setremapmasks(a.remapFlags[0], a.remapFlags[1]);
    // The shade builder works on 6-bit channels.
    uint8_t vga[768];
    argbtovgapal(256, palette, vga);
    const int32_t shadow = gGameOptions.skyTime <= 1 ? 0xe666 : 0xb333;
    makeshadetable(shadow, vga, a.shadowTable);
    makeshadetable(0x9999, vga, a.spotTable);
    // The shadow table becomes the current remap table; the spot table is only stored in
    // gStadiumAssets here.
    setremaptable(a.shadowTable);
    // Adds to the earlier ranges, so 254 and 255 are the only entries left at 0: the key colours.
    Flag(0, 253);
    setremapmasks(a.remapFlags[0], a.remapFlags[1]);
    setpalette(0, 256, palette);

    HEADJERSEY_Build(homeJersey, awayJersey);
    HEAD_BuildInGame();
    CROWD_SetupTextures();
}

// Takes the first face whose texture is the very picture the scoreboard draws into, comparing
// pointers rather than tags. Faces without a texture or with one of the mound's are passed over.
// Corner i goes to corners[2 * i] and corners[2 * i + 1], so the third corner's x and y are at 4
// and 5; when false is returned, corners is left untouched.
bool STADIUM_BoardCorners(int32_t corners[8]) {
    const StadiumAssets &a = gStadiumAssets;
    const R3dObject *o = a.stadiumObject;
    if (!o || !gLineScore.image || !a.textures) return false;
    for (int32_t n = 0; n < o->faceCount; ++n) {
        const ObjectFace &f = o->faces[n];
        if (f.texture < 0 || f.texture >= a.stadiumTextures ||
            a.textures[f.texture].image != gLineScore.image)
            continue;
        for (int32_t i = 0; i < 4; ++i) {
            corners[2 * i] = o->screen[f.vertex[i]].x;
            corners[2 * i + 1] = o->screen[f.vertex[i]].y;
        }
        return true;
    }
    return false;
}

void STADIUM_FreeAssets() {
    StadiumAssets &a = gStadiumAssets;
    // The ground's pictures lie in the archive.
    GROUND_ClearFieldShapes();
    if (a.archive) purgemem(a.archive);
    if (a.backdrop) purgemem(a.backdrop);
    if (gLineScore.texture) freewindow(gLineScore.texture);
    gLineScore = {};
    for (void *bank : a.art)
        if (bank) purgemem(bank);
    if (a.circle) purgemem(a.circle);
    gFieldCircle = nullptr;
    if (a.textures) purgemem(a.textures);
    OBJ_Free(a.stadiumObject);
    OBJ_Free(a.moundObject);
    HEADJERSEY_Free();
    // The cloud pictures, named shapes and lettering lay inside the banks just released, so their
    // pointers are dropped too. The named shapes keep their tags and sources for the next load.
    for (const shape *&s : gCloudShapes)
        s = nullptr;
    for (InGameShape &e : InGameShapeTable)
        e.image = nullptr;
    gTeamLettering[0] = gTeamLettering[1] = {};
    // Back to nulls and zeros, so a second call finds no block to purge again and the next load
    // starts with empty art slots.
    a = {};
}
