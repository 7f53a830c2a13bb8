/*
 * Gives each derby entrant the input device that will control him. The functions in the first half
 * change only a DerbyCtrlState, reading the entry list for who is present, and report sounds and
 * redraws through its fields. DERBYCTRL_Screen runs them as handlers of a modal loop: device
 * presence is refreshed, presses and clicks are applied, then absent devices are dropped before
 * the rows are drawn. When the loop ends, DERBYCTRL_Leave copies the choice into the entry list
 * and the match state.
 */
#include "game/screens/derbyctrl.h"

#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"

// Indexed by device: a row takes the colour of the device that holds its entrant.
const uint16_t DERBYCTRL_ROWCOLOURS[DERBYCTRL_DEVICES] = {0x9CF3, 0x0566, 0xB104, 0x337F,
                                                          0x37FF, 0xC19F, 0xFFA7, 0xFBC0};

namespace {

bool valid(int32_t e) {
    return e >= 0 && e < DERBY_ENTRANTS;
}

// Skips absent entrants and does not wrap: with rows 0 and 2 present, a step down from 0 gives 2,
// and another stays at 2. The step must not be 0.
int32_t nearest(const DerbyEntryList &entries, int32_t from, int32_t step) {
    for (int32_t i = from + step; valid(i); i += step)
        if (entries.present[i]) return i;
    return from;
}

} // namespace

// The cursor starts on the first entrant present, because the other functions act on the row it is
// on.
void DERBYCTRL_Enter(DerbyCtrlState *s, const DerbyEntryList &entries) {
    *s = DerbyCtrlState{};
    for (int32_t i = 0; i < DERBY_ENTRANTS; ++i)
        if (entries.present[i]) {
            s->cursor = i;
            break;
        }
}

// Applies one device's press to the cursor's entrant. Nothing stops a device from holding several
// entrants. A handled word sounds and asks for a redraw even when it changed no assignment; other
// words leave the state alone.
void DERBYCTRL_DeviceWord(DerbyCtrlState *s, const DerbyEntryList &entries, int32_t device,
                          int32_t word) {
    if (device < 0 || device >= DERBYCTRL_DEVICES || !s->present[device] || !valid(s->cursor))
        return;
    int32_t &held = s->controller[s->cursor];
    switch (word) {
    // A toggle open to every device: if device 2 holds the entrant, a press on device 0 frees him
    // and a second one gives him to device 0.
    case FEBTN_ACTION: held = held < 0 ? device : -1; break;
    // Takes the entrant over even when another device holds him.
    case FEBTN_LEFT: held = device; break;
    case FEBTN_RIGHT:
        // Only the holder can let go this way, unlike the toggle above.
        if (held == device) held = -1;
        break;
    case FEBTN_ACCEPT2:
        // Claims the entrant only if he is free, then moves on, so repeated presses assign the
        // entrants one after another down the list.
        if (held < 0) held = device;
        s->cursor = nearest(entries, s->cursor, 1);
        break;
    default: return;
    }
    s->lastSound = FESOUND_ACCEPT;
    s->redraw = 1;
}

// Handles the words that DERBYCTRL_DeviceWord ignores, up, down, accept and back, so a press
// passed to both is acted on once.
int32_t DERBYCTRL_Button(DerbyCtrlState *s, const DerbyEntryList &entries, int32_t word) {
    switch (word) {
    case FEBTN_UP:
    case FEBTN_DOWN:
        s->cursor = nearest(entries, s->cursor, word == FEBTN_UP ? -1 : 1);
        s->lastSound = FESOUND_ROW;
        s->redraw = 1;
        break;
    case FEBTN_ACCEPT:
        // Confirming needs a device for every entrant present; the first one without gives the
        // cancel sound and keeps the screen open.
        for (int32_t i = 0; i < DERBY_ENTRANTS; ++i)
            if (entries.present[i] && s->controller[i] < 0) {
                s->lastSound = FESOUND_CANCEL;
                return DERBYCTRL_NONE;
            }
        s->lastSound = FESOUND_LEAVE;
        return DERBYCTRL_CONFIRM;
    case FEBTN_BACK: return DERBYCTRL_BACK; // the screen sounds it when the list steps back
    default: break;
    }
    return DERBYCTRL_NONE;
}

