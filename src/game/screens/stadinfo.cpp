/*
 * Shows one park's facts and pictures, driven by elapsed ticks. FESTADINFO_Advance moves a
 * StadInfoState through two stages, first the fact lines and then the pictures, and raises redraw
 * when something is finished. Finished items are painted by redraw into a window that keeps them,
 * while the overlay handler draws the item still in motion in each frame. The picture references
 * point into an archive held by the state, so it is freed after the modal loop ends.
 */
#include "game/screens/stadinfo.h"

#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/frontend/fetext.h"
#include "game/frontend/stadiums.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32_t kArchive = 27; // zstadinf.big
constexpr int32_t kFull = 65535;
constexpr int32_t kLines = 10;
constexpr int32_t kRight = 80, kPanelWidth = 84, kPanelHeight = 156, kPanelY = 48;
constexpr uint32_t kGrey = 0x94B2, kWhite = 0xFFFF;
// Indexed like StadInfoState's pictures, so these positions must stay in the order of the tags in
// FESTADINFO_LoadPictures.
constexpr int32_t kPictureX[STADINFO_PICTURES] = {89, 158, 89, 173, 241};
constexpr int32_t kPictureY[STADINFO_PICTURES] = {49, 130, 130, 49, 104};
// Offsets 0 and 1 belong to the two name lines; 2 to 9 are the fact kinds that FESTADINFO_DrawFact
// knows.
constexpr int32_t kRowOffset[kLines] = {8, 18, 37, 54, 69, 84, 99, 114, 129, 144};
constexpr int32_t kStadiumSelectMusic = 3;

const char *const kSurfaces[] = {"NATURAL GRASS", "BLUE GRASS", "ARTIFICAL TURF",
                                 "ARTIFICAL GRASS"};

// Kind must be 0 to 9, as it indexes the table unchecked. Kind 2 gives 44 + 37 = 81.
int32_t factY(int32_t kind) {
    return 44 + kRowOffset[kind];
}

void drawpanel(const StadiumInfo &record) {
    FEDRAW_FillRect(0, kPanelY, kPanelWidth, kPanelHeight, gFEInterfaceColours.frame2);
    FETEXT_PrintColour(kRight - FETEXT_Width(record.name1), kPanelY + kRowOffset[0], record.name1,
                       kGrey);
    if (record.name2[0])
        FETEXT_PrintColour(kRight - FETEXT_Width(record.name2), kPanelY + kRowOffset[1],
                           record.name2, kGrey);
}

// Into the frame's middle window, which keeps what is drawn there shown from frame to frame.
void redraw(const StadInfoState &s, const StadiumInfo &record) {
    FEMENU_BeginDraw();
    clearwindow(0);
    drawpanel(record);
    // Starts at 2 because drawpanel has drawn the names, and stops short of revealed because that
    // line is still being uncovered by the overlay.
    for (int32_t kind = 2; kind < s.revealed && kind < kLines; ++kind)
        FESTADINFO_DrawFact(2, kind, factY(kind), kFull, record);
    for (int32_t i = 0; i < s.shown; ++i)
        FEDRAW_Shape(s.pictures[i].s, kPictureX[i], kPictureY[i]);
    FEMENU_EndDraw();
}

} // namespace

void FESTADINFO_BankName(int32_t stadium, char out[16]) {
    // The second modulo brings negative numbers into 0 to 33: 36 becomes 2 and gives "0020.fsh",
    // and -1 becomes 33 and gives "0330.fsh".
    const int32_t park = ((stadium % 34) + 34) % 34;
    std::snprintf(out, 16, "%04d.fsh", int(park * 10));
}

bool FESTADINFO_LoadPictures(int32_t stadium, StadInfoState *state) {
    // Cleared first, so a failed load leaves empty references instead of old ones.
    for (ShapeRef &p : state->pictures)
        p = ShapeRef{};
    const char *path =
        FE_Services().frontendPath ? FE_Services().frontendPath("zsinf.big") : "zsinf.big";
    state->archive = FEART_LoadBig(path);
    if (!state->archive) return false;
    char bank[16];
    FESTADINFO_BankName(stadium, bank);
    const uint8_t *shapes = FEART_LoadFile(state->archive, bank);
    // The archive stays in the state on this path, so FESTADINFO_FreePictures is still needed
    // after a false result.
    if (!shapes) return false;
    // In the order of the picture positions.
    return FEART_LocateShapes(shapes, "1pic4pic3pic2pic5pic", state->pictures) != 0;
}

void FESTADINFO_FreePictures(StadInfoState *state) {
    // The references point into the archive and are cleared along with it; a second call finds a
    // null archive and releases nothing.
    if (state->archive) purgemem(state->archive);
    state->archive = nullptr;
    for (ShapeRef &p : state->pictures)
        p = ShapeRef{};
}

void FESTADINFO_Advance(StadInfoState *s, int32_t elapsed) {
    if (elapsed < 0) elapsed = 0;
    if (s->revealed < kLines) {
        // Progress runs on across lines; the remainder gives the current line's level and the
        // quotient the finished lines. After 100 ticks progress is 7000: the remainder 447 gives
        // level 4470, and 7000 / 6553 + 2 makes revealed 3.
        s->progress += STADINFO_LINERATE * elapsed;
        s->level = std::min(kFull, (s->progress % STADINFO_LINE) * kFull / STADINFO_LINE);
        const int32_t revealed = std::min(kLines, s->progress / STADINFO_LINE + 2);
        if (revealed != s->revealed) s->redraw = 1;
        s->revealed = revealed;
        // The pictures wait for a later call, even if this step finished the last line.
        return;
    }
    if (s->picturesDone) return;
    // A picture takes 183 ticks at 360 a tick. What goes beyond the full value is dropped, so one
    // call finishes at most one picture, however long the frame was.
    s->picture = std::min(kFull, s->picture + STADINFO_PICTURERATE * elapsed);
    if (s->picture >= kFull) {
        s->picture = 0;
        // The finished picture joins the ones the redraw keeps.
        s->redraw = 1;
        if (++s->shown >= STADINFO_PICTURES) s->picturesDone = 1;
    }
}

