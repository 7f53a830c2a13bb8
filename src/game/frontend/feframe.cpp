#include "game/frontend/feframe.h"

#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescheme.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/frontend/feslider.h"
#include "game/frontend/fetext.h"
#include "game/frontend/feticker.h"
#include "game/league/options.h"
#include "game/league/savegame.h"
#include "lib/gfx/display.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/mouse.h"
#include "lib/sys/timer.h"
#include "platform/display.h"
#include "platform/system.h"

#include <cstdio>

uint32_t gFEFurtherColour = FE_FURTHERCOLOUR16;
MessageDialog gFEDialog;
LoadSaveBox gFELoadSave;
QuickOptionsBox gFEQuickOptions;

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;
constexpr int32_t kDialogX = 85, kDialogY = 90;
constexpr int32_t kTitleGap = 5, kBandGap = 10;

struct FrameState {
    int32_t pointerShown = 0;
    int32_t cursor = -1;
    int32_t box = FEBOX_IDLE;
    int32_t backRequested = 0;
    int32_t selectionMade = 0;
    int32_t bandRedraw = 0, middleRedraw = 0, stripRedraw = 0;
    int32_t stripFlag = 0, lastStripFlag = 0;
    int32_t pageCounter = 0;
    int32_t h = 0, w = 0; // band height and its left part's width, half-resolution
    int32_t entered = 0;  // screens entered since start-up (the ticker restarts on the first)
    int32_t paint = 0;    // bar areas marked and not yet painted on the page: bits 1, 2, 4
    ShapeRef header{};
    TickerState ticker{};
    int32_t scheme = 0;
    FERect marks[3]{};
    int32_t markCount = 0;
    // The front end's trace: the screen's first frame is still to be reported, the input count
    // the last reported frame had read, and how many frames have reported it.
    int32_t readyOwed = 0;
    int32_t inputsReported = 0;
    int32_t inputsFrames = 0;
    // The first frame's present, until the window has put it on the screen (0: none owed).
    uint64_t shownOwed = 0;
    // The input count whose second frame the window has yet to put on the screen (-1: none
    // owed), and that frame's present.
    int32_t onScreenOwed = -1;
    uint64_t onScreenPresent = 0;
};
FrameState gFrame;

bool barenabled() {
    return gFEFrameBars.barEnabled != 0;
}

bool headershown() {
    return gFEFrameBars.headerShown != 0;
}

FERect bandrect() {
    return {0, 0, kWidth, 2 * gFrame.h};
}

FERect middlerect() {
    return {0, 2 * gFrame.h, kWidth, kHeight - 2 * gFrame.h - FEFRAME_STRIPROWS};
}

FERect striprect() {
    return {0, FEFRAME_STRIPTOP, kWidth, FEFRAME_STRIPROWS};
}

void mark(const FERect &r, int32_t bit) {
    if (r.w <= 0 || r.h <= 0) return;
    zoneaddrect(r.x, r.y, r.w, r.h);
    gFrame.marks[gFrame.markCount++] = r;
    gFrame.paint |= bit;
}

// The marked bar areas drawn on the page from the bar windows, so that they show this frame.
void paintbars() {
    if (!gFrame.paint || !currentwindow.pixels) return;
    const FERect areas[3] = {bandrect(), middlerect(), striprect()};
    for (int32_t i = 0; i < 3; ++i) {
        if (!(gFrame.paint & (1 << i)) || areas[i].h <= 0) continue;
        setclip(areas[i].x, areas[i].y, areas[i].x + areas[i].w, areas[i].y + areas[i].h);
        FEMENU_DrawFrameBars();
    }
    resetclip();
    gFrame.paint = 0;
}

void freewindows() {
    FEFrameBars &b = gFEFrameBars;
    if (b.stripWindow) freewindow(b.stripWindow);
    if (b.barWindow) freewindow(b.barWindow);
    b.stripWindow = b.barWindow = nullptr;
    b.stripActive = b.barActive = 0;
}

void dropmenufocus() {
    FEMENU_SetState(0);
}

bool pointeroverstrip(const FEInput *input) {
    if (!input || !input->live) return false;
    return FEMENU_InStrip(input->x / 2, input->y / 2) != 0;
}

} // namespace

void FESCREEN_CentreTitle(int32_t bandWidth, int32_t h, int32_t pictureWidth, int32_t pictureHeight,
                          int32_t *x, int32_t *y) {
    const int32_t left = bandWidth + kTitleGap;
    const int32_t pw = pictureWidth / 2, ph = pictureHeight / 2;
    if (x) *x = left + (320 - left - pw) / 2;
    if (y) *y = (h - ph) / 2;
}

