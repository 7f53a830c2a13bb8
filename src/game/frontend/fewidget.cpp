/*
 * Buttons, groups of buttons and the selection panels built from both, in half-resolution units. A
 * group holds pointers to buttons owned elsewhere and tracks one focus index; FEGROUP_Hover
 * updates highlights and focus from the pointer, and FEGROUP_Click then turns a click or a pending
 * confirm into the chosen button's id. A panel is initialised first, then given its rows one by
 * one by FEPANEL_Layout, each pushing the OKAY and CANCEL row further down. While it is open,
 * FEPANEL_Update runs hover and click for each group, then handles the closing keys, and
 * FEPANEL_Draw paints the result.
 */
#include "game/frontend/fewidget.h"

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/felabels.h"
#include "game/frontend/feservices.h"
#include "game/frontend/fetext.h"
#include "lib/font/text.h"
#include "lib/gfx/shape.h"
#include "lib/sys/fatal.h"

#include <cstring>

namespace {

constexpr char kModule[] = "game/frontend/fewidget.cpp";
constexpr int32_t kRowGap = 30, kLineGap = 15, kEdge = 10, kOkayInset = 30, kFrame = 3;

bool validindex(const ButtonGroup *g, int32_t index) {
    // Guards the functions that take an index from outside; an index that fails it is ignored, not
    // clamped.
    return g && index >= 0 && index < g->count && g->buttons[index];
}

// The text buttons of "OKAY" and "CANCEL", each centred on x.
void centredtext(ShapeButton *b, int32_t centre, int32_t y, int32_t id, const char *label) {
    FEBUTTON_InitText(b, 0, y, id, label, 0, gFECurrentColours->highlight);
    // The x can only be set after FEBUTTON_InitText, which measures the label and fills in the
    // width.
    b->x = centre - b->width / 2;
}

} // namespace

// ---- buttons ---------------------------------------------------------------------------------

void FEBUTTON_SetLabel(ShapeButton *b, const char *label) {
    if (!b) return;
    // Counts at most FEBUTTON_LABELMAX characters and stops at the terminator, so a longer label
    // is cut and a null one becomes empty. The label array needs one more byte than that for the
    // closing zero. The marked position is left alone, so FEBUTTON_MarkChar belongs after this
    // call.
    size_t n = 0;
    if (label)
        while (n < size_t(FEBUTTON_LABELMAX) && label[n])
            ++n;
    if (n) std::memcpy(b->label, label, n);
    b->label[n] = 0;
}

void FEBUTTON_Init(ShapeButton *b, int32_t x, int32_t y, int32_t id, int32_t kind,
                   const char *label, const shape *normal, const shape *focused,
                   const shape *pressed) {
    if (!b) return;
    *b = ShapeButton{};
    b->shapes[0] = normal;
    b->shapes[1] = focused;
    b->shapes[2] = pressed;
    b->x = x;
    b->y = y;
    b->id = id;
    b->kind = kind;
    // -1 means no marked character; 0 would mean the first one.
    b->mark = -1;
    if (normal) {
        // Shapes are measured in pixels, buttons in half units. Without a normal shape the size
        // stays 0 and the caller has to supply it.
        b->width = shapewidth(normal) / 2;
        b->height = shapeheight(normal) / 2;
    }
    FEBUTTON_SetLabel(b, label);
}

void FEBUTTON_InitArrow(ShapeButton *b, int32_t direction, int32_t x, int32_t y, int32_t id,
                        int32_t kind) {
    // The table holds three shapes per direction (normal, focused, pressed), so direction 1 starts
    // at entry 3. The direction is not range-checked.
    const ShapeRef *set = &gFEArrowShapes[3 * direction];
    FEBUTTON_Init(b, x, y, id, kind, nullptr, set[0].s, set[1].s, set[2].s);
}

void FEBUTTON_InitPlain(ShapeButton *b, int32_t x, int32_t y, int32_t id, int32_t kind,
                        int32_t width, int32_t height) {
    FEBUTTON_Init(b, x, y, id, kind, nullptr, nullptr, nullptr, nullptr);
    if (!b) return;
    // Set after FEBUTTON_Init, which clears the whole button.
    b->width = width;
    b->height = height;
}

