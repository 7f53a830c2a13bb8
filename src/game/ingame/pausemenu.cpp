/*
 * Runs the in-game pause menu: a chain of pages, linked through each page's previous pointer,
 * steered by one owning pad and the mouse. Each step PAUSE_Update turns pad words and mouse
 * releases into one pressed word, offers it to the help legend and the page's own handler, and
 * lets PAUSE_PageInput act on what is left. PAUSE_Draw paints from the same PAUSE_Layout result
 * that the mouse is tested against, so both agree on the rows. The state they share is gMenu,
 * which PAUSE_Init resets. With no page open the update serves the camera view keys instead, and a
 * pause asked for while the ball is in play waits in openRequest.
 */
#include "game/ingame/pausemenu.h"

#include "game/ingame/overlay.h"
#include "game/ingame/overlayboxes.h"
#include "game/ingame/pausepages.h"
#include "game/ingame/sound.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "game/present/camstate.h"
#include "game/present/camview.h"
#include "game/present/dirtyrect.h"
#include "game/present/gameview.h"
#include "game/present/overlaytext.h"
#include "game/present/replay.h"
#include "game/present/scene.h"
#include "lib/font/text.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/lines.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/mouse.h"
#include "lib/sys/util.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Entries may stay empty: each use below tests the entry first and falls back, for example to
// input word 0, layout 0 or SOUND_Command.
PauseCalls gPauseCalls{};