void FESCREEN_Enter(void *archive) {
    FrameState &f = gFrame;
    FEFrameBars &bars = gFEFrameBars;
    SAVE_InitDirectory();
    f.backRequested = 0;
    char tag[5] = "0000";
    if (barenabled()) {
        uint32_t first = 0, second = 0, first16 = 0, second16 = 0;
        f.scheme = FESCREEN_PickColourScheme(tag, &first16, &second16, 1);
        const int32_t depth = screendepthbits ? screendepthbits : currentwindow.bpp;
        if (depth == 15) {
            FESCREEN_PickColourScheme(nullptr, &first, &second, 0);
            gFEScreenColours = {first, second, 0x7AE0};
            gFEFurtherColour = FE_FURTHERCOLOUR15;
        } else if (depth == 16) {
            gFEScreenColours = {first16, second16, 0xF5C0};
            gFEFurtherColour = FE_FURTHERCOLOUR16;
        }
        gFEBarColours = {first16, second16, 0xF5C0};
        gFECurrentColours = &gFEScreenColours;
        FE_InitColours();
    }
    f.h = f.w = 0;
    f.header = {};
    if (barenabled() && headershown()) {
        const ShapeRef *band = &gFEPanelShapes[5 * f.scheme];
        f.h = band[0].height / 2;
        f.w = band[0].width / 2;
        FEART_LocateShapes(FEART_LoadFile(archive, "title.psh"), tag, &f.header);
        bars.bandHeight = f.h;
        bars.bandLeftWidth = f.w;
        bars.bandRightX = f.w + kBandGap;
        bars.bandRightWidth = 320 - bars.bandRightX;
        FEMENU_SetHeaderShape(f.header);
        FETICKER_Init(&f.ticker, 2 * f.w, band, 0xFFFF, 0, band[4], f.w, f.entered == 0 ? 1 : 0);
        f.bandRedraw = 1;
    } else {
        bars.bandHeight = bars.bandLeftWidth = bars.bandRightX = bars.bandRightWidth = 0;
        bars.headerPicture = nullptr;
    }
    ++f.entered;
    gFEBandHeight = f.h;

    FEDIALOG_Open(&gFEDialog, kDialogX, kDialogY, 0);
    freewindows();
    if (barenabled()) {
        bars.stripWindow = createwindowptr(kWidth, FEFRAME_STRIPROWS, 16, 0);
        const FERect middle = middlerect();
        bars.barWindow = middle.h > 0 ? createwindowptr(kWidth, middle.h, 16, 0) : nullptr;
        bars.barActive = bars.barWindow ? 1 : 0;
        if (bars.barWindow) {
            windowstate saved;
            savewindowstate(&saved);
            if (setwindow(bars.barWindow)) clearwindow(0);
            restorewindowstate(&saved);
        }
    }

    gFESkipScreen = 0;
    f.cursor = f.scheme;
    f.bandRedraw = f.middleRedraw = f.stripRedraw = 1;
    f.stripFlag = f.lastStripFlag = 1;
    f.box = FEBOX_IDLE;
    f.selectionMade = 0;
    f.pageCounter = displaychanges.load();
    f.paint = 0;
    f.readyOwed = 1;
    f.shownOwed = 0;
}

void FESCREEN_Leave() {
    SAVE_EmptyStub();
    FEMENU_ScreenLeft();
    freewindows();
    // The title picture belongs to the screen's archive, which goes with the screen.
    gFEFrameBars.headerPicture = nullptr;
    FE_Services().keyboardOn();
}

void FESCREEN_BeginFrame(FEInput *input) {
    if (!barenabled()) {
        FE_Services().musicService();
        hiddenwindow();
        return;
    }
    FEMENU_InvalidateBars();
    gFrame.middleRedraw = 0;
    FE_Services().musicService();
    hiddenwindow();
    paintbars();
    if (headershown() && gFrame.h > 0) FETICKER_Step(&gFrame.ticker, input);
}

