/*
 * Keeps the list of 8-bit display modes, switches the game view between them and fills the pause
 * menu's resolution page. GFX_LoadModes reads the saved list or falls back to the default;
 * GFX_CheckResolutions rebuilds it by trying modes on the display. The choice is held in
 * gDisplayModes.current, gGameOptions.displayMode and the page's selected item, which
 * SyncMenuBytes brings into line. A switch frees the old game windows before it makes new ones,
 * and the menu's memory test counts on that order.
 */
#include "game/present/displaymodes.h"

#include "game/league/options.h"
#include "game/league/stock.h"
#include "game/present/detail.h"
#include "game/present/framecalls.h"
#include "game/present/gameview.h"
#include "game/present/pausepage.h"
#include "lib/gfx/display.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/window.h"
#include "lib/sys/bytes.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "lib/sys/util.h"

#include <cstring>

DisplayModeList gDisplayModes = GFX_DefaultModeList();

namespace {

// The sizes GFX_ReadModeList accepts, limits included. One entry outside them makes it refuse the
// whole list.
constexpr uint32_t kMinWidth = 320, kMinHeight = 200, kMaxWidth = 1280, kMaxHeight = 1024;
constexpr int64_t kMenuReserve = 300000;
constexpr int64_t kStartReserve = 5100000;
constexpr uint32_t kProbeTicks = 50;

const char kTitle[] = "In Gameplay, F9 will return to 640x480";

// Item 0 is the title, so mode i sits at item i + 1. The same shift by one appears wherever the
// page's count, selection or item numbers are set.
PauseItem gResolutionItems[1 + kModeEntries];
PausePage gResolutionPage{1, 1, gResolutionItems, nullptr, nullptr, nullptr, nullptr, 0};

// The label is cleared first and at most 11 characters are copied, so a NUL always ends it, as
// GFX_ReadModeList demands. 640 by 480 gives " 640x 480", nine characters.
void SetLabel(DisplayModeEntry &e) {
    char text[32];
    strprintf(text, "%4ix%4i", int32_t(e.width), int32_t(e.height));
    std::memset(e.label, 0, sizeof e.label);
    std::memcpy(e.label, text, std::min(std::strlen(text), sizeof e.label - 1));
}

const char *ModePath() {
    return LEAGUE_DataPath(GFX_ModeFileName());
}

void SaveList() {
    uint8_t bytes[kModeListBytes];
    GFX_WriteModeList(gDisplayModes, bytes);
    savefile(ModePath(), bytes, kModeListBytes);
}

// Three modes with current at 1 give itemCount 4 and selected 2, the title being counted. It must
// run before items are enabled, because PAUSEPAGE_SetEnabled ignores item numbers at or above
// itemCount.
void SyncMenuBytes() {
    gResolutionPage.itemCount = uint8_t(gDisplayModes.count + 1);
    gGameOptions.displayMode = int32_t(gDisplayModes.current);
    gResolutionPage.selected = uint8_t(gDisplayModes.current + 1);
}

// The two game windows made again for the mode in force.
window *MakeViewWindow() {
    // The size comes from gScreenWidth and gScreenHeight, so both must hold the new mode before
    // this is called. The result is null when the window can't be made.
    window *w = createwindowptr(int32_t(gScreenWidth), int32_t(gScreenHeight), 8, 32);
    if (w) setcliprect(w, 0, 0, int32_t(gScreenWidth), int32_t(gScreenHeight));
    return w;
}

} // namespace

const char *GFX_ModeFileName() {
    return "grmodes.bin";
}

DisplayModeList GFX_DefaultModeList() {
    DisplayModeList list{};
    list.count = 1;
    list.entries[0] = DisplayModeEntry{640, 480, 8, "640x480"};
    return list;
}

// The second bound keeps the search inside the array even if count is larger than the table.
int32_t GFX_First640(const DisplayModeList &list) {
    for (uint32_t i = 0; i < list.count && i < kModeEntries; ++i)
        if (list.entries[i].width == 640 && list.entries[i].height == 480) return int32_t(i);
    return -1;
}

