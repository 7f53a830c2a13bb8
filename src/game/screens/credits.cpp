/*
 * Runs the scrolling credits as one modal loop. CREDITS_Screen loads the art, sets the font,
 * measures the texts and then turns elapsed ticks into a scroll offset for every frame.
 * CREDITS_Layout walks the table from the top for that offset. It is called twice a frame: first
 * without drawing, to learn whether the illustration changes, then again to print the lines over
 * the refreshed background. The font has to be set before the widths are measured, because the
 * right alignment depends on them.
 */
#include "game/screens/credits.h"

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/frontend/fetext.h"
#include "lib/font/text.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/timer.h"

#include <cstring>

namespace {

// A picture marker, a blank line, a role with its name.
constexpr CreditsEntry pic(int16_t n) {
    return {"", nullptr, n, 0, 0};
}
// The name is a space and not null, since a row with two null texts would end the table. A gap is
// laid out like any printed line and takes 13 units.
constexpr CreditsEntry gap() {
    return {nullptr, " ", 0, 0, 0};
}
// With a null role the name follows directly under the previous one and takes 13 units; with both
// texts the row takes 26, the role above the name.
constexpr CreditsEntry line(const char *role, const char *name) {
    return {role, name, 0, 0, 0};
}

// Not const: CREDITS_FillWidths stores the measured widths in the rows.
CreditsEntry gCredits[] = {
    pic(0),
    line("VARNOBY '98", "A BASEBALL GAME"),
    gap(),
    line("DESIGN", "THE VARNOBY TEAM"),
    line("PROGRAMMING", "THE VARNOBY TEAM"),
    gap(),
    line("GAME LIBRARY", "MEMORY AND FILES"),
    line(nullptr, "TIMERS AND THREADS"),
    line(nullptr, "GRAPHICS AND FONTS"),
    gap(),
    line("FRONT END", "SCREENS AND MENUS"),
    gap(),
    pic(1),
    line("LEAGUE", "ROSTERS, SEASONS"),
    line(nullptr, "STATISTICS"),
    line(nullptr, "SAVE GAMES"),
    gap(),
    line("GAME FLOW", "THE AT-BAT RULES"),
    line(nullptr, "THE MANAGER"),
    gap(),
    pic(2),
    line("PLAY PHYSICS", "BALL FLIGHT"),
    line(nullptr, "BATS AND THROWS"),
    line(nullptr, "BASE RUNNERS"),
    gap(),
    line("FIELDING", "CATCHES AND TAGS"),
    gap(),
    pic(3),
    line("PRESENTATION", "CAMERAS AND PARKS"),
    line(nullptr, "PLAYERS AND CROWDS"),
    line(nullptr, "REPLAYS"),
    gap(),
    line("SOUND", "THE MIXER"),
    line(nullptr, "THE SOUND BANKS"),
    gap(),
    line("PLAY-BY-PLAY", "THE ANNOUNCER"),
    gap(),
    pic(4),
    line("NETWORK PLAY", "CABLE AND MODEM"),
    line(nullptr, "LOCAL NETWORK"),
    gap(),
    line("DATA SET", "PARKS AND PLAYERS"),
    line(nullptr, "VOICES AND SOUNDS"),
    gap(),
    line("TESTING", "THE VARNOBY TEAM"),
    gap(),
    pic(5),
    line("BUILT WITH", " "),
    gap(),
    line("SDL", "SAM LANTINGA AND"),
    line(nullptr, "THE SDL AUTHORS"),
    gap(),
    line("FREETYPE", "DAVID TURNER"),
    line(nullptr, "ROBERT WILHELM"),
    line(nullptr, "WERNER LEMBERG"),
    gap(),
    pic(6),
    line("DEJAVU FONTS", "THE DEJAVU AUTHORS"),
    line(nullptr, "AFTER BITSTREAM"),
    line(nullptr, "VERA"),
    gap(),
    line("ESPEAK NG", "REECE H. DUNN"),
    line(nullptr, "AFTER ESPEAK BY"),
    line(nullptr, "J. DUDDINGTON"),
    gap(),
    pic(7),
    line("GOOGLETEST", "GOOGLE"),
    line("GOOGLE BENCHMARK", "GOOGLE"),
    gap(),
    line("CMAKE", "KITWARE"),
    gap(),
    line("GCC", "THE GNU PROJECT"),
    gap(),
    line("XVFB", "X.ORG FOUNDATION"),
    gap(),
    pic(8),
    line("THE LEAGUE", " "),
    gap(),
    line("COMMISSIONER", "HOLLIS ABERNATHY"),
    line("DEPUTY", "MARGARET QUILLAN"),
    line("UMPIRES", "AUGUST TREMBLAY"),
    line("HISTORIAN", "OTIS PELLEGRINI"),
    gap(),
    pic(9),
    line("CONTINENTAL", "EAST, CENTRAL"),
    line(nullptr, "AND WEST"),
    line(nullptr, "FIFTEEN CLUBS"),
    gap(),
    line("UNION", "EAST, CENTRAL"),
    line(nullptr, "AND WEST"),
    line(nullptr, "FIFTEEN CLUBS"),
    gap(),
    pic(10),
    line("GROUNDS CREWS", "THIRTY PARKS"),
    gap(),
    line("SCORERS", "THE PRESS BOX"),
    gap(),
    pic(11),
    line("PUBLIC ADDRESS", "THE PARK'S VOICE"),
    gap(),
    line("ORGANISTS", "THE STRETCH"),
    gap(),
    pic(12),
    line("PRACTICE", "BULLPEN CATCHERS"),
    gap(),
    line("SCOUTING", "THE ROAD SCOUTS"),
    gap(),
    pic(13),
    line("THANKS", "THE BLEACHERS"),
    line(nullptr, "AND EVERY SCORER"),
    gap(),
    pic(14),
    line("ALL CLUBS, PLAYERS", "AND LEAGUES"),
    line(nullptr, "ARE FICTIONAL"),
    gap(),
    pic(15),
    line("THANK YOU", "PLAY BALL!"),
    {nullptr, nullptr, 0, 0, 0},
};

CreditsEntry *gTable = gCredits;

constexpr int32_t kArchive = 25;
// Offsets in the scrolled column, in half-resolution units. The marker band of 94 is the start,
// 81, plus one line step of 13, and a marker takes up 104, the height of eight lines.
constexpr int32_t kStart = 81, kMarkerBand = 94, kMarkerStep = 104, kLineStep = 13;
constexpr int32_t kRight = 133;
constexpr int32_t kIllustrationY = 55, kFrameY = 192;
constexpr int32_t kCreditsMusic = 4, kMenuMusic = 3, kZones = 1000;
constexpr int32_t kCharSpacing = 896, kLineSpacing = 832;

// A null role is no marker, but an empty or one-character role is, so a printed role needs at
// least two characters.
bool marker(const CreditsEntry &e) {
    return e.role && std::strlen(e.role) < 2;
}

bool last(const CreditsEntry &e) {
    return !e.role && !e.name;
}

struct Art {
    ShapeRef frame;    // "0000": the band under the text area
    ShapeRef backdrop; // "cutt": the whole screen under everything
    ShapeRef pictures[CREDITS_PICTURES];
};
Art gArt;

// The zones' background: the backdrop.
void erasebackdrop() {
    // Without a backdrop the window is cleared, so old text does not stay behind the scrolling
    // lines.
    if (gArt.backdrop.s)
        drawshape(gArt.backdrop.s, 0, 0);
    else
        clearwindow(0);
}

void loadart(Art &art) {
    art = Art{};
    FEART_OpenScreenArchive(kArchive);
    const uint8_t *bank = FEART_LoadFile(FEART_ScreenArchive(), "credits.psh");
    FEART_LocateShapes(bank, "0000", &art.frame);
    FEART_LocateShapes(bank, "cutt", &art.backdrop);
    // Four characters name one shape, so each string fills eight references: the first call
    // pictures 0..7, the second 8..15.
    FEART_LocateShapes(bank, "d010d020d030d040d080d060d070d080", art.pictures);
    FEART_LocateShapes(bank, "t010t020t030t040t080t060t070t080", art.pictures + 8);
}

void printline(const char *text, int32_t width, int32_t y, int32_t colour) {
    // Texts are right-aligned at 133: a width of 100 starts at x 33. The zone rectangle is in
    // full-resolution pixels, hence the doubling, here x 66 and width 202.
    const int32_t x = kRight - width;
    FETEXT_Print(x, y, text, colour);
    zoneaddrect(2 * x, 2 * y - 2, 2 * width + 2, textstate.font ? textheight() + 2 : 2);
}

} // namespace