void FESCREEN_EndFrame(FEInput *input) {
    if (barenabled()) {
        FEMENU_DrawOverlays();
        switch (gFrame.box) {
        case FEBOX_DIALOG: FEDIALOG_Draw(&gFEDialog); break;
        case FEBOX_LOADSAVE: FELOADSAVE_Draw(&gFELoadSave); break;
        case FEBOX_OPTIONS: FEOPTIONS_Draw(&gFEQuickOptions); break;
        default: break;
        }
    }
    FEPAD_Accelerate(input, 1);
    zoneflip();
    resetwindow();
    // The trace that a driver outside follows: the screen's first frame is on its way to the
    // window (its input was reset before it, so it takes keys from now on), and the first two
    // frames drawn after their read took more input events than the last ones reported (what
    // an event changes may show a frame later: the strip takes a click once a frame has seen
    // the pointer over it). Once the window has put the first frame on the screen (seen a frame
    // or more later), "front end: shown": a picture taken from outside after it is the screen's.
    // Likewise "front end: on screen c" once the window has put on the screen the second frame
    // that read c input events: what they changed, a change drawn a frame late included (and a
    // screen's trace line written as it drew the change), is in a picture taken after it.
    if (plat::frontendtrace() > 0) {
        FrameState &f = gFrame;
        const int32_t read = FEPAD_InputsRead();
        if (read != f.inputsReported) f.inputsFrames = 0;
        const bool drawn = f.inputsFrames < 2;
        if (f.readyOwed) {
            std::printf("front end: ready %d\n", int(FESCREEN_GetCurrent()));
            f.shownOwed = plat::displaypresents();
        }
        const bool shown = f.shownOwed && plat::displayshownpresent() >= f.shownOwed;
        if (shown) {
            std::printf("front end: shown %d\n", int(FESCREEN_GetCurrent()));
            f.shownOwed = 0;
        }
        if (drawn) std::printf("front end: drawn %d\n", int(read));
        if (drawn && f.inputsFrames == 1) {
            f.onScreenOwed = read;
            f.onScreenPresent = plat::displaypresents();
        }
        const bool onScreen =
            f.onScreenOwed >= 0 && plat::displayshownpresent() >= f.onScreenPresent;
        if (onScreen) {
            std::printf("front end: on screen %d\n", int(f.onScreenOwed));
            f.onScreenOwed = -1;
        }
        if (f.readyOwed || drawn || shown || onScreen) std::fflush(stdout);
        f.readyOwed = 0;
        f.inputsReported = read;
        if (drawn) ++f.inputsFrames;
    }
}

void FEMENU_UpdateModal(FEInput *input) {
    if (!barenabled()) return;
    FrameState &f = gFrame;
    const bool boxOpen = f.box == FEBOX_DIALOG || f.box == FEBOX_LOADSAVE || f.box == FEBOX_OPTIONS;
    switch (f.box) {
    case FEBOX_IDLE:
        if (f.lastStripFlag) f.box = FEBOX_STRIP;
        break;
    case FEBOX_STRIP:
        if (!f.lastStripFlag) f.box = FEBOX_IDLE;
        break;
    case FEBOX_DIALOG:
        // Back closes the panel in its own update; it stays drawn for this frame.
        if (FEPAD_GetButtons(input) == FEBTN_BACK) gFEDialog.panel.keepDrawn = 1;
        if (FEDIALOG_Update(&gFEDialog, input)) {
            f.selectionMade = 1;
            f.box = FEBOX_IDLE;
        }
        break;
    case FEBOX_LOADSAVE:
        FELOADSAVE_Update(&gFELoadSave, input);
        if (!gFELoadSave.open) f.box = FEBOX_IDLE;
        break;
    case FEBOX_OPTIONS:
        if (FEOPTIONS_Update(&gFEQuickOptions, input)) f.box = FEBOX_IDLE;
        break;
    default: break;
    }
    // A box that closed this frame had the click and the press that closed it: neither goes on
    // to the screen beneath, now or when the held button would click again.
    if (boxOpen && f.box == FEBOX_IDLE) {
        FEPAD_ClearClick(input);
        FEPAD_SpendPress(input);
    }
    window *strip = gFEFrameBars.stripWindow;
    if (f.stripRedraw && strip) {
        windowstate saved;
        savewindowstate(&saved);
        if (setwindow(strip)) {
            gFECurrentColours = &gFEBarColours;
            clearwindow(gFEBarColours.background);
            const int32_t middle = gFEMiddleWindow, band = gFEBandHeight;
            gFEMiddleWindow = 1;
            gFEBandHeight = FEMENU_STRIPTOP;
            FEMENU_DrawStrip();
            gFEMiddleWindow = middle;
            gFEBandHeight = band;
            gFECurrentColours = &gFEScreenColours;
        }
        restorewindowstate(&saved);
    }
    FEMENU_InvalidateBars();
    if (headershown()) f.bandRedraw = FETICKER_Moving(&f.ticker);
    f.stripRedraw = FEMENU_TakeRedraw();
    f.lastStripFlag = f.stripFlag;
    f.stripFlag = pointeroverstrip(input) || FEMENU_FindOpenColumn() != FE_NOCOLUMN ? 1 : 0;
    gFEStripHoldsPointer = f.stripFlag;
    gFEFrameBars.stripActive = f.stripFlag || FEMENU_GetState() ? 1 : 0;
}

