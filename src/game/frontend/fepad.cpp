#include "game/frontend/fepad.h"

#include "game/frontend/feservices.h"
#include "lib/gfx/pointer.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/mouse.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"

#include <bit>

FEInput gFEInput;
int32_t gFEStripHoldsPointer = 0;
int32_t gFEDragging = 0;

namespace {

// The direction repeat: the delay grows first, then the period; a repeat fires in the read whose
// ticks bring the period to 7.
int32_t gDelay = 0;
int32_t gPeriod = 0;
int32_t gRamp = 0;
// The window's input-event count as the last read began.
int32_t gInputsRead = 0;

constexpr int32_t kDeviceRepeatFirst = 15, kDeviceRepeatNext = 9;
constexpr int32_t kStartX = 160, kStartY = 120;

bool singlebit(int32_t bits) {
    return std::popcount(uint32_t(bits) & uint32_t(FEBTN_ALL)) == 1;
}

// One device into its record; returns the device's raw bits. The keyboard's are the keys held,
// else a key pressed and let go since the last frame (*tapped): a press of its own, whatever
// the last frame saw, which leaves nothing held or repeating behind it.
//
// The keyboard sets a key down before it queues the key's press, on its own thread, so a frame
// can see a key newly held whose press is not in the queue yet. That press counts once, held:
// its queued event, when it comes, is owed and is not a tap of its own.
int32_t readdevice(FEInput *input, int32_t device, int32_t taps, bool *tapped) {
    FEDeviceRecord &d = input->devices[device];
    const int32_t elapsed = input->elapsed;
    int32_t raw = FE_Services().readDevice(device);
    if (device == 0) {
        if ((raw & ~input->keyHeld) && raw != taps) input->owedTaps |= raw;
        input->keyHeld = raw;
    }
    *tapped = device == 0 && !raw && taps;
    if (*tapped) {
        raw = taps;
        d.held = 0;
    }
    const int32_t word = singlebit(raw) ? raw : 0;
    d.repeatingBit &= word;
    const int32_t fresh = word & ~d.held;
    d.newPress = fresh & -fresh;
    if (d.newPress) {
        if (d.newPress & d.repeatMask) {
            d.repeatCountdown = kDeviceRepeatFirst;
            d.repeatingBit = d.newPress;
        } else {
            d.repeatingBit = 0;
        }
    } else if (d.repeatingBit) {
        d.repeatCountdown -= elapsed;
        if (d.repeatCountdown <= 0) {
            d.newPress = d.repeatingBit;
            d.repeatCountdown += kDeviceRepeatNext;
        }
    }
    d.held = (d.held & word) | d.newPress;
    if (*tapped) d.held = d.repeatingBit = 0;
    d.raw = raw;
    return raw;
}

void readpointer(FEInput *input, uint32_t now) {
    readmouse();
    input->prevx = input->x;
    input->prevy = input->y;
    int32_t buttons = 0;
    getmouse(&buttons, &input->x, &input->y);
    const bool down = (buttons & 1) != 0;
    input->pointerDown = down ? 1 : 0;
    // The presses counted as the window reported them: one made since the last read is a press
    // of its own even when this read finds the button up again (a quick click) or down again (let
    // go and pressed between two reads, which a busy frame does not see).
    const uint32_t presses = mousepresses();
    const bool pressed = input->pressCounted && presses != input->pressCount;
    input->pressCount = presses;
    input->pressCounted = 1;
    // A press made on an earlier screen neither presses nor clicks here; letting it go ends it.
    if (input->pressSpent && !pressed) {
        input->clickFlag = 0;
        if (!down) input->pressSpent = 0;
        return;
    }
    input->pressSpent = 0;
    if (pressed || (down && !input->pressState)) {
        input->pressState = 1;
        input->pressLatch = 0;
        input->clickFlag = 0;
        return;
    }
    if (input->pressState && !input->pressLatch) {
        input->clickFlag = 1;
        input->clickx = input->x;
        input->clicky = input->y;
        input->clickDeadline = now + FEPAD_RECLICK;
        input->pressLatch = 1;
        return;
    }
    input->clickFlag = 0;
    if (!down) {
        input->pressState = 0;
    } else if (!gFEStripHoldsPointer && !gFEDragging && int32_t(now - input->clickDeadline) >= 0) {
        input->pressState = 0;
    }
}

bool inside(int32_t px, int32_t py, int32_t rx, int32_t ry, int32_t rw, int32_t rh) {
    return px > rx && px < rx + rw && py > ry && py < ry + rh;
}

} // namespace

