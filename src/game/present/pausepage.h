// The page records of the in-game pause menu: a page head with its items and callbacks. The
// presentation declares its graphics pages with them; the pause menu runs them.
#pragma once

#include <cstdint>

enum : uint8_t {
    PAUSEITEM_ACTION = 0,  // calls its action
    PAUSEITEM_CHOICE = 1,  // steps the word it points at through its choices
    PAUSEITEM_SUBPAGE = 2, // opens its page
    PAUSEITEM_TEXT = 3,    // shown, never selected
};
enum : uint8_t { PAUSEITEM_DISABLED = 0x01 };

struct PausePage;

struct PauseItem {
    const char *label;
    uint8_t kind;
    uint8_t flags;
    uint32_t *value;            // a choice's word
    const char *const *choices; // a choice's labels
    uint8_t choiceCount;
    void (*action)(); // an action's call
    PausePage *page;  // a sub-page
};

struct PausePage {
    uint8_t itemCount;
    uint8_t selected;
    PauseItem *items;
    int32_t (*input)(int32_t input);    // before the page's input; 0 closes the page
    void (*afterInput)(int32_t opened); // after it, with 1 in the pass that opened the page
    void (*draw)();
    const char *const *textLines; // lines shown above the items
    uint8_t textLineCount;
};

// The items' disabled flags; item -1 stands for every item of the page.
void PAUSEPAGE_SetEnabled(PausePage *page, int32_t item, bool enabled);
