#include "game/screens/awardscr.h"

#include <cstdio>
#include <cstring>

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescheme.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/frontend/fetext.h"
#include "game/frontend/fewidget.h"
#include "game/frontend/pict.h"
#include "game/league/awards.h"
#include "game/league/playoff.h"
#include "game/league/roster.h"
#include "game/league/stock.h"
#include "game/screens/seasonscr.h"
#include "game/screens/teamlogo.h"
#include "lib/gfx/shape.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"

namespace {

constexpr uint32_t kWhite = 0xFFFF;
constexpr int32_t kCloseButtons =
    FEBTN_SELECT | FEBTN_MENU | FEBTN_ACTION | FEBTN_ACCEPT | FEBTN_BACK | FEBTN_ACCEPT2;
const char *const kHitterHeads[3] = {"AVG", "HR", "RBI"};
const char *const kPitcherHeads[3] = {"W", "L", "ERA"};

// One player's panel: picture, name in capitals and three figures under their heads.
struct Panel {
    int32_t team = -1, slot = -1;
    const char *const *heads = kHitterHeads;
    char figures[3][16] = {};
    char name[32] = {};
    void *pictureBank = nullptr;
    const shape *picture = nullptr;
};

void loadplayer(Panel &p) {
    ROSTER_GetPlayerName(p.team, p.slot, p.name);
    p.name[sizeof p.name - 1] = '\0';
    TEXT_UpperInPlace(p.name);
    int32_t kind = 0;
    PICT_LoadPlayer(&p.pictureBank, &p.picture, p.team, p.slot, &kind);
}

// Four panels stand side by side on the season screen, 78 units apart (of the screen's 320):
// the name takes two lines (the first name, then the rest) and the three figures' columns are
// 24 units apart, so that no panel runs into the next.
constexpr int32_t kPanelStep = 78, kFigureStep = 24;

void drawpanel(const Panel &p, int32_t x, int32_t y, bool focused, int32_t step = kFigureStep) {
    if (p.picture) FEDRAW_Shape(p.picture, x, y);
    char first[sizeof p.name] = {};
    const char *rest = std::strchr(p.name, ' ');
    if (rest) {
        std::memcpy(first, p.name, size_t(rest - p.name));
        ++rest;
    } else {
        std::memcpy(first, p.name, sizeof first);
        rest = "";
    }
    const uint32_t nameColour = focused ? gFEInterfaceColours.highlight : kWhite;
    FETEXT_PrintColour(x, y + 48, first, nameColour);
    FETEXT_PrintColour(x, y + 58, rest, nameColour);
    for (int32_t k = 0; k < 3; ++k) {
        FETEXT_PrintColour(x + step * k, y + 72, p.heads[k], gFEInterfaceColours.highlight);
        FETEXT_PrintColour(x + step * k, y + 82, p.figures[k], kWhite);
    }
}

// The arrow pair under the panels (half-resolution units): left and right step the focus
// through the panels shown, the focused panel's name lit.
constexpr int32_t kArrowX[2] = {138, 170}, kArrowY = 196;

// The frame loop both screens share: any of the closing buttons ends it; the arrows, the
// pad's left and right and a click on a panel move the focus among the panels.
void runloop(int32_t slot, void (*draw)(const void *, int32_t), const void *what, int32_t panels,
             int32_t (*panelAt)(int32_t x, int32_t y)) {
    // The header band shows while the awards run; leaving, they put it back as they found it
    // (hidden, team select and every screen after lost their title pictures).
    const bool headerWas = FEMENU_HeaderShown() != 0;
    FEMENU_ShowHeader();
    FEMENU_Setup(slot, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);
    ShapeButton arrows[2];
    ButtonGroup arrowGroup;
    FEGROUP_Init(&arrowGroup);
    for (int32_t a = 0; a < 2; ++a) {
        FEBUTTON_InitArrow(&arrows[a], a, kArrowX[a], kArrowY, a, a);
        FEGROUP_Add(&arrowGroup, &arrows[a]);
    }
    FEGROUP_EnableClicks(&arrowGroup);
    int32_t redraw = 1, focus = 0;
    auto step = [&](int32_t by) {
        if (panels < 2) return;
        focus = (focus + by + panels) % panels;
        FE_Sound(FESOUND_STEP);
        redraw = 1;
    };
    FEModal m{input};
    FEModalHandlers h;
    h.input = [&](FEModal &m) {
        if (!FEMODAL_TakesInput(m)) return;
        FEGROUP_Hover(&arrowGroup, m.input);
        const int32_t id = FEGROUP_Click(&arrowGroup, m.input);
        if (id == 0 || id == 1) {
            FEGROUP_SetButtonHighlight(&arrowGroup, id, 2);
            step(id ? 1 : -1);
        }
        int32_t cx = 0, cy = 0;
        if (m.input->clickFlag && panelAt) {
            const int32_t at = panelAt(m.input->clickx / 2, m.input->clicky / 2);
            if (at >= 0 && at < panels && FEPAD_TakeClick(m.input, &cx, &cy) && at != focus) {
                focus = at;
                FE_Sound(FESOUND_STEP);
                redraw = 1;
            }
        }
        const int32_t word = FEPAD_GetButtons(m.input);
        if (word & kCloseButtons) {
            FE_Sound(FESOUND_LEAVE);
            m.exitCounter = FE_EXITSTEPS;
        } else if (word & (FEBTN_LEFT | FEBTN_RIGHT)) {
            const int32_t right = (word & FEBTN_RIGHT) ? 1 : 0;
            FEGROUP_SetButtonHighlight(&arrowGroup, right, 2);
            step(right ? 1 : -1);
        }
    };
    h.draw = [&](FEModal &) {
        if (!redraw) return;
        FEMENU_BeginDraw();
        FEDRAW_FillRect(0, 40, 320, 180, 0);
        draw(what, focus);
        FEMENU_EndDraw();
        redraw = 0;
    };
    h.overlay = [&](FEModal &) { FEGROUP_Draw(&arrowGroup); };
    FESCREEN_RunModal(m, h);
    if (!headerWas) FEMENU_HideHeader();
}

struct FinalView {
    Panel player;
    bool found;
    ShapeRef logo, plaque;
};

void drawfinal(const void *what, int32_t focus) {
    const FinalView &v = *static_cast<const FinalView *>(what);
    if (v.plaque.s) FEDRAW_Shape(v.plaque.s, 0, 44);
    if (v.logo.s) FEDRAW_Shape(v.logo.s, v.found ? 200 : 160 - v.logo.width / 4, 60);
    // The one panel has room: its figures stand wider apart, so that a series average of
    // "1.000" stays clear of the home runs beside it.
    if (v.found) drawpanel(v.player, 40, 80, focus == 0, 34);
}

struct SeasonAwardsView {
    Panel players[4]; // pitcher and hitter of league 0, then of league 1
    ShapeRef plaque;
};

void drawseason(const void *what, int32_t focus) {
    const SeasonAwardsView &v = *static_cast<const SeasonAwardsView *>(what);
    if (v.plaque.s) FEDRAW_Shape(v.plaque.s, 0, 44);
    for (int32_t k = 0; k < 4; ++k)
        if (v.players[k].team >= 0) drawpanel(v.players[k], 10 + kPanelStep * k, 80, focus == k);
}

// The season panel under a point: each panel's column from its picture to the next panel.
int32_t seasonpanelat(int32_t x, int32_t y) {
    if (y < 80 || y >= 176 || x < 10) return -1;
    const int32_t k = (x - 10) / kPanelStep;
    return k < 4 ? k : -1;
}

void *loadarchive(const char *name) {
    return FEART_LoadBig(FE_Services().frontendPath(name));
}

} // namespace

