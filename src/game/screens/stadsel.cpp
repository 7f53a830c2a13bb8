/*
 * Runs the stadium grid: rules that move a cursor and a four-column view over 36 parks, then the
 * screen loop that feeds those rules and paints the result. The rules work on one StadSelState and
 * neither draw nor play sounds; they leave redraw and lastSound behind for the loop to act on.
 * Each pass exchanges the network block, reads input, runs the menu and the fade, applies slider,
 * pointer and button to the state, advances the slide and then draws. STADSEL_Enter has to come
 * first, since the cell width, the limit and the grid's shift are set there. The chosen park is
 * handed to the game once, after the loop.
 */
#include "game/screens/stadsel.h"

#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/frontend/stadiums.h"

#include "lib/sys/bytes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

int32_t columnof(int32_t stadium) {
    return stadium % STADSEL_COLUMNS;
}

// A new offset starts a slide of the grid over the columns passed.
void moveview(StadSelState *s, int32_t offset) {
    offset = std::clamp(offset, 0, s->limit);
    if (offset == s->offset) return;
    // Keeps groupX + slideLeft equal to -offset x cellWidth. With cells 62 wide, going from offset
    // 2 to 3 adds -62, so groupX travels from -124 to -186. The distance is added, not assigned,
    // because STADSEL_FollowHost can move the view again in the middle of a slide.
    s->slideLeft += (s->offset - offset) * s->cellWidth;
    s->offset = offset;
    s->redraw = 1;
}

} // namespace

void STADSEL_Enter(StadSelState *s, int32_t stadium, int32_t unlocked, int32_t cellWidth,
                   int32_t joiner) {
    *s = StadSelState{};
    // An out-of-range stadium is pulled to the nearest end, so choice can index the picture and
    // name tables from the start.
    s->choice = s->entered = std::clamp(stadium, 0, STADIUM_COUNT - 1);
    s->unlocked = unlocked;
    s->limit = unlocked ? STADSEL_UNLOCKEDLIMIT : STADSEL_LOCKEDLIMIT;
    s->cellWidth = cellWidth;
    s->joiner = joiner;
    // Stadium 23 is row 1, column 11: the offset becomes 8, the cursor stands in view column 3,
    // and with 62-unit cells groupX starts at -496, already at rest. The offset is not held to the
    // limit here, so it can stand at 8 while the limit is 6; the next step left then lands on 6,
    // because moveview clamps.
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
    // The range test comes first, so STADIUM_Hidden is asked about numbers 0..35 only.
    return stadium >= 0 && stadium < STADIUM_COUNT && (s.unlocked || !STADIUM_Hidden(stadium));
}

