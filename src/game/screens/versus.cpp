/*
 * Counts a series' wins, turns the count into two lines of text, and runs the screen that shows
 * them between both clubs' logos. VERSUS_Run takes the count once on entry, and the art, the
 * texts, the screen list and the accept button all work from that one copy. A change to the series
 * under the running screen therefore shows only after the screen is entered again. The loop goes
 * on until the fade step sets its done flag; leaving starts by setting the exit counter.
 */
#include "game/screens/versus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescheme.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/frontend/fetext.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/schedule.h"
#include "game/league/seasonday.h"
#include "game/league/series.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stock.h"
#include "game/screens/teamlogo.h"
#include "lib/gfx/window.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

namespace {

constexpr int32_t kArchive = 8; // zsrstnde.big
constexpr int32_t kDialogUnfinished = 24, kSaveFormCommand = 96, kBackAction = 101;
constexpr uint32_t kWhite = 0xFFFF;

// Works on a local copy, so the club's own string keeps its case. A name is cut to 63 characters
// here and again to the caller's size.
void nickname(int32_t team, char *out, size_t size) {
    char upper[64];
    std::snprintf(upper, sizeof upper, "%s", FE_Club(team).nickname);
    TEXT_UpperInPlace(upper);
    std::snprintf(out, size, "%s", upper);
}

} // namespace

// Reads the series entries and compares the two run totals packed in word 13 of each. With format
// 5 and wins 3-1, 2 * 3 > 5 marks the series decided and the length becomes 2 * 3 - 1 = 5.
VersusCount VERSUS_CountSeries() {
    VersusCount c{};
    const int32_t shown = SERIES_GetGamesShown(), format = SERIES_GetFormat();
    const int32_t played = SERIES_GetGamesPlayed();
    c.team1 = SERIES_GetTeam1();
    c.team2 = SERIES_GetTeam2();
    // All three limits hold at once, so no entry is read past the games played, the games shown or
    // the format.
    for (int32_t i = 0; i < shown && i < format && i < played; ++i) {
        uint32_t entry[16];
        SERIES_GetEntry(i, entry);
        const uint32_t runs1 = BITS(entry[13], 8, 15), runs2 = BITS(entry[13], 16, 23);
        // Both comparisons are strict, so equal runs add to neither side and a tied game cannot
        // help decide the series.
        c.wins1 += runs1 > runs2;
        c.wins2 += runs2 > runs1;
    }
    c.length = shown;
    // A majority alone is not enough: at least two wins must be on record, so a single win never
    // decides a series, even with a format of 1.
    if (c.wins1 + c.wins2 > 1 && (2 * c.wins1 > format || 2 * c.wins2 > format)) {
        c.decided = 1;
        c.winner = c.wins1 > c.wins2 ? c.team1 : c.team2;
        // The length follows from the winner's total: 2 wins give 3, 3 give 5 and 4 give 7, which
        // selects the matching text below.
        c.length = 2 * std::max(c.wins1, c.wins2) - 1;
    }
    return c;
}

void VERSUS_Texts(const VersusCount &c, char *line1, char *line2, size_t size) {
    static const char *const kEnter[3] = {
        "ENTER BEST OF THREE SERIES.", "ENTER BEST OF FIVE SERIES.", "ENTER BEST OF SEVEN SERIES."};
    static const char *const kLead[3] = {"LEAD BEST OF THREE", "LEAD BEST OF FIVE",
                                         "LEAD BEST OF SEVEN"};
    static const char *const kWin[3] = {"WIN BEST OF 3 SERIES!", "WIN BEST OF 5 SERIES!",
                                        "WIN BEST OF 7 SERIES!"};
    // Any length other than 3 or 5 takes the best-of-seven texts, so k stays within the
    // three-entry tables.
    const int32_t k = c.length == 3 ? 0 : c.length == 5 ? 1 : 2;
    char first[64], second[64];
    nickname(c.team1, first, sizeof first);
    nickname(c.team2, second, sizeof second);
    // Only the tied branch writes a prefix here, so the line must start empty for the strlen
    // further down to be valid.
    line2[0] = '\0';
    if (c.wins1 == c.wins2) {
        std::snprintf(line1, size, "%s %s %s", first, "AND", second);
        std::snprintf(line2, size, "%s", "ARE TIED IN SERIES WITH");
    } else if (c.decided) {
        std::snprintf(line1, size, "%s %s", c.winner == c.team1 ? first : second, kWin[k]);
    } else {
        std::snprintf(line1, size, "%s %s", c.wins1 > c.wins2 ? first : second, kLead[k]);
    }
    // The score is appended after whatever prefix is there. snprintf keeps used below size, so the
    // subtraction cannot wrap.
    const size_t used = std::strlen(line2);
    std::snprintf(line2 + used, size - used, " %d - %d", std::max(c.wins1, c.wins2),
                  std::min(c.wins1, c.wins2));
    // A 0-0 count has already gone through the tied branch; both lines are overwritten here with
    // the opening announcement.
    if (c.wins1 + c.wins2 == 0) {
        std::snprintf(line1, size, "%s %s %s", first, "AND", second);
        std::snprintf(line2, size, "%s", kEnter[k]);
    }
}

