/*
 * Reads the front end's picture archives into memory and hands out pointers into them, which are
 * good only while the archive is held. FEART_Init brings in the common archive with its fonts and
 * tables, FEART_LoadCommonArt then finds its shapes and sets up the frame bars, and FEART_Release
 * drops all of that; a second slot holds one screen's archive, opened and freed on its own. A
 * failed load is reported through debugprintf and yields null. The rest draws the frame bars and
 * wraps the page flips.
 */
#include "game/frontend/feart.h"

#include "game/frontend/feframe.h"
#include "game/frontend/feservices.h"
#include "game/frontend/feslider.h"
#include "game/frontend/fetext.h"
#include "game/frontend/feticker.h"
#include "lib/font/text.h"
#include "lib/gfx/display.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/archive.h"
#include "lib/sys/fatal.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"

#include <cstdio>
#include <cstring>

ShapeRef gFEPanelShapes[15];
ShapeRef gFEScoreGrid[3];
ShapeRef gFEArrowShapes[12];
ShapeRef gFESliderMarks[2];
ShapeRef gFESliderThumb;
ShapeRef gFEBallShape;
const uint8_t *gFEButtonBank = nullptr;
const uint8_t *gFECardsVsLeft = nullptr;
const uint8_t *gFECardsVsRight = nullptr;
uint32_t gFECardsVsLeftSize = 0, gFECardsVsRightSize = 0;
FEInterfaceColours gFEInterfaceColours = {};
const FEInterfaceColours FE_INTERFACECOLOURS16 = {0x2B25, 0x1A83, 0xF5C0};
FEFrameBars gFEFrameBars = {};

namespace {

constexpr uint32_t kArtFlags = MB_VMM;
constexpr int32_t kZones = 1000;
constexpr int32_t kStripTop = 424, kStripHeight = 56, kScreenWidth = 640;
constexpr int32_t kStripFade = 100;
constexpr char kCommonArchive[] = "zmisc.big";

struct ArchiveFile {
    const char *name;
    bool support;
};
// Screen archives by id 1..36.
constexpr ArchiveFile kArchives[FEART_ARCHIVES] = {
    {"zteamsel.big", false}, {"zcontsel.big", false}, {"zepregam.big", false},
    {"zoptions.big", false}, {"zamerstd.big", false}, {"zslineup.big", false},
    {"zssetupe.big", false}, {"zsrstnde.big", false}, {"zdbystde.big", false},
    {"zdbyrslt.big", false}, {"zdbyoptn.big", false}, {"zdbypick.big", false},
    {"zseasetp.big", false}, {"zseasch.big", false},  {"zsearslt.big", false},
    {"zseastde.big", false}, {"zplayoff.big", false}, {"zmemcard.big", false},
    {"zchsepos.big", false}, {"zlstand.big", false},  {"ztemp.big", false},
    {"znewspap.big", false}, {"ztrade.big", false},   {"zlegal.big", true},
    {"zcredits.big", true},  {"zmain.big", false},    {"zstadinf.big", false},
    {"zstats.big", false},   {"zpracset.big", false}, {"zpracpos.big", false},
    {"zcreate.big", false},  {"zexpand.big", false},  {"zleaders.big", false},
    {"znetwork.big", false}, {"zmodem.big", false},   {"zovaduz.edo", true},
};

void *gCommon = nullptr;
void *gScreen = nullptr;
// The buffer that FEART_Init reserves and FEART_FreeUnpackBuf frees; gUnpackArea only says where
// unpacking goes, and can be pointed elsewhere.
void *gUnpackBuffer = nullptr;
void *gUnpackArea = nullptr;
size_t gUnpackSize = 0;
int32_t gPercent = 75;

// The entries handed out lately, so that a report about a bank can name it.
struct KnownEntry {
    const void *address;
    char name[FEART_NAMEMAX + 1];
};
// A ring of 64: the 65th entry overwrites the first, whose name is then forgotten.
constexpr int32_t kKnown = 64;
KnownEntry gKnown[kKnown];
int32_t gKnownNext = 0;

void remember(const void *address, const char *name) {
    KnownEntry &k = gKnown[gKnownNext];
    k.address = address;
    std::snprintf(k.name, sizeof k.name, "%s", name);
    gKnownNext = (gKnownNext + 1) % kKnown;
}

const char *nameof(const void *address) {
    for (const KnownEntry &k : gKnown)
        if (k.address && k.address == address) return k.name;
    return "?";
}

// Entries of a bank are pictures only when the bank holds together in the entry's bytes.
bool isbankname(const char *entry) {
    const size_t n = std::strlen(entry);
    if (n < 4) return false;
    const char *e = entry + n - 4;
    // Setting bit 0x20 folds capitals, so .FSH counts too.
    return e[0] == '.' && (e[1] | 0x20) == 'f' && (e[2] | 0x20) == 's' && (e[3] | 0x20) == 'h';
}

void loadcommonpictures(void *archive);

void clearfonts() {
    for (FEFont &f : gFEFonts)
        f = {};
    gFEBoxFont = {};
}

void fill(const void *bank, const char *tags, ShapeRef *out) {
    // A missing bank was reported by FEART_LoadFile already; the shapes in out then stay as they
    // were, where FEART_LocateShapes would empty them.
    if (bank) FEART_LocateShapes(bank, tags, out);
}

} // namespace

