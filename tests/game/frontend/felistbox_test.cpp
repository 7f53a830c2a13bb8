#include "game/frontend/felistbox.h"

#include "game/frontend/feservices.h"
#include "game/frontend/fetext.h"

#include "fefixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int32_t> &gSounds = SoundsSent();

const char *const kRows[12] = {"ROW 0", "ROW 1", "ROW 2", "ROW 3", "ROW 4",  "ROW 5",
                               "ROW 6", "ROW 7", "ROW 8", "ROW 9", "ROW 10", "ROW 11"};

// Five rows of 12 units visible in a box at (20, 40), 100 wide: rows end at y 100; the scroll
// bar's track at x 122, y 40, 60 long (travel 50).
class FrontEndList : public ::testing::Test {
protected:
    void SetUp() override {
        RecordSounds();
        FELISTBOX_Init(&list, 20, 40, 100, 5, 12, 1, 2);
        FELISTBOX_SetRows(&list, kRows, 12);
        input = FEInput{};
        input.live = 1;
        gFEDragging = 0;
    }
    void TearDown() override { FE_SetServices({}); }
    int32_t Press(int32_t word) {
        input.buttons = word;
        return FELISTBOX_Update(&list, &input);
    }
    int32_t ClickAt(int32_t x, int32_t y) {
        input.clickFlag = 1;
        input.clickx = 2 * x;
        input.clicky = 2 * y;
        const int32_t moved = FELISTBOX_Update(&list, &input);
        input.clickFlag = 0;
        return moved;
    }
    ListBox list;
    FEInput input;
};

TEST_F(FrontEndList, RowsBoundTheCursorTheViewAndTheScrollBar) {
    EXPECT_EQ(list.cursor, 0);
    EXPECT_EQ(list.top, 0);
    EXPECT_EQ(list.bar.range, 7);
    EXPECT_EQ(list.bar.trackX, 122);
    EXPECT_EQ(list.bar.travel, 50);
    struct Case {
        int32_t count;
        int32_t cursor, top, range, barEnabled;
    };
    // From the cursor on the last of 12 rows, each time.
    const Case cases[] = {
        {12, 11, 7, 7, 1}, // the view scrolled to the end to show it
        {8, 7, 3, 3, 1},   // fewer rows: the cursor to the new last row
        {6, 5, 1, 1, 1},   //
        {5, 4, 0, 0, 0},   // every row shows: no scrolling
        {1, 0, 0, 0, 0},   //
        {0, -1, 0, 0, 0},  // empty: no cursor
        {-3, -1, 0, 0, 0}, // a negative count is an empty list
    };
    for (const Case &c : cases) {
        FELISTBOX_SetRows(&list, kRows, 12);
        FELISTBOX_SetCursor(&list, 11);
        FELISTBOX_SetRows(&list, kRows, c.count);
        EXPECT_EQ(list.count, c.count < 0 ? 0 : c.count);
        EXPECT_EQ(list.cursor, c.cursor) << c.count;
        EXPECT_EQ(list.top, c.top) << c.count;
        EXPECT_EQ(list.bar.range, c.range) << c.count;
        EXPECT_EQ(list.bar.value, c.top) << c.count;
        EXPECT_EQ(FESLIDER_GetEnabled(&list.bar), c.barEnabled) << c.count;
    }
    // Cursor and view positions are held to the list.
    FELISTBOX_SetRows(&list, kRows, 12);
    FELISTBOX_SetCursor(&list, 40);
    EXPECT_EQ(list.cursor, 11);
    FELISTBOX_SetCursor(&list, -5);
    EXPECT_EQ(list.cursor, 0);
    EXPECT_EQ(list.top, 0);
    FELISTBOX_SetTop(&list, 99);
    EXPECT_EQ(list.top, 7);
    EXPECT_EQ(list.cursor, 7) << "the cursor stays inside the view";
    FELISTBOX_SetTop(&list, -1);
    EXPECT_EQ(list.top, 0);
    EXPECT_EQ(list.cursor, 4);
}

TEST_F(FrontEndList, ButtonsMoveTheCursorAndTheViewFollows) {
    struct Case {
        int32_t from, word;
        int32_t cursor, top, chosen;
        int32_t sound;    // 0 none
        int32_t wordLeft; // the button word after the update
    };
    const Case cases[] = {
        {0, FEBTN_DOWN, 1, 0, -1, FESOUND_ROW, 0},
        {4, FEBTN_DOWN, 5, 1, -1, FESOUND_ROW, 0}, // past the view's bottom: scrolls one row
        {5, FEBTN_UP, 4, 1, -1, FESOUND_ROW, 0},   // inside the view: no scroll (top from 5)
        {0, FEBTN_UP, 0, 0, -1, 0, FEBTN_UP},      // at the ends nothing moves and the word stays
        {11, FEBTN_DOWN, 11, 7, -1, 0, FEBTN_DOWN},
        {2, FEBTN_PAGERIGHT, 7, 3, -1, FESOUND_ROW, 0},
        {10, FEBTN_PAGERIGHT, 11, 7, -1, FESOUND_ROW, 0}, // held to the last row
        {3, FEBTN_PAGELEFT, 0, 0, -1, FESOUND_ROW, 0},
        {6, FEBTN_ACCEPT, 6, 2, 6, 0, FEBTN_ACCEPT}, // chosen; the screen still sees accept
        {6, FEBTN_ACCEPT2, 6, 2, 6, 0, FEBTN_ACCEPT2},
        {6, FEBTN_LEFT, 6, 2, -1, 0, FEBTN_LEFT},
    };
    for (const Case &c : cases) {
        FELISTBOX_SetCursor(&list, c.from);
        gSounds.clear();
        const int32_t moved = Press(c.word);
        EXPECT_EQ(list.cursor, c.cursor) << c.from << " " << c.word;
        EXPECT_EQ(list.top, c.top) << c.from << " " << c.word;
        EXPECT_EQ(list.bar.value, c.top) << "the scroll bar follows the view";
        EXPECT_EQ(list.chosen, c.chosen) << c.from << " " << c.word;
        EXPECT_EQ(gSounds, c.sound ? std::vector<int32_t>{c.sound} : std::vector<int32_t>{});
        EXPECT_EQ(input.buttons, c.wordLeft) << c.from << " " << c.word;
        EXPECT_EQ(moved, c.cursor != c.from || c.chosen >= 0 ? 1 : 0) << c.from << " " << c.word;
    }
}

