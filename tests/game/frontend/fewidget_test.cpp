#include "game/frontend/fewidget.h"

#include "game/frontend/felabels.h"
#include "game/frontend/feservices.h"

#include "fefixture.h"
#include "game/frontend/fetext.h"
#include "lib/font/text.h"
#include "lib/sys/memory.h"
#include "lib/sys/shutdown.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<int32_t> &gSounds = SoundsSent();

// Buttons 20 x 10 units in a row at x 10, 40, 70, ...
class FrontEndWidgets : public ::testing::Test {
protected:
    void SetUp() override {
        RecordSounds();
        FEGROUP_Init(&group);
        for (int32_t i = 0; i < 5; ++i) {
            FEBUTTON_InitPlain(&buttons[i], 10 + 30 * i, 50, 100 + i, 200 + i, 20, 10);
            FEBUTTON_SetLabel(&buttons[i], "B");
            FEGROUP_Add(&group, &buttons[i]);
        }
        input = FEInput{};
        input.live = 1;
        input.clickx = input.clicky = -1;
    }
    void TearDown() override { FE_SetServices({}); }
    // The pointer at half-resolution (x, y), held or not; a click there.
    void Pointer(int32_t x, int32_t y, bool held = false) {
        input.prevx = input.x;
        input.prevy = input.y;
        input.x = 2 * x;
        input.y = 2 * y;
        input.pressState = held ? 1 : 0;
    }
    void Click(int32_t x, int32_t y) {
        input.clickFlag = 1;
        input.clickx = 2 * x;
        input.clicky = 2 * y;
    }
    ButtonGroup group;
    ShapeButton buttons[5];
    FEInput input;
};

TEST_F(FrontEndWidgets, FocusWrapsBothWays) {
    FEGROUP_SetFocus(&group, 0);
    FEGROUP_FocusPrev(&group);
    EXPECT_EQ(FEGROUP_GetFocus(&group), 4);
    FEGROUP_FocusNext(&group);
    EXPECT_EQ(FEGROUP_GetFocus(&group), 0);
    FEGROUP_SetFocus(&group, 9); // outside: kept
    EXPECT_EQ(FEGROUP_GetFocus(&group), 0);
    FEGROUP_MoveFocus(&group, 3);
    EXPECT_EQ(buttons[3].highlight, 1);
    FEGROUP_MoveFocus(&group, 1);
    EXPECT_EQ(buttons[3].highlight, 0);
    EXPECT_EQ(buttons[1].highlight, 1);
    ButtonGroup empty;
    FEGROUP_Init(&empty);
    FEGROUP_FocusNext(&empty);
    FEGROUP_FocusPrev(&empty);
    EXPECT_EQ(FEGROUP_GetFocus(&empty), 0);
    EXPECT_EQ(FEGROUP_Click(&empty, &input), FE_NOCHOICE);
}

TEST_F(FrontEndWidgets, HoverMovesTheFocusAndPressing) {
    struct Case {
        int32_t x, y;
        bool held, pointerFocus, disabled2;
        int32_t focus;      // expected focus (it starts at 0)
        int32_t highlight2; // button 2's highlight
    } cases[] = {
        {80, 55, false, true, false, 2, 1},  // over button 2
        {80, 55, true, true, false, 2, 2},   // held over it
        {80, 55, false, false, false, 0, 0}, // the group's pointer focus off
        {80, 55, true, false, false, 2, 2},  // a press still takes the focus
        {80, 55, false, true, true, 0, 0},   // a disabled button is not focused
        {70, 55, false, true, false, 0, 0},  // on the left edge: outside
        {90, 55, false, true, false, 0, 0},  // on the right edge: outside
        {80, 50, false, true, false, 0, 0},  // on the top edge: outside
        {81, 59, false, true, false, 2, 1},  // just inside the corner
    };
    for (const Case &c : cases) {
        SetUp();
        if (!c.pointerFocus) FEGROUP_DisablePointerFocus(&group);
        if (c.disabled2) FEGROUP_DisableButton(&group, 2);
        FEGROUP_Changed(&group);
        Pointer(c.x, c.y, c.held);
        FEGROUP_Hover(&group, &input);
        EXPECT_EQ(FEGROUP_GetFocus(&group), c.focus) << c.x << "," << c.y;
        EXPECT_EQ(buttons[2].highlight, c.highlight2) << c.x << "," << c.y;
        EXPECT_EQ(FEGROUP_Changed(&group), c.highlight2 ? 1 : 0);
    }
    // Only a move runs the hover pass when asked so.
    SetUp();
    Pointer(80, 55);
    input.prevx = input.x;
    input.prevy = input.y;
    EXPECT_EQ(FEGROUP_HoverIfMoved(&group, &input), 0);
    EXPECT_EQ(FEGROUP_GetFocus(&group), 0);
    input.prevx = 0;
    EXPECT_EQ(FEGROUP_HoverIfMoved(&group, &input), 1);
    EXPECT_EQ(FEGROUP_GetFocus(&group), 2);
    // Without a mouse nothing is hovered.
    input.live = 0;
    FEGROUP_Hover(&group, &input);
    EXPECT_EQ(buttons[2].highlight, 0);
}

