/*
 * Lets the controllers of one side divide the nine fielding positions, as rules on a plain state
 * with a modal screen around them. Entry deals cursors and decodes the side's flag words into a
 * main pad and a bit set of sharers for each row. While the screen runs, arrivals and departures
 * are applied and each pad's own presses move its cursor or cycle its claim on a row. Leaving
 * encodes the rows back into the same words, so entry and leaving must agree on the row table and
 * the two flag helpers.
 */
#include "game/screens/positions.h"

#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"

// The table swaps rows 0 and 1 and rows 4 and 5 and keeps the rest, so it is its own inverse.
// Entry and leaving both index the words through it.
const int32_t POSITIONS_WORD[POS_ROWS] = {1, 0, 2, 3, 5, 4, 6, 7, 8};

namespace {

// Pad p owns bits 2p and 2p+1 of a word. Pad 3 has 0x0040 as main and 0x0080 as sharer, and pad 7
// takes the top two bits, so eight pads fill the 16 bits exactly.
uint16_t flag1(int32_t p) {
    return uint16_t(1u << (2 * p));
}
uint16_t flag2(int32_t p) {
    return uint16_t(2u << (2 * p));
}

// The same test decides who gets a cursor at entry and who gets one on coming back.
bool maysteer(const PositionsPads &pads, int32_t side, int32_t p) {
    return pads.present[p] && pads.side[p] == side && pads.kind[p] != POS_MANAGER;
}

// A moving pad passes itself as the exception so that its own cursor does not block it; -1 matches
// no pad and so tests them all.
bool held(const PositionsState &s, int32_t row, int32_t except) {
    for (int32_t p = 0; p < POS_PADS; ++p)
        if (p != except && s.cursor[p] == row) return true;
    return false;
}

// With eight pads and nine rows, at least one row is free, so -1 is a formal end rather than a
// case to expect.
int32_t firstfree(const PositionsState &s) {
    for (int32_t row = 0; row < POS_ROWS; ++row)
        if (!held(s, row, -1)) return row;
    return -1;
}

} // namespace

// The cursors have to be dealt before the words are read, because the flags are taken only for
// pads that have a cursor.
void POSITIONS_Enter(PositionsState *s, int32_t side, const PositionsPads &pads,
                     const uint16_t words[POS_ROWS]) {
    *s = PositionsState{};
    s->side = side;
    int32_t next = 0;
    for (int32_t p = 0; p < POS_PADS; ++p) {
        // Presence is recorded for the other side's pads too, since POSITIONS_Presence compares
        // against it to find changes.
        s->present[p] = pads.present[p];
        if (maysteer(pads, side, p) && next < POS_ROWS) s->cursor[p] = next++;
    }
    for (int32_t row = 0; row < POS_ROWS; ++row) {
        const uint16_t w = words[POSITIONS_WORD[row]];
        for (int32_t p = 0; p < POS_PADS; ++p) {
            if (s->cursor[p] < 0) continue;
            // If a word carries flag 1 for several pads, the highest-numbered one wins. As an
            // example, the word 0x0009 gives main pad 0 and share bit 1.
            if (w & flag1(p)) s->main[row] = p;
            if (w & flag2(p)) s->share[row] |= 1u << p;
        }
    }
}

void POSITIONS_PadWord(PositionsState *s, int32_t pad, int32_t word) {
    // A pad of the other side, a manager or an absent pad has no cursor, so its presses end here.
    if (pad < 0 || pad >= POS_PADS || s->cursor[pad] < 0) return;
    int32_t &cursor = s->cursor[pad];
    switch (word) {
    case FEBTN_UP:
    case FEBTN_DOWN: {
        // Stepping by eight modulo nine is one row up without a negative remainder: from row 0 it
        // gives (0 + 8) % 9 = 8.
        const int32_t step = word == FEBTN_UP ? POS_ROWS - 1 : 1;
        // At most seven other cursors stand on the eight other rows, so the search finds a free
        // one before it comes round to the start.
        for (int32_t i = 1, row = (cursor + step) % POS_ROWS; i < POS_ROWS;
             ++i, row = (row + step) % POS_ROWS)
            if (!held(*s, row, pad)) {
                cursor = row;
                break;
            }
        s->lastSound = FESOUND_ROW;
        s->redraw = 1;
        break;
    }
    case FEBTN_ACCEPT2: {
        const uint32_t bit = 1u << pad;
        // Sharing is tested first, which makes the cycle share, main, neither. It also settles a
        // pad that the words marked as both: its next press makes it main alone.
        if (s->share[cursor] & bit) {
            s->share[cursor] &= ~bit;
            // This replaces whichever pad was main before; that pad is not turned into a sharer
            // and has to claim the row again.
            s->main[cursor] = pad;
        } else if (s->main[cursor] == pad) {
            s->main[cursor] = -1;
        } else {
            s->share[cursor] |= bit;
        }
        s->lastSound = FESOUND_ACCEPT;
        s->redraw = 1;
        break;
    }
    default: break;
    }
}