void FEBUTTON_InitSet(ShapeButton *b, const ShapeRef set[3], int32_t x, int32_t y, int32_t id,
                      int32_t kind, int32_t size) {
    FEBUTTON_Init(b, x, y, id, kind, nullptr, set[0].s, set[1].s, set[2].s);
    // When the art is absent the button still gets a square of this size, so it has an area for
    // the pointer.
    if (b && !set[0].s) b->width = b->height = size;
}

void FEBUTTON_InitText(ShapeButton *b, int32_t x, int32_t y, int32_t id, const char *label,
                       uint32_t colour, uint32_t focusColour) {
    int32_t ex = 0, ey = 0, w = 0, h = 0;
    // Measured with the font current now, so the font the button is drawn with must be selected
    // before this call. Without a font the size is 0.
    if (label && textstate.font) textextent(label, &ex, &ey, &w, &h);
    FEBUTTON_InitPlain(b, x, y, id, 0, w / 2, h / 2);
    if (!b) return;
    FEBUTTON_SetLabel(b, label);
    // FEBUTTON_SetColour later changes only colour; normalColour keeps the starting value.
    b->colour = b->normalColour = colour;
    // Stored as a value, so switching the colour triplet afterwards does not recolour existing
    // buttons.
    b->focusColour = focusColour;
}

void FEBUTTON_SetHighlight(ShapeButton *b, int32_t value) {
    if (b) b->highlight = value;
}

void FEBUTTON_SetColour(ShapeButton *b, uint32_t colour) {
    if (b) b->colour = colour;
}

void FEBUTTON_SetPos(ShapeButton *b, int32_t x, int32_t y) {
    if (!b) return;
    b->x = x;
    b->y = y;
}

void FEBUTTON_MarkChar(ShapeButton *b, char c) {
    if (!b) return;
    const char *at = std::strchr(b->label, c);
    // strchr also finds the terminating zero, so c is tested to keep a zero character from marking
    // the end. In "OKAY" a 'K' gives 1; a character not in the label gives -1.
    b->mark = c && at ? int32_t(at - b->label) : -1;
}

void FEBUTTON_DrawAt(const ShapeButton *b, int32_t focused, int32_t dx, int32_t dy) {
    if (!b || b->disabled) return;
    // The highlight selects the shape: 0 normal, 1 focused, 2 pressed. Any other value, or a shape
    // that is absent, falls back to the normal one.
    const int32_t h = b->highlight >= 0 && b->highlight < 3 ? b->highlight : 0;
    const shape *s = b->shapes[h] ? b->shapes[h] : b->shapes[0];
    if (s) {
        if (b->id == FEBUTTON_LEFTARROW || b->id == FEBUTTON_RIGHTARROW)
            FEDRAW_ShapeAlt(s, b->x + dx, b->y + dy);
        else
            FEDRAW_Shape(s, b->x + dx, b->y + dy);
        // A button with a shape shows neither its label nor the focus colour; focused matters to
        // text buttons only.
        return;
    }
    if (!b->label[0]) return;
    // Colour 0 stands for "none given" and becomes code 1, the default text colour.
    const int32_t colour = focused ? int32_t(b->focusColour) : b->colour ? int32_t(b->colour) : 1;
    FETEXT_Print(b->x + dx, b->y + dy, b->label, colour);
}

void FEBUTTON_Draw(const ShapeButton *b, int32_t focused) {
    FEBUTTON_DrawAt(b, focused, 0, 0);
}

// ---- groups ----------------------------------------------------------------------------------

void FEGROUP_Init(ButtonGroup *g) {
    if (!g) return;
    *g = ButtonGroup{};
    g->pointerFocus = 1;
    g->further = 1;
    g->clickEnabled = 1;
    g->lastKind = -1;
    // Starts as changed, so the first FEGROUP_Changed asks for a draw.
    g->changed = 1;
}