TEST_F(FrontEndWidgets, ClicksChooseButtons) {
    Click(55, 52);
    input.buttons = FEBTN_ACCEPT;
    EXPECT_EQ(FEGROUP_Click(&group, &input), 101);
    EXPECT_EQ(FEGROUP_GetFocus(&group), 1);
    EXPECT_EQ(FEGROUP_LastKind(&group), 201);
    EXPECT_EQ(input.buttons, 0) << "the input used is flushed";

    // Outside every button, nothing pending: no choice and the input left alone.
    SetUp();
    Click(5, 5);
    input.buttons = FEBTN_DOWN;
    EXPECT_EQ(FEGROUP_Click(&group, &input), FE_NOCHOICE);
    EXPECT_EQ(input.buttons, FEBTN_DOWN);
    EXPECT_EQ(input.clickFlag, 1);

    // A disabled button is never clicked.
    FEGROUP_DisableButton(&group, 0);
    Click(15, 55);
    EXPECT_EQ(FEGROUP_Click(&group, &input), FE_NOCHOICE);

    // A pending confirmation chooses the focused button, unless it is being pressed.
    SetUp();
    FEGROUP_SetFocus(&group, 3);
    FEGROUP_SetConfirmPending(&group);
    buttons[3].highlight = 2;
    EXPECT_EQ(FEGROUP_Click(&group, &input), FE_NOCHOICE);
    buttons[3].highlight = 1;
    EXPECT_EQ(FEGROUP_Click(&group, &input), 103);
    EXPECT_EQ(group.confirmPending, 0);
    EXPECT_EQ(FEGROUP_Click(&group, &input), FE_NOCHOICE) << "once";

    // With clicks off: no choice, and the last kind says so.
    FEGROUP_ClearAll(&group);
    Click(55, 52);
    EXPECT_EQ(FEGROUP_Click(&group, &input), FE_NOCHOICE);
    EXPECT_EQ(FEGROUP_LastKind(&group), -1);
    FEGROUP_EnableClicks(&group);
    EXPECT_EQ(FEGROUP_Click(&group, &input), 101);
}

TEST_F(FrontEndWidgets, GroupsAndLabelsAreBounded) {
    ButtonGroup full;
    FEGROUP_Init(&full);
    std::vector<ShapeButton> many(FEGROUP_BUTTONS + 1);
    for (int32_t i = 0; i < FEGROUP_BUTTONS; ++i)
        EXPECT_EQ(FEGROUP_Add(&full, &many[size_t(i)]), 1);
#ifndef NDEBUG
    EXPECT_EXIT(FEGROUP_Add(&full, &many.back()), ::testing::ExitedWithCode(3),
                "FEGROUP_Add - GROUP FULL");
#else
    EXPECT_EQ(FEGROUP_Add(&full, &many.back()), 0);
#endif
    EXPECT_EQ(full.count, FEGROUP_BUTTONS);

    // A label is at most 100 characters and its terminator; the copy reads no further.
    ShapeButton b;
    const std::string longlabel(150, 'Q');
    FEBUTTON_Init(&b, 0, 0, 1, 0, longlabel.c_str(), nullptr, nullptr, nullptr);
    EXPECT_EQ(std::strlen(b.label), size_t(FEBUTTON_LABELMAX));
    const char odd[3] = {'A', 'B', 'C'}; // no terminator within its 3 bytes: length 3 read
    char exact[4] = {odd[0], odd[1], odd[2], 0};
    FEBUTTON_SetLabel(&b, exact);
    EXPECT_STREQ(b.label, "ABC");
    FEBUTTON_MarkChar(&b, 'B');
    EXPECT_EQ(b.mark, 1);
    FEBUTTON_MarkChar(&b, 'Z');
    EXPECT_EQ(b.mark, -1);
}

// ---- panels --------------------------------------------------------------------------------

class FrontEndPanel : public FrontEndWidgets {
protected:
    void SetUp() override {
        FrontEndWidgets::SetUp();
        ASSERT_GT(initmemmansize(100, 4 << 20), 0);
        initfontstate();
        setfont(defaultfont, defaultfontsize);
        FEPANEL_Init(&panel, 40, 30, 240, 20, 0x1111, 0x2222, 0);
        const int32_t innings[] = {FELABEL_ONE, FELABEL_THREE, FELABEL_FIVE, FELABEL_SEVEN,
                                   FELABEL_NINE};
        const int32_t sky[] = {FELABEL_CLEAR, FELABEL_OVERCAST, FELABEL_RANDOM};
        FEPANEL_Layout(&panel, FELABEL_INNINGS, innings, 5, 1, 3, 4);
        FEPANEL_Layout(&panel, FELABEL_SKY, sky, 3, 0, 0, 0);
        FEPANEL_Refresh(&panel);
    }
    void TearDown() override {
        SYS_RunShutdownList(); // the font state's buffer
        restorememman();
        FrontEndWidgets::TearDown();
    }
    SelectionPanel panel;
};