namespace {

// The screen's pictures: the versus shape, its font, and both clubs' logos.
struct VersusArt {
    // A null s after loading means there is no shape, and the drawing skips it.
    ShapeRef versus{};
    FEFont font{};
    int32_t haveFont = 0;
    ShapeRef logos[2] = {};
    // Held apart from the screen archive, so VERSUS_Run must purge each of them itself on the way
    // out.
    void *logoArchives[2] = {};
    window *logoWindow = nullptr; // each logo is drawn through it
};

// The screen archive has to be open before the shape and font are looked up in it. Logo 0 belongs
// to team1 and logo 1 to team2, the order in which they are drawn from left to right.
void VERSUS_LoadArt(VersusArt *art, const VersusCount &c) {
    FEART_OpenScreenArchive(kArchive);
    void *screen = FEART_ScreenArchive();
    FEART_LocateShapes(FEART_LoadFile(screen, "vs.psh"), "vers", &art->versus);
    art->haveFont = FEART_LoadFont(screen, "hacht24.pfn", &art->font);
    TEAMLOGO_Load(c.team1, &art->logoArchives[0], &art->logos[0]);
    TEAMLOGO_Load(c.team2, &art->logoArchives[1], &art->logos[1]);
    FESCREEN_Enter(screen);
}

} // namespace