int32_t STADSEL_Button(StadSelState *s, int32_t word) {
    s->lastSound = 0;
    // Taken once before the switch: left and right are dropped without a sound while the grid
    // moves, so a held key cannot pile up steps. Up and down do not touch the offset and stay
    // allowed.
    const bool sliding = s->slideLeft != 0;
    // The joiner's grid is the host's: its own keys move nothing (a choice is refused aloud).
    if (s->joiner &&
        (word == FEBTN_LEFT || word == FEBTN_RIGHT || word == FEBTN_UP || word == FEBTN_DOWN))
        return STADSEL_NONE;
    switch (word) {
    case FEBTN_LEFT:
        if (sliding) break;
        s->keyCursor = 1;
        // The cursor walks to the edge of the view first, and only from there does the grid scroll
        // under it. At the outermost column nothing moves, but the step still sounds.
        if (s->column > 0)
            --s->column;
        else if (s->offset > 0)
            moveview(s, s->offset - 1);
        s->lastSound = FESOUND_STEP;
        break;
    case FEBTN_RIGHT:
        if (sliding) break;
        s->keyCursor = 1;
        if (s->column < STADSEL_VIEW - 1)
            ++s->column;
        else if (s->offset < s->limit)
            moveview(s, s->offset + 1);
        s->lastSound = FESOUND_STEP;
        break;
    case FEBTN_UP:
    case FEBTN_DOWN:
        // Rows stop at the top and bottom instead of wrapping round.
        s->row = std::clamp(s->row + (word == FEBTN_UP ? -1 : 1), 0, STADSEL_ROWS - 1);
        s->keyCursor = 1;
        s->lastSound = FESOUND_ROW;
        break;
    case FEBTN_SELECT: {
        // View position to stadium number: row 1, offset 6, view column 2 gives 12 + 6 + 2 = 20.
        const int32_t stadium = s->row * STADSEL_COLUMNS + s->offset + s->column;
        // Cleared even when the choice is refused, so a following confirm keeps the old choice and
        // does not take the refused park.
        s->keyCursor = 0;
        // Selecting the park that is already chosen falls through both branches: no sound, no
        // redraw.
        if (sliding || s->joiner || !STADSEL_Enabled(*s, stadium)) {
            s->lastSound = FESOUND_CANCEL;
        } else if (stadium != s->choice) {
            s->choice = stadium;
            s->lastSound = FESOUND_ACCEPT;
            s->redraw = 1;
        }
        break;
    }
    case FEBTN_ACCEPT: {
        // Enter on the park the arrows went to takes it, as Enter chooses on every other list.
        const int32_t stadium = s->row * STADSEL_COLUMNS + s->offset + s->column;
        // Confirm ends the screen whatever this test says; the test only decides whether the
        // cursor's park replaces the choice. keyCursor is 0 after the pointer moved the cursor, so
        // a park merely pointed at is not taken.
        if (s->keyCursor && !sliding && !s->joiner && STADSEL_Enabled(*s, stadium))
            s->choice = stadium;
        s->lastSound = FESOUND_LEAVE;
        return STADSEL_CONFIRM;
    }
    case FEBTN_BACK: s->lastSound = FESOUND_LEAVE; return STADSEL_BACK;
    default: break;
    }
    return STADSEL_NONE;
}

void STADSEL_Slide(StadSelState *s, int32_t elapsed) {
    if (s->slideLeft == 0 || elapsed <= 0) return;
    // The step is capped at the distance left, so the slide ends exactly on the cell edge. A
    // 62-unit slide takes 31 ticks; a frame of 3 ticks covers 6 units.
    const int32_t step = std::min(std::abs(s->slideLeft), STADSEL_SLIDESTEP * elapsed);
    const int32_t move = s->slideLeft < 0 ? -step : step;
    // What groupX gains slideLeft loses, which keeps their sum at the resting place of the current
    // offset.
    s->groupX += move;
    s->slideLeft -= move;
    s->redraw = 1;
}

void STADSEL_SetOffset(StadSelState *s, int32_t offset) {
    // A request made during a slide is ignored, so the caller has to put its slider back to
    // s.offset afterwards.
    if (s->slideLeft == 0) moveview(s, offset);
}

bool STADSEL_InfoAllowed(const StadSelState &s) {
    // Asks about the chosen park, not the one under the cursor, and the unlock makes no
    // difference.
    return !STADIUM_Hidden(s.choice);
}

bool STADSEL_PointAt(StadSelState *s, int32_t x, int32_t y, int32_t cellHeight) {
    // The picture is 6 units narrower and 3 lower than its cell, so smaller cells have no area to
    // hit. While the grid slides, the view's columns are not yet where the offset says.
    if (s->joiner || s->slideLeft != 0 || s->cellWidth <= 6 || cellHeight <= 3) return false;
    for (int32_t column = 0; column < STADSEL_VIEW; ++column) {
        for (int32_t row = 0; row < STADSEL_ROWS; ++row) {
            const int32_t stadium = row * STADSEL_COLUMNS + s->offset + column;
            if (!STADSEL_Enabled(*s, stadium)) continue;
            // The picture's box, strict on every edge as the front end's hit tests are.
            const int32_t left = STADSEL_GRIDX + (s->offset + column) * s->cellWidth + s->groupX;
            const int32_t top = STADSEL_GRIDY + row * cellHeight;
            // At rest groupX cancels the offset. With 62-unit cells, view column 1 has its left
            // edge at 6 + 62 = 68 and x hits from 69 to 123; the gap between pictures belongs to
            // no park.
            if (x > left && x < left + s->cellWidth - 6 && y > top && y < top + cellHeight - 3) {
                s->row = row;
                s->column = column;
                s->keyCursor = 0;
                return true;
            }
        }
    }
    return false;
}