namespace {

constexpr int kPads = 8;
constexpr uint32_t kOwnerLock = 120;
// The bits that repeat while held. PAUSE_SetRepeatMask can replace the mask, and PAUSE_Open and
// PAUSE_OpenPageFor put this one back.
constexpr uint32_t kMenuRepeat = 0x000F;
constexpr int32_t kFirstRepeat = 15; // the counter passes it on the 16th unchanged step
constexpr int32_t kNextRepeat = 8;   // then on every 9th

// One pad's input over two steps: pressed holds the bits that went down this step plus any
// repeats, and counter counts the steps in which the repeating bits stayed the same.
struct PadWords {
    uint16_t held, pressed, previous;
    uint8_t repeating;
    int32_t counter;
};

// The pointer now and, in the p fields, one step earlier; a release or a movement is found by
// comparing the two.
struct MouseRecord {
    int32_t x, y, buttons;
    int32_t px, py, pbuttons;
};

struct MenuState {
    PausePage *current;
    PadWords pads[kPads];
    // Index into pads of the pad that steers the menu. It must stay below kPads, since it is used
    // unchecked.
    uint8_t owner;
    uint32_t ownerLock;
    // Nonzero while the help legend is up; the rows then get no input.
    uint32_t hold;
    // Set when a pause is asked for with the ball in play; PAUSE_Update retries until PAUSE_Open
    // goes through and clears it.
    uint32_t openRequest;
    // Set while the menu has given way to a replay. It silences PAUSE_Close, blocks the camera
    // keys and makes the next PAUSE_Open return from the replay to savedView.
    uint32_t replayStarted;
    int32_t savedView;
    uint32_t repeatMask;
    // Raised when a page opens and lowered at the end of PAUSE_Update; until then PAUSE_Draw
    // highlights no row.
    uint8_t changed;
    char prompt[40];
    MouseRecord mouse;
};
MenuState gMenu{};

const char kPromptKeys[] = "Press Escape to Resume Game";
const char kPromptPad[] = "Press Start to Resume Game";

// Colours of the page box.
constexpr uint32_t kFrame = 0x000000;
constexpr uint32_t kStripes[2] = {0x0C1E7E, 0x2F46BE};
constexpr uint32_t kSelected = 0x869DFF;
constexpr uint32_t kSliderA[2] = {0xB52001, 0xDA4F18};
constexpr uint32_t kSliderB[2] = {0xBD9018, 0xE5BC4E};
// The selected row's text is black: white did not read on its light blue (2.5:1).
constexpr uint32_t kText = 0xFFFFFF, kTitleText = 0xFFD040, kSelectedText = 0x000000;

int32_t OwnIndex(int32_t pad) {
    return gPauseCalls.ownIndex ? gPauseCalls.ownIndex(pad) : 1;
}
int32_t Layout(int32_t pad) {
    return gPauseCalls.deviceLayout ? gPauseCalls.deviceLayout(pad) : 0;
}
uint16_t InputWord(int32_t pad) {
    return gPauseCalls.inputWord ? gPauseCalls.inputWord(pad) : 0;
}

bool Selectable(const PauseItem &item) {
    return !(item.flags & PAUSEITEM_DISABLED) && item.kind != PAUSEITEM_TEXT;
}
bool Shown(const PauseItem &item) {
    return !(item.flags & PAUSEITEM_DISABLED);
}
// An item acts as its kind only without a flag.
bool Is(const PauseItem &item, uint8_t kind) {
    return item.flags == 0 && item.kind == kind;
}

// Answers 0 when no row can be selected. That row then gets neither a highlight nor an action,
// because PAUSE_Draw tests Selectable and PAUSE_PageInput tests Is.
int32_t FirstSelectable(const PausePage &page) {
    for (int32_t i = 0; i < page.itemCount; ++i)
        if (Selectable(page.items[i])) return i;
    return 0;
}

// Walks round the page, skipping rows that cannot be selected. Adding n keeps the remainder from
// going negative: with 4 items, moving up from 0 gives (0 - 1 + 4) % 4 = 3. After n tries without
// a hit the selection stays as it was.
void MoveSelection(PausePage &page, int32_t direction) {
    const int32_t n = page.itemCount;
    if (n <= 0) return;
    int32_t i = page.selected;
    for (int32_t k = 0; k < n; ++k) {
        i = (i + direction + n) % n;
        if (Selectable(page.items[i])) {
            page.selected = uint8_t(i);
            return;
        }
    }
}

// A choice's index from its word: the first value that matches (kept when none does), or the
// word itself without a table (kept when it names no choice).
void SyncChoice(PauseItem &item) {
    if (!item.value) return;
    const uint32_t v = *item.value;
    if (item.choiceValues) {
        for (int32_t i = 0; i < item.choiceCount; ++i)
            if (item.choiceValues[i] == v) {
                item.choiceIndex = i;
                return;
            }
    } else if (v < item.choiceCount) {
        item.choiceIndex = int32_t(v);
    }
}

// Wraps at both ends and writes the new choice back at once, as its table value or, without a
// table, as the index itself. The direction is 1 or -1, as one wrap covers a single step only.
void StepChoice(PauseItem &item, int32_t direction) {
    const int32_t n = item.choiceCount;
    if (n <= 0) return;
    int32_t i = item.choiceIndex + direction;
    if (i >= n) i = 0;
    if (i < 0) i = n - 1;
    item.choiceIndex = i;
    if (item.value) *item.value = item.choiceValues ? item.choiceValues[i] : uint32_t(i);
}

// Two sliders can share one word, each in a signed 16-bit half. The cast restores the sign: from
// 0x0005FFFF the low half reads -1 and the high half 5.
int32_t SliderValue(const PauseSlider &s) {
    const uint32_t w = s.value ? *s.value : 0;
    if (s.placement & PAUSESLIDER_LOW16) return int16_t(w & 0xFFFF);
    if (s.placement & PAUSESLIDER_HIGH16) return int16_t(w >> 16);
    return int32_t(w);
}

// Clamps first, then replaces only the slider's own half of a shared word, leaving the neighbour's
// half intact. The minimum must not exceed the maximum, which std::clamp requires.
void SetSliderValue(PauseSlider &s, int32_t v) {
    if (!s.value) return;
    v = std::clamp(v, s.minimum, s.maximum);
    uint32_t &w = *s.value;
    if (s.placement & PAUSESLIDER_LOW16)
        w = (w & 0xFFFF0000u) | (uint32_t(v) & 0xFFFF);
    else if (s.placement & PAUSESLIDER_HIGH16)
        w = (w & 0xFFFFu) | (uint32_t(v) << 16);
    else
        w = uint32_t(v);
}

void ClearPads() {
    for (PadWords &p : gMenu.pads)
        p = PadWords{};
}

// The last pad with input, a pad playing for a side before one that does not.
void TakeInput(int32_t &held, int32_t &pressed) {
    // The owner is chosen anew only when the lock is zero. With pads 2 and 5 both held and only
    // pad 2 playing for a side, pad 2 wins; if both play, the later one, 5, does. With no input
    // the old owner stays.
    if (!gMenu.ownerLock) {
        int32_t found = -1;
        bool foundPlays = false;
        for (int32_t k = 0; k < kPads; ++k) {
            if (!gMenu.pads[k].held) continue;
            const bool plays = GAME_GetPadSide(k) != PADSIDE_NONE;
            if (plays || !foundPlays) {
                found = k;
                foundPlays = plays;
            }
        }
        if (found >= 0) {
            gMenu.owner = uint8_t(found);
            gMenu.ownerLock = kOwnerLock;
        }
    }
    held = gMenu.pads[gMenu.owner].held;
    pressed = gMenu.pads[gMenu.owner].pressed;
}

void ReadMouse() {
    MouseRecord &m = gMenu.mouse;
    m.px = m.x;
    m.py = m.y;
    m.pbuttons = m.buttons;
    getmouse(&m.buttons, &m.x, &m.y);
}

// Pointer moves select the row under it; released buttons add to the pressed word.
int32_t MouseInput(PausePage &page, const PauseBox &box) {
    if (gMatch.networkGame) return 0;
    const MouseRecord &m = gMenu.mouse;
    // A click counts on release: bits set last step and clear now.
    const int32_t released = m.pbuttons & ~m.buttons;
    const bool inside =
        m.x >= box.x && m.x < box.x + box.width && m.y >= box.y && m.y < box.y + box.height;
    // Outside the box, button bit 1 goes back one page and bit 2 closes the whole menu.
    if (!inside) {
        if (released & 1) return PAUSEKEY_DELETE;
        if (released & 2) return PAUSEKEY_ESCAPE;
        return 0;
    }
    if (box.rowHeight <= 0) return 0;
    // The 2 is the frame above the first row. Division truncates towards zero, so the top frame
    // still counts as row 0 (-2 / 18 = 0), while the bottom frame gives a row past the last and so
    // no item.
    const int32_t item = PAUSE_ItemOfRow(page, (m.y - box.y - 2) / box.rowHeight);
    if (item < 0 || !Selectable(page.items[item])) return 0;
    // Only movement selects, so a resting pointer does not undo a selection made with the keys. A
    // click on a row that is not the selected one is ignored below for the same reason.
    if (m.x != m.px || m.y != m.py) page.selected = uint8_t(item);
    if (!released || item != page.selected) return 0;
    const PauseItem &it = page.items[item];
    if (it.kind == PAUSEITEM_SUBPAGE || it.kind == PAUSEITEM_ACTION) return PAUSEKEY_ENTER;
    // On sliders and choices, bit 1 steps back and bit 2 forward.
    if (released & 1) return PAUSEKEY_LEFT;
    if (released & 2) return PAUSEKEY_RIGHT;
    return 0;
}

void Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb) {
    if (w > 0 && h > 0) fillrect(x, y, w, h, rgbtopixel(rgb));
}