// Everything is read into a local list and copied to out only after the last test, so a refused
// file leaves the caller's list as it was.
bool GFX_ReadModeList(std::span<const uint8_t> bytes, DisplayModeList &out) {
    ByteReader r(bytes);
    DisplayModeList list{};
    list.count = r.u32le();
    list.current = r.u32le();
    list.frontEnd = r.u32le();
    for (DisplayModeEntry &e : list.entries) {
        e.width = r.u32le();
        e.height = r.u32le();
        e.depth = r.u32le();
        r.bytes(e.label, sizeof e.label);
    }
    // An empty list is refused here too: with count 0, even a current of 0 is not below count.
    if (!r.ok() || list.count > uint32_t(kModeEntries) || list.current >= list.count ||
        list.frontEnd >= list.count)
        return false;
    // Only the first count entries are tested. Those after them are copied as read, so code must
    // not use an entry at or past count.
    for (uint32_t i = 0; i < list.count; ++i) {
        const DisplayModeEntry &e = list.entries[i];
        if (e.width < kMinWidth || e.width > kMaxWidth || e.height < kMinHeight ||
            e.height > kMaxHeight || e.depth != 8 || !std::memchr(e.label, 0, sizeof e.label))
            return false;
    }
    out = list;
    return true;
}

// Writes fixed offsets whatever count is: entry i starts at 12 + 24 * i, so entry 14 fills bytes
// 348 to 371 and ends the 372-byte file. GFX_ReadModeList reads the fields in the same order.
void GFX_WriteModeList(const DisplayModeList &list, uint8_t out[kModeListBytes]) {
    std::memset(out, 0, kModeListBytes);
    putle32(out, list.count);
    putle32(out + 4, list.current);
    putle32(out + 8, list.frontEnd);
    for (int32_t i = 0; i < kModeEntries; ++i) {
        uint8_t *e = out + 12 + i * kModeEntryBytes;
        const DisplayModeEntry &m = list.entries[size_t(i)];
        putle32(e, m.width);
        putle32(e + 4, m.height);
        putle32(e + 8, m.depth);
        std::memcpy(e + 12, m.label, kModeLabelBytes);
    }
}

// The extra argument is memory that will be freed before the new view is made. With extra 0, 640 x
// 480 needs 614400 bytes, so free memory must be above 914400.
int32_t GFX_ModeFitsMemory(int32_t width, int32_t height, int64_t extra) {
    // In 64 bits: a large mode's two bytes a pixel, and the reserve taken from a small free
    // figure, do not fit 32.
    return int64_t(width) * height * 2 < int64_t(safemaxfreemem()) - kMenuReserve + extra ? 1 : 0;
}

int32_t GFX_SetResolution(int32_t n) {
    if (n < 0 || n == gGameOptions.displayMode || uint32_t(n) >= gDisplayModes.count) return 0;
    const DisplayModeEntry &e = gDisplayModes.entries[size_t(n)];
    gGameOptions.displayMode = n;
    gResolutionPage.selected = uint8_t(n + 1);
    gGameOptions.displayWidth = e.width;
    gGameOptions.displayHeight = e.height;
    gScreenWidth = e.width;
    gScreenHeight = e.height;
    gFullPresent = 1;
    gDisplayModes.current = uint32_t(n);
    // Saved after current is set, so that the file names the new mode at the next start.
    SaveList();
    uint32_t palette[256];
    // The palette is read before the mode changes and put back after it, so the colours outlast
    // the switch.
    getpalette(0, 256, palette);
    // Both old windows go before either new one is made, so the two sizes never need memory
    // together. The pointers are cleared at once so that nothing called below finds a freed
    // window.
    if (gGameDrawWindow) freewindow(gGameDrawWindow);
    if (gGameStillWindow) freewindow(gGameStillWindow);
    gGameDrawWindow = gGameStillWindow = nullptr;
    if (gDisplayInterface.overlaySetupFonts)
        gDisplayInterface.overlaySetupFonts(int16_t(e.width), int16_t(e.height));
    selectdisplaymode(int32_t(e.width), int32_t(e.height), 8);
    gGameStillWindow = MakeViewWindow();
    if (gStillFrames) gStillFrames = 1;
    gGameDrawWindow = MakeViewWindow();
    if (gGameDrawWindow) {
        setwindow(gGameDrawWindow);
        setclip(0, 0, int32_t(e.width), int32_t(e.height));
    }
    setpalette(0, 256, palette);
    GAME3D_LayoutInsets(int32_t(e.width), int32_t(e.height));
    return 1;
}