int32_t STADSEL_EdgeButton(int32_t x, int32_t y, int32_t cellHeight) {
    // The lower bound is exclusive: with cells 45 high the rows cover y 45 to 179.
    if (y < STADSEL_GRIDY || y >= STADSEL_GRIDY + STADSEL_ROWS * cellHeight) return 0;
    if (x < 3) return FEBTN_LEFT;
    if (x >= 316) return FEBTN_RIGHT;
    return 0;
}

void STADSEL_FillBlock(uint8_t block[56], int32_t stadium) {
    std::memset(block, 0, 56);
    putle32(block + 40, uint32_t(stadium));
    putle32(block + 48, 0);
    putle32(block + 52, STADSEL_BLOCKMARKER);
}

int32_t STADSEL_BlockStadium(const uint8_t block[56]) {
    // Without the marker test a block still all zero would read as a real choice of stadium 0.
    const uint32_t marker = getle32(block + 52);
    // The network set-up's full block (0xFFFF) carries the stadium too.
    if (marker != STADSEL_BLOCKMARKER && marker != 0xFFFF) return -1;
    const uint32_t stadium = getle32(block + 40);
    // Compared unsigned, so a value that would be negative as a signed number is also turned into
    // -1.
    return stadium < uint32_t(STADIUM_COUNT) ? int32_t(stadium) : -1;
}

void STADSEL_FollowHost(StadSelState *s, int32_t hostStadium) {
    // A block without a stadium arrives here as -1 and leaves the joiner's view as it was.
    if (!s->joiner || hostStadium < 0 || hostStadium >= STADIUM_COUNT) return;
    if (hostStadium != s->choice) s->redraw = 1;
    s->choice = hostStadium;
    // The joiner's view and cursor are the host's park's, wherever the host has scrolled (an
    // unlocked host may show column 11): the view moves only as far as it must.
    const int32_t column = columnof(hostStadium);
    int32_t offset = s->offset;
    // With columns 2..5 in view, host column 8 moves the offset to 5, host column 1 moves it to 1,
    // and host column 4 moves nothing.
    if (column < offset) offset = column;
    if (column > offset + STADSEL_VIEW - 1) offset = column - (STADSEL_VIEW - 1);
    if (offset != s->offset) {
        // Raised before the move, because moveview clamps to the limit: a locked joiner at limit 6
        // could not reach offset 8 for host column 11. The limit stays raised afterwards.
        s->limit = std::max(s->limit, offset);
        moveview(s, offset);
    }
    // Runs on every pass of a network game, so the old cursor is compared before it is
    // overwritten; an unchanged host costs no repaint.
    if (s->row != hostStadium / STADSEL_COLUMNS || s->column != column - s->offset) s->redraw = 1;
    s->row = hostStadium / STADSEL_COLUMNS;
    s->column = column - s->offset;
}

int32_t STADSEL_Leave(const StadSelState &s, int32_t result, int32_t network) {
    if (network || s.joiner) return s.choice;
    return result == STADSEL_BACK ? s.entered : s.choice;
}

// ---- the screen ----------------------------------------------------------------------------

