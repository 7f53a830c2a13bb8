// The page records of the in-game pause menu: a page head with its items, callbacks and help
// legend. The presentation declares its graphics pages with them; the pause menu runs them.
#pragma once

#include <cstdint>

enum : uint8_t {
    PAUSEITEM_ACTION = 0,  // calls its action
    PAUSEITEM_CHOICE = 1,  // steps the word it points at through its choices
    PAUSEITEM_SUBPAGE = 2, // opens its page
    PAUSEITEM_TEXT = 3,    // shown, never selected (a title or a spacer)
    PAUSEITEM_SLIDER = 4,  // moves a value between its slider's bounds
};
// Hidden: not drawn, not counted, never selected. An item that carries a flag acts as none of
// the kinds (a hidden choice is not brought into step with its word when its page opens).
enum : uint8_t { PAUSEITEM_DISABLED = 0x01 };

struct PausePage;

// Slider display formats: 16.16 "%c%d.%05d", 28.4 "%c%d.%02d", a 16.16 fraction as a
// percentage; any other value prints the plain integer.
enum : uint16_t { PAUSESLIDER_FIXED16 = 1, PAUSESLIDER_FIXED4 = 2, PAUSESLIDER_PERCENT = 3 };
// Where the value lies in its word: the signed low or high 16 bits, else the whole word.
enum : uint8_t { PAUSESLIDER_LOW16 = 0x40, PAUSESLIDER_HIGH16 = 0x20 };

struct PauseSlider {
    int32_t minimum, maximum;
    int32_t fineStep, coarseStep;
    uint16_t format;
    uint8_t placement;
    uint32_t *value;
};

// A help row: the keyboard's label, the label of the keyboard's second layouts, the pad's
// label, what the key does.
struct PauseLegendRow {
    const char *key;
    const char *key2;
    const char *pad;
    const char *action;
};
struct PauseLegend {
    uint32_t rowCount;
    const PauseLegendRow *rows;
};

struct PauseItem {
    const char *label;
    uint8_t kind;
    uint8_t flags;
    uint32_t *value;            // a choice's word
    const char *const *choices; // a choice's labels
    uint8_t choiceCount;
    void (*action)(); // an action's call
    PausePage *page;  // a sub-page
    // A choice's stored values by index (none: the index itself is stored) and its index.
    const uint32_t *choiceValues = nullptr;
    int32_t choiceIndex = 0;
    PauseSlider *slider = nullptr;
};

struct PausePage {
    uint8_t itemCount;
    uint8_t selected;
    PauseItem *items;
    // Before the generic item handling: 0 closes the page, 1 lets the handling run, any other
    // value keeps the page without it.
    int32_t (*input)(int32_t input);
    void (*afterInput)(int32_t opened); // after it, with 1 in the pass that opened the page
    void (*draw)();
    const char *const *textLines; // lines shown above the items
    uint8_t textLineCount;
    // 1: the page reads the owner pad's words directly, 0: the owner may pass to another pad.
    uint8_t ownerOnly = 1;
    PausePage *previous = nullptr; // the page below, set when the page opens
    const PauseLegend *legend = nullptr;
};

// The items' disabled flags; item -1 stands for every item of the page.
void PAUSEPAGE_SetEnabled(PausePage *page, int32_t item, bool enabled);