// The background is what the glyphs' edges blend into: the row's colour.
void TextColour(uint32_t rgb, uint32_t background) {
    DISPLAY_SetTextColours(int32_t(rgbtopixel(rgb)), int32_t(rgbtopixel(background)));
}

void SliderText(const PauseSlider &s, char *text, size_t size) {
    const int32_t v = SliderValue(s);
    const char sign = v < 0 ? '-' : ' ';
    // The negation is done in 64 bits because the lowest int32_t value has no positive counterpart
    // in 32.
    const uint32_t a = uint32_t(v < 0 ? -int64_t(v) : v);
    switch (s.format) {
    case PAUSESLIDER_FIXED16:
        std::snprintf(text, size, "%c%u.%05u", sign, a >> 16, (a & 0xFFFF) * 100000u >> 16);
        break;
    case PAUSESLIDER_FIXED4:
        // Four fraction bits shown as two decimals: -24 gives 24 >> 4 = 1 and 8 * 100 >> 4 = 50,
        // so "-1.50".
        std::snprintf(text, size, "%c%u.%02u", sign, a >> 4, (a & 0xF) * 100u >> 4);
        break;
    case PAUSESLIDER_PERCENT: {
        // A 16.16 fraction shown as a percentage: 0x8000 times 100 is 3276800, and shifting by 16
        // leaves 50. The product can pass 32 bits, hence the wider type.
        const uint64_t p = uint64_t(a) * 100;
        std::snprintf(text, size, "%c%u.%05u%%", sign, uint32_t(p >> 16),
                      uint32_t((p & 0xFFFF) * 100000u >> 16));
        break;
    }
    default: std::snprintf(text, size, "%6d", v); break;
    }
}

// Draws the value as 16 blocks, coloured up to its share of the range: 50 in 0 to 100 fills 50 *
// 16 / 100 = 8. An empty range fills none. Each block is one pixel narrower than its segment,
// which leaves the gaps.
void DrawSlider(const PauseSlider &s, int32_t x, int32_t y, int32_t width, int32_t height) {
    constexpr int32_t kSegments = 16;
    const int32_t range = s.maximum - s.minimum;
    const int32_t filled =
        range > 0 ? int32_t(int64_t(SliderValue(s) - s.minimum) * kSegments / range) : 0;
    const int32_t segment = std::max(1, width / kSegments);
    for (int32_t k = 0; k < kSegments; ++k) {
        const uint32_t *colours = k < filled ? kSliderB : kSliderA;
        Fill(x + k * segment, y + height / 4, segment - 1, height / 2, colours[k & 1]);
    }
}

void DrawLineScore(int32_t top, double sx, double sy) {
    const OverlayLineScore &ls = OVERLAY_LineScore();
    const int32_t cell = int32_t(24 * sx), row = int32_t(16 * sy);
    // The two extra cells on the left hold the team names.
    const int32_t width = cell * (kLineScoreColumns + 2);
    const int32_t x0 = (int32_t(gScreenWidth) - width) / 2;
    Fill(x0 - 2, top - 2, width + 4, row * 3 + 4, kFrame);
    for (int32_t r = 0; r < 3; ++r)
        Fill(x0, top + r * row, width, row, kStripes[r & 1]);
    TextColour(kText, kStripes[0]);
    for (int32_t c = 0; c < kLineScoreColumns; ++c) {
        const int32_t x = x0 + (c + 2) * cell;
        DISPLAY_TextCentred(ls.labels[c], x + cell / 2, top);
        for (int32_t side = 0; side < 2; ++side) {
            char text[16] = "";
            // Index 1 of values belongs to the AWAY row, which is drawn first, hence 1 - side. A
            // negative value leaves its cell blank.
            const int32_t v = ls.values[1 - side][c];
            if (v >= 0) std::snprintf(text, sizeof text, "%d", v);
            DISPLAY_TextCentred(text, x + cell / 2, top + (side + 1) * row);
        }
    }
    DISPLAY_Text("AWAY", x0 + 4, top + row);
    DISPLAY_Text("HOME", x0 + 4, top + 2 * row);
    DISPLAY_DirtyRectAdd(x0 - 2, top - 2, width + 4, row * 3 + 4);
}