void FESTADINFO_DrawFact(uint32_t colour, int32_t kind, int32_t y, int32_t level,
                         const StadiumInfo &record) {
    // The text stands at its final place and only the clip's left edge moves, uncovering it from
    // right to left. Level 0 puts the edge at 80, level 32768 at 80 - 42 = 38, and the full level
    // at 0.
    const int32_t left = level < kFull ? kRight - int32_t(int64_t(level) * kPanelWidth / 65536) : 0;
    FEDRAW_SetClip(left, y, kRight + 1, y + 12);
    char number[16];
    const char *label = nullptr, *value = nullptr;
    switch (kind) {
    case 2: label = "CAPACITY"; break;
    case 3: value = record.capacity; break;
    case 4: label = "SURFACE"; break;
    // A surface number outside the four names shows the first one.
    case 5: value = kSurfaces[record.surface < 4 ? record.surface : 0]; break;
    case 6: label = "FIELD DISTANCES"; break;
    case 7:
    case 8:
    case 9: {
        const uint32_t feet[] = {record.left, record.center, record.right};
        static const char *const names[] = {"left", "center", "right"};
        std::snprintf(number, sizeof number, "%i", int(feet[kind - 7]));
        label = names[kind - 7];
        value = number;
        break;
    }
    default: break;
    }
    if (label && value) {
        // The pair right-aligned at x 80, five units between them.
        const int32_t numberWidth = FETEXT_Width(value);
        const int32_t x = kRight - numberWidth - 5 - FETEXT_Width(label);
        FETEXT_Print(x, y, label, int32_t(colour));
        FETEXT_PrintColour(kRight - numberWidth, y, value, kWhite);
    } else if (label) {
        FETEXT_Print(kRight - FETEXT_Width(label), y, label, int32_t(colour));
    } else if (value) {
        FETEXT_PrintColour(kRight - FETEXT_Width(value), y, value, kWhite);
    }
    // The clip is shared drawing state, so it is opened to the full 320 by 240 again for whatever
    // is drawn next.
    FEDRAW_SetClip(0, 0, 320, 240);
    // The zone is in display pixels, twice the drawing units, so the 12-unit line becomes 24.
    zoneaddrect(2 * left, 2 * y, 2 * (kRight + 1 - left), 24);
}

namespace {

// The park's five pictures, the screen's archive and the common entry; the pointer hidden.
void FESTADINFO_Enter(int32_t stadium, StadInfoState *s) {
    FESTADINFO_LoadPictures(stadium, s);
    FEART_OpenScreenArchive(kArchive);
    FESCREEN_Enter(FEART_ScreenArchive());
    FEMENU_HideCursor();
}

} // namespace

void FESTADINFO_Screen(int32_t) {
    const int32_t stadium = STADIUM_Checked(GAME_GetStadium(), gMatch.stats.sideTeam[0]);
    const StadiumInfo &record = STADIUM_Info(stadium);
    StadInfoState s;
    FESTADINFO_Enter(stadium, &s);
    FEMENU_Setup(FESLOT_STADIUMINFO, 1);
    FE_Sound(FESOUND_MUSICOFF);
    // Each park has its own music number, offset by 8; the select screen's music is started again
    // on leaving.
    FE_Sound(FESOUND_MUSIC, stadium + 8);
    FE_Sound(FESOUND_ENTER);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);

    int32_t before = 0; // the facts revealed before this frame's step
    FEModal m{input};
    FEModalHandlers h;
    h.input = [&](FEModal &m) {
        if (FEMODAL_TakesInput(m)) {
            const int32_t word = FEPAD_GetButtons(input);
            if (word == FEBTN_BACK || word == FEBTN_ACCEPT2 || word == FEBTN_ACCEPT) {
                FESCREEN_Goto(FESLOT_STADIUMSELECT);
                FE_Sound(FESOUND_LEAVE);
                m.exitCounter = FE_EXITSTEPS;
            }
        }
    };
    h.draw = [&](FEModal &) {
        // Taken before the step, so the overlay can see whether a line was finished in this frame.
        before = s.revealed;
        FESTADINFO_Advance(&s, input->elapsed);
        if (s.redraw) {
            redraw(s, record);
            s.redraw = 0;
        }
    };
    h.overlay = [&](FEModal &) {
        if (before < kLines) {
            // When the last line finishes, revealed is 10, past the offsets table, hence the limit
            // of 9 for the position; kind 10 itself draws no text.
            FESTADINFO_DrawFact(2, s.revealed, factY(std::min(s.revealed, kLines - 1)), s.level,
                                record);
            // A line finished in this frame is drawn once more at full level, as its last overlay
            // may have shown only part of it.
            if (s.revealed != before && before >= 2)
                FESTADINFO_DrawFact(2, before, factY(before), kFull, record);
        } else if (!s.picturesDone && s.shown < STADINFO_PICTURES) {
            // Scales the picture's progress to a fade level of 0 to 255; halfway, 32767 gives 127.
            FEDRAW_ShapeFaded(s.pictures[s.shown].s, kPictureX[s.shown], kPictureY[s.shown],
                              255 * s.picture / kFull);
        }
    };
    FESCREEN_RunModal(m, h);
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
    FESTADINFO_FreePictures(&s);
    FE_Sound(FESOUND_MUSICOFF);
    FE_Sound(FESOUND_MUSIC, kStadiumSelectMusic);
}
