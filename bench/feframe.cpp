// One frame of a typical front-end screen in the screen frame, from FESCREEN_BeginFrame to the
// zone flip: the header band with its ticker, the menu strip, an open pull-down list, the
// pointer and 20 small rectangles of the screen's own; and the frame after the display was set
// up again, when all three bar areas are marked and copied whole. Memory page and memory display
// (as the headless and LIBMEM configurations have them).
#include "game/frontend/feframe.h"
#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fetext.h"
#include "game/frontend/feticker.h"
#include "lib/font/glyph.h"
#include "lib/font/text.h"
#include "lib/gfx/display.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/memory.h"
#include "mkdata/artcanvas.h"
#include "mkdata/shapewriter.h"

#include <benchmark/benchmark.h>

#include "benchquick.h"
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The band's pictures: four pictures and the ticker's background, 300 x 84; a title 320 x 64.
std::vector<uint8_t> BandBank() {
    std::vector<ShapeEntry> shapes;
    const char *tags[6] = {"0000", "0010", "0020", "0030", "0040", "tite"};
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t w = i == 5 ? 320 : 300, h = i == 5 ? 64 : 84;
        ArtCanvas c(w, h);
        c.gradient(0, 0, w, h, 0x2B6B3A + 0x101010 * uint32_t(i), 0x0D2A14);
        c.baseball(40, h / 2.0, 26);
        shapes.push_back({tags[i], {c.shape()}});
    }
    return writeshapebank(shapes);
}

struct Frame {
    window *page = nullptr, *display = nullptr;
    window savedDisplay{};
    uint8_t *bank = nullptr; // a named block, as the archives' banks are
    FEInput input{};

    Frame() {
        initmemmansize(400, 32 << 20);
        freerowtable();
        rowtblentries = ROWTABLEDEFAULT;
        initrow();
        currentwindow = {};
        setfont(defaultfont, defaultfontsize);
        page = createwindowptr(640, 480, 16, 0);
        display = createwindowptr(640, 480, 16, 0);
        savedDisplay = displaywindowrec;
        displaywindowrec = *display;
        hiddenwindowptr = page;
        const std::vector<uint8_t> bytes = BandBank();
        bank = static_cast<uint8_t *>(safereservemem("bench bank", int32_t(bytes.size()), MB_VMM));
        std::memcpy(bank, bytes.data(), bytes.size());
        for (int32_t s = 0; s < 3; ++s)
            FEART_LocateShapes(bank, "00000010002000300040", &gFEPanelShapes[5 * s]);
        gFEFonts[2] = {defaultfont, defaultfontsize};
        FETICKER_SetTrivia("THE BASES ARE 90 FEET APART.\n", 29);
        FEART_LoadCommonArt(nullptr);
        zoneinit(FEMENU_DrawFrameBars, 1000);
        FEMENU_Init();
        FESCREEN_Enter(nullptr);
        ShapeRef title{};
        FEART_LocateShapes(bank, "tite", &title);
        FEMENU_SetHeaderShape(title);
        FESCREEN_ShowPointer();
        FEMENU_Setup(2, 1);
        FEMENU_SetState(1);
        FEMENU_ListOpen(&gFEMenu.lists[2]); // "GAME"/"MODE", eight items
        input.live = 1;
        input.x = input.prevx = 300;
        input.y = input.prevy = 200;
        input.elapsed = 1;
    }
    ~Frame() {
        FESCREEN_Leave();
        zonefree();
        FETICKER_SetTrivia(nullptr, 0);
        hiddenwindowptr = nullptr;
        displaywindowrec = savedDisplay;
        freewindow(page);
        freewindow(display);
        freeglyphpainter();
        textstate = textstaterecord{};
        resetwindow();
        currentwindow = {};
        freerowtable();
        restorememman();
    }
    // One frame: the menu's update, the bracket, the screen's 20 rectangles.
    void Run(bool displayChanged) {
        if (displayChanged) displaychanges.fetch_add(1);
        FEMENU_UpdateModal(&input);
        FESCREEN_BeginFrame(&input);
        for (int32_t i = 0; i < 20; ++i)
            FEDRAW_FillRect(20 + 14 * i, 60 + 6 * i, 12, 8, 0x07E0);
        FESCREEN_EndFrame(&input);
    }
};

void TypicalFrame(benchmark::State &state) {
    Frame f;
    for (int32_t i = 0; i < 600; ++i) // the ticker into its scrolling
        f.Run(false);
    for (auto _ : state)
        f.Run(false);
}
BENCHMARK(TypicalFrame)->Unit(benchmark::kMicrosecond)->Repetitions(benchrepetitions(3));

void FrameAfterDisplayChange(benchmark::State &state) {
    Frame f;
    for (auto _ : state)
        f.Run(true);
}
BENCHMARK(FrameAfterDisplayChange)->Unit(benchmark::kMicrosecond)->Repetitions(benchrepetitions(3));

} // namespace