const char *FEART_ArchiveName(int32_t id, int32_t *support) {
    // Ids count from 1: id 1 is zteamsel.big at index 0. For an id out of range support is left
    // unset.
    if (id < 1 || id > FEART_ARCHIVES) return nullptr;
    if (support) *support = kArchives[id - 1].support ? 1 : 0;
    return kArchives[id - 1].name;
}

void FEART_SetUnpackArea(void *address, size_t size) {
    gUnpackArea = address;
    gUnpackSize = size;
}

void *FEART_UnpackArea(size_t *size) {
    if (size) *size = gUnpackSize;
    return gUnpackArea;
}

void *FEART_LoadBig(const char *path) {
    if (!path) return nullptr;
    void *image = loadfiletomem0(path, kArtFlags);
    if (!image) return nullptr;
    // A block that is not an archive is given back here, so a non-null result is an archive whose
    // block the caller must purge.
    if (!typeofbigfile(image, size_t(memblocksize(image)), 0)) {
        purgemem(image);
        return nullptr;
    }
    return image;
}

int32_t FEART_EntryName(const char *name, char out[FEART_NAMEMAX + 1]) {
    out[0] = 0;
    if (!name) return 0;
    const size_t length = std::strlen(name);
    if (length > FEART_NAMEMAX) return 0;
    std::memcpy(out, name, length + 1);
    // Entries are looked up as .fsh and .ffn, while callers ask for .psh and .pfn: button.psh
    // becomes button.fsh. A name with neither passes unchanged.
    char *dot = std::strchr(out, '.');
    if (!dot) return 1;
    // Five bytes from the first '.': the extension and the terminator.
    if (std::strstr(out, ".psh"))
        std::memcpy(dot, ".fsh", 5);
    else if (std::strstr(out, ".pfn"))
        std::memcpy(dot, ".ffn", 5);
    return 1;
}

const uint8_t *FEART_LoadFile(void *archive, const char *name) {
    char entry[FEART_NAMEMAX + 1];
    if (!FEART_EntryName(name, entry)) {
        debugprintf("FEART_LoadFile - NAME REFUSED\n'%.64s...' is longer than %d characters\n",
                    name ? name : "", int(FEART_NAMEMAX));
        return nullptr;
    }
    if (!archive) {
        debugprintf("FEART_LoadFile - NO ARCHIVE\n'%s' looked up in an archive that did not "
                    "load\n",
                    entry);
        return nullptr;
    }
    const size_t size = size_t(memblocksize(archive));
    const uint8_t *data = bigentryptrq(archive, size, entry);
    // lastbigentrysize is a library global that later calls may change, so it is saved here and
    // written back before returning; callers read it straight after this call.
    const uint32_t length = lastbigentrysize;
    if (!data) {
        debugprintf("FEART_LoadFile - ENTRY NOT FOUND\n'%s'\n", entry);
        return nullptr;
    }
    // Only shape banks are checked here; fonts are checked in FEART_LoadFont, and other entries
    // are handed out as they are.
    if (isbankname(entry) && !validateshapebank(data, length, 0)) {
        debugprintf("FEART_LoadFile - BAD SHAPE BANK\n'%s'\n", entry);
        return nullptr;
    }
    remember(data, entry);
    lastbigentrysize = length;
    return data;
}