TEST_F(FrontEndList, ClicksChooseTheRowUnderThem) {
    struct Case {
        int32_t x, y, count; // the click (half-resolution) with the list's row count
        int32_t chosen;      // -1 nothing
    };
    // The view starts at row 2.
    const Case cases[] = {
        {60, 41, 12, 2},  {60, 51, 12, 2},   {60, 52, 12, 3},
        {21, 99, 12, 6},  {60, 40, 12, -1},  {60, 100, 12, -1}, // the box's edges are outside
        {20, 60, 12, -1}, {120, 60, 12, -1},                    //
        {60, 99, 3, -1}, // below the last row of a short list
        {60, 65, 3, 2},  //
        {60, 50, 0, -1}, // an empty list chooses nothing
    };
    for (const Case &c : cases) {
        FELISTBOX_SetRows(&list, kRows, c.count);
        FELISTBOX_SetTop(&list, 2);
        const int32_t top = list.top, cursor = list.cursor;
        EXPECT_EQ(ClickAt(c.x, c.y), c.chosen >= 0 ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(list.chosen, c.chosen) << c.x << "," << c.y;
        EXPECT_EQ(list.cursor, c.chosen >= 0 ? c.chosen : cursor) << c.x << "," << c.y;
        EXPECT_EQ(list.top, top) << "a click on a visible row never scrolls";
    }
}

TEST_F(FrontEndList, TheScrollBarMovesTheViewAndCarriesTheCursor) {
    // A click at the track's far end: the last view; the cursor comes along to its first row.
    EXPECT_EQ(ClickAt(126, 99), 1);
    EXPECT_EQ(list.top, 7);
    EXPECT_EQ(list.cursor, 7);
    // At its start: the first view; the cursor to that view's last row.
    EXPECT_EQ(ClickAt(126, 41), 1);
    EXPECT_EQ(list.top, 0);
    EXPECT_EQ(list.cursor, 4);
    EXPECT_EQ(list.chosen, -1) << "the scroll bar chooses no row";

    // An empty list: the scroll bar and the buttons do nothing, the word stays for the screen.
    FELISTBOX_SetRows(&list, kRows, 0);
    gSounds.clear();
    EXPECT_EQ(ClickAt(126, 99), 0);
    EXPECT_EQ(Press(FEBTN_DOWN), 0);
    EXPECT_EQ(input.buttons, FEBTN_DOWN);
    EXPECT_EQ(list.top, 0);
    EXPECT_EQ(list.cursor, -1);
    EXPECT_TRUE(gSounds.empty());
}

class FrontEndListDrawing : public FrontEndPage {};

TEST_F(FrontEndListDrawing, TheCursorRowIsBandedAndRowsStayInTheBox) {
    const FEColourTriplet saved = gFEScreenColours;
    gFEScreenColours = {0x0001, 0x1234, 0xF800};
    gFECurrentColours = &gFEScreenColours;
    const std::string wide(60, 'W');
    const char *rows[8] = {"A", wide.c_str(), "C", "D", "E", "F", "G", "H"};
    ListBox list;
    FELISTBOX_Init(&list, 20, 40, 100, 5, 12, 0x2222, 0x3333);
    FELISTBOX_SetRows(&list, rows, 8);
    FELISTBOX_SetCursor(&list, 2);
    FELISTBOX_Draw(&list);
    // The band of row 2 (y 64 .. 75) in the background colour, at its right end where no text is.
    EXPECT_EQ(At(2 * 119, 2 * 64), 0x1234u);
    EXPECT_EQ(At(2 * 119, 2 * 75 + 1), 0x1234u);
    EXPECT_EQ(At(2 * 119, 2 * 63), 0u) << "row 1 has no band";
    EXPECT_EQ(At(2 * 119, 2 * 76), 0u) << "row 3 has no band";
    // Its text in the triplet's highlight colour.
    int32_t highlighted = 0;
    for (int32_t y = 2 * 64; y < 2 * 76; ++y)
        for (int32_t x = 2 * 20; x < 2 * 40; ++x)
            highlighted += At(x, y) == 0xF800u;
    EXPECT_GT(highlighted, 0);
    // The scroll bar's track in its first colour.
    EXPECT_EQ(At(2 * 125, 2 * 70), 0x2222u);
    // The wide row 1 is cut at the box: nothing of it right of the scroll bar.
    const auto beyond = [&]() {
        int32_t n = 0;
        for (int32_t y = 2 * 52; y < 2 * 64; ++y)
            for (int32_t x = 2 * 132; x < 640; ++x)
                n += At(x, y) != 0;
        return n;
    };
    EXPECT_EQ(beyond(), 0);
    // The same text drawn without the list does reach there.
    clearwindow(0);
    FETEXT_Print(22, 53, wide.c_str(), 1);
    EXPECT_GT(beyond(), 0);
    gFEScreenColours = saved;
}

} // namespace