const char *const *AWARDS_FigureHeads(int32_t positionCode) {
    return positionCode == POS_PITCHER ? kPitcherHeads : kHitterHeads;
}

void AWARDS_SeriesFigures(const PlayoffStats &e, int32_t positionCode, char out[3][16]) {
    if (positionCode == POS_PITCHER) {
        const uint32_t earned = BITS(e.words[2], 0, 6), outs = BITS(e.words[1], 6, 12);
        std::snprintf(out[0], 16, "%u", unsigned(BITS(e.words[1], 13, 15)));
        std::snprintf(out[1], 16, "%u", unsigned(BITS(e.words[1], 16, 18)));
        if (outs == 0)
            std::snprintf(out[2], 16, "0.00");
        else
            std::snprintf(out[2], 16, "%u.%02u", unsigned(27 * earned / outs),
                          unsigned(2700 * earned / outs % 100));
        return;
    }
    const uint32_t atBats = BITS(e.words[0], 0, 7), hits = BITS(e.words[0], 8, 14);
    if (atBats > 0 && hits == atBats)
        std::snprintf(out[0], 16, "1.000");
    else
        std::snprintf(out[0], 16, ".%03u", atBats ? unsigned(hits * 1000 / atBats) : 0u);
    std::snprintf(out[1], 16, "%u", unsigned(BITS(e.words[0], 15, 20)));
    std::snprintf(out[2], 16, "%u", unsigned(BITS(e.words[0], 21, 28)));
}

