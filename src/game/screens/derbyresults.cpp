/*
 * Turns the tables of a finished derby and the kept records into rows and shows them on two
 * screens that wait for a button. The ranking, reading and averaging functions work on plain data;
 * the drawing functions take the finished rows and compute little beyond the average. Both screens
 * follow the same order: collect rows, open the archive, enter the screen, run the shared loop,
 * then free and leave. The loop is handed its drawing as a callable, so rows and pictures must
 * outlive it.
 */
#include "game/screens/derbyresults.h"

#include <cstdio>
#include <utility>

// The derby keeps one array per statistic, indexed by batter; they are gathered into one row per
// batter first, so that a swap moves a whole batter at once. The outs are the same for the whole
// derby and are copied into each row.
int32_t DERBYSCR_RankResults(const DerbyBlock &d, DerbyResultRow rows[DERBY_ENTRANTS]) {
    const int32_t n = d.count < DERBY_ENTRANTS ? d.count : DERBY_ENTRANTS;
    for (int32_t i = 0; i < n; ++i)
        rows[i] = {d.team[i],          d.slot[i],         d.outs, d.homeRuns[i], d.longest[i],
                   d.longestStreak[i], d.totalDistance[i]};
    // An exchange sort: a later batter swaps with the one at i only when strictly better.
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j) {
            // Both references name places in the array, not batters, so after a swap the next
            // comparison sees the better batter at i. Home runs and longest of 4/430, 7/410, 7/450
            // become 7/410 first, then 7/450 on top, and the second pass puts 7/410 above 4/430.
            const DerbyResultRow &a = rows[i], &b = rows[j];
            if (b.homeRuns > a.homeRuns || (b.homeRuns == a.homeRuns && b.longest > a.longest))
                std::swap(rows[i], rows[j]);
        }
    return n;
}

// Kept rows are packed from the front, since n moves on only when a row is stored. Rows from the
// returned count on are left as the caller had them.
int32_t DERBYSCR_ReadRecords(DerbyRecordOut rows[10]) {
    int32_t n = 0;
    for (int32_t i = 0; i < 10; ++i) {
        DerbyRecordOut r{};
        DERBY_GetRecord(i, &r);
        // Team and slot both 255 mark an empty record and end the reading; a record without a
        // longest home run is merely passed over.
        if (r.team == 255 && r.slot == 255) break;
        if (r.longest > 0) rows[n++] = r;
    }
    return n;
}

// Whole-number division drops the fraction: 1250 over 3 home runs prints 416. The test for zero or
// less comes first, so neither a division by zero nor a negative count turned unsigned can happen.
void DERBYSCR_FormatAverage(char *out, size_t size, uint32_t distance, int32_t homeRuns) {
    if (homeRuns <= 0)
        std::snprintf(out, size, "-");
    else
        std::snprintf(out, size, "%d", int32_t(distance / uint32_t(homeRuns)));
}

// ---- the screens ---------------------------------------------------------------------------

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/frontend/fetext.h"
#include "game/frontend/pict.h"
#include "game/league/namefit.h"
#include "game/league/roster.h"
#include "lib/font/text.h"
#include "lib/gfx/shape.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

#include <cctype>