int32_t FEGROUP_Add(ButtonGroup *g, ShapeButton *b) {
    if (!g || !b) return 0;
    if (g->count >= FEGROUP_BUTTONS) {
#ifndef NDEBUG
        FATAL(kModule, "FEGROUP_Add - GROUP FULL\n%d buttons\n", int(FEGROUP_BUTTONS));
#endif
        return 0;
    }
    b->highlight = 0;
    // Only the address is kept: the button must stay in place for as long as the group is used. A
    // refused button returns 0 and is left untouched.
    g->buttons[g->count++] = b;
    return 1;
}

void FEGROUP_DrawAt(const ButtonGroup *g, int32_t dx, int32_t dy) {
    if (!g) return;
    for (int32_t i = 0; i < g->count; ++i)
        FEBUTTON_DrawAt(g->buttons[i], i == g->focus, dx, dy);
}

void FEGROUP_Draw(const ButtonGroup *g) {
    FEGROUP_DrawAt(g, 0, 0);
}

void FEGROUP_Hover(ButtonGroup *g, const FEInput *input) {
    if (!g) return;
    for (int32_t i = 0; i < g->count; ++i) {
        ShapeButton *b = g->buttons[i];
        b->prevHighlight = b->highlight;
        // A null input counts as a pointer outside every button and so clears the highlights.
        if (!input || !FEPAD_PointerInRect(input, b->x, b->y, b->width, b->height)) {
            b->highlight = 0;
        } else {
            // With pointer focus off, merely passing over a button does not move the focus; the
            // press below still does, for a labelled button that is not disabled.
            if (!b->disabled && g->pointerFocus) {
                g->focus = i;
                b->highlight = 1;
            }
            if (FEPAD_PressInRect(input, b->x, b->y, b->width, b->height)) {
                if (b->label[0] && !b->disabled) g->focus = i;
                // The press is tested last, so it overrides the hover value 1.
                b->highlight = 2;
            }
        }
        // Compared with the value from before this pass, so a pointer resting on a button does not
        // ask for a new draw each frame.
        if (b->highlight != b->prevHighlight) g->changed = 1;
    }
}

int32_t FEGROUP_HoverIfMoved(ButtonGroup *g, const FEInput *input) {
    if (!g || !FEPAD_PointerMoved(input)) return 0;
    const int32_t before = g->focus;
    FEGROUP_Hover(g, input);
    return g->focus != before ? 1 : 0;
}

int32_t FEGROUP_Click(ButtonGroup *g, FEInput *input) {
    if (!g) return FE_NOCHOICE;
    if (!g->clickEnabled) {
        g->lastKind = -1;
        return FE_NOCHOICE;
    }
    bool clicked = false;
    // Stops at the first button clicked, so where two overlap the one added earlier wins.
    for (int32_t i = 0; i < g->count && !clicked; ++i) {
        const ShapeButton *b = g->buttons[i];
        if (b->disabled || !FEPAD_ClickInRect(input, b->x, b->y, b->width, b->height)) continue;
        g->focus = i;
        clicked = true;
    }
    if (!validindex(g, g->focus)) return FE_NOCHOICE;
    const ShapeButton *chosen = g->buttons[g->focus];
    // Without a click, a pending confirm chooses the focused button, but not while that button is
    // shown pressed (highlight 2); the request then stays pending for a later call.
    if (!clicked && !(g->confirmPending && chosen->highlight != 2)) return FE_NOCHOICE;
    g->confirmPending = 0;
    // The input is emptied once a choice is made, so the same click is not taken again by the next
    // group asked.
    FEPAD_Flush(input);
    g->lastKind = chosen->kind;
    // The id is returned, not the index; the focus holds the index.
    return chosen->id;
}

int32_t FEGROUP_GetFocus(const ButtonGroup *g) {
    return g ? g->focus : 0;
}

void FEGROUP_SetFocus(ButtonGroup *g, int32_t index) {
    // Moves the focus alone; FEGROUP_MoveFocus carries the highlight along as well.
    if (validindex(g, index)) g->focus = index;
}