void AWARDS_RunFinal(int32_t) {
    PlayoffRecord *r = PLAYOFF_GetData();
    void *art = loadarchive("zawd_wsr.big");
    FinalView v{};
    ShapeRef plaques[2] = {};
    FEART_LocateShapes(FEART_LoadFile(art, "awd_wsr.psh"), "3PSX2PSX", plaques);
    v.plaque = plaques[0];
    // The post-season is over from here, however the screen is left.
    r->flags = SETBITS(r->flags, 11, 12, 3);
    void *logoArchive = nullptr;
    TEAMLOGO_Load(r->champion, &logoArchive, &v.logo);
    int32_t seed = 0, which = 0, slot = 0, position = 0;
    v.found = PLAYOFF_SeriesMvp(&seed, &which, &slot, &position) != 0 && seed >= 0 &&
              seed < kPlayoffSeeds && slot >= 0 && slot < kRosterSlots && r->seedTeams[seed] >= 0;
    if (v.found) {
        v.player.team = r->seedTeams[seed];
        v.player.slot = slot;
        v.player.heads = AWARDS_FigureHeads(position);
        AWARDS_SeriesFigures(r->stats[seed][slot], position, v.player.figures);
        loadplayer(v.player);
    }
    FESCREEN_Enter(art);
    runloop(FESLOT_AWARDS2, drawfinal, &v, 1, nullptr);
    PICT_Free(&v.player.pictureBank);
    if (logoArchive) purgemem(logoArchive);
    if (art) purgemem(art);
    FESCREEN_Leave();
    FESCREEN_Goto(FESLOT_TEAMSELECT);
}

void AWARDS_RunSeason(int32_t) {
    void *art = loadarchive("zawd_reg.big");
    SeasonAwardsView v{};
    ShapeRef plaques[2] = {};
    FEART_LocateShapes(FEART_LoadFile(art, "awd_reg.psh"), "ALVPPSX1", plaques);
    v.plaque = plaques[0];
    static const int32_t kPitcherStats[3] = {31, 32, 34}, kHitterStats[3] = {0, 3, 4};
    for (int32_t league = 0; league < 2; ++league)
        for (int32_t k = 0; k < 2; ++k) {
            Panel &p = v.players[2 * league + k];
            int32_t team = -1, slot = -1;
            const int found = k == 0 ? SEASON_BestPitcher(league, &team, &slot)
                                     : SEASON_BestHitter(league, &team, &slot);
            if (!found || team < 0 || slot < 0) continue;
            p.team = team;
            p.slot = slot;
            p.heads = k == 0 ? kPitcherHeads : kHitterHeads;
            for (int32_t f = 0; f < 3; ++f)
                SEASONSCR_FormatPlayerStat(team, slot, (k == 0 ? kPitcherStats : kHitterStats)[f],
                                           p.figures[f]);
            loadplayer(p);
        }
    FESCREEN_Enter(art);
    runloop(FESLOT_AWARDS1, drawseason, &v, 4, seasonpanelat);
    for (Panel &p : v.players)
        PICT_Free(&p.pictureBank);
    if (art) purgemem(art);
    FESCREEN_Leave();
    FESCREEN_Next();
}