void FEPAD_InitPointer(FEInput *input) {
    if (!input) return;
    // The library's pointer is set up (the mouse with it) and says whether there is a mouse; the
    // front end shows it over its screens (FESCREEN_ShowPointer).
    const int32_t mouse = initpointer() ? 1 : 0;
    initkeyboard();
    *input = FEInput{};
    input->live = mouse ? 1 : 0;
    input->noRepeat = 1;
    input->x = input->prevx = kStartX;
    input->y = input->prevy = kStartY;
    input->clickx = input->clicky = -1;
    input->minusOne = -1;
    input->stamp = timerticks();
    input->pressCount = mousepresses();
    input->pressCounted = 1;
}

void FEPAD_WaitForRest(bool serveMusic) {
    const FEServices &fe = FE_Services();
    for (int32_t wait = 0; wait < 100; ++wait) {
        uint16_t held = 0;
        for (int32_t device = 0; device < FE_INPUTDEVICES; ++device)
            held |= fe.readDevice(device);
        if (!held) return;
        if (serveMusic) fe.musicService();
        waitticks(1);
    }
}

void FEPAD_Read(FEInput *input) {
    if (!input) return;
    // Before the devices are read: every event counted by now is in what they say.
    gInputsRead = windowinputevents();
    const uint32_t now = timerticks();
    input->buttons = 0;
    input->prevRaw = input->lastRaw;

    int32_t raw = 0;
    bool tap = false;
    // One press a frame, as before: an owed one is spent on this frame, so that a press queued
    // behind it is not taken while the key still looks held.
    int32_t taps = FE_Services().keyTaps();
    const bool noPress = !taps;
    if (taps & input->owedTaps) {
        input->owedTaps &= ~taps;
        taps = 0;
    }
    for (int32_t device = 0; device < FE_INPUTDEVICES; ++device) {
        bool tapped = false;
        const int32_t bits = readdevice(input, device, taps, &tapped);
        if (!raw) {
            raw = bits;
            tap = tapped;
        }
    }
    // With no press waiting, a key owed but let go has none on its way (a key's press is queued
    // before it can be let go): its press went with a flush (a screen's entry, the end of
    // typing), and a later tap of it is a press of its own.
    if (noPress) input->owedTaps &= input->keyHeld;
    // A tap has been let go already: it is new even when the last frame saw the same key (held,
    // or tapped too), and the next frame must not take it for a key still held.
    if (tap) input->prevRaw = 0;
    input->lastRaw = tap ? 0 : raw;
    readpointer(input, now);
    // This read's ticks, before the repeat counts them: a held direction's delay and period grow
    // by the ticks since the last read, which saw it held too, and never by ticks from before
    // its press (a frame that fired kept last frame's ticks, and a slow frame before a press
    // then counted toward its repeat: one press moved the calendar two days or more).
    input->elapsed = int32_t(now - input->stamp);
    input->stamp = now;
    input->accumulated += input->elapsed;

    if ((raw & FEBTN_ONCE) || !raw) gDelay = 0;
    if (raw & FEBTN_ONCE) {
        if (!(input->prevRaw & FEBTN_ONCE) && singlebit(raw)) input->buttons = raw;
        gPeriod = FEPAD_REPEATPERIOD;
    } else if (raw) {
        if (input->prevRaw) {
            if (gDelay < FEPAD_REPEATDELAY)
                gDelay += input->elapsed;
            else
                gPeriod += input->elapsed;
        }
        if (gPeriod >= FEPAD_REPEATPERIOD || !input->prevRaw) {
            // Fired from rest or repeated: the no-repeat guard is not asked.
            if (singlebit(raw)) input->buttons = raw;
            gPeriod = 0;
            return;
        }
    }

    if (input->noRepeat && input->buttons && input->buttons == input->prevRaw)
        input->buttons = 0;
    else
        input->prevRaw = input->buttons;
}

void FEPAD_Reset(FEInput *input) {
    if (!input) return;
    input->elapsed = 0;
    input->accumulated = 0;
    input->stamp = timerticks();
    input->buttons = 0;
    input->owedTaps = 0;
    // The screen before has had its click: one not taken there goes, and a button still held
    // would otherwise click again here once the re-click's ticks have passed.
    input->clickFlag = 0;
    input->clickx = input->clicky = -1;
    // The mouse as it stands now: what it did since the last read belongs to what came before
    // the screen (a screen, or a game between, which reads the mouse its own way). Counted from
    // the last read, the click that answered a game's question clicked again on the screen
    // after it, and a move made in the game gave the menu strip the focus the keys needed.
    int32_t buttons = 0;
    getmouse(&buttons, &input->x, &input->y);
    input->prevx = input->x;
    input->prevy = input->y;
    input->pointerDown = (buttons & 1) ? 1 : 0;
    input->pressCount = mousepresses();
    input->pressCounted = 1;
    FEPAD_SpendPress(input);
    flushkeys();
}