void POSITIONS_Presence(PositionsState *s, const PositionsPads &pads) {
    for (int32_t p = 0; p < POS_PADS; ++p) {
        // The old presence is kept before it is overwritten, so each branch below acts only on the
        // change and not on every call.
        const int32_t was = s->present[p];
        s->present[p] = pads.present[p];
        if (was && !pads.present[p]) {
            // Its claims go together with its cursor, so a pad that comes back starts with no
            // rows.
            for (int32_t row = 0; row < POS_ROWS; ++row) {
                if (s->main[row] == p) s->main[row] = -1;
                s->share[row] &= ~(1u << p);
            }
            s->cursor[p] = -1;
            s->redraw = 1;
        } else if (!was && maysteer(pads, s->side, p) && s->cursor[p] < 0) {
            s->cursor[p] = firstfree(*s);
            s->redraw = 1;
        }
    }
}

void POSITIONS_Leave(const PositionsState &s, uint16_t words[POS_ROWS]) {
    for (int32_t row = 0; row < POS_ROWS; ++row) {
        uint16_t &w = words[POSITIONS_WORD[row]];
        for (int32_t p = 0; p < POS_PADS; ++p) {
            // Flags of pads without a cursor are passed over here; only the main pad's step below
            // can still clear their flag 1.
            if (s.cursor[p] < 0) continue;
            if (s.share[row] & (1u << p))
                w = uint16_t(w | flag2(p));
            else
                w = uint16_t(w & ~flag2(p));
            w = uint16_t(w & ~flag1(p));
        }
        const int32_t m = s.main[row];
        if (m >= 0) {
            // Clearing flag 1 for all eight pads, with or without a cursor, keeps the rule of one
            // main pad a word. For main pad 2 and sharer pad 0 the two pads' bits come to 0x0012.
            for (int32_t p = 0; p < POS_PADS; ++p)
                w = uint16_t(w & ~flag1(p));
            w = uint16_t((w & ~flag2(m)) | flag1(m));
        }
    }
}

// ---- the screen ----------------------------------------------------------------------------

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/fetext.h"
#include "game/frontend/posfield.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "lib/sys/timer.h"

#include <cctype>
#include <cstring>