int32_t FEART_LoadFont(void *archive, const char *name, FEFont *out) {
    if (!out) return 0;
    *out = {};
    const uint8_t *data = FEART_LoadFile(archive, name);
    // out was emptied above, so each failure from here on leaves a font with null data, which
    // FEART_Init tests for.
    if (!data) return 0;
    const uint32_t size = lastbigentrysize;
    if (!validatefont(reinterpret_cast<const font *>(data), size, 0)) {
        debugprintf("FEART_LoadFont - BAD FONT\n'%s'\n", nameof(data));
        return 0;
    }
    out->data = reinterpret_cast<const font *>(data);
    out->size = size;
    return 1;
}

int32_t FEART_LocateShapes(const void *bank, const char *tags, ShapeRef *out) {
    if (!tags || !out) return 0;
    // Tags are packed four characters each: "sredsyel" asks for two shapes. out needs room for all
    // of them.
    const int32_t count = int32_t(std::strlen(tags) / 4);
    // All are emptied first, because the search stops at the first miss: with three tags and the
    // second missing, the result is 1, out[0] is filled and out[1] and out[2] are empty.
    for (int32_t i = 0; i < count; ++i)
        out[i] = {};
    for (int32_t i = 0; i < count; ++i) {
        const shape *s = bank ? findshape(bank, tags + 4 * i) : nullptr;
        if (!s) {
            debugprintf("FEART_LocateShapes - '%-4.4s' SHAPE NOT FOUND\nbank '%s'\n", tags + 4 * i,
                        bank ? nameof(bank) : "none");
            return i;
        }
        out[i] = {s, nullptr, shapewidth(s), shapeheight(s)};
    }
    return count;
}

int32_t FEART_LocateShapesSecond(const void *bank, const char *tags, ShapeRef *out) {
    if (!tags || !out) return 0;
    const int32_t count = int32_t(std::strlen(tags) / 4);
    // Nothing is emptied here, so the first shapes survive, and after a miss the remaining entries
    // keep the second they had. FEART_LocateShapes has to run before this, since it resets second
    // to null.
    for (int32_t i = 0; i < count; ++i) {
        const shape *s = bank ? findshape(bank, tags + 4 * i) : nullptr;
        if (!s) {
            debugprintf("FEART_LocateShapesSecond - '%-4.4s' SHAPE NOT FOUND\nbank '%s'\n",
                        tags + 4 * i, bank ? nameof(bank) : "none");
            return i;
        }
        out[i].second = s;
    }
    return count;
}

void FEART_Init() {
    // What is still held is kept, so a second call without a release reserves no second buffer and
    // loads no second archive.
    if (!gUnpackBuffer)
        gUnpackBuffer = safereservemem("FEArt Unpack Buf", FEART_UNPACKSIZE, kArtFlags);
    FEART_SetUnpackArea(gUnpackBuffer, FEART_UNPACKSIZE);
    if (!gCommon) gCommon = FEART_LoadBig(FE_Services().frontendPath(kCommonArchive));
    clearfonts();
    if (!gCommon) {
        debugprintf("FEART_Init - CANNOT LOAD '%s'\n", kCommonArchive);
        return;
    }
    gFEButtonBank = FEART_LoadFile(gCommon, "button.psh");
    FEART_LoadFont(gCommon, "trdgot18.pfn", &gFEFonts[0]);
    FEART_LoadFont(gCommon, "trdgot16.pfn", &gFEFonts[1]);
    FEART_LoadFont(gCommon, "trdgot16.pfn", &gFEFonts[2]);
    // The box font falls back to gFEFonts[1] when its own entry does not load.
    if (!FEART_LoadFont(gCommon, "trdgot14.pfn", &gFEBoxFont) || !gFEBoxFont.data)
        gFEBoxFont = gFEFonts[1];
    gFECardsVsLeft = FEART_LoadFile(gCommon, "zlc_vlhp.dat");
    // Each size is taken at once, because the next FEART_LoadFile overwrites lastbigentrysize.
    gFECardsVsLeftSize = gFECardsVsLeft ? lastbigentrysize : 0;
    gFECardsVsRight = FEART_LoadFile(gCommon, "zlc_vrhp.dat");
    gFECardsVsRightSize = gFECardsVsRight ? lastbigentrysize : 0;
    const uint8_t *trivia = FEART_LoadFile(gCommon, "trivia.txt");
    FETICKER_SetTrivia(reinterpret_cast<const char *>(trivia), trivia ? lastbigentrysize : 0);
    FETEXT_SelectFont(gFEFonts[0]);
    // The library's pointer over the front end's screens.
    FESCREEN_ShowPointer();
}