TEST_F(FrontEndPanel, RowsAndTheOkayPairAreLaidOut) {
    EXPECT_EQ(panel.groupCount, 2);
    // Row 0 at y + 15, its second line (from the fourth label) 15 lower at the left again.
    EXPECT_EQ(panel.rowButtons[0][0].y, 45);
    EXPECT_EQ(panel.rowButtons[0][0].x, 50);
    EXPECT_EQ(panel.rowButtons[0][2].y, 45);
    EXPECT_EQ(panel.rowButtons[0][3].y, 60);
    EXPECT_EQ(panel.rowButtons[0][3].x, 50);
    EXPECT_EQ(panel.rowButtons[0][1].x, 50 + FETEXT_Width("1") + 10);
    // Row 1 after a two-line row: y + 30 + 15 + 15.
    EXPECT_EQ(panel.rowButtons[1][0].y, 90);
    // The pair moved down 45 and 30; the panel grew as much.
    EXPECT_EQ(panel.okButton.y, 45 + 75);
    EXPECT_EQ(panel.height, 20 + 75);
    EXPECT_EQ(panel.okButton.x + panel.okButton.width / 2, 40 + 30);
    EXPECT_EQ(panel.cancelButton.x + panel.cancelButton.width / 2, 40 + 240 - 30);
    EXPECT_EQ(FEPANEL_GetGroupFocus(&panel, 0), 4);
    EXPECT_EQ(panel.groups[0].pointerFocus, 0) << "the pointer does not move a row's choice";
}

TEST_F(FrontEndPanel, CancelRestoresTheFocusOfTheLastAccept) {
    // Choose 3 innings and random sky, accept.
    Click(panel.rowButtons[0][1].x + 1, panel.rowButtons[0][1].y + 1);
    FEPANEL_Update(&panel, &input);
    EXPECT_EQ(panel.changed, 1);
    EXPECT_EQ(panel.lastGroup, 0);
    EXPECT_EQ(FEPANEL_GetGroupFocus(&panel, 0), 1);
    input.clickFlag = 0; // the next frame's read takes the click away
    FEPANEL_SetGroupFocus(&panel, 1, 2);
    input.buttons = FEBTN_ACCEPT;
    FEPANEL_Update(&panel, &input);
    EXPECT_FALSE(FEPANEL_IsOpen(&panel));
    EXPECT_EQ(panel.accepted, 1);
    ASSERT_FALSE(gSounds.empty());
    EXPECT_EQ(gSounds.back(), FESOUND_ACCEPT);
    // Open again, move both rows, cancel with back: the accepted choices come back.
    FEPANEL_Refresh(&panel);
    FEPANEL_SetGroupFocus(&panel, 0, 0);
    FEPANEL_SetGroupFocus(&panel, 1, 1);
    input.buttons = FEBTN_BACK;
    FEPANEL_Update(&panel, &input);
    EXPECT_FALSE(FEPANEL_IsOpen(&panel));
    EXPECT_EQ(panel.accepted, 0);
    EXPECT_EQ(FEPANEL_GetGroupFocus(&panel, 0), 1);
    EXPECT_EQ(FEPANEL_GetGroupFocus(&panel, 1), 2);
    EXPECT_EQ(gSounds.back(), FESOUND_CANCEL);
    // Right moves to "CANCEL"; accept there closes without accepting.
    FEPANEL_Refresh(&panel);
    input.buttons = FEBTN_RIGHT;
    FEPANEL_Update(&panel, &input);
    EXPECT_EQ(panel.okCancel.focus, 1);
    EXPECT_EQ(gSounds.back(), FESOUND_STEP);
    input.buttons = FEBTN_ACCEPT;
    FEPANEL_Update(&panel, &input);
    EXPECT_FALSE(FEPANEL_IsOpen(&panel));
    EXPECT_EQ(panel.accepted, 0);
    // A click on "OKAY" accepts.
    FEPANEL_Refresh(&panel);
    FEGROUP_MoveFocus(&panel.okCancel, 1);
    Click(panel.okButton.x + 1, panel.okButton.y + 1);
    FEPANEL_Update(&panel, &input);
    EXPECT_EQ(panel.accepted, 1);
    EXPECT_EQ(input.clickFlag, 0) << "the click is cleared after a close";
    // A closed panel ignores input.
    input.buttons = FEBTN_BACK;
    FEPANEL_Update(&panel, &input);
    EXPECT_EQ(panel.accepted, 1);
}

} // namespace