void DrawLegend(const PauseLegend &legend, double sx, int32_t rowHeight) {
    const int32_t width = int32_t(280 * sx) + 4;
    const int32_t height = int32_t(legend.rowCount) * rowHeight + 4;
    const int32_t x = (int32_t(gScreenWidth) - width) / 2;
    const int32_t y = (int32_t(gScreenHeight) - height) / 2;
    Fill(x, y, width, height, kFrame);
    const int32_t layout = Layout(gMenu.owner);
    TextColour(kText, kStripes[0]);
    for (uint32_t r = 0; r < legend.rowCount; ++r) {
        const PauseLegendRow &row = legend.rows[r];
        const int32_t ry = y + 2 + int32_t(r) * rowHeight;
        Fill(x + 2, ry, width - 4, rowHeight, kStripes[r & 1]);
        // Layout 0 shows the key text, other layouts below 4 the key2 text, and 4 upwards the pad
        // text.
        const char *key = layout == 0 ? row.key : layout < 4 ? row.key2 : row.pad;
        DISPLAY_Text(key ? key : "", x + 12, ry + 2);
        DISPLAY_TextRight(row.action ? row.action : "", x + width - 5, ry + 2);
    }
    DISPLAY_DirtyRectAdd(x, y, width, height);
}

void DrawHint(int32_t rowHeight) {
    const char *text = Layout(gMenu.owner) == 4 ? "Blue - Help" : "Tab - Help";
    const int32_t width = DISPLAY_TextWidth(text) + 10;
    const int32_t x = (int32_t(gScreenWidth) - width) / 2;
    const int32_t y = int32_t(gScreenHeight) - 5 - rowHeight;
    Fill(x - 1, y - 1, width + 2, rowHeight + 2, kFrame);
    Fill(x, y, width, rowHeight, kStripes[1]);
    TextColour(kText, kStripes[1]);
    DISPLAY_Text(text, x + 5, y + 2);
    DISPLAY_DirtyRectAdd(x - 1, y - 1, width + 2, rowHeight + 2);
}

// Draws a triangle whose white rows widen by one pixel every second line, each closed by a black
// pixel on the right. The last row reaches x + 5 and y + 9, inside the 8 by 11 rectangle marked
// dirty.
void DrawPointer() {
    const MouseRecord &m = gMenu.mouse;
    if (gMatch.networkGame) return;
    const uint32_t white = rgbtopixel(0xFFFFFF), black = rgbtopixel(0x000000);
    for (int32_t i = 0; i < 10; ++i) {
        drawline(m.x, m.y + i, m.x + i / 2, m.y + i, white);
        drawline(m.x + i / 2 + 1, m.y + i, m.x + i / 2 + 1, m.y + i, black);
    }
    DISPLAY_DirtyRectAdd(m.x, m.y, 8, 11);
}

} // namespace

void PAUSE_Fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb) {
    Fill(x, y, w, h, rgb);
}
void PAUSE_TextColour(uint32_t rgb, uint32_t background) {
    TextColour(rgb, background);
}
// A pad on neither side answers 0, so callers can use the result as a side index.
int32_t PAUSE_OwnerSide() {
    const int32_t side = GAME_GetPadSide(gMenu.owner);
    return side == 1 ? 1 : 0;
}

// Opens a given page directly, without the tests PAUSE_Open makes for sides, demo games or a ball
// in play. An owner out of range becomes pad 0.
void PAUSE_OpenPageFor(PausePage *page, int32_t owner) {
    if (!page) return;
    PAUSE_OpenPage(page);
    for (int32_t k = 0; k < kPads; ++k)
        gMenu.pads[k].previous = InputWord(k);
    gMenu.owner = uint8_t(owner >= 0 && owner < kPads ? owner : 0);
    gMenu.ownerLock = kOwnerLock;
    gMenu.repeatMask = kMenuRepeat;
    gMatch.paused = 1;
}

void PAUSE_Sound(int32_t code) {
    if (gPauseCalls.sound)
        gPauseCalls.sound(code);
    else
        SOUND_Command(code);
}

void PAUSE_Init() {
    // Clearing the state first drops any open page before the pages are set up again.
    gMenu = MenuState{};
    PAUSE_InitPages();
    std::snprintf(gMenu.prompt, sizeof gMenu.prompt, "%s", kPromptKeys);
}

const char *PAUSE_Prompt() {
    return gMenu.prompt;
}

