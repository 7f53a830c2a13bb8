// The widget kit: shape and text buttons, button groups with a focus that follows the pads and
// the mouse, and selection panels (up to ten rows of choices over an "OKAY" / "CANCEL" pair).
//
// Everything lies on the half-resolution grid and reads the front end's input record. A group
// keeps pointers to its buttons and the buttons to shapes of an art archive: none may outlive
// what it points at. Main thread only.
#pragma once

#include "game/frontend/fepad.h"

#include <cstdint>

struct shape;
struct ShapeRef;

constexpr int32_t FEBUTTON_LABELMAX = 100; // characters of a label
constexpr int32_t FEGROUP_BUTTONS = 36;
constexpr int32_t FEPANEL_GROUPS = 10;
constexpr int32_t FEPANEL_ROWBUTTONS = 12; // buttons of one panel row
// The menu bar's two arrow buttons, drawn with the transparent form.
constexpr int32_t FEBUTTON_LEFTARROW = 101, FEBUTTON_RIGHTARROW = 102;

struct ShapeButton {
    const shape *shapes[3]; // normal, focused, pressed (any may be null)
    int32_t x, y;           // half-resolution, top-left
    int32_t height, width;  // half-resolution
    int32_t highlight;      // 0 normal, 1 focused, 2 pressed
    int32_t prevHighlight;
    int32_t id;
    char label[FEBUTTON_LABELMAX + 1];
    int32_t mark; // index of the marked character, -1 none
    int32_t kind; // the caller's value, handed back as the group's last chosen kind
    int32_t disabled;
    uint32_t colour; // text buttons: 0 = the default text colour
    uint32_t normalColour, focusColour;
};

struct ButtonGroup {
    int32_t count;
    ShapeButton *buttons[FEGROUP_BUTTONS];
    int32_t focus;
    int32_t pointerFocus;   // hovering moves the focus
    int32_t confirmPending; // the next click pass chooses the focused button
    int32_t further;
    int32_t clickEnabled;
    int32_t lastKind; // -1 after a pass with clicks disabled
    int32_t changed;  // taken and cleared by FEGROUP_Changed
};

// ---- buttons ---------------------------------------------------------------------------------

// A shape button, sized half the first shape's pixels; label may be null.
void FEBUTTON_Init(ShapeButton *b, int32_t x, int32_t y, int32_t id, int32_t kind,
                   const char *label, const shape *normal, const shape *focused,
                   const shape *pressed);
// A button of the front end's common arrow pictures (gFEArrowShapes, loaded with its art):
// direction 0 left, 1 right, 2 up, 3 down.
void FEBUTTON_InitArrow(ShapeButton *b, int32_t direction, int32_t x, int32_t y, int32_t id,
                        int32_t kind);
void FEBUTTON_InitPlain(ShapeButton *b, int32_t x, int32_t y, int32_t id, int32_t kind,
                        int32_t width, int32_t height);
// A button of a three-picture set (normal, focused, pressed) at (x, y). Without its pictures (a
// screen's art missing) it keeps a size x size square there, which still takes clicks.
void FEBUTTON_InitSet(ShapeButton *b, const ShapeRef set[3], int32_t x, int32_t y, int32_t id,
                      int32_t kind, int32_t size);
// A plain button sized from the label's text extent (halved), in the current font.
void FEBUTTON_InitText(ShapeButton *b, int32_t x, int32_t y, int32_t id, const char *label,
                       uint32_t colour, uint32_t focusColour);
void FEBUTTON_SetHighlight(ShapeButton *b, int32_t value);
void FEBUTTON_SetColour(ShapeButton *b, uint32_t colour);
// Copies at most 100 characters and the terminator.
void FEBUTTON_SetLabel(ShapeButton *b, const char *label);
void FEBUTTON_SetPos(ShapeButton *b, int32_t x, int32_t y);
// The first occurrence of c in the label becomes the mark, else -1.
void FEBUTTON_MarkChar(ShapeButton *b, char c);
void FEBUTTON_Draw(const ShapeButton *b, int32_t focused);
void FEBUTTON_DrawAt(const ShapeButton *b, int32_t focused, int32_t dx, int32_t dy);

// ---- groups ----------------------------------------------------------------------------------

