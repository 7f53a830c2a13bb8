#include "game/screens/teamsel.h"

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/fegame.h"
#include "game/frontend/felabels.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescheme.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/frontend/feslider.h"
#include "game/frontend/fetext.h"
#include "game/frontend/feticker.h"
#include "game/league/options.h"
#include "game/league/stats.h"
#include "lib/sys/memory.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/timer.h"

#include <cstdio>

namespace {

constexpr int32_t kArchive = 1;
constexpr int32_t kPanelX[2] = {80, 240}; // visiting side left, home side right
constexpr int32_t kBandBottom = 42, kStripTop = 212;
constexpr int32_t kLogoHeight = 80, kLogoTop = 58;
constexpr int32_t kPanelWidth = 150, kPanelTop = 46, kPanelHeight = 156;

struct Art {
    ShapeRef title;
    ShapeRef emblems[2];
    ShapeRef logos[TEAMSEL_TEAMS];
    void *logoArchive;
};

void loadart(Art &art, const char *tag) {
    FEART_OpenScreenArchive(kArchive);
    void *screen = FEART_ScreenArchive();
    FEART_LocateShapes(FEART_LoadFile(screen, "title.psh"), tag, &art.title);
    FEART_LocateShapes(FEART_LoadFile(screen, "teamsel.psh"), "leg0leg1", art.emblems);
    art.logoArchive = FEART_LoadBig(FE_Services().frontendPath("zlogos.big"));
    const uint8_t *logos = FEART_LoadFile(art.logoArchive, "logos.psh");
    for (int32_t team = 0; team < TEAMSEL_TEAMS; ++team)
        FEART_LocateShapes(logos, FE_LogoTag(team), &art.logos[team]);
}

// The header band: the ticker on the left in the scheme's pictures, the title on the right; the
// zones' background (the frame bars) fills it again wherever something was drawn.
void startband(const Art &art, int32_t scheme, TickerState *ticker) {
    const ShapeRef *pictures = &gFEPanelShapes[5 * scheme];
    const int32_t bandWidth = pictures[0].width / 2;
    FEFrameBars &bars = gFEFrameBars;
    bars.headerShown = 1;
    bars.bandHeight = kBandBottom;
    bars.bandLeftWidth = bandWidth;
    bars.bandRightX = bandWidth + 10;
    bars.bandRightWidth = 320 - bars.bandRightX;
    bars.headerPicture = art.title.s;
    const int32_t titleLeft = bandWidth + 5;
    bars.headerX = titleLeft + (320 - titleLeft - art.title.width / 2) / 2;
    bars.headerY = (kBandBottom - art.title.height / 2) / 2;
    static bool started = false;
    FETICKER_Init(ticker, 2 * bandWidth, pictures, 0xFFFF, 0, pictures[4], bandWidth,
                  started ? 0 : 1);
    started = true;
}

void stopband() {
    gFEFrameBars.headerShown = 0;
    gFEFrameBars.bandHeight = 0;
    gFEFrameBars.headerPicture = nullptr;
}

void freeart(Art &art) {
    FEART_FreeScreenArchive();
    if (art.logoArchive) purgemem(art.logoArchive);
    art.logoArchive = nullptr;
}

void draw(const Art &art, const int32_t team[2], int32_t focus) {
    const FEInterfaceColours &ui = gFEInterfaceColours;
    // The band's right part: the title (the ticker keeps the left part).
    const FEFrameBars &bars = gFEFrameBars;
    FEDRAW_FillRect(bars.bandRightX - 5, 0, 320 - bars.bandRightX + 5, kBandBottom, ui.frame2);
    FEDRAW_Shape(art.title.s, bars.headerX, bars.headerY);
    FEDRAW_FillRect(0, kBandBottom, 320, kStripTop - kBandBottom, gFEScreenColours.background);

    FETEXT_SelectCommonFont(0);
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t x = kPanelX[side], t = team[side];
        const int32_t left = x - kPanelWidth / 2;
        FEDRAW_FillRect(left, kPanelTop, kPanelWidth, kPanelHeight, gFEScreenColours.foreground);
        if (side == focus)
            FEDRAW_FrameRect(left - 1, kPanelTop - 1, left + kPanelWidth, kPanelTop + kPanelHeight,
                             ui.highlight);
        FETEXT_PrintCentred(x, kPanelTop + 3, side == 0 ? "VISITORS" : "HOME", 1);
        const ShapeRef &logo = art.logos[t];
        FEDRAW_ShapeAlt(logo.s, x - logo.width / 4, kLogoTop);
        const FEClub &club = FE_Club(t);
        FETEXT_PrintCentred(x, kLogoTop + kLogoHeight + 2, club.city, side == focus ? 2 : 1);
        FETEXT_PrintCentred(x, kLogoTop + kLogoHeight + 12, club.nickname, side == focus ? 2 : 1);
        const ShapeRef &emblem = art.emblems[(t >= 15 && t < 30) || t == 31 ? 1 : 0];
        FEDRAW_ShapeAlt(emblem.s, x - emblem.width / 4, kLogoTop + kLogoHeight + 23);
        // The arrows that step the side's club.
        FEDRAW_ShapeAlt(gFEArrowShapes[side == focus ? 1 : 0].s, left + 4, kLogoTop + 28);
        FEDRAW_ShapeAlt(gFEArrowShapes[side == focus ? 4 : 3].s, left + kPanelWidth - 16,
                        kLogoTop + 28);
    }
    FETEXT_PrintCentred(160, 96, "VS", 2);
    FETEXT_SelectCommonFont(1);
    char park[64];
    std::snprintf(park, sizeof park, "AT %s", FE_StadiumName(GAME_TeamHomeStadium(team[1])));
    FETEXT_PrintCentred(160, kPanelTop + kPanelHeight + 1, park, 2);
}

} // namespace