void FEGROUP_FocusPrev(ButtonGroup *g) {
    // Adding count - 1 keeps the sum from going negative: with three buttons, focus 0 goes to (0 +
    // 2) mod 3 = 2. Disabled buttons are not skipped.
    if (g && g->count > 0) g->focus = (g->focus + g->count - 1) % g->count;
}

void FEGROUP_FocusNext(ButtonGroup *g) {
    if (g && g->count > 0) g->focus = (g->focus + 1) % g->count;
}

void FEGROUP_MoveFocus(ButtonGroup *g, int32_t index) {
    if (!validindex(g, index)) return;
    // The old highlight is cleared before the new one is set, so moving to the button already in
    // focus leaves it lit.
    if (validindex(g, g->focus)) g->buttons[g->focus]->highlight = 0;
    g->focus = index;
    g->buttons[index]->highlight = 1;
}

void FEGROUP_SetButtonHighlight(ButtonGroup *g, int32_t index, int32_t value) {
    if (validindex(g, index)) g->buttons[index]->highlight = value;
}

void FEGROUP_DisableButton(ButtonGroup *g, int32_t index) {
    if (validindex(g, index)) g->buttons[index]->disabled = 1;
}

void FEGROUP_EnableButton(ButtonGroup *g, int32_t index) {
    if (validindex(g, index)) g->buttons[index]->disabled = 0;
}

void FEGROUP_DisablePointerFocus(ButtonGroup *g) {
    if (g) g->pointerFocus = 0;
}

void FEGROUP_SetFurther(ButtonGroup *g, int32_t value) {
    if (g) g->further = value;
}

void FEGROUP_EnableClicks(ButtonGroup *g) {
    if (g) g->clickEnabled = 1;
}

void FEGROUP_ClearAll(ButtonGroup *g) {
    if (!g) return;
    for (int32_t i = 0; i < g->count; ++i)
        g->buttons[i]->highlight = 0;
    // The group ignores clicks and confirms from here on until FEGROUP_EnableClicks.
    g->clickEnabled = 0;
    g->confirmPending = 0;
}

void FEGROUP_SetConfirmPending(ButtonGroup *g) {
    if (g) g->confirmPending = 1;
}

void FEGROUP_Move(ButtonGroup *g, int32_t dx, int32_t dy) {
    if (!g) return;
    for (int32_t i = 0; i < g->count; ++i) {
        g->buttons[i]->x += dx;
        g->buttons[i]->y += dy;
    }
}

void FEGROUP_SetX(ButtonGroup *g, int32_t x) {
    if (!g) return;
    for (int32_t i = 0; i < g->count; ++i)
        g->buttons[i]->x = x;
}

void FEGROUP_SetY(ButtonGroup *g, int32_t y) {
    if (!g) return;
    for (int32_t i = 0; i < g->count; ++i)
        g->buttons[i]->y = y;
}

int32_t FEGROUP_LastKind(const ButtonGroup *g) {
    return g ? g->lastKind : -1;
}

int32_t FEGROUP_Changed(ButtonGroup *g) {
    if (!g) return 0;
    // Reading clears the flag, so only the first caller after a change sees 1.
    const int32_t c = g->changed;
    g->changed = 0;
    return c;
}

// ---- selection panels ------------------------------------------------------------------------

void FEPANEL_Init(SelectionPanel *p, int32_t x, int32_t y, int32_t width, int32_t height,
                  uint32_t colourA, uint32_t colourB, int32_t headerHeight) {
    if (!p) return;
    std::memset(static_cast<void *>(p), 0, sizeof *p);
    p->x = x;
    p->y = y;
    p->width = width;
    p->height = height;
    p->rowHeight = kLineGap;
    p->headerHeight = headerHeight;
    p->colourA = colourA;
    p->colourB = colourB;
    // A new panel is closed; FEPANEL_Refresh opens it.
    p->closed = 1;
    for (int32_t &t : p->titles)
        t = -1;
    FEGROUP_Init(&p->okCancel);
    const int32_t row = y + kLineGap;
    // The ids 0 for OKAY and 1 for CANCEL are what FEPANEL_Update tests, and their order in the
    // group gives the same focus values.
    centredtext(&p->okButton, x + kOkayInset, row, 0, FE_Label(FELABEL_OKAY));
    centredtext(&p->cancelButton, x + width - kOkayInset, row, 1, FE_Label(FELABEL_CANCEL));
    // The group now points at buttons inside the panel itself, so a panel must not be copied or
    // moved after this.
    FEGROUP_Add(&p->okCancel, &p->okButton);
    FEGROUP_Add(&p->okCancel, &p->cancelButton);
}