void FEART_FreeUnpackBuf() {
    if (gUnpackBuffer) purgemem(gUnpackBuffer);
    gUnpackBuffer = nullptr;
    FEART_SetUnpackArea(nullptr, 0);
}

void FEART_Release() {
    FEART_FreeUnpackBuf();
    // Nothing may keep reading the common archive's fonts and pictures.
    if (gCommon) {
        setfont(defaultfont, defaultfontsize);
        purgemem(gCommon);
    }
    gCommon = nullptr;
    clearfonts();
    FESCREEN_HidePointer();
    FETICKER_SetTrivia(nullptr, 0);
    gFEButtonBank = nullptr;
    gFECardsVsLeft = gFECardsVsRight = nullptr;
    gFECardsVsLeftSize = gFECardsVsRightSize = 0;
    std::memset(gFEPanelShapes, 0, sizeof gFEPanelShapes);
    std::memset(gFEScoreGrid, 0, sizeof gFEScoreGrid);
    std::memset(gFEArrowShapes, 0, sizeof gFEArrowShapes);
    std::memset(gFESliderMarks, 0, sizeof gFESliderMarks);
    gFESliderThumb = gFEBallShape = {};
}

int32_t FEART_Held() {
    // A screen archive still loaded does not count; FEART_Release leaves it alone too.
    return gCommon || gUnpackBuffer ? 1 : 0;
}

void *FEART_CommonArchive() {
    return gCommon;
}

void FEART_OpenScreenArchive(int32_t id) {
    // Points the area back at the reserved buffer, undoing a different area set before; without a
    // buffer the size is 0.
    FEART_SetUnpackArea(gUnpackBuffer, gUnpackBuffer ? FEART_UNPACKSIZE : 0);
    int32_t support = 0;
    const char *name = FEART_ArchiveName(id, &support);
    if (!name) return;
    const FEServices &s = FE_Services();
    // Overwrites gScreen without freeing it, so FEART_FreeScreenArchive must come first. A failed
    // load leaves null, while an unknown id has returned above with gScreen unchanged.
    gScreen = FEART_LoadBig(support ? s.supportPath(name) : s.frontendPath(name));
    if (!gScreen) debugprintf("FEART_OpenScreenArchive - CANNOT LOAD '%s'\n", name);
}

void FEART_FreeScreenArchive() {
    if (gScreen) purgemem(gScreen);
    gScreen = nullptr;
}

void *FEART_ScreenArchive() {
    return gScreen;
}

void FEART_LoadCommonArt(void *archive) {
    // With no archive the shapes keep what they had, but the bars and boxes below are still reset.
    if (archive) loadcommonpictures(archive);
    gFEFrameBars.headerPicture = nullptr;
    gFEFrameBars.modePicture = nullptr;
    gFEFrameBars.pictureKind = 0;
    gFEFrameBars.barEnabled = 1;
    gFEFrameBars.headerShown = 1;
    // The header's boxes start each front-end run anew: they hold pictures of the common art,
    // which is freed while a game runs and comes back at another address, and the load/save
    // box's done flag counts saves and loads of this run only. The load/save box takes its fixed
    // place now, in the interface colours (the screen entry sets the same); the options box is
    // built again from this art when it first opens.
    FE_InitColours();
    FELOADSAVE_Init(&gFELoadSave);
    gFEQuickOptions.open = 0;
    gFEQuickOptions.built = 0;
    zoneinit(FEMENU_DrawFrameBars, kZones);
}