void TEAMSEL_Screen(int32_t) {
    FEInput *input = &gFEInput;
    FEPAD_Read(input);
    FE_Services().unlimitButtons();
    gScreenList = FELIST_EXHIBITION;
    gScreenListIndex = 0;
    gGameOptions.leagueKind = 0;
    gGameOptions.gameMode = 0;
    FESCREEN_Next();

    char tag[5];
    uint32_t first = 0, second = 0;
    const int32_t scheme = FESCREEN_PickColourScheme(tag, &first, &second, 1);
    FE_InitColours();
    gFEScreenColours = {first, second, gFEInterfaceColours.highlight};
    gFECurrentColours = &gFEScreenColours;
    Art art{};
    loadart(art, tag);
    TickerState ticker{};
    startband(art, scheme, &ticker);

    int32_t team[2] = {GAME_GetSideTeam(1), GAME_GetSideTeam(0)};
    for (int32_t &t : team)
        if (t < 0 || t >= TEAMSEL_TEAMS) t = 0;
    gFEGameFileFlag = 0;
    int32_t focus = 0, done = 0, exitCounter = -1, idle = 0;
    // The picture stays on the drawing page (nothing is drawn over the bottom strip, which the
    // zones' background redraws), so it is drawn again only when it changes.
    bool redraw = true;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);
    FEPAD_Accelerate(input, 0);

    while (!done) {
        FEPAD_Read(input);
        FESCREEN_FadeLevel(input, &done, &exitCounter);
        if (FEPAD_HasActivity(input)) idle = 0;
        if (exitCounter == -1) {
            int32_t x, y;
            if (FEPAD_TakeClick(input, &x, &y)) {
                for (int32_t side = 0; side < 2; ++side) {
                    const int32_t left = kPanelX[side] - kPanelWidth / 2;
                    if (!FEPAD_PointInRect(x, y, left, kPanelTop, kPanelWidth, kPanelHeight))
                        continue;
                    focus = side;
                    if (x / 2 < left + 20) FEPAD_SetButtons(input, FEBTN_LEFT);
                    if (x / 2 > left + kPanelWidth - 20) FEPAD_SetButtons(input, FEBTN_RIGHT);
                }
            }
            if (FEPAD_GetButtons(input)) redraw = true;
            switch (FEPAD_GetButtons(input)) {
            case FEBTN_LEFT:
                team[focus] = (team[focus] + TEAMSEL_TEAMS - 1) % TEAMSEL_TEAMS;
                FE_Sound(FESOUND_STEP);
                break;
            case FEBTN_RIGHT:
                team[focus] = (team[focus] + 1) % TEAMSEL_TEAMS;
                FE_Sound(FESOUND_STEP);
                break;
            case FEBTN_UP:
            case FEBTN_DOWN:
            case FEBTN_SELECT:
                focus = 1 - focus;
                FE_Sound(FESOUND_ROW);
                break;
            case FEBTN_BACK: SYS_Shutdown();
            case FEBTN_ACCEPT:
            case FEBTN_ACCEPT2:
                FESCREEN_Next();
                exitCounter = FE_EXITSTEPS;
                FE_Sound(FESOUND_LEAVE);
                break;
            default: break;
            }
            if (idle < TEAMSEL_IDLETICKS) idle += input->elapsed;
            if (idle >= TEAMSEL_IDLETICKS && !gDemoRequest) {
                gGameOptions.leagueKind = 0;
                gGameOptions.gameMode = 0;
                gDemoRequest = 1;
                gFrontEndExit = 1;
                exitCounter = FE_EXITSTEPS;
                FE_Sound(FESOUND_LEAVE);
            }
        }
        FESCREEN_BeginFramePlain();
        FEPOINTER_Restore();
        if (redraw) draw(art, team, focus);
        redraw = false;
        FETICKER_Step(&ticker, input);
        FEPOINTER_Draw(input);
        FESCREEN_EndFramePlain();
        waitticks(1);
    }

    stopband();
    freeart(art);
    FE_Services().limitButtons();
    if (!gFEGameFileFlag) {
        gFrontSetup.words[0] = team[1];
        gFrontSetup.words[1] = team[0];
        gFrontSetup.words[2] = 0;
        if (gGameOptions.gameMode != uint8_t(GameMode::AllStar))
            FEGAME_Setup(team[1], team[0], -1, -1, -1, -1, -1);
        gFEGameFileFlag = 0;
    }
}