void FEPANEL_Layout(SelectionPanel *p, int32_t titleLabel, const int32_t *labels, int32_t count,
                    int32_t twoLines, int32_t breakAt, int32_t focus) {
    if (!p || p->groupCount >= FEPANEL_GROUPS) return;
    const int32_t g = p->groupCount;
    // Each earlier row takes 30 units, 45 when it has two lines, and the choices start 15 below
    // the row's title. For a panel at y 100 with one two-line row before it, the new choices start
    // at 100 + 30 + 15 + 15 = 160.
    int32_t top = p->y + kRowGap * g + kLineGap;
    for (int32_t k = 0; k < g; ++k)
        if (p->twoLines[k]) top += kLineGap;
    ButtonGroup *group = &p->groups[g];
    FEGROUP_Init(group);
    int32_t x = p->x + kEdge, y = top;
    if (count > FEPANEL_ROWBUTTONS) count = FEPANEL_ROWBUTTONS;
    for (int32_t i = 0; i < count; ++i) {
        // The choice numbered breakAt is the first of the second line.
        if (twoLines && i == breakAt) {
            x = p->x + kEdge;
            y += kLineGap;
        }
        const char *label = FE_Label(labels ? labels[i] : -1);
        ShapeButton *b = &p->rowButtons[g][i];
        // The id is the choice's position in the row, across both lines.
        FEBUTTON_InitText(b, x, y, i, label, 0, gFECurrentColours->highlight);
        FEGROUP_Add(group, b);
        x += FETEXT_Width(label) + kEdge;
    }
    p->titles[g] = titleLabel;
    p->twoLines[g] = twoLines ? 1 : 0;
    FEGROUP_SetFocus(group, focus);
    // Taken from the group, not from the argument, since an invalid focus is ignored and leaves 0.
    p->savedFocus[g] = group->focus;
    // A choice changes by a press, not by the pointer passing over it on its way to OKAY.
    FEGROUP_DisablePointerFocus(group);
    p->groupCount = g + 1;
    const int32_t grow = twoLines ? kRowGap + kLineGap : kRowGap;
    // The closing buttons and the panel's height grow by the same amount, so OKAY and CANCEL keep
    // their distance from the bottom edge.
    FEGROUP_Move(&p->okCancel, 0, grow);
    p->height += grow;
}

void FEPANEL_Close(SelectionPanel *p) {
    if (!p) return;
    p->closed = 1;
    p->redraw = 1;
}

void FEPANEL_Refresh(SelectionPanel *p) {
    if (!p) return;
    p->closed = 0;
    p->redraw = 1;
}

int32_t FEPANEL_IsOpen(const SelectionPanel *p) {
    return p && !p->closed ? 1 : 0;
}

int32_t FEPANEL_GetGroupFocus(const SelectionPanel *p, int32_t group) {
    // An unknown group also gives 0, which cannot be told from the first choice being selected.
    return p && group >= 0 && group < p->groupCount ? p->groups[group].focus : 0;
}

void FEPANEL_SetGroupFocus(SelectionPanel *p, int32_t group, int32_t value) {
    if (p && group >= 0 && group < p->groupCount) FEGROUP_SetFocus(&p->groups[group], value);
}