void FEMENU_InvalidateBars() {
    FrameState &f = gFrame;
    f.markCount = 0;
    const int32_t counter = displaychanges.load();
    const bool all = counter != f.pageCounter;
    f.pageCounter = counter;
    if (all || (f.bandRedraw && headershown())) mark(bandrect(), 1);
    if (all || f.middleRedraw) mark(middlerect(), 2);
    if (all || f.stripRedraw || f.stripFlag != f.lastStripFlag) mark(striprect(), 4);
}

const FERect *FEMENU_BarMarks(int32_t *count) {
    if (count) *count = gFrame.markCount;
    return gFrame.marks;
}

namespace {
// What outside tools read to follow the boxes: the box state opened and its message or command.
void traceopened(int32_t box, int32_t code) {
    if (plat::frontendtrace() <= 0) return;
    std::printf("front end: box %d %d\n", int(box), int(code));
    std::fflush(stdout);
}
} // namespace

void FEMENU_RunPendingCommand(int32_t itemCode) {
    if (!barenabled() || FEMENU_IsBusy()) return;
    switch (itemCode) {
    case 96:
    case 97:
        gFrame.box = FEBOX_LOADSAVE;
        FELOADSAVE_SetKind(&gFELoadSave, gGameOptions.gameMode);
        if (itemCode == 96)
            FELOADSAVE_SaveMode(&gFELoadSave);
        else
            FELOADSAVE_LoadMode(&gFELoadSave);
        break;
    case 28:
    case 89:
        gFrame.box = FEBOX_LOADSAVE;
        FELOADSAVE_SetKind(&gFELoadSave, -1);
        if (itemCode == 28)
            FELOADSAVE_SaveMode(&gFELoadSave);
        else
            FELOADSAVE_LoadMode(&gFELoadSave);
        break;
    case 77:
        gFrame.box = FEBOX_OPTIONS;
        FEOPTIONS_Open(&gFEQuickOptions);
        break;
    default: return;
    }
    FEMENU_ClearActive();
    dropmenufocus();
    traceopened(gFrame.box, itemCode);
}

void FEMENU_OpenDialog(int32_t code) {
    gFrame.box = FEBOX_DIALOG;
    FEDIALOG_Open(&gFEDialog, gFEDialog.x ? gFEDialog.x : kDialogX,
                  gFEDialog.y ? gFEDialog.y : kDialogY, code);
    if (code) FEPANEL_Refresh(&gFEDialog.panel);
    FEMENU_ClearActive();
    dropmenufocus();
    traceopened(FEBOX_DIALOG, code);
}

int32_t FEMENU_IsBusy() {
    const int32_t b = gFrame.box;
    return b == FEBOX_DIALOG || b == FEBOX_LOADSAVE || b == FEBOX_OPTIONS ||
                   FEMENU_FindOpenColumn() != FE_NOCOLUMN
               ? 1
               : 0;
}

int32_t FEMENU_IsIdle() {
    return gFrame.box == FEBOX_IDLE ? 1 : 0;
}

int32_t FEMENU_IsIdleOrStrip() {
    return gFrame.box == FEBOX_IDLE || gFrame.box == FEBOX_STRIP ? 1 : 0;
}

int32_t FEMENU_BoxState() {
    return gFrame.box;
}

void FEMENU_BeginDraw() {
    window *middle = gFEFrameBars.barWindow;
    if (!middle || !setwindow(middle)) return;
    gFEBarTarget = 1;
    gFEBarTop = gFrame.h;
    gFEMiddleWindow = 1;
    gFEBandHeight = gFrame.h;
    gFECurrentColours = &gFEBarColours;
}

void FEMENU_EndDraw() {
    gFEBarTarget = 0;
    gFEBarTop = 0;
    gFEMiddleWindow = 0;
    gFECurrentColours = &gFEScreenColours;
    hiddenwindow();
    gFrame.middleRedraw = 1;
}

void FEMENU_SetHeaderShape(const ShapeRef &picture) {
    gFrame.header = picture;
    FEFrameBars &bars = gFEFrameBars;
    bars.headerPicture = picture.s;
    FESCREEN_CentreTitle(gFrame.w, gFrame.h, picture.width, picture.height, &bars.headerX,
                         &bars.headerY);
    gFrame.bandRedraw = 1;
}

