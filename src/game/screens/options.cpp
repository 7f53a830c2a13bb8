/*
 * Runs a two-page options screen on a private OptionsState, filled from gGameOptions on entry and
 * written back after the modal loop if changed is set. OPTIONS_Input hands each frame's input to
 * the page in view, whose handler alters the state and sets redraw, and the draw handler repaints
 * on that flag. Volumes take a second path: setvolume also writes the game's own field at once.
 * Row numbers tie the parts together, since kRows, the values array, loading and storing share one
 * order. gRemembered outlives a visit, so the way back survives a detour.
 */
#include "game/screens/options.h"

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/frontend/fetext.h"
#include "game/league/options.h"
#include "lib/sys/timer.h"

#include <cstdio>

namespace {

constexpr int32_t kArchive = 4;
// Row i has its text at 44 + 17 * i, while the click area starts two units higher, so each hit
// band also takes in the top of the row's bar.
constexpr int32_t kRowTop = 44, kRowStep = 17;
constexpr int32_t kHitX = 64, kHitWidth = 197, kHitTop = 42;
constexpr int32_t kLabelX = 64, kSoundRows = 5, kDone = 4;
// The colour of a value not chosen: a light grey, which reads on the rows' dark bars (the
// near-black it was did not).
constexpr int32_t kUnselected = 0xC618;
// The highest volume that may still be stepped up, exclusive: 65536 - 2048 + 10 = 63498. A volume
// of 63488 therefore still reaches full, and the slack lets a step end at most 9 above it.
constexpr uint32_t kVolumeCeiling = OPTIONS_FULLVOLUME - OPTIONS_VOLUMESTEP + 10;
// Slots that do not count as the screen to return to.
constexpr int32_t kSkipSlots[2] = {FESLOT_EMPTY, FESLOT_CREDITS};

// One choice of a row and where its word is drawn; a null text is replaced by valuetext.
struct Value {
    const char *text;
    int32_t x;
};
// count says how many of the three values are in use; stepping wraps at it, so the unused null
// entries are not reached.
struct Row {
    const char *label;
    int32_t count;
    Value values[3];
};
// The page row offers the credits and the sound page: a memory-card page would go to the empty
// screen, which names no successor.
const Row kRows[OPTIONS_ROWS] = {
    {"FIELDING AID", 2, {{"OFF", 240}, {"ON", 220}}},
    {"ERRORS", 2, {{"OFF", 240}, {"ON", 220}}},
    {"RADAR GUN", 2, {{"OFF", 240}, {"ON", 220}}},
    {"WIND", 2, {{"OFF", 240}, {"ON", 220}}},
    {"SKY", 3, {{"CLEAR", 145}, {"OVERCAST", 175}, {"RANDOM", 220}}},
    {"TIME OF DAY", 3, {{"AFTERNOON", 135}, {"NIGHT", 188}, {"RANDOM", 220}}},
    {"DH", 3, {{nullptr, 180}, {"ON", 220}, {"OFF", 240}}},
    {"BASERUNNER WINDOW", 2, {{"OFF", 240}, {"ON", 220}}},
    {"", 2, {{"CREDITS", 126}, {"SOUND", 225}}},
};
// The first four follow the order of volumefield and OptionsState::volumes; DONE has to stay at
// kDone, right after them.
const char *const kSoundLabels[kSoundRows] = {"MENU MUSIC VOLUME", "SFX VOLUME", "CROWD VOLUME",
                                              "ANNOUNCER VOLUME", "DONE"};

// The screen that entered the options, kept across the credits and the empty screen.
int32_t gRemembered = 0;

// Maps a sound row to the game's field. Anything but 0 to 2 lands on the speech volume, so callers
// check for a volume row first.
uint32_t *volumefield(int32_t k) {
    switch (k) {
    case 0: return &gGameOptions.musicVolume;
    case 1: return &gGameOptions.effectsVolume;
    case 2: return &gGameOptions.crowdVolume;
    default: return &gGameOptions.speechVolume;
    }
}

// The designated hitter row's first word comes from the label table, as kRows holds a null there.
const char *valuetext(int32_t row, int32_t value) {
    if (row == 6 && value == 0) return FE_Label(FELABEL_CONTINENTALONLY);
    return kRows[row].values[value].text;
}

// Leaves without deciding about the edits: a caller that wants them kept sets changed first. The
// previous screen is replaced before FESCREEN_Back, so that the way back leads to gRemembered and
// not to the credits.
void leave(OptionsState *s, int32_t *exitCounter) {
    (void)s;
    FE_Sound(FESOUND_ACCEPT);
    FE_Sound(FESOUND_BACK);
    if (exitCounter) *exitCounter = FE_EXITSTEPS;
    FESCREEN_SetPrevious(gRemembered);
    FESCREEN_Back();
}

void setvolume(OptionsState *s, int32_t k, uint32_t volume) {
    // An unchanged volume causes neither a sound request nor a repaint, for example when left is
    // pressed at 0.
    if (s->volumes[k] == volume) return;
    s->volumes[k] = volume;
    *volumefield(k) = volume;
    // The music gets a request of its own after the new volume is stored; for the other three,
    // storing is all that is done here.
    if (k == 0) FE_Sound(FESOUND_MUSICVOLUME);
    s->redraw = 1;
}

void mainpage(OptionsState *s, FEInput *input, int32_t *exitCounter) {
    int32_t cx, cy;
    if (FEPAD_TakeClick(input, &cx, &cy)) {
        // Clicks come in at twice the layout's resolution. A click at (200, 150) becomes (100,
        // 75), and (75 - 42) / 17 = 1 picks the ERRORS row.
        const int32_t px = cx / 2, py = cy / 2;
        if (px >= kHitX && px < kHitX + kHitWidth && py >= kHitTop &&
            py < kHitTop + OPTIONS_ROWS * kRowStep) {
            s->row = (py - kHitTop) / kRowStep;
            // A click on a row acts as a press of right, so it steps that row's value and wraps
            // like the pad.
            FEPAD_SetButtons(input, FEBTN_RIGHT);
        }
    }
    // Read after the click, which may have moved the row; taken earlier, the count and the value
    // would belong to the old row.
    const int32_t n = kRows[s->row].count;
    int32_t &value = s->values[s->row];
    switch (FEPAD_GetButtons(input)) {
    case FEBTN_UP:
        // Adding the count less one steps back without a negative remainder: row 0 gives 8 % 9 =
        // 8.
        s->row = (s->row + OPTIONS_ROWS - 1) % OPTIONS_ROWS;
        FE_Sound(FESOUND_ROW);
        break;
    case FEBTN_DOWN:
        s->row = (s->row + 1) % OPTIONS_ROWS;
        FE_Sound(FESOUND_ROW);
        break;
    case FEBTN_LEFT:
        value = (value + n - 1) % n;
        FE_Sound(FESOUND_STEP);
        break;
    case FEBTN_RIGHT:
        value = (value + 1) % n;
        FE_Sound(FESOUND_STEP);
        break;
    case FEBTN_BACK: leave(s, exitCounter); break;
    case FEBTN_ACCEPT:
    case FEBTN_ACCEPT2:
        if (s->row != 8) {
            s->changed = 1;
            leave(s, exitCounter);
        } else if (value == OPTIONS_SOUND) {
            s->page = OPTIONS_SOUNDPAGE;
            s->soundRow = 0;
            FE_Sound(FESOUND_ACCEPT);
        } else {
            // The credits count as accepting: the state is local to this visit and loaded afresh
            // on return, so edits not stored now would be lost.
            s->changed = 1;
            FESCREEN_Goto(FESLOT_CREDITS);
            if (exitCounter) *exitCounter = FE_EXITSTEPS;
            FE_Sound(FESOUND_ACCEPT);
        }
        break;
    // Without a known button nothing changed, so the repaint below is skipped.
    default: return;
    }
    s->redraw = 1;
}

void soundpage(OptionsState *s, FEInput *input) {
    int32_t cx, cy;
    if (FEPAD_TakeClick(input, &cx, &cy)) {
        const int32_t px = cx / 2, py = cy / 2;
        if (px >= kHitX && px < kHitX + kHitWidth && py >= kHitTop &&
            py < kHitTop + kSoundRows * kRowStep) {
            // A click here just moves the cursor, except on DONE; the volume itself is changed
            // with the buttons.
            s->soundRow = (py - kHitTop) / kRowStep;
            s->redraw = 1;
            if (s->soundRow == kDone) {
                s->page = OPTIONS_MAINPAGE;
                FE_Sound(FESOUND_ACCEPT);
                return;
            }
        }
    }
    const int32_t k = s->soundRow;
    const bool volume = k < OPTIONS_VOLUMES;
    switch (FEPAD_GetButtons(input)) {
    case FEBTN_UP:
        s->soundRow = (s->soundRow + kSoundRows - 1) % kSoundRows;
        FE_Sound(FESOUND_ROW);
        break;
    case FEBTN_DOWN:
        s->soundRow = (s->soundRow + 1) % kSoundRows;
        FE_Sound(FESOUND_ROW);
        break;
    case FEBTN_LEFT:
        // The volumes are unsigned, so a step larger than what is left must end at 0 instead of
        // wrapping round: 2048 goes to 0, and so does 1000.
        if (volume)
            setvolume(s, k,
                      s->volumes[k] > OPTIONS_VOLUMESTEP ? s->volumes[k] - OPTIONS_VOLUMESTEP : 0);
        break;
    case FEBTN_RIGHT:
        if (volume && s->volumes[k] < kVolumeCeiling)
            setvolume(s, k, s->volumes[k] + OPTIONS_VOLUMESTEP);
        break;
    case FEBTN_SELECT:
        if (volume) setvolume(s, k, 0);
        break;
    case FEBTN_ACTION:
        if (volume) setvolume(s, k, OPTIONS_FULLVOLUME);
        break;
    case FEBTN_ACCEPT:
    case FEBTN_ACCEPT2:
        // changed is left alone: the volumes are already in the game options, and the main page
        // still decides about the other edits.
        s->page = OPTIONS_MAINPAGE;
        FE_Sound(FESOUND_ACCEPT);
        break;
    case FEBTN_BACK: s->page = OPTIONS_MAINPAGE; break;
    default: return;
    }
    s->redraw = 1;
}

// ---- the screen ------------------------------------------------------------------------------

struct Art {
    ShapeRef arrows[2];
    ShapeRef offBar, onBar;
    ShapeRef backLeft, backRight;
};

void loadart(Art &art) {
    FEART_OpenScreenArchive(kArchive);
    const uint8_t *bank = FEART_LoadFile(FEART_ScreenArchive(), "options.psh");
    FEART_LocateShapes(bank, "arroarro", art.arrows);
    FEART_LocateShapes(bank, "obar", &art.offBar);
    FEART_LocateShapes(bank, "ybar", &art.onBar);
    FEART_LocateShapes(bank, "bacl", &art.backLeft);
    FEART_LocateShapes(bank, "bacr", &art.backRight);
}

// Draws one row's value words.
void drawvalue(int32_t row, int32_t value, int32_t y) {
    const Row &r = kRows[row];
    // On and off rows show both words with the chosen one in colour 2. Rows with three values, and
    // the page row, show just the chosen word.
    if (r.count == 2 && row != 8) {
        for (int32_t v = 0; v < 2; ++v)
            FETEXT_Print(r.values[v].x, y, valuetext(row, v), v == value ? 2 : kUnselected);
        return;
    }
    const char *text = valuetext(row, value);
    // The label's length is not fixed, so it is centred on 190: a width of 40 starts at 180 - 20 +
    // 10 = 170.
    const int32_t x =
        row == 6 && value == 0 ? r.values[0].x - FETEXT_Width(text) / 2 + 10 : r.values[value].x;
    FETEXT_Print(x, y, text, 2);
}

// The page into the middle window, where it stays until it changes.
void draw(const OptionsState &s, const Art &art) {
    FEMENU_BeginDraw();
    const int32_t top = FESCREEN_BandRows() / 2;
    FEDRAW_FillRect(0, top, 320, FESCREEN_MiddleRows() / 2, gFEScreenColours.background);
    const ShapeRef &back = s.page == OPTIONS_MAINPAGE ? art.backLeft : art.backRight;
    // Shape widths are in full-resolution pixels, twice the layout's, so a quarter of the width is
    // half the shape on the page: a width of 400 starts at 60.
    if (back.s) FEDRAW_Shape(back.s, 160 - back.width / 4, top + 2);
    FETEXT_SelectCommonFont(1);
    const int32_t rows = s.page == OPTIONS_MAINPAGE ? OPTIONS_ROWS : kSoundRows;
    const int32_t current = s.page == OPTIONS_MAINPAGE ? s.row : s.soundRow;
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t y = kRowTop + kRowStep * i;
        const ShapeRef &bar = i == current ? art.onBar : art.offBar;
        if (bar.s) FEDRAW_ShapeAlt(bar.s, kHitX - 4, y - 3);
        if (s.page == OPTIONS_MAINPAGE) {
            FETEXT_Print(kLabelX, y, kRows[i].label, i == current ? 2 : 1);
            drawvalue(i, s.values[i], y);
            continue;
        }
        FETEXT_Print(kLabelX, y, kSoundLabels[i], i == current ? 2 : 1);
        if (i >= OPTIONS_VOLUMES) continue;
        // The track and its fill, 90 units for the full volume.
        const int32_t fill = int32_t((uint64_t(s.volumes[i]) * 90) >> 16);
        FEDRAW_FillRect(165, y + 1, 92, 8, 0);
        FEDRAW_FillRect(166, y + 2, fill, 6, gFEScreenColours.highlight);
        char percent[16];
        // Adding 32768 before the shift rounds to the nearest percent: 63488 is 96.9 and shows as
        // 97.
        std::snprintf(percent, sizeof percent, "%u%%",
                      unsigned((uint64_t(s.volumes[i]) * 100 + 32768) >> 16));
        FETEXT_Print(262, y, percent, i == current ? 2 : 1);
    }
    if (art.arrows[0].s && s.page == OPTIONS_MAINPAGE)
        FEDRAW_ShapeAlt(art.arrows[0].s, kHitX - 14, kRowTop + kRowStep * s.row - 1);
    FEMENU_EndDraw();
}

} // namespace