namespace {

constexpr uint32_t kWhite = 0xFFFF;

// Produces the batter's name in capitals, cut to the given width. A team or slot out of range, or
// an empty slot, skips the lookup and passes on an empty name.
void fitted(char *out, int32_t team, int32_t slot, int32_t width) {
    char name[32] = {};
    if (team < 36 && slot < 25 && ROSTER_GetSlotPlayerId(team, slot) >= 0)
        ROSTER_GetPlayerName(team, slot, name);
    for (char &c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    TEXT_FitName(out, name, width);
}

void centred(int32_t x, int32_t width, int32_t y, const char *text) {
    FETEXT_PrintColour(x + (width - FETEXT_Width(text)) / 2, y, text, kWhite);
}

void number(int32_t x, int32_t width, int32_t y, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    centred(x, width, y, text);
}

// Paints the whole results table in one go, with rows 12 apart from y 91, so five batters end at
// 139. The rows must already be ranked, since the place printed is simply the index plus one and
// the winner's panel is taken from row 0.
void drawresults(const DerbyResultRow *rows, int32_t n, const shape *winner) {
    FEMENU_BeginDraw();
    FEDRAW_FillRect(0, 40, 320, 170, 0);
    centred(108, 16, 79, "PL");
    FETEXT_PrintColour(128, 79, "BATTER", kWhite);
    const char *const heads[4] = {"HR", "LONG", "AVG", "CONS"};
    const int32_t columns[4] = {216, 241, 266, 291};
    for (int32_t c = 0; c < 4; ++c)
        centred(columns[c], 24, 79, heads[c]);
    for (int32_t i = 0; i < n; ++i) {
        const DerbyResultRow &r = rows[i];
        const int32_t y = 91 + 12 * i;
        char name[kFitNameSize] = {}, avg[16];
        fitted(name, r.team, r.slot, 84);
        number(108, 16, y, i + 1);
        FETEXT_PrintColour(128, y, name, kWhite);
        number(columns[0], 24, y, r.homeRuns);
        number(columns[1], 24, y, r.longest);
        DERBYSCR_FormatAverage(avg, sizeof avg, r.distance, r.homeRuns);
        centred(columns[2], 24, y, avg);
        number(columns[3], 24, y, r.bestRun);
        // For a watcher outside (the real-program walks): the row as drawn.
        if (plat::frontendtrace() > 0) {
            std::printf("front end: derby results %d %d %d %d %d\n", int(i + 1), int(r.team),
                        int(r.slot), int(r.homeRuns), int(r.longest));
            std::fflush(stdout);
        }
    }
    if (n > 0) {
        FEDRAW_FillRect(4, 46, 100, 144, gFEInterfaceColours.frame);
        if (winner) FEDRAW_Shape(winner, 8, 48);
        FEDRAW_FillRect(8, 187, 92, 18, gFEInterfaceColours.frame2);
        char name[kFitNameSize] = {};
        fitted(name, rows[0].team, rows[0].slot, 84);
        // 54 is the middle of the strip above, which starts at 8 and is 92 wide.
        FETEXT_PrintColour(54 - FETEXT_Width(name) / 2, 191, name, kWhite);
    }
    FEMENU_EndDraw();
}

// Paints the records in the order received, under heads whose boxes share their x and width with
// the columns below. A column moved in the table of boxes must be moved in the row code too.
void drawrecords(const DerbyRecordOut *rows, int32_t n) {
    FEMENU_BeginDraw();
    FEDRAW_FillRect(0, 40, 320, 170, 0);
    FEDRAW_FillRect(12, 52, 295, 147, gFEInterfaceColours.frame);
    struct Box {
        const char *head;
        int32_t x, w;
    };
    const Box boxes[6] = {{"BATTER", 14, 90}, {"TEAM", 105, 100}, {"HR", 206, 24},
                          {"LONG", 231, 24},  {"AVG", 256, 24},   {"CONS", 281, 24}};
    for (const Box &b : boxes) {
        FEDRAW_FillRect(b.x, 54, b.w, 11, gFEInterfaceColours.frame2);
        // A head as wide as its box ("LONG", "CONS") in the smaller face.
        const bool small = FETEXT_Width(b.head) > b.w - 4 && gFEBoxFont.data;
        // The font in use, selected again after the smaller face.
        const font *was = reinterpret_cast<const font *>(textstate.font);
        // Read before the smaller face is selected, because the selection changes the state they
        // come from.
        const size_t wasSize = textstate.fontsize;
        if (small) FETEXT_SelectFont(gFEBoxFont);
        centred(b.x, b.w, small ? 57 : 56, b.head);
        if (small && was) setfont(was, wasSize);
    }
    for (int32_t i = 0; i < n; ++i) {
        const DerbyRecordOut &r = rows[i];
        const int32_t y = 68 + 12 * i;
        char name[kFitNameSize] = {}, avg[16];
        fitted(name, r.team, r.slot, 74);
        FETEXT_PrintColour(17, y, name, kWhite);
        // The club's whole name where it fits its column, else its nickname: "NEW JERSEY
        // GENERALS" ran into the home runs.
        const char *club = FE_ClubName(r.team);
        if (FETEXT_Width(club) > 100 - 5) club = FE_Club(r.team).nickname;
        FETEXT_PrintColour(108, y, club, kWhite);
        number(206, 24, y, r.homeRuns);
        number(231, 24, y, r.longest);
        DERBYSCR_FormatAverage(avg, sizeof avg, r.distance, r.homeRuns);
        centred(256, 24, y, avg);
        number(281, 24, y, r.bestRun);
    }
    FEMENU_EndDraw();
}

// The frame loop both screens share: start or accept goes on (over the records screen from the
// results while there is no record), back goes to the screen before.
template <typename Draw> void run(int32_t slot, bool skipRecords, Draw draw) {
    FEMENU_Setup(slot, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);
    // The contents do not change while the screen is up, so one drawing is enough.
    bool drawn = false;
    FEModal m{input};
    FEModalHandlers h;
    h.input = [&](FEModal &m) {
        if (FEMODAL_TakesInput(m)) {
            const int32_t word = FEPAD_GetButtons(input);
            if (word == FEBTN_ACCEPT || word == FEBTN_ACCEPT2) {
                // Moving the list index once more before the step makes the step land beyond the
                // records screen.
                if (skipRecords && !DERBY_HasRecords()) ++gScreenListIndex;
                FESCREEN_Next();
                FE_Sound(FESOUND_LEAVE);
                m.exitCounter = FE_EXITSTEPS;
            } else if (word == FEBTN_BACK && FESCREEN_Prev()) {
                FE_Sound(FESOUND_LEAVE);
                m.exitCounter = FE_EXITSTEPS;
            }
        }
    };
    h.draw = [&](FEModal &) {
        if (!drawn) {
            draw();
            drawn = true;
        }
    };
    FESCREEN_RunModal(m, h);
}

// The results screen's pictures beside its archive's: the shared logo bank's 32 logos.
struct ResultsArt {
    ShapeRef logos[32] = {};
    void *logoArchive = nullptr;
};

// The common screen entry for the results screen, then the logo archive's bank.
void DERBYSCR_LoadResultsArt(ResultsArt *art) {
    FESCREEN_Enter(FEART_ScreenArchive());
    art->logoArchive = FEART_LoadBig(FE_Services().frontendPath("zlogos.big"));
    const uint8_t *logos = FEART_LoadFile(art->logoArchive, "logos.psh");
    for (int32_t team = 0; team < 32; ++team)
        FEART_LocateShapes(logos, FE_LogoTag(team), &art->logos[team]);
}

} // namespace

// The ranking has to come before the picture is loaded, because the portrait is that of row 0.
// With no batters the winner stays null and the panel is left out.
void DERBYSCR_Results(int32_t slot) {
    DerbyResultRow rows[DERBY_ENTRANTS] = {};
    const int32_t n = DERBYSCR_RankResults(gMatch.derby, rows);
    FEART_OpenScreenArchive(10);
    ResultsArt art;
    DERBYSCR_LoadResultsArt(&art);
    void *bank = nullptr;
    const shape *winner = nullptr;
    int32_t kind = 0;
    if (n > 0) PICT_LoadPlayer(&bank, &winner, rows[0].team, rows[0].slot, &kind);
    run(slot, true, [&] { drawresults(rows, n, winner); });
    // The winner's shape comes with this bank, so it is freed only after the loop has finished
    // drawing.
    PICT_Free(&bank);
    if (art.logoArchive) purgemem(art.logoArchive);
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
}

void DERBYSCR_Records(int32_t slot) {
    DerbyRecordOut rows[10] = {};
    const int32_t n = DERBYSCR_ReadRecords(rows);
    FEART_OpenScreenArchive(9);
    FESCREEN_Enter(FEART_ScreenArchive());
    run(slot, false, [&] { drawrecords(rows, n); });
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
}