namespace {
void loadcommonpictures(void *archive) {
    const char *panels[3] = {"dykblue.psh", "dykteal.psh", "dykgreen.psh"};
    // Five tags a bank, three banks: the second bank fills gFEPanelShapes[5] to [9], and all 15
    // are used.
    for (int32_t i = 0; i < 3; ++i)
        fill(FEART_LoadFile(archive, panels[i]), "00000010002000300040", gFEPanelShapes + 5 * i);
    fill(FEART_LoadFile(archive, "scoregri.psh"), "000000010002", gFEScoreGrid);
    // Twelve tags, three each for l, r, u and d, fill gFEArrowShapes in that order; the string
    // must not name more shapes than the array holds.
    fill(FEART_LoadFile(archive, "arrows.psh"), "lnorlfocldowrnorrfocrdowunorufocudowdnordfocddow",
         gFEArrowShapes);
    const uint8_t *sliders = FEART_LoadFile(archive, "sliders.psh");
    fill(sliders, "sredsyel", gFESliderMarks);
    fill(sliders, "thmb", &gFESliderThumb);
    fill(FEART_LoadFile(archive, "misc.psh"), "ball", &gFEBallShape);
}
} // namespace

void FE_InitColours() {
    // The values are raw pixel words, so they differ by depth; any depth but 15 and 16 gets zeros.
    if (screendepthbits == 15)
        gFEInterfaceColours = {0x1585, 0x0D43, 0x7AE0};
    else if (screendepthbits == 16)
        gFEInterfaceColours = FE_INTERFACECOLOURS16;
    else
        gFEInterfaceColours = {};
}

void FEMENU_DrawFrameBars() {
    const FEFrameBars &b = gFEFrameBars;
    if (b.headerShown) {
        // Band measures are kept at half scale and doubled here: a bandHeight of 12 covers 24
        // lines.
        fillrect(0, 0, 2 * b.bandLeftWidth, 2 * b.bandHeight, gFEInterfaceColours.frame);
        fillrect(2 * b.bandLeftWidth, 0, 20, 2 * b.bandHeight, 0);
        fillrect(2 * b.bandRightX, 0, 2 * b.bandRightWidth, 2 * b.bandHeight,
                 gFEInterfaceColours.frame2);
        if (b.headerPicture) drawshape(b.headerPicture, 2 * b.headerX, 2 * b.headerY);
        if ((b.pictureKind == 2 || b.pictureKind == 3) && b.modePicture)
            drawshape(b.modePicture, 0, 0);
    }
    if (b.barActive && b.barWindow)
        drawshape(reinterpret_cast<const shape *>(b.barWindow->pixels), 0, 2 * b.bandHeight);
    // An active strip is drawn in full; otherwise its place is cleared to 0 and its window, if
    // there is one, drawn faded on top.
    if (b.stripActive && b.stripWindow) {
        drawshape(reinterpret_cast<const shape *>(b.stripWindow->pixels), 0, kStripTop);
    } else {
        fillrect(0, kStripTop, kScreenWidth, kStripHeight, 0);
        if (b.stripWindow)
            drawshapefaded(reinterpret_cast<const shape *>(b.stripWindow->pixels), 0, kStripTop,
                           kStripFade);
    }
}

void FESCREEN_BeginFramePlain() {
    // After this, drawing goes to the hidden page; FESCREEN_EndFramePlain must follow to show it
    // and reset the window.
    FE_Services().musicService();
    hiddenwindow();
}

void FESCREEN_EndFramePlain() {
    zoneflip();
    resetwindow();
}

void FESCREEN_ClearPages() {
    // Two rounds, one for each page: the flip brings the other page round to be cleared. Music is
    // serviced in both.
    for (int round = 0; round < 2; ++round) {
        FE_Services().musicService();
        hiddenwindow();
        clearwindow(0);
        zoneflip();
    }
    resetwindow();
}

void FE_SetPercentLevel(int32_t fraction) {
    // 65,535 stands for the whole: 32,768 gives 50. The 64-bit product is needed because fraction
    // * 100 overflows 32 bits from 21,474,837 up; such values end capped at 100.
    int32_t percent = fraction < 0 ? 0 : int32_t(int64_t(fraction) * 100 / 65535);
    if (percent > 100) percent = 100;
    gPercent = percent;
}

int32_t FE_PercentLevel() {
    return gPercent;
}