// Labels point straight into gDisplayModes, not at copies, so they follow the list when a probe
// refills it. All items are disabled first, then the title and the modes that fit are enabled,
// which leaves oversized modes listed but disabled.
void GFX_OpenResolutionMenu() {
    PausePage &page = gResolutionPage;
    for (int32_t i = 0; i <= kModeEntries; ++i) {
        PauseItem &item = gResolutionItems[i];
        item.kind = i ? PAUSEITEM_ACTION : PAUSEITEM_TEXT;
        item.label = i ? gDisplayModes.entries[size_t(i - 1)].label : kTitle;
    }
    SyncMenuBytes();
    PAUSEPAGE_SetEnabled(&page, -1, false);
    PAUSEPAGE_SetEnabled(&page, 0, true);
    // The windows in force are freed by a switch, so their bytes count as available. From 640 x
    // 480 (614400 bytes), 800 x 600 needs 960000, so free memory must be above 960000 + 300000 -
    // 614400 = 645600.
    const int64_t inForce = int64_t(gScreenWidth) * gScreenHeight * 2;
    for (uint32_t i = 0; i < gDisplayModes.count; ++i) {
        const DisplayModeEntry &e = gDisplayModes.entries[i];
        if (GFX_ModeFitsMemory(int32_t(e.width), int32_t(e.height), inForce))
            PAUSEPAGE_SetEnabled(&page, int32_t(i + 1), true);
    }
    if (gDisplayInterface.pauseOpenPage) gDisplayInterface.pauseOpenPage(&page);
    // Repeated so that the selection ends on the mode in force, whatever opening the page did to
    // it.
    SyncMenuBytes();
}

// Tries each reported 8-bit mode by really switching to it, so the display changes while this
// runs. The old count is dropped at the start and entries are overwritten in place, up to
// kModeEntries.
void GFX_CheckResolutions() {
    const int32_t n = getnummodes();
    void *info = n > 0 ? safereservemem("gmodeInfo", n * 20, 32) : nullptr;
    gDisplayModes.count = 0;
    for (int32_t i = 0; i < n && gDisplayModes.count < uint32_t(kModeEntries); ++i) {
        uint32_t mode[5];
        if (!getmodeinfo(i, mode)) continue;
        if (info) std::memcpy(static_cast<uint8_t *>(info) + i * 20, mode, 20);
        const uint32_t w = mode[0], h = mode[1];
        if (mode[2] != 8 || w > kMaxWidth) continue;
        selectdisplaymode(int32_t(w), int32_t(h), 8);
        waitticks(kProbeTicks);
        // After the wait, a mode is kept only if the screen has exactly the size asked for; a
        // driver's listing alone is not enough.
        if (isdisplaymodex() || uint32_t(screenwidth) != w || uint32_t(screenheight) != h) continue;
        DisplayModeEntry &e = gDisplayModes.entries[gDisplayModes.count];
        e = DisplayModeEntry{w, h, 8, {}};
        SetLabel(e);
        if (gGameOptions.displayMode == -1 && w == gGameOptions.displayWidth &&
            h == gGameOptions.displayHeight)
            gGameOptions.displayMode = int32_t(gDisplayModes.count);
        ++gDisplayModes.count;
    }
    if (info) purgemem(info);
    // The probe leaves the display in the last mode tried, so the mode from the options is
    // selected again.
    selectdisplaymode(int32_t(gGameOptions.displayWidth), int32_t(gGameOptions.displayHeight), 8);
    // The entry in force is looked for again in the new list, so that current names the mode
    // the game shows (the old index may name another mode now, or none).
    gDisplayModes.current = 0;
    for (uint32_t i = 0; i < gDisplayModes.count; ++i) {
        const DisplayModeEntry &e = gDisplayModes.entries[i];
        if (e.width == gGameOptions.displayWidth && e.height == gGameOptions.displayHeight) {
            gDisplayModes.current = i;
            break;
        }
    }
    if (gDisplayModes.frontEnd >= gDisplayModes.count) gDisplayModes.frontEnd = 0;
    SaveList();
    gFullPresent = 1;
    // The page is closed and opened anew because its item count, enabled items and selection come
    // from the old list.
    if (gDisplayInterface.pauseClosePage) gDisplayInterface.pauseClosePage();
    GFX_OpenResolutionMenu();
}