void PAUSE_ReadPads() {
    // A network game's input frame covers two steps, and its second reads the frame's words
    // again: no press, and no count towards the repeat, which would otherwise run twice as
    // fast as the words come (one Up moved the menu several rows).
    const bool again = gPauseCalls.inputRepeated && gPauseCalls.inputRepeated();
    for (int32_t k = 0; k < kPads; ++k) {
        PadWords &p = gMenu.pads[k];
        p.held = InputWord(k);
        // A word that did change is still processed, so a real press is not lost on a repeated
        // frame.
        if (again && p.held == p.previous) {
            p.pressed = 0;
            continue;
        }
        // Bits that changed and are now set: previous 0011 and held 0110 give 0101 & 0110 = 0100.
        p.pressed = uint16_t((p.previous ^ p.held) & p.held);
        if ((p.previous & gMenu.repeatMask) == (p.held & gMenu.repeatMask)) {
            ++p.counter;
        } else {
            p.repeating = 0;
            p.counter = 0;
        }
        // A bit pressed at step 0 and kept down reports again at steps 16, 25, 34 and so on. The
        // counter also runs with nothing held, but then there are no bits to add; a change in the
        // masked bits starts it afresh.
        if (p.counter > (p.repeating ? kNextRepeat : kFirstRepeat)) {
            p.counter = 0;
            p.repeating = 1;
            p.pressed = uint16_t(p.pressed | (p.held & gMenu.repeatMask));
        }
        p.previous = p.held;
    }
}

// Asks for the menu on behalf of a pad, or with -1 as the retry of a waiting request. The retry
// skips the pad tests and keeps the owner stored when the request was made.
void PAUSE_Open(int32_t pad) {
    INGAME_Record().pauseOpenedBy = pad;
    if (pad != -1) {
        if (pad < 0 || pad >= kPads) return;
        // During a network game's replay only the owner may bring the menu back.
        if (gMatch.networkGame && gMatch.replayState && pad != gMenu.owner) return;
        if (gMenu.current) return;
        // In a local game a pad without a side may pause only when no pad has one.
        if (!gMatch.networkGame && gMatch.playMode == PLAYMODE_GAME &&
            GAME_GetPadSide(pad) == PADSIDE_NONE) {
            for (int32_t k = 0; k < kPads; ++k)
                if (GAME_GetPadSide(k) != PADSIDE_NONE) return;
        }
        gMenu.owner = uint8_t(pad);
    }
    if (gMatch.demoGame) return;
    // The menu does not open over a live ball; the owner is already stored, so the request can
    // wait for the play to end.
    if (gMatch.ballInPlay) {
        gMenu.openRequest = 1;
        return;
    }
    // Coming back from a replay is a return to the same pause, so the opening sound and the line
    // score's preparation are skipped.
    if (!gMenu.replayStarted) {
        PAUSE_Sound(PAUSESOUND_OPEN);
        OVERLAY_PrepareLineScore();
    }
    CROWD_UpdateNoise(1);
    gMenu.ownerLock = kOwnerLock;
    gMenu.openRequest = 0;
    gMatch.paused = 1;
    if (gMenu.replayStarted) {
        gMenu.replayStarted = 0;
        PAUSE_Sound(PAUSESOUND_ACCEPT);
        gMenu.hold = 0;
        CAM_SelectView(gMenu.savedView);
        REPLAY_Leave();
    }
    gMenu.repeatMask = kMenuRepeat;
    if (gMenu.current) {
        gMenu.changed = 1;
        return;
    }
    PAUSE_HideItems();
    std::snprintf(gMenu.prompt, sizeof gMenu.prompt, "%s",
                  Layout(gMenu.owner) == 0 ? kPromptKeys : kPromptPad);
    PAUSE_OpenPage(&PAUSE_MainPage());
    // As in PAUSE_OpenPageFor, the button that opened the menu must not act on its first row.
    for (int32_t k = 0; k < kPads; ++k)
        gMenu.pads[k].previous = InputWord(k);
    gMenu.changed = 1;
}

// Puts the page on top of the current one and brings its choices into line with the words they
// stand for. The page must not already be in the chain: its previous link would be overwritten and
// PAUSE_ClosePage could loop without reaching the end.
void PAUSE_OpenPage(PausePage *page) {
    if (!page) return;
    page->previous = gMenu.current;
    gMenu.current = page;
    page->selected = uint8_t(FirstSelectable(*page));
    for (int32_t i = 0; i < page->itemCount; ++i)
        if (Is(page->items[i], PAUSEITEM_CHOICE)) SyncChoice(page->items[i]);
    gMenu.changed = 1;
}

// Goes back one page and returns it, with its selected row as it was left; closing the last page
// closes the menu and returns null.
PausePage *PAUSE_ClosePage() {
    gMenu.hold = 0;
    if (!gMenu.current) return nullptr;
    gMenu.current = gMenu.current->previous;
    if (!gMenu.current) PAUSE_Close();
    return gMenu.current;
}