// The first click on a row only moves the cursor there. A click on the cursor's own row then
// counts as device 0's action press, and does nothing if that device is absent.
void DERBYCTRL_ClickRow(DerbyCtrlState *s, const DerbyEntryList &entries, int32_t row) {
    if (!valid(row) || !entries.present[row]) return;
    if (row == s->cursor) {
        DERBYCTRL_DeviceWord(s, entries, 0, FEBTN_ACTION);
        return;
    }
    s->cursor = row;
    s->lastSound = FESOUND_ACCEPT;
    s->redraw = 1;
}

// After this a controller is either negative or the index of a present device. The drawing relies
// on it when it indexes the row colours and pads.
void DERBYCTRL_DropAbsent(DerbyCtrlState *s) {
    for (int32_t &c : s->controller)
        if (c >= 0 && (c >= DERBYCTRL_DEVICES || !s->present[c])) c = -1;
}

// Everything is cleared first, so going backwards leaves 0 for all entrants and no earlier choice
// survives. The match state receives the same values in both cases.
void DERBYCTRL_Leave(const DerbyCtrlState &s, DerbyEntryList *entries, bool backwards) {
    for (uint8_t &c : entries->controller)
        c = 0;
    if (!backwards)
        for (int32_t i = 0; i < entries->count && i < DERBY_ENTRANTS; ++i)
            // An entrant left without one (the menu bar's way out) keeps device 0.
            if (s.controller[i] >= 0) entries->controller[i] = uint8_t(s.controller[i]);
    for (int32_t i = 0; i < DERBY_ENTRANTS; ++i)
        gMatch.derby.controller[i] = entries->controller[i];
}

// ---- the screen ----------------------------------------------------------------------------

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/fetext.h"
#include "game/frontend/pict.h"
#include "game/league/namefit.h"
#include "game/league/roster.h"
#include "game/league/statrecords.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr int32_t kArchive = 11; // zdbyoptn.big
constexpr int32_t kRowX = 12, kRowY = 58, kRowStep = 14;
constexpr uint32_t kWhite = 0xFFFF;

// The memory has three owners: the pads belong to the screen archive, the logos to logoArchive,
// and each entrant's picture to his bank. Each is released separately when the screen ends.
struct Art {
    ShapeRef pads[DERBYCTRL_DEVICES];
    ShapeRef logos[33];
    void *logoArchive = nullptr;
    // Each entrant's picture, loaded the first time his row holds the cursor.
    void *banks[DERBY_ENTRANTS] = {};
    const shape *pictures[DERBY_ENTRANTS] = {};
    bool tried[DERBY_ENTRANTS] = {};
};

// A player's picture into an empty picture slot: nothing when the slot holds one already.
void DERBYCTRL_LoadPictureAt(void **bank, const shape **picture, int32_t team, int32_t slot) {
    // Loading over a filled slot would lose the pointer needed to free the old bank.
    if (*picture || *bank) return;
    int32_t kind = 0;
    PICT_LoadPlayer(bank, picture, team, slot, &kind);
}

// The entrant's picture, tried once: a player without one is not looked for again.
void DERBYCTRL_LoadPicture(Art &art, const DerbyEntryList &e, int32_t entrant) {
    if (entrant < 0 || entrant >= DERBY_ENTRANTS || !e.present[entrant] || art.tried[entrant])
        return;
    art.tried[entrant] = true;
    DERBYCTRL_LoadPictureAt(&art.banks[entrant], &art.pictures[entrant], e.team[entrant],
                            e.slot[entrant]);
}

