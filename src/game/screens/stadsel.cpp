#include "game/screens/stadsel.h"

#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/frontend/stadiums.h"

#include <algorithm>
#include <cstdlib>

namespace {

int32_t columnof(int32_t stadium) {
    return stadium % STADSEL_COLUMNS;
}

// A new offset starts a slide of the grid over the columns passed.
void moveview(StadSelState *s, int32_t offset) {
    offset = std::clamp(offset, 0, s->limit);
    if (offset == s->offset) return;
    s->slideLeft += (s->offset - offset) * s->cellWidth;
    s->offset = offset;
    s->redraw = 1;
}

} // namespace

void STADSEL_Enter(StadSelState *s, int32_t stadium, int32_t unlocked, int32_t cellWidth,
                   int32_t joiner) {
    *s = StadSelState{};
    s->choice = s->entered = std::clamp(stadium, 0, STADIUM_COUNT - 1);
    s->unlocked = unlocked;
    s->limit = unlocked ? STADSEL_UNLOCKEDLIMIT : STADSEL_LOCKEDLIMIT;
    s->cellWidth = cellWidth;
    s->joiner = joiner;
    const int32_t column = columnof(s->choice);
    // A hidden park chosen before keeps its column in view even while its button is closed.
    s->offset = column > 3 ? column - 3 : 0;
    s->column = column - s->offset;
    s->row = s->choice / STADSEL_COLUMNS;
    s->groupX = -s->offset * cellWidth;
}

void STADSEL_Unlock(StadSelState *s) {
    s->unlocked = 1;
    s->limit = STADSEL_UNLOCKEDLIMIT;
    s->redraw = 1;
}

bool STADSEL_Enabled(const StadSelState &s, int32_t stadium) {
    return stadium >= 0 && stadium < STADIUM_COUNT && (s.unlocked || !STADIUM_Hidden(stadium));
}

int32_t STADSEL_Button(StadSelState *s, int32_t word) {
    s->lastSound = 0;
    const bool sliding = s->slideLeft != 0;
    switch (word) {
    case FEBTN_LEFT:
        if (sliding) break;
        if (s->column > 0)
            --s->column;
        else if (s->offset > 0)
            moveview(s, s->offset - 1);
        s->lastSound = FESOUND_STEP;
        break;
    case FEBTN_RIGHT:
        if (sliding) break;
        if (s->column < STADSEL_VIEW - 1)
            ++s->column;
        else if (s->offset < s->limit)
            moveview(s, s->offset + 1);
        s->lastSound = FESOUND_STEP;
        break;
    case FEBTN_UP:
    case FEBTN_DOWN:
        s->row = std::clamp(s->row + (word == FEBTN_UP ? -1 : 1), 0, STADSEL_ROWS - 1);
        s->lastSound = FESOUND_ROW;
        break;
    case FEBTN_SELECT: {
        const int32_t stadium = s->row * STADSEL_COLUMNS + s->offset + s->column;
        if (sliding || s->joiner || !STADSEL_Enabled(*s, stadium)) {
            s->lastSound = FESOUND_CANCEL;
        } else if (stadium != s->choice) {
            s->choice = stadium;
            s->lastSound = FESOUND_ACCEPT;
            s->redraw = 1;
        }
        break;
    }
    case FEBTN_ACCEPT: s->lastSound = FESOUND_LEAVE; return STADSEL_CONFIRM;
    case FEBTN_BACK: s->lastSound = FESOUND_LEAVE; return STADSEL_BACK;
    default: break;
    }
    return STADSEL_NONE;
}

void STADSEL_Slide(StadSelState *s, int32_t elapsed) {
    if (s->slideLeft == 0 || elapsed <= 0) return;
    const int32_t step = std::min(std::abs(s->slideLeft), STADSEL_SLIDESTEP * elapsed);
    const int32_t move = s->slideLeft < 0 ? -step : step;
    s->groupX += move;
    s->slideLeft -= move;
    s->redraw = 1;
}

void STADSEL_SetOffset(StadSelState *s, int32_t offset) {
    if (s->slideLeft == 0) moveview(s, offset);
}

bool STADSEL_InfoAllowed(const StadSelState &s) {
    return !STADIUM_Hidden(s.choice);
}

void STADSEL_FollowHost(StadSelState *s, int32_t hostStadium) {
    if (!s->joiner || hostStadium < 0 || hostStadium >= STADIUM_COUNT) return;
    if (hostStadium != s->choice) s->redraw = 1;
    s->choice = hostStadium;
}

int32_t STADSEL_Leave(const StadSelState &s, int32_t result, int32_t network) {
    if (network || s.joiner) return s.choice;
    return result == STADSEL_BACK ? s.entered : s.choice;
}

// ---- the screen ----------------------------------------------------------------------------

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/fetext.h"
#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/timer.h"

int32_t gHiddenStadiums = 0;