// Drops the whole chain at once and lets the game run. An abandoned game or a started replay gets
// no crowd change and no closing sound, so endCode or replayStarted has to be set before this
// call.
void PAUSE_Close() {
    gMenu.current = nullptr;
    gMenu.hold = 0;
    if (gMatch.endCode != ENDCODE_ABANDONED && !gMenu.replayStarted) {
        CROWD_UpdateNoise(2);
        PAUSE_Sound(PAUSESOUND_CLOSE);
    }
    // Also wipes this step's pressed words, so code that asks for them later in the step does not
    // see the key that closed the menu.
    ClearPads();
    gMatch.paused = 0;
}

int32_t PAUSE_IsOpen() {
    return gMenu.current ? 1 : 0;
}
PausePage *PAUSE_CurrentPage() {
    return gMenu.current;
}
void PAUSE_EnableItem(PausePage *page, int32_t item) {
    PAUSEPAGE_SetEnabled(page, item, true);
}
void PAUSE_DisableItem(PausePage *page, int32_t item) {
    PAUSEPAGE_SetEnabled(page, item, false);
}
int32_t PAUSE_GetOwnerPad() {
    return gMenu.owner;
}
int32_t PAUSE_OwnerHeld() {
    return gMenu.pads[gMenu.owner].held;
}
int32_t PAUSE_OwnerPressed() {
    return gMenu.pads[gMenu.owner].pressed;
}
// Gives the buttons released this step and whether the pointer moved. With no page open it returns
// 0 and leaves out untouched.
int32_t PAUSE_Mouse(PauseMouse *out) {
    if (!out || !gMenu.current) return 0;
    const MouseRecord &m = gMenu.mouse;
    *out = PauseMouse{m.x, m.y, m.pbuttons & ~m.buttons, m.x != m.px || m.y != m.py};
    return 1;
}

int32_t PAUSE_PadPressed(int32_t pad) {
    return pad >= 0 && pad < kPads ? gMenu.pads[pad].pressed : 0;
}
int32_t PAUSE_IsHeld() {
    return int32_t(gMenu.hold);
}
void PAUSE_ToggleHold() {
    gMenu.hold = gMenu.hold ? 0 : 1;
}
int32_t PAUSE_OwnerCanSelect() {
    return OwnIndex(gMenu.owner) ? 1 : 0;
}
void PAUSE_QuitGame() {
    // Set before closing, because PAUSE_Close reads it to stay silent.
    gMatch.endCode = ENDCODE_ABANDONED;
    PAUSE_Close();
}
// Call this before closing the menu for a replay; PAUSE_Close and the next PAUSE_Open both depend
// on the mark.
void PAUSE_MarkReplayStarted(int32_t savedView) {
    gMenu.replayStarted = 1;
    gMenu.savedView = savedView;
}
void PAUSE_SetRepeatMask(uint32_t mask) {
    gMenu.repeatMask = mask;
}

void PAUSE_PageInput(int32_t pressed, int32_t held) {
    PausePage *page = gMenu.current;
    // Exactly one bit must be set: 0100 & 0011 is 0 and passes, 0110 & 0101 is 0100 and is
    // dropped. Two keys in one step, or a key and a different mouse action, therefore do nothing.
    if (!page || pressed == 0 || (pressed & (pressed - 1))) return;
    PauseItem *item = page->itemCount ? &page->items[page->selected] : nullptr;
    const bool coarse = held & (PAUSEKEY_COARSE1 | PAUSEKEY_COARSE2);
    switch (pressed) {
    case PAUSEKEY_UP:
        PAUSE_Sound(PAUSESOUND_MOVE);
        MoveSelection(*page, -1);
        return;
    case PAUSEKEY_DOWN:
        PAUSE_Sound(PAUSESOUND_MOVE);
        MoveSelection(*page, 1);
        return;
    case PAUSEKEY_ESCAPE:
        PAUSE_Sound(PAUSESOUND_ACCEPT);
        PAUSE_Close();
        return;
    case PAUSEKEY_DELETE:
        PAUSE_Sound(PAUSESOUND_ACCEPT);
        PAUSE_ClosePage();
        return;
    default: break;
    }
    if (!item) return;
    // Tab activates a row only on pages without a legend, since elsewhere it calls up the help.
    // Ctrl works on subpages and actions but leaves sliders and choices alone.
    const bool activate = pressed == PAUSEKEY_ENTER || pressed == PAUSEKEY_ALT ||
                          (pressed == PAUSEKEY_TAB && !page->legend);
    if (activate || pressed == PAUSEKEY_CTRL) {
        if (Is(*item, PAUSEITEM_SUBPAGE)) {
            PAUSE_Sound(PAUSESOUND_ACCEPT);
            PAUSE_OpenPage(item->page);
        } else if (Is(*item, PAUSEITEM_ACTION)) {
            PAUSE_Sound(PAUSESOUND_ACCEPT);
            if (item->action) item->action();
        } else if (activate && Is(*item, PAUSEITEM_SLIDER) && item->slider) {
            PAUSE_Sound(PAUSESOUND_MOVE);
            PauseSlider &s = *item->slider;
            // Enter jumps to the minimum, Tab to the middle and Alt to the maximum; for 0 to 100
            // that is 0, 50 and 100.
            SetSliderValue(s, pressed == PAUSEKEY_ENTER ? s.minimum
                              : pressed == PAUSEKEY_TAB ? (s.minimum + s.maximum) / 2
                                                        : s.maximum);
        } else if (activate && Is(*item, PAUSEITEM_CHOICE)) {
            PAUSE_Sound(PAUSESOUND_MOVE);
            StepChoice(*item, 1);
        }
        return;
    }
    if (pressed == PAUSEKEY_RIGHT || pressed == PAUSEKEY_LEFT) {
        const int32_t direction = pressed == PAUSEKEY_RIGHT ? 1 : -1;
        if (Is(*item, PAUSEITEM_SLIDER) && item->slider) {
            PAUSE_Sound(PAUSESOUND_MOVE);
            PauseSlider &s = *item->slider;
            // May step past an end of the range; SetSliderValue clamps it.
            SetSliderValue(s, SliderValue(s) + direction * (coarse ? s.coarseStep : s.fineStep));
        } else if (Is(*item, PAUSEITEM_CHOICE)) {
            PAUSE_Sound(PAUSESOUND_MOVE);
            StepChoice(*item, direction);
        }
    }
}