namespace {

constexpr int32_t kArchive = 19; // zchsepos.big
constexpr uint32_t kWhite = 0xFFFF;
const char *const kRows[POS_ROWS] = {"P", "C", "1B", "2B", "3B", "SS", "LF", "CF", "RF"};
const uint16_t kModeColours[4] = {0xCCC0, 0xA000, 0xDB00, 0x7BFE};
// The emblem tags of teams 0..33.
const char *const kEmblemTags = "0000001000200030031000400050006000700080009001000110012001300140"
                                "0150016001700300018001900200021002200230024002500260027002900280"
                                "03300320";

struct Art {
    ShapeRef field;
    ShapeRef pads[POS_PADS];
    ShapeRef emblem;
    FEFont font{};
    int32_t fontLoaded = 0;
};

void POSITIONS_LoadArt(Art &art, int32_t team) {
    FEART_OpenScreenArchive(kArchive);
    void *archive = FEART_ScreenArchive();
    FEART_LocateShapes(FEART_LoadFile(archive, "field.psh"), "fiel", &art.field);
    FEART_LocateShapes(FEART_LoadFile(archive, "contrlrs.psh"), "00000001000200030004000500060007",
                       art.pads);
    // The tag string holds four characters for each of 34 teams. Any other team number would read
    // outside it, so the emblem then stays empty and the drawing leaves it out.
    if (team >= 0 && team <= 33) {
        char tag[5] = {};
        std::memcpy(tag, kEmblemTags + 4 * team, 4);
        FEART_LocateShapes(FEART_LoadFile(archive, "pos.psh"), tag, &art.emblem);
    }
    art.fontLoaded = FEART_LoadFont(archive, "pos_x.pfn", &art.font);
}

// By the controller's mode, as the choose-controller screen labels it.
uint16_t modecolour(int32_t p) {
    // A mode outside the four colours falls back to a fixed one instead of reading past the table.
    const uint32_t mode = (gMatch.pads[p].deviceWord & PADDEV_MODEMASK) >> PADDEV_MODESHIFT;
    return mode < 4 ? kModeColours[mode] : 0x0400;
}

void readpads(PositionsPads *pads) {
    const FEServices &services = FE_Services();
    for (int32_t p = 0; p < POS_PADS; ++p) {
        pads->side[p] = GAME_GetPadSide(p);
        pads->kind[p] = gMatch.pads[p].controlKind;
        // Without the availability service only pad 0 counts as present.
        pads->present[p] = services.deviceAvailable ? services.deviceAvailable(p) != 0 : p == 0;
    }
}

void draw(const PositionsState &s, const Art &art, int32_t team) {
    FEMENU_BeginDraw();
    if (art.fontLoaded) FETEXT_SelectFont(art.font);
    FEDRAW_FillRect(0, 40, 320, 170, 0);
    if (art.field.s) FEDRAW_Shape(art.field.s, POSFIELD_X, POSFIELD_Y);
    // Between the header and the rows: the emblem centred on (75, 47), the side beside it, the
    // club's name under it.
    if (art.emblem.s)
        FEDRAW_Shape(art.emblem.s, 75 - art.emblem.width / 4, 47 - art.emblem.height / 4);
    FETEXT_PrintColour(10, 44, s.side ? "AWAY" : "HOME", kWhite);
    const char *club = FE_ClubName(team);
    if (club) FETEXT_PrintColour(75 - FETEXT_Width(club) / 2, 55, club, kWhite);
    for (int32_t row = 0; row < POS_ROWS; ++row) {
        const int32_t y = 64 + 16 * row;
        // The box behind the label alone: the controllers' columns of the last rows run on
        // over the field's left side.
        FEDRAW_FillRect(2, y - 1, 18, 14,
                        row % 2 ? gFEInterfaceColours.frame2 : gFEInterfaceColours.frame);
        FETEXT_PrintColour(4, y + 2, kRows[row], kWhite);
        for (int32_t p = 0; p < POS_PADS; ++p) {
            const int32_t x = 22 + 25 * p;
            // Main is tested before sharing, so a pad that is both shows its picture and no X.
            if (s.main[row] == p) {
                if (art.pads[p].s)
                    FEDRAW_Shape(art.pads[p].s, x, y);
                else
                    FEDRAW_FillRect(x, y + 1, 18, 10, modecolour(p));
            } else if (s.share[row] & (1u << p)) {
                FETEXT_PrintColour(x + 6, y + 2, "X", modecolour(p));
            }
        }
    }
    for (int32_t p = 0; p < POS_PADS; ++p) {
        if (s.cursor[p] < 0) continue;
        const int32_t x = POSFIELD_SPOTS[s.cursor[p]][0], y = POSFIELD_SPOTS[s.cursor[p]][1];
        if (art.pads[p].s)
            FEDRAW_Shape(art.pads[p].s, x, y);
        else
            FEDRAW_FillRect(x, y, 12, 8, modecolour(p));
    }
    // The common font again for the frame's own drawing (the menu bar): the screen's font goes
    // with its archive.
    FETEXT_SelectCommonFont(1);
    FEMENU_EndDraw();
}

} // namespace

void POSITIONS_Screen(int32_t slot) {
    const int32_t side = gFrontSetup.words[0] ? 1 : 0;
    const int32_t team = GAME_GetSideTeam(side);
    PositionsPads pads{};
    readpads(&pads);
    // The rules count words from 0, but the side's mask row is used from its entry 1 on, so matrix
    // word w is entry w + 1.
    uint16_t *words = &gMatch.padPositionMask[side][1];
    PositionsState s;
    POSITIONS_Enter(&s, side, pads, words);
    Art art{};
    POSITIONS_LoadArt(art, team);
    if (FE_Services().unlimitButtons) FE_Services().unlimitButtons();
    FESCREEN_Enter(FEART_ScreenArchive());
    FEMENU_Setup(slot, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);
    FEModal m{input};
    FEModalHandlers h;
    h.beforeRead = [&](FEModal &) {
        readpads(&pads);
        POSITIONS_Presence(&s, pads);
    };
    h.input = [&](FEModal &m) {
        if (FEMODAL_TakesInput(m)) {
            // Several pads may press in the same pass; each overwrites the sound, and one sound is
            // played for all of them.
            s.lastSound = 0;
            for (int32_t p = 0; p < POS_PADS; ++p)
                if (s.present[p]) POSITIONS_PadWord(&s, p, input->devices[p].newPress);
            if (s.lastSound) FE_Sound(s.lastSound);
            const int32_t word = FEPAD_GetButtons(input);
            if (word == FEBTN_ACCEPT) {
                FESCREEN_Next();
                FE_Sound(FESOUND_LEAVE);
                m.exitCounter = FE_EXITSTEPS;
            } else if (word == FEBTN_BACK) {
                FESCREEN_Back();
                FE_Sound(FESOUND_LEAVE);
                m.exitCounter = FE_EXITSTEPS;
            }
            if (word) s.redraw = 1;
        }
    };
    h.draw = [&](FEModal &) {
        if (s.redraw) {
            draw(s, art, team);
            s.redraw = 0;
        }
    };
    FESCREEN_RunModal(m, h);
    // The words are written back whether the screen was accepted or left by back; there is no path
    // that drops the changes.
    POSITIONS_Leave(s, words);
    if (FE_Services().limitButtons) FE_Services().limitButtons();
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
}