CreditsEntry *CREDITS_Table() {
    return gCredits;
}

// Only the pointer is kept, so a table given here must stay alive and writable while it is shown.
// Null brings back the built-in one.
void CREDITS_SetTable(CreditsEntry *table) {
    gTable = table ? table : gCredits;
}

int32_t CREDITS_Rows(const CreditsEntry *table) {
    int32_t n = 0;
    while (table && !last(table[n]))
        ++n;
    return n;
}

// A width of 0 means not yet measured. Widths found once stay in the table for later showings, so
// a text changed afterwards needs its width set back to 0.
void CREDITS_FillWidths(CreditsEntry *table) {
    for (CreditsEntry *e = table; e && !last(*e); ++e) {
        if (marker(*e)) continue;
        if (e->role && !e->roleWidth) e->roleWidth = int16_t(FETEXT_Width(e->role));
        if (e->name && !e->nameWidth) e->nameWidth = int16_t(FETEXT_Width(e->name));
    }
}

// p is a row's place in the unscrolled column and p - s its place on the screen. Since the column
// starts at 81, offset 0 puts the first row at the top of the text area.
CreditsView CREDITS_Layout(CreditsEntry *table, int32_t s, int32_t current, int32_t draw) {
    CreditsView v{current, 0, 0, 0};
    int32_t p = kStart;
    for (CreditsEntry *e = table; e && !last(*e); ++e) {
        if (marker(*e)) {
            // The last marker above the band wins. In the built-in table the marker for picture 1
            // lies at 393, so it takes over from offset 300, the first where 393 < s + 94.
            if (p < s + kMarkerBand) v.current = e->picture;
            // True at one offset only, 312 for that same marker. A slow frame can step over it,
            // which is why the caller also compares the picture numbers.
            if (p - s == kStart) v.switched = 1;
            p += kMarkerStep;
            continue;
        }
        for (int32_t part = 0; part < 2; ++part) {
            const char *text = part ? e->name : e->role;
            if (!text) continue;
            const int32_t y = p - s;
            if (y >= CREDITS_TOP && y <= CREDITS_BOTTOM) {
                ++v.lines;
                if (draw) printline(text, part ? e->nameWidth : e->roleWidth, y, part ? 1 : 2);
            }
            p += kLineStep;
        }
    }
    // p now lies one line step past the last text, so at 81 that text would be at 68, already out
    // of the area.
    v.end = p - s <= kStart ? 1 : 0;
    // A picture number from the table is used as an array index by the caller, so one out of range
    // becomes 0.
    if (v.current < 0 || v.current >= CREDITS_PICTURES) v.current = 0;
    return v;
}