// Lets the side that the current view belongs to change its camera: the batting side for class 0,
// the other side for class 1. Nothing happens in other classes, during a blend or while a replay
// is marked as started.
void PAUSE_CameraKeys() {
    if (gMenu.replayStarted) return;
    const int32_t viewClass = CAM_ViewClass();
    if (viewClass > 1 || CAM_GetBlendProgress() != -1) return;
    const int32_t side = viewClass == 0 ? gMatch.battingSideNo : 1 - gMatch.battingSideNo;
    bool sideHasPad = false;
    for (int32_t k = 0; k < kPads; ++k)
        if (GAME_GetPadSide(k) == side) sideHasPad = true;
    const bool practice = gMatch.playMode != PLAYMODE_GAME;
    for (int32_t k = 0; k < kPads; ++k) {
        const int32_t padSide = GAME_GetPadSide(k);
        if (padSide == PADSIDE_NONE) continue;
        if (practice && k != (gMatch.practice.pad & 0xF)) continue;
        if (!gPauseCalls.cameraAction || !gPauseCalls.cameraAction(k)) continue;
        // A pad of the other side may change the view only when the view's own side has no pad.
        if (padSide != side && sideHasPad) continue;
        // Steps through five options and wraps, so 4 is followed by 0.
        CAM_SetViewOptionReset((CAM_GetViewOption(viewClass) + 1) % 5, viewClass);
    }
    if (keystate(29)) return; // Ctrl
    // Five neighbouring key codes choose options 0 to 4 directly; if several are down, the lowest
    // wins.
    for (int32_t f = 0; f < 5; ++f) {
        if (keystate(0x3B + f)) {
            CAM_SetViewOptionReset(f, viewClass);
            return;
        }
    }
}

// Rows count shown items only: with item 1 disabled, row 1 is item 2. A row past the last shown
// item gives -1.
int32_t PAUSE_ItemOfRow(const PausePage &page, int32_t row) {
    if (row < 0) return -1;
    for (int32_t i = 0; i < page.itemCount; ++i) {
        if (!Shown(page.items[i])) continue;
        if (row-- == 0) return i;
    }
    return -1;
}

// Sizes and centres the box, with 4 added for a 2-pixel frame on each side. At 640 x 480, five
// rows of 18 make it 324 by 94 at (158, 193). Rows grow with the font so that text keeps its
// margin.
PauseBox PAUSE_Layout(const PausePage &page) {
    const double sx = gScreenWidth / 640.0, sy = gScreenHeight / 480.0;
    PauseBox box{};
    box.rowHeight = std::max(int32_t(18 * sy), textheight() + 4);
    for (int32_t i = 0; i < page.itemCount; ++i)
        if (Shown(page.items[i])) ++box.shown;
    box.width = int32_t(320 * sx) + 4;
    box.height = box.shown * box.rowHeight + 4;
    box.x = (int32_t(gScreenWidth) - box.width) / 2;
    box.y = (int32_t(gScreenHeight) - box.height) / 2;
    // Keeps the main page below the line score: at 640 x 480 the box starts at 87 or lower, and
    // the score's frame ends at 81.
    if (&page == &PAUSE_MainPage()) box.y = std::max(box.y, int32_t(31 * sy + 54 * sx + 2));
    return box;
}