void DERBYCTRL_LoadArt(Art &art) {
    FEART_OpenScreenArchive(kArchive);
    FEART_LocateShapes(FEART_LoadFile(FEART_ScreenArchive(), "cntrlr.psh"),
                       "00000001000200030004000500060007", art.pads);
    art.logoArchive = FEART_LoadBig(FE_Services().frontendPath("zlogos.big"));
    const uint8_t *logos = FEART_LoadFile(art.logoArchive, "logos.psh");
    // Teams 0..32 fill all 33 logo places; the drawing checks the same upper limit before it uses
    // one.
    for (int32_t team = 0; team <= 32; ++team)
        FEART_LocateShapes(logos, FE_LogoTag(team), &art.logos[team]);
}

void readpresence(DerbyCtrlState *s) {
    const FEServices &services = FE_Services();
    // Without the service to ask, only device 0 counts as present.
    for (int32_t d = 0; d < DERBYCTRL_DEVICES; ++d)
        s->present[d] = services.deviceAvailable ? services.deviceAvailable(d) != 0 : d == 0;
}

// Paints the whole page again: the entrants' rows on the left, then the picture and on-base figure
// of the one under the cursor.
void draw(const DerbyCtrlState &s, const DerbyEntryList &e, const Art &art) {
    FEMENU_BeginDraw();
    FEDRAW_FillRect(0, 40, 320, 170, 0);
    for (int32_t row = 0; row < DERBY_ENTRANTS; ++row) {
        if (!e.present[row]) continue;
        const int32_t y = kRowY + kRowStep * row;
        const int32_t c = s.controller[row];
        // A free entrant's row alternates between two interface colours by its number: row 3, at y
        // 100, is odd and gets frame2.
        const uint32_t colour = c >= 0    ? DERBYCTRL_ROWCOLOURS[c]
                                : row % 2 ? gFEInterfaceColours.frame2
                                          : gFEInterfaceColours.frame;
        // The white block is larger than the row's own, which is drawn over it next, so a white
        // edge is left to mark the cursor.
        if (row == s.cursor) FEDRAW_FillRect(kRowX - 2, y - 2, 126, 20, 0xFFFF);
        FEDRAW_FillRect(kRowX - 1, y - 1, 122, 16, colour);
        if (c >= 0 && art.pads[c].s) FEDRAW_Shape(art.pads[c].s, kRowX, y);
        char name[32] = {}, fitted[kFitNameSize] = {};
        ROSTER_GetPlayerName(e.team[row], e.slot[row], name);
        // The cast matters: toupper is undefined for the negative values a plain char can hold.
        for (char &ch : name)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        TEXT_FitName(fitted, name, 70);
        FETEXT_PrintColour(kRowX + 22, y + 3, fitted, kWhite);
        if (e.team[row] <= 32 && art.logos[e.team[row]].s)
            FEDRAW_Shape(art.logos[e.team[row]].s, kRowX + 124, y);
    }
    if (e.present[s.cursor]) {
        if (art.pictures[s.cursor]) FEDRAW_Shape(art.pictures[s.cursor], 200, 76);
        const int32_t team = e.team[s.cursor], slot = e.slot[s.cursor];
        BattingStatRecord rec{};
        ROSTER_GetBattingStats(team, slot, &rec, 0);
        auto bat = [&rec](int stat) { return int32_t(STATS_BattingField(rec, stat)); };
        // The last argument is the plate appearances: 150 at bats, 20 walks, 2 hit by pitch and 3
        // sacrifices make 175. The result is a whole number and is printed as one.
        const int32_t obp = STATS_OnBasePct(
            int32_t(STATS_TotalHits(rec)), bat(BAT_WALKS), bat(BAT_HITBYPITCH), 0,
            bat(BAT_ATBATS) + bat(BAT_WALKS) + bat(BAT_HITBYPITCH) + bat(BAT_SACRIFICES));
        char name[32] = {}, line[64];
        ROSTER_GetPlayerName(team, slot, name);
        std::snprintf(line, sizeof line, "%s  OBP %i", name, obp);
        FETEXT_PrintColour(170, 60, line, kWhite);
    }
    FEMENU_EndDraw();
}

} // namespace