void FEPANEL_Update(SelectionPanel *p, FEInput *input) {
    if (!p || p->closed || !input) return;
    for (int32_t g = 0; g < p->groupCount; ++g) {
        FEGROUP_Hover(&p->groups[g], input);
        if (FEGROUP_Click(&p->groups[g], input) != FE_NOCHOICE) {
            p->changed = 1;
            p->lastGroup = g;
            p->redraw = 1;
        }
    }
    FEGROUP_Hover(&p->okCancel, input);
    const int32_t chosen = FEGROUP_Click(&p->okCancel, input);
    // A click on OKAY or CANCEL is turned into the matching key, so that pointer and keys close
    // the panel through the same cases below. This comes after FEGROUP_Click because a choice
    // there flushes the input.
    if (chosen == 0) FEPAD_SetButtons(input, FEBTN_ACCEPT);
    if (chosen == 1) FEPAD_SetButtons(input, FEBTN_BACK);
    bool closing = false;
    switch (FEPAD_GetButtons(input)) {
    case FEBTN_ACCEPT:
    case FEBTN_ACCEPT2:
        closing = true;
        // The accept key acts on the button in focus; a click on OKAY has already moved the focus
        // to 0.
        if (p->okCancel.focus == 0) {
            p->accepted = 1;
            for (int32_t g = 0; g < p->groupCount; ++g)
                p->savedFocus[g] = p->groups[g].focus;
            FE_Sound(FESOUND_ACCEPT);
        } else {
            p->accepted = 0;
            FE_Sound(FESOUND_CANCEL);
        }
        break;
    case FEBTN_BACK:
        closing = true;
        p->accepted = 0;
        for (int32_t g = 0; g < p->groupCount; ++g)
            FEGROUP_MoveFocus(&p->groups[g], p->savedFocus[g]);
        FE_Sound(FESOUND_CANCEL);
        break;
    case FEBTN_RIGHT:
    case FEBTN_LEFT: {
        // Right goes to the right-hand button and Left to the left-hand one: a press the pad
        // repeats (held long, or seen late on a busy machine) lands where it pointed, where a
        // swap undid itself on every second repeat.
        const int32_t to = FEPAD_GetButtons(input) == FEBTN_RIGHT ? 1 : 0;
        if (to != p->okCancel.focus) {
            FEGROUP_MoveFocus(&p->okCancel, to);
            FE_Sound(FESOUND_STEP);
        }
        break;
    }
    default: break;
    }
    if (closing) {
        FEPANEL_Close(p);
        FEPAD_ClearClick(input);
        // Held on, the button would click again on what the panel leaves under the pointer.
        FEPAD_SpendPress(input);
    }
    // Has to read the buttons before the flush below.
    if (FEPAD_GetButtons(input)) p->redraw = 1;
    // The frame's press is taken. While the panel stays open the presses queued behind it are
    // its next frames' (emptied each frame, a tap let go before a frame's read was lost: the
    // first key in a box, a Down in the join list); a close throws them away with the rest.
    if (closing)
        FEPAD_Flush(input);
    else
        FEPAD_FlushTyped(input);
}

void FEPANEL_Draw(SelectionPanel *p) {
    if (!p || (p->closed && !p->keepDrawn)) return;
    // Painted three units larger on each side; the stripes then cover the middle and leave a
    // frame.
    FEDRAW_FillRect(p->x - kFrame, p->y - kFrame, p->width + 2 * kFrame, p->height + 2 * kFrame, 0);
    for (int32_t y = 0, stripe = 0; y < p->height; y += kLineGap, stripe ^= 1) {
        // The last stripe is cut to what remains: a height of 100 gives six of 15 and one of 10.
        const int32_t h = p->height - y < kLineGap ? p->height - y : kLineGap;
        FEDRAW_FillRect(p->x, p->y + y, p->width, h, stripe ? p->colourB : p->colourA);
    }
    if (p->headerHeight > 0) FEDRAW_FillRect(p->x, p->y, p->width, p->headerHeight, p->colourB);
    int32_t top = p->y;
    for (int32_t g = 0; g < p->groupCount; ++g) {
        if (p->titles[g] >= 0) FETEXT_Print(p->x + kEdge, top, FE_Label(p->titles[g]), 2);
        FEGROUP_Draw(&p->groups[g]);
        // Must step exactly as FEPANEL_Layout does, or the titles drift away from their choices.
        top += kRowGap + (p->twoLines[g] ? kLineGap : 0);
    }
    FEGROUP_Draw(&p->okCancel);
}