const ShapeRef &FEMENU_GetHeaderShape() {
    return gFrame.header;
}

void FEMENU_EnableBar() {
    gFEFrameBars.barEnabled = 1;
}

void FEMENU_DisableBar() {
    gFEFrameBars.barEnabled = 0;
}

int32_t FEMENU_BarEnabled() {
    return barenabled() ? 1 : 0;
}

void FEMENU_ShowHeader() {
    gFEFrameBars.headerShown = 1;
}

void FEMENU_HideHeader() {
    gFEFrameBars.headerShown = 0;
}

int32_t FEMENU_HeaderShown() {
    return headershown() ? 1 : 0;
}

void FESCREEN_ShowPointer() {
    // The library's pointer, which the frame's flip puts on the screen; shown once at most.
    if (gFrame.pointerShown) return;
    gFrame.pointerShown = 1;
    showmouse();
}

void FESCREEN_HidePointer() {
    if (!gFrame.pointerShown) return;
    gFrame.pointerShown = 0;
    hidemouse();
}

void FEMENU_HideCursor() {
    gFrame.cursor = -1;
}

void FEMENU_DrawCursor(int32_t x, int32_t y) {
    if (gFrame.cursor < 0 || gFrame.cursor > 2) return;
    // The three cursors are the ball in the scheme's colours; the ball stands for all three.
    FEDRAW_ShapeAlt(gFEBallShape.s, x, y);
}

int32_t FEMENU_BackRequested() {
    return gFrame.backRequested;
}

void FEMENU_SetBackRequested() {
    gFrame.backRequested = 1;
}

int32_t FEMENU_TakeSelection() {
    const int32_t made = gFrame.selectionMade;
    gFrame.selectionMade = 0;
    return made;
}

int32_t FEMENU_GetChoice() {
    return gFEDialog.panel.accepted;
}

int32_t FEMENU_GetChoice2() {
    return gFEDialog.panel.lastGroup;
}

int32_t FEMENU_GetBox5Word() {
    return gFELoadSave.done;
}

int32_t FESCREEN_BandRows() {
    return 2 * gFrame.h;
}

int32_t FESCREEN_MiddleRows() {
    return middlerect().h;
}

window *FESCREEN_MiddleWindow() {
    return gFEFrameBars.barWindow;
}

window *FESCREEN_StripWindow() {
    return gFEFrameBars.stripWindow;
}

bool FEMODAL_TakesInput(const FEModal &m) {
    return !FEMENU_GetState() && !m.done && m.exitCounter == -1 && !FEMENU_IsBusy();
}

void FESCREEN_RunModal(FEModal &m, const FEModalHandlers &handlers) {
    while (!m.done) {
        if (handlers.beforeRead) handlers.beforeRead(m);
        FEPAD_Read(m.input);
        FEMENU_UpdateModal(m.input);
        if (handlers.answer) handlers.answer(m);
        if (handlers.menu)
            handlers.menu(m);
        else
            FEMENU_Update(m.input, &m.result, &m.exitCounter);
        FESCREEN_FadeLevel(m.input, &m.done, &m.exitCounter);
        if (handlers.input) handlers.input(m);
        FEMENU_RunPendingCommand(FEMENU_PendingCommand());
        if (handlers.draw) handlers.draw(m);
        FESCREEN_BeginFrame(m.input);
        if (handlers.overlay) handlers.overlay(m);
        FESCREEN_EndFrame(m.input);
        waitticks(1);
    }
}

void FESCREEN_ShowFullPicture(const shape *picture) {
    // Once for each page of the display, so that both show it whichever is shown next.
    for (int32_t page = 0; page < 2; ++page) {
        FE_Services().musicService();
        hiddenwindow();
        if (picture) FEDRAW_Shape(picture, 0, 0);
        zoneflip();
        resetwindow();
    }
}

int32_t FESCREEN_DrawLoadingPicture() {
    const uint8_t *p = gFELoadingPack;
    const size_t size = gFELoadingPackSize;
    if (size < SHAPEBANKHEADBYTES ||
        uint32_t(p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]) != FE_LOADINGPACK_SIGNATURE)
        return 0;
    // The build wrote the pack (its bank layout is checked by the front end's tests).
    const shape *picture = findshape(p, "load");
    if (!picture) return 0;
    // Centred: the left edge at (320 - the width on the grid) / 2.
    FEDRAW_Shape(picture, (320 - shapewidth(picture) / 2) / 2, 200);
    return 1;
}