// An index of -1 means no usable list: no file, a refused one, or a saved mode too big for memory
// with no 640 x 480 entry to fall back on. Each of these ends in the built-in default.
void GFX_LoadModes() {
    int32_t index = -1;
    if (void *file = loadfiletomem0(ModePath(), 32)) {
        const size_t size = size_t(memblocksize(file));
        DisplayModeList list{};
        if (GFX_ReadModeList({static_cast<const uint8_t *>(file), size}, list)) {
            gDisplayModes = list;
            index = int32_t(list.current);
            const DisplayModeEntry &e = list.entries[list.current];
            // Far more is kept free here than in the menu test. A saved 1280 x 1024 needs 2621440
            // bytes, so free memory must be above 7721440, else the first 640 x 480 entry is taken
            // without a test of its own.
            if (!(int64_t(e.width) * e.height * 2 < int64_t(safemaxfreemem()) - kStartReserve)) {
                index = GFX_First640(list);
                if (index >= 0) gDisplayModes.current = gDisplayModes.frontEnd = uint32_t(index);
            }
        }
        purgemem(file);
    }
    gGameOptions.displayMode = index;
    if (index == -1) {
        gDisplayModes = GFX_DefaultModeList();
        gGameOptions.displayMode = 0;
        gGameOptions.displayWidth = 640;
        gGameOptions.displayHeight = 480;
        gScreenWidth = 640;
        gScreenHeight = 480;
        gScreenDepth = 8;
    } else {
        const DisplayModeEntry &e = gDisplayModes.entries[size_t(index)];
        gGameOptions.displayWidth = e.width;
        gGameOptions.displayHeight = e.height;
        gScreenWidth = e.width;
        gScreenHeight = e.height;
        gScreenDepth = e.depth;
    }
    // A 640 x 480 entry in the list wins over the front-end index stored in the file.
    if (const int32_t k = GFX_First640(gDisplayModes); k >= 0) gDisplayModes.frontEnd = uint32_t(k);
    if (displayopen())
        selectdisplaymode(int32_t(gScreenWidth), int32_t(gScreenHeight), int32_t(gScreenDepth));
    SyncMenuBytes();
}

PausePage &GFX_ResolutionPage() {
    return gResolutionPage;
}

// A negative item means every item on the page, and a number past the end does nothing. Only the
// disabled bit changes; the other flags stay.
void PAUSEPAGE_SetEnabled(PausePage *page, int32_t item, bool enabled) {
    if (!page || !page->items) return;
    auto set = [&](PauseItem &it) {
        it.flags =
            uint8_t(enabled ? it.flags & ~PAUSEITEM_DISABLED : it.flags | PAUSEITEM_DISABLED);
    };
    if (item < 0) {
        for (int32_t i = 0; i < page->itemCount; ++i)
            set(page->items[i]);
    } else if (item < page->itemCount) {
        set(page->items[item]);
    }
}