namespace {

constexpr int32_t kArchive = 5; // zamerstd.big
constexpr const char *kTags = "000100310002000300040006000500070008000900350032"
                              "001000110012001300140015001600170019001800340031"
                              "002000210022002300240025002600270032002800330035";
constexpr int32_t kMenuInfo = 12;
constexpr uint8_t kDerbyMode = 5;
constexpr int32_t kGridX = 6, kGridY = 45;
constexpr uint32_t kWhite = 0xFFFF;

StadSelHooks gHooks{};
int32_t gReturnSlot = FESLOT_TEAMSELECT;

void draw(const StadSelState &s, const ShapeRef *pictures, int32_t cellHeight) {
    clearwindow(0);
    FEDRAW_FillRect(16, 194, 288, 16, gFEInterfaceColours.frame2);
    const char *name = STADIUM_Name(s.choice);
    FETEXT_PrintColour(160 - FETEXT_Width(name) / 2, 196, name, kWhite);
    FEDRAW_SetClip(0, 40, 320, 186);
    for (int32_t stadium = 0; stadium < STADIUM_COUNT; ++stadium) {
        const int32_t row = stadium / STADSEL_COLUMNS, column = stadium % STADSEL_COLUMNS;
        const int32_t x = kGridX + column * s.cellWidth + s.groupX;
        const int32_t y = kGridY + row * cellHeight;
        if (stadium == s.choice)
            FEDRAW_FillRect(x - 2, y - 2, s.cellWidth - 2, cellHeight,
                            gFEInterfaceColours.highlight);
        if (STADSEL_Enabled(s, stadium))
            FEDRAW_Shape(pictures[stadium].s, x, y);
        else
            FEDRAW_ShapeFaded(pictures[stadium].s, x, y, 80);
    }
    FEDRAW_SetClip(0, 0, 320, 240);
    // The scroll bar: where the view lies among the columns.
    FEDRAW_FillRect(16, 186, 288, 4, gFEInterfaceColours.frame);
    const int32_t knob = 288 * s.offset / (STADSEL_COLUMNS - STADSEL_VIEW + 1);
    FEDRAW_FillRect(16 + knob, 186, 288 * STADSEL_VIEW / STADSEL_COLUMNS, 4,
                    gFEInterfaceColours.highlight);
    zoneaddrect(0, 80, 640, 360);
}

} // namespace

void STADSEL_SetHooks(const StadSelHooks &hooks) {
    gHooks = hooks;
}

void STADSEL_Screen(int32_t) {
    const int32_t previous = FESCREEN_GetPrevious();
    if (previous != FESLOT_STADIUMINFO) {
        gHiddenStadiums = 0;
        gReturnSlot = previous > 0 ? previous : FESLOT_TEAMSELECT;
    }
    FEART_OpenScreenArchive(kArchive);
    ShapeRef pictures[STADIUM_COUNT] = {};
    FEART_LocateShapes(FEART_LoadFile(FEART_ScreenArchive(), "stadpict.psh"), kTags, pictures);
    const int32_t cellWidth = pictures[0].s ? pictures[0].width / 2 + 6 : 70;
    const int32_t cellHeight = pictures[0].s ? pictures[0].height / 2 + 3 : 45;
    const int32_t network = gMatch.networkGame != 0;
    const int32_t joiner = network && gHooks.hosting && !gHooks.hosting();
    StadSelState s;
    STADSEL_Enter(&s, STADIUM_Checked(GAME_GetStadium(), gMatch.stats.sideTeam[0]), 0, cellWidth,
                  joiner);
    if (gHooks.resetSequence) gHooks.resetSequence();
    FESCREEN_Enter(FEART_ScreenArchive());
    FEMENU_Setup(network ? 4 : 3, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);

    int32_t done = 0, exitCounter = -1, result = 0, leave = STADSEL_NONE;
    while (!done) {
        if (network && gHooks.exchange) STADSEL_FollowHost(&s, gHooks.exchange(s.choice));
        FEPAD_Read(input);
        FEMENU_UpdateModal(input);
        const int32_t word = FEPAD_GetButtons(input);
        if (word && gHooks.feedSequence && gHooks.feedSequence(word, timerticks()) && !s.unlocked) {
            gHiddenStadiums = 1;
            STADSEL_Unlock(&s);
            FE_Sound(FESOUND_ACCEPT);
        }
        FEMENU_Update(input, &result, &exitCounter);
        if (result == kMenuInfo && !STADSEL_InfoAllowed(s)) {
            // No information for a hidden park: the request is dropped.
            FESCREEN_Goto(FESLOT_STADIUMSELECT);
            exitCounter = -1;
        }
        FESCREEN_FadeLevel(input, &done, &exitCounter);
        if (!FEMENU_GetState() && !done && exitCounter == -1 && !FEMENU_IsBusy()) {
            leave = STADSEL_Button(&s, word);
            if (s.lastSound) FE_Sound(s.lastSound);
            if (leave != STADSEL_NONE) {
                // The derby's list passes through this screen; elsewhere it returns.
                if (gGameOptions.gameMode == kDerbyMode)
                    leave == STADSEL_CONFIRM ? FESCREEN_Next() : FESCREEN_Prev();
                else
                    FESCREEN_Goto(gReturnSlot);
                exitCounter = FE_EXITSTEPS;
            }
        }
        FEMENU_RunPendingCommand(FEMENU_PendingCommand());
        STADSEL_Slide(&s, input->elapsed);
        if (s.redraw) {
            draw(s, pictures, cellHeight);
            s.redraw = 0;
        }
        FESCREEN_BeginFrame(input);
        FESCREEN_EndFrame(input);
        waitticks(1);
    }
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
    if (leave != STADSEL_BACK || network) GAME_SetStadium(STADSEL_Leave(s, leave, network));
}