#include "game/frontend/feart.h"
#include "game/frontend/fedialog.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feslider.h"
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
// Four characters per stadium in stadium order, one source line per grid row. STADSEL_PictureTag
// cuts its tag from the same string, so the order here also fixes which picture belongs to which
// number.
constexpr const char *kTags = "000100310002000300040006000500070008000900350032"
                              "001000110012001300140015001600170019001800340031"
                              "002000210022002300240025002600320027002800330035";
constexpr int32_t kMenuInfo = 12, kMenuChat = 55;
constexpr uint8_t kDerbyMode = 5;
constexpr int32_t kChatTicks = 1000;
constexpr uint32_t kWhite = 0xFFFF;

StadSelHooks gHooks{};
// Where the screen leads outside the derby mode. It is kept outside STADSEL_Screen because on the
// way back from the information screen the previous slot is that screen, not the one that first
// led here.
int32_t gReturnSlot = FESLOT_TEAMSELECT;

struct Art {
    ShapeRef pictures[STADIUM_COUNT];
    ShapeRef arrows[6]; // left normal, focused, pressed; right the same
    ShapeRef glow[2];   // the chosen park's mark, the cursor's
};

void STADSEL_LoadArt(Art *art) {
    *art = Art{};
    void *archive = FEART_ScreenArchive();
    FEART_LocateShapes(FEART_LoadFile(archive, "stadpict.psh"), kTags, art->pictures);
    // Six four-letter tags in the order of Art::arrows: the left arrow's three states, then the
    // right's.
    FEART_LocateShapes(FEART_LoadFile(archive, "buttons.psh"), "lnorlfocldowrnorrfocrdow",
                       art->arrows);
    FEART_LocateShapes(FEART_LoadFile(archive, "glow.psh"), "glowselg", art->glow);
}

// Into the frame's middle window, which keeps it drawn from frame to frame.
void draw(const StadSelState &s, const Art &art, int32_t cellHeight) {
    FEMENU_BeginDraw();
    clearwindow(0);
    FEDRAW_FillRect(16, 194, 288, 16, gFEInterfaceColours.frame2);
    const char *name = STADIUM_Name(s.choice);
    FETEXT_PrintColour(160 - FETEXT_Width(name) / 2, 196, name, kWhite);
    // All 36 pictures are drawn on each repaint, wherever groupX puts them, and the clip cuts off
    // what lies outside the grid's area. The full clip is restored before the drawing ends.
    FEDRAW_SetClip(0, 40, 320, 186);
    // The chosen park's glow moves with the grid; the cursor's marks the cell in view.
    const int32_t chosenX = (s.choice % STADSEL_COLUMNS) * s.cellWidth + s.groupX + 3;
    const int32_t chosenY = (s.choice / STADSEL_COLUMNS) * cellHeight + 42;
    if (art.glow[0].s)
        FEDRAW_Shape(art.glow[0].s, chosenX, chosenY);
    else
        FEDRAW_FillRect(chosenX, chosenY, s.cellWidth - 2, cellHeight,
                        gFEInterfaceColours.highlight);
    // The cursor's mark is left out during a slide and when it would fall on the chosen park's own
    // mark.
    if (s.slideLeft == 0 && s.row * STADSEL_COLUMNS + s.offset + s.column != s.choice) {
        const int32_t x = (s.offset + s.column) * s.cellWidth + s.groupX + 3;
        const int32_t y = s.row * cellHeight + 42;
        if (art.glow[1].s)
            FEDRAW_Shape(art.glow[1].s, x, y);
        else
            FEDRAW_FrameRect(x, y, x + s.cellWidth - 3, y + cellHeight - 1,
                             gFEInterfaceColours.frame);
    }
    for (int32_t stadium = 0; stadium < STADIUM_COUNT; ++stadium) {
        const int32_t row = stadium / STADSEL_COLUMNS, column = stadium % STADSEL_COLUMNS;
        const int32_t x = STADSEL_GRIDX + column * s.cellWidth + s.groupX;
        const int32_t y = STADSEL_GRIDY + row * cellHeight;
        if (STADSEL_Enabled(s, stadium))
            FEDRAW_Shape(art.pictures[stadium].s, x, y);
        else
            FEDRAW_ShapeFaded(art.pictures[stadium].s, x, y, 80);
    }
    FEDRAW_SetClip(0, 0, 320, 240);
    FEMENU_EndDraw();
}

} // namespace