void VERSUS_Run(int32_t) {
    const VersusCount c = VERSUS_CountSeries();
    VersusArt art;
    VERSUS_LoadArt(&art, c);
    art.logoWindow = TEAMLOGO_CreateWindow();
    const ShapeRef &versus = art.versus;
    const FEFont &font = art.font;
    const int32_t haveFont = art.haveFont;
    ShapeRef *logos = art.logos;
    // Cleared before the loop so that a flag left from earlier does not send the screen straight
    // back to itself.
    gFEGameFileFlag = 0;
    gFrontSetup.words[0] = c.team1;
    gFrontSetup.words[1] = c.team2;
    // The league counted every game played; the screen counts the decided ones.
    SeriesRecord *standalone = SERIES_GetStandaloneData();
    // Tied games drop out of this number: four games with one tie and wins of 2-1 store 3 in bits
    // 16 to 20.
    standalone->state = SETBITS(standalone->state, 16, 20, uint32_t(c.wins1 + c.wins2));
    gScreenList = c.decided ? FELIST_SERIESOVER : FELIST_SERIES;

    char line1[96], line2[96];
    VERSUS_Texts(c, line1, line2, sizeof line1);
    FEMENU_Setup(FESLOT_VERSUS, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);
    if (SAVE_HasMatchSnapshot() && FEMENU_GetBox5Word() == 0) FEMENU_OpenDialog(kDialogUnfinished);
    // An exit counter of -1 means no exit is under way. Starting with redraw set makes the first
    // pass draw the screen.
    int32_t done = 0, exitCounter = -1, result = 0, redraw = 1;
    while (!done) {
        FEPAD_Read(input);
        FEMENU_UpdateModal(input);
        FESCREEN_FadeLevel(input, &done, &exitCounter);
        FEMENU_Update(input, &result, &exitCounter);
        // The answer to the unfinished-game dialog: a nonzero choice runs the save form command,
        // zero gives up the snapshot.
        if (FEMENU_TakeSelection() && FEMENU_GetChoice2() == kDialogUnfinished) {
            if (FEMENU_GetChoice())
                FEMENU_RunPendingCommand(kSaveFormCommand);
            else
                SAVE_FreeMatchSnapshot();
        }
        if (gFEGameFileFlag && exitCounter == -1) {
            // A game saved or loaded from the header: the screen reads the series afresh.
            gFEGameFileFlag = 0;
            // Going to the same slot is what refreshes the count, the logos and the texts, since c
            // is never recomputed inside the loop.
            FESCREEN_Goto(FESLOT_VERSUS);
            exitCounter = FE_EXITSTEPS;
        }
        const int32_t word = FEPAD_GetButtons(input);
        // Buttons are ignored while a menu is active or an exit has begun. Without the exit test,
        // a second accept during the fade could play another game.
        if (!FEMENU_GetState() && !done && exitCounter == -1 && !FEMENU_IsBusy()) {
            if (word == FEBTN_ACCEPT || word == FEBTN_ACCEPT2) {
                // A decided series has no game left to start, so accept just moves on to the next
                // screen.
                if (!c.decided) {
                    if (OPTIONS_LeagueKind() == LeagueKind::Series)
                        SERIES_PlayNextGameStandalone();
                    else
                        SEASON_PlayDay(SEASON_GetDayIndex(), int(SEASON_GetData()->state & 15), 0);
                }
                FESCREEN_Next();
                exitCounter = FE_EXITSTEPS;
                FE_Sound(FESOUND_LEAVE);
            } else if (word == FEBTN_BACK) {
                // Back leaves only when FEMENU_BackRequested says so; otherwise the press is
                // handed to the menu as the back action.
                if (FEMENU_BackRequested()) {
                    FESCREEN_Goto(FESLOT_TEAMSELECT);
                    FESCREEN_Prev();
                    exitCounter = FE_EXITSTEPS;
                    FE_Sound(FESOUND_LEAVE);
                } else {
                    FEMENU_DoAction(kBackAction, input);
                }
            }
        }
        FEMENU_RunPendingCommand(FEMENU_PendingCommand());
        // Any button word forces a redraw, whether or not it was acted on above.
        if (word) redraw = 1;
        if (redraw) {
            FEMENU_BeginDraw();
            FEDRAW_FillRect(0, 40, 320, 180, 0);
            const int32_t centres[2] = {65, 250};
            for (int32_t k = 0; k < 2; ++k)
                TEAMLOGO_DrawThrough(art.logoWindow, logos[k], centres[k], 52);
            if (versus.s) FEDRAW_Shape(versus.s, 140, 100);
            if (haveFont) FETEXT_SelectFont(font);
            // Centres the line on x = 160 of the 320-wide area; a text 100 wide starts at 110.
            FETEXT_PrintColour(160 - FETEXT_Width(line1) / 2, 155, line1, kWhite);
            FETEXT_PrintColour(160 - FETEXT_Width(line2) / 2, 175, line2, kWhite);
            // Puts the common font back after the screen's own, before the drawing is closed.
            FETEXT_SelectCommonFont(1);
            FEMENU_EndDraw();
            redraw = 0;
            if (plat::frontendtrace() > 0) {
                std::printf("front end: versus clubs %d %d wins %d %d\n", int(c.team1),
                            int(c.team2), int(c.wins1), int(c.wins2));
                std::fflush(stdout);
            }
        }
        FESCREEN_BeginFrame(input);
        FESCREEN_EndFrame(input);
        waitticks(1);
    }
    // The loop has ended, so nothing draws from the art any more. The logo window and archives are
    // released only where they exist.
    FEART_FreeScreenArchive();
    if (art.logoWindow) freewindow(art.logoWindow);
    for (void *archive : art.logoArchives)
        if (archive) purgemem(archive);
    FESCREEN_Leave();
}