void CREDITS_Screen(int32_t) {
    loadart(gArt);
    FEMENU_DisableBar();
    FESCREEN_Enter(FEART_ScreenArchive());
    // The credits draw in their own font and over their own backdrop.
    FETEXT_SetFont(gFEFonts[0], kCharSpacing, kLineSpacing);
    CREDITS_FillWidths(gTable);
    zoneinit(erasebackdrop, kZones);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);
    FE_Sound(FESOUND_MUSICOFF);
    FE_Sound(FESOUND_MUSIC, kCreditsMusic);

    int32_t elapsed = 0, current = 0, endFrames = 0;
    bool done = false, whole = true;
    while (!done) {
        FEPAD_Read(input);
        FEMENU_UpdateModal(input);
        const int32_t word = FEPAD_GetButtons(input);
        if (word == FEBTN_ACCEPT || word == FEBTN_BACK || word == FEBTN_ACCEPT2) break;
        elapsed += input->elapsed;
        FESCREEN_BeginFrame(input);
        FETEXT_SelectFont(gFEFonts[0]);
        // The offset comes from elapsed ticks and not from a frame count, so the speed does not
        // depend on the drawing rate: 1500 ticks give offset 300.
        const int32_t offset = elapsed / CREDITS_TICKSPERUNIT;
        const CreditsView v = CREDITS_Layout(gTable, offset, current, 0);
        // whole forces this on the first frame, when the current picture may already be number 0
        // and nothing else would ask for it.
        if (whole || v.switched || v.current != current) {
            // A new illustration: the whole screen again.
            current = v.current;
            erasebackdrop();
            zoneaddrect(0, 0, 640, 480);
            whole = false;
        }
        CREDITS_Layout(gTable, offset, current, 1);
        FEDRAW_ShapeAltQuick(gArt.pictures[current].s, 0, kIllustrationY);
        // Drawn after the text: lines are printed down to row 198, and the band from 192 goes over
        // those just entering.
        FEDRAW_ShapeQuick(gArt.frame.s, 0, kFrameY);
        // Counts frames in a row and starts again if the end is no longer reported. The eleventh
        // sets done, and that frame is still completed.
        endFrames = v.end ? endFrames + 1 : 0;
        if (endFrames > CREDITS_ENDFRAMES) done = true;
        FESCREEN_EndFrame(input);
        waitticks(1);
    }

    FE_Sound(FESOUND_LEAVE);
    zonefree();
    FESCREEN_Leave();
    FEMENU_EnableBar();
    // The menus' own zone background goes back in place of the backdrop, whose shape is about to
    // be released.
    zoneinit(FEMENU_DrawFrameBars, kZones);
    FE_Sound(FESOUND_MUSICOFF);
    FE_Sound(FESOUND_MUSIC, kMenuMusic);
    FESCREEN_Back();
    FEART_FreeScreenArchive();
    // The references point to shapes of the archive just freed and must not outlive it.
    gArt = Art{};
}