void FEPAD_SpendPress(FEInput *input) {
    if (!input) return;
    if (input->pointerDown || input->pressState) input->pressSpent = 1;
    input->pressState = input->pressLatch = 0;
}

int32_t FEPAD_GetButtons(const FEInput *input) {
    return input ? input->buttons : 0;
}

void FEPAD_SetButtons(FEInput *input, int32_t word) {
    if (input) input->buttons = word;
}

void FEPAD_Flush(FEInput *input) {
    // The presses still owed went with the queue.
    if (input) input->buttons = input->owedTaps = 0;
    flushkeys();
}

void FEPAD_FlushTyped(FEInput *input) {
    if (input) input->buttons = 0;
    while (nextkeyevent()) {
    }
}

void FEPAD_FlushPending(FEInput *input) {
    FEPAD_Flush(input);
}

void FEPAD_ClearAll(FEInput *input) {
    FEPAD_Flush(input);
    FEPAD_ClearClick(input);
}

int32_t FEPAD_TakeClick(FEInput *input, int32_t *x, int32_t *y) {
    int32_t cx = -1, cy = -1, taken = 0;
    if (input && input->live && input->clickFlag) {
        cx = input->clickx;
        cy = input->clicky;
        input->clickFlag = 0;
        input->clickx = input->clicky = -1;
        taken = 1;
    }
    if (x) *x = cx;
    if (y) *y = cy;
    return taken;
}

void FEPAD_ClearClick(FEInput *input) {
    if (!input) return;
    input->clickx = input->clicky = 0;
    input->clickFlag = 0;
}

int32_t FEPAD_ClickPending(const FEInput *input) {
    return input && input->clickFlag ? 1 : 0;
}

int32_t FEPAD_Idle(const FEInput *input) {
    return input && !input->clickFlag && !input->buttons ? 1 : 0;
}

int32_t FEPAD_PointerMoved(const FEInput *input) {
    return input && (input->x != input->prevx || input->y != input->prevy) ? 1 : 0;
}

int32_t FEPAD_HasActivity(const FEInput *input) {
    return input && (input->clickFlag || input->buttons || FEPAD_PointerMoved(input)) ? 1 : 0;
}

int32_t FEPAD_PointInRect(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t rw, int32_t rh) {
    return inside(x / 2, y / 2, rx, ry, rw, rh) ? 1 : 0;
}

int32_t FEPAD_ClickInRect(const FEInput *input, int32_t rx, int32_t ry, int32_t rw, int32_t rh) {
    return input && input->clickFlag && inside(input->clickx / 2, input->clicky / 2, rx, ry, rw, rh)
               ? 1
               : 0;
}

int32_t FEPAD_PressInRect(const FEInput *input, int32_t rx, int32_t ry, int32_t rw, int32_t rh) {
    return input && input->pressState == 1 && inside(input->x / 2, input->y / 2, rx, ry, rw, rh)
               ? 1
               : 0;
}

int32_t FEPAD_PointerInRect(const FEInput *input, int32_t rx, int32_t ry, int32_t rw, int32_t rh) {
    return input && input->live && inside(input->x / 2, input->y / 2, rx, ry, rw, rh) ? 1 : 0;
}

void FEPAD_Accelerate(FEInput *input, int32_t step) {
    if (step == 0) {
        gRamp = 0;
    } else if (step == 1 && input) {
        gRamp += 200 * input->elapsed;
        if (gRamp > 1000) gRamp = 1000;
    }
}

int32_t FEPAD_Ramp() {
    return gRamp;
}

FEPadCounters FEPAD_Counters() {
    return {gDelay, gPeriod};
}

void FEPAD_SetCounters(FEPadCounters counters) {
    gDelay = counters.delay;
    gPeriod = counters.period;
}

int32_t FEPAD_PollOnce() {
    FEInput local{};
    local.live = gFEInput.live;
    local.pressCount = gFEInput.pressCount;
    local.pressCounted = gFEInput.pressCounted;
    local.noRepeat = 1;
    local.stamp = timerticks();
    FEPAD_Read(&local);
    return local.buttons;
}

void FEPAD_Poll() {
    FEPAD_PollOnce();
}

int32_t FEPAD_InputsRead() {
    return gInputsRead;
}