void PAUSE_Update() {
    if (gMenu.openRequest && !gMenu.current) PAUSE_Open(-1);
    // Pads and mouse are read even with the menu closed, so the previous words are current when it
    // opens.
    PAUSE_ReadPads();
    ReadMouse();
    if (!gMenu.current) {
        PAUSE_CameraKeys();
        return;
    }
    PausePage *page = gMenu.current;
    int32_t held, pressed;
    // On an ownerOnly page the owner cannot pass to another pad.
    if (page->ownerOnly) {
        held = gMenu.pads[gMenu.owner].held;
        pressed = gMenu.pads[gMenu.owner].pressed;
    } else {
        TakeInput(held, pressed);
    }
    if (page->itemCount) pressed |= MouseInput(*page, PAUSE_Layout(*page));
    // 1 passes the input on to PAUSE_PageInput, 2 means it is used up, and 0 from a page's handler
    // closes the page.
    int32_t result = 1;
    if (gMenu.hold) {
        if (pressed & PAUSEKEY_ESCAPE) {
            PAUSE_Sound(PAUSESOUND_ACCEPT);
            PAUSE_Close();
        } else if (pressed & (PAUSEKEY_TAB | PAUSEKEY_DELETE)) {
            PAUSE_Sound(PAUSESOUND_ACCEPT);
            gMenu.hold = 0;
        }
        result = 2;
    } else if (page->legend && pressed == PAUSEKEY_TAB && page != &PAUSE_ChatPage()) {
        // Not on the chat page: there the pad's Tab is the space bar or Tab typed into the line.
        PAUSE_Sound(PAUSESOUND_ACCEPT);
        gMenu.hold = 1;
        result = 2;
    } else if (page->input) {
        result = page->input(pressed);
        // The handler opened or closed a page itself, so its answer no longer applies. A changed
        // flag it raised stays up until the next step.
        if (gMenu.current != page) return;
        if (result == 0) {
            gMenu.hold = 0;
            PAUSE_ClosePage();
        }
    }
    if (result == 1 && gMenu.current == page && page->itemCount) PAUSE_PageInput(pressed, held);
    // Read gMenu.current again here: the input may have opened another page or closed the menu.
    if (gMenu.current && gMenu.current->afterInput) gMenu.current->afterInput(gMenu.changed);
    gMenu.changed = 0;
}

// Paints back to front: line score, box and rows, the page's own drawing, then the legend or its
// hint, with the pointer on top.
void PAUSE_Draw() {
    PausePage *page = gMenu.current;
    if (!page) return;
    const double sx = gScreenWidth / 640.0, sy = gScreenHeight / 480.0;
    const PauseBox box = PAUSE_Layout(*page);
    if (page == &PAUSE_MainPage()) DrawLineScore(int32_t(31 * sy), sx, sy);
    Fill(box.x, box.y, box.width, box.height, kFrame);
    int32_t row = 0;
    for (int32_t i = 0; i < page->itemCount; ++i) {
        PauseItem &item = page->items[i];
        if (!Shown(item)) continue;
        const int32_t y = box.y + 2 + row * box.rowHeight;
        const bool selected = i == page->selected && !gMenu.changed && Selectable(item);
        // Stripes follow the visible row, not the item index, so they still alternate when items
        // are hidden.
        const uint32_t back = selected ? kSelected : kStripes[row & 1];
        Fill(box.x + 2, y, box.width - 4, box.rowHeight, back);
        TextColour(item.kind == PAUSEITEM_TEXT ? kTitleText
                   : selected                  ? kSelectedText
                                               : kText,
                   back);
        const int32_t ty = y + (box.rowHeight - textheight()) / 2;
        DISPLAY_Text(item.label ? item.label : "", box.x + 12, ty);
        if (Is(item, PAUSEITEM_SLIDER) && item.slider) {
            char text[32];
            SliderText(*item.slider, text, sizeof text);
            const int32_t bar = box.x + box.width * 45 / 100;
            DrawSlider(*item.slider, bar, y, box.width * 28 / 100, box.rowHeight);
            DISPLAY_Text(text, box.x + box.width * 75 / 100, ty);
        } else if (Is(item, PAUSEITEM_CHOICE) && item.choices && item.choiceCount) {
            // Without a value table the word is the index, so it is read again at each draw and a
            // change made elsewhere shows up.
            if (!item.choiceValues) SyncChoice(item);
            const int32_t k = std::clamp(item.choiceIndex, 0, int32_t(item.choiceCount) - 1);
            DISPLAY_Text(item.choices[k], box.x + box.width * 60 / 100, ty);
        }
        ++row;
    }
    DISPLAY_DirtyRectAdd(box.x, box.y, box.width, box.height);
    if (page->draw) page->draw();
    if (gMenu.hold && page->legend)
        DrawLegend(*page->legend, sx, box.rowHeight);
    else if (page->legend)
        DrawHint(box.rowHeight);
    DrawPointer();
}

// Draws the legend or its hint without needing an open page. The row height repeats the formula in
// PAUSE_Layout and must change along with it.
void PAUSE_DrawLegend(const PauseLegend &legend) {
    const double sx = gScreenWidth / 640.0, sy = gScreenHeight / 480.0;
    const int32_t rowHeight = std::max(int32_t(18 * sy), textheight() + 4);
    if (gMenu.hold)
        DrawLegend(legend, sx, rowHeight);
    else
        DrawHint(rowHeight);
}