std::string STADSEL_PictureTag(int32_t stadium) {
    if (stadium < 0 || stadium >= STADIUM_COUNT) return "";
    // Stadium 12 starts at character 48.
    return std::string(kTags + 4 * stadium, 4);
}

void STADSEL_DrawGridFrame(const shape *frame, int32_t column, int32_t row, int32_t w, int32_t h,
                           int32_t originX) {
    if (!frame) return;
    for (int32_t r = 0; r < STADSEL_ROWS; ++r)
        for (int32_t c = -1; c <= STADSEL_VIEW; ++c)
            if (c != column || r != row)
                FEDRAW_Shape(frame, originX + STADSEL_GRIDX + c * (w + 6),
                             STADSEL_GRIDY + r * (h + 3));
}

void STADSEL_SetHooks(const StadSelHooks &hooks) {
    // The set is copied whole, and each pointer is tested before use, so any of them may be null.
    gHooks = hooks;
}

void STADSEL_Screen(int32_t) {
    const int32_t previous = FESCREEN_GetPrevious();
    const bool fromInfo = previous == FESLOT_STADIUMINFO;
    // Arriving from anywhere but the information screen starts a fresh visit: the unlock is
    // dropped and the place to return to is noted.
    if (!fromInfo) {
        gHiddenStadiums = 0;
        gReturnSlot = previous > 0 ? previous : FESLOT_TEAMSELECT;
    }
    FEART_OpenScreenArchive(kArchive);
    Art art;
    STADSEL_LoadArt(&art);
    // Art is measured in full-resolution pixels, the grid in half units plus its gaps: a picture
    // 112 wide gives 112 / 2 + 6 = 62. The fixed sizes serve when the first picture did not load.
    const int32_t cellWidth = art.pictures[0].s ? art.pictures[0].width / 2 + 6 : 62;
    const int32_t cellHeight = art.pictures[0].s ? art.pictures[0].height / 2 + 3 : 45;
    const int32_t network = gGameOptions.networkLink != 0;
    const int32_t joiner = network && gHooks.hosting && !gHooks.hosting();
    StadSelState s;
    // The unlock outlives a visit to the park's information and nothing else.
    STADSEL_Enter(&s, STADIUM_Checked(GAME_GetStadium(), gMatch.stats.sideTeam[0]),
                  fromInfo && gHiddenStadiums, cellWidth, joiner);
    if (gHooks.resetSequence) gHooks.resetSequence();
    FESCREEN_Enter(FEART_ScreenArchive());

    Slider slider;
    FESLIDER_Build(&slider, 16, 186, 288, s.limit, 1, 0, 1, s.offset);
    if (art.arrows[0].s && art.arrows[3].s) {
        const shape *sets[6];
        for (int32_t i = 0; i < 6; ++i)
            sets[i] = art.arrows[i].s;
        FESLIDER_InitArrows(&slider, sets, 0, 1);
    }
    FEWIDGET_Enable(&slider);

    char chat[FENET_CHATBYTES] = {};
    char received[FENET_CHATBYTES] = {}, shownChat[FENET_CHATBYTES] = {};
    uint32_t chatDeadline = 0;
    int32_t chatOpen = 0;
    TextEntryBox chatBox;
    FEDIALOG_OpenTextEntry(&chatBox, 80, 90);
    uint8_t block[56] = {}, reply[12] = {};

    FE_Services().unlimitButtons();
    FEMENU_Setup(network ? 4 : 3, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);
    if (network) FENET_ResetSync();

    // exitCounter is -1 while no exit is under way; the tests below rely on that value.
    int32_t done = 0, exitCounter = -1, result = 0, leave = STADSEL_NONE;
    while (!done) {
        // 1. The network game: the chat line and the block; the joiner follows the host.
        if (network) {
            if (chatOpen) FEDIALOG_UpdateTextEntry(&chatBox, input);
            // One buffer serves both directions: the host fills it before the exchange, the joiner
            // reads the host's stadium from it afterwards.
            if (!joiner) STADSEL_FillBlock(block, s.choice);
            char in[FENET_CHATBYTES] = {};
            int32_t changed = 0;
            FENET_SyncBlock56(block, reply, in, &changed);
            // The text starts after a two-byte head. Copying two bytes fewer than the buffer holds
            // leaves the zeros at the end of received in place, so it stays a terminated string.
            if (in[2]) std::memcpy(received, in + 2, sizeof received - 2);
            if (joiner) {
                STADSEL_FollowHost(&s, STADSEL_BlockStadium(block));
                // Following the host may have raised the limit, so the range is widened before the
                // position is set.
                if (s.limit != slider.range) FESLIDER_SetRange(&slider, s.limit);
                FESLIDER_SetPos(&slider, s.offset);
            }
            if (changed) s.redraw = 1;
        }
        // 2. Input, the boxes, the hidden sequence.
        FEPAD_Read(input);
        FEMENU_UpdateModal(input);
        if (network && chatOpen && chatBox.closed) {
            chatOpen = 0;
            FEPAD_FlushPending(input);
            if (chatBox.accepted && gHooks.send) {
                uint8_t message[FENET_CHATBYTES] = {FENET_CHATKIND, 0};
                // Stops one byte short of the end, so the message's last byte keeps the zero it
                // was initialised with.
                std::memcpy(message + 2, chat, FENET_CHATBYTES - 3);
                gHooks.send(message, FENET_CHATBYTES);
            }
            s.redraw = 1;
        }
        int32_t word = FEPAD_GetButtons(input);
        // The matcher is fed before unlocked is looked at, so it sees every nonzero word, even
        // after the unlock and while a menu or the chat is open. The completing word still goes on
        // to the grid below.
        if (word && gHooks.feedSequence && gHooks.feedSequence(word, timerticks()) && !s.unlocked) {
            gHiddenStadiums = 1;
            STADSEL_Unlock(&s);
            FESLIDER_SetRange(&slider, s.limit);
            FESLIDER_SetPos(&slider, s.offset);
            FE_Sound(FESOUND_ACCEPT);
        }
        // 3. The fade and the menu.
        FEMENU_Update(input, &result, &exitCounter);
        if (result == kMenuInfo && !STADSEL_InfoAllowed(s)) {
            // No information for a hidden park: the request is dropped.
            FESCREEN_Goto(FESLOT_STADIUMSELECT);
            exitCounter = -1;
        }
        FESCREEN_FadeLevel(input, &done, &exitCounter);
        // Grid input is taken only when the menu, the fade, an exit and the chat box all leave it
        // alone.
        const bool free =
            !FEMENU_GetState() && !done && exitCounter == -1 && !FEMENU_IsBusy() && !chatOpen;
        // 4. The slider: only while the grid stands still.
        if (free && s.slideLeft == 0 && !joiner) {
            int32_t value = 0;
            // The arrows sound their own step; a click on the track or a drag sounds here.
            const bool track =
                slider.dragging || FEPAD_ClickInRect(input, slider.trackX, slider.trackY,
                                                     slider.trackWidth, slider.trackHeight);
            if (FESLIDER_Update(&slider, input, &value)) {
                STADSEL_SetOffset(&s, value);
                // Puts the slider on the offset really taken, which can differ from the requested
                // value after clamping.
                FESLIDER_SetPos(&slider, s.offset);
                if (track) FE_Sound(FESOUND_STEP);
            }
        }
        // 5. The pointer and the buttons.
        if (free) {
            if (input->live) {
                const int32_t px = input->x / 2, py = input->y / 2;
                if (FEPAD_PointerMoved(input)) s.redraw |= STADSEL_PointAt(&s, px, py, cellHeight);
                int32_t cx = 0, cy = 0;
                if (FEPAD_ClickPending(input) &&
                    FEPAD_PointInRect(input->clickx, input->clicky, 0, 40, 320, 146)) {
                    // The click is taken even if it hits a gap or a closed park; only a hit on an
                    // open park turns it into a select, which then replaces any key read this
                    // pass.
                    FEPAD_TakeClick(input, &cx, &cy);
                    if (STADSEL_PointAt(&s, cx / 2, cy / 2, cellHeight)) word = FEBTN_SELECT;
                }
                // A resting pointer sends this word on every pass, but the slide blocks further
                // steps, so the grid scrolls one column per slide.
                if (!word) word = STADSEL_EdgeButton(px, py, cellHeight);
            }
            const int32_t offset = s.offset;
            leave = STADSEL_Button(&s, word);
            if (s.lastSound) FE_Sound(s.lastSound);
            if (s.offset != offset) FESLIDER_SetPos(&slider, s.offset);
            if (word) s.redraw = 1;
            if (leave != STADSEL_NONE) {
                // The derby's list passes through this screen; elsewhere it returns.
                if (gGameOptions.gameMode == kDerbyMode)
                    leave == STADSEL_CONFIRM ? FESCREEN_Next() : FESCREEN_Prev();
                else
                    FESCREEN_Goto(gReturnSlot);
                // Starts the fade-out and, through free, shuts off grid input from the next pass.
                exitCounter = FE_EXITSTEPS;
            }
        }
        const int32_t pending = FEMENU_PendingCommand();
        if (pending == kMenuChat && network && !chatOpen) {
            chat[0] = 0;
            FEDIALOG_ShowTextEntry(&chatBox, "CHAT", chat);
            chatOpen = 1;
            FEMENU_ClearActive();
            // The strip lets go: focused, it kept the typed keys from the entry and the pads'
            // buttons from the grid.
            FEMENU_SetState(0);
        } else {
            FEMENU_RunPendingCommand(pending);
        }
        if (network) {
            // A new line resets the deadline to 0, which stands for not yet set, and the next test
            // starts its time.
            if (std::strcmp(received, shownChat) != 0) {
                std::memcpy(shownChat, received, sizeof shownChat);
                chatDeadline = 0;
            }
            if (shownChat[0] && !chatDeadline) chatDeadline = timerticks() + kChatTicks;
        }
        // 6. Drawing.
        STADSEL_Slide(&s, input->elapsed);
        if (s.redraw) {
            draw(s, art, cellHeight);
            s.redraw = 0;
        }
        FESCREEN_BeginFrame(input);
        FESLIDER_Draw(&slider);
        if (chatOpen) FEDIALOG_DrawTextEntry(&chatBox);
        if (network && shownChat[0]) {
            // The signed difference survives the tick counter wrapping: at tick 0xFFFFFFF0 the
            // deadline is 984, and the difference is still -1000, so the line stays up.
            if (int32_t(timerticks() - chatDeadline) < 0) {
                FEDIALOG_DrawLabelBox(142, 4, shownChat, 160, false);
            } else {
                // Shown its time: the same line arriving again shows again.
                shownChat[0] = received[0] = 0;
                chatDeadline = 0;
                // Set after the clear above, so the next pass repaints the screen without the
                // label.
                s.redraw = 1;
            }
        }
        FESCREEN_EndFrame(input);
        waitticks(1);
    }
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
    FE_Services().limitButtons();
    // Off-line, back stores nothing and the game keeps its stadium. Leaving by the menu ends with
    // STADSEL_NONE and stores the choice as confirm does.
    if (leave != STADSEL_BACK || network) GAME_SetStadium(STADSEL_Leave(s, leave, network));
}