int32_t OPTIONS_ValueCount(int32_t row) {
    return row >= 0 && row < OPTIONS_ROWS ? kRows[row].count : 0;
}

void OPTIONS_Load(OptionsState *s) {
    if (!s) return;
    *s = OptionsState{};
    const GameOptions &o = gGameOptions;
    // Stored flags are reduced to 0 or 1 because the values serve as indices into a row's words.
    s->values[0] = o.fieldingAid ? 1 : 0;
    s->values[1] = o.errors ? 1 : 0;
    s->values[2] = o.radarGun ? 1 : 0;
    s->values[3] = o.wind ? 1 : 0;
    // A setting beyond the three words falls back to the first, which keeps valuetext inside the
    // table.
    s->values[4] = o.skySetting <= 2 ? o.skySetting : 0;
    s->values[5] = o.timeOfDay <= 2 ? o.timeOfDay : 0;
    s->values[6] = OPTIONS_DhRow();
    s->values[7] = o.runnerWindows ? 1 : 0;
    s->values[8] = OPTIONS_CREDITS;
    for (int32_t k = 0; k < OPTIONS_VOLUMES; ++k)
        s->volumes[k] = *volumefield(k);
    s->redraw = 1;
}

void OPTIONS_Store(const OptionsState *s) {
    if (!s) return;
    GameOptions &o = gGameOptions;
    o.fieldingAid = uint8_t(s->values[0]);
    o.radarGun = uint8_t(s->values[2]);
    o.wind = uint8_t(s->values[3]);
    o.errors = uint8_t(s->values[1]);
    OPTIONS_SetDhRow(s->values[6]);
    // The page row's value, entry 8, is not stored, since it is a destination and not an option.
    o.skySetting = uint8_t(s->values[4]);
    o.timeOfDay = uint8_t(s->values[5]);
    o.runnerWindows = uint8_t(s->values[7]);
    for (int32_t k = 0; k < OPTIONS_VOLUMES; ++k)
        *volumefield(k) = s->volumes[k];
}