void FEGROUP_Init(ButtonGroup *g);
// Appends the button (its highlight cleared); 0 when the group is full or the button null.
int32_t FEGROUP_Add(ButtonGroup *g, ShapeButton *b);
void FEGROUP_Draw(const ButtonGroup *g);
void FEGROUP_DrawAt(const ButtonGroup *g, int32_t dx, int32_t dy);
void FEGROUP_Hover(ButtonGroup *g, const FEInput *input);
// The hover pass only when the pointer moved; 1 when the focus changed.
int32_t FEGROUP_HoverIfMoved(ButtonGroup *g, const FEInput *input);
// The chosen button's id, or FE_NOCHOICE.
int32_t FEGROUP_Click(ButtonGroup *g, FEInput *input);
int32_t FEGROUP_GetFocus(const ButtonGroup *g);
void FEGROUP_SetFocus(ButtonGroup *g, int32_t index);
void FEGROUP_FocusPrev(ButtonGroup *g);
void FEGROUP_FocusNext(ButtonGroup *g);
// The old focus's highlight 0, the new one's 1.
void FEGROUP_MoveFocus(ButtonGroup *g, int32_t index);
void FEGROUP_SetButtonHighlight(ButtonGroup *g, int32_t index, int32_t value);
void FEGROUP_DisableButton(ButtonGroup *g, int32_t index);
void FEGROUP_EnableButton(ButtonGroup *g, int32_t index);
void FEGROUP_DisablePointerFocus(ButtonGroup *g);
void FEGROUP_SetFurther(ButtonGroup *g, int32_t value);
void FEGROUP_EnableClicks(ButtonGroup *g);
// Every highlight 0, clicks and the pending confirmation off.
void FEGROUP_ClearAll(ButtonGroup *g);
void FEGROUP_SetConfirmPending(ButtonGroup *g);
void FEGROUP_Move(ButtonGroup *g, int32_t dx, int32_t dy);
void FEGROUP_SetX(ButtonGroup *g, int32_t x);
void FEGROUP_SetY(ButtonGroup *g, int32_t y);
int32_t FEGROUP_LastKind(const ButtonGroup *g);
// The changed flag, cleared.
int32_t FEGROUP_Changed(ButtonGroup *g);

// ---- selection panels ------------------------------------------------------------------------

struct SelectionPanel {
    ButtonGroup groups[FEPANEL_GROUPS];
    ShapeButton rowButtons[FEPANEL_GROUPS][FEPANEL_ROWBUTTONS];
    int32_t titles[FEPANEL_GROUPS]; // label index, -1 none
    int32_t twoLines[FEPANEL_GROUPS];
    int32_t savedFocus[FEPANEL_GROUPS]; // restored on cancel
    ButtonGroup okCancel;
    ShapeButton okButton, cancelButton;
    int32_t x, y, width, height;
    int32_t rowHeight; // 15
    int32_t headerHeight;
    uint32_t colourA, colourB;
    int32_t groupCount;
    int32_t closed;   // 1 until opened
    int32_t accepted; // closed by "OKAY"
    int32_t redraw;
    int32_t changed; // a row's choice changed
    int32_t lastGroup;
    int32_t keepDrawn;
};

void FEPANEL_Init(SelectionPanel *p, int32_t x, int32_t y, int32_t width, int32_t height,
                  uint32_t colourA, uint32_t colourB, int32_t headerHeight);
// Adds the next row: text buttons of the labels (label indexes) left to right; with twoLines the
// button at breakAt starts a second line. The row's focus starts at focus.
void FEPANEL_Layout(SelectionPanel *p, int32_t titleLabel, const int32_t *labels, int32_t count,
                    int32_t twoLines, int32_t breakAt, int32_t focus);
void FEPANEL_Update(SelectionPanel *p, FEInput *input);
void FEPANEL_Draw(SelectionPanel *p);
// Opens the panel and asks for a redraw.
void FEPANEL_Refresh(SelectionPanel *p);
void FEPANEL_Close(SelectionPanel *p);
int32_t FEPANEL_IsOpen(const SelectionPanel *p);
int32_t FEPANEL_GetGroupFocus(const SelectionPanel *p, int32_t group);
void FEPANEL_SetGroupFocus(SelectionPanel *p, int32_t group, int32_t value);