void DERBYCTRL_Screen(int32_t) {
    gMatch.derby.outs = DERBY_OUTS;
    DerbyCtrlState s;
    DERBYCTRL_Enter(&s, gDerbyEntries);
    readpresence(&s);
    for (uint8_t &side : STATS_Area()->padSide)
        side = 2; // the derby has no sides
    Art art;
    DERBYCTRL_LoadArt(art);
    FESCREEN_Enter(FEART_ScreenArchive());
    FEMENU_Setup(FESLOT_CONTROLLERS, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);

    int32_t leave = DERBYCTRL_NONE;
    FEModal m{input};
    FEModalHandlers h;
    h.beforeRead = [&](FEModal &) {
        // A picture is loaded only when the cursor first reaches its entrant, and the redraw makes
        // it appear at once.
        if (!art.tried[s.cursor]) {
            DERBYCTRL_LoadPicture(art, gDerbyEntries, s.cursor);
            s.redraw = 1;
        }
        // Read again on every pass, so a device connected or removed while the screen is open is
        // noticed.
        readpresence(&s);
    };
    h.input = [&](FEModal &m) {
        if (FEMODAL_TakesInput(m)) {
            // Cleared first because the handlers below only set it. The last one to do so decides,
            // so one pass plays at most one of these sounds.
            s.lastSound = 0;
            for (int32_t d = 0; d < DERBYCTRL_DEVICES; ++d)
                if (s.present[d])
                    DERBYCTRL_DeviceWord(&s, gDerbyEntries, d, input->devices[d].newPress);
            int32_t x = -1, y = -1;
            if (FEPAD_TakeClick(input, &x, &y))
                for (int32_t row = 0; row < DERBY_ENTRANTS; ++row)
                    if (FEPAD_PointInRect(x, y, kRowX, 60 + kRowStep * row, 118, 12))
                        DERBYCTRL_ClickRow(&s, gDerbyEntries, row);
            const int32_t outcome = DERBYCTRL_Button(&s, gDerbyEntries, FEPAD_GetButtons(input));
            if (s.lastSound) FE_Sound(s.lastSound);
            if (outcome == DERBYCTRL_CONFIRM) {
                FESCREEN_Next();
                leave = outcome;
                m.exitCounter = FE_EXITSTEPS;
            } else if (outcome == DERBYCTRL_BACK) {
                leave = outcome;
                // The exit starts only if there is a previous screen to step to; otherwise the
                // loop goes on.
                if (FESCREEN_Prev()) {
                    FE_Sound(FESOUND_LEAVE);
                    m.exitCounter = FE_EXITSTEPS;
                }
            }
        }
    };
    h.draw = [&](FEModal &) {
        // Must come before the drawing, which uses the controllers as array indices.
        DERBYCTRL_DropAbsent(&s);
        if (s.redraw) {
            draw(s, gDerbyEntries, art);
            s.redraw = 0;
            // For a watcher outside: the cursor's row and each entrant's controller (-1 for
            // none), at every drawing.
            if (plat::frontendtrace() > 0) {
                const plat::TraceLine line;
                std::printf("front end: derby controllers %d", int(s.cursor));
                for (int32_t row = 0; row < DERBY_ENTRANTS; ++row)
                    if (gDerbyEntries.present[row]) std::printf(" %d", int(s.controller[row]));
                std::printf("\n");
            }
        }
    };
    FESCREEN_RunModal(m, h);
    if (art.logoArchive) purgemem(art.logoArchive);
    // The pictures can be freed only now that the modal loop, whose drawing uses them, has ended.
    for (void *&bank : art.banks)
        PICT_Free(&bank);
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
    // Only back discards the choice. If neither accept nor back ended the loop, leave is still
    // DERBYCTRL_NONE and the assignments are kept.
    DERBYCTRL_Leave(s, &gDerbyEntries, leave == DERBYCTRL_BACK);
}