void OPTIONS_Input(OptionsState *s, FEInput *input, int32_t *exitCounter) {
    if (!s || !input) return;
    if (s->page == OPTIONS_MAINPAGE)
        mainpage(s, input, exitCounter);
    else
        soundpage(s, input);
}

void OPTIONS_Enter(OptionsState *s) {
    const int32_t previous = FESCREEN_GetPrevious();
    // Coming back from the credits keeps the earlier answer; taking the credits as the way back
    // would trap the player between the two screens.
    if (previous != kSkipSlots[0] && previous != kSkipSlots[1]) gRemembered = previous;
    OPTIONS_Load(s);
}

void OPTIONS_Screen(int32_t) {
    OptionsState s;
    OPTIONS_Enter(&s);
    Art art{};
    loadart(art);
    FESCREEN_Enter(FEART_ScreenArchive());
    FEMENU_HideCursor();
    FEMENU_Setup(FESLOT_OPTIONS, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);
    FEModal m{input};
    FEModalHandlers h;
    // The handlers hold s and art by reference, so both have to outlive FESCREEN_RunModal.
    h.input = [&](FEModal &m) {
        if (FEMODAL_TakesInput(m)) OPTIONS_Input(&s, m.input, &m.exitCounter);
    };
    h.draw = [&](FEModal &) {
        // OPTIONS_Load sets redraw, which is what brings up the first picture.
        if (s.redraw) draw(s, art);
        s.redraw = 0;
    };
    FESCREEN_RunModal(m, h);
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
    // A plain back leaves changed at 0, so the edits of the main page are dropped here.
    if (s.changed) OPTIONS_Store(&s);
}
